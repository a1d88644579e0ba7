/*
 * Checks the colour conversions between RGB and hue, saturation and intensity in several number
 * formats. These are 8-bit RGB against 16-bit fixed point where 65536 is full scale, floats where
 * 1.0 is full scale, a 16-bit RGB variant and a 20-bit one. Exact tables pin the rounding of each
 * conversion. The wrap and round-trip tests check that hue is taken modulo one full turn and that
 * converting there and back loses at most one step per channel. Red is reported at the top of the
 * hue range (65536 or 1.0), not at zero.
 */
#include <gtest/gtest.h>

#include "frelm_core/colour_space.h"

#include <cmath>
#include <cstdlib>

namespace {

// One row of the 8-bit to fixed-point table: the RGB input and the expected hue, saturation and
// intensity, each in 0..65536.
struct HsiCase
{
    std::uint32_t r, g, b;
    std::uint32_t hue, saturation, intensity;
};

class RgbToHsiTable : public ::testing::TestWithParam<HsiCase>
{};

TEST_P(RgbToHsiTable, GivesExactFixedPointValues)
{
    const HsiCase &c = GetParam();
    // Starting the outputs at 1 makes a conversion that leaves an output unwritten fail the rows
    // that expect 0, such as black.
    std::uint32_t h = 1, s = 1, i = 1;
    rgbToHsi(c.r, c.g, c.b, h, s, i);
    EXPECT_EQ(c.hue, h);
    EXPECT_EQ(c.saturation, s);
    EXPECT_EQ(c.intensity, i);
}

// Expected values are exact fractions rounded to nearest. Green's hue 65536/3 = 21845.33 gives
// 21845, blue's 2*65536/3 = 43690.67 gives 43691, and grey 128 gives 128*65536/255 = 32896.5,
// rounded to 32897.
INSTANTIATE_TEST_SUITE_P(
    Colours, RgbToHsiTable,
    ::testing::Values(
        HsiCase{255, 0, 0, 65536, 65536, 65536}, HsiCase{0, 255, 0, 21845, 65536, 65536},
        HsiCase{0, 0, 255, 43691, 65536, 65536}, HsiCase{255, 255, 0, 10923, 65536, 65536},
        HsiCase{255, 128, 0, 5483, 65536, 65536}, HsiCase{255, 255, 255, 0, 0, 65536},
        HsiCase{128, 128, 128, 0, 0, 32897}, HsiCase{0, 0, 0, 0, 0, 0},
        HsiCase{10, 20, 30, 38229, 43691, 7710}, HsiCase{1, 0, 0, 65536, 65536, 257},
        // Inputs above 255 count as 255.
        HsiCase{300, 0, 0, 65536, 65536, 65536}, HsiCase{300, 300, 300, 0, 0, 65536}));

TEST(HsiToRgb, ExactComponents)
{
    // Each row is a fixed-point HSI input and the 8-bit RGB it must give; the sixth row inverts
    // the 10,20,30 row of the table above.
    const struct
    {
        std::uint32_t h, s, i, r, g, b;
    } rows[] = {
        {5483, 65536, 65536, 255, 128, 0},
        {21845, 65536, 65536, 0, 255, 0},
        {43691, 65536, 65536, 0, 0, 255},
        {10923, 65536, 65536, 255, 255, 0},
        // A fraction of 100/65536 into the third sextant already gives 1: the rounding
        // term is 0xFD02, not one half.
        {21862, 65536, 65536, 0, 255, 1},
        {38229, 43691, 7710, 10, 20, 30},
        {0, 32768, 65536, 255, 127, 127},
    };
    // The hue is printed on failure because it picks the sextant; for example 21862*6 = 131172
    // lies 100 past the third sextant's start at 2*65536.
    for (const auto &row : rows) {
        std::uint32_t r, g, b;
        hsiToRgb(row.h, row.s, row.i, r, g, b);
        EXPECT_EQ(row.r, r) << row.h;
        EXPECT_EQ(row.g, g) << row.h;
        EXPECT_EQ(row.b, b) << row.h;
    }
}

TEST(HsiToRgb, RedAndHueWrap)
{
    std::uint32_t r, g, b;
    // Hue 65536 is one full turn and must come out as pure red.
    hsiToRgb(65536, 65536, 65536, r, g, b);
    EXPECT_EQ(255u, r);
    EXPECT_EQ(0u, g);
    EXPECT_EQ(0u, b);

    // Adding 65536 to the hue must give identical output, so hue is reduced modulo one turn rather
    // than clamped.
    for (std::uint32_t hue : {1000u, 30000u, 50000u}) {
        std::uint32_t r1, g1, b1, r2, g2, b2;
        hsiToRgb(hue, 40000, 50000, r1, g1, b1);
        hsiToRgb(hue + 65536, 40000, 50000, r2, g2, b2);
        EXPECT_EQ(r1, r2);
        EXPECT_EQ(g1, g2);
        EXPECT_EQ(b1, b2);
    }
}

TEST(HsiToRgb, NoSaturationGivesGrey)
{
    for (std::uint32_t intensity : {0u, 1u, 257u, 32897u, 40000u, 65536u}) {
        std::uint32_t r, g, b;
        hsiToRgb(12345, 0, intensity, r, g, b);
        // With no saturation, all three channels equal the intensity scaled back to 0..255 with
        // rounding: intensity 32897 gives (8388735 + 32768) / 65536 = 128, and 257 gives 1.
        const std::uint32_t grey = (255 * intensity + 32768) / 65536;
        EXPECT_EQ(grey, r) << intensity;
        EXPECT_EQ(grey, g) << intensity;
        EXPECT_EQ(grey, b) << intensity;
    }
}

TEST(HsiToRgb, TenTwentyThirtyComesBack)
{
    std::uint32_t r, g, b;
    hsiToRgb(38229, 43691, 7710, r, g, b);
    EXPECT_EQ(10u, r);
    EXPECT_EQ(20u, g);
    EXPECT_EQ(30u, b);
}

// Every 8-bit colour on a coarse grid (with the extremes) survives the round trip
// within one step per channel.
TEST(HsiToRgb, RoundTripWithinOnePerChannel)
{
    // The grid takes both ends, the values next to them and the neighbours 127..129 of the
    // midpoint, where rounding errors would show.
    const std::uint32_t steps[] = {0, 1, 2, 7, 31, 64, 100, 127, 128, 129, 200, 254, 255};
    for (std::uint32_t r : steps)
        for (std::uint32_t g : steps)
            for (std::uint32_t b : steps) {
                std::uint32_t h, s, i, r2, g2, b2;
                rgbToHsi(r, g, b, h, s, i);
                // The fixed-point outputs must not exceed full scale before they are fed back into
                // hsiToRgb.
                ASSERT_LE(h, 65536u);
                ASSERT_LE(s, 65536u);
                ASSERT_LE(i, 65536u);
                hsiToRgb(h, s, i, r2, g2, b2);
                EXPECT_LE(std::abs(int(r) - int(r2)), 1) << r << "," << g << "," << b;
                EXPECT_LE(std::abs(int(g) - int(g2)), 1) << r << "," << g << "," << b;
                EXPECT_LE(std::abs(int(b) - int(b2)), 1) << r << "," << g << "," << b;
            }
}

TEST(FloatHsi, PrimariesAndGrey)
{
    struct Row
    {
        float r, g, b, h, s, i;
    };
    // The float conversion reports red's hue as 1.0 (written 5/6 + 1/6), and clamps the 2.0 input
    // so it gives the same result as 1.0.
    const Row rows[] = {
        {1.0f, 0.0f, 0.0f, 5.0f / 6.0f + 1.0f / 6.0f, 1.0f, 1.0f},
        {0.0f, 1.0f, 0.0f, 2.0f / 6.0f, 1.0f, 1.0f},
        {0.0f, 0.0f, 1.0f, 4.0f / 6.0f, 1.0f, 1.0f},
        {0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.5f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {2.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Row &row : rows) {
        float h, s, i;
        rgbToHsi(row.r, row.g, row.b, h, s, i);
        EXPECT_FLOAT_EQ(row.h, h) << row.r << "," << row.g << "," << row.b;
        EXPECT_FLOAT_EQ(row.s, s);
        EXPECT_FLOAT_EQ(row.i, i);
    }
}

TEST(FloatHsi, HueWrapsAndRoundTrips)
{
    float r1, g1, b1, r2, g2, b2;
    // Hue 1.25 must give the same colour as 0.25, one full turn apart.
    hsiToRgb(1.25f, 0.8f, 0.9f, r1, g1, b1);
    hsiToRgb(0.25f, 0.8f, 0.9f, r2, g2, b2);
    EXPECT_FLOAT_EQ(r2, r1);
    EXPECT_FLOAT_EQ(g2, g1);
    EXPECT_FLOAT_EQ(b2, b1);

    float h, s, i, r, g, b;
    rgbToHsi(0.2f, 0.6f, 0.9f, h, s, i);
    hsiToRgb(h, s, i, r, g, b);
    // The float round trip is held to 1e-5 rather than exactly, to allow for single-precision
    // rounding.
    EXPECT_NEAR(0.2f, r, 1e-5);
    EXPECT_NEAR(0.6f, g, 1e-5);
    EXPECT_NEAR(0.9f, b, 1e-5);
}

// A hue just below zero lands on exactly 6 sextants in single precision; it is red,
// not a missing colour.
TEST(FloatHsi, HueJustBelowZeroIsRed)
{
    float r = -1.0f, g = -1.0f, b = -1.0f;
    hsiToRgb(-1e-9f, 1.0f, 1.0f, r, g, b);
    EXPECT_FLOAT_EQ(1.0f, r);
    EXPECT_FLOAT_EQ(0.0f, g);
    EXPECT_FLOAT_EQ(0.0f, b);
}

TEST(Res16Hsi, FullScaleValues)
{
    struct Row
    {
        std::uint32_t r, g, b, h, s, i;
    };
    // Here RGB is 16-bit fixed point too. Unlike the 8-bit table, blue's hue is 43690, so this
    // variant drops the fraction of 2*65536/3 instead of rounding up. The 70000 input is clamped
    // to 65536.
    const Row rows[] = {
        {65536, 0, 0, 65536, 65536, 65536},
        {0, 65536, 0, 21845, 65536, 65536},
        {0, 0, 65536, 43690, 65536, 65536},
        {32768, 32768, 32768, 0, 0, 32768},
        {0, 0, 0, 0, 0, 0},
        {70000, 0, 0, 65536, 65536, 65536},
    };
    for (const Row &row : rows) {
        std::uint32_t h, s, i;
        rgbToHsi_res16(row.r, row.g, row.b, h, s, i);
        EXPECT_EQ(row.h, h) << row.r << "," << row.g << "," << row.b;
        EXPECT_EQ(row.s, s);
        EXPECT_EQ(row.i, i);
    }

    std::uint32_t r, g, b;
    hsiToRgb_res16(21845, 65536, 65536, r, g, b);
    EXPECT_EQ(2u, r); // 21845 * 6 falls 2 short of the green sextant's start
    EXPECT_EQ(65536u, g);
    EXPECT_EQ(0u, b);
    // Zero saturation gives grey with every channel equal to the intensity, with no rescaling.
    hsiToRgb_res16(0, 0, 32768, r, g, b);
    EXPECT_EQ(32768u, r);
    EXPECT_EQ(32768u, g);
    EXPECT_EQ(32768u, b);
}

TEST(Hsi20, ScaledToTwentyBits)
{
    std::uint32_t h, s, i;
    // The 20-bit variant uses 1048576 as full scale for all three outputs.
    rgbTohsi20(255, 0, 0, h, s, i);
    EXPECT_EQ(1048576u, h);
    EXPECT_EQ(1048576u, s);
    EXPECT_EQ(1048576u, i);
    rgbTohsi20(0, 255, 0, h, s, i);
    // Green's hue is one third of full scale rounded to nearest: (2*1048576 + 3) / 6 = 349525.
    EXPECT_EQ((2u * 1048576u + 3u) / 6u, h);
    rgbTohsi20(0, 0, 0, h, s, i);
    EXPECT_EQ(0u, h);
    EXPECT_EQ(0u, s);
    EXPECT_EQ(0u, i);
    rgbTohsi20(128, 128, 128, h, s, i);
    EXPECT_EQ(0u, h);
    EXPECT_EQ(0u, s);
    // Intensity is 128/255 of full scale: 134217728 / 255 gives 526344.
    EXPECT_EQ(128u * 1048576u / 255u, i);
}

} // namespace
