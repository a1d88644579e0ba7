#pragma once

#include <cstdint>

#include "frelm_core/tag_registry.h"
#include "model/fixtures/fixture_model_element.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// One run of channels of a fixture element on one universe, for one patch point type of
// the element. A fixture element keeps an ordered set of them.
class PatchRecord
{
    STREAM_VALUE_TAG(Quorvel::Tag::PatchRecord)

public:
    PatchRecord() = default;
    PatchRecord(std::uint32_t universeId, PatchPointType type, std::uint16_t start,
                std::uint16_t count)
        : universeId(universeId),
          patchPointType(type),
          start(start),
          count(count)
    {}

    // By universe, start, patch point type and count, each unsigned.
    bool operator<(const PatchRecord &other) const;
    bool operator==(const PatchRecord &other) const;
    bool operator!=(const PatchRecord &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

    std::uint32_t universeId = 0xFFFFFFFFu;           // array 30
    PatchPointType patchPointType = PatchPoint::None; // streamed as u32
    std::uint16_t start = 0;                          // offset of the first channel in the universe
    std::uint16_t count = 1;
};

// The patch of a run of a pixture's channels on a video controller's universe.
class YmrPatchRecord
{
    STREAM_VALUE_TAG(Quorvel::Tag::YmrPatchRecord)

public:
    // A universe holds one record per (slot, start, patch point type); the count is not
    // part of the key.
    struct KeyLess
    {
        bool operator()(const YmrPatchRecord &a, const YmrPatchRecord &b) const;
    };

    YmrPatchRecord() = default;
    YmrPatchRecord(std::uint32_t pixtureSlot, PatchPointType type, std::uint16_t start,
                   std::uint16_t count)
        : pixtureSlot(pixtureSlot),
          patchPointType(type),
          start(start),
          count(count)
    {}

    bool operator==(const YmrPatchRecord &other) const;
    bool operator!=(const YmrPatchRecord &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

    // Slot of the pixture in the pixture container of the controller's layout.
    std::uint32_t pixtureSlot = 0xFFFFFFFFu;
    PatchPointType patchPointType = PatchPoint::None; // streamed as u32
    std::uint16_t start = 0;
    std::uint16_t count = 1;
};
