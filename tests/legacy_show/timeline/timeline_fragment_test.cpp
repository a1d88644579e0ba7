/*
 * Tests TimelineFragment::load over timeline element records of many types and file versions. The
 * tests cover the common part every fragment has and each type's parameter layouts, including how
 * older layouts are converted. They also cover dynamic-text elements that use presets of the
 * current DynamicTextShowComponent, the end-time limit of old DALI elements, and gradient contour
 * records. The time setters and damaged records are tested as well. Each Row describes one record.
 * FragmentLoad writes it with writeFragment around the row's parameter bytes and loads it through
 * a StreamerOverBytes. It checks that no bytes are left and nothing was rejected, then runs the
 * row's own check. The fixture adds four text presets before each test, along with a counting
 * legacy seed generator that it removes afterwards.
 */
#include "legacy_show/timeline/timeline_fragment.h"

#include "legacy_show/show/show_streamer.h"
#include "legacy_show/timeline/current_dynamic_text.h"
#include "legacy_show/timeline/dynamic_text_component.h"
#include "support/v1_streamer_over_bytes.h"
#include "support/v1_timeline_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using V1Test::ShowBytes;
using Zith::TimelineFragment;

namespace {

using Build = std::function<void(ShowBytes &)>;
using Check = std::function<void(const TimelineFragment &)>;

// One record to load and check. The parameters callback writes only the type-specific bytes; a
// null callback writes none. colours and legacyFlags go into the common part around those bytes.
struct Row
{
    const char *what;
    uint16_t version;
    uint32_t type;
    Build parameters;
    Check check;
    std::vector<V1Test::Colour> colours = {};
    uint32_t legacyFlags = 0;
};

// Used where a type takes its colours from the common part. The checks find red by a red value of
// 255 and blue by a blue value of 255.
const V1Test::Colour red{255, 0, 0, 255, 128, 1};
const V1Test::Colour blue{0, 0, 255, 255, 128, 1};

class FragmentLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Font 0 is the font the presets use, and the one whose usage count
        // OldTextElementsBecomePresets watches.
        dynamicText.addFont();
        // Preset 3 with properties that differ from the defaults in every field.
        Zith::DynamicTextPreset preset;
        preset.properties.font = 0;
        preset.properties.direction = 4;
        preset.properties.flag1 = 1;
        preset.properties.alignment = 2;
        preset.properties.orientation = 1;
        preset.properties.offset = -9;
        preset.properties.value1 = 12;
        preset.properties.mode = 1;
        preset.properties.value2 = 77;
        // The assert pins the ids to 0 to 3 in order. Rows naming preset 3 then find these
        // properties, and presets created by the loader start at 4.
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(i, dynamicText.addDynamicTextPreset(preset));
        // Each call returns 0x12340000 plus the new call count, so seedCalls tells how many old
        // elements asked for a seed.
        Zith::TimelineFragment::setLegacySeedGenerator(
            [this] { return ++seedCalls + 0x12340000u; });
    }
    // The generator lambda captures this, so it must be removed before the fixture is destroyed.
    void TearDown() override { Zith::TimelineFragment::setLegacySeedGenerator(nullptr); }

    // Start and end default to 1000 and 2000. Every record is written as fragment id 3 with text
    // "hello" and font name "Sans".
    std::unique_ptr<TimelineFragment> load(const Row &r, uint32_t start = 1000, uint32_t end = 2000)
    {
        ShowBytes p(r.version);
        if (r.parameters)
            r.parameters(p);
        V1Test::FragmentValues f;
        f.id = 3;
        f.start = start;
        f.end = end;
        f.type = r.type;
        f.colours = r.colours;
        f.legacyFlags = r.legacyFlags;
        f.parameters = p.data();
        f.text = "hello";
        f.fontName = "Sans";
        ShowBytes b(r.version);
        V1Test::writeFragment(b, f);
        auto s = files.open(r.version, b.data());
        auto fragment = std::make_unique<TimelineFragment>();
        fragment->load(*s);
        // Zero bytes left proves that the version's layout for this type consumes exactly the
        // parameter bytes written.
        EXPECT_EQ(0u, s->bytesLeft()) << r.what;
        return fragment;
    }
    void run(const std::vector<Row> &rows)
    {
        for (const Row &r : rows) {
            SCOPED_TRACE(std::string(r.what) + " at version " + std::to_string(r.version));
            std::unique_ptr<TimelineFragment> f = load(r);
            EXPECT_EQ(r.type, f->element.type);
            // An empty rejection means the element was accepted.
            // MissingTextPresetRejectsTheElement shows the other case.
            EXPECT_EQ("", f->rejection);
            r.check(*f);
        }
    }

    V1Test::StreamerOverBytes files;
    Zith::DynamicTextShowComponent dynamicText;
    // Declared after dynamicText, so the scope is built after the component and destroyed before
    // it; it makes dynamicText the current component while the test runs.
    Zith::CurrentDynamicTextScope scope{&dynamicText};
    uint32_t seedCalls = 0;
};

void gradientPoints(ShowBytes &b)
{
    // Two points, at positions 0 and 0xFFFF with ids 0 and 1. The checks look points up by
    // position with points.at.
    V1Test::GradientPointValues a, z;
    a.position = 0;
    a.id = 0;
    a.colour = {1, 2, 3, 255, 128, 1};
    z.position = 0xFFFF;
    z.id = 1;
    z.colour = {4, 5, 6, 255, 128, 1};
    V1Test::writeGradient(b, {a, z});
}

void contourBytes(ShowBytes &b)
{
    b.u16(0).u16(45).u16(2).u32(0x20000); // linear, 45 degrees, repeat style 2, repeat count 2.0
}

