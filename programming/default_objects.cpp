/*
 * Completes a project database with the objects it must hold at fixed ids, adding each only when
 * the calling thread's transaction does not already see an object of the expected class there.
 * addMissingObjects runs a fixed sequence: the misc records, the replication record, the built-in
 * groups, the three root folders, a cue list per timeline, then the built-in crossfade paths,
 * effect tables and dimmer curves through each class's own initialiseDefaults. Existing objects
 * are not replaced, so their settings survive a second call.
 */
#include "programming/default_objects.h"

#include "model/buses.h"
#include "model/custom_properties.h"
#include "model/dali/dali_project_properties.h"
#include "model/groups/group.h"
#include "model/hardware/project_replication.h"
#include "model/iomodules/iom_instance.h"
#include "model/object_folder.h"
#include "model/project_records.h"
#include "model/web/web_interface_properties.h"
#include "programming/crossfade_path.h"
#include "programming/cuelist.h"
#include "programming/dimmer_curve.h"
#include "programming/dynamic_text.h"
#include "programming/fx_table.h"
#include "programming/timeline.h"
#include "project_store/archive/directory.h"
#include "project_store/schema/project_schema.h"

namespace Quorvel {

namespace {

// Array 0 holds one record of each misc class, each at its own Misc id.
constexpr std::uint32_t MiscArrayId = 0;
constexpr std::uint32_t TimelineArrayId = 14;

// The built-in groups 0 to 3 ("All Groups", "All Fixtures", "All Pixel Matrices",
// "Unpatched DALI Fixtures"), with "All Fixtures" listed in "All Groups". The groups' own
// completion looks at the committed groups only, so it is left out when this transaction
// already holds all four: a second completion before the commit must add nothing.
void addBuiltInGroups(std::uint32_t dbId)
{
    // The first absent group hands the whole completion to addMissingGroups and stops the scan, so
    // that call happens at most once per run.
    for (std::uint32_t id = Group::AllGroupsId; id <= Group::UnpatchedDaliFixturesId; ++id) {
        // A slot holding an object of another class casts to null here and so counts as absent.
        if (!Archive::ConstObjectPtr<Group>(Archive::getFromContext(Group::ArrayId, id, dbId))) {
            addMissingGroups(dbId);
            return;
        }
    }
}

void addMissingMiscRecords(std::uint32_t dbId)
{
    addIfMissing<ProjectProperties>(MiscArrayId, MiscProjectProperties, dbId);
    addIfMissing<TimecodeBuses>(MiscArrayId, MiscTimecodeBuses, dbId);
    addIfMissing<AudioBuses>(MiscArrayId, MiscAudioBuses, dbId);
    addIfMissing<EthernetSources>(MiscArrayId, MiscEthernetSources, dbId);
    addIfMissing<WebInterfaceProperties>(MiscArrayId, MiscWebInterfaceProperties, dbId);
    addIfMissing<TriggerDirectory>(MiscArrayId, MiscTriggerDirectory, dbId);
    addIfMissing<DaliSceneDirectory>(MiscArrayId, MiscDaliSceneDirectory, dbId);
    addIfMissing<DaliProjectProperties>(MiscArrayId, MiscDaliProjectProperties, dbId);
    addIfMissing<CustomProperties>(MiscArrayId, MiscCustomProperties, dbId);
    addIfMissing<TextSlotValues>(MiscArrayId, MiscTextSlotValues, dbId);
    addIfMissing<NonLocalControllerAddresses>(MiscArrayId, MiscNonLocalControllerAddresses, dbId);
    addIfMissing<IoMTypeTracker>(MiscArrayId, MiscIoMTypeTracker, dbId);
    addIfMissing<GuiFeatures>(MiscArrayId, MiscGuiFeatures, dbId);
}

void addMissingCuelists(std::uint32_t dbId)
{
    // Each cue list takes the object id of its timeline: timeline 5 without cue list 5 gets a new
    // cue list at id 5.
    auto timelines = Archive::getIteratorFromContext<Timeline>(TimelineArrayId, dbId);
    while (timelines.next())
        addIfMissing<Cuelist>(Cuelist::ArrayId, timelines.current().objectId(), dbId);
}

} // namespace

void addMissingObjects(std::uint32_t dbId)
{
    addMissingMiscRecords(dbId);
    // The make overload lets a new record carry the database's unique id; the lambda runs only
    // when the record is absent, so an existing uuid stays.
    addIfMissing<ProjectReplication>(ProjectReplication::ArrayId,
                                     ProjectReplication::DefaultReplicationId, dbId, [dbId] {
                                         auto *replication = new ProjectReplication;
                                         replication->uuid = Archive::getDatabaseUniqueId(dbId);
                                         return replication;
                                     });
    addBuiltInGroups(dbId);
    for (std::uint32_t folderId = 0; folderId < 3; ++folderId)
        addIfMissing<ObjectFolder>(ObjectFolder::ArrayId, folderId, dbId);
    addMissingCuelists(dbId);
    CrossfadePath::initialiseDefaults(dbId);
    FxTable::initialiseDefaults(dbId);
    DimmerCurve::initialiseDefaults(dbId);
}

} // namespace Quorvel
