/*
 * Keeps the pixtures of one layout in fixed numbered slots, with a bit set marking free slots and
 * a running fixel count kept up to date on every add, remove and restore. Pixture and
 * PixtureContainer read and write themselves through the version-aware streams. Containers stored
 * before version 72 cannot be sized on load. Their load puts the pixtures aside in
 * Quorvel::legacyPixtures, keyed by the container's object id, and fixupPixtureContainer must run
 * afterwards to size each container from its controller and move the pixtures into their slots.
 */
#include "model/pixels/pixture_container.h"

#include <algorithm>
#include <map>

#include "frelm_core/logging.h"
#include "frelm_core/stream_containers.h"
#include "model/fixtures/fixture_model.h"
#include "model/fixtures/free_user_numbers.h"
#include "model/hardware/controller.h"
#include "model/legacy_tables.h"
#include "project_store/archive/database.h"

namespace {

std::uint32_t elementCount(const FixtureModel &model)
{
    // The cast narrows the vector size to the 32-bit width of the fixel count.
    return static_cast<std::uint32_t>(model.elements.size());
}

// The element count of a slot's model, or 0 when the model cannot be read.
std::uint32_t elementCountOf(const Archive::ConstObjectPtr<FixtureModel> &model)
{
    return model ? elementCount(*model) : 0;
}

} // namespace

// Before version 68, number stays 0 here; fixupPixtureContainer later gives each pixture its slot
// index plus one.
void Pixture::load(InStream &in)
{
    // Pixtures had no user number before version 68.
    if (in.version >= 68)
        in >> number;
    in >> firstValue >> secondValue >> thirdValue >> modelId;
}

void Pixture::save(OutStream &out) const
{
    // Every field, number included, is written, so a saved pixture is read back through the
    // version 68 branch of load.
    out << number << firstValue << secondValue << thirdValue << modelId;
}

PixtureContainer::PixtureContainer(std::uint32_t capacity)
    : m_capacity(capacity),
      m_pixtures(capacity),
      m_freeSlots(capacity)
{
    // Every slot starts free; m_pixtures holds default records whose modelId is NoModel.
    m_freeSlots.set();
}

void PixtureContainer::load(InStream &in)
{
    // From version 72, capacity, records and slot bits are stored directly, in the order save
    // writes them.
    if (in.version >= 72) {
        in >> m_capacity;
        in >> m_pixtures;
        in >> m_freeSlots;
        // Out-of-band value 0 is the container's object id, used here only to name the container
        // in the log.
        reconcileSizes(in.getOOBData(0).toUInt());
    } else {
        // A flat list of pixtures and a pool of numbers; the upgrade after loading sizes the
        // container by its controller and moves the pixtures in (fixupPixtureContainer).
        std::vector<Pixture> legacy;
        // Every record is read so the stream stays in step, but only the first legacyPixtureSlots
        // are kept.
        StreamLayout::readSequence<Pixture>(in, TAG_array, [&](Pixture &&pixture) {
            if (legacy.size() < Quorvel::legacyPixtureSlots)
                legacy.push_back(pixture);
        });
        // The number pool is read only to move past it; nothing keeps it.
        FreeUserNumbers dropped;
        readObject(in, dropped);
        // Without a valid object id the legacy pixtures cannot be matched to a container and are
        // discarded.
        const QVariant objectId = in.getOOBData(0);
        if (objectId.isValid())
            Quorvel::legacyPixtures[objectId.toUInt()] = std::move(legacy);
    }
    // The fixel count was first stored in version 68.
    if (in.version >= 68)
        in >> m_fixelCount;
}

void PixtureContainer::save(OutStream &out) const
{
    // The order matches load: the version 72 fields first, then the fixel count read by the
    // version 68 step.
    out << m_capacity << m_pixtures << m_freeSlots << m_fixelCount;
}

Archive::ObjectBase *PixtureContainer::clone() const
{
    return new PixtureContainer(*this);
}

