#pragma once

#include <cstdint>

#include "frelm_core/hardware.h"
#include "programming/serial_string.h"
#include "programming/trigger.h"
#include "programming/trigger_action.h"
#include "programming/trigger_condition.h"

// The one way to move a trigger, condition or action payload to a new kind: the kind
// changes and the payload takes the new kind's defaults (also when the kind stays; values
// that survive a change between compatible kinds keep theirs). Per-type values that the
// new kind does not set are cleared when it is neither the old kind nor compatible with
// it, so that nothing of an unrelated kind lingers in the payload.
class TriggerEdit
{
public:
    // Given to new serial and network payloads, and to new temperature payloads.
    static SerialFormat lastUsedSerialStringFormat;
    static std::uint32_t lastUsedTemperatureUnit;

    // Defaults that name "the only" timeline, scene or DALI interface read the current
    // database.
    static void setTriggerDataType(TriggerData &data, TriggerType type);
    static void setConditionDataType(TriggerConditionData &data, ConditionType type);
    // With useVariables the values that can come from trigger variables do (variable 0,
    // then 1, 2, 3 for further values of the kind) instead of stored values.
    static void setActionDataType(TriggerActionData &data, ActionType type, bool useVariables);
};

// The port kinds of controllers and remote devices, one bit each.
enum Port : std::uint32_t {
    Port_DigitalInput = 0x01,  // trigger kind 9
    Port_DigitalOutput = 0x02, // action kind 23
    Port_AnalogInput = 0x04,   // trigger kind 10
    Port_Serial = 0x08,        // trigger kind 11, action kind 20
    Port_Midi = 0x10,          // trigger kind 14, action kind 22
    Port_AudioInput = 0x20,    // trigger kind 15, action kind 29
    Port_Dali = 0x40,          // offered by the QEN D only
};

// Whether the device offers the port kind (for several bits: any of them).
bool deviceSupportsPort(HardwareType type, Port port);
