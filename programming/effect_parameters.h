#pragma once

// Parameter records of the effects that become look elements on fixture, pixel-matrix and
// video rows (element types 1 to 13), of the scene preset (100) and of the DALI presets
// (300 to 302). A timeline element's TimelineElParameters holds the record of its type; the
// element's colour list supplies the colours each record's comment names.
//
// Every record has load, save, operator==, merge and apply (programming/parameter_record.h).
// Fields are left at zero until their creator sets them, unless a default is given.

#include <cstdint>
#include <vector>

#include "programming/colour_gradient.h"
#include "programming/parameter_record.h"
#include "programming/rgb_data.h"

// The wave shape of an effect.
enum EffectShape : std::uint16_t {
    EffectShapeNone = 0, // a static colour
    EffectShapeSine = 1,
    EffectShapeCosine = 2,
    EffectShapeSquare = 3,
    EffectShapeTriangle = 4,
    EffectShapeRampUp = 5,
    EffectShapeRampDown = 6,
    EffectShapeMixed = 7,
};

// How effects spread over fixtures (with the buddy and repeat counts).
enum OffsetStyle : std::uint32_t {
    OffsetStyleNone = 0,
    OffsetStyleSpread = 1,
    OffsetStyleChaser = 2,
    OffsetStyleOnce = 3,
    OffsetStyleChaserOnce = 4,
};

// Direction fields: 0 forwards, 1 backwards, 2 bounce (3 mixed).
enum EffectDirection : std::uint8_t {
    DirectionForwards = 0,
    DirectionBackwards = 1,
    DirectionBounce = 2,
};

// Type 1: the fan's colours come from the gradient.
struct ColourFanParameters
{
    PARAMETER_RECORD_OPERATIONS(ColourFanParameters)
    void apply(const ColourFanParameters &edited);

    ColourGradient gradient;
    std::uint16_t buddy = 0;
    std::uint16_t repeat = 0;
};

// Type 2: colour 0 starts the sequence; colours 1 onwards are generated from it.
struct RandomColourParameters
{
    PARAMETER_RECORD_OPERATIONS(RandomColourParameters)
    // True when steps or seed changed, so that the element's sequence must be generated again.
    bool apply(const RandomColourParameters &edited);

    // Fills colours 1 to steps - 1 of the list with random hue steps from colour 0 (kept).
    void generateRandomColourSequence(std::vector<RGBData> &colours) const;

    std::uint32_t period = 0;
    bool usePeriod = false;
    std::uint16_t steps = 0;
    std::int32_t fade = 0; // ms
    std::uint16_t seed = 0;
    std::uint16_t offsetStyle = 0;
    std::uint16_t buddy = 0;
    std::uint16_t repeat = 0;
    std::uint8_t reverseDirection = 0;
};

// Type 3: colour 0 is the start colour.
struct RainbowParameters
{
    PARAMETER_RECORD_OPERATIONS(RainbowParameters)
    void apply(const RainbowParameters &edited);

    std::uint32_t period = 0;
    bool usePeriod = false;
    std::uint32_t offsetStyle = 0;
    std::uint32_t scale = 0; // 16.16 fixed point; 0 is the mixed value
    std::uint8_t reverseDirection = 0;
    std::uint8_t colourDirection = 0; // 1 reverses the colour order
    std::uint16_t buddy = 0;
    std::uint16_t repeat = 0;
};

// Type 4: colour 0 is the strobe colour.
struct StrobeParameters
{
    PARAMETER_RECORD_OPERATIONS(StrobeParameters)
    void apply(const StrobeParameters &edited);

    std::int32_t period = 0;   // ms
    std::int32_t duration = 0; // ms
    std::uint8_t transparent = 0;
};

// Type 5: colour 0 is the background, colour 1 the spark colour.
struct SparkleParameters
{
    PARAMETER_RECORD_OPERATIONS(SparkleParameters)
    void apply(const SparkleParameters &edited);

    std::int32_t period = 0; // ms
    std::uint32_t density = 0;
};

// Type 6: every colour of the list is one chase step.
struct ColourChaseParameters
{
    PARAMETER_RECORD_OPERATIONS(ColourChaseParameters)
    void apply(const ColourChaseParameters &edited);

    bool usePeriod = false;
    std::uint32_t period = 0;
    std::int32_t fade = 0; // ms
    std::uint32_t offsetStyle = 0;
    std::uint16_t buddy = 0;
    std::uint16_t repeat = 0;
    std::uint8_t chaseFlag = 0;
    std::uint8_t direction = 0;
};

// Type 7: colour 0 is the background, colour 1 the top colour.
struct ColourOnColourParameters
{
    PARAMETER_RECORD_OPERATIONS(ColourOnColourParameters)
    void apply(const ColourOnColourParameters &edited);

