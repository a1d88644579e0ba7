/*
 * Turns each version-1 output node into a version-2 controller record, together with its KiNET
 * power supplies and the universes used by its DMX, KiNET, Art-Net and sACN outputs. One
 * ControllerConversion walks the nodes in show order. For each node, convertNode maps the type,
 * copies the settings of its family (lighting, X or WNB) and stores the record. It then fills the
 * context's lookups by node id and by user number, which later steps read. Supplies are renumbered
 * to stay unique across all controllers, and each gets address facts for the later merge step.
 * Touch-panel proxies are resolved only after every node is stored, because a panel may come after
 * its controller.
 */
#include "migration_app/converters/controllers.h"

#include "fixture_library/kinet_power_supply_library.h"
#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "model/fixtures/free_user_numbers.h"
#include "model/hardware/controller.h"
#include "model/hardware/kinet_power_supply.h"
#include "model/patching/universe.h"
#include "model/project_records.h"
#include "project_store/archive/database.h"
#include "project_store/schema/project_schema.h"

#include <map>
#include <optional>
#include <vector>

namespace Converters {

namespace {

using ZithType = Zith::Hardware::HardwareType;

// Stored where the version-2 model expects an id but the version-1 show has none: a controller
// that proxies no panel, or a WNB whose DALI interface is 255.
constexpr std::uint32_t noId = 0xFFFFFFFFu;
// The size of the pool that supply numbers are checked against and drawn from.
constexpr std::uint32_t supplyNumberCount = 65536;
// The eDMX pass-through input of a first-generation controller in serial mode 3.
constexpr SerialMode serialModeDmxIn = SerialMode(3);

// The version-1 controller types that have no version-2 counterpart.
const char *skippedTypeName(ZithType type)
{
    // A non-null name both marks the type as skipped and names it in the log. Every other type is
    // converted.
    switch (type) {
    case Zith::Hardware::NDYController: return "NDY";
    case Zith::Hardware::JNDYController: return "JNDY";
    case Zith::Hardware::Panel13: return "LUMA_PANEL";
    default: return nullptr;
    }
}

// The first-generation types whose capacity follows from the hardware.
struct CapacityRule
{
    ZithType type;
    std::uint32_t capacity;
    const char *typeName;
};
// Each type appears only once in this table, so at most one rule can change a controller. Any
// other type keeps the capacity its node states.
const CapacityRule capacityRules[] = {
    {Zith::Hardware::GRD1, 512, "GRD1"},
    {Zith::Hardware::HVT1, 512, "HVT1"},
    {Zith::Hardware::GRD2, 1024, "GRD2"},
    {Zith::Hardware::HVT2, 1024, "HVT2"},
};

TimeSource timecodeBus(std::uint8_t busIndex)
{
    // 255 means no bus. Any other index is shifted by 100 before the shared time-source mapping,
    // so bus 2 goes in as 102.
    return busIndex == 255 ? TimeSource_None
                           : TimeSource(ConverterHelper::convertTimeSource(busIndex + 100u));
}

SerialPort::Parity parity(std::uint32_t zithParity)
{
    return SerialPort::Parity(ConverterHelper::convertSerialParity(zithParity));
}

// The settings every converted controller takes from its node.
void setCommonSettings(Controller &controller, const Zith::OutputNodeSpec &spec)
{
    // The node's user number becomes the controller number, which convertNode also records in
    // controllerUserNumberLookup.
    controller.number = spec.number;
    controller.setName(ConverterHelper::convertUtf8StringToQString(spec.name));
    // The serial number is read as Latin-1, while the name goes through the UTF-8 conversion.
    controller.setSerialNumber(QString::fromLatin1(spec.serialNumber.c_str()), 0);
    controller.serialPort1.baudRate = spec.baudRate;
    controller.serialPort1.dataBits = std::uint8_t(spec.dataBits);
    controller.serialPort1.stopBits = std::uint8_t(spec.stopBits);
    controller.serialPort1.parity = parity(spec.parity);
    controller.auxiliaryValue = spec.serialExtra;
    // Reads spec.inputPorts[0] up to [GpioPortCount - 1], so the version-1 port array must hold at
    // least that many entries. Each port's configuration is split into a type and two thresholds.
    for (std::uint32_t port = 0; port < Controller::GpioPortCount; ++port) {
        const ConverterHelper::InputPortBytes config =
            ConverterHelper::convertInputPortConfig(spec.inputPorts[port]);
        controller.setGpioPortType(port, config.type);
        controller.setGpioPortLowThreshold(port, config.lowThreshold);
        controller.setGpioPortHighThreshold(port, config.highThreshold);
    }
}

void setLightingSettings(Controller &controller, const Zith::OutputNodeSpec::LightingSettings &l)
{
    // Lighting controllers take no DMX input from the node's dmxInSource. Only serial mode 3,
    // checked below, gives them one.
    controller.setDmxRefresh(ConverterHelper::convertDmxRefresh(l.dmxRefresh));
    controller.setMidiInMTCBus(timecodeBus(l.midiInMtcBus));
    controller.setGpioCheckAtStartup(l.gpioCheckAtStartup);
    controller.setIPAliasEnabled(l.ipAliasEnabled);
    controller.setIpAddress(l.ipAddress);
    controller.setSubnetMask(l.subnetMask);
    controller.setEdmxThru1Source(ConverterHelper::convertDmxInSource(l.edmxThru1Source));
    controller.setEdmxThru1Universe(l.edmxThru1Universe);
    controller.setEdmxThru2Source(ConverterHelper::convertDmxInSource(l.edmxThru2Source));
    controller.setEdmxThru2Universe(l.edmxThru2Universe);
    controller.setEdmxThruLossTimeout(l.edmxThruLossTimeout);
    const SerialMode mode = SerialMode(ConverterHelper::convertSerialMode(l.serialMode));
    controller.setSerialMode(mode);
    // The serial port then carries the DMX input.
    if (mode == serialModeDmxIn) {
        // Source 1 and universe 0xFFFF are fixed values set here, not read from the node.
        controller.setDmxInSource(1);
        controller.setDmxInUniverse(0xFFFF);
    }
}

void setDmxIn(Controller &controller, const Zith::OutputNodeSpec &spec)
{
    controller.setDmxInSource(ConverterHelper::convertDmxInSource(spec.dmxInSource));
    controller.setDmxInUniverse(spec.dmxInUniverse);
}

void setXSettings(Controller &controller, const Zith::OutputNodeSpec &spec)
{
    const Zith::OutputNodeSpec::XSettings &x = spec.x;
    controller.setDmxRefresh(ConverterHelper::convertDmxRefresh(x.dmxRefresh));
    controller.setSerial2BaudRate(x.serial2BaudRate);
    controller.setSerial2DataBits(std::uint8_t(x.serial2DataBits));
    controller.setSerial2StopBits(std::uint8_t(x.serial2StopBits));
    controller.setSerial2Parity(parity(x.serial2Parity));
    controller.setIpAddress(x.ipAddress);
    controller.setSubnetMask(x.subnetMask);
    controller.setDhcpEnabled(x.dhcpEnabled);
    controller.setDviPixelMatrixId(x.dviPixelMatrixId);
    controller.setDviXPos(int(x.dviXPos));
    controller.setDviYPos(int(x.dviYPos));
    controller.setDviMultiplier(x.dviMultiplier);
    // The DMX input comes from the node's common fields, not from the X settings block, and is set
    // last.
    setDmxIn(controller, spec);
}

void setWnbSettings(Controller &controller, const Zith::OutputNodeSpec &spec)
{
    const Zith::OutputNodeSpec::WNBSettings &w = spec.wnb;
    controller.setDmxRefresh(ConverterHelper::convertDmxRefresh(w.dmxRefresh));
    controller.setIPAliasEnabled(w.ipAliasEnabled);
    controller.setIpAddress(w.ipAddress);
    controller.setSubnetMask(w.subnetMask);
    setDmxIn(controller, spec);
    controller.setTouchDeviceScreenBrightness(w.screenBrightness);
    controller.setTouchDeviceScreenInactiveBrightness(w.screenInactiveBrightness);
    controller.setTouchDeviceScreenInactiveTimeout(w.screenInactiveTimeout);
    controller.setTouchDeviceScreenOffTimeout(w.screenOffTimeout);
    controller.setTouchDeviceScreenAutoBrightness(w.screenAutoBrightness);
    controller.setTouchDeviceScreenWakeOnProximity(w.screenWakeOnProximity);
    controller.setHasUve(w.hasExt);
    // Here 255 means no DALI interface and is stored as noId. The touch interface id is copied
    // without such a check.
    controller.setDaliInterfaceId(w.daliInterfaceId == 255 ? noId : w.daliInterfaceId);
    controller.setGpioCheckAtStartup(w.gpioCheckAtStartup);
    controller.setTouchDeviceInterfaceId(w.touchInterfaceId);
}

using UniverseKey = ConversionContext::QuorvelUniverseData;

// Callers pass only ids that universe() returned as 0 or more.
Archive::ObjectPtr<Universe> modifiableUniverse(std::int32_t id)
{
    return Archive::getMod(Universe::ArrayId, std::uint32_t(id));
}

// Supplies of one controller that have to be left out, grouped by their cause so that many
// supplies of one unknown type give one line.
class LeftOutSupplies
{
public:
    void add(std::uint32_t type, std::uint32_t number) { m_numbers[type].push_back(number); }
    void addWithoutRoom(std::uint32_t number) { m_withoutRoom.push_back(number); }

