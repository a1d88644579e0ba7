/*
 * Reads the host's wall clock through the C time functions. Because a desktop does not set its own
 * clock, the date and POSIX time-zone commands are only built and logged. A file-wide flag keeps
 * the daylight-saving state seen at the last set, configure or check call, and checkDSTChanged
 * compares the current state with it.
 */
#include "frelm_core/realtime_clock.h"

#include "frelm_core/logging.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Daylight-saving state at the last setLocal, configureLocale or checkDSTChanged call; because it
// starts false, a first check made during daylight time reports a change.
bool rememberedDST = false;

// Gregorian weekday (0 Sunday) of a date, month 1-12.
int weekdayOf(int year, int month, int day)
{
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as months of the previous year so that a leap day falls at the
    // end of a year; for example, 1 January 2024 gives 1, a Monday.
    if (month < 3)
        year -= 1;
    const int weekday =
        (year + year / 4 - year / 100 + year / 400 + offsets[(month - 1) % 12] + day) % 7;
    return weekday < 0 ? weekday + 7 : weekday;
}

unsigned weekOfRule(const DaylightSavingRule &rule, int year)
{
    // A zero day of month means the last such weekday, which a POSIX rule writes as week 5.
    if (rule.dayOfMonth == 0)
        return 5;
    const int dateWeekday = weekdayOf(year, rule.month, rule.dayOfMonth);
    // Days from the given date to the next rule weekday, kept in 0-6; the week is then that date
    // divided by seven, rounded up. For the first Sunday on or after 8 March 2024, day 8 is a
    // Friday, two days on is the 10th, and the week is (10+6)/7 = 2.
    const int daysToRuleWeekday = ((int(rule.weekday) - dateWeekday) % 7 + 7) % 7;
    return static_cast<unsigned>((rule.dayOfMonth + daysToRuleWeekday + 6) / 7);
}

int currentUtcYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (!gmtime_r(&now, &tm))
        return 1970;
    return tm.tm_year + 1900;
}

} // namespace

void RealtimeClock::getLocal(DateTime &value)
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (localtime_r(&now, &tm))
        value = tm;
    else
        value.reset();
}

void RealtimeClock::getUTC(DateTime &value)
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (gmtime_r(&now, &tm))
        value = tm;
    else
        value.reset();
}

bool RealtimeClock::isDST()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    return localtime_r(&now, &tm) && tm.tm_isdst > 0;
}

std::string RealtimeClock::buildSetDateCommand(const DateTime &value)
{
    char text[64];
    // DateTime keeps month and day counted from zero and the year counted from 2000, so month 0,
    // day 4, 09:05:07 in year 24 gives "date 010509052024.07".
    std::snprintf(text, sizeof text, "date %02u%02u%02u%02u%04u.%02u", unsigned(value.month) + 1,
                  unsigned(value.day) + 1, unsigned(value.hours), unsigned(value.minutes),
                  unsigned(value.year) + 2000, unsigned(value.seconds));
    return text;
}

bool RealtimeClock::setLocal(const DateTime &value)
{
    // A desktop keeps its own clock; the command is only shown.
    _gDebugPrint("setLocal %s\n", buildSetDateCommand(value).c_str());
    rememberedDST = isDST();
    return true;
}

bool RealtimeClock::setUtc(std::time_t)
{
    return false;
}

std::string RealtimeClock::buildTimeZoneText(int offsetMinutes, const DaylightSavingRule &start,
                                             const DaylightSavingRule &end, int year)
{
    const unsigned magnitude = static_cast<unsigned>(std::abs(offsetMinutes));
    char zone[128];
    // POSIX time zones count west of UTC as positive, so a zone ahead of UTC gets a minus.
    std::snprintf(zone, sizeof zone, "UTC%s%u:%02u", offsetMinutes >= 1 ? "-" : "", magnitude / 60,
                  magnitude % 60);
    std::string text = zone;

    // Unless both months are set, only the standard-time part is produced. With offset 60 and both
    // rules on the last Sunday at 60 minutes UTC, the text is
    // UTC-1:00DST,M3.5.0/02:00:00,M10.5.0/03:00:00.
    if (start.month != 0 && end.month != 0) {
        // A UTC start time is moved into local standard time. For the end time, a daylight
        // reference loses 60 minutes and a UTC reference gains the offset plus 60; a standard-time
        // reference is used as is.
        auto switchTime = [offsetMinutes](const DaylightSavingRule &rule, bool isStart) {
            int minutes = rule.time;
            if (isStart) {
                if (rule.timeReference == 2)
                    minutes += offsetMinutes;
            } else if (rule.timeReference == 1) {
                minutes -= 60;
            } else if (rule.timeReference == 2) {
                minutes += offsetMinutes + 60;
            }
            return minutes;
        };
        const int startTime = switchTime(start, true);
        const int endTime = switchTime(end, false);
        char dst[64];
        std::snprintf(dst, sizeof dst, "DST,M%u.%u.%u/%02d:%02d:00,M%u.%u.%u/%02d:%02d:00",
                      unsigned(start.month), weekOfRule(start, year), unsigned(start.weekday),
                      startTime / 60, startTime % 60, unsigned(end.month), weekOfRule(end, year),
                      unsigned(end.weekday), endTime / 60, endTime % 60);
        text += dst;
        if (text.size() > 127)
            text.resize(127);
    }
    return text;
}

void RealtimeClock::configureLocale(int offsetMinutes, const DaylightSavingRule &start,
                                    const DaylightSavingRule &end)
{
    // The weeks of day-of-month rules follow the current UTC year, or 1970 when it cannot be read.
    const std::string zone = buildTimeZoneText(offsetMinutes, start, end, currentUtcYear());
    // A desktop keeps the user's time zone; the setting is only shown.
    _gDebugPrint("Configuring Tz to %s\n", zone.c_str());
    rememberedDST = isDST();
}

bool RealtimeClock::checkDSTChanged()
{
    const bool current = isDST();
    const bool changed = current != rememberedDST;
    rememberedDST = current;
    return changed;
}
