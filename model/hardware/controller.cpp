/*
 * Holds a controller's common settings plus one block of type-specific settings in the variant
 * m_settings (Grd, GrdX, Wnb, Ymr, Fyb or none), chosen by the hardware type. part<Part>() returns
 * the block when its type derives from the requested part. Every typed getter and setter goes
 * through it, so a setting the current type lacks reads as a fixed fallback and ignores writes.
 * setType swaps in a fresh block, copies the shared parts over from the old one, and sets the
 * patch capacity. load reads the type first, builds that type's empty block, and lets the matching
 * loadBlock overload fill it; save writes every field in the same order.
 */
#include "model/hardware/controller.h"

#include <type_traits>

#include "frelm_core/record_names.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

using namespace ControllerSettings;

namespace {

// What setType takes from the old type's block into the new one; the values are those a
// type without the setting hands over.
struct CarriedSettings
{
    bool networkFlag = false; // IP alias on, or DHCP off
    Network network;
    DmxIn dmxIn;
    GpioTiming gpioTiming;
    TouchScreen touchScreen;
    VideoInputScaling videoInputScaling;
};

// Parts the old block lacks keep their defaults. Example: from a GRD X with DHCP on, networkFlag
// is false and network stays default, so a dynamic address is never handed on as a fixed one.
CarriedSettings carriedFrom(const Block &block)
{
    CarriedSettings carried;
    if (const Grd *grd = std::get_if<Grd>(&block)) {
        // A GRD hands on its IP alias flag, network, DMX in and GPIO timing, but no touch screen
        // or video scaling.
        carried.networkFlag = grd->ipAliasEnabled;
        carried.network = *grd;
        carried.dmxIn = *grd;
        carried.gpioTiming = *grd;
    } else if (const GrdX *grdX = std::get_if<GrdX>(&block)) {
        // A fixed address is the GRD X's counterpart of an IP alias.
        carried.networkFlag = !grdX->dhcpEnabled;
        // With DHCP on, the GRD X's current address is not copied.
        if (carried.networkFlag)
            carried.network = *grdX;
        carried.dmxIn = *grdX;
        carried.videoInputScaling = *grdX;
    } else if (const Wnb *wnb = std::get_if<Wnb>(&block)) {
        carried.networkFlag = wnb->ipAliasEnabled;
        carried.network = *wnb;
        carried.dmxIn = *wnb;
        carried.gpioTiming = *wnb;
        carried.touchScreen = *wnb;
    } else if (const Fyb *fyb = std::get_if<Fyb>(&block)) {
        // An FYB hands on only its touch screen.
        carried.touchScreen = *fyb;
    }
    return carried;
}

bool isVideoController(HardwareType type)
{
    // Both video types share the Ymr block, which is why setType keeps it when switching between
    // them.
    return type == HardwareType_YMR || type == HardwareType_YMRPlus;
}

// A GRD X or video controller takes the carried address only as a fixed address.
Network fixedAddress(const CarriedSettings &carried)
{
    // With the flag off, the new block gets a default Network rather than the old address.
    return carried.networkFlag ? carried.network : Network();
}

// Returned by reference for an out-of-range GPIO index, so it needs static storage; it is never
// written.
const PortConfig defaultPort;
// Types without a GrdX block report a second serial port that is disabled and otherwise holds
// SerialConfig defaults.
const SerialConfig defaultSerialPort2 = [] {
    SerialConfig config;
    config.enabled = false;
    return config;
}();
const VideoInputScaling defaultVideoInputScaling;
// An empty map returned by reference when the block is not a Ymr.
const std::map<std::uint8_t, ContentMask> noMasks;

std::uint8_t readU8(InStream &in)
{
    // Used for enums stored as one byte; the byte is cast to the enum by the caller.
    std::uint8_t value = 0;
    in >> value;
    return value;
}

// Some archives wrote one more word after every subnet mask.
void skipWordAfterSubnetMask(InStream &in)
{
    // The extra word is present below 112 and from 120 through 124: version 110 and 122 have it,
    // 115 and 125 do not. It is read and dropped, and writeNetwork never writes it.
    if (in.version < 112 || (in.version >= 120 && in.version <= 124)) {
        std::uint32_t skipped = 0;
        in >> skipped;
    }
}

void readNetwork(InStream &in, Network &network)
{
    in >> network.ipAddress >> network.subnetMask;
    skipWordAfterSubnetMask(in);
}

void writeNetwork(OutStream &out, const Network &network)
{
    out << network.ipAddress << network.subnetMask;
}

void readTouchScreen(InStream &in, TouchScreen &screen)
{
    in >> screen.screenBrightness >> screen.screenInactiveBrightness >> screen.screenInactiveTimeout
        >> screen.screenOffTimeout >> screen.screenAutoBrightness >> screen.screenWakeOnProximity;
}

void writeTouchScreen(OutStream &out, const TouchScreen &screen)
{
    out << screen.screenBrightness << screen.screenInactiveBrightness
        << screen.screenInactiveTimeout << screen.screenOffTimeout << screen.screenAutoBrightness
        << screen.screenWakeOnProximity;
}

// GPIO held timeout and repeat interval arrived with version 104; the configured-
// individually flag with `individuallySince` (older controllers configured each input).
void readGpioTiming(InStream &in, GpioTiming &gpio, std::uint16_t individuallySince)
{
    // Zeroed first, so an archive before 104 loads 0 instead of the block's earlier values.
    gpio.gpioHeldTimeout = 0;
    gpio.gpioRepeatInterval = 0;
    if (in.version >= 104)
        in >> gpio.gpioHeldTimeout >> gpio.gpioRepeatInterval;
    in >> gpio.gpioCheckAtStartup;
    // Archives older than individuallySince load true. GRD passes 126 and WNB passes 129.
    gpio.gpioConfigIndividually = true;
    if (in.version >= individuallySince)
        in >> gpio.gpioConfigIndividually;
}

void writeGpioTiming(OutStream &out, const GpioTiming &gpio)
{
    out << gpio.gpioHeldTimeout << gpio.gpioRepeatInterval << gpio.gpioCheckAtStartup
        << gpio.gpioConfigIndividually;
}

void loadBlock(InStream &in, Grd &grd)
{
    in >> grd.dmxRefresh;
    grd.midiInMtcBus = TimeSource(readU8(in));
    // The GRD's configured-individually flag is stored from version 126.
    readGpioTiming(in, grd, 126);
    in >> grd.ipAliasEnabled;
    readNetwork(in, grd);
    in >> grd.proxiedWnbId;
    // Each pass-through entry is stored as source, then universe, in array order.
    for (EdmxThru &thru : grd.edmxThru)
        in >> thru.source >> thru.universe;
    in >> grd.edmxThruLossTimeout >> grd.dmxInSource >> grd.dmxInUniverse;
    grd.serialMode = SerialMode(readU8(in));
}

void saveBlock(OutStream &out, const Grd &grd)
{
    // The write order mirrors loadBlock exactly. A new field must go in the same place in both,
    // with a version check in load.
    out << grd.dmxRefresh << static_cast<std::uint8_t>(grd.midiInMtcBus);
    writeGpioTiming(out, grd);
    out << grd.ipAliasEnabled;
    writeNetwork(out, grd);
    out << grd.proxiedWnbId;
    for (const EdmxThru &thru : grd.edmxThru)
        out << thru.source << thru.universe;
    out << grd.edmxThruLossTimeout << grd.dmxInSource << grd.dmxInUniverse
        << static_cast<std::uint8_t>(grd.serialMode);
}

void loadBlock(InStream &in, GrdX &grdX)
{
    in >> grdX.dmxRefresh;
    // The second port's enable flag is missing before version 56 and in version 62.
    grdX.serialPort2.enabled = true;
    // Version 55 or 62 has no flag and loads enabled; 56 or 63 reads it.
    if (in.version >= 56 && in.version != 62)
        in >> grdX.serialPort2.enabled;
    in >> grdX.serialPort2.baudRate >> grdX.serialPort2.dataBits >> grdX.serialPort2.stopBits;
    grdX.serialPort2.parity = SerialPort::Parity(readU8(in));
    readNetwork(in, grdX);
    in >> grdX.dhcpEnabled >> grdX.dviPixelMatrixId;
    // Positions are stored as unsigned words and cast to signed, so 0xFFFFFFFF loads as -1. save
    // casts them back the same way.
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    in >> x >> y >> grdX.dviMultiplier;
    grdX.dviXPos = static_cast<std::int32_t>(x);
    grdX.dviYPos = static_cast<std::int32_t>(y);
    // The DVI resolution arrived with version 134.
    grdX.dviResolution = DviResolution_Auto;
    if (in.version >= 134)
        grdX.dviResolution = DviResolution(readU8(in));
    in >> grdX.dmxInSource >> grdX.dmxInUniverse;
    // Video input scaling arrived with version 69.
    static_cast<VideoInputScaling &>(grdX) = VideoInputScaling();
    // The scaling part is reset first, so an archive before 69 loads default scaling.
    if (in.version >= 69)
        in >> grdX.videoInputScalingEnabled >> grdX.videoInputScaleWidth
            >> grdX.videoInputScaleHeight;
}

void saveBlock(OutStream &out, const GrdX &grdX)
{
    out << grdX.dmxRefresh << grdX.serialPort2.enabled << grdX.serialPort2.baudRate
        << grdX.serialPort2.dataBits << grdX.serialPort2.stopBits
        << static_cast<std::uint8_t>(grdX.serialPort2.parity);
    writeNetwork(out, grdX);
    // Unlike load, no version check: the enable flag, resolution and scaling are always written.
    out << grdX.dhcpEnabled << grdX.dviPixelMatrixId << static_cast<std::uint32_t>(grdX.dviXPos)
        << static_cast<std::uint32_t>(grdX.dviYPos) << grdX.dviMultiplier
        << static_cast<std::uint8_t>(grdX.dviResolution) << grdX.dmxInSource << grdX.dmxInUniverse
        << grdX.videoInputScalingEnabled << grdX.videoInputScaleWidth << grdX.videoInputScaleHeight;
}

void loadBlock(InStream &in, Wnb &wnb)
{
    in >> wnb.dmxRefresh >> wnb.ipAliasEnabled;
    readNetwork(in, wnb);
    in >> wnb.dmxInSource >> wnb.dmxInUniverse;
    // The eDMX pass-through arrived with version 10.
    wnb.edmxThru = EdmxThru();
    wnb.edmxThruLossTimeout = 0;
    // Reset first, so archives before version 10 load an empty pass-through and a timeout of 0.
    if (in.version >= 10)
        in >> wnb.edmxThru.source >> wnb.edmxThru.universe >> wnb.edmxThruLossTimeout;
    readTouchScreen(in, wnb);
    in >> wnb.hasUve >> wnb.daliInterfaceId;
    // The WNB's configured-individually flag is stored from version 129.
    readGpioTiming(in, wnb, 129);
    in >> wnb.touchDeviceInterfaceId;
}

void saveBlock(OutStream &out, const Wnb &wnb)
{
    out << wnb.dmxRefresh << wnb.ipAliasEnabled;
    writeNetwork(out, wnb);
    out << wnb.dmxInSource << wnb.dmxInUniverse << wnb.edmxThru.source << wnb.edmxThru.universe
        << wnb.edmxThruLossTimeout;
    writeTouchScreen(out, wnb);
    out << wnb.hasUve << wnb.daliInterfaceId;
    writeGpioTiming(out, wnb);
    out << wnb.touchDeviceInterfaceId;
}

void loadBlock(InStream &in, Ymr &ymr)
{
    // From 66 the refresh, network and DHCP flag are stored in that order.
    if (in.version >= 66) {
        in >> ymr.dmxRefresh;
        readNetwork(in, ymr);
        in >> ymr.dhcpEnabled;
    } else {
        // Before version 66 one word stood where the network settings are now.
        std::uint32_t skipped = 0;
        in >> skipped;
        // Archives before 66 load refresh 1, no address, and DHCP on.
        ymr.dmxRefresh = 1;
        static_cast<Network &>(ymr) = Network();
        ymr.dhcpEnabled = true;
    }
    // The DVI output arrived with version 124.
    ymr.dviEnabled = false;
    static_cast<DviOutput &>(ymr) = DviOutput();
    // From 124: the enable flag, X, Y, multiplier, then a one-byte resolution. Older archives load
    // DVI off with DviOutput defaults.
    if (in.version >= 124) {
        in >> ymr.dviEnabled >> ymr.dviXPos >> ymr.dviYPos >> ymr.dviMultiplier;
        ymr.dviResolution = DviResolution(readU8(in));
    }
    // DMX in arrived with version 66.
    static_cast<DmxIn &>(ymr) = DmxIn();
    // Older archives load DmxIn defaults.
    if (in.version >= 66)
        in >> ymr.dmxInSource >> ymr.dmxInUniverse;
    in >> ymr.layoutId;
    // Content masks arrived with version 62.
    ymr.contentMasks.clear();
    // That is, from 62. The map is cleared first, so older archives load no masks.
    if (in.version > 61)
        in >> ymr.contentMasks;
}

void saveBlock(OutStream &out, const Ymr &ymr)
{
    out << ymr.dmxRefresh;
    writeNetwork(out, ymr);
    // Every Ymr field is written with no check, in load's order for version 124 and later.
    out << ymr.dhcpEnabled << ymr.dviEnabled << ymr.dviXPos << ymr.dviYPos << ymr.dviMultiplier
        << static_cast<std::uint8_t>(ymr.dviResolution) << ymr.dmxInSource << ymr.dmxInUniverse
        << ymr.layoutId << ymr.contentMasks;
}

void loadBlock(InStream &in, Fyb &fyb)
{
    readTouchScreen(in, fyb);
    in >> fyb.touchDeviceInterfaceId;
}

void saveBlock(OutStream &out, const Fyb &fyb)
{
    writeTouchScreen(out, fyb);
    out << fyb.touchDeviceInterfaceId;
}

// A type without settings stores nothing.
void loadBlock(InStream &, std::monostate &) {}
void saveBlock(OutStream &, const std::monostate &) {}

// The empty block of a type, for loading; monostate for a type without settings.
Block emptyBlockOf(HardwareType type)
{
    // An unknown type gets no block, so load reads no block bytes for it.
    switch (type) {
    case HardwareType_GRD: return Grd();
    case HardwareType_GRDX: return GrdX();
    case HardwareType_WNB: return Wnb();
    case HardwareType_YMR:
    // Both video types load the same block layout.
    case HardwareType_YMRPlus: return Ymr();
    case HardwareType_FYB: return Fyb();
    default: return std::monostate();
    }
}

} // namespace

