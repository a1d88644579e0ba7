/*
 * Answers the identifier questions a converter asks of the conversion state, and makes universes
 * and remote devices the first time they are asked for. Every lookup reads one of the maps that
 * earlier converter steps filled, answering -1 on a miss and, for most maps, logging an error
 * line. The find-or-add methods store their result, even a failed one, in the same maps, so a
 * later equal request gets the same answer. The two key orderings decide which requests count as
 * equal. cleanupLocalMaps resets all of this before each conversion, and zithShow throws when no
 * version-1 show is set.
 */
#include "migration_app/conversion_context.h"

#include "fixture_library/fixture_library.h"
#include "fixture_library/online_fixture_library.h"
#include "frelm_core/logging.h"
#include "legacy_show/show/remote_device.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "model/hardware/controller.h"
#include "model/hardware/remote_device.h"
#include "model/patching/universe.h"
#include "project_store/archive/database.h"

#include <optional>
#include <stdexcept>
#include <tuple>

namespace {

// Types 5 and 6 are two variants of the same device kind.
unsigned remoteDeviceTypeOrder(std::uint8_t type)
{
    // Type 6 sorts as 5, so keys {6, 2} and {5, 2} are neither less than the other and share one
    // map entry; every other type keeps its own value as its order.
    return type == 6 ? 5u : type;
}

// A stored 0xFFFFFFFF, which the find-or-add methods keep for a failed key, converts to -1 here,
// so it reads the same as a miss.
template <typename Map, typename Key>
std::int32_t lookUp(const Map &map, const Key &key)
{
    const auto it = map.find(key);
    return it == map.end() ? -1 : std::int32_t(it->second);
}

// A lookup whose miss is reported at level 130 with the map's message.
template <typename Map, typename Key, typename... Args>
std::int32_t lookUpOrReport(const Map &map, const Key &key, const char *missMessage, Args... args)
{
    // Because a kept failure also reads as -1, a failed universe or device key is logged here on
    // every later lookup.
    const std::int32_t result = lookUp(map, key);
    if (result == -1)
        Logging::_gLog(LogLevel::Error, missMessage, args...);
    return result;
}

} // namespace

bool ConversionContext::QuorvelUniverseData::operator<(const QuorvelUniverseData &other) const
{
    if (controllerId != other.controllerId)
        return controllerId < other.controllerId;
    if (outputKind != other.outputKind)
        return outputKind < other.outputKind;
    // Fields the kind does not use are ignored so that unequal requests for one address fall
    // together: for a port, keys 0x00010003 and 0x00020003 both compare as port 3, and subKey
    // matters only for kind 8.
    switch (outputKind) {
    case 64: // a remote device's DMX output
        return key < other.key;
    case 8: // a KiNET power-supply port
        return std::tie(key, subKey) < std::tie(other.key, other.subKey);
    default: // a port of the controller: only the port index counts
        return (key & 0xFFFF) < (other.key & 0xFFFF);
    }
}

bool ConversionContext::ZithRemoteDeviceKey::operator<(const ZithRemoteDeviceKey &other) const
{
    const unsigned order = remoteDeviceTypeOrder(type);
    const unsigned otherOrder = remoteDeviceTypeOrder(other.type);
    if (order != otherOrder)
        return order < otherOrder;
    return number < other.number;
}

// Copies type and index as they are; the 5/6 merging happens only in operator<.
ConversionContext::ZithRemoteDeviceKey ConversionContext::ZithRemoteDeviceKey::fromZith(
    const Zith::RDKey &key)
{
    ZithRemoteDeviceKey result;
    result.type = key.type;
    result.number = key.index;
    return result;
}

ConversionContext::ConversionContext()
{
    // A default-constructed bitset has every bit clear, so without this call no font number would
    // count as free.
    cleanupLocalMaps();
}

