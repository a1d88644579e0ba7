/*
 * Tests the Perlin noise preset in three layers: the parameter summary text, the renderer's frame
 * counts, noise offsets and colours, and the frame-array rebuild on a committed project. The
 * helper `perlin` fixes a red-to-blue gradient, a 3000 ms period and scales 3 by 2, so each test
 * varies only depth, rate, phase shift and seed. `expectSamePixels` compares two renderers pixel
 * by pixel at two loop times, which is how loop joins, phase shifts and octave caps are checked
 * without fixed colour values. Renderers keep references to their parameters, so each parameter
 * set is a named local that outlives its renderer.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "programming/presets/perlin_noise_preset.h"
#include "support/pixel_effect_project.h"
#include "support/qt_print.h"

namespace {

using ModelTest::cell;

const RGBData red{255, 0, 0, 255, 128, RGBData::AllComponents};
const RGBData blue{0, 0, 255, 255, 128, RGBData::AllComponents};

PerlinNoisePreset::Parameters perlin(std::uint16_t depth, std::uint16_t rate,
                                     std::uint16_t phaseShift = 0, std::uint16_t seed = 7)
{
    PerlinNoisePreset::Parameters parameters;
    parameters.gradient.addPoint(0, red);
    parameters.gradient.addPoint(65535, blue);
    parameters.usePeriod = true;
    parameters.period = 3000;
    parameters.phaseShift = phaseShift;
    parameters.xScale = 3;
    parameters.yScale = 2;
    parameters.depth = depth;
    parameters.rate = rate;
    parameters.seed = seed;
    return parameters;
}

// Every pixel of a w x h matrix: the first renderer at t1 against the second at t2.
void expectSamePixels(const PerlinNoisePreset::Renderer &first, double t1,
                      const PerlinNoisePreset::Renderer &second, double t2, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(first.getColour(x, y, t1), second.getColour(x, y, t2))
                << x << "," << y << " at " << t1 << " and " << t2;
}

// Point 32768 of 65535 prints as 50%, and the period 1234 is left out of the expected text even
// though usePeriod is set.
TEST(PerlinNoiseSummary, GradientThenEveryNoiseParameter)
{
    PerlinNoisePreset::Parameters parameters;
    parameters.gradient.addPoint(32768, RGBData{0, 255, 0, 255, 128, RGBData::AllComponents});
    parameters.usePeriod = true;
    parameters.period = 1234; // the loop is not part of the line
    parameters.phaseShift = 90;
    parameters.xScale = 4;
    parameters.yScale = 2;
    parameters.depth = 3;
    parameters.rate = 2;
    parameters.seed = 7;
    EXPECT_EQ(QStringLiteral("(0,255,0) at 50%, Phase Shift 90, X Scale 4, Y Scale 2, Depth 3, "
                             "Rate 2, Seed 7"),
              PerlinNoisePreset::getParameterSummary(parameters));
}

TEST(PerlinNoiseRenderer, FramesAndNoiseOffsets)
{
    PerlinNoisePreset::Parameters parameters = perlin(3, 2);
    // The expected count with the period in use differs from the count with usePeriod off and
    // period 4, so the two modes take separate paths to the frame count.
    EXPECT_EQ(90, PerlinNoisePreset::Renderer(parameters, {5, 5}).getFrameCount(100));
    parameters.usePeriod = false;
    parameters.period = 4;
    EXPECT_EQ(75, PerlinNoisePreset::Renderer(parameters, {5, 5}).getFrameCount(10000));

    // Seeds 0 and 1 draw the same offsets, within 0 .. 511.
    const PerlinNoisePreset::Parameters zero = perlin(3, 2, 0, 0);
    const PerlinNoisePreset::Parameters one = perlin(3, 2, 0, 1);
    const PerlinNoisePreset::Renderer first(zero, {5, 5});
    const PerlinNoisePreset::Renderer second(one, {5, 5});
    // Seeds 0 and 1 must give equal offsets in both axes.
    EXPECT_EQ(first.getNoiseOffsetX(), second.getNoiseOffsetX());
    EXPECT_EQ(first.getNoiseOffsetY(), second.getNoiseOffsetY());
    // The other seeds, including the largest 65535, must each give offsets within 0 to 511 on both
    // axes.
    for (std::uint16_t seed : {1, 2, 999, 65535}) {
        const PerlinNoisePreset::Parameters seeded = perlin(3, 2, 0, seed);
        const PerlinNoisePreset::Renderer renderer(seeded, {5, 5});
        EXPECT_GE(renderer.getNoiseOffsetX(), 0);
        EXPECT_LE(renderer.getNoiseOffsetX(), 511);
        EXPECT_GE(renderer.getNoiseOffsetY(), 0);
        EXPECT_LE(renderer.getNoiseOffsetY(), 511);
    }
}

TEST(PerlinNoiseRenderer, FixedColoursWithoutNoise)
{
    // No octaves: the middle of the gradient; no rate: its start. Pixel (0, 0) at the
    // loop's start samples lattice points only, where the noise is 0: the middle again.
    const RGBData middle = perlin(0, 2).gradient.lookup(32767, false);
    const PerlinNoisePreset::Parameters flat = perlin(0, 2);
    const PerlinNoisePreset::Parameters still = perlin(4, 0);
    const PerlinNoisePreset::Parameters deep = perlin(6, 3, 0, 12);
    const PerlinNoisePreset::Renderer noOctaves(flat, {7, 5});
    const PerlinNoisePreset::Renderer noRate(still, {7, 5});
    for (double t : {0.0, 0.3, 0.99})
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                EXPECT_EQ(middle, noOctaves.getColour(x, y, t));
                // With rate 0 every pixel at every time is the gradient's first point, red at 0.
                EXPECT_EQ(red, noRate.getColour(x, y, t));
            }
    // Depth 6 and seed 12 are nonzero, yet pixel (0, 0) at time 0 still gives the middle colour.
    EXPECT_EQ(middle, PerlinNoisePreset::Renderer(deep, {7, 5}).getColour(0, 0, 0.0));
}

TEST(PerlinNoiseRenderer, TheLoopJoinsAndThePhaseShiftsItsStart)
{
    // Rate 2: the loop's blend divides by a power of two and stays exact.
    const PerlinNoisePreset::Parameters plain = perlin(4, 2);
    const PerlinNoisePreset::Parameters halfWay = perlin(4, 2, 180);
    const PerlinNoisePreset::Renderer start(plain, {7, 5});
    const PerlinNoisePreset::Renderer shifted(halfWay, {7, 5});
    // One loop later is the loop's start again.
    expectSamePixels(start, 0.0, start, 1.0, 7, 5);
    // Half a turn starts at rate / 2 and wraps past the loop's end.
    expectSamePixels(shifted, 0.0, start, 0.5, 7, 5);
    // Shift 180 is half a turn: 0.75 plus 0.5 is 1.25, which wraps to 0.25 of the unshifted loop.
    expectSamePixels(shifted, 0.75, start, 0.25, 7, 5);

    // And the loop does move.
    int changed = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            changed += start.getColour(x, y, 0.0) != start.getColour(x, y, 0.5);
    // Guards against a renderer that passes the equalities above by never changing at all.
    EXPECT_GT(changed, 0);
}

TEST(PerlinNoiseRenderer, APhaseShiftPastAWholeTurnLosesItsWholeTurns)
{
    const struct
    {
        std::uint16_t shift;
        std::uint16_t sameAs;
    } table[] = {{720, 360}, {400, 40}, {1170, 90}, {65535, 15}};
    for (const auto &row : table) {
        SCOPED_TRACE(row.shift);
        // The renderers keep references to their parameters.
        const PerlinNoisePreset::Parameters pastParameters = perlin(4, 2, row.shift);
        const PerlinNoisePreset::Parameters withinParameters = perlin(4, 2, row.sameAs);
        const PerlinNoisePreset::Renderer past(pastParameters, {7, 5});
        const PerlinNoisePreset::Renderer within(withinParameters, {7, 5});
        for (double t : {0.0, 0.3, 0.75})
            expectSamePixels(past, t, within, t, 7, 5);
    }
}

TEST(PerlinNoiseRenderer, OctavesPastTheFloatRangeAddNothing)
{
    // Depth 200 and depth 65535 must render identically at t = 0.4.
    const PerlinNoisePreset::Parameters some = perlin(200, 3, 45);
    const PerlinNoisePreset::Parameters all = perlin(65535, 3, 45);
    const PerlinNoisePreset::Renderer first(some, {7, 5});
    const PerlinNoisePreset::Renderer second(all, {7, 5});
    expectSamePixels(first, 0.4, second, 0.4, 7, 5);
}

class PerlinNoiseFrames : public PixelEffectTest::PixelEffectProject
{
protected:
    bool rebuild(const TimelineFragment &fragment)
    {
        Archive::EditContext edit(database.id);
        // The flag passed to the rebuild stays false throughout.
        const std::atomic<bool> going{false};
        const bool changed = PerlinNoisePreset::rebuildFrameArray(fragment, 5, going);
        // The edit is committed whatever the rebuild returns.
        edit.commit();
        return changed;
    }
};

TEST_F(PerlinNoiseFrames, ElementsThatCannotBeRenderedAreRefused)
{
    const std::uint32_t fixture = commitFixtureOf(PixelEffectTest::modelOf(
        {{0, 0}, {cell, cell}}, [](FixtureModelElement &e) { PixelEffectTest::mixColour(e); }));
    const std::uint32_t matrix = commitMatrix({2, 2}, {{fixture, {0, 0}}});
    const std::uint32_t frameArray = commitFrameArray();
    const FixOrGroupKey row = FixOrGroupKey::pixelMatrix(std::uint16_t(matrix));

    TimelineFragment fragment = placedOn(row, TimelineElType::PerlinNoise, frameArray, 0, 1000);
    fragment.element.parameters.get<PerlinNoisePreset::Parameters>() = perlin(3, 2);
    EXPECT_TRUE(rebuild(fragment));
    // A 16-byte header, then 90 frames of the two fixture pixels at three bytes each.
    EXPECT_EQ(16 + 90 * 2 * 3, frameFile(frameArray).size());

    TimelineFragment noCount = fragment;
    auto &counted = noCount.element.parameters.get<PerlinNoisePreset::Parameters>();
    counted.usePeriod = false;
    counted.period = 0;
    // With usePeriod off and period 0 the rebuild refuses the element.
    EXPECT_FALSE(rebuild(noCount));
    // No frames, but a preview of time 0 like any count.
    PerlinNoisePreset::Parameters once = counted;
    once.period = 1;
    // A zero count still previews time 0, the same image as a count of 1.
    EXPECT_EQ(PerlinNoisePreset::renderImage(once, 4, 4),
              PerlinNoisePreset::renderImage(counted, 4, 4));
    EXPECT_FALSE(PerlinNoisePreset::renderIcon(counted, 4, 4).isNull());

    TimelineFragment onGroup =
        placedOn(FixOrGroupKey::group(1), TimelineElType::PerlinNoise, frameArray);
    onGroup.element.parameters.get<PerlinNoisePreset::Parameters>() = perlin(3, 2);
    // The same parameters placed on a group instead of a pixel matrix are refused.
    EXPECT_FALSE(rebuild(onGroup));
    // A Cells element on the matrix row is refused by the Perlin rebuild.
    EXPECT_FALSE(rebuild(placedOn(row, TimelineElType::Cells, frameArray)));
}

} // namespace
