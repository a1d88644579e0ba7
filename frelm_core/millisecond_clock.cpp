/*
 * Reads a boot-time clock for the process's time stamps and converts durations between
 * milliseconds or centiseconds and text. getCurrent subtracts a base taken once on first use, so
 * its readings start near zero. The clock-form and exact-form writers work on milliseconds. The
 * centisecond helpers pair _centisecsToString with _stringToCentisecs, which reads hours, minutes
 * and seconds through figureToCentisecs and caps the sum at 24 hours.
 */
#include "frelm_core/millisecond_clock.h"

#include <QRegularExpression>

#include <time.h>

namespace {

// The boot-time clock counts from boot, includes time spent suspended and never steps
// with the wall clock, so differences of its readings are true elapsed times.
bool readBootClock(struct timespec &now)
{
    return clock_gettime(CLOCK_BOOTTIME, &now) == 0;
}

std::uint64_t baseMillisecs()
{
    // A function-local static is set once, on the first call, and every later call returns the
    // same base.
    static const std::uint64_t base = static_cast<std::uint64_t>(Time::millisecsSinceBoot());
    return base;
}

// 24 * 3600 * 100 = 8,640,000.
constexpr std::int64_t maxCentisecs = 8640000; // 24 hours

// A figure of the duration text: a whole number, or seconds with a decimal fraction
// (only hundredths count). Anything else counts 0; a figure too big for the 24-hour
// limit is held at the limit's worth of its unit.
std::int64_t figureToCentisecs(const QString &figure, std::int64_t centisecsPerUnit,
                               bool allowFraction)
{
    if (figure.isEmpty())
        return 0;
    const int point = figure.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? figure : figure.left(point);
    const QString fraction = point < 0 ? QString() : figure.mid(point + 1);
    if (point >= 0 && !allowFraction)
        return 0;
    // A sign, a second point or any other non-digit in either part makes the figure 0.
    for (const QChar c : whole + fraction) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return 0;

    std::int64_t result = 0;
    for (const QChar c : whole) {
        result = result * 10 + (c.unicode() - '0');
        // Checking per digit stops long digit strings before they can overflow; the value one past
        // the limit is brought back to the limit by the caller's cap.
        if (result * centisecsPerUnit > maxCentisecs)
            return maxCentisecs + 1;
    }
    result *= centisecsPerUnit;
    // Tenths weigh 10 and hundredths 1; further digits are dropped, so "1.257" seconds gives 100 +
    // 20 + 5 = 125.
    if (fraction.size() >= 1)
        result += (fraction.at(0).unicode() - '0') * 10;
    if (fraction.size() >= 2)
        result += fraction.at(1).unicode() - '0';
    return result;
}

} // namespace

std::uint64_t Time::getCurrent()
{
    // The base is read before the current time, so the first call cannot come out negative.
    const std::uint64_t base = baseMillisecs();
    return static_cast<std::uint64_t>(millisecsSinceBoot()) - base;
}

