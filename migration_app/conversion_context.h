#pragma once

#include "frelm_core/record_names.h"

#include <QByteArray>
#include <QString>

#include <boost/dynamic_bitset.hpp>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class FixtureLibrary;
class OnlineFixtureLibrary;

namespace Zith {
class ZithShow;
struct DaliMacro;
struct RDKey;
} // namespace Zith

// The state of one conversion: the version-1 show being read, the output database written
// into, the folder a bundle was expanded into, and the identifier maps through which a
// converter finds what an earlier step made of a version-1 record.
//
// The conversion driver owns one and empties it (cleanupLocalMaps) at the start of every
// conversion, not at its end, so the identifiers of the last conversion stay readable until
// the next one starts. Every converter unit (migration_app/converters/) takes it as its only
// argument; a test can build one over a show loaded from the test-side writers and an open
// database, without the window or the application object.
//
// GUI thread only: nothing here takes a lock.
class ConversionContext
{
public:
    // The request key of a version-2 universe; one universe exists per distinct key.
    struct QuorvelUniverseData
    {
        std::uint32_t outputKind = 0; // version-2 output driver kind; 0xFFFF: conversion failed
        std::uint32_t key = 0;        // remote device (kind 64), power supply (kind 8), else port
        std::uint16_t subKey = 0;     // the power-supply port (kind 8)
        std::uint32_t controllerId = 0xFFFFFFFF;

        static QuorvelUniverseData make(std::uint32_t outputKind, std::uint32_t key,
                                        std::uint16_t subKey, std::uint32_t controllerId)
        {
            QuorvelUniverseData data;
            data.outputKind = outputKind;
            data.key = key;
            data.subKey = subKey;
            data.controllerId = controllerId;
            return data;
        }

        // By controller, then kind, then only the address fields the kind uses.
        bool operator<(const QuorvelUniverseData &other) const;
    };

    // A version-1 remote-device key (type and number). Types 5 and 6 name the same kind of
    // device and count as equal.
    struct ZithRemoteDeviceKey
    {
        std::uint8_t type = 255;
        std::uint8_t number = 0;

        bool operator<(const ZithRemoteDeviceKey &other) const;

        static ZithRemoteDeviceKey fromZith(const Zith::RDKey &key);
    };

    // A DALI macro as version 2 keeps it: the version-1 word, and its top byte apart.
    struct QuorvelDaliMacro
    {
        std::uint32_t word = 0;
        std::uint32_t topByte = 0;
    };

    static constexpr unsigned fontNumberCount = 128;
    static constexpr std::uint32_t noDatabase = 0xFFFFFFFFu;

    ConversionContext();

    // Leaves the context as before the first conversion: no show, no output database, no
    // bundle folder, every map empty and every font number free.
    void cleanupLocalMaps();

    // The version-1 show being converted. Only valid while a show is set.
    Zith::ZithShow &zithShow() const;
    bool hasZithShow() const { return show != nullptr; }

    // ---- Lookups: -1 and, where the map has one, a level-130 message on a miss ----
    std::int32_t getQuorvelFunctionId(std::uint32_t id) const;
    std::int32_t getQuorvelFixtureId(std::uint32_t id) const;
    std::int32_t getQuorvelFixtureElementId(std::uint32_t id) const;
    std::int32_t getQuorvelControllerIdFromOutputNodeId(std::uint32_t id) const;
    std::int32_t getQuorvelControllerIdFromOutputNodeUserNum(std::uint32_t number) const;
    std::int32_t getQuorvelUniverseId(const QuorvelUniverseData &data) const;
    std::int32_t getQuorvelKinetPowerSupplyId(std::uint32_t nodeId, std::uint32_t supplyId) const;
    std::int32_t getQuorvelGroupId(std::uint32_t id) const;
    std::int32_t getQuorvelMediaClipId(std::uint32_t id) const;
    std::int32_t getQuorvelMediaSlotId(std::uint32_t id) const;
    // Records that keep their version-1 id.
    std::int32_t getQuorvelPixelMatrixId(std::uint32_t id) const { return std::int32_t(id); }
    std::int32_t getQuorvelSceneId(std::uint32_t id) const { return std::int32_t(id); }
    std::int32_t getQuorvelTimelineId(std::uint32_t id) const { return std::int32_t(id); }
    std::int32_t getQuorvelTriggerFlagId(std::uint32_t id) const { return std::int32_t(id); }
    std::int32_t getQuorvelTextPresetId(std::uint32_t id) const { return std::int32_t(id); }
    std::int32_t getQuorvelFontId(std::uint32_t id) const { return std::int32_t(id); }
    std::int32_t getQuorvelWnbConfigId(std::uint32_t id) const { return std::int32_t(id); }
    std::int32_t getQuorvelDaliSceneId(std::uint32_t id) const { return std::int32_t(id); }
    // -1 for the version-1 "no interface" index 255.
    std::int32_t getQuorvelDaliInterfaceId(std::uint32_t index) const;
    std::int32_t getQuorvelNetworkPrimaryId() const { return networkPrimaryId; }
    std::int32_t getQuorvelRemoteDeviceId(const ZithRemoteDeviceKey &key) const;
    std::int32_t getQuorvelQenUniverseId(std::uint32_t outputNodeId,
                                         std::uint32_t universeIndex) const;
    // The DALI interface a trigger, condition or action on a device key addresses. Key type
    // 255 is the controller itself: the interface of a touch-panel controller with the UVE
    // expansion, else -1 without a message. Other keys: the interface of the DALI unit the
    // remote-device step recorded, -1 and a level-130 line when it recorded none.
    std::int32_t getQuorvelDaliInterfaceId(const ZithRemoteDeviceKey &key,
                                           std::uint32_t controllerId) const;
    static QuorvelDaliMacro getQuorvelDaliMacro(const Zith::DaliMacro &macro);
    // The number of a group of a version-1 DALI interface; 0xFFFFFFFF and a level-130 line
    // when the show has no such interface or group.
    std::uint32_t getQuorvelDaliGroupNum(std::uint32_t interfaceId, std::uint32_t groupId) const;

