#pragma once

// Filling the %n markers of the one-line texts. For the display names' own source files.
//
// Every value goes in in one pass: the first value replaces the lowest-numbered marker, the
// second the next one up, and so on, and the text a value brings in is never searched for
// markers. A scene named "50%2 off" thus stays as it is named, whatever is filled after it.
// Numbers are written in the C locale, whatever the machine's.

#include <cstdint>
#include <type_traits>

#include <QString>

namespace Quorvel::TextFilling {

inline QString valueText(const QString &text)
{
    return text;
}

template <class Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
QString valueText(Integer value)
{
    if constexpr (std::is_signed_v<Integer>)
        return QString::number(static_cast<qlonglong>(value));
    else
        return QString::number(static_cast<qulonglong>(value));
}

template <class... Values>
QString fill(const QString &format, const Values &...values)
{
    static_assert(sizeof...(Values) > 0, "nothing to fill in");
    // One value takes QString::arg's single form; more take its one-pass multi-value form.
    return format.arg(valueText(values)...);
}

// A number in the general format with six significant digits, trailing zeros dropped:
// 1.5, 2, 0.1, 1234.57.
inline QString generalNumber(double value)
{
    return QString::number(value, 'g', 6);
}

// A time kept in milliseconds, shown in seconds.
inline QString seconds(double milliseconds)
{
    return generalNumber(milliseconds / 1000.0);
}

} // namespace Quorvel::TextFilling
