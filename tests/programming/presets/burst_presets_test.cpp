/*
 * Tests the burst look builders, the one on a pixel matrix and the one along a list of fixels, by
 * building look elements for one fixel and checking their type, flags, effect table, offset and
 * active time. The Kind switch picks the record type and the builder. burst() sets both records
 * the same way through a generic lambda, and change() applies an edit to whichever record the kind
 * holds. Table tests run every case on both kinds. Tests named Burst or Burst2D cover what only
 * one kind has, such as the list's repeat and the matrix's contour, and the summaries and preview
 * images come last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "look_preset_test_support.h"
#include "programming/presets/burst_2d_preset.h"
#include "programming/presets/burst_preset.h"
#include "support/qt_print.h"

// The burst on a pixel matrix and the burst along a list of fixels share their pulse
// arithmetic: most cases run on both.

namespace {

using namespace LookPresetTest;

// Matrix picks the Burst2D record and builder, List picks the Burst ones, and nameOf labels
// failures.
enum class Kind { Matrix, List };

const char *nameOf(Kind kind)
{
    return kind == Kind::Matrix ? "burst 2D" : "burst";
}

// Top colour (colour 0) red, background blue, a period of 1 s (100 ticks), sine, a pulse of
// 50% at normal speed; the matrix one on a radial contour.
TimelineFragment burst(Kind kind, const std::vector<RGBData> &colours = {red, blue})
{
    // The colour list goes to the element as given. The generic setUp lambda works on either
    // record because both have these fields.
    TimelineFragment fragment =
        placed(kind == Kind::Matrix ? TimelineElType::Burst2D : TimelineElType::Burst, colours);
    auto setUp = [](auto &record) {
        record.usePeriod = true;
        record.period = 1000;
        record.shape = EffectShapeSine;
        record.pulseWidth = 50;
        record.pulseSpeed = 100;
    };
    if (kind == Kind::Matrix) {
        auto &record = recordOf<Burst2DPreset::Parameters>(fragment);
        setUp(record);
        // Only the matrix record has a contour. A radial contour measures outwards from the
        // centre.
        record.contour.type = ContourRadial;
    } else {
        setUp(recordOf<BurstPreset::Parameters>(fragment));
    }
    return fragment;
}

// Changes the fields both records have.
template <class Change>
void change(TimelineFragment &fragment, Kind kind, Change edit)
{
    // Dispatches on kind, so one generic lambda can edit either record type.
    if (kind == Kind::Matrix)
        edit(recordOf<Burst2DPreset::Parameters>(fragment));
    else
        edit(recordOf<BurstPreset::Parameters>(fragment));
}

// Everything built for the fixel at contour value 0 (the centre of a 5 x 5 matrix) or at
// place 0 of a list of 10.
Built built(Kind kind, const TimelineFragment &fragment,
            const FixtureModelElement &element = mixingElement())
{
    // The matrix run places a single fixel at (2, 2), where the radial contour is 0. The list run
    // builds for a list of 10 fixels.
    if (kind == Kind::Matrix)
        return onMatrix<Burst2DPreset::LkelBuilder>(fragment, {5, 5}, element, {{2, 2}});
    return onList<BurstPreset::LkelBuilder>(fragment, 10, element);
}

std::vector<Lkel> firstFixel(Kind kind, const TimelineFragment &fragment)
{
    return built(kind, fragment).of(0);
}

const Kind kinds[] = {Kind::Matrix, Kind::List};

// Type 8 with an effect size of 1 marks a single colour. Bit 0 of the flags reverses the run when
// only the background is set.
TEST(Bursts, OneColourRunsAsASingleColourEffect)
{
    const struct
    {
        std::vector<RGBData> colours;
        std::uint32_t type;
        std::uint32_t reverse;
    } table[] = {
        {{red, unset}, 8, 0},  // only the top colour
        {{unset, blue}, 8, 1}, // only the background: the effect runs the other way
        {{red}, 8, 0},         // a background the list lacks is unset
    };
    for (const Kind kind : kinds) {
        for (const auto &row : table) {
            const std::vector<Lkel> lkels = firstFixel(kind, burst(kind, row.colours));
            ASSERT_EQ(4u, lkels.size()) << nameOf(kind);
            // Each of the fixel's four look elements carries the same type, size and flag.
            for (const Lkel &lkel : lkels) {
                EXPECT_EQ(row.type, lkel.getType()) << nameOf(kind);
                EXPECT_EQ(1u, lkel.getFxSize()) << nameOf(kind);
                EXPECT_EQ(row.reverse, lkel.getFlags() & 1u) << nameOf(kind);
            }
        }
        // Two colours: a plain effect spanning from one to the other.
        const std::vector<Lkel> both = firstFixel(kind, burst(kind));
        // With both colours set, the type is 0.
        ASSERT_EQ(4u, both.size());
        EXPECT_EQ(0u, both.front().getType());
        EXPECT_EQ(255u, both[1].getFxSize()) << nameOf(kind); // cyan: full span
    }
}

// Every look element shares the crossfade path, fade, delay, table and period, and only the
// function number runs from 0 to 3. Table 14 is sine, and 100 ticks is the 1 s period.
TEST(Bursts, EveryLookElementOfTheFixel)
{
    for (const Kind kind : kinds) {
        const std::vector<Lkel> lkels = firstFixel(kind, burst(kind));
        ASSERT_EQ(4u, lkels.size()) << nameOf(kind);
        for (std::uint32_t function = 0; function < 4; ++function) {
            const Lkel &lkel = lkels[function];
            EXPECT_EQ(function, lkel.getFunction());
            EXPECT_EQ(3u, lkel.getCrossfadePath());
            EXPECT_EQ(40, lkel.getFade());
            EXPECT_EQ(20, lkel.getDelay());
            EXPECT_EQ(14u, lkel.getFxTable());
            EXPECT_EQ(100, lkel.getFxPeriod());
        }
    }
}

// At normal speed a fixel is on for 100 x 50 / (100 + 50) = 33 ticks. Square gives 10000 / 150 =
// 66, and speed 200 gives 5000 / 250 = 20. Speeds of 0 and 50 give the same 33 as 100. Phase wraps
// at a whole turn: 360 gives the offset of 0, and 450 the offset of 90.
TEST(Bursts, PhaseAndActiveTime)
{
    const struct
    {
        const char *what;
        std::uint16_t shape;
        std::uint16_t phaseShift;
        std::uint16_t pulseSpeed;
        std::int32_t offset;
        std::int32_t active;
    } table[] = {
        // 100 x 50 / (100 x speed + 50) ticks on; the fixel at 0 starts a whole period in.
        {"phase 0", EffectShapeSine, 0, 100, 100, 33},
        {"square doubles the numerator", EffectShapeSquare, 0, 100, 100, 66},
        {"speed 50 counts as 100", EffectShapeSine, 0, 50, 100, 33},
        {"speed 0 counts as 100", EffectShapeSine, 0, 0, 100, 33},
        {"speed 200", EffectShapeSine, 0, 200, 100, 20},
        {"phase 90: a quarter period less", EffectShapeTriangle, 90, 100, 25, 33},
        {"phase 360", EffectShapeSine, 360, 100, 100, 33},
        {"phase past a whole turn", EffectShapeSine, 450, 100, 25, 33},
    };
    for (const Kind kind : kinds) {
        for (const auto &row : table) {
            TimelineFragment fragment = burst(kind);
            change(fragment, kind, [&](auto &record) {
                record.shape = row.shape;
                record.phaseShift = row.phaseShift;
                record.pulseSpeed = row.pulseSpeed;
            });
            const std::vector<Lkel> lkels = firstFixel(kind, fragment);
            ASSERT_FALSE(lkels.empty()) << nameOf(kind) << ": " << row.what;
            EXPECT_EQ(row.offset, lkels.front().getFxOffset()) << nameOf(kind) << ": " << row.what;
            EXPECT_EQ(row.active, lkels.front().getFxActive()) << nameOf(kind) << ": " << row.what;
        }
    }
}

// Lists which shapes each kind accepts and the effect table each one picks; a refused shape leaves
// the builder uninitialised. Ramp down sets bit 1 of the flags, the reversed waveform, on both
// kinds. Only the list takes cosine, and neither kind takes 99.
TEST(Bursts, ShapesAndTheirEffectTables)
{
    const struct
    {
        std::uint16_t shape;
        bool matrix;
        bool list;
        std::uint32_t table;
        std::uint32_t reversedWaveform;
    } table[] = {
        {EffectShapeNone, false, false, 0, 0},
        {EffectShapeSine, true, true, 14, 0},
        {EffectShapeCosine, false, true, 14, 0},
        {EffectShapeSquare, true, true, 1, 0},
        {EffectShapeTriangle, true, true, 13, 0},
        {EffectShapeRampUp, false, false, 0, 0},
        {EffectShapeRampDown, true, true, 15, 2},
        {EffectShapeMixed, false, false, 0, 0},
        {99, false, false, 0, 0},
    };
    for (const Kind kind : kinds) {
        for (const auto &row : table) {
            TimelineFragment fragment = burst(kind);
            change(fragment, kind, [&](auto &record) { record.shape = row.shape; });
            const Built result = built(kind, fragment);
            const bool takes = kind == Kind::Matrix ? row.matrix : row.list;
            ASSERT_EQ(takes, result.initialised) << nameOf(kind) << " shape " << row.shape;
            if (!takes)
                continue;
            EXPECT_EQ(row.table, result.lkels().front().getFxTable());
            EXPECT_EQ(row.reversedWaveform, result.lkels().front().getFlags() & 2u);
        }
    }
    // The list's cosine is its sine.
    TimelineFragment cosine = burst(Kind::List);
    recordOf<BurstPreset::Parameters>(cosine).shape = EffectShapeCosine;
    // The default fragment uses sine, so equal look elements show that cosine maps onto it.
    EXPECT_EQ(built(Kind::List, burst(Kind::List)).lkels(), built(Kind::List, cosine).lkels());
}

// Both colours unset, an empty colour list, a count of 0 in count mode, or an element of another
// type: in each case the builder stays uninitialised and makes no look elements.
TEST(Bursts, ElementsWithNothingToBuildAreRefused)
{
    for (const Kind kind : kinds) {
        TimelineFragment noColours = burst(kind, {unset, unset});
        TimelineFragment emptyList = burst(kind, {});
        TimelineFragment noCount = burst(kind);
        change(noCount, kind, [](auto &record) {
            record.usePeriod = false;
            record.period = 0;
        });
        TimelineFragment otherType = burst(kind);
        otherType.element.setType(TimelineElType::Crossfade);
        for (const TimelineFragment *fragment : {&noColours, &emptyList, &noCount, &otherType}) {
            const Built result = built(kind, *fragment);
            EXPECT_FALSE(result.initialised) << nameOf(kind);
            EXPECT_TRUE(result.lkels().empty());
        }
    }
}

TEST(Burst, PulseWidthInFixelsIsMeasuredAgainstTheRepeat)
{
    // A pulse of 10 fixels: active = 100 x 10 / (10 + widthScale); widthScale is the list's
    // length for a repeat of 0 or 1, else the repeat.
    const struct
    {
        std::uint16_t repeat;
        std::int32_t active; // widthScale 10, 10, 2
    } table[] = {{0, 50}, {1, 50}, {2, 83}};
    // Repeats 0 and 1 give 100 x 10 / 20 = 50, and repeat 2 gives 1000 / 12 = 83.
    for (const auto &row : table) {
        TimelineFragment fragment = burst(Kind::List);
        auto &record = recordOf<BurstPreset::Parameters>(fragment);
        record.absolutePulseWidth = 1;
        record.pulseWidth = 10;
        record.repeat = row.repeat;
        EXPECT_EQ(row.active, firstFixel(Kind::List, fragment).front().getFxActive()) << row.repeat;
    }
}

TEST(Burst, OffsetsRunAlongTheList)
{
    // Place p starts p x 100 / 15 ticks in (the list measured in pulse widths: 150 / 100 x 10).
    TimelineFragment forwards = burst(Kind::List);
    // Place 3 is 100 - 3 x 100 / 15 = 80, and place 9 is 100 - 60 = 40.
    const Built run = built(Kind::List, forwards);
    EXPECT_EQ(100, run.of(0).front().getFxOffset());
    EXPECT_EQ(80, run.of(3).front().getFxOffset());
    EXPECT_EQ(40, run.of(9).front().getFxOffset());

    TimelineFragment backwards = burst(Kind::List);
    // Direction 1 mirrors the list: the last place takes the first place's offset, and the first
    // place takes the last's.
    recordOf<BurstPreset::Parameters>(backwards).direction = 1;
    const Built reversed = built(Kind::List, backwards);
    EXPECT_EQ(100, reversed.of(9).front().getFxOffset());
    EXPECT_EQ(40, reversed.of(0).front().getFxOffset());
}

TEST(Burst2D, PulseFollowsTheContour)
{
    // A radial burst reaches the corners: (0, 0) of 5 x 5 lies at 0.8 of half the diagonal,
    // 53 ticks into the period.
    const Built radial = built(Kind::Matrix, burst(Kind::Matrix));
    const Built corner = onMatrix<Burst2DPreset::LkelBuilder>(burst(Kind::Matrix), {5, 5},
                                                              mixingElement(), {{0, 0}});
    EXPECT_EQ(47, corner.of(0).front().getFxOffset());
    EXPECT_EQ(100, radial.of(0).front().getFxOffset());

    TimelineFragment backwards = burst(Kind::Matrix);
    recordOf<Burst2DPreset::Parameters>(backwards).direction = 1;
    const Built reversed =
        onMatrix<Burst2DPreset::LkelBuilder>(backwards, {5, 5}, mixingElement(), {{2, 2}, {0, 0}});
    // Contour 0 counts as 1: two thirds of the period in.
    EXPECT_EQ(34, reversed.of(0).front().getFxOffset());
    // Reversed, the corner lies at 1 - 0.8 = 0.2 of the contour, which is 13 ticks in.
    EXPECT_EQ(100 - 13, reversed.of(1).front().getFxOffset());
}

TEST(Burst2D, PulseWidthInPixelsIsMeasuredAgainstTheContour)
{
    // A linear contour at angle 0 spans the matrix's height: 4 pixels on 8 x 4, so a pulse
    // of 4 pixels is on for 100 x 4 / (4 + 4) ticks.
    TimelineFragment fragment = burst(Kind::Matrix);
    auto &record = recordOf<Burst2DPreset::Parameters>(fragment);
    record.contour.type = ContourLinear;
    record.absolutePulseWidth = 1;
    record.pulseWidth = 4;
    const Built result =
        onMatrix<Burst2DPreset::LkelBuilder>(fragment, {8, 4}, mixingElement(), {{0, 0}});
    // Worked through: 100 x 4 / (4 + 4) = 50.
    EXPECT_EQ(50, result.lkels().front().getFxActive());
}

// An unset colour prints as transparent. The matrix summary adds the contour's type, angle and
// repeat style.
TEST(Bursts, Summaries)
{
    TimelineFragment matrix = burst(Kind::Matrix, {red, unset});
    auto &record2D = recordOf<Burst2DPreset::Parameters>(matrix);
    record2D.period = 2500;
    record2D.phaseShift = 90;
    record2D.contour.type = ContourLinear;
    record2D.contour.angle = 0;
    record2D.shape = EffectShapeSquare;
    record2D.pulseWidth = 20;
    EXPECT_EQ(QStringLiteral("Background Colour (transparent), Top Colour (255,0,0), Period 2.5s, "
                             "Phase Shift 90, Type Linear, Angle 0, Repeat Style None, Shape "
                             "Square, Pulse Width 20%, Pulse Speed 100"),
              Burst2DPreset::getParameterSummary(matrix.element.parameters));
    // Count mode prints Count, an absolute pulse width drops the percent sign, and direction 1
    // adds Backwards.
    record2D.usePeriod = false;
    record2D.period = 4;
    record2D.direction = 1;
    record2D.absolutePulseWidth = 1;
    EXPECT_EQ(QStringLiteral("Background Colour (transparent), Top Colour (255,0,0), Count 4, "
                             "Phase Shift 90, Type Linear, Angle 0, Repeat Style None, Shape "
                             "Square, Pulse Width 20, Pulse Speed 100, Backwards"),
              Burst2DPreset::getParameterSummary(matrix.element.parameters));

    // The list summary calls its background Base Colour and adds Buddy and Repeat.
    TimelineFragment list = burst(Kind::List, {red, blue});
    auto &record = recordOf<BurstPreset::Parameters>(list);
    record.usePeriod = false;
    record.period = 4;
    record.absolutePulseWidth = 1;
    record.pulseWidth = 3;
    record.buddy = 2;
    record.repeat = 5;
    const QString forwards = BurstPreset::getParameterSummary(list.element.parameters);
    EXPECT_EQ(QStringLiteral("Base Colour (0,0,255), Top Colour (255,0,0), Count 4, Phase Shift "
                             "0, Shape Sine, Pulse Width 3, Pulse Speed 100, Buddy 2, Repeat 5"),
              forwards);
    // The list summary leaves the direction out, so reversing it changes nothing.
    record.direction = 1;
    EXPECT_EQ(forwards, BurstPreset::getParameterSummary(list.element.parameters));
}

TEST(Bursts, PreviewsRunFromTheBackgroundToTheTop)
{
    // A ramp down along a horizontal contour on 8 x 3: the left edge is close to the background
    // blue and the right edge close to the top red.
    TimelineFragment matrix = burst(Kind::Matrix);
    recordOf<Burst2DPreset::Parameters>(matrix).contour.type = ContourLinear;
    recordOf<Burst2DPreset::Parameters>(matrix).contour.angle = 90;
    recordOf<Burst2DPreset::Parameters>(matrix).shape = EffectShapeRampDown;
    const QImage image = Burst2DPreset::renderImage(matrix.element.parameters, 8, 3);
    ASSERT_EQ(QSize(8, 3), image.size());
    EXPECT_EQ(qRgba(15, 0, 240, 255), image.pixel(0, 1));
    EXPECT_EQ(qRgba(239, 0, 16, 255), image.pixel(7, 1));

    // The list icon shows the same ramp across its width, checked on its last row.
    TimelineFragment list = burst(Kind::List);
    recordOf<BurstPreset::Parameters>(list).shape = EffectShapeRampDown;
    const QImage icon = BurstPreset::renderIcon(list.element.parameters, 8, 3).toImage();
    ASSERT_EQ(QSize(8, 3), icon.size());
    EXPECT_EQ(qRgba(15, 0, 240, 255), icon.pixel(0, 2));
    EXPECT_EQ(qRgba(239, 0, 16, 255), icon.pixel(7, 2));
}

} // namespace
