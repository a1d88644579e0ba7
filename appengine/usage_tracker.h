#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include <QString>
#include <QUuid>

#include "appengine/usage_lookups.h"
#include "frelm_core/hardware.h"
#include "frelm_core/stream.h"
#include "interface/interface_types.h"
#include "model/fixtures/fixture_model.h"
#include "model/keys/fix_or_group_key.h"
#include "model/keys/rd_key.h"
#include "model/project_records.h"

class FreeUserNumbers;
class FixtureInstance;
class InterfaceControl;
class Pixture;
class PixtureContainer;
class Timeline;
class TimelineEl;
class TimelineUsage;
class DynamicText;

// The run-time usage index over the project open in database 0: which objects use which,
// which user numbers are free, which number or serial belongs to which object. It has no
// state of its own: everything lives in the usage records (appengine/usage_records.h),
// store objects of array 37, so the tracker's changes take part in the store's edit
// transactions like any change of the project.
//
// Changing operations work in the calling thread's edit transaction on database 0 and throw
// the store's "Edit transaction not started" without one; reading operations see the
// records as that transaction sees them, except where a reader says it reads the committed
// records. Every store error reaches the caller, "Find error" included when the records
// were never created. Only the four feature counters (addUsedToFeature and its kin) may be
// called outside a transaction.
//
// none (0xFFFFFFFF) is the answer of every lookup without an entry; an operation that
// records a use ignores a used id of none. References handed out stay valid until the
// record they point into changes; a missing entry gives a shared empty set or map.
class UsageTracker
{
public:
    UsageTracker() = delete;

    static constexpr std::uint32_t none = 0xFFFFFFFFu;

    using IdSet = std::set<std::uint32_t>;
    using TimelineElements = std::map<std::uint32_t, IdSet>; // timeline id -> element ids
    using GuiFeature = GuiFeatures::GuiFeature;

    // Creates each record that array 37 lacks, with its start values, in the order 0 to 11,
    // 14, 12, 13, 15 to 25, in the caller's transaction.
    static void ensureUsageRecords();

    // -- Rebuild -----------------------------------------------------------------------

    // Rebuilds the records from the whole committed project in database 0, in a transaction
    // of its own: the records appear together at its commit, and a rebuild that fails leaves
    // them as they were (on a first activation, absent) with one level-130 line naming the
    // store's error. Activating again gives the same records, not added-up ones.
    static void activateProject();
    // The rebuild proper, in the caller's transaction; store errors reach the caller.
    static void activateProjectInternal();
    // Nothing: the records go with the database.
    static void deactivateProject();

    // -- User-number pools, counters and function ids ---------------------------------

    // User-number pools, by kind (the array id of the numbered objects; 98 for pixtures):
    // one pool each for kinds 2, 5, 6, 14, 16, 19 and 21 (the parent is ignored), one per
    // parent for kinds 24 and 25 (interface configuration), 36 (controller), 41 (I/O
    // module) and 98 (pixture container). Any other kind has no pool. A pool never hands
    // out 0; 0 also answers "none free".

    // The pool as the caller's transaction sees it, or null; never creates one.
    static const FreeUserNumbers *constFreeUserNumbers(std::uint32_t kind,
                                                       std::uint32_t parent = none);
    // The pool in the caller's copy of its record, or null for a kind without pools. A
    // missing per-parent pool is created, of 257 numbers for kind 41 and 65536 otherwise.
    static FreeUserNumbers *freeUserNumbers(std::uint32_t kind, std::uint32_t parent = none);

