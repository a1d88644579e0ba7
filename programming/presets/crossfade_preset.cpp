/*
 * Builds a one-shot crossfade from the start colour to the end colour for each colour function of
 * every fixel, timed from the priority. initialise stores the crossfade path and the colour
 * effect. addFixel, called only after initialise returned true, sets table, period and shot count
 * and passes the colour flag to addColourEffectLkels. The icon and the summary read only the
 * colours.
 */
#include "programming/presets/crossfade_preset.h"

#include <QLinearGradient>
#include <QObject>
#include <QPainter>

#include "programming/presets/cue_builder.h"
#include "programming/presets/preview_image.h"
#include "programming/presets/summary_text.h"
#include "programming/timeline_el_parameters.h"
#include "programming/timeline_fragment.h"

namespace CrossfadePreset {

namespace {

constexpr std::size_t StartColour = 0;
constexpr std::size_t EndColour = 1;

constexpr std::uint32_t CrossfadeTable = 15;
constexpr std::uint32_t ColourFunctionFlag = 0x10; // marks the colour look elements

} // namespace

bool LkelBuilder::initialise(const TimelineFragment &fragment, const std::list<unsigned> &,
                             CueBuilder &)
{
    const TimelineElParameters &element = fragment.element.parameters;
    if (!element.find<Parameters>())
        return false;
    const RGBData start = listedColour(element.colours, StartColour);
    const RGBData end = listedColour(element.colours, EndColour);
    // One unset colour is enough to build; only both unset stops it.
    if (isTransparent(start) && isTransparent(end))
        return false;
    crossfadePath = std::int32_t(fragment.element.crossfadePath);
    // Based on the start colour, spanning to the end colour.
    colourEffect = toColourEffectParameters(end, start);
    return true;
}

void LkelBuilder::addFixel(unsigned, unsigned, unsigned fixtureElementId,
                           const FixtureModelElement &modelElement, unsigned slot, int priority,
                           int fade, int delay, CueBuilder &cues)
{
    Lkel lkel = fixelLkel(fixtureElementId, slot, fade, delay, crossfadePath);
    lkel.setFxTable(CrossfadeTable);
    // The priority in milliseconds becomes 10 ms ticks, so 1500 gives 150. That value is used as
    // both period and active time, so the fade fills the period. A priority below 10 gives 0.
    const std::int32_t ticks = priority / 10;
    lkel.setFxPeriod(ticks, 0, ticks);
    // One shot, so the crossfade runs once instead of repeating each period.
    lkel.setFxNshots(1);
    addColourEffectLkels(lkel, colourEffect, modelElement, priority, cues, ColourFunctionFlag);
}

QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height)
{
    QImage image = PresetPreview::clearImage(width, height);
    if (!image.isNull()) {
        QLinearGradient gradient(0.0, 0.0, 1.0, 0.0);
        // Bounding-box coordinates stretch the 0 to 1 gradient across whatever width the icon has.
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        gradient.setColorAt(
            0.0, PresetPreview::penColour(listedColour(parameters.colours, StartColour)));
        gradient.setColorAt(1.0,
                            PresetPreview::penColour(listedColour(parameters.colours, EndColour)));
        QPainter painter(&image);
        painter.fillRect(image.rect(), QBrush(gradient));
    }
    return QPixmap::fromImage(image);
}

QString getParameterSummary(const TimelineElParameters &parameters)
{
    return PresetSummary::colourPairText(QObject::tr("Start Colour (%1), End Colour (%2)"),
                                         listedColour(parameters.colours, StartColour),
                                         listedColour(parameters.colours, EndColour));
}

} // namespace CrossfadePreset
