#include "migration_app/converters/fixture_shows.h"

#include "migration_app/converters/converter_helper.h"
#include "model/hardware/kinet_power_supply.h"
#include "model/patching/fixture_element.h"
#include "model/patching/universe.h"
#include "support/conversion/conversion_run.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

// KiNET power supplies that several controllers list at one IP address: merged into the one
// with the lowest id, with the patches on its ports moved along, or, where that is not safe,
// left apart with the address taken from all but that one.

using namespace FixtureShows;

namespace {

// A universe as (controller, driver, supply, port).
using UniverseAddress = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint16_t>;

class KinetMerge : public ::testing::Test
{
protected:
    // The power-supply list the tool loads at start-up.
    void SetUp() override { ConverterHelper::initialise(); }

    // Converts the nodes and, for each patch, a dimmer fixture of one element patched so.
    void convert(const std::vector<V1Test::NodeValues> &nodes,
                 const std::vector<std::vector<V1Test::PatchValues>> &patchesPerFixture)
    {
        ShowParts parts;
        uint16_t id = 1;
        for (const auto &patches : patchesPerFixture) {
            parts.elements.push_back(dimmerElement(100 + id, id, patches));
            parts.fixtures.push_back(fixtureOfType(id, 0, dimmerModelKey, {uint16_t(100 + id)}));
            ++id;
        }
        parts.outputNodes = outputNodes(nodes);
        ASSERT_TRUE(run.convert(showBytes(parts)));
        ASSERT_TRUE(run.saveAndReopen());
    }

    std::uint32_t supplyOf(uint16_t node, uint16_t supply)
    {
        return run.context().kinetPowerSupplyIdLookup.at({node, supply});
    }
    std::uint32_t controllerOf(uint16_t node) { return run.context().controllerIdLookup.at(node); }

    Archive::ConstObjectPtr<KinetPowerSupply> supply(std::uint32_t id)
    {
        return run.package().object<KinetPowerSupply>(KinetPowerSupply::ArrayId, id);
    }

    // Where the element's patches went: (controller, supply, port) of each universe; a
    // universe the package lacks fails the test.
    std::vector<UniverseAddress> patchedUniverses(uint16_t zithElementId)
    {
        std::vector<UniverseAddress> result;
        for (const PatchOnUniverse &patch : patchesOnUniverses(run, zithElementId))
            result.emplace_back(std::get<0>(patch), std::get<1>(patch), std::get<2>(patch),
                                std::get<3>(patch));
        return result;
    }

    // The KiNET universes of the package by supply.
    std::multiset<std::uint32_t> kinetUniverseSupplies()
    {
        std::multiset<std::uint32_t> supplies;
        for (const std::uint32_t id : run.package().objectIds(Universe::ArrayId)) {
            const auto universe = run.package().object<Universe>(Universe::ArrayId, id);
            if (universe->output.driverType == Universe::DriverKinet)
                supplies.insert(universe->output.index);
        }
        return supplies;
    }

    // No key of the universe map hands out a universe the package lacks (a key the project
    // had no room for hands out none).
    void expectNoStaleUniverseKeys()
    {
        const std::vector<std::uint32_t> ids = run.package().objectIds(Universe::ArrayId);
        for (const auto &entry : run.context().createdUniverseMap)
            EXPECT_TRUE(entry.second == 0xFFFFFFFFu
                        || std::find(ids.begin(), ids.end(), entry.second) != ids.end())
                << "the map hands out the removed universe " << entry.second;
    }

    TestSupport::ConversionRun run;
};

} // namespace

