// The rebuild of the usage records from a whole project: every array walked in a fixed
// order, each object recorded mostly through the tracker's own update operations.

#include "appengine/usage_tracker.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include <QMetaType>
#include <QVariant>

#include "appengine/usage_tracker_support.h"
#include "frelm_core/logging.h"
#include "interface/interface_configuration.h"
#include "interface/interface_controls.h"
#include "interface/interface_font.h"
#include "interface/interface_page.h"
#include "model/compositions/composition.h"
#include "model/dali/dali_interface.h"
#include "model/dali/dali_scene.h"
#include "model/fixtures/function.h"
#include "model/groups/group.h"
#include "model/hardware/controller.h"
#include "model/hardware/kinet_power_supply.h"
#include "model/hardware/project_replication.h"
#include "model/hardware/remote_device.h"
#include "model/iomodules/io_module.h"
#include "model/iomodules/iom_instance.h"
#include "model/layout.h"
#include "model/object_folder.h"
#include "model/patching/fixture.h"
#include "model/pixels/pixel_matrix.h"
#include "model/pixels/pixture_container.h"
#include "programming/custom_preset.h"
#include "programming/font_data.h"
#include "programming/scene.h"
#include "programming/timeline.h"
#include "programming/trigger.h"
#include "programming/trigger_action.h"
#include "programming/trigger_condition.h"
#include "programming/trigger_script.h"
#include "project_store/schema/project_schema.h"

using namespace UsageTrackerSupport;

