/*
 * Maps command numbers to translated display texts, fade codes to seconds or steps per second, and
 * addresses plus commands to forward frames. The text lookups keep their tables in function
 * statics built on first call and return a shared "Unknown" outside a table's range. Every frame
 * builder starts from buildAddressByte; buildCommandMessage also classifies the command as
 * standard or special to pick both frame bytes and to set whether an answer is expected. Arguments
 * outside the model end in trap, which reports a fatal error naming this source and the line.
 */
#include "frelm_core/dali.h"

#include "frelm_core/logging.h"

#include <QCoreApplication>

#include <array>

namespace Dali {

namespace {

// Source name passed with every trap report.
const char *const SourceName = "dali";

// Declared noreturn, so a switch case that traps needs no break or return after it.
[[noreturn]] void trap(const char *expression, int line)
{
    _gFatalError(std::string("Trap: '") + expression + "' is TRUE",
                 static_cast<std::uint32_t>(line), SourceName);
}

// The literal is wrapped in escaped quotes by string pasting, so the report shows the text quoted
// together with the line of the macro's use.
#define DALI_TRAP(text) trap("\"" text "\"", __LINE__)

// Every text here is translated under the "QObject" context.
QString tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// Built on first call and shared, so that out-of-range lookups can return a reference.
const QString &unknownText()
{
    static const QString text = tr("Unknown");
    return text;
}

template <std::size_t N>
const QString &lookUp(const std::array<QString, N> &texts, Command first, Command command)
{
    // Index is command minus first; with first 101 and eight texts, 101 gives "Off", 108 "Motion
    // Detected" and 100 or 109 "Unknown".
    if (command < first || command - first >= N)
        return unknownText();
    return texts[command - first];
}

// True for 0-128, 144-196 and 224-253; any other number below 256 fails both checks and makes
// buildCommandMessage trap.
bool isStandardCommand(Command command)
{
    return command <= 128 || (command >= 144 && command <= 196)
           || (command >= 224 && command <= 253);
}

bool isSpecialCommand(Command command)
{
    // Covers 256 through 274, both the 0xA1-based and the 0xC1-based special commands.
    return command >= Terminate && command <= EnableDeviceType + 2;
}

bool expectsAnswer(Command command)
{
    return (command >= 144 && command <= 196) || (command >= 241 && command <= 253)
           || command == Compare || command == VerifyShortAddress || command == QueryShortAddress;
}

// For scene and group commands the scene or group number rides in the low four bits.
bool carriesNumber(Command command)
{
    return command == GoToScene || (command >= 64 && command <= 112) || command == QueryScene;
}

// Short address shifted left with bit 0 set; address 5 gives 0x0B. Only the low six bits of the
// address survive the mask.
std::uint8_t shortAddressByte(std::uint32_t address)
{
    return static_cast<std::uint8_t>(((address * 2) & 0x7E) | 1);
}

} // namespace

const QString &getDaliTxCommandString(std::uint32_t txCommand)
{
    static const std::array<QString, 8> texts = {
        tr("Direct Level"),        tr("Recall Scene"),  tr("Relative Level"),
        tr("Light Sensor"),        tr("Motion Sensor"), tr("Start Emergency Test"),
        tr("Stop Emergency Test"), tr("Set XY Colour")};
    // txCommand 0-7 picks a text; 8 and above give "Unknown".
    return lookUp(texts, 0, txCommand);
}

const QString &getDaliCommandString(Command command)
{
    static const std::array<QString, 9> texts = {
        tr("Off"),         tr("Fade up"),           tr("Fade down"),
        tr("Step up"),     tr("Step down"),         tr("Step to max"),
        tr("Step to min"), tr("Step down and off"), tr("Step up and on")};
    return lookUp(texts, 0, command);
}

const QString &getDaliMotionCommandNames(Command command)
{
    static const std::array<QString, 8> texts = {tr("Off"),      tr("On"),
                                                 tr("On Delay"), tr("Fading to Minimum"),
                                                 tr("Minimum"),  tr("Minimum Delay"),
                                                 tr("unused"),   tr("Motion Detected")};
    return lookUp(texts, 101, command);
}

const QString &getDaliMotionSensorCommandNames(Command command)
{
    static const std::array<QString, 2> texts = {tr("Send motion events (enable)"),
                                                 tr("Send motion events (disable)")};
    // Only 117 and 118 have texts; every other command gives "Unknown".
    return lookUp(texts, 117, command);
}

QString getDaliLightSensorCommandNames(Command command)
{
    switch (command) {
    case 112: return tr("Set light regulation point");
    case 113:
    case 114:
    case 115:
    // These four commands deliberately show an empty text rather than "Unknown".
    case 116: return QString("");
    case 117: return tr("Send luminance values (enable)");
    case 118: return tr("Send luminance values (disable)");
    default: return tr("Unknown");
    }
}

float getDaliTime(std::uint32_t index)
{
    static const float times[16] = {0.0f, 0.7f,  1.0f,  1.4f,  2.0f,  2.8f,  4.0f,  5.6f,
                                    8.0f, 11.3f, 16.0f, 22.6f, 32.0f, 45.2f, 64.0f, 90.5f};
    // Codes 16 and above give 0 instead of reading past the table.
    return index < 16 ? times[index] : 0.0f;
}

float getDaliRate(std::uint32_t index)
{
    static const float rates[16] = {0.0f,  357.8f, 253.0f, 178.9f, 126.5f, 89.4f, 63.2f, 44.7f,
                                    31.6f, 22.4f,  15.8f,  11.2f,  7.9f,   5.6f,  3.9f,  2.8f};
    // Code 0 is in the table as 0; codes 16 and above also give 0.
    return index < 16 ? rates[index] : 0.0f;
}

std::uint8_t buildAddressByte(std::uint32_t addressType, std::uint32_t address)
{
    switch (addressType) {
    // Address 5 gives 0x0A; bit 7 stays clear for short addresses.
    case ShortAddress: return static_cast<std::uint8_t>((address * 2) & 0x7E);
    // Bit 7 marks a group; group 3 gives 0x86, and only groups 0-15 fit the mask.
    case GroupAddress: return static_cast<std::uint8_t>(0x80 | ((address * 2) & 0x1E));
    case Broadcast: return 0xFE;
    default: DALI_TRAP("Unsupported DALI AddressType.");
    }
}

Message buildLevelMessage(std::uint32_t addressType, std::uint32_t address, std::uint8_t level)
{
    Message message;
    // Bit 0 of the address byte stays clear, which this builder uses for a level frame;
    // answerExpected keeps its default false.
    message.frame = std::uint32_t(buildAddressByte(addressType, address)) << 8 | level;
    return message;
}

Message buildCommandMessage(std::uint32_t addressType, std::uint32_t address, Command command,
                            std::uint32_t value)
{
    // Numbers between 129 and 143, 197 and 223, 254 and 255, or above 274 end here.
    if (!isStandardCommand(command) && !isSpecialCommand(command))
        DALI_TRAP("Unsupported DALI Command.");

    std::uint32_t first = 0;
    std::uint32_t second = 0;
    if (command == Initialise) {
        // 0xA1 + 2 * 2 = 0xA5; for Initialise the second byte, not the first, carries the address.
        first = 0xA1 + 2 * (Initialise - Terminate);
        switch (addressType) {
        case Unaddressed: second = 0xFF; break;
        case ShortAddress: second = shortAddressByte(address); break;
        case Broadcast: second = 0x00; break;
        case GroupAddress: DALI_TRAP("Incorrect address type for Initialise command.");
        default: DALI_TRAP("Unsupported DALI AddressType.");
        }
    } else {
        // Every other command is addressed, even where the frame does not carry the address.
        const std::uint8_t addressByte = buildAddressByte(addressType, address);
        if (isStandardCommand(command)) {
            // Setting bit 0 marks the frame as a command; short address 5 gives first byte 0x0B.
            first = addressByte | 1u;
            second = command;
            if (carriesNumber(command))
                second += value & 0x0F;
        } else if (command < EnableDeviceType) {
            // Compare (260) gives 0xA1 + 8 = 0xA9; the address byte computed above is not used for
            // these frames.
            first = 0xA1 + 2 * (command - Terminate);
            switch (command) {
            case DataTransferRegister:
            case SearchAddressH:
            case SearchAddressM:
            case SearchAddressL: second = value; break;
            case ProgramShortAddress:
            // The value is a short address here, encoded the same way as a short address byte (5
            // gives 0x0B).
            case VerifyShortAddress: second = shortAddressByte(value); break;
            default: second = 0x00; break;
            }
        } else {
            // 273 gives 0xC3 and 274 gives 0xC5, with value as the data byte.
            first = 0xC1 + 2 * (command - EnableDeviceType);
            second = value;
        }
    }

    Message message;
    // Both bytes are masked so that a large value cannot spill into the address byte.
    message.frame = (first & 0xFF) << 8 | (second & 0xFF);
    message.answerExpected = expectsAnswer(command);
    return message;
}

Message buildColourMessage(std::uint32_t addressType, std::uint32_t address, Command command)
{
    Message message;
    message.frame =
        (std::uint32_t(buildAddressByte(addressType, address)) | 1u) << 8 | (command & 0xFF);
    return message;
}

Message buildEDaliMessage(ClassType classType, std::uint32_t addressType, std::uint32_t address,
                          Command command)
{
    Message message;
    // An extended frame: class from bit 17 up, the command-style address byte in bits 9-16, bit 8
    // set, and the command in bits 0-7.
    message.frame = classType << 17
                    | (std::uint32_t(buildAddressByte(addressType, address)) | 1u) << 9 | 1u << 8
                    | (command & 0xFF);
    return message;
}

} // namespace Dali
