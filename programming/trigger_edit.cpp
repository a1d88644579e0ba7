/*
 * Moves trigger, condition and action payloads to a new kind and gives them that kind's defaults.
 * Each setter records the old kind and device key, changes the kind, and clears the serial string,
 * MIDI messages and text that only some kinds use. applyDefaults then walks the new kind's field
 * list with a KindChange describing the move. A per-kind switch repairs the device key or fills
 * values the field list cannot express. Triggers and actions finally pick their controller from
 * the new kind, falling back on the old one, and deviceSupportsPort maps hardware types to the
 * Port bits they offer.
 */
#include "programming/trigger_edit.h"

#include "project_store/schema/project_schema.h"

using namespace TriggerPayload;

// Read by defaultFrom for fields whose default comes from Source::LastSerialFormat or
// Source::LastTemperatureUnit, so a new payload takes whatever was last stored here; they start as
// the text format and unit 0.
SerialFormat TriggerEdit::lastUsedSerialStringFormat = SerialFormat_Text;
std::uint32_t TriggerEdit::lastUsedTemperatureUnit = 0;

namespace {

// Object array ids passed to Quorvel::getOnlyObjectId for the defaults that name the only
// timeline, scene or DALI interface.
constexpr std::uint32_t SceneArrayId = 6;
constexpr std::uint32_t DaliInterfaceArrayId = 12;
constexpr std::uint32_t TimelineArrayId = 14;

// The move that applyDefaults and applyDaliCommandDefaults act on: both kinds as plain numbers,
// whether the owning class reports them compatible, and whether action defaults take their
// variable form (always false for triggers and conditions).
struct KindChange
{
    std::uint32_t oldKind;
    std::uint32_t newKind;
    bool compatible;
    bool useVariables;
};

// Constant and any other unlisted source give 0 here, but applyDefaults never calls this for
// Constant.
std::uint64_t defaultFrom(Source source)
{
    switch (source) {
    case Source::OnlyTimeline: return Quorvel::getOnlyObjectId(TimelineArrayId, 0);
    case Source::OnlyScene: return Quorvel::getOnlyObjectId(SceneArrayId, 0);
    case Source::OnlyDaliInterface: return Quorvel::getOnlyObjectId(DaliInterfaceArrayId, 0);
    case Source::LastSerialFormat: return TriggerEdit::lastUsedSerialStringFormat;
    case Source::LastTemperatureUnit: return TriggerEdit::lastUsedTemperatureUnit;
    default: return 0;
    }
}

// Reset::Keep falls to the default branch, so such a field is never touched by a kind change.
bool resets(const Field &field, const KindChange &change)
{
    switch (field.reset) {
    case Reset::Always: return true;
    case Reset::UnlessCompatible: return !change.compatible;
    case Reset::UnlessOldKind: return change.oldKind != field.oldKind;
    default: return false;
    }
}

// The defaults of the new kind's value fields.
void applyDefaults(PayloadBase &data, const std::vector<Field> &fields, const KindChange &change)
{
    Values &values = data.values();
    // An unrelated move zeroes every slot, including slots past the new kind's value fields, so
    // nothing of the old layout survives; a compatible move or a move to the same kind keeps every
    // slot that a field does not reset.
    if (change.oldKind != change.newKind && !change.compatible)
        values.fill(0);
    std::size_t slot = 0;
    for (const Field &field : fields) {
        if (!field.holdsValue())
            continue;
        // The slot is taken before the reset test, so slot i stays tied to the i-th value field
        // even when earlier fields are skipped.
        std::uint64_t &value = values[slot++];
        if (!resets(field, change))
            continue;
        if (field.source != Source::Constant)
            value = defaultFrom(field.source);
        else
            value = change.useVariables ? field.variableValue : field.value;
    }
    // Runs on every call, even for an unchanged kind, so an I/O-module payload restarts empty
    // whenever its kind is set.
    data.resetIoModuleData();
}

bool deviceTypeIn(const RDKey &key, std::initializer_list<std::uint32_t> types)
{
    return isOneOf(key.type, types);
}

// The packed DALI monitoring target of a new payload: the only DALI interface (its low
// byte), send-to broadcast 0xC0, every other byte 0xFF.
std::uint64_t defaultDaliTarget()
{
    // Only the low byte is kept because the interface occupies byte 0; interface 3, for example,
    // gives 0xFFFFFFFFFFC0FF03.
    const std::uint32_t onlyInterface = Quorvel::getOnlyObjectId(DaliInterfaceArrayId, 0);
    return 0xFFFFFFFFFFC0FF00ull | (onlyInterface & 0xFFu);
}

// The command code that each DALI action kind keeps in bits 8-10 of its packed command.
std::uint64_t daliCommandCode(ActionType type)
{
    switch (type) {
    case ActionType::DaliCommand25: return 1;
    case ActionType::DaliCommand26: return 2;
    case ActionType::DaliCommand27: return 5;
    case ActionType::DaliCommand28: return 6;
    case ActionType::DaliCommand40: return 7;
    default: return 0;
    }
}

// Rebuilds the packed command in slot 0 after applyDefaults, because its layout depends on the old
// packed value: byte 0 the interface, bits 8-10 the command code, byte 2 the send-to address, the
// upper 32 bits a kind-specific part.
void applyDaliCommandDefaults(TriggerActionData &data, const KindChange &change)
{
    const ActionType type = static_cast<ActionType>(change.newKind);
    const bool entersCommand24 = type == ActionType::DaliCommand24;
    const bool clearsHigh = isOneOf(change.newKind, {25, 26, 27});
    const std::uint64_t code = daliCommandCode(type) << 8;
    std::uint64_t packed = data.value64(0);
    // Incompatible moves start over: interface 2, code 1 and a new kind among 25-27 give 0x02 |
    // 0x100 | 0xC00000 | 0xFF000000 = 0xFFC00102, and slot 1 returns to NoVariable.
    if (!change.compatible) {
        const std::uint64_t high = entersCommand24 ? 0xFE : clearsHigh ? 0 : 0xFFFFFFFFu;
        const std::uint64_t onlyInterface =
            Quorvel::getOnlyObjectId(DaliInterfaceArrayId, 0) & 0xFFu;
        packed = onlyInterface | code | (0xC0ull << 16) | (0xFFull << 24) | (high << 32);
        data.setValue(1, NoVariable);
    } else {
        // Keeps every low bit except the old code in bits 8-10 and adds the new code; the upper
        // half is rebuilt separately from packed >> 32.
        std::uint64_t low = (packed & 0xFFFFF8FFull) | code;
        // Moving into kind 24 or 25 from 26, 27, 28 or 40 also clears bits 11-15.
        if (isOneOf(change.newKind, {24, 25}) && isOneOf(change.oldKind, {26, 27, 28, 40}))
            low &= ~0xF800ull;
        // A group address form (bit 23 without bit 22) becomes broadcast for these kinds.
        if (isOneOf(change.newKind, {27, 28, 40}) && (low & 0x800000) && !(low & 0x400000)) {
            low = (low & ~0xFF0000ull) | (0xC0ull << 16);
            data.setValue(1, NoVariable);
        }
        // The upper half survives a compatible move unless the new kind forces 0xFE (command 24)
        // or 0 (kinds 25-27).
        std::uint64_t high = packed >> 32;
        if (entersCommand24)
            high = 0xFE;
        else if (clearsHigh)
            high = 0;
        packed = low | (high << 32);
    }
    data.setValue(0, packed);
    data.setValue(2, change.useVariables ? 0 : NoVariable);
}

} // namespace

