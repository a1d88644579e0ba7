/*
 * Streams the per-kind payloads of triggers, conditions and actions by walking field lists, and
 * keeps the I/O-module payload tied to its kind. loadKind and saveKind pick a kind's hand-written
 * stream form or fall back on loadFields and saveFields. Those give each value field the next
 * value slot and route member fields through the pointers of a LoadTarget or SaveSource. readValue
 * and writeValue convert between wire width and the 64-bit slot, while readMember and writeMember
 * handle the framed objects. PayloadBase supplies the base pointers of that walk and creates or
 * drops its IoModuleHolder as the kind enters or leaves the I/O-module kind.
 */
#include "programming/trigger_payload.h"

#include <algorithm>

#include "frelm_core/midi.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "programming/date_time_mask.h"
#include "programming/serial_string.h"

// ---------------------------------------------------------------------------------------
// IoMTriggerData

void IoMTriggerData::load(InStream &in)
{
    in >> type >> instanceId >> parameters;
}

// Writes the same three members in the order load reads them.
void IoMTriggerData::save(OutStream &out) const
{
    out << type << instanceId << parameters;
}

bool IoMTriggerData::operator==(const IoMTriggerData &other) const
{
    return type == other.type && instanceId == other.instanceId && parameters == other.parameters;
}

namespace TriggerPayload {

namespace {

// A static empty list, so fieldsOf can return a reference for kinds beyond the table.
const std::vector<Field> noFields;

// Archives before this version held the packed DALI values in 32 bits.
constexpr std::uint16_t PackedDaliIn64Bits = 120;

// current is the slot's present value: LowBits5 keeps its bits above the fifth from it, and wires
// that hold no value return it unchanged.
std::uint64_t readValue(InStream &in, Wire wire, std::uint64_t current)
{
    switch (wire) {
    case Wire::U8: {
        std::uint8_t v = 0;
        in >> v;
        return v;
    }
    case Wire::U16:
    case Wire::Variable: {
        std::uint16_t v = 0;
        in >> v;
        return v;
    }
    case Wire::U32: {
        std::uint32_t v = 0;
        in >> v;
        return v;
    }
    case Wire::I16: {
        std::int16_t v = 0;
        in >> v;
        // Signed values are sign-extended to 32 bits and kept as that pattern with the upper half
        // zero, so -2 becomes 0xFFFFFFFE, which intValue reads back as -2.
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
    }
    case Wire::I32: {
        std::int32_t v = 0;
        in >> v;
        return static_cast<std::uint32_t>(v);
    }
    case Wire::U64: {
        unsigned long long v = 0;
        in >> v;
        return v;
    }
    case Wire::Bool: {
        bool v = false;
        in >> v;
        return v ? 1 : 0;
    }
    case Wire::LowBits5: {
        std::uint8_t v = 0;
        in >> v;
        return (current & ~std::uint64_t(0x1F)) | (v & 0x1Fu);
    }
    case Wire::PackedDali: {
        if (in.version < PackedDaliIn64Bits) {
            std::uint32_t v = 0;
            in >> v;
            // Older archives get their top byte repeated as the upper half: v = 0x12C0FF03 loads
            // as 0x0000001212C0FF03.
            return std::uint64_t(v) | (std::uint64_t(v >> 24) << 32);
        }
        unsigned long long v = 0;
        in >> v;
        return v;
    }
    default: return current;
    }
}

// Member wires write nothing here, and PackedDali is always written as 64 bits; no version is
// checked on output.
void writeValue(OutStream &out, Wire wire, std::uint64_t value)
{
    switch (wire) {
    case Wire::U8: out << static_cast<std::uint8_t>(value); break;
    case Wire::U16:
    case Wire::Variable: out << static_cast<std::uint16_t>(value); break;
    case Wire::U32: out << static_cast<std::uint32_t>(value); break;
    // Only the low 32 bits count, so 0xFFFFFFFE is written as the int16 -2.
    case Wire::I16: out << static_cast<std::int16_t>(static_cast<std::uint32_t>(value)); break;
    case Wire::I32: out << static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); break;
    case Wire::U64:
    case Wire::PackedDali: out << static_cast<unsigned long long>(value); break;
    case Wire::Bool: out << (value != 0); break;
    // The bits above the fifth are not stored; loading restores them from the slot's current
    // value.
    case Wire::LowBits5: out << static_cast<std::uint8_t>(value & 0x1F); break;
    default: break;
    }
}

// Pointers other than ioModule are used without a check, so a kind may list only member fields
// that its payload class provides.
void readMember(InStream &in, Wire wire, const LoadTarget &target)
{
    switch (wire) {
    case Wire::Device: readObject(in, *target.device); break;
    case Wire::AudioDevice:
        in >> target.device->number;
        target.device->type = 105; // the audio unit is the only device of these actions
        break;
    case Wire::Serial: readObject(in, *target.serial); break;
    case Wire::Mask: readObject(in, *target.mask); break;
    case Wire::Midi: in >> *target.midi; break;
    case Wire::Text: in >> *target.text; break;
    case Wire::IoModule:
        if (target.ioModule) {
            target.ioModule->load(in);
        } else {
            IoMTriggerData unused; // keeps the stream in step
            unused.load(in);
        }
        break;
    default: break;
    }
}

void writeMember(OutStream &out, Wire wire, const SaveSource &source)
{
    switch (wire) {
    case Wire::Device: writeObject(out, *source.device); break;
    case Wire::AudioDevice: out << source.device->number; break;
    case Wire::Serial: writeObject(out, *source.serial); break;
    case Wire::Mask: writeObject(out, *source.mask); break;
    case Wire::Midi: out << *source.midi; break;
    case Wire::Text: out << *source.text; break;
    case Wire::IoModule:
        // A missing payload is written as a default IoMTriggerData, so the stream still holds the
        // bytes readMember consumes.
        if (source.ioModule)
            source.ioModule->save(out);
        else
            IoMTriggerData().save(out);
        break;
    default: break;
    }
}

} // namespace

