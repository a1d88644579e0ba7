/*
 * Readers for the values that version-1 trigger records share: wildcards, DALI macro words, MIDI
 * messages, byte vectors and serial-string blocks, each correcting older file versions as it
 * reads. loadSerialStringBlock calls loadByteVector and then loadWildcardVector, which reads each
 * wildcard through operator>>. Callers decide when to apply applyLegacySystemMessageRule to a
 * message loaded with _loadMidiMsg.
 */
#include "legacy_show/timeline/trigger_values.h"

#include "legacy_show/show/show_streamer.h"

namespace Zith {

ShowStreamer &operator>>(ShowStreamer &s, TriggerWildcard &w)
{
    w.type = s.readU32();
    w.position = s.readU32();
    w.length = s.readU32();
    // The value of a wildcard came with version 25.
    w.value = s.getVersion() >= 25 ? s.readU32() : 0xFFFFFFFFu;
    // Kind 3 existed only up to version 114 and means kind 0.
    if (s.getVersion() <= 114 && w.type == 3)
        w.type = 0;
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const TriggerWildcard &w)
{
    // Writes all four words, value included, whatever the stream version.
    s.writeU32(w.type);
    s.writeU32(w.position);
    s.writeU32(w.length);
    s.writeU32(w.value);
    return s;
}

ShowStreamer &operator>>(ShowStreamer &s, DaliMacro &m)
{
    uint32_t w = s.readU32();
    const uint16_t v = s.getVersion();
    // Up to version 400, bit 11 is always set. In 401-404 it is set only when bit 7 was, and bit 7
    // is then cleared; for example, 0x85 becomes 0x805.
    if (v <= 400) {
        w |= 0x800u;
    } else if (v <= 404 && (w & 0x80u)) {
        // Versions 401-404 kept this flag in bit 7.
        w = (w & ~0x80u) | 0x800u;
    }
    m.word = w;
    return s;
}

void _loadMidiMsg(ShowStreamer &s, MidiMessage &m)
{
    m.type = s.readU8();
    m.channel = s.readU8();
    // The data count is 16-bit in every version.
    const uint32_t count = s.readCheckedU16Count(1);
    // The new bytes are appended after any data that m already holds.
    const size_t start = m.data.size();
    m.data.resize(start + count);
    if (count)
        s.readBytes(m.data.data() + start, count);
    // Up to version 66 a note-on of velocity 0 was stored with trailing bytes; it plays as
    // velocity 1.
    if (s.getVersion() <= 66 && m.type == 1 && m.data.size() >= 2 && m.data[1] == 0) {
        // Trailing bytes after the first two are dropped and the velocity becomes 1; for example,
        // {60, 0, 5} becomes {60, 1}.
        m.data.resize(2);
        m.data[1] = 1;
    }
}

void replaceHTMLBreaks(std::string &text)
{
    if (text.empty())
        return;
    static const std::string br = "<br>";
    size_t p = text.find(br);
    while (p != std::string::npos) {
        text.replace(p, br.size(), "\n");
        // Searching from p + 1 skips the line feed that was just written.
        p = text.find(br, p + 1);
    }
}

void loadByteVector(ShowStreamer &s, std::vector<uint8_t> &bytes)
{
    const uint32_t count = s.readCheckedCount(1);
    bytes.assign(count, 0);
    if (count)
        s.readBytes(bytes.data(), count);
}

void loadWildcardVector(ShowStreamer &s, std::vector<TriggerWildcard> &wildcards)
{
    // The minimum entry sizes of 16 and 12 bytes match the four words, or three before version 25,
    // that each wildcard reads.
    const uint32_t count = s.readCheckedCount(s.getVersion() >= 25 ? 16 : 12);
    wildcards.clear();
    wildcards.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        TriggerWildcard w;
        s >> w;
        wildcards.push_back(w);
    }
}

void loadSerialStringBlock(ShowStreamer &s, SerialString &serial)
{
    loadByteVector(s, serial.bytes);
    const uint16_t v = s.getVersion();
    if (v >= 23) {
        loadWildcardVector(s, serial.wildcards);
    } else if (v >= 3) {
        // Versions 3-22 kept only the positions of single-byte wildcards.
        serial.wildcards.clear();
        // Each entry is one 32-bit position, made into a wildcard of length 1 with type 0 and an
        // absent value.
        const uint32_t count = s.readCheckedU16Count(4);
        serial.wildcards.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            TriggerWildcard w;
            w.position = s.readU32();
            w.length = 1;
            serial.wildcards.push_back(w);
        }
    } else {
        // Files before version 3 hold no wildcards.
        serial.wildcards.clear();
    }
}

bool applyLegacySystemMessageRule(MidiMessage &m)
{
    // Channel 0 is kept unchanged. Channels 2 and 3 are reset to two zero bytes and one zero byte
    // when their lengths differ. Any other channel means the message is dropped.
    switch (m.channel) {
    case 0: return true;
    case 2: // song position
        if (m.data.size() != 2)
            m.data.assign(2, 0);
        return true;
    case 3: // song select
        if (m.data.size() != 1)
            m.data.assign(1, 0);
        return true;
    default: return false;
    }
}

} // namespace Zith
