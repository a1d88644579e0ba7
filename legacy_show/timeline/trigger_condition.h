#pragma once

// Conditions of a version-1 trigger: the trigger runs its actions only when all of them hold.

#include "legacy_show/show/showthing.h"
#include "legacy_show/timeline/datetime_mask.h"
#include "legacy_show/timeline/trigger_device_key.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zith {

enum ConditionType : uint32_t {
    CONDITION_DIGITAL_INPUT = 0,
    CONDITION_REAL_TIME = 1,
    CONDITION_ASTRONOMICAL = 2,
    CONDITION_SCRIPT = 8,
    CONDITION_BUTTON = 9,
    CONDITION_LUNAR = 14,
    CONDITION_DALI_POWER_STATE = 16,
    CONDITION_DALI_MONITORING = 17,
    CONDITION_NONE = 18, // the type of a condition made for loading
};

struct TriggerConditionData
{
    std::vector<uint8_t> extraBytes;
    std::string script;
    RDKey deviceKey{255, 0};
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    int16_t value3 = 0;
    int16_t value4 = 0;
    RealtimeClock::DateTimeMask mask;
};

class TriggerCondition : public ShowThing
{
public:
    explicit TriggerCondition(ConditionType type = CONDITION_NONE);
    TriggerCondition(const TriggerCondition &other);
    TriggerCondition &operator=(const TriggerCondition &) = delete;

    // Ordered by sortValue within the trigger.
    bool isLessThan(const sortvector_el &other) const override;
    // A copy of this condition, owned by the caller.
    virtual TriggerCondition *clone() const { return new TriggerCondition(*this); }
    void load(ShowStreamer &s, ProgressHandler *progress) override;
    // The four words of files up to version 82.
    void legacyLoad(ShowStreamer &s);
    // Makes the settings fit the new type.
    void setType(ConditionType t);

    int32_t sortValue = 0;
    ConditionType type = CONDITION_NONE;
    TriggerConditionData data;
    bool negated = false;

private:
    void loadSettings(ShowStreamer &s);
};

} // namespace Zith
