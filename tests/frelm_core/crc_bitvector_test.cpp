/*
 * Checks CRC32 against fixed check values and its chaining rule, then the Frelm bitvector helpers.
 * Those cover construction with one bit, growing and non-growing set, test and reset, conversion
 * to and from bytes, and reporting runs of set bits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "frelm_core/bitvector.h"
#include "frelm_core/crc32.h"

TEST(CRC32, CheckValues)
{
    const char text[] = "123456789";
    EXPECT_EQ(0x0376E6E7u, CRC32::generate(text, 9, 0xFFFFFFFFu));
    EXPECT_EQ(0x89A1897Fu, CRC32::generate(text, 9, 0));
    EXPECT_TRUE(CRC32::verify(text, 9, 0x0376E6E7u, 0xFFFFFFFFu));
    EXPECT_FALSE(CRC32::verify(text, 9, 0x0376E6E8u, 0xFFFFFFFFu));
}

TEST(CRC32, EmptyInputReturnsTheStartValueAndTableIsMsbFirst)
{
    // An empty input leaves the start value unchanged. Entry 1 of the table is the polynomial
    // itself, as for a table built most significant bit first.
    EXPECT_EQ(0x12345678u, CRC32::generate("", 0, 0x12345678u));
    EXPECT_EQ(0u, CRC32::tableEntry(0));
    EXPECT_EQ(0x04C11DB7u, CRC32::tableEntry(1));
}

TEST(CRC32, ChainingTwoPiecesEqualsOneCall)
{
    const char text[] = "123456789";
    // Splitting at every point 0..9 with both start values checks that one call's result can serve
    // as the next call's start, so a stream can be checked in pieces.
    for (std::uint32_t split = 0; split <= 9; ++split) {
        for (std::uint32_t start : {0u, 0xFFFFFFFFu}) {
            const std::uint32_t first = CRC32::generate(text, split, start);
            EXPECT_EQ(CRC32::generate(text, 9, start),
                      CRC32::generate(text + split, 9 - split, first))
                << "split " << split << " start " << start;
        }
    }
}

using Frelm::Bitvector;

namespace {
// Collects the set bit indices in ascending order by walking find_first/find_next until npos.
std::vector<std::size_t> setBits(const Bitvector &v)
{
    std::vector<std::size_t> out;
    for (auto n = v.find_first(); n != Bitvector::npos; n = v.find_next(n))
        out.push_back(n);
    return out;
}
} // namespace

TEST(Bitvector, Make)
{
    struct Case
    {
        std::uint32_t size, bit;
        std::size_t expectedSize;
        std::vector<std::size_t> set;
    };
    const std::vector<Case> cases = {
        {10, 0xFFFFFFFFu, 10, {}},
        {10, 3, 10, {3}},
        {0, 0xFFFFFFFFu, 0, {}},
        {10, 10, 10, {}}, // beyond the size: not set
    };
    for (const auto &c : cases) {
        const Bitvector v = Frelm::makeBitvector(c.size, c.bit);
        EXPECT_EQ(c.expectedSize, v.size()) << c.size << "/" << c.bit;
        EXPECT_EQ(c.set, setBits(v)) << c.size << "/" << c.bit;
    }
}

TEST(Bitvector, SafeSetTestReset)
{
    Bitvector v = Frelm::makeBitvector(5, 2);
    // Setting false past the end does not grow the vector, and testing past the end gives false.
    // Setting true grows it just enough to hold the bit, here to 41.
    Frelm::safeBitvectorSet(v, 40, false);
    EXPECT_EQ(5u, v.size());
    EXPECT_FALSE(Frelm::safeBitvectorTest(v, 40));

    Frelm::safeBitvectorSet(v, 40, true);
    EXPECT_EQ(41u, v.size());
    EXPECT_EQ((std::vector<std::size_t>{2, 40}), setBits(v));
    EXPECT_TRUE(Frelm::safeBitvectorTest(v, 40));

    // Resetting past the end leaves the size alone.
    Frelm::safeBitvectorReset(v, 100);
    EXPECT_EQ(41u, v.size());
    Frelm::safeBitvectorReset(v, 2);
    EXPECT_EQ((std::vector<std::size_t>{40}), setBits(v));
}

TEST(Bitvector, BytesRoundTrip)
{
    Bitvector v(10);
    v.set(0);
    v.set(9);
    std::uint8_t bytes[2] = {0xFF, 0xFF};
    // Bits are packed lowest first within each byte: bit 0 gives 0x01 in byte 0 and bit 9 gives
    // 0x02 in byte 1. The unused high bits are cleared over the 0xFF fill.
    bitvectorToBytes(v, bytes);
    EXPECT_EQ(0x01, bytes[0]);
    EXPECT_EQ(0x02, bytes[1]);

    Bitvector back(10);
    back.set(4);
    // Reading back replaces every bit, so the stray bit 4 is gone.
    bytesToBitvector(back, bytes);
    EXPECT_EQ(v, back);
}

TEST(Bitvector, BatchedCallbackReportsRuns)
{
    Bitvector v(12);
    for (int b : {1, 2, 3, 7, 9, 10})
        v.set(b);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    // Each run of neighbouring set bits is reported once with both ends inclusive, so a lone bit 7
    // gives (7, 7).
    batchedCallback(v, [&](std::uint32_t a, std::uint32_t b) { runs.emplace_back(a, b); });
    EXPECT_EQ((std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 3}, {7, 7}, {9, 10}}),
              runs);

    runs.clear();
    batchedCallback(Bitvector(8),
                    [&](std::uint32_t a, std::uint32_t b) { runs.emplace_back(a, b); });
    EXPECT_TRUE(runs.empty());

    // With set bits present, calling an empty function object throws bad_function_call.
    EXPECT_THROW(batchedCallback(v, std::function<void(std::uint32_t, std::uint32_t)>()),
                 std::bad_function_call);
}
