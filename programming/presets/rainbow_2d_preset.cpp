/*
 * Builds the look elements and the preview of a 2D rainbow. initialise reads the element's record
 * once and turns colour 0 into hue, saturation, intensity and colour temperature. It also takes
 * the period in ticks and the contour over the matrix, and addFixel then runs for each fixel on
 * that state. Every fixel gets a fixed intensity and, where driven, a fixed colour temperature.
 * Colour-mixing fixels also get the three hue effect tables, phased by the contour value at their
 * position plus the start hue. renderImage paints the same hue spread at time 0 without building a
 * look.
 */
#include "programming/presets/rainbow_2d_preset.h"

#include <algorithm>
#include <cmath>

#include <QObject>

#include "display_names/contour_summary.h"
#include "frelm_core/colour_space.h"
#include "model/fixtures/fixture_model_element.h"
#include "programming/presets/cue_builder.h"
#include "programming/presets/look_effect_helpers.h"
#include "programming/presets/preview_image.h"
#include "programming/presets/summary_text.h"
#include "programming/timeline_el_parameters.h"
#include "programming/timeline_fragment.h"

namespace Rainbow2DPreset {

namespace {

constexpr std::size_t StartColour = 0;
// Added to the look element's flags when the element's cyan mix range runs from high to low.
constexpr std::uint32_t InvertedFlag = 0x1;
constexpr std::uint32_t FirstHueTable = 7; // cyan 7, magenta 8, yellow 9

} // namespace

bool LkelBuilder::initialise(const TimelineFragment &fragment, const QSize &size, CueBuilder &)
{
    const TimelineElParameters &element = fragment.element.parameters;
    const Parameters *parameters = element.find<Parameters>();
    // A repeat count of 0 has no period, so the element builds nothing.
    if (!parameters || !hasPeriod(parameters->usePeriod, parameters->period))
        return false;
    crossfadePath = std::int32_t(fragment.element.crossfadePath);
    period = std::uint32_t(elementPeriod(fragment, parameters->usePeriod, parameters->period));
    backwards = parameters->direction == 1;
    const RGBData start = listedColour(element.colours, StartColour);
    rgbToHsi(start.red, start.green, start.blue, hue, saturation, intensity);
    // The fifth byte scaled to 16 bits: 255 gives 65536 and 128 gives 32896.
    temperature = start.fifth * 65536u / 255u;
    contour = matrixContour(parameters->contour, size);
    return true;
}

void LkelBuilder::addFixel(const QPoint &position, unsigned fixtureElementId,
                           const FixtureModelElement &modelElement, unsigned slot, int priority,
                           int fade, int delay, CueBuilder &cues)
{
    Lkel lkel = fixelLkel(fixtureElementId, slot, fade, delay, crossfadePath);
    lkel.setFunction(0);
    lkel.setValue(modelElement.getColourMixRangeValue(0, intensity));
    cues.addLkel(lkel, priority);
    if (drivesColourTemperature(modelElement)) {
        lkel.setFunction(4);
        lkel.setValue(modelElement.getColourMixRangeValue(4, temperature));
        cues.addLkel(lkel, priority);
    }
    if (!mixesColour(modelElement))
        return;

    const double v = contour.lookup(unsigned(position.x()), unsigned(position.y()), 0.0);
    std::int64_t phase = truncatedTicks(period * v);
    // Forwards, the phase is counted back from the period: with period 100 and a contour value of
    // 0.25, the phase is 25 backwards and 75 forwards.
    if (!backwards)
        phase = std::int64_t(period) - phase;
    // The start colour's place on the wheel plus the fixel's phase.
    const std::int64_t hueTicks = std::int64_t((std::uint64_t(period) * hue) >> 16);
    // The hue is 16-bit, so hueTicks is its share of the period: hue 16384 (a quarter turn) at
    // period 200 gives 50, and phaseInPeriod keeps phase plus 50 within 0..199.
    const std::uint32_t offset = phaseInPeriod(phase, hueTicks, std::int32_t(period));
    lkel.setFxPeriod(std::int32_t(period), std::int32_t(offset), std::int32_t(period));
    // The effect size follows the saturation, halved before it is mapped through the colour-mix
    // range.
    lkel.setFxSize(modelElement.getColourMixRangeFraction(1, saturation >> 1));
    if (colourMixInverted(modelElement))
        lkel.setFlags(lkel.getFlags() | InvertedFlag);
    // Cyan, magenta and yellow share the timing and size; only the function, its value for 0 on
    // the mix range and the effect table (7, 8 or 9) change.
    for (std::uint32_t function = 1; function <= 3; ++function) {
        lkel.setFunction(function);
        lkel.setValue(modelElement.getColourMixRangeValue(function, 0));
        lkel.setFxTable(FirstHueTable + function - 1);
        cues.addLkel(lkel, priority);
    }
}

QImage renderImage(const TimelineElParameters &parameters, unsigned width, unsigned height)
{
    QImage image = PresetPreview::clearImage(width, height);
    const Parameters *record = parameters.find<Parameters>();
    if (image.isNull() || !record)
        return image;
    const RGBData start = listedColour(parameters.colours, StartColour);
    std::uint32_t startHue = 0;
    std::uint32_t startSaturation = 0;
    std::uint32_t startIntensity = 0;
    rgbToHsi(start.red, start.green, start.blue, startHue, startSaturation, startIntensity);
    const unsigned w = unsigned(image.width());
    const unsigned h = unsigned(image.height());
    const ContourGenerator generator(record->contour, w, h);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            // The hue turns round the wheel, so a contour value a little outside 0..1 simply
            // turns it a little further.
            const double v = generator.lookup(x, y, 0.0);
            // k runs from 0 at v = 1 to 255 at v = 0, and times 256 it becomes a hue step: v = 0.5
            // gives k = 127, a hue 32512 past the start, masked to 16 bits.
            const std::int64_t k = truncatedTicks((1.0 - v) * 255.0);
            std::uint32_t pixelHue = std::uint32_t(k * 256 + startHue) & 0xFFFFu;
            // Backwards reverses the wheel by taking the hue from a full turn.
            if (record->direction == 1)
                pixelHue = 65536u - pixelHue;
            std::uint32_t red = 0;
            std::uint32_t green = 0;
            std::uint32_t blue = 0;
            hsiToRgb(pixelHue, startSaturation, startIntensity, red, green, blue);
            // Every pixel is painted opaque, so the clear background never shows.
            image.setPixel(int(x), int(y), qRgba(int(red), int(green), int(blue), 255));
        }
    }
    return image;
}

QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height)
{
    return QPixmap::fromImage(renderImage(parameters, width, height));
}

QString getParameterSummary(const TimelineElParameters &parameters)
{
    const Parameters *record = parameters.find<Parameters>();
    // Without a record of this type the summary is empty.
    if (!record)
        return QString();
    const RGBData start = listedColour(parameters.colours, StartColour);
    QString text = QObject::tr("Start Colour (%1,%2,%3), %4, %5")
                       .arg(QString::number(start.red), QString::number(start.green),
                            QString::number(start.blue),
                            PresetSummary::loopText(record->usePeriod, record->period),
                            Quorvel::contourParamsToString(record->contour));
    if (record->direction == 1)
        text += QObject::tr(", Backwards");
    return text;
}

} // namespace Rainbow2DPreset
