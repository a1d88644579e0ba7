/*
 * Tests the fixture side of the usage tracker. This covers walking fixtures and pixtures by user
 * number, the number-to-id lookups, model keys and default groups, instances by fixture and
 * layout, and per-container pixture pools. FixtureUsageTest works in TrackerTest's open
 * transaction. PixtureUsageTest first builds and commits one container, because the pixture walk
 * reads only committed numbers. modelWithKey and instanceOf build the minimal objects the tracker
 * reads.
 */
#include <gtest/gtest.h>

#include "model/fixtures/free_user_numbers.h"
#include "model/patching/fixture.h"
#include "model/pixels/pixture_container.h"
#include "usage_test_support.h"

namespace {

using UsageTest::TrackerTest;

constexpr std::uint32_t none = 0xFFFFFFFFu;

class FixtureUsageTest : public TrackerTest
{};

// Only the object id and the key are set; the tracker indexes the model by that key.
FixtureModel modelWithKey(std::uint32_t id, std::uint16_t manufacturer, std::uint16_t modelMode)
{
    FixtureModel model;
    model.setObjectId(id);
    model.spec.key = FixtureModelKey{manufacturer, modelMode};
    return model;
}

// Only the instance id, its fixture and its layout are set, which are the fields the tracker files
// it under.
FixtureInstance instanceOf(std::uint32_t id, std::uint32_t fixtureId, std::uint32_t layoutId)
{
    FixtureInstance instance;
    instance.setObjectId(id);
    instance.fixtureId = fixtureId;
    instance.layoutId = layoutId;
    return instance;
}

TEST_F(FixtureUsageTest, NextAndPreviousFixtureWalkTheUserNumbers)
{
    // Pairs are (user number, fixture id). The walk goes by number order, 1→7, 2→9, 5→3, not by
    // fixture id.
    UsageTracker::storeFixtureNumberLookup(1, 7);
    UsageTracker::storeFixtureNumberLookup(5, 3);
    UsageTracker::storeFixtureNumberLookup(2, 9);

    EXPECT_EQ(9u, UsageTracker::getNextFixture(7));
    EXPECT_EQ(3u, UsageTracker::getNextFixture(9));
    // Fixture 3 holds the highest number (5), so stepping past it wraps to fixture 7, which holds
    // number 1.
    EXPECT_EQ(7u, UsageTracker::getNextFixture(3));     // wraps
    EXPECT_EQ(3u, UsageTracker::getPreviousFixture(7)); // wraps
    EXPECT_EQ(9u, UsageTracker::getPreviousFixture(3));
    // Starting from none, next gives the lowest-numbered fixture and previous gives the highest.
    EXPECT_EQ(7u, UsageTracker::getNextFixture(none));
    EXPECT_EQ(3u, UsageTracker::getPreviousFixture(none));
    EXPECT_EQ(none, UsageTracker::getNextFixture(4)); // not numbered
    EXPECT_EQ(none, UsageTracker::getPreviousFixture(4));
}

TEST_F(FixtureUsageTest, OneNumberedFixtureHasNoNeighbour)
{
    UsageTracker::storeFixtureNumberLookup(1, 7);
    // With one numbered fixture there is no neighbour in either direction, not even from none. The
    // pixture walk below answers differently for a single pixture.
    EXPECT_EQ(none, UsageTracker::getNextFixture(7));
    EXPECT_EQ(none, UsageTracker::getPreviousFixture(7));
    EXPECT_EQ(none, UsageTracker::getNextFixture(none));
    EXPECT_EQ(none, UsageTracker::getPreviousFixture(none));
}

TEST_F(FixtureUsageTest, ANumberOrFixtureAlreadyPairedKeepsItsPair)
{
    // The first pair wins: number 5 keeps fixture 3, fixture 8 gets no number, and number 6 cannot
    // take fixture 3.
    UsageTracker::storeFixtureNumberLookup(5, 3);
    UsageTracker::storeFixtureNumberLookup(5, 8);
    UsageTracker::storeFixtureNumberLookup(6, 3);
    EXPECT_EQ(3u, UsageTracker::getFixtureIdForUserNumber(5));
    EXPECT_EQ(none, UsageTracker::getUserNumberForFixtureId(8));
    EXPECT_EQ(none, UsageTracker::getFixtureIdForUserNumber(6));

    // Renumbering means clearing first; the pool is not the lookup's business.
    UsageTracker::clearFixtureNumberLookup(3);
    UsageTracker::storeFixtureNumberLookup(6, 3);
    EXPECT_EQ(6u, UsageTracker::getUserNumberForFixtureId(3));
    // A fresh pool already counts 1 as used (see ReleasingAFreeNumberCountsNothing). So storing
    // the lookup took no number from kind 2's pool.
    EXPECT_EQ(1u, UsageTracker::constFreeUserNumbers(2)->usedCount);
}

TEST_F(FixtureUsageTest, RemovingAModelErasesItsKeyOnlyWhileTheKeyNamesIt)
{
    const FixtureModel first = modelWithKey(4, 0x10, 0x41);
    const FixtureModel second = modelWithKey(9, 0x10, 0x41);
    // Both models carry the same key. The later add takes it over, so the key resolves to 9.
    UsageTracker::addFixtureModel(first);
    UsageTracker::addFixtureModel(second);
    EXPECT_EQ(9u, UsageTracker::getFixtureModelId(FixtureModelKey{0x10, 0x41}));

    // The key went over to the second model: removing the first must not lose it.
    UsageTracker::removeFixtureModel(first);
    EXPECT_EQ(9u, UsageTracker::getFixtureModelId(FixtureModelKey{0x10, 0x41}));

    UsageTracker::removeFixtureModel(second);
    EXPECT_EQ(none, UsageTracker::getFixtureModelId(FixtureModelKey{0x10, 0x41}));
    // Removed again, it has nothing left to erase: the key stays unknown and the other
    // keys stay.
    const FixtureModel other = modelWithKey(7, 0x11, 0x41);
    UsageTracker::addFixtureModel(other);
    UsageTracker::removeFixtureModel(second);
    EXPECT_EQ(none, UsageTracker::getFixtureModelId(FixtureModelKey{0x10, 0x41}));
    EXPECT_EQ(7u, UsageTracker::getFixtureModelId(FixtureModelKey{0x11, 0x41}));
}

TEST_F(FixtureUsageTest, AKeyKeepsItsFirstDefaultGroup)
{
    // A second set for a key that already has a group is ignored. Only after removeDefaultGroupId
    // can the key take a new group.
    const FixtureModelKey key{2, 0x80};
    UsageTracker::setDefaultGroupId(key, 12);
    UsageTracker::setDefaultGroupId(key, 13);
    EXPECT_EQ(12u, UsageTracker::getDefaultGroupId(key));
    UsageTracker::removeDefaultGroupId(key);
    EXPECT_EQ(none, UsageTracker::getDefaultGroupId(key));
    UsageTracker::setDefaultGroupId(key, 13);
    EXPECT_EQ(13u, UsageTracker::getDefaultGroupId(key));
}

TEST_F(FixtureUsageTest, FixtureInstancesByFixtureAndLayout)
{
    UsageTracker::addFixtureInstance(instanceOf(4, 2, 1));
    UsageTracker::addFixtureInstance(instanceOf(6, 2, 1));
    UsageTracker::addFixtureInstance(instanceOf(9, 5, 3));
    EXPECT_EQ(40000u, UsageTracker::getFixtureInstancesForLayout(1).size());

    UsageTracker::removeFixtureInstance(instanceOf(4, 2, 1));
    // Fixture 2's instances are written into the caller's set. After removing instance 4 only
    // instance 6 remains.
    StreamBitSet ofFixture2(100);
    UsageTracker::getFixtureInstanceIdsForFixture(2, ofFixture2);
    EXPECT_EQ(1u, ofFixture2.count());
    EXPECT_TRUE(ofFixture2.test(6));
    EXPECT_TRUE(UsageTracker::getFixtureInstancesForLayout(1).test(6));
    EXPECT_FALSE(UsageTracker::getFixtureInstancesForLayout(1).test(4));

    // Both fixtures' instances join what the caller's set already holds.
    StreamBitSet fixtures(10), instances(100);
    fixtures.set(2);
    fixtures.set(5);
    instances.set(50);
    // Bits are added to the caller's set rather than replacing it: 50 stays, joined by 6 from
    // fixture 2 and 9 from fixture 5.
    UsageTracker::getFixtureInstanceIdsForFixtures(fixtures, instances);
    EXPECT_EQ(3u, instances.count());
    EXPECT_TRUE(instances.test(6) && instances.test(9) && instances.test(50));

    // An instance beyond the caller's set is left out rather than written outside it.
    StreamBitSet small(5);
    // Instance 6 lies beyond this 5-bit set, so it is skipped and nothing is set.
    UsageTracker::getFixtureInstanceIdsForFixture(2, small);
    EXPECT_EQ(0u, small.count());

    UsageTracker::removeFixtureInstance(instanceOf(6, 2, 1));
    EXPECT_EQ(0u, UsageTracker::getFixtureInstancesForLayout(1).size());
    StreamBitSet after(100);
    UsageTracker::getFixtureInstanceIdsForFixture(2, after);
    EXPECT_EQ(0u, after.count());
}

// A container (id 3) of capacity 8 with pixtures of model 11 in slots 0 and 5, numbered 2
// and 7, added and committed.
class PixtureUsageTest : public TrackerTest
{
protected:
    static constexpr std::uint32_t model = 11;

