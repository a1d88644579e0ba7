#include "frelm_core/logging.h"
#include "migration_app/app_test_support.h"
#include "migration_app/show_converter_app.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class IdentifierMaps : public ::testing::Test
{
protected:
    void SetUp() override { app().cleanupLocalMaps(); }
    void TearDown() override { app().cleanupLocalMaps(); }

    static ShowConverterApp &app() { return *ShowConverterApp::get(); }
};

using UniverseKey = ShowConverterApp::QuorvelUniverseData;
using DeviceKey = ShowConverterApp::ZithRemoteDeviceKey;

UniverseKey universe(std::uint32_t kind, std::uint32_t key, std::uint16_t subKey,
                     std::uint32_t controller)
{
    UniverseKey data;
    data.outputKind = kind;
    data.key = key;
    data.subKey = subKey;
    data.controllerId = controller;
    return data;
}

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
        std::function<std::int32_t()> lookup;
        const char *message; // null: a miss is silent
    };
    const Row rows[] = {
        {"function", [] { return app().getQuorvelFunctionId(7); },
         "Couldn't find a v2 function id for v1 id 7"},
        {"fixture", [] { return app().getQuorvelFixtureId(7); }, nullptr},
        {"fixture element", [] { return app().getQuorvelFixtureElementId(7); }, nullptr},
        {"controller by id", [] { return app().getQuorvelControllerIdFromOutputNodeId(3); },
         "Couldn't find a v2 controller id for v1 output node id 3"},
        {"controller by number",
         [] { return app().getQuorvelControllerIdFromOutputNodeUserNum(12); },
         "Couldn't find a v2 controller id for v1 user number 12"},
        {"universe", [] { return app().getQuorvelUniverseId(universe(16, 2, 0, 1)); },
         "Couldn't find a v2 universe id for v2 controller type 16"},
        {"power supply", [] { return app().getQuorvelKinetPowerSupplyId(4, 9); },
         "Couldn't find a v2 KiNET power supply id for v1 output node id 4, v1 KiNET power supply "
         "id 9"},
        {"group", [] { return app().getQuorvelGroupId(5); },
         "Couldn't find a v2 group id for v1 group id 5"},
        {"media clip", [] { return app().getQuorvelMediaClipId(6); },
         "Couldn't find a v2 media clip id for v1 media clip id 6"},
        {"media slot", [] { return app().getQuorvelMediaSlotId(8); },
         "Couldn't find a v2 media clip id for v1 media slot id 8"},
    };
    for (const Row &row : rows) {
        AppTest::LogCapture log;
        EXPECT_EQ(-1, row.lookup()) << row.what;
        if (row.message) {
            EXPECT_EQ(QStringList{QString::fromLatin1(row.message)}, log.texts(LogLevel::Error))
                << row.what;
        } else {
            EXPECT_TRUE(log.lines.empty()) << row.what;
        }
        // Once per call.
        row.lookup();
        EXPECT_EQ(row.message ? 2 : 0, int(log.lines.size())) << row.what;
    }
}

TEST_F(IdentifierMaps, StoredIdsAreFoundAndALaterStoreReplaces)
{
    app().functionIdLookup[7] = 70;
    app().fixtureIdLookup[1] = 10;
    app().fixtureElementIdLookup[2] = 20;
    app().controllerIdLookup[3] = 30;
    app().controllerUserNumberLookup[4] = 40;
    app().kinetPowerSupplyIdLookup[{5, 6}] = 56;
    app().groupIdLookup[8] = 80;
    app().mediaClipIdLookup[9] = 90;
    app().mediaSlotIdLookup[9] = 91;
    app().createdUniverseMap[universe(1, 3, 0, 2)] = 13;

    AppTest::LogCapture log;
    EXPECT_EQ(70, app().getQuorvelFunctionId(7));
    EXPECT_EQ(10, app().getQuorvelFixtureId(1));
    EXPECT_EQ(20, app().getQuorvelFixtureElementId(2));
    EXPECT_EQ(30, app().getQuorvelControllerIdFromOutputNodeId(3));
    EXPECT_EQ(40, app().getQuorvelControllerIdFromOutputNodeUserNum(4));
    EXPECT_EQ(56, app().getQuorvelKinetPowerSupplyId(5, 6));
    EXPECT_EQ(-1, app().getQuorvelKinetPowerSupplyId(6, 5));
    EXPECT_EQ(80, app().getQuorvelGroupId(8));
    EXPECT_EQ(90, app().getQuorvelMediaClipId(9));
    EXPECT_EQ(91, app().getQuorvelMediaSlotId(9));
    EXPECT_EQ(13, app().getQuorvelUniverseId(universe(1, 3, 0, 2)));
    EXPECT_EQ(1, int(log.lines.size())); // the swapped power-supply pair

    app().functionIdLookup[7] = 71;
    EXPECT_EQ(71, app().getQuorvelFunctionId(7));
}