TEST_F(FragmentLoad, CommonPartByVersion)
{
    V1Test::Key row;
    row.kind = 3;
    row.b1 = 1;
    row.b2 = 2;
    row.packed = 0x80000102;
    // Both versions load the same key as kind 3 with id 0x0102.
    for (uint16_t v : {46, 47}) {
        ShowBytes b(v);
        V1Test::FragmentValues f;
        f.type = 10;
        f.rows = {row, row};
        // Type 10 takes one parameter byte.
        f.parameters = ShowBytes(v).u8(1).data();
        V1Test::writeFragment(b, f);
        auto s = files.open(v, b.data());
        TimelineFragment loaded;
        loaded.load(*s);
        EXPECT_EQ(0u, s->bytesLeft()) << v;
        ASSERT_EQ(1u, loaded.element.linkedRows.size()) << v; // an equal key is not added twice
        EXPECT_EQ(3, loaded.element.linkedRows.begin()->kind) << v;
        EXPECT_EQ(0x0102, loaded.element.linkedRows.begin()->id16()) << v;
    }

    struct CommonRow
    {
        const char *what;
        uint16_t version;
        uint32_t type;
        uint32_t common3, common4, release;
        std::string text, fontName;
    };
    // Each row gives the expected values after loading. Type 205 at version 454 clears the upper
    // half of common3, so 0xFFFF0005 becomes 5, while type 8 keeps it. The video types read a
    // shorter common part: common3 is 0xFFFFFFFF and common4 is 1 whatever was written. Type 800
    // gets no release value before version 233, but type 700 keeps its release there.
    const CommonRow rows[] = {
        {"no common4 and 5 before 34", 33, 10, 0xFFFF0005, 1, 44, "hello", "Sans"},
        {"common4 and 5 from 34", 34, 10, 0xFFFF0005, 9, 44, "hello", "Sans"},
        {"no font name before 29", 28, 10, 0xFFFF0005, 1, 44, "hello", ""},
        {"common3 upper half cleared for 200 to 211", 454, 205, 0x00000005, 9, 44, "hello", "Sans"},
        {"common3 kept for type 8", 454, 8, 0xFFFF0005, 9, 44, "hello", "Sans"},
        {"a dropped text for 200 to 239", 239, 10, 0xFFFF0005, 9, 44, "hello", "Sans"},
        {"video type: short common part", 454, 700, 0xFFFFFFFF, 1, 44, "hello", "Sans"},
        {"type 800 before 233: no release", 232, 800, 0xFFFFFFFF, 1, 0, "hello", "Sans"},
        {"type 800 from 233: release", 233, 800, 0xFFFFFFFF, 1, 44, "hello", "Sans"},
        {"type 700 before 233 keeps its release", 232, 700, 0xFFFFFFFF, 1, 44, "hello", "Sans"},
    };
    for (const CommonRow &r : rows) {
        ShowBytes p(r.version);
        // Writes the parameter bytes each row's type needs, so that only the common part changes
        // between rows.
        if (r.type == 10)
            p.u8(1);
        else if (r.type == 205)
            p.u16(1).u16(2);
        else if (r.type == 8)
            p.u16(1).u16(2).u8(1).u32(5).u16(0).u16(0).u32(0).u8(0).u16(0).u16(0);
        else if (r.type == 800)
            p.u16(1).u16(2).u16(3);
        else if (r.version >= 237 && r.version <= 243)
            p.u16(9);
        ShowBytes b(r.version);
        V1Test::FragmentValues f;
        f.type = r.type;
        f.fade = 20;
        f.common1 = 0x11111111;
        f.common2 = 0x2222;
        // Every row writes the same common values; only the expected values in the row change.
        f.common3 = 0xFFFF0005;
        f.release = 44;
        f.common4 = 9;
        f.common5 = 8;
        f.parameters = p.data();
        f.text = r.text;
        // The dropped text is written into every record but never appears in any loaded field.
        f.droppedText = "dropped";
        f.fontName = "Sans";
        V1Test::writeFragment(b, f);
        auto s = files.open(r.version, b.data());
        TimelineFragment loaded;
        loaded.load(*s);
        EXPECT_EQ(0u, s->bytesLeft()) << r.what;
        EXPECT_EQ(20u, loaded.fade) << r.what;
        EXPECT_EQ(r.release, loaded.release) << r.what;
        const bool video = r.type >= 400 && r.type <= 899;
        // For types 400 to 899 only the low 16 bits of common1 survive: 0x11111111 loads as
        // 0x1111.
        EXPECT_EQ(video ? 0x1111u : 0x11111111u, loaded.element.common1) << r.what;
        EXPECT_EQ(0x2222u, loaded.element.common2) << r.what;
        EXPECT_EQ(r.common3, loaded.element.common3) << r.what;
        EXPECT_EQ(r.common4, loaded.element.common4) << r.what;
        EXPECT_EQ(r.text, loaded.element.text.toStdString()) << r.what;
        EXPECT_EQ(r.fontName, loaded.element.fontName.toStdString()) << r.what;
    }
}

