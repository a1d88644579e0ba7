#pragma once

// Version-1 fixtures for the fixture, KiNET-merge, group, pixel-matrix and palette tests:
// fixtures of one element each, their elements with patch records, and whole shows holding
// them with the records that name them.

#include "model/patching/fixture_element.h"
#include "model/patching/universe.h"
#include "support/conversion/conversion_run.h"
#include "support/v1_controller_writer.h"
#include "support/v1_fixture_writer.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace FixtureShows {

constexpr uint16_t version = 454;

// The standard test library's one-channel dimmer.
constexpr uint16_t dimmerModelKey = 1 << 6;

// An element of one intensity parameter (function 0) on one channel of patch point type 0,
// as the fixture of the id has it, patched as given.
inline V1Test::FixtureElementValues dimmerElement(
    uint16_t elementId, uint16_t fixtureId, const std::vector<V1Test::PatchValues> &patches = {})
{
    V1Test::FixtureElementValues element;
    element.model.id = elementId;
    element.model.name = "Dimmer";
    V1Test::ParameterValues intensity;
    intensity.functionId = 0;
    intensity.patchOffset = 0;
    element.model.parameters = {intensity};
    element.model.patchPoints = {{0, 1}};
    element.fixtureId = fixtureId;
    element.patches = patches;
    return element;
}

// A fixture of the library's type (manufacturer 0 and the model key) with its elements.
inline V1Test::FixtureValues fixtureOfType(uint16_t id, uint16_t manufacturer, uint16_t modelKey,
                                           const std::vector<uint16_t> &elementIds)
{
    V1Test::FixtureValues fixture;
    fixture.id = id;
    fixture.fixtureNumber = static_cast<uint16_t>(100 + id);
    fixture.spec.name = "Type";
    fixture.spec.manufacturerId = manufacturer;
    fixture.spec.modelKey = modelKey;
    fixture.spec.modelClass = 1;
    fixture.elementIds = elementIds;
    fixture.gui.name = "Fixture " + std::to_string(id);
    return fixture;
}

// A patch record of a universe-based kind (1 DMX, 2 Pathport, 4 Art-Net, 8 Net2, 32 sACN,
// 256 flip-dot, 1024 QEN DMX) on the output node.
inline V1Test::PatchValues universePatch(uint16_t kind, uint16_t node, uint16_t universe,
                                         uint16_t start, uint8_t patchPointType = 0)
{
    V1Test::PatchValues patch;
    patch.kind = kind;
    patch.outputNodeId = node;
    patch.universe = universe;
    patch.startChannel = start;
    patch.patchPointType = patchPointType;
    return patch;
}

inline V1Test::PatchValues kinetPatch(uint16_t node, uint16_t supply, uint16_t port, uint16_t start)
{
    V1Test::PatchValues patch;
    patch.kind = 16;
    patch.outputNodeId = node;
    patch.powerSupplyId = supply;
    patch.port = port;
    patch.startChannel = start;
    return patch;
}

// A lighting controller (version-1 type 9, a version-2 GRD) of the id, user number and
// name, at an address of a subnet.
inline V1Test::NodeValues outputNode(uint16_t id, uint16_t number, const std::string &name,
                                     uint32_t ipAddress = 0xC0A80101u,
                                     uint32_t subnetMask = 0xFFFFFF00u)
{
    V1Test::NodeValues node;
    node.id = id;
    node.spec.typeByte = 9;
    node.spec.number = number;
    node.spec.name = name;
    node.spec.ipAddress = ipAddress;
    node.spec.subnetMask = subnetMask;
    return node;
}

// A KiNET supply of the node; type 10 is a model of eight ports, 11 another.
inline V1Test::PowerSupplyValues kinetSupply(uint16_t id, uint32_t number, uint32_t address,
                                             uint32_t type = 10)
{
    return V1Test::powerSupply(id, type, number, address);
}

inline std::string outputNodes(const std::vector<V1Test::NodeValues> &nodes)
{
    V1Test::ShowBytes block(version);
    V1Test::writeOutputNodeComponent(block, nodes);
    return block.data();
}

