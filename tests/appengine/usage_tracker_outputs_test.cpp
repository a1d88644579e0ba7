/*
 * Tests the usage tracker's output-side records through the TrackerTest fixture: universe numbers
 * per controller and driver, KiNET supply ports, serial and user-number lookups, DALI outputs,
 * module UUIDs, remote devices, WNB proxies and touch-panel records. Each test calls UsageTracker
 * setters and then checks either the tracker's getters or the raw record returned by
 * readUsageRecord. Several tests call commitAndReopen partway through. This shows which getters
 * see pending writes and which see only the committed record. Most lookups keep the first owner of
 * a key, and the tests show where an entry is erased and where it is left empty.
 */
#include <gtest/gtest.h>

#include "interface/interface_configuration.h"
#include "interface/interface_controls.h"
#include "model/hardware/controller.h"
#include "model/hardware/kinet_power_supply.h"
#include "usage_test_support.h"

namespace {

using UsageTest::addProjectObject;
using UsageTest::errorOf;
using UsageTest::TrackerTest;

// All-ones id that the getters return when nothing is recorded. Some setters also accept it as an
// argument, and the DALI, serial and remote-device tests show how each one treats it.
constexpr std::uint32_t none = 0xFFFFFFFFu;

// Adds no members. The context member and commitAndReopen, used unqualified below, come from
// TrackerTest.
class OutputUsageTest : public TrackerTest
{};

// The output is the driver, index and port triple, and the port defaults to 0. For the Kinet
// driver the index is the supply id and the port is one of its outputs. For example,
// universeOf(12, 1, DriverKinet, 5, 2) is later found by getUniverseForKinetPowerSupply(5, 2).
Universe universeOf(std::uint32_t id, std::uint32_t controllerId, std::uint32_t driver,
                    std::uint32_t index, std::uint16_t port = 0)
{
    Universe universe(controllerId, Universe::Output(driver, index, port));
    universe.setObjectId(id);
    return universe;
}

// A feature whose count returns to zero is removed from this map, not kept at 0. That is why the
// protocol test expects an empty map after removeUniverse.
std::map<int, std::uint32_t> usedFeatureCounts()
{
    return readUsageRecord<GuiFeatureUsage>()->featureUsedCounts;
}

// -- Universes --------------------------------------------------------------------------

TEST_F(OutputUsageTest, EveryUniverseIndexHasItsBitTheTopOneIncluded)
{
    // Covers both ends of the 16-bit index range. Index 65535 checks that the last bit of the
    // per-driver bit set can be set and cleared.
    for (const std::uint32_t index : {0u, 1u, 65534u, 65535u}) {
        const Universe universe = universeOf(3, 1, Universe::DriverDmx, index);
        const Universe::Output &output = universe.output;
        UsageTracker::setUniverseUsed(universe, true);
        EXPECT_TRUE(UsageTracker::isUniverseUsed(1, output)) << index;
        // Querying controller 2 with the same output shows that the bits are kept per controller,
        // not per driver alone.
        EXPECT_FALSE(UsageTracker::isUniverseUsed(2, output)) << index;
        UsageTracker::setUniverseUsed(universe, false);
        EXPECT_FALSE(UsageTracker::isUniverseUsed(1, output)) << index;
    }
    // The bit set under keys 1 and 1 holds 65536 bits, one per 16-bit index. Clearing every bit
    // again left it in place at full size.
    EXPECT_EQ(65536u, readUsageRecord<UniverseUsage>()->usedUniverseNumbers.at(1).at(1).size());
}

TEST_F(OutputUsageTest, ClearingANumberNeverSetChangesNothing)
{
    const Universe universe = universeOf(3, 1, Universe::DriverSacn, 7);
    // Clearing on an empty record must not create the nested maps.
    UsageTracker::setUniverseUsed(universe, false);
    EXPECT_FALSE(UsageTracker::isUniverseUsed(1, universe.output));
    // Because of the guard above, the record stays empty rather than holding an empty bit set.
    EXPECT_TRUE(readUsageRecord<UniverseUsage>()->usedUniverseNumbers.empty());
}

TEST_F(OutputUsageTest, AKinetUniverseMarkedTwiceKeepsOnePair)
{
    // For the Kinet driver the tracker records a supply-and-port pair for each universe id,
    // instead of a bit in the universe-number sets.
    const Universe universe = universeOf(12, 1, Universe::DriverKinet, 5, 2);
    UsageTracker::setUniverseUsed(universe, true);
    // Marking the same universe again must not add a second pair.
    UsageTracker::setUniverseUsed(universe, true);
    // The same output for another universe is taken already.
    UsageTracker::setUniverseUsed(universeOf(13, 1, Universe::DriverKinet, 5, 2), true);
    // One pair remains. Universe 13 on the already-taken port 2 of supply 5 was not recorded, and
    // universe 12 keeps it.
    EXPECT_EQ(1u, readUsageRecord<KinetPowerSupplyUsage>()->kinetPowerSupplyUniverses.size());
    EXPECT_EQ(12u, UsageTracker::getUniverseForKinetPowerSupply(5, 2));
    EXPECT_EQ(5u, UsageTracker::getKinetPowerSupplyForUniverse(12));
    EXPECT_EQ(none, UsageTracker::getUniverseForKinetPowerSupply(5, 1));
    // Kinet universes never enter the number bit sets, so isUniverseUsed stays false for this
    // output.
    EXPECT_FALSE(UsageTracker::isUniverseUsed(1, universe.output));

    // Clearing removes both directions of the supply lookup, by port and by universe id.
    UsageTracker::setUniverseUsed(universe, false);
    EXPECT_EQ(none, UsageTracker::getUniverseForKinetPowerSupply(5, 2));
    EXPECT_EQ(none, UsageTracker::getKinetPowerSupplyForUniverse(12));
}

TEST_F(OutputUsageTest, DviAndQenDmxOutputs)
{
    const Universe dvi = universeOf(20, 4, Universe::DriverDvi, 1);
    // An index above 65535 still round-trips for the QenDmx driver.
    const Universe qen = universeOf(21, 4, Universe::DriverQenDmx, 70000);
    UsageTracker::setUniverseUsed(dvi, true);
    UsageTracker::setUniverseUsed(qen, true);
    EXPECT_TRUE(UsageTracker::isUniverseUsed(4, dvi.output));
    EXPECT_TRUE(UsageTracker::isUniverseUsed(4, qen.output));
    // Same driver on the same controller but another index: the entries match the exact output,
    // not just the driver.
    EXPECT_FALSE(UsageTracker::isUniverseUsed(4, Universe::Output(Universe::DriverQenDmx, 3)));

    UsageTracker::setUniverseUsed(dvi, false);
    UsageTracker::setUniverseUsed(qen, false);
    EXPECT_FALSE(UsageTracker::isUniverseUsed(4, dvi.output));
    EXPECT_FALSE(UsageTracker::isUniverseUsed(4, qen.output));
    // Both outputs are cleared, but controller 4's entry stays in usedUniverseSets. The
    // RemovingTheLastUniverse test shows controllerUniverses behaving differently.
    EXPECT_EQ(1u, readUsageRecord<UniverseUsage>()->usedUniverseSets.count(4)); // kept, empty
}

TEST_F(OutputUsageTest, EachProtocolCountsItsFeature)
{
    // A driver given as its raw bit value, paired with the feature index that addUniverse should
    // count once.
    struct Row
    {
        std::uint32_t driver;
        int feature; // -1: none
    };
    // Each driver value is a single bit. Values 2 to 64 each map to one feature, and 1 and 128
    // count none.
    const Row rows[] = {{2, 0}, {4, 1}, {8, 2}, {16, 3}, {32, 24}, {64, 4}, {1, -1}, {128, -1}};
    std::uint32_t id = 0;
    for (const Row &row : rows) {
        // Ids start at 1, so every universe has a distinct nonzero object id and index.
        ++id;
        const Universe universe = universeOf(id, 1, row.driver, id);
        UsageTracker::addUniverse(universe);
        const std::map<int, std::uint32_t> expected =
            row.feature < 0 ? std::map<int, std::uint32_t>{}
                            : std::map<int, std::uint32_t>{{row.feature, 1}};
        EXPECT_EQ(expected, usedFeatureCounts()) << row.driver;
        // addUniverse also fills the lookup from controller and output to universe id that
        // getUniverseId reads.
        EXPECT_EQ(id, UsageTracker::getUniverseId(1, universe.output)) << row.driver;

        // removeUniverse undoes both effects. The feature entry disappears and the id lookup
        // returns none again.
        UsageTracker::removeUniverse(universe);
        EXPECT_TRUE(usedFeatureCounts().empty()) << row.driver;
        EXPECT_EQ(none, UsageTracker::getUniverseId(1, universe.output)) << row.driver;
    }
}

TEST_F(OutputUsageTest, RemovingTheLastUniverseForgetsTheController)
{
    const Universe first = universeOf(1, 6, Universe::DriverArtNet, 0x11);
    const Universe second = universeOf(2, 6, Universe::DriverArtNet, 0x12);
    UsageTracker::addUniverse(first);
    UsageTracker::addUniverse(second);
    // getUniversesForController returns the ids of all universes added for controller 6.
    EXPECT_EQ((UsageTracker::IdSet{1, 2}), UsageTracker::getUniversesForController(6));
    EXPECT_TRUE(UsageTracker::isUniverseUsed(6, first.output));

    UsageTracker::removeUniverse(first);
    EXPECT_FALSE(UsageTracker::isUniverseUsed(6, first.output));
    // Feature 1 stays used while one of the two universes remains. Only removing the last one
    // below releases it.
    EXPECT_TRUE(UsageTracker::isFeatureUsed(1));
    UsageTracker::removeUniverse(second);
    EXPECT_TRUE(UsageTracker::getUniversesForController(6).empty());
    // Once its last universe goes, controller 6's entry is erased from controllerUniverses, not
    // kept empty.
    EXPECT_EQ(0u, readUsageRecord<UniverseUsage>()->controllerUniverses.count(6));
    EXPECT_FALSE(UsageTracker::isFeatureUsed(1));
}

// -- KiNET power supplies -----------------------------------------------------------------

TEST_F(OutputUsageTest, KinetAddressZeroIsNone)
{
    // Address 0 is ignored on set, so it is neither marked used nor mapped to supply 5.
    UsageTracker::setKinetPowerSupplyAddressUsed(0, 5, true);
    EXPECT_FALSE(UsageTracker::isKinetPowerSupplyAddressUsed(0));
    EXPECT_EQ(none, UsageTracker::getKinetPowerSupplyIdForAddress(0));
    context.reset(); // address 0 needs no transaction
    // With the context reset, this call passes only if address 0 returns before any record is
    // touched.
    UsageTracker::setKinetPowerSupplyAddressUsed(0, 5, false);
}

TEST_F(OutputUsageTest, AKinetAddressOrNumberKeepsItsFirstSupply)
{
    UsageTracker::setKinetPowerSupplyAddressUsed(0x0A000005, 3, true);
    // Supply 5 asking for the address that supply 3 holds changes nothing. The first supply keeps
    // it.
    UsageTracker::setKinetPowerSupplyAddressUsed(0x0A000005, 5, true);
    EXPECT_EQ(3u, UsageTracker::getKinetPowerSupplyIdForAddress(0x0A000005));
    EXPECT_TRUE(UsageTracker::isKinetPowerSupplyAddressUsed(0x0A000005));
    // Clearing with the owning supply id 3 releases the address.
    UsageTracker::setKinetPowerSupplyAddressUsed(0x0A000005, 3, false);
    EXPECT_FALSE(UsageTracker::isKinetPowerSupplyAddressUsed(0x0A000005));

    UsageTracker::setKinetPowerSupplyUserNumberUsed(0, 4, true); // 0 is a number like any
    UsageTracker::setKinetPowerSupplyUserNumberUsed(0, 6, true);
    // As with addresses, the user number stays with the first supply, 4, and supply 6's request
    // was ignored.
    EXPECT_EQ(4u, UsageTracker::getKinetPowerSupplyForUserNumber(0));
    UsageTracker::setKinetPowerSupplyUserNumberUsed(0, 4, false);
    EXPECT_EQ(none, UsageTracker::getKinetPowerSupplyForUserNumber(0));
}

TEST_F(OutputUsageTest, UniversesOfKinetSuppliesSkipASupplyThatIsNotThere)
{
    // The project holds supply 5 with four ports. Supply 7 gets a universe below but is never
    // added to the project.
    auto *supply = new KinetPowerSupply;
    supply->spec.portCount = 4;
    addProjectObject(KinetPowerSupply::ArrayId, supply, 5);
    UsageTracker::setUniverseUsed(universeOf(12, 1, Universe::DriverKinet, 5, 0), true);
    UsageTracker::setUniverseUsed(universeOf(40, 1, Universe::DriverKinet, 5, 2), true);
    // Universes recorded for a supply that the project does not hold.
    UsageTracker::setUniverseUsed(universeOf(41, 1, Universe::DriverKinet, 7, 0), true);
    // The query below runs against the committed state.
    commitAndReopen();

    // A bit set over supply ids. Supply 5 has universes, 6 has none, and 7 has a recorded universe
    // but no project object.
    StreamBitSet supplies(16);
    supplies.set(5);
    supplies.set(6);
    supplies.set(7);
    const StreamBitSet universes = UsageTracker::getUniverseForKinetPowerSupplies(supplies);
    // The result is a bit set of universe ids sized 10000. Only 12 and 40, from supply 5, are set,
    // so universe 41 of the absent supply 7 is skipped.
    EXPECT_EQ(10000u, universes.size());
    EXPECT_EQ(2u, universes.count());
    EXPECT_TRUE(universes.test(12));
    EXPECT_TRUE(universes.test(40));
    // Port 1 of supply 5 was never marked, so it maps to no universe.
    EXPECT_EQ(none, UsageTracker::getUniverseForKinetPowerSupply(5, 1));
}

// -- Serial and number lookups --------------------------------------------------------

TEST_F(OutputUsageTest, AnEmptySerialIsNeverStored)
{
    // An empty serial is dropped by both the controller and the remote-device stores.
    UsageTracker::storeControllerSerialLookup(1, 0, HardwareType_GRD, QString());
    UsageTracker::storeRemoteDeviceSerialLookup(1, 0, HardwareType_QEN80, QString());
    EXPECT_TRUE(readUsageRecord<ControllerUsage>()->controllerSerialLookup.empty());
    EXPECT_TRUE(readUsageRecord<RemoteDeviceUsage>()->remoteDeviceSerialLookup.empty());
    // Looking up an empty serial gives none for both the controller id and the slot.
    EXPECT_EQ(std::make_pair(none, none),
              UsageTracker::getControllerForSerialNumber(HardwareType_GRD, QString()));
}

TEST_F(OutputUsageTest, SerialsAreToldApartByTypeAndClearedPerController)
{
    const QString serial = QStringLiteral("A100");
    // Lookups are keyed by hardware type and serial, so GRD and WNB can share "A100" without
    // clashing.
    UsageTracker::storeControllerSerialLookup(1, 0, HardwareType_GRD, serial);
    UsageTracker::storeControllerSerialLookup(2, 0, HardwareType_WNB, serial);
    // Controller 1 gets a second serial in slot 1.
    UsageTracker::storeControllerSerialLookup(1, 1, HardwareType_GRD, QStringLiteral("A101"));
    UsageTracker::storeControllerSerialLookup(3, 0, HardwareType_GRD, serial); // taken
    // Controller 3's request for the GRD serial was ignored, and controller 1 in slot 0 keeps it.
    EXPECT_EQ(std::make_pair(1u, 0u),
              UsageTracker::getControllerForSerialNumber(HardwareType_GRD, serial));
    EXPECT_EQ(std::make_pair(2u, 0u),
              UsageTracker::getControllerForSerialNumber(HardwareType_WNB, serial));

    // Passing none as the slot clears every serial of controller 1, both slot 0 and slot 1.
    // Controller 2's WNB entry survives.
    UsageTracker::clearControllerSerialLookup(1, none);
    EXPECT_EQ(std::make_pair(none, none),
              UsageTracker::getControllerForSerialNumber(HardwareType_GRD, serial));
    EXPECT_EQ(std::make_pair(none, none),
              UsageTracker::getControllerForSerialNumber(HardwareType_GRD, QStringLiteral("A101")));
    EXPECT_EQ(std::make_pair(2u, 0u),
              UsageTracker::getControllerForSerialNumber(HardwareType_WNB, serial));

    UsageTracker::storeRemoteDeviceSerialLookup(8, 2, HardwareType_QEN80, serial);
    // Clearing slot 1 of device 8 leaves its slot-2 entry in place, because the clear matches the
    // exact slot.
    UsageTracker::clearRemoteDeviceSerialLookup(8, 1);
    EXPECT_EQ(std::make_pair(8u, 2u),
              UsageTracker::getRemoteDeviceForSerialNumber(HardwareType_QEN80, serial));
    UsageTracker::clearRemoteDeviceSerialLookup(8, 2);
    EXPECT_EQ(std::make_pair(none, none),
              UsageTracker::getRemoteDeviceForSerialNumber(HardwareType_QEN80, serial));
}

TEST_F(OutputUsageTest, ControllerNumbersAndLayouts)
{
    UsageTracker::storeControllerNumberLookup(3, 1);
    // Controller 2's request for user number 3 is ignored, so it gets no number.
    UsageTracker::storeControllerNumberLookup(3, 2);
    EXPECT_EQ(1u, UsageTracker::getControllerIdForUserNumber(3));
    EXPECT_EQ(none, UsageTracker::getUserNumberForControllerId(2));
    // Clearing by controller id 1 releases user number 3.
    UsageTracker::clearControllerNumberLookup(1);
    EXPECT_EQ(none, UsageTracker::getControllerIdForUserNumber(3));

    UsageTracker::setLayoutUsedByController(7, 4);
    // Unlike the first-wins lookups, a later controller replaces the earlier one, so layout 7 ends
    // up owned by controller 5.
    UsageTracker::setLayoutUsedByController(7, 5);
    EXPECT_EQ(5u, UsageTracker::getControllerForLayout(7));
    // While a controller holds layout 7, it counts as a YMR layout with instances in array 98.
    // After unsetLayoutUsedByController it reports array 4 instead.
    EXPECT_TRUE(UsageTracker::isYmrLayout(7));
    EXPECT_EQ(98u, UsageTracker::getFixtureInstanceArrayForLayout(7));
    UsageTracker::unsetLayoutUsedByController(7);
    EXPECT_FALSE(UsageTracker::isYmrLayout(7));
    EXPECT_EQ(4u, UsageTracker::getFixtureInstanceArrayForLayout(7));
}

TEST_F(OutputUsageTest, DaliOutputsAndModules)
{
    // A none interface is ignored and never marked used.
    UsageTracker::takeDaliInterface(none, DaliOutKey{19, 1});
    EXPECT_FALSE(UsageTracker::isDaliInterfaceUsed(none));
    // An interface with no DALI output gives a default-constructed DaliOutKey.
    EXPECT_EQ(DaliOutKey{}, UsageTracker::getDaliOutForInterface(3));
    UsageTracker::takeDaliInterface(3, DaliOutKey{20, 8});
    EXPECT_EQ((DaliOutKey{20, 8}), UsageTracker::getDaliOutForInterface(3));
    // Releasing frees the interface, so isDaliInterfaceUsed turns false.
    UsageTracker::releaseDaliInterface(3);
    EXPECT_FALSE(UsageTracker::isDaliInterfaceUsed(3));

    const QUuid uuid = QUuid::fromString(QStringLiteral("{4c9c2bd8-3f5e-4b8a-9b1e-0c1d2e3f4a5b}"));
    UsageTracker::addModuleToUuidLookup(2, uuid);
    // Module UUIDs differ from the first-wins lookups: the later id 3 replaces id 2.
    UsageTracker::addModuleToUuidLookup(3, uuid);
    EXPECT_EQ(3u, UsageTracker::getModuleIdForUuid(uuid));
    // Removal is by UUID alone, not by module id.
    UsageTracker::removeModuleFromUuidLookup(uuid);
    EXPECT_EQ(none, UsageTracker::getModuleIdForUuid(uuid));
}

// -- Remote devices and panel proxies ---------------------------------------------------

TEST_F(OutputUsageTest, RemoteDeviceReadersSeeTheCommittedRecord)
{
    const RDKey key(101, 2);
    // These setters write pending state, while the getters below read the committed record. Until
    // commitAndReopen they still report none and zero.
    UsageTracker::setRemoteDeviceIdForKey(key, 6);
    UsageTracker::addRemoteDeviceToController(6, 1);
    // Adds device 7 with none as its controller. Controller 1 still ends with one device after the
    // commit.
    UsageTracker::addRemoteDeviceToController(7, none);
    EXPECT_EQ(none, UsageTracker::getRemoteDeviceIdForKey(key));
    EXPECT_EQ(0u, UsageTracker::getRemoteDeviceCountForController(1));
    commitAndReopen();
    EXPECT_EQ(6u, UsageTracker::getRemoteDeviceIdForKey(key));
    EXPECT_TRUE(UsageTracker::isRemoteDeviceKeyUsed(key));
    EXPECT_EQ(1u, UsageTracker::getRemoteDeviceCountForController(1));

    // Setting none as the id clears the key, which is visible after the next commit.
    UsageTracker::setRemoteDeviceIdForKey(key, none);
    UsageTracker::removeRemoteDeviceFromController(6, 1);
    commitAndReopen();
    EXPECT_FALSE(UsageTracker::isRemoteDeviceKeyUsed(key));
    EXPECT_TRUE(UsageTracker::getRemoteDevicesForController(1).empty());
    // Removing the last device leaves controller 1's entry in the record, now empty.
    EXPECT_EQ(1u, readUsageRecord<RemoteDeviceUsage>()->controllerRemoteDevices.count(1));

    context.reset();
    // With no context, removing a device fails, and errorOf reports the error as -1.
    EXPECT_EQ(-1, errorOf([] { UsageTracker::removeRemoteDeviceFromController(3, none); }));
}

TEST_F(OutputUsageTest, OneClearBalancesOneSetOfAProxy)
{
    UsageTracker::setProxiedWnbId(1, 5);
    // Each side keeps its first pairing. WNB 5 stays with controller 1, and controller 1 does not
    // move on to WNB 6.
    UsageTracker::setProxiedWnbId(2, 5); // WNB 5 is proxied already
    UsageTracker::setProxiedWnbId(1, 6); // controller 1 proxies already
    // Feature 22 was counted once, for the one pairing that was recorded.
    EXPECT_EQ(1u, usedFeatureCounts().at(22));
    // The second argument chooses pending state (true) or committed state (false).
    EXPECT_EQ(1u, UsageTracker::getWnbProxy(5, true));
    EXPECT_EQ(none, UsageTracker::getWnbProxy(5, false)); // not committed
    EXPECT_EQ(none, UsageTracker::getWnbProxy(6, true));
    commitAndReopen();
    EXPECT_EQ(1u, UsageTracker::getWnbProxy(5, false));
    // The committed set of proxied WNB ids holds only 5.
    EXPECT_EQ(1u, UsageTracker::getProxiedWnbIds().count());
    EXPECT_TRUE(UsageTracker::getProxiedWnbIds().test(5));

    UsageTracker::clearProxiedWnbId(1);
    // A repeated clear of controller 1 and a clear of controller 2, which never proxied, take
    // nothing more from the count. The count reaches exactly zero instead of going below it.
    UsageTracker::clearProxiedWnbId(1);
    UsageTracker::clearProxiedWnbId(2);
    EXPECT_FALSE(UsageTracker::isFeatureUsed(22));
    EXPECT_EQ(none, UsageTracker::getWnbProxy(5, true));
    commitAndReopen();
    EXPECT_EQ(0u, UsageTracker::getProxiedWnbIds().count());
}

// -- Touch panels -------------------------------------------------------------------------

TEST_F(OutputUsageTest, AnIrSlotKeepsItsFirstControl)
{
    // The slot is already taken by control 10, so control 11's assignment to IR slot 7 of panel 1
    // is ignored.
    UsageTracker::setInterfaceIrSlotAssignment(1, 7, 10, Interface::Pressed);
    UsageTracker::setInterfaceIrSlotAssignment(1, 7, 11, Interface::Increment);
    EXPECT_EQ(std::make_pair(10u, Interface::Pressed),
              UsageTracker::getInterfaceIrSlotAssignment(1, 7));
    // For a panel with no assignment, the getter returns none as the control and 0 as the event.
    EXPECT_EQ(none, UsageTracker::getInterfaceIrSlotAssignment(2, 7).first);
    EXPECT_EQ(0, UsageTracker::getInterfaceIrSlotAssignment(2, 7).second);
}

TEST_F(OutputUsageTest, AControlsIrSlotsAreCachedAndCleared)
{
    InterfaceSlider slider;
    slider.setObjectId(12);
    // Only the Increment event of the slider gets an IR slot, slot 4.
    slider.setIrSlotId(Interface::Increment, 4);
    // Caching records each IR slot that the control has set, keyed by panel and slot, with the
    // control's object id and event.
    UsageTracker::cacheInterfaceIrSlotAssignment(1, slider);
    // An unrelated manual assignment on slot 9 must survive the clear below.
    UsageTracker::setInterfaceIrSlotAssignment(1, 9, 13, Interface::Pressed);
    EXPECT_EQ(std::make_pair(12u, Interface::Increment),
              UsageTracker::getInterfaceIrSlotAssignment(1, 4));

    // Clearing by control removes only that control's slots, so slot 9 is the one entry left.
    UsageTracker::clearInterfaceIrSlotAssignment(1, slider);
    const auto &assignments = readUsageRecord<InterfaceControlUsage>()->interfaceIrSlotAssignments;
    EXPECT_EQ(1u, assignments.size());
    EXPECT_EQ(13u, UsageTracker::getInterfaceIrSlotAssignment(1, 9).first);

    InterfaceButton noSlots;
    // A control with no IR slots caches nothing, and the count stays at 1.
    UsageTracker::cacheInterfaceIrSlotAssignment(1, noSlots);
    EXPECT_EQ(1u, readUsageRecord<InterfaceControlUsage>()->interfaceIrSlotAssignments.size());
}

TEST_F(OutputUsageTest, ControlKeysAreCaseSensitive)
{
    // Keys differing only in case map to different controls.
    UsageTracker::setInterfaceControlIdForKey(1, QStringLiteral("Main"), 20);
    UsageTracker::setInterfaceControlIdForKey(1, QStringLiteral("main"), 21);
    EXPECT_EQ(20u, UsageTracker::getInterfaceControlIdForKey(1, QStringLiteral("Main")));
    EXPECT_EQ(21u, UsageTracker::getInterfaceControlIdForKey(1, QStringLiteral("main")));
    UsageTracker::clearInterfaceControlKey(1, QStringLiteral("Main"));
    EXPECT_EQ(none, UsageTracker::getInterfaceControlIdForKey(1, QStringLiteral("Main")));
}

TEST_F(OutputUsageTest, PanelFontsOnlyForTouchPanelControllers)
{
    // Configuration 2 names fonts 30 and 32, and six controllers of types 1 to 6 all point at it.
    auto *configuration = new InterfaceConfiguration;
    configuration->setFontId(Interface::MainFont, 30);
    configuration->setFontId(Interface::FontRole2, 32);
    addProjectObject(InterfaceConfiguration::ArrayId, configuration, 2);
    for (std::uint8_t type = 1; type <= 6; ++type) {
        auto *controller = new Controller;
        controller->setType(static_cast<HardwareType>(type));
        controller->setTouchDeviceInterfaceId(2);
        // Each controller's object id equals its type number, so the loop below queries by type.
        addProjectObject(Controller::ArrayId, controller, type);
    }
    commitAndReopen();

    for (std::uint32_t type = 1; type <= 6; ++type) {
        // Only controllers of types 3 and 6 report the configuration's fonts. The other four name
        // interface 2 as well but report none.
        const UsageTracker::IdSet expected =
            type == 3 || type == 6 ? UsageTracker::IdSet{30, 32} : UsageTracker::IdSet{};
        EXPECT_EQ(expected, UsageTracker::getInterfaceFontsForController(type)) << type;
    }
    // An id with no controller object gives an empty set.
    EXPECT_TRUE(UsageTracker::getInterfaceFontsForController(9).empty());
}

TEST_F(OutputUsageTest, PanelSetsAreCreatedByClearingToo)
{
    // Clearing a composition that was never set still creates controller 2's entry, left empty.
    UsageTracker::setCompositionUsedByController(5, 2, false);
    EXPECT_EQ(1u, readUsageRecord<CompositionUsage>()->controllerCompositions.count(2));
    EXPECT_TRUE(UsageTracker::getCompositionsForController(2).empty());
    UsageTracker::setCompositionUsedByController(5, 2, true);
    EXPECT_EQ(UsageTracker::IdSet{5}, UsageTracker::getCompositionsForController(2));

    // A page switcher that no page uses reports 0.
    EXPECT_EQ(0u, UsageTracker::getInterfacePageSwitcherUsageCount(4));
    UsageTracker::setInterfacePageSwitcherUsedByPage(4, 40, true);
    UsageTracker::setInterfacePageSwitcherUsedByPage(4, 41, true);
    // The count is of distinct pages. Pages 40 and 41 set it and 40 cleared it, leaving 1.
    UsageTracker::setInterfacePageSwitcherUsedByPage(4, 40, false);
    EXPECT_EQ(1u, UsageTracker::getInterfacePageSwitcherUsageCount(4));

    UsageTracker::setInterfaceConfigurationUsedByController(2, 3, true);
    EXPECT_TRUE(UsageTracker::isInterfaceUsedByController(2, 3));
    UsageTracker::setInterfaceConfigurationUsedByController(2, 3, false);
    EXPECT_FALSE(UsageTracker::isInterfaceUsedByController(2, 3));

    UsageTracker::setInterfaceConfigurationForFont(30, 2);
    // The font keeps its first configuration, 2, and the request for 5 is ignored.
    UsageTracker::setInterfaceConfigurationForFont(30, 5);
    EXPECT_EQ(2u, UsageTracker::getInterfaceConfigurationForFont(30));
    UsageTracker::clearInterfaceConfigurationForFont(30);
    EXPECT_EQ(none, UsageTracker::getInterfaceConfigurationForFont(30));
}

} // namespace