void ConversionContext::cleanupLocalMaps()
{
    // With the show cleared, zithShow and getQuorvelDaliGroupNum throw until the driver sets a new
    // show.
    show = nullptr;
    outputDatabaseId = noDatabase;
    networkPrimaryId = -1;
    libraryFunctionIdLookup.clear();
    functionIdLookup.clear();
    fixtureIdLookup.clear();
    fixtureElementIdLookup.clear();
    controllerIdLookup.clear();
    controllerUserNumberLookup.clear();
    createdUniverseMap.clear();
    kinetPowerSupplyIdLookup.clear();
    remoteDeviceIdLookup.clear();
    daliInterfaceIdLookup.clear();
    qenUniverseIdLookup.clear();
    groupIdLookup.clear();
    mediaClipIdLookup.clear();
    mediaSlotIdLookup.clear();
    powerSupplyAddressMergeable.clear();
    powerSupplyIdsByAddress.clear();
    powerSupplyMergeFailures.clear();
    powerSupplySubnets.clear();
    powerSupplyPortUniverses.clear();
    powerSupplyPatchedPorts.clear();
    bundleFolderPath.clear();
    // Marks all 128 font numbers free. The two fixture library pointers are not reset, so a
    // caller's own libraries stay in place across conversions.
    freeFontNumbers.set();
}

Zith::ZithShow &ConversionContext::zithShow() const
{
    // A converter runs only between loading and releasing the input.
    if (!show)
        throw std::logic_error("No version-1 show is loaded");
    return *show;
}

std::int32_t ConversionContext::getQuorvelFunctionId(std::uint32_t id) const
{
    return lookUpOrReport(functionIdLookup, id, "Couldn't find a v2 function id for v1 id %d",
                          int(id));
}

std::int32_t ConversionContext::getQuorvelFixtureId(std::uint32_t id) const
{
    // The fixture and fixture element lookups return -1 with no message on a miss.
    return lookUp(fixtureIdLookup, id);
}

std::int32_t ConversionContext::getQuorvelFixtureElementId(std::uint32_t id) const
{
    return lookUp(fixtureElementIdLookup, id);
}

std::int32_t ConversionContext::getQuorvelControllerIdFromOutputNodeId(std::uint32_t id) const
{
    return lookUpOrReport(controllerIdLookup, id,
                          "Couldn't find a v2 controller id for v1 output node id %d", int(id));
}

std::int32_t ConversionContext::getQuorvelControllerIdFromOutputNodeUserNum(
    std::uint32_t number) const
{
    return lookUpOrReport(controllerUserNumberLookup, number,
                          "Couldn't find a v2 controller id for v1 user number %d", int(number));
}

std::int32_t ConversionContext::getQuorvelUniverseId(const QuorvelUniverseData &data) const
{
    return lookUpOrReport(createdUniverseMap, data,
                          "Couldn't find a v2 universe id for v2 controller type %d",
                          int(data.outputKind));
}

std::int32_t ConversionContext::getQuorvelKinetPowerSupplyId(std::uint32_t nodeId,
                                                             std::uint32_t supplyId) const
{
    return lookUpOrReport(kinetPowerSupplyIdLookup, std::make_pair(nodeId, supplyId),
                          "Couldn't find a v2 KiNET power supply id for v1 output node id %d, v1 "
                          "KiNET power supply id %d",
                          int(nodeId), int(supplyId));
}

std::int32_t ConversionContext::getQuorvelGroupId(std::uint32_t id) const
{
    return lookUpOrReport(groupIdLookup, id, "Couldn't find a v2 group id for v1 group id %d",
                          int(id));
}

std::int32_t ConversionContext::getQuorvelMediaClipId(std::uint32_t id) const
{
    return lookUpOrReport(mediaClipIdLookup, id,
                          "Couldn't find a v2 media clip id for v1 media clip id %d", int(id));
}

std::int32_t ConversionContext::getQuorvelMediaSlotId(std::uint32_t id) const
{
    return lookUpOrReport(mediaSlotIdLookup, id,
                          "Couldn't find a v2 media clip id for v1 media slot id %d", int(id));
}

