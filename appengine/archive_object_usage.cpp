/*
 * Keeps, for each pair of used object and user array, the ordered set of ids that use it, in a map
 * sorted by used id and then by user array. Inserting creates the pair's entry on demand and
 * removing erases it once its last user goes, so an entry without users exists only when an empty
 * set was inserted.
 */
#include "appengine/archive_object_usage.h"

void ArchiveObjectUsage::insert(std::uint32_t usedId, std::uint32_t userArrayId,
                                std::uint32_t userId)
{
    // operator[] makes an empty set for a new key, so a first insert of user 9 for (5, 2) gives
    // {9}; inserting 9 again leaves the set unchanged.
    m_entries[Key{usedId, userArrayId}].insert(userId);
}

void ArchiveObjectUsage::insert(std::uint32_t usedId, std::uint32_t userArrayId,
                                const UserIds &userIds)
{
    m_entries[Key{usedId, userArrayId}].insert(userIds.begin(), userIds.end());
}

void ArchiveObjectUsage::remove(std::uint32_t usedId, std::uint32_t userArrayId,
                                std::uint32_t userId)
{
    const auto entry = m_entries.find(Key{usedId, userArrayId});
    if (entry == m_entries.end())
        return;
    entry->second.erase(userId);
    // Erasing the emptied entry keeps isUsed false for an object whose last user went.
    if (entry->second.empty())
        m_entries.erase(entry);
}

const ArchiveObjectUsage::UserIds &ArchiveObjectUsage::getUsage(std::uint32_t usedId,
                                                                std::uint32_t userArrayId) const
{
    // A missing key returns this one static empty set, so the caller always gets a reference that
    // stays valid.
    static const UserIds none;
    const auto entry = m_entries.find(Key{usedId, userArrayId});
    return entry == m_entries.end() ? none : entry->second;
}

bool ArchiveObjectUsage::isUsed(std::uint32_t usedId) const
{
    // Entries are ordered by used id first, so the first entry at or after (used, 0) is the
    // used object's if it has any.
    const auto first = m_entries.lower_bound(Key{usedId, 0});
    return first != m_entries.end() && first->first.usedId == usedId;
}
