#pragma once

// The usage records: the run-time index that the usage tracker keeps over the project in
// database 0, as objects 0 to 25 of the "usage" array (37). They are store objects so that
// they take part in the store's transactions like the project's own objects, but they are
// never written to or read from a stream: every activation of a project fills them again.
// Each record only builds, copies and frees its members; what goes into them is the
// tracker's business.

#include <cstdint>
#include <map>
#include <set>

#include <QString>
#include <QUuid>

#include "appengine/archive_object_usage.h"
#include "appengine/usage_lookups.h"
#include "frelm_core/object_base.h"
#include "frelm_core/stream.h"
#include "interface/interface_types.h"
#include "model/fixtures/fixture_model.h"
#include "model/fixtures/free_user_numbers.h"
#include "model/keys/fix_or_group_key.h"
#include "model/keys/rd_key.h"
#include "model/project_records.h"

namespace UsageRecords {

constexpr std::uint32_t ArrayId = 37;
constexpr std::uint32_t RecordCount = 26;

using IdSet = std::set<std::uint32_t>;
using IdSets = std::map<std::uint32_t, IdSet>;
using IdMap = std::map<std::uint32_t, std::uint32_t>;
using Pools = std::map<std::uint32_t, FreeUserNumbers>;
// Timeline id -> ids of the timeline's elements.
using TimelineElements = std::map<std::uint32_t, IdSet>;
// Used object id -> the elements that use it, by timeline.
using ElementsByObject = std::map<std::uint32_t, TimelineElements>;

// A key within one panel configuration: ordered by the configuration, then the value.
template <class Value>
struct ConfigurationKey
{
    std::uint32_t configurationId;
    Value value;

    bool operator<(const ConfigurationKey &o) const
    {
        return configurationId != o.configurationId ? configurationId < o.configurationId
                                                    : value < o.value;
    }
    bool operator==(const ConfigurationKey &o) const
    {
        return configurationId == o.configurationId && value == o.value;
    }
};

// Fixed sizes of the bit sets, from the capacities of the arrays they index.
constexpr std::uint32_t ControllerCapacity = 40;
constexpr std::uint32_t FunctionCapacity = 128;
constexpr std::uint32_t FixtureInstanceCapacity = 40000;

} // namespace UsageRecords

// The part every record shares: the store's object base, its fixed record id and a deep
// copy for the store's copy-on-write (a copy has no object id until it is stored). load,
// save and the instance tag stay the base's.
template <class Record, std::uint32_t Id>
class UsageRecord : public Archive::ObjectBase
{
public:
    static constexpr std::uint32_t RecordId = Id;

    Archive::ObjectBase *clone() const override
    {
        return new Record(static_cast<const Record &>(*this));
    }
};

// Compositions by controller and their numbers (kind 36, one pool per controller).
class CompositionUsage : public UsageRecord<CompositionUsage, 0>
{
public:
    UsageRecords::Pools compositionNumbers;
    UsageRecords::IdSets controllerCompositions;
};

class ControllerUsage : public UsageRecord<ControllerUsage, 1>
{
public:
    struct PatchCapacity
    {
        std::uint32_t capacity = 0;
        bool dirty = true; // recomputed on the next query

        bool operator==(const PatchCapacity &o) const
        {
            return capacity == o.capacity && dirty == o.dirty;
        }
    };

    ControllerUsage();

    FreeUserNumbers userNumbers; // kind 19
    NumberLookup controllerNumberLookup;
    SerialLookup controllerSerialLookup;
    std::map<std::uint32_t, PatchCapacity> usedPatchCapacity;
    UsageRecords::IdSets interfaceConfigurationControllers;
    UsageRecords::IdMap layoutControllers;
    // Bit n: controller n is a touch panel that another controller proxies.
    StreamBitSet proxiedWnbIds;
    // Proxying controller (left) <-> the proxied touch panel's controller (right).
    NumberLookup wnbProxyLookup;
};

class DaliInterfaceUsage : public UsageRecord<DaliInterfaceUsage, 2>
{
public:
    std::uint32_t nextDaliInterfaceNumber = 1;
    std::map<std::uint32_t, DaliOutKey> daliInterfaceOutputs;
    ArchiveObjectUsage objectUsage; // of DALI interfaces (array 12)
};