TEST_F(FragmentLoad, StaticEffectLayoutsByVersion)
{
    // Rows of one type sit on both sides of a layout change, such as 116 and 117 for type 4, so
    // each check shows what the change does.
    std::vector<Row> rows = {
        // Type 1: gradient from the first two colours before 78.
        {"type 1 from colours",
         77,
         1,
         [](ShowBytes &b) { b.u16(5).u16(0); },
         [](const TimelineFragment &f) {
             // Before 78 the stored value2 of 0 loads as 1. The first two common colours become
             // the gradient's end points, red at 0 and blue at 0xFFFF, and the colour list is
             // emptied.
             EXPECT_EQ(1, f.element.parameters.type1.value2);
             EXPECT_TRUE(f.element.colours.empty());
             ASSERT_EQ(2u, f.element.gradient.points.size());
             EXPECT_EQ(255, f.element.gradient.points.at(0).colour.red);
             EXPECT_EQ(255, f.element.gradient.points.at(0xFFFF).colour.blue);
         },
         {red, blue}},
        {"type 1 stored gradient",
         78,
         1,
         [](ShowBytes &b) {
             b.u16(5).u16(3);
             gradientPoints(b);
         },
         [](const TimelineFragment &f) {
             EXPECT_EQ(5, f.element.parameters.type1.value1);
             EXPECT_EQ(3, f.element.parameters.type1.value2);
             // From 78 the gradient is stored and the common colours stay; the stored points
             // replace red and blue.
             EXPECT_EQ(2u, f.element.colours.size());
             EXPECT_EQ(4, f.element.gradient.points.at(0xFFFF).colour.red);
         },
         {red, blue}},
        // Type 2: value2 not stored below 6, a word for 6 to 25, 16 bits from 26.
        {"type 2 no value2", 5, 2, [](ShowBytes &b) { b.u8(1).u32(500).u16(4).u32(100).u16(7); },
         [](const TimelineFragment &f) {
             EXPECT_TRUE(f.element.parameters.type2.isPeriod);
             EXPECT_EQ(500u, f.element.parameters.type2.periodOrCount);
             EXPECT_EQ(4, f.element.parameters.type2.stepCount);
             EXPECT_EQ(100u, f.element.parameters.type2.stepTime);
             EXPECT_EQ(7, f.element.parameters.type2.value1);
             EXPECT_EQ(0, f.element.parameters.type2.value2);
         }},
        {"type 2 value2 word", 25, 2,
         [](ShowBytes &b) { b.u8(0).u32(500).u16(4).u32(100).u16(7).u32(0x10009); },
         [](const TimelineFragment &f) { EXPECT_EQ(9, f.element.parameters.type2.value2); }},
        {"type 2 value2", 26, 2,
         [](ShowBytes &b) { b.u8(0).u32(500).u16(4).u32(100).u16(7).u16(9); },
         [](const TimelineFragment &f) { EXPECT_EQ(9, f.element.parameters.type2.value2); }},
        // Type 3.
        {"type 3 before 12",
         11,
         3,
         [](ShowBytes &b) { b.u8(1).u32(2).u32(3); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type3;
             EXPECT_EQ(3u, p.value1);
             EXPECT_EQ(0, p.value2);
             EXPECT_EQ(1, p.value3);
             EXPECT_EQ(1, p.value4);
             // The four stored bytes give value2 0 and values 3 and 4 equal to 1. Legacy flag 0x02
             // gives direction 1.
             EXPECT_EQ(1u, p.direction);
         },
         {},
         0x02},
        {"type 3 from 41",
         41,
         3,
         [](ShowBytes &b) { b.u8(1).u32(2).u32(3).u8(4).u16(5).u16(6); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type3;
             EXPECT_EQ(4, p.value2);
             EXPECT_EQ(5, p.value3);
             EXPECT_EQ(6, p.value4);
             // Here legacy flag 0x04 gives direction 0.
             EXPECT_EQ(0u, p.direction); // the bit of value 4 is not "backward"
         },
         {},
         0x04},
        {"type 3 direction stored", 86, 3,
         [](ShowBytes &b) { b.u8(1).u32(2).u32(3).u8(4).u16(5).u16(6).u16(3); },
         [](const TimelineFragment &f) { EXPECT_EQ(3u, f.element.parameters.type3.direction); }},
        // Type 4.
        {"type 4 second time halved", 109, 4, [](ShowBytes &b) { b.u32(10).u32(2001); },
         [](const TimelineFragment &f) {
             EXPECT_EQ(10u, f.element.parameters.type4.time1);
             // Before 117 the second time is halved with integer division: 2001 gives 1000. From
             // 116 a value1 byte follows.
             EXPECT_EQ(1000u, f.element.parameters.type4.time2);
             EXPECT_EQ(0, f.element.parameters.type4.value1);
         }},
        {"type 4 halved, value1", 116, 4, [](ShowBytes &b) { b.u32(10).u32(2001).u8(3); },
         [](const TimelineFragment &f) {
             EXPECT_EQ(1000u, f.element.parameters.type4.time2);
             EXPECT_EQ(3, f.element.parameters.type4.value1);
         }},
        {"type 4 as stored", 117, 4, [](ShowBytes &b) { b.u32(10).u32(2001).u8(3); },
         [](const TimelineFragment &f) { EXPECT_EQ(2001u, f.element.parameters.type4.time2); }},
        // Type 5.
        {"type 5 word time, black appended",
         25,
         5,
         [](ShowBytes &b) { b.u32(0x10064); },
         [](const TimelineFragment &f) {
             // At version 25 the time is a 32-bit word: 0x10064 is taken as 100 and divided by 5
             // to give 20, with fraction 15073. A single common colour gets a black one appended:
             // alpha 255, extra 128, flags 1.
             EXPECT_EQ(20, f.element.parameters.type5.time);
             EXPECT_EQ(15073u, f.element.parameters.type5.fraction);
             ASSERT_EQ(2u, f.element.colours.size());
             const Zith::RGBData &c = f.element.colours[1];
             EXPECT_EQ(0, c.red + c.green + c.blue);
             EXPECT_EQ(255, c.alpha);
             EXPECT_EQ(128, c.extra);
             EXPECT_EQ(1, c.flags);
         },
         {red}},
        {"type 5 no colour appended",
         47,
         5,
         [](ShowBytes &b) { b.u16(100); },
         [](const TimelineFragment &f) {
             EXPECT_EQ(20, f.element.parameters.type5.time);
             // At version 47 the time 100 still becomes 20, but no colour is appended.
             EXPECT_EQ(1u, f.element.colours.size());
         },
         {red}},
        {"type 5 time divided by 5", 121, 5, [](ShowBytes &b) { b.u16(100); },
         [](const TimelineFragment &f) {
             EXPECT_EQ(20, f.element.parameters.type5.time);
             EXPECT_EQ(15073u, f.element.parameters.type5.fraction);
         }},
        {"type 5 as stored", 122, 5, [](ShowBytes &b) { b.u16(100).u32(0x8000); },
         [](const TimelineFragment &f) {
             // From version 122 the stored time and the stored fraction are both kept as written.
             EXPECT_EQ(100, f.element.parameters.type5.time);
             EXPECT_EQ(0x8000u, f.element.parameters.type5.fraction);
         }},
        // Type 6.
        {"type 6 before 6",
         5,
         6,
         [](ShowBytes &b) { b.u8(1).u32(2).u32(3); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type6;
             EXPECT_EQ(3u, p.colourTime);
             EXPECT_EQ(0u, p.value1);
             EXPECT_EQ(1, p.value2);
             EXPECT_EQ(1, p.value3);
             EXPECT_EQ(0, p.value4);
             // Before version 6 the loader fills defaults, and legacy flag 0x04 gives direction 2.
             EXPECT_EQ(2u, p.direction);
         },
         {},
         0x04},
        {"type 6 from 73",
         73,
         6,
         [](ShowBytes &b) { b.u8(1).u32(2).u32(3).u32(4).u16(5).u16(6).u8(7); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type6;
             EXPECT_EQ(4u, p.value1);
             EXPECT_EQ(5, p.value2);
             EXPECT_EQ(6, p.value3);
             EXPECT_EQ(7, p.value4);
             // From version 73 the extra fields are stored, and legacy flag 0x06 gives direction
             // 1.
             EXPECT_EQ(1u, p.direction);
         },
         {},
         0x06},
        {"type 6 one colour doubled",
         390,
         6,
         [](ShowBytes &b) { b.u8(1).u32(2).u32(3).u32(4).u16(5).u16(6).u8(7).u16(2); },
         [](const TimelineFragment &f) {
             ASSERT_EQ(2u, f.element.colours.size());
             // At version 390 a single colour is doubled into two equal colours; at 391 it stays
             // single.
             EXPECT_EQ(255, f.element.colours[1].red);
             EXPECT_EQ(2u, f.element.parameters.type6.direction);
         },
         {red}},
        {"type 6 one colour kept",
         391,
         6,
         [](ShowBytes &b) { b.u8(1).u32(2).u32(3).u32(4).u16(5).u16(6).u8(7).u16(2); },
         [](const TimelineFragment &f) { EXPECT_EQ(1u, f.element.colours.size()); },
         {red}},
        // Type 7.
        {"type 7 before 37",
         36,
         7,
         [](ShowBytes &b) { b.u8(1).u32(2).u16(3).u16(0); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type7;
             EXPECT_EQ(1, p.value2);
             EXPECT_EQ(1u, p.shape);
             EXPECT_EQ(100, p.width);
             EXPECT_EQ(0, p.angle);
             // Before version 37 shape 1, width 100 and angle 0 are defaults, and legacy flag 0x02
             // gives direction 1.
             EXPECT_EQ(1u, p.direction);
         },
         {},
         0x02},
        {"type 7 legacy shape 1", 50, 7, [](ShowBytes &b) { b.u8(1).u32(2).u16(3).u16(4).u16(1); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type7;
             // At version 50 the stored shape is mapped: 1 becomes 4 and 3 becomes 1, and width
             // and angle keep their defaults.
             EXPECT_EQ(4u, p.shape);
             EXPECT_EQ(100, p.width);
             EXPECT_EQ(0, p.angle);
         }},
        {"type 7 legacy shape 3", 50, 7, [](ShowBytes &b) { b.u8(1).u32(2).u16(3).u16(4).u16(3); },
         [](const TimelineFragment &f) {
             EXPECT_EQ(1u, f.element.parameters.type7.shape);
             EXPECT_EQ(0, f.element.parameters.type7.angle);
         }},
        {"type 7 width gives the angle", 96, 7,
         [](ShowBytes &b) { b.u8(1).u32(2).u16(3).u16(4).u16(1).u16(25).u16(1); },
         [](const TimelineFragment &f) {
             EXPECT_EQ(25, f.element.parameters.type7.width);
             // At version 96 the angle is derived: shape 1 with width 25 gives angle 270, while
             // shape 5 gives 0 in the next row.
             EXPECT_EQ(270, f.element.parameters.type7.angle);
             EXPECT_EQ(1u, f.element.parameters.type7.direction);
         }},
        {"type 7 shape 5 has no angle", 96, 7,
         [](ShowBytes &b) { b.u8(1).u32(2).u16(3).u16(4).u16(5).u16(25).u16(0); },
         [](const TimelineFragment &f) { EXPECT_EQ(0, f.element.parameters.type7.angle); }},
        {"type 7 angle stored", 97, 7,
         [](ShowBytes &b) { b.u8(1).u32(2).u16(3).u16(4).u16(1).u16(25).u16(0).u16(90); },
         [](const TimelineFragment &f) {
             EXPECT_EQ(90, f.element.parameters.type7.angle);
             // From version 97 the angle is stored, so 90 is kept; the invert-pulse word starts at
             // version 125.
             EXPECT_EQ(0u, f.element.parameters.type7.invertPulse);
         }},
        {"type 7 invert pulse", 125, 7,
         [](ShowBytes &b) { b.u8(1).u32(2).u16(3).u16(4).u16(1).u16(25).u16(0).u16(90).u16(1); },
         [](const TimelineFragment &f) { EXPECT_EQ(1u, f.element.parameters.type7.invertPulse); }},
        // Type 8.
        {"type 8 before 44", 43, 8, [](ShowBytes &b) { b.u16(3); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type8;
             EXPECT_EQ(3, p.value1);
             EXPECT_EQ(0, p.value2);
             EXPECT_TRUE(p.isPeriod);
             EXPECT_EQ(1000u, p.periodOrCount);
             EXPECT_EQ(128, p.value3);
             EXPECT_EQ(1, p.value6);
             // Before version 44 only value1 is stored. The rest are defaults: a period of 1000,
             // value3 128, values 6 and 7 equal to 1.
             EXPECT_EQ(1, p.value7);
         }},
        {"type 8 legacy shape", 44, 8,
         [](ShowBytes &b) { b.u16(3).u8(0).u32(5).u16(0).u16(6).u32(7).u8(8).u16(9).u16(10); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type8;
             EXPECT_EQ(128, p.value2);
             EXPECT_FALSE(p.isPeriod);
             EXPECT_EQ(5u, p.periodOrCount);
             // At version 44 the stored shape 0 is mapped to 3, value2 defaults to 128, and the
             // zero byte gives a count instead of a period. At 56 the same 0 is kept as shape 0.
             EXPECT_EQ(3u, p.shape);
             EXPECT_EQ(6, p.value3);
             EXPECT_EQ(7u, p.value4);
             EXPECT_EQ(8, p.value5);
             EXPECT_EQ(9, p.value6);
             EXPECT_EQ(10, p.value7);
         }},
        {"type 8 shape", 56, 8,
         [](ShowBytes &b) { b.u16(3).u8(0).u32(5).u16(0).u16(6).u32(7).u8(8).u16(9).u16(10); },
         [](const TimelineFragment &f) { EXPECT_EQ(0u, f.element.parameters.type8.shape); }},
        {"type 8 value2 stored", 303, 8,
         [](ShowBytes &b) {
             b.u16(3).u16(4).u8(0).u32(5).u16(2).u16(6).u32(7).u8(8).u16(9).u16(10);
         },
         [](const TimelineFragment &f) {
             // From version 303 value2 is stored between value1 and the period byte.
             EXPECT_EQ(4, f.element.parameters.type8.value2);
             EXPECT_EQ(2u, f.element.parameters.type8.shape);
         }},
        // Type 10.
        {"type 10", 454, 10, [](ShowBytes &b) { b.u8(200); },
         [](const TimelineFragment &f) { EXPECT_EQ(200, f.element.parameters.type10.value1); }},
    };
    run(rows);
}