TEST_F(KinetMerge, SuppliesOfOneModelAndSubnetAreMergedWithTheirPatches)
{
    V1Test::NodeValues a = outputNode(0, 1, "A", 0xC0A80101u);
    a.supplies = {kinetSupply(0, 1, 0x0A000009u), kinetSupply(1, 3, 0x0A000001u)};
    V1Test::NodeValues b = outputNode(1, 2, "B", 0xC0A80102u);
    b.supplies = {kinetSupply(0, 2, 0x0A000009u)};
    convert({a, b}, {{kinetPatch(0, 0, 0, 0)},
                     // Two records of one element on ports of the supply that goes.
                     {kinetPatch(1, 0, 1, 10), kinetPatch(1, 0, 2, 0)},
                     {kinetPatch(0, 1, 0, 0)}});
    // The supply alone at 10.0.0.1 is passed over silently.
    EXPECT_EQ(QStringList({QStringLiteral("Multiple power supplies with IP address 10.0.0.9 "
                                          "detected, attempting merge"),
                           QStringLiteral("Merge succeeded. All power supplies with IP address "
                                          "10.0.0.9 have been merged.")})
                  .join(QLatin1Char('\n')),
              run.errorLines().join(QLatin1Char('\n')));

    const std::uint32_t kept = supplyOf(0, 0);
    const std::uint32_t merged = supplyOf(1, 0);
    const std::uint32_t alone = supplyOf(0, 1);
    EXPECT_LT(kept, merged);
    EXPECT_EQ((std::vector<std::uint32_t>{kept, alone}),
              run.package().objectIds(KinetPowerSupply::ArrayId));
    EXPECT_EQ(0x0A000009u, supply(kept)->ipAddress);

    // The ports that carried B's patches are driven by B now, on the kept supply.
    EXPECT_EQ((std::vector<UniverseAddress>{{controllerOf(0), Universe::DriverKinet, kept, 0}}),
              patchedUniverses(101));
    EXPECT_EQ((std::vector<UniverseAddress>{{controllerOf(1), Universe::DriverKinet, kept, 1},
                                            {controllerOf(1), Universe::DriverKinet, kept, 2}}),
              patchedUniverses(102));
    EXPECT_EQ((std::vector<UniverseAddress>{{controllerOf(0), Universe::DriverKinet, alone, 0}}),
              patchedUniverses(103));
    // One universe per port of the kept supply, none left of the merged one.
    EXPECT_EQ(8u, kinetUniverseSupplies().count(kept));
    EXPECT_EQ(0u, kinetUniverseSupplies().count(merged));
    expectNoStaleUniverseKeys();
}

TEST_F(KinetMerge, SuppliesThatCannotBeMergedKeepTheirAddressOnlyOnTheFirst)
{
    const QString found = QStringLiteral(
        "Multiple power supplies with IP address 10.0.0.5 detected, attempting merge");
    const QString stopped = QStringLiteral("Merge for IP address 10.0.0.5 did not proceed");
    const QString reset = QStringLiteral(
        "Power supply 2 with IP address 10.0.0.5 has had IP address reset to 0.0.0.0");
    struct Row
    {
        const char *name;
        uint32_t secondType;
        uint32_t secondAddress; // of the second controller
        uint16_t secondPort;    // that the second supply carries a patch on
        QStringList lines;
    };
    const std::vector<Row> rows = {
        {"another model",
         11,
         0xC0A80102u,
         4,
         {found, stopped,
          QStringLiteral("Power supplies with IP address 10.0.0.5 are not of the same "
                         "specification"),
          reset}},
        {"another subnet",
         10,
         0xC0A80201u,
         4,
         {found, stopped,
          QStringLiteral("Power supplies with IP address 10.0.0.5 are not on the same subnet"),
          reset}},
        {"a port patched on both",
         10,
         0xC0A80102u,
         3,
         {found, stopped,
          QStringLiteral("Power supplies with IP address 10.0.0.5 have matching specifications "
                         "and belong to the same subnet, but some ports have patch data across "
                         "multiple power supplies"),
          reset}},
    };
    for (const Row &row : rows) {
        run.clearLines();
        V1Test::NodeValues a = outputNode(0, 1, "A", 0xC0A80101u);
        a.supplies = {kinetSupply(0, 1, 0x0A000005u)};
        V1Test::NodeValues b = outputNode(1, 2, "B", row.secondAddress);
        b.supplies = {kinetSupply(0, 2, 0x0A000005u, row.secondType)};
        convert({a, b}, {{kinetPatch(0, 0, 3, 0)}, {kinetPatch(1, 0, row.secondPort, 0)}});
        EXPECT_EQ(row.lines.join(QLatin1Char('\n')), run.errorLines().join(QLatin1Char('\n')))
            << row.name;
        // No supply is lost; the first keeps the address.
        EXPECT_EQ(2u, run.package().objectIds(KinetPowerSupply::ArrayId).size()) << row.name;
        EXPECT_EQ(0x0A000005u, supply(supplyOf(0, 0))->ipAddress) << row.name;
        EXPECT_EQ(0u, supply(supplyOf(1, 0))->ipAddress) << row.name;
        EXPECT_EQ((std::vector<UniverseAddress>{
                      {controllerOf(1), Universe::DriverKinet, supplyOf(1, 0), row.secondPort}}),
                  patchedUniverses(102))
            << row.name;
    }
}

