/*
 * Checks the small readers and helpers that timeline loading builds on. It covers how a preset
 * type number maps to a family and to the frame-array and video tests, and how colours,
 * fixture-or-group keys and timeline show properties are read at each file version. It also covers
 * how the usage tracker adds, removes and loads its tables. The ValueFile fixture opens a streamer
 * over given bytes at a chosen version. Most rows read one value and then require that no bytes
 * are left, so a version branch that reads too much or too little fails its row.
 */
#include "legacy_show/show/show_streamer.h"
#include "legacy_show/timeline/timeline_show_helpers.h"
#include "legacy_show/timeline/usage_tracker.h"
#include "support/v1_show_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

#include <memory>

using V1Test::fromHex;

namespace {

class ValueFile : public ::testing::Test
{
protected:
    // Assigning the new streamer destroys the one from the previous call, so a reference returned
    // earlier must not be used after the next open; each loop pass therefore takes a fresh
    // reference.
    Zith::ShowStreamer &open(uint16_t version, const std::string &body)
    {
        streamer = files.open(version, body);
        return *streamer;
    }
    V1Test::StreamerOverBytes files;
    // Owns the current streamer, so the reference handed out by open stays valid until the next
    // call.
    std::unique_ptr<Zith::ShowStreamer> streamer;
};

TEST(TimelineTypes, PresetFamilies)
{
    struct Row
    {
        uint32_t type;
        unsigned family;
        bool frameArray;
        bool video;
    };
    // Each row gives a type with its expected family and the two flags. The rows sit on range
    // edges: 10 is family 0 while 11 and 99 fall to 13, and 100 is 2. 202 and 210 are family 1
    // without the frame-array flag while their neighbours have it. 401 and 899 drop to 13 yet
    // still count as video, so a moved bound fails here.
    const Row rows[] = {
        {0, 0, false, false},   {10, 0, false, false},   {11, 13, false, false},
        {99, 13, false, false}, {100, 2, false, false},  {200, 3, true, false},
        {201, 1, true, false},  {202, 1, false, false},  {205, 1, true, false},
        {208, 1, true, false},  {209, 1, true, false},   {210, 1, false, false},
        {211, 4, true, false},  {212, 13, false, false}, {300, 5, false, false},
        {301, 5, false, false}, {302, 13, false, false}, {400, 6, false, true},
        {401, 13, false, true}, {500, 7, false, true},   {600, 9, false, true},
        {601, 9, false, true},  {700, 11, false, true},  {800, 10, false, true},
        {899, 13, false, true}, {900, 13, false, false},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.family, Zith::LxCore::getPresetType(r.type)) << r.type;
        EXPECT_EQ(r.frameArray, Zith::LxCore::isFrameArrayType(r.type)) << r.type;
        EXPECT_EQ(r.video, Zith::LxCore::isVideoTimelineType(r.type)) << r.type;
    }
}

TEST_F(ValueFile, ColourByVersion)
{
    struct Row
    {
        uint16_t version;
        const char *hex;
        Zith::RGBData expected;
    };
    // The width changes with the version. At 108 the colour is three 32-bit words and the fourth
    // and fifth fields keep the seeded 9 and 7. At 243 and 280 it is four bytes: a fourth byte of
    // 3 gives 0 and 1 in the fourth and sixth fields, and 4 gives 255 and 4. 282 adds a fifth byte
    // for the sixth field, and 392 adds a byte that also replaces the seeded 7.
    const Row rows[] = {
        {108, "01 00 00 00 02 00 00 00 03 01 00 00", {1, 2, 3, 9, 7, 1}},
        {243, "01 02 03 03", {1, 2, 3, 0, 7, 1}},
        {243, "01 02 03 04", {1, 2, 3, 255, 7, 4}},
        {280, "01 02 03 03", {1, 2, 3, 0, 7, 1}},
        {282, "01 02 03 80 05", {1, 2, 3, 0x80, 7, 5}},
        {392, "01 02 03 80 06 05", {1, 2, 3, 0x80, 6, 5}},
    };
    for (const Row &r : rows) {
        Zith::ShowStreamer &s = open(r.version, fromHex(r.hex));
        // Seeded with 9 and 7 in the fourth and fifth fields, so each row shows which fields its
        // version leaves untouched.
        Zith::RGBData c{0, 0, 0, 9, 7, 0};
        s >> c;
        EXPECT_EQ(r.expected, c) << r.version << " " << r.hex;
        // No bytes may remain, which pins the exact size each version reads.
        EXPECT_EQ(0u, s.bytesLeft()) << r.version;
    }
}

