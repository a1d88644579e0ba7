#pragma once

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

#include <QString>

#include "frelm_core/device_types.h"
#include "frelm_core/hardware.h"
#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "model/hardware/port_config.h"
#include "model/hardware/serial_numbers.h"
#include "model/keys/rd_key.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// The settings blocks of the remote-device types. Which one a device holds follows from
// its type; the values are the firmware's, carried without interpretation.
namespace RemoteDeviceSettings {

constexpr std::uint8_t OutputPortType = 1;

// QEN 80, QEN 44 and QEN 08.
struct Io
{
    static constexpr std::uint32_t PortCount = 8;

    bool operator==(const Io &o) const;

    std::uint32_t baudRate() const;
    void setBaudRate(std::uint32_t rate);

    SerialMode serialMode = SerialMode(1);
    // The firmware keeps the baud rate with its four bytes reversed: 38400 is 0x00960000,
    // and is stored so.
    std::uint32_t storedBaudRate = 0x00960000u;
    std::uint8_t dataBits = 8;
    std::uint8_t stopBits = 1;
    SerialPort::Parity parity = SerialPort::Parity(0);
    std::array<PortConfig, PortCount> ports;
    std::uint16_t portTiming1 = 0; // not on a QEN 08
    std::uint16_t portTiming2 = 0; // not on a QEN 08
    bool portFlag = false;         // not on a QEN 08
    bool deviceFlag1 = false;
    bool deviceFlag2 = false;
    bool deviceFlag3 = false;
};

// JKW (8 buttons) and OXP (16 buttons).
struct ButtonPanel
{
    struct Button
    {
        bool operator==(const Button &o) const { return value1 == o.value1 && value2 == o.value2; }

        std::uint8_t value1 = 0;
        std::uint8_t value2 = 255;
    };

    explicit ButtonPanel(std::size_t buttonCount = 8) : buttons(buttonCount) {}
    bool operator==(const ButtonPanel &o) const
    {
        return panelSetting == o.panelSetting && panelValue1 == o.panelValue1
               && panelValue2 == o.panelValue2 && buttons == o.buttons;
    }

    std::uint8_t panelSetting = 0;
    std::uint16_t panelValue1 = 500;
    std::uint16_t panelValue2 = 200;
    std::vector<Button> buttons;
};

// QEN A. Which of the values a to e are stored depends on the mode.
struct Audio
{
    bool operator==(const Audio &o) const
    {
        return mode == o.mode && a == o.a && b == o.b && c == o.c && d == o.d && e == o.e
               && timeSource == o.timeSource;
    }

    std::uint8_t mode = 1;
    std::uint8_t a = 5;
    std::uint8_t b = 255;
    std::uint8_t c = 5;
    std::uint8_t d = 1;
    std::uint8_t e = 0;
    TimeSource timeSource = TimeSource_None;
};

// QEN D.
struct Dali
{
    bool operator==(const Dali &o) const { return daliInterface == o.daliInterface; }

    std::uint32_t daliInterface = 0xFFFFFFFFu; // none
};

using Block = std::variant<std::monostate, Io, ButtonPanel, Audio, Dali>;

} // namespace RemoteDeviceSettings

// A remote input/output device, button panel, audio or DALI unit, or expansion of the
// controller network (array 20), identified by its key. Universes of the QEN DMX driver
// name a remote device.
class RemoteDevice : public Archive::ObjectBase, public SerialNumbered
{
    STREAM_CLASS_TAG(Quorvel::Tag::RemoteDevice)

public:
    static constexpr std::uint32_t ArrayId = 20;

    // Key type 255 (none) and no settings block: loading sets both.
    RemoteDevice() = default;
    // A device of the key's type with that type's default settings.
    explicit RemoteDevice(const RDKey &key);

    // Gives the settings block of the key's type its defaults; types without settings
    // (UVE and every non-device type) get none.
    void initialiseSettings();

    const RDKey &getKey() const { return m_key; }
    HardwareType getType() const { return HardwareType(m_key.type); }
    // Stores the low byte.
    void setNumber(std::uint32_t number);

    bool portIsInput(std::uint32_t port) const;

    // The settings block of the device's type: null on a device of another type.
    const RemoteDeviceSettings::Io *ioSettings() const
    {
        return settings<RemoteDeviceSettings::Io>();
    }
    RemoteDeviceSettings::Io *ioSettings() { return settings<RemoteDeviceSettings::Io>(); }
    const RemoteDeviceSettings::ButtonPanel *buttonPanelSettings() const
    {
        return settings<RemoteDeviceSettings::ButtonPanel>();
    }
    RemoteDeviceSettings::ButtonPanel *buttonPanelSettings()
    {
        return settings<RemoteDeviceSettings::ButtonPanel>();
    }
    const RemoteDeviceSettings::Audio *audioSettings() const
    {
        return settings<RemoteDeviceSettings::Audio>();
    }
    RemoteDeviceSettings::Audio *audioSettings() { return settings<RemoteDeviceSettings::Audio>(); }
    const RemoteDeviceSettings::Dali *daliSettings() const
    {
        return settings<RemoteDeviceSettings::Dali>();
    }
    RemoteDeviceSettings::Dali *daliSettings() { return settings<RemoteDeviceSettings::Dali>(); }

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    std::uint32_t controllerId = 0xFFFFFFFFu; // array 19

private:
    template <class Block>
    const Block *settings() const
    {
        return std::get_if<Block>(&m_settings);
    }
    template <class Block>
    Block *settings()
    {
        return std::get_if<Block>(&m_settings);
    }
    void loadIo(InStream &in, RemoteDeviceSettings::Io &io);
    void saveIo(OutStream &out, const RemoteDeviceSettings::Io &io) const;

    RDKey m_key;
    RemoteDeviceSettings::Block m_settings;
};
