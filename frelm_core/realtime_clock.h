#pragma once

#include "frelm_core/datetime.h"

#include <cstdint>
#include <ctime>
#include <string>

// When daylight-saving time starts or ends.
struct DaylightSavingRule
{
    std::uint8_t month = 0;         // 1-12; 0 means no rule
    std::uint8_t weekday = 0;       // 0 Sunday to 6 Saturday
    std::uint8_t dayOfMonth = 0;    // first such weekday on or after this day; 0 the last one
    std::uint8_t timeReference = 0; // 0 local standard time, 1 local daylight time, 2 UTC
    std::uint16_t time = 0;         // minutes after midnight
};

// The wall clock as the device layer sees it on a desktop: it reads the clock, and builds
// (but does not run) the commands a controller would use to set its clock and time zone.
class RealtimeClock
{
public:
    static void getLocal(DateTime &value);
    static void getUTC(DateTime &value);
    static bool isDST();

    static bool setLocal(const DateTime &value);
    static bool setUtc(std::time_t secondsSince1970);
    static void configureLocale(int offsetMinutes, const DaylightSavingRule &start,
                                const DaylightSavingRule &end);
    static bool checkDSTChanged();

    // The POSIX time-zone text configureLocale builds, with the week of a day-of-month rule
    // counted in the given year.
    static std::string buildTimeZoneText(int offsetMinutes, const DaylightSavingRule &start,
                                         const DaylightSavingRule &end, int year);
    // The "date MMDDhhmmYYYY.ss" command setLocal builds.
    static std::string buildSetDateCommand(const DateTime &value);
};
