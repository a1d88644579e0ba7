#pragma once

#include <QString>
#include <cstdint>

// The process's clocks and the texts of durations.
class Time
{
public:
    // Milliseconds since the first call of this operation (the first call returns 0 or
    // a few milliseconds). Never goes backwards.
    static std::uint64_t getCurrent();

    // Milliseconds since the machine booted; 0 when the clock cannot be read.
    static std::int64_t millisecsSinceBoot();

    // Microseconds since the machine booted, from a monotonic clock; 0 when the clock
    // cannot be read.
    static std::uint64_t microsecsSinceBoot();

    // Clock form: hours, minutes and seconds between colons with a fraction of
    // `precision` digits (1 to 3; other precisions write none) or, with frames set,
    // "." and a two-digit frame number at the frame rate given as precision. The
    // compact form leaves out leading zero fields and padding.
    static QString millisecsToText(std::int32_t millisecs, std::uint32_t precision, bool frames,
                                   bool compact);

    // Exact form such as "1d 2h 3m 4.5s" with up to `precision` (0 to 3) decimals of
    // the seconds, rounded; 0 gives an empty text.
    static QString millisecsToExactText(std::int32_t millisecs, std::uint32_t precision);
};

std::int32_t _hMSDToCentisecs(std::uint32_t hours, std::uint32_t minutes, std::uint32_t seconds,
                              std::uint32_t tenths);
void _centisecsToHMSD(std::int32_t centisecs, std::uint32_t &hours, std::uint32_t &minutes,
                      std::uint32_t &seconds, std::uint32_t &tenths);

// A count of centiseconds as "1h 2m 3.45s" (zero fields left out; 0 gives "0s").
QString _centisecsToString(std::int32_t centisecs);

// The reverse of _centisecsToString: hours, minutes and seconds, each optional, a bare
// number counting as seconds; at most 24 hours.
std::int32_t _stringToCentisecs(QString text);
