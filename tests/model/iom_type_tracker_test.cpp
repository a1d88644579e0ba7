/*
 * Checks the tracker that hands out per-kind type numbers to I/O modules and records which module
 * owns each number, and the instance record that ties a module to a controller. Numbers come from
 * a free bit set per kind, lowest first, and the module look-up maps each key of kind and number
 * to a module id. Removing and restoring read a module's keys from the project database, so those
 * tests run in a fixture that holds an in-memory database with the module array. The last tests
 * cover streaming and the version gates of both records.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QUuid>

#include "frelm_core/stream_containers.h"
#include "model/iomodules/io_module.h"
#include "model/iomodules/iom_instance.h"
#include "project_store/archive/database.h"

#include "model_test_support.h"
#include "value_record_support.h"

using namespace ModelTest;

namespace {

// The three kinds the tracker knows; each has its own free set, where a set bit means the number
// is free.
constexpr std::uint32_t Triggers = IoMTypeKey::TriggerKind;
constexpr std::uint32_t Conditions = IoMTypeKey::ConditionKind;
constexpr std::uint32_t Actions = IoMTypeKey::ActionKind;

TEST(IoMTypeTracker, HandsOutTheLowestFreeNumberPerKind)
{
    IoMTypeTracker tracker;
    // Numbers start at 0 for each kind and rise by one; a number never handed out maps to
    // 0xFFFFFFFF.
    EXPECT_EQ(0, tracker.allocateTypeForModuleId(Conditions, 7));
    EXPECT_EQ(1, tracker.allocateTypeForModuleId(Conditions, 7));
    EXPECT_EQ(2, tracker.allocateTypeForModuleId(Conditions, 7));
    EXPECT_EQ(7u, tracker.getModuleIdForType(IoMTypeKey(Conditions, 1)));
    EXPECT_EQ(0xFFFFFFFFu, tracker.getModuleIdForType(IoMTypeKey(Conditions, 3)));
    // Triggers starts again at 0, and the four allocations leave four look-up entries.
    EXPECT_EQ(0, tracker.allocateTypeForModuleId(Triggers, 8));
    EXPECT_EQ(8u, tracker.getModuleIdForType(IoMTypeKey(Triggers, 0)));
    EXPECT_EQ(4u, tracker.getModuleLookup().size());
}

TEST(IoMTypeTracker, AnUnknownKindOrAFullKindGivesNoNumber)
{
    IoMTypeTracker tracker;
    // Kind 19 is not one of the three, so the answer is 0xFFFF and nothing is recorded.
    EXPECT_EQ(0xFFFF, tracker.allocateTypeForModuleId(19, 1));
    EXPECT_TRUE(tracker.getModuleLookup().empty());

    // Each kind has 32768 numbers, 0 to 32767; once all are taken the next request gets 0xFFFF.
    for (std::uint32_t i = 0; i < 32768; ++i)
        ASSERT_EQ(i, tracker.allocateTypeForModuleId(Actions, 1));
    EXPECT_EQ(0xFFFF, tracker.allocateTypeForModuleId(Actions, 2));
    EXPECT_EQ(32768u, tracker.getModuleLookup().size());
    // 0xFFFF never becomes a look-up key, even when the kind is full.
    EXPECT_EQ(0xFFFFFFFFu, tracker.getModuleIdForType(IoMTypeKey(Actions, 0xFFFF)));
    // The other kinds are untouched.
    EXPECT_EQ(0, tracker.allocateTypeForModuleId(Triggers, 2));
}

// A tracker read from a project may have more bits than 16-bit numbers; the number that
// means "none" is never handed out.
TEST(IoMTypeTracker, NeverHandsOutTheNumberThatMeansNone)
{
    // The stream holds an empty look-up and a Triggers set of 0x10001 bits in which only 0xFFFF
    // and 0x10000 are free.
    const QByteArray bytes = ModelTest::binaryBytes([](OutStream &out) {
        out << std::map<IoMTypeKey, std::uint32_t>();
        StreamBitSet bits(0x10001);
        bits.set(0xFFFF);
        bits.set(0x10000);
        out << std::map<std::uint32_t, StreamBitSet>{{Triggers, bits}};
    });
    IoMTypeTracker tracker;
    loadBytes(tracker, bytes, CurrentVersion);
    // 0xFFFF is skipped although marked free, and 0x10000 does not fit in 16 bits, so nothing is
    // handed out or recorded.
    EXPECT_EQ(0xFFFF, tracker.allocateTypeForModuleId(Triggers, 3));
    EXPECT_TRUE(tracker.getModuleLookup().empty());
}

// A database with the module array, for the removal and restoring of modules.
class IoModuleDatabase : public ::testing::Test
{
protected:
    // The arrays the database is built with, ending with a row whose first field is 0xFFFFFFFF.
    static inline const Archive::ArrayInitialiser rows[] = {
        {0, 0x80000000u, QStringLiteral("misc"), 15},
        {40, 0x80000000u, QStringLiteral("io_module"), 256},
        {0xFFFFFFFFu, 0, QString(), 0},
    };

    // Adds and commits a module whose look-ups record the keys.
    std::uint32_t addModule(std::uint32_t wanted, const std::vector<IoMTypeKey> &keys)
    {
        // The module records a template index per key; these keys are what removal and restoring
        // read back as the module's numbers.
        auto *module = new IoModule;
        std::uint16_t index = 0;
        for (const IoMTypeKey &key : keys)
            module->setTemplateIndex(key, index++);
        // The edit context opens a transaction, and commit makes the module committed, which is
        // the state removal reads.
        Archive::EditContext edit(database.id);
        const std::uint32_t id = addAt(IoModule::ArrayId, wanted, module);
        edit.commit();
        return id;
    }

    ScopedProjectDatabase database{rows};
};

// Numbers 0 and 2 of kind 18 belong to module A, number 1 to module B.
TEST_F(IoModuleDatabase, RemovingAndRestoringAModuleFreesAndRetakesItsNumbers)
{
    IoMTypeTracker tracker;
    const std::uint32_t a = 4;
    const std::uint32_t b = 5;
    // The tracker hands out the numbers first, then the modules are stored with matching keys, so
    // tracker and database agree.
    ASSERT_EQ(0, tracker.allocateTypeForModuleId(Actions, a));
    ASSERT_EQ(1, tracker.allocateTypeForModuleId(Actions, b));
    ASSERT_EQ(2, tracker.allocateTypeForModuleId(Actions, a));
    addModule(a, {IoMTypeKey(Actions, 0), IoMTypeKey(Actions, 2)});
    addModule(b, {IoMTypeKey(Actions, 1)});

    // Each branch works on its own copy, so both start from the same allocated state.
    IoMTypeTracker removed = tracker;
    removed.removeModuleFromTypeLookup(a);
    EXPECT_EQ(0xFFFFFFFFu, removed.getModuleIdForType(IoMTypeKey(Actions, 0)));
    EXPECT_EQ(b, removed.getModuleIdForType(IoMTypeKey(Actions, 1)));
    // Removing A frees 0 and 2, which are handed out again before 3, while B keeps 1.
    EXPECT_EQ(0, removed.allocateTypeForModuleId(Actions, 9));
    EXPECT_EQ(2, removed.allocateTypeForModuleId(Actions, 9));
    EXPECT_EQ(3, removed.allocateTypeForModuleId(Actions, 9));

    IoMTypeTracker restored = tracker;
    restored.removeModuleFromTypeLookup(a);
    // Restoring A marks its numbers taken again, so the next free number is 3.
    restored.restoreModuleToTypeLookup(a);
    EXPECT_EQ(a, restored.getModuleIdForType(IoMTypeKey(Actions, 0)));
    EXPECT_EQ(a, restored.getModuleIdForType(IoMTypeKey(Actions, 2)));
    EXPECT_EQ(3, restored.allocateTypeForModuleId(Actions, 9));
}

// Removal reads the module as committed, restoring as the transaction sees it.
TEST_F(IoModuleDatabase, RestoringReadsTheModuleOfTheTransaction)
{
    IoMTypeTracker tracker;
    // The module is added inside a transaction that is never committed.
    Archive::EditContext edit(database.id);
    auto *module = new IoModule;
    module->setTemplateIndex(IoMTypeKey(Triggers, 6), 0);
    addAt(IoModule::ArrayId, 3, module);

    tracker.removeModuleFromTypeLookup(3); // not committed yet: nothing to free
    EXPECT_TRUE(tracker.getModuleLookup().empty());
    tracker.restoreModuleToTypeLookup(3);
    EXPECT_EQ(3u, tracker.getModuleIdForType(IoMTypeKey(Triggers, 6)));
    // Restoring reads the uncommitted module, maps number 6 to it and clears that bit in the free
    // set.
    EXPECT_FALSE(tracker.getFreeTypes().at(Triggers).test(6));
}

// A module of a loaded project may name numbers of a kind the tracker does not know, or
// beyond the kind's range: those are left alone, and so is a module that does not exist.
TEST_F(IoModuleDatabase, NumbersOutsideTheTrackerAreLeftAlone)
{
    IoMTypeTracker tracker;
    // Four keys: a kind the tracker lacks, a number past 32767, the number meaning none, and one
    // valid number.
    const IoMTypeKey unknownKind(19, 0);
    const IoMTypeKey beyondRange(Conditions, 40000);
    const IoMTypeKey noType(Conditions, 0xFFFF);
    const IoMTypeKey inRange(Conditions, 12);
    addModule(6, {unknownKind, beyondRange, noType, inRange});

    // Only the valid key is taken; the others neither enter the look-up nor add or grow a free
    // set.
    tracker.restoreModuleToTypeLookup(6);
    EXPECT_EQ(1u, tracker.getModuleLookup().size());
    EXPECT_EQ(6u, tracker.getModuleIdForType(inRange));
    EXPECT_EQ(3u, tracker.getFreeTypes().size());
    // The Conditions set keeps its 32768 bits although number 40000 was named.
    EXPECT_EQ(32768u, tracker.getFreeTypes().at(Conditions).size());

    tracker.removeModuleFromTypeLookup(6);
    EXPECT_TRUE(tracker.getModuleLookup().empty());
    // Removal frees 12 again, so every Conditions number is free.
    EXPECT_TRUE(tracker.getFreeTypes().at(Conditions).all());

    // Ids 77 and 0xFFFFFFFF name no module, so removing or restoring them must leave the saved
    // bytes unchanged.
    const QByteArray before = ModelTest::savedBytes(tracker);
    tracker.removeModuleFromTypeLookup(77);
    tracker.restoreModuleToTypeLookup(77);
    tracker.restoreModuleToTypeLookup(0xFFFFFFFFu);
    EXPECT_EQ(before, ModelTest::savedBytes(tracker));
}

TEST(IoMTypeTracker, RoundTripsAndVersionGates)
{
    IoMTypeTracker tracker;
    tracker.allocateTypeForModuleId(Actions, 3);
    tracker.allocateTypeForModuleId(Triggers, 4);
    expectSameBytesAfterReloading(tracker);

    // Up to version 121 a map by package identifier stood between the two maps; it is read
    // and dropped.
    for (const std::uint16_t version : {121, 122}) {
        const QByteArray bytes = ModelTest::binaryBytes([&](OutStream &out) {
            out << std::map<IoMTypeKey, std::uint32_t>{{IoMTypeKey(Actions, 0), 3}};
            if (version <= 121)
                out << std::map<QUuid, std::uint32_t>{{QUuid::createUuid(), 1}};
            // An 8-bit free set with only bit 1 free: the next Actions number is 1, and Triggers,
            // which has no set in the stream, yields 0xFFFF.
            StreamBitSet bits(8);
            bits.set(1);
            out << std::map<std::uint32_t, StreamBitSet>{{Actions, bits}};
        });
        IoMTypeTracker loaded;
        loadBytes(loaded, bytes, version);
        EXPECT_EQ(3u, loaded.getModuleIdForType(IoMTypeKey(Actions, 0))) << version;
        // The loaded tracker holds only the one set read, so a kind missing from the stream has no
        // numbers.
        ASSERT_EQ(1u, loaded.getFreeTypes().size()) << version;
        EXPECT_EQ(8u, loaded.getFreeTypes().at(Actions).size()) << version;
        EXPECT_EQ(1, loaded.allocateTypeForModuleId(Actions, 5)) << version;
        EXPECT_EQ(0xFFFF, loaded.allocateTypeForModuleId(Triggers, 5)) << version;
    }
}

TEST(IoMInstance, PropertyValues)
{
    IoMInstance instance;
    // A new instance has moduleId 0xFFFFFFFF and controllerId 0xFFFFFFFC.
    EXPECT_EQ(0xFFFFFFFFu, instance.moduleId);
    EXPECT_EQ(0xFFFFFFFCu, instance.controllerId);
    EXPECT_FALSE(instance.getPropertyValue(QStringLiteral("port")).isValid());
    instance.setPropertyValue(QStringLiteral("port"), QStringLiteral("8080"));
    // The stored value keeps its QVariant type; the text "8080" is not turned into a number.
    EXPECT_EQ(QVariant::String, instance.getPropertyValue(QStringLiteral("port")).type());
    EXPECT_EQ(QVariant(QStringLiteral("8080")), instance.getPropertyValue(QStringLiteral("port")));

    // Setting the instance's own values back leaves the single entry in place.
    instance.setPropertyValues(instance.getPropertyValues());
    EXPECT_EQ(1u, instance.getPropertyValues().size());
    // setPropertyValues replaces the whole map, so "port" is gone afterwards.
    instance.setPropertyValues({{QStringLiteral("a"), 1}, {QStringLiteral("b"), true}});
    EXPECT_FALSE(instance.getPropertyValue(QStringLiteral("port")).isValid());
    EXPECT_EQ(QVariant(true), instance.getPropertyValue(QStringLiteral("b")));
}

TEST(IoMInstance, RoundTripsAndTheControllerFromVersion142)
{
    IoMInstance instance;
    instance.moduleId = 3;
    instance.controllerId = 12;
    instance.name = QStringLiteral("Instance");
    instance.number = 4;
    instance.setPropertyValues(
        {{QStringLiteral("a"), 1.5}, {QStringLiteral("b"), QStringLiteral("text")}});
    expectSameBytesAfterReloading(instance);

    for (const std::uint16_t version : {141, 142}) {
        // The stream order is module id, the controller id from version 142, the property map, the
        // name and the number; at 141 the controller is absent and reads as 0xFFFFFFFC.
        const QByteArray bytes = ModelTest::binaryBytes([&](OutStream &out) {
            out << 3u;
            if (version >= 142)
                out << 12u;
            out << std::map<QString, QVariant>{{QStringLiteral("a"), QVariant(2)}}
                << QStringLiteral("n") << std::uint16_t(9);
        });
        IoMInstance loaded;
        loadBytes(loaded, bytes, version);
        EXPECT_EQ(3u, loaded.moduleId);
        EXPECT_EQ(version >= 142 ? 12u : 0xFFFFFFFCu, loaded.controllerId) << version;
        EXPECT_EQ(QVariant(2), loaded.getPropertyValue(QStringLiteral("a")));
        EXPECT_EQ(9, loaded.number);
    }
}

} // namespace
