/*
 * Builds version-1 shows with DALI ballasts, interfaces and scenes from small helper records, runs
 * them through the whole conversion, and checks the error lines, the report lines and the objects
 * of the reopened package. Each end-to-end test follows the same order: convert, check the lines,
 * then saveAndReopen before reading package objects. Converted fixture ids come from the run's
 * fixtureIdLookup, because patches and scene levels hold the new ids rather than the version-1
 * ones. The lookup tests use a ConverterTest fixture, call the context's lookup methods directly
 * and read its log's error pane.
 */
#include "migration_app/converters/dali.h"

#include "legacy_show/timeline/trigger_values.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/fixture_shows.h"
#include "model/dali/dali_interface.h"
#include "model/dali/dali_scene.h"
#include "model/hardware/controller.h"
#include "project_store/archive/directory.h"
#include "project_store/schema/project_schema.h"
#include "support/conversion/converter_test.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// DALI interfaces with their groups, patches and emergency tests, and DALI scenes, end to
// end; and the lookups the trigger conversion makes of them.

using namespace FixtureShows;

namespace {

constexpr std::uint32_t interfaceArray = 12;
constexpr std::uint32_t sceneArray = 13;
// Passed to addObject as the id in addController, which returns the id written back; it is also
// what getQuorvelDaliGroupNum gives when a group cannot be found.
constexpr std::uint32_t none = 0xFFFFFFFFu;

// A fixture of the library's DALI ballast type with one element (its id plus 100).
void addDaliFixture(ShowParts &parts, uint16_t id, const std::string &name)
{
    // The fixture's only element gets id 100 plus the fixture id, which keeps element ids apart
    // from the small fixture ids these tests use.
    parts.elements.push_back(dimmerElement(uint16_t(100 + id), id));
    V1Test::FixtureValues fixture = fixtureOfType(id, 0, 13 << 6, {uint16_t(100 + id)});
    fixture.spec.modelClass = 9;
    fixture.gui.name = name;
    parts.fixtures.push_back(fixture);
}

// The DALI record of a ballast: its fixture, interface and short address.
V1Test::DALIFixtureValues ballast(uint16_t id, uint16_t fixtureId, uint8_t interfaceId,
                                  uint8_t shortAddress)
{
    V1Test::DALIFixtureValues values;
    values.id = id;
    values.fixtureId = fixtureId;
    // The version-1 record keeps the interface id in the first byte of bytes6 and the short
    // address in the second. The converter takes the short address from here and not from the
    // position in the interface's address table.
    values.bytes6[0] = interfaceId;
    values.bytes6[1] = shortAddress;
    return values;
}

V1Test::DALIGroupValues daliGroup(uint16_t id, uint32_t number, const std::string &name,
                                  uint8_t firstMemberByte)
{
    V1Test::DALIGroupValues group;
    group.id = id;
    group.groupNumber = number;
    group.name = name;
    // Only the first member byte is set, so it covers short addresses 0 to 7. For example, 0x08
    // sets bit 3, and the converted group shows it as std::bitset<64>(0x08), which is short
    // address 3.
    group.members[0] = firstMemberByte;
    return group;
}

// An interface whose address table lists the DALI fixtures at the given entries.
V1Test::DALIInterfaceValues daliInterface(uint16_t id, const std::string &name,
                                          const std::map<size_t, uint16_t> &entries)
{
    V1Test::DALIInterfaceValues values;
    values.id = id;
    values.name = name;
    for (const auto &entry : entries)
        values.addressTable.at(entry.first) = entry.second;
    return values;
}

std::vector<std::uint32_t> unpatchedAddresses(
    std::initializer_list<std::pair<int, std::uint32_t>> patched)
{
    // There are 64 slots, one for each short address from 0 to 63. All hold NoFixture except the
    // patched ones, which matches the converted interface's shortAddresses.
    std::vector<std::uint32_t> addresses(64, DaliInterface::NoFixture);
    for (const auto &patch : patched)
        addresses.at(std::size_t(patch.first)) = patch.second;
    return addresses;
}

// Interface 0 "DI" with group 2 and two ballasts: F1 on short address 3 and F4, whose
// fixture type fails, on 5. Scene 1 sets both.
ShowParts showWithOneInterface()
{
    ShowParts parts;
    addDaliFixture(parts, 1, "F1");
    addFixtureOfFailedType(parts, 4, "F4");
    // Both ballasts sit on interface 0, and the interface lists them at table positions 3 and 5.
    parts.daliFixtures = {ballast(1, 1, 0, 3), ballast(4, 4, 0, 5)};
    parts.daliInterfaces = {daliInterface(0, "DI", {{3, 1}, {5, 4}})};
    parts.daliInterfaces[0].groups = {daliGroup(0, 2, "Hall", 0x08)};
    // Scene 1 gives level 200 to DALI fixture 1 and level 50 to DALI fixture 4. Only the first
    // level survives, since F4 is never converted.
    parts.daliScenes = {{1, "Evening", {{1, 200}, {4, 50}}}};
    return parts;
}

} // namespace

