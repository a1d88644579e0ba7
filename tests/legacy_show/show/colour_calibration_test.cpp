/*
 * Tests ColourCalibration in two parts: how colour matcher blobs are parsed into an
 * AdditiveColourMatcher, and the process-wide registry that maps a two-part fixture type key to a
 * shared calibration entry. Blobs and show blocks are built with the V1 writer helpers and read
 * back through StreamerOverBytes, a streamer over an in-memory byte string at a given file
 * version. The registry is static, so the fixture resets it before and after each test. Keyed
 * blocks register entries directly. Legacy blocks hold blobs by number until addToLegacyLoadMap
 * binds element ids to those numbers and commitLegacyData binds each element to a key.
 */
#include "legacy_show/show/colour_calibration.h"
#include "support/log_capture.h"

#include "frelm_core/logging.h"
#include "legacy_show/show/show_streamer.h"
#include "support/v1_fixture_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Zith::AdditiveColourMatcher;
using Zith::ColourCalibration;
using namespace V1Test;

namespace {

// Copies the string byte for byte; characters above 0x7F become their unsigned byte values.
std::vector<uint8_t> bytesOf(const std::string &s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// One point, one primary with an 11-byte data string, two vertices carrying the flags 7 and 9, and
// one triangle using vertices 1, 0, 1.
BlobValues exampleBlob()
{
    BlobValues b;
    b.points = {{0.5, 0.25}};
    b.primaries = {{"red", 1, 2, 3, "ABCDEFGHIJK"}};
    b.vertices = {{0.5, 0.25, 1.0, 0.5, 0.0, 7}, {0.125, 0.0, 2.0, 0.0, 0.0, 9}};
    b.triangles = {{1, 0, 1}};
    return b;
}

// MatcherData parses its blob on request; a null result means the blob was rejected.
std::shared_ptr<AdditiveColourMatcher> matcherOf(const std::string &blob)
{
    ColourCalibration::MatcherData d;
    d.blob = bytesOf(blob);
    return d.getColourMatcher();
}

using TestSupport::LogCapture;
class ColourCalibrationTest : public ::testing::Test
{
protected:
    // Resetting on both sides keeps registry entries from leaking between tests in either
    // direction.
    void SetUp() override { ColourCalibration::reset(); }
    void TearDown() override { ColourCalibration::reset(); }
    StreamerOverBytes streams;
};

} // namespace

TEST(ColourMatcherBlob, ExampleVerticesAreScaledByTheLargestComponent)
{
    auto m = matcherOf(calibrationBlob(exampleBlob()));
    ASSERT_TRUE(m);
    ASSERT_EQ(1u, m->points.size());
    // The point values 0.5 and 0.25 come out as 33554432 and 16777216, each being the input
    // multiplied by 2^26.
    EXPECT_EQ(33554432, m->points[0].u);
    EXPECT_EQ(16777216, m->points[0].v);
    EXPECT_EQ(1u, m->primaryCount);
    EXPECT_EQ(bytesOf("ABCDEFGHIJK"), m->primaryData);
    ASSERT_EQ(1u, m->triangles.size());
    // Triangle corners are copied from the indexed vertices, so corners 0 and 2 are both vertex 1
    // (flag 9) and corner 1 is vertex 0 (flag 7).
    const Zith::MatcherTriangle &t = m->triangles.front();
    EXPECT_EQ(67108864, t.vertices[0].X);
    EXPECT_EQ(0, t.vertices[0].Y);
    EXPECT_EQ(8388608, t.vertices[0].u);
    EXPECT_EQ(9, t.vertices[0].flag);
    EXPECT_EQ(33554432, t.vertices[1].X);
    EXPECT_EQ(16777216, t.vertices[1].Y);
    EXPECT_EQ(0, t.vertices[1].Z);
    EXPECT_EQ(7, t.vertices[1].flag);
    EXPECT_EQ(67108864, t.vertices[2].X);
}

TEST(ColourMatcherBlob, EmptyAndBadAndMalformedBlobs)
{
    const std::string good = calibrationBlob(exampleBlob());
    BlobValues badMagic = exampleBlob();
    badMagic.magic = 0xFF00FF03u;
    BlobValues badIndex = exampleBlob();
    badIndex.triangles = {{0, 1, 2}};
    BlobValues zeroVertices;
    zeroVertices.vertices = {{0.5, 0.5, 0, -1, 0, 0}};
    BlobValues hugeValue;
    hugeValue.points = {{1e30, 0}};
    std::string hugeCount = calibrationBlob(BlobValues());
    // Overwrites bytes 6 to 9 with 0xff; the table below treats these as a point count far larger
    // than the blob.
    hugeCount[6] = hugeCount[7] = hugeCount[8] = hugeCount[9] = '\xff';

    struct Row
    {
        const char *what;
        std::string blob;
        bool matcher;
        size_t points;
    };
    const Row rows[] = {
        {"empty blob gives an empty matcher", std::string(), true, 0},
        {"all counts zero: 22 bytes", calibrationBlob(BlobValues()), true, 0},
        {"whole example", good, true, 1},
        {"bad magic", calibrationBlob(badMagic), false, 0},
        {"three bytes", good.substr(0, 3), false, 0},
        {"cut in the points", good.substr(0, 20), false, 0},
        {"cut in the primaries", good.substr(0, 60), false, 0},
        {"cut in the last triangle", good.substr(0, good.size() - 1), false, 0},
        {"triangle index beyond the vertices", calibrationBlob(badIndex), false, 0},
        {"point count far beyond the blob", hugeCount, false, 0},
        {"no positive component", calibrationBlob(zeroVertices), true, 0},
        {"value beyond 32 bits", calibrationBlob(hugeValue), false, 0},
    };
    for (const Row &r : rows) {
        auto m = matcherOf(r.blob);
        EXPECT_EQ(r.matcher, m != nullptr) << r.what;
        if (m) {
            EXPECT_EQ(r.points, m->points.size()) << r.what;
        }
    }
    EXPECT_EQ(22u, calibrationBlob(BlobValues()).size());
}

TEST(ColourMatcherBlob, FailedBlobIsParsedAgainAndStaysNull)
{
    BlobValues bad = exampleBlob();
    bad.magic = 1;
    ColourCalibration::MatcherData d;
    d.blob = bytesOf(calibrationBlob(bad));
    // A failure is not cached: the second call parses the blob again and returns null again.
    EXPECT_EQ(nullptr, d.getColourMatcher());
    EXPECT_EQ(nullptr, d.getColourMatcher());
    // A built matcher is kept and shared by copies.
    ColourCalibration::MatcherData e;
    // A default MatcherData has an empty blob, so this is a non-null, empty matcher; a copy
    // returns the same pointer.
    auto first = e.getColourMatcher();
    ColourCalibration::MatcherData copy(e);
    EXPECT_EQ(first, copy.getColourMatcher());
}

TEST_F(ColourCalibrationTest, KeyedBlockSharesEntriesByFileIndex)
{
    ShowBytes b(353);
    // Two entries, at file indexes 4 and 9, and three keys. The first two keys name entry 4 and so
    // share it; the third names the empty entry 9.
    keyedCalibrationBlock(b, {{4, calibrationBlob(exampleBlob())}, {9, std::string()}},
                          {{10, 0x41, 4}, {10, 0x80, 4}, {11, 0x40, 9}});
    // A marker after the block shows that load consumed exactly the block and nothing more.
    b.u16(0xBEEF);
    auto s = streams.open(b);
    ColourCalibration::load(*s);
    EXPECT_EQ(0xBEEF, s->readU16());

    uint32_t a = 99, c = 99, d = 99;
    ASSERT_TRUE(ColourCalibration::lookupIndex({10, 0x41}, a));
    ASSERT_TRUE(ColourCalibration::lookupIndex({10, 0x80}, c));
    ASSERT_TRUE(ColourCalibration::lookupIndex({11, 0x40}, d));
    EXPECT_EQ(a, c);
    EXPECT_NE(a, d);
    // Two entries, not three, because keys naming the same file index share one entry.
    EXPECT_EQ(2u, ColourCalibration::entryCount());
    auto m = ColourCalibration::getColourMatcher({10, 0x41});
    ASSERT_TRUE(m);
    EXPECT_EQ(1u, m->points.size());
    EXPECT_EQ(m, ColourCalibration::getColourMatcher({10, 0x80}));
    auto empty = ColourCalibration::getColourMatcher({11, 0x40});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->points.empty());
    // A key that was never registered gives null, unlike a key whose entry has an empty blob.
    EXPECT_EQ(nullptr, ColourCalibration::getColourMatcher({12, 0x40}));
}

