/*
 * Checks the colour types used by gradients: the six-byte RGBData with its component mask, the
 * ordering of GradientStop, and ColourGradient, which holds points keyed both by a 16-bit position
 * and by an id. A lookup blends the points on either side of a position and can scale the colour
 * to full brightness. Edits add, move, recolour and remove points by id, and the list from
 * toGradientStops follows each change. The binary form stores a 16-bit count and then the points
 * in position order; loading rebuilds the set and drops records whose position or id is already
 * taken.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "describe_colours.h"
#include "programming/colour_gradient.h"
#include "programming/rgb_data.h"
#include "value_streams.h"

namespace {

using ValueStreams::differenceFromHex;

// All three use mask 0x1F, which addPoint takes as a complete colour.
const RGBData red{255, 0, 0, 255, 128, 0x1F};
const RGBData blue{0, 0, 255, 255, 128, 0x1F};
const RGBData white{255, 255, 255, 255, 128, 0x1F};

// Points are added in the given order, so ids run 0, 1, 2 in list order and not by position.
ColourGradient gradientOf(const std::vector<std::pair<std::uint16_t, RGBData>> &points)
{
    ColourGradient gradient;
    for (const auto &[position, colour] : points)
        gradient.addPoint(position, colour);
    return gradient;
}

// points() iterates in position order, as the sorted results below show.
std::vector<std::uint16_t> positionsOf(const ColourGradient &gradient)
{
    std::vector<std::uint16_t> positions;
    for (const auto &entry : gradient.points())
        positions.push_back(entry.first);
    return positions;
}

// ---------------------------------------------------------------------------------------
// RGBData

TEST(RGBData, DefaultIsBlackWithOnlyTheFourthAndFifthGiven)
{
    // The default has colour bytes 0, a fourth byte of 255, a fifth of 128 and mask 0x18, which is
    // the two bits 0x1F has above its low three.
    EXPECT_EQ(describe(RGBData{0, 0, 0, 255, 128, 0x18}), describe(RGBData()));
}

TEST(RGBData, StreamsItsSixBytesInOrder)
{
    const RGBData colour{1, 2, 3, 4, 5, 0x1F};
    // The six bytes go out unchanged and in field order, with no header.
    EXPECT_EQ("", differenceFromHex("01 02 03 04 05 1f",
                                    ValueStreams::write([&](OutStream &out) { out << colour; })));
}

// Up to version 102 the mask byte was a single flag: 1 meant every component given.
TEST(RGBData, OldMaskFlagBecomesAFullMaskOrNone)
{
    struct Row
    {
        std::uint16_t version;
        const char *maskHex;
        std::uint8_t expected;
    };
    // Up to version 102 only a mask byte of exactly 01 becomes 0x1F, and any other byte, even 1f,
    // becomes 0. From version 103 the byte is kept as read.
    const std::vector<Row> rows = {
        {102, "01", 0x1F}, {102, "05", 0x00}, {102, "1f", 0x00}, {50, "01", 0x1F},
        {103, "05", 0x05}, {103, "01", 0x01}, {146, "1f", 0x1F},
    };
    for (const Row &row : rows) {
        RGBData colour;
        ValueStreams::read(std::string("0a 0b 0c 0d 0e ") + row.maskHex, row.version,
                           [&](InStream &in) { in >> colour; });
        EXPECT_EQ(describe(RGBData{10, 11, 12, 13, 14, row.expected}), describe(colour))
            << "version " << row.version << " mask " << row.maskHex;
    }
}

TEST(GradientStop, OrdersByPositionThenByTheColourBytes)
{
    const GradientStop early{0.25, RGBData{9, 9, 9, 9, 9, 9}};
    const GradientStop late{0.5, RGBData{0, 0, 0, 0, 0, 0}};
    const GradientStop lateBluer{0.5, RGBData{0, 0, 1, 0, 0, 0}};
    const GradientStop lateHighMask{0.5, RGBData{0, 0, 0, 0, 0, 0xFF}};
    // Positions are compared first; only equal positions fall through to the colour bytes, taken
    // in order.
    EXPECT_TRUE(early < late);
    EXPECT_TRUE(late < lateBluer);
    EXPECT_TRUE(late < lateHighMask); // bytes compare unsigned
    EXPECT_FALSE(late < late);
}

// ---------------------------------------------------------------------------------------
// lookup

TEST(ColourGradient, LookupTable)
{
    struct Row
    {
        const char *name;
        std::vector<std::pair<std::uint16_t, RGBData>> points;
        std::uint16_t position;
        bool normalise;
        RGBData expected;
        std::optional<std::uint32_t> level; // nullopt: the level is left alone
    };
    const RGBData green{0, 255, 0, 255, 128, 0x1F};
    // Normalising scales the colour bytes so the largest is 255: amber's 100, 50, 0 becomes 255,
    // 127, 0. The fourth and fifth bytes are left alone, and the level is the largest byte times
    // 257, so 100 gives 25700.
    const RGBData amber{100, 50, 0, 7, 9, 0x1F};
    const RGBData darkRed{100, 0, 0, 255, 0, 0x1F};
    // Normalised, both ends become pure red and pure blue, so the midpoint gives red-to-blue's
    // 128, 0, 127. The level blends the largest bytes 100 and 200 to 150, which gives 150 × 257 =
    // 38550.
    const RGBData darkBlue{0, 0, 200, 255, 200, 0x1F};
    // Each expected byte is the lower point's value plus the difference times the fraction, cut
    // toward zero. A quarter of the way from 255 to 0 is 255 − 63 = 192, and from 0 to 255 it is
    // 63. Outside the points the nearest end colour is returned, and an empty gradient returns the
    // default RGBData.
    const std::vector<Row> rows = {
        {"empty at 0", {}, 0, false, RGBData(), std::nullopt},
        {"empty at 0x8000 normalised", {}, 0x8000, true, RGBData(), std::nullopt},
        {"empty at 0xFFFF", {}, 0xFFFF, false, RGBData(), std::nullopt},
        {"red to blue, middle",
         {{0, red}, {0xFFFF, blue}},
         0x8000,
         false,
         RGBData{128, 0, 127, 255, 128, 0x1F},
         std::nullopt},
        {"red to blue, at the first point",
         {{0, red}, {0xFFFF, blue}},
         0,
         false,
         red,
         std::nullopt},
        {"red to blue, at the last point",
         {{0, red}, {0xFFFF, blue}},
         0xFFFF,
         false,
         blue,
         std::nullopt},
        {"below the first point",
         {{0x1000, green}, {0x2000, red}},
         0x0800,
         false,
         green,
         std::nullopt},
        {"above the last point",
         {{0x1000, green}, {0x2000, red}},
         0x3000,
         false,
         red,
         std::nullopt},
        {"single point as stored", {{0x4000, amber}}, 0x0100, false, amber, std::nullopt},
        {"single point normalised",
         {{0x4000, amber}},
         0x0100,
         true,
         RGBData{255, 127, 0, 7, 9, 0x1F},
         25700u},
        {"black stays black when normalised",
         {{0, RGBData{0, 0, 0, 255, 128, 0x1F}}},
         0,
         true,
         RGBData{0, 0, 0, 255, 128, 0x1F},
         0u},
        {"fifth component interpolated",
         {{0, darkRed}, {0xFFFF, darkBlue}},
         0x8000,
         false,
         RGBData{50, 0, 100, 255, 100, 0x1F},
         std::nullopt},
        {"normalised interpolation",
         {{0, darkRed}, {0xFFFF, darkBlue}},
         0x8000,
         true,
         RGBData{128, 0, 127, 255, 100, 0x1F},
         38550u},
        {"a quarter of the way",
         {{0, red}, {0x100, blue}},
         0x40,
         false,
         RGBData{192, 0, 63, 255, 128, 0x1F},
         std::nullopt},
    };
    for (const Row &row : rows) {
        const ColourGradient gradient = gradientOf(row.points);
        // A marker value, so a level that the lookup did not write shows up. Unnormalised lookups
        // and the empty gradient leave it as it is.
        std::uint32_t level = 0xDEADBEEF;
        EXPECT_EQ(describe(row.expected),
                  describe(gradient.lookup(row.position, row.normalise, &level)))
            << row.name;
        EXPECT_EQ(row.level.value_or(0xDEADBEEF), level) << row.name;
    }
}

// ---------------------------------------------------------------------------------------
// Editing points

TEST(ColourGradient, AddPointTakesOnlyACompleteColour)
{
    ColourGradient gradient;
    // Mask 0x18 lacks the low three bits, so this colour is not complete.
    const RGBData partial{1, 2, 3, 4, 5, 0x18};
    // The first point without a complete colour is white.
    EXPECT_EQ(0u, gradient.addPoint(0x8000, partial));
    EXPECT_EQ(describe(white), describe(gradient.getPoint(0).colour));
    // A new point gets midpoint 0x8000.
    EXPECT_EQ(0x8000, gradient.getPoint(0).midpoint);

    gradient.clear();
    EXPECT_EQ(0u, gradient.addPoint(0, red));
    // Ids follow the order of adding, so the point at 0xFFFF gets id 1.
    EXPECT_EQ(1u, gradient.addPoint(0xFFFF, blue));
    // Between two points: the colour of the point above.
    EXPECT_EQ(2u, gradient.addPoint(0x4000, partial));
    EXPECT_EQ(describe(blue), describe(gradient.getPoint(2).colour));

    // Above every point: the colour of the last one.
    ColourGradient upper = gradientOf({{0x1000, red}, {0x2000, blue}});
    const std::uint32_t id = upper.addPoint(0x3000, partial);
    EXPECT_EQ(describe(blue), describe(upper.getPoint(id).colour));

    // At an occupied position: the same id, recoloured only by a complete colour.
    const RGBData other{9, 8, 7, 6, 5, 0x1F};
    EXPECT_EQ(2u, gradient.addPoint(0x4000, other));
    EXPECT_EQ(describe(other), describe(gradient.getPoint(2).colour));
    // A partial colour at a taken position leaves the stored colour and still returns the existing
    // id.
    EXPECT_EQ(2u, gradient.addPoint(0x4000, partial));
    EXPECT_EQ(describe(other), describe(gradient.getPoint(2).colour));
    // Adding at a taken position creates no new point.
    EXPECT_EQ(3u, gradient.points().size());
}

TEST(ColourGradient, NewIdsFollowTheHighestId)
{
    // A new id is one above the highest id still present, not a running counter. After removing 0
    // the next id is 3; after removing 3 and 2 the highest left is 1, so id 2 is used again.
    ColourGradient gradient = gradientOf({{0, red}, {10, red}, {20, red}});
    gradient.removePoint(0);
    EXPECT_EQ(3u, gradient.addPoint(30, red));
    gradient.removePoint(3);
    gradient.removePoint(2);
    EXPECT_EQ(2u, gradient.addPoint(40, red));
    EXPECT_EQ(40, gradient.getPosition(2));
}

TEST(ColourGradient, SetPositionTable)
{
    struct Row
    {
        const char *name;
        std::vector<std::uint16_t> occupied; // the moving point is the first
        std::int16_t delta;
        std::uint16_t expected;
    };
    // setPosition moves by the signed delta and clamps to 0 to 0xFFFF. At a taken place it keeps
    // going the same way, and at an end it turns back; it stays put if the search reaches its own
    // place. For example, from 0xFFFC by 3 the clamp gives 0xFFFF, which is taken, so it turns,
    // finds 0xFFFE taken and 0xFFFD free.
    const std::vector<Row> rows = {
        {"free target", {100, 200}, 10, 110},
        {"onto an occupied place, on to the next free one", {100, 110, 111}, 10, 112},
        {"downwards past occupied places", {100, 90, 89}, -10, 88},
        {"no move", {100, 110}, 0, 100},
        {"limited at 0", {5}, -10, 0},
        {"0xFFFE by +10 ends at 0xFFFF", {0xFFFE}, 10, 0xFFFF},
        {"already at the top", {0xFFFF}, 5, 0xFFFF},
        {"turns at the top and finds no place", {0xFFFD, 0xFFFE, 0xFFFF}, 1, 0xFFFD},
        {"turns at the top and finds a place", {0xFFFC, 0xFFFE, 0xFFFF}, 3, 0xFFFD},
        {"turns at 0", {2, 0}, -5, 1},
    };
    for (const Row &row : rows) {
        ColourGradient gradient;
        for (std::uint16_t position : row.occupied)
            gradient.addPoint(position, red);
        // Recolouring id 0 lets the checks below confirm that the same point moved and kept its
        // colour.
        gradient.setColour(0, blue);
        const auto stopsBefore = gradient.toGradientStops();
        EXPECT_EQ(row.expected, gradient.setPosition(0, row.delta)) << row.name;
        EXPECT_EQ(row.expected, gradient.getPosition(0)) << row.name;
        EXPECT_EQ(describe(blue), describe(gradient.getPoint(0).colour)) << row.name;
        EXPECT_EQ(row.occupied.size(), gradient.points().size()) << row.name;
        // The stops follow the move.
        const bool moved = row.expected != row.occupied.front();
        // The stops change exactly when the position changes.
        EXPECT_EQ(moved, stopsBefore != gradient.toGradientStops()) << row.name;
    }
}

TEST(ColourGradient, RemoveAndRecolourRefreshTheStops)
{
    ColourGradient gradient = gradientOf({{0, red}, {0xFFFF, blue}});
    // A stop position is the point position divided by 0xFFFF, so 0xFFFF maps to 1.0.
    const ColourGradient::Stops expected = {{0.0, red}, {1.0, blue}};
    EXPECT_EQ(expected, gradient.toGradientStops());

    gradient.setColour(1, white);
    EXPECT_EQ((ColourGradient::Stops{{0.0, red}, {1.0, white}}), gradient.toGradientStops());
    gradient.removePoint(0);
    EXPECT_EQ((ColourGradient::Stops{{1.0, white}}), gradient.toGradientStops());
    // After removal the id is unknown, so getPoint throws.
    EXPECT_THROW(gradient.getPoint(0), std::runtime_error);
    gradient.clear();
    EXPECT_TRUE(gradient.toGradientStops().empty());
    // An empty gradient is not valid.
    EXPECT_FALSE(gradient.isValid());
}

TEST(ColourGradient, FromGradientStopsTruncatesPositions)
{
    const ColourGradient gradient = ColourGradient::fromGradientStops(
        {{-0.5, red}, {0.5, blue}, {0.99999, white}, {2.0, RGBData{1, 1, 1, 1, 1, 0x1F}}});
    // Positions are the fraction times 65535, cut toward zero and clamped. So 0.5 gives 32767, not
    // 32768; 0.99999 gives 65534; −0.5 gives 0; and 2.0 gives 65535.
    EXPECT_EQ((std::vector<std::uint16_t>{0, 32767, 65534, 65535}), positionsOf(gradient));
    // Ids follow the order of the stops, so the second stop, blue, has id 1.
    EXPECT_EQ(describe(blue), describe(gradient.getPoint(1).colour));
}

TEST(ColourGradient, SetMidpointChangesNothing)
{
    ColourGradient gradient = gradientOf({{0, red}, {0xFFFF, blue}});
    const ColourGradient before = gradient;
    // The midpoint keeps its default 0x8000 and the gradient stays equal to its copy.
    gradient.setMidpoint(0, 0x1234);
    EXPECT_EQ(before, gradient);
    EXPECT_EQ(0x8000, gradient.getPoint(0).midpoint);
}

TEST(ColourGradient, UnknownIdsInLookupsThrow)
{
    const ColourGradient gradient = gradientOf({{0, red}});
    // Both the id one past the last and the largest id are unknown.
    for (std::uint32_t id : {1u, 0xFFFFFFFFu}) {
        try {
            gradient.getPosition(id);
            ADD_FAILURE() << "no exception for id " << id;
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ("Invalid colour gradient point lookup", e.what());
        }
        EXPECT_THROW(gradient.getPoint(id), std::runtime_error);
    }
}

TEST(ColourGradientDeathTest, UnknownIdsInEditsAreFatal)
{
    ColourGradient gradient = gradientOf({{0, red}});
    // With an unknown id, edits end the process through an assertion instead of throwing as the
    // lookups do.
    EXPECT_DEATH(gradient.removePoint(7), "Error Assert: 'iPosition != idToPosition.end\\(\\)' is "
                                          "FALSE at line 85 in file programming/colour_gradient");
    EXPECT_DEATH(gradient.setColour(7, red), "is FALSE at line 321 in file");
    EXPECT_DEATH(gradient.setPosition(7, 1), "is FALSE at line 248 in file");
}

TEST(ColourGradient, EqualityComparesPositionsIdsColoursAndMidpoints)
{
    const ColourGradient base = gradientOf({{0, red}, {0xFFFF, blue}});
    EXPECT_EQ(base, gradientOf({{0, red}, {0xFFFF, blue}}));
    // Adding the same points in the other order swaps their ids, and ids take part in equality.
    EXPECT_NE(base, gradientOf({{0xFFFF, blue}, {0, red}})); // ids swapped
    EXPECT_NE(base, gradientOf({{1, red}, {0xFFFF, blue}}));
    EXPECT_NE(base, gradientOf({{0, red}, {0xFFFF, white}}));
    EXPECT_NE(base, ColourGradient());
}

// ---------------------------------------------------------------------------------------
// Stream form

const char *const twoPointHex = "0002"
                                "0000 0000 ff0000ff801f 8000"
                                "ffff 0001 0000ffff801f 8000";

TEST(ColourGradient, SavesCountThenEachPointInPositionOrder)
{
    // The point at 0xFFFF is added first and gets id 0, yet the save is sorted by position. Each
    // record is the position, the id, the six colour bytes and the midpoint.
    const ColourGradient gradient = gradientOf({{0xFFFF, blue}, {0, red}});
    const std::string expected = "0002"
                                 "0000 0001 ff0000ff801f 8000"
                                 "ffff 0000 0000ffff801f 8000";
    EXPECT_EQ("", differenceFromHex(
                      expected, ValueStreams::write([&](OutStream &out) { gradient.save(out); })));
    // An empty gradient saves only a zero count.
    EXPECT_EQ("", differenceFromHex("0000", ValueStreams::write([](OutStream &out) {
                                        ColourGradient().save(out);
                                    })));
}

TEST(ColourGradient, LoadsExactlyTheStoredPoints)
{
    ColourGradient loaded = gradientOf({{0x1234, white}});
    // Loading replaces the existing point at 0x1234 instead of merging with it.
    ValueStreams::read(twoPointHex, 146, [&](InStream &in) { loaded.load(in); });
    EXPECT_EQ(gradientOf({{0, red}, {0xFFFF, blue}}), loaded);
    // A new point continues from the stored ids.
    EXPECT_EQ(2u, loaded.addPoint(0x100, red));

    // Midpoints come only from stored data.
    ColourGradient withMidpoint;
    // This record has position 0x10, id 7 and midpoint 0x4000.
    ValueStreams::read("0001 0010 0007 010203ff801f 4000", 146,
                       [&](InStream &in) { withMidpoint.load(in); });
    EXPECT_EQ(0x4000, withMidpoint.getPoint(7).midpoint);
    EXPECT_EQ(0x10, withMidpoint.getPosition(7));
}

TEST(ColourGradient, DamagedGradientsKeepOnePointPerPositionAndId)
{
    ColourGradient loaded;
    ValueStreams::read("0003"
                       "0010 0001 ff0000ff801f 8000"
                       "0010 0002 0000ffff801f 8000"  // position taken
                       "0020 0001 0000ffff801f 8000", // id taken
                       146, [&](InStream &in) { loaded.load(in); });
    // The second record is dropped for its position and the third for its id, which leaves only
    // the first.
    EXPECT_EQ((std::vector<std::uint16_t>{0x10}), positionsOf(loaded));
    EXPECT_EQ(0x10, loaded.getPosition(1));
    EXPECT_THROW(loaded.getPosition(2), std::runtime_error);
}

TEST(ColourGradient, ACountBeyondTheDataIsAReadError)
{
    ColourGradient loaded;
    // The count 0xFFFF asks for far more records than the two bytes that follow.
    QByteArray bytes = QByteArray::fromHex("ffff 0000");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BinaryInStream in;
    in.setBuffer(buffer);
    EXPECT_THROW(loaded.load(in), std::runtime_error);
}

TEST(ColourGradient, TextFormRoundTrip)
{
    ColourGradient gradient = gradientOf({{0, red}, {0x7000, white}, {0xFFFF, blue}});
    // Removing the middle point leaves ids 0 and 2; because equality compares ids, the round trip
    // must keep the gap.
    gradient.removePoint(1);
    ColourGradient loaded;
    ValueStreams::textRoundTrip([&](OutStream &out) { out << gradient; },
                                [&](InStream &in) { in >> loaded; });
    EXPECT_EQ(gradient, loaded);
}

} // namespace
