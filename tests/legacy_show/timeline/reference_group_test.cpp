/*
 * Tests reference group records, first one record at a time and then inside whole shows.
 * Single-record tests read a group written in a given file version. They check which member keys
 * are kept, how the fixture type of old files is converted, and that a member count larger than
 * the file throws. The GroupShow fixture builds fixture, element and group blocks with groupBlock
 * and fixturesOfTypes, and loads them into the global show. Those tests check the order of groups
 * and the special group id. They also check the error messages logged when a group's members
 * disagree with its stored fixture type, and how a group that contains itself is expanded.
 */
#include "legacy_show/timeline/reference_group.h"
#include "support/log_capture.h"
#include "support/v1_loaded_show.h"

#include "frelm_core/logging.h"
#include "frelm_core/progress.h"
#include "legacy_show/timeline/zith_show.h"
#include "support/v1_fixture_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

using namespace V1Test;

namespace {

// Written after a record so the test can read it back and prove the reader stopped exactly at the
// record's end.
const uint16_t sentinel = 0xBEEF;

using TestSupport::LogCapture;
// Writes a group block in the given version: a 16-bit count followed by one record per group, in
// vector order.
std::string groupBlock(uint16_t version, const std::vector<GroupValues> &groups)
{
    ShowBytes b(version);
    b.u16(static_cast<uint16_t>(groups.size()));
    for (const GroupValues &g : groups)
        referenceGroup(b, g);
    return b.data();
}

class GroupShow : public GlobalShowTest
{
protected:
    // Puts the blocks into a whole show of the version and loads it into the global show; the
    // tests treat code 0 as success.
    Zith::LoadResult load(uint16_t version, const FixtureShowBlocks &blocks)
    {
        return loadShowBytes(showWithFixtures(version, blocks));
    }
    // Fixtures of the given types under ids 1, 2, ..., each with one element 100 + id.
    void fixturesOfTypes(uint16_t version, const std::vector<std::pair<uint16_t, uint16_t>> &types,
                         FixtureShowBlocks &blocks)
    {
        // Each pair in types is (manufacturerId, modelKey). Both blocks start with the same count,
        // so fixture i and its element are written together.
        ShowBytes elements(version), fixtures(version);
        elements.u16(static_cast<uint16_t>(types.size()));
        fixtures.u16(static_cast<uint16_t>(types.size()));
        for (size_t i = 0; i < types.size(); ++i) {
            // Ids start at 1, so index 0 gives fixture 1 with element 101, and index 2 gives
            // fixture 3 with element 103.
            const uint16_t id = static_cast<uint16_t>(i + 1);
            FixtureElementValues e;
            e.model.id = static_cast<uint16_t>(100 + id);
            e.fixtureId = id;
            fixtureElement(elements, e);
            FixtureValues f;
            f.id = id;
            f.spec.manufacturerId = types[i].first;
            f.spec.modelKey = types[i].second;
            f.elementIds = {e.model.id};
            fixture(fixtures, f);
        }
        blocks.elements = elements.data();
        blocks.fixtures = fixtures.data();
    }
};

} // namespace

TEST(ReferenceGroupRecord, ScenesDroppedFromOldGroupsExceptGroupTwo)
{
    StreamerOverBytes streams;
    struct Row
    {
        uint16_t version, id;
        std::vector<uint8_t> kinds;
    };
    // Versions 160 and 47 drop kind-5 members unless the group id is 2. Version 161 keeps them.
    // The kinds that remain keep their written order.
    const Row rows[] = {
        {160, 5, {2, 3}},
        {160, 2, {2, 5, 3}},
        {161, 5, {2, 5, 3}},
        {47, 5, {2, 3}},
    };
    for (const Row &r : rows) {
        GroupValues g;
        g.id = r.id;
        g.groupNumber = 9;
        g.name = "Mixed";
        g.members = {elementKey(1, 2), idKey(5, 7), idKey(3, 4)};
        ShowBytes b(r.version);
        referenceGroup(b, g);
        b.u16(sentinel);
        auto s = streams.open(b);
        Zith::ReferenceGroup group;
        group.load(*s, nullptr);
        // The sentinel must come next, so each version's layout consumes exactly the bytes its
        // writer produced.
        EXPECT_EQ(sentinel, s->readU16()) << r.version;
        EXPECT_EQ(r.id, group.getId());
        EXPECT_EQ(9u, group.groupNumber);
        EXPECT_EQ("Mixed", group.name.toStdString());
        std::vector<uint8_t> kinds;
        for (const Zith::FixOrGroupKey &k : group.members)
            kinds.push_back(k.kind);
        EXPECT_EQ(r.kinds, kinds) << r.version << " id " << r.id;
    }
}

