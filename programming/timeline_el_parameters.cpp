/*
 * Holds an element's type, colour list and a type-specific record behind a polymorphic slot, and
 * routes stream, comparison, merge and apply through that slot. setType replaces the record with a
 * default one from makeRecord, so type and record class change together, and copying clones the
 * record. load reads type and colours (from version 100), then the record, then upgrades values
 * older archives kept elsewhere: the legacy colour and intensity types, one-way bounce periods of
 * chases, and star-field values held in colours. Merging, applying and the dirty check act only
 * when both sides hold the same record class.
 */
#include "programming/timeline_el_parameters.h"

#include <algorithm>

#include "frelm_core/logging.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "programming/effect_parameters.h"
#include "programming/look_preset_parameters.h"
#include "programming/particle_parameters.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/starfield_parameters.h"

using TimelineElParametersDetail::RecordSlot;
using TimelineElParametersDetail::TypedSlot;

namespace {

// Wraps a default-constructed record of type R in its slot, keeping makeRecord to one line per
// type.
template <class R>
std::unique_ptr<RecordSlot> slotOf()
{
    return std::make_unique<TypedSlot<R>>();
}

// A new record of the type with its defaults; null for types without a record.
std::unique_ptr<RecordSlot> makeRecord(TimelineElType type)
{
    // Two types share ColourPresetParameters; types not listed get no record, so save writes
    // nothing after the colours and load stops after them.
    switch (type) {
    case TimelineElType::ColourFan: return slotOf<ColourFanParameters>();
    case TimelineElType::RandomColour: return slotOf<RandomColourParameters>();
    case TimelineElType::Rainbow: return slotOf<RainbowParameters>();
    case TimelineElType::Strobe: return slotOf<StrobeParameters>();
    case TimelineElType::Sparkle: return slotOf<SparkleParameters>();
    case TimelineElType::ColourChase: return slotOf<ColourChaseParameters>();
    case TimelineElType::ColourOnColour: return slotOf<ColourOnColourParameters>();
    case TimelineElType::IntensityPreset:
    case TimelineElType::ColourPreset: return slotOf<ColourPresetParameters>();
    case TimelineElType::Flicker: return slotOf<FlickerParameters>();
    case TimelineElType::HueFade: return slotOf<HueFadeParameters>();
    case TimelineElType::Burst: return slotOf<BurstPreset::Parameters>();
    case TimelineElType::Crossfade: return slotOf<CrossfadePreset::Parameters>();
    case TimelineElType::ScenePreset: return slotOf<ScenePresetParameters>();
    case TimelineElType::MediaPreset: return slotOf<MediaPresetParameters>();
    case TimelineElType::Rainbow2D: return slotOf<Rainbow2DPreset::Parameters>();
    case TimelineElType::Gradient2D: return slotOf<Gradient2DPreset::Parameters>();
    case TimelineElType::Starfield: return slotOf<StarfieldParameters>();
    case TimelineElType::ColourOnColour2D: return slotOf<ColourOnColour2DPreset::Parameters>();
    case TimelineElType::LiveVideo: return slotOf<LiveVideoPreset::Parameters>();
    case TimelineElType::Script2D: return slotOf<Script2DParameters>();
    case TimelineElType::PerlinNoise: return slotOf<PerlinNoisePreset::Parameters>();
    case TimelineElType::Text: return slotOf<DynamicTextPreset::Parameters>();
    case TimelineElType::ColourChase2D: return slotOf<ColourChase2DPreset::Parameters>();
    case TimelineElType::Particle: return slotOf<ParticleParameters>();
    case TimelineElType::Fireflies: return slotOf<FirefliesParameters>();
    case TimelineElType::Nebula: return slotOf<NebulaParameters>();
    case TimelineElType::Bubbles: return slotOf<BubblesParameters>();
    case TimelineElType::Tiles: return slotOf<TilesPreset::Parameters>();
    case TimelineElType::Cells: return slotOf<CellsParameters>();
    case TimelineElType::Bokeh: return slotOf<BokehParameters>();
    case TimelineElType::Ripple: return slotOf<RipplePreset::Parameters>();
    case TimelineElType::Burst2D: return slotOf<Burst2DPreset::Parameters>();
    case TimelineElType::GradientMesh: return slotOf<GradientMeshPreset::Parameters>();
    case TimelineElType::DaliSetDirect: return slotOf<DaliSetDirectParameters>();
    case TimelineElType::DaliRecallScene: return slotOf<DaliRecallSceneParameters>();
    case TimelineElType::DaliSetColour: return slotOf<DaliSetColourParameters>();
    default: return nullptr;
    }
}

// Archives before version 58, and those of version 62, kept the period of a bouncing chase
// for one pass through the colours; now it covers the way there and back.
bool keepsOneWayBouncePeriod(std::uint16_t version)
{
    return version < 58 || version == 62;
}

// Converts a one-way period to a there-and-back one: a bounce over n colours takes 2n−2 steps
// instead of n. Example: 4 colours and period 400 give m = 6 and period 600; one colour gives m =
// 1, leaving the period unchanged.
template <class Chase>
void rescaleOneWayBouncePeriod(Chase &chase, std::size_t colourCount)
{
    // Without colours there is no pass to scale against.
    if (chase.direction != DirectionBounce || !chase.usePeriod || colourCount == 0)
        return;
    const auto n = static_cast<std::uint32_t>(colourCount);
    const std::uint32_t m = n > 1 ? 2 * n - 2 : 1;
    // Multiplying before dividing keeps the integer result from losing the fraction of period / n.
    chase.period = m * chase.period / n;
}

// Archives up to version 89 kept the star field's space transparency in the fourth component
// of colour 0 and its opacity in that of colour 1. A shorter list keeps the record's
// defaults for what it lacks.
void moveStarfieldValuesOutOfColours(StarfieldParameters &starfield, std::vector<RGBData> &colours)
{
    if (!colours.empty()) {
        // A fourth component below 128 means transparent space; the component is then reset to
        // full with its mask bit set so the colour no longer carries the value.
        starfield.spaceTransparent = colours[0].fourth < 128 ? 1 : 0;
        colours[0].fourth = 255;
        colours[0].mask |= RGBData::FourthBit;
    }
    if (colours.size() > 1) {
        // Example: a fourth component of 200 gives an opacity of about 0.78.
        starfield.opacity = static_cast<float>(colours[1].fourth) / 255.0f;
        colours[1].fourth = 255;
        colours[1].mask |= RGBData::FourthBit;
    }
}

} // namespace