TEST_F(IdentifierMaps, KeptIdsAndDaliInterfaceIndex)
{
    for (std::uint32_t id : {0u, 1u, 254u, 255u, 0xFFFFu}) {
        EXPECT_EQ(std::int32_t(id), app().getQuorvelPixelMatrixId(id));
        EXPECT_EQ(std::int32_t(id), app().getQuorvelSceneId(id));
        EXPECT_EQ(std::int32_t(id), app().getQuorvelTimelineId(id));
        EXPECT_EQ(std::int32_t(id), app().getQuorvelTriggerFlagId(id));
        EXPECT_EQ(std::int32_t(id), app().getQuorvelTextPresetId(id));
        EXPECT_EQ(std::int32_t(id), app().getQuorvelFontId(id));
        EXPECT_EQ(std::int32_t(id), app().getQuorvelWnbConfigId(id));
        EXPECT_EQ(std::int32_t(id), app().getQuorvelDaliSceneId(id));
    }
    EXPECT_EQ(-1, app().getQuorvelDaliInterfaceId(255));
    EXPECT_EQ(254, app().getQuorvelDaliInterfaceId(254));
    EXPECT_EQ(0, app().getQuorvelDaliInterfaceId(0));
    EXPECT_EQ(-1, app().getQuorvelNetworkPrimaryId());
    app().networkPrimaryId = 4;
    EXPECT_EQ(4, app().getQuorvelNetworkPrimaryId());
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
    EXPECT_TRUE(universe(1, 9, 0, 1) < universe(4, 0, 0, 1));
    // Requests for the same port share one map entry.
    app().createdUniverseMap[universe(1, 0x00010002, 5, 3)] = 11;
    EXPECT_EQ(11, app().getQuorvelUniverseId(universe(1, 2, 0, 3)));
}

TEST_F(IdentifierMaps, RemoteDeviceTypesFiveAndSixAreOneKind)
{
    const DeviceKey fiveOne{5, 1};
    const DeviceKey sixOne{6, 1};
    const DeviceKey sixTwo{6, 2};
    const DeviceKey sevenZero{7, 0};
    EXPECT_FALSE(fiveOne < sixOne);
    EXPECT_FALSE(sixOne < fiveOne);
    EXPECT_TRUE(fiveOne < sixTwo);
    EXPECT_TRUE(sixTwo < sevenZero);
    app().remoteDeviceIdLookup[fiveOne] = 3;
    app().remoteDeviceIdLookup[sixOne] = 4;
    EXPECT_EQ(1u, app().remoteDeviceIdLookup.size());
    EXPECT_EQ(4u, app().remoteDeviceIdLookup.at(fiveOne));
}

TEST_F(IdentifierMaps, FontNumbers)
{
    EXPECT_TRUE(app().isFontNumberFree(0));
    EXPECT_TRUE(app().isFontNumberFree(127));
    EXPECT_FALSE(app().isFontNumberFree(128));
    app().takeFontNumber(0);
    app().takeFontNumber(2);
    EXPECT_FALSE(app().isFontNumberFree(0));
    EXPECT_EQ(1, app().takeLowestFreeFontNumber());
    EXPECT_EQ(3, app().takeLowestFreeFontNumber());
    for (int i = 4; i < 128; ++i)
        EXPECT_EQ(i, app().takeLowestFreeFontNumber());
    EXPECT_EQ(-1, app().takeLowestFreeFontNumber());
    app().cleanupLocalMaps();
    EXPECT_EQ(0, app().takeLowestFreeFontNumber());
}

