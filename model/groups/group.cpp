/*
 * Stores a group's ordered key list, streams it, and walks nested groups through their group keys.
 * Both walks, the one asking whether a group is reached and the one collecting fixture element
 * ids, share one rule: a set of visited ids, seeded with the starting group's own id, so a loop
 * ends instead of recursing forever. The containment walk reads groups as the calling thread's
 * transaction sees them, and the element walk reads committed groups. canInsertKey uses
 * containsGroup on the prospective member to refuse a key that would close a loop.
 * addMissingGroups creates the built-in groups 0-3 that a database lacks.
 */
#include "model/groups/group.h"

#include <algorithm>
#include <set>

#include <QObject>

#include <boost/dynamic_bitset.hpp>

#include "frelm_core/stream_containers.h"
#include "model/patching/fixture.h"
#include "project_store/archive/database.h"

namespace {

// The groups a walk over nested groups has already entered.
using VisitedGroups = std::set<std::uint32_t>;

// Groups as the calling thread's transaction sees them, or committed.
enum class GroupRead { FromContext, Committed };

Archive::ConstObjectPtr<Group> readGroup(std::uint32_t groupId, GroupRead how)
{
    return how == GroupRead::FromContext ? Archive::getFromContext(Group::ArrayId, groupId)
                                         : Archive::get(Group::ArrayId, groupId);
}

// Depth first. A key naming groupId counts before the visited test. Example: A holds B and B holds
// A, and the caller asks A for C. visited starts as {A}, B is added and walked, and B's key A
// fails the insert and is skipped, so the answer is false.
bool containsGroupWalk(const Group &group, std::uint32_t groupId, VisitedGroups &visited)
{
    for (const FixOrGroupKey &key : group.getKeys()) {
        if (key.getType() != FixOrGroupKey::GroupKey)
            continue;
        const std::uint32_t memberId = key.getGroupId();
        if (memberId == groupId)
            return true;
        // A member id with no stored group is still marked visited, and contributes nothing.
        if (!visited.insert(memberId).second)
            continue;
        const Archive::ConstObjectPtr<Group> member = readGroup(memberId, GroupRead::FromContext);
        if (member && containsGroupWalk(*member, groupId, visited))
            return true;
    }
    return false;
}

void setBit(StreamBitSet &bits, std::uint32_t id)
{
    // An id at or beyond the bitset's size is dropped and does not grow the bitset.
    if (id < bits.size())
        bits.set(id);
}

void fixtureElementIdsWalk(const Group &group, StreamBitSet &elementIds, VisitedGroups &visited)
{
    for (const FixOrGroupKey &key : group.getKeys()) {
        switch (key.getType()) {
        case FixOrGroupKey::FixtureKey: {
            const Archive::ConstObjectPtr<Fixture> fixture =
                Archive::get(Fixture::ArrayId, key.getFixtureId());
            // A fixture id with no stored fixture adds no bits.
            if (fixture) {
                for (std::uint32_t elementId : fixture->elementIds)
                    setBit(elementIds, elementId);
            }
            break;
        }
        case FixOrGroupKey::FixtureElementKey: setBit(elementIds, key.getFixtureElementId()); break;
        case FixOrGroupKey::GroupKey: {
            // A group reached twice by different paths is walked once; its bits would be the same
            // anyway.
            if (!visited.insert(key.getGroupId()).second)
                break;
            const Archive::ConstObjectPtr<Group> member =
                readGroup(key.getGroupId(), GroupRead::Committed);
            if (member)
                fixtureElementIdsWalk(*member, elementIds, visited);
            break;
        }
        default: break;
        }
    }
}

// A group that has not been added yet has no id any key could name.
VisitedGroups startedAt(const Group &group)
{
    VisitedGroups visited;
    // With the start's id in the set, a loop that returns to the start does not re-enter it.
    if (group.getObjectId() != Archive::ObjectBase::InvalidId)
        visited.insert(group.getObjectId());
    return visited;
}

} // namespace

void Group::load(InStream &in)
{
    in >> number >> m_name >> modelManufacturer >> modelWord;
    in >> m_keys;
    // Up to version 36 a DALI-fixture key held its fixture id in bytes 3-4.
    if (in.version <= 36) {
        for (FixOrGroupKey &key : m_keys)
            key.upgradeLegacyDaliFixtureKey();
    }
}

void Group::save(OutStream &out) const
{
    out << number << m_name << modelManufacturer << modelWord;
    out << m_keys;
}

Archive::ObjectBase *Group::clone() const
{
    return new Group(*this);
}

