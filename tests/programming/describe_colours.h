#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "programming/rgb_data.h"

// Colours as text, so that a failed comparison shows every byte.
inline std::string describe(const RGBData &c)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d %d mask %02x", c.red, c.green, c.blue, c.fourth,
                  c.fifth, c.mask);
    return text;
}

inline std::string describe(const std::vector<RGBData> &colours)
{
    std::string text;
    for (const RGBData &c : colours)
        text += "[" + describe(c) + "]";
    return text;
}
