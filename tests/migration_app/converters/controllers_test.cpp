/*
 * Checks how version-1 output nodes become controllers, universes and KiNET power supplies. Each
 * test describes nodes with node() and supply() and packs them into a show whose only block is
 * "output nodes", through showWithNodes. It then runs TestSupport::ConversionRun::convert and
 * compares the Errors pane lines, before saveAndReopen makes the package readable. controller()
 * finds a converted controller by its user number, and universes() reduces each universe to an
 * address tuple, so the expected universes can be written as a set. The maps of run.context() are
 * still read after the save, for what later conversion steps rely on.
 */
#include "migration_app/converters/converter_helper.h"
#include "model/hardware/controller.h"
#include "model/hardware/kinet_power_supply.h"
#include "model/patching/universe.h"
#include "model/project_records.h"
#include "project_store/schema/project_schema.h"
#include "support/conversion/conversion_run.h"
#include "support/qt_print.h"
#include "support/v1_controller_writer.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

// Controllers made from the version-1 output nodes, with their universes and KiNET power
// supplies.

namespace {

// The show version given both to the output-node block and to the show header; every show built
// here uses it.
constexpr uint16_t version = 454;

// Sets only the id, hardware type byte, user number, name and channel capacity; the other spec
// fields keep the NodeValues defaults unless a test changes them. The id is the version-1 node id
// that keys controllerIdLookup and the proxy pairs. The number is the user number that
// controller() and the network primary go by.
V1Test::NodeValues node(uint16_t id, uint8_t type, uint16_t number, const std::string &name,
                        uint32_t capacity = 512)
{
    V1Test::NodeValues n;
    n.id = id;
    n.spec.typeByte = type;
    n.spec.number = number;
    n.spec.name = name;
    n.spec.channelCapacity = capacity;
    return n;
}

// The arguments are the supply's id within its node, its version-1 type, its user number and its
// IP address as a 32-bit value, so 0x0A000005 is 10.0.0.5.
V1Test::PowerSupplyValues supply(uint16_t id, uint32_t type, uint32_t number, uint32_t address)
{
    return V1Test::powerSupply(id, type, number, address);
}

// The network primary is named by user number through the shared show data, and 0xFFFFFFFF names
// none. SettingsOfEachFamily relies on that default to get a networkPrimaryId of -1.
std::string showWithNodes(const std::vector<V1Test::NodeValues> &nodes,
                          uint32_t networkPrimaryNumber = 0xFFFFFFFFu,
                          const std::vector<std::pair<uint32_t, uint32_t>> &proxies = {})
{
    V1Test::ShowBytes block(version);
    V1Test::writeOutputNodeComponent(block, nodes, proxies);
    V1Test::SharedShowDataValues shared;
    shared.defaultControllerNumber = networkPrimaryNumber;
    return V1Test::V1ShowWriter::showWithBlocks(version, {{"output nodes", block.data()}},
                                                V1Test::ShowHeader(), shared);
}

// The converted controller of that user number.
Archive::ConstObjectPtr<Controller> controller(const TestSupport::ReopenedPackage &package,
                                               std::uint16_t number)
{
    // Walks the controller ids in the order objectIds gives them and returns the first with the
    // number. A miss adds a non-fatal failure and returns a null handle, so callers still assert
    // hasObject before dereferencing.
    for (std::uint32_t id : package.objectIds(Controller::ArrayId)) {
        const auto found = package.object<Controller>(Controller::ArrayId, id);
        if (found.hasObject() && found->number == number)
            return found;
    }
    ADD_FAILURE() << "no controller " << number;
    return Archive::ConstObjectPtr<Controller>();
}

// A universe as (controller, driver, index, port).
using UniverseAddress = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint16_t>;

// Null handles are skipped. As a set, the result ignores the order of object ids, and two
// universes with the same address would count once.
std::set<UniverseAddress> universes(const TestSupport::ReopenedPackage &package)
{
    std::set<UniverseAddress> result;
    for (std::uint32_t id : package.objectIds(Universe::ArrayId)) {
        const auto universe = package.object<Universe>(Universe::ArrayId, id);
        if (universe.hasObject())
            result.insert({universe->controllerId, universe->output.driverType,
                           universe->output.index, universe->output.port});
    }
    return result;
}

// The KiNET power supply checks depend on the list being loaded, because conversion resolves each
// supply's type to a list row and reports types the list lacks.
class ControllerConversion : public ::testing::Test
{
protected:
    // The power-supply list the tool loads at start-up.
    void SetUp() override { ConverterHelper::initialise(); }
};

} // namespace

