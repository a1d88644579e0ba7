/*
 * Tests for waypoint sections on a Timeline: creating them and their event waypoints, refused
 * requests, moving times, bounds, section lookup, overlap, deletion with restore, and wholesale
 * replacement. Each test starts from a fresh fixture: a 60000-long timeline plus an Operations
 * collector that every editing call fills. As the expectations show, a waypoint id holds its
 * section in the upper 16 bits and its index in the lower 16. Index 0 is the section's start and
 * 0xFFFF its end, so 0x1FFFF ends section 1. Most tests finish by requiring indexDifference to be
 * empty, meaning the kept index of times matches a fresh rebuild.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "programming/timeline.h"
#include "timeline_test_support.h"

namespace {

using TimelineTest::indexDifference;
using TimelineTest::Operations;

// The result expected from refused waypoint requests and the id queries return for a time with no
// waypoint.
constexpr std::uint32_t none = 0xFFFFFFFFu;
// Passed as a section id, this asks createWaypointSection to choose one; it is also what refused
// section requests and getWaypointSectionId return.
constexpr std::uint16_t noSection = 0xFFFF;
// Passed as the index, this asks createWaypoint to choose one above the highest index in use:
// after explicit 7, the next one gets 8, not 3.
constexpr std::uint16_t nextIndex = 0xFFFF;

// The word Operations is expected to record for a rebuild at the given time, so tests can compare
// operations.words() against a set of times.
std::uint32_t rebuildWord(std::int32_t time)
{
    return 0x20000000u | std::uint32_t(time);
}

// Shared setup; the Operations collector gathers every edit across a test unless it is cleared.
class TimelineWaypoints : public ::testing::Test
{
protected:
    // Section 0 from 10,000 to 20,000 on a one-minute timeline.
    std::uint16_t addSection(std::int32_t start = 10000, std::int32_t end = 20000)
    {
        return timeline.createWaypointSection(start, end, noSection, operations);
    }

    Timeline timeline = TimelineTest::timelineOf(60000);
    Operations operations;
};

TEST_F(TimelineWaypoints, ASectionGetsItsBoundariesAndEventsTheirIndexes)
{
    // A new section puts waypoint 0x0 at its start and 0xFFFF at its end, and records a rebuild
    // word at each time.
    EXPECT_EQ(0, addSection());
    EXPECT_EQ(0x0u, timeline.getWaypointId(10000));
    EXPECT_EQ(0xFFFFu, timeline.getWaypointId(20000));
    EXPECT_EQ(20000, timeline.getWaypointTime(0xFFFF));
    EXPECT_EQ((std::set<std::uint32_t>{rebuildWord(10000), rebuildWord(20000)}),
              operations.words());

    // The arguments are type, offset, time, section and index. The time 12345 is stored as 12340.
    EXPECT_EQ(1u, timeline.createWaypoint(0, 15, 12345, 0, nextIndex, operations));
    EXPECT_EQ(12340, timeline.getWaypointTime(1)) << "rounded toward zero to 10 ms";
    EXPECT_EQ(2u, timeline.createWaypoint(4, -30, 15000, 0, nextIndex, operations));
    EXPECT_EQ(7u, timeline.createWaypoint(3, 0, 16000, 0, 7, operations));
    EXPECT_EQ(8u, timeline.createWaypoint(3, 0, 17000, 0, nextIndex, operations));

    WaypointSection section;
    ASSERT_TRUE(timeline.getWaypointSection(0, section));
    EXPECT_EQ(10000, section.start);
    EXPECT_EQ(20000, section.end);
    EXPECT_EQ((std::map<std::uint16_t, WaypointSection::AstroEvent>{
                  {1, {0, 15}}, {2, {4, -30}}, {7, {3, 0}}, {8, {3, 0}}}),
              section.events);
    // 15000 lies strictly inside section 0. A second section then gets id 1.
    EXPECT_EQ(0, timeline.getWaypointSectionId(15000));
    EXPECT_EQ(1, addSection(30000, 40000));
    EXPECT_EQ("", indexDifference(timeline));
}

TEST_F(TimelineWaypoints, RefusedRequestsChangeNothing)
{
    addSection();
    // This event takes index 1 at 15000, so the rows below can hit its index and its time.
    timeline.createWaypoint(0, 0, 15000, 0, nextIndex, operations);
    const auto times = timeline.getWaypointTimes();
    const auto sections = timeline.getWaypointSections();

    struct Row
    {
        const char *what;
        std::uint32_t result;
    };
    // Each call runs while the array is built, in order, and each must be refused; the later
    // checks prove that none of them changed anything.
    const Row rows[] = {
        {"an event in a missing section",
         timeline.createWaypoint(0, 0, 12000, 5, nextIndex, operations)},
        {"an event index in use", timeline.createWaypoint(0, 0, 12000, 0, 1, operations)},
        {"the start index", timeline.createWaypoint(0, 0, 12000, 0, 0, operations)},
        {"a time held by another waypoint",
         timeline.createWaypoint(0, 0, 15005, 0, nextIndex, operations)},
        {"a section id in use", timeline.createWaypointSection(30000, 40000, 0, operations)},
        {"a boundary on another waypoint",
         timeline.createWaypointSection(20000, 40000, noSection, operations)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(row.result == none || row.result == noSection);
    }
    EXPECT_EQ(times, timeline.getWaypointTimes());
    EXPECT_EQ(sections, timeline.getWaypointSections());
    EXPECT_EQ("", indexDifference(timeline));
}

TEST_F(TimelineWaypoints, MovingABoundaryMovesItsSection)
{
    addSection();
    // Moving the end waypoint also moves the section's end.
    EXPECT_TRUE(timeline.setWaypointTime(0xFFFF, 25000, operations));
    WaypointSection section;
    timeline.getWaypointSection(0, section);
    EXPECT_EQ(25000, section.end);
    // 9995 rounds down to 9990, which becomes the section's start.
    EXPECT_TRUE(timeline.setWaypointTime(0x0, 9995, operations));
    timeline.getWaypointSection(0, section);
    EXPECT_EQ(9990, section.start);

    timeline.createWaypoint(0, 0, 15000, 0, nextIndex, operations);
    // 25000 is now the end waypoint's time, so the event cannot move there and keeps 15000.
    EXPECT_FALSE(timeline.setWaypointTime(1, 25000, operations)) << "the end sits there";
    EXPECT_EQ(15000, timeline.getWaypointTime(1));
    // Section 3 does not exist, so the move is refused.
    EXPECT_FALSE(timeline.setWaypointTime(0x30001, 5000, operations)) << "no such waypoint";
    EXPECT_TRUE(timeline.setWaypointTime(1, 16000, operations));
    timeline.getWaypointSection(0, section);
    EXPECT_EQ(9990, section.start) << "an event waypoint leaves the section alone";
    EXPECT_EQ(25000, section.end);
    EXPECT_EQ("", indexDifference(timeline));
}

TEST_F(TimelineWaypoints, BoundsOfWaypointsAndOfNewOnes)
{
    addSection();
    addSection(30000, 40000);
    const std::uint32_t inner = timeline.createWaypoint(0, 0, 15000, 0, nextIndex, operations);

    struct Row
    {
        std::uint32_t id;
        bool found;
        std::int32_t low;
        std::int32_t high;
    };
    // Bounds keep 10 ms away from each neighbour. The end at 20000 sits between the event at 15000
    // and the next start at 30000, giving 15010..29990. An unknown boundary returns false, while
    // an event of a missing section returns true; in both cases low and high keep -1.
    const Row rows[] = {
        {0x0, true, 0, 14990},         // the first waypoint: from the timeline's start
        {inner, true, 10010, 19990},   // inside its section
        {0xFFFF, true, 15010, 29990},  // between its neighbours
        {0x1FFFF, true, 30010, 60000}, // the last: up to the timeline's length
        {0x20000, false, -1, -1},      // no such boundary: unchanged
        {0x50003, true, -1, -1},       // an event of a missing section: unchanged
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        std::int32_t low = -1;
        std::int32_t high = -1;
        EXPECT_EQ(row.found, timeline.getWaypointBounds(row.id, low, high));
        EXPECT_EQ(row.low, low);
        EXPECT_EQ(row.high, high);
    }

    // Here the expectations match the free gap around 25000 and 50000 taken as times: 20000..30000
    // gives 20010..29990, and after 40000 the gap runs up to the length 60000.
    std::int32_t low = -1;
    std::int32_t high = -1;
    timeline.getWaypointBounds(25000, low, high);
    EXPECT_EQ(20010, low);
    EXPECT_EQ(29990, high);
    timeline.getWaypointBounds(50000, low, high);
    EXPECT_EQ(40010, low);
    EXPECT_EQ(60000, high);
}

TEST_F(TimelineWaypoints, SectionIdsExcludeTheBoundaries)
{
    addSection();
    // A boundary time, or any time outside a section, has no section; only times strictly inside
    // give 0.
    const std::pair<std::int32_t, std::uint16_t> rows[] = {
        {10000, noSection}, {10010, 0}, {15000, 0}, {20000, noSection}, {5000, noSection},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.second, timeline.getWaypointSectionId(row.first)) << row.first;
}

TEST_F(TimelineWaypoints, OverlapOfANewSection)
{
    addSection();
    // With no section after 20000, a span from 21000 to 30000 touches nothing.
    EXPECT_FALSE(timeline.testWaypointOverlap(21000, 30000)) << "nothing follows";
    EXPECT_TRUE(timeline.testWaypointOverlap(15000, 30000)) << "starts inside a section";
    // Ending exactly on a section's start counts as overlap; ending 10 ms earlier does not.
    EXPECT_TRUE(timeline.testWaypointOverlap(5000, 10000)) << "ends on the next start";
    EXPECT_FALSE(timeline.testWaypointOverlap(5000, 9990));

    // Now 30000 is the new section's end, so the same span overlaps.
    addSection(25000, 30000);
    EXPECT_TRUE(timeline.testWaypointOverlap(21000, 30000));
    EXPECT_FALSE(timeline.testWaypointOverlap(21000, 24990));
}

TEST_F(TimelineWaypoints, DeletingASectionHandsOverItsWaypointsForRestoring)
{
    addSection();
    timeline.createWaypoint(0, 10, 12000, 0, nextIndex, operations);
    timeline.createWaypoint(1, -10, 18000, 0, nextIndex, operations);
    WaypointSection kept;
    timeline.getWaypointSection(0, kept);

    // Deletion fills this map from each removed waypoint id to its time, which
    // restoreWaypointSection later takes back along with the saved section.
    std::map<std::uint32_t, std::int32_t> removed;
    EXPECT_TRUE(timeline.deleteWaypointSection(0, removed, operations));
    EXPECT_EQ((std::map<std::uint32_t, std::int32_t>{
                  {0x0, 10000}, {0x1, 12000}, {0x2, 18000}, {0xFFFF, 20000}}),
              removed);
    EXPECT_TRUE(timeline.getWaypointTimes().empty());
    EXPECT_TRUE(timeline.getWaypointSections().empty());
    // Only waypoints had placed times in the index, so deleting them leaves it empty.
    EXPECT_TRUE(timeline.getSequence().empty());
    // A second delete of the same section fails.
    EXPECT_FALSE(timeline.deleteWaypointSection(0, removed, operations));

    timeline.restoreWaypointSection(0, kept, removed, operations);
    WaypointSection restored;
    ASSERT_TRUE(timeline.getWaypointSection(0, restored));
    EXPECT_EQ(kept, restored);
    // Both boundaries and both events return with their old ids.
    EXPECT_EQ(4u, timeline.getWaypointTimes().size());
    EXPECT_EQ(0x2u, timeline.getWaypointId(18000));
    EXPECT_EQ("", indexDifference(timeline));
}

TEST_F(TimelineWaypoints, EventTypesOffsetsAndDeletion)
{
    addSection();
    const std::uint32_t id = timeline.createWaypoint(3, 10, 15000, 0, nextIndex, operations);
    EXPECT_EQ(3, timeline.getWaypointType(id));
    EXPECT_EQ(10, timeline.getWaypointOffset(id));
    // isOffsetUsed matches on type and offset together.
    EXPECT_TRUE(timeline.isOffsetUsed(3, 10));
    EXPECT_FALSE(timeline.isOffsetUsed(3, 11));
    EXPECT_FALSE(timeline.isOffsetUsed(4, 10));

    timeline.setWaypointType(id, 5);
    timeline.setWaypointOffset(id, -20);
    EXPECT_EQ(5, timeline.getWaypointType(id));
    EXPECT_EQ(-20, timeline.getWaypointOffset(id));
    EXPECT_TRUE(timeline.isOffsetUsed(5, -20));

    // The boundaries and missing events have no event.
    for (std::uint32_t absent : {0x0u, 0xFFFFu, 0x7u, 0x40001u}) {
        SCOPED_TRACE(absent);
        // For ids without an event, the getters return these values and the setters change
        // nothing; the section still has one event afterward.
        EXPECT_EQ(255, timeline.getWaypointType(absent));
        EXPECT_EQ(0x7FFF, timeline.getWaypointOffset(absent));
        timeline.setWaypointType(absent, 1);
        timeline.setWaypointOffset(absent, 1);
    }
    WaypointSection section;
    timeline.getWaypointSection(0, section);
    EXPECT_EQ(1u, section.events.size());

    EXPECT_TRUE(timeline.deleteWaypoint(id, operations));
    // A waypoint can be deleted only once, and afterward its time and id lookups report nothing.
    EXPECT_FALSE(timeline.deleteWaypoint(id, operations));
    EXPECT_EQ(none, timeline.getWaypointId(15000));
    EXPECT_EQ(Timeline::NoTime, timeline.getWaypointTime(id));
    timeline.getWaypointSection(0, section);
    EXPECT_TRUE(section.events.empty());
    EXPECT_EQ("", indexDifference(timeline));
}

TEST_F(TimelineWaypoints, WaypointsShareTimesWithFlags)
{
    timeline.createFlag(10000, none, operations);
    addSection();
    // The flag and the section's start share one timeline point, each with its own id.
    ASSERT_NE(nullptr, timeline.timelinePoint(10000));
    EXPECT_EQ(0u, timeline.timelinePoint(10000)->flagId);
    EXPECT_EQ(0u, timeline.timelinePoint(10000)->waypointId);
    std::map<std::uint32_t, std::int32_t> removed;
    timeline.deleteWaypointSection(0, removed, operations);
    // Deleting the section clears only the waypoint id; the point stays because the flag still
    // uses it.
    ASSERT_NE(nullptr, timeline.timelinePoint(10000)) << "the flag stays";
    EXPECT_EQ(TimelinePoint::None, timeline.timelinePoint(10000)->waypointId);
    EXPECT_EQ("", indexDifference(timeline));
}

TEST_F(TimelineWaypoints, SetWaypointsReplacesEverything)
{
    addSection();
    timeline.createWaypoint(0, 0, 15000, 0, nextIndex, operations);

    Timeline::MarkerTimes times;
    times.insert({30000, 0x30000u});
    times.insert({40000, 0x3FFFFu});
    Timeline::WaypointSections sections;
    sections[3].start = 30000;
    sections[3].end = 40000;
    // Clearing first leaves only this call's words: rebuilds at the old times 10000, 15000 and
    // 20000 and at the new 30000 and 40000.
    operations.clear();
    timeline.setWaypoints({times, sections}, operations);

    EXPECT_EQ(times, timeline.getWaypointTimes());
    EXPECT_EQ(sections, timeline.getWaypointSections());
    // The old event's time has no point left, since nothing else used it.
    EXPECT_EQ(nullptr, timeline.timelinePoint(15000));
    EXPECT_EQ(0x30000u, timeline.timelinePoint(30000)->waypointId);
    EXPECT_EQ((std::set<std::uint32_t>{rebuildWord(10000), rebuildWord(15000), rebuildWord(20000),
                                       rebuildWord(30000), rebuildWord(40000)}),
              operations.words());
    EXPECT_EQ("", indexDifference(timeline));
}

} // namespace
