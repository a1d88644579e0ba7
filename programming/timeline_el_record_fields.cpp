/*
 * Reaches the few record fields a timeline needs through TimelineElParameters::find and get, so
 * each accessor works only when the holder's current type has the matching record class. Otherwise
 * the reads fall back to NoTextPresetId or an empty ChaseSteps, and the write does nothing.
 */
#include "programming/timeline_el_record_fields.h"

#include "programming/effect_parameters.h"
#include "programming/look_preset_parameters.h"
#include "programming/timeline_el_parameters.h"

namespace TimelineElRecordFields {

std::uint16_t textPresetId(const TimelineElParameters &parameters)
{
    const auto *text = parameters.find<DynamicTextPreset::Parameters>();
    return text ? text->textPresetId : NoTextPresetId;
}

void setTextPresetId(TimelineElParameters &parameters, std::uint16_t id)
{
    if (auto *text = parameters.find<DynamicTextPreset::Parameters>())
        text->textPresetId = id;
}

namespace {

// The fade of a chase is the time of one step.
template <class Chase>
ChaseSteps stepsOf(Chase &chase)
{
    ChaseSteps steps;
    // stepTime points into the record itself, so it stays valid only while the holder keeps this
    // record; setType to another type replaces the record.
    steps.stepTime = &chase.fade;
    steps.bounce = chase.direction == DirectionBounce;
    return steps;
}

} // namespace

ChaseSteps chaseSteps(TimelineElParameters &parameters)
{
    switch (parameters.getType()) {
    // get rather than find, because the type switch has already fixed the record class; a holder
    // whose record does not match its type fails here.
    case TimelineElType::ColourChase: return stepsOf(parameters.get<ColourChaseParameters>());
    case TimelineElType::ColourChase2D:
        return stepsOf(parameters.get<ColourChase2DPreset::Parameters>());
    default: return ChaseSteps();
    }
}

} // namespace TimelineElRecordFields
