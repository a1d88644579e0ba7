#include <gtest/gtest.h>

#include <boost/dynamic_bitset.hpp>

#include <vector>

#include "frelm_core/stream_containers.h"
#include "model/groups/group.h"

#include "placed_fixtures.h"
#include "support/byte_compare.h"

using namespace ModelTest;

namespace {

Group groupOf(const std::vector<FixOrGroupKey> &keys)
{
    Group group;
    for (const FixOrGroupKey &key : keys)
        group.insertKey(key, -1);
    return group;
}

class GroupsInProject : public ProjectFixtures
{
protected:
    // Commits groups at the given ids.
    void commitGroups(const std::vector<std::pair<std::uint32_t, Group>> &groups)
    {
        Archive::EditContext edit(database.id);
        for (const auto &entry : groups)
            addAt(Group::ArrayId, entry.first, new Group(entry.second));
        edit.commit();
    }
    Archive::ConstObjectPtr<Group> group(std::uint32_t id)
    {
        return Archive::get(Group::ArrayId, id);
    }
};

TEST(Group, StreamLayout)
{
    Group group = groupOf({FixOrGroupKey::fixtureElement(0x0102, 0x0304)});
    group.number = 7;
    group.setName(QStringLiteral("G"));
    group.modelManufacturer = 0x000A;
    group.modelWord = 0x0041;
    // number, name, model key, then the keys as a vector of records of tag 127, each its
    // eight bytes as a little-endian u64 (written big-endian like every stream value).
    EXPECT_TRUE(sameBytes(hexBytes("00000007 00000002 0047 000A 0041"
                                   "0006 00000001 007F 0000000403020102"),
                          savedBytes(group)));
    expectSameBytesAfterReloading(group);

    Group back;
    loadBytes(back, savedBytes(group), CurrentVersion);
    EXPECT_TRUE(group == back);
    back.insertKey(FixOrGroupKey::group(1), -1);
    EXPECT_FALSE(group == back);
}

// Archives up to version 36 kept a DALI-fixture key's fixture id in bytes 3-4.
TEST(Group, OldDaliFixtureKeysAreRewrittenUpToVersion36)
{
    const QByteArray bytes = hexBytes("00000001 00000000 FFFF FFFF 0006 00000002"
                                      "007F 0000003412000007"   // 07 00 00 12 34: DALI fixture
                                      "007F 0000003412000002"); // an element key is left alone
    struct Row
    {
        std::uint16_t version;
        FixOrGroupKey daliKey;
    };
    FixOrGroupKey stored(0x0000003412000007ull);
    for (const Row &row : {Row{36, FixOrGroupKey::daliFixture(0x1234)}, Row{37, stored}}) {
        Group group;
        loadBytes(group, bytes, row.version);
        ASSERT_EQ(2u, group.getKeys().size());
        EXPECT_EQ(row.daliKey, group.getKeys()[0]) << row.version;
        EXPECT_EQ(FixOrGroupKey(0x0000003412000002ull), group.getKeys()[1]) << row.version;
    }
}

TEST(Group, InsertRemoveAndIndexOf)
{
    const FixOrGroupKey x = FixOrGroupKey::fixture(1), y = FixOrGroupKey::fixture(2),
                        k = FixOrGroupKey::group(9);
    struct Row
    {
        int index;
        std::vector<FixOrGroupKey> expected;
    };
    for (const Row &row : {Row{0, {k, x, y}}, Row{1, {x, k, y}}, Row{2, {x, y, k}},
                           Row{5, {x, y, k}}, Row{-1, {x, y, k}}, Row{-7, {x, y, k}}}) {
        Group group = groupOf({x, y});
        EXPECT_TRUE(group.insertKey(k, row.index));
        EXPECT_EQ(row.expected, group.getKeys()) << row.index;
    }

    Group group = groupOf({x, y});
    EXPECT_EQ(1, group.indexOf(y));
    EXPECT_EQ(-1, group.indexOf(k));
    EXPECT_TRUE(group.contains(x));
    EXPECT_EQ(1, group.removeKey(y));
    EXPECT_EQ(std::vector<FixOrGroupKey>{x}, group.getKeys());
    EXPECT_EQ(-1, group.removeKey(k));
    EXPECT_EQ(std::vector<FixOrGroupKey>{x}, group.getKeys());
}

TEST(Group, SetNameDropsNewlines)
{
    Group group;
    group.setName(QStringLiteral("Front\nwash\n"));
    EXPECT_EQ(QStringLiteral("Frontwash"), group.getName());
}

TEST_F(GroupsInProject, CanInsertKey)
{
    // A (10) holds B (11), B holds C (12).
    commitGroups({{10, groupOf({FixOrGroupKey::group(11)})},
                  {11, groupOf({FixOrGroupKey::group(12)})},
                  {12, Group()}});
    struct Row
    {
        std::uint32_t group;
        FixOrGroupKey key;
        bool expected;
    };
    const std::vector<Row> rows = {
        {10, FixOrGroupKey(), false},          // no target
        {10, FixOrGroupKey::group(10), false}, // itself
        {11, FixOrGroupKey::group(10), false}, // its parent
        {12, FixOrGroupKey::group(10), false}, // an ancestor two levels up
        {10, FixOrGroupKey::group(11), false}, // already present
        {10, FixOrGroupKey::group(12), true},  // a descendant not yet listed
        {12, FixOrGroupKey::group(99), true},  // a group that does not exist
        {10, FixOrGroupKey::fixture(1), true}, {12, FixOrGroupKey::fixtureElement(1, 2), true},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(row.expected, group(row.group)->canInsertKey(row.key))
            << row.group << " " << row.key.value();
    }
    EXPECT_TRUE(group(10)->containsGroup(12));
    EXPECT_FALSE(group(12)->containsGroup(10));

    // The walk reads nested groups as the calling thread's transaction sees them.
    EXPECT_FALSE(group(10)->containsGroup(13));
    Archive::EditContext edit(database.id);
    Archive::ObjectPtr<Group> c = Archive::getMod(Group::ArrayId, 12);
    c->insertKey(FixOrGroupKey::group(13), -1);
    EXPECT_TRUE(group(10)->containsGroup(13));
    // Group 13 does not exist: its key may go into A, though C lists it already.
    EXPECT_TRUE(group(10)->canInsertKey(FixOrGroupKey::group(13)));
}

// A damaged project can hold groups that list each other; no walk goes round for ever.
TEST_F(GroupsInProject, WalksEndOnCycles)
{
    Archive::ConstObjectPtr<Fixture> fixture = commitFixture({{0, 0}, {cell, 0}});
    // X (20) holds Y, Y (21) holds X and the fixture, Z (22) holds itself and X.
    commitGroups(
        {{20, groupOf({FixOrGroupKey::group(21)})},
         {21, groupOf({FixOrGroupKey::group(20), FixOrGroupKey::fixture(fixture->getObjectId())})},
         {22, groupOf({FixOrGroupKey::group(22), FixOrGroupKey::group(20)})}});

    EXPECT_FALSE(group(20)->containsGroup(30));
    EXPECT_TRUE(group(20)->containsGroup(20));
    EXPECT_TRUE(group(22)->containsGroup(21));
    EXPECT_FALSE(group(20)->canInsertKey(FixOrGroupKey::group(22)));
    EXPECT_TRUE(group(22)->canInsertKey(FixOrGroupKey::group(30)));

    for (std::uint32_t id : {20u, 21u, 22u}) {
        StreamBitSet bits(100);
        group(id)->getFixtureElementIds(bits);
        StreamBitSet expected(100);
        for (std::uint32_t element : fixture->elementIds)
            expected.set(element);
        EXPECT_EQ(expected, bits) << id;
    }
}

TEST_F(GroupsInProject, FixtureElementIds)
{
    Archive::ConstObjectPtr<Fixture> whole = commitFixture({{0, 0}, {cell, 0}}, 1);
    Archive::ConstObjectPtr<Fixture> other = commitFixture({{0, 0}, {cell, 0}});
    ASSERT_EQ(3u, whole->elementIds.size());
    const std::uint32_t otherElement = other->elementIds[1];
    // G1 (4) holds the whole fixture, a deleted fixture, a DALI fixture and G2; G2 (5) holds
    // one element of the other fixture and an element beyond the bitset.
    commitGroups(
        {{4, groupOf({FixOrGroupKey::fixture(whole->getObjectId()), FixOrGroupKey::fixture(777),
                      FixOrGroupKey::daliFixture(0), FixOrGroupKey::group(5)})},
         {5, groupOf({FixOrGroupKey::fixtureElement(other->getObjectId(),
                                                    static_cast<std::uint16_t>(otherElement)),
                      FixOrGroupKey::fixtureElement(other->getObjectId(), 5000)})}});

    StreamBitSet bits(100);
    bits.set(99); // already set bits stay set
    group(4)->getFixtureElementIds(bits);
    StreamBitSet expected(100);
    expected.set(99);
    for (std::uint32_t element : whole->elementIds) // hidden elements included
        expected.set(element);
    expected.set(otherElement);
    EXPECT_EQ(expected, bits);
}

TEST_F(GroupsInProject, SystemDefaultAndUserGroups)
{
    Group defaultGroup;
    defaultGroup.modelManufacturer = 10;
    defaultGroup.modelWord = 65;
    commitGroups({{6, defaultGroup}, {7, Group()}});
    struct Row
    {
        std::uint32_t id;
        bool system, isDefault, user;
    };
    const std::vector<Row> rows = {
        {0, true, false, false},       {3, true, false, false},      {4, false, false, true},
        {6, false, true, false},       {7, false, false, true},      {500, false, false, true},
        {0xFFFC, false, false, true},  {0xFFFD, true, false, false}, {0xFFFF, true, false, false},
        {0x10000, false, false, true},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(row.system, Group::isSystemGroup(row.id)) << row.id;
        EXPECT_EQ(row.isDefault, Group::isDefaultGroup(row.id)) << row.id;
        EXPECT_EQ(row.user, Group::isUserGroup(row.id)) << row.id;
    }
}

TEST_F(GroupsInProject, BuiltInGroupsAreAddedOnce)
{
    {
        Archive::EditContext edit(database.id);
        Quorvel::addMissingGroups(database.id);
        edit.commit();
    }
    const QStringList names = {"All Groups", "All Fixtures", "All Pixel Matrices",
                               "Unpatched DALI Fixtures"};
    for (std::uint32_t id = 0; id < 4; ++id) {
        ASSERT_TRUE(group(id)) << id;
        EXPECT_EQ(names[static_cast<int>(id)], group(id)->getName());
    }
    EXPECT_EQ(std::vector<FixOrGroupKey>{FixOrGroupKey::group(1)}, group(0)->getKeys());
    EXPECT_EQ(4u, Archive::getArrayObjectCount(Group::ArrayId));

    // Nothing is added again.
    {
        Archive::EditContext edit(database.id);
        Quorvel::addMissingGroups(database.id);
        edit.commit();
    }
    EXPECT_EQ(std::vector<FixOrGroupKey>{FixOrGroupKey::group(1)}, group(0)->getKeys());

    // A project that lost "All Fixtures" while "All Groups" still lists it gets it back,
    // listed once.
    {
        Archive::EditContext edit(database.id);
        Archive::removeObject(Group::ArrayId, group(1));
        edit.commit();
    }
    {
        Archive::EditContext edit(database.id);
        Quorvel::addMissingGroups(database.id);
        edit.commit();
    }
    ASSERT_TRUE(group(1));
    EXPECT_EQ(std::vector<FixOrGroupKey>{FixOrGroupKey::group(1)}, group(0)->getKeys());
}

} // namespace
