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

// Element type 209 on a pixel matrix: every fixel steps through the element's colours, one
// colour per step with a crossfade between steps; a contour field gives each fixel its place
// in the cycle, so the chase travels across the matrix as a wave. The steps are one look
// sequence that every fixel's look elements refer to with the fixel's own offset.
namespace ColourChase2DPreset {

class LkelBuilder
{
public:
    // Prepares the builder for a matrix of `size` and registers the colour steps with
    // `cues`. False when there is nothing to build: no colours, no record of this type or a
    // repeat count of 0.
    bool initialise(const TimelineFragment &fragment, const QSize &size, CueBuilder &cues);
    // The look elements of the fixel at `position`; fade and delay in centiseconds.
    void addFixel(const QPoint &position, unsigned fixtureElementId,
                  const FixtureModelElement &modelElement, unsigned slot, int priority, int fade,
                  int delay, CueBuilder &cues);

private:
    std::int32_t crossfadePath = 0;
    std::uint32_t period = 1; // 10 ms ticks
    std::int32_t active = 0;  // hold of each step in 4095ths of the step time
    std::int64_t offset = 0;  // phase of the whole chase in ticks
    bool reverseDirection = false;
    bool backwards = false;
    std::int32_t sequenceIndex = 0;
    ContourGenerator contour;
};

// The colour each pixel shows at the start of the cycle.
QImage renderImage(const TimelineElParameters &parameters, unsigned width, unsigned height);
QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height);
QString getParameterSummary(const TimelineElParameters &parameters);

} // namespace ColourChase2DPreset