    // False, 0 and 0 when there is no pool.
    static bool isUserNumberFree(std::uint32_t kind, std::uint32_t number,
                                 std::uint32_t parent = none);
    static std::uint32_t getFreeUserNumber(std::uint32_t kind, std::uint32_t parent = none);
    static std::uint32_t getNextFreeUserNumber(std::uint32_t kind, std::uint32_t number,
                                               bool upwards, std::uint32_t parent = none);
    // Takes the next free number above the last one taken (wrapping round); 0 when the pool
    // is full or there is none.
    static std::uint32_t takeFreeUserNumber(std::uint32_t kind, std::uint32_t parent = none);
    // Numbers come from loaded projects: one outside the pool changes and counts nothing.
    static void takeUserNumber(std::uint32_t kind, std::uint32_t number, bool makeLast,
                               std::uint32_t parent = none);
    static void releaseUserNumber(std::uint32_t kind, std::uint32_t number,
                                  std::uint32_t parent = none);

    // Counters: each returns its next number and counts on; a number is never given twice.
    static std::uint32_t takeFreeDaliInterfaceNumber();
    static std::uint32_t takeFreeFontNumber();
    static std::uint32_t takeFreeInterfaceConfigurationNumber();
    static std::uint32_t takeFreeInterfaceFontNumber();
    static std::uint32_t takeFreeLayoutNumber();
    static std::uint32_t takeFreeMediaClipNumber();
    static std::uint32_t takeFreePixelMatrixNumber();
    static std::uint32_t takeFreeScriptNumber();

    // Function ids 0 to 127: the lowest free one is taken; none when all are in use.
    static std::uint32_t takeFreeFunctionId();
    static std::uint32_t freeFunctionIdCount();
    // Sets (overwrites) the entry of the key.
    static void storeFunctionIdLookup(std::uint32_t key, std::uint32_t value);
    static const std::map<std::uint32_t, std::uint32_t> &getFunctionIdLookup();

    // -- Fixture models, fixture numbers and fixture instances ------------------------

    // The key of the model names it (overwriting the key's entry).
    static void addFixtureModel(const FixtureModel &model);
    // Erases the key's entry only while it still names this model: removing a model whose
    // key another model has taken over keeps that model findable.
    static void removeFixtureModel(const FixtureModel &model);
    static std::uint32_t getFixtureModelId(const FixtureModelKey &key);
    // A key keeps its first default group.
    static void setDefaultGroupId(const FixtureModelKey &key, std::uint32_t groupId);
    static void removeDefaultGroupId(const FixtureModelKey &key);
    static std::uint32_t getDefaultGroupId(const FixtureModelKey &key);

    // Number first. Nothing when the fixture or the number is paired already; the pool of
    // kind 2 is not touched.
    static void storeFixtureNumberLookup(std::uint32_t userNumber, std::uint32_t fixtureId);
    static void clearFixtureNumberLookup(std::uint32_t fixtureId);
    static std::uint32_t getFixtureIdForUserNumber(std::uint32_t userNumber);
    static std::uint32_t getUserNumberForFixtureId(std::uint32_t fixtureId);
    // The fixture with the next (previous) user number, wrapping round; from none the
    // lowest (highest). None for a fixture without number and while fewer than two
    // fixtures are numbered.
    static std::uint32_t getNextFixture(std::uint32_t fixtureId);
    static std::uint32_t getPreviousFixture(std::uint32_t fixtureId);

    static void addFixtureInstance(const FixtureInstance &instance);
    static void removeFixtureInstance(const FixtureInstance &instance);
    // 40000 bits, or a shared empty bit set for a layout without instances.
    static const StreamBitSet &getFixtureInstancesForLayout(std::uint32_t layoutId);
    // Sets the bits of the fixture's instances in the caller's set, which is not grown: an
    // instance beyond its size is left out.
    static void getFixtureInstanceIdsForFixture(std::uint32_t fixtureId, StreamBitSet &instances);
    static void getFixtureInstanceIdsForFixtures(const StreamBitSet &fixtureIds,
                                                 StreamBitSet &instances);

    // -- Pixture containers and pixtures -----------------------------------------------

