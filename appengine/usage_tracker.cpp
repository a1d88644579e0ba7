#include "appengine/usage_tracker.h"

#include <type_traits>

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

// The records in the order a rebuild has always created them: the I/O-module records (12,
// 13) come after the power-supply record (14).
template <class... Records>
struct RecordsInCreationOrder
{
    template <class Step>
    static void each(Step &&step)
    {
        (step(static_cast<Records *>(nullptr)), ...);
    }
};

using CreationOrder = RecordsInCreationOrder<
    CompositionUsage, ControllerUsage, DaliInterfaceUsage, FixtureUsage, FixtureInstanceUsage,
    PixtureUsage, FixtureModelUsage, FontUsage, FunctionUsage, GroupUsage, GuiFeatureUsage,
    InterfaceControlUsage, KinetPowerSupplyUsage, IoMInstanceUsage, IoModuleUsage, LayoutUsage,
    MediaClipUsage, ObjectFolderUsage, PixelMatrixUsage, RemoteDeviceUsage, SceneUsage,
    TextSlotUsage, TimelineUsage, TriggerUsage, TriggerScriptUsage, UniverseUsage>;

template <class Record>
using RecordOf = std::remove_pointer_t<Record>;

} // namespace

void UsageTracker::ensureUsageRecords()
{
    CreationOrder::each([](auto *record) {
        using Record = RecordOf<decltype(record)>;
        ensureUsageRecord<Record>(UsageRecords::ArrayId, Record::RecordId, 0);
    });
}

void renewUsageRecords()
{
    CreationOrder::each([](auto *record) {
        using Record = RecordOf<decltype(record)>;
        // As the caller's transaction sees it, so that a record it added already is renewed
        // rather than added twice.
        if (!Archive::getFromContext(UsageRecords::ArrayId, Record::RecordId, 0).hasObject()) {
            std::uint32_t id = Record::RecordId;
            Archive::addObject(UsageRecords::ArrayId, id,
                               Archive::ObjectPtr<Archive::ObjectBase>(new Record), 0);
            return;
        }
        *modifyUsageRecord<Record>() = Record(); // assignment keeps the record's id
    });
}
