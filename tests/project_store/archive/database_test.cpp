/*
 * Tests the archive database through its free functions: a registry of databases with a current
 * one, array lookups, and edits made inside a per-thread EditContext transaction. Reads through
 * get always see committed data, while getFromContext and getMod see the calling thread's own
 * pending clones. Each object slot carries a sequence number that rises with each committed
 * change, removal or restore, and commit checks it. A transaction that touched an object, or
 * depended on an array, that another thread committed first fails with CommitFailure and stores
 * nothing. Cancelling, or destroying the EditContext without committing, drops pending work and
 * gives claimed ids back.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"
#include "store_test_support.h"

using namespace Archive;
using namespace StoreTest;

namespace {

// Runs f once and passes only if it throws archive_exception with the given code; exceptions of
// any other type are not caught here and leave the test.
template <class F>
void expectArchiveError(int code, F &&f)
{
    try {
        f();
        // Reached only when f returned normally, which counts as a failure.
        ADD_FAILURE() << "no exception, expected code " << code;
    } catch (const archive_exception &e) {
        EXPECT_EQ(code, e.code()) << e.what();
    }
}

// Each test gets a fresh ScopedDatabase; the calls below that take no database id are expected to
// act on it.
class DatabaseTest : public ::testing::Test
{
protected:
    ScopedDatabase scoped;
};

} // namespace

TEST(DatabaseRegistry, AutomaticIdsCurrentDatabaseAndCleanup)
{
    ScopedDatabase first;
    // The first ScopedDatabase created here must have become the current database.
    const std::uint32_t current = getCurrentDatabase();
    EXPECT_EQ(first.id, current);

    DatabaseInitialiser init;
    // The second row repeats array id 1 and only the first row's name and capacity ("a", 5) are
    // expected to survive; the row with array id 0xFFFFFFFF closes the list.
    const ArrayInitialiser rows[] = {{1, 0x80000000u, QStringLiteral("a"), 5},
                                     {1, 0x80000000u, QStringLiteral("dropped"), 9},
                                     {0xFFFFFFFFu, 0, QString(), 0}};
    // An explicit id registers the database under it without changing which database is current.
    const std::uint32_t three = initialiseDatabase(init, rows, first.id + 2);
    EXPECT_EQ(QStringLiteral("a"), getArrayName(1, three));
    EXPECT_EQ(5u, getArrayCapacity(1, three));
    EXPECT_EQ(first.id, getCurrentDatabase()); // a current database stays current
    // With first.id + 2 already taken explicitly, the automatic id comes out as first.id + 1.
    const std::uint32_t next = initialiseDatabase(init, rows);
    EXPECT_EQ(first.id + 1, next);
    // Registering under an id that is already in use throws instead of replacing that database.
    expectArchiveError(DatabaseAlreadyPresent, [&] { initialiseDatabase(init, rows, three); });

    cleanupDatabase(next);
    cleanupDatabase(three);
    setCurrentDatabase(first.id);
    // Id 0 resolves to the current database; after it is cleaned up, the current id reads
    // 0xFFFFFFFF.
    cleanupDatabase(0); // the current one
    EXPECT_EQ(0xFFFFFFFFu, getCurrentDatabase());
    try {
        getDb(0);
        ADD_FAILURE() << "no exception";
    } catch (const archive_exception &e) {
        EXPECT_EQ(DatabaseNotPresent, e.code());
        // The exception reports the resolved id 0xFFFFFFFF, not the 0 that was passed.
        EXPECT_EQ(0xFFFFFFFFu, e.dbId());
    }
    // A cleaned-up database cannot be made current again.
    expectArchiveError(DatabaseNotPresent, [&] { setCurrentDatabase(first.id); });
}

// For an unknown array the name, capacity and array queries give empty values, but get throws
// ArrayNotPresent; a missing object in a known array only gives a null handle.
TEST_F(DatabaseTest, ArrayQueries)
{
    EXPECT_EQ(QStringLiteral("items"), getArrayName(ItemsArray));
    EXPECT_EQ(1000u, getArrayCapacity(ItemsArray));
    EXPECT_EQ(0u, getArrayCapacity(99));
    EXPECT_EQ(QString(), getArrayName(99));
    EXPECT_EQ(nullptr, getArray(99));
    EXPECT_TRUE(get(ItemsArray, 123456).isNull());
    expectArchiveError(ArrayNotPresent, [] { get(99, 0); });
}

TEST_F(DatabaseTest, AddGivesAscendingIdsAndAWantedIdTwiceFails)
{
    EditContext ctx;
    // 0xFFFFFFFF asks the array to choose the id; the chosen id is written back into the variable.
    std::uint32_t id = 0xFFFFFFFFu;
    addObject(ItemsArray, id, newItem(1));
    EXPECT_EQ(0u, id);
    id = 0xFFFFFFFFu;
    addObject(ItemsArray, id, newItem(2));
    EXPECT_EQ(1u, id);
    // Id 1 is already taken by the uncommitted addition just above, so asking for it fails and the
    // variable keeps its value.
    std::uint32_t again = 1;
    expectArchiveError(IdAllocationFailedOnAdd, [&] { addObject(ItemsArray, again, newItem(3)); });
    EXPECT_EQ(1u, again);
    ctx.commit();
    EXPECT_EQ(2u, getArrayObjectCount(ItemsArray));
    EXPECT_EQ(1, valueOf(get(ItemsArray, 0)));
    EXPECT_EQ(0u, get(ItemsArray, 0).objectId());
}

// Each editing call needs an EditContext in the calling thread; reading through getFromContext
// without one falls back to committed data, and the failed calls do not open a context.
TEST_F(DatabaseTest, OperationsWithoutATransaction)
{
    const std::uint32_t id = commitNewItem(1);
    std::uint32_t newId = 0xFFFFFFFFu;
    expectArchiveError(EditTransactionNotStarted, [&] { getMod(ItemsArray, id); });
    expectArchiveError(EditTransactionNotStarted,
                       [&] { addObject(ItemsArray, newId, newItem(2)); });
    expectArchiveError(EditTransactionNotStarted,
                       [&] { removeObject(ItemsArray, get(ItemsArray, id)); });
    expectArchiveError(EditTransactionNotStarted, [&] { setDependency(ItemsArray); });
    EXPECT_EQ(1, valueOf(getFromContext(ItemsArray, id))); // committed view
    EXPECT_FALSE(EditContext::contextExists());
}

TEST_F(DatabaseTest, CopyOnWriteVisibility)
{
    const std::uint32_t id = commitNewItem(10);
    EditContext ctx;
    // Both getMod calls return the same pending clone, so a write through one handle is seen
    // through the other.
    ObjectPtr<Item> first = getMod(ItemsArray, id);
    ObjectPtr<Item> second = getMod(ItemsArray, id);
    ASSERT_TRUE(first.hasObject());
    EXPECT_EQ(first.get(), second.get()); // the same clone
    first->value = 11;
    EXPECT_EQ(11, second->value);
    EXPECT_EQ(id, first->getObjectId());

    EXPECT_EQ(10, valueOf(get(ItemsArray, id)));            // committed
    EXPECT_EQ(11, valueOf(getFromContext(ItemsArray, id))); // the clone
    EXPECT_NE(get(ItemsArray, id).object(), first.get());

    // Another thread sees only committed data.
    int seenByOther = 0;
    bool otherHasContext = true;
    // A thread with no EditContext of its own reads committed data and sees no context, because
    // contexts belong to one thread.
    std::thread other([&] {
        seenByOther = valueOf(getFromContext(ItemsArray, id));
        otherHasContext = EditContext::contextExists();
    });
    other.join();
    EXPECT_EQ(10, seenByOther);
    EXPECT_FALSE(otherHasContext);

    ctx.commit();
    EXPECT_EQ(11, valueOf(get(ItemsArray, id)));
    // Addition gave 1 and the committed change adds 1, giving 2.
    EXPECT_EQ(2u, get(ItemsArray, id).getSequenceNum());
}

// Traces one slot's sequence number: add 1, change 2, remove 3, restore 2 + 2 = 4, remove 5, new
// addition 6.
TEST_F(DatabaseTest, SequenceNumberLifeOfOneObject)
{
    const std::uint32_t id = commitNewItem(1);
    EXPECT_EQ(1u, get(ItemsArray, id).getSequenceNum());
    EXPECT_NE(0u, get(ItemsArray, id).getTime());

    {
        EditContext ctx;
        ObjectPtr<Item> m = getMod(ItemsArray, id);
        m->value = 2;
        ctx.commit();
    }
    const ConstObjectPtr<Item> removed = get(ItemsArray, id);
    EXPECT_EQ(2u, removed.getSequenceNum());

    {
        EditContext ctx;
        // Inside the transaction the removed object is gone from the context view and from getMod,
        // while get still shows the committed version 2.
        removeObject(ItemsArray, removed);
        EXPECT_TRUE(getFromContext(ItemsArray, id).isNull());
        EXPECT_TRUE(getMod(ItemsArray, id).isNull());
        EXPECT_EQ(2, valueOf(get(ItemsArray, id)));
        ctx.commit();
    }
    EXPECT_FALSE(get(ItemsArray, id).hasObject());
    EXPECT_EQ(3u, get(ItemsArray, id).getSequenceNum());

    // Restoring the removed version stores its own number + 2.
    {
        EditContext ctx;
        // The expected number passed is the removed version's own number, 2, while the slot
        // currently stands at 3.
        restoreObject(ItemsArray, removed, removed.getSequenceNum());
        ctx.commit();
    }
    EXPECT_EQ(4u, get(ItemsArray, id).getSequenceNum());
    EXPECT_EQ(2, valueOf(get(ItemsArray, id)));
    {
        EditContext ctx;
        // The restored object is present again, so a second restore of it is refused.
        expectArchiveError(RestoredObjectAlreadyExists,
                           [&] { restoreObject(ItemsArray, removed, removed.getSequenceNum()); });
    }

    // Remove again (slot 5), then a new addition at that id carries 6.
    {
        EditContext ctx;
        removeObject(ItemsArray, get(ItemsArray, id));
        ctx.commit();
    }
    EXPECT_EQ(5u, get(ItemsArray, id).getSequenceNum());
    // Adds under the wanted id; the slot number 5 moves on to 6.
    commitNewItem(7, ItemsArray, id);
    EXPECT_EQ(6u, get(ItemsArray, id).getSequenceNum());
    EXPECT_EQ(7, valueOf(get(ItemsArray, id)));
}

// After add 1, change 2 and remove 3, a fresh addition at the emptied id carries 3 + 1 = 4.
TEST_F(DatabaseTest, NewAdditionOnAnEmptiedSlotCarriesFour)
{
    const std::uint32_t id = commitNewItem(1);
    {
        EditContext ctx;
        ObjectPtr<Item>(getMod(ItemsArray, id))->value = 2;
        ctx.commit();
    }
    {
        EditContext ctx;
        removeObject(ItemsArray, get(ItemsArray, id));
        ctx.commit();
    }
    EXPECT_EQ(3u, get(ItemsArray, id).getSequenceNum());
    commitNewItem(4, ItemsArray, id);
    EXPECT_EQ(4u, get(ItemsArray, id).getSequenceNum());
}

TEST_F(DatabaseTest, SecondTransactionInOneThreadFailsButAnotherThreadMayOpenOne)
{
    EditContext ctx;
    // Only one EditContext may be open per thread at a time; a second context in another thread is
    // allowed.
    expectArchiveError(EditTransactionAlreadyStarted, [] { EditContext again; });
    bool opened = false;
    std::thread other([&] {
        EditContext theirs;
        opened = EditContext::contextExists();
    });
    other.join();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(EditContext::contextExists());
}

// Both threads hold clones of the same committed object. The promises order the steps: the other
// thread finishes its edits, then waits until the main thread has committed, and only then commits
// itself.
TEST_F(DatabaseTest, TwoThreadsChangingOneObject)
{
    const std::uint32_t id = commitNewItem(0);
    std::uint32_t addedByLoser = 0xFFFFFFFFu;

    EditContext mine;
    ObjectPtr<Item>(getMod(ItemsArray, id))->value = 1;

    int otherError = -1;
    std::promise<void> otherReady, mainCommitted;
    std::thread other([&] {
        EditContext theirs;
        ObjectPtr<Item>(getMod(ItemsArray, id))->value = 2;
        addObject(ItemsArray, addedByLoser, newItem(99));
        otherReady.set_value();
        mainCommitted.get_future().wait();
        try {
            theirs.commit();
        } catch (const archive_exception &e) {
            otherError = e.code();
        }
    });
    otherReady.get_future().wait();
    mine.commit();
    mainCommitted.set_value();
    other.join();

    // The later commit fails as a whole, so neither its change nor its added object is stored.
    EXPECT_EQ(CommitFailure, otherError);
    EXPECT_EQ(1, valueOf(get(ItemsArray, id)));
    // Only the main thread's change is counted, so the number is 2.
    EXPECT_EQ(2u, get(ItemsArray, id).getSequenceNum());
    EXPECT_FALSE(get(ItemsArray, addedByLoser).hasObject());
    EXPECT_EQ(1u, getArrayObjectCount(ItemsArray));

    // The loser's added id is free again: a new transaction can add under it.
    EditContext retry;
    // The id the failed transaction had claimed can be asked for again.
    std::uint32_t wanted = addedByLoser;
    addObject(ItemsArray, wanted, newItem(5));
    retry.commit();
    EXPECT_EQ(5, valueOf(get(ItemsArray, addedByLoser)));
}

// An object added and then removed within one transaction is never stored, and its id goes back to
// the allocator.
TEST_F(DatabaseTest, AddedThenRemovedStoresNothingAndFreesTheId)
{
    EditContext ctx;
    std::uint32_t id = 0xFFFFFFFFu;
    ObjectPtr<ObjectBase> added = newItem(1);
    addObject(ItemsArray, id, added);
    removeObject(ItemsArray, added);
    EXPECT_TRUE(getFromContext(ItemsArray, id).isNull());
    ctx.commit();
    EXPECT_FALSE(get(ItemsArray, id).hasObject());
    EXPECT_EQ(0u, getArrayObjectCount(ItemsArray));
    EXPECT_TRUE(getArray(ItemsArray)->allocator().isFreed(id));
}

TEST_F(DatabaseTest, GetModThenRemoveRemovesAndAStaleHandleCannotRemove)
{
    const std::uint32_t id = commitNewItem(1);
    const ConstObjectPtr<Item> committed = get(ItemsArray, id);
    {
        EditContext ctx;
        // Taking a clone first does not block removing the committed object; the second removal of
        // the same handle is accepted without further effect.
        ObjectPtr<Item> clone = getMod(ItemsArray, id);
        removeObject(ItemsArray, committed);
        removeObject(ItemsArray, committed); // second removal changes nothing
        ctx.commit();
    }
    EXPECT_FALSE(get(ItemsArray, id).hasObject());

    const std::uint32_t other = commitNewItem(2);
    // The handle kept here is at version 1, but the committed object moves on to 2 below.
    const ConstObjectPtr<Item> stale = get(ItemsArray, other);
    {
        EditContext ctx;
        ObjectPtr<Item>(getMod(ItemsArray, other))->value = 3;
        ctx.commit();
    }
    EditContext ctx;
    ObjectPtr<Item> clone = getMod(ItemsArray, other); // pending version 2
    // A remove through the stale handle throws, because the handle's sequence number no longer
    // matches the committed one.
    expectArchiveError(SequenceMismatchOnRemove, [&] { removeObject(ItemsArray, stale); });
    // An empty handle is refused with its own code.
    expectArchiveError(RemovedInvalidObject, [&] { removeObject(ItemsArray, PointerBase()); });
}

TEST_F(DatabaseTest, CancelGivesBackIdsAndLeavesCommittedStateAlone)
{
    const std::uint32_t kept = commitNewItem(1);
    Database *db = scoped.db();
    const bool modifiedBefore = db->isModified();
    std::uint32_t added = 0xFFFFFFFFu;
    {
        // Leaving this scope without commit cancels: the added id is freed, the committed value
        // stays 1 and the modified flag is untouched.
        EditContext ctx;
        addObject(ItemsArray, added, newItem(2));
        ObjectPtr<Item>(getMod(ItemsArray, kept))->value = 50;
        // destroyed without commit
    }
    EXPECT_EQ(1, valueOf(get(ItemsArray, kept)));
    EXPECT_FALSE(get(ItemsArray, added).hasObject());
    EXPECT_TRUE(getArray(ItemsArray)->allocator().isFreed(added));
    EXPECT_EQ(modifiedBefore, db->isModified());
    EXPECT_FALSE(EditContext::contextExists());

    // An explicit cancel too; a later destructor does nothing to a newer transaction.
    EditContext first;
    std::uint32_t again = 0xFFFFFFFFu;
    addObject(ItemsArray, again, newItem(3));
    // An explicit cancel frees the claimed id just as the destructor does.
    first.cancel();
    EXPECT_TRUE(getArray(ItemsArray)->allocator().isFreed(again));
}

// A failed commit still ends the loser's transaction, which is why a new EditContext can open in
// the same thread afterwards.
TEST_F(DatabaseTest, EditContextDestroyedAfterAFailedCommitDoesNotCancelTheNextOne)
{
    const std::uint32_t id = commitNewItem(1);
    auto loser = std::make_unique<EditContext>();
    ObjectPtr<Item>(getMod(ItemsArray, id))->value = 2;
    std::thread winner([&] {
        EditContext ctx;
        ObjectPtr<Item>(getMod(ItemsArray, id))->value = 3;
        ctx.commit();
    });
    winner.join();
    expectArchiveError(CommitFailure, [&] { loser->commit(); });

    EditContext next;
    std::uint32_t added = 0xFFFFFFFFu;
    addObject(ItemsArray, added, newItem(4));
    // Destroying the loser object after its failed commit must leave the newer `next` transaction
    // open.
    loser.reset(); // must not cancel `next`
    next.commit();
    EXPECT_EQ(4, valueOf(get(ItemsArray, added)));
}

// A commit that changes nothing, and commits to ScratchArray, leave the modified flag clear; a
// commit to ItemsArray sets it, which isDatabaseModified also reports.
TEST_F(DatabaseTest, EmptyCommitLeavesTheModifiedFlagAlone)
{
    Database *db = scoped.db();
    EXPECT_FALSE(db->isModified());
    {
        EditContext ctx;
        ctx.commit();
    }
    EXPECT_FALSE(db->isModified());
    commitNewItem(1, ScratchArray); // untracked array: not a modification either
    EXPECT_FALSE(db->isModified());
    commitNewItem(1);
    EXPECT_TRUE(isDatabaseModified());
}

// setDependency makes commit depend on the array staying unchanged. With no other commit in
// between, the first transaction passes; once another thread commits an addition to the array, the
// second one fails.
TEST_F(DatabaseTest, Dependency)
{
    commitNewItem(1);
    {
        EditContext ctx;
        setDependency(ItemsArray);
        ctx.commit(); // unchanged array: commits without effect
    }
    EditContext ctx;
    setDependency(ItemsArray);
    std::thread other([] { commitNewItem(2); });
    other.join();
    expectArchiveError(CommitFailure, [&] { ctx.commit(); });
}

TEST_F(DatabaseTest, ReplaceObject)
{
    const std::uint32_t id = commitNewItem(1);
    {
        EditContext ctx;
        // The expected sequence number 5 does not match the committed 1.
        expectArchiveError(SequenceMismatchOnReplace, [&] {
            replaceObject(ItemsArray, id, 5, ConstObjectPtr<ObjectBase>(newItem(2)));
        });
        expectArchiveError(ReplacedInvalidObject, [&] {
            // No object is stored at id + 1, so there is nothing to replace.
            replaceObject(ItemsArray, id + 1, 0, ConstObjectPtr<ObjectBase>(newItem(2)));
        });
        // An empty handle is refused, not dereferenced.
        expectArchiveError(ReplacedInvalidObject,
                           [&] { replaceObject(ItemsArray, id, 1, ConstObjectPtr<ObjectBase>()); });
        replaceObject(ItemsArray, id, 1, ConstObjectPtr<ObjectBase>(newItem(2)));
        // The first replace left a pending edit on this id, so a second replace in the same
        // transaction is refused.
        expectArchiveError(ReplacedObjectHasPendingEdits, [&] {
            replaceObject(ItemsArray, id, 1, ConstObjectPtr<ObjectBase>(newItem(3)));
        });
        ctx.commit();
    }
    // The replacement keeps the id and counts as one change, so the number moves from 1 to 2.
    EXPECT_EQ(2, valueOf(get(ItemsArray, id)));
    EXPECT_EQ(id, get(ItemsArray, id).objectId());
    EXPECT_EQ(2u, get(ItemsArray, id).getSequenceNum());
}

TEST_F(DatabaseTest, RestoreErrorsAndIdsOfCancelledRestores)
{
    const std::uint32_t id = commitNewItem(1);
    const ConstObjectPtr<Item> old = get(ItemsArray, id);
    {
        EditContext ctx;
        removeObject(ItemsArray, old);
        ctx.commit();
    }
    {
        EditContext ctx;
        // An empty handle cannot be restored.
        expectArchiveError(RestoredInvalidObject,
                           [&] { restoreObject(ItemsArray, ConstObjectPtr<ObjectBase>(), 1); });
        // The restore claims the id in the allocator until the transaction ends.
        restoreObject(ItemsArray, old, 1);
        expectArchiveError(RestoredObjectHasPendingEdits,
                           [&] { restoreObject(ItemsArray, old, 1); });
        EXPECT_FALSE(getArray(ItemsArray)->allocator().isFreed(id));
        // cancelled: the id claimed by the restore is given back
    }
    EXPECT_TRUE(getArray(ItemsArray)->allocator().isFreed(id));
    {
        // A restore whose expected number does not fit fails at commit and frees the id.
        EditContext ctx;
        // The restore is accepted when queued; the mismatch with expected number 7 shows up only
        // at commit, which frees the id and stores nothing.
        restoreObject(ItemsArray, old, 7);
        expectArchiveError(CommitFailure, [&] { ctx.commit(); });
    }
    EXPECT_TRUE(getArray(ItemsArray)->allocator().isFreed(id));
    EXPECT_FALSE(get(ItemsArray, id).hasObject());
}

// Restoring and then removing in one transaction stores nothing and frees the id, as for add then
// remove.
TEST_F(DatabaseTest, RestoredThenRemovedInOneTransactionEndsRemoved)
{
    const std::uint32_t id = commitNewItem(1);
    const ConstObjectPtr<Item> old = get(ItemsArray, id);
    {
        EditContext ctx;
        removeObject(ItemsArray, old);
        ctx.commit();
    }
    {
        EditContext ctx;
        restoreObject(ItemsArray, old, old.getSequenceNum());
        removeObject(ItemsArray, getFromContext(ItemsArray, id));
        EXPECT_TRUE(getFromContext(ItemsArray, id).isNull());
        ctx.commit();
    }
    EXPECT_FALSE(get(ItemsArray, id).hasObject());
    EXPECT_EQ(0u, getArrayObjectCount(ItemsArray));
    EXPECT_TRUE(getArray(ItemsArray)->allocator().isFreed(id));
}

TEST_F(DatabaseTest, IteratorsOverCommittedAndTransactionView)
{
    {
        Iterator<Item> it = getIterator<Item>(ItemsArray);
        // An iterator over an empty array yields nothing on its first step.
        EXPECT_FALSE(it.next());
    }
    for (std::uint32_t wanted : {2u, 5u})
        commitNewItem(static_cast<int>(wanted), ItemsArray, wanted);

    Iterator<Item> it = getIterator<Item>(ItemsArray);
    std::vector<int> seen;
    while (it.next())
        seen.push_back(it->value);
    // Objects come back in id order, 2 then 5.
    EXPECT_EQ((std::vector<int>{2, 5}), seen);
    // A further step starts again at the first object.
    ASSERT_TRUE(it.next());
    EXPECT_EQ(2, it->value);

    EditContext ctx;
    std::uint32_t added = 9;
    addObject(ItemsArray, added, newItem(9));
    removeObject(ItemsArray, get(ItemsArray, 2));
    seen.clear();
    // The context iterator shows this thread's pending state: id 2 removed and id 9 added.
    Iterator<Item> view = getIteratorFromContext<Item>(ItemsArray);
    while (view.next())
        seen.push_back(view->value);
    EXPECT_EQ((std::vector<int>{5, 9}), seen);

    // getMod on the ModIterator hands out clones, so the +100 changes reach the array only at
    // commit.
    ModIterator<Item> mod = getModIterator<Item>(ItemsArray);
    while (mod.next())
        mod.getMod()->value += 100;
    ctx.commit();
    seen.clear();
    Iterator<Item> after = getIterator<Item>(ItemsArray);
    while (after.next())
        seen.push_back(after->value);
    EXPECT_EQ((std::vector<int>{105, 109}), seen);
}

// Item at id 0, an Other at id 1, and an Item at id 2: the typed iterator stops at the Other and
// never reaches id 2.
TEST_F(DatabaseTest, IteratorStopsAtAnObjectOfAnotherClass)
{
    commitNewItem(1, ItemsArray, 0);
    {
        EditContext ctx;
        std::uint32_t id = 1;
        addObject(ItemsArray, id, ObjectPtr<ObjectBase>(new Other));
        ctx.commit();
    }
    commitNewItem(3, ItemsArray, 2);
    Iterator<Item> it = getIterator<Item>(ItemsArray);
    EXPECT_TRUE(it.next());
    EXPECT_FALSE(it.next());
}

TEST_F(DatabaseTest, AddingAnEmptyHandleIsRefused)
{
    EditContext ctx;
    std::uint32_t id = 0xFFFFFFFFu;
    // An empty handle throws InternalError, and the id variable keeps its "choose for me" value.
    expectArchiveError(InternalError, [&] { addObject(ItemsArray, id, ObjectPtr<ObjectBase>()); });
    EXPECT_EQ(0xFFFFFFFFu, id);
    ctx.commit();
    EXPECT_EQ(0u, getArrayObjectCount(ItemsArray));
    std::uint32_t first = 0xFFFFFFFFu;
    // The first id the allocator hands out is still 0, so the refused addition used up no id.
    EXPECT_TRUE(getArray(ItemsArray)->allocator().allocateId(first));
    EXPECT_EQ(0u, first); // no id was used up by the refused addition
}