TEST_F(ValueFile, TargetKeys)
{
    struct Row
    {
        uint16_t version;
        const char *hex;
        Zith::FixOrGroupKey expected;
        uint16_t id;
    };
    // At 46 the key is one little-endian 32-bit word whose high bits choose the first field:
    // 0x00300FFF gives 1, 0x80000102 gives 3, 0xC0000005 gives 4 and 0xA0000007 gives 5. At 47 the
    // key is eight separate bytes copied in order. In every row id16 equals the second field times
    // 256 plus the third, e.g. {3, 1, 2} gives 0x0102.
    const Row rows[] = {
        {46, "ff 0f 30 00", {1, 0, 3, 0, 0, 0, 0, 0}, 3},
        {46, "02 01 00 80", {3, 1, 2, 0, 0, 0, 0, 0}, 0x0102},
        {46, "05 00 00 c0", {4, 0, 5, 0, 0, 0, 0, 0}, 5},
        {46, "07 00 00 a0", {5, 0, 7, 0, 0, 0, 0, 0}, 7},
        {46, "34 52 71 16", {2, 1, 0x67, 2, 0x34, 0x15, 0, 0}, 0x0167},
        {47, "02 00 09 01 02 03 04 05", {2, 0, 9, 1, 2, 3, 4, 5}, 9},
    };
    for (const Row &r : rows) {
        Zith::ShowStreamer &s = open(r.version, fromHex(r.hex));
        Zith::FixOrGroupKey key;
        // b7 is set to 99 before reading and no row expects 99 there, so each row shows the read
        // overwrites it, with 0 at version 46.
        key.b7 = 99;
        s >> key;
        EXPECT_EQ(r.expected, key) << r.hex;
        EXPECT_EQ(r.id, key.id16()) << r.hex;
    }
}

TEST_F(ValueFile, TimelineShowPropertiesByVersion)
{
    Zith::TimelineShowProperties defaults;
    Zith::TimelineShowProperties other;
    // Two default-constructed objects must not differ, which is the baseline for the later check
    // that every loaded object does.
    EXPECT_FALSE(defaults != other);
    EXPECT_EQ(300000u, defaults.value1);
    EXPECT_EQ((Zith::RGBData{255, 255, 255, 255, 128, 1}), defaults.colour);

    struct Row
    {
        uint16_t version;
        const char *tail;
        uint32_t value6;
        Zith::RGBData colour;
    };
    // Each row supplies only what follows the common head. At 102 there is nothing, so the colour
    // stays at its default; at 105 there are three 32-bit colour words. From 206 come a 32-bit
    // value6, another 32-bit and a 16-bit value, then a four-byte colour at 206 and a six-byte one
    // at 392.
    const Row rows[] = {
        {102, "", 0, {255, 255, 255, 255, 128, 1}},
        {105, "0a 00 00 00 0b 00 00 00 0c 00 00 00", 0, {10, 11, 12, 255, 128, 1}},
        {206, "06 00 00 00 07 00 00 00 08 00  0a 0b 0c 00", 6, {10, 11, 12, 255, 128, 0}},
        {392, "06 00 00 00 07 00 00 00 08 00  0a 0b 0c 40 41 02", 6, {10, 11, 12, 0x40, 0x41, 2}},
    };
    for (const Row &r : rows) {
        V1Test::ShowBytes body(r.version);
        // The same head at every version: the text, four 32-bit values and a 16-bit value, of
        // which only value4 and value5 are checked.
        body.utf8("T").u32(1).u32(2).u32(3).u32(4).u16(5).raw(fromHex(r.tail));
        Zith::ShowStreamer &s = open(r.version, body.data());
        Zith::TimelineShowProperties p;
        p.load(s);
        EXPECT_EQ(std::string("T"), p.text.toStdString()) << r.version;
        EXPECT_EQ(4u, p.value4) << r.version;
        EXPECT_EQ(5u, p.value5) << r.version;
        EXPECT_EQ(r.value6, p.value6) << r.version;
        EXPECT_EQ(r.colour, p.colour) << r.version;
        EXPECT_EQ(0u, s.bytesLeft()) << r.version;
        // Even at 102, where the colour keeps its default, the text and values 4 and 5 make the
        // loaded object differ from the default one.
        EXPECT_TRUE(p != defaults) << r.version;
    }
}

