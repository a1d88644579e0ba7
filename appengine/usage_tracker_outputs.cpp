// Controllers, remote devices, universes, KiNET power supplies, DALI outputs and panel
// proxies in the usage tracker.

#include "appengine/usage_tracker.h"

#include <algorithm>
#include <vector>

#include "appengine/usage_tracker_support.h"
#include "model/hardware/kinet_power_supply.h"

using namespace UsageTrackerSupport;

namespace {

// Keeps the tracker's lookups for hardware outputs: controller and remote-device numbers and
// serials, layouts per controller, proxied touch-panel ids, universes per controller and driver,
// KiNET power-supply addresses, numbers and ports, DALI interface owners, interface control keys
// and I/O-module uuids. Each setter takes a modifiable copy of one usage record through
// modifyUsageRecord and edits one map in it. Getters read through readUsageRecord, or through
// readCommittedUsageRecord where the code asks for committed state. Universe registration fans
// out: addUniverse files the universe by controller and by output key, then setUniverseUsed files
// its use in the structure its driver type selects, and isUniverseUsed reads those structures
// back.
constexpr std::uint32_t UniverseCapacity = 10000;
constexpr std::uint32_t KinetPortLimit = 0x10000; // ports are 16-bit
// Feature counter raised once for each proxy pair the lookup accepts and lowered once for each
// pair that is cleared.
constexpr GuiFeatures::GuiFeature ProxyFeature = 22;

// The outputs whose use is a universe index in a bit set per controller and driver.
bool isNumberedOutput(std::uint32_t driverType)
{
    // DMX, Pathport, Art-Net and sACN outputs share one bit-set path in setUniverseUsed and
    // isUniverseUsed. Every other driver goes through the switch that follows that path.
    switch (driverType) {
    case Universe::DriverDmx:
    case Universe::DriverPathport:
    case Universe::DriverArtNet:
    case Universe::DriverSacn: return true;
    default: return false;
    }
}

// Every 16-bit universe index 0 to 65535 has its bit, the top one included.
constexpr std::size_t UniverseNumberBits = 0x10000;

// The bit position of a numbered output in its driver's set. The result is below 65536, so it
// always falls inside a set sized to UniverseNumberBits.
std::uint16_t universeIndex(const Universe::Output &output)
{
    return static_cast<std::uint16_t>(output.index);
}

// -- Serial lookups, shared by controllers and remote devices ---------------------------

void storeSerial(SerialLookup &lookup, std::uint32_t objectId, std::uint32_t replicationId,
                 HardwareType type, const QString &serial)
{
    // Keyed by object and replication, so one controller or device can hold a different serial in
    // each replication.
    lookup.insert(SerialOwner{objectId, replicationId}, HardwareSerial{type, serial});
}

// With a real replication id, only that one pair is removed. With none, every replication of the
// object is removed. Example: owners {7,1}, {7,3} and {8,1}, with object 7 and replication none,
// lose {7,1} and {7,3}.
void clearSerial(SerialLookup &lookup, std::uint32_t objectId, std::uint32_t replicationId)
{
    if (replicationId != UsageTracker::none) {
        lookup.eraseLeft(SerialOwner{objectId, replicationId});
        return;
    }
    // Owners are gathered first and erased after the scan, so the map is not changed under the
    // iterator. The scan starts at replication 0 and stops at the first owner of another object,
    // which needs owners sorted by object id first.
    std::vector<SerialOwner> owners;
    for (auto at = lookup.byLeft().lower_bound(SerialOwner{objectId, 0});
         at != lookup.byLeft().end() && at->first.objectId == objectId; ++at)
        owners.push_back(at->first);
    for (const SerialOwner &owner : owners)
        lookup.eraseLeft(owner);
}

// Reverse lookup from type and serial to owner. It gives a pair of none when no owner holds that
// serial.
std::pair<std::uint32_t, std::uint32_t> findSerial(const SerialLookup &lookup, HardwareType type,
                                                   const QString &serial)
{
    const SerialOwner *owner = lookup.leftOf(HardwareSerial{type, serial});
    if (!owner)
        return {UsageTracker::none, UsageTracker::none};
    return {owner->objectId, owner->replicationId};
}

} // namespace

