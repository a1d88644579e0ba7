/*
 * Checks the pixel preset records a timeline element holds: the stream of each record when filled
 * and at its defaults, which edits call for new frames, and how merge builds a multi-selection
 * record whose mixed fields apply then skips. Rows of type, filler and expected hex go through
 * checkRecordRows. The dirty tests compare two elements or holders before and after a single
 * change. Media in and out times, script presets and properties, bokeh backgrounds, ripple speed
 * and gradients each keep their own mixed marker, which is checked by a merge followed by apply.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "describe_colours.h"
#include "preset_record_support.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/timeline_el.h"
#include "value_streams.h"

namespace {

using PresetRecordTest::ofType;
using PresetRecordTest::RecordRow;

// The stream of a gradient holding the one point addPoint adds, shared by the perlin, cells, bokeh
// and ripple rows; an empty gradient streams as "00b9 0000".
const char *const gradientHex = "00b9 0001 0000 0000 010203ff801f 8000";

void addPoint(ColourGradient &gradient)
{
    // One point at position 0 with a complete colour, so the filled gradient differs from the
    // empty default.
    gradient.addPoint(0, RGBData{1, 2, 3, 255, 128, 0x1F});
}

// The properties of a script declaring a colour "a" and then an integer "n".
CustomPreset::Properties scriptProperties(std::int32_t n)
{
    // The map is keyed by name, so its order does not record declaration order; the index set
    // below is what places "n" second.
    CustomPreset::Properties properties;
    properties.values[QStringLiteral("a")] = CustomPreset::PropertyValue::makeColour(1, 2, 3);
    CustomPreset::PropertyValue &integer = properties.values[QStringLiteral("n")] =
        CustomPreset::PropertyValue::makeInteger(n, 0, 99, 1);
    // Set after the insert, through the returned reference, so the stored value carries it.
    integer.index = 1;
    return properties;
}

// The tag 183 frame, the map of two entries, each name followed by its tag 184 frame.
const std::string scriptPropertiesHex = "00b7 0008 00000002"
                                        " 00000002 0061 00b8 0000 0003 010203"
                                        " 00000002 006e 00b8 0001 0001"
                                        " 00000037 00000000 00000063 00000001";

TEST(PixelPresetParameters, EveryRecordStreamsThroughTheHolder)
{
    // The three swarm types share one record layout, so one filler and one pair of strings serve
    // all three.
    const std::string swarmFilled = "01 000003e8 0005 3fe0000000000000 4000000000000000"
                                    " 00000064 01 0009";
    const std::string swarmDefault = "00 00000000 0000 0000000000000000 0000000000000000"
                                     " 00000000 00 0000";
    auto fillSwarm = [](SwarmPresetParameters &r) {
        r.usePeriod = true;
        r.period = 1000;
        r.count = 5;
        r.opacity = 0.5f;
        r.speed = 2.0f;
        r.duration = 100;
        r.backgroundTransparent = 1;
        r.seed = 9;
    };
    // Each row gives a type, a filler that sets fields away from their defaults, then the hex of
    // the filled record and of a fresh one, all checked by checkRecordRows.
    const std::vector<RecordRow> rows = {
        {TimelineElType::MediaPreset,
         [](TimelineElParameters &p) {
             auto &r = p.get<MediaPresetParameters>();
             r.clipId = 5;
             r.usePeriod = true;
             r.period = 1000;
             r.inTime = 100;
             r.outTime = 4000;
             r.direction = 1;
             r.temperature = 32;
             r.flip = 1;
             r.mirror = 0;
             r.clipValue1 = 0x11;
             r.clipValue2 = 0x22;
             r.clipValue3 = 0x33;
             r.clipValue4 = 0x44;
             r.clipValue5 = 0x55;
         },
         "00000005 01 000003e8 00000064 00000fa0 01 0020 01 00"
         " 00000011 00000022 00000033 00000044 0055",
         "00000000 00 00000000 00000000 00000000 00 0000 00 00"
         " 00000000 00000000 00000000 00000000 0000"},
        {TimelineElType::Script2D,
         [](TimelineElParameters &p) {
             auto &r = p.get<Script2DParameters>();
             r.customPresetId = 7;
             r.usePeriod = true;
             r.period = 1000;
             // 55 matches the integer written in scriptPropertiesHex.
             r.properties = scriptProperties(55);
         },
         "00000007 01 000003e8 " + scriptPropertiesHex,
         // No properties until the element is given a preset's.
         "00000000 00 00000000 00b7 0008 00000000"},
        {TimelineElType::PerlinNoise,
         [](TimelineElParameters &p) {
             // The filled stream is the gradient, then use period and period, then the remaining
             // fields in the order they are set here.
             auto &r = p.get<PerlinNoisePreset::Parameters>();
             addPoint(r.gradient);
             r.usePeriod = true;
             r.period = 2000;
             r.phaseShift = 1;
             r.xScale = 2;
             r.yScale = 3;
             r.depth = 4;
             r.rate = 5;
             r.seed = 6;
         },
         std::string(gradientHex) + " 01 000007d0 0001 0002 0003 0004 0005 0006",
         "00b9 0000 00 00000000 0000 0000 0000 0000 0000 0000"},
        {TimelineElType::Fireflies,
         [&](TimelineElParameters &p) { fillSwarm(p.get<FirefliesParameters>()); }, swarmFilled,
         swarmDefault},
        {TimelineElType::Nebula,
         [&](TimelineElParameters &p) { fillSwarm(p.get<NebulaParameters>()); }, swarmFilled,
         swarmDefault},
        {TimelineElType::Bubbles,
         [&](TimelineElParameters &p) { fillSwarm(p.get<BubblesParameters>()); }, swarmFilled,
         swarmDefault},
        {TimelineElType::Cells,
         [](TimelineElParameters &p) {
             auto &r = p.get<CellsParameters>();
             addPoint(r.gradient);
             r.usePeriod = true;
             r.period = 300;
             r.cellCount = 12;
             r.borderMode = 1;
             r.cellsValue = 7;
             r.seed = 8;
         },
         std::string(gradientHex) + " 01 0000012c 000c 01 0007 0008",
         "00b9 0000 00 00000000 0000 00 0000 0000"},
        {TimelineElType::Bokeh,
         [](TimelineElParameters &p) {
             auto &r = p.get<BokehParameters>();
             addPoint(r.gradient);
             // The background follows the gradient in the stream, ahead of use period.
             r.backgroundColour = RGBData{9, 8, 7, 255, 128, 0x1F};
             r.usePeriod = true;
             r.period = 400;
             r.itemCount = 1;
             r.itemSize = 2;
             r.itemSizeVariance = 3;
             r.depth = 4;
             r.seed = 5;
         },
         std::string(gradientHex) + " 090807ff801f 01 00000190 0001 0002 0003 0004 0005",
         // The creation defaults of a bokeh.
         "00b9 0000 000000ff801f 00 00000001 0014 0014 0014 0028 0000"},
        {TimelineElType::Ripple,
         [](TimelineElParameters &p) {
             // Unlike the other gradient records, use period and period are written before the
             // gradient here.
             auto &r = p.get<RipplePreset::Parameters>();
             r.usePeriod = true;
             r.period = 500;
             addPoint(r.gradient);
             r.lifetime = 900;
             r.speed = 1.5f;
             r.width = 2;
             r.rippleCount = 3;
             r.positionSeed = 4;
             r.antiAliasing = 1;
             r.rippleFade = 1;
             r.rippleType = 1;
             r.infinite = 1;
         },
         // Stored in its own order: anti-aliasing, fade, count, speed, width, type, lifetime,
         // position seed, infinite.
         std::string("01 000001f4 ") + gradientHex
             + " 0001 0001 0003 3ff8000000000000 0002 0001 00000384 0004 0001",
         "00 00000000 00b9 0000 0000 0000 0000 0000000000000000 0000 0000 00000000 0000 0000"},
        {TimelineElType::GradientMesh,
         [](TimelineElParameters &p) {
             auto &r = p.get<GradientMeshPreset::Parameters>();
             r.usePeriod = true;
             r.period = 600;
             r.columns = 4;
             r.rows = 3;
             r.useGradient = 1;
             r.gradientSteps = 8;
             // Jitter and amplitude stream as 32-bit words, while the other counts stream as
             // 16-bit.
             r.jitter = 0x8000;
             r.amplitude = 0x10000;
             r.fixedAmplitude = 1;
             r.meshValue = 2;
             r.seed = 77;
         },
         "01 00000258 0004 0003 01 0008 00008000 00010000 01 0002 004d",
         "00 00000000 0000 0000 00 0000 00000000 00000000 00 0000 0000"},
    };
    PresetRecordTest::checkRecordRows(rows);
}

TEST(PixelPresetParameters, SwarmTypesHoldRecordsOfTheirOwnClass)
{
    // Each swarm type gets a record of its own class even though the three share a layout, so find
    // on a sibling class returns null.
    TimelineElParameters nebula = ofType(TimelineElType::Nebula);
    EXPECT_NE(nullptr, nebula.find<NebulaParameters>());
    EXPECT_EQ(nullptr, nebula.find<FirefliesParameters>());
    EXPECT_EQ(nullptr, nebula.find<BubblesParameters>());
}

// ---------------------------------------------------------------------------------------
// Media in and out times

TEST(MediaPresetParameters, ApplyKeepsTheInTimeAtOrBeforeTheOutTime)
{
    // NoTime serves both as a time that is not set and as the mixed marker of a merged edit.
    constexpr std::int32_t Mixed = MediaPresetParameters::NoTime;
    struct Row
    {
        const char *what;
        std::int32_t elementIn, elementOut;
        std::int32_t editedIn, editedOut;
        std::int32_t expectedIn, expectedOut;
    };
    // A set time that would land past the other one drags it along: an out of 3000 against an in
    // of 4000 moves the in to 3000, and an in of 4000 against an out of 3000 moves the out to
    // 4000.
    const std::vector<Row> rows = {
        {"both set", 1000, 5000, 2000, 3000, 2000, 3000},
        // Both mixed (a selection whose times all differ): every element keeps its own.
        {"both mixed", 1000, 5000, Mixed, Mixed, 1000, 5000},
        {"both mixed, times not set", Mixed, Mixed, Mixed, Mixed, Mixed, Mixed},
        {"out before the element's in", 4000, 6000, Mixed, 3000, 3000, 3000},
        {"out after the element's in", 1000, 6000, Mixed, 3000, 1000, 3000},
        {"in after the element's out", 1000, 3000, 4000, Mixed, 4000, 4000},
        {"in before the element's out", 1000, 3000, 2000, Mixed, 2000, 3000},
        // An element whose clip starts at its beginning keeps doing so.
        {"out with the element's in not set", Mixed, 6000, Mixed, 3000, Mixed, 3000},
        {"in with the element's out not set", 1000, Mixed, 2000, Mixed, 2000, Mixed},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        MediaPresetParameters element;
        element.inTime = row.elementIn;
        element.outTime = row.elementOut;
        MediaPresetParameters edited;
        edited.inTime = row.editedIn;
        edited.outTime = row.editedOut;
        element.apply(edited);
        EXPECT_EQ(row.expectedIn, element.inTime);
        EXPECT_EQ(row.expectedOut, element.outTime);
    }

    // Through a merge of two elements whose times both differ.
    MediaPresetParameters a;
    a.inTime = 100;
    a.outTime = 5000;
    MediaPresetParameters b;
    b.inTime = 200;
    b.outTime = 4000;
    MediaPresetParameters merged = a;
    // Both times differ, so merge marks both of them mixed.
    merged.merge(b);
    EXPECT_EQ(Mixed, merged.inTime);
    EXPECT_EQ(Mixed, merged.outTime);
    // Applying that merge back changes nothing, so a keeps 100 and 5000.
    a.apply(merged);
    EXPECT_EQ(100, a.inTime);
    EXPECT_EQ(5000, a.outTime);
}

TEST(MediaPresetParameters, OnlyWhatMakesTheFramesIsDirty)
{
    struct Row
    {
        const char *what;
        std::function<void(MediaPresetParameters &)> change;
        bool dirty;
    };
    // Only the clip, the times, flip, mirror and the clip values need new frames; direction,
    // temperature and the period fields do not.
    const std::vector<Row> rows = {
        {"direction", [](MediaPresetParameters &r) { r.direction = 1; }, false},
        {"temperature", [](MediaPresetParameters &r) { r.temperature = 9; }, false},
        {"period", [](MediaPresetParameters &r) { r.period = 9; }, false},
        {"use period", [](MediaPresetParameters &r) { r.usePeriod = true; }, false},
        {"clip", [](MediaPresetParameters &r) { r.clipId = 9; }, true},
        {"in time", [](MediaPresetParameters &r) { r.inTime = 9; }, true},
        {"out time", [](MediaPresetParameters &r) { r.outTime = 9; }, true},
        {"flip", [](MediaPresetParameters &r) { r.flip = 1; }, true},
        {"mirror", [](MediaPresetParameters &r) { r.mirror = 1; }, true},
        {"clip value 1", [](MediaPresetParameters &r) { r.clipValue1 = 1; }, true},
        {"clip value 2", [](MediaPresetParameters &r) { r.clipValue2 = 1; }, true},
        {"clip value 3", [](MediaPresetParameters &r) { r.clipValue3 = 1; }, true},
        {"clip value 4", [](MediaPresetParameters &r) { r.clipValue4 = 1; }, true},
        {"clip value 5", [](MediaPresetParameters &r) { r.clipValue5 = 1; }, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh element of the media type, copied before the change so the two differ in only
        // one field.
        TimelineEl before;
        before.setType(TimelineElType::MediaPreset);
        TimelineEl after = before;
        row.change(after.parameters.get<MediaPresetParameters>());
        EXPECT_EQ(row.dirty, TimelineEl::isFrameArrayDirty(before, after));
    }
}

// ---------------------------------------------------------------------------------------
// Script elements

TEST(Script2DParameters, AnotherPresetAloneNeedsNoNewFrames)
{
    struct Row
    {
        const char *what;
        std::function<void(Script2DParameters &)> change;
        bool dirty;
    };
    // A new preset id alone keeps the frames because the properties are unchanged; any property or
    // period change is dirty.
    const std::vector<Row> rows = {
        {"custom preset", [](Script2DParameters &r) { r.customPresetId = 9; }, false},
        {"property value", [](Script2DParameters &r) { r.properties = scriptProperties(56); },
         true},
        {"a property more",
         [](Script2DParameters &r) {
             r.properties.values[QStringLiteral("b")] =
                 CustomPreset::PropertyValue::makeBoolean(true);
         },
         true},
        {"period", [](Script2DParameters &r) { r.period = 9; }, true},
        {"use period", [](Script2DParameters &r) { r.usePeriod = true; }, true},
        // Only the valid mark of a multi-selection edit: the same values.
        {"valid mark",
         [](Script2DParameters &r) { r.properties.values[QStringLiteral("n")].valid = false; },
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        TimelineEl before;
        before.setType(TimelineElType::Script2D);
        // A starting record away from the defaults, so each change below differs from it.
        auto &script = before.parameters.get<Script2DParameters>();
        script.customPresetId = 3;
        script.period = 1000;
        script.properties = scriptProperties(55);
        TimelineEl after = before;
        row.change(after.parameters.get<Script2DParameters>());
        EXPECT_EQ(row.dirty, TimelineEl::isFrameArrayDirty(before, after));
    }
}

// A record that uses a period, with the script properties "a" and "n" and the given integer for
// "n".
Script2DParameters scriptRecord(std::uint32_t preset, std::uint32_t period, std::int32_t n)
{
    Script2DParameters record;
    record.customPresetId = preset;
    record.usePeriod = true;
    record.period = period;
    record.properties = scriptProperties(n);
    return record;
}

TEST(Script2DParameters, MergeAndApplyOfOneSharedPreset)
{
    const Script2DParameters a = scriptRecord(3, 1000, 10);
    const Script2DParameters b = scriptRecord(3, 2000, 20);
    // With the same preset, the periods 1000 and 2000 merge to 0xFFFFFFFF, and a property stays
    // valid only where both records agree, here "a" but not "n".
    Script2DParameters merged = a;
    merged.merge(b);
    EXPECT_EQ(3u, merged.customPresetId);
    EXPECT_EQ(0xFFFFFFFFu, merged.period);
    EXPECT_TRUE(merged.properties.values.at(QStringLiteral("a")).valid);
    EXPECT_FALSE(merged.properties.values.at(QStringLiteral("n")).valid);

    // The user sets the colour: each element takes it and keeps its own period and "n".
    merged.properties.values[QStringLiteral("a")] =
        CustomPreset::PropertyValue::makeColour(9, 9, 9);
    // Apply takes the edited colour but skips the mixed period and the invalid "n", so b keeps
    // 2000 and 20.
    Script2DParameters element = b;
    element.apply(merged);
    Script2DParameters expected = b;
    expected.properties.values[QStringLiteral("a")] =
        CustomPreset::PropertyValue::makeColour(9, 9, 9);
    EXPECT_EQ(expected, element);

    // An edited preset is taken.
    merged.customPresetId = 4;
    // A changed preset id is applied even while the properties are present.
    element.apply(merged);
    EXPECT_EQ(4u, element.customPresetId);
}

TEST(Script2DParameters, DifferingPresetsMergeMixedAndApplyTheirPropertiesToNone)
{
    const Script2DParameters a = scriptRecord(3, 1000, 10);
    Script2DParameters b = scriptRecord(4, 1000, 20);
    Script2DParameters merged = a;
    // Differing presets merge to MixedPreset and drop the properties, while the equal period of
    // 1000 still merges as usual.
    merged.merge(b);
    EXPECT_EQ(Script2DParameters::MixedPreset, merged.customPresetId);
    EXPECT_TRUE(merged.properties.values.empty());
    EXPECT_EQ(1000u, merged.period);

    // Once mixed, it stays mixed even against an equal preset.
    merged.merge(a);
    EXPECT_EQ(Script2DParameters::MixedPreset, merged.customPresetId);
    EXPECT_TRUE(merged.properties.values.empty());

    // Applied unchanged, nothing changes; the element keeps its preset and its values.
    Script2DParameters element = b;
    // A mixed preset with no properties applies neither, so the element keeps its own preset and
    // values.
    element.apply(merged);
    EXPECT_EQ(b, element);

    // The period still applies across differing presets.
    merged.period = 500;
    // The period is applied whatever the state of the preset.
    element.apply(merged);
    Script2DParameters expected = b;
    expected.period = 500;
    EXPECT_EQ(expected, element);
}

// ---------------------------------------------------------------------------------------
// Every other record: any field change needs new frames.

TEST(PixelPresetParameters, EveryFieldOfTheOtherRecordsIsDirty)
{
    struct Row
    {
        TimelineElType type;
        std::function<void(TimelineElParameters &)> change;
    };
    // One change per type, each of which must turn an equal pair dirty.
    const std::vector<Row> rows = {
        {TimelineElType::PerlinNoise,
         [](TimelineElParameters &p) { p.get<PerlinNoisePreset::Parameters>().rate = 1; }},
        {TimelineElType::PerlinNoise,
         [](TimelineElParameters &p) {
             addPoint(p.get<PerlinNoisePreset::Parameters>().gradient);
         }},
        {TimelineElType::Fireflies,
         [](TimelineElParameters &p) { p.get<FirefliesParameters>().opacity = 0.25f; }},
        {TimelineElType::Bubbles,
         [](TimelineElParameters &p) { p.get<BubblesParameters>().usePeriod = true; }},
        {TimelineElType::Cells,
         [](TimelineElParameters &p) { p.get<CellsParameters>().cellsValue = 1; }},
        {TimelineElType::Bokeh,
         [](TimelineElParameters &p) { p.get<BokehParameters>().backgroundColour.red = 1; }},
        {TimelineElType::Ripple,
         [](TimelineElParameters &p) { p.get<RipplePreset::Parameters>().infinite = 1; }},
        {TimelineElType::GradientMesh,
         [](TimelineElParameters &p) { p.get<GradientMeshPreset::Parameters>().meshValue = 1; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        // ofType gives the default record of that type, and its copy must compare clean before the
        // change.
        const TimelineElParameters before = ofType(row.type);
        TimelineElParameters after = before;
        EXPECT_FALSE(TimelineElParameters::isRecordFrameArrayDirty(before, after));
        row.change(after);
        EXPECT_TRUE(TimelineElParameters::isRecordFrameArrayDirty(before, after));
    }
}

// ---------------------------------------------------------------------------------------
// Merge and apply specials

TEST(BokehParameters, DifferingBackgroundsMergeIntoTheDefaultColourThatIsNeverApplied)
{
    BokehParameters a;
    BokehParameters b;
    b.backgroundColour = RGBData{1, 2, 3, 255, 128, 0x1F};
    BokehParameters merged = a;
    // Differing backgrounds become the default colour, which then stays as the mixed value against
    // any later colour.
    merged.merge(b);
    EXPECT_EQ(describe(RGBData()), describe(merged.backgroundColour));
    merged.merge(a); // stays mixed, whatever it meets
    EXPECT_EQ(describe(RGBData()), describe(merged.backgroundColour));

    BokehParameters element = b;
    // Apply skips the default colour, so b keeps its own background; describe turns colours into
    // text so they can be compared.
    element.apply(merged);
    EXPECT_EQ(describe(b.backgroundColour), describe(element.backgroundColour));

    // Equal backgrounds stay, and a complete edited colour is applied.
    BokehParameters same = b;
    same.merge(b);
    EXPECT_EQ(describe(b.backgroundColour), describe(same.backgroundColour));
    element = a;
    // Equal backgrounds survive the merge, and apply copies that complete colour onto a.
    element.apply(same);
    EXPECT_EQ(describe(b.backgroundColour), describe(element.backgroundColour));
}

TEST(RipplePresetParameters, AMixedSpeedIsInfiniteAndNotApplied)
{
    RipplePreset::Parameters a;
    a.speed = 1.0f;
    RipplePreset::Parameters b;
    b.speed = 2.0f;
    RipplePreset::Parameters merged = a;
    // Differing speeds become infinity, the mixed marker that apply skips, so b keeps 2.0 until a
    // finite 3.0 is applied.
    merged.merge(b);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), merged.speed);
    b.apply(merged);
    EXPECT_EQ(2.0f, b.speed);
    merged.speed = 3.0f;
    b.apply(merged);
    EXPECT_EQ(3.0f, b.speed);
}

TEST(PixelPresetParameters, GradientsClearOnMergeAndApplyWhenValid)
{
    CellsParameters a;
    addPoint(a.gradient);
    CellsParameters b;
    CellsParameters merged = a;
    // Even merging a with itself leaves the gradient invalid.
    merged.merge(a);
    EXPECT_FALSE(merged.gradient.isValid());
    // An invalid gradient in the applied record leaves b's gradient invalid as well.
    b.apply(merged);
    EXPECT_FALSE(b.gradient.isValid());
    // A record with a valid gradient has it copied whole.
    b.apply(a);
    EXPECT_EQ(a.gradient, b.gradient);
}

} // namespace
