#pragma once

// Groups, custom presets and timelines of a version-1 show.

#include "legacy_show/show/pending_records.h"
#include "legacy_show/show/show_vector.h"
#include "legacy_show/timeline/custom_preset.h"
#include "legacy_show/timeline/reference_group.h"
#include "legacy_show/timeline/timeline.h"

#include <cstdint>

namespace Zith {

class ReferenceGroupShowComponent
{
public:
    static constexpr uint32_t groupSlots = 1024;

    ReferenceGroupShowComponent() : groups(groupSlots, groupSlots) {}
    virtual ~ReferenceGroupShowComponent() = default;

    ShowVector<ReferenceGroup> groups;
    // The group whose manufacturerId is 0xFFFE, -1 when none.
    int32_t specialGroupId = -1;
};

class CustomPresetShowComponent
{
public:
    CustomPresetShowComponent() : customPresets(256, 256) {}
    ShowVector<CustomPreset> customPresets;
};

class TimelineShowComponent
{
public:
    TimelineShowComponent() : timelines(500, 500) {}
    ShowVector<Timeline> timelines;
};

class LumaliveShowComponent
{};

} // namespace Zith
