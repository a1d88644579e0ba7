#pragma once

#include <atomic>
#include <vector>

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include "programming/colour_gradient.h"
#include "programming/frame_array_builder.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/rgb_data.h"

class TimelineElParameters;
class TimelineFragment;

// A grid of control points over the pixel matrix (element type 219): each point cycles
// through its own loop of random colours, and every pixel blends the four points around it,
// each weighted by a fixed random value or by a value that swings over the loop.
//
// The record's fields: useGradient blends the colours over the colour list, gradientSteps
// is the number of random colour stops per loop, jitter and amplitude (65536 = full) spread
// the stops' positions and the points' weights, fixedAmplitude animates the weights and
// meshValue is the number of whole swings of a weight per loop.
namespace GradientMeshPreset {

// One control point: its colours over the loop (positions 0 .. 65535 for loop time 0 .. 1),
// its weight and the phase of its weight's swing.
struct MeshPoint
{
    ColourGradient gradient;
    double weight = 0.0;
    double phase = 0.0;
};

// The parameter record is held by reference and must outlive the renderer; the colour list
// is read only while it is built. getColour changes nothing: one renderer may serve several
// threads.
class Renderer : public FrameArrayRenderer
{
public:
    Renderer(const Parameters &parameters, const std::vector<RGBData> &colours, const QSize &size);

    // Whether the record and colours give a mesh to render: at least one point across and
    // down, a colour to pick (two to blend), a mesh of bounded size. A renderer that is not
    // valid has no mesh and must not be asked for colours.
    static bool isRenderable(const Parameters &parameters, const std::vector<RGBData> &colours);

    // 30 frames per second of loop; 0 for a repeat count of 0.
    int getFrameCount(int duration) const override;
    RGBData getColour(int x, int y, double t) const override;
    RGBData getMeshPointColour(unsigned column, unsigned row, double t) const;

    // Row by row, columns x rows points.
    const std::vector<MeshPoint> &getMesh() const { return mesh; }

private:
    const Parameters &parameters;
    QSize size;
    std::vector<MeshPoint> mesh;
};

// Renders the element's frame file on the pixel matrix of its first key (see
// FrameArrayBuilder::rebuildFrameArray). False for an element that cannot be rendered: no
// mesh record, a repeat count of 0, a mesh that isRenderable refuses, no such pixel matrix.
bool rebuildFrameArray(const TimelineFragment &fragment, unsigned contentKey,
                       const std::atomic<bool> &cancel);
// The loop's first frame over a width x height matrix, also for a repeat count of 0 (time 0
// needs no loop length); a null image for a mesh that isRenderable refuses.
QImage renderImage(const TimelineElParameters &parameters, unsigned width, unsigned height);
QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height);
// Always empty: the mesh's parameters make no useful line.
QString getParameterSummary(const TimelineElParameters &parameters);

} // namespace GradientMeshPreset
