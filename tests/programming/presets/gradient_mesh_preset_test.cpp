/*
 * Tests a gradient-mesh preset whose Renderer lays a grid of mesh points, each with its own
 * gradient, weight and phase, over a pixel area and gives a colour for any pixel at a time within
 * the loop. mesh() makes parameters with a one-second period and a chosen grid size, blending,
 * animation flag and seed, and element() wraps them with colours into timeline parameters. The
 * Renderer tests cover frame counts, repeatability by seed, loops that close, where colours come
 * from, weights, and thin or extreme grids. The GradientMeshFrames fixture writes frame arrays
 * into a pixel effect project to check which elements are refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "programming/presets/gradient_mesh_preset.h"
#include "programming/timeline_el_parameters.h"
#include "support/pixel_effect_project.h"
#include "support/qt_print.h"

namespace {

using ModelTest::cell;

// All three colours are fully saturated and differ only in hue, so a stop that matches none of
// them must be a blend.
const RGBData red{255, 0, 0, 255, 128, RGBData::AllComponents};
const RGBData green{0, 255, 0, 255, 128, RGBData::AllComponents};
const RGBData blue{0, 0, 255, 255, 128, RGBData::AllComponents};
const std::vector<RGBData> three = {red, green, blue};

// blend goes into useGradient and animate into fixedAmplitude, as the names stand. Three gradient
// steps give each point two ends and three stops.
GradientMeshPreset::Parameters mesh(std::uint16_t columns, std::uint16_t rows, bool blend,
                                    bool animate, std::uint16_t seed = 5)
{
    GradientMeshPreset::Parameters parameters;
    parameters.usePeriod = true;
    parameters.period = 1000;
    parameters.columns = columns;
    parameters.rows = rows;
    parameters.useGradient = blend;
    parameters.gradientSteps = 3;
    parameters.jitter = 65536;
    parameters.amplitude = 40000;
    parameters.fixedAmplitude = animate;
    parameters.meshValue = 2;
    parameters.seed = seed;
    return parameters;
}

TimelineElParameters element(const GradientMeshPreset::Parameters &parameters,
                             const std::vector<RGBData> &colours)
{
    TimelineElParameters element;
    element.setType(TimelineElType::GradientMesh);
    element.get<GradientMeshPreset::Parameters>() = parameters;
    element.colours = colours;
    return element;
}

TEST(GradientMeshSummary, IsAlwaysEmpty)
{
    // The summary is empty both for a full mesh and for default parameters.
    EXPECT_EQ(QString(),
              GradientMeshPreset::getParameterSummary(element(mesh(4, 3, true, true), three)));
    EXPECT_EQ(QString(), GradientMeshPreset::getParameterSummary(TimelineElParameters()));
}

TEST(GradientMeshRenderer, ThirtyFramesASecondOfLoop)
{
    GradientMeshPreset::Parameters parameters = mesh(2, 2, false, false);
    // A 1000 ms loop at 30 frames a second gives 30 frames. The duration of 99999 does not change
    // that while a period is in use.
    EXPECT_EQ(30, GradientMeshPreset::Renderer(parameters, three, {4, 4}).getFrameCount(99999));
    parameters.usePeriod = false;
    parameters.period = 2;
    // With a count of 2, the 10000 ms duration is split into loops of 5000 ms, which is 5 × 30 =
    // 150 frames.
    EXPECT_EQ(150, GradientMeshPreset::Renderer(parameters, three, {4, 4}).getFrameCount(10000));
}

TEST(GradientMeshRenderer, ASeedAlwaysGivesTheSameMesh)
{
    const GradientMeshPreset::Parameters zero = mesh(3, 2, true, true, 0);
    const GradientMeshPreset::Parameters one = mesh(3, 2, true, true, 1);
    const GradientMeshPreset::Parameters other = mesh(3, 2, true, true, 2);
    const GradientMeshPreset::Renderer first(zero, three, {5, 5});
    const GradientMeshPreset::Renderer second(one, three, {5, 5});
    const GradientMeshPreset::Renderer third(other, three, {5, 5});
    // A 3-by-2 grid gives 6 mesh points.
    ASSERT_EQ(6u, first.getMesh().size());
    bool differs = false;
    for (std::size_t i = 0; i < 6; ++i) {
        // Seeds 0 and 1 are expected to give identical points, while seed 2 must differ in at
        // least one gradient.
        EXPECT_EQ(first.getMesh()[i].gradient, second.getMesh()[i].gradient);
        EXPECT_EQ(first.getMesh()[i].weight, second.getMesh()[i].weight);
        EXPECT_EQ(first.getMesh()[i].phase, second.getMesh()[i].phase);
        differs = differs || first.getMesh()[i].gradient != third.getMesh()[i].gradient;
    }
    EXPECT_TRUE(differs);
}

TEST(GradientMeshRenderer, EveryLoopOfColoursEndsWhereItStarts)
{
    // Fixed weights: the loop's start and its end are the same picture.
    const GradientMeshPreset::Parameters parameters = mesh(4, 3, true, false);
    const GradientMeshPreset::Renderer renderer(parameters, three, {9, 7});
    for (const GradientMeshPreset::MeshPoint &point : renderer.getMesh()) {
        ASSERT_EQ(5u, point.gradient.points().size()); // two ends and three stops
        // The first and last stop of every gradient hold the same colour, which lets the colour
        // cycle wrap around.
        EXPECT_EQ(point.gradient.points().begin()->second.colour,
                  point.gradient.points().rbegin()->second.colour);
        EXPECT_GE(point.phase, 0.0);
        EXPECT_LT(point.phase, 1.0);
    }
    // Every pixel at time 0 must equal the same pixel at time 1, so the loop has no visible seam.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(renderer.getColour(x, y, 0.0), renderer.getColour(x, y, 1.0))
                << x << "," << y;
}

TEST(GradientMeshRenderer, UnblendedColoursComeFromTheList)
{
    const GradientMeshPreset::Parameters parameters = mesh(5, 4, false, true, 9);
    const GradientMeshPreset::Renderer renderer(parameters, three, {6, 6});
    std::vector<RGBData> seen;
    for (const GradientMeshPreset::MeshPoint &point : renderer.getMesh())
        for (const auto &stop : point.gradient.points()) {
            // Without blending, every stop must be exactly one of the three colours.
            EXPECT_NE(three.end(), std::find(three.begin(), three.end(), stop.second.colour));
            seen.push_back(stop.second.colour);
        }
    // Over 20 points with 5 stops each, all three colours turn up.
    for (const RGBData &colour : three)
        EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), colour));

    // Blended colours are mostly in between.
    const GradientMeshPreset::Parameters blended = mesh(5, 4, true, true, 9);
    const GradientMeshPreset::Renderer mixer(blended, three, {6, 6});
    int between = 0;
    for (const GradientMeshPreset::MeshPoint &point : mixer.getMesh())
        for (const auto &stop : point.gradient.points())
            between += std::find(three.begin(), three.end(), stop.second.colour) == three.end();
    // With blending, at least one stop must fall between the list colours.
    EXPECT_GT(between, 0);
}

TEST(GradientMeshRenderer, WeightsAndTheirSwing)
{
    GradientMeshPreset::Parameters parameters = mesh(3, 3, true, false);
    // With an amplitude of 0, every weight stays at 1.0.
    parameters.amplitude = 0;
    const GradientMeshPreset::Renderer even(parameters, three, {4, 4});
    for (const GradientMeshPreset::MeshPoint &point : even.getMesh())
        EXPECT_EQ(1.0, point.weight);

    parameters.amplitude = 65536;
    const GradientMeshPreset::Renderer fixed(parameters, three, {4, 4});
    for (const GradientMeshPreset::MeshPoint &point : fixed.getMesh()) {
        // A full amplitude with fixed weights gives each point a weight from 0.3 up to, but not
        // including, 1.0.
        EXPECT_GE(point.weight, 0.3);
        EXPECT_LT(point.weight, 1.0);
    }
    // Swinging weights keep the full amplitude.
    parameters.fixedAmplitude = 1;
    const GradientMeshPreset::Renderer swinging(parameters, three, {4, 4});
    for (const GradientMeshPreset::MeshPoint &point : swinging.getMesh())
        EXPECT_DOUBLE_EQ(0.7, point.weight);
}

TEST(GradientMeshRenderer, NoStopsKeepEachPointsColour)
{
    GradientMeshPreset::Parameters parameters = mesh(2, 2, false, false);
    // With no gradient steps, each point keeps one colour, so no pixel changes over time.
    parameters.gradientSteps = 0;
    const GradientMeshPreset::Renderer renderer(parameters, three, {5, 3});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(renderer.getColour(x, y, 0.0), renderer.getColour(x, y, 0.6));
    // One point per mesh corner: the pixel at the top left is that point's colour.
    EXPECT_EQ(renderer.getMeshPointColour(0, 0, 0.6), renderer.getColour(0, 0, 0.6));
    // Column 2 lies outside a 2-by-2 grid and gives a default colour.
    EXPECT_EQ(RGBData(), renderer.getMeshPointColour(2, 0, 0.0));
}

TEST(GradientMeshRenderer, OneColumnOrRowSpreadsAcross)
{
    GradientMeshPreset::Parameters parameters = mesh(1, 3, false, false);
    const GradientMeshPreset::Renderer column(parameters, three, {5, 5});
    // With a single column, every pixel in a row matches the pixel in column 0. Below, a single
    // row does the same down each column.
    for (int y = 0; y < 5; ++y)
        for (int x = 1; x < 5; ++x)
            EXPECT_EQ(column.getColour(0, y, 0.3), column.getColour(x, y, 0.3));
    parameters.columns = 3;
    parameters.rows = 1;
    const GradientMeshPreset::Renderer row(parameters, three, {5, 5});
    for (int y = 1; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(row.getColour(x, 0, 0.3), row.getColour(x, y, 0.3));
}

TEST(GradientMeshRenderer, AmplitudesPastFullGiveColoursNotNumbersOutOfRange)
{
    // Weights then turn negative and can cancel out.
    GradientMeshPreset::Parameters parameters = mesh(3, 3, true, false, 3);
    // The maximum amplitude and jitter must still give colours with every component set.
    parameters.amplitude = 0xFFFFFFFFu;
    parameters.jitter = 0xFFFFFFFFu;
    const GradientMeshPreset::Renderer renderer(parameters, three, {7, 7});
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(RGBData::AllComponents, renderer.getColour(x, y, 0.5).mask);
}

class GradientMeshFrames : public PixelEffectTest::PixelEffectProject
{
protected:
    // Rebuilds the fragment's frame array inside an edit, commits it, and returns whether the
    // array was changed.
    bool rebuild(const TimelineFragment &fragment)
    {
        Archive::EditContext edit(database.id);
        const std::atomic<bool> going{false};
        const bool changed = GradientMeshPreset::rebuildFrameArray(fragment, 5, going);
        edit.commit();
        return changed;
    }
};

TEST_F(GradientMeshFrames, ElementsThatCannotBeRenderedAreRefused)
{
    // The fixture is a mixing-colour model placed on a 2-by-1 pixel matrix, and fragments aim at
    // that matrix row.
    const std::uint32_t fixture = commitFixtureOf(PixelEffectTest::modelOf(
        {{0, 0}, {cell, 0}}, [](FixtureModelElement &e) { PixelEffectTest::mixColour(e); }));
    const std::uint32_t matrix = commitMatrix({2, 1}, {{fixture, {0, 0}}});
    const FixOrGroupKey row = FixOrGroupKey::pixelMatrix(std::uint16_t(matrix));

    struct Case
    {
        const char *name;
        GradientMeshPreset::Parameters parameters;
        std::vector<RGBData> colours;
    };
    GradientMeshPreset::Parameters noCount = mesh(2, 2, false, false);
    noCount.usePeriod = false;
    noCount.period = 0;
    GradientMeshPreset::Parameters huge = mesh(65535, 65535, false, false);
    huge.gradientSteps = 65535;
    const Case refused[] = {
        {"no columns", mesh(0, 2, false, false), three},
        {"no rows", mesh(2, 0, false, false), three},
        {"blended over one colour", mesh(2, 2, true, false), {red}},
        {"no colours", mesh(2, 2, false, false), {}},
        {"a mesh of billions of points", huge, three},
    };
    // Each refused case gets its own frame array. Neither a rebuild, an image nor an icon may come
    // out.
    for (const Case &c : refused) {
        const std::uint32_t frameArray = commitFrameArray();
        TimelineFragment fragment = placedOn(row, TimelineElType::GradientMesh, frameArray);
        fragment.element.parameters = element(c.parameters, c.colours);
        EXPECT_FALSE(rebuild(fragment)) << c.name;
        EXPECT_TRUE(GradientMeshPreset::renderImage(fragment.element.parameters, 4, 4).isNull())
            << c.name;
        EXPECT_TRUE(GradientMeshPreset::renderIcon(fragment.element.parameters, 4, 4).isNull())
            << c.name;
    }

    // A repeat count of 0 has no frames, but a preview of time 0 like any count.
    {
        const std::uint32_t frameArray = commitFrameArray();
        TimelineFragment fragment = placedOn(row, TimelineElType::GradientMesh, frameArray);
        fragment.element.parameters = element(noCount, three);
        EXPECT_FALSE(rebuild(fragment));
        GradientMeshPreset::Parameters once = noCount;
        once.period = 1;
        // A count of 0 builds no frames, but its preview matches that of a count of 1.
        EXPECT_EQ(GradientMeshPreset::renderImage(element(once, three), 4, 4),
                  GradientMeshPreset::renderImage(fragment.element.parameters, 4, 4));
        EXPECT_FALSE(GradientMeshPreset::renderIcon(fragment.element.parameters, 4, 4).isNull());
    }

    // The smallest meshes that can be rendered.
    const std::uint32_t frameArray = commitFrameArray();
    TimelineFragment fragment = placedOn(row, TimelineElType::GradientMesh, frameArray, 0, 5000);
    fragment.element.parameters = element(mesh(1, 1, false, false), {red});
    EXPECT_TRUE(rebuild(fragment));
    // A one-second loop gives 30 frames, and the matrix has 2 pixels, so the expected size is 16 +
    // 30 × 2 × 3.
    EXPECT_EQ(16 + 30 * 2 * 3, frameFile(frameArray).size());
    fragment.element.parameters = element(mesh(1, 1, true, false), {red, blue});
    EXPECT_EQ(QSize(3, 2),
              GradientMeshPreset::renderImage(fragment.element.parameters, 3, 2).size());

    // The same mesh aimed at a group instead of a pixel matrix is not rebuilt.
    TimelineFragment onGroup =
        placedOn(FixOrGroupKey::group(1), TimelineElType::GradientMesh, frameArray);
    onGroup.element.parameters = element(mesh(2, 2, false, false), three);
    EXPECT_FALSE(rebuild(onGroup));
    // A fragment of another element type is not rebuilt by this preset, and default parameters
    // render no image.
    EXPECT_FALSE(rebuild(placedOn(row, TimelineElType::Ripple, frameArray)));
    EXPECT_TRUE(GradientMeshPreset::renderImage(TimelineElParameters(), 4, 4).isNull());
}

} // namespace