TEST_F(ColourCalibrationTest, SecondLoadKeepsTheFirstEntryOfAKeyUntilReset)
{
    BlobValues two = exampleBlob();
    // The second blob has two points, so the checks can tell which load supplied a key's entry.
    two.points.push_back({0, 0});
    ShowBytes first(400), second(400);
    keyedCalibrationBlock(first, {{0, calibrationBlob(exampleBlob())}}, {{1, 2, 0}});
    keyedCalibrationBlock(second, {{0, calibrationBlob(two)}}, {{1, 2, 0}, {1, 3, 0}});
    ColourCalibration::load(*streams.open(first));
    ColourCalibration::load(*streams.open(second));
    // {1,2} keeps the one-point entry from the first load, while {1,3}, which only the second load
    // names, gets the two-point one.
    EXPECT_EQ(1u, ColourCalibration::getColourMatcher({1, 2})->points.size());
    EXPECT_EQ(2u, ColourCalibration::getColourMatcher({1, 3})->points.size());

    // Every show starts from an empty registry.
    ColourCalibration::reset();
    EXPECT_EQ(nullptr, ColourCalibration::getColourMatcher({1, 2}));
    ColourCalibration::load(*streams.open(second));
    EXPECT_EQ(2u, ColourCalibration::getColourMatcher({1, 2})->points.size());
}

