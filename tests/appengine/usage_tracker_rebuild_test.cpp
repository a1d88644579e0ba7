/*
 * Tests that activating a project rebuilds the usage records from what the archive holds. Helpers
 * add layouts, GUI feature states, trigger actions, IoModule triggers and GRD controllers to
 * archive arrays. RebuildTest::rebuild commits a project through UsageTest::UsageDatabase and then
 * calls UsageTracker::activateProject. A table of RebuildCase entries pairs each project with its
 * checks and runs as a parameterized suite. Further tests check the start values of an empty
 * project, that a second activation gives the same records, and that archive errors during a
 * rebuild are logged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include <QMetaType>
#include <QVariant>

#include "interface/interface_controls.h"
#include "interface/interface_page.h"
#include "model/fixtures/function.h"
#include "model/hardware/project_replication.h"
#include "model/hardware/remote_device.h"
#include "model/iomodules/iom_instance.h"
#include "model/iomodules/iom_variable.h"
#include "model/layout.h"
#include "model/project_records.h"
#include "patch_project.h"
#include "programming/effect_parameters.h"
#include "programming/scene.h"
#include "programming/timeline.h"
#include "programming/trigger.h"
#include "programming/trigger_action.h"
#include "programming/trigger_edit.h"
#include "support/log_capture.h"
#include "usage_test_support.h"

namespace {

using namespace PatchProject;
using Features = std::map<int, std::uint32_t>;
using IdSet = UsageTracker::IdSet;

// Archive array ids that the helpers add triggers and actions to; TriggerArray is also the array
// that the getObjectUsage queries below name.
constexpr std::uint32_t TriggerArray = 16;
constexpr std::uint32_t ActionArray = 18;
// An IoMVariable holding this refers to no variable, so the IoModule case expects it not to count
// toward feature 18.
constexpr std::uint16_t NoVariable = 0xFFFF;

// Used counts keyed by feature number; an empty map means the rebuild counted no feature.
Features usedFeatures()
{
    return readUsageRecord<GuiFeatureUsage>()->featureUsedCounts;
}

Features availableFeatures()
{
    return readUsageRecord<GuiFeatureUsage>()->featureAvailableCounts;
}

// Adds a Layout with the given user number to array 23 and returns the id that addObject assigns;
// the rebuild derives nextLayoutNumber from these numbers.
std::uint32_t addLayout(std::uint32_t number)
{
    auto *layout = new Layout;
    layout->number = number;
    return addObject(23, layout);
}

// Stores a GuiFeatures object in array 0 at the Quorvel::MiscGuiFeatures id, with feature 18 set
// to the given state, so cases can check whether the rebuild rewrites that state.
std::uint32_t addGuiFeatures(int stateOfFeature18)
{
    auto *features = new GuiFeatures;
    features->setState(18, stateOfFeature18);
    return addObject(0, features, Quorvel::MiscGuiFeatures);
}

// Reads feature 18's state back from the committed GuiFeatures object; the cases expect 2 after a
// rebuild that found variables in use over a stored 0, and the stored state otherwise.
int committedStateOfFeature18()
{
    return Archive::ConstObjectPtr<GuiFeatures>(Archive::get(0, Quorvel::MiscGuiFeatures))
        ->getState(18);
}

// A trigger action of a kind with the editor's defaults for it (no variables), then changed.
std::uint32_t addAction(ActionType type,
                        const std::function<void(TriggerActionData &)> &change = {})
{
    auto *action = new TriggerAction;
    TriggerEdit::setActionDataType(action->data, type, false);
    // An empty std::function is skipped, so callers may pass no change; a given change runs after
    // the defaults and so overrides them.
    if (change)
        change(action->data);
    return addObject(ActionArray, action);
}

// The rebuild records both the module type and the instance id of such a trigger, which the
// IoModule cases query through getObjectUsage with first arguments 40 and 41.
std::uint32_t addIoModuleTrigger(std::uint16_t ioModuleType, std::uint32_t instanceId)
{
    auto *trigger = new Trigger;
    TriggerEdit::setTriggerDataType(trigger->data, TriggerType::IoModule);
    trigger->data.ioModuleData()->type = ioModuleType;
    trigger->data.ioModuleData()->instanceId = instanceId;
    return addObject(TriggerArray, trigger);
}

// The feature cases show that a capacity of 512 makes feature 33 available and one of 1024 does
// not.
std::uint32_t addGrd(std::uint32_t patchCapacity)
{
    return addController(HardwareType_GRD, [&](Controller &c) { c.patchCapacity = patchCapacity; });
}

class RebuildTest : public ::testing::Test
{
protected:
    // Commits the project that `build` adds and rebuilds the usage records from it.
    static void rebuild(const std::function<void()> &build)
    {
        UsageTest::UsageDatabase::committed(build);
        // Activation rebuilds the records from what the commit stored; a test below calls it a
        // second time to repeat the rebuild.
        UsageTracker::activateProject();
    }

    // As a member, each test gets its own UsageDatabase, constructed before the test body and
    // destroyed after it.
    UsageTest::UsageDatabase database;
};

TEST_F(RebuildTest, AnEmptyProjectGivesTheRecordsWithTheirStartValues)
{
    rebuild([] {});
    // Even an empty project gets every usage record: RecordCount objects in the usage array, each
    // present.
    EXPECT_EQ(UsageRecords::RecordCount, Archive::getArrayObjectCount(UsageRecords::ArrayId));
    for (std::uint32_t id = 0; id < UsageRecords::RecordCount; ++id)
        EXPECT_TRUE(Archive::get(UsageRecords::ArrayId, id).hasObject()) << id;

    // For these kinds the free-user-number record starts with usedCount 1 when no object exists.
    for (const std::uint32_t kind : {2u, 5u, 6u, 14u, 16u, 19u, 21u})
        EXPECT_EQ(1u, UsageTracker::constFreeUserNumbers(kind)->usedCount) << kind;
    // Every next-number counter starts at 1, so numbering begins at one.
    for (const std::uint32_t next :
         {readUsageRecord<LayoutUsage>()->nextLayoutNumber,
          readUsageRecord<DaliInterfaceUsage>()->nextDaliInterfaceNumber,
          readUsageRecord<PixelMatrixUsage>()->nextPixelMatrixNumber,
          readUsageRecord<MediaClipUsage>()->nextMediaClipNumber,
          readUsageRecord<FontUsage>()->nextFontNumber,
          readUsageRecord<TriggerScriptUsage>()->nextScriptNumber,
          readUsageRecord<InterfaceControlUsage>()->nextInterfaceConfigurationNumber,
          readUsageRecord<InterfaceControlUsage>()->nextInterfaceFontNumber})
        EXPECT_EQ(1u, next);

    // Function ids 32 to 127 are free; the lower ones never are.
    const StreamBitSet &freeIds = readUsageRecord<FunctionUsage>()->freeFunctionIds;
    // 96 is the count of ids 32 through 127 (127 - 32 + 1), and find_first confirms that 32 is the
    // lowest free id.
    EXPECT_EQ(96u, freeIds.count());
    EXPECT_EQ(32u, freeIds.find_first());
    EXPECT_TRUE(usedFeatures().empty());
    EXPECT_TRUE(availableFeatures().empty());
}

// One project each, and what its rebuild must give.
struct RebuildCase
{
    // Becomes the test's name; build runs inside the commit and check runs after activation.
    const char *name;
    std::function<void()> build;
    std::function<void()> check;
};

// Takes the rebuild helper and database from RebuildTest and one RebuildCase per test as its
// parameter.
class RebuildTable : public RebuildTest, public ::testing::WithParamInterface<RebuildCase>
{};

TEST_P(RebuildTable, RecordsOfTheProject)
{
    rebuild(GetParam().build);
    GetParam().check();
}

// Available-feature counts that a GRD gives; the 512 case expects these plus feature 33, and the
// 1024 case expects exactly these.
const Features grdAvailable{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {9, 1}, {10, 1}, {11, 1}, {21, 1}};

const RebuildCase rebuildCases[] = {
    {"LayoutNumbersLeaveTheLargestPlusOne",
     [] {
         // Numbers are added out of order; the next number is the largest plus one, 7 + 1 = 8, not
         // the last added plus one.
         for (std::uint32_t number : {2u, 7u, 5u})
             addLayout(number);
     },
     [] { EXPECT_EQ(8u, readUsageRecord<LayoutUsage>()->nextLayoutNumber); }},
    {"LayoutsNumberedZeroLeaveOne", [] { addLayout(0); },
     [] { EXPECT_EQ(1u, readUsageRecord<LayoutUsage>()->nextLayoutNumber); }},
    {"FunctionsTakeTheirIds",
     [] {
         // Id 0 lies below the free range and leaves the count alone; 40 and 127 take two of the
         // 96 free ids, leaving 94, while their neighbours 39 and 41 stay free.
         for (std::uint32_t id : {0u, 40u, 127u})
             addObject(1, new Function, id);
     },
     [] {
         const StreamBitSet &freeIds = readUsageRecord<FunctionUsage>()->freeFunctionIds;
         EXPECT_EQ(94u, freeIds.count());
         EXPECT_FALSE(freeIds.test(40));
         EXPECT_FALSE(freeIds.test(127));
         EXPECT_TRUE(freeIds.test(39));
         EXPECT_TRUE(freeIds.test(41));
     }},
    {"AGrdOf512ChannelsMakesFeature33Available", [] { addGrd(512); },
     [] {
         Features expected = grdAvailable;
         expected[33] = 1;
         EXPECT_EQ(expected, availableFeatures());
         EXPECT_TRUE(usedFeatures().empty());
     }},
    {"AGrdOf1024ChannelsDoesNot", [] { addGrd(1024); },
     [] { EXPECT_EQ(grdAvailable, availableFeatures()); }},
    {"AUniverseWithoutControllerIsSkipped",
     [] {
         // The first universe has no controller and is skipped, so each universe record holds only
         // the second universe and its Art-Net output counts feature 1 once.
         addUniverse(none, dmx(3));
         addUniverse(addGrd(1024), Universe::Output(Universe::DriverArtNet, 9));
     },
     [] {
         const auto record = readUsageRecord<UniverseUsage>();
         EXPECT_EQ(1u, record->controllerUniverses.size());
         EXPECT_EQ(0u, record->controllerUniverses.count(none));
         EXPECT_EQ(1u, record->universeOutputIds.size());
         EXPECT_EQ(0u, record->usedUniverseNumbers.count(none));
         EXPECT_EQ(1u, usedFeatures().at(1)); // the Art-Net universe's protocol
     }},
    {"UsedTriggerVariablesShowTheirFeature",
     [] {
         // Stored state 0 plus an action whose slot 1 holds a variable: the rebuild counts feature
         // 18 once and commits state 2.
         addGuiFeatures(0);
         addAction(ActionType::Timeline0, [](TriggerActionData &d) { d.setValue(1, 5); });
     },
     [] {
         EXPECT_EQ(1u, usedFeatures().at(18));
         EXPECT_EQ(2, committedStateOfFeature18());
     }},
    {"AnotherStoredStateOfTheVariablesFeatureStays",
     [] {
         // Stored state 1 is not 0, so it stays 1 although a variable is in use.
         addGuiFeatures(1);
         addAction(ActionType::Timeline0, [](TriggerActionData &d) { d.setValue(1, 5); });
     },
     [] { EXPECT_EQ(1, committedStateOfFeature18()); }},
    {"WithoutVariablesTheFeatureStateStays",
     [] {
         // The editor's defaults hold no variables, so feature 18 goes uncounted and stored state
         // 0 stays.
         addGuiFeatures(0);
         addAction(ActionType::Timeline0);
     },
     [] {
         EXPECT_EQ(0u, usedFeatures().count(18));
         EXPECT_EQ(0, committedStateOfFeature18());
     }},
    {"ThePlainValueAmongTheVariablesOfKind16CountsNothing",
     [] {
         // Slot 5 is the kind's third 16-bit value but no variable; slot 9 is a variable.
         addAction(ActionType::Target16, [](TriggerActionData &d) { d.setValue(5, 7); });
         // Only this second action counts, which gives one use of feature 18.
         addAction(ActionType::Target16, [](TriggerActionData &d) { d.setValue(9, 4); });
     },
     [] { EXPECT_EQ(1u, usedFeatures().at(18)); }},
    {"TheModeVariableOfKind44CountsForModes1To3Only",
     [] {
         // All three actions set slot 5, and feature 26 counts each of them; only mode 2 lies
         // within 1 to 3, so feature 18 counts once.
         for (std::uint32_t mode : {0u, 2u, 4u})
             addAction(ActionType::ContentTarget44, [&](TriggerActionData &d) {
                 d.setValue(TriggerActionData::ContentModeSlot, mode);
                 d.setValue(5, 3);
             });
     },
     [] {
         EXPECT_EQ(1u, usedFeatures().at(18));
         EXPECT_EQ(3u, usedFeatures().at(26));
     }},
    {"VariablesAmongTheValuesOfAnIoModuleAction",
     [] {
         // Only "a" holds an IoMVariable that names a variable; "b" names NoVariable and "c" is a
         // plain int, so feature 18 counts once.
         addAction(ActionType::IoModule, [](TriggerActionData &d) {
             d.ioModuleData()->parameters = {{"a", QVariant::fromValue(IoMVariable{7})},
                                             {"b", QVariant::fromValue(IoMVariable{NoVariable})},
                                             {"c", QVariant(7)}};
         });
     },
     [] { EXPECT_EQ(1u, usedFeatures().at(18)); }},
    {"AnIoModuleTriggerWithoutModuleStillRecordsItsInstance",
     [] {
         // The tracker maps type 0 to module 9. The type-0 trigger is recorded under module 9, the
         // type-1 trigger resolves to no module, and both triggers, ids 0 and 1, are recorded
         // under instance 4; feature 27 counts both.
         auto *types = new IoMTypeTracker;
         types->allocateTypeForModuleId(TriggerArray, 9); // type 0 is module 9's
         addObject(0, types, Quorvel::MiscIoMTypeTracker);
         addIoModuleTrigger(0, 4);
         addIoModuleTrigger(1, 4); // a type no module offers
     },
     [] {
         EXPECT_EQ((IdSet{0}), UsageTracker::getObjectUsage(40, 9, TriggerArray));
         EXPECT_EQ((IdSet{0, 1}), UsageTracker::getObjectUsage(41, 4, TriggerArray));
         EXPECT_EQ(2u, usedFeatures().at(27));
     }},
    {"WithoutTheMiscRecordsNothingIsReadThroughThem",
     [] {
         // With no type tracker and no GuiFeatures object stored, type 0 resolves to no module;
         // the instance and feature 18 are still recorded.
         addIoModuleTrigger(0, 4);
         addAction(ActionType::Timeline0, [](TriggerActionData &d) { d.setValue(1, 5); });
     },
     [] {
         EXPECT_FALSE(UsageTracker::isObjectUsed(40, 0));
         EXPECT_EQ((IdSet{0}), UsageTracker::getObjectUsage(41, 4, TriggerArray));
         EXPECT_EQ(1u, usedFeatures().at(18));
     }},
    {"AFixtureWithoutItsModelIsRecordedWithoutIt",
     [] {
         // Model 77 is never added, yet the fixture at id 3 is found by its number 4 and listed
         // under model 77, and no feature is counted.
         auto *fixture = new Fixture;
         fixture->modelId = 77;
         fixture->number = 4;
         addObject(Fixture::ArrayId, fixture, 3);
     },
     [] {
         EXPECT_EQ(3u, UsageTracker::getFixtureIdForUserNumber(4));
         EXPECT_EQ((IdSet{3}), UsageTracker::getObjectUsage(34, 77, Fixture::ArrayId));
         EXPECT_TRUE(usedFeatures().empty());
     }},
    {"AControlAPageListsButTheProjectLacksIsSkipped",
     [] {
         // The page in configuration 3 lists the button at id 2 and id 999, which holds no object.
         // The rebuild skips 999 and still files the button's key, IR slot 6 and page number 1.
         auto *button = new InterfaceButton;
         button->key = QStringLiteral("go");
         button->setIrSlotId(Interface::Pressed, 6);
         const std::uint32_t buttonId = addObject(InterfaceControl::ArrayId, button, 2);
         auto *page = new InterfacePage;
         page->configurationId = 3;
         page->number = 1;
         page->controlIds = {buttonId, 999};
         addObject(InterfacePage::ArrayId, page);
     },
     [] {
         EXPECT_EQ(2u, UsageTracker::getInterfaceControlIdForKey(3, QStringLiteral("go")));
         EXPECT_EQ(2u, UsageTracker::getInterfaceIrSlotAssignment(3, 6).first);
         EXPECT_FALSE(UsageTracker::isUserNumberFree(24, 1, 3));
     }},
    {"ARemoteDeviceOfType106WithoutDaliInterfaceUsesFeature5Only",
     [] { addObject(RemoteDevice::ArrayId, new RemoteDevice(RDKey(HardwareType_QEND, 1))); },
     [] {
         // A QEND remote device without a DALI interface counts only feature 5 and leaves
         // daliInterfaceOutputs empty.
         EXPECT_EQ((Features{{5, 1}}), usedFeatures());
         EXPECT_TRUE(readUsageRecord<DaliInterfaceUsage>()->daliInterfaceOutputs.empty());
     }},
    {"SerialsOfEveryReplicationAndTheUseOfReplications",
     [] {
         // Two GRDs with serials A0 to A2 and B0 to B2 across three replications give 2 × 3 = 6
         // lookup entries; B2 resolves to the pair (1, 2), and feature 30 is expected twice.
         for (std::uint32_t replication : {0u, 1u, 2u})
             addObject(ProjectReplication::ArrayId, new ProjectReplication, replication);
         for (const char *prefix : {"A", "B"})
             addController(HardwareType_GRD, [&](Controller &c) {
                 for (std::uint32_t replication : {0u, 1u, 2u})
                     c.setSerialNumber(QStringLiteral("%1%2").arg(prefix).arg(replication),
                                       replication);
             });
     },
     [] {
         EXPECT_EQ(6u, readUsageRecord<ControllerUsage>()->controllerSerialLookup.size());
         EXPECT_EQ((std::pair<std::uint32_t, std::uint32_t>(1, 2)),
                   UsageTracker::getControllerForSerialNumber(HardwareType_GRD, "B2"));
         EXPECT_EQ(2u, usedFeatures().at(30));
     }},
    {"AVideoControllerWithoutLayoutIsFiledUnderNone", [] { addController(HardwareType_YMR); },
     [] {
         // A YMR controller with no layout is found under none as id 0, and only feature 25
         // counts.
         EXPECT_EQ(0u, UsageTracker::getControllerForLayout(none));
         EXPECT_EQ((Features{{25, 1}}), usedFeatures());
     }},
    {"EveryPlacedElementIsRegistered",
     [] {
         // Scene 4 gets two ScenePreset elements, at 0 to 100 and 100 to 200, in timeline 8 with
         // number 3. The lookup gives timeline 8 with elements 0 and 1, number 3 of kind 14 is
         // taken, and feature 6 counts once.
         addObject(6, new Scene, 4);
         TimelineEl element;
         element.setType(TimelineElType::ScenePreset);
         element.parameters.get<ScenePresetParameters>().sceneId = 4;
         auto *timeline = new Timeline;
         timeline->setLength(1000);
         timeline->number = 3;
         Timeline::Operations operations;
         timeline->createElement(element, 0, 100, 0, 0, none, none, operations);
         timeline->createElement(element, 100, 200, 0, 0, none, none, operations);
         addObject(14, timeline, 8);
     },
     [] {
         EXPECT_EQ((UsageTracker::TimelineElements{{8, {0, 1}}}),
                   UsageTracker::getTimelineElementsForScene(4));
         EXPECT_FALSE(UsageTracker::isUserNumberFree(14, 3));
         EXPECT_EQ((Features{{6, 1}}), usedFeatures());
     }},
};

// Each case becomes its own test named from its name field, so names must be unique and valid as
// gtest names.
INSTANTIATE_TEST_SUITE_P(Projects, RebuildTable, ::testing::ValuesIn(rebuildCases),
                         [](const ::testing::TestParamInfo<RebuildCase> &info) {
                             return std::string(info.param.name);
                         });

// What a rebuild fills, as comparable values.
auto recordSnapshot()
{
    // The tuple is compared with ==, so every field read here must support equality.
    return std::make_tuple(readUsageRecord<GuiFeatureUsage>()->featureUsedCounts,
                           readUsageRecord<GuiFeatureUsage>()->featureAvailableCounts,
                           readUsageRecord<FixtureUsage>()->userNumbers,
                           readUsageRecord<FixtureUsage>()->fixtureNumberLookup,
                           readUsageRecord<FixtureModelUsage>()->objectUsage,
                           readUsageRecord<UniverseUsage>()->controllerUniverses,
                           readUsageRecord<UniverseUsage>()->universeOutputIds,
                           readUsageRecord<ControllerUsage>()->userNumbers,
                           readUsageRecord<ControllerUsage>()->wnbProxyLookup,
                           readUsageRecord<TriggerUsage>()->actionControllerUsage,
                           readUsageRecord<LayoutUsage>()->nextLayoutNumber);
}

TEST_F(RebuildTest, ASecondActivationGivesTheSameRecordsAsTheFirst)
{
    // A model, a WNB proxied by a GRD, universes on both, two fixtures patched at channels 3 and 6
    // (number × 3), layout 4, and an action bound to the GRD with a variable in slot 1.
    rebuild([] {
        const std::uint32_t modelId = addModel(uniformModel(1, 3));
        const std::uint32_t wnb = addController(HardwareType_WNB);
        const std::uint32_t grd =
            addController(HardwareType_GRD, [&](Controller &c) { c.setProxiedWnbId(wnb); });
        const std::uint32_t universe = addUniverse(grd, Universe::Output(Universe::DriverSacn, 2));
        addUniverse(wnb, dmx(0));
        for (std::uint16_t number : {1, 2})
            patch(addFixture(modelId, number)->elementIds.front(),
                  PatchRecord(universe, PatchPoint::Intensity, number * 3, 3));
        addLayout(4);
        addAction(ActionType::Timeline0, [&](TriggerActionData &d) {
            d.controllerId = static_cast<std::int32_t>(grd);
            d.setValue(1, 2);
        });
    });
    const auto first = recordSnapshot();
    EXPECT_EQ(1u, std::get<0>(first).at(22)); // the proxy
    EXPECT_EQ(3u, std::get<2>(first).usedCount);

    // The project is unchanged, so equal snapshots show that counts do not accumulate across
    // rebuilds.
    UsageTracker::activateProject();
    EXPECT_EQ(first, recordSnapshot());
}

TEST_F(RebuildTest, AStoreErrorEndingTheRebuildIsLoggedAndChangesNothing)
{
    // Layout 6 makes the first rebuild set the next layout number to 7.
    rebuild([] { addLayout(6); });
    {
        // The calling thread already has a transaction: the rebuild cannot open its own.
        Archive::EditContext open;
        // Captures log lines for this block, which expects exactly one error naming archive error
        // 13.
        TestSupport::LogCapture log;
        UsageTracker::activateProject();
        ASSERT_EQ(1u, log.at(LogLevel::Error).size());
        const std::string line = log.at(LogLevel::Error).front();
        EXPECT_NE(std::string::npos, line.find("Archive error 13")) << line;
        EXPECT_NE(std::string::npos, line.find("Edit transaction already started")) << line;
    }
    // Read after the block has closed the open transaction; 7 remains, so the failed rebuild
    // changed nothing.
    EXPECT_EQ(7u, readUsageRecord<LayoutUsage>()->nextLayoutNumber);
}

TEST(RebuildWithoutUsageArray, LeavesNoRecordsAndSaysWhy)
{
    // A database built with arrayInit has no usage array: activation logs archive error 8 once,
    // and later lookups fail with the same error through errorOf.
    UsageTest::UsageDatabase database(arrayInit);
    TestSupport::LogCapture log;
    UsageTracker::activateProject();
    ASSERT_EQ(1u, log.at(LogLevel::Error).size());
    const std::string line = log.at(LogLevel::Error).front();
    EXPECT_NE(std::string::npos, line.find("Archive error 8")) << line;
    EXPECT_NE(std::string::npos, line.find("Array not present")) << line;
    EXPECT_EQ(8, UsageTest::errorOf([] { UsageTracker::getUniversesForController(0); }));
}

} // namespace
