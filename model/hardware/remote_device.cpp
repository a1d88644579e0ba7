/*
 * Streams remote devices whose settings block is a variant chosen by the key's hardware type. Load
 * reads the key first, then the controller id and serial numbers. It then calls initialiseSettings
 * to install the type's default block, so the block-specific reader fills that block. Fields that
 * older stream versions lack keep the defaults set here. Save writes the newest layout in the same
 * order. Only the portion of the Io block that depends on the version or on the type differs
 * between the types that share it.
 */
#include "model/hardware/remote_device.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

namespace RemoteDeviceSettings {

namespace {

// Swaps the four bytes: 38400 is 0x00009600 and becomes 0x00960000. Applying it twice gives the
// value back, so the getter and setter below share it.
std::uint32_t reverseBytes(std::uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u)
           | (value << 24);
}

} // namespace

bool Io::operator==(const Io &o) const
{
    return serialMode == o.serialMode && storedBaudRate == o.storedBaudRate
           && dataBits == o.dataBits && stopBits == o.stopBits && parity == o.parity
           && ports == o.ports && portTiming1 == o.portTiming1 && portTiming2 == o.portTiming2
           && portFlag == o.portFlag && deviceFlag1 == o.deviceFlag1 && deviceFlag2 == o.deviceFlag2
           && deviceFlag3 == o.deviceFlag3;
}

std::uint32_t Io::baudRate() const
{
    return reverseBytes(storedBaudRate);
}

void Io::setBaudRate(std::uint32_t rate)
{
    storedBaudRate = reverseBytes(rate);
}

} // namespace RemoteDeviceSettings

using namespace RemoteDeviceSettings;

namespace {

// Only these two types stream the two timing values and the port flag.
bool hasPortTiming(std::uint8_t type)
{
    return type == HardwareType_QEN80 || type == HardwareType_QEN44;
}

// OXP panels have 16 buttons; every other type passed here gets 8.
std::size_t buttonCount(std::uint8_t type)
{
    return type == HardwareType_OXP ? 16 : 8;
}

} // namespace

RemoteDevice::RemoteDevice(const RDKey &key) : m_key(key)
{
    initialiseSettings();
}

void RemoteDevice::initialiseSettings()
{
    // Replaces whatever block was held, so any earlier settings are discarded.
    switch (m_key.type) {
    case HardwareType_QEN80:
    case HardwareType_QEN44:
    case HardwareType_QEN08: {
        Io io;
        // With portIsInput this gives QEN 80 eight inputs, QEN 44 inputs 0 to 3 and outputs 4 to
        // 7, and QEN 08 eight outputs.
        for (std::uint32_t port = 0; port < Io::PortCount; ++port) {
            // Output ports keep the input thresholds: only their type says what they are.
            if (!portIsInput(port))
                io.ports[port].type = OutputPortType;
        }
        m_settings = io;
        break;
    }
    case HardwareType_JKW:
    case HardwareType_OXP: m_settings = ButtonPanel(buttonCount(m_key.type)); break;
    case HardwareType_QENA: m_settings = Audio(); break;
    case HardwareType_QEND: m_settings = Dali(); break;
    default: m_settings = std::monostate(); break;
    }
}

void RemoteDevice::setNumber(std::uint32_t number)
{
    // Higher bits are dropped: 300 is stored as 44.
    m_key.number = static_cast<std::uint8_t>(number & 0xFFu);
}

bool RemoteDevice::portIsInput(std::uint32_t port) const
{
    // Ports outside 0..7 are never inputs, on any type.
    if (port >= Io::PortCount)
        return false;
    if (m_key.type == HardwareType_QEN80)
        return true;
    // Any type other than QEN 80 and QEN 44, including QEN 08, has no input ports.
    return m_key.type == HardwareType_QEN44 && port < 4;
}

