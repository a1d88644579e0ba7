#pragma once

// Triggers with their conditions, actions and scripts. Triggers keep their version-1 ids and
// are numbered in the trigger directory by their version-1 sort values; conditions, actions
// and scripts get new ids in the order the triggers list them.

#include <cstdint>

class ConversionContext;
class TriggerActionData;
class TriggerConditionData;
class TriggerData;

namespace Zith {
struct TriggerActionData;
struct TriggerConditionData;
struct TriggerData;
enum ActionType : std::uint32_t;
enum ConditionType : std::uint32_t;
enum TriggerType : std::uint32_t;
} // namespace Zith

namespace Converters {

// Triggers.
void convertTriggerShowComponent(ConversionContext &context);

// The version-2 payloads of a version-1 trigger, condition or action of the trigger with
// the number. Each starts from the defaults of its version-2 kind; a condition's DALI
// interface is looked up for the controller of its trigger.
TriggerData convertTriggerData(ConversionContext &context, std::uint32_t triggerNumber,
                               const Zith::TriggerData &data, Zith::TriggerType type);
TriggerConditionData convertConditionTriggerData(ConversionContext &context,
                                                 std::uint32_t triggerNumber,
                                                 const Zith::TriggerConditionData &data,
                                                 Zith::ConditionType type,
                                                 std::uint32_t controllerId);
TriggerActionData convertActionTriggerData(ConversionContext &context, std::uint32_t triggerNumber,
                                           const Zith::TriggerActionData &data,
                                           Zith::ActionType type);

} // namespace Converters
