/*
 * Tests how the fixture step re-creates the patch records of each fixture element on the universes
 * that earlier steps made for the converted controllers, KiNET supplies and remote devices.
 * FixturePatches converts a show with one stage controller, one KiNET supply and one remote-device
 * universe. It then saves and reopens the package and reads each element's patches back through
 * patchesOnUniverses. The last test instead fills the context lookups by hand with entries that
 * hold 0xFFFFFFFF and runs only the function and fixture steps, to check which lines such entries
 * give.
 */
#include "migration_app/converters/fixture_shows.h"

#include "legacy_show/show/patch_record.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/fixtures.h"
#include "migration_app/converters/functions.h"
#include "model/hardware/controller.h"
#include "model/patching/fixture.h"
#include "model/patching/fixture_element.h"
#include "model/patching/universe.h"
#include "support/conversion/conversion_run.h"
#include "support/conversion/converter_test.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

// The patch of each fixture element re-created on the version-2 universes of the converted
// controllers, power supplies and remote devices.

using namespace FixtureShows;

namespace {

// Node 0 and supply 3 are the only controller and KiNET supply that the stage has, so any other
// node or supply id in a record has no converted counterpart.
constexpr uint16_t nodeId = 0;
constexpr uint16_t supplyId = 3;

// A kind of patch record no show file can hold.
class DigitalVideoPatchRecord : public Zith::UniverseBasedPatchRecord
{
public:
    Zith::PatchRecord *clone() const override { return new DigitalVideoPatchRecord(*this); }
    // Kind 128 yields the "Ignoring patch for digital video" line in the first test.
    Zith::OutputDriverType kind() const override { return 128; }
};

class FixturePatches : public ::testing::Test
{
protected:
    // The power-supply list the tool loads at start-up.
    void SetUp() override { ConverterHelper::initialise(); }

    // Converts the show of the stage's controller (node 0, user number 1, with a KiNET supply
    // of eight ports and one remote-device universe of index 0) and the fixtures.
    void convert(ShowParts parts)
    {
        V1Test::NodeValues stage = outputNode(nodeId, 1, "Stage");
        stage.supplies = {kinetSupply(supplyId, 1, 0x0A000001u)};
        V1Test::RDKeyBytes device;
        device.typeWord = 0;
        device.index = 4;
        // The remote-device universe has index 0 on a device of index 4. Only remote-device
        // patches of universe index 0 can find it.
        stage.universes = {{0, device}};
        parts.outputNodes = outputNodes({stage});
        // Saving and reopening means patchesOf reads what survived saving.
        ASSERT_TRUE(run.convert(showBytes(parts)));
        ASSERT_TRUE(run.saveAndReopen());
    }

    std::vector<PatchOnUniverse> patchesOf(uint16_t zithElementId)
    {
        return patchesOnUniverses(run, zithElementId);
    }

    // These return the ids that the stage controller and its supply got, read from the context's
    // lookups.
    std::uint32_t stageController() { return run.context().controllerIdLookup.at(nodeId); }
    std::uint32_t stageSupply()
    {
        return run.context().kinetPowerSupplyIdLookup.at({nodeId, supplyId});
    }

    TestSupport::ConversionRun run;
};

} // namespace

