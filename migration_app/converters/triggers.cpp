/*
 * Converts the version-1 triggers, with their conditions and actions, into version-2 records.
 * TriggerConversion::run walks the show's triggers and builds each Trigger from its data. It adds
 * the trigger to the trigger array and the trigger directory, and only then makes its conditions
 * and actions. Each condition or action goes into its own array, and only after that gets its data
 * and is listed in the trigger. The three data converters follow one order: map the type, convert
 * the device key under per-kind rules for the controller's own device, pick the controller, and
 * copy the plain fields. They then apply the payload table rows, whose lookups give the group,
 * DALI interface or trigger script. Actions get a last fix-up of their serial string.
 */
#include "migration_app/converters/triggers.h"

#include "frelm_core/hardware.h"
#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "migration_app/converters/trigger_payloads.h"
#include "migration_app/converters/trigger_scripts.h"
#include "programming/trigger.h"
#include "programming/trigger_action.h"
#include "programming/trigger_condition.h"
#include "programming/trigger_edit.h"
#include "project_store/archive/directory.h"
#include "project_store/schema/project_schema.h"

#include <QByteArray>

#include <algorithm>
#include <optional>
#include <vector>

namespace Converters {

namespace {

using TriggerPayloads::Words;

constexpr std::uint32_t triggerArrayId = 16;
constexpr std::uint32_t conditionArrayId = 17;
constexpr std::uint32_t actionArrayId = 18;
// The id meaning none: what directory.getId answers for a free number, the slot id of a Set Text
// Slot action that names none, and the audio type of conditions, which have no audio rule.
constexpr std::uint32_t noId = 0xFFFFFFFFu;
// The version-1 device type of the controller's own inputs and outputs, and the version-2
// types that take its place.
constexpr std::uint8_t zithControllerItself = 255;
constexpr std::uint8_t localController = 100;
constexpr std::uint8_t qenA = 105;
// User numbers that name no controller.
constexpr std::uint16_t noControllerNumber = 0;
// Besides naming no controller, this value turns the trigger's second switch off.
constexpr std::uint16_t noControllerNumberAtAll = 0xFFFF;
// The version-1 action type that has no version-2 counterpart at all.
constexpr std::uint32_t zithNdyMasterAction = 29;
// The version-1 Set Text Slot action names its slot in W0; -1 names none.
constexpr std::uint32_t zithSetTextSlotAction = 27;
constexpr std::uint32_t zithSetPageAction = 34;
constexpr std::uint32_t zithAudioInputTrigger = 13;
constexpr std::uint32_t zithAudioToggleAction = 26;

// Which controller runs a trigger or an action: the host of its remote device, the network
// primary or the host of its DALI interface for the kinds that say so, else the controller
// of its user number.
std::int32_t controllerIdOf(const ConversionContext &context, bool remote, bool primary, bool dali,
                            std::uint16_t userNumber)
{
    // The order decides ties. A remote key wins over primary and DALI kinds. User number 0 or
    // 0xFFFF gives the default controller. Any other number is looked up as an output node, so
    // user number 3 becomes the id of the controller with that number.
    if (remote)
        return TriggerController::RemoteDeviceHost;
    if (primary)
        return TriggerController::Primary;
    if (dali)
        return TriggerController::DaliInterfaceHost;
    if (userNumber == noControllerNumber || userNumber == noControllerNumberAtAll)
        return TriggerController::Default;
    return context.getQuorvelControllerIdFromOutputNodeUserNum(userNumber);
}

// Keeps the count and order of the messages, each converted on its own.
std::vector<MidiMessage> convertMidiMessages(const std::vector<Zith::MidiMessage> &messages)
{
    std::vector<MidiMessage> result;
    result.reserve(messages.size());
    for (const Zith::MidiMessage &message : messages)
        result.push_back(ConverterHelper::convertMidiMessage(message));
    return result;
}

// What becomes of a key of the controller itself (version-1 device type 255), by version-1
// type: the local device with the index kept, the local device's first port, or a QEN A in
// place of a local port that version 2 no longer has (said with the line, which takes the
// trigger number).
struct LocalKeyRules
{
    std::vector<std::uint32_t> localTypes;
    std::vector<std::uint32_t> firstPortTypes;
    std::uint32_t audioType;
    const char *audioLine;
};

// Trigger types 3, 4, 5 and 22 keep their index on the local device. No trigger type is moved to
// the first port. The audio input trigger becomes a QEN A input.
const LocalKeyRules triggerKeys = {{3, 4, 5, 22},
                                   {},
                                   zithAudioInputTrigger,
                                   "Converting Audio Input trigger %d to have a QEN A input, "
                                   "because it isn't valid anymore to have a local device"};
// Condition types 0 and 11 are moved to port 1 of the local device. Conditions have no audio rule,
// so the audio type is noId and there is no line.
const LocalKeyRules conditionKeys = {{}, {0, 11}, noId, nullptr};
// Action types 2, 3 and 20 keep their index locally. Type 10 goes to port 1. The audio toggle
// action becomes a QEN A input.
const LocalKeyRules actionKeys = {{2, 3, 20},
                                  {10},
                                  zithAudioToggleAction,
                                  "Converting Audio Toggle action on trigger %d to have a QEN A "
                                  "input, because it isn't valid anymore to have a local device"};

bool isListed(std::uint32_t value, const std::vector<std::uint32_t> &values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Keys of any other device type come back just as the helper converted them. For type 255 the
// lists are checked in order, local, then first port, then audio. An unlisted type keeps the
// converted key. For example, action type 10 on key (255, 7) becomes (100, 1), while trigger type
// 13 is logged with its trigger number and gets type 105 with index 7 kept.
RDKey convertDeviceKey(const Zith::RDKey &zithKey, std::uint32_t zithType,
                       const LocalKeyRules &rules, std::uint32_t triggerNumber)
{
    RDKey key = ConverterHelper::convertRDKey(zithKey);
    if (zithKey.type != zithControllerItself)
        return key;
    if (isListed(zithType, rules.localTypes)) {
        key.type = localController;
    } else if (isListed(zithType, rules.firstPortTypes)) {
        key = RDKey(localController, 1);
    } else if (zithType == rules.audioType) {
        Logging::_gLog(LogLevel::Error, rules.audioLine, int(triggerNumber));
        key.type = qenA;
    }
    return key;
}

// The lookups of the payload rows for a record on a version-1 device key.
TriggerPayloads::Lookups lookupsFor(ConversionContext &context, const Zith::RDKey &zithKey,
                                    std::uint32_t controllerId)
{
    TriggerPayloads::Lookups lookups;
    // Captures the context by reference. The lookups run inside applyRows during the same
    // conversion call, while the context is alive.
    lookups.groupId = [&context](std::uint32_t zithGroupId) {
        return std::uint32_t(context.getQuorvelGroupId(zithGroupId));
    };
    // The version-1 key and the controller id are captured by value. scriptId stays empty here,
    // and only the condition and action converters set it.
    lookups.daliInterface = [&context, zithKey, controllerId] {
        return std::uint32_t(context.getQuorvelDaliInterfaceId(
            ConversionContext::ZithRemoteDeviceKey::fromZith(zithKey), controllerId));
    };
    return lookups;
}

void applyPayloadRows(TriggerPayload::PayloadBase &payload,
                      const std::vector<TriggerPayloads::TypeRows> &table, std::uint32_t zithType,
                      const Words &words, const TriggerPayloads::Lookups &lookups)
{
    // A type with no table entry gets no payload writes and keeps the payload its data type starts
    // with.
    if (const TriggerPayloads::TypeRows *entry = TriggerPayloads::rowsOf(table, zithType))
        TriggerPayloads::applyRows(payload, *entry, words, lookups);
}

class TriggerConversion
{
public:
    explicit TriggerConversion(ConversionContext &context)
        : m_context(context),
          m_show(context.zithShow())
    {}

    void run();

private:
    void convertTrigger(Zith::Trigger &zithTrigger, TriggerDirectory &directory);
    // The trigger in the array under its version-1 id and in the directory under its sort
    // value; false when the array has no room for it.
    bool addTrigger(Zith::Trigger &zithTrigger, const Archive::ObjectPtr<Trigger> &trigger,
                    TriggerDirectory &directory);
    void addConditions(Zith::Trigger &zithTrigger, Trigger &trigger);
    void addActions(Zith::Trigger &zithTrigger, Trigger &trigger);
    // Adds the record `make` gives for each version-1 record (none: left out) under a new
    // id, and has `placed` give it its payload and list it in the trigger; one line for
    // those the array has no room for. The payload is made only once the record has its
    // place, as it may add a trigger script that a left-out record would leave behind,
    // taking the room of a script that fits.
    template <class ZithRecords, class Make, class Placed>
    void addOwnedRecords(ZithRecords &zithRecords, std::uint32_t arrayId, const char *kind,
                         const char *kinds, std::uint32_t triggerNumber, Make make, Placed placed);

    ConversionContext &m_context;
    Zith::ZithShow &m_show;
};

void TriggerConversion::run()
{
    // With no triggers, nothing is logged and the directory is not opened for editing.
    if (m_show.triggers.count() == 0)
        return;
    Logging::_gLog(LogLevel::Info, "Converting triggers, conditions and actions...");
    // One directory serves every trigger, so a sort value taken by an earlier trigger is seen by
    // the later ones.
    const Archive::ObjectPtr<TriggerDirectory> directory =
        directoryForEditing<TriggerDirectory>(Quorvel::MiscTriggerDirectory);
    for (Zith::Trigger &zithTrigger : m_show.triggers)
        convertTrigger(zithTrigger, *directory);
}

void TriggerConversion::convertTrigger(Zith::Trigger &zithTrigger, TriggerDirectory &directory)
{
    // The trigger is filled in completely, data included, before it is added. Its conditions later
    // read its controller id.
    Archive::ObjectPtr<Trigger> trigger(new Trigger);
    trigger->setName(ConverterHelper::convertUtf8StringToQString(zithTrigger.name));
    trigger->number = zithTrigger.number;
    trigger->firstSwitch = zithTrigger.flag;
    // The second switch is on unless the version-1 controller number is 0xFFFF. Number 0 still
    // turns it on.
    trigger->secondSwitch = zithTrigger.data.controllerNumber != noControllerNumberAtAll;
    trigger->setData(
        convertTriggerData(m_context, zithTrigger.number, zithTrigger.data, zithTrigger.type));
    // A trigger the array refuses gets no conditions or actions, so no record is made that points
    // at a missing trigger.
    if (!addTrigger(zithTrigger, trigger, directory))
        return;
    // Conditions come before actions. Each set reports its own refused count.
    addConditions(zithTrigger, *trigger);
    addActions(zithTrigger, *trigger);
}

bool TriggerConversion::addTrigger(Zith::Trigger &zithTrigger,
                                   const Archive::ObjectPtr<Trigger> &trigger,
                                   TriggerDirectory &directory)
{
    decimal number = zithTrigger.sortValue;
    // Two triggers of one sort value cannot share it in the directory: the later one takes
    // the lowest free number.
    const bool numberTaken = directory.getId(number) != noId;
    if (numberTaken)
        number = DirectoryBase::noNumber();
    // Triggers keep their version-1 ids.
    const std::optional<decimal> added =
        addNumberedRecord(directory, number, trigger, zithTrigger.getId());
    if (!added) {
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert trigger %d, because the project holds no more triggers",
                       int(zithTrigger.number));
        return false;
    }
    number = *added;
    // Example: two triggers with sort value 5. The first is sorted as 5. The second finds 5 taken,
    // asks with noNumber and is sorted as the lowest free number, which the line prints.
    if (numberTaken) {
        Logging::_gLog(LogLevel::Error,
                       "Trigger %d has the sort value %d of an earlier trigger, so it is sorted "
                       "as %s",
                       int(zithTrigger.number), int(zithTrigger.sortValue),
                       QByteArray::number(number).constData());
    } else if (number != decimal(zithTrigger.sortValue)) {
        // When the number was free, the directory must keep it. Any other number means the
        // directory broke that rule.
        _gInternalError("Logic error: 'quorvelSortValue == iZithTrigger->sortValue' is FALSE", 3310,
                        "show_converter_app");
    }
    return true;
}

void TriggerConversion::addConditions(Zith::Trigger &zithTrigger, Trigger &trigger)
{
    addOwnedRecords(
        zithTrigger.conditions, conditionArrayId, "condition", "conditions", zithTrigger.number,
        [&](Zith::TriggerCondition &zithCondition) {
            // The condition points at its trigger by object id. Its data is made later, only once
            // the array has taken it.
            Archive::ObjectPtr<TriggerCondition> condition(new TriggerCondition);
            condition->triggerId = trigger.getObjectId();
            condition->negated = zithCondition.negated;
            return condition;
        },
        [&](Zith::TriggerCondition &zithCondition, TriggerCondition &condition, std::uint32_t id) {
            // A condition has no controller number of its own, so it takes the controller already
            // chosen for its trigger.
            condition.setData(convertConditionTriggerData(
                m_context, zithTrigger.number, zithCondition.data, zithCondition.type,
                std::uint32_t(trigger.data.controllerId)));
            trigger.addCondition(id, -1);
        });
}

void TriggerConversion::addActions(Zith::Trigger &zithTrigger, Trigger &trigger)
{
    addOwnedRecords(
        zithTrigger.actions, actionArrayId, "action", "actions", zithTrigger.number,
        [&](Zith::TriggerAction &zithAction) {
            Archive::ObjectPtr<TriggerAction> action;
            // Set NDY Master has no version-2 form. The empty pointer makes addOwnedRecords skip
            // it without counting it as refused.
            if (zithAction.type == zithNdyMasterAction) {
                Logging::_gLog(LogLevel::Error, "Ignoring Set NDY Master action on trigger %d",
                               int(zithTrigger.number));
                return action;
            }
            action = Archive::ObjectPtr<TriggerAction>(new TriggerAction);
            action->triggerId = trigger.getObjectId();
            return action;
        },
        [&](Zith::TriggerAction &zithAction, TriggerAction &action, std::uint32_t id) {
            action.setData(convertActionTriggerData(m_context, zithTrigger.number, zithAction.data,
                                                    zithAction.type));
            trigger.addAction(id, -1);
        });
}

template <class ZithRecords, class Make, class Placed>
void TriggerConversion::addOwnedRecords(ZithRecords &zithRecords, std::uint32_t arrayId,
                                        const char *kind, const char *kinds,
                                        std::uint32_t triggerNumber, Make make, Placed placed)
{
    // Counts only the records the array refused, not those that make dropped.
    unsigned leftOut = 0;
    for (auto &zithRecord : zithRecords) {
        // make may answer an empty pointer for a record that is left out.
        const auto record = make(zithRecord);
        if (!record.hasObject())
            continue;
        // placed runs only with an id. The data, and any trigger script its payload adds, are
        // therefore made only for records that have their place.
        if (const std::optional<std::uint32_t> id = addRecord(arrayId, record))
            placed(zithRecord, *record, *id);
        else
            ++leftOut;
    }
    // One line for the trigger: a full array refuses every record after the first.
    if (leftOut != 0) {
        // One refused record says "1 condition"; three say "3 conditions". The array is always
        // named in the plural.
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert %u %s of trigger %d, because the project holds no "
                       "more %s",
                       leftOut, leftOut == 1 ? kind : kinds, int(triggerNumber), kinds);
    }
}

// The serial string of a Set Text Slot action: the name of the text slot it sets.
void setTextSlotName(const ConversionContext &context, std::uint32_t triggerNumber,
                     std::uint32_t slotId, SerialString &serial)
{
    // A slot id of noId leaves in place the serial string copied from the version-1 action.
    if (slotId == noId)
        return;
    // The slot is looked up by its version-1 id in the version-1 show. Once a slot id is given,
    // the copied string is cleared first, so a missing slot leaves it empty.
    const Zith::TextSlot *slot = context.zithShow().textSlots.find(slotId);
    serial.clear();
    if (!slot) {
        Logging::_gLog(LogLevel::Error,
                       "Couldn't find the text slot %d of an action on trigger %d, so the "
                       "action names no text slot",
                       int(slotId), int(triggerNumber));
        return;
    }
    // The slot's name becomes the action's serial string in text format.
    Quorvel::textToSerialString(ConverterHelper::convertUtf8StringToQString(slot->name),
                                SerialFormat_Text, serial, false);
}

} // namespace

