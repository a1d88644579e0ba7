#pragma once

// The version-1 controller hardware numbers, their families and the names of the KiNET power
// supplies of a version-1 show. These numbers are not the core library's HardwareType values.

#include <cstdint>
#include <string>

class QString;

namespace Zith {
namespace Hardware {

enum HardwareType : uint32_t {
    NoHardware = 0,
    GRD1 = 1,
    GRD2 = 2,
    NDYController = 3,
    X1 = 4,
    HVT1 = 5,
    HVT2 = 6,
    JNDYController = 7,
    X2 = 8,
    Orra1 = 9,
    Orra2 = 10,
    WNB1 = 11,
    WNB2 = 12,
    Panel13 = 13,
    WNB3 = 14,
};

// universes 0 asks whether the type is a Tesker controller at all; 1 or 2 whether it is one
// with that many DMX universes.
bool isTesker(HardwareType type, uint16_t universes);
bool isOrra(HardwareType type);
bool isX(HardwareType type);
bool isNDY(HardwareType type);
bool isWNB(HardwareType type);
// The same hardware sold under different brands.
bool isSimilarType(HardwareType a, HardwareType b);

// A lighting controller of the Tesker or Orra lines.
inline bool isLightingController(HardwareType type)
{
    return isTesker(type, 0) || isOrra(type);
}

} // namespace Hardware

constexpr uint32_t kinetPowerSupplyTypeCount = 18;

namespace LxCore {
// The identifier text of a power-supply model; empty for a number beyond the table.
std::string getKiNETPowerSupplyTypeName(unsigned index);
// The display text of a power-supply model; empty for a number beyond the table.
QString getKiNETPowerSupplyDisplayName(unsigned index);
} // namespace LxCore

} // namespace Zith
