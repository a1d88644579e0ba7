/*
 * Implements the seven member sets of a calendar mask: setters that add, remove or select whole
 * sets, matching and ordering against a DateTime, text, and a raw byte stream form. Each setter
 * goes through applyToSet, which maps a calendar value onto a bit by the set's first value. match
 * and operator< use a moment's components directly as bit indices, since a DateTime holds year,
 * month and day counted from zero, as setDate(const DateTime &) shows.
 */
#include "programming/date_time_mask.h"

#include <array>
#include <stdexcept>

#include "frelm_core/datetime_mask_text.h"
#include "frelm_core/stream.h"

namespace {

// Sets or clears one member of a set whose members are first, first + 1, ... The value All
// (and the set's own whole-set value) addresses every member.
template <std::size_t N>
void applyToSet(std::bitset<N> &bits, std::uint32_t value, std::uint32_t wholeSet,
                std::uint32_t first, bool set, bool clearFirst)
{
    // The whole-set test comes before clearFirst and the range check, so All or the set's own
    // whole-set value never throws and never just empties first.
    if (value == DateTimeMask::All || value == wholeSet) {
        if (set)
            bits.set();
        else
            bits.reset();
        return;
    }
    // Clearing happens before the range check, so a value that throws still leaves the set empty.
    if (clearFirst)
        bits.reset();
    // Testing value < first first keeps the unsigned value - first from wrapping. Example:
    // setYear(2099) sets bit 99; 2100 gives 100 and throws.
    if (value < first || value - first >= N) {
        throw std::out_of_range(set ? "bitset set argument out of range"
                                    : "bitset reset argument out of range");
    }
    bits.set(value - first, set);
}

template <std::size_t N>
bool contains(const std::bitset<N> &bits, std::uint32_t value)
{
    // Unlike testMember, a value outside the range is simply not a member, so operator< never
    // throws.
    return value < N && bits.test(value);
}

// Membership as a match tests it: a component outside the set's range is an error.
template <std::size_t N>
bool testMember(const std::bitset<N> &bits, std::uint32_t value)
{
    if (value >= N)
        throw std::out_of_range("bitset test argument out of range");
    return bits.test(value);
}

// Whether the value lies below the set's lowest member; an empty set has no member, so
// every value counts as below it.
template <std::size_t N>
bool belowLowest(const std::bitset<N> &bits, std::uint32_t value)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (bits.test(i))
            return value < i;
    }
    return true;
}

template <std::size_t N>
void readBlock(InStream &in, std::bitset<N> &bits)
{
    // Example: 60 bits need (60 + 7) / 8 = 8 bytes, 7 bits one byte.
    std::array<char, (N + 7) / 8> block{};
    in.readRawData(block.data(), static_cast<std::uint32_t>(block.size()));
    // Only the set's own bits are taken: stray bits past its end in a damaged or foreign
    // file are dropped rather than made into members that no setter could address.
    for (std::size_t i = 0; i < N; ++i)
        bits.set(i, (static_cast<unsigned char>(block[i / 8]) >> (i % 8)) & 1u);
}

template <std::size_t N>
void writeBlock(OutStream &out, const std::bitset<N> &bits)
{
    // The zeroed block leaves the padding bits past the set's end clear in the stream.
    std::array<char, (N + 7) / 8> block{};
    for (std::size_t i = 0; i < N; ++i) {
        if (bits.test(i))
            block[i / 8] = static_cast<char>(block[i / 8] | (1u << (i % 8)));
    }
    out.writeRawData(block.data(), static_cast<std::uint32_t>(block.size()));
}

} // namespace

void DateTimeMask::reset()
{
    seconds.reset();
    minutes.reset();
    hours.reset();
    weekdays.reset();
    days.reset();
    months.reset();
    years.reset();
}

bool DateTimeMask::isValid() const
{
    // A mask with any empty set can never match, so reset leaves it invalid until every set gets a
    // member.
    return seconds.any() && minutes.any() && hours.any() && weekdays.any() && days.any()
           && months.any() && years.any();
}

void DateTimeMask::setSecond(std::uint32_t second, bool set, bool clearFirst)
{
    applyToSet(seconds, second, All, 0, set, clearFirst);
}

void DateTimeMask::setMinute(std::uint32_t minute, bool set, bool clearFirst)
{
    applyToSet(minutes, minute, All, 0, set, clearFirst);
}

void DateTimeMask::setHour(std::uint32_t hour, bool set, bool clearFirst)
{
    applyToSet(hours, hour, All, 0, set, clearFirst);
}

void DateTimeMask::setDayOfWeek(std::uint32_t day, bool set, bool clearFirst)
{
    applyToSet(weekdays, day, DateTime::NoDay, 0, set, clearFirst);
}

void DateTimeMask::setDay(std::uint32_t day, bool set, bool clearFirst)
{
    applyToSet(days, day, 0, 1, set, clearFirst);
}

