/*
 * Checks the Controller hooks a Database calls while it commits, and the remote-edit entry points
 * that replay changes without calling those hooks. RecordingController turns each hook call into a
 * text line, so a test can compare the whole call sequence, and it can throw on a chosen insertion
 * to make a commit fail after its checks passed. Forwarder instead gathers one commit's changes
 * into a RecordList and replays them into a second database at endCommit, which lets the last case
 * compare the array checksums of two copies. Each test attaches its controller with setController
 * and detaches it before the end of the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"
#include "project_store/archive/transponders.h"
#include "store_test_support.h"

using namespace Archive;
using namespace StoreTest;

namespace {

// Writes every call down as text; can be told to fail on the n-th insertion.
class RecordingController : public Controller
{
public:
    std::vector<std::string> calls;
    int failOnInsert = 0; // 1-based; 0 never

    void beginCommit(std::uint32_t) override { calls.push_back("begin"); }
    void endCommit() override { calls.push_back("end"); }
    void abortCommit() override { calls.push_back("abort"); }
    void idAllocated(std::uint32_t a, std::uint32_t o) override
    {
        calls.push_back("alloc " + std::to_string(a) + "/" + std::to_string(o));
    }
    void idRecovered(std::uint32_t a, std::uint32_t o) override
    {
        calls.push_back("recover " + std::to_string(a) + "/" + std::to_string(o));
    }
    void objectChanged(std::uint32_t a, const PointerBase &p) override
    {
        calls.push_back("changed " + std::to_string(a) + "/" + std::to_string(p.objectId())
                        + " seq " + std::to_string(p.getSequenceNum()));
    }
    void objectInserted(std::uint32_t a, const PointerBase &p) override
    {
        calls.push_back("inserted " + std::to_string(a) + "/" + std::to_string(p.objectId()));
        // With failOnInsert at 2, the second objectInserted call throws InternalError, and the
        // throw happens after the insertion has been logged.
        if (failOnInsert && ++inserts == failOnInsert)
            throw archive_exception(InternalError, p.objectId(), a, 0);
    }
    void objectRemoved(std::uint32_t a, std::uint32_t o, std::uint32_t seq) override
    {
        calls.push_back("removed " + std::to_string(a) + "/" + std::to_string(o) + " seq "
                        + std::to_string(seq));
    }

private:
    // Counts objectInserted calls over the controller's whole life and is never reset.
    int inserts = 0;
};

class ReplicationTest : public ::testing::Test
{
protected:
    ScopedDatabase scoped;
    RecordingController controller;
};

} // namespace

TEST_F(ReplicationTest, LocalCommitCallOrder)
{
    const std::uint32_t id = commitNewItem(1); // no controller: nothing to report
    // From here on, each commit to this database reports through controller.
    scoped.db()->setController(&controller);
    {
        EditContext ctx;
        ObjectPtr<Item>(getMod(ItemsArray, id))->value = 2;
        ctx.commit();
    }
    // Changing object 0 of array 1 raises its sequence number from 1 to 2, and the change is
    // reported between begin and end.
    EXPECT_EQ((std::vector<std::string>{"begin", "changed 1/0 seq 2", "end"}), controller.calls);

    controller.calls.clear();
    {
        EditContext ctx;
        std::uint32_t added = 0xFFFFFFFFu;
        addObject(ItemsArray, added, newItem(3));
        EXPECT_EQ((std::vector<std::string>{"alloc 1/1"}), controller.calls); // at once
        ObjectPtr<Item>(getMod(ItemsArray, id))->value = 3;
        // Another thread commits a change to the same object first, so this transaction's commit
        // conflicts and throws.
        std::thread other([id] {
            EditContext theirs;
            ObjectPtr<Item>(getMod(ItemsArray, id))->value = 4;
            theirs.commit();
        });
        other.join();
        controller.calls.clear();
        EXPECT_THROW(ctx.commit(), archive_exception);
    }
    // The failed commit reports begin, then gives back the id allocated during the transaction,
    // then abort, and never reports end.
    EXPECT_EQ((std::vector<std::string>{"begin", "recover 1/1", "abort"}), controller.calls);

    controller.calls.clear();
    {
        // This transaction is never committed: leaving the scope gives back id 2 with no begin or
        // abort.
        EditContext ctx;
        std::uint32_t added = 0xFFFFFFFFu;
        addObject(ItemsArray, added, newItem(3));
    }
    // Id 1 waits in the freed list; fresh ids come first.
    EXPECT_EQ((std::vector<std::string>{"alloc 1/2", "recover 1/2"}), controller.calls);
    // Detached before the test ends, so the database no longer refers to controller.
    scoped.db()->setController(nullptr);
}

// A store that fails after every check passed must not leave a half-applied commit
// behind, nor report success.
TEST_F(ReplicationTest, FailureWhileStoringUndoesEveryStoreOfTheCommit)
{
    // Two committed objects: the commit below changes one, removes the other and adds three more.
    const std::uint32_t kept = commitNewItem(1);
    const std::uint32_t gone = commitNewItem(2);
    // The checksum, the object count and the current version of kept are taken now, to show that
    // the failed commit leaves each of them as it was.
    const std::uint32_t crcBefore = getArray(ItemsArray)->getCrc();
    const std::uint32_t countBefore = getArrayObjectCount(ItemsArray);
    const ConstObjectPtr<Item> keptBefore = get(ItemsArray, kept);

    ArrayTransponder watch(ItemsArray);
    int signalCount = 0;
    QObject::connect(&watch, &ArrayTransponder::arrayChanged,
                     [&](const ArrayChangeSignal &) { ++signalCount; });

    scoped.db()->setController(&controller);
    // The second of the three added objects makes objectInserted throw while the commit is
    // storing.
    controller.failOnInsert = 2;
    std::vector<std::uint32_t> added;
    {
        EditContext ctx;
        ObjectPtr<Item>(getMod(ItemsArray, kept))->value = 10;
        removeObject(ItemsArray, get(ItemsArray, gone));
        for (int i = 0; i < 3; ++i) {
            std::uint32_t id = 0xFFFFFFFFu;
            addObject(ItemsArray, id, newItem(100 + i));
            added.push_back(id);
        }
        try {
            ctx.commit();
            ADD_FAILURE() << "a commit that could not store everything reported success";
        } catch (const archive_exception &e) {
            // The InternalError thrown by the controller comes out of commit as CommitFailure.
            EXPECT_EQ(CommitFailure, e.code());
        }
        EXPECT_FALSE(ctx.isCommitted());
    }
    scoped.db()->setController(nullptr);

    // kept must still hold the version it had before the commit.
    EXPECT_TRUE(get(ItemsArray, kept).sameAs(keptBefore));
    EXPECT_EQ(2, valueOf(get(ItemsArray, gone)));
    for (std::uint32_t id : added) {
        EXPECT_FALSE(get(ItemsArray, id).hasObject()) << id;
        // The ids given to the three added objects must be back in the allocator's freed list.
        EXPECT_TRUE(getArray(ItemsArray)->allocator().isFreed(id)) << id;
    }
    EXPECT_EQ(countBefore, getArrayObjectCount(ItemsArray));
    EXPECT_EQ(crcBefore, getArray(ItemsArray)->getCrc());
    EXPECT_EQ(0, signalCount);
    // The last hook call is abort, as for any failed commit.
    EXPECT_EQ("abort", controller.calls.back());

    // The database is still usable.
    commitNewItem(5, ItemsArray, added[0]);
    // An id freed by the failed commit can be used again.
    EXPECT_EQ(5, valueOf(get(ItemsArray, added[0])));
}

TEST_F(ReplicationTest, ReplayedEditsNotifyObserversButNotTheController)
{
    scoped.db()->setController(&controller);
    ArrayTransponder watch(ItemsArray);
    std::vector<std::uint32_t> changed;
    QObject::connect(&watch, &ArrayTransponder::arrayChanged, [&](const ArrayChangeSignal &s) {
        for (const auto &c : s.changes)
            changed.push_back(c.objectId);
    });

    // A replayed addition of id 4 with sequence 1. handleRemoteEdit stores it with the given time
    // 1000 and signals the array observer, but calls no controller hook.
    RecordList records;
    PointerBase version(new Item(7), 1, 0);
    version.object()->setObjectId(4);
    records[EditKey{ItemsArray, 4}] = EditRecord(EditRecord::Add, version);
    scoped.db()->handleRemoteEdit(records, 1000);
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_EQ((std::vector<std::uint32_t>{4}), changed);
    EXPECT_EQ(7, valueOf(get(ItemsArray, 4)));
    EXPECT_EQ(1u, get(ItemsArray, 4).getSequenceNum());
    EXPECT_EQ(1000u, get(ItemsArray, 4).getTime());

    // A forced change keeps its number and time past the checks.
    RecordList forced;
    PointerBase changedVersion(new Item(8), 9, 0);
    changedVersion.object()->setObjectId(4);
    // The trailing arguments are a sequence of 0 and a time of 555; the stored version then shows
    // sequence 9 and time 555 instead of the call's 1000.
    forced[EditKey{ItemsArray, 4}] = EditRecord(EditRecord::Modify, changedVersion, 0, 555);
    scoped.db()->handleRemoteEdit(forced, 1000);
    EXPECT_EQ(9u, get(ItemsArray, 4).getSequenceNum());
    EXPECT_EQ(555u, get(ItemsArray, 4).getTime());

    // A replay that does not fit is dropped silently.
    RecordList bad;
    PointerBase stale(new Item(9), 3, 0);
    stale.object()->setObjectId(4);
    bad[EditKey{ItemsArray, 4}] = EditRecord(EditRecord::Modify, stale);
    scoped.db()->handleRemoteEdit(bad, 1000);
    EXPECT_EQ(8, valueOf(get(ItemsArray, 4)));
    EXPECT_TRUE(controller.calls.empty());

    // Remote id allocations, mirrored without reporting back.
    scoped.db()->handleRemoteIdAllocation(true, ItemsArray, 10);
    EXPECT_FALSE(getArray(ItemsArray)->allocator().isFreed(10));
    scoped.db()->handleRemoteIdAllocation(false, ItemsArray, 10);
    EXPECT_TRUE(getArray(ItemsArray)->allocator().isFreed(10));
    EXPECT_THROW(scoped.db()->handleRemoteIdAllocation(false, ItemsArray, 4), archive_exception);
    EXPECT_TRUE(controller.calls.empty());
    // Replaying leaves the attached controller in place.
    EXPECT_EQ(&controller, scoped.db()->getController());
    scoped.db()->setController(nullptr);
}

// A controller that forwards every stored change of one copy to another copy.
class Forwarder : public Controller
{
public:
    // Forwarder keeps a raw pointer to target, so the target database must outlive it.
    explicit Forwarder(Database *target) : m_target(target) {}
    // Each commit starts a fresh record list, and its time is kept for removals.
    void beginCommit(std::uint32_t time) override
    {
        m_time = time;
        m_records.clear();
    }
    // Only a commit that ended is replayed into the target; an aborted one just drops its records.
    void endCommit() override { m_target->handleRemoteEdit(m_records, m_time); }
    void abortCommit() override { m_records.clear(); }
    void idAllocated(std::uint32_t, std::uint32_t) override {}
    void idRecovered(std::uint32_t, std::uint32_t) override {}
    void objectChanged(std::uint32_t a, const PointerBase &p) override
    {
        // Each change carries its own sequence number and time, so the copy stores the same
        // version numbers as this database.
        m_records[EditKey{a, p.objectId()}] = EditRecord(EditRecord::Modify, p, 0, p.getTime());
    }
    void objectInserted(std::uint32_t a, const PointerBase &p) override
    {
        m_records[EditKey{a, p.objectId()}] = EditRecord(EditRecord::Add, p, 0, p.getTime());
    }
    void objectRemoved(std::uint32_t a, std::uint32_t o, std::uint32_t seq) override
    {
        // A removal carries only the removed sequence number and the commit time, with an empty
        // handle.
        m_records[EditKey{a, o}] = EditRecord(EditRecord::Remove, PointerBase(), seq, m_time);
    }

private:
    Database *m_target;
    RecordList m_records;
    std::uint32_t m_time = 0;
};

TEST_F(ReplicationTest, TwoCopiesThatAppliedTheSameEditsHaveEqualChecksums)
{
    ScopedDatabase copy;
    // copy was made after scoped, so scoped is made current again so that the commits below go to
    // it.
    setCurrentDatabase(scoped.id);
    Forwarder forwarder(copy.db());
    scoped.db()->setController(&forwarder);

    for (int i = 0; i < 5; ++i)
        commitNewItem(i);
    {
        EditContext ctx;
        ObjectPtr<Item>(getMod(ItemsArray, 1))->value = 11;
        removeObject(ItemsArray, get(ItemsArray, 3));
        ctx.commit();
    }
    scoped.db()->setController(nullptr);

    std::vector<std::pair<std::uint32_t, std::uint32_t>> mine, theirs;
    scoped.db()->getArrayCrcs(mine);
    copy.db()->getArrayCrcs(theirs);
    // Four entries, one for each test array, and equal lists mean both copies give the same
    // checksums.
    ASSERT_EQ(4u, mine.size());
    EXPECT_EQ(mine, theirs);
    // The copy is read by passing its database id explicitly.
    EXPECT_EQ(11, valueOf(get(ItemsArray, 1, copy.id)));
    EXPECT_FALSE(get(ItemsArray, 3, copy.id).hasObject());
}
