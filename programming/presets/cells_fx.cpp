#include "programming/presets/cells_fx.h"

#include <algorithm>
#include <cmath>

#include <QObject>

#include "programming/minimal_standard_random.h"
#include "programming/presets/pixel_preset_support.h"
#include "programming/presets/summary_text.h"
#include "programming/timeline_fragment.h"

using PixelPresetSupport::ColourBits;
using PixelPresetSupport::PaintedBits;

namespace {

// Written out rather than taken from the toolkit, whose library build decides how its
// operations round: the frames must be the same bytes everywhere.
float squaredLength(const QVector3D &v)
{
    return v.x() * v.x() + v.y() * v.y() + v.z() * v.z();
}

float dotProduct(const QVector3D &a, const QVector3D &b)
{
    return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}

// Summed in double so that the length of a short vector keeps its precision.
float lengthOf(const QVector3D &v)
{
    return float(std::sqrt(double(v.x()) * v.x() + double(v.y()) * v.y() + double(v.z()) * v.z()));
}

} // namespace

CellsRenderer::CellsRenderer(const CellsParameters &parameters, const QSize &size)
    : parameters(parameters),
      size(size)
{
    MinimalStandardRandom random(parameters.seed);
    cells.resize(parameters.cellCount);
    for (Cell &cell : cells) {
        cell.x = float(random.uniform(0, 65535) / 65535.0);
        cell.y = float(random.uniform(0, 65535) / 65535.0);
        cell.z = float(random.uniform(0, 65535) / 65535.0);
        cell.colour = parameters.gradient.lookup(std::uint16_t(random.uniform(0, 65535)), false);
    }
}

int CellsRenderer::getFrameCount(int duration) const
{
    return loopFrameCount(parameters.usePeriod, parameters.period, duration);
}

std::pair<double, QVector3D> CellsRenderer::getDistance(const QVector3D &cell, const QVector3D &p)
{
    // Only time wraps: a cell near the end of the loop is also near its start.
    const QVector3D images[] = {cell, cell + QVector3D(0.0f, 0.0f, 1.0f),
                                cell - QVector3D(0.0f, 0.0f, 1.0f)};
    float best = squaredLength(images[0] - p);
    int nearest = 0;
    for (int i = 1; i < 3; ++i) {
        const float distance = squaredLength(images[i] - p);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return {double(best), images[nearest]};
}

unsigned CellsRenderer::collectNearest(const QVector3D &p, unsigned n, Neighbour *nearest) const
{
    // The n smallest distinct distances seen so far, ascending; a cell at a distance already
    // held replaces the one held, as the later entry under one key of a map would.
    unsigned count = 0;
    for (const Cell &cell : cells) {
        const std::pair<double, QVector3D> found = getDistance(cell.position(), p);
        Cell image{found.second.x(), found.second.y(), found.second.z(), cell.colour};
        Neighbour *const end = nearest + count;
        Neighbour *place =
            std::lower_bound(nearest, end, found.first, [](const Neighbour &held, double distance) {
                return held.first < distance;
            });
        if (place != end && place->first == found.first) {
            place->second = image;
            continue;
        }
        if (place == nearest + n)
            continue; // farther than all n held
        if (count < n)
            ++count;
        std::move_backward(place, nearest + count - 1, nearest + count);
        *place = Neighbour(found.first, image);
    }
    return count;
}

void CellsRenderer::findNearestNeighbours(const QVector3D &p, unsigned n,
                                          std::vector<Neighbour> &out) const
{
    std::vector<Neighbour> nearest(std::min<std::size_t>(n, cells.size()));
    const unsigned count = collectNearest(p, unsigned(nearest.size()), nearest.data());
    out.insert(out.end(), nearest.begin(), nearest.begin() + count);
}

void CellsRenderer::findNearestNeighbour(const QVector3D &p, double &distance, Cell &cell) const
{
    for (const Cell &candidate : cells) {
        const std::pair<double, QVector3D> found = getDistance(candidate.position(), p);
        if (found.first < distance) {
            distance = found.first;
            cell = Cell{found.second.x(), found.second.y(), found.second.z(), candidate.colour};
        }
    }
}

RGBData CellsRenderer::getColour(int x, int y, double t) const
{
    const QVector3D p(float((x + 0.5) / size.width()), float((y + 0.5) / size.height()), float(t));
    if (parameters.borderMode != 1) {
        // More than any squared distance within the cube.
        double best = 10.0;
        const Cell *winner = nullptr;
        for (const Cell &cell : cells) {
            const double distance = getDistance(cell.position(), p).first;
            if (distance < best) {
                best = distance;
                winner = &cell;
            }
        }
        return winner ? winner->colour : RGBData();
    }

    Neighbour nearest[2];
    if (collectNearest(p, 2, nearest) < 2)
        return RGBData();
    const QVector3D a = nearest[0].second.position();
    const QVector3D v = nearest[1].second.position() - a;
    const QVector3D middle = a + v * 0.5f;
    const float length = lengthOf(v);
    if (length == 0.0f)
        return borderColour;
    // The distance of p from the plane halfway between the two cells: dark on the border,
    // half the cell's brightness at its centre.
    const float along = dotProduct(p - middle, v / length);
    const float shade = std::trunc(std::fabs(along) * 255.0f / length);
    const unsigned opacity = shade >= 255.0f ? 255u : unsigned(shade);
    const RGBData &colour = nearest[0].second.colour;
    if ((colour.mask & ColourBits) != ColourBits
        || (borderColour.mask & PaintedBits) != PaintedBits)
        return borderColour;
    return PixelPresetSupport::paintOver(borderColour, colour, opacity);
}

bool CellsFx::rebuildFrameArray(const TimelineFragment &fragment, unsigned contentKey,
                                const std::atomic<bool> &cancel)
{
    return PixelPresetSupport::rebuildOnTargetMatrix<CellsRenderer, CellsParameters>(
        fragment, contentKey, cancel);
}

QImage CellsFx::renderImage(const CellsParameters &parameters, unsigned width, unsigned height)
{
    return PixelPresetSupport::previewOf<CellsRenderer>(parameters, width, height);
}

QPixmap CellsFx::renderIcon(const CellsParameters &parameters, unsigned width, unsigned height)
{
    return QPixmap::fromImage(renderImage(parameters, width, height));
}

QString CellsFx::getParameterSummary(const CellsParameters &parameters)
{
    QString text = PresetSummary::gradientText(parameters.gradient);
    text += QObject::tr("%1, Cell Count %2, Seed %3");
    return text.arg(PresetSummary::loopText(parameters.usePeriod, parameters.period))
        .arg(parameters.cellCount)
        .arg(parameters.seed);
}
