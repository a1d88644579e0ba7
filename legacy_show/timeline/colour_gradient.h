#pragma once

// Colour gradients of version-1 timeline elements and custom-preset properties: colour points
// along a 16-bit position axis.

#include "legacy_show/timeline/timeline_show_helpers.h"

#include <cstdint>
#include <map>

namespace Zith {

class ShowStreamer;

struct ColourGradientPoint
{
    uint32_t id = 0;
    // What a position lookup creates before the point's fields are read.
    RGBData colour{0, 0, 0, 255, 128, 0};
    uint16_t midpoint = 0;

    bool operator==(const ColourGradientPoint &o) const
    {
        return id == o.id && colour == o.colour && midpoint == o.midpoint;
    }
    bool operator!=(const ColourGradientPoint &o) const { return !(*this == o); }
};

class ColourGradient
{
public:
    // Adds a point at position, or recolours the point already there when the colour's flag
    // bit 0 is set; returns the point's id.
    uint32_t addPoint(uint16_t position, const RGBData &colour);

    // Reads points into the gradient; what it held before stays unless a point overwrites it.
    void load(ShowStreamer &s);

    bool empty() const { return points.empty(); }

    bool operator==(const ColourGradient &o) const
    {
        return points == o.points && positions == o.positions;
    }
    bool operator!=(const ColourGradient &o) const { return !(*this == o); }

    std::map<uint16_t, ColourGradientPoint> points;
    std::map<uint32_t, uint16_t> positions; // point id -> position
};

} // namespace Zith
