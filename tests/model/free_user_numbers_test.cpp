/*
 * Tests the pool that hands out user numbers below its size, with number 0 always counted as used,
 * so a fresh pool has a used count of 1. Numbers come from takeNextNumber, which searches upwards
 * from the last used number and wraps round to 1 once the top is passed. A last used number of 0
 * means the top number was handed out last. The tests also cover explicit taking and releasing,
 * searching up or down from any start, reset, the binary and text forms, and the registry's
 * default object for tag 254.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frelm_core/tag_registry.h"
#include "model/fixtures/free_user_numbers.h"
#include "model/object_base_box.h"

#include "../frelm_core/byte_compare.h"
#include "model_test_support.h"

using namespace ModelTest;

namespace {

// Calls takeNextNumber the given number of times and returns the numbers in the order they were
// handed out; a full pool adds 0s.
std::vector<std::uint32_t> takeAll(FreeUserNumbers &pool, int times)
{
    std::vector<std::uint32_t> taken;
    for (int i = 0; i < times; ++i)
        taken.push_back(pool.takeNextNumber());
    return taken;
}

TEST(FreeUserNumbers, APoolOfFourFillsUp)
{
    FreeUserNumbers pool(4);
    EXPECT_EQ(4u, pool.size);
    // Zero is counted as used from the start, so a pool of 4 has three numbers to hand out.
    EXPECT_EQ(1u, pool.usedCount);
    EXPECT_EQ(1u, pool.getNumber());
    struct Step
    {
        std::uint32_t taken;
        std::uint32_t lastUsed;
    };
    // Each step is the number handed out and the last used number that follows; taking the top
    // number 3 sets lastUsed back to 0.
    for (const Step &s : {Step{1, 1}, Step{2, 2}, Step{3, 0}}) {
        EXPECT_EQ(s.taken, pool.takeNextNumber());
        EXPECT_EQ(s.lastUsed, pool.lastUsed) << s.taken; // 3 is the top number
    }
    EXPECT_TRUE(pool.isFull());
    // A full pool answers 0 to every request, and the used count stays at the size.
    EXPECT_EQ(0u, pool.getNumber());
    EXPECT_EQ(0u, pool.takeNextNumber());
    EXPECT_EQ(0u, pool.getNextNumber(1, true));
    EXPECT_EQ(4u, pool.usedCount);
}

TEST(FreeUserNumbers, APoolOfTenWraps)
{
    FreeUserNumbers pool(10);
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3, 4, 5}), takeAll(pool, 5));
    EXPECT_EQ(5u, pool.lastUsed);
    // After taking 1 to 5, lastUsed is 5, so the freed 2 lies below the point where the search
    // starts.
    pool.releaseNumber(2);
    EXPECT_TRUE(pool.isNumberFree(2));
    // A number released below the last one waits for the wrap.
    EXPECT_EQ(6u, pool.getNumber());
    EXPECT_EQ((std::vector<std::uint32_t>{6, 7, 8, 9}), takeAll(pool, 4));
    // Taking 9, the top of a pool of 10, resets lastUsed to 0, so the next search starts from 1
    // and finds 2.
    EXPECT_EQ(0u, pool.lastUsed);
    EXPECT_EQ(2u, pool.getNumber());
    EXPECT_EQ(2u, pool.takeNextNumber());
    EXPECT_TRUE(pool.isFull());

    // reset keeps the last used number: handing out goes on above it.
    pool.updateLastUsedNumber(4);
    // reset leaves only 0 in use but keeps lastUsed at 4, so getNumber gives 5 and not 1.
    pool.reset();
    EXPECT_EQ(4u, pool.lastUsed);
    EXPECT_EQ(1u, pool.usedCount);
    EXPECT_EQ(5u, pool.getNumber());
}

TEST(FreeUserNumbers, NextNumberUpAndDown)
{
    // With 5 to 9 taken and 0 always used, only 1 to 4 are free, so every search below ends on one
    // of these.
    FreeUserNumbers pool(10);
    for (std::uint32_t n = 5; n <= 9; ++n)
        pool.takeNumber(n, false);
    struct Case
    {
        std::uint32_t from;
        bool upwards;
        std::uint32_t next;
    };
    // Each case is a start, a direction and the free number expected: upwards from 4 passes the
    // taken 5 to 9 and wraps to 1; a start of 20, beyond the pool, searching down still finds 4.
    const Case cases[] = {
        {5, false, 4}, {1, false, 4}, // from 1: wrap from 0 to the top, then down
        {3, false, 2}, {0, false, 4}, {20, false, 4}, {2, true, 3},
        {4, true, 1},  {9, true, 1},  {0, true, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.next, pool.getNextNumber(c.from, c.upwards)) << c.from << " " << c.upwards;
    // Searching does not take anything: the count is still 0 plus the five numbers 5 to 9.
    EXPECT_EQ(6u, pool.usedCount);
}

TEST(FreeUserNumbers, TakingAndReleasing)
{
    FreeUserNumbers pool(10);
    // The second argument decides whether lastUsed moves to the number taken; the false calls
    // below leave it as it is.
    pool.takeNumber(4, true);
    EXPECT_EQ(2u, pool.usedCount);
    EXPECT_EQ(4u, pool.lastUsed);
    // A number in use is counted once, however often it is taken.
    pool.takeNumber(4, false);
    EXPECT_EQ(2u, pool.usedCount);
    pool.takeNumber(9, true);
    EXPECT_EQ(0u, pool.lastUsed); // the top number
    EXPECT_EQ(3u, pool.usedCount);
    // Numbers at or above the size, and 0, are ignored by takeNumber and leave the count at 3.
    pool.takeNumber(10, true); // beyond the pool
    pool.takeNumber(0, false);
    EXPECT_EQ(3u, pool.usedCount);

    pool.releaseNumber(5); // free already
    pool.releaseNumber(0); // never free
    pool.releaseNumber(12);
    EXPECT_EQ(3u, pool.usedCount);
    pool.releaseNumber(4);
    EXPECT_EQ(2u, pool.usedCount);
    EXPECT_TRUE(pool.isNumberFree(4));

    // Taking every number fills the pool exactly once.
    for (std::uint32_t n = 1; n < 10; ++n) {
        // Taking each number twice shows a repeated take does not count again: nine takes fill a
        // pool of 10 exactly.
        pool.takeNumber(n, false);
        pool.takeNumber(n, false);
    }
    EXPECT_TRUE(pool.isFull());
    EXPECT_EQ(0u, pool.getNumber());
}

TEST(FreeUserNumbers, ZeroIsNeverFree)
{
    // Sizes 0 and 1 give pools with no number to hand out; size itself is always out of range and
    // never free.
    for (std::uint32_t size : {0u, 1u, 4u, 65536u}) {
        FreeUserNumbers pool(size);
        EXPECT_FALSE(pool.isNumberFree(0)) << size;
        pool.releaseNumber(0);
        EXPECT_FALSE(pool.isNumberFree(0)) << size;
        EXPECT_FALSE(pool.isNumberFree(size)) << size;
    }
    FreeUserNumbers single(1);
    // A pool of one holds only 0, which is never free, so it starts full.
    EXPECT_TRUE(single.isFull());
    EXPECT_EQ(0u, single.takeNextNumber());
    EXPECT_EQ(0u, FreeUserNumbers(0).getNumber());
    EXPECT_EQ(0u, FreeUserNumbers(0).getNextNumber(0, false));
}

TEST(FreeUserNumbers, StreamAndFactory)
{
    FreeUserNumbers pool(12);
    pool.takeNumber(3, true);
    pool.takeNumber(11, false);
    // The free bits are stored with their count of 12 and the low bit first: F6 sets bits 1, 2 and
    // 4 to 7, and 07 sets bits 8 to 10; then two words of 3 and the size 12 follow.
    EXPECT_TRUE(sameBytes(hexBytes("0018 0000000C F6 07" // bits 1, 2, 4-10 free
                                   "00000003 00000003 0000000C"),
                          binaryBytes([&](OutStream &out) { pool.save(out); })));

    // The saved bytes are loaded back into a boxed pool at the current version, then the pool is
    // also sent through the text form.
    Quorvel::ValueBox<FreeUserNumbers> binary;
    loadBytes(binary, binaryBytes([&](OutStream &out) { pool.save(out); }), CurrentVersion);
    EXPECT_EQ(pool, binary.value);
    Quorvel::ValueBox<FreeUserNumbers> text;
    Quorvel::ValueBox<FreeUserNumbers> source;
    source.value = pool;
    textRoundTrip(source, text);
    EXPECT_EQ(pool, text.value);

    // The registry builds the object for tag 254 as a boxed pool of 65536 numbers, all free except
    // 0.
    std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(254));
    auto *box = dynamic_cast<Quorvel::ValueBox<FreeUserNumbers> *>(made.get());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(FreeUserNumbers(65536), box->value);
    EXPECT_EQ(65536u, box->value.free.size());
    EXPECT_EQ(65535u, box->value.free.count());
}

} // namespace
