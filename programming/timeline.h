#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <QString>

#include <boost/bimap.hpp>
#include <boost/dynamic_bitset.hpp>

#include "frelm_core/object_base.h"
#include "frelm_core/sortvector.h"
#include "frelm_core/tag_registry.h"
#include "model/keys/fix_or_group_key.h"
#include "programming/timeline_builder_operations.h"
#include "programming/timeline_fragment.h"
#include "programming/waypoint_section.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// The timeline-wide look and length.
struct TimelineProperties
{
    STREAM_VALUE_TAG(Quorvel::Tag::TimelineProperties)

public:
    std::int32_t getLength() const { return length; }

    // The fields alone; the timeline frames them with the class tag.
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const TimelineProperties &other) const
    {
        return colour == other.colour && length == other.length
               && timecodeFormat == other.timecodeFormat;
    }

    std::uint32_t colour = 0xFFFFFFFF; // ARGB
    std::int32_t length = 0;           // ms; a new timeline gets its length from its creator
    // Frame-rate code: 0 counts 24 frames, 1 counts 25, every other code 30.
    std::uint16_t timecodeFormat = 5;
};

// How a timeline plays: its play flags and what drives its time.
struct TimelineOptions
{
    STREAM_VALUE_TAG(Quorvel::Tag::TimelineOptions)

public:
    // Bits 0 and 3 of flags are carried over from version-1 timelines and only stored.
    enum Flag : std::uint32_t {
        HoldingAtEnd = 0x2,
        Looping = 0x4,
    };

    // The fields alone; the timeline frames them with the class tag.
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const TimelineOptions &other) const;

    std::uint32_t flags = 0;
    // Settings of the time source; stored and copied only.
    std::int16_t sourceParam1 = 0;
    std::int32_t sourceParam2 = 200;
    std::uint16_t sourceParam3 = 0;
    std::uint16_t sourceParam4 = 2;
    bool sourceParam5 = false;
    std::uint32_t timeSource = 0; // 100 to 111: a timecode bus
    std::int32_t sourceParam6 = 0;
};

// Everything that happens at one time of a timeline.
struct TimelinePoint
{
    static constexpr std::uint32_t None = 0xFFFFFFFFu;

    bool isEmpty() const
    {
        return startingElements.empty() && endingElements.empty() && flagId == None
               && waypointId == None;
    }

    std::vector<std::uint32_t> startingElements; // in the order they were added
    std::vector<std::uint32_t> endingElements;
    std::uint32_t flagId = None;
    std::uint32_t waypointId = None;
};

// One time of one row: the element starting and the element ending there.
struct TimelineEvent
{
    std::uint32_t startElementId = 0xFFFFFFFFu;
    std::uint32_t endElementId = 0xFFFFFFFFu;
};

// A stored timeline (array 14; its cue list has the same id in array 15): a named, numbered
// span of up to 24 hours with effect elements placed on rows, flags and waypoint sections.
//
// Elements sharing a row never overlap (one may start where another ends); every time is a
// multiple of 10 ms and no element ends after the length. The index of times (sequence) is
// derived: it is not stored, rebuildAfterLoad builds it after a load (see
// checkRebuildAfterLoad) and every operation keeps it exact. Each change adds what must be
// regenerated to the caller's request set.
class Timeline : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::Timeline)