    // Gives the container a new pool of its capacity + 1 numbers, takes the numbers of its
    // pixtures there and records the pixtures' numbers and fixture models.
    static void addPixtureContainer(std::uint32_t containerId, const PixtureContainer &container);
    // Drops only the pool; lookups and capacity stay.
    static void removePixtureContainer(std::uint32_t containerId);
    // The pixture's number lookup and model use; its number in the pool is the caller's.
    static void addPixture(std::uint32_t containerId, std::uint32_t slot, const Pixture &pixture);
    static void removePixture(std::uint32_t containerId, std::uint32_t slot,
                              const Pixture &pixture);
    static void storePixtureNumberLookup(std::uint32_t userNumber, std::uint32_t pixtureId,
                                         std::uint32_t containerId);
    static void clearPixtureNumberLookup(std::uint32_t pixtureId, std::uint32_t containerId);
    static std::uint32_t getPixtureIdForUserNumber(std::uint32_t userNumber,
                                                   std::uint32_t containerId);
    static std::uint32_t getUserNumberForPixtureId(std::uint32_t pixtureId,
                                                   std::uint32_t containerId);
    // The slot of the pixture with the next (previous) user number in the container,
    // wrapping round; from slot none the lowest (highest). Read from the committed record.
    static std::uint32_t getNextPixture(std::uint32_t containerId, std::uint32_t slot);
    static std::uint32_t getPreviousPixture(std::uint32_t containerId, std::uint32_t slot);
    // 0 for a container never added.
    static std::uint32_t getLayoutPixtureCapacity(std::uint32_t containerId);

    // -- Controllers, remote devices, universes and outputs -------------------------

    static void storeControllerNumberLookup(std::uint32_t userNumber, std::uint32_t controllerId);
    static void clearControllerNumberLookup(std::uint32_t controllerId);
    static std::uint32_t getControllerIdForUserNumber(std::uint32_t userNumber);
    static std::uint32_t getUserNumberForControllerId(std::uint32_t controllerId);
    // An empty serial is never stored; an owner or serial already stored keeps its entry.
    static void storeControllerSerialLookup(std::uint32_t controllerId, std::uint32_t replicationId,
                                            HardwareType type, const QString &serial);
    // Replication none: every replication of the controller.
    static void clearControllerSerialLookup(std::uint32_t controllerId,
                                            std::uint32_t replicationId);
    // (controller id, replication id), or (none, none).
    static std::pair<std::uint32_t, std::uint32_t> getControllerForSerialNumber(
        HardwareType type, const QString &serial);
    static void setLayoutUsedByController(std::uint32_t layoutId, std::uint32_t controllerId);
    static void unsetLayoutUsedByController(std::uint32_t layoutId);
    static std::uint32_t getControllerForLayout(std::uint32_t layoutId);
    // Whether the layout is a video controller's (it holds pixtures).
    static bool isYmrLayout(std::uint32_t layoutId);

    // Id none erases the key's entry.
    static void setRemoteDeviceIdForKey(const RDKey &key, std::uint32_t remoteDeviceId);
    static void addRemoteDeviceToController(std::uint32_t remoteDeviceId,
                                            std::uint32_t controllerId);
    static void storeRemoteDeviceSerialLookup(std::uint32_t remoteDeviceId,
                                              std::uint32_t replicationId, HardwareType type,
                                              const QString &serial);
    static void clearRemoteDeviceSerialLookup(std::uint32_t remoteDeviceId,
                                              std::uint32_t replicationId);
    static std::pair<std::uint32_t, std::uint32_t> getRemoteDeviceForSerialNumber(
        HardwareType type, const QString &serial);

    // The universe joins its controller and output, is marked used and counts its protocol.
    static void addUniverse(const Universe &universe);
    // Records or withdraws the use of the universe's output: a universe index of DMX,
    // Pathport, Art-Net and sACN, the KiNET port, the DVI output, the QEN DMX device.
    static void setUniverseUsed(const Universe &universe, bool used);
    // Forgets the universe entirely and takes its protocol's use back.
    static void removeUniverse(const Universe &universe);
    static void removeProtocolUsedFromFeature(std::uint32_t outputType);
    static const IdSet &getUniversesForController(std::uint32_t controllerId);
    static std::uint32_t getUniverseId(std::uint32_t controllerId, const Universe::Output &output);
    // Always false for KiNET: the KiNET lookups answer that.
    static bool isUniverseUsed(std::uint32_t controllerId, const Universe::Output &output);

