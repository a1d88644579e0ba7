#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "look_preset_test_support.h"
#include "programming/contour_generator.h"
#include "programming/presets/burst_2d_preset.h"
#include "programming/presets/burst_preset.h"
#include "programming/presets/colour_chase_2d_preset.h"
#include "programming/presets/colour_on_colour_2d_preset.h"
#include "programming/presets/crossfade_preset.h"
#include "programming/presets/gradient_2d_preset.h"
#include "programming/presets/rainbow_2d_preset.h"
#include "support/qt_print.h"

// What the look presets share beyond one preset: how previews paint a colour that is not
// complete, how a phase shift past a whole turn wraps, and that phases take a contour's own
// value.

namespace {

using namespace LookPresetTest;

// Red, green and blue with alpha 255, but the alpha not marked as given: a preview cannot
// draw it.
const RGBData incompleteRed{
    255, 0,   0,
    255, 128, RGBData::RedBit | RGBData::GreenBit | RGBData::BlueBit | RGBData::FifthBit};

ContourParameters leftToRight()
{
    ContourParameters contour;
    contour.type = ContourLinear;
    contour.angle = 90;
    return contour;
}

// A preview of one preset with `odd` as one of its colours, the pixel where that colour
// falls, and the size.
struct PreviewCase
{
    const char *name;
    std::function<QImage(const RGBData &odd)> render;
    QPoint where;
};

std::vector<PreviewCase> previewCases()
{
    return {
        // The two-colour previews on a square wave: the top colour fills the right half.
        {"burst",
         [](const RGBData &odd) {
             TimelineFragment f = placed(TimelineElType::Burst, {odd, blue});
             recordOf<BurstPreset::Parameters>(f).shape = EffectShapeSquare;
             return BurstPreset::renderIcon(f.element.parameters, 8, 3).toImage();
         },
         {7, 1}},
        {"burst 2D",
         [](const RGBData &odd) {
             TimelineFragment f = placed(TimelineElType::Burst2D, {odd, blue});
             auto &record = recordOf<Burst2DPreset::Parameters>(f);
             record.shape = EffectShapeSquare;
             record.contour = leftToRight();
             return Burst2DPreset::renderImage(f.element.parameters, 8, 3);
         },
         {7, 1}},
        {"colour-on-colour 2D",
         [](const RGBData &odd) {
             TimelineFragment f = placed(TimelineElType::ColourOnColour2D, {odd, blue});
             auto &record = recordOf<ColourOnColour2DPreset::Parameters>(f);
             record.shape = EffectShapeSquare;
             record.contour = leftToRight();
             return ColourOnColour2DPreset::renderImage(f.element.parameters, 8, 3);
         },
         {7, 1}},
        // The middle third of the contour shows the second of three colours.
        {"colour chase 2D",
         [](const RGBData &odd) {
             TimelineFragment f = placed(TimelineElType::ColourChase2D, {blue, odd, blue});
             recordOf<ColourChase2DPreset::Parameters>(f).contour = leftToRight();
             return ColourChase2DPreset::renderImage(f.element.parameters, 8, 3);
         },
         {4, 1}},
        // A radial field ends at the gradient's last point in the corners. A gradient takes
        // no point that is not complete: an empty one looks up a colour without red, green and
        // blue.
        {"gradient 2D",
         [](const RGBData &odd) {
             TimelineFragment f = placed(TimelineElType::Gradient2D, {});
             auto &record = recordOf<Gradient2DPreset::Parameters>(f);
             if (odd.mask == RGBData::AllComponents) {
                 record.gradient.addPoint(0, blue);
                 record.gradient.addPoint(65535, odd);
             }
             record.contour.type = ContourRadial;
             return Gradient2DPreset::renderIcon(f.element.parameters, 5, 5).toImage();
         },
         {0, 0}},
        {"crossfade",
         [](const RGBData &odd) {
             const TimelineFragment f = placed(TimelineElType::Crossfade, {odd, odd});
             return CrossfadePreset::renderIcon(f.element.parameters, 8, 3).toImage();
         },
         {3, 1}},
    };
}

TEST(LookPresetPreviews, AColourThatIsNotCompletePaintsOpaqueBlack)
{
    for (const PreviewCase &c : previewCases()) {
        for (const bool complete : {false, true}) {
            const QImage image =
                c.render(complete ? red : incompleteRed).convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(image.isNull()) << c.name;
            EXPECT_EQ(complete ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 255), image.pixel(c.where))
                << c.name << (complete ? ", complete" : ", not complete");
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    EXPECT_EQ(255, qAlpha(image.pixel(x, y))) << c.name << " " << x << "," << y;
        }
    }
}

// The look of a phase-shifted preset over a 5 x 5 matrix or a list of 10, with a period of
// 1 s (100 ticks): 2^32 is no multiple of it, so an unsigned wrap of a negative phase base
// would show.
struct PhaseCase
{
    const char *name;
    std::function<Look(std::uint16_t phaseShift)> build;
};