    std::uint32_t period = 0;
    std::uint16_t buddy = 0;
    std::uint16_t repeat = 0;
    bool usePeriod = false;
    std::uint16_t shape = EffectShapeNone;
    std::uint8_t direction = 0;
    std::uint8_t invertPulse = 0;
    std::uint16_t pulseWidth = 0; // percent
    std::uint16_t phaseShift = 0;
};

// Types 8 (white: colour 0 holds the white level in red, green and blue and the colour
// temperature in its fifth component) and 11 (colour 0 is the colour).
struct ColourPresetParameters
{
    PARAMETER_RECORD_OPERATIONS(ColourPresetParameters)
    void apply(const ColourPresetParameters &edited);

    // What an element of the old single-colour type gets: a static colour at half level.
    static ColourPresetParameters forLegacyColour();

    bool usePeriod = false;
    std::uint32_t period = 0;
    std::uint16_t shape = EffectShapeNone; // none: a static colour
    std::uint16_t base = 0;
    std::uint16_t size = 0;
    std::uint32_t offsetStyle = 0;
    std::uint8_t reverse = 0;
    std::uint16_t buddy = 0;
    std::uint16_t repeat = 0;
};

// The record of type 8 in archives before version 111; it is only read, then converted
// into ColourPresetParameters by the element's parameters.
struct IntensityPresetParameters
{
    void load(InStream &in);

    std::uint16_t level = 0;
    std::uint16_t temperature = 0;
    bool usePeriod = false;
    std::uint32_t period = 0;
    std::uint16_t shape = EffectShapeNone;
    std::uint16_t size = 0;
    std::uint32_t offsetStyle = 0;
    std::uint8_t reverse = 0;
    std::uint16_t buddy = 0;
    std::uint16_t repeat = 0;
};

// Type 9: colours from the gradient.
struct FlickerParameters
{
    PARAMETER_RECORD_OPERATIONS(FlickerParameters)
    // Also clears legacy: an edited flicker follows the current rules.
    void apply(const FlickerParameters &edited);

    ColourGradient gradient;
    std::int32_t period = 0; // ms
    std::uint16_t seed = 0;
    std::uint8_t uniform = 0; // 1 uniform, 0 non-uniform
    std::uint16_t sub = 0;
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    std::uint16_t third = 0;
    std::uint8_t legacy = 0; // 1 for flickers that come from older data
};

// Type 10: colour 0 is the start colour, colour 1 the end colour.
struct HueFadeParameters
{
    PARAMETER_RECORD_OPERATIONS(HueFadeParameters)
    void apply(const HueFadeParameters &edited);

    std::uint8_t reverse = 0;
};

namespace BurstPreset {

// Type 12: colour 0 is the base colour, colour 1 the top colour.
struct Parameters
{
    static constexpr const char *name = "Burst";

    PARAMETER_RECORD_OPERATIONS(Parameters)
    void apply(const Parameters &edited);

    bool usePeriod = false;
    std::uint32_t period = 0;
    std::uint16_t buddy = 0;
    std::uint16_t repeat = 0;
    std::uint16_t shape = EffectShapeNone;
    std::uint8_t direction = 0;
    std::uint16_t phaseShift = 0;        // degrees
    std::uint8_t absolutePulseWidth = 0; // 1: pulseWidth is an amount, 0: a percentage
    std::uint16_t pulseWidth = 0;
    std::uint16_t pulseSpeed = 0; // hundredths
};

} // namespace BurstPreset

namespace CrossfadePreset {

// Type 13: colour 0 is the start colour, colour 1 the end colour; nothing else.
struct Parameters
{
    static constexpr const char *name = "Crossfade";

    PARAMETER_RECORD_OPERATIONS(Parameters)
    void apply(const Parameters &edited);
};

} // namespace CrossfadePreset

// Type 100.
struct ScenePresetParameters
{
    PARAMETER_RECORD_OPERATIONS(ScenePresetParameters)
    void apply(const ScenePresetParameters &edited);

    std::uint32_t sceneId = 0;
};

// Type 300.
struct DaliSetDirectParameters
{
    PARAMETER_RECORD_OPERATIONS(DaliSetDirectParameters)
    void apply(const DaliSetDirectParameters &edited);

    std::uint8_t level = 0;
    std::uint8_t fadeTime = 0; // DALI fade-time code 0..15
};

// Type 301.
struct DaliRecallSceneParameters
{
    PARAMETER_RECORD_OPERATIONS(DaliRecallSceneParameters)
    void apply(const DaliRecallSceneParameters &edited);

    std::uint8_t scene = 0; // id of the DALI scene record
    std::uint8_t fadeTime = 0;
};

// Type 302.
struct DaliSetColourParameters
{
    PARAMETER_RECORD_OPERATIONS(DaliSetColourParameters)
    // The default colour (mask 0x18) is the mixed value and is never applied.
    void apply(const DaliSetColourParameters &edited);

    RGBData colour{0, 0, 0, 255, 128, RGBData::AllComponents};
    std::uint8_t fadeTime = 0;
};