// -- Controllers --------------------------------------------------------------------------

void UsageTracker::storeControllerNumberLookup(std::uint32_t userNumber, std::uint32_t controllerId)
{
    // The controller id is the left side and the user number the right side.
    // getControllerIdForUserNumber therefore asks leftOf, and getUserNumberForControllerId asks
    // rightOf.
    modifyUsageRecord<ControllerUsage>()->controllerNumberLookup.insert(controllerId, userNumber);
}

void UsageTracker::clearControllerNumberLookup(std::uint32_t controllerId)
{
    modifyUsageRecord<ControllerUsage>()->controllerNumberLookup.eraseLeft(controllerId);
}

std::uint32_t UsageTracker::getControllerIdForUserNumber(std::uint32_t userNumber)
{
    return valueOrNone(
        readUsageRecord<ControllerUsage>()->controllerNumberLookup.leftOf(userNumber));
}

std::uint32_t UsageTracker::getUserNumberForControllerId(std::uint32_t controllerId)
{
    return valueOrNone(
        readUsageRecord<ControllerUsage>()->controllerNumberLookup.rightOf(controllerId));
}

// Empty serials are not stored, so a controller without a serial cannot be found by serial.
void UsageTracker::storeControllerSerialLookup(std::uint32_t controllerId,
                                               std::uint32_t replicationId, HardwareType type,
                                               const QString &serial)
{
    if (serial.isEmpty())
        return;
    storeSerial(modifyUsageRecord<ControllerUsage>()->controllerSerialLookup, controllerId,
                replicationId, type, serial);
}

void UsageTracker::clearControllerSerialLookup(std::uint32_t controllerId,
                                               std::uint32_t replicationId)
{
    clearSerial(modifyUsageRecord<ControllerUsage>()->controllerSerialLookup, controllerId,
                replicationId);
}

std::pair<std::uint32_t, std::uint32_t> UsageTracker::getControllerForSerialNumber(
    HardwareType type, const QString &serial)
{
    return findSerial(readUsageRecord<ControllerUsage>()->controllerSerialLookup, type, serial);
}

// operator[] lets the last controller set for a layout replace any earlier one.
void UsageTracker::setLayoutUsedByController(std::uint32_t layoutId, std::uint32_t controllerId)
{
    modifyUsageRecord<ControllerUsage>()->layoutControllers[layoutId] = controllerId;
}

void UsageTracker::unsetLayoutUsedByController(std::uint32_t layoutId)
{
    modifyUsageRecord<ControllerUsage>()->layoutControllers.erase(layoutId);
}

std::uint32_t UsageTracker::getControllerForLayout(std::uint32_t layoutId)
{
    return idOrNone(readUsageRecord<ControllerUsage>()->layoutControllers, layoutId);
}

// True exactly when some controller is filed for the layout through setLayoutUsedByController; the
// controller's type is not checked here.
bool UsageTracker::isYmrLayout(std::uint32_t layoutId)
{
    return readUsageRecord<ControllerUsage>()->layoutControllers.count(layoutId) != 0;
}

// -- Remote devices -----------------------------------------------------------------------

void UsageTracker::setRemoteDeviceIdForKey(const RDKey &key, std::uint32_t remoteDeviceId)
{
    // Passing none removes the key instead of storing none as a device id.
    auto &keys = modifyUsageRecord<RemoteDeviceUsage>()->remoteDeviceKeys;
    if (remoteDeviceId == none)
        keys.erase(key);
    else
        keys[key] = remoteDeviceId;
}

// A device without a controller is not filed under any controller.
void UsageTracker::addRemoteDeviceToController(std::uint32_t remoteDeviceId,
                                               std::uint32_t controllerId)
{
    if (controllerId == none)
        return;
    modifyUsageRecord<RemoteDeviceUsage>()->controllerRemoteDevices[controllerId].insert(
        remoteDeviceId);
}

