/*
 * Checks the 16-bit time code and the skew and shuffle helpers against tables of expected values.
 * The Time16 tests pin down four ranges of one, ten, a hundred and a thousand centiseconds per
 * code by trying each range's first and last codes in both directions. The CalculateSkew tests
 * read back the period and offset after each call. The PrepareShuffleLookup tests check that the
 * table is a repeatable permutation of the seed alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "programming/time_code.h"

namespace {

// Each value takes the finest range that can hold it and rounds down to that range's step: 8195 is
// past 8191, so it gets 0x2000, which decodes to 8190. Values past 34495090 clamp to 0xFFFF
// instead of wrapping into a small code.
TEST(Time16, EncodingRoundsDownWithinEachRange)
{
    struct Row
    {
        std::int32_t centisecs;
        std::uint16_t code;
    };
    const std::vector<Row> rows = {
        {0, 0x0000},
        {8191, 0x1FFF},
        {8192, 0x2000},
        {8195, 0x2000},
        {90109, 0x3FFF},
        {90110, 0x4000},
        {1728390, 0x7FFF},
        {1728490, 0x8000},
        {34496090, 0xFFFF},
        {34495090, 0xFFFF},
        {0x7FFFFFFF, 0xFFFF},
        // A negative time is none, not one of many hours.
        {-1, 0x0000},
        {-90000, 0x0000},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.code, centisecsToTime16(row.centisecs)) << row.centisecs;
}

// Decoding is a base plus a step times the code's offset into its range, with bases 0, 8190, 90090
// and 1728090 and steps 1, 10, 100 and 1000, so 0x4001 gives 90090 + 100 = 90190. Each base lies
// below the top of the range before it, so 0x1FFF (8191) decodes to more than 0x2000 (8190).
TEST(Time16, DecodingTestsTheTopBitsAndIsNotMonotonicAtTheSeams)
{
    struct Row
    {
        std::uint16_t code;
        std::int32_t centisecs;
    };
    const std::vector<Row> rows = {
        {0x0000, 0},     {0x1FFF, 8191},    {0x2000, 8190},    {0x3FFF, 90100},
        {0x4000, 90090}, {0x7FFF, 1728390}, {0x8000, 1728090}, {0xFFFF, 34495090},
        {0x2001, 8200},  {0x4001, 90190},   {0x8001, 1729090},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.centisecs, time16ToCentisecs(row.code)) << std::hex << row.code;
}

TEST(Time16, EveryCodeOfTheFirstRangeRoundTrips)
{
    // Only the first range has one code per centisecond, so only there must every value survive an
    // encode and a decode exactly; ASSERT ends the test at the first failure.
    for (std::int32_t cs = 0; cs <= 8191; ++cs)
        ASSERT_EQ(cs, time16ToCentisecs(centisecsToTime16(cs)));
}

// One expected result: the fade fills the period before the call, and period and offset are what
// must come out.
struct SkewRow
{
    std::uint32_t type;
    std::uint32_t direction;
    std::uint32_t index;
    std::uint32_t count;
    std::int32_t period; // out
    std::int32_t offset; // out
    std::uint32_t steps = 1;
    std::uint32_t groupSize = 1;
    std::int32_t fade = 1000;
};

TEST(CalculateSkew, EachTypeAndDirection)
{
    // With a fade of 1000 over five elements, Individually gives a period of 200 and an offset of
    // index times 200, so index 3 gets 600; backwards counts from the other end. Snaps has no
    // period and spreads offsets over count - 1 gaps. Wave and Spread keep periods of 250 and 500
    // and spread the remainder, so index 2 gets 2 × 750 / 4 = 375 or 2 × 500 / 4 = 250. Multispeed
    // shortens the period by a quarter per index.
    const std::vector<SkewRow> rows = {
        // Individually, forwards and backwards.
        {SkewIndividually, SkewForwards, 3, 5, 200, 600},
        {SkewIndividually, SkewBackwards, 3, 5, 200, 200},
        // Snaps, with one element the offset is 0.
        {SkewSnaps, SkewForwards, 4, 5, 0, 1000},
        {SkewSnaps, SkewForwards, 0, 1, 0, 0},
        {SkewWave, SkewForwards, 2, 5, 250, 375},
        {SkewWave, SkewForwards, 0, 1, 250, 0},
        {SkewSpread, SkewForwards, 2, 5, 500, 250},
        {SkewSpread, SkewForwards, 0, 1, 500, 0},
        {SkewStaggered, SkewForwards, 2, 5, 600, 400},
        {SkewMultispeed, SkewForwards, 0, 4, 1000, 0},
        {SkewMultispeed, SkewForwards, 1, 4, 750, 0},
        {SkewMultispeed, SkewForwards, 2, 4, 500, 0},
        {SkewMultispeed, SkewForwards, 3, 4, 250, 0},
        // No skew and unknown kinds leave the values alone (the offset comes in as 7).
        {SkewNone, SkewForwards, 2, 5, 1000, 7},
        {7, SkewForwards, 2, 5, 1000, 7},
        // An unknown direction counts as forwards.
        {SkewIndividually, 9, 3, 5, 200, 600},
        // In and out over five elements: positions 0 1 2 1 0 and 2 1 0 1 2 over three.
        {SkewSnaps, SkewIn, 0, 5, 0, 0},
        {SkewSnaps, SkewIn, 1, 5, 0, 500},
        {SkewSnaps, SkewIn, 2, 5, 0, 1000},
        {SkewSnaps, SkewIn, 3, 5, 0, 500},
        {SkewSnaps, SkewIn, 4, 5, 0, 0},
        {SkewSnaps, SkewOut, 0, 5, 0, 1000},
        {SkewSnaps, SkewOut, 1, 5, 0, 500},
        {SkewSnaps, SkewOut, 2, 5, 0, 0},
        {SkewSnaps, SkewOut, 3, 5, 0, 500},
        {SkewSnaps, SkewOut, 4, 5, 0, 1000},
        // In and out over one or two elements change nothing, whatever the kind.
        {SkewIndividually, SkewIn, 1, 2, 1000, 7},
        {SkewStaggered, SkewOut, 0, 2, 1000, 7},
        {SkewSnaps, SkewIn, 0, 1, 1000, 7},
        // Steps repeat the positions; a group shares one position.
        {SkewIndividually, SkewForwards, 4, 9, 333, 333, 3},
        {SkewIndividually, SkewForwards, 3, 5, 333, 333, 1, 2},
        // A long fade over many elements does not wrap.
        {SkewIndividually, SkewForwards, 59999, 60000, 574, 34494515, 1, 1, 34495090},
    };
    const std::vector<std::uint16_t> noShuffle;
    // With three steps, index 4 takes position 4 mod 3 = 1 of three, 333. The last row needs 59999
    // × 34495090 / 60000 = 34494515, a product beyond 32 bits; the rounded period 574 times 59999
    // would give 34439426.
    for (const SkewRow &row : rows) {
        // The period goes in as the fade and the offset as 7, so rows that change nothing expect
        // these values back.
        std::int32_t period = row.fade;
        std::int32_t offset = 7;
        calculateSkew(row.type, row.direction, period, offset, row.index, row.count, noShuffle,
                      row.steps, row.groupSize);
        EXPECT_EQ(row.period, period) << "type " << row.type << " direction " << row.direction
                                      << " index " << row.index << " of " << row.count;
        EXPECT_EQ(row.offset, offset) << "type " << row.type << " direction " << row.direction
                                      << " index " << row.index << " of " << row.count;
    }
}

TEST(CalculateSkew, ShuffledTakesThePositionFromTheTable)
{
    // Index 0 reads position 3 from the table, and Snaps over five positions puts it at 3 × 1000 /
    // 4 = 750.
    const std::vector<std::uint16_t> shuffle = {3, 0, 2, 1, 4};
    std::int32_t period = 1000;
    std::int32_t offset = 0;
    calculateSkew(SkewSnaps, SkewShuffled, period, offset, 0, 5, shuffle, 1, 1);
    EXPECT_EQ(750, offset);
}

TEST(PrepareShuffleLookup, SmallCountsAndTheFixedLastEntry)
{
    // The nines show whether a call rewrote the table.
    std::vector<std::uint16_t> table = {9, 9};
    prepareShuffleLookup(table, 0, 1);
    EXPECT_EQ((std::vector<std::uint16_t>{9, 9}), table);
    // A count of zero left both entries in place; a count of one resizes the table to the single
    // entry 0.
    prepareShuffleLookup(table, 1, 1);
    EXPECT_EQ((std::vector<std::uint16_t>{0}), table);
    // The last entry stays fixed, so with two entries the first has nowhere to go, whatever the
    // seed.
    for (std::uint32_t seed : {0u, 1u, 2u, 77u, 0xFFFFFFFFu}) {
        prepareShuffleLookup(table, 2, seed);
        EXPECT_EQ((std::vector<std::uint16_t>{0, 1}), table) << seed;
    }
}

TEST(PrepareShuffleLookup, APermutationThatDependsOnlyOnTheSeed)
{
    std::vector<std::uint16_t> sorted(40);
    std::iota(sorted.begin(), sorted.end(), std::uint16_t(0));
    bool anyMoved = false;
    // Each seed builds the table twice; the two builds must match, end in 39 and sort back to
    // 0..39.
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        std::vector<std::uint16_t> first, second;
        prepareShuffleLookup(first, 40, seed);
        prepareShuffleLookup(second, 40, seed);
        EXPECT_EQ(first, second) << seed;
        EXPECT_EQ(39, first.back()) << seed;
        anyMoved = anyMoved || first != sorted;
        std::sort(first.begin(), first.end());
        EXPECT_EQ(sorted, first) << seed;
    }
    // At least one seed must change the order, or an identity table would pass.
    EXPECT_TRUE(anyMoved);

    // Not the process-wide generator: drawing from it in between changes nothing.
    std::vector<std::uint16_t> before, after;
    prepareShuffleLookup(before, 40, 5);
    std::srand(123);
    (void)std::rand();
    prepareShuffleLookup(after, 40, 5);
    EXPECT_EQ(before, after);
}

} // namespace
