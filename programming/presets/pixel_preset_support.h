#pragma once

// What the pixel presets (the renderers behind frame files) share: which stored records can
// be rendered at all, the pixel matrix an element renders on, preview sizes and the
// conversions that must not overflow on values a damaged record may hold.

#include <atomic>
#include <cstdint>
#include <optional>

#include <QImage>
#include <QSize>

#include "programming/frame_array_builder.h"
#include "programming/rgb_data.h"
#include "programming/timeline_fragment.h"

namespace PixelPresetSupport {

// Red, green and blue given: a colour that a frame can show.
constexpr std::uint8_t ColourBits = RGBData::RedBit | RGBData::GreenBit | RGBData::BlueBit;
// Red, green, blue and alpha given: a colour that can be painted over another.
constexpr std::uint8_t PaintedBits = ColourBits | RGBData::FourthBit;

// A loop of `periodOrCount` milliseconds, or `periodOrCount` loops per element: a count of 0
// has no loop length, and an element holding it is not rendered.
inline bool hasLoop(bool usePeriod, std::uint32_t periodOrCount)
{
    return usePeriod || periodOrCount != 0;
}

// The size of the committed pixel matrix that the element's first key names; none when that
// key is no pixel-matrix key or the matrix does not exist.
std::optional<QSize> targetMatrixSize(const TimelineFragment &fragment);

// The element's length in milliseconds (end - start), pinned to the range of int.
int elementDuration(const TimelineFragment &fragment);

// A preview of width x height as a renderer's size (the toolkit's sizes are signed).
QSize previewSize(unsigned width, unsigned height);

// int(value), truncating toward zero, for values that stored records can push out of range:
// beyond the range of int saturates, not a number gives 0.
int truncatedInt(double value);

// "src over dst" of two colours with 8-bit alpha, in integer steps; the fifth component and
// the mask stay those of dst.
inline RGBData paintOver(RGBData dst, const RGBData &src, unsigned alpha)
{
    const unsigned beneath = dst.fourth * (255u - alpha);
    dst.red = std::uint8_t(src.red * alpha / 255u + dst.red * beneath / 65025u);
    dst.green = std::uint8_t(src.green * alpha / 255u + dst.green * beneath / 65025u);
    dst.blue = std::uint8_t(src.blue * alpha / 255u + dst.blue * beneath / 65025u);
    dst.fourth = std::uint8_t(alpha + (255u - alpha) * dst.fourth / 255u);
    return dst;
}

// The frame file of an element whose renderer is made of its record of class Parameters and
// the matrix size alone (see FrameArrayBuilder::rebuildFrameArray); false without a renderer
// when the element has no such record, a repeat count of 0 or no pixel matrix to render on.
template <class Renderer, class Parameters>
bool rebuildOnTargetMatrix(const TimelineFragment &fragment, unsigned contentKey,
                           const std::atomic<bool> &cancel)
{
    const Parameters *parameters = fragment.element.parameters.find<Parameters>();
    if (!parameters || !hasLoop(parameters->usePeriod, parameters->period))
        return false;
    const std::optional<QSize> size = targetMatrixSize(fragment);
    if (!size)
        return false;
    const Renderer renderer(*parameters, *size);
    return FrameArrayBuilder::rebuildFrameArray(fragment, contentKey, cancel, renderer);
}

// The loop's first frame of such a renderer over a width x height matrix. Time 0 needs no
// loop length, so a repeat count of 0, which no frames can be rendered for, still has one.
template <class Renderer, class Parameters>
QImage previewOf(const Parameters &parameters, unsigned width, unsigned height)
{
    const Renderer renderer(parameters, previewSize(width, height));
    return FrameArrayBuilder::renderImage(width, height, renderer);
}

} // namespace PixelPresetSupport
