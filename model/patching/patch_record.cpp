/*
 * Orders, compares and streams the two patch record kinds. The patch point type is cast to
 * unsigned for both comparison and streaming, so the ordering does not depend on the enum's
 * signedness and the stream always carries a u32.
 */
#include "model/patching/patch_record.h"

#include <tuple>

#include "frelm_core/stream.h"

namespace {

std::uint32_t unsignedType(PatchPointType type)
{
    return static_cast<std::uint32_t>(type);
}

} // namespace

bool PatchRecord::operator<(const PatchRecord &o) const
{
    // Records of one universe sort together, ascending by start.
    return std::make_tuple(universeId, start, unsignedType(patchPointType), count)
           < std::make_tuple(o.universeId, o.start, unsignedType(o.patchPointType), o.count);
}

bool PatchRecord::operator==(const PatchRecord &o) const
{
    return universeId == o.universeId && patchPointType == o.patchPointType && start == o.start
           && count == o.count;
}

void PatchRecord::load(InStream &in)
{
    std::uint32_t type = 0;
    in >> universeId >> type >> start >> count;
    patchPointType = static_cast<PatchPointType>(type);
}

void PatchRecord::save(OutStream &out) const
{
    out << universeId << unsignedType(patchPointType) << start << count;
}

bool YmrPatchRecord::KeyLess::operator()(const YmrPatchRecord &a, const YmrPatchRecord &b) const
{
    // The count is left out, so two records differing only in count are equivalent under KeyLess
    // although operator== tells them apart.
    return std::make_tuple(a.pixtureSlot, a.start, unsignedType(a.patchPointType))
           < std::make_tuple(b.pixtureSlot, b.start, unsignedType(b.patchPointType));
}

bool YmrPatchRecord::operator==(const YmrPatchRecord &o) const
{
    return pixtureSlot == o.pixtureSlot && patchPointType == o.patchPointType && start == o.start
           && count == o.count;
}

void YmrPatchRecord::load(InStream &in)
{
    std::uint32_t type = 0;
    in >> pixtureSlot >> type >> start >> count;
    patchPointType = static_cast<PatchPointType>(type);
    // Archives up to version 71 counted pixture slots from 1.
    if (in.version <= 71)
        --pixtureSlot;
}

void YmrPatchRecord::save(OutStream &out) const
{
    // Always zero-based, matching load for versions above 71.
    out << pixtureSlot << unsignedType(patchPointType) << start << count;
}
