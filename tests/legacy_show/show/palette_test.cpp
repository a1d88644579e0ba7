/*
 * Tests how look elements (Lkel), looks and palettes load across file versions. LookTest::loadLkel
 * writes one element followed by a sentinel word and checks that the reader stops exactly at the
 * sentinel. TearDown puts the shared global Zith::firstFuncIdToRelocate back to its start value,
 * because the relocation test sets it directly. The last test loads a palette block through a
 * whole show and checks the order of the loaded palettes.
 */
#include "legacy_show/show/palette.h"

#include "frelm_core/progress.h"
#include "legacy_show/show/function.h"
#include "legacy_show/timeline/zith_show.h"
#include "support/v1_fixture_writer.h"
#include "support/v1_loaded_show.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

using namespace V1Test;

namespace {

// Any word the reader would mistake for element data; reading it back intact proves no bytes were
// skipped or overrun.
const uint16_t sentinel = 0xBEEF;

class LookTest : public ::testing::Test
{
protected:
    // Restores the global that FunctionIdRelocationWrapsAtEightBits sets, so the next test starts
    // clean.
    void TearDown() override { Zith::firstFuncIdToRelocate = Zith::firstFuncIdToRelocateStart; }
    Zith::Lkel loadLkel(uint16_t version, const LkelValues &values)
    {
        ShowBytes b(version);
        lookElement(b, values);
        b.u16(sentinel);
        auto s = streams.open(b);
        Zith::Lkel l;
        l.load(*s);
        EXPECT_EQ(sentinel, s->readU16()) << "version " << version;
        return l;
    }
    StreamerOverBytes streams;
};

} // namespace

TEST_F(LookTest, EffectTimesUnpackByTypeAndScale)
{
    struct Row
    {
        const char *what;
        uint16_t version;
        uint16_t flags, size, period, offset, active, scale;
        int fxPeriod, fxOffset, fxActive;
    };
    // Scale n multiplies by 10 to the power n: with scale 2, period 150 becomes 15000, and with
    // scale 3, period 70 becomes 70000. Type 8 leaves active unscaled, types 1026 and 256 drop the
    // offset and copy the period into active, and before version 238 type 6 keeps its own size,
    // offset and active.
    const Row rows[] = {
        {"type 2, scale 2", 454, 2, 5, 150, 20, 30, 2, 15000, 2000, 3000},
        {"scale 0 leaves the times", 454, 2, 0, 150, 20, 30, 0, 150, 20, 30},
        {"type 8: active unscaled", 454, 8, 0, 100, 20, 300, 1, 1000, 200, 300},
        {"options keep the type", 454, 0x8 | 0x870, 0, 100, 20, 300, 1, 1000, 200, 300},
        {"type 1026: no offset, active is the period", 454, 1026, 0, 70, 0, 0, 1, 700, 0, 700},
        {"type 256: no offset, active is the period", 454, 256, 0, 70, 0, 0, 3, 70000, 0, 70000},
        {"type 6 before 238 keeps size, offset, active", 237, 6, 9, 40, 11, 12, 1, 400, 110, 120},
        {"period masked to 12 bits", 454, 2, 0, 0xF123, 0xF001, 0xF002, 0, 0x123, 1, 2},
    };
    for (const Row &r : rows) {
        LkelValues v;
        v.flags = r.flags;
        v.fxSize = r.size;
        v.fxPeriod = r.period;
        v.fxOffset = r.offset;
        v.fxActive = r.active;
        // Sets both halves of word 3 to the same value in every row, so only the listed fields
        // vary.
        v.halves[0] = v.halves[1] = 0x7777;
        v.scale = r.scale;
        Zith::Lkel l = loadLkel(r.version, v);
        EXPECT_EQ(r.fxPeriod, l.getFxPeriod()) << r.what;
        EXPECT_EQ(r.fxOffset, l.getFxOffset()) << r.what;
        EXPECT_EQ(r.fxActive, l.getFxActive()) << r.what;
        // Flags come back limited to their low 12 bits; the option bits 0x870 stay and do not
        // change how type 8 unpacks.
        EXPECT_EQ(r.flags & 0xFFF, l.flags()) << r.what;
    }
}

