#pragma once

// DALI interfaces, DALI fixtures and scenes of a version-1 show, with the show's emergency
// test schedules.

#include "legacy_show/show/pending_records.h"
#include "legacy_show/show/show_vector.h"

#include <cstdint>

namespace Zith {

struct DALIEmergencyTestSchedule
{
    uint8_t pattern = 2; // 0 daily, 1 weekly, 2 monthly, 3 yearly
    uint8_t interval = 1;
    uint8_t weekdays = 0;
    uint16_t dailyPattern = 0;
    uint16_t months = 0;
    uint32_t monthDays = 0;
    uint8_t week = 1;
    uint8_t weekday = 0;
    uint8_t dayOfMonth = 0;
    uint8_t yearlyMode = 0;
    uint8_t monthlyMode = 0; // by weekday
    uint8_t hour = 0;
    uint8_t minute = 0;
};

ShowStreamer &operator>>(ShowStreamer &s, DALIEmergencyTestSchedule &schedule);

class DALIShowComponent
{
public:
    DALIShowComponent() : daliInterfaces(100, 100), daliFixtures(6400, 6400), daliScenes(16, 16) {}
    void load(ShowStreamer &s);

    ShowVector<DALIInterface> daliInterfaces;
    ShowVector<DALIFixture> daliFixtures;
    ShowVector<DALIScene> daliScenes;
    bool componentFlag1 = false;
    bool componentFlag2 = false;
    DALIEmergencyTestSchedule firstTestSchedule;
    DALIEmergencyTestSchedule secondTestSchedule;
};

} // namespace Zith
