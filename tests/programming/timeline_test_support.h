#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "programming/timeline.h"

// Builders of timeline elements and the check of a timeline's index of times, for tests.
namespace TimelineTest {

using Operations = TimelineBuilder::Operations;

inline const FixOrGroupKey rowA = FixOrGroupKey::group(11);
inline const FixOrGroupKey rowB = FixOrGroupKey::group(12);
inline const FixOrGroupKey rowC = FixOrGroupKey::group(13);

inline TimelineEl elementOn(std::initializer_list<FixOrGroupKey> rows,
                            TimelineElType type = TimelineElType::Crossfade)
{
    TimelineEl element;
    element.setType(type);
    element.linkedRows.insert(rows.begin(), rows.end());
    return element;
}

// A timeline of the given length.
inline Timeline timelineOf(std::int32_t length)
{
    Timeline timeline;
    timeline.setLength(length);
    return timeline;
}

// Places an element with no fade and release at the first free id.
inline std::uint32_t place(Timeline &timeline, const TimelineEl &element, std::int32_t start,
                           std::int32_t end, std::uint32_t frameArrayId = 0xFFFFFFFFu)
{
    Operations operations;
    return timeline.createElement(element, start, end, 0, 0, 0xFFFFFFFFu, frameArrayId, operations);
}

// The index of times as text, each id list sorted: the order within a time follows the order
// of the operations and is not part of what the index says.
inline std::string describeIndex(const Timeline::Sequence &sequence)
{
    const auto ids = [](std::vector<std::uint32_t> list) {
        std::sort(list.begin(), list.end());
        std::string text;
        for (std::uint32_t id : list)
            text += " " + std::to_string(id);
        return text;
    };
    std::string text;
    for (const auto &point : sequence) {
        text += std::to_string(point.first) + ": starting" + ids(point.second.startingElements)
                + "; ending" + ids(point.second.endingElements);
        if (point.second.flagId != TimelinePoint::None)
            text += "; flag " + std::to_string(point.second.flagId);
        if (point.second.waypointId != TimelinePoint::None)
            text += "; waypoint " + std::to_string(point.second.waypointId);
        text += "\n";
    }
    return text;
}

// Empty when the timeline's index of times is what a fresh rebuild from its elements, flags
// and waypoints gives (and the rebuild finds nothing to repair); else what differs. Editing
// must keep the index exact after every operation.
inline std::string indexDifference(const Timeline &timeline)
{
    Timeline rebuilt(timeline);
    Operations operations;
    Timeline::ElementErrors errors;
    rebuilt.rebuildAfterLoad(operations, errors);
    std::string difference;
    if (!errors.empty())
        difference += "the rebuild repaired " + std::to_string(errors.size()) + " element(s)\n";
    const std::string kept = describeIndex(timeline.getSequence());
    const std::string fresh = describeIndex(rebuilt.getSequence());
    if (kept != fresh)
        difference += "kept index:\n" + kept + "rebuilt index:\n" + fresh;
    return difference;
}

} // namespace TimelineTest
