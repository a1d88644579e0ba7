#pragma once

#include <atomic>
#include <cstdint>

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include "programming/frame_array_builder.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/rgb_data.h"

class TimelineFragment;

// Fractal gradient noise mapped through a colour gradient (element type 207). The noise
// drifts through its third dimension as the loop runs; each octave is blended with the noise
// one loop earlier so that the last frame runs into the first without a jump.
namespace PerlinNoisePreset {

// The parameter record is held by reference and must outlive the renderer. getColour
// changes nothing: one renderer may serve several threads.
class Renderer : public FrameArrayRenderer
{
public:
    Renderer(const Parameters &parameters, const QSize &size);

    // 30 frames per second of loop; 0 for a repeat count of 0.
    int getFrameCount(int duration) const override;
    RGBData getColour(int x, int y, double t) const override;

    std::int32_t getNoiseOffsetX() const { return noiseOffsetX; }
    std::int32_t getNoiseOffsetY() const { return noiseOffsetY; }

private:
    // The gradient position of a pixel, 0 .. 65535.
    std::uint16_t position(int x, int y, double t) const;

    const Parameters &parameters;
    QSize size;
    std::int32_t noiseOffsetX = 0;
    std::int32_t noiseOffsetY = 0;
    float noiseLoopLength = 1.0f;
    float phaseOffset = 0.0f;
};

// Renders the element's frame file on the pixel matrix of its first key (see
// FrameArrayBuilder::rebuildFrameArray). False for an element that cannot be rendered: no
// Perlin-noise record, a repeat count of 0, no such pixel matrix.
bool rebuildFrameArray(const TimelineFragment &fragment, unsigned contentKey,
                       const std::atomic<bool> &cancel);
// The loop's first frame over a width x height matrix, also for a repeat count of 0 (time 0
// needs no loop length).
QImage renderImage(const Parameters &parameters, unsigned width, unsigned height);
QPixmap renderIcon(const Parameters &parameters, unsigned width, unsigned height);
QString getParameterSummary(const Parameters &parameters);

} // namespace PerlinNoisePreset
