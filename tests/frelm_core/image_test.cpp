/*
 * Tests Image, a pixel buffer that either owns zeroed storage for a packed 32-bit format or wraps
 * memory the caller supplies, packed or planar. A refused size, stride or format leaves the image
 * null with format Invalid and no planes, and a refused initialise on an existing image leaves it
 * as it was. Copies share one set of pixels and state, so a fill or initialise through one copy
 * shows through all of them. Fills work line by line, keep away from stride padding and planar
 * data, and force alpha only for RGB32.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frelm_core/image.h"

namespace {

// Reads the index-th 32-bit word of plane 0 with memcpy, so the byte pointer is never read as a
// uint32 directly; the index counts words across line ends, so it names a pixel only when lines
// carry no padding.
std::uint32_t wordAt(const Image &image, int index)
{
    std::uint32_t word;
    std::memcpy(&word, image.bits(0) + index * 4, sizeof word);
    return word;
}

} // namespace

TEST(Image, DefaultImageIsNull)
{
    Image image;
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(Image::Invalid, image.format());
    EXPECT_EQ(0, image.planeCount());
    EXPECT_EQ(nullptr, image.bits(0));
    EXPECT_EQ(0, image.byteCount(0));
    EXPECT_EQ(0, image.bytesPerLine(0));
}

// 2 by 3 pixels at 4 bytes each give 8 bytes per line and 24 in all; a packed image has a single
// plane, so plane 1 reports a null pointer and zero sizes.
TEST(Image, PackedImageOwnsZeroedBuffer)
{
    Image image(2, 3, Image::ARGB32);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(1, image.planeCount());
    EXPECT_EQ(24, image.byteCount(0));
    EXPECT_EQ(8, image.bytesPerLine(0));
    EXPECT_EQ(nullptr, image.bits(1));
    EXPECT_EQ(0, image.byteCount(1));
    EXPECT_EQ(0, image.bytesPerLine(1));
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(0, image.bits(0)[i]) << "byte " << i;
}

struct RefusedPackedSize
{
    const char *what;
    std::int32_t width;
    std::int32_t height;
    Image::Format format;
};

// 0x100000 by 0x200 pixels at 4 bytes each comes to 2^31 bytes and is refused, even though width
// and height are each below their own limits.
TEST(Image, RefusedFormatsAndSizesLeaveTheImageNull)
{
    const std::vector<RefusedPackedSize> cases = {
        {"zero width", 0, 3, Image::ARGB32},
        {"zero height", 2, 0, Image::ARGB32},
        {"negative width", -1, 3, Image::RGB32},
        {"planar format needs planes", 2, 3, Image::Planar},
        {"invalid format", 2, 3, Image::Invalid},
        {"width above limit", 0x4000000, 1, Image::ARGB32},
        {"height above limit", 1, 0x20000000, Image::ARGB32},
        {"more than 2 GiB", 0x100000, 0x200, Image::ARGB32},
    };
    for (const auto &c : cases) {
        Image image(c.width, c.height, c.format);
        EXPECT_TRUE(image.isNull()) << c.what;
        EXPECT_EQ(Image::Invalid, image.format()) << c.what;
        EXPECT_EQ(0, image.planeCount()) << c.what;
    }
}

// Growing a 1 by 1 image to 1 by 2 keeps the first pixel's bytes and zeroes the added line.
TEST(Image, ReinitialiseKeepsExistingBytesAndZeroesAddedOnes)
{
    Image image(1, 1, Image::ARGB32);
    image.fill(0x11223344);
    image.initialise(1, 2, Image::ARGB32);
    EXPECT_EQ(0x11223344u, wordAt(image, 0));
    EXPECT_EQ(0u, wordAt(image, 1));
}

// Wrapped memory is used in place, so bits(0) is the caller's pointer; without a stride the line
// length is derived as 2 pixels times 4 bytes, 8.
TEST(Image, OverCallerMemory)
{
    std::uint32_t pixels[6] = {};
    auto *data = reinterpret_cast<std::uint8_t *>(pixels);

    Image image(data, 2, 3, Image::RGB32);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(data, image.bits(0));
    EXPECT_EQ(8, image.bytesPerLine(0));
    EXPECT_EQ(24, image.byteCount(0));

    // An explicit stride of 8 for a 1-pixel line sets the byte count to stride times height, 24,
    // not 4 times 3.
    Image padded(data, 1, 3, 8, Image::ARGB32);
    EXPECT_EQ(8, padded.bytesPerLine(0));
    EXPECT_EQ(24, padded.byteCount(0));
}

// A stride of 4 is shorter than the 8 bytes two pixels need, so initialise refuses it and the
// image keeps its own buffer and line length.
TEST(Image, OverCallerMemoryRefusesShortLinesAndNullData)
{
    std::uint32_t pixels[6] = {};
    auto *data = reinterpret_cast<std::uint8_t *>(pixels);

    Image image(2, 3, Image::ARGB32);
    std::uint8_t *own = image.bits(0);
    image.initialise(data, 2, 3, 4, Image::ARGB32);
    EXPECT_EQ(own, image.bits(0));
    EXPECT_EQ(8, image.bytesPerLine(0));

    EXPECT_TRUE(Image(nullptr, 2, 3, Image::ARGB32).isNull());
    EXPECT_TRUE(Image(data, 2, 3, Image::Planar).isNull());
}

// RGB32 fill sets the top byte to 0xFF whatever value is given, so 0 becomes 0xFF000000, while
// ARGB32 stores the value as it is, zero alpha included.
TEST(Image, FillSetsAlphaOnlyForRgb32)
{
    Image rgb(2, 2, Image::RGB32);
    rgb.fill(0x00123456);
    Image argb(2, 2, Image::ARGB32);
    argb.fill(0x00123456);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(0xFF123456u, wordAt(rgb, i)) << "pixel " << i;
        EXPECT_EQ(0x00123456u, wordAt(argb, i)) << "pixel " << i;
    }

    argb.fill(0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0u, wordAt(argb, i)) << "pixel " << i;
    rgb.fill(0);
    EXPECT_EQ(0xFF000000u, wordAt(rgb, 0));
}

// With a stride of 8 and one pixel per line, each line is one pixel word and one padding word;
// fill writes pixels[0] and pixels[2] and leaves the 0xAAAAAAAA padding.
TEST(Image, FillOverPaddedCallerMemoryLeavesLinePaddingAlone)
{
    std::uint32_t pixels[4] = {0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA};
    Image image(reinterpret_cast<std::uint8_t *>(pixels), 1, 2, 8, Image::ARGB32);
    image.fill(0x01020304);
    EXPECT_EQ(0x01020304u, pixels[0]);
    EXPECT_EQ(0xAAAAAAAAu, pixels[1]);
    EXPECT_EQ(0x01020304u, pixels[2]);
    EXPECT_EQ(0xAAAAAAAAu, pixels[3]);
}

// A copy is shallow: writing through second changes first's word 3, and reinitialising second
// changes first's width and format as well.
TEST(Image, CopiesShareTheirPixels)
{
    Image first(2, 2, Image::ARGB32);
    Image second = first;
    second.fill(0x80FF0000);
    EXPECT_EQ(first.bits(0), second.bits(0));
    EXPECT_EQ(0x80FF0000u, wordAt(first, 3));

    second.initialise(4, 4, Image::RGB32);
    EXPECT_EQ(4, first.width());
    EXPECT_EQ(Image::RGB32, first.format());
}

// Three wrapped planes with strides 4, 2 and 2; a wrapped plane reports a byte count of 0, and
// fill with all bits set leaves plane data untouched.
TEST(Image, PlanarImage)
{
    std::uint8_t y[16] = {}, u[4] = {}, v[4] = {};
    Image image({y, u, v}, 4, 4, {4, 2, 2}, Image::Planar);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(3, image.planeCount());
    EXPECT_EQ(u, image.bits(1));
    EXPECT_EQ(2, image.bytesPerLine(2));
    EXPECT_EQ(0, image.byteCount(0));

    image.fill(0xFFFFFFFF);
    for (std::uint8_t b : y)
        EXPECT_EQ(0, b);

    // The number of strides must match the number of planes, and a plane list is refused for a
    // packed format.
    Image mismatched({y, u}, 4, 4, {4}, Image::Planar);
    EXPECT_TRUE(mismatched.isNull());
    Image wrongFormat({y}, 4, 4, {4}, Image::ARGB32);
    EXPECT_TRUE(wrongFormat.isNull());
}

// Invalid counts as neither packed nor planar; packed formats have depth 32 and the planar one 0.
TEST(Image, FormatHelpers)
{
    EXPECT_TRUE(Image::isPacked(Image::RGB32));
    EXPECT_TRUE(Image::isPacked(Image::ARGB32));
    EXPECT_FALSE(Image::isPacked(Image::Planar));
    EXPECT_EQ(32, Image::depthForFormat(Image::ARGB32));
    EXPECT_EQ(0, Image::depthForFormat(Image::Planar));
    EXPECT_TRUE(Image::isPlanar(Image::Planar));
    EXPECT_FALSE(Image::isPlanar(Image::Invalid));
}
