#include <gtest/gtest.h>

#include "look_preset_test_support.h"
#include "programming/presets/gradient_2d_preset.h"
#include "support/qt_print.h"

namespace {

using namespace LookPresetTest;
using Parameters = Gradient2DPreset::Parameters;

// A radial field over a blue-to-red gradient.
TimelineFragment gradient()
{
    TimelineFragment fragment = placed(TimelineElType::Gradient2D, {});
    Parameters &record = recordOf<Parameters>(fragment);
    record.gradient.addPoint(0, blue);
    record.gradient.addPoint(65535, red);
    record.contour.type = ContourRadial;
    return fragment;
}

Built at(const TimelineFragment &fragment, const QPoint &position,
         const FixtureModelElement &element = mixingElement())
{
    return onMatrix<Gradient2DPreset::LkelBuilder>(fragment, {5, 5}, element, {position});
}

std::vector<std::uint32_t> values(const Built &built)
{
    std::vector<std::uint32_t> found;
    for (const Lkel &lkel : built.lkels())
        found.push_back(lkel.getRawValue());
    return found;
}

TEST(Gradient2D, FixelsTakeTheGradientAtTheirContourValue)
{
    // The corner lies past the radius: contour 1.0, the gradient's last position exactly
    // (65534 would leave a trace of blue).
    EXPECT_EQ((std::vector<std::uint32_t>{255, 0, 255, 255}), values(at(gradient(), {0, 0})));
    // The centre: the first point.
    EXPECT_EQ((std::vector<std::uint32_t>{255, 255, 255, 0}), values(at(gradient(), {2, 2})));

    const Built built = at(gradient(), {1, 1});
    for (const Lkel &lkel : built.lkels()) {
        EXPECT_EQ(0u, lkel.getType());
        EXPECT_EQ(0, lkel.getFxPeriod());
        EXPECT_EQ(3u, lkel.getCrossfadePath());
        EXPECT_EQ(40, lkel.getFade());
    }
    FixtureModelElement warm = mixingElement();
    warm.flags |= FixtureModelElement::WarmCoolWhite;
    warm.parameters[4].ranges.emplace_back(0, 255, QString(), 0);
    EXPECT_EQ(128u, at(gradient(), {1, 1}, warm).lkels().back().getRawValue());
    EXPECT_EQ(1u, at(gradient(), {1, 1}, intensityElement()).lkels().size());
}

TEST(Gradient2D, OnePointGivesItsColourAtFullBrightness)
{
    TimelineFragment fragment = gradient();
    Parameters &record = recordOf<Parameters>(fragment);
    record.gradient.clear();
    record.gradient.addPoint(1000, RGBData{0, 64, 128, 255, 128, RGBData::AllComponents});
    // Brightness 128 / 255; normalised the colour is (0, 127, 255).
    EXPECT_EQ((std::vector<std::uint32_t>{128, 255, 128, 0}), values(at(fragment, {3, 1})));

    // No points: nothing to show, so the fixel stays dark.
    record.gradient.clear();
    const Built empty = at(fragment, {3, 1});
    ASSERT_TRUE(empty.initialised);
    EXPECT_EQ(0u, empty.lkels().front().getRawValue());
}

TEST(Gradient2D, SummaryAndIcon)
{
    TimelineFragment fragment = gradient();
    Parameters &record = recordOf<Parameters>(fragment);
    record.gradient.addPoint(32768, green);
    record.contour.type = ContourLinear;
    EXPECT_EQ(QStringLiteral("(0,0,255) at 0%, (0,255,0) at 50%, (255,0,0) at 100%, Type Linear, "
                             "Angle 0, Repeat Style None"),
              Gradient2DPreset::getParameterSummary(fragment.element.parameters));

    record.contour.angle = 90;
    const QImage icon = Gradient2DPreset::renderIcon(fragment.element.parameters, 9, 2).toImage();
    ASSERT_EQ(QSize(9, 2), icon.size());
    // The middle of the field lies just short of the green point.
    EXPECT_EQ(qRgba(0, 254, 1, 255), icon.pixel(4, 1));
    EXPECT_GT(qBlue(icon.pixel(0, 0)), qGreen(icon.pixel(0, 0)));
    EXPECT_GT(qRed(icon.pixel(8, 0)), qGreen(icon.pixel(8, 0)));

    // An empty gradient looks up a colour without red, green and blue: opaque black.
    record.gradient.clear();
    const QImage blank = Gradient2DPreset::renderIcon(fragment.element.parameters, 3, 3).toImage();
    EXPECT_EQ(qRgba(0, 0, 0, 255), blank.pixel(1, 1));
}

} // namespace
