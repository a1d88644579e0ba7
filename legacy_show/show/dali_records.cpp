/*
 * Loads the DALI records of a version-1 show and keeps a two-way map between DALI fixture ids and
 * fixture ids. Each record load checks a start marker, reads its id, reads the fields that exist
 * at the file's version, then checks an end marker. Emergency-test schedules are read and written
 * by a matching pair of operators that pick their fields from the pattern byte and a mode byte, so
 * the two must be changed together. The id map keeps two maps as inverses of each other, so a
 * lookup works from either side.
 */
#include "legacy_show/show/dali_records.h"

#include "legacy_show/show/show_streamer.h"

namespace Zith {

// Only the monthly-by-weekday fields are set; fields of other patterns keep their old values and
// are ignored while the pattern stays monthly.
void DALIEmergencyTestSchedule::setMonthly(MonthWeek w, unsigned char day, unsigned char every)
{
    pattern = Monthly;
    monthlyMode = 0;
    week = w;
    weekday = day;
    interval = every;
}

ShowStreamer &operator>>(ShowStreamer &s, DALIEmergencyTestSchedule &t)
{
    // The pattern byte decides which fields follow; an unknown pattern reads nothing more before
    // the hour and minute.
    t.pattern = s.readU8();
    switch (t.pattern) {
    case DALIEmergencyTestSchedule::Daily: t.dailyPattern = s.readU16(); break;
    case DALIEmergencyTestSchedule::Weekly:
        t.interval = s.readU8();
        t.weekdays = s.readU8();
        break;
    case DALIEmergencyTestSchedule::Monthly:
        t.interval = s.readU8();
        t.monthlyMode = s.readU8();
        // Mode 1 stores the month days as one 32-bit word and mode 0 stores a week and a weekday;
        // any other mode stores neither.
        if (t.monthlyMode == 1) {
            t.monthDays = s.readU32();
        } else if (t.monthlyMode == 0) {
            t.week = s.readU8();
            t.weekday = s.readU8();
        }
        break;
    case DALIEmergencyTestSchedule::Yearly:
        t.interval = s.readU8();
        t.months = s.readU16();
        t.yearlyMode = s.readU8();
        // Yearly mode 1 stores a week and a weekday, mode 0 a day of the month; any other mode
        // stores neither.
        if (t.yearlyMode == 1) {
            t.week = s.readU8();
            t.weekday = s.readU8();
        } else if (t.yearlyMode == 0) {
            t.dayOfMonth = s.readU8();
        }
        break;
    default: break;
    }
    // Every pattern, known or not, ends with the hour and the minute.
    t.hour = s.readU8();
    t.minute = s.readU8();
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const DALIEmergencyTestSchedule &t)
{
    // Writes exactly the fields that operator>> reads for the same pattern and mode, so a schedule
    // written here reads back through it.
    s.writeU8(t.pattern);
    switch (t.pattern) {
    case DALIEmergencyTestSchedule::Daily: s.writeU16(t.dailyPattern); break;
    case DALIEmergencyTestSchedule::Weekly:
        s.writeU8(t.interval);
        s.writeU8(t.weekdays);
        break;
    case DALIEmergencyTestSchedule::Monthly:
        s.writeU8(t.interval);
        s.writeU8(t.monthlyMode);
        if (t.monthlyMode == 1) {
            s.writeU32(t.monthDays);
        } else if (t.monthlyMode == 0) {
            s.writeU8(t.week);
            s.writeU8(t.weekday);
        }
        break;
    case DALIEmergencyTestSchedule::Yearly:
        s.writeU8(t.interval);
        s.writeU16(t.months);
        s.writeU8(t.yearlyMode);
        if (t.yearlyMode == 1) {
            s.writeU8(t.week);
            s.writeU8(t.weekday);
        } else if (t.yearlyMode == 0) {
            s.writeU8(t.dayOfMonth);
        }
        break;
    default: break;
    }
    s.writeU8(t.hour);
    s.writeU8(t.minute);
    return s;
}

void DALIGroup::load(ShowStreamer &s, ProgressHandler *)
{
    s.checkReadMagic(DALIGROUP_START);
    setId(s.readU16());
    if (s.getVersion() >= 418) // groups carry their own number from version 418
        groupNumber = s.readU32();
    s.readutf8string(name);
    // Membership is 8 bytes, 64 bits; bit j of byte i adds member 8*i+j, so a value of 0x05 in
    // byte 1 adds short addresses 8 and 10.
    uint8_t bytes[8];
    s.readBytes(bytes, sizeof bytes);
    // Cleared first so bits left from an earlier load do not survive.
    members.reset();
    for (unsigned i = 0; i < 8; ++i)
        for (unsigned j = 0; j < 8; ++j)
            if (bytes[i] & (1u << j))
                members.set(8 * i + j);
    s.checkReadMagic(DALIGROUP_END);
}

// The address table starts as 64 entries of 0xFFFF, the value for no DALI fixture at that short
// address.
DALIInterface::DALIInterface()
    : addressTable(shortAddressCount, 0xFFFF),
      groups(groupSlots, groupSlots)
{}

void DALIInterface::load(ShowStreamer &s, ProgressHandler *)
{
    const uint16_t v = s.getVersion();
    s.checkReadMagic(DALIINTERFACE_START);
    setId(s.readU16());

    // The table's length comes from the file; it is checked before the table grows to it.
    if (v < 123) { // 32-bit entries until version 123
        // The stored count replaces the 64-entry default. Old entries are 32-bit words with only
        // the low 16 bits kept, so 0x0001FFFF becomes 0xFFFF.
        uint32_t n = s.readCheckedCount(4);
        addressTable.resize(n);
        for (uint16_t &entry : addressTable)
            entry = static_cast<uint16_t>(s.readU32() & 0xFFFF);
    } else {
        uint32_t n = s.readCheckedCount(2);
        addressTable.resize(n);
        for (uint16_t &entry : addressTable)
            entry = s.readU16();
    }

    if (v >= 116) { // groups and names from version 116
        groups.load(s, nullptr);
        s.readutf8string(name);
    }
    if (v >= 119)
        interfaceFlag1 = s.readBool();
    if (v >= 121)
        interfaceFlag2 = s.readBool();
    if (v >= 416) { // emergency tests from version 416
        emergencyTestEnabled = s.readBool();
        // The test flags and both schedules are stored only when testing is enabled; otherwise
        // they keep their previous values.
        if (emergencyTestEnabled) {
            testFlag1 = s.readBool();
            testFlag2 = s.readBool();
            s >> firstTestSchedule;
            s >> secondTestSchedule;
        }
    }
    s.checkReadMagic(DALIINTERFACE_END);

    // The range ends at 417 because from 418 DALIGroup::load reads each group's number; older
    // groups get 0, 1, 2 and so on in list order.
    if (v >= 116 && v <= 417) {
        // Before groups stored their number it was their place in the list.
        uint32_t number = 0;
        for (DALIGroup &group : groups)
            group.groupNumber = number++;
    }
}

void DALIFixture::load(ShowStreamer &s, ProgressHandler *)
{
    const uint16_t v = s.getVersion();
    s.checkReadMagic(DALIFIXTURE_START);
    setId(s.readU16());
    // This fixtureId is the fixture side of the pair that DALIFixtureIdMap::build makes with the
    // record's own id.
    fixtureId = s.readU16();
    interfaceId = s.readU8();
    shortAddress = s.readU8();
    ballastByte1 = s.readU8();
    ballastByte2 = s.readU8();
    ballastByte3 = s.readU8();
    ballastByte4 = s.readU8();
    // Files before 401 get 0 and 7, the same values the class declares as defaults.
    if (v >= 401) {
        ballastByte5 = s.readU8();
        ballastByte6 = s.readU8();
    } else {
        ballastByte5 = 0;
        ballastByte6 = 7;
    }
    if (v <= 115)
        s.skip(18); // settings of the first DALI release that nothing reads
    // Fields added in later versions fall back to their class defaults for older files.
    ballastByte7 = v >= 416 ? s.readU8() : 0;
    if (v >= 430) // the text came after the flag in the releases, but sits before it in the file
        s.readutf8string(ballastText);
    ballastFlag = v >= 428 ? s.readBool() : false;
    s.checkReadMagic(DALIFIXTURE_END);
}

void DALIScene::load(ShowStreamer &s, ProgressHandler *)
{
    s.checkReadMagic(DALISCENE_START);
    setId(s.readU16());
    s.readutf8string(name);
    // Each entry is a 32-bit DALI fixture id followed by one level byte; a repeated id keeps its
    // last level, since map assignment overwrites.
    uint32_t n = s.readCheckedCount(5);
    levels.clear();
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t daliId = s.readU32();
        levels[daliId] = s.readU8();
    }
    s.checkReadMagic(DALISCENE_END); // a scene ends with the value it starts with
}

