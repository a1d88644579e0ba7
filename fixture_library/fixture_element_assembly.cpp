// Moving a finished parameter into its element and a finished element into the model: the
// colour checks, the virtual parameters that complete an element's colour model, and the
// element copies of "elementcount".

#include <QLatin1String>

#include "fixture_library/fixture_library_parser.h"
#include "fixture_library/parse_helpers.h"

using namespace FixtureParseHelpers;

namespace {

const QLatin1String kIntensity("Intensity");
const QLatin1String kCyan("Cyan");
const QLatin1String kMagenta("Magenta");
const QLatin1String kYellow("Yellow");
const QLatin1String kColourTemperature("Colour Temperature");
const QLatin1String kWhite("White");
const QLatin1String kWarmWhite("Warm White");
const QLatin1String kCoolWhite("Cool White");
const QLatin1String kAmber("Amber");
const QLatin1String kHue("Hue");
const QLatin1String kSaturation("Saturation");
const QLatin1String kBrightness("Brightness");

// Cyan, Magenta and Yellow are handled as one group, both when marking an element's colour
// functions and when deciding which parameters follow a virtual Intensity.
bool isCmyName(const QString &name)
{
    return name == kCyan || name == kMagenta || name == kYellow;
}

ParamType pick(bool wide, ParamType wideType, ParamType narrowType)
{
    return wide ? wideType : narrowType;
}

// The library's index of a built-in function that a rule needs; a missing one is noted so
// that closing the element can refuse it.
std::uint32_t builtInIndex(FixtureLibraryParser::ParseState &state, const QString &name)
{
    const std::uint32_t index =
        FixtureLibraryUtils::functionIndexFromString(name, state.functionIndices);
    // The code treats 0xFFFFFFFF as "no such function". Only the first missing name is kept, so
    // the error at element close names the earliest one the rules needed.
    if (index == 0xFFFFFFFFu && state.missingVirtualFunction.isEmpty())
        state.missingVirtualFunction = name;
    return index;
}

// Files the parameter of one function under another (White as Intensity, Cool White as
// White).
void moveParameter(FixtureLibraryParser::ParseState &state, const QString &fromName,
                   const QString &toName)
{
    // Both names are looked up before the check, so a missing target is still recorded even when
    // the source is present.
    const std::uint32_t from = builtInIndex(state, fromName);
    const std::uint32_t to = builtInIndex(state, toName);
    if (from == 0xFFFFFFFFu || to == 0xFFFFFFFFu)
        return;
    // extract and reinsert change the map key without copying the parameter. When nothing is filed
    // under the source function, the element stays as it was.
    auto node = state.element.parameters.extract(from);
    if (node.empty())
        return;
    node.key() = to;
    state.element.parameters.insert(std::move(node));
}

// A rough size of one copy of the element, for the limit on what a definition may build.
std::uint64_t estimatedBytes(const FixtureModelElement &element)
{
    // Strings are counted at two bytes per character, QString's UTF-16 storage. The fixed
    // additions here and below are per-item allowances, because the total is only compared against
    // MaxModelBytes.
    std::uint64_t bytes = sizeof(FixtureModelElement) + std::uint64_t(element.name.size()) * 2;
    for (const auto &entry : element.parameters) {
        bytes += sizeof(Parameter) + 48;
        for (const ParamRange &range : entry.second.ranges)
            bytes += sizeof(ParamRange) + 32 + std::uint64_t(range.label.size()) * 2;
    }
    bytes += (element.constantChannels.size() + element.duplicateChannels.size()
              + element.hueChannels.size())
             * 8;
    bytes += element.patchPoints.size() * 32;
    return bytes;
}

} // namespace

