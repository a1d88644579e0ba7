/*
 * Upgrades old archives in two passes. The first pass walks the controllers and gives each YMR one
 * new composition, sized from its layout, and records which composition belongs to which
 * controller. The second pass hands that map to every editable timeline, so that a timeline
 * element naming one of these controllers is moved to its composition.
 */
#include "programming/ymr_compositions.h"

#include <map>

#include <QPointF>
#include <QSize>

#include "model/compositions/composition.h"
#include "model/hardware/controller.h"
#include "model/layout.h"
#include "programming/timeline.h"
#include "project_store/archive/database.h"

namespace {

constexpr std::uint32_t LayoutArrayId = 23;
constexpr std::uint32_t TimelineArrayId = 14;

} // namespace

namespace Quorvel {

void addYmrCompositions(std::uint16_t archiveVersion, std::uint32_t dbId)
{
    if (archiveVersion > 81)
        return;
    // Controller id -> its new composition id.
    std::map<std::uint32_t, std::uint32_t> compositions;
    for (auto it = Archive::getIterator<Controller>(Controller::ArrayId, dbId); it.next();) {
        const Controller &controller = *it.current();
        // A YMR+ has compositions of its own in every archive.
        if (controller.getType() != HardwareType_YMR)
            continue;
        // This default size is kept when the controller's layout cannot be found.
        QSize size(ymrCompositionWidth, ymrCompositionHeight);
        const Archive::ConstObjectPtr<Layout> layout =
            Archive::get(LayoutArrayId, controller.getLayoutId(), dbId);
        if (layout) {
            const QSize &planSize = layout->layoutProperties.size;
            // Each side is the smaller of the layout's side and the YMR default. A layout narrower
            // than the default keeps its own width, and a wider one is cut down to the default.
            size = QSize(planSize.width() < ymrCompositionWidth + 1 ? planSize.width()
                                                                    : ymrCompositionWidth,
                         planSize.height() < ymrCompositionHeight + 1 ? planSize.height()
                                                                      : ymrCompositionHeight);
        }
        Archive::ObjectPtr<Composition> composition(new Composition);
        composition->controllerId = controller.getObjectId();
        composition->addContentTargetInstance(ContentTargetPrimary, size, QPointF(0, 0));
        // Passing InvalidId lets addObject choose the id. The value id holds after the call is the
        // one recorded for the controller.
        std::uint32_t id = Archive::ObjectBase::InvalidId;
        Archive::addObject(Composition::ArrayId, id, composition, dbId);
        compositions.emplace(controller.getObjectId(), id);
    }
    // Without a YMR no element can change; the timelines are not copied for nothing.
    if (compositions.empty())
        return;
    auto timelines = Archive::getModIterator<Timeline>(TimelineArrayId, dbId);
    while (timelines.next()) {
        // The timeline iterator can yield a null handle, and those entries are skipped.
        Archive::ObjectPtr<Timeline> timeline = timelines.getMod();
        if (timeline)
            timeline->removeDefaultCompositionIds(compositions);
    }
}

} // namespace Quorvel