namespace {

using GuiFeature = UsageTracker::GuiFeature;

// The arrays the rebuild walks, by the store's array ids.
enum ProjectArray : std::uint32_t {
    // Rebuilds every usage record from the stored project. activateProject opens an edit context,
    // activateProjectInternal resets the records and runs the rebuild steps in a fixed order, and
    // the context is committed only when all of them return. Each step walks one or more arrays in
    // ascending id and mostly feeds each object to the tracker's public update operations.
    // Numbering counters are set to one past the largest stored number. Feature counters are
    // raised once per use or per offering object. An archive exception anywhere is logged and
    // skips the commit.
    MiscArray = 0,
    FunctionArray = 1,
    FixtureArray = 2,
    FixtureInstanceArray = 4,
    GroupArray = 5,
    SceneArray = 6,
    MediaClipArray = 7,
    PixelMatrixArray = 8,
    CustomPresetArray = 10,
    FontArray = 11,
    DaliInterfaceArray = 12,
    DaliSceneArray = 13,
    TimelineArray = 14,
    TriggerArray = 16,
    ConditionArray = 17,
    ActionArray = 18,
    ControllerArray = 19,
    RemoteDeviceArray = 20,
    KinetPowerSupplyArray = 21,
    InterfaceConfigurationArray = 22,
    LayoutArray = 23,
    InterfacePageArray = 24,
    InterfacePageSwitcherArray = 25,
    InterfaceControlArray = 26,
    ObjectFolderArray = 28,
    TriggerScriptArray = 29,
    UniverseArray = 30,
    FixtureModelArray = 34,
    CompositionArray = 36,
    PixtureContainerArray = 38,
    InterfaceFontArray = 39,
    IoModuleArray = 40,
    IoModuleInstanceArray = 41,
    ProjectReplicationArray = 42,
};

// The pools a rebuild takes numbers in, by kind.
enum PoolKind : std::uint32_t {
    // Each pool kind has the same value as the array id of the objects it numbers.
    FixturePool = 2,
    GroupPool = 5,
    ScenePool = 6,
    TimelinePool = 14,
    TriggerPool = 16,
    ControllerPool = 19,
    KinetPowerSupplyPool = 21,
    InterfacePagePool = 24,
    InterfacePageSwitcherPool = 25,
    CompositionPool = 36,
};

constexpr std::uint32_t none = UsageTracker::none;
constexpr std::uint32_t ReservedFunctionIds = 32; // ids 0-31 are never handed out
// Argument for each module's instance pool, created by try_emplace in rebuildIoModules.
constexpr std::uint32_t IoModuleInstancePoolSize = 257;
constexpr GuiFeature TriggerVariableFeature = 18;
// State written for the trigger-variable feature when the project uses variables and the stored
// state is still 0.
constexpr GuiFeatures::State TriggerVariablesShown = 2;
// A variable field holding this value names no variable and is skipped.
constexpr std::uint16_t NoVariable = 0xFFFF;

// Calls visit(object id, object) for each committed object of the array, in ascending id.
template <class T, class Visit>
void walk(std::uint32_t arrayId, Visit &&visit)
{
    auto objects = Archive::getIterator<T>(arrayId, 0);
    while (objects.next())
        visit(objects.current().objectId(), *objects.current());
}

// Largest number plus one over the array, 1 for an empty array.
template <class T, class Number>
std::uint32_t nextNumberAfter(std::uint32_t arrayId, Number &&numberOf)
{
    // Example: numbers 3, 7 and 5 give 8. An empty array leaves largest at 0 and gives 1.
    std::uint32_t largest = 0;
    walk<T>(arrayId, [&](std::uint32_t, const T &object) {
        largest = std::max<std::uint32_t>(largest, numberOf(object));
    });
    return largest + 1;
}

// Sets a counter of a record to the largest number over the array plus one.
template <class Record, class T, class Number>
void setCounter(std::uint32_t Record::*counter, std::uint32_t arrayId, Number &&numberOf)
{
    const std::uint32_t next = nextNumberAfter<T>(arrayId, std::forward<Number>(numberOf));
    // get() exposes the record so the pointer-to-member can write the counter.
    modifyUsageRecord<Record>().get()->*counter = next;
}

void used(std::initializer_list<GuiFeature> features)
{
    for (const GuiFeature feature : features)
        UsageTracker::addUsedToFeature(feature);
}

void available(std::initializer_list<GuiFeature> features)
{
    for (const GuiFeature feature : features)
        UsageTracker::addAvailableToFeature(feature);
}

// Always passes true; rebuildIoModules calls takeUserNumber with false instead.
void takeNumber(std::uint32_t kind, std::uint32_t number, std::uint32_t parent = none)
{
    UsageTracker::takeUserNumber(kind, number, true, parent);
}

// A misc object as last committed, or null when the project lacks it.
template <class T>
Archive::ConstObjectPtr<T> committedMisc(std::uint32_t objectId)
{
    return Archive::get(MiscArray, objectId, 0);
}

// -- Steps 2 to 19: fixtures, groups, numbers, scenes, timelines and I/O modules ----------

void rebuildFunctionIds()
{
    auto record = modifyUsageRecord<FunctionUsage>();
    StreamBitSet &freeIds = record->freeFunctionIds;
    // Every bit starts free, then the reserved ids and each stored function id are cleared.
    // Example: a 40-bit set with functions 32 and 35 leaves 33, 34 and 36 to 39 free.
    freeIds.set();
    // The size check keeps a set smaller than 32 bits from being indexed past its end.
    for (std::uint32_t id = 0; id < ReservedFunctionIds && id < freeIds.size(); ++id)
        freeIds.reset(id);
    walk<Function>(FunctionArray,
                   [&](std::uint32_t id, const Function &) { setBitIfInside(freeIds, id, false); });
}

void rebuildFixtures()
{
    walk<FixtureModel>(FixtureModelArray, [](std::uint32_t, const FixtureModel &model) {
        UsageTracker::addFixtureModel(model);
    });
    walk<Fixture>(FixtureArray, [](std::uint32_t id, const Fixture &fixture) {
        takeNumber(FixturePool, fixture.number);
        UsageTracker::storeFixtureNumberLookup(fixture.number, id);
        // The model is marked used even when it is missing from the archive.
        UsageTracker::setObjectUsedBy(FixtureModelArray, fixture.modelId, FixtureArray, id);
        // A fixture whose model is missing has nothing more to tell.
        const Archive::ConstObjectPtr<FixtureModel> model =
            Archive::get(FixtureModelArray, fixture.modelId, 0);
        if (model && model->spec.modelClass == FixModelClassDali)
            used({5});
    });
    walk<FixtureInstance>(FixtureInstanceArray, [](std::uint32_t, const FixtureInstance &instance) {
        UsageTracker::addFixtureInstance(instance);
    });
    walk<PixtureContainer>(PixtureContainerArray,
                           [](std::uint32_t id, const PixtureContainer &container) {
                               UsageTracker::addPixtureContainer(id, container);
                           });
}

void rebuildGroups()
{
    walk<Group>(GroupArray, [](std::uint32_t id, const Group &group) {
        // Model-default groups are filed as the default for their manufacturer and model word and
        // take no number. Other groups take their number only when it is not 0.
        if (group.modelManufacturer != Group::NoModel)
            UsageTracker::setDefaultGroupId(
                FixtureModelKey{group.modelManufacturer, group.modelWord}, id);
        else if (group.number != 0)
            takeNumber(GroupPool, group.number);
        // Only user groups record their member groups as used by them. Members of other key types
        // are not recorded.
        if (!Group::isUserGroup(id))
            return;
        for (const FixOrGroupKey &member : group.getKeys()) {
            if (member.getType() == FixOrGroupKey::GroupKey)
                UsageTracker::setObjectUsedBy(GroupArray, member.getNumber(), GroupArray, id);
        }
    });
}

void rebuildKinetPowerSupplies()
{
    walk<KinetPowerSupply>(
        KinetPowerSupplyArray, [](std::uint32_t id, const KinetPowerSupply &supply) {
            // Number 0 takes no number. Address 0 is dropped inside
            // setKinetPowerSupplyAddressUsed.
            if (supply.number != 0) {
                UsageTracker::setKinetPowerSupplyUserNumberUsed(supply.number, id, true);
                takeNumber(KinetPowerSupplyPool, supply.number);
            }
            UsageTracker::setKinetPowerSupplyAddressUsed(supply.ipAddress, id, true);
        });
}

void rebuildDali()
{
    setCounter<DaliInterfaceUsage, DaliInterface>(&DaliInterfaceUsage::nextDaliInterfaceNumber,
                                                  DaliInterfaceArray,
                                                  [](const DaliInterface &interface) {
                                                      // nextNumberAfter calls this lambda once per
                                                      // interface, so the feature is raised once per DALI
                                                      // interface and again once per DALI scene below.
                                                      used({5});
                                                      return interface.number;
                                                  });
    walk<DaliScene>(DaliSceneArray, [](std::uint32_t, const DaliScene &) { used({5}); });
}

void rebuildCompositions()
{
    walk<Composition>(CompositionArray, [](std::uint32_t id, const Composition &composition) {
        // Composition numbers are taken per controller, passed as the pool parent. The controller
        // link is recorded even for number 0.
        if (composition.number != 0)
            takeNumber(CompositionPool, composition.number, composition.controllerId);
        UsageTracker::setCompositionUsedByController(id, composition.controllerId, true);
    });
}

void rebuildScenesAndTimelines()
{
    walk<Scene>(SceneArray, [](std::uint32_t, const Scene &scene) {
        // Scene numbers are taken whatever their value, unlike group and composition numbers.
        takeNumber(ScenePool, scene.number);
        used({6});
    });

    // One copy of the record for the whole walk: the registration of each element records
    // into it, and the tracker's operations it calls reach the same copy.
    auto record = modifyUsageRecord<TimelineUsage>();
    walk<Timeline>(TimelineArray, [&](std::uint32_t id, const Timeline &timeline) {
        // Timeline numbers go straight into the copy held for the walk, not through
        // takeUserNumber.
        record->userNumbers.takeNumber(timeline.number, true);
        timeline.mapElements([&](std::uint32_t elementId) {
            registerTimelineElementUsage(*record, timeline, id, elementId);
        });
    });
}

void rebuildIoModules()
{
    walk<IoModule>(IoModuleArray, [](std::uint32_t id, const IoModule &module) {
        used({27});
        UsageTracker::addModuleToUuidLookup(id, module.package.uuid);
        // try_emplace creates one pool per module and leaves an existing pool untouched.
        modifyUsageRecord<IoMInstanceUsage>()->ioMInstanceNumbers.try_emplace(
            id, IoModuleInstancePoolSize);
    });
    // Runs after every module has its pool, which the check below depends on.
    walk<IoMInstance>(IoModuleInstanceArray, [](std::uint32_t id, const IoMInstance &instance) {
        UsageTracker::setObjectUsedBy(IoModuleArray, instance.moduleId, IoModuleInstanceArray, id);
        // Only a module that is there has a pool; the number is not the last one taken.
        if (UsageTracker::constFreeUserNumbers(IoModuleInstanceArray, instance.moduleId))
            UsageTracker::takeUserNumber(IoModuleInstanceArray, instance.number, false,
                                         instance.moduleId);
    });
}

// -- Steps 20 to 23: triggers, conditions and actions -------------------------------------

// The uses of an I/O-module trigger, condition or action: the module that offers its type
// (none when the project has no type tracker or no module offers the type) and its instance.
void recordIoModuleUse(std::uint32_t arrayId, std::uint16_t ioModuleType, std::uint32_t instanceId,
                       std::uint32_t userId)
{
    std::uint32_t moduleId = none;
    if (const auto types = committedMisc<IoMTypeTracker>(Quorvel::MiscIoMTypeTracker))
        moduleId = types->getModuleIdForType(IoMTypeKey(arrayId, ioModuleType));
    // The module use is recorded even when moduleId stays none. The instance use is recorded only
    // when there is an instance, and it also raises the feature.
    UsageTracker::setObjectUsedBy(IoModuleArray, moduleId, arrayId, userId);
    if (instanceId != none) {
        UsageTracker::setObjectUsedBy(IoModuleInstanceArray, instanceId, arrayId, userId);
        used({27});
    }
}

// Types 2 to 5 name a timeline and types 31 and 32 a scene in value 0. Type 33 is an I/O-module
// trigger. The other listed types only raise a feature count, and unlisted types record nothing.
void recordTriggerType(std::uint32_t id, const Trigger &trigger)
{
    const TriggerData &data = trigger.data;
    const auto uses = [&](std::uint32_t usedArray, std::uint32_t usedId) {
        UsageTracker::setObjectUsedBy(usedArray, usedId, TriggerArray, id);
    };
    switch (static_cast<std::uint32_t>(data.type())) {
    case 2:
    case 3:
    case 4:
    case 5: uses(TimelineArray, data.value(0)); break;
    case 9:
    case 10: used({9}); break;
    case 11: used({10}); break;
    case 12: used({14}); break;
    case 13: used({15}); break;
    case 14: used({11}); break;
    case 15: used({13}); break;
    case 16:
    case 17:
    case 18: used({5}); break;
    case 19:
    case 20: used({17}); break;
    case 21: used({16}); break;
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28: used({8}); break;
    case 30: used({23}); break;
    case 31:
    case 32:
        uses(SceneArray, data.value(0));
        used({6});
        break;
    case 33:
        recordIoModuleUse(TriggerArray, trigger.getIoModuleTriggerType(),
                          trigger.getIoMInstanceId(), id);
        break;
    case 34: used({29}); break;
    default: break;
    }
}

// Types 0 and 1 name a timeline, 5 a trigger script and 15 a scene, each in value 0. Types 13 and
// 14 name a DALI interface through the condition itself, and 16 is an I/O-module condition.
void recordConditionType(std::uint32_t id, const TriggerCondition &condition)
{
    const TriggerConditionData &data = condition.data;
    const auto uses = [&](std::uint32_t usedArray, std::uint32_t usedId) {
        UsageTracker::setObjectUsedBy(usedArray, usedId, ConditionArray, id);
    };
    switch (static_cast<std::uint32_t>(data.type())) {
    case 0:
    case 1: uses(TimelineArray, data.value(0)); break;
    case 5:
        uses(TriggerScriptArray, data.value(0));
        used({19});
        break;
    case 6:
    case 7:
    case 8: used({9}); break;
    case 9: used({15}); break;
    case 10: used({17}); break;
    case 11: used({16}); break;
    case 12: used({21}); break;
    case 13:
    case 14:
        uses(DaliInterfaceArray, condition.getDaliInterfaceId());
        used({5});
        break;
    case 15:
        uses(SceneArray, data.value(0));
        used({6});
        break;
    case 16:
        recordIoModuleUse(ConditionArray, condition.getIoModuleConditionType(),
                          condition.getIoMInstanceId(), id);
        break;
    case 17: used({29}); break;
    default: break;
    }
}

// The trigger variables an action's payload names: its variable fields that hold one. Of
// kind 44 the field after the mode's value is streamed (and so names a variable) only for
// modes 1, 2 and 3.
std::vector<std::uint16_t> payloadVariables(const TriggerActionData &data)
{
    constexpr std::size_t ContentModeValueVariableSlot = 5;
    const bool contentModeHasVariable = data.type() == ActionType::ContentTarget44
                                        && (data.value(TriggerActionData::ContentModeSlot) >= 1
                                            && data.value(TriggerActionData::ContentModeSlot) <= 3);
    std::vector<std::uint16_t> variables;
    std::size_t slot = 0;
    // slot counts only value-holding fields, so it matches data.value indices. Example: fields of
    // no value, variable, value and variable read slots 0 and 2 as variables.
    for (const TriggerPayload::Field &field : TriggerActionData::fields(data.type())) {
        if (!field.holdsValue())
            continue;
        const std::size_t at = slot++;
        if (!field.isVariable())
            continue;
        // For kind 44, slot 5 is skipped with content mode 0 or 4 and read with mode 2.
        if (data.type() == ActionType::ContentTarget44 && at == ContentModeValueVariableSlot
            && !contentModeHasVariable)
            continue;
        const auto variable = static_cast<std::uint16_t>(data.value(at));
        if (variable != NoVariable)
            variables.push_back(variable);
    }
    return variables;
}

// The trigger variables among the values of an I/O-module action: values of the type
// registered as "IoMVariable", whose first member is the 16-bit variable number. Looked up at
// every call: a rebuild that ran before the type was registered must not hide it for good.
std::vector<std::uint16_t> ioModuleVariables(const IoMTriggerData &payload)
{
    // With no type registered under that name, no variables are reported.
    const int variableType = QMetaType::type("IoMVariable");
    std::vector<std::uint16_t> variables;
    if (variableType == QMetaType::UnknownType)
        return variables;
    for (const auto &parameter : payload.parameters) {
        const QVariant &value = parameter.second;
        // Values of other types and values without data are passed over.
        if (value.userType() != variableType || !value.constData())
            continue;
        // Reads the first 16 bits of the value's storage as the variable number.
        const std::uint16_t variable = *static_cast<const std::uint16_t *>(value.constData());
        if (variable != NoVariable)
            variables.push_back(variable);
    }
    return variables;
}

void recordActionType(std::uint32_t id, const TriggerAction &action)
{
    const TriggerActionData &data = action.data;
    const auto uses = [&](std::uint32_t usedArray, std::uint32_t usedId) {
        UsageTracker::setObjectUsedBy(usedArray, usedId, ActionArray, id);
    };
    // Payload variables are recorded for every action type, before the type switch.
    for (const std::uint16_t variable : payloadVariables(data))
        UsageTracker::setTriggerVariableFeatureUsed(variable, true);

    switch (static_cast<std::uint32_t>(data.type())) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 8:
    case 9: uses(TimelineArray, data.value(0)); break;
    case 11:
        uses(TriggerScriptArray, data.value(0));
        used({19});
        break;
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
        // Types 13 to 17 record a group use only when the target-kind slot names a group.
        if (data.value(TriggerActionData::TargetKindSlot) == TriggerActionData::GroupTarget)
            uses(GroupArray, data.value(TriggerActionData::TargetIdSlot));
        break;
    case 19: used({12}); break;
    case 20: used({10}); break;
    case 21: used({14}); break;
    case 22: used({11}); break;
    case 23: used({9}); break;
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 40:
        uses(DaliInterfaceArray, action.getDaliInterfaceId());
        used({5});
        break;
    case 29: used({13}); break;
    case 30: used({16}); break;
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37: used({8}); break;
    case 38: used({21}); break;
    case 39: used({23}); break;
    case 41:
    case 42:
    case 43:
        uses(SceneArray, data.value(0));
        used({6});
        break;
    case 44: used({26}); break;
    case 45: used({25, 26}); break;
    case 46:
        recordIoModuleUse(ActionArray, action.getIoModuleActionType(), action.getIoMInstanceId(),
                          id);
        // I/O-module actions also add the variables among their parameters. An action without
        // I/O-module data adds none.
        if (const IoMTriggerData *payload = data.ioModuleData()) {
            for (const std::uint16_t variable : ioModuleVariables(*payload))
                UsageTracker::setTriggerVariableFeatureUsed(variable, true);
        }
        break;
    // Type 47 passes value 0 to the protocol feature as a driver type.
    case 47: UsageTracker::addProtocolUsedToFeature(data.value(0)); break;
    default: break;
    }
}

