/*
 * Tests the identifier maps of ConversionContext, which turn v1 ids into the v2 ids given out
 * during a conversion. A lookup that misses returns -1, and most kinds log one error on each call.
 * Stored entries are found, and storing under a key again replaces the entry. Several kinds of id
 * pass through unchanged. Universe keys and remote device keys compare only some of their fields,
 * so different requests can land on one map entry. Font numbers 0 to 127 are handed out lowest
 * first, and cleanupLocalMaps empties every map and frees every number. A last test checks how the
 * records' name setters treat line feeds.
 */
#include "frelm_core/logging.h"
#include "migration_app/app_test_support.h"
#include "migration_app/conversion_context.h"
#include "model/dali/dali_interface.h"
#include "model/groups/group.h"
#include "model/hardware/kinet_power_supply.h"
#include "model/patching/fixture.h"
#include "model/project_records.h"
#include "programming/scene.h"
#include "programming/timeline.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The maps live in the conversion context, which needs no application object.
class IdentifierMaps : public ::testing::Test
{
protected:
    // Returns the fixture's own context; the tests call it to read as the maps they use.
    ConversionContext &maps() { return context; }

    ConversionContext context;
};

using UniverseKey = ConversionContext::QuorvelUniverseData;
using DeviceKey = ConversionContext::ZithRemoteDeviceKey;

// A universe key of (kind, key, sub-key, controller).
constexpr auto universe = &UniverseKey::make;

// Neither key orders before the other, which is the test a std::map uses to decide that two keys
// share one entry.
bool equivalent(const UniverseKey &a, const UniverseKey &b)
{
    return !(a < b) && !(b < a);
}

} // namespace

TEST_F(IdentifierMaps, MissesReturnMinusOneAndLogTheirMessage)
{
    struct Row
    {
        const char *what;
        std::function<std::int32_t(ConversionContext &)> lookup;
        const char *message; // null: a miss is silent
    };
    // Fixture and fixture element misses log nothing. The media slot message names a media clip,
    // and the universe message names only the controller type, 16 here.
    const Row rows[] = {
        {"function", [](ConversionContext &c) { return c.getQuorvelFunctionId(7); },
         "Couldn't find a v2 function id for v1 id 7"},
        {"fixture", [](ConversionContext &c) { return c.getQuorvelFixtureId(7); }, nullptr},
        {"fixture element", [](ConversionContext &c) { return c.getQuorvelFixtureElementId(7); },
         nullptr},
        {"controller by id",
         [](ConversionContext &c) { return c.getQuorvelControllerIdFromOutputNodeId(3); },
         "Couldn't find a v2 controller id for v1 output node id 3"},
        {"controller by number",
         [](ConversionContext &c) { return c.getQuorvelControllerIdFromOutputNodeUserNum(12); },
         "Couldn't find a v2 controller id for v1 user number 12"},
        {"universe",
         [](ConversionContext &c) { return c.getQuorvelUniverseId(universe(16, 2, 0, 1)); },
         "Couldn't find a v2 universe id for v2 controller type 16"},
        {"power supply", [](ConversionContext &c) { return c.getQuorvelKinetPowerSupplyId(4, 9); },
         "Couldn't find a v2 KiNET power supply id for v1 output node id 4, v1 KiNET power supply "
         "id 9"},
        {"group", [](ConversionContext &c) { return c.getQuorvelGroupId(5); },
         "Couldn't find a v2 group id for v1 group id 5"},
        {"media clip", [](ConversionContext &c) { return c.getQuorvelMediaClipId(6); },
         "Couldn't find a v2 media clip id for v1 media clip id 6"},
        {"media slot", [](ConversionContext &c) { return c.getQuorvelMediaSlotId(8); },
         "Couldn't find a v2 media clip id for v1 media slot id 8"},
    };
    for (const Row &row : rows) {
        // A new capture for each row, so each row counts only the lines its own lookups log.
        AppTest::LogCapture log;
        EXPECT_EQ(-1, row.lookup(context)) << row.what;
        if (row.message) {
            EXPECT_EQ(QStringList{QString::fromLatin1(row.message)}, log.texts(LogLevel::Error))
                << row.what;
        } else {
            EXPECT_TRUE(log.lines.empty()) << row.what;
        }
        // Once per call.
        row.lookup(context);
        // Two calls give two lines for a lookup that logs and none for a silent one, so a miss is
        // not remembered between calls.
        EXPECT_EQ(row.message ? 2 : 0, int(log.lines.size())) << row.what;
    }
}

