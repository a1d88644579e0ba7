/*
 * Checks the fixture-data scrambler through LibTest::scramble. It covers fixed expected bytes for
 * a few inputs, that a second pass restores the plain bytes and that each call starts from the
 * same state. It also checks that a long input survives whole, and that descrambleFixtureData
 * returns false for an unopened or null source.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "fixture_library/fixture_data_scrambler.h"
#include "library_test_support.h"
#include "support/byte_compare.h"
#include "support/v1_show_writer.h"

namespace {

// Turns Qt bytes into a std::string so sameBytes can compare them with the hex-decoded
// expectation.
std::string bytes(const QByteArray &data)
{
    return data.toStdString();
}

// The scrambled form is fixed for good: every "dat" file ever written depends on the seed
// and taps. The expected bytes were worked out bit by bit from the register's definition.
TEST(FixtureDataScrambler, KnownBytes)
{
    const struct
    {
        QByteArray plain;
        const char *scrambledHex;
    } cases[] = {
        {QByteArray(), ""},
        {QByteArray("fix"), "66 69 78"},
        {QByteArray("0123456789"), "63 c0 9a 06 9d 4d e2 ad 38 39"},
        {QByteArray("fixture = A\n"), "35 98 d0 41 dc 0a b1 ba 69 1c 2b 47"},
    };
    for (const auto &c : cases) {
        const std::string expected = V1Test::fromHex(c.scrambledHex);
        const std::string actual = bytes(LibTest::scramble(c.plain));
        EXPECT_TRUE(sameBytes(expected, actual)) << c.plain.toStdString();
    }
}

TEST(FixtureDataScrambler, TenBytesKeepTheirLastTwoPlainAndEachCallRestarts)
{
    const QByteArray plain("0123456789");
    const QByteArray first = LibTest::scramble(plain);
    ASSERT_EQ(10, first.size());
    // Only the first eight bytes differ from the plain text; for this ten-byte input the last two
    // pass through.
    EXPECT_NE(plain.left(8), first.left(8));
    EXPECT_EQ(QByteArray("89"), first.mid(8));
    // Scrambling the same input again gives the same bytes, so no state carries over between
    // calls.
    EXPECT_EQ(first, LibTest::scramble(plain));
    EXPECT_EQ(plain, LibTest::scramble(first));
}

TEST(FixtureDataScrambler, LongInputsRoundTripAcrossReadChunks)
{
    QByteArray plain;
    // 200003 bytes of a repeating pattern; char(i * 7 + 3) wraps past 255.
    for (int i = 0; i < 200003; ++i)
        plain.append(char(i * 7 + 3));
    const QByteArray scrambled = LibTest::scramble(plain);
    EXPECT_EQ(plain.size(), scrambled.size());
    EXPECT_EQ(plain.right(3), scrambled.right(3));
    EXPECT_EQ(plain, LibTest::scramble(scrambled));
}

TEST(FixtureDataScrambler, ReadFailureIsReported)
{
    // Never opened, so reading from it fails at once.
    QBuffer closed;
    QByteArray output;
    QBuffer out(&output);
    out.open(QIODevice::WriteOnly);
    EXPECT_FALSE(descrambleFixtureData(&closed, &out));
    EXPECT_FALSE(descrambleFixtureData(nullptr, &out));
}

} // namespace
