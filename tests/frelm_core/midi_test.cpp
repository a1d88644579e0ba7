/*
 * Tests MidiMessage, the Fifo byte buffer and the Midi helpers. They cover building messages from
 * bytes or from a Fifo, type matching and equality, raw encoding into a bounded buffer, and text
 * rendering. They also cover cue numbers held as an integer in the upper 16 bits and
 * ten-thousandths in the lower 16, MIDI Show Control parsing and building, and saving and loading
 * through the binary and text streams. The helpers message, ascii and concat build every input,
 * and no test shares state with another.
 */
#include <gtest/gtest.h>

#include "frelm_core/midi.h"

#include "frelm_core/binary_stream.h"
#include "frelm_core/text_stream.h"
#include "support/byte_compare.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Passes the payload to build as an explicit length and pointer, so an empty vector gives a
// message with no data bytes.
MidiMessage message(std::uint8_t type, std::uint8_t channel, const Bytes &data)
{
    MidiMessage m;
    m.build(type, channel, static_cast<unsigned>(data.size()), data.data());
    return m;
}

// Copies the characters without the terminating zero, so a 0x00 field separator has to be added
// through concat.
Bytes ascii(const char *text)
{
    return Bytes(text, text + std::strlen(text));
}

// Joins the parts in the order given, which lets a test spell out a message layout piece by piece.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(MidiMessage, DefaultIsInvalidAndEmpty)
{
    MidiMessage m;
    EXPECT_EQ(MidiMessage::Invalid, m.getType());
    EXPECT_TRUE(m.getData().empty());
    EXPECT_FALSE(m.hasWildcards());
}

// For channel messages, channel 0xFF matches any channel in both directions. A concrete channel
// still has to match exactly, and == additionally needs the same data bytes and the same length.
TEST(MidiMessage, SameTypeAndEquality)
{
    const MidiMessage anyChannel = message(MidiMessage::NoteOn, 0xFF, {60, 100});
    const MidiMessage channel4 = message(MidiMessage::NoteOn, 4, {60, 100});
    EXPECT_TRUE(anyChannel.isSameType(channel4));
    EXPECT_TRUE(channel4.isSameType(anyChannel));
    EXPECT_TRUE(anyChannel == channel4);
    EXPECT_FALSE(anyChannel == message(MidiMessage::NoteOn, 4, {60, 101}));
    EXPECT_FALSE(anyChannel == message(MidiMessage::NoteOn, 4, {60}));
    EXPECT_FALSE(channel4.isSameType(message(MidiMessage::NoteOn, 5, {60, 100})));
    EXPECT_FALSE(channel4.isSameType(message(MidiMessage::NoteOff, 4, {60, 100})));

    // System messages match on the exact status nibble; 0xFF is no wildcard there.
    EXPECT_FALSE(message(7, 0, {}).isSameType(message(7, 1, {})));
    EXPECT_FALSE(message(7, 0xFF, {}).isSameType(message(7, 1, {})));
    EXPECT_TRUE(message(7, 1, {}).isSameType(message(7, 1, {})));

    // Wildcard bytes compare as plain values.
    EXPECT_FALSE(message(3, 0, {0x81}) == message(3, 0, {0x05}));
}

// A data byte with the top bit set (0x80) counts as a wildcard; 0x7F and 0x00 do not.
TEST(MidiMessage, Wildcards)
{
    EXPECT_FALSE(message(3, 0, {0x7F, 0x00}).hasWildcards());
    EXPECT_TRUE(message(3, 0, {0x07, 0x80}).hasWildcards());
}

// The first byte is the status. 0x93 splits into type 1 (high nibble 9 minus 8) and channel 3 (low
// nibble), and the bytes after it become the data.
TEST(MidiMessage, BuildFromFifoDrainsIt)
{
    Fifo<unsigned char, 512> fifo;
    for (unsigned char b : {0x93, 0x3C, 0x7F})
        ASSERT_TRUE(fifo.put(b));
    MidiMessage m;
    m.build(fifo);
    EXPECT_EQ(1, m.getType());
    EXPECT_EQ(3, m.getChannel());
    EXPECT_EQ((Bytes{0x3C, 0x7F}), m.getData());
    EXPECT_TRUE(fifo.isEmpty());

    // Both positions start at 0 again: the next message reads from the start.
    fifo.put(0xF1);
    fifo.put(0x25);
    m.build(fifo);
    EXPECT_EQ(7, m.getType());
    EXPECT_EQ(1, m.getChannel());
    EXPECT_EQ((Bytes{0x25}), m.getData());

    // Nothing in the buffer gives no message rather than stale data.
    m.build(fifo);
    EXPECT_EQ(MidiMessage::Invalid, m.getType());
    EXPECT_TRUE(m.getData().empty());
}

