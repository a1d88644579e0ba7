/*
 * Reads the two fixel caches of a version-1 show: fixel-id sets keyed by group id, and sets with a
 * text keyed by user number. Loads add to the maps already held, so clear comes first when a fresh
 * state is wanted. Each count is checked against the minimum size of an entry: its id plus a count
 * field of 2 bytes up to version 97 and 4 from version 98.
 */
#include "legacy_show/timeline/group_fixel_cache.h"

#include "legacy_show/show/show_streamer.h"

#include <stdexcept>

namespace Zith {

namespace {
// Ids go into a set, so duplicates in the file collapse.
void readFixelIds(ShowStreamer &s, std::set<uint16_t> &ids)
{
    uint32_t n = s.readCheckedCount(2);
    for (uint32_t i = 0; i < n; ++i)
        ids.insert(s.readU16());
}
} // namespace

ShowStreamer &operator>>(ShowStreamer &s, GroupFixelIdCache::GroupData &data)
{
    readFixelIds(s, data.fixelIds);
    s.readutf8string(data.text);
    return s;
}

void GroupFixelIdCache::load(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    const uint32_t countBytes = v <= 97 ? 2 : 4;
    // The entry text appeared at 158; the 200 to 207 branch kept the older form.
    const bool withText = v >= 158 && !(v >= 200 && v <= 207);
    uint32_t n = s.readCheckedCount(4 + countBytes);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t groupId = s.readU32();
        if (withText) {
            // A group id repeated in the file adds its ids to the same entry here, while the older
            // form below replaces them.
            s >> entries[groupId];
        } else {
            std::set<uint16_t> ids;
            readFixelIds(s, ids);
            entries[groupId].fixelIds = ids;
        }
    }
}

void GroupFixelIdCache::addGroup(uint32_t groupId)
{
    // An entry that already exists is left unchanged.
    entries.emplace(groupId, GroupData());
}

void GroupFixelIdCache::setFixelIdsForGroup(uint32_t groupId, const std::set<uint16_t> &fixelIds)
{
    auto it = entries.find(groupId);
    // An unknown group throws here, while clearing one is silently ignored.
    if (it == entries.end())
        throw std::runtime_error("Unknown group id");
    it->second.fixelIds = fixelIds;
}

void GroupFixelIdCache::clearFixelIdsForGroup(uint32_t groupId)
{
    auto it = entries.find(groupId);
    if (it != entries.end())
        it->second.fixelIds.clear();
}

void UserNumFixelIdCache::load(ShowStreamer &s)
{
    const uint32_t countBytes = s.getVersion() <= 97 ? 2 : 4;
    uint32_t n = s.readCheckedCount(2 + countBytes);
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t userNumber = s.readU16();
        s >> entries[userNumber];
    }
}

} // namespace Zith