TEST(ReferenceGroupRecord, FixtureTypeOfOldAndNewFiles)
{
    StreamerOverBytes streams;
    struct Row
    {
        uint16_t version;
        uint16_t manufacturer, model;
        uint16_t manufacturerId, modelKey;
    };
    // Version 10 stores the type in an older form that the reader converts. For example, (25, 7)
    // becomes (44, 448), (255, 255) becomes (0xFFFF, 0xFFFF) and (3, 1) becomes (3, 64). Version
    // 11 keeps the stored values.
    const Row rows[] = {
        {10, 25, 7, 44, 448},
        {10, 255, 255, 0xFFFF, 0xFFFF},
        {10, 3, 1, 3, 64},
        {11, 25, 7, 25, 7},
    };
    for (const Row &r : rows) {
        GroupValues g;
        g.manufacturerId = r.manufacturer;
        g.modelKey = r.model;
        KeyValues old;
        old.oldWord = 0x80000102; // a group key of the 32-bit form
        g.members = {old};
        ShowBytes b(r.version);
        referenceGroup(b, g);
        auto s = streams.open(b);
        Zith::ReferenceGroup group;
        group.load(*s, nullptr);
        EXPECT_EQ(r.manufacturerId, group.manufacturerId) << r.version;
        EXPECT_EQ(r.modelKey, group.modelKey) << r.version;
        ASSERT_EQ(1u, group.members.size());
        // The 32-bit key 0x80000102 loads as kind 3, with its low 16 bits 0x0102 as the id.
        EXPECT_EQ(3, group.members[0].kind);
        EXPECT_EQ(0x0102, group.members[0].id16());
    }
}

TEST(ReferenceGroupRecord, MemberCountBeyondTheFileIsAReadError)
{
    StreamerOverBytes streams;
    ShowBytes b(454);
    // A version-454 group record whose last word is a member count of 0x20000000 with no member
    // bytes after it. The load must throw instead of reading past the file, and must leave no
    // members behind.
    b.u16(284).u16(1).u32(1).utf8("x").u16(0xFFFF).u16(0xFFFF).u32(0x20000000);
    auto s = streams.open(b);
    Zith::ReferenceGroup group;
    EXPECT_THROW(group.load(*s, nullptr), std::runtime_error);
    EXPECT_TRUE(group.members.empty());
}

TEST_F(GroupShow, GroupsRunInGroupNumberOrder)
{
    GroupValues a, b, c, special;
    a.id = 5;
    a.groupNumber = 30;
    b.id = 6;
    b.groupNumber = 10;
    c.id = 7;
    c.groupNumber = 20;
    special.id = 8;
    special.groupNumber = 40;
    // Manufacturer 0xFFFE is what makes group 8 the show's special group, as checked below.
    special.manufacturerId = 0xFFFE;
    FixtureShowBlocks blocks;
    blocks.groups = groupBlock(454, {a, b, c, special});
    ASSERT_EQ(0u, load(454, blocks).code);
    std::vector<uint32_t> numbers, ids;
    for (auto it = _gpShow->groups.begin(); it != _gpShow->groups.end(); ++it) {
        numbers.push_back(it->groupNumber);
        ids.push_back(it->getId());
    }
    EXPECT_EQ(std::vector<uint32_t>({10, 20, 30, 40}), numbers);
    // Groups are iterated by group number 10, 20, 30, 40, not by id, so the ids come out 6, 7, 5,
    // 8.
    EXPECT_EQ(std::vector<uint32_t>({6, 7, 5, 8}), ids);
    EXPECT_EQ(8, _gpShow->specialGroupId);
    // Numbered groups other than the special one get a fixel cache entry.
    EXPECT_EQ(3u, _gpShow->groupFixelIdCache.entries.size());
    EXPECT_EQ(0u, _gpShow->groupFixelIdCache.entries.count(8));
}

TEST_F(GroupShow, GroupMixingTwoFixtureTypesIsReportedOnce)
{
    FixtureShowBlocks blocks;
    fixturesOfTypes(454, {{44, 0x40}, {45, 0x40}, {46, 0x40}}, blocks);
    GroupValues mixed;
    mixed.id = 5;
    mixed.manufacturerId = 44;
    mixed.modelKey = 0x40;
    // Fixtures 1, 2 and 3 have three different manufacturers, and the kind-3 key is not a fixture.
    // Yet only one "corrupt" error is logged, and the group keeps the type it was written with.
    mixed.members = {idKey(1, 1), idKey(1, 2), idKey(3, 9), idKey(1, 3)};
    blocks.groups = groupBlock(454, {mixed});
    LogCapture log;
    ASSERT_EQ(0u, load(454, blocks).code);
    EXPECT_EQ(std::vector<std::string>({"Detected corrupt group, please report to Support"}),
              log.at(LogLevel::Error));
    EXPECT_EQ(44, _gpShow->groups[5].manufacturerId);
    EXPECT_EQ(0x40, _gpShow->groups[5].modelKey);
}