void UsageTracker::storeRemoteDeviceSerialLookup(std::uint32_t remoteDeviceId,
                                                 std::uint32_t replicationId, HardwareType type,
                                                 const QString &serial)
{
    if (serial.isEmpty())
        return;
    storeSerial(modifyUsageRecord<RemoteDeviceUsage>()->remoteDeviceSerialLookup, remoteDeviceId,
                replicationId, type, serial);
}

void UsageTracker::clearRemoteDeviceSerialLookup(std::uint32_t remoteDeviceId,
                                                 std::uint32_t replicationId)
{
    clearSerial(modifyUsageRecord<RemoteDeviceUsage>()->remoteDeviceSerialLookup, remoteDeviceId,
                replicationId);
}

std::pair<std::uint32_t, std::uint32_t> UsageTracker::getRemoteDeviceForSerialNumber(
    HardwareType type, const QString &serial)
{
    return findSerial(readUsageRecord<RemoteDeviceUsage>()->remoteDeviceSerialLookup, type, serial);
}

// Reads through readCommittedUsageRecord, unlike the setters' modifyUsageRecord. getWnbProxy
// offers the same choice as a flag.
std::uint32_t UsageTracker::getRemoteDeviceIdForKey(const RDKey &key)
{
    return idOrNone(readCommittedUsageRecord<RemoteDeviceUsage>()->remoteDeviceKeys, key);
}

bool UsageTracker::isRemoteDeviceKeyUsed(const RDKey &key)
{
    return readCommittedUsageRecord<RemoteDeviceUsage>()->remoteDeviceKeys.count(key) != 0;
}

// Returns a reference into the record, or entryOrEmpty's empty set for an unknown controller.
const UsageTracker::IdSet &UsageTracker::getRemoteDevicesForController(std::uint32_t controllerId)
{
    return entryOrEmpty(readCommittedUsageRecord<RemoteDeviceUsage>()->controllerRemoteDevices,
                        controllerId);
}

std::uint32_t UsageTracker::getRemoteDeviceCountForController(std::uint32_t controllerId)
{
    return static_cast<std::uint32_t>(getRemoteDevicesForController(controllerId).size());
}

// An emptied set stays in the map. Only removeUniverse drops empty entries, through
// removeMemberDroppingEmpty.
void UsageTracker::removeRemoteDeviceFromController(std::uint32_t remoteDeviceId,
                                                    std::uint32_t controllerId)
{
    if (controllerId == none)
        return;
    auto &devices = modifyUsageRecord<RemoteDeviceUsage>()->controllerRemoteDevices;
    const auto found = devices.find(controllerId);
    if (found != devices.end())
        found->second.erase(remoteDeviceId);
}

// -- Touch-panel proxies ------------------------------------------------------------------

const StreamBitSet &UsageTracker::getProxiedWnbIds()
{
    return readCommittedUsageRecord<ControllerUsage>()->proxiedWnbIds;
}

// When the lookup refuses the pair, neither the bit nor the feature count changes, so each stored
// pair raises the count once.
void UsageTracker::setProxiedWnbId(std::uint32_t controllerId, std::uint32_t wnbId)
{
    auto record = modifyUsageRecord<ControllerUsage>();
    if (!record->wnbProxyLookup.insert(controllerId, wnbId))
        return;
    setBitIfInside(record->proxiedWnbIds, wnbId);
    addUsedToFeature(ProxyFeature);
}

// Mirrors setProxiedWnbId. The stored wnb id is read before the pair is erased so its bit can be
// cleared, and the feature is lowered only when a pair existed.
void UsageTracker::clearProxiedWnbId(std::uint32_t controllerId)
{
    auto record = modifyUsageRecord<ControllerUsage>();
    const std::uint32_t *wnbId = record->wnbProxyLookup.rightOf(controllerId);
    if (!wnbId)
        return;
    setBitIfInside(record->proxiedWnbIds, *wnbId, false);
    record->wnbProxyLookup.eraseLeft(controllerId);
    removeUsedFromFeature(ProxyFeature);
}