// Node 0 has hardware type 1 and node 1 has type 2. Both become a GRD, and each gets the capacity
// of its old type whatever the node held: Front goes from 1024 to 512, Back from 512 to 1024. Node
// 2 has type 3, which has no conversion, so it is dropped with one line. Node 3 is a type-11 panel
// with user number 4, and passing 4 as the network primary makes it the primary.
TEST_F(ControllerConversion, TypesCapacitiesNetworkPrimarySuppliesAndSacn)
{
    V1Test::NodeValues front = node(0, 1, 1, "Front", 1024);
    // Both supplies carry user number 5. The first keeps it; Back's is renumbered to 6 and keeps
    // its own address, 10.0.0.6.
    front.supplies = {supply(0, 0, 5, 0x0A000005u)};
    V1Test::NodeValues back = node(1, 2, 2, "Back", 512);
    back.supplies = {supply(0, 0, 5, 0x0A000006u)};
    // One sACN entry on Back; its 150 is read back below as the priority of the sACN universe with
    // key 0.
    back.sacn = {{1, 150}};
    V1Test::NodeValues primary = node(3, 11, 4, "Panel");
    // Read back below as primaryControllerSetting of the project properties.
    primary.spec.projectValue = 77;

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithNodes({front, back, node(2, 3, 3, ""), primary}, 4)));
    EXPECT_EQ((QStringList{QStringLiteral("Converting an GRD1 to a GRD"),
                           QStringLiteral("Setting the channel capacity for controller 1 (Front) "
                                          "to 512, so it matches its hardware type of GRD1"),
                           QStringLiteral("Converting an GRD2 to a GRD"),
                           QStringLiteral("Setting the channel capacity for controller 2 (Back) "
                                          "to 1024, so it matches its hardware type of GRD2"),
                           QStringLiteral("KiNET power supply 5 on controller 2 (Back) was "
                                          "renumbered to 6"),
                           QStringLiteral("Ignoring controller 3 with type NDY")}),
              run.errorLines());
    // The controllers step is logged to the Report pane, apart from the Errors lines compared
    // above.
    EXPECT_TRUE(run.reportLines().contains(QStringLiteral("Converting controllers...")));

    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();
    // Three, not four: the type-3 node made no controller.
    EXPECT_EQ(3u, package.objectIds(Controller::ArrayId).size());
    const auto frontController = controller(package, 1);
    const auto backController = controller(package, 2);
    const auto panel = controller(package, 4);
    ASSERT_TRUE(frontController.hasObject() && backController.hasObject() && panel.hasObject());
    EXPECT_EQ(HardwareType_GRD, frontController->getType());
    EXPECT_EQ(512u, frontController->patchCapacity);
    EXPECT_EQ(QStringLiteral("Front"), frontController->name);
    EXPECT_EQ(HardwareType_GRD, backController->getType());
    EXPECT_EQ(1024u, backController->patchCapacity);
    EXPECT_EQ(HardwareType_WNB, panel->getType());

    const auto properties = package.object<ProjectProperties>(0, Quorvel::MiscProjectProperties);
    ASSERT_TRUE(properties.hasObject());
    EXPECT_EQ(panel.objectId(), properties->primaryController);
    EXPECT_EQ(77u, properties->primaryControllerSetting);
    // The context holds the primary as a signed id, so that -1 can stand for none.
    EXPECT_EQ(std::int32_t(panel.objectId()), run.context().networkPrimaryId);

    const ConversionContext &maps = run.context();
    // Keyed by version-1 node id: node 2 has no entry, and the panel is under its node id 3
    // although its user number is 4.
    EXPECT_EQ((std::map<std::uint32_t, std::uint32_t>{{0, frontController.objectId()},
                                                      {1, backController.objectId()},
                                                      {3, panel.objectId()}}),
              maps.controllerIdLookup);
    // The same controllers keyed by user number; number 3 is absent for the same reason.
    EXPECT_EQ((std::map<std::uint32_t, std::uint32_t>{{1, frontController.objectId()},
                                                      {2, backController.objectId()},
                                                      {4, panel.objectId()}}),
              maps.controllerUserNumberLookup);

    // Supply 0 of each node; the second one of number 5 takes the next free number.
    ASSERT_EQ(2u, maps.kinetPowerSupplyIdLookup.size());
    // The key is (node id, supply id within the node): both supplies had id 0, on nodes 0 and 1.
    const std::uint32_t frontSupplyId = maps.kinetPowerSupplyIdLookup.at({0, 0});
    const std::uint32_t backSupplyId = maps.kinetPowerSupplyIdLookup.at({1, 0});
    const auto frontSupply =
        package.object<KinetPowerSupply>(KinetPowerSupply::ArrayId, frontSupplyId);
    const auto backSupply =
        package.object<KinetPowerSupply>(KinetPowerSupply::ArrayId, backSupplyId);
    ASSERT_TRUE(frontSupply.hasObject() && backSupply.hasObject());
    EXPECT_EQ(5u, frontSupply->number);
    EXPECT_EQ(6u, backSupply->number);
    EXPECT_EQ(0x0A000006u, backSupply->ipAddress);
    // The expected spec of the list row that version-1 type 0 resolves to.
    KinetPowerSupplySpec pds150e;
    pds150e.name = QStringLiteral("PDS-150e");
    pds150e.portCount = 1;
    pds150e.protocolVersion = 1;
    pds150e.chromasic = false;
    EXPECT_EQ(pds150e, backSupply->spec);

    // Front's 512 channels give DMX index 0 only, and Back's 1024 give indices 0 and 1. Each
    // one-port supply adds a KiNET universe keyed by its supply object id, and Back's sACN entry
    // adds one more. The panel has no universe at all.
    const std::uint32_t f = frontController.objectId();
    const std::uint32_t b = backController.objectId();
    EXPECT_EQ((std::set<UniverseAddress>{{f, Universe::DriverDmx, 0, 0},
                                         {f, Universe::DriverKinet, frontSupplyId, 0},
                                         {b, Universe::DriverDmx, 0, 0},
                                         {b, Universe::DriverDmx, 1, 0},
                                         {b, Universe::DriverKinet, backSupplyId, 0},
                                         {b, Universe::DriverSacn, 0, 0}}),
              universes(package));
    // The context finds a universe by output kind, key and controller id; here the key is 0, the
    // same as that universe's index in the set above.
    ConversionContext::QuorvelUniverseData sacn;
    sacn.outputKind = Universe::DriverSacn;
    sacn.key = 0;
    sacn.controllerId = b;
    const std::int32_t sacnId = run.context().getQuorvelUniverseId(sacn);
    // The context returns a signed id, cast for the object lookup.
    const auto sacnUniverse = package.object<Universe>(Universe::ArrayId, std::uint32_t(sacnId));
    ASSERT_TRUE(sacnUniverse.hasObject());
    EXPECT_EQ(150, sacnUniverse->getSacnUniversePriority());

    // What the merge of supplies at one address will need: the universe of each port.
    ConversionContext::QuorvelUniverseData port;
    // KiNET universes are keyed by the supply's object id, so this finds the universe of Back's
    // only port.
    port.outputKind = Universe::DriverKinet;
    port.key = backSupplyId;
    port.controllerId = b;
    EXPECT_EQ(std::vector<std::uint32_t>{std::uint32_t(run.context().getQuorvelUniverseId(port))},
              maps.powerSupplyPortUniverses.at(backSupplyId));
    // One bit for each port of the one-port supply, and none is set after conversion.
    EXPECT_EQ(1u, maps.powerSupplyPatchedPorts.at(backSupplyId).size());
    EXPECT_FALSE(maps.powerSupplyPatchedPorts.at(backSupplyId).any());
}

