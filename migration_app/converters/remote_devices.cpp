#include "migration_app/converters/remote_devices.h"

#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "model/hardware/remote_device.h"
#include "model/patching/universe.h"

#include <algorithm>
#include <optional>
#include <set>

namespace Converters {

namespace {

constexpr std::uint8_t noOutputNode = 40;
constexpr std::uint8_t noBus = 255;
constexpr std::uint32_t noDaliInterface = 255;
// Time sources of the timecode buses and of the audio buses start here.
constexpr std::uint32_t timecodeBusSources = 100;
constexpr std::uint32_t audioBusSources = 200;

std::uint8_t busSource(std::uint8_t busIndex, std::uint32_t firstSource)
{
    return busIndex == noBus
               ? std::uint8_t(TimeSource_None)
               : std::uint8_t(ConverterHelper::convertTimeSource(busIndex + firstSource));
}

// The controller a device is attached to: the one made from its output node, else the
// network primary.
std::uint32_t deviceController(const ConversionContext &context, const Zith::RDKey &key,
                               std::uint8_t outputNodeId)
{
    if (outputNodeId != noOutputNode) {
        const std::int32_t controllerId =
            context.getQuorvelControllerIdFromOutputNodeId(outputNodeId);
        if (controllerId != -1)
            return std::uint32_t(controllerId);
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert the controller for remote device key type %d, number "
                       "%d, so using the Network Primary instead",
                       int(key.type), int(key.index));
    }
    return std::uint32_t(context.networkPrimaryId);
}

// The interface of a DALI unit; the version-1 "none" becomes -1.
std::uint32_t daliInterfaceId(const Zith::RDSettings &settings)
{
    return settings.daliInterfaceId == noDaliInterface ? 0xFFFFFFFFu : settings.daliInterfaceId;
}

void setIoSettings(RemoteDeviceSettings::Io &io, const Zith::RDSettings &settings)
{
    io.serialMode = SerialMode(ConverterHelper::convertSerialMode(settings.serialMode));
    io.dataBits = settings.serialDataBits;
    io.stopBits = settings.serialStopBits;
    io.parity = SerialPort::Parity(ConverterHelper::convertSerialParity(settings.serialParity));
    // Both models keep the four bytes of the rate in the same reversed order.
    io.storedBaudRate = settings.baudRate;
    for (std::uint32_t port = 0; port < RemoteDeviceSettings::Io::PortCount; ++port) {
        const ConverterHelper::InputPortBytes config =
            ConverterHelper::convertInputPortConfig(settings.inputPorts[port]);
        io.ports[port].type = config.type;
        io.ports[port].lowThreshold = config.lowThreshold;
        io.ports[port].highThreshold = config.highThreshold;
    }
    io.deviceFlag1 = settings.extraFlag;
}

void setButtonPanelSettings(RemoteDeviceSettings::ButtonPanel &panel,
                            const Zith::RDSettings &settings)
{
    panel.panelSetting = settings.panelByte;
    panel.panelValue1 = settings.panelValue1;
    panel.panelValue2 = settings.panelValue2;
    // A panel of eight buttons takes the first eight.
    const std::size_t buttons = std::min<std::size_t>(panel.buttons.size(), 16);
    for (std::size_t i = 0; i < buttons; ++i) {
        const ConverterHelper::JkwButtonBytes button =
            ConverterHelper::convertJkwButtonConfig(settings.buttons[i]);
        panel.buttons[i].value1 = button.ledEffect;
        panel.buttons[i].value2 = button.value;
    }
}

// Mode 2 keeps a setting byte and a timecode source, mode 1 an audio source and four setting
// bytes; every mode has a second timecode source.
void setAudioSettings(RemoteDeviceSettings::Audio &audio, const Zith::RDSettings &settings)
{
    audio.mode = std::uint8_t(ConverterHelper::convertQenaMode(settings.mode));
    const std::uint8_t *bytes = settings.modeBytes;
    if (settings.mode == 2) {
        audio.a = bytes[0];
        audio.e = busSource(bytes[1], timecodeBusSources);
    } else if (settings.mode == 1) {
        audio.e = busSource(bytes[0], audioBusSources);
        audio.a = bytes[1];
        audio.b = bytes[2];
        audio.c = bytes[3];
        audio.d = bytes[4];
    }
    audio.timeSource = TimeSource(busSource(settings.timecodeSource, timecodeBusSources));
}

// Sets a settings block the device has; false when its type has no such block.
template <class Block, class Set>
bool fill(Block *block, Set set)
{
    if (!block)
        return false;
    set(*block);
    return true;
}

// Fills the block of the settings' kind. Files before version 280 give every device the
// serial-and-input kind, so that kind on another device holds nothing of its own; any other
// kind that does not fit the device's type is reported.
void setDeviceSettings(RemoteDevice &device, const Zith::RDKey &key,
                       const Zith::RDSettings &settings)
{
    bool fits = true;
    switch (settings.kind) {
    case Zith::RDSettings::InputOutputUnit:
        fill(device.ioSettings(), [&](auto &io) { setIoSettings(io, settings); });
        return;
    case Zith::RDSettings::ButtonPanel:
        fits = fill(device.buttonPanelSettings(),
                    [&](auto &panel) { setButtonPanelSettings(panel, settings); });
        break;
    case Zith::RDSettings::AudioUnit:
        fits =
            fill(device.audioSettings(), [&](auto &audio) { setAudioSettings(audio, settings); });
        break;
    case Zith::RDSettings::DALIUnit:
        fits = fill(device.daliSettings(), [&](RemoteDeviceSettings::Dali &dali) {
            dali.daliInterface = daliInterfaceId(settings);
        });
        break;
    default: return;
    }
    if (!fits)
        Logging::_gLog(LogLevel::Error,
                       "Ignoring the settings of remote device key type %d, number %d, because "
                       "they don't fit its type",
                       int(key.type), int(key.index));
}

} // namespace

