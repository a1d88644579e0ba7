/*
 * Checks the file streamer: which headers open, how the version decides string widths, how
 * fixed-size values, peeks and seeks read, and how a block of records loads. The fixture writes
 * bytes to temporary files and opens streamers over a header with the generic magic and a chosen
 * version, so each read starts right after the version word. The large-file test compares reads,
 * peeks and seeks across a three-span body against the known bytes. Time16 packing, Utf8String and
 * the ShowVector block load are checked on their own.
 */
#include "legacy_show/show/show_streamer.h"
#include "legacy_show/show/show_vector.h"
#include "support/v1_show_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

using V1Test::fromHex;

namespace {

class StreamerFile : public ::testing::Test
{
protected:
    std::string file(const std::string &bytes) { return files.file(bytes); }
    // A streamer over a header with the generic magic, the given version and the given body.
    std::unique_ptr<Zith::ShowStreamer> openBody(uint16_t version, const std::string &body)
    {
        return files.open(version, body);
    }
    V1Test::StreamerOverBytes files;
    QTemporaryDir dir;
};

TEST_F(StreamerFile, HeaderAcceptance)
{
    struct Row
    {
        const char *what;
        const char *hex;
        uint32_t streamerMagic;
        bool accepted;
    };
    // A header is two markers around a magic word. The generic magic opens whatever the markers
    // and the streamer's magic, even with no version word after it. A magic equal to the
    // streamer's own opens only with both markers 33 ff, and fewer than eight bytes never open.
    const Row rows[] = {
        {"generic magic, both markers", "33 ff 7a 74 68 00 33 ff c6 01", 0x8484, true},
        {"generic magic, zero markers", "00 00 7a 74 68 00 00 00 c6 01", 0x8484, true},
        {"generic magic, odd markers", "12 34 7a 74 68 00 56 78", 0x9393, true},
        {"brand magic with both markers", "33 ff 84 84 00 00 33 ff c6 01", 0x8484, true},
        {"brand magic, other streamer", "33 ff 84 84 00 00 33 ff c6 01", 0x9393, false},
        {"brand magic, zero markers", "00 00 84 84 00 00 00 00 c6 01", 0x8484, false},
        {"brand magic, first marker only", "33 ff 75 75 00 00 00 00 c6 01", 0x7575, false},
        {"brand magic, second marker only", "00 00 93 93 00 00 33 ff c6 01", 0x9393, false},
        {"seven bytes", "33 ff 7a 74 68 00 33", 0x8484, false},
        {"empty file", "", 0x8484, false},
    };
    for (const Row &r : rows) {
        Zith::ShowStreamer s(r.streamerMagic);
        EXPECT_EQ(r.accepted, s.open(file(fromHex(r.hex)), Zith::ShowStreamer::BINARY_IN))
            << r.what;
        EXPECT_EQ(r.accepted, s.isOpen()) << r.what;
        // A refused open leaves the streamer closed with no path.
        if (!r.accepted) {
            EXPECT_EQ(Zith::ShowStreamer::CLOSED, s.getMode()) << r.what;
            EXPECT_EQ(std::string(), s.getPath()) << r.what;
        }
    }
}

TEST_F(StreamerFile, EightHeaderBytesOpenButVersionFails)
{
    Zith::ShowStreamer s(0x8484);
    // Eight bytes hold a complete header, so open succeeds; the version word is then missing, and
    // readVersion throws.
    ASSERT_TRUE(s.open(file(fromHex("33 ff 84 84 00 00 33 ff")), Zith::ShowStreamer::BINARY_IN));
    try {
        s.readVersion();
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string("Error reading/writing from file"), e.what());
    }
}

TEST_F(StreamerFile, MissingFileDoesNotOpen)
{
    Zith::ShowStreamer s(0x8484);
    EXPECT_FALSE(s.open(dir.path().toStdString() + "/none.kop", Zith::ShowStreamer::BINARY_IN));
    EXPECT_FALSE(s.isOpen());
    // A mode outside the enum throws logic_error instead of returning false.
    EXPECT_THROW(s.open("x", static_cast<Zith::ShowStreamer::StreamMode>(7)), std::logic_error);
}

TEST_F(StreamerFile, StringWidthsFollowVersion)
{
    struct Row
    {
        uint16_t version;
        const char *body;
        std::string expected;
    };
    // The length prefix is 16 bits at version 97 and 32 bits from 98, little-endian in both cases;
    // a zero length gives an empty string.
    const Row rows[] = {
        {97, "03 00 61 62 63", "abc"},
        {98, "03 00 00 00 61 62 63", "abc"},
        {98, "00 00 00 00", ""},
    };
    for (const Row &r : rows) {
        auto s = openBody(r.version, fromHex(r.body));
        std::string text;
        s->readstring(text);
        EXPECT_EQ(r.expected, text) << r.version;
    }
}

