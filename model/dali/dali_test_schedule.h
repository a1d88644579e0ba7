#pragma once

#include <cstdint>

#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;
struct DateTime;

// Which of the two emergency tests of a DaliTestSettings: 0 the first, 1 the second. Held as
// a plain number because callers pass values from stored data.
enum DaliTestType : std::uint32_t { FirstDaliTest = 0, SecondDaliTest = 1 };

// Which occurrence of a weekday in a month: 0 every week, 1 to 5 the first to fifth, 6 the
// last.
enum MonthWeek : std::uint8_t {
    EveryWeek = 0,
    FirstWeek = 1,
    SecondWeek = 2,
    ThirdWeek = 3,
    FourthWeek = 4,
    FifthWeek = 5,
    LastWeek = 6
};

// Every n days.
struct DailyRecurPattern
{
    std::uint16_t count = 1;
};

// Every n weeks on the days of the set: bit 0 Monday ... bit 6 Sunday (bit 7 names no day).
struct WeeklyRecurPattern
{
    std::uint8_t count = 1;
    std::uint8_t weekDays = 0;

    static WeeklyRecurPattern fromWeekDays(std::uint8_t weekDays);
};

// Every n months, on the days of a set (mode 1; bit 0 day 1 ... bit 30 day 31) or on the
// nth weekday (mode 0; weekday 0 any day, 1 Monday ... 7 Sunday).
struct MonthlyRecurPattern
{
    enum Mode : std::uint8_t { NthWeekDay = 0, DaySet = 1 };

    std::uint8_t count = 1;
    std::uint8_t mode = NthWeekDay;
    std::uint32_t monthDays = 0;
    std::uint8_t monthWeek = FirstWeek;
    std::uint8_t weekDay = 0;

    static MonthlyRecurPattern fromWeekDay(MonthWeek monthWeek, std::uint8_t weekDay);
    static MonthlyRecurPattern fromMonthDays(std::uint32_t monthDays);
};

// Every n years in the months of a set (bit 0 January ... bit 11 December), on a day of the
// month (mode 0) or on the nth weekday (mode 1).
struct YearlyRecurPattern
{
    enum Mode : std::uint8_t { MonthDate = 0, NthWeekDay = 1 };

    std::uint8_t count = 1;
    std::uint16_t months = 0;
    std::uint8_t mode = MonthDate;
    std::uint8_t monthDay = 1;
    std::uint8_t monthWeek = FirstWeek;
    std::uint8_t weekDay = 0;

    static YearlyRecurPattern fromMonthDate(std::uint8_t monthDay, std::uint16_t months);
    static YearlyRecurPattern fromWeekDay(MonthWeek monthWeek, std::uint8_t weekDay,
                                          std::uint16_t months);
};

// When one emergency test runs: a time of day and a recurrence. Only the pattern that the
// kind names is meaningful; the others keep whatever they held.
class DaliTestSchedule
{
    STREAM_VALUE_TAG(Quorvel::Tag::DaliTestSchedule)

public:
    enum Kind : std::uint8_t { Daily = 0, Weekly = 1, Monthly = 2, Yearly = 3 };

    void setDaily(const DailyRecurPattern &pattern);
    void setWeekly(const WeeklyRecurPattern &pattern);
    void setMonthly(const MonthlyRecurPattern &pattern);
    void setYearly(const YearlyRecurPattern &pattern);

    bool operator==(const DaliTestSchedule &other) const;
    bool operator!=(const DaliTestSchedule &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

    // Writes the next date on which the test is due into the day, month and year of result
    // (its other fields are left alone), as seen at `now` (local time). A test due today
    // counts only while its time of day is still ahead of now's (for the daily kind, also at
    // exactly that time). Throws the calendar's std::out_of_range errors for an impossible
    // start or now, a kind or mode it does not know, a weekday above 7, or a pattern that
    // names no date a DateTime can hold.
    void nextDate(const DateTime &start, DateTime &result, const DateTime &now) const;
    // The same as seen by the local wall clock.
    void nextDate(const DateTime &start, DateTime &result) const;

    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t kind = Monthly;
    DailyRecurPattern daily;
    WeeklyRecurPattern weekly;
    MonthlyRecurPattern monthly;
    YearlyRecurPattern yearly;
};

// The two emergency tests of an interface or of the project: a flag each and a schedule each.
class DaliTestSettings
{
    STREAM_VALUE_TAG(Quorvel::Tag::DaliTestSettings)

public:
    // Test type 0 is the first schedule, every other value the second.
    const DaliTestSchedule &schedule(DaliTestType type) const;
    DaliTestSchedule &schedule(DaliTestType type);
    // Types other than 0 and 1 change nothing.
    void setSchedule(DaliTestType type, const DaliTestSchedule &schedule);

    bool operator==(const DaliTestSettings &other) const
    {
        return flag1 == other.flag1 && flag2 == other.flag2 && schedule1 == other.schedule1
               && schedule2 == other.schedule2;
    }

    void load(InStream &in);
    void save(OutStream &out) const;

    bool flag1 = false;
    bool flag2 = false;
    DaliTestSchedule schedule1;
    DaliTestSchedule schedule2;
};

// The emergency-test operations of a record that holds one DaliTestSettings.
class DaliTestSettingsHolder
{
public:
    // Test type 0 is the first schedule, every other value the second.
    const DaliTestSchedule &getEmergencyTestSchedule(DaliTestType type) const
    {
        return testSettings.schedule(type);
    }
    DaliTestSchedule &modEmergencyTestSchedule(DaliTestType type)
    {
        return testSettings.schedule(type);
    }
    // Types other than 0 and 1 change nothing.
    void setEmergencyTestSchedule(DaliTestType type, const DaliTestSchedule &schedule)
    {
        testSettings.setSchedule(type, schedule);
    }

    DaliTestSettings testSettings;
};
