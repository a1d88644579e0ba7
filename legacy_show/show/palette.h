/*
 * Lkel keeps its fields in four 32-bit words. Every getter and setter goes through bits or
 * setBits, which shift and mask by a field's start bit and width, so each accessor names one slice
 * of one word. Word 3 holds effect size, offset and active for most element types, but other data
 * for some types, as Lkel::load decides. Look owns the elements and the sequences; Palette wraps
 * one look with a name, a number and two attributes.
 */
#pragma once

// Version-1 palettes: stored lighting states, each a look of bit-packed look elements.

#include "legacy_show/show/showthing.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Zith {

class ShowStreamer;

// One function of one target set to a value, optionally with an effect, packed into four
// 32-bit words and two time codes.
class Lkel
{
public:
    enum Flags : uint32_t { TYPE_MASK = 0x70F };

    void load(ShowStreamer &s);

    uint8_t functionId() const { return bits(0, 8, 8); }
    uint16_t targetId() const { return bits(0, 16, 16); }
    uint16_t value() const { return bits(1, 0, 16); }
    uint16_t flags() const { return bits(1, 16, 12); }
    // TYPE_MASK keeps flag bits 0–3 and 8–10, so flags 0x0016 give type 6 and bit 4 is dropped.
    // The types tested elsewhere, 6, 8, 256 and 1026, all fit inside the mask.
    uint16_t type() const { return flags() & TYPE_MASK; }
    uint8_t scale() const { return bits(1, 29, 3); }
    uint8_t crossfadePath() const { return bits(2, 0, 6); }
    uint8_t fxTable() const { return bits(2, 6, 6); }
    uint8_t fxOffsetStyle() const { return bits(2, 12, 4); }
    uint16_t fxPeriod() const { return bits(2, 16, 12); }
    uint8_t fxOptions() const { return bits(2, 29, 3); }
    uint8_t fxSize() const { return bits(3, 0, 8); }
    uint16_t fxOffset() const { return bits(3, 8, 12); }
    uint16_t fxActive() const { return bits(3, 20, 12); }
    // Word 3 read as bytes (type 256) or as two 16-bit values (types 6 and 1026 from 238).
    uint8_t word3Byte(int i) const { return static_cast<uint8_t>(words[3] >> (8 * i)); }
    uint16_t word3Half(int i) const { return static_cast<uint16_t>(words[3] >> (16 * i)); }

    void setFunctionId(uint8_t v) { setBits(0, 8, 8, v); }
    void setTargetId(uint16_t v) { setBits(0, 16, 16, v); }
    void setValue(uint16_t v) { setBits(1, 0, 16, v); }
    void setFlags(uint16_t v) { setBits(1, 16, 12, v); }
    void setScale(uint8_t v) { setBits(1, 29, 3, v); }
    void setCrossfadePath(uint8_t v) { setBits(2, 0, 6, v); }
    void setFxTable(uint8_t v) { setBits(2, 6, 6, v); }
    void setFxOffsetStyle(uint8_t v) { setBits(2, 12, 4, v); }
    void setFxPeriod(uint16_t v) { setBits(2, 16, 12, v); }
    void setFxOptions(uint8_t v) { setBits(2, 29, 3, v); }
    void setFxSize(uint8_t v) { setBits(3, 0, 8, v); }
    void setFxOffset(uint16_t v) { setBits(3, 8, 12, v); }
    void setFxActive(uint16_t v) { setBits(3, 20, 12, v); }

    // Effect times with the power-of-ten scale applied.
    int getFxPeriod() const;
    int getFxOffset() const;
    int getFxActive() const;
    int getFade() const;
    int getDelay() const;

    // These words are the storage that every accessor reads. Lkel::load also writes words[3] whole
    // for types 256, 6 and 1026.
    uint32_t words[4] = {0, 0, 0, 0};
    // Both are stored time codes; getFade and getDelay convert them to centiseconds.
    time16 fade = 0;
    time16 delay = 0;

private:
    // No field is wider than 16 bits, so 1u << width stays in range. For example, bits(1, 29, 3)
    // shifts right by 29 and keeps 3 bits, a value from 0 to 7.
    uint32_t bits(int word, int shift, int width) const
    {
        return (words[word] >> shift) & ((1u << width) - 1);
    }
    void setBits(int word, int shift, int width, uint32_t v)
    {
        // The value is shifted and then masked, so its high bits are lost rather than spilling
        // into a neighbouring field: setFxPeriod(0x1234) stores 0x234.
        const uint32_t mask = ((1u << width) - 1) << shift;
        words[word] = (words[word] & ~mask) | ((v << shift) & mask);
    }
};

ShowStreamer &operator>>(ShowStreamer &s, Lkel &l);

// Moves an old look element's 8-bit function id to its current number.
uint8_t relocateLookFunctionId(uint8_t functionId, unsigned fileVersion, uint32_t firstToRelocate);

using LookSequence = std::map<uint32_t, std::vector<uint32_t>>;

ShowStreamer &operator>>(ShowStreamer &s, LookSequence &sequence);
ShowStreamer &operator<<(ShowStreamer &s, const LookSequence &sequence);

class Look
{
public:
    void load(ShowStreamer &s);
    int getFade() const;
    void setFade(int centiseconds);

    std::vector<Lkel> lkels;
    // 0xFFFF until it is set; Palette's constructor replaces it with a fade of 2 seconds.
    time16 fade = 0xFFFF;
    uint16_t lookAttribute1 = 0;
    uint16_t lookAttribute2 = 0;
    std::vector<LookSequence> sequences;
};

class Palette : public ShowThing
{
public:
    Palette();
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    Utf8String name;
    uint16_t paletteNumber = 0xFFFF;
    uint32_t auxWord = 0;
    Look look;
    uint16_t paletteAttribute1 = 1;
    uint16_t paletteAttribute2 = 1;
};

} // namespace Zith
