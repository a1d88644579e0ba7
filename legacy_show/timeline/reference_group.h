#pragma once

// Version-1 groups: named sets of targets, or all fixtures of one fixture type.

#include "legacy_show/show/showthing.h"
#include "legacy_show/timeline/timeline_show_helpers.h"

#include <cstdint>
#include <vector>

namespace Zith {

class ReferenceGroup : public ShowThing
{
public:
    explicit ReferenceGroup(uint32_t groupNumber = 0) : groupNumber(groupNumber) {}

    // Groups are listed by their number, not their id.
    bool isLessThan(const sortvector_el &other) const override
    {
        return groupNumber < static_cast<const ReferenceGroup &>(other).groupNumber;
    }
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    uint32_t groupNumber;
    Utf8String name;
    uint16_t manufacturerId = 0xFFFF;
    uint16_t modelKey = 0xFFFF;
    std::vector<FixOrGroupKey> members;
};

} // namespace Zith
