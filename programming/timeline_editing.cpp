// Placing and editing elements on a timeline, with the index of times kept exact.

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>

#include "frelm_core/logging.h"
#include "programming/timeline.h"
#include "programming/timeline_el_record_fields.h"

namespace {

// Removes only the first copy of the id from the list and does nothing when the id is absent, so
// any second entry for the same id stays in the point.
void eraseId(std::vector<std::uint32_t> &ids, std::uint32_t id)
{
    auto found = std::find(ids.begin(), ids.end(), id);
    if (found != ids.end())
        ids.erase(found);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Queries

TimelineFragment &Timeline::fragmentOrThrow(std::uint32_t id) const
{
    // Every getter below goes through this lookup, so an unknown or deleted id throws
    // std::runtime_error rather than yielding a default value.
    TimelineFragment *fragment = m_fragments.find(id);
    if (!fragment)
        throw std::runtime_error("element doesn't exist");
    return *fragment;
}

const TimelineEl &Timeline::getTimelineEl(std::uint32_t id) const
{
    return fragmentOrThrow(id).element;
}

const std::set<FixOrGroupKey> &Timeline::getLinkedRows(std::uint32_t id) const
{
    return fragmentOrThrow(id).element.linkedRows;
}

TimelineElType Timeline::getElementType(std::uint32_t id) const
{
    return fragmentOrThrow(id).element.getType();
}

std::uint32_t Timeline::getElementFrameArrayId(std::uint32_t id) const
{
    return fragmentOrThrow(id).frameArrayId;
}

std::pair<std::int32_t, std::int32_t> Timeline::getElementTimes(std::uint32_t id) const
{
    const TimelineFragment &fragment = fragmentOrThrow(id);
    return {fragment.start, fragment.end};
}

std::pair<std::int32_t, std::int32_t> Timeline::getElementTransitions(std::uint32_t id) const
{
    const TimelineFragment &fragment = fragmentOrThrow(id);
    return {fragment.fade, fragment.release};
}

std::int32_t Timeline::getFadeTime(std::uint32_t id) const
{
    return fragmentOrThrow(id).fade;
}

std::int32_t Timeline::getReleaseTime(std::uint32_t id) const
{
    return fragmentOrThrow(id).release;
}

// Unlike the getters above, this returns null for an unknown id instead of throwing, so callers
// can probe ids.
const TimelineFragment *Timeline::timelineFragment(std::uint32_t id) const
{
    return m_fragments.find(id);
}

const TimelinePoint *Timeline::timelinePoint(std::int32_t time) const
{
    auto found = m_sequence.find(time);
    return found == m_sequence.end() ? nullptr : &found->second;
}

// True only when the elements starting at this element's end together cover every row it is linked
// to. Example: rows {A, B}, and the elements starting at the end cover {A, B, C}: true; if they
// cover only {A}: false. No point at the end gives false. std::includes works here because both
// ranges are std::set<FixOrGroupKey> and share one ordering.
bool Timeline::getElementNoRelease(std::uint32_t id) const
{
    const TimelineFragment &fragment = fragmentOrThrow(id);
    const TimelinePoint *atEnd = timelinePoint(fragment.end);
    if (!atEnd)
        return false;
    std::set<FixOrGroupKey> covered;
    for (std::uint32_t starting : atEnd->startingElements) {
        const std::set<FixOrGroupKey> &rows = m_fragments[starting].element.linkedRows;
        covered.insert(rows.begin(), rows.end());
    }
    return std::includes(covered.begin(), covered.end(), fragment.element.linkedRows.begin(),
                         fragment.element.linkedRows.end());
}

void Timeline::getTimelineRow(const FixOrGroupKey &key,
                              std::map<std::int32_t, TimelineEvent> &row) const
{
    // The row is cleared first. For each time point, the first starting and first ending element
    // whose fragment contains the key are recorded, with NoId on a missing side. Times where both
    // sides are missing are left out.
    row.clear();
    const auto firstWithKey = [&](const std::vector<std::uint32_t> &ids) {
        for (std::uint32_t id : ids) {
            if (m_fragments[id].containsKey(key))
                return id;
        }
        return NoId;
    };
    for (const auto &point : m_sequence) {
        TimelineEvent event;
        event.startElementId = firstWithKey(point.second.startingElements);
        event.endElementId = firstWithKey(point.second.endingElements);
        if (event.startElementId != NoId || event.endElementId != NoId)
            row[point.first] = event;
    }
}

// Walks every id from 0 to the highest one, skipping the gaps left by deleted elements, and stops
// at the first fragment containing the key. The cost grows with the highest id, not with the
// number of elements.
bool Timeline::isRowProgrammed(const FixOrGroupKey &key) const
{
    for (std::int32_t id = 0; id <= m_fragments.highestId(); ++id) {
        const TimelineFragment *fragment = m_fragments.find(std::uint32_t(id));
        if (fragment && fragment->containsKey(key))
            return true;
    }
    return false;
}

std::pair<std::int32_t, std::int32_t> Timeline::getNeighbouringTimes(
    std::int32_t time, const std::function<bool(std::uint32_t, bool)> &rejects) const
{
    if (!rejects)
        throw std::bad_function_call();
    // The filter's second argument is false for element ids and true for the point's flag or
    // waypoint id. A point is wanted as soon as any one of its items is not rejected.
    const auto holdsWantedItem = [&](const TimelinePoint &point) {
        for (std::uint32_t id : point.startingElements) {
            if (!rejects(id, false))
                return true;
        }
        for (std::uint32_t id : point.endingElements) {
            if (!rejects(id, false))
                return true;
        }
        if (point.flagId != TimelinePoint::None && !rejects(point.flagId, true))
            return true;
        return point.waypointId != TimelinePoint::None && !rejects(point.waypointId, true);
    };

    // When nothing is found, the earlier side stays 0 and the later side stays NoTime.
    std::pair<std::int32_t, std::int32_t> neighbours{0, NoTime};
    // lower_bound makes a point exactly at the asked time count as the later neighbour, never the
    // earlier one. Example: points at 0, 500 and 1000, all wanted, asked 500: the result is {0,
    // 500}.
    const auto firstAtOrAfter = m_sequence.lower_bound(time);
    for (auto it = firstAtOrAfter; it != m_sequence.begin();) {
        --it;
        if (holdsWantedItem(it->second)) {
            neighbours.first = it->first;
            break;
        }
    }
    for (auto it = firstAtOrAfter; it != m_sequence.end(); ++it) {
        if (holdsWantedItem(it->second)) {
            neighbours.second = it->first;
            break;
        }
    }
    return neighbours;
}

// ---------------------------------------------------------------------------------------
// The index of times

void Timeline::erasePointIfEmpty(Sequence::iterator point)
{
    // A point is dropped as soon as it holds nothing, so queries and neighbour searches never stop
    // at an empty time. end() is accepted, so callers can pass the result of a failed find.
    if (point != m_sequence.end() && point->second.isEmpty())
        m_sequence.erase(point);
}

void Timeline::addElementTime(std::uint32_t id, std::int32_t start, std::int32_t end)
{
    // An element with equal start and end lands in both lists of the same point.
    pointAt(start).startingElements.push_back(id);
    pointAt(end).endingElements.push_back(id);
}

void Timeline::removeElementTime(std::uint32_t id, std::int32_t start, std::int32_t end,
                                 Operations &operations)
{
    // Missing points are tolerated, yet both times are always requested, because whatever played
    // there must be recomputed once the element is gone.
    auto atStart = m_sequence.find(start);
    if (atStart != m_sequence.end()) {
        eraseId(atStart->second.startingElements, id);
        erasePointIfEmpty(atStart);
    }
    auto atEnd = m_sequence.find(end);
    if (atEnd != m_sequence.end()) {
        eraseId(atEnd->second.endingElements, id);
        erasePointIfEmpty(atEnd);
    }
    operations.addRebuildTime(start, false);
    operations.addRebuildTime(end, false);
}

void Timeline::alterTime(bool isStart, std::uint32_t id, std::int32_t oldTime, std::int32_t newTime,
                         Operations &operations)
{
    // Both times are requested before the early return, so even an unchanged time is marked.
    // Operations keeps a set, so equal times collapse into one request.
    operations.addRebuildTime(oldTime, false);
    operations.addRebuildTime(newTime, false);
    // Returning here also keeps the old point from being erased as empty and then recreated at the
    // same time.
    if (oldTime == newTime)
        return;
    auto atOld = m_sequence.find(oldTime);
    // A missing old point is reported as an internal error, but the id is still added at the new
    // time, so the element stays reachable in the index.
    if (atOld == m_sequence.end()) {
        _gInternalError("Logic error: 'no point at the old time' is TRUE", __LINE__,
                        "programming/timeline_editing");
    } else {
        eraseId(isStart ? atOld->second.startingElements : atOld->second.endingElements, id);
        erasePointIfEmpty(atOld);
    }
    TimelinePoint &atNew = pointAt(newTime);
    (isStart ? atNew.startingElements : atNew.endingElements).push_back(id);
}

// Requests a non-forced frame-array rebuild keyed by frame-array id and element id. The
// time-changing methods below call it even when no time changed.
void Timeline::addFrameArrayRequest(const TimelineFragment &fragment, Operations &operations) const
{
    // Without a frame array there is nothing to render, and the missing id would spill
    // into the request's kind bits.
    if (fragment.frameArrayId != TimelineFragment::NoFrameArray)
        operations.addRebuildFrameArray(fragment.frameArrayId, fragment.getId(), false);
}

// ---------------------------------------------------------------------------------------
// Creating, replacing and deleting

std::uint32_t Timeline::createElement(const TimelineEl &element, std::int32_t start,
                                      std::int32_t end, std::int32_t fade, std::int32_t release,
                                      std::uint32_t requestedId, std::uint32_t frameArrayId,
                                      Operations &operations)
{
    // All checks run before anything is allocated or recorded, so a throw leaves the timeline and
    // the operations untouched. Times must be non-negative, ordered and already on the step grid,
    // meaning toStep leaves them unchanged; equal start and end pass. A requested id of NoId lets
    // the container choose the id.
    if (m_fragments.count() >= MaxElements)
        throw std::runtime_error("Unable to create any more elements on timeline");
    const bool isText = element.getType() == TimelineElType::Text;
    if (isText && m_freeTextPresetIds.none())
        throw std::runtime_error("Unable to create any more dynamic text elements on timeline");
    if (end > getLength())
        throw std::runtime_error("Unable to create an element that ends after the end of the "
                                 "timeline");
    if (start < 0 || end < start || toStep(start) != start || toStep(end) != end)
        throw std::runtime_error("Unable to create an element at these times");
    if (requestedId != NoId && (requestedId >= MaxElements || m_fragments.exists(requestedId)))
        throw std::runtime_error("Unable to create an element with this id");

    // If insert fails with a negative result, the unique_ptr deletes the fragment as the throw
    // unwinds. release() is called only after the container has stored the raw pointer.
    auto fragment =
        std::make_unique<TimelineFragment>(element, frameArrayId, start, end, fade, release);
    const std::int32_t inserted = m_fragments.insert(fragment.get(), requestedId);
    if (inserted < 0)
        throw std::runtime_error("Unable to create any more elements on timeline");
    TimelineFragment *placed = fragment.release();
    const std::uint32_t id = std::uint32_t(inserted);

    if (isText) {
        // The preset id is taken only after the element id is known, because takeTextPresetId is
        // given that id. The free-id check at the top ensures one is available. The id is written
        // into the stored element's parameters, not into the caller's copy.
        const std::uint16_t textId = takeTextPresetId(id);
        TimelineElRecordFields::setTextPresetId(placed->element.parameters, textId);
        operations.addRebuildText(textId);
    }

    addElementTime(id, start, end);
    operations.addRebuildTime(start, false);
    operations.addRebuildTime(end, false);
    // Only frame-array element types get a frame-array request; other types rely on the two time
    // requests alone.
    if (placed->element.isFrameArrayType())
        addFrameArrayRequest(*placed, operations);
    return id;
}

void Timeline::deleteElement(std::uint32_t id, Operations &operations)
{
    const TimelineFragment &fragment = fragmentOrThrow(id);
    // The text preset id is freed and its removal requested first. The fragment is removed last,
    // because the reference above points into m_fragments and is still read for its times.
    const std::uint16_t textId = textPresetIdOf(id);
    if (textId != NoTextPresetId) {
        releaseTextPresetId(textId);
        operations.addRemoveText(textId);
    }
    removeElementTime(id, fragment.start, fragment.end, operations);
    m_fragments.remove(id);
}

void Timeline::setElement(std::uint32_t id, const TimelineEl &element, std::uint32_t frameArrayId,
                          Operations &operations)
{
    TimelineFragment &fragment = fragmentOrThrow(id);
    const bool wasText = fragment.element.getType() == TimelineElType::Text;
    const bool isText = element.getType() == TimelineElType::Text;

    // The caller's element is copied so the preset id can be written into the copy without
    // touching the argument.
    TimelineEl replacement = element;
    if (isText) {
        // A text element keeps its current preset id. An element becoming text, or a text element
        // without an id, takes a new one. Running out throws before the fragment is changed, so
        // the old element stays in place.
        std::uint16_t textId = wasText ? textPresetIdOf(id) : NoTextPresetId;
        if (textId == NoTextPresetId) {
            textId = takeTextPresetId(id);
            if (textId == NoTextPresetId)
                throw std::runtime_error(
                    "Unable to create any more dynamic text elements on timeline");
        }
        TimelineElRecordFields::setTextPresetId(replacement.parameters, textId);
        operations.addRebuildText(textId);
    } else if (wasText) {
        const std::uint16_t textId = textPresetIdOf(id);
        if (textId != NoTextPresetId) {
            releaseTextPresetId(textId);
            operations.addRemoveText(textId);
        }
    }

    // setTimelineEl reports whether a frame-array rebuild is needed. Both times are requested
    // regardless, since any parameter may change what plays there.
    const bool dirty = fragment.setTimelineEl(replacement, frameArrayId);
    operations.addRebuildTime(fragment.start, false);
    operations.addRebuildTime(fragment.end, false);
    if (dirty)
        operations.addRebuildFrameArray(frameArrayId, id, false);
}

// ---------------------------------------------------------------------------------------
// Placement rules

std::uint32_t Timeline::firstSharingRow(const TimelineFragment &fragment,
                                        const std::vector<std::uint32_t> &ids) const
{
    // Returns the first id in the list whose fragment passes checkOverlap against this one, or
    // NoId. The order of the list decides which blocker is reported.
    for (std::uint32_t id : ids) {
        if (fragment.checkOverlap(m_fragments[id]))
            return id;
    }
    return NoId;
}

bool Timeline::validateStartTime(const TimelineFragment &fragment, std::int32_t &time,
                                 std::uint32_t *blocker) const
{
    // time is in and out: it comes back snapped and clamped. The result says whether it now
    // differs from the current start. blocker is written only when an element stops the move.
    time = toStep(time);
    if (time > MaxLength)
        time = MaxLength - (fragment.end - fragment.start); // the latest start within 24 hours
    if (time == fragment.start)
        return false;

    if (time > fragment.start) {
        // Later: the element keeps at least its minimum length; nothing can block.
        const std::int32_t latest = fragment.end - MinElementLength;
        // An element already at its minimum length cannot start any later, so the request is
        // dropped.
        if (fragment.start >= latest)
            return false;
        time = std::min(time, latest);
        return true;
    }

    // No point lies before the current start, so nothing can block an earlier start and the asked
    // time stands.
    if (m_sequence.empty() || m_sequence.begin()->first >= fragment.start)
        return true;
    // Earlier: stop at the latest element on a shared row that ends after the time asked.
    for (auto it = m_sequence.upper_bound(fragment.start); it != m_sequence.begin();) {
        --it;
        // Points at or before the asked time are not checked, because an element ending there
        // leaves room for the new start.
        if (it->first <= time)
            break;
        const std::uint32_t ending = firstSharingRow(fragment, it->second.endingElements);
        if (ending != NoId) {
            // The start stops at the blocker's end, so the two touch without overlapping. Example:
            // start 5000, asked 1000, and a shared-row element ending at 3000: time becomes 3000.
            time = it->first;
            if (blocker)
                *blocker = ending;
            return true;
        }
    }
    return true;
}

bool Timeline::validateEndTime(const TimelineFragment &fragment, std::int32_t &time,
                               std::uint32_t *blocker)
{
    time = toStep(time);
    if (time > getLength()) {
        // An element dragged past the end takes the timeline with it, up to 24 hours.
        time = std::min(time, MaxLength);
        properties.length = time;
    }
    if (time == fragment.end)
        return false;

    if (time < fragment.end) {
        // Earlier: the element keeps at least its minimum length.
        const std::int32_t earliest = fragment.start + MinElementLength;
        // An element already at its minimum length cannot end any earlier.
        if (fragment.end <= earliest)
            return false;
        time = std::max(time, earliest);
        return true;
    }

    // The walk starts at the point at the element's own end, so an element starting exactly there
    // pins the end in place. Without a point there, no check is made.
    auto it = m_sequence.find(fragment.end);
    if (it == m_sequence.end())
        return true;
    // Later: stop at the earliest element on a shared row that starts before the time asked.
    for (; it != m_sequence.end() && it->first < time; ++it) {
        // Only points before the asked time are checked, so a neighbour starting exactly at the
        // new end may touch it. Example: end 3000, asked 8000, and a shared-row element starting
        // at 6000: the end stops at 6000.
        const std::uint32_t starting = firstSharingRow(fragment, it->second.startingElements);
        if (starting != NoId) {
            time = it->first;
            if (blocker)
                *blocker = starting;
            return true;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Changing times

bool Timeline::setStartTime(std::uint32_t id, std::int32_t &start, Operations &operations)
{
    TimelineFragment &fragment = fragmentOrThrow(id);
    bool changed = false;
    if (validateStartTime(fragment, start)) {
        const std::int32_t oldStart = fragment.start;
        fragment.setStartTime(start);
        alterTime(true, id, oldStart, start, operations);
        // On success, start is overwritten with the old start so the caller learns both values. On
        // failure, it holds the snapped and clamped time.
        start = oldStart;
        changed = true;
    }
    addFrameArrayRequest(fragment, operations);
    return changed;
}

int Timeline::setEndTime(std::uint32_t id, std::int32_t &end, Operations &operations)
{
    TimelineFragment &fragment = fragmentOrThrow(id);
    // The result is 0 when the end is unchanged, 9 for the random-colour and colour-chase types,
    // and 1 for every other type.
    int result = 0;
    if (validateEndTime(fragment, end)) {
        const std::int32_t oldEnd = fragment.end;
        fragment.setEndTime(end);
        alterTime(false, id, oldEnd, end, operations);
        end = oldEnd;
        operations.addRebuildTime(fragment.start, false);
        // The step timing of these effects follows the element's length.
        switch (fragment.element.getType()) {
        case TimelineElType::RandomColour:
        case TimelineElType::ColourChase:
        case TimelineElType::ColourChase2D: result = 9; break;
        default: result = 1; break;
        }
    }
    addFrameArrayRequest(fragment, operations);
    return result;
}

std::uint32_t Timeline::tryMoveStart(std::uint32_t id, std::int32_t start)
{
    // Runs the same validation as moveStartTime but returns only the blocker, or NoId. No element
    // moves, though validateEndTime can still lengthen the timeline. An earlier start checks the
    // start side; a later or equal start checks the end side, keeping the step-snapped duration.
    const TimelineFragment &fragment = fragmentOrThrow(id);
    const std::int32_t duration = toStep(fragment.end - fragment.start);
    std::uint32_t blocker = NoId;
    if (start < fragment.start) {
        validateStartTime(fragment, start, &blocker);
    } else {
        std::int32_t end = start + duration;
        validateEndTime(fragment, end, &blocker);
    }
    return blocker;
}

bool Timeline::moveStartTime(std::uint32_t id, std::int32_t &start, Operations &operations)
{
    TimelineFragment &fragment = fragmentOrThrow(id);
    const std::int32_t oldStart = fragment.start;
    const std::int32_t oldEnd = fragment.end;
    bool moved = false;
    // A later or equal start is validated at the end side. The end is placed one duration after
    // the asked start, and the start is derived back from the possibly cut end, so the length is
    // kept. Example: start 1000, end 3000, asked 5000: the end would be 7000; a shared-row element
    // starting at 6000 cuts it to 6000, and the start becomes 4000.
    if (start >= fragment.start) {
        const std::int32_t duration = toStep(fragment.end - fragment.start);
        std::int32_t end = start + duration;
        if (validateEndTime(fragment, end)) {
            fragment.moveStartTime(end - duration);
            moved = true;
        }
    } else if (validateStartTime(fragment, start)) {
        fragment.moveStartTime(start);
        moved = true;
    }
    // The index entries follow the fragment's new start and end, and start returns the old start.
    if (moved) {
        alterTime(true, id, oldStart, fragment.start, operations);
        alterTime(false, id, oldEnd, fragment.end, operations);
        start = oldStart;
    }
    addFrameArrayRequest(fragment, operations);
    return moved;
}

void Timeline::moveStartTimes(std::map<std::uint32_t, std::int32_t> &moves,
                              std::map<std::uint32_t, std::int32_t> &results,
                              std::int32_t &earliest, Operations &operations)
{
    // moves is consumed. On return it holds the old starts of the elements that did move, and
    // results holds 1 for each of them. earliest ends as the smallest start among all processed
    // elements, moved or not.
    earliest = NoTime;
    std::map<std::uint32_t, std::int32_t> oldStarts;
    while (!moves.empty()) {
        // An element blocked by another one of the selection moves after it.
        auto move = moves.begin();
        // The chase begins at the lowest pending id and follows blockers that are themselves
        // pending. It stops at a blocker outside the selection or one already visited, which ends
        // any cycle. Example: A is blocked by B and B is free: B moves first, and A is retried on
        // a later pass.
        std::set<std::uint32_t> chased{move->first};
        for (;;) {
            const std::uint32_t blocker = tryMoveStart(move->first, move->second);
            auto blocking = moves.find(blocker);
            if (blocking == moves.end() || !chased.insert(blocker).second)
                break;
            move = blocking;
        }

        const std::uint32_t id = move->first;
        std::int32_t start = move->second;
        if (moveStartTime(id, start, operations)) {
            results[id] = 1;
            oldStarts[id] = start;
        }
        earliest = std::min(earliest, m_fragments[id].start);
        // Only the entry that was actually moved is erased; the entry the chase began with stays
        // for a later pass.
        moves.erase(move);
    }
    moves = std::move(oldStarts);
}

bool Timeline::setFadeTime(std::uint32_t id, std::int32_t &fade, Operations &operations)
{
    TimelineFragment &fragment = fragmentOrThrow(id);
    // Values above MaxLength become 0. An unchanged value records nothing; otherwise only the
    // start time is requested.
    if (fade > MaxLength)
        fade = 0;
    if (fade == fragment.fade)
        return false;
    fragment.setFadeTime(fade);
    operations.addRebuildTime(fragment.start, false);
    return true;
}

bool Timeline::setReleaseTime(std::uint32_t id, std::int32_t &release, Operations &operations)
{
    TimelineFragment &fragment = fragmentOrThrow(id);
    // Values above MaxLength become 0 before the release is limited by shared-row neighbours and
    // the timeline length.
    if (release > MaxLength)
        release = 0;
    const std::int32_t roomToTheEnd = getLength() - fragment.end;

    auto it = m_sequence.find(fragment.end);
    if (it == m_sequence.end()) {
        release = std::min(release, roomToTheEnd);
    } else if (release > 0) {
        // The release ends where an element on a shared row starts.
        const std::int32_t releaseEnd = fragment.end + release;
        bool cut = false;
        // Example: end 3000, release 2000, and a shared-row element starting at 4000: release
        // becomes 1000. The walk includes the element's own end, so a neighbour starting exactly
        // there cuts the release to 0.
        for (; it != m_sequence.end() && it->first < releaseEnd; ++it) {
            if (firstSharingRow(fragment, it->second.startingElements) != NoId) {
                release = it->first - fragment.end;
                cut = true;
                break;
            }
        }
        // The room to the timeline's end is applied only when the walk ran past the last point
        // without a cut. Stopping at a point beyond the release end leaves the release as asked.
        if (!cut && it == m_sequence.end())
            release = std::min(release, roomToTheEnd);
    }

    if (release == fragment.release)
        return false;
    fragment.setReleaseTime(release);
    operations.addRebuildTime(fragment.end, false);
    return true;
}

void Timeline::addKeyToElement(std::uint32_t id, const FixOrGroupKey &key, Operations &operations)
{
    TimelineFragment &fragment = fragmentOrThrow(id);
    // A key change may alter what plays at both ends, so both times are requested. How a duplicate
    // or missing key is handled is up to the fragment's addKey and removeKey.
    fragment.addKey(key);
    operations.addRebuildTime(fragment.start, false);
    operations.addRebuildTime(fragment.end, false);
}

void Timeline::removeKeyFromElement(std::uint32_t id, const FixOrGroupKey &key,
                                    Operations &operations)
{
    TimelineFragment &fragment = fragmentOrThrow(id);
    fragment.removeKey(key);
    operations.addRebuildTime(fragment.start, false);
    operations.addRebuildTime(fragment.end, false);
}

void Timeline::setCompositionId(std::uint32_t id, std::uint32_t compositionId)
{
    // Unlike the other setters, this records no operations.
    fragmentOrThrow(id).setCompositionId(compositionId);
}

void Timeline::rebuildProgramming(const FixOrGroupKey &key, Operations &operations) const
{
    // Requests a rebuild only at the start times of elements linked to this row alone. Elements
    // that also have other rows are skipped, and end times are never requested. A time with
    // several such elements is recorded once.
    for (const auto &point : m_sequence) {
        for (std::uint32_t id : point.second.startingElements) {
            const std::set<FixOrGroupKey> &rows = m_fragments[id].element.linkedRows;
            if (rows.size() == 1 && *rows.begin() == key)
                operations.addRebuildTime(point.first, false);
        }
    }
}
