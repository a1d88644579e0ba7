/*
 * Makes preview images and writes preview pixels. Images are cut to the toolkit's int sizes and
 * filled, so undrawn pixels show the same on every render. A colour is drawn only when its red,
 * green, blue and alpha are all given; otherwise setPixel skips it, while penColour and paintPixel
 * use opaque black in its place.
 */
#include "programming/presets/preview_image.h"

#include <algorithm>
#include <limits>

namespace PresetPreview {

QImage image(unsigned width, unsigned height, QImage::Format format, QRgb fill)
{
    constexpr unsigned largest = unsigned(std::numeric_limits<int>::max());
    QImage preview(int(std::min(width, largest)), int(std::min(height, largest)), format);
    // A size the toolkit cannot allocate gives a null image, which is returned as it is, unfilled.
    if (!preview.isNull())
        preview.fill(fill);
    return preview;
}

QImage clearImage(unsigned width, unsigned height)
{
    return image(width, height, QImage::Format_ARGB32, qRgba(0, 0, 0, 0));
}

bool isDrawable(const RGBData &colour)
{
    constexpr std::uint8_t drawn =
        RGBData::RedBit | RGBData::GreenBit | RGBData::BlueBit | RGBData::FourthBit;
    return (colour.mask & drawn) == drawn;
}

void setPixel(QImage &image, unsigned x, unsigned y, const RGBData &colour)
{
    if (isDrawable(colour))
        image.setPixel(int(x), int(y), qRgba(colour.red, colour.green, colour.blue, colour.fourth));
}

QColor penColour(const RGBData &colour)
{
    // A colour whose mask lacks, say, the alpha bit gives opaque black, whatever its components
    // hold.
    if (!isDrawable(colour))
        return QColor(0, 0, 0, 255);
    return QColor(colour.red, colour.green, colour.blue, colour.fourth);
}

void paintPixel(QImage &image, unsigned x, unsigned y, const RGBData &colour)
{
    image.setPixel(int(x), int(y), penColour(colour).rgba());
}

} // namespace PresetPreview