    // Pixtures go in slots 0 and 5 with user numbers 2 and 7. Committing makes them visible to the
    // number walk, which reads only committed numbers.
    PixtureUsageTest()
    {
        container.setObjectId(3);
        container.addPixture(0, pixtureOf(2), oneElement);
        container.addPixture(5, pixtureOf(7), oneElement);
        UsageTracker::addPixtureContainer(3, container);
        commitAndReopen();
    }

    static Pixture pixtureOf(std::uint32_t number)
    {
        Pixture pixture;
        pixture.number = number;
        pixture.modelId = model;
        return pixture;
    }

    // A model with a single element, which is all addPixture is given here.
    const FixtureModel oneElement = [] {
        FixtureModel model;
        model.elements.resize(1);
        return model;
    }();
    PixtureContainer container{8};
};

TEST_F(PixtureUsageTest, TheContainerIsNumberedAndLookedUp)
{
    // Judging by these values, a pixture id carries the container in its top byte and the slot
    // below it: slot 5 of container 3 is 0x03000005.
    EXPECT_EQ(0x03000005u, UsageTracker::getPixtureIdForUserNumber(7, 3));
    EXPECT_EQ(2u, UsageTracker::getUserNumberForPixtureId(0x03000000u, 3));
    EXPECT_EQ(8u, UsageTracker::getLayoutPixtureCapacity(3));
    // A container with no record reports a capacity of 0.
    EXPECT_EQ(0u, UsageTracker::getLayoutPixtureCapacity(4));

    const FreeUserNumbers *pool = UsageTracker::constFreeUserNumbers(98, 3);
    ASSERT_NE(nullptr, pool);
    // The pool's size is the capacity plus one, so it covers numbers 0 to 8. Numbers 2 and 7 are
    // taken when the container is added.
    EXPECT_EQ(9u, pool->size);
    EXPECT_FALSE(pool->isNumberFree(2));
    EXPECT_FALSE(pool->isNumberFree(7));
    // The take goes above the highest used number (7), so it returns 8 rather than the lower free
    // 1.
    EXPECT_EQ(8u, UsageTracker::takeFreeUserNumber(98, 3));

    // The model's usage lists each pixture by its id.
    EXPECT_EQ((UsageTracker::IdSet{0x03000000u, 0x03000005u}),
              UsageTracker::getObjectUsage(34, model, 98));
}

TEST_F(PixtureUsageTest, NextAndPreviousPixtureWalkTheNumbersBySlot)
{
    // The walk orders pixtures by user number and returns slots: slot 0 has number 2, slot 5 has
    // number 7.
    EXPECT_EQ(5u, UsageTracker::getNextPixture(3, 0));
    EXPECT_EQ(0u, UsageTracker::getNextPixture(3, 5)); // wraps
    EXPECT_EQ(5u, UsageTracker::getPreviousPixture(3, 0));
    EXPECT_EQ(none, UsageTracker::getNextPixture(3, 4)); // empty slot
    EXPECT_EQ(0u, UsageTracker::getNextPixture(3, none));
    EXPECT_EQ(5u, UsageTracker::getPreviousPixture(3, none));
    EXPECT_EQ(none, UsageTracker::getNextPixture(4, 0)); // no such container
}

TEST_F(PixtureUsageTest, TheWalkReadsTheCommittedNumbers)
{
    // Slot 3 gets number 1, the lowest. The walk from none ignores it until it is committed.
    UsageTracker::storePixtureNumberLookup(1, 0x03000003u, 3);
    EXPECT_EQ(0u, UsageTracker::getNextPixture(3, none)); // number 1 not committed yet
    commitAndReopen();
    EXPECT_EQ(3u, UsageTracker::getNextPixture(3, none));
}

TEST_F(PixtureUsageTest, ASinglePixtureIsItsOwnNeighbourAndAnEmptiedLookupAnswersNone)
{
    UsageTracker::removePixture(3, 0, pixtureOf(2));
    commitAndReopen();
    // With one pixture left, the walk from that pixture wraps back to it, unlike the fixture walk.
    EXPECT_EQ(5u, UsageTracker::getNextPixture(3, 5));
    EXPECT_EQ(5u, UsageTracker::getPreviousPixture(3, none));

    UsageTracker::removePixture(3, 5, pixtureOf(7));
    commitAndReopen();
    EXPECT_EQ(none, UsageTracker::getNextPixture(3, none));
    EXPECT_EQ(none, UsageTracker::getPreviousPixture(3, none));
    EXPECT_EQ(none, UsageTracker::getPreviousPixture(3, 5));
    // Removing the last pixture of model 11 also clears the model's usage.
    EXPECT_FALSE(UsageTracker::isObjectUsed(34, model));
}

TEST_F(PixtureUsageTest, ATakenNumberStillRecordsTheModelUse)
{
    // Number 2 already belongs to slot 0. The new pixture in slot 6 gets no lookup entry, yet it
    // is still recorded as a user of the model.
    UsageTracker::addPixture(3, 6, pixtureOf(2));
    EXPECT_EQ(0x03000000u, UsageTracker::getPixtureIdForUserNumber(2, 3));
    EXPECT_EQ(none, UsageTracker::getUserNumberForPixtureId(0x03000006u, 3));
    EXPECT_EQ(1u, UsageTracker::getObjectUsage(34, model, 98).count(0x03000006u));
}

TEST_F(PixtureUsageTest, RemovingTheContainerDropsOnlyItsPool)
{
    // Only the container's number pool goes. The number lookups and the capacity stay as they
    // were.
    UsageTracker::removePixtureContainer(3);
    EXPECT_EQ(2u, UsageTracker::getUserNumberForPixtureId(0x03000000u, 3));
    EXPECT_EQ(nullptr, UsageTracker::constFreeUserNumbers(98, 3));
    EXPECT_EQ(8u, UsageTracker::getLayoutPixtureCapacity(3));
}

TEST_F(PixtureUsageTest, AddingTheContainerAgainReplacesThePoolAndKeepsThePairs)
{
    UsageTracker::takeFreeUserNumber(98, 3);
    UsageTracker::addPixtureContainer(3, container);
    const FreeUserNumbers *pool = UsageTracker::constFreeUserNumbers(98, 3);
    ASSERT_NE(nullptr, pool);
    // The new pool is built from the container's pixtures alone.
    EXPECT_EQ(3u, pool->usedCount); // 0, 2 and 7: the 8 taken before is gone
    // The model's users form a set, so re-adding the same two pixtures leaves the count at 2.
    EXPECT_EQ(2u, UsageTracker::getObjectUsage(34, model, 98).size());
    EXPECT_EQ(0x03000005u, UsageTracker::getPixtureIdForUserNumber(7, 3));
}

TEST(PixtureUsage, AddingAContainerOutsideATransactionStoresNothing)
{
    UsageTest::UsageDatabase database;
    database.createRecords();
    PixtureContainer container(4);
    container.setObjectId(2);
    FixtureModel model;
    model.elements.resize(1);
    Pixture pixture;
    pixture.number = 1;
    pixture.modelId = 11;
    container.addPixture(1, pixture, model);
    // Without a transaction the add is refused as a whole: no capacity is stored and no model use
    // is recorded.
    EXPECT_EQ(Archive::EditTransactionNotStarted,
              UsageTest::errorOf([&] { UsageTracker::addPixtureContainer(2, container); }));
    EXPECT_EQ(0u, UsageTracker::getLayoutPixtureCapacity(2));
    EXPECT_FALSE(UsageTracker::isObjectUsed(34, 11));
}

} // namespace
