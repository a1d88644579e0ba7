#include <gtest/gtest.h>

#include <vector>

#include "look_preset_test_support.h"
#include "programming/presets/rainbow_2d_preset.h"
#include "support/qt_print.h"

namespace {

using namespace LookPresetTest;
using Parameters = Rainbow2DPreset::Parameters;

// From the start colour, a turn every 2 s (200 ticks) over a radial field.
TimelineFragment rainbow(const std::vector<RGBData> &colours = {red})
{
    TimelineFragment fragment = placed(TimelineElType::Rainbow2D, colours);
    Parameters &record = recordOf<Parameters>(fragment);
    record.usePeriod = true;
    record.period = 2000;
    record.contour.type = ContourRadial;
    return fragment;
}

// The fixels at the centre of a 5 x 5 matrix (contour 0) and at (2, 0) (contour 0.8).
Built built(const TimelineFragment &fragment, const FixtureModelElement &element = mixingElement())
{
    return onMatrix<Rainbow2DPreset::LkelBuilder>(fragment, {5, 5}, element, {{2, 2}, {2, 0}});
}

TEST(Rainbow2D, ColourMixRunsTheHueTables)
{
    const Built run = built(rainbow());
    const std::vector<Lkel> centre = run.of(0);
    ASSERT_EQ(4u, centre.size());
    // Intensity: the start colour's, fixed.
    EXPECT_EQ(255u, centre[0].getRawValue());
    EXPECT_EQ(0u, centre[0].getFxTable());
    EXPECT_EQ(0, centre[0].getFxPeriod());
    for (std::uint32_t function = 1; function <= 3; ++function) {
        const Lkel &lkel = centre[function];
        EXPECT_EQ(0u, lkel.getType());
        EXPECT_EQ(6u + function, lkel.getFxTable());
        EXPECT_EQ(0u, lkel.getRawValue());
        EXPECT_EQ(200, lkel.getFxPeriod());
        EXPECT_EQ(200, lkel.getFxActive());
        EXPECT_EQ(128u, lkel.getFxSize()); // half of red's full saturation
        EXPECT_EQ(0u, lkel.getFlags());
        EXPECT_EQ(3u, lkel.getCrossfadePath());
    }
    // Hue 0, forwards: the fixel at 0 starts at 0; the one at 0.8 a fifth of the way in.
    EXPECT_EQ(0, centre[1].getFxOffset());
    EXPECT_EQ(40, run.of(1)[1].getFxOffset());

    TimelineFragment backwards = rainbow();
    recordOf<Parameters>(backwards).direction = 1;
    EXPECT_EQ(160, built(backwards).of(1)[1].getFxOffset());

    // Green starts a third of the way round the wheel.
    EXPECT_EQ(66, built(rainbow({green})).of(0)[1].getFxOffset());
}

TEST(Rainbow2D, ElementsAndColours)
{
    // Grey has no saturation: no effect size.
    EXPECT_EQ(0u, built(rainbow({grey})).of(0)[1].getFxSize());

    const std::vector<Lkel> inverted = built(rainbow(), mixingElement(true)).of(0);
    EXPECT_EQ(1u, inverted[1].getFlags() & 1u);
    EXPECT_EQ(255u, inverted[1].getRawValue());

    FixtureModelElement warm = intensityElement();
    warm.parameters[4].ranges.emplace_back(0, 255, QString(), 0);
    const std::vector<Lkel> temperature = built(rainbow(), warm).of(0);
    ASSERT_EQ(2u, temperature.size());
    EXPECT_EQ(4u, temperature[1].getFunction());
    EXPECT_EQ(128u, temperature[1].getRawValue());
    EXPECT_EQ(0, temperature[1].getFxPeriod());

    // A start colour the list lacks is unset black: no intensity.
    const Built none = built(rainbow({}));
    ASSERT_TRUE(none.initialised);
    EXPECT_EQ(0u, none.of(0)[0].getRawValue());

    TimelineFragment noCount = rainbow();
    recordOf<Parameters>(noCount).usePeriod = false;
    recordOf<Parameters>(noCount).period = 0;
    EXPECT_FALSE(built(noCount).initialised);
}

TEST(Rainbow2D, PreviewCoversTheWholeImage)
{
    TimelineFragment fragment = rainbow();
    recordOf<Parameters>(fragment).contour.type = ContourLinear;
    recordOf<Parameters>(fragment).contour.angle = 90;
    const QImage image = Rainbow2DPreset::renderImage(fragment.element.parameters, 12, 3);
    ASSERT_EQ(QSize(12, 3), image.size());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(255, qAlpha(image.pixel(x, y)));
    // The hue turns across the field, starting from the start colour at its far end.
    EXPECT_NE(image.pixel(0, 0), image.pixel(11, 0));
    EXPECT_EQ(image.pixel(5, 0), image.pixel(5, 2));
    EXPECT_EQ(QSize(12, 3), Rainbow2DPreset::renderIcon(fragment.element.parameters, 12, 3).size());
}

TEST(Rainbow2D, Summary)
{
    TimelineFragment fragment = rainbow({RGBData{10, 20, 30, 0, 0, 0}});
    recordOf<Parameters>(fragment).contour.type = ContourLinear;
    EXPECT_EQ(QStringLiteral("Start Colour (10,20,30), Period 2s, Linear, Angle 0, Repeat Style "
                             "None"),
              Rainbow2DPreset::getParameterSummary(fragment.element.parameters));
    recordOf<Parameters>(fragment).usePeriod = false;
    recordOf<Parameters>(fragment).period = 5;
    recordOf<Parameters>(fragment).direction = 1;
    EXPECT_EQ(QStringLiteral("Start Colour (10,20,30), Count 5, Linear, Angle 0, Repeat Style "
                             "None, Backwards"),
              Rainbow2DPreset::getParameterSummary(fragment.element.parameters));
}

} // namespace