void TriggerEdit::setTriggerDataType(TriggerData &data, TriggerType type)
{
    // Kind and device key are read before setType, because the serial, MIDI and controller
    // decisions below compare old with new.
    const TriggerType oldType = data.type();
    const RDKey oldKey = data.rdKey;
    data.setType(type);
    if (TriggerData::isMatchingSerialString(oldType) && !TriggerData::isMatchingSerialString(type))
        data.serialString.clear();
    if (oldType == TriggerType::MidiInput && type != TriggerType::MidiInput)
        data.midiMessages.clear();
    // Text is dropped on any real change, while the serial string goes only when leaving the
    // matching-serial kinds and MIDI only when leaving MidiInput.
    if (oldType != type)
        data.text = QString();

    const KindChange change{static_cast<std::uint32_t>(oldType), static_cast<std::uint32_t>(type),
                            TriggerData::areCompatibleTypes(oldType, type), false};
    applyDefaults(data, TriggerData::fields(type), change);

    RDKey &device = data.rdKey;
    // Each repair keeps a key whose type the kind accepts and otherwise sets a fixed default;
    // MidiInput resets the number to 0 even when the type stays.
    switch (type) {
    case TriggerType::Schedule:
        // Every day at every full hour.
        data.dateTimeMask.setTime(DateTimeMask::All, 0, 0);
        data.dateTimeMask.setDate(DateTimeMask::All, DateTimeMask::All, DateTimeMask::All);
        data.dateTimeMask.setDayOfWeek(DateTime::NoDay, true, false);
        break;
    case TriggerType::DigitalInput:
    case TriggerType::AnalogInput:
        if (!deviceTypeIn(device, {100, 101, 102}))
            device = RDKey(100, 0);
        break;
    case TriggerType::SerialInput:
        if (!deviceTypeIn(device, {100, 101, 102, 103}))
            device = RDKey(100, 0);
        break;
    case TriggerType::MidiInput:
        if (!deviceTypeIn(device, {100, 105}))
            device.type = 100;
        device.number = 0;
        break;
    case TriggerType::AudioInput:
        if (device.type != 105)
            device = RDKey(105, 0);
        break;
    case TriggerType::DaliMonitoring: data.setValue(0, defaultDaliTarget()); break;
    case TriggerType::RemoteButton:
        if (!deviceTypeIn(device, {104, 107}))
            device = RDKey(104, 0);
        break;
    case TriggerType::Temperature:
        // The range of the unit: Celsius 0-100, otherwise 32-212.
        data.setValue(1, data.value(0) == 0 ? 0 : 32);
        data.setValue(2, data.value(0) == 0 ? 100 : 212);
        break;
    default: break;
    }

    // The first matching rule wins and is tested on the repaired device key; when none matches and
    // the old kind had none of these controllers, controllerId keeps its previous value.
    if (TriggerData::isRemote(type, device))
        data.controllerId = TriggerController::RemoteDeviceHost;
    else if (TriggerData::isDali(type))
        data.controllerId = TriggerController::DaliInterfaceHost;
    else if (TriggerData::isPrimary(type))
        data.controllerId = TriggerController::Primary;
    else if (TriggerData::isIoModule(type))
        data.controllerId = TriggerController::IoModuleHost;
    else if (TriggerData::isRemote(oldType, oldKey) || TriggerData::isDali(oldType)
             || TriggerData::isPrimary(oldType))
        data.controllerId = TriggerController::Default;
}

