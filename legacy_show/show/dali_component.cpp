/*
 * Reads the DALI interfaces and fixtures, then by file version the scenes and both emergency-test
 * schedules; files before version 47 leave the component unchanged.
 */
#include "legacy_show/show/dali_component.h"

namespace Zith {

void DALIShowComponent::load(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    if (v < 47)
        return; // no DALI data before version 47
    daliInterfaces.load(s, nullptr);
    daliFixtures.load(s, nullptr);
    daliIdMap.build(daliFixtures);
    if (v >= 116)
        daliScenes.load(s, nullptr);
    if (v >= 417) {
        componentFlag1 = s.readBool();
        componentFlag2 = s.readBool();
        s >> firstTestSchedule;
        s >> secondTestSchedule;
    }
}

} // namespace Zith