void rebuildTriggers()
{
    // Each trigger takes its number and is linked to its controller, its condition controller, its
    // type's uses and its DALI interface.
    walk<Trigger>(TriggerArray, [](std::uint32_t id, const Trigger &trigger) {
        takeNumber(TriggerPool, trigger.number);
        UsageTracker::setTriggerControllerUsage(
            static_cast<std::uint32_t>(trigger.data.controllerId), TriggerArray, id);
        UsageTracker::setTriggerConditionControllerUsage(
            static_cast<std::uint32_t>(trigger.data.conditionControllerId), id);
        recordTriggerType(id, trigger);
        UsageTracker::setObjectUsedBy(DaliInterfaceArray, trigger.getDaliInterfaceId(),
                                      TriggerArray, id);
    });
    walk<TriggerCondition>(ConditionArray, [](std::uint32_t id, const TriggerCondition &condition) {
        recordConditionType(id, condition);
    });
    walk<TriggerAction>(ActionArray, [](std::uint32_t id, const TriggerAction &action) {
        UsageTracker::setTriggerControllerUsage(
            static_cast<std::uint32_t>(action.data.controllerId), ActionArray, id);
        recordActionType(id, action);
    });

    // A project that uses trigger variables shows them, unless its switch says otherwise.
    if (!UsageTracker::isFeatureUsed(TriggerVariableFeature))
        return;
    // Runs after the action walk, the only walk in this file that marks trigger variables used.
    // The committed GuiFeatures decides, and a modifiable copy is taken only when the state is
    // still 0.
    const auto features = committedMisc<GuiFeatures>(Quorvel::MiscGuiFeatures);
    if (!features || features->getState(TriggerVariableFeature) != 0)
        return;
    const Archive::ObjectPtr<GuiFeatures> shown =
        Archive::getMod(MiscArray, Quorvel::MiscGuiFeatures, 0);
    if (shown)
        shown->setState(TriggerVariableFeature, TriggerVariablesShown);
}

