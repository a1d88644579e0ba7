#pragma once

// Where one fixture element's channels go: the output node that drives them, the element's
// patch point and the output on that node. Read polymorphically by a 16-bit kind.

#include "frelm_core/sortvector.h"
#include "legacy_show/show/fixture_model.h"

#include <cstdint>

namespace Zith {

class ShowStreamer;

using OutputDriverType = uint32_t;

class PatchRecord : public list_node<PatchRecord>
{
public:
    virtual ~PatchRecord() = default;
    // A free-standing copy, in no list.
    virtual PatchRecord *clone() const = 0;
    virtual OutputDriverType kind() const = 0;
    virtual void load(ShowStreamer &s);

    uint16_t outputNodeId = 0xFFFF;
    PatchPointType patchPointType = 2;

protected:
    PatchRecord() = default;
    // Copies the values, never the list links.
    PatchRecord(const PatchRecord &o)
        : list_node<PatchRecord>(),
          outputNodeId(o.outputNodeId),
          patchPointType(o.patchPointType)
    {}
    PatchRecord &operator=(const PatchRecord &) = delete;
};

using PatchRecordList = poly_list<PatchRecord>;

class UniverseBasedPatchRecord : public PatchRecord
{
public:
    void load(ShowStreamer &s) override;

    uint16_t universe = 0xFFFF;
    uint16_t startChannel = 0xFFFF;
};

// The classes that add no field of their own differ only in their kind.
template <OutputDriverType Kind>
class UniversePatchRecordOfKind : public UniverseBasedPatchRecord
{
public:
    static constexpr OutputDriverType kindValue = Kind;
    PatchRecord *clone() const override { return new UniversePatchRecordOfKind(*this); }
    OutputDriverType kind() const override { return Kind; }
};

using DmxPatchRecord = UniversePatchRecordOfKind<1>;
using PathportPatchRecord = UniversePatchRecordOfKind<2>;
using ArtNetPatchRecord = UniversePatchRecordOfKind<4>;
using Net2PatchRecord = UniversePatchRecordOfKind<8>;
using SACNPatchRecord = UniversePatchRecordOfKind<32>;
using FlipDotPatchRecord = UniversePatchRecordOfKind<256>;
using QenDmxPatchRecord = UniversePatchRecordOfKind<1024>;

class KiNETPatchRecord : public PatchRecord
{
public:
    PatchRecord *clone() const override { return new KiNETPatchRecord(*this); }
    OutputDriverType kind() const override { return 16; }
    void load(ShowStreamer &s) override;

    uint16_t powerSupplyId = 0xFFFF;
    uint16_t port = 0xFFFF;
    uint16_t startChannel = 0xFFFF;
};

class LumalivePatchRecord : public PatchRecord
{
public:
    PatchRecord *clone() const override { return new LumalivePatchRecord(*this); }
    OutputDriverType kind() const override { return 512; }
    void load(ShowStreamer &s) override;

    uint16_t offset = 0xFFFF;
};

// A new record of the class of a kind, with its starting values; null for an unknown kind.
PatchRecord *createPatchRecord(uint32_t kind);

// Reads the patch records of one element (a 16-bit count, then the records) and appends them.
// A record of an unknown kind fails the load with "Error loading patch".
void loadPatchRecords(ShowStreamer &s, PatchRecordList &records);

} // namespace Zith