// Each round fills the four slots and checks that a fifth put is refused. The put/get pair at the
// end of a round moves both positions on by one, so rounds two and three write and read across the
// end of the storage.
TEST(Fifo, WrapsAndRefusesWhenFull)
{
    Fifo<unsigned char, 4> fifo;
    for (int round = 0; round < 3; ++round) {
        for (unsigned char b = 0; b < 4; ++b)
            EXPECT_TRUE(fifo.put(static_cast<unsigned char>(b + round)));
        EXPECT_FALSE(fifo.put(99));
        EXPECT_EQ(4u, fifo.count());
        for (unsigned char b = 0; b < 3; ++b)
            EXPECT_EQ(b + round, fifo.get());
        EXPECT_EQ(3 + round, fifo.get());
        EXPECT_TRUE(fifo.isEmpty());
        fifo.put(1); // move the positions off zero before the next round
        fifo.get();
    }
    EXPECT_EQ(0, fifo.get()); // empty: a default value, the count stays 0
    EXPECT_EQ(0u, fifo.count());
}

// capacity is the byte count handed to buildRaw, and raw is the exact output expected for it.
struct RawCase
{
    MidiMessage message;
    unsigned capacity;
    Bytes raw;
};

TEST(MidiRaw, BuildRaw)
{
    // Type 7 with channel 0 is framed by 0xF0 and 0xF7. When short of room it is cut and still
    // closed, so capacity 4 gives 0xF0 1 2 0xF7, yet capacity 2 gives nothing. A channel message
    // is cut without a closing byte: capacity 3 gives 0x92 60. Type 7 with channel 1 gets no 0xF7.
    const RawCase cases[] = {
        {message(7, 0, {0x7F, 0x01}), 16, {0xF0, 0x7F, 0x01, 0xF7}},
        {message(7, 0, {0x7F, 0x01}), 2, {}},
        {message(1, 2, {60, 100}), 16, {0x92, 60, 100}},
        {message(1, 2, {60, 100}), 3, {0x92, 60}},
        {message(7, 1, {0x25}), 3, {0xF1, 0x25}},
        {message(0xFF, 0, {1}), 8, {0xFF, 1}},
        {message(7, 0, {1, 2, 3, 4}), 4, {0xF0, 1, 2, 0xF7}},
    };
    for (const RawCase &c : cases) {
        std::uint8_t out[32];
        // The fill keeps the buffer contents fixed from run to run; only the first n bytes
        // returned are compared.
        std::memset(out, 0xEE, sizeof out);
        const unsigned n = Midi::buildRaw(out, c.capacity, c.message);
        EXPECT_EQ(c.raw, Bytes(out, out + n));
        EXPECT_LE(n, c.capacity);
    }
    // A null output buffer yields zero bytes whatever capacity is claimed.
    EXPECT_EQ(0u, Midi::buildRaw(nullptr, 16, message(1, 0, {1, 2})));
}

TEST(MidiTimeCode, FullAndQuarterFrame)
{
    MidiMessage m;
    // The rate argument 3 goes into bits 5-6 of the hours byte, beside hours 1: 3 << 5 | 1 = 0x61.
    Midi::makeMTCFullMessage(m, 0x7F, 3, 1, 2, 3, 4);
    EXPECT_EQ(7, m.getType());
    EXPECT_EQ(0, m.getChannel());
    EXPECT_EQ((Bytes{0x7F, 0x7F, 0x01, 0x01, 0x61, 0x02, 0x03, 0x04}), m.getData());

    // The quarter-frame byte packs the piece number above the value: 5 << 4 | 0x0A = 0x5A. The
    // status is type 7 with channel 1.
    Midi::makeMTCQFrameMessage(m, 5, 0x0A);
    EXPECT_EQ(7, m.getType());
    EXPECT_EQ(1, m.getChannel());
    EXPECT_EQ((Bytes{0x5A}), m.getData());
}