TEST_F(FragmentLoad, Type9ByVersion)
{
    // Types 9 before 72 and at 74 both end as a black-to-white gradient: black at position 0 with
    // id 0 and white at 0xFFFF with id 1. The version-74 row also writes 12 trailing zero bytes,
    // which are read and dropped.
    const Check blackToWhite = [](const TimelineFragment &f) {
        const Zith::ColourGradient &g = f.element.gradient;
        ASSERT_EQ(2u, g.points.size());
        EXPECT_EQ(0, g.points.at(0).colour.red);
        EXPECT_EQ(255, g.points.at(0).colour.alpha);
        EXPECT_EQ(1, g.points.at(0).colour.flags);
        EXPECT_EQ(255, g.points.at(0xFFFF).colour.red);
        EXPECT_EQ(0u, g.points.at(0).id);
        EXPECT_EQ(1u, g.points.at(0xFFFF).id);
    };
    std::vector<Row> rows = {
        {"type 9 before 72", 71, 9,
         [](ShowBytes &b) { b.u32(10).u16(0).u8(0x80).u8(0x80).u8(0x80).u8(0x80); }, blackToWhite},
        {"type 9 with dropped bytes", 74, 9,
         [](ShowBytes &b) { b.u32(10).u16(0).u8(0x80).u8(0x80).u8(0x80).u8(0x80).zeros(12); },
         blackToWhite},
        {"type 9 old values", 385, 9,
         [](ShowBytes &b) {
             b.u32(200).u8(0x80).u8(0x81).u8(0x7F).u8(0x00);
             gradientPoints(b);
         },
         [this](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type9;
             // At version 385 the stored time 200 loads as 3000, fifteen times the stored value.
             EXPECT_EQ(3000u, p.time);
             EXPECT_EQ(1, p.value1);
             EXPECT_EQ(0, p.value2);
             EXPECT_EQ(1, p.value3);
             EXPECT_EQ(-1, p.value4);
             EXPECT_EQ(-128, p.value5);
             EXPECT_EQ(0, p.value6);
             // Rows run in order and the three old rows each asked for one seed, so the count is 3
             // here.
             EXPECT_EQ(3u, seedCalls); // one seed from the generator per old element so far
             EXPECT_EQ(2u, f.element.gradient.points.size());
         }},
        {"type 9 stored values", 386, 9,
         [](ShowBytes &b) {
             b.u32(200).u16(0xBEEF).u8(4).u8(0x80).u8(0x81).u8(0x7F).u8(0x00);
             gradientPoints(b);
         },
         [this](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type9;
             EXPECT_EQ(200u, p.time);
             EXPECT_EQ(0xBEEF, p.seed);
             EXPECT_EQ(4, p.value1);
             // From 386 the seed is stored, and the four bytes are read as signed values: 0x80 is
             // -128, 0x81 is -127, 0x7F is 127 and 0x00 is 0.
             EXPECT_EQ(-128, p.value2);
             EXPECT_EQ(-127, p.value3);
             EXPECT_EQ(127, p.value4);
             EXPECT_EQ(0, p.value5);
             EXPECT_EQ(0, p.value6);
             EXPECT_EQ(3u, seedCalls); // not asked again
         }},
    };
    run(rows);
}

