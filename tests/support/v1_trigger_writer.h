#pragma once

// Writer of the version-1 trigger records for tests: date-time masks, serial strings, MIDI
// messages, conditions, actions and triggers, each in the layout of the file's version. The
// settings of a record's type are passed as the bytes the test wants in the file.

#include "support/v1_show_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace V1Test {

// The selected values of each set of a mask, as people count them (days 1-31, months 1-12,
// years 2000-2099, weekdays 0 Sunday to 6 Saturday).
struct MaskValues
{
    std::vector<int> seconds, minutes, hours, weekdays, days, months, years;

    // Every value of every set.
    static MaskValues everything();
};

// The 39 bytes of a mask: for each set, its values as bits of consecutive bytes, lowest bit of
// the first byte first; bits beyond a set's size stay clear.
std::string maskBytes(const MaskValues &m);

// The 7-byte date and time of files up to version 38: seconds, minutes, hours, weekday byte
// (0 any day, 1-7 Sunday to Saturday), day (1-31), month (1-12), year minus 2000; 255 is any.
struct LegacyDate
{
    uint8_t seconds = 255, minutes = 255, hours = 255, weekday = 0, day = 255, month = 255,
            year = 255;
};
std::string legacyDateBytes(const LegacyDate &d);

struct WildcardValues
{
    uint32_t type = 0, position = 0, length = 0, value = 0xFFFFFFFFu;
};

struct MidiValues
{
    uint8_t type = 0;
    uint8_t channel = 0;
    std::vector<uint8_t> data;
};

// A wildcard: type, position, length and, from version 25, the value.
void writeWildcard(ShowBytes &b, const WildcardValues &w);
// The serial-string block: the bytes, then the wildcards (positions only in versions 3-22).
void writeSerialString(ShowBytes &b, const std::string &bytes,
                       const std::vector<WildcardValues> &wildcards);
// One MIDI message: type, channel, a 16-bit count and the data.
void writeMidi(ShowBytes &b, const MidiValues &m);
// A byte vector: count by version and the bytes.
void writeByteVector(ShowBytes &b, const std::string &bytes);

struct ConditionRecord
{
    uint16_t id = 0;
    uint8_t type = 0;
    int32_t sortValue = 0;
    std::string settings; // the bytes of the type's settings, as the test wants them
    MaskValues mask;      // versions 0-2 and from 39
    LegacyDate date;      // versions 3-38
    bool negated = false; // from version 38
};

struct ActionRecord
{
    uint16_t id = 0;
    uint8_t type = 0;
    int32_t sortValue = 0;
    uint16_t controllerNumber = 0; // from version 83; older settings carry their own
    std::string settings;
    std::string serialBytes;
    std::vector<WildcardValues> wildcards;
    std::vector<MidiValues> midi; // before version 15 exactly one message is written
    std::string midiTrailer;      // bytes written after each message (the maps of 102-107)
    std::string extraBytes;       // from version 42
    std::string script;           // from version 45
};

struct TriggerRecord
{
    uint16_t id = 0;
    uint8_t type = 0;
    std::string name;
    uint32_t sortValue = 0;
    uint16_t number = 0;           // from version 65
    bool flag = true;              // from version 92
    uint16_t controllerNumber = 0; // from version 83
    std::string settings;
    std::string serialBytes;
    std::vector<WildcardValues> wildcards;
    MaskValues mask; // from version 39
    LegacyDate date; // up to version 38
    std::vector<MidiValues> midi;
    std::string midiTrailer; // bytes after each message (the matching rule of 113-119)
    std::vector<ConditionRecord> conditions;
    std::vector<ActionRecord> actions;
};

// Whether records of conditions and actions carry an id and a sort value in this version.
bool conditionsHaveIds(uint16_t version);

void writeCondition(ShowBytes &b, const ConditionRecord &c);
void writeAction(ShowBytes &b, const ActionRecord &a);
void writeTrigger(ShowBytes &b, const TriggerRecord &t);
// The trigger component ("triggers" of V1ShowWriter::showWithBlocks): the count, then the
// triggers.
std::string triggersBlock(uint16_t version, const std::vector<TriggerRecord> &triggers);

} // namespace V1Test