TEST_F(StreamerFile, Utf8TextIsWideUpToVersion9)
{
    {
        // Up to version 9, each character takes four bytes after a 16-bit character count. From 10
        // the count is of UTF-8 bytes, here two bytes that are copied as they are.
        auto s = openBody(9, fromHex("02 00 48 00 00 00 69 00 00 00"));
        Zith::Utf8String text;
        s->readutf8string(text);
        EXPECT_EQ(std::string("Hi"), text.toStdString());
    }
    {
        auto s = openBody(10, fromHex("02 00 c3 a9"));
        Zith::Utf8String text;
        s->readutf8string(text);
        EXPECT_EQ(std::string("\xc3\xa9"), text.toStdString());
    }
}

TEST_F(StreamerFile, LengthBeyondFileIsReadErrorWithoutReserving)
{
    // A length of 0x7FFFFFFF with only one byte left throws runtime_error.
    auto s = openBody(200, fromHex("ff ff ff 7f 61"));
    std::string text;
    EXPECT_THROW(s->readstring(text), std::runtime_error);
}

TEST_F(StreamerFile, WrongMarkerNamesExpectedValue)
{
    // 0x0115 is 277, and the error names the expected start marker, 276, not the value read.
    auto s = openBody(200, fromHex("15 01"));
    try {
        s->checkReadMagic(Zith::SHAREDSHOWDATA_START);
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string("Magic number doesn't match 276"), e.what());
    }
}

TEST_F(StreamerFile, GuidAndFixedFields)
{
    // The id is four 32-bit little-endian words shown in order, and a nonzero byte reads as true.
    // Then come 0x1234 and 0x12345678, both little-endian, after which nothing is left.
    auto s = openBody(
        454, fromHex("01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 fe 34 12 78 56 34 12"));
    GlobalUniqueId id;
    s->readguid(id);
    EXPECT_EQ(std::string("00000001-00000002-00000003-00000004"), id.toString());
    EXPECT_TRUE(s->readBool());
    EXPECT_EQ(0x1234, s->readU16());
    EXPECT_EQ(0x12345678u, s->readU32());
    EXPECT_THROW(s->readU8(), std::runtime_error);
}

TEST_F(StreamerFile, PeekLeavesValueToRead)
{
    auto s = openBody(454, fromHex("34 12 01"));
    // peekU16 returns the next word without moving, so bytesLeft stays 3. After the read one byte
    // is left, which is too few for a peek.
    EXPECT_EQ(0x1234, s->peekU16());
    EXPECT_EQ(3u, s->bytesLeft());
    EXPECT_EQ(0x1234, s->readU16());
    EXPECT_THROW(s->peekU16(), std::runtime_error);
}

// The file is read a block at a time: values that straddle two blocks, looks back across a
// block's start and seeks in both directions must read what the file holds.
TEST_F(StreamerFile, LargeFileReadsTheSameAtEveryPosition)
{
    // Three full 65536-byte spans plus 101 bytes. Adding i/256 makes the pattern differ from one
    // 256-byte run to the next, so a read from the wrong place is caught.
    std::string body(3 * 65536 + 101, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    const auto byteAt = [&](uint64_t position) {
        return static_cast<uint8_t>(body[static_cast<size_t>(position)]);
    };
    auto s = openBody(454, body);
    // start is the offset just after the version word, and body offsets are added to it.
    const uint64_t start = s->tell();
    // One byte at a time, each time peeking at the word that begins there.
    for (uint64_t i = 0; i + 1 < body.size(); ++i) {
        const uint16_t word = static_cast<uint16_t>(byteAt(i) | (byteAt(i + 1) << 8));
        ASSERT_EQ(word, s->peekU16()) << i;
        ASSERT_EQ(byteAt(i), s->readU8()) << i;
    }
    EXPECT_EQ(byteAt(body.size() - 1), s->readU8());
    EXPECT_EQ(0u, s->bytesLeft());
    EXPECT_THROW(s->readU8(), std::runtime_error);

    struct Seek
    {
        uint64_t offset; // from the start of the body
        size_t length;   // bytes read there
    };
    // Each seek uses a fresh streamer. 65530 with 12 bytes spans the 65536 offset, 70000 and
    // 196000 land in later spans, and 3 and 5 stay in the first.
    const Seek seeks[] = {{5, 4}, {70000, 300}, {65530, 12}, {3, 2}, {196000, 6}, {65536, 1}};
    for (const Seek &seek : seeks) {
        auto again = openBody(454, body);
        again->seek(start + seek.offset);
        std::string read(seek.length, '\0');
        again->readBytes(&read[0], read.size());
        EXPECT_EQ(body.substr(seek.offset, seek.length), read) << seek.offset;
        EXPECT_EQ(start + seek.offset + seek.length, again->tell());
        // And back to the start, wherever the block now is.
        again->seek(start);
        EXPECT_EQ(byteAt(0), again->readU8());
    }
    // Beyond the end is refused; the end itself may be reached but not read from.
    auto last = openBody(454, body);
    EXPECT_THROW(last->seek(start + body.size() + 1), std::runtime_error);
    last->seek(start + body.size());
    EXPECT_THROW(last->readU8(), std::runtime_error);
}

// Packed values are exact up to 0x1FFF. Then 0x2000 stands for 8190 and each step adds 10, so
// 0x3FFF is 8190 + 8191*10 = 90100. 0x4000 stands for 90090 with steps of 100 up to 0x7FFF
// (1728390), and 0x8000 stands for 1728090 with steps of 1000 up to 0xFFFF (34495090).
TEST(ShowValues, Time16Packing)
{
    struct Row
    {
        int centisecs;
        uint16_t packed;
        int unpacked;
    };
    // Packing truncates to the step of its range: 8192 packs to 0x2000 and unpacks as 8190, and
    // 1728389 packs to 0x7FFE and unpacks as 1728290. Values past the top, and -1, pack to 0xFFFF.
    const Row rows[] = {
        {0, 0x0000, 0},
        {8191, 0x1FFF, 8191},
        {8192, 0x2000, 8190},
        {90109, 0x3FFF, 90100},
        {90110, 0x4000, 90090},
        {1728390, 0x7FFF, 1728390},
        {1728389, 0x7FFE, 1728290},
        {1728490, 0x8000, 1728090},
        {34496089, 0xFFFF, 34495090},
        {34496090, 0xFFFF, 34495090},
        {-1, 0xFFFF, 34495090},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.packed, Zith::centisecsToTime16(r.centisecs)) << r.centisecs;
        EXPECT_EQ(r.unpacked, Zith::time16ToCentisecs(r.packed)) << r.centisecs;
    }
    EXPECT_EQ(8191, Zith::time16ToCentisecs(0x1FFF));
    EXPECT_EQ(90100, Zith::time16ToCentisecs(0x3FFF));
    EXPECT_EQ(1728390, Zith::time16ToCentisecs(0x7FFF));
}

