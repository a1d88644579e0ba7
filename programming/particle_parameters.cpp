/*
 * Streams, compares, merges and applies the settings of a particle system. SysParams::load and
 * save walk the fields in one fixed order, with the image written as width, height, format and a
 * byte array. loadImage checks those sizes against the bytes it has read before it makes any
 * image. ParticleParameters handles the settings as one unit: merge resets differing settings to
 * the defaults, and apply skips the defaults.
 */
#include "programming/particle_parameters.h"

#include <QByteArray>

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

namespace {

bool samePoint(const QPointF &a, const QPointF &b)
{
    // The tolerance is absolute, not relative, so large coordinates must still agree to within
    // 1e-12.
    return std::abs(a.x() - b.x()) <= 1e-12 && std::abs(a.y() - b.y()) <= 1e-12;
}

bool sameImage(const Image &a, const Image &b)
{
    if (a.width() != b.width() || a.height() != b.height() || a.format() != b.format())
        return false;
    const std::int32_t count = a.byteCount();
    if (count != b.byteCount())
        return false;
    // Two images with equal sizes and format but no bytes are equal without their pixels being
    // read.
    return count == 0 || std::memcmp(a.bits(), b.bits(), std::size_t(count)) == 0;
}

// The packed image sizes that an image can have.
constexpr std::int64_t MaxImageWidth = 0x3FFFFFF;
constexpr std::int64_t MaxImageHeight = 0x1FFFFFFF;
constexpr std::int64_t MaxImageBytes = 0x7FFFFFFF;

void saveImage(OutStream &out, const Image &image)
{
    const std::int32_t width = image.width();
    const std::int32_t height = image.height();
    const std::uint32_t format = static_cast<std::uint32_t>(image.format());
    const std::int32_t count = image.byteCount();
    // An image with no bytes writes an empty array, which loadImage turns back into an empty image
    // when the sizes describe no pixels.
    const QByteArray bytes = count > 0
                                 ? QByteArray(reinterpret_cast<const char *>(image.bits()), count)
                                 : QByteArray("", 0);
    out << width << height << format << bytes;
}

// The bytes are read before the image is made, so a damaged size can never make an image
// larger than the file itself.
Image loadImage(InStream &in)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t storedFormat = 0;
    QByteArray bytes;
    in >> width >> height >> storedFormat >> bytes;

    const auto format = static_cast<Image::Format>(storedFormat);
    const bool describesPixels = Image::isPacked(format) && width > 0 && height > 0;
    // Only no pixel description together with no bytes gives an empty image. Bytes without valid
    // sizes, or valid sizes without bytes, fall through to the error below.
    if (!describesPixels && bytes.isEmpty())
        return Image(); // an empty image
    // Four bytes per pixel, worked out in 64 bits so a damaged width or height cannot overflow.
    // For example, 100 x 50 gives 20000, which must equal the stored byte count exactly.
    const std::int64_t count = std::int64_t(width) * 4 * height;
    if (!describesPixels || width > MaxImageWidth || height > MaxImageHeight
        || count > MaxImageBytes || count != bytes.size()) {
        throw std::runtime_error(QString("Damaged particle image (%1 x %2, format %3, %4 bytes)")
                                     .arg(width)
                                     .arg(height)
                                     .arg(storedFormat)
                                     .arg(bytes.size())
                                     .toStdString());
    }
    // Allocation happens only after every check has passed, so the copy fills exactly count bytes.
    Image image(width, height, format);
    std::memcpy(image.bits(), bytes.constData(), std::size_t(count));
    return image;
}

} // namespace

namespace ParticleSystem {

bool SysParams::operator==(const SysParams &o) const
{
    return uint1 == o.uint1 && uint2 == o.uint2 && uint3 == o.uint3 && ushort1 == o.ushort1
           && float1 == o.float1 && sameImage(image, o.image) && colour1 == o.colour1
           && samePoint(point1, o.point1) && samePoint(point2, o.point2) && float2 == o.float2
           && float3 == o.float3 && float4 == o.float4 && float5 == o.float5
           && samePoint(point3, o.point3) && float6 == o.float6 && float7 == o.float7
           && float8 == o.float8 && float9 == o.float9 && float10 == o.float10
           && float11 == o.float11 && float12 == o.float12 && float13 == o.float13
           && colour2 == o.colour2 && colour3 == o.colour3 && flag == o.flag && ushort2 == o.ushort2
           && float14 == o.float14 && float15 == o.float15 && float16 == o.float16;
}

void SysParams::load(InStream &in)
{
    in >> uint1 >> uint2 >> uint3 >> ushort1 >> float1;
    // The image sits between float1 and colour1 in stream order, and save keeps the same order.
    image = loadImage(in);
    in >> colour1 >> point1 >> point2 >> float2 >> float3 >> float4 >> float5 >> point3 >> float6
        >> float7 >> float8 >> float9 >> float10 >> float11 >> float12 >> float13 >> colour2
        >> colour3;
    // Added in version 90.
    if (in.version >= 90)
        in >> flag;
    else
        flag = false;
    in >> ushort2 >> float14 >> float15 >> float16;
}

void SysParams::save(OutStream &out) const
{
    out << uint1 << uint2 << uint3 << ushort1 << float1;
    saveImage(out, image);
    out << colour1 << point1 << point2 << float2 << float3 << float4 << float5 << point3 << float6
        << float7 << float8 << float9 << float10 << float11 << float12 << float13 << colour2
        << colour3 << flag << ushort2 << float14 << float15 << float16;
}

} // namespace ParticleSystem

void ParticleParameters::merge(const ParticleParameters &other)
{
    // A difference in any single field resets the whole settings, not just that field.
    if (params != other.params)
        params = ParticleSystem::SysParams();
}

void ParticleParameters::apply(const ParticleParameters &edited)
{
    // Default settings stand for mixed, so they are never copied. Settings already equal are
    // skipped, which saves a copy.
    if (edited.params != ParticleSystem::SysParams() && edited.params != params)
        params = edited.params;
}

bool ParticleParameters::isFrameArrayDirty(const ParticleParameters &before,
                                           const ParticleParameters &after)
{
    // Any change to the settings counts, since the frame array is rendered from all of them.
    return before != after;
}

void ParticleParameters::load(InStream &in)
{
    // The settings are framed by their class tag, which is declared in SysParams.
    readObject(in, params);
}

void ParticleParameters::save(OutStream &out) const
{
    writeObject(out, params);
}
