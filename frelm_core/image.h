#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A small pixel container independent of the toolkit's image classes: one plane of packed
// 32-bit pixels (native byte order, alpha in bits 24-31) in a buffer of its own or over
// caller memory, or several planes over caller memory.
//
// Copies share one data block and see every change made through any of them; there is
// no copy-on-write. Caller memory given to an image must outlive every image over it.
class Image
{
public:
    enum Format : std::int32_t {
        Invalid = 0,
        RGB32 = 4, // fill keeps the alpha byte at 0xFF
        ARGB32 = 5,
        Planar = 6 // caller-defined byte layout per plane
    };

    Image();
    Image(std::int32_t width, std::int32_t height, Format format);
    Image(std::uint8_t *data, std::int32_t width, std::int32_t height, Format format);
    Image(std::uint8_t *data, std::int32_t width, std::int32_t height, std::int32_t bytesPerLine,
          Format format);
    Image(const std::vector<std::uint8_t *> &planes, std::int32_t width, std::int32_t height,
          const std::vector<std::int32_t> &bytesPerLine, Format format);

    // Packed image in a buffer of its own; does nothing for a bad format or size.
    void initialise(std::int32_t width, std::int32_t height, Format format);
    // Packed image over caller memory; a line length of 0 or less means width * 4.
    void initialise(std::uint8_t *data, std::int32_t width, std::int32_t height,
                    std::int32_t bytesPerLine, Format format);
    // Planar image over caller memory, one pointer and one line length per plane.
    void initialise(const std::vector<std::uint8_t *> &planes, std::int32_t width,
                    std::int32_t height, const std::vector<std::int32_t> &bytesPerLine,
                    Format format);

    static bool isPacked(Format format) { return format == RGB32 || format == ARGB32; }
    static int depthForFormat(Format format) { return isPacked(format) ? 32 : 0; }
    static bool isPlanar(Format format) { return format == Planar; }

    bool isNull() const;
    Format format() const { return m_d->format; }
    std::int32_t width() const { return m_d->width; }
    std::int32_t height() const { return m_d->height; }
    int planeCount() const { return static_cast<int>(m_d->planes.size()); }

    std::uint8_t *bits(int plane = 0);
    const std::uint8_t *bits(int plane = 0) const;
    std::int32_t bytesPerLine(int plane = 0) const;
    std::int32_t byteCount(int plane = 0) const;

    void fill(std::uint32_t value);

private:
    struct Plane
    {
        std::vector<std::uint8_t> ownBytes;
        std::uint8_t *externalBytes = nullptr; // caller memory, not owned
        std::int32_t bytesPerLine = 0;
    };
    struct Data
    {
        Format format = Invalid;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::vector<Plane> planes;
    };

    static bool isPackedSizeValid(std::int32_t width, std::int32_t height,
                                  std::int32_t bytesPerLine);
    bool hasPackedPixels() const;

    std::shared_ptr<Data> m_d;
};