// Covers three families: type 9 becomes a GRD, type 4 a GRDX and type 12 a WNB, all without a
// message. Many spec fields are set to values other than their defaults, and each is checked where
// it lands on the converted controller, including the ones that are translated on the way.
TEST_F(ControllerConversion, SettingsOfEachFamily)
{
    V1Test::NodeValues grd = node(0, 9, 1, "Orra");
    grd.spec.baudRate = 19200;
    grd.spec.dataBits = 7;
    grd.spec.stopBits = 2;
    grd.spec.parity = 2;
    grd.spec.serialExtra = 0x1234;
    grd.spec.ports[3] = {1, 10, 90};
    grd.spec.serialNumber = "GRD-0042";
    // Refresh 1 reads back as 0, because the refresh table swaps 0 and 1; the GRDX's 2 below stays
    // 2.
    grd.spec.dmxRefresh = 1;
    grd.spec.mtcBus = 2;
    grd.spec.gpio = true;
    grd.spec.aliasEnabled = true;
    grd.spec.ipAddress = 0xC0A80105u;
    grd.spec.subnetMask = 0xFFFFFF00u;
    // Thru sources read back one higher (1 as 2, 2 as 3), as the DMX-in table maps sources, while
    // the thru universes pass through unchanged.
    grd.spec.thru1Source = 1;
    grd.spec.thru1Universe = 7;
    grd.spec.thru2Source = 2;
    grd.spec.thru2Universe = 8;
    grd.spec.thruLossTimeout = 300;
    grd.spec.serialMode = 3;
    grd.auxFlag = true;
    grd.auxIds = {0x123, 0x10123}; // port addresses: only the low 16 bits count
    V1Test::NodeValues x = node(1, 4, 2, "X");
    x.spec.dmxRefresh = 2;
    x.spec.serial2BaudRate = 9600;
    x.spec.serial2Parity = 1;
    x.spec.ipAddress = 0x0A000010u;
    x.spec.subnetMask = 0xFF000000u;
    x.spec.dhcp = false;
    x.spec.dviPixelMatrixId = 4;
    x.spec.dviX = 100;
    x.spec.dviY = 200;
    x.spec.dviMultiplier = 3;
    // Source 2 reads back as 3 through the DMX-in table; universe 9 is kept.
    x.spec.dmxInSource = 2;
    x.spec.dmxInUniverse = 9;
    V1Test::NodeValues panel = node(2, 12, 3, "Panel");
    panel.spec.ipAddress = 0x0A000020u;
    panel.spec.brightness = 80;
    panel.spec.inactiveBrightness = 10;
    panel.spec.inactiveTimeout = 30;
    panel.spec.offTimeout = 60;
    panel.spec.autoBrightness = false;
    panel.spec.wakeOnProximity = false;
    // Read back below as hasUVE.
    panel.spec.hasExt = true;
    // Read back below as 0xFFFFFFFF.
    panel.spec.daliInterfaceId = 255;
    panel.spec.gpio = true;
    panel.spec.touchInterfaceId = 6;

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithNodes({grd, x, panel})));
    // No lines at all: types 9, 4 and 12 convert silently and every enumeration value set here is
    // in range.
    EXPECT_EQ(QStringList(), run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();

    const auto orra = controller(package, 1);
    ASSERT_TRUE(orra.hasObject());
    EXPECT_EQ(HardwareType_GRD, orra->getType());
    EXPECT_EQ(QStringLiteral("GRD-0042"), orra->getSerialNumber(0));
    EXPECT_EQ(19200u, orra->serialPort1.baudRate);
    EXPECT_EQ(7, orra->serialPort1.dataBits);
    EXPECT_EQ(2, orra->serialPort1.stopBits);
    EXPECT_EQ(2u, std::uint32_t(orra->serialPort1.parity));
    EXPECT_EQ(0x1234u, orra->auxiliaryValue);
    EXPECT_EQ((PortConfig{1, 10, 90}), orra->getInputPortConfig(3));
    EXPECT_EQ(0, orra->getDmxRefresh());
    // The node's MTC bus of 2 reads back as 102.
    EXPECT_EQ(102u, std::uint32_t(orra->getMidiInMTCBus()));
    EXPECT_TRUE(orra->getGpioCheckAtStartup());
    EXPECT_TRUE(orra->isIPAliasEnabled());
    EXPECT_EQ(0xC0A80105u, orra->getIpAddress());
    EXPECT_EQ(0xFFFFFF00u, orra->getSubnetMask());
    EXPECT_EQ(2, orra->getEdmxThru1Source());
    EXPECT_EQ(7, orra->getEdmxThru1Universe());
    EXPECT_EQ(3, orra->getEdmxThru2Source());
    EXPECT_EQ(8, orra->getEdmxThru2Universe());
    EXPECT_EQ(300, orra->getEdmxThruLossTimeout());
    // Serial mode 3 takes the DMX input.
    EXPECT_EQ(3u, std::uint32_t(orra->getSerialMode()));
    // Serial mode 3 gives DMX-in source 1 and universe 0xFFFF, although this node sets no DMX-in
    // field.
    EXPECT_EQ(1, orra->getDmxInSource());
    EXPECT_EQ(0xFFFF, orra->getDmxInUniverse());
    EXPECT_TRUE(orra->auxiliaryFlag1);
    // An Orra controller's capacity stays as the node has it: only the DMX port 0.
    const std::uint32_t o = orra.objectId();
    const std::set<UniverseAddress> all = universes(package);
    EXPECT_EQ(1u, all.count({o, Universe::DriverDmx, 0, 0}));
    EXPECT_EQ(0u, all.count({o, Universe::DriverDmx, 1, 0}));
    // Both aux ids keep only their low 16 bits, 0x123, so they give a single Art-Net universe
    // address.
    EXPECT_EQ(1u, all.count({o, Universe::DriverArtNet, 0x123, 0}));
    for (std::uint32_t id : package.objectIds(Universe::ArrayId)) {
        const auto universe = package.object<Universe>(Universe::ArrayId, id);
        // Every Art-Net universe in the package must have its Art-Net flag set.
        if (universe->output.driverType == Universe::DriverArtNet) {
            EXPECT_TRUE(universe->getArtNetFlag());
        }
    }

    const auto grdX = controller(package, 2);
    ASSERT_TRUE(grdX.hasObject());
    EXPECT_EQ(HardwareType_GRDX, grdX->getType());
    EXPECT_EQ(2, grdX->getDmxRefresh());
    EXPECT_EQ(9600u, grdX->getSerial2BaudRate());
    EXPECT_EQ(1u, std::uint32_t(grdX->getSerial2Parity()));
    EXPECT_EQ(0x0A000010u, grdX->getIpAddress());
    EXPECT_EQ(0xFF000000u, grdX->getSubnetMask());
    EXPECT_FALSE(grdX->isDhcpEnabled());
    EXPECT_EQ(4u, grdX->getDviPixelMatrixId());
    EXPECT_EQ(100, grdX->getDviXPos());
    EXPECT_EQ(200, grdX->getDviYPos());
    EXPECT_EQ(3, grdX->getDviMultiplier());
    EXPECT_EQ(3, grdX->getDmxInSource());
    EXPECT_EQ(9, grdX->getDmxInUniverse());
    // This node does not set auxFlag, so the flag stays false.
    EXPECT_FALSE(grdX->auxiliaryFlag1);

    const auto wnb = controller(package, 3);
    ASSERT_TRUE(wnb.hasObject());
    EXPECT_EQ(HardwareType_WNB, wnb->getType());
    EXPECT_EQ(0x0A000020u, wnb->getIpAddress());
    EXPECT_EQ(80, wnb->getTouchDeviceScreenBrightness());
    EXPECT_EQ(10, wnb->getTouchDeviceScreenInactiveBrightness());
    EXPECT_EQ(30u, wnb->getTouchDeviceScreenInactiveTimeout());
    EXPECT_EQ(60u, wnb->getTouchDeviceScreenOffTimeout());
    EXPECT_FALSE(wnb->getTouchDeviceScreenAutoBrightness());
    EXPECT_FALSE(wnb->getTouchDeviceScreenWakeOnProximity());
    EXPECT_TRUE(wnb->hasUVE());
    EXPECT_EQ(0xFFFFFFFFu, wnb->getDaliInterfaceId());
    EXPECT_TRUE(wnb->getGpioCheckAtStartup());
    EXPECT_EQ(6u, wnb->getTouchDeviceInterfaceId());

    // Without a network primary the project keeps none.
    EXPECT_EQ(-1, run.context().networkPrimaryId);
}

