/*
 * Checks how a WNBConfiguration record loads from bytes made by the test writer. Each test builds
 * a byte buffer tagged with a file version and reads it back through a streamer over those bytes.
 * It then checks the loaded fields and that the stream was used up. The cases cover how the large
 * data block is split into chunks, which fields each file version holds, an empty data block, a
 * data size larger than the file, and the start and end markers. They also cover duplicate and
 * out-of-range ids inside a ShowVector.
 */
#include "legacy_show/show/show_vector.h"
#include "legacy_show/show/touch_panel.h"
#include "support/byte_compare.h"
#include "support/v1_controller_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

using V1Test::WNBValues;

namespace {

// Byte i is (7i + i/251) mod 256. The i/251 term shifts each 16384-byte chunk, so byte 16384 is 65
// while byte 0 is 0. A chunk copied to the wrong offset would therefore not compare equal.
std::string patternBytes(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

} // namespace

TEST(TouchPanelConfiguration, ChunkSizes)
{
    // 40000 splits into two full 16384-byte chunks and a remainder of 40000 - 32768 = 7232.
    EXPECT_EQ((std::vector<uint32_t>{16384, 16384, 7232}),
              Zith::WNBConfiguration::readChunkSizes(40000));
    // Zero gives no chunk at all, and an exact multiple gives no empty trailing chunk.
    EXPECT_EQ((std::vector<uint32_t>{}), Zith::WNBConfiguration::readChunkSizes(0));
    EXPECT_EQ((std::vector<uint32_t>{16384}), Zith::WNBConfiguration::readChunkSizes(16384));
    // A single byte past a full chunk still gets a chunk of its own.
    EXPECT_EQ((std::vector<uint32_t>{16384, 1}), Zith::WNBConfiguration::readChunkSizes(16385));
}

TEST(TouchPanelConfiguration, FortyThousandBytesLoadExactly)
{
    WNBValues w;
    w.id = 12;
    w.name = "lobby";
    w.data = patternBytes(40000);
    w.extraValue = 3;
    w.identity = V1Test::fromHex("00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f");
    w.texts = {{1, "one"}};
    w.setsA = {{2, {"b", "a", "b"}}};
    w.setsB = {{4, {"z"}}};
    w.trailingValue = 0xCAFE;
    // Version 454 is past every version checked in CachedDataByVersion, so the extra value and
    // both text-set lists are written and read back.
    V1Test::ShowBytes b(454);
    V1Test::writeWNBConfiguration(b, w);
    V1Test::StreamerOverBytes s(b);
    Zith::WNBConfiguration c;
    c.load(*s, nullptr);
    // atEnd proves the loader read exactly the bytes the writer produced, across all three chunks.
    EXPECT_TRUE(s.atEnd());
    EXPECT_EQ(12, c.getId());
    EXPECT_EQ(std::string("lobby"), c.name);
    EXPECT_EQ(std::string("lobby"), c.loadedName);
    EXPECT_EQ(40000u, c.dataSize);
    EXPECT_EQ(3u, c.extraValue);
    ASSERT_TRUE(c.interfaceData);
    std::string data(c.interfaceData->begin(), c.interfaceData->end());
    EXPECT_TRUE(sameBytes(w.data, data));
    // identity is a raw 16-byte array, so it is copied into a string of that length to be
    // compared.
    EXPECT_EQ(w.identity, std::string(reinterpret_cast<const char *>(c.identity), 16));
    EXPECT_EQ(std::string("one"), c.cachedData.textById.at(1).toStdString());
    EXPECT_EQ(2u, c.cachedData.textSetsA.at(2).size()); // equal strings are stored once
    EXPECT_EQ(1u, c.cachedData.textSetsB.at(4).size());
    EXPECT_EQ(0xCAFEu, c.trailingValue);
    // Copies share the block.
    Zith::WNBConfiguration copy = c;
    EXPECT_EQ(c.interfaceData.get(), copy.interfaceData.get());
}

TEST(TouchPanelConfiguration, CachedDataByVersion)
{
    struct Row
    {
        uint16_t version;
        bool extraRead;
        size_t setsA;
        bool setUnderKey0;
        bool setsBRead;
    };
    // Each row gives a version and what it must yield. At 378 neither the extra value nor any text
    // set is read. From 379 set A is read but ends up under key 0 rather than its stored key 6.
    // 380 adds the extra value. From 394 the set is no longer under key 0. 395 adds set B.
    const Row rows[] = {
        {378, false, 0, false, false}, {379, false, 1, true, false}, {380, true, 1, true, false},
        {394, true, 1, false, false},  {395, true, 1, false, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.version);
        WNBValues w;
        w.data = "abc";
        w.extraValue = 9;
        w.setsA = {{6, {"x", "y"}}};
        w.setsB = {{7, {"q"}}};
        V1Test::ShowBytes b(r.version);
        V1Test::writeWNBConfiguration(b, w);
        V1Test::StreamerOverBytes s(b);
        Zith::WNBConfiguration c;
        c.load(*s, nullptr);
        // Even at the oldest version the loader must stop exactly where the writer did, so it
        // reads nothing the older layout lacks.
        EXPECT_TRUE(s.atEnd());
        EXPECT_EQ(r.extraRead ? 9u : 0u, c.extraValue);
        EXPECT_EQ(r.setsA, c.cachedData.textSetsA.size());
        if (r.setsA) {
            EXPECT_EQ(r.setUnderKey0 ? 1u : 0u, c.cachedData.textSetsA.count(0));
        }
        EXPECT_EQ(r.setsBRead ? 1u : 0u, c.cachedData.textSetsB.size());
    }
}

TEST(TouchPanelConfiguration, EmptyBlock)
{
    V1Test::ShowBytes b(454);
    V1Test::writeWNBConfiguration(b, WNBValues());
    V1Test::StreamerOverBytes s(b);
    Zith::WNBConfiguration c;
    c.load(*s, nullptr);
    EXPECT_EQ(0u, c.dataSize);
    // With no data at all, interfaceData is still set to an empty block rather than left null.
    ASSERT_TRUE(c.interfaceData);
    EXPECT_TRUE(c.interfaceData->empty());
}

TEST(TouchPanelConfiguration, SizeBeyondTheFileIsReadErrorBeforeAllocation)
{
    // A data size of nearly 4 GiB in a file of a few bytes.
    V1Test::ShowBytes b(454);
    // Only seven bytes follow the size of 0xFFFFFFF0, so the size can never be satisfied.
    b.u16(336).u16(1).str("big").u32(0xFFFFFFF0u).u32(0).raw("abc");
    V1Test::StreamerOverBytes s(b);
    Zith::WNBConfiguration c;
    EXPECT_EQ(std::string("Error reading/writing from file"),
              V1Test::errorOf([&] { c.load(*s, nullptr); }));
    // interfaceData stays null, which shows the size is checked against the remaining bytes before
    // any buffer is made for it.
    EXPECT_FALSE(c.interfaceData);
}

TEST(TouchPanelConfiguration, MarkersAndSlots)
{
    V1Test::ShowBytes b(454);
    // A count of three records follows: two that both claim id 0, and one with id 40.
    b.u16(3);
    WNBValues a, dup, far;
    a.id = 0;
    a.name = "first";
    dup.id = 0;
    dup.name = "second";
    far.id = 40;
    V1Test::writeWNBConfiguration(b, a);
    V1Test::writeWNBConfiguration(b, dup);
    V1Test::writeWNBConfiguration(b, far);
    V1Test::StreamerOverBytes s(b);
    Zith::ShowVector<Zith::WNBConfiguration> configurations(40, 40);
    configurations.load(*s, nullptr);
    // Only the first id-0 record is kept. The duplicate is dropped, and id 40 gets no slot with
    // these constructor arguments.
    EXPECT_EQ(1u, configurations.count());
    EXPECT_EQ(std::string("first"), configurations[0].name);

    V1Test::ShowBytes wrong(454);
    V1Test::writeWNBConfiguration(wrong, WNBValues());
    // The end marker is the file's last two bytes, low byte first, so changing the byte two from
    // the end alters only that marker.
    std::string d = wrong.data();
    d[d.size() - 2] = '\x52'; // end marker 0x0152 instead of 0x0151
    V1Test::ShowBytes patched(454);
    patched.raw(d);
    V1Test::StreamerOverBytes s2(patched);
    Zith::WNBConfiguration c;
    EXPECT_EQ(std::string("Magic number doesn't match 337"),
              V1Test::errorOf([&] { c.load(*s2, nullptr); }));
}