    void report(const QByteArray &controller) const
    {
        // Supplies refused for lack of room get a single line for the controller: the supply's
        // number when there is one, or the count when there are several.
        if (m_withoutRoom.size() == 1)
            Logging::_gLog(LogLevel::Error,
                           "Failed to convert KiNET power supply %d on %s, because the project "
                           "holds no more KiNET power supplies",
                           int(m_withoutRoom.front()), controller.constData());
        else if (!m_withoutRoom.empty())
            Logging::_gLog(LogLevel::Error,
                           "Failed to convert %d KiNET power supplies on %s, because the project "
                           "holds no more KiNET power supplies",
                           int(m_withoutRoom.size()), controller.constData());
        // The map lists causes in ascending type order. An empty display name means the type is
        // unknown. Otherwise the type has a name, but the library has no entry for it. For
        // example, three supplies of unknown type 7 give "Ignoring 3 KiNET power supplies on
        // <label>, because their type 7 is unknown".
        for (const auto &[type, numbers] : m_numbers) {
            const QString model = Zith::LxCore::getKiNETPowerSupplyDisplayName(type);
            const QByteArray cause = model.isEmpty()
                                         ? QByteArray(numbers.size() == 1 ? "its" : "their")
                                               + " type " + QByteArray::number(type) + " is unknown"
                                         : "the KiNET power supply list has no " + model.toUtf8();
            if (numbers.size() == 1)
                Logging::_gLog(LogLevel::Error, "Ignoring KiNET power supply %d on %s, because %s",
                               int(numbers.front()), controller.constData(), cause.constData());
            else
                Logging::_gLog(LogLevel::Error,
                               "Ignoring %d KiNET power supplies on %s, because %s",
                               int(numbers.size()), controller.constData(), cause.constData());
        }
    }

private:
    std::map<std::uint32_t, std::vector<std::uint32_t>> m_numbers; // by version-1 type
    std::vector<std::uint32_t> m_withoutRoom;
};

class ControllerConversion
{
public:
    // The supply-number pool lives as long as this object, and convertOutputNodeShowComponent
    // builds one such object for all the nodes.
    explicit ControllerConversion(ConversionContext &context)
        : m_context(context),
          m_show(context.zithShow()),
          m_supplyNumbers(supplyNumberCount)
    {}