void convertTriggerShowComponent(ConversionContext &context)
{
    // The conversion object lives only for this call. It holds references to the context and its
    // show.
    TriggerConversion(context).run();
}

TriggerData convertTriggerData(ConversionContext &context, std::uint32_t triggerNumber,
                               const Zith::TriggerData &zithData, Zith::TriggerType zithType)
{
    // The data type is set on fresh data before any field or payload byte is written.
    const auto type = static_cast<TriggerType>(ConverterHelper::convertTriggerType(zithType));
    TriggerData data;
    TriggerEdit::setTriggerDataType(data, type);

    // The key is converted before the controller is chosen, because isRemote reads the converted
    // key.
    const RDKey key = convertDeviceKey(zithData.deviceKey, zithType, triggerKeys, triggerNumber);
    data.rdKey = key;
    data.controllerId =
        controllerIdOf(context, TriggerData::isRemote(type, key), TriggerData::isPrimary(type),
                       TriggerData::isDali(type), zithData.controllerNumber);
    data.dateTimeMask = ConverterHelper::convertDateTimeMask(zithData.mask);
    data.serialString = ConverterHelper::convertSerialString(zithData.serialString);
    data.text = ConverterHelper::convertUtf8StringToQString(zithData.text);
    data.midiMessages = convertMidiMessages(zithData.midiMessages);

    // A trigger has four words. W4 to W7 stay 0.
    const Words words = {zithData.value1, zithData.value2, zithData.value3, zithData.value4};
    // The lookups take the version-1 device key, but the controller id just chosen for the
    // version-2 data.
    applyPayloadRows(data, TriggerPayloads::triggerPayloadRows(), zithType, words,
                     lookupsFor(context, zithData.deviceKey, std::uint32_t(data.controllerId)));
    return data;
}

