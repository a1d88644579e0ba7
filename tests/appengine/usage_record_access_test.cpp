/*
 * Tests changeUsageRecordInOwnTransaction and the usage record readers. With no transaction open,
 * the change runs in a transaction of its own: it is committed on success, and on a store error it
 * is cancelled and the error is swallowed. Inside the caller's transaction, the change joins that
 * transaction and store errors reach the caller. readUsageRecord sees the calling thread's
 * uncommitted changes, while readCommittedUsageRecord sees only committed data.
 */
#include <gtest/gtest.h>

#include "usage_test_support.h"

namespace {

using UsageTest::errorOf;
using UsageTest::UsageDatabase;

// The change every test applies: it adds one to the used count of feature 5.
void countFeatureFive(GuiFeatureUsage &record)
{
    ++record.featureUsedCounts[5];
}

std::uint32_t committedCount()
{
    const auto counts = readCommittedUsageRecord<GuiFeatureUsage>()->featureUsedCounts;
    const auto found = counts.find(5);
    // The count map starts empty, so a missing key counts as 0.
    return found == counts.end() ? 0 : found->second;
}

TEST(OwnTransaction, OutsideATransactionTheChangeIsCommitted)
{
    UsageDatabase database;
    database.createRecords();
    changeUsageRecordInOwnTransaction<GuiFeatureUsage>(countFeatureFive);
    EXPECT_EQ(1u, committedCount());
    // The transaction the call opened is closed again afterwards.
    EXPECT_FALSE(Archive::EditContext::contextExists());
}

TEST(OwnTransaction, InsideTheCallersTransactionNothingIsCommitted)
{
    UsageDatabase database;
    database.createRecords();
    {
        Archive::EditContext context;
        changeUsageRecordInOwnTransaction<GuiFeatureUsage>(countFeatureFive);
        changeUsageRecordInOwnTransaction<GuiFeatureUsage>(countFeatureFive);
        EXPECT_TRUE(Archive::EditContext::contextExists());
        // Both changes joined the caller's transaction, so nothing is committed yet, although that
        // transaction sees a count of 2.
        EXPECT_EQ(0u, committedCount());
        EXPECT_EQ(2u, readUsageRecord<GuiFeatureUsage>()->featureUsedCounts.at(5));
    } // cancelled
    EXPECT_EQ(0u, committedCount());

    Archive::EditContext context;
    changeUsageRecordInOwnTransaction<GuiFeatureUsage>(countFeatureFive);
    // The caller's commit carries the change made inside its transaction.
    context.commit();
    EXPECT_EQ(1u, committedCount());
}

TEST(OwnTransaction, AFailedOwnTransactionIsDroppedWithoutAnError)
{
    UsageDatabase database; // no records: the change cannot be made
    bool changed = false;
    // No records exist, so the change cannot run, yet no error escapes the own transaction.
    EXPECT_EQ(-1, errorOf([&] {
        changeUsageRecordInOwnTransaction<GuiFeatureUsage>(
            [&](GuiFeatureUsage &) { changed = true; });
    }));
    // The change function is never called when the record cannot be fetched.
    EXPECT_FALSE(changed);
    EXPECT_FALSE(Archive::EditContext::contextExists());

    // A store error inside the change cancels the own transaction with what it did so far.
    database.createRecords();
    EXPECT_EQ(-1, errorOf([] {
        changeUsageRecordInOwnTransaction<GuiFeatureUsage>([](GuiFeatureUsage &record) {
            countFeatureFive(record);
            // The error comes after the count was raised, and the cancel discards that raise, as
            // the committed count of 0 shows.
            throw Archive::archive_exception(Archive::SwapError, 0, 37, 1);
        });
    }));
    EXPECT_EQ(0u, committedCount());
    EXPECT_FALSE(Archive::EditContext::contextExists());
}

TEST(OwnTransaction, InsideTheCallersTransactionErrorsReachTheCaller)
{
    UsageDatabase database;
    Archive::EditContext context;
    // The records were never created, so FindError reaches the caller and the caller's transaction
    // stays open.
    EXPECT_EQ(Archive::FindError, errorOf([] {
                  changeUsageRecordInOwnTransaction<GuiFeatureUsage>(countFeatureFive);
              }));
    EXPECT_TRUE(Archive::EditContext::contextExists());
}

TEST(OwnTransaction, WithoutTheUsageArrayNothingHappens)
{
    // These rows have no usage array.
    UsageDatabase database(arrayInit);
    EXPECT_EQ(
        -1, errorOf([] { changeUsageRecordInOwnTransaction<GuiFeatureUsage>(countFeatureFive); }));
    Archive::EditContext context;
    EXPECT_EQ(Archive::ArrayNotPresent, errorOf([] {
                  changeUsageRecordInOwnTransaction<GuiFeatureUsage>(countFeatureFive);
              }));
}

TEST(UsageRecordAccess, ReadersSeeTheirOwnTransaction)
{
    UsageDatabase database;
    database.createRecords();
    Archive::EditContext context;
    modifyUsageRecord<LayoutUsage>()->nextLayoutNumber = 9;
    EXPECT_EQ(9u, readUsageRecord<LayoutUsage>()->nextLayoutNumber);
    // The committed record still holds the start value 1.
    EXPECT_EQ(1u, readCommittedUsageRecord<LayoutUsage>()->nextLayoutNumber);
}

} // namespace
