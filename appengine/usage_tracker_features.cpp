// Feature counts, object usage by array, I/O modules, trigger controllers and folders in the
// usage tracker.

#include "appengine/usage_tracker.h"

#include "appengine/usage_tracker_support.h"
#include "model/fixtures/free_user_numbers.h"

using namespace UsageTrackerSupport;

namespace {

using GuiFeature = UsageTracker::GuiFeature;
using FeatureCounts = std::map<GuiFeature, std::uint32_t>;

constexpr GuiFeature NoFeature = -1;
constexpr GuiFeature TriggerVariableFeature = 18;
constexpr std::uint16_t NoTriggerVariable = 0xFFFF;

constexpr std::uint32_t TriggerKind = 16;
constexpr std::uint32_t ActionKind = 18;

GuiFeature protocolFeature(std::uint32_t outputType)
{
    switch (outputType) {
    case Universe::DriverPathport: return 0;
    case Universe::DriverArtNet: return 1;
    case Universe::DriverKinet: return 2;
    case Universe::DriverSacn: return 3;
    case Universe::DriverDvi: return 24;
    case Universe::DriverQenDmx: return 4;
    default: return NoFeature;
    }
}

// One step on a feature count, in the caller's transaction or one of its own.
void changeFeatureCount(FeatureCounts GuiFeatureUsage::*counts,
                        void (*step)(FeatureCounts &, const GuiFeature &), GuiFeature feature,
                        const char *operation)
{
    // The second lambda builds the label for the change: adding to feature 3 is labelled
    // "addUsedToFeature (3)". The record and the count map come from the record type and the
    // member pointer the caller passes in.
    changeUsageRecordInOwnTransaction<GuiFeatureUsage>(
        [&](GuiFeatureUsage &record) { step(record.*counts, feature); },
        [&] { return QStringLiteral("%1 (%2)").arg(QLatin1String(operation)).arg(feature); });
}

// Calls visit with the object usage of the record that keeps the used array, taken for
// change (Modify) or read; false, with nothing taken, for an array that has none.
template <bool Modify, class Record, class Visit>
bool visitObjectUsage(Visit &&visit)
{
    // The branch is chosen at compile time, so a read-only query never takes a record for change.
    if constexpr (Modify)
        visit(modifyUsageRecord<Record>()->objectUsage);
    else
        visit(readUsageRecord<Record>()->objectUsage);
    // The result is always true here; only withObjectUsage returns false, for arrays it does not
    // track.
    return true;
}

// Dispatches on the used array id to the record that owns its object usage. Only the eight listed
// ids reach a record. Any other id returns false without calling visit, so callers that ignore the
// result treat an untracked array as a silent no-op.
template <bool Modify, class Visit>
bool withObjectUsage(std::uint32_t usedArrayId, Visit &&visit)
{
    switch (usedArrayId) {
    case 5: return visitObjectUsage<Modify, GroupUsage>(visit);
    case 6: return visitObjectUsage<Modify, SceneUsage>(visit);
    case 12: return visitObjectUsage<Modify, DaliInterfaceUsage>(visit);
    case 14: return visitObjectUsage<Modify, TimelineUsage>(visit);
    case 29: return visitObjectUsage<Modify, TriggerScriptUsage>(visit);
    case 34: return visitObjectUsage<Modify, FixtureModelUsage>(visit);
    case 40: return visitObjectUsage<Modify, IoModuleUsage>(visit);
    case 41: return visitObjectUsage<Modify, IoMInstanceUsage>(visit);
    default: return false;
    }
}

// A used id of none changes nothing. For example, a pixture with no model passes none here, so no
// usage is recorded for it. The array is then looked up only for real ids, and an untracked array
// is skipped without notice.
template <class Change>
void changeObjectUsage(std::uint32_t usedArrayId, std::uint32_t usedId, Change &&change)
{
    if (usedId != UsageTracker::none)
        withObjectUsage<true>(usedArrayId, std::forward<Change>(change));
}

// The values 0xFFFFFFF9 to 0xFFFFFFFF stand for no particular controller, except
// 0xFFFFFFFC, which names one like an id.
bool namesNoController(std::uint32_t controllerId)
{
    // Worked values: 0xFFFFFFFB and 0xFFFFFFFF are rejected, while 0xFFFFFFFC and 0 pass as
    // controller ids.
    return controllerId >= 0xFFFFFFF9u && controllerId != 0xFFFFFFFCu;
}

// The controller sets of a kind: triggers (16) or actions (18); null for any other kind.
template <class Record>
auto *controllerSets(Record &record, std::uint32_t kind)
{
    // The pointer type comes from the trigger map, so both maps must share one type. Calling this
    // on a const record yields a const pointer, which is what the read path uses.
    decltype(&record.triggerControllerUsage) sets = nullptr;
    if (kind == TriggerKind)
        sets = &record.triggerControllerUsage;
    else if (kind == ActionKind)
        sets = &record.actionControllerUsage;
    return sets;
}

// The triggers or actions of a controller, created when absent; null for another kind. The
// record is taken for change whatever the kind.
UsageTracker::IdSet *controllerMembers(std::uint32_t controllerId, std::uint32_t kind)
{
    auto *sets = controllerSets(*modifyUsageRecord<TriggerUsage>(), kind);
    // operator[] inserts an empty set for an unseen controller, so even a clear through this path
    // can leave an empty entry behind.
    return sets ? &(*sets)[controllerId] : nullptr;
}

using FolderMap = UsageRecords::IdMap ObjectFolderUsage::*;

// Reads the folder map picked by the member pointer. The answer goes through idOrNone, so an
// object with no entry does not create one.
std::uint32_t folderOf(FolderMap folders, std::uint32_t objectId)
{
    return idOrNone(readUsageRecord<ObjectFolderUsage>().get()->*folders, objectId);
}

// operator[] replaces any folder the object already had, so moving an object needs only this call.
void setFolderOf(FolderMap folders, std::uint32_t objectId, std::uint32_t folderId)
{
    (modifyUsageRecord<ObjectFolderUsage>().get()->*folders)[objectId] = folderId;
}

// Erasing an object that has no folder does nothing, but the record is still taken for change.
void unsetFolderOf(FolderMap folders, std::uint32_t objectId)
{
    (modifyUsageRecord<ObjectFolderUsage>().get()->*folders).erase(objectId);
}

} // namespace