    // Called once per node, in show order, and always before convertProxies.
    void convertNode(Zith::OutputNode &node);
    void convertProxies();

private:
    void applyCapacityRule(Controller &controller, ZithType type, const QByteArray &label);
    void setNetworkPrimary(std::uint32_t controllerId, const Zith::OutputNodeSpec &spec);
    void convertSupplies(Zith::OutputNode &node, const Controller &controller,
                         std::uint32_t controllerId, const QByteArray &label);
    // False when the project has no room for the supply.
    bool convertSupply(const Zith::OutputNode &node, const Zith::KiNETPowerSupply &supply,
                       const KinetPowerSupplySpec &spec, const Controller &controller,
                       std::uint32_t controllerId, const QByteArray &label);
    void recordAddressFacts(std::uint32_t supplyId, const KinetPowerSupply &supply);
    void convertUniverses(const Zith::OutputNode &node, std::uint32_t controllerId);
    // The universe of the key, -1 when the project has no room for it (counted for the
    // controller's line).
    std::int32_t universe(const UniverseKey &key);

    ConversionContext &m_context;
    Zith::ZithShow &m_show;
    // Supply numbers are unique over the whole project.
    FreeUserNumbers m_supplyNumbers;
    // Version-1 id of a lighting controller -> version-1 id of the touch panel it proxies.
    std::map<std::uint32_t, std::uint32_t> m_proxies;
    // Universes of the current controller the project had no room for.
    unsigned m_universesLeftOut = 0;
};

void ControllerConversion::convertNode(Zith::OutputNode &node)
{
    const Zith::OutputNodeSpec &spec = node.spec;
    const ZithType type = spec.hardwareType;
    const QByteArray label =
        controllerLabel(spec.number, ConverterHelper::convertUtf8StringToQString(spec.name));
    // A skipped node adds nothing: no record, no lookup entries, and none of its supplies or
    // universes. Later steps that look it up find nothing.
    if (const char *typeName = skippedTypeName(type)) {
        Logging::_gLog(LogLevel::Error, "Ignoring %s with type %s", label.constData(), typeName);
        return;
    }

    Archive::ObjectPtr<Controller> controller(new Controller);
    controller->setType(::HardwareType(ConverterHelper::convertHardwareType(type)));
    // The capacity is taken from the node first and only then corrected by the hardware rule, so
    // the rule's value wins.
    controller->patchCapacity = spec.channelCapacity;
    applyCapacityRule(*controller, type, label);
    setCommonSettings(*controller, spec);
    std::uint32_t panel = noId;
    // Only lighting controllers are asked for a proxying panel. The three families are exclusive,
    // so a node gets at most one group of family settings, and none at all for any other type.
    if (Zith::Hardware::isLightingController(type)) {
        setLightingSettings(*controller, spec.lighting);
        panel = m_show.getWNBForGRDProxy(node.getId());
    } else if (Zith::Hardware::isX(type)) {
        setXSettings(*controller, spec);
    } else if (Zith::Hardware::isWNB(type)) {
        setWnbSettings(*controller, spec);
    }
    controller->auxiliaryFlag1 = node.auxFlag; // Art-Net

    // A full controller array refuses the record. The node is then dropped along with its supplies
    // and universes, and no lookup points at it.
    const std::optional<std::uint32_t> added = addRecord(Controller::ArrayId, controller);
    if (!added) {
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert %s, because the project holds no more controllers",
                       label.constData());
        return;
    }
    const std::uint32_t id = *added;
    // The proxy is recorded only once the controller is stored, so convertProxies never sees a
    // controller whose record was refused.
    if (panel != noId)
        m_proxies[node.getId()] = panel;
    m_context.controllerIdLookup[node.getId()] = id;
    // A later node with the same user number overwrites this entry.
    m_context.controllerUserNumberLookup[spec.number] = id;
    // The node whose number matches the show's default controller number becomes the network
    // primary. If several nodes match, the last one wins, because each call overwrites the
    // previous choice.
    if (spec.number == m_show.sharedShowData.defaultControllerNumber)
        setNetworkPrimary(id, spec);