// Proxy pair (3, 0) ties panel node 3 to Foyer's node 0, so Foyer's proxied WNB id becomes the
// panel's object id. Pair (9, 1) names a panel node that does not exist: conversion logs the
// unknown id and a failure for controller 2, whose proxied id stays 0xFFFFFFFF. The second name is
// given as raw UTF-8 bytes and must come back decoded in that message and in the controller name.
TEST_F(ControllerConversion, TouchPanelProxiesWithNamesInUtf8)
{
    // Proxy pairs are (touch panel node, controller node).
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithNodes(
        {node(0, 1, 1, "Foyer"), node(1, 2, 2, "B\xC3\xBChne", 1024), node(3, 11, 4, "Panel")},
        0xFFFFFFFFu, {{3, 0}, {9, 1}})));
    EXPECT_EQ(
        (QStringList{QStringLiteral("Converting an GRD1 to a GRD"),
                     QStringLiteral("Converting an GRD2 to a GRD"),
                     QStringLiteral("Couldn't find a v2 controller id for v1 output node id 9"),
                     QString::fromUtf8("Failed to convert the WNB proxy for controller 2 "
                                       "(B\xC3\xBChne)")}),
        run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto foyer = controller(run.package(), 1);
    const auto stage = controller(run.package(), 2);
    const auto panel = controller(run.package(), 4);
    ASSERT_TRUE(foyer.hasObject() && stage.hasObject() && panel.hasObject());
    EXPECT_EQ(panel.objectId(), foyer->getProxiedWnbId());
    EXPECT_EQ(0xFFFFFFFFu, stage->getProxiedWnbId());
    EXPECT_EQ(QString::fromUtf8("B\xC3\xBChne"), stage->name);
}

