/*
 * Computes the next calendar date on which a recurring emergency test falls, and streams schedules
 * and test settings. nextDate turns the DateTime values into Boost dates, picks the daily, weekly,
 * monthly or yearly search by kind, and writes the found date back into the result. Each search
 * first works out whether the current day, week, month or year is one the count selects, counted
 * from the start date, then looks from today on, and otherwise jumps count periods ahead. A search
 * that passes the last year DateTime can hold, an unknown kind or mode, or an invalid input date
 * ends in a Boost exception.
 */
#include "model/dali/dali_test_schedule.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <optional>

#include "frelm_core/datetime.h"
#include "frelm_core/realtime_clock.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

namespace {

using boost::gregorian::date;
using boost::gregorian::days;

// The last year a DateTime can hold: its year byte counts from 2000 and 255 means unset. A
// date past it cannot be handed back, so a search that gets there has found nothing.
constexpr int LastDateTimeYear = 2000 + 254;

// The way a search reports that no date exists, as a Boost bad_year exception.
[[noreturn]] void throwNoDate()
{
    throw boost::gregorian::bad_year();
}

void checkSearchYear(int year)
{
    // Also called on each candidate year by the open-ended monthly and yearly loops, so they end
    // instead of running forever.
    if (year > LastDateTimeYear)
        throwNoDate();
}

// The checks run in a fixed order (year, month, day), so an unset value always gives the
// month's error.
date calendarDate(const DateTime &value)
{
    // DateTime fields count from zero and the year from 2000, so each is shifted: month 2 becomes
    // month 3 and day 14 becomes day 15.
    const boost::gregorian::greg_year year(2000 + value.year);
    const boost::gregorian::greg_month month(value.month + 1);
    const boost::gregorian::greg_day day(value.day + 1);
    return date(year, month, day);
}

void writeDate(const date &value, DateTime &result)
{
    // Checked before the narrowing casts, so a year past 2254 throws instead of being written into
    // the year byte.
    checkSearchYear(value.year());
    result.year = static_cast<std::uint8_t>(value.year() - 2000);
    result.month = static_cast<std::uint8_t>(value.month() - 1);
    result.day = static_cast<std::uint8_t>(value.day() - 1);
}

// 1 Monday ... 7 Sunday.
int isoWeekday(const date &value)
{
    const int dayOfWeek = value.day_of_week().as_number(); // 0 Sunday
    return dayOfWeek == 0 ? 7 : dayOfWeek;
}

int lastDayOfMonth(int year, int month)
{
    return boost::gregorian::gregorian_calendar::end_of_month_day(year, month);
}

// The remainder in 0..n-1, also for a negative a.
long positiveModulo(long a, long n)
{
    // For a = -3 and n = 4 this gives 1, where % alone gives -3.
    return ((a % n) + n) % n;
}

// A stored count of 0 would divide by zero and make every search stand still; the version-1
// converter copies such counts through, so they are read as "every one".
long effectiveCount(unsigned count)
{
    return count == 0 ? 1 : static_cast<long>(count);
}

void checkWeekday(std::uint8_t weekDay)
{
    // 0 means any day and 1 to 7 Monday to Sunday; anything higher throws.
    if (weekDay > 7)
        throw boost::gregorian::bad_weekday();
}

// The date that a month week and a weekday (0 any day) name in a month, if any.
std::optional<date> nthWeekdayDate(int year, int month, std::uint8_t monthWeek,
                                   std::uint8_t weekDay)
{
    checkWeekday(weekDay);
    // Month weeks above LastWeek name no date.
    if (monthWeek > LastWeek)
        return std::nullopt;
    const int last = lastDayOfMonth(year, month);
    int day = 0;
    if (weekDay == 0) {
        // With any day allowed, EveryWeek names day 1, LastWeek the last day, and any other month
        // week is used as the day of the month itself.
        if (monthWeek == EveryWeek)
            day = 1;
        else if (monthWeek == LastWeek)
            day = last;
        else
            day = monthWeek;
    } else if (monthWeek == LastWeek) {
        // Steps back from the last day to the wanted weekday: last day a Wednesday (3), Friday (5)
        // wanted, (3 - 5 + 7) % 7 = 5 days back.
        day = last - (isoWeekday(date(year, month, last)) - weekDay + 7) % 7;
    } else {
        // The first fitting day: day 1 a Thursday (4), Monday (1) wanted, 1 + (1 - 4 + 7) % 7 = 5.
        const int first = 1 + (weekDay - isoWeekday(date(year, month, 1)) + 7) % 7;
        const int occurrence = monthWeek == EveryWeek ? 1 : monthWeek;
        // The k-th fitting day is 7(k-1) days after the first: with the first on day 5, the third
        // is day 19.
        day = first + 7 * (occurrence - 1);
        if (day > last) // a fifth one that the month lacks: the last one
            day -= 7;
    }
    return date(year, month, day);
}

// What the algorithms need of the two clocks.
struct Moment
{
    date today;
    int nowMinutes;  // now's time of day
    int testMinutes; // the test's time of day

