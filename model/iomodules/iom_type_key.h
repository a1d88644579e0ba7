#pragma once

#include <cstdint>

#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// Names the type of an I/O-module trigger, condition or action: the kind of trigger record
// (the array that holds such records) and the project-wide type number within that kind,
// which the project's type tracker hands out.
class IoMTypeKey
{
    STREAM_VALUE_TAG(Quorvel::Tag::IoMTypeKey)

public:
    // The kinds: the array ids of triggers, trigger conditions and trigger actions.
    static constexpr std::uint32_t TriggerKind = 16;
    static constexpr std::uint32_t ConditionKind = 17;
    static constexpr std::uint32_t ActionKind = 18;

    static constexpr std::uint32_t NoKind = 0xFFFFFFFFu;
    static constexpr std::uint16_t NoType = 0xFFFF;

    IoMTypeKey() = default;
    IoMTypeKey(std::uint32_t kind, std::uint16_t type) : kind(kind), type(type) {}

    std::uint32_t getKind() const { return kind; }
    void setKind(std::uint32_t value) { kind = value; }
    std::uint16_t getType() const { return type; }
    void setType(std::uint16_t value) { type = value; }

    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const IoMTypeKey &other) const
    {
        return kind == other.kind && type == other.type;
    }
    bool operator!=(const IoMTypeKey &other) const { return !(*this == other); }
    // By kind, then by type number.
    bool operator<(const IoMTypeKey &other) const
    {
        return kind != other.kind ? kind < other.kind : type < other.type;
    }

    std::uint32_t kind = NoKind;
    std::uint16_t type = NoType;
};
