/*
 * Turns trigger values into short texts: MIDI messages as hex bytes with wildcard markers, and
 * date-time masks as a sentence when the mask fits a simple pattern. buildMidiSummary writes the
 * status byte from the message's type and channel, then each data byte, and closes
 * system-exclusive messages with F7; the list overload joins these summaries. dateTimeMaskToString
 * falls back to the mask's own toString whenever the mask is not one time, or hourly, on one date
 * or on a weekday set.
 */
#include "display_names/trigger_value_texts.h"

#include <bitset>
#include <cstddef>
#include <cstdint>

#include <QDate>
#include <QLocale>
#include <QObject>

#include "frelm_core/midi.h"
#include "programming/date_time_mask.h"

namespace Quorvel {

namespace {

// -- MIDI

QString hexDigits(unsigned value, int width)
{
    // Uppercase hex, zero-padded to the width: 10 with width 2 gives "0A".
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}

QString statusText(const MidiMessage &message)
{
    const unsigned type = message.getType();
    const unsigned channel = message.getChannel();
    // Extended shows F with the channel as the low digit, e.g. channel 0 gives "F0".
    if (type == MidiMessage::Extended)
        return hexDigits((0xF0u | channel) & 0xFFu, 2);
    // Any type above Extended shows as "FF".
    if (type > MidiMessage::Extended)
        return QStringLiteral("FF");
    // Any channel gives the single type digit and a question mark, e.g. type 1 gives "9?".
    if (channel == MidiMessage::AnyChannel)
        return hexDigits(type + 8u, 1) + QLatin1Char('?');
    // Otherwise type + 8 is the high digit and the channel the low one: type 1 on channel 3 gives
    // 0x93, shown as "93".
    return hexDigits(((type + 8u) * 16u | channel) & 0xFFu, 2);
}

// A wildcard data byte: its number in bits 0-2, the further bytes it covers in bits 3-4 and
// its kind in bits 5-6.
struct Wildcard
{
    // E.g. 0x8A splits into number 2, covered 1 and kind 0.
    explicit Wildcard(std::uint8_t byte)
        : number(byte & 0x07u),
          covered((byte >> 3) & 0x03u),
          kind((byte >> 5) & 0x03u)
    {}

    // Builds "<number+1,covered+1 kind letter>": 0x8A gives "<3,2c>", or "<2c>" with the number
    // hidden; a covered count of 0 prints no count at all.
    QString text(bool hideNumber) const
    {
        static const char *const kindLetters[] = {"c", "d", "x", ""};
        QString text = QStringLiteral("<");
        if (!hideNumber)
            text += QString::number(number + 1) + QLatin1Char(',');
        if (covered != 0)
            text += QString::number(covered + 1);
        return text + QLatin1String(kindLetters[kind]) + QLatin1Char('>');
    }

