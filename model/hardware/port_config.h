#pragma once

#include <cstdint>

#include "frelm_core/device_types.h"

// One general-purpose port of a controller or an I/O device: its type (0..2) and the two
// thresholds of an input.
struct PortConfig
{
    bool operator==(const PortConfig &o) const
    {
        return type == o.type && lowThreshold == o.lowThreshold && highThreshold == o.highThreshold;
    }

    std::uint8_t type = 2;
    std::uint8_t lowThreshold = 0;
    std::uint8_t highThreshold = 50;
};

// The settings of a serial port.
struct SerialConfig
{
    bool operator==(const SerialConfig &o) const
    {
        return enabled == o.enabled && baudRate == o.baudRate && dataBits == o.dataBits
               && stopBits == o.stopBits && parity == o.parity;
    }

    bool enabled = true;
    std::uint32_t baudRate = 38400;
    std::uint8_t dataBits = 8;
    std::uint8_t stopBits = 1;
    SerialPort::Parity parity = SerialPort::Parity(0);
};

class InStream;
class OutStream;

// A port as three bytes (type, low threshold, high threshold), without a frame.
InStream &operator>>(InStream &in, PortConfig &port);
OutStream &operator<<(OutStream &out, const PortConfig &port);
