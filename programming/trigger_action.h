#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include <QString>

#include "frelm_core/midi.h"
#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "programming/serial_string.h"
#include "programming/trigger_payload.h"

// The kinds of a trigger's actions. Held as 32 bits, streamed as one byte. Many values
// are paired with a variable field (TriggerPayload::NoVariable: use the stored value).
enum class ActionType : std::uint32_t {
    Timeline0 = 0, // values: timeline id, var
    Timeline1 = 1, // values: timeline id, var, value
    Timeline2 = 2,
    Action3 = 3, // values: value, flags, second value
    Timeline4 = 4,
    Timeline5 = 5,
    Action6 = 6,
    Action7 = 7,
    Timeline8 = 8, // values: timeline id, var, value, var
    Timeline9 = 9,
    Action10 = 10,
    RunScript = 11, // values: trigger-script id (array 29)
    Action12 = 12,
    Target13 = 13, // values: target kind, target id, var, level, var, two times with vars
    Target14 = 14,
    Target15 = 15,
    Target16 = 16, // values: target kind, target id, var, time, var, value, c1-c3, ...
    Target17 = 17,
    Text18 = 18,        // serial string, two vars, text
    Timecode19 = 19,    // values: time source, time-code format, offset (ms)
    SendSerial = 20,    // device; values: serial format; serial string
    SendEthernet = 21,  // values: serial format, address, port, vars, protocol, last
    SendMidi = 22,      // device, MIDI messages
    DigitalOutput = 23, // device; values: output, state
    DaliCommand24 = 24, // values: packed DALI command, two vars
    DaliCommand25 = 25,
    DaliCommand26 = 26,
    DaliCommand27 = 27,
    DaliCommand28 = 28,
    AudioToggle = 29, // device number of a QEN A; values: flag
    ButtonLed = 30,
    Interface31 = 31,
    Interface32 = 32, // serial string, text; values: var
    Interface33 = 33,
    SetPage = 34, // values: page, var
    Interface35 = 35,
    Interface36 = 36,
    Interface37 = 37,
    Action38 = 38,
    ParadigmCommand = 39,
    DaliCommand40 = 40,
    Scene41 = 41, // values: scene id, var, value
    Scene42 = 42,
    Scene43 = 43,
    ContentTarget44 = 44, // values: content target, var, value, mode, ...
    ContentTarget45 = 45,
    IoModule = 46, // the I/O-module payload
    Action47 = 47,
    None = 48,
};

// The payload of an action. value(0) is the kind's first value field: the timeline id of
// kinds 0-2, 4, 5, 8, 9, the script id of kind 11, the target kind of kinds 13-17 (value(1)
// their target id), the packed DALI command of the DALI kinds, the scene id of kinds
// 41-43, the content target of kinds 44 and 45. Kind 44 keeps its mode in slot 3 and the
// mode's value and var in slots 4 and 5.
class TriggerActionData : public TriggerPayload::PayloadBase
{
public:
    TriggerActionData();

    SerialString serialString;
    QString text;
    std::vector<MidiMessage> midiMessages;
    std::vector<std::uint32_t> spareIds; // copied with the payload, never streamed
    std::int32_t controllerId = TriggerController::Default;

    ActionType type() const { return static_cast<ActionType>(m_type); }
    void setType(ActionType type) { changeType(static_cast<std::uint32_t>(type)); }

    // A new controller of a kind 13-15 action resets its target first: the target kind
    // becomes 4 when the controller was the default, 3 otherwise, with no target id and
    // no target variable.
    void setControllerId(std::int32_t id);

    // uint8 kind, uint32 controller, the kind's fields.
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const TriggerActionData &other) const;
    bool operator!=(const TriggerActionData &other) const { return !(*this == other); }

    static bool isRemote(ActionType type, const RDKey &device); // 23, 29, 30; 20, 22 off-site
    static bool isDali(ActionType type);                        // 24-28, 40
    static bool isPrimary(ActionType type);                     // 21, 39
    static bool isGlobal(ActionType type);
    static bool isYmr(ActionType type); // the kinds the video controller performs
    static bool isIoModule(ActionType type) { return type == ActionType::IoModule; }
    static bool isMatchingSerialString(ActionType type);
    static bool usesVariables(ActionType type);
    static bool areCompatibleTypes(ActionType oldType, ActionType newType);

    static const std::vector<TriggerPayload::Field> &fields(ActionType type);

    // Slots of the target kinds 13-17 and of kind 44's mode.
    static constexpr std::size_t TargetKindSlot = 0;
    static constexpr std::size_t TargetIdSlot = 1;
    static constexpr std::size_t TargetVariableSlot = 2;
    static constexpr std::size_t ContentModeSlot = 3;
    static constexpr std::uint32_t GroupTarget = 3;
    static constexpr std::uint32_t DefaultControllerTarget = 4;

private:
    TriggerPayload::LoadTarget target();
    TriggerPayload::SaveSource source() const;
};

// An action of a trigger: the owning trigger and the payload. Stored in array 18.
class TriggerAction : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(109)

public:
    TriggerAction() = default;

    std::uint32_t triggerId = 0xFFFFFFFFu;
    TriggerActionData data;

    void setData(const TriggerActionData &payload) { data = payload; }

    // The I/O-module type (0xFFFF) and instance (0xFFFFFFFF) without an I/O-module payload.
    std::uint16_t getIoModuleActionType() const { return data.ioModuleType(); }
    std::uint32_t getIoMInstanceId() const { return data.ioModuleInstanceId(); }
    void setIoMInstanceId(std::uint32_t id) { data.setIoModuleInstanceId(id); }

    // The DALI interface of the DALI kinds (byte 0 of the packed command), 0xFFFFFFFF for
    // none and for other kinds.
    std::uint32_t getDaliInterfaceId() const;
    void setDaliInterfaceId(std::uint32_t id);

    // uint32 trigger id, the payload.
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override { return new TriggerAction(*this); }

    bool operator==(const TriggerAction &other) const;
    bool operator!=(const TriggerAction &other) const { return !(*this == other); }
};

namespace Quorvel {

// The legacy ids of kinds 34, 44 and 45 that loads of older archives record are kept in
// legacySetTouchPageIds and legacyTransitionContentTargetIds (model/legacy_tables.h).

// The archive upgrade of kinds 44 and 45 from versions below 85: each action recorded in
// legacyTransitionContentTargetIds whose composition (array 36, as the calling thread's edit
// transaction sees it) exists takes that composition's controller and number; the map is
// then emptied. Nothing happens for later versions.
void fixupTransitionContentTargetAction(std::uint16_t archiveVersion, std::uint32_t dbId);

} // namespace Quorvel
