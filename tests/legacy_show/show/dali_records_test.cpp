/*
 * Checks how DALI records load from show bytes at different file versions, and how the
 * DALI-to-fixture id map behaves. Each test builds bytes with the V1Test writer helpers at a
 * chosen version, wraps them in StreamerOverBytes, and calls load or operator>> on the Zith
 * record. It then checks the loaded fields and that the stream ends exactly where the record ends.
 * Fields that a version does not store must come back as defaults, so each table of version rows
 * also records what each version adds to the format.
 */
#include "legacy_show/show/dali_records.h"
#include "support/v1_controller_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

using V1Test::DALIFixtureValues;
using V1Test::DALIGroupValues;
using V1Test::DALIInterfaceValues;

TEST(DALIIdMap, ExampleOfThreeFixtures)
{
    // DALI fixtures (3 -> fixture 10), (5 -> fixture 10), (7 -> no fixture).
    V1Test::ShowBytes b(454);
    // Leading count word: three fixture records follow.
    b.u16(3);
    for (auto pair : {std::pair<uint16_t, uint16_t>{5, 10}, {3, 10}, {7, 0xFFFF}}) {
        DALIFixtureValues f;
        f.id = pair.first;
        f.fixtureId = pair.second;
        V1Test::writeDALIFixture(b, f);
    }
    V1Test::StreamerOverBytes s(b);
    Zith::ShowVector<Zith::DALIFixture> fixtures(6400, 6400);
    fixtures.load(*s, nullptr);
    ASSERT_EQ(3u, fixtures.count());
    Zith::DALIFixtureIdMap map;
    // Fixtures are written in the order 5, 3, 7. After build, DALI 3 holds fixture 10 and DALI 5
    // gets no mapping, so fixture 10 maps back to one DALI id only.
    map.build(fixtures);
    // 0xFFFFFFFF is what both lookups return for an id that has no mapping.
    EXPECT_EQ(0xFFFFFFFFu, map.mapDALIIdToFixId(5));
    EXPECT_EQ(10u, map.mapDALIIdToFixId(3));
    // A fixture id of 0xFFFF is kept as a real mapping, not treated as empty, so the reverse
    // lookup of 0xFFFF gives 7.
    EXPECT_EQ(65535u, map.mapDALIIdToFixId(7));
    EXPECT_EQ(3u, map.mapFixIdToDALIId(10));
    EXPECT_EQ(7u, map.mapFixIdToDALIId(0xFFFF));
    // 65539 is 0x10003, so DALI ids are looked up as if cut to 16 bits: 65539 finds the same entry
    // as 3.
    EXPECT_EQ(map.mapDALIIdToFixId(3), map.mapDALIIdToFixId(65539));
    EXPECT_EQ(0xFFFFFFFFu, map.mapFixIdToDALIId(11));
    // A pair whose either member is taken is not added.
    map.insertDALIToFixtureMapping(11, 3);
    map.insertDALIToFixtureMapping(10, 8);
    EXPECT_EQ(0xFFFFFFFFu, map.mapFixIdToDALIId(11));
    EXPECT_EQ(0xFFFFFFFFu, map.mapDALIIdToFixId(8));
    // With both 11 and 8 free, the pair is added in both directions. These results show that the
    // first argument is the fixture id and the second is the DALI id. So (11, 3) failed because
    // DALI 3 was taken, and (10, 8) because fixture 10 was.
    map.insertDALIToFixtureMapping(11, 8);
    EXPECT_EQ(8u, map.mapFixIdToDALIId(11));
    EXPECT_EQ(11u, map.mapDALIIdToFixId(8));
}

