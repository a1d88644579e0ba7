/*
 * Checks the date-time mask and date-time value types of the legacy show timeline. The first group
 * feeds the 39-byte mask group of a version-454 show body to _loadDateTimeMask and compares the
 * result through toString. The next groups check the setters, the range errors std::bitset raises,
 * and how match and operator< treat a mask against a moment. The last groups check the DateTime
 * helpers, the clock conversions, and how old-format dates load as a DateTime or as a mask. The
 * helper moment turns calendar numbers into the stored form: year minus 2000, and month and day
 * counted from zero.
 */
#include "frelm_core/datetime_mask_text.h"
#include "legacy_show/timeline/datetime_mask.h"
#include "support/v1_streamer_over_bytes.h"
#include "support/v1_trigger_writer.h"

#include <gtest/gtest.h>

#include <functional>

using V1Test::fromHex;
using ZithDateTime = Zith::RealtimeClock::DateTime;
using Zith::RealtimeClock::DateTimeMask;

using V1Test::loadAll;
using V1Test::loadError;
using V1Test::StreamerOverBytes;

namespace {

// For example, moment(2021, 3, 9, 8, 7, 6) stores year 21, month 2 and day 8. Hours, minutes and
// seconds are kept as given. The weekday follows the Day enum, where the rows below use 0 for
// Sunday and 2 for Tuesday.
ZithDateTime moment(int year, int month, int day, int hours, int minutes, int seconds,
                    int weekday = 1)
{
    ZithDateTime d;
    d.year = static_cast<uint8_t>(year - 2000);
    d.month = static_cast<uint8_t>(month - 1);
    d.day = static_cast<uint8_t>(day - 1);
    d.hours = static_cast<uint8_t>(hours);
    d.minutes = static_cast<uint8_t>(minutes);
    d.seconds = static_cast<uint8_t>(seconds);
    d.weekday = static_cast<Zith::RealtimeClock::Day>(weekday);
    return d;
}

// Passing -1 to setDate or setTime selects every value of that field, and weekday 7 selects every
// weekday. The weekday call is needed: without it that field stays unset and toString shows "?".
DateTimeMask everyDayAt(int hour, int minute, int second)
{
    DateTimeMask m;
    // After reset every field has nothing selected, which toString prints as "?" and isValid
    // rejects.
    m.reset();
    m.setDate(-1, -1, -1);
    m.setTime(hour, minute, second);
    m.setDayOfWeek(7, true, false);
    return m;
}

// Only std::out_of_range is caught, so the table can compare message text. Any other exception
// passes through and fails the test on its own.
std::string outOfRangeMessage(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::out_of_range &e) {
        return e.what();
    }
    return "no exception";
}

// The expected bytes are, in order: 8 for seconds, 8 for minutes, 3 for hours, 1 for weekdays, 4
// for days, 2 for months and 13 for years. That makes 39.
TEST(V1DateTimeMaskFile, ThirtyNineBytesGroupByGroup)
{
    V1Test::MaskValues values;
    values.seconds = {0, 59};
    values.minutes = {30};
    values.hours = {0, 12, 23};
    values.weekdays = {1, 2, 3, 4, 5};
    values.days = {1, 31};
    values.months = {12};
    values.years = {2015, 2099};
    V1Test::ShowBytes body(454);
    body.raw(V1Test::maskBytes(values));
    ASSERT_EQ(39u, body.size());
    // The bytes themselves, so that writer and reader cannot share a mistake.
    EXPECT_EQ(fromHex("01 00 00 00 00 00 00 08"                  // seconds 0 and 59
                      "00 00 00 40 00 00 00 00"                  // minute 30
                      "01 10 80"                                 // hours 0, 12, 23
                      "3e"                                       // Monday to Friday
                      "01 00 00 40"                              // days 1 and 31
                      "00 08"                                    // December
                      "00 80 00 00 00 00 00 00 00 00 00 00 08"), // 2015 and 2099
              body.data());

    StreamerOverBytes s(body);
    DateTimeMask mask;
    mask.reset();
    // The mask must consume exactly the 39 bytes. toString lists the fields from years down to
    // seconds and prints the run of weekdays 1 to 5 as "1-5".
    Zith::RealtimeClock::_loadDateTimeMask(*s, mask);
    EXPECT_EQ(0u, s->bytesLeft());
    EXPECT_EQ("(2015,2099 - 12 - 1,31 - 1-5 - 0,12,23 - 30 - 0,59)", mask.toString());
    EXPECT_TRUE(mask.isWeekdayMask());
}

