#pragma once

// What the payloads of triggers, conditions and actions share: the I/O-module payload, the
// per-type values and the description of each payload kind as an ordered list of typed
// fields. One walk over such a list loads or saves a kind, and the kind-change defaults of
// TriggerEdit come from the same list; the few kinds whose layout depends on their own
// values or on old archive quirks beyond a version gate have hand-written stream forms.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include <QString>
#include <QVariant>

#include "model/keys/rd_key.h"

class InStream;
class OutStream;
class DateTimeMask;
class MidiMessage;
struct SerialString;

// The I/O-module payload of trigger kind 33, condition kind 16 and action kind 46.
struct IoMTriggerData
{
    std::uint16_t type = 0xFFFF;           // the I/O module's trigger type; 0xFFFF none
    std::uint32_t instanceId = 0xFFFFFFFF; // the I/O-module instance; 0xFFFFFFFF none
    std::map<QString, QVariant> parameters;

    // uint16 type, uint32 instance id, the parameters as a map container.
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const IoMTriggerData &other) const;
    bool operator!=(const IoMTriggerData &other) const { return !(*this == other); }
};

// Special controller ids of trigger and action payloads; 0 and up are controller object ids.
namespace TriggerController {
constexpr std::int32_t NoValidController = -1;
constexpr std::int32_t Default = -2;           // no particular controller
constexpr std::int32_t RemoteDeviceHost = -3;  // the controller hosting the remote device
constexpr std::int32_t Primary = -4;           // the primary controller
constexpr std::int32_t DaliInterfaceHost = -5; // the controller of the DALI interface
constexpr std::int32_t ConditionDefault = -6;  // default of a trigger's condition controller
constexpr std::int32_t IoModuleHost = -7;      // the controller of the I/O-module instance
} // namespace TriggerController

namespace TriggerPayload {

// Room for the per-type values of the largest kind (action kind 16).
constexpr std::size_t MaxValues = 17;
using Values = std::array<std::uint64_t, MaxValues>;

// The value of a variable field that uses its stored value rather than a trigger variable.
constexpr std::uint64_t NoVariable = 0xFFFF;

// How one field of a kind is streamed. The first group are per-type values, each taking the
// next value slot in field order; the others name the payload's own members.
enum class Wire : std::uint8_t {
    U8,
    U16,
    U32,
    I16,
    I32,
    U64,
    Bool,
    Variable,    // uint16 trigger-variable index, NoVariable for the stored value
    LowBits5,    // uint8 of which only the low five bits are stored
    PackedDali,  // uint64; archives below 120 held a uint32 v: v low, v >> 24 high
    Device,      // the RDKey framed by its class tag
    AudioDevice, // one uint8 device number; the device type is always 105 (QEN A)
    Serial,      // the SerialString framed by its class tag
    Mask,        // the DateTimeMask framed by its class tag
    Midi,        // a vector of MidiMessage, each framed by its class tag
    Text,        // a QString
    IoModule,    // the IoMTriggerData, not framed
};

// When TriggerEdit gives a field its default on a change of kind.
enum class Reset : std::uint8_t {
    Keep, // the field keeps its value
    Always,
    UnlessCompatible, // unless the old and the new kind are compatible
    UnlessOldKind,    // unless the old kind was a given one
};

// Where a default comes from when it is not a constant.
enum class Source : std::uint8_t {
    Constant,
    OnlyTimeline,      // the only timeline of the project, else 0xFFFFFFFF
    OnlyScene,         // the only scene
    OnlyDaliInterface, // the only DALI interface
    LastSerialFormat,  // TriggerEdit::lastUsedSerialStringFormat
    LastTemperatureUnit,
};

using Presence = bool (*)(const Values &);

struct Field
{
    Wire wire = Wire::U8;
    Reset reset = Reset::Keep;
    Source source = Source::Constant;
    std::uint8_t oldKind = 0;        // of Reset::UnlessOldKind
    std::uint16_t sinceVersion = 0;  // read from archives of this version on
    std::uint64_t value = 0;         // the default
    std::uint64_t variableValue = 0; // the default of an action set up to use variables
    std::uint64_t absentValue = 0;   // the value of a field an older archive lacks
    Presence present = nullptr;      // streamed only when this holds (null: always)

    bool holdsValue() const { return wire <= Wire::PackedDali; }
    bool isVariable() const { return wire == Wire::Variable; }