TriggerConditionData convertConditionTriggerData(ConversionContext &context,
                                                 std::uint32_t triggerNumber,
                                                 const Zith::TriggerConditionData &zithData,
                                                 Zith::ConditionType zithType,
                                                 std::uint32_t controllerId)
{
    // Conditions set no controller here. The caller passes the trigger's controller, which the
    // DALI interface lookup uses.
    const auto type = static_cast<ConditionType>(ConverterHelper::convertConditionType(zithType));
    TriggerConditionData data;
    TriggerEdit::setConditionDataType(data, type);

    const RDKey key = convertDeviceKey(zithData.deviceKey, zithType, conditionKeys, triggerNumber);
    data.rdKey = key;
    data.dateTimeMask = ConverterHelper::convertDateTimeMask(zithData.mask);

    // The two signed 16-bit settings are the halves of the third word.
    const Words words = {zithData.value1, zithData.value2,
                         std::uint32_t(std::uint16_t(zithData.value3))
                             | std::uint32_t(std::uint16_t(zithData.value4)) << 16};
    // Each half of W2 is cut to 16 bits first, so a negative value3 does not spill into value4's
    // half. For example, value3 -2 and value4 3 give W2 = 0x0003FFFE.
    TriggerPayloads::Lookups lookups = lookupsFor(context, zithData.deviceKey, controllerId);
    // zithData is captured by reference, which holds because applyRows runs before this function
    // returns. The script is made only if a row that holds asks for it.
    lookups.scriptId = [&zithData, triggerNumber] {
        return getQuorvelTriggerScriptId(zithData.script, triggerNumber, false);
    };
    applyPayloadRows(data, TriggerPayloads::conditionPayloadRows(), zithType, words, lookups);
    return data;
}

