/*
 * Reads, writes and edits the cross-reference tables of a version-1 show, which are nested maps
 * and sets of 32-bit ids. Each stored table is a count followed by its entries, and a map entry is
 * a key followed by its inner table, so the read helpers call one another from readNestedUsageMap
 * down to readIdSet. load reads the tables in a fixed order and skips, or stops at, tables that
 * the file's version does not hold. The mod and get methods create missing entries through
 * operator[].
 */
#include "legacy_show/timeline/usage_tracker.h"

#include "frelm_core/logging.h"
#include "legacy_show/show/show_streamer.h"

namespace Zith {

namespace {
// Every entry of a stored table takes at least one count.
uint32_t countWidth(const ShowStreamer &s)
{
    // The width in bytes of a stored count: 2 up to version 97, 4 after it.
    return s.getVersion() <= 97 ? 2 : 4;
}
} // namespace

void UsageTracker::readIdSet(ShowStreamer &s, IdSet &set)
{
    // Each id takes 4 bytes, which is the minimum size passed to the count check. Ids are inserted
    // into the existing set, so duplicates and earlier contents merge.
    uint32_t n = s.readCheckedCount(4);
    for (uint32_t i = 0; i < n; ++i)
        set.insert(s.readU32());
}

void UsageTracker::readIdSetMap(ShowStreamer &s, IdSetMap &map)
{
    // An entry is a 4-byte key plus at least the count of its inner table.
    uint32_t n = s.readCheckedCount(4 + countWidth(s));
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t key = s.readU32();
        // map[key] creates the inner set if it is missing, so a repeated key adds to the same set.
        readIdSet(s, map[key]);
    }
}

void UsageTracker::readUsageMap(ShowStreamer &s, UsageMap &map)
{
    uint32_t n = s.readCheckedCount(4 + countWidth(s));
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t key = s.readU32();
        readIdSetMap(s, map[key]);
    }
}

void UsageTracker::readNestedUsageMap(ShowStreamer &s, NestedUsageMap &map)
{
    uint32_t n = s.readCheckedCount(4 + countWidth(s));
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t key = s.readU32();
        readUsageMap(s, map[key]);
    }
}

void UsageTracker::writeIdSet(ShowStreamer &s, const IdSet &set)
{
    // Counts are always written as 32-bit words, whatever the stream version.
    s.writeU32(static_cast<uint32_t>(set.size()));
    for (uint32_t id : set)
        s.writeU32(id);
}

void UsageTracker::writeIdSetMap(ShowStreamer &s, const IdSetMap &map)
{
    s.writeU32(static_cast<uint32_t>(map.size()));
    for (const auto &entry : map) {
        s.writeU32(entry.first);
        writeIdSet(s, entry.second);
    }
}

ShowStreamer &operator>>(ShowStreamer &s, UsageTracker::GroupUsage &usage)
{
    UsageTracker::readIdSetMap(s, usage.memberUsage);
    UsageTracker::readIdSet(s, usage.groupGroupUsage);
    // Older files hold an id set in this place; it is read only to keep the stream aligned and is
    // then discarded.
    if (s.getVersion() >= 318) {
        UsageTracker::readIdSetMap(s, usage.triggerUsage);
    } else {
        UsageTracker::IdSet dropped; // an older table that version 318 replaced
        UsageTracker::readIdSet(s, dropped);
    }
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const UsageTracker::GroupUsage &usage)
{
    UsageTracker::writeIdSetMap(s, usage.memberUsage);
    UsageTracker::writeIdSet(s, usage.groupGroupUsage);
    UsageTracker::writeIdSetMap(s, usage.triggerUsage);
    return s;
}

ShowStreamer &operator>>(ShowStreamer &s, UsageTracker::MatrixUsage &usage)
{
    UsageTracker::readIdSetMap(s, usage);
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const UsageTracker::MatrixUsage &usage)
{
    UsageTracker::writeIdSetMap(s, usage);
    return s;
}

void UsageTracker::load(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    // A group entry is a key plus three inner counts: the member map, the group set, and the
    // trigger table or the older set.
    uint32_t n = s.readCheckedCount(4 + 3 * countWidth(s));
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t groupId = s.readU32();
        s >> groupUsage[groupId];
    }
    readUsageMap(s, trackedUsageA);
    // Each early return ends reading where the file holds no further tables; customPresetUsage,
    // present from version 230, is the only table that is skipped on its own.
    if (v < 5)
        return;
    readUsageMap(s, trackedUsageB);
    if (v >= 230)
        readUsageMap(s, customPresetUsage);
    if (v < 123)
        return;
    readUsageMap(s, daliSceneUsage);
    if (v <= 406)
        daliSceneUsage.clear(); // rebuilt from the timelines by the show loader
    if (v < 207)
        return;
    readUsageMap(s, trackedUsageC);
    if (v < 309)
        return;
    readNestedUsageMap(s, nestedUsage);
}

void UsageTracker::clear()
{
    // Empties every table; the tracker holds no other state.
    groupUsage.clear();
    trackedUsageA.clear();
    trackedUsageB.clear();
    customPresetUsage.clear();
    daliSceneUsage.clear();
    trackedUsageC.clear();
    nestedUsage.clear();
}

bool UsageTracker::modTriggerUsage(uint32_t groupId, uint32_t triggerId, uint32_t actionNumber,
                                   bool add)
{
    // operator[] creates an empty entry for an unknown group, even when an action is being
    // removed.
    GroupUsage &usage = groupUsage[groupId];
    auto iTriggerUsage = usage.triggerUsage.find(triggerId);
    // Adding returns true only when the trigger had no entry before; for example, adding actions 1
    // and then 2 for one trigger returns true and then false.
    if (add) {
        bool isNew = iTriggerUsage == usage.triggerUsage.end();
        usage.triggerUsage[triggerId].insert(actionNumber);
        return isNew;
    }
    if (iTriggerUsage == usage.triggerUsage.end())
        _gFatalError("Assert: 'iTriggerUsage != usage.triggerUsage.end()' is FALSE", 148,
                     "timeline/zith_show");
    // Removing returns true only when the trigger's last action number went and its entry was
    // erased.
    iTriggerUsage->second.erase(actionNumber);
    if (iTriggerUsage->second.empty()) {
        usage.triggerUsage.erase(iTriggerUsage);
        return true;
    }
    return false;
}

void UsageTracker::modCustomPresetUsage(uint32_t presetId, uint32_t timelineId, uint32_t elementId,
                                        bool add)
{
    // Both levels are created on demand; removing an id leaves the set, even if now empty, and its
    // keys in place.
    IdSet &set = customPresetUsage[presetId][timelineId];
    if (add)
        set.insert(elementId);
    else
        set.erase(elementId);
}

void UsageTracker::modDALISceneUsage(uint32_t sceneNumber, uint32_t timelineId, uint32_t elementId,
                                     bool add)
{
    // As for custom presets, empty sets and their keys remain after a removal.
    IdSet &set = daliSceneUsage[sceneNumber][timelineId];
    if (add)
        set.insert(elementId);
    else
        set.erase(elementId);
}

UsageTracker::IdSet &UsageTracker::getGroupGroupUsage(uint32_t groupId)
{
    // Returns a reference into groupUsage, creating the group entry if needed; std::map keeps the
    // reference valid until that entry is erased or the map is cleared.
    return groupUsage[groupId].groupGroupUsage;
}

UsageTracker::IdSetMap &UsageTracker::getGroupTriggerActionUsage(uint32_t groupId)
{
    return groupUsage[groupId].triggerUsage;
}

} // namespace Zith
