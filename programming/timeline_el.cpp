/*
 * Serialises, compares, classifies and multi-edits one timeline element. The byte-array
 * constructor and toByteArray wrap load and save around an in-memory QBuffer, so copying an
 * element uses the same stream layout as the archive. load also upgrades older archive versions.
 * merge folds a selection into a running element: differing values become Mixed (or halfMixed per
 * half of elementValue2 for types 200–219), and differing colour components lose their mask bits.
 * apply then copies back only what stayed unmixed, with the helpers in the anonymous namespace
 * doing the per-value and per-colour work; the type itself lives in parameters.
 */
#include "programming/timeline_el.h"

#include <QBuffer>
#include <QCoreApplication>

#include <algorithm>

#include "frelm_core/binary_stream.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "model/hardware/controller.h"
#include "programming/effect_parameters.h"
#include "programming/look_preset_parameters.h"
#include "programming/pixel_preset_parameters.h"
#include "project_store/schema/project_schema.h"

namespace {

// Marks one differing 16-bit half of elementValue2 in a merge; applyHalves leaves any half holding
// it untouched.
constexpr std::uint16_t halfMixed = 0xFFFF;
// Sentinel from editedColourCount for types whose colour list is merged and applied position by
// position in full, including its length.
constexpr int wholeList = -1;

// Inclusive range test on the numeric type value; for example 219 lies between 200 and 219, 220
// does not.
bool isBetween(TimelineElType type, int low, int high)
{
    const int number = static_cast<int>(type);
    return number >= low && number <= high;
}

// How many leading colours of the list a multi-selection edit merges and applies; wholeList
// for the types whose colours are a list of steps.
int editedColourCount(TimelineElType type)
{
    // A type not listed gets 0, so merge and apply touch none of its colours and only its values
    // and record take part.
    switch (static_cast<int>(type)) {
    case 2:
    case 3:
    case 4:
    case 8:
    case 11:
    case 201:
    case 213:
    case 217: return 1;
    case 5:
    case 7:
    case 10:
    case 12:
    case 13:
    case 203:
    case 204:
    case 208:
    case 218: return 2;
    case 211:
    case 212: return 3;
    case 6:
    case 209:
    case 219: return wholeList;
    default: return 0;
    }
}

// Clears the mask bit of each component in which the two colours differ.
void mergeColour(RGBData &merged, const RGBData &other)
{
    // Five components per colour, bit n of mask standing for component n; a set bit means every
    // merged element agreed on it. Example: component 0 holding 10 here and 20 in other clears bit
    // 0, while equal components keep their bits.
    for (int component = 0; component < 5; ++component) {
        if (merged.byte(component) != other.byte(component))
            merged.mask &= static_cast<std::uint8_t>(~(1u << component));
    }
}

// Copies the components that the edited colour gives.
void applyColour(RGBData &colour, const RGBData &edited)
{
    // Only components whose mask bit survived the merge are written, and each written bit is set
    // on the target, so a component mixed in the edit keeps the element's own value.
    for (int component = 0; component < 5; ++component) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << component);
        if (edited.mask & bit) {
            colour.byte(component) = edited.byte(component);
            colour.mask |= bit;
        }
    }
}

// A position present in one list but not the other counts as a difference; positions beyond both
// lists count as equal. Example: count 2, a of size 1 and b of size 2 returns true at i = 1.
bool leadingColoursDiffer(const std::vector<RGBData> &a, const std::vector<RGBData> &b,
                          std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const bool inA = i < a.size();
        const bool inB = i < b.size();
        if (inA != inB || (inA && a[i] != b[i]))
            return true;
    }
    return false;
}

// Keeps a value only if both agree; otherwise it becomes Mixed, which applyValue then skips.
std::uint32_t mergedValue(std::uint32_t mine, std::uint32_t other)
{
    return mine == other ? mine : TimelineEl::Mixed;
}

// The two 16-bit halves of a pixel-matrix element's elementValue2 merge separately.
std::uint32_t mergedHalves(std::uint32_t mine, std::uint32_t other)
{
    // Example: mine 0x00050003 and other 0x00060003 give low 0x0003 and high 0xFFFF, so the result
    // is 0xFFFF0003.
    const std::uint32_t low = (mine & 0xFFFF) == (other & 0xFFFF) ? (mine & 0xFFFF) : halfMixed;
    const std::uint32_t high = (mine >> 16) == (other >> 16) ? (mine >> 16) : halfMixed;
    return (high << 16) | low;
}

// A Mixed value in the edited merge means the selection differed and it was not set, so the
// element keeps its own value.
void applyValue(std::uint32_t &mine, std::uint32_t edited)
{
    if (edited != TimelineEl::Mixed)
        mine = edited;
}

