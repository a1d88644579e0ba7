// Flags and waypoints on a timeline's time axis, and their entries in the index of times.

#include "programming/timeline.h"

#include <iterator>
#include <vector>

// Stores id in the chosen marker member of the point at time and queues that time for a rebuild;
// the member pointer lets flags and waypoints share this code.
void Timeline::enterMarker(std::uint32_t TimelinePoint::*marker, std::int32_t time,
                           std::uint32_t id, Operations &operations)
{
    pointAt(time).*marker = id;
    operations.addRebuildTime(time, false);
}

// Clears the marker only where a point exists, then drops the point once nothing else is on it;
// the rebuild time is queued even when no point was found.
void Timeline::clearMarker(std::uint32_t TimelinePoint::*marker, std::int32_t time,
                           Operations &operations)
{
    auto point = m_sequence.find(time);
    if (point != m_sequence.end()) {
        point->second.*marker = TimelinePoint::None;
        erasePointIfEmpty(point);
    }
    operations.addRebuildTime(time, false);
}

void Timeline::insertFlagIntoTimeline(std::int32_t time, std::uint32_t id, Operations &operations)
{
    enterMarker(&TimelinePoint::flagId, time, id, operations);
}

void Timeline::removeFlagFromTimeline(std::int32_t time, Operations &operations)
{
    clearMarker(&TimelinePoint::flagId, time, operations);
}

void Timeline::insertWaypointIntoTimeline(std::int32_t time, std::uint32_t id,
                                          Operations &operations)
{
    enterMarker(&TimelinePoint::waypointId, time, id, operations);
}

void Timeline::removeWaypointFromTimeline(std::int32_t time, Operations &operations)
{
    clearMarker(&TimelinePoint::waypointId, time, operations);
}

std::uint32_t Timeline::createFlag(std::int32_t time, std::uint32_t id, Operations &operations)
{
    // Snapping comes before every lookup, so each time in m_flagTimes is step-aligned, and two
    // requests that round to the same step collide and return NoId.
    time = toStep(time);
    if (m_flagTimes.left.count(time) != 0)
        return NoId;
    if (id == NoId)
        id = m_flagTimes.empty() ? 0 : m_flagTimes.right.rbegin()->first + 1;
    else if (m_flagTimes.right.count(id) != 0)
        return NoId; // two flags never share an id
    m_flagTimes.insert(MarkerTimes::value_type(time, id));
    insertFlagIntoTimeline(time, id, operations);
    return id;
}

bool Timeline::deleteFlag(std::uint32_t id, Operations &operations)
{
    auto flag = m_flagTimes.right.find(id);
    if (flag == m_flagTimes.right.end())
        return false;
    // The flag's time is read from the map entry, so the timeline point is cleared before that
    // entry is erased.
    removeFlagFromTimeline(flag->second, operations);
    m_flagTimes.right.erase(flag);
    m_flagNames.erase(id);
    return true;
}

namespace {

std::uint32_t markerIdAt(const Timeline::MarkerTimes &times, std::int32_t time)
{
    auto marker = times.left.find(time);
    return marker == times.left.end() ? Timeline::NoId : marker->second;
}

std::int32_t markerTime(const Timeline::MarkerTimes &times, std::uint32_t id)
{
    auto marker = times.right.find(id);
    return marker == times.right.end() ? Timeline::NoTime : marker->second;
}

} // namespace

// Shared by flags and waypoints. Fails for an unknown id, or when another marker already holds the
// snapped target time; moving onto its own time is allowed and only requeues the rebuilds.
bool Timeline::moveMarker(MarkerTimes &times, std::uint32_t TimelinePoint::*marker,
                          std::uint32_t id, std::int32_t time, Operations &operations)
{
    auto moved = times.right.find(id);
    if (moved == times.right.end())
        return false;
    time = toStep(time);
    auto atTime = times.left.find(time);
    if (atTime != times.left.end() && atTime->second != id)
        return false;
    // The old point is cleared while moved->second still holds the old time; replace_data then
    // rewrites that entry in place with the new time.
    clearMarker(marker, moved->second, operations);
    times.right.replace_data(moved, time);
    enterMarker(marker, time, id, operations);
    return true;
}

std::uint32_t Timeline::getFlagId(std::int32_t time) const
{
    return markerIdAt(m_flagTimes, time);
}

std::int32_t Timeline::getFlagTime(std::uint32_t id) const
{
    return markerTime(m_flagTimes, id);
}

