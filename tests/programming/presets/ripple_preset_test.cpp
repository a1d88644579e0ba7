/*
 * Tests the ripple preset: its parameter summary text, the Renderer that places, times and colours
 * ripples over a background, the preview image and icon, and the frame-array rebuild on a
 * committed pixel matrix. ripples() builds a base record that each test then adjusts. paint()
 * composes one colour over another by alpha, so the tests can work out by hand the blends the
 * renderer should produce. A Renderer is built from a record, a matrix size, a duration in ms and
 * a background colour. getColourAtCoordinate layers the ripples' getColourWithinRipple results
 * over that background, and getColour samples a pixel with or without anti-aliasing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "programming/presets/ripple_preset.h"
#include "programming/timeline_el_parameters.h"
#include "support/pixel_effect_project.h"
#include "support/qt_print.h"

namespace {

using ModelTest::cell;
using RipplePreset::Renderer;

// Each colour has a fourth component of 255; paint() uses that component as alpha, so these
// colours are fully opaque.
const RGBData red{255, 0, 0, 255, 128, RGBData::AllComponents};
const RGBData blue{0, 0, 255, 255, 128, RGBData::AllComponents};
const RGBData background{10, 20, 30, 255, 128, RGBData::AllComponents};
// Default-constructed; the tests compare against it wherever a ripple contributes no colour.
const RGBData empty; // no red, green or blue

// A one-second loop whose lifetime equals the loop, a red-to-blue gradient, 10 pixels a second,
// width 2 and seed 3. By the summary test below, the default type 0 reads "Solid" and infinite 1
// reads "Yes".
RipplePreset::Parameters ripples(std::uint16_t count, std::uint16_t type = 0,
                                 std::uint16_t infinite = 1)
{
    RipplePreset::Parameters parameters;
    parameters.usePeriod = true;
    parameters.period = 1000;
    parameters.gradient.addPoint(0, red);
    parameters.gradient.addPoint(65535, blue);
    parameters.lifetime = 1000;
    parameters.speed = 10.0f;
    parameters.width = 2;
    parameters.rippleCount = count;
    parameters.positionSeed = 3;
    parameters.rippleType = type;
    parameters.infinite = infinite;
    return parameters;
}

// The colour painted over another with the colour's own alpha.
RGBData paint(RGBData under, const RGBData &over)
{
    // The top colour contributes colour × a / 255 and the lower one colour × its alpha × (255 − a)
    // / 65025, that is, divided by 255 twice. With integer division, a = 128 over an opaque red of
    // 10 gives 128 + 4 = 132.
    const unsigned a = over.fourth;
    under.red = std::uint8_t(over.red * a / 255 + under.red * under.fourth * (255 - a) / 65025);
    under.green =
        std::uint8_t(over.green * a / 255 + under.green * under.fourth * (255 - a) / 65025);
    under.blue = std::uint8_t(over.blue * a / 255 + under.blue * under.fourth * (255 - a) / 65025);
    // The result's alpha follows the same rule: an opaque lower colour stays at 255, since 128 +
    // 127 × 255 / 255 = 255.
    under.fourth = std::uint8_t(a + (255 - a) * under.fourth / 255);
    return under;
}

// Gradient stops become percentages and a period in ms becomes seconds. Each enumerated field
// becomes a word, or an empty place when no word fits.
TEST(RippleSummary, EveryParameterInWords)
{
    RipplePreset::Parameters parameters = ripples(3, 1, 0);
    parameters.period = 2000;
    parameters.antiAliasing = 1;
    parameters.rippleFade = 0;
    parameters.speed = 20.5f;
    parameters.width = 4;
    parameters.lifetime = 1500;
    parameters.positionSeed = 7;
    // Fade 0 leaves its word empty. Type 1 reads "Gradient", infinite 0 reads "No", and the speed
    // keeps its fraction.
    EXPECT_EQ(QStringLiteral("(255,0,0) at 0%, (0,0,255) at 100%, Period 2s, Anti-aliasing "
                             "Enabled, Ripple fade , Ripples 3, Speed 20.5, Width 4, Ripple type "
                             "Gradient, Ripple lifetime 1500, Position seed 7, Infinite No"),
              RipplePreset::getParameterSummary(parameters));

    parameters.gradient.clear();
    parameters.usePeriod = false;
    parameters.period = 3;
    parameters.antiAliasing = 0;
    parameters.rippleFade = 1;
    parameters.rippleType = 0;
    parameters.infinite = 1;
    // An empty gradient lists no stops, usePeriod false turns the period into "Count", and a
    // negative lifetime is printed as given.
    parameters.lifetime = -5;
    EXPECT_EQ(QStringLiteral("Count 3, Anti-aliasing Disabled, Ripple fade Linear, Ripples 3, "
                             "Speed 20.5, Width 4, Ripple type Solid, Ripple lifetime -5, "
                             "Position seed 7, Infinite Yes"),
              RipplePreset::getParameterSummary(parameters));

    // Values without a word leave their place empty.
    parameters.antiAliasing = 2;
    // Fade 65535 is the one value here that gets a word, "Invalid"; the other three leave their
    // places empty.
    parameters.rippleFade = 65535;
    parameters.rippleType = 2;
    parameters.infinite = 2;
    EXPECT_EQ(QStringLiteral("Count 3, Anti-aliasing , Ripple fade Invalid, Ripples 3, Speed 20.5, "
                             "Width 4, Ripple type , Ripple lifetime -5, Position seed 7, "
                             "Infinite "),
              RipplePreset::getParameterSummary(parameters));
}

// Frame counts match 30 frames per second of one loop: 1 s gives 30. Count 4 over 10000 ms makes
// 2.5 s loops, which gives 75.
TEST(RippleRenderer, FramesStartTimesAndCentres)
{
    RipplePreset::Parameters parameters = ripples(4);
    const Renderer renderer(parameters, {7, 5}, 8000, background);
    EXPECT_EQ(30, renderer.getFrameCount(8000));
    ASSERT_EQ(4u, renderer.getRipples().size());
    // With four ripples, ripple i starts at i / 4 of the loop.
    const float starts[] = {0.0f, 0.25f, 0.5f, 0.75f};
    for (int i = 0; i < 4; ++i) {
        const Renderer::Ripple &ripple = renderer.getRipples()[std::size_t(i)];
        EXPECT_EQ(starts[i], ripple.startTime);
        // Each centre lies inside the 7 × 5 matrix.
        EXPECT_GE(ripple.x, 0);
        EXPECT_LT(ripple.x, 7);
        EXPECT_GE(ripple.y, 0);
        EXPECT_LT(ripple.y, 5);
    }
    parameters.usePeriod = false;
    parameters.period = 4;
    EXPECT_EQ(75, Renderer(parameters, {7, 5}, 10000, background).getFrameCount(10000));

    // Seeds 0 and 1 place the ripples alike.
    RipplePreset::Parameters zero = ripples(6);
    zero.positionSeed = 0;
    RipplePreset::Parameters one = ripples(6);
    one.positionSeed = 1;
    const Renderer first(zero, {9, 9}, 1000, background);
    const Renderer second(one, {9, 9}, 1000, background);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(first.getRipples()[i].x, second.getRipples()[i].x);
        EXPECT_EQ(first.getRipples()[i].y, second.getRipples()[i].y);
    }
}

// Fading makes the alphas differ between ripples, so the order of painting changes the result.
TEST(RippleRenderer, TheRippleThatStartedLongestAgoIsPaintedFirst)
{
    // One pixel: every centre on it. Fading discs let each ripple show through the next.
    RipplePreset::Parameters parameters = ripples(4);
    parameters.speed = 1000.0f;
    parameters.rippleFade = 1;
    const Renderer renderer(parameters, {1, 1}, 1000, background);
    // At t = 0.3, ripples 2 and 3 started in the previous loop, 0.8 and 0.55 ago. Ripple 0 started
    // 0.3 ago and ripple 1 0.05 ago, which gives the painting order 2, 3, 0, 1.
    const float t = 0.3f;
    const auto paintedInOrder = [&](std::initializer_list<int> order) {
        RGBData result = background;
        for (int i : order) {
            const RGBData colour =
                renderer.getColourWithinRipple(renderer.getRipples()[std::size_t(i)], 0, 0, t);
            // Each ripple's own colour carries the full mask before it is layered.
            EXPECT_EQ(RGBData::AllComponents, colour.mask) << i;
            result = paint(result, colour);
        }
        return result;
    };
    EXPECT_EQ(paintedInOrder({2, 3, 0, 1}), renderer.getColourAtCoordinate(0, 0, t));
    // Painting in start order gives a different blend, which shows that the order is checked and
    // not just the set of colours.
    EXPECT_NE(paintedInOrder({0, 1, 2, 3}), renderer.getColourAtCoordinate(0, 0, t));
}

// Width 2 makes a band from radius 3 to 5 behind the wavefront. Both ends, 3.0 and 5.0, stay
// background, and points strictly inside take the gradient's colour at 32767.
TEST(RippleRenderer, RingsLiveTheirLifetimeWithinTheirWidth)
{
    // One ring from the centre (0, 0) at 10 pixels a second over a loop of 1 s: radius 5 at
    // t = 0.5.
    RipplePreset::Parameters parameters = ripples(1, 0, 0);
    const Renderer ring(parameters, {1, 1}, 1000, background);
    // A lifetime of 1000 ms on a 1000 ms loop is the whole loop.
    EXPECT_EQ(1.0f, ring.getLifetimeFraction());
    EXPECT_EQ(background, ring.getColourAtCoordinate(3.0f, 0, 0.5f)); // exactly width inside
    EXPECT_EQ(background, ring.getColourAtCoordinate(5.0f, 0, 0.5f)); // on the wavefront
    EXPECT_EQ(background, ring.getColourAtCoordinate(1.0f, 0, 0.5f));
    const RGBData halfWay = parameters.gradient.lookup(32767, false);
    EXPECT_EQ(paint(background, halfWay), ring.getColourAtCoordinate(3.5f, 0, 0.5f));
    EXPECT_EQ(paint(background, halfWay), ring.getColourAtCoordinate(4.99f, 0, 0.5f));

    // A lifetime of 400 ms: 0.4 of the loop, then the ripple is gone.
    parameters.lifetime = 400;
    // At t = 0.39 the wavefront is at 3.9, so the band from 1.9 to 3.9 still covers 3.5.
    const Renderer brief(parameters, {1, 1}, 1000, background);
    EXPECT_FLOAT_EQ(0.4f, brief.getLifetimeFraction());
    EXPECT_NE(background, brief.getColourAtCoordinate(3.5f, 0, 0.39f));
    EXPECT_EQ(background, brief.getColourAtCoordinate(4.5f, 0, 0.41f));

    // A fading ripple is opaque at birth and nearly clear at the end of its life.
    parameters.rippleFade = 1;
    const Renderer fading(parameters, {1, 1}, 1000, background);
    const Renderer::Ripple &ripple = fading.getRipples().front();
    // These alphas match a linear fall over the 0.4 lifetime. At t = 0.01, 2.5% of the life has
    // gone, leaving about 249. At t = 0.39, 2.5% remains, about 6.
    EXPECT_EQ(255, fading.getColourWithinRipple(ripple, 0.005f, 0, 0.001f).fourth);
    EXPECT_EQ(249, fading.getColourWithinRipple(ripple, 0.05f, 0, 0.01f).fourth);
    EXPECT_EQ(6, fading.getColourWithinRipple(ripple, 3.5f, 0, 0.39f).fourth);

    // Ripple types without a colour draw nothing.
    parameters.rippleType = 3;
    // Type 3 yields the empty colour rather than the background.
    const Renderer unknown(parameters, {1, 1}, 1000, background);
    EXPECT_EQ(empty, unknown.getColourWithinRipple(unknown.getRipples().front(), 3.5f, 0, 0.2f));
}

TEST(RippleRenderer, AntialiasingAveragesFourSamples)
{
    // A disc from the centre of a 5 x 1 matrix, radius 1.6 at t = 0.1: the pixel two to the
    // side has its two near samples inside (red) and its two far ones outside (black).
    RipplePreset::Parameters parameters = ripples(1);
    parameters.gradient.clear();
    parameters.gradient.addPoint(0, red);
    parameters.speed = 16.0f;
    parameters.antiAliasing = 1;
    const RGBData black{0, 0, 0, 255, 128, RGBData::AllComponents};
    // The matrix is one row of five; with speed 16, the radius at t = 0.1 is 1.6.
    const Renderer renderer(parameters, {5, 1}, 1000, black);
    const int centre = renderer.getRipples().front().x;
    // This picks a pixel that exists in the row: one to the right if it fits, otherwise two to the
    // left.
    const int pixel = centre + 1 < 5 ? centre + 1 : centre - 2;
    const RGBData colour = renderer.getColour(pixel, 0, 0.1);
    // Two red samples and two black ones average to (255 + 255 + 0 + 0) / 4 = 127 with integer
    // division.
    EXPECT_EQ(127, colour.red);
    EXPECT_EQ(0, colour.green);
    EXPECT_EQ(RGBData::AllComponents, colour.mask);
    // One sample at the pixel's corner: inside one pixel to the side, outside two.
    parameters.antiAliasing = 0;
    // With one sample, the right-hand pixel is inside the disc and the left-hand one two pixels
    // away is outside.
    EXPECT_EQ(pixel > centre ? red : black,
              Renderer(parameters, {5, 1}, 1000, black).getColour(pixel, 0, 0.1));
}

// Type 2 gives each ripple a colour position. A new seed moves the centres but keeps the colour
// positions, and changing the gradient changes them.
TEST(RippleRenderer, RandomColoursDependOnTheGradientAlone)
{
    RipplePreset::Parameters parameters = ripples(5, 2);
    const Renderer first(parameters, {9, 9}, 1000, background);
    parameters.positionSeed = 1234;
    const Renderer second(parameters, {9, 9}, 1000, background);
    bool moved = false;
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(first.getRipples()[i].colourPosition, second.getRipples()[i].colourPosition);
        moved = moved || first.getRipples()[i].x != second.getRipples()[i].x
                || first.getRipples()[i].y != second.getRipples()[i].y;
    }
    // This checks that the seed really moved a centre, so the equal colour positions above do not
    // pass trivially.
    EXPECT_TRUE(moved);

    parameters.gradient.addPoint(30000, RGBData{0, 200, 0, 255, 128, RGBData::AllComponents});
    const Renderer recoloured(parameters, {9, 9}, 1000, background);
    EXPECT_NE(first.getRipples()[0].colourPosition, recoloured.getRipples()[0].colourPosition);
    // Other ripple types keep position 0.
    const RipplePreset::Parameters solid = ripples(5, 0);
    // Type 0 leaves every colour position at 0.
    EXPECT_EQ(0, Renderer(solid, {9, 9}, 1000, background).getRipples()[3].colourPosition);
}

TEST(RippleRenderer, ADiscOfNoWidthHasNoGradientAcrossIt)
{
    RipplePreset::Parameters parameters = ripples(1, 1, 1);
    parameters.width = 0;
    const Renderer renderer(parameters, {1, 1}, 1000, background);
    // With no width, the gradient type yields the empty colour, and the pixel stays background.
    EXPECT_EQ(empty, renderer.getColourWithinRipple(renderer.getRipples().front(), 1.0f, 0, 0.5f));
    EXPECT_EQ(background, renderer.getColour(0, 0, 0.5));
}

TEST(RippleRenderer, ThePreviewIsHalfARippleSpacingIntoTheLoop)
{
    const RipplePreset::Parameters parameters = ripples(2, 1, 0);
    const QImage image = RipplePreset::renderImage(parameters, 7, 5, background);
    ASSERT_EQ(QSize(7, 5), image.size());
    // Two ripples start 0.5 apart, so the preview is the frame at 0.25 of a 10000 ms render.
    EXPECT_EQ(image, FrameArrayBuilder::renderImage(
                         7, 5, Renderer(parameters, {7, 5}, 10000, background), 0.25));

    TimelineElParameters element;
    element.setType(TimelineElType::Ripple);
    element.get<RipplePreset::Parameters>() = parameters;
    // The icon's background comes from the element's colours; with none, the icon is null.
    EXPECT_TRUE(RipplePreset::renderIcon(element, 7, 5).isNull()); // no background colour
    element.colours = {background};
    EXPECT_EQ(QPixmap::fromImage(image).toImage(),
              RipplePreset::renderIcon(element, 7, 5).toImage());
}

class RippleFrames : public PixelEffectTest::PixelEffectProject
{
protected:
    // Opens an edit on the project database, rebuilds the fragment's frame array with the flag
    // held at false, commits, and returns whether the rebuild succeeded.
    bool rebuild(const TimelineFragment &fragment)
    {
        Archive::EditContext edit(database.id);
        const std::atomic<bool> going{false};
        const bool changed = RipplePreset::rebuildFrameArray(fragment, 5, going);
        edit.commit();
        return changed;
    }
};

TEST_F(RippleFrames, ElementsThatCannotBeRenderedAreRefused)
{
    const std::uint32_t fixture = commitFixtureOf(PixelEffectTest::modelOf(
        {{0, 0}, {cell, 0}}, [](FixtureModelElement &e) { PixelEffectTest::mixColour(e); }));
    const std::uint32_t matrix = commitMatrix({2, 1}, {{fixture, {0, 0}}});
    const std::uint32_t frameArray = commitFrameArray();
    const FixOrGroupKey row = FixOrGroupKey::pixelMatrix(std::uint16_t(matrix));

    TimelineFragment fragment = placedOn(row, TimelineElType::Ripple, frameArray, 0, 6000);
    fragment.element.parameters.get<RipplePreset::Parameters>() = ripples(3);
    fragment.element.parameters.colours = {background};
    EXPECT_TRUE(rebuild(fragment));
    // The file size matches 30 frames for the 1 s loop × 2 pixels × 3 bytes, plus 16 more bytes.
    EXPECT_EQ(16 + 30 * 2 * 3, frameFile(frameArray).size());

    TimelineFragment noRipples = fragment;
    noRipples.element.parameters.get<RipplePreset::Parameters>().rippleCount = 0;
    // With no ripples there is nothing to render: the rebuild is refused and the image and icon
    // are null.
    EXPECT_FALSE(rebuild(noRipples));
    EXPECT_TRUE(RipplePreset::renderImage(ripples(0), 4, 4, background).isNull());
    EXPECT_TRUE(RipplePreset::renderIcon(noRipples.element.parameters, 4, 4).isNull());

    TimelineFragment noCount = fragment;
    auto &counted = noCount.element.parameters.get<RipplePreset::Parameters>();
    counted.usePeriod = false;
    counted.period = 0;
    // A count of 0 builds no frames, yet its preview matches a count of 1.
    EXPECT_FALSE(rebuild(noCount));
    // No frames, but the preview of a count of 1.
    RipplePreset::Parameters once = counted;
    once.period = 1;
    EXPECT_EQ(RipplePreset::renderImage(once, 4, 4, background),
              RipplePreset::renderImage(counted, 4, 4, background));

    TimelineFragment noColours = fragment;
    noColours.element.parameters.colours.clear();
    // Without colours there is no background, so the rebuild is refused.
    EXPECT_FALSE(rebuild(noColours));

    TimelineFragment onGroup =
        placedOn(FixOrGroupKey::group(3), TimelineElType::Ripple, frameArray);
    onGroup.element.parameters.get<RipplePreset::Parameters>() = ripples(3);
    onGroup.element.parameters.colours = {background};
    // Only a pixel-matrix row with a ripple element is rebuilt: a group target and another element
    // type are both refused.
    EXPECT_FALSE(rebuild(onGroup));
    EXPECT_FALSE(rebuild(placedOn(row, TimelineElType::GradientMesh, frameArray)));
}

} // namespace
