/*
 * Describes the parameter record of each look preset as a tuple of ParameterFields descriptors,
 * one per member. DEFINE_PARAMETER_RECORD turns each tuple into the record's load, save,
 * comparison, merge and apply, so the tuple order is also the stream order. Where a descriptor is
 * given a marker constant, that is the value the field shows when a merge finds the records
 * differ. storedWhen limits a field to the stream versions its predicate accepts. The dynamic text
 * record is partly written out by hand because its load must read a legacy byte between two
 * fields.
 */
#include "programming/look_preset_parameters.h"

#include "frelm_core/stream_containers.h"
#include "programming/parameter_fields.h"

using namespace ParameterFields;

namespace {

// Each marker sets every bit of its field's width, so it matches the size of the member it is
// paired with.
constexpr std::uint8_t MixedByte = 0xFF;
constexpr std::uint16_t MixedWord = 0xFFFF;
constexpr std::uint32_t MixedLong = 0xFFFFFFFFu;

} // namespace

// ---------------------------------------------------------------------------------------

namespace {
using Rainbow2D = Rainbow2DPreset::Parameters;
// Adding, removing or reordering descriptors in any of these tuples changes the stream format.
const auto rainbow2DFields =
    std::make_tuple(periodPair(&Rainbow2D::usePeriod, &Rainbow2D::period),
                    nested(&Rainbow2D::contour), value(&Rainbow2D::direction, MixedDirection));
} // namespace
DEFINE_PARAMETER_RECORD(Rainbow2DPreset::Parameters, rainbow2DFields)

// ---------------------------------------------------------------------------------------

namespace {
using Gradient2D = Gradient2DPreset::Parameters;
const auto gradient2DFields =
    std::make_tuple(gradient(&Gradient2D::gradient), nested(&Gradient2D::contour));
} // namespace
DEFINE_PARAMETER_RECORD(Gradient2DPreset::Parameters, gradient2DFields)

// ---------------------------------------------------------------------------------------

namespace {
using OnColour2D = ColourOnColour2DPreset::Parameters;
const auto colourOnColour2DFields = std::make_tuple(
    periodPair(&OnColour2D::usePeriod, &OnColour2D::period),
    value(&OnColour2D::phaseShift, MixedWord), nested(&OnColour2D::contour),
    value(&OnColour2D::shape, MixedShape),
    // A stored pulse width of 0 stands for 100 percent.
    zeroReadsAs(value(&OnColour2D::pulseWidth, MixedWord), 100),
    value(&OnColour2D::direction, MixedDirection), value(&OnColour2D::invertPulse, MixedFlag));
} // namespace
DEFINE_PARAMETER_RECORD(ColourOnColour2DPreset::Parameters, colourOnColour2DFields)

// ---------------------------------------------------------------------------------------

namespace {
using LiveVideo = LiveVideoPreset::Parameters;
// Version 120 added the black level, version 123 the four video values before it.
bool storesVideoValues(std::uint16_t version)
{
    // The four video values are stored from version 123 on. A version 120 to 122 stream carries
    // the offsets and the black level only, and older streams carry the offsets alone.
    return version > 122;
}
const auto liveVideoFields =
    std::make_tuple(value(&LiveVideo::xOffset, MixedWord), value(&LiveVideo::yOffset, MixedWord),
                    storedWhen(storesVideoValues, value(&LiveVideo::videoValue1, MixedLong), 0),
                    storedWhen(storesVideoValues, value(&LiveVideo::videoValue2, MixedLong), 0),
                    storedWhen(storesVideoValues, value(&LiveVideo::videoValue3, MixedLong), 0),
                    storedWhen(storesVideoValues, value(&LiveVideo::videoValue4, MixedLong), 0),
                    storedWhen([](std::uint16_t version) { return version >= 120; },
                               value(&LiveVideo::blackLevel, MixedWord), 0));
} // namespace
DEFINE_PARAMETER_RECORD(LiveVideoPreset::Parameters, liveVideoFields)

// ---------------------------------------------------------------------------------------

