/*
 * Checks the bokeh and colour-on-colour 2D presets over odd matrix sizes and parameter rows.
 * bokehs() supplies six bokeh records whose previews, icons, summaries and per-pixel renderer
 * colours are checked. The colour-on-colour test crosses each contour from contours() with shapes
 * 1 to 6, feeds every matrix position through a LkelBuilder into a CueBuilder, builds a Look and
 * checks the lkels' ids, offsets, periods and values. The fixture test rebuilds bokeh frames into
 * one frame array over a matrix of each size, then checks the file's header words and length
 * against the matrix's content pixels.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "model/fixtures/fixture_model_element.h"
#include "programming/presets/bokeh_fx.h"
#include "programming/presets/colour_on_colour_2d_preset.h"
#include "programming/presets/cue_builder.h"
#include "programming/timeline_fragment.h"
#include "support/pixel_effect_project.h"
#include "support/qt_print.h"
#include "sweep_contours.h"

// Every preset of this library over odd-sized matrices and a spread of parameters: what must
// hold whatever the numbers.

namespace {

using ModelTest::cell;

const QSize oddSizes[] = {{1, 1}, {3, 5}, {7, 3}, {9, 9}, {13, 1}};

using PresetSweepTest::contours;

std::vector<BokehParameters> bokehs()
{
    std::vector<BokehParameters> all;
    // Rows cover a zero count, a zero size, 200 items, size 300 and seed 65535; odd seeds loop
    // every 1500, even seeds use period 2.
    const struct
    {
        std::uint16_t count;
        std::uint16_t size;
        std::uint16_t variance;
        std::uint16_t depth;
        std::uint16_t seed;
    } rows[] = {{0, 10, 5, 50, 0}, {20, 10, 5, 50, 1},  {40, 60, 60, 100, 9},
                {5, 0, 0, 0, 3},   {200, 1, 100, 1, 7}, {7, 300, 0, 250, 65535}};
    for (const auto &row : rows) {
        BokehParameters parameters;
        parameters.gradient.addPoint(0, RGBData{255, 128, 0, 255, 10, RGBData::AllComponents});
        parameters.gradient.addPoint(40000, RGBData{0, 0, 255, 255, 200, RGBData::AllComponents});
        // Background fifth 128 and mask AllComponents; the renderer check expects both back
        // unchanged at every sampled pixel.
        parameters.backgroundColour = RGBData{10, 20, 30, 255, 128, RGBData::AllComponents};
        parameters.usePeriod = row.seed % 2 == 1;
        parameters.period = parameters.usePeriod ? 1500 : 2;
        parameters.itemCount = row.count;
        parameters.itemSize = row.size;
        parameters.itemSizeVariance = row.variance;
        parameters.depth = row.depth;
        parameters.seed = row.seed;
        all.push_back(parameters);
    }
    return all;
}

TEST(PresetSweep, BokehPreviewsAndSummaries)
{
    for (const BokehParameters &parameters : bokehs()) {
        EXPECT_FALSE(BokehFx::getParameterSummary(parameters).isEmpty());
        for (const QSize &size : oddSizes) {
            const unsigned w = unsigned(size.width());
            const unsigned h = unsigned(size.height());
            const QImage image = BokehFx::renderImage(parameters, w, h);
            ASSERT_EQ(size, image.size());
            // A second rendering from the same record must give an identical image.
            EXPECT_EQ(image, BokehFx::renderImage(parameters, w, h));
            EXPECT_FALSE(BokehFx::renderIcon(parameters, w, h).isNull());

            // Built from the same record and size as the preview, then sampled at three times
            // within the loop.
            const BokehRenderer renderer(parameters, size);
            for (double t : {0.0, 0.5, 0.99}) {
                for (int y = 0; y < size.height(); ++y) {
                    for (int x = 0; x < size.width(); ++x) {
                        const RGBData colour = renderer.getColour(x, y, t);
                        // Discs change colour and opacity only, never the other components.
                        EXPECT_EQ(parameters.backgroundColour.fifth, colour.fifth);
                        EXPECT_EQ(parameters.backgroundColour.mask, colour.mask);
                        EXPECT_EQ(255, colour.fourth);
                    }
                }
            }
        }
    }
}

TEST(PresetSweep, ColourOnColour2DLkelsAndPreviews)
{
    // Each colour has mask 31; the sets include a transparent black (fourth 0) and a fifth of 0.
    // shape % 3 picks the set, so shapes 3 and 6 use the first, 1 and 4 the second, 2 and 5 the
    // third.
    const std::vector<RGBData> colourSets[] = {
        {RGBData{255, 0, 0, 255, 128, 31}, RGBData{0, 255, 0, 255, 128, 31}},
        {RGBData{0, 0, 0, 255, 128, 31}, RGBData{0, 0, 0, 0, 128, 31}},
        {RGBData{0, 0, 0, 0, 128, 31}, RGBData{20, 40, 60, 255, 0, 31}},
    };
    FixtureModelElement element;
    // The 10 and 200 given here are the bounds later checked on the raw values of functions 1 to
    // 3.
    PixelEffectTest::mixColour(element, 10, 200, true);
    element.flags |= FixtureModelElement::WarmCoolWhite;

    for (const ContourParameters &contour : contours()) {
        for (std::uint16_t shape = 1; shape <= 6; ++shape) {
            TimelineEl placed;
            placed.setType(TimelineElType::ColourOnColour2D);
            auto &parameters = placed.parameters.get<ColourOnColour2DPreset::Parameters>();
            // Even shapes loop every 3333 and odd ones use period 3; phase runs 70 to 420, pulse
            // width 20 to 120, direction is set for shapes 3 and 6, and the pulse is inverted for
            // odd shapes.
            parameters.usePeriod = shape % 2 == 0;
            parameters.period = parameters.usePeriod ? 3333 : 3;
            parameters.phaseShift = std::uint16_t(shape * 70);
            parameters.contour = contour;
            parameters.shape = shape;
            parameters.pulseWidth = std::uint16_t(shape * 20);
            parameters.direction = shape % 3 == 0;
            parameters.invertPulse = shape % 2;
            placed.parameters.colours = colourSets[shape % 3];
            // Built with NoFrameArray, so this preset's output is checked through lkels rather
            // than a frame file.
            const TimelineFragment fragment(placed, TimelineFragment::NoFrameArray, 0, 9000, 0, 0);
            EXPECT_FALSE(
                ColourOnColour2DPreset::getParameterSummary(fragment.element.parameters).isEmpty());

            for (const QSize &size : oddSizes) {
                CueBuilder cues;
                ColourOnColour2DPreset::LkelBuilder builder;
                // Initialisation must succeed for every size, including 1 by 1.
                ASSERT_TRUE(builder.initialise(fragment, size, cues));
                unsigned fixel = 0;
                for (int y = 0; y < size.height(); ++y)
                    for (int x = 0; x < size.width(); ++x)
                        builder.addFixel({x, y}, fixel++, element, 0, 0, 0, 0, cues);
                Look look;
                cues.buildLook(look);
                // Five components per fixel, every offset within its period.
                ASSERT_EQ(std::size_t(fixel) * 5, look.getLkels().size());
                for (const Lkel &lkel : look.getLkels()) {
                    EXPECT_LT(lkel.getFixElId(), fixel);
                    EXPECT_GE(lkel.getFxOffset(), 0);
                    EXPECT_LE(lkel.getFxOffset(), lkel.getFxPeriod());
                    EXPECT_GE(lkel.getFxPeriod(), 1);
                    const std::uint32_t value = lkel.getRawValue();
                    // Only functions 1 to 3 are range-checked; other functions may hold any raw
                    // value.
                    if (lkel.getFunction() >= 1 && lkel.getFunction() <= 3) {
                        EXPECT_GE(value, 10u);
                        EXPECT_LE(value, 200u);
                    }
                }
                const unsigned w = unsigned(size.width());
                const unsigned h = unsigned(size.height());
                const QImage image =
                    ColourOnColour2DPreset::renderImage(fragment.element.parameters, w, h);
                ASSERT_EQ(size, image.size());
                EXPECT_EQ(image,
                          ColourOnColour2DPreset::renderImage(fragment.element.parameters, w, h));
                EXPECT_FALSE(
                    ColourOnColour2DPreset::renderIcon(fragment.element.parameters, w, h).isNull());
            }
        }
    }
}

// Frames of every bokeh over odd-sized matrices: the file holds exactly the content pixels of
// each frame and renders again only for a new key.
class PresetSweepFrames : public PixelEffectTest::PixelEffectProject
{};

// One frame array is reused for every size and row; the key is raised before each rebuild, so
// every asserted rebuild uses a key not used before.
TEST_F(PresetSweepFrames, BokehFramesFitTheMatrix)
{
    // Three fixels at (0,0), (2 cells, 0) and (1 cell, 2 cells), each mixing its colour from 0 to
    // 255.
    const std::uint32_t fixture = commitFixtureOf(PixelEffectTest::modelOf(
        {{0, 0}, {2 * cell, 0}, {cell, 2 * cell}},
        [](FixtureModelElement &e) { PixelEffectTest::mixColour(e, 0, 255, true); }));
    const std::uint32_t frameArray = commitFrameArray();
    std::uint32_t key = 0;
    std::uint32_t largest = 0;
    for (const QSize &size : oddSizes) {
        // Placed so that some fixels fall outside the smaller matrices.
        const std::uint32_t matrix = commitMatrix(size, {{fixture, {0, 0}}});
        // Counts the content pixels of the matrix just committed, which the file header at offset
        // 8 must match.
        const std::uint32_t pixels =
            std::uint32_t(FrameArray::contentPixels(*Archive::ConstObjectPtr<PixelMatrix>(
                                                        Archive::get(PixelMatrix::ArrayId, matrix)))
                              .size());
        largest = std::max(largest, pixels);
        for (const BokehParameters &parameters : bokehs()) {
            TimelineFragment fragment = placedOn(FixOrGroupKey::pixelMatrix(std::uint16_t(matrix)),
                                                 TimelineElType::Bokeh, frameArray, 0, 2000);
            fragment.element.parameters.get<BokehParameters>() = parameters;
            const std::atomic<bool> going{false};
            ++key;
            Archive::EditContext edit(database.id);
            ASSERT_TRUE(BokehFx::rebuildFrameArray(fragment, key, going));
            edit.commit();
            const QByteArray file = frameFile(frameArray);
            const std::uint32_t frames = PixelEffectTest::wordAt(file, 12);
            EXPECT_EQ(pixels, PixelEffectTest::wordAt(file, 8));
            // 16 header bytes plus 3 bytes per pixel per frame; for example 3 pixels over 20
            // frames give 196 bytes.
            EXPECT_EQ(int(16 + frames * pixels * 3), file.size());
        }
    }
    // The fixture has three fixels, so the largest matrix must hold all three and none may report
    // more.
    EXPECT_EQ(3u, largest);
}

} // namespace
