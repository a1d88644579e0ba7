#include "migration_app/converters/fixture_shows.h"

#include "legacy_show/show/patch_record.h"
#include "migration_app/converters/fixtures.h"
#include "migration_app/converters/functions.h"
#include "model/patching/fixture_element.h"
#include "model/patching/universe.h"
#include "support/conversion/converter_test.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <vector>

// The patch of each fixture element re-created on the version-2 universes of the controllers,
// power supplies and remote devices that earlier steps converted (their maps filled here as
// those steps leave them).

using namespace FixtureShows;

namespace {

constexpr uint16_t node = 1;           // the version-1 output node of the patches
constexpr uint32_t controllerId = 7;   // its version-2 controller
constexpr uint16_t zithSupply = 3;     // a KiNET supply of that node
constexpr uint32_t supplyId = 12;      // its version-2 supply
constexpr uint32_t kinetUniverse = 40; // the supply's port 2 on the controller
constexpr uint32_t qenUniverse = 41;   // the node's remote-device universe of index 0

// A kind of patch record no show file can hold.
class DigitalVideoPatchRecord : public Zith::UniverseBasedPatchRecord
{
public:
    Zith::PatchRecord *clone() const override { return new DigitalVideoPatchRecord(*this); }
    Zith::OutputDriverType kind() const override { return 128; }
};

class FixturePatching : public TestSupport::ConverterTest
{
protected:
    // Loads the show (one dimmer fixture per list of patches), converts its functions, gives
    // the step the maps of the controller and remote-device steps, converts the fixtures.
    void convert(const std::vector<std::vector<V1Test::PatchValues>> &patchesPerFixture)
    {
        ShowParts parts;
        uint16_t id = 1;
        for (const auto &patches : patchesPerFixture) {
            parts.elements.push_back(dimmerElement(100 + id, id, patches));
            parts.fixtures.push_back(fixtureOfType(id, 0, dimmerModelKey, {uint16_t(100 + id)}));
            ++id;
        }
        convert(parts);
    }
    void convert(const ShowParts &parts)
    {
        ASSERT_EQ(0u, loadShowBytes(showBytes(parts)).code);
        runConverter(&Converters::convertFunctionShowComponent);
        context.controllerIdLookup[node] = controllerId;
        context.kinetPowerSupplyIdLookup[{node, zithSupply}] = supplyId;
        ConversionContext::QuorvelUniverseData port;
        port.outputKind = Universe::DriverKinet;
        port.key = supplyId;
        port.subKey = 2;
        port.controllerId = controllerId;
        context.createdUniverseMap[port] = kinetUniverse;
        context.powerSupplyPatchedPorts[supplyId] = boost::dynamic_bitset<>(4);
        context.qenUniverseIdLookup[{node, 0}] = qenUniverse;
        log.lines.clear();
        runConverter(&Converters::convertFixtureAndElementShowComponents);
    }

    // The patch records of the element the version-1 element became.
    std::vector<PatchRecord> patchesOf(uint16_t zithElementId)
    {
        const auto found = context.fixtureElementIdLookup.find(zithElementId);
        if (found == context.fixtureElementIdLookup.end()) {
            ADD_FAILURE() << "element " << zithElementId << " was not converted";
            return {};
        }
        const Archive::ConstObjectPtr<FixtureElement> element =
            Archive::get(FixtureElement::ArrayId, found->second);
        return {element->getPatchRecords().begin(), element->getPatchRecords().end()};
    }

    // The universe with the id, as a description of its controller and output.
    std::vector<uint32_t> universe(uint32_t id)
    {
        const Archive::ConstObjectPtr<Universe> universe = Archive::get(Universe::ArrayId, id);
        if (!universe.hasObject())
            return {};
        return {universe->controllerId, universe->output.driverType, universe->output.index};
    }
};

} // namespace

