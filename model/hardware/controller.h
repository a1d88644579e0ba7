#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <variant>
#include <vector>

#include <QString>

#include "frelm_core/device_types.h"
#include "frelm_core/hardware.h"
#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "model/hardware/content_mask.h"
#include "model/hardware/port_config.h"
#include "model/hardware/serial_numbers.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// The settings blocks of the controller types. A controller holds exactly the block of its
// type, so a setting of another type can be neither read nor written by mistake. Settings
// that several types share are small parts that the blocks are made of; the stream order
// of each block is its own (see controller.cpp).
namespace ControllerSettings {

struct DmxRefresh
{
    std::uint8_t dmxRefresh = 1;
};

struct Network
{
    std::uint32_t ipAddress = 0;
    std::uint32_t subnetMask = 0;
};

struct IpAlias
{
    bool ipAliasEnabled = false;
};

struct Dhcp
{
    bool dhcpEnabled = true;
};

struct DmxIn
{
    std::uint8_t dmxInSource = 0; // 0 none, 1..3 the inputs
    std::uint16_t dmxInUniverse = 0xFFFF;
};

struct GpioTiming
{
    std::uint16_t gpioHeldTimeout = 0;
    std::uint16_t gpioRepeatInterval = 0;
    bool gpioCheckAtStartup = false;
    bool gpioConfigIndividually = false;
};

struct TouchScreen
{
    std::uint8_t screenBrightness = 50;
    std::uint8_t screenInactiveBrightness = 25;
    std::uint32_t screenInactiveTimeout = 1;
    std::uint32_t screenOffTimeout = 3;
    bool screenAutoBrightness = true;
    bool screenWakeOnProximity = true;
    std::uint32_t touchDeviceInterfaceId = 0xFFFFFFFFu; // none
};

struct DviOutput
{
    std::int32_t dviXPos = 0;
    std::int32_t dviYPos = 0;
    std::uint16_t dviMultiplier = 1;
    DviResolution dviResolution = DviResolution_Auto;
};

struct EdmxThru
{
    std::uint8_t source = 0;
    std::uint16_t universe = 0xFFFF;
};

struct VideoInputScaling
{
    bool videoInputScalingEnabled = false;
    std::uint16_t videoInputScaleWidth = 1920;
    std::uint16_t videoInputScaleHeight = 1080;
};

// GRD.
struct Grd : DmxRefresh, Network, IpAlias, DmxIn, GpioTiming
{
    TimeSource midiInMtcBus = TimeSource_None;
    std::uint32_t proxiedWnbId = 0xFFFFFFFFu; // none
    std::array<EdmxThru, 2> edmxThru;
    std::uint16_t edmxThruLossTimeout = 0;
    SerialMode serialMode = SerialMode(1);
};

// GRD X.
struct GrdX : DmxRefresh, Network, Dhcp, DmxIn, DviOutput, VideoInputScaling
{
    GrdX() { serialPort2.enabled = false; }

    SerialConfig serialPort2;
    std::uint32_t dviPixelMatrixId = 0xFFFFFFFFu; // none; array 8
};

// WNB, the touch-panel controller.
struct Wnb : DmxRefresh, Network, IpAlias, DmxIn, GpioTiming, TouchScreen
{
    EdmxThru edmxThru;
    std::uint16_t edmxThruLossTimeout = 0;
    bool hasUve = false;
    std::uint32_t daliInterfaceId = 0xFFFFFFFFu; // none
};

// YMR and YMR+, the video controllers.
struct Ymr : DmxRefresh, Network, Dhcp, DmxIn, DviOutput
{
    bool dviEnabled = false;
    std::uint32_t layoutId = 0xFFFFFFFFu; // none; array 23
    std::map<std::uint8_t, ContentMask> contentMasks;
};

// FYB, the touch device.
struct Fyb : TouchScreen
{};

using Block = std::variant<std::monostate, Grd, GrdX, Wnb, Ymr, Fyb>;

} // namespace ControllerSettings

// A playback controller or touch device of a project (array 19): its hardware type, user
// number and name, serial numbers, patch capacity, first serial port, eight general-purpose
// inputs and the settings of its type.
//
// A new controller is given its type with setType before anything else is done with it;
// setType also carries over what the old and the new type share. The typed accessors look
// at the type: a setter of a setting the type lacks does nothing, and the getter answers a
// fixed value.
class Controller : public Archive::ObjectBase, public SerialNumbered
{
    STREAM_CLASS_TAG(Quorvel::Tag::Controller)

public:
    static constexpr std::uint32_t ArrayId = 19;
    static constexpr std::uint32_t GpioPortCount = 8;
    // Mask ids run from 0 to 7; 8 answers "no mask".
    static constexpr std::uint32_t MaxMasks = 8;
    static constexpr std::uint32_t NoMask = 8;