void RemoteDevice::loadIo(InStream &in, Io &io)
{
    std::uint8_t mode = 0;
    std::uint8_t parity = 0;
    in >> mode >> io.storedBaudRate >> io.dataBits >> io.stopBits >> parity;
    // Mode and parity travel as single bytes and are cast to their enums after reading.
    io.serialMode = SerialMode(mode);
    io.parity = SerialPort::Parity(parity);
    for (PortConfig &port : io.ports)
        in >> port;
    if (hasPortTiming(m_key.type)) {
        // The port timing values arrived with version 104, the port flag with 93.
        io.portTiming1 = 0;
        // When absent, the timing values read as 0 but the port flag as true, unlike the struct's
        // default of false.
        io.portTiming2 = 0;
        if (in.version >= 104)
            in >> io.portTiming1 >> io.portTiming2;
        io.portFlag = true;
        if (in.version >= 93)
            in >> io.portFlag;
    }
    in >> io.deviceFlag1;
    // Device flags 2 and 3 arrived with version 126.
    io.deviceFlag2 = true;
    io.deviceFlag3 = true;
    if (in.version >= 126)
        in >> io.deviceFlag2 >> io.deviceFlag3;
}

void RemoteDevice::saveIo(OutStream &out, const Io &io) const
{
    // Every field is written whatever the version, so the output always has the newest layout.
    out << static_cast<std::uint8_t>(io.serialMode) << io.storedBaudRate << io.dataBits
        << io.stopBits << static_cast<std::uint8_t>(io.parity);
    for (const PortConfig &port : io.ports)
        out << port;
    if (hasPortTiming(m_key.type))
        out << io.portTiming1 << io.portTiming2 << io.portFlag;
    out << io.deviceFlag1 << io.deviceFlag2 << io.deviceFlag3;
}

void RemoteDevice::load(InStream &in)
{
    readObject(in, m_key);
    in >> controllerId;
    loadSerialNumbers(in);
    // This must follow readObject: the block chosen depends on the type just loaded, and the
    // default block also fixes the button count read below.
    initialiseSettings();
    if (Io *io = ioSettings()) {
        loadIo(in, *io);
    } else if (ButtonPanel *panel = buttonPanelSettings()) {
        in >> panel->panelSetting >> panel->panelValue1 >> panel->panelValue2;
        // The count of buttons comes from initialiseSettings, so the stream holds 8 or 16 pairs
        // according to the type.
        for (ButtonPanel::Button &button : panel->buttons)
            in >> button.value1 >> button.value2;
    } else if (Audio *audio = audioSettings()) {
        in >> audio->mode;
        // Mode 2 stores a and e, and mode 1 stores e, a, b, c, d in that order; other modes store
        // none and keep the defaults.
        if (audio->mode == 2)
            in >> audio->a >> audio->e;
        else if (audio->mode == 1)
            in >> audio->e >> audio->a >> audio->b >> audio->c >> audio->d;
        std::uint8_t timeSource = 0;
        in >> timeSource;
        audio->timeSource = TimeSource(timeSource);
    } else if (Dali *dali = daliSettings()) {
        in >> dali->daliInterface;
    }
}

void RemoteDevice::save(OutStream &out) const
{
    writeObject(out, m_key);
    out << controllerId;
    saveSerialNumbers(out);
    if (const Io *io = ioSettings()) {
        saveIo(out, *io);
    } else if (const ButtonPanel *panel = buttonPanelSettings()) {
        out << panel->panelSetting << panel->panelValue1 << panel->panelValue2;
        // The type fixes the number of buttons in the stream, whatever the list holds.
        const std::size_t count = buttonCount(m_key.type);
        for (std::size_t i = 0; i < count; ++i) {
            // A short list is padded with default buttons (0, 255) and extra entries are not
            // written, so load always finds the count it expects.
            const ButtonPanel::Button button =
                i < panel->buttons.size() ? panel->buttons[i] : ButtonPanel::Button();
            out << button.value1 << button.value2;
        }
    } else if (const Audio *audio = audioSettings()) {
        out << audio->mode;
        if (audio->mode == 2)
            out << audio->a << audio->e;
        else if (audio->mode == 1)
            out << audio->e << audio->a << audio->b << audio->c << audio->d;
        // The time source is written as one byte in every mode, matching the read in load.
        out << static_cast<std::uint8_t>(audio->timeSource);
    } else if (const Dali *dali = daliSettings()) {
        out << dali->daliInterface;
    }
}

Archive::ObjectBase *RemoteDevice::clone() const
{
    return new RemoteDevice(*this);
}
