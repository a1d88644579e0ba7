/*
 * Tests the Time text formatters, the centisecond string helpers and the system clocks.
 * Parameterised suites run one formatting or parsing function over a table of cases, and the
 * failure message names the input. The clock test reads the real monotonic source and checks only
 * ordering and bounds between readings.
 */
#include <gtest/gtest.h>

#include "frelm_core/millisecond_clock.h"

namespace {

// precision is the number of fraction digits, or a frame rate when frames is set. compact drops
// leading zero fields.
struct ClockTextCase
{
    std::int32_t millisecs;
    std::uint32_t precision;
    bool frames;
    bool compact;
    const char *text;
};

class ClockText : public ::testing::TestWithParam<ClockTextCase>
{};

TEST_P(ClockText, Formats)
{
    const ClockTextCase &c = GetParam();
    EXPECT_EQ(QString::fromLatin1(c.text),
              Time::millisecsToText(c.millisecs, c.precision, c.frames, c.compact))
        << c.millisecs << " ms, precision " << c.precision;
}

// The full form pads every field to two digits, while compact starts at the first non-zero field
// (65000 ms is 1:05, 0 is 0). With frames, 1500 ms at 25 is 12.5 frames, shown as 13.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockText,
    ::testing::Values(
        ClockTextCase{5250, 2, false, true, "5.25"},
        ClockTextCase{5250, 2, false, false, "00:00:05.25"},
        ClockTextCase{3725000, 0, false, true, "1:02:05"},
        ClockTextCase{65000, 0, false, true, "1:05"}, ClockTextCase{1500, 25, true, true, "1.13"},
        ClockTextCase{5250, 4, false, true, "5"}, // no fraction beyond three digits
        ClockTextCase{5007, 1, false, true, "5.0"}, ClockTextCase{5007, 3, false, true, "5.007"},
        ClockTextCase{36000000, 0, false, false, "10:00:00"},
        ClockTextCase{36000000, 0, false, true, "10:00:00"},
        ClockTextCase{0, 0, false, false, "00:00:00"}, ClockTextCase{0, 0, false, true, "0"},
        ClockTextCase{1990, 25, true, false, "00:00:01.25"})); // rounds up to the rate itself

// Units d, h, m and s are written only when non-zero, and 0 ms gives an empty string.
struct ExactTextCase
{
    std::int32_t millisecs;
    std::uint32_t precision;
    const char *text;
};

class ExactText : public ::testing::TestWithParam<ExactTextCase>
{};

TEST_P(ExactText, Formats)
{
    const ExactTextCase &c = GetParam();
    EXPECT_EQ(QString::fromLatin1(c.text), Time::millisecsToExactText(c.millisecs, c.precision))
        << c.millisecs << " ms, precision " << c.precision;
}

// Seconds drop trailing fraction zeros (1250 at 3 is 1.25s). Rounding can carry, so 999 ms at
// precision 0 or 2 is 1s. Precision 5, as in the clock text, gives no fraction.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExactText,
    ::testing::Values(ExactTextCase{93784500, 1, "1d 2h 3m 4.5s"}, ExactTextCase{61000, 0, "1m 1s"},
                      ExactTextCase{60000, 0, "1m"}, ExactTextCase{1205, 3, "1.205s"},
                      ExactTextCase{1250, 3, "1.25s"}, ExactTextCase{999, 0, "1s"},
                      ExactTextCase{999, 2, "1s"}, ExactTextCase{0, 0, ""},
                      ExactTextCase{86400000, 0, "1d"}, ExactTextCase{1234, 5, "1s"}));

// 12345 cs is 123.45 s, which prints as 2m 3.45s.
struct CentisecsCase
{
    std::int32_t centisecs;
    const char *text;
};

class CentisecsText : public ::testing::TestWithParam<CentisecsCase>
{};

TEST_P(CentisecsText, Formats)
{
    EXPECT_EQ(QString::fromLatin1(GetParam().text), _centisecsToString(GetParam().centisecs));
}

