#pragma once

// The payload tables of triggers, conditions and actions: for each version-1 type, which
// part of which version-1 payload word goes to which byte of the version-2 payload, through
// which value converter. The version-2 payload is kept as per-type value slots; each table
// entry names the layout that says which slot (and which bits of it) a payload byte is.
//
// A row may hold only under a condition on the version-1 words, take a constant, or take a
// value that the conversion looks up (a group, a DALI interface, a trigger script).

#include "programming/trigger_payload.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Converters {
namespace TriggerPayloads {

// The version-1 payload words W0, W1, ...: four of a trigger, three of a condition, eight of
// an action; the unused ones are 0.
using Words = std::array<std::uint32_t, 8>;

enum class Part : std::uint8_t {
    Whole,
    Byte0,
    Byte1,
    Byte2,
    Byte3,
    Low16,
    High16,
    Constant,
    GroupId,       // the version-2 group of the version-1 group id in the word
    DaliInterface, // the DALI interface of the record's device key
    ScriptId,      // the trigger script made of the record's Lua script
};

struct Source
{
    Part part = Part::Whole;
    std::uint8_t word = 0;
    std::uint32_t constant = 0;
};

using Convert = std::uint32_t (*)(std::uint32_t);
using When = bool (*)(const Words &);

struct Row
{
    std::uint8_t target = 0; // Pn: the first version-2 payload byte written
    std::uint8_t width = 1;  // 1, 2 or 4 bytes, low byte first
    Source source;
    Convert convert = nullptr; // null: the value unchanged
    When when = nullptr;       // null: always
    std::uint8_t keep = 0;     // bits of the target byte that keep their value
};

// Where payload bytes live: the bytes from `offset` on, `width` of them, are bits `shift` on
// of value slot `slot`. A signed 16-bit field keeps its value sign-extended, as loading gives.
struct Place
{
    std::uint8_t offset = 0;
    std::uint8_t width = 1;
    std::uint8_t slot = 0;
    std::uint8_t shift = 0;
    bool isSigned = false;
};
using Layout = std::vector<Place>;

// The rows of the version-1 types that share them, with the layout of the version-2 kind
// those types become.
struct TypeRows
{
    std::vector<std::uint32_t> zithTypes;
    const Layout *layout = nullptr;
    std::vector<Row> rows;
};

const std::vector<TypeRows> &triggerPayloadRows();
const std::vector<TypeRows> &conditionPayloadRows();
const std::vector<TypeRows> &actionPayloadRows();

// The entry of a version-1 type; null for a type without payload.
const TypeRows *rowsOf(const std::vector<TypeRows> &table, std::uint32_t zithType);

// The place of the bytes; null when the layout has none of exactly that offset and width.
const Place *findPlace(const Layout &layout, std::uint8_t offset, std::uint8_t width);

// The looked-up sources, asked only when a row that holds needs them.
struct Lookups
{
    std::function<std::uint32_t(std::uint32_t zithGroupId)> groupId;
    std::function<std::uint32_t()> daliInterface;
    std::function<std::uint32_t()> scriptId;
};

// Writes the rows of the entry that hold for the words into the payload, in table order.
void applyRows(TriggerPayload::PayloadBase &payload, const TypeRows &entry, const Words &words,
               const Lookups &lookups);

// Writes the value's low `width` bytes at the offset, the `keep` bits of a one-byte target
// keeping theirs. A broken table (no place for the bytes) is an internal error.
void writeBytes(TriggerPayload::PayloadBase &payload, const Layout &layout, std::uint8_t offset,
                std::uint8_t width, std::uint32_t value, std::uint8_t keep = 0);

} // namespace TriggerPayloads
} // namespace Converters
