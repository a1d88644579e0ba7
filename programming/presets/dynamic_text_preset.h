#pragma once

#include <cstdint>

#include <QPoint>
#include <QSize>
#include <QString>

#include "programming/look_preset_parameters.h"
#include "programming/presets/look_effect_helpers.h"

class CueBuilder;
class FixtureModelElement;
class TimelineElParameters;
class TimelineFragment;

// Element type 208 on a pixel matrix: a text in a font, scrolling or static, in the text
// colour (colour 0) on the background colour (colour 1). The look does not carry the text:
// each fixel gets one text look element per colour function naming the element's text
// preset id, the fixel's own column and row, the period and the function's colour value;
// the text belongs to the timeline's text presets.
namespace DynamicTextPreset {

class LkelBuilder
{
public:
    // Prepares the builder; the size and `cues` are not used. False when there is nothing to
    // build: both colours unset, no record of this type or a repeat count of 0.
    bool initialise(const TimelineFragment &fragment, const QSize &size, CueBuilder &cues);
    // The text look elements of the fixel at `position`; fade and delay in centiseconds.
    void addFixel(const QPoint &position, unsigned fixtureElementId,
                  const FixtureModelElement &modelElement, unsigned slot, int priority, int fade,
                  int delay, CueBuilder &cues);

private:
    std::int32_t crossfadePath = 0;
    std::uint32_t period = 1; // 10 ms ticks
    std::uint32_t textPresetId = 0;
    bool twoColours = false;
    bool backgroundOnly = false;
    // With one colour only the values count: its sizes mark it single.
    ColourEffectParameters colourEffect;
};

QString getParameterSummary(const TimelineElParameters &parameters);

} // namespace DynamicTextPreset