Controller::Controller() = default;

template <class Part>
const Part *Controller::part() const
{
    // std::visit calls the lambda for the held alternative, and is_base_of_v decides at compile
    // time whether that block has the part. Example: part<Network>() on a Grd returns its Network
    // base; on monostate it returns nullptr. is_base_of_v of a class with itself is true, so
    // part<Grd>() on a Grd returns the block.
    return std::visit(
        [](const auto &block) -> const Part * {
            using BlockType = std::decay_t<decltype(block)>;
            if constexpr (std::is_base_of_v<Part, BlockType>)
                return &block;
            else
                return nullptr;
        },
        m_settings);
}

template <class Part>
Part *Controller::part()
{
    // Reuses the const lookup; the const_cast acts on an object that is itself non-const.
    return const_cast<Part *>(static_cast<const Controller *>(this)->part<Part>());
}

// ---------------------------------------------------------------------------------------
// Type changes and capacities

void Controller::setType(HardwareType type)
{
    const HardwareType old = m_type;
    // m_type is set before the same-type return, so calling with the current type leaves the
    // block, ports and capacity as they are.
    m_type = type;
    if (old == type)
        return;

    // Taken before m_settings is replaced, because the old block is gone afterwards.
    const CarriedSettings carried = carriedFrom(m_settings);
    // GPIO ports survive only when leaving a GRD or WNB. GRD to WNB keeps them, and GRD X to GRD
    // clears them.
    if (old != HardwareType_GRD && old != HardwareType_WNB)
        m_gpioPorts.fill(PortConfig());

    switch (type) {
    case HardwareType_GRD: {
        Grd grd;
        static_cast<GpioTiming &>(grd) = carried.gpioTiming;
        grd.ipAliasEnabled = carried.networkFlag;
        // The GRD takes the carried network as it is, with its alias flag.
        static_cast<Network &>(grd) = carried.network;
        static_cast<DmxIn &>(grd) = carried.dmxIn;
        m_settings = grd;
        // These capacities equal getDefaultPatchCapacity for GRD, GRD X and WNB, so any earlier
        // custom capacity is dropped.
        patchCapacity = 1024;
        break;
    }
    case HardwareType_GRDX: {
        GrdX grdX;
        // A GRD X takes the address only if the old type had IP alias on or DHCP off. Example: a
        // WNB with alias on and an address becomes a GRD X with that address and DHCP off.
        static_cast<Network &>(grdX) = fixedAddress(carried);
        grdX.dhcpEnabled = !carried.networkFlag;
        static_cast<DmxIn &>(grdX) = carried.dmxIn;
        static_cast<VideoInputScaling &>(grdX) = carried.videoInputScaling;
        m_settings = grdX;
        patchCapacity = 10240;
        break;
    }
    case HardwareType_WNB: {
        Wnb wnb;
        wnb.ipAliasEnabled = carried.networkFlag;
        // The WNB takes the network as carried, which is a default one when the old type had none.
        static_cast<Network &>(wnb) = carried.network;
        // Source 1 is not a DMX-in source a WNB can take over.
        if (carried.dmxIn.dmxInSource != 1)
            static_cast<DmxIn &>(wnb) = carried.dmxIn;
        // The touch screen and GPIO timing come from a WNB or FYB, and from a GRD for GPIO timing
        // only.
        static_cast<TouchScreen &>(wnb) = carried.touchScreen;
        static_cast<GpioTiming &>(wnb) = carried.gpioTiming;
        m_settings = wnb;
        patchCapacity = 512;
        break;
    }
    case HardwareType_YMR:
    case HardwareType_YMRPlus: {
        // Between the two video controllers everything stays.
        if (isVideoController(old))
            break;
        // Coming from a non-video type, a fresh Ymr takes only network and DMX in; DVI, layout and
        // masks start empty. patchCapacity is not set on this path.
        Ymr ymr;
        static_cast<Network &>(ymr) = fixedAddress(carried);
        ymr.dhcpEnabled = !carried.networkFlag;
        static_cast<DmxIn &>(ymr) = carried.dmxIn;
        m_settings = ymr;
        break;
    }
    case HardwareType_FYB: {
        Fyb fyb;
        static_cast<TouchScreen &>(fyb) = carried.touchScreen;
        m_settings = fyb;
        // An FYB has no patch capacity.
        patchCapacity = 0;
        break;
    }
    // Types without a block keep their current patchCapacity.
    default: m_settings = std::monostate(); break;
    }
}