TEST_F(IdentifierMaps, StoredIdsAreFoundAndALaterStoreReplaces)
{
    maps().functionIdLookup[7] = 70;
    maps().fixtureIdLookup[1] = 10;
    maps().fixtureElementIdLookup[2] = 20;
    maps().controllerIdLookup[3] = 30;
    maps().controllerUserNumberLookup[4] = 40;
    // The power supply key is the pair (output node id, supply id), in that order.
    maps().kinetPowerSupplyIdLookup[{5, 6}] = 56;
    maps().groupIdLookup[8] = 80;
    maps().mediaClipIdLookup[9] = 90;
    maps().mediaSlotIdLookup[9] = 91;
    maps().createdUniverseMap[universe(1, 3, 0, 2)] = 13;

    AppTest::LogCapture log;
    EXPECT_EQ(70, maps().getQuorvelFunctionId(7));
    EXPECT_EQ(10, maps().getQuorvelFixtureId(1));
    EXPECT_EQ(20, maps().getQuorvelFixtureElementId(2));
    EXPECT_EQ(30, maps().getQuorvelControllerIdFromOutputNodeId(3));
    EXPECT_EQ(40, maps().getQuorvelControllerIdFromOutputNodeUserNum(4));
    EXPECT_EQ(56, maps().getQuorvelKinetPowerSupplyId(5, 6));
    EXPECT_EQ(-1, maps().getQuorvelKinetPowerSupplyId(6, 5));
    EXPECT_EQ(80, maps().getQuorvelGroupId(8));
    EXPECT_EQ(90, maps().getQuorvelMediaClipId(9));
    EXPECT_EQ(91, maps().getQuorvelMediaSlotId(9));
    EXPECT_EQ(13, maps().getQuorvelUniverseId(universe(1, 3, 0, 2)));
    // Only the (6, 5) lookup missed. Every other lookup found its entry and logged nothing.
    EXPECT_EQ(1, int(log.lines.size())); // the swapped power-supply pair

    maps().functionIdLookup[7] = 71;
    EXPECT_EQ(71, maps().getQuorvelFunctionId(7));
}

TEST_F(IdentifierMaps, KeptIdsAndDaliInterfaceIndex)
{
    // These kinds of id are returned as given, even the edges 0, 255 and 0xFFFF, whether or not
    // any map entry exists.
    for (std::uint32_t id : {0u, 1u, 254u, 255u, 0xFFFFu}) {
        EXPECT_EQ(std::int32_t(id), maps().getQuorvelPixelMatrixId(id));
        EXPECT_EQ(std::int32_t(id), maps().getQuorvelSceneId(id));
        EXPECT_EQ(std::int32_t(id), maps().getQuorvelTimelineId(id));
        EXPECT_EQ(std::int32_t(id), maps().getQuorvelTriggerFlagId(id));
        EXPECT_EQ(std::int32_t(id), maps().getQuorvelTextPresetId(id));
        EXPECT_EQ(std::int32_t(id), maps().getQuorvelFontId(id));
        EXPECT_EQ(std::int32_t(id), maps().getQuorvelWnbConfigId(id));
        EXPECT_EQ(std::int32_t(id), maps().getQuorvelDaliSceneId(id));
    }
    // A DALI interface index of 255 gives -1, while 254 and 0 come back unchanged.
    EXPECT_EQ(-1, maps().getQuorvelDaliInterfaceId(255));
    EXPECT_EQ(254, maps().getQuorvelDaliInterfaceId(254));
    EXPECT_EQ(0, maps().getQuorvelDaliInterfaceId(0));
    // Until networkPrimaryId is set, the getter returns the starting value -1.
    EXPECT_EQ(-1, maps().getQuorvelNetworkPrimaryId());
    maps().networkPrimaryId = 4;
    EXPECT_EQ(4, maps().getQuorvelNetworkPrimaryId());
}