// Every bit is set, including the spare bits at the top of each group. The result is still "*" for
// every field and a valid mask, so spare bits neither add values nor throw.
TEST(V1DateTimeMaskFile, UnusedBitsOfEachGroupAreIgnored)
{
    V1Test::ShowBytes body(454);
    body.raw(std::string(39, '\xff'));
    StreamerOverBytes s(body);
    DateTimeMask mask;
    mask.reset();
    Zith::RealtimeClock::_loadDateTimeMask(*s, mask);
    EXPECT_EQ("(* - * - * - * - * - * - *)", mask.toString());
    EXPECT_TRUE(mask.isValid());
}

// One byte short of a full mask gives a read error (runtime_error), not a partly filled mask.
TEST(V1DateTimeMaskFile, ShortMaskIsReadError)
{
    V1Test::ShowBytes body(454);
    body.raw(std::string(38, '\0'));
    StreamerOverBytes s(body);
    DateTimeMask mask;
    EXPECT_THROW(Zith::RealtimeClock::_loadDateTimeMask(*s, mask), std::runtime_error);
}

TEST(V1DateTimeMask, ToStringEveryDayAtNoon)
{
    // "*" means every value of a field is selected, and "?" means none is.
    EXPECT_EQ("(* - * - * - * - 12 - 0 - 0)", everyDayAt(12, 0, 0).toString());
    DateTimeMask m;
    m.reset();
    EXPECT_EQ("(? - ? - ? - ? - ? - ? - ?)", m.toString());
    EXPECT_FALSE(m.isValid());
    m.setDate(-1, -1, -1);
    m.setTime(-1, -1, -1);
    m.setDayOfWeek(7, true, false);
    EXPECT_EQ("(* - * - * - * - * - * - *)", m.toString());
}

// Weekday 7, day 0 and year 1999 each act on the whole field. Year 1998 throws instead, as the
// next table shows.
TEST(V1DateTimeMask, SettersSelectAndDeselect)
{
    DateTimeMask m;
    m.reset();
    m.setDayOfWeek(7, true, false);
    m.setDayOfWeek(7, false, false);
    EXPECT_TRUE(m.weekdays.none());
    m.setDay(0, true, false);
    EXPECT_TRUE(m.days.all());
    m.setYear(1999, true, false);
    EXPECT_TRUE(m.years.all());
    // A true third argument clears the field first. Month 3 then leaves only bit 2 (0x4), so
    // months count from 1. Adding month 5 and removing 3 leaves only bit 4 (0x10).
    m.setMonth(3, true, true);
    EXPECT_EQ(std::bitset<12>(0x4), m.months);
    m.setMonth(5, true, false);
    m.setMonth(3, false, false);
    EXPECT_EQ(std::bitset<12>(0x10), m.months);

    m.hours.set();
    // Hour -1 leaves every hour selected.
    m.setTime(-1, 30, 0);
    EXPECT_TRUE(m.hours.all());
    EXPECT_EQ("30", maskToString(m.minutes, 0));
    EXPECT_EQ("0", maskToString(m.seconds, 0));

    DateTimeMask jan;
    jan.reset();
    // Only year, month and day come from the moment. The time and weekday fields stay unset.
    jan.setDate(moment(2015, 1, 1, 0, 0, 0));
    EXPECT_EQ("(2015 - 1 - 1 - ? - ? - ? - ?)", jan.toString());

    DateTimeMask weekdays;
    weekdays.reset();
    weekdays.setWeekdayMask();
    EXPECT_TRUE(weekdays.isWeekdayMask());
    // Adding Sunday to Monday-to-Friday makes isWeekdayMask false, so the check wants exactly that
    // set.
    weekdays.setDayOfWeek(0, true, false);
    EXPECT_FALSE(weekdays.isWeekdayMask());
}