std::int32_t ConversionContext::getQuorvelDaliInterfaceId(std::uint32_t index) const
{
    // Every index other than 255 is passed through unchanged as the version-2 id.
    return index == 255 ? -1 : std::int32_t(index);
}

std::int32_t ConversionContext::getQuorvelRemoteDeviceId(const ZithRemoteDeviceKey &key) const
{
    return lookUpOrReport(remoteDeviceIdLookup, key,
                          "Couldn't find a v2 remote device id for v1 RD key type %d, v1 RD key "
                          "number %d",
                          int(key.type), int(key.number));
}

std::int32_t ConversionContext::getQuorvelQenUniverseId(std::uint32_t outputNodeId,
                                                        std::uint32_t universeIndex) const
{
    return lookUpOrReport(qenUniverseIdLookup, std::make_pair(outputNodeId, universeIndex),
                          "Couldn't find a v2 QEN universe id for v1 output node id %d, v1 QEN "
                          "universe idx %d",
                          int(outputNodeId), int(universeIndex));
}

std::int32_t ConversionContext::getQuorvelDaliInterfaceId(const ZithRemoteDeviceKey &key,
                                                          std::uint32_t controllerId) const
{
    constexpr std::uint8_t controllerItself = 255;
    // Type 255 names the controller, not a remote device, so daliInterfaceIdLookup is not
    // consulted.
    if (key.type == controllerItself) {
        // Only a touch-panel controller with the UVE expansion drives a DALI line itself.
        const Archive::ConstObjectPtr<Controller> controller =
            Archive::getFromContext(Controller::ArrayId, controllerId);
        // hasObject covers an id with no controller in the current archive context; that case,
        // like a controller of another type or one without UVE, answers -1.
        if (controller.hasObject() && controller->getType() == HardwareType_WNB
            && controller->hasUVE())
            return std::int32_t(controller->getDaliInterfaceId());
        return -1;
    }
    return lookUpOrReport(daliInterfaceIdLookup, key,
                          "Couldn't find a v2 DALI interface id for v1 RD key type %d, v1 RD key "
                          "number %d",
                          int(key.type), int(key.number));
}

ConversionContext::QuorvelDaliMacro ConversionContext::getQuorvelDaliMacro(
    const Zith::DaliMacro &macro)
{
    QuorvelDaliMacro result;
    result.word = macro.word;
    // The word is kept whole and its bits 24 to 31 are copied out: word 0x12345678 gives topByte
    // 0x12.
    result.topByte = macro.word >> 24;
    return result;
}

std::uint32_t ConversionContext::getQuorvelDaliGroupNum(std::uint32_t interfaceId,
                                                        std::uint32_t groupId) const
{
    // Throws through zithShow when no show is loaded. A missing interface and a missing group both
    // give the same line and 0xFFFFFFFF.
    const Zith::DALIInterface *daliInterface = zithShow().daliInterfaces.find(interfaceId);
    const Zith::DALIGroup *group = daliInterface ? daliInterface->groups.find(groupId) : nullptr;
    if (!group) {
        Logging::_gLog(LogLevel::Error,
                       "Couldn't find the v1 DALI group %d of the v1 DALI interface %d",
                       int(groupId), int(interfaceId));
        return 0xFFFFFFFFu;
    }
    return group->groupNumber;
}

