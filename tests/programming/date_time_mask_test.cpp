/*
 * Tests DateTimeMask, which holds sets of seconds, minutes, hours, weekdays, days, months and
 * years. They cover its text form, the range of each setter and the std::out_of_range errors
 * raised outside it, matching and ordering against a DateTime, inequality, and the 39-byte stream
 * form. moment() turns calendar numbers into the stored form of DateTime, and errorOf turns a
 * thrown out_of_range into its message, so expected failures compare as strings. Several tests
 * also check the sets' state after an error, since clearing happens before the failing bit is set.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frelm_core/stream_containers.h"
#include "programming/date_time_mask.h"
#include "trigger_test_support.h"

using namespace TriggerTest;

namespace {

// Shorthand for the whole-set value that seconds, minutes and hours accept.
constexpr std::uint32_t All = DateTimeMask::All;

// Fills every set. setDayOfWeek with NoDay and clear off selects all seven weekdays, as the 7F
// block for every weekday in the stream test shows.
DateTimeMask everything()
{
    DateTimeMask mask;
    mask.setTime(All, All, All);
    mask.setDate(All, All, All);
    mask.setDayOfWeek(DateTime::NoDay, true, false);
    return mask;
}

// Stores the year as an offset from 2000 and the month and day counted from zero, so moment(2024,
// 3, 15, ...) holds 24, 2 and 14.
DateTime moment(int year, int month, int day, int weekday, int hour, int minute, int second)
{
    DateTime m;
    m.year = static_cast<std::uint8_t>(year - 2000);
    m.month = static_cast<std::uint8_t>(month - 1);
    m.day = static_cast<std::uint8_t>(day - 1);
    m.weekday = static_cast<DateTime::Day>(weekday);
    m.hours = static_cast<std::uint8_t>(hour);
    m.minutes = static_cast<std::uint8_t>(minute);
    m.seconds = static_cast<std::uint8_t>(second);
    return m;
}

// Returns the what() text of a std::out_of_range, or "no error" when the call returns. Any other
// exception passes through to the test.
std::string errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::out_of_range &e) {
        return e.what();
    }
    return "no error";
}

TEST(DateTimeMask, Texts)
{
    // A fresh mask shows ? in each of the seven fields and is not valid, while everything() shows
    // * and is valid.
    DateTimeMask reset;
    EXPECT_EQ(QStringLiteral("(? - ? - ? - ? - ? - ? - ?)"), reset.toString());
    EXPECT_FALSE(reset.isValid());
    EXPECT_EQ(QStringLiteral("(* - * - * - * - * - * - *)"), everything().toString());
    EXPECT_TRUE(everything().isValid());

    // The fields read year, month, day, weekday, hour, minute, second. Adjacent values join into a
    // range (1-2, 1-3) and separate ones are listed with commas (0,23). setWeekdayMask shows as
    // 1-5.
    DateTimeMask mask = everything();
    mask.setDay(1, true, true);
    for (std::uint32_t day : {2u, 3u, 5u})
        mask.setDay(day, true, false);
    mask.setMonth(1, true, true);
    mask.setMonth(2, true, false);
    mask.setHour(0, true, true);
    mask.setHour(23, true, false);
    mask.setYear(2024, true, true);
    mask.setWeekdayMask();
    mask.setMinute(59, true, true);
    mask.setSecond(0, true, true);
    EXPECT_EQ(QStringLiteral("(2024 - 1-2 - 1-3,5 - 1-5 - 0,23 - 59 - 0)"), mask.toString());
    EXPECT_TRUE(mask.isWeekdayMask());
    // Adding Saturday to 1-5 makes isWeekdayMask false, so it tests for that exact set rather than
    // a superset.
    mask.setDayOfWeek(DateTime::Saturday, true, false);
    EXPECT_FALSE(mask.isWeekdayMask());
}

// Each setter's range, its whole-set value and the errors of values outside the range.
TEST(DateTimeMask, SetterRanges)
{
    // lowest and highest bound the accepted range. wholeSet is the value that fills the set, size
    // is the count once full, and outside is a value the setter rejects.
    struct Row
    {
        const char *name;
        std::function<void(DateTimeMask &, std::uint32_t, bool, bool)> set;
        std::function<std::size_t(const DateTimeMask &)> count;
        std::uint32_t lowest, highest, wholeSet, size, outside;
    };
    // Seconds, minutes and hours take All as their whole-set value. Weekdays use 7, days and
    // months 0, and years 1999. Years run from 2000 to 2099, 100 values, so 2100 is the first one
    // outside.
    const std::vector<Row> rows = {
        {"second", &DateTimeMask::setSecond, [](auto &m) { return m.seconds.count(); }, 0, 59, All,
         60, 60},
        {"minute", &DateTimeMask::setMinute, [](auto &m) { return m.minutes.count(); }, 0, 59, All,
         60, 60},
        {"hour", &DateTimeMask::setHour, [](auto &m) { return m.hours.count(); }, 0, 23, All, 24,
         24},
        {"weekday", &DateTimeMask::setDayOfWeek, [](auto &m) { return m.weekdays.count(); }, 0, 6,
         7, 7, 8},
        {"day", &DateTimeMask::setDay, [](auto &m) { return m.days.count(); }, 1, 31, 0, 31, 32},
        {"month", &DateTimeMask::setMonth, [](auto &m) { return m.months.count(); }, 1, 12, 0, 12,
         13},
        {"year", &DateTimeMask::setYear, [](auto &m) { return m.years.count(); }, 2000, 2099, 1999,
         100, 2100},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DateTimeMask mask;
        // Setting both ends and then clearing the highest shows the set growing and shrinking by
        // one per call.
        row.set(mask, row.lowest, true, false);
        row.set(mask, row.highest, true, false);
        EXPECT_EQ(2u, row.count(mask));
        row.set(mask, row.highest, false, false);
        EXPECT_EQ(1u, row.count(mask));
        // The whole-set values ignore clear first.
        row.set(mask, row.wholeSet, true, true);
        EXPECT_EQ(row.size, row.count(mask));
        // All with set false empties the set and with set true fills it, for every row, including
        // those whose whole-set value is not All.
        row.set(mask, All, false, false);
        EXPECT_EQ(0u, row.count(mask));
        row.set(mask, All, true, false);
        EXPECT_EQ(row.size, row.count(mask));
        // Out of range: clear first has already emptied the set.
        EXPECT_EQ("bitset set argument out of range",
                  errorOf([&] { row.set(mask, row.outside, true, true); }));
        EXPECT_EQ(0u, row.count(mask));
        row.set(mask, All, true, false);
        // The clear path fails as well. Because clear first is off, the full set is left
        // untouched.
        EXPECT_EQ("bitset reset argument out of range",
                  errorOf([&] { row.set(mask, row.outside, false, false); }));
        EXPECT_EQ(row.size, row.count(mask));
    }
    DateTimeMask mask;
    // 2100 fails even with clear first, and 1998, one below the whole-set value 1999, fails too.
    EXPECT_EQ("bitset set argument out of range", errorOf([&] { mask.setYear(2100, true, true); }));
    EXPECT_EQ("bitset set argument out of range",
              errorOf([&] { mask.setYear(1998, true, false); }));
    // 1999 fills all 100 years, and day 0 with set false clears every day.
    mask.setYear(1999, true, false);
    EXPECT_EQ(100u, mask.years.count());
    mask.setDay(0, false, false);
    EXPECT_EQ(0u, mask.days.count());
}

TEST(DateTimeMask, DateAndTimeSetters)
{
    DateTimeMask mask = everything();
    // setDate replaces year, month and day with the moment's single values. The weekday stays *
    // although the moment is a Friday, and the time fields are untouched.
    mask.setDate(moment(2024, 3, 15, 5, 0, 0, 0));
    EXPECT_EQ(QStringLiteral("(2024 - 3 - 15 - * - * - * - *)"), mask.toString());

    // setTime with a DateTime takes only hour, minute and second, so the date just set stays.
    mask.setTime(moment(2024, 3, 15, 5, 7, 8, 9));
    EXPECT_EQ(QStringLiteral("(2024 - 3 - 15 - * - 7 - 8 - 9)"), mask.toString());

    // Hour All adds every hour; minute and second All select their whole sets.
    mask.setTime(All, 0, All);
    EXPECT_EQ(QStringLiteral("(2024 - 3 - 15 - * - * - 0 - *)"), mask.toString());
    mask.setTime(12, 30, 0);
    EXPECT_EQ(QStringLiteral("(2024 - 3 - 15 - * - 12 - 30 - 0)"), mask.toString());

    // An hour out of range has emptied the hours before the error.
    EXPECT_EQ("bitset set argument out of range", errorOf([&] { mask.setTime(24, 0, 0); }));
    EXPECT_EQ(0u, mask.hours.count());
    // An unset moment's date is out of range.
    DateTime unset;
    unset.reset();
    EXPECT_EQ("bitset set argument out of range", errorOf([&] { mask.setDate(unset); }));
}

TEST(DateTimeMask, Match)
{
    DateTimeMask mask = everything();
    // With the weekday mask and 12:30:00, Friday 15 March 2024 matches. Saturday the 16th fails on
    // the weekday, and one second later fails on the second.
    mask.setTime(12, 30, 0);
    mask.setWeekdayMask();
    EXPECT_TRUE(mask.match(moment(2024, 3, 15, 5, 12, 30, 0)));
    EXPECT_FALSE(mask.match(moment(2024, 3, 16, 6, 12, 30, 0)));
    EXPECT_FALSE(mask.match(moment(2024, 3, 15, 5, 12, 30, 1)));

    // A failing second answers before the unset hour is looked at.
    DateTime early = moment(2024, 3, 15, 5, 12, 30, 1);
    early.hours = 255;
    EXPECT_FALSE(mask.match(early));
    // With the second matching, the check reaches hour 255 and throws. A NoDay weekday throws the
    // same message.
    DateTime unsetHour = moment(2024, 3, 15, 5, 12, 30, 0);
    unsetHour.hours = 255;
    EXPECT_EQ("bitset test argument out of range", errorOf([&] { mask.match(unsetHour); }));
    DateTime noWeekday = moment(2024, 3, 15, 5, 12, 30, 0);
    noWeekday.weekday = DateTime::NoDay;
    EXPECT_EQ("bitset test argument out of range", errorOf([&] { mask.match(noWeekday); }));
}

TEST(DateTimeMask, Ordering)
{
    DateTimeMask full = everything();
    EXPECT_TRUE(full < moment(2050, 6, 1, 3, 10, 10, 10));

    DateTimeMask years = everything();
    years.setYear(2024, true, true);
    // With the single year 2024, a 2023 moment gives true and a 2025 moment gives false.
    EXPECT_TRUE(years < moment(2023, 6, 1, 3, 10, 10, 10));
    EXPECT_FALSE(years < moment(2025, 6, 1, 3, 10, 10, 10));

    DateTimeMask empty;
    EXPECT_TRUE(empty < moment(2023, 6, 1, 3, 10, 10, 10));

    // Months: a moment after the lowest month is not before it; January is never above one.
    DateTimeMask months = everything();
    months.setMonth(1, true, true);
    months.setMonth(6, true, false);
    EXPECT_FALSE(months < moment(2023, 3, 1, 3, 10, 10, 10));

    // With every day set the weekdays decide; otherwise only the days do.
    DateTimeMask weekdays = everything();
    weekdays.setDayOfWeek(DateTime::Wednesday, true, true);
    EXPECT_TRUE(weekdays < moment(2023, 6, 1, DateTime::Monday, 10, 10, 10));
    EXPECT_FALSE(weekdays < moment(2023, 6, 1, DateTime::Friday, 10, 10, 10));
    // days copies weekdays (Wednesday only) and limits the day to the 10th. The day of month then
    // decides: the 5th gives true and the 12th false, whatever the weekday.
    DateTimeMask days = weekdays;
    days.setDay(10, true, true);
    EXPECT_TRUE(days < moment(2023, 6, 5, DateTime::Friday, 10, 10, 10));
    EXPECT_FALSE(days < moment(2023, 6, 12, DateTime::Monday, 10, 10, 10));

    // At the seconds membership is not tested: the lowest second itself is not before.
    DateTimeMask seconds = everything();
    // The time sets hold only 10:10:30. 29 seconds gives true and 30 false, and in the last two
    // cases the hour alone decides.
    seconds.setTime(10, 10, 30);
    EXPECT_TRUE(seconds < moment(2023, 6, 1, 3, 10, 10, 29));
    EXPECT_FALSE(seconds < moment(2023, 6, 1, 3, 10, 10, 30));
    EXPECT_TRUE(seconds < moment(2023, 6, 1, 3, 9, 59, 59));
    EXPECT_FALSE(seconds < moment(2023, 6, 1, 3, 11, 0, 0));
}

TEST(DateTimeMask, Difference)
{
    DateTimeMask a;
    DateTimeMask b;
    a.setHour(3, true, true);
    b.setHour(3, true, true);
    // != compares the sets even when neither mask is valid. a differs from everything(), and
    // adding hour 4 to b makes a and b differ.
    EXPECT_FALSE(a != b); // two invalid masks with the same sets
    EXPECT_TRUE(a != everything());
    b.setHour(4, true, false);
    EXPECT_TRUE(a != b);
}

// The stream form: seven raw blocks, 39 bytes, no framing of their own.
TEST(DateTimeMask, StreamBytes)
{
    DateTimeMask mask;
    mask.setDate(2024, 3, 15);
    mask.setTime(12, 30, 0);
    mask.setDayOfWeek(DateTime::NoDay, true, false);
    // Each block holds a set's bits in little-endian byte order, rounded up to whole bytes: 60,
    // 60, 24, 7, 31, 12 and 100 bits give 8, 8, 3, 1, 4, 2 and 13 bytes. Minute 30 is bit 6 of
    // byte 3 (40), hour 12 is bit 4 of byte 1 (10), day 15 is bit 14, March is bit 2 and 2024 is
    // bit 24.
    const QByteArray expected = hexBytes("01 00 00 00 00 00 00 00"                  // second 0
                                         "00 00 00 40 00 00 00 00"                  // minute 30
                                         "00 10 00"                                 // hour 12
                                         "7F"                                       // every weekday
                                         "00 40 00 00"                              // day 15
                                         "04 00"                                    // March
                                         "00 00 00 01 00 00 00 00 00 00 00 00 00"); // 2024
    EXPECT_EQ(39, expected.size());
    EXPECT_TRUE(sameBytes(expected, savedBytes(mask)));
    EXPECT_EQ(mask, loadedFrom<DateTimeMask>(expected));

    const DateTimeMask full = everything();
    // In full sets the unused high bits of each last byte stay zero: 0F after 56 bits for 60, 7F
    // for the 7 weekdays and the 31 days, and 0F for 12 months and for 100 years.
    const QByteArray fullBytes = hexBytes("FFFFFFFFFFFFFF0F FFFFFFFFFFFFFF0F FFFFFF 7F FFFFFF7F"
                                          "FF0F FFFFFFFFFFFFFFFFFFFFFFFF0F");
    EXPECT_TRUE(sameBytes(fullBytes, savedBytes(full)));
    EXPECT_EQ(full, loadedFrom<DateTimeMask>(fullBytes));

    // Framed by its class tag where a payload holds it.
    EXPECT_TRUE(sameBytes(hexBytes("00A1") + expected,
                          bytesOf([&](OutStream &out) { writeObject(out, mask); })));
}

// Bits past the end of a set in a damaged file are dropped, not an error of the load.
TEST(DateTimeMask, StrayBitsOfALoadedMaskAreRefused)
{
    // 39 bytes of 0xFF set every unused high bit of each block. Loading drops those bits, so the
    // mask equals everything() and saves as its bytes.
    const QByteArray allOnes(39, static_cast<char>(0xFF));
    DateTimeMask mask;
    EXPECT_NO_THROW(mask = loadedFrom<DateTimeMask>(allOnes));
    EXPECT_EQ(everything(), mask);
    EXPECT_EQ(QStringLiteral("(* - * - * - * - * - * - *)"), mask.toString());
    EXPECT_TRUE(sameBytes(savedBytes(everything()), savedBytes(mask)));
}

} // namespace
