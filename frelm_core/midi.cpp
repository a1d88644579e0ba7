/*
 * Builds, compares, prints and serializes MIDI messages held as a type, a channel and data bytes,
 * and composes and parses MIDI Show Control and time-code messages. build(fifo) turns a received
 * status byte and its data from the ring buffer into a message, and buildRaw does the reverse for
 * sending, adding the status byte and the 0xF7 that system exclusive data lacks. Show Control
 * fields travel either as decimal16 numbers written in ASCII digits or as one wildcard byte of
 * 0x80 or more. The Midi helpers at the end convert these numbers between ASCII text and doubles.
 */
#include "frelm_core/midi.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Label shown by toString for the stored type; a value outside the enum gives "Unmatched".
const char *typeName(std::uint8_t type)
{
    switch (type) {
    case MidiMessage::NoteOff: return "Note Off";
    case MidiMessage::NoteOn: return "Note On";
    case MidiMessage::Aftertouch: return "Aftertouch";
    case MidiMessage::ControlChange: return "Control Change";
    case MidiMessage::ProgramChange: return "Program Change";
    case MidiMessage::ChannelPressure: return "Channel Pressure";
    case MidiMessage::PitchWheel: return "Pitch Wheel";
    case MidiMessage::Extended: return "Extended";
    case MidiMessage::Invalid: return "Invalid";
    default: return "Unmatched";
    }
}

// Extended with low nibble 0 is status 0xF0; only such messages get the closing 0xF7 in buildRaw
// and toString.
bool isSystemExclusive(const MidiMessage &message)
{
    return message.getType() == MidiMessage::Extended && message.getChannel() == 0;
}

// Writes formatted text at `used` within a buffer of `size` bytes and advances `used`
// by what was written (never past the terminating zero).
template <typename... Args>
void appendText(char *buffer, std::size_t size, std::size_t &used, const char *format, Args... args)
{
    // snprintf returns the length it wanted to write, so after a cut the position is held on the
    // terminator, where later appends can write nothing but a new terminator.
    const int written = std::snprintf(buffer + used, size - used, format, args...);
    if (written > 0)
        used = std::min(used + static_cast<std::size_t>(written), size - 1);
}

// A wildcard takes one byte: kind in bits 5-6, count minus one in bits 3-4, index in bits 0-2;
// kind 0x20, count 2, index 3 gives 0x80|0x20|0x08|0x03 = 0xAB. A count of 0 is written as 1.
void appendField(std::vector<std::uint8_t> &data, const Midi::MSCVariable &field)
{
    if (field.value == Midi::MSCVariable::Wildcard) {
        // The count goes into bits 3-4 so that parsing gives back what was built.
        const unsigned count = field.wildcardCount == 0 ? 0u : field.wildcardCount - 1u;
        data.push_back(static_cast<std::uint8_t>(
            0x80 | (field.wildcardKind & 0x60) | ((count & 3u) << 3) | (field.wildcardIndex & 7)));
        return;
    }
    char text[16];
    // decimal16ToAscii reports the full length even when it was cut, so the insert is bounded by
    // the buffer as well.
    const unsigned length = Midi::decimal16ToAscii(text, text + sizeof text, field.value);
    data.insert(data.end(), text, text + std::min<unsigned>(length, sizeof text));
}

} // namespace

// Reads in the order save writes: type, channel, data.
void MidiMessage::load(InStream &in)
{
    in >> m_type >> m_channel >> m_data;
}

void MidiMessage::save(OutStream &out) const
{
    out << m_type << m_channel << m_data;
}

void MidiMessage::setData(unsigned count, const std::uint8_t *bytes)
{
    // A null pointer or zero count leaves the message with no data bytes.
    if (bytes == nullptr || count == 0)
        m_data.clear();
    else
        m_data.assign(bytes, bytes + count);
}

void MidiMessage::build(std::uint8_t type, std::uint8_t channel, unsigned count,
                        const std::uint8_t *bytes)
{
    m_type = type;
    m_channel = channel;
    setData(count, bytes);
}

void MidiMessage::build(Fifo<unsigned char, 512> &fifo)
{
    // Only the bytes present now belong to this message; a producer adding more while
    // we drain must not keep us here.
    const unsigned available = fifo.count();
    // The count was taken first; clear at the end also throws away bytes a producer added after
    // that.
    m_data.clear();
    if (available == 0) {
        m_type = Invalid;
        m_channel = 0;
    } else {
        // Bits 4-6 give the type and the low nibble the channel, with bit 7 dropped: 0x93 becomes
        // NoteOn on channel 3, and 0xF0 becomes Extended with channel 0.
        const unsigned char status = fifo.get();
        m_type = static_cast<std::uint8_t>((status >> 4) & 0x07);
        m_channel = static_cast<std::uint8_t>(status & 0x0F);
        m_data.reserve(available - 1);
        for (unsigned i = 1; i < available; ++i)
            m_data.push_back(fifo.get());
    }
    fifo.clear();
}