// A value field absent from an older archive takes absentValue, while an absent member field keeps
// what it holds.
void loadFields(InStream &in, const std::vector<Field> &fields, const LoadTarget &target,
                std::size_t firstSlot)
{
    std::size_t slot = firstSlot;
    for (const Field &field : fields) {
        const bool inArchive = in.version >= field.sinceVersion;
        if (field.holdsValue()) {
            // The slot is claimed before the presence test, so a skipped value field keeps its
            // value and later fields keep their slots; at() throws if a kind lists more than
            // MaxValues value fields.
            std::uint64_t &value = target.values->at(slot++);
            // Presence is judged on the slots as loaded so far in this walk.
            if (field.present && !field.present(*target.values))
                continue;
            value = inArchive ? readValue(in, field.wire, value) : field.absentValue;
        } else if (inArchive && (!field.present || field.present(*target.values))) {
            readMember(in, field.wire, target);
        }
    }
}

// Mirrors loadFields slot for slot, still counting the slots of fields whose presence test fails;
// no version gate applies, so every present field is written.
void saveFields(OutStream &out, const std::vector<Field> &fields, const SaveSource &source,
                std::size_t firstSlot)
{
    std::size_t slot = firstSlot;
    for (const Field &field : fields) {
        if (field.present && !field.present(*source.values)) {
            if (field.holdsValue())
                ++slot;
            continue;
        }
        if (field.holdsValue())
            writeValue(out, field.wire, source.values->at(slot++));
        else
            writeMember(out, field.wire, source);
    }
}

const std::vector<Field> &fieldsOf(const KindTable &table, std::uint32_t kind)
{
    return kind < table.size() ? table[kind].fields : noFields;
}

void loadKind(InStream &in, const KindTable &table, std::uint32_t kind, const LoadTarget &target)
{
    // A kind beyond the table reads nothing and leaves the target as it is.
    if (kind >= table.size())
        return;
    const Kind &k = table[kind];
    if (k.load)
        k.load(in, k.fields, target);
    else
        loadFields(in, k.fields, target);
}

void saveKind(OutStream &out, const KindTable &table, std::uint32_t kind, const SaveSource &source)
{
    if (kind >= table.size())
        return;
    const Kind &k = table[kind];
    if (k.save)
        k.save(out, k.fields, source);
    else
        saveFields(out, k.fields, source);
}

