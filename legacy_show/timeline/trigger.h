#pragma once

// Version-1 triggers: what starts each one, its settings, its conditions and its actions.

#include "legacy_show/show/show_vector.h"
#include "legacy_show/timeline/datetime_mask.h"
#include "legacy_show/timeline/trigger_action.h"
#include "legacy_show/timeline/trigger_condition.h"
#include "legacy_show/timeline/trigger_device_key.h"
#include "legacy_show/timeline/trigger_values.h"

#include <cstdint>
#include <vector>

namespace Zith {

enum TriggerType : uint32_t {
    TRIGGER_SCHEDULED = 1,
    TRIGGER_ASTRONOMICAL = 2,
    TRIGGER_DIGITAL_INPUT = 3,
    TRIGGER_SERIAL_INPUT = 4,
    TRIGGER_AUDIO_INPUT = 13,
    TRIGGER_DALI_COMMAND = 18,
    TRIGGER_BUTTON = 19,
    TRIGGER_TEMPERATURE = 30,
    TRIGGER_TEXT = 31,
    TRIGGER_LUNAR = 32,
    TRIGGER_PARADIGM_COMMAND = 35,
    TRIGGER_DALI_POWER_STATE = 36,
    TRIGGER_DALI_MONITORING = 37,
    TRIGGER_NONE = 38, // the type of a trigger made for loading
};

struct TriggerData
{
    uint16_t controllerNumber = 0; // user number of the controller; 0 and 0xFFFF mean none
    RealtimeClock::DateTimeMask mask;
    SerialString serialString;
    Utf8String text;
    std::vector<MidiMessage> midiMessages;
    RDKey deviceKey{255, 0};
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t value3 = 0;
    uint32_t value4 = 0;
};

class Trigger : public ShowThing
{
public:
    static constexpr uint32_t maxConditions = 32;
    static constexpr uint32_t maxActions = 32;

    explicit Trigger(TriggerType type = TRIGGER_NONE);
    Trigger(const Trigger &other);
    Trigger &operator=(const Trigger &) = delete;
    ~Trigger() override;

    // The show's triggers run in sortValue order.
    bool isLessThan(const sortvector_el &other) const override;
    void load(ShowStreamer &s, ProgressHandler *progress) override;
    // The settings of files up to version 82.
    void legacyLoad(ShowStreamer &s);
    // Makes the settings fit the new type.
    void setType(TriggerType t);

    // Access by condition or action id; an id without a record is a broken assumption of the
    // caller and ends the program.
    ConditionType getConditionType(uint32_t conditionId) const;
    void setConditionType(uint32_t conditionId, ConditionType t);
    const TriggerConditionData &getConditionData(uint32_t conditionId) const;
    void setConditionData(uint32_t conditionId, const TriggerConditionData &d);
    bool isConditionNegated(uint32_t conditionId) const;
    void setConditionNegation(uint32_t conditionId, bool negated);
    ActionType getActionType(uint32_t actionId) const;
    void setActionType(uint32_t actionId, ActionType t);
    const TriggerActionData &getActionData(uint32_t actionId) const;
    void setActionData(uint32_t actionId, const TriggerActionData &d);

    TriggerType type = TRIGGER_NONE;
    Utf8String name;
    TriggerData data;
    ShowVector<TriggerCondition> conditions;
    ShowVector<TriggerAction> actions;
    bool flag = true;
    int32_t sortValue = 0;
    uint32_t number = 0;

private:
    void loadSettings(ShowStreamer &s);
    void loadMidiMessages(ShowStreamer &s);
    template <class Record>
    void loadRecords(ShowStreamer &s, ShowVector<Record> &records);
    TriggerCondition &condition(uint32_t conditionId) const;
    TriggerAction &action(uint32_t actionId) const;
};

} // namespace Zith
