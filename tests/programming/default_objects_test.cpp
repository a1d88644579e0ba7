/*
 * Tests Quorvel::addMissingObjects on a scoped project database. They check which built-in objects
 * it places in which arrays and slots, and that calling it again, committed or within the same
 * transaction, adds and replaces nothing. They also check that objects already present are left as
 * they are, and how store failures surface as archive_exception codes. The fixture wraps a call in
 * an edit context and commits it. It also takes snapshots of object counts and sequence numbers
 * over every array in arrayInit, so a later call can be compared with an earlier one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "model/buses.h"
#include "model/custom_properties.h"
#include "model/dali/dali_project_properties.h"
#include "model/groups/group.h"
#include "model/hardware/project_replication.h"
#include "model/iomodules/iom_instance.h"
#include "model/model_test_support.h"
#include "model/object_folder.h"
#include "model/project_records.h"
#include "model/web/web_interface_properties.h"
#include "programming/crossfade_path.h"
#include "programming/cuelist.h"
#include "programming/default_objects.h"
#include "programming/dimmer_curve.h"
#include "programming/dynamic_text.h"
#include "programming/fx_table.h"
#include "programming/timeline.h"
#include "project_store/archive/directory.h"
#include "project_store/schema/project_schema.h"

namespace {

// Converts the slot's handle to ConstObjectPtr<T> and tests it, for checks where only the presence
// of a T matters.
template <class T>
bool holds(std::uint32_t arrayId, std::uint32_t objectId, std::uint32_t dbId)
{
    return bool(Archive::ConstObjectPtr<T>(Archive::get(arrayId, objectId, dbId)));
}

class DefaultObjects : public ::testing::Test
{
protected:
    // Runs the call inside its own edit context and commits it. Without a transaction the call
    // throws EditTransactionNotStarted, as the last test shows.
    void addMissing()
    {
        Archive::EditContext context(database.id);
        Quorvel::addMissingObjects(database.id);
        context.commit();
    }

    // Object count per array of the project.
    std::map<std::uint32_t, std::uint32_t> counts() const
    {
        std::map<std::uint32_t, std::uint32_t> result;
        // Walks arrayInit up to the row whose arrayId is 0xFFFFFFFF, which ends the table.
        for (const Archive::ArrayInitialiser *row = arrayInit; row->arrayId != 0xFFFFFFFFu; ++row)
            result[row->arrayId] = Archive::getArrayObjectCount(row->arrayId, database.id);
        return result;
    }

    // The sequence number of every object, which changes whenever an object is replaced.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> versions() const
    {
        // Keys the map by array and object id, so equal maps before and after a call mean no
        // object was added, removed or replaced.
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> result;
        for (const Archive::ArrayInitialiser *row = arrayInit; row->arrayId != 0xFFFFFFFFu; ++row) {
            auto objects = Archive::getIterator(row->arrayId, database.id);
            while (objects.next())
                result[{row->arrayId, objects.current().objectId()}] =
                    objects.current().getSequenceNum();
        }
        return result;
    }

    // A database built from arrayInit for each test, so every test starts from an empty project.
    ModelTest::ScopedProjectDatabase database{arrayInit};
};

TEST_F(DefaultObjects, AnEmptyProjectGainsEveryBuiltInObject)
{
    {
        // Timelines 3 and 7 in array 14 and a cue list only at 3 in array 15 set up one timeline
        // that has no cue list.
        Archive::EditContext context(database.id);
        ModelTest::addAt(14, 3, new Timeline);
        ModelTest::addAt(14, 7, new Timeline);
        ModelTest::addAt(15, 3, new Cuelist);
        context.commit();
    }
    addMissing();
    const std::uint32_t db = database.id;

    // Array 0 gets slots 0, 2 to 11, 13 and 14, each with its own class, while slots 1 and 12 stay
    // empty.
    EXPECT_TRUE(holds<ProjectProperties>(0, 0, db));
    EXPECT_TRUE(holds<GuiFeatures>(0, 2, db));
    EXPECT_TRUE(holds<TimecodeBuses>(0, 3, db));
    EXPECT_TRUE(holds<AudioBuses>(0, 4, db));
    EXPECT_TRUE(holds<EthernetSources>(0, 5, db));
    EXPECT_TRUE(holds<WebInterfaceProperties>(0, 6, db));
    EXPECT_TRUE(holds<TriggerDirectory>(0, 7, db));
    EXPECT_TRUE(holds<DaliSceneDirectory>(0, 8, db));
    EXPECT_TRUE(holds<DaliProjectProperties>(0, 9, db));
    EXPECT_TRUE(holds<CustomProperties>(0, 10, db));
    EXPECT_TRUE(holds<TextSlotValues>(0, 11, db));
    EXPECT_TRUE(holds<NonLocalControllerAddresses>(0, 13, db));
    EXPECT_TRUE(holds<IoMTypeTracker>(0, 14, db));
    EXPECT_FALSE(Archive::get(0, 1, db).hasObject()) << "misc 1 holds nothing";
    EXPECT_FALSE(Archive::get(0, 12, db).hasObject()) << "misc 12 is for old projects only";

    // Array 42 gets exactly one replication object. Its uuid is the database's unique id and its
    // name is the default of a fresh ProjectReplication.
    const Archive::ConstObjectPtr<ProjectReplication> replication = Archive::get(42, 0, db);
    ASSERT_TRUE(replication);
    EXPECT_EQ(Archive::getDatabaseUniqueId(db), replication->uuid);
    EXPECT_EQ(ProjectReplication().name, replication->name);
    EXPECT_EQ(1u, Archive::getArrayObjectCount(42, db));

    // Groups 0 to 3 take these names in id order, and group 0 lists group 1 only.
    const char *groupNames[] = {"All Groups", "All Fixtures", "All Pixel Matrices",
                                "Unpatched DALI Fixtures"};
    for (std::uint32_t id = 0; id < 4; ++id) {
        const Archive::ConstObjectPtr<Group> group = Archive::get(Group::ArrayId, id, db);
        ASSERT_TRUE(group) << id;
        EXPECT_EQ(QString::fromLatin1(groupNames[id]), group->getName()) << id;
    }
    EXPECT_EQ(4u, Archive::getArrayObjectCount(Group::ArrayId, db));
    const Archive::ConstObjectPtr<Group> allGroups = Archive::get(Group::ArrayId, 0, db);
    EXPECT_EQ(std::vector<FixOrGroupKey>{FixOrGroupKey::group(1)}, allGroups->getKeys());

    // Array 28 gets folders 0 to 2. Arrays 32, 33 and 31 end with 8, 18 and 8 objects, FX table 17
    // equals FxTable::makeDefault(17), and dimmer curve 7 is named Square Law.
    for (std::uint32_t folder : {0, 1, 2})
        EXPECT_TRUE(holds<ObjectFolder>(28, folder, db)) << folder;
    EXPECT_EQ(3u, Archive::getArrayObjectCount(28, db));

    EXPECT_EQ(8u, Archive::getArrayObjectCount(32, db));
    EXPECT_EQ(18u, Archive::getArrayObjectCount(33, db));
    EXPECT_EQ(8u, Archive::getArrayObjectCount(31, db));
    const Archive::ConstObjectPtr<FxTable> random = Archive::get(33, 17, db);
    ASSERT_TRUE(random);
    EXPECT_EQ(FxTable::makeDefault(17), *random);
    const Archive::ConstObjectPtr<DimmerCurve> squareLaw = Archive::get(31, 7, db);
    ASSERT_TRUE(squareLaw);
    EXPECT_EQ(QStringLiteral("Square Law"), squareLaw->name);

    // Cue list 7 is added for timeline 7, and the existing cue list 3 stays, so array 15 holds
    // two.
    EXPECT_TRUE(holds<Cuelist>(15, 7, db)) << "the timeline without a cue list gains one";
    EXPECT_EQ(2u, Archive::getArrayObjectCount(15, db));
}

TEST_F(DefaultObjects, ASecondCallAddsNothing)
{
    addMissing();
    // The snapshot is taken after one committed call, so the second call must leave both counts
    // and sequence numbers as they are.
    const auto countsBefore = counts();
    const auto versionsBefore = versions();
    addMissing();
    EXPECT_EQ(countsBefore, counts());
    EXPECT_EQ(versionsBefore, versions());

    // Nor does a second call inside the same transaction: it sees the first call's objects.
    Archive::EditContext context(database.id);
    EXPECT_NO_THROW(Quorvel::addMissingObjects(database.id));
    context.commit();
    EXPECT_EQ(countsBefore, counts());
    EXPECT_EQ(versionsBefore, versions());
}

TEST_F(DefaultObjects, TwiceBeforeTheFirstCommitAddsEachObjectOnce)
{
    {
        // Both calls share one transaction, so the second sees the first's uncommitted objects.
        // The counts match a single call, and group 0 still has one key.
        Archive::EditContext context(database.id);
        Quorvel::addMissingObjects(database.id);
        Quorvel::addMissingObjects(database.id);
        context.commit();
    }
    EXPECT_EQ(1u, Archive::getArrayObjectCount(42, database.id));
    EXPECT_EQ(4u, Archive::getArrayObjectCount(Group::ArrayId, database.id));
    EXPECT_EQ(1u, Archive::ConstObjectPtr<Group>(Archive::get(Group::ArrayId, 0, database.id))
                      ->getKeys()
                      .size());
    EXPECT_EQ(8u, Archive::getArrayObjectCount(32, database.id));
    EXPECT_EQ(18u, Archive::getArrayObjectCount(33, database.id));
    EXPECT_EQ(8u, Archive::getArrayObjectCount(31, database.id));
}

TEST_F(DefaultObjects, ObjectsAlreadyThereAreLeftUntouched)
{
    // A fresh uuid that differs from the database's id, so a rewrite of the replication object
    // would show.
    const QUuid otherUuid = QUuid::createUuid();
    {
        Archive::EditContext context(database.id);
        auto *properties = new ProjectProperties;
        properties->name = QStringLiteral("Show");
        ModelTest::addAt(0, 0, properties);
        auto *replication = new ProjectReplication;
        replication->uuid = otherUuid;
        ModelTest::addAt(42, 0, replication);
        auto *path = new CrossfadePath;
        path->name = QStringLiteral("Mine");
        // A custom path at slot 3 of array 32 keeps its name, and the array still ends with 8
        // objects, so only the empty slots were filled.
        ModelTest::addAt(32, 3, path);
        context.commit();
    }
    addMissing();
    EXPECT_EQ(QStringLiteral("Show"),
              Archive::ConstObjectPtr<ProjectProperties>(Archive::get(0, 0, database.id))->name);
    EXPECT_EQ(otherUuid,
              Archive::ConstObjectPtr<ProjectReplication>(Archive::get(42, 0, database.id))->uuid);
    EXPECT_EQ(QStringLiteral("Mine"),
              Archive::ConstObjectPtr<CrossfadePath>(Archive::get(32, 3, database.id))->name);
    EXPECT_EQ(8u, Archive::getArrayObjectCount(32, database.id));
}

TEST_F(DefaultObjects, AllGroupsListsAllFixturesOnce)
{
    {
        Archive::EditContext context(database.id);
        // Group 0 has another name but already holds the key for group 1. The call neither renames
        // it nor adds the key a second time.
        auto *allGroups = new Group;
        allGroups->setName(QStringLiteral("Everything"));
        allGroups->insertKey(FixOrGroupKey::group(1), -1);
        ModelTest::addAt(Group::ArrayId, 0, allGroups);
        context.commit();
    }
    addMissing();
    const Archive::ConstObjectPtr<Group> allGroups = Archive::get(Group::ArrayId, 0, database.id);
    ASSERT_TRUE(allGroups);
    EXPECT_EQ(QStringLiteral("Everything"), allGroups->getName());
    EXPECT_EQ(std::vector<FixOrGroupKey>{FixOrGroupKey::group(1)}, allGroups->getKeys());
    EXPECT_EQ(4u, Archive::getArrayObjectCount(Group::ArrayId, database.id));
}

TEST_F(DefaultObjects, FailuresOfTheStore)
{
    // An object of another class in a slot counts as missing; adding at its id fails.
    {
        Archive::EditContext context(database.id);
        // A GuiFeatures object sits in slot 0 of array 0, where ProjectProperties is expected.
        ModelTest::addAt(0, 0, new GuiFeatures);
        context.commit();
    }
    {
        // The context is never committed. The error carries IdAllocationFailedOnAdd and names
        // array 0 as the array that failed.
        Archive::EditContext context(database.id);
        try {
            Quorvel::addMissingObjects(database.id);
            ADD_FAILURE() << "no error";
        } catch (const Archive::archive_exception &error) {
            EXPECT_EQ(Archive::IdAllocationFailedOnAdd, error.code());
            EXPECT_EQ(0u, error.arrayId());
        }
    }

    // Without a transaction nothing can be added.
    try {
        Quorvel::addMissingObjects(database.id);
        ADD_FAILURE() << "no error";
    } catch (const Archive::archive_exception &error) {
        // The code is checked without a transaction, so the failure comes from the missing
        // transaction and not from slot 0.
        EXPECT_EQ(Archive::EditTransactionNotStarted, error.code());
    }
}

} // namespace