// Reports a record-class mismatch through the fatal-error handler; declared noreturn, so callers
// need no fallback after it.
[[noreturn]] void TimelineElParametersDetail::wrongRecordClass()
{
    _gFatalError("Assert: 'record of the requested class' is FALSE", __LINE__,
                 "programming/timeline_el_parameters");
}

// Deep copy: the record is cloned so each copy owns its own record and edits to one never reach
// the other.
TimelineElParameters::TimelineElParameters(const TimelineElParameters &other)
    : colours(other.colours),
      m_type(other.m_type),
      m_record(other.m_record ? other.m_record->clone() : nullptr)
{}

TimelineElParameters &TimelineElParameters::operator=(const TimelineElParameters &other)
{
    if (this != &other) {
        colours = other.colours;
        m_type = other.m_type;
        m_record = other.m_record ? other.m_record->clone() : nullptr;
    }
    return *this;
}

TimelineElParameters::~TimelineElParameters() = default;

void TimelineElParameters::setType(TimelineElType type)
{
    // The same type keeps the current record and its values; any other type, even one sharing the
    // record class, gets a fresh default record.
    if (type == m_type)
        return;
    m_record.reset();
    m_type = type;
    m_record = makeRecord(type);
}

bool TimelineElParameters::operator==(const TimelineElParameters &other) const
{
    return sameRecordClass(other) && colours == other.colours && m_record->equals(*other.m_record);
}

void TimelineElParameters::save(OutStream &out) const
{
    // The type as a 32-bit number, then colours, then the record if the type has one; load reads
    // them back in this order from version 100.
    out << static_cast<std::uint32_t>(m_type);
    out << colours;
    if (m_record)
        m_record->save(out);
}

