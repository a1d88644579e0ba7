#pragma once

#include <cstdint>
#include <vector>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "programming/date_time_mask.h"
#include "programming/trigger_payload.h"

// The test kinds of a condition. Held as 32 bits, streamed as one byte.
enum class ConditionType : std::uint32_t {
    Timeline0 = 0, // values: timeline id
    Timeline1 = 1,
    Schedule = 2,          // the date-time mask; values: real-time test (0-2)
    AstronomicalRange = 3, // values: first and second event (0-6), then two values each
    LunarRange = 4,        // values: first and second lunar event (0-3)
    Script = 5,            // values: trigger-script id (array 29)
    DigitalInput = 6,      // device; values: input, digital state
    Input7 = 7,            // device; values: a, b, c
    AnalogInput = 8,       // device; values: input, low, high
    DmxInput = 9,          // device; values: channel, low, high
    RemoteDevice10 = 10,   // device
    RemoteButton = 11,     // device; values: button, button event (0-4)
    Value12 = 12,
    DaliPowerState = 13, // values: DALI interface id, power state (0-2)
    DaliMonitoring = 14, // values: packed target, value, test failure, flag
    Scene = 15,          // values: scene id
    IoModule = 16,       // the I/O-module payload
    Event17 = 17,
    None = 18,
};

// The test payload of a condition. value(0) is the kind's first value field: the timeline
// id of kinds 0 and 1, the script id of kind 5, the scene id of kind 15. Kind 3 keeps its
// events in slots 0 and 1 and the two values of each event in slots 2-3 and 4-5 (an offset
// event uses only the first of its two).
class TriggerConditionData : public TriggerPayload::PayloadBase
{
public:
    TriggerConditionData();

    DateTimeMask dateTimeMask;

    ConditionType type() const { return static_cast<ConditionType>(m_type); }
    void setType(ConditionType type) { changeType(static_cast<std::uint32_t>(type)); }

    // uint8 kind (archive version 100 on), a dropped uint32 in versions 136-139, the
    // kind's fields.
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const TriggerConditionData &other) const;
    bool operator!=(const TriggerConditionData &other) const { return !(*this == other); }

    // True only when both kinds are 0 or 1.
    static bool areCompatibleTypes(ConditionType oldType, ConditionType newType);

    static const std::vector<TriggerPayload::Field> &fields(ConditionType type);

    // The slot of each value of kind 3, and the astronomical event whose value is two bytes
    // rather than an offset.
    static constexpr std::size_t FirstEventValueSlot = 2;
    static constexpr std::size_t SecondEventValueSlot = 4;
    static constexpr std::uint32_t TwoByteEvent = 2;

private:
    TriggerPayload::LoadTarget target();
    TriggerPayload::SaveSource source() const;
};

// A condition of a trigger: the owning trigger, whether the test is negated and the test.
// Stored in array 17.
class TriggerCondition : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(108)

public:
    TriggerCondition() = default;

    std::uint32_t triggerId = 0xFFFFFFFFu;
    bool negated = false;
    TriggerConditionData data;

    void setData(const TriggerConditionData &payload) { data = payload; }

    // The I/O-module type (0xFFFF) and instance (0xFFFFFFFF) without an I/O-module payload.
    std::uint16_t getIoModuleConditionType() const { return data.ioModuleType(); }
    std::uint32_t getIoMInstanceId() const { return data.ioModuleInstanceId(); }
    void setIoMInstanceId(std::uint32_t id) { data.setIoModuleInstanceId(id); }

    // The DALI interface of kinds 13 and 14 (0xFFFFFFFF otherwise); kind 14 keeps only the
    // low byte.
    std::uint32_t getDaliInterfaceId() const;
    void setDaliInterfaceId(std::uint32_t id);

    // uint32 trigger id, the kind (archives below version 100 only), negated, the payload.
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override { return new TriggerCondition(*this); }

    bool operator==(const TriggerCondition &other) const;
    bool operator!=(const TriggerCondition &other) const { return !(*this == other); }
};
