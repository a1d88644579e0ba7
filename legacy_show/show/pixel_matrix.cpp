/*
 * Loads pixel matrices and works out which grid cells each placed fixture covers.
 * PixelMatrix::load reads a header and then the placements: in a 14-byte form from version 126, or
 * before that in older forms whose cell blocks are skipped. Each placement goes through place,
 * which fills its cells with calcRotatedPixels before adding it to the matrix's set. A
 * whole-fixture placement is expanded from its fixture's model through the global show, spreading
 * and turning element positions about a pivot cell; a single-element placement covers only its own
 * cell. Placements of fixtures the show lacks are logged and left out.
 */
#include "legacy_show/show/pixel_matrix.h"

#include "frelm_core/logging.h"
#include "legacy_show/show/fixture.h"
#include "legacy_show/show/show_streamer.h"
#include "legacy_show/timeline/zith_show.h"

#include <cmath>

namespace Zith {

namespace {

// The single-precision degrees-to-radians factor of the core library.
constexpr float degToRad = 0.017453292f;

// Picks the block marker by version: the first value for versions below 17, the second from 17 on.
uint16_t marker(unsigned v, uint16_t before17, uint16_t from17)
{
    return v < 17 ? before17 : from17;
}

int16_t cellOf(float coordinate)
{
    // Floor for negative coordinates, so cells left of or above the origin stay distinct.
    if (coordinate < 0)
        coordinate = std::floor(coordinate);
    // Truncation acts as a floor here too, since negatives were floored first: 2.7 gives 2, and
    // -0.3 gives -1 rather than sharing cell 0 with 0.3.
    return static_cast<int16_t>(static_cast<int32_t>(coordinate));
}

} // namespace

void MatrixCoords::load(ShowStreamer &s)
{
    x = s.readU16();
    y = s.readU16();
}

ShowStreamer &operator>>(ShowStreamer &s, MatrixCoords &c)
{
    c.load(s);
    return s;
}

void PixmatFixtureInfo::load(ShowStreamer &s)
{
    fixtureId = s.readU32();
    elementId = s.readU32();
    x = static_cast<int16_t>(s.readU16());
    y = static_cast<int16_t>(s.readU16());
    rotation = s.readU16();
}

ShowStreamer &operator>>(ShowStreamer &s, PixmatFixtureInfo &info)
{
    info.load(s);
    return s;
}

void PixelMatrix::calcRotatedPixels(const PixmatFixtureInfo &info, const FixtureModelSpec &spec)
{
    info.pixels.clear();
    if (info.elementId != PixmatFixtureInfo::wholeFixture) {
        info.pixels.push_back({info.x, info.y});
        return;
    }
    const uint32_t area = spec.getArea();
    // The area holds the width in its low 16 bits and the height in its high 16; dividing by the
    // element size gives the grid in elements, e.g. width 40 with elements 10 wide gives w = 4.
    const uint32_t w = (area & 0xFFFF) / spec.xElDimension;
    const uint32_t h = (area >> 16) / spec.yElDimension;

    // Turned by up to 45 degrees, a grid is spread so that neighbours stay in distinct cells.
    uint32_t m = info.rotation % 90;
    // A turn of 60 needs the same spread as 30: both give 1/cos 30, about 1.155, while 0 or 90
    // gives 1.
    if (m >= 45)
        m = 90 - m;
    const float mRad = static_cast<float>(m) * degToRad;
    const double c = std::cos(static_cast<double>(mRad));
    const float spread = static_cast<float>(1.0 / c);

    float cx = static_cast<float>(w) * 0.5f;
    cx = cx + static_cast<float>(info.x);
    // The pivot always sits on a cell centre: for w = 3 at x = 0 it is 1.5, the middle cell; for w
    // = 4 it is also 1.5, the lower of the two middle cells.
    cx = cx - ((w % 2 == 0) ? 0.5f : 0.0f);
    float cy = static_cast<float>(h) * 0.5f;
    cy = cy + static_cast<float>(info.y);
    cy = cy - ((h % 2 == 0) ? 0.5f : 0.0f);

    const float t = static_cast<float>(info.rotation % 360) * degToRad;
    const double cosT = std::cos(static_cast<double>(t));
    const double sinT = std::sin(static_cast<double>(t));

    for (const ElementPosition &p : spec.elementPositions) {
        // Element positions are in model units; dividing by the element size gives a cell, offset
        // by the placement.
        const int ex = static_cast<uint16_t>(p.x / spec.xElDimension) + info.x;
        const int ey = static_cast<uint16_t>(p.y / spec.yElDimension) + info.y;
        float dx = static_cast<float>(ex) + 0.5f;
        dx = (dx - cx) * spread;
        float dy = static_cast<float>(ey) + 0.5f;
        dy = (dy - cy) * spread;
        // Turns the spread offset by the full angle about the pivot.
        const float rx = static_cast<float>(cosT * dx - sinT * dy) + cx;
        const float ry = static_cast<float>(sinT * dx + cosT * dy) + cy;
        info.pixels.push_back({cellOf(rx), cellOf(ry)});
    }
}

bool PixelMatrix::calcRotatedPixels(const PixmatFixtureInfo &info)
{
    if (info.elementId != PixmatFixtureInfo::wholeFixture) {
        info.pixels.assign(1, {info.x, info.y});
        return true;
    }
    // Without a global show, every whole-fixture placement counts as missing.
    const Fixture *fixture = _gpShow ? _gpShow->fixtures.find(info.fixtureId) : nullptr;
    if (!fixture) {
        info.pixels.clear();
        return false;
    }
    calcRotatedPixels(info, fixture->spec);
    return true;
}

void PixelMatrix::place(PixmatFixtureInfo info)
{
    if (!calcRotatedPixels(info)) {
        Logging::_gLog(LogLevel::Error, "Pixel matrix %u places a missing fixture %u", getId(),
                       info.fixtureId);
        return;
    }
    // Inserting into the set keeps an existing placement of the same fixture and element.
    fixtures.insert(std::move(info));
}

void PixelMatrix::load(ShowStreamer &s, ProgressHandler *)
{
    const unsigned v = s.getVersion();
    s.checkReadMagic(marker(v, PIXELMATRIX_START_OLD, PIXELMATRIX_START));
    setId(s.readU16());
    s.readutf8string(name);
    matrixValue = s.readU32();
    width = s.readU16();
    height = s.readU16();
    fixtures.clear();
    if (v >= 126) {
        // Each entry is 14 bytes: two 32-bit ids, then x, y and rotation.
        const uint32_t n = s.readCheckedCount(14);
        std::set<PixmatFixtureInfo> read;
        for (uint32_t i = 0; i < n; ++i) {
            PixmatFixtureInfo info;
            info.load(s);
            // Gathered in a set first, so a repeated fixture and element keeps its first entry and
            // placements are made in sorted order.
            read.insert(info);
        }
        for (const PixmatFixtureInfo &info : read)
            place(info);
    } else {
        // A block of cell data that later versions rebuild from the placements.
        if (v < 10) {
            // Before version 10 the cell data is one list of 9-byte entries.
            const uint32_t n = s.readCheckedU16Count(9);
            s.skip(uint64_t(n) * 9);
        } else {
            // From version 10 it is a list of 4-byte headers, each followed by its own list of
            // 5-byte entries.
            const uint32_t n = s.readCheckedU16Count(6);
            for (uint32_t i = 0; i < n; ++i) {
                s.skip(4);
                const uint32_t sub = s.readCheckedU16Count(5);
                s.skip(uint64_t(sub) * 5);
            }
        }
        // Old placements are 10 bytes, or 14 from version 2 with four extra bytes before the
        // rotation.
        const uint32_t n = s.readCheckedU16Count(v >= 2 ? 14 : 10);
        for (uint32_t i = 0; i < n; ++i) {
            PixmatFixtureInfo info;
            const uint16_t fixtureId = s.readU16();
            const uint16_t elementId = s.readU16();
            // An id of 0xFFFF widens to 0xFFFFFFFF, so an old whole-fixture element id matches
            // wholeFixture.
            info.fixtureId = fixtureId == 0xFFFF ? 0xFFFFFFFFu : fixtureId;
            info.elementId = elementId == 0xFFFF ? 0xFFFFFFFFu : elementId;
            info.x = static_cast<int16_t>(s.readU16());
            info.y = static_cast<int16_t>(s.readU16());
            if (v >= 2)
                s.skip(4);
            info.rotation = s.readU16();
            // A placement already kept is skipped, so the first of duplicates wins.
            if (fixtures.count(info))
                continue;
            place(info);
        }
    }
    s.checkReadMagic(marker(v, PIXELMATRIX_END_OLD, PIXELMATRIX_END));
}

} // namespace Zith