std::uint32_t Controller::getDefaultPatchCapacity(HardwareType type)
{
    switch (type) {
    case HardwareType_GRD: return 1024;
    case HardwareType_GRDX: return 10240;
    case HardwareType_WNB: return 512;
    case HardwareType_YMR:
    case HardwareType_YMRPlus: return 256000;
    default: return 0;
    }
}

std::uint32_t Controller::getMaxPatchCapacity(HardwareType type)
{
    switch (type) {
    case HardwareType_GRD: return 2048;
    case HardwareType_WNB: return 512;
    case HardwareType_GRDX:
    case HardwareType_YMR:
    // The maximum is the last standard capacity times 512: GRD X 100 × 512 = 51200, YMR 1500 × 512
    // = 768000, YMR Plus 3000 × 512 = 1536000.
    case HardwareType_YMRPlus: return getStandardCapacities(type).back() * 512;
    default: return 0;
    }
}

const std::vector<std::uint32_t> &Controller::getStandardCapacities(HardwareType type)
{
    // Function-local statics, so the returned references stay valid for the whole run.
    static const std::vector<std::uint32_t> grdX = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    static const std::vector<std::uint32_t> ymr = {50, 100, 250, 500, 1000, 1500};
    static const std::vector<std::uint32_t> ymrPlus = {50, 100, 250, 500, 1000, 1500, 3000};
    static const std::vector<std::uint32_t> none;
    switch (type) {
    case HardwareType_GRDX: return grdX;
    case HardwareType_YMR: return ymr;
    case HardwareType_YMRPlus: return ymrPlus;
    default: return none;
    }
}