void DateTimeMask::setMonth(std::uint32_t month, bool set, bool clearFirst)
{
    applyToSet(months, month, 0, 1, set, clearFirst);
}

void DateTimeMask::setYear(std::uint32_t year, bool set, bool clearFirst)
{
    // Years are counted from 2000, so 1999 lies just below the range and serves as the whole-set
    // value.
    applyToSet(years, year, 1999, 2000, set, clearFirst);
}

void DateTimeMask::setDate(std::uint32_t year, std::uint32_t month, std::uint32_t day)
{
    setYear(year, true, true);
    setMonth(month, true, true);
    setDay(day, true, true);
}

void DateTimeMask::setTime(std::uint32_t hour, std::uint32_t minute, std::uint32_t second)
{
    if (hour == All)
        hours.set();
    else
        setHour(hour, true, true);
    setMinute(minute, true, true);
    setSecond(second, true, true);
}

void DateTimeMask::setDate(const DateTime &moment)
{
    // DateTime counts year from 2000 and month and day from zero, so one is added to reach the
    // setters' calendar values.
    setYear(moment.year + 2000u, true, true);
    setMonth(moment.month + 1u, true, true);
    setDay(moment.day + 1u, true, true);
}

void DateTimeMask::setTime(const DateTime &moment)
{
    setHour(moment.hours, true, true);
    setMinute(moment.minutes, true, true);
    setSecond(moment.seconds, true, true);
}

void DateTimeMask::setWeekdayMask()
{
    // 0x3E holds bits 1 to 5, Monday to Friday with bit 0 Sunday.
    weekdays = std::bitset<7>(0x3E);
}

bool DateTimeMask::isWeekdayMask() const
{
    return weekdays == std::bitset<7>(0x3E);
}

bool DateTimeMask::match(const DateTime &moment) const
{
    // The tests short-circuit in this order, so a component out of range throws only if every
    // earlier component matched.
    return testMember(seconds, moment.seconds) && testMember(minutes, moment.minutes)
           && testMember(hours, moment.hours) && testMember(weekdays, moment.weekday)
           && testMember(days, moment.day) && testMember(months, moment.month)
           && testMember(years, moment.year);
}

bool DateTimeMask::operator<(const DateTime &moment) const
{
    // A full set passes any value, the out-of-range ones included; a component in its set passes
    // on to the next smaller one.
    if (!years.all() && !contains(years, moment.year))
        return belowLowest(years, moment.year);
    if (!months.all() && !contains(months, moment.month))
        return belowLowest(months, moment.month);
    // With every day of the month allowed the weekdays decide; otherwise only the days do.
    if (days.all()) {
        if (!weekdays.all() && !contains(weekdays, moment.weekday))
            return belowLowest(weekdays, moment.weekday);
    } else if (!contains(days, moment.day)) {
        return belowLowest(days, moment.day);
    }
    if (!hours.all() && !contains(hours, moment.hours))
        return belowLowest(hours, moment.hours);
    if (!minutes.all() && !contains(minutes, moment.minutes))
        return belowLowest(minutes, moment.minutes);
    // The seconds decide without a membership test: a moment on or after the lowest selected
    // second is not before. Example: seconds {30} give false at second 30 and true at second 10.
    if (seconds.all())
        return true;
    return belowLowest(seconds, moment.seconds);
}

bool DateTimeMask::operator==(const DateTimeMask &other) const
{
    // The same sets give the same text and validity, and only they do.
    return seconds == other.seconds && minutes == other.minutes && hours == other.hours
           && weekdays == other.weekdays && days == other.days && months == other.months
           && years == other.years;
}

QString DateTimeMask::toString() const
{
    // The parts run from year down to second, the reverse of the stream order, and each gets the
    // base of its first bit.
    return QStringLiteral("(%1 - %2 - %3 - %4 - %5 - %6 - %7)")
        .arg(QString::fromStdString(maskToString(years, 2000)),
             QString::fromStdString(maskToString(months, 1)),
             QString::fromStdString(maskToString(days, 1)),
             QString::fromStdString(maskToString(weekdays, 0)),
             QString::fromStdString(maskToString(hours, 0)),
             QString::fromStdString(maskToString(minutes, 0)),
             QString::fromStdString(maskToString(seconds, 0)));
}

void DateTimeMask::load(InStream &in)
{
    // The order seconds to years must match save; the stream holds no tags or lengths to check it
    // by.
    readBlock(in, seconds);
    readBlock(in, minutes);
    readBlock(in, hours);
    readBlock(in, weekdays);
    readBlock(in, days);
    readBlock(in, months);
    readBlock(in, years);
}

void DateTimeMask::save(OutStream &out) const
{
    writeBlock(out, seconds);
    writeBlock(out, minutes);
    writeBlock(out, hours);
    writeBlock(out, weekdays);
    writeBlock(out, days);
    writeBlock(out, months);
    writeBlock(out, years);
}
