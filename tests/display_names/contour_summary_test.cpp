/*
 * Checks contourParamsToString against a table pairing contour parameters with the text expected
 * for each. The table covers every geometric type, both noise types, an unnamed repeat style and
 * types that yield an empty string.
 */
#include <gtest/gtest.h>

#include "display_names/contour_summary.h"
#include "support/contour_parameters_of.h"
#include "support/qt_print.h"

namespace {

using ContourTest::geometric;

// The noise types with their scales, depth and seed.
ContourParameters noise(std::uint16_t type, std::uint16_t xScale, std::uint16_t yScale,
                        std::uint16_t depth, std::uint16_t seed)
{
    // Reorders the arguments into ContourTest::noise's order of type, seed, depth and scales, so
    // the table reads in the order the summary prints them.
    return ContourTest::noise(type, seed, depth, xScale, yScale);
}

TEST(ContourSummary, EachTypeNamesItsOwnFields)
{
    const struct
    {
        ContourParameters contour;
        const char *expected;
    } table[] = {
        {geometric(ContourLinear, 45, 0, 0x10000), "Linear, Angle 45, Repeat Style None"},
        {geometric(ContourConical, 90, 2, 0x00028000),
         "Conical, Angle 90, Repeat Style Triangle, Repeat Count 2.5"},
        {geometric(ContourBilinear, 0, 1, 0x00010000),
         "Bilinear, Angle 0, Repeat Style Sawtooth, Repeat Count 1"},
        {geometric(ContourRadial, 45, 1, 0x00030000),
         "Radial, Repeat Style Sawtooth, Repeat Count 3"},
        {geometric(ContourSquare, 10, 2, 0x00018000),
         "Square, Repeat Style Triangle, Repeat Count 1.5"},
        {geometric(ContourSquare, 10, 7, 0x00018000), "Square, Repeat Style , Repeat Count 1.5"},
        {noise(ContourNoise, 10, 20, 4, 7), "Noise, Seed 7"},
        {noise(ContourPerlinNoise, 10, 20, 4, 7),
         "Perlin Noise, X Scale 10, Y Scale 20, Depth 4, Seed 7"},
        {geometric(ContourTypeMixed, 45, 1, 0x10000), ""},
        {geometric(200, 45, 1, 0x10000), ""},
    };
    // Radial and Square omit the angle, style 7 prints an empty name, and 0x00028000 reads as
    // count 2.5. Streaming expected names the failing row.
    for (const auto &row : table)
        EXPECT_EQ(QString::fromLatin1(row.expected), Quorvel::contourParamsToString(row.contour))
            << row.expected;
}

} // namespace
