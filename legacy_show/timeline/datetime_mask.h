#pragma once

// The version-1 date and time value and the scheduling mask of triggers and conditions, with
// their readers.

#include "frelm_core/datetime.h"

#include <bitset>
#include <cstdint>
#include <ctime>
#include <string>

namespace Zith {

class ShowStreamer;

namespace RealtimeClock {

// Weekday numbering of the C library; 7 stands for every day where an operation accepts it.
using Day = ::DateTime::Day;
constexpr Day SUNDAY = ::DateTime::Sunday;
constexpr Day MONDAY = ::DateTime::Monday;
constexpr Day TUESDAY = ::DateTime::Tuesday;
constexpr Day WEDNESDAY = ::DateTime::Wednesday;
constexpr Day THURSDAY = ::DateTime::Thursday;
constexpr Day FRIDAY = ::DateTime::Friday;
constexpr Day SATURDAY = ::DateTime::Saturday;
constexpr Day EVERY_DAY = ::DateTime::NoDay;

// One calendar date and time of day: the core library's value (one conversion to and from
// the C time structure for both models), with every field unset until it is given one.
struct DateTime : ::DateTime
{
    static constexpr uint8_t unset = Unset;

    DateTime() { reset(); }
    DateTime(const ::DateTime &other) : ::DateTime(other) {}
    using ::DateTime::operator=;

    static DateTime localFromUTC(std::time_t secondsSince1970)
    {
        return DateTime(::DateTime::localFromUTC(secondsSince1970));
    }
};

// Seven independent sets of allowed values; bit i of a set selects value i (days, months and
// years counted from 1, 1 and 2000).
class DateTimeMask
{
public:
    std::bitset<60> seconds;
    std::bitset<60> minutes;
    std::bitset<24> hours;
    std::bitset<7> weekdays;
    std::bitset<31> days;
    std::bitset<12> months;
    std::bitset<100> years;

    DateTimeMask &reset();
    bool isValid() const;

    // -1 addresses every value of the set; values outside the set throw std::out_of_range.
    void setSecond(int32_t value, bool set, bool clearFirst);
    void setMinute(int32_t value, bool set, bool clearFirst);
    void setHour(int32_t value, bool set, bool clearFirst);
    void setDayOfWeek(int32_t day, bool set, bool clearFirst); // 7 or -1: every weekday
    void setDay(int32_t day, bool set, bool clearFirst);       // 1-31; 0 or -1: every day
    void setMonth(int32_t month, bool set, bool clearFirst);   // 1-12; 0 or -1: every month
    void setYear(int32_t year, bool set, bool clearFirst);     // 2000-2099; -1 or 1999: all

    void setDate(int32_t year, int32_t month, int32_t day);
    void setTime(int32_t hour, int32_t minute, int32_t second);
    void setDate(const DateTime &d);
    void setTime(const DateTime &d);

    void setWeekdayMask();
    bool isWeekdayMask() const;

    bool match(const DateTime &moment) const;
    // Whether the moment lies before the first moment the mask selects.
    bool operator<(const DateTime &moment) const;
    std::string toString() const;

    bool operator==(const DateTimeMask &o) const;
    bool operator!=(const DateTimeMask &o) const { return !(*this == o); }
};

// The 39-byte mask of files from version 39 (and 0-2).
void _loadDateTimeMask(ShowStreamer &s, DateTimeMask &mask);

// The time selection of a trigger or condition record: the 39-byte mask, or in files of
// versions 3-38 a 7-byte date and time turned into a mask. A stored value outside its set
// (an hour byte 24-254, a weekday byte 9 or more) is a read error of the file.
void loadTimeSelection(ShowStreamer &s, DateTimeMask &mask, bool legacyForm);

} // namespace RealtimeClock

// The 7-byte date and time of files up to version 38.
void _loadDateTime(ShowStreamer &s, RealtimeClock::DateTime &d);

} // namespace Zith