void TriggerEdit::setConditionDataType(TriggerConditionData &data, ConditionType type)
{
    // Conditions have no serial, MIDI or text clearing and no controller choice; only defaults and
    // device repairs apply.
    const ConditionType oldType = data.type();
    data.setType(type);
    const KindChange change{static_cast<std::uint32_t>(oldType), static_cast<std::uint32_t>(type),
                            TriggerConditionData::areCompatibleTypes(oldType, type), false};
    applyDefaults(data, TriggerConditionData::fields(type), change);

    RDKey &device = data.rdKey;
    switch (type) {
    case ConditionType::Schedule:
        // Every day at noon.
        data.dateTimeMask.setTime(12, 0, 0);
        data.dateTimeMask.setDate(DateTimeMask::All, DateTimeMask::All, DateTimeMask::All);
        data.dateTimeMask.setDayOfWeek(DateTime::NoDay, true, false);
        break;
    case ConditionType::DigitalInput:
    case ConditionType::Input7:
    case ConditionType::AnalogInput:
        // Input conditions fall back to device number 1, where input triggers use 0.
        if (!deviceTypeIn(device, {100, 101, 102}))
            device = RDKey(100, 1);
        break;
    // DmxInput keeps the device type and resets only its number.
    case ConditionType::DmxInput: device.number = 0; break;
    case ConditionType::RemoteButton:
        if (!deviceTypeIn(device, {104, 107}))
            device = RDKey(104, 0);
        break;
    case ConditionType::DaliMonitoring: data.setValue(0, defaultDaliTarget()); break;
    default: break;
    }
}