void PixtureContainer::reconcileSizes(std::uint32_t containerId)
{
    const std::size_t slotCount = m_pixtures.size();
    // Once the three sizes agree, which is the usual case, nothing changes and nothing is logged.
    if (m_capacity == slotCount && m_freeSlots.size() == slotCount)
        return;
    // The records are what the file really holds: capacity and slot bits follow them, and
    // slots the bits did not cover are free.
    Logging::_gLog(LogLevel::Error,
                   "Pixture container %u: %u slots stored for a capacity of %u with %u slot "
                   "states; the container keeps %u slots",
                   containerId, static_cast<unsigned>(slotCount), m_capacity,
                   static_cast<unsigned>(m_freeSlots.size()), static_cast<unsigned>(slotCount));
    m_capacity = static_cast<std::uint32_t>(slotCount);
    // The new bits are set, so added slots are free; a longer bit set is cut back. Example: 10
    // records, capacity 12 and 8 bits give capacity 10, with slots 8 and 9 free.
    m_freeSlots.resize(slotCount, true);
}

void PixtureContainer::resize(std::uint32_t count)
{
    // Smaller or equal counts are ignored, so used slots are never dropped.
    if (count <= m_capacity)
        return;
    m_capacity = count;
    m_pixtures.resize(count);
    m_freeSlots.resize(count, true);
}

void PixtureContainer::resizeAndClear(std::uint32_t count, std::vector<Pixture> &previous)
{
    // The caller's vector is replaced by the old records; m_pixtures is then refilled from scratch
    // with assign.
    previous = std::move(m_pixtures);
    m_capacity = count;
    m_pixtures.assign(count, Pixture());
    // Clearing before the resize sets every bit, so no slot keeps its old used state.
    m_freeSlots.clear();
    m_freeSlots.resize(count, true);
    m_fixelCount = 0;
}

void PixtureContainer::resetSlots(std::uint32_t capacity)
{
    m_capacity = capacity;
    m_pixtures.resize(capacity);
    // Records within the new capacity keep their data but are all marked free. The fixel count is
    // left as it is.
    m_freeSlots.clear();
    m_freeSlots.resize(capacity, true);
}

std::uint32_t PixtureContainer::addPixture(std::uint32_t slot, const Pixture &pixture,
                                           const FixtureModel &model)
{
    // AnySlot and NoSlot share one value, so this test must come before the range check.
    if (slot == AnySlot) {
        const StreamBitSet::size_type free = m_freeSlots.find_first();
        if (free == StreamBitSet::npos)
            return NoSlot;
        slot = static_cast<std::uint32_t>(free);
    } else if (slot >= m_capacity) {
        return NoSlot;
    }
    // An explicit slot is taken whether or not it was free: its bit is cleared and its record
    // replaced.
    m_freeSlots.reset(slot);
    m_pixtures[slot] = pixture;
    // The model is passed in by the caller, unlike remove and restore, which look it up by
    // modelId.
    m_fixelCount += elementCount(model);
    return slot;
}

void PixtureContainer::removePixture(std::uint32_t slot)
{
    if (slot >= m_capacity)
        return;
    m_freeSlots.set(slot);
    Pixture &pixture = m_pixtures[slot];
    // The model is read from the current database. When it cannot be read, 0 fixels are taken off.
    takeFixels(elementCountOf(Archive::get(FixtureModel::ArrayId, pixture.modelId)));
    // NoModel marks the record itself as empty, which is also how fixupPixtureContainer recognises
    // unused legacy records.
    pixture.modelId = Pixture::NoModel;
}

void PixtureContainer::restorePixture(std::uint32_t slot, const Pixture &pixture)
{
    if (slot >= m_capacity)
        return;
    m_pixtures[slot] = pixture;
    m_freeSlots.reset(slot);
    // Unlike removePixture, the model is looked up through the archive context.
    m_fixelCount += elementCountOf(Archive::getFromContext(FixtureModel::ArrayId, pixture.modelId));
}

void PixtureContainer::takeFixels(std::uint32_t count)
{
    // The subtraction is clamped to stop unsigned wrap-around. Example: count 5 with a fixel count
    // of 3 subtracts 3 and leaves 0.
    m_fixelCount -= std::min(count, m_fixelCount);
}

bool PixtureContainer::hasPixture(std::uint32_t slot) const
{
    return slot < m_capacity && !m_freeSlots.test(slot);
}