// -- Steps 24 to 34: folders, controllers, outputs, presets, scripts and panels ----------

void rebuildFolders()
{
    // Only scene, media clip and custom preset items are filed under their folder. Items of other
    // arrays are ignored.
    walk<ObjectFolder>(ObjectFolderArray, [](std::uint32_t folderId, const ObjectFolder &folder) {
        for (const Archive::ObjectTag &item : folder.objects) {
            switch (item.arrayId) {
            case SceneArray: UsageTracker::setFolderForScene(item.objectId, folderId); break;
            case MediaClipArray:
                UsageTracker::setFolderForMediaClip(item.objectId, folderId);
                break;
            case CustomPresetArray:
                UsageTracker::setFolderForCustomPreset(item.objectId, folderId);
                break;
            default: break;
            }
        }
    });
}

void recordControllerType(std::uint32_t id, const Controller &controller)
{
    switch (controller.getType()) {
    case HardwareType_GRD:
        if (controller.getProxiedWnbId() != none)
            UsageTracker::setProxiedWnbId(id, controller.getProxiedWnbId());
        // Each eDMX thru source in use raises the feature once, so a GRD with both sources set
        // counts it twice.
        if (controller.getEdmxThru1Source() != 0)
            used({21});
        if (controller.getEdmxThru2Source() != 0)
            used({21});
        available({9, 10, 11, 21});
        // Only a GRD with a patch capacity of exactly 512 offers this feature.
        if (controller.patchCapacity == 512)
            available({33});
        break;
    case HardwareType_GRDX: available({10, 29}); break;
    case HardwareType_WNB:
        if (controller.getTouchDeviceInterfaceId() != none)
            UsageTracker::setInterfaceConfigurationUsedByController(
                controller.getTouchDeviceInterfaceId(), id, true);
        // A WNB claims its DALI interface here. A QEND remote device that claims the same
        // interface later in the rebuild replaces it, since takeDaliInterface overwrites.
        if (controller.getDaliInterfaceId() != none)
            UsageTracker::takeDaliInterface(controller.getDaliInterfaceId(),
                                            DaliOutKey{ControllerArray, id});
        if (controller.hasUVE())
            available({9, 10, 21});
        if (controller.getEdmxThru1Source() != 0)
            used({21});
        used({8});
        available({34});
        break;
    case HardwareType_YMR:
    case HardwareType_YMRPlus:
        UsageTracker::setLayoutUsedByController(controller.getLayoutId(), id);
        available({10, 29});
        // YMR and YMR Plus each mark a different feature.
        used({controller.getType() == HardwareType_YMR ? 25 : 26});
        break;
    case HardwareType_FYB: used({8}); break;
    default: break;
    }
}

