#pragma once

// Parameter records of the pixel-matrix presets rendered into frame arrays (element types
// 200, 206, 207, 211 to 213, 215 to 217 and 219; the star field of type 203 and the particle
// system of type 210 have files of their own). They follow the rules of the effect records
// (programming/effect_parameters.h). Each has a static isFrameArrayDirty that tells whether
// a change from one record to another needs the element's frames rendered again.
//
// Fields are left at zero until their creator sets them, unless a default is given;
// gradients start empty.

#include <cstdint>

#include "programming/colour_gradient.h"
#include "programming/custom_preset.h"
#include "programming/parameter_record.h"
#include "programming/rgb_data.h"

// Type 200: a media clip played on the matrix or on a video output.
struct MediaPresetParameters
{
    static constexpr std::int32_t NoTime = 2147483647; // an in or out time not set

    PARAMETER_RECORD_OPERATIONS(MediaPresetParameters)
    // The in and out times are applied together so that in stays at or before out.
    void apply(const MediaPresetParameters &edited);
    // Not for the period pair, the direction or the colour temperature.
    static bool isFrameArrayDirty(const MediaPresetParameters &before,
                                  const MediaPresetParameters &after);

    std::uint32_t clipId = 0; // the media clip
    bool usePeriod = false;
    std::uint32_t period = 0;
    std::int32_t inTime = 0;  // ms into the clip
    std::int32_t outTime = 0; // ms into the clip
    std::uint8_t direction = 0;
    std::uint16_t temperature = 0; // colour temperature
    std::uint8_t flip = 0;
    std::uint8_t mirror = 0;
    // Carried, never interpreted.
    std::uint32_t clipValue1 = 0;
    std::uint32_t clipValue2 = 0;
    std::uint32_t clipValue3 = 0;
    std::uint32_t clipValue4 = 0;
    std::uint16_t clipValue5 = 0;
};

// Type 206: a custom preset's script, with the element's own values of the properties the
// script declares.
struct Script2DParameters
{
    static constexpr std::uint32_t MixedPreset = 0xFFFFFFFFu;

    PARAMETER_RECORD_OPERATIONS(Script2DParameters)
    // The properties of a selection whose custom presets differ stand for no script: each
    // element then keeps its own preset and property values.
    void apply(const Script2DParameters &edited);
    // Not for the custom preset alone: the preset's own rebuild renders its elements again.
    static bool isFrameArrayDirty(const Script2DParameters &before,
                                  const Script2DParameters &after);

    std::uint32_t customPresetId = 0; // the custom preset whose script renders the element
    bool usePeriod = false;
    std::uint32_t period = 0;
    CustomPreset::Properties properties;
};

namespace PerlinNoisePreset {

// Type 207: colours from the gradient by noise value.
struct Parameters
{
    static constexpr const char *name = "Perlin Noise";

    PARAMETER_RECORD_OPERATIONS(Parameters)
    void apply(const Parameters &edited);
    static bool isFrameArrayDirty(const Parameters &before, const Parameters &after);

    ColourGradient gradient;
    bool usePeriod = false;
    std::uint32_t period = 0;
    std::uint16_t phaseShift = 0;
    std::uint16_t xScale = 0;
    std::uint16_t yScale = 0;
    std::uint16_t depth = 0; // noise octaves
    std::uint16_t rate = 0;
    std::uint16_t seed = 0;
};

} // namespace PerlinNoisePreset

// The one layout of the fireflies, nebula and bubbles records (types 211 to 213). Fireflies
// and nebula take colour 0 as the start colour, colour 1 as the end colour and colour 2 as
// the background; bubbles take colour 0 as the background.
struct SwarmPresetParameters
{
    PARAMETER_RECORD_OPERATIONS(SwarmPresetParameters)
    void apply(const SwarmPresetParameters &edited);
    static bool isFrameArrayDirty(const SwarmPresetParameters &before,
                                  const SwarmPresetParameters &after);

    bool usePeriod = false;
    std::uint32_t period = 0;
    std::uint16_t count = 0; // flies, particles or bubbles
    float opacity = 0.0f;
    float speed = 0.0f;
    std::uint32_t duration = 0;
    std::uint8_t backgroundTransparent = 0;
    std::uint16_t seed = 0;
};