class FixtureUsage : public UsageRecord<FixtureUsage, 3>
{
public:
    FreeUserNumbers userNumbers; // kind 2
    NumberLookup fixtureNumberLookup;
};

class FixtureInstanceUsage : public UsageRecord<FixtureInstanceUsage, 4>
{
public:
    UsageRecords::IdSets fixtureInstances;
    // Layout id -> bit n set when fixture instance n lies on the layout (40000 bits).
    std::map<std::uint32_t, StreamBitSet> layoutInstances;
};

class PixtureUsage : public UsageRecord<PixtureUsage, 5>
{
public:
    UsageRecords::Pools pixtureNumbers; // kind 98, one pool per pixture container
    std::map<std::uint32_t, NumberLookup> pixtureNumberLookups;
    UsageRecords::IdMap pixtureContainerCapacities;
};

class FixtureModelUsage : public UsageRecord<FixtureModelUsage, 6>
{
public:
    std::map<FixtureModelKey, std::uint32_t> fixtureModelIds;
    ArchiveObjectUsage objectUsage; // of fixture models (array 34)
};

class FontUsage : public UsageRecord<FontUsage, 7>
{
public:
    std::uint32_t nextFontNumber = 1;
};

class FunctionUsage : public UsageRecord<FunctionUsage, 8>
{
public:
    FunctionUsage();

    // Bit n set while function id n is free; all clear until a rebuild fills it.
    StreamBitSet freeFunctionIds;
    UsageRecords::IdMap functionIdLookup;
};

class GroupUsage : public UsageRecord<GroupUsage, 9>
{
public:
    FreeUserNumbers userNumbers; // kind 5
    std::map<FixtureModelKey, std::uint32_t> defaultGroups;
    ArchiveObjectUsage objectUsage; // of groups (array 5)
};

class GuiFeatureUsage : public UsageRecord<GuiFeatureUsage, 10>
{
public:
    std::map<GuiFeatures::GuiFeature, std::uint32_t> featureAvailableCounts;
    std::map<GuiFeatures::GuiFeature, std::uint32_t> featureUsedCounts;
};

class InterfaceControlUsage : public UsageRecord<InterfaceControlUsage, 11>
{
public:
    // A control by its key text, and an infra-red slot, within one panel configuration.
    using ControlKey = UsageRecords::ConfigurationKey<QString>;
    using IrSlot = UsageRecords::ConfigurationKey<std::uint8_t>;
    // The control input that a slot is assigned to.
    struct IrSlotAssignment
    {
        std::uint32_t controlId;
        Interface::Action action;

        bool operator==(const IrSlotAssignment &o) const
        {
            return controlId == o.controlId && action == o.action;
        }
    };

    std::uint32_t nextInterfaceConfigurationNumber = 1;
    std::uint32_t nextInterfaceFontNumber = 1;
    UsageRecords::Pools interfacePageNumbers;         // kind 24, per configuration
    UsageRecords::Pools interfacePageSwitcherNumbers; // kind 25, per configuration
    UsageRecords::IdSets pageSwitcherPages;
    UsageRecords::IdMap interfaceFontConfigurations;
    std::map<ControlKey, std::uint32_t> interfaceControlKeys;
    std::map<IrSlot, IrSlotAssignment> interfaceIrSlotAssignments;
};

class IoMInstanceUsage : public UsageRecord<IoMInstanceUsage, 12>
{
public:
    UsageRecords::Pools ioMInstanceNumbers; // kind 41, per I/O module
    ArchiveObjectUsage objectUsage;         // of I/O-module instances (array 41)
};

class IoModuleUsage : public UsageRecord<IoModuleUsage, 13>
{
public:
    ArchiveObjectUsage objectUsage; // of I/O modules (array 40)
    std::map<QUuid, std::uint32_t> moduleUuidLookup;
};