TEST_F(KinetMerge, SuppliesOfOneControllerKeepTheKeptSuppliesUniverse)
{
    V1Test::NodeValues a = outputNode(0, 1, "A");
    a.supplies = {kinetSupply(0, 1, 0x0A000005u), kinetSupply(1, 2, 0x0A000005u)};
    convert({a}, {{kinetPatch(0, 1, 2, 7)}, {kinetPatch(0, 0, 3, 0)}});
    EXPECT_EQ(QStringList({QStringLiteral("Multiple power supplies with IP address 10.0.0.5 "
                                          "detected, attempting merge"),
                           QStringLiteral("Merge succeeded. All power supplies with IP address "
                                          "10.0.0.5 have been merged.")})
                  .join(QLatin1Char('\n')),
              run.errorLines().join(QLatin1Char('\n')));
    const std::uint32_t kept = supplyOf(0, 0);
    EXPECT_EQ(std::vector<std::uint32_t>{kept}, run.package().objectIds(KinetPowerSupply::ArrayId));
    // The patch moves to the kept supply's own universe for the port, which stays.
    EXPECT_EQ((std::vector<UniverseAddress>{{controllerOf(0), Universe::DriverKinet, kept, 2}}),
              patchedUniverses(101));
    EXPECT_EQ((std::vector<UniverseAddress>{{controllerOf(0), Universe::DriverKinet, kept, 3}}),
              patchedUniverses(102));
    EXPECT_EQ(8u, kinetUniverseSupplies().size());
    expectNoStaleUniverseKeys();
}

TEST_F(KinetMerge, ThreeSuppliesWithoutPatchesMergeIntoTheFirst)
{
    V1Test::NodeValues a = outputNode(0, 1, "A", 0xC0A80101u);
    a.supplies = {kinetSupply(0, 1, 0x0A000005u)};
    V1Test::NodeValues b = outputNode(1, 2, "B", 0xC0A80102u);
    b.supplies = {kinetSupply(0, 2, 0x0A000005u)};
    V1Test::NodeValues c = outputNode(2, 3, "C", 0xC0A80103u);
    c.supplies = {kinetSupply(0, 3, 0x0A000005u)};
    convert({a, b, c}, {});
    EXPECT_EQ(2, run.errorLines().size());
    const std::uint32_t kept = supplyOf(0, 0);
    EXPECT_EQ(std::vector<std::uint32_t>{kept}, run.package().objectIds(KinetPowerSupply::ArrayId));
    // The kept supply keeps its own universes, all on its own controller.
    EXPECT_EQ(8u, kinetUniverseSupplies().count(kept));
    EXPECT_EQ(8u, kinetUniverseSupplies().size());
    for (const std::uint32_t id : run.package().objectIds(Universe::ArrayId)) {
        const auto universe = run.package().object<Universe>(Universe::ArrayId, id);
        if (universe->output.driverType == Universe::DriverKinet) {
            EXPECT_EQ(controllerOf(0), universe->controllerId);
        }
    }
    expectNoStaleUniverseKeys();
}

TEST_F(KinetMerge, APortWithoutRoomForItsUniverseOnTheOtherControllerStaysOnTheKeptOne)
{
    V1Test::NodeValues a = outputNode(0, 1, "A", 0xC0A80101u);
    a.supplies = {kinetSupply(0, 1, 0x0A000009u)};
    V1Test::NodeValues b = outputNode(1, 2, "B", 0xC0A80102u);
    b.supplies = {kinetSupply(0, 2, 0x0A000009u)};
    // The universes fill up after the patches are made, before the merge.
    run.afterStep(8, [](ConversionContext &) {
        for (;;) {
            std::uint32_t id = 0xFFFFFFFFu;
            try {
                Archive::addObject(Universe::ArrayId, id,
                                   Archive::ObjectPtr<Universe>(new Universe));
            } catch (const Archive::archive_exception &error) {
                ASSERT_EQ(Archive::IdAllocationFailedOnAdd, error.code());
                return;
            }
        }
    });
    convert({a, b}, {{kinetPatch(1, 0, 1, 10)}});
    EXPECT_EQ(QStringList({QStringLiteral("Multiple power supplies with IP address 10.0.0.9 "
                                          "detected, attempting merge"),
                           QStringLiteral("Port 1 of the power supply with IP address 10.0.0.9 "
                                          "stays on its controller, because the project holds no "
                                          "more universes"),
                           QStringLiteral("Merge succeeded. All power supplies with IP address "
                                          "10.0.0.9 have been merged.")})
                  .join(QLatin1Char('\n')),
              run.errorLines().join(QLatin1Char('\n')));

    // The patch is on the kept supply's port, driven by its own controller.
    const std::uint32_t kept = supplyOf(0, 0);
    EXPECT_EQ((std::vector<UniverseAddress>{{controllerOf(0), Universe::DriverKinet, kept, 1}}),
              patchedUniverses(101));
    EXPECT_EQ(0u, kinetUniverseSupplies().count(supplyOf(1, 0)));
    expectNoStaleUniverseKeys();
}
