#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "frelm_core/thread.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"
#include "project_store/archive/transponders.h"
#include "store_test_support.h"

using namespace Archive;
using namespace StoreTest;

namespace {

constexpr int kWriters = 4;
constexpr int kRounds = 300;                      // per writer
constexpr int kAttemptsPerRound = 100000;         // a failed commit means another one succeeded
constexpr std::uint32_t kShared = 4;              // ids 0..3: counters every writer touches
constexpr std::uint32_t kOwnBase = 10;            // id 10 + writer: counters of one writer only
constexpr std::uint32_t kPairA = 20, kPairB = 21; // always changed together

int read(std::uint32_t id)
{
    return valueOf(get(ItemsArray, id));
}

} // namespace

// Several threads commit overlapping and disjoint edits for a bounded number of rounds
// (and at most a bounded time): no update may be lost, nobody may deadlock, and a reader
// must never see half of a commit.
TEST(StoreStress, ConcurrentCommitsAreAllOrNothingAndLoseNoUpdate)
{
    ScopedDatabase scoped;
    for (std::uint32_t id = 0; id < kShared; ++id)
        commitNewItem(0, ItemsArray, id);
    for (std::uint32_t w = 0; w < kWriters; ++w)
        commitNewItem(0, ItemsArray, kOwnBase + w);
    commitNewItem(0, ItemsArray, kPairA);
    commitNewItem(0, ItemsArray, kPairB);

    // An observer that reads while each commit's notifications run.
    ArrayTransponder watch(ItemsArray);
    std::atomic<int> notifications{0};
    QObject::connect(&watch, &ArrayTransponder::arrayChanged, [&](const ArrayChangeSignal &s) {
        for (const auto &c : s.changes)
            EXPECT_TRUE(get(ItemsArray, c.objectId).getSequenceNum()
                        >= c.newHandle.getSequenceNum());
        ++notifications;
    });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::atomic<bool> writersDone{false};
    std::atomic<bool> readerStarted{false};
    std::atomic<int> tornReads{0};
    std::atomic<int> consistentReads{0};
    std::vector<int> sharedSuccesses(kShared * kWriters, 0);
    std::vector<int> ownSuccesses(kWriters, 0);
    std::vector<int> pairSuccesses(kWriters, 0);
    std::vector<int> added(kWriters, 0), removed(kWriters, 0);
    std::vector<int> failures(kWriters, 0);
    std::atomic<int> gaveUp{0};

    auto writer = [&](int w) {
        // On a loaded machine the writers could otherwise be done before the reader runs once.
        while (!readerStarted.load())
            std::this_thread::yield();
        std::vector<std::uint32_t> mine; // scratch objects this writer added
        for (int round = 0; round < kRounds && std::chrono::steady_clock::now() < deadline;
             ++round) {
            const std::uint32_t shared = static_cast<std::uint32_t>((round + w) % kShared);
            const bool pair = round % 3 == 0;
            const bool removeOne = round % 4 == 3 && !mine.empty();
            bool done = false;
            for (int attempt = 0; attempt < kAttemptsPerRound && !done; ++attempt) {
                EditContext ctx;
                ObjectPtr<Item>(getMod(ItemsArray, shared))->value += 1;
                ObjectPtr<Item>(getMod(ItemsArray, kOwnBase + w))->value += 1;
                if (pair) {
                    ObjectPtr<Item> a = getMod(ItemsArray, kPairA);
                    ObjectPtr<Item> b = getMod(ItemsArray, kPairB);
                    a->value += 1;
                    b->value = a->value;
                }
                std::uint32_t newId = 0xFFFFFFFFu;
                addObject(BigArray, newId, newItem(w));
                if (removeOne)
                    removeObject(BigArray, get(BigArray, mine.front()));
                try {
                    ctx.commit();
                    done = true;
                } catch (const archive_exception &e) {
                    EXPECT_EQ(CommitFailure, e.code());
                    ++failures[w];
                    continue;
                }
                ++sharedSuccesses[shared * kWriters + w];
                ++ownSuccesses[w];
                if (pair)
                    ++pairSuccesses[w];
                mine.push_back(newId);
                ++added[w];
                if (removeOne) {
                    mine.erase(mine.begin());
                    ++removed[w];
                }
            }
            if (!done)
                ++gaveUp;
        }
    };

    std::thread reader([&] {
        readerStarted = true;
        // Reads on while the writers work, and at least until one read was whole.
        for (int i = 0; i < 5000000 && (!writersDone.load() || consistentReads.load() == 0); ++i) {
            const ConstObjectPtr<Item> a1 = get(ItemsArray, kPairA);
            const ConstObjectPtr<Item> b = get(ItemsArray, kPairB);
            const ConstObjectPtr<Item> a2 = get(ItemsArray, kPairA);
            if (a1.getSequenceNum() != a2.getSequenceNum())
                continue; // a commit came in between: try again
            if (a1->value != b->value)
                ++tornReads;
            else
                ++consistentReads;
        }
    });

    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back(writer, w);
    for (auto &t : writers)
        t.join();
    writersDone = true;
    reader.join();

    int failureTotal = 0;
    for (int f : failures)
        failureTotal += f;
    RecordProperty("commitFailures", failureTotal);
    EXPECT_EQ(0, gaveUp.load());
    EXPECT_EQ(0, tornReads.load());
    EXPECT_GT(consistentReads.load(), 0);

    int totalSuccesses = 0;
    for (std::uint32_t s = 0; s < kShared; ++s) {
        int expected = 0;
        for (int w = 0; w < kWriters; ++w)
            expected += sharedSuccesses[s * kWriters + w];
        EXPECT_EQ(expected, read(s)) << "shared counter " << s;
    }
    int pairTotal = 0, addedTotal = 0, removedTotal = 0;
    for (int w = 0; w < kWriters; ++w) {
        EXPECT_EQ(ownSuccesses[w], read(kOwnBase + w)) << "writer " << w;
        totalSuccesses += ownSuccesses[w];
        pairTotal += pairSuccesses[w];
        addedTotal += added[w];
        removedTotal += removed[w];
    }
    EXPECT_EQ(pairTotal, read(kPairA));
    EXPECT_EQ(pairTotal, read(kPairB));
    EXPECT_EQ(static_cast<std::uint32_t>(addedTotal - removedTotal), getArrayObjectCount(BigArray));
    // Every successful commit sent its notifications exactly once.
    EXPECT_EQ(totalSuccesses, notifications.load());
    // Each counter went up by one per successful commit: the sequence numbers agree.
    EXPECT_EQ(static_cast<std::uint32_t>(pairTotal + 1), get(ItemsArray, kPairA).getSequenceNum());

    // Nothing is left over from the transactions.
    for (Array *array : scoped.db()->arraysInTableOrder())
        EXPECT_EQ(nullptr, array->findEditArray(Thread::_idMe()));
}