void rebuildControllers()
{
    // Replication ids are gathered first because each controller's serial is stored once per
    // replication.
    std::vector<std::uint32_t> replications;
    walk<ProjectReplication>(
        ProjectReplicationArray,
        [&](std::uint32_t id, const ProjectReplication &) { replications.push_back(id); });
    walk<Controller>(ControllerArray, [&](std::uint32_t id, const Controller &controller) {
        takeNumber(ControllerPool, controller.number);
        UsageTracker::storeControllerNumberLookup(controller.number, id);
        // Empty serials are dropped inside storeControllerSerialLookup.
        for (const std::uint32_t replication : replications)
            UsageTracker::storeControllerSerialLookup(id, replication, controller.getType(),
                                                      controller.getSerialNumber(replication));
        recordControllerType(id, controller);
        // Every controller also offers the same four features.
        available({0, 1, 2, 3});
    });
    // The feature is raised once for each replication other than the default one.
    for (const std::uint32_t replication : replications) {
        if (replication != ProjectReplication::DefaultReplicationId)
            used({30});
    }
    // Universes are added after all controllers, and universes without a controller are skipped.
    walk<Universe>(UniverseArray, [](std::uint32_t, const Universe &universe) {
        if (universe.controllerId != none)
            UsageTracker::addUniverse(universe);
    });
}

