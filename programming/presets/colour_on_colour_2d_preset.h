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

// Element type 204 on a pixel matrix: every fixel runs a periodic effect between the
// background colour (colour 1) and the top colour (colour 0), its phase taken from a contour
// field, so that the top colour sweeps across the matrix in the contour's pattern.
namespace ColourOnColour2DPreset {

// Turns one placed element into effect look elements, fixel by fixel.
class LkelBuilder
{
public:
    // Prepares the builder for a matrix of `size`; `cues` is not used. False when there is
    // nothing to build: both colours unset, no record of this type, a repeat count of 0, or
    // a shape this preset has no effect table for (None, or 7 and above).
    bool initialise(const TimelineFragment &fragment, const QSize &size, CueBuilder &cues);
    // The look elements of the fixel at `position`; fade and delay in centiseconds.
    void addFixel(const QPoint &position, unsigned fixtureElementId,
                  const FixtureModelElement &element, unsigned slot, int priority, int fade,
                  int delay, CueBuilder &cues);

private:
    std::int32_t crossfadePath = 0;
    std::int32_t period = 1;     // 10 ms ticks
    std::int32_t activeTime = 0; // ticks
    std::int32_t offsetBase = 0;
    std::int32_t fxTable = 0;
    bool reverseWaveform = false;
    bool backwards = false;
    bool invertPulse = false;
    ColourEffectParameters colourEffect;
    ContourGenerator contour;
};

// The preview: the contour's pattern blended from the background to the top colour.
QImage renderImage(const TimelineElParameters &parameters, unsigned width, unsigned height);
QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height);
QString getParameterSummary(const TimelineElParameters &parameters);

} // namespace ColourOnColour2DPreset