// Each half is written only if it is not halfMixed; example: edited 0xFFFF0007 on mine 0x00020001
// gives 0x00020007.
void applyHalves(std::uint32_t &mine, std::uint32_t edited)
{
    if ((edited & 0xFFFF) != halfMixed)
        mine = (mine & 0xFFFF0000u) | (edited & 0xFFFF);
    if ((edited >> 16) != halfMixed)
        mine = (mine & 0xFFFFu) | (edited & 0xFFFF0000u);
}

// Translation disambiguations for the preset names of the static, 2D and DALI families.
const char *const staticPresetComment = "Static Preset Type";
const char *const twoDimensionalComment = "2D Preset Type";
const char *const daliComment = "Dali Preset Type";

// One row of the table that getPresetName searches linearly by numeric type.
struct PresetName
{
    int type;
    const char *name;
    const char *disambiguation; // null: none
};

// The names without a disambiguation are shared with the renderers of those presets.
const PresetName presetNames[] = {
    {1, "Gradient", staticPresetComment},
    {2, "Random", staticPresetComment},
    {3, "Rainbow", staticPresetComment},
    {4, "Strobe", staticPresetComment},
    {5, "Sparkle", staticPresetComment},
    {6, "Chase", staticPresetComment},
    {7, "Wave", staticPresetComment},
    {8, "White", staticPresetComment},
    {9, "Flicker", staticPresetComment},
    {10, "Hue Fade", staticPresetComment},
    {11, "Colour", staticPresetComment},
    {12, BurstPreset::Parameters::name, nullptr},
    {13, CrossfadePreset::Parameters::name, nullptr},
    {100, "Scene", twoDimensionalComment},
    {200, "Media", twoDimensionalComment},
    {201, Rainbow2DPreset::Parameters::name, nullptr},
    {202, Gradient2DPreset::Parameters::name, nullptr},
    {203, "Starfield", twoDimensionalComment},
    {204, ColourOnColour2DPreset::Parameters::name, nullptr},
    {205, LiveVideoPreset::Parameters::name, nullptr},
    {206, "Custom", twoDimensionalComment},
    {207, PerlinNoisePreset::Parameters::name, nullptr},
    {208, DynamicTextPreset::Parameters::name, nullptr},
    {209, ColourChase2DPreset::Parameters::name, nullptr},
    {210, "Particle", twoDimensionalComment},
    {211, "Fireflies", twoDimensionalComment},
    {212, "Nebula", twoDimensionalComment},
    {213, "Bubbles", twoDimensionalComment},
    {214, TilesPreset::Parameters::name, nullptr},
    {215, CellsParameters::name, nullptr},
    {216, BokehParameters::name, nullptr},
    {217, RipplePreset::Parameters::name, nullptr},
    {218, Burst2DPreset::Parameters::name, nullptr},
    {219, GradientMeshPreset::Parameters::name, nullptr},
    {300, "Set Level", daliComment},
    {301, "Recall Scene", daliComment},
    {302, "Set Colour", daliComment},
};

} // namespace

TimelineEl::TimelineEl(const QByteArray &bytes)
{
    // QBuffer needs a non-const array, so the read goes through a local copy and the caller's
    // bytes stay untouched.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BinaryInStream in;
    in.setBuffer(buffer);
    load(in);
}

QByteArray TimelineEl::toByteArray() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BinaryOutStream out;
    // Written at the current archive version, so reading the bytes back through the constructor
    // takes the newest branches of load.
    out.version = Quorvel::archiveVersion;
    out.setBuffer(buffer);
    save(out);
    out.close();
    return bytes;
}

bool TimelineEl::operator==(const TimelineEl &other) const
{
    // The type is not compared on its own here; it lives in parameters and is compared there.
    return linkedRows == other.linkedRows && crossfadePath == other.crossfadePath
           && elementValue1 == other.elementValue1 && elementValue2 == other.elementValue2
           && elementValue3 == other.elementValue3 && elementValue4 == other.elementValue4
           && compositionId == other.compositionId && parameters == other.parameters;
}

void TimelineEl::save(OutStream &out) const
{
    // Written in the order load reads at version 100 and above: rows, crossfade path and the four
    // values, composition, then parameters, which write the type and colours themselves.
    out << linkedRows;
    out << crossfadePath << elementValue1 << elementValue2 << elementValue3 << elementValue4;
    out << compositionId;
    parameters.save(out);
}