TEST(DaliConversion, AnInterfaceWithAGroupAndAPatchAndASceneOnTheConvertedFixture)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showBytes(showWithOneInterface())));
    // The failed fixture type produces three lines in this order: the type failure, then the patch
    // failure, then the scene failure, each naming F4.
    EXPECT_EQ((QStringList{failedTypeLine(),
                           QStringLiteral("Failed to patch fixture F4 to dali interface DI, "
                                          "because the fixture wasn't converted"),
                           QStringLiteral("Failed to add fixture F4 to the dali scene Evening, "
                                          "because the fixture wasn't converted")}),
              run.errorLines());
    // Each report line appears exactly once, because the show has both DALI interfaces and scenes.
    EXPECT_EQ(1, run.reportLines().count(QStringLiteral("Converting DALI interfaces...")));
    EXPECT_EQ(1, run.reportLines().count(QStringLiteral("Converting DALI scenes...")));
    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();
    // This is the new id of version-1 fixture 1; at() would throw if F1 had not been converted.
    const std::uint32_t f1 = run.context().fixtureIdLookup.at(1);

    // The interface keeps its version-1 id 0, but its number becomes 1, which is the id plus one;
    // interface 2 gets number 3 in the next test.
    EXPECT_EQ(std::vector<std::uint32_t>{0}, package.objectIds(interfaceArray));
    const auto converted = package.object<DaliInterface>(interfaceArray, 0);
    ASSERT_TRUE(converted.hasObject());
    EXPECT_EQ(1u, converted->number);
    EXPECT_EQ(QStringLiteral("DI"), converted->name);
    ASSERT_EQ(1u, converted->groups.size());
    // Groups are keyed by their group number, 2 here, and not by the group's record id 0.
    EXPECT_EQ(QStringLiteral("Hall"), converted->groups.at(2).name);
    EXPECT_EQ(std::bitset<64>(0x08), converted->groups.at(2).members);
    EXPECT_EQ(unpatchedAddresses({{3, f1}}), converted->shortAddresses);
    // emergencyTestEnabled is left unset here, so the interface takes no test settings of its own.
    EXPECT_FALSE(converted->hasOwnTestSettings);

    EXPECT_EQ(std::vector<std::uint32_t>{1}, package.objectIds(sceneArray));
    const auto scene = package.object<DaliScene>(sceneArray, 1);
    ASSERT_TRUE(scene.hasObject());
    EXPECT_EQ(QStringLiteral("Evening"), scene->name);
    // Levels are keyed by the new fixture id, and F4's level 50 is gone.
    EXPECT_EQ((std::map<std::uint32_t, std::uint8_t>{{f1, 200}}), scene->levels);
    const auto directory = package.object<DaliSceneDirectory>(0, Quorvel::MiscDaliSceneDirectory);
    ASSERT_TRUE(directory.hasObject());
    // The scene directory maps scene number 1 to the scene's id 1.
    EXPECT_EQ((std::map<decimal, std::uint32_t>{{1.0, 1u}}), directory->numberToId());
}

