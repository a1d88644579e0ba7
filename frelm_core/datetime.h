#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// A compact calendar date and time of day in whole seconds. Every field has its own
// "unset" marker; a value is made valid by assigning a broken-down time or by
// localFromUTC, and invalid by reset. Plain value: no constructor sets the fields.
struct DateTime
{
    enum Day : std::uint32_t {
        Sunday = 0,
        Monday,
        Tuesday,
        Wednesday,
        Thursday,
        Friday,
        Saturday,
        NoDay = 7
    };

    std::uint8_t seconds;
    std::uint8_t minutes;
    std::uint8_t hours;
    Day weekday;
    std::uint8_t day;   // day of the month minus 1
    std::uint8_t month; // 0 = January
    std::uint8_t year;  // year minus 2000

    static constexpr std::uint8_t Unset = 255;

    DateTime &reset();
    bool isTimeValid() const;
    bool isDateValid() const;
    bool isValid() const;

    DateTime &operator=(const std::tm &tm);

    static DateTime localFromUTC(std::time_t utc);
    std::time_t toUTC() const;
    bool isSameDate(const DateTime &other) const;
    void addMinutes(std::int32_t minutes);
    std::int32_t secsTo(const DateTime &other) const;

    bool operator==(const DateTime &other) const;
    bool operator!=(const DateTime &other) const { return !(*this == other); }
    bool operator<(const DateTime &other) const;
    bool operator<=(const DateTime &other) const { return !(other < *this); }
    bool operator>(const DateTime &other) const { return other < *this; }
    bool operator>=(const DateTime &other) const { return !(*this < other); }

    std::string timeString(bool withSeconds) const;
    std::string dateString() const;

    // Kept for callers that ask for a weekday name; it has never had any.
    static const char *getDayNameStr(Day day);
};
