#pragma once

#include <cstdint>

class TimelineElParameters;

// The few fields of the element parameter records that a timeline itself reads and writes:
// the text-preset id of a dynamic-text element and the step timing of the chase effects, so
// that the timeline code needs no knowledge of the record classes.
namespace TimelineElRecordFields {

constexpr std::uint16_t NoTextPresetId = 0xFFFF;

// The text-preset id kept in a dynamic-text element's record; NoTextPresetId without one.
std::uint16_t textPresetId(const TimelineElParameters &parameters);
// Writes the id into a dynamic-text element's record; nothing for other elements.
void setTextPresetId(TimelineElParameters &parameters, std::uint16_t id);

// The step time of a chase (types 6 and 209) and whether it bounces; stepTime is null when
// the element has no chase record.
struct ChaseSteps
{
    std::int32_t *stepTime = nullptr;
    bool bounce = false;
};
ChaseSteps chaseSteps(TimelineElParameters &parameters);

} // namespace TimelineElRecordFields
