#include "programming/presets/gradient_mesh_preset.h"

#include <algorithm>
#include <cmath>

#include "programming/minimal_standard_random.h"
#include "programming/presets/pixel_preset_support.h"
#include "programming/timeline_el_parameters.h"
#include "programming/timeline_fragment.h"

namespace GradientMeshPreset {

namespace {

constexpr double TwoPi = 6.283185307179586476925286766559;

// Gradient points of the whole mesh (a loop has its two end stops and the random stops
// between them). A damaged record could ask for billions; real meshes need a few thousand.
constexpr std::uint64_t MaxMeshGradientPoints = std::uint64_t(1) << 20;

// Uniform reals in [0, 1): one draw of the minimal-standard generator each, (g - 1) over the
// generator's range, so that a seed always gives the same mesh.
class UniformReal
{
public:
    explicit UniformReal(std::uint32_t seed) : random(seed) {}
    double operator()() { return (random.next() - 1u) / 2147483646.0; }

private:
    MinimalStandardRandom random;
};

std::uint16_t gradientPosition(double fraction)
{
    return std::uint16_t(PixelPresetSupport::truncatedInt(fraction * 65535.0));
}

// The colours of the mesh: from a gradient spread over the colour list, or the list's own.
class ColourPicker
{
public:
    ColourPicker(bool blend, const std::vector<RGBData> &colours) : blend(blend), colours(colours)
    {
        if (!blend)
            return;
        const std::size_t last = colours.size() - 1;
        for (std::size_t i = 0; i < colours.size(); ++i)
            palette.addPoint(std::uint16_t(i * 65535u / last), colours[i]);
    }