public:
    using Operations = TimelineBuilder::Operations;
    using MarkerTimes = boost::bimap<std::int32_t, std::uint32_t>; // time <-> id
    using WaypointSections = std::map<std::uint16_t, WaypointSection>;
    using Sequence = std::map<std::int32_t, TimelinePoint>;

    static constexpr std::uint32_t NoId = 0xFFFFFFFFu;
    static constexpr std::int32_t NoTime = 0x7FFFFFFF;
    static constexpr std::uint32_t MaxElements = 0x4000;
    static constexpr std::int32_t MinLength = 100;
    static constexpr std::int32_t MaxLength = 86400000; // 24 hours
    static constexpr std::int32_t MinElementLength = 100;
    static constexpr std::uint32_t MaxSceneRowId = 1024;
    static constexpr std::uint16_t TextPresetIdCount = 100;
    static constexpr std::uint16_t NoTextPresetId = 0xFFFF;

    // A problem that rebuildAfterLoad repaired.
    struct ElementError
    {
        enum Kind : std::uint32_t {
            StartMoved = 0, // the start was moved later
            EndMoved = 1,   // the end was moved earlier
            RemovedFromRow = 2,
        };
        FixOrGroupKey row;
        std::uint32_t elementType = 0;
        std::int32_t start = 0; // the element's times when the problem was found
        std::int32_t end = 0;
        std::uint32_t kind = StartMoved;
    };
    using ElementErrors = std::map<std::uint32_t, std::vector<ElementError>>;

    Timeline();
    Timeline(const Timeline &other);
    Timeline &operator=(const Timeline &) = delete;
    ~Timeline() override;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // -- Timeline-wide settings --------------------------------------------------------

    // Rounds toward zero to 10 ms and keeps the length within 100 ms and 24 hours. The
    // elements are not checked: callers compare with getMinimumLength first.
    void setLength(std::int32_t length);
    std::int32_t getLength() const { return properties.length; }
    // The latest time anything happens; 1000 on an empty timeline.
    std::int32_t getMinimumLength() const;
    // The latest time anything happens; 0 on an empty timeline.
    std::int32_t getEndOfTimelineProgramming() const;
    void setLooping(bool looping);
    void setHoldingAtEnd(bool holding);
    // 24, 25 or 30 when a timecode bus drives the timeline, else 0.
    std::uint32_t getTimecodeFrames() const;

    // -- Scene rows (ids 0 to 1024, the last row kept last as the spare) ---------------

    // The new id (the last one + 1, or 0), or NoId when it would be above 1024.
    std::uint32_t addSceneRow();
    // Inserts the id just before the last row.
    void insertSceneRow(std::uint32_t id);
    void removeSceneRow(std::uint32_t id);
    bool isLastSceneRow(std::uint32_t id) const;
    std::uint32_t getLastSceneRowId() const;
    const std::vector<std::uint32_t> &getSceneRows() const { return m_sceneRows; }

    // -- Text-preset ids (one of 100 per dynamic-text element) -------------------------

    // The lowest free id, now held for the element; NoTextPresetId when all are taken.
    std::uint16_t takeTextPresetId(std::uint32_t elementId);
    void releaseTextPresetId(std::uint16_t id);
    std::uint32_t getTextPresetElementId(std::uint16_t id) const;

    // -- Whole-timeline walks (an empty function raises std::bad_function_call) --------

    // Every element id in start-time order.
    void mapElements(const std::function<void(std::uint32_t)> &function) const;
    std::vector<std::uint32_t> getElements() const;
    // Per element with a frame array, in id order: its frame array and the pixel matrix of
    // its first row (NoId when that row is not a pixel matrix).
    void findFrameArrays(const std::function<void(std::uint32_t, std::uint32_t)> &function) const;
    // Elements whose first row is a controller take that controller's composition.
    void removeDefaultCompositionIds(const std::map<std::uint32_t, std::uint32_t> &compositions);

    // -- Load check --------------------------------------------------------------------

    // For every timeline of the database, inside the calling thread's edit transaction:
    // rebuildAfterLoad with that timeline's request set, its repairs into errors, and its
    // cue list emptied so that the builder compiles it again.
    static void checkRebuildAfterLoad(std::uint32_t dbId,
                                      std::map<std::uint32_t, Operations> &operations,
                                      std::map<std::uint32_t, ElementErrors> &errors);
    // Builds the index of times, repairing overlapping elements on a row (each repair is
    // reported under the element id) and deleting elements that lose every row.
    void rebuildAfterLoad(Operations &operations, ElementErrors &errors);

    // -- Element queries (an unknown id raises std::runtime_error "element doesn't exist") --

    std::uint32_t getElementCount() const { return m_fragments.count(); }
    bool elementExists(std::uint32_t id) const { return m_fragments.exists(id); }
    const TimelineEl &getTimelineEl(std::uint32_t id) const;
    const std::set<FixOrGroupKey> &getLinkedRows(std::uint32_t id) const;
    TimelineElType getElementType(std::uint32_t id) const;
    std::uint32_t getElementFrameArrayId(std::uint32_t id) const;
    std::pair<std::int32_t, std::int32_t> getElementTimes(std::uint32_t id) const;
    std::pair<std::int32_t, std::int32_t> getElementTransitions(std::uint32_t id) const;
    std::int32_t getFadeTime(std::uint32_t id) const;
    std::int32_t getReleaseTime(std::uint32_t id) const;
    // Null for an unknown id.
    const TimelineFragment *timelineFragment(std::uint32_t id) const;
    const TimelinePoint *timelinePoint(std::int32_t time) const;
    const Sequence &getSequence() const { return m_sequence; }
    // Whether elements starting at this element's end cover all of its rows.
    bool getElementNoRelease(std::uint32_t id) const;
    void getTimelineRow(const FixOrGroupKey &key, std::map<std::int32_t, TimelineEvent> &row) const;
    bool isRowProgrammed(const FixOrGroupKey &key) const;
    // The nearest times before and at-or-after time holding an item that the filter does not
    // reject (filter(item id, is a flag or waypoint) answers true to reject); 0 and NoTime
    // when there is none.
    std::pair<std::int32_t, std::int32_t> getNeighbouringTimes(
        std::int32_t time, const std::function<bool(std::uint32_t, bool)> &rejects) const;

    // -- Element editing ---------------------------------------------------------------

    // Places an element and returns its id. Raises std::runtime_error, changing nothing,
    // when the timeline is full, no text-preset id is left for a dynamic-text element, or
    // the placement is not possible (times not in steps of 10 ms, an end before the start
    // or after the timeline's length, a requested id that is taken or too large). Overlaps
    // are not checked: the editor validates placements first.
    std::uint32_t createElement(const TimelineEl &element, std::int32_t start, std::int32_t end,
                                std::int32_t fade, std::int32_t release, std::uint32_t requestedId,
                                std::uint32_t frameArrayId, Operations &operations);
    void deleteElement(std::uint32_t id, Operations &operations);
    void setElement(std::uint32_t id, const TimelineEl &element, std::uint32_t frameArrayId,
                    Operations &operations);
    // On success the time receives the old time.
    bool setStartTime(std::uint32_t id, std::int32_t &start, Operations &operations);
    // 0 nothing changed; 1 the end moved; 9 the end moved and the step timing of the
    // element's parameters may have changed with it.
    int setEndTime(std::uint32_t id, std::int32_t &end, Operations &operations);

    // The placement rules: the requested time is rounded to 10 ms, kept 100 ms from the
    // other end, kept within 24 hours and stopped at the nearest element on a shared row
    // (whose id goes to blocker). True when a change is to be made. An end beyond the
    // timeline lengthens the timeline.
    bool validateStartTime(const TimelineFragment &fragment, std::int32_t &time,
                           std::uint32_t *blocker = nullptr) const;
    bool validateEndTime(const TimelineFragment &fragment, std::int32_t &time,
                         std::uint32_t *blocker = nullptr);

    // The element that would stop a move of the element to start at time, or NoId.
    std::uint32_t tryMoveStart(std::uint32_t id, std::int32_t start);
    // Moves the whole element; on success the time receives the old start.
    bool moveStartTime(std::uint32_t id, std::int32_t &start, Operations &operations);
    // Moves a selection by one offset (moves: element id -> new start), blocked elements
    // after those blocking them. Afterwards results holds 1 for each element moved, moves
    // holds the old start of each, and earliest the earliest start among them.
    void moveStartTimes(std::map<std::uint32_t, std::int32_t> &moves,
                        std::map<std::uint32_t, std::int32_t> &results, std::int32_t &earliest,
                        Operations &operations);
    bool setFadeTime(std::uint32_t id, std::int32_t &fade, Operations &operations);
    // The release is cut where an element on a shared row starts, and at the timeline's end.
    bool setReleaseTime(std::uint32_t id, std::int32_t &release, Operations &operations);
    void addKeyToElement(std::uint32_t id, const FixOrGroupKey &key, Operations &operations);
    void removeKeyFromElement(std::uint32_t id, const FixOrGroupKey &key, Operations &operations);
    void setCompositionId(std::uint32_t id, std::uint32_t compositionId);
    // Requests a rebuild wherever an element programmed on exactly this row starts.
    void rebuildProgramming(const FixOrGroupKey &key, Operations &operations) const;

    // Maintenance of the index of times.
    void addElementTime(std::uint32_t id, std::int32_t start, std::int32_t end);
    void removeElementTime(std::uint32_t id, std::int32_t start, std::int32_t end,
                           Operations &operations);
    void alterTime(bool isStart, std::uint32_t id, std::int32_t oldTime, std::int32_t newTime,
                   Operations &operations);

    // -- Flags -------------------------------------------------------------------------

    // The flag's id, or NoId when a flag sits at the time (rounded to 10 ms) or the id
    // asked for is taken. NoId asks for the highest flag id + 1.
    std::uint32_t createFlag(std::int32_t time, std::uint32_t id, Operations &operations);
    bool deleteFlag(std::uint32_t id, Operations &operations);
    std::uint32_t getFlagId(std::int32_t time) const;
    std::int32_t getFlagTime(std::uint32_t id) const;
    // Refused (false) when another flag sits at the new time.
    bool setFlagTime(std::uint32_t id, std::int32_t time, Operations &operations);
    QString getFlagName(std::uint32_t id) const;
    // An empty name removes the entry.
    void setFlagName(std::uint32_t id, const QString &name);
    const MarkerTimes &getFlagTimes() const { return m_flagTimes; }
    const std::map<std::uint32_t, QString> &getFlagNames() const { return m_flagNames; }
    void insertFlagIntoTimeline(std::int32_t time, std::uint32_t id, Operations &operations);
    void removeFlagFromTimeline(std::int32_t time, Operations &operations);

    // -- Waypoints ---------------------------------------------------------------------

    static constexpr std::uint16_t NoSection = 0xFFFF;
    static constexpr std::uint8_t NoWaypointType = 255;
    static constexpr std::int16_t NoWaypointOffset = 0x7FFF;

    // A section from start to end (times in steps of 10 ms) with its two boundary waypoints.
    // NoSection asks for the highest section id + 1. Answers the section's id, or NoSection,
    // changing nothing, when the id asked for is taken, no id is left, or a boundary time is
    // held by another waypoint: callers check with testWaypointOverlap first.
    std::uint16_t createWaypointSection(std::int32_t start, std::int32_t end, std::uint16_t id,
                                        Operations &operations);
    // Removes the section with all its waypoints, handing them (id -> time) to removed so
    // that restoreWaypointSection can put them back.
    bool deleteWaypointSection(std::uint16_t id, std::map<std::uint32_t, std::int32_t> &removed,
                               Operations &operations);
    void restoreWaypointSection(std::uint16_t id, const WaypointSection &section,
                                const std::map<std::uint32_t, std::int32_t> &waypoints,
                                Operations &operations);
    // A waypoint inside a section, tied to an astronomical event; the time is rounded to
    // 10 ms. 0xFFFF asks for the section's highest event index + 1. NoId when the section
    // does not exist, the index asked for is taken or is a boundary's, no index is left,
    // or another waypoint sits at the time.
    std::uint32_t createWaypoint(std::uint8_t type, std::int16_t offset, std::int32_t time,
                                 std::uint16_t sectionId, std::uint16_t index,
                                 Operations &operations);
    bool deleteWaypoint(std::uint32_t id, Operations &operations);
    std::uint32_t getWaypointId(std::int32_t time) const;
    std::int32_t getWaypointTime(std::uint32_t id) const;
    // Refused (false) when another waypoint sits at the new time. A boundary takes its
    // section's start or end with it.
    bool setWaypointTime(std::uint32_t id, std::int32_t time, Operations &operations);
    // The first section (in id order) strictly containing the time, or NoSection.
    std::uint16_t getWaypointSectionId(std::int32_t time) const;
    bool getWaypointSection(std::uint16_t id, WaypointSection &section) const;
    std::uint8_t getWaypointType(std::uint32_t id) const;
    void setWaypointType(std::uint32_t id, std::uint8_t type);
    std::int16_t getWaypointOffset(std::uint32_t id) const;
    void setWaypointOffset(std::uint32_t id, std::int16_t offset);
    // Whether a new section from start to end would collide with existing waypoints.
    bool testWaypointOverlap(std::int32_t start, std::int32_t end) const;
    // The range a waypoint may move in: between its neighbours for a boundary (false when
    // it does not exist), inside its section for an event waypoint.
    bool getWaypointBounds(std::uint32_t id, std::int32_t &low, std::int32_t &high) const;
    // The range a new waypoint at the time may take: between the waypoints around it.
    void getWaypointBounds(std::int32_t time, std::int32_t &low, std::int32_t &high) const;
    bool isOffsetUsed(std::uint8_t type, std::int32_t offset) const;
    // Replaces every waypoint and section at once.
    void setWaypoints(const std::pair<MarkerTimes, WaypointSections> &waypoints,
                      Operations &operations);
    const MarkerTimes &getWaypointTimes() const { return m_waypointTimes; }
    const WaypointSections &getWaypointSections() const { return m_waypointSections; }
    void insertWaypointIntoTimeline(std::int32_t time, std::uint32_t id, Operations &operations);
    void removeWaypointFromTimeline(std::int32_t time, Operations &operations);

    // -- Plain fields ------------------------------------------------------------------

    // Stores the text with every line feed as a blank.
    void setName(const QString &text);

    QString name;
    std::uint16_t number = 0; // the timeline's user number
    // Stored and copied only.
    std::uint32_t auxiliaryId = 0xFFFFFFFFu;
    TimelineProperties properties;
    TimelineOptions options;
    // Carried over from the version-1 timeline; stored and copied only.
    bool extraFlag = false;

