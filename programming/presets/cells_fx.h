#pragma once

#include <atomic>
#include <utility>
#include <vector>

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVector3D>

#include "programming/frame_array_builder.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/rgb_data.h"

class TimelineFragment;

// One seed point of the cell pattern: x and y as fractions of the matrix width and height, z
// as a fraction of the loop.
struct Cell
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    RGBData colour;

    QVector3D position() const { return QVector3D(x, y, z); }
};

// A moving cell pattern (element type 215): random seed points in a unit cube whose third
// axis is the loop time; every pixel takes the colour of the point nearest to it at the
// moment, so cells appear, grow, shrink and vanish as the loop runs. The cube wraps in time,
// so the loop joins without a seam. Shaded cells darken towards the border with the second
// nearest point.
//
// The parameter record is held by reference and must outlive the renderer. getColour
// changes nothing: one renderer may serve several threads.
class CellsRenderer : public FrameArrayRenderer
{
public:
    using Neighbour = std::pair<double, Cell>;

    CellsRenderer(const CellsParameters &parameters, const QSize &size);

    // 30 frames per second of loop; 0 for a repeat count of 0.
    int getFrameCount(int duration) const override;
    RGBData getColour(int x, int y, double t) const override;

    // The squared distance from p of the nearest of the cell position's three images in time
    // (as it is, one loop later, one loop earlier; the earlier of equals), and that image.
    static std::pair<double, QVector3D> getDistance(const QVector3D &cell, const QVector3D &p);
    // Appends the n nearest cells to p, nearest first, each as its nearest image. Cells at
    // exactly the same distance count once, as the later of them.
    void findNearestNeighbours(const QVector3D &p, unsigned n, std::vector<Neighbour> &out) const;
    // Replaces distance and cell by any cell nearer to p than distance.
    void findNearestNeighbour(const QVector3D &p, double &distance, Cell &cell) const;

    // The seed points in drawing order.
    const std::vector<Cell> &getCells() const { return cells; }

private:
    // The nearest min(n, distinct distances) cells into `nearest`, which has room for n;
    // their number.
    unsigned collectNearest(const QVector3D &p, unsigned n, Neighbour *nearest) const;

    const CellsParameters &parameters;
    RGBData borderColour{0, 0, 0, 255, 128, RGBData::AllComponents};
    QSize size;
    std::vector<Cell> cells;
};

// The cells preset's operations.
class CellsFx
{
public:
    // Renders the element's frame file on the pixel matrix of its first key (see
    // FrameArrayBuilder::rebuildFrameArray). False for an element that cannot be rendered: no
    // cells record, a repeat count of 0, no such pixel matrix.
    static bool rebuildFrameArray(const TimelineFragment &fragment, unsigned contentKey,
                                  const std::atomic<bool> &cancel);
    // The loop's first frame over a width x height matrix, also for a repeat count of 0
    // (time 0 needs no loop length).
    static QImage renderImage(const CellsParameters &parameters, unsigned width, unsigned height);
    static QPixmap renderIcon(const CellsParameters &parameters, unsigned width, unsigned height);
    static QString getParameterSummary(const CellsParameters &parameters);
};
