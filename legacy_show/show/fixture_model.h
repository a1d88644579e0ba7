#pragma once

// The fixture type a version-1 fixture was patched with, as the show stores it inside the
// fixture: the model specification and one model element per fixture element, with their
// parameters, value ranges, constant channels and patch points.

#include "legacy_show/show/showthing.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Zith {

class ShowStreamer;

using KindMask = int32_t;
using DimmerCurveId = uint32_t;
using FixtureShape = uint32_t;
// 0, 1 or 2; -1 stands for every type in footprint queries.
using PatchPointType = int32_t;
constexpr PatchPointType anyPatchPointType = -1;

// Element dimensions are kept within these bounds whatever a file holds.
constexpr uint16_t minElDimension = 4;
constexpr uint16_t maxElDimension = 1024;
uint16_t clampElDimension(uint16_t d);

struct ElementPosition
{
    uint16_t x = 0;
    uint16_t y = 0;
    bool operator==(const ElementPosition &o) const { return x == o.x && y == o.y; }
};

struct RdmKey
{
    uint16_t estaId = 0xFFFF;
    uint16_t modelId = 0xFFFF;
    uint8_t mode = 0;
};

class FixtureModelSpec
{
public:
    FixtureModelSpec() { clean(); }

    void clean();
    void load(ShowStreamer &s);
    void setXElDimension(uint16_t d);
    void setYElDimension(uint16_t d);
    // Width in the low 16 bits, height in the high 16 bits.
    uint32_t getArea() const;

    std::string name;
    uint32_t modelClass;
    DimmerCurveId dimmerCurve;
    bool isEmergency;
    uint32_t classValue;
    uint32_t fixedScale;
    uint16_t manufacturerId;
    uint16_t modelKey;
    RdmKey rdmKey;
    std::vector<ElementPosition> elementPositions;
    FixtureShape shape;
    uint32_t auxValue;
    bool specFlag;
    uint16_t xElDimension;
    uint16_t yElDimension;
};

// Manufacturer numbers of files before version 11 and the ids that replaced them.
uint16_t remapOldManufacturer(uint8_t manufacturer);
// Model key of a model byte of files before version 11.
uint16_t oldModelKey(uint8_t model);

struct ParamRange
{
    void load(ShowStreamer &s);

    uint16_t start = 0;
    uint16_t end = 0;
    std::string label;
    uint16_t flags = 0;
    uint16_t rangeMode = 0;
};

class Parameter
{
public:
    using ParamType = int32_t;

    Parameter() { clean(); }

    void clean();
    void load(ShowStreamer &s);
    // Throws std::runtime_error naming what is wrong.
    void validate() const;
    // The kind mask of this parameter's function in the global show. A function id that names
    // no function is a read error, so a damaged file fails its load.
    KindMask getKindMask() const;

    // Full value of a parameter type: 16-bit types 2 and 3, 8-bit otherwise.
    static uint16_t fullValue(ParamType type) { return (type == 2 || type == 3) ? 65535 : 255; }

    ParamType type;
    uint16_t functionId;
    uint16_t patchOffset;
    uint16_t highlightValue;
    uint16_t maxValue;
    uint32_t crossfade;
    bool isVirtual;
    bool intensityLinked;
    bool inverted;
    uint16_t dimmerCurveId;
    std::vector<ParamRange> ranges;
};

// Moves an old parameter's function id to its current number.
uint16_t relocateParameterFunctionId(uint16_t functionId, unsigned fileVersion,
                                     uint32_t firstToRelocate);

struct PatchPointData
{
    void load(ShowStreamer &s);

    PatchPointType type = 0;
    uint16_t channelCount = 0;
};

struct PatchMapEntry
{
    PatchPointType patchPointType = 0;
    uint32_t index = 0;
    bool operator==(const PatchMapEntry &o) const
    {
        return patchPointType == o.patchPointType && index == o.index;
    }
};

ShowStreamer &operator>>(ShowStreamer &s, PatchMapEntry &e);
ShowStreamer &operator<<(ShowStreamer &s, const PatchMapEntry &e);

struct ConstantChannel
{
    uint16_t channelOffset = 0;
    uint8_t value = 0;
};

class FixtureModelElement : public ShowThing
{
public:
    enum Flags : uint16_t {
        COLOUR_MIXING = 0x01,
        OTHER_FUNCTIONS = 0x02,
        VIRTUAL_PARAMS = 0x04,
        COLOUR_CALIBRATED = 0x08,
        HIDDEN = 0x10,
    };

    FixtureModelElement() { clean(); }
    // Copies the model's values; the copy is in no container's list.
    FixtureModelElement(const FixtureModelElement &o);
    FixtureModelElement &operator=(const FixtureModelElement &) = delete;

    void clean();
    void load(ShowStreamer &s, ProgressHandler *progress) override;
    int getPatchFootprint(PatchPointType type) const;
    void addVirtualParam(unsigned functionId, Parameter::ParamType paramType);
    void calculateFlags();

    std::string name;
    uint16_t index;
    uint16_t count;
    std::vector<Parameter> parameters;
    std::vector<ConstantChannel> constantChannels;
    std::list<PatchPointData> patchPoints;
    uint16_t panRange;
    uint16_t panOffset;
    uint16_t tiltRange;
    uint16_t tiltOffset;
    bool invertTilt;
    uint16_t flags;
    uint16_t xElDimension;
    uint16_t yElDimension;
};

} // namespace Zith