// throughTransaction selects between readUsageRecord and readCommittedUsageRecord. Either way, a
// panel without a proxy answers none.
std::uint32_t UsageTracker::getWnbProxy(std::uint32_t wnbId, bool throughTransaction)
{
    const auto record = throughTransaction ? readUsageRecord<ControllerUsage>()
                                           : readCommittedUsageRecord<ControllerUsage>();
    return valueOrNone(record->wnbProxyLookup.leftOf(wnbId));
}

// -- Universes ----------------------------------------------------------------------------

void UsageTracker::addUniverse(const Universe &universe)
{
    {
        // The block ends this record handle before setUniverseUsed and the feature update run.
        auto record = modifyUsageRecord<UniverseUsage>();
        record->controllerUniverses[universe.controllerId].insert(universe.getObjectId());
        // Keyed by controller and full output, so one output of one controller names one universe
        // id. A second universe on the same output replaces the first.
        record->universeOutputIds[ControllerOutputKey{universe.controllerId, universe.output}] =
            universe.getObjectId();
    }
    setUniverseUsed(universe, true);
    addProtocolUsedToFeature(universe.output.driverType);
}

void UsageTracker::setUniverseUsed(const Universe &universe, bool used)
{
    const std::uint32_t controllerId = universe.controllerId;
    const Universe::Output &output = universe.output;
    if (isNumberedOutput(output.driverType)) {
        auto &numbers = modifyUsageRecord<UniverseUsage>()->usedUniverseNumbers;
        const auto driver = static_cast<std::int32_t>(output.driverType);
        if (used) {
            StreamBitSet &bits = numbers[controllerId][driver];
            // Sets start empty and are sized to 65536 bits on first use, so index 65535 still
            // fits.
            if (bits.empty())
                bits.resize(UniverseNumberBits);
            bits.set(universeIndex(output));
            return;
        }
        // Clearing never creates entries: a controller or driver without a set is left alone.
        const auto controller = numbers.find(controllerId);
        if (controller == numbers.end())
            return;
        const auto set = controller->second.find(driver);
        if (set != controller->second.end())
            setBitIfInside(set->second, universeIndex(output), false);
        return;
    }
    switch (output.driverType) {
    // KiNET use is a bimap from universe id to output. getUniverseForKinetPowerSupply and
    // getKinetPowerSupplyForUniverse read it.
    case Universe::DriverKinet: {
        auto &universes = modifyUsageRecord<KinetPowerSupplyUsage>()->kinetPowerSupplyUniverses;
        if (used)
            universes.insert(universe.getObjectId(), output);
        else
            universes.eraseLeft(universe.getObjectId());
        return;
    }
    // One DVI universe per controller. The last one marked used wins, and clearing drops the
    // controller whatever universe it held.
    case Universe::DriverDvi: {
        auto &dvi = modifyUsageRecord<UniverseUsage>()->usedUniverseControllers;
        if (used)
            dvi[controllerId] = universe.getObjectId();
        else
            dvi.erase(controllerId);
        return;
    }
    // QenDmx uses are plain index sets per controller, with no size bound.
    case Universe::DriverQenDmx: {
        auto &devices = modifyUsageRecord<UniverseUsage>()->usedUniverseSets;
        if (used) {
            devices[controllerId].insert(output.index);
            return;
        }
        const auto set = devices.find(controllerId);
        if (set != devices.end())
            set->second.erase(output.index);
        return;
    }
    default: return;
    }
}

// Undoes addUniverse in the same order. The controller entry is dropped from controllerUniverses
// once it is empty.
void UsageTracker::removeUniverse(const Universe &universe)
{
    {
        auto record = modifyUsageRecord<UniverseUsage>();
        removeMemberDroppingEmpty(record->controllerUniverses, universe.controllerId,
                                  universe.getObjectId());
        record->universeOutputIds.erase(
            ControllerOutputKey{universe.controllerId, universe.output});
    }
    setUniverseUsed(universe, false);
    removeProtocolUsedFromFeature(universe.output.driverType);
}