struct ShowParts
{
    std::vector<V1Test::FunctionValues> functions;
    std::vector<V1Test::FixtureElementValues> elements;
    std::vector<V1Test::FixtureValues> fixtures;
    std::vector<V1Test::DALIFixtureValues> daliFixtures;
    std::vector<V1Test::DALIInterfaceValues> daliInterfaces;
    std::vector<V1Test::DALISceneValues> daliScenes;
    std::vector<V1Test::GroupValues> groups;
    std::vector<V1Test::MatrixValues> pixelMatrices;
    std::vector<V1Test::PaletteValues> palettes;
    // The output-node component, already written; empty for none.
    std::string outputNodes;
    // Further blocks by their names in V1ShowWriter::showWithBlocks, already written.
    std::map<std::string, std::string> otherBlocks;
};

// A fixture of one element (its id plus 100) of the library's dimmer, named as given.
inline void addDimmer(ShowParts &parts, uint16_t id, const std::string &name)
{
    parts.elements.push_back(dimmerElement(uint16_t(100 + id), id));
    V1Test::FixtureValues fixture = fixtureOfType(id, 0, dimmerModelKey, {uint16_t(100 + id)});
    fixture.gui.name = name;
    parts.fixtures.push_back(fixture);
}

// A fixture of one element (its id plus 100) of a type that neither the library nor the
// show's description gives (the version-1 class 7 has no version-2 class), so that the
// fixture step leaves it out with failedTypeLine.
inline void addFixtureOfFailedType(ShowParts &parts, uint16_t id, const std::string &name)
{
    parts.elements.push_back(dimmerElement(uint16_t(100 + id), id));
    V1Test::FixtureValues fixture = fixtureOfType(id, 77, (9 << 6) | 1, {uint16_t(100 + id)});
    fixture.spec.name = "Failed Type";
    fixture.spec.modelClass = 7;
    fixture.gui.name = name;
    parts.fixtures.push_back(fixture);
}

inline QString failedTypeLine()
{
    return QStringLiteral("Failed to convert fixture type Failed Type - unable to find the "
                          "fixture model for manufacturer 77, model 9, modeId 1");
}

// A patch record read back with its universe: (controller, driver, universe index, port,
// patch point type, start, count).
using PatchOnUniverse = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint16_t,
                                   std::int32_t, std::uint16_t, std::uint16_t>;

// The patches of the element the version-1 element became, in the reopened package, in
// order; a patch naming a universe the package lacks fails the test.
inline std::vector<PatchOnUniverse> patchesOnUniverses(TestSupport::ConversionRun &run,
                                                       uint16_t zithElementId)
{
    const auto found = run.context().fixtureElementIdLookup.find(zithElementId);
    if (found == run.context().fixtureElementIdLookup.end()) {
        ADD_FAILURE() << "element " << zithElementId << " was not converted";
        return {};
    }
    const auto element =
        run.package().object<FixtureElement>(FixtureElement::ArrayId, found->second);
    std::vector<PatchOnUniverse> result;
    for (const PatchRecord &record : element->getPatchRecords()) {
        const auto universe = run.package().object<Universe>(Universe::ArrayId, record.universeId);
        if (!universe.hasObject()) {
            ADD_FAILURE() << "a patch names the missing universe " << record.universeId;
            continue;
        }
        result.emplace_back(universe->controllerId, universe->output.driverType,
                            universe->output.index, universe->output.port, record.patchPointType,
                            record.start, record.count);
    }
    std::sort(result.begin(), result.end());
    return result;
}

inline std::string showBytes(const ShowParts &parts)
{
    std::map<std::string, std::string> blocks = {
        {"fixture elements", V1Test::fixtureElementsBlock(version, parts.elements)},
        {"fixtures", V1Test::fixturesBlock(version, parts.fixtures)},
        {"DALI",
         V1Test::daliBlock(version, parts.daliInterfaces, parts.daliFixtures, parts.daliScenes)}};
    if (!parts.functions.empty()) {
        V1Test::V1ShowWriter functions(version);
        functions.functionBlock(parts.functions);
        blocks["functions"] = functions.data();
    }
    if (!parts.outputNodes.empty())
        blocks["output nodes"] = parts.outputNodes;
    if (!parts.groups.empty())
        blocks["reference groups"] = V1Test::referenceGroupsBlock(version, parts.groups);
    if (!parts.pixelMatrices.empty())
        blocks["pixel matrices"] = V1Test::pixelMatricesBlock(version, parts.pixelMatrices);
    if (!parts.palettes.empty())
        blocks["palettes"] = V1Test::palettesBlock(version, parts.palettes);
    for (const auto &block : parts.otherBlocks)
        blocks[block.first] = block.second;
    return V1Test::V1ShowWriter::showWithBlocks(version, blocks);
}

} // namespace FixtureShows