    // Today still counts when the test time lies ahead of now's.
    bool beforeTestTime() const { return nowMinutes < testMinutes; }
};

struct MonthCursor
{
    int year;
    int month; // 1-12

    // Counts months from year 0, so a carry needs no special case: month 12 plus 2 gives index
    // 12Y+13, which is February of year Y+1.
    void advance(long months)
    {
        const long index = static_cast<long>(year) * 12 + (month - 1) + months;
        year = static_cast<int>(index / 12);
        month = static_cast<int>(index % 12) + 1;
    }
};

// The date that a month week and a weekday name in today's month, from today on, if any:
// with every week, today when its weekday fits, else the next fitting day of this month.
std::optional<date> nthWeekdayThisMonth(std::uint8_t monthWeek, std::uint8_t weekDay,
                                        const Moment &at)
{
    const date &today = at.today;
    checkWeekday(weekDay);
    if (monthWeek == EveryWeek) {
        // Today fits only if its weekday matches or any day is allowed, and only before the test
        // time.
        if ((weekDay == 0 || isoWeekday(today) == weekDay) && at.beforeTestTime())
            return today;
        // Days to the next matching weekday, 1 to 7: from Friday (5) to Tuesday (2), (2 - 5 + 6) %
        // 7 + 1 = 4; the same weekday gives 7.
        const date next = weekDay == 0 ? today + days(1)
                                       : today + days((weekDay - isoWeekday(today) + 6) % 7 + 1);
        // A next day in another month is left to the caller's month search, so nothing is answered
        // here.
        if (next.month() == today.month())
            return next;
        return std::nullopt;
    }
    const std::optional<date> named =
        nthWeekdayDate(today.year(), today.month(), monthWeek, weekDay);
    // The named day counts if it lies later this month, or is today and the test time is still
    // ahead.
    if (named && ((*named == today && at.beforeTestTime()) || *named > today))
        return named;
    return std::nullopt;
}

date nextDaily(const DailyRecurPattern &pattern, const date &start, const Moment &at)
{
    const long n = effectiveCount(pattern.count);
    const long elapsed = (at.today - start).days();
    if (elapsed < 0)
        return start + days(n);
    const long remainder = elapsed % n;
    // Otherwise the next multiple of n: a start 10 days ago with n = 4 leaves remainder 2, so the
    // test is 2 days from today.
    if (remainder != 0)
        return at.today + days(n - remainder);
    // On a test day, today counts up to and including the test minute; otherwise the next test is
    // n days on.
    return at.nowMinutes <= at.testMinutes ? at.today : at.today + days(n);
}

date nextWeekly(const WeeklyRecurPattern &pattern, const date &start, const Moment &at)
{
    const long n = effectiveCount(pattern.count);
    // Bit 0 is Monday through bit 6 Sunday; the top bit is ignored.
    const std::uint8_t weekDays = pattern.weekDays & 0x7F;
    const int todayWeekday = isoWeekday(at.today);
    const date mondayOfToday = at.today - days(todayWeekday - 1);
    const date mondayOfStart = start - days(isoWeekday(start) - 1);
    // Weeks are counted between the Mondays of the two weeks, so the weekday of the start does not
    // matter.
    const long weeksFromStart = (mondayOfToday - mondayOfStart).days() / 7;
    // Weeks until the next selected week: with n = 3 and 4 weeks since the start, -4 mod 3 = 2
    // weeks ahead.
    long weeksAhead = positiveModulo(-weeksFromStart, n);
    if (weeksAhead == 0) {
        if ((weekDays & (1u << (todayWeekday - 1))) && at.beforeTestTime())
            return at.today;
        // Only later days of this week remain; earlier ones are past.
        for (int later = todayWeekday + 1; later <= 7; ++later) {
            if (weekDays & (1u << (later - 1)))
                return at.today + days(later - todayWeekday);
        }
        // Nothing is left this week, so the next selected week is n weeks on.
        weeksAhead = n;
    }
    const date monday = mondayOfToday + days(7 * weeksAhead);
    for (int position = 0; position < 7; ++position) {
        if (weekDays & (1u << position))
            return monday + days(position);
    }
    // With no day selected, the Monday of the target week is answered.
    return monday;
}

bool hasMonthDay(std::uint32_t monthDays, int day)
{
    // Bit d-1 of the mask is day d of the month; days outside 1 to 31 never match.
    return day >= 1 && day <= 31 && (monthDays & (1u << (day - 1)));
}

// The date a monthly pattern names in a month other than today's, if any.
std::optional<date> monthlyDateIn(const MonthlyRecurPattern &pattern, const MonthCursor &at)
{
    if (pattern.mode == MonthlyRecurPattern::NthWeekDay)
        return nthWeekdayDate(at.year, at.month, pattern.monthWeek, pattern.weekDay);
    const int last = lastDayOfMonth(at.year, at.month);
    // The first selected day that exists in the month, so a selected 31st is passed over in a
    // 30-day month.
    for (int day = 1; day <= last; ++day) {
        if (hasMonthDay(pattern.monthDays, day))
            return date(at.year, at.month, day);
    }
    return std::nullopt;
}

// The date a monthly pattern names in today's month, from today on, if any.
std::optional<date> monthlyDateThisMonth(const MonthlyRecurPattern &pattern, const Moment &at)
{
    const date &today = at.today;
    const int year = today.year();
    const int month = today.month();
    const int last = lastDayOfMonth(year, month);
    if (pattern.mode == MonthlyRecurPattern::DaySet) {
        if (hasMonthDay(pattern.monthDays, today.day()) && at.beforeTestTime())
            return today;
        for (int day = today.day() + 1; day <= last; ++day) {
            if (hasMonthDay(pattern.monthDays, day))
                return date(year, month, day);
        }
        return std::nullopt;
    }

    return nthWeekdayThisMonth(pattern.monthWeek, pattern.weekDay, at);
}

date nextMonthly(const MonthlyRecurPattern &pattern, const date &start, const Moment &at)
{
    // Only the two known modes can name a date; any other mode throws.
    if (pattern.mode != MonthlyRecurPattern::NthWeekDay
        && pattern.mode != MonthlyRecurPattern::DaySet)
        throwNoDate();
    const long n = effectiveCount(pattern.count);
    // Months between the start's month and today's, day of month ignored: start in November, today
    // in February of the next year gives 3.
    const long monthsFromStart =
        (static_cast<long>(at.today.year()) - start.year()) * 12 + at.today.month() - start.month();
    long monthsAhead = positiveModulo(-monthsFromStart, n);
    if (monthsAhead == 0) {
        if (const std::optional<date> found = monthlyDateThisMonth(pattern, at))
            return *found;
        // Nothing is left in this month, so the next selected month is n months on.
        monthsAhead = n;
    }
    MonthCursor cursor{at.today.year(), at.today.month()};
    cursor.advance(monthsAhead);
    // Steps n months at a time, since a month may name no date, as with a day set that fits no
    // month; the year check ends the loop if none ever fits.
    for (;; cursor.advance(n)) {
        checkSearchYear(cursor.year);
        if (const std::optional<date> found = monthlyDateIn(pattern, cursor))
            return *found;
    }
}

bool hasMonth(std::uint16_t months, int month)
{
    // Bit m-1 is month m.
    return months & (1u << (month - 1));
}

// The date a yearly pattern names in a month other than today's, if any.
std::optional<date> yearlyDateIn(const YearlyRecurPattern &pattern, int year, int month)
{
    if (pattern.mode == YearlyRecurPattern::NthWeekDay)
        return nthWeekdayDate(year, month, pattern.monthWeek, pattern.weekDay);
    const int day = pattern.monthDay;
    // A month date past the month's end, such as the 30th in February, names nothing for that
    // month.
    if (day >= 1 && day <= lastDayOfMonth(year, month))
        return date(year, month, day);
    return std::nullopt;
}

// The date a yearly pattern names in today's month, from today on, if any.
std::optional<date> yearlyDateThisMonth(const YearlyRecurPattern &pattern, const Moment &at)
{
    const date &today = at.today;
    if (pattern.mode == YearlyRecurPattern::NthWeekDay)
        return nthWeekdayThisMonth(pattern.monthWeek, pattern.weekDay, at);
    // The day is today: it counts only while the test time is still ahead.
    if (today.day() == pattern.monthDay && at.beforeTestTime())
        return today;
    // A later day of this month still lies ahead; an earlier one is past.
    if (today.day() < pattern.monthDay)
        return yearlyDateIn(pattern, today.year(), today.month());
    return std::nullopt;
}

date nextYearly(const YearlyRecurPattern &pattern, const date &start, const Moment &at)
{
    if (pattern.mode != YearlyRecurPattern::MonthDate
        && pattern.mode != YearlyRecurPattern::NthWeekDay)
        throwNoDate();
    const long n = effectiveCount(pattern.count);
    const int thisYear = at.today.year();
    // Years until the next selected year, counted from the start's year as in the monthly search.
    long yearsAhead = positiveModulo(-(static_cast<long>(thisYear) - start.year()), n);
    if (yearsAhead == 0) {
        const int thisMonth = at.today.month();
        if (hasMonth(pattern.months, thisMonth)) {
            if (const std::optional<date> found = yearlyDateThisMonth(pattern, at))
                return *found;
        }
        // The remaining selected months of this year, after today's month.
        for (int month = thisMonth + 1; month <= 12; ++month) {
            if (!hasMonth(pattern.months, month))
                continue;
            if (const std::optional<date> found = yearlyDateIn(pattern, thisYear, month))
                return *found;
        }
        yearsAhead = n;
    }
    // Checks each selected month of every n-th year; with no month selected, the year check throws
    // once the year passes 2254.
    for (long year = thisYear + yearsAhead;; year += n) {
        checkSearchYear(static_cast<int>(year));
        for (int month = 1; month <= 12; ++month) {
            if (!hasMonth(pattern.months, month))
                continue;
            if (const std::optional<date> found =
                    yearlyDateIn(pattern, static_cast<int>(year), month))
                return *found;
        }
    }
}

} // namespace

