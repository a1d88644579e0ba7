/*
 * Tests ArchiveObjectUsage, which maps a used object id and the array of its users to a set of
 * user ids. Each test builds a fresh instance with insert and remove, then checks getUsage, isUsed
 * and entries. Together the tests establish four rules. An entry lives while it has users or after
 * it was inserted with an empty set. Users form a set. A copy is independent. Entries sort by used
 * id, then by user array.
 */
#include <gtest/gtest.h>

#include <vector>

#include "appengine/archive_object_usage.h"

namespace {

using UserIds = ArchiveObjectUsage::UserIds;

// Collects the keys in the order entries() yields them, so a test can compare that order.
std::vector<ArchiveObjectUsage::Key> keysOf(const ArchiveObjectUsage &usage)
{
    std::vector<ArchiveObjectUsage::Key> keys;
    for (const auto &entry : usage.entries())
        keys.push_back(entry.first);
    return keys;
}

TEST(ArchiveObjectUsage, RemovingTheLastUserErasesTheEntry)
{
    ArchiveObjectUsage usage;
    usage.insert(7, 2, 12);
    usage.insert(7, 2, 13);
    // One of two users goes, so the entry stays and holds 13.
    usage.remove(7, 2, 12);
    EXPECT_EQ(UserIds({13}), usage.getUsage(7, 2));
    EXPECT_TRUE(usage.isUsed(7));

    usage.remove(7, 2, 13);
    EXPECT_EQ(UserIds(), usage.getUsage(7, 2));
    EXPECT_FALSE(usage.isUsed(7));
    EXPECT_TRUE(usage.entries().empty());
}

TEST(ArchiveObjectUsage, RemovingAnAbsentUser)
{
    ArchiveObjectUsage usage;
    usage.insert(7, 2, 12);
    usage.remove(7, 2, 99); // not a user: the entry stays as it is
    EXPECT_EQ(UserIds({12}), usage.getUsage(7, 2));

    // An entry made with an empty set exists without any users. Removing anyone from it, even a
    // non-user, drops the entry.
    usage.insert(8, 2, UserIds());
    usage.remove(8, 2, 99); // an entry that had no users goes
    EXPECT_FALSE(usage.isUsed(8));

    usage.remove(9, 2, 1); // no entry: nothing
    // Only the entry for 7 is left: the entry for 8 was dropped and 9 never existed.
    EXPECT_EQ(1u, usage.entries().size());
}

TEST(ArchiveObjectUsage, AnEmptySetMakesTheObjectUsed)
{
    ArchiveObjectUsage usage;
    usage.insert(4, 41, UserIds());
    EXPECT_TRUE(usage.isUsed(4));
    EXPECT_EQ(UserIds(), usage.getUsage(4, 41));
    // The neighbouring ids 3 and 5 are not used, so isUsed matches the exact id only.
    EXPECT_FALSE(usage.isUsed(3));
    EXPECT_FALSE(usage.isUsed(5));
}

TEST(ArchiveObjectUsage, TheSetFormJoinsTheUsers)
{
    ArchiveObjectUsage usage;
    usage.insert(7, 2, 12);
    // The set form adds to the existing users rather than replacing them. User 12 appears once.
    usage.insert(7, 2, UserIds({12, 13, 20}));
    EXPECT_EQ(UserIds({12, 13, 20}), usage.getUsage(7, 2));
}

TEST(ArchiveObjectUsage, TwoUserArraysAreTwoEntries)
{
    ArchiveObjectUsage usage;
    usage.insert(7, 2, 12);
    // The same used id 7 under user array 98 is a second key. Removing user 12 from array 2 leaves
    // it untouched.
    usage.insert(7, 98, 0x03000005u);
    usage.remove(7, 2, 12);
    EXPECT_TRUE(usage.isUsed(7));
    EXPECT_EQ(UserIds({0x03000005u}), usage.getUsage(7, 98));
    EXPECT_EQ(UserIds(), usage.getUsage(7, 2));
}

TEST(ArchiveObjectUsage, EntriesOrderByUsedIdThenUserArray)
{
    ArchiveObjectUsage usage;
    // 0x80000000 sorts last, so used ids compare as unsigned numbers. As a signed value it would
    // sort first.
    usage.insert(0x80000000u, 1, 1);
    usage.insert(2, 40, 1);
    usage.insert(5, 1, 1);
    usage.insert(2, 5, 1);
    usage.insert(1, 40, 1);
    const std::vector<ArchiveObjectUsage::Key> expected = {
        {1, 40}, {2, 5}, {2, 40}, {5, 1}, {0x80000000u, 1}};
    EXPECT_EQ(expected, keysOf(usage));
    EXPECT_TRUE(usage.isUsed(0x80000000u));
    EXPECT_FALSE(usage.isUsed(0x7FFFFFFFu));
}

TEST(ArchiveObjectUsage, AUserInsertedTwiceIsKeptOnce)
{
    ArchiveObjectUsage usage;
    usage.insert(7, 2, 12);
    // A second insert of the same user adds nothing, so a single remove empties the entry.
    usage.insert(7, 2, 12);
    EXPECT_EQ(UserIds({12}), usage.getUsage(7, 2));
    usage.remove(7, 2, 12);
    EXPECT_FALSE(usage.isUsed(7));
}

TEST(ArchiveObjectUsage, ACopyIsIndependent)
{
    ArchiveObjectUsage usage;
    usage.insert(7, 2, 12);
    // The copy is then changed, and the original must keep only user 12 and no entry for 8.
    ArchiveObjectUsage copy = usage;
    EXPECT_EQ(usage, copy);
    copy.insert(7, 2, 13);
    copy.insert(8, 2, 1);
    EXPECT_EQ(UserIds({12}), usage.getUsage(7, 2));
    EXPECT_FALSE(usage.isUsed(8));
}

} // namespace