namespace {

using TextPreset = DynamicTextPreset::Parameters;

// The text of a dynamic-text element: a differing text makes the merge invalid, and only a
// valid edited text is applied.
struct TextField
{
    // The text goes through readObject and writeObject, which carry its invalid state along with
    // the text.
    void load(TextPreset &record, InStream &in) const { readObject(in, record.text); }
    void save(const TextPreset &record, OutStream &out) const { writeObject(out, record.text); }
    bool equal(const TextPreset &a, const TextPreset &b) const { return a.text == b.text; }
    void merge(TextPreset &record, const TextPreset &other) const
    {
        // Once the text is invalid it stays invalid, so merging three records keeps it invalid as
        // soon as any two texts differ.
        if (!record.text.isInvalid() && record.text != other.text)
            record.text.setInvalid();
    }
    void apply(TextPreset &record, const TextPreset &edited) const
    {
        // An invalid edited text, meaning one left mixed by a merge, leaves each record's own text
        // untouched.
        if (!edited.text.isInvalid() && edited.text != record.text)
            record.text = edited.text;
    }
};

// The element's own text number: mixed after every merge, so an edit keeps each element's.
struct TextPresetIdField : Value<TextPreset, std::uint16_t>
{
    void merge(TextPreset &record, const TextPreset &) const
    {
        // The id is reset even when both ids are equal, so a merged record never carries a single
        // element's text number.
        record.textPresetId = TextPreset::NoTextPresetId;
    }
};

// The hand-written load below indexes this tuple by position 0 to 3, so its order must stay in
// step with that code.
const auto textPresetFields =
    std::make_tuple(periodPair(&TextPreset::usePeriod, &TextPreset::period),
                    TextPresetIdField{{&TextPreset::textPresetId, TextPreset::NoTextPresetId}},
                    TextField{}, nested(&TextPreset::properties));

// Up to version 102 a flag told whether the text had a background; the colours now say it:
// a background colour with its fourth component 0 is none.
void convertLegacyBackgroundFlag(bool hasBackground, std::vector<RGBData> &colours)
{
    // With a background, the first colour is copied to the end, and the first one then gets fourth
    // component 0 with its mask bit set. Without a background, black with fourth component 128 and
    // every mask bit is appended.
    if (hasBackground) {
        if (colours.empty())
            colours.emplace_back(); // nothing to copy: the text colour starts as the default
        // When the list was empty, the default colour added just above is what gets copied here.
        colours.push_back(colours[0]);
        colours[0].fourth = 0;
        colours[0].mask |= RGBData::FourthBit;
    } else {
        colours.push_back(RGBData{0, 0, 0, 0, 128, RGBData::AllComponents});
    }
}

} // namespace

void DynamicTextPreset::Parameters::load(InStream &in, std::vector<RGBData> &colours)
{
    std::get<0>(textPresetFields).load(*this, in);
    std::get<1>(textPresetFields).load(*this, in);
    // The legacy byte sits between the id and the text, which is why this record cannot be loaded
    // with a single loop over the tuple.
    if (in.version <= 102) {
        std::uint8_t hasBackground = 0;
        in >> hasBackground;
        convertLegacyBackgroundFlag(hasBackground != 0, colours);
    }
    std::get<2>(textPresetFields).load(*this, in);
    std::get<3>(textPresetFields).load(*this, in);
}

void DynamicTextPreset::Parameters::load(InStream &in)
{
    // The colours produced from a legacy flag are thrown away when the caller has no colour list
    // to receive them.
    std::vector<RGBData> ignored;
    load(in, ignored);
}

void DynamicTextPreset::Parameters::save(OutStream &out) const
{
    // save never writes the legacy byte, so the saved data has the layout read for versions after
    // 102.
    saveAll(*this, out, textPresetFields);
}

bool DynamicTextPreset::Parameters::operator==(const Parameters &other) const
{
    return equalAll(*this, other, textPresetFields);
}

void DynamicTextPreset::Parameters::merge(const Parameters &other)
{
    mergeAll(*this, other, textPresetFields);
}

void DynamicTextPreset::Parameters::apply(const Parameters &edited)
{
    applyAll(*this, edited, textPresetFields);
}

// ---------------------------------------------------------------------------------------

namespace {
using Chase2D = ColourChase2DPreset::Parameters;
// The reverse flag is read only from version 100 on.
const auto colourChase2DFields =
    std::make_tuple(periodPair(&Chase2D::usePeriod, &Chase2D::period),
                    value(&Chase2D::phaseShift, MixedWord), value(&Chase2D::fade, MixedTime),
                    value(&Chase2D::direction, MixedDirection), nested(&Chase2D::contour),
                    // Added in version 100.
                    storedWhen([](std::uint16_t version) { return version > 99; },
                               value(&Chase2D::reverseDirection, MixedFlag), 0));
} // namespace
DEFINE_PARAMETER_RECORD(ColourChase2DPreset::Parameters, colourChase2DFields)

// ---------------------------------------------------------------------------------------

namespace {
using Tiles = TilesPreset::Parameters;
// Each byte field here is paired with MixedByte and the seed with MixedWord, matching the width of
// the member.
const auto tilesFields =
    std::make_tuple(gradient(&Tiles::gradient), periodPair(&Tiles::usePeriod, &Tiles::period),
                    value(&Tiles::fade, MixedTime), value(&Tiles::stepCount, MixedByte),
                    value(&Tiles::patternCount, MixedByte), value(&Tiles::width, MixedByte),
                    value(&Tiles::height, MixedByte), value(&Tiles::splits, MixedByte),
                    value(&Tiles::seed, MixedWord));
} // namespace
DEFINE_PARAMETER_RECORD(TilesPreset::Parameters, tilesFields)

// ---------------------------------------------------------------------------------------

namespace {
using Burst2D = Burst2DPreset::Parameters;
const auto burst2DFields = std::make_tuple(
    periodPair(&Burst2D::usePeriod, &Burst2D::period), value(&Burst2D::phaseShift, MixedWord),
    nested(&Burst2D::contour), value(&Burst2D::direction, MixedDirection),
    value(&Burst2D::shape, MixedShape), value(&Burst2D::absolutePulseWidth, MixedFlag),
    value(&Burst2D::pulseWidth, MixedWord), value(&Burst2D::pulseSpeed, MixedWord));
} // namespace
DEFINE_PARAMETER_RECORD(Burst2DPreset::Parameters, burst2DFields)
