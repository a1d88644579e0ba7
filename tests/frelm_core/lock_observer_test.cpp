/*
 * Tests the threading pieces: per-thread ids, the recursive CriticalSection and its guard, Thread
 * start and stop, priority scaling, and the TransponderList observer list. A CriticalSection is
 * free when ownerId is -1; its owner may lock again, raising holdCount, and only the owner's
 * unlocks count down. A Thread's stop waits for its entry to finish, even one that throws. A
 * Transponder sits in at most one list, may disconnect itself while a signal is being delivered,
 * and the destruction of either side breaks the link.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "frelm_core/critical_section.h"
#include "frelm_core/thread.h"
#include "frelm_core/transponder.h"

// _idMe gives the same value twice on one thread and distinct values on 16 other threads plus the
// main thread, so the set must hold 17 entries.
TEST(ThreadId, IsStablePerThreadAndUniqueAcrossThreads)
{
    const std::uint32_t mine = Thread::_idMe();
    EXPECT_EQ(mine, Thread::_idMe());

    constexpr int kThreads = 16;
    std::vector<std::uint32_t> ids(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&ids, i] { ids[i] = Thread::_idMe(); });
    for (auto &t : threads)
        t.join();
    std::set<std::uint32_t> unique(ids.begin(), ids.end());
    unique.insert(mine);
    EXPECT_EQ(static_cast<std::size_t>(kThreads + 1), unique.size());
    EXPECT_EQ(0u, unique.count(0xFFFFFFFFu)); // never the "no owner" value
}

// Three nested locks give a hold count of 3; the other thread stays blocked in lock through the
// first two unlocks and gets in only after the third brings the owner back to -1.
TEST(CriticalSection, ThreeLocksNeedThreeUnlocksBeforeAnotherThreadGetsIt)
{
    CriticalSection cs;
    EXPECT_EQ(-1, cs.ownerId());
    EXPECT_EQ(0, cs.holdCount());

    cs.lock();
    cs.lock();
    cs.lock();
    EXPECT_EQ(3, cs.holdCount());

    std::atomic<bool> acquired{false};
    std::thread other([&] {
        cs.lock();
        acquired = true;
        cs.unlock();
    });

    cs.unlock();
    cs.unlock();
    EXPECT_TRUE(cs.heldByMe());
    EXPECT_EQ(1, cs.holdCount());
    EXPECT_FALSE(acquired.load());

    cs.unlock();
    other.join();
    EXPECT_TRUE(acquired.load());
    EXPECT_FALSE(cs.heldByMe());
    EXPECT_EQ(-1, cs.ownerId());
}

// An unlock from a thread that does not own the lock leaves both owner and hold count unchanged.
TEST(CriticalSection, UnlockByAThreadThatDoesNotOwnItIsIgnored)
{
    CriticalSection cs;
    cs.lock();
    const std::int32_t owner = cs.ownerId();
    std::thread intruder([&] { cs.unlock(); });
    intruder.join();
    EXPECT_EQ(owner, cs.ownerId());
    EXPECT_EQ(1, cs.holdCount());
    EXPECT_TRUE(cs.heldByMe());

    // An unlock of a free lock changes nothing either.
    cs.unlock();
    cs.unlock();
    EXPECT_EQ(-1, cs.ownerId());
    EXPECT_EQ(0, cs.holdCount());
}

// Two guards on one section nest to a count of 2; unwinding on the throw destroys both, so the
// section ends free.
TEST(CriticalSection, GuardUnlocksWhenAnExceptionLeavesTheBlock)
{
    CriticalSection cs;
    try {
        CriticalSectionGuard guard(cs);
        CriticalSectionGuard again(cs);
        EXPECT_EQ(2, cs.holdCount());
        throw std::runtime_error("x");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(-1, cs.ownerId());
}

namespace {
// countingEntry writes 42 through its argument so the test can see that the entry had run by the
// time stop returned; 7 is its return value.
std::atomic<int> s_entryCalls{0};
std::uint32_t countingEntry(void *arg)
{
    ++s_entryCalls;
    *static_cast<int *>(arg) = 42;
    return 7;
}
std::uint32_t throwingEntry(void *)
{
    throw std::runtime_error("boom");
}
} // namespace

// A Thread that was never started reports isExecuting as true both before and after stop, and stop
// does not block.
TEST(Thread, NeverStartedStopsAtOnceAndCountsAsExecuting)
{
    Thread t;
    EXPECT_TRUE(t.isExecuting());
    t.stop();
    EXPECT_TRUE(t.isExecuting());
}

// stop waits for the entry: result is already 42 when stop returns, and isExecuting has turned
// false.
TEST(Thread, StopWaitsForTheEntry)
{
    int result = 0;
    Thread t;
    t.start(&countingEntry, &result, "worker", 0);
    t.stop();
    EXPECT_EQ(42, result);
    EXPECT_FALSE(t.isExecuting());
}

// An exception thrown from the entry ends that thread without ending the process; stop returns and
// isExecuting is false.
TEST(Thread, AnExceptionInTheEntryEndsTheThreadNormally)
{
    Thread t;
    t.start(&throwingEntry, nullptr, "thrower", 0);
    t.stop();
    EXPECT_FALSE(t.isExecuting());
}

// Priorities 0 to 6 map linearly onto lowest..highest with integer division: for 1..99, priority 4
// gives 1 + 392/6 = 66; for 1..10, priority 1 gives 1 + 9/6 = 2; a 0..0 range gives 0.
TEST(Thread, PriorityScale)
{
    struct Case
    {
        int lowest, highest, priority, expected;
    };
    const Case cases[] = {
        {1, 99, 0, 1}, {1, 99, 6, 99},        {1, 99, 3, 1 + 98 / 2}, {1, 99, 4, 1 + 98 * 4 / 6},
        {0, 0, 3, 0},  {1, 10, 1, 1 + 9 / 6},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, Thread::scaledPriority(c.lowest, c.highest, c.priority))
            << c.lowest << ".." << c.highest << " priority " << c.priority;
}

namespace {

// Recorder logs name * 100 + value, so 205 means observer 2 received 5; OtherSignal fails the
// dynamic_cast and is never logged.
struct IntSignal : Transponder::Signal
{
    explicit IntSignal(int v) : value(v) {}
    int value;
};
struct OtherSignal : Transponder::Signal
{};

// disconnectOnTest makes an observer remove itself from its list from inside its own test call.
struct Recorder : Transponder
{
    std::vector<int> *log = nullptr;
    int name = 0;
    bool disconnectOnTest = false;
    void test(const Signal &signal) override
    {
        if (auto s = dynamic_cast<const IntSignal *>(&signal))
            log->push_back(name * 100 + s->value);
        if (disconnectOnTest)
            disconnect();
    }
};

} // namespace

// Observer 2 disconnects while the first signal is being delivered, yet observers 3 and 4 still
// receive it; the next signal skips observer 2, whose connectedList is now null.
TEST(TransponderList, ObserverThatDisconnectsItselfDoesNotStopTheWalk)
{
    std::vector<int> log;
    // One array, so the observers' addresses ascend with their index.
    Recorder observers[4];
    TransponderList list;
    for (int i = 0; i < 4; ++i) {
        observers[i].log = &log;
        observers[i].name = i + 1;
        observers[i].connect(list);
    }
    observers[1].disconnectOnTest = true;

    list.signal(IntSignal(5));
    EXPECT_EQ((std::vector<int>{105, 205, 305, 405}), log);
    EXPECT_EQ(3u, list.size());
    EXPECT_EQ(nullptr, observers[1].connectedList());

    log.clear();
    list.signal(IntSignal(6));
    EXPECT_EQ((std::vector<int>{106, 306, 406}), log);
}

// Adding the same observer twice keeps one entry, removing one never added changes nothing, and
// signalling an empty list does nothing.
TEST(TransponderList, AddTwiceRemoveAbsentAndEmptySignal)
{
    TransponderList list;
    list.signal(OtherSignal()); // nothing connected: nothing happens

    std::vector<int> log;
    Recorder a;
    a.log = &log;
    a.name = 1;
    list.add(a);
    list.add(a);
    EXPECT_EQ(1u, list.size());

    Recorder b;
    list.remove(b);
    EXPECT_EQ(1u, list.size());

    list.signal(OtherSignal());
    EXPECT_TRUE(log.empty());
    list.remove(a);
    EXPECT_EQ(0u, list.size());
}

// Destroying a connected observer takes it out of its list.
TEST(TransponderList, DestroyedObserverLeavesTheList)
{
    TransponderList list;
    {
        Recorder a;
        a.connect(list);
        EXPECT_TRUE(list.contains(a));
    }
    EXPECT_EQ(0u, list.size());
}

// Destroying a list clears connectedList in each observer still connected to it.
TEST(TransponderList, ObserversOutlivingTheirListAreLeftDisconnected)
{
    Recorder a;
    {
        TransponderList list;
        a.connect(list);
    }
    EXPECT_EQ(nullptr, a.connectedList());
}

// Copying or assigning a list copies its membership, so the copy can signal a, but a's
// connectedList still names only source.
TEST(TransponderList, CopyTakesTheSetButObserversStayWithTheSource)
{
    std::vector<int> log;
    Recorder a;
    a.log = &log;
    a.name = 1;
    TransponderList source;
    a.connect(source);

    TransponderList copy(source);
    EXPECT_TRUE(copy.contains(a));
    EXPECT_EQ(&source, a.connectedList());
    copy.signal(IntSignal(1));
    EXPECT_EQ((std::vector<int>{101}), log);

    TransponderList assigned;
    assigned = source;
    EXPECT_TRUE(assigned.contains(a));
    // a is taken out of both copies by hand, since its connectedList points only at source.
    copy.remove(a);
    assigned.remove(a);
}

// The observer's exception leaves signal and reaches the caller.
TEST(TransponderList, ExceptionFromAnObserverReleasesTheLock)
{
    struct Thrower : Transponder
    {
        void test(const Signal &) override { throw std::runtime_error("observer"); }
    } thrower;
    TransponderList list;
    thrower.connect(list);
    EXPECT_THROW(list.signal(OtherSignal()), std::runtime_error);

    // Another thread can still use the list.
    std::thread other([&] { thrower.disconnect(); });
    other.join();
    EXPECT_EQ(0u, list.size());
}

// Connecting to a second list takes a out of the first; after a is destroyed both lists are empty.
TEST(TransponderList, ConnectingElsewhereLeavesTheFirstList)
{
    TransponderList first, second;
    {
        Recorder a;
        a.connect(first);
        a.connect(second);
        EXPECT_FALSE(first.contains(a));
        EXPECT_TRUE(second.contains(a));
    }
    EXPECT_EQ(0u, first.size());
    EXPECT_EQ(0u, second.size());
}