// Seven supplies on one node, of which only id 3 survives. The two type-5 supplies share one
// grouped line, types 13 and 14 get a line each, and the out-of-range types 18 and 200 get an
// unknown-type line each, in that order after the renumbering line. The survivor, type 9 with
// number 0, becomes number 1 and resolves to a 16-port list row, so it gets 16 port universes.
// These lines write list names with "-", where version-1 names use "_".
TEST_F(ControllerConversion, SuppliesTheListLacksAreLeftOutWithOneLinePerCause)
{
    V1Test::NodeValues grd = node(0, 9, 1, "Foyer");
    grd.supplies = {supply(0, 18, 1, 0x0A000001u),  // beyond the 18 types
                    supply(1, 5, 2, 0x0A000002u),   // a model the list lacks
                    supply(2, 5, 3, 0x0A000003u),   // and another of it
                    supply(3, 9, 0, 0x0A000004u),   // number 0 is always renumbered
                    supply(4, 200, 4, 0x0A000005u), // beyond the types, too
                    supply(5, 13, 5, 0x0A000006u),  // the other models the list lacks
                    supply(6, 14, 6, 0x0A000007u)};
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithNodes({grd})));
    EXPECT_EQ(
        (QStringList{QStringLiteral("KiNET power supply 0 on controller 1 (Foyer) was "
                                    "renumbered to 1"),
                     QStringLiteral("Ignoring 2 KiNET power supplies on controller 1 (Foyer), "
                                    "because the KiNET power supply list has no PDS-60ca "
                                    "7.5V Ethernet"),
                     QStringLiteral("Ignoring KiNET power supply 5 on controller 1 (Foyer), "
                                    "because the KiNET power supply list has no iColor Accent "
                                    "(Data Enabler EO)"),
                     QStringLiteral("Ignoring KiNET power supply 6 on controller 1 (Foyer), "
                                    "because the KiNET power supply list has no PDS-60ca 24V "
                                    "Ethernet"),
                     QStringLiteral("Ignoring KiNET power supply 1 on controller 1 (Foyer), "
                                    "because its type 18 is unknown"),
                     QStringLiteral("Ignoring KiNET power supply 4 on controller 1 (Foyer), "
                                    "because its type 200 is unknown")}),
        run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const std::vector<std::uint32_t> ids = run.package().objectIds(KinetPowerSupply::ArrayId);
    ASSERT_EQ(1u, ids.size());
    const auto converted =
        run.package().object<KinetPowerSupply>(KinetPowerSupply::ArrayId, ids.front());
    ASSERT_TRUE(converted.hasObject());
    EXPECT_EQ(QStringLiteral("sPDS-480ca 7.5V"), converted->spec.name);
    EXPECT_EQ(16u, converted->spec.portCount);
    EXPECT_EQ(1u, converted->number);
    // Only the survivor, keyed (node 0, supply 3), is in the lookup; ignored supplies leave no
    // entry.
    EXPECT_EQ(
        (std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t>{{{0, 3}, ids.front()}}),
        run.context().kinetPowerSupplyIdLookup);
    EXPECT_EQ(16u, run.context().powerSupplyPortUniverses.at(ids.front()).size());
}

