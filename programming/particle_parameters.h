#pragma once

#include <cstdint>

#include <QPointF>

#include "frelm_core/image.h"
#include "frelm_core/tag_registry.h"
#include "programming/rgb_data.h"

class InStream;
class OutStream;

namespace ParticleSystem {

// The settings of a particle system. They belong to the particle renderer; this system
// stores, compares, copies, merges and applies them without reading them. A copy shares the
// image with its source.
class SysParams
{
    STREAM_VALUE_TAG(273)

public:
    // All fields equal: floats as floats, points within 1e-12 per coordinate, colours byte
    // for byte and images by size, format and pixel bytes.
    bool operator==(const SysParams &other) const;
    bool operator!=(const SysParams &other) const { return !(*this == other); }

    // An image that is not the packed image its sizes describe, or whose stored bytes are
    // not that image's bytes, fails the load before anything of its size is allocated.
    void load(InStream &in);
    void save(OutStream &out) const;

    std::uint32_t uint1 = 2000;
    std::uint32_t uint2 = 2000;
    std::uint32_t uint3 = 20;
    std::uint16_t ushort1 = 0;
    float float1 = 100.0f;
    Image image;
    RGBData colour1{0, 0, 0, 0, 128, RGBData::AllComponents};
    QPointF point1{0, 0};
    QPointF point2{0, 0};
    float float2 = 100.0f;
    float float3 = 0.0f;
    float float4 = 0.0f;
    float float5 = 360.0f;
    QPointF point3{0, 0};
    float float6 = 0.0f;
    float float7 = 0.0f;
    float float8 = 0.0f;
    float float9 = 0.0f;
    float float10 = 0.0f;
    float float11 = 0.15f;
    float float12 = 0.75f;
    float float13 = 0.0f;
    RGBData colour2;
    RGBData colour3;
    bool flag = false;
    std::uint16_t ushort2 = 4;
    float float14 = 0.2f;
    float float15 = 0.0f;
    float float16 = 0.75f;
};

} // namespace ParticleSystem

// Type 210: a particle system rendered into a frame array. Merged and applied as a whole:
// the default settings are the mixed value.
struct ParticleParameters
{
    bool operator==(const ParticleParameters &other) const { return params == other.params; }
    bool operator!=(const ParticleParameters &other) const { return !(*this == other); }

    // Differing settings make the default settings.
    void merge(const ParticleParameters &other);
    // Settings other than the defaults are copied.
    void apply(const ParticleParameters &edited);
    static bool isFrameArrayDirty(const ParticleParameters &before,
                                  const ParticleParameters &after);

    void load(InStream &in);
    void save(OutStream &out) const;

    ParticleSystem::SysParams params;
};