WeeklyRecurPattern WeeklyRecurPattern::fromWeekDays(std::uint8_t weekDays)
{
    WeeklyRecurPattern pattern;
    pattern.weekDays = weekDays;
    return pattern;
}

// Only the fields of the chosen mode are set; the others keep their defaults.
MonthlyRecurPattern MonthlyRecurPattern::fromWeekDay(MonthWeek monthWeek, std::uint8_t weekDay)
{
    MonthlyRecurPattern pattern;
    pattern.mode = NthWeekDay;
    pattern.monthWeek = monthWeek;
    pattern.weekDay = weekDay;
    return pattern;
}

MonthlyRecurPattern MonthlyRecurPattern::fromMonthDays(std::uint32_t monthDays)
{
    MonthlyRecurPattern pattern;
    pattern.mode = DaySet;
    pattern.monthDays = monthDays;
    return pattern;
}

YearlyRecurPattern YearlyRecurPattern::fromMonthDate(std::uint8_t monthDay, std::uint16_t months)
{
    YearlyRecurPattern pattern;
    pattern.mode = MonthDate;
    pattern.monthDay = monthDay;
    pattern.months = months;
    return pattern;
}

YearlyRecurPattern YearlyRecurPattern::fromWeekDay(MonthWeek monthWeek, std::uint8_t weekDay,
                                                   std::uint16_t months)
{
    YearlyRecurPattern pattern;
    pattern.mode = NthWeekDay;
    pattern.monthWeek = monthWeek;
    pattern.weekDay = weekDay;
    pattern.months = months;
    return pattern;
}