void convertQENShowComponent(ConversionContext &context)
{
    Zith::ZithShow &show = context.zithShow();
    if (show.deviceSettings.empty())
        return;
    Logging::_gLog(LogLevel::Info, "Converting remote devices...");
    for (const auto &[key, settings] : show.deviceSettings) {
        Archive::ObjectPtr<RemoteDevice> device(
            new RemoteDevice(ConverterHelper::convertRDKey(key)));
        device->controllerId = deviceController(context, key, settings.controllerId);
        const auto serial = show.serialNumbers.find(key);
        if (serial != show.serialNumbers.end())
            device->setSerialNumber(QString::fromLatin1(serial->second.c_str()), 0);
        setDeviceSettings(*device, key, settings);

        const auto deviceKey = ConversionContext::ZithRemoteDeviceKey::fromZith(key);
        // The DALI conversion finds the interface of a DALI unit here.
        if (settings.kind == Zith::RDSettings::DALIUnit)
            context.daliInterfaceIdLookup[deviceKey] = daliInterfaceId(settings);
        const std::optional<std::uint32_t> id = addRecord(RemoteDevice::ArrayId, device);
        if (!id)
            Logging::_gLog(LogLevel::Error,
                           "Failed to convert remote device key type %d, number %d, because the "
                           "project holds no more remote devices",
                           int(key.type), int(key.index));
        // Kept without a device too, so that a later step does not try it again.
        context.remoteDeviceIdLookup[deviceKey] = id.value_or(0xFFFFFFFFu);
    }
}

void createQenUniverses(ConversionContext &context)
{
    Zith::ZithShow &show = context.zithShow();
    for (Zith::OutputNode &node : show.outputNodes) {
        const std::uint32_t nodeId = node.getId();
        // The devices whose universe the project had no room for.
        std::set<std::int32_t> leftOut;
        for (const Zith::QENDMXUniverseKey &entry : node.qenDmxUniverses) {
            const std::int32_t deviceId = context.findOrAddQuorvelRemoteDeviceId(
                ConversionContext::ZithRemoteDeviceKey::fromZith(entry));
            if (deviceId == -1)
                continue;
            const std::int32_t controllerId =
                context.getQuorvelControllerIdFromOutputNodeId(nodeId);
            if (controllerId == -1) {
                const QByteArray label = controllerLabel(
                    node.spec.number, ConverterHelper::convertUtf8StringToQString(node.spec.name));
                Logging::_gLog(LogLevel::Error,
                               "Failed to convert a QEN DMX universe for %s, because the "
                               "controller wasn't converted\n",
                               label.constData());
                continue;
            }
            // Keyed by device and controller: every entry of the node that names the device
            // shares its universe.
            const std::int32_t universeId =
                context.findOrAddQuorvelUniverseId(ConversionContext::QuorvelUniverseData::make(
                    Universe::DriverQenDmx, std::uint32_t(deviceId), 0,
                    std::uint32_t(controllerId)));
            if (universeId < 0)
                leftOut.insert(deviceId);
            context.qenUniverseIdLookup[{nodeId, entry.getId()}] = std::uint32_t(universeId);
        }
        // One line for the controller: a full array refuses every universe after the first.
        if (!leftOut.empty()) {
            const QByteArray label = controllerLabel(
                node.spec.number, ConverterHelper::convertUtf8StringToQString(node.spec.name));
            Logging::_gLog(LogLevel::Error,
                           "Failed to convert %u %s of %s, because the project holds no more "
                           "universes",
                           unsigned(leftOut.size()),
                           leftOut.size() == 1 ? "QEN DMX universe" : "QEN DMX universes",
                           label.constData());
        }
    }
}

} // namespace Converters
