#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// Consistency hook of the ring buffers; called before each removal with the condition
// that must hold. Kept as a no-op so that release builds pay nothing for it.
class FifoBase
{
protected:
    static void check(bool /*condition*/) {}
};

// Ring buffer of Size elements for one producer and one consumer: the count is changed
// atomically, so a producer on another thread may add while the consumer drains.
template <typename T, unsigned Size>
class Fifo : public FifoBase
{
public:
    // False when the buffer is full; the element is then dropped.
    bool put(const T &value)
    {
        if (m_count.load() >= Size)
            return false;
        m_buffer[m_write] = value;
        m_write = (m_write + 1) % Size;
        m_count.fetch_add(1);
        return true;
    }

    // The oldest element; a default value when the buffer is empty.
    T get()
    {
        check(m_count.load() > 0);
        if (m_count.load() == 0)
            return T();
        const T value = m_buffer[m_read];
        m_read = (m_read + 1) % Size;
        m_count.fetch_sub(1);
        return value;
    }

    unsigned count() const { return m_count.load(); }
    bool isEmpty() const { return m_count.load() == 0; }

    // Drops everything and starts both positions at 0 again.
    void clear()
    {
        m_write = 0;
        m_read = 0;
        m_count.store(0);
    }

private:
    T m_buffer[Size] = {};
    unsigned m_write = 0;
    unsigned m_read = 0;
    std::atomic<unsigned> m_count{0};
};

class InStream;
class OutStream;

// A MIDI message as the model keeps it. A data byte of 0x80 or more is a wildcard
// (real MIDI data bytes are below 0x80): bits 0-2 its number, bits 3-4 the count of
// further bytes it covers, bits 5-6 its kind.
class MidiMessage
{
public:
    enum Type : std::uint8_t {
        NoteOff = 0,
        NoteOn = 1,
        Aftertouch = 2,
        ControlChange = 3,
        ProgramChange = 4,
        ChannelPressure = 5,
        PitchWheel = 6,
        Extended = 7, // system messages: the channel holds the status byte's low nibble
        Invalid = 0xFF
    };
    static constexpr std::uint8_t AnyChannel = 0xFF;

    MidiMessage() = default;

    // Stored as a value record under this class tag; load and save handle the body
    // (type, channel, data bytes) inside the framing the caller writes.
    static std::uint32_t _getClassTag() { return 163; }
    std::uint32_t getInstanceTag() const { return _getClassTag(); }
    void load(InStream &in);
    void save(OutStream &out) const;

    std::uint8_t getType() const { return m_type; }
    void setType(std::uint8_t type) { m_type = type; }
    // MIDI channel 0..15 (shown as 1..16) or AnyChannel; for Extended messages the low
    // nibble of the system status byte (0 system exclusive, 1 time-code quarter frame).
    std::uint8_t getChannel() const { return m_channel; }
    void setChannel(std::uint8_t channel) { m_channel = channel; }
    // Without the status byte and, for system exclusive, without the closing 0xF7.
    const std::vector<std::uint8_t> &getData() const { return m_data; }
    void setData(const std::vector<std::uint8_t> &data) { m_data = data; }
    void setData(unsigned count, const std::uint8_t *bytes);

    void build(std::uint8_t type, std::uint8_t channel, unsigned count, const std::uint8_t *bytes);
    // Takes the status byte and the bytes after it from the FIFO and empties it.
    void build(Fifo<unsigned char, 512> &fifo);

    // Same type and matching channels (AnyChannel matches every channel except in
    // Extended messages). Data bytes are not compared.
    bool isSameType(const MidiMessage &other) const;
    // Same type, matching channels and the same data bytes (wildcards compared as
    // plain values).
    bool operator==(const MidiMessage &other) const;
    bool operator!=(const MidiMessage &other) const { return !(*this == other); }
    bool hasWildcards() const;

    // One line such as "Status: Note On, Channel 1: 0x3c 0x7f", cut to what fits in
    // the buffer; nothing is written when not even the status fits.
    void toString(char *buffer, std::size_t size) const;

private:
    std::uint8_t m_type = Invalid;
    std::uint8_t m_channel = 0;
    std::vector<std::uint8_t> m_data;
};

