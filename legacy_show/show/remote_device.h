#pragma once

// Remote devices of a version-1 installation: their key, their settings and the maps keyed by
// them.

#include <cstdint>
#include <map>
#include <string>

namespace Zith {

class ShowStreamer;

// A remote device (or DALI unit) named by its device type and its number within the type.
// Types 5 and 6 are one kind of device sold under two names, so (5, n) and (6, n) are one key.
struct RDKey
{
    RDKey() = default;
    RDKey(uint8_t type, uint8_t index) : type(type), index(index) {}

    static bool equivalentTypes(uint8_t a, uint8_t b);
    bool operator<(const RDKey &o) const;
    // Equivalent keys (neither orders before the other).
    bool isSameDevice(const RDKey &o) const { return !(*this < o) && !(o < *this); }

    uint8_t type = 9; // 9 until read; 255 names no device
    uint8_t index = 0;
};

ShowStreamer &operator>>(ShowStreamer &s, RDKey &key);
ShowStreamer &operator<<(ShowStreamer &s, const RDKey &key);

// Map from a remote device to a number; operator[] finds the entry of an equivalent key or
// inserts one with value 0.
class RDKeyIdMap : public std::map<RDKey, uint32_t>
{};

struct InputPortConfig
{
    uint8_t portType = 2;
    uint8_t lowThreshold = 0;
    uint8_t highThreshold = 50;
    bool operator==(const InputPortConfig &o) const
    {
        return portType == o.portType && lowThreshold == o.lowThreshold
               && highThreshold == o.highThreshold;
    }
};

struct JKWButtonConfig
{
    uint32_t ledEffect = 0;    // Zith::JKWButtonLEDEffect, 0 to 9
    uint8_t buttonValue = 255; // 255 for none
};

// The settings of one remote device: a kind, the hosting controller and the fields of the kind.
struct RDSettings
{
    enum Kind : uint8_t { InputOutputUnit = 0, ButtonPanel = 1, AudioUnit = 2, DALIUnit = 3 };

    uint8_t kind = InputOutputUnit;
    uint8_t controllerId = 255; // output node id; 40 means none

    // Kind 0, input/output unit.
    uint8_t serialMode = 0;
    uint8_t serialDataBits = 8;
    uint8_t serialStopBits = 1;
    uint8_t serialParity = 0;
    // Kept with its four bytes reversed, as the controllers hold it; see getBaudRate.
    uint32_t baudRate = 0;
    InputPortConfig inputPorts[8];
    bool extraFlag = false;

    // Kind 1, button panel.
    uint8_t panelByte = 0;
    uint16_t panelValue1 = 500;
    uint16_t panelValue2 = 200;
    JKWButtonConfig buttons[16];

    // Kind 2, audio unit.
    uint8_t mode = 0; // Zith::QENAMode, 0 to 2
    uint8_t modeBytes[5] = {0, 0, 0, 0, 0};
    uint8_t timecodeSource = 255;

    // Kind 3, DALI unit.
    uint8_t daliByte = 0;
    uint32_t daliInterfaceId = 255;

    uint32_t getBaudRate() const;
    void setBaudRate(uint32_t rate);
};

ShowStreamer &operator>>(ShowStreamer &s, RDSettings &settings);
ShowStreamer &operator<<(ShowStreamer &s, const RDSettings &settings);

using RDSettingsMap = std::map<RDKey, RDSettings>;
using RDSerialNumberMap = std::map<RDKey, std::string>;

// The remote-device block of a show: the settings of each device, read into the entry of an
// equivalent key, then (from version 93) the serial numbers.
void loadRemoteDevices(ShowStreamer &s, RDSettingsMap &deviceSettings,
                       RDSerialNumberMap &serialNumbers);

} // namespace Zith