TEST_F(FixturePatching, DmxArtNetAndSacnPatchesFindOrMakeTheirUniverses)
{
    convert({{universePatch(1, node, 1, 10), universePatch(4, node, 1, 20),
              universePatch(32, node, 1, 30), universePatch(2, node, 5, 40)},
             {universePatch(1, node, 1, 11)}});
    EXPECT_EQ(QStringList(), log.errorPaneLines());
    const std::vector<PatchRecord> patches = patchesOf(101);
    ASSERT_EQ(4u, patches.size());
    std::vector<std::vector<uint32_t>> universes;
    for (const PatchRecord &patch : patches) {
        EXPECT_EQ(PatchPoint::Intensity, patch.patchPointType);
        EXPECT_EQ(1, patch.count);
        universes.push_back(universe(patch.universeId));
        universes.back().push_back(patch.start);
    }
    // DMX, Pathport and Art-Net keep the stored number; sACN universe 1 is index 0.
    const std::vector<std::vector<uint32_t>> expected = {
        {controllerId, Universe::DriverDmx, 1, 10},
        {controllerId, Universe::DriverArtNet, 1, 20},
        {controllerId, Universe::DriverSacn, 0, 30},
        {controllerId, Universe::DriverPathport, 5, 40}};
    for (const auto &row : expected)
        EXPECT_NE(universes.end(), std::find(universes.begin(), universes.end(), row))
            << "kind " << row[1];
    // The second fixture's patch on the same DMX port shares the universe.
    const std::vector<PatchRecord> second = patchesOf(102);
    ASSERT_EQ(1u, second.size());
    EXPECT_EQ(universe(second[0].universeId), (std::vector<uint32_t>{controllerId, 1, 1}));
    // The supply's port and the four universes made here.
    EXPECT_EQ(5u, context.createdUniverseMap.size());
}

TEST_F(FixturePatching, KinetAndRemoteDevicePatchesUseTheUniversesOfEarlierSteps)
{
    convert({{kinetPatch(node, zithSupply, 2, 5), universePatch(1024, node, 0, 6)}});
    EXPECT_EQ(QStringList(), log.errorPaneLines());
    const std::vector<PatchRecord> patches = patchesOf(101);
    ASSERT_EQ(2u, patches.size());
    EXPECT_EQ(PatchRecord(kinetUniverse, 0, 5, 1), patches[0]);
    EXPECT_EQ(PatchRecord(qenUniverse, 0, 6, 1), patches[1]);
    // The merge of supplies learns which port carries patches.
    EXPECT_EQ(boost::dynamic_bitset<>(std::string("0100")),
              context.powerSupplyPatchedPorts[supplyId]);
}

TEST_F(FixturePatching, RecordsThatCannotBePatchedAreNamedAndTheOthersStay)
{
    V1Test::PatchValues lumalive;
    lumalive.kind = 512;
    lumalive.outputNodeId = node;
    ShowParts parts;
    parts.elements.push_back(
        dimmerElement(101, 1,
                      {universePatch(8, node, 1, 0), universePatch(8, node, 2, 0),
                       universePatch(256, node, 1, 0), lumalive, universePatch(1, node, 1, 3)}));
    parts.elements.push_back(
        dimmerElement(102, 2, {universePatch(1, 9, 1, 0), universePatch(4, 9, 1, 0)}));
    parts.elements.push_back(
        dimmerElement(103, 3,
                      {kinetPatch(node, 8, 2, 0), kinetPatch(node, zithSupply, 3, 0),
                       universePatch(1024, node, 4, 0)}));
    // Two channels where the library's dimmer has one.
    V1Test::FixtureElementValues wide = dimmerElement(104, 4, {universePatch(1, node, 1, 0)});
    wide.model.patchPoints = {{0, 2}};
    parts.elements.push_back(wide);
    for (uint16_t id = 1; id <= 4; ++id)
        parts.fixtures.push_back(fixtureOfType(id, 0, dimmerModelKey, {uint16_t(100 + id)}));
    convert(parts);

    EXPECT_EQ(
        QStringList({QStringLiteral("Ignoring patch for ETCNet2 on controller id 1"),
                     QStringLiteral("Ignoring patch for flipdots on controller id 1"),
                     QStringLiteral("Ignoring patch for Lumalive on controller id 1"),
                     // Once for the fixture, however many of its records name the node.
                     QStringLiteral("Couldn't find a v2 controller id for v1 output node id 9"),
                     QStringLiteral("Failed to patch fixture Fixture 2, because the controller "
                                    "wasn't converted"),
                     QStringLiteral("Couldn't find a v2 KiNET power supply id for v1 output node "
                                    "id 1, v1 KiNET power supply id 8"),
                     QStringLiteral("Couldn't find a v2 universe id for v2 controller type 8"),
                     QStringLiteral("Failed to patch fixture Fixture 3 - there isn't an KiNET "
                                    "universe for controller id 1, port 2"),
                     QStringLiteral("Failed to patch fixture Fixture 3 - there isn't an KiNET "
                                    "universe for controller id 1, port 3"),
                     QStringLiteral("Couldn't find a v2 QEN universe id for v1 output node id 1, "
                                    "v1 QEN universe idx 4"),
                     QStringLiteral("There isn't a QEN DMX universe for universe index 4"),
                     QStringLiteral("Failed to patch fixture Fixture 4 - different fixture "
                                    "element footprint size for manufacturer 0, model 64")})
            .join(QLatin1Char('\n')),
        log.errorPaneLines().join(QLatin1Char('\n')));
    EXPECT_EQ(1u, patchesOf(101).size());
    EXPECT_TRUE(patchesOf(102).empty());
    EXPECT_TRUE(patchesOf(103).empty());
    EXPECT_TRUE(patchesOf(104).empty());
    // A port gets its bit only with a patch added on it.
    EXPECT_TRUE(context.powerSupplyPatchedPorts[supplyId].none());
}

