#pragma once

// Cross-reference tables of a version-1 show (which records use which), stored with the show.

#include <cstdint>
#include <map>
#include <set>

namespace Zith {

class ShowStreamer;

class UsageTracker
{
public:
    using IdSet = std::set<uint32_t>;
    using IdSetMap = std::map<uint32_t, IdSet>;
    using UsageMap = std::map<uint32_t, IdSetMap>;
    using NestedUsageMap = std::map<uint32_t, UsageMap>;

    struct GroupUsage
    {
        IdSetMap memberUsage;
        IdSet groupGroupUsage;
        IdSetMap triggerUsage; // trigger id -> action numbers that act on the group
    };
    using MatrixUsage = IdSetMap;

    void load(ShowStreamer &s);
    void clear();

    bool modTriggerUsage(uint32_t groupId, uint32_t triggerId, uint32_t actionNumber, bool add);
    void modCustomPresetUsage(uint32_t presetId, uint32_t timelineId, uint32_t elementId, bool add);
    void modDALISceneUsage(uint32_t sceneNumber, uint32_t timelineId, uint32_t elementId, bool add);
    IdSet &getGroupGroupUsage(uint32_t groupId);
    IdSetMap &getGroupTriggerActionUsage(uint32_t groupId);

    std::map<uint32_t, GroupUsage> groupUsage;
    UsageMap trackedUsageA;
    UsageMap trackedUsageB;
    UsageMap customPresetUsage;
    UsageMap daliSceneUsage;
    UsageMap trackedUsageC;
    NestedUsageMap nestedUsage;

    // Readers and writers of the stored forms, for the tracker and its record types.
    static void readIdSet(ShowStreamer &s, IdSet &set);
    static void readIdSetMap(ShowStreamer &s, IdSetMap &map);
    static void readUsageMap(ShowStreamer &s, UsageMap &map);
    static void readNestedUsageMap(ShowStreamer &s, NestedUsageMap &map);
    static void writeIdSet(ShowStreamer &s, const IdSet &set);
    static void writeIdSetMap(ShowStreamer &s, const IdSetMap &map);
};

ShowStreamer &operator>>(ShowStreamer &s, UsageTracker::GroupUsage &usage);
ShowStreamer &operator<<(ShowStreamer &s, const UsageTracker::GroupUsage &usage);
ShowStreamer &operator>>(ShowStreamer &s, UsageTracker::MatrixUsage &usage);
ShowStreamer &operator<<(ShowStreamer &s, const UsageTracker::MatrixUsage &usage);

} // namespace Zith