TEST_F(FragmentLoad, MatrixEffectLayoutsByVersion)
{
    std::vector<Row> rows = {
        {"type 100", 454, 100, [](ShowBytes &b) { b.u32(42); },
         [](const TimelineFragment &f) { EXPECT_EQ(42u, f.element.parameters.scene.value1); }},
        {"type 211", 454, 211, [](ShowBytes &b) { b.u32(43); },
         [](const TimelineFragment &f) {
             EXPECT_EQ(43u, f.element.parameters.mediaSlot.mediaSlotId);
         }},
        // Type 200.
        {"type 200 flags direction",
         85,
         200,
         [](ShowBytes &b) { b.u32(1).u8(1).u32(2).u32(3).u32(4); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.mediaClip;
             EXPECT_EQ(1u, p.mediaClipId);
             EXPECT_TRUE(p.flag);
             EXPECT_EQ(4u, p.time2);
             EXPECT_EQ(2u, p.direction);
             EXPECT_EQ(0, p.value2);
             // At version 85 legacy flag 0x04 gives direction 2; value2 stays 0 and value4
             // defaults to 128.
             EXPECT_EQ(128, p.value4);
         },
         {},
         0x04},
        {"type 200 without value2", 154, 200,
         [](ShowBytes &b) { b.u32(1).u8(1).u32(2).u32(3).u32(4).u16(3); },
         [](const TimelineFragment &f) {
             // At 154 the direction is stored but value2 and value3 are not; they start at 155.
             EXPECT_EQ(3u, f.element.parameters.mediaClip.direction);
         }},
        {"type 200 value2 and 3", 155, 200,
         [](ShowBytes &b) { b.u32(1).u8(1).u32(2).u32(3).u32(4).u16(3).u8(5).u8(6); },
         [](const TimelineFragment &f) {
             EXPECT_EQ(5, f.element.parameters.mediaClip.value2);
             EXPECT_EQ(6, f.element.parameters.mediaClip.value3);
         }},
        {"type 200 in the 200 line", 207, 200,
         [](ShowBytes &b) { b.u32(1).u8(1).u32(2).u32(3).u32(4).u16(3); },
         [](const TimelineFragment &f) { EXPECT_EQ(0, f.element.parameters.mediaClip.value2); }},
        {"type 200 value4", 452, 200,
         [](ShowBytes &b) { b.u32(1).u8(1).u32(2).u32(3).u32(4).u16(3).u8(5).u8(6).u16(7); },
         [](const TimelineFragment &f) { EXPECT_EQ(7, f.element.parameters.mediaClip.value4); }},
        // Type 201.
        {"type 201 before 29", 28, 201, [](ShowBytes &b) { b.u8(1).u32(2).u16(0).u16(3).u16(4); },
         [](const TimelineFragment &f) {
             const auto &t = f.element.parameters.text;
             EXPECT_EQ(3u, t.direction);
             EXPECT_EQ(4, t.value4);
             EXPECT_EQ(100u, t.sizePercent);
             EXPECT_EQ(1, t.style3);
             // Before version 29 an extra zero word precedes the direction, and size 100 percent
             // and style3 1 are defaults.
             EXPECT_EQ(0, t.value1);
         }},
        {"type 201 styles", 86, 201,
         [](ShowBytes &b) { b.u8(1).u32(2).u16(0).u16(3).u16(4).u8(5).u8(6).u8(7).u8(8).u32(150); },
         [](const TimelineFragment &f) {
             const auto &t = f.element.parameters.text;
             EXPECT_EQ(5, t.style1);
             EXPECT_EQ(6, t.style2);
             EXPECT_EQ(7, t.value2);
             EXPECT_EQ(8, t.value3);
             EXPECT_EQ(150u, t.sizePercent);
             EXPECT_EQ(1, t.style3);
         }},
        {"type 201 style3 only", 172, 201,
         [](ShowBytes &b) { b.u8(1).u32(2).u16(3).u16(4).u8(5).u8(6).u8(7).u8(8).u32(150).u8(0); },
         [](const TimelineFragment &f) {
             // Version 172 stores style3 alone, 233 stores neither it nor value1, and 234 stores
             // value1 then style3.
             EXPECT_EQ(0, f.element.parameters.text.style3);
             EXPECT_EQ(0, f.element.parameters.text.value1);
         }},
        {"type 201 neither in the 200 line", 233, 201,
         [](ShowBytes &b) { b.u8(1).u32(2).u16(3).u16(4).u8(5).u8(6).u8(7).u8(8).u32(150); },
         [](const TimelineFragment &f) { EXPECT_EQ(1, f.element.parameters.text.style3); }},
        {"type 201 both", 234, 201,
         [](ShowBytes &b) {
             b.u8(1).u32(2).u16(3).u16(4).u8(5).u8(6).u8(7).u8(8).u32(150).u8(9).u8(0);
         },
         [](const TimelineFragment &f) {
             EXPECT_EQ(9, f.element.parameters.text.value1);
             EXPECT_EQ(0, f.element.parameters.text.style3);
         }},
        // Type 202.
        {"type 202 before 57", 56, 202, [](ShowBytes &b) { b.u8(1).u32(2).u16(9); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type202;
             EXPECT_EQ(0x10000u, p.contour.repeatCount);
             EXPECT_EQ(1u, p.contour.type);
             EXPECT_EQ(0, p.contour.angle);
             EXPECT_EQ(1u, p.contour.repeat);
             // Before version 57 the contour has defaults: repeat count 0x10000, type 1, angle 0,
             // repeat 1, direction 1. The stored word 9 is read and dropped.
             EXPECT_EQ(1u, p.direction);
         }},
        {"type 202 inverted bit",
         70,
         202,
         [](ShowBytes &b) { b.u8(1).u32(2).u32(0x30000); },
         [](const TimelineFragment &f) {
             EXPECT_EQ(0x30000u, f.element.parameters.type202.contour.repeatCount);
             // At version 70 legacy flag 0x02 gives direction 0 for this type.
             EXPECT_EQ(0u, f.element.parameters.type202.direction);
         },
         {},
         0x02},
        {"type 202 angle and type",
         71,
         202,
         [](ShowBytes &b) { b.u8(1).u32(2).u32(0x30000).u16(30).u16(2); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type202;
             EXPECT_EQ(30, p.contour.angle);
             EXPECT_EQ(2u, p.contour.type);
             EXPECT_EQ(1u, p.direction);
         },
         {},
         0x02},
        {"type 202 contour record", 220, 202,
         [](ShowBytes &b) {
             b.u8(1).u32(2);
             contourBytes(b);
             b.u16(3);
         },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type202;
             // From version 220 the contour is a full record read by loadGradientCalcParams,
             // followed by the direction word.
             EXPECT_EQ(0u, p.contour.type);
             EXPECT_EQ(45, p.contour.angle);
             EXPECT_EQ(2u, p.contour.repeat);
             EXPECT_EQ(0x20000u, p.contour.repeatCount);
             EXPECT_EQ(3u, p.direction);
         }},
        // Type 203.
        {"type 203",
         85,
         203,
         [](ShowBytes &b) { b.u8(1).u32(2).u16(3).u16(4); },
         [](const TimelineFragment &f) {
             EXPECT_EQ(4, f.element.parameters.type203.value2);
             // Legacy flag 0x02 gives direction 1 for type 203.
             EXPECT_EQ(1u, f.element.parameters.type203.direction);
         },
         {},
         0x02},
        // Type 204.
        {"type 204 from colours",
         54,
         204,
         [](ShowBytes &b) { b.u16(10).u16(3); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type204;
             EXPECT_EQ(10, p.contour.angle);
             EXPECT_EQ(3u, p.contour.type);
             EXPECT_EQ(0u, p.contour.repeat);
             EXPECT_EQ(0x10000u, p.contour.repeatCount);
             // Before version 55 the gradient is built from the two colours and the colour list is
             // emptied. From 55 the gradient is stored and the single colour stays.
             EXPECT_TRUE(f.element.colours.empty());
             EXPECT_EQ(2u, f.element.gradient.points.size());
         },
         {red, blue}},
        {"type 204 stored gradient",
         55,
         204,
         [](ShowBytes &b) {
             b.u16(10).u16(3);
             gradientPoints(b);
         },
         [](const TimelineFragment &f) {
             EXPECT_EQ(1u, f.element.colours.size());
             EXPECT_EQ(4, f.element.gradient.points.at(0xFFFF).colour.red);
         },
         {red}},
        {"type 204 contour record", 220, 204,
         [](ShowBytes &b) {
             contourBytes(b);
             gradientPoints(b);
         },
         [](const TimelineFragment &f) {
             EXPECT_EQ(2u, f.element.parameters.type204.contour.repeat);
         }},
        {"type 205", 454, 205, [](ShowBytes &b) { b.u16(1).u16(2); },
         [](const TimelineFragment &f) { EXPECT_EQ(2, f.element.parameters.type205.value2); }},
        {"type 207", 454, 207, [](ShowBytes &b) { b.u16(1).u16(2); },
         [](const TimelineFragment &f) { EXPECT_EQ(1, f.element.parameters.type205.value1); }},
        // Type 206.
        {"type 206 before 52", 51, 206, [](ShowBytes &b) { b.u8(1).u32(2).u16(20).u16(1); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type206;
             EXPECT_EQ(20, p.contour.angle);
             EXPECT_EQ(1u, p.contour.type);
             EXPECT_EQ(1u, p.contour.repeat);
             EXPECT_EQ(0x10000u, p.contour.repeatCount);
             EXPECT_EQ(1u, p.shape);
             EXPECT_EQ(100, p.width);
             // Before version 52 the loader fills shape 1, width 100 and contour defaults.
             EXPECT_EQ(0, p.value1);
         }},
        {"type 206 legacy shape", 52, 206,
         [](ShowBytes &b) { b.u8(1).u32(2).u16(20).u16(1).u16(0); },
         [](const TimelineFragment &f) { EXPECT_EQ(3u, f.element.parameters.type206.shape); }},
        {"type 206 legacy shape above 4", 55, 206,
         [](ShowBytes &b) { b.u8(1).u32(2).u16(20).u16(1).u16(9); },
         [](const TimelineFragment &f) { EXPECT_EQ(1u, f.element.parameters.type206.shape); }},
        {"type 206 shape, repeat and width",
         56,
         206,
         [](ShowBytes &b) { b.u8(1).u32(2).u16(20).u16(1).u16(5).u32(0x28000).u16(50); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type206;
             EXPECT_EQ(5u, p.shape);
             // Repeat count 0x28000 is the 16.16 value 2.5, in the same form as 0x20000 for 2.0 in
             // contourBytes.
             EXPECT_EQ(0x28000u, p.contour.repeatCount);
             EXPECT_EQ(50, p.width);
             EXPECT_EQ(1u, p.direction);
         },
         {},
         0x02},
        {"type 206 contour record", 220, 206,
         [](ShowBytes &b) {
             b.u8(1).u32(2);
             contourBytes(b);
             b.u16(4).u16(60).u16(2).u16(1);
         },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type206;
             EXPECT_EQ(45, p.contour.angle);
             EXPECT_EQ(4u, p.shape);
             EXPECT_EQ(60, p.width);
             EXPECT_EQ(2u, p.direction);
             EXPECT_EQ(1u, p.invertPulse);
         }},
        {"type 206 value1", 301, 206,
         [](ShowBytes &b) {
             b.u8(1).u32(2).u16(8);
             contourBytes(b);
             b.u16(4).u16(60).u16(2).u16(1);
         },
         [](const TimelineFragment &f) { EXPECT_EQ(8, f.element.parameters.type206.value1); }},
        // Type 208.
        {"type 208 without properties", 229, 208, [](ShowBytes &b) { b.u32(7).u8(1).u32(9); },
         [](const TimelineFragment &f) {
             EXPECT_EQ(7u, f.element.parameters.customPreset.customPresetId);
             EXPECT_TRUE(f.element.parameters.customPreset.flag);
             EXPECT_EQ(9u, f.element.parameters.customPreset.value1);
             // Before version 230 no property list is stored, so the map stays empty.
             EXPECT_TRUE(f.element.properties.empty());
         }},
        {"type 208 properties", 230, 208,
         [](ShowBytes &b) {
             b.u32(7).u8(1).u32(9);
             V1Test::PropertyValues p;
             p.name = "speed";
             p.type = 1;
             p.ints[0] = 5;
             V1Test::writeProperties(b, {p});
         },
         [](const TimelineFragment &f) {
             // From version 230 properties follow, keyed by name.
             EXPECT_EQ(5, f.element.properties.at("speed").integer.value);
         }},
        // Type 209.
        {"type 209", 300, 209,
         [](ShowBytes &b) {
             b.u8(1).u32(2).u16(3).u16(4).u16(5).u16(6).u16(7);
             gradientPoints(b);
         },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type209;
             // Before version 301 value1 is not stored and stays 0; from 301 it comes first after
             // the byte and the word.
             EXPECT_EQ(0, p.value1);
             EXPECT_EQ(3, p.value2);
             EXPECT_EQ(7, p.value6);
             EXPECT_EQ(2u, f.element.gradient.points.size());
         }},
        {"type 209 value1", 301, 209,
         [](ShowBytes &b) {
             b.u8(1).u32(2).u16(9).u16(3).u16(4).u16(5).u16(6).u16(7);
             gradientPoints(b);
         },
         [](const TimelineFragment &f) { EXPECT_EQ(9, f.element.parameters.type209.value1); }},
    };
    run(rows);
}