void TriggerEdit::setActionDataType(TriggerActionData &data, ActionType type, bool useVariables)
{
    const ActionType oldType = data.type();
    const RDKey oldKey = data.rdKey;
    data.setType(type);
    if (TriggerActionData::isMatchingSerialString(oldType)
        && !TriggerActionData::isMatchingSerialString(type))
        data.serialString.clear();
    if (oldType == ActionType::SendMidi && type != ActionType::SendMidi)
        data.midiMessages.clear();
    if (oldType != type)
        data.text = QString();

    // useVariables flows into KindChange, so applyDefaults picks variableValue and the DALI
    // packing sets slot 2 to 0 rather than NoVariable.
    const KindChange change{static_cast<std::uint32_t>(oldType), static_cast<std::uint32_t>(type),
                            TriggerActionData::areCompatibleTypes(oldType, type), useVariables};
    applyDefaults(data, TriggerActionData::fields(type), change);

    RDKey &device = data.rdKey;
    switch (type) {
    case ActionType::SendSerial:
        if (!deviceTypeIn(device, {100, 101, 102, 103}))
            device = RDKey(100, 0);
        break;
    case ActionType::SendMidi:
        if (!deviceTypeIn(device, {100, 105}))
            device.type = 100;
        device.number = 1;
        break;
    case ActionType::DigitalOutput:
        if (!deviceTypeIn(device, {102, 103}))
            device = RDKey(255, 0);
        break;
    case ActionType::AudioToggle: device.type = 105; break;
    case ActionType::ButtonLed:
        if (!deviceTypeIn(device, {104, 107}))
            device = RDKey(104, useVariables ? 0 : 1);
        break;
    default:
        // DALI kinds have no case of their own; their packed command is rebuilt after
        // applyDefaults, so it overrides what the field list put in slots 0 and 2, and slot 1
        // where it resets it.
        if (TriggerActionData::isDali(type))
            applyDaliCommandDefaults(data, change);
        break;
    }

    // Unlike triggers, the controller is written through setControllerId only when a rule matches,
    // and a new global kind also falls back to Default.
    std::int32_t controller = 0;
    bool changesController = true;
    if (TriggerActionData::isRemote(type, device))
        controller = TriggerController::RemoteDeviceHost;
    else if (TriggerActionData::isDali(type))
        controller = TriggerController::DaliInterfaceHost;
    else if (TriggerActionData::isPrimary(type))
        controller = TriggerController::Primary;
    else if (TriggerActionData::isIoModule(type))
        controller = TriggerController::IoModuleHost;
    else if (TriggerActionData::isRemote(oldType, oldKey) || TriggerActionData::isDali(oldType)
             || TriggerActionData::isPrimary(oldType) || TriggerActionData::isGlobal(type))
        controller = TriggerController::Default;
    else
        changesController = false;
    if (changesController)
        data.setControllerId(controller);
}

bool deviceSupportsPort(HardwareType type, Port port)
{
    std::uint32_t ports = 0;
    switch (type) {
    // Bits follow the Port enum: 0x1D is DigitalInput | AnalogInput | Serial | Midi, so a local
    // device answers true for Port_Serial (0x08) and false for Port_DigitalOutput (0x02).
    case HardwareType_Local: ports = 0x1D; break;
    case HardwareType_QEN80: ports = 0x0D; break;
    case HardwareType_QEN44: ports = 0x0F; break;
    case HardwareType_QEN08: ports = 0x0A; break;
    case HardwareType_QENA: ports = 0x30; break;
    case HardwareType_QEND: ports = 0x40; break;
    default: break;
    }
    // Unlisted hardware types keep ports at 0 and support nothing.
    return (ports & port) != 0;
}
