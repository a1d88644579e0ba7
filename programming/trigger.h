#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "frelm_core/midi.h"
#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "programming/date_time_mask.h"
#include "programming/serial_string.h"
#include "programming/trigger_payload.h"

// The event kinds of a trigger. Held as 32 bits, streamed as one byte.
enum class TriggerType : std::uint32_t {
    Event0 = 0,
    Event1 = 1,
    Timeline2 = 2, // values: timeline id, value
    Timeline3 = 3,
    Timeline4 = 4,
    Timeline5 = 5,
    Schedule = 6,        // the date-time mask
    Astronomical = 7,    // values: astronomical event (0-6), offset
    Lunar = 8,           // values: lunar event (0-3), offset
    DigitalInput = 9,    // device; values: input, digital state
    AnalogInput = 10,    // device; values: input, low, high, behaviour
    SerialInput = 11,    // device; values: serial format; serial string
    EthernetInput = 12,  // values: serial format, port; serial string
    DmxInput = 13,       // values: channel, low, high, behaviour
    MidiInput = 14,      // device, MIDI messages
    AudioInput = 15,     // device; values: a, b, c, d, e, behaviour
    DaliCommand = 16,    // values: interface id, command (0-6), send-to, p1, p2
    DaliPowerState = 17, // values: interface id, power state (0-2)
    DaliMonitoring = 18, // values: packed target, test failure, flag
    RemoteDevice19 = 19,
    RemoteDevice20 = 20,
    RemoteButton = 21,         // device; values: button, button event (0-4)
    InterfaceButtonEvent = 22, // serial string; values: button event
    InterfaceEvent23 = 23,
    InterfaceEvent24 = 24,
    InterfaceEvent25 = 25,
    InterfaceText = 26, // serial string, text
    Temperature = 27,   // values: unit (0-1), low, high, behaviour
    InterfaceEvent28 = 28,
    Event29 = 29,
    Paradigm = 30, // values: command, up to three arguments
    Scene31 = 31,  // values: scene id
    Scene32 = 32,
    IoModule = 33, // the I/O-module payload
    Event34 = 34,
    None = 35,
};

// The event payload of a trigger. The per-type values (PayloadBase) are the kind's value
// fields in stream order: value(0) is the first one, e.g. the timeline id of kinds 2-5.
class TriggerData : public TriggerPayload::PayloadBase
{
public:
    TriggerData();

    std::int32_t controllerId = TriggerController::Default;
    std::int32_t conditionControllerId = TriggerController::ConditionDefault;
    DateTimeMask dateTimeMask;
    SerialString serialString;
    QString text;
    std::vector<MidiMessage> midiMessages;

    TriggerType type() const { return static_cast<TriggerType>(m_type); }
    // Changes only the kind (and the I/O-module payload with it); TriggerEdit gives a
    // payload the defaults of a new kind.
    void setType(TriggerType type) { changeType(static_cast<std::uint32_t>(type)); }

    // uint8 kind (archive version 100 on), uint32 controller, uint32 condition controller
    // (read from version 140), the kind's fields.
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const TriggerData &other) const;
    bool operator!=(const TriggerData &other) const { return !(*this == other); }

    // Kinds 9, 10, 11 and 14 with a device other than the local controller, and kinds
    // 15, 19, 20 and 21.
    static bool isRemote(TriggerType type, const RDKey &device);
    static bool isDali(TriggerType type);    // 16-18
    static bool isPrimary(TriggerType type); // 6, 7, 8, 12, 30
    static bool isIoModule(TriggerType type) { return type == TriggerType::IoModule; }
    // The kinds whose serial string is matched against incoming data.
    static bool isMatchingSerialString(TriggerType type);
    // Whether the first per-type value survives a change between the kinds: both in one
    // of {2, 3, 4, 5}, {11, 12}, {31, 32}.
    static bool areCompatibleTypes(TriggerType oldType, TriggerType newType);

    // The fields of a kind in stream order (empty for a kind without payload).
    static const std::vector<TriggerPayload::Field> &fields(TriggerType type);

private:
    TriggerPayload::LoadTarget target();
    TriggerPayload::SaveSource source() const;
};

// A trigger: its names and switches, the ids of its conditions (array 17) in test order
// and of its actions (array 18) in run order, and its event payload. Stored in array 16.
class Trigger : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(107)

public:
    Trigger() = default;

    // Stores the text with every line feed as a blank.
    void setName(const QString &text);

    QString name;
    QString secondText;
    std::uint32_t number = 0;
    std::uint8_t flagByte = 0;
    bool firstSwitch = true;
    bool secondSwitch = true;
    std::vector<std::uint32_t> conditions;
    std::vector<std::uint32_t> actions;
    TriggerData data;

    void setData(const TriggerData &payload) { data = payload; }

    // Inserts the id before the entry at the position, or appends it for a position below
    // 0 or not below the count; returns the id's index.
    int addCondition(std::uint32_t id, int position);
    int addAction(std::uint32_t id, int position);
    // Removes the first occurrence; index receives its former position, -1 when absent.
    void removeCondition(std::uint32_t id, int &index);
    void removeAction(std::uint32_t id, int &index);
    int indexOfCondition(std::uint32_t id) const;
    int indexOfAction(std::uint32_t id) const;

    // The I/O-module type (0xFFFF) and instance (0xFFFFFFFF) without an I/O-module payload.
    std::uint16_t getIoModuleTriggerType() const { return data.ioModuleType(); }
    std::uint32_t getIoMInstanceId() const { return data.ioModuleInstanceId(); }
    void setIoMInstanceId(std::uint32_t id) { data.setIoModuleInstanceId(id); }

    // The DALI interface of kinds 16-18 (0xFFFFFFFF otherwise, and for kind 18 without
    // one); kind 18 keeps only its low byte.
    std::uint32_t getDaliInterfaceId() const;
    void setDaliInterfaceId(std::uint32_t id);
    // The send-to address of kinds 16 and 18; 255 for other kinds.
    std::uint8_t getDaliSendTo() const;
    void setDaliSendTo(std::uint8_t sendTo);

    // Archives below version 100 put the kind first; then the names, number, flag byte and
    // switches, the two id lists (loading appends to them) and the payload.
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override { return new Trigger(*this); }

    bool operator==(const Trigger &other) const;
    bool operator!=(const Trigger &other) const { return !(*this == other); }
};
