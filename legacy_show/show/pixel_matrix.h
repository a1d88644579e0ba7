#pragma once

// Version-1 pixel matrices: fixtures placed on a grid of pixels, each covering the cells of its
// elements turned about the fixture's centre.

#include "legacy_show/show/showthing.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Zith {

class ShowStreamer;
class FixtureModelSpec;

struct MatrixCoords
{
    uint16_t x = 0;
    uint16_t y = 0;
    void load(ShowStreamer &s);
};

ShowStreamer &operator>>(ShowStreamer &s, MatrixCoords &c);

struct PixelCell
{
    int16_t x = 0;
    int16_t y = 0;
    bool operator==(const PixelCell &o) const { return x == o.x && y == o.y; }
};

struct PixmatFixtureInfo
{
    static constexpr uint32_t wholeFixture = 0xFFFFFFFFu;

    void load(ShowStreamer &s);
    // Placements are told apart by fixture and element only.
    bool operator<(const PixmatFixtureInfo &o) const
    {
        return fixtureId != o.fixtureId ? fixtureId < o.fixtureId : elementId < o.elementId;
    }

    uint32_t fixtureId = 0;
    uint32_t elementId = wholeFixture;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t rotation = 0;
    // Computed from the placement; not part of its identity.
    mutable std::vector<PixelCell> pixels;
};

ShowStreamer &operator>>(ShowStreamer &s, PixmatFixtureInfo &info);

class PixelMatrix : public ShowThing
{
public:
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    // Fills the placement's cells from the global show's fixture. False, with no cells, when
    // a whole-fixture placement names a fixture the show does not have.
    static bool calcRotatedPixels(const PixmatFixtureInfo &info);
    // The same for a fixture of the given model.
    static void calcRotatedPixels(const PixmatFixtureInfo &info, const FixtureModelSpec &spec);

    Utf8String name;
    uint32_t matrixValue = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::set<PixmatFixtureInfo> fixtures;

private:
    // Computes the cells of a placement and keeps it; a placement of a missing fixture is
    // dropped with a message.
    void place(PixmatFixtureInfo info);
};

} // namespace Zith