std::vector<PhaseCase> phaseCases()
{
    return {
        {"burst",
         [](std::uint16_t phaseShift) {
             TimelineFragment f = placed(TimelineElType::Burst, {red, blue});
             auto &record = recordOf<BurstPreset::Parameters>(f);
             record.usePeriod = true;
             record.period = 1000;
             record.shape = EffectShapeSine;
             record.pulseWidth = 30;
             record.phaseShift = phaseShift;
             return onList<BurstPreset::LkelBuilder>(f, 10, mixingElement()).look;
         }},
        {"burst 2D",
         [](std::uint16_t phaseShift) {
             TimelineFragment f = placed(TimelineElType::Burst2D, {red, blue});
             auto &record = recordOf<Burst2DPreset::Parameters>(f);
             record.usePeriod = true;
             record.period = 1000;
             record.shape = EffectShapeSine;
             record.pulseWidth = 30;
             record.contour.type = ContourRadial;
             record.phaseShift = phaseShift;
             return onMatrix<Burst2DPreset::LkelBuilder>(f, {5, 5}, mixingElement()).look;
         }},
        {"colour-on-colour 2D",
         [](std::uint16_t phaseShift) {
             TimelineFragment f = placed(TimelineElType::ColourOnColour2D, {red, blue});
             auto &record = recordOf<ColourOnColour2DPreset::Parameters>(f);
             record.usePeriod = true;
             record.period = 1000;
             record.shape = EffectShapeSine;
             record.pulseWidth = 50;
             record.contour.type = ContourRadial;
             record.phaseShift = phaseShift;
             return onMatrix<ColourOnColour2DPreset::LkelBuilder>(f, {5, 5}, mixingElement()).look;
         }},
        {"colour chase 2D",
         [](std::uint16_t phaseShift) {
             TimelineFragment f = placed(TimelineElType::ColourChase2D, {red, green, blue});
             auto &record = recordOf<ColourChase2DPreset::Parameters>(f);
             record.usePeriod = true;
             record.period = 1000;
             record.contour.type = ContourRadial;
             record.phaseShift = phaseShift;
             return onMatrix<ColourChase2DPreset::LkelBuilder>(f, {5, 5}, mixingElement()).look;
         }},
    };
}

TEST(LookPresetPhases, AShiftPastAWholeTurnIsTheShiftLessItsTurns)
{
    const struct
    {
        std::uint16_t shift;
        std::uint16_t same;
    } table[] = {{720, 360}, {720, 0}, {400, 40}, {1170, 90}, {65535, 15}};
    for (const PhaseCase &c : phaseCases()) {
        for (const auto &row : table) {
            const Look shifted = c.build(row.shift);
            ASSERT_FALSE(shifted.getLkels().empty()) << c.name;
            EXPECT_EQ(c.build(row.same).getLkels(), shifted.getLkels())
                << c.name << ": " << row.shift << " as " << row.same;
        }
        // The shift does move the phase.
        EXPECT_NE(c.build(0).getLkels(), c.build(40).getLkels()) << c.name;
    }
}

// A Perlin contour over a 37 x 37 matrix, and its fixel that lies furthest outside 0..1 (a
// few fixels in ten thousand lie outside at all).
constexpr int strayMatrixSide = 37;

struct StrayFixel
{
    ContourParameters contour;
    QPoint position;
    double value = 0.5;
};

StrayFixel strayPerlinFixel()
{
    StrayFixel stray;
    stray.contour.type = ContourPerlinNoise;
    stray.contour.xScale = 29;
    stray.contour.yScale = 29;
    stray.contour.octaves = 8;
    stray.contour.seed = 3;
    const ContourGenerator generator(stray.contour, strayMatrixSide, strayMatrixSide);
    const auto outside = [](double v) { return v > 1.0 ? v - 1.0 : -v; };
    for (int y = 0; y < strayMatrixSide; ++y) {
        for (int x = 0; x < strayMatrixSide; ++x) {
            const double v = generator.lookup(unsigned(x), unsigned(y), 0.0);
            if (outside(v) > outside(stray.value)) {
                stray.position = {x, y};
                stray.value = v;
            }
        }
    }
    return stray;
}

// The look elements of one fixel of the matrix.
template <class Builder>
std::vector<Lkel> fixelOf(const TimelineFragment &fragment, const QPoint &position,
                          const FixtureModelElement &element = mixingElement())
{
    return onMatrix<Builder>(fragment, {strayMatrixSide, strayMatrixSide}, element, {position})
        .of(0);
}