    // Always reset to v.
    constexpr Field def(std::uint64_t v) const
    {
        Field f = *this;
        f.reset = Reset::Always;
        f.value = f.variableValue = v;
        return f;
    }
    // Reset to v unless the old kind is compatible with the new one.
    constexpr Field unlessCompatible(std::uint64_t v) const
    {
        Field f = def(v);
        f.reset = Reset::UnlessCompatible;
        return f;
    }
    // Reset to v unless the old kind was `kind`.
    constexpr Field unlessOldKind(std::uint8_t kind, std::uint64_t v) const
    {
        Field f = def(v);
        f.reset = Reset::UnlessOldKind;
        f.oldKind = kind;
        return f;
    }
    // The default of an action payload set up to take its values from trigger variables.
    constexpr Field withVariables(std::uint64_t v) const
    {
        Field f = *this;
        f.variableValue = v;
        return f;
    }
    constexpr Field from(Source s) const
    {
        Field f = *this;
        f.source = s;
        return f;
    }
    // Not in archives below `version`, which load it as `absent`.
    constexpr Field readFrom(std::uint16_t version, std::uint64_t absent) const
    {
        Field f = *this;
        f.sinceVersion = version;
        f.absentValue = absent;
        return f;
    }
    Field onlyWhen(Presence p) const
    {
        Field f = *this;
        f.present = p;
        return f;
    }
};

constexpr Field field(Wire wire)
{
    Field f;
    f.wire = wire;
    return f;
}
constexpr Field u8()
{
    return field(Wire::U8);
}
constexpr Field u16()
{
    return field(Wire::U16);
}
constexpr Field u32()
{
    return field(Wire::U32);
}
constexpr Field i16()
{
    return field(Wire::I16);
}
constexpr Field i32()
{
    return field(Wire::I32);
}
constexpr Field u64()
{
    return field(Wire::U64);
}
constexpr Field boolean()
{
    return field(Wire::Bool);
}
constexpr Field var()
{
    return field(Wire::Variable);
}
constexpr Field lowBits5()
{
    return field(Wire::LowBits5);
}
constexpr Field packedDali()
{
    return field(Wire::PackedDali);
}
constexpr Field device()
{
    return field(Wire::Device);
}
constexpr Field audioDevice()
{
    return field(Wire::AudioDevice);
}
constexpr Field serial()
{
    return field(Wire::Serial);
}
constexpr Field mask()
{
    return field(Wire::Mask);
}
constexpr Field midi()
{
    return field(Wire::Midi);
}
constexpr Field text()
{
    return field(Wire::Text);
}
constexpr Field ioModule()
{
    return field(Wire::IoModule);
}

// The members of one payload that a kind's fields read or write; a payload class leaves
// null what it does not have.
template <bool Const>
struct Members
{
    template <class T>
    using Ref = std::conditional_t<Const, const T *, T *>;

