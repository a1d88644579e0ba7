/*
 * Builds ContourParameters for tests. geometric sets the type, angle, repeat mode and repeat
 * count, while noise sets the type, seed, octaves and both scales. Every other field keeps the
 * default of a fresh ContourParameters.
 */
#pragma once

// Contour records for tests: the fields of the geometric types or of the noise types.

#include <cstdint>

#include "programming/contour_parameters.h"

namespace ContourTest {

// Defaults describe a contour at angle 0 that does not repeat.
inline ContourParameters geometric(std::uint16_t type, std::uint16_t angle = 0,
                                   std::uint16_t repeat = ContourRepeatNone,
                                   std::uint32_t repeatCount = 0)
{
    ContourParameters contour;
    contour.type = type;
    contour.angle = angle;
    contour.repeat = repeat;
    contour.repeatCount = repeatCount;
    return contour;
}

inline ContourParameters noise(std::uint16_t type, std::uint16_t seed, std::uint16_t octaves = 1,
                               std::uint16_t xScale = 4, std::uint16_t yScale = 4)
{
    ContourParameters contour;
    contour.type = type;
    contour.seed = seed;
    contour.octaves = octaves;
    contour.xScale = xScale;
    contour.yScale = yScale;
    return contour;
}

} // namespace ContourTest
