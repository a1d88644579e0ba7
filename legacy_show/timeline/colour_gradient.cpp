#include "legacy_show/timeline/colour_gradient.h"

#include "legacy_show/show/show_streamer.h"

#include <cstring>

namespace Zith {

uint32_t ColourGradient::addPoint(uint16_t position, const RGBData &colour)
{
    const bool colourGiven = (colour.flags & 0x01) != 0;
    auto at = points.find(position);
    if (at != points.end()) {
        if (colourGiven)
            at->second.colour = colour;
        return at->second.id;
    }

    uint32_t id = points.empty() || positions.empty() ? 0 : positions.rbegin()->first + 1;

    ColourGradientPoint point;
    point.id = id;
    point.midpoint = 0x8000;
    if (colourGiven) {
        point.colour = colour;
    } else if (points.empty()) {
        point.colour = RGBData{255, 255, 255, 255, 128, 1};
    } else {
        // A point without a colour of its own takes the colour of the next point along,
        // or of the last point when it lies beyond them all.
        auto above = points.upper_bound(position);
        point.colour =
            above != points.end() ? above->second.colour : points.rbegin()->second.colour;
    }
    points[position] = point;
    positions[id] = position;
    return id;
}

void ColourGradient::load(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    // Each point takes at least its position, id, colour and midpoint.
    const uint32_t count = s.readCheckedU16Count(2 + 2 + 3 + 2);
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t position;
        if (v >= 55) {
            position = s.readU16();
        } else {
            // Up to version 54 positions were fractions of the axis.
            double scaled = static_cast<double>(s.readFloat()) * 65535.0;
            // Damaged floats (NaN, out of range) must not reach an undefined conversion.
            if (!(scaled > -2147483648.0 && scaled < 2147483648.0))
                scaled = 0;
            position = static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int32_t>(scaled)));
        }
        ColourGradientPoint &point = points[position];
        point.id = s.readU16();
        s >> point.colour;
        point.midpoint = s.readU16();
        positions[point.id] = position;
    }
}

} // namespace Zith
