/*
 * Tests the look-preset records held by TimelineElParameters: their stream bytes, the defaults of
 * new records, reading of older versions, and how dynamic-text records merge and apply. RecordRow
 * tables go to PresetRecordTest::checkRecordRows, while the other tests read hex of a given
 * version straight into a holder or a single record. The last tests check what
 * TimelineElRecordFields reads of text and chase records.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "describe_colours.h"
#include "preset_record_support.h"
#include "programming/look_preset_parameters.h"
#include "programming/timeline_el_parameters.h"
#include "programming/timeline_el_record_fields.h"
#include "text_hex.h"
#include "value_streams.h"

namespace {

using PresetRecordTest::ofType;
using PresetRecordTest::RecordRow;
using PresetRecordTest::typeHex;
using ValueStreams::differenceFromHex;

// Both strings follow the fields of radialContour in order: type, angle 005a (90), twist fffe
// (-2), repeatCount 00018000 and repeat. Both start with 00c2.
const char *const contourHex = "00c2 0001 005a fffe 00018000 0002"; // radial, 90 degrees
const char *const defaultContourHex = "00c2 0000 0000 0000 00000000 0000";

ContourParameters radialContour()
{
    ContourParameters contour;
    contour.type = ContourRadial;
    contour.angle = 90;
    contour.twist = -2;
    // 0x18000 is wider than 16 bits, so the contour's 32-bit repeat count is exercised, as its
    // eight hex digits show.
    contour.repeatCount = 0x18000;
    contour.repeat = ContourRepeatTriangle;
    return contour;
}

// Each look-preset record of the holder: a filled record saves these bytes after its type
// and colours, and reads back equal in both stream forms; a new record saves the defaults.
TEST(LookPresetParameters, EveryRecordStreamsThroughTheHolder)
{
    const std::vector<RecordRow> rows = {
        {TimelineElType::Rainbow2D,
         [](TimelineElParameters &p) {
             auto &r = p.get<Rainbow2DPreset::Parameters>();
             r.usePeriod = true;
             r.period = 3000;
             r.contour = radialContour();
             r.direction = 1;
         },
         std::string("01 00000bb8 ") + contourHex + " 01",
         std::string("00 00000000 ") + defaultContourHex + " 00"},
        {TimelineElType::Gradient2D,
         [](TimelineElParameters &p) {
             auto &r = p.get<Gradient2DPreset::Parameters>();
             r.gradient.addPoint(0x1000, RGBData{0x10, 0x20, 0x30, 255, 128, 0x1F});
             r.contour = radialContour();
         },
         std::string("00b9 0001 1000 0000 102030ff801f 8000 ") + contourHex,
         std::string("00b9 0000 ") + defaultContourHex},
        {TimelineElType::ColourOnColour2D,
         [](TimelineElParameters &p) {
             auto &r = p.get<ColourOnColour2DPreset::Parameters>();
             r.usePeriod = true;
             r.period = 500;
             r.phaseShift = 45;
             r.contour = radialContour();
             r.shape = 3;
             r.pulseWidth = 30;
             r.direction = 1;
             r.invertPulse = 1;
         },
         std::string("01 000001f4 002d ") + contourHex + " 0003 001e 01 01",
         // A new record's pulse width 0 reads back as 100.
         std::string("00 00000000 0000 ") + defaultContourHex + " 0000 0000 00 00"},
        {TimelineElType::LiveVideo,
         [](TimelineElParameters &p) {
             auto &r = p.get<LiveVideoPreset::Parameters>();
             r.xOffset = 1;
             r.yOffset = 2;
             r.videoValue1 = 3;
             r.videoValue2 = 4;
             r.videoValue3 = 5;
             r.videoValue4 = 6;
             r.blackLevel = 7;
         },
         "0001 0002 00000003 00000004 00000005 00000006 0007",
         "0000 0000 00000000 00000000 00000000 00000000 0000"},
        {TimelineElType::Text,
         [](TimelineElParameters &p) {
             auto &r = p.get<DynamicTextPreset::Parameters>();
             r.usePeriod = true;
             r.period = 8000;
             r.textPresetId = 4;
             r.text.setText(QStringLiteral("<a>"));
             r.properties.fontId = 2;
         },
         "01 00001f40 0004 00c5 " + TextHex::string("<a>") + "0007 00000001 00c6 02 "
             + TextHex::string("a") + "00c3 00000002 00 00 00 00 00 00 00000000 00 0004",
         "00 00000000 0000 00c5 ffffffff 0007 00000000"
         " 00c3 ffffffff 00 00 00 00 00 00 00000000 00 0004"},
        {TimelineElType::ColourChase2D,
         [](TimelineElParameters &p) {
             auto &r = p.get<ColourChase2DPreset::Parameters>();
             r.usePeriod = true;
             r.period = 2000;
             r.phaseShift = 90;
             r.fade = 100;
             r.direction = 2;
             r.contour = radialContour();
             r.reverseDirection = 1;
         },
         std::string("01 000007d0 005a 00000064 02 ") + contourHex + " 01",
         std::string("00 00000000 0000 00000000 00 ") + defaultContourHex + " 00"},
        {TimelineElType::Tiles,
         [](TimelineElParameters &p) {
             auto &r = p.get<TilesPreset::Parameters>();
             r.gradient.addPoint(0, RGBData{1, 2, 3, 255, 128, 0x1F});
             r.usePeriod = true;
             r.period = 1000;
             r.fade = 50;
             r.stepCount = 4;
             r.patternCount = 3;
             r.width = 5;
             r.height = 6;
             r.splits = 2;
             r.seed = 99;
         },
         "00b9 0001 0000 0000 010203ff801f 8000 01 000003e8 00000032 04 03 05 06 02 0063",
         "00b9 0000 00 00000000 00000000 00 00 00 00 00 0000"},
        {TimelineElType::Burst2D,
         [](TimelineElParameters &p) {
             auto &r = p.get<Burst2DPreset::Parameters>();
             r.usePeriod = true;
             r.period = 1200;
             r.phaseShift = 10;
             r.contour = radialContour();
             r.direction = 1;
             r.shape = 4;
             r.absolutePulseWidth = 1;
             r.pulseWidth = 20;
             r.pulseSpeed = 150;
         },
         std::string("01 000004b0 000a ") + contourHex + " 01 0004 01 0014 0096",
         std::string("00 00000000 0000 ") + defaultContourHex + " 00 0000 00 0000 0000"},
    };
    PresetRecordTest::checkRecordRows(rows);
}

TEST(LookPresetParameters, StoredPulseWidthZeroMeansFull)
{
    ColourOnColour2DPreset::Parameters record;
    // The record alone is read, without a holder type or colours, so the change from 0 to 100
    // happens in the record's own load.
    ValueStreams::read(std::string("00 00000000 0000 ") + defaultContourHex + " 0000 0000 00 00",
                       146, [&](InStream &in) { record.load(in); });
    EXPECT_EQ(100, record.pulseWidth);
}

// ---------------------------------------------------------------------------------------
// Dynamic text: old background flag, merge and apply

TEST(DynamicTextPresetParameters, OldBackgroundFlagMovesIntoTheColours)
{
    // Colours of archives up to version 102 store a mask of 1 for a complete colour.
    const RGBData c{10, 20, 30, 200, 90, 0x1F};
    struct Row
    {
        const char *what;
        std::uint16_t version;
        const char *flag; // the byte between the text number and the text, up to version 102
        std::vector<RGBData> after;
    };
    // With the flag set, the read colour is kept as the second colour and the first colour's
    // fourth component is zeroed. With the flag clear, the read colour stays first and a second
    // colour with zeros, 128 and a full mask is added. From 103 there is no flag byte, and the
    // mask 01 is kept as read instead of widened to 0x1F.
    const std::vector<Row> rows = {
        {"flag set", 102, "01 ", {RGBData{10, 20, 30, 0, 90, 0x1F}, c}},
        {"flag clear", 102, "00 ", {c, RGBData{0, 0, 0, 0, 128, 0x1F}}},
        {"no flag from version 103", 103, "", {RGBData{10, 20, 30, 200, 90, 0x01}}},
    };
    const std::string tail = " 00c5 ffffffff 0007 00000000"
                             " 00c3 ffffffff 00 00 00 00 00 00 00000000 00 0004";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        TimelineElParameters holder;
        // The hex holds the type, a list with one colour, then the record: usePeriod 01, period
        // 1000 and text number 3, then the flag where the version has one, then the tail with
        // empty texts.
        const std::string hex = typeHex(TimelineElType::Text) + "0006 00000001 0a141ec85a 01 "
                                + "01 000003e8 0003 " + row.flag + tail;
        ValueStreams::read(hex, row.version, [&](InStream &in) { holder.load(in); });
        EXPECT_EQ(describe(row.after), describe(holder.colours));
        EXPECT_EQ(3, holder.get<DynamicTextPreset::Parameters>().textPresetId);
        EXPECT_EQ(1000u, holder.get<DynamicTextPreset::Parameters>().period);
    }

    // With the flag set and no colour to copy, the text colour starts as the default.
    TimelineElParameters empty;
    ValueStreams::read(typeHex(TimelineElType::Text) + "0006 00000000 01 000003e8 0003 01" + tail,
                       102, [&](InStream &in) { empty.load(in); });
    // Without a read colour, the first colour comes out with 128 and mask 0x18 and the second as a
    // default RGBData.
    EXPECT_EQ(describe(std::vector<RGBData>{RGBData{0, 0, 0, 0, 128, 0x18}, RGBData()}),
              describe(empty.colours));
}

DynamicTextPreset::Parameters textRecord(const char *source, std::uint16_t id)
{
    DynamicTextPreset::Parameters record;
    // setText splits the source into parts, which the merge tests compare and alter.
    record.text.setText(QString::fromUtf8(source));
    record.textPresetId = id;
    return record;
}

TEST(DynamicTextPresetParameters, MergeAlwaysMarksTheTextNumberMixed)
{
    const DynamicTextPreset::Parameters a = textRecord("Hi <x>", 1);
    DynamicTextPreset::Parameters merged = a;
    // Merging even an identical record sets textPresetId to 0xFFFF, while equal texts stay as they
    // are.
    merged.merge(a);
    EXPECT_EQ(0xFFFF, merged.textPresetId);
    EXPECT_EQ(a.text, merged.text);

    DynamicTextPreset::Parameters element = textRecord("Hi <x>", 7);
    // apply keeps the element's own number when the merged number is 0xFFFF.
    element.apply(merged);
    EXPECT_EQ(7, element.textPresetId);

    // A number of its own is copied.
    DynamicTextPreset::Parameters edited = merged;
    edited.textPresetId = 9;
    element.apply(edited);
    EXPECT_EQ(9, element.textPresetId);
}

TEST(DynamicTextPresetParameters, DifferingTextsMergeInvalidAndAreNotApplied)
{
    DynamicTextPreset::Parameters a = textRecord("Hi <x>", 1);
    DynamicTextPreset::Parameters b = a;
    b.text.parts[1].kind = DynamicTextPart::Static; // the kind of one part only
    DynamicTextPreset::Parameters merged = a;
    merged.merge(b);
    // Texts that differ only in the kind of one part already merge as invalid, and a later merge
    // does not make them valid again.
    EXPECT_TRUE(merged.text.isInvalid());
    merged.merge(textRecord("other", 2)); // stays invalid
    EXPECT_TRUE(merged.text.isInvalid());

    // apply skips an invalid text, so a and b each keep their own.
    for (DynamicTextPreset::Parameters element : {a, b}) {
        const DynamicText before = element.text;
        element.apply(merged);
        EXPECT_EQ(before, element.text);
    }

    // An edited text reaches every element; the properties merge and apply their own way.
    a.properties.alignment = TextAlignRight;
    DynamicTextPreset::Parameters edited = a;
    edited.merge(b);
    // Differing alignments merge to MixedAlignment. Applying that leaves b's left alignment, while
    // a concrete alignment is copied.
    EXPECT_EQ(TextProperties::MixedAlignment, edited.properties.alignment);
    // Setting a new text replaces the invalid one, so apply copies it into b along with its two
    // parts.
    edited.text.setText(QStringLiteral("New <y>"));
    b.apply(edited);
    EXPECT_EQ(QStringLiteral("New <y>"), b.text.getText());
    EXPECT_EQ(2u, b.text.getParts().size());
    EXPECT_EQ(TextAlignLeft, b.properties.alignment);
    edited.properties.alignment = TextAlignCentre;
    b.apply(edited);
    EXPECT_EQ(TextAlignCentre, b.properties.alignment);
}

// ---------------------------------------------------------------------------------------
// What the timeline reads of the records

TEST(LookPresetParameters, TimelineFieldsOfTextAndChaseElements)
{
    TimelineElParameters text = ofType(TimelineElType::Text);
    TimelineElRecordFields::setTextPresetId(text, 12);
    EXPECT_EQ(12, TimelineElRecordFields::textPresetId(text));
    EXPECT_EQ(12, text.get<DynamicTextPreset::Parameters>().textPresetId);

    TimelineElParameters other = ofType(TimelineElType::Rainbow2D);
    // A record that is not text ignores setTextPresetId and reports NoTextPresetId, and chaseSteps
    // gives a null stepTime for it.
    TimelineElRecordFields::setTextPresetId(other, 12);
    EXPECT_EQ(TimelineElRecordFields::NoTextPresetId, TimelineElRecordFields::textPresetId(other));
    EXPECT_EQ(nullptr, TimelineElRecordFields::chaseSteps(other).stepTime);

    TimelineElParameters chase = ofType(TimelineElType::ColourChase2D);
    chase.get<ColourChase2DPreset::Parameters>().fade = 300;
    chase.get<ColourChase2DPreset::Parameters>().direction = 2;
    // stepTime yields the record's fade of 300, and direction 2 is what makes bounce true here.
    const TimelineElRecordFields::ChaseSteps steps = TimelineElRecordFields::chaseSteps(chase);
    ASSERT_NE(nullptr, steps.stepTime);
    EXPECT_EQ(300, *steps.stepTime);
    EXPECT_TRUE(steps.bounce);
}

TEST(LookPresetParameters, OldBouncingTwoDimensionalChasesCoverTheWayBack)
{
    struct Row
    {
        std::uint16_t version;
        std::uint32_t expectedPeriod;
    };
    // Four colours, bouncing, period 1000 ms.
    for (const Row &row : std::vector<Row>{{57, 1500}, {58, 1000}, {62, 1500}, {100, 1000}}) {
        SCOPED_TRACE(row.version);
        TimelineElParameters holder = ofType(TimelineElType::ColourChase2D);
        holder.colours.assign(4, RGBData());
        std::string hex = std::string("01 000003e8 0000 00000000 02 ") + defaultContourHex;
        // Up to version 99 the hex is the record alone, so the four colours come from the assign
        // before the load. From 100 the hex carries the type and four colours itself. In these
        // rows, 57 and 62 read the stored 1000 as 1500, while 58 and 100 keep 1000.
        if (row.version > 99)
            hex = typeHex(TimelineElType::ColourChase2D)
                  + "0006 00000004 000000ff8018 000000ff8018 000000ff8018 000000ff8018 " + hex
                  + " 00";
        ValueStreams::read(hex, row.version, [&](InStream &in) { holder.load(in); });
        EXPECT_EQ(row.expectedPeriod, holder.get<ColourChase2DPreset::Parameters>().period);
    }
}

} // namespace
