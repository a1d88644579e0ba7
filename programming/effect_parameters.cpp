/*
 * Each effect parameter record is defined by a tuple of field descriptors handed to a
 * DEFINE_PARAMETER_RECORD macro; the header gives every record load, save, operator==, merge and
 * apply. Each descriptor pairs a member with the value that marks it as mixed. storedWhen gates a
 * field on the archive version and names the value that older archives read as.
 * RandomColourParameters and FlickerParameters, whose apply is written here over applyAll, use
 * DEFINE_PARAMETER_RECORD_OPERATIONS instead. The code also generates random colour sequences,
 * builds the legacy colour preset and reads the old intensity preset by hand.
 */
#include "programming/effect_parameters.h"

#include "frelm_core/colour_space.h"
#include "programming/minimal_standard_random.h"
#include "programming/parameter_fields.h"

using namespace ParameterFields;

namespace {

// Mixed markers per field width, each with every bit set.
constexpr std::uint8_t MixedByte = 0xFF;
constexpr std::uint16_t MixedWord = 0xFFFF;
constexpr std::uint32_t MixedLong = 0xFFFFFFFFu;
// One past the DALI fade-time codes 0 to 15, so no real code reads as mixed.
constexpr std::uint8_t MixedDaliFadeTime = 16;

} // namespace

// ---------------------------------------------------------------------------------------

namespace {
// The fan's colours live in the gradient descriptor; only buddy and repeat are plain values.
const auto colourFanFields = std::make_tuple(gradient(&ColourFanParameters::gradient),
                                             value(&ColourFanParameters::buddy, MixedWord),
                                             value(&ColourFanParameters::repeat, MixedWord));
} // namespace
DEFINE_PARAMETER_RECORD(ColourFanParameters, colourFanFields)

// ---------------------------------------------------------------------------------------

namespace {
using Random = RandomColourParameters;
// Archives of version 120 or older lack reverseDirection and read it as 1; from 121 on it is
// stored.
const auto randomColourFields =
    std::make_tuple(periodPair(&Random::usePeriod, &Random::period),
                    value(&Random::steps, MixedWord), value(&Random::fade, MixedTime),
                    value(&Random::seed, MixedWord), value(&Random::offsetStyle, MixedWord),
                    value(&Random::buddy, MixedWord), value(&Random::repeat, MixedWord),
                    // Added in version 121; older archives give 1.
                    storedWhen([](std::uint16_t version) { return version > 120; },
                               value(&Random::reverseDirection, MixedFlag), 1));
} // namespace
DEFINE_PARAMETER_RECORD_OPERATIONS(RandomColourParameters, randomColourFields)

bool RandomColourParameters::apply(const RandomColourParameters &edited)
{
    // The old steps and seed are taken before applyAll overwrites them; the result tells the
    // caller to generate the sequence again.
    const std::uint16_t oldSteps = steps;
    const std::uint16_t oldSeed = seed;
    applyAll(*this, edited, randomColourFields);
    return steps != oldSteps || seed != oldSeed;
}

void RandomColourParameters::generateRandomColourSequence(std::vector<RGBData> &colours) const
{
    // With no colour 0 there is nothing to start from, and the list stays empty even when steps is
    // above 0.
    if (colours.empty())
        return;
    std::uint32_t hue = 0;
    std::uint32_t saturation = 0;
    std::uint32_t intensity = 0;
    rgbToHsi(colours[0].red, colours[0].green, colours[0].blue, hue, saturation, intensity);
    std::uint32_t temperature = colours[0].fifth;

    // A zero seed is replaced by 1. Hue and temperature draw from separate generators with the
    // same seed, so draws for one do not shift the other.
    MinimalStandardRandom hueSteps(seed == 0 ? 1 : seed);
    MinimalStandardRandom temperatureSteps(seed == 0 ? 1 : seed);
    // Shrinks or grows the list to steps: steps 0 empties it and steps 1 keeps only colour 0.
    // Every entry from 1 on is overwritten below.
    colours.resize(steps);
    for (std::size_t j = 1; j < colours.size(); ++j) {
        // The hue keeps growing; the conversion takes it modulo one turn.
        hue += hueSteps.uniform(4096, 61440);
        std::uint32_t red = 0;
        std::uint32_t green = 0;
        std::uint32_t blue = 0;
        // Saturation and intensity stay those of colour 0; only the hue moves.
        hsiToRgb(hue, saturation, intensity, red, green, blue);
        RGBData &colour = colours[j];
        colour.red = static_cast<std::uint8_t>(red);
        colour.green = static_cast<std::uint8_t>(green);
        colour.blue = static_cast<std::uint8_t>(blue);
        colour.mask |= RGBData::RedBit | RGBData::GreenBit | RGBData::BlueBit;
        // Temperature wraps below 255: 200 plus a draw of 100 gives 45.
        temperature = (temperature + temperatureSteps.uniform(0, 255)) % 255u;
        colour.fifth = static_cast<std::uint8_t>(temperature);
        colour.mask |= RGBData::FifthBit;
    }
}