TEST_F(FragmentLoad, DynamicTextElements)
{
    // These match preset 3 built in SetUp. The properties are copied into the element from the
    // named preset, not read from the record.
    auto expectPresetProperties = [](const Zith::TextProperties &t) {
        EXPECT_EQ(4u, t.direction);
        EXPECT_EQ(1, t.flag1);
        EXPECT_EQ(2u, t.alignment);
        EXPECT_EQ(1u, t.orientation);
        EXPECT_EQ(-9, t.offset);
        EXPECT_EQ(12, t.value1);
        EXPECT_EQ(1u, t.mode);
        EXPECT_EQ(77, t.value2);
    };
    std::vector<Row> rows = {
        {"type 210 before 240", 239, 210, [](ShowBytes &b) { b.u32(3).u8(1).u32(2); },
         [&](const TimelineFragment &f) {
             const auto &p = f.element.parameters.dynamicText;
             EXPECT_EQ(3u, p.textPresetId);
             EXPECT_TRUE(p.isPeriod);
             EXPECT_EQ(2u, p.periodOrCount);
             EXPECT_EQ(0, p.value1);
             expectPresetProperties(p.textProperties);
         }},
        {"type 210 value1", 240, 210, [](ShowBytes &b) { b.u32(3).u8(1).u32(2).u8(6); },
         [&](const TimelineFragment &f) { EXPECT_EQ(6, f.element.parameters.dynamicText.value1); }},
        {"type 600 id and period", 243, 600,
         [](ShowBytes &b) { b.u16(1).u16(2).u16(3).u16(4).u8(1).u32(9).u32(3); },
         [&](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type600;
             EXPECT_EQ(4, p.values[3]);
             EXPECT_TRUE(p.isPeriod);
             EXPECT_EQ(9u, p.periodOrCount);
             EXPECT_EQ(3u, p.textPresetId);
             expectPresetProperties(p.textProperties);
         }},
        {"type 600 period not stored", 242, 600,
         [](ShowBytes &b) { b.u16(1).u16(2).u16(3).u16(4).u16(0).u32(3); },
         [&](const TimelineFragment &f) {
             EXPECT_FALSE(f.element.parameters.type600.isPeriod);
             // At 242 the period byte is absent. The word 0 that follows is consumed, isPeriod is
             // false and the count is 1.
             EXPECT_EQ(1u, f.element.parameters.type600.periodOrCount);
         }},
        {"type 600 period not stored in 280", 280, 600,
         [](ShowBytes &b) { b.u16(1).u16(2).u16(3).u16(4).u16(0).u32(3); },
         [&](const TimelineFragment &f) {
             // Version 280 reads the 242 layout and still finds preset 3.
             EXPECT_EQ(3u, f.element.parameters.type600.textPresetId);
         }},
    };
    run(rows);
}

