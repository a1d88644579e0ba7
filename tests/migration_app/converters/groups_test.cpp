#include "migration_app/converters/fixture_shows.h"
#include "model/fixtures/fixture_model.h"
#include "model/groups/group.h"
#include "support/conversion/conversion_run.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <vector>

// Groups end to end: the four system groups, the user's groups and the default groups of
// fixture types, and their members translated through the identifier maps.

using namespace FixtureShows;

namespace {

using Keys = std::vector<FixOrGroupKey>;

// A key as the group members of the version-1 writer take it.
V1Test::KeyValues fixtureKey(uint16_t fixtureId)
{
    return V1Test::idKey(1, fixtureId);
}

V1Test::KeyValues groupKey(uint16_t groupId)
{
    return V1Test::idKey(3, groupId);
}

V1Test::GroupValues group(uint16_t id, uint32_t number, const std::string &name,
                          const std::vector<V1Test::KeyValues> &members)
{
    V1Test::GroupValues g;
    g.id = id;
    g.groupNumber = number;
    g.name = name;
    g.members = members;
    return g;
}

// The version-1 system groups as every show has them.
std::vector<V1Test::GroupValues> systemGroups(const std::vector<V1Test::KeyValues> &pixelMatrices)
{
    return {group(0, 0, "All", {fixtureKey(1)}), group(1, 0, "Matrices", pixelMatrices),
            group(2, 0, "Other", {fixtureKey(1)})};
}

Archive::ConstObjectPtr<Group> groupOf(const TestSupport::ConversionRun &run, std::uint32_t groupId)
{
    return const_cast<TestSupport::ConversionRun &>(run).package().object<Group>(Group::ArrayId,
                                                                                 groupId);
}

} // namespace

TEST(GroupConversion, SystemGroupsUserGroupsAndTheDefaultGroupOfAFixtureType)
{
    ShowParts parts;
    addDimmer(parts, 1, "F1");
    addFixtureOfFailedType(parts, 4, "F4");
    // A DALI fixture of the library's ballast type, with its DALI record.
    parts.elements.push_back(dimmerElement(105, 5));
    V1Test::FixtureValues dali = fixtureOfType(5, 0, 13 << 6, {105});
    dali.spec.modelClass = 9;
    dali.gui.name = "F5";
    parts.fixtures.push_back(dali);
    V1Test::DALIFixtureValues daliRecord;
    daliRecord.id = 1;
    daliRecord.fixtureId = 5;
    parts.daliFixtures = {daliRecord};

    parts.groups = systemGroups({V1Test::idKey(4, 5)});
    V1Test::GroupValues daliGroup = group(3, 1, "DALI", {fixtureKey(5)});
    daliGroup.manufacturerId = 0xFFFE;
    parts.groups.push_back(daliGroup);
    // G10 lists G11, which comes after it.
    parts.groups.push_back(
        group(10, 10, "G10", {fixtureKey(1), groupKey(11), fixtureKey(4), fixtureKey(1)}));
    V1Test::GroupValues typeGroup = group(11, 11, "G11", {fixtureKey(1)});
    typeGroup.manufacturerId = 0;
    typeGroup.modelKey = dimmerModelKey;
    parts.groups.push_back(typeGroup);

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showBytes(parts)));
    EXPECT_EQ((QStringList{failedTypeLine(),
                           QStringLiteral("Failed to convert group contents in group G10, because "
                                          "the fixture F4 wasn't converted")}),
              run.errorLines());
    EXPECT_EQ(1, run.reportLines().count(QStringLiteral("Converting groups...")));
    ASSERT_TRUE(run.saveAndReopen());

    const ConversionContext &context = run.context();
    const std::uint32_t g10 = context.groupIdLookup.at(10);
    const std::uint32_t g11 = context.groupIdLookup.at(11);
    EXPECT_EQ(
        (std::map<std::uint32_t, std::uint32_t>{{0, 0}, {1, 2}, {3, 3}, {10, g10}, {11, g11}}),
        context.groupIdLookup);
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 3, g10, g11}),
              run.package().objectIds(Group::ArrayId));
    const auto f1 = static_cast<std::uint16_t>(context.fixtureIdLookup.at(1));
    const auto f5 = static_cast<std::uint16_t>(context.fixtureIdLookup.at(5));

    const struct
    {
        std::uint32_t id;
        QString name;
        std::uint32_t number;
        FixtureModelKey type;
        Keys keys;
    } expected[] = {
        {0,
         QStringLiteral("All Groups"),
         0,
         {0xFFFF, 0xFFFF},
         {FixOrGroupKey::group(1), FixOrGroupKey::group(std::uint16_t(g10))}},
        {1,
         QStringLiteral("All Fixtures"),
         0,
         {0xFFFF, 0xFFFF},
         {FixOrGroupKey::group(std::uint16_t(g11))}},
        {2,
         QStringLiteral("All Pixel Matrices"),
         0,
         {0xFFFF, 0xFFFF},
         {FixOrGroupKey::pixelMatrix(5)}},
        {3,
         QStringLiteral("Unpatched DALI Fixtures"),
         0,
         {0xFFFF, 0xFFFF},
         {FixOrGroupKey::daliFixture(f5)}},
        {g10,
         QStringLiteral("G10"),
         10,
         {0xFFFF, 0xFFFF},
         {FixOrGroupKey::fixture(f1), FixOrGroupKey::group(std::uint16_t(g11))}},
        {g11,
         QStringLiteral("All Test Dimmer"),
         11,
         {0, dimmerModelKey},
         {FixOrGroupKey::fixture(f1)}},
    };
    for (const auto &row : expected) {
        const auto converted = groupOf(run, row.id);
        ASSERT_TRUE(converted.hasObject()) << row.id;
        EXPECT_EQ(row.name, converted->getName()) << row.id;
        EXPECT_EQ(row.number, converted->number) << row.id;
        EXPECT_EQ(row.type.manufacturerId, converted->modelManufacturer) << row.id;
        EXPECT_EQ(row.type.modelModeId, converted->modelWord) << row.id;
        EXPECT_EQ(row.keys, converted->getKeys()) << row.id;
    }
}