// Sets the kind together with its pattern; the patterns of other kinds are kept, but compare, save
// and nextDate ignore them.
void DaliTestSchedule::setDaily(const DailyRecurPattern &pattern)
{
    kind = Daily;
    daily = pattern;
}

void DaliTestSchedule::setWeekly(const WeeklyRecurPattern &pattern)
{
    kind = Weekly;
    weekly = pattern;
}

void DaliTestSchedule::setMonthly(const MonthlyRecurPattern &pattern)
{
    kind = Monthly;
    monthly = pattern;
}

void DaliTestSchedule::setYearly(const YearlyRecurPattern &pattern)
{
    kind = Yearly;
    yearly = pattern;
}

// Compares the time, the kind and only the pattern fields that save writes for that kind and mode.
bool DaliTestSchedule::operator==(const DaliTestSchedule &other) const
{
    if (kind != other.kind || hour != other.hour || minute != other.minute)
        return false;
    switch (kind) {
    case Daily: return daily.count == other.daily.count;
    case Weekly:
        return weekly.count == other.weekly.count && weekly.weekDays == other.weekly.weekDays;
    case Monthly:
        if (monthly.count != other.monthly.count || monthly.mode != other.monthly.mode)
            return false;
        if (monthly.mode == MonthlyRecurPattern::DaySet)
            return monthly.monthDays == other.monthly.monthDays;
        if (monthly.mode == MonthlyRecurPattern::NthWeekDay)
            return monthly.monthWeek == other.monthly.monthWeek
                   && monthly.weekDay == other.monthly.weekDay;
        return false;
    case Yearly:
        if (yearly.count != other.yearly.count || yearly.months != other.yearly.months
            || yearly.mode != other.yearly.mode)
            return false;
        if (yearly.mode == YearlyRecurPattern::NthWeekDay)
            return yearly.monthWeek == other.yearly.monthWeek
                   && yearly.weekDay == other.yearly.weekDay;
        if (yearly.mode == YearlyRecurPattern::MonthDate)
            return yearly.monthDay == other.yearly.monthDay;
        return false;
    default: return false;
    }
}

