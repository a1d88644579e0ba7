#pragma once

#include <QColor>
#include <QImage>

#include "programming/rgb_data.h"

// What the look presets' previews share.
namespace PresetPreview {

// A preview image of the size asked for (each side cut to what the toolkit can hold), filled
// with `fill` so that pixels left undrawn show the same on every render; null when no image
// of that size can be had.
QImage image(unsigned width, unsigned height, QImage::Format format, QRgb fill);

// A clear preview image (32-bit with alpha) of that size.
QImage clearImage(unsigned width, unsigned height);

// Whether a colour can be drawn: its red, green, blue and alpha are given.
bool isDrawable(const RGBData &colour);

// Sets the pixel to the colour (with its alpha) when the colour can be drawn; otherwise the
// pixel keeps what it has.
void setPixel(QImage &image, unsigned x, unsigned y, const RGBData &colour);

// The pen of a preview that paints every point: the colour with its alpha when it can be
// drawn; otherwise the unset colour, which the toolkit paints opaque black.
QColor penColour(const RGBData &colour);

// Sets the pixel to penColour of the colour: a preview that paints every pixel.
void paintPixel(QImage &image, unsigned x, unsigned y, const RGBData &colour);

} // namespace PresetPreview