bool Timeline::setFlagTime(std::uint32_t id, std::int32_t time, Operations &operations)
{
    return moveMarker(m_flagTimes, &TimelinePoint::flagId, id, time, operations);
}

QString Timeline::getFlagName(std::uint32_t id) const
{
    auto found = m_flagNames.find(id);
    return found == m_flagNames.end() ? QString() : found->second;
}

// An empty name removes the entry, so unnamed and cleared flags both read back as an empty
// QString.
void Timeline::setFlagName(std::uint32_t id, const QString &name)
{
    if (name.isEmpty())
        m_flagNames.erase(id);
    else
        m_flagNames[id] = name;
}

// ---- Waypoints ------------------------------------------------------------------------

namespace {

// A waypoint id packs the section id into the high 16 bits and the event index into the low 16
// bits: section 3 with index 7 gives 0x00030007.
std::uint16_t sectionOf(std::uint32_t waypointId)
{
    return static_cast<std::uint16_t>(waypointId >> 16);
}

std::uint16_t indexOf(std::uint32_t waypointId)
{
    return static_cast<std::uint16_t>(waypointId & 0xFFFFu);
}

std::uint32_t waypointIdOf(std::uint16_t sectionId, std::uint16_t index)
{
    return std::uint32_t(sectionId) << 16 | index;
}

bool isBoundary(std::uint16_t index)
{
    return index == WaypointSection::StartIndex || index == WaypointSection::EndIndex;
}

} // namespace

// Refuses a time or id already in use, so each time holds one waypoint and each id one time. The
// time is used as given; createWaypoint snaps it before calling, while section boundaries are not
// snapped here.
bool Timeline::addWaypoint(std::int32_t time, std::uint32_t id, Operations &operations)
{
    if (m_waypointTimes.left.count(time) != 0 || m_waypointTimes.right.count(id) != 0)
        return false;
    m_waypointTimes.insert(MarkerTimes::value_type(time, id));
    insertWaypointIntoTimeline(time, id, operations);
    return true;
}

// Null for an unknown section or an index with no event; the boundaries added by
// createWaypointSection get no event entry.
WaypointSection::AstroEvent *Timeline::findWaypointEvent(std::uint32_t id)
{
    auto section = m_waypointSections.find(sectionOf(id));
    if (section == m_waypointSections.end())
        return nullptr;
    auto event = section->second.events.find(indexOf(id));
    return event == section->second.events.end() ? nullptr : &event->second;
}

const WaypointSection::AstroEvent *Timeline::findWaypointEvent(std::uint32_t id) const
{
    return const_cast<Timeline *>(this)->findWaypointEvent(id);
}

std::uint16_t Timeline::createWaypointSection(std::int32_t start, std::int32_t end,
                                              std::uint16_t id, Operations &operations)
{
    if (id == NoSection) {
        const std::uint32_t next =
            m_waypointSections.empty() ? 0 : std::uint32_t(m_waypointSections.rbegin()->first) + 1;
        if (next >= NoSection)
            return NoSection;
        id = static_cast<std::uint16_t>(next);
    } else if (m_waypointSections.count(id) != 0) {
        // Its boundary ids are taken: adding the new boundaries would leave the section
        // with waypoints that are not its own.
        return NoSection;
    }
    const std::uint32_t startId = waypointIdOf(id, WaypointSection::StartIndex);
    const std::uint32_t endId = waypointIdOf(id, WaypointSection::EndIndex);
    const auto taken = [this](std::int32_t time, std::uint32_t waypointId) {
        return m_waypointTimes.left.count(time) != 0
               || m_waypointTimes.right.count(waypointId) != 0;
    };
    // A zero-length section, or a boundary time or id already used by any waypoint, fails before
    // anything is stored, so the section and its two boundaries are added together or not at all.
    if (start == end || taken(start, startId) || taken(end, endId))
        return NoSection;

    WaypointSection section;
    section.start = start;
    section.end = end;
    m_waypointSections.emplace(id, section);
    addWaypoint(start, startId, operations);
    addWaypoint(end, endId, operations);
    return id;
}

