/*
 * Checks how the legacy show reader decodes timeline trigger values across file-format versions.
 * Most tests write bytes into a ShowBytes body tagged with a format version, read them back
 * through StreamerOverBytes with the loader under test, and check the decoded fields. They also
 * check that bytesLeft is zero, so the loader consumed exactly the encoded length. Row tables pin
 * behaviour on each side of a version boundary. The system-message and HTML-break tests call their
 * functions directly, with no stream.
 */
#include "legacy_show/timeline/trigger_values.h"
#include "support/v1_streamer_over_bytes.h"
#include "support/v1_trigger_writer.h"

#include <gtest/gtest.h>

using V1Test::fromHex;
using Zith::TriggerWildcard;

using V1Test::loadAll;
using V1Test::loadError;
using V1Test::StreamerOverBytes;

namespace {

TEST(V1TriggerWildcard, ValueAndKindByVersion)
{
    struct Row
    {
        uint16_t version;
        const char *hex;
        TriggerWildcard expected;
        size_t bytes;
    };
    // Rows sit on each side of a boundary. Version 24 takes 12 bytes and leaves the last expected
    // field at 0xFFFFFFFF, while version 25 takes 16 bytes. With the same stored bytes, version
    // 114 yields 0 in the first field where 115 keeps 3.
    const Row rows[] = {
        {24, "01 00 00 00 02 00 00 00 03 00 00 00", {1, 2, 3, 0xFFFFFFFFu}, 12},
        {25, "01 00 00 00 02 00 00 00 03 00 00 00 07 00 00 00", {1, 2, 3, 7}, 16},
        {114, "03 00 00 00 02 00 00 00 03 00 00 00 07 00 00 00", {0, 2, 3, 7}, 16},
        {115, "03 00 00 00 02 00 00 00 03 00 00 00 07 00 00 00", {3, 2, 3, 7}, 16},
    };
    for (const Row &r : rows) {
        V1Test::ShowBytes body(r.version);
        body.raw(fromHex(r.hex));
        // Checks the row's own hex against its declared length before reading, so a typo in the
        // table fails here rather than as a decoding mismatch.
        ASSERT_EQ(r.bytes, body.size());
        StreamerOverBytes s(body);
        TriggerWildcard w;
        *s >> w;
        // Zero bytes left proves the loader read neither too little nor past the row's data for
        // that version.
        EXPECT_EQ(0u, s->bytesLeft()) << r.version;
        EXPECT_EQ(r.expected.type, w.type) << r.version;
        EXPECT_EQ(r.expected.position, w.position) << r.version;
        EXPECT_EQ(r.expected.length, w.length) << r.version;
        EXPECT_EQ(r.expected.value, w.value) << r.version;
    }
}

TEST(V1SerialString, BlockByVersion)
{
    struct Row
    {
        const char *what;
        uint16_t version;
        std::string hex;
        Zith::SerialString expected;
    };
    const Row rows[] = {
        {"version 2: bytes only", 2, "02 00 41 42", {{0x41, 0x42}, {}}},
        {"version 10: single-byte positions",
         10,
         "01 00 41 02 00 04 00 00 00 09 00 00 00",
         {{0x41}, {{0, 4, 1, 0xFFFFFFFFu}, {0, 9, 1, 0xFFFFFFFFu}}}},
        {"version 23: 12-byte wildcards",
         23,
         "00 00 01 00 02 00 00 00 05 00 00 00 02 00 00 00",
         {{}, {{2, 5, 2, 0xFFFFFFFFu}}}},
        {"version 98: 32-bit counts",
         98,
         "01 00 00 00 7e 01 00 00 00 04 00 00 00 00 00 00 00 01 00 00 00 ff ff ff ff",
         {{0x7e}, {{4, 0, 1, 0xFFFFFFFFu}}}},
    };
    // Each row runs in a fresh body, so one row's leftover bytes cannot shift the next row's read.
    for (const Row &r : rows) {
        V1Test::ShowBytes body(r.version);
        body.raw(fromHex(r.hex));
        StreamerOverBytes s(body);
        Zith::SerialString serial;
        Zith::loadSerialStringBlock(*s, serial);
        EXPECT_EQ(0u, s->bytesLeft()) << r.what;
        EXPECT_TRUE(r.expected == serial) << r.what;
    }
}

TEST(V1SerialString, CountsBeyondTheFileAreReadErrors)
{
    struct Row
    {
        uint16_t version;
        const char *hex;
    };
    const Row rows[] = {
        {454, "ff ff ff 7f"},             // byte count
        {454, "00 00 00 00 ff ff ff 0f"}, // wildcard count
        {10, "00 00 ff ff"},              // old position count
    };
    // Each count is larger than the bytes that follow it, so the loader must throw
    // std::runtime_error rather than read past the end.
    for (const Row &r : rows) {
        V1Test::ShowBytes body(r.version);
        body.raw(fromHex(r.hex));
        StreamerOverBytes s(body);
        Zith::SerialString serial;
        EXPECT_THROW(Zith::loadSerialStringBlock(*s, serial), std::runtime_error) << r.hex;
    }
}

TEST(V1MidiMessage, CountIsSixteenBitsInEveryVersion)
{
    for (uint16_t version : {60, 98, 454}) {
        V1Test::ShowBytes body(version);
        // With 300 data bytes the count cannot fit in eight bits, so a wrong count width would
        // misread the second message.
        V1Test::MidiValues values{3, 9, std::vector<uint8_t>(300, 0x11)};
        V1Test::writeMidi(body, values);
        // A second, empty message right after the first checks that the first read stopped at the
        // right byte and that a zero count yields no data.
        V1Test::writeMidi(body, {4, 0, {}});
        StreamerOverBytes s(body);
        Zith::MidiMessage first, second;
        Zith::_loadMidiMsg(*s, first);
        Zith::_loadMidiMsg(*s, second);
        EXPECT_EQ(0u, s->bytesLeft()) << version;
        EXPECT_EQ(3, first.type);
        EXPECT_EQ(9, first.channel);
        EXPECT_EQ(300u, first.data.size());
        EXPECT_EQ(4, second.type);
        EXPECT_TRUE(second.data.empty());
    }
}

TEST(V1MidiMessage, NoteOnRepairOfOldFiles)
{
    struct Row
    {
        uint16_t version;
        uint8_t type;
        std::vector<uint8_t> data, expected;
    };
    // Only version 66 with type 1 is changed. Three bytes {60, 0, 5} become {60, 1}, two bytes
    // {60, 0} become {60, 1}, and a single byte is left as is. Type 0 and version 67 keep their
    // data unchanged.
    const Row rows[] = {
        {66, 1, {60, 0, 5}, {60, 1}},    {66, 1, {60, 0}, {60, 1}},       {66, 1, {60}, {60}},
        {66, 0, {60, 0, 5}, {60, 0, 5}}, {67, 1, {60, 0, 5}, {60, 0, 5}},
    };
    for (const Row &r : rows) {
        V1Test::ShowBytes body(r.version);
        V1Test::writeMidi(body, {r.type, 0, r.data});
        StreamerOverBytes s(body);
        Zith::MidiMessage m;
        Zith::_loadMidiMsg(*s, m);
        EXPECT_EQ(r.expected, m.data) << r.version << " type " << int(r.type);
    }
}

TEST(V1MidiMessage, LegacySystemMessages)
{
    struct Row
    {
        uint8_t channel;
        std::vector<uint8_t> data;
        bool kept;
        std::vector<uint8_t> expected;
    };
    // Channel 0 keeps its data. Channel 2 with one byte becomes {0, 0}, and channel 3 with none
    // becomes {0}. Channel 8 makes the rule return false, and its data is not checked.
    const Row rows[] = {
        {0, {1, 2, 3}, true, {1, 2, 3}},
        {2, {5}, true, {0, 0}},
        {2, {5, 6}, true, {5, 6}},
        {3, {}, true, {0}},
        {3, {4}, true, {4}},
        {8, {}, false, {}},
    };
    for (const Row &r : rows) {
        Zith::MidiMessage m;
        m.type = Zith::MidiMessage::systemMessage;
        m.channel = r.channel;
        m.data = r.data;
        EXPECT_EQ(r.kept, Zith::applyLegacySystemMessageRule(m)) << int(r.channel);
        if (r.kept) {
            EXPECT_EQ(r.expected, m.data) << int(r.channel);
        }
    }
}

TEST(V1DaliMacro, FlagBitByVersion)
{
    struct Row
    {
        uint16_t version;
        uint32_t stored, expected;
    };
    // Versions 401 to 404 move stored bit 0x80 to 0x800 and keep the low bits (0x81 becomes
    // 0x801). Version 400 adds 0x800 while keeping 0x80. From 405 the word is kept as stored.
    const Row rows[] = {
        {400, 0x80, 0x880}, {401, 0x80, 0x800}, {402, 0x80, 0x800},
        {404, 0x81, 0x801}, {402, 0x01, 0x01},  {405, 0x80, 0x80},
    };
    for (const Row &r : rows) {
        V1Test::ShowBytes body(r.version);
        body.u32(r.stored);
        StreamerOverBytes s(body);
        Zith::DaliMacro macro;
        *s >> macro;
        EXPECT_EQ(r.expected, macro.word) << r.version;
    }
}

TEST(V1ReplaceHTMLBreaks, BreaksBecomeLineFeeds)
{
    struct Row
    {
        std::string in, out;
    };
    // Only a lowercase, complete "<br>" is replaced, in one left-to-right pass. "<br<br>>" becomes
    // "<br\n>" because the inner tag is the only complete match. An empty string stays empty.
    const Row rows[] = {
        {"a<br>b<br><br>c", "a\nb\n\nc"},
        {"<br><br>", "\n\n"},
        {"<br", "<br"},
        {"<BR>", "<BR>"},
        {"<br<br>>", "<br\n>"},
        {"", ""},
    };
    for (const Row &r : rows) {
        std::string text = r.in;
        Zith::replaceHTMLBreaks(text);
        EXPECT_EQ(r.out, text) << r.in;
    }
}

} // namespace