    Controller();

    HardwareType getType() const { return m_type; }
    void setType(HardwareType type);

    // Patch capacities count output channels, standard capacities universes.
    static std::uint32_t getDefaultPatchCapacity(HardwareType type);
    static std::uint32_t getMaxPatchCapacity(HardwareType type);
    static const std::vector<std::uint32_t> &getStandardCapacities(HardwareType type);
    static std::uint32_t getAllowedRemoteDeviceCount(HardwareType type,
                                                     std::uint32_t patchCapacity);

    // The smallest replication whose serial number is exactly `serial`; -1 when none or
    // when the type differs.
    int matchProjectReplication(HardwareType type, const QString &serial) const;

    // Port 0: the first serial port; any other: the GRD X's second port (its defaults on
    // other types).
    const SerialConfig &getSerialConfig(std::uint32_t port) const;

    // Inputs 0..7; a higher index is ignored (and answers the default input).
    const PortConfig &getInputPortConfig(std::uint32_t index) const;
    void setGpioPortType(std::uint32_t index, int value);
    void setGpioPortLowThreshold(std::uint32_t index, int value);
    void setGpioPortHighThreshold(std::uint32_t index, int value);

    // Typed settings; the comment after a getter names the types that have the setting.
    std::uint8_t getDmxRefresh() const; // 1-5
    void setDmxRefresh(std::uint8_t value);
    TimeSource getMidiInMTCBus() const; // 1
    void setMidiInMTCBus(TimeSource value);
    SerialMode getSerialMode() const; // 1
    void setSerialMode(SerialMode value);
    std::uint32_t getProxiedWnbId() const; // 1
    void setProxiedWnbId(std::uint32_t id);
    bool isIPAliasEnabled() const; // 1, 3
    void setIPAliasEnabled(bool enabled);
    bool isDhcpEnabled() const; // 2, 4, 5
    void setDhcpEnabled(bool enabled);
    std::uint32_t getIpAddress() const; // 1-5
    void setIpAddress(std::uint32_t address);
    std::uint32_t getSubnetMask() const; // 1-5
    void setSubnetMask(std::uint32_t mask);

    // eDMX pass-through: on a GRD index 0 is the first and any other the second; a WNB has
    // one and ignores the index.
    std::uint8_t getEdmxThruSource(std::uint32_t index) const;
    void setEdmxThruSource(std::uint32_t index, std::uint8_t source);
    std::uint16_t getEdmxThruUniverse(std::uint32_t index) const;
    void setEdmxThruUniverse(std::uint32_t index, std::uint16_t universe);
    std::uint8_t getEdmxThru1Source() const; // 1, 3
    void setEdmxThru1Source(std::uint8_t source);
    std::uint16_t getEdmxThru1Universe() const; // 1, 3
    void setEdmxThru1Universe(std::uint16_t universe);
    std::uint8_t getEdmxThru2Source() const; // 1
    void setEdmxThru2Source(std::uint8_t source);
    std::uint16_t getEdmxThru2Universe() const; // 1
    void setEdmxThru2Universe(std::uint16_t universe);
    std::uint16_t getEdmxThruLossTimeout() const; // 1, 3
    void setEdmxThruLossTimeout(std::uint16_t timeout);

    std::uint16_t getGpioHeldTimeout() const; // 1, 3
    void setGpioHeldTimeout(std::uint16_t value);
    std::uint16_t getGpioRepeatInterval() const; // 1, 3
    void setGpioRepeatInterval(std::uint16_t value);
    bool getGpioCheckAtStartup() const; // 1, 3
    void setGpioCheckAtStartup(bool value);
    bool getGpioConfigIndividually() const; // 1, 3
    void setGpioConfigIndividually(bool value);

    std::uint8_t getDmxInSource() const; // 1-5
    void setDmxInSource(std::uint8_t source);
    std::uint16_t getDmxInUniverse() const; // 1-5
    void setDmxInUniverse(std::uint16_t universe);

    std::uint32_t getDviPixelMatrixId() const; // 2
    void setDviPixelMatrixId(std::uint32_t id);
    bool isDviEnabled() const; // 4, 5
    void setDviEnabled(bool enabled);
    int getDviXPos() const; // 2, 4, 5
    void setDviXPos(int x);
    int getDviYPos() const; // 2, 4, 5
    void setDviYPos(int y);
    std::uint16_t getDviMultiplier() const; // 2, 4, 5
    void setDviMultiplier(std::uint16_t multiplier);
    DviResolution getDviResolution() const; // 2, 4, 5
    void setDviResolution(DviResolution resolution);

