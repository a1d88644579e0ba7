/*
 * Tests the bokeh pixel effect: the text summary of its parameters, the frame count of one loop,
 * the colour the renderer gives each pixel at a time, the cloud of discs it keeps keyed by
 * position along the depth, and the rebuild of a frame array into its file. The bokeh() helper
 * gives every test one parameter set with a fixed seed, so the scattered discs come out the same
 * on each run. Only the count, depth, sizes and the fields a test overrides change between tests.
 * The frame tests go through a project fixture that commits a fixture, a matrix and a frame array,
 * then rebuilds inside an edit context.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "programming/presets/bokeh_fx.h"
#include "support/pixel_effect_project.h"
#include "support/qt_print.h"

namespace {

using ModelTest::cell;
using PixelEffectTest::wordAt;

const RGBData red{255, 0, 0, 255, 128, RGBData::AllComponents};
const RGBData blue{0, 0, 255, 255, 128, RGBData::AllComponents};
const RGBData black{0, 0, 0, 255, 128, RGBData::AllComponents};

// A red-to-blue gradient over the full 0 to 65535 range on a black background, looping every 2000
// ms in period mode. Seed 1 keeps the disc placement fixed, so pixel checks and frame sizes repeat
// exactly.
BokehParameters bokeh(std::uint16_t count, std::uint16_t depth, std::uint16_t size = 10,
                      std::uint16_t variance = 5)
{
    BokehParameters parameters;
    parameters.gradient.addPoint(0, red);
    parameters.gradient.addPoint(65535, blue);
    parameters.backgroundColour = black;
    parameters.usePeriod = true;
    parameters.period = 2000;
    parameters.itemCount = count;
    parameters.itemSize = size;
    parameters.itemSizeVariance = variance;
    parameters.depth = depth;
    parameters.seed = 1;
    return parameters;
}

TEST(BokehSummary, OneLineOfEveryParameter)
{
    // Gradient stops print as percentages of 65535, the 2000 ms period as 2s and the depth as a
    // percentage.
    EXPECT_EQ(QStringLiteral("(255,0,0) at 0%, (0,0,255) at 100%, Background Colour (0,0,0), "
                             "Period 2s, Item Count 20, Item Size 10, Item Size Variance 5, "
                             "Depth 50%, Seed 1"),
              BokehFx::getParameterSummary(bokeh(20, 50)));

    // With no gradient points the gradient part is left out, and with usePeriod off the period
    // value prints as a count. Only the red, green and blue of the background are printed, though
    // its other components differ.
    BokehParameters counted = bokeh(3, 40);
    counted.gradient.clear();
    counted.usePeriod = false;
    counted.period = 3;
    counted.backgroundColour = RGBData{1, 2, 3, 0, 128, 31};
    EXPECT_EQ(QStringLiteral("Background Colour (1,2,3), Count 3, Item Count 3, Item Size 10, "
                             "Item Size Variance 5, Depth 40%, Seed 1"),
              BokehFx::getParameterSummary(counted));

    // A period that is not a whole number of seconds prints with a decimal: 2500 ms gives 2.5s.
    counted.usePeriod = true;
    counted.period = 2500;
    EXPECT_TRUE(BokehFx::getParameterSummary(counted).contains(QStringLiteral(", Period 2.5s,")));
}

TEST(BokehRenderer, ThirtyFramesASecondOfLoop)
{
    // Frames run at 30 a second over one loop: a 2000 ms period gives 60 frames, whatever length
    // is passed.
    BokehParameters parameters = bokeh(1, 50);
    const BokehRenderer period(parameters, {5, 5});
    EXPECT_EQ(60, period.getFrameCount(123456));
    // In count mode the length is split into that many loops: 5000 ms over 2 is 2500 ms, which at
    // 30 frames a second is 75 frames.
    parameters.usePeriod = false;
    parameters.period = 2;
    const BokehRenderer counted(parameters, {5, 5});
    EXPECT_EQ(75, counted.getFrameCount(5000));
    // A count of 0 gives no frames at all.
    parameters.period = 0;
    const BokehRenderer none(parameters, {5, 5});
    EXPECT_EQ(0, none.getFrameCount(5000));
}

TEST(BokehRenderer, WithoutDiscsEveryPixelIsTheBackground)
{
    // The whole colour is compared, mask and other components included, so the background must
    // come back unchanged.
    RGBData background{9, 8, 7, 200, 100, RGBData::RedBit | RGBData::FourthBit};
    BokehParameters empty = bokeh(0, 50);
    empty.backgroundColour = background;
    // No discs, a window of no depth, a background that is not complete: the background.
    BokehParameters flat = bokeh(40, 0, 100, 0);
    flat.backgroundColour = background;
    // Large discs over the full depth, with a background whose mask has only two bits set.
    BokehParameters incomplete = bokeh(40, 100, 300, 0);
    incomplete.backgroundColour = background;
    for (const BokehParameters *parameters : {&empty, &flat, &incomplete}) {
        const BokehRenderer renderer(*parameters, {7, 3});
        for (double t : {0.0, 0.25, 0.999})
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 7; ++x)
                    EXPECT_EQ(background, renderer.getColour(x, y, t)) << x << "," << y << " " << t;
    }
}

TEST(BokehRenderer, TheCloudWrapsAtBothEnds)
{
    // Keys of getItems are positions along the depth. Keys from 0 to 1 are the original discs, and
    // the rest are wrapped copies.
    const BokehRenderer renderer(bokeh(30, 100), {9, 5});
    std::size_t originals = 0;
    for (const auto &item : renderer.getItems()) {
        if (item.first < 0.0 || item.first > 1.0)
            continue;
        ++originals;
        // A window half the depth wide: every disc has a copy one loop away.
        const double copy = item.first <= 0.5 ? item.first + 1.0 : item.first - 1.0;
        // Exactly one copy lies one loop away, and its z field holds the copy's own position,
        // rounded to float.
        ASSERT_EQ(1u, renderer.getItems().count(copy)) << item.first;
        EXPECT_FLOAT_EQ(float(copy), renderer.getItems().at(copy).z);
    }
    // The number of keys inside 0 to 1 equals the 30 discs asked for.
    EXPECT_EQ(30u, originals);
}

TEST(BokehRenderer, ADiscIsOpaqueInTheWindowsMiddleAndClearAtItsEnds)
{
    // One disc large enough to cover the whole matrix, of the gradient's colour.
    BokehParameters parameters = bokeh(1, 50, 300, 0);
    parameters.gradient.clear();
    parameters.gradient.addPoint(0, red);
    const BokehRenderer renderer(parameters, {5, 3});
    // Keeps the original disc. If none lies in 0 to 1, z stays -1 and the assertion fails.
    double z = -1.0;
    for (const auto &item : renderer.getItems())
        if (item.first >= 0.0 && item.first <= 1.0)
            z = item.first;
    ASSERT_GE(z, 0.0);
    // Depth 50 makes the window 0.5 of the loop, so it reaches 0.25 either side of the disc.
    const double depthHalf = 0.25;

    RGBData expected = red;
    // The disc replaces the colour but leaves the fifth component as the background's. The time is
    // rounded through float to match z, which is stored as a float.
    expected.fifth = black.fifth;
    EXPECT_EQ(expected, renderer.getColour(2, 1, double(float(z))));
    // At the far end of the window the disc has no size, at the near end no opacity.
    EXPECT_EQ(black, renderer.getColour(0, 0, double(float(z)) - depthHalf));
    EXPECT_EQ(black, renderer.getColour(4, 2, double(float(z)) + depthHalf));
}

TEST(BokehRenderer, TheSameParametersGiveTheSamePixels)
{
    // Two renderers built separately from equal parameters must agree pixel for pixel, because the
    // placement comes from the seed.
    const BokehParameters parameters = bokeh(25, 60, 15, 10);
    const BokehRenderer first(parameters, {11, 7});
    const BokehRenderer second(parameters, {11, 7});
    int discPixels = 0;
    for (double t : {0.0, 0.3, 0.7})
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 11; ++x) {
                const RGBData colour = first.getColour(x, y, t);
                EXPECT_EQ(colour, second.getColour(x, y, t));
                // Every pixel keeps the background's mask, whether a disc covers it or not.
                EXPECT_EQ(black.mask, colour.mask);
                discPixels += colour != black;
            }
    // At least one pixel differs from the background, so the equal-pixel checks above cannot pass
    // on an empty picture.
    EXPECT_GT(discPixels, 0);
    EXPECT_EQ(BokehFx::renderImage(parameters, 11, 7), BokehFx::renderImage(parameters, 11, 7));
    EXPECT_EQ(QSize(11, 7), BokehFx::renderIcon(parameters, 11, 7).size());
}

class BokehFrames : public PixelEffectTest::PixelEffectProject
{
protected:
    // Rebuilds inside an edit context on the project database and commits it. The result says
    // whether the frame array was written, and the atomic flag passed stays false.
    bool rebuild(const TimelineFragment &fragment)
    {
        Archive::EditContext edit(database.id);
        const std::atomic<bool> going{false};
        const bool changed = BokehFx::rebuildFrameArray(fragment, 5, going);
        edit.commit();
        return changed;
    }
};

TEST_F(BokehFrames, OneLoopIsRenderedIntoTheFrameFile)
{
    // Three cells of a colour-mixing fixture, placed at (1, 1) of a 3 x 3 matrix. The row key
    // names the matrix by its id cut to 16 bits.
    const std::uint32_t fixture = commitFixtureOf(
        PixelEffectTest::modelOf({{0, 0}, {cell, 0}, {0, cell}},
                                 [](FixtureModelElement &e) { PixelEffectTest::mixColour(e); }));
    const std::uint32_t matrix = commitMatrix({3, 3}, {{fixture, {1, 1}}});
    const std::uint32_t frameArray = commitFrameArray();
    const FixOrGroupKey row = FixOrGroupKey::pixelMatrix(std::uint16_t(matrix));

    // The element lasts 8000 ms, but only one 2000 ms loop is rendered.
    TimelineFragment fragment = placedOn(row, TimelineElType::Bokeh, frameArray, 0, 8000);
    fragment.element.parameters.get<BokehParameters>() = bokeh(10, 50);
    ASSERT_TRUE(rebuild(fragment));
    const QByteArray file = frameFile(frameArray);
    // The header words read 3 and 60 frames, and the file is a 16-byte header followed by 60 x 3 x
    // 3 bytes.
    EXPECT_EQ(3u, wordAt(file, 8));
    EXPECT_EQ(60u, wordAt(file, 12));
    EXPECT_EQ(16 + 60 * 3 * 3, file.size());
    EXPECT_FALSE(rebuild(fragment)); // the same key again: nothing to do

    // Elements that cannot be rendered.
    TimelineFragment noCount = fragment;
    noCount.element.parameters.get<BokehParameters>().usePeriod = false;
    noCount.element.parameters.get<BokehParameters>().period = 0;
    // A count of 0 gives no frames, so nothing is written.
    EXPECT_FALSE(rebuild(noCount));
    // A non-bokeh element is left alone, and so is a bokeh element placed on a group row instead
    // of a pixel matrix.
    EXPECT_FALSE(rebuild(placedOn(row, TimelineElType::Cells, frameArray)));
    TimelineFragment elsewhere =
        placedOn(FixOrGroupKey::group(2), TimelineElType::Bokeh, frameArray);
    EXPECT_FALSE(rebuild(elsewhere));
}

} // namespace
