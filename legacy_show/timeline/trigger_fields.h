#pragma once

// The settings of version-1 triggers, conditions and actions are mostly runs of small fields,
// each read from the file and stored into one byte, one half or the whole of a numbered 32-bit
// setting, or into the device key. The records describe each type's run as a list of fields
// and read it with one routine; the types whose layout depends on values already read keep
// a few lines of code of their own after the list.
//
// Included by the record readers only.

#include "legacy_show/show/show_streamer.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Zith {
namespace TriggerFields {

enum class Read : uint8_t {
    U8,
    U16,
    U16Low8, // a 16-bit value of which only the low byte counts
    U32,
    Bool,  // one byte, stored as 1 or 0
    Const, // nothing is read; the field's constant is stored
};

enum class Into : uint8_t {
    Byte0,
    Byte1,
    Byte2,
    Byte3,
    Low,
    High,
    Whole,
    DeviceType,
    DeviceIndex,
    Discard
};

struct Field
{
    Read read;
    Into into;
    uint8_t value;     // 1-based number of the setting (value1 ...); unused for the device key
    uint16_t from;     // first file version that holds the field
    uint16_t to;       // last file version that holds it
    uint32_t constant; // for Read::Const
};

constexpr uint16_t anyVersion = 0xFFFF;

constexpr Field f(Read r, Into into, uint8_t value = 0, uint16_t from = 0, uint16_t to = anyVersion)
{
    return Field{r, into, value, from, to, 0};
}
// A value stored without reading, in the versions from-to (typically the files before a field
// appeared).
constexpr Field c(uint32_t constant, Into into, uint8_t value, uint16_t from, uint16_t to)
{
    return Field{Read::Const, into, value, from, to, constant};
}

using Layout = std::vector<Field>;

// The runs one after the other.
inline Layout join(std::initializer_list<Layout> parts)
{
    Layout joined;
    for (const Layout &part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// The device key: files from version 355 name the device; older ones meant the controller
// itself.
inline const Layout &keyFrom355()
{
    static const Layout key = {
        f(Read::U8, Into::DeviceType, 0, 355), f(Read::U8, Into::DeviceIndex, 0, 355),
        c(255, Into::DeviceType, 0, 0, 354), c(0, Into::DeviceIndex, 0, 0, 354)};
    return key;
}

inline bool isOneOf(uint32_t type, std::initializer_list<uint32_t> types)
{
    for (uint32_t listed : types) {
        if (listed == type)
            return true;
    }
    return false;
}

// Versions 200 to `last` are a branch of the format that lacks what the main line added
// after version 199, up to the version at which the branch caught up.
inline bool isBranch200(uint16_t version, uint16_t last)
{
    return version >= 200 && version <= last;
}

inline uint32_t place(uint32_t word, Into into, uint32_t x)
{
    switch (into) {
    case Into::Byte0: return (word & 0xFFFFFF00u) | (x & 0xFFu);
    case Into::Byte1: return (word & 0xFFFF00FFu) | ((x & 0xFFu) << 8);
    case Into::Byte2: return (word & 0xFF00FFFFu) | ((x & 0xFFu) << 16);
    case Into::Byte3: return (word & 0x00FFFFFFu) | ((x & 0xFFu) << 24);
    case Into::Low: return (word & 0xFFFF0000u) | (x & 0xFFFFu);
    case Into::High: return (word & 0x0000FFFFu) | ((x & 0xFFFFu) << 16);
    default: return x;
    }
}

// Slots gives static get (data, n) and set (data, n, word) over the numbered settings.
template <class Slots, class Data>
void readFields(ShowStreamer &s, const Layout &layout, Data &d)
{
    const uint16_t v = s.getVersion();
    for (const Field &field : layout) {
        if (v < field.from || v > field.to)
            continue;
        uint32_t x = 0;
        switch (field.read) {
        case Read::U8: x = s.readU8(); break;
        case Read::U16: x = s.readU16(); break;
        case Read::U16Low8: x = s.readU16() & 0xFFu; break;
        case Read::U32: x = s.readU32(); break;
        case Read::Bool: x = s.readU8() != 0 ? 1 : 0; break;
        case Read::Const: x = field.constant; break;
        }
        switch (field.into) {
        case Into::DeviceType: d.deviceKey.type = static_cast<uint8_t>(x); break;
        case Into::DeviceIndex: d.deviceKey.index = static_cast<uint8_t>(x); break;
        case Into::Discard: break;
        default:
            Slots::set(d, field.value, place(Slots::get(d, field.value), field.into, x));
            break;
        }
    }
}

inline uint8_t byteOf(uint32_t w, int k)
{
    return static_cast<uint8_t>(w >> (8 * k));
}
inline uint32_t setByte(uint32_t w, int k, uint8_t b)
{
    return (w & ~(0xFFu << (8 * k))) | (uint32_t(b) << (8 * k));
}
inline uint16_t lowHalf(uint32_t w)
{
    return static_cast<uint16_t>(w);
}
inline uint16_t highHalf(uint32_t w)
{
    return static_cast<uint16_t>(w >> 16);
}
inline uint32_t setLow(uint32_t w, uint16_t h)
{
    return (w & 0xFFFF0000u) | h;
}
inline uint32_t setHigh(uint32_t w, uint16_t h)
{
    return (w & 0x0000FFFFu) | (uint32_t(h) << 16);
}

// A device key of type 255 names a local port of the controller; an index past its last port
// falls back to the first.
template <class Key>
void clampLocalPort(Key &key, uint8_t portCount)
{
    if (key.type == 255 && key.index >= portCount)
        key.index = 0;
}

// A serial or MIDI device key names a remote device (types 5 and 6) or a local port (255).
template <class Key>
void keepSerialDeviceType(Key &key)
{
    if (key.type != 5 && key.type != 6 && key.type != 255)
        key.type = 5;
}

} // namespace TriggerFields
} // namespace Zith
