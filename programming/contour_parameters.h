#pragma once

#include <cstdint>

#include "frelm_core/tag_registry.h"

class InStream;
class OutStream;

// The shapes of a contour field.
enum ContourType : std::uint16_t {
    ContourLinear = 0,
    ContourRadial = 1,
    ContourConical = 2,
    ContourSquare = 3,
    ContourNoise = 4,
    ContourPerlinNoise = 5,
    ContourBilinear = 6,
    ContourTypeMixed = 7, // a multi-selection of differing types
};

// How a contour repeats along its field.
enum ContourRepeat : std::uint16_t {
    ContourRepeatNone = 0,
    ContourRepeatSawtooth = 1,
    ContourRepeatTriangle = 2,
    ContourRepeatMixed = 3,
};

// The description of a two-dimensional contour field that pixel effects run along. The
// geometric types (linear, radial, conical, square, bilinear) use the angle, twist and
// repeat; the noise types use the scales, octaves and seed.
class ContourParameters
{
    STREAM_VALUE_TAG(194)

public:
    ContourParameters() = default;

    static bool isNoiseType(std::uint16_t type)
    {
        return type == ContourNoise || type == ContourPerlinNoise;
    }
    static bool isGeometricType(std::uint16_t type)
    {
        return type <= ContourSquare || type == ContourBilinear;
    }

    // Equal types 0..6 with equal fields of that type; a mixed type is never equal.
    bool operator==(const ContourParameters &other) const;
    bool operator!=(const ContourParameters &other) const { return !(*this == other); }

    // Multi-selection editing: merge marks the fields that differ with their mixed values,
    // apply copies the fields of an edited merge that are not mixed.
    void merge(const ContourParameters &other);
    void apply(const ContourParameters &other);

    void load(InStream &in);
    void save(OutStream &out) const;

    static constexpr std::uint16_t MixedAngle = 0xFFFF;
    static constexpr std::int16_t MixedTwist = 0x7FFF;
    static constexpr std::uint32_t MixedRepeatCount = 0;
    static constexpr std::uint16_t MixedNoiseValue = 0xFFFF; // scales, octaves, seed

    std::uint16_t type = ContourLinear;
    // Geometric types.
    std::uint16_t angle = 0;       // degrees
    std::int16_t twist = 0;        // conical: turns added per radius
    std::uint32_t repeatCount = 0; // 16.16 fixed point
    std::uint16_t repeat = ContourRepeatNone;
    // Noise types.
    std::uint16_t xScale = 0;
    std::uint16_t yScale = 0;
    std::uint16_t octaves = 0;
    std::uint16_t seed = 0;
    // Not stored: the radial contour measures to the corners when it is 1.
    std::uint16_t radiusOption = 0;
};