bool Group::canInsertKey(const FixOrGroupKey &key) const
{
    // The null key is never insertable.
    if (key.isNull())
        return false;
    if (key.getType() == FixOrGroupKey::GroupKey) {
        const std::uint32_t memberId = key.getGroupId();
        // A key to this very group is refused directly.
        if (memberId == getObjectId())
            return false;
        // When the prospective member already reaches this group, adding the key would close a
        // loop. Example: B holds A, and inserting key B into A fails because B->containsGroup(A)
        // is true. A member the transaction does not have passes on to the duplicate test.
        const Archive::ConstObjectPtr<Group> member = readGroup(memberId, GroupRead::FromContext);
        if (member && member->containsGroup(getObjectId()))
            return false;
    }
    // A key already in the list, by FixOrGroupKey equality, is refused.
    return !contains(key);
}

bool Group::containsGroup(std::uint32_t groupId) const
{
    VisitedGroups visited = startedAt(*this);
    return containsGroupWalk(*this, groupId, visited);
}

bool Group::insertKey(const FixOrGroupKey &key, int index)
{
    // With 3 keys, an index of -1, 3 or 7 appends, and index 0 puts the key in front.
    if (index < 0 || static_cast<std::size_t>(index) >= m_keys.size())
        m_keys.push_back(key);
    else
        m_keys.insert(m_keys.begin() + index, key);
    return true;
}

int Group::removeKey(const FixOrGroupKey &key)
{
    // Only the first equal key goes. The returned index lets a caller put it back in the same
    // place.
    const int index = indexOf(key);
    if (index >= 0)
        m_keys.erase(m_keys.begin() + index);
    return index;
}

int Group::indexOf(const FixOrGroupKey &key) const
{
    const auto it = std::find(m_keys.begin(), m_keys.end(), key);
    return it == m_keys.end() ? -1 : static_cast<int>(it - m_keys.begin());
}

void Group::getFixtureElementIds(StreamBitSet &elementIds) const
{
    // elementIds is not cleared first, so bits from earlier calls stay set.
    VisitedGroups visited = startedAt(*this);
    fixtureElementIdsWalk(*this, elementIds, visited);
}

bool Group::isDefaultGroup(std::uint32_t groupId)
{
    const Archive::ConstObjectPtr<Group> group = readGroup(groupId, GroupRead::Committed);
    // A group absent from the committed state is not a default group. NoModel in modelManufacturer
    // marks a group without a model.
    return group && group->modelManufacturer != NoModel;
}

bool Group::isSystemGroup(std::uint32_t groupId)
{
    return groupId < 4 || (groupId >= 0xFFFD && groupId <= 0xFFFF);
}

bool Group::isUserGroup(std::uint32_t groupId)
{
    // isDefaultGroup reads committed groups, so a model group that exists only in an open
    // transaction counts here as a user group.
    return !isSystemGroup(groupId) && !isDefaultGroup(groupId);
}

void Group::setName(const QString &name)
{
    m_name = name;
    // Only '\n' characters are removed.
    m_name.remove(QLatin1Char('\n'));
}

namespace Quorvel {

void addMissingGroups(std::uint32_t dbId)
{
    const struct
    {
        std::uint32_t id;
        QString name;
    } builtIn[] = {
        {Group::AllGroupsId, QObject::tr("All Groups")},
        {Group::AllFixturesId, QObject::tr("All Fixtures")},
        {Group::AllPixelMatricesId, QObject::tr("All Pixel Matrices")},
        {Group::UnpatchedDaliFixturesId, QObject::tr("Unpatched DALI Fixtures")},
    };
    for (const auto &entry : builtIn) {
        // An id already present in dbId is skipped, so its name and keys are kept.
        if (Archive::ConstObjectPtr<Group>(Archive::get(Group::ArrayId, entry.id, dbId)))
            continue;
        Archive::ObjectPtr<Group> group(new Group);
        group->setName(entry.name);
        std::uint32_t id = entry.id;
        Archive::addObject(Group::ArrayId, id, group, dbId);
        // Only adding "All Fixtures" touches "All Groups". Group 0 comes first in the table, so
        // getMod can find it when group 1 is added in the same pass.
        if (entry.id != Group::AllFixturesId)
            continue;
        // An older project may already list "All Fixtures" in "All Groups".
        const FixOrGroupKey allFixtures = FixOrGroupKey::group(Group::AllFixturesId);
        Archive::ObjectPtr<Group> allGroups =
            Archive::getMod(Group::ArrayId, Group::AllGroupsId, dbId);
        // With no "All Groups" nothing is inserted. Index -1 appends the key.
        if (allGroups && !allGroups->contains(allFixtures))
            allGroups->insertKey(allFixtures, -1);
    }
}

} // namespace Quorvel