    // Serial port 2 and video input scaling (2).
    bool isSerial2Enabled() const;
    void setSerial2Enabled(bool enabled);
    std::uint32_t getSerial2BaudRate() const;
    void setSerial2BaudRate(std::uint32_t rate);
    std::uint8_t getSerial2DataBits() const;
    void setSerial2DataBits(std::uint8_t bits);
    std::uint8_t getSerial2StopBits() const;
    void setSerial2StopBits(std::uint8_t bits);
    SerialPort::Parity getSerial2Parity() const;
    void setSerial2Parity(SerialPort::Parity parity);
    bool isVideoInputScalingEnabled() const;
    void setVideoInputScalingEnabled(bool enabled);
    std::uint16_t getVideoInputScaleWidth() const;
    void setVideoInputScaleWidth(std::uint16_t width);
    std::uint16_t getVideoInputScaleHeight() const;
    void setVideoInputScaleHeight(std::uint16_t height);

    // Touch screens (3, 6).
    std::uint8_t getTouchDeviceScreenBrightness() const;
    void setTouchDeviceScreenBrightness(std::uint8_t value);
    std::uint8_t getTouchDeviceScreenInactiveBrightness() const;
    void setTouchDeviceScreenInactiveBrightness(std::uint8_t value);
    std::uint32_t getTouchDeviceScreenInactiveTimeout() const;
    void setTouchDeviceScreenInactiveTimeout(std::uint32_t value);
    std::uint32_t getTouchDeviceScreenOffTimeout() const;
    void setTouchDeviceScreenOffTimeout(std::uint32_t value);
    bool getTouchDeviceScreenAutoBrightness() const;
    void setTouchDeviceScreenAutoBrightness(bool value);
    bool getTouchDeviceScreenWakeOnProximity() const;
    void setTouchDeviceScreenWakeOnProximity(bool value);
    std::uint32_t getTouchDeviceInterfaceId() const;
    void setTouchDeviceInterfaceId(std::uint32_t id);

    bool hasUVE() const; // 3
    void setHasUve(bool value);
    std::uint32_t getDaliInterfaceId() const; // 3
    void setDaliInterfaceId(std::uint32_t id);
    std::uint32_t getLayoutId() const; // 4, 5
    void setLayoutId(std::uint32_t id);

    // Content masks of a video controller (4, 5); other types have none and take none.
    // Mask ids are compared as one byte.
    int createMask(); // the id used, -1 when ids 0..7 are all used
    bool insertMask(std::uint32_t id, const ContentMask &mask);
    void deleteMask(std::uint32_t id);
    bool maskExists(std::uint32_t id) const;
    std::uint32_t findFirstMask() const; // NoMask without masks
    std::uint32_t findLastMask() const;
    std::uint32_t findNextMask(std::uint32_t id) const;
    std::uint32_t findPrevMask(std::uint32_t id) const;
    const ContentMask *getMask(std::uint32_t id) const; // null when absent
    ContentMask *getMask(std::uint32_t id);
    const std::map<std::uint8_t, ContentMask> &getMasks() const;

    // The settings block of the current type, for reading it whole.
    const ControllerSettings::Block &getSettings() const { return m_settings; }

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    std::uint32_t patchCapacity = 512; // output channels
    std::uint32_t auxiliaryId = 0xFFFFFFFFu;
    // Stores the text with every line feed as a blank.
    void setName(const QString &text);

    std::uint16_t number = 0;
    QString name;
    std::uint32_t auxiliaryMode = 2;
    SerialConfig serialPort1; // always enabled; the flag is not stored
    std::uint32_t auxiliaryValue = 0xFFFFFFFFu;
    bool auxiliaryFlag1 = false;
    bool auxiliaryFlag2 = false;
    bool auxiliaryFlag3 = false;

private:
    template <class Part>
    const Part *part() const;
    template <class Part>
    Part *part();
    // The pass-through of a GRD (by index) or of a WNB; null on other types.
    const ControllerSettings::EdmxThru *edmxThru(std::uint32_t index) const;
    ControllerSettings::EdmxThru *edmxThru(std::uint32_t index);

    HardwareType m_type = HardwareType_Unknown;
    std::array<PortConfig, GpioPortCount> m_gpioPorts;
    ControllerSettings::Block m_settings;
};
