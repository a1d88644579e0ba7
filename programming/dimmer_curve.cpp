/*
 * Builds the eight built-in dimmer curves as 256-entry level tables, leaves adding the ones a
 * database lacks to CurveTables, and maps 8-bit or 16-bit input levels through a curve's table. A
 * curve is streamed as its name and then its 256 levels, and load reads them in that order.
 */
#include "programming/dimmer_curve.h"

#include <QCoreApplication>

#include <algorithm>

#include "frelm_core/stream.h"
#include "programming/curve_tables.h"

namespace {

// Indexed by curve id; QT_TRANSLATE_NOOP only marks the names, and makeDefault translates them in
// the same context.
const char *const DefaultNames[DimmerCurve::DefaultCount] = {
    QT_TRANSLATE_NOOP("Dimmer curve name", "Linear"),
    QT_TRANSLATE_NOOP("Dimmer curve name", "NonDim"),
    QT_TRANSLATE_NOOP("Dimmer curve name", "5% Preheat"),
    QT_TRANSLATE_NOOP("Dimmer curve name", "10% Preheat"),
    QT_TRANSLATE_NOOP("Dimmer curve name", "Accelerate"),
    QT_TRANSLATE_NOOP("Dimmer curve name", "Brake"),
    QT_TRANSLATE_NOOP("Dimmer curve name", "Damped"),
    QT_TRANSLATE_NOOP("Dimmer curve name", "Square Law"),
};

// The shaped curves 4 to 7 by their levels at 0, 32, 64, ..., 224 and 255, straight between.
const std::uint8_t ShapedCurveAnchors[4][9] = {
    {0, 7, 17, 27, 42, 67, 129, 193, 255},      // Accelerate
    {0, 64, 128, 189, 213, 228, 239, 248, 255}, // Brake
    {0, 7, 17, 32, 129, 223, 239, 248, 255},    // Damped
    {0, 82, 121, 151, 177, 199, 219, 238, 255}, // Square Law
};

// Rounds the straight line between two anchors. Level 40 in Accelerate: segment 1, from 32 to 64,
// between 7 and 17, gives 7 + (10 * 8 + 16) / 32 = 10. The last segment spans 224 to 255, so level
// 255 lands exactly on the final anchor.
std::uint8_t throughAnchors(const std::uint8_t (&anchors)[9], int level)
{
    const int segment = std::min(level / 32, 7);
    const int from = segment * 32;
    const int to = segment == 7 ? 255 : from + 32;
    const int a = anchors[segment];
    const int b = anchors[segment + 1];
    return static_cast<std::uint8_t>(a
                                     + ((b - a) * (level - from) + (to - from) / 2) / (to - from));
}

} // namespace

DimmerCurve DimmerCurve::makeDefault(std::uint32_t id)
{
    DimmerCurve curve;
    // An id past the built-ins gives an unnamed curve with every level 0.
    if (id >= DefaultCount)
        return curve;
    curve.name = QCoreApplication::translate("Dimmer curve name", DefaultNames[id]);
    for (int level = 0; level < 256; ++level) {
        int dimmed = level;
        switch (id) {
        case 0: break;
        case 1: dimmed = level == 0 ? 0 : 255; break;
        // The preheat curves never go below their floor and are linear above it.
        case 2: dimmed = std::max(12, level); break;
        case 3: dimmed = std::max(25, level); break;
        default: dimmed = throughAnchors(ShapedCurveAnchors[id - 4], level); break;
        }
        curve.levels[std::size_t(level)] = static_cast<std::uint8_t>(dimmed);
    }
    return curve;
}

void DimmerCurve::initialiseDefaults(std::uint32_t dbId)
{
    CurveTables::addMissingDefaults<DimmerCurve>(dbId);
}

std::uint8_t DimmerCurve::lookup8(std::int32_t level) const
{
    return levels[std::size_t(std::clamp(level, 0, 255))];
}

std::int32_t DimmerCurve::lookup16(std::int32_t level) const
{
    if (level <= 0)
        return levels[0] * 257;
    if (level >= 0xFFFF)
        return levels[255] * 257;
    // Maps 0..65535 onto the 255 gaps between entries, with entries scaled by 257 so 255 becomes
    // 65535. Level 32768 gives i 127 and fraction 32768, halfway between entries 127 and 128. The
    // checks above keep i at most 254.
    const std::int64_t scaledLevel = std::int64_t(level) * 255;
    const std::size_t i = std::size_t(scaledLevel >> 16);
    const std::int64_t a = levels[i] * 257;
    const std::int64_t b = levels[i + 1] * 257;
    return static_cast<std::int32_t>(a + (((b - a) * (scaledLevel & 0xFFFF) + 0x8000) >> 16));
}

bool DimmerCurve::operator==(const DimmerCurve &other) const
{
    return name == other.name && levels == other.levels;
}

void DimmerCurve::load(InStream &in)
{
    in >> name;
    for (std::uint8_t &level : levels)
        in >> level;
}

void DimmerCurve::save(OutStream &out) const
{
    out << name;
    for (const std::uint8_t &level : levels)
        out << level;
}
