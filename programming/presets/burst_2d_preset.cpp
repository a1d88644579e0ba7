/*
 * Turns a 2D burst element into Lkel entries. initialise reads the burst record and the element's
 * top and background colours, and caches the contour, pulse timing and colour effect in the
 * builder. addFixel reads only those cached fields, so it needs a successful initialise first. It
 * gives each fixture element a phase offset that grows with the element's place along the contour.
 * The free functions draw a preview over the same contour and write the summary text.
 */
#include "programming/presets/burst_2d_preset.h"

#include <algorithm>

#include <QObject>

#include "display_names/contour_summary.h"
#include "display_names/enumeration_texts.h"
#include "programming/presets/burst_preset.h"
#include "programming/presets/cue_builder.h"
#include "programming/presets/preview_image.h"
#include "programming/presets/summary_text.h"
#include "programming/timeline_el_parameters.h"
#include "programming/timeline_fragment.h"

namespace Burst2DPreset {

namespace {

constexpr std::uint32_t EffectLkelType = 0;
constexpr std::uint32_t SingleColourLkelType = 8;
constexpr std::uint32_t ReversedWaveformFlag = 0x2;

constexpr std::size_t TopColour = 0;
constexpr std::size_t BackgroundColour = 1;

// A radial burst reaches into the corners of the matrix.
ContourParameters burstContour(const ContourParameters &stored)
{
    ContourParameters contour = stored;
    if (contour.type == ContourRadial)
        contour.radiusOption = 1;
    return contour;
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
    // One transparent colour still gives an effect; only both transparent rejects the element.
    if (isTransparent(top) && isTransparent(background))
        return false;
    BurstPreset::PulseShape shape;
    if (!hasPeriod(parameters->usePeriod, parameters->period)
        || !BurstPreset::pulseShape(parameters->shape, false, shape))
        return false;

    crossfadePath = std::int32_t(fragment.element.crossfadePath);
    contour = matrixContour(burstContour(parameters->contour), size);
    pulseWidth = parameters->pulseWidth;
    // An absolute pulse width is measured against the contour's own scale, otherwise against a
    // fixed 100.
    widthScale = parameters->absolutePulseWidth == 1 ? contour.scale : 100.0;
    speed = BurstPreset::pulseSpeedFactor(parameters->pulseSpeed);
    period = elementPeriod(fragment, parameters->usePeriod, parameters->period);
    activeTime =
        BurstPreset::pulseActiveTime(period, pulseWidth, shape.activeFactor, widthScale, speed);
    offsetBase = phaseOffsetBase(period, parameters->phaseShift);
    fxTable = shape.fxTable;
    reverseWaveform = shape.reverseWaveform;
    backwards = parameters->direction == 1;
    // The effect sits on the background and spans to the top colour.
    colourEffect = toColourEffectParameters(top, background);
    return true;
}

void LkelBuilder::addFixel(const QPoint &position, unsigned fixtureElementId,
                           const FixtureModelElement &element, unsigned slot, int priority,
                           int fade, int delay, CueBuilder &cues)
{
    Lkel lkel = fixelLkel(fixtureElementId, slot, fade, delay, crossfadePath);
    const bool singleColour = colourEffect[0].size == ColourEffectParameters::SingleColour;
    lkel.setType(singleColour ? SingleColourLkelType : EffectLkelType);

    // v is the fixel's place along the contour at contour time 0; backwards mirrors it so the
    // burst runs the other way.
    double v = contour.lookup(unsigned(position.x()), unsigned(position.y()), 0.0);
    if (backwards)
        v = 1.0 - v;
    // The contour measured in pulse widths.
    const double travel = (pulseWidth + widthScale * speed) / widthScale;
    // Pulse width 50, widthScale 100 and a speed factor of 1 give travel 1.5; a fixel at v 0.5 on
    // a period of 3000 then lags by 3000 × 0.5 / 1.5 = 1000 ticks.
    const double ticks = period * v / travel;

    lkel.setFxTable(std::uint32_t(fxTable));
    if (reverseWaveform)
        lkel.setFlags(lkel.getFlags() | ReversedWaveformFlag);
    // pulseOffset combines the element's phase-shift base with this fixel's lag in ticks.
    lkel.setFxPeriod(period, BurstPreset::pulseOffset(period, offsetBase, ticks), activeTime);

    // The colour effect entries are built from this lkel only after its type, table, flags and
    // timing are set.
    addColourEffectLkels(lkel, colourEffect, element, priority, cues);
}

QImage renderImage(const TimelineElParameters &parameters, unsigned width, unsigned height)
{
    const Parameters *record = parameters.find<Parameters>();
    // Without a burst record the preview is a clear image rather than a failure.
    if (!record)
        return PresetPreview::clearImage(width, height);
    return colourOnColourImage(listedColour(parameters.colours, BackgroundColour),
                               listedColour(parameters.colours, TopColour),
                               burstContour(record->contour), EffectShape(record->shape), width,
                               height);
}

QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height)
{
    return QPixmap::fromImage(renderImage(parameters, width, height));
}

QString getParameterSummary(const TimelineElParameters &parameters)
{
    // colourPairText fills its own %1 and %2 first, so the appended text can reuse %1 to %6, which
    // the six-argument arg replaces in one pass.
    QString text =
        PresetSummary::colourPairText(QObject::tr("Background Colour (%1), Top Colour (%2)"),
                                      listedColour(parameters.colours, BackgroundColour),
                                      listedColour(parameters.colours, TopColour));
    const Parameters *record = parameters.find<Parameters>();
    // Without a record the summary shows only the colour pair.
    if (!record)
        return text;
    text += QObject::tr(", %1, Phase Shift %2, Type %3, Shape %4, Pulse Width %5, Pulse Speed %6");
    text = text.arg(
        PresetSummary::loopText(record->usePeriod, record->period),
        QString::number(record->phaseShift), Quorvel::contourParamsToString(record->contour),
        Quorvel::getEffectShapeName(record->shape),
        PresetSummary::pulseWidthText(record->absolutePulseWidth != 0, record->pulseWidth),
        QString::number(record->pulseSpeed));
    // Only direction 1 adds this; other values add nothing.
    if (record->direction == 1)
        text += QObject::tr(", Backwards");
    return text;
}

} // namespace Burst2DPreset
