/*
 * Builds version-2 fixture-model pieces from the fixture-type description a version-1 show stores.
 * convertFixtureModelSpec fills the model's specification, including a fresh UUID and element
 * geometry as 16.16 fractions of the element size. convertFixtureModelElement maps each
 * parameter's version-1 function through the context's functionIdLookup. It falls back to
 * calculated functions for ids 23 to 25, and gives up on the whole element at the first parameter
 * with no mapping. convertParameter and convertPatchMapEntry copy single records and are also used
 * on their own.
 */
#include "migration_app/converters/fixture_models.h"

#include "frelm_core/logging.h"
#include "legacy_show/show/fixture_model.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "model/fixtures/fixture_model.h"
#include "model/fixtures/function.h"

#include <QUuid>

namespace Converters {

namespace {

// Version-1 model classes and their version-2 counterparts; any other class has none.
FixModelClass convertModelClass(std::uint32_t zithClass)
{
    // Classes 7, 11 and 12, and any above 13, fall through to FixModelClassUnknown.
    switch (zithClass) {
    case 1: return FixModelClassConventional;
    case 2: return FixModelClassSpot;
    case 3: return FixModelClassWash;
    case 4: return FixModelClassMirror;
    case 5: return FixModelClassLed;
    case 6: return FixModelClassMedia;
    case 8: return FixModelClassAccessory;
    case 9: return FixModelClassDali;
    case 10: return FixModelClassController;
    case 13: return FixModelClassFountain;
    default: return FixModelClassUnknown;
    }
}

// A position in element-grid units as a 16.16 fraction of the element size.
std::int32_t gridFraction(std::uint16_t position, std::uint16_t elementSize)
{
    // Widened to 64 bits so the shift by 16 cannot overflow; for example position 1 in an element
    // size of 4 gives 65536 / 4 = 16384, a quarter.
    return static_cast<std::int32_t>((std::int64_t(position) * 65536) / elementSize);
}

// The calculated version-1 functions 23 to 25 stand for what the element's white and
// colour-space flags say they are.
constexpr std::uint16_t zithVirtualHsb = 0x200;
constexpr std::uint16_t zithWarmCoolWhite = 0x20;
constexpr std::uint16_t zithWarmCoolOrder = 0x40;
constexpr std::uint32_t noFunction = 0xFFFFFFFFu;

// With the HSB flag, functions 23, 24 and 25 become 25, 26 and 27. Otherwise they have a function
// only with the warm/cool white flag. Function 23 is warm white when the order flag is set and
// cool white when it is not; 24 and 25 both take the other white. For example flags 0x60 make 23
// WarmWhite and 24 CoolWhite.
std::uint32_t calculatedFunctionId(std::uint32_t zithFunction, std::uint16_t zithFlags)
{
    if (zithFunction < 23 || zithFunction > 25)
        return noFunction;
    // Hue, Saturation and Brightness.
    if (zithFlags & zithVirtualHsb)
        return zithFunction + 2;
    if (!(zithFlags & zithWarmCoolWhite))
        return noFunction;
    const bool warmFirst = zithFlags & zithWarmCoolOrder;
    if (zithFunction == 23)
        return warmFirst ? FunctionId::WarmWhite : FunctionId::CoolWhite;
    return warmFirst ? FunctionId::CoolWhite : FunctionId::WarmWhite;
}

// The version-2 function of a parameter's version-1 function, or noFunction.
std::uint32_t parameterFunctionId(const ConversionContext &context, std::uint32_t zithFunction,
                                  std::uint16_t zithFlags)
{
    // A function missing from the lookup is logged but still gets the calculated fallback. A
    // function the lookup maps to noFunction goes to the fallback without a log line.
    const auto found = context.functionIdLookup.find(zithFunction);
    if (found == context.functionIdLookup.end())
        Logging::_gLog(LogLevel::Error, "Couldn't find a v2 function id for v1 id %d",
                       int(zithFunction));
    else if (found->second != noFunction)
        return found->second;
    return calculatedFunctionId(zithFunction, zithFlags);
}

} // namespace

void convertFixtureModelSpec(FixtureModel &model, const Zith::FixtureModelSpec &zithSpec)
{
    // The spec is edited in place, so the model's other spec fields keep their values.
    FixtureModelSpec &spec = model.spec;
    spec.key.manufacturerId = zithSpec.manufacturerId;
    spec.key.modelModeId = zithSpec.modelKey;
    // Also the "no RDM identity" values: the version-2 model keeps what the show had.
    spec.rdmKeys.insert(
        RDMKey(zithSpec.rdmKey.estaId, zithSpec.rdmKey.modelId, zithSpec.rdmKey.mode));
    // Each call makes a new UUID, so two models built from the same description differ in it.
    spec.uuid = QUuid::createUuid();
    spec.name = QString::fromStdString(zithSpec.name);
    spec.modelClass = convertModelClass(zithSpec.modelClass);
    spec.shape = static_cast<int>(zithSpec.shape & 0xFF);
    // Must run before the geometry loop, which divides by the dimensions this sets.
    spec.setElementDimensions(zithSpec.xElDimension, zithSpec.yElDimension);
    // Cleared so that a spec filled twice does not keep the earlier positions.
    spec.geometry.clear();
    for (const Zith::ElementPosition &position : zithSpec.elementPositions)
        spec.geometry.emplace_back(gridFraction(position.x, spec.elementDimensionX),
                                   gridFraction(position.y, spec.elementDimensionY));
    spec.dimmerCurve = static_cast<int>(zithSpec.dimmerCurve & 0xFF);
}

// Parameters are converted first. On failure the element keeps the parameters converted so far,
// and its channels, patch points and pan/tilt fields are left unset.
bool convertFixtureModelElement(const ConversionContext &context,
                                const Zith::FixtureModelElement &zithElement,
                                FixtureModelElement &element)
{
    element.name = QString::fromStdString(zithElement.name);
    element.index = zithElement.index;
    element.auxValue = zithElement.count;
    for (const Zith::Parameter &zithParameter : zithElement.parameters) {
        const std::uint32_t functionId =
            parameterFunctionId(context, zithParameter.functionId, zithElement.flags);
        if (functionId == noFunction)
            return false;
        // Of two parameters on one function the first stays.
        element.parameters.emplace(functionId, convertParameter(zithParameter));
    }
    for (const Zith::ConstantChannel &zithChannel : zithElement.constantChannels) {
        ConstChanInfo channel;
        channel.channel = zithChannel.channelOffset;
        channel.value = zithChannel.value;
        element.constantChannels.push_back(channel);
    }
    for (const Zith::PatchPointData &zithPoint : zithElement.patchPoints) {
        PatchPointData point;
        point.patchPointType = ConverterHelper::convertPatchPointType(zithPoint.type);
        point.channelCount = zithPoint.channelCount;
        element.patchPoints.push_back(point);
    }
    element.panDeflection = zithElement.panRange;
    element.panOffset = zithElement.panOffset;
    element.tiltDeflection = zithElement.tiltRange;
    element.tiltOffset = zithElement.tiltOffset;
    element.invertTilt = zithElement.invertTilt;
    // Only the bits in LegacyFlagsKept are taken over; flags the element already had stay set.
    element.flags |= zithElement.flags & FixtureModelElement::LegacyFlagsKept;
    return true;
}

Parameter convertParameter(const Zith::Parameter &zithParameter)
{
    Parameter parameter;
    // Reset first so that no field from the Parameter defaults leaks into the converted one.
    parameter.clean();
    // Only the low byte of the version-1 type is kept; crossfade below is cut the same way.
    parameter.type = static_cast<ParamType>(zithParameter.type & 0xFF);
    parameter.patchOffset = zithParameter.patchOffset;
    // The version-1 fields in their stored order: the value the version-1 reader calls the
    // highlight value comes first and is the default, the next one the highlight.
    parameter.defaultValue = zithParameter.highlightValue;
    parameter.highlightValue = zithParameter.maxValue;
    parameter.crossfade = static_cast<int>(zithParameter.crossfade & 0xFF);
    parameter.isVirtual = zithParameter.isVirtual;
    parameter.followsVirtualIntensity = zithParameter.intensityLinked;
    parameter.dimmerCurve = zithParameter.dimmerCurveId;
    // Each range keeps its bounds, label, flags and mode, in the version-1 order.
    for (const Zith::ParamRange &zithRange : zithParameter.ranges)
        parameter.ranges.emplace_back(zithRange.start, zithRange.end,
                                      QString::fromStdString(zithRange.label), zithRange.flags,
                                      RangeMode(zithRange.rangeMode));
    return parameter;
}

PatchMapEntry convertPatchMapEntry(const Zith::PatchMapEntry &zithEntry)
{
    // The index is narrowed to 16 bits.
    return PatchMapEntry(ConverterHelper::convertPatchPointType(zithEntry.patchPointType),
                         static_cast<std::uint16_t>(zithEntry.index));
}

} // namespace Converters
