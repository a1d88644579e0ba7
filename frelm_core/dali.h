#pragma once

#include <QString>

#include <cstdint>

// Helpers of the device layer for the DALI lighting bus: display texts of the commands the
// model stores, the standard's fade tables and builders of the forward frames a controller
// sends. Builders treat arguments outside the bus model as broken internal assumptions.
namespace Dali {

enum AddressType : std::uint32_t {
    Unaddressed = 0, // devices without a short address (Initialise only)
    ShortAddress = 1,
    GroupAddress = 2,
    Broadcast = 3
};

// 0-255 are the standard's command bytes; 256-271 the special commands with first byte
// 0xA1 + 2 * (command - 256); 272-274 those with first byte 0xC1, 0xC3, 0xC5.
using Command = std::uint32_t;

enum SpecialCommand : Command {
    GoToScene = 16,
    QueryScene = 176,
    Terminate = 256,
    DataTransferRegister = 257,
    Initialise = 258,
    Randomise = 259,
    Compare = 260,
    Withdraw = 261,
    SearchAddressH = 264,
    SearchAddressM = 265,
    SearchAddressL = 266,
    ProgramShortAddress = 267,
    VerifyShortAddress = 268,
    QueryShortAddress = 269,
    PhysicalSelection = 270,
    EnableDeviceType = 272,
    DataTransferRegister1 = 273,
    DataTransferRegister2 = 274
};

enum TxCommand : std::uint32_t {
    DirectLevel = 0,
    RecallScene = 1,
    RelativeLevel = 2,
    LightSensor = 3,
    MotionSensor = 4,
    StartEmergencyTest = 5,
    StopEmergencyTest = 6,
    SetXYColour = 7
};

// Class of an extended (24-bit) frame, placed above the address.
using ClassType = std::uint32_t;

struct Message
{
    std::uint32_t frame = 0; // forward frame: address byte in bits 8-15, data in bits 0-7
    bool answerExpected = false;
};

const QString &getDaliTxCommandString(std::uint32_t txCommand);
const QString &getDaliCommandString(Command command);
const QString &getDaliMotionCommandNames(Command command);
const QString &getDaliMotionSensorCommandNames(Command command);
QString getDaliLightSensorCommandNames(Command command);

// Fade time in seconds of a fade-time code (0-15); 0 above 15.
float getDaliTime(std::uint32_t index);
// Fade rate in steps per second of a fade-rate code (1-15); 0 for 0 and above 15.
float getDaliRate(std::uint32_t index);

std::uint8_t buildAddressByte(std::uint32_t addressType, std::uint32_t address);
Message buildLevelMessage(std::uint32_t addressType, std::uint32_t address, std::uint8_t level);
Message buildCommandMessage(std::uint32_t addressType, std::uint32_t address, Command command,
                            std::uint32_t value);
Message buildColourMessage(std::uint32_t addressType, std::uint32_t address, Command command);
Message buildEDaliMessage(ClassType classType, std::uint32_t addressType, std::uint32_t address,
                          Command command);

} // namespace Dali