bool FixtureLibraryParser::addParamToElement(ParseState &state, QString &error)
{
    // currentFunctionIndex is -1 between parameters; the unsigned index is the key the parameter
    // is filed under.
    const std::uint32_t index = static_cast<std::uint32_t>(state.currentFunctionIndex);
    // A parameter without a "type" line still has the unset type, which the model's own
    // check lets through.
    if (state.parameter.type < ParamTypeLtp8Bit)
        return fail(error, tr("Invalid parameter type"));
    QString invalid;
    if (!state.parameter.validate(index, &invalid))
        return fail(error, invalid);

    const QString name = functionName(state, index);
    // emplace leaves an existing entry in place and reports false, so a second parameter for the
    // same function in one element is an error instead of an overwrite.
    if (!state.element.parameters.emplace(index, state.parameter).second)
        return fail(error, tr("Duplicate parameter '%1'").arg(name));

    // The marks collect which colour functions the element has; addElementToModel reads them when
    // the element closes.
    ColourMarks &marks = state.marks;
    const int type = state.parameter.type;
    if (name == kIntensity) {
        marks.intensity = true;
        // Only a 16-bit HTP Intensity counts as wide, and below only a 16-bit LTP Cyan, Magenta or
        // Yellow. These are the types the virtual Intensity and CMY parameters get, so the marks
        // choose their width directly.
        if (type == ParamTypeHtp16Bit)
            marks.intensity16Bit = true;
    } else if (name == kColourTemperature) {
        marks.colourTemperature = true;
    } else if (isCmyName(name)) {
        (name == kCyan ? marks.cyan : name == kMagenta ? marks.magenta : marks.yellow) = true;
        if (type == ParamTypeLtp16Bit)
            marks.cmy16Bit = true;
    } else if (name == kWhite) {
        marks.white = true;
    } else if (name == kWarmWhite) {
        marks.warmWhite = true;
    } else if (name == kCoolWhite) {
        marks.coolWhite = true;
    } else if (name == kAmber) {
        marks.amber = true;
    } else if (name == kHue) {
        marks.hue = true;
    } else if (name == kSaturation) {
        marks.saturation = true;
    } else if (name == kBrightness) {
        marks.brightness = true;
    }

    // A 16-bit parameter occupies two channels and an 8-bit one occupies one.
    if (!takeChannels(state, state.parameter.is16Bit() ? 2 : 1, error))
        return false;
    // The reset lets the next "parameter" line start from a clean parameter with no current
    // function.
    state.currentFunctionIndex = -1;
    state.parameter.clean();
    return true;
}

void FixtureLibraryParser::addVirtualParam(ParseState &state, const QString &functionName,
                                           ParamType type, std::uint16_t defaultValue)
{
    Parameter parameter;
    parameter.type = type;
    // Every virtual parameter spans its whole value range in one proportional range; an 8-bit one,
    // for example, gets range 0 to 255 and highlight 255.
    const std::uint16_t full = parameter.is16Bit() ? 0xFFFF : 0xFF;
    parameter.patchOffset = 0xFFFF;
    parameter.defaultValue = defaultValue;
    parameter.highlightValue = full;
    parameter.crossfade = Parameter::CrossfadeLinear;
    parameter.isVirtual = true;
    parameter.followsVirtualIntensity = false;
    parameter.dimmerCurve = 0;
    parameter.ranges.emplace_back(0, full, QString(), ParamRange::Proportional, RangeMode());

    const std::uint32_t index = builtInIndex(state, functionName);
    parameter.validate(index, nullptr);

    FixtureModelElement &element = state.element;
    // A virtual Intensity makes every Cyan, Magenta and Yellow already in the element follow it.
    // Callers therefore add the virtual Intensity after real CMY parameters and before virtual
    // ones.
    if (functionName == kIntensity) {
        for (auto &entry : element.parameters) {
            if (isCmyName(FixtureParseHelpers::functionName(state, entry.first)))
                entry.second.followsVirtualIntensity = true;
        }
    } else if (isCmyName(functionName)) {
        // Without virtual HSB, a virtual CMY parameter only flags the element. With virtual HSB, a
        // CMY parameter follows the virtual Intensity, and the element inverts intensity, only
        // when the first parameter in the map is a virtual Intensity.
        if (!(element.flags & FixtureModelElement::HasVirtualHsb)) {
            element.flags |= FixtureModelElement::HasVirtualNonIntensityParam;
        } else if (!element.parameters.empty()
                   && FixtureParseHelpers::functionName(state, element.parameters.begin()->first)
                          == kIntensity
                   && element.parameters.begin()->second.isVirtual) {
            parameter.followsVirtualIntensity = true;
            element.flags |= FixtureModelElement::InvertIntensity;
        }
    }
    // A function the library lacks is refused when the element closes.
    if (index != 0xFFFFFFFFu)
        element.parameters.emplace(index, parameter);
}