    // Channels the controller's outputs carry: each patched fixture's channels of each patch
    // point type once, each patched pixture block, and three for every DVI fixel or DVI
    // pixture element that no patch covers. Read from the patch cache, which must be active
    // on the same project. Kept per controller until declared dirty; stored only when no
    // transaction of the caller is open (else computed every time). 0 for none and for a
    // controller that is not there.
    static std::uint32_t getControllerUsedPatchCapacity(std::uint32_t controllerId);
    // Nothing for a controller whose capacity was never computed.
    static void setControllerUsedPatchCapacityDirty(std::uint32_t controllerId);
    static void setControllerUsedPatchCapacityDirty(const StreamBitSet &controllerIds);
    // The data channels of every entry on the universe, fixture and pixture entries alike.
    static std::uint32_t getUniverseUsedPatchCapacity(std::uint32_t universeId);

    // Address 0 means none and is never recorded. An address or number keeps its first
    // supply.
    static void setKinetPowerSupplyAddressUsed(std::uint32_t address, std::uint32_t supplyId,
                                               bool used);
    static bool isKinetPowerSupplyAddressUsed(std::uint32_t address);
    static std::uint32_t getKinetPowerSupplyIdForAddress(std::uint32_t address);
    static void setKinetPowerSupplyUserNumberUsed(std::uint32_t userNumber, std::uint32_t supplyId,
                                                  bool used);
    static std::uint32_t getKinetPowerSupplyForUserNumber(std::uint32_t userNumber);
    static std::uint32_t getUniverseForKinetPowerSupply(std::uint32_t supplyId, std::uint16_t port);
    static std::uint32_t getKinetPowerSupplyForUniverse(std::uint32_t universeId);
    // 10000 bits (one per universe id): the universes on the ports of the supplies whose
    // bits are set. The supplies are read committed; one that is not there adds nothing.
    static StreamBitSet getUniverseForKinetPowerSupplies(const StreamBitSet &supplyIds);

    static void takeDaliInterface(std::uint32_t interfaceId, const DaliOutKey &output);
    static void releaseDaliInterface(std::uint32_t interfaceId);
    static DaliOutKey getDaliOutForInterface(std::uint32_t interfaceId);
    static bool isDaliInterfaceUsed(std::uint32_t interfaceId);

    static void setInterfaceControlIdForKey(std::uint32_t configurationId, const QString &key,
                                            std::uint32_t controlId);
    // The control's IR slots of its press, increment and decrement actions.
    static void cacheInterfaceIrSlotAssignment(std::uint32_t configurationId,
                                               const InterfaceControl &control);
    static void addModuleToUuidLookup(std::uint32_t moduleId, const QUuid &uuid);

    // -- Compositions and touch panels -----------------------------------------------