class KinetPowerSupplyUsage : public UsageRecord<KinetPowerSupplyUsage, 14>
{
public:
    FreeUserNumbers userNumbers; // kind 21
    UsageRecords::IdMap kinetPowerSupplyUserNumbers;
    UsageRecords::IdMap kinetPowerSupplyAddresses;
    KinetUniverseLookup kinetPowerSupplyUniverses;
};

class LayoutUsage : public UsageRecord<LayoutUsage, 15>
{
public:
    std::uint32_t nextLayoutNumber = 1;
};

class MediaClipUsage : public UsageRecord<MediaClipUsage, 16>
{
public:
    std::uint32_t nextMediaClipNumber = 1;
};

// Object id -> the object folder that holds it.
class ObjectFolderUsage : public UsageRecord<ObjectFolderUsage, 17>
{
public:
    UsageRecords::IdMap customPresetFolders;
    UsageRecords::IdMap mediaClipFolders;
    UsageRecords::IdMap mediaSlotFolders;
    UsageRecords::IdMap sceneFolders;
};

class PixelMatrixUsage : public UsageRecord<PixelMatrixUsage, 18>
{
public:
    std::uint32_t nextPixelMatrixNumber = 1;
    // Pixel matrix id -> live-video timeline elements shown on it.
    UsageRecords::IdMap liveVideoMatrices;
};

class RemoteDeviceUsage : public UsageRecord<RemoteDeviceUsage, 19>
{
public:
    UsageRecords::IdSets controllerRemoteDevices;
    std::map<RDKey, std::uint32_t> remoteDeviceKeys;
    SerialLookup remoteDeviceSerialLookup;
};

class SceneUsage : public UsageRecord<SceneUsage, 20>
{
public:
    FreeUserNumbers userNumbers;    // kind 6
    ArchiveObjectUsage objectUsage; // of scenes (array 6)
};

class TextSlotUsage : public UsageRecord<TextSlotUsage, 21>
{
public:
    // Slot name -> slot parts naming it in the dynamic texts of timeline elements.
    std::map<QString, std::uint32_t> textSlotNameUsage;
};

class TimelineUsage : public UsageRecord<TimelineUsage, 22>
{
public:
    FreeUserNumbers userNumbers; // kind 14
    std::map<FixOrGroupKey, UsageRecords::TimelineElements> keyElements;
    // Timeline id -> scenes-row number -> element keys naming that row.
    std::map<std::uint32_t, std::map<std::uint16_t, std::uint32_t>> sceneRowUsage;
    UsageRecords::ElementsByObject sceneElements;
    UsageRecords::ElementsByObject mediaClipElements;
    UsageRecords::ElementsByObject customPresetElements;
    UsageRecords::ElementsByObject fontElements;
    UsageRecords::ElementsByObject daliSceneElements; // by the 8-bit DALI scene number
    UsageRecords::ElementsByObject compositionElements;
    // Media clip id -> controller id -> keys of media elements that carry the controller.
    std::map<std::uint32_t, UsageRecords::IdMap> mediaClipControllers;
    ArchiveObjectUsage objectUsage; // of timelines (array 14)
};

class TriggerUsage : public UsageRecord<TriggerUsage, 23>
{
public:
    FreeUserNumbers userNumbers; // kind 16
    UsageRecords::IdSets triggerControllerUsage;
    UsageRecords::IdSets conditionControllerUsage;
    UsageRecords::IdSets actionControllerUsage;
};

class TriggerScriptUsage : public UsageRecord<TriggerScriptUsage, 24>
{
public:
    std::uint32_t nextScriptNumber = 1;
    ArchiveObjectUsage objectUsage; // of trigger scripts (array 29)
};

class UniverseUsage : public UsageRecord<UniverseUsage, 25>
{
public:
    UsageRecords::IdSets controllerUniverses;
    std::map<ControllerOutputKey, std::uint32_t> universeOutputIds;
    // Controller id -> driver type (signed) -> bit n set while universe index n is used.
    std::map<std::uint32_t, std::map<std::int32_t, StreamBitSet>> usedUniverseNumbers;
    // Controller id -> device ids of its QEN DMX outputs.
    UsageRecords::IdSets usedUniverseSets;
    // Controller id -> its DVI universe.
    UsageRecords::IdMap usedUniverseControllers;
};
