#include "appengine/usage_tracker.h"

#include <QDebug>

#include "appengine/usage_record_access.h"

void raiseMissingUsageRecord(std::uint32_t recordId)
{
    throw Archive::archive_exception(Archive::FindError, recordId, UsageRecords::ArrayId,
                                     Archive::getDb(0)->getDatabaseId());
}

void reportDroppedUsageChange(const QString &change, const Archive::archive_exception &error)
{
    qDebug().noquote() << change << "was dropped:" << error.what();
}

namespace {

template <class... Records>
void ensureInOrder()
{
    (ensureUsageRecord<Records>(UsageRecords::ArrayId, Records::RecordId, 0), ...);
}

} // namespace

void UsageTracker::ensureUsageRecords()
{
    // The I/O-module records (12, 13) come after the power-supply record (14): the order in
    // which a rebuild has always created them.
    ensureInOrder<CompositionUsage, ControllerUsage, DaliInterfaceUsage, FixtureUsage,
                  FixtureInstanceUsage, PixtureUsage, FixtureModelUsage, FontUsage, FunctionUsage,
                  GroupUsage, GuiFeatureUsage, InterfaceControlUsage, KinetPowerSupplyUsage,
                  IoMInstanceUsage, IoModuleUsage, LayoutUsage, MediaClipUsage, ObjectFolderUsage,
                  PixelMatrixUsage, RemoteDeviceUsage, SceneUsage, TextSlotUsage, TimelineUsage,
                  TriggerUsage, TriggerScriptUsage, UniverseUsage>();
}
