#pragma once

#include <cstdint>

#include <QString>

class TimelineElParameters;

namespace Quorvel {

// The one-line text of the parameters of an element placed on a timeline, such as "Colour
// (255,0,0), Effect Sine, Period 2s, Base 0, Size 100, Offset Style None". The built-in
// presets give their own summaries; a scene element shows its scene's name; a type without
// a summary gives the empty text. A colour the element's list lacks reads as transparent.
QString timelineElementParametersToString(const TimelineElParameters &parameters);

// The same for an element of a committed timeline; empty when there is no such timeline.
// An element the timeline does not hold raises its runtime error ("element doesn't exist").
QString timelineElementParametersToString(std::uint32_t timelineId, std::uint32_t elementId);

} // namespace Quorvel
