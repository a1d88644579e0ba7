#pragma once

#include <QString>
#include <cstdint>

// Controller and device type numbers of the version-2 model (the version-1 model has
// its own, different numbers). Values 7..99 and above 108 are not types.
enum HardwareType : std::uint8_t {
    HardwareType_Unknown = 0,
    HardwareType_GRD = 1,
    HardwareType_GRDX = 2,
    HardwareType_WNB = 3, // touch-panel controller
    HardwareType_YMR = 4, // video controller
    HardwareType_YMRPlus = 5,
    HardwareType_FYB = 6,     // touch-panel station
    HardwareType_Local = 100, // the controller's own inputs and outputs
    HardwareType_QEN80 = 101,
    HardwareType_QEN44 = 102,
    HardwareType_QEN08 = 103,
    HardwareType_JKW = 104, // button-panel station
    HardwareType_QENA = 105,
    HardwareType_QEND = 106,
    HardwareType_OXP = 107, // button-panel interface
    HardwareType_UVE = 108  // expansion device
};

// The brand a product is sold under. Every operation reads a value above 2 as 0.
enum HardwareVariant : std::uint8_t {
    HardwareVariant_Kavrel = 0,
    HardwareVariant_Jorund = 1,
    HardwareVariant_Xelia = 2
};

namespace Hardware {

// Display name of a type under a brand (fixed, not translated). The reference stays
// valid for the life of the process.
const QString &getTypeString(HardwareType type, HardwareVariant variant);
const QString &getVariantString(HardwareVariant variant);

// The type whose first-brand name is exactly the text; a few alternative names are
// accepted too. Any other text gives HardwareType_Unknown.
HardwareType typeFromString(const QString &text);
HardwareVariant variantFromString(const QString &text);

bool isKnownControllerType(HardwareType type);
bool isKnownTouchDeviceType(HardwareType type);
bool isKnownRemoteDeviceType(HardwareType type);

// The brand of the running program.
HardwareVariant getVariant();
// The type of the machine the program runs on: none on a desktop.
HardwareType getType();

} // namespace Hardware
