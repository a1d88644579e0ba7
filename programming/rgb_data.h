#pragma once

#include <cstdint>

#include "model/value_tags.h"

class InStream;
class OutStream;

// The six-byte colour of effect parameters: red, green and blue, a fourth component (the
// alpha byte when the colour becomes a toolkit colour), a fifth component (a white level or
// colour temperature where an effect gives it one) and the mask of the components that are
// given. A multi-selection clears a mask bit where the selected colours differ in that
// component.
struct RGBData
{
    enum Mask : std::uint8_t {
        RedBit = 0x01,
        GreenBit = 0x02,
        BlueBit = 0x04,
        FourthBit = 0x08,
        FifthBit = 0x10,
        AllComponents = 0x1F,
    };

    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t fourth = 255;
    std::uint8_t fifth = 128;
    std::uint8_t mask = FourthBit | FifthBit;

    // Component n (0 red .. 4 fifth, 5 the mask), for code that walks the bytes in order.
    std::uint8_t byte(int index) const;
    std::uint8_t &byte(int index);

    bool operator==(const RGBData &other) const
    {
        return red == other.red && green == other.green && blue == other.blue
               && fourth == other.fourth && fifth == other.fifth && mask == other.mask;
    }
    bool operator!=(const RGBData &other) const { return !(*this == other); }
    // By the six bytes in order, each unsigned.
    bool operator<(const RGBData &other) const;
};

// The stream form is the six bytes in order, without a frame of its own.
InStream &operator>>(InStream &in, RGBData &colour);
OutStream &operator<<(OutStream &out, const RGBData &colour);

template <>
inline std::uint32_t _getClassTag<RGBData>()
{
    return 186;
}