std::uint32_t Controller::getAllowedRemoteDeviceCount(HardwareType type,
                                                      std::uint32_t patchCapacity)
{
    switch (type) {
    case HardwareType_GRD:
        // For a GRD, 2048 gives 64, 1024 gives 32, and any other capacity gives 16.
        if (patchCapacity == 2048)
            return 64;
        return patchCapacity == 1024 ? 32 : 16;
    case HardwareType_WNB: return 16;
    case HardwareType_GRDX:
    case HardwareType_YMR:
    // The capacity does not matter for these three types.
    case HardwareType_YMRPlus: return 100;
    default: return 0;
    }
}

int Controller::matchProjectReplication(HardwareType type, const QString &serial) const
{
    // A type other than the controller's own never matches, even with a matching serial.
    if (type != m_type)
        return -1;
    // The map is ordered by replication id, so the first match is the smallest.
    for (const auto &entry : getSerialNumbers()) {
        if (entry.second == serial)
            return static_cast<int>(entry.first);
    }
    return -1;
}

// ---------------------------------------------------------------------------------------
// Ports

const SerialConfig &Controller::getSerialConfig(std::uint32_t port) const
{
    // Port 0 is the first serial port on every type; any other number means the second port.
    if (port == 0)
        return serialPort1;
    const GrdX *grdX = part<GrdX>();
    // Types without a GrdX block get the shared disabled default.
    return grdX ? grdX->serialPort2 : defaultSerialPort2;
}