    // Reset before any universe of this controller is requested, so the closing line counts only
    // this controller's refusals.
    m_universesLeftOut = 0;
    // Checks the converted type, so this covers every version-1 type that maps to GRD. A second
    // DMX universe is added only when the capacity is larger than one universe's channel count.
    if (controller->getType() == HardwareType_GRD) {
        universe(UniverseKey::make(Universe::DriverDmx, 0, 0, id));
        if (controller->patchCapacity > Universe::ChannelCount)
            universe(UniverseKey::make(Universe::DriverDmx, 1, 0, id));
    }
    // Supplies are handled before the Art-Net and sACN universes, so their KiNET universes are
    // requested first when the universe array is close to full.
    convertSupplies(node, *controller, id, label);
    convertUniverses(node, id);
    // One line for the controller: a full array refuses every universe after the first.
    if (m_universesLeftOut != 0)
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert %u %s of %s, because the project holds no more "
                       "universes",
                       m_universesLeftOut, m_universesLeftOut == 1 ? "universe" : "universes",
                       label.constData());
}

std::int32_t ControllerConversion::universe(const UniverseKey &key)
{
    // A negative id means the universe array is full. The refusal is only counted here and is
    // reported once by convertNode.
    const std::int32_t id = m_context.findOrAddQuorvelUniverseId(key);
    if (id < 0)
        ++m_universesLeftOut;
    return id;
}

void ControllerConversion::applyCapacityRule(Controller &controller, ZithType type,
                                             const QByteArray &label)
{
    // A capacity that already matches is left alone and not logged. For example, a GRD2 node that
    // states 512 is logged and raised to 1024.
    for (const CapacityRule &rule : capacityRules) {
        if (rule.type != type || controller.patchCapacity == rule.capacity)
            continue;
        Logging::_gLog(LogLevel::Error,
                       "Setting the channel capacity for %s to %u, so it matches its hardware "
                       "type of %s",
                       label.constData(), rule.capacity, rule.typeName);
        controller.patchCapacity = rule.capacity;
    }
}