TEST(LookPresetPhases, PhasesTakeTheContoursOwnValue)
{
    const StrayFixel stray = strayPerlinFixel();
    const double v = stray.value;
    ASSERT_TRUE(v > 1.0 || v < 0.0) << "the contour stays inside 0..1";
    // Period 100 ticks and no phase shift: the phase base is the period. The sums below stay
    // positive, so the wrap as unsigned 32-bit numbers is the plain remainder.
    const auto wrap = [](std::int64_t ticks) { return std::int32_t(std::uint32_t(ticks) % 100u); };

    // Burst 2D: a pulse of 50% at normal speed travels 1.5 contours a period.
    TimelineFragment burst = placed(TimelineElType::Burst2D, {red, blue});
    auto &burstRecord = recordOf<Burst2DPreset::Parameters>(burst);
    burstRecord.usePeriod = true;
    burstRecord.period = 1000;
    burstRecord.shape = EffectShapeSine;
    burstRecord.pulseWidth = 50;
    burstRecord.pulseSpeed = 100;
    burstRecord.contour = stray.contour;
    const std::int64_t burstTicks = std::int64_t(std::trunc(100.0 * v / 1.5));
    const std::int32_t burstOffset = 100 - wrap(100 + burstTicks);
    const std::int32_t clampedBurstOffset =
        100 - wrap(100 + std::int64_t(std::trunc(100.0 * (v > 1.0 ? 1.0 : 0.0) / 1.5)));
    ASSERT_NE(clampedBurstOffset, burstOffset) << "the fixel must tell the two apart, v " << v;
    const std::vector<Lkel> burstLkels = fixelOf<Burst2DPreset::LkelBuilder>(burst, stray.position);
    ASSERT_FALSE(burstLkels.empty());
    EXPECT_EQ(burstOffset, burstLkels.front().getFxOffset()) << "v " << v;

    // Colour-on-colour 2D, forwards.
    TimelineFragment onColour = placed(TimelineElType::ColourOnColour2D, {red, blue});
    auto &onColourRecord = recordOf<ColourOnColour2DPreset::Parameters>(onColour);
    onColourRecord.usePeriod = true;
    onColourRecord.period = 1000;
    onColourRecord.shape = EffectShapeSine;
    onColourRecord.pulseWidth = 50;
    onColourRecord.contour = stray.contour;
    const std::vector<Lkel> onColourLkels =
        fixelOf<ColourOnColour2DPreset::LkelBuilder>(onColour, stray.position);
    ASSERT_FALSE(onColourLkels.empty());
    EXPECT_EQ(100 - wrap(std::int64_t(std::trunc(100.0 * v)) + 100),
              onColourLkels.front().getFxOffset());

    // Colour chase 2D, the wave running the usual way.
    TimelineFragment chase = placed(TimelineElType::ColourChase2D, {red, green, blue});
    auto &chaseRecord = recordOf<ColourChase2DPreset::Parameters>(chase);
    chaseRecord.usePeriod = true;
    chaseRecord.period = 1000;
    chaseRecord.contour = stray.contour;
    const std::vector<Lkel> chaseLkels =
        fixelOf<ColourChase2DPreset::LkelBuilder>(chase, stray.position);
    ASSERT_FALSE(chaseLkels.empty());
    EXPECT_EQ(100 - wrap(std::int64_t(std::trunc(100.0 * v)) + 100),
              chaseLkels.front().getFxOffset());

    // Rainbow 2D from green (a third of the way round the wheel: 33 ticks), forwards: the
    // phase is the period less the contour's ticks.
    TimelineFragment rainbow = placed(TimelineElType::Rainbow2D, {green});
    auto &rainbowRecord = recordOf<Rainbow2DPreset::Parameters>(rainbow);
    rainbowRecord.usePeriod = true;
    rainbowRecord.period = 1000;
    rainbowRecord.contour = stray.contour;
    const std::vector<Lkel> rainbowLkels =
        fixelOf<Rainbow2DPreset::LkelBuilder>(rainbow, stray.position);
    ASSERT_EQ(4u, rainbowLkels.size());
    EXPECT_EQ(wrap(33 + 100 - std::int64_t(std::trunc(100.0 * v))),
              rainbowLkels.back().getFxOffset());

    // Gradient 2D keeps the value to 0..1: a value past 1 takes the gradient's last point,
    // not its first again.
    TimelineFragment gradient = placed(TimelineElType::Gradient2D, {});
    auto &gradientRecord = recordOf<Gradient2DPreset::Parameters>(gradient);
    gradientRecord.gradient.addPoint(0, blue);
    gradientRecord.gradient.addPoint(65535, red);
    gradientRecord.contour = stray.contour;
    std::vector<std::uint32_t> values;
    for (const Lkel &lkel : fixelOf<Gradient2DPreset::LkelBuilder>(gradient, stray.position))
        values.push_back(lkel.getRawValue());
    const std::vector<std::uint32_t> lastPoint{255, 0, 255, 255};
    const std::vector<std::uint32_t> firstPoint{255, 255, 255, 0};
    EXPECT_EQ(v > 1.0 ? lastPoint : firstPoint, values) << "v " << v;
}

} // namespace