// ---------------------------------------------------------------------------------------

namespace {
using Rainbow = RainbowParameters;
// Before version 29 there is no scale, and old archives read 0x10000, which is 1.0 in 16.16; 0
// stays the mixed value.
const auto rainbowFields = std::make_tuple(
    periodPair(&Rainbow::usePeriod, &Rainbow::period), value(&Rainbow::offsetStyle, MixedLong),
    value(&Rainbow::reverseDirection, MixedFlag), value(&Rainbow::buddy, MixedWord),
    value(&Rainbow::repeat, MixedWord), value(&Rainbow::colourDirection, MixedDirection),
    // Added in version 29; older archives give the scale 1.0.
    storedWhen([](std::uint16_t version) { return version > 28; }, value(&Rainbow::scale, 0),
               0x10000));
} // namespace
DEFINE_PARAMETER_RECORD(RainbowParameters, rainbowFields)

// ---------------------------------------------------------------------------------------

namespace {
const auto strobeFields = std::make_tuple(value(&StrobeParameters::period, MixedTime),
                                          value(&StrobeParameters::duration, MixedTime),
                                          value(&StrobeParameters::transparent, MixedFlag));
} // namespace
DEFINE_PARAMETER_RECORD(StrobeParameters, strobeFields)

// ---------------------------------------------------------------------------------------

namespace {
// Density is a 32-bit field and takes the 32-bit mixed marker.
const auto sparkleFields = std::make_tuple(value(&SparkleParameters::period, MixedTime),
                                           value(&SparkleParameters::density, MixedLong));
} // namespace
DEFINE_PARAMETER_RECORD(SparkleParameters, sparkleFields)

// ---------------------------------------------------------------------------------------

namespace {
using Chase = ColourChaseParameters;
const auto colourChaseFields =
    std::make_tuple(periodPair(&Chase::usePeriod, &Chase::period), value(&Chase::fade, MixedTime),
                    value(&Chase::offsetStyle, MixedLong), value(&Chase::buddy, MixedWord),
                    value(&Chase::repeat, MixedWord), value(&Chase::chaseFlag, MixedFlag),
                    value(&Chase::direction, MixedDirection));
} // namespace
DEFINE_PARAMETER_RECORD(ColourChaseParameters, colourChaseFields)

// ---------------------------------------------------------------------------------------

namespace {
using OnColour = ColourOnColourParameters;
const auto colourOnColourFields = std::make_tuple(
    periodPair(&OnColour::usePeriod, &OnColour::period), value(&OnColour::buddy, MixedWord),
    value(&OnColour::repeat, MixedWord), value(&OnColour::shape, MixedShape),
    value(&OnColour::direction, MixedDirection),
    // A stored pulse width of 0 stands for 100 percent.
    zeroReadsAs(value(&OnColour::pulseWidth, MixedWord), 100),
    value(&OnColour::phaseShift, MixedWord), value(&OnColour::invertPulse, MixedFlag));
} // namespace
DEFINE_PARAMETER_RECORD(ColourOnColourParameters, colourOnColourFields)

// ---------------------------------------------------------------------------------------

namespace {
using Preset = ColourPresetParameters;
// The colour preset has base and size but no level or temperature of its own, unlike the old
// intensity record; for the white type those sit in colour 0.
const auto colourPresetFields = std::make_tuple(
    periodPair(&Preset::usePeriod, &Preset::period), value(&Preset::shape, MixedShape),
    value(&Preset::base, MixedWord), value(&Preset::size, MixedWord),
    value(&Preset::offsetStyle, MixedLong), value(&Preset::reverse, MixedFlag),
    value(&Preset::buddy, MixedWord), value(&Preset::repeat, MixedWord));
} // namespace
DEFINE_PARAMETER_RECORD(ColourPresetParameters, colourPresetFields)

