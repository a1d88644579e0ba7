/*
 * Keeps one placed element's times, its TimelineEl and its frame-array id, and streams them in a
 * fixed field order. Resizing and replacing the element also reach into the element's parameter
 * records. setEndTime clamps the step timing of random-colour and chase effects to the new length.
 * setTimelineEl reports whether the pre-rendered frames are stale.
 */
#include "programming/timeline_fragment.h"

#include <algorithm>

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "programming/effect_parameters.h"
#include "programming/timeline_el_record_fields.h"

TimelineFragment::TimelineFragment(const TimelineEl &element, std::uint32_t frameArrayId,
                                   std::int32_t start, std::int32_t end, std::int32_t fade,
                                   std::int32_t release)
    : start(start),
      end(end),
      fade(fade),
      release(release),
      element(element),
      frameArrayId(frameArrayId)
{}

TimelineFragment::TimelineFragment(const TimelineFragment &other)
    : sortvector_el(other.getId()),
      start(other.start),
      end(other.end),
      fade(other.fade),
      release(other.release),
      element(other.element),
      frameArrayId(other.frameArrayId),
      fragmentValue(other.fragmentValue)
{}

// The read order must match save exactly: the four times, then the element, then the frame-array
// id and the fragment value.
void TimelineFragment::load(InStream &in)
{
    in >> start >> end >> fade >> release;
    in >> element;
    in >> frameArrayId >> fragmentValue;
}

void TimelineFragment::save(OutStream &out) const
{
    out << start << end << fade << release;
    out << element;
    out << frameArrayId << fragmentValue;
}

// Both row sets are sorted std::sets, so one merge-style walk finds a shared key in linear time
// and stops at the first match.
bool TimelineFragment::checkOverlap(const TimelineFragment &other) const
{
    const std::set<FixOrGroupKey> &mine = element.linkedRows;
    const std::set<FixOrGroupKey> &theirs = other.element.linkedRows;
    auto a = mine.begin();
    auto b = theirs.begin();
    while (a != mine.end() && b != theirs.end()) {
        if (*a < *b)
            ++a;
        else if (*b < *a)
            ++b;
        else
            return true;
    }
    return false;
}

void TimelineFragment::setEndTime(std::int32_t time)
{
    end = time;
    // Unsigned arithmetic throughout, as the step counts and times are stored.
    const std::uint32_t duration = std::uint32_t(end) - std::uint32_t(start);

    if (element.getType() == TimelineElType::RandomColour) {
        RandomColourParameters &random = element.parameters.get<RandomColourParameters>();
        const std::uint32_t steps = random.steps;
        // Example: 10 steps with a fade of 500 need 5000; in a fragment 3000 long the fade becomes
        // 300.
        if (steps * std::uint32_t(random.fade) > duration)
            random.fade = static_cast<std::int32_t>(duration / steps);
        return;
    }

    const TimelineElRecordFields::ChaseSteps chase =
        TimelineElRecordFields::chaseSteps(element.parameters);
    const std::uint32_t colourCount = std::uint32_t(element.parameters.colours.size());
    if (!chase.stepTime || colourCount == 0)
        return;
    // A bounce visits the inner colours twice per pass.
    const std::uint32_t steps = colourCount > 1 && chase.bounce ? 2 * colourCount - 2 : colourCount;
    if (steps * std::uint32_t(*chase.stepTime) > duration)
        *chase.stepTime = static_cast<std::int32_t>(duration / steps);
}

void TimelineFragment::moveStartTime(std::int32_t time)
{
    end = time + (end - start);
    start = time;
}

bool TimelineFragment::setTimelineEl(const TimelineEl &newElement, std::uint32_t newFrameArrayId)
{
    bool dirty = false;
    if (newElement.getType() == element.getType()) {
        // With the same type, the frames are stale only if a frame array exists and the record
        // change itself calls for new rendering.
        dirty = frameArrayId != NoFrameArray && TimelineEl::isFrameArrayDirty(element, newElement);
    } else if (newElement.getType() != TimelineElType::None) {
        element.setType(newElement.getType());
        frameArrayId = newFrameArrayId;
        // The colour list is sized to the new element's list before apply runs.
        element.parameters.colours.resize(newElement.parameters.colours.size());
        // A type change is stale whenever the new frame-array id is a real one.
        dirty = newFrameArrayId != NoFrameArray;
    }
    element.apply(newElement);
    return dirty;
}