TEST_F(IdentifierMaps, CleanupEmptiesEveryMap)
{
    app().networkPrimaryId = 2;
    app().libraryFunctionIdLookup[1] = 1;
    app().functionIdLookup[1] = 1;
    app().fixtureIdLookup[1] = 1;
    app().fixtureElementIdLookup[1] = 1;
    app().controllerIdLookup[1] = 1;
    app().controllerUserNumberLookup[1] = 1;
    app().createdUniverseMap[universe(1, 1, 0, 1)] = 1;
    app().kinetPowerSupplyIdLookup[{1, 1}] = 1;
    app().remoteDeviceIdLookup[DeviceKey{1, 1}] = 1;
    app().daliInterfaceIdLookup[DeviceKey{7, 1}] = 1;
    app().qenUniverseIdLookup[{1, 1}] = 1;
    app().groupIdLookup[1] = 1;
    app().mediaClipIdLookup[1] = 1;
    app().mediaSlotIdLookup[1] = 1;
    app().powerSupplyAddressMergeable[1] = true;
    app().powerSupplyIdsByAddress[1] = {1};
    app().powerSupplyMergeFailures[1] = 2;
    app().powerSupplySubnets[1] = 1;
    app().powerSupplyPortUniverses[1] = {1, 2};
    app().powerSupplyPatchedPorts[1] = boost::dynamic_bitset<>(4);
    app().takeFontNumber(5);

    app().cleanupLocalMaps();

    EXPECT_EQ(-1, app().networkPrimaryId);
    EXPECT_TRUE(app().libraryFunctionIdLookup.empty());
    EXPECT_TRUE(app().functionIdLookup.empty());
    EXPECT_TRUE(app().fixtureIdLookup.empty());
    EXPECT_TRUE(app().fixtureElementIdLookup.empty());
    EXPECT_TRUE(app().controllerIdLookup.empty());
    EXPECT_TRUE(app().controllerUserNumberLookup.empty());
    EXPECT_TRUE(app().createdUniverseMap.empty());
    EXPECT_TRUE(app().kinetPowerSupplyIdLookup.empty());
    EXPECT_TRUE(app().remoteDeviceIdLookup.empty());
    EXPECT_TRUE(app().daliInterfaceIdLookup.empty());
    EXPECT_TRUE(app().qenUniverseIdLookup.empty());
    EXPECT_TRUE(app().groupIdLookup.empty());
    EXPECT_TRUE(app().mediaClipIdLookup.empty());
    EXPECT_TRUE(app().mediaSlotIdLookup.empty());
    EXPECT_TRUE(app().powerSupplyAddressMergeable.empty());
    EXPECT_TRUE(app().powerSupplyIdsByAddress.empty());
    EXPECT_TRUE(app().powerSupplyMergeFailures.empty());
    EXPECT_TRUE(app().powerSupplySubnets.empty());
    EXPECT_TRUE(app().powerSupplyPortUniverses.empty());
    EXPECT_TRUE(app().powerSupplyPatchedPorts.empty());
    EXPECT_TRUE(app().freeFontNumbers.all());
    EXPECT_TRUE(app().getBundleFolderPath().isEmpty());
}

TEST(ObjectNames, LineFeedsBecomeBlanks)
{
    const struct
    {
        QString text;
        QString expected;
    } rows[] = {
        {QStringLiteral("Stage\nLeft"), QStringLiteral("Stage Left")},
        {QStringLiteral("Stage\r\nLeft"), QStringLiteral("Stage\r Left")},
        {QStringLiteral("\n\nTwo\n"), QStringLiteral("  Two ")},
        {QStringLiteral("Plain name"), QStringLiteral("Plain name")},
        {QString(), QString()},
        {QStringLiteral(""), QStringLiteral("")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.expected, singleLineName(row.text)) << row.text.toStdString();
}