// Removes every waypoint of the section that is present in the time map and records its id and
// time in removed, which restoreWaypointSection can take back; entries already in removed are kept
// or overwritten, never cleared.
bool Timeline::deleteWaypointSection(std::uint16_t id,
                                     std::map<std::uint32_t, std::int32_t> &removed,
                                     Operations &operations)
{
    auto section = m_waypointSections.find(id);
    if (section == m_waypointSections.end())
        return false;
    std::vector<std::uint16_t> indexes;
    for (const auto &event : section->second.events)
        indexes.push_back(event.first);
    indexes.push_back(WaypointSection::StartIndex);
    indexes.push_back(WaypointSection::EndIndex);
    for (std::uint16_t index : indexes) {
        const std::uint32_t waypointId = waypointIdOf(id, index);
        auto waypoint = m_waypointTimes.right.find(waypointId);
        if (waypoint == m_waypointTimes.right.end())
            continue;
        removed[waypointId] = waypoint->second;
        removeWaypointFromTimeline(waypoint->second, operations);
        m_waypointTimes.right.erase(waypoint);
    }
    m_waypointSections.erase(section);
    return true;
}

// Reverses deleteWaypointSection. emplace leaves an existing section with this id unchanged, and
// addWaypoint skips any waypoint whose time or id is taken by now.
void Timeline::restoreWaypointSection(std::uint16_t id, const WaypointSection &section,
                                      const std::map<std::uint32_t, std::int32_t> &waypoints,
                                      Operations &operations)
{
    m_waypointSections.emplace(id, section);
    for (const auto &waypoint : waypoints)
        addWaypoint(waypoint.second, waypoint.first, operations);
}

std::uint32_t Timeline::createWaypoint(std::uint8_t type, std::int16_t offset, std::int32_t time,
                                       std::uint16_t sectionId, std::uint16_t index,
                                       Operations &operations)
{
    auto section = m_waypointSections.find(sectionId);
    if (section == m_waypointSections.end())
        return NoId;
    auto &events = section->second.events;
    // Passing EndIndex asks for the next free index: one past the highest event index, or 1 when
    // the section has no events.
    if (index == WaypointSection::EndIndex) {
        index = events.empty() ? 1 : static_cast<std::uint16_t>(events.rbegin()->first + 1);
        if (isBoundary(index))
            return NoId; // every event index is used up
    } else if (isBoundary(index) || events.count(index) != 0) {
        return NoId;
    }
    time = toStep(time);
    const std::uint32_t id = waypointIdOf(sectionId, index);
    // The event is recorded only after the waypoint is in the time map, so a clash leaves the
    // section's events unchanged.
    if (!addWaypoint(time, id, operations))
        return NoId;
    events.emplace(index, WaypointSection::AstroEvent(type, offset));
    return id;
}

// Works for boundaries too: the waypoint leaves the index and the time map, the events erase finds
// nothing, and the section keeps its stored start and end.
bool Timeline::deleteWaypoint(std::uint32_t id, Operations &operations)
{
    auto waypoint = m_waypointTimes.right.find(id);
    if (waypoint == m_waypointTimes.right.end())
        return false;
    removeWaypointFromTimeline(waypoint->second, operations);
    m_waypointTimes.right.erase(waypoint);
    auto section = m_waypointSections.find(sectionOf(id));
    if (section != m_waypointSections.end())
        section->second.events.erase(indexOf(id));
    return true;
}

std::uint32_t Timeline::getWaypointId(std::int32_t time) const
{
    return markerIdAt(m_waypointTimes, time);
}

std::int32_t Timeline::getWaypointTime(std::uint32_t id) const
{
    return markerTime(m_waypointTimes, id);
}

bool Timeline::setWaypointTime(std::uint32_t id, std::int32_t time, Operations &operations)
{
    if (!moveMarker(m_waypointTimes, &TimelinePoint::waypointId, id, time, operations))
        return false;
    // A boundary takes its section with it.
    auto section = m_waypointSections.find(sectionOf(id));
    // The section takes the same snapped time that moveMarker stored, so its start and end stay
    // equal to its boundary waypoints' times.
    if (section != m_waypointSections.end()) {
        if (indexOf(id) == WaypointSection::StartIndex)
            section->second.start = toStep(time);
        else if (indexOf(id) == WaypointSection::EndIndex)
            section->second.end = toStep(time);
    }
    return true;
}

// The test is strict, so a time on a boundary is in no section; sections are checked in id order
// and the first match wins.
std::uint16_t Timeline::getWaypointSectionId(std::int32_t time) const
{
    for (const auto &section : m_waypointSections) {
        if (section.second.start < time && time < section.second.end)
            return section.first;
    }
    return NoSection;
}

