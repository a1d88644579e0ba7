#pragma once

#include <cstdint>

// Settings numbers that controllers and remote devices store. The model keeps them as
// they are; their meaning belongs to the controllers' firmware.

// Mode of a serial port, 0..3.
enum SerialMode : std::uint32_t {};

namespace SerialPort {
// Parity of a serial port, 0..3.
enum Parity : std::uint32_t {};
} // namespace SerialPort

// Source of time a controller, device or timeline follows. Stored as a plain number;
// values in use include 0, 4, 12, 100..105, 112 and 200..204.
enum TimeSource : std::uint32_t { TimeSource_None = 0 };

// Output resolution of a video controller's DVI port.
enum DviResolution : std::uint8_t {
    DviResolution_Auto = 0,
    DviResolution_1920x1080 = 1,
    DviResolution_1600x1200 = 2,
    DviResolution_1280x1024 = 3,
    DviResolution_1440x900 = 4,
    DviResolution_1024x768 = 5
};