TEST_F(FragmentLoad, OldTextElementsBecomePresets)
{
    Row r{"type 600 before 240", 239, 600,
          [](ShowBytes &b) { b.u16(1).u16(2).u16(3).u16(4).u16(0).u16(0); }, nullptr};
    const int32_t usageBefore = dynamicText.getFont(0).usageCount;
    // Each load of a pre-240 type-600 element creates a new preset, so the ids continue after the
    // four from SetUp: 4, then 5.
    for (uint32_t expectedId : {4u, 5u}) {
        std::unique_ptr<TimelineFragment> f = load(r);
        EXPECT_EQ("", f->rejection);
        EXPECT_EQ(expectedId, f->element.parameters.type600.textPresetId);
        EXPECT_EQ(4u, f->element.parameters.type600.values[3]);
        // A new preset with default properties on the first font.
        EXPECT_EQ(0u, f->element.parameters.type600.textProperties.font);
        EXPECT_EQ(4, f->element.parameters.type600.textProperties.value1);
        EXPECT_TRUE(dynamicText.textPresets.exists(expectedId));
    }
    // Each created preset adds one use of font 0.
    EXPECT_EQ(usageBefore + 2, dynamicText.getFont(0).usageCount);
}

TEST_F(FragmentLoad, MissingTextPresetRejectsTheElement)
{
    const Row rows[] = {
        {"type 210", 454, 210, [](ShowBytes &b) { b.u32(99).u8(1).u32(2).u8(0); }, nullptr},
        {"type 600", 454, 600,
         [](ShowBytes &b) { b.u16(1).u16(2).u16(3).u16(4).u8(0).u32(1).u32(99); }, nullptr},
    };
    for (const Row &r : rows) {
        std::unique_ptr<TimelineFragment> f = load(r);
        // A preset id that does not exist rejects the element with this message, whether the
        // record is type 210 or type 600.
        EXPECT_EQ("it names dynamic text preset 99, which does not exist", f->rejection) << r.what;
    }
    // Without a show there is no preset to take.
    Zith::CurrentDynamicTextScope none(nullptr);
    std::unique_ptr<TimelineFragment> f = load(rows[0]);
    EXPECT_EQ("it names dynamic text preset 99, which does not exist", f->rejection);
}