void recordRemoteDeviceType(std::uint32_t id, const RemoteDevice &device)
{
    switch (device.getType()) {
    case HardwareType_QEN80:
    case HardwareType_QEN44:
    case HardwareType_QEN08: available({4, 9, 10}); break;
    case HardwareType_JKW:
    case HardwareType_OXP: available({16}); break;
    case HardwareType_QENA: available({11, 12, 13}); break;
    case HardwareType_QEND: {
        used({5});
        const RemoteDeviceSettings::Dali *dali = device.daliSettings();
        if (dali && dali->daliInterface != none)
            UsageTracker::takeDaliInterface(dali->daliInterface, DaliOutKey{RemoteDeviceArray, id});
        break;
    }
    default: break;
    }
}

void rebuildRemoteDevicesPresetsAndScripts()
{
    walk<RemoteDevice>(RemoteDeviceArray, [](std::uint32_t id, const RemoteDevice &device) {
        // The key is filed even for a device without a controller; addRemoteDeviceToController
        // skips none.
        UsageTracker::setRemoteDeviceIdForKey(device.getKey(), id);
        UsageTracker::addRemoteDeviceToController(id, device.controllerId);
        available({17});
        recordRemoteDeviceType(id, device);
    });
    walk<CustomPreset>(CustomPresetArray, [](std::uint32_t, const CustomPreset &) { used({20}); });
    // The counter lambda also raises the script feature once per script.
    setCounter<TriggerScriptUsage, TriggerScript>(
        &TriggerScriptUsage::nextScriptNumber, TriggerScriptArray, [](const TriggerScript &script) {
            used({19});
            return script.number;
        });
}