// -- Features -----------------------------------------------------------------------------

void UsageTracker::addUsedToFeature(GuiFeature feature)
{
    // isFeatureUsed and isFeatureAvailable test only whether the map holds an entry for the
    // feature, not the value of its count. Whether a lowered count leaves the feature reported as
    // used depends on what lowerCount does to an entry.
    changeFeatureCount(&GuiFeatureUsage::featureUsedCounts, raiseCount<FeatureCounts>, feature,
                       "addUsedToFeature");
}

void UsageTracker::removeUsedFromFeature(GuiFeature feature)
{
    changeFeatureCount(&GuiFeatureUsage::featureUsedCounts, lowerCount<FeatureCounts>, feature,
                       "removeUsedFromFeature");
}

bool UsageTracker::isFeatureUsed(GuiFeature feature)
{
    // A feature that has never been counted reports false, because the read does not insert an
    // entry.
    return readUsageRecord<GuiFeatureUsage>()->featureUsedCounts.count(feature) != 0;
}

void UsageTracker::addAvailableToFeature(GuiFeature feature)
{
    changeFeatureCount(&GuiFeatureUsage::featureAvailableCounts, raiseCount<FeatureCounts>, feature,
                       "addAvailableToFeature");
}

void UsageTracker::removeAvailableFromFeature(GuiFeature feature)
{
    changeFeatureCount(&GuiFeatureUsage::featureAvailableCounts, lowerCount<FeatureCounts>, feature,
                       "removeAvailableFromFeature");
}

bool UsageTracker::isFeatureAvailable(GuiFeature feature)
{
    return readUsageRecord<GuiFeatureUsage>()->featureAvailableCounts.count(feature) != 0;
}

void UsageTracker::addProtocolUsedToFeature(std::uint32_t outputType)
{
    // Output types outside the six listed drivers give NoFeature, and the add and remove paths
    // both skip it. That keeps them symmetric for any output type.
    const GuiFeature feature = protocolFeature(outputType);
    if (feature != NoFeature)
        addUsedToFeature(feature);
}

void UsageTracker::removeProtocolUsedFromFeature(std::uint32_t outputType)
{
    const GuiFeature feature = protocolFeature(outputType);
    if (feature != NoFeature)
        removeUsedFromFeature(feature);
}

void UsageTracker::setTriggerVariableFeatureUsed(std::uint16_t variable, bool used)
{
    // The no-variable marker changes no count in either direction.
    if (variable == NoTriggerVariable)
        return;
    if (used)
        addUsedToFeature(TriggerVariableFeature);
    else
        removeUsedFromFeature(TriggerVariableFeature);
}

