/*
 * Tests ColourGradient, which keeps its points in two maps. points maps a 16-bit position to a
 * point carrying id, colour and midpoint, and positions maps each id back to its position.
 * addPoint decides a new point's colour and id, and load reads a stored list whose layout depends
 * on the file version. The comparison operators look at both maps. The load tests write bytes with
 * the test writer and require the stream to be used up completely.
 */
#include "legacy_show/timeline/colour_gradient.h"

#include "legacy_show/show/show_streamer.h"
#include "support/byte_compare.h"
#include "support/v1_streamer_over_bytes.h"
#include "support/v1_timeline_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Zith::ColourGradient;
using Zith::RGBData;

namespace {

const RGBData red{255, 0, 0, 255, 128, 1};
const RGBData green{0, 255, 0, 255, 128, 1};
const RGBData blue{0, 0, 255, 255, 128, 1};
const RGBData white{255, 255, 255, 255, 128, 1};
// A colour whose flag bit 0 is clear: "no colour of its own".
const RGBData unset{10, 20, 30, 40, 50, 0};

// Formats all six colour fields as hex. A mismatch then prints readably, and every field, flags
// included, takes part in the comparison.
std::string bytesOf(const RGBData &c)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02x %02x %02x %02x %02x %02x", c.red, c.green, c.blue,
                  c.alpha, c.extra, c.flags);
    return text;
}

// Adds the points in order through addPoint, so they get ids 0, 1 and so on, as a fresh gradient
// would give them.
ColourGradient gradientOf(std::initializer_list<std::pair<uint16_t, RGBData>> points)
{
    ColourGradient g;
    for (const auto &p : points)
        g.addPoint(p.first, p.second);
    return g;
}

TEST(ColourGradientAddPoint, Rules)
{
    struct Row
    {
        const char *what;
        ColourGradient before;
        uint16_t position;
        RGBData colour;
        uint32_t expectedId;
        RGBData expectedColour;
        size_t expectedPoints;
    };
    // A new point with no colour of its own copies the nearest point above it, or the last point
    // when none lies above. With no points at all it becomes white. A new id is the next one after
    // the highest (2 after 0 and 1). Adding at an occupied position returns that point's id and
    // replaces its colour only when one is given.
    const Row rows[] = {
        {"first point without a colour is white", ColourGradient(), 0x1000, unset, 0, white, 1},
        {"first point with a colour keeps it", ColourGradient(), 0x1000, red, 0, red, 1},
        {"between two points takes the one above", gradientOf({{0, red}, {0xFFFF, blue}}), 0x8000,
         unset, 2, blue, 3},
        {"below the first point takes the first", gradientOf({{0x4000, red}, {0xFFFF, blue}}),
         0x1000, unset, 2, red, 3},
        {"beyond the last point takes the last", gradientOf({{0, red}, {0x4000, green}}), 0x8000,
         unset, 2, green, 3},
        {"a colour of its own wins", gradientOf({{0, red}, {0xFFFF, blue}}), 0x8000, green, 2,
         green, 3},
        {"occupied position, colour given: recoloured", gradientOf({{0, red}, {0xFFFF, blue}}),
         0xFFFF, green, 1, green, 2},
        {"occupied position, no colour: unchanged", gradientOf({{0, red}, {0xFFFF, blue}}), 0xFFFF,
         unset, 1, blue, 2},
    };
    for (const Row &r : rows) {
        ColourGradient g = r.before;
        EXPECT_EQ(r.expectedId, g.addPoint(r.position, r.colour)) << r.what;
        ASSERT_EQ(1u, g.points.count(r.position)) << r.what;
        const Zith::ColourGradientPoint &p = g.points.at(r.position);
        EXPECT_EQ(bytesOf(r.expectedColour), bytesOf(p.colour)) << r.what;
        EXPECT_EQ(r.expectedId, p.id) << r.what;
        // Every point checked here, old or new, carries the default midpoint 0x8000.
        EXPECT_EQ(0x8000, p.midpoint) << r.what;
        EXPECT_EQ(r.expectedPoints, g.points.size()) << r.what;
        EXPECT_EQ(r.expectedPoints, g.positions.size()) << r.what;
        // positions must lead back from the returned id to the position the point was added at.
        EXPECT_EQ(r.position, g.positions.at(r.expectedId)) << r.what;
    }
}

class GradientLoad : public ::testing::Test
{
protected:
    // Writes the points in the given version's layout and loads them. Any unread byte fails the
    // test, which catches layout mismatches between writer and loader.
    ColourGradient load(uint16_t version, const std::vector<V1Test::GradientPointValues> &points)
    {
        V1Test::ShowBytes b(version);
        V1Test::writeGradient(b, points);
        auto s = files.open(version, b.data());
        ColourGradient g;
        g.load(*s);
        EXPECT_EQ(0u, s->bytesLeft());
        return g;
    }
    V1Test::StreamerOverBytes files;
};

TEST_F(GradientLoad, NextIdFollowsTheHighestId)
{
    V1Test::GradientPointValues a, b;
    a.position = 0;
    a.id = 0;
    b.position = 0xFFFF;
    b.id = 5;
    ColourGradient g = load(454, {a, b});
    // The next id is one past the highest loaded id, 5, not the point count of 2.
    EXPECT_EQ(6u, g.addPoint(0x8000, unset));
}

