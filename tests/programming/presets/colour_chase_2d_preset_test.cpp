/*
 * Tests how the 2D colour chase preset builds looks: one sequence with a step per colour plus a
 * closing step, and look elements that refer to it with timing, offset and flags drawn from the
 * parameters. `chase` gives a 4 s radial chase of red, green and blue with no fade, and `centre`
 * builds it through onMatrix for the fixel at (2, 2) of a 5 × 5 matrix, where the contour value is
 * 0. Further tests cover refused elements, the preview image and the summary text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "look_preset_test_support.h"
#include "programming/effect_parameters.h"
#include "programming/presets/colour_chase_2d_preset.h"
#include "support/qt_print.h"

namespace {

using namespace LookPresetTest;
using Parameters = ColourChase2DPreset::Parameters;
using Steps = LookSequence::Steps;

// A step value for a channel fully on; steps are scaled to 65536.
constexpr std::uint32_t full = 65536;
// 128 × 65536 / 255 = 32896 in integer division.
constexpr std::uint32_t warmth = 128 * 65536 / 255; // colour temperature byte 128

// Red, green and blue over 4 s (400 ticks) without fade, on a radial contour.
TimelineFragment chase(const std::vector<RGBData> &colours = {red, green, blue})
{
    TimelineFragment fragment = placed(TimelineElType::ColourChase2D, colours);
    Parameters &record = recordOf<Parameters>(fragment);
    record.usePeriod = true;
    record.period = 4000;
    record.contour.type = ContourRadial;
    return fragment;
}

// The fixel at contour value 0: the centre of a 5 x 5 matrix.
Built centre(const TimelineFragment &fragment, const FixtureModelElement &element = mixingElement())
{
    return onMatrix<ColourChase2DPreset::LkelBuilder>(fragment, {5, 5}, element, {{2, 2}});
}

TEST(ColourChase2D, StepsGoThroughTheColoursAndBounceBack)
{
    TimelineFragment bounce = chase();
    recordOf<Parameters>(bounce).direction = DirectionBounce;
    const Built built = centre(bounce);
    ASSERT_EQ(1u, built.look.getSequences().size());
    const LookSequence &sequence = built.look.getSequences().front();
    // Colours 0, 1, 2, 1 and then 0 again to close the cycle.
    EXPECT_EQ((Steps{full, full, full, full, full}), *sequence.getSteps(0));
    EXPECT_EQ((Steps{0, full, full, full, 0}), *sequence.getSteps(1));
    EXPECT_EQ((Steps{full, 0, full, 0, full}), *sequence.getSteps(2));
    EXPECT_EQ((Steps{full, full, 0, full, full}), *sequence.getSteps(3));
    EXPECT_EQ((Steps(5, warmth)), *sequence.getSteps(4));

    // Forwards the cycle is red, green, blue and then red again, so function 2 reads full, 0,
    // full, full.
    TimelineFragment forwards = chase();
    EXPECT_EQ((Steps{full, 0, full, full}),
              *centre(forwards).look.getSequences().front().getSteps(2));

    // One colour bouncing gives just that colour and the closing step.
    TimelineFragment single = chase({grey});
    recordOf<Parameters>(single).direction = DirectionBounce;
    EXPECT_EQ(2u, centre(single).look.getSequences().front().getSteps(0)->size());
}

TEST(ColourChase2D, LookElementsReferToTheSequence)
{
    const Built built = centre(chase());
    ASSERT_EQ(4u, built.lkels().size());
    for (std::uint32_t function = 0; function < 4; ++function) {
        const Lkel &lkel = built.lkels()[function];
        EXPECT_EQ(function, lkel.getFunction());
        EXPECT_EQ(std::uint32_t(Lkel::LKEL_SEQUENCE_REF), lkel.getType());
        EXPECT_EQ(0u, lkel.getSequenceRef());
        EXPECT_EQ(3u, lkel.getCrossfadePath());
        // 4000 ms is 400 ticks; with no fade the whole step is held, which is 4095.
        EXPECT_EQ(400, lkel.getFxPeriod());
        EXPECT_EQ(4095, lkel.getFxActive());
        EXPECT_EQ(0u, lkel.getFlags());
    }
    // Backwards marks the look elements; an element that does not mix colour gets
    // intensity alone.
    TimelineFragment backwards = chase();
    recordOf<Parameters>(backwards).direction = DirectionBackwards;
    // Backwards sets flag 2; an intensity-only element gets one look element, and a warm/cool
    // white element gets a fifth.
    EXPECT_EQ(2u, centre(backwards).lkels().front().getFlags());
    EXPECT_EQ(1u, centre(chase(), intensityElement()).lkels().size());
    FixtureModelElement warm = mixingElement();
    warm.flags |= FixtureModelElement::WarmCoolWhite;
    EXPECT_EQ(5u, centre(chase(), warm).lkels().size());
}

TEST(ColourChase2D, StepTiming)
{
    // Each step lasts period / colours; active is the part of a step held before the fade, scaled
    // to 4095.
    const struct
    {
        const char *what;
        std::uint32_t period; // ms
        std::int32_t fade;    // ms
        std::size_t colours;
        std::size_t values; // per function, the closing step included
        std::int32_t active;
    } table[] = {
        {"no fade", 4000, 0, 4, 5, 4095},
        {"a fade of half a step", 4000, 500, 4, 5, 2047},
        {"a fade as long as a step", 4000, 1000, 4, 5, 0},
        {"a fade longer than a step holds nothing", 4000, 1500, 4, 5, 0},
        {"a negative fade holds throughout", 4000, -500, 4, 5, 4095},
        {"3 ticks for 5 colours: one step", 30, 0, 5, 2, 4095},
        {"one step even with a fade", 30, 5000, 5, 2, 4095},
    };
    for (const auto &row : table) {
        TimelineFragment fragment = chase(std::vector<RGBData>(row.colours, red));
        recordOf<Parameters>(fragment).period = row.period;
        recordOf<Parameters>(fragment).fade = row.fade;
        const Built built = centre(fragment);
        ASSERT_TRUE(built.initialised) << row.what;
        EXPECT_EQ(row.values, built.look.getSequences().front().getSteps(0)->size()) << row.what;
        EXPECT_EQ(row.active, built.lkels().front().getFxActive()) << row.what;
    }
}

TEST(ColourChase2D, PhaseAndDirectionOverTheContour)
{
    const struct
    {
        std::uint16_t phaseShift;
        std::uint8_t reverseDirection;
        std::int32_t offset;
    } table[] = {
        {90, 1, 300},                                        // 400 - 90 x 400 / 360
        {90, 0, 100}, {0, 0, 400}, {0, 1, 0}, {450, 1, 300}, // a phase past a whole turn wraps
    };
    for (const auto &row : table) {
        TimelineFragment fragment = chase();
        recordOf<Parameters>(fragment).phaseShift = row.phaseShift;
        recordOf<Parameters>(fragment).reverseDirection = row.reverseDirection;
        EXPECT_EQ(row.offset, centre(fragment).lkels().front().getFxOffset()) << row.phaseShift;
    }
    // (2, 0) lies at 0.8 of the radius: 320 ticks further on.
    TimelineFragment reversed = chase();
    recordOf<Parameters>(reversed).reverseDirection = 1;
    const Built edge =
        onMatrix<ColourChase2DPreset::LkelBuilder>(reversed, {5, 5}, mixingElement(), {{2, 0}});
    // Reversed, the offset is the contour value times the period: 0.8 × 400 = 320.
    EXPECT_EQ(320, edge.lkels().front().getFxOffset());
}

TEST(ColourChase2D, ElementsWithNothingToBuildAreRefused)
{
    // No colours, a repeat count of 0 and a fragment of another preset are each refused with
    // nothing built.
    TimelineFragment noColours = chase({});
    TimelineFragment noCount = chase();
    recordOf<Parameters>(noCount).usePeriod = false;
    recordOf<Parameters>(noCount).period = 0;
    TimelineFragment otherType = chase();
    otherType.element.setType(TimelineElType::Tiles);
    for (const TimelineFragment *fragment : {&noColours, &noCount, &otherType}) {
        const Built built = centre(*fragment);
        EXPECT_FALSE(built.initialised);
        EXPECT_TRUE(built.look.getSequences().empty());
    }
}

TEST(ColourChase2D, PreviewShowsTheColourAtTheStartOfTheCycle)
{
    TimelineFragment fragment = chase();
    Parameters &record = recordOf<Parameters>(fragment);
    // A linear contour at 90 degrees runs across the width of the 8 × 2 preview.
    record.contour.type = ContourLinear;
    record.contour.angle = 90;
    const QImage image = ColourChase2DPreset::renderImage(fragment.element.parameters, 8, 2);
    ASSERT_EQ(QSize(8, 2), image.size());
    EXPECT_EQ(qRgba(0, 0, 255, 255), image.pixel(0, 1)); // 1 - 0.0625: the last colour
    EXPECT_EQ(qRgba(255, 0, 0, 255), image.pixel(7, 1));

    // Any direction and phase shift picks a colour of the list; a colour without all of
    // red, green, blue and alpha paints opaque black.
    RGBData partial = green;
    // Only red and alpha are set, so green counts as incomplete and paints black.
    partial.mask = RGBData::RedBit | RGBData::FourthBit;
    fragment.element.parameters.colours = {red, partial, blue};
    for (std::uint8_t direction : {0, 1, 2, 3}) {
        // Phases past 360 and at the top of the 16-bit range still give a colour of the list.
        for (std::uint16_t phase : {0, 90, 359, 360, 361, 1000, 65535}) {
            record.direction = direction;
            record.phaseShift = phase;
            const QImage preview =
                ColourChase2DPreset::renderImage(fragment.element.parameters, 9, 3);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 9; ++x) {
                    const QRgb pixel = preview.pixel(x, y);
                    EXPECT_TRUE(pixel == qRgba(255, 0, 0, 255) || pixel == qRgba(0, 0, 255, 255)
                                || pixel == qRgba(0, 0, 0, 255))
                        << int(direction) << " " << phase;
                }
            }
        }
    }
    EXPECT_FALSE(ColourChase2DPreset::renderIcon(fragment.element.parameters, 4, 4).isNull());
}

TEST(ColourChase2D, Summary)
{
    // A colour with zero alpha and no mask still prints its red, green and blue as a step.
    TimelineFragment fragment = chase({red, RGBData{1, 2, 3, 0, 0, 0}});
    Parameters &record = recordOf<Parameters>(fragment);
    record.fade = 500;
    record.phaseShift = 90;
    record.contour.type = ContourLinear;
    record.direction = DirectionBounce;
    record.reverseDirection = 1;
    EXPECT_EQ(QStringLiteral("Step 1 (255,0,0), Step 2 (1,2,3), Period 4s, Fade 0.5s, Phase Shift "
                             "90, Linear, Angle 0, Repeat Style None, Bounce, Reverse Direction"),
              ColourChase2DPreset::getParameterSummary(fragment.element.parameters));
    // Without colours no steps are printed; without a period the value reads as "Count"; "Reverse
    // Direction" appears only when set.
    fragment.element.parameters.colours.clear();
    record.usePeriod = false;
    record.period = 3;
    record.direction = DirectionBackwards;
    record.reverseDirection = 0;
    EXPECT_EQ(QStringLiteral("Count 3, Fade 0.5s, Phase Shift 90, Linear, Angle 0, Repeat Style "
                             "None, Backwards"),
              ColourChase2DPreset::getParameterSummary(fragment.element.parameters));
}

} // namespace
