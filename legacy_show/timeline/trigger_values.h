#pragma once

// Values shared by the payloads of version-1 triggers, conditions and actions: serial strings
// with wildcards, MIDI messages, DALI macro words, and the file blocks their readers share.

#include <cstdint>
#include <string>
#include <vector>

namespace Zith {

class ShowStreamer;

// A variable part of a serial string.
struct TriggerWildcard
{
    uint32_t type = 0;
    uint32_t position = 0;
    uint32_t length = 0;
    uint32_t value = 0xFFFFFFFFu; // absent

    bool operator==(const TriggerWildcard &o) const
    {
        return type == o.type && position == o.position && length == o.length && value == o.value;
    }
};

struct SerialString
{
    std::vector<uint8_t> bytes;
    std::vector<TriggerWildcard> wildcards;

    void clear()
    {
        bytes.clear();
        wildcards.clear();
    }
    bool empty() const { return bytes.empty() && wildcards.empty(); }
    bool operator==(const SerialString &o) const
    {
        return bytes == o.bytes && wildcards == o.wildcards;
    }
};

// A version-1 MIDI message (the core library has its own MidiMessage).
struct MidiMessage
{
    static constexpr uint8_t systemMessage = 7;
    static constexpr uint8_t noMessage = 255;
    // In input messages a data byte of this value matches any value.
    static constexpr uint8_t anyValue = 128;

    uint8_t type = noMessage;
    uint8_t channel = 0;
    std::vector<uint8_t> data;

    bool operator==(const MidiMessage &o) const
    {
        return type == o.type && channel == o.channel && data == o.data;
    }
};

// A packed DALI command word of the DALI layer.
struct DaliMacro
{
    uint32_t word = 0;
};

ShowStreamer &operator>>(ShowStreamer &s, TriggerWildcard &w);
ShowStreamer &operator<<(ShowStreamer &s, const TriggerWildcard &w);
ShowStreamer &operator>>(ShowStreamer &s, DaliMacro &m);

// One MIDI message appended to m's data, with the note-on repair of old files.
void _loadMidiMsg(ShowStreamer &s, MidiMessage &m);

// Each "<br>" becomes one line feed.
void replaceHTMLBreaks(std::string &text);

// The serial-string block of trigger and action records: the bytes, then the wildcards.
void loadSerialStringBlock(ShowStreamer &s, SerialString &serial);

// A wildcard vector: a count (16-bit up to version 97, 32-bit later) and the wildcards.
void loadWildcardVector(ShowStreamer &s, std::vector<TriggerWildcard> &wildcards);

// A byte vector: a count (16-bit up to version 97, 32-bit later) and the bytes.
void loadByteVector(ShowStreamer &s, std::vector<uint8_t> &bytes);

// Files up to version 66 stored system messages that later versions do not know: song
// position and song select get their fixed data length, every other system message is
// dropped. Returns false when the message is to be dropped.
bool applyLegacySystemMessageRule(MidiMessage &m);

} // namespace Zith
