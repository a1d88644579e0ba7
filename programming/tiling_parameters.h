#pragma once

#include <cstdint>

#include <QPoint>
#include <QSize>

class InStream;
class OutStream;

// How the points of a pixel matrix map into a repeating tile, with every other tile
// mirrored where asked. Merged and applied like a parameter record.
struct TilingParameters
{
    static constexpr std::uint32_t Mixed = 0xFFFFFFFFu;

    bool operator==(const TilingParameters &other) const;
    bool operator!=(const TilingParameters &other) const { return !(*this == other); }

    // Differing numbers become mixed; differing mirror flags become false.
    void merge(const TilingParameters &other);
    // Numbers that are not mixed are copied; a mirror flag only when the edit sets it, so an
    // edit can switch mirroring on, never off.
    void apply(const TilingParameters &edited);

    // The tile size within a matrix of the given size.
    QSize map(const QSize &size) const;
    // The point inside the tile that a matrix point shows.
    QPoint map(const QPoint &point) const;
    // The column and row of the tile that holds a matrix point.
    QPoint tilePos(const QPoint &point) const;

    void load(InStream &in);
    void save(OutStream &out) const;

    std::uint32_t tileWidth = 0;  // 0: the whole width
    std::uint32_t tileHeight = 0; // 0: the whole height
    std::uint32_t offsetX = 0;    // added to x before mapping
    std::uint32_t offsetY = 0;
    bool mirrorX = false;
    bool mirrorY = false;
};
