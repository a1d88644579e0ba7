/*
 * Builds the built-in crossfade paths and implements a path's lookups and streaming, leaving
 * sampling, interpolation and the sample format to CurveTables. makeDefault takes a translated
 * name from the table and fills the samples from defaultPercent. lookup scales the interpolated
 * progress onto a from–to range.
 */
#include "programming/crossfade_path.h"

#include <QCoreApplication>

#include <cmath>

#include "frelm_core/stream.h"

namespace {

const char *const DefaultNames[CrossfadePath::DefaultCount] = {
    QT_TRANSLATE_NOOP("XFade Path", "Default"), QT_TRANSLATE_NOOP("XFade Path", "Linear"),
    QT_TRANSLATE_NOOP("XFade Path", "Start"),   QT_TRANSLATE_NOOP("XFade Path", "End"),
    QT_TRANSLATE_NOOP("XFade Path", "Braked"),  QT_TRANSLATE_NOOP("XFade Path", "Accelerated"),
    QT_TRANSLATE_NOOP("XFade Path", "Damped"),  QT_TRANSLATE_NOOP("XFade Path", "Overshoot"),
};

const double Pi = 3.14159265358979323846;

// The built-in progress of a path in percent at sample i (x = i / 127).
double defaultPercent(std::uint32_t id, std::size_t i, double x)
{
    switch (id) {
    case 0:
    // Ids 0 and 1 share the straight line.
    case 1: return 100 * x;
    // Start holds the end level from the first sample; End holds the start level throughout.
    case 2: return 100;
    case 3: return 0;
    case 4: return 100 * x * x;
    case 5: return 100 * (1 - (1 - x) * (1 - x));
    // A cosine ease: 0, 50 and 100 at x = 0, 0.5 and 1.
    case 6: return 50 * (1 - std::cos(Pi * x));
    default:
        // Overshoot: almost straight to the end level at sample 98, then a bulge of 10 %
        // above it that settles back by the last sample.
        if (i < 98)
            return double(i) * 1.0236;
        return 100 + 10 * std::sin(Pi * double(i - 98) / 29.0);
    }
}

} // namespace

CrossfadePath CrossfadePath::makeDefault(std::uint32_t id)
{
    CrossfadePath path;
    // An id past the table gives a path with an empty name and value-initialised samples.
    if (id >= DefaultCount)
        return path;
    path.name = QCoreApplication::translate("XFade Path", DefaultNames[id]);
    path.samples =
        CurveTables::sampled([id](std::size_t i, double x) { return defaultPercent(id, i, x); });
    return path;
}

void CrossfadePath::initialiseDefaults(std::uint32_t dbId)
{
    CurveTables::addMissingDefaults<CrossfadePath>(dbId);
}

std::int32_t CrossfadePath::lookupFraction(std::int32_t fraction) const
{
    return CurveTables::interpolated(samples, fraction);
}

std::int32_t CrossfadePath::lookup(std::int32_t from, std::int32_t to, std::int32_t fraction) const
{
    const std::int64_t progress = lookupFraction(fraction);
    // The 64-bit product keeps (to - from) * progress from overflowing, and + 0x8000 rounds the
    // 16.16 result: from 0 to 3 at progress 0x8000 gives (98304 + 32768) >> 16 = 2.
    return static_cast<std::int32_t>(from
                                     + (((std::int64_t(to) - from) * progress + 0x8000) >> 16));
}

bool CrossfadePath::operator==(const CrossfadePath &other) const
{
    return name == other.name && samples == other.samples;
}

void CrossfadePath::load(InStream &in)
{
    in >> name;
    CurveTables::loadSamples(in, samples);
}

void CrossfadePath::save(OutStream &out) const
{
    out << name;
    CurveTables::saveSamples(out, samples);
}
