/*
 * Tests the Cells effect: the parameter summary, frame counts, cell placement from a seed,
 * nearest-cell search in a cube whose third axis is loop time, pixel colouring with and without
 * border shading, the preview, and frame-array rebuilding. The `cells` helper gives every test a
 * red-to-blue gradient and a 2 s loop, varying only count, border mode and seed. Several tests
 * walk through seeds until the random cells fit the case they check, and fail if none does. The
 * CellsFrames fixture runs rebuildFrameArray inside an edit context that it commits afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "programming/presets/cells_fx.h"
#include "support/pixel_effect_project.h"
#include "support/qt_print.h"

namespace {

using ModelTest::cell;

// Fully opaque colours with colour temperature 128 and every component set; opaqueBlack is what a
// shaded pixel on the border between two cells becomes.
const RGBData red{255, 0, 0, 255, 128, RGBData::AllComponents};
const RGBData blue{0, 0, 255, 255, 128, RGBData::AllComponents};
const RGBData opaqueBlack{0, 0, 0, 255, 128, RGBData::AllComponents};
// getColour returns this default value when there are no cells, or only one cell with shading on.
const RGBData incompleteBlack; // alpha and colour temperature only

// The gradient runs from red at position 0 to blue at 65535, and the loop lasts 2000 ms; the seed
// defaults to 1.
CellsParameters cells(std::uint16_t count, std::uint8_t borders, std::uint16_t seed = 1)
{
    CellsParameters parameters;
    parameters.gradient.addPoint(0, red);
    parameters.gradient.addPoint(65535, blue);
    parameters.usePeriod = true;
    parameters.period = 2000;
    parameters.cellCount = count;
    parameters.borderMode = borders;
    parameters.seed = seed;
    return parameters;
}

// getDistance returns squared lengths, so expected distances are squared before comparing.
float squared(float value)
{
    return value * value;
}

// With a period the length is printed in seconds (1500 → "1.5s") and an empty gradient is left
// out; with a repeat count each gradient point is printed as a percentage and the period value
// reads as "Count".
TEST(CellsSummary, OneLineOfTheLoopCountAndSeed)
{
    CellsParameters parameters = cells(12, 1, 3);
    parameters.gradient.clear();
    parameters.period = 1500;
    EXPECT_EQ(QStringLiteral("Period 1.5s, Cell Count 12, Seed 3"),
              CellsFx::getParameterSummary(parameters));

    parameters = cells(4, 0, 0);
    parameters.usePeriod = false;
    parameters.period = 2;
    EXPECT_EQ(QStringLiteral("(255,0,0) at 0%, (0,0,255) at 100%, Count 2, Cell Count 4, Seed 0"),
              CellsFx::getParameterSummary(parameters));
}

// Frames cover one loop at 30 a second: a 2000 ms period gives 60 whatever the element length, and
// a count of 2 over 10000 ms gives 5 s loops, so 150 frames.
TEST(CellsRenderer, ThirtyFramesASecondOfLoop)
{
    CellsParameters parameters = cells(3, 0);
    EXPECT_EQ(60, CellsRenderer(parameters, {5, 5}).getFrameCount(123456));
    parameters.usePeriod = false;
    parameters.period = 2;
    EXPECT_EQ(150, CellsRenderer(parameters, {5, 5}).getFrameCount(10000));
}

// Seeds 0 and 1 must yield the same positions and colours, index by index.
TEST(CellsRenderer, SeedsZeroAndOneDrawTheSameCells)
{
    const CellsParameters zero = cells(5, 0, 0);
    const CellsParameters one = cells(5, 0, 1);
    const CellsRenderer first(zero, {4, 4});
    const CellsRenderer second(one, {4, 4});
    ASSERT_EQ(5u, first.getCells().size());
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(first.getCells()[i].position(), second.getCells()[i].position());
        EXPECT_EQ(first.getCells()[i].colour, second.getCells()[i].colour);
    }
}

// Both border modes give the same default colour when the cell count is 0.
TEST(CellsRenderer, WithoutCellsEveryPixelIsIncompleteBlack)
{
    for (std::uint8_t borders : {0, 1}) {
        const CellsParameters parameters = cells(0, borders);
        const CellsRenderer renderer(parameters, {3, 3});
        EXPECT_EQ(incompleteBlack, renderer.getColour(1, 1, 0.5)) << int(borders);
    }
}

TEST(CellsRenderer, OneShadedCellLeavesThePreviewUnwritten)
{
    const CellsParameters parameters = cells(1, 1);
    const CellsRenderer renderer(parameters, {5, 3});
    // Times spread over the loop, so wrapping cannot bring in a second cell.
    for (double t : {0.0, 0.4, 0.9})
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(incompleteBlack, renderer.getColour(x, y, t));
    // The preview starts black and no pixel of it is painted.
    const QImage image = CellsFx::renderImage(parameters, 5, 3);
    ASSERT_EQ(QSize(5, 3), image.size());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(qRgb(0, 0, 0), image.pixel(x, y));
}

TEST(CellsRenderer, TheCubeWrapsInTimeOnly)
{
    // A cell late in the loop is near a moment early in the loop through its image one loop
    // earlier; ties go to the earliest image (as it is, one loop later, one loop earlier).
    const auto [distance, image] =
        CellsRenderer::getDistance(QVector3D(0.5f, 0.5f, 0.95f), QVector3D(0.5f, 0.5f, 0.02f));
    // 0.02 − (0.95 − 1) = 0.07, so the image one loop earlier, at z −0.05, is the nearest.
    EXPECT_FLOAT_EQ(squared(0.07f), float(distance));
    EXPECT_FLOAT_EQ(-0.05f, image.z());
    // From z 0.5 to z 0 the image as it is and the one a loop earlier both lie 0.5 away; the tie
    // keeps the image as it is.
    EXPECT_EQ(0.5f,
              CellsRenderer::getDistance(QVector3D(0, 0, 0.5f), QVector3D(0, 0, 0)).second.z());
    // Space does not wrap: a cell at the far right is far from the left edge.
    EXPECT_FLOAT_EQ(
        squared(0.9f),
        float(CellsRenderer::getDistance(QVector3D(0.95f, 0, 0), QVector3D(0.05f, 0, 0)).first));
}

TEST(CellsRenderer, ACellLateInTheLoopIsNearestEarlyInTheNext)
{
    // Two cells: A near the end of the loop, B in its middle. At t = 0.02 a pixel at A's
    // place is nearer to B than to A as it is, but A's image one loop earlier is nearer
    // still.
    const QSize size(9, 9);
    const double t = 0.02;
    // Only a pair with A within 0.01 of z 0.95, B within 0.1 of z 0.5 and distinct colours makes
    // the case.
    for (std::uint16_t seed = 1; seed < 20000; ++seed) {
        const CellsParameters parameters = cells(2, 0, seed);
        const CellsRenderer renderer(parameters, size);
        const Cell &a = renderer.getCells()[0];
        const Cell &b = renderer.getCells()[1];
        if (std::fabs(a.z - 0.95f) > 0.01f || std::fabs(b.z - 0.5f) > 0.1f || a.colour == b.colour)
            continue;
        // std::min keeps a coordinate of exactly 1 (9 × 1 = 9) on the last column.
        const int x = std::min(8, int(a.x * 9));
        const int y = std::min(8, int(a.y * 9));
        // The pixel centre in cube coordinates: column x spans [x/9, (x+1)/9].
        const QVector3D p(float((x + 0.5) / 9), float((y + 0.5) / 9), float(t));
        const float unwrappedToA = (a.position() - p).lengthSquared();
        const float toB = CellsRenderer::getDistance(b.position(), p).first;
        // Skip seeds where unwrapped A is nearer anyway; only this case shows the wrap at work.
        if (!(unwrappedToA > toB))
            continue;
        // B is nearer than A as it is, so this colour can come only from A's wrapped image.
        EXPECT_EQ(a.colour, renderer.getColour(x, y, t)) << "seed " << seed;
        return;
    }
    FAIL() << "no seed draws the two cells";
}

TEST(CellsRenderer, NeighboursAreTheNearestCellsNearestFirst)
{
    const CellsParameters parameters = cells(9, 1, 17);
    const CellsRenderer renderer(parameters, {7, 5});
    const QVector3D p(0.3f, 0.6f, 0.8f);
    std::vector<double> all;
    for (const Cell &c : renderer.getCells())
        all.push_back(CellsRenderer::getDistance(c.position(), p).first);
    std::sort(all.begin(), all.end());

    // n of 0, within range, equal to and above the 9 cells; the result never holds more than 9.
    for (unsigned n : {0u, 1u, 2u, 5u, 9u, 40u}) {
        std::vector<CellsRenderer::Neighbour> out(1); // appended to, not replaced
        renderer.findNearestNeighbours(p, n, out);
        ASSERT_EQ(1 + std::min<std::size_t>(n, 9), out.size()) << n;
        for (std::size_t i = 1; i < out.size(); ++i) {
            EXPECT_EQ(all[i - 1], out[i].first) << n << " " << i;
            // Each cell as its nearest image.
            EXPECT_EQ(out[i].first, double((out[i].second.position() - p).lengthSquared()));
        }
    }

    // 10.0 is larger than any squared distance in the unit cube even with a wrapped image (at most
    // 1 + 1 + 0.25), so some cell always replaces it.
    double distance = 10.0;
    Cell nearest;
    renderer.findNearestNeighbour(p, distance, nearest);
    EXPECT_EQ(all.front(), distance);
    // Starting at the nearest distance itself, no cell is strictly nearer, so the cell passed in
    // keeps its default colour.
    double nothingNearer = all.front();
    Cell untouched;
    renderer.findNearestNeighbour(p, nothingNearer, untouched);
    EXPECT_EQ(RGBData(), untouched.colour);
}

TEST(CellsRenderer, ShadingDarkensTowardsTheBorder)
{
    // On the plane halfway between two cells the pixel is opaque black.
    for (std::uint16_t seed = 1; seed < 200; ++seed) {
        const CellsParameters parameters = cells(2, 1, seed);
        const CellsRenderer renderer(parameters, {1, 1});
        const QVector3D a = renderer.getCells()[0].position();
        const QVector3D b = renderer.getCells()[1].position();
        const QVector3D v = b - a;
        const QVector3D middle = a + v * 0.5f;
        // Pairs nearly level in time are skipped so the border plane cuts the pixel's time line at
        // a well-defined t.
        if (std::fabs(v.z()) < 0.2f)
            continue;
        // Pixel (0, 0) of a 1 x 1 matrix sits at (0.5, 0.5): the moment it crosses the plane.
        const double t =
            middle.z() - ((0.5 - middle.x()) * v.x() + (0.5 - middle.y()) * v.y()) / v.z();
        // Keeping t in the loop and within half a loop of both cells means neither cell's wrapped
        // image is the nearer one.
        if (t < 0.0 || t >= 1.0 || std::fabs(t - a.z()) > 0.5 || std::fabs(t - b.z()) > 0.5)
            continue;
        const QVector3D p(0.5f, 0.5f, float(t));
        if ((a - p).lengthSquared() == (b - p).lengthSquared())
            continue; // one cell would hide the other
        EXPECT_EQ(opaqueBlack, renderer.getColour(0, 0, t)) << "seed " << seed;
        return;
    }
    FAIL() << "no seed draws two cells that the pixel passes between";
}

TEST(CellsRenderer, FlatCellsTakeTheNearestCellsColour)
{
    // Border mode 0 gives flat cells: each pixel takes the colour of the cell nearest its centre
    // ((x + 0.5)/7, (y + 0.5)/5) at that time.
    const CellsParameters parameters = cells(7, 0, 5);
    const CellsRenderer renderer(parameters, {7, 5});
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            const QVector3D p(float((x + 0.5) / 7), float((y + 0.5) / 5), 0.3f);
            double distance = 10.0;
            Cell nearest;
            renderer.findNearestNeighbour(p, distance, nearest);
            EXPECT_EQ(nearest.colour, renderer.getColour(x, y, 0.3)) << x << "," << y;
        }
    }
}

class CellsFrames : public PixelEffectTest::PixelEffectProject
{
protected:
    bool rebuild(const TimelineFragment &fragment)
    {
        // Changes go through an edit context on the project database and are committed only after
        // the rebuild returns.
        Archive::EditContext edit(database.id);
        // The flag is false and stays so for the whole call.
        const std::atomic<bool> going{false};
        const bool changed = CellsFx::rebuildFrameArray(fragment, 5, going);
        edit.commit();
        return changed;
    }
};

TEST_F(CellsFrames, ElementsThatCannotBeRenderedAreRefused)
{
    // One colour-mixing cell fixture placed at the left of a 3 × 1 matrix.
    const std::uint32_t fixture = commitFixtureOf(PixelEffectTest::modelOf(
        {{0, 0}, {cell, 0}}, [](FixtureModelElement &e) { PixelEffectTest::mixColour(e); }));
    const std::uint32_t matrix = commitMatrix({3, 1}, {{fixture, {0, 0}}});
    const std::uint32_t frameArray = commitFrameArray();
    const FixOrGroupKey row = FixOrGroupKey::pixelMatrix(std::uint16_t(matrix));

    TimelineFragment fragment = placedOn(row, TimelineElType::Cells, frameArray, 0, 4000);
    fragment.element.parameters.get<CellsParameters>() = cells(4, 1);
    EXPECT_TRUE(rebuild(fragment));
    // 60 is the frame count of the 2 s loop at 30 frames a second, and 3 is the width of the 3 × 1
    // matrix.
    EXPECT_EQ(16 + 60 * 2 * 3, frameFile(frameArray).size());

    // A repeat count of 0 has no loop: no frames, but a preview of time 0 like any count.
    TimelineFragment noCount = fragment;
    CellsParameters &counted = noCount.element.parameters.get<CellsParameters>();
    counted.usePeriod = false;
    counted.period = 0;
    EXPECT_FALSE(rebuild(noCount));
    CellsParameters once = counted;
    once.period = 1;
    // The preview for a count of 0 equals that for a count of 1.
    EXPECT_EQ(CellsFx::renderImage(once, 4, 4), CellsFx::renderImage(counted, 4, 4));
    EXPECT_FALSE(CellsFx::renderIcon(counted, 4, 4).isNull());

    // Not on a pixel matrix, a pixel matrix that does not exist, another preset's element.
    TimelineFragment onGroup = placedOn(FixOrGroupKey::group(2), TimelineElType::Cells, frameArray);
    onGroup.element.parameters.get<CellsParameters>() = cells(4, 1);
    EXPECT_FALSE(rebuild(onGroup));
    TimelineFragment missing = placedOn(FixOrGroupKey::pixelMatrix(std::uint16_t(matrix + 7)),
                                        TimelineElType::Cells, frameArray);
    missing.element.parameters.get<CellsParameters>() = cells(4, 1);
    EXPECT_FALSE(rebuild(missing));
    // A fragment of another preset type on the same matrix is refused as well.
    EXPECT_FALSE(rebuild(placedOn(row, TimelineElType::Bokeh, frameArray)));
}

} // namespace
