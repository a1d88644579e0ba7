/*
 * Covers Timeline as a whole: settings and defaults, scene-row and text-preset id allocation, the
 * archive layout across versions, the load check that repairs overlapping elements, and walks over
 * all elements. Layout tests build archive bytes from StoredTimeline, whose pieces switch on the
 * version as the reader must. They load those bytes with loadedTimeline and compare a re-save
 * using differenceFromHex. rebuildAfterLoad fills the time index, which stays empty after a load
 * until it runs. It reports each repair in ElementErrors keyed by element id and records request
 * words for the touched times in Operations. The fixture test runs checkRebuildAfterLoad over a
 * small project database of timelines and cue lists.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/model_test_support.h"
#include "programming/cuelist.h"
#include "programming/starfield_parameters.h"
#include "programming/timeline.h"
#include "support/v1_captured_log.h"
#include "timeline_test_support.h"
#include "value_streams.h"

namespace {

using TimelineTest::elementOn;
using TimelineTest::indexDifference;
using TimelineTest::Operations;
using TimelineTest::place;
using TimelineTest::rowA;
using TimelineTest::rowB;
using TimelineTest::timelineOf;
using ValueStreams::differenceFromHex;

// Builds a time's request word the way the tests expect createFlag and rebuildAfterLoad to record
// it: a fixed high pattern ORed with the time.
std::uint32_t timeWord(std::int32_t time)
{
    return 0x20000000u | std::uint32_t(time);
}

std::string savedBytes(const Timeline &timeline)
{
    return ModelTest::savedBytes(timeline).toStdString();
}

// Loads the bytes of hex into a fresh timeline as the given archive version.
Timeline loadedTimeline(const std::string &hex, std::uint16_t version)
{
    Timeline timeline;
    ModelTest::loadBytes(timeline, QByteArray::fromStdString(V1Test::fromHex(hex)), version);
    return timeline;
}

// ---------------------------------------------------------------------------------------
// Settings

TEST(TimelineSettings, LengthIsRoundedAndKeptWithinADay)
{
    // Lengths are rounded down to a multiple of 10 and held between 100 and a day in milliseconds.
    // So 12345 becomes 12340; 95, 0 and -50 become 100; 90000000 becomes 86400000.
    const std::vector<std::pair<std::int32_t, std::int32_t>> table = {
        {95, 100},  {100, 100},           {12345, 12340}, {90000000, 86400000},
        {-50, 100}, {86400000, 86400000}, {0, 100},       {60000, 60000},
    };
    for (const auto &row : table) {
        Timeline timeline;
        timeline.setLength(row.first);
        EXPECT_EQ(row.second, timeline.getLength()) << row.first;
    }
}

TEST(TimelineSettings, MinimumLengthAndEndOfProgramming)
{
    Timeline timeline = timelineOf(60000);
    // With nothing placed, the minimum length is 1000 and programming ends at 0; once an element
    // ends at 5000, both follow that end.
    EXPECT_EQ(1000, timeline.getMinimumLength());
    EXPECT_EQ(0, timeline.getEndOfTimelineProgramming());
    place(timeline, elementOn({rowA}), 0, 5000);
    EXPECT_EQ(5000, timeline.getMinimumLength());
    EXPECT_EQ(5000, timeline.getEndOfTimelineProgramming());
}

TEST(TimelineSettings, TimecodeFramesAndPlayFlags)
{
    struct Row
    {
        std::uint32_t timeSource;
        std::uint16_t format;
        std::uint32_t frames;
    };
    // Only time sources 100 to 111 have frames. Among them, formats 0 and 1 give 24 and 25, and
    // formats 2, 3 and 5 give 30.
    const std::vector<Row> table = {
        {4, 0, 0},    {4, 1, 0},    {99, 0, 0},   {100, 0, 24}, {100, 1, 25},
        {105, 2, 30}, {111, 3, 30}, {111, 5, 30}, {112, 0, 0},
    };
    for (const Row &row : table) {
        Timeline timeline;
        timeline.options.timeSource = row.timeSource;
        timeline.properties.timecodeFormat = row.format;
        EXPECT_EQ(row.frames, timeline.getTimecodeFrames()) << row.timeSource << " " << row.format;
    }

    Timeline timeline;
    // Looping owns 0x4 and holding owns 0x2. From 0x9, setting both gives 0xF, and clearing each
    // removes only its own bit (0xB, then 0x9).
    timeline.options.flags = 0x9;
    timeline.setLooping(true);
    timeline.setHoldingAtEnd(true);
    EXPECT_EQ(0xFu, timeline.options.flags);
    timeline.setLooping(false);
    EXPECT_EQ(0xBu, timeline.options.flags);
    timeline.setHoldingAtEnd(false);
    EXPECT_EQ(0x9u, timeline.options.flags);
}

TEST(TimelineSettings, Defaults)
{
    const Timeline timeline;
    EXPECT_EQ(0xFFFFFFFFu, timeline.getObjectId());
    EXPECT_EQ(0xFFFFFFFFu, timeline.auxiliaryId);
    EXPECT_EQ(0xFFFFFFFFu, timeline.properties.colour);
    EXPECT_EQ(0, timeline.properties.length);
    EXPECT_EQ(5, timeline.properties.timecodeFormat);
    EXPECT_EQ(200, timeline.options.sourceParam2);
    EXPECT_EQ(2, timeline.options.sourceParam4);
    EXPECT_EQ(0u, timeline.getElementCount());
    EXPECT_TRUE(timeline.getSceneRows().empty());
    EXPECT_EQ(110u, timeline.getInstanceTag());
}

// ---------------------------------------------------------------------------------------
// Scene rows and text-preset ids

TEST(TimelineSceneRows, IdsRunFromZeroTo1024)
{
    Timeline timeline;
    EXPECT_EQ(0xFFFFFFFFu, timeline.getLastSceneRowId());
    EXPECT_EQ(0u, timeline.addSceneRow());
    EXPECT_EQ(1u, timeline.addSceneRow());
    // Ids 0 to 1024 make 1025 rows. The next add returns the all-ones value and leaves the list
    // unchanged.
    for (std::uint32_t id = 2; id <= 1024; ++id)
        ASSERT_EQ(id, timeline.addSceneRow());
    EXPECT_EQ(1025u, timeline.getSceneRows().size());
    EXPECT_EQ(0xFFFFFFFFu, timeline.addSceneRow()); // the 1026th
    EXPECT_EQ(1025u, timeline.getSceneRows().size());
    EXPECT_EQ(1024u, timeline.getLastSceneRowId());
}

TEST(TimelineSceneRows, TheLastRowStaysLast)
{
    Timeline timeline;
    timeline.addSceneRow();
    timeline.addSceneRow();
    // An inserted row goes just before the last row, so {0, 1} plus 7 gives {0, 7, 1}.
    timeline.insertSceneRow(7);
    EXPECT_EQ((std::vector<std::uint32_t>{0, 7, 1}), timeline.getSceneRows());
    EXPECT_TRUE(timeline.isLastSceneRow(1));
    EXPECT_FALSE(timeline.isLastSceneRow(7));
    timeline.removeSceneRow(0);
    // Removing an id that is not in the list changes nothing.
    timeline.removeSceneRow(99);
    EXPECT_EQ((std::vector<std::uint32_t>{7, 1}), timeline.getSceneRows());
    // The new id follows the last row's id (1 + 1 = 2), not the highest id 7 nor the freed 0.
    EXPECT_EQ(2u, timeline.addSceneRow());

    Timeline empty;
    // An empty list has no last row, and inserting into it simply adds the row.
    EXPECT_FALSE(empty.isLastSceneRow(0));
    empty.insertSceneRow(4);
    EXPECT_EQ((std::vector<std::uint32_t>{4}), empty.getSceneRows());
}

TEST(TimelineTextPresets, OneHundredIdsReturnWhenReleased)
{
    Timeline timeline;
    // The first 100 takes hand out ids 0 to 99 in order, each recording the element it was taken
    // for; the 101st gets 0xFFFF.
    for (std::uint32_t element = 0; element < 100; ++element)
        ASSERT_EQ(element, timeline.takeTextPresetId(element + 1000));
    EXPECT_EQ(0xFFFF, timeline.takeTextPresetId(5000));
    EXPECT_EQ(1007u, timeline.getTextPresetElementId(7));

    // A released id is handed out again on the next take, after which the pool is full once more.
    timeline.releaseTextPresetId(7);
    EXPECT_EQ(0xFFFFFFFFu, timeline.getTextPresetElementId(7));
    EXPECT_EQ(7, timeline.takeTextPresetId(5000));
    EXPECT_EQ(5000u, timeline.getTextPresetElementId(7));
    EXPECT_EQ(0xFFFF, timeline.takeTextPresetId(5001));
}

// ---------------------------------------------------------------------------------------
// Stream layout

// Parts of stored timelines, by archive version.
struct StoredTimeline
{
    std::uint16_t version;

    // Covers the stored header up to the element count. The word added from version 11 is read as
    // the auxiliary id, which is 42 in the checks below.
    std::string header() const
    {
        std::string hex = "00000002 0054 0007"; // "T", number 7
        if (version >= 11)
            hex += " 0000002a";
        hex += " 0066 ff00ff00 00002710 0001";
        hex += " 00af 00000001 0000 000000c8 0000 0002 00 00000064 00000000";
        hex += " 01";
        return hex;
    }

    // One placed element of a type with the stored rows and record.
    std::string fragment(const char *typeHex, const char *keyHex, const char *recordHex,
                         const char *timesHex) const
    {
        const std::string rows = std::string(" 0009 00000001 007f ") + keyHex;
        const std::string values = " 00000000 00000000 00000000 00000001 00000001";
        std::string element;
        // From version 100 the type word follows the values and an all-ones word. Before that the
        // type leads the element, and the all-ones word, present only from version 62, comes after
        // the values.
        if (version >= 100) {
            element = rows + values + " ffffffff " + typeHex + " 0006 00000000 " + recordHex;
        } else {
            element = std::string(" ") + typeHex + rows + values + " 0006 00000000";
            if (version >= 62)
                element += " ffffffff";
            element += std::string(" ") + recordHex;
        }
        return std::string(" 00c4 ") + timesHex + " 00000000 00000000 00c1" + element
               + " ffffffff 0000001e";
    }

    std::string crossfadeOnGroup5(const char *timesHex) const
    {
        return fragment("0000000d", "0000000000050003", "", timesHex);
    }

    std::string sceneOnRow(const char *keyHex, const char *timesHex) const
    {
        return fragment("00000064", keyHex, "00000000", timesHex);
    }

    std::string tail(const char *sceneRowsHex = " 0006 00000002 00000000 00000001") const
    {
        std::string hex = " 00000001 000003e8 00000003"; // flag 3 at 1000
        hex += " 00000001 00000003 00000002 0041";       // named "A"
        // Waypoint times and section 0 exist only from version 120, so older archives load with
        // none.
        if (version >= 120) {
            hex += " 00000002 00000fa0 00000000 00001f40 0000ffff"; // section 0's waypoints
            hex += " 0008 00000001 0000 014c 00000fa0 00001f40 0008 00000000";
        }
        if (version <= 38)
            hex += " 0008 00000001 0005 00000009"; // the map no longer used
        // The default list holds scene rows 0 and 1; callers can pass another, as
        // SceneRowsOfOldArchives does with an empty one.
        if (version >= 27)
            hex += sceneRowsHex;
        return hex;
    }

    std::string oneElement() const
    {
        // One element, a crossfade on group 5 running from 0 to 5000, sits between the header and
        // the tail.
        return header() + " 00000001" + crossfadeOnGroup5("00000000 00001388") + tail();
    }
};

TEST(TimelineStream, CurrentLayoutReadsAndWritesTheSameBytes)
{
    const std::string hex = StoredTimeline{146}.oneElement();
    Timeline timeline = loadedTimeline(hex, 146);
    EXPECT_EQ(QStringLiteral("T"), timeline.name);
    EXPECT_EQ(7, timeline.number);
    EXPECT_EQ(42u, timeline.auxiliaryId);
    EXPECT_EQ(0xFF00FF00u, timeline.properties.colour);
    EXPECT_EQ(10000, timeline.getLength());
    EXPECT_EQ(1u, timeline.options.flags);
    EXPECT_EQ(100u, timeline.options.timeSource);
    EXPECT_TRUE(timeline.extraFlag);
    EXPECT_EQ(1u, timeline.getElementCount());
    EXPECT_EQ(3u, timeline.getFlagId(1000));
    EXPECT_EQ(QStringLiteral("A"), timeline.getFlagName(3));
    EXPECT_EQ(2u, timeline.getWaypointTimes().size());
    ASSERT_EQ(1u, timeline.getWaypointSections().count(0));
    EXPECT_EQ(8000, timeline.getWaypointSections().at(0).end);
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1}), timeline.getSceneRows());
    EXPECT_TRUE(timeline.getSequence().empty()) << "the index waits for the load check";

    // A re-save must reproduce the bytes exactly, and so must the clone and a text round trip,
    // even though the clone's object id is reset to all ones.
    EXPECT_EQ("", differenceFromHex(hex, savedBytes(timeline)));

    const std::unique_ptr<Archive::ObjectBase> copy(timeline.clone());
    EXPECT_EQ(0xFFFFFFFFu, copy->getObjectId());
    EXPECT_EQ("", differenceFromHex(hex, ModelTest::savedBytes(*copy).toStdString()));

    Timeline fromText;
    ModelTest::textRoundTrip(timeline, fromText);
    EXPECT_EQ("", differenceFromHex(hex, savedBytes(fromText)));
}

TEST(TimelineStream, OlderLayouts)
{
    struct Row
    {
        std::uint16_t version;
        std::uint32_t auxiliaryId;
        std::size_t waypoints;
    };
    // Version 11 added the auxiliary id, 27 the scene rows, 120 the waypoints; up to 38 an
    // unused map was stored.
    const std::vector<Row> table = {
        {146, 42, 2}, {120, 42, 2}, {119, 42, 0}, {100, 42, 0}, {99, 42, 0}, {62, 42, 0},
        {61, 42, 0},  {39, 42, 0},  {38, 42, 0},  {27, 42, 0},  {11, 42, 0}, {10, 0xFFFFFFFF, 0},
    };
    // Each version's bytes load to the same element and flag. The auxiliary id is none before 11,
    // and two waypoint times make one section.
    for (const Row &row : table) {
        const StoredTimeline stored{row.version};
        const Timeline timeline = loadedTimeline(stored.oneElement(), row.version);
        EXPECT_EQ(row.auxiliaryId, timeline.auxiliaryId) << row.version;
        EXPECT_EQ(row.waypoints, timeline.getWaypointTimes().size()) << row.version;
        EXPECT_EQ(row.waypoints / 2, timeline.getWaypointSections().size()) << row.version;
        EXPECT_EQ(1u, timeline.getElementCount()) << row.version;
        EXPECT_EQ(std::set<FixOrGroupKey>{FixOrGroupKey::group(5)}, timeline.getLinkedRows(0))
            << row.version;
        EXPECT_EQ(QStringLiteral("A"), timeline.getFlagName(3)) << row.version;
        if (row.version >= 27) {
            EXPECT_EQ((std::vector<std::uint32_t>{0, 1}), timeline.getSceneRows()) << row.version;
        }
    }
}

TEST(TimelineStream, SceneRowsOfOldArchives)
{
    // Version 26 kept no scene rows: they are those of the scene elements, and a spare one.
    const StoredTimeline old{26};
    // The rows come from the two scene elements, sorted, plus one above the highest: rows 1 and 3
    // give {1, 3, 4}. With no elements, only row 0 is made.
    const std::string scenes = old.header() + " 00000003"
                               + old.sceneOnRow("0000000000030005", "00000000 000003e8")
                               + old.sceneOnRow("0000000000010005", "00000000 000003e8")
                               + old.crossfadeOnGroup5("00000000 000003e8") + old.tail();
    EXPECT_EQ((std::vector<std::uint32_t>{1, 3, 4}), loadedTimeline(scenes, 26).getSceneRows());

    const std::string none = old.header() + " 00000000" + old.tail();
    EXPECT_EQ((std::vector<std::uint32_t>{0}), loadedTimeline(none, 26).getSceneRows());

    // From version 27 on they are stored; an empty list gives the single row 0.
    const StoredTimeline stored{27};
    const std::string empty = stored.header() + " 00000000" + stored.tail(" 0006 00000000");
    EXPECT_EQ((std::vector<std::uint32_t>{0}), loadedTimeline(empty, 27).getSceneRows());
}

TEST(TimelineStream, ElementIdsAreGivenAnewInStoredOrder)
{
    Timeline timeline = timelineOf(60000);
    Operations operations;
    // Created with ids 5, 0 and 9, the elements are saved in id order. After loading, ids 0, 1 and
    // 2 hold the elements starting at 3000, 1000 and 2000, and id 5 no longer exists.
    for (const auto &placed :
         std::vector<std::pair<std::uint32_t, std::int32_t>>{{5, 1000}, {0, 3000}, {9, 2000}}) {
        timeline.createElement(elementOn({rowA}), placed.second, placed.second + 500, 0, 0,
                               placed.first, TimelineFragment::NoFrameArray, operations);
    }
    Timeline loaded;
    ModelTest::loadBytes(loaded, ModelTest::savedBytes(timeline), ModelTest::CurrentVersion);
    EXPECT_EQ(3u, loaded.getElementCount());
    EXPECT_EQ(3000, loaded.getElementTimes(0).first);
    EXPECT_EQ(1000, loaded.getElementTimes(1).first);
    EXPECT_EQ(2000, loaded.getElementTimes(2).first);
    EXPECT_FALSE(loaded.elementExists(5));
}

TEST(TimelineStream, MoreElementsThanATimelineHoldsAreReported)
{
    // One more than the limit, so the reader must stop at MaxElements and log the overflow rather
    // than fail.
    constexpr std::uint32_t stored = Timeline::MaxElements + 1;
    const TimelineFragment fragment(elementOn({}), TimelineFragment::NoFrameArray, 0, 10, 0, 0);
    // Written field by field in archive order: name, number, auxiliary id, properties, options,
    // the boolean, the count and the fragments, then three zero words, the waypoint sections and
    // scene row 0.
    const QByteArray bytes = ModelTest::binaryBytes([&](OutStream &out) {
        out << QStringLiteral("Big") << std::uint16_t(4) << std::uint32_t(0);
        out << TimelineProperties() << TimelineOptions() << false;
        out << stored;
        for (std::uint32_t i = 0; i < stored; ++i)
            out << fragment;
        out << std::uint32_t(0) << std::uint32_t(0) << std::uint32_t(0);
        out << Timeline::WaypointSections() << std::vector<std::uint32_t>{0};
    });

    V1Test::CapturedLog log;
    Timeline timeline;
    ModelTest::loadBytes(timeline, bytes, ModelTest::CurrentVersion);
    EXPECT_EQ(Timeline::MaxElements, timeline.getElementCount());
    // The log must hold exactly this message, naming the timeline's number and name, the 16385
    // stored and the 16384 kept.
    EXPECT_EQ((std::vector<std::string>{"Timeline 4 \"Big\" holds 16385 elements, more than a "
                                        "timeline can hold; only the first 16384 were loaded"}),
              log.at(130));
}

TEST(TimelineStream, DamagedData)
{
    // A count larger than what is left.
    const StoredTimeline current{146};
    // A huge element count after a valid header must throw rather than try to read that many
    // elements.
    EXPECT_THROW(loadedTimeline(current.header() + " 7fffffff", 146), std::runtime_error);
    // A wrong tag where the properties belong.
    EXPECT_THROW(loadedTimeline("00000002 0054 0007 0000002a 0067", 146), std::runtime_error);
}

// ---------------------------------------------------------------------------------------
// The load check

TEST(TimelineRebuild, OverlapsOnARowAreRepaired)
{
    Timeline timeline = timelineOf(60000);
    // On row A, ids 0, 1 and 2 run 0–3000, 2000–5000 and 3000–4000. Id 1 starts inside id 0, so
    // its start moves to 3000 (kind 0). Id 2 then lies inside id 1 and, having no other row, is
    // removed (kind 2).
    place(timeline, elementOn({rowA}), 0, 3000);
    place(timeline, elementOn({rowA}), 2000, 5000);
    place(timeline, elementOn({rowA}), 3000, 4000);

    Operations operations;
    Timeline::ElementErrors errors;
    // Each repair also goes to the debug output.
    testing::internal::CaptureStderr();
    timeline.rebuildAfterLoad(operations, errors);
    EXPECT_EQ("Fragment error, moving start time to align with end of previous element\n"
              "Fragment error, need to remove element\n",
              testing::internal::GetCapturedStderr());

    // A record keeps the times from before the repair, so id 1 is logged as 2000–5000 though it
    // now runs 3000–5000.
    ASSERT_EQ(2u, errors.size());
    ASSERT_EQ(1u, errors[1].size());
    const Timeline::ElementError moved = errors[1][0];
    EXPECT_EQ(rowA, moved.row);
    EXPECT_EQ(13u, moved.elementType);
    EXPECT_EQ(2000, moved.start);
    EXPECT_EQ(5000, moved.end);
    EXPECT_EQ(0u, moved.kind);
    ASSERT_EQ(1u, errors[2].size());
    EXPECT_EQ(2u, errors[2][0].kind);
    EXPECT_EQ(3000, errors[2][0].start);

    EXPECT_EQ((std::pair<std::int32_t, std::int32_t>{3000, 5000}), timeline.getElementTimes(1));
    EXPECT_FALSE(timeline.elementExists(2)) << "taken off its only row";
    EXPECT_EQ("", indexDifference(timeline));
}

TEST(TimelineRebuild, EndsAreCutAndRowsTakenAway)
{
    Timeline timeline = timelineOf(60000);
    // Ids 0, 1 and 2 are later, earlier and inside. Earlier starts first but has the higher id, so
    // its end is cut to 2000 (kind 1) while later keeps its times.
    const std::uint32_t later = place(timeline, elementOn({rowA}), 2000, 4000);
    const std::uint32_t earlier = place(timeline, elementOn({rowA}), 0, 3000);
    const std::uint32_t inside = place(timeline, elementOn({rowA, rowB}), 2500, 3500);

    Operations operations;
    Timeline::ElementErrors errors;
    timeline.rebuildAfterLoad(operations, errors);

    EXPECT_EQ(0u, errors.count(later));
    ASSERT_EQ(1u, errors[earlier].size());
    EXPECT_EQ(1u, errors[earlier][0].kind);
    EXPECT_EQ((std::pair<std::int32_t, std::int32_t>{0, 2000}), timeline.getElementTimes(earlier));
    // Taken off the row it shares, it keeps its other row.
    ASSERT_EQ(1u, errors[inside].size());
    EXPECT_EQ(2u, errors[inside][0].kind);
    EXPECT_EQ(std::set<FixOrGroupKey>{rowB}, timeline.getLinkedRows(inside));
    EXPECT_EQ("", indexDifference(timeline));
}

TEST(TimelineRebuild, RepairsLeaveNoOverlapBehind)
{
    struct Placed
    {
        std::vector<FixOrGroupKey> rows;
        std::int32_t start;
        std::int32_t end;
    };
    struct Row
    {
        const char *what;
        std::vector<Placed> elements;
        std::vector<std::pair<std::int32_t, std::int32_t>> times; // after the repair, by id
    };
    // In each case the element with the lower id keeps its times, and the one placed after it is
    // moved, cut or taken off the row. A later repair sees the spans that earlier repairs left.
    const std::vector<Row> table = {
        {"a row taken away no longer holds its span",
         {{{rowA}, 0, 3000}, {{rowA}, 1000, 2000}, {{rowA}, 2500, 4000}},
         {{0, 3000}, {-1, -1}, {3000, 4000}}},
        {"pushed past one neighbour onto the next",
         {{{rowA}, 0, 1000}, {{rowA}, 1000, 2000}, {{rowA}, 0, 3000}},
         {{0, 1000}, {1000, 2000}, {2000, 3000}}},
        {"narrowed on a later row, it blocks only its new span on the earlier one",
         {{{rowB}, 0, 2000}, {{rowA, rowB}, 1000, 3000}, {{rowA}, 1500, 2000}},
         {{0, 2000}, {2000, 3000}, {1500, 2000}}},
    };
    // In the second case, id 2 (0–3000) cannot start before 2000 because ids 0 and 1 hold 0–2000,
    // so it becomes 2000–3000. In the third, id 1 moved to 2000–3000 no longer covers 1500–2000 on
    // row A, so id 2 stays.
    for (const Row &row : table) {
        Timeline timeline = timelineOf(60000);
        for (const Placed &placed : row.elements) {
            TimelineEl element;
            element.setType(TimelineElType::Crossfade);
            element.linkedRows.insert(placed.rows.begin(), placed.rows.end());
            place(timeline, element, placed.start, placed.end);
        }
        Operations operations;
        Timeline::ElementErrors errors;
        timeline.rebuildAfterLoad(operations, errors);
        for (std::uint32_t id = 0; id < row.times.size(); ++id) {
            if (row.times[id].first < 0)
                EXPECT_FALSE(timeline.elementExists(id)) << row.what;
            else
                EXPECT_EQ(row.times[id], timeline.getElementTimes(id)) << row.what << " " << id;
        }
        // A second check finds nothing more to repair.
        EXPECT_EQ("", indexDifference(timeline)) << row.what;
    }
}

TEST(TimelineRebuild, RequestsForElementsAndMarkers)
{
    // One frame-array element: its two times and its frame array.
    Timeline stars = timelineOf(60000);
    // The last argument of place is the frame array, 5 here, which adds one request word of its
    // own beside the two times.
    place(stars, elementOn({FixOrGroupKey::pixelMatrix(1)}, TimelineElType::Starfield), 0, 1000, 5);
    Operations operations;
    Timeline::ElementErrors errors;
    stars.rebuildAfterLoad(operations, errors);
    EXPECT_EQ((std::set<std::uint32_t>{timeWord(0), timeWord(1000), 0x30050000u}),
              operations.words());

    // Flags and waypoints enter the index with a request for their time.
    Timeline markers = loadedTimeline(StoredTimeline{146}.oneElement(), 146);
    Operations markerOperations;
    markers.rebuildAfterLoad(markerOperations, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ((std::set<std::uint32_t>{timeWord(0), timeWord(5000), timeWord(1000), timeWord(4000),
                                       timeWord(8000)}),
              markerOperations.words());
    // Each index line lists a time with the elements starting and ending there and any flag or
    // waypoint: element 0 starts at 0 and ends at 5000.
    EXPECT_EQ("0: starting 0; ending\n"
              "1000: starting; ending; flag 3\n"
              "4000: starting; ending; waypoint 0\n"
              "5000: starting; ending 0\n"
              "8000: starting; ending; waypoint 65535\n",
              TimelineTest::describeIndex(markers.getSequence()));
    EXPECT_EQ("", indexDifference(markers));
}

TEST(TimelineRebuild, TextElementsAndElementsWithoutRows)
{
    Timeline timeline = timelineOf(60000);
    // Two text elements that meet end to start do not overlap, so both stay, each with its own
    // request word.
    place(timeline, elementOn({FixOrGroupKey::pixelMatrix(1)}, TimelineElType::Text), 0, 1000);
    place(timeline, elementOn({FixOrGroupKey::pixelMatrix(1)}, TimelineElType::Text), 1000, 2000);
    place(timeline, elementOn({}), 0, 500); // no row to lose: it stays

    Operations operations;
    Timeline::ElementErrors errors;
    timeline.rebuildAfterLoad(operations, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(operations.contains(0x40000000u));
    EXPECT_TRUE(operations.contains(0x40000001u));
    EXPECT_TRUE(timeline.elementExists(2));

    // A dynamic text taken off its only row gives its text-preset id back.
    place(timeline, elementOn({FixOrGroupKey::pixelMatrix(1)}, TimelineElType::Text), 500, 800);
    Operations again;
    timeline.rebuildAfterLoad(again, errors);
    // Overlapping element 0 on its only row, id 3 is removed and preset 2, the third handed out,
    // is free again.
    EXPECT_FALSE(timeline.elementExists(3));
    EXPECT_EQ(0xFFFFFFFFu, timeline.getTextPresetElementId(2));
    EXPECT_TRUE(again.contains(0x40000002u));
}

class TimelineLoadCheck : public ::testing::Test
{
protected:
    static const Archive::ArrayInitialiser *arrays()
    {
        // Array numbers 14 and 15 are the ones used with addAt and Archive::get below, for
        // timelines and cue lists.
        static const Archive::ArrayInitialiser rows[] = {
            {14, 0x80000000u, QStringLiteral("timeline"), 500},
            {15, 0x80000000u, QStringLiteral("cuelist"), 500},
            {0xFFFFFFFFu, 0, QString(), 0},
        };
        return rows;
    }

    ModelTest::ScopedProjectDatabase database{arrays()};
};

TEST_F(TimelineLoadCheck, EveryTimelineIsRebuiltAndItsCuesCleared)
{
    {
        Archive::EditContext context(database.id);
        // Timeline 4 has an overlap to repair and cue list 4 gets a cue; timeline 9 has nothing to
        // repair.
        auto *repaired = new Timeline(timelineOf(60000));
        place(*repaired, elementOn({rowA}), 0, 3000);
        place(*repaired, elementOn({rowA}), 2000, 5000);
        ModelTest::addAt(14, 4, repaired);
        auto *compiled = new Cuelist;
        compiled->createCue(Cuelist::AtEnd);
        ModelTest::addAt(15, 4, compiled);
        auto *clean = new Timeline(timelineOf(60000));
        place(*clean, elementOn({rowA}), 0, 3000);
        ModelTest::addAt(14, 9, clean); // its cue list went missing
        context.commit();
    }

    std::map<std::uint32_t, Timeline::Operations> operations;
    std::map<std::uint32_t, Timeline::ElementErrors> errors;
    {
        Archive::EditContext context(database.id);
        // Run inside its own committed edit context, so its changes reach the database read below.
        Timeline::checkRebuildAfterLoad(database.id, operations, errors);
        context.commit();
    }

    // Only timeline 4 records errors, yet both timelines get requests. Cue list 4 comes back
    // empty, and a cue list now exists at 9.
    EXPECT_EQ(1u, errors.size());
    ASSERT_EQ(1u, errors[4].size());
    EXPECT_EQ(0u, errors[4][1][0].kind);
    EXPECT_EQ((std::set<std::uint32_t>{timeWord(0), timeWord(3000), timeWord(5000)}),
              operations[4].words());
    EXPECT_EQ((std::set<std::uint32_t>{timeWord(0), timeWord(3000)}), operations[9].words());

    Archive::ConstObjectPtr<Timeline> stored = Archive::get(14, 4, database.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(3000, stored->getElementTimes(1).first);
    // The rebuilt index holds three points, at 0, 3000 and 5000, the times requested above.
    EXPECT_EQ(3u, stored->getSequence().size());
    EXPECT_TRUE(Archive::ConstObjectPtr<Cuelist>(Archive::get(15, 9, database.id)));
    const Archive::ConstObjectPtr<Cuelist> cleared = Archive::get(15, 4, database.id);
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(cleared->cues.empty());
}

// ---------------------------------------------------------------------------------------
// Whole-timeline walks

TEST(TimelineWalks, ElementsComeInStartOrder)
{
    Timeline timeline = timelineOf(60000);
    place(timeline, elementOn({rowA}), 5000, 6000);
    place(timeline, elementOn({rowA}), 0, 1000);
    place(timeline, elementOn({rowB}), 2000, 3000);
    // Ids come back ordered by start time, not by id or row: 1 at 0, 2 at 2000, then 0 at 5000.
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 0}), timeline.getElements());
}

TEST(TimelineWalks, FrameArraysAndCompositions)
{
    Timeline timeline = timelineOf(60000);
    place(timeline, elementOn({FixOrGroupKey::pixelMatrix(3)}, TimelineElType::Starfield), 0, 1000,
          7);
    place(timeline, elementOn({rowA}, TimelineElType::Starfield), 0, 1000, 8);
    place(timeline, elementOn({FixOrGroupKey::pixelMatrix(3)}), 1000, 2000);
    const std::uint32_t onController =
        place(timeline, elementOn({FixOrGroupKey::controller(2)}), 0, 1000);
    const std::uint32_t onOtherController =
        place(timeline, elementOn({FixOrGroupKey::controller(5)}), 0, 1000);

    // Only elements with a frame array are reported, each with the pixel matrix of its row, or all
    // ones when the row is not a pixel matrix.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
    timeline.findFrameArrays([&](std::uint32_t frameArray, std::uint32_t matrix) {
        found.emplace_back(frameArray, matrix);
    });
    EXPECT_EQ((std::vector<std::pair<std::uint32_t, std::uint32_t>>{{7, 3}, {8, 0xFFFFFFFF}}),
              found);

    // The map goes from controller number to composition id. The element on controller 2 gets 40;
    // controller 5 is not in the map, so its element keeps all ones; elements not on a controller
    // are left alone.
    timeline.removeDefaultCompositionIds({{2, 40}, {3, 41}});
    EXPECT_EQ(40u, timeline.getTimelineEl(onController).compositionId);
    EXPECT_EQ(0xFFFFFFFFu, timeline.getTimelineEl(onOtherController).compositionId);
    EXPECT_EQ(0xFFFFFFFFu, timeline.getTimelineEl(0).compositionId);
}

TEST(TimelineWalks, EmptyFunctionsAreRefused)
{
    const Timeline timeline;
    // Each walk refuses an empty callback with std::bad_function_call, even on a timeline with
    // nothing to walk.
    EXPECT_THROW(timeline.mapElements({}), std::bad_function_call);
    EXPECT_THROW(timeline.findFrameArrays({}), std::bad_function_call);
    EXPECT_THROW(timeline.getNeighbouringTimes(0, {}), std::bad_function_call);
}

} // namespace
