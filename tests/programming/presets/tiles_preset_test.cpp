/*
 * Tests the tiles preset, which splits a matrix into tiles of width × height and numbers each tile
 * by pairing its column and row. A seeded MinimalStandardRandom first draws colours for each
 * pattern and step, then one value per paired cell. That value picks the tile's sequence and its
 * start offset, and with splits it can hand half a tile to a neighbour. tileValues() and paired()
 * replay that numbering and drawing so the tests can predict each fixel's references. The tests
 * also cover the per-pattern sequences, step timing with fades, the records that are refused, the
 * preview and the summary.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "look_preset_test_support.h"
#include "programming/minimal_standard_random.h"
#include "programming/presets/tiles_preset.h"
#include "support/qt_print.h"

namespace {

using namespace LookPresetTest;
using Parameters = TilesPreset::Parameters;
using TilesPreset::TileBuilder;

// Tiles of 3 x 2 from a red-to-blue gradient, 4 steps in 2 s (200 ticks), 3 colour lists.
Parameters tiles()
{
    // A gradient from red to blue, a 2000 ms loop (200 ticks), 4 steps, 3 patterns, tiles of 3 × 2
    // and seed 7.
    Parameters parameters;
    parameters.gradient.addPoint(0, red);
    parameters.gradient.addPoint(65535, blue);
    parameters.usePeriod = true;
    parameters.period = 2000;
    parameters.stepCount = 4;
    parameters.patternCount = 3;
    parameters.width = 3;
    parameters.height = 2;
    parameters.seed = 7;
    return parameters;
}

// The element is placed with no colours; the tiles' colours come from the record's gradient.
TimelineFragment tilesElement(const Parameters &parameters)
{
    TimelineFragment fragment = placed(TimelineElType::Tiles, {});
    recordOf<Parameters>(fragment) = parameters;
    return fragment;
}

// By default this is a 7 × 5 matrix of colour-mixing elements, with every fixel built.
Built built(const Parameters &parameters, const QSize &size = {7, 5},
            const FixtureModelElement &element = mixingElement())
{
    return onMatrix<TilesPreset::LkelBuilder>(tilesElement(parameters), size, element);
}

// The tile table as the builder draws it from the seed: first the colour draws (one per
// pattern and step), then one value per cell of the pairing.
std::vector<std::uint32_t> tileValues(const Parameters &parameters, std::uint32_t steps,
                                      std::uint32_t cells)
{
    // Each pattern takes one draw per step before any tile value, so 3 patterns × 4 steps skip 12
    // draws.
    MinimalStandardRandom random(parameters.seed);
    for (std::uint32_t i = 0; i < parameters.patternCount * steps; ++i)
        random.uniform(0, 65535);
    // The cells argument is the tile columns plus rows, and the table holds cells × (cells − 1) /
    // 2 values. For 3 + 3 = 6 that is 15 values, which covers every paired index up to paired(2,
    // 2) = 12.
    std::vector<std::uint32_t> values(cells * (cells - 1) / 2);
    for (std::uint32_t &value : values)
        value = random.uniform(0, 65535);
    return values;
}

std::uint32_t paired(std::uint32_t column, std::uint32_t row)
{
    // The diagonal d = column + row contributes d(d + 1) / 2, and the row is then added. For (1,
    // 1): d = 2, giving 3 + 1 = 4; for (0, 1): 1 + 1 = 2.
    return row + (column + row) * (column + row + 1) / 2;
}

TEST(Tiles, TheGridIsNumberedByPairing)
{
    Parameters parameters = tiles();
    parameters.width = 1;
    parameters.height = 1;
    // With one-pixel tiles, each pixel's tile index is its own pairing.
    const TileBuilder single(parameters, {4, 4}, 10000, true);
    EXPECT_EQ(0u, single.getTileIndex(0, 0));
    EXPECT_EQ(1u, single.getTileIndex(1, 0));
    EXPECT_EQ(2u, single.getTileIndex(0, 1));
    EXPECT_EQ(4u, single.getTileIndex(1, 1));
    // Pixels outside the 4 × 4 matrix have no tile.
    EXPECT_EQ(TileBuilder::NoTile, single.getTileIndex(4, 0));

    // 7 x 5 in tiles of 3 x 2: three columns (the last one pixel wide) and three rows.
    const TileBuilder grid(tiles(), {7, 5}, 10000, true);
    // (2, 1) falls in the same 3 × 2 tile as (0, 0).
    EXPECT_EQ(grid.getTileIndex(0, 0), grid.getTileIndex(2, 1));
    // (6, 4) is tile column 2 and row 2.
    EXPECT_EQ(paired(2, 2), grid.getTileIndex(6, 4));
    // Three tile columns span x = 0 to 8 and three rows span y = 0 to 5, so x = 9 and y = 6 are
    // past the grid.
    EXPECT_EQ(TileBuilder::NoTile, grid.getTileIndex(9, 0));
    EXPECT_EQ(TileBuilder::NoTile, grid.getTileIndex(0, 6));
}

TEST(Tiles, FixelsReferToTheirTilesSequenceAndOffset)
{
    const Parameters parameters = tiles();
    const Built run = built(parameters);
    ASSERT_TRUE(run.initialised);
    // Three columns and three rows: 6 x 5 / 2 cells.
    const std::vector<std::uint32_t> values = tileValues(parameters, 4, 6);
    std::uint32_t fixel = 0;
    for (std::uint32_t y = 0; y < 5; ++y) {
        for (std::uint32_t x = 0; x < 7; ++x, ++fixel) {
            const std::vector<Lkel> lkels = run.of(fixel);
            ASSERT_EQ(4u, lkels.size());
            // The value selects one of the 3 sequences by modulo. It also gives an offset scaled
            // onto the 200-tick loop: a value of 32768 gives 6553600 / 65535 = 100 ticks, and
            // 65535 wraps to 0.
            const std::uint32_t value = values[paired(x / 3, y / 2)];
            for (const Lkel &lkel : lkels) {
                EXPECT_EQ(std::uint32_t(Lkel::LKEL_SEQUENCE_REF), lkel.getType());
                EXPECT_EQ(value % 3, lkel.getSequenceRef()) << x << "," << y;
                EXPECT_EQ(std::int32_t(value * 200u / 65535u % 200u), lkel.getFxOffset());
                EXPECT_EQ(200, lkel.getFxPeriod());
                EXPECT_EQ(4095, lkel.getFxActive());
                EXPECT_EQ(3u, lkel.getCrossfadePath());
            }
        }
    }
    // A fixel beyond the grid (which ends at column 8 and row 5) gets nothing; intensity
    // alone for an element without colour.
    EXPECT_TRUE(onMatrix<TilesPreset::LkelBuilder>(tilesElement(parameters), {7, 5},
                                                   mixingElement(), {{9, 0}, {0, 6}, {-1, 0}})
                    .lkels()
                    .empty());
    // An intensity-only element gets one lkel per fixel: 35 for 7 × 5.
    EXPECT_EQ(35u, built(parameters, {7, 5}, intensityElement()).lkels().size());
}

TEST(Tiles, SequencesHoldEveryStepAndCloseTheLoop)
{
    const Built run = built(tiles());
    // There is one sequence per pattern. Each function holds the 4 steps plus a repeat of the
    // first step, which closes the loop.
    ASSERT_EQ(3u, run.look.getSequences().size());
    for (const LookSequence &sequence : run.look.getSequences()) {
        ASSERT_EQ(5u, sequence.allSteps().size());
        for (const auto &function : sequence.allSteps()) {
            ASSERT_EQ(5u, function.second.size()) << function.first;
            EXPECT_EQ(function.second.front(), function.second.back());
            for (const std::uint32_t value : function.second)
                EXPECT_LE(value, 65536u);
        }
        // Colours at full brightness between red and blue: no green, so full magenta.
        for (const std::uint32_t magenta : *sequence.getSteps(2))
            EXPECT_EQ(65536u, magenta);
    }
}

// A record's seed fully determines its look: the same record gives the same look, and seeds 0 and
// 1 behave alike.
TEST(Tiles, SameRecordSameTiles)
{
    const Built first = built(tiles());
    EXPECT_EQ(first.look, built(tiles()).look);
    Parameters zero = tiles();
    zero.seed = 0;
    Parameters one = tiles();
    one.seed = 1;
    EXPECT_EQ(built(zero).look, built(one).look);
    EXPECT_NE(built(one).look, first.look);
    EXPECT_EQ(TilesPreset::renderImage(zero, 9, 7), TilesPreset::renderImage(one, 9, 7));
}

// Each row sets a period, step count and fade. It then checks the number of values in the first
// function and the active time of the first lkel.
TEST(Tiles, StepTiming)
{
    const struct
    {
        const char *what;
        std::uint32_t period; // ms
        std::uint8_t stepCount;
        std::int32_t fade; // ms
        std::size_t values;
        std::int32_t active;
    } table[] = {
        {"no fade", 2000, 4, 0, 5, 4095},
        {"a fade of a fifth of a step", 2000, 4, 100, 5, 3276},
        {"a fade longer than a step holds nothing", 2000, 4, 600, 5, 0},
        {"20 ticks for 25 steps: one step", 200, 25, 0, 2, 4095},
    };
    // Here a step is 2000 / 4 = 500 ms. A 100 ms fade is a fifth of a step, leaving 4095 × 4 / 5 =
    // 3276 active; a fade of 600 ms leaves 0. A 200 ms loop is 20 ticks, too few for 25 steps, so
    // it holds one step and its closing repeat.
    for (const auto &row : table) {
        Parameters parameters = tiles();
        parameters.period = row.period;
        parameters.stepCount = row.stepCount;
        parameters.fade = row.fade;
        const Built run = built(parameters);
        ASSERT_TRUE(run.initialised) << row.what;
        EXPECT_EQ(row.values, run.look.getSequences().front().getSteps(0)->size()) << row.what;
        EXPECT_EQ(row.active, run.lkels().front().getFxActive()) << row.what;
    }
}

// In each tile's value, bit 0 halves the tile and bit 1 chooses the split across width or height.
// Bit 2 chooses which half takes the next cell's index, reduced modulo the table size of 6. For
// example, cell (1, 1) lending downward gets paired(1, 2) = 8, and 8 % 6 = 2.
TEST(Tiles, HalvedTilesLendOneHalfToTheNeighbouringCell)
{
    // 8 x 8 in tiles of 4 x 4: a 2 x 2 grid, 6 cells in the pairing.
    unsigned halved = 0;
    for (std::uint16_t seed = 1; seed <= 12; ++seed) {
        Parameters parameters = tiles();
        parameters.width = 4;
        parameters.height = 4;
        parameters.splits = 1;
        parameters.seed = seed;
        const TileBuilder builder(parameters, {8, 8}, 10000, true);
        // Two columns plus two rows make 4, giving a table of 4 × 3 / 2 = 6 values.
        const std::vector<std::uint32_t> values = tileValues(parameters, 4, 4);
        for (std::uint32_t y = 0; y < 8; ++y) {
            for (std::uint32_t x = 0; x < 8; ++x) {
                const std::uint32_t c = x / 4;
                const std::uint32_t r = y / 4;
                const std::uint32_t own = paired(c, r);
                const std::uint32_t v = values[own];
                std::uint32_t expected = own;
                if (v & 1u) {
                    const bool acrossWidth = v & 2u;
                    const bool firstHalf = acrossWidth ? (x % 4) < 2 : (y % 4) < 2;
                    if (bool(v & 4u) == firstHalf)
                        expected = (acrossWidth ? paired(c + 1, r) : paired(c, r + 1)) % 6;
                }
                EXPECT_EQ(expected, builder.getTileIndex(x, y)) << seed << ": " << x << "," << y;
            }
        }
        // Counting the halved cells over all seeds keeps the test from passing with splitting
        // never exercised.
        for (std::uint32_t cell : {paired(0, 0), paired(0, 1), paired(1, 0), paired(1, 1)})
            halved += values[cell] & 1u;
    }
    EXPECT_GT(halved, 0u);
}

// A zero width, height, step count, pattern count or loop count leaves the builder uninitialised
// and creates no sequences.
TEST(Tiles, RecordsThatCannotBeTiledAreRefused)
{
    Parameters noWidth = tiles();
    noWidth.width = 0;
    Parameters noHeight = tiles();
    noHeight.height = 0;
    Parameters noSteps = tiles();
    noSteps.stepCount = 0;
    Parameters noLists = tiles();
    noLists.patternCount = 0;
    Parameters noCount = tiles();
    noCount.usePeriod = false;
    noCount.period = 0;
    for (const Parameters *parameters : {&noWidth, &noHeight, &noSteps, &noLists, &noCount}) {
        const Built run = built(*parameters);
        EXPECT_FALSE(run.initialised);
        EXPECT_TRUE(run.look.getSequences().empty());
    }
    // The previews of such records stay blank (a count of 0 still previews).
    for (const Parameters *parameters : {&noWidth, &noHeight, &noSteps, &noLists}) {
        // These previews keep the size but stay black at the far corner.
        const QImage image = TilesPreset::renderImage(*parameters, 5, 3);
        ASSERT_EQ(QSize(5, 3), image.size());
        EXPECT_EQ(qRgb(0, 0, 0), image.pixel(4, 2));
    }
    // A count of 0 still previews.
    EXPECT_NE(qRgb(0, 0, 0), TilesPreset::renderImage(noCount, 5, 3).pixel(4, 2));

    // A grid past the largest tile table is refused rather than allocated.
    Parameters fine = tiles();
    // One-pixel tiles on a 5000 × 5000 matrix need a pairing table too large to build, so the
    // builder reports itself invalid; 1000 × 1000 is accepted.
    fine.width = 1;
    fine.height = 1;
    EXPECT_FALSE(TileBuilder(fine, {5000, 5000}, 10000, true).isValid());
    EXPECT_TRUE(TileBuilder(fine, {1000, 1000}, 10000, true).isValid());
}

TEST(Tiles, PreviewShowsEachTileInOneColour)
{
    const QImage image = TilesPreset::renderImage(tiles(), 7, 5);
    ASSERT_EQ(QSize(7, 5), image.size());
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            // Every pixel matches the top-left pixel of its 3 × 2 tile, and the red-to-blue
            // gradient never adds green.
            EXPECT_EQ(image.pixel(x / 3 * 3, y / 2 * 2), image.pixel(x, y)) << x << "," << y;
            EXPECT_EQ(0, qGreen(image.pixel(x, y)));
        }
    }
    // An empty gradient has nothing to draw.
    Parameters empty = tiles();
    // With no gradient points the preview stays black.
    empty.gradient.clear();
    EXPECT_EQ(qRgb(0, 0, 0), TilesPreset::renderImage(empty, 7, 5).pixel(3, 3));
    EXPECT_EQ(QSize(7, 5), TilesPreset::renderIcon(tiles(), 7, 5).size());
}

TEST(Tiles, Summary)
{
    // The 1500 ms fade prints as 1.5s. Clearing the gradient drops the stop list, and usePeriod
    // false turns the period into "Count".
    Parameters parameters = tiles();
    parameters.fade = 1500;
    parameters.splits = 1;
    EXPECT_EQ(QStringLiteral("(255,0,0) at 0%, (0,0,255) at 100%, Period 2s, Width 3, Height 2, "
                             "Splits 1, Step Count 4, Fade Time 1.5s, Seed 7"),
              TilesPreset::getParameterSummary(parameters));
    parameters.gradient.clear();
    parameters.usePeriod = false;
    parameters.period = 3;
    EXPECT_EQ(QStringLiteral("Count 3, Width 3, Height 2, Splits 1, Step Count 4, Fade Time 1.5s, "
                             "Seed 7"),
              TilesPreset::getParameterSummary(parameters));
}

} // namespace