void rebuildInterfaces()
{
    // Each configuration files its fonts. Because the walk runs in ascending id and the tracker
    // emplaces, a shared font stays with the lowest configuration id.
    setCounter<InterfaceControlUsage, InterfaceConfiguration>(
        &InterfaceControlUsage::nextInterfaceConfigurationNumber, InterfaceConfigurationArray,
        [](const InterfaceConfiguration &configuration) {
            for (const Interface::FontType role : {Interface::MainFont, Interface::FontRole1,
                                                   Interface::FontRole2, Interface::FontRole3}) {
                const std::uint32_t fontId = configuration.getFontId(role);
                if (fontId != none)
                    UsageTracker::setInterfaceConfigurationForFont(fontId,
                                                                   configuration.getObjectId());
            }
            used({8});
            return configuration.number;
        });
    setCounter<InterfaceControlUsage, InterfaceFont>(
        &InterfaceControlUsage::nextInterfaceFontNumber, InterfaceFontArray,
        [](const InterfaceFont &font) { return font.number; });

    walk<InterfacePage>(InterfacePageArray, [](std::uint32_t id, const InterfacePage &page) {
        const std::uint32_t configurationId = page.configurationId;
        // Page numbers are taken per configuration, passed as the pool parent.
        takeNumber(InterfacePagePool, page.number, configurationId);
        if (page.pageSwitcherId != none)
            UsageTracker::setInterfacePageSwitcherUsedByPage(page.pageSwitcherId, id, true);
        for (const std::uint32_t controlId : page.controlIds) {
            // A page may list a control that the project lacks: it has nothing to record.
            const Archive::ConstObjectPtr<InterfaceControl> control =
                Archive::get(InterfaceControlArray, controlId, 0);
            if (!control)
                continue;
            // Each present control's IR slots and key are filed under the page's configuration.
            // Slot assignments already present are kept.
            UsageTracker::cacheInterfaceIrSlotAssignment(configurationId, *control);
            UsageTracker::setInterfaceControlIdForKey(configurationId, control->key, controlId);
        }
    });
    walk<InterfacePageSwitcher>(
        InterfacePageSwitcherArray, [](std::uint32_t, const InterfacePageSwitcher &switcher) {
            // Switcher numbers are likewise taken per configuration.
            takeNumber(InterfacePageSwitcherPool, switcher.number, switcher.configurationId);
        });
}

} // namespace

