/*
 * Checks how committed edits reach observers: an ArrayTransponder emits arrayChanged for the
 * commits that change its array, and an ObjectTransponder emits objectChanged for one object id.
 * The fixture commits items with ids 0 to 5 and values 0, 10, up to 50 into ItemsArray before any
 * observer exists. It then watches the whole array and ids 3, 5 and 7, and Recorder logs each
 * signal as a text line. The cases check signal order, silence on empty or failed commits, the
 * rules for code run inside an observer, which database an observer binds to, and delivery through
 * queued Qt connections.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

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

// Records every signal of one array in the order it arrives, as text.
struct Recorder
{
    std::vector<std::string> log;
    // A handle without an Item prints as -1, so an added object shows old -1 and a removed one
    // shows new -1.
    void object(const ObjectChangeSignal &s)
    {
        log.push_back("object " + std::to_string(s.objectId) + " new "
                      + std::to_string(valueOf(s.newHandle)) + " old "
                      + std::to_string(valueOf(s.oldHandle)));
    }
    // The changed ids are listed in the order the change set holds them.
    void array(const ArrayChangeSignal &s)
    {
        std::string text = "array " + std::to_string(s.arrayId) + ":";
        for (const auto &c : s.changes)
            text += " " + std::to_string(c.objectId);
        log.push_back(text);
    }
};

class NotificationTest : public ::testing::Test
{
protected:
    NotificationTest()
    {
        // Each item gets the id equal to its index and a value of index times 10, so id 3 starts
        // at 30 and id 5 at 50.
        for (std::uint32_t id : {0u, 1u, 2u, 3u, 4u, 5u})
            commitNewItem(static_cast<int>(id) * 10, ItemsArray, id);
        // The observers are made after the setup commits, so those commits leave the log empty.
        arrayWatch = std::make_unique<ArrayTransponder>(ItemsArray);
        QObject::connect(arrayWatch.get(), &ArrayTransponder::arrayChanged,
                         [this](const ArrayChangeSignal &s) { recorder.array(s); });
        // Id 7 does not exist yet; its watch is there to see the later addition.
        for (std::uint32_t id : {3u, 5u, 7u}) {
            objectWatches.push_back(std::make_unique<ObjectTransponder>(ItemsArray, id));
            QObject::connect(objectWatches.back().get(), &ObjectTransponder::objectChanged,
                             [this](const ObjectChangeSignal &s) { recorder.object(s); });
        }
    }

    // Declared first, so the database is built before the observers and, since members are
    // destroyed in reverse order, outlives them.
    ScopedDatabase scoped;
    Recorder recorder;
    std::unique_ptr<ArrayTransponder> arrayWatch;
    std::vector<std::unique_ptr<ObjectTransponder>> objectWatches;
};

} // namespace

TEST_F(NotificationTest, OneObjectSignalPerChangeInIdOrderThenOneArraySignal)
{
    // Four edits in one transaction. Id 1 is changed but has no object observer, so it shows up
    // only in the array line.
    EditContext ctx;
    std::uint32_t id = 7;
    addObject(ItemsArray, id, newItem(70));
    ObjectPtr<Item>(getMod(ItemsArray, 3))->value = 31;
    removeObject(ItemsArray, get(ItemsArray, 5));
    ObjectPtr<Item>(getMod(ItemsArray, 1))->value = 11; // not observed as an object
    ctx.commit();

    // Object signals come sorted by id rather than in edit order, each with its new and old
    // values, and the one array signal lists all four ids, including 1.
    const std::vector<std::string> expected = {
        "object 3 new 31 old 30",
        "object 5 new -1 old 50",
        "object 7 new 70 old -1",
        "array 1: 1 3 5 7",
    };
    EXPECT_EQ(expected, recorder.log);
}

TEST_F(NotificationTest, EmptyAndFailedCommitsAndOtherArraysSendNothing)
{
    {
        EditContext ctx;
        ctx.commit();
    }
    // ScratchArray is not watched, so this commit must not reach the log either.
    commitNewItem(1, ScratchArray);
    {
        EditContext ctx;
        ObjectPtr<Item>(getMod(ItemsArray, 3))->value = 99;
        std::uint32_t id = 8;
        addObject(ItemsArray, id, newItem(80));
        // Marking ItemsArray as a dependency, and then having another thread commit into it, is
        // what makes this transaction's commit throw.
        setDependency(ItemsArray);
        std::thread other([] { commitNewItem(1, ItemsArray, 20); });
        other.join();
        // The other thread's commit is signalled as usual; clearing the log leaves only what the
        // failed commit might send.
        recorder.log.clear();
        EXPECT_THROW(ctx.commit(), archive_exception);
    }
    EXPECT_TRUE(recorder.log.empty());
    // Besides sending nothing, a failed commit must leave no signals pending in any array.
    for (Array *array : scoped.db()->arraysInTableOrder()) {
        ArrayChangeSet left;
        array->takePendingSignals(left);
        EXPECT_TRUE(left.empty()) << array->getArrayId();
    }
}

TEST_F(NotificationTest, EditsInsideAnObserverRaise15AndReadsSeeTheNewVersion)
{
    std::vector<int> codes;
    int seen = 0;
    bool contextInside = true;
    bool commitInProgressInside = false;
    // The observer runs during the commit. Reads already see the new value 33, no EditContext is
    // current, and each editing call, including opening a nested EditContext, must throw
    // EditTransactionCallingTransponders (code 15).
    QObject::connect(objectWatches[0].get(), &ObjectTransponder::objectChanged,
                     [&](const ObjectChangeSignal &) {
                         seen = valueOf(get(ItemsArray, 3));
                         contextInside = EditContext::contextExists();
                         commitInProgressInside = EditContext::commitInProgress();
                         EXPECT_EQ(seen, valueOf(getFromContext(ItemsArray, 3)));
                         // Runs one call and records -1 if it returned, or the archive code it
                         // threw, so all six results can be compared at once.
                         auto code = [&](auto &&f) {
                             try {
                                 f();
                                 codes.push_back(-1);
                             } catch (const archive_exception &e) {
                                 codes.push_back(e.code());
                             }
                         };
                         std::uint32_t id = 0xFFFFFFFFu;
                         code([&] { getMod(ItemsArray, 3); });
                         code([&] { addObject(ItemsArray, id, newItem(1)); });
                         code([&] { removeObject(ItemsArray, get(ItemsArray, 3)); });
                         code([&] { EditContext inner; });
                         code([&] { getModIterator<Item>(ItemsArray); });
                         code([&] { setDependency(ItemsArray); });
                         // Walking the transaction view falls back to committed objects.
                         Iterator<Item> it = getIteratorFromContext<Item>(ItemsArray);
                         // Ids 0 to 5 are committed, so the walk yields at least one object.
                         EXPECT_TRUE(it.next());
                     });
    EditContext ctx;
    ObjectPtr<Item>(getMod(ItemsArray, 3))->value = 33;
    ctx.commit();
    EXPECT_EQ(33, seen);
    EXPECT_FALSE(contextInside);
    EXPECT_TRUE(commitInProgressInside);
    // All six calls must have thrown code 15; a -1 would mean an edit got through.
    EXPECT_EQ(std::vector<int>(6, EditTransactionCallingTransponders), codes);
    // Once commit has returned, the in-progress flag is clear again.
    EXPECT_FALSE(EditContext::commitInProgress());
}

TEST_F(NotificationTest, ObjectObserverIgnoresOtherIdsAndCallbackIsCalled)
{
    struct Counter
    {
        static void call(void *user, const ObjectChangeSignal &s)
        {
            static_cast<std::vector<std::uint32_t> *>(user)->push_back(s.objectId);
        }
    };
    std::vector<std::uint32_t> calls;
    // Only id 5 is watched: the edit of id 4 must not call back, and the edit of id 5 must call
    // once.
    ObjectTransponder watch(ItemsArray, 5);
    // setCallback takes a plain function and a user pointer that is passed back on each call; here
    // that pointer is the calls vector.
    watch.setCallback(&Counter::call, &calls);
    {
        EditContext ctx;
        ObjectPtr<Item>(getMod(ItemsArray, 4))->value = 1;
        ctx.commit();
    }
    EXPECT_TRUE(calls.empty());
    {
        EditContext ctx;
        ObjectPtr<Item>(getMod(ItemsArray, 5))->value = 1;
        ctx.commit();
    }
    EXPECT_EQ((std::vector<std::uint32_t>{5}), calls);
}

TEST_F(NotificationTest, ObserverOfDatabaseZeroKeepsItsDatabase)
{
    ScopedDatabase second;
    setCurrentDatabase(scoped.id);
    std::vector<std::string> log;
    // Database 0 is resolved to the current database when the observer is made, so later changes
    // of the current database do not move it.
    ArrayTransponder watch(ItemsArray, 0);
    EXPECT_EQ(scoped.id, watch.getDbId());
    QObject::connect(&watch, &ArrayTransponder::arrayChanged,
                     [&](const ArrayChangeSignal &s) { log.push_back(std::to_string(s.dbId)); });
    setCurrentDatabase(second.id);
    commitNewItem(1); // into the second database
    // The commit went into the second database, so the observer bound to the first stays silent.
    EXPECT_TRUE(log.empty());
    setCurrentDatabase(scoped.id);
    commitNewItem(2);
    EXPECT_EQ((std::vector<std::string>{std::to_string(scoped.id)}), log);
}

TEST_F(NotificationTest, ObserversOfMissingDatabasesOrArraysThrowAndOutlivingIsSafe)
{
    // Array 99 is not in the test table, so making an observer for it throws ArrayNotPresent.
    try {
        ArrayTransponder bad(99);
        ADD_FAILURE();
    } catch (const archive_exception &e) {
        EXPECT_EQ(ArrayNotPresent, e.code());
    }
    try {
        // Database 4000 is not registered, so the object observer throws DatabaseNotPresent.
        ObjectTransponder bad(ItemsArray, 1, 4000);
        ADD_FAILURE();
    } catch (const archive_exception &e) {
        EXPECT_EQ(DatabaseNotPresent, e.code());
    }
    auto survivor = std::make_unique<ObjectTransponder>(ItemsArray, 1, scoped.id);
    // The fixture's observers go first, so only the survivor outlives the database, and it is
    // destroyed after cleanupDatabase has removed its array.
    objectWatches.clear();
    arrayWatch.reset();
    cleanupDatabase(scoped.id);
    survivor.reset(); // the array is gone: neither throws nor touches it
}

TEST(MergeArrayChanges, SpansFromFirstOldToLastNew)
{
    // Each handle holds a fresh Item with sequence 1 and time 0.
    auto handle = [](int v) { return PointerBase(new Item(v), 1, 0); };
    const PointerBase Z = handle(0), A = handle(1), B = handle(2), C = handle(3);

    // Changes are merged per object id. For id 3, Z to A followed by A to B becomes Z to B,
    // keeping the first old handle and the last new one; id 4 is added as it stands.
    ArrayChangeSet accumulated{ArrayObjectChange(3, A, Z)};
    ArrayChangeSet later{ArrayObjectChange(3, B, A), ArrayObjectChange(4, C, PointerBase())};
    mergeArrayChanges(accumulated, later);
    ASSERT_EQ(2u, accumulated.size());
    EXPECT_TRUE(accumulated.begin()->newHandle.sameAs(B));
    EXPECT_TRUE(accumulated.begin()->oldHandle.sameAs(Z));
    EXPECT_TRUE(std::next(accumulated.begin())->newHandle.sameAs(C));

    // Merging into an empty set takes the later changes unchanged, so id 3 keeps A as its old
    // handle.
    ArrayChangeSet empty;
    mergeArrayChanges(empty, later);
    ASSERT_EQ(2u, empty.size());
    EXPECT_TRUE(empty.begin()->newHandle.sameAs(B));
    EXPECT_TRUE(empty.begin()->oldHandle.sameAs(A));
}

TEST_F(NotificationTest, AnObserverThatThrowsDoesNotTurnAStoredCommitIntoAFailure)
{
    // An array observer that throws: the commit must still count as stored, and its lock must be
    // released.
    ArrayTransponder thrower(ItemsArray);
    QObject::connect(&thrower, &ArrayTransponder::arrayChanged, [](const ArrayChangeSignal &) {
        throw std::runtime_error("observer failed");
    });
    EditContext ctx;
    ObjectPtr<Item>(getMod(ItemsArray, 2))->value = 21;
    EXPECT_NO_THROW(ctx.commit());
    EXPECT_TRUE(ctx.isCommitted());
    EXPECT_EQ(21, valueOf(get(ItemsArray, 2)));
    EXPECT_FALSE(EditContext::commitInProgress());
    // The commit lock was released: a new transaction can be opened.
    EditContext next;
    next.commit();
}

TEST_F(NotificationTest, SignalsTravelThroughQueuedConnections)
{
    // The receiver gives the connection a context object, so Qt::QueuedConnection posts the call
    // as an event instead of running it inside commit.
    QObject receiver;
    std::vector<std::uint32_t> queued;
    QObject::connect(
        arrayWatch.get(), &ArrayTransponder::arrayChanged, &receiver,
        [&](const ArrayChangeSignal &s) {
            for (const auto &c : s.changes)
                queued.push_back(c.objectId);
            EXPECT_EQ(41, valueOf(s.changes.begin()->newHandle));
        },
        Qt::QueuedConnection);
    {
        EditContext ctx;
        ObjectPtr<Item>(getMod(ItemsArray, 4))->value = 41;
        ctx.commit();
    }
    // Nothing runs until events are processed; then the queued signal arrives with a handle that
    // still reads 41.
    EXPECT_TRUE(queued.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ((std::vector<std::uint32_t>{4}), queued);
}