// Counts only transitions between set and unset. Changing variable 3 to 7 leaves the count as it
// is. Changing 3 to 0xFFFF lowers it once, and 0xFFFF to 3 raises it once.
void UsageTracker::updateTriggerVariableFeatureUsage(std::uint16_t newVariable,
                                                     std::uint16_t previousVariable)
{
    const bool isSet = newVariable != NoTriggerVariable;
    const bool wasSet = previousVariable != NoTriggerVariable;
    if (isSet && !wasSet)
        addUsedToFeature(TriggerVariableFeature);
    else if (!isSet && wasSet)
        removeUsedFromFeature(TriggerVariableFeature);
}

// -- Object usage -------------------------------------------------------------------------

void UsageTracker::setObjectUsedBy(std::uint32_t usedArrayId, std::uint32_t usedId,
                                   std::uint32_t userArrayId, std::uint32_t userId)
{
    // The set and clear calls go through changeObjectUsage, so a used id of none or an untracked
    // array leaves every record untouched.
    changeObjectUsage(usedArrayId, usedId, [&](ArchiveObjectUsage &usage) {
        usage.insert(usedId, userArrayId, userId);
    });
}

void UsageTracker::setObjectUsedBy(std::uint32_t usedArrayId, std::uint32_t usedId,
                                   std::uint32_t userArrayId, const IdSet &userIds)
{
    changeObjectUsage(usedArrayId, usedId, [&](ArchiveObjectUsage &usage) {
        usage.insert(usedId, userArrayId, userIds);
    });
}

void UsageTracker::clearObjectUsedBy(std::uint32_t usedArrayId, std::uint32_t usedId,
                                     std::uint32_t userArrayId, std::uint32_t userId)
{
    changeObjectUsage(usedArrayId, usedId, [&](ArchiveObjectUsage &usage) {
        usage.remove(usedId, userArrayId, userId);
    });
}

const UsageTracker::IdSet &UsageTracker::getObjectUsage(std::uint32_t usedArrayId,
                                                        std::uint32_t usedId,
                                                        std::uint32_t userArrayId)
{
    // The static empty set is returned for untracked arrays, so callers always get a reference
    // that outlives the call.
    static const IdSet noUsers;
    const IdSet *users = &noUsers;
    withObjectUsage<false>(usedArrayId, [&](const ArchiveObjectUsage &usage) {
        // Otherwise the returned reference points into the object usage of the record read here.
        users = &usage.getUsage(usedId, userArrayId);
    });
    return *users;
}

bool UsageTracker::isObjectUsed(std::uint32_t usedArrayId, std::uint32_t usedId)
{
    bool used = false;
    // An untracked array reports false rather than failing.
    withObjectUsage<false>(usedArrayId,
                           [&](const ArchiveObjectUsage &usage) { used = usage.isUsed(usedId); });
    return used;
}

// -- I/O modules --------------------------------------------------------------------------

void UsageTracker::removeModuleFromUuidLookup(const QUuid &uuid)
{
    // Erasing a uuid that is not in the lookup is a no-op.
    modifyUsageRecord<IoModuleUsage>()->moduleUuidLookup.erase(uuid);
}

std::uint32_t UsageTracker::getModuleIdForUuid(const QUuid &uuid)
{
    return idOrNone(readUsageRecord<IoModuleUsage>()->moduleUuidLookup, uuid);
}

bool UsageTracker::moduleHasCapacityForInstances(std::uint32_t moduleId)
{
    // Reads only. A module whose instance pool has not been created yet reports no capacity,
    // because pools are created only on the changing path of the number functions.
    const auto &pools = readUsageRecord<IoMInstanceUsage>()->ioMInstanceNumbers;
    const auto pool = pools.find(moduleId);
    return pool != pools.end() && !pool->second.isFull();
}

// -- Trigger controllers ------------------------------------------------------------------

void UsageTracker::setTriggerControllerUsage(std::uint32_t controllerId, std::uint32_t kind,
                                             std::uint32_t id)
{
    // Ids marked as no controller are ignored by every set and clear below, except the
    // whole-controller clear.
    if (namesNoController(controllerId))
        return;
    // Kinds other than 16 and 18 give null and are ignored, though the trigger record has already
    // been taken for change.
    if (IdSet *members = controllerMembers(controllerId, kind))
        members->insert(id);
}

void UsageTracker::setTriggerControllerUsage(std::uint32_t controllerId, std::uint32_t kind,
                                             const IdSet &ids)
{
    if (namesNoController(controllerId))
        return;
    if (IdSet *members = controllerMembers(controllerId, kind))
        members->insert(ids.begin(), ids.end());
}

void UsageTracker::setTriggerConditionControllerUsage(std::uint32_t controllerId,
                                                      std::uint32_t triggerId)
{
    if (namesNoController(controllerId))
        return;
    // Condition controllers have their own map, apart from the kinds handled by controllerMembers.
    modifyUsageRecord<TriggerUsage>()->conditionControllerUsage[controllerId].insert(triggerId);
}