bool MidiMessage::isSameType(const MidiMessage &other) const
{
    if (m_type != other.m_type)
        return false;
    if (m_channel == other.m_channel)
        return true;
    // For Extended the channel is part of the status byte itself, so AnyChannel must not match it.
    if (m_type == Extended)
        return false;
    return m_channel == AnyChannel || other.m_channel == AnyChannel;
}

bool MidiMessage::operator==(const MidiMessage &other) const
{
    return isSameType(other) && m_data == other.m_data;
}

bool MidiMessage::hasWildcards() const
{
    return std::any_of(m_data.begin(), m_data.end(), [](std::uint8_t b) { return b >= 0x80; });
}

void MidiMessage::toString(char *buffer, std::size_t size) const
{
    const char *name = typeName(m_type);
    const std::size_t n = std::strlen(name);
    // "Status: " is 8 characters, so name plus terminator needs n + 9; a smaller buffer is left
    // untouched.
    if (buffer == nullptr || size < n + 9)
        return;

    std::size_t used = 0;
    appendText(buffer, size, used, "Status: %s", name);
    if (m_type == Invalid)
        return;

    if (m_type == Extended) {
        if (size - used < n + 4)
            return;
        appendText(buffer, size, used, " %d:", int(m_channel));
    } else {
        if (size - used < n + 13)
            return;
        appendText(buffer, size, used, ", Channel %d:", int(m_channel) + 1);
    }

    for (std::uint8_t byte : m_data) {
        // Each " 0x%02x" is 5 characters plus the terminator; the byte loop stops at the first
        // that would not fit.
        if (size - used < 6)
            return;
        appendText(buffer, size, used, " 0x%02x", unsigned(byte));
    }
    if (isSystemExclusive(*this) && size - used >= 6)
        appendText(buffer, size, used, " 0xf7");
}

namespace Midi {

// The status byte is 0x80 | type << 4 | channel: NoteOn on channel 2 gives 0x92, Extended channel
// 0 gives 0xF0, and types above 7 such as Invalid give 0xFF.
unsigned buildRaw(std::uint8_t *destination, unsigned capacity, const MidiMessage &message)
{
    if (destination == nullptr || capacity < 3)
        return 0;

    const std::uint8_t type = message.getType();
    unsigned used = 0;
    destination[used++] =
        type > 7 ? 0xFF : static_cast<std::uint8_t>(0x80 | (type << 4) | message.getChannel());
    const std::vector<std::uint8_t> &data = message.getData();
    // Data is cut to capacity - 2, keeping one byte for the status and one for a closing 0xF7.
    const std::size_t count = std::min<std::size_t>(data.size(), capacity - 2);
    for (std::size_t i = 0; i < count; ++i)
        destination[used++] = data[i];
    if (isSystemExclusive(message))
        destination[used++] = 0xF7;
    return used;
}

void makeMTCFullMessage(MidiMessage &message, std::uint8_t deviceId, std::uint8_t rateCode,
                        std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds,
                        std::uint8_t frames)
{
    // Bytes 0x7F, device, 0x01, 0x01, then hours with the rate code shifted above bit 4, minutes,
    // seconds and frames; sent as system exclusive.
    const std::uint8_t data[] = {
        0x7F,    deviceId, 0x01,  0x01, static_cast<std::uint8_t>(hours | (rateCode << 5)),
        minutes, seconds,  frames};
    message.build(MidiMessage::Extended, 0, sizeof data, data);
}

void makeMTCQFrameMessage(MidiMessage &message, std::uint8_t piece, std::uint8_t value)
{
    // Extended channel 1 is status 0xF1; piece goes in the high nibble and value in the low one,
    // so piece 3, value 5 gives 0x35.
    const std::uint8_t data = static_cast<std::uint8_t>((piece << 4) | value);
    message.build(MidiMessage::Extended, 1, 1, &data);
}

void makeMSCMessage(MidiMessage &message, std::uint8_t deviceId, std::uint8_t commandFormat,
                    MscCommand command, const MSCVariable &cueNumber, const MSCVariable &cueList)
{
    // Header 0x7F, device, 0x02, command format, command; the cue number follows, and for GO a
    // 0x00 separator and the cue list.
    std::vector<std::uint8_t> data = {0x7F, deviceId, 0x02, commandFormat,
                                      static_cast<std::uint8_t>(command)};
    appendField(data, cueNumber);
    if (command == MSC_GO) {
        data.push_back(0x00);
        appendField(data, cueList);
    }
    message.setType(MidiMessage::Extended);
    message.setChannel(0);
    message.setData(data);
}

bool parseMSCMessage(const MidiMessage &message, std::uint8_t &deviceId,
                     std::uint8_t &commandFormat, MscCommand &command, MSCVariable &cueNumber,
                     MSCVariable &cueList)
{
    const std::vector<std::uint8_t> &data = message.getData();
    // Needs the full five-byte header with 0x7F first and 0x02 third.
    if (data.size() < 5 || data[0] != 0x7F || data[2] != 0x02)
        return false;

    const std::uint8_t commandByte = data[4];
    if (commandByte != MSC_GO && commandByte != MSC_STOP && commandByte != MSC_RESUME
        && commandByte != MSC_GO_OFF)
        return false;
    deviceId = data[1];
    commandFormat = data[3];
    command = static_cast<MscCommand>(commandByte);

    unsigned position = 5;
    unsigned fieldIndex = 0;
    // Each field is one wildcard byte or decimal text; the zero bytes after a field are skipped,
    // and fields after the second are parsed for validity but not kept.
    while (position < data.size()) {
        MSCVariable field;
        const std::uint8_t byte = data[position];
        if (byte >= 0x80) {
            field.value = MSCVariable::Wildcard;
            field.wildcardKind = byte & 0x60;
            // The stored count is one less than the real one, so adding 1 undoes appendField.
            field.wildcardCount = static_cast<std::uint8_t>(((byte >> 3) & 3) + 1);
            field.wildcardIndex = byte & 7;
            ++position;
        } else if (!asciiToDecimal16(message, position, field.value)) {
            // Neither a wildcard nor a number: the message is not one we understand.
            return false;
        }
        if (fieldIndex == 0)
            cueNumber = field;
        else if (fieldIndex == 1)
            cueList = field;
        ++fieldIndex;
        while (position < data.size() && data[position] == 0x00)
            ++position;
    }
    return true;
}

unsigned uintToAscii(char *begin, char *end, std::uint32_t value)
{
    // Ten slots hold every uint32 value; digits are gathered least significant first and written
    // back reversed, so a short buffer keeps the leading digits (1234 in two characters gives
    // "12").
    char digits[10];
    unsigned count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);