TEST(ShowValues, Utf8StringAndGuid)
{
    // fromLatin1 turns the single byte 0xE9 into a two-byte UTF-8 sequence, and the ordering puts
    // a prefix before the longer string.
    EXPECT_EQ(std::string("\xc3\xa9"), Zith::Utf8String::fromLatin1("\xe9").toStdString());
    EXPECT_TRUE(Zith::Utf8String("ab") < Zith::Utf8String("abc"));
    EXPECT_FALSE(Zith::Utf8String("abc") < Zith::Utf8String("ab"));
    Zith::Utf8String s;
    EXPECT_EQ(0u, s.size());
    s.append("ab");
    s.push_back('c');
    EXPECT_EQ(std::string("abc"), s.toStdString());
    EXPECT_EQ(std::string("00000000-00000000-00000000-00000000"),
              GlobalUniqueId::createId().toString());
    EXPECT_TRUE(GlobalUniqueId::createId().isNull());
}

// A record of two fields with markers, to check the block load.
struct TestRecord : Zith::ShowThing
{
    // Markers 300 and 301 (0x012C and 0x012D) bracket a 16-bit id, stored in the inherited id, and
    // a one-byte value.
    void load(Zith::ShowStreamer &s, ProgressHandler *) override
    {
        s.checkReadMagic(300);
        id = s.readU16();
        value = s.readU8();
        s.checkReadMagic(301);
    }
    uint8_t value = 0;
};

// A block is a 16-bit record count followed by the records, and each record is reached by its id
// as the index.
TEST_F(StreamerFile, BlockDropsDuplicateIdsAndKeepsRecordsBeforeAFailure)
{
    {
        auto s = openBody(
            454,
            fromHex("03 00  2c 01 05 00 0a 2d 01  2c 01 05 00 0b 2d 01  2c 01 02 00 0c 2d 01"));
        Zith::ShowVector<TestRecord> v(10, 10);
        v.load(*s, nullptr);
        // Of the two records with id 5, only the first (value 0x0a) is kept, so three records give
        // a count of 2.
        EXPECT_EQ(2u, v.count());
        EXPECT_EQ(0x0a, v[5].value);
        EXPECT_EQ(0x0c, v[2].value);
    }
    {
        auto s = openBody(454, fromHex("02 00  2c 01 05 00 0a 2d 01  2c 01 06 00 0b 2e 01"));
        Zith::ShowVector<TestRecord> v(10, 10);
        // The second record ends with 302 instead of 301, so load throws, while the first record
        // stays loaded.
        EXPECT_THROW(v.load(*s, nullptr), std::runtime_error);
        EXPECT_EQ(1u, v.count());
    }
    {
        // A count that cannot fit in what is left fails at once.
        auto s = openBody(454, fromHex("ff ff 2c 01"));
        Zith::ShowVector<TestRecord> v(10, 10);
        EXPECT_THROW(v.load(*s, nullptr), std::runtime_error);
        EXPECT_EQ(0u, v.count());
    }
}

} // namespace
