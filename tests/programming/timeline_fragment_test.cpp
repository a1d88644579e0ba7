/*
 * Tests the stored form and editing rules of TimelineFragment and WaypointSection. A
 * TimelineFragment is a placed element with start, end, fade, release, frame array and fragment
 * value; a WaypointSection holds astro events. Stream tests read a hex string through
 * ValueStreams, check the fields, then write the object back and expect differenceFromHex to find
 * no change, so the format is pinned in both directions. Other tests cover overlap by rows, moves,
 * and shortening that rescales step times. They also cover replacing the element, where the
 * boolean result is tied to whether the frames change.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "describe_colours.h"
#include "programming/effect_parameters.h"
#include "programming/starfield_parameters.h"
#include "programming/timeline_fragment.h"
#include "programming/waypoint_section.h"
#include "timeline_test_support.h"
#include "value_streams.h"

namespace {

using TimelineTest::elementOn;
using TimelineTest::rowA;
using TimelineTest::rowB;
using ValueStreams::differenceFromHex;

// A crossfade element on the group 5 row, as TimelineEl saves it.
const char *const crossfadeHex = "0009 00000001 007f 0000000000050003"
                                 " 00000000 00000000 00000000 00000001 00000001 ffffffff"
                                 " 0000000d 0006 00000000";

TEST(TimelineFragment, StreamFormKeepsTheStoredValue)
{
    // The words around crossfadeHex hold the fragment's own fields, and the element record sits
    // between them, as the reads below check.
    const std::string hex = std::string("00000064 000003e8 0000000a 00000014 00c1 ") + crossfadeHex
                            + " 00000007 0000002c";
    TimelineFragment fragment;
    ValueStreams::read(hex, ValueStreams::CurrentVersion, [&](InStream &in) { fragment.load(in); });
    EXPECT_EQ(100, fragment.start);
    EXPECT_EQ(1000, fragment.end);
    EXPECT_EQ(10, fragment.fade);
    EXPECT_EQ(20, fragment.release);
    EXPECT_EQ(7u, fragment.frameArrayId);
    EXPECT_EQ(44u, fragment.fragmentValue);
    EXPECT_EQ(std::set<FixOrGroupKey>{FixOrGroupKey::group(5)}, fragment.element.linkedRows);

    // Saving must give back exactly the bytes read, so any change to what save writes breaks this
    // check.
    EXPECT_EQ("", differenceFromHex(
                      hex, ValueStreams::write([&](OutStream &out) { fragment.save(out); })));
}

TEST(TimelineFragment, Construction)
{
    // Built without arguments, the fragment has neither times nor a frame array, and 30 is its
    // default fragment value.
    const TimelineFragment unset;
    EXPECT_EQ(TimelineFragment::NoTime, unset.start);
    EXPECT_EQ(TimelineFragment::NoTime, unset.release);
    EXPECT_EQ(TimelineFragment::NoFrameArray, unset.frameArrayId);
    EXPECT_EQ(30u, unset.fragmentValue);

    // The arguments are element, frame array, start, end, fade and release, in that order, as the
    // start and release checks show.
    TimelineFragment placed(elementOn({rowA}), 3, 1000, 2000, 50, 60);
    placed.fragmentValue = 31;
    placed.setId(9);
    EXPECT_EQ(1000, placed.start);
    EXPECT_EQ(60, placed.release);

    // clone keeps the id, frame array and fragment value, but the copy reports itself as not
    // linked.
    const std::unique_ptr<TimelineFragment> copy(placed.clone());
    EXPECT_EQ(9, copy->getId());
    EXPECT_FALSE(copy->isLinked());
    EXPECT_EQ(31u, copy->fragmentValue);
    EXPECT_EQ(3u, copy->frameArrayId);
}

TEST(TimelineFragment, RowsAndMoves)
{
    TimelineFragment fragment(elementOn({rowA}), TimelineFragment::NoFrameArray, 1000, 3000, 0, 0);
    const TimelineFragment onB(elementOn({rowB}), TimelineFragment::NoFrameArray, 0, 100, 0, 0);
    EXPECT_FALSE(fragment.checkOverlap(onB));
    fragment.addKey(rowB);
    EXPECT_TRUE(fragment.containsKey(rowB));
    EXPECT_TRUE(fragment.checkOverlap(onB)); // rows only; the times do not meet
    fragment.removeKey(rowA);
    EXPECT_FALSE(fragment.containsKey(rowA));

    // Moving the start keeps the length, so 1000–3000 moved to 5000 ends at 7000.
    fragment.moveStartTime(5000);
    EXPECT_EQ(5000, fragment.start);
    EXPECT_EQ(7000, fragment.end);
}

TEST(TimelineFragment, ShorteningKeepsTheStepsInside)
{
    // Each case gives the element type, its colour count, chase direction, random step count, the
    // step time written as fade, the new duration, and the fade expected after shortening.
    struct Row
    {
        const char *what;
        TimelineElType type;
        std::size_t colours;
        std::uint8_t direction;
        std::uint16_t steps;
        std::int32_t stepTime;
        std::int32_t duration;
        std::int32_t expected;
    };
    // Where the steps no longer fit the new length, the expected fade shares the length out: 10
    // random steps of 500 in 3000 give 3000 / 10 = 300, three forward colours give 2000 / 3 = 666,
    // and three bouncing colours give 2000 / 4 = 500. One bouncing colour is capped at 2000, and
    // steps that fit, or no steps at all, keep their time.
    const std::vector<Row> table = {
        {"random, 10 steps of 500 in 3000", TimelineElType::RandomColour, 1, 0, 10, 500, 3000, 300},
        {"random, steps fit", TimelineElType::RandomColour, 1, 0, 5, 500, 3000, 500},
        {"random without steps", TimelineElType::RandomColour, 1, 0, 0, 500, 3000, 500},
        {"chase, 3 colours bouncing", TimelineElType::ColourChase, 3, DirectionBounce, 0, 1000,
         2000, 500},
        {"chase, 3 colours forwards", TimelineElType::ColourChase, 3, DirectionForwards, 0, 1000,
         2000, 666},
        {"chase, 1 colour bouncing", TimelineElType::ColourChase, 1, DirectionBounce, 0, 3000, 2000,
         2000},
        {"chase without colours", TimelineElType::ColourChase, 0, DirectionBounce, 0, 1000, 2000,
         1000},
    };
    for (const Row &row : table) {
        TimelineEl element = elementOn({rowA}, row.type);
        element.parameters.colours.resize(row.colours);
        // Set only for the random type, so it doubles as the marker that picks which parameter
        // block to read back.
        std::int32_t *stepTime = nullptr;
        if (row.type == TimelineElType::RandomColour) {
            auto &random = element.parameters.get<RandomColourParameters>();
            random.steps = row.steps;
            random.fade = row.stepTime;
            stepTime = &random.fade;
        } else {
            auto &chase = element.parameters.get<ColourChaseParameters>();
            chase.direction = row.direction;
            chase.fade = row.stepTime;
        }
        // The fragment is placed long first and then cut to 1000 plus the case's duration, so the
        // rescale happens inside setEndTime.
        TimelineFragment fragment(element, TimelineFragment::NoFrameArray, 1000, 60000, 0, 0);
        fragment.setEndTime(1000 + row.duration);
        EXPECT_EQ(1000 + row.duration, fragment.end) << row.what;
        const std::int32_t result =
            stepTime ? fragment.element.parameters.get<RandomColourParameters>().fade
                     : fragment.element.parameters.get<ColourChaseParameters>().fade;
        EXPECT_EQ(row.expected, result) << row.what;
    }
}

TEST(TimelineFragment, ReplacingTheElement)
{
    const RGBData red{200, 0, 0, 255, 128, RGBData::AllComponents};
    TimelineEl stars = elementOn({rowA}, TimelineElType::Starfield);
    stars.parameters.colours = {red, red};

    // The same type: the frames change only when something they show changes.
    TimelineFragment withFrames(stars, 4, 0, 1000, 0, 0);
    TimelineEl crossfaded = stars;
    crossfaded.crossfadePath = 2;
    // A new crossfade path is taken but reported false, since it does not change what the frames
    // show; a new speed is reported true.
    EXPECT_FALSE(withFrames.setTimelineEl(crossfaded, 4));
    EXPECT_EQ(2u, withFrames.element.crossfadePath);
    TimelineEl faster = stars;
    faster.parameters.get<StarfieldParameters>().speed = 5;
    EXPECT_TRUE(withFrames.setTimelineEl(faster, 4));
    EXPECT_EQ(5, withFrames.element.parameters.get<StarfieldParameters>().speed);

    TimelineFragment withoutFrames(stars, TimelineFragment::NoFrameArray, 0, 1000, 0, 0);
    // Without a frame array there are no frames to renew, so even the speed change reports false.
    EXPECT_FALSE(withoutFrames.setTimelineEl(faster, TimelineFragment::NoFrameArray));

    // Another type: the element becomes one of it with the frame array given.
    TimelineEl sparkle = elementOn({rowA}, TimelineElType::Sparkle);
    sparkle.parameters.colours = {red, red, red};
    sparkle.parameters.get<SparkleParameters>().density = 9;
    // A change of type takes the new element's colours and parameters and the frame array passed
    // in. Here that is none and the result is false; with 8 at the next change, the result is
    // true.
    EXPECT_FALSE(withFrames.setTimelineEl(sparkle, TimelineFragment::NoFrameArray));
    EXPECT_EQ(TimelineElType::Sparkle, withFrames.element.getType());
    EXPECT_EQ(TimelineFragment::NoFrameArray, withFrames.frameArrayId);
    EXPECT_EQ(3u, withFrames.element.parameters.colours.size());
    EXPECT_EQ(9u, withFrames.element.parameters.get<SparkleParameters>().density);

    EXPECT_TRUE(withFrames.setTimelineEl(stars, 8));
    EXPECT_EQ(8u, withFrames.frameArrayId);
    EXPECT_EQ(2u, withFrames.element.parameters.colours.size());

    // setCompositionId writes into the contained element.
    withFrames.setCompositionId(6);
    EXPECT_EQ(6u, withFrames.element.compositionId);
}

// ---------------------------------------------------------------------------------------
// Waypoint sections

TEST(WaypointSection, StreamFormWithTwoEvents)
{
    WaypointSection section;
    section.start = 10000;
    section.end = 20000;
    section.events[1] = WaypointSection::AstroEvent(3, 10);
    section.events[2] = WaypointSection::AstroEvent(6, -5);
    // Start, end, then a map of index and event framed by tag 333.
    const std::string hex = "00002710 00004e20 0008 00000002"
                            " 0001 014d 03 000a"
                            " 0002 014d 06 fffb";
    EXPECT_EQ("", differenceFromHex(
                      hex, ValueStreams::write([&](OutStream &out) { section.save(out); })));

    WaypointSection loaded;
    loaded.events[9] = WaypointSection::AstroEvent(1, 1); // replaced by what is read
    ValueStreams::read(hex, ValueStreams::CurrentVersion, [&](InStream &in) { loaded.load(in); });
    EXPECT_EQ(section, loaded);

    const WaypointSection unread;
    EXPECT_EQ(0x7FFFFFFF, unread.start);
    EXPECT_EQ(0x7FFFFFFF, unread.end);
    EXPECT_EQ(255, WaypointSection::AstroEvent().type);
}

TEST(WaypointSection, DefaultAstroTimes)
{
    struct Row
    {
        std::uint8_t type;
        std::int16_t offset;
        std::int32_t time;
    };
    // Each time is a base for the type plus the offset in minutes. Type 3 with 10 gives 20160000 +
    // 10 × 60000 = 20760000, and type 1 with -60 gives 64800000 − 3600000 = 61200000. Types 9 and
    // 255 have base 0, so only the offset counts.
    const std::vector<Row> table = {
        {0, 0, 21600000},   {1, 0, 64800000}, {2, 0, 0},          {3, 0, 20160000},
        {4, 0, 66240000},   {5, 0, 18720000}, {6, 0, 67680000},   {3, 10, 20760000},
        {1, -60, 61200000}, {9, 90, 5400000}, {255, -2, -120000},
    };
    for (const Row &row : table)
        EXPECT_EQ(row.time, WaypointSection::getDefaultAstroTime(row.type, row.offset))
            << int(row.type) << " " << row.offset;
}

} // namespace