TEST_F(FixturePatches, UniversePatchesIgnoredOutputsAndADifferentFootprint)
{
    ShowParts parts;
    // Element 101 patches kinds 1, 4, 32 and 2 to universes 1, 1, 1 and 5 at channels 10, 20, 30
    // and 40, and all four convert.
    parts.elements.push_back(
        dimmerElement(101, 1,
                      {universePatch(1, nodeId, 1, 10), universePatch(4, nodeId, 1, 20),
                       universePatch(32, nodeId, 1, 30), universePatch(2, nodeId, 5, 40)}));
    V1Test::PatchValues lumalive;
    lumalive.kind = 512;
    lumalive.outputNodeId = nodeId;
    // Element 102 has only kinds that the step ignores. The two kind-8 records on universes 1 and
    // 2 still give a single ETCNet2 line. Kinds 256 and 512 and the inserted digital-video record
    // then give one line each.
    parts.elements.push_back(
        dimmerElement(102, 2,
                      {universePatch(8, nodeId, 1, 0), universePatch(8, nodeId, 2, 0),
                       universePatch(256, nodeId, 1, 0), lumalive}));
    // Two channels where the library's dimmer has one.
    V1Test::FixtureElementValues wide = dimmerElement(103, 3, {universePatch(1, nodeId, 1, 0)});
    wide.model.patchPoints = {{0, 2}};
    parts.elements.push_back(wide);
    for (uint16_t id = 1; id <= 3; ++id)
        parts.fixtures.push_back(fixtureOfType(id, 0, dimmerModelKey, {uint16_t(100 + id)}));
    // The reader has no class of the digital-video kind: the record is put into the loaded
    // show.
    run.changeLoadedShow([](Zith::ZithShow &show) {
        auto *video = new DigitalVideoPatchRecord;
        video->outputNodeId = nodeId;
        video->patchPointType = 0;
        Zith::FixtureElement *element = show.elements.find(102);
        // The record is inserted at the end, so its line comes after the Lumalive line.
        element->patchRecords.insert(element->patchRecords.end(), video);
    });
    convert(parts);

    // The footprint check fails fixture 3 as a whole, so the DMX record of element 103 adds no
    // patch.
    EXPECT_EQ(QStringList({QStringLiteral("Ignoring patch for ETCNet2 on controller id 0"),
                           QStringLiteral("Ignoring patch for flipdots on controller id 0"),
                           QStringLiteral("Ignoring patch for Lumalive on controller id 0"),
                           QStringLiteral("Ignoring patch for digital video on controller id 0"),
                           QStringLiteral("Failed to patch fixture Fixture 3 - different fixture "
                                          "element footprint size for manufacturer 0, model 64")})
                  .join(QLatin1Char('\n')),
              run.errorLines().join(QLatin1Char('\n')));
    const std::uint32_t c = stageController();
    // DMX, Pathport and Art-Net keep the stored number; sACN universe 1 is index 0.
    const std::vector<PatchOnUniverse> expected = {
        PatchOnUniverse(c, Universe::DriverDmx, 1, 0, 0, 10, 1),
        PatchOnUniverse(c, Universe::DriverPathport, 5, 0, 0, 40, 1),
        PatchOnUniverse(c, Universe::DriverArtNet, 1, 0, 0, 20, 1),
        PatchOnUniverse(c, Universe::DriverSacn, 0, 0, 0, 30, 1)};
    EXPECT_EQ(expected, patchesOf(101));
    EXPECT_TRUE(patchesOf(102).empty());
    EXPECT_TRUE(patchesOf(103).empty());
}

TEST_F(FixturePatches, KinetAndRemoteDevicePatchesFindTheUniversesOfTheirSteps)
{
    ShowParts parts;
    // The KiNET record names supply 3, port 2 and channel 5. The kind-1024 record names
    // remote-device universe index 0 at channel 6.
    parts.elements.push_back(dimmerElement(
        101, 1, {kinetPatch(nodeId, supplyId, 2, 5), universePatch(1024, nodeId, 0, 6)}));
    parts.fixtures.push_back(fixtureOfType(1, 0, dimmerModelKey, {101}));
    convert(parts);
    EXPECT_EQ(QStringList(), run.errorLines());
    const std::uint32_t c = stageController();
    // The remote device is the first object id of array 20 in the package, and that id is the key
    // of the QEN DMX universe.
    const std::uint32_t device = run.package().objectIds(20).front();
    EXPECT_EQ((std::vector<PatchOnUniverse>{
                  PatchOnUniverse(c, Universe::DriverKinet, stageSupply(), 2, 0, 5, 1),
                  PatchOnUniverse(c, Universe::DriverQenDmx, device, 0, 0, 6, 1)}),
              patchesOf(101));
    // The merge of supplies learns which port carries patches.
    EXPECT_EQ(boost::dynamic_bitset<>(std::string("00000100")),
              run.context().powerSupplyPatchedPorts.at(stageSupply()));
}

