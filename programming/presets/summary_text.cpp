/*
 * Turns colours, loop settings, pulse widths and gradients into the text pieces that the preset
 * summaries are built from.
 */
#include "programming/presets/summary_text.h"

#include <QObject>

namespace PresetSummary {

QString colourText(const RGBData &colour)
{
    if (colour.fourth == 0)
        return QObject::tr("transparent");
    return QStringLiteral("%1,%2,%3")
        .arg(unsigned(colour.red))
        .arg(unsigned(colour.green))
        .arg(unsigned(colour.blue));
}

QString colourPairText(const QString &pattern, const RGBData &first, const RGBData &second)
{
    return pattern.arg(colourText(first), colourText(second));
}

QString loopText(bool usePeriod, std::uint32_t periodOrCount)
{
    // The period is in milliseconds: 2500 gives "Period 2.5s".
    if (usePeriod)
        return QObject::tr("Period %1s").arg(periodOrCount / 1000.0);
    return QObject::tr("Count %1").arg(periodOrCount);
}

QString pulseWidthText(bool absolute, std::uint32_t width)
{
    return absolute ? QObject::tr("%1").arg(width) : QObject::tr("%1%").arg(width);
}

QString gradientText(const ColourGradient &gradient)
{
    QString text;
    for (const auto &point : gradient.points()) {
        const RGBData &colour = point.second.colour;
        text += QObject::tr("(%1,%2,%3) at %4%, ")
                    .arg(unsigned(colour.red))
                    .arg(unsigned(colour.green))
                    .arg(unsigned(colour.blue))
                    .arg(point.first * 100u / 65535u);
    }
    // Every point leaves a trailing ", ", and an empty gradient gives an empty string.
    return text;
}

} // namespace PresetSummary
