/*
 * Checks DynamicTextShowComponent: its built-in time and date slots, loading at several show
 * versions, and editing. The DynamicTextLoad fixture writes values with writeDynamicText at a
 * chosen version, opens them through StreamerOverBytes and calls load. Rows across versions pin
 * when a field is read as stored, rebuilt from other records or replaced by a default. They cover
 * font records, font usage, the time and date formats, and the offsets of old presets. The
 * remaining tests check the limits and wrap-around of font and preset ids, and how copying a
 * preset records font and slot usage.
 */
#include "legacy_show/timeline/dynamic_text_component.h"

#include "legacy_show/show/show_streamer.h"
#include "support/v1_captured_log.h"
#include "support/v1_streamer_over_bytes.h"
#include "support/v1_timeline_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Zith::DynamicTextShowComponent;

namespace {

class DynamicTextLoad : public ::testing::Test
{
protected:
    // Expecting zero bytes left makes a field the reader skips fail here, even when the loaded
    // values look right.
    void load(uint16_t version, const V1Test::DynamicTextValues &values)
    {
        V1Test::ShowBytes b(version);
        V1Test::writeDynamicText(b, values);
        auto s = files.open(version, b.data());
        component.load(*s);
        EXPECT_EQ(0u, s->bytesLeft()) << version;
    }
    V1Test::StreamerOverBytes files;
    DynamicTextShowComponent component;
};

// usageCount defaults to 0, so only callers that pass a count see one stored.
V1Test::FontValues font(uint16_t id, uint32_t usageCount = 0)
{
    V1Test::FontValues f;
    f.id = id;
    f.name = "font " + std::to_string(id);
    f.fontName = "DejaVu Sans";
    f.size = 12;
    f.usageCount = usageCount;
    return f;
}

// Only the id and font are set. Every other preset field keeps its default.
V1Test::TextPresetValues preset(uint16_t id, uint32_t fontId)
{
    V1Test::TextPresetValues p;
    p.id = id;
    p.font = fontId;
    return p;
}

// The two built-in slots have fixed ids. The default formats are the strftime locale time and date
// conversions.
TEST(DynamicTextComponent, BuiltInSlots)
{
    DynamicTextShowComponent c;
    ASSERT_EQ(2u, c.slotIds.size());
    EXPECT_EQ(0xF0000000u, c.slotIds.at(Zith::Utf8String("time")));
    EXPECT_EQ(0xF0000001u, c.slotIds.at(Zith::Utf8String("date")));
    EXPECT_EQ("%X", c.timeFormat);
    EXPECT_EQ("%x", c.dateFormat);
}

// Loading a slot named "time" replaces the built-in id 0xF0000000 with 3, while "date" keeps its
// built-in id. textSlots is indexed by slot id.
TEST_F(DynamicTextLoad, LoadedSlotNamedTimeReplacesTheBuiltInOne)
{
    V1Test::DynamicTextValues d;
    d.textSlots = {{3, "time", "12:00"}, {5, "weather", "rain"}};
    load(454, d);
    EXPECT_EQ(3u, component.slotIds.at(Zith::Utf8String("time")));
    EXPECT_EQ(0xF0000001u, component.slotIds.at(Zith::Utf8String("date")));
    EXPECT_EQ(5u, component.slotIds.at(Zith::Utf8String("weather")));
    EXPECT_EQ("rain", component.textSlots[5].value.toStdString());
}

TEST_F(DynamicTextLoad, FontRecordsByVersion)
{
    struct Row
    {
        uint16_t version;
        bool style3;
        int32_t usageCount;
    };
    // 212: no markers, no third style; 213: markers; 214 to 241: a stored value that is not the
    // count; from 242 the count.
    const Row rows[] = {
        {212, true, 0}, {213, true, 0}, {240, true, 0}, {241, false, 0}, {242, false, 7}};
    // style3 is written as false but loads as true up to version 240. The written usage count 7
    // appears only from version 242. bitmapDirty is set after every load.
    for (const Row &r : rows) {
        V1Test::FontValues f = font(4, 7);
        f.style2 = true;
        f.style3 = false;
        V1Test::ShowBytes b(r.version);
        V1Test::writeFont(b, f);
        auto s = files.open(r.version, b.data());
        Zith::FontData loaded;
        loaded.load(*s, nullptr);
        EXPECT_EQ(0u, s->bytesLeft()) << r.version;
        EXPECT_EQ(4, loaded.getId()) << r.version;
        EXPECT_EQ("font 4", loaded.name.toStdString()) << r.version;
        EXPECT_EQ("DejaVu Sans", loaded.fontName.toStdString()) << r.version;
        EXPECT_EQ(12, loaded.size) << r.version;
        EXPECT_FALSE(loaded.style1) << r.version;
        EXPECT_TRUE(loaded.style2) << r.version;
        EXPECT_EQ(r.style3, loaded.style3) << r.version;
        EXPECT_EQ(r.usageCount, loaded.usageCount) << r.version;
        EXPECT_TRUE(loaded.bitmapDirty) << r.version;
    }
}

TEST_F(DynamicTextLoad, OldFilesRebuildFontUsage)
{
    V1Test::DynamicTextValues d;
    d.fonts = {font(1), font(2)};
    d.presets = {preset(0, 2), preset(4, 1), preset(9, 2)};
    // Stored only from 221, and then taken as stored: it names a preset the block lacks.
    d.fontUsage = {{1, {4, 100}}};
    // At version 220 the stored usage is not read. It is rebuilt from the presets: font 1 from
    // preset 4, and font 2 from presets 0 and 9.
    load(220, d);
    EXPECT_EQ((std::map<uint32_t, std::set<uint32_t>>{{1, {4}}, {2, {0, 9}}}), component.fontUsage);

    DynamicTextShowComponent stored;
    V1Test::ShowBytes b(221);
    V1Test::writeDynamicText(b, d);
    auto s = files.open(221, b.data());
    stored.load(*s);
    // From version 221 the stored map is kept as written, preset 100 included.
    EXPECT_EQ((std::map<uint32_t, std::set<uint32_t>>{{1, {4, 100}}}), stored.fontUsage);
}

TEST_F(DynamicTextLoad, FontUsageCountsOfOldPresets)
{
    V1Test::DynamicTextValues d;
    d.fonts = {font(2, 5)};
    d.presets = {preset(0, 2), preset(1, 2)};
    struct Row
    {
        uint16_t version;
        int32_t usageCount;
    };
    // Up to 241 the stored count is not read (it starts at 0) and each preset raises it.
    for (const Row &r : {Row{241, 2}, Row{242, 5}}) {
        DynamicTextShowComponent c;
        V1Test::ShowBytes b(r.version);
        V1Test::writeDynamicText(b, d);
        auto s = files.open(r.version, b.data());
        c.load(*s);
        EXPECT_EQ(r.usageCount, c.getFont(2).usageCount) << r.version;
    }
}

TEST_F(DynamicTextLoad, FormatsByVersion)
{
    struct Row
    {
        uint16_t version;
        std::string storedTime, storedDate, time, date;
    };
    // Below version 362 the stored formats are replaced by the defaults. From 362 to 388 they are
    // trimmed, so "%X%X" and "%x %X" both become "%X" and "junk%x" becomes "%x". From 389 they are
    // kept as stored.
    const Row rows[] = {
        {361, "%H", "%d", "%X", "%x"},      {362, "%X", "%x", "%X", "%x"},
        {362, "%X%X", "%x %X", "%X", "%X"}, {389, "%H:%M", "%d/%m", "%H:%M", "%d/%m"},
        {388, "%X", "junk%x", "%X", "%x"},  {389, "%X%X", "%x %X", "%X%X", "%x %X"},
    };
    for (const Row &r : rows) {
        DynamicTextShowComponent c;
        V1Test::DynamicTextValues d;
        d.timeFormat = r.storedTime;
        d.dateFormat = r.storedDate;
        V1Test::ShowBytes b(r.version);
        V1Test::writeDynamicText(b, d);
        auto s = files.open(r.version, b.data());
        c.load(*s);
        EXPECT_EQ(r.time, c.timeFormat) << r.version << " " << r.storedTime;
        EXPECT_EQ(r.date, c.dateFormat) << r.version << " " << r.storedDate;
    }
}

TEST(DynamicTextFormat, Trimming)
{
    struct Row
    {
        std::string format, pattern, expected;
    };
    // Each row trims a copy in place. "ab%X" loses its leading text, while "abc", which holds no
    // character of the pattern, stays whole.
    const Row rows[] = {
        {"%X%X", "%X", "%X"},
        {"%X", "%X", "%X"},
        {"%x %X", "%x", "%X"},
        {"", "%X", ""},
        {"ab%X", "%X", "%X"},
        {"abc", "%X", "abc"},
        // Any character of the pattern continues the chain, so a format of its own keeps only
        // its last piece.
        {"%H:%M", "%X", "%M"},
    };
    for (const Row &r : rows) {
        std::string s = r.format;
        Zith::trimFormat(s, r.pattern);
        EXPECT_EQ(r.expected, s) << r.format;
    }
}

TEST_F(DynamicTextLoad, PresetFields)
{
    V1Test::TextPresetValues p = preset(12, 0);
    // Each part is {type, index}. The second part has type 1 and index 0, so it names dynamics[0],
    // the built-in time slot.
    p.parts = {{0, 0}, {1, 0}, {0, 1}};
    p.statics = {"Now ", " o'clock"};
    p.dynamics = {0xF0000000u};
    p.direction = 3;
    p.flag1 = 1;
    p.alignment = 2;
    p.orientation = 2;
    p.flag3 = 1;
    p.offset = -7;
    p.changeBehaviour = 3;
    p.value1 = 9;
    p.mode = 2;
    p.value2 = 11;
    p.extent1 = 32;
    p.extent2 = 8;
    V1Test::DynamicTextValues d;
    d.fonts = {font(0)};
    d.presets = {p};
    load(454, d);
    const Zith::DynamicTextPreset &loaded = component.getDynamicTextPreset(12);
    ASSERT_EQ(3u, loaded.text.parts.size());
    EXPECT_EQ(1, std::next(loaded.text.parts.begin())->type);
    EXPECT_EQ(0xF0000000u, loaded.text.getSlotId(*std::next(loaded.text.parts.begin())));
    ASSERT_EQ(2u, loaded.text.statics.size());
    EXPECT_EQ(" o'clock", loaded.text.statics[1].toStdString());
    const Zith::TextProperties &t = loaded.properties;
    EXPECT_EQ(0u, t.font);
    EXPECT_EQ(3u, t.direction);
    EXPECT_EQ(1, t.flag1);
    EXPECT_EQ(2u, t.alignment);
    EXPECT_EQ(2u, t.orientation);
    EXPECT_EQ(1, t.flag3);
    EXPECT_EQ(-7, t.offset);
    EXPECT_EQ(3u, t.changeBehaviour);
    EXPECT_EQ(9, t.value1);
    EXPECT_EQ(2u, t.mode);
    EXPECT_EQ(11, t.value2);
    EXPECT_EQ(32, loaded.extent1);
    EXPECT_EQ(8, loaded.extent2);
}

TEST_F(DynamicTextLoad, OffsetOfOldPresets)
{
    struct Row
    {
        const char *what;
        uint16_t version;
        uint8_t flag2;
        uint16_t orientation, direction;
        int32_t offset;
        uint32_t direction2;
    };
    // The font's bitmap is empty (no builder installed), so both metrics are 0.
    const Row rows[] = {
        {"orientation 0 takes extent2", 392, 0, 0, 0, 40, 0},
        {"orientation 1 takes extent1 and turns direction 0", 392, 0, 1, 0, 24, 1},
        {"orientation 1 turns direction 1", 392, 0, 1, 1, 24, 0},
        {"orientation 1 keeps direction 3", 392, 0, 1, 3, 24, 3},
        {"flag2 takes the font metric", 392, 1, 0, 0, 0, 0},
        {"stored offset from 393", 393, 0, 1, 0, -3, 0},
    };
    for (const Row &r : rows) {
        DynamicTextShowComponent c;
        V1Test::TextPresetValues p = preset(1, 0);
        p.flag2 = r.flag2;
        p.orientation = r.orientation;
        p.direction = r.direction;
        p.extent1 = 24;
        p.extent2 = 40;
        p.offset = -3;
        V1Test::DynamicTextValues d;
        d.fonts = {font(0)};
        d.presets = {p};
        V1Test::ShowBytes b(r.version);
        V1Test::writeDynamicText(b, d);
        auto s = files.open(r.version, b.data());
        c.load(*s);
        EXPECT_EQ(r.offset, c.getDynamicTextPreset(1).properties.offset) << r.what;
        EXPECT_EQ(r.direction2, c.getDynamicTextPreset(1).properties.direction) << r.what;
    }
}

TEST_F(DynamicTextLoad, OldPresetNamingAMissingFontIsKeptWithOneLine)
{
    // Version 241 still raised a font's usage count for each preset that named it.
    for (const uint16_t version : {uint16_t(241), uint16_t(392)}) {
        V1Test::DynamicTextValues d;
        d.fonts = {font(0)};
        // Font 7 does not exist, and extent2 of 40 becomes the offset under the default
        // orientation.
        V1Test::TextPresetValues orphan = preset(2, 7);
        orphan.extent2 = 40;
        d.presets = {preset(1, 0), orphan};
        V1Test::CapturedLog log;
        DynamicTextShowComponent c;
        V1Test::ShowBytes b(version);
        V1Test::writeDynamicText(b, d);
        auto s = files.open(version, b.data());
        c.load(*s);
        ASSERT_TRUE(c.textPresets.exists(1)) << version;
        ASSERT_TRUE(c.textPresets.exists(2)) << version;
        // One line is expected at log level 130 for the preset whose font is missing.
        EXPECT_EQ(std::vector<std::string>{"Dynamic text preset 2 names a missing font 7; its "
                                           "offset is worked out without it"},
                  log.at(130))
            << version;
        // The offset as for a font without a bitmap; no font counts the preset.
        EXPECT_EQ(40, c.getDynamicTextPreset(2).properties.offset) << version;
        EXPECT_EQ(7u, c.getDynamicTextPreset(2).properties.font) << version;
        // Font 0 is named only by preset 1. It counts that preset at version 241 and is left at 0
        // at version 392.
        EXPECT_EQ(version <= 241 ? 1 : 0, c.getFont(0).usageCount) << version;
    }

    // From 393 nothing looks the font up while loading: the preset stays as stored, silently.
    V1Test::DynamicTextValues d;
    d.fonts = {font(0)};
    d.presets = {preset(1, 0), preset(2, 7)};
    V1Test::CapturedLog log;
    DynamicTextShowComponent newer;
    V1Test::ShowBytes b(393);
    V1Test::writeDynamicText(b, d);
    auto s = files.open(393, b.data());
    newer.load(*s);
    EXPECT_TRUE(newer.textPresets.exists(2));
    EXPECT_TRUE(log.at(130).empty());
}

TEST_F(DynamicTextLoad, DamagedBlocksAreReadErrors)
{
    // Three damaged bodies are built field by field: a large value where the usage block starts, a
    // part with index 0xFFFFFFFF, and a font block that stops right after its marker. Each must
    // end the load with a runtime_error.
    V1Test::ShowBytes usage(454);
    usage.u16(0).u16(0).u16(0).u32(0x10000000);
    V1Test::ShowBytes parts(454);
    parts.u16(0).u16(0).u16(1).marker(322).u16(0).u32(0xFFFFFFFF);
    V1Test::ShowBytes font(454);
    font.u16(1).marker(317);
    for (const std::string &body : {usage.data(), parts.data(), font.data()}) {
        DynamicTextShowComponent c;
        auto s = files.open(454, body);
        EXPECT_THROW(c.load(*s), std::runtime_error);
    }
}

TEST(DynamicTextComponent, NextFontIdWraps)
{
    DynamicTextShowComponent c;
    // With no fonts the answer is -1. A start of 0xFFFFFFFF gives the first font going forward and
    // the last going backward. Otherwise the search wraps: forward from 2 reaches 0, and backward
    // from 0 reaches 2.
    EXPECT_EQ(-1, c.getNextFontId(0xFFFFFFFFu, true));
    ASSERT_EQ(0, c.addFont());
    ASSERT_EQ(1, c.addFont());
    ASSERT_EQ(2, c.addFont());
    EXPECT_EQ(0, c.getNextFontId(0xFFFFFFFFu, true));
    EXPECT_EQ(2, c.getNextFontId(0xFFFFFFFFu, false));
    EXPECT_EQ(1, c.getNextFontId(0, true));
    EXPECT_EQ(0, c.getNextFontId(2, true));
    EXPECT_EQ(2, c.getNextFontId(0, false));
}

TEST(DynamicTextComponent, AddFontStopsAtSixteen)
{
    DynamicTextShowComponent c;
    // Ids are handed out from 0. The seventeenth call returns -1.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i, c.addFont());
    EXPECT_EQ(-1, c.addFont());
}

TEST(DynamicTextComponent, AddPresetUsesTheFirstFontOrMakesOne)
{
    DynamicTextShowComponent c;
    // With no fonts, the first preset creates font 0 and uses it. Each preset then raises that
    // font's count and adds its id to fontUsage.
    EXPECT_EQ(0, c.addDynamicTextPreset());
    ASSERT_EQ(1u, c.fonts.count());
    EXPECT_EQ(0u, c.getDynamicTextPreset(0).properties.font);
    EXPECT_EQ(1, c.getFont(0).usageCount);
    EXPECT_EQ(1, c.addDynamicTextPreset());
    EXPECT_EQ(1u, c.fonts.count());
    EXPECT_EQ(2, c.getFont(0).usageCount);
    EXPECT_EQ((std::set<uint32_t>{0, 1}), c.fontUsage.at(0));

    // Presets 0 to 1023 succeed, and the 1025th call returns -1. By then font 0 counts all 1024
    // presets.
    for (int i = 2; i < 1024; ++i)
        ASSERT_EQ(i, c.addDynamicTextPreset());
    EXPECT_EQ(-1, c.addDynamicTextPreset());
    EXPECT_EQ(1024, c.getFont(0).usageCount);
}

TEST(DynamicTextComponent, AddPresetCopy)
{
    DynamicTextShowComponent c;
    c.addFont();
    Zith::DynamicTextPreset source;
    source.setFont(0);
    source.extent1 = 5;
    source.extent2 = 6;
    source.text.dynamics = {0xF0000001u, 3};
    Zith::DynamicTextPart dynamicPart;
    dynamicPart.type = Zith::DynamicTextPart::DYNAMIC;
    dynamicPart.index = 1;
    Zith::DynamicTextPart outOfRange = dynamicPart;
    outOfRange.index = 9;
    source.text.parts = {Zith::DynamicTextPart(), dynamicPart, outOfRange};
    // The copy drops the extents to 0 but keeps all three parts, including the one whose index 9
    // lies past dynamics. slotUsage records only slot 3, which is reached through dynamics[1] by
    // the part with index 1.
    EXPECT_EQ(0, c.addDynamicTextPreset(source));
    const Zith::DynamicTextPreset &copy = c.getDynamicTextPreset(0);
    EXPECT_EQ(0, copy.extent1);
    EXPECT_EQ(0, copy.extent2);
    EXPECT_EQ(3u, copy.text.parts.size());
    EXPECT_EQ(1, c.getFont(0).usageCount);
    EXPECT_EQ((std::map<uint32_t, std::set<uint32_t>>{{3, {0}}}), c.slotUsage);

    source.setFont(5);
    // Font 5 does not exist, so the copy is refused with -1.
    EXPECT_EQ(-1, c.addDynamicTextPreset(source));
}

} // namespace