TEST(GroupConversion, AnEmptyShowStillHasTheFourSystemGroups)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::emptyShow(version).data()));
    EXPECT_EQ(QStringList(), run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 3}), run.package().objectIds(Group::ArrayId));
    EXPECT_EQ(Keys{FixOrGroupKey::group(1)}, groupOf(run, 0)->getKeys());
    for (std::uint32_t id = 1; id <= 3; ++id)
        EXPECT_EQ(Keys(), groupOf(run, id)->getKeys()) << id;
}

TEST(GroupConversion, MembersThatCannotBeCarriedOverAreNamedAndLeftOut)
{
    ShowParts parts;
    addDimmer(parts, 1, "F1");
    parts.groups = systemGroups({});
    // The DALI group lists a fixture, a pixel matrix and a DALI fixture of nothing.
    V1Test::GroupValues daliGroup =
        group(3, 1, "DALI", {fixtureKey(1), V1Test::idKey(4, 2), V1Test::elementKey(1, 101)});
    daliGroup.manufacturerId = 0xFFFE;
    parts.groups.push_back(daliGroup);
    // The default group of a type no library has: it is left out, and so is every key naming
    // it.
    addFixtureOfFailedType(parts, 4, "F4");
    V1Test::GroupValues unknownType = group(20, 20, "Unknown Type", {fixtureKey(4)});
    unknownType.manufacturerId = 77;
    unknownType.modelKey = (9 << 6) | 1;
    parts.groups.push_back(unknownType);
    // A group of a name outside ASCII names a fixture the show does not have, the group
    // that was left out, one that does not exist, a kind without a counterpart, and itself.
    V1Test::KeyValues kind10 = V1Test::idKey(10, 1);
    parts.groups.push_back(
        group(21, 21, "B\xC3\xBChne",
              {fixtureKey(77), groupKey(20), groupKey(300), kind10, groupKey(21), fixtureKey(1)}));

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showBytes(parts)));
    EXPECT_EQ(
        (QStringList{
            failedTypeLine(),
            QStringLiteral("Failed to convert group Unknown Type - unable to find the fixture "
                           "model for manufacturer 77, model 9, modeId 1"),
            QStringLiteral("Failed to convert group contents in group DALI, because the member "
                           "isn't a fixture"),
            QStringLiteral("Failed to convert group contents in group B\u00FChne, because the "
                           "fixture 77 wasn't converted"),
            QStringLiteral("Failed to convert group contents in group B\u00FChne, because the "
                           "group Unknown Type wasn't converted"),
            QStringLiteral("Failed to convert group contents in group B\u00FChne, because the "
                           "group 300 wasn't converted"),
            QStringLiteral("Failed to convert group contents in group B\u00FChne, because the "
                           "member of kind 10 can't be converted")}),
        run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());

    const ConversionContext &context = run.context();
    EXPECT_EQ(0u, context.groupIdLookup.count(20));
    const auto f1 = static_cast<std::uint16_t>(context.fixtureIdLookup.at(1));
    // The fixture and the element of the same fixture give one DALI fixture.
    EXPECT_EQ(Keys{FixOrGroupKey::daliFixture(f1)}, groupOf(run, 3)->getKeys());
    const auto buehne = groupOf(run, context.groupIdLookup.at(21));
    ASSERT_TRUE(buehne.hasObject());
    EXPECT_EQ(QStringLiteral("B\u00FChne"), buehne->getName());
    EXPECT_EQ(Keys{FixOrGroupKey::fixture(f1)}, buehne->getKeys());
}

