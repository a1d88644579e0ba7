#pragma once

// The remote-device key of trigger, condition and action payloads. The key belongs to the
// remote-device records; until those are part of the library, a minimal key of the same shape
// stands in for it.

#if __has_include("legacy_show/show/remote_device.h")
#include "legacy_show/show/remote_device.h"
#else
#include <cstdint>

namespace Zith {

struct RDKey
{
    RDKey() = default;
    RDKey(uint8_t type, uint8_t index) : type(type), index(index) {}

    uint8_t type = 9; // 9 until read; 255 names no device (the controller itself)
    uint8_t index = 0;
};

} // namespace Zith
#endif
