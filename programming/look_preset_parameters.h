#pragma once

// Parameter records of the pixel-matrix presets that the look builders turn into look
// elements per pixel (element types 201, 202, 204, 205, 208, 209, 214 and 218). They follow
// the rules of the effect records (programming/effect_parameters.h); none of them renders
// into a frame array.
//
// Fields are left at zero until their creator sets them, unless a default is given;
// contours, gradients, texts and text properties start as their own defaults.

#include <cstdint>
#include <vector>

#include "programming/colour_gradient.h"
#include "programming/contour_parameters.h"
#include "programming/dynamic_text.h"
#include "programming/parameter_record.h"
#include "programming/rgb_data.h"
#include "programming/text_properties.h"

namespace Rainbow2DPreset {

// Type 201: colour 0 is the start colour; the rainbow runs along the contour.
struct Parameters
{
    static constexpr const char *name = "2D Rainbow";

    PARAMETER_RECORD_OPERATIONS(Parameters)
    void apply(const Parameters &edited);

    bool usePeriod = false;
    std::uint32_t period = 0;
    ContourParameters contour;
    std::uint8_t direction = 0; // 1 backwards
};

} // namespace Rainbow2DPreset

namespace Gradient2DPreset {

// Type 202: colours from the gradient by contour value.
struct Parameters
{
    static constexpr const char *name = "2D Gradient";

    PARAMETER_RECORD_OPERATIONS(Parameters)
    void apply(const Parameters &edited);

    ColourGradient gradient;
    ContourParameters contour;
};

} // namespace Gradient2DPreset

namespace ColourOnColour2DPreset {

// Type 204: colour 0 is the top colour, colour 1 the background.
struct Parameters
{
    static constexpr const char *name = "2D Wave";

    PARAMETER_RECORD_OPERATIONS(Parameters)
    void apply(const Parameters &edited);

    bool usePeriod = false;
    std::uint32_t period = 0;
    std::uint16_t phaseShift = 0; // degrees
    ContourParameters contour;
    std::uint16_t shape = 0;      // EffectShape
    std::uint16_t pulseWidth = 0; // percent
    std::uint8_t direction = 0;   // 1 backwards
    std::uint8_t invertPulse = 0;
};

} // namespace ColourOnColour2DPreset

namespace LiveVideoPreset {

// Type 205: live video placed on the matrix. The four video values are carried, never
// interpreted.
struct Parameters
{
    static constexpr const char *name = "Live Video";

    PARAMETER_RECORD_OPERATIONS(Parameters)
    void apply(const Parameters &edited);

    std::uint16_t xOffset = 0;
    std::uint16_t yOffset = 0;
    std::uint32_t videoValue1 = 0;
    std::uint32_t videoValue2 = 0;
    std::uint32_t videoValue3 = 0;
    std::uint32_t videoValue4 = 0;
    std::uint16_t blackLevel = 0;
};

} // namespace LiveVideoPreset

namespace DynamicTextPreset {

// Type 208: a dynamic text drawn on a pixel matrix or a video overlay; colour 0 is the
// background, colour 1 the text colour.
struct Parameters
{
    static constexpr const char *name = "Text";

    static constexpr std::uint16_t NoTextPresetId = 0xFFFF;

    PARAMETER_RECORD_OPERATIONS(Parameters)
    // Archives up to version 102 kept a background flag that now lives in the colours.
    void load(InStream &in, std::vector<RGBData> &colours);
    void apply(const Parameters &edited);

    bool usePeriod = false;
    std::uint32_t period = 0;
    // The element's text number within its timeline (0 to 99), given by the timeline. A
    // merge always marks it mixed, so that an edit never copies one element's number to
    // another.
    std::uint16_t textPresetId = 0;
    DynamicText text;
    TextProperties properties;
};

} // namespace DynamicTextPreset

namespace ColourChase2DPreset {

// Type 209: every colour of the list is one chase step.
struct Parameters
{
    static constexpr const char *name = "2D Chase";

    PARAMETER_RECORD_OPERATIONS(Parameters)
    void apply(const Parameters &edited);

    bool usePeriod = false;
    std::uint32_t period = 0;
    std::uint16_t phaseShift = 0; // degrees
    std::int32_t fade = 0;        // ms between steps
    std::uint8_t direction = 0;   // 1 backwards, 2 bounce
    ContourParameters contour;
    std::uint8_t reverseDirection = 0;
};

} // namespace ColourChase2DPreset

namespace TilesPreset {

// Type 214: tile colours from the gradient.
struct Parameters
{
    static constexpr const char *name = "Tiles";

    PARAMETER_RECORD_OPERATIONS(Parameters)
    void apply(const Parameters &edited);

    ColourGradient gradient;
    bool usePeriod = false;
    std::uint32_t period = 0;
    std::int32_t fade = 0; // ms
    std::uint8_t stepCount = 0;
    std::uint8_t patternCount = 0; // colour sequences the tiles choose from
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint8_t splits = 0;
    std::uint16_t seed = 0;
};

} // namespace TilesPreset

namespace Burst2DPreset {

// Type 218: colour 0 is the top colour, colour 1 the background.
struct Parameters
{
    static constexpr const char *name = "2D Burst";

    PARAMETER_RECORD_OPERATIONS(Parameters)
    void apply(const Parameters &edited);

    bool usePeriod = false;
    std::uint32_t period = 0;
    std::uint16_t phaseShift = 0; // degrees
    ContourParameters contour;
    std::uint8_t direction = 0;          // 1 backwards
    std::uint16_t shape = 0;             // EffectShape
    std::uint8_t absolutePulseWidth = 0; // 1: pulseWidth is an amount, 0: a percentage
    std::uint16_t pulseWidth = 0;
    std::uint16_t pulseSpeed = 0; // hundredths
};

} // namespace Burst2DPreset
