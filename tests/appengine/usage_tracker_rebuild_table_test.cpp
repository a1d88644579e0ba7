/*
 * Runs one parameterized test per Row. Each row's build adds objects inside a committed
 * UsageDatabase transaction. UsageTracker::activateProject then rebuilds every usage record from
 * that project, and the test compares the full used and available feature maps before running the
 * row's own check. Rows come from seven builders concatenated by allRows. payloadRow turns a list
 * of trigger, condition or action types into one row that adds one object per type. The ids that
 * addObject hands out run 0, 1, 2 within an array unless an id is passed, and the idsUpTo checks
 * depend on that order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <QUuid>

#include "interface/interface_configuration.h"
#include "interface/interface_font.h"
#include "interface/interface_page.h"
#include "model/compositions/composition.h"
#include "model/dali/dali_interface.h"
#include "model/dali/dali_scene.h"
#include "model/groups/group.h"
#include "model/hardware/kinet_power_supply.h"
#include "model/hardware/project_replication.h"
#include "model/hardware/remote_device.h"
#include "model/iomodules/io_module.h"
#include "model/iomodules/iom_instance.h"
#include "model/object_folder.h"
#include "model/pixels/pixel_matrix.h"
#include "model/pixels/pixture_container.h"
#include "patch_project.h"
#include "programming/custom_preset.h"
#include "programming/font_data.h"
#include "programming/scene.h"
#include "programming/trigger.h"
#include "programming/trigger_action.h"
#include "programming/trigger_condition.h"
#include "programming/trigger_edit.h"
#include "programming/trigger_script.h"
#include "usage_test_support.h"

// The rebuild of the usage records, one named case per kind of object it walks: each case
// builds a small project holding one of each object of its kind, rebuilds the records from
// it and checks every feature count the rebuild made (used and available, exactly) and the
// records the kind fills.

namespace {

using namespace PatchProject;
using Features = std::map<int, std::uint32_t>;
using IdSet = UsageTracker::IdSet;

// Array ids used by the assertions below. Each must match the array the rebuild reads, or usersOf
// would query the wrong array and find no users.
constexpr std::uint32_t GroupArray = 5;
constexpr std::uint32_t SceneArray = 6;
constexpr std::uint32_t DaliInterfaceArray = 12;
constexpr std::uint32_t TimelineArray = 14;
constexpr std::uint32_t TriggerArray = 16;
constexpr std::uint32_t ConditionArray = 17;
constexpr std::uint32_t ActionArray = 18;
constexpr std::uint32_t TriggerScriptArray = 29;
constexpr std::uint32_t IoModuleArray = 40;
constexpr std::uint32_t IoModuleInstanceArray = 41;
// The objects the payloads of the cases refer to; none of them needs to exist.
constexpr std::uint32_t timelineRef = 8;
constexpr std::uint32_t sceneRef = 9;
constexpr std::uint32_t scriptRef = 11;
constexpr std::uint32_t daliRef = 3;
// The trigger variable every variable field of an action case names.
constexpr std::uint32_t variable = 7;

// Every controller, whatever its type, makes features 0 to 3 available once.
Features withControllerFeatures(Features available, std::uint32_t controllers = 1)
{
    // The map is taken by value and added to, so rows list only their type-specific features. For
    // example, ({{10, 2}, {29, 2}}, 2) gives features 0 to 3, 10 and 29 each at 2.
    for (int feature : {0, 1, 2, 3})
        available[feature] += controllers;
    return available;
}

// The reference a payload's first value holds, for a kind that has values.
void setFirstValue(TriggerPayload::PayloadBase &payload, std::uint32_t reference)
{
    // Payload kinds without values are left as they are. That lets the rows for types that use
    // nothing pass a reference and still expect no use.
    if (!payload.values().empty())
        payload.setValue(0, reference);
}

std::uint32_t addTrigger(TriggerType type, const std::function<void(Trigger &)> &change = {})
{
    auto *trigger = new Trigger;
    // The type is set before change runs, so change edits fields that already have the type's
    // layout, such as the DALI interface id.
    TriggerEdit::setTriggerDataType(trigger->data, type);
    if (change)
        change(*trigger);
    // Returns the id addObject hands out. The rows rely on these ids being given in order of
    // addition.
    return addObject(TriggerArray, trigger);
}

std::uint32_t addCondition(ConditionType type,
                           const std::function<void(TriggerCondition &)> &change = {})
{
    auto *condition = new TriggerCondition;
    TriggerEdit::setConditionDataType(condition->data, type);
    if (change)
        change(*condition);
    return addObject(ConditionArray, condition);
}

// An action of the type whose every value is `variable`, then changed: each of the type's
// variable fields names that trigger variable, so feature 18 counts one use per field.
std::uint32_t addAction(ActionType type, const std::function<void(TriggerAction &)> &change = {})
{
    auto *action = new TriggerAction;
    TriggerEdit::setActionDataType(action->data, type, false);
    // Every value, not only the variable fields, is set to variable first. change and
    // setFirstValue then overwrite the slots a case needs, and any field not overwritten keeps
    // naming the variable.
    for (std::uint64_t &value : action->data.values())
        value = variable;
    if (change)
        change(*action);
    return addObject(ActionArray, action);
}

// The objects of the user array that use the object of the used array.
IdSet usersOf(std::uint32_t usedArray, std::uint32_t usedId, std::uint32_t userArray)
{
    // Thin wrapper over getObjectUsage that keeps the order of the arguments used throughout the
    // checks.
    return UsageTracker::getObjectUsage(usedArray, usedId, userArray);
}

// The ids a case's first `count` objects of one array get.
IdSet idsUpTo(std::uint32_t count)
{
    // Returns {0, ..., count - 1}, and count 0 gives the empty set.
    IdSet ids;
    for (std::uint32_t id = 0; id < count; ++id)
        ids.insert(id);
    return ids;
}

// A case: the project's objects, the feature counts the rebuild must give (every other
// count 0) and the records of the kind.
struct Row
{
    // Also becomes the test's name, so it must be unique and contain only letters, digits or
    // underscores.
    std::string name;
    std::function<void()> build;
    // Compared as the whole map, so any feature the rebuild counts that is not listed here fails
    // the row.
    Features used;
    Features available;
    // Optional. An empty function skips the extra checks.
    std::function<void()> check = {};
};

// Objects of the types, added by `add`, each with its first value naming the reference.
template <class Type, class Object>
Row payloadRow(std::uint32_t (*add)(Type, const std::function<void(Object &)> &),
               const std::string &name, const std::vector<Type> &types, std::uint32_t reference,
               Features used, std::function<void()> check)
{
    // The outer lambda copies add, types and reference so the row can outlive this call. The inner
    // lambda captures reference by reference, which holds because add runs it before returning.
    // Payload rows always expect an empty available map.
    return {name,
            [add, types, reference] {
                for (const Type type : types)
                    add(type, [&](Object &object) { setFirstValue(object.data, reference); });
            },
            std::move(used), Features(), std::move(check)};
}

Row triggerRow(const std::string &name, const std::vector<TriggerType> &types,
               std::uint32_t reference, Features used, std::function<void()> check = {})
{
    // Fixes the add function so trigger rows list only types, reference, counts and check.
    return payloadRow(&addTrigger, name, types, reference, std::move(used), std::move(check));
}

Row conditionRow(const std::string &name, const std::vector<ConditionType> &types,
                 std::uint32_t reference, Features used, std::function<void()> check = {})
{
    return payloadRow(&addCondition, name, types, reference, std::move(used), std::move(check));
}

Row actionRow(const std::string &name, const std::vector<ActionType> &types,
              std::uint32_t reference, Features used, std::function<void()> check = {})
{
    return payloadRow(&addAction, name, types, reference, std::move(used), std::move(check));
}

std::vector<Row> triggerRows()
{
    using T = TriggerType;
    return {
        triggerRow(
            "TriggersOfTypes2To5UseTheirTimeline",
            {T::Timeline2, T::Timeline3, T::Timeline4, T::Timeline5}, timelineRef, {},
            [] { EXPECT_EQ(idsUpTo(4), usersOf(TimelineArray, timelineRef, TriggerArray)); }),
        triggerRow("TriggersOfTypes9And10UseFeature9", {T::DigitalInput, T::AnalogInput}, 0,
                   {{9, 2}}),
        triggerRow("TriggersOfType11UseFeature10", {T::SerialInput}, 0, {{10, 1}}),
        triggerRow("TriggersOfType12UseFeature14", {T::EthernetInput}, 0, {{14, 1}}),
        triggerRow("TriggersOfType13UseFeature15", {T::DmxInput}, 0, {{15, 1}}),
        triggerRow("TriggersOfType14UseFeature11", {T::MidiInput}, 0, {{11, 1}}),
        triggerRow("TriggersOfType15UseFeature13", {T::AudioInput}, 0, {{13, 1}}),
        {"TriggersOfTypes16To18UseFeature5AndTheirDaliInterface",
         [] {
             // DALI triggers take their interface through setDaliInterfaceId, not through their
             // first value, so they are built by hand rather than by triggerRow.
             for (const T type : {T::DaliCommand, T::DaliPowerState, T::DaliMonitoring})
                 addTrigger(type, [](Trigger &t) { t.setDaliInterfaceId(daliRef); });
         },
         {{5, 3}},
         {},
         [] { EXPECT_EQ(idsUpTo(3), usersOf(DaliInterfaceArray, daliRef, TriggerArray)); }},
        triggerRow("TriggersOfTypes19And20UseFeature17", {T::RemoteDevice19, T::RemoteDevice20}, 0,
                   {{17, 2}}),
        triggerRow("TriggersOfType21UseFeature16", {T::RemoteButton}, 0, {{16, 1}}),
        triggerRow("TriggersOfTypes22To28UseFeature8",
                   {T::InterfaceButtonEvent, T::InterfaceEvent23, T::InterfaceEvent24,
                    T::InterfaceEvent25, T::InterfaceText, T::Temperature, T::InterfaceEvent28},
                   0, {{8, 7}}),
        triggerRow("TriggersOfType30UseFeature23", {T::Paradigm}, 0, {{23, 1}}),
        triggerRow("TriggersOfTypes31And32UseTheirSceneAndFeature6", {T::Scene31, T::Scene32},
                   sceneRef, {{6, 2}},
                   [] { EXPECT_EQ(idsUpTo(2), usersOf(SceneArray, sceneRef, TriggerArray)); }),
        triggerRow("TriggersOfType34UseFeature29", {T::Event34}, 0, {{29, 1}}),
        triggerRow(
            "TriggersOfOtherTypesUseNothing",
            {T::Event0, T::Event1, T::Schedule, T::Astronomical, T::Lunar, T::Event29, T::None},
            timelineRef, {},
            [] {
                // None of these types records a use of timelineRef, even though it was written
                // into their first value.
                EXPECT_FALSE(UsageTracker::isObjectUsed(TimelineArray, timelineRef));
                // Each took its user number, 0 included.
                EXPECT_EQ(1u, UsageTracker::constFreeUserNumbers(TriggerArray)->usedCount);
            }),
    };
}

std::vector<Row> conditionRows()
{
    using C = ConditionType;
    return {
        conditionRow(
            "ConditionsOfTypes0And1UseTheirTimeline", {C::Timeline0, C::Timeline1}, timelineRef, {},
            [] { EXPECT_EQ(idsUpTo(2), usersOf(TimelineArray, timelineRef, ConditionArray)); }),
        conditionRow(
            "ConditionsOfType5UseTheirScriptAndFeature19", {C::Script}, scriptRef, {{19, 1}},
            [] { EXPECT_EQ(idsUpTo(1), usersOf(TriggerScriptArray, scriptRef, ConditionArray)); }),
        conditionRow("ConditionsOfTypes6To8UseFeature9",
                     {C::DigitalInput, C::Input7, C::AnalogInput}, 0, {{9, 3}}),
        conditionRow("ConditionsOfType9UseFeature15", {C::DmxInput}, 0, {{15, 1}}),
        conditionRow("ConditionsOfType10UseFeature17", {C::RemoteDevice10}, 0, {{17, 1}}),
        conditionRow("ConditionsOfType11UseFeature16", {C::RemoteButton}, 0, {{16, 1}}),
        conditionRow("ConditionsOfType12UseFeature21", {C::Value12}, 0, {{21, 1}}),
        {"ConditionsOfTypes13And14UseTheirDaliInterfaceAndFeature5",
         [] {
             // As with the DALI triggers, the interface is set by its setter, so each of the two
             // conditions becomes a user of daliRef.
             for (const C type : {C::DaliPowerState, C::DaliMonitoring})
                 addCondition(type, [](TriggerCondition &c) { c.setDaliInterfaceId(daliRef); });
         },
         {{5, 2}},
         {},
         [] { EXPECT_EQ(idsUpTo(2), usersOf(DaliInterfaceArray, daliRef, ConditionArray)); }},
        conditionRow("ConditionsOfType15UseTheirSceneAndFeature6", {C::Scene}, sceneRef, {{6, 1}},
                     [] { EXPECT_EQ(idsUpTo(1), usersOf(SceneArray, sceneRef, ConditionArray)); }),
        conditionRow("ConditionsOfType17UseFeature29", {C::Event17}, 0, {{29, 1}}),
        conditionRow("ConditionsOfOtherTypesUseNothing",
                     {C::Schedule, C::AstronomicalRange, C::LunarRange, C::None}, timelineRef, {},
                     [] { EXPECT_FALSE(UsageTracker::isObjectUsed(TimelineArray, timelineRef)); }),
    };
}

// Feature 18 counts one use per variable field that names a variable.
std::vector<Row> actionRows()
{
    using A = ActionType;
    // Variable counts come from the prefill in addAction. For each timeline type of the first row,
    // the first value becomes timelineRef and one field still names the variable, so 5 actions
    // give 18 at 5. Types 8 and 9 keep two such fields each, so 2 actions give 4.
    return {
        actionRow("ActionsOfTypes0To5UseTheirTimelineAndOneVariable",
                  {A::Timeline0, A::Timeline1, A::Timeline2, A::Timeline4, A::Timeline5},
                  timelineRef, {{18, 5}},
                  [] { EXPECT_EQ(idsUpTo(5), usersOf(TimelineArray, timelineRef, ActionArray)); }),
        actionRow("ActionsOfTypes8And9UseTheirTimelineAndTwoVariables",
                  {A::Timeline8, A::Timeline9}, timelineRef, {{18, 4}},
                  [] { EXPECT_EQ(idsUpTo(2), usersOf(TimelineArray, timelineRef, ActionArray)); }),
        actionRow("ActionsOfType10UseOneVariable", {A::Action10}, variable, {{18, 1}}),
        actionRow(
            "ActionsOfType11UseTheirScriptAndFeature19", {A::RunScript}, scriptRef, {{19, 1}},
            [] { EXPECT_EQ(idsUpTo(1), usersOf(TriggerScriptArray, scriptRef, ActionArray)); }),
        {"ActionsOfTypes13To15UseTheirTargetGroupAndFourVariables",
         [] {
             for (const A type : {A::Target13, A::Target14, A::Target15})
                 addAction(type, [](TriggerAction &a) {
                     // Group kind with id 12 makes each of these three actions a user of group 12.
                     // Four variable fields each, over the four actions here, give feature 18 at
                     // 16.
                     a.data.setValue(TriggerActionData::TargetKindSlot,
                                     TriggerActionData::GroupTarget);
                     a.data.setValue(TriggerActionData::TargetIdSlot, 12);
                 });
             // Another kind of target names no group.
             addAction(A::Target13, [](TriggerAction &a) {
                 // The fourth action adds its four variable fields to the count but is not among
                 // the users of group 12.
                 a.data.setValue(TriggerActionData::TargetKindSlot,
                                 TriggerActionData::DefaultControllerTarget);
                 a.data.setValue(TriggerActionData::TargetIdSlot, 12);
             });
         },
         {{18, 16}},
         {},
         [] { EXPECT_EQ(idsUpTo(3), usersOf(GroupArray, 12, ActionArray)); }},
        {"ActionsOfTypes16And17UseTheirTargetGroupAndSevenVariables",
         [] {
             for (const A type : {A::Target16, A::Target17})
                 addAction(type, [](TriggerAction &a) {
                     // Two actions with seven variable fields each give feature 18 at 14. Both are
                     // users of group 12.
                     a.data.setValue(TriggerActionData::TargetKindSlot,
                                     TriggerActionData::GroupTarget);
                     a.data.setValue(TriggerActionData::TargetIdSlot, 12);
                 });
         },
         {{18, 14}},
         {},
         [] { EXPECT_EQ(idsUpTo(2), usersOf(GroupArray, 12, ActionArray)); }},
        actionRow("ActionsOfType18UseTwoVariables", {A::Text18}, variable, {{18, 2}}),
        actionRow("ActionsOfType19UseFeature12", {A::Timecode19}, variable, {{12, 1}}),
        actionRow("ActionsOfType20UseFeature10", {A::SendSerial}, variable, {{10, 1}}),
        actionRow("ActionsOfType21UseFeature14AndTwoVariables", {A::SendEthernet}, variable,
                  {{14, 1}, {18, 2}}),
        actionRow("ActionsOfType22UseFeature11", {A::SendMidi}, variable, {{11, 1}}),
        actionRow("ActionsOfType23UseFeature9", {A::DigitalOutput}, variable, {{9, 1}}),
        {"ActionsOfTypes24To28And40UseTheirDaliInterfaceFeature5AndTwoVariables",
         [] {
             // Six actions with two variable fields each give feature 18 at 12, and each is a user
             // of daliRef through the setter.
             for (const A type : {A::DaliCommand24, A::DaliCommand25, A::DaliCommand26,
                                  A::DaliCommand27, A::DaliCommand28, A::DaliCommand40})
                 addAction(type, [](TriggerAction &a) { a.setDaliInterfaceId(daliRef); });
         },
         {{5, 6}, {18, 12}},
         {},
         [] { EXPECT_EQ(idsUpTo(6), usersOf(DaliInterfaceArray, daliRef, ActionArray)); }},
        actionRow("ActionsOfType29UseFeature13", {A::AudioToggle}, variable, {{13, 1}}),
        actionRow("ActionsOfType30UseFeature16AndThreeVariables", {A::ButtonLed}, variable,
                  {{16, 1}, {18, 3}}),
        actionRow("ActionsOfType31UseFeature8AndTwoVariables", {A::Interface31}, variable,
                  {{8, 1}, {18, 2}}),
        actionRow("ActionsOfTypes32To34And36UseFeature8AndOneVariable",
                  {A::Interface32, A::Interface33, A::SetPage, A::Interface36}, variable,
                  {{8, 4}, {18, 4}}),
        actionRow("ActionsOfTypes35And37UseFeature8", {A::Interface35, A::Interface37}, variable,
                  {{8, 2}}),
        actionRow("ActionsOfType38UseFeature21", {A::Action38}, variable, {{21, 1}}),
        actionRow("ActionsOfType39UseFeature23AndFourVariables", {A::ParadigmCommand}, variable,
                  {{23, 1}, {18, 4}}),
        actionRow("ActionsOfTypes41To43UseTheirSceneFeature6AndOneVariable",
                  {A::Scene41, A::Scene42, A::Scene43}, sceneRef, {{6, 3}, {18, 3}},
                  [] { EXPECT_EQ(idsUpTo(3), usersOf(SceneArray, sceneRef, ActionArray)); }),
        {"ActionsOfType44UseFeature26AndFiveVariablesInMode2",
         [] {
             // Only the mode slot is changed, to 2. With it this type counts feature 26 and five
             // variable fields, but not feature 25, which type 45 adds.
             addAction(A::ContentTarget44, [](TriggerAction &a) {
                 a.data.setValue(TriggerActionData::ContentModeSlot, 2);
             });
         },
         {{26, 1}, {18, 5}},
         {}},
        actionRow("ActionsOfType45UseFeatures25And26AndFourVariables", {A::ContentTarget45},
                  variable, {{25, 1}, {26, 1}, {18, 4}}),
        actionRow("ActionsOfType47CountTheirProtocol", {A::Action47}, Universe::DriverArtNet,
                  {{1, 1}}),
        actionRow("ActionsOfOtherTypesUseNothing",
                  {A::Action3, A::Action6, A::Action7, A::Action12, A::None}, timelineRef, {},
                  [] { EXPECT_FALSE(UsageTracker::isObjectUsed(TimelineArray, timelineRef)); }),
    };
}

// One module (9) offering I/O-module type 0 of triggers, conditions and actions.
void addIoModuleTypes()
{
    // The types are allocated in the order trigger, condition, action for module 9. The tracker is
    // then stored as object 0 of array 0 under the MiscIoMTypeTracker key, where the rebuild finds
    // it.
    auto *types = new IoMTypeTracker;
    for (const std::uint32_t kind : {TriggerArray, ConditionArray, ActionArray})
        types->allocateTypeForModuleId(kind, 9);
    addObject(0, types, Quorvel::MiscIoMTypeTracker);
}

std::vector<Row> ioModuleRows()
{
    return {
        {"IoModulesUseFeature27AndGetAnInstancePoolEach",
         [] {
             // The two modules get ids 0 and 1 in this order, which the UUID and pool checks below
             // depend on.
             for (const char *uuid : {"{00000000-0000-0000-0000-000000000001}",
                                      "{00000000-0000-0000-0000-000000000002}"}) {
                 auto *module = new IoModule;
                 module->package.uuid = QUuid(uuid);
                 addObject(IoModuleArray, module);
             }
         },
         {{27, 2}},
         {},
         [] {
             // The rebuild fills the UUID lookup, so the second UUID maps to module id 1.
             EXPECT_EQ(1u, UsageTracker::getModuleIdForUuid(
                               QUuid("{00000000-0000-0000-0000-000000000002}")));
             // One instance-number pool per module, keyed by module id, each of size 257.
             const auto &pools = readUsageRecord<IoMInstanceUsage>()->ioMInstanceNumbers;
             ASSERT_EQ(2u, pools.size());
             EXPECT_EQ(257u, pools.at(0).size);
             EXPECT_EQ(257u, pools.at(1).size);
         }},
        {"IoModuleInstancesUseTheirModuleAndTakeTheirNumbers",
         [] {
             // The module gets id 0, and the instances numbered 3 and 5 get instance ids 0 and 1.
             addObject(IoModuleArray, new IoModule);
             for (const std::uint16_t number : {3, 5}) {
                 auto *instance = new IoMInstance;
                 instance->moduleId = 0;
                 instance->number = number;
                 addObject(IoModuleInstanceArray, instance);
             }
             // Of a module the project lacks: no pool to take the number in.
             auto *stray = new IoMInstance;
             stray->moduleId = 6;
             stray->number = 4;
             addObject(IoModuleInstanceArray, stray);
         },
         {{27, 1}},
         {},
         [] {
             EXPECT_EQ((IdSet{0, 1}), usersOf(IoModuleArray, 0, IoModuleInstanceArray));
             // The stray instance, id 2, still records a use of module 6 even though no module 6
             // exists.
             EXPECT_EQ((IdSet{2}), usersOf(IoModuleArray, 6, IoModuleInstanceArray));
             const FreeUserNumbers *pool =
                 UsageTracker::constFreeUserNumbers(IoModuleInstanceArray, 0);
             ASSERT_NE(nullptr, pool);
             EXPECT_FALSE(pool->isNumberFree(3));
             EXPECT_FALSE(pool->isNumberFree(5));
             EXPECT_EQ(3u, pool->usedCount);
             // Not the last number taken: the next free one is still the lowest.
             EXPECT_EQ(0u, pool->lastUsed);
             // No pool was made for the absent module 6.
             EXPECT_EQ(nullptr, UsageTracker::constFreeUserNumbers(IoModuleInstanceArray, 6));
         }},
        {"IoModuleTriggersConditionsAndActionsUseTheModuleOfTheirTypeAndTheirInstance",
         [] {
             addIoModuleTypes();
             addTrigger(TriggerType::IoModule, [](Trigger &t) {
                 // Type 0 is the type allocated for module 9, so the rebuild resolves this
                 // trigger's module as 9 and its instance as 4.
                 t.data.ioModuleData()->type = 0;
                 t.data.ioModuleData()->instanceId = 4;
             });
             addCondition(ConditionType::IoModule, [](TriggerCondition &c) {
                 c.data.ioModuleData()->type = 0;
                 c.data.ioModuleData()->instanceId = 4;
             });
             addAction(ActionType::IoModule, [](TriggerAction &a) {
                 a.data.ioModuleData()->type = 0;
                 a.data.ioModuleData()->instanceId = 4;
             });
             // Without an instance only the module is used.
             addAction(ActionType::IoModule,
                       [](TriggerAction &a) { a.data.ioModuleData()->type = 0; });
         },
         {{27, 3}},
         {},
         [] {
             EXPECT_EQ((IdSet{0}), usersOf(IoModuleArray, 9, TriggerArray));
             EXPECT_EQ((IdSet{0}), usersOf(IoModuleArray, 9, ConditionArray));
             // Both actions use module 9, but only action 0 uses instance 4.
             EXPECT_EQ((IdSet{0, 1}), usersOf(IoModuleArray, 9, ActionArray));
             EXPECT_EQ((IdSet{0}), usersOf(IoModuleInstanceArray, 4, TriggerArray));
             EXPECT_EQ((IdSet{0}), usersOf(IoModuleInstanceArray, 4, ConditionArray));
             EXPECT_EQ((IdSet{0}), usersOf(IoModuleInstanceArray, 4, ActionArray));
         }},
    };
}

std::vector<Row> controllerRows()
{
    return {
        {"AGrdProxyingATouchPanelWithTwoEdmxThroughSources",
         [] {
             // The one GRD controller, id 0, proxies WNB 7 and has two eDMX-through sources. The
             // row expects feature 21 used twice, once per source, where the WNB row with one
             // source expects it once.
             addController(HardwareType_GRD, [](Controller &c) {
                 c.patchCapacity = 512;
                 c.setProxiedWnbId(7);
                 c.setEdmxThru1Source(1);
                 c.setEdmxThru2Source(2);
             });
         },
         {{21, 2}, {22, 1}},
         withControllerFeatures({{9, 1}, {10, 1}, {11, 1}, {21, 1}, {33, 1}}),
         [] {
             EXPECT_TRUE(UsageTracker::getProxiedWnbIds().test(7));
             // The false argument reads committed state, where the rebuild recorded controller 0
             // as the proxy of WNB 7.
             EXPECT_EQ(0u, UsageTracker::getWnbProxy(7, false));
         }},
        {"AGrdXMakesFeatures10And29Available",
         [] { addController(HardwareType_GRDX, [](Controller &c) { c.number = 12; }); },
         {},
         withControllerFeatures({{10, 1}, {29, 1}}),
         [] {
             // The rebuild mapped number 12 to controller 0 and took it in the user-number pool of
             // array 19.
             EXPECT_EQ(0u, UsageTracker::getControllerIdForUserNumber(12));
             EXPECT_FALSE(UsageTracker::isUserNumberFree(19, 12));
         }},
        {"ATouchPanelWithItsInterfaceDaliOutputExpansionAndEdmxThroughSource",
         [] {
             addController(HardwareType_WNB, [](Controller &c) {
                 // Interface 5 and DALI interface 2 are both recorded against this controller, as
                 // the check below shows.
                 c.setTouchDeviceInterfaceId(5);
                 c.setDaliInterfaceId(2);
                 c.setHasUve(true);
                 c.setEdmxThru1Source(1);
             });
         },
         {{8, 1}, {21, 1}},
         withControllerFeatures({{9, 1}, {10, 1}, {21, 1}, {34, 1}}),
         [] {
             // Configuration 5 is listed as used by controller 0.
             EXPECT_EQ((IdSet{0}), UsageTracker::getControllersForInterfaceConfiguration(5));
             const DaliOutKey output = UsageTracker::getDaliOutForInterface(2);
             // The DALI output's owner key names array 19 and id 0, the one controller of the row.
             EXPECT_EQ(19u, output.ownerArrayId);
             EXPECT_EQ(0u, output.ownerId);
         }},
        {"ATouchPanelWithoutExpansionMakesOnlyFeature34Available",
         [] { addController(HardwareType_WNB); },
         {{8, 1}},
         withControllerFeatures({{34, 1}}),
         [] {
             // A WNB with no interface or DALI interface set leaves both records empty.
             EXPECT_TRUE(
                 readUsageRecord<ControllerUsage>()->interfaceConfigurationControllers.empty());
             EXPECT_TRUE(readUsageRecord<DaliInterfaceUsage>()->daliInterfaceOutputs.empty());
         }},
        {"VideoControllersOfBothKindsOwnTheirLayouts",
         [] {
             // Ids 0 and 1 own layouts 4 and 5. With two controllers the common features are
             // available twice.
             addController(HardwareType_YMR, [](Controller &c) { c.setLayoutId(4); });
             addController(HardwareType_YMRPlus, [](Controller &c) { c.setLayoutId(5); });
         },
         {{25, 1}, {26, 1}},
         withControllerFeatures({{10, 2}, {29, 2}}, 2),
         [] {
             EXPECT_EQ(0u, UsageTracker::getControllerForLayout(4));
             EXPECT_EQ(1u, UsageTracker::getControllerForLayout(5));
         }},
        {"ATouchPanelStationUsesFeature8",
         [] { addController(HardwareType_FYB); },
         {{8, 1}},
         withControllerFeatures({})},
        {"AControllerOfNoKnownTypeMakesOnlyTheCommonFeaturesAvailable",
         [] { addController(HardwareType_Unknown); },
         {},
         withControllerFeatures({})},
    };
}

std::vector<Row> remoteDeviceRows()
{
    // Returns a build lambda that adds one remote device per type, all on controller 2, with key
    // numbers counting up from 1 in order.
    const auto devices = [](std::vector<HardwareType> types) {
        return [types] {
            std::uint8_t number = 1;
            for (const HardwareType type : types) {
                auto *device = new RemoteDevice(RDKey(type, number++));
                device->controllerId = 2;
                addObject(RemoteDevice::ArrayId, device);
            }
        };
    };
    return {
        {"InputAndOutputDevices",
         devices({HardwareType_QEN80, HardwareType_QEN44, HardwareType_QEN08}),
         {},
         {{4, 3}, {9, 3}, {10, 3}, {17, 3}},
         [] {
             // QEN44 is the second device, so its key number is 2 and its id is 1.
             EXPECT_EQ(1u, UsageTracker::getRemoteDeviceIdForKey(RDKey(HardwareType_QEN44, 2)));
             EXPECT_EQ((IdSet{0, 1, 2}), UsageTracker::getRemoteDevicesForController(2));
         }},
        {"ButtonPanelDevices",
         devices({HardwareType_JKW, HardwareType_OXP}),
         {},
         {{16, 2}, {17, 2}}},
        {"AudioDevices", devices({HardwareType_QENA}), {}, {{11, 1}, {12, 1}, {13, 1}, {17, 1}}},
        {"ADaliDeviceDrivingItsInterface",
         [] {
             // The DALI device drives daliRef, and the check below finds that interface's output
             // owned by array 20, id 0.
             auto *device = new RemoteDevice(RDKey(HardwareType_QEND, 1));
             device->daliSettings()->daliInterface = daliRef;
             addObject(RemoteDevice::ArrayId, device);
         },
         {{5, 1}},
         {{17, 1}},
         [] {
             const DaliOutKey output = UsageTracker::getDaliOutForInterface(daliRef);
             EXPECT_EQ(20u, output.ownerArrayId);
             EXPECT_EQ(0u, output.ownerId);
         }},
        {"DevicesOfOtherTypesMakeOnlyFeature17Available",
         devices({HardwareType_UVE}),
         {},
         {{17, 1}}},
    };
}

std::vector<Row> numberedObjectRows()
{
    return {
        {"DefaultAndUserGroups",
         [] {
             // Ids 0 to 3 are the built-in groups.
             auto *byModel = new Group;
             // Group 4 has a model key, number 7 and a group key. The rebuild makes it the default
             // group of model {2, 0x80}.
             byModel->modelManufacturer = 2;
             byModel->modelWord = 0x80;
             byModel->number = 7;
             byModel->insertKey(FixOrGroupKey::group(9), -1);
             addObject(GroupArray, byModel, 4);
             // A second group of the key leaves the first one its default group.
             auto *second = new Group;
             second->modelManufacturer = 2;
             second->modelWord = 0x80;
             // Group 5 repeats the model key with no number. It leaves group 4 as the default and
             // takes no number.
             addObject(GroupArray, second, 5);
             auto *user = new Group;
             user->number = 8;
             user->insertKey(FixOrGroupKey::group(9), -1);
             user->insertKey(FixOrGroupKey::fixture(9), -1);
             addObject(GroupArray, user, 6);
             // Group 9 has number 0, so it takes no user number.
             addObject(GroupArray, new Group, 9); // number 0: nothing taken
         },
         {},
         {},
         [] {
             EXPECT_EQ(4u, UsageTracker::getDefaultGroupId(FixtureModelKey{2, 0x80}));
             // A default group's number is not the user's.
             EXPECT_TRUE(UsageTracker::isUserNumberFree(GroupArray, 7));
             EXPECT_FALSE(UsageTracker::isUserNumberFree(GroupArray, 8));
             EXPECT_EQ(2u, UsageTracker::constFreeUserNumbers(GroupArray)->usedCount);
             // Only a user group's group keys are uses.
             EXPECT_EQ((IdSet{6}), usersOf(GroupArray, 9, GroupArray));
         }},
        {"KinetPowerSupplies",
         [] {
             // Numbers 5, 5 and 0 give supply ids 0, 1 and 2. Id 0 keeps number 5 and the address,
             // and the duplicate id 1 is in neither map.
             for (const std::uint32_t number : {5u, 5u, 0u}) {
                 auto *supply = new KinetPowerSupply;
                 supply->number = number;
                 // The supply with number 0 also gets address 0, and the check below shows it in
                 // neither map.
                 supply->ipAddress = number ? 0x0A000005u : 0u;
                 addObject(KinetPowerSupply::ArrayId, supply);
             }
         },
         {},
         {},
         [] {
             const auto record = readUsageRecord<KinetPowerSupplyUsage>();
             EXPECT_EQ((UsageRecords::IdMap{{5, 0}}), record->kinetPowerSupplyUserNumbers);
             // The address map, like the number map, holds only supply 0.
             EXPECT_EQ((UsageRecords::IdMap{{0x0A000005u, 0}}), record->kinetPowerSupplyAddresses);
             EXPECT_FALSE(UsageTracker::isUserNumberFree(21, 5));
             EXPECT_EQ(2u, record->userNumbers.usedCount);
         }},
        {"CompositionsOfTheirControllers",
         [] {
             // Compositions 0 and 1 belong to controller 2, so their numbers go to the pool of
             // array 36 owned by controller 2.
             for (const std::uint32_t number : {3u, 0u}) {
                 auto *composition = new Composition;
                 composition->number = number;
                 composition->controllerId = 2;
                 addObject(Composition::ArrayId, composition);
             }
         },
         {},
         {},
         [] {
             EXPECT_EQ((IdSet{0, 1}), UsageTracker::getCompositionsForController(2));
             EXPECT_FALSE(UsageTracker::isUserNumberFree(36, 3, 2));
             EXPECT_EQ(2u, UsageTracker::constFreeUserNumbers(36, 2)->usedCount);
         }},
        {"FoldersOfScenesMediaClipsAndCustomPresets",
         [] {
             auto *folder = new ObjectFolder;
             // The tags for arrays 6, 7, 10 and 8 carry ids 7, 8, 11 and 9, with each id one more
             // than its array number.
             for (const std::uint32_t array : {6u, 7u, 10u, 8u})
                 folder->objects.append(Archive::ObjectTag(0, array, array + 1));
             addObject(ObjectFolder::ArrayId, folder, 5);
         },
         {},
         {},
         [] {
             const auto record = readUsageRecord<ObjectFolderUsage>();
             // The scene, media-clip and custom-preset tags are mapped to folder 5. The tag for
             // array 8 reaches none of the maps checked here.
             EXPECT_EQ((UsageRecords::IdMap{{7, 5}}), record->sceneFolders);
             EXPECT_EQ((UsageRecords::IdMap{{8, 5}}), record->mediaClipFolders);
             EXPECT_EQ((UsageRecords::IdMap{{11, 5}}), record->customPresetFolders);
             EXPECT_TRUE(record->mediaSlotFolders.empty());
         }},
        {"PixtureContainersGetTheirPoolsAndLookups",
         [] {
             const std::uint32_t modelId = addModel(uniformModel(1, 3));
             // The model is read back from array 34, because addPixture takes the model along with
             // the pixture.
             const FixtureModel model =
                 *Archive::ConstObjectPtr<FixtureModel>(Archive::getFromContext(34, modelId));
             // Capacity 8. AnySlot puts the pixtures numbered 1 and 3 in slots 0 and 1 of
             // container 4.
             auto *container = new PixtureContainer(8);
             for (const std::uint32_t number : {1u, 3u}) {
                 Pixture pixture;
                 pixture.number = number;
                 pixture.modelId = static_cast<std::uint16_t>(modelId);
                 container->addPixture(PixtureContainer::AnySlot, pixture, model);
             }
             addObject(PixtureContainer::ArrayId, container, 4);
         },
         {},
         {},
         [] {
             EXPECT_EQ(8u, UsageTracker::getLayoutPixtureCapacity(4));
             EXPECT_FALSE(UsageTracker::isUserNumberFree(98, 3, 4));
             EXPECT_TRUE(UsageTracker::isUserNumberFree(98, 2, 4));
             // The pixture with number 3 is the second one added, so its id encodes container 4
             // and slot 1.
             const std::uint32_t second = PixtureContainer::encodePixtureObjectId(4, 1);
             EXPECT_EQ(second, UsageTracker::getPixtureIdForUserNumber(3, 4));
             // Both pixtures are users of model 0 of array 34, recorded in array 98.
             EXPECT_EQ((IdSet{PixtureContainer::encodePixtureObjectId(4, 0), second}),
                       usersOf(34, 0, 98));
         }},
        {"InterfaceConfigurationsAndTheirFonts",
         [] {
             auto *configuration = new InterfaceConfiguration;
             configuration->number = 4;
             // Fonts 2 and 5 map to configuration 1 in interfaceFontConfigurations.
             configuration->setFontId(Interface::MainFont, 2);
             configuration->setFontId(Interface::FontRole2, 5);
             addObject(InterfaceConfiguration::ArrayId, configuration, 1);
             // The next free numbers are one above the highest taken: configuration number 4 gives
             // 5, and font numbers 3 and 9 give 10.
             for (const std::uint32_t number : {3u, 9u}) {
                 auto *font = new InterfaceFont;
                 font->number = number;
                 addObject(InterfaceFont::ArrayId, font);
             }
         },
         {{8, 1}},
         {},
         [] {
             const auto record = readUsageRecord<InterfaceControlUsage>();
             EXPECT_EQ((UsageRecords::IdMap{{2, 1}, {5, 1}}), record->interfaceFontConfigurations);
             EXPECT_EQ(5u, record->nextInterfaceConfigurationNumber);
             EXPECT_EQ(10u, record->nextInterfaceFontNumber);
         }},
        {"InterfacePagesAndPageSwitchers",
         [] {
             auto *page = new InterfacePage;
             // Page 3, number 2, takes its number in array 24 under configuration 1. Switcher 6,
             // number 4, takes its number in array 25.
             page->configurationId = 1;
             page->number = 2;
             page->pageSwitcherId = 6;
             addObject(InterfacePage::ArrayId, page, 3);
             auto *switcher = new InterfacePageSwitcher;
             switcher->configurationId = 1;
             switcher->number = 4;
             addObject(InterfacePageSwitcher::ArrayId, switcher, 6);
         },
         {},
         {},
         [] {
             EXPECT_FALSE(UsageTracker::isUserNumberFree(24, 2, 1));
             EXPECT_TRUE(UsageTracker::isUserNumberFree(24, 4, 1));
             EXPECT_FALSE(UsageTracker::isUserNumberFree(25, 4, 1));
             // The rebuild links page 3 to switcher 6 through the page's pageSwitcherId.
             EXPECT_EQ((IdSet{3}), UsageTracker::getInterfacePagesForPageSwitcher(6));
         }},
        {"DaliInterfacesAndScenes",
         [] {
             // Interface numbers 2 and 6 give 7 as the next number. The row expects feature 5 at 3
             // from these three objects.
             for (const std::uint32_t number : {2u, 6u}) {
                 auto *interface = new DaliInterface;
                 interface->number = number;
                 addObject(DaliInterfaceArray, interface);
             }
             addObject(13, new DaliScene);
         },
         {{5, 3}},
         {},
         [] { EXPECT_EQ(7u, readUsageRecord<DaliInterfaceUsage>()->nextDaliInterfaceNumber); }},
        {"PixelMatricesMediaClipsAndDynamicTextFonts",
         [] {
             auto *matrix = new PixelMatrix;
             matrix->number = 3;
             addObject(PixelMatrix::ArrayId, matrix);
             auto *clip = new MediaClip;
             clip->number = 9;
             addObject(MediaClip::ArrayId, clip);
             auto *font = new FontData;
             font->fontNumber = 4;
             addObject(11, font);
         },
         {},
         {},
         [] {
             // Each next number is one above the highest taken: 3 gives 4, 9 gives 10, and font
             // number 4 gives 5.
             EXPECT_EQ(4u, readUsageRecord<PixelMatrixUsage>()->nextPixelMatrixNumber);
             EXPECT_EQ(10u, readUsageRecord<MediaClipUsage>()->nextMediaClipNumber);
             EXPECT_EQ(5u, readUsageRecord<FontUsage>()->nextFontNumber);
         }},
        {"ScenesCustomPresetsAndTriggerScripts",
         [] {
             auto *scene = new Scene;
             // Scene number 5, two custom presets and script number 2 give features 6 at 1, 20 at
             // 2 and 19 at 1, and 3 as the next script number.
             scene->number = 5;
             addObject(SceneArray, scene);
             addObject(10, new CustomPreset);
             addObject(10, new CustomPreset);
             auto *script = new TriggerScript;
             script->number = 2;
             addObject(TriggerScriptArray, script);
         },
         {{6, 1}, {19, 1}, {20, 2}},
         {},
         [] {
             EXPECT_FALSE(UsageTracker::isUserNumberFree(SceneArray, 5));
             EXPECT_EQ(3u, readUsageRecord<TriggerScriptUsage>()->nextScriptNumber);
         }},
        {"ProjectReplicationsBeyondTheDefaultOne",
         [] {
             // Replications 0, 1 and 2. Feature 30 counts only 1 and 2, the ones beyond the
             // default.
             for (const std::uint32_t replication : {0u, 1u, 2u})
                 addObject(ProjectReplication::ArrayId, new ProjectReplication, replication);
         },
         {{30, 2}},
         {}},
        {"AFixtureOfADaliModelUsesFeature5",
         [] {
             // A fixture of a DALI-class model counts feature 5. Number 4 maps to fixture 0, which
             // uses model 0 through array 2.
             FixtureModel dali = uniformModel(1, 1);
             dali.spec.modelClass = FixModelClassDali;
             addFixture(addModel(dali), 4);
         },
         {{5, 1}},
         {},
         [] {
             EXPECT_EQ(0u, UsageTracker::getFixtureIdForUserNumber(4));
             EXPECT_EQ((IdSet{0}), usersOf(34, 0, 2));
         }},
    };
}

std::vector<Row> allRows()
{
    std::vector<Row> rows;
    // Each builder returns a fresh vector, and its rows are moved into the combined list.
    for (std::vector<Row> (*part)() : {&triggerRows, &conditionRows, &actionRows, &ioModuleRows,
                                       &controllerRows, &remoteDeviceRows, &numberedObjectRows}) {
        for (Row &row : part())
            rows.push_back(std::move(row));
    }
    return rows;
}

// gtest finds this function by argument-dependent lookup and prints the row's name in failure
// messages instead of its raw bytes.
void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

class RebuildRows : public ::testing::TestWithParam<Row>
{
protected:
    // A member of the fixture, so it is constructed anew for every row and no row sees another
    // row's records.
    UsageTest::UsageDatabase database;
};

TEST_P(RebuildRows, CountsAndRecordsOfTheRow)
{
    const Row &row = GetParam();
    // The build runs inside a committed transaction, so activateProject below rebuilds the records
    // from the project as it was built.
    UsageTest::UsageDatabase::committed(row.build);
    UsageTracker::activateProject();
    // Wrapping the records in Features compares whole maps. A count the row does not list must be
    // absent, not just unchecked.
    EXPECT_EQ(row.used, Features(readUsageRecord<GuiFeatureUsage>()->featureUsedCounts));
    EXPECT_EQ(row.available, Features(readUsageRecord<GuiFeatureUsage>()->featureAvailableCounts));
    if (row.check)
        row.check();
}

// Each row's name becomes its test name, which is why the names must be unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(Rebuild, RebuildRows, ::testing::ValuesIn(allRows()),
                         [](const ::testing::TestParamInfo<Row> &info) { return info.param.name; });

} // namespace
