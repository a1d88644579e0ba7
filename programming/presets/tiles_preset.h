#pragma once

#include <cstdint>
#include <vector>

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

#include "programming/look_preset_parameters.h"

class CueBuilder;
class FixtureModelElement;
class TimelineFragment;

// Element type 214 ("Tiles") on a pixel matrix: the matrix is cut into a grid of tiles,
// some halved again at random, and every tile steps through one of a few random colour
// lists drawn from the gradient, each tile from its own random point of the loop, with a
// crossfade between steps. Each colour list is one look sequence; every fixel refers to its
// tile's sequence with the tile's offset. All random values come from one generator seeded
// from the record, so an element keeps its tiles.
namespace TilesPreset {

// The tiling and the random draws, shared by the look elements and the preview.
class TileBuilder
{
public:
    static constexpr std::uint32_t NoTile = 0xFFFFFFFFu;
    // The largest tile table a builder makes (64 MiB): a grid past it is refused rather
    // than let a damaged matrix size exhaust memory.
    static constexpr std::uint64_t MaxTableSize = std::uint64_t(1) << 24;

    // Makes every random draw. `normalised` asks for the colours at full brightness with
    // the brightness apart. A record with a tile size, step count or sequence count of 0,
    // or a grid past the largest table, gives a builder without tiles (isValid false).
    TileBuilder(const Parameters &parameters, const QSize &size, int duration, bool normalised);

    bool isValid() const { return valid; }

    // Registers one look sequence per colour list.
    void buildLookSequences(CueBuilder &cues);
    // The tile of a pixel, or NoTile beyond the grid.
    std::uint32_t getTileIndex(unsigned x, unsigned y) const;
    // The look sequence index of a tile (after buildLookSequences).
    std::int32_t getLookSequenceIndex(std::uint32_t tile) const;
    // The tile's offset into the loop, in ticks.
    std::uint32_t getOffset(std::uint32_t tile) const;
    // The colour the pixel shows at the start of the loop; the empty colour beyond the grid.
    RGBData getColour(unsigned x, unsigned y) const;

    std::int32_t getPeriod() const { return period; }
    std::int32_t getActive() const { return active; }
    std::uint32_t getSteps() const { return steps; }

private:
    // The cell of column c, row r in the pairing that numbers the grid.
    static std::uint64_t pairedIndex(std::uint64_t column, std::uint64_t row);
    // The colour list of a tile and its colour at the start of the loop.
    RGBData tileColour(std::uint32_t tile) const;

    bool valid = false;
    Parameters parameters;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::uint32_t tableSize = 0;
    std::uint32_t steps = 1;
    std::vector<std::uint32_t> tileTable;
    std::vector<std::vector<RGBData>> colours;
    std::vector<std::vector<std::uint32_t>> intensities;
    std::vector<std::int32_t> sequenceIndices;
    std::int32_t period = 1;
    std::int32_t active = 4095;
};

class LkelBuilder
{
public:
    // Prepares the tiles for a matrix of `size` and registers their look sequences with
    // `cues`. False when there is nothing to build: no record of this type, a repeat count
    // of 0, or a record the tiles cannot be cut from (see TileBuilder).
    bool initialise(const TimelineFragment &fragment, const QSize &size, CueBuilder &cues);
    // The look elements of the fixel at `position` (none beyond the grid); fade and delay in
    // centiseconds.
    void addFixel(const QPoint &position, unsigned fixtureElementId,
                  const FixtureModelElement &modelElement, unsigned slot, int priority, int fade,
                  int delay, CueBuilder &cues);

private:
    std::int32_t crossfadePath = 0;
    TileBuilder tileBuilder{Parameters(), QSize(), 0, true};
};

// The tiles at the start of the loop.
QImage renderImage(const Parameters &parameters, unsigned width, unsigned height);
QPixmap renderIcon(const Parameters &parameters, unsigned width, unsigned height);
QString getParameterSummary(const Parameters &parameters);

} // namespace TilesPreset