TEST(GroupConversion, AGroupTheProjectHasNoRoomForIsNamedAndTheRestConverts)
{
    // Every version-1 group number in use: after the three system groups, 1021 user groups,
    // one more than the version-2 array holds beside its four system groups. The last one,
    // which the first user group lists, is left out.
    constexpr std::uint16_t firstUserGroup = 3;
    constexpr std::uint16_t lastGroup = 1023;
    ShowParts parts;
    addDimmer(parts, 1, "F1");
    parts.groups = systemGroups({});
    for (std::uint16_t id = firstUserGroup; id <= lastGroup; ++id) {
        std::vector<V1Test::KeyValues> members{fixtureKey(1)};
        if (id == firstUserGroup)
            members.push_back(groupKey(lastGroup));
        parts.groups.push_back(group(id, id, "G" + std::to_string(id), members));
    }

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showBytes(parts)));
    EXPECT_EQ((QStringList{QStringLiteral("Failed to convert group G1023, because the project "
                                          "holds no more groups"),
                           QStringLiteral("Failed to convert group contents in group G3, because "
                                          "the group G1023 wasn't converted")}),
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());

    const ConversionContext &context = run.context();
    EXPECT_EQ(0u, context.groupIdLookup.count(lastGroup));
    const std::vector<std::uint32_t> ids = run.package().objectIds(Group::ArrayId);
    ASSERT_EQ(1024u, ids.size());
    EXPECT_EQ(1023u, ids.back());
    // Every group that fitted is listed in "All Groups" and holds its members.
    EXPECT_EQ(1u + 1020u, groupOf(run, Group::AllGroupsId)->getKeys().size());
    const auto f1 = static_cast<std::uint16_t>(context.fixtureIdLookup.at(1));
    for (std::uint16_t id : {firstUserGroup, std::uint16_t(lastGroup - 1)}) {
        const auto converted = groupOf(run, context.groupIdLookup.at(id));
        ASSERT_TRUE(converted.hasObject()) << id;
        EXPECT_EQ(QString("G%1").arg(id), converted->getName());
        EXPECT_EQ(Keys{FixOrGroupKey::fixture(f1)}, converted->getKeys()) << id;
    }
}
