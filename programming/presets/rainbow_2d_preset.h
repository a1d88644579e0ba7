#pragma once

#include <cstdint>

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

#include "programming/contour_generator.h"
#include "programming/look_preset_parameters.h"

class CueBuilder;
class FixtureModelElement;
class TimelineElParameters;
class TimelineFragment;

// Element type 201 on a pixel matrix: the hue of the start colour (colour 0) turns round the
// colour wheel, and a contour field spreads the turn across the matrix so that the rainbow
// moves over it. Each colour-mixing fixel runs the three colour-mix effect tables with its
// own phase; intensity and colour temperature stay fixed.
namespace Rainbow2DPreset {

class LkelBuilder
{
public:
    // Prepares the builder for a matrix of `size`; `cues` is not used. False when there is
    // nothing to build: no record of this type or a repeat count of 0.
    bool initialise(const TimelineFragment &fragment, const QSize &size, CueBuilder &cues);
    // The look elements of the fixel at `position`; fade and delay in centiseconds.
    void addFixel(const QPoint &position, unsigned fixtureElementId,
                  const FixtureModelElement &modelElement, unsigned slot, int priority, int fade,
                  int delay, CueBuilder &cues);

private:
    std::int32_t crossfadePath = 0;
    std::uint32_t period = 1; // 10 ms ticks
    bool backwards = false;
    std::uint32_t hue = 0;        // 16-bit fixed point
    std::uint32_t saturation = 0; // 16-bit fixed point
    std::uint32_t intensity = 0;  // 16-bit fixed point
    std::uint32_t temperature = 0;
    ContourGenerator contour;
};

// The colours of the rainbow at the start of the cycle.
QImage renderImage(const TimelineElParameters &parameters, unsigned width, unsigned height);
QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height);
QString getParameterSummary(const TimelineElParameters &parameters);

} // namespace Rainbow2DPreset
