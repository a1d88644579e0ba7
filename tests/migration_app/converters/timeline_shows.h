#pragma once

// Version-1 timelines for the timeline and timeline-element tests: target keys, placed
// elements, whole shows holding timelines with what their elements name, and the converted
// timelines read back from the package.

#include "programming/timeline.h"
#include "support/conversion/conversion_run.h"
#include "support/v1_controller_writer.h"
#include "support/v1_fixture_writer.h"
#include "support/v1_record_block.h"
#include "support/v1_show_writer.h"
#include "support/v1_timeline_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TimelineShows {

constexpr std::uint16_t version = 454;
constexpr std::uint32_t timelineArray = 14;
constexpr std::uint32_t noId = 0xFFFFFFFFu;

inline V1Test::Key key(std::uint8_t kind, std::uint16_t number)
{
    V1Test::Key k;
    k.kind = kind;
    k.b1 = std::uint8_t(number >> 8);
    k.b2 = std::uint8_t(number & 0xFF);
    return k;
}
inline V1Test::Key fixtureKey(std::uint16_t fixture)
{
    return key(1, fixture);
}
inline V1Test::Key pixelMatrixKey(std::uint16_t matrix)
{
    return key(4, matrix);
}
inline V1Test::Key scenesKey(std::uint16_t row)
{
    return key(5, row);
}
inline V1Test::Key daliInterfaceKey(std::uint16_t interface)
{
    return key(6, interface);
}

inline V1Test::Colour colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                             std::uint8_t alpha = 255)
{
    V1Test::Colour c;
    c.red = red;
    c.green = green;
    c.blue = blue;
    c.alpha = alpha;
    return c;
}

// An element of the type placed at id seconds for half a second on the rows.
inline V1Test::FragmentValues element(std::uint16_t id, std::uint32_t type,
                                      const std::vector<V1Test::Key> &rows,
                                      const std::string &parameters = std::string(),
                                      const std::vector<V1Test::Colour> &colours = {})
{
    V1Test::FragmentValues fragment = V1Test::placedFragment(id, type, parameters);
    fragment.rows = rows;
    fragment.colours = colours;
    return fragment;
}

inline V1Test::TimelineValues timeline(std::uint16_t id,
                                       const std::vector<V1Test::FragmentValues> &elements = {})
{
    V1Test::TimelineValues t;
    t.id = id;
    t.number = id;
    t.name = "Timeline " + std::to_string(id);
    t.fragments = elements;
    return t;
}

inline std::string timelinesBlock(const std::vector<V1Test::TimelineValues> &timelines)
{
    return V1Test::recordBlock<V1Test::TimelineValues>(version, timelines, &V1Test::writeTimeline);
}

// A show of the timelines and the other blocks given (by the writer's block names).
inline std::string showWithTimelines(const std::vector<V1Test::TimelineValues> &timelines,
                                     std::map<std::string, std::string> blocks = {})
{
    blocks["timelines"] = timelinesBlock(timelines);
    return V1Test::V1ShowWriter::showWithBlocks(version, blocks);
}

// The "pixel matrices" block of a show with one matrix of the id and size.
inline std::string pixelMatrixBlock(std::uint16_t id, std::uint16_t width, std::uint16_t height)
{
    V1Test::MatrixValues matrix;
    matrix.id = id;
    matrix.width = width;
    matrix.height = height;
    return V1Test::recordBlock<V1Test::MatrixValues>(version, {matrix}, &V1Test::pixelMatrix);
}

// The converted timeline as the design application opens it: read back from the package
// with its index of times rebuilt. Loading gives the elements new ids in their stored order,
// so the tests find an element by its start time. Null when the package has no such
// timeline.
inline std::unique_ptr<Timeline> reopenedTimeline(const TestSupport::ConversionRun &run,
                                                  std::uint32_t id)
{
    const auto stored = run.package().object<Timeline>(timelineArray, id);
    if (!stored.hasObject())
        return nullptr;
    auto timeline = std::make_unique<Timeline>(*stored);
    Timeline::Operations operations;
    Timeline::ElementErrors errors;
    timeline->rebuildAfterLoad(operations, errors);
    EXPECT_TRUE(errors.empty()) << "the converted timeline " << id << " needed repairs";
    return timeline;
}

// The id of the one element that starts at the time, NoId (with a test failure) when there
// is none or several.
inline std::uint32_t elementIdAt(const Timeline &timeline, std::int32_t start)
{
    const TimelinePoint *point = timeline.timelinePoint(start);
    if (!point || point->startingElements.size() != 1) {
        ADD_FAILURE() << "no single element starts at " << start << " ms";
        return noId;
    }
    return point->startingElements.front();
}

// The element that starts at the time, or null (with a test failure).
inline const TimelineEl *elementAt(const Timeline &timeline, std::int32_t start)
{
    const std::uint32_t id = elementIdAt(timeline, start);
    return id == noId ? nullptr : &timeline.getTimelineEl(id);
}

} // namespace TimelineShows