const PortConfig &Controller::getInputPortConfig(std::uint32_t index) const
{
    // An index out of range gets the shared default, not a port of its own.
    return index < GpioPortCount ? m_gpioPorts[index] : defaultPort;
}

void Controller::setGpioPortType(std::uint32_t index, int value)
{
    // An index out of range is ignored. The value keeps only its low 8 bits, so 300 stores 44.
    if (index < GpioPortCount)
        m_gpioPorts[index].type = static_cast<std::uint8_t>(value);
}

void Controller::setGpioPortLowThreshold(std::uint32_t index, int value)
{
    if (index < GpioPortCount)
        m_gpioPorts[index].lowThreshold = static_cast<std::uint8_t>(value);
}

void Controller::setGpioPortHighThreshold(std::uint32_t index, int value)
{
    if (index < GpioPortCount)
        m_gpioPorts[index].highThreshold = static_cast<std::uint8_t>(value);
}

// ---------------------------------------------------------------------------------------
// Typed settings. Each getter answers the value of the current type's block, or the fixed
// value of the last argument for a type without the setting; each setter writes the block
// of the current type only.

#define CONTROLLER_SETTING(Part, Type, getter, setter, field, otherTypesGive)                      \
    Type Controller::getter() const                                                                \
    {                                                                                              \
        const Part *settings = part<Part>();                                                       \
        return settings ? settings->field : (otherTypesGive);                                      \
    }                                                                                              \
    void Controller::setter(Type value)                                                            \
    {                                                                                              \
        if (Part *settings = part<Part>())                                                         \
            settings->field = value;                                                               \
    }

// Each line expands to one getter and one setter. Part may be a shared base such as Network or
// DmxIn, answered by any block that derives from it, or a whole block such as Grd. For example,
// getIpAddress returns 0 when there is no block, and setIpAddress then does nothing.
CONTROLLER_SETTING(DmxRefresh, std::uint8_t, getDmxRefresh, setDmxRefresh, dmxRefresh, 255)
CONTROLLER_SETTING(Grd, TimeSource, getMidiInMTCBus, setMidiInMTCBus, midiInMtcBus, TimeSource_None)
CONTROLLER_SETTING(Grd, SerialMode, getSerialMode, setSerialMode, serialMode, SerialMode(0))
CONTROLLER_SETTING(Grd, std::uint32_t, getProxiedWnbId, setProxiedWnbId, proxiedWnbId, 0xFFFFFFFFu)
CONTROLLER_SETTING(IpAlias, bool, isIPAliasEnabled, setIPAliasEnabled, ipAliasEnabled, false)
CONTROLLER_SETTING(Dhcp, bool, isDhcpEnabled, setDhcpEnabled, dhcpEnabled, false)
CONTROLLER_SETTING(Network, std::uint32_t, getIpAddress, setIpAddress, ipAddress, 0)
CONTROLLER_SETTING(Network, std::uint32_t, getSubnetMask, setSubnetMask, subnetMask, 0)
CONTROLLER_SETTING(GpioTiming, std::uint16_t, getGpioHeldTimeout, setGpioHeldTimeout,
                   gpioHeldTimeout, 0)