    unsigned number;
    unsigned covered;
    unsigned kind;
};

bool isWildcard(std::uint8_t byte)
{
    return (byte & 0x80u) != 0;
}

// A MIDI Show Control message: its wildcards are whole fields, shown as "??".
bool isShowControl(const std::vector<std::uint8_t> &data)
{
    // The size check comes first, so data[2] is never read past the end.
    return data.size() >= 3 && data[0] == 0x7F && data[2] == 0x02;
}

// -- Date-time masks

template <std::size_t N>
int lowestSetBit(const std::bitset<N> &bits)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (bits.test(i))
            return int(i);
    }
    // -1 when no bit is set.
    return -1;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The one text of these summaries that follows the user's locale.
QString systemShortDate(const QDate &date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

QString weekdayName(int weekday)
{
    switch (weekday) {
    case 0: return QObject::tr("Sunday");
    case 1: return QObject::tr("Monday");
    case 2: return QObject::tr("Tuesday");
    case 3: return QObject::tr("Wednesday");
    case 4: return QObject::tr("Thursday");
    case 5: return QObject::tr("Friday");
    // The default covers 6 and also any out-of-range value, such as -1.
    default: return QObject::tr("Saturday");
    }
}

} // namespace

QString buildMidiSummary(const MidiMessage &message, bool hideWildcardNumbers)
{
    const std::vector<std::uint8_t> &data = message.getData();
    // Only Extended messages on channel 0 count as system exclusive; only those can be Show
    // Control, and only those get the closing F7.
    const bool systemExclusive =
        message.getType() == MidiMessage::Extended && message.getChannel() == 0;
    const bool showControl = systemExclusive && isShowControl(data);

    QString text = statusText(message);
    for (std::size_t i = 0; i < data.size(); ++i) {
        text += QLatin1Char(' ');
        if (!isWildcard(data[i])) {
            text += hexDigits(data[i], 2);
        } else if (showControl) {
            // Show Control wildcards are not decoded and do not skip their covered bytes.
            text += QStringLiteral("??");
        } else {
            const Wildcard wildcard(data[i]);
            text += wildcard.text(hideWildcardNumbers);
            // A skip that runs past the last byte simply ends the loop, because the loop condition
            // checks i against the size.
            i += wildcard.covered; // the covered bytes are not shown
        }
    }
    if (systemExclusive)
        text += QStringLiteral(" F7");
    return text;
}

QString buildMidiSummary(const std::vector<MidiMessage> &messages, bool hideWildcardNumbers,
                         bool onLines)
{
    QString text;
    for (const MidiMessage &message : messages)
        text += buildMidiSummary(message, hideWildcardNumbers)
                + (onLines ? QLatin1Char('\n') : QLatin1Char(' '));
    // trimmed drops the separator after the last message; an empty list gives the empty text.
    return text.trimmed();
}

QString dateTimeMaskToString(const DateTimeMask &mask)
{
    const bool oneMinuteAndSecond = mask.minutes.count() == 1 && mask.seconds.count() == 1;
    const bool hourly = mask.hours.all() && oneMinuteAndSecond;
    const bool timeOfDay = mask.hours.count() == 1 && oneMinuteAndSecond;
    const bool singleDate =
        mask.years.count() == 1 && mask.months.count() == 1 && mask.days.count() == 1;
    const bool allDates = mask.years.all() && mask.months.all() && mask.days.all();
    const bool weekdaySet =
        mask.weekdays.count() == 1 || mask.weekdays.all() || mask.isWeekdayMask();
    // Any other mask, such as two times a day or a range of dates, keeps mask.toString().
    if (!(hourly || timeOfDay) || !(singleDate || (allDates && weekdaySet)))
        return mask.toString();

    QDate date;
    if (singleDate) {
        // Bit n of the years stands for year 2000 + n; month and day bits start at 0, so bit 0 is
        // month 1 and day 1.
        date = QDate(2000 + lowestSetBit(mask.years), lowestSetBit(mask.months) + 1,
                     lowestSetBit(mask.days) + 1);
        // A date that no calendar holds (31 February) never comes: the full text says so
        // better than a sentence without a date.
        if (!date.isValid())
            return mask.toString();
    }

    const QString minute = twoDigits(lowestSetBit(mask.minutes));
    const QString second = twoDigits(lowestSetBit(mask.seconds));
    // One hour gives hh:mm:ss, e.g. hour bit 9, minute 5 and second 0 give "09:05:00". All hours
    // give "Hourly at 05m 00s", whose words are not translated.
    QString text = timeOfDay ? twoDigits(lowestSetBit(mask.hours)) + QLatin1Char(':') + minute
                                   + QLatin1Char(':') + second
                             : QStringLiteral("Hourly at ") + minute + QStringLiteral("m ") + second
                                   + QLatin1Char('s');
    text += QLatin1Char(' ');
    // A single date is named first. After that, isWeekdayMask is tested before all(), so a mask
    // that passes both reads "on weekdays".
    if (singleDate)
        text += QObject::tr("on") + QLatin1Char(' ') + systemShortDate(date);
    else if (mask.isWeekdayMask())
        text += QObject::tr("on weekdays");
    else if (mask.weekdays.all())
        text += QObject::tr("every day");
    else
        text += QObject::tr("on") + QLatin1Char(' ') + weekdayName(lowestSetBit(mask.weekdays));
    return text;
}

} // namespace Quorvel