namespace Midi {

// MIDI Show Control command numbers as the published standard numbers them.
enum MscCommand : std::uint8_t {
    MSC_GO = 0x01,
    MSC_STOP = 0x02,
    MSC_RESUME = 0x03,
    MSC_TIMED_GO = 0x04,
    MSC_LOAD = 0x05,
    MSC_SET = 0x06,
    MSC_FIRE = 0x07,
    MSC_ALL_OFF = 0x08,
    MSC_RESTORE = 0x09,
    MSC_RESET = 0x0A,
    MSC_GO_OFF = 0x0B,
    MSC_GO_JAM_CLOCK = 0x10,
    MSC_STANDBY_PLUS = 0x11,
    MSC_STANDBY_MINUS = 0x12,
    MSC_SEQUENCE_PLUS = 0x13,
    MSC_SEQUENCE_MINUS = 0x14,
    MSC_START_CLOCK = 0x15,
    MSC_STOP_CLOCK = 0x16,
    MSC_ZERO_CLOCK = 0x17,
    MSC_SET_CLOCK = 0x18,
    MSC_MTC_CHASE_ON = 0x19,
    MSC_MTC_CHASE_OFF = 0x1A,
    MSC_OPEN_CUE_LIST = 0x1B,
    MSC_CLOSE_CUE_LIST = 0x1C,
    MSC_OPEN_CUE_PATH = 0x1D,
    MSC_CLOSE_CUE_PATH = 0x1E
};

// A field of a MIDI Show Control message: a decimal16 number (integer part in the high
// 16 bits, ten-thousandths 0..9999 in the low 16 bits) or a wildcard.
struct MSCVariable
{
    static constexpr std::uint32_t Wildcard = 0xFFFFFFFF;

    std::uint32_t value = 0;        // Wildcard when the field is a wildcard
    std::uint8_t wildcardKind = 0;  // 0x00, 0x20, 0x40 or 0x60
    std::uint8_t wildcardCount = 1; // 1..4
    std::uint8_t wildcardIndex = 0; // 0..7
};

// The raw bytes of a message (status, data, 0xF7 after system exclusive); returns their
// number, 0 when the destination is null or holds fewer than 3 bytes.
unsigned buildRaw(std::uint8_t *destination, unsigned capacity, const MidiMessage &message);

void makeMTCFullMessage(MidiMessage &message, std::uint8_t deviceId, std::uint8_t rateCode,
                        std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds,
                        std::uint8_t frames);
void makeMTCQFrameMessage(MidiMessage &message, std::uint8_t piece, std::uint8_t value);

// The cue list follows the cue number only for GO.
void makeMSCMessage(MidiMessage &message, std::uint8_t deviceId, std::uint8_t commandFormat,
                    MscCommand command, const MSCVariable &cueNumber, const MSCVariable &cueList);
// True for a MIDI Show Control message of GO, STOP, RESUME or GO_OFF whose fields all
// parse. Fields the message does not hold leave their out-values as they were.
bool parseMSCMessage(const MidiMessage &message, std::uint8_t &deviceId,
                     std::uint8_t &commandFormat, MscCommand &command, MSCVariable &cueNumber,
                     MSCVariable &cueList);

// Decimal digits of value from begin, at most end - begin of them, no terminator;
// returns the number written.
unsigned uintToAscii(char *begin, char *end, std::uint32_t value);
// Text of a decimal16 number ("1.05", "3"), at most end - begin characters, no
// terminator; returns the length of the whole text, even when it did not fit.
unsigned decimal16ToAscii(char *begin, char *end, std::uint32_t value);
// Parses a decimal16 text from the message's data at position, leaving the position on
// the byte that ended it.
bool asciiToDecimal16(const MidiMessage &message, unsigned &position, std::uint32_t &value);

double decimal16ToDouble(std::uint32_t value);
std::uint32_t doubleToDecimal16(double number);

} // namespace Midi