    // 98 (pixtures) for a video controller's layout, else 4 (fixture instances).
    static std::uint32_t getFixtureInstanceArrayForLayout(std::uint32_t layoutId);
    static const IdSet &getCompositionsForController(std::uint32_t controllerId);
    // Either way the controller's set exists afterwards.
    static void setCompositionUsedByController(std::uint32_t compositionId,
                                               std::uint32_t controllerId, bool used);
    static const IdSet &getControllersForInterfaceConfiguration(std::uint32_t configurationId);
    static bool isInterfaceUsedByController(std::uint32_t configurationId,
                                            std::uint32_t controllerId);
    static void setInterfaceConfigurationUsedByController(std::uint32_t configurationId,
                                                          std::uint32_t controllerId, bool used);
    static const IdSet &getInterfacePagesForPageSwitcher(std::uint32_t pageSwitcherId);
    static void setInterfacePageSwitcherUsedByPage(std::uint32_t pageSwitcherId,
                                                   std::uint32_t pageId, bool used);
    static std::uint32_t getInterfacePageSwitcherUsageCount(std::uint32_t pageSwitcherId);
    // Key texts are told apart by letter case.
    static std::uint32_t getInterfaceControlIdForKey(std::uint32_t configurationId,
                                                     const QString &key);
    static void clearInterfaceControlKey(std::uint32_t configurationId, const QString &key);
    // (control id, action), or (none, 0).
    static std::pair<std::uint32_t, Interface::Action> getInterfaceIrSlotAssignment(
        std::uint32_t configurationId, std::uint8_t slot);
    // A slot keeps its first assignment: moving one means clearing it first.
    static void setInterfaceIrSlotAssignment(std::uint32_t configurationId, std::uint8_t slot,
                                             std::uint32_t controlId, Interface::Action action);
    static void clearInterfaceIrSlotAssignment(std::uint32_t configurationId, std::uint8_t slot);
    // The slots that the control has, whichever control they are assigned to.
    static void clearInterfaceIrSlotAssignment(std::uint32_t configurationId,
                                               const InterfaceControl &control);
    // The fonts of the panel configuration of a touch-panel controller (WNB or FYB).
    static IdSet getInterfaceFontsForController(std::uint32_t controllerId);
    static std::uint32_t getInterfaceConfigurationForFont(std::uint32_t fontId);
    // A font keeps its first configuration.
    static void setInterfaceConfigurationForFont(std::uint32_t fontId,
                                                 std::uint32_t configurationId);
    static void clearInterfaceConfigurationForFont(std::uint32_t fontId);

    // -- Remote devices and touch-panel proxies --------------------------------------
    // These readers take the committed records: inside a transaction they do not see its
    // own changes.

    static std::uint32_t getRemoteDeviceIdForKey(const RDKey &key);
    static bool isRemoteDeviceKeyUsed(const RDKey &key);
    static const IdSet &getRemoteDevicesForController(std::uint32_t controllerId);
    static std::uint32_t getRemoteDeviceCountForController(std::uint32_t controllerId);
    // Controller none needs no transaction. An emptied set stays.
    static void removeRemoteDeviceFromController(std::uint32_t remoteDeviceId,
                                                 std::uint32_t controllerId);
    // 40 bits, one per controller id: the touch panels that another controller proxies.
    static const StreamBitSet &getProxiedWnbIds();
    // Pairs the proxying controller with the touch panel, marks the panel proxied and counts
    // one use of the proxy feature, all only when the pair is new: a controller or panel
    // already paired keeps its pair, so that one clear balances one set.
    static void setProxiedWnbId(std::uint32_t controllerId, std::uint32_t wnbId);
    static void clearProxiedWnbId(std::uint32_t controllerId);
    // The controller proxying the touch panel, read through the caller's transaction or
    // committed.
    static std::uint32_t getWnbProxy(std::uint32_t wnbId, bool throughTransaction);

    // -- Features --------------------------------------------------------------------
    // Counts of the things that use a feature or make it available. The add and remove
    // operations may be called outside a transaction: they then commit one of their own,
    // and drop their change (with a debug line) when the store refuses it.

    static void addUsedToFeature(GuiFeature feature);
    static void removeUsedFromFeature(GuiFeature feature);
    static bool isFeatureUsed(GuiFeature feature);
    static void addAvailableToFeature(GuiFeature feature);
    static void removeAvailableFromFeature(GuiFeature feature);
    static bool isFeatureAvailable(GuiFeature feature);
    // The feature of each output protocol but DMX: Pathport 0, Art-Net 1, KiNET 2, sACN 3,
    // QEN DMX 4, DVI 24. DMX and unknown types count nothing.
    static void addProtocolUsedToFeature(std::uint32_t outputType);
    // Variable 0xFFFF is none.
    static void setTriggerVariableFeatureUsed(std::uint16_t variable, bool used);
    static void updateTriggerVariableFeatureUsage(std::uint16_t newVariable,
                                                  std::uint16_t previousVariable);