TEST_F(GroupShow, GroupTypeFollowsItsFixtures)
{
    FixtureShowBlocks blocks;
    // Fixture 1 has type (8, 0x41) and fixture 2 has (45, 0x40), in version 161.
    fixturesOfTypes(161, {{8, 0x41}, {45, 0x40}}, blocks);
    GroupValues wrongType, oldModelKey, noFixtures, plain;
    wrongType.id = 5;
    wrongType.manufacturerId = 44;
    wrongType.modelKey = 0x40;
    wrongType.members = {idKey(1, 2)};
    oldModelKey.id = 6;
    oldModelKey.manufacturerId = 8;
    oldModelKey.modelKey = 0x41;
    oldModelKey.members = {idKey(1, 1)};
    noFixtures.id = 7;
    noFixtures.manufacturerId = 45;
    noFixtures.modelKey = 0x40;
    noFixtures.members = {idKey(4, 1)};
    plain.id = 8;
    plain.members = {idKey(1, 2)};
    blocks.groups = groupBlock(161, {wrongType, oldModelKey, noFixtures, plain});
    LogCapture log;
    ASSERT_EQ(0u, load(161, blocks).code);
    const std::string inconsistent = "Detected inconsistent group, please report to Support";
    // Two "inconsistent" errors are logged in total across the four groups.
    EXPECT_EQ(std::vector<std::string>({inconsistent, inconsistent}), log.at(LogLevel::Error));
    // Group 5 was written as manufacturer 44 but its only fixture is of manufacturer 45, so it
    // takes 45.
    EXPECT_EQ(45, _gpShow->groups[5].manufacturerId);
    // Both the fixture and the group had the old model key 0x41 of manufacturer 8 corrected.
    EXPECT_EQ(0, _gpShow->groups[6].modelKey);
    // Group 7's only member is of kind 4, not a fixture, so both type fields end as 0xFFFF.
    EXPECT_EQ(0xFFFF, _gpShow->groups[7].manufacturerId);
    EXPECT_EQ(0xFFFF, _gpShow->groups[7].modelKey);
    EXPECT_EQ(0xFFFF, _gpShow->groups[8].manufacturerId);
}

TEST_F(GroupShow, MissingFixtureMemberIsReportedNotFatal)
{
    FixtureShowBlocks blocks;
    fixturesOfTypes(454, {{44, 0x40}}, blocks);
    GroupValues g;
    g.id = 5;
    g.manufacturerId = 44;
    g.modelKey = 0x40;
    // Fixture 9 does not exist. The load still returns code 0 and logs one error naming the group
    // and the missing fixture.
    g.members = {idKey(1, 9), idKey(1, 1)};
    blocks.groups = groupBlock(454, {g});
    LogCapture log;
    ASSERT_EQ(0u, load(454, blocks).code);
    EXPECT_EQ(std::vector<std::string>({"Group 5 names a missing fixture 9"}),
              log.at(LogLevel::Error));
}

TEST_F(GroupShow, GroupContainingItselfIsExpandedOnce)
{
    FixtureShowBlocks blocks;
    fixturesOfTypes(454, {{44, 0x40}, {44, 0x40}}, blocks);
    GroupValues self, other;
    self.id = 5;
    // Group 5 names itself and group 6, and group 6 names group 5 again. Expansion must stop on
    // the cycle and still collect the element of fixture 1 (101), the element of fixture 2 (102)
    // and element 300, each once.
    self.members = {idKey(3, 5), idKey(1, 1), idKey(3, 6), elementKey(2, 300)};
    other.id = 6;
    other.members = {idKey(3, 5), idKey(1, 2)};
    blocks.groups = groupBlock(454, {self, other});
    ASSERT_EQ(0u, load(454, blocks).code);
    std::set<uint16_t> fixels;
    _gpShow->addFixelsFromGroup(5, fixels);
    EXPECT_EQ(std::set<uint16_t>({101, 102, 300}), fixels);
    _gpShow->usageTracker.modTriggerUsage(5, 1, 0, true);
    // Once group 5 has trigger usage, a change to it rebuilds its cache entry, which must hold the
    // same three ids as the direct expansion.
    _gpShow->checkTriggerOnGroupChange(5);
    EXPECT_EQ(std::set<uint16_t>({101, 102, 300}),
              _gpShow->groupFixelIdCache.entries.at(5).fixelIds);
}
