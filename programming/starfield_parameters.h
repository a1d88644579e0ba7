#pragma once

#include <cstdint>

#include "programming/parameter_record.h"

// Type 203, a star field rendered into a frame array: colour 0 is the space colour, colour 1
// the star colour.
struct StarfieldParameters
{
    PARAMETER_RECORD_OPERATIONS(StarfieldParameters)
    void apply(const StarfieldParameters &edited);

    // Every field shapes the rendered frames, so any change needs a new rendering.
    static bool isFrameArrayDirty(const StarfieldParameters &before,
                                  const StarfieldParameters &after);

    std::uint16_t speed = 0;
    std::uint16_t starCount = 0;
    std::uint16_t seed = 0;
    std::uint8_t spaceTransparent = 0;
    float opacity = 0.0f; // 1.0 opaque
};