    // -- Object usage by array ------------------------------------------------------
    // Users of groups (5), scenes (6), DALI interfaces (12), timelines (14), trigger scripts
    // (29), fixture models (34), I/O modules (40) and I/O-module instances (41), by user
    // array. Another used array, or a used id of none, changes nothing and needs no
    // transaction.

    static void setObjectUsedBy(std::uint32_t usedArrayId, std::uint32_t usedId,
                                std::uint32_t userArrayId, std::uint32_t userId);
    static void setObjectUsedBy(std::uint32_t usedArrayId, std::uint32_t usedId,
                                std::uint32_t userArrayId, const IdSet &userIds);
    static void clearObjectUsedBy(std::uint32_t usedArrayId, std::uint32_t usedId,
                                  std::uint32_t userArrayId, std::uint32_t userId);
    static const IdSet &getObjectUsage(std::uint32_t usedArrayId, std::uint32_t usedId,
                                       std::uint32_t userArrayId);
    static bool isObjectUsed(std::uint32_t usedArrayId, std::uint32_t usedId);

    // -- I/O modules -----------------------------------------------------------------

    static void removeModuleFromUuidLookup(const QUuid &uuid);
    static std::uint32_t getModuleIdForUuid(const QUuid &uuid);
    // Whether the module's instance pool has a number left; false without a pool.
    static bool moduleHasCapacityForInstances(std::uint32_t moduleId);

    // -- Trigger controllers ---------------------------------------------------------
    // Kind 16 records triggers, 18 actions. The controller values 0xFFFFFFF9 to 0xFFFFFFFF
    // stand for no particular controller and are not recorded, except 0xFFFFFFFC, which is
    // recorded like a controller id.

    static void setTriggerControllerUsage(std::uint32_t controllerId, std::uint32_t kind,
                                          std::uint32_t id);
    static void setTriggerControllerUsage(std::uint32_t controllerId, std::uint32_t kind,
                                          const IdSet &ids);
    static void setTriggerConditionControllerUsage(std::uint32_t controllerId,
                                                   std::uint32_t triggerId);
    static void clearTriggerControllerUsage(std::uint32_t controllerId, std::uint32_t kind,
                                            std::uint32_t id);
    static void clearTriggerConditionControllerUsage(std::uint32_t controllerId,
                                                     std::uint32_t triggerId);
    // Every entry of the controller, whatever its id.
    static void clearTriggerControllerUsage(std::uint32_t controllerId);
    static IdSet getTriggerControllerUsage(std::uint32_t controllerId, std::uint32_t kind);
    static IdSet getTriggerConditionControllerUsage(std::uint32_t controllerId);

    // -- Folders ---------------------------------------------------------------------

    static std::uint32_t getFolderForCustomPreset(std::uint32_t presetId);
    static void setFolderForCustomPreset(std::uint32_t presetId, std::uint32_t folderId);
    static void unsetFolderForCustomPreset(std::uint32_t presetId);
    static std::uint32_t getFolderForMediaClip(std::uint32_t clipId);
    static void setFolderForMediaClip(std::uint32_t clipId, std::uint32_t folderId);
    static void unsetFolderForMediaClip(std::uint32_t clipId);
    static std::uint32_t getFolderForMediaSlot(std::uint32_t slotId);
    static void setFolderForMediaSlot(std::uint32_t slotId, std::uint32_t folderId);
    static void unsetFolderForMediaSlot(std::uint32_t slotId);
    static std::uint32_t getFolderForScene(std::uint32_t sceneId);
    static void setFolderForScene(std::uint32_t sceneId, std::uint32_t folderId);
    static void unsetFolderForScene(std::uint32_t sceneId);

    // -- Timeline elements -----------------------------------------------------------
    // What placed elements use, each element named by (timeline id, element id).

