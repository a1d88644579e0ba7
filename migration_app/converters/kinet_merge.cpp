/*
 * For each address the context marks, the KiNET power supplies recorded there are either merged
 * into the one with the lowest id or, when the address may not merge or a port has patches on more
 * than one supply, all but that one lose the address. A merge runs in three steps: it moves each
 * kept port that another supply patched to that patch's controller, repoints fixture-element patch
 * records from the other supplies' universes to the replacements, then removes those supplies and
 * their universes. Records must be repointed before the removal, or they would still name deleted
 * universes.
 */
#include "migration_app/converters/kinet_merge.h"

#include "frelm_core/logging.h"
#include "frelm_core/network.h"
#include "migration_app/conversion_context.h"
#include "model/hardware/kinet_power_supply.h"
#include "model/patching/fixture_element.h"
#include "model/patching/universe.h"
#include "project_store/archive/database.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Converters {

namespace {

// Marks a port with no universe; portUniverse answers it for an unknown supply or a port past the
// supply's list.
constexpr std::uint32_t noId = 0xFFFFFFFFu;

// Failure bits of an address.
constexpr std::uint8_t differentSpecification = 2;
// Only portPatchedTwice is set in this file; the other two bits are only read, from the failures
// the context already holds.
constexpr std::uint8_t differentSubnet = 4;
constexpr std::uint8_t portPatchedTwice = 8;

using SupplyIds = std::set<std::uint32_t>;
// Universe of a removed supply's port -> the universe of the kept supply that replaces it.
using UniverseReplacements = std::map<std::uint32_t, std::uint32_t>;

// The returned pointer lives only as long as storage is unchanged, so each caller keeps its own
// std::string next to the log call.
const char *addressText(std::uint32_t address, std::string &storage)
{
    storage = Network::ipAddressToStdString(address);
    return storage.c_str();
}

// A supply with no entry, or a port past its entry's size, counts as unpatched, so the bit is only
// read within range.
bool isPortPatched(const ConversionContext &context, std::uint32_t supplyId, std::size_t port)
{
    const auto ports = context.powerSupplyPatchedPorts.find(supplyId);
    return ports != context.powerSupplyPatchedPorts.end() && port < ports->second.size()
           && ports->second.test(port);
}

std::uint32_t portUniverse(const ConversionContext &context, std::uint32_t supplyId,
                           std::size_t port)
{
    const auto universes = context.powerSupplyPortUniverses.find(supplyId);
    if (universes == context.powerSupplyPortUniverses.end() || port >= universes->second.size())
        return noId;
    return universes->second[port];
}

// False (and failure bit 8 noted) when some port carries patches on more than one supply.
bool arePatchedPortsDisjoint(ConversionContext &context, std::uint32_t address,
                             const SupplyIds &ids)
{
    // The first supply's port count bounds the check, and ids must not be empty. For example, if
    // supplies 5 and 9 both patch port 3, supply 9 finds patchedOn[3] at 1, so bit 8 is noted for
    // the address and the merge is refused.
    const auto firstPorts = context.powerSupplyPatchedPorts.find(*ids.begin());
    const std::size_t portCount =
        firstPorts == context.powerSupplyPatchedPorts.end() ? 0 : firstPorts->second.size();
    std::vector<unsigned> patchedOn(portCount, 0);
    for (const std::uint32_t supplyId : ids) {
        for (std::size_t port = 0; port < portCount; ++port) {
            if (!isPortPatched(context, supplyId, port))
                continue;
            if (patchedOn[port] > 0) {
                context.powerSupplyMergeFailures[address] |= portPatchedTwice;
                return false;
            }
            ++patchedOn[port];
        }
    }
    return true;
}

// A missing object is skipped, so a universe shared by two supplies, or already gone, can be
// passed again.
void removeFromStore(std::uint32_t arrayId, std::uint32_t objectId)
{
    const Archive::ConstObjectPtr<Archive::ObjectBase> object =
        Archive::getFromContext(arrayId, objectId);
    if (object.hasObject())
        Archive::removeObject(arrayId, object);
}

// Every port of the kept supply that another supply had patches on is driven, from now on,
// by the controller of those patches: the kept supply's universe for the port moves to that
// controller. Answers which universes the patches move from and to.
UniverseReplacements takeOverPatchedPorts(ConversionContext &context, std::uint32_t address,
                                          std::uint32_t keptId, const SupplyIds &ids)
{
    UniverseReplacements replacements;
    // A reference into the context, so the rewritten port universes stay recorded for the kept
    // supply; operator[] gives a supply with no list an empty one, and then no port is looked at.
    std::vector<std::uint32_t> &keptUniverses = context.powerSupplyPortUniverses[keptId];
    for (std::size_t port = 0; port < keptUniverses.size(); ++port) {
        for (const std::uint32_t supplyId : ids) {
            if (supplyId == keptId || !isPortPatched(context, supplyId, port))
                continue;
            const std::uint32_t patchedId = portUniverse(context, supplyId, port);
            const Archive::ConstObjectPtr<Universe> patched =
                Archive::getFromContext(Universe::ArrayId, patchedId);
            const Archive::ConstObjectPtr<Universe> kept =
                Archive::getFromContext(Universe::ArrayId, keptUniverses[port]);
            // Both the ids and the objects must exist; otherwise the port keeps its universe and
            // no replacement is recorded, so records on the patched universe are left untouched.
            if (patchedId == noId || keptUniverses[port] == noId || !patched.hasObject()
                || !kept.hasObject())
                continue;
            // Driven by the same controller already: the kept universe stays as it is.
            if (patched->controllerId == kept->controllerId) {
                // Same controller: the patches only have to move to the kept supply's universe for
                // this port.
                replacements[patchedId] = keptUniverses[port];
                continue;
            }
            // The key is the kept port's output with the patching controller, so the port gets a
            // universe on that controller, found or newly added; a negative answer means none
            // could be had.
            ConversionContext::QuorvelUniverseData key;
            key.outputKind = kept->output.driverType;
            key.key = keptId;
            key.subKey = kept->output.port;
            key.controllerId = patched->controllerId;
            const std::int32_t moved = context.findOrAddQuorvelUniverseId(key);
            if (moved < 0) {
                // Without room for the port's universe on the other controller, the patches
                // go to the kept supply's universe as it is.
                std::string text;
                Logging::_gLog(LogLevel::Error,
                               "Port %d of the power supply with IP address %s stays on its "
                               "controller, because the project holds no more universes",
                               int(port), addressText(address, text));
                replacements[patchedId] = keptUniverses[port];
                continue;
            }
            // The removed universe's key must not hand out its id again.
            key.controllerId = kept->controllerId;
            context.createdUniverseMap.erase(key);
            removeFromStore(Universe::ArrayId, keptUniverses[port]);
            replacements[patchedId] = std::uint32_t(moved);
            keptUniverses[port] = std::uint32_t(moved);
        }
    }
    return replacements;
}

// Changes are gathered first and applied afterwards, so no element's records change while they are
// being read. Only elements listed in fixtureElementIdLookup are searched; each matching record is
// removed and added again with the replacement universe, in the element's own record order.
void repointPatchRecords(const ConversionContext &context, const UniverseReplacements &replacements)
{
    if (replacements.empty())
        return;
    // Element id -> (old record, new record), in each element's record order.
    std::map<std::uint32_t, std::vector<std::pair<PatchRecord, PatchRecord>>> changes;
    for (const auto &entry : context.fixtureElementIdLookup) {
        const Archive::ConstObjectPtr<FixtureElement> element =
            Archive::getFromContext(FixtureElement::ArrayId, entry.second);
        if (!element.hasObject())
            continue;
        for (const PatchRecord &record : element->getPatchRecords()) {
            const auto replacement = replacements.find(record.universeId);
            if (replacement == replacements.end())
                continue;
            PatchRecord moved = record;
            moved.universeId = replacement->second;
            changes[entry.second].emplace_back(record, moved);
        }
    }
    for (const auto &change : changes) {
        Archive::ObjectPtr<FixtureElement> element =
            Archive::getMod(FixtureElement::ArrayId, change.first);
        for (const auto &records : change.second) {
            element->removePatchRecord(records.first);
            element->addPatchRecord(records.second);
        }
    }
}

// The set makes each universe be removed once even when several removed supplies list it.
// Afterwards every createdUniverseMap entry pointing at a removed universe is erased, so the key
// lookups in takeOverPatchedPorts can never return it again.
void removeMergedSupplies(ConversionContext &context, std::uint32_t keptId, const SupplyIds &ids)
{
    std::set<std::uint32_t> removedUniverses;
    for (const std::uint32_t supplyId : ids) {
        if (supplyId == keptId)
            continue;
        removeFromStore(KinetPowerSupply::ArrayId, supplyId);
        for (const std::uint32_t universeId : context.powerSupplyPortUniverses[supplyId]) {
            if (universeId == noId || !removedUniverses.insert(universeId).second)
                continue;
            removeFromStore(Universe::ArrayId, universeId);
        }
    }
    // Nothing may find a removed universe by its key any more.
    for (auto entry = context.createdUniverseMap.begin();
         entry != context.createdUniverseMap.end();) {
        if (removedUniverses.count(entry->second))
            entry = context.createdUniverseMap.erase(entry);
        else
            ++entry;
    }
}

void merge(ConversionContext &context, std::uint32_t address, const SupplyIds &ids)
{
    // std::set is ordered, so the kept supply is the one with the lowest id.
    const std::uint32_t keptId = *ids.begin();
    const UniverseReplacements replacements = takeOverPatchedPorts(context, address, keptId, ids);
    repointPatchRecords(context, replacements);
    removeMergedSupplies(context, keptId, ids);
    std::string text;
    Logging::_gLog(LogLevel::Error,
                   "Merge succeeded. All power supplies with IP address %s have been merged.",
                   addressText(address, text));
}

// All but the first supply lose the address, so that no two supplies answer at one.
void resetAddresses(const ConversionContext &context, std::uint32_t address, const SupplyIds &ids)
{
    // text is filled here and reused by the reset lines below, which all name the same address.
    std::string text;
    Logging::_gLog(LogLevel::Error, "Merge for IP address %s did not proceed",
                   addressText(address, text));
    const auto failures = context.powerSupplyMergeFailures.find(address);
    // An address without recorded failures (for example, one only marked as not mergeable) passes
    // 0, which prints no reason line.
    showLogMessagesForFailedPowerSupplyMerge(
        address, failures == context.powerSupplyMergeFailures.end() ? 0 : failures->second);
    for (const std::uint32_t supplyId : ids) {
        if (supplyId == *ids.begin())
            continue;
        Archive::ObjectPtr<KinetPowerSupply> supply =
            Archive::getMod(KinetPowerSupply::ArrayId, supplyId);
        if (!supply.hasObject())
            continue;
        supply->ipAddress = 0;
        Logging::_gLog(LogLevel::Error,
                       "Power supply %d with IP address %s has had IP address reset to 0.0.0.0",
                       int(supply->number), text.c_str());
    }
}

} // namespace