TEST(DaliConversion, WhatAnInterfaceCannotHoldIsNamedAndTheRestConverts)
{
    ShowParts parts;
    // Three DALI fixtures are converted. Ballast 8 has no fixture, and DALI fixture 30 in the
    // table has no record at all.
    addDaliFixture(parts, 7, "F7");
    addDaliFixture(parts, 9, "F9");
    addDaliFixture(parts, 12, "F12");
    // Ballast 7 on address 70, ballast 8 of no fixture, ballast 9 recorded on interface 1,
    // ballast 12 on address 63.
    parts.daliFixtures = {ballast(7, 7, 2, 70), ballast(8, 0xFFFF, 2, 1), ballast(9, 9, 1, 4),
                          ballast(12, 12, 2, 63)};
    V1Test::DALIInterfaceValues second =
        daliInterface(2, "Second\nFloor", {{0, 7}, {1, 8}, {2, 9}, {3, 30}, {4, 12}});
    // Groups A and B share number 3, so B, which comes later, replaces A without an error line.
    // Out's number 20 is outside the range 0 to 15, so it is dropped with a line.
    second.groups = {daliGroup(0, 3, "A", 0x01), daliGroup(1, 20, "Out", 0x02),
                     daliGroup(2, 3, "B", 0x04)};
    second.emergencyTestEnabled = true;
    second.testFlag1 = true;
    second.first.pattern = 1; // weekly: every 2 weeks on days 0 and 2, at 06:30
    // For the weekly pattern, the two body bytes are the interval 2 and the weekday mask 0x05.
    second.first.body = {2, 0x05};
    second.first.hour = 6;
    second.first.minute = 30;
    second.second.pattern = 0; // daily
    // For the daily pattern, the two bytes form the 16-bit dailyPattern with the low byte first,
    // so {0x01, 0x00} gives 0x0001.
    second.second.body = {0x01, 0x00};
    second.second.hour = 22;
    parts.daliInterfaces = {second};
    // Ids 12 and 65548 name ballast 12 alike: the later level stays.
    parts.daliScenes = {{3, "", {{12, 100}, {30, 5}, {65548, 150}}}};

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showBytes(parts)));
    // Ballast 9 is in this interface's table, but its record names interface 1, so it is skipped
    // with no line. Here the lines come in this order: groups, then patches in table order, then
    // scenes.
    EXPECT_EQ((QStringList{
                  QStringLiteral("Failed to convert the DALI group Out of dali interface Second "
                                 "Floor, because its number 20 is not between 0 and 15"),
                  QStringLiteral("Failed to patch fixture F7 to dali interface Second Floor, "
                                 "because its short address 70 is not between 0 and 63"),
                  QStringLiteral("Failed to patch DALI fixture 8 to dali interface Second Floor, "
                                 "because it belongs to no fixture"),
                  QStringLiteral("Failed to patch DALI fixture 30 to dali interface Second "
                                 "Floor, because the show has no such DALI fixture"),
                  QStringLiteral("Failed to add DALI fixture 30 to the dali scene 3, because it "
                                 "belongs to no fixture")}),
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const std::uint32_t f12 = run.context().fixtureIdLookup.at(12);

    const auto converted = run.package().object<DaliInterface>(interfaceArray, 2);
    ASSERT_TRUE(converted.hasObject());
    // Interface 2 takes number 3, its id plus one.
    EXPECT_EQ(3u, converted->number);
    EXPECT_EQ(QStringLiteral("Second Floor"), converted->name);
    ASSERT_EQ(1u, converted->groups.size());
    EXPECT_EQ(QStringLiteral("B"), converted->groups.at(3).name);
    EXPECT_EQ(std::bitset<64>(0x04), converted->groups.at(3).members);
    // Only ballast 12 at address 63 is patched; ballast 7's address 70 is past the last slot.
    EXPECT_EQ(unpatchedAddresses({{63, f12}}), converted->shortAddresses);

    // emergencyTestEnabled gives the interface its own test settings, and testFlag1 becomes flag1.
    EXPECT_TRUE(converted->hasOwnTestSettings);
    EXPECT_TRUE(converted->testSettings.flag1);
    EXPECT_FALSE(converted->testSettings.flag2);
    Zith::DALIEmergencyTestSchedule weekly;
    weekly.pattern = Zith::DALIEmergencyTestSchedule::Weekly;
    weekly.interval = 2;
    weekly.weekdays = 0x05;
    weekly.hour = 6;
    weekly.minute = 30;
    // The expected schedule is built by the helper from a version-1 schedule with the decoded
    // fields filled in. This checks that the converter decoded pattern, body, hour and minute into
    // those same fields.
    EXPECT_TRUE(ConverterHelper::convertDaliEmergencyTestSchedule(weekly)
                == converted->getEmergencyTestSchedule(FirstDaliTest));
    Zith::DALIEmergencyTestSchedule daily;
    daily.pattern = Zith::DALIEmergencyTestSchedule::Daily;
    daily.dailyPattern = 0x0001;
    daily.hour = 22;
    EXPECT_TRUE(ConverterHelper::convertDaliEmergencyTestSchedule(daily)
                == converted->getEmergencyTestSchedule(SecondDaliTest));

    const auto scene = run.package().object<DaliScene>(sceneArray, 3);
    ASSERT_TRUE(scene.hasObject());
    // The empty name stays empty, and the error line above names the scene by its number 3
    // instead.
    EXPECT_EQ(QString(), scene->name);
    // 65548 is 65536 plus 12. The later level 150 overwrites 100, and DALI fixture 30 leaves no
    // level.
    EXPECT_EQ((std::map<std::uint32_t, std::uint8_t>{{f12, 150}}), scene->levels);
}