private:
    // Times are kept in steps of 10 ms, rounded toward zero.
    static std::int32_t toStep(std::int32_t time) { return time / 10 * 10; }
    TimelineFragment &fragmentOrThrow(std::uint32_t id) const;
    // The first of the elements that shares a row with the fragment, or NoId.
    std::uint32_t firstSharingRow(const TimelineFragment &fragment,
                                  const std::vector<std::uint32_t> &ids) const;
    static void readMarkerTimes(InStream &in, MarkerTimes &times);
    static void writeMarkerTimes(OutStream &out, const MarkerTimes &times);
    void enterMarker(std::uint32_t TimelinePoint::*marker, std::int32_t time, std::uint32_t id,
                     Operations &operations);
    // Moves the flag or waypoint (the marker of the times) to the time rounded to 10 ms;
    // false, changing nothing, for an unknown id or a time held by another.
    bool moveMarker(MarkerTimes &times, std::uint32_t TimelinePoint::*marker, std::uint32_t id,
                    std::int32_t time, Operations &operations);
    // Adds a waypoint to the times and the index of times; false, changing nothing, when
    // its id or its time is taken.
    bool addWaypoint(std::int32_t time, std::uint32_t id, Operations &operations);
    // The event a waypoint id names, or null.
    WaypointSection::AstroEvent *findWaypointEvent(std::uint32_t id);
    const WaypointSection::AstroEvent *findWaypointEvent(std::uint32_t id) const;
    void clearMarker(std::uint32_t TimelinePoint::*marker, std::int32_t time,
                     Operations &operations);
    // The text-preset id held by an element, NoTextPresetId when none.
    std::uint16_t textPresetIdOf(std::uint32_t elementId) const;
    void addFrameArrayRequest(const TimelineFragment &fragment, Operations &operations) const;
    void clearContents();
    void loadElements(InStream &in);
    void deriveSceneRows();
    // Settles an element's overlaps with the rows seen so far; false when it lost every row.
    bool repairOverlaps(TimelineFragment &fragment,
                        std::map<FixOrGroupKey, std::map<std::int32_t, std::int32_t>> &rows,
                        ElementErrors &errors);
    TimelinePoint &pointAt(std::int32_t time) { return m_sequence[time]; }
    void erasePointIfEmpty(Sequence::iterator point);

    sortvector<TimelineFragment> m_fragments;
    MarkerTimes m_flagTimes;
    std::map<std::uint32_t, QString> m_flagNames; // only non-empty names
    MarkerTimes m_waypointTimes;
    WaypointSections m_waypointSections;
    std::vector<std::uint32_t> m_sceneRows; // in display order
    Sequence m_sequence;
    std::map<std::uint16_t, std::uint32_t> m_textPresetElements; // text-preset id -> element
    boost::dynamic_bitset<> m_freeTextPresetIds;                 // bit set: the id is free
};
