/*
 * Reads the fixture model data that each fixture and fixture element stores: the model spec, its
 * element positions, and per element its parameters, value ranges, constant channels and patch
 * points. Each reader branches on the file version to map old layouts onto the current fields,
 * such as byte-sized manufacturer ids, grid layouts turned into position lists, renumbered
 * function ids and separate flag bytes merged into one flag word. Counts read from the file are
 * checked against the bytes left before anything is allocated. Some helpers run after loading:
 * calculateFlags and getKindMask look up functions in the global show, and addVirtualParam adds
 * parameters that have no channel.
 */
#include "legacy_show/show/fixture_model.h"

#include "frelm_core/logging.h"
#include "legacy_show/show/colour_calibration.h"
#include "legacy_show/show/function.h"
#include "legacy_show/show/show_streamer.h"
#include "legacy_show/timeline/zith_show.h"

#include <algorithm>
#include <stdexcept>

namespace Zith {

namespace {

// Source name given to the fatal error raised when a parameter asks for its kind mask with no
// global show.
const char *const sourceName = "show/fixture_model";

// A generated element grid never holds more cells than a show can hold fixture elements.
constexpr uint64_t maxGridCells = 60000;

// Smallest stored sizes, for checking counts against the bytes left.
constexpr uint32_t minParameterBytes = 21;
// Passed as the per-item byte size to the checked count reads, so a count larger than the bytes
// left can hold is refused.
constexpr uint32_t minRangeBytes = 14;
constexpr uint32_t patchPointBytes = 7;
constexpr uint32_t constantChannelBytes = 3;

uint16_t marker(unsigned v, uint16_t before17, uint16_t from17)
{
    return v < 17 ? before17 : from17;
}

} // namespace

// Forces a dimension into 4 to 1024: 2 becomes 4, 2000 becomes 1024, and the unset value 0xFFFF
// also becomes 1024.
uint16_t clampElDimension(uint16_t d)
{
    return std::min(std::max(d, minElDimension), maxElDimension);
}

uint16_t remapOldManufacturer(uint8_t manufacturer)
{
    switch (manufacturer) {
    case 25: return 44;
    case 36: return 67;
    case 77: return 46;
    case 88: return 2;
    case 92: return 54;
    case 94: return 55;
    // Byte 255 becomes 0xFFFF, the same no-manufacturer value that clean sets.
    case 255: return 0xFFFF;
    default: return manufacturer;
    }
}

uint16_t oldModelKey(uint8_t model)
{
    // For example, model byte 3 becomes key 192; the largest byte, 254, gives 16256, which still
    // fits 16 bits.
    return model == 255 ? 0xFFFF : static_cast<uint16_t>(model * 64);
}

void FixtureModelSpec::clean()
{
    name.clear();
    modelClass = 0;
    dimmerCurve = 0;
    isEmergency = false;
    classValue = 0;
    fixedScale = 0x10000;
    manufacturerId = 0xFFFF;
    modelKey = 0xFFFF;
    rdmKey = RdmKey();
    // Resets to a single element at position 0,0, so a spec loaded from nothing still has one
    // element.
    elementPositions.assign(1, ElementPosition());
    shape = 1;
    auxValue = 0;
    specFlag = false;
    xElDimension = 0xFFFF;
    yElDimension = 0xFFFF;
}

void FixtureModelSpec::load(ShowStreamer &s)
{
    const unsigned v = s.getVersion();
    s.readstring(name);
    // The class is read before the manufacturer and model but only stored once the RDM fields are
    // read.
    const uint32_t storedClass = s.readU16();
    if (v < 11) {
        // Manufacturer and model were single bytes, with other manufacturer numbers.
        manufacturerId = remapOldManufacturer(s.readU8());
        modelKey = oldModelKey(s.readU8());
    } else {
        manufacturerId = s.readU16();
        modelKey = s.readU16();
    }
    if (v >= 314) { // RDM identity added
        rdmKey.estaId = s.readU16();
        rdmKey.modelId = s.readU16();
        rdmKey.mode = s.readU8();
    }
    modelClass = storedClass;

    if (v >= 290) { // positions stored one by one
        // Each position takes four bytes, the size used to check the count.
        uint32_t n = s.readCheckedCount(4);
        elementPositions.clear();
        elementPositions.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            ElementPosition p;
            p.x = s.readU16();
            p.y = s.readU16();
            elementPositions.push_back(p);
        }
        // Dimensions stored with the position list are clamped just like those built from the old
        // grid.
        xElDimension = clampElDimension(s.readU16());
        yElDimension = clampElDimension(s.readU16());
    } else {
        // Older files kept a regular grid of columns and rows.
        const uint16_t columns = s.readU16();
        const uint16_t rows = s.readU16();
        // Before version 46 no dimensions are stored, so whatever the spec already holds is
        // clamped; a freshly cleaned spec has 0xFFFF, which becomes 1024.
        if (v >= 46) { // element dimensions added
            xElDimension = s.readU16();
            yElDimension = s.readU16();
        }
        xElDimension = clampElDimension(xElDimension);
        yElDimension = clampElDimension(yElDimension);
        // The cell count is checked in 64 bits before reserving, so a corrupt row or column count
        // cannot force a huge allocation.
        if (uint64_t(columns) * rows > maxGridCells)
            throw std::runtime_error("Fixture model element grid too large");
        elementPositions.clear();
        elementPositions.reserve(size_t(columns) * rows);
        // Positions are laid out row by row; with 3 columns, 2 rows and a dimension of 10 they are
        // 0,0 10,0 20,0 0,10 10,10 20,10.
        for (uint16_t r = 0; r < rows; ++r)
            for (uint16_t c = 0; c < columns; ++c)
                elementPositions.push_back({static_cast<uint16_t>(c * xElDimension),
                                            static_cast<uint16_t>(r * yElDimension)});
    }

