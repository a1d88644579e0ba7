#pragma once

#include <cstdint>

class InStream;
class OutStream;

// The key of a remote device (an I/O unit, button panel, audio or DALI unit of the
// controller network): its hardware type (101..108; 100 is the local controller in trigger
// data, 255 none) and its number among devices of that type.
class RDKey
{
public:
    static std::uint32_t _getClassTag() { return 162; }

    RDKey() = default;
    RDKey(std::uint8_t type, std::uint8_t number) : type(type), number(number) {}

    bool isNull() const { return type == 255; }

    // The stream body: type, then number, one byte each (framed by tag 162 where stored).
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const RDKey &other) const
    {
        return type == other.type && number == other.number;
    }
    bool operator!=(const RDKey &other) const { return !(*this == other); }
    bool operator<(const RDKey &other) const
    {
        return type != other.type ? type < other.type : number < other.number;
    }

    std::uint8_t type = 255;
    std::uint8_t number = 0;
};
