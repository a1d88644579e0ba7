#pragma once

#include <cstdint>
#include <list>

#include <QPixmap>
#include <QString>

#include "programming/effect_parameters.h"
#include "programming/presets/look_effect_helpers.h"

class CueBuilder;
class FixtureModelElement;
class TimelineElParameters;
class TimelineFragment;

// Element type 13: every fixture of the element's rows fades once from the start colour
// (colour 0) to the end colour (colour 1), as one single-shot effect per colour function.
namespace CrossfadePreset {

class LkelBuilder
{
public:
    // Prepares the builder; the fixture list and `cues` are not used. False when there is
    // nothing to build: both colours unset or no record of this type.
    bool initialise(const TimelineFragment &fragment, const std::list<unsigned> &fixtures,
                    CueBuilder &cues);
    // The look elements of one fixel; the fixture's place in the list is not used. The
    // priority is also the crossfade time in milliseconds; fade and delay in centiseconds.
    void addFixel(unsigned fixtureIndex, unsigned fixtureCount, unsigned fixtureElementId,
                  const FixtureModelElement &modelElement, unsigned slot, int priority, int fade,
                  int delay, CueBuilder &cues);

private:
    std::int32_t crossfadePath = 0;
    ColourEffectParameters colourEffect;
};

// A horizontal gradient from the start to the end colour.
QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height);
QString getParameterSummary(const TimelineElParameters &parameters);

} // namespace CrossfadePreset