void UsageTracker::activateProject()
{
    // The records change only inside this context, and commit runs only if the rebuild returns
    // without throwing.
    try {
        Archive::EditContext context(0);
        activateProjectInternal();
        context.commit();
    } catch (const Archive::archive_exception &error) {
        // The records stay as they were: a project without usage tracking still opens.
        Logging::_gLog(LogLevel::Error, "Failed to build the usage records (%s: %s)", error.what(),
                       qUtf8Printable(Archive::getErrorString(error.code())));
    }
}

// Steps depend on their order: actions are walked before the trigger-variable state is checked,
// universes are added after controllers, and remote devices claim DALI interfaces after
// controllers so their claims win.
void UsageTracker::activateProjectInternal()
{
    // Every record starts from its start values, so that a second activation on one database
    // gives the same records as the first rather than counts added up.
    renewUsageRecords();
    rebuildFunctionIds();
    rebuildFixtures();
    rebuildGroups();
    setCounter<LayoutUsage, Layout>(&LayoutUsage::nextLayoutNumber, LayoutArray,
                                    [](const Layout &layout) { return layout.number; });
    rebuildKinetPowerSupplies();
    rebuildDali();
    setCounter<PixelMatrixUsage, PixelMatrix>(
        &PixelMatrixUsage::nextPixelMatrixNumber, PixelMatrixArray,
        [](const PixelMatrix &matrix) { return matrix.number; });
    rebuildCompositions();
    setCounter<MediaClipUsage, MediaClip>(&MediaClipUsage::nextMediaClipNumber, MediaClipArray,
                                          [](const MediaClip &clip) { return clip.number; });
    rebuildScenesAndTimelines();
    setCounter<FontUsage, FontData>(&FontUsage::nextFontNumber, FontArray,
                                    [](const FontData &font) { return font.fontNumber; });
    rebuildIoModules();
    rebuildTriggers();
    rebuildFolders();
    rebuildControllers();
    rebuildRemoteDevicesPresetsAndScripts();
    rebuildInterfaces();
}

// Leaves the usage records untouched; activateProjectInternal renews them on the next activation.
void UsageTracker::deactivateProject() {}
