/*
 * Cuts a pixel matrix into the Tiles grid for look elements or a preview. TileBuilder's
 * constructor draws everything from one generator seeded by the record: first a colour list per
 * pattern, then one value per cell of a table indexed by pairing column and row. A cell's value
 * picks its list, its loop offset and its halving. LkelBuilder::initialise must run before
 * addFixel, since it registers the sequences that fixels refer to.
 */
#include "programming/presets/tiles_preset.h"

#include <algorithm>

#include <QObject>

#include "programming/minimal_standard_random.h"
#include "programming/presets/cue_builder.h"
#include "programming/presets/look_effect_helpers.h"
#include "programming/presets/preview_image.h"
#include "programming/presets/summary_text.h"
#include "programming/timeline_el_parameters.h"
#include "programming/timeline_fragment.h"

namespace TilesPreset {

namespace {

// The colour of a pixel beyond the grid; the preview leaves it undrawn.
const RGBData EmptyColour{0, 0, 0, 255, 128, RGBData::FourthBit | RGBData::FifthBit};

// HalvedBit splits a tile. With AcrossWidthBit clear the first split makes upper and lower halves,
// and with it set it makes left and right halves. With FirstHalfBit set the upper or left half
// moves to the neighbouring cell; with it clear the other half moves.
constexpr std::uint32_t HalvedBit = 0x1;
constexpr std::uint32_t AcrossWidthBit = 0x2;
constexpr std::uint32_t FirstHalfBit = 0x4;

// Scales 0..255 to 0..65536: 255 gives 65536 and 128 gives 32896.
std::uint32_t component(std::uint8_t value)
{
    return value * 65536u / 255u;
}

// Scales the other way round: 0 gives 65536 and 255 gives 0.
std::uint32_t complement(std::uint8_t value)
{
    return (255u - value) * 65536u / 255u;
}

} // namespace

TileBuilder::TileBuilder(const Parameters &record, const QSize &size, int duration, bool normalised)
    : parameters(record)
{
    // A tile size of 0 would divide by zero below. Returning here leaves valid false.
    if (record.width == 0 || record.height == 0 || record.stepCount == 0
        || record.patternCount == 0)
        return;
    const std::int64_t width = std::max(0, size.width());
    const std::int64_t height = std::max(0, size.height());
    // This is a ceiling division, so a partial tile covers the edge: a width of 10 with tiles 4
    // wide gives 3 columns.
    const std::int64_t gridColumns = (width + record.width - 1) / record.width;
    const std::int64_t gridRows = (height + record.height - 1) / record.height;
    // With n = columns + rows, n(n-1)/2 entries hold every cell's pairedIndex. For example, 3
    // columns and 2 rows give 10 entries, and the last cell (2, 1) pairs to 7. The zero check
    // keeps cells - 1 from wrapping around.
    const std::uint64_t cells = std::uint64_t(gridColumns + gridRows);
    const std::uint64_t table = cells == 0 ? 0 : cells * (cells - 1) / 2;
    // This bound also keeps columns and rows below about 5800, so their narrowing to 32 bits
    // holds.
    if (table > MaxTableSize)
        return;

    period = ::getPeriod(record.usePeriod, clampedTicks(record.period), duration);
    const StepTiming timing = stepTiming(std::uint32_t(period), record.stepCount, record.fade);
    steps = timing.steps;
    active = timing.active;

    // The draws keep this order: the colour lists, then the tile table.
    MinimalStandardRandom random(record.seed);
    colours.assign(record.patternCount, std::vector<RGBData>(steps));
    // Only a normalised lookup reports a brightness; without one the steps stay dark.
    intensities.assign(record.patternCount, std::vector<std::uint32_t>(steps, 0));
    for (std::size_t s = 0; s < colours.size(); ++s) {
        for (std::uint32_t j = 0; j < steps; ++j) {
            const std::uint16_t position = std::uint16_t(random.uniform(0, 65535));
            colours[s][j] = record.gradient.lookup(position, normalised,
                                                   normalised ? &intensities[s][j] : nullptr);
        }
    }
    columns = std::int32_t(gridColumns);
    rows = std::int32_t(gridRows);
    tableSize = std::uint32_t(table);
    // Cell i always takes the draw that follows the colours. A larger matrix therefore keeps the
    // values of the cells a smaller one had, as long as the record and the step count are
    // unchanged.
    tileTable.resize(tableSize);
    for (std::uint32_t &value : tileTable)
        value = random.uniform(0, 65535);
    // Set last, so any early return leaves a builder that answers NoTile for every pixel.
    valid = true;
}

std::uint64_t TileBuilder::pairedIndex(std::uint64_t column, std::uint64_t row)
{
    // Numbers the cells along anti-diagonals: (0,0) is 0, (1,0) is 1, (0,1) is 2 and (2,0) is 3.
    // An index therefore does not depend on the grid size.
    return row + (column + row) * (column + row + 1) / 2;
}

void TileBuilder::buildLookSequences(CueBuilder &cues)
{
    sequenceIndices.assign(colours.size(), 0);
    for (std::size_t s = 0; s < colours.size(); ++s) {
        LookSequence sequence;
        for (std::uint32_t j = 0; j < steps; ++j) {
            const RGBData &colour = colours[s][j];
            // Each step sets five channels: the brightness, the complements of red, green and
            // blue, and the scaled fifth component.
            sequence.addStep(0, intensities[s][j]);
            sequence.addStep(1, complement(colour.red));
            sequence.addStep(2, complement(colour.green));
            sequence.addStep(3, complement(colour.blue));
            sequence.addStep(4, component(colour.fifth));
        }
        sequence.duplicateFirstStep();
        sequenceIndices[s] = cues.addSequence(sequence);
    }
}

std::uint32_t TileBuilder::getTileIndex(unsigned x, unsigned y) const
{
    if (!valid)
        return NoTile;
    std::uint32_t tileWidth = parameters.width;
    std::uint32_t tileHeight = parameters.height;
    std::uint64_t column = x / tileWidth;
    std::uint64_t row = y / tileHeight;
    if (column >= std::uint64_t(columns) || row >= std::uint64_t(rows))
        return NoTile;
    // With 4 x 4 tiles, pixel (5, 2) lies in column 1, row 0, which is tile pairedIndex(1, 0) = 1.
    std::uint32_t tile = std::uint32_t(pairedIndex(column, row));
    if (parameters.splits == 0)
        return tile;

    // A halved tile keeps its index in one half; the other half takes the neighbouring
    // cell's index and value, which may halve it again across the other axis.
    bool acrossWidth = tileTable[tile] & AcrossWidthBit;
    for (unsigned split = 0; split < parameters.splits; ++split) {
        const std::uint32_t value = tileTable[tile];
        if (!(value & HalvedBit))
            break;
        const bool firstHalfMoves = value & FirstHalfBit;
        if (!acrossWidth) {
            // Take a halved tile with FirstHalfBit set and AcrossWidthBit clear. At y = 1 in a
            // 4-high tile, upper is true, so the pixel moves to the next row and that cell's value
            // decides the next split. At y = 2 it stays.
            const bool upper = (y % tileHeight) < tileHeight / 2;
            tileHeight /= 2;
            if (firstHalfMoves != upper)
                break;
            ++row;
        } else {
            const bool left = (x % tileWidth) < tileWidth / 2;
            tileWidth /= 2;
            if (firstHalfMoves != left)
                break;
            ++column;
        }
        acrossWidth = !acrossWidth;
        tile = std::uint32_t(pairedIndex(column, row) % tableSize);
        if (tileHeight == 0 || tileWidth == 0)
            break;
    }
    return tile;
}

std::int32_t TileBuilder::getLookSequenceIndex(std::uint32_t tile) const
{
    // Before buildLookSequences has run, this returns 0.
    const std::size_t list = tileTable[tile] % parameters.patternCount;
    return list < sequenceIndices.size() ? sequenceIndices[list] : 0;
}

std::uint32_t TileBuilder::getOffset(std::uint32_t tile) const
{
    // Maps 0..65535 onto 0..period-1: with a period of 100, the value 32768 gives 50, and 65535
    // gives 100, which the modulo turns into 0.
    return std::uint32_t(std::uint64_t(tileTable[tile]) * std::uint64_t(period) / 65535u
                         % std::uint64_t(period));
}

RGBData TileBuilder::tileColour(std::uint32_t tile) const
{
    const std::vector<RGBData> &list = colours[tileTable[tile] % parameters.patternCount];
    // An offset below the period keeps the step below steps: an offset of 50 with 4 steps and a
    // period of 100 gives step 2.
    const std::uint64_t step = std::uint64_t(getOffset(tile)) * steps / std::uint64_t(period);
    return list[std::size_t(step)];
}

RGBData TileBuilder::getColour(unsigned x, unsigned y) const
{
    const std::uint32_t tile = getTileIndex(x, y);
    return tile == NoTile ? EmptyColour : tileColour(tile);
}

bool LkelBuilder::initialise(const TimelineFragment &fragment, const QSize &size, CueBuilder &cues)
{
    const Parameters *parameters = fragment.element.parameters.find<Parameters>();
    // hasPeriod turns away a repeat count of 0.
    if (!parameters || !hasPeriod(parameters->usePeriod, parameters->period))
        return false;
    const std::int64_t duration = std::int64_t(fragment.end) - fragment.start;
    TileBuilder tiles(*parameters, size, clampedTicks(duration), true);
    if (!tiles.isValid())
        return false;
    crossfadePath = std::int32_t(fragment.element.crossfadePath);
    // Assigned only once the new builder is valid, so a failed call keeps the previous builder.
    tileBuilder = std::move(tiles);
    tileBuilder.buildLookSequences(cues);
    return true;
}

void LkelBuilder::addFixel(const QPoint &position, unsigned fixtureElementId,
                           const FixtureModelElement &modelElement, unsigned slot, int priority,
                           int fade, int delay, CueBuilder &cues)
{
    // Negative positions are dropped before the unsigned cast.
    if (position.x() < 0 || position.y() < 0)
        return;
    const std::uint32_t tile =
        tileBuilder.getTileIndex(unsigned(position.x()), unsigned(position.y()));
    if (tile == TileBuilder::NoTile)
        return;
    Lkel lkel = fixelLkel(fixtureElementId, slot, fade, delay, crossfadePath);
    lkel.setType(Lkel::LKEL_SEQUENCE_REF);
    // The fixel starts its list's sequence at its own tile's offset, so tiles that share a list
    // show different steps.
    lkel.setValue(std::uint32_t(tileBuilder.getLookSequenceIndex(tile)));
    lkel.setFxPeriod(tileBuilder.getPeriod(), std::int32_t(tileBuilder.getOffset(tile)),
                     tileBuilder.getActive());
    addFunctionLkels(lkel, modelElement, priority, cues);
}

QImage renderImage(const Parameters &parameters, unsigned width, unsigned height)
{
    QImage image = PresetPreview::image(width, height, QImage::Format_RGB32, qRgb(0, 0, 0));
    if (image.isNull())
        return image;
    const unsigned w = unsigned(image.width());
    const unsigned h = unsigned(image.height());
    // Duration 0: a count gives one tick per loop, and so one step per colour list.
    const TileBuilder tiles(parameters, QSize(int(w), int(h)), 0, true);
    if (!tiles.isValid())
        return image;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            PresetPreview::setPixel(image, x, y, tiles.getColour(x, y));
    return image;
}

QPixmap renderIcon(const Parameters &parameters, unsigned width, unsigned height)
{
    return QPixmap::fromImage(renderImage(parameters, width, height));
}

QString getParameterSummary(const Parameters &parameters)
{
    // The number of colour lists is not shown.
    return PresetSummary::gradientText(parameters.gradient)
           + QObject::tr("%1, Width %2, Height %3, Splits %4, Step Count %5, Fade Time %6s, "
                         "Seed %7")
                 .arg(PresetSummary::loopText(parameters.usePeriod, parameters.period),
                      QString::number(parameters.width), QString::number(parameters.height),
                      QString::number(parameters.splits), QString::number(parameters.stepCount),
                      QString::number(parameters.fade / 1000.0), QString::number(parameters.seed));
}

} // namespace TilesPreset