void ControllerConversion::setNetworkPrimary(std::uint32_t controllerId,
                                             const Zith::OutputNodeSpec &spec)
{
    // Set even when the properties record is missing, so the context still knows which controller
    // is primary.
    m_context.networkPrimaryId = std::int32_t(controllerId);
    Archive::ObjectPtr<ProjectProperties> properties =
        Archive::getMod(0, Quorvel::MiscProjectProperties);
    // The show-base step made the record; without it there is nowhere to keep the choice.
    if (!properties.hasObject())
        return;
    properties->primaryController = controllerId;
    properties->primaryControllerSetting = spec.projectValue;
}

void ControllerConversion::convertSupplies(Zith::OutputNode &node, const Controller &controller,
                                           std::uint32_t controllerId, const QByteArray &label)
{
    // The library is searched by display name. A type without a display name never reaches the
    // library and counts as unknown.
    const KinetPowerSupplyLibrary *library = KinetPowerSupplyLibrary::get();
    LeftOutSupplies leftOut;
    for (const Zith::KiNETPowerSupply &supply : node.kinetPowerSupplies) {
        const QString model = Zith::LxCore::getKiNETPowerSupplyDisplayName(supply.type);
        const QModelIndex row = model.isEmpty() ? QModelIndex() : library->indexForTypeName(model);
        if (!row.isValid()) {
            leftOut.add(supply.type, supply.userNumber);
            continue;
        }
        KinetPowerSupplySpec spec;
        spec.name = model;
        // The port count, protocol version and chromasic flag come from the library row, not from
        // the version-1 supply. The port count later decides how many KiNET universes are
        // requested.
        spec.portCount = library->data(row, KinetPowerSupplyLibrary::PortCountRole).toUInt();
        spec.protocolVersion =
            std::uint8_t(library->data(row, KinetPowerSupplyLibrary::ProtocolVersionRole).toUInt());
        spec.chromasic = library->data(row, KinetPowerSupplyLibrary::ChromasicRole).toBool();
        if (!convertSupply(node, supply, spec, controller, controllerId, label))
            leftOut.addWithoutRoom(supply.userNumber);
    }
    // Reported once, after every supply of this node has been handled.
    leftOut.report(label);
}

bool ControllerConversion::convertSupply(const Zith::OutputNode &node,
                                         const Zith::KiNETPowerSupply &supply,
                                         const KinetPowerSupplySpec &spec,
                                         const Controller &controller, std::uint32_t controllerId,
                                         const QByteArray &label)
{
    Archive::ObjectPtr<KinetPowerSupply> converted(new KinetPowerSupply);
    // Stored first, so that a supply left out takes no number.
    const std::optional<std::uint32_t> added = addRecord(KinetPowerSupply::ArrayId, converted);
    if (!added)
        return false;
    const std::uint32_t id = *added;
    converted->spec = spec;
    converted->ipAddress = supply.ipAddress;
    // Example: if supply 5 on one controller has already taken number 5, supply 5 on a later
    // controller gets the pool's next free number and a renumbering line.
    std::uint32_t number = supply.userNumber;
    if (!m_supplyNumbers.isNumberFree(number)) {
        number = m_supplyNumbers.getNumber();
        Logging::_gLog(LogLevel::Error, "KiNET power supply %d on %s was renumbered to %d",
                       int(supply.userNumber), label.constData(), int(number));
    }
    // The number is taken in both cases, so every later supply sees it as used.
    m_supplyNumbers.takeNumber(number, true);
    converted->number = number;
    converted->setName(ConverterHelper::convertUtf8StringToQString(supply.name));
    converted->setSecondText(ConverterHelper::convertUtf8StringToQString(supply.secondText));

    // Keyed by the pair of node id and supply id.
    m_context.kinetPowerSupplyIdLookup[{node.getId(), supply.getId()}] = id;
    m_context.powerSupplySubnets[id] = controller.getIpAddress() & controller.getSubnetMask();

    // A port the project has no universe for keeps none (0xFFFFFFFF).
    std::vector<std::uint32_t> &portUniverses = m_context.powerSupplyPortUniverses[id];
    // One entry per library port, in port order, so entry n holds port n's universe.
    for (std::uint32_t port = 0; port < spec.portCount; ++port)
        portUniverses.push_back(std::uint32_t(universe(
            UniverseKey::make(Universe::DriverKinet, id, std::uint16_t(port), controllerId))));
    recordAddressFacts(id, *converted);
    // Sized to the port count, with every port starting unpatched.
    m_context.powerSupplyPatchedPorts[id] = boost::dynamic_bitset<>(spec.portCount);
    return true;
}