TEST(DALIFixtureLoad, ByVersion)
{
    struct Row
    {
        uint16_t version;
        uint8_t byte5, byte6, byte7;
        const char *text;
        bool flag;
    };
    // Expected values per version: before 401 the three ballast bytes load as 0, 7, 0 whatever was
    // written. 401 reads bytes 5 and 6, 416 adds byte 7, 429 the flag, and 430 the text.
    const Row rows[] = {
        {100, 0, 7, 0, "", false}, // 18 skipped bytes, default settings
        {115, 0, 7, 0, "", false},          {116, 0, 7, 0, "", false},
        {401, 21, 22, 0, "", false},        {416, 21, 22, 23, "", false},
        {429, 21, 22, 23, "", true}, // the flag but no text
        {430, 21, 22, 23, "ballast", true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.version);
        DALIFixtureValues f;
        f.id = 42;
        f.fixtureId = 9;
        // The six bytes feed interfaceId (2) and shortAddress (17), then ballast bytes 1 to 4;
        // only the first (1) and the last (4) are checked.
        uint8_t six[6] = {2, 17, 1, 2, 3, 4};
        std::copy(six, six + 6, f.bytes6);
        f.byte5 = 21;
        f.byte6 = 22;
        f.byte7 = 23;
        f.text = "ballast";
        // Every field is filled in, yet older rows expect defaults, so only what the row's version
        // stores reaches the loaded record.
        f.flag = true;
        V1Test::ShowBytes b(r.version);
        V1Test::writeDALIFixture(b, f);
        V1Test::StreamerOverBytes s(b);
        Zith::DALIFixture d;
        d.load(*s, nullptr);
        // The loader must consume exactly the bytes written for this version; a wrong length for
        // any field would leave bytes behind or run short.
        EXPECT_TRUE(s.atEnd());
        EXPECT_EQ(42, d.getId());
        EXPECT_EQ(9, d.fixtureId);
        EXPECT_EQ(2, d.interfaceId);
        EXPECT_EQ(17, d.shortAddress);
        EXPECT_EQ(1, d.ballastByte1);
        EXPECT_EQ(4, d.ballastByte4);
        EXPECT_EQ(r.byte5, d.ballastByte5);
        EXPECT_EQ(r.byte6, d.ballastByte6);
        EXPECT_EQ(r.byte7, d.ballastByte7);
        EXPECT_EQ(std::string(r.text), d.ballastText.toStdString());
        EXPECT_EQ(r.flag, d.ballastFlag);
    }
}

TEST(DALIInterfaceLoad, GroupNumberingOfOldFiles)
{
    // 300 and 417 take the old numbering and 418 the new, which pins the boundary between them.
    for (uint16_t v : {300, 417, 418}) {
        SCOPED_TRACE(v);
        DALIInterfaceValues d;
        d.id = 2;
        for (uint16_t id : {4, 1, 9}) {
            DALIGroupValues g;
            g.id = id;
            // Stored numbers 104, 101 and 109 differ from any list position, so the two branches
            // give different results.
            g.groupNumber = 100u + id;
            g.name = "g" + std::to_string(id);
            d.groups.push_back(g);
        }
        V1Test::ShowBytes b(v);
        V1Test::writeDALIInterface(b, d);
        V1Test::StreamerOverBytes s(b);
        Zith::DALIInterface i;
        i.load(*s, nullptr);
        EXPECT_TRUE(s.atEnd());
        ASSERT_EQ(3u, i.groups.count());
        // Up to 417 the stored number is ignored and each group gets its place in the id-sorted
        // list. From 418 the stored number is kept.
        if (v <= 417) {
            // Their place in the list by id: 1, 4, 9.
            EXPECT_EQ(1u, i.groups[4].groupNumber);
            EXPECT_EQ(0u, i.groups[1].groupNumber);
            EXPECT_EQ(2u, i.groups[9].groupNumber);
        } else {
            EXPECT_EQ(104u, i.groups[4].groupNumber);
            EXPECT_EQ(101u, i.groups[1].groupNumber);
        }
        // Names load in both branches; only the group number depends on version.
        EXPECT_EQ(std::string("g9"), i.groups[9].name.toStdString());
    }
}

TEST(DALIInterfaceLoad, ByVersion)
{
    struct Row
    {
        uint16_t version;
        bool groupsAndName;
        bool flag1;
        bool flag2;
    };
    // 115 stores neither name, groups nor flags. 116 adds groups and name, 119 the first flag, and
    // 121 the second.
    const Row rows[] = {{115, false, false, false},
                        {116, true, false, false},
                        {119, true, true, false},
                        {121, true, true, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.version);
        DALIInterfaceValues d;
        d.name = "bus A";
        d.flag1 = d.flag2 = true;
        d.groups = {DALIGroupValues()};
        // A table filled with 0xFFFF and distinct values at both ends shows that all 70 entries
        // load at every version.
        d.addressTable.assign(70, 0xFFFF);
        d.addressTable[0] = 0x00010005u; // cut to 16 bits in 32-bit tables
        d.addressTable[69] = 12;
        V1Test::ShowBytes b(r.version);
        V1Test::writeDALIInterface(b, d);
        V1Test::StreamerOverBytes s(b);
        Zith::DALIInterface i;
        i.load(*s, nullptr);
        EXPECT_TRUE(s.atEnd());
        ASSERT_EQ(70u, i.addressTable.size());
        EXPECT_EQ(5, i.addressTable[0]);
        EXPECT_EQ(12, i.addressTable[69]);
        EXPECT_EQ(r.groupsAndName ? std::string("bus A") : std::string(), i.name.toStdString());
        EXPECT_EQ(r.groupsAndName ? 1u : 0u, i.groups.count());
        EXPECT_EQ(r.flag1, i.interfaceFlag1);
        EXPECT_EQ(r.flag2, i.interfaceFlag2);
    }
}