TEST_F(ColourCalibrationTest, KeyNamingAMissingEntryIsSkippedWithAMessage)
{
    ShowBytes b(353);
    // Key {5,6} names entry 7, which is not among the entries 0 and 2000, so it is skipped with
    // one error message; key {5,8} names entry 0 and loads.
    keyedCalibrationBlock(b, {{0, std::string()}, {2000, std::string()}}, {{5, 6, 7}, {5, 8, 0}});
    LogCapture log;
    ColourCalibration::load(*streams.open(b));
    uint32_t index;
    EXPECT_FALSE(ColourCalibration::lookupIndex({5, 6}, index));
    EXPECT_TRUE(ColourCalibration::lookupIndex({5, 8}, index));
    ASSERT_EQ(1u, log.at(LogLevel::Error).size());
    EXPECT_EQ("Colour calibration 7 of fixture type 5/6 is missing", log.at(LogLevel::Error)[0]);
}

TEST_F(ColourCalibrationTest, TruncatedOrOversizedBlocksAreReadErrors)
{
    ShowBytes whole(353);
    keyedCalibrationBlock(whole, {{0, calibrationBlob(exampleBlob())}}, {{5, 6, 0}});
    // Cuts after 1, 3 and 10 bytes, and one byte short of the whole block, all throw.
    for (size_t cut : {size_t(1), size_t(3), size_t(10), whole.size() - 1}) {
        auto s = streams.open(353, whole.data().substr(0, cut));
        EXPECT_THROW(ColourCalibration::load(*s), std::runtime_error) << cut;
    }
    ShowBytes huge(353);
    // Counts of 1 and 0 are followed by a blob size of 0x7FFFFFFF, which the stream cannot supply;
    // this is reported with the generic stream error.
    huge.u16(1).u16(0).u32(0x7FFFFFFF);
    try {
        ColourCalibration::load(*streams.open(huge));
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string("Error reading/writing from file"), e.what());
    }
}

