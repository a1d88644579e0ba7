/*
 * Compares the frames written by five pixel presets with recorded hex bytes. `SetUp` commits one
 * fixture of five colour-mixing cells on a 7 x 5 matrix. `checkTable` then runs each row: it
 * commits a fresh frame array, places the preset on the matrix from 0 to 4000 ms, applies the
 * row's record function and rebuilds inside a committed edit. It then checks the header words for
 * pixel and frame counts and compares three frames with `closeBytes`. Each preset test builds its
 * rows from a small factory lambda that returns a record function, so a row names only the values
 * it varies.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "programming/presets/bokeh_fx.h"
#include "programming/presets/cells_fx.h"
#include "programming/presets/gradient_mesh_preset.h"
#include "programming/presets/perlin_noise_preset.h"
#include "programming/presets/ripple_preset.h"
#include "support/byte_compare.h"
#include "support/pixel_effect_project.h"

// Golden frames of the five pixel presets: five content pixels of a 7 x 5 matrix, (0,0),
// (6,0), (3,2), (1,4) and (6,4) in the matrix's pixel order, through channel ranges of 0-255,
// so that a frame holds 255 - red, 255 - green and 255 - blue of each pixel. A loop of 400 ms
// has 12 frames: frames 0, 3 and 6 are the loop times 0, 0.25 and 0.5.
//
// Rows marked exact hold values fixed by how the effect is defined (a single colour, the
// background, the mid-gradient colour). The other rows were recorded once and checked
// against a separate single-precision model of the effects; they hold exactly except where
// a sine feeds a truncation, which may differ by 1 between maths libraries.

namespace {

using ModelTest::cell;

using Rebuild = bool (*)(const TimelineFragment &, unsigned, const std::atomic<bool> &);

// Full alpha and the same 128 field and component mask as the other colours in these tests.
RGBData colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return RGBData{red, green, blue, 255, 128, RGBData::AllComponents};
}

// Red at 0, green at the middle, blue at the end.
ColourGradient redGreenBlue()
{
    // Three points, so lookups at 0, 32768 and 65535 land on pure red, green and blue.
    ColourGradient gradient;
    gradient.addPoint(0, colour(255, 0, 0));
    gradient.addPoint(32768, colour(0, 255, 0));
    gradient.addPoint(65535, colour(0, 0, 255));
    return gradient;
}

// Written inverted as F5 EB E1: 255 - 10 = 245, 255 - 20 = 235, 255 - 30 = 225.
const RGBData background = colour(10, 20, 30);

struct GoldenRow
{
    // Printed with every failure so a row can be found in the table.
    const char *name;
    // Writes the row's parameters into the placed element before the rebuild.
    std::function<void(TimelineElParameters &)> record;
    const char *frames[3]; // loop times 0, 0.25 and 0.5
    // 0 asks for byte-for-byte equality through `sameBytes`.
    int tolerance;         // per byte
};

::testing::AssertionResult closeBytes(const QByteArray &expected, const QByteArray &actual,
                                      int tolerance)
{
    // A size mismatch also falls back to `sameBytes`, so a wrong length is reported as such rather
    // than compared within the tolerance.
    if (tolerance == 0 || expected.size() != actual.size())
        return sameBytes(expected, actual);
    for (int i = 0; i < expected.size(); ++i) {
        // Both bytes are read as unsigned first, so FF counts as 255, not -1; expected FE against
        // actual FF differs by 1.
        const int difference = std::abs(int(std::uint8_t(expected[i])) - std::uint8_t(actual[i]));
        if (difference > tolerance)
            return ::testing::AssertionFailure()
                   << "offset " << i << " differs by " << difference
                   << "\n  expected: " << hexText(expected) << "\n  actual:   " << hexText(actual);
    }
    // Every byte lies within the tolerance.
    return ::testing::AssertionSuccess();
}

class PixelPresetGoldenFrames : public PixelEffectTest::PixelEffectProject
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so the project exists before anything is committed to it.
        PixelEffectProject::SetUp();
        // Offsets are whole multiples of `cell`, which places the five pixels at (0,0), (6,0),
        // (3,2), (1,4) and (6,4) of the matrix.
        const std::uint32_t fixture = commitFixtureOf(PixelEffectTest::modelOf(
            {{0, 0}, {6 * cell, 0}, {3 * cell, 2 * cell}, {cell, 4 * cell}, {6 * cell, 4 * cell}},
            [](FixtureModelElement &e) { PixelEffectTest::mixColour(e); }));
        matrix = commitMatrix({7, 5}, {{fixture, {0, 0}}});
    }

    void checkTable(TimelineElType type, Rebuild rebuild, const std::vector<GoldenRow> &rows)
    {
        for (const GoldenRow &row : rows) {
            // A new frame array for each row keeps one row's frames from being read by the next.
            const std::uint32_t frameArray = commitFrameArray();
            TimelineFragment fragment = placedOn(FixOrGroupKey::pixelMatrix(std::uint16_t(matrix)),
                                                 type, frameArray, 0, 4000);
            row.record(fragment.element.parameters);
            {
                Archive::EditContext edit(database.id);
                const std::atomic<bool> going{false};
                // ASSERT leaves `checkTable` at once, so a refused row skips every later row of
                // its table.
                ASSERT_TRUE(rebuild(fragment, 1, going)) << row.name;
                edit.commit();
            }
            const QByteArray file = frameFile(frameArray);
            // The header word at byte 8 must give the five content pixels.
            ASSERT_EQ(5u, PixelEffectTest::wordAt(file, 8)) << row.name;
            // The header word at byte 12 must give the 12 frames of the 400 ms loop.
            ASSERT_EQ(12u, PixelEffectTest::wordAt(file, 12)) << row.name;
            const double times[] = {0.0, 0.25, 0.5};
            for (int i = 0; i < 3; ++i) {
                // Frames are 5 pixels times 3 bytes = 15 bytes, so i = 1 reads from 16 + 45 = 61,
                // which is frame 3, and i = 2 reads frame 6.
                const QByteArray frame = file.mid(16 + i * 3 * 15, 15);
                EXPECT_TRUE(closeBytes(hexBytes(row.frames[i]), frame, row.tolerance))
                    << row.name << " at t = " << times[i];
            }
        }
    }

    std::uint32_t matrix = 0;
};

TEST_F(PixelPresetGoldenFrames, Bokeh)
{
    // Gradient, background and 400 ms period stay fixed; each row sets only count, size, variance,
    // depth and seed.
    const auto bokeh = [](std::uint16_t count, std::uint16_t size, std::uint16_t variance,
                          std::uint16_t depth, std::uint16_t seed) {
        return [=](TimelineElParameters &element) {
            BokehParameters &parameters = element.get<BokehParameters>();
            parameters.gradient = redGreenBlue();
            parameters.backgroundColour = background;
            parameters.usePeriod = true;
            parameters.period = 400;
            parameters.itemCount = count;
            parameters.itemSize = size;
            parameters.itemSizeVariance = variance;
            parameters.depth = depth;
            parameters.seed = seed;
        };
    };
    // With zero discs every pixel is the inverted background in all three frames.
    checkTable(TimelineElType::Bokeh, &BokehFx::rebuildFrameArray,
               {
                   {"no discs: the background (exact)",
                    bokeh(0, 30, 10, 50, 5),
                    {"F5 EB E1 F5 EB E1 F5 EB E1 F5 EB E1 F5 EB E1",
                     "F5 EB E1 F5 EB E1 F5 EB E1 F5 EB E1 F5 EB E1",
                     "F5 EB E1 F5 EB E1 F5 EB E1 F5 EB E1 F5 EB E1"},
                    0},
                   {"12 discs",
                    bokeh(12, 30, 10, 50, 5),
                    {"F5 EB E1 D3 6F CB 39 DD FD 9C 7C FD E5 B1 EB",
                     "F5 EB E1 F5 EB E1 F5 EB E1 F5 EB E1 F5 EB E1",
                     "F5 EB E1 6B B8 FB EA A9 6E FE AE 6B F5 EB E1"},
                    0},
                   {"40 discs over the whole depth",
                    bokeh(40, 15, 20, 100, 9),
                    {"96 B2 F6 FD 3D CE FF 40 D0 F9 D7 8D FA D2 9C",
                     "DC DC E7 FD B2 8B FF 6B 99 F5 EB E1 FF 9B 69",
                     "F5 EB E1 F6 E4 E0 FF 5C B1 F9 A5 E8 FE B8 72"},
                    0},
               });
}

TEST_F(PixelPresetGoldenFrames, Cells)
{
    // The seed is fixed at 3, so only cell count, border mode and gradient change between rows.
    const auto cells = [](std::uint16_t count, std::uint8_t borders, ColourGradient gradient) {
        return [=](TimelineElParameters &element) {
            CellsParameters &parameters = element.get<CellsParameters>();
            parameters.gradient = gradient;
            parameters.usePeriod = true;
            parameters.period = 400;
            parameters.cellCount = count;
            parameters.borderMode = borders;
            parameters.seed = 3;
        };
    };
    ColourGradient single;
    // A single point at 0; the flat one-cell row writes it inverted as F5 37 E1, since 255 - 200 =
    // 55 = 0x37.
    single.addPoint(0, colour(10, 200, 30));
    // The shaded one-cell row expects FF in every byte, which is 0 in each colour after inversion.
    checkTable(TimelineElType::Cells, &CellsFx::rebuildFrameArray,
               {
                   {"one flat cell: its colour (exact)",
                    cells(1, 0, single),
                    {"F5 37 E1 F5 37 E1 F5 37 E1 F5 37 E1 F5 37 E1",
                     "F5 37 E1 F5 37 E1 F5 37 E1 F5 37 E1 F5 37 E1",
                     "F5 37 E1 F5 37 E1 F5 37 E1 F5 37 E1 F5 37 E1"},
                    0},
                   {"one shaded cell: incomplete black (exact)",
                    cells(1, 1, redGreenBlue()),
                    {"FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF",
                     "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF",
                     "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
                    0},
                   {"6 flat cells",
                    cells(6, 0, redGreenBlue()),
                    {"FF 59 A6 FF 5C A3 FF 11 EE FF CB 34 FF CB 34",
                     "FF 59 A6 FF 5C A3 FF 5C A3 FF CB 34 FF CB 34",
                     "FF 59 A6 FF EA 15 FF 11 EE FF CB 34 62 9D FF"},
                    0},
                   {"6 shaded cells",
                    cells(6, 1, redGreenBlue()),
                    {"FF CB E3 FF FC FE FF D1 FC FF F9 E4 FF F6 DB",
                     "FF E2 EF FF AE D2 FF D9 E9 FF F4 D3 FF F9 E7",
                     "FF D6 E9 FF FF F5 FF DE FD FF FA EB EE F4 FF"},
                    0},
               });
}

TEST_F(PixelPresetGoldenFrames, PerlinNoise)
{
    // Gradient and 400 ms period are fixed; the arguments follow the order of the parameter
    // fields.
    const auto perlin = [](std::uint16_t phaseShift, std::uint16_t xScale, std::uint16_t yScale,
                           std::uint16_t depth, std::uint16_t rate, std::uint16_t seed) {
        return [=](TimelineElParameters &element) {
            auto &parameters = element.get<PerlinNoisePreset::Parameters>();
            parameters.gradient = redGreenBlue();
            parameters.usePeriod = true;
            parameters.period = 400;
            parameters.phaseShift = phaseShift;
            parameters.xScale = xScale;
            parameters.yScale = yScale;
            parameters.depth = depth;
            parameters.rate = rate;
            parameters.seed = seed;
        };
    };
    // Depth 0 gives FE 01 FF, that is red 1, green 254, blue 0; rate 0 gives 00 FF FF, pure red at
    // the gradient's start.
    checkTable(TimelineElType::PerlinNoise, &PerlinNoisePreset::rebuildFrameArray,
               {
                   {"depth 0: the gradient at 32767 (exact)",
                    perlin(0, 4, 2, 0, 2, 7),
                    {"FE 01 FF FE 01 FF FE 01 FF FE 01 FF FE 01 FF",
                     "FE 01 FF FE 01 FF FE 01 FF FE 01 FF FE 01 FF",
                     "FE 01 FF FE 01 FF FE 01 FF FE 01 FF FE 01 FF"},
                    0},
                   {"rate 0: the gradient at 0 (exact)",
                    perlin(0, 4, 2, 3, 0, 7),
                    {"00 FF FF 00 FF FF 00 FF FF 00 FF FF 00 FF FF",
                     "00 FF FF 00 FF FF 00 FF FF 00 FF FF 00 FF FF",
                     "00 FF FF 00 FF FF 00 FF FF 00 FF FF 00 FF FF"},
                    0},
                   {"depth 3",
                    perlin(0, 4, 2, 3, 2, 7),
                    {"FE 01 FF B9 46 FF 92 6D FF D9 26 FF D2 2D FF",
                     "EB 14 FF FF 02 FD 7E 81 FF FF 31 CE FF 5E A1",
                     "FE 01 FF FF 0E F1 F4 0B FF FF 3D C2 FF 29 D6"},
                    0},
                   {"phase shift 90, depth 5, seed 0",
                    perlin(90, 3, 5, 5, 3, 0),
                    {"FF 57 A8 FF 0F F0 FF 19 E6 FF 18 E7 9E 61 FF",
                     "A5 5A FF FF 36 C9 FF 1F E0 FF 36 C9 8D 72 FF",
                     "ED 12 FF 97 68 FF C5 3A FF FF 2F D0 8E 71 FF"},
                    0},
               });
}

TEST_F(PixelPresetGoldenFrames, GradientMesh)
{
    const std::vector<RGBData> three = {colour(255, 0, 0), colour(0, 255, 0), colour(0, 0, 255)};
    // Jitter is held at 32768 in every row; the arguments fill blend, steps, amplitude, fixed
    // amplitude, mesh value and seed, and the colours go into the element's colour list.
    const auto mesh = [](std::uint16_t columns, std::uint16_t rows, std::uint8_t blend,
                         std::uint16_t steps, std::uint32_t variation, std::uint8_t animate,
                         std::uint16_t cycles, std::uint16_t seed, std::vector<RGBData> colours) {
        return [=](TimelineElParameters &element) {
            auto &parameters = element.get<GradientMeshPreset::Parameters>();
            parameters.usePeriod = true;
            parameters.period = 400;
            parameters.columns = columns;
            parameters.rows = rows;
            parameters.useGradient = blend;
            parameters.gradientSteps = steps;
            parameters.jitter = 32768;
            parameters.amplitude = variation;
            parameters.fixedAmplitude = animate;
            parameters.meshValue = cycles;
            parameters.seed = seed;
            element.colours = colours;
        };
    };
    // The one-colour mesh 40, 80, 120 is written as D7 AF 87 in every frame.
    checkTable(TimelineElType::GradientMesh, &GradientMeshPreset::rebuildFrameArray,
               {
                   {"1 x 1 without weight variation: its one colour (exact)",
                    mesh(1, 1, 0, 3, 0, 0, 1, 11, {colour(40, 80, 120)}),
                    {"D7 AF 87 D7 AF 87 D7 AF 87 D7 AF 87 D7 AF 87",
                     "D7 AF 87 D7 AF 87 D7 AF 87 D7 AF 87 D7 AF 87",
                     "D7 AF 87 D7 AF 87 D7 AF 87 D7 AF 87 D7 AF 87"},
                    0},
                   {"3 x 2 blended",
                    mesh(3, 2, 1, 2, 32768, 0, 1, 11, three),
                    {"00 FF FF EF 15 FC CE 91 A0 E0 91 8E FC 73 90",
                     "A0 85 DB DE 48 D9 93 7F ED 9C 85 DE E5 A1 79",
                     "FF 40 C0 D3 93 99 89 7C FA A2 6D F1 A3 BD A0"},
                    0},
                   {"3 x 2 picked from the list",
                    mesh(3, 2, 0, 3, 32768, 0, 1, 4, three),
                    {"01 FF FF FF FF 00 E9 F0 27 DA 6B BB 70 FF 90",
                     "FF 10 EF 1C FF E4 6C 95 FE 65 9E FD C3 C8 75",
                     "FF F8 07 AA 56 FF 79 9D E9 E1 43 DB 71 A3 EB"},
                    0},
                   {"3 x 2 with swinging weights",
                    mesh(3, 2, 1, 2, 65536, 1, 2, 11, three),
                    {"00 FF FF F6 0E FB DC A6 7D EC 94 80 FD 80 83",
                     "9F 84 DB BC 5C E7 8D 80 F3 9B 86 DF EE B7 5C",
                     "FF 40 C0 E6 91 89 92 72 FC A0 6C F4 B6 96 B3"},
                    1},
               });
}

TEST_F(PixelPresetGoldenFrames, Ripple)
{
    // The defaults describe the solid-ring row; the other rows copy them and change only a few
    // fields.
    struct Shape
    {
        std::uint16_t count = 4;
        std::uint16_t width = 2;
        float speed = 20.0f;
        std::int32_t lifetime = 400;
        std::uint16_t type = 0;
        std::uint16_t infinite = 0;
        std::uint16_t antiAliasing = 0;
        std::uint16_t fade = 0;
        std::uint16_t seed = 7;
    };
    const auto ripple = [](Shape shape) {
        return [=](TimelineElParameters &element) {
            auto &parameters = element.get<RipplePreset::Parameters>();
            parameters.gradient = redGreenBlue();
            parameters.usePeriod = true;
            parameters.period = 400;
            parameters.rippleCount = shape.count;
            parameters.width = shape.width;
            parameters.speed = shape.speed;
            parameters.lifetime = shape.lifetime;
            parameters.rippleType = shape.type;
            parameters.infinite = shape.infinite;
            parameters.antiAliasing = shape.antiAliasing;
            parameters.rippleFade = shape.fade;
            parameters.positionSeed = shape.seed;
            // The background reaches the ripple through the element's colour list, not a parameter
            // field.
            element.colours = {background};
        };
    };
    Shape noWidth;
    noWidth.width = 0;
    Shape discs;
    discs.count = 3;
    discs.width = 3;
    discs.speed = 15.0f;
    discs.type = 1;
    discs.infinite = 1;
    discs.antiAliasing = 1;
    discs.seed = 2;
    Shape randomColours;
    randomColours.width = 4;
    randomColours.speed = 25.0f;
    randomColours.lifetime = 300;
    randomColours.type = 2;
    randomColours.fade = 1;
    // Width 0 leaves only the background, F5 EB E1, in every pixel and frame.
    checkTable(TimelineElType::Ripple, &RipplePreset::rebuildFrameArray,
               {
                   {"rings of width 0: the background (exact)",
                    ripple(noWidth),
                    {"F5 EB E1 F5 EB E1 F5 EB E1 F5 EB E1 F5 EB E1",
                     "F5 EB E1 F5 EB E1 F5 EB E1 F5 EB E1 F5 EB E1",
                     "F5 EB E1 F5 EB E1 F5 EB E1 F5 EB E1 F5 EB E1"},
                    0},
                   {"solid rings",
                    ripple(Shape()),
                    {"F5 EB E1 FE 01 FF 7F 80 FF F5 EB E1 FF 7F 80",
                     "7F 80 FF FE 01 FF F5 EB E1 FF 7F 80 FE 01 FF",
                     "7F 80 FF F5 EB E1 FE 01 FF FE 01 FF F5 EB E1"},
                    0},
                   {"anti-aliased discs, gradient across",
                    ripple(discs),
                    {"F5 EB E1 E5 2A F0 44 BC FF F5 EB E1 FF 99 67",
                     "7F 80 FF 8F D6 9A FF 44 BC 9F 60 FF 9F 60 FF",
                     "FF 7F 80 76 8A FF 44 BC FF FF 9F 60 FF 9F 60"},
                    0},
                   {"fading rings of random colours",
                    ripple(randomColours),
                    {"F5 EB E1 90 A2 F9 90 A2 F9 F5 EB E1 F5 EB E1",
                     "EE E9 55 CC CA EB CC CA EB CC CA EB CC CA EB",
                     "FC A0 A5 F5 EB E1 FD A1 8D F9 F0 99 F5 EB E1"},
                    0},
               });
}

} // namespace
