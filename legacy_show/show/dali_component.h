#pragma once

// DALI interfaces, DALI fixtures and scenes of a version-1 show, with the show's emergency
// test schedules.

#include "legacy_show/show/dali_records.h"
#include "legacy_show/show/pending_records.h"
#include "legacy_show/show/show_vector.h"

#include <cstdint>

namespace Zith {

class DALIShowComponent
{
public:
    DALIShowComponent() : daliInterfaces(100, 100), daliFixtures(6400, 6400), daliScenes(16, 16) {}
    void load(ShowStreamer &s);

    // The fixture of a DALI fixture and back; 0xFFFFFFFF when there is none.
    unsigned mapDALIIdToFixId(unsigned daliId) const { return daliIdMap.mapDALIIdToFixId(daliId); }
    unsigned mapFixIdToDALIId(unsigned fixtureId) const
    {
        return daliIdMap.mapFixIdToDALIId(fixtureId);
    }
    void insertDALIToFixtureMapping(unsigned fixtureId, unsigned daliId)
    {
        daliIdMap.insertDALIToFixtureMapping(fixtureId, daliId);
    }

    ShowVector<DALIInterface> daliInterfaces;
    ShowVector<DALIFixture> daliFixtures;
    ShowVector<DALIScene> daliScenes;
    bool componentFlag1 = false;
    bool componentFlag2 = false;
    DALIEmergencyTestSchedule firstTestSchedule;
    DALIEmergencyTestSchedule secondTestSchedule;
    DALIFixtureIdMap daliIdMap;
};

} // namespace Zith