std::int32_t ConversionContext::findOrAddQuorvelUniverseId(const QuorvelUniverseData &data)
{
    // An earlier failure is stored as 0xFFFFFFFF and comes back here as -1 with no new line.
    const auto found = createdUniverseMap.find(data);
    if (found != createdUniverseMap.end())
        return std::int32_t(found->second);
    // The output kind of a patch whose driver could not be converted names no output at all;
    // answering an id would patch onto some other universe.
    if (data.outputKind == Universe::DriverNone) {
        _gInternalError("Logic error: 'createdUniverseMap.find(quorvelUniverseData) != "
                        "createdUniverseMap.end()' is FALSE",
                        __LINE__, "show_converter_app");
        return -1;
    }
    // Only the address fields of the kind are the universe's; the others of the first
    // request would make it differ from an equal one.
    const bool wholeKey =
        data.outputKind == Universe::DriverKinet || data.outputKind == Universe::DriverQenDmx;
    // KiNET and QEN DMX outputs keep the whole key and other kinds only its low 16 bits: kind 3,
    // key 0x00050002 builds an output on port 2. Only KiNET keeps subKey; other kinds pass 0.
    const Universe::Output output(data.outputKind, wholeKey ? data.key : data.key & 0xFFFF,
                                  data.outputKind == Universe::DriverKinet ? data.subKey : 0);
    Archive::ObjectPtr<Universe> universe(new Universe(data.controllerId, output));
    // An empty optional means the project holds no room for another universe.
    const std::optional<std::uint32_t> id = Converters::addRecord(Universe::ArrayId, universe);
    // A key the project has no room for is kept without a universe, so that every later
    // request for it is answered alike; what needed it names it.
    createdUniverseMap[data] = id.value_or(0xFFFFFFFFu);
    return id ? std::int32_t(*id) : -1;
}

std::int32_t ConversionContext::findOrAddQuorvelRemoteDeviceId(const ZithRemoteDeviceKey &key)
{
    const auto found = remoteDeviceIdLookup.find(key);
    if (found != remoteDeviceIdLookup.end())
        return std::int32_t(found->second);
    // The key goes back to the version-1 form so the shared helper can convert it to the version-2
    // device key.
    Archive::ObjectPtr<RemoteDevice> device(
        new RemoteDevice(ConverterHelper::convertRDKey(Zith::RDKey(key.type, key.number))));
    // A network primary of -1, left when no step has set one, is stored as 0xFFFFFFFF.
    device->controllerId = std::uint32_t(networkPrimaryId);
    const std::optional<std::uint32_t> id = Converters::addRecord(RemoteDevice::ArrayId, device);
    if (!id)
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert remote device key type %d, number %d, because the "
                       "project holds no more remote devices",
                       int(key.type), int(key.number));
    // Kept without a device too, so that the line is written once.
    remoteDeviceIdLookup[key] = id.value_or(0xFFFFFFFFu);
    return id ? std::int32_t(*id) : -1;
}

FixtureLibrary *ConversionContext::getFixtureLibrary() const
{
    // A caller's library wins; otherwise this asks the process-wide one, which may be null.
    return fixtureLibrary ? fixtureLibrary : FixtureLibrary::get();
}

OnlineFixtureLibrary *ConversionContext::getOnlineFixtureLibrary() const
{
    return onlineFixtureLibrary ? onlineFixtureLibrary : OnlineFixtureLibrary::get();
}

bool ConversionContext::isFontNumberFree(unsigned number) const
{
    // Numbers of 128 and above always count as taken.
    return number < fontNumberCount && freeFontNumbers.test(number);
}

void ConversionContext::takeFontNumber(unsigned number)
{
    // Out-of-range numbers are ignored rather than rejected, so callers may pass any value.
    if (number < fontNumberCount)
        freeFontNumbers.reset(number);
}

int ConversionContext::takeLowestFreeFontNumber()
{
    // Scans upward, so with 0 and 1 taken the result is 2; once all 128 are taken the loop ends
    // without a hit.
    for (unsigned number = 0; number < fontNumberCount; ++number) {
        if (freeFontNumbers.test(number)) {
            freeFontNumbers.reset(number);
            return int(number);
        }
    }
    return -1;
}

QByteArray controllerLabel(unsigned number, const QString &name)
{
    // Builds the same label as recordLabel with the kind "controller", for example "controller 3
    // (Front)".
    return recordLabel("controller", number, name);
}

QByteArray recordLabel(const char *kind, unsigned number, const QString &name)
{
    // The number is written in decimal after the kind and one space.
    QByteArray label = QByteArray(kind) + ' ' + QByteArray::number(number);
    // A line feed would break the message in two.
    if (!name.isEmpty())
        label += " (" + singleLineName(name).toUtf8() + ")";
    return label;
}