TEST_F(IdentifierMaps, UniverseKeysCompareOnlyTheFieldsTheirKindUses)
{
    struct Row
    {
        const char *what;
        UniverseKey a;
        UniverseKey b;
        bool equal;
    };
    // Kind 1 (a DMX port) compares only the low 16 bits of the key and ignores the sub-key:
    // 0x00010002 and 0x00020002 both give port 2. Kind 16 also drops the high bits. Kind 64
    // compares the whole key but not the sub-key. Kind 8 compares the whole key and the sub-key.
    // The controller and the kind are compared in every case.
    const Row rows[] = {
        {"DMX port: high bits and sub-key ignored", universe(1, 0x00010002, 5, 3),
         universe(1, 0x00020002, 9, 3), true},
        {"DMX port: other port", universe(1, 2, 0, 3), universe(1, 3, 0, 3), false},
        {"other controller", universe(1, 2, 0, 3), universe(1, 2, 0, 4), false},
        {"other kind", universe(1, 2, 0, 3), universe(4, 2, 0, 3), false},
        {"sACN: high bits ignored", universe(16, 0x10007, 0, 1), universe(16, 7, 0, 1), true},
        {"remote device: whole key", universe(64, 0x10007, 0, 1), universe(64, 7, 0, 1), false},
        {"remote device: sub-key ignored", universe(64, 7, 1, 1), universe(64, 7, 2, 1), true},
        {"KiNET: other port", universe(8, 7, 1, 1), universe(8, 7, 2, 1), false},
        {"KiNET: same supply and port", universe(8, 7, 2, 1), universe(8, 7, 2, 1), true},
        {"KiNET: other supply, high bits", universe(8, 0x10007, 2, 1), universe(8, 7, 2, 1), false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.equal, equivalent(row.a, row.b)) << row.what;

    // Controller first, then kind.
    EXPECT_TRUE(universe(64, 0, 0, 1) < universe(1, 0, 0, 2));
    // With the controller equal (1), kind 1 orders before kind 4 even though its key, 9, is larger
    // than 0.
    EXPECT_TRUE(universe(1, 9, 0, 1) < universe(4, 0, 0, 1));
    // Requests for the same port share one map entry.
    maps().createdUniverseMap[universe(1, 0x00010002, 5, 3)] = 11;
    // The entry was stored with high bits 0x0001 and sub-key 5. The lookup with port 2 and sub-key
    // 0 on controller 3 is equivalent to it, so it finds 11.
    EXPECT_EQ(11, maps().getQuorvelUniverseId(universe(1, 2, 0, 3)));
}

TEST_F(IdentifierMaps, RemoteDeviceTypesFiveAndSixAreOneKind)
{
    // Device keys compare types 5 and 6 as the same type, and the second field decides ties: (5,
    // 1) orders before (6, 2), which orders before (7, 0).
    const DeviceKey fiveOne{5, 1};
    const DeviceKey sixOne{6, 1};
    const DeviceKey sixTwo{6, 2};
    const DeviceKey sevenZero{7, 0};
    EXPECT_FALSE(fiveOne < sixOne);
    EXPECT_FALSE(sixOne < fiveOne);
    EXPECT_TRUE(fiveOne < sixTwo);
    EXPECT_TRUE(sixTwo < sevenZero);
    maps().remoteDeviceIdLookup[fiveOne] = 3;
    // sixOne is equivalent to fiveOne, so this store replaces the value 3 instead of adding an
    // entry. The map then holds one entry with the value 4.
    maps().remoteDeviceIdLookup[sixOne] = 4;
    EXPECT_EQ(1u, maps().remoteDeviceIdLookup.size());
    EXPECT_EQ(4u, maps().remoteDeviceIdLookup.at(fiveOne));
}

// Only numbers 0 to 127 can be free. takeLowestFreeFontNumber returns the lowest free number and
// takes it. With 0 and 2 taken it gives 1, then 3, then 4 to 127 in order, then -1 once none is
// left.
TEST_F(IdentifierMaps, FontNumbers)
{
    EXPECT_TRUE(maps().isFontNumberFree(0));
    EXPECT_TRUE(maps().isFontNumberFree(127));
    EXPECT_FALSE(maps().isFontNumberFree(128));
    maps().takeFontNumber(0);
    maps().takeFontNumber(2);
    EXPECT_FALSE(maps().isFontNumberFree(0));
    EXPECT_EQ(1, maps().takeLowestFreeFontNumber());
    EXPECT_EQ(3, maps().takeLowestFreeFontNumber());
    for (int i = 4; i < 128; ++i)
        EXPECT_EQ(i, maps().takeLowestFreeFontNumber());
    EXPECT_EQ(-1, maps().takeLowestFreeFontNumber());
    maps().cleanupLocalMaps();
    // cleanupLocalMaps frees every font number, so the lowest free number is 0 again.
    EXPECT_EQ(0, maps().takeLowestFreeFontNumber());
}

// Fills every map and every piece of state, then checks that cleanupLocalMaps resets
// networkPrimaryId to -1, empties every map, frees every font number and clears bundleFolderPath.
TEST_F(IdentifierMaps, CleanupEmptiesEveryMap)
{
    maps().networkPrimaryId = 2;
    maps().libraryFunctionIdLookup[1] = 1;
    maps().functionIdLookup[1] = 1;
    maps().fixtureIdLookup[1] = 1;
    maps().fixtureElementIdLookup[1] = 1;
    maps().controllerIdLookup[1] = 1;
    maps().controllerUserNumberLookup[1] = 1;
    maps().createdUniverseMap[universe(1, 1, 0, 1)] = 1;
    maps().kinetPowerSupplyIdLookup[{1, 1}] = 1;
    maps().remoteDeviceIdLookup[DeviceKey{1, 1}] = 1;
    maps().daliInterfaceIdLookup[DeviceKey{7, 1}] = 1;
    maps().qenUniverseIdLookup[{1, 1}] = 1;
    maps().groupIdLookup[1] = 1;
    maps().mediaClipIdLookup[1] = 1;
    maps().mediaSlotIdLookup[1] = 1;
    maps().powerSupplyAddressMergeable[1] = true;
    maps().powerSupplyIdsByAddress[1] = {1};
    maps().powerSupplyMergeFailures[1] = 2;
    maps().powerSupplySubnets[1] = 1;
    maps().powerSupplyPortUniverses[1] = {1, 2};
    maps().powerSupplyPatchedPorts[1] = boost::dynamic_bitset<>(4);
    maps().takeFontNumber(5);

    maps().cleanupLocalMaps();

    EXPECT_EQ(-1, maps().networkPrimaryId);
    EXPECT_TRUE(maps().libraryFunctionIdLookup.empty());
    EXPECT_TRUE(maps().functionIdLookup.empty());
    EXPECT_TRUE(maps().fixtureIdLookup.empty());
    EXPECT_TRUE(maps().fixtureElementIdLookup.empty());
    EXPECT_TRUE(maps().controllerIdLookup.empty());
    EXPECT_TRUE(maps().controllerUserNumberLookup.empty());
    EXPECT_TRUE(maps().createdUniverseMap.empty());
    EXPECT_TRUE(maps().kinetPowerSupplyIdLookup.empty());
    EXPECT_TRUE(maps().remoteDeviceIdLookup.empty());
    EXPECT_TRUE(maps().daliInterfaceIdLookup.empty());
    EXPECT_TRUE(maps().qenUniverseIdLookup.empty());
    EXPECT_TRUE(maps().groupIdLookup.empty());
    EXPECT_TRUE(maps().mediaClipIdLookup.empty());
    EXPECT_TRUE(maps().mediaSlotIdLookup.empty());
    EXPECT_TRUE(maps().powerSupplyAddressMergeable.empty());
    EXPECT_TRUE(maps().powerSupplyIdsByAddress.empty());
    EXPECT_TRUE(maps().powerSupplyMergeFailures.empty());
    EXPECT_TRUE(maps().powerSupplySubnets.empty());
    EXPECT_TRUE(maps().powerSupplyPortUniverses.empty());
    EXPECT_TRUE(maps().powerSupplyPatchedPorts.empty());
    EXPECT_TRUE(maps().freeFontNumbers.all());
    EXPECT_TRUE(maps().bundleFolderPath.isEmpty());
}

// The records' name setters: each line feed becomes one blank and nothing else changes, a
// carriage return included; groups drop their line feeds instead.
TEST(ObjectNames, LineFeedsBecomeBlanks)
{
    // A carriage return is kept, so "\r\n" becomes "\r ". A null string and an empty string both
    // come back as given.
    const struct
    {
        QString text;
        QString expected;
        QString groupName;
    } rows[] = {
        {QStringLiteral("Stage\nLeft"), QStringLiteral("Stage Left"), QStringLiteral("StageLeft")},
        {QStringLiteral("Stage\r\nLeft"), QStringLiteral("Stage\r Left"),
         QStringLiteral("Stage\rLeft")},
        {QStringLiteral("\n\nTwo\n"), QStringLiteral("  Two "), QStringLiteral("Two")},
        {QStringLiteral("Plain name"), QStringLiteral("Plain name"), QStringLiteral("Plain name")},
        {QString(), QString(), QString()},
        {QStringLiteral(""), QStringLiteral(""), QStringLiteral("")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(row.expected, singleLineName(row.text));

        Fixture fixture;
        fixture.setName(row.text);
        EXPECT_EQ(row.expected, fixture.name);
        Timeline timeline;
        timeline.setName(row.text);
        EXPECT_EQ(row.expected, timeline.name);
        Scene scene;
        scene.setName(row.text);
        EXPECT_EQ(row.expected, scene.name);
        // setSecondText writes extraText and leaves name empty.
        KinetPowerSupply supply;
        supply.setSecondText(row.text);
        EXPECT_EQ(row.expected, supply.extraText);
        EXPECT_TRUE(supply.name.isEmpty());
        DaliGroup daliGroup;
        setDaliGroupName(daliGroup, row.text);
        EXPECT_EQ(row.expected, daliGroup.name);
        ProjectProperties properties;
        // The second text is set as well, to show that setting infoText1 leaves infoText2 alone
        // and the other way round.
        properties.setFirstShowText(row.text);
        properties.setSecondShowText(QStringLiteral("second"));
        EXPECT_EQ(row.expected, properties.infoText1);
        EXPECT_EQ(QStringLiteral("second"), properties.infoText2);

        // Groups remove line feeds without putting a blank in their place, so "\n\nTwo\n" becomes
        // "Two".
        Group group;
        group.setName(row.text);
        EXPECT_EQ(row.groupName, group.getName());
    }
}
