#include "legacy_show/show/dali_component.h"

namespace Zith {

ShowStreamer &operator>>(ShowStreamer &s, DALIEmergencyTestSchedule &t)
{
    t.pattern = s.readU8();
    switch (t.pattern) {
    case 0:
        t.dailyPattern = s.readU16();
        break;
    case 1:
        t.interval = s.readU8();
        t.weekdays = s.readU8();
        break;
    case 2:
        t.interval = s.readU8();
        t.monthlyMode = s.readU8();
        if (t.monthlyMode == 1) {
            t.monthDays = s.readU32();
        } else if (t.monthlyMode == 0) {
            t.week = s.readU8();
            t.weekday = s.readU8();
        }
        break;
    case 3:
        t.interval = s.readU8();
        t.months = s.readU16();
        t.yearlyMode = s.readU8();
        if (t.yearlyMode == 1) {
            t.week = s.readU8();
            t.weekday = s.readU8();
        } else if (t.yearlyMode == 0) {
            t.dayOfMonth = s.readU8();
        }
        break;
    default:
        break;
    }
    t.hour = s.readU8();
    t.minute = s.readU8();
    return s;
}

void DALIShowComponent::load(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    if (v < 47)
        return; // no DALI data before version 47
    daliInterfaces.load(s, nullptr);
    daliFixtures.load(s, nullptr);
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
