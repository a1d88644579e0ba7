/*
 * Tests the 2D colour-on-colour preset: the look elements its LkelBuilder emits for one fixel of a
 * 5 × 5 matrix, how contour, phase shift, direction and pulse width set offset and active time,
 * which effect table each shape picks, refused elements, the summary and the preview. `element`
 * gives a 10 s fragment with red as top colour and blue as background, a 1 s period, a radial
 * contour and a sine at 50% pulse width. `lkelsOf` runs initialise, addFixel and then buildLook on
 * one CueBuilder, returning an empty list when initialise refuses.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/fixtures/fixture_model_element.h"
#include "programming/presets/colour_on_colour_2d_preset.h"
#include "programming/presets/cue_builder.h"
#include "programming/timeline_fragment.h"
#include "support/pixel_effect_project.h"
#include "support/qt_print.h"

namespace {

using Parameters = ColourOnColour2DPreset::Parameters;

const RGBData red{255, 0, 0, 255, 128, RGBData::AllComponents};
const RGBData blue{0, 0, 255, 255, 128, RGBData::AllComponents};
// Zero alpha: counts as no colour, refusing the element when both colours are unset and printing
// as "transparent".
const RGBData unset{0, 0, 0, 0, 128, RGBData::AllComponents};

// An element on a pixel matrix lasting 10 s: top colour red, background blue, a period of
// 1 s (100 ticks), a radial contour, sine.
TimelineFragment element(const std::vector<RGBData> &colours = {red, blue})
{
    TimelineEl placed;
    placed.setType(TimelineElType::ColourOnColour2D);
    placed.crossfadePath = 3;
    placed.parameters.colours = colours;
    Parameters &parameters = placed.parameters.get<Parameters>();
    parameters.usePeriod = true;
    parameters.period = 1000;
    parameters.contour.type = ContourRadial;
    parameters.shape = EffectShapeSine;
    parameters.pulseWidth = 50;
    // The fragment has no frame array and runs from 0 to 10000 ms.
    return TimelineFragment(placed, TimelineFragment::NoFrameArray, 0, 10000, 0, 0);
}

Parameters &parametersOf(TimelineFragment &fragment)
{
    return fragment.element.parameters.get<Parameters>();
}

FixtureModelElement mixingElement()
{
    FixtureModelElement element;
    PixelEffectTest::mixColour(element);
    return element;
}

// The look of one fixel at `position` of a 5 x 5 matrix; empty when initialise refused.
std::vector<Lkel> lkelsOf(const TimelineFragment &fragment, const QPoint &position = {2, 2},
                          const FixtureModelElement &element = mixingElement())
{
    CueBuilder cues;
    ColourOnColour2DPreset::LkelBuilder builder;
    if (!builder.initialise(fragment, {5, 5}, cues))
        return {};
    // Fixel id 0x12345, release id 0x1007, fade 40 and delay 20 are checked on each look element.
    builder.addFixel(position, 0x12345, element, 0x1007, 0, 40, 20, cues);
    Look look;
    cues.buildLook(look);
    return look.getLkels();
}

TEST(ColourOnColour2D, EveryColourComponentOfTheFixel)
{
    const std::vector<Lkel> lkels = lkelsOf(element());
    ASSERT_EQ(4u, lkels.size());
    for (std::uint32_t function = 0; function < 4; ++function) {
        const Lkel &lkel = lkels[function];
        EXPECT_EQ(function, lkel.getFunction());
        // Only the low bits are kept: 0x12345 becomes 0x2345 and 0x1007 becomes 0x007.
        EXPECT_EQ(0x2345u, lkel.getFixElId());
        EXPECT_EQ(0x007u, lkel.getReleaseId());
        EXPECT_EQ(3u, lkel.getCrossfadePath());
        EXPECT_EQ(40, lkel.getFade());
        EXPECT_EQ(20, lkel.getDelay());
        EXPECT_EQ(0u, lkel.getType());
        // Sine uses table 14; 1000 ms gives a 100-tick period, and a 50% pulse width is active for
        // 50 of them.
        EXPECT_EQ(14u, lkel.getFxTable());
        EXPECT_EQ(100, lkel.getFxPeriod());
        EXPECT_EQ(50, lkel.getFxActive());
    }
}

TEST(ColourOnColour2D, PhaseFollowsTheContour)
{
    // The matrix centre has contour value 0: forwards its offset is the whole period,
    // backwards 0.
    TimelineFragment forwards = element();
    EXPECT_EQ(100, lkelsOf(forwards).front().getFxOffset());
    TimelineFragment backwards = element();
    parametersOf(backwards).direction = 1;
    EXPECT_EQ(0, lkelsOf(backwards).front().getFxOffset());

    // Radial as stored: half the height is the radius, so (2, 0) is at 0.8 of it.
    EXPECT_EQ(100 - 80, lkelsOf(forwards, {2, 0}).front().getFxOffset());
    EXPECT_EQ(80, lkelsOf(backwards, {2, 0}).front().getFxOffset());

    // A phase shift of 90 degrees moves every offset by a quarter period.
    TimelineFragment shifted = element();
    parametersOf(shifted).phaseShift = 90;
    EXPECT_EQ(100 - 75, lkelsOf(shifted).front().getFxOffset());
}

TEST(ColourOnColour2D, ActiveTimeIsThePulseWidthOfThePeriod)
{
    const struct
    {
        std::uint16_t pulseWidth;
        std::int32_t active;
    } table[] = {{50, 50}, {0, 0}, {100, 100}, {25, 25}};
    for (const auto &row : table) {
        TimelineFragment fragment = element();
        parametersOf(fragment).pulseWidth = row.pulseWidth;
        EXPECT_EQ(row.active, lkelsOf(fragment).front().getFxActive()) << row.pulseWidth;
    }
    // A count of 4 over 10 s: 250 ticks.
    TimelineFragment counted = element();
    parametersOf(counted).usePeriod = false;
    parametersOf(counted).period = 4;
    EXPECT_EQ(250, lkelsOf(counted).front().getFxPeriod());
}

TEST(ColourOnColour2D, ShapesPickTheirEffectTable)
{
    const struct
    {
        std::uint16_t shape;
        std::uint32_t table;
        std::uint32_t flags;
    } table[] = {
        {EffectShapeSine, 14, 0},     {EffectShapeCosine, 14, 0}, {EffectShapeSquare, 1, 0},
        {EffectShapeTriangle, 13, 0}, {EffectShapeRampUp, 15, 0}, {EffectShapeRampDown, 15, 2},
    };
    for (const auto &row : table) {
        TimelineFragment fragment = element();
        parametersOf(fragment).shape = row.shape;
        const std::vector<Lkel> lkels = lkelsOf(fragment);
        ASSERT_FALSE(lkels.empty()) << row.shape;
        EXPECT_EQ(row.table, lkels.front().getFxTable()) << row.shape;
        EXPECT_EQ(row.flags, lkels.front().getFlags() & 0xEu) << row.shape;
    }
    TimelineFragment sine = element();
    TimelineFragment cosine = element();
    parametersOf(cosine).shape = EffectShapeCosine;
    // Sine and cosine produce identical look elements here, even away from the centre.
    EXPECT_EQ(lkelsOf(sine, {1, 3}), lkelsOf(cosine, {1, 3}));

    TimelineFragment inverted = element();
    parametersOf(inverted).invertPulse = 1;
    parametersOf(inverted).shape = EffectShapeRampDown;
    // Invert pulse adds flag 8 to ramp down's 2, giving 0xA.
    EXPECT_EQ(0xAu, lkelsOf(inverted).front().getFlags() & 0xEu);
}

TEST(ColourOnColour2D, ElementsWithNothingToBuildAreRefused)
{
    // Both colours unset, no colours, a count of 0, no shape, a shape past the known ones and
    // another preset type are all refused.
    TimelineFragment noColours = element({unset, unset});
    TimelineFragment missingColours = element({});
    TimelineFragment noCount = element();
    parametersOf(noCount).usePeriod = false;
    parametersOf(noCount).period = 0;
    TimelineFragment noShape = element();
    parametersOf(noShape).shape = EffectShapeNone;
    TimelineFragment pastTheShapes = element();
    parametersOf(pastTheShapes).shape = EffectShapeMixed;
    TimelineFragment otherType = element();
    otherType.element.setType(TimelineElType::Gradient2D);
    for (const TimelineFragment *fragment :
         {&noColours, &missingColours, &noCount, &noShape, &pastTheShapes, &otherType}) {
        CueBuilder cues;
        ColourOnColour2DPreset::LkelBuilder builder;
        EXPECT_FALSE(builder.initialise(*fragment, {5, 5}, cues));
    }
}

TEST(ColourOnColour2D, OneColourOnlyGivesStaticSizeOneLkels)
{
    // When only one of the two colours is usable, or the list holds just one colour, every look
    // element is type 8 with effect size 1.
    for (const auto &colours : {std::vector<RGBData>{red, unset}, std::vector<RGBData>{unset, blue},
                                std::vector<RGBData>{red}}) {
        const std::vector<Lkel> lkels = lkelsOf(element(colours), {4, 1});
        ASSERT_EQ(4u, lkels.size());
        for (const Lkel &lkel : lkels) {
            EXPECT_EQ(8u, lkel.getType());
            EXPECT_EQ(1u, lkel.getFxSize());
        }
    }
}

TEST(ColourOnColour2D, SummaryNamesEveryParameter)
{
    TimelineFragment fragment = element({red, unset});
    Parameters &parameters = parametersOf(fragment);
    parameters.usePeriod = true;
    parameters.period = 2000;
    parameters.phaseShift = 90;
    parameters.contour.type = ContourLinear;
    parameters.contour.angle = 45;
    parameters.shape = EffectShapeRampDown;
    parameters.direction = 1;
    parameters.invertPulse = 1;
    // Colour 0 is the top colour and colour 1 the background, though the background is printed
    // first.
    EXPECT_EQ(QStringLiteral("Background Colour (transparent), Top Colour (255,0,0), Period 2s, "
                             "Phase Shift 90, Type Linear, Angle 45, Repeat Style None, Shape "
                             "Ramp Down, Pulse Width 50%, Backwards, Invert Pulse"),
              ColourOnColour2DPreset::getParameterSummary(fragment.element.parameters));

    parameters.usePeriod = false;
    parameters.period = 3;
    parameters.direction = 0;
    parameters.invertPulse = 0;
    // A shape number with no name prints as "Unknown"; direction 0 and no invert add nothing to
    // the text.
    parameters.shape = 99;
    EXPECT_EQ(QStringLiteral("Background Colour (transparent), Top Colour (255,0,0), Count 3, "
                             "Phase Shift 90, Type Linear, Angle 45, Repeat Style None, Shape "
                             "Unknown, Pulse Width 50%"),
              ColourOnColour2DPreset::getParameterSummary(fragment.element.parameters));
}

TEST(ColourOnColour2D, PreviewBlendsFromTheBackgroundToTheTop)
{
    TimelineFragment fragment = element();
    parametersOf(fragment).contour.type = ContourLinear;
    parametersOf(fragment).contour.angle = 90;
    // Linear at 90 degrees runs across the 8 pixels; ramp down uses the contour unchanged.
    parametersOf(fragment).shape = EffectShapeRampDown; // the contour as it is
    const QImage image = ColourOnColour2DPreset::renderImage(fragment.element.parameters, 8, 3);
    ASSERT_EQ(QSize(8, 3), image.size());
    // Left: mostly the background (blue), right: mostly the top colour (red).
    EXPECT_EQ(qRgba(15, 0, 240, 255), image.pixel(0, 1));
    EXPECT_EQ(qRgba(239, 0, 16, 255), image.pixel(7, 1));
    EXPECT_EQ(QSize(8, 3),
              ColourOnColour2DPreset::renderIcon(fragment.element.parameters, 8, 3).size());
}

} // namespace