// The seconds field is left out, fraction included, when its whole seconds are zero and a larger
// unit is present. So 6050 cs (1 minute 0.5 seconds) prints as 1m, while 50 cs alone prints 0.5s.
INSTANTIATE_TEST_SUITE_P(Cases, CentisecsText,
                         ::testing::Values(CentisecsCase{0, "0s"}, CentisecsCase{12345, "2m 3.45s"},
                                           CentisecsCase{12305, "2m 3.05s"},
                                           CentisecsCase{360000, "1h"}, CentisecsCase{6050, "1m"},
                                           CentisecsCase{50, "0.5s"},
                                           CentisecsCase{366101, "1h 1m 1.01s"}));

struct ParseCase
{
    const char *text;
    std::int32_t centisecs;
};

class CentisecsParse : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(CentisecsParse, Reads)
{
    EXPECT_EQ(GetParam().centisecs, _stringToCentisecs(QString::fromLatin1(GetParam().text)))
        << GetParam().text;
}

// A bare or trailing number counts as seconds ("1m30" is 9000). Results are capped at 8640000 cs,
// 24 hours, even on overflow. Text that does not parse gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, CentisecsParse,
                         ::testing::Values(ParseCase{"90", 9000}, ParseCase{"1m30", 9000},
                                           ParseCase{"2h", 720000}, ParseCase{"30h", 8640000},
                                           ParseCase{"1h 2m 3s", 372300},
                                           ParseCase{"2m 3.45s", 12345}, ParseCase{"3.5", 350},
                                           ParseCase{"1.2.3", 0}, ParseCase{"", 0},
                                           ParseCase{"abc", 0},
                                           ParseCase{"99999999999999999999h", 8640000}));

TEST(CentisecsParse, ReadsBackEveryText)
{
    // 6000 is used rather than 6050, because 6050 prints as 1m and would read back as 6000.
    for (std::int32_t cs : {0, 5, 50, 99, 100, 6050 - 50, 12345, 360000, 8639999}) {
        EXPECT_EQ(cs, _stringToCentisecs(_centisecsToString(cs))) << cs;
    }
}

TEST(CentisecsFields, SplitAndJoin)
{
    std::uint32_t h, m, s, t;
    // 366199 cs is 1 h + 1 min + 1 s + 99 cs. The last field keeps tenths, so t = 9, and joining
    // gives 366190, losing the final centisecond.
    _centisecsToHMSD(366199, h, m, s, t);
    EXPECT_EQ(1u, h);
    EXPECT_EQ(1u, m);
    EXPECT_EQ(1u, s);
    EXPECT_EQ(9u, t);
    EXPECT_EQ(366190, _hMSDToCentisecs(1, 1, 1, 9));

    // Negative input leaves hours, minutes and seconds at 0. The tenths come out as -25 / 10 = -2,
    // stored in an unsigned field.
    _centisecsToHMSD(-25, h, m, s, t);
    EXPECT_EQ(0u, h);
    EXPECT_EQ(0u, m);
    EXPECT_EQ(0u, s);
    EXPECT_EQ(static_cast<std::uint32_t>(-2), t);
}

// The clocks read a real monotonic source: they give values and never go back.
TEST(Clock, MonotonicReadings)
{
    const std::uint64_t micro1 = Time::microsecsSinceBoot();
    const std::uint64_t micro2 = Time::microsecsSinceBoot();
    EXPECT_NE(0u, micro1);
    EXPECT_LE(micro1, micro2);

    const std::int64_t milli = Time::millisecsSinceBoot();
    EXPECT_GT(milli, 0);
    // The millisecond reading may not run ahead of the microsecond clock read after it, with one
    // millisecond of slack for rounding.
    EXPECT_LE(static_cast<std::uint64_t>(milli), Time::microsecsSinceBoot() / 1000 + 1);

    const std::uint64_t current1 = Time::getCurrent();
    const std::uint64_t current2 = Time::getCurrent();
    EXPECT_LE(current1, current2);
    // getCurrent, taken first, is never later than millisecsSinceBoot read afterwards, so both
    // count milliseconds on the same scale.
    EXPECT_LE(current2, static_cast<std::uint64_t>(Time::millisecsSinceBoot()));
}

} // namespace