TEST_F(ColourCalibrationTest, LegacyEntriesAndTheirCommit)
{
    ShowBytes b(330);
    // Blobs are held by legacy number (3, 5 and 6) together with name and number pairs; nothing
    // reaches the registry until it is committed, so the entry count stays 0.
    legacyCalibrationBlock(
        b, {{3, std::string()}, {5, calibrationBlob(exampleBlob())}, {6, std::string()}},
        {{"one", 1}, {"two", 2}});
    b.u16(0xBEEF);
    auto s = streams.open(b);
    ColourCalibration::load(*s);
    EXPECT_EQ(0xBEEF, s->readU16());
    EXPECT_EQ(0u, ColourCalibration::entryCount());

    // Each call maps an element id to a legacy number; element 104 names 77, which the block does
    // not hold.
    ColourCalibration::addToLegacyLoadMap(100, 5);
    ColourCalibration::addToLegacyLoadMap(101, 5);
    ColourCalibration::addToLegacyLoadMap(102, 3);
    ColourCalibration::addToLegacyLoadMap(103, 6);
    ColourCalibration::addToLegacyLoadMap(104, 77);

    ColourCalibration::commitLegacyData(100, {1, 64});
    ColourCalibration::commitLegacyData(101, {1, 128}); // same legacy number: same entry
    ColourCalibration::commitLegacyData(102, {2, 64});  // no magic: an empty, non-null matcher
    ColourCalibration::commitLegacyData(103, {1, 64});  // key taken: only the load entry goes
    ColourCalibration::commitLegacyData(104, {3, 64});  // unknown legacy number: nothing
    ColourCalibration::commitLegacyData(105, {4, 64});  // no load entry: nothing

    uint32_t a, c, d, e;
    ASSERT_TRUE(ColourCalibration::lookupIndex({1, 64}, a));
    ASSERT_TRUE(ColourCalibration::lookupIndex({1, 128}, c));
    ASSERT_TRUE(ColourCalibration::lookupIndex({2, 64}, d));
    EXPECT_FALSE(ColourCalibration::lookupIndex({3, 64}, e));
    EXPECT_FALSE(ColourCalibration::lookupIndex({4, 64}, e));
    EXPECT_EQ(a, c);
    EXPECT_NE(a, d);
    EXPECT_EQ(2u, ColourCalibration::entryCount());
    EXPECT_EQ(1u, ColourCalibration::getColourMatcher({1, 64})->points.size());
    auto empty = ColourCalibration::getColourMatcher({2, 64});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->triangles.empty());
    // Every commit consumes its element's load entry, whether or not a key was registered.
    for (uint32_t element : {100u, 101u, 102u, 103u, 104u})
        EXPECT_FALSE(ColourCalibration::hasLegacyLoadEntry(element)) << element;

    ColourCalibration::addToLegacyLoadMap(200, 6);
    // clearLegacyData drops the pending load entries, so the later commit for element 200
    // registers nothing.
    ColourCalibration::clearLegacyData();
    EXPECT_FALSE(ColourCalibration::hasLegacyLoadEntry(200));
    ColourCalibration::commitLegacyData(200, {9, 9});
    EXPECT_FALSE(ColourCalibration::lookupIndex({9, 9}, e));
}

TEST_F(ColourCalibrationTest, LegacyBlobThatFailsToParseEndsTheLoad)
{
    std::string blob = calibrationBlob(exampleBlob());
    struct Row
    {
        const char *what;
        std::string body;
        const char *error;
    };
    ShowBytes cut(320), badIndex(320), shortMagic(320);
    // The blob runs to the end of the file, two bytes short.
    cut.u16(1).u16(1).raw(blob.substr(0, blob.size() - 2));
    BlobValues bad = exampleBlob();
    bad.triangles = {{5, 0, 0}};
    legacyCalibrationBlock(badIndex, {{1, calibrationBlob(bad)}});
    // After the two counts only two bytes remain where a four-byte value is read, which gives the
    // stream error instead of the matcher error.
    shortMagic.u16(1).u16(1).u16(0x0102);
    const Row rows[] = {
        {"blob cut short", cut.data(), "Failed to stream colour matcher"},
        {"triangle index beyond the vertices", badIndex.data(), "Failed to stream colour matcher"},
        {"fewer than four bytes after the number", shortMagic.data(),
         "Error reading/writing from file"},
    };
    for (const Row &r : rows) {
        auto s = streams.open(320, r.body);
        try {
            ColourCalibration::load(*s);
            ADD_FAILURE() << r.what << ": no error";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(r.error), e.what()) << r.what;
        }
    }
}