std::int64_t Time::millisecsSinceBoot()
{
    struct timespec now;
    if (!readBootClock(now))
        return 0;
    // Nanoseconds are truncated to whole milliseconds.
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::uint64_t Time::microsecsSinceBoot()
{
    struct timespec now;
    if (!readBootClock(now))
        return 0;
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u
           + static_cast<std::uint64_t>(now.tv_nsec / 1000);
}

QString Time::millisecsToText(std::int32_t millisecs, std::uint32_t precision, bool frames,
                              bool compact)
{
    if (millisecs < 0) {
        // No caller passes a negative duration; write it as its size with a sign.
        const std::int64_t size = -static_cast<std::int64_t>(millisecs);
        // Negating INT32_MIN gives 2147483648, which does not fit, so that size is written as
        // INT32_MAX.
        if (size > INT32_MAX)
            return QStringLiteral("-") + millisecsToText(INT32_MAX, precision, frames, compact);
        return QStringLiteral("-")
               + millisecsToText(static_cast<std::int32_t>(size), precision, frames, compact);
    }

    const std::uint32_t ms = static_cast<std::uint32_t>(millisecs);
    const std::uint32_t wholeSeconds = ms / 1000;
    const std::uint32_t hours = wholeSeconds / 3600;
    // Minutes within the hour: 3725000 ms is 3725 s, so 1 hour, 62 - 60 = 2 minutes and 5 seconds,
    // giving "01:02:05" in the full form.
    const std::uint32_t minutes = wholeSeconds / 60 - hours * 60;
    const std::uint32_t seconds = wholeSeconds % 60;
    const std::uint32_t rest = ms - wholeSeconds * 1000;

    QString text;
    bool hoursWritten = false;
    bool minutesWritten = false;
    // Compact leaves out zero hours, and zero minutes when there are no hours, and pads only after
    // a written higher field: 65000 ms at precision 1 gives "1:05.0".
    if (!compact || hours > 0) {
        if (!compact && hours < 10)
            text += QLatin1Char('0');
        text += QString::number(hours) + QLatin1Char(':');
        hoursWritten = true;
    }
    if (!compact || minutes != 0 || hours > 0) {
        if (minutes < 10 && (!compact || hoursWritten))
            text += QLatin1Char('0');
        text += QString::number(minutes) + QLatin1Char(':');
        minutesWritten = true;
    }
    if (seconds < 10 && (!compact || hoursWritten || minutesWritten))
        text += QLatin1Char('0');
    text += QString::number(seconds);

    if (!frames) {
        std::uint32_t fraction = 0;
        // The milliseconds are truncated to the wanted digits: 678 at precision 2 gives ".67".
        switch (precision) {
        case 1: fraction = rest / 100; break;
        case 2: fraction = rest / 10; break;
        case 3: fraction = rest; break;
        default: return text;
        }
        text +=
            QStringLiteral(".%1").arg(fraction, static_cast<int>(precision), 10, QLatin1Char('0'));
    } else {
        // The frame is rest * rate / 1000 rounded to nearest: 520 ms at 25 gives (13000 + 500) /
        // 1000 = 13, written ".13".
        const std::uint32_t frame =
            static_cast<std::uint32_t>((static_cast<std::uint64_t>(rest) * precision + 500) / 1000);
        text += QStringLiteral(".%1").arg(frame, 2, 10, QLatin1Char('0'));
    }
    return text;
}

QString Time::millisecsToExactText(std::int32_t millisecs, std::uint32_t precision)
{
    if (millisecs < 0) {
        const std::int64_t size = -static_cast<std::int64_t>(millisecs);
        return QStringLiteral("-")
               + millisecsToExactText(
                   static_cast<std::int32_t>(qMin<std::int64_t>(size, INT32_MAX)), precision);
    }

    std::int64_t ms = millisecs;
    switch (precision) {
    // Half of the last shown unit is added before the split, so carries pass into seconds, minutes
    // and days: 1999 ms at precision 1 becomes 2049 and gives "2s".
    case 0: ms += 500; break;
    case 1: ms += 50; break;
    case 2: ms += 5; break;
    default: break;
    }

    const std::int64_t days = ms / 86400000;
    const std::int64_t hours = (ms % 86400000) / 3600000;
    const std::int64_t minutes = (ms % 3600000) / 60000;
    const std::int64_t seconds = (ms % 60000) / 1000;
    const std::int64_t rest = ms % 1000;

    std::int64_t fraction = 0;
    switch (precision) {
    // The fraction stays in milliseconds with only the kept digits, e.g. 617 at precision 1 gives
    // 600.
    case 1: fraction = rest / 100 * 100; break;
    case 2: fraction = rest / 10 * 10; break;
    case 3: fraction = rest; break;
    default: break;
    }

    QString text;
    if (days != 0)
        text += QString::number(days) + QStringLiteral("d ");
    if (hours != 0)
        text += QString::number(hours) + QStringLiteral("h ");
    if (minutes != 0)
        text += QString::number(minutes) + QStringLiteral("m ");
    if (seconds != 0 || fraction != 0) {
        text += QString::number(seconds);
        // Trailing zero decimals are dropped: 500 ms at precision 3 gives ".5", 50 ms at precision
        // 2 gives ".05".
        if (precision != 0 && fraction != 0)
            text += QLatin1Char('.') + QString::number(fraction / 100);
        if (precision >= 2 && fraction % 100 != 0)
            text += QString::number(fraction / 10 % 10);
        if (precision >= 3 && fraction % 10 != 0)
            text += QString::number(fraction % 10);
        text += QLatin1Char('s');
    }
    // Removes the space left after the last field when no seconds are written.
    return text.trimmed();
}

std::int32_t _hMSDToCentisecs(std::uint32_t hours, std::uint32_t minutes, std::uint32_t seconds,
                              std::uint32_t tenths)
{
    // Computed in unsigned arithmetic and then cast; 1 h 2 m 3 s 4 tenths gives 360000 + 12000 +
    // 300 + 40 = 372340.
    return static_cast<std::int32_t>(hours * 360000u + minutes * 6000u + seconds * 100u
                                     + tenths * 10u);
}

void _centisecsToHMSD(std::int32_t centisecs, std::uint32_t &hours, std::uint32_t &minutes,
                      std::uint32_t &seconds, std::uint32_t &tenths)
{
    if (centisecs < 0) {
        hours = 0;
        minutes = 0;
        seconds = 0;
        tenths = static_cast<std::uint32_t>(centisecs / 10);
        return;
    }
    // 372345 splits into 1 hour, 12345 / 6000 = 2 minutes, 345 / 100 = 3 seconds and 45 / 10 = 4
    // tenths.
    hours = static_cast<std::uint32_t>(centisecs / 360000);
    minutes = static_cast<std::uint32_t>((centisecs % 360000) / 6000);
    seconds = static_cast<std::uint32_t>((centisecs % 6000) / 100);
    tenths = static_cast<std::uint32_t>((centisecs % 100) / 10);
}

QString _centisecsToString(std::int32_t centisecs)
{
    if (centisecs < 0) {
        const std::int64_t size = -static_cast<std::int64_t>(centisecs);
        return QStringLiteral("-")
               + _centisecsToString(static_cast<std::int32_t>(qMin<std::int64_t>(size, INT32_MAX)));
    }

    std::uint32_t hours, minutes, seconds, tenths;
    _centisecsToHMSD(centisecs, hours, minutes, seconds, tenths);
    // The split keeps only tenths, so the hundredths are taken again here.
    const int rest = centisecs % 100;

    QString text;
    if (hours != 0)
        text += QString::number(hours) + QStringLiteral("h ");
    if (minutes != 0)
        text += QString::number(minutes) + QStringLiteral("m ");
    // Seconds are written when nonzero or when nothing else was, so 0 gives "0s"; 372345 gives "1h
    // 2m 3.45s".
    if (seconds != 0 || text.isEmpty()) {
        text += QString::number(seconds);
        if (rest != 0) {
            text += QLatin1Char('.') + QString::number(rest / 10);
            if (rest % 10 != 0)
                text += QString::number(rest % 10);
        }
        text += QLatin1Char('s');
    }
    return text.trimmed();
}

std::int32_t _stringToCentisecs(QString text)
{
    // A bare number counts as seconds.
    text += QLatin1Char('s');
    static const QRegularExpression pattern(
        QStringLiteral("((\\d+)[Hh])?\\s*((\\d+)[Mm])?\\s*(([\\d|\\.]+)[Ss])?"));
    // Anchored at the start with every group optional, so the match always succeeds; a missing
    // group captures an empty figure, which counts 0.
    const QRegularExpressionMatch match = pattern.match(text, 0, QRegularExpression::NormalMatch,
                                                        QRegularExpression::AnchoredMatchOption);

    // Hours and minutes must be whole numbers; only seconds take a fraction.
    const std::int64_t total = figureToCentisecs(match.captured(2), 360000, false)
                               + figureToCentisecs(match.captured(4), 6000, false)
                               + figureToCentisecs(match.captured(6), 100, true);
    return static_cast<std::int32_t>(qMin(total, maxCentisecs));
}
