#pragma once

#include <cstdint>

#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

#include "programming/colour_gradient.h"
#include "programming/contour_generator.h"
#include "programming/look_preset_parameters.h"

class CueBuilder;
class FixtureModelElement;
class TimelineElParameters;
class TimelineFragment;

// Element type 202 on a pixel matrix: a still colour gradient laid along a contour field.
// Each fixel takes the gradient's colour at its contour value, as plain levels.
namespace Gradient2DPreset {

class LkelBuilder
{
public:
    // Prepares the builder for a matrix of `size`; `cues` is not used. False only when the
    // element has no record of this type.
    bool initialise(const TimelineFragment &fragment, const QSize &size, CueBuilder &cues);
    // The level look elements of the fixel at `position`; fade and delay in centiseconds.
    void addFixel(const QPoint &position, unsigned fixtureElementId,
                  const FixtureModelElement &modelElement, unsigned slot, int priority, int fade,
                  int delay, CueBuilder &cues);

private:
    std::int32_t crossfadePath = 0;
    ContourGenerator contour;
    ColourGradient gradient;
};

QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height);
QString getParameterSummary(const TimelineElParameters &parameters);

} // namespace Gradient2DPreset