const Pixture *PixtureContainer::getPixture(std::uint32_t slot) const
{
    // The record of a free slot is returned as well; use hasPixture to tell used slots apart.
    return slot < m_capacity ? &m_pixtures[slot] : nullptr;
}

Pixture *PixtureContainer::getPixture(std::uint32_t slot)
{
    return slot < m_capacity ? &m_pixtures[slot] : nullptr;
}

int PixtureContainer::find_first() const
{
    if (m_fixelCount == 0)
        return -1;
    for (std::uint32_t slot = 0; slot < m_capacity; ++slot) {
        if (!m_freeSlots.test(slot))
            return static_cast<int>(slot);
    }
    return -1;
}

int PixtureContainer::find_next(std::uint32_t slot) const
{
    if (m_fixelCount == 0)
        return -1;
    // The test next > slot ends the loop when slot + 1 wraps around, so slot 0xFFFFFFFF returns -1
    // instead of restarting at slot 0.
    for (std::uint32_t next = slot + 1; next > slot && next < m_capacity; ++next) {
        if (!m_freeSlots.test(next))
            return static_cast<int>(next);
    }
    return -1;
}

namespace Quorvel {

void fixupPixtureContainer(std::uint16_t archiveVersion, std::uint32_t dbId)
{
    // Version 72 and later store capacity and slot bits, so they are already correct after load.
    if (archiveVersion > 71)
        return;

    std::map<std::uint32_t, std::uint32_t> layoutCapacities;
    for (auto it = Archive::getModIterator<Controller>(Controller::ArrayId, dbId); it.next();) {
        const Controller &controller = *it.current();
        // Each YMR or YMR+ controller sets the capacity for its layout id. A later controller on
        // the same layout overwrites an earlier one.
        if (controller.getType() == HardwareType_YMR)
            layoutCapacities[controller.getLayoutId()] = PixtureContainer::YmrCapacity;
        else if (controller.getType() == HardwareType_YMRPlus)
            layoutCapacities[controller.getLayoutId()] = PixtureContainer::YmrPlusCapacity;
    }

    // Containers of these versions counted one fixel per geometry point of the model.
    std::map<std::uint16_t, std::uint32_t> geometryPoints;
    // Results are cached per model id. A model that cannot be read counts as 0 geometry points.
    auto geometryPointsOf = [&](std::uint16_t modelId) {
        auto found = geometryPoints.find(modelId);
        if (found == geometryPoints.end()) {
            const Archive::ConstObjectPtr<FixtureModel> model =
                Archive::getFromContext(FixtureModel::ArrayId, modelId, dbId);
            const std::uint32_t count =
                model ? static_cast<std::uint32_t>(model->spec.geometry.size()) : 0;
            found = geometryPoints.emplace(modelId, count).first;
        }
        return found->second;
    };

    for (auto it = Archive::getModIterator<PixtureContainer>(PixtureContainer::ArrayId, dbId);
         it.next();) {
        Archive::ObjectPtr<PixtureContainer> container = it.getMod();
        const std::uint32_t id = container->getObjectId();
        const auto capacity = layoutCapacities.find(id);
        // A container whose layout has no YMR or YMR+ controller gets YmrCapacity.
        container->resetSlots(capacity == layoutCapacities.end() ? PixtureContainer::YmrCapacity
                                                                 : capacity->second);
        const auto legacy = legacyPixtures.find(id);
        if (legacy == legacyPixtures.end())
            continue;
        const std::vector<Pixture> &pixtures = legacy->second;
        // Legacy records beyond the new capacity are dropped.
        const std::size_t slotCount = std::min<std::size_t>(pixtures.size(), container->m_capacity);
        for (std::uint32_t slot = 0; slot < slotCount; ++slot) {
            const Pixture &pixture = pixtures[slot];
            if (pixture.modelId == Pixture::NoModel)
                continue;
            container->m_pixtures[slot] = pixture;
            container->m_freeSlots.reset(slot);
            // Before version 68 pixtures had no numbers and containers no fixel count.
            if (archiveVersion < 68) {
                container->m_pixtures[slot].number = slot + 1;
                container->m_fixelCount += geometryPointsOf(pixture.modelId);
            }
        }
    }
    // Emptying the table keeps its entries from reaching a later database's fixup.
    legacyPixtures.clear();
}

} // namespace Quorvel