// The fields after the kind depend on the kind and mode just read, matching save; an unknown kind
// or mode reads nothing more and leaves the pattern as it was.
void DaliTestSchedule::load(InStream &in)
{
    in >> hour >> minute >> kind;
    switch (kind) {
    case Daily: in >> daily.count; break;
    case Weekly: in >> weekly.count >> weekly.weekDays; break;
    case Monthly:
        in >> monthly.count >> monthly.mode;
        if (monthly.mode == MonthlyRecurPattern::DaySet)
            in >> monthly.monthDays;
        else if (monthly.mode == MonthlyRecurPattern::NthWeekDay)
            in >> monthly.monthWeek >> monthly.weekDay;
        break;
    case Yearly:
        in >> yearly.count >> yearly.months >> yearly.mode;
        if (yearly.mode == YearlyRecurPattern::NthWeekDay)
            in >> yearly.monthWeek >> yearly.weekDay;
        else if (yearly.mode == YearlyRecurPattern::MonthDate)
            in >> yearly.monthDay;
        break;
    default: break;
    }
}

void DaliTestSchedule::save(OutStream &out) const
{
    out << hour << minute << kind;
    switch (kind) {
    case Daily: out << daily.count; break;
    case Weekly: out << weekly.count << weekly.weekDays; break;
    case Monthly:
        out << monthly.count << monthly.mode;
        if (monthly.mode == MonthlyRecurPattern::DaySet)
            out << monthly.monthDays;
        else if (monthly.mode == MonthlyRecurPattern::NthWeekDay)
            out << monthly.monthWeek << monthly.weekDay;
        break;
    case Yearly:
        out << yearly.count << yearly.months << yearly.mode;
        if (yearly.mode == YearlyRecurPattern::NthWeekDay)
            out << yearly.monthWeek << yearly.weekDay;
        else if (yearly.mode == YearlyRecurPattern::MonthDate)
            out << yearly.monthDay;
        break;
    default: break;
    }
}

void DaliTestSchedule::nextDate(const DateTime &start, DateTime &result, const DateTime &now) const
{
    // Both clocks become minutes since midnight, so 7:30 is 450, which makes the before-test-time
    // check a plain comparison.
    const Moment at{calendarDate(now), now.hours * 60 + now.minutes, hour * 60 + minute};
    const date startDate = calendarDate(start);
    switch (kind) {
    case Daily: writeDate(nextDaily(daily, startDate, at), result); return;
    case Weekly: writeDate(nextWeekly(weekly, startDate, at), result); return;
    case Monthly: writeDate(nextMonthly(monthly, startDate, at), result); return;
    case Yearly: writeDate(nextYearly(yearly, startDate, at), result); return;
    // An unknown kind has no date.
    default: throwNoDate();
    }
}

void DaliTestSchedule::nextDate(const DateTime &start, DateTime &result) const
{
    DateTime now;
    // The local time from the realtime clock serves as now.
    RealtimeClock::getLocal(now);
    nextDate(start, result, now);
}

const DaliTestSchedule &DaliTestSettings::schedule(DaliTestType type) const
{
    // Any type other than FirstDaliTest reads schedule2.
    return type == FirstDaliTest ? schedule1 : schedule2;
}

DaliTestSchedule &DaliTestSettings::schedule(DaliTestType type)
{
    return type == FirstDaliTest ? schedule1 : schedule2;
}

void DaliTestSettings::setSchedule(DaliTestType type, const DaliTestSchedule &value)
{
    // Unlike schedule(), a type that is neither test leaves both schedules unchanged.
    if (type == FirstDaliTest)
        schedule1 = value;
    else if (type == SecondDaliTest)
        schedule2 = value;
}

// Both flags, then both schedules, in the same order as save.
void DaliTestSettings::load(InStream &in)
{
    in >> flag1 >> flag2 >> schedule1 >> schedule2;
}

void DaliTestSettings::save(OutStream &out) const
{
    out << flag1 << flag2 << schedule1 << schedule2;
}