CONTROLLER_SETTING(GpioTiming, std::uint16_t, getGpioRepeatInterval, setGpioRepeatInterval,
                   gpioRepeatInterval, 0)
CONTROLLER_SETTING(GpioTiming, bool, getGpioCheckAtStartup, setGpioCheckAtStartup,
                   gpioCheckAtStartup, false)
CONTROLLER_SETTING(GpioTiming, bool, getGpioConfigIndividually, setGpioConfigIndividually,
                   gpioConfigIndividually, false)
CONTROLLER_SETTING(DmxIn, std::uint8_t, getDmxInSource, setDmxInSource, dmxInSource, 0)
CONTROLLER_SETTING(DmxIn, std::uint16_t, getDmxInUniverse, setDmxInUniverse, dmxInUniverse, 0)
CONTROLLER_SETTING(GrdX, std::uint32_t, getDviPixelMatrixId, setDviPixelMatrixId, dviPixelMatrixId,
                   0xFFFFFFFFu)
CONTROLLER_SETTING(Ymr, bool, isDviEnabled, setDviEnabled, dviEnabled, false)
CONTROLLER_SETTING(DviOutput, int, getDviXPos, setDviXPos, dviXPos, 0)
CONTROLLER_SETTING(DviOutput, int, getDviYPos, setDviYPos, dviYPos, 0)
CONTROLLER_SETTING(DviOutput, std::uint16_t, getDviMultiplier, setDviMultiplier, dviMultiplier, 1)
CONTROLLER_SETTING(DviOutput, DviResolution, getDviResolution, setDviResolution, dviResolution,
                   DviResolution_Auto)
CONTROLLER_SETTING(GrdX, bool, isSerial2Enabled, setSerial2Enabled, serialPort2.enabled,
                   defaultSerialPort2.enabled)
CONTROLLER_SETTING(GrdX, std::uint32_t, getSerial2BaudRate, setSerial2BaudRate,
                   serialPort2.baudRate, defaultSerialPort2.baudRate)
CONTROLLER_SETTING(GrdX, std::uint8_t, getSerial2DataBits, setSerial2DataBits, serialPort2.dataBits,
                   defaultSerialPort2.dataBits)
CONTROLLER_SETTING(GrdX, std::uint8_t, getSerial2StopBits, setSerial2StopBits, serialPort2.stopBits,
                   defaultSerialPort2.stopBits)
CONTROLLER_SETTING(GrdX, SerialPort::Parity, getSerial2Parity, setSerial2Parity, serialPort2.parity,
                   defaultSerialPort2.parity)
CONTROLLER_SETTING(VideoInputScaling, bool, isVideoInputScalingEnabled, setVideoInputScalingEnabled,
                   videoInputScalingEnabled, defaultVideoInputScaling.videoInputScalingEnabled)
CONTROLLER_SETTING(VideoInputScaling, std::uint16_t, getVideoInputScaleWidth,
                   setVideoInputScaleWidth, videoInputScaleWidth,
                   defaultVideoInputScaling.videoInputScaleWidth)
CONTROLLER_SETTING(VideoInputScaling, std::uint16_t, getVideoInputScaleHeight,
                   setVideoInputScaleHeight, videoInputScaleHeight,
                   defaultVideoInputScaling.videoInputScaleHeight)
CONTROLLER_SETTING(TouchScreen, std::uint8_t, getTouchDeviceScreenBrightness,
                   setTouchDeviceScreenBrightness, screenBrightness, 0)
CONTROLLER_SETTING(TouchScreen, std::uint8_t, getTouchDeviceScreenInactiveBrightness,
                   setTouchDeviceScreenInactiveBrightness, screenInactiveBrightness, 0)
CONTROLLER_SETTING(TouchScreen, std::uint32_t, getTouchDeviceScreenInactiveTimeout,
                   setTouchDeviceScreenInactiveTimeout, screenInactiveTimeout, 0)
CONTROLLER_SETTING(TouchScreen, std::uint32_t, getTouchDeviceScreenOffTimeout,
                   setTouchDeviceScreenOffTimeout, screenOffTimeout, 0)
CONTROLLER_SETTING(TouchScreen, bool, getTouchDeviceScreenAutoBrightness,
                   setTouchDeviceScreenAutoBrightness, screenAutoBrightness, false)