bool isOneOf(std::uint32_t kind, std::initializer_list<std::uint32_t> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Both kinds must lie in the same group; lying in two different groups is not enough.
bool inOneGroup(std::uint32_t oldKind, std::uint32_t newKind,
                const std::vector<std::vector<std::uint32_t>> &groups)
{
    for (const std::vector<std::uint32_t> &group : groups) {
        const auto contains = [&](std::uint32_t kind) {
            return std::find(group.begin(), group.end(), kind) != group.end();
        };
        if (contains(oldKind) && contains(newKind))
            return true;
    }
    return false;
}

std::uint32_t packedDaliInterface(std::uint64_t packed)
{
    const std::uint8_t interfaceId = packedByte(packed, 0);
    // 0xFF widens to 0xFFFFFFFF; withPackedDaliInterface truncates 0xFFFFFFFF back to 0xFF, so
    // none round-trips.
    return interfaceId == 0xFF ? 0xFFFFFFFFu : interfaceId;
}

std::uint64_t withPackedDaliInterface(std::uint64_t packed, std::uint32_t interfaceId)
{
    return withPackedByte(packed, 0, static_cast<std::uint8_t>(interfaceId));
}

std::uint64_t withPackedByte(std::uint64_t packed, unsigned byte, std::uint8_t value)
{
    const unsigned shift = 8 * byte;
    // Clears the byte and ORs in the new one: packed 0xFFC0FF03, byte 0, value 7 gives 0xFFC0FF07.
    return (packed & ~(std::uint64_t(0xFF) << shift)) | (std::uint64_t(value) << shift);
}

// ---------------------------------------------------------------------------------------
// IoModuleHolder

IoModuleHolder::IoModuleHolder(const IoModuleHolder &other)
    : m_data(other.m_data ? new IoMTriggerData(*other.m_data) : nullptr)
{}

// Deep copy; the self check stops reset from destroying the source before it is copied.
IoModuleHolder &IoModuleHolder::operator=(const IoModuleHolder &other)
{
    if (this != &other)
        m_data.reset(other.m_data ? new IoMTriggerData(*other.m_data) : nullptr);
    return *this;
}

bool IoModuleHolder::operator==(const IoModuleHolder &other) const
{
    // Two empty holders are equal and one empty holder never equals a filled one; otherwise the
    // contents compare.
    if (!m_data || !other.m_data)
        return !m_data && !other.m_data;
    return *m_data == *other.m_data;
}

// ---------------------------------------------------------------------------------------
// PayloadBase

void PayloadBase::resetIoModuleData()
{
    // Only the I/O-module kind owns a payload, so on other kinds this does nothing.
    if (m_type == m_ioModuleKind)
        m_ioModule.createFresh();
}

void PayloadBase::changeType(std::uint32_t type)
{
    // An unchanged kind returns early, keeping the I/O-module payload and its parameters.
    if (type == m_type)
        return;
    if (m_type == m_ioModuleKind)
        m_ioModule.release();
    m_type = type;
    if (m_type == m_ioModuleKind)
        m_ioModule.createFresh();
}

bool PayloadBase::samePayload(const PayloadBase &other) const
{
    // m_ioModuleKind is not compared, and I/O-module payloads compare by content.
    return m_type == other.m_type && rdKey == other.rdKey && m_values == other.m_values
           && m_ioModule == other.m_ioModule;
}

namespace {

// Base: PayloadBase or const PayloadBase, for the members to load into or save from.
template <class M, class Base>
M baseMembersOf(Base &base)
{
    // Only values, device and ioModule are filled; serial, mask, midi and text stay null for a
    // payload class to add, and ioModule is null outside the I/O-module kind.
    M m;
    m.values = &base.values();
    m.device = &base.rdKey;
    m.ioModule = base.ioModuleData();
    return m;
}

} // namespace

LoadTarget PayloadBase::baseTarget()
{
    return baseMembersOf<LoadTarget>(*this);
}

SaveSource PayloadBase::baseSource() const
{
    return baseMembersOf<SaveSource>(*this);
}

std::uint16_t PayloadBase::ioModuleType() const
{
    // Without a payload these report the same none values a fresh IoMTriggerData holds.
    return m_ioModule.get() ? m_ioModule.get()->type : 0xFFFF;
}

std::uint32_t PayloadBase::ioModuleInstanceId() const
{
    return m_ioModule.get() ? m_ioModule.get()->instanceId : 0xFFFFFFFFu;
}

void PayloadBase::setIoModuleInstanceId(std::uint32_t id)
{
    // Without a payload the id is dropped.
    if (m_ioModule.get())
        m_ioModule.get()->instanceId = id;
}

} // namespace TriggerPayload
