/*
 * Sweeps the cells, Perlin-noise, gradient mesh and ripple presets, plus a bokeh for the loop
 * checks, through several parameter rows and odd matrix sizes. presets() bundles each effect's
 * frame-array rebuild function, preview and summary callbacks, and one setter per record row.
 * recordOf, and the fixture's placed(), apply a single setter to a freshly typed element. The
 * plain tests compare previews made alone and made concurrently, and check every renderer colour
 * against a per-effect rule. The fixture tests commit a 5-by-3 matrix in SetUp, rebuild frame
 * arrays inside an edit context, and compare the committed files byte for byte.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "programming/presets/bokeh_fx.h"
#include "programming/presets/cells_fx.h"
#include "programming/presets/gradient_mesh_preset.h"
#include "programming/presets/perlin_noise_preset.h"
#include "programming/presets/ripple_preset.h"
#include "programming/timeline_el_parameters.h"
#include "support/byte_compare.h"
#include "support/pixel_effect_project.h"
#include "support/qt_print.h"

// The cells, Perlin-noise, gradient mesh and ripple presets over odd-sized matrices and a
// spread of records: what must hold whatever the numbers, and that a rendering depends on the
// record alone (not on another rendering, another thread or the process's random numbers).

namespace {

using ModelTest::cell;

// Every width and height is odd, and 1 appears in both directions, so single-pixel, single-row and
// single-column renderings are all swept.
const QSize oddSizes[] = {{1, 1}, {3, 5}, {7, 3}, {9, 9}, {13, 1}};

// Fourth component 255, fifth 128, mask AllComponents; the ripple rule later expects exactly 255
// and 128 back from the background built with this helper.
RGBData colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return RGBData{red, green, blue, 255, 128, RGBData::AllComponents};
}

// Three-point gradient shared by every record that has a gradient field; the gradient mesh records
// set element colours instead.
ColourGradient sunset()
{
    ColourGradient gradient;
    gradient.addPoint(0, colour(255, 128, 0));
    gradient.addPoint(20000, colour(200, 0, 90));
    gradient.addPoint(50000, colour(0, 0, 255));
    return gradient;
}

// One placed element of each preset, with its preview and summary, for every record row.
struct Preset
{
    // Used only in failure messages, together with the row index.
    const char *name;
    TimelineElType type;
    // Takes the placed fragment, a key and an atomic flag (passed as false by the fixture), and
    // returns whether the frame array was rebuilt.
    bool (*rebuild)(const TimelineFragment &, unsigned, const std::atomic<bool> &);
    // Called with the element and the width and height in pixels; the lambdas below read the
    // effect's own record from the element, which recordOf types before filling.
    std::function<QImage(const TimelineElParameters &, unsigned, unsigned)> preview;
    std::function<QString(const TimelineElParameters &)> summary;
    // One setter per row; a row is identified only by its index here, and each setter overwrites
    // the fields it names on the record the element already holds.
    std::vector<std::function<void(TimelineElParameters &)>> records;
};

std::vector<Preset> presets()
{
    std::vector<Preset> all;

    Preset cells{"cells",
                 TimelineElType::Cells,
                 &CellsFx::rebuildFrameArray,
                 [](const TimelineElParameters &e, unsigned w, unsigned h) {
                     return CellsFx::renderImage(e.get<CellsParameters>(), w, h);
                 },
                 [](const TimelineElParameters &e) {
                     return CellsFx::getParameterSummary(e.get<CellsParameters>());
                 },
                 {}};
    // Edge rows include zero and one cell, border mode 7 beyond 0 and 1, and seeds 0 and 65535;
    // odd seeds loop every 700, even seeds use period 3 (seed 9 gives 700, seed 0 gives 3).
    const struct
    {
        std::uint16_t count;
        std::uint8_t borders;
        std::uint16_t seed;
    } cellRows[] = {{0, 0, 1}, {1, 1, 2}, {5, 0, 0}, {12, 1, 9}, {40, 1, 65535}, {3, 7, 4}};
    for (const auto &row : cellRows)
        cells.records.push_back([row](TimelineElParameters &e) {
            CellsParameters &p = e.get<CellsParameters>();
            p.gradient = sunset();
            p.usePeriod = row.seed % 2 == 1;
            p.period = p.usePeriod ? 700 : 3;
            p.cellCount = row.count;
            p.borderMode = row.borders;
            p.seed = row.seed;
        });
    all.push_back(cells);

    Preset perlin{
        "Perlin noise",
        TimelineElType::PerlinNoise,
        &PerlinNoisePreset::rebuildFrameArray,
        [](const TimelineElParameters &e, unsigned w, unsigned h) {
            return PerlinNoisePreset::renderImage(e.get<PerlinNoisePreset::Parameters>(), w, h);
        },
        [](const TimelineElParameters &e) {
            return PerlinNoisePreset::getParameterSummary(e.get<PerlinNoisePreset::Parameters>());
        },
        {}};
    // Scales, depth and rate reach 0 and 65535, and phase 725 goes past one turn; every Perlin row
    // loops every 700.
    const struct
    {
        std::uint16_t phase, xScale, yScale, depth, rate, seed;
    } perlinRows[] = {{0, 1, 1, 1, 1, 1},           {90, 4, 2, 3, 2, 7}, {360, 0, 0, 6, 5, 0},
                      {725, 65535, 9, 8, 65535, 3}, {45, 3, 3, 0, 0, 2}, {180, 7, 1, 12, 3, 65535}};
    for (const auto &row : perlinRows)
        perlin.records.push_back([row](TimelineElParameters &e) {
            auto &p = e.get<PerlinNoisePreset::Parameters>();
            p.gradient = sunset();
            p.usePeriod = true;
            p.period = 700;
            p.phaseShift = row.phase;
            p.xScale = row.xScale;
            p.yScale = row.yScale;
            p.depth = row.depth;
            p.rate = row.rate;
            p.seed = row.seed;
        });
    all.push_back(perlin);

    Preset mesh{"gradient mesh",
                TimelineElType::GradientMesh,
                &GradientMeshPreset::rebuildFrameArray,
                &GradientMeshPreset::renderImage,
                &GradientMeshPreset::getParameterSummary,
                {}};
    // colours counts how many of the three list colours the element receives; jitter and variation
    // reach past 65536 in the last row.
    const struct
    {
        std::uint16_t columns, rows;
        std::uint8_t blend;
        std::uint16_t steps;
        std::uint32_t jitter, variation;
        std::uint8_t animate;
        std::uint16_t cycles, seed;
        std::size_t colours;
    } meshRows[] = {
        {1, 1, 0, 0, 0, 0, 0, 0, 1, 1},         {2, 3, 1, 2, 65536, 65536, 1, 1, 0, 2},
        {8, 8, 1, 5, 30000, 20000, 1, 3, 4, 3}, {4, 1, 0, 9, 65536, 65536, 0, 0, 5, 3},
        {13, 2, 1, 1, 0, 0, 0, 2, 6, 2},        {3, 3, 0, 3, 90000, 200000, 1, 7, 7, 3}};
    for (const auto &row : meshRows)
        mesh.records.push_back([row](TimelineElParameters &e) {
            auto &p = e.get<GradientMeshPreset::Parameters>();
            // Even seeds loop here, the reverse of the cells rows: seed 0 gives period 700, seed 7
            // gives period 2.
            p.usePeriod = row.seed % 2 == 0;
            p.period = p.usePeriod ? 700 : 2;
            p.columns = row.columns;
            p.rows = row.rows;
            p.useGradient = row.blend;
            p.gradientSteps = row.steps;
            p.jitter = row.jitter;
            p.amplitude = row.variation;
            p.fixedAmplitude = row.animate;
            p.meshValue = row.cycles;
            p.seed = row.seed;
            const std::vector<RGBData> list = {colour(255, 0, 0), colour(0, 200, 40),
                                               colour(30, 30, 255)};
            // Keeps the first row.colours entries; every row asks for 1 to 3, so the end iterator
            // stays within the three-colour list.
            e.colours.assign(list.begin(), list.begin() + std::ptrdiff_t(row.colours));
        });
    all.push_back(mesh);

    Preset ripple{"ripple",
                  TimelineElType::Ripple,
                  &RipplePreset::rebuildFrameArray,
                  [](const TimelineElParameters &e, unsigned w, unsigned h) {
                      // The element's first colour is passed as the background; every ripple
                      // setter assigns exactly one colour, so front() has an element to read.
                      return RipplePreset::renderImage(e.get<RipplePreset::Parameters>(), w, h,
                                                       e.colours.front());
                  },
                  [](const TimelineElParameters &e) {
                      return RipplePreset::getParameterSummary(e.get<RipplePreset::Parameters>());
                  },
                  {}};
    // Rows include width 0 and 65535, ripple type 5, lifetime 0 and -3, and a speed of 1e6, beside
    // ordinary values.
    const struct
    {
        std::uint16_t count, width, type, infinite, antiAliasing, fade, seed;
        float speed;
        std::int32_t lifetime;
    } rippleRows[] = {{1, 1, 0, 0, 0, 0, 0, 5.0f, 700},    {4, 2, 1, 0, 1, 1, 3, 20.0f, 300},
                      {16, 3, 2, 1, 1, 0, 9, 40.0f, 5000}, {3, 0, 1, 1, 0, 1, 1, 12.5f, 700},
                      {7, 5, 5, 0, 0, 0, 2, 8.0f, 0},      {2, 65535, 0, 0, 1, 1, 4, 1e6f, -3}};
    for (const auto &row : rippleRows)
        ripple.records.push_back([row](TimelineElParameters &e) {
            auto &p = e.get<RipplePreset::Parameters>();
            p.gradient = sunset();
            p.usePeriod = row.seed % 2 == 1;
            p.period = p.usePeriod ? 700 : 3;
            p.rippleCount = row.count;
            p.width = row.width;
            p.rippleType = row.type;
            p.infinite = row.infinite;
            p.antiAliasing = row.antiAliasing;
            p.rippleFade = row.fade;
            p.positionSeed = row.seed;
            p.speed = row.speed;
            p.lifetime = row.lifetime;
            // Replaces any earlier colours with the single background whose alpha 255 and fifth
            // 128 the renderer rule checks.
            e.colours = {colour(5, 10, 15)};
        });
    all.push_back(ripple);
    return all;
}

// Sets the type first so the element holds that preset's record, then runs the row's setter; each
// call returns a fresh copy, so no test step sees another's edits.
TimelineElParameters recordOf(const Preset &preset, std::size_t row)
{
    TimelineElParameters element;
    element.setType(preset.type);
    preset.records[row](element);
    return element;
}

// For each preset and row: the summary is empty exactly for the gradient mesh, each preview has
// the requested size, and both concurrent previews equal the one made alone.
TEST(PixelPresetSweep, PreviewsAreTheSameEveryTimeAndOnEveryThread)
{
    for (const Preset &preset : presets()) {
        for (std::size_t row = 0; row < preset.records.size(); ++row) {
            const TimelineElParameters element = recordOf(preset, row);
            const QString summary = preset.summary(element);
            // The gradient mesh is the only preset expected to give an empty summary; every other
            // one must give text.
            EXPECT_EQ(preset.type == TimelineElType::GradientMesh, summary.isEmpty())
                << preset.name << " " << row;
            for (const QSize &size : oddSizes) {
                const unsigned w = unsigned(size.width());
                const unsigned h = unsigned(size.height());
                const QImage alone = preset.preview(element, w, h);
                // A wrong size stops this row before the pixel comparisons, which would be
                // meaningless.
                ASSERT_EQ(size, alone.size()) << preset.name << " " << row;
                // Two previews at once, each from its own renderer.
                QImage first;
                QImage second;
                // Both threads read the same const element and write to their own image, captured
                // by reference; both are joined before either image is compared.
                std::thread one([&] { first = preset.preview(element, w, h); });
                std::thread other([&] { second = preset.preview(element, w, h); });
                one.join();
                other.join();
                EXPECT_EQ(alone, first) << preset.name << " " << row;
                EXPECT_EQ(alone, second) << preset.name << " " << row;
            }
        }
    }
}

TEST(PixelPresetSweep, RenderersGiveCompleteColoursOrTheBackground)
{
    for (const QSize &size : oddSizes) {
        for (const Preset &preset : presets()) {
            for (std::size_t row = 0; row < preset.records.size(); ++row) {
                const TimelineElParameters element = recordOf(preset, row);
                // Samples every pixel at three times within the loop; the rule holds the
                // per-preset expectations.
                const auto check = [&](const FrameArrayRenderer &renderer, auto rule) {
                    for (double t : {0.0, 0.37, 0.99})
                        for (int y = 0; y < size.height(); ++y)
                            for (int x = 0; x < size.width(); ++x)
                                rule(renderer.getColour(x, y, t));
                };
                // The switch has no cells case, so the cells preset is the one that reaches the
                // default branch.
                switch (preset.type) {
                case TimelineElType::PerlinNoise:
                    // Always a gradient colour.
                    check(PerlinNoisePreset::Renderer(element.get<PerlinNoisePreset::Parameters>(),
                                                      size),
                          [&](const RGBData &c) { EXPECT_EQ(RGBData::AllComponents, c.mask); });
                    break;
                case TimelineElType::GradientMesh:
                    check(GradientMeshPreset::Renderer(
                              element.get<GradientMeshPreset::Parameters>(), element.colours, size),
                          [&](const RGBData &c) {
                              EXPECT_EQ(RGBData::AllComponents, c.mask);
                              EXPECT_EQ(255, c.fourth);
                          });
                    break;
                case TimelineElType::Ripple: {
                    // Ripples paint over the background: its alpha stays, its mask too.
                    const RipplePreset::Parameters &p = element.get<RipplePreset::Parameters>();
                    check(RipplePreset::Renderer(p, size, 2100, element.colours.front()),
                          [&](const RGBData &c) {
                              EXPECT_EQ(255, c.fourth);
                              EXPECT_EQ(128, c.fifth);
                              EXPECT_EQ(RGBData::AllComponents, c.mask);
                          });
                    break;
                }
                // Accepts a fully masked colour or one equal to a default-constructed RGBData; the
                // fourth component must be 255 either way.
                default:
                    // A cell's colour, opaque black, or black without red, green and blue.
                    check(CellsRenderer(element.get<CellsParameters>(), size),
                          [&](const RGBData &c) {
                              EXPECT_EQ(255, c.fourth);
                              EXPECT_TRUE(c.mask == RGBData::AllComponents || c == RGBData())
                                  << int(c.mask);
                          });
                }
            }
        }
    }
}

class PixelPresetSweepFrames : public PixelEffectTest::PixelEffectProject
{
protected:
    // Rebuilds with key 21 inside an edit context on the project's database and commits it,
    // returning the rebuild's changed flag; every call uses the same key.
    bool rebuild(const Preset &preset, const TimelineFragment &fragment)
    {
        Archive::EditContext edit(database.id);
        const std::atomic<bool> going{false};
        const bool changed = preset.rebuild(fragment, 21, going);
        edit.commit();
        return changed;
    }

    // Places the preset's type on the SetUp matrix with the given frame array and the arguments 0
    // and 2100, then applies the row's setter to the placed element's parameters.
    TimelineFragment placed(const Preset &preset, std::size_t row, std::uint32_t frameArray)
    {
        TimelineFragment fragment = placedOn(FixOrGroupKey::pixelMatrix(std::uint16_t(matrix)),
                                             preset.type, frameArray, 0, 2100);
        preset.records[row](fragment.element.parameters);
        return fragment;
    }

    // Five fixels spread over 4 cells by 2 cells, each mixing its colour from 0 to 255, committed
    // onto a 5-by-3 matrix at the origin; the file test reads back 5 pixels.
    void SetUp() override
    {
        PixelEffectProject::SetUp();
        const std::uint32_t fixture = commitFixtureOf(PixelEffectTest::modelOf(
            {{0, 0}, {4 * cell, 0}, {2 * cell, cell}, {0, 2 * cell}, {4 * cell, 2 * cell}},
            [](FixtureModelElement &e) { PixelEffectTest::mixColour(e, 0, 255, true); }));
        matrix = commitMatrix({5, 3}, {{fixture, {0, 0}}});
    }

    // Set in SetUp; placed() uses it, so placed() must not run before SetUp.
    std::uint32_t matrix = 0;
};

// The bokeh beside the presets of the sweep, on one record.
Preset bokehPreset()
{
    Preset bokeh{"bokeh",
                 TimelineElType::Bokeh,
                 &BokehFx::rebuildFrameArray,
                 [](const TimelineElParameters &e, unsigned w, unsigned h) {
                     return BokehFx::renderImage(e.get<BokehParameters>(), w, h);
                 },
                 [](const TimelineElParameters &e) {
                     return BokehFx::getParameterSummary(e.get<BokehParameters>());
                 },
                 {}};
    // A single record; the sweep adds it only to the zero-count test.
    bokeh.records.push_back([](TimelineElParameters &e) {
        BokehParameters &p = e.get<BokehParameters>();
        p.gradient = sunset();
        p.itemCount = 12;
        p.itemSize = 30;
        p.depth = 60;
        p.seed = 5;
    });
    return bokeh;
}

// Sets the loop fields of whichever pixel-preset record the element holds.
void setLoop(TimelineElParameters &element, bool usePeriod, std::uint32_t period)
{
    // Generic lambda over the record pointer; the null check skips every record type the element
    // does not hold.
    const auto set = [&](auto *record) {
        if (record) {
            record->usePeriod = usePeriod;
            record->period = period;
        }
    };
    set(element.find<BokehParameters>());
    set(element.find<CellsParameters>());
    set(element.find<PerlinNoisePreset::Parameters>());
    set(element.find<GradientMeshPreset::Parameters>());
    set(element.find<RipplePreset::Parameters>());
}

// once and none differ only in period 1 versus 0, both with looping off: their previews must
// match, yet only once's rebuild may report a change.
TEST_F(PixelPresetSweepFrames, ARepeatCountOfZeroHasAPreviewButNoFrames)
{
    // The preview is time 0 (the ripple's, half a ripple spacing into a loop of 10 s), which
    // a count of 0 draws as a count of 1 does; frames need a loop length, so none are made.
    std::vector<Preset> all = presets();
    all.push_back(bokehPreset());
    for (const Preset &preset : all) {
        for (std::size_t row = 0; row < preset.records.size(); ++row) {
            // Each placement gets its own frame array, so the two rebuilds write separate files.
            TimelineFragment once = placed(preset, row, commitFrameArray());
            setLoop(once.element.parameters, false, 1);
            TimelineFragment none = placed(preset, row, commitFrameArray());
            setLoop(none.element.parameters, false, 0);

            const QImage preview = preset.preview(none.element.parameters, 7, 5);
            ASSERT_FALSE(preview.isNull()) << preset.name << " " << row;
            EXPECT_EQ(preset.preview(once.element.parameters, 7, 5), preview)
                << preset.name << " " << row;
            // Both rebuilds use key 21; none's false result depends on its period of 0.
            EXPECT_TRUE(rebuild(preset, once)) << preset.name << " " << row;
            EXPECT_FALSE(rebuild(preset, none)) << preset.name << " " << row;
        }
    }
}

// One rebuild into its own frame array, then two concurrent rebuilds into two more; all three
// files must hold the same bytes.
TEST_F(PixelPresetSweepFrames, TheSameRecordGivesTheSameFileOnAnyThread)
{
    for (const Preset &preset : presets()) {
        for (std::size_t row = 0; row < preset.records.size(); ++row) {
            // One rendering alone, then two at once on two threads.
            const std::uint32_t alone = commitFrameArray();
            ASSERT_TRUE(rebuild(preset, placed(preset, row, alone))) << preset.name << " " << row;
            const std::uint32_t first = commitFrameArray();
            const std::uint32_t second = commitFrameArray();
            bool firstChanged = false;
            bool secondChanged = false;
            // Each thread runs rebuild, which opens and commits its own edit context.
            std::thread one([&] { firstChanged = rebuild(preset, placed(preset, row, first)); });
            std::thread other(
                [&] { secondChanged = rebuild(preset, placed(preset, row, second)); });
            one.join();
            other.join();
            EXPECT_TRUE(firstChanged);
            EXPECT_TRUE(secondChanged);

            const QByteArray file = frameFile(alone);
            // Offset 8 holds the pixel count, 5 here for the five fixels of the SetUp fixture.
            EXPECT_EQ(5u, PixelEffectTest::wordAt(file, 8));
            // A 16-byte header plus 3 bytes per pixel per frame, with the frame count at offset
            // 12; for example 10 frames give 16 + 10 * 5 * 3 = 166 bytes.
            EXPECT_EQ(int(16 + PixelEffectTest::wordAt(file, 12) * 5 * 3), file.size());
            EXPECT_TRUE(sameBytes(file, frameFile(first))) << preset.name << " " << row;
            EXPECT_TRUE(sameBytes(file, frameFile(second))) << preset.name << " " << row;
        }
    }
}

} // namespace
