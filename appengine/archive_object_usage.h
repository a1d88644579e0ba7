#pragma once

#include <cstdint>
#include <map>
#include <set>

// Which objects use an object: for a used object (by its object id) and a user array (the
// array of the objects that use it), the ids of the using objects. A plain value held by
// the usage records; no id is special to it.
class ArchiveObjectUsage
{
public:
    struct Key
    {
        std::uint32_t usedId;
        std::uint32_t userArrayId;

        bool operator<(const Key &o) const
        {
            return usedId != o.usedId ? usedId < o.usedId : userArrayId < o.userArrayId;
        }
        bool operator==(const Key &o) const
        {
            return usedId == o.usedId && userArrayId == o.userArrayId;
        }
    };
    using UserIds = std::set<std::uint32_t>;
    using Entries = std::map<Key, UserIds>;

    // Adds one user, creating the entry of (used, user array) when it is missing.
    void insert(std::uint32_t usedId, std::uint32_t userArrayId, std::uint32_t userId);
    // Adds every user of the set; an empty set only makes sure the entry exists.
    void insert(std::uint32_t usedId, std::uint32_t userArrayId, const UserIds &userIds);
    // Removes one user; an entry left without users is erased. Nothing without the entry.
    void remove(std::uint32_t usedId, std::uint32_t userArrayId, std::uint32_t userId);

    // The users of (used, user array), or a shared empty set. Valid while the map is not
    // changed.
    const UserIds &getUsage(std::uint32_t usedId, std::uint32_t userArrayId) const;
    // Whether any entry of the used object exists, whatever its user array and users.
    bool isUsed(std::uint32_t usedId) const;

    const Entries &entries() const { return m_entries; }
    bool operator==(const ArchiveObjectUsage &o) const { return m_entries == o.m_entries; }
    bool operator!=(const ArchiveObjectUsage &o) const { return !(*this == o); }

private:
    Entries m_entries;
};
