#pragma once

// Pieces of the presets' one-line parameter summaries. Every piece of language is translated
// (context QObject) before its placeholders are filled.

#include <cstdint>

#include <QString>

#include "programming/colour_gradient.h"
#include "programming/rgb_data.h"

namespace PresetSummary {

// "%1,%2,%3" of red, green and blue, or "transparent" for a colour whose alpha is 0.
QString colourText(const RGBData &colour);
// A translated pattern of two colours ("... (%1), ... (%2)") filled with their texts.
QString colourPairText(const QString &pattern, const RGBData &first, const RGBData &second);
// "Period %1s" with the period in seconds, or "Count %1".
QString loopText(bool usePeriod, std::uint32_t periodOrCount);
// A pulse width: the plain amount when it is measured in fixels or pixels, else "%1%".
QString pulseWidthText(bool absolute, std::uint32_t width);
// "(%1,%2,%3) at %4%, " for each point in position order, the position in whole percent.
QString gradientText(const ColourGradient &gradient);

} // namespace PresetSummary
