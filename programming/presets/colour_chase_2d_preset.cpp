/*
 * Builds the two-dimensional colour chase as one shared cue sequence. initialise turns the colour
 * list into sequence steps (going back down when bouncing), registers them with the CueBuilder and
 * builds a contour over the matrix. addFixel then gives each pixel a reference to that sequence,
 * offset by the contour value at its position, so initialise must succeed first. renderImage draws
 * a still preview from the same contour and colour order without the cue machinery.
 * getParameterSummary lists the colours and the record's settings.
 */
#include "programming/presets/colour_chase_2d_preset.h"

#include <algorithm>
#include <cmath>

#include <QObject>

#include "display_names/contour_summary.h"
#include "programming/presets/cue_builder.h"
#include "programming/presets/look_effect_helpers.h"
#include "programming/presets/preview_image.h"
#include "programming/presets/summary_text.h"
#include "programming/timeline_el_parameters.h"
#include "programming/timeline_fragment.h"

namespace ColourChase2DPreset {

namespace {

// Set on each fixel's lkel when the chase direction is backwards.
constexpr std::uint32_t BackwardsFlag = 0x2;

// The colour of each step in chase order: 0 .. n-1, and back down to 1 when bouncing.
std::vector<std::size_t> stepColours(std::size_t colourCount, std::uint8_t direction)
{
    // Example: bouncing over 3 colours gives 4 steps, 0, 1, 2, 1. A single colour gives 1 step
    // even when bouncing, which avoids 2 * 1 - 2 = 0 steps.
    const std::size_t steps =
        direction == DirectionBounce && colourCount > 1 ? 2 * colourCount - 2 : colourCount;
    std::vector<std::size_t> order(steps);
    for (std::size_t i = 0; i < steps; ++i)
        order[i] = i < colourCount ? i : 2 * colourCount - 2 - i;
    return order;
}

// The colour list's index that a pixel at cycle position c (0..1) shows, kept inside the
// list whatever the contour or the phase shift give.
std::size_t previewColourIndex(double c, std::size_t colourCount, std::uint8_t direction)
{
    // Example for 3 colours: bounce at c = 0.25 gives floor(1.5) = 1, and at c = 0.75 gives
    // floor(2 * 0.25 * 2) = 1. Forwards at c = 0.5 gives floor(1.5) = 1.
    const double n = double(colourCount);
    double index = 0.0;
    if (direction == DirectionBounce)
        index = c < 0.5 ? std::floor(2.0 * c * n) : std::floor(2.0 * (1.0 - c) * (n - 1.0));
    else if (direction == DirectionBackwards)
        index = std::floor((1.0 - c) * (n - 1.0));
    else
        index = std::floor(c * n);
    // The negated test also sends NaN to 0. The two mins keep c = 1, or any larger index, from
    // reaching past the last colour.
    if (!(index > 0.0))
        return 0;
    return std::min(std::size_t(std::min(index, n)), colourCount - 1);
}

} // namespace

bool LkelBuilder::initialise(const TimelineFragment &fragment, const QSize &size, CueBuilder &cues)
{
    const TimelineElParameters &element = fragment.element.parameters;
    const Parameters *parameters = element.find<Parameters>();
    // With no colours there is nothing to chase, and without a period there is no cycle to build.
    if (!parameters || element.colours.empty()
        || !hasPeriod(parameters->usePeriod, parameters->period))
        return false;

    crossfadePath = std::int32_t(fragment.element.crossfadePath);
    period = std::uint32_t(elementPeriod(fragment, parameters->usePeriod, parameters->period));
    std::vector<std::size_t> order = stepColours(element.colours.size(), parameters->direction);
    // stepTiming takes the period, the step count and the fade, and gives the number of steps the
    // period holds and the active time of each.
    const StepTiming timing = stepTiming(period, std::uint32_t(order.size()), parameters->fade);
    // A period too short for every step runs the first colour alone.
    order.resize(timing.steps);
    active = timing.active;
    offset = phaseOffsetBase(std::int32_t(period), parameters->phaseShift);
    reverseDirection = parameters->reverseDirection != 0;
    backwards = parameters->direction == DirectionBackwards;

    LookSequence sequence;
    // Each step sets five channels in order: intensity, cyan, magenta, yellow, then the fifth
    // component scaled from 0..255 to 0..65536. For example, 128 becomes 32896.
    for (const std::size_t index : order) {
        const RGBData &colour = element.colours[index];
        unsigned cyan = 0;
        unsigned magenta = 0;
        unsigned yellow = 0;
        unsigned intensity = 0;
        removeIntensity(colour, cyan, magenta, yellow, intensity);
        sequence.addStep(0, intensity);
        sequence.addStep(1, cyan);
        sequence.addStep(2, magenta);
        sequence.addStep(3, yellow);
        sequence.addStep(4, colour.fifth * 65536u / 255u);
    }
    // The first step is duplicated only after every step has been added. addSequence returns the
    // index that every fixel's lkel refers to.
    sequence.duplicateFirstStep();
    sequenceIndex = cues.addSequence(sequence);

    // Built for this matrix size so that addFixel can look up each pixel's position.
    contour = matrixContour(parameters->contour, size);
    return true;
}

void LkelBuilder::addFixel(const QPoint &position, unsigned fixtureElementId,
                           const FixtureModelElement &modelElement, unsigned slot, int priority,
                           int fade, int delay, CueBuilder &cues)
{
    Lkel lkel = fixelLkel(fixtureElementId, slot, fade, delay, crossfadePath);
    // Only the contour's slice at time 0.0 is read.
    const double v = contour.lookup(unsigned(position.x()), unsigned(position.y()), 0.0);
    // Example: period 200 and contour value 0.25 give 50 ticks, which are then moved by the phase
    // offset within the period. Without reverseDirection the offset becomes the period minus that
    // value.
    std::uint32_t o = phaseInPeriod(truncatedTicks(period * v), offset, std::int32_t(period));
    if (!reverseDirection)
        o = period - o;

    // Every pixel refers to the same sequence; only the offset differs from one pixel to the next.
    lkel.setType(Lkel::LKEL_SEQUENCE_REF);
    lkel.setValue(std::uint32_t(sequenceIndex));
    lkel.setFxPeriod(std::int32_t(period), std::int32_t(o), active);
    if (backwards)
        lkel.setFlags(lkel.getFlags() | BackwardsFlag);
    addFunctionLkels(lkel, modelElement, priority, cues);
}

QImage renderImage(const TimelineElParameters &parameters, unsigned width, unsigned height)
{
    QImage image = PresetPreview::clearImage(width, height);
    const Parameters *record = parameters.find<Parameters>();
    const std::vector<RGBData> &colours = parameters.colours;
    if (image.isNull() || !record || colours.empty())
        return image;
    const unsigned w = unsigned(image.width());
    const unsigned h = unsigned(image.height());
    const ContourGenerator generator(record->contour, w, h);
    // Example: a phase shift of 90 gives a phase of 0.75; a pixel with contour value 0.25 then has
    // c = fmod(0.75 + 0.75 + 1, 1) = 0.5.
    const double phase = (360.0 - record->phaseShift) / 360.0;
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const double v = generator.lookup(x, y, 0.0);
            double c = std::fmod((1.0 - v) + phase + 1.0, 1.0);
            if (c < 0.0)
                c += 1.0; // a phase shift past a full turn
            const std::size_t index = previewColourIndex(c, colours.size(), record->direction);
            PresetPreview::paintPixel(image, x, y, colours[index]);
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
    QString text;
    unsigned step = 0;
    for (const RGBData &colour : parameters.colours) {
        // Each colour adds "Step k (r,g,b), " with k counting from 1, so the record part follows a
        // comma.
        text += QObject::tr("Step %1 (%2,%3,%4), ")
                    .arg(QString::number(++step), QString::number(colour.red),
                         QString::number(colour.green), QString::number(colour.blue));
    }
    const Parameters *record = parameters.find<Parameters>();
    if (!record)
        return text;
    // Fade is divided by 1000 and shown in seconds.
    text += QObject::tr("%1, Fade %2s, Phase Shift %3, %4")
                .arg(PresetSummary::loopText(record->usePeriod, record->period),
                     QString::number(record->fade / 1000.0), QString::number(record->phaseShift),
                     Quorvel::contourParamsToString(record->contour));
    if (record->direction == DirectionBounce)
        text += QObject::tr(", Bounce");
    else if (record->direction == DirectionBackwards)
        text += QObject::tr(", Backwards");
    // Listed only for a value of exactly 1.
    if (record->reverseDirection == 1)
        text += QObject::tr(", Reverse Direction");
    return text;
}

} // namespace ColourChase2DPreset
