#pragma once

// The version-1 date and time value and the scheduling mask of triggers and conditions, with
// their readers. Distinct from the core library's DateTime.

#include <bitset>
#include <cstdint>
#include <ctime>
#include <string>

namespace Zith {

class ShowStreamer;

namespace RealtimeClock {

// Weekday numbering of the C library; 7 stands for every day where an operation accepts it.
enum Day : int32_t {
    SUNDAY = 0,
    MONDAY,
    TUESDAY,
    WEDNESDAY,
    THURSDAY,
    FRIDAY,
    SATURDAY,
    EVERY_DAY = 7
};

// One calendar date and time of day; 255 (weekday 7) marks a field as unset.
struct DateTime
{
    static constexpr uint8_t unset = 255;

    uint8_t seconds = unset;
    uint8_t minutes = unset;
    uint8_t hours = unset;
    Day weekday = EVERY_DAY;
    uint8_t day = unset;   // day of the month minus 1
    uint8_t month = unset; // month minus 1
    uint8_t year = unset;  // year minus 2000, modulo 256

    DateTime &reset();
    bool isValid() const;
    bool isDateValid() const;
    bool isTimeValid() const;

    DateTime &operator=(const std::tm &t);
    static DateTime localFromUTC(std::time_t secondsSince1970);
    std::time_t toUtc() const;
    bool isSameDate(const DateTime &other) const;
    void addMinutes(int32_t minutesToAdd);
    int32_t secsTo(const DateTime &other) const;

    // Year, month, day, hours, minutes and seconds; the weekday is not compared.
    bool operator==(const DateTime &other) const;
    bool operator!=(const DateTime &other) const { return !(*this == other); }
    bool operator<(const DateTime &other) const;
    bool operator<=(const DateTime &other) const { return !(other < *this); }
    bool operator>(const DateTime &other) const { return other < *this; }
    bool operator>=(const DateTime &other) const { return !(*this < other); }

    std::string timeString(bool withSeconds) const;
    std::string dateString() const;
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
