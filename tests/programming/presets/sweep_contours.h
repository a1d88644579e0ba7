#pragma once

#include <vector>

#include "programming/contour_parameters.h"

namespace PresetSweepTest {

// Every contour type with each repeat style, the angles, twists and noise settings varied,
// a repeat count of 0 with a style among them.
inline std::vector<ContourParameters> contours()
{
    std::vector<ContourParameters> all;
    for (std::uint16_t type = 0; type <= 7; ++type) {
        for (std::uint16_t repeat : {0, 1, 2}) {
            ContourParameters contour;
            contour.type = type;
            contour.angle = std::uint16_t(type * 47 + repeat * 100);
            contour.twist = std::int16_t(repeat == 1 ? -90 : 30 * repeat);
            contour.repeat = repeat;
            contour.repeatCount = repeat == 2 ? 0 : 0x18000u * repeat;
            contour.xScale = 3;
            contour.yScale = 5;
            contour.octaves = std::uint16_t(repeat * 2);
            contour.seed = std::uint16_t(type + repeat);
            all.push_back(contour);
        }
    }
    return all;
}

} // namespace PresetSweepTest
