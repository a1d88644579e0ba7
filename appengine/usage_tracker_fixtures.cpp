// Fixture models, fixture numbers, fixture instances and pixtures in the usage tracker.

#include "appengine/usage_tracker.h"

#include "appengine/usage_tracker_support.h"
#include "model/fixtures/free_user_numbers.h"
#include "model/patching/fixture.h"
#include "model/pixels/pixture_container.h"

using namespace UsageTrackerSupport;

namespace {

// This is the used-array id whose object usage sits in FixtureModelUsage, and 98 also keys the
// pixture number pools.
constexpr std::uint32_t FixtureModelArray = 34;
constexpr std::uint32_t PixtureUserArray = 98;

// The fixture or pixture after (before) the given one in user-number order, wrapping
// round; from none the lowest (highest). None while the lookup is empty or the object has
// no number.
std::uint32_t stepByNumber(const NumberLookup &lookup, std::uint32_t objectId, bool forward)
{
    // From none, the walk starts at the end of the number order rather than stepping from an id.
    return valueOrNone(objectId == UsageTracker::none ? lookup.endByRight(forward)
                                                      : lookup.stepByRight(objectId, forward));
}

std::uint32_t stepFixture(std::uint32_t fixtureId, bool forward)
{
    // Uses the fixture number lookup in the current usage record, the same one the number
    // functions below fill.
    const NumberLookup &lookup = readUsageRecord<FixtureUsage>()->fixtureNumberLookup;
    // With one numbered fixture there is nowhere to go, not even from none.
    if (lookup.size() < 2)
        return UsageTracker::none;
    return stepByNumber(lookup, fixtureId, forward);
}

std::uint32_t stepPixture(std::uint32_t containerId, std::uint32_t slot, bool forward)
{
    // Reads the committed record, unlike the other lookups here, and has no size check of its own.
    const auto &lookups = readCommittedUsageRecord<PixtureUsage>()->pixtureNumberLookups;
    const auto lookup = lookups.find(containerId);
    if (lookup == lookups.end())
        return UsageTracker::none;
    // A slot of none becomes a pixture id of none, so stepByNumber starts from the lowest or
    // highest number in that container.
    const std::uint32_t pixtureId =
        slot == UsageTracker::none ? UsageTracker::none
                                   : PixtureContainer::encodePixtureObjectId(containerId, slot);
    const std::uint32_t found = stepByNumber(lookup->second, pixtureId, forward);
    if (found == UsageTracker::none)
        return UsageTracker::none;
    // Only the slot is returned, since every id in this lookup belongs to the container asked
    // about.
    std::uint32_t foundContainer = 0, foundSlot = 0;
    PixtureContainer::decodePixtureObjectId(found, foundContainer, foundSlot);
    return foundSlot;
}

// The model a pixture uses, none for an empty slot.
std::uint32_t pixtureModelId(const Pixture &pixture)
{
    // Mapping the no-model value to none makes the object-usage calls skip empty slots.
    return pixture.modelId == Pixture::NoModel ? UsageTracker::none : pixture.modelId;
}

} // namespace

// -- Fixture models ---------------------------------------------------------------------

void UsageTracker::addFixtureModel(const FixtureModel &model)
{
    // A second model with the same key replaces the first in the lookup.
    modifyUsageRecord<FixtureModelUsage>()->fixtureModelIds[model.spec.key] = model.getObjectId();
}

void UsageTracker::removeFixtureModel(const FixtureModel &model)
{
    auto &ids = modifyUsageRecord<FixtureModelUsage>()->fixtureModelIds;
    const auto entry = ids.find(model.spec.key);
    // The entry is erased only while it still names this model. Removing an older model that
    // shared a key therefore keeps the newer one findable.
    if (entry != ids.end() && entry->second == model.getObjectId())
        ids.erase(entry);
}

std::uint32_t UsageTracker::getFixtureModelId(const FixtureModelKey &key)
{
    return idOrNone(readUsageRecord<FixtureModelUsage>()->fixtureModelIds, key);
}

void UsageTracker::setDefaultGroupId(const FixtureModelKey &key, std::uint32_t groupId)
{
    // emplace leaves an existing default group for the key in place, unlike addFixtureModel, which
    // overwrites.
    modifyUsageRecord<GroupUsage>()->defaultGroups.emplace(key, groupId);
}

void UsageTracker::removeDefaultGroupId(const FixtureModelKey &key)
{
    modifyUsageRecord<GroupUsage>()->defaultGroups.erase(key);
}