    static void setSceneUsedByTimelineElement(std::uint32_t sceneId, std::uint32_t timelineId,
                                              std::uint32_t elementId, bool used);
    // Also counts the element's controller rows for the clip, as the timeline in the
    // caller's transaction holds them; the timeline must hold the element (else
    // std::runtime_error "element doesn't exist", with nothing changed).
    static void setMediaClipUsedByTimelineElement(std::uint32_t clipId, std::uint32_t timelineId,
                                                  std::uint32_t elementId, bool used);
    static void setCustomPresetUsedByTimelineElement(std::uint32_t presetId,
                                                     std::uint32_t timelineId,
                                                     std::uint32_t elementId, bool used);
    static void setFontUsedByTimelineElement(std::uint32_t fontId, std::uint32_t timelineId,
                                             std::uint32_t elementId, bool used);
    static void setDaliSceneUsedByTimelineElement(std::uint32_t daliScene, std::uint32_t timelineId,
                                                  std::uint32_t elementId, bool used);
    // Clearing never creates entries.
    static void setCompositionUsedByTimelineElement(std::uint32_t compositionId,
                                                    std::uint32_t timelineId,
                                                    std::uint32_t elementId, bool used);
    // A scenes-row key also counts its row of the timeline.
    static void setKeyUsedByTimelineElement(const FixOrGroupKey &key, std::uint32_t timelineId,
                                            std::uint32_t elementId, bool used);
    static void setPixelMatrixLiveVideoUsage(std::uint32_t pixelMatrixId, bool used);
    // Counts each slot part of the text, a slot named twice twice.
    static void setTextSlotNameUsage(const DynamicText &text, bool used);

    // Moves an element's uses from its old to its new form (old null: the element is being
    // created; new null: deleted). Row keys and features are not touched here.
    static void updateTimelineElementUsage(std::uint32_t timelineId, std::uint32_t elementId,
                                           const TimelineEl *oldElement,
                                           const TimelineEl *newElement);

    static const TimelineElements &getTimelineElementsForScene(std::uint32_t sceneId);
    static const TimelineElements &getTimelineElementsForMediaClip(std::uint32_t clipId);
    static const TimelineElements &getTimelineElementsForCustomPreset(std::uint32_t presetId);
    static const TimelineElements &getTimelineElementsForFont(std::uint32_t fontId);
    static const TimelineElements &getTimelineElementsForDaliScene(std::uint32_t daliScene);
    static const TimelineElements &getTimelineElementsForComposition(std::uint32_t compositionId);
    static const TimelineElements &getTimelineElementsForKey(const FixOrGroupKey &key);
    static const IdSet &getTimelineElementsForKey(const FixOrGroupKey &key,
                                                  std::uint32_t timelineId);
    // Kinds 6 (scene), 7 (media clip) and 10 (custom preset) only; false for any other.
    static bool isUsed(std::uint32_t kind, std::uint32_t objectId);
    static IdSet getMediaClipsForController(std::uint32_t controllerId);
    static bool isSceneRowEmpty(std::uint32_t timelineId, std::uint16_t row);
    static const std::map<std::uint32_t, std::map<std::uint16_t, std::uint32_t>>
        &getSceneRowUsage();
    // Committed: pixel matrix id -> live-video elements on it.
    static const std::map<std::uint32_t, std::uint32_t> &getPixelMatricesWithLiveVideo();
    static const std::map<QString, std::uint32_t> &getTextSlotNameUsage();
    static bool isTextSlotNameUsed(const QString &slotName);
};

// The rebuild's step for one placed element: records in the rebuild's copy of the timeline
// usage record everything the element uses (its rows, the scene rows it occupies, what it
// plays, the controllers showing its media clip, its composition) and, through the tracker,
// the live-video matrices, the text slots it names and the live-video feature. Unlike
// updateTimelineElementUsage it records the rows and the feature, and what an element plays
// even when its id is none.
void registerTimelineElementUsage(TimelineUsage &record, const Timeline &timeline,
                                  std::uint32_t timelineId, std::uint32_t elementId);