TEST(DALIInterfaceLoad, EmergencyTests)
{
    DALIInterfaceValues d;
    d.emergencyTestEnabled = false;
    V1Test::ShowBytes off(420);
    V1Test::writeDALIInterface(off, d);
    // With tests off the end marker follows the enable byte directly.
    EXPECT_EQ(V1Test::fromHex("00 29 01"), off.data().substr(off.size() - 3));
    V1Test::StreamerOverBytes s(off);
    Zith::DALIInterface i;
    i.load(*s, nullptr);
    EXPECT_TRUE(s.atEnd());
    EXPECT_FALSE(i.emergencyTestEnabled);

    d.emergencyTestEnabled = true;
    d.testFlag2 = true;
    // Schedule values are {pattern, payload bytes, hour, minute}. For pattern 1 the payload is the
    // interval, then the weekday bits.
    d.first = {1, {2, 0x41}, 6, 30};    // weekly every 2 weeks
    d.second = {0, {0x34, 0x12}, 7, 0}; // daily pattern 0x1234
    V1Test::ShowBytes on(420);
    V1Test::writeDALIInterface(on, d);
    V1Test::StreamerOverBytes s2(on);
    Zith::DALIInterface j;
    j.load(*s2, nullptr);
    EXPECT_TRUE(s2.atEnd());
    EXPECT_TRUE(j.emergencyTestEnabled);
    // testFlag1 was never set, so it loads false next to a true testFlag2; the two flags are
    // stored separately.
    EXPECT_FALSE(j.testFlag1);
    EXPECT_TRUE(j.testFlag2);
    EXPECT_EQ(1, j.firstTestSchedule.pattern);
    EXPECT_EQ(2, j.firstTestSchedule.interval);
    EXPECT_EQ(0x41, j.firstTestSchedule.weekdays);
    EXPECT_EQ(6, j.firstTestSchedule.hour);
    EXPECT_EQ(30, j.firstTestSchedule.minute);
    // Payload bytes 0x34, 0x12 load as 0x1234, so the daily pattern is read low byte first.
    EXPECT_EQ(0x1234, j.secondTestSchedule.dailyPattern);
}

TEST(DALIInterfaceLoad, AddressTableBeyondTheFileIsReadError)
{
    V1Test::ShowBytes b(454);
    // The 32-bit word 0x10000000 asks for far more table than the two bytes after it can hold, so
    // load must fail with the stream's read error.
    b.u16(296).u16(0).u32(0x10000000u).u16(1);
    V1Test::StreamerOverBytes s(b);
    Zith::DALIInterface i;
    EXPECT_EQ(std::string("Error reading/writing from file"),
              V1Test::errorOf([&] { i.load(*s, nullptr); }));
    // After the failure the table still has 64 entries, not the size that word asked for.
    EXPECT_EQ(64u, i.addressTable.size());
}