// What the merge of supplies that share an address decides on: the supplies there, and
// whether they are all of one model and in one subnet.
void ControllerConversion::recordAddressFacts(std::uint32_t supplyId,
                                              const KinetPowerSupply &supply)
{
    const std::uint32_t address = supply.ipAddress;
    const auto atAddress = m_context.powerSupplyIdsByAddress.find(address);
    // The first supply at an address marks the address mergeable. Later supplies can only clear
    // that mark.
    if (atAddress == m_context.powerSupplyIdsByAddress.end()) {
        m_context.powerSupplyAddressMergeable[address] = true;
    } else if (atAddress->second.empty()) {
        _gInternalError("Logic error: 'iIpAddressAndPowerSupplyId->second.size()' is FALSE",
                        __LINE__, "show_converter_app");
    } else {
        // Each new supply is compared only with the set's first entry, not with every supply
        // already at the address.
        const std::uint32_t first = *atAddress->second.begin();
        const Archive::ConstObjectPtr<KinetPowerSupply> firstSupply =
            Archive::getFromContext(KinetPowerSupply::ArrayId, first);
        if (firstSupply.hasObject() && firstSupply->spec.name != supply.spec.name) {
            m_context.powerSupplyAddressMergeable[address] = false;
            m_context.powerSupplyMergeFailures[address] |= 2;
        }
        if (m_context.powerSupplySubnets[supplyId] != m_context.powerSupplySubnets[first]) {
            m_context.powerSupplyAddressMergeable[address] = false;
            m_context.powerSupplyMergeFailures[address] |= 4;
        }
    }
    // Inserted last, so the comparison above never compares the supply with itself.
    m_context.powerSupplyIdsByAddress[address].insert(supplyId);
}

void ControllerConversion::convertUniverses(const Zith::OutputNode &node,
                                            std::uint32_t controllerId)
{
    // Only the low 16 bits of each entry select the universe, so 0x00010005 asks for Art-Net
    // universe 5.
    for (std::uint32_t portAddress : node.auxIds) {
        const std::int32_t id = universe(
            UniverseKey::make(Universe::DriverArtNet, portAddress & 0xFFFF, 0, controllerId));
        // A refused universe gets no flag, since its refusal has already been counted.
        if (id >= 0)
            modifiableUniverse(id)->setArtNetFlag(true);
    }
    // sACN universes are numbered from 1; the universe's index counts from 0.
    for (const auto &[number, source] : node.sacnSources) {
        const std::int32_t id = universe(
            UniverseKey::make(Universe::DriverSacn, std::uint16_t(number - 1), 0, controllerId));
        if (id >= 0)
            modifiableUniverse(id)->setSacnUniversePriority(source.priority);
    }
}

void ControllerConversion::convertProxies()
{
    // Runs after every node has been stored, so a panel listed after its lighting controller
    // already has a record.
    for (const auto &[proxiedNode, panelNode] : m_proxies) {
        const std::int32_t proxiedId =
            m_context.getQuorvelControllerIdFromOutputNodeId(proxiedNode);
        // A controller that was skipped or refused has no record and is passed over without a log
        // line.
        if (proxiedId == -1)
            continue;
        Archive::ObjectPtr<Controller> proxied =
            Archive::getMod(Controller::ArrayId, std::uint32_t(proxiedId));
        const std::int32_t panelId = m_context.getQuorvelControllerIdFromOutputNodeId(panelNode);
        if (panelId != -1) {
            proxied->setProxiedWnbId(std::uint32_t(panelId));
            continue;
        }
        // Reached only when the panel has no record, because it was skipped or refused.
        Logging::_gLog(LogLevel::Error, "Failed to convert the WNB proxy for %s",
                       controllerLabel(proxied->number, proxied->name).constData());
    }
}

} // namespace

void convertOutputNodeShowComponent(ConversionContext &context)
{
    Zith::ZithShow &show = context.zithShow();
    // With no nodes, nothing is logged and no number pool is built.
    if (show.outputNodes.count() == 0)
        return;
    Logging::_gLog(LogLevel::Info, "Converting controllers...");
    ControllerConversion conversion(context);
    for (Zith::OutputNode &node : show.outputNodes)
        conversion.convertNode(node);
    // Must come after the loop, because it needs the controller id of every node.
    conversion.convertProxies();
}

} // namespace Converters