    // ---- Universes and remote devices on demand ----
    // Both add their object to the current database inside the calling thread's open edit
    // transaction the first time a key is asked for, and answer the same id for every equal
    // key after that.
    //
    // A universe gets the controller and output address of the key and the constructor's
    // defaults; -1 (and nothing added) for the failed output kind 0xFFFF, and, without a
    // line, for every request of a key the project had no room for: the caller names what it
    // loses.
    std::int32_t findOrAddQuorvelUniverseId(const QuorvelUniverseData &data);
    // A device that the show's remote-device list did not hold: no settings, attached to the
    // network primary. -1 for a key the project had no room for, with a line the first time.
    std::int32_t findOrAddQuorvelRemoteDeviceId(const ZithRemoteDeviceKey &key);

    // ---- The fixture libraries ----
    // The library the fixture types are looked up in and the online library missing ones are
    // asked from: the process-wide ones unless the caller handed its own (a test brings a
    // small library folder of its own). Either may be null, as in a program without them.
    FixtureLibrary *getFixtureLibrary() const;
    OnlineFixtureLibrary *getOnlineFixtureLibrary() const;

    // ---- Dynamic-text font numbers ----
    bool isFontNumberFree(unsigned number) const;
    void takeFontNumber(unsigned number);
    // Takes and returns the lowest free font number, -1 when all are taken.
    int takeLowestFreeFontNumber();

    // ---- The conversion's state ----
    // The loaded version-1 show; null before the input is loaded and after it is released.
    Zith::ZithShow *show = nullptr;
    // The output project's database, current while the converters run.
    std::uint32_t outputDatabaseId = noDatabase;
    // The folder a bundle was expanded into, empty for a plain project file. The driver
    // deletes the folder at the end of the conversion; the path stays until the next one.
    QString bundleFolderPath;
    // The libraries in place of the process-wide ones, when not null; not owned, and kept
    // from one conversion to the next.
    FixtureLibrary *fixtureLibrary = nullptr;
    OnlineFixtureLibrary *onlineFixtureLibrary = nullptr;

    // The identifier state, filled by the converters in step order.
    std::int32_t networkPrimaryId = -1;
    std::map<std::uint32_t, std::uint32_t> libraryFunctionIdLookup;
    std::map<std::uint32_t, std::uint32_t> functionIdLookup;
    // Looked up hundreds of thousands of times by the later steps: hashed, not ordered.
    std::unordered_map<std::uint32_t, std::uint32_t> fixtureIdLookup;
    std::unordered_map<std::uint32_t, std::uint32_t> fixtureElementIdLookup;
    std::map<std::uint32_t, std::uint32_t> controllerIdLookup;
    std::map<std::uint32_t, std::uint32_t> controllerUserNumberLookup;
    std::map<QuorvelUniverseData, std::uint32_t> createdUniverseMap;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> kinetPowerSupplyIdLookup;
    std::map<ZithRemoteDeviceKey, std::uint32_t> remoteDeviceIdLookup;
    std::map<ZithRemoteDeviceKey, std::uint32_t> daliInterfaceIdLookup;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> qenUniverseIdLookup;
    std::map<std::uint32_t, std::uint32_t> groupIdLookup;
    std::map<std::uint32_t, std::uint32_t> mediaClipIdLookup;
    std::map<std::uint32_t, std::uint32_t> mediaSlotIdLookup;
    std::map<std::uint32_t, bool> powerSupplyAddressMergeable;
    std::map<std::uint32_t, std::set<std::uint32_t>> powerSupplyIdsByAddress;
    std::map<std::uint32_t, std::uint8_t> powerSupplyMergeFailures;
    std::map<std::uint32_t, std::uint32_t> powerSupplySubnets;
    std::map<std::uint32_t, std::vector<std::uint32_t>> powerSupplyPortUniverses;
    std::map<std::uint32_t, boost::dynamic_bitset<>> powerSupplyPatchedPorts;
    // A set bit is a free dynamic-text font number.
    std::bitset<fontNumberCount> freeFontNumbers;
};

// How messages name a controller: "controller 3 (Front)", or "controller 3" when it has no
// name; UTF-8.
QByteArray controllerLabel(unsigned number, const QString &name);
// The same for any record: the kind, its number or id, and its name when it has one.
QByteArray recordLabel(const char *kind, unsigned number, const QString &name);