TEST(DALIScheduleLoad, Patterns)
{
    struct Row
    {
        const char *what;
        V1Test::ScheduleValues stored;
        uint8_t interval, monthlyMode, week, weekday, dayOfMonth;
        uint32_t monthDays;
        uint16_t months;
    };
    // stored is {pattern, payload, hour 1, minute 2}, and the other columns are the expected
    // fields. Pattern 2 payload: interval and mode, then week and weekday for mode 0, or four
    // low-first day bytes for mode 1 (01 00 00 40 gives 0x40000001). Pattern 3 payload: interval,
    // two low-first month bytes and mode, then the day for mode 0 or week and weekday for mode 1.
    const std::vector<Row> rows = {
        {"monthly by weekday", {2, {3, 0, 2, 5}, 1, 2}, 3, 0, 2, 5, 0, 0, 0},
        {"monthly by month days",
         {2, {1, 1, 0x01, 0x00, 0x00, 0x40}, 1, 2},
         1,
         1,
         1,
         0,
         0,
         0x40000001u,
         0},
        {"monthly, mode 2 reads no days", {2, {4, 2}, 1, 2}, 4, 2, 1, 0, 0, 0, 0},
        {"yearly by date", {3, {1, 0x05, 0x00, 0, 17}, 1, 2}, 1, 0, 1, 0, 17, 0, 5},
        {"yearly by weekday", {3, {2, 0xFF, 0x0F, 1, 4, 6}, 1, 2}, 2, 0, 4, 6, 0, 0, 0x0FFF},
        {"yearly mode 2 reads no day", {3, {1, 0x01, 0x00, 2}, 1, 2}, 1, 0, 1, 0, 0, 0, 1},
        {"pattern 4 reads only its time", {4, {}, 1, 2}, 1, 0, 1, 0, 0, 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        V1Test::ShowBytes b(454);
        V1Test::writeSchedule(b, r.stored);
        V1Test::StreamerOverBytes s(b);
        Zith::DALIEmergencyTestSchedule t;
        *s >> t;
        EXPECT_TRUE(s.atEnd());
        EXPECT_EQ(r.stored.pattern, t.pattern);
        EXPECT_EQ(r.interval, t.interval);
        // In yearly rows the mode byte is not kept in monthlyMode, which stays 0.
        EXPECT_EQ(r.monthlyMode, t.monthlyMode);
        EXPECT_EQ(r.week, t.week);
        EXPECT_EQ(r.weekday, t.weekday);
        EXPECT_EQ(r.dayOfMonth, t.dayOfMonth);
        EXPECT_EQ(r.monthDays, t.monthDays);
        EXPECT_EQ(r.months, t.months);
        EXPECT_EQ(1, t.hour);
        EXPECT_EQ(2, t.minute);
    }
    // These defaults are what unread fields keep: week 1 shows up in every row that reads no week,
    // and interval 1 in the pattern 4 row.
    Zith::DALIEmergencyTestSchedule fresh;
    EXPECT_EQ(2, fresh.pattern);
    EXPECT_EQ(1, fresh.interval);
    EXPECT_EQ(0, fresh.monthlyMode);
    EXPECT_EQ(1, fresh.week);
}

TEST(DALISceneLoad, LevelsAndSameEndMarker)
{
    V1Test::DALISceneValues scene;
    scene.id = 15;
    scene.name = "evening";
    // Address 3 appears twice: the later level 100 replaces 254, and the map holds one entry per
    // address.
    scene.levels = {{3, 254}, {1, 0}, {3, 100}};
    V1Test::ShowBytes b(454);
    V1Test::writeDALIScene(b, scene);
    EXPECT_EQ(V1Test::fromHex("2c 01"), b.data().substr(b.size() - 2));
    V1Test::StreamerOverBytes s(b);
    Zith::DALIScene d;
    d.load(*s, nullptr);
    EXPECT_TRUE(s.atEnd());
    EXPECT_EQ(15, d.getId());
    EXPECT_EQ(std::string("evening"), d.name.toStdString());
    EXPECT_EQ((std::map<uint32_t, uint8_t>{{1, 0}, {3, 100}}), d.levels);
}

TEST(DALIGroupLoad, MemberBits)
{
    DALIGroupValues g;
    g.id = 3;
    // Member bytes are read low bit first, so bit i of byte k is member 8k + i. That makes 0x01 in
    // byte 0 member 0, 0x80 in byte 1 member 15, and 0x80 in byte 7 member 63.
    g.members[0] = 0x01;
    g.members[1] = 0x80;
    g.members[7] = 0x80;
    V1Test::ShowBytes b(454);
    V1Test::writeDALIGroup(b, g);
    V1Test::StreamerOverBytes s(b);
    Zith::DALIGroup d;
    d.load(*s, nullptr);
    EXPECT_TRUE(s.atEnd());
    EXPECT_EQ(3u, d.members.count());
    EXPECT_TRUE(d.members.test(0));
    EXPECT_TRUE(d.members.test(15));
    EXPECT_TRUE(d.members.test(63));
}
