/*
 * Tests DaliTestSchedule and DaliTestSettings. It checks nextDate against a fixed "now" for daily,
 * weekly, monthly and yearly patterns, how a count of 0 is treated, and the out_of_range errors
 * raised for schedules that name no date. It also checks that equality compares only the fields a
 * kind uses, fixes the binary layout of each kind and mode, and tests schedule selection and round
 * trips of the settings. Helpers convert plain calendar dates into the DateTime fields, which
 * store the year from 2000 and a zero-based month and day, and build schedules through the pattern
 * factories.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "frelm_core/datetime.h"
#include "frelm_core/stream_containers.h"
#include "model/dali/dali_test_schedule.h"
#include "model/object_base_box.h"

#include "../frelm_core/byte_compare.h"
#include "model_test_support.h"

using namespace ModelTest;

namespace {

// A calendar date with the full year and one-based month and day. dateTime converts it to the
// stored fields.
struct Date
{
    int year;
    int month;
    int day;
};

// For example, {2026, 3, 15} becomes year 26, month 2, day 14. Seconds are always 30, so the tests
// can see that nextDate leaves them alone.
DateTime dateTime(Date date, int hour = 0, int minute = 0)
{
    DateTime value;
    value.reset();
    value.year = static_cast<std::uint8_t>(date.year - 2000);
    value.month = static_cast<std::uint8_t>(date.month - 1);
    value.day = static_cast<std::uint8_t>(date.day - 1);
    value.hours = static_cast<std::uint8_t>(hour);
    value.minutes = static_cast<std::uint8_t>(minute);
    value.seconds = 30;
    return value;
}

// Sets the time of day after the pattern. This order works because the setters keep hour and
// minute, as FactoriesAndDefault checks.
DaliTestSchedule at(int hour, int minute, DaliTestSchedule schedule)
{
    schedule.hour = static_cast<std::uint8_t>(hour);
    schedule.minute = static_cast<std::uint8_t>(minute);
    return schedule;
}

DaliTestSchedule daily(std::uint16_t count)
{
    DaliTestSchedule schedule;
    schedule.setDaily(DailyRecurPattern{count});
    return schedule;
}

// The factory's pattern count is overwritten with the count given here. The other builders below
// follow the same order.
DaliTestSchedule weekly(std::uint8_t count, std::uint8_t weekDays)
{
    WeeklyRecurPattern pattern = WeeklyRecurPattern::fromWeekDays(weekDays);
    pattern.count = count;
    DaliTestSchedule schedule;
    schedule.setWeekly(pattern);
    return schedule;
}

DaliTestSchedule monthlyOnDays(std::uint8_t count, std::uint32_t days)
{
    MonthlyRecurPattern pattern = MonthlyRecurPattern::fromMonthDays(days);
    pattern.count = count;
    DaliTestSchedule schedule;
    schedule.setMonthly(pattern);
    return schedule;
}

DaliTestSchedule monthlyOnWeekDay(std::uint8_t count, MonthWeek week, std::uint8_t weekDay)
{
    MonthlyRecurPattern pattern = MonthlyRecurPattern::fromWeekDay(week, weekDay);
    pattern.count = count;
    DaliTestSchedule schedule;
    schedule.setMonthly(pattern);
    return schedule;
}

DaliTestSchedule yearlyOnDate(std::uint8_t count, std::uint8_t day, std::uint16_t months)
{
    YearlyRecurPattern pattern = YearlyRecurPattern::fromMonthDate(day, months);
    pattern.count = count;
    DaliTestSchedule schedule;
    schedule.setYearly(pattern);
    return schedule;
}

DaliTestSchedule yearlyOnWeekDay(std::uint8_t count, MonthWeek week, std::uint8_t weekDay,
                                 std::uint16_t months)
{
    YearlyRecurPattern pattern = YearlyRecurPattern::fromWeekDay(week, weekDay, months);
    pattern.count = count;
    DaliTestSchedule schedule;
    schedule.setYearly(pattern);
    return schedule;
}

// Weekday bits start with Monday at bit 0, so Friday is bit 4. Month bits start with January at
// bit 0. day(d) sets bit d-1, so day(1) | day(31) is 0x40000001.
constexpr std::uint8_t Monday = 0x01, Friday = 0x10;
constexpr std::uint16_t February = 1u << 1, March = 1u << 2, June = 1u << 5;
constexpr std::uint32_t day(int d)
{
    return 1u << (d - 1);
}

// The weekday argument of the week-based factories counts 1 for Monday through 7 for Sunday, with
// 0 for any day. For example, LastWeek with 5 gives Friday 27 March 2026.
struct NextDateCase
{
    const char *name;
    DaliTestSchedule schedule;
    Date start;
    Date today;
    int nowHour;
    int nowMinute;
    Date expected;
};

// Lets gtest print a row by its name instead of dumping the struct's bytes.
void PrintTo(const NextDateCase &c, std::ostream *os)
{
    *os << c.name;
}

// Rows: schedule; start, today, now's hour and minute; the date expected.
// 2 March 2026 is a Monday, 15 March 2026 a Sunday.
const std::vector<NextDateCase> &nextDateCases()
{
    // clang-format off
    static const std::vector<NextDateCase> cases = {
        {"DailyBeforeTestTime", at(12, 0, daily(1)),
         {2026, 3, 1}, {2026, 3, 15}, 10, 0, {2026, 3, 15}},
        {"DailyAtTestTime", at(12, 0, daily(1)),
         {2026, 3, 1}, {2026, 3, 15}, 12, 0, {2026, 3, 15}},
        {"DailyAfterTestTime", at(12, 0, daily(1)),
         {2026, 3, 1}, {2026, 3, 15}, 13, 0, {2026, 3, 16}},
        {"DailyEvery3Days", at(12, 0, daily(3)),
         {2026, 3, 10}, {2026, 3, 15}, 10, 0, {2026, 3, 16}},
        {"DailyStartAfterToday", at(12, 0, daily(3)),
         {2026, 3, 20}, {2026, 3, 15}, 10, 0, {2026, 3, 23}},
        {"DailyStartTodayTimePassed", at(12, 0, daily(3)),
         {2026, 3, 15}, {2026, 3, 15}, 13, 0, {2026, 3, 18}},
        {"DailyAcrossYearEnd", at(12, 0, daily(5)),
         {2026, 12, 30}, {2026, 12, 31}, 10, 0, {2027, 1, 4}},

        {"WeeklyMondayOnSunday", at(12, 0, weekly(1, Monday)),
         {2026, 3, 2}, {2026, 3, 15}, 10, 0, {2026, 3, 16}},
        {"WeeklyMondayAfterTestTime", at(12, 0, weekly(1, Monday)),
         {2026, 3, 2}, {2026, 3, 16}, 13, 0, {2026, 3, 23}},
        {"WeeklyMondayAtTestTime", at(12, 0, weekly(1, Monday)),
         {2026, 3, 2}, {2026, 3, 16}, 12, 0, {2026, 3, 23}},
        {"WeeklyMondayBeforeTestTime", at(12, 0, weekly(1, Monday)),
         {2026, 3, 2}, {2026, 3, 16}, 11, 59, {2026, 3, 16}},
        {"Weekly2OnInactiveMonday", at(12, 0, weekly(2, Monday)),
         {2026, 3, 2}, {2026, 3, 9}, 10, 0, {2026, 3, 16}},
        {"Weekly2OnInactiveTuesday", at(12, 0, weekly(2, Monday)),
         {2026, 3, 2}, {2026, 3, 10}, 10, 0, {2026, 3, 16}},
        {"Weekly2LaterDayThisWeek", at(12, 0, weekly(2, Monday | Friday)),
         {2026, 3, 2}, {2026, 3, 4}, 10, 0, {2026, 3, 6}},
        {"Weekly2EmptySet", at(12, 0, weekly(2, 0)),
         {2026, 3, 2}, {2026, 3, 4}, 10, 0, {2026, 3, 16}},
        {"WeeklyBit7NamesNoDay", at(12, 0, weekly(1, 0x80)),
         {2026, 3, 2}, {2026, 3, 4}, 10, 0, {2026, 3, 9}},
        {"WeeklyStartInALaterWeek", at(12, 0, weekly(3, Friday)),
         {2026, 3, 30}, {2026, 3, 4}, 10, 0, {2026, 3, 13}},

        {"MonthlyDaysTodayBeforeTime", at(12, 0, monthlyOnDays(1, day(1) | day(15))),
         {2026, 1, 1}, {2026, 3, 15}, 10, 0, {2026, 3, 15}},
        {"MonthlyDaysTodayAfterTime", at(12, 0, monthlyOnDays(1, day(1) | day(15))),
         {2026, 1, 1}, {2026, 3, 15}, 13, 0, {2026, 4, 1}},
        {"MonthlyDay31FromApril", at(12, 0, monthlyOnDays(1, day(31))),
         {2026, 1, 1}, {2026, 4, 15}, 10, 0, {2026, 5, 31}},
        {"MonthlyDay30FromFebruary", at(12, 0, monthlyOnDays(1, day(30))),
         {2026, 1, 1}, {2026, 2, 10}, 10, 0, {2026, 3, 30}},
        {"MonthlyDay29InLeapFebruary", at(12, 0, monthlyOnDays(1, day(29))),
         {2028, 1, 1}, {2028, 2, 10}, 10, 0, {2028, 2, 29}},
        {"MonthlyEvery2OnDay31", at(12, 0, monthlyOnDays(2, day(31))),
         {2026, 2, 1}, {2026, 2, 10}, 10, 0, {2026, 8, 31}},
        {"MonthlyPhaseBeforeStart", at(12, 0, monthlyOnDays(2, day(10))),
         {2026, 5, 1}, {2026, 1, 15}, 10, 0, {2026, 3, 10}},
        {"MonthlyLastFriday", at(12, 0, monthlyOnWeekDay(1, LastWeek, 5)),
         {2026, 1, 1}, {2026, 3, 1}, 10, 0, {2026, 3, 27}},
        {"MonthlyFifthMondayMissing", at(12, 0, monthlyOnWeekDay(1, FifthWeek, 1)),
         {2026, 1, 1}, {2026, 4, 1}, 10, 0, {2026, 4, 27}},
        {"MonthlySecondWeekAnyDay", at(12, 0, monthlyOnWeekDay(1, SecondWeek, 0)),
         {2026, 1, 1}, {2026, 3, 1}, 13, 0, {2026, 3, 2}},
        {"MonthlyLastWeekAnyDay", at(12, 0, monthlyOnWeekDay(1, LastWeek, 0)),
         {2026, 1, 1}, {2026, 3, 1}, 13, 0, {2026, 3, 31}},
        {"MonthlyEveryDayOnLastDayLate", at(12, 0, monthlyOnWeekDay(1, EveryWeek, 0)),
         {2026, 1, 1}, {2026, 3, 31}, 13, 0, {2026, 4, 1}},
        {"MonthlyEveryDayAtTestTime", at(12, 0, monthlyOnWeekDay(1, EveryWeek, 0)),
         {2026, 1, 1}, {2026, 3, 15}, 12, 0, {2026, 3, 16}},
        {"MonthlyEveryMondayFromLastTuesday", at(12, 0, monthlyOnWeekDay(1, EveryWeek, 1)),
         {2026, 1, 1}, {2026, 3, 31}, 10, 0, {2026, 4, 6}},
        {"MonthlyNthWeekdayToday", at(12, 0, monthlyOnWeekDay(1, ThirdWeek, 1)),
         {2026, 1, 1}, {2026, 3, 16}, 10, 0, {2026, 3, 16}},
        {"MonthlyNthWeekdayTodayPassed", at(12, 0, monthlyOnWeekDay(1, ThirdWeek, 1)),
         {2026, 1, 1}, {2026, 3, 16}, 13, 0, {2026, 4, 20}},
        {"MonthlyDefaultSchedule", DaliTestSchedule(),
         {2026, 1, 1}, {2026, 3, 15}, 10, 0, {2026, 4, 1}},

        {"YearlyMarch10AfterIt", at(12, 0, yearlyOnDate(1, 10, March)),
         {2026, 1, 1}, {2026, 3, 15}, 10, 0, {2027, 3, 10}},
        {"YearlyMarchAndJune10", at(12, 0, yearlyOnDate(1, 10, March | June)),
         {2026, 1, 1}, {2026, 3, 15}, 10, 0, {2026, 6, 10}},
        {"YearlyFebruary29", at(12, 0, yearlyOnDate(1, 29, February)),
         {2026, 1, 1}, {2026, 3, 15}, 10, 0, {2028, 2, 29}},
        {"YearlyEvery3FromLaterStart", at(12, 0, yearlyOnDate(3, 20, March)),
         {2028, 1, 1}, {2026, 3, 15}, 10, 0, {2028, 3, 20}},
        {"YearlyEvery1FromLaterStart", at(12, 0, yearlyOnDate(1, 20, March)),
         {2028, 1, 1}, {2026, 3, 15}, 10, 0, {2026, 3, 20}},
        {"YearlyDayTodayBeforeTime", at(12, 0, yearlyOnDate(1, 15, March)),
         {2026, 1, 1}, {2026, 3, 15}, 10, 0, {2026, 3, 15}},
        {"YearlyMarchAnyDayToday", at(12, 0, yearlyOnWeekDay(1, EveryWeek, 0, March)),
         {2026, 1, 1}, {2026, 3, 16}, 10, 0, {2026, 3, 16}},
        {"YearlyMarchAnyDayLate", at(12, 0, yearlyOnWeekDay(1, EveryWeek, 0, March)),
         {2026, 1, 1}, {2026, 3, 16}, 13, 0, {2026, 3, 17}},
        {"YearlyMarchLastSunday", at(12, 0, yearlyOnWeekDay(1, LastWeek, 7, March)),
         {2026, 1, 1}, {2026, 3, 1}, 10, 0, {2026, 3, 29}},
        {"YearlyMarchEveryFridayAfterLastOne", at(12, 0, yearlyOnWeekDay(1, EveryWeek, 5, March)),
         {2026, 1, 1}, {2026, 3, 28}, 10, 0, {2027, 3, 5}},
    };
    // clang-format on
    return cases;
}

// Worked rows: with every 3 days from 10 March, the dates are 10, 13 and 16, so 15 March leads to
// 16. Weekly every 3 weeks from 30 March counts back to the week of 9 March, giving Friday 13
// March. A fifth Monday missing in April falls back to the last one, the 27th. Day 31 in April
// skips to 31 May instead of clamping.
class NextDate : public ::testing::TestWithParam<NextDateCase>
{};

// Reaching the test time itself already counts as passed, so the next date is used.
TEST_P(NextDate, FromAFixedNow)
{
    const NextDateCase &c = GetParam();
    // The result starts with an unrelated date, 07:08:30 and Friday, so the checks below can tell
    // which fields nextDate writes.
    DateTime result = dateTime({2001, 2, 3}, 7, 8);
    result.weekday = DateTime::Friday;
    c.schedule.nextDate(dateTime(c.start), result, dateTime(c.today, c.nowHour, c.nowMinute));
    EXPECT_EQ(c.expected.year - 2000, result.year);
    EXPECT_EQ(c.expected.month - 1, result.month);
    EXPECT_EQ(c.expected.day - 1, result.day);
    // Only the date is written.
    EXPECT_EQ(7, result.hours);
    EXPECT_EQ(8, result.minutes);
    EXPECT_EQ(30, result.seconds);
    EXPECT_EQ(DateTime::Friday, result.weekday);
}

INSTANTIATE_TEST_SUITE_P(DaliTestSchedule, NextDate, ::testing::ValuesIn(nextDateCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Runs nextDate from a date at the given hour with minute 0, and converts the result back to a
// calendar Date.
Date nextDateOf(const DaliTestSchedule &schedule, Date start, Date today, int hour = 10)
{
    DateTime result = dateTime({2000, 1, 1});
    schedule.nextDate(dateTime(start), result, dateTime(today, hour));
    return {2000 + result.year, result.month + 1, result.day + 1};
}

// A count of 0, which the version-1 converter copies through, means every one: it neither
// divides by zero nor searches the same period for ever.
TEST(DaliTestScheduleNextDate, CountZeroActsAsOne)
{
    struct Case
    {
        const char *name;
        DaliTestSchedule zero;
        DaliTestSchedule one;
        Date start;
    };
    const Case cases[] = {
        {"daily", at(12, 0, daily(0)), at(12, 0, daily(1)), {2026, 3, 10}},
        {"weekly", at(12, 0, weekly(0, Monday)), at(12, 0, weekly(1, Monday)), {2026, 3, 2}},
        {"monthly days", monthlyOnDays(0, day(31)), monthlyOnDays(1, day(31)), {2026, 2, 1}},
        {"monthly weekday",
         monthlyOnWeekDay(0, LastWeek, 5),
         monthlyOnWeekDay(1, LastWeek, 5),
         {2026, 2, 1}},
        {"yearly", yearlyOnDate(0, 29, February), yearlyOnDate(1, 29, February), {2025, 1, 1}},
    };
    for (const Case &c : cases) {
        // The three todays fall mid-month, on a month end and on a year end, so every count is
        // checked across a carry.
        for (const Date today : {Date{2026, 3, 15}, Date{2026, 4, 30}, Date{2027, 12, 31}}) {
            const Date expected = nextDateOf(c.one, c.start, today);
            const Date actual = nextDateOf(c.zero, c.start, today);
            EXPECT_EQ(expected.year, actual.year) << c.name;
            EXPECT_EQ(expected.month, actual.month) << c.name;
            EXPECT_EQ(expected.day, actual.day) << c.name;
        }
    }
}

// Schedules that name no date, or impossible inputs, end with the calendar's range error
// instead of a wrong date or an endless search.
TEST(DaliTestScheduleNextDate, NoDateIsARangeError)
{
    DaliTestSchedule badKind;
    // Kind 4 is past the four known kinds, so no branch of nextDate applies.
    badKind.kind = 4;
    DaliTestSchedule badMonthlyMode = monthlyOnDays(1, day(1));
    badMonthlyMode.monthly.mode = 2;
    DaliTestSchedule badYearlyMode = yearlyOnDate(1, 1, March);
    badYearlyMode.yearly.mode = 2;
    DaliTestSchedule farDaily = daily(65535); // 179 years on: no DateTime holds that year
    DateTime unset;
    // A reset DateTime fails the calendar's month check, so an unset start or now raises the month
    // error.
    unset.reset();

    struct Case
    {
        const char *name;
        DaliTestSchedule schedule;
        DateTime start;
        DateTime now;
        const char *message; // the start of the error text
    };
    const DateTime start = dateTime({2026, 1, 1});
    const DateTime now = dateTime({2026, 3, 15}, 10);
    const Case cases[] = {
        {"kind", badKind, start, now, "Year is out of valid range"},
        {"monthly mode", badMonthlyMode, start, now, "Year is out of valid range"},
        {"yearly mode", badYearlyMode, start, now, "Year is out of valid range"},
        {"empty day set", monthlyOnDays(1, 0), start, now, "Year is out of valid range"},
        {"empty month set", yearlyOnDate(1, 10, 0), start, now, "Year is out of valid range"},
        {"day 30 of February", yearlyOnDate(1, 30, February), start, now,
         "Year is out of valid range"},
        {"month week 7", monthlyOnWeekDay(1, static_cast<MonthWeek>(7), 1), start, now,
         "Year is out of valid range"},
        {"monthly weekday 8", monthlyOnWeekDay(1, FirstWeek, 8), start, now,
         "Weekday is out of range"},
        {"yearly weekday 8", yearlyOnWeekDay(1, FirstWeek, 8, March), start, now,
         "Weekday is out of range"},
        {"beyond a DateTime", farDaily, dateTime({2200, 1, 1}), dateTime({2100, 1, 1}),
         "Year is out of valid range"},
        {"unset now", daily(1), start, unset, "Month number is out of range"},
        {"unset start", daily(1), unset, now, "Month number is out of range"},
        {"day 31 of April", daily(1), start, dateTime({2026, 4, 31}), "Day of month"},
    };
    for (const Case &c : cases) {
        DateTime result = dateTime({2001, 1, 1});
        try {
            c.schedule.nextDate(c.start, result, c.now);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::out_of_range &e) {
            // find returning 0 means the message starts with the expected text. The rest of the
            // text is not fixed.
            EXPECT_EQ(0u, std::string(e.what()).find(c.message)) << c.name << ": " << e.what();
        }
        // Year 1 is the 2001 preset, so a failing call must not have written a partial date.
        EXPECT_EQ(1, result.year) << c.name << ": the result changed";
    }
}

// A default schedule is monthly, at 00:00, with count 1 in the first week and any weekday, as the
// comparison below checks.
TEST(DaliTestScheduleNextDate, FactoriesAndDefault)
{
    const DaliTestSchedule defaults;
    EXPECT_EQ(0, defaults.hour);
    EXPECT_EQ(0, defaults.minute);
    EXPECT_EQ(DaliTestSchedule::Monthly, defaults.kind);
    EXPECT_EQ(monthlyOnWeekDay(1, FirstWeek, 0), defaults);

    const YearlyRecurPattern yearly = YearlyRecurPattern::fromWeekDay(LastWeek, 3, June);
    EXPECT_EQ(1, yearly.count);
    EXPECT_EQ(YearlyRecurPattern::NthWeekDay, yearly.mode);
    EXPECT_EQ(LastWeek, yearly.monthWeek);
    EXPECT_EQ(3, yearly.weekDay);
    EXPECT_EQ(June, yearly.months);

    // Setting a pattern keeps the time of day.
    DaliTestSchedule schedule = at(9, 45, DaliTestSchedule());
    schedule.setWeekly(WeeklyRecurPattern::fromWeekDays(Friday));
    EXPECT_EQ(9, schedule.hour);
    EXPECT_EQ(45, schedule.minute);
    EXPECT_EQ(DaliTestSchedule::Weekly, schedule.kind);
}

TEST(DaliTestScheduleEquality, ComparesOnlyWhatTheKindUses)
{
    // For a daily schedule only hour, minute, kind and the daily count are compared. The weekly,
    // monthly and yearly fields set below are ignored, but a different hour is not.
    DaliTestSchedule a = daily(3);
    DaliTestSchedule b = daily(3);
    b.weekly.weekDays = 0x7F;
    b.monthly.monthDays = 0xFFFF;
    b.yearly.months = 7;
    EXPECT_EQ(a, b);
    b.hour = 1;
    EXPECT_NE(a, b);

    DaliTestSchedule c = monthlyOnDays(1, day(4));
    DaliTestSchedule d = c;
    d.monthly.monthWeek = LastWeek; // unused in mode 1
    EXPECT_EQ(c, d);
    d.monthly.monthDays = day(5);
    EXPECT_NE(c, d);

    DaliTestSchedule e = yearlyOnDate(1, 4, March);
    DaliTestSchedule f = e;
    f.yearly.weekDay = 6; // unused in mode 0
    EXPECT_EQ(e, f);
    f.yearly.months = June;
    EXPECT_NE(e, f);

    // Unknown kinds and modes never compare equal, not even with themselves.
    DaliTestSchedule unknownKind;
    unknownKind.kind = 9;
    EXPECT_FALSE(unknownKind == unknownKind);
    EXPECT_TRUE(unknownKind != unknownKind);
    DaliTestSchedule unknownMode = monthlyOnDays(1, 1);
    unknownMode.monthly.mode = 3;
    EXPECT_FALSE(unknownMode == unknownMode);
    DaliTestSchedule unknownYearlyMode = yearlyOnDate(1, 1, 1);
    unknownYearlyMode.yearly.mode = 3;
    EXPECT_FALSE(unknownYearlyMode == unknownYearlyMode);
}

struct LayoutCase
{
    const char *name;
    DaliTestSchedule schedule;
    const char *hex;
};

// Each kind and mode writes only its own fields, and reading them back gives the schedule.
TEST(DaliTestScheduleStream, LayoutPerKindAndMode)
{
    // Unknown kinds and modes are saved too. The hour and minute of 1 and 2 show where they sit in
    // the bytes.
    DaliTestSchedule unknownKind = at(1, 2, DaliTestSchedule());
    unknownKind.kind = 7;
    DaliTestSchedule unknownMode = at(1, 2, monthlyOnDays(4, day(2)));
    unknownMode.monthly.mode = 9;
    DaliTestSchedule unknownYearlyMode = at(1, 2, yearlyOnDate(4, 2, June));
    unknownYearlyMode.yearly.mode = 9;
    // The bytes follow the inputs in order. For example, daily at 12:30 with count 258 writes 0C
    // 1E, then the kind byte, then 0102 for 258. February | June gives 0022, and day 29 gives 1D.
    const LayoutCase cases[] = {
        {"daily", at(12, 30, daily(258)), "0C 1E 00 0102"},
        {"weekly", at(12, 30, weekly(2, Monday | Friday)), "0C 1E 01 02 11"},
        {"monthly days", at(12, 30, monthlyOnDays(3, day(1) | day(31))), "0C 1E 02 03 01 40000001"},
        {"monthly weekday", at(12, 30, monthlyOnWeekDay(3, LastWeek, 5)), "0C 1E 02 03 00 06 05"},
        {"yearly date", at(23, 59, yearlyOnDate(2, 29, February | June)), "17 3B 03 02 0022 00 1D"},
        {"yearly weekday", at(23, 59, yearlyOnWeekDay(2, SecondWeek, 7, March)),
         "17 3B 03 02 0004 01 02 07"},
        {"unknown kind", unknownKind, "01 02 07"},
        {"unknown monthly mode", unknownMode, "01 02 02 04 09"},
        {"unknown yearly mode", unknownYearlyMode, "01 02 03 04 0020 09"},
    };
    for (const LayoutCase &c : cases) {
        // Saves the schedule alone with no registry wrapper, so the bytes can be compared with the
        // table.
        const QByteArray bytes = binaryBytes([&](OutStream &out) { c.schedule.save(out); });
        EXPECT_TRUE(sameBytes(hexBytes(c.hex), bytes)) << c.name;

        Quorvel::ValueBox<DaliTestSchedule> loaded;
        loadBytes(loaded, bytes, CurrentVersion);
        // Saving again after a load must give the same bytes, even for unknown kinds and modes.
        EXPECT_TRUE(sameBytes(bytes, savedBytes(loaded))) << c.name;
        // Value equality is only checked for known kinds and modes, because unknown ones never
        // compare equal, not even to themselves.
        if (c.schedule.kind <= DaliTestSchedule::Yearly && c.schedule.monthly.mode <= 1
            && c.schedule.yearly.mode <= 1) {
            EXPECT_EQ(c.schedule, loaded.value) << c.name;
        }
    }
}

// Loading leaves the fields that the kind does not name as they were.
TEST(DaliTestScheduleStream, LoadKeepsUnnamedFields)
{
    // The weekly and monthly day fields are preset, then a monthly week-day record is loaded. Its
    // mode does not name those fields, so they must keep the preset values.
    Quorvel::ValueBox<DaliTestSchedule> loaded;
    loaded.value.weekly.weekDays = 0x55;
    loaded.value.monthly.monthDays = 0x1234;
    loadBytes(loaded, hexBytes("0C 1E 02 03 00 06 05"), CurrentVersion);
    EXPECT_EQ(0x55, loaded.value.weekly.weekDays);
    EXPECT_EQ(0x1234u, loaded.value.monthly.monthDays);
    EXPECT_EQ(LastWeek, loaded.value.monthly.monthWeek);
}

// Settings keep two schedules selected by test type. A type other than the two named ones is
// ignored when setting, and reads schedule2 when getting.
TEST(DaliTestSettings, LayoutAndScheduleSelection)
{
    DaliTestSettings settings;
    settings.flag2 = true;
    // Each call stores the whole schedule, time of day included, for the chosen test.
    settings.setSchedule(FirstDaliTest, at(1, 2, daily(5)));
    settings.setSchedule(SecondDaliTest, at(3, 4, weekly(1, Friday)));
    const DaliTestSchedule before = settings.schedule2;
    settings.setSchedule(static_cast<DaliTestType>(2), daily(9)); // no such test: ignored
    EXPECT_EQ(before, settings.schedule2);
    EXPECT_EQ(at(1, 2, daily(5)), settings.schedule(FirstDaliTest));
    EXPECT_EQ(before, settings.schedule(static_cast<DaliTestType>(2)));

    // The expected bytes put the two flag bytes first, then both schedules. Each schedule carries
    // the 00BC prefix seen in the snapshot layout.
    const QByteArray bytes = binaryBytes([&](OutStream &out) { settings.save(out); });
    EXPECT_TRUE(sameBytes(hexBytes("00 01 00BC 01 02 00 0005 00BC 03 04 01 01 10"), bytes));
    Quorvel::ValueBox<DaliTestSettings> loaded;
    loadBytes(loaded, bytes, CurrentVersion);
    EXPECT_EQ(settings, loaded.value);

    Quorvel::ValueBox<DaliTestSettings> fromText;
    // The text form must give back the same settings as the binary load.
    textRoundTrip(loaded, fromText);
    EXPECT_EQ(settings, fromText.value);
}

} // namespace