TEST_F(FragmentLoad, VideoAndDaliLayoutsByVersion)
{
    std::vector<Row> rows = {
        {"type 300 with a dropped byte", 115, 300, [](ShowBytes &b) { b.u8(0).u8(1).u8(2); },
         [](const TimelineFragment &f) {
             // At version 115 one leading byte is dropped before the two DALI values.
             EXPECT_EQ(1, f.element.parameters.dali.value1);
             EXPECT_EQ(2, f.element.parameters.dali.value2);
         }},
        {"type 301", 116, 301, [](ShowBytes &b) { b.u8(1).u8(2); },
         [](const TimelineFragment &f) { EXPECT_EQ(2, f.element.parameters.dali.value2); }},
        {"type 400 mode 0", 454, 400, [](ShowBytes &b) { b.u32(1).u16(0); },
         [](const TimelineFragment &f) { EXPECT_EQ(0u, f.element.parameters.type400.mode); }},
        {"type 400 mode 1", 454, 400,
         [](ShowBytes &b) { b.u32(1).u16(1).u16(1).u16(2).u16(3).u16(4).u16(5).u16(6).u8(7); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type400;
             EXPECT_EQ(6, p.words1[5]);
             EXPECT_EQ(7, p.byte1);
             // Mode 1 reads six words and one byte and leaves words2 at 0. Mode 3 adds four
             // words2, mode 0 reads nothing more.
             EXPECT_EQ(0, p.words2[0]);
         }},
        {"type 400 mode 3", 454, 400,
         [](ShowBytes &b) {
             b.u32(1)
                 .u16(3)
                 .u16(1)
                 .u16(2)
                 .u16(3)
                 .u16(4)
                 .u16(5)
                 .u16(6)
                 .u8(7)
                 .u16(8)
                 .u16(9)
                 .u16(10)
                 .u16(11);
         },
         [](const TimelineFragment &f) { EXPECT_EQ(11, f.element.parameters.type400.words2[3]); }},
        {"type 400 mode 2 before 216", 215, 400,
         [](ShowBytes &b) { b.u32(1).u16(2).u16(5).u16(6); },
         [](const TimelineFragment &f) {
             const auto &p = f.element.parameters.type400;
             EXPECT_EQ(5, p.words1[0]);
             EXPECT_EQ(6, p.words1[1]);
             // Before 216 mode 2 stores two words and the third is 255; from 216 all three are
             // stored.
             EXPECT_EQ(255, p.words1[2]);
         }},
        {"type 400 mode 2", 216, 400, [](ShowBytes &b) { b.u32(1).u16(2).u16(5).u16(6).u16(7); },
         [](const TimelineFragment &f) { EXPECT_EQ(7, f.element.parameters.type400.words1[2]); }},
        {"type 700 opacity",
         237,
         700,
         [](ShowBytes &b) { b.u16(300); },
         [](const TimelineFragment &f) { EXPECT_EQ(255, f.element.colours.at(0).alpha); },
         {red}},
        {"type 700 opacity below 256",
         281,
         700,
         [](ShowBytes &b) { b.u16(30); },
         [](const TimelineFragment &f) { EXPECT_EQ(30, f.element.colours.at(0).alpha); },
         {red}},
        {"type 700 opacity without a colour", 243, 700, [](ShowBytes &b) { b.u16(30); },
         [](const TimelineFragment &f) { EXPECT_TRUE(f.element.colours.empty()); }},
        {"type 700 nothing stored",
         244,
         700,
         nullptr,
         [](const TimelineFragment &f) { EXPECT_EQ(255, f.element.colours.at(0).alpha); },
         {red}},
        {"type 800", 454, 800, [](ShowBytes &b) { b.u16(1).u16(2).u16(3); },
         [](const TimelineFragment &f) { EXPECT_EQ(3, f.element.parameters.type800.value3); }},
        {"unknown type", 454, 150, nullptr,
         [](const TimelineFragment &f) { EXPECT_EQ("hello", f.element.text.toStdString()); }},
    };
    run(rows);
}

TEST_F(FragmentLoad, DaliElementsOfOldFilesLastAtMost200ms)
{
    struct DaliRow
    {
        uint16_t version;
        uint32_t end, expectedEnd;
    };
    for (const DaliRow &d :
         {DaliRow{235, 1300, 1200}, DaliRow{235, 1200, 1200}, DaliRow{236, 1300, 1300}}) {
        Row r{"DALI", d.version, 301, [](ShowBytes &b) { b.u8(1).u8(2); }, nullptr};
        EXPECT_EQ(d.expectedEnd, load(r, 1000, d.end)->end) << d.version << " " << d.end;
    }
}

TEST_F(FragmentLoad, ContourRecords)
{
    struct ContourRow
    {
        uint16_t type;
        std::vector<uint16_t> words; // stored after the type
        uint16_t angle, yScale;
        uint32_t repeatCount, repeat;
    };
    const ContourRow rows[] = {
        // The record starts as {type 0xFF, angle 5, yScale 6, repeat count 0x1234, repeat 9}:
        // what a type does not read or clear stays.
        {0, {30, 2, 0, 3}, 30, 6, 0x30000, 2}, {1, {1, 0, 2}, 0, 6, 0x20000, 1},
        {2, {60, 3, 0, 1}, 60, 6, 0x10000, 3}, {3, {0, 0, 5}, 0, 6, 0x50000, 0},
        {4, {77}, 0, 0, 77u << 16, 9},         {5, {11, 12, 13, 14}, 11, 12, (14u << 16) | 13, 9},
        {6, {90, 1, 0, 1}, 90, 6, 0x10000, 1}, {7, {}, 5, 6, 0x1234, 9},
    };
    for (const ContourRow &r : rows) {
        ShowBytes b(454);
        b.u16(r.type);
        for (uint16_t w : r.words)
            b.u16(w);
        auto s = files.open(454, b.data());
        Zith::GradientCalcParameters c{0xFF, 5, 6, 0x1234, 9};
        Zith::loadGradientCalcParams(*s, c);
        EXPECT_EQ(0u, s->bytesLeft()) << r.type;
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.angle, c.angle) << r.type;
        EXPECT_EQ(r.yScale, c.yScale) << r.type;
        EXPECT_EQ(r.repeatCount, c.repeatCount) << r.type;
        EXPECT_EQ(r.repeat, c.repeat) << r.type;
    }
}

TEST(FragmentTimes, SettersKeepTheDependentTimes)
{
    TimelineFragment steps;
    steps.element.type = 2;
    steps.element.parameters.type2.stepCount = 4;
    steps.element.parameters.type2.stepTime = 500;
    steps.start = 0;
    steps.setEndTime(1000);
    // Setting the end recomputes the step time as duration over step count: 1000 / 4 = 250.
    EXPECT_EQ(250u, steps.element.parameters.type2.stepTime);

    TimelineFragment colours;
    colours.element.type = 6;
    colours.element.colours.resize(3);
    colours.element.parameters.type6.colourTime = 400;
    colours.start = 100;
    colours.setEndTime(1000);
    // Colour time is the duration over the colour count: (1000 - 100) / 3 = 300.
    EXPECT_EQ(300u, colours.element.parameters.type6.colourTime);

    TimelineFragment scene;
    scene.element.type = 100;
    scene.start = 0;
    scene.end = 1000;
    scene.setStartTime(200);
    // For type 100 the fade follows the duration: 1000 - 200 = 800, then 1500 - 200 = 1300.
    EXPECT_EQ(800u, scene.fade);
    scene.setEndTime(1500);
    EXPECT_EQ(1300u, scene.fade);
    scene.moveStartTime(1000);
    // Moving the start keeps the duration of 1300, so the end moves to 2300.
    EXPECT_EQ(1000u, scene.start);
    EXPECT_EQ(2300u, scene.end);
}

TEST_F(FragmentLoad, DamagedFragmentsAreReadErrors)
{
    ShowBytes rows(454);
    rows.u16(1).u32(0).u32(1000).u32(10).u32(0x10000000);
    ShowBytes colours(454);
    colours.u16(1).u32(0).u32(1000).u32(10).u32(0).u32(0x10000000);
    // The first two bodies end with a row count and a colour count of 0x10000000 and nothing after
    // them; the third stops after five bytes. Each must throw instead of reading past the data.
    for (const std::string &body : {rows.data(), colours.data(), rows.data().substr(0, 5)}) {
        auto s = files.open(454, body);
        TimelineFragment f;
        EXPECT_THROW(f.load(*s), std::runtime_error);
    }
}

} // namespace
