#pragma once

#include <cmath>
#include <cstdint>
#include <set>
#include <tuple>

// The colour records that named gradients are made of. The programming library's colour
// gradients are built from the same two records; until that library exists, the panel
// model keeps the least of them that gradients need here.

// The six-byte colour of the version-2 model.
struct RGBData
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255; // the fourth component; a toolkit colour's alpha
    std::uint8_t extra = 128; // the fifth component
    std::uint8_t mask = 0x18; // bit n set when component n is given; 0x1F all five

    bool operator==(const RGBData &o) const { return bytes() == o.bytes(); }
    bool operator!=(const RGBData &o) const { return !(*this == o); }
    // The six bytes in order, each compared as an unsigned byte.
    bool operator<(const RGBData &o) const { return bytes() < o.bytes(); }

private:
    using Bytes = std::tuple<const std::uint8_t &, const std::uint8_t &, const std::uint8_t &,
                             const std::uint8_t &, const std::uint8_t &, const std::uint8_t &>;
    Bytes bytes() const { return std::tie(red, green, blue, alpha, extra, mask); }
};

// A colour at a position from 0 to 1.
struct GradientStop
{
    double position = 0.0;
    RGBData colour;

    bool operator==(const GradientStop &o) const
    {
        return position == o.position && colour == o.colour;
    }
    bool operator!=(const GradientStop &o) const { return !(*this == o); }
    // By position, then by the colour's bytes: a set never holds two equal stops. A position
    // that is not a number (damaged data) sorts after all others, so that a set stays
    // ordered whatever it is given.
    bool operator<(const GradientStop &o) const
    {
        const bool unordered = std::isnan(position);
        if (unordered != std::isnan(o.position))
            return !unordered;
        if (!unordered && position != o.position)
            return position < o.position;
        return colour < o.colour;
    }
};

using GradientStops = std::set<GradientStop>;