TEST(UsageTracker, TriggerUsageAddAndRemove)
{
    Zith::UsageTracker t;
    // Traced: the first add of (1, 7, 2) and the final removal of 2 return true. A repeated add,
    // and the add and remove of 3 under the same key, return false. Afterwards group 1 holds
    // nothing for 7.
    EXPECT_TRUE(t.modTriggerUsage(1, 7, 2, true));
    EXPECT_FALSE(t.modTriggerUsage(1, 7, 2, true));
    EXPECT_FALSE(t.modTriggerUsage(1, 7, 3, true));
    EXPECT_FALSE(t.modTriggerUsage(1, 7, 3, false));
    EXPECT_TRUE(t.modTriggerUsage(1, 7, 2, false));
    EXPECT_EQ(0u, t.getGroupTriggerActionUsage(1).count(7));
    // Removing a use that was never added still creates the nested entries: key 4 appears with an
    // empty set under 9.
    t.modCustomPresetUsage(4, 9, 1, false);
    EXPECT_EQ(1u, t.customPresetUsage.count(4));
    EXPECT_TRUE(t.customPresetUsage[4][9].empty());
    t.modDALISceneUsage(2, 3, 5, true);
    EXPECT_EQ(1u, t.daliSceneUsage[2][3].count(5));
}

TEST_F(ValueFile, UsageTrackerTablesByVersion)
{
    // One group entry: member usage {1: {2}}, group usage {3}, then the trigger table (318 on)
    // or an old set that is dropped. Each later table holds {10: {20: {30}}}.
    auto body = [](uint16_t v) {
        V1Test::ShowBytes b(v);
        b.count(1).u32(5);
        b.count(1).u32(1).count(1).u32(2);
        b.count(1).u32(3);
        if (v >= 318)
            b.count(1).u32(7).count(1).u32(8);
        else
            b.count(1).u32(99);
        auto usageMap = [&b]() { b.count(1).u32(10).count(1).u32(20).count(1).u32(30); };
        usageMap(); // A
        if (v >= 5)
            usageMap(); // B
        if (v >= 230)
            usageMap(); // custom presets
        if (v >= 123)
            usageMap(); // DALI scenes
        if (v >= 207)
            usageMap(); // C
        if (v >= 309)
            b.count(1).u32(40).count(1).u32(10).count(1).u32(20).count(1).u32(30);
        return b.data();
    };
    struct Row
    {
        uint16_t version;
        bool b;
        bool presets;
        bool scenes;
        bool c;
        bool nested;
        bool triggers;
    };
    // Each row names which tables must hold one entry after loading. They match the body's version
    // edges except for the DALI scenes, whose table is written from 123 but only kept from 407.
    // Rows 123 to 406 therefore read and drop it, and the zero bytesLeft check proves those bytes
    // are still consumed.
    const Row rows[] = {
        {4, false, false, false, false, false, false},
        {97, true, false, false, false, false, false},
        {122, true, false, false, false, false, false},
        {123, true, false, false, false, false, false},
        {229, true, false, false, true, false, false},
        {230, true, true, false, true, false, false},
        {317, true, true, false, true, true, false},
        {318, true, true, false, true, true, true},
        {406, true, true, false, true, true, true},
        {407, true, true, true, true, true, true},
    };
    for (const Row &r : rows) {
        Zith::ShowStreamer &s = open(r.version, body(r.version));
        Zith::UsageTracker t;
        t.load(s);
        EXPECT_EQ(0u, s.bytesLeft()) << r.version;
        EXPECT_EQ(1u, t.groupUsage.at(5).memberUsage.at(1).count(2)) << r.version;
        EXPECT_EQ(1u, t.getGroupGroupUsage(5).count(3)) << r.version;
        // Before 318 the old set written in place of the trigger table is consumed but leaves the
        // trigger usage of group 5 empty.
        EXPECT_EQ(r.triggers ? 1u : 0u, t.getGroupTriggerActionUsage(5).size()) << r.version;
        EXPECT_EQ(1u, t.trackedUsageA.size()) << r.version;
        EXPECT_EQ(r.b ? 1u : 0u, t.trackedUsageB.size()) << r.version;
        EXPECT_EQ(r.presets ? 1u : 0u, t.customPresetUsage.size()) << r.version;
        EXPECT_EQ(r.scenes ? 1u : 0u, t.daliSceneUsage.size()) << r.version;
        EXPECT_EQ(r.c ? 1u : 0u, t.trackedUsageC.size()) << r.version;
        EXPECT_EQ(r.nested ? 1u : 0u, t.nestedUsage.size()) << r.version;
    }
}

TEST_F(ValueFile, UsageTrackerCountBeyondFileIsReadError)
{
    V1Test::ShowBytes b(454);
    // A first count of 0x10000000 with no data behind it makes load throw std::runtime_error
    // instead of reading past the end.
    b.u32(0x10000000u);
    Zith::ShowStreamer &s = open(454, b.data());
    Zith::UsageTracker t;
    EXPECT_THROW(t.load(s), std::runtime_error);
}

} // namespace