TEST_F(LookTest, FieldsAndTypeDependentWords)
{
    LkelValues v;
    v.targetId = 0x1234;
    v.functionId = 5;
    v.value = 40000;
    v.crossfadePath = 0x7F;
    v.flags = 6;
    v.fxTable = 0x41;
    v.fxPeriod = 300;
    v.halves[0] = 0xAAAA;
    v.halves[1] = 0x5555;
    v.scale = 9;
    v.fxOptions = 5;
    v.fxOffsetStyle = 0x1F;
    v.fade = 8192;
    v.delay = 100;
    // Several fields are narrower than what is written: crossfadePath 0x7F reads as 0x3F, fxTable
    // 0x41 as 1, scale 9 as 1, fxOffsetStyle 0x1F as 0xF and fade 8192 as 8190.
    Zith::Lkel l = loadLkel(238, v);
    EXPECT_EQ(0x1234, l.targetId());
    EXPECT_EQ(5, l.functionId());
    EXPECT_EQ(40000, l.value());
    EXPECT_EQ(0x3F, l.crossfadePath());
    EXPECT_EQ(1, l.fxTable());
    EXPECT_EQ(300, l.fxPeriod());
    EXPECT_EQ(0xAAAA, l.word3Half(0));
    EXPECT_EQ(0x5555, l.word3Half(1));
    EXPECT_EQ(1, l.scale());
    EXPECT_EQ(5, l.fxOptions());
    EXPECT_EQ(0xF, l.fxOffsetStyle());
    EXPECT_EQ(8190, l.getFade());
    EXPECT_EQ(100, l.getDelay());
    EXPECT_EQ(0u, l.words[0] & 0xFF);

    LkelValues bytes;
    // With type 256, word 3 is read as four bytes rather than two halves.
    bytes.flags = 256;
    bytes.fxPeriod = 12;
    bytes.bytes[0] = 0x101;
    bytes.bytes[1] = 0x02;
    bytes.bytes[2] = 0xFF03;
    bytes.bytes[3] = 0x04;
    Zith::Lkel b = loadLkel(454, bytes);
    // Each byte keeps only its low 8 bits: 0x101 reads as 1 and 0xFF03 as 3.
    EXPECT_EQ(1, b.word3Byte(0));
    EXPECT_EQ(2, b.word3Byte(1));
    EXPECT_EQ(3, b.word3Byte(2));
    EXPECT_EQ(4, b.word3Byte(3));
    EXPECT_EQ(12, b.fxPeriod());
}

TEST_F(LookTest, OldLayoutsReadTheirExtraWords)
{
    LkelValues v;
    v.targetId = 9;
    v.functionId = 3;
    v.fade = 50;
    v.delay = 60;
    // These versions cover both sides of each older layout boundary; each layout must still place
    // these four fields correctly.
    for (uint16_t version : {16, 25, 26, 95, 96}) {
        Zith::Lkel l = loadLkel(version, v);
        EXPECT_EQ(9, l.targetId()) << version;
        EXPECT_EQ(3, l.functionId()) << version;
        EXPECT_EQ(50, l.getFade()) << version;
        EXPECT_EQ(60, l.getDelay()) << version;
    }
}

TEST_F(LookTest, FunctionIdRelocationWrapsAtEightBits)
{
    struct Row
    {
        uint16_t version;
        uint32_t first;
        uint16_t in;
        uint8_t out;
    };
    // Example: at version 60, 250 moves up 10 to 260 and wraps to 4 in eight bits; 0x1FF wraps to
    // 9. At versions 100 and 250, ids move only when the global is 23, and at 302 nothing moves.
    const Row rows[] = {
        {60, 128, 25, 35},  {60, 128, 250, 4}, {60, 128, 21, 21},  {98, 128, 23, 32},
        {100, 128, 40, 40}, {100, 23, 40, 49}, {250, 128, 31, 31}, {250, 128, 40, 44},
        {250, 23, 31, 40},  {250, 23, 22, 22}, {302, 23, 40, 40},  {60, 128, 0x1FF, 9},
    };
    for (const Row &r : rows) {
        // Set directly instead of by loading a function record; TearDown restores it.
        Zith::firstFuncIdToRelocate = r.first;
        LkelValues v;
        v.functionId = r.in;
        EXPECT_EQ(r.out, loadLkel(r.version, v).functionId()) << r.version << " " << r.in;
    }
}

