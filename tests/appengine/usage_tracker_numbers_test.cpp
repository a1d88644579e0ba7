/*
 * Tests the usage tracker's user-number pools, its consecutive number counters, the free function
 * id set and the function id lookup, including how each behaves around transactions. A pool is
 * reached by an object kind, plus a parent for kinds that keep one pool per parent. Readers never
 * create a pool, while freeUserNumbers and the taking calls do. poolCases and counterCases map
 * each kind or counter to the record member it lives in. changes() gathers every writing call so
 * the transaction tests can run them all at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "usage_test_support.h"

namespace {

using UsageTest::errorOf;
using UsageTest::UsageDatabase;

constexpr std::uint32_t none = 0xFFFFFFFFu;

// Records created and a transaction open for the test's changes.
class UserNumbers : public ::testing::Test
{
protected:
    // Records are created first so that the pools and counters exist; the transaction is held in
    // an optional so a test can close it.
    UserNumbers()
    {
        database.createRecords();
        context.emplace();
    }

    UsageDatabase database;
    std::optional<Archive::EditContext> context;
};

TEST_F(UserNumbers, AFreshPoolHandsOutRisingNumbers)
{
    EXPECT_EQ(1u, UsageTracker::getFreeUserNumber(2));
    // A fresh pool hands out numbers from 1 upward; number 0 is never free.
    EXPECT_EQ(1u, UsageTracker::takeFreeUserNumber(2));
    EXPECT_EQ(2u, UsageTracker::takeFreeUserNumber(2));
    EXPECT_EQ(3u, UsageTracker::takeFreeUserNumber(2));
    EXPECT_FALSE(UsageTracker::isUserNumberFree(2, 3));
    EXPECT_TRUE(UsageTracker::isUserNumberFree(2, 4));
    EXPECT_FALSE(UsageTracker::isUserNumberFree(2, 0));
}

TEST_F(UserNumbers, AReleasedNumberComesBackAfterTheTop)
{
    for (int i = 0; i < 3; ++i)
        UsageTracker::takeFreeUserNumber(5);
    UsageTracker::releaseUserNumber(5, 2);
    // Takes keep rising past the highest number handed out, so the released 2 is not reused yet.
    EXPECT_EQ(4u, UsageTracker::getFreeUserNumber(5));
    EXPECT_EQ(4u, UsageTracker::takeFreeUserNumber(5));
    std::uint32_t last = 4;
    // Taking every number up to 65535, the top of a 65536-entry pool, leaves 2 as the only free
    // number. Once 2 is taken, a take returns 0 to mean full.
    while (last != 65535) {
        const std::uint32_t taken = UsageTracker::takeFreeUserNumber(5);
        ASSERT_EQ(last + 1, taken);
        last = taken;
    }
    EXPECT_EQ(2u, UsageTracker::takeFreeUserNumber(5));
    EXPECT_EQ(0u, UsageTracker::takeFreeUserNumber(5)); // full
    EXPECT_EQ(0u, UsageTracker::getFreeUserNumber(5));
}

TEST_F(UserNumbers, TakingANumberAsTheLast)
{
    // Passing true makes 10 the highest taken, so the next take continues at 11. Passing false
    // takes 10 but leaves the free takes starting from 1.
    UsageTracker::takeUserNumber(6, 10, true);
    EXPECT_EQ(11u, UsageTracker::takeFreeUserNumber(6));

    UsageTracker::takeUserNumber(14, 10, false);
    EXPECT_EQ(1u, UsageTracker::takeFreeUserNumber(14));
    EXPECT_FALSE(UsageTracker::isUserNumberFree(14, 10));
}

TEST_F(UserNumbers, ReleasingAFreeNumberCountsNothing)
{
    UsageTracker::takeFreeUserNumber(16);
    UsageTracker::releaseUserNumber(16, 7);
    UsageTracker::releaseUserNumber(16, 0);
    // Releasing a number that is already free, or releasing 0, changes nothing. The count of 2 is
    // 0 plus the taken 1.
    EXPECT_EQ(2u, UsageTracker::constFreeUserNumbers(16)->usedCount);
}

// A pixture pool of 16 numbers in which only 3 and 9 are free.
TEST_F(UserNumbers, NextFreeNumberWrapsBothWays)
{
    const std::uint32_t container = 3;
    // A 16-entry pool is made for container 3, holding numbers 1 to 15. All but 3 and 9 are then
    // taken.
    modifyUsageRecord<PixtureUsage>()->pixtureNumbers.try_emplace(container, 16);
    for (std::uint32_t n = 1; n < 16; ++n) {
        if (n != 3 && n != 9)
            UsageTracker::takeUserNumber(98, n, true, container);
    }
    // With false the search goes down and wraps: from 5 it finds 3, and from 3 it wraps past 15 to
    // 9. With true it goes up: from 9 it wraps to 3, and from 3 it finds 9.
    EXPECT_EQ(3u, UsageTracker::getNextFreeUserNumber(98, 5, false, container));
    EXPECT_EQ(9u, UsageTracker::getNextFreeUserNumber(98, 3, false, container));
    EXPECT_EQ(3u, UsageTracker::getNextFreeUserNumber(98, 9, true, container));
    EXPECT_EQ(9u, UsageTracker::getNextFreeUserNumber(98, 3, true, container));
}

TEST_F(UserNumbers, AnIoModulePoolHas256Numbers)
{
    // A module's pool is created by the first take and holds 257 entries, numbers 0 to 256.
    EXPECT_EQ(nullptr, UsageTracker::constFreeUserNumbers(41, 4));
    EXPECT_EQ(1u, UsageTracker::takeFreeUserNumber(41, 4));
    EXPECT_EQ(257u, UsageTracker::constFreeUserNumbers(41, 4)->size);
    for (std::uint32_t expected = 2; expected <= 256; ++expected)
        ASSERT_EQ(expected, UsageTracker::takeFreeUserNumber(41, 4));
    EXPECT_EQ(0u, UsageTracker::takeFreeUserNumber(41, 4)); // the 257th take
    EXPECT_EQ(0u, UsageTracker::getNextFreeUserNumber(41, 5, true, 4));
    // Another module has a pool of its own.
    EXPECT_EQ(1u, UsageTracker::takeFreeUserNumber(41, 5));
}

TEST_F(UserNumbers, AReaderCreatesNoPool)
{
    EXPECT_EQ(nullptr, UsageTracker::constFreeUserNumbers(98, 3));
    // None of these readers creates the pool, so the pixture record stays empty.
    EXPECT_FALSE(UsageTracker::isUserNumberFree(98, 1, 3));
    EXPECT_EQ(0u, UsageTracker::getFreeUserNumber(98, 3));
    EXPECT_EQ(0u, UsageTracker::getNextFreeUserNumber(98, 1, true, 3));
    EXPECT_TRUE(readUsageRecord<PixtureUsage>()->pixtureNumbers.empty());

    // The non-const accessor creates a 65536-entry pool for a container that has none. The const
    // accessor then finds that same pool.
    FreeUserNumbers *pool = UsageTracker::freeUserNumbers(98, 3);
    ASSERT_NE(nullptr, pool);
    EXPECT_EQ(65536u, pool->size);
    EXPECT_EQ(pool, UsageTracker::constFreeUserNumbers(98, 3));
}

TEST_F(UserNumbers, TheParentOfASinglePoolIsIgnored)
{
    // Kind 2 keeps a single pool, so parents 7, 8 and none all draw from it in turn.
    EXPECT_EQ(1u, UsageTracker::takeFreeUserNumber(2, 7));
    EXPECT_EQ(2u, UsageTracker::takeFreeUserNumber(2, 8));
    EXPECT_EQ(3u, UsageTracker::takeFreeUserNumber(2));
}

TEST_F(UserNumbers, AKindOutsideTheTableHasNoPool)
{
    // Kinds without a pool get nullptr, false or 0 from every reader, and the writing calls do
    // nothing.
    for (std::uint32_t kind : {0u, 1u, 3u, 20u, 37u, 99u, none}) {
        EXPECT_EQ(nullptr, UsageTracker::constFreeUserNumbers(kind, 1)) << kind;
        EXPECT_EQ(nullptr, UsageTracker::freeUserNumbers(kind, 1)) << kind;
        EXPECT_FALSE(UsageTracker::isUserNumberFree(kind, 1, 1)) << kind;
        EXPECT_EQ(0u, UsageTracker::getFreeUserNumber(kind, 1)) << kind;
        EXPECT_EQ(0u, UsageTracker::getNextFreeUserNumber(kind, 1, true, 1)) << kind;
        EXPECT_EQ(0u, UsageTracker::takeFreeUserNumber(kind, 1)) << kind;
        UsageTracker::takeUserNumber(kind, 5, true, 1);
        UsageTracker::releaseUserNumber(kind, 5, 1);
    }
    context.reset();
    // Nothing to change, so no transaction is needed.
    EXPECT_EQ(-1, errorOf([] {
        UsageTracker::takeFreeUserNumber(3);
        UsageTracker::takeUserNumber(3, 1, true);
    }));
}

// Where each kind's pool lives, and how big a pool created for a parent is.
struct PoolCase
{
    std::uint32_t kind;
    // Returns the address of the record member that should hold the kind's pool for a parent.
    std::function<FreeUserNumbers *(std::uint32_t parent)> member;
    std::uint32_t size;
};

std::vector<PoolCase> poolCases()
{
    // Wraps a getter that takes no arguments so that single-pool kinds fit the per-parent
    // signature and ignore the parent.
    auto single = [](auto get) { return [get](std::uint32_t) { return get(); }; };
    return {
        {2, single([] { return &modifyUsageRecord<FixtureUsage>()->userNumbers; }), 65536},
        {5, single([] { return &modifyUsageRecord<GroupUsage>()->userNumbers; }), 65536},
        {6, single([] { return &modifyUsageRecord<SceneUsage>()->userNumbers; }), 65536},
        {14, single([] { return &modifyUsageRecord<TimelineUsage>()->userNumbers; }), 65536},
        {16, single([] { return &modifyUsageRecord<TriggerUsage>()->userNumbers; }), 65536},
        {19, single([] { return &modifyUsageRecord<ControllerUsage>()->userNumbers; }), 65536},
        {21, single([] { return &modifyUsageRecord<KinetPowerSupplyUsage>()->userNumbers; }),
         65536},
        {24,
         [](std::uint32_t p) {
             // at() needs the parent's pool to exist already. EachKindReachesItsOwnPool calls
             // freeUserNumbers first, which creates it.
             return &modifyUsageRecord<InterfaceControlUsage>()->interfacePageNumbers.at(p);
         },
         65536},
        {25,
         [](std::uint32_t p) {
             return &modifyUsageRecord<InterfaceControlUsage>()->interfacePageSwitcherNumbers.at(p);
         },
         65536},
        {36,
         [](std::uint32_t p) {
             return &modifyUsageRecord<CompositionUsage>()->compositionNumbers.at(p);
         },
         65536},
        {41,
         [](std::uint32_t p) {
             return &modifyUsageRecord<IoMInstanceUsage>()->ioMInstanceNumbers.at(p);
         },
         257},
        {98,
         [](std::uint32_t p) { return &modifyUsageRecord<PixtureUsage>()->pixtureNumbers.at(p); },
         65536},
    };
}

TEST_F(UserNumbers, EachKindReachesItsOwnPool)
{
    const std::uint32_t parent = 6;
    for (const PoolCase &c : poolCases()) {
        FreeUserNumbers *pool = UsageTracker::freeUserNumbers(c.kind, parent);
        ASSERT_NE(nullptr, pool) << c.kind;
        // The pool the tracker returns must be the very member given for its kind, not a copy.
        EXPECT_EQ(c.member(parent), pool) << c.kind;
        EXPECT_EQ(c.size, pool->size) << c.kind;
        // Each kind's pool is its own: one number taken in each, none seen twice.
        EXPECT_EQ(1u, UsageTracker::takeFreeUserNumber(c.kind, parent)) << c.kind;
    }
}

TEST_F(UserNumbers, ANumberOutsideThePoolChangesAndCountsNothing)
{
    const std::uint32_t parent = 2;
    for (const PoolCase &c : poolCases()) {
        // Taking 7 as the last number creates the pool and makes the next free take 8.
        UsageTracker::takeUserNumber(c.kind, 7, true, parent);
        const FreeUserNumbers before = *UsageTracker::constFreeUserNumbers(c.kind, parent);
        // These numbers lie at or beyond the pool's size, or are none. Taking or releasing them
        // must leave the whole pool equal to its saved copy.
        for (std::uint32_t number : {c.size, c.size + 1, 0x7FFFFFFFu, none}) {
            UsageTracker::takeUserNumber(c.kind, number, true, parent);
            UsageTracker::releaseUserNumber(c.kind, number, parent);
        }
        EXPECT_EQ(before, *UsageTracker::constFreeUserNumbers(c.kind, parent)) << c.kind;
        EXPECT_EQ(8u, UsageTracker::takeFreeUserNumber(c.kind, parent)) << c.kind;
        // The top number itself is in the pool.
        UsageTracker::takeUserNumber(c.kind, c.size - 1, false, parent);
        EXPECT_FALSE(UsageTracker::isUserNumberFree(c.kind, c.size - 1, parent)) << c.kind;
    }
}

// The counters, with the member each one counts in.
struct CounterCase
{
    const char *name;
    std::uint32_t (*take)();
    // Returns a reference to the record member that holds the number the counter will hand out
    // next.
    std::function<std::uint32_t &()> member;
};

std::vector<CounterCase> counterCases()
{
    using T = UsageTracker;
    return {
        {"DALI interfaces", &T::takeFreeDaliInterfaceNumber,
         [] { return std::ref(modifyUsageRecord<DaliInterfaceUsage>()->nextDaliInterfaceNumber); }},
        {"fonts", &T::takeFreeFontNumber,
         [] { return std::ref(modifyUsageRecord<FontUsage>()->nextFontNumber); }},
        {"configurations", &T::takeFreeInterfaceConfigurationNumber,
         [] {
             return std::ref(
                 modifyUsageRecord<InterfaceControlUsage>()->nextInterfaceConfigurationNumber);
         }},
        {"interface fonts", &T::takeFreeInterfaceFontNumber,
         [] {
             return std::ref(modifyUsageRecord<InterfaceControlUsage>()->nextInterfaceFontNumber);
         }},
        {"layouts", &T::takeFreeLayoutNumber,
         [] { return std::ref(modifyUsageRecord<LayoutUsage>()->nextLayoutNumber); }},
        {"media clips", &T::takeFreeMediaClipNumber,
         [] { return std::ref(modifyUsageRecord<MediaClipUsage>()->nextMediaClipNumber); }},
        {"pixel matrices", &T::takeFreePixelMatrixNumber,
         [] { return std::ref(modifyUsageRecord<PixelMatrixUsage>()->nextPixelMatrixNumber); }},
        {"scripts", &T::takeFreeScriptNumber,
         [] { return std::ref(modifyUsageRecord<TriggerScriptUsage>()->nextScriptNumber); }},
    };
}

TEST_F(UserNumbers, CountersAreConsecutive)
{
    for (const CounterCase &c : counterCases()) {
        EXPECT_EQ(1u, c.take()) << c.name;
        EXPECT_EQ(2u, c.take()) << c.name;
        // Setting the member to 5 makes the next two takes 5 and 6. The member then holds 7.
        c.member() = 5; // as a rebuild leaves it after number 4
        EXPECT_EQ(5u, c.take()) << c.name;
        EXPECT_EQ(6u, c.take()) << c.name;
        EXPECT_EQ(7u, c.member()) << c.name;
    }
}

TEST_F(UserNumbers, FunctionIds)
{
    // Nothing is free until a rebuild fills the set.
    EXPECT_EQ(0u, UsageTracker::freeFunctionIdCount());
    EXPECT_EQ(none, UsageTracker::takeFreeFunctionId());

    StreamBitSet &free = modifyUsageRecord<FunctionUsage>()->freeFunctionIds;
    free.set();
    for (std::size_t id = 0; id <= 4; ++id)
        free.reset(id);
    // Setting every bit and then clearing ids 0 to 4 leaves 123 free, so the set holds 128 ids.
    // Takes return the lowest free id: 5, then 6.
    EXPECT_EQ(123u, UsageTracker::freeFunctionIdCount());
    EXPECT_EQ(5u, UsageTracker::takeFreeFunctionId());
    EXPECT_EQ(6u, UsageTracker::takeFreeFunctionId());
    EXPECT_EQ(121u, UsageTracker::freeFunctionIdCount());

    modifyUsageRecord<FunctionUsage>()->freeFunctionIds.reset();
    EXPECT_EQ(none, UsageTracker::takeFreeFunctionId());
    EXPECT_EQ(0u, UsageTracker::freeFunctionIdCount());
}

TEST_F(UserNumbers, FunctionIdLookup)
{
    UsageTracker::storeFunctionIdLookup(3, 40);
    UsageTracker::storeFunctionIdLookup(1, 7);
    // A second store for id 3 replaces 40 with 41. This differs from the fixture number lookup,
    // where the first pair is kept.
    UsageTracker::storeFunctionIdLookup(3, 41);
    const std::map<std::uint32_t, std::uint32_t> expected = {{1, 7}, {3, 41}};
    EXPECT_EQ(expected, UsageTracker::getFunctionIdLookup());
}

// Every changing operation of the pools, counters and function ids.
const std::vector<std::function<void()>> &changes()
{
    // Built once and shared, so both transaction tests run the same list. The counters' takes are
    // added after the fixed entries.
    static const std::vector<std::function<void()>> all = [] {
        std::vector<std::function<void()>> list = {
            [] { UsageTracker::freeUserNumbers(2); },
            [] { UsageTracker::takeFreeUserNumber(36, 1); },
            [] { UsageTracker::takeUserNumber(19, 4, true); },
            [] { UsageTracker::releaseUserNumber(21, 4); },
            [] { UsageTracker::takeFreeFunctionId(); },
            [] { UsageTracker::storeFunctionIdLookup(1, 2); },
        };
        for (const CounterCase &c : counterCases())
            list.push_back(c.take);
        return list;
    }();
    return all;
}

TEST(UsageTrackerTransactions, AChangeOutsideATransactionIsRefused)
{
    UsageDatabase database;
    database.createRecords();
    // Every writing call, including freeUserNumbers, which may create a pool, is refused when no
    // transaction is open.
    for (std::size_t i = 0; i < changes().size(); ++i)
        EXPECT_EQ(Archive::EditTransactionNotStarted, errorOf(changes()[i])) << i;
    // Readers need none.
    EXPECT_EQ(1u, UsageTracker::getFreeUserNumber(2));
    EXPECT_EQ(0u, UsageTracker::freeFunctionIdCount());
    EXPECT_TRUE(UsageTracker::getFunctionIdLookup().empty());
}

TEST(UsageTrackerTransactions, ACancelledTransactionLeavesTheRecords)
{
    UsageDatabase database;
    database.createRecords();
    {
        Archive::EditContext context;
        for (const auto &change : changes())
            change();
        // freeUserNumbers(2) in the list created the pool without taking a number. This take gets
        // 1, so 2 is the next free.
        UsageTracker::takeFreeUserNumber(2);
        EXPECT_EQ(2u, UsageTracker::getFreeUserNumber(2));
        EXPECT_FALSE(UsageTracker::isUserNumberFree(19, 4));
        EXPECT_FALSE(UsageTracker::getFunctionIdLookup().empty());
    }
    // Closing the context without committing cancels it. The pools, the created pool for kind 36,
    // the lookup and the counters are all back as they were.
    EXPECT_EQ(1u, UsageTracker::getFreeUserNumber(2));
    EXPECT_TRUE(UsageTracker::isUserNumberFree(19, 4));
    EXPECT_EQ(nullptr, UsageTracker::constFreeUserNumbers(36, 1));
    EXPECT_TRUE(UsageTracker::getFunctionIdLookup().empty());
    Archive::EditContext context;
    for (const CounterCase &c : counterCases())
        EXPECT_EQ(1u, c.take()) << c.name;
}

TEST(UsageTrackerTransactions, UncommittedChangesStayWithTheirThread)
{
    UsageDatabase database;
    database.createRecords();
    Archive::EditContext context;
    EXPECT_EQ(1u, UsageTracker::takeFreeUserNumber(2));
    std::uint32_t seenElsewhere = 0;
    // A reader on another thread sees only the committed pool, so it still gets 1 while this
    // thread already sees 2.
    std::thread other([&] { seenElsewhere = UsageTracker::getFreeUserNumber(2); });
    other.join();
    EXPECT_EQ(1u, seenElsewhere);
    EXPECT_EQ(2u, UsageTracker::getFreeUserNumber(2));
    context.commit();
    // After the commit the other thread sees the taken number.
    std::thread after([&] { seenElsewhere = UsageTracker::getFreeUserNumber(2); });
    after.join();
    EXPECT_EQ(2u, seenElsewhere);
}

TEST(UsageTrackerTransactions, WithoutRecordsEveryOperationFails)
{
    // No records exist, so every call fails to find them, readers included.
    UsageDatabase database; // the usage array, but never activated
    std::vector<std::function<void()>> operations = changes();
    operations.push_back([] { UsageTracker::constFreeUserNumbers(2); });
    operations.push_back([] { UsageTracker::isUserNumberFree(98, 1, 3); });
    operations.push_back([] { UsageTracker::getFreeUserNumber(24, 1); });
    operations.push_back([] { UsageTracker::getNextFreeUserNumber(5, 1, true); });
    operations.push_back([] { UsageTracker::freeFunctionIdCount(); });
    operations.push_back([] { UsageTracker::getFunctionIdLookup(); });
    operations.push_back([] { readCommittedUsageRecord<FixtureUsage>(); });

    Archive::EditContext context;
    // A transaction is open, so the missing-record error is what surfaces rather than
    // EditTransactionNotStarted.
    for (std::size_t i = 0; i < operations.size(); ++i)
        EXPECT_EQ(Archive::FindError, errorOf(operations[i])) << i;
    try {
        UsageTracker::takeFreeUserNumber(2);
        FAIL() << "no error";
    } catch (const Archive::archive_exception &e) {
        // The exception reports the object, the array and the database in which the lookup failed.
        EXPECT_EQ(3u, e.objectId());
        EXPECT_EQ(37u, e.arrayId());
        EXPECT_EQ(database.id, e.dbId());
    }
}

} // namespace