// Three layouts are read: before 62, type, rows, values, colours and record with no composition;
// 62 to 99, the same with the composition before the record; from 100, rows, values, composition,
// then parameters carrying type and colours.
void TimelineEl::load(InStream &in)
{
    *this = TimelineEl();

    // Before version 100 the element stored its type and colours itself.
    if (in.version < 100) {
        std::uint32_t storedType = 0;
        in >> storedType;
        // The type is set before parameters.load so that a default record of the right class
        // exists when its bytes are read.
        setType(static_cast<TimelineElType>(static_cast<std::int32_t>(storedType)));
    }

    // Rows are read as a tagged sequence and inserted into a set, so duplicate keys collapse to
    // one.
    StreamLayout::readSequence<FixOrGroupKey>(in, TAG_set, [&](FixOrGroupKey &&key) {
        // Up to version 36 a DALI-fixture key kept its fixture in bytes 3 and 4.
        if (in.version <= 36)
            key.upgradeLegacyDaliFixtureKey();
        linkedRows.insert(key);
    });
    in >> crossfadePath >> elementValue1 >> elementValue2 >> elementValue3 >> elementValue4;

    if (in.version <= 99) {
        in >> parameters.colours;
        // Version 62 added the composition.
        if (in.version < 62) {
            parameters.load(in);
            return;
        }
    }
    in >> compositionId;
    parameters.load(in);
}

// Types whose elements render into frame files; these twelve values are exactly the ones
// isFrameArrayDirty can report as dirty.
bool TimelineEl::isFrameArrayElementType(TimelineElType type)
{
    switch (static_cast<int>(type)) {
    case 200:
    case 203:
    case 206:
    case 207:
    case 210:
    case 211:
    case 212:
    case 213:
    case 215:
    case 216:
    case 217:
    case 219: return true;
    default: return false;
    }
}

bool TimelineEl::isFrameArrayType() const
{
    if (!isFrameArrayElementType(getType()))
        return false;
    // With no rows nothing places the element on a video controller, so it counts as frame-array.
    if (linkedRows.empty())
        return true;
    // Only the first row in key order decides; later rows of other kinds do not change the answer.
    const std::uint8_t firstRowType = linkedRows.begin()->getType();
    return firstRowType != FixOrGroupKey::ControllerKey
           && firstRowType != FixOrGroupKey::ContentTargetKey;
}

bool TimelineEl::isOnYmrRows() const
{
    // Returns on the first qualifying row; a controller key whose controller is not found in the
    // archive context is passed over.
    for (const FixOrGroupKey &row : linkedRows) {
        if (row.getType() == FixOrGroupKey::ContentTargetKey)
            return true;
        if (row.getType() == FixOrGroupKey::ControllerKey) {
            // Controller types 4 and 5 are the video controllers.
            const Archive::ConstObjectPtr<Controller> controller(
                Archive::getFromContext(Controller::ArrayId, row.getNumber()));
            if (controller && (controller->getType() == 4 || controller->getType() == 5))
                return true;
        }
    }
    return false;
}

bool TimelineEl::isFrameArrayDirty(const TimelineEl &before, const TimelineEl &after)
{
    if (before.getType() != after.getType())
        return false;
    const std::vector<RGBData> &a = before.parameters.colours;
    const std::vector<RGBData> &b = after.parameters.colours;
    const bool recordDirty =
        TimelineElParameters::isRecordFrameArrayDirty(before.parameters, after.parameters);
    // Each type is dirty when its record says so, or when the colours its frames use changed: the
    // leading one, two or three, or the whole list for 219. Example: a 213 element whose second
    // colour changed is dirty only if its record is.
    switch (static_cast<int>(before.getType())) {
    case 200:
    case 206:
    case 207:
    case 210:
    case 215:
    case 216: return recordDirty;
    case 203: return recordDirty || leadingColoursDiffer(a, b, 2);
    case 213:
    case 217: return recordDirty || leadingColoursDiffer(a, b, 1);
    case 211:
    case 212: return recordDirty || leadingColoursDiffer(a, b, 3);
    case 219: return recordDirty || a != b;
    default: return false;
    }
}

TimelineEl &TimelineEl::merge(const TimelineEl &other)
{
    // When the running merge already has type None, a different type does not return here, so its
    // rows and composition are still folded in below. Otherwise a type clash turns the merge to
    // None, dropping its record, and returns before the other's rows are added.
    if (getType() != other.getType() && getType() != TimelineElType::None) {
        setType(TimelineElType::None);
        return *this;
    }
    linkedRows.insert(other.linkedRows.begin(), other.linkedRows.end());

    // Once the types are mixed, only the rows and the composition are common ground.
    if (getType() == TimelineElType::None) {
        compositionId = mergedValue(compositionId, other.compositionId);
        return *this;
    }

    crossfadePath = mergedValue(crossfadePath, other.crossfadePath);
    elementValue1 = mergedValue(elementValue1, other.elementValue1);
    // For types 200–219 the halves merge separately, so a half the selection shares stays
    // editable.
    elementValue2 = isPixelMatrixTimelineType(getType())
                        ? mergedHalves(elementValue2, other.elementValue2)
                        : mergedValue(elementValue2, other.elementValue2);
    elementValue3 = mergedValue(elementValue3, other.elementValue3);
    elementValue4 = mergedValue(elementValue4, other.elementValue4);
    compositionId = mergedValue(compositionId, other.compositionId);

    std::vector<RGBData> &colours = parameters.colours;
    const std::vector<RGBData> &otherColours = other.parameters.colours;
    // Lists of different lengths cannot be matched position by position, so a list type's merged
    // colours are emptied, which makes apply leave every element's colours alone. Other types
    // merge only the first count positions both lists have.
    const int count = editedColourCount(getType());
    if (count == wholeList) {
        if (colours.size() == otherColours.size()) {
            for (std::size_t i = 0; i < colours.size(); ++i)
                mergeColour(colours[i], otherColours[i]);
        } else {
            colours.clear();
        }
    } else {
        const std::size_t common =
            std::min({std::size_t(count), colours.size(), otherColours.size()});
        for (std::size_t i = 0; i < common; ++i)
            mergeColour(colours[i], otherColours[i]);
    }

    // The record merges only when both hold the same record class.
    parameters.mergeRecord(other.parameters);
    return *this;
}