    RGBData operator()(double u) const
    {
        if (blend)
            return palette.lookup(gradientPosition(u), false);
        const std::size_t index = std::size_t(u * double(colours.size()));
        return colours[std::min(index, colours.size() - 1)];
    }

private:
    bool blend;
    const std::vector<RGBData> &colours;
    ColourGradient palette;
};

// The cell of a pixel along one axis: the two points around it and the place between them.
struct Span
{
    std::size_t first = 0;
    std::size_t second = 0;
    double fraction = 0.0;
};

Span spanOf(int pixel, int pixels, unsigned points)
{
    if (points < 2)
        return Span();
    const double s = double(std::int64_t(pixel) * (points - 1)) / double(pixels);
    // A pixel outside the matrix takes the edge point rather than one past the mesh.
    const double whole = std::clamp(std::trunc(s), 0.0, double(points - 1));
    Span span;
    span.first = std::size_t(whole);
    span.second = std::min<std::size_t>(span.first + 1, points - 1);
    span.fraction = s - whole;
    return span;
}

std::uint8_t channel(double value)
{
    // Negative weights (an amplitude past full) can cancel out: no colour then, not a NaN.
    if (!(value > 0.0))
        return 0;
    return value >= 255.0 ? 255 : std::uint8_t(value);
}

} // namespace

bool Renderer::isRenderable(const Parameters &parameters, const std::vector<RGBData> &colours)
{
    if (parameters.columns == 0 || parameters.rows == 0)
        return false;
    if (colours.size() < (parameters.useGradient ? 2u : 1u))
        return false;
    const std::uint64_t points = std::uint64_t(parameters.columns) * parameters.rows;
    return points * (parameters.gradientSteps + 2u) <= MaxMeshGradientPoints;
}

Renderer::Renderer(const Parameters &parameters, const std::vector<RGBData> &colours,
                   const QSize &size)
    : parameters(parameters),
      size(size)
{
    if (!isRenderable(parameters, colours))
        return;
    UniformReal draw(parameters.seed);
    const ColourPicker pick(parameters.useGradient != 0, colours);
    mesh.resize(std::size_t(parameters.columns) * parameters.rows);

    const unsigned steps = parameters.gradientSteps;
    const double jitter = parameters.jitter * 0.9 / 65536 / (steps + 1);
    const double variation = parameters.amplitude * 0.7 / 65536;
    for (MeshPoint &point : mesh) {
        // The loop ends on the colour it starts with.
        const RGBData base = pick(draw());
        point.gradient.addPoint(0, base);
        point.gradient.addPoint(65535, base);
        for (unsigned k = 1; k <= steps; ++k) {
            const double a = draw();
            const double b = draw();
            // Each stop stays within 0.45 of a step width of its even place.
            point.gradient.addPoint(gradientPosition((a - 0.5) * jitter + double(k) / (steps + 1)),
                                    pick(b));
        }
        const double w = draw();
        point.weight = parameters.fixedAmplitude ? variation : w * variation + (1 - variation);
        point.phase = draw();
    }
}

int Renderer::getFrameCount(int duration) const
{
    return loopFrameCount(parameters.usePeriod, parameters.period, duration);
}

RGBData Renderer::getMeshPointColour(unsigned column, unsigned row, double t) const
{
    const std::size_t index = std::size_t(row) * parameters.columns + column;
    if (column >= parameters.columns || index >= mesh.size())
        return RGBData();
    return mesh[index].gradient.lookup(gradientPosition(t), false);
}

RGBData Renderer::getColour(int x, int y, double t) const
{
    if (mesh.empty())
        return RGBData();
    const Span across = spanOf(x, size.width(), parameters.columns);
    const Span down = spanOf(y, size.height(), parameters.rows);
    const struct
    {
        std::size_t column;
        std::size_t row;
        double share;
    } corners[] = {
        {across.first, down.first, (1 - across.fraction) * (1 - down.fraction)},
        {across.second, down.first, across.fraction * (1 - down.fraction)},
        {across.first, down.second, (1 - across.fraction) * down.fraction},
        {across.second, down.second, across.fraction * down.fraction},
    };

    const std::uint16_t position = gradientPosition(t);
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double total = 0.0;
    for (const auto &corner : corners) {
        const MeshPoint &point = mesh[corner.row * parameters.columns + corner.column];
        double weight = point.weight;
        if (parameters.fixedAmplitude) {
            // Whole swings per loop: the weight ends each loop where it began.
            const double amplitude = point.weight;
            weight =
                (1 - amplitude)
                + amplitude * (1 + std::sin(TwoPi * (point.phase + parameters.meshValue * t))) / 2;
        }
        const RGBData colour = point.gradient.lookup(position, false);
        red += colour.red * weight * corner.share;
        green += colour.green * weight * corner.share;
        blue += colour.blue * weight * corner.share;
        total += weight * corner.share;
    }
    return RGBData{channel(red / total),  channel(green / total), channel(blue / total), 255, 128,
                   RGBData::AllComponents};
}

bool rebuildFrameArray(const TimelineFragment &fragment, unsigned contentKey,
                       const std::atomic<bool> &cancel)
{
    const TimelineElParameters &element = fragment.element.parameters;
    const Parameters *parameters = element.find<Parameters>();
    if (!parameters || !PixelPresetSupport::hasLoop(parameters->usePeriod, parameters->period)
        || !Renderer::isRenderable(*parameters, element.colours))
        return false;
    const std::optional<QSize> size = PixelPresetSupport::targetMatrixSize(fragment);
    if (!size)
        return false;
    const Renderer renderer(*parameters, element.colours, *size);
    return FrameArrayBuilder::rebuildFrameArray(fragment, contentKey, cancel, renderer);
}

QImage renderImage(const TimelineElParameters &element, unsigned width, unsigned height)
{
    const Parameters *parameters = element.find<Parameters>();
    // The preview is time 0, which needs no loop length: a repeat count of 0 has one too.
    if (!parameters || !Renderer::isRenderable(*parameters, element.colours))
        return QImage();
    const Renderer renderer(*parameters, element.colours,
                            PixelPresetSupport::previewSize(width, height));
    return FrameArrayBuilder::renderImage(width, height, renderer);
}

QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height)
{
    return QPixmap::fromImage(renderImage(parameters, width, height));
}

QString getParameterSummary(const TimelineElParameters &)
{
    return QString();
}

} // namespace GradientMeshPreset
