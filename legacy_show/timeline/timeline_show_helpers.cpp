/*
 * Reads version-dependent pieces of a version-1 show: colours, target keys and show-wide
 * properties. Each reader branches on the stream's version and turns older packed layouts into the
 * current fields. The file also sorts timeline element types into preset kinds, frame-array types
 * and video types. RGBData is always written back in its full six-byte form, whichever version it
 * was read from.
 */
#include "legacy_show/timeline/timeline_show_helpers.h"

#include "legacy_show/show/show_streamer.h"

namespace Zith {

namespace LxCore {

// Types up to 10 give kind 0, and the listed types give fixed kinds. Types 201 to 210 miss the
// switch and give 1; anything else gives 13. For example, 205 returns 1, while 211 is caught by
// the switch and returns 4.
unsigned getPresetType(TimelineElType t)
{
    if (t <= 10)
        return 0;
    switch (t) {
    case 100: return 2;
    case 200: return 3;
    case 211: return 4;
    case 300:
    case 301: return 5;
    case 400: return 6;
    case 500: return 7;
    case 600:
    case 601: return 9;
    case 700: return 11;
    case 800: return 10;
    default: break;
    }
    if (t >= 201 && t <= 210)
        return 1;
    return 13;
}

bool isFrameArrayType(TimelineElType t)
{
    return t == 200 || t == 201 || t == 205 || t == 208 || t == 209 || t == 211;
}

bool isVideoTimelineType(TimelineElType t)
{
    // The range covers every video-like type listed above: 400, 500, 600, 601, 700 and 800.
    return t >= 400 && t <= 899;
}

} // namespace LxCore

ShowStreamer &operator>>(ShowStreamer &s, RGBData &c)
{
    const uint16_t v = s.getVersion();
    if (v >= 109) {
        c.red = s.readU8();
        c.green = s.readU8();
        c.blue = s.readU8();
        if (v < 244 || v == 280 || v == 281) {
            // These versions packed transparency into bit 1 of the flags byte.
            uint8_t f = s.readU8();
            // A set bit 1 means fully transparent, so a flags byte of 0x03 reads as alpha 0 with
            // flags 0x01.
            c.alpha = (f & 0x02) ? 0 : 255;
            c.flags = static_cast<uint8_t>(f & ~0x02);
        } else {
            c.alpha = s.readU8();
            if (v >= 392)
                c.extra = s.readU8();
            c.flags = s.readU8();
        }
    } else {
        // Before version 109 each channel was a 32-bit word, and only its low byte is kept. Bit 0
        // of flags is set without clearing the others, and alpha and extra keep their previous
        // values.
        c.red = static_cast<uint8_t>(s.readU32());
        c.green = static_cast<uint8_t>(s.readU32());
        c.blue = static_cast<uint8_t>(s.readU32());
        c.flags |= 0x01;
    }
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const RGBData &c)
{
    // The six bytes match what operator>> reads only for versions from 392.
    s.writeU8(c.red);
    s.writeU8(c.green);
    s.writeU8(c.blue);
    s.writeU8(c.alpha);
    s.writeU8(c.extra);
    s.writeU8(c.flags);
    return s;
}

void FixOrGroupKey::load(ShowStreamer &s)
{
    if (s.getVersion() >= 47) {
        // From version 47 the eight bytes map one-to-one onto kind and b1 to b7.
        uint8_t bytes[8];
        s.readBytes(bytes, 8);
        kind = bytes[0];
        b1 = bytes[1];
        b2 = bytes[2];
        b3 = bytes[3];
        b4 = bytes[4];
        b5 = bytes[5];
        b6 = bytes[6];
        b7 = bytes[7];
        return;
    }
    // Up to version 46 a key was one packed 32-bit word.
    uint32_t a = s.readU32();
    *this = FixOrGroupKey();
    // With the top bit clear, b1 comes from bits 28-30 and b2 from bits 20-27. The key is kind 1
    // when the low 12 bits are all set, and kind 2 otherwise. For example, 0x10A00FFF gives b1 1,
    // b2 0x0A and kind 1.
    if ((a & 0x80000000u) == 0) {
        b1 = static_cast<uint8_t>((a >> 28) & 0x07);
        b2 = static_cast<uint8_t>((a >> 20) & 0xFF);
        if ((a & 0xFFF) == 0xFFF) {
            kind = 1;
        } else {
            kind = 2;
            b3 = static_cast<uint8_t>((a >> 8) & 0x0F);
            b4 = static_cast<uint8_t>(a & 0xFF);
            b5 = static_cast<uint8_t>((a >> 12) & 0xFF);
        }
        return;
    }
    // With the top bit set, top bits 100 give kind 3, 11x give kind 4 and 101 give kind 5. In
    // every case the low 16 bits fill b1 and b2.
    uint32_t top3 = a >> 29;
    if (top3 == 4)
        kind = 3;
    else if ((a >> 30) == 3)
        kind = 4;
    else if (top3 == 5)
        kind = 5;
    b1 = static_cast<uint8_t>((a >> 8) & 0xFF);
    b2 = static_cast<uint8_t>(a & 0xFF);
}

ShowStreamer &operator>>(ShowStreamer &s, FixOrGroupKey &key)
{
    key.load(s);
    return s;
}

namespace {
// The text every reset copies; one per process.
const Utf8String &emptyPropertiesText()
{
    // Built once, on the first call, and shared by every later reset.
    static const Utf8String empty;
    return empty;
}
} // namespace

void TimelineShowProperties::resetToDefaults()
{
    text = emptyPropertiesText();
    value1 = 300000;
    value2 = 10000;
    value3 = 2000;
    value4 = 2000;
    value5 = 0;
    value6 = 0;
    value7 = 0;
    value8 = 0;
    // White, with alpha 255, extra 128 and flags 1, in the field order of RGBData.
    colour = RGBData{255, 255, 255, 255, 128, 1};
}

void TimelineShowProperties::load(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    s.readutf8string(text);
    value1 = s.readU32();
    value2 = s.readU32();
    value3 = s.readU32();
    value4 = s.readU32();
    value5 = s.readU16();
    // Files before version 206 leave value6 to value8 as they were before the load.
    if (v >= 206) {
        value6 = s.readU32();
        value7 = s.readU32();
        value8 = s.readU16();
    }
    // From version 109 the colour uses the RGBData reader, and versions 103 to 108 use three
    // 32-bit words. Earlier files carry no colour and keep the current one.
    if (v >= 109) {
        s >> colour;
    } else if (v >= 103) {
        colour.red = static_cast<uint8_t>(s.readU32());
        colour.green = static_cast<uint8_t>(s.readU32());
        colour.blue = static_cast<uint8_t>(s.readU32());
        colour.flags |= 0x01;
    }
}

bool TimelineShowProperties::operator!=(const TimelineShowProperties &o) const
{
    // Every field takes part, including colour through RGBData equality.
    return text != o.text || value1 != o.value1 || value2 != o.value2 || value3 != o.value3
           || value4 != o.value4 || value5 != o.value5 || value6 != o.value6 || value7 != o.value7
           || value8 != o.value8 || colour != o.colour;
}

} // namespace Zith