void UsageTracker::clearTriggerControllerUsage(std::uint32_t controllerId, std::uint32_t kind,
                                               std::uint32_t id)
{
    if (namesNoController(controllerId))
        return;
    if (IdSet *members = controllerMembers(controllerId, kind))
        members->erase(id);
}

void UsageTracker::clearTriggerConditionControllerUsage(std::uint32_t controllerId,
                                                        std::uint32_t triggerId)
{
    if (namesNoController(controllerId))
        return;
    modifyUsageRecord<TriggerUsage>()->conditionControllerUsage[controllerId].erase(triggerId);
}

void UsageTracker::clearTriggerControllerUsage(std::uint32_t controllerId)
{
    // Drops the controller from all three maps without the no-controller check, so even a marker
    // id is erased here.
    auto record = modifyUsageRecord<TriggerUsage>();
    record->triggerControllerUsage.erase(controllerId);
    record->conditionControllerUsage.erase(controllerId);
    record->actionControllerUsage.erase(controllerId);
}

UsageTracker::IdSet UsageTracker::getTriggerControllerUsage(std::uint32_t controllerId,
                                                            std::uint32_t kind)
{
    // Returns a copy. A controller with no entry, or any kind other than 16 or 18, gives an empty
    // set, and the read creates nothing.
    const auto record = readUsageRecord<TriggerUsage>();
    const auto *sets = controllerSets(*record, kind);
    return sets ? entryOrEmpty(*sets, controllerId) : IdSet();
}

UsageTracker::IdSet UsageTracker::getTriggerConditionControllerUsage(std::uint32_t controllerId)
{
    // Like the kind-based query, this copies the set and leaves the map unchanged for unknown
    // controllers.
    return entryOrEmpty(readUsageRecord<TriggerUsage>()->conditionControllerUsage, controllerId);
}

// -- Folders ------------------------------------------------------------------------------

std::uint32_t UsageTracker::getFolderForCustomPreset(std::uint32_t presetId)
{
    // Each object type has its own folder map in the same record, so the same id can sit in
    // different folders for a preset and for a scene.
    return folderOf(&ObjectFolderUsage::customPresetFolders, presetId);
}

void UsageTracker::setFolderForCustomPreset(std::uint32_t presetId, std::uint32_t folderId)
{
    setFolderOf(&ObjectFolderUsage::customPresetFolders, presetId, folderId);
}

void UsageTracker::unsetFolderForCustomPreset(std::uint32_t presetId)
{
    unsetFolderOf(&ObjectFolderUsage::customPresetFolders, presetId);
}

std::uint32_t UsageTracker::getFolderForMediaClip(std::uint32_t clipId)
{
    // Media clips and media slots use separate maps, so setting one never moves the other.
    return folderOf(&ObjectFolderUsage::mediaClipFolders, clipId);
}

void UsageTracker::setFolderForMediaClip(std::uint32_t clipId, std::uint32_t folderId)
{
    setFolderOf(&ObjectFolderUsage::mediaClipFolders, clipId, folderId);
}

void UsageTracker::unsetFolderForMediaClip(std::uint32_t clipId)
{
    unsetFolderOf(&ObjectFolderUsage::mediaClipFolders, clipId);
}

std::uint32_t UsageTracker::getFolderForMediaSlot(std::uint32_t slotId)
{
    return folderOf(&ObjectFolderUsage::mediaSlotFolders, slotId);
}

void UsageTracker::setFolderForMediaSlot(std::uint32_t slotId, std::uint32_t folderId)
{
    setFolderOf(&ObjectFolderUsage::mediaSlotFolders, slotId, folderId);
}

void UsageTracker::unsetFolderForMediaSlot(std::uint32_t slotId)
{
    unsetFolderOf(&ObjectFolderUsage::mediaSlotFolders, slotId);
}

std::uint32_t UsageTracker::getFolderForScene(std::uint32_t sceneId)
{
    return folderOf(&ObjectFolderUsage::sceneFolders, sceneId);
}

void UsageTracker::setFolderForScene(std::uint32_t sceneId, std::uint32_t folderId)
{
    // Scenes follow the same get, set and unset pattern as the other folder kinds.
    setFolderOf(&ObjectFolderUsage::sceneFolders, sceneId, folderId);
}

void UsageTracker::unsetFolderForScene(std::uint32_t sceneId)
{
    unsetFolderOf(&ObjectFolderUsage::sceneFolders, sceneId);
}
