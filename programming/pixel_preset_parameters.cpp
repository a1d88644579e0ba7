#include "programming/pixel_preset_parameters.h"

#include <cmath>
#include <limits>

#include "programming/parameter_fields.h"

using namespace ParameterFields;

namespace {

constexpr std::uint8_t MixedByte = 0xFF;
constexpr std::uint16_t MixedWord = 0xFFFF;
constexpr std::uint32_t MixedLong = 0xFFFFFFFFu;

} // namespace

// For the records whose every field shapes the frames.
#define DEFINE_FRAME_ARRAY_DIRTY_ON_ANY_CHANGE(Record)                                             \
    bool Record::isFrameArrayDirty(const Record &before, const Record &after)                      \
    {                                                                                              \
        return before != after;                                                                    \
    }

// ---------------------------------------------------------------------------------------

namespace {

using Media = MediaPresetParameters;

// The in and out times, applied as one so that the clip never ends before it starts. A
// time of an edit that is mixed (or an element time not set) takes no part in the
// comparisons: an edit with both times mixed leaves every element's times as they are.
struct InOutTimes
{
    Value<Media, std::int32_t> in{&Media::inTime, Media::NoTime};
    Value<Media, std::int32_t> out{&Media::outTime, Media::NoTime};

    void load(Media &r, InStream &stream) const
    {
        in.load(r, stream);
        out.load(r, stream);
    }
    void save(const Media &r, OutStream &stream) const
    {
        in.save(r, stream);
        out.save(r, stream);
    }
    bool equal(const Media &a, const Media &b) const { return in.equal(a, b) && out.equal(a, b); }
    void merge(Media &r, const Media &other) const
    {
        in.merge(r, other);
        out.merge(r, other);
    }
    void apply(Media &r, const Media &edited) const
    {
        const bool editedInSet = edited.inTime != Media::NoTime;
        const bool editedOutSet = edited.outTime != Media::NoTime;
        if (editedInSet)
            r.inTime = edited.inTime;
        else if (editedOutSet && r.inTime != Media::NoTime && edited.outTime < r.inTime)
            r.inTime = edited.outTime;
        if (editedOutSet)
            r.outTime = edited.outTime;
        else if (editedInSet && edited.inTime > r.outTime)
            r.outTime = edited.inTime;
    }
};

// Clip values 2 to 4: version 109 stores the three; versions 105 to 108 stored value 3 and
// two numbers that are no longer used.
struct MiddleClipValues
{
    Value<Media, std::uint32_t> second{&Media::clipValue2, MixedLong};
    Value<Media, std::uint32_t> third{&Media::clipValue3, MixedLong};
    Value<Media, std::uint32_t> fourth{&Media::clipValue4, MixedLong};

    void load(Media &r, InStream &in) const
    {
        if (in.version > 108) {
            in >> r.clipValue2 >> r.clipValue3 >> r.clipValue4;
            return;
        }
        r.clipValue2 = 0;
        r.clipValue3 = 0;
        r.clipValue4 = 0;
        if (in.version >= 105) {
            std::uint32_t dropped = 0;
            in >> r.clipValue3 >> dropped >> dropped;
        }
    }
    void save(const Media &r, OutStream &out) const
    {
        out << r.clipValue2 << r.clipValue3 << r.clipValue4;
    }
    bool equal(const Media &a, const Media &b) const
    {
        return second.equal(a, b) && third.equal(a, b) && fourth.equal(a, b);
    }
    void merge(Media &r, const Media &other) const
    {
        second.merge(r, other);
        third.merge(r, other);
        fourth.merge(r, other);
    }
    void apply(Media &r, const Media &edited) const
    {
        second.apply(r, edited);
        third.apply(r, edited);
        fourth.apply(r, edited);
    }
};

const auto mediaClipId = value(&Media::clipId, MixedLong);
const auto mediaFlip = value(&Media::flip, MixedFlag);
const auto mediaMirror = value(&Media::mirror, MixedFlag);
// Version 105 added the first clip value, version 120 the fifth.
const auto mediaClipValue1 = storedWhen([](std::uint16_t version) { return version >= 105; },
                                        value(&Media::clipValue1, MixedLong), 0);
const auto mediaClipValue5 = storedWhen([](std::uint16_t version) { return version >= 120; },
                                        value(&Media::clipValue5, MixedWord), 0);

const auto mediaFields =
    std::make_tuple(mediaClipId, periodPair(&Media::usePeriod, &Media::period), InOutTimes{},
                    value(&Media::direction, MixedDirection), value(&Media::temperature, MixedWord),
                    mediaFlip, mediaMirror, mediaClipValue1, MiddleClipValues{}, mediaClipValue5);
// What the frames are made of: not the timing of the playback nor its colour temperature.
const auto mediaFrameFields = std::make_tuple(mediaClipId, InOutTimes{}, mediaFlip, mediaMirror,
                                              mediaClipValue1, MiddleClipValues{}, mediaClipValue5);

} // namespace
DEFINE_PARAMETER_RECORD(MediaPresetParameters, mediaFields)

