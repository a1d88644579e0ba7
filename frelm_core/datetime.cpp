/*
 * Converts between the compact DateTime fields and the C library's broken-down and epoch times,
 * formats them as text and compares them. Date arithmetic goes through local epoch seconds, so
 * month ends and daylight-saving changes come from the library.
 */
#include "frelm_core/datetime.h"

#include <cstdio>
#include <tuple>

DateTime &DateTime::reset()
{
    seconds = minutes = hours = Unset;
    weekday = NoDay;
    day = month = year = Unset;
    return *this;
}

bool DateTime::isTimeValid() const
{
    return seconds != Unset && minutes != Unset && hours != Unset;
}

bool DateTime::isDateValid() const
{
    return day != Unset && month != Unset && year != Unset;
}

bool DateTime::isValid() const
{
    return isTimeValid() && weekday != NoDay && isDateValid();
}

DateTime &DateTime::operator=(const std::tm &tm)
{
    seconds = static_cast<std::uint8_t>(tm.tm_sec);
    minutes = static_cast<std::uint8_t>(tm.tm_min);
    hours = static_cast<std::uint8_t>(tm.tm_hour);
    weekday = static_cast<Day>(tm.tm_wday);
    // The struct stores day of month minus 1 and years since 2000, while tm counts days from 1 and
    // years from 1900.
    day = static_cast<std::uint8_t>(tm.tm_mday - 1);
    month = static_cast<std::uint8_t>(tm.tm_mon);
    year = static_cast<std::uint8_t>(tm.tm_year - 100);
    return *this;
}

DateTime DateTime::localFromUTC(std::time_t utc)
{
    DateTime result;
    std::tm tm{};
    // If the conversion fails, every field is marked unset and weekday becomes NoDay.
    if (localtime_r(&utc, &tm) == nullptr)
        return result.reset();
    result = tm;
    return result;
}

std::time_t DateTime::toUTC() const
{
    std::tm tm{};
    tm.tm_sec = seconds;
    tm.tm_min = minutes;
    tm.tm_hour = hours;
    tm.tm_mday = day + 1;
    tm.tm_mon = month;
    tm.tm_year = year + 100;
    // -1 lets mktime decide whether daylight saving applies; weekday is not read, and mktime
    // normalises out-of-range fields.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

bool DateTime::isSameDate(const DateTime &other) const
{
    return year == other.year && month == other.month && day == other.day;
}

void DateTime::addMinutes(std::int32_t delta)
{
    // Round trip through epoch seconds, so 23:50 plus 20 minutes becomes 00:10 of the next day,
    // with the weekday recomputed.
    const std::time_t base = toUTC();
    *this = localFromUTC(base + static_cast<std::time_t>(delta) * 60);
}

std::int32_t DateTime::secsTo(const DateTime &other) const
{
    // Positive when other is later; the difference is truncated to 32 bits.
    return static_cast<std::int32_t>(other.toUTC() - toUTC());
}

bool DateTime::operator==(const DateTime &other) const
{
    // Weekday is ignored here and in operator<, so the two comparisons agree.
    return year == other.year && month == other.month && day == other.day && hours == other.hours
           && minutes == other.minutes && seconds == other.seconds;
}

bool DateTime::operator<(const DateTime &other) const
{
    // Lexicographic over year, month, day, hour, minute, second, in that order.
    return std::tie(year, month, day, hours, minutes, seconds) < std::tie(
               other.year, other.month, other.day, other.hours, other.minutes, other.seconds);
}

std::string DateTime::timeString(bool withSeconds) const
{
    if (!isTimeValid())
        return {};
    char buffer[16];
    if (withSeconds)
        std::snprintf(buffer, sizeof buffer, "%.2d:%.2d:%.2d", hours, minutes, seconds);
    else
        std::snprintf(buffer, sizeof buffer, "%.2d:%.2d", hours, minutes);
    return buffer;
}

std::string DateTime::dateString() const
{
    if (!isDateValid())
        return {};
    std::tm tm{};
    tm.tm_mday = day + 1;
    tm.tm_mon = month;
    tm.tm_year = year + 100;
    char buffer[128];
    // Month abbreviation follows the C locale setting; strftime returns 0 when the text does not
    // fit, which yields an empty string.
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%d %b %Y", &tm);
    return std::string(buffer, n);
}

const char *DateTime::getDayNameStr(Day)
{
    // Returns nullptr for every day.
    return nullptr;
}
