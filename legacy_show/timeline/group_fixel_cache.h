#pragma once

// Fixture element ids (fixels) per group, kept so that nested groups need not be expanded.

#include "legacy_show/show/showthing.h"

#include <cstdint>
#include <map>
#include <set>

namespace Zith {

class ShowStreamer;

class GroupFixelIdCache
{
public:
    struct GroupData
    {
        std::set<uint16_t> fixelIds;
        Utf8String text;
    };

    void load(ShowStreamer &s);
    void addGroup(uint32_t groupId);
    void setFixelIdsForGroup(uint32_t groupId, const std::set<uint16_t> &fixelIds);
    void clearFixelIdsForGroup(uint32_t groupId);
    void clear() { entries.clear(); }

    std::map<uint32_t, GroupData> entries;
};

ShowStreamer &operator>>(ShowStreamer &s, GroupFixelIdCache::GroupData &data);

class UserNumFixelIdCache
{
public:
    void load(ShowStreamer &s);
    void clear() { entries.clear(); }

    std::map<uint16_t, GroupFixelIdCache::GroupData> entries;
};

} // namespace Zith
