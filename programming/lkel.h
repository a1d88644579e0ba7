#pragma once

#include <cstdint>

#include "frelm_core/tag_registry.h"
#include "programming/time_code.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// A look element: one instruction of a look for one function of one fixture element, packed
// into 24 bytes so that a look is a flat vector of them. It carries a level or a reference
// (frame file, look sequence, flicker colour), the effect fields that move the level over
// time, the crossfade path, the release id and the fade and delay.
//
//   word 0  bits 0-15 fixture element id, 16-27 release id, 28-31 crossfade path
//   word 1  bits 0-7 function, 8-11 type, 12-15 style, 16-31 value
//   word 2  bits 0-4 flags, 5-7 shots, 8-12 effect table, 13-15 exponent,
//           16-19 extra nibble, 20-31 period mantissa
//   word 3  bits 0-7 size, 8-19 offset mantissa, 20-31 active mantissa
//   word 4  reserved: copied with the element, never streamed
//   then the fade and the delay as packed times
//
// Types 9 and 10 keep a 10-bit size in word 2 (over the shots, exponent and extra nibble
// bits) and so have no table and an unscaled period; type 6 keeps four separate bytes in
// word 3 and uses its period as active time; types 4, 9 and 10 keep word 3 as two halves.
class Lkel
{
    STREAM_VALUE_TAG(Quorvel::Tag::Lkel)

public:
    enum Type : std::uint32_t {
        LKEL_REFERENCE = 2,
        LKEL_FRAME_REF = 3,
        LKEL_SEQUENCE_REF = 5,
        LKEL_FLICKER_COLOUR = 7,
    };
    // Named here for the packing rules; the players give them their meaning.
    static constexpr std::uint32_t VideoType = 4;
    static constexpr std::uint32_t FourByteType = 6;
    static constexpr std::uint32_t WideSizeType = 9;
    static constexpr std::uint32_t WideSizeType2 = 10;
    static constexpr std::uint32_t ReleaseType = 11;

    static constexpr std::uint32_t MaxMantissa = 4095;

    // All zero, as makeClean leaves it.
    Lkel() = default;

    void makeClean() { *this = Lkel(); }

    bool operator==(const Lkel &other) const;
    bool operator!=(const Lkel &other) const { return !(*this == other); }

    // Fields of words 0 to 2; each setter keeps the other bits.
    std::uint32_t getFixElId() const { return bits(0, 0, 16); }
    void setFixElId(std::uint32_t id) { setBits(0, 0, 16, id); }
    std::uint32_t getReleaseId() const { return bits(0, 16, 12); }
    void setReleaseId(std::uint32_t id) { setBits(0, 16, 12, id); }
    std::uint32_t getCrossfadePath() const { return bits(0, 28, 4); }
    void setCrossfadePath(std::uint32_t path) { setBits(0, 28, 4, path); }
    std::uint32_t getFunction() const { return bits(1, 0, 8); }
    void setFunction(std::uint32_t function) { setBits(1, 0, 8, function); }
    std::uint32_t getType() const { return bits(1, 8, 4); }
    void setType(std::uint32_t type) { setBits(1, 8, 4, type); }
    void setFxStyle(std::uint32_t style) { setBits(1, 12, 4, style); }
    // The value or reference field whatever the type (what the stream carries).
    std::uint32_t getRawValue() const { return bits(1, 16, 16); }
    void setValue(std::uint32_t value) { setBits(1, 16, 16, value); }
    std::uint32_t getFlags() const { return bits(2, 0, 5); }
    void setFlags(std::uint32_t flags) { setBits(2, 0, 5, flags); }
    void setFxNshots(std::uint32_t shots) { setBits(2, 5, 3, shots); }
    void setFxTable(std::uint32_t table) { setBits(2, 8, 5, table); }
    std::uint32_t getExponent() const { return bits(2, 13, 3); }
    std::uint32_t getExtraNibble() const { return bits(2, 16, 4); }
    void setExtraNibble(std::uint32_t nibble) { setBits(2, 16, 4, nibble); }

    // Word 3 as the types that split it see it: type 6's four bytes (0 the lowest) and the
    // two halves of types 4, 9 and 10 (0 the low half).
    std::uint32_t getWord3Byte(unsigned index) const { return bits(3, 8 * index, 8); }
    void setWord3Byte(unsigned index, std::uint32_t value) { setBits(3, 8 * index, 8, value); }
    std::uint32_t getWord3Half(unsigned index) const { return bits(3, 16 * index, 16); }
    void setWord3Half(unsigned index, std::uint32_t value) { setBits(3, 16 * index, 16, value); }
    std::uint32_t getWord(unsigned index) const { return m_words[index]; }
    void setWord(unsigned index, std::uint32_t value) { m_words[index] = value; }

    std::uint32_t getReserved() const { return m_reserved; }
    void setReserved(std::uint32_t value) { m_reserved = value; }

    // The level; a reference type here is a programming error (fatal).
    std::uint32_t getValue() const;
    std::uint32_t getReference() const;   // type 2 only
    std::uint32_t getFrameRef() const;    // type 3 only
    std::uint32_t getSequenceRef() const; // types 5 and 7 only

    std::uint32_t getFxSize() const;
    // Times in 10 ms ticks, mantissa times 10 to the exponent unless the type keeps them raw.
    std::int32_t getFxPeriod() const;
    std::int32_t getFxOffset() const;
    std::int32_t getFxActive() const;
    std::uint32_t getFxNshots() const;
    std::uint32_t getFxStyle() const;
    std::uint32_t getFxTable() const;

    void setFxSize(std::uint8_t size);
    // Stores the three times as 12-bit mantissas with one shared decimal exponent, by type.
    // A negative time is stored as 0: cut to 12 bits it would read as an almost full one.
    void setFxPeriod(std::int32_t period, std::int32_t offset, std::int32_t active);

    std::int32_t getFade() const { return time16ToCentisecs(m_fade); }
    std::int32_t getDelay() const { return time16ToCentisecs(m_delay); }
    void setFade(std::int32_t centiseconds) { m_fade = centisecsToTime16(centiseconds); }
    void setDelay(std::int32_t centiseconds) { m_delay = centisecsToTime16(centiseconds); }
    time16 getFadeCode() const { return m_fade; }
    time16 getDelayCode() const { return m_delay; }
    void copyTiming(const Lkel &other)
    {
        m_fade = other.m_fade;
        m_delay = other.m_delay;
    }

    // Every field as its own stream value; the look frames each element with tag 171.
    void load(InStream &in);
    void save(OutStream &out) const;

private:
    std::uint32_t bits(unsigned word, unsigned shift, unsigned width) const
    {
        return (m_words[word] >> shift) & ((1u << width) - 1u);
    }
    void setBits(unsigned word, unsigned shift, unsigned width, std::uint32_t value)
    {
        const std::uint32_t mask = ((1u << width) - 1u) << shift;
        m_words[word] = (m_words[word] & ~mask) | ((value << shift) & mask);
    }
    bool hasWideSize() const;
    bool hasNoOffset() const; // types 6, 9 and 10: no offset, shots or style

    std::uint32_t m_words[4] = {0, 0, 0, 0};
    std::uint32_t m_reserved = 0;
    time16 m_fade = 0;
    time16 m_delay = 0;
};

static_assert(sizeof(Lkel) == 24, "a look element is 24 bytes");
