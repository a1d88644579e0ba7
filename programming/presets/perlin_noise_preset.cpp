#include "programming/presets/perlin_noise_preset.h"

#include <algorithm>
#include <cmath>

#include <QObject>

#include "programming/contour_generator.h"
#include "programming/minimal_standard_random.h"
#include "programming/presets/look_effect_helpers.h"
#include "programming/presets/pixel_preset_support.h"
#include "programming/presets/summary_text.h"
#include "programming/timeline_fragment.h"

namespace PerlinNoisePreset {

namespace {

// From this octave on the noise scale 2^i overflows a float and the noise there is 0: the
// octaves past it add nothing, however many the record asks for.
constexpr unsigned LastContributingOctaves = 128;

} // namespace

Renderer::Renderer(const Parameters &parameters, const QSize &size)
    : parameters(parameters),
      size(size)
{
    MinimalStandardRandom random(parameters.seed);
    noiseOffsetX = std::int32_t(random.uniform(0, 511));
    noiseOffsetY = std::int32_t(random.uniform(0, 511));
    noiseLoopLength = float(parameters.rate);
    phaseOffset = float(phaseShiftWithinTurn(parameters.phaseShift)) * noiseLoopLength / 360.0f;
}

int Renderer::getFrameCount(int duration) const
{
    return loopFrameCount(parameters.usePeriod, parameters.period, duration);
}

std::uint16_t Renderer::position(int x, int y, double t) const
{
    if (parameters.depth == 0)
        return 32767;
    // A rate of 0 travels nowhere: the loop blend would weigh the noise by 0 / 0.
    if (parameters.rate == 0)
        return 0;
    const float px =
        float(std::int64_t(x) * parameters.xScale) / float(size.width()) + float(noiseOffsetX);
    const float py =
        float(std::int64_t(y) * parameters.yScale) / float(size.height()) + float(noiseOffsetY);
    float z = float(double(phaseOffset) + double(noiseLoopLength) * t);
    if (z > noiseLoopLength)
        z = z - noiseLoopLength;

    const unsigned octaves = std::min<unsigned>(parameters.depth, LastContributingOctaves);
    float sum = 0.0f;
    float scale = 1.0f;
    float weight = 1.0f;
    for (unsigned octave = 0; octave < octaves; ++octave) {
        const float current = perlinNoise(px * scale, py * scale, z);
        const float previous = perlinNoise(px * scale, py * scale, z - noiseLoopLength);
        // The noise one loop earlier takes over as z nears the loop's end, so that both ends
        // of the loop give the noise at depth 0.
        sum = sum + (previous * z + (noiseLoopLength - z) * current) / noiseLoopLength * weight;
        scale *= 2.0f;
        weight *= 0.5f;
    }
    const float value = std::trunc(((sum + 1.0f) * 0.5f) * 65535.0f);
    if (!(value > 0.0f))
        return 0;
    return std::uint16_t(std::min(value, 65535.0f));
}

RGBData Renderer::getColour(int x, int y, double t) const
{
    return parameters.gradient.lookup(position(x, y, t), false);
}

bool rebuildFrameArray(const TimelineFragment &fragment, unsigned contentKey,
                       const std::atomic<bool> &cancel)
{
    return PixelPresetSupport::rebuildOnTargetMatrix<Renderer, Parameters>(fragment, contentKey,
                                                                           cancel);
}

QImage renderImage(const Parameters &parameters, unsigned width, unsigned height)
{
    return PixelPresetSupport::previewOf<Renderer>(parameters, width, height);
}

QPixmap renderIcon(const Parameters &parameters, unsigned width, unsigned height)
{
    return QPixmap::fromImage(renderImage(parameters, width, height));
}

QString getParameterSummary(const Parameters &parameters)
{
    QString text = PresetSummary::gradientText(parameters.gradient);
    text += QObject::tr("Phase Shift %1, X Scale %2, Y Scale %3, Depth %4, Rate %5, Seed %6");
    return text.arg(parameters.phaseShift)
        .arg(parameters.xScale)
        .arg(parameters.yScale)
        .arg(parameters.depth)
        .arg(parameters.rate)
        .arg(parameters.seed);
}

} // namespace PerlinNoisePreset
