/*
 * Maps points into a tile pattern. On each axis the offset is added, then the result wraps by the
 * tile size, with every second tile optionally mirrored; tilePos returns the tile number instead.
 * A tile size of 0 leaves that axis unwrapped. merge and apply serve multi-selection editing,
 * using Mixed to mark numbers that differ. load and save share one field order.
 */
#include "programming/tiling_parameters.h"

#include "frelm_core/stream.h"

namespace {

// One axis of a point mapped into its tile, in unsigned 32-bit arithmetic as stored. The
// period of a mirrored tile is taken in 64 bits: a stored tile size of 2^31 would otherwise
// make it 0.
std::uint32_t mapAxis(std::uint32_t coordinate, std::uint32_t offset, std::uint32_t tile,
                      bool mirror)
{
    // Coordinates arrive converted to unsigned, so the sum wraps modulo 2^32.
    const std::uint32_t v = offset + coordinate;
    if (tile == 0)
        return v;
    if (!mirror)
        return v % tile;
    // Offset 1, coordinate 4 and tile 4 give v 5. Without mirroring the result is 5 % 4 = 1. With
    // mirroring the period is 8 and inPeriod is 5; since 5 ≥ 4, the result is 8 - 5 - 1 = 2,
    // walking the second tile backwards.
    const std::uint64_t period = 2 * std::uint64_t(tile);
    const std::uint64_t inPeriod = v % period;
    return std::uint32_t(inPeriod >= tile ? period - inPeriod - 1 : inPeriod);
}

std::uint32_t tileAxis(std::uint32_t coordinate, std::uint32_t offset, std::uint32_t tile)
{
    const std::uint32_t v = offset + coordinate;
    // With the same numbers, v 5 divided by tile 4 gives tile 1.
    return tile == 0 ? v : v / tile;
}

void mergeNumber(std::uint32_t &value, std::uint32_t other)
{
    if (value != other)
        value = TilingParameters::Mixed;
}

void applyNumber(std::uint32_t &value, std::uint32_t edited)
{
    if (edited != TilingParameters::Mixed)
        value = edited;
}

} // namespace

bool TilingParameters::operator==(const TilingParameters &o) const
{
    return tileWidth == o.tileWidth && tileHeight == o.tileHeight && offsetX == o.offsetX
           && offsetY == o.offsetY && mirrorX == o.mirrorX && mirrorY == o.mirrorY;
}

void TilingParameters::merge(const TilingParameters &o)
{
    mergeNumber(tileWidth, o.tileWidth);
    mergeNumber(tileHeight, o.tileHeight);
    mergeNumber(offsetX, o.offsetX);
    mergeNumber(offsetY, o.offsetY);
    // A merged mirror flag stays set only when both sides have it set.
    mirrorX = mirrorX && o.mirrorX;
    mirrorY = mirrorY && o.mirrorY;
}

void TilingParameters::apply(const TilingParameters &edited)
{
    applyNumber(tileWidth, edited.tileWidth);
    applyNumber(tileHeight, edited.tileHeight);
    applyNumber(offsetX, edited.offsetX);
    applyNumber(offsetY, edited.offsetY);
    // A set flag in the edited record sets the flag here; a clear one leaves it as it was.
    mirrorX = mirrorX || edited.mirrorX;
    mirrorY = mirrorY || edited.mirrorY;
}

QSize TilingParameters::map(const QSize &size) const
{
    // A tile size of 0 means the tile spans the whole given size on that axis.
    return QSize(tileWidth == 0 ? size.width() : int(tileWidth),
                 tileHeight == 0 ? size.height() : int(tileHeight));
}

QPoint TilingParameters::map(const QPoint &point) const
{
    return QPoint(int(mapAxis(std::uint32_t(point.x()), offsetX, tileWidth, mirrorX)),
                  int(mapAxis(std::uint32_t(point.y()), offsetY, tileHeight, mirrorY)));
}

QPoint TilingParameters::tilePos(const QPoint &point) const
{
    return QPoint(int(tileAxis(std::uint32_t(point.x()), offsetX, tileWidth)),
                  int(tileAxis(std::uint32_t(point.y()), offsetY, tileHeight)));
}

void TilingParameters::load(InStream &in)
{
    in >> tileWidth >> tileHeight >> offsetX >> offsetY >> mirrorX >> mirrorY;
}

void TilingParameters::save(OutStream &out) const
{
    out << tileWidth << tileHeight << offsetX << offsetY << mirrorX << mirrorY;
}
