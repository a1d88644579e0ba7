#pragma once

// DALI records of a version-1 show: interfaces with their address tables and groups, DALI
// fixtures (one per ballast), scenes, emergency-test schedules and the map between DALI
// fixture ids and fixture ids.

#include "legacy_show/show/show_vector.h"
#include "legacy_show/show/showthing.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <vector>

namespace Zith {

class ShowStreamer;

enum MonthWeek : uint8_t {
    FirstWeek = 1,
    SecondWeek = 2,
    ThirdWeek = 3,
    FourthWeek = 4,
    LastWeek = 5
};

// When an emergency test runs. Only the fields of the current pattern and mode are meaningful.
struct DALIEmergencyTestSchedule
{
    enum Pattern : uint8_t { Daily = 0, Weekly = 1, Monthly = 2, Yearly = 3 };

    DALIEmergencyTestSchedule() { setMonthly(FirstWeek, 0, 1); }
    // Monthly by weekday.
    void setMonthly(MonthWeek week, unsigned char weekday, unsigned char interval);

    uint8_t pattern = Monthly;
    uint8_t interval = 1;
    uint8_t weekdays = 0;
    uint16_t dailyPattern = 0;
    uint16_t months = 0;
    uint32_t monthDays = 0;
    uint8_t week = FirstWeek;
    uint8_t weekday = 0;
    uint8_t dayOfMonth = 0;
    uint8_t yearlyMode = 0;  // 1 by weekday, 0 by date
    uint8_t monthlyMode = 0; // 1 by month days, 0 by weekday
    uint8_t hour = 0;
    uint8_t minute = 0;
};

ShowStreamer &operator>>(ShowStreamer &s, DALIEmergencyTestSchedule &schedule);
ShowStreamer &operator<<(ShowStreamer &s, const DALIEmergencyTestSchedule &schedule);

class DALIGroup : public ShowThing
{
public:
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    uint32_t groupNumber = 0xFFFFFFFFu;
    Utf8String name;
    std::bitset<64> members; // bit n: short address n belongs to the group
};

class DALIInterface : public ShowThing
{
public:
    static constexpr uint32_t shortAddressCount = 64;
    static constexpr uint32_t groupSlots = 16;

    DALIInterface();
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    Utf8String name;
    bool emergencyTestEnabled = false;
    bool testFlag1 = false;
    bool testFlag2 = false;
    DALIEmergencyTestSchedule firstTestSchedule;
    DALIEmergencyTestSchedule secondTestSchedule;
    bool interfaceFlag1 = false;
    bool interfaceFlag2 = false;
    std::vector<uint16_t> addressTable; // DALI fixture id by short address, 0xFFFF for none
    ShowVector<DALIGroup> groups;
};

class DALIFixture : public ShowThing
{
public:
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    uint16_t fixtureId = 0xFFFF;
    uint8_t interfaceId = 255;
    uint8_t shortAddress = 255;
    uint8_t ballastByte1 = 0;
    uint8_t ballastByte2 = 254;
    uint8_t ballastByte3 = 1;
    uint8_t ballastByte4 = 255;
    uint8_t ballastByte5 = 0;
    uint8_t ballastByte6 = 7;
    uint8_t ballastByte7 = 0;
    Utf8String ballastText;
    bool ballastFlag = false;
};

class DALIScene : public ShowThing
{
public:
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    Utf8String name;
    std::map<uint32_t, uint8_t> levels; // by DALI fixture id
};

// One-to-one pairs of a DALI fixture id and a fixture id, searchable by either.
class DALIFixtureIdMap
{
public:
    static constexpr uint32_t none = 0xFFFFFFFFu;

    // Only the low 16 bits of each id count. Nothing happens when either id is already paired.
    void insertDALIToFixtureMapping(unsigned fixtureId, unsigned daliId);
    unsigned mapDALIIdToFixId(unsigned daliId) const;
    unsigned mapFixIdToDALIId(unsigned fixtureId) const;
    size_t size() const { return m_fixtureByDali.size(); }
    void clear();
    // Pairs every DALI fixture, in list order, with the fixture it names; so a fixture named
    // twice keeps the DALI fixture of the lower id.
    void build(ShowVector<DALIFixture> &daliFixtures);

private:
    std::map<uint16_t, uint16_t> m_fixtureByDali;
    std::map<uint16_t, uint16_t> m_daliByFixture;
};

} // namespace Zith
