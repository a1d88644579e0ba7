#include "programming/timeline_el_record_fields.h"

#include "programming/effect_parameters.h"
#include "programming/timeline_el_parameters.h"

namespace TimelineElRecordFields {

std::uint16_t textPresetId(const TimelineElParameters &)
{
    // No dynamic-text record exists yet to hold the id.
    return NoTextPresetId;
}

void setTextPresetId(TimelineElParameters &, std::uint16_t)
{
    // No dynamic-text record exists yet to hold the id.
}

ChaseSteps chaseSteps(TimelineElParameters &parameters)
{
    ChaseSteps steps;
    if (parameters.getType() == TimelineElType::ColourChase) {
        // The chase's fade is the time of one step.
        ColourChaseParameters &chase = parameters.get<ColourChaseParameters>();
        steps.stepTime = &chase.fade;
        steps.bounce = chase.direction == DirectionBounce;
    }
    return steps;
}

} // namespace TimelineElRecordFields
