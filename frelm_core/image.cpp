/*
 * Stores pixel images in one shared Data block, so every copy of an Image reads and writes the
 * same planes. Each constructor first builds an empty image through the default constructor and
 * then calls the matching initialise. An initialise that rejects the format or size returns
 * without any change, so the image stays null. Packed images have one plane, holding either their
 * own zero-filled bytes or caller memory, while planar images only point at caller planes. bits
 * prefers the caller pointer over the image's own bytes, and byteCount and fill work on packed
 * images only.
 */
#include "frelm_core/image.h"

#include <cstring>

namespace {

constexpr std::int32_t MaxPackedWidth = 0x3FFFFFF;
constexpr std::int32_t MaxPackedHeight = 0x1FFFFFFF;
// MaxPackedBytes is the largest int32_t value, which keeps byteCount's int32 product of height and
// bytesPerLine in range.
constexpr std::int64_t MaxPackedBytes = 0x7FFFFFFF;

} // namespace

Image::Image() : m_d(std::make_shared<Data>()) {}

Image::Image(std::int32_t width, std::int32_t height, Format format) : Image()
{
    initialise(width, height, format);
}

Image::Image(std::uint8_t *data, std::int32_t width, std::int32_t height, Format format) : Image()
{
    initialise(data, width, height, 0, format);
}

Image::Image(std::uint8_t *data, std::int32_t width, std::int32_t height, std::int32_t bytesPerLine,
             Format format)
    : Image()
{
    initialise(data, width, height, bytesPerLine, format);
}

Image::Image(const std::vector<std::uint8_t *> &planes, std::int32_t width, std::int32_t height,
             const std::vector<std::int32_t> &bytesPerLine, Format format)
    : Image()
{
    initialise(planes, width, height, bytesPerLine, format);
}

bool Image::isPackedSizeValid(std::int32_t width, std::int32_t height, std::int32_t bytesPerLine)
{
    if (width < 1 || width > MaxPackedWidth || height < 1 || height > MaxPackedHeight)
        return false;
    // The product is taken in 64 bits: width 1000 (4000-byte lines) with height 1000000 gives
    // 4000000000, which would wrap in 32 bits but here is simply rejected.
    return static_cast<std::int64_t>(bytesPerLine) * height <= MaxPackedBytes;
}

void Image::initialise(std::int32_t width, std::int32_t height, Format format)
{
    if (!isPacked(format))
        return;
    // Width is limited to 0x3FFFFFF, so width * 4 cannot overflow once the width is checked.
    if (width < 1 || width > MaxPackedWidth)
        return;
    const std::int32_t lineLength = width * 4;
    if (!isPackedSizeValid(width, height, lineLength))
        return;

    m_d->planes.resize(1);
    Plane &plane = m_d->planes[0];
    // Cleared so that a buffer of its own replaces caller memory given earlier; otherwise bits
    // would still return the old external pointer.
    plane.externalBytes = nullptr;
    plane.ownBytes.resize(static_cast<std::size_t>(lineLength) * static_cast<std::size_t>(height),
                          0);
    plane.bytesPerLine = lineLength;
    m_d->width = width;
    m_d->height = height;
    m_d->format = format;
}

void Image::initialise(std::uint8_t *data, std::int32_t width, std::int32_t height,
                       std::int32_t bytesPerLine, Format format)
{
    if (!isPacked(format) || !data)
        return;
    if (width < 1 || width > MaxPackedWidth)
        return;
    // Example: width 100 with bytesPerLine 0 becomes 400. An explicit 300 is shorter than one row
    // of pixels and is rejected, while 512 is kept as padded lines.
    if (bytesPerLine <= 0)
        bytesPerLine = width * 4;
    if (bytesPerLine < width * 4 || !isPackedSizeValid(width, height, bytesPerLine))
        return;

    // The plane's own bytes stay allocated; the external pointer takes precedence.
    m_d->planes.resize(1);
    Plane &plane = m_d->planes[0];
    plane.externalBytes = data;
    plane.bytesPerLine = bytesPerLine;
    m_d->width = width;
    m_d->height = height;
    m_d->format = format;
}

void Image::initialise(const std::vector<std::uint8_t *> &planes, std::int32_t width,
                       std::int32_t height, const std::vector<std::int32_t> &bytesPerLine,
                       Format format)
{
    // Only the counts of pointers and line lengths must match; width, height and line lengths are
    // stored as given, without the packed limits.
    if (!isPlanar(format) || planes.size() != bytesPerLine.size())
        return;

    m_d->planes.resize(planes.size());
    for (std::size_t i = 0; i < planes.size(); ++i) {
        m_d->planes[i].externalBytes = planes[i];
        m_d->planes[i].bytesPerLine = bytesPerLine[i];
    }
    m_d->width = width;
    m_d->height = height;
    m_d->format = format;
}

bool Image::isNull() const
{
    return m_d->planes.empty() || m_d->width == 0 || m_d->height == 0 || m_d->format == Invalid;
}

std::uint8_t *Image::bits(int plane)
{
    if (plane < 0 || plane >= planeCount())
        return nullptr;
    Plane &p = m_d->planes[static_cast<std::size_t>(plane)];
    if (p.externalBytes)
        return p.externalBytes;
    return p.ownBytes.empty() ? nullptr : p.ownBytes.data();
}

const std::uint8_t *Image::bits(int plane) const
{
    // Shares the lookup with the non-const overload, which changes nothing.
    return const_cast<Image *>(this)->bits(plane);
}

std::int32_t Image::bytesPerLine(int plane) const
{
    if (plane < 0 || plane >= planeCount())
        return 0;
    return m_d->planes[static_cast<std::size_t>(plane)].bytesPerLine;
}

bool Image::hasPackedPixels() const
{
    return isPacked(m_d->format) && !m_d->planes.empty() && m_d->width != 0 && m_d->height != 0;
}

std::int32_t Image::byteCount(int plane) const
{
    if (!hasPackedPixels() || plane < 0 || plane >= planeCount())
        return 0;
    return m_d->height * m_d->planes[static_cast<std::size_t>(plane)].bytesPerLine;
}

void Image::fill(std::uint32_t value)
{
    if (!hasPackedPixels())
        return;
    std::uint8_t *first = bits(0);
    if (!first)
        return;
    // Example: fill(0) on RGB32 becomes 0xFF000000 and takes the per-pixel loop. On ARGB32 it
    // stays 0 and the memset clears the whole buffer, line padding included.
    if (m_d->format == RGB32)
        value |= 0xFF000000u;

    const std::size_t lineLength = static_cast<std::size_t>(m_d->planes[0].bytesPerLine);
    if (value == 0) {
        std::memset(first, 0, lineLength * static_cast<std::size_t>(m_d->height));
        return;
    }
    // Filled line by line so that padding at the end of each line over caller memory stays
    // as the caller left it; with an own buffer the lines are contiguous anyway.
    for (std::int32_t y = 0; y < m_d->height; ++y) {
        std::uint8_t *line = first + lineLength * static_cast<std::size_t>(y);
        for (std::int32_t x = 0; x < m_d->width; ++x)
            std::memcpy(line + static_cast<std::size_t>(x) * 4, &value, sizeof value);
    }
}