    auxValue = s.readU32();
    if (v >= 33) // dimmer curve added
        dimmerCurve = s.readU32();
    // Only DALI-class specs, class 9 as isDALI tests, carry this byte from version 417 on.
    if (modelClass == 9 && v >= 417) // DALI emergency ballasts
        isEmergency = s.readU8() != 0;
    if (modelClass == 11 && v >= 202)
        classValue = s.readU32();
    if (v >= 50) // shape added
        shape = s.readU8();
    else
        shape = modelClass == 5 ? 0 : 1;
    fixedScale = v >= 63 ? s.readU32() : 0x10000; // fixed scale added at 63

    // One model of manufacturer 8 was stored under a wrong model key by these versions.
    if (((v >= 11 && v <= 161) || (v >= 200 && v <= 208)) && manufacturerId == 8
        && modelKey == 0x41)
        modelKey = 0;
}

void FixtureModelSpec::setXElDimension(uint16_t d)
{
    d = clampElDimension(d);
    // Positions are rescaled only when a dimension was already set; with 0xFFFF they are left as
    // they are.
    if (xElDimension != 0xFFFF)
        for (ElementPosition &p : elementPositions)
            p.x = static_cast<uint16_t>(d * (p.x / xElDimension));
    xElDimension = d;
}

void FixtureModelSpec::setYElDimension(uint16_t d)
{
    d = clampElDimension(d);
    if (yElDimension != 0xFFFF)
        for (ElementPosition &p : elementPositions)
            p.y = static_cast<uint16_t>(d * (p.y / yElDimension));
    yElDimension = d;
}

uint32_t FixtureModelSpec::getArea() const
{
    uint32_t maxX = 0, maxY = 0;
    for (const ElementPosition &p : elementPositions) {
        maxX = std::max<uint32_t>(maxX, p.x);
        maxY = std::max<uint32_t>(maxY, p.y);
    }
    // Width is the furthest element's start plus one element; positions up to x 20 with dimension
    // 10 give width 30, and with height 10 the result is 30 | 10 << 16, kept to 16 bits each.
    const uint32_t width = (maxX + xElDimension) & 0xFFFF;
    const uint32_t height = (maxY + yElDimension) & 0xFFFF;
    return width | (height << 16);
}

void ParamRange::load(ShowStreamer &s)
{
    const unsigned v = s.getVersion();
    s.checkReadMagic(marker(v, PARAMRANGE_START_OLD, PARAMRANGE_START));
    start = s.readU16();
    end = s.readU16();
    s.readstring(label);
    flags = s.readU16();
    rangeMode = s.readU16();
    s.checkReadMagic(marker(v, PARAMRANGE_END_OLD, PARAMRANGE_END));
}

// Type -1 and 0xFFFF function and patch offset are values that validate rejects until real ones
// are set.
void Parameter::clean()
{
    type = -1;
    functionId = 0xFFFF;
    patchOffset = 0xFFFF;
    highlightValue = 0;
    maxValue = 0;
    crossfade = 1;
    isVirtual = false;
    intensityLinked = false;
    inverted = false;
    dimmerCurveId = 0;
    ranges.clear();
}

uint16_t relocateParameterFunctionId(uint16_t id, unsigned v, uint32_t first)
{
    // 0xFFFF means no function; moving it would invent one.
    if (id == 0xFFFF)
        return id;
    // Each range of versions applies its own shift; for example, at version 80 id 25 becomes 34.
    if (v <= 66)
        return id >= 22 ? static_cast<uint16_t>(id + 10) : id;
    if (v <= 98)
        return id >= 23 ? static_cast<uint16_t>(id + 9) : id;
    // From version 99 the start of the shifted range comes from the caller, filled from
    // firstFuncIdToRelocate.
    if (v <= 126)
        return id >= first ? static_cast<uint16_t>(id + 9) : id;
    if (v <= 301) {
        // At version 200 with first at 23, id 24 becomes 33 and id 31 becomes 40, while id 40
        // becomes 44 and id 10 is unchanged.
        if (id >= first && id <= 31)
            return static_cast<uint16_t>(id + 9);
        return id >= 31 ? static_cast<uint16_t>(id + 4) : id;
    }
    return id;
}

