/*
 * Tests the creation of the usage records: their ids and classes, their start values, a second
 * creation pass, a cancelled first pass, and errors when the usage array is missing. It also
 * checks that clones are deep copies and that usage records add nothing to a saved project folder.
 * expectFreshPool and expectStartValues read committed records only, so they test what a commit
 * left behind.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/folder_snapshot.h"
#include "support/project_database.h"
#include "usage_test_support.h"

namespace {

using UsageTest::errorOf;
using UsageTest::errorTextOf;
using UsageTest::UsageDatabase;

// A pool as the records start it: 65536 numbers, only 0 in use.
void expectFreshPool(const FreeUserNumbers &pool, const char *record)
{
    // Every pool holds 65536 numbers.
    EXPECT_EQ(65536u, pool.size) << record;
    // Number 0 counts as used from the start.
    EXPECT_EQ(1u, pool.usedCount) << record;
    EXPECT_EQ(0u, pool.lastUsed) << record;
    // 65535 free bits, with bit 0 cleared for the reserved number.
    EXPECT_EQ(65535u, pool.free.count()) << record;
    EXPECT_FALSE(pool.free.test(0)) << record;
}

// Shorthand for a committed read of one record class.
template <class Record>
Archive::ConstObjectPtr<Record> committed()
{
    return readCommittedUsageRecord<Record>();
}

// The start values of every record, as stored.
void expectStartValues()
{
    expectFreshPool(committed<ControllerUsage>()->userNumbers, "controllers");
    expectFreshPool(committed<FixtureUsage>()->userNumbers, "fixtures");
    expectFreshPool(committed<GroupUsage>()->userNumbers, "groups");
    expectFreshPool(committed<KinetPowerSupplyUsage>()->userNumbers, "power supplies");
    expectFreshPool(committed<SceneUsage>()->userNumbers, "scenes");
    expectFreshPool(committed<TimelineUsage>()->userNumbers, "timelines");
    expectFreshPool(committed<TriggerUsage>()->userNumbers, "triggers");

    EXPECT_EQ(1u, committed<DaliInterfaceUsage>()->nextDaliInterfaceNumber);
    EXPECT_EQ(1u, committed<FontUsage>()->nextFontNumber);
    EXPECT_EQ(1u, committed<InterfaceControlUsage>()->nextInterfaceConfigurationNumber);
    EXPECT_EQ(1u, committed<InterfaceControlUsage>()->nextInterfaceFontNumber);
    EXPECT_EQ(1u, committed<LayoutUsage>()->nextLayoutNumber);
    EXPECT_EQ(1u, committed<MediaClipUsage>()->nextMediaClipNumber);
    EXPECT_EQ(1u, committed<PixelMatrixUsage>()->nextPixelMatrixNumber);
    EXPECT_EQ(1u, committed<TriggerScriptUsage>()->nextScriptNumber);

    const auto functions = committed<FunctionUsage>();
    // 128 function ids, none of them free at the start.
    EXPECT_EQ(128u, functions->freeFunctionIds.size());
    EXPECT_TRUE(functions->freeFunctionIds.none());
    const auto controllers = committed<ControllerUsage>();
    // 40 proxied ids, none of them set at the start.
    EXPECT_EQ(40u, controllers->proxiedWnbIds.size());
    EXPECT_TRUE(controllers->proxiedWnbIds.none());
    EXPECT_TRUE(controllers->wnbProxyLookup.empty());
    EXPECT_TRUE(controllers->controllerNumberLookup.empty());
    EXPECT_TRUE(controllers->controllerSerialLookup.empty());
    EXPECT_TRUE(controllers->usedPatchCapacity.empty());

    EXPECT_TRUE(committed<CompositionUsage>()->compositionNumbers.empty());
    EXPECT_TRUE(committed<PixtureUsage>()->pixtureNumbers.empty());
    EXPECT_TRUE(committed<IoMInstanceUsage>()->ioMInstanceNumbers.empty());
    EXPECT_TRUE(committed<InterfaceControlUsage>()->interfacePageNumbers.empty());
    EXPECT_TRUE(committed<GuiFeatureUsage>()->featureUsedCounts.empty());
    EXPECT_TRUE(committed<GuiFeatureUsage>()->featureAvailableCounts.empty());
    EXPECT_TRUE(committed<TimelineUsage>()->keyElements.empty());
    EXPECT_TRUE(committed<TimelineUsage>()->objectUsage.entries().empty());
    EXPECT_TRUE(committed<UniverseUsage>()->universeOutputIds.empty());
}

// The class that each record id holds.
const std::vector<const std::type_info *> &recordClasses()
{
    // The order matters: the index into this vector is the record id whose class the creation test
    // compares.
    static const std::vector<const std::type_info *> classes = {
        &typeid(CompositionUsage),
        &typeid(ControllerUsage),
        &typeid(DaliInterfaceUsage),
        &typeid(FixtureUsage),
        &typeid(FixtureInstanceUsage),
        &typeid(PixtureUsage),
        &typeid(FixtureModelUsage),
        &typeid(FontUsage),
        &typeid(FunctionUsage),
        &typeid(GroupUsage),
        &typeid(GuiFeatureUsage),
        &typeid(InterfaceControlUsage),
        &typeid(IoMInstanceUsage),
        &typeid(IoModuleUsage),
        &typeid(KinetPowerSupplyUsage),
        &typeid(LayoutUsage),
        &typeid(MediaClipUsage),
        &typeid(ObjectFolderUsage),
        &typeid(PixelMatrixUsage),
        &typeid(RemoteDeviceUsage),
        &typeid(SceneUsage),
        &typeid(TextSlotUsage),
        &typeid(TimelineUsage),
        &typeid(TriggerUsage),
        &typeid(TriggerScriptUsage),
        &typeid(UniverseUsage),
    };
    return classes;
}

TEST(UsageRecords, CreatedWithTheirIdsAndStartValues)
{
    UsageDatabase database;
    database.createRecords();

    // 26 matches the number of classes in recordClasses.
    EXPECT_EQ(26u, Archive::getArrayObjectCount(UsageRecords::ArrayId));
    for (std::uint32_t id = 0; id < UsageRecords::RecordCount; ++id) {
        const Archive::ConstObjectPtr<Archive::ObjectBase> record =
            Archive::get(UsageRecords::ArrayId, id);
        ASSERT_TRUE(record.hasObject()) << id;
        EXPECT_EQ(id, record->getObjectId());
        // The record's dynamic class must match the class listed for its id.
        EXPECT_EQ(*recordClasses()[id], typeid(*record)) << id;
        // Never streamed: the base's tag.
        EXPECT_EQ(52u, record->getInstanceTag()) << id;
    }
    expectStartValues();
}

TEST(UsageRecords, ASecondPassKeepsTheRecords)
{
    UsageDatabase database;
    database.createRecords();
    // Taking a number with argument 2 raises FixtureUsage's used count from 1 to 2, as checked at
    // the end of this test.
    UsageDatabase::committed([] { UsageTracker::takeFreeUserNumber(2); });
    // Record 3 is held so the second pass can be checked to keep the same object.
    const Archive::ConstObjectPtr<Archive::ObjectBase> before = Archive::get(37, 3);

    database.createRecords();
    const Archive::ConstObjectPtr<Archive::ObjectBase> after = Archive::get(37, 3);
    // The second pass keeps the existing object; it does not replace it.
    EXPECT_TRUE(before.sameAs(after));
    EXPECT_EQ(26u, Archive::getArrayObjectCount(UsageRecords::ArrayId));
    // The number taken before the second pass is still counted.
    EXPECT_EQ(2u, committed<FixtureUsage>()->userNumbers.usedCount);
}

TEST(UsageRecords, CreatedAgainAfterACancelledTransaction)
{
    UsageDatabase database;
    {
        Archive::EditContext context;
        // The context is destroyed without a commit, so the creation is cancelled.
        UsageTracker::ensureUsageRecords();
    }
    // The cancelled creation left nothing behind, so the next creation starts from scratch.
    EXPECT_EQ(0u, Archive::getArrayObjectCount(UsageRecords::ArrayId));
    database.createRecords();
    EXPECT_EQ(26u, Archive::getArrayObjectCount(UsageRecords::ArrayId));
    expectStartValues();
}

TEST(UsageRecords, WithoutTheUsageArray)
{
    // Rows without the usage array.
    UsageDatabase database(arrayInit);
    Archive::EditContext context;
    EXPECT_EQ(Archive::ArrayNotPresent, errorOf([] { UsageTracker::ensureUsageRecords(); }));
    // errorTextOf turns the same code into the store's error text.
    EXPECT_EQ("Array not present", errorTextOf([] { UsageTracker::ensureUsageRecords(); }));
    EXPECT_EQ(Archive::ArrayNotPresent, errorOf([] { UsageTracker::takeFreeUserNumber(2); }));
    // Taking a number and counting free function ids fail the same way when the array is missing.
    EXPECT_EQ(Archive::ArrayNotPresent, errorOf([] { UsageTracker::freeFunctionIdCount(); }));
}

TEST(UsageRecords, ACloneIsADeepCopyWithoutId)
{
    UsageDatabase database;
    database.createRecords();
    for (std::uint32_t id = 0; id < UsageRecords::RecordCount; ++id) {
        // Each record is cloned straight from the store.
        const Archive::ConstObjectPtr<Archive::ObjectBase> record = Archive::get(37, id);
        std::unique_ptr<Archive::ObjectBase> copy(record->clone());
        // The clone carries no object id, only 0xFFFFFFFF.
        EXPECT_EQ(0xFFFFFFFFu, copy->getObjectId()) << id;
        // The clone keeps the record's dynamic class.
        EXPECT_EQ(typeid(*record), typeid(*copy)) << id;
    }
}

// The record's clone, as its own class.
template <class Record>
std::unique_ptr<Record> cloneOf(const Record &source)
{
    // The copy is owned here until it is cast to the record's own class.
    std::unique_ptr<Archive::ObjectBase> copy(source.clone());
    EXPECT_EQ(0xFFFFFFFFu, copy->getObjectId());
    // dynamic_cast yields null if the clone has another class, which is why callers assert the
    // result is not null.
    return std::unique_ptr<Record>(dynamic_cast<Record *>(copy.release()));
}

TEST(UsageRecords, ControllerUsageCloneIsDeep)
{
    ControllerUsage source;
    // Sets a value in every member so that the equality checks below compare filled containers.
    source.userNumbers.takeNumber(4, true);
    source.controllerNumberLookup.insert(2, 4);
    source.controllerSerialLookup.insert({2, 0}, {HardwareType_GRD, QStringLiteral("S1")});
    source.usedPatchCapacity[2] = {512, false};
    source.interfaceConfigurationControllers[6] = {2, 3};
    source.layoutControllers[1] = 3;
    source.proxiedWnbIds.set(5);
    source.wnbProxyLookup.insert(2, 5);

    // Every member of the copy must first equal the source.
    const std::unique_ptr<ControllerUsage> copy = cloneOf(source);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(source.userNumbers, copy->userNumbers);
    EXPECT_EQ(source.controllerNumberLookup, copy->controllerNumberLookup);
    EXPECT_EQ(source.controllerSerialLookup, copy->controllerSerialLookup);
    EXPECT_EQ(source.usedPatchCapacity, copy->usedPatchCapacity);
    EXPECT_EQ(source.interfaceConfigurationControllers, copy->interfaceConfigurationControllers);
    EXPECT_EQ(source.layoutControllers, copy->layoutControllers);
    EXPECT_EQ(source.proxiedWnbIds, copy->proxiedWnbIds);
    EXPECT_EQ(source.wnbProxyLookup, copy->wnbProxyLookup);

    // Each member of the copy is changed; the checks that follow prove the source shares no
    // storage with it.
    copy->userNumbers.takeNumber(5, true);
    copy->controllerNumberLookup.eraseLeft(2);
    copy->controllerSerialLookup.insert({3, 0}, {HardwareType_GRD, QStringLiteral("S2")});
    copy->usedPatchCapacity[2].dirty = true;
    copy->interfaceConfigurationControllers[6].erase(2);
    copy->proxiedWnbIds.reset(5);
    copy->wnbProxyLookup.insert(7, 8);
    // Number 5 was taken only in the copy.
    EXPECT_TRUE(source.userNumbers.isNumberFree(5));
    EXPECT_EQ(1u, source.controllerNumberLookup.size());
    EXPECT_EQ(1u, source.controllerSerialLookup.size());
    EXPECT_FALSE(source.usedPatchCapacity[2].dirty);
    // Erasing id 2 from the copy's set leaves the source's {2, 3} whole.
    EXPECT_EQ(UsageRecords::IdSet({2, 3}), source.interfaceConfigurationControllers[6]);
    EXPECT_TRUE(source.proxiedWnbIds.test(5));
    EXPECT_EQ(1u, source.wnbProxyLookup.size());
}

TEST(UsageRecords, TimelineAndUniverseUsageClonesAreDeep)
{
    TimelineUsage timelines;
    timelines.userNumbers.takeNumber(3, true);
    timelines.keyElements[FixOrGroupKey::fixture(1)][9] = {4, 5};
    timelines.sceneRowUsage[9][2] = 2;
    timelines.sceneElements[3][9] = {4};
    timelines.fontElements[0xFFFFFFFFu][9] = {5};
    timelines.mediaClipControllers[1][3] = 2;
    // Records object 9 as used, which the remove on the copy must not undo in the source.
    timelines.objectUsage.insert(9, 16, 1);

    const std::unique_ptr<TimelineUsage> timelineCopy = cloneOf(timelines);
    ASSERT_NE(nullptr, timelineCopy);
    EXPECT_EQ(timelines.userNumbers, timelineCopy->userNumbers);
    EXPECT_EQ(timelines.keyElements, timelineCopy->keyElements);
    EXPECT_EQ(timelines.sceneRowUsage, timelineCopy->sceneRowUsage);
    EXPECT_EQ(timelines.sceneElements, timelineCopy->sceneElements);
    EXPECT_EQ(timelines.fontElements, timelineCopy->fontElements);
    EXPECT_EQ(timelines.mediaClipControllers, timelineCopy->mediaClipControllers);
    EXPECT_EQ(timelines.objectUsage, timelineCopy->objectUsage);
    // Changes go into nested containers, so a shallow copy of the outer map would show up in the
    // source.
    timelineCopy->keyElements[FixOrGroupKey::fixture(1)][9].insert(6);
    timelineCopy->objectUsage.remove(9, 16, 1);
    EXPECT_EQ(UsageRecords::IdSet({4, 5}), timelines.keyElements[FixOrGroupKey::fixture(1)][9]);
    // Object 9 is still used in the source after the copy removed it.
    EXPECT_TRUE(timelines.objectUsage.isUsed(9));

    UniverseUsage universes;
    universes.controllerUniverses[1] = {10, 11};
    // Keyed by controller 1 and a KiNET output on supply 4, port 2.
    universes.universeOutputIds[{1, Universe::Output(Universe::DriverKinet, 4, 2)}] = 11;
    universes.usedUniverseNumbers[1][Universe::DriverDmx] = StreamBitSet(4, 0x5u);
    universes.usedUniverseSets[1] = {0x6501u};
    universes.usedUniverseControllers[1] = 12;

    const std::unique_ptr<UniverseUsage> universeCopy = cloneOf(universes);
    ASSERT_NE(nullptr, universeCopy);
    EXPECT_EQ(universes.controllerUniverses, universeCopy->controllerUniverses);
    EXPECT_EQ(universes.universeOutputIds, universeCopy->universeOutputIds);
    EXPECT_EQ(universes.usedUniverseNumbers, universeCopy->usedUniverseNumbers);
    EXPECT_EQ(universes.usedUniverseSets, universeCopy->usedUniverseSets);
    EXPECT_EQ(universes.usedUniverseControllers, universeCopy->usedUniverseControllers);
    // The copy's bitset gets bit 1, which must stay clear in the source.
    universeCopy->usedUniverseNumbers[1][Universe::DriverDmx].set(1);
    EXPECT_FALSE(universes.usedUniverseNumbers[1][Universe::DriverDmx].test(1));
}

TEST(UsageRecords, InterfaceAndPixtureUsageClonesAreDeep)
{
    InterfaceControlUsage controls;
    // Takes page number 1 in the pool for key 2.
    controls.interfacePageNumbers[2].takeNumber(1, true);
    controls.interfaceControlKeys[{2, QStringLiteral("Play")}] = 30;
    controls.interfaceIrSlotAssignments[{2, 7}] = {30, Interface::Pressed};
    const std::unique_ptr<InterfaceControlUsage> controlCopy = cloneOf(controls);
    ASSERT_NE(nullptr, controlCopy);
    EXPECT_EQ(controls.interfacePageNumbers, controlCopy->interfacePageNumbers);
    EXPECT_EQ(controls.interfaceControlKeys, controlCopy->interfaceControlKeys);
    EXPECT_EQ(controls.interfaceIrSlotAssignments, controlCopy->interfaceIrSlotAssignments);
    // Page number 2 is taken only in the copy's pool.
    controlCopy->interfacePageNumbers[2].takeNumber(2, true);
    EXPECT_TRUE(controls.interfacePageNumbers[2].isNumberFree(2));

    PixtureUsage pixtures;
    // try_emplace adds the entry only when key 3 is absent, as it is here.
    pixtures.pixtureNumbers.try_emplace(3, 9);
    pixtures.pixtureNumberLookups[3].insert(0x03000005u, 7);
    pixtures.pixtureContainerCapacities[3] = 8;
    const std::unique_ptr<PixtureUsage> pixtureCopy = cloneOf(pixtures);
    ASSERT_NE(nullptr, pixtureCopy);
    EXPECT_EQ(pixtures.pixtureNumbers, pixtureCopy->pixtureNumbers);
    EXPECT_EQ(pixtures.pixtureNumberLookups, pixtureCopy->pixtureNumberLookups);
    EXPECT_EQ(pixtures.pixtureContainerCapacities, pixtureCopy->pixtureContainerCapacities);
    // Erasing from the copy's lookup for key 3 leaves the source's single pair in place.
    pixtureCopy->pixtureNumberLookups[3].eraseLeft(0x03000005u);
    EXPECT_EQ(1u, pixtures.pixtureNumberLookups[3].size());
}

// The array files of a project folder: every file but the hidden project file, by name.
std::map<std::string, std::string> arrayFiles(const QString &archiveFolder)
{
    // The snapshot maps file names in the folder to their data.
    std::map<std::string, std::string> files = TestSupport::folderSnapshot(archiveFolder);
    // Only the array files are compared; the hidden project file is dropped.
    files.erase(Quorvel::archiveHiddenFileName.toStdString());
    return files;
}

TEST(UsageRecords, AProjectSavedAfterActivationWritesNoUsageData)
{
    QTemporaryDir workingFolder;
    // The archive folder inside the temporary working folder.
    const QString archiveFolder = workingFolder.path() + "/" + Quorvel::archiveFolderName;
    {
        TestSupport::ProjectDatabase project(workingFolder.path(), false, arrayInitWithUsage());
        UsageDatabase::committed([] {
            std::uint32_t id = Quorvel::MiscGuiFeatures;
            // Adds an ordinary project object to array 0, so the save writes files and the
            // reopened project can be checked for it.
            Archive::addObject(0, id, Archive::ObjectPtr<Archive::ObjectBase>(new GuiFeatures));
        });
        // Saves the project, giving the snapshot that the later save is compared against.
        Archive::updateDatabase(project.id, true);
        const auto before = arrayFiles(archiveFolder);
        ASSERT_FALSE(before.empty());
        // The save leaves the project unmodified.
        EXPECT_FALSE(Archive::isDatabaseModified(project.id));

        UsageDatabase::committed([] {
            // Creates the records and changes two of them in one committed transaction.
            UsageTracker::ensureUsageRecords();
            UsageTracker::takeFreeUserNumber(2);
            UsageTracker::takeFreeLayoutNumber();
        });
        // The records' commit leaves the project unchanged.
        EXPECT_FALSE(Archive::isDatabaseModified(project.id));
        Archive::updateDatabase(project.id, true);
        // A second save writes the same array files, so no usage data reached the folder.
        EXPECT_EQ(before, arrayFiles(archiveFolder));
    }
    // Opened again, the project has no records: an activation makes them again.
    TestSupport::ProjectDatabase reopened(workingFolder.path(), true, arrayInitWithUsage());
    // The reopened project has no usage records, because none were saved.
    EXPECT_EQ(0u, Archive::getArrayObjectCount(UsageRecords::ArrayId, reopened.id));
    // The object added before the first save was saved and reloaded.
    EXPECT_TRUE(Archive::get(0, Quorvel::MiscGuiFeatures, reopened.id).hasObject());
}

} // namespace