CONTROLLER_SETTING(TouchScreen, bool, getTouchDeviceScreenWakeOnProximity,
                   setTouchDeviceScreenWakeOnProximity, screenWakeOnProximity, false)
CONTROLLER_SETTING(TouchScreen, std::uint32_t, getTouchDeviceInterfaceId, setTouchDeviceInterfaceId,
                   touchDeviceInterfaceId, 0xFFFFFFFFu)
CONTROLLER_SETTING(Wnb, bool, hasUVE, setHasUve, hasUve, false)
CONTROLLER_SETTING(Wnb, std::uint32_t, getDaliInterfaceId, setDaliInterfaceId, daliInterfaceId,
                   0xFFFFFFFFu)
CONTROLLER_SETTING(Ymr, std::uint32_t, getLayoutId, setLayoutId, layoutId, 0xFFFFFFFFu)
CONTROLLER_SETTING(Grd, std::uint8_t, getEdmxThru2Source, setEdmxThru2Source, edmxThru[1].source,
                   255)
CONTROLLER_SETTING(Grd, std::uint16_t, getEdmxThru2Universe, setEdmxThru2Universe,
                   edmxThru[1].universe, 0xFFFF)

#undef CONTROLLER_SETTING

const EdmxThru *Controller::edmxThru(std::uint32_t index) const
{
    // On a GRD, index 0 is the first entry and any other index the second, so index 5 reads the
    // same entry as index 1. A WNB's single entry serves every index.
    if (const Grd *grd = part<Grd>())
        return &grd->edmxThru[index == 0 ? 0 : 1];
    if (const Wnb *wnb = part<Wnb>())
        return &wnb->edmxThru;
    return nullptr;
}

EdmxThru *Controller::edmxThru(std::uint32_t index)
{
    return const_cast<EdmxThru *>(static_cast<const Controller *>(this)->edmxThru(index));
}

std::uint8_t Controller::getEdmxThruSource(std::uint32_t index) const
{
    const EdmxThru *thru = edmxThru(index);
    // With no pass-through, the source reads 0 here, while getEdmxThru1Source reads 255.
    return thru ? thru->source : 0;
}

void Controller::setEdmxThruSource(std::uint32_t index, std::uint8_t source)
{
    if (EdmxThru *thru = edmxThru(index))
        thru->source = source;
}

std::uint16_t Controller::getEdmxThruUniverse(std::uint32_t index) const
{
    const EdmxThru *thru = edmxThru(index);
    // With no pass-through, the universe reads 0xFFFF.
    return thru ? thru->universe : 0xFFFF;
}

void Controller::setEdmxThruUniverse(std::uint32_t index, std::uint16_t universe)
{
    if (EdmxThru *thru = edmxThru(index))
        thru->universe = universe;
}

std::uint8_t Controller::getEdmxThru1Source() const
{
    const EdmxThru *thru = edmxThru(0);
    // The fallback of 255 differs from getEdmxThruSource's 0.
    return thru ? thru->source : 255;
}

void Controller::setEdmxThru1Source(std::uint8_t source)
{
    setEdmxThruSource(0, source);
}

std::uint16_t Controller::getEdmxThru1Universe() const
{
    return getEdmxThruUniverse(0);
}

void Controller::setEdmxThru1Universe(std::uint16_t universe)
{
    setEdmxThruUniverse(0, universe);
}

std::uint16_t Controller::getEdmxThruLossTimeout() const
{
    if (const Grd *grd = part<Grd>())
        return grd->edmxThruLossTimeout;
    if (const Wnb *wnb = part<Wnb>())
        return wnb->edmxThruLossTimeout;
    // 0xFFFF when the type has no pass-through.
    return 0xFFFF;
}

void Controller::setEdmxThruLossTimeout(std::uint16_t timeout)
{
    // A Grd is tried first, then a Wnb; other types ignore the write.
    if (Grd *grd = part<Grd>())
        grd->edmxThruLossTimeout = timeout;
    else if (Wnb *wnb = part<Wnb>())
        wnb->edmxThruLossTimeout = timeout;
}

// ---------------------------------------------------------------------------------------
// Content masks

int Controller::createMask()
{
    Ymr *ymr = part<Ymr>();
    // Only a Ymr block holds masks.
    if (!ymr)
        return -1;
    // Takes the lowest free id: with ids {0, 1, 3} the new mask gets 2. Returns -1 when every id
    // below MaxMasks is used.
    for (std::uint8_t id = 0; id < MaxMasks; ++id) {
        if (!ymr->contentMasks.count(id)) {
            ymr->contentMasks.emplace(id, ContentMask());
            return id;
        }
    }
    return -1;
}

bool Controller::insertMask(std::uint32_t id, const ContentMask &mask)
{
    Ymr *ymr = part<Ymr>();
    // emplace never replaces: an existing id returns false and leaves the mask as it is. The id is
    // cut to 8 bits, so 256 lands on 0.
    return ymr && ymr->contentMasks.emplace(static_cast<std::uint8_t>(id), mask).second;
}