TEST_F(ControllerConversion, SuppliesAtOneAddressRecordWhyTheyCannotBeMerged)
{
    // 10.0.0.9: one model, one subnet. 10.0.0.7: two models. 10.0.0.8: two subnets.
    V1Test::NodeValues first = node(0, 9, 1, "A");
    first.spec.ipAddress = 0xC0A80101u;
    first.spec.subnetMask = 0xFFFFFF00u;
    first.supplies = {supply(0, 0, 1, 0x0A000009u), supply(1, 0, 2, 0x0A000007u),
                      supply(2, 0, 3, 0x0A000008u)};
    V1Test::NodeValues second = node(1, 9, 2, "B");
    second.spec.ipAddress = 0xC0A80102u;
    second.spec.subnetMask = 0xFFFFFF00u;
    second.supplies = {supply(0, 0, 4, 0x0A000009u), supply(1, 1, 5, 0x0A000007u)};
    V1Test::NodeValues third = node(2, 9, 3, "C");
    third.spec.ipAddress = 0xC0A80201u;
    third.spec.subnetMask = 0xFFFFFF00u;
    third.supplies = {supply(0, 0, 6, 0x0A000008u)};

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithNodes({first, second, third})));
    // What the merge step that follows makes of it.
    EXPECT_EQ(
        (QStringList{
            QStringLiteral("Multiple power supplies with IP address 10.0.0.7 detected, attempting "
                           "merge"),
            QStringLiteral("Merge for IP address 10.0.0.7 did not proceed"),
            QStringLiteral("Power supplies with IP address 10.0.0.7 are not of the same "
                           "specification"),
            QStringLiteral("Power supply 5 with IP address 10.0.0.7 has had IP address reset to "
                           "0.0.0.0"),
            QStringLiteral("Multiple power supplies with IP address 10.0.0.8 detected, attempting "
                           "merge"),
            QStringLiteral("Merge for IP address 10.0.0.8 did not proceed"),
            QStringLiteral("Power supplies with IP address 10.0.0.8 are not on the same subnet"),
            QStringLiteral("Power supply 6 with IP address 10.0.0.8 has had IP address reset to "
                           "0.0.0.0"),
            QStringLiteral("Multiple power supplies with IP address 10.0.0.9 detected, attempting "
                           "merge"),
            QStringLiteral("Merge succeeded. All power supplies with IP address 10.0.0.9 have "
                           "been merged.")}),
        run.errorLines());
    const ConversionContext &maps = run.context();
    EXPECT_EQ((std::map<std::uint32_t, bool>{
                  {0x0A000007u, false}, {0x0A000008u, false}, {0x0A000009u, true}}),
              maps.powerSupplyAddressMergeable);
    EXPECT_EQ((std::map<std::uint32_t, std::uint8_t>{{0x0A000007u, 2}, {0x0A000008u, 4}}),
              maps.powerSupplyMergeFailures);
    ASSERT_EQ(3u, maps.powerSupplyIdsByAddress.size());
    EXPECT_EQ(2u, maps.powerSupplyIdsByAddress.at(0x0A000009u).size());
    // A supply's subnet is its controller's address masked: 0xC0A80102 & 0xFFFFFF00 gives
    // 0xC0A80100 for node 1's supply, and 0xC0A80201 gives 0xC0A80200 for node 2's.
    EXPECT_EQ(0xC0A80100u, maps.powerSupplySubnets.at(maps.kinetPowerSupplyIdLookup.at({1, 0})));
    EXPECT_EQ(0xC0A80200u, maps.powerSupplySubnets.at(maps.kinetPowerSupplyIdLookup.at({2, 0})));
}