TEST_F(FixturePatching, MapEntriesHoldingNoIdGiveOnlyTheFixturesLine)
{
    ShowParts parts;
    parts.elements.push_back(
        dimmerElement(101, 1,
                      {universePatch(1, 2, 1, 0), kinetPatch(node, zithSupply, 1, 0),
                       universePatch(1024, node, 1, 0)}));
    parts.fixtures.push_back(fixtureOfType(1, 0, dimmerModelKey, {101}));
    ASSERT_EQ(0u, loadShowBytes(showBytes(parts)).code);
    runConverter(&Converters::convertFunctionShowComponent);
    context.controllerIdLookup[node] = controllerId;
    context.controllerIdLookup[2] = 0xFFFFFFFFu;
    context.kinetPowerSupplyIdLookup[{node, zithSupply}] = supplyId;
    ConversionContext::QuorvelUniverseData port;
    port.outputKind = Universe::DriverKinet;
    port.key = supplyId;
    port.subKey = 1;
    port.controllerId = controllerId;
    context.createdUniverseMap[port] = 0xFFFFFFFFu;
    context.qenUniverseIdLookup[{node, 1}] = 0xFFFFFFFFu;
    log.lines.clear();
    runConverter(&Converters::convertFixtureAndElementShowComponents);
    EXPECT_EQ((QStringList{QStringLiteral("Failed to patch fixture Fixture 1, because the "
                                          "controller wasn't converted"),
                           QStringLiteral("Failed to patch fixture Fixture 1 - there isn't an "
                                          "KiNET universe for controller id 1, port 1"),
                           QStringLiteral("There isn't a QEN DMX universe for universe index 1")}),
              log.errorPaneLines());
}

TEST_F(FixturePatching, DigitalVideoPatchesAreIgnored)
{
    ShowParts parts;
    parts.elements.push_back(dimmerElement(101, 1));
    parts.fixtures.push_back(fixtureOfType(1, 0, dimmerModelKey, {101}));
    ASSERT_EQ(0u, loadShowBytes(showBytes(parts)).code);
    // The reader has no class of this kind: the record is put into the loaded show.
    auto *video = new DigitalVideoPatchRecord;
    video->outputNodeId = node;
    video->patchPointType = 0;
    show().elements.find(101)->patchRecords.insert(show().elements.find(101)->patchRecords.end(),
                                                   video);
    runConverter(&Converters::convertFunctionShowComponent);
    context.controllerIdLookup[node] = controllerId;
    log.lines.clear();
    runConverter(&Converters::convertFixtureAndElementShowComponents);
    EXPECT_EQ(QStringList{QStringLiteral("Ignoring patch for digital video on controller id 1")},
              log.errorPaneLines());
    EXPECT_TRUE(patchesOf(101).empty());
}
