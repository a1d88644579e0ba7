/*
 * Tests the usage tracker's feature counts, its object-usage records, I/O module capacity,
 * trigger-by-controller indexes and folder assignments. Most tests run inside TrackerTest's open
 * transaction, `context`, and reset it to see what gets committed or cancelled. The TEST cases
 * build their own UsageDatabase to check calls with no records or with no transaction.
 * readUsageRecord sees the open transaction's changes, while readCommittedUsageRecord sees only
 * what has been stored.
 */
#include <gtest/gtest.h>

#include "model/fixtures/free_user_numbers.h"
#include "usage_test_support.h"

namespace {

using UsageTest::DebugLines;
using UsageTest::errorOf;
using UsageTest::TrackerTest;
using UsageTest::UsageDatabase;

// Passed where an argument names no object, and returned by getters that have nothing to answer.
constexpr std::uint32_t none = 0xFFFFFFFFu;

class FeatureUsageTest : public TrackerTest
{};

// Reads the committed record, so a change still pending in the open transaction does not show
// here. A feature with no entry counts as 0.
std::uint32_t committedUseCount(int feature)
{
    const auto &counts = readCommittedUsageRecord<GuiFeatureUsage>()->featureUsedCounts;
    const auto found = counts.find(feature);
    return found == counts.end() ? 0 : found->second;
}

// -- Features ---------------------------------------------------------------------------

TEST_F(FeatureUsageTest, ThreeUsesNeedThreeRemovals)
{
    // Uses are counted rather than flagged: three adds of feature 5 need three removals before
    // isFeatureUsed turns false.
    for (int i = 0; i < 3; ++i)
        UsageTracker::addUsedToFeature(5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(UsageTracker::isFeatureUsed(5)) << i;
        UsageTracker::removeUsedFromFeature(5);
    }
    EXPECT_FALSE(UsageTracker::isFeatureUsed(5));
    // A removal at zero leaves the feature unused. As the next check shows, a count that reaches
    // zero erases its entry rather than keeping a 0.
    UsageTracker::removeUsedFromFeature(5);
    EXPECT_FALSE(UsageTracker::isFeatureUsed(5));
    EXPECT_TRUE(readUsageRecord<GuiFeatureUsage>()->featureUsedCounts.empty());
}

TEST_F(FeatureUsageTest, OutsideATransactionTheFeatureChangeCommits)
{
    // With the fixture's transaction closed, each call opens and commits a transaction of its own.
    // The committed count therefore moves at once, and no context is left behind.
    context.reset();
    UsageTracker::addUsedToFeature(7);
    UsageTracker::addAvailableToFeature(9);
    EXPECT_FALSE(Archive::EditContext::contextExists());
    EXPECT_EQ(1u, committedUseCount(7));
    EXPECT_TRUE(UsageTracker::isFeatureAvailable(9));

    UsageTracker::removeAvailableFromFeature(9);
    UsageTracker::removeUsedFromFeature(7);
    EXPECT_FALSE(UsageTracker::isFeatureAvailable(9));
    EXPECT_EQ(0u, committedUseCount(7));
}

TEST_F(FeatureUsageTest, InsideTheCallersTransactionTheChangeIsCancelledWithIt)
{
    // The pending change is visible to isFeatureUsed but not to the committed record. Cancelling
    // the transaction takes it back out of both.
    UsageTracker::addUsedToFeature(7);
    EXPECT_TRUE(UsageTracker::isFeatureUsed(7));
    EXPECT_EQ(0u, committedUseCount(7));
    context.reset(); // cancelled
    EXPECT_EQ(0u, committedUseCount(7));
    EXPECT_FALSE(UsageTracker::isFeatureUsed(7));
}

TEST(FeatureUsage, AChangeDroppedWithItsOwnTransactionLeavesADebugLine)
{
    UsageDatabase database; // no records: every change is refused
    DebugLines debug;
    // The tracker's own transaction absorbs the store's refusal, so nothing reaches the caller.
    // Each dropped change is reported instead as a debug line that names the call, its argument
    // and the archive error.
    EXPECT_EQ(-1, errorOf([] { UsageTracker::addUsedToFeature(5); }));
    EXPECT_EQ(-1, errorOf([] { UsageTracker::removeAvailableFromFeature(33); }));
    EXPECT_FALSE(Archive::EditContext::contextExists());
    ASSERT_EQ(2, debug.lines.size());
    EXPECT_TRUE(debug.lines[0].startsWith(QStringLiteral("addUsedToFeature (5) was dropped: "
                                                         "Archive error 12")))
        << debug.lines[0].toStdString();
    EXPECT_TRUE(debug.lines[1].startsWith(QStringLiteral("removeAvailableFromFeature (33)")))
        << debug.lines[1].toStdString();

    // Inside the caller's transaction the store's error is the caller's to handle.
    Archive::EditContext context;
    // With a caller's transaction open, the same refusal propagates as FindError instead of a
    // debug line.
    EXPECT_EQ(Archive::FindError, errorOf([] { UsageTracker::addUsedToFeature(5); }));
}

TEST_F(FeatureUsageTest, TriggerVariablesCountFeature18)
{
    struct Row
    {
        std::uint16_t newVariable;
        std::uint16_t previousVariable;
        std::uint32_t count; // afterwards, from 1
    };
    // Feature 18 is added once first, giving a count of 1. With a new variable and a previous of
    // 0xFFFF the count rises to 2. With only a previous variable it falls to 0. With both set, or
    // neither, it stays at 1.
    const Row rows[] = {{5, 0xFFFF, 2}, {0xFFFF, 5, 0}, {5, 7, 1}, {0xFFFF, 0xFFFF, 1}};
    for (const Row &row : rows) {
        // Each row gets a fresh transaction, so its count starts from the single add below.
        context.reset();
        context.emplace();
        UsageTracker::addUsedToFeature(18);
        UsageTracker::updateTriggerVariableFeatureUsage(row.newVariable, row.previousVariable);
        const auto &counts = readUsageRecord<GuiFeatureUsage>()->featureUsedCounts;
        EXPECT_EQ(row.count, counts.count(18) ? counts.at(18) : 0u)
            << row.newVariable << " " << row.previousVariable;
    }

    context.reset();
    context.emplace();
    // 0xFFFF names no variable, so marking it used counts nothing.
    UsageTracker::setTriggerVariableFeatureUsed(0xFFFF, true);
    EXPECT_FALSE(UsageTracker::isFeatureUsed(18));
    UsageTracker::setTriggerVariableFeatureUsed(3, true);
    EXPECT_TRUE(UsageTracker::isFeatureUsed(18));
    UsageTracker::setTriggerVariableFeatureUsed(3, false);
    EXPECT_FALSE(UsageTracker::isFeatureUsed(18));
}

// -- Object usage -----------------------------------------------------------------------

TEST_F(FeatureUsageTest, UsersAreRecordedByUsedArray)
{
    // Users are kept per (array, object, used array): the same object under used array 3 has none.
    // Another array with the same object id shares nothing.
    UsageTracker::setObjectUsedBy(34, 7, 2, UsageTracker::IdSet{12, 13});
    EXPECT_EQ((UsageTracker::IdSet{12, 13}), UsageTracker::getObjectUsage(34, 7, 2));
    EXPECT_TRUE(UsageTracker::getObjectUsage(34, 7, 3).empty());
    EXPECT_TRUE(UsageTracker::isObjectUsed(34, 7));
    EXPECT_FALSE(UsageTracker::isObjectUsed(5, 7)); // another array's record

    UsageTracker::setObjectUsedBy(40, 2, 41, 4);
    EXPECT_EQ(UsageTracker::IdSet{4}, UsageTracker::getObjectUsage(40, 2, 41));

    // An empty user set still leaves the object marked as used.
    UsageTracker::setObjectUsedBy(6, 3, 18, UsageTracker::IdSet{});
    EXPECT_TRUE(UsageTracker::isObjectUsed(6, 3));

    // Adding a user already present changes nothing, so one clear each of 12 and 13 empties the
    // record, and the object is no longer used.
    UsageTracker::setObjectUsedBy(34, 7, 2, 12); // already there
    UsageTracker::clearObjectUsedBy(34, 7, 2, 12);
    UsageTracker::clearObjectUsedBy(34, 7, 2, 13);
    EXPECT_FALSE(UsageTracker::isObjectUsed(34, 7));
}

TEST_F(FeatureUsageTest, EachRoutedArrayKeepsItsOwnUsers)
{
    // Each of these arrays is routed to a record of its own. Storing the array id as the user
    // shows that no two arrays share entries.
    const std::uint32_t routed[] = {5, 6, 12, 14, 29, 34, 40, 41};
    for (const std::uint32_t array : routed)
        UsageTracker::setObjectUsedBy(array, 1, 99, array);
    for (const std::uint32_t array : routed)
        EXPECT_EQ(UsageTracker::IdSet{array}, UsageTracker::getObjectUsage(array, 1, 99)) << array;
}

TEST(ObjectUsage, AnUnroutedArrayOrNoObjectChangesNothingWithoutATransaction)
{
    UsageDatabase database;
    database.createRecords();
    // An unrouted array, or an object of none, is dropped before any record is touched. So these
    // calls raise nothing even with no transaction open. The routed call below does need one.
    EXPECT_EQ(-1, errorOf([] {
        UsageTracker::setObjectUsedBy(1, 7, 2, UsageTracker::IdSet{12});
        UsageTracker::setObjectUsedBy(34, none, 2, UsageTracker::IdSet{12});
        UsageTracker::setObjectUsedBy(1, 7, 2, 12);
        UsageTracker::clearObjectUsedBy(34, none, 2, 12);
    }));
    EXPECT_TRUE(UsageTracker::getObjectUsage(1, 7, 2).empty());
    EXPECT_FALSE(UsageTracker::isObjectUsed(1, 7));
    EXPECT_FALSE(UsageTracker::isObjectUsed(34, none));
    EXPECT_EQ(Archive::EditTransactionNotStarted,
              errorOf([] { UsageTracker::setObjectUsedBy(34, 7, 2, 12); }));
}

// -- I/O modules ------------------------------------------------------------------------

TEST_F(FeatureUsageTest, AModuleHasRoomWhileItsPoolHasANumberLeft)
{
    // No pool exists until the first take creates it with numbers 1 to 256. After 255 takes one
    // number is left. The 256th take leaves the module with no room.
    EXPECT_FALSE(UsageTracker::moduleHasCapacityForInstances(2)); // no pool
    for (int i = 0; i < 255; ++i)
        UsageTracker::takeFreeUserNumber(41, 2);
    EXPECT_TRUE(UsageTracker::moduleHasCapacityForInstances(2));
    UsageTracker::takeFreeUserNumber(41, 2);
    EXPECT_FALSE(UsageTracker::moduleHasCapacityForInstances(2));
}

// -- Trigger controllers ----------------------------------------------------------------

TEST_F(FeatureUsageTest, ControllerValuesThatNameNoControllerAreIgnored)
{
    // The loop covers 0xFFFFFFF9 through 0xFFFFFFFF and ends when ++ wraps to 0. Only 0xFFFFFFFC
    // among these is stored, for both actions and conditions.
    for (std::uint32_t controller = 0xFFFFFFF9u; controller != 0; ++controller) {
        UsageTracker::setTriggerControllerUsage(controller, 16, 3);
        UsageTracker::setTriggerConditionControllerUsage(controller, 3);
    }
    const auto record = readUsageRecord<TriggerUsage>();
    EXPECT_EQ((UsageRecords::IdSets{{0xFFFFFFFCu, {3}}}), record->triggerControllerUsage);
    EXPECT_EQ((UsageRecords::IdSets{{0xFFFFFFFCu, {3}}}), record->conditionControllerUsage);

    // Clearing 0xFFFFFFFF is ignored like the other filtered values, while clearing 0xFFFFFFFC
    // removes trigger 3.
    UsageTracker::clearTriggerControllerUsage(0xFFFFFFFFu, 16, 3);
    UsageTracker::clearTriggerControllerUsage(0xFFFFFFFCu, 16, 3);
    EXPECT_TRUE(UsageTracker::getTriggerControllerUsage(0xFFFFFFFCu, 16).empty());
}

TEST_F(FeatureUsageTest, TriggersActionsAndConditionsByController)
{
    UsageTracker::setTriggerControllerUsage(2, 16, 3);
    UsageTracker::setTriggerControllerUsage(2, 18, UsageTracker::IdSet{40, 41});
    // Kind 17 has no map, so this stores nothing, and its getter answers with an empty set.
    UsageTracker::setTriggerControllerUsage(2, 17, 9); // no such kind
    UsageTracker::setTriggerConditionControllerUsage(2, 3);
    EXPECT_EQ(UsageTracker::IdSet{3}, UsageTracker::getTriggerControllerUsage(2, 16));
    EXPECT_EQ((UsageTracker::IdSet{40, 41}), UsageTracker::getTriggerControllerUsage(2, 18));
    EXPECT_TRUE(UsageTracker::getTriggerControllerUsage(2, 17).empty());

    UsageTracker::clearTriggerControllerUsage(2, 18, 40);
    UsageTracker::clearTriggerConditionControllerUsage(2, 3);
    EXPECT_EQ(UsageTracker::IdSet{41}, UsageTracker::getTriggerControllerUsage(2, 18));
    EXPECT_TRUE(UsageTracker::getTriggerConditionControllerUsage(2).empty());

    // The single-argument clear drops controller 2 from the trigger, condition and action maps
    // alike.
    UsageTracker::clearTriggerControllerUsage(2);
    const auto record = readUsageRecord<TriggerUsage>();
    EXPECT_EQ(0u, record->triggerControllerUsage.count(2));
    EXPECT_EQ(0u, record->conditionControllerUsage.count(2));
    EXPECT_EQ(0u, record->actionControllerUsage.count(2));
}

TEST(TriggerControllers, AnyKindNeedsATransactionButAFilteredControllerNone)
{
    UsageDatabase database;
    database.createRecords();
    // Kind 17 stores nothing, yet it still needs a transaction. The filtered controller values
    // below return before that check.
    EXPECT_EQ(Archive::EditTransactionNotStarted,
              errorOf([] { UsageTracker::setTriggerControllerUsage(2, 17, 9); }));
    EXPECT_EQ(Archive::EditTransactionNotStarted,
              errorOf([] { UsageTracker::clearTriggerControllerUsage(2, 17, 9); }));
    EXPECT_EQ(-1, errorOf([] {
        UsageTracker::setTriggerControllerUsage(0xFFFFFFFEu, 16, 9);
        UsageTracker::clearTriggerConditionControllerUsage(0xFFFFFFFFu, 9);
    }));
}

// -- Folders ----------------------------------------------------------------------------

TEST_F(FeatureUsageTest, EachKindOfObjectHasItsFolders)
{
    using Get = std::uint32_t (*)(std::uint32_t);
    using Set = void (*)(std::uint32_t, std::uint32_t);
    using Unset = void (*)(std::uint32_t);
    // One object kind's getter, setter and unsetter, so that every kind runs through the same
    // checks.
    struct Row
    {
        Get get;
        Set set;
        Unset unset;
    };
    const Row rows[] = {
        {UsageTracker::getFolderForCustomPreset, UsageTracker::setFolderForCustomPreset,
         UsageTracker::unsetFolderForCustomPreset},
        {UsageTracker::getFolderForMediaClip, UsageTracker::setFolderForMediaClip,
         UsageTracker::unsetFolderForMediaClip},
        {UsageTracker::getFolderForMediaSlot, UsageTracker::setFolderForMediaSlot,
         UsageTracker::unsetFolderForMediaSlot},
        {UsageTracker::getFolderForScene, UsageTracker::setFolderForScene,
         UsageTracker::unsetFolderForScene},
    };
    // Folders 11 to 14 are set in row order for object 4, then each is overwritten with itself
    // plus 100, giving 111 to 114. Unsetting makes each getter answer none.
    std::uint32_t folder = 10;
    for (const Row &row : rows)
        row.set(4, ++folder);
    for (const Row &row : rows)
        row.set(4, row.get(4) + 100); // overwrites
    folder = 10;
    for (const Row &row : rows) {
        EXPECT_EQ(++folder + 100, row.get(4));
        row.unset(4);
        EXPECT_EQ(none, row.get(4));
    }
}

} // namespace
