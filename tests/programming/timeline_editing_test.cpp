/*
 * Exercises the timeline's placement rules and edits on timelines of 10,000 ms, mostly through
 * tables of cases. Elements are placed with placeAll or add, and after each placement and edit
 * indexDifference must return an empty string. Edits record the words they ask for in an
 * Operations object, and tests inspect these with contains or words. Validation, moving, release,
 * fade, queries, creation and deletion each get their own tests, ending with a mixed session of
 * edits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "programming/effect_parameters.h"
#include "programming/timeline.h"
#include "timeline_test_support.h"

namespace {

using TimelineTest::elementOn;
using TimelineTest::indexDifference;
using TimelineTest::Operations;
using TimelineTest::rowA;
using TimelineTest::rowB;
using TimelineTest::rowC;

// Stands for no element, no requested id, no frame array and no blocker alike.
constexpr std::uint32_t none = 0xFFFFFFFFu;

// The word an edit records for a time point: the time in the low bits under a fixed top tag, which
// the small times used here never reach.
std::uint32_t timeWord(std::int32_t time)
{
    return 0x20000000u | std::uint32_t(time);
}

// An element to place: its rows and times.
struct Placed
{
    // The rows the element is linked to; only a shared row lets one element block another.
    std::vector<FixOrGroupKey> rows;
    std::int32_t start;
    std::int32_t end;
};

// Places the elements in order (ids 0, 1, ...) as crossfades.
void placeAll(Timeline &timeline, const std::vector<Placed> &elements)
{
    // Each element is a crossfade on its rows, and the index is checked after each one, so a
    // mismatch shows up right after the placement that caused it.
    for (const Placed &placed : elements) {
        TimelineEl element;
        element.setType(TimelineElType::Crossfade);
        element.linkedRows.insert(placed.rows.begin(), placed.rows.end());
        TimelineTest::place(timeline, element, placed.start, placed.end);
        EXPECT_EQ("", indexDifference(timeline)) << "after placing";
    }
}

class TimelineEditing : public ::testing::Test
{
protected:
    // The :: is needed because this member of the same name hides the free function.
    void placeAll(const std::vector<Placed> &elements) { ::placeAll(timeline, elements); }

    // Creates an element with no transitions and no requested id, checks the index and returns the
    // id the timeline chose.
    std::uint32_t add(const TimelineEl &element, std::int32_t start, std::int32_t end,
                      std::uint32_t frameArrayId = none)
    {
        const std::uint32_t id =
            timeline.createElement(element, start, end, 0, 0, none, frameArrayId, operations);
        EXPECT_EQ("", indexDifference(timeline)) << "after placing " << id;
        return id;
    }

    Timeline timeline = TimelineTest::timelineOf(10000);
    Operations operations;
};

// ---------------------------------------------------------------------------------------
// Placement rules

struct ValidationRow
{
    const char *what;
    std::vector<Placed> elements;
    std::uint32_t subject; // id of the element whose time is asked for
    std::int32_t requested;
    // The validator's expected return value.
    bool changes;
    std::int32_t time; // after validation
    // The id expected in the blocker out-parameter, or none when nothing stops the time.
    std::uint32_t blocker;
};

// Runs each row's validation on a timeline of 10,000 ms holding the row's elements.
void expectValidations(const std::vector<ValidationRow> &table,
                       const std::function<bool(Timeline &, const TimelineFragment &,
                                                std::int32_t &, std::uint32_t *)> &validate)
{
    // Each row gets a fresh timeline, so no row's elements can block another's. The blocker starts
    // as none, so a validator that leaves it alone passes the rows that expect none.
    for (const ValidationRow &row : table) {
        Timeline timeline = TimelineTest::timelineOf(10000);
        placeAll(timeline, row.elements);
        std::int32_t time = row.requested;
        std::uint32_t blocker = none;
        EXPECT_EQ(row.changes,
                  validate(timeline, *timeline.timelineFragment(row.subject), time, &blocker))
            << row.what;
        EXPECT_EQ(row.time, time) << row.what;
        EXPECT_EQ(row.blocker, blocker) << row.what;
        EXPECT_EQ(10000, timeline.getLength()) << row.what << ": the length stays";
    }
}

// Start times round toward zero to 10 ms, so 1234 becomes 1230 and -55 becomes -50. They stay at
// least 100 ms before the end, so 90000000 becomes 2900 for an end of 3000. The call returns false
// when the result equals the current start. In the rows where the element already lasts 100 ms or
// less, the call returns false and leaves the time as it was asked.
TEST(TimelinePlacement, StartTimeRules)
{
    const std::vector<ValidationRow> table = {
        {"rounded to 10 ms", {{{rowA}, 2000, 5000}}, 0, 1234, true, 1230, none},
        {"later, kept 100 ms from the end", {{{rowA}, 2000, 5000}}, 0, 4950, true, 4900, none},
        {"already at its shortest", {{{rowA}, 4900, 5000}}, 0, 4950, false, 4950, none},
        {"no change", {{{rowA}, 2000, 5000}}, 0, 2005, false, 2000, none},
        {"a day and more", {{{rowA}, 1000, 3000}}, 0, 90000000, true, 2900, none},
        {"before zero stays", {{{rowA}, 1000, 2000}}, 0, -55, true, -50, none},
        {"stopped where the element on the row ends",
         {{{rowA}, 0, 2000}, {{rowA}, 3000, 5000}},
         1,
         1000,
         true,
         2000,
         0},
        {"another row does not stop it",
         {{{rowA}, 0, 2000}, {{rowB}, 3000, 5000}},
         1,
         1000,
         true,
         1000,
         none},
        {"a shared row among others stops it",
         {{{rowA, rowC}, 0, 2000}, {{rowB, rowC}, 3000, 5000}},
         1,
         1000,
         true,
         2000,
         0},
        {"adjacent: blocked where it starts",
         {{{rowA}, 0, 3000}, {{rowA}, 3000, 5000}},
         1,
         1000,
         true,
         3000,
         0},
        {"the nearest of two",
         {{{rowA}, 0, 1000}, {{rowA}, 1500, 2000}, {{rowA}, 4000, 5000}},
         2,
         500,
         true,
         2000,
         1},
        {"ending exactly at the time asked does not block",
         {{{rowA}, 0, 2000}, {{rowA}, 3000, 5000}},
         1,
         2000,
         true,
         2000,
         none},
        {"the element itself ending shorter than 100 ms",
         {{{rowA}, 2000, 2050}},
         0,
         2040,
         false,
         2040,
         none},
    };
    // An element on a shared row that ends after the requested time stops the start at its end and
    // is named as the blocker, while one ending exactly there is not reported. Of two such
    // elements the later end wins, so 2000 beats 1000.
    expectValidations(table, [](Timeline &timeline, const TimelineFragment &fragment,
                                std::int32_t &time, std::uint32_t *blocker) {
        return timeline.validateStartTime(fragment, time, blocker);
    });
}

// End times mirror the start rules: they round down to 10 ms and stay at least 100 ms after the
// start, so 30 becomes 100. They stop at the earliest start of an element on a shared row, which
// becomes the blocker.
TEST(TimelinePlacement, EndTimeRules)
{
    const std::vector<ValidationRow> table = {
        {"rounded to 10 ms", {{{rowA}, 0, 2000}}, 0, 5678, true, 5670, none},
        {"already at its shortest", {{{rowA}, 2000, 2100}}, 0, 2050, false, 2050, none},
        {"earlier, kept 100 ms from the start", {{{rowA}, 0, 2000}}, 0, 30, true, 100, none},
        {"no change", {{{rowA}, 0, 2000}}, 0, 2009, false, 2000, none},
        {"stopped where the element on the row starts",
         {{{rowA}, 0, 1000}, {{rowA}, 3000, 4000}},
         0,
         5000,
         true,
         3000,
         1},
        {"another row does not stop it",
         {{{rowA}, 0, 1000}, {{rowB}, 3000, 4000}},
         0,
         5000,
         true,
         5000,
         none},
        {"adjacent: blocked where it ends",
         {{{rowA}, 0, 1000}, {{rowA}, 1000, 2000}},
         0,
         1500,
         true,
         1000,
         1},
        {"starting exactly at the time asked does not block",
         {{{rowA}, 0, 1000}, {{rowA}, 3000, 4000}},
         0,
         3000,
         true,
         3000,
         none},
    };
    // An element starting exactly at the requested end does not block, so the two may touch.
    expectValidations(table, [](Timeline &timeline, const TimelineFragment &fragment,
                                std::int32_t &time, std::uint32_t *blocker) {
        return timeline.validateEndTime(fragment, time, blocker);
    });
}

// An end beyond the timeline is allowed and stretches the length to the validated end. The end is
// capped at 86,400,000 ms, one day, and 70005 still rounds down to 70000 first.
TEST(TimelinePlacement, AnEndPastTheTimelineLengthensIt)
{
    const std::vector<std::pair<std::int32_t, std::int32_t>> table = {
        {90000000, 86400000},
        {70005, 70000},
    };
    for (const auto &row : table) {
        Timeline timeline = TimelineTest::timelineOf(60000);
        ::placeAll(timeline, {{{rowA}, 0, 1000}});
        std::int32_t time = row.first;
        EXPECT_TRUE(timeline.validateEndTime(*timeline.timelineFragment(0), time));
        EXPECT_EQ(row.second, time);
        EXPECT_EQ(row.second, timeline.getLength());
    }
}

// ---------------------------------------------------------------------------------------
// Changing one end

TEST_F(TimelineEditing, SettingTheStart)
{
    // Elements 0 and 1 share row A, so element 1's start can go back only to 2000, where element 0
    // ends. Element 2 is on a pixel matrix row and blocks nothing on A.
    placeAll({{{rowA}, 0, 2000}, {{rowA}, 3000, 5000}, {{FixOrGroupKey::pixelMatrix(1)}, 0, 1000}});
    std::int32_t start = 1000;
    // The start passed in is validated and applied, and on return it holds the old start. That old
    // start, 3000, is also recorded as a word.
    EXPECT_TRUE(timeline.setStartTime(1, start, operations));
    EXPECT_EQ(3000, start) << "receives the old start";
    EXPECT_EQ(2000, timeline.getElementTimes(1).first);
    EXPECT_EQ("", indexDifference(timeline));
    EXPECT_TRUE(operations.contains(timeWord(3000)));

    start = 2000;
    // 2000 is already the start, so nothing changes and false comes back.
    EXPECT_FALSE(timeline.setStartTime(1, start, operations));
    EXPECT_EQ("", indexDifference(timeline));

    // An element with a frame array asks for its frames either way.
    timeline.setElement(2, elementOn({FixOrGroupKey::pixelMatrix(1)}, TimelineElType::Starfield), 6,
                        operations);
    // Cleared so that the next check sees only what this setStartTime records.
    operations.clear();
    start = 500;
    EXPECT_TRUE(timeline.setStartTime(2, start, operations));
    EXPECT_TRUE(operations.contains(0x30060002u));
    EXPECT_EQ("", indexDifference(timeline));
}

TEST_F(TimelineEditing, SettingTheEndKeepsEffectStepsInside)
{
    TimelineEl random = elementOn({rowA}, TimelineElType::RandomColour);
    random.parameters.colours.resize(1);
    random.parameters.get<RandomColourParameters>().steps = 10;
    random.parameters.get<RandomColourParameters>().fade = 500;
    add(random, 0, 5000);

    TimelineEl chase = elementOn({rowB}, TimelineElType::ColourChase);
    chase.parameters.colours.resize(3);
    chase.parameters.get<ColourChaseParameters>().direction = DirectionBounce;
    chase.parameters.get<ColourChaseParameters>().fade = 1000;
    add(chase, 0, 4000);
    add(elementOn({rowC}), 0, 4000);

    // Shortening rescales timings that would no longer fit: ten steps over 3000 ms leave 300 ms
    // each, so the fade of 500 drops to 300.
    std::int32_t end = 3000;
    EXPECT_EQ(9, timeline.setEndTime(0, end, operations));
    EXPECT_EQ(5000, end) << "receives the old end";
    EXPECT_EQ(300, timeline.getTimelineEl(0).parameters.get<RandomColourParameters>().fade);
    EXPECT_EQ("", indexDifference(timeline));

    end = 2000;
    // The bouncing chase's fade scales with its length: 1000 over 4000 ms becomes 500 over 2000
    // ms.
    EXPECT_EQ(9, timeline.setEndTime(1, end, operations));
    EXPECT_EQ(500, timeline.getTimelineEl(1).parameters.get<ColourChaseParameters>().fade);
    EXPECT_EQ("", indexDifference(timeline));

    // The plain element on row C has nothing to rescale. Asking again for the end it already has
    // returns 0.
    end = 6000;
    EXPECT_EQ(1, timeline.setEndTime(2, end, operations));
    EXPECT_EQ(6000, timeline.getElementTimes(2).second);
    end = 6000;
    EXPECT_EQ(0, timeline.setEndTime(2, end, operations));
    EXPECT_EQ("", indexDifference(timeline));
}

// ---------------------------------------------------------------------------------------
// Moving whole elements

TEST_F(TimelineEditing, MovingOneElement)
{
    placeAll({{{rowA}, 0, 1000}, {{rowA}, 3000, 4000}, {{rowB}, 5000, 6000}});
    // tryMoveStart changes nothing and returns the id a move would overlap, or none. At 2500,
    // element 0 would run to 3500 into element 1, but at 1500 it fits in the gap.
    EXPECT_EQ(1u, timeline.tryMoveStart(0, 2500));
    EXPECT_EQ(none, timeline.tryMoveStart(0, 1500));
    EXPECT_EQ(0u, timeline.tryMoveStart(1, 500));

    std::int32_t start = 2500;
    // The move keeps the length and stops where the element would touch a blocker: 2500 becomes
    // 2000, so it ends at element 1's start. start comes back holding the old start, 0.
    EXPECT_TRUE(timeline.moveStartTime(0, start, operations));
    EXPECT_EQ(0, start);
    EXPECT_EQ((std::pair<std::int32_t, std::int32_t>{2000, 3000}), timeline.getElementTimes(0));
    EXPECT_EQ("", indexDifference(timeline));

    start = 100;
    EXPECT_TRUE(timeline.moveStartTime(2, start, operations));
    EXPECT_EQ((std::pair<std::int32_t, std::int32_t>{100, 1100}), timeline.getElementTimes(2));
    EXPECT_EQ("", indexDifference(timeline));

    // Past the end, the timeline grows with it.
    start = 9500;
    EXPECT_TRUE(timeline.moveStartTime(1, start, operations));
    EXPECT_EQ((std::pair<std::int32_t, std::int32_t>{9500, 10500}), timeline.getElementTimes(1));
    EXPECT_EQ(10500, timeline.getLength());
    EXPECT_EQ("", indexDifference(timeline));

    // Moving to its current start changes nothing, so false.
    start = 9500;
    EXPECT_FALSE(timeline.moveStartTime(1, start, operations));
    EXPECT_EQ("", indexDifference(timeline));
}

TEST(TimelinePlacement, MovingSeveralElements)
{
    Operations operations;
    struct Row
    {
        const char *what;
        std::vector<Placed> elements;
        // The new start asked for, by element id.
        std::map<std::uint32_t, std::int32_t> moves;
        std::map<std::uint32_t, std::int32_t> results;
        std::map<std::uint32_t, std::int32_t> oldStarts; // what moves holds afterwards
        // The expected earliest start among the moved elements after the move.
        std::int32_t earliest;
        std::vector<std::pair<std::int32_t, std::int32_t>> times; // by id, afterwards
    };
    // In the first row, element 1 must get out of the way before element 0 can take 1000, so the
    // moves act as a group. In the last two rows, element 1 cannot pass element 0's end at 1000,
    // and earliest reports that stopped start rather than the 500 asked.
    const std::vector<Row> table = {
        {"later, the blocking one first",
         {{{rowA}, 0, 1000}, {{rowA}, 1000, 2000}},
         {{0, 1000}, {1, 2000}},
         {{0, 1}, {1, 1}},
         {{0, 0}, {1, 1000}},
         1000,
         {{1000, 2000}, {2000, 3000}}},
        {"earlier",
         {{{rowA}, 1000, 2000}, {{rowA}, 2000, 3000}},
         {{0, 0}, {1, 1000}},
         {{0, 1}, {1, 1}},
         {{0, 1000}, {1, 2000}},
         0,
         {{0, 1000}, {1000, 2000}}},
        {"stopped by an element left in place",
         {{{rowA}, 0, 1000}, {{rowA}, 1500, 2500}},
         {{1, 500}},
         {{1, 1}},
         {{1, 1500}},
         1000,
         {{0, 1000}, {1000, 2000}}},
        {"blocked where it starts: moved in place",
         {{{rowA}, 0, 1000}, {{rowA}, 1000, 2000}},
         {{1, 500}},
         {{1, 1}},
         {{1, 1000}},
         1000,
         {{0, 1000}, {1000, 2000}}},
    };
    for (const Row &row : table) {
        Timeline timeline = TimelineTest::timelineOf(10000);
        ::placeAll(timeline, row.elements);
        // moves is passed by reference and comes back holding each old start, so the row's map is
        // copied first.
        std::map<std::uint32_t, std::int32_t> moves = row.moves;
        std::map<std::uint32_t, std::int32_t> results;
        std::int32_t earliest = 0;
        timeline.moveStartTimes(moves, results, earliest, operations);
        EXPECT_EQ(row.results, results) << row.what;
        EXPECT_EQ(row.oldStarts, moves) << row.what;
        EXPECT_EQ(row.earliest, earliest) << row.what;
        for (std::uint32_t id = 0; id < row.times.size(); ++id)
            EXPECT_EQ(row.times[id], timeline.getElementTimes(id)) << row.what << " " << id;
        EXPECT_EQ("", indexDifference(timeline)) << row.what;
    }
}

// ---------------------------------------------------------------------------------------
// Fade and release

TEST(TimelinePlacement, ReleaseRules)
{
    Operations operations;
    struct Row
    {
        const char *what;
        std::vector<Placed> others;
        std::vector<std::int32_t> flags;
        std::int32_t requested;
        std::int32_t release;
    };
    // The element is 3000 to 4000 on row A of a 10,000 ms timeline.
    const std::vector<Row> table = {
        {"cut where the row goes on", {{{rowA}, 4500, 5000}}, {}, 1000, 500},
        {"nothing left where the row goes on at once", {{{rowA}, 4000, 5000}}, {}, 1000, 0},
        {"another row does not cut it", {{{rowB}, 4500, 5000}}, {}, 1000, 1000},
        {"kept within the timeline", {}, {}, 9000, 6000},
        {"a marker beyond the release", {}, {6000}, 1000, 1000},
        {"past every marker: kept within the timeline", {}, {6000}, 9000, 6000},
        {"more than a day means none", {}, {}, 90000000, 0},
        {"none asked", {{{rowA}, 4500, 5000}}, {}, 0, 0},
    };
    // The release runs from the element's end at 4000. It is cut to the next start on a shared
    // row, 4500 - 4000 = 500, and to the timeline's end, 10000 - 4000 = 6000. A marker at 6000
    // does not cut it, and a request over a day gives none.
    for (const Row &row : table) {
        Timeline timeline = TimelineTest::timelineOf(10000);
        ::placeAll(timeline, {{{rowA}, 3000, 4000}});
        ::placeAll(timeline, row.others);
        for (std::int32_t flag : row.flags)
            timeline.createFlag(flag, none, operations);
        std::int32_t release = row.requested;
        // setReleaseTime returns true exactly when a non-zero release remains, and it writes that
        // release back.
        EXPECT_EQ(row.release != 0, timeline.setReleaseTime(0, release, operations)) << row.what;
        EXPECT_EQ(row.release, release) << row.what;
        EXPECT_EQ(row.release, timeline.getReleaseTime(0)) << row.what;
    }
}

TEST_F(TimelineEditing, FadeTimes)
{
    // Setting a fade records the word for the element's start, 3000. Asking again for the same
    // fade returns false. A fade over a day comes back as 0, and the transitions then read 0, 0.
    placeAll({{{rowA}, 3000, 4000}});
    std::int32_t fade = 500;
    EXPECT_TRUE(timeline.setFadeTime(0, fade, operations));
    EXPECT_EQ(500, timeline.getFadeTime(0));
    EXPECT_TRUE(operations.contains(timeWord(3000)));
    fade = 500;
    EXPECT_FALSE(timeline.setFadeTime(0, fade, operations));
    fade = 90000000;
    EXPECT_TRUE(timeline.setFadeTime(0, fade, operations));
    EXPECT_EQ(0, fade);
    EXPECT_EQ((std::pair<std::int32_t, std::int32_t>{0, 0}), timeline.getElementTransitions(0));
    EXPECT_EQ("", indexDifference(timeline));
}

// ---------------------------------------------------------------------------------------
// Queries over the index

TEST_F(TimelineEditing, NeighbouringTimes)
{
    timeline.createFlag(1000, none, operations);
    placeAll({{{rowA}, 5000, 6000}});
    // The filter gets each point's id and whether it is a marker; returning true skips the point.
    const auto rejectMarkers = [](std::uint32_t, bool marker) { return marker; };
    const auto acceptAll = [](std::uint32_t, bool) { return false; };
    // With the marker at 1000 skipped, the previous time from 3000 falls back to 0.
    EXPECT_EQ((std::pair<std::int32_t, std::int32_t>{0, 5000}),
              timeline.getNeighbouringTimes(3000, rejectMarkers));
    EXPECT_EQ((std::pair<std::int32_t, std::int32_t>{1000, 5000}),
              timeline.getNeighbouringTimes(3000, acceptAll));
    // Asked at 5000, the next time is 5000 itself, while the previous one is the earlier point
    // 1000.
    EXPECT_EQ((std::pair<std::int32_t, std::int32_t>{1000, 5000}),
              timeline.getNeighbouringTimes(5000, acceptAll));
    // After the last point, NoTime comes back, even though the timeline runs to 10,000.
    EXPECT_EQ((std::pair<std::int32_t, std::int32_t>{6000, Timeline::NoTime}),
              timeline.getNeighbouringTimes(6010, acceptAll));
}

TEST_F(TimelineEditing, NoReleaseWhenTheRowsGoOn)
{
    // Element 0 ends at 1000 on rows A and B, and both rows have an element starting there.
    // Element 3 ends at 4000, where only row A goes on.
    placeAll({{{rowA, rowB}, 0, 1000},
              {{rowA}, 1000, 2000},
              {{rowB}, 1000, 2000},
              {{rowA, rowB}, 3000, 4000},
              {{rowA}, 4000, 5000}});
    EXPECT_TRUE(timeline.getElementNoRelease(0));
    EXPECT_FALSE(timeline.getElementNoRelease(3));
    EXPECT_FALSE(timeline.getElementNoRelease(4)) << "nothing starts at its end";
}

TEST_F(TimelineEditing, RowsOfTheIndex)
{
    placeAll({{{rowA}, 0, 1000}, {{rowA}, 1000, 2000}, {{rowA, rowB}, 3000, 4000}});
    // The entry at 99 shows that getTimelineRow replaces the map's contents.
    std::map<std::int32_t, TimelineEvent> row;
    row[99] = TimelineEvent();
    timeline.getTimelineRow(rowA, row);
    ASSERT_EQ(5u, row.size()); // 0, 1000, 2000, 3000 and 4000
    EXPECT_EQ(0u, row.count(99));
    // Each entry names the element starting and the element ending at its time, or none; at 1000,
    // element 0 ends as element 1 starts.
    EXPECT_EQ(0u, row[0].startElementId);
    EXPECT_EQ(none, row[0].endElementId);
    EXPECT_EQ(1u, row[1000].startElementId);
    EXPECT_EQ(0u, row[1000].endElementId);
    EXPECT_EQ(1u, row[2000].endElementId);
    EXPECT_EQ(2u, row[3000].startElementId);
    EXPECT_EQ(2u, row[4000].endElementId);

    // A row counts as programmed only if an element is linked to it: B has element 2, C has none.
    EXPECT_TRUE(timeline.isRowProgrammed(rowB));
    EXPECT_FALSE(timeline.isRowProgrammed(rowC));

    Operations rebuild;
    // A separate record, so only the words for rebuilding row A are compared, the times 0 and
    // 1000.
    timeline.rebuildProgramming(rowA, rebuild);
    EXPECT_EQ((std::set<std::uint32_t>{timeWord(0), timeWord(1000)}), rebuild.words());
}

// ---------------------------------------------------------------------------------------
// Creating and deleting

TEST_F(TimelineEditing, CreatingAsksForTheElementsTimesAndFrames)
{
    // With frame array 4, creating records the start and end words plus one further word.
    const std::uint32_t id =
        add(elementOn({FixOrGroupKey::pixelMatrix(2)}, TimelineElType::Starfield), 1000, 2000, 4);
    EXPECT_EQ(0u, id);
    EXPECT_EQ((std::set<std::uint32_t>{timeWord(1000), timeWord(2000), 0x30040000u}),
              operations.words());
    EXPECT_EQ(4u, timeline.getElementFrameArrayId(id));
    EXPECT_EQ(TimelineElType::Starfield, timeline.getElementType(id));

    // A requested id, and the first free one after a deletion.
    Operations more;
    // The arguments after the times are the two transitions, 10 and 20, and the requested id 300,
    // which is honoured.
    EXPECT_EQ(300u, timeline.createElement(elementOn({rowA}), 0, 500, 10, 20, 300, none, more));
    EXPECT_EQ("", indexDifference(timeline));
    timeline.deleteElement(0, more);
    EXPECT_EQ("", indexDifference(timeline));
    // Deleting element 0 frees its id, and the next element without a requested id takes 0 again
    // rather than 301.
    EXPECT_EQ(0u, add(elementOn({rowB}), 0, 500));
    EXPECT_EQ((std::pair<std::int32_t, std::int32_t>{10, 20}), timeline.getElementTransitions(300));
}

TEST_F(TimelineEditing, ImpossiblePlacementsAreRefusedWithoutChange)
{
    placeAll({{{rowA}, 0, 1000}});
    struct Row
    {
        const char *what;
        std::int32_t start;
        std::int32_t end;
        std::uint32_t id;
        const char *message;
    };
    // Times must be in steps of 10 ms, not before 0, end after they start and end within the
    // timeline. Ids must be free, and 0x4000 is refused as too large.
    const std::vector<Row> table = {
        {"ends after the timeline", 9000, 10010, none,
         "Unable to create an element that ends after the end of the timeline"},
        {"not in steps of 10 ms", 1005, 2000, none, "Unable to create an element at these times"},
        {"ends before it starts", 3000, 2000, none, "Unable to create an element at these times"},
        {"before the timeline", -10, 2000, none, "Unable to create an element at these times"},
        {"a taken id", 2000, 3000, 0, "Unable to create an element with this id"},
        {"an id too large", 2000, 3000, 0x4000, "Unable to create an element with this id"},
    };
    // Each attempt must throw a runtime_error with the expected text and leave the single element,
    // the record and the index as they were.
    for (const Row &row : table) {
        Operations refused;
        try {
            timeline.createElement(elementOn({rowB}), row.start, row.end, 0, 0, row.id, none,
                                   refused);
            ADD_FAILURE() << row.what << ": no error";
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(row.message, error.what()) << row.what;
        }
        EXPECT_EQ(1u, timeline.getElementCount()) << row.what;
        EXPECT_TRUE(refused.empty()) << row.what;
        EXPECT_EQ("", indexDifference(timeline)) << row.what;
    }
}

TEST_F(TimelineEditing, AFullTimelineRefusesMoreElements)
{
    // Each thousand elements fills the 10,000 ms timeline in 10 ms slots on its own group row, so
    // none overlap: i = 1234 runs from 2340 to 2350 on group 1.
    for (std::uint32_t i = 0; i < Timeline::MaxElements; ++i) {
        const std::int32_t start = std::int32_t(i % 1000) * 10;
        timeline.createElement(elementOn({FixOrGroupKey::group(std::uint16_t(i / 1000))}), start,
                               start + 10, 0, 0, none, none, operations);
    }
    EXPECT_EQ(Timeline::MaxElements, timeline.getElementCount());
    try {
        // One more element is refused with its own message, and the count stays at MaxElements.
        timeline.createElement(elementOn({rowA}), 0, 10, 0, 0, none, none, operations);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ("Unable to create any more elements on timeline", error.what());
    }
    EXPECT_EQ(Timeline::MaxElements, timeline.getElementCount());
    EXPECT_EQ("", indexDifference(timeline));
}

TEST_F(TimelineEditing, OneHundredDynamicTexts)
{
    const TimelineEl text = elementOn({FixOrGroupKey::pixelMatrix(1)}, TimelineElType::Text);
    // Each of the hundred 100 ms texts takes text slot i, and its recorded word carries i in the
    // low bits.
    for (std::int32_t i = 0; i < 100; ++i) {
        Operations placed;
        const std::uint32_t id =
            timeline.createElement(text, i * 100, i * 100 + 100, 0, 0, none, none, placed);
        EXPECT_TRUE(placed.contains(0x40000000u | std::uint32_t(i)));
        EXPECT_EQ(id, timeline.getTextPresetElementId(std::uint16_t(i)));
    }
    Operations refused;
    try {
        // The extra text is refused with the text-specific message and records nothing.
        timeline.createElement(text, 0, 100, 0, 0, none, none, refused);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ("Unable to create any more dynamic text elements on timeline", error.what());
    }
    EXPECT_EQ(100u, timeline.getElementCount());
    EXPECT_TRUE(refused.empty());

    // Deleting one gives its id back for the next text.
    Operations deleted;
    // Deleting element 7 frees slot 7 and records that slot's word; the next text takes both id 7
    // and slot 7.
    timeline.deleteElement(7, deleted);
    EXPECT_TRUE(deleted.contains(0x40000007u));
    EXPECT_EQ("", indexDifference(timeline));
    EXPECT_EQ(7u, timeline.createElement(text, 700, 800, 0, 0, none, none, deleted));
    EXPECT_EQ(7u, timeline.getTextPresetElementId(7));
    EXPECT_EQ("", indexDifference(timeline));
}

TEST_F(TimelineEditing, ReplacingElementsKeepsTheirTextIds)
{
    const TimelineEl text = elementOn({FixOrGroupKey::pixelMatrix(1)}, TimelineElType::Text);
    const TimelineEl chase = elementOn({FixOrGroupKey::pixelMatrix(1)}, TimelineElType::Starfield);
    // Element 0 is a starfield with frame array 3, and element 1 is a text holding slot 0.
    add(chase, 0, 1000, 3);
    add(text, 1000, 2000);

    Operations toText;
    // Turning element 0 into a text gives it slot 1, because slot 0 stays with element 1.
    timeline.setElement(0, text, none, toText);
    EXPECT_EQ(TimelineElType::Text, timeline.getElementType(0));
    EXPECT_EQ(0u, timeline.getTextPresetElementId(1));
    EXPECT_TRUE(toText.contains(0x40000001u));
    EXPECT_EQ("", indexDifference(timeline));

    Operations stillText;
    // Setting the same text again keeps slot 1 and still records its word.
    timeline.setElement(0, text, none, stillText);
    EXPECT_EQ(0u, timeline.getTextPresetElementId(1));
    EXPECT_TRUE(stillText.contains(0x40000001u));

    Operations back;
    // Turning it back frees slot 1. It records the slot's word, one further word and the start
    // word, and sets frame array 5.
    timeline.setElement(0, chase, 5, back);
    EXPECT_EQ(none, timeline.getTextPresetElementId(1));
    EXPECT_TRUE(back.contains(0x40000001u));
    EXPECT_TRUE(back.contains(0x30050000u));
    EXPECT_TRUE(back.contains(timeWord(0)));
    EXPECT_EQ(5u, timeline.getElementFrameArrayId(0));
    EXPECT_EQ("", indexDifference(timeline));
}

TEST_F(TimelineEditing, UnknownElements)
{
    // Every method that takes an element id must throw runtime_error with the same message for an
    // id that was never created.
    placeAll({{{rowA}, 0, 1000}});
    std::int32_t time = 0;
    const std::vector<std::pair<const char *, std::function<void()>>> operationsOnId9 = {
        {"getTimelineEl", [&] { timeline.getTimelineEl(9); }},
        {"getLinkedRows", [&] { timeline.getLinkedRows(9); }},
        {"getElementTimes", [&] { timeline.getElementTimes(9); }},
        {"getElementNoRelease", [&] { timeline.getElementNoRelease(9); }},
        {"deleteElement", [&] { timeline.deleteElement(9, operations); }},
        {"setElement", [&] { timeline.setElement(9, elementOn({rowA}), none, operations); }},
        {"setStartTime", [&] { timeline.setStartTime(9, time, operations); }},
        {"setEndTime", [&] { timeline.setEndTime(9, time, operations); }},
        {"tryMoveStart", [&] { timeline.tryMoveStart(9, 0); }},
        {"moveStartTime", [&] { timeline.moveStartTime(9, time, operations); }},
        {"setFadeTime", [&] { timeline.setFadeTime(9, time, operations); }},
        {"setReleaseTime", [&] { timeline.setReleaseTime(9, time, operations); }},
        {"addKeyToElement", [&] { timeline.addKeyToElement(9, rowA, operations); }},
        {"setCompositionId", [&] { timeline.setCompositionId(9, 1); }},
    };
    for (const auto &operation : operationsOnId9) {
        try {
            operation.second();
            ADD_FAILURE() << operation.first << ": no error";
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ("element doesn't exist", error.what()) << operation.first;
        }
    }
    // The pointer lookups give nullptr instead of throwing, and timelinePoint finds only times in
    // use, such as the end at 1000.
    EXPECT_FALSE(timeline.elementExists(9));
    EXPECT_EQ(nullptr, timeline.timelineFragment(9));
    EXPECT_EQ(nullptr, timeline.timelinePoint(500));
    EXPECT_NE(nullptr, timeline.timelinePoint(1000));
}

TEST_F(TimelineEditing, RowsAndCompositions)
{
    placeAll({{{rowA}, 1000, 2000}});
    // Cleared so only the words of the row edits below are checked.
    operations.clear();
    // Linking a row records the element's start and end words, 1000 and 2000.
    timeline.addKeyToElement(0, rowB, operations);
    EXPECT_EQ((std::set<FixOrGroupKey>{rowA, rowB}), timeline.getLinkedRows(0));
    EXPECT_EQ((std::set<std::uint32_t>{timeWord(1000), timeWord(2000)}), operations.words());
    timeline.removeKeyFromElement(0, rowA, operations);
    timeline.removeKeyFromElement(0, rowB, operations);
    EXPECT_TRUE(timeline.getLinkedRows(0).empty());
    EXPECT_EQ("", indexDifference(timeline)) << "an element without rows stays";

    operations.clear();
    // Changing the composition id records nothing.
    timeline.setCompositionId(0, 3);
    EXPECT_EQ(3u, timeline.getTimelineEl(0).compositionId);
    EXPECT_TRUE(operations.empty());
}

// A session of edits of every kind: the index stays exact after each one.
TEST_F(TimelineEditing, IndexStaysExactThroughASession)
{
    // Shared by the steps that pass a time by reference; the comma operator sets it before each
    // call.
    std::int32_t time = 0;
    const std::vector<std::pair<const char *, std::function<void()>>> session = {
        {"place A", [&] { add(elementOn({rowA}), 0, 2000); }},
        {"place B",
         [&] {
             add(elementOn({rowA, rowB}), 2000, 4000);
         }},
        {"place C", [&] { add(elementOn({rowC}), 2000, 3000); }},
        {"flag", [&] { timeline.createFlag(3000, none, operations); }},
        {"stretch A into B", [&] { time = 3000, timeline.setEndTime(0, time, operations); }},
        {"move C later", [&] { time = 6000, timeline.moveStartTime(2, time, operations); }},
        {"start B earlier", [&] { time = 500, timeline.setStartTime(1, time, operations); }},
        {"move the flag", [&] { timeline.setFlagTime(0, 2000, operations); }},
        {"move A and B",
         [&] {
             std::map<std::uint32_t, std::int32_t> moves{{0, 1000}, {1, 3000}};
             std::map<std::uint32_t, std::int32_t> results;
             timeline.moveStartTimes(moves, results, time, operations);
         }},
        {"shorten B", [&] { time = 3100, timeline.setEndTime(1, time, operations); }},
        {"delete A", [&] { timeline.deleteElement(0, operations); }},
        {"place D where A was", [&] { add(elementOn({rowA}), 0, 1000); }},
        {"delete the flag", [&] { timeline.deleteFlag(0, operations); }},
        {"replace C",
         [&] {
             timeline.setElement(2, elementOn({rowC}, TimelineElType::Sparkle), none, operations);
         }},
        {"delete C", [&] { timeline.deleteElement(2, operations); }},
    };
    // Checking after every step ties a mismatch to the step that caused it.
    for (const auto &step : session) {
        step.second();
        EXPECT_EQ("", indexDifference(timeline)) << "after: " << step.first;
    }
    // A and C are deleted, leaving B and D.
    EXPECT_EQ(2u, timeline.getElementCount());
}

} // namespace
