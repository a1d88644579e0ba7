/*
 * Checks ContourGenerator, which turns a matrix pixel and a third coordinate into a value from 0
 * to 1 according to a contour type and its parameters. It also checks the random draws and the
 * Perlin noise behind the noise types. The geometric types measure a pixel centre against the
 * matrix: how far it lies along an angle, its distance from a centre line, point or rectangle, or
 * its angle around the centre. A repeat style and count can fold that measure. The parameters come
 * from the geometric and noise helpers, and the tests also check that empty sizes and extreme
 * parameters give finite values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "programming/contour_generator.h"
#include "programming/minimal_standard_random.h"
#include "support/contour_parameters_of.h"

namespace {

using ContourTest::geometric;
using ContourTest::noise;

TEST(ContourDraws, SeedsZeroAndOneDrawTheSameNumbers)
{
    // Seed 0 draws the same numbers as seed 1.
    for (std::uint32_t seed : {0u, 1u}) {
        MinimalStandardRandom random(seed);
        EXPECT_EQ(1u, random.uniform(0, 65535)) << seed;
        EXPECT_EQ(5572u, random.uniform(0, 65535)) << seed;
        EXPECT_EQ(39411u, random.uniform(0, 65535)) << seed;
    }
}

TEST(ContourGenerator, WithoutATypeEverythingIsZero)
{
    const ContourGenerator none;
    EXPECT_EQ(0.0, none.lookup(0, 0, 0.0));
    EXPECT_EQ(0.0, none.lookup(7, 3, 0.5));
    // Types outside the handled set give 0 instead of failing.
    for (std::uint16_t type : {7, 8, 200}) {
        const ContourGenerator generator(geometric(type, 0, ContourRepeatSawtooth, 0x8000), 5, 5);
        EXPECT_EQ(0.0, generator.lookup(1, 4, 0.0)) << type;
    }
}

TEST(ContourGenerator, LinearRunsAcrossTheMatrix)
{
    // Angle 0: top row to bottom row, whatever the column.
    const ContourGenerator down(geometric(ContourLinear, 0), 8, 4);
    // Pixel centres are used: row y gives (y + 0.5) / height, so row 0 of 4 is 0.125.
    const double rows[] = {0.125, 0.375, 0.625, 0.875};
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 8; ++x)
            EXPECT_DOUBLE_EQ(rows[y], down.lookup(x, y, 0.0)) << x << "," << y;

    // Angle 90: left column to right column.
    const ContourGenerator across(geometric(ContourLinear, 90), 4, 3);
    // At 90 degrees only the column counts: (0 + 0.5) / 4 = 0.125 and (3 + 0.5) / 4 = 0.875.
    EXPECT_NEAR(0.125, across.lookup(0, 2, 0.0), 1e-12);
    EXPECT_NEAR(0.875, across.lookup(3, 0, 0.0), 1e-12);

    // Bilinear: 0 on the centre line, growing both ways.
    const ContourGenerator both(geometric(ContourBilinear, 0), 8, 4);
    // This is the distance of the pixel centre from the centre line, divided by half the height.
    // Row 0 of 4 gives |0.5 − 2| / 2 = 0.75, and rows 1 and 2 both give 0.25.
    EXPECT_DOUBLE_EQ(0.75, both.lookup(0, 0, 0.0));
    EXPECT_DOUBLE_EQ(0.25, both.lookup(5, 1, 0.0));
    EXPECT_DOUBLE_EQ(0.25, both.lookup(5, 2, 0.0));
}

TEST(ContourGenerator, RadialStopsAtItsRadiusUnlessItRepeats)
{
    const ContourGenerator radial(geometric(ContourRadial), 5, 5);
    // The centre is (2.5, 2.5) and the radius is half the height, 2.5. Pixel (3, 2) is 1 away,
    // which gives 0.4.
    EXPECT_EQ(0.0, radial.lookup(2, 2, 0.0));
    EXPECT_DOUBLE_EQ(0.4, radial.lookup(3, 2, 0.0));
    EXPECT_EQ(1.0, radial.lookup(0, 0, 0.0)); // beyond half the height

    ContourParameters corners = geometric(ContourRadial);
    corners.radiusOption = 1; // half the diagonal
    const ContourGenerator toCorners(corners, 6, 8);
    // On 6 x 8 the centre is (3, 4) and half the diagonal is 5. The centre of pixel (0, 0) is 2.5
    // and 3.5 away.
    EXPECT_DOUBLE_EQ(std::sqrt(2.5 * 2.5 + 3.5 * 3.5) / 5.0, toCorners.lookup(0, 0, 0.0));

    // On an 11 x 4 matrix (radius 2) the pixel (7, 0) is 2.5 from the centre: 1.25 folds.
    const struct
    {
        std::uint16_t repeat;
        std::uint32_t count;
        double expected;
    } table[] = {
        {ContourRepeatNone, 65536, 1.0},         {ContourRepeatSawtooth, 65536, 0.25},
        {ContourRepeatTriangle, 65536, 0.75},    {3, 65536, 0.25}, // any other style saws
        {ContourRepeatSawtooth, 0, 1.0},                           // no count, no repeat
        {ContourRepeatSawtooth, 2 * 65536, 0.5},
    };
    // A count of 65536 folds once per radius and 2 × 65536 folds twice. So 1.25 becomes 0.25 as a
    // sawtooth and 0.75 as a triangle, and 2.5 folds to 0.5. With no repeat or no count the value
    // clamps at 1.
    for (const auto &row : table) {
        const ContourGenerator generator(geometric(ContourRadial, 0, row.repeat, row.count), 11, 4);
        EXPECT_DOUBLE_EQ(row.expected, generator.lookup(7, 0, 0.0))
            << row.repeat << " " << row.count;
    }

    // Exactly on a repeat boundary: pixel (4, 4) of a 6 x 5 matrix is 2.5 from the centre.
    const ContourGenerator saw(geometric(ContourRadial, 0, ContourRepeatSawtooth, 65536), 6, 5);
    const ContourGenerator triangle(geometric(ContourRadial, 0, ContourRepeatTriangle, 65536), 6,
                                    5);
    // At exactly one radius the sawtooth wraps to 0 while the triangle peaks at 1.
    EXPECT_EQ(0.0, saw.lookup(4, 4, 0.0));
    EXPECT_EQ(1.0, triangle.lookup(4, 4, 0.0));
}

TEST(ContourGenerator, SquareGrowsInRectangles)
{
    // The zero region is a centre segment as long as width minus height; on 10 x 5 it covers
    // pixels 2 to 7 of the middle row. The value is the larger distance past it on either axis,
    // divided by half the height. Pixel 1 lies 1 past the segment end, giving 0.4, and column 0
    // gives 2 / 2.5 = 0.8 on every row.
    const ContourGenerator square(geometric(ContourSquare), 10, 5);
    for (unsigned x = 2; x <= 7; ++x)
        EXPECT_EQ(0.0, square.lookup(x, 2, 0.0)) << x;
    EXPECT_DOUBLE_EQ(0.4, square.lookup(1, 2, 0.0));
    EXPECT_DOUBLE_EQ(0.4, square.lookup(8, 2, 0.0));
    for (unsigned y = 0; y < 5; ++y)
        EXPECT_DOUBLE_EQ(0.8, square.lookup(0, y, 0.0)) << y;
}

TEST(ContourGenerator, ConicalTurnsAroundTheCentre)
{
    const ContourGenerator cone(geometric(ContourConical, 0), 4, 4);
    // (3, 2) lies at 1.5, 0.5 from the centre: atan2 keeps its fraction of a degree.
    const double expected = std::atan2(0.5, 1.5) * 180.0 / 3.14159265358979323846 / 360.0;
    EXPECT_NEAR(expected, cone.lookup(3, 2, 0.0), 1e-12);
    // Without a twist the value is not a whole number of degrees.
    EXPECT_NE(0.0, std::fmod(cone.lookup(3, 2, 0.0) * 360.0, 1.0));

    // With a positive, negative or extreme twist the values stay in [0, 1) and fall on whole
    // degrees.
    for (std::int16_t twist : {std::int16_t(45), std::int16_t(-45), std::int16_t(-32000)}) {
        ContourParameters twisted = geometric(ContourConical, 10);
        twisted.twist = twist;
        const ContourGenerator generator(twisted, 9, 7);
        for (unsigned y = 0; y < 7; ++y) {
            for (unsigned x = 0; x < 9; ++x) {
                const double v = generator.lookup(x, y, 0.0);
                EXPECT_GE(v, 0.0) << twist;
                EXPECT_LT(v, 1.0) << twist;
                const double degrees = v * 360.0;
                EXPECT_NEAR(std::round(degrees), degrees, 1e-9) << "whole degrees, twist " << twist;
            }
        }
    }
}

TEST(ContourGenerator, PerlinNoiseStartsAtItsMiddle)
{
    // With zero octaves the value sits at 0.5 everywhere.
    const ContourGenerator flat(noise(ContourPerlinNoise, 3, 0), 7, 5);
    for (unsigned x : {0u, 3u, 6u})
        EXPECT_EQ(0.5, flat.lookup(x, 2, 0.25));

    for (std::uint16_t octaves : {1, 3, 8}) {
        const ContourGenerator generator(noise(ContourPerlinNoise, 9, octaves), 7, 5);
        EXPECT_EQ(0.5, generator.lookup(0, 0, 0.0)) << octaves; // every octave on a lattice point
    }

    const ContourGenerator zero(noise(ContourPerlinNoise, 0), 7, 5);
    const ContourGenerator one(noise(ContourPerlinNoise, 1), 7, 5);
    // Seeds 0 and 1 give the same offsets, in line with their identical draws, so their lookups
    // agree as well.
    EXPECT_EQ(one.noiseOffsetX, zero.noiseOffsetX);
    EXPECT_EQ(one.noiseOffsetY, zero.noiseOffsetY);
    EXPECT_EQ(0, one.noiseOffsetX);
    EXPECT_EQ(43, one.noiseOffsetY);
    EXPECT_EQ(one.lookup(3, 4, 0.3), zero.lookup(3, 4, 0.3));
}

TEST(ContourGenerator, NoiseRepeatsForItsSeed)
{
    auto sequence = [](std::uint16_t seed) {
        const ContourGenerator generator(noise(ContourNoise, seed), 3, 3);
        std::vector<double> values;
        for (unsigned i = 0; i < 9; ++i)
            values.push_back(generator.lookup(i % 3, i / 3, 0.0));
        return values;
    };
    // The same seed gives the same values, and every value stays strictly between 0 and 1.
    const std::vector<double> first = sequence(17);
    EXPECT_EQ(first, sequence(17));
    EXPECT_NE(first, sequence(18));
    for (double v : first) {
        EXPECT_GT(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
}

TEST(ContourGenerator, StoredValuesNeverGiveNotANumber)
{
    const ContourParameters contours[] = {
        geometric(ContourLinear, 30, ContourRepeatTriangle, 0xFFFFFFFFu),
        geometric(ContourRadial, 0, ContourRepeatSawtooth, 1),
        geometric(ContourConical, 350, ContourRepeatTriangle, 0),
        geometric(ContourSquare, 0, ContourRepeatSawtooth, 7),
        geometric(ContourBilinear, 400, ContourRepeatNone, 0),
        noise(ContourPerlinNoise, 5, 65535, 65535, 65535),
    };
    const struct
    {
        unsigned width;
        unsigned height;
    } sizes[] = {{0, 0}, {0, 5}, {5, 0}, {1, 1}, {9, 3}};
    // Empty widths and heights, pixels outside the matrix such as (2, 2) on 1 x 1, and counts at
    // the 32-bit limit must still give finite numbers.
    for (const ContourParameters &contour : contours) {
        for (const auto &size : sizes) {
            const ContourGenerator generator(contour, size.width, size.height);
            for (unsigned y = 0; y < 3; ++y) {
                for (unsigned x = 0; x < 3; ++x) {
                    const double v = generator.lookup(x, y, 0.7);
                    EXPECT_FALSE(std::isnan(v))
                        << contour.type << " on " << size.width << "x" << size.height;
                    EXPECT_TRUE(std::isfinite(v));
                }
            }
        }
    }
}

TEST(PerlinNoise, ZeroOnTheLatticeAndBounded)
{
    // Integer lattice points give exactly 0, whatever their coordinates.
    EXPECT_EQ(0.0f, perlinNoise(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(0.0f, perlinNoise(3.0f, -7.0f, 12.0f));
    // The reference implementation's well-known sample, to single precision.
    EXPECT_NEAR(0.136919958784, perlinNoise(3.14f, 42.0f, 7.0f), 1e-5);
    // Infinite or NaN input gives 0 instead of carrying through.
    EXPECT_EQ(0.0f, perlinNoise(INFINITY, 0.5f, 0.5f));
    EXPECT_EQ(0.0f, perlinNoise(0.5f, NAN, 0.5f));
    float largest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const float v = perlinNoise(i * 0.37f, i * 0.11f, i * 0.053f);
        largest = std::max(largest, std::fabs(v));
    }
    // Over 2000 samples the largest size reaches at least 0.1 and stays at most 1.1.
    EXPECT_GT(largest, 0.1f);
    EXPECT_LE(largest, 1.1f);
    // Coordinates past the integer range hash like their low bits instead of overflowing.
    EXPECT_TRUE(std::isfinite(perlinNoise(3.0e12f, 2.5e15f, 0.5f)));
}

} // namespace
