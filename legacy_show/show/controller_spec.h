#pragma once

// A version-1 controller's node spec record: type, number, name, serial port, inputs and the
// settings of its hardware family.

#include "legacy_show/show/hardware_predicates.h"
#include "legacy_show/show/remote_device.h"
#include "legacy_show/show/showthing.h"

#include <cstdint>
#include <string>

namespace Zith {

class ShowStreamer;

class OutputNodeSpec
{
public:
    // Values that older files keep inside the node spec record and the node applies after it.
    struct LegacyStreamedData
    {
        uint16_t net2Index1 = 64; // 64 names no Net2 source
        uint16_t net2Index2 = 64;
        uint32_t net2Value1 = 0;
        uint32_t net2Value2 = 0;
        uint16_t sacnUniverse1 = 63999; // 63999 names no sACN universe
        uint16_t sacnUniverse2 = 63999;
        uint32_t sacnPriority = 0;
    };

    // Lighting controllers of the Tesker and Orra lines.
    struct LightingSettings
    {
        uint8_t dmxRefresh = 0;
        uint8_t midiInMtcBus = 255;
        bool gpioCheckAtStartup = false;
        bool ipAliasEnabled = false;
        uint32_t ipAddress = 0;
        uint32_t subnetMask = 0;
        uint32_t ipValue3 = 0;
        uint8_t edmxThru1Source = 0;
        uint16_t edmxThru1Universe = 0xFFFF;
        uint8_t edmxThru2Source = 0;
        uint16_t edmxThru2Universe = 0xFFFF;
        uint16_t edmxThruLossTimeout = 0;
        uint32_t serialMode = 1; // Zith::SerialMode
    };

    struct XSettings
    {
        uint8_t dmxRefresh = 0;
        uint32_t serial2BaudRate = 38400;
        uint32_t serial2DataBits = 8;
        uint32_t serial2StopBits = 1;
        uint32_t serial2Parity = 0;
        uint32_t ipAddress = 0;
        uint32_t subnetMask = 0;
        uint32_t ipValue3 = 0;
        bool dhcpEnabled = true;
        uint32_t dviPixelMatrixId = 0xFFFFFFFFu;
        uint32_t dviXPos = 0;
        uint32_t dviYPos = 0;
        uint8_t dviMultiplier = 1;
    };

    // Audio/video controllers.
    struct NDYSettings
    {
        uint32_t ndyValue1 = 0;
        uint32_t ndyValue2 = 0;
        uint32_t ndyValue3 = 0;
        uint32_t ndyMode = 1;
        uint8_t ndyByte1 = 0;
        uint8_t ndyByte2 = 0;
        uint8_t ndyByte3 = 0;
        bool ndyFlag = false;
        uint8_t ndyByte4 = 255;
    };

    // Touch-panel controllers.
    struct WNBSettings
    {
        uint8_t dmxRefresh = 0;
        bool ipAliasEnabled = false;
        uint32_t ipAddress = 0;
        uint32_t subnetMask = 0;
        uint32_t ipValue3 = 0;
        uint8_t screenBrightness = 50;
        uint8_t screenInactiveBrightness = 25;
        uint32_t screenInactiveTimeout = 1;
        uint32_t screenOffTimeout = 3;
        bool screenAutoBrightness = true;
        bool screenWakeOnProximity = true;
        bool hasExt = false;
        uint32_t daliInterfaceId = 0xFFFFFFFFu; // 0xFFFFFFFF or 255 for none
        bool gpioCheckAtStartup = false;
        uint32_t touchInterfaceId = 0xFFFFFFFFu;
    };

    explicit OutputNodeSpec(Hardware::HardwareType type = Hardware::NoHardware);

    // Changes the type; a change of family resets the family settings.
    void setType(Hardware::HardwareType type);
    void load(ShowStreamer &s, LegacyStreamedData &legacy);

    uint32_t specWord = 0;
    uint16_t number = 1;
    Utf8String name;
    std::string serialNumber;
    uint32_t baudRate = 38400;
    uint32_t dataBits = 8;
    uint32_t stopBits = 1;
    uint32_t parity = 0; // Zith::SerialPort::Parity
    uint8_t byteSetting = 64;
    uint32_t projectValue = 0;
    bool flagSetting = true;
    uint32_t serialExtra = 0xFFFFFFFFu;
    uint8_t dmxInSource = 0;
    uint16_t dmxInUniverse = 0xFFFF;
    InputPortConfig inputPorts[8];
    // Only the block of the current family is meaningful.
    LightingSettings lighting;
    XSettings x;
    NDYSettings ndy;
    WNBSettings wnb;
    Hardware::HardwareType hardwareType = Hardware::NoHardware;
    uint32_t channelCapacity = 512;

private:
    void loadLighting(ShowStreamer &s, LegacyStreamedData &legacy);
    void loadX(ShowStreamer &s);
    void loadNDY(ShowStreamer &s);
    void loadWNB(ShowStreamer &s);
    void loadInputPorts(ShowStreamer &s);
    void applyOldFileTail();
};

} // namespace Zith