TEST(DaliConversion, AnInterfaceOrSceneTheProjectHasNoRoomForIsLeftOutWithALine)
{
    ShowParts parts = showWithOneInterface();
    // This adds a second scene, number 2, with no levels; nothing takes its id beforehand.
    parts.daliScenes.push_back({2, "Late", {}});
    TestSupport::ConversionRun run;
    // Something took interface 0 and scene 1 before the DALI step.
    run.afterStep(16, [](ConversionContext &) {
        std::uint32_t id = 0;
        Archive::addObject(interfaceArray, id,
                           Archive::ObjectPtr<DaliInterface>(new DaliInterface));
        id = 1;
        Archive::addObject(sceneArray, id, Archive::ObjectPtr<DaliScene>(new DaliScene));
    });
    ASSERT_TRUE(run.convert(showBytes(parts)));
    const QStringList errors = run.errorLines();
    EXPECT_TRUE(errors.contains(QStringLiteral("Failed to convert the dali interface DI, because "
                                               "the project holds no more DALI interfaces")))
        << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("Failed to convert the dali scene Evening, because "
                                               "the project holds no more DALI scenes")))
        << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(run.saveAndReopen());
    // The later scene still has its number.
    const auto directory =
        run.package().object<DaliSceneDirectory>(0, Quorvel::MiscDaliSceneDirectory);
    // The directory holds only scene 2; Evening's number 1 is absent because that scene was not
    // converted.
    EXPECT_EQ((std::map<decimal, std::uint32_t>{{2.0, 2u}}), directory->numberToId());
    // Id 1 is the placeholder scene the hook added, and id 2 is "Late".
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2}), run.package().objectIds(sceneArray));
}

TEST(DaliConversion, AShowWithoutInterfacesOrScenesSaysNothingOfThem)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::emptyShow(version).data()));
    EXPECT_EQ(QStringList(), run.errorLines());
    EXPECT_EQ(0, run.reportLines().count(QStringLiteral("Converting DALI interfaces...")));
    EXPECT_EQ(0, run.reportLines().count(QStringLiteral("Converting DALI scenes...")));
}

// ---- The lookups of the trigger conversion ----

class DaliLookups : public TestSupport::ConverterTest
{
protected:
    // A controller of the type with the UVE expansion and DALI interface 4 as set.
    std::uint32_t addController(HardwareType type, bool hasUve)
    {
        // The edit is committed before returning, so the controller is stored when the lookups
        // read it.
        Archive::EditContext edit(0);
        Archive::ObjectPtr<Controller> controller(new Controller);
        controller->setType(type);
        controller->setHasUve(hasUve);
        // Every controller gets interface 4, so only the type and the expansion decide whether the
        // lookup returns it.
        controller->setDaliInterfaceId(4);
        std::uint32_t id = none;
        Archive::addObject(Controller::ArrayId, id, controller);
        edit.commit();
        return id;
    }
};