bool MediaPresetParameters::isFrameArrayDirty(const MediaPresetParameters &before,
                                              const MediaPresetParameters &after)
{
    return !equalAll(before, after, mediaFrameFields);
}

// ---------------------------------------------------------------------------------------

namespace {

using Script = Script2DParameters;

// The property values belong to the custom preset: a selection of differing presets has no
// values in common, and an edit of such a selection leaves each element's own values (and
// its preset) alone rather than emptying them. Merged after the preset, whose mixed value
// therefore already tells whether the presets differ.
struct ScriptProperties : Nested<Script, CustomPreset::Properties>
{
    void merge(Script &r, const Script &other) const
    {
        if (r.customPresetId == Script::MixedPreset)
            r.properties.values.clear();
        else
            r.properties.merge(other.properties);
    }
    void apply(Script &r, const Script &edited) const
    {
        if (edited.customPresetId != Script::MixedPreset)
            r.properties.apply(edited.properties);
    }
};

const auto scriptPeriod = periodPair(&Script::usePeriod, &Script::period);
const ScriptProperties scriptProperties{{&Script::properties}};

const auto scriptFields = std::make_tuple(value(&Script::customPresetId, Script::MixedPreset),
                                          scriptPeriod, scriptProperties);
// Another preset alone is rendered by the preset's own rebuild.
const auto scriptFrameFields = std::make_tuple(scriptPeriod, scriptProperties);

} // namespace
DEFINE_PARAMETER_RECORD(Script2DParameters, scriptFields)

bool Script2DParameters::isFrameArrayDirty(const Script2DParameters &before,
                                           const Script2DParameters &after)
{
    return !equalAll(before, after, scriptFrameFields);
}

// ---------------------------------------------------------------------------------------

namespace {

using Perlin = PerlinNoisePreset::Parameters;

// Up to version 83 the noise generator ignored octaves above 8.
struct NoiseDepth : Value<Perlin, std::uint16_t>
{
    void load(Perlin &r, InStream &in) const
    {
        Value::load(r, in);
        if (in.version <= 83 && r.depth > 8)
            r.depth = 8;
    }
};

const auto perlinFields =
    std::make_tuple(gradient(&Perlin::gradient), periodPair(&Perlin::usePeriod, &Perlin::period),
                    value(&Perlin::phaseShift, MixedWord), value(&Perlin::xScale, MixedWord),
                    value(&Perlin::yScale, MixedWord), NoiseDepth{{&Perlin::depth, MixedWord}},
                    value(&Perlin::rate, MixedWord), value(&Perlin::seed, MixedWord));

} // namespace
DEFINE_PARAMETER_RECORD(PerlinNoisePreset::Parameters, perlinFields)

DEFINE_FRAME_ARRAY_DIRTY_ON_ANY_CHANGE(PerlinNoisePreset::Parameters)

// ---------------------------------------------------------------------------------------

namespace {

using Swarm = SwarmPresetParameters;

// Version 89 stored the duration; before it followed from the speed.
struct SwarmDuration : Value<Swarm, std::uint32_t>
{
    void load(Swarm &r, InStream &in) const
    {
        if (in.version > 88) {
            Value::load(r, in);
            return;
        }
        const float duration = std::trunc(3525.0f / r.speed);
        // A speed of 0 or below (damaged data) gives no number that fits: the nearest one.
        if (std::isnan(duration) || duration <= 0.0f)
            r.duration = 0;
        else if (duration >= 4294967295.0f)
            r.duration = 0xFFFFFFFFu;
        else
            r.duration = static_cast<std::uint32_t>(duration);
    }
};

const auto swarmFields = std::make_tuple(
    periodPair(&Swarm::usePeriod, &Swarm::period), value(&Swarm::count, MixedWord),
    value(&Swarm::opacity, MixedFloat), value(&Swarm::speed, MixedFloat),
    SwarmDuration{{&Swarm::duration, MixedLong}}, value(&Swarm::backgroundTransparent, MixedFlag),
    value(&Swarm::seed, MixedWord));

} // namespace
DEFINE_PARAMETER_RECORD(SwarmPresetParameters, swarmFields)