bool Timeline::getWaypointSection(std::uint16_t id, WaypointSection &section) const
{
    auto found = m_waypointSections.find(id);
    if (found == m_waypointSections.end())
        return false;
    section = found->second;
    return true;
}

// Boundaries without an event entry, and unknown ids, read as NoWaypointType; the setters below do
// nothing for them.
std::uint8_t Timeline::getWaypointType(std::uint32_t id) const
{
    const WaypointSection::AstroEvent *event = findWaypointEvent(id);
    return event ? event->type : NoWaypointType;
}

void Timeline::setWaypointType(std::uint32_t id, std::uint8_t type)
{
    if (WaypointSection::AstroEvent *event = findWaypointEvent(id))
        event->type = type;
}

std::int16_t Timeline::getWaypointOffset(std::uint32_t id) const
{
    const WaypointSection::AstroEvent *event = findWaypointEvent(id);
    return event ? event->offset : NoWaypointOffset;
}

void Timeline::setWaypointOffset(std::uint32_t id, std::int16_t offset)
{
    if (WaypointSection::AstroEvent *event = findWaypointEvent(id))
        event->offset = offset;
}

// Takes the first waypoint at or after start. If it is a start boundary, the new range overlaps
// when end reaches that section's start, which includes touching it; with no waypoint at or after
// start, there is no overlap.
bool Timeline::testWaypointOverlap(std::int32_t start, std::int32_t end) const
{
    auto next = m_waypointTimes.left.lower_bound(start);
    if (next == m_waypointTimes.left.end())
        return false;
    if (indexOf(next->second) != WaypointSection::StartIndex)
        return true; // the new section would start inside another
    return end >= next->first;
}

bool Timeline::getWaypointBounds(std::uint32_t id, std::int32_t &low, std::int32_t &high) const
{
    // For an event, the bounds are the section's interior with a margin of 10 at each end. When
    // the section is missing, low and high are left as they were, yet true is still returned.
    if (!isBoundary(indexOf(id))) {
        auto section = m_waypointSections.find(sectionOf(id));
        if (section != m_waypointSections.end()) {
            low = section->second.start + 10;
            high = section->second.end - 10;
        }
        return true;
    }
    auto waypoint = m_waypointTimes.right.find(id);
    if (waypoint == m_waypointTimes.right.end())
        return false;
    // project_left maps the id-ordered entry to its place in time order, so the entries next to it
    // are the waypoints just before and just after it. Example: neighbours at 1000 and 5000 give
    // low 1010 and high 4990.
    auto inTime = m_waypointTimes.project_left(waypoint);
    low = inTime == m_waypointTimes.left.begin() ? 0 : std::prev(inTime)->first + 10;
    auto after = std::next(inTime);
    high = after == m_waypointTimes.left.end() ? getLength() : after->first - 10;
    return true;
}

// Waypoints are walked in time order. Each one at or before time raises low to 10 past it, and the
// first one after time sets high to 10 before it. Example: waypoints at 0, 2000 and 6000 with time
// 3000 give low 2010 and high 5990.
void Timeline::getWaypointBounds(std::int32_t time, std::int32_t &low, std::int32_t &high) const
{
    low = 0;
    high = getLength();
    for (const auto &waypoint : m_waypointTimes.left) {
        if (waypoint.first > time) {
            high = waypoint.first - 10;
            break;
        }
        low = waypoint.first + 10;
    }
}

// Scans every event of every section and returns true at the first event with this type and
// offset.
bool Timeline::isOffsetUsed(std::uint8_t type, std::int32_t offset) const
{
    for (const auto &section : m_waypointSections) {
        for (const auto &event : section.second.events) {
            if (event.second.type == type && std::int32_t(event.second.offset) == offset)
                return true;
        }
    }
    return false;
}

// The old points are removed from the timeline before the maps are replaced, because removal needs
// the old times; the new maps are then taken as they are, with no duplicate or section checks, and
// each of their waypoints is entered.
void Timeline::setWaypoints(const std::pair<MarkerTimes, WaypointSections> &waypoints,
                            Operations &operations)
{
    for (const auto &waypoint : m_waypointTimes.left)
        removeWaypointFromTimeline(waypoint.first, operations);
    m_waypointTimes = waypoints.first;
    m_waypointSections = waypoints.second;
    for (const auto &waypoint : m_waypointTimes.left)
        insertWaypointIntoTimeline(waypoint.first, waypoint.second, operations);
}