TEST_F(DaliLookups, TheControllerItselfHasAnInterfaceOnlyAsATouchPanelWithTheExpansion)
{
    const std::uint32_t grd = addController(HardwareType_GRD, true);
    const std::uint32_t wnb = addController(HardwareType_WNB, true);
    const std::uint32_t wnbWithoutUve = addController(HardwareType_WNB, false);
    // The key {255, 0} stands for the controller itself rather than a remote device.
    const ConversionContext::ZithRemoteDeviceKey itself{255, 0};
    EXPECT_EQ(-1, context.getQuorvelDaliInterfaceId(itself, grd));
    EXPECT_EQ(4, context.getQuorvelDaliInterfaceId(itself, wnb));
    EXPECT_EQ(-1, context.getQuorvelDaliInterfaceId(itself, wnbWithoutUve));
    // An id with no controller behind it also gives -1, and none of these -1 results writes an
    // error line.
    EXPECT_EQ(-1, context.getQuorvelDaliInterfaceId(itself, 0xFFFFFFFEu));
    EXPECT_EQ(QStringList(), log.errorPaneLines());
}

TEST_F(DaliLookups, ARemoteDeviceHasTheInterfaceItsDeviceStepRecorded)
{
    // The value is set directly, as the remote-device step would record it.
    context.daliInterfaceIdLookup[{5, 2}] = 7;
    EXPECT_EQ(7, context.getQuorvelDaliInterfaceId({5, 2}, none));
    // The two type numbers of the DALI unit name one device.
    EXPECT_EQ(7, context.getQuorvelDaliInterfaceId({6, 2}, none));
    EXPECT_EQ(QStringList(), log.errorPaneLines());
    // A key that was never recorded gives -1 and one error line naming its type and number.
    EXPECT_EQ(-1, context.getQuorvelDaliInterfaceId({5, 3}, none));
    EXPECT_EQ(QStringList{QStringLiteral(
                  "Couldn't find a v2 DALI interface id for v1 RD key type 5, v1 RD key number 3")},
              log.errorPaneLines());
}

TEST_F(DaliLookups, AMacroKeepsItsWordAndItsTopByteApart)
{
    Zith::DaliMacro macro;
    macro.word = 0x12345678u;
    const ConversionContext::QuorvelDaliMacro converted =
        ConversionContext::getQuorvelDaliMacro(macro);
    EXPECT_EQ(0x12345678u, converted.word);
    // topByte holds bits 24 to 31 of the word: 0x12345678 shifted right by 24 is 0x12. The word
    // itself keeps all 32 bits.
    EXPECT_EQ(0x12u, converted.topByte);
}

TEST_F(DaliLookups, AGroupNumberComesFromTheVersion1InterfaceAndAnEmptySlotIsNamed)
{
    V1Test::DALIInterfaceValues values = daliInterface(1, "DI", {});
    values.groups = {daliGroup(4, 9, "G", 0)};
    // Load code 0 means the show loaded; the lookup reads it through context.show, which is set
    // next.
    ASSERT_EQ(0u,
              loadShowBytes(V1Test::V1ShowWriter::showWithBlocks(
                                version, {{"DALI", V1Test::daliBlock(version, {values}, {}, {})}}))
                  .code);
    context.show = &show();
    // The lookup takes the version-1 interface id and the group's record id 4, and gives the group
    // number 9.
    EXPECT_EQ(9u, context.getQuorvelDaliGroupNum(1, 4));
    EXPECT_EQ(QStringList(), log.errorPaneLines());
    // A missing group and a missing interface each give none and one error line, in the order of
    // the calls.
    EXPECT_EQ(none, context.getQuorvelDaliGroupNum(1, 5));
    EXPECT_EQ(none, context.getQuorvelDaliGroupNum(3, 4));
    EXPECT_EQ((QStringList{QStringLiteral("Couldn't find the v1 DALI group 5 of the v1 DALI "
                                          "interface 1"),
                           QStringLiteral("Couldn't find the v1 DALI group 4 of the v1 DALI "
                                          "interface 3")}),
              log.errorPaneLines());
}
