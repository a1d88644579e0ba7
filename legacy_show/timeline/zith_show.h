#pragma once

// The version-1 show: the design components on top of the controller show, the file's load
// order with the fix-ups that bring old files to the current model, and the one global show.

#include "legacy_show/show/fixture_component.h"
#include "legacy_show/show/pixel_matrix_component.h"
#include "legacy_show/timeline/design_components.h"
#include "legacy_show/timeline/tesker_show.h"
#include "legacy_show/timeline/timeline_show_helpers.h"
#include "legacy_show/timeline/usage_tracker.h"

#include <set>
#include <utility>
#include <vector>

namespace Zith {

class ZithShow : public FixtureShowComponent,
                 public MediaClipShowComponent,
                 public ReferenceGroupShowComponent,
                 public PixelMatrixShowComponent,
                 public CustomPresetShowComponent,
                 public TimelineShowComponent,
                 public LumaliveShowComponent,
                 public TeskerShow
{
public:
    // Progress steps of one load.
    static constexpr uint32_t loadSteps = 22;

    ZithShow() = default;
    ~ZithShow() override = default;

    void clean() override;
    void initialise(HardwareType type) override;
    void load(ShowStreamer &s, ProgressHandler &progress) override;

    void checkTriggerOnGroupChange(uint32_t groupId);
    void addFixelsFromGroup(uint32_t groupId, std::set<uint16_t> &fixelIds);

    uint32_t trailingValue1 = 0;
    uint32_t trailingValue2 = 0;
    UsageTracker usageTracker;
    TimelineShowProperties timelineShowProperties;
    std::vector<std::pair<FixOrGroupKey, bool>> targetList;

protected:
    // Fonts and text presets added to the show mark it changed.
    void markShowModified() override { modified = true; }

private:
    void readBlocks(ShowStreamer &s, ProgressHandler &progress);

    // Fix-ups of old files, in the order the load runs them (see zith_show_fixups.cpp).
    void fixupTriggerOrder(unsigned v);         // A, after the trigger block
    void fixupDaliUnits(unsigned v);            // B, after the remote-device block
    void fixupFixtures(unsigned v);             // C, after the fixture block
    void fixupReferenceGroups(unsigned v);      // D, after the group block
    void fixupTimelineElementUsage(unsigned v); // E
    void fixupTriggers(unsigned v);             // F
    void fixupGroupFixels(unsigned v);          // G
    void fixupBuses(unsigned v);                // H
    void fixupGroupFixtureTypes(unsigned v);    // I
    // Marks the timecode and audio buses that controllers and expansion modules use.
    void collectUsedBuses(uint32_t &timecodeBits, uint32_t &audioBits);
    // Drops calibration data of old files kept for the fixture fix-up.
    void clearLegacyColourCalibrations();

    // What the group and fixture records hold, for the group walks below.
    std::vector<FixOrGroupKey> groupMembers(uint32_t groupId) const;
    std::vector<uint16_t> fixtureElementIds(uint32_t fixtureId) const;

    void checkTriggerOnGroupChange(uint32_t groupId, std::set<uint32_t> &visited);
    void addFixelsFromGroup(uint32_t groupId, std::set<uint16_t> &fixelIds,
                            std::set<uint32_t> &visited);
};

namespace LxCore {
void createShow(HardwareType type);
LoadResult loadShow(const std::string &path, uint32_t magic, ProgressHandler &progress,
                    bool unused = false);
void destroyShow(bool destroy);
} // namespace LxCore

} // namespace Zith

// The one version-1 show of the process, null when there is none.
extern Zith::ZithShow *_gpShow;