// Closes the element in a fixed order: the colour checks and flags, the virtual parameters (except
// for hidden elements), the missing-function check, the validation, the size bounds, the copies,
// and finally the reset for the next element.
bool FixtureLibraryParser::addElementToModel(ParseState &state, QString &error)
{
    ColourMarks &marks = state.marks;
    FixtureModelElement &element = state.element;
    const std::uint32_t line = state.lineNumber;

    // Cyan, Magenta and Yellow come all three or none; one or two of them is an error.
    const int cmyCount = int(marks.cyan) + int(marks.magenta) + int(marks.yellow);
    if (cmyCount == 1 || cmyCount == 2)
        return fail(
            error,
            tr("Line %1: Specifying Cyan, Magenta or Yellow requires all 3 functions").arg(line));
    if (cmyCount == 3)
        element.flags |= FixtureModelElement::HasCmyFuncs;
    if (marks.white)
        element.flags |= FixtureModelElement::LibraryWhiteDerivation1; // has a white parameter
    if (marks.amber)
        element.flags |= FixtureModelElement::LibraryWhiteDerivation2; // has an amber parameter

    // Hidden elements keep exactly the parameters the file gave them, with no moved or virtual
    // ones.
    if (!(element.flags & FixtureModelElement::Hidden)) {
        if (!marks.warmWhite && !marks.coolWhite) {
            if (marks.white && !marks.intensity && cmyCount == 0) {
                // A white-only element dims by its white channel.
                moveParameter(state, kWhite, kIntensity);
                // The white parameter now serves as Intensity, so the element no longer counts as
                // having a white parameter.
                element.flags &= ~FixtureModelElement::LibraryWhiteDerivation1;
                marks.intensity = true;
                // The moved parameter keeps its type, so a 16-bit HTP White makes the virtual CMY
                // added further down 16-bit as well.
                const auto moved = element.parameters.find(builtInIndex(state, kIntensity));
                if (moved != element.parameters.end() && moved->second.type == ParamTypeHtp16Bit)
                    marks.intensity16Bit = true;
            } else if (marks.hue && marks.saturation && marks.brightness) {
                // One wide HSB parameter makes all the virtual ones wide; for example, a 16-bit
                // Hue with 8-bit Saturation and Brightness gives a 16-bit HTP Intensity and 16-bit
                // LTP Cyan, Magenta and Yellow.
                bool wide = false;
                for (const QString &name :
                     {QString(kHue), QString(kSaturation), QString(kBrightness)}) {
                    const auto found = element.parameters.find(builtInIndex(state, name));
                    if (found != element.parameters.end() && found->second.is16Bit())
                        wide = true;
                }
                // The flag is set before the virtual parameters are added, because addVirtualParam
                // checks it to decide whether CMY follow the virtual Intensity.
                element.flags |= FixtureModelElement::HasVirtualHsb;
                if (!marks.intensity)
                    addVirtualParam(state, kIntensity,
                                    pick(wide, ParamTypeHtp16Bit, ParamTypeHtp8Bit), 0);
                for (const QString &name : {QString(kCyan), QString(kMagenta), QString(kYellow)})
                    addVirtualParam(state, name, pick(wide, ParamTypeLtp16Bit, ParamTypeLtp8Bit),
                                    0);
                element.flags |= FixtureModelElement::HasCmyFuncs;
            }
        } else {
            if (marks.colourTemperature)
                return fail(
                    error,
                    tr("Line %1: Cannot specify warm/cold white with Colour Temperature function")
                        .arg(line));
            if (!marks.white) {
                if (!(marks.warmWhite && marks.coolWhite))
                    return fail(error, tr("Line %1: Specifying Warm/Cold White without White "
                                          "function requires Warm White and Cool White functions")
                                           .arg(line));
                // Cool White is filed as White only when the element has real CMY; the element
                // then counts as having a white parameter.
                if (element.flags & FixtureModelElement::HasCmyFuncs) {
                    moveParameter(state, kCoolWhite, kWhite);
                    element.flags |= FixtureModelElement::LibraryWhiteDerivation1;
                }
            }
            element.flags |= FixtureModelElement::WarmCoolWhite;
            // Cool White is preferred as the width reference. When it has just been moved to
            // White, the look-up falls back to Warm White.
            auto reference = element.parameters.find(builtInIndex(state, kCoolWhite));
            if (reference == element.parameters.end())
                reference = element.parameters.find(builtInIndex(state, kWarmWhite));
            bool wide = marks.intensity16Bit;
            if (!marks.intensity) {
                wide = reference != element.parameters.end() && reference->second.is16Bit();
                addVirtualParam(state, kIntensity, pick(wide, ParamTypeHtp16Bit, ParamTypeHtp8Bit),
                                0);
            }
            // Colour Temperature starts at the middle of its range: 0x8000 of 0xFFFF for 16-bit,
            // 128 of 255 for 8-bit.
            addVirtualParam(state, kColourTemperature,
                            pick(wide, ParamTypeLtp16Bit, ParamTypeLtp8Bit), wide ? 0x8000 : 128);
            const ParamType cmyType = pick(wide, ParamTypeLtp16Bit, ParamTypeLtp8Bit);
            // Only the CMY functions the file did not give are added.
            if (!marks.cyan)
                addVirtualParam(state, kCyan, cmyType, 0);
            if (!marks.magenta)
                addVirtualParam(state, kMagenta, cmyType, 0);
            if (!marks.yellow)
                addVirtualParam(state, kYellow, cmyType, 0);
        }

        // marks.intensity may come from a real Intensity or from a White moved above. With no CMY,
        // virtual CMY match its width.
        if (marks.intensity) {
            if (cmyCount == 0) {
                const ParamType type =
                    pick(marks.intensity16Bit, ParamTypeLtp16Bit, ParamTypeLtp8Bit);
                for (const QString &name : {QString(kCyan), QString(kMagenta), QString(kYellow)})
                    addVirtualParam(state, name, type, 0);
            }
        } else if (cmyCount == 3) {
            addVirtualParam(state, kIntensity,
                            pick(marks.cmy16Bit, ParamTypeHtp16Bit, ParamTypeHtp8Bit), 0);
        } else if (marks.hueParamsSeen) {
            addVirtualParam(state, kIntensity, ParamTypeHtp8Bit, 0);
            for (const QString &name : {QString(kCyan), QString(kMagenta), QString(kYellow)})
                addVirtualParam(state, name, ParamTypeLtp8Bit, 0);
        }
    }

    // This check comes after all the virtual adds, so a function name missing from the library's
    // function list is reported even when it was needed only for a virtual parameter.
    if (!state.missingVirtualFunction.isEmpty())
        return fail(error, tr("Line %1: The function list has no '%2' function")
                               .arg(line)
                               .arg(state.missingVirtualFunction));

    for (const auto &entry : element.parameters) {
        const std::uint32_t index = entry.first;
        const QString name = functionName(state, index);
        // Indices beyond the function list count as not calculated, and so they set the flag.
        const bool calculated = index < state.functions.size()
                                && (state.functions[index].kindMask & (1u << KindCalculated));
        if (!calculated && name != kIntensity && !isCmyName(name))
            element.flags |= FixtureModelElement::HasNonIcmyFuncs;
    }

    QString invalid;
    if (!element.validate(&invalid))
        return fail(error, invalid);

    // Copies are bounded before any is made: element numbers are 16-bit and the copies of
    // one definition must stay well within memory.
    const std::uint64_t copies = state.elementCount;
    const std::uint64_t elementBytes = estimatedBytes(element);
    // For example, 3 elements already in the model and an elementcount of 4 need room for 7 within
    // MaxElements, and 4 times this element's estimate within the remaining MaxModelBytes.
    if (state.model.elements.size() + copies > MaxElements
        || state.modelBytes + copies * elementBytes > MaxModelBytes)
        return fail(error, tr("Line %1: Element count %2 is too large for this fixture")
                               .arg(line)
                               .arg(state.elementCount));
    state.modelBytes += copies * elementBytes;

    // Copies are numbered after the hidden elements already in the model. With "Cell", 2 hidden
    // elements and a count of 3, the copies are named "Cell 3", "Cell 4" and "Cell 5"; a count of
    // 1 keeps the name unchanged.
    std::uint32_t hidden = 0;
    for (const FixtureModelElement &existing : state.model.elements) {
        if (existing.flags & FixtureModelElement::Hidden)
            ++hidden;
    }
    const QString baseName = element.name;
    // The footprint and the last patch point's type come from the element as the file defined it,
    // before any copy changes it; back() needs at least one patch point.
    const std::uint32_t footprint = element.getPatchFootprint(PatchPoint::Any, true);
    const PatchPointType lastType = element.patchPoints.back().patchPointType;
    state.model.elements.reserve(state.model.elements.size() + copies);
    for (std::uint32_t i = 0; i < state.elementCount; ++i) {
        if (state.elementCount > 1)
            element.name = QStringLiteral("%1 %2").arg(baseName).arg(hidden + 1 + i);
        // Each copy's index is its position in the model's element list, stored as 16 bits.
        element.index = static_cast<std::uint16_t>(state.model.elements.size());
        // From the second copy on, the patch points are a single point of the last type, carrying
        // the footprint. Because element is reused, the change made at i == 1 stays for every
        // later copy.
        if (i == 1)
            element.patchPoints.assign(
                1, PatchPointData{lastType, static_cast<std::uint16_t>(footprint)});
        state.model.elements.push_back(element);
    }

    // The element state is cleared for the next "element" line, but hueParamsSeen is carried over,
    // because it applies to the whole model.
    state.element = FixtureModelElement();
    state.elementCount = 1;
    const bool hueParamsSeen = marks.hueParamsSeen;
    marks = ColourMarks();
    marks.hueParamsSeen = hueParamsSeen;
    return true;
}
