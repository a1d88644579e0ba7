/*
 * Turns a placed colour-on-colour element into effect look elements for a pixel matrix. initialise
 * rejects elements with nothing to show and stores what every fixel shares: period, active time,
 * phase base, direction, effect table, flags, colour effect and a contour sized to the matrix.
 * addFixel may be called per fixel only after initialise returned true. It reads the contour at
 * the fixel to set that fixel's phase offset, then hands the look element to addColourEffectLkels,
 * which offers it to the CueBuilder. The preview and the summary read the record on their own.
 */
#include "programming/presets/colour_on_colour_2d_preset.h"

#include <algorithm>
#include <cmath>

#include <QObject>

#include "display_names/contour_summary.h"
#include "display_names/enumeration_texts.h"
#include "programming/presets/cue_builder.h"
#include "programming/presets/preview_image.h"
#include "programming/presets/summary_text.h"
#include "programming/timeline_el_parameters.h"
#include "programming/timeline_fragment.h"

namespace ColourOnColour2DPreset {

namespace {

constexpr std::uint32_t EffectLkelType = 0;
constexpr std::uint32_t SingleColourLkelType = 8;
// ORed onto a look element's existing flags in addFixel: the first for the Ramp Down shape, the
// second when the record's invertPulse is 1.
constexpr std::uint32_t ReversedWaveformFlag = 0x2;
constexpr std::uint32_t InvertedPulseFlag = 0x8;

constexpr std::size_t TopColour = 0;
constexpr std::size_t BackgroundColour = 1;

// Pairs an effect table with a reversed-waveform switch, so Ramp Down reuses Ramp Up's table 15
// with the reversed flag set.
struct ShapeTable
{
    std::int32_t fxTable;
    bool reverseWaveform;
};

// The effect table of each shape this preset can run; false for the others.
bool shapeTable(std::uint16_t shape, ShapeTable &table)
{
    // Sine and Cosine share table 14. Unlisted shapes leave the table untouched and make
    // initialise fail.
    switch (shape) {
    case EffectShapeSine:
    case EffectShapeCosine: table = {14, false}; return true;
    case EffectShapeSquare: table = {1, false}; return true;
    case EffectShapeTriangle: table = {13, false}; return true;
    case EffectShapeRampUp: table = {15, false}; return true;
    case EffectShapeRampDown: table = {15, true}; return true;
    default: return false;
    }
}

} // namespace

bool LkelBuilder::initialise(const TimelineFragment &fragment, const QSize &size, CueBuilder &)
{
    const TimelineElParameters &element = fragment.element.parameters;
    const Parameters *parameters = element.find<Parameters>();
    if (!parameters)
        return false;
    const RGBData top = listedColour(element.colours, TopColour);
    const RGBData background = listedColour(element.colours, BackgroundColour);
    if (isTransparent(top) && isTransparent(background))
        return false;
    ShapeTable shape{};
    // Every check comes before the first member is written, so a failed initialise leaves the
    // builder's earlier state as it was.
    if (!hasPeriod(parameters->usePeriod, parameters->period)
        || !shapeTable(parameters->shape, shape))
        return false;

    crossfadePath = std::int32_t(fragment.element.crossfadePath);
    period = elementPeriod(fragment, parameters->usePeriod, parameters->period);
    // Widened to 64 bits before the multiply. For example, a period of 200 ticks at pulse width 25
    // gives 50 ticks of active time.
    activeTime = clampedTicks(std::int64_t(period) * parameters->pulseWidth / 100);
    offsetBase = phaseOffsetBase(period, parameters->phaseShift);
    backwards = parameters->direction == 1;
    invertPulse = parameters->invertPulse == 1;
    fxTable = shape.fxTable;
    reverseWaveform = shape.reverseWaveform;
    // Top first and background second, the argument order the other presets use for the colour
    // spanned to and the base colour.
    colourEffect = toColourEffectParameters(top, background);
    contour = matrixContour(parameters->contour, size);
    return true;
}

void LkelBuilder::addFixel(const QPoint &position, unsigned fixtureElementId,
                           const FixtureModelElement &element, unsigned slot, int priority,
                           int fade, int delay, CueBuilder &cues)
{
    Lkel lkel = fixelLkel(fixtureElementId, slot, fade, delay, crossfadePath);
    // A colour effect whose first component is marked single colour gets type 8, which CueBuilder
    // treats as a layer type that neither removes nor blocks lower slots. Anything else gets the
    // effect type 0.
    const bool singleColour = colourEffect[0].size == ColourEffectParameters::SingleColour;
    lkel.setType(singleColour ? SingleColourLkelType : EffectLkelType);

    const double v = contour.lookup(unsigned(position.x()), unsigned(position.y()), 0.0);
    const std::uint32_t r = phaseInPeriod(truncatedTicks(period * v), offsetBase, period);
    // The offset counts the other way when running forward. With a period of 200 and r of 50,
    // forward gives 150 and backwards 50. An r of 0 gives a forward offset of the whole period,
    // not 0.
    const std::int32_t offset = backwards ? std::int32_t(r) : period - std::int32_t(r);

    lkel.setFxTable(std::uint32_t(fxTable));
    lkel.setFxPeriod(period, offset, activeTime);
    std::uint32_t flags = lkel.getFlags();
    if (reverseWaveform)
        flags |= ReversedWaveformFlag;
    if (invertPulse)
        flags |= InvertedPulseFlag;
    lkel.setFlags(flags);

    addColourEffectLkels(lkel, colourEffect, element, priority, cues);
}

QImage renderImage(const TimelineElParameters &parameters, unsigned width, unsigned height)
{
    const Parameters *record = parameters.find<Parameters>();
    if (!record)
        return PresetPreview::clearImage(width, height);
    return colourOnColourImage(listedColour(parameters.colours, BackgroundColour),
                               listedColour(parameters.colours, TopColour), record->contour,
                               EffectShape(record->shape), width, height);
}

QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height)
{
    return QPixmap::fromImage(renderImage(parameters, width, height));
}

QString getParameterSummary(const TimelineElParameters &parameters)
{
    QString text =
        PresetSummary::colourPairText(QObject::tr("Background Colour (%1), Top Colour (%2)"),
                                      listedColour(parameters.colours, BackgroundColour),
                                      listedColour(parameters.colours, TopColour));
    const Parameters *record = parameters.find<Parameters>();
    if (!record)
        return text;
    // QString::arg fills the lowest-numbered placeholder left, so these three fill %1 to %3, and
    // the appended %4 and %5 take shape and pulse width. The trailing % stays literal.
    text += QObject::tr(", %1, Phase Shift %2, Type %3");
    text = text.arg(PresetSummary::loopText(record->usePeriod, record->period))
               .arg(record->phaseShift)
               .arg(Quorvel::contourParamsToString(record->contour));
    text += QObject::tr(", Shape %4, Pulse Width %5%");
    text = text.arg(Quorvel::getEffectShapeName(record->shape)).arg(record->pulseWidth);
    if (record->direction == 1)
        text += QObject::tr(", Backwards");
    if (record->invertPulse == 1)
        text += QObject::tr(", Invert Pulse");
    return text;
}

} // namespace ColourOnColour2DPreset