TriggerActionData convertActionTriggerData(ConversionContext &context, std::uint32_t triggerNumber,
                                           const Zith::TriggerActionData &zithData,
                                           Zith::ActionType zithType)
{
    const auto type = static_cast<ActionType>(ConverterHelper::convertActionType(zithType));
    TriggerActionData data;
    TriggerEdit::setActionDataType(data, type, true);

    const RDKey key = convertDeviceKey(zithData.deviceKey, zithType, actionKeys, triggerNumber);
    data.rdKey = key;
    data.serialString = ConverterHelper::convertSerialString(zithData.serialString);
    data.text = ConverterHelper::convertUtf8StringToQString(zithData.text);
    data.midiMessages = convertMidiMessages(zithData.midiMessages);
    // Chosen after the key for the same reason as for triggers: isRemote reads the converted key.
    data.setControllerId(controllerIdOf(
        context, TriggerActionData::isRemote(type, key), TriggerActionData::isPrimary(type),
        TriggerActionData::isDali(type), zithData.controllerNumber));

    const Words words = {zithData.value1, zithData.value2, zithData.value3, zithData.value4,
                         zithData.value5, zithData.value6, zithData.value7, zithData.value8};
    TriggerPayloads::Lookups lookups =
        lookupsFor(context, zithData.deviceKey, std::uint32_t(data.controllerId));
    // Marks the script as an action's, so it is named "Action n".
    lookups.scriptId = [&zithData, triggerNumber] {
        return getQuorvelTriggerScriptId(zithData.script, triggerNumber, true);
    };
    // Rows are applied before the fix-ups below, so those fix-ups have the last word on the serial
    // string.
    applyPayloadRows(data, TriggerPayloads::actionPayloadRows(), zithType, words, lookups);

    if (zithType == zithSetTextSlotAction) {
        // W0 of Set Text Slot is the slot id, and the slot's name replaces the serial string.
        setTextSlotName(context, triggerNumber, zithData.value1, data.serialString);
    } else if (zithType == zithSetPageAction) {
        // Set Page cannot be carried over. The line names the panel type of this hardware variant,
        // and the serial string is cleared.
        const QByteArray panel =
            Hardware::getTypeString(HardwareType_WNB, Hardware::getVariant()).toLocal8Bit();
        Logging::_gLog(LogLevel::Error,
                       "Set %s Page action on trigger %d cannot be converted correctly",
                       panel.constData(), int(triggerNumber));
        data.serialString.clear();
    }
    return data;
}

} // namespace Converters