void TimelineElParameters::load(InStream &in)
{
    // Before version 100 the element read the type and the colours itself.
    if (in.version > 99) {
        std::uint32_t storedType = 0;
        in >> storedType;
        // Setting the type here creates the default record that the record load below fills.
        setType(static_cast<TimelineElType>(static_cast<std::int32_t>(storedType)));
        in >> colours;
    }

    switch (m_type) {
    case TimelineElType::LegacyColour:
        // The old single-colour type stored nothing of its own; it is a static colour.
        setType(TimelineElType::ColourPreset);
        // The legacy colour is converted to a static colour preset with fixed values, and nothing
        // further is read for it.
        get<ColourPresetParameters>() = ColourPresetParameters::forLegacyColour();
        return;
    case TimelineElType::IntensityPreset:
        // Before version 111 the white preset had a record of its own.
        if (in.version < 111) {
            // Older intensity archives are read as the separate legacy record and converted,
            // skipping the generic record load.
            loadLegacyIntensityPreset(in);
            return;
        }
        break;
    default: break;
    }

    // Types without a record stop after the type and colours.
    if (!m_record)
        return;
    m_record->load(in, colours);

    // Upgrades run after the record load because they rewrite values it just read and depend on
    // the colour count.
    switch (m_type) {
    case TimelineElType::ColourChase:
        if (keepsOneWayBouncePeriod(in.version))
            rescaleOneWayBouncePeriod(get<ColourChaseParameters>(), colours.size());
        break;
    case TimelineElType::ColourChase2D:
        if (keepsOneWayBouncePeriod(in.version))
            rescaleOneWayBouncePeriod(get<ColourChase2DPreset::Parameters>(), colours.size());
        break;
    case TimelineElType::Starfield:
        // Version 90 gave these values fields of their own.
        if (in.version <= 89)
            moveStarfieldValuesOutOfColours(get<StarfieldParameters>(), colours);
        break;
    default: break;
    }
}

void TimelineElParameters::loadLegacyIntensityPreset(InStream &in)
{
    IntensityPresetParameters legacy;
    legacy.load(in);

    // Called from load with the type already IntensityPreset, this keeps the existing record,
    // whose fields are then set from the legacy one.
    setType(TimelineElType::IntensityPreset);
    // The white level and colour temperature now live in the one colour of the element.
    colours.resize(1);
    // Full white in the first four components with the temperature, capped at 255, in the fifth;
    // example: temperature 300 stores 255.
    colours[0] =
        RGBData{255,
                255,
                255,
                255,
                static_cast<std::uint8_t>(std::min<std::uint16_t>(legacy.temperature, 255)),
                RGBData::AllComponents};

    ColourPresetParameters &preset = get<ColourPresetParameters>();
    preset.usePeriod = legacy.usePeriod;
    preset.period = legacy.period;
    preset.shape = legacy.shape;
    preset.base = legacy.level;
    preset.size = legacy.size;
    preset.offsetStyle = legacy.offsetStyle;
    preset.reverse = legacy.reverse;
    preset.buddy = legacy.buddy;
    preset.repeat = legacy.repeat;

    if (preset.shape == EffectShapeNone) {
        // A static white shows its level in the colour itself.
        const std::uint64_t gain = std::uint64_t(legacy.level) * 65536u / 255u;
        for (std::uint8_t *component : {&colours[0].red, &colours[0].green, &colours[0].blue}) {
            const std::uint64_t dimmed = (*component * gain + 32768u) >> 16;
            // Levels above 255 come only from damaged data; they stay full.
            *component = static_cast<std::uint8_t>(std::min<std::uint64_t>(dimmed, 255));
        }
    }
}

void TimelineElParameters::mergeRecord(const TimelineElParameters &other)
{
    // Different record classes leave this record as it is.
    if (sameRecordClass(other))
        m_record->merge(*other.m_record);
}

bool TimelineElParameters::applyRecord(const TimelineElParameters &edited)
{
    // Different record classes give false and change nothing.
    return sameRecordClass(edited) && m_record->apply(*edited.m_record);
}

bool TimelineElParameters::isRecordFrameArrayDirty(const TimelineElParameters &before,
                                                   const TimelineElParameters &after)
{
    // Different record classes report not dirty.
    return before.sameRecordClass(after) && before.m_record->isFrameArrayDirty(*after.m_record);
}