void Parameter::load(ShowStreamer &s)
{
    const unsigned v = s.getVersion();
    s.checkReadMagic(marker(v, PARAMETER_START_OLD, PARAMETER_START));
    type = s.readU16();
    functionId = s.readU16();
    patchOffset = s.readU16();
    highlightValue = s.readU16();
    maxValue = s.readU16();
    crossfade = s.readU16();
    inverted = s.readU8() != 0;
    // The shift uses the global firstFuncIdToRelocate, which Function::load sets, so it only
    // reflects the file's functions when those were loaded before the parameters.
    functionId = relocateParameterFunctionId(functionId, v, firstFuncIdToRelocate);
    isVirtual = s.readU8() != 0;
    intensityLinked = s.readU8() != 0;
    // Each range takes at least 14 bytes, and the count is checked against the bytes left before
    // the resize.
    const uint32_t rangeCount = s.readCheckedU16Count(minRangeBytes);
    ranges.clear();
    ranges.resize(rangeCount);
    for (ParamRange &r : ranges)
        r.load(s);
    if (v >= 78) // per-parameter dimmer curve added
        dimmerCurveId = s.readU16();
    s.checkReadMagic(marker(v, PARAMETER_END_OLD, PARAMETER_END));
}

void Parameter::validate() const
{
    // Type 4 alone may have no function and no ranges, and only a virtual parameter may have no
    // patch offset.
    if (type >= 5)
        throw std::runtime_error("Invalid parameter type");
    if (type != 4 && functionId == 0xFFFF)
        throw std::runtime_error("Invalid parameter function");
    if (patchOffset == 0xFFFF && !isVirtual)
        throw std::runtime_error("Invalid patch offset");
    if (ranges.empty() && type != 4)
        throw std::runtime_error("No paramranges specified");
}

KindMask Parameter::getKindMask() const
{
    // Reports a fatal error rather than returning a value when no show is loaded.
    if (!_gpShow)
        _gFatalError("Assert: '_gpShow' is FALSE", 500, sourceName);
    const Function *f = _gpShow->functions.find(functionId);
    if (!f)
        throw std::runtime_error("Parameter names a missing function "
                                 + std::to_string(functionId));
    return f->kindMask;
}

void PatchPointData::load(ShowStreamer &s)
{
    const unsigned v = s.getVersion();
    s.checkReadMagic(marker(v, PATCHPOINTDATA_START_OLD, PATCHPOINTDATA_START));
    type = s.readU8();
    channelCount = s.readU16();
    s.checkReadMagic(marker(v, PATCHPOINTDATA_END_OLD, PATCHPOINTDATA_END));
}

ShowStreamer &operator>>(ShowStreamer &s, PatchMapEntry &e)
{
    // The index comes before the type in the stream, the reverse of the field order in the struct.
    e.index = s.readU32();
    e.patchPointType = static_cast<PatchPointType>(s.readU32());
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const PatchMapEntry &e)
{
    s.writeU32(e.index);
    // Written in the same index-then-type order that operator>> reads, with the stream state
    // checked afterwards.
    s.writeU32(static_cast<uint32_t>(e.patchPointType));
    s.checkState();
    return s;
}

FixtureModelElement::FixtureModelElement(const FixtureModelElement &o)
    : ShowThing(o.getId()),
      name(o.name),
      index(o.index),
      count(o.count),
      parameters(o.parameters),
      constantChannels(o.constantChannels),
      patchPoints(o.patchPoints),
      panRange(o.panRange),
      panOffset(o.panOffset),
      tiltRange(o.tiltRange),
      tiltOffset(o.tiltOffset),
      invertTilt(o.invertTilt),
      flags(o.flags),
      xElDimension(o.xElDimension),
      yElDimension(o.yElDimension)
{}

void FixtureModelElement::clean()
{
    name.clear();
    index = 0;
    // A cleaned element counts one, with a 360 pan range, a 220 tilt range and 10 by 10
    // dimensions.
    count = 1;
    parameters.clear();
    constantChannels.clear();
    patchPoints.clear();
    panRange = 360;
    panOffset = 0;
    tiltRange = 220;
    tiltOffset = 0;
    invertTilt = false;
    flags = 0;
    xElDimension = 10;
    yElDimension = 10;
}