TEST_F(LookTest, LookAndPaletteByVersion)
{
    PaletteValues p;
    p.id = 4;
    p.name = "Warm";
    p.paletteNumber = 7;
    p.auxWord = 99;
    p.look.lkels.resize(2);
    p.look.lkels[1].value = 255;
    p.look.fade = 300;
    p.look.attribute1 = 2;
    p.look.attribute2 = 3;
    // Two sequence maps: the first maps 5 to {1, 2, 3} and 6 to an empty list; the second is
    // empty.
    p.look.sequences = {{{5, {1, 2, 3}}, {6, {}}}, {}};
    p.attribute1 = 8;
    p.attribute2 = 9;
    for (uint16_t version : {16, 25, 35, 36, 97, 98, 454}) {
        ShowBytes b(version);
        palette(b, p);
        b.u16(sentinel);
        auto s = streams.open(b);
        Zith::Palette loaded;
        loaded.load(*s, nullptr);
        EXPECT_EQ(sentinel, s->readU16()) << version;
        EXPECT_EQ(4, loaded.getId());
        EXPECT_EQ("Warm", loaded.name.toStdString());
        EXPECT_EQ(7, loaded.paletteNumber);
        EXPECT_EQ(99u, loaded.auxWord);
        ASSERT_EQ(2u, loaded.look.lkels.size());
        EXPECT_EQ(255, loaded.look.lkels[1].value());
        EXPECT_EQ(300, loaded.look.getFade());
        EXPECT_EQ(2, loaded.look.lookAttribute1);
        EXPECT_EQ(3, loaded.look.lookAttribute2);
        ASSERT_EQ(2u, loaded.look.sequences.size());
        EXPECT_EQ(std::vector<uint32_t>({1, 2, 3}), loaded.look.sequences[0].at(5));
        EXPECT_TRUE(loaded.look.sequences[0].at(6).empty());
        EXPECT_TRUE(loaded.look.sequences[1].empty());
        // Palette attributes are stored from version 36; earlier files read both as 1.
        EXPECT_EQ(version >= 36 ? 8 : 1, loaded.paletteAttribute1) << version;
        EXPECT_EQ(version >= 36 ? 9 : 1, loaded.paletteAttribute2) << version;
    }
    Zith::Palette fresh;
    // A fresh palette's look has fade 200, while a bare Look keeps fade 0xFFFF.
    EXPECT_EQ(200, fresh.look.getFade());
    EXPECT_EQ(0xFFFF, Zith::Look().fade);
}

TEST_F(LookTest, OversizedCountsAreReadErrors)
{
    ShowBytes b(454);
    // A count of 0x10000000 must be rejected as a read error.
    b.u16(272).u32(0x10000000);
    auto s = streams.open(b);
    Zith::Look l;
    EXPECT_THROW(l.load(*s), std::runtime_error);
    // After the failed load, no partly read elements remain.
    EXPECT_TRUE(l.lkels.empty());
}

class PaletteShow : public GlobalShowTest
{};

TEST_F(PaletteShow, PalettesLoadWithTheShow)
{
    ShowBytes block(454);
    PaletteValues a, b;
    a.id = 3;
    a.name = "A";
    b.id = 1;
    b.name = "B";
    // The palettes are written with id 3 first and id 1 second.
    block.u16(2);
    palette(block, a);
    palette(block, b);
    FixtureShowBlocks blocks;
    blocks.palettes = block.data();
    Zith::LoadResult r = loadShowBytes(showWithFixtures(454, blocks));
    EXPECT_EQ(0u, r.code) << r.message;
    EXPECT_EQ(2u, show().palettes.count());
    // The first palette in the container is id 1 ("B"), so iteration follows id rather than file
    // order.
    EXPECT_EQ("B", show().palettes.begin()->name.toStdString());
}