std::uint32_t UsageTracker::getDefaultGroupId(const FixtureModelKey &key)
{
    return idOrNone(readUsageRecord<GroupUsage>()->defaultGroups, key);
}

// -- Fixture numbers --------------------------------------------------------------------

void UsageTracker::storeFixtureNumberLookup(std::uint32_t userNumber, std::uint32_t fixtureId)
{
    // The fixture id is the left side and the user number the right side. So leftOf(number) gives
    // the fixture, and eraseLeft removes by fixture.
    modifyUsageRecord<FixtureUsage>()->fixtureNumberLookup.insert(fixtureId, userNumber);
}

void UsageTracker::clearFixtureNumberLookup(std::uint32_t fixtureId)
{
    modifyUsageRecord<FixtureUsage>()->fixtureNumberLookup.eraseLeft(fixtureId);
}

std::uint32_t UsageTracker::getFixtureIdForUserNumber(std::uint32_t userNumber)
{
    return valueOrNone(readUsageRecord<FixtureUsage>()->fixtureNumberLookup.leftOf(userNumber));
}

std::uint32_t UsageTracker::getUserNumberForFixtureId(std::uint32_t fixtureId)
{
    return valueOrNone(readUsageRecord<FixtureUsage>()->fixtureNumberLookup.rightOf(fixtureId));
}

std::uint32_t UsageTracker::getNextFixture(std::uint32_t fixtureId)
{
    return stepFixture(fixtureId, true);
}

std::uint32_t UsageTracker::getPreviousFixture(std::uint32_t fixtureId)
{
    return stepFixture(fixtureId, false);
}

// -- Fixture instances ------------------------------------------------------------------

void UsageTracker::addFixtureInstance(const FixtureInstance &instance)
{
    auto record = modifyUsageRecord<FixtureInstanceUsage>();
    // Each instance is filed twice: under its fixture and as a bit in its layout's bitset.
    record->fixtureInstances[instance.fixtureId].insert(instance.getObjectId());
    auto layout = record->layoutInstances.find(instance.layoutId);
    if (layout == record->layoutInstances.end())
        layout =
            record->layoutInstances
                .emplace(instance.layoutId, StreamBitSet(UsageRecords::FixtureInstanceCapacity))
                .first;
    setBitIfInside(layout->second, instance.getObjectId());
}

void UsageTracker::removeFixtureInstance(const FixtureInstance &instance)
{
    auto record = modifyUsageRecord<FixtureInstanceUsage>();
    removeMemberDroppingEmpty(record->fixtureInstances, instance.fixtureId, instance.getObjectId());
    const auto layout = record->layoutInstances.find(instance.layoutId);
    if (layout != record->layoutInstances.end()) {
        setBitIfInside(layout->second, instance.getObjectId(), false);
        // Once a layout loses its last instance its entry is dropped, and the layout query then
        // falls back to the empty entry.
        if (layout->second.none())
            record->layoutInstances.erase(layout);
    }
}

const StreamBitSet &UsageTracker::getFixtureInstancesForLayout(std::uint32_t layoutId)
{
    return entryOrEmpty(readUsageRecord<FixtureInstanceUsage>()->layoutInstances, layoutId);
}

// Adds bits to the caller's set without clearing it, so several fixtures accumulate into one
// result.
void UsageTracker::getFixtureInstanceIdsForFixture(std::uint32_t fixtureId, StreamBitSet &instances)
{
    for (const std::uint32_t instanceId :
         entryOrEmpty(readUsageRecord<FixtureInstanceUsage>()->fixtureInstances, fixtureId))
        setBitIfInside(instances, instanceId);
}

void UsageTracker::getFixtureInstanceIdsForFixtures(const StreamBitSet &fixtureIds,
                                                    StreamBitSet &instances)
{
    // Visits each set bit of the fixture set in ascending order.
    for (auto fixture = fixtureIds.find_first(); fixture != StreamBitSet::npos;
         fixture = fixtureIds.find_next(fixture))
        getFixtureInstanceIdsForFixture(static_cast<std::uint32_t>(fixture), instances);
}

// -- Pixture containers and pixtures ----------------------------------------------------

