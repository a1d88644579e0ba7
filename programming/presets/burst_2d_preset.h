#pragma once

#include <cstdint>

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

#include "programming/contour_generator.h"
#include "programming/look_preset_parameters.h"
#include "programming/presets/look_effect_helpers.h"

class CueBuilder;
class FixtureModelElement;
class TimelineElParameters;
class TimelineFragment;

// Element type 218 on a pixel matrix: a pulse of the top colour (colour 0) travels over the
// background colour (colour 1) along a contour field. The one-dimensional burst's twin: the
// fixel's contour value takes the place of its place in the list.
namespace Burst2DPreset {

// Turns one placed element into effect look elements, fixel by fixel.
class LkelBuilder
{
public:
    // Prepares the builder for a matrix of `size`; `cues` is not used. False when there is
    // nothing to build: both colours unset, no record of this type, a repeat count of 0, or
    // a shape the burst has no effect table for (None, Cosine, Ramp Up, 7 and above).
    bool initialise(const TimelineFragment &fragment, const QSize &size, CueBuilder &cues);
    // The look elements of the fixel at `position`; fade and delay in centiseconds.
    void addFixel(const QPoint &position, unsigned fixtureElementId,
                  const FixtureModelElement &element, unsigned slot, int priority, int fade,
                  int delay, CueBuilder &cues);

private:
    std::int32_t crossfadePath = 0;
    std::uint32_t pulseWidth = 0;
    double widthScale = 100.0; // what the pulse width is measured against
    double speed = 1.0;
    std::int32_t period = 1; // 10 ms ticks
    std::int32_t activeTime = 1;
    std::int32_t offsetBase = 0;
    std::int32_t fxTable = 0;
    bool reverseWaveform = false;
    bool backwards = false;
    ColourEffectParameters colourEffect;
    ContourGenerator contour;
};

// The preview: the contour's pattern blended from the background to the top colour.
QImage renderImage(const TimelineElParameters &parameters, unsigned width, unsigned height);
QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height);
QString getParameterSummary(const TimelineElParameters &parameters);

} // namespace Burst2DPreset
