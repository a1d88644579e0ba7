/*
 * Builds and reads the scheduling masks. Each DateTimeMask field is a bitset of allowed values,
 * and the setters shift 1-based days and months and 2000-based years to bit indices. A mask is
 * filled from a file either as a 39-byte packed mask or from an old 7-byte date and time. A setter
 * called with clearFirst leaves a single value in its set, while -1 and the listed sentinels fill
 * or empty the whole set. match and operator< take moments whose fields are already zero-based
 * indices. Out-of-range values throw std::out_of_range, which loadTimeSelection turns into a read
 * error.
 */
#include "legacy_show/timeline/datetime_mask.h"

#include "frelm_core/datetime_mask_text.h"
#include "legacy_show/show/show_streamer.h"

#include <stdexcept>

namespace Zith {
namespace RealtimeClock {

namespace {

// setOne picks between the first two messages by its set flag; testChecked uses the third.
const char *const setOutOfRange = "bitset set argument out of range";
const char *const resetOutOfRange = "bitset reset argument out of range";
const char *const testOutOfRange = "bitset test argument out of range";

// Sets or clears one bit after the optional clearing; an index outside the set throws with
// the message of the operation asked for.
template <std::size_t N>
void setOne(std::bitset<N> &bits, uint32_t index, bool set, bool clearFirst)
{
    // Clearing happens before the range check, so with clearFirst an out-of-range index still
    // leaves the set empty when it throws.
    if (clearFirst)
        bits.reset();
    if (index >= N)
        throw std::out_of_range(set ? setOutOfRange : resetOutOfRange);
    bits.set(index, set);
}

template <std::size_t N>
void setAll(std::bitset<N> &bits, bool set)
{
    if (set)
        bits.set();
    else
        bits.reset();
}

// Lowest set index, or -1 (as unsigned: above every index) when none is set.
template <std::size_t N>
uint32_t lowestSet(const std::bitset<N> &bits)
{
    for (std::size_t i = 0; i < N; ++i)
        if (bits.test(i))
            return static_cast<uint32_t>(i);
    return 0xFFFFFFFFu;
}

template <std::size_t N>
bool selects(const std::bitset<N> &bits, uint32_t value)
{
    // Out-of-range values count as unselected here instead of throwing.
    return value < N && bits.test(value);
}

template <std::size_t N>
bool testChecked(const std::bitset<N> &bits, uint32_t value)
{
    // A field outside its set makes match throw rather than return false.
    if (value >= N)
        throw std::out_of_range(testOutOfRange);
    return bits.test(value);
}

// Bits 0 to count-1 of a group of bytes, lowest bit of the first byte first.
template <std::size_t N>
void unpackGroup(std::bitset<N> &bits, const uint8_t *bytes)
{
    // For example, bit 10 comes from byte 1, bit 2; bits of the last byte beyond N are ignored.
    for (std::size_t i = 0; i < N; ++i)
        bits.set(i, (bytes[i / 8] >> (i % 8)) & 1);
}

int32_t unsetToAll(uint8_t v)
{
    // An unset field becomes -1, which every setter reads as all values of its set.
    return v == DateTime::unset ? -1 : int32_t(v);
}

} // namespace

// Empties every set, which leaves the mask invalid until each set gets a value; returns the mask
// for chaining.
DateTimeMask &DateTimeMask::reset()
{
    seconds.reset();
    minutes.reset();
    hours.reset();
    weekdays.reset();
    days.reset();
    months.reset();
    years.reset();
    return *this;
}

bool DateTimeMask::isValid() const
{
    // A mask with any empty set can match no moment.
    return seconds.any() && minutes.any() && hours.any() && weekdays.any() && days.any()
           && months.any() && years.any();
}

void DateTimeMask::setSecond(int32_t value, bool set, bool clearFirst)
{
    // -1 fills or empties the whole set, depending on set; clearFirst has no effect on that path.
    if (value == -1)
        setAll(seconds, set);
    else
        setOne(seconds, static_cast<uint32_t>(value), set, clearFirst);
}

void DateTimeMask::setMinute(int32_t value, bool set, bool clearFirst)
{
    if (value == -1)
        setAll(minutes, set);
    else
        setOne(minutes, static_cast<uint32_t>(value), set, clearFirst);
}

void DateTimeMask::setHour(int32_t value, bool set, bool clearFirst)
{
    if (value == -1)
        setAll(hours, set);
    else
        setOne(hours, static_cast<uint32_t>(value), set, clearFirst);
}

void DateTimeMask::setDayOfWeek(int32_t day, bool set, bool clearFirst)
{
    // The every-day value and -1 both address all seven weekdays; other values are 0-based
    // indices, so 8 throws.
    if (day == EVERY_DAY || day == -1)
        setAll(weekdays, set);
    else
        setOne(weekdays, static_cast<uint32_t>(day), set, clearFirst);
}

void DateTimeMask::setDay(int32_t day, bool set, bool clearFirst)
{
    // Days are 1-based, so day 31 sets bit 30; 0 and -1 address every day, while 32 or any other
    // negative value throws.
    if (day == 0 || day == -1)
        setAll(days, set);
    else
        setOne(days, static_cast<uint32_t>(day) - 1, set, clearFirst);
}

void DateTimeMask::setMonth(int32_t month, bool set, bool clearFirst)
{
    // Month 12 sets bit 11; 13 or any other negative value throws.
    if (month == 0 || month == -1)
        setAll(months, set);
    else
        setOne(months, static_cast<uint32_t>(month) - 1, set, clearFirst);
}

void DateTimeMask::setYear(int32_t year, bool set, bool clearFirst)
{
    // 2024 sets bit 24. 1999 and -1 select every year. Years before 1999 wrap to a huge index and
    // throw, as do 2100 and later.
    if (year == -1 || year == 1999)
        setAll(years, set);
    else
        setOne(years, static_cast<uint32_t>(year - 2000), set, clearFirst);
}

void DateTimeMask::setDate(int32_t year, int32_t month, int32_t day)
{
    // Each part clears its set first, so the mask holds exactly one date, or all values of any
    // part given as -1.
    setYear(year, true, true);
    setMonth(month, true, true);
    setDay(day, true, true);
}

void DateTimeMask::setTime(int32_t hour, int32_t minute, int32_t second)
{
    // Hour -1 fills the set directly; any other hour replaces the set with that single hour.
    if (hour == -1)
        hours.set();
    else
        setOne(hours, static_cast<uint32_t>(hour), true, true);
    setMinute(minute, true, true);
    setSecond(second, true, true);
}

void DateTimeMask::setDate(const DateTime &d)
{
    // DateTime fields count from 0 and from 2000, so they are shifted to the setters' forms, which
    // shift them back: d.day 0 becomes day 1 and sets bit 0.
    setYear(d.year + 2000, true, true);
    setMonth(d.month + 1, true, true);
    setDay(d.day + 1, true, true);
}

void DateTimeMask::setTime(const DateTime &d)
{
    // The hour goes straight to setOne, so an hour outside 0-23 throws rather than being read as
    // all hours.
    setOne(hours, d.hours, true, true);
    setMinute(d.minutes, true, true);
    setSecond(d.seconds, true, true);
}

void DateTimeMask::setWeekdayMask()
{
    // Sets bits 1 to 5, which are Monday to Friday in the C-library numbering the header uses.
    weekdays = std::bitset<7>(0x3E);
}

bool DateTimeMask::isWeekdayMask() const
{
    return weekdays == std::bitset<7>(0x3E);
}

bool DateTimeMask::match(const DateTime &m) const
{
    // The fields are checked in order from seconds to years and the first unselected one ends the
    // test, so a later out-of-range field is never reached.
    return testChecked(seconds, m.seconds) && testChecked(minutes, m.minutes)
           && testChecked(hours, m.hours) && testChecked(weekdays, static_cast<uint32_t>(m.weekday))
           && testChecked(days, m.day) && testChecked(months, m.month)
           && testChecked(years, m.year);
}

bool DateTimeMask::operator<(const DateTime &m) const
{
    // Works from years down to seconds. The first field whose set is not full and does not select
    // the moment's value decides, by whether that value lies below the lowest selected one. For
    // example, with years holding only bit 24, m.year 23 gives true and m.year 25 gives false.
    if (!years.all() && !selects(years, m.year))
        return m.year < lowestSet(years);
    if (!months.all() && !selects(months, m.month))
        return m.month < lowestSet(months);
    // Weekdays are consulted only when every day of the month is selected; otherwise the day set
    // decides and weekdays are ignored.
    if (days.all()) {
        const uint32_t wd = static_cast<uint32_t>(m.weekday);
        if (!weekdays.all() && !selects(weekdays, wd))
            return wd < lowestSet(weekdays);
    } else if (!selects(days, m.day)) {
        return m.day < lowestSet(days);
    }
    if (!hours.all() && !selects(hours, m.hours))
        return uint32_t(m.hours) < static_cast<uint32_t>(firstSetBit(hours));
    if (!minutes.all() && !selects(minutes, m.minutes))
        return m.minutes < lowestSet(minutes);
    // When every earlier field is full or selected, a full seconds set counts as before. Otherwise
    // the second is compared with the lowest selected one: second 10 against a lowest of 30 gives
    // true, and 30 against 30 gives false.
    if (seconds.all())
        return true;
    return m.seconds < lowestSet(seconds);
}

std::string DateTimeMask::toString() const
{
    // The offsets turn bit indices back into values as counted, years from 2000 and days and
    // months from 1, listed from years down to seconds.
    return "(" + maskToString(years, 2000) + " - " + maskToString(months, 1) + " - "
           + maskToString(days, 1) + " - " + maskToString(weekdays, 0) + " - "
           + maskToString(hours, 0) + " - " + maskToString(minutes, 0) + " - "
           + maskToString(seconds, 0) + ")";
}

bool DateTimeMask::operator==(const DateTimeMask &o) const
{
    return seconds == o.seconds && minutes == o.minutes && hours == o.hours
           && weekdays == o.weekdays && days == o.days && months == o.months && years == o.years;
}

void _loadDateTimeMask(ShowStreamer &s, DateTimeMask &mask)
{
    // Layout: seconds in bytes 0-7, minutes in 8-15, hours in 16-18, weekdays in 19, days in
    // 20-23, months in 24-25 and years in 26-38. Each group is rounded up to whole bytes, so 60
    // bits take 8 bytes and 100 take 13.
    uint8_t bytes[39];
    s.readBytes(bytes, sizeof bytes);
    unpackGroup(mask.seconds, bytes);
    unpackGroup(mask.minutes, bytes + 8);
    unpackGroup(mask.hours, bytes + 16);
    unpackGroup(mask.weekdays, bytes + 19);
    unpackGroup(mask.days, bytes + 20);
    unpackGroup(mask.months, bytes + 24);
    unpackGroup(mask.years, bytes + 26);
}

void loadTimeSelection(ShowStreamer &s, DateTimeMask &mask, bool legacyForm)
{
    if (!legacyForm) {
        _loadDateTimeMask(s, mask);
        return;
    }
    DateTime d;
    d.reset();
    _loadDateTime(s, d);
    // A damaged date of an old file must end the load like any other unreadable value, not
    // escape it as a program error.
    try {
        // Time comes first, then the date, then the weekday. Each setter clears its set first, so
        // the mask holds just the stored moment, with unset fields widened to all values.
        mask.setTime(unsetToAll(d.hours), unsetToAll(d.minutes), unsetToAll(d.seconds));
        mask.setDate(d.year == DateTime::unset ? -1 : d.year + 2000,
                     d.month == DateTime::unset ? -1 : d.month + 1,
                     d.day == DateTime::unset ? -1 : d.day + 1);
        // Stored weekdays count from 1, with 0 meaning every day. Byte 1 gives index 0, byte 8
        // gives 7 (the every-day value), and 9 or more throws.
        mask.setDayOfWeek(d.weekday == 0 ? int32_t(EVERY_DAY) : int32_t(d.weekday) - 1, true, true);
    } catch (const std::out_of_range &e) {
        throw std::runtime_error(std::string(ShowStreamer::readWriteError)
                                 + ": date and time out of range (" + e.what() + ")");
    }
}

} // namespace RealtimeClock

void _loadDateTime(ShowStreamer &s, RealtimeClock::DateTime &d)
{
    // One byte each, in the order seconds, minutes, hours, weekday, day, month, year.
    uint8_t bytes[7];
    s.readBytes(bytes, sizeof bytes);
    d.seconds = bytes[0];
    d.minutes = bytes[1];
    d.hours = bytes[2];
    d.weekday = static_cast<RealtimeClock::Day>(bytes[3]);
    d.day = bytes[4];
    d.month = bytes[5];
    d.year = bytes[6];
    // Files up to version 38 counted the day and the month from 1.
    if (s.getVersion() <= 38) {
        // Unset markers pass through unchanged; a stored day 15, for example, becomes 14.
        if (d.day != RealtimeClock::DateTime::unset)
            d.day = static_cast<uint8_t>(d.day - 1);
        if (d.month != RealtimeClock::DateTime::unset)
            d.month = static_cast<uint8_t>(d.month - 1);
    }
}

} // namespace Zith