// Separate classes, so that each element type holds a record of its own class.
struct FirefliesParameters : SwarmPresetParameters
{};
struct NebulaParameters : SwarmPresetParameters
{};
struct BubblesParameters : SwarmPresetParameters
{};

// Type 215: cell colours from the gradient.
struct CellsParameters
{
    static constexpr const char *name = "Cells";

    PARAMETER_RECORD_OPERATIONS(CellsParameters)
    void apply(const CellsParameters &edited);
    static bool isFrameArrayDirty(const CellsParameters &before, const CellsParameters &after);

    ColourGradient gradient;
    bool usePeriod = false;
    std::uint32_t period = 0;
    std::uint16_t cellCount = 0;
    std::uint8_t borderMode = 0;  // 1: shade the border between the two nearest cells
    std::uint16_t cellsValue = 0; // carried, never interpreted
    std::uint16_t seed = 0;
};

// Type 216: item colours from the gradient over a background colour.
struct BokehParameters
{
    static constexpr const char *name = "Bokeh";

    PARAMETER_RECORD_OPERATIONS(BokehParameters)
    // The background colour is copied only when it is complete (all five mask bits).
    void apply(const BokehParameters &edited);
    static bool isFrameArrayDirty(const BokehParameters &before, const BokehParameters &after);

    ColourGradient gradient;
    // A colour without all five mask bits is the mixed one.
    RGBData backgroundColour{0, 0, 0, 255, 128, RGBData::AllComponents};
    bool usePeriod = false;
    std::uint32_t period = 1;
    std::uint16_t itemCount = 20;
    std::uint16_t itemSize = 20;
    std::uint16_t itemSizeVariance = 20;
    std::uint16_t depth = 40; // percent
    std::uint16_t seed = 0;
};

namespace RipplePreset {

// Type 217: ripple colours from the gradient; the renderer also takes colour 0.
struct Parameters
{
    static constexpr const char *name = "Ripple";

    PARAMETER_RECORD_OPERATIONS(Parameters)
    void apply(const Parameters &edited);
    static bool isFrameArrayDirty(const Parameters &before, const Parameters &after);

    bool usePeriod = false;
    std::uint32_t period = 0;
    ColourGradient gradient;
    std::int32_t lifetime = 0;
    float speed = 0.0f; // +infinity when mixed
    std::uint16_t width = 0;
    std::uint16_t rippleCount = 0;
    std::uint16_t positionSeed = 0;
    std::uint16_t antiAliasing = 0; // 0 disabled, 1 enabled
    std::uint16_t rippleFade = 0;   // 1 linear
    std::uint16_t rippleType = 0;   // 0 solid, 1 gradient
    std::uint16_t infinite = 0;     // 1 yes
};

} // namespace RipplePreset

namespace GradientMeshPreset {

// Type 219: the colour list supplies the mesh colours.
struct Parameters
{
    static constexpr const char *name = "Gradient Mesh";

    PARAMETER_RECORD_OPERATIONS(Parameters)
    void apply(const Parameters &edited);
    static bool isFrameArrayDirty(const Parameters &before, const Parameters &after);

    bool usePeriod = false;
    std::uint32_t period = 0;
    std::uint16_t columns = 0;       // mesh points across
    std::uint16_t rows = 0;          // mesh points down
    std::uint8_t useGradient = 0;    // 1: colours from a gradient spread over the colour list
    std::uint16_t gradientSteps = 0; // random colour stops between a point's two loop ends
    std::uint32_t jitter = 0;        // randomness of the stop positions, 1/65536
    std::uint32_t amplitude = 0;     // spread of the mesh-point weights, 1/65536
    // 1: the weights swing over the loop between 1 - v and 1, v being 0.7 of `amplitude`;
    // 0: each weight is a fixed random value in that range.
    std::uint8_t fixedAmplitude = 0;
    std::uint16_t meshValue = 0; // whole swings of a weight per loop when they swing
    std::uint16_t seed = 0;
};

} // namespace GradientMeshPreset