void Controller::deleteMask(std::uint32_t id)
{
    // Erasing an absent id, or any id on a non-Ymr type, does nothing.
    if (Ymr *ymr = part<Ymr>())
        ymr->contentMasks.erase(static_cast<std::uint8_t>(id));
}

bool Controller::maskExists(std::uint32_t id) const
{
    // getMasks returns an empty map for non-Ymr types, so the answer there is false.
    return getMasks().count(static_cast<std::uint8_t>(id)) != 0;
}

std::uint32_t Controller::findFirstMask() const
{
    const auto &masks = getMasks();
    // The map is ordered by id, so begin and rbegin give the smallest and largest.
    return masks.empty() ? NoMask : masks.begin()->first;
}

std::uint32_t Controller::findLastMask() const
{
    const auto &masks = getMasks();
    return masks.empty() ? NoMask : masks.rbegin()->first;
}

std::uint32_t Controller::findNextMask(std::uint32_t id) const
{
    const auto &masks = getMasks();
    // The next strictly larger id. With {2, 5, 9}, id 5 or 6 gives 9, and id 9 gives NoMask.
    const auto next = masks.upper_bound(static_cast<std::uint8_t>(id));
    return next == masks.end() ? NoMask : next->first;
}

std::uint32_t Controller::findPrevMask(std::uint32_t id) const
{
    const auto &masks = getMasks();
    // The next strictly smaller id. With {2, 5, 9}, id 5 gives 2, id 7 gives 5, and id 2 gives
    // NoMask.
    const auto atOrAbove = masks.lower_bound(static_cast<std::uint8_t>(id));
    if (atOrAbove == masks.begin())
        return NoMask;
    return std::prev(atOrAbove)->first;
}

const ContentMask *Controller::getMask(std::uint32_t id) const
{
    const auto &masks = getMasks();
    const auto it = masks.find(static_cast<std::uint8_t>(id));
    // The pointer lasts until the mask is erased or the block is replaced by setType or load.
    return it == masks.end() ? nullptr : &it->second;
}

ContentMask *Controller::getMask(std::uint32_t id)
{
    return const_cast<ContentMask *>(static_cast<const Controller *>(this)->getMask(id));
}

const std::map<std::uint8_t, ContentMask> &Controller::getMasks() const
{
    const Ymr *ymr = part<Ymr>();
    return ymr ? ymr->contentMasks : noMasks;
}

// ---------------------------------------------------------------------------------------
// Streams

void Controller::load(InStream &in)
{
    // The type comes first, because it decides which block follows.
    m_type = HardwareType(readU8(in));
    in >> patchCapacity;
    // Before version 135 there was no auxiliary id.
    auxiliaryId = 0xFFFFFFFFu;
    // That is, from version 135 on.
    if (in.version > 134)
        in >> auxiliaryId;
    in >> number >> name;
    loadSerialNumbers(in);
    // Archives before version 81 load mode 2.
    auxiliaryMode = 2;
    if (in.version > 80)
        in >> auxiliaryMode;
    // The first port's enabled flag is not stored: load sets it and save does not write it.
    serialPort1.enabled = true;
    in >> serialPort1.baudRate >> serialPort1.dataBits >> serialPort1.stopBits;
    serialPort1.parity = SerialPort::Parity(readU8(in));
    in >> auxiliaryValue;
    // A fixed count of GpioPortCount entries, in port order.
    for (PortConfig &port : m_gpioPorts)
        in >> port;

    // The old block is replaced, so no setting from a previous type survives a load.
    m_settings = emptyBlockOf(m_type);
    // Dispatches to the loadBlock overload for the held alternative; monostate reads nothing.
    std::visit([&in](auto &block) { loadBlock(in, block); }, m_settings);

    in >> auxiliaryFlag1;
    // Auxiliary flags 2 and 3 arrived with version 78.
    auxiliaryFlag2 = false;
    auxiliaryFlag3 = false;
    // That is, from version 78.
    if (in.version > 77)
        in >> auxiliaryFlag2 >> auxiliaryFlag3;
}

void Controller::save(OutStream &out) const
{
    // The auxiliary id, mode and flags are written with no check, so the output always has the
    // newest layout.
    out << static_cast<std::uint8_t>(m_type) << patchCapacity << auxiliaryId << number << name;
    saveSerialNumbers(out);
    out << auxiliaryMode << serialPort1.baudRate << serialPort1.dataBits << serialPort1.stopBits
        << static_cast<std::uint8_t>(serialPort1.parity) << auxiliaryValue;
    for (const PortConfig &port : m_gpioPorts)
        out << port;

    // The block sits between the GPIO ports and the auxiliary flags, as in load.
    std::visit([&out](const auto &block) { saveBlock(out, block); }, m_settings);

    out << auxiliaryFlag1 << auxiliaryFlag2 << auxiliaryFlag3;
}

Archive::ObjectBase *Controller::clone() const
{
    return new Controller(*this);
}

void Controller::setName(const QString &text)
{
    name = singleLineName(text);
}