    Ref<Values> values = nullptr;
    Ref<RDKey> device = nullptr;
    Ref<SerialString> serial = nullptr;
    Ref<DateTimeMask> mask = nullptr;
    Ref<std::vector<MidiMessage>> midi = nullptr;
    Ref<QString> text = nullptr;
    Ref<IoMTriggerData> ioModule = nullptr;
};
using LoadTarget = Members<false>;
using SaveSource = Members<true>;

// One kind of payload: its fields in stream order, and the stream form of a kind that
// cannot be read or written by walking them (null: walk the fields).
struct Kind
{
    std::vector<Field> fields;
    void (*load)(InStream &in, const std::vector<Field> &fields,
                 const LoadTarget &target) = nullptr;
    void (*save)(OutStream &out, const std::vector<Field> &fields,
                 const SaveSource &source) = nullptr;
};

// The kinds of one payload class, indexed by kind number.
using KindTable = std::vector<Kind>;

// The fields in order, the value fields taking the slots from firstSlot on. Gated fields of
// older archives take their absent value (a member keeps what it holds); fields whose
// presence test fails are skipped.
void loadFields(InStream &in, const std::vector<Field> &fields, const LoadTarget &target,
                std::size_t firstSlot = 0);
void saveFields(OutStream &out, const std::vector<Field> &fields, const SaveSource &source,
                std::size_t firstSlot = 0);

// The payload of a kind from a table; a kind number beyond the table has none.
void loadKind(InStream &in, const KindTable &table, std::uint32_t kind, const LoadTarget &target);
void saveKind(OutStream &out, const KindTable &table, std::uint32_t kind, const SaveSource &source);

// The fields of a kind from a table; empty for a kind number beyond it.
const std::vector<Field> &fieldsOf(const KindTable &table, std::uint32_t kind);

// Whether a kind is one of a list of kind numbers.
bool isOneOf(std::uint32_t kind, std::initializer_list<std::uint32_t> kinds);
// Whether both kinds lie in one of the groups.
bool inOneGroup(std::uint32_t oldKind, std::uint32_t newKind,
                const std::vector<std::vector<std::uint32_t>> &groups);

// The packed DALI values (trigger kind 18, condition kind 14, the DALI action kinds): byte 0
// the DALI interface (0xFF none), byte 2 the send-to address.
std::uint32_t packedDaliInterface(std::uint64_t packed); // 0xFFFFFFFF for none
std::uint64_t withPackedDaliInterface(std::uint64_t packed, std::uint32_t interfaceId);
inline std::uint8_t packedByte(std::uint64_t packed, unsigned byte)
{
    return static_cast<std::uint8_t>(packed >> (8 * byte));
}
std::uint64_t withPackedByte(std::uint64_t packed, unsigned byte, std::uint8_t value);

// An owned I/O-module payload whose copies are copies of the payload, so that two
// payload records never share one.
class IoModuleHolder
{
public:
    IoModuleHolder() = default;
    IoModuleHolder(const IoModuleHolder &other);
    IoModuleHolder &operator=(const IoModuleHolder &other);
    IoModuleHolder(IoModuleHolder &&) noexcept = default;
    IoModuleHolder &operator=(IoModuleHolder &&) noexcept = default;

    IoMTriggerData *get() const { return m_data.get(); }
    void createFresh() { m_data.reset(new IoMTriggerData); }
    void release() { m_data.reset(); }

    bool operator==(const IoModuleHolder &other) const;

private:
    std::unique_ptr<IoMTriggerData> m_data;
};

// The part every payload class has: the kind, the remote-device key, the I/O-module payload
// (present exactly while the kind is the class's I/O-module kind) and the per-type values,
// slot i holding the kind's i-th value field. Values are kept as their 32-bit patterns
// (a signed value as its two's complement), the packed DALI fields as 64 bits.
class PayloadBase
{
public:
    RDKey rdKey; // type 0xFF (none), number 0

    std::uint32_t value(std::size_t slot) const
    {
        return static_cast<std::uint32_t>(m_values.at(slot));
    }
    std::int32_t intValue(std::size_t slot) const { return static_cast<std::int32_t>(value(slot)); }
    std::uint64_t value64(std::size_t slot) const { return m_values.at(slot); }
    void setValue(std::size_t slot, std::uint64_t v) { m_values.at(slot) = v; }
    void setIntValue(std::size_t slot, std::int32_t v)
    {
        m_values.at(slot) = static_cast<std::uint32_t>(v);
    }
    const Values &values() const { return m_values; }
    Values &values() { return m_values; }

    // The I/O-module payload; null unless the kind is the I/O-module kind.
    const IoMTriggerData *ioModuleData() const { return m_ioModule.get(); }
    IoMTriggerData *ioModuleData() { return m_ioModule.get(); }
    // Replaces the I/O-module payload by a new one with no module (I/O-module kind only).
    void resetIoModuleData();
    // The payload's I/O-module trigger type and instance; 0xFFFF and 0xFFFFFFFF without
    // one, and setting the instance then does nothing.
    std::uint16_t ioModuleType() const;
    std::uint32_t ioModuleInstanceId() const;
    void setIoModuleInstanceId(std::uint32_t id);

protected:
    PayloadBase(std::uint32_t type, std::uint32_t ioModuleKind)
        : m_type(type),
          m_ioModuleKind(ioModuleKind)
    {}

    // The I/O-module payload is created on entering the I/O-module kind and released on
    // leaving it; nothing else changes.
    void changeType(std::uint32_t type);

    bool samePayload(const PayloadBase &other) const;

    // The members of this part, for the stream walks.
    LoadTarget baseTarget();
    SaveSource baseSource() const;

    std::uint32_t m_type;

private:
    std::uint32_t m_ioModuleKind;
    Values m_values{};
    IoModuleHolder m_ioModule;
};

} // namespace TriggerPayload