    unsigned written = 0;
    while (count > 0 && begin + written < end)
        begin[written++] = digits[--count];
    return written;
}

unsigned decimal16ToAscii(char *begin, char *end, std::uint32_t value)
{
    char text[24];
    // The high 16 bits are the integer part; a nonzero low part is printed as four digits and
    // stripped of trailing zeros, so (1 << 16) | 500 gives "1.0500" and then "1.05".
    int length = std::snprintf(text, sizeof text, "%u", value >> 16);
    const std::uint32_t fraction = value & 0xFFFF;
    if (fraction != 0) {
        int digits = std::snprintf(text + length, sizeof text - length, ".%04u", fraction);
        // Trailing zeros of the fraction say nothing.
        while (digits > 1 && text[length + digits - 1] == '0')
            --digits;
        length += digits;
    }

    // A reversed range counts as no room, so nothing is copied.
    const std::ptrdiff_t room = end > begin ? end - begin : 0;
    std::memcpy(begin, text, static_cast<std::size_t>(std::min<std::ptrdiff_t>(room, length)));
    return static_cast<unsigned>(length);
}

bool asciiToDecimal16(const MidiMessage &message, unsigned &position, std::uint32_t &value)
{
    const std::vector<std::uint8_t> &data = message.getData();
    value = 0;
    // An empty field, marked by a zero byte or the end of the data, fails.
    if (position >= data.size() || data[position] == 0)
        return false;

    std::uint32_t integerPart = 0;
    std::uint32_t fraction = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    for (; position < data.size(); ++position) {
        const std::uint8_t byte = data[position];
        // A zero byte or a wildcard ends the number without error and leaves position on it.
        if (byte == 0 || byte >= 0x80)
            break;
        if (byte == '.') {
            // A second point ends the number like a separator.
            if (inFraction)
                break;
            inFraction = true;
            continue;
        }
        if (byte < '0' || byte > '9')
            return false;
        if (!inFraction) {
            integerPart = integerPart * 10 + (byte - '0');
        } else if (fractionDigits < 4) {
            fraction = fraction * 10 + (byte - '0');
            ++fractionDigits;
        }
    }

    static const std::uint32_t scale[] = {10000, 1000, 100, 10, 1};
    // scale pads the kept digits to ten-thousandths: "2.5" gives integer 2 and fraction 5 with one
    // digit, so 5 * 1000 = 5000 and the value is 0x00021388; only the low 16 bits of the integer
    // part survive.
    value = ((integerPart & 0xFFFF) << 16) | (fraction * scale[fractionDigits]);
    return true;
}

double decimal16ToDouble(std::uint32_t value)
{
    // Low part as ten-thousandths plus high part: (3 << 16) | 2500 gives 3.25.
    return static_cast<double>(value % 65536) / 10000.0 + static_cast<double>(value / 65536);
}

std::uint32_t doubleToDecimal16(double number)
{
    const double integerPart = std::floor(number);
    // The fraction is scaled to ten-thousandths, so 1.5 gives 65536 + 5000 = 70536; the cast below
    // truncates.
    const double sum = integerPart * 65536.0 + (number - integerPart) * 10000.0;
    // Out of range (negative, too large, not a number) would be undefined as a cast.
    if (!(sum >= 0.0))
        return 0;
    if (sum >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(sum);
}

} // namespace Midi