void UsageTracker::addPixtureContainer(std::uint32_t containerId, const PixtureContainer &container)
{
    const std::uint32_t ownId = container.getObjectId();
    // The pool is filled from the container's occupied slots before it is stored in the record.
    FreeUserNumbers pool(container.getCapacity() + 1);
    for (int slot = container.find_first(); slot >= 0;
         slot = container.find_next(static_cast<std::uint32_t>(slot))) {
        const Pixture &pixture = *container.getPixture(static_cast<std::uint32_t>(slot));
        // Each existing pixture's number is marked taken with makeLast set to true.
        pool.takeNumber(pixture.number, true);
        const std::uint32_t pixtureId =
            PixtureContainer::encodePixtureObjectId(ownId, static_cast<std::uint32_t>(slot));
        setObjectUsedBy(FixtureModelArray, pixtureModelId(pixture), PixtureUserArray, pixtureId);
        storePixtureNumberLookup(pixture.number, pixtureId, ownId);
    }
    auto record = modifyUsageRecord<PixtureUsage>();
    // insert_or_assign replaces any pool from an earlier add of the same container id.
    record->pixtureNumbers.insert_or_assign(containerId, std::move(pool));
    record->pixtureContainerCapacities[containerId] = container.getCapacity();
}

void UsageTracker::removePixtureContainer(std::uint32_t containerId)
{
    // Only the number pool is erased. The per-container number lookup and capacity entries stay in
    // the record.
    modifyUsageRecord<PixtureUsage>()->pixtureNumbers.erase(containerId);
}

// Registers model use and the number lookup only. The number is not taken from the container's
// pool here.
void UsageTracker::addPixture(std::uint32_t containerId, std::uint32_t slot, const Pixture &pixture)
{
    const std::uint32_t pixtureId = PixtureContainer::encodePixtureObjectId(containerId, slot);
    setObjectUsedBy(FixtureModelArray, pixtureModelId(pixture), PixtureUserArray, pixtureId);
    storePixtureNumberLookup(pixture.number, pixtureId, containerId);
}

void UsageTracker::removePixture(std::uint32_t containerId, std::uint32_t slot,
                                 const Pixture &pixture)
{
    const std::uint32_t pixtureId = PixtureContainer::encodePixtureObjectId(containerId, slot);
    clearObjectUsedBy(FixtureModelArray, pixtureModelId(pixture), PixtureUserArray, pixtureId);
    clearPixtureNumberLookup(pixtureId, containerId);
}

void UsageTracker::storePixtureNumberLookup(std::uint32_t userNumber, std::uint32_t pixtureId,
                                            std::uint32_t containerId)
{
    // operator[] creates the container's lookup on the first stored pixture.
    modifyUsageRecord<PixtureUsage>()->pixtureNumberLookups[containerId].insert(pixtureId,
                                                                                userNumber);
}

void UsageTracker::clearPixtureNumberLookup(std::uint32_t pixtureId, std::uint32_t containerId)
{
    auto &lookups = modifyUsageRecord<PixtureUsage>()->pixtureNumberLookups;
    const auto lookup = lookups.find(containerId);
    // Clearing never creates a lookup for an unknown container.
    if (lookup != lookups.end())
        lookup->second.eraseLeft(pixtureId);
}

std::uint32_t UsageTracker::getPixtureIdForUserNumber(std::uint32_t userNumber,
                                                      std::uint32_t containerId)
{
    // An unknown container reads as an empty lookup, so both number queries then return none.
    return valueOrNone(
        entryOrEmpty(readUsageRecord<PixtureUsage>()->pixtureNumberLookups, containerId)
            .leftOf(userNumber));
}

std::uint32_t UsageTracker::getUserNumberForPixtureId(std::uint32_t pixtureId,
                                                      std::uint32_t containerId)
{
    return valueOrNone(
        entryOrEmpty(readUsageRecord<PixtureUsage>()->pixtureNumberLookups, containerId)
            .rightOf(pixtureId));
}

std::uint32_t UsageTracker::getNextPixture(std::uint32_t containerId, std::uint32_t slot)
{
    return stepPixture(containerId, slot, true);
}

std::uint32_t UsageTracker::getPreviousPixture(std::uint32_t containerId, std::uint32_t slot)
{
    return stepPixture(containerId, slot, false);
}

std::uint32_t UsageTracker::getLayoutPixtureCapacity(std::uint32_t containerId)
{
    const auto &capacities = readUsageRecord<PixtureUsage>()->pixtureContainerCapacities;
    const auto found = capacities.find(containerId);
    // An unknown container reports a capacity of 0.
    return found == capacities.end() ? 0 : found->second;
}
