#include "legacy_show/timeline/reference_group.h"

#include "legacy_show/show/fixture_model.h"
#include "legacy_show/show/show_streamer.h"

namespace Zith {

void ReferenceGroup::load(ShowStreamer &s, ProgressHandler *)
{
    const unsigned v = s.getVersion();
    s.checkReadMagic(v < 17 ? REFERENCEGROUP_START_OLD : REFERENCEGROUP_START);
    setId(s.readU16());
    groupNumber = s.readU32();
    s.readutf8string(name);
    if (v <= 10) {
        // Manufacturer and model were single bytes, with other manufacturer numbers.
        manufacturerId = remapOldManufacturer(s.readU8());
        modelKey = oldModelKey(s.readU8());
    } else {
        manufacturerId = s.readU16();
        modelKey = s.readU16();
    }
    // A key takes four bytes up to version 46 and eight from 47.
    const uint32_t count = s.readU32();
    s.checkFits(count, v <= 46 ? 4 : 8);
    members.assign(count, FixOrGroupKey());
    size_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        FixOrGroupKey key;
        key.load(s);
        // Scene targets were only allowed in group 2 before version 161.
        if (v > 160 || getId() == 2 || key.kind != 5)
            members[kept++] = key;
    }
    members.resize(kept);
    s.checkReadMagic(v < 17 ? REFERENCEGROUP_END_OLD : REFERENCEGROUP_END);
}

} // namespace Zith