// Each out-of-range value reaches std::bitset, whose set, reset or test throws std::out_of_range.
// The expected texts are those of the standard library the tests build with. Year 1998 throws
// because it lies below 2000, unlike the "every year" value 1999.
TEST(V1DateTimeMask, ValuesOutsideTheirSetThrow)
{
    DateTimeMask m;
    m.reset();
    struct Row
    {
        const char *what;
        std::function<void()> call;
        std::string message;
    };
    const Row rows[] = {
        {"year 2100", [&] { m.setYear(2100, true, false); }, "bitset set argument out of range"},
        {"year 1998", [&] { m.setYear(1998, true, false); }, "bitset set argument out of range"},
        {"second 60 cleared", [&] { m.setSecond(60, false, false); },
         "bitset reset argument out of range"},
        {"minute 60", [&] { m.setMinute(60, true, true); }, "bitset set argument out of range"},
        {"hour 24", [&] { m.setHour(24, true, false); }, "bitset set argument out of range"},
        {"weekday 8", [&] { m.setDayOfWeek(8, true, false); }, "bitset set argument out of range"},
        {"day 32", [&] { m.setDay(32, true, false); }, "bitset set argument out of range"},
        {"month 13", [&] { m.setMonth(13, true, false); }, "bitset set argument out of range"},
        {"setTime hour 24", [&] { m.setTime(24, 0, 0); }, "bitset set argument out of range"},
        {"match unset seconds", [&] { m.match(ZithDateTime().reset()); },
         "bitset test argument out of range"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(r.message, outOfRangeMessage(r.call)) << r.what;
}

// The noon mask selects only second 0, so 12:00:01 fails.
TEST(V1DateTimeMask, MatchTestsSecondsFirst)
{
    const DateTimeMask noon = everyDayAt(12, 0, 0);
    EXPECT_TRUE(noon.match(moment(2020, 6, 15, 12, 0, 0)));
    EXPECT_FALSE(noon.match(moment(2020, 6, 15, 12, 0, 1)));
    // A failed early field answers before a later unset field is looked at.
    ZithDateTime partly = moment(2020, 6, 15, 12, 0, 1);
    partly.year = 255;
    // Year 255 means unset. Seconds fail first here, so false comes back before the year is looked
    // at. Once the seconds match, the unset year reaches bitset::test and throws.
    EXPECT_FALSE(noon.match(partly));
    partly.seconds = 0;
    EXPECT_THROW(noon.match(partly), std::out_of_range);
}

// The rows fix the result of mask < moment for masks that select only part of a field. For
// example, noon gives true at 11:59:59 and false at 12:00:00 and 13:00:00. A mask with nothing
// selected gives true, and an unset year (255) gives false against 2021.
TEST(V1DateTimeMask, OrderingAgainstMoments)
{
    DateTimeMask onlySecondZero;
    onlySecondZero.reset();
    onlySecondZero.setDate(-1, -1, -1);
    onlySecondZero.setDayOfWeek(7, true, false);
    onlySecondZero.setTime(-1, -1, 0);
    const DateTimeMask noon = everyDayAt(12, -1, 0);

    DateTimeMask fromMarch2021;
    fromMarch2021.reset();
    // Day 0 selects every day, and month 3 is March.
    fromMarch2021.setDate(2021, 3, 0);
    fromMarch2021.setTime(-1, -1, -1);
    fromMarch2021.setDayOfWeek(7, true, false);

    DateTimeMask mondays;
    mondays.reset();
    mondays.setDate(-1, -1, -1);
    mondays.setTime(-1, -1, -1);
    // Weekday 1 alone, with the field cleared first.
    mondays.setDayOfWeek(1, true, true);

    DateTimeMask empty;
    empty.reset();

    struct Row
    {
        const char *what;
        const DateTimeMask &mask;
        ZithDateTime m;
        bool expected;
    };
    const Row rows[] = {
        {"only second 0, 11:59:59", onlySecondZero, moment(2020, 1, 1, 11, 59, 59), false},
        {"only second 0, 00:00:00", onlySecondZero, moment(2020, 1, 1, 0, 0, 0), false},
        {"noon, 11:59:59", noon, moment(2020, 1, 1, 11, 59, 59), true},
        {"noon, 12:00:00", noon, moment(2020, 1, 1, 12, 0, 0), false},
        {"noon, 13:00:00", noon, moment(2020, 1, 1, 13, 0, 0), false},
        {"noon, other date 11:59:59", noon, moment(2031, 12, 31, 11, 59, 59), true},
        {"year before", fromMarch2021, moment(2020, 6, 1, 0, 0, 0), true},
        {"year after", fromMarch2021, moment(2022, 6, 1, 0, 0, 0), false},
        {"month before", fromMarch2021, moment(2021, 2, 1, 0, 0, 0), true},
        {"month after", fromMarch2021, moment(2021, 4, 1, 0, 0, 0), false},
        {"selected month, every second", fromMarch2021, moment(2021, 3, 9, 8, 7, 6), true},
        {"sunday before monday", mondays, moment(2021, 3, 7, 0, 0, 0, 0), true},
        {"tuesday after monday", mondays, moment(2021, 3, 9, 0, 0, 0, 2), false},
        {"nothing selected", empty, moment(2021, 3, 9, 0, 0, 0, 2), true},
        {"unset year counts as not selected", fromMarch2021, ZithDateTime().reset(), false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(r.expected, r.mask < r.m) << r.what;
}

// timeString(false) still returns empty while the seconds are unset. == ignores the weekday. Unset
// seconds (255) order after a set second.
TEST(V1DateTime, ValidityOrderAndTexts)
{
    ZithDateTime d;
    d.reset();
    EXPECT_FALSE(d.isValid());
    EXPECT_FALSE(d.isDateValid());
    EXPECT_EQ(std::string(), d.timeString(true));
    EXPECT_EQ(std::string(), d.dateString());

    ZithDateTime half = d;
    half.hours = 12;
    half.minutes = 30;
    EXPECT_EQ(std::string(), half.timeString(false));
    half.seconds = 5;
    EXPECT_EQ("12:30", half.timeString(false));
    EXPECT_EQ("12:30:05", half.timeString(true));

    const ZithDateTime a = moment(2021, 3, 9, 8, 7, 6, 2);
    EXPECT_TRUE(a.isValid());
    EXPECT_EQ("09 Mar 2021", a.dateString());
    ZithDateTime otherWeekday = a;
    otherWeekday.weekday = Zith::RealtimeClock::SUNDAY;
    EXPECT_TRUE(a == otherWeekday);
    EXPECT_TRUE(a < moment(2021, 3, 9, 8, 7, 7));
    ZithDateTime unsetSeconds = a;
    unsetSeconds.seconds = 255;
    EXPECT_TRUE(a < unsetSeconds);
    EXPECT_TRUE(a.isSameDate(moment(2021, 3, 9, 23, 0, 0)));
}

TEST(V1DateTime, ClockConversionsInUtc)
{
    // 2021-03-09 08:07:06 UTC, a Tuesday; the tests run with TZ=UTC.
    const std::time_t t = 1615277226;
    const ZithDateTime d = ZithDateTime::localFromUTC(t);
    EXPECT_EQ(moment(2021, 3, 9, 8, 7, 6), d);
    EXPECT_EQ(Zith::RealtimeClock::TUESDAY, d.weekday);
    EXPECT_EQ(t, d.toUTC());
    ZithDateTime later = d;
    // 24 * 60 - 7 = 1433 minutes takes 08:07:06 to 08:00:06 the next day. secsTo gives 1433 * 60 =
    // 85980, which is 86400 - 420.
    later.addMinutes(24 * 60 - 7);
    EXPECT_EQ(moment(2021, 3, 10, 8, 0, 6), later);
    EXPECT_EQ(86400 - 420, d.secsTo(later));
    std::tm broken{};
    broken.tm_year = 121;
    broken.tm_mon = 2;
    broken.tm_mday = 9;
    ZithDateTime fromTm;
    // tm_year counts from 1900 and tm_mday from 1. So 121 becomes year 21 and mday 9 becomes day
    // 8.
    fromTm = broken;
    EXPECT_EQ(21, fromTm.year);
    EXPECT_EQ(8, fromTm.day);
}

// Version 30 subtracts one from the stored day and month bytes, 1 and 12, giving day 0 and month
// 11. Version 39 keeps them as stored. At version 38 a day byte of 0 wraps to 255. Byte 0x0f gives
// year 15.
TEST(V1DateTimeFile, OldDateCountsDayAndMonthFromOne)
{
    struct Row
    {
        uint16_t version;
        const char *hex;
        int day, month;
    };
    const Row rows[] = {
        {30, "00 00 00 00 01 0c 0f", 0, 11},
        {38, "00 00 00 00 00 01 0f", 255, 0},
        {39, "00 00 00 00 01 0c 0f", 1, 12},
    };
    for (const Row &r : rows) {
        V1Test::ShowBytes body(r.version);
        body.raw(fromHex(r.hex));
        StreamerOverBytes s(body);
        ZithDateTime d;
        d.reset();
        Zith::_loadDateTime(*s, d);
        EXPECT_EQ(r.day, d.day) << r.version;
        EXPECT_EQ(r.month, d.month) << r.version;
        EXPECT_EQ(0, d.weekday) << r.version;
        EXPECT_EQ(15, d.year) << r.version;
    }
}

// Each date is read as version 30 through loadTimeSelection, with 255 standing for any value. In
// the second row, year 21 becomes 2021 and weekday byte 2 becomes Monday (1). Weekday bytes 0 and
// 8 both give every weekday, and day byte 0 gives every day.
TEST(V1DateTimeFile, OldDateBecomesMask)
{
    struct Row
    {
        const char *what;
        V1Test::LegacyDate date;
        std::string expected;
    };
    const Row rows[] = {
        {"hour 255, minute 30, any weekday",
         {0, 30, 255, 0, 255, 255, 255},
         "(* - * - * - * - * - 30 - 0)"},
        {"one date at 08:15:10 on Monday",
         {10, 15, 8, 2, 9, 3, 21},
         "(2021 - 3 - 9 - 1 - 8 - 15 - 10)"},
        {"weekday byte 8 is every weekday",
         {0, 0, 0, 8, 255, 255, 255},
         "(* - * - * - * - 0 - 0 - 0)"},
        {"day byte 0 is every day", {0, 0, 0, 0, 0, 0, 255}, "(* - * - * - * - 0 - 0 - 0)"},
    };
    for (const Row &r : rows) {
        V1Test::ShowBytes body(30);
        body.raw(V1Test::legacyDateBytes(r.date));
        StreamerOverBytes s(body);
        DateTimeMask mask;
        mask.reset();
        Zith::RealtimeClock::loadTimeSelection(*s, mask, true);
        EXPECT_EQ(r.expected, mask.toString()) << r.what;
    }
}

// A damaged old date is a read error of the load, which the show turns into its result code,
// not a program error that escapes the load.
TEST(V1DateTimeFile, OldDateOutOfRangeIsReadError)
{
    // Each row holds one field past its range in an otherwise loadable old date.
    struct Row
    {
        const char *what;
        V1Test::LegacyDate date;
    };
    const Row rows[] = {
        {"hour 24", {0, 0, 24, 0, 255, 255, 255}},
        {"hour 254", {0, 0, 254, 0, 255, 255, 255}},
        {"weekday byte 9", {0, 0, 0, 9, 255, 255, 255}},
        {"minute 60", {0, 60, 0, 0, 255, 255, 255}},
        {"month byte 13", {0, 0, 0, 0, 255, 13, 255}},
        {"year 2100", {0, 0, 0, 0, 255, 255, 100}},
    };
    for (const Row &r : rows) {
        V1Test::ShowBytes body(30);
        body.raw(V1Test::legacyDateBytes(r.date));
        StreamerOverBytes s(body);
        DateTimeMask mask;
        mask.reset();
        // A read error must begin with the stream's error text. An out_of_range here would mean a
        // bitset setter error reached the caller.
        try {
            Zith::RealtimeClock::loadTimeSelection(*s, mask, true);
            ADD_FAILURE() << r.what << ": no error";
        } catch (const std::out_of_range &) {
            ADD_FAILURE() << r.what << ": escaped as a program error";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(0u, std::string(e.what()).find("Error reading/writing from file")) << r.what;
        }
    }
}

} // namespace