TEST_F(GradientLoad, PositionsByVersion)
{
    struct Row
    {
        uint16_t version;
        float fraction;
        uint16_t position;
        uint16_t expected;
    };
    // Version 54 stores a fraction that the loader multiplies by 65535 and truncates. 0.5 gives
    // 32767.5, kept as 32767, and 0.25 gives 16383.75, kept as 16383. From version 55 the 16-bit
    // position is stored directly.
    const Row rows[] = {
        {54, 0.5f, 0, 32767},  {54, 1.0f, 0, 65535},   {54, 0.0f, 0, 0},
        {54, 0.25f, 0, 16383}, {55, 0.5f, 1234, 1234},
    };
    for (const Row &r : rows) {
        V1Test::GradientPointValues p;
        p.fraction = r.fraction;
        p.position = r.position;
        p.id = 3;
        ColourGradient g = load(r.version, {p});
        ASSERT_EQ(1u, g.points.size()) << r.version << " " << r.fraction;
        EXPECT_EQ(r.expected, g.points.begin()->first) << r.version << " " << r.fraction;
        EXPECT_EQ(r.expected, g.positions.at(3)) << r.version << " " << r.fraction;
    }
}

TEST_F(GradientLoad, SecondPointAtOnePositionOverwritesTheFirst)
{
    V1Test::GradientPointValues a, b;
    a.position = b.position = 0x2000;
    a.id = 1;
    a.colour = {255, 0, 0, 255, 128, 1};
    a.midpoint = 0x1000;
    b.id = 2;
    b.colour = {0, 0, 255, 255, 128, 1};
    b.midpoint = 0x3000;
    // Both points share position 0x2000, so the second replaces the first in points. Yet both ids
    // stay in positions, each leading to 0x2000.
    ColourGradient g = load(454, {a, b});
    ASSERT_EQ(1u, g.points.size());
    const Zith::ColourGradientPoint &p = g.points.at(0x2000);
    EXPECT_EQ(2u, p.id);
    EXPECT_EQ(bytesOf(blue), bytesOf(p.colour));
    EXPECT_EQ(0x3000, p.midpoint);
    ASSERT_EQ(2u, g.positions.size());
    EXPECT_EQ(0x2000, g.positions.at(1));
    EXPECT_EQ(0x2000, g.positions.at(2));
}

TEST_F(GradientLoad, StoredLayout)
{
    // Count, then per point position, id, colour (alpha, extra and flags from 392) and midpoint.
    const std::string body = V1Test::fromHex("01 00  00 80  07 00  11 22 33 44 55 01  00 40");
    // Values are little-endian, so 00 80 is position 0x8000 and 07 00 is id 7.
    auto s = files.open(454, body);
    ColourGradient g;
    g.load(*s);
    ASSERT_EQ(1u, g.points.size());
    const Zith::ColourGradientPoint &p = g.points.at(0x8000);
    EXPECT_EQ(7u, p.id);
    EXPECT_EQ("11 22 33 44 55 01", bytesOf(p.colour));
    EXPECT_EQ(0x4000, p.midpoint);

    V1Test::ShowBytes written(454);
    V1Test::GradientPointValues wp;
    wp.position = 0x8000;
    wp.id = 7;
    wp.colour = {0x11, 0x22, 0x33, 0x44, 0x55, 0x01};
    wp.midpoint = 0x4000;
    V1Test::writeGradient(written, {wp});
    // The writer must produce the same bytes, which ties writer and loader to this one layout.
    EXPECT_TRUE(sameBytes(body, written.data()));
}

TEST_F(GradientLoad, DamagedGradientsAreReadErrors)
{
    struct Row
    {
        const char *what;
        const char *hex;
    };
    // A count of 65535 with only two bytes left, and a point that stops inside its colour, must
    // both raise the read error rather than load part of a gradient.
    const Row rows[] = {
        {"count beyond the file", "ff ff 00 00"},
        {"point cut short", "01 00 00 80 07 00 11 22"},
    };
    for (const Row &r : rows) {
        auto s = files.open(454, V1Test::fromHex(r.hex));
        ColourGradient g;
        try {
            g.load(*s);
            ADD_FAILURE() << r.what << ": no error";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string("Error reading/writing from file"), e.what()) << r.what;
        }
    }
}

TEST(ColourGradientCompare, EqualOnlyWithEqualPointsAndIds)
{
    ColourGradient a = gradientOf({{0, red}, {0xFFFF, blue}});
    ColourGradient b = gradientOf({{0, red}, {0xFFFF, blue}});
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    // Equality covers each point's midpoint, the positions map (an extra id 9 entry below) and the
    // colour fields down to extra.
    b.points.at(0xFFFF).midpoint = 0x7000;
    EXPECT_FALSE(a == b);
    b = a;
    b.positions[9] = 0;
    EXPECT_TRUE(a != b);
    b = a;
    b.points.at(0).colour.extra = 1;
    EXPECT_TRUE(a != b);
}

} // namespace
