#pragma once

#include <cstdint>

#include "frelm_core/sortvector.h"
#include "frelm_core/tag_registry.h"
#include "programming/timeline_el.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// An element placed on a timeline: the element with its start, end, fade and release in
// milliseconds and the frame array that holds its pre-rendered frames. Its container id is
// the element id.
class TimelineFragment : public sortvector_el
{
    STREAM_VALUE_TAG(Quorvel::Tag::TimelineFragment)

public:
    static constexpr std::int32_t NoTime = 0x7FFFFFFF;
    static constexpr std::uint32_t NoFrameArray = 0xFFFFFFFFu;
    static constexpr std::uint32_t DefaultFragmentValue = 30;

    TimelineFragment() = default;
    TimelineFragment(const TimelineEl &element, std::uint32_t frameArrayId, std::int32_t start,
                     std::int32_t end, std::int32_t fade, std::int32_t release);
    // A copy keeps the id but is in no container.
    TimelineFragment(const TimelineFragment &other);
    TimelineFragment &operator=(const TimelineFragment &) = delete;

    virtual TimelineFragment *clone() const { return new TimelineFragment(*this); }

    // The fields alone; the owner frames them with the class tag.
    void load(InStream &in);
    void save(OutStream &out) const;

    void addKey(const FixOrGroupKey &key) { element.linkedRows.insert(key); }
    void removeKey(const FixOrGroupKey &key) { element.linkedRows.erase(key); }
    bool containsKey(const FixOrGroupKey &key) const { return element.linkedRows.count(key) != 0; }
    // Whether the two elements share a row; their times are not compared.
    bool checkOverlap(const TimelineFragment &other) const;

    void setStartTime(std::int32_t time) { start = time; }
    // Also shortens the step timing of the random-colour and chase effects so that their
    // steps still fit into the element.
    void setEndTime(std::int32_t time);
    void setFadeTime(std::int32_t time) { fade = time; }
    void setReleaseTime(std::int32_t time) { release = time; }
    // Moves the whole element to start at time.
    void moveStartTime(std::int32_t time);

    // Replaces the element's content by applying the new element (taking its type first when
    // the type changes, with the frame array given); returns whether the frames must be
    // rendered again.
    bool setTimelineEl(const TimelineEl &newElement, std::uint32_t frameArrayId);
    void setCompositionId(std::uint32_t id) { element.compositionId = id; }

    std::int32_t start = NoTime;
    std::int32_t end = NoTime;
    std::int32_t fade = NoTime;    // fade-in time
    std::int32_t release = NoTime; // release after the end
    TimelineEl element;
    std::uint32_t frameArrayId = NoFrameArray;
    // Carried with the element; stored and copied only.
    std::uint32_t fragmentValue = DefaultFragmentValue;
};