void FixtureModelElement::load(ShowStreamer &s, ProgressHandler *)
{
    const unsigned v = s.getVersion();
    setId(s.readU16());
    s.readstring(name);

    const uint32_t parameterCount = s.readCheckedU16Count(minParameterBytes);
    // Parameters, constant channels and patch points are appended to what the element already
    // holds; nothing is cleared first.
    parameters.reserve(parameters.size() + parameterCount);
    for (uint32_t i = 0; i < parameterCount; ++i) {
        Parameter p;
        p.load(s);
        // The intensity parameter always stands first.
        if (p.functionId == 0)
            parameters.insert(parameters.begin(), std::move(p));
        else
            parameters.push_back(std::move(p));
    }

    const uint32_t constantCount = s.readCheckedU16Count(constantChannelBytes);
    for (uint32_t i = 0; i < constantCount; ++i) {
        ConstantChannel c;
        c.channelOffset = s.readU16();
        c.value = s.readU8();
        constantChannels.push_back(c);
    }

    const uint32_t patchPointCount = s.readCheckedU16Count(patchPointBytes);
    for (uint32_t i = 0; i < patchPointCount; ++i) {
        PatchPointData p;
        p.load(s);
        patchPoints.push_back(p);
    }

    panRange = s.readU16();
    panOffset = s.readU16();
    tiltRange = s.readU16();
    tiltOffset = s.readU16();
    invertTilt = s.readU8() != 0;
    // Before version 302 the flags are built from separate bytes OR'd onto the current value; a
    // version 150 element reads the virtual, hidden and calibration bytes.
    if (v >= 49 && v <= 301 && s.readU8() != 0) // virtual flag byte
        flags |= VIRTUAL_PARAMS;
    if (v < 302 && s.readU8() != 0) // hidden byte
        flags |= HIDDEN;
    xElDimension = clampElDimension(s.readU16());
    yElDimension = clampElDimension(s.readU16());
    if (v >= 111 && v <= 301 && s.readU8() != 0) // calibration byte
        flags |= COLOUR_CALIBRATED;
    // From version 302 the stored word replaces any flags set before.
    if (v >= 302) // the whole flag word replaced the bytes
        flags = s.readU16();
    // Between versions 304 and 352 the calibration is named by a stored number that is passed on,
    // keyed by the element id.
    if (v >= 304 && v <= 352) // calibrations named by a legacy number
        ColourCalibration::addToLegacyLoadMap(getId(), s.readU16());
}

int FixtureModelElement::getPatchFootprint(PatchPointType type) const
{
    // Sums the channel counts of matching points; with points of type 0 with 3 channels and type 1
    // with 2, type 0 gives 3 and anyPatchPointType gives 5.
    int total = 0;
    for (const PatchPointData &p : patchPoints)
        if (type == anyPatchPointType || p.type == type)
            total += p.channelCount;
    return total;
}

void FixtureModelElement::addVirtualParam(unsigned functionId, Parameter::ParamType paramType)
{
    Parameter p;
    p.type = paramType;
    p.functionId = static_cast<uint16_t>(functionId);
    p.patchOffset = 0xFFFF;
    p.highlightValue = 0;
    // The parameter's single range covers 0 to the type's full value, 255 or 65535.
    p.maxValue = Parameter::fullValue(paramType);
    p.crossfade = 1;
    p.isVirtual = true;
    p.dimmerCurveId = 0;
    ParamRange range;
    range.start = 0;
    range.end = p.maxValue;
    range.flags = 2;
    range.rangeMode = 0;
    p.ranges.push_back(range);
    // Throws for a type of 5 or more, before the element is changed.
    p.validate();
    if (functionId != 0) {
        parameters.push_back(std::move(p));
        flags |= VIRTUAL_PARAMS;
        return;
    }
    // A virtual intensity goes in front, where the parameter load also puts function 0.
    parameters.insert(parameters.begin(), std::move(p));
    // Cyan, magenta and yellow follow a virtual intensity in front of them.
    for (size_t i = 1; i < parameters.size(); ++i) {
        uint16_t f = parameters[i].functionId;
        if (f == 5 || f == 6 || f == 7)
            parameters[i].intensityLinked = true;
    }
}

void FixtureModelElement::calculateFlags()
{
    // Flags are only ever added here, never cleared.
    for (const Parameter &p : parameters) {
        switch (p.functionId) {
        case 5:
        case 6:
        case 7:
        case 21:
        case 22:
        case 30:
            // Colour functions mark colour mixing only when they drive real channels, not virtual
            // ones.
            if (!p.isVirtual)
                flags |= COLOUR_MIXING;
            break;
        case 0: break;
        default:
            // The kind mask's low seven bits decide it, so Pan, with kind 2, sets the flag while
            // Calculated 1, with kind 128, does not; a missing function throws from getKindMask.
            if (p.getKindMask() & 0x7F)
                flags |= OTHER_FUNCTIONS;
            break;
        }
    }
}

} // namespace Zith
