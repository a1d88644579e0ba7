/*
 * Builds the look elements for a still colour gradient on a pixel matrix, and draws its preview
 * icon and summary line. initialise reads the element's record and keeps the crossfade path, a
 * contour sized to the matrix and the gradient; addFixel reads those kept fields for every fixel.
 * For each fixel, the contour value at its position becomes a 16-bit gradient position. The
 * gradient's colour there becomes an intensity and colour-mix levels, and one look element is
 * added per colour component the fixture has. renderIcon repeats the same contour-to-gradient
 * lookup for each preview pixel.
 */
#include "programming/presets/gradient_2d_preset.h"

#include <algorithm>
#include <cmath>

#include <QObject>

#include "display_names/contour_summary.h"
#include "model/fixtures/fixture_model_element.h"
#include "programming/presets/cue_builder.h"
#include "programming/presets/look_effect_helpers.h"
#include "programming/presets/preview_image.h"
#include "programming/presets/summary_text.h"
#include "programming/timeline_el_parameters.h"
#include "programming/timeline_fragment.h"

namespace Gradient2DPreset {

namespace {

// The gradient position of a contour value: 0 at one end, 65535 at the other. The value is
// kept to 0..1 first: a Perlin contour strays a little outside, and a position taken from,
// say, 1.0001 as its low 16 bits would wrap round to the gradient's start.
std::uint16_t gradientPosition(const ContourGenerator &contour, unsigned x, unsigned y)
{
    // Truncation rounds down: a contour value of 0.5 gives 32767.5 and so position 32767.
    return std::uint16_t(std::trunc(clampedContourValue(contour.lookup(x, y, 0.0)) * 65535.0));
}

} // namespace

bool LkelBuilder::initialise(const TimelineFragment &fragment, const QSize &size, CueBuilder &)
{
    const Parameters *parameters = fragment.element.parameters.find<Parameters>();
    // Returns before any field is written, so the builder keeps whatever it held before.
    if (!parameters)
        return false;
    crossfadePath = std::int32_t(fragment.element.crossfadePath);
    contour = matrixContour(parameters->contour, size);
    gradient = parameters->gradient;
    return true;
}

void LkelBuilder::addFixel(const QPoint &position, unsigned fixtureElementId,
                           const FixtureModelElement &modelElement, unsigned slot, int priority,
                           int fade, int delay, CueBuilder &cues)
{
    Lkel lkel = fixelLkel(fixtureElementId, slot, fade, delay, crossfadePath);
    const std::uint16_t p =
        gradientPosition(contour, unsigned(position.x()), unsigned(position.y()));
    // An empty gradient reports no brightness: its fixels stay dark.
    std::uint32_t brightness = 0;
    const RGBData colour = gradient.lookup(p, true, &brightness);
    // Indexed by component number: 0 takes the gradient's brightness as it is, 1 to 3 take each
    // channel's complement scaled to 0..65536 (red 0 gives 65536, red 255 gives 0), and 4 takes
    // the fifth byte scaled the same way.
    const std::uint32_t values[ColourComponentCount] = {
        brightness,
        (255u - colour.red) * 65536u / 255u,
        (255u - colour.green) * 65536u / 255u,
        (255u - colour.blue) * 65536u / 255u,
        colour.fifth * 65536u / 255u,
    };
    // The same lkel is reused for every component visited: only its function and value change
    // before each copy is added. The fixture's colour-mix range maps each raw level.
    forEachColourComponent(modelElement, [&](unsigned component, bool) {
        lkel.setFunction(component);
        lkel.setValue(modelElement.getColourMixRangeValue(component, values[component]));
        cues.addLkel(lkel, priority);
    });
}

QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height)
{
    QImage image = PresetPreview::clearImage(width, height);
    const Parameters *record = parameters.find<Parameters>();
    // A null image or a missing record leaves the cleared image as it is, and it is still
    // converted and returned.
    if (!image.isNull() && record) {
        const unsigned w = unsigned(image.width());
        const unsigned h = unsigned(image.height());
        // Sized to the image as created, not to the width and height asked for.
        const ContourGenerator generator(record->contour, w, h);
        for (unsigned y = 0; y < h; ++y) {
            for (unsigned x = 0; x < w; ++x) {
                PresetPreview::paintPixel(
                    image, x, y, record->gradient.lookup(gradientPosition(generator, x, y)));
            }
        }
    }
    return QPixmap::fromImage(image);
}

QString getParameterSummary(const TimelineElParameters &parameters)
{
    const Parameters *record = parameters.find<Parameters>();
    if (!record)
        return QString();
    // The two texts are joined directly; no separator is added here.
    return PresetSummary::gradientText(record->gradient)
           + QObject::tr("Type %1").arg(Quorvel::contourParamsToString(record->contour));
}

} // namespace Gradient2DPreset