const UsageTracker::IdSet &UsageTracker::getUniversesForController(std::uint32_t controllerId)
{
    return entryOrEmpty(readUsageRecord<UniverseUsage>()->controllerUniverses, controllerId);
}

std::uint32_t UsageTracker::getUniverseId(std::uint32_t controllerId,
                                          const Universe::Output &output)
{
    return idOrNone(readUsageRecord<UniverseUsage>()->universeOutputIds,
                    ControllerOutputKey{controllerId, output});
}

// Answers only for numbered, DVI and QenDmx outputs. KiNET and any other driver report false here.
bool UsageTracker::isUniverseUsed(std::uint32_t controllerId, const Universe::Output &output)
{
    const auto record = readUsageRecord<UniverseUsage>();
    if (isNumberedOutput(output.driverType)) {
        const StreamBitSet &bits =
            entryOrEmpty(entryOrEmpty(record->usedUniverseNumbers, controllerId),
                         static_cast<std::int32_t>(output.driverType));
        const std::uint16_t index = universeIndex(output);
        // An absent controller or driver gives an empty set, so the size check yields false before
        // test is reached.
        return index < bits.size() && bits.test(index);
    }
    switch (output.driverType) {
    case Universe::DriverDvi: return record->usedUniverseControllers.count(controllerId) != 0;
    case Universe::DriverQenDmx:
        return entryOrEmpty(record->usedUniverseSets, controllerId).count(output.index) != 0;
    default: return false;
    }
}

// -- KiNET power supplies -----------------------------------------------------------------

void UsageTracker::setKinetPowerSupplyAddressUsed(std::uint32_t address, std::uint32_t supplyId,
                                                  bool used)
{
    // Address 0 is never recorded, and isKinetPowerSupplyAddressUsed never reports it as used.
    if (address == 0)
        return;
    auto &addresses = modifyUsageRecord<KinetPowerSupplyUsage>()->kinetPowerSupplyAddresses;
    // emplace keeps an existing owner: if supplies 4 and then 9 use one address, 4 stays filed.
    // Clearing erases the address whichever supply asks.
    if (used)
        addresses.emplace(address, supplyId);
    else
        addresses.erase(address);
}

bool UsageTracker::isKinetPowerSupplyAddressUsed(std::uint32_t address)
{
    return address != 0
           && readUsageRecord<KinetPowerSupplyUsage>()->kinetPowerSupplyAddresses.count(address)
                  != 0;
}

std::uint32_t UsageTracker::getKinetPowerSupplyIdForAddress(std::uint32_t address)
{
    return idOrNone(readUsageRecord<KinetPowerSupplyUsage>()->kinetPowerSupplyAddresses, address);
}

void UsageTracker::setKinetPowerSupplyUserNumberUsed(std::uint32_t userNumber,
                                                     std::uint32_t supplyId, bool used)
{
    auto &numbers = modifyUsageRecord<KinetPowerSupplyUsage>()->kinetPowerSupplyUserNumbers;
    if (used)
        numbers.emplace(userNumber, supplyId);
    else
        numbers.erase(userNumber);
}

std::uint32_t UsageTracker::getKinetPowerSupplyForUserNumber(std::uint32_t userNumber)
{
    return idOrNone(readUsageRecord<KinetPowerSupplyUsage>()->kinetPowerSupplyUserNumbers,
                    userNumber);
}

std::uint32_t UsageTracker::getUniverseForKinetPowerSupply(std::uint32_t supplyId,
                                                           std::uint16_t port)
{
    return valueOrNone(readUsageRecord<KinetPowerSupplyUsage>()->kinetPowerSupplyUniverses.leftOf(
        Universe::Output(Universe::DriverKinet, supplyId, port)));
}

