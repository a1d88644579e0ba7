#pragma once

#include <bitset>
#include <cstdint>

#include <QString>

#include "frelm_core/datetime.h"

class InStream;
class OutStream;

// The calendar moments at which a schedule fires: seven independent sets, one for each of
// second, minute, hour, weekday, day of the month, month and year. A moment matches when
// every one of its components lies in its set. Trigger kind 6 and condition kind 2 carry
// one, framed by the class tag.
class DateTimeMask
{
public:
    static std::uint32_t _getClassTag() { return 161; }
    std::uint32_t getInstanceTag() const { return _getClassTag(); }

    using Day = DateTime::Day;

    // Selects the whole set in every setter below (besides each setter's own whole-set
    // value: 7 weekdays, day 0, month 0, year 1999).
    static constexpr std::uint32_t All = 0xFFFFFFFFu;

    std::bitset<60> seconds; // bit i: second i
    std::bitset<60> minutes; // bit i: minute i
    std::bitset<24> hours;   // bit i: hour i
    std::bitset<7> weekdays; // bit i: weekday i (0 Sunday)
    std::bitset<31> days;    // bit i: day of the month i + 1
    std::bitset<12> months;  // bit i: month i + 1
    std::bitset<100> years;  // bit i: year 2000 + i

    // Empties all seven sets.
    void reset();
    // True when no set is empty.
    bool isValid() const;

    // Each setter takes (value, set, clear first). The whole-set value sets the whole set
    // when `set` is true and empties it otherwise, ignoring clear first. Any other value:
    // clear first empties the set, then the value's member is set or cleared; a value
    // outside the range throws std::out_of_range ("bitset set argument out of range" or
    // "bitset reset argument out of range"), leaving the set as clear first made it.
    void setSecond(std::uint32_t second, bool set, bool clearFirst); // 0-59
    void setMinute(std::uint32_t minute, bool set, bool clearFirst); // 0-59
    void setHour(std::uint32_t hour, bool set, bool clearFirst);     // 0-23
    void setDayOfWeek(std::uint32_t day, bool set, bool clearFirst); // 0-6; 7 all
    void setDay(std::uint32_t day, bool set, bool clearFirst);       // 1-31; 0 all
    void setMonth(std::uint32_t month, bool set, bool clearFirst);   // 1-12; 0 all
    void setYear(std::uint32_t year, bool set, bool clearFirst);     // 2000-2099; 1999 all

    // Selects exactly this year, month and day (each may be its whole-set value).
    void setDate(std::uint32_t year, std::uint32_t month, std::uint32_t day);
    // Hour All adds every hour; any other hour replaces the hours by it. Then exactly this
    // minute and second (each may be All).
    void setTime(std::uint32_t hour, std::uint32_t minute, std::uint32_t second);
    // Exactly the moment's date, or its time of day.
    void setDate(const DateTime &moment);
    void setTime(const DateTime &moment);

    // Monday to Friday.
    void setWeekdayMask();
    bool isWeekdayMask() const;

    // Whether the moment matches, testing second, minute, hour, weekday, day, month and
    // year in that order. A component reached outside its range (the unset value 255
    // included) throws std::out_of_range "bitset test argument out of range".
    bool match(const DateTime &moment) const;

    // Whether the moment lies before the mask's next matching moment, judged at the first
    // component (from the year down) where the moment is not selected.
    bool operator<(const DateTime &moment) const;

    bool operator==(const DateTimeMask &other) const;
    bool operator!=(const DateTimeMask &other) const { return !(*this == other); }

    // "(years - months - days - weekdays - hours - minutes - seconds)", each part "*" for the
    // whole set, "?" for an empty one, else its members in runs ("1-3,5").
    QString toString() const;

    // Seven raw blocks of 8, 8, 3, 1, 4, 2 and 13 bytes (seconds first), bit i of a set in
    // bit i mod 8 of byte i div 8.
    void load(InStream &in);
    void save(OutStream &out) const;

    // Bytes of the stream form.
    static constexpr std::uint32_t streamSize = 39;
};