void mergeDuplicateKinetPowerSupplies(ConversionContext &context)
{
    // entry.second tells whether the supplies at the address may be merged at all; the supply ids
    // come from powerSupplyIdsByAddress.
    for (const auto &entry : context.powerSupplyAddressMergeable) {
        const std::uint32_t address = entry.first;
        const auto found = context.powerSupplyIdsByAddress.find(address);
        if (found == context.powerSupplyIdsByAddress.end() || found->second.empty()) {
            _gInternalError("Logic error: 'powerSupplyIds.size() != 0' is FALSE", __LINE__,
                            "show_converter_app");
            continue;
        }
        // A copy of the id set; a single supply at an address needs neither merge nor reset.
        const SupplyIds ids = found->second;
        if (ids.size() == 1)
            continue;
        std::string text;
        Logging::_gLog(LogLevel::Error,
                       "Multiple power supplies with IP address %s detected, attempting merge",
                       addressText(address, text));
        // The short-circuit means ports are checked, and bit 8 noted, only for an address allowed
        // to merge.
        const bool mergeable = entry.second && arePatchedPortsDisjoint(context, address, ids);
        if (mergeable)
            merge(context, address, ids);
        else
            resetAddresses(context, address, ids);
    }
}

// Each set bit logs its own line, so several reasons can show for one address.
void showLogMessagesForFailedPowerSupplyMerge(const std::uint32_t &address,
                                              const std::uint8_t &failureBits)
{
    std::string text;
    addressText(address, text);
    if (failureBits & differentSpecification)
        Logging::_gLog(LogLevel::Error,
                       "Power supplies with IP address %s are not of the same specification",
                       text.c_str());
    if (failureBits & differentSubnet)
        Logging::_gLog(LogLevel::Error,
                       "Power supplies with IP address %s are not on the same subnet",
                       text.c_str());
    if (failureBits & portPatchedTwice)
        Logging::_gLog(LogLevel::Error,
                       "Power supplies with IP address %s have matching specifications and belong "
                       "to the same subnet, but some ports have patch data across multiple power "
                       "supplies",
                       text.c_str());
}

} // namespace Converters
