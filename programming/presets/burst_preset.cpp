/*
 * Builds the look elements of the one-dimensional burst. initialise reads the element's record
 * once and derives the period, pulse active time, phase base, effect table and colour pair;
 * addFixel then uses them for each fixel of the list, so initialise must succeed before any
 * addFixel. The pulse arithmetic sits in free functions (pulseShape, pulseActiveTime,
 * pulseSpeedFactor, pulseOffset) so it can be called outside the class. renderIcon and
 * getParameterSummary read the same record for the preview and the text.
 */
#include "programming/presets/burst_preset.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QObject>

#include "display_names/enumeration_texts.h"
#include "programming/presets/cue_builder.h"
#include "programming/presets/preview_image.h"
#include "programming/presets/summary_text.h"
#include "programming/timeline_el_parameters.h"
#include "programming/timeline_fragment.h"

namespace BurstPreset {

namespace {

// The lkel type for a two-colour effect; addFixel uses type 8 instead when the colour pair reduces
// to a single colour.
constexpr std::uint32_t EffectLkelType = 0;
constexpr std::uint32_t SingleColourLkelType = 8;
constexpr std::uint32_t ReversedWaveformFlag = 0x2;

// Indices into the element's colour list: the top colour is the pulse, the base colour is what it
// runs over.
constexpr std::size_t TopColour = 0;
constexpr std::size_t BaseColour = 1;

} // namespace

bool pulseShape(std::uint16_t shape, bool withCosine, PulseShape &pulse)
{
    // Cosine shares Sine's table 14 and is accepted only when withCosine is set. Square's factor
    // of 2 doubles the numerator in pulseActiveTime. Ramp Down runs table 15 with the waveform
    // reversed.
    switch (shape) {
    case EffectShapeSine: pulse = {14, 1, false}; return true;
    case EffectShapeCosine: pulse = {14, 1, false}; return withCosine;
    case EffectShapeSquare: pulse = {1, 2, false}; return true;
    case EffectShapeTriangle: pulse = {13, 1, false}; return true;
    case EffectShapeRampDown: pulse = {15, 1, true}; return true;
    default: return false;
    }
}

std::int32_t pulseActiveTime(std::int32_t period, std::uint32_t pulseWidth, std::int32_t factor,
                             double widthScale, double speed)
{
    // Example: period 100, width 20, factor 1, scale 100 and speed 1 give 2000 / 120 = 16.67,
    // which becomes 16 ticks. The product is formed in 64 bits before it is turned into a double.
    const double numerator = double(std::int64_t(period) * pulseWidth * factor);
    const double active = numerator / (widthScale * speed + pulseWidth);
    // No width to travel (0 / 0) leaves the shortest pulse.
    if (!(active >= 1.0))
        return 1;
    // Values above the int32 range are capped before the cast so the conversion stays defined; the
    // result then goes through clampedTicks.
    return clampedTicks(
        std::int64_t(std::min(active, double(std::numeric_limits<std::int32_t>::max()))));
}

double pulseSpeedFactor(std::uint16_t pulseSpeed)
{
    // Example: a speed of 250 gives 2.5; 50 or 0 gives 1.0.
    return std::max(pulseSpeed / 100.0, 1.0);
}

std::int32_t pulseOffset(std::int32_t period, std::int32_t offsetBase, double ticks)
{
    // A width of nothing (0 / 0) starts every fixel together.
    return period - std::int32_t(phaseInPeriod(truncatedTicks(ticks), offsetBase, period));
}

bool LkelBuilder::initialise(const TimelineFragment &fragment, const std::list<unsigned> &fixels,
                             CueBuilder &)
{
    const TimelineElParameters &element = fragment.element.parameters;
    const Parameters *parameters = element.find<Parameters>();
    if (!parameters)
        return false;
    // Only both colours being transparent stops the build; a single transparent colour still goes
    // into the colour effect.
    const RGBData top = listedColour(element.colours, TopColour);
    const RGBData base = listedColour(element.colours, BaseColour);
    if (isTransparent(top) && isTransparent(base))
        return false;
    PulseShape shape;
    // Cosine is allowed here, so it runs with Sine's table.
    if (!hasPeriod(parameters->usePeriod, parameters->period)
        || !pulseShape(parameters->shape, true, shape))
        return false;

    crossfadePath = std::int32_t(fragment.element.crossfadePath);
    pulseWidth = parameters->pulseWidth;
    // With an absolute width, the width is measured against the repeat value when that is 2 or
    // more, otherwise against the number of fixels; a relative width is measured against 100.
    // Example: width 3, repeat 0 and 12 fixels set 3 against 12.
    if (parameters->absolutePulseWidth == 1)
        widthScale = parameters->repeat >= 2 ? parameters->repeat : std::uint32_t(fixels.size());
    else
        widthScale = 100;
    speed = pulseSpeedFactor(parameters->pulseSpeed);
    period = elementPeriod(fragment, parameters->usePeriod, parameters->period);
    // Reads period, pulseWidth, widthScale and speed, so it must come after the lines that set
    // them.
    activeTime = pulseActiveTime(period, pulseWidth, shape.activeFactor, widthScale, speed);
    offsetBase = phaseOffsetBase(period, parameters->phaseShift);
    fxTable = shape.fxTable;
    reverseWaveform = shape.reverseWaveform;
    backwards = parameters->direction == 1;
    colourEffect = toColourEffectParameters(top, base);
    return true;
}

void LkelBuilder::addFixel(unsigned index, unsigned count, unsigned fixtureElementId,
                           const FixtureModelElement &element, unsigned slot, int priority,
                           int fade, int delay, CueBuilder &cues)
{
    Lkel lkel = fixelLkel(fixtureElementId, slot, fade, delay, crossfadePath);
    // A pair whose first effect entry is a single colour gets type 8; any other pair gets the
    // effect type 0.
    const bool singleColour = colourEffect[0].size == ColourEffectParameters::SingleColour;
    lkel.setType(singleColour ? SingleColourLkelType : EffectLkelType);

    // Backwards counts places from the end of the list: index 0 of 10 becomes place 9.
    const std::uint32_t place = backwards ? count - 1 - index : index;
    // The fixel's share of the list, measured in pulse widths.
    const double travel = (pulseWidth + speed * widthScale) * count / widthScale;
    // Example: width 20, speed 1, scale 100 and count 10 give travel 120 * 10 / 100 = 12; place 3
    // with period 100 then starts 300 / 12 = 25 ticks in. The product is taken in 64 bits.
    const double ticks = double(std::uint64_t(place) * std::uint64_t(period)) / travel;

    lkel.setFxTable(std::uint32_t(fxTable));
    // The flag is ORed in so the flags fixelLkel set are kept.
    if (reverseWaveform)
        lkel.setFlags(lkel.getFlags() | ReversedWaveformFlag);
    lkel.setFxPeriod(period, pulseOffset(period, offsetBase, ticks), activeTime);

    addColourEffectLkels(lkel, colourEffect, element, priority, cues);
}

QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height)
{
    const Parameters *record = parameters.find<Parameters>();
    if (!record)
        return QPixmap::fromImage(PresetPreview::clearImage(width, height));
    // One pulse from the left edge to the right.
    ContourParameters leftToRight;
    leftToRight.type = ContourLinear;
    leftToRight.angle = 90;
    leftToRight.twist = 0;
    leftToRight.repeatCount = 65536;
    leftToRight.repeat = ContourRepeatSawtooth;
    return QPixmap::fromImage(colourOnColourImage(
        listedColour(parameters.colours, BaseColour), listedColour(parameters.colours, TopColour),
        leftToRight, EffectShape(record->shape), width, height));
}

QString getParameterSummary(const TimelineElParameters &parameters)
{
    // The colour pair fills the first two markers. The appended record text's %1 to %7 are then
    // the lowest markers left, so the single arg call fills them in order.
    QString text = PresetSummary::colourPairText(QObject::tr("Base Colour (%1), Top Colour (%2)"),
                                                 listedColour(parameters.colours, BaseColour),
                                                 listedColour(parameters.colours, TopColour));
    const Parameters *record = parameters.find<Parameters>();
    if (!record)
        return text;
    // The direction is not shown.
    text += QObject::tr(
        ", %1, Phase Shift %2, Shape %3, Pulse Width %4, Pulse Speed %5, Buddy %6, Repeat %7");
    return text.arg(
        PresetSummary::loopText(record->usePeriod, record->period),
        QString::number(record->phaseShift), Quorvel::getEffectShapeName(record->shape),
        PresetSummary::pulseWidthText(record->absolutePulseWidth != 0, record->pulseWidth),
        QString::number(record->pulseSpeed), QString::number(record->buddy),
        QString::number(record->repeat));
}

} // namespace BurstPreset
