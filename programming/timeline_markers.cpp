// Flags and waypoints on a timeline's time axis, and their entries in the index of times.

#include "programming/timeline.h"

void Timeline::enterMarker(std::uint32_t TimelinePoint::*marker, std::int32_t time,
                           std::uint32_t id, Operations &operations)
{
    pointAt(time).*marker = id;
    operations.addRebuildTime(time, false);
}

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
    removeFlagFromTimeline(flag->second, operations);
    m_flagTimes.right.erase(flag);
    m_flagNames.erase(id);
    return true;
}

std::uint32_t Timeline::getFlagId(std::int32_t time) const
{
    auto flag = m_flagTimes.left.find(time);
    return flag == m_flagTimes.left.end() ? NoId : flag->second;
}

std::int32_t Timeline::getFlagTime(std::uint32_t id) const
{
    auto flag = m_flagTimes.right.find(id);
    return flag == m_flagTimes.right.end() ? NoTime : flag->second;
}

bool Timeline::setFlagTime(std::uint32_t id, std::int32_t time, Operations &operations)
{
    auto flag = m_flagTimes.right.find(id);
    if (flag == m_flagTimes.right.end())
        return false;
    time = toStep(time);
    auto atTime = m_flagTimes.left.find(time);
    if (atTime != m_flagTimes.left.end() && atTime->second != id)
        return false;
    removeFlagFromTimeline(flag->second, operations);
    m_flagTimes.right.replace_data(flag, time);
    insertFlagIntoTimeline(time, id, operations);
    return true;
}

QString Timeline::getFlagName(std::uint32_t id) const
{
    auto found = m_flagNames.find(id);
    return found == m_flagNames.end() ? QString() : found->second;
}

void Timeline::setFlagName(std::uint32_t id, const QString &name)
{
    if (name.isEmpty())
        m_flagNames.erase(id);
    else
        m_flagNames[id] = name;
}