// toString may use only size bytes of a 128-byte buffer prefilled with '#' and closed at its last
// byte. Every '#' left in the result is a byte toString did not write.
std::string text(const MidiMessage &m, std::size_t size)
{
    char buffer[128];
    std::memset(buffer, '#', sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    m.toString(buffer, size);
    return std::string(buffer);
}

// Channels print one-based (15 shows as Channel 16) and data print as lower-case hex. Type 7 with
// channel 0 gets a trailing 0xf7, type 0xFF shows only Invalid, and type 9 shows Unmatched. The
// 38-byte row fits exactly the 37 characters of two data bytes plus the terminator.
TEST(MidiText, ToString)
{
    const struct
    {
        MidiMessage m;
        std::size_t size;
        const char *text;
    } rows[] = {
        {message(1, 0, {0x3C, 0x7F}), 128, "Status: Note On, Channel 1: 0x3c 0x7f"},
        {message(3, 15, {0x07}), 128, "Status: Control Change, Channel 16: 0x07"},
        {message(7, 0, {0x7F, 0x01}), 128, "Status: Extended 0: 0x7f 0x01 0xf7"},
        {message(7, 1, {0x25}), 128, "Status: Extended 1: 0x25"},
        {message(0xFF, 0, {1}), 128, "Status: Invalid"},
        {message(9, 0, {}), 128, "Status: Unmatched, Channel 1:"},
        // Not enough room for the channel part: the status alone.
        {message(1, 0, {0x3C}), 20, "Status: Note On"},
        // Room for two bytes only.
        {message(1, 0, {0x3C, 0x7F, 0x10}), 38, "Status: Note On, Channel 1: 0x3c 0x7f"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(std::string(row.text), text(row.m, row.size));

    // Smaller than the status line: the buffer is not touched.
    EXPECT_EQ(std::string(127, '#'), text(message(1, 0, {}), 15));
}

// The fraction is printed without trailing zeros and left out when zero. 65536 + 500 is 1 and 500
// ten-thousandths, which gives 1.05.
TEST(MidiDecimal16, ToAscii)
{
    const struct
    {
        std::uint32_t value;
        const char *text;
    } rows[] = {{0, "0"},
                {65536 + 9999, "1.9999"},
                {65536 + 500, "1.05"},
                {65536 + 5000, "1.5"},
                {3u << 16, "3"},
                {(12u << 16) | 5000, "12.5"},
                {(65535u << 16) | 1, "65535.0001"}};
    for (const auto &row : rows) {
        char buffer[32];
        const unsigned n = Midi::decimal16ToAscii(buffer, buffer + sizeof buffer, row.value);
        EXPECT_EQ(std::string(row.text), std::string(buffer, n));
    }

    char small[4] = {'#', '#', '#', '#'};
    // Only two characters fit, so "12" is written and the rest stays '#'. The return is still 4,
    // the length of the full text "12.5".
    EXPECT_EQ(4u, Midi::decimal16ToAscii(small, small + 2, (12u << 16) | 5000));
    EXPECT_EQ(std::string("12##"), std::string(small, 4));

    // Zero-filled so that std::string(digits) finds a terminator whatever uintToAscii writes.
    char digits[8] = {};
    EXPECT_EQ(3u, Midi::uintToAscii(digits, digits + 8, 407));
    EXPECT_EQ(std::string("407"), std::string(digits));
    // Given room for two characters, uintToAscii returns 2 rather than the five that 98765 would
    // need.
    EXPECT_EQ(2u, Midi::uintToAscii(digits, digits + 2, 98765));
    EXPECT_EQ(1u, Midi::uintToAscii(digits, digits + 8, 0));
}

// Parsing starts at position in the data and leaves position on the first byte not consumed.
// Fraction digits beyond four are read and dropped (1.23456 ends at 7 with 2345). A second point
// stops the number (2.5.1 ends at 3), and so does 0x00 or a top-bit byte, with success.
TEST(MidiDecimal16, FromAscii)
{
    const struct
    {
        Bytes data;
        unsigned start;
        bool ok;
        std::uint32_t value;
        unsigned end;
    } rows[] = {
        {ascii("12.5"), 0, true, (12u << 16) | 5000, 4},
        {ascii("1.0005"), 0, true, 65536 + 5, 6},
        {ascii("1.23456"), 0, true, 65536 + 2345, 7},
        {concat({ascii("7"), {0x00}, ascii("3")}), 0, true, 7u << 16, 1},
        {ascii("2.5.1"), 0, true, (2u << 16) | 5000, 3},
        {concat({ascii("4"), {0x81}}), 0, true, 4u << 16, 1},
        {ascii("x1"), 0, false, 0, 0},
        {ascii("1x"), 0, false, 0, 1},
        {{0x00, '1'}, 0, false, 0, 0},
        {ascii("5"), 1, false, 0, 1},
    };
    for (const auto &row : rows) {
        const MidiMessage m = message(7, 0, row.data);
        unsigned position = row.start;
        std::uint32_t value = 99;
        EXPECT_EQ(row.ok, Midi::asciiToDecimal16(m, position, value));
        if (row.ok) {
            EXPECT_EQ(row.value, value);
        }
        EXPECT_EQ(row.end, position);
    }
}

TEST(MidiDecimal16, Doubles)
{
    EXPECT_DOUBLE_EQ(1.05, Midi::decimal16ToDouble(65536 + 500));
    EXPECT_DOUBLE_EQ(12.5, Midi::decimal16ToDouble((12u << 16) | 5000));
    // The conversions are inverse on these values, and zero or negative doubles give 0.
    EXPECT_EQ(65536u + 500u, Midi::doubleToDecimal16(1.05));
    EXPECT_EQ(65536u + 5000u, Midi::doubleToDecimal16(1.5));
    EXPECT_EQ(0u, Midi::doubleToDecimal16(0.0));
    EXPECT_EQ(0u, Midi::doubleToDecimal16(-3.0));
}

// The data layout is 0x7F, device, 0x02, format, command, then ASCII fields separated by 0x00.
// Command 0x01 (GO) carries a cue "5.2", read as 5 << 16 | 2000, and a list "3".
TEST(MidiShowControl, ParseGo)
{
    const MidiMessage m =
        message(7, 0, concat({{0x7F, 0x01, 0x02, 0x01, 0x01}, ascii("5.2"), {0x00}, ascii("3")}));
    std::uint8_t device = 0, format = 0;
    Midi::MscCommand command = Midi::MSC_STOP;
    Midi::MSCVariable cue, list;
    ASSERT_TRUE(Midi::parseMSCMessage(m, device, format, command, cue, list));
    EXPECT_EQ(1, device);
    EXPECT_EQ(1, format);
    EXPECT_EQ(Midi::MSC_GO, command);
    EXPECT_EQ((5u << 16) | 2000, cue.value);
    EXPECT_EQ(3u << 16, list.value);
}

TEST(MidiShowControl, ParseWildcardsAndRefusals)
{
    std::uint8_t device = 0, format = 0;
    Midi::MscCommand command = Midi::MSC_GO;
    Midi::MSCVariable cue, list;

    // A wildcard field: kind in bits 5-6, count in bits 3-4 plus one, index in bits 0-2.
    ASSERT_TRUE(Midi::parseMSCMessage(message(7, 0, {0x7F, 0x10, 0x02, 0x01, 0x0B, 0xDD}), device,
                                      format, command, cue, list));
    EXPECT_EQ(0x10, device);
    EXPECT_EQ(Midi::MSC_GO_OFF, command);
    EXPECT_EQ(Midi::MSCVariable::Wildcard, cue.value);
    EXPECT_EQ(0x40, cue.wildcardKind);
    EXPECT_EQ(4, cue.wildcardCount);
    EXPECT_EQ(5, cue.wildcardIndex);

    // The last entry fails because its list field starts with '/', which is no number.
    const Bytes refused[] = {
        {0x7F, 0x01, 0x02, 0x01},            // too short
        {0x7E, 0x01, 0x02, 0x01, 0x01},      // not real-time universal
        {0x7F, 0x01, 0x03, 0x01, 0x01},      // not show control
        {0x7F, 0x01, 0x02, 0x01, 0x05},      // LOAD is not taken
        {0x7F, 0x01, 0x02, 0x01, 0x01, 'x'}, // a field that is no number
        {0x7F, 0x01, 0x02, 0x01, 0x01, '1', 0x00, '/'},
    };
    for (const Bytes &data : refused)
        EXPECT_FALSE(
            Midi::parseMSCMessage(message(7, 0, data), device, format, command, cue, list));

    // Fields beyond the cue list are skipped.
    ASSERT_TRUE(Midi::parseMSCMessage(message(7, 0,
                                              concat({{0x7F, 0x01, 0x02, 0x01, 0x02},
                                                      ascii("1"),
                                                      {0x00},
                                                      ascii("2"),
                                                      {0x00},
                                                      ascii("9")})),
                                      device, format, command, cue, list));
    // Command 0x02 is STOP. Its first two fields still fill cue and list, and the third field "9"
    // is ignored.
    EXPECT_EQ(Midi::MSC_STOP, command);
    EXPECT_EQ(1u << 16, cue.value);
    EXPECT_EQ(2u << 16, list.value);
}

TEST(MidiShowControl, BuildAndParseBack)
{
    Midi::MSCVariable cue;
    cue.value = (12u << 16) | 500;
    Midi::MSCVariable list;
    list.value = Midi::MSCVariable::Wildcard;
    list.wildcardKind = 0x20;
    list.wildcardCount = 3;
    list.wildcardIndex = 6;

    MidiMessage m;
    Midi::makeMSCMessage(m, 0x7F, 0x01, Midi::MSC_GO, cue, list);
    EXPECT_EQ(7, m.getType());
    EXPECT_EQ(0, m.getChannel());
    // 12 << 16 | 500 is written as "12.05". The wildcard list becomes 0x80 | 0x20 | (3 - 1) << 3 |
    // 6 = 0xB6 after a 0x00 separator.
    EXPECT_EQ(concat({{0x7F, 0x7F, 0x02, 0x01, 0x01}, ascii("12.05"), {0x00, 0xB6}}), m.getData());

    std::uint8_t device = 0, format = 0;
    Midi::MscCommand command = Midi::MSC_STOP;
    Midi::MSCVariable cue2, list2;
    ASSERT_TRUE(Midi::parseMSCMessage(m, device, format, command, cue2, list2));
    EXPECT_EQ(cue.value, cue2.value);
    EXPECT_EQ(list.value, list2.value);
    EXPECT_EQ(list.wildcardKind, list2.wildcardKind);
    EXPECT_EQ(list.wildcardCount, list2.wildcardCount);
    EXPECT_EQ(list.wildcardIndex, list2.wildcardIndex);

    // Only GO carries the cue list.
    Midi::makeMSCMessage(m, 0x01, 0x01, Midi::MSC_STOP, cue, list);
    // The STOP message ends with the cue text, with no separator or list after it.
    EXPECT_EQ(concat({{0x7F, 0x01, 0x02, 0x01, 0x02}, ascii("12.05")}), m.getData());
}

TEST(MidiMessageStream, SaveLayoutAndLoadBack)
{
    const MidiMessage original = message(MidiMessage::ControlChange, 0, {0x07, 0x64});

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        BinaryOutStream out;
        out.setBuffer(buffer);
        original.save(out);
    }
    // type, channel, vector start tag, count, the bytes (end tags take no bytes)
    EXPECT_TRUE(sameBytes(hexBytes("03 00 0006 00000002 07 64"), bytes));

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BinaryInStream in;
    in.setBuffer(buffer);
    // Starts from a message with other type, channel and three data bytes, so load has to replace
    // all of them.
    MidiMessage read = message(MidiMessage::NoteOn, 9, {1, 2, 3});
    read.load(in);
    EXPECT_EQ(original.getType(), read.getType());
    EXPECT_EQ(original.getChannel(), read.getChannel());
    EXPECT_EQ(original.getData(), read.getData());
}

TEST(MidiMessageStream, TextLayoutAndLoadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("midi.qorvt"));
    const MidiMessage original = message(MidiMessage::Extended, 0, {0x7F, 0x80});
    {
        TextOutStream out;
        // The same version 146 is given to TextInStream::open below, so the file is read with the
        // layout it was written in.
        out.version = 146;
        out.open(path);
        original.save(out);
        // The scope ends before the file is read back, and close runs before the text is checked.
        out.close();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("    <uint8>7</uint8>\n"
                              "    <uint8>0</uint8>\n"
                              "    <vector>\n"
                              "        <uint32>2</uint32>\n"
                              "        <uint8>127</uint8>\n"
                              "        <uint8>128</uint8>\n"
                              "    </vector>\n"))
        << text.toStdString();

    TextInStream in;
    in.open(path, 146);
    MidiMessage read;
    read.load(in);
    EXPECT_EQ(original, read);
    EXPECT_EQ(0, read.getChannel());
    // The 0x80 byte survives the text round trip as a wildcard.
    EXPECT_TRUE(read.hasWildcards());
}

} // namespace