ColourPresetParameters ColourPresetParameters::forLegacyColour()
{
    // Every field is set explicitly, so changing the member defaults leaves the legacy conversion
    // as it is.
    ColourPresetParameters preset;
    preset.usePeriod = true;
    preset.period = 1000;
    preset.shape = EffectShapeNone;
    preset.base = 128;
    preset.size = 128;
    preset.offsetStyle = OffsetStyleNone;
    preset.reverse = 0;
    preset.buddy = 1;
    preset.repeat = 1;
    return preset;
}

// Reads the fields in this fixed order with no version checks; there is no save, as the record is
// only read and converted.
void IntensityPresetParameters::load(InStream &in)
{
    in >> level >> temperature >> usePeriod >> period >> shape >> size >> offsetStyle >> reverse
        >> buddy >> repeat;
}

// ---------------------------------------------------------------------------------------

namespace {
using Flicker = FlickerParameters;
// Version 57 on stores legacy, except version 62, so a version 62 archive reads legacy as 1 like
// anything older.
const auto flickerFields = std::make_tuple(
    gradient(&Flicker::gradient), value(&Flicker::period, MixedTime),
    value(&Flicker::seed, MixedWord), value(&Flicker::uniform, MixedFlag),
    value(&Flicker::sub, MixedWord), value(&Flicker::first, MixedWord),
    value(&Flicker::second, MixedWord), value(&Flicker::third, MixedWord),
    // Added in version 57 but missing from version 62; flickers without it are legacy ones.
    storedWhen([](std::uint16_t version) { return version > 56 && version != 62; },
               value(&Flicker::legacy, MixedFlag), 1));
} // namespace
DEFINE_PARAMETER_RECORD_OPERATIONS(FlickerParameters, flickerFields)

void FlickerParameters::apply(const FlickerParameters &edited)
{
    applyAll(*this, edited, flickerFields);
    // Cleared after applyAll, so an edit never keeps the flag, whatever the edited record holds.
    legacy = 0;
}

// ---------------------------------------------------------------------------------------

namespace {
const auto hueFadeFields = std::make_tuple(value(&HueFadeParameters::reverse, MixedFlag));
} // namespace
DEFINE_PARAMETER_RECORD(HueFadeParameters, hueFadeFields)

// ---------------------------------------------------------------------------------------

namespace {
using Burst = BurstPreset::Parameters;
// Unlike colour-on-colour, a stored burst pulse width of 0 is not read as another value.
const auto burstFields =
    std::make_tuple(periodPair(&Burst::usePeriod, &Burst::period), value(&Burst::buddy, MixedWord),
                    value(&Burst::repeat, MixedWord), value(&Burst::shape, MixedShape),
                    value(&Burst::direction, MixedDirection), value(&Burst::phaseShift, MixedWord),
                    value(&Burst::absolutePulseWidth, MixedFlag),
                    value(&Burst::pulseWidth, MixedWord), value(&Burst::pulseSpeed, MixedWord));
} // namespace
DEFINE_PARAMETER_RECORD(BurstPreset::Parameters, burstFields)

// ---------------------------------------------------------------------------------------

namespace {
// The crossfade record has no fields, so its descriptor tuple is empty.
const std::tuple<> crossfadeFields{};
} // namespace
DEFINE_PARAMETER_RECORD(CrossfadePreset::Parameters, crossfadeFields)

// ---------------------------------------------------------------------------------------

namespace {
const auto scenePresetFields = std::make_tuple(value(&ScenePresetParameters::sceneId, MixedLong));
// The DALI level and scene bytes use the all-bits byte as mixed; the fade times use code 16.
const auto daliSetDirectFields =
    std::make_tuple(value(&DaliSetDirectParameters::level, MixedByte),
                    value(&DaliSetDirectParameters::fadeTime, MixedDaliFadeTime));
const auto daliRecallSceneFields =
    std::make_tuple(value(&DaliRecallSceneParameters::scene, MixedByte),
                    value(&DaliRecallSceneParameters::fadeTime, MixedDaliFadeTime));
// The mixed colour is the plain default colour (mask 0x18), which no edit produces.
const auto daliSetColourFields =
    std::make_tuple(value(&DaliSetColourParameters::colour, RGBData()),
                    value(&DaliSetColourParameters::fadeTime, MixedDaliFadeTime));
} // namespace
DEFINE_PARAMETER_RECORD(ScenePresetParameters, scenePresetFields)
DEFINE_PARAMETER_RECORD(DaliSetDirectParameters, daliSetDirectFields)
DEFINE_PARAMETER_RECORD(DaliRecallSceneParameters, daliRecallSceneFields)
DEFINE_PARAMETER_RECORD(DaliSetColourParameters, daliSetColourFields)
