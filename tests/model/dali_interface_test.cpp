/*
 * Tests the DALI model records. It covers group numbering and storage in DaliInterface, the 64
 * short-address slots that hold fixture ids, and the emergency test schedules. It also checks
 * scene levels and the byte layouts of DaliGroup, DaliInterface, DaliScene, DaliProjectProperties
 * and DaliFixtureProperties. Expected bytes are written as hex text and compared with sameBytes.
 * The round trips make each record from its registry tag, load saved binary or text into it and
 * compare the bytes it saves again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frelm_core/stream_containers.h"
#include "frelm_core/tag_registry.h"
#include "model/dali/dali_fixture_properties.h"
#include "model/dali/dali_interface.h"
#include "model/dali/dali_project_properties.h"
#include "model/dali/dali_scene.h"
#include "model/object_base_box.h"

#include "../frelm_core/byte_compare.h"
#include "model_test_support.h"

using namespace ModelTest;

namespace {

// Answer of addGroup and unpatch when nothing was added or patched, and the content of an empty
// short-address slot.
constexpr std::uint32_t None = 0xFFFFFFFFu;

// Each group gets a name from its id and one member bit, taken modulo 64 so any id gives an index
// from 0 to 63.
DaliInterface interfaceWithGroups(const std::vector<std::uint32_t> &ids)
{
    DaliInterface dali;
    for (std::uint32_t id : ids) {
        DaliGroup group;
        group.name = QStringLiteral("G%1").arg(id);
        group.members.set(id % 64);
        dali.insertGroup(id, group);
    }
    return dali;
}

// The ids come out in the map's key order, and the expected vectors rely on that ascending order.
std::vector<std::uint32_t> groupIds(const DaliInterface &dali)
{
    std::vector<std::uint32_t> ids;
    for (const auto &group : dali.groups)
        ids.push_back(group.first);
    return ids;
}

// Inclusive at both ends, so range(0, 15) gives 16 ids.
std::vector<std::uint32_t> range(std::uint32_t first, std::uint32_t last)
{
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

TEST(DaliInterface, AddGroup)
{
    struct Case
    {
        const char *name;
        std::vector<std::uint32_t> existing;
        std::uint32_t asked;
        std::uint32_t answer;
        std::vector<std::uint32_t> after;
    };
    // withoutSeven is 0 to 15 without 7. fifteenAndForty holds 16 groups with one id above 15, and
    // fourteenAndForty holds 15 such groups, so its after list gains 14.
    std::vector<std::uint32_t> withoutSeven = range(0, 15);
    withoutSeven.erase(withoutSeven.begin() + 7);
    std::vector<std::uint32_t> fifteenAndForty = range(0, 14);
    fifteenAndForty.push_back(40);
    std::vector<std::uint32_t> fourteenAndForty = range(0, 13);
    fourteenAndForty.push_back(40);
    std::vector<std::uint32_t> fourteenAndFortyAfter = range(0, 14);
    fourteenAndFortyAfter.push_back(40);
    // addGroup(None) takes the lowest free id from 0 to 15, and a given id must be below 16 and
    // free. The cap is 16 groups counting ids above 15, so 0 to 14 plus 40 is full while 0 to 13
    // plus 40 still gets 14.
    const Case cases[] = {
        {"first free of none", {}, None, 0, {0}},
        {"gap filled", {0, 1, 3}, None, 2, {0, 1, 2, 3}},
        {"lowest free", {1, 2}, None, 0, {0, 1, 2}},
        {"after the run", {0, 1, 2}, None, 3, {0, 1, 2, 3}},
        {"last free", withoutSeven, None, 7, range(0, 15)},
        {"full, any", range(0, 15), None, None, range(0, 15)},
        {"full, given", range(0, 15), 3, None, range(0, 15)},
        {"given id", {0}, 15, 15, {0, 15}},
        {"id 16", {}, 16, None, {}},
        {"taken", {5}, 5, None, {5}},
        {"16 groups with one above 15", fifteenAndForty, None, None, fifteenAndForty},
        {"15 groups with one above 15", fourteenAndForty, None, 14, fourteenAndFortyAfter},
    };
    for (const Case &c : cases) {
        DaliInterface dali = interfaceWithGroups(c.existing);
        EXPECT_EQ(c.answer, dali.addGroup(c.asked)) << c.name;
        EXPECT_EQ(c.after, groupIds(dali)) << c.name;
        if (c.answer != None) {
            // A successful add inserts a default group, with no name and no members.
            EXPECT_EQ(DaliGroup(), dali.groups.at(c.answer)) << c.name << ": a new group is empty";
        }
    }

    // A refused id leaves the group that has it untouched.
    DaliInterface dali = interfaceWithGroups({5});
    // Group 5 has a name and member bit 5, and refusing its taken id must leave both as they were.
    const DaliGroup before = dali.groups.at(5);
    dali.addGroup(5);
    EXPECT_EQ(before, dali.groups.at(5));
}

TEST(DaliInterface, InsertAndRemoveGroup)
{
    DaliInterface dali = interfaceWithGroups(range(0, 15));
    DaliGroup group;
    group.name = QStringLiteral("Corridor");
    group.members.set(63);
    dali.insertGroup(40, group); // no limit on the id or the count
    // Now 17 groups exist, so addGroup refuses both an automatic and a given id, although
    // insertGroup went past the cap.
    EXPECT_EQ(17u, dali.groups.size());
    EXPECT_EQ(group, dali.groups.at(40));
    EXPECT_EQ(None, dali.addGroup(None));
    EXPECT_EQ(None, dali.addGroup(3));

    DaliGroup replacement;
    replacement.name = QStringLiteral("Stairs");
    dali.insertGroup(40, replacement); // an existing group takes name and members
    EXPECT_EQ(replacement, dali.groups.at(40));

    // removeGroup returns the group it took out; an absent id yields a default group.
    EXPECT_EQ(replacement, dali.removeGroup(40));
    EXPECT_EQ(16u, dali.groups.size());
    EXPECT_EQ(DaliGroup(), dali.removeGroup(40)); // absent: empty group, nothing changes
    EXPECT_EQ(16u, dali.groups.size());
    // Removing group 3 leaves 16 groups with id 3 free, so the next automatic add reuses it as the
    // lowest free id.
    EXPECT_EQ(QStringLiteral("G3"), dali.removeGroup(3).name);
    EXPECT_EQ(3u, dali.addGroup(None));
}

TEST(DaliInterface, PatchAndUnpatch)
{
    DaliInterface dali;
    // A new interface has 64 slots, all None, and no patches.
    EXPECT_EQ(std::vector<std::uint32_t>(64, None), dali.shortAddresses);
    EXPECT_EQ(0u, dali.getPatchCount());

    dali.patch(0, 100);
    dali.patch(63, 163);
    EXPECT_EQ(2u, dali.getPatchCount());
    dali.patch(0, 101); // replaces, counts once
    EXPECT_EQ(2u, dali.getPatchCount());
    // Slots 64 and 255 are out of range and are ignored, so the vector stays 64 long.
    dali.patch(64, 200);
    dali.patch(255, 200);
    EXPECT_EQ(64u, dali.shortAddresses.size());
    EXPECT_EQ(2u, dali.getPatchCount());

    // unpatch returns the fixture id that was in the slot and empties it. An out-of-range, empty
    // or already emptied slot gives None.
    EXPECT_EQ(None, dali.unpatch(64));
    EXPECT_EQ(None, dali.unpatch(10)); // not patched
    EXPECT_EQ(101u, dali.unpatch(0));
    EXPECT_EQ(None, dali.unpatch(0));
    EXPECT_EQ(163u, dali.unpatch(63));
    EXPECT_EQ(0u, dali.getPatchCount());
}

// An interface stored with fewer slots loads as it is; patching fills up the missing slots.
TEST(DaliInterface, ShortSlotVectorFromAFile)
{
    DaliInterface stored;
    // Only two slots, the second one empty; the load keeps that size instead of padding it to 64.
    stored.shortAddresses = {7, None};
    DaliInterface loaded;
    loadBytes(loaded, savedBytes(stored), CurrentVersion);
    EXPECT_EQ(stored.shortAddresses, loaded.shortAddresses);
    EXPECT_EQ(1u, loaded.getPatchCount());
    // Slot 40 lies past the stored size, so it reads as not patched.
    EXPECT_EQ(None, loaded.unpatch(40));
    // Patching grows the vector to 64 slots and keeps slot 0.
    loaded.patch(40, 12);
    EXPECT_EQ(64u, loaded.shortAddresses.size());
    EXPECT_EQ(7u, loaded.shortAddresses[0]);
    EXPECT_EQ(12u, loaded.unpatch(40));
}

TEST(DaliInterface, EmergencyTestSchedules)
{
    DaliInterface dali;
    DaliTestSchedule first;
    first.setDaily(DailyRecurPattern{4});
    DaliTestSchedule second;
    second.setWeekly(WeeklyRecurPattern::fromWeekDays(0x03));
    dali.setEmergencyTestSchedule(FirstDaliTest, first);
    dali.setEmergencyTestSchedule(SecondDaliTest, second);
    // Setting with type 2 is ignored, since the second schedule stays as set. Reading with type 2
    // and modifying with type 7 both reach the second schedule.
    dali.setEmergencyTestSchedule(static_cast<DaliTestType>(2), DaliTestSchedule());
    EXPECT_EQ(first, dali.getEmergencyTestSchedule(FirstDaliTest));
    EXPECT_EQ(second, dali.getEmergencyTestSchedule(SecondDaliTest));
    EXPECT_EQ(second, dali.getEmergencyTestSchedule(static_cast<DaliTestType>(2)));
    dali.modEmergencyTestSchedule(static_cast<DaliTestType>(7)).hour = 6;
    EXPECT_EQ(6, dali.testSettings.schedule2.hour);

    DaliProjectProperties project;
    // The project properties also ignore a set with type 2, and their first schedule stays
    // default.
    project.setEmergencyTestSchedule(SecondDaliTest, first);
    project.setEmergencyTestSchedule(static_cast<DaliTestType>(2), second);
    EXPECT_EQ(first, project.getEmergencyTestSchedule(SecondDaliTest));
    EXPECT_EQ(DaliTestSchedule(), project.getEmergencyTestSchedule(FirstDaliTest));
}

TEST(DaliGroup, ByteLayout)
{
    DaliGroup group;
    group.name = QStringLiteral("A");
    group.members.set(0);
    group.members.set(9);
    group.members.set(63);
    // save writes the bare group. The expected bytes hold the name "A" and member bits 0, 9 and
    // 63.
    const QByteArray bytes = binaryBytes([&](OutStream &out) { group.save(out); });
    EXPECT_TRUE(sameBytes(hexBytes("00000002 0041 0013 01 02 00 00 00 00 00 80"), bytes));

    Quorvel::ValueBox<DaliGroup> loaded;
    loaded.value.members.set(5); // replaced by the load
    loadBytes(loaded, bytes, CurrentVersion);
    EXPECT_EQ(group, loaded.value);
}

TEST(DaliInterface, DefaultLayout)
{
    // Builds the expected bytes of a default interface, with one None word for each of the 64
    // slots and the default schedule bytes written twice.
    std::string slotHex;
    for (int i = 0; i < 64; ++i)
        slotHex += "FFFFFFFF";
    const std::string defaultSchedule = "00 00 02 01 00 01 00";
    const std::string expected = "00000000 FFFFFFFF 0006 00000040 " + slotHex
                                 + " 0008 00000000 00 00CE 00 00 00BC " + defaultSchedule + " 00BC "
                                 + defaultSchedule;
    EXPECT_TRUE(sameBytes(hexBytes(expected.c_str()), savedBytes(DaliInterface())));
}

TEST(DaliScene, LevelsAndLayout)
{
    DaliScene scene;
    // A fixture that was never set reads as level 255.
    EXPECT_EQ(255, scene.getLevel(7));
    scene.setLevel(7, 0);
    // Any 32-bit fixture id is kept, and a second set on id 3 replaces its first level.
    scene.setLevel(0xFFFFFFF0u, 200);
    scene.setLevel(3, 9);
    scene.setLevel(3, 10);
    EXPECT_EQ(0, scene.getLevel(7));
    EXPECT_EQ(10, scene.getLevel(3));
    EXPECT_EQ(255, scene.getLevel(4));
    scene.name = QStringLiteral("S");
    // Levels are saved in ascending order of fixture id, not in the order they were set.
    EXPECT_TRUE(
        sameBytes(hexBytes("00000002 0053 0008 00000003 00000003 0A 00000007 00 FFFFFFF0 C8"),
                  savedBytes(scene)));
}

// A fixture id that occurs twice reads into one entry, the later value winning; the load
// replaces whatever the scene held.
TEST(DaliScene, LoadReplacesAndLaterEntryWins)
{
    DaliScene scene;
    scene.setLevel(99, 1);
    loadBytes(scene, hexBytes("00000000 0008 00000002 00000005 10 00000005 20"), CurrentVersion);
    EXPECT_EQ(QString(""), scene.name);
    EXPECT_EQ((std::map<std::uint32_t, std::uint8_t>{{5, 0x20}}), scene.levels);
}

TEST(DaliInterface, LoadReplacesAndLaterGroupWins)
{
    // The interface starts with groups 1 and 2; after the load, only the stored group 4 remains.
    DaliInterface dali = interfaceWithGroups({1, 2});
    // Two groups under id 4: the second one stays.
    const QByteArray bytes = hexBytes("00000009 00000000 0006 00000001 0000000C"
                                      " 0008 00000002"
                                      " 00000004 0084 00000002 0061 0013 01 00 00 00 00 00 00 00"
                                      " 00000004 0084 00000002 0062 0013 00 00 00 00 00 00 00 80"
                                      " 01 00CE 01 00 00BC 00 00 02 01 00 01 00"
                                      " 00BC 00 00 02 01 00 01 00");
    loadBytes(dali, bytes, CurrentVersion);
    EXPECT_EQ(9u, dali.number);
    // The load keeps the single stored slot rather than padding to 64.
    EXPECT_EQ(std::vector<std::uint32_t>{12}, dali.shortAddresses);
    ASSERT_EQ(std::vector<std::uint32_t>{4}, groupIds(dali));
    EXPECT_EQ(QStringLiteral("b"), dali.groups.at(4).name);
    EXPECT_TRUE(dali.groups.at(4).members.test(63));
    EXPECT_EQ(1u, dali.groups.at(4).members.count());
    EXPECT_TRUE(dali.hasOwnTestSettings);
    EXPECT_TRUE(dali.testSettings.flag1);
}

TEST(DaliInterface, DamagedSlotCountIsRefused)
{
    DaliInterface dali;
    // The slot count in these bytes is far larger than the data behind it, and the load must throw
    // std::runtime_error.
    EXPECT_THROW(
        loadBytes(dali, hexBytes("00000000 00000000 0006 7FFFFFFF 00000001"), CurrentVersion),
        std::runtime_error);
}

// Returns a new interface owned by the caller, with its fields away from their defaults. It has
// two patched slots, group 0 made by addGroup, group 40 made by insertGroup, its own test settings
// and a yearly second schedule.
DaliInterface *sampleInterface()
{
    auto *dali = new DaliInterface;
    dali->number = 3;
    dali->name = QStringLiteral("Büro DALI");
    dali->patch(0, 17);
    dali->patch(42, 18);
    dali->addGroup(None);
    dali->groups.at(0).name = QStringLiteral("Hall");
    dali->groups.at(0).members.set(42);
    DaliGroup far;
    far.name = QStringLiteral("Far");
    far.members.set(1);
    dali->insertGroup(40, far);
    dali->hasOwnTestSettings = true;
    dali->testSettings.flag2 = true;
    DaliTestSchedule schedule;
    schedule.hour = 3;
    schedule.setYearly(YearlyRecurPattern::fromWeekDay(LastWeek, 7, 0x0FFF));
    dali->setEmergencyTestSchedule(SecondDaliTest, schedule);
    return dali;
}

// Saving and loading each stored DALI record, in binary and text form, and cloning it, give
// an equal record; the registry makes each from its tag.
TEST(DaliRecords, RoundTrips)
{
    struct Case
    {
        const char *name;
        std::unique_ptr<Archive::ObjectBase> original;
    };
    auto *scene = new DaliScene;
    scene->name = QStringLiteral("Evening");
    scene->setLevel(17, 254);
    scene->setLevel(18, 0);
    auto *project = new DaliProjectProperties;
    project->testSettings.flag1 = true;
    project->modEmergencyTestSchedule(FirstDaliTest)
        .setMonthly(MonthlyRecurPattern::fromMonthDays(0x7FFFFFFF));
    auto *fixture = new Quorvel::ValueBox<DaliFixtureProperties>;
    fixture->value.address = 12;
    fixture->value.settings = {1, 2, 3, 4, 5, 6, 7, 8};
    fixture->value.daliFlag = true;

    // Each case owns its record through the unique_ptr, so the raw pointers made above are freed
    // with the array.
    Case cases[] = {
        {"DaliInterface", std::unique_ptr<Archive::ObjectBase>(sampleInterface())},
        {"DaliScene", std::unique_ptr<Archive::ObjectBase>(scene)},
        {"DaliProjectProperties", std::unique_ptr<Archive::ObjectBase>(project)},
        {"DaliFixtureProperties", std::unique_ptr<Archive::ObjectBase>(fixture)},
    };
    for (const Case &c : cases) {
        const Archive::ObjectBase &original = *c.original;
        const QByteArray bytes = savedBytes(original);
        std::unique_ptr<Archive::ObjectBase> fromBinary(
            TagRegistry::makeObject(original.getInstanceTag()));
        ASSERT_TRUE(fromBinary) << c.name;
        EXPECT_EQ(QString::fromLatin1(c.name), TagRegistry::getString(original.getInstanceTag()));
        // A freshly made object must save differently, or the load would not show that it changed
        // anything.
        EXPECT_NE(bytes, savedBytes(*fromBinary)) << c.name << ": the sample must differ";
        loadBytes(*fromBinary, bytes, CurrentVersion);
        // The loaded object must save exactly the original bytes.
        EXPECT_TRUE(sameBytes(bytes, savedBytes(*fromBinary))) << c.name;

        std::unique_ptr<Archive::ObjectBase> fromText(
            TagRegistry::makeObject(original.getInstanceTag()));
        textRoundTrip(original, *fromText);
        // The text path must give the same binary bytes as the original.
        EXPECT_TRUE(sameBytes(bytes, savedBytes(*fromText))) << c.name;

        std::unique_ptr<Archive::ObjectBase> copy(original.clone());
        ASSERT_TRUE(copy) << c.name;
        // A clone has the id 0xFFFFFFFF but saves the same bytes.
        EXPECT_EQ(0xFFFFFFFFu, copy->getObjectId());
        EXPECT_TRUE(sameBytes(bytes, savedBytes(*copy))) << c.name;
    }
}

TEST(DaliRecords, FieldsComeBack)
{
    std::unique_ptr<DaliInterface> original(sampleInterface());
    // With a real id set, the text load still returns equal fields, and the clone below still
    // drops the id.
    original->setObjectId(4);
    DaliInterface loaded;
    textRoundTrip(*original, loaded);
    EXPECT_EQ(original->number, loaded.number);
    EXPECT_EQ(original->name, loaded.name);
    EXPECT_EQ(original->shortAddresses, loaded.shortAddresses);
    EXPECT_EQ(original->groups, loaded.groups);
    EXPECT_EQ(original->hasOwnTestSettings, loaded.hasOwnTestSettings);
    EXPECT_EQ(original->testSettings, loaded.testSettings);

    // A clone is a deep copy without the object id.
    std::unique_ptr<DaliInterface> copy(static_cast<DaliInterface *>(original->clone()));
    // Clearing the original's members after cloning shows that the copy holds its own groups.
    original->groups.at(0).members.reset();
    EXPECT_TRUE(copy->groups.at(0).members.test(42));
    EXPECT_EQ(0xFFFFFFFFu, copy->getObjectId());
}

TEST(DaliFixtureProperties, DefaultsAndLayout)
{
    const DaliFixtureProperties defaults;
    // save writes the default record bare, while out << in the second layout puts the tag in front
    // of it.
    EXPECT_TRUE(sameBytes(hexBytes("FFFFFFFF FF 00 FE 01 FF 00 07 00 00"),
                          binaryBytes([&](OutStream &out) { defaults.save(out); })));
    DaliFixtureProperties changed;
    changed.address = 5;
    changed.daliFlag = true;
    // Framed by its tag when a fixture holds it.
    EXPECT_TRUE(sameBytes(hexBytes("00C7 00000005 FF 00 FE 01 FF 00 07 00 01"),
                          binaryBytes([&](OutStream &out) { out << changed; })));
}

} // namespace
