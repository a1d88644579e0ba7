// The patch capacity that a controller's outputs use, in the usage tracker.

#include "appengine/usage_tracker.h"

#include <set>
#include <utility>

#include "appengine/fixture_with_model.h"
#include "appengine/patch_cache.h"
#include "appengine/usage_tracker_support.h"
#include "model/hardware/controller.h"
#include "model/patching/fixture.h"
#include "model/pixels/pixel_matrix.h"
#include "model/pixels/pixture_container.h"

using namespace UsageTrackerSupport;

namespace {

// One red, green and blue channel per element that a DVI output shows without a patch.
constexpr std::uint32_t DviChannelsPerElement = 3;

bool isVideoController(HardwareType type)
{
    return type == HardwareType_YMR || type == HardwareType_YMRPlus;
}

// What a controller's patch covers: the fixture elements (GRD X) or pixture slots (video
// controllers) whose channels are counted already, so that the DVI output adds only the
// rest.
StreamBitSet coveredSetFor(const Controller &controller)
{
    if (isVideoController(controller.getType()))
        return StreamBitSet(UsageTracker::getLayoutPixtureCapacity(controller.getLayoutId()));
    if (controller.getType() == HardwareType_GRDX)
        return StreamBitSet(PatchCache::ElementCapacity);
    return StreamBitSet();
}

// The patched channels of the controller's universes: each fixture's channels of a patch
// point type once, however many universes and elements carry them, and every pixture block.
std::uint32_t patchedChannels(std::uint32_t controllerId, bool markFixels, StreamBitSet &covered)
{
    const PatchRecordContainer &patch = PatchCache::get().getPatchRecordContainer();
    std::set<std::pair<std::uint32_t, std::uint32_t>> countedFixtures;
    std::uint32_t channels = 0;
    for (const std::uint32_t universeId : UsageTracker::getUniversesForController(controllerId)) {
        for (const PatchRecordContainer::Entry &entry : patch.getUniversePatch(universeId)) {
            if (!entry.isFixture()) {
                channels += entry.footprint;
                setBitIfInside(covered, entry.objectId);
                continue;
            }
            if (!countedFixtures.emplace(entry.objectId, entry.patchPointType).second)
                continue;
            const FixtureWithModel found = readFixtureWithModel(entry.objectId, false);
            if (!found)
                continue;
            channels += found.model->getPatchFootprint(
                static_cast<PatchPointType>(entry.patchPointType), false);
            if (markFixels) {
                for (const std::uint32_t elementId : found.fixture->visibleElementIds)
                    setBitIfInside(covered, elementId);
            }
        }
    }
    return channels;
}

// The channels of a GRD X's DVI fixels that no patch covers.
std::uint32_t uncoveredDviFixelChannels(std::uint32_t matrixId, const StreamBitSet &covered)
{
    const Archive::ConstObjectPtr<PixelMatrix> matrix =
        Archive::get(PixelMatrix::ArrayId, matrixId);
    if (!matrix)
        return 0;
    StreamBitSet shown(PatchCache::ElementCapacity);
    matrix->getFixelContents(shown);
    shown -= covered;
    return DviChannelsPerElement * static_cast<std::uint32_t>(shown.count());
}

// The channels of a video controller's DVI pixtures that no patch covers.
std::uint32_t uncoveredDviPixtureChannels(std::uint32_t layoutId, const StreamBitSet &covered)
{
    const Archive::ConstObjectPtr<PixtureContainer> container =
        Archive::get(PixtureContainer::ArrayId, layoutId);
    if (!container)
        return 0;
    std::uint32_t channels = 0;
    // Pixtures mostly come in runs of one model: the model is read again only when it changes.
    std::uint32_t modelId = UsageTracker::none;
    std::uint32_t modelElements = 0;
    for (int at = container->find_first(); at >= 0;
         at = container->find_next(static_cast<std::uint32_t>(at))) {
        const auto slot = static_cast<std::uint32_t>(at);
        if (slot < covered.size() && covered.test(slot))
            continue;
        const Pixture *pixture = container->getPixture(slot);
        if (!pixture)
            continue;
        if (pixture->modelId != modelId) {
            modelId = pixture->modelId;
            const Archive::ConstObjectPtr<FixtureModel> model =
                Archive::get(FixtureModel::ArrayId, modelId);
            modelElements = model ? static_cast<std::uint32_t>(model->elements.size()) : 0;
        }
        channels += DviChannelsPerElement * modelElements;
    }
    return channels;
}

// Keeps the figure for the next request. Only outside the caller's transaction: inside one,
// the figure could describe changes that are never committed. A store that refuses the
// transaction (while it delivers its notifications, say) leaves the figure unkept.
void keepUsedPatchCapacity(std::uint32_t controllerId, std::uint32_t capacity)
{
    if (Archive::EditContext::contextExists(0))
        return;
    try {
        Archive::EditContext context(0);
        modifyUsageRecord<ControllerUsage>()->usedPatchCapacity[controllerId] =
            ControllerUsage::PatchCapacity{capacity, false};
        context.commit();
    } catch (const Archive::archive_exception &) {
    }
}

} // namespace

std::uint32_t UsageTracker::getControllerUsedPatchCapacity(std::uint32_t controllerId)
{
    if (controllerId == none)
        return 0;
    const Archive::ConstObjectPtr<Controller> controller =
        Archive::getFromContext(Controller::ArrayId, controllerId);
    if (!controller)
        return 0;
    {
        const auto record = readUsageRecord<ControllerUsage>();
        const auto found = record->usedPatchCapacity.find(controllerId);
        if (found != record->usedPatchCapacity.end() && !found->second.dirty)
            return found->second.capacity;
    }

    StreamBitSet covered = coveredSetFor(*controller);
    const bool isGrdX = controller->getType() == HardwareType_GRDX;
    std::uint32_t capacity = patchedChannels(controllerId, isGrdX, covered);
    if (isGrdX && controller->getDviPixelMatrixId() != none)
        capacity += uncoveredDviFixelChannels(controller->getDviPixelMatrixId(), covered);
    if (isVideoController(controller->getType()) && controller->isDviEnabled())
        capacity += uncoveredDviPixtureChannels(controller->getLayoutId(), covered);

    keepUsedPatchCapacity(controllerId, capacity);
    return capacity;
}

void UsageTracker::setControllerUsedPatchCapacityDirty(std::uint32_t controllerId)
{
    auto &kept = modifyUsageRecord<ControllerUsage>()->usedPatchCapacity;
    const auto found = kept.find(controllerId);
    if (found != kept.end())
        found->second.dirty = true;
}

void UsageTracker::setControllerUsedPatchCapacityDirty(const StreamBitSet &controllerIds)
{
    for (auto bit = controllerIds.find_first(); bit != StreamBitSet::npos;
         bit = controllerIds.find_next(bit))
        setControllerUsedPatchCapacityDirty(static_cast<std::uint32_t>(bit));
}

std::uint32_t UsageTracker::getUniverseUsedPatchCapacity(std::uint32_t universeId)
{
    std::uint32_t capacity = 0;
    for (const PatchRecordContainer::Entry &entry :
         PatchCache::get().getPatchRecordContainer().getUniversePatch(universeId))
        capacity += entry.dataFootprint;
    return capacity;
}
