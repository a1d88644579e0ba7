#pragma once

#include <cstdint>

#include <QPoint>
#include <QSize>
#include <QString>

#include "programming/look_preset_parameters.h"

class CueBuilder;
class FixtureModelElement;
class TimelineElParameters;
class TimelineFragment;

// Element type 205 on a pixel matrix: the controller's live video input. The look holds no
// picture: each fixel gets full intensity and, when it mixes colour, one video look element
// per colour-mix function naming the fixel's cell moved by the element's offset and the
// black level.
namespace LiveVideoPreset {

class LkelBuilder
{
public:
    // Takes the offsets and the black level; the size and `cues` are not used. False only
    // when the element has no record of this type.
    bool initialise(const TimelineFragment &fragment, const QSize &size, CueBuilder &cues);
    // The look elements of the fixel at `position`; fade and delay in centiseconds.
    void addFixel(const QPoint &position, unsigned fixtureElementId,
                  const FixtureModelElement &modelElement, unsigned slot, int priority, int fade,
                  int delay, CueBuilder &cues);

private:
    std::int32_t crossfadePath = 0;
    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
    std::uint16_t blackLevel = 0;
};

QString getParameterSummary(const TimelineElParameters &parameters);

} // namespace LiveVideoPreset