// Answers with the index field of the universe's stored KiNET output, or none when the universe
// has no such output.
std::uint32_t UsageTracker::getKinetPowerSupplyForUniverse(std::uint32_t universeId)
{
    const Universe::Output *output =
        readUsageRecord<KinetPowerSupplyUsage>()->kinetPowerSupplyUniverses.rightOf(universeId);
    return output ? output->index : none;
}

// Collects into a 10000-bit set the universes on every port of each supply in supplyIds. Supplies
// missing from the archive are skipped.
StreamBitSet UsageTracker::getUniverseForKinetPowerSupplies(const StreamBitSet &supplyIds)
{
    StreamBitSet universes(UniverseCapacity);
    const auto record = readUsageRecord<KinetPowerSupplyUsage>();
    for (auto bit = supplyIds.find_first(); bit != StreamBitSet::npos;
         bit = supplyIds.find_next(bit)) {
        const auto supplyId = static_cast<std::uint32_t>(bit);
        const Archive::ConstObjectPtr<KinetPowerSupply> supply =
            Archive::get(KinetPowerSupply::ArrayId, supplyId, 0);
        if (!supply.hasObject())
            continue;
        // Capping at 65536 keeps every port below 65536, so the 16-bit cast below cannot wrap. A
        // supply with 8 ports tries ports 0 to 7.
        const std::uint32_t ports = std::min(supply->spec.portCount, KinetPortLimit);
        for (std::uint32_t port = 0; port < ports; ++port) {
            const std::uint32_t *universe =
                record->kinetPowerSupplyUniverses.leftOf(Universe::Output(
                    Universe::DriverKinet, supplyId, static_cast<std::uint16_t>(port)));
            if (universe)
                setBitIfInside(universes, *universe);
        }
    }
    return universes;
}

// -- DALI outputs, control keys, IR slots and I/O modules ---------------------------------

void UsageTracker::takeDaliInterface(std::uint32_t interfaceId, const DaliOutKey &output)
{
    // none is not recorded. operator[] lets a later owner replace an earlier one.
    if (interfaceId == none)
        return;
    modifyUsageRecord<DaliInterfaceUsage>()->daliInterfaceOutputs[interfaceId] = output;
}

void UsageTracker::releaseDaliInterface(std::uint32_t interfaceId)
{
    modifyUsageRecord<DaliInterfaceUsage>()->daliInterfaceOutputs.erase(interfaceId);
}

// An unknown interface gives entryOrEmpty's empty key.
DaliOutKey UsageTracker::getDaliOutForInterface(std::uint32_t interfaceId)
{
    return entryOrEmpty(readUsageRecord<DaliInterfaceUsage>()->daliInterfaceOutputs, interfaceId);
}

bool UsageTracker::isDaliInterfaceUsed(std::uint32_t interfaceId)
{
    return readUsageRecord<DaliInterfaceUsage>()->daliInterfaceOutputs.count(interfaceId) != 0;
}

void UsageTracker::setInterfaceControlIdForKey(std::uint32_t configurationId, const QString &key,
                                               std::uint32_t controlId)
{
    modifyUsageRecord<InterfaceControlUsage>()
        ->interfaceControlKeys[InterfaceControlUsage::ControlKey{configurationId, key}] = controlId;
}

void UsageTracker::cacheInterfaceIrSlotAssignment(std::uint32_t configurationId,
                                                  const InterfaceControl &control)
{
    // setInterfaceIrSlotAssignment emplaces, so a slot already assigned in this configuration
    // keeps its first control.
    forEachIrSlot(control, [&](std::uint8_t slot, Interface::Action action) {
        setInterfaceIrSlotAssignment(configurationId, slot, control.getObjectId(), action);
    });
}

void UsageTracker::addModuleToUuidLookup(std::uint32_t moduleId, const QUuid &uuid)
{
    // A later module with the same uuid replaces the earlier one.
    modifyUsageRecord<IoModuleUsage>()->moduleUuidLookup[uuid] = moduleId;
}
