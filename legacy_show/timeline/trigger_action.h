#pragma once

// Actions of a version-1 trigger, run in order when it fires and its conditions hold.

#include "legacy_show/show/showthing.h"
#include "legacy_show/timeline/trigger_device_key.h"
#include "legacy_show/timeline/trigger_values.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zith {

enum ActionType : uint32_t {
    ACTION_SERIAL_OUTPUT = 3,
    ACTION_GROUP_MASTER = 5,
    ACTION_SCRIPT = 13,
    ACTION_DALI_MACRO = 14,
    ACTION_NETWORK_MESSAGE = 17,
    ACTION_DIGITAL_OUTPUT = 20,
    ACTION_TIME_SOURCE = 23,
    ACTION_AUDIO_TOGGLE = 26,
    ACTION_BUTTON_LED = 28,
    ACTION_NDY_MASTER = 29,
    ACTION_PAGE = 34,
    ACTION_PARADIGM_COMMAND = 43,
    ACTION_NONE = 47, // the type of an action made for loading
};

struct TriggerActionData
{
    uint16_t controllerNumber = 0;
    SerialString serialString;
    Utf8String text;
    std::vector<MidiMessage> midiMessages;
    std::vector<uint8_t> extraBytes;
    std::string script;
    RDKey deviceKey{255, 0};
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t value3 = 0;
    uint32_t value4 = 0;
    uint32_t value5 = 0;
    uint32_t value6 = 0;
    uint32_t value7 = 0;
    uint16_t value8 = 0;
};

class TriggerAction : public ShowThing
{
public:
    static constexpr const char *cantLoadMidi = "Can't load midi";

    explicit TriggerAction(ActionType type = ACTION_NONE);
    TriggerAction(const TriggerAction &other);
    TriggerAction &operator=(const TriggerAction &) = delete;

    // Ordered by sortValue within the trigger.
    bool isLessThan(const sortvector_el &other) const override;
    // A copy of this action, owned by the caller.
    virtual TriggerAction *clone() const { return new TriggerAction(*this); }
    void load(ShowStreamer &s, ProgressHandler *progress) override;
    // The four words of files up to version 82.
    void legacyLoad(ShowStreamer &s);
    // Makes the settings fit the new type.
    void setType(ActionType t);

    int32_t sortValue = 0;
    ActionType type = ACTION_NONE;
    TriggerActionData data;

private:
    void loadSettings(ShowStreamer &s);
};

} // namespace Zith