void TimelineEl::apply(const TimelineEl &edited)
{
    // An edited merge of type None still carries the selection's common values, so those apply to
    // elements of any type; colours and record apply only when the types match.
    const bool editedMixedType = edited.getType() == TimelineElType::None;
    if (getType() != edited.getType() && !editedMixedType)
        return;

    applyValue(crossfadePath, edited.crossfadePath);
    applyValue(elementValue1, edited.elementValue1);
    if (isPixelMatrixTimelineType(getType()))
        applyHalves(elementValue2, edited.elementValue2);
    else
        applyValue(elementValue2, edited.elementValue2);
    applyValue(elementValue3, edited.elementValue3);
    applyValue(elementValue4, edited.elementValue4);
    applyValue(compositionId, edited.compositionId);
    if (editedMixedType)
        return;

    std::vector<RGBData> &colours = parameters.colours;
    const std::vector<RGBData> &editedColours = edited.parameters.colours;
    // Colour 0 is captured before editing so the random-colour branch below can tell whether it
    // changed.
    const RGBData firstBefore = colours.empty() ? RGBData() : colours.front();
    const bool hadFirst = !colours.empty();

    const int count = editedColourCount(getType());
    if (count == wholeList) {
        if (!editedColours.empty()) {
            // The edited list sets the length: positions both lists had take only unmixed
            // components, new positions are copied whole, and an empty edited list leaves the
            // colours as they are.
            const std::size_t kept = std::min(colours.size(), editedColours.size());
            colours.resize(editedColours.size());
            for (std::size_t i = 0; i < kept; ++i)
                applyColour(colours[i], editedColours[i]);
            // Colours the list gained are taken whole.
            std::copy(editedColours.begin() + std::ptrdiff_t(kept), editedColours.end(),
                      colours.begin() + std::ptrdiff_t(kept));
        }
    } else {
        const std::size_t common =
            std::min({std::size_t(count), colours.size(), editedColours.size()});
        for (std::size_t i = 0; i < common; ++i)
            applyColour(colours[i], editedColours[i]);
    }

    // The record is applied before the sequence is regenerated so generation uses the edited
    // record's values.
    const bool recordChanged = parameters.applyRecord(edited.parameters);
    if (getType() == TimelineElType::RandomColour) {
        // Gaining or losing colour 0 counts as a change as well as a different value.
        const bool firstChanged =
            hadFirst != !colours.empty() || (hadFirst && colours.front() != firstBefore);
        // The sequence grows from colour 0 with the record's steps and seed.
        if (firstChanged || recordChanged)
            parameters.get<RandomColourParameters>().generateRandomColourSequence(colours);
    }
}

bool TimelineEl::isPixelMatrixTimelineType(TimelineElType type)
{
    return isBetween(type, 200, 219);
}

// Checks run in order, so 200 and 206 get their own families before the 201–219 range catches the
// rest; example: 207 gives TwoDimensionalPreset, 14 gives UnknownPreset.
int TimelineEl::getPresetType(TimelineElType type)
{
    const int number = static_cast<int>(type);
    if (number >= 0 && number < 14)
        return StaticPreset;
    if (number == 100)
        return ScenePresetFamily;
    if (number == 200)
        return MediaPresetFamily;
    if (number == 206)
        return CustomPresetFamily;
    if (isBetween(type, 201, 219))
        return TwoDimensionalPreset;
    if (isBetween(type, 300, 302))
        return DaliPresetFamily;
    return UnknownPreset;
}

QString TimelineEl::getPresetName(TimelineElType type)
{
    // A type without an entry gives an empty string; found names are translated in the QObject
    // context with the entry's disambiguation.
    for (const PresetName &entry : presetNames) {
        if (entry.type == static_cast<int>(type))
            return QCoreApplication::translate("QObject", entry.name, entry.disambiguation);
    }
    return QString();
}