TEST_F(FixturePatches, RecordsWithoutAUniverseAreNamedOncePerFixtureAndCause)
{
    ShowParts parts;
    // Kinds 1 and 4 both name node 9, which was not converted. The third record, on node 0 and
    // universe 2, is the one patch expected for element 101.
    parts.elements.push_back(dimmerElement(
        101, 1,
        {universePatch(1, 9, 1, 0), universePatch(4, 9, 1, 0), universePatch(1, nodeId, 2, 0)}));
    parts.elements.push_back(
        dimmerElement(102, 2,
                      {kinetPatch(nodeId, 8, 2, 0), kinetPatch(nodeId, supplyId, 9, 0),
                       universePatch(1024, nodeId, 4, 0)}));
    // A second fixture that names node 9 logs the controller line again, because the once-only
    // rule holds per fixture.
    parts.elements.push_back(dimmerElement(103, 3, {universePatch(1, 9, 1, 0)}));
    for (uint16_t id = 1; id <= 3; ++id)
        parts.fixtures.push_back(fixtureOfType(id, 0, dimmerModelKey, {uint16_t(100 + id)}));
    convert(parts);
    EXPECT_EQ(
        QStringList(
            {// Once for the fixture, however many of its records name the node; once more for
             // the next fixture that names it.
             QStringLiteral("Couldn't find a v2 controller id for v1 output node id 9"),
             QStringLiteral("Failed to patch fixture Fixture 1, because the controller wasn't "
                            "converted"),
             QStringLiteral("Couldn't find a v2 KiNET power supply id for v1 output node id 0, v1 "
                            "KiNET power supply id 8"),
             QStringLiteral("Couldn't find a v2 universe id for v2 controller type 8"),
             QStringLiteral("Failed to patch fixture Fixture 2 - there isn't an KiNET universe "
                            "for controller id 0, port 2"),
             QStringLiteral("Failed to patch fixture Fixture 2 - there isn't an KiNET universe "
                            "for controller id 0, port 9"),
             QStringLiteral("Couldn't find a v2 QEN universe id for v1 output node id 0, v1 QEN "
                            "universe idx 4"),
             QStringLiteral("There isn't a QEN DMX universe for universe index 4"),
             QStringLiteral("Couldn't find a v2 controller id for v1 output node id 9"),
             QStringLiteral("Failed to patch fixture Fixture 3, because the controller wasn't "
                            "converted")})
            .join(QLatin1Char('\n')),
        run.errorLines().join(QLatin1Char('\n')));
    EXPECT_EQ(1u, patchesOf(101).size());
    EXPECT_TRUE(patchesOf(102).empty());
    // A port gets its bit only with a patch added on it.
    EXPECT_TRUE(run.context().powerSupplyPatchedPorts.at(stageSupply()).none());
}

// Entries that hold no id come from no converter; the fixture step still handles them as
// the lookups do: the fixture's line alone.
class FixturePatchesOnEmptyEntries : public TestSupport::ConverterTest
{};

TEST_F(FixturePatchesOnEmptyEntries, GiveOnlyTheFixturesLine)
{
    ShowParts parts;
    parts.elements.push_back(dimmerElement(
        101, 1, {universePatch(1, 2, 1, 0), kinetPatch(1, 3, 1, 0), universePatch(1024, 1, 1, 0)}));
    parts.fixtures.push_back(fixtureOfType(1, 0, dimmerModelKey, {101}));
    ASSERT_EQ(0u, loadShowBytes(showBytes(parts)).code);
    // The function step runs first, so the fixture step finds its function lookups filled.
    runConverter(&Converters::convertFunctionShowComponent);
    // Controller 1 converts to 7, while the entry for controller 2 holds no id. The record on node
    // 2 therefore gives only the fixture line and no lookup line.
    context.controllerIdLookup[1] = 7;
    context.controllerIdLookup[2] = 0xFFFFFFFFu;
    context.kinetPowerSupplyIdLookup[{1, 3}] = 12;
    ConversionContext::QuorvelUniverseData port;
    port.outputKind = Universe::DriverKinet;
    port.key = 12;
    port.subKey = 1;
    port.controllerId = 7;
    // The KiNET universe for supply 12, port 1 on controller 7 is in the map but holds no id. The
    // record therefore gives the missing-universe line, which names version-1 controller id 1 and
    // port 1.
    context.createdUniverseMap[port] = 0xFFFFFFFFu;
    // The QEN entry for node 1, index 1 holds no id. Only the "There isn't a QEN DMX universe"
    // line follows, without the lookup line that the previous FixturePatches test gets.
    context.qenUniverseIdLookup[{1, 1}] = 0xFFFFFFFFu;
    // Drops the lines from loading and from the function step, so only the fixture step's lines
    // are compared.
    log.lines.clear();
    runConverter(&Converters::convertFixtureAndElementShowComponents);
    EXPECT_EQ(QStringList({QStringLiteral("Failed to patch fixture Fixture 1, because the "
                                          "controller wasn't converted"),
                           QStringLiteral("Failed to patch fixture Fixture 1 - there isn't an "
                                          "KiNET universe for controller id 1, port 1"),
                           QStringLiteral("There isn't a QEN DMX universe for universe index 1")})
                  .join(QLatin1Char('\n')),
              log.errorPaneLines().join(QLatin1Char('\n')));
}