DEFINE_FRAME_ARRAY_DIRTY_ON_ANY_CHANGE(SwarmPresetParameters)

// ---------------------------------------------------------------------------------------

namespace {
using Cells = CellsParameters;
const auto cellsFields =
    std::make_tuple(gradient(&Cells::gradient), periodPair(&Cells::usePeriod, &Cells::period),
                    value(&Cells::cellCount, MixedWord), value(&Cells::borderMode, MixedByte),
                    value(&Cells::cellsValue, MixedWord), value(&Cells::seed, MixedWord));
} // namespace
DEFINE_PARAMETER_RECORD(CellsParameters, cellsFields)

DEFINE_FRAME_ARRAY_DIRTY_ON_ANY_CHANGE(CellsParameters)

// ---------------------------------------------------------------------------------------

namespace {

using Bokeh = BokehParameters;

bool isComplete(const RGBData &colour)
{
    return (colour.mask & RGBData::AllComponents) == RGBData::AllComponents;
}

// The background colour: differing colours merge into the plain default colour, which
// lacks mask bits and is therefore never applied.
struct BackgroundColour : Value<Bokeh, RGBData>
{
    void merge(Bokeh &r, const Bokeh &other) const
    {
        if (isComplete(r.backgroundColour) && r.backgroundColour != other.backgroundColour)
            r.backgroundColour = RGBData();
    }
    void apply(Bokeh &r, const Bokeh &edited) const
    {
        if (isComplete(edited.backgroundColour))
            r.backgroundColour = edited.backgroundColour;
    }
};

const auto bokehFields = std::make_tuple(
    gradient(&Bokeh::gradient), BackgroundColour{{&Bokeh::backgroundColour, RGBData()}},
    periodPair(&Bokeh::usePeriod, &Bokeh::period), value(&Bokeh::itemCount, MixedWord),
    value(&Bokeh::itemSize, MixedWord), value(&Bokeh::itemSizeVariance, MixedWord),
    value(&Bokeh::depth, MixedWord), value(&Bokeh::seed, MixedWord));

} // namespace
DEFINE_PARAMETER_RECORD(BokehParameters, bokehFields)

DEFINE_FRAME_ARRAY_DIRTY_ON_ANY_CHANGE(BokehParameters)

// ---------------------------------------------------------------------------------------

namespace {
using Ripple = RipplePreset::Parameters;
constexpr float MixedSpeed = std::numeric_limits<float>::infinity();
const auto rippleFields =
    std::make_tuple(periodPair(&Ripple::usePeriod, &Ripple::period), gradient(&Ripple::gradient),
                    value(&Ripple::antiAliasing, MixedWord), value(&Ripple::rippleFade, MixedWord),
                    value(&Ripple::rippleCount, MixedWord), value(&Ripple::speed, MixedSpeed),
                    value(&Ripple::width, MixedWord), value(&Ripple::rippleType, MixedWord),
                    value(&Ripple::lifetime, MixedTime), value(&Ripple::positionSeed, MixedWord),
                    value(&Ripple::infinite, MixedWord));
} // namespace
DEFINE_PARAMETER_RECORD(RipplePreset::Parameters, rippleFields)

DEFINE_FRAME_ARRAY_DIRTY_ON_ANY_CHANGE(RipplePreset::Parameters)

// ---------------------------------------------------------------------------------------

namespace {
using Mesh = GradientMeshPreset::Parameters;
const auto gradientMeshFields =
    std::make_tuple(periodPair(&Mesh::usePeriod, &Mesh::period), value(&Mesh::columns, MixedWord),
                    value(&Mesh::rows, MixedWord), value(&Mesh::useGradient, MixedFlag),
                    value(&Mesh::gradientSteps, MixedWord), value(&Mesh::jitter, MixedLong),
                    value(&Mesh::amplitude, MixedLong), value(&Mesh::fixedAmplitude, MixedFlag),
                    value(&Mesh::meshValue, MixedWord), value(&Mesh::seed, MixedWord));
} // namespace
DEFINE_PARAMETER_RECORD(GradientMeshPreset::Parameters, gradientMeshFields)

DEFINE_FRAME_ARRAY_DIRTY_ON_ANY_CHANGE(GradientMeshPreset::Parameters)
