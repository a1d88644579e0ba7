/*
 * Checks DateTime validity, text forms, ordering, minute arithmetic, and conversion from
 * broken-down time and from UTC. make() fills a value the way the type stores it, so the
 * expectations below read in calendar terms.
 */
#include <gtest/gtest.h>

#include "frelm_core/datetime.h"

namespace {

// Year is stored as an offset from 2000, month and day count from zero. weekday stays as reset()
// left it, which is why such values are not isValid().
DateTime make(int year, int month, int day, int h, int m, int s)
{
    DateTime v;
    v.reset();
    v.year = static_cast<std::uint8_t>(year - 2000);
    v.month = static_cast<std::uint8_t>(month - 1);
    v.day = static_cast<std::uint8_t>(day - 1);
    v.hours = static_cast<std::uint8_t>(h);
    v.minutes = static_cast<std::uint8_t>(m);
    v.seconds = static_cast<std::uint8_t>(s);
    return v;
}

} // namespace

TEST(DateTime, ResetValueIsInvalidAndHasNoTexts)
{
    DateTime v;
    v.reset();
    EXPECT_FALSE(v.isValid());
    EXPECT_FALSE(v.isTimeValid());
    EXPECT_FALSE(v.isDateValid());
    EXPECT_EQ("", v.timeString(true));
    EXPECT_EQ("", v.dateString());
}

TEST(DateTime, TimeValidWithoutWeekdayIsNotValid)
{
    DateTime v = make(2016, 3, 5, 9, 5, 0);
    EXPECT_TRUE(v.isTimeValid());
    EXPECT_TRUE(v.isDateValid());
    EXPECT_FALSE(v.isValid());
}

TEST(DateTime, AssignFromBrokenDownTime)
{
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from zero, so this is 31 December 2016, stored as year
    // 16, month 11, day 30.
    tm.tm_year = 116;
    tm.tm_mon = 11;
    tm.tm_mday = 31;
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_sec = 59;
    tm.tm_wday = 6;
    DateTime v;
    v = tm;
    EXPECT_EQ(30, v.day);
    EXPECT_EQ(11, v.month);
    EXPECT_EQ(16, v.year);
    EXPECT_EQ(DateTime::Saturday, v.weekday);
    EXPECT_TRUE(v.isValid());
}

TEST(DateTime, Texts)
{
    DateTime v = make(2016, 3, 5, 9, 5, 7);
    EXPECT_EQ("09:05:07", v.timeString(true));
    EXPECT_EQ("09:05", v.timeString(false));
    EXPECT_EQ("05 Mar 2016", v.dateString());
    v.seconds = DateTime::Unset;
    EXPECT_EQ("", v.timeString(false)) << "seconds are required even when not shown";
}

TEST(DateTime, OrderIgnoresWeekdayAndPutsUnsetLast)
{
    DateTime a = make(2016, 1, 1, 0, 0, 0);
    DateTime b = a;
    a.weekday = DateTime::Monday;
    b.weekday = DateTime::Friday;
    // Equality and order ignore the weekday.
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a < b);

    DateTime noYear = make(2016, 1, 1, 0, 0, 0);
    noYear.year = DateTime::Unset;
    // An unset year sorts after any set year, even 2254, which is stored as 254.
    EXPECT_LT(make(2254, 12, 31, 23, 59, 59), noYear);
    EXPECT_GT(noYear, a);
}

TEST(DateTime, AddMinutesCrossesYearBoundary)
{
    DateTime v = make(2016, 1, 1, 0, 0, 30);
    // Going back one minute from midnight on 1 January rolls every field back into the previous
    // year and recomputes the weekday.
    v.addMinutes(-1);
    EXPECT_EQ(make(2015, 12, 31, 23, 59, 30), v);
    EXPECT_EQ(DateTime::Thursday, v.weekday);
    EXPECT_EQ(60, v.secsTo(make(2016, 1, 1, 0, 0, 30)));
}

TEST(DateTime, LocalFromUtcRoundTrips)
{
    const std::time_t t = 1451606400; // 2016-01-01 00:00:00 UTC (tests run with TZ=UTC)
    DateTime v = DateTime::localFromUTC(t);
    EXPECT_EQ(make(2016, 1, 1, 0, 0, 0), v);
    EXPECT_EQ(DateTime::Friday, v.weekday);
    // The round trip holds only because the local zone is UTC here.
    EXPECT_EQ(t, v.toUTC());
}