// Both ids are cut to 16 bits, so 0x10005 and 5 are the same key.
void DALIFixtureIdMap::insertDALIToFixtureMapping(unsigned fixtureId, unsigned daliId)
{
    const uint16_t fixture = static_cast<uint16_t>(fixtureId & 0xFFFF);
    const uint16_t dali = static_cast<uint16_t>(daliId & 0xFFFF);
    // Checking both maps keeps them exact inverses; the first pair for an id stays and later pairs
    // naming it are dropped.
    if (m_fixtureByDali.count(dali) || m_daliByFixture.count(fixture))
        return;
    m_fixtureByDali.emplace(dali, fixture);
    m_daliByFixture.emplace(fixture, dali);
}

// The none value, 0xFFFFFFFF, cannot equal any stored 16-bit id, so it marks an unpaired id
// without ambiguity.
unsigned DALIFixtureIdMap::mapDALIIdToFixId(unsigned daliId) const
{
    auto it = m_fixtureByDali.find(static_cast<uint16_t>(daliId & 0xFFFF));
    return it == m_fixtureByDali.end() ? none : it->second;
}

unsigned DALIFixtureIdMap::mapFixIdToDALIId(unsigned fixtureId) const
{
    auto it = m_daliByFixture.find(static_cast<uint16_t>(fixtureId & 0xFFFF));
    return it == m_daliByFixture.end() ? none : it->second;
}

// Both maps are cleared together so neither holds a pair the other lacks.
void DALIFixtureIdMap::clear()
{
    m_fixtureByDali.clear();
    m_daliByFixture.clear();
}

// The map is not cleared first, so pairs already present win over pairs from the list.
void DALIFixtureIdMap::build(ShowVector<DALIFixture> &daliFixtures)
{
    for (DALIFixture &fixture : daliFixtures)
        insertDALIToFixtureMapping(fixture.fixtureId, fixture.getId());
}

} // namespace Zith
