/*
 * Generates a large version-1 show file together with the counts that its converted version-2
 * project must hold. Generator::run first lays out the outputs and then the fixtures, which every
 * later block indexes by place. It then writes each component block through the v1 writers and
 * joins them with showWithBlocks. As each block method writes, it records what the conversion
 * should produce: object counts per array through expect, and summed contents under text labels.
 * expectedCounts and countsInDatabase return maps with the same keys, array names or labels, so a
 * test compares them directly. LargeShowSize::scaled shrinks the record counts for faster runs.
 */
#include "support/conversion/large_show_generator.h"

#include "model/dali/dali_interface.h"
#include "model/dali/dali_scene.h"
#include "model/patching/fixture_element.h"
#include "model/pixels/pixel_matrix.h"
#include "programming/scene.h"
#include "programming/timeline.h"
#include "project_store/archive/database.h"
#include "project_store/schema/project_schema.h"
#include "support/conversion/reopened_package.h"
#include "support/v1_controller_writer.h"
#include "support/v1_fixture_writer.h"
#include "support/v1_panel_writer.h"
#include "support/v1_record_block.h"
#include "support/v1_show_writer.h"
#include "support/v1_timeline_writer.h"
#include "support/v1_trigger_writer.h"

#include <QRect>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace TestSupport {

namespace {

using namespace V1Test;

// Record version passed to every writer, so all blocks share one show version.
constexpr std::uint16_t version = 454;

// Array ids of the version-2 project.
namespace Arrays {
// Array ids as in the array table; arrayName turns them into the table's names for the count maps.
constexpr std::uint32_t fixture = 2;
constexpr std::uint32_t fixtureElement = 3;
constexpr std::uint32_t fixtureInstance = 4;
constexpr std::uint32_t group = 5;
constexpr std::uint32_t scene = 6;
constexpr std::uint32_t mediaClip = 7;
constexpr std::uint32_t pixelMatrix = 8;
constexpr std::uint32_t frameArray = 9;
constexpr std::uint32_t customPreset = 10;
constexpr std::uint32_t font = 11;
constexpr std::uint32_t daliInterface = 12;
constexpr std::uint32_t daliScene = 13;
constexpr std::uint32_t timeline = 14;
constexpr std::uint32_t cuelist = 15;
constexpr std::uint32_t trigger = 16;
constexpr std::uint32_t condition = 17;
constexpr std::uint32_t action = 18;
constexpr std::uint32_t controller = 19;
constexpr std::uint32_t remoteDevice = 20;
constexpr std::uint32_t powerSupply = 21;
constexpr std::uint32_t panelConfiguration = 22;
constexpr std::uint32_t panelPage = 24;
constexpr std::uint32_t panelPageSwitcher = 25;
constexpr std::uint32_t panelControl = 26;
constexpr std::uint32_t triggerScript = 29;
constexpr std::uint32_t universe = 30;
constexpr std::uint32_t fixtureModel = 34;
} // namespace Arrays

// The contents counted across an array.
const char *const patchRecords = "fixture_element: patch records";
// Labels used as keys both in expectedContents and in countsInDatabase, so each must be spelt the
// same in both and differ from every array name.
const char *const timelineElements = "timeline: elements";
const char *const lookElements = "scene: look elements";
const char *const placements = "pixel_matrix: placements";
const char *const daliAddresses = "dali_interface: patched addresses";
const char *const daliLevels = "dali_scene: levels";

// Version-1 functions: intensity, pan, tilt, cyan, magenta, yellow.
constexpr std::uint16_t intensity = 0;
// Written as the functionId of each parameter of a fixture element.
constexpr std::uint16_t pan = 3;
constexpr std::uint16_t tilt = 4;
constexpr std::uint16_t cyan = 5;
constexpr std::uint16_t magenta = 6;
constexpr std::uint16_t yellow = 7;

// Version-1 patch kinds.
constexpr std::uint16_t dmxPatch = 1;
// Patch kinds; patchOn writes the supply and port for kinetPatch and a universe for every other
// kind.
constexpr std::uint16_t artNetPatch = 4;
constexpr std::uint16_t kinetPatch = 16;
constexpr std::uint16_t sacnPatch = 32;
constexpr std::uint16_t remoteDmxPatch = 1024;

// Channels per output; addFixture fills an output only up to this number.
constexpr unsigned universeChannels = 512;
// The KiNET supply type every controller drives: a model of eight ports.
constexpr std::uint32_t supplyType = 10;
// Each controller gets one KiNET output per port of its supply.
constexpr unsigned supplyPorts = 8;
// The id of each controller's own supply, and the supply every KiNET patch names.
constexpr std::uint16_t supplyId = 0;
// A second supply of that type, on the second controller, at the address of the first
// controller's: the conversion merges the two.
constexpr std::uint16_t duplicateSupplyId = 1;
// The remote device whose DMX universe the first controller drives, and the DALI unit.
constexpr std::uint8_t ioUnitType = 0;
// Remote-device type of the DALI unit, written by remoteDeviceBlock.
constexpr std::uint8_t daliUnitType = 5;

// The last three fixtures are of the failed type, so every expected fixture count subtracts them.
constexpr unsigned failedFixtures = 3;
// daliBlock spreads the DALI fixtures over two interfaces of 64 short addresses each.
constexpr unsigned daliInterfaces = 2;
constexpr unsigned shortAddresses = 64;
// User groups take ids from 10 up, clear of the system groups 0 to 2.
constexpr std::uint16_t firstUserGroup = 10;
// Counts written by dynamicTextBlock; timeline text elements pick presets modulo textPresets.
constexpr unsigned fonts = 4;
constexpr unsigned textSlots = 3;
constexpr unsigned textPresets = 8;
const char *const fontFamily = "DejaVu Sans";
// Script texts written into custom presets, script conditions and script actions.
const char *const presetScript = "function pixel() return 1, 2, 3 end";
const char *const conditionScript = "return true";
const char *const actionScript = "local level = 1";

// ---- Fixture types ----

enum class Kind { Dimmer, Bar, Head, Wash, Dali, Failed };

// modelKey holds a model number shifted left by six with a mode in the low bits. For example, (9
// << 6) | 1 is model 9, mode 1, as the expected error line for the failed type reports.
struct FixtureType
{
    std::string name;
    std::uint16_t manufacturer;
    std::uint16_t modelKey;
    std::uint16_t modelClass;
    // Per element, its parameters' functions on consecutive channels.
    std::vector<std::vector<std::uint16_t>> elements;
    // False for the DALI and failed types; addFixture patches them on no output.
    bool patched;
};

// Returns references to function-local statics, so callers may keep them.
const FixtureType &fixtureType(Kind kind)
{
    // The dimmer and the DALI ballast are the test library's; the other three are described
    // by the show alone, and the failed type neither (version-1 class 7 has no counterpart).
    static const FixtureType dimmer{"Test Dimmer", 0, 1 << 6, 1, {{intensity}}, true};
    static const FixtureType bar{"Generated Bar",
                                 50,
                                 1 << 6,
                                 5,
                                 {{intensity, cyan, magenta, yellow},
                                  {intensity, cyan, magenta, yellow},
                                  {intensity, cyan, magenta, yellow}},
                                 true};
    static const FixtureType head{
        "Generated Head", 50, 2 << 6, 2, {{intensity, pan, tilt}, {cyan, magenta, yellow}}, true};
    static const FixtureType wash{
        "Generated Wash", 50, 3 << 6, 3, {{intensity, cyan, magenta, yellow}}, true};
    static const FixtureType dali{"DALI Ballast", 0, 13 << 6, 9, {{intensity}}, false};
    static const FixtureType failed{"Failed Type", 77, (9 << 6) | 1, 7, {{intensity}}, false};
    switch (kind) {
    case Kind::Dimmer: return dimmer;
    case Kind::Bar: return bar;
    case Kind::Head: return head;
    case Kind::Wash: return wash;
    case Kind::Dali: return dali;
    case Kind::Failed: break;
    }
    // Kind::Failed breaks out of the switch and lands here.
    return failed;
}

// The mix of the patched fixtures: of every twenty, six dimmers, six bars, four heads and
// four washes.
Kind regularKind(unsigned index)
{
    // Example: index 25 gives place 5, a dimmer, and index 33 gives place 13, a head.
    const unsigned place = index % 20;
    return place < 6 ? Kind::Dimmer : place < 12 ? Kind::Bar : place < 16 ? Kind::Head : Kind::Wash;
}

// Counts parameters over all elements: a bar has 3×4 = 12 channels and a head has 3+3 = 6.
unsigned channelsOf(const FixtureType &type)
{
    unsigned channels = 0;
    for (const auto &element : type.elements)
        channels += unsigned(element.size());
    return channels;
}

// ---- Outputs ----

// One universe a fixture can be patched on.
struct Output
{
    // used is the number of channels already taken, and it is also the start channel of the next
    // patch.
    std::uint16_t node;
    std::uint16_t kind;
    std::uint16_t universe; // or the port of a KiNET supply
    unsigned used = 0;
};

// start is the channel within the output; the caller passes the output's used count.
PatchValues patchOn(const Output &output, std::uint16_t start)
{
    PatchValues patch;
    patch.kind = output.kind;
    patch.outputNodeId = output.node;
    patch.startChannel = start;
    if (output.kind == kinetPatch) {
        patch.powerSupplyId = supplyId;
        patch.port = output.universe;
    } else {
        patch.universe = output.universe;
    }
    return patch;
}

// ---- Keys ----

Key timelineKey(std::uint8_t kind, std::uint16_t number)
{
    // The number is stored big-endian in b1 and b2: 300 gives b1 = 1 and b2 = 44.
    Key k;
    k.kind = kind;
    k.b1 = std::uint8_t(number >> 8);
    k.b2 = std::uint8_t(number & 0xFF);
    return k;
}

// Kind 2 keys a fixture element, with the fixture in b1 and b2 and the element in b3 and b4.
Key timelineElementKey(std::uint16_t fixture, std::uint16_t element)
{
    Key k = timelineKey(2, fixture);
    k.b3 = std::uint8_t(element >> 8);
    k.b4 = std::uint8_t(element & 0xFF);
    return k;
}

Colour colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    Colour c;
    c.red = red;
    c.green = green;
    c.blue = blue;
    return c;
}

// Two gradient points: black, and white at position 0xFFFF with id 1.
std::vector<GradientPointValues> blackToWhite()
{
    GradientPointValues black;
    black.colour = colour(0, 0, 0);
    GradientPointValues white;
    white.position = 0xFFFF;
    white.id = 1;
    white.colour = colour(255, 255, 255);
    return {black, white};
}

// Parameter record at the show's version, built by the given writer.
std::string parameters(const std::function<void(ShowBytes &)> &write)
{
    return parameterBytes(version, write);
}

// Records numbered from 1, each named after its kind and number.
template <class Values>
std::vector<Values> numberedRecords(unsigned count, const std::string &kind)
{
    // Ids run from 1 to count; id 3 of kind "Palette" is named "Palette 3".
    std::vector<Values> records(count);
    for (unsigned i = 0; i < count; ++i) {
        records[i].id = std::uint16_t(i + 1);
        records[i].name = kind + " " + std::to_string(i + 1);
    }
    return records;
}

// Ids missing from the table fall back to "array N", so a count is never dropped.
std::string arrayName(std::uint32_t arrayId)
{
    for (const Archive::ArrayInitialiser &row : arrayInit) {
        if (row.arrayId == arrayId)
            return row.name.toStdString();
    }
    return "array " + std::to_string(arrayId);
}

// Single use: run moves m_show out, so the counts recorded by one run are not kept.
class Generator
{
public:
    explicit Generator(const LargeShowSize &size) : m_size(size) {}

    LargeShow run();

private:
    // id is the fixture's 1-based place in m_fixtures, and elementIds follow the type's element
    // order.
    struct Fixture
    {
        std::uint16_t id;
        Kind kind;
        std::vector<std::uint16_t> elementIds;
    };

    void makeOutputs();
    void makeFixtures();
    void addFixture(Kind kind, const std::string &name);
    std::string outputNodeBlock() const;
    std::string remoteDeviceBlock();
    std::string groupBlock();
    std::string pixelMatrixBlock();
    std::string paletteBlock();
    std::string customPresetBlock();
    std::string mediaClipBlock() const;
    std::string mediaSlotBlock() const;
    std::string dynamicTextBlock() const;
    std::string timelineBlock();
    TimelineValues makeTimeline(std::uint16_t id);
    FragmentValues fixtureEffect(std::uint16_t id, unsigned variant, std::vector<Key> rows) const;
    std::string daliBlock();
    std::string panelBlock();
    std::string triggerBlock();
    std::string webInterfaceBlock() const;

    // Regular fixtures by their place among them, cycling.
    const Fixture &regular(unsigned place) const { return m_fixtures[place % m_regularCount]; }
    // Cycles within one kind; m_byKind.at throws when no regular fixture has that kind.
    const Fixture &regularOfKind(Kind kind, unsigned place) const;

    // Overwrites, so a later call for the same array replaces an earlier count.
    void expect(std::uint32_t arrayId, std::uint32_t count)
    {
        m_show.expectedObjects[arrayId] = count;
    }

    LargeShowSize m_size;
    LargeShow m_show;
    std::vector<Output> m_outputs;
    // The order is relied on: daliBlock reads DALI fixtures from m_regularCount onwards, and
    // groupBlock finds the first failed fixture from the back.
    std::vector<Fixture> m_fixtures; // regular, then DALI, then of the failed type
    std::vector<FixtureElementValues> m_elementRecords;
    std::vector<FixtureValues> m_fixtureRecords;
    // Regular places by kind, in the order they were added.
    std::map<Kind, std::vector<unsigned>> m_byKind; // places of regular fixtures
    unsigned m_regularCount = 0;
    // Element ids run from 1 across every fixture, including the failed ones.
    std::uint16_t m_nextElementId = 1;
    // Excludes the failed fixtures' elements, which the conversion does not produce.
    unsigned m_convertedElements = 0;
    // Counts only elements that got a patch, which the DALI and failed types never do.
    unsigned m_patchedElements = 0;
    // Both counters grow while timelines are made and are capped by the size; timelineBlock turns
    // them into expected counts.
    unsigned m_frameArrays = 0;
    unsigned m_textElements = 0;
};

LargeShow Generator::run()
{
    // Outputs come first because addFixture patches onto them. Fixtures come before the blocks
    // because every later block refers to fixtures by place.
    makeOutputs();
    makeFixtures();

    SharedShowDataValues shared;
    // The first controller is the network primary.
    shared.defaultControllerNumber = 1;

    // The blocks are keyed by component name; each method runs in the order written here, and
    // later ones read state that earlier ones set.
    std::map<std::string, std::string> blocks;
    blocks["output nodes"] = outputNodeBlock();
    blocks["remote devices"] = remoteDeviceBlock();
    blocks["fixture elements"] = fixtureElementsBlock(version, m_elementRecords);
    blocks["fixtures"] = fixturesBlock(version, m_fixtureRecords);
    blocks["reference groups"] = groupBlock();
    blocks["pixel matrices"] = pixelMatrixBlock();
    blocks["palettes"] = paletteBlock();
    blocks["custom presets"] = customPresetBlock();
    blocks["media clips"] = mediaClipBlock();
    blocks["media slots"] = mediaSlotBlock();
    blocks["dynamic text"] = dynamicTextBlock();
    blocks["timelines"] = timelineBlock();
    blocks["DALI"] = daliBlock();
    blocks["touch-panel controllers"] = panelBlock();
    blocks["triggers"] = triggerBlock();
    blocks["custom web interface"] = webInterfaceBlock();
    m_show.bytes = V1ShowWriter::showWithBlocks(version, blocks, ShowHeader(), shared);

    // The lines of the known faults and of what the tool reports instead of converting, in
    // the order of the conversion's steps.
    m_show.expectedErrorLines = QStringList{
        QStringLiteral("Failed to convert fixture type Failed Type - unable to find the fixture "
                       "model for manufacturer 77, model 9, modeId 1"),
        QStringLiteral("Multiple power supplies with IP address 10.1.0.1 detected, attempting "
                       "merge"),
        QStringLiteral("Merge succeeded. All power supplies with IP address 10.1.0.1 have been "
                       "merged."),
        QStringLiteral("Failed to convert group contents in group Broken Group, because the "
                       "fixture Failed Fixture 1 wasn't converted"),
        QStringLiteral("Custom web interfaces are not migrated. They have to be imported into "
                       "Orinth 2 after migration.")};
    // Moves out the bytes and the expectations; the generator is spent afterwards.
    return std::move(m_show);
}

// Per controller: DMX universe 0, Art-Net universes 0 and 1, sACN universes 1 and 2 and the
// eight ports of its KiNET supply; the first controller also drives the DMX universe of a
// remote device.
void Generator::makeOutputs()
{
    // Thirteen outputs per controller: 5 universes plus 8 KiNET ports. With two controllers this
    // makes 26, plus the remote device's output added below.
    for (std::uint16_t node = 0; node < m_size.controllers; ++node) {
        m_outputs.push_back({node, dmxPatch, 0});
        m_outputs.push_back({node, artNetPatch, 0});
        m_outputs.push_back({node, artNetPatch, 1});
        m_outputs.push_back({node, sacnPatch, 1});
        m_outputs.push_back({node, sacnPatch, 2});
        for (std::uint16_t port = 0; port < supplyPorts; ++port)
            m_outputs.push_back({node, kinetPatch, port});
    }
    m_outputs.push_back({0, remoteDmxPatch, 0});

    // Universes: each controller's DMX universe 0 and the Art-Net and sACN universes it
    // declares, every port of every supply but the merged one, and the remote device's.
    const unsigned supplies = m_size.controllers + 1;
    // With two controllers: 2×5 + 2×8 + 1 = 27 universes, because the merged duplicate supply adds
    // no ports, and 2 power supplies.
    expect(Arrays::controller, m_size.controllers);
    expect(Arrays::universe, m_size.controllers * 5 + (supplies - 1) * supplyPorts + 1);
    expect(Arrays::powerSupply, supplies - 1);
}

void Generator::addFixture(Kind kind, const std::string &name)
{
    const FixtureType &type = fixtureType(kind);
    // The id is the next 1-based place, since the fixture is pushed last.
    Fixture fixture{std::uint16_t(m_fixtures.size() + 1), kind, {}};

    FixtureValues record;
    record.id = fixture.id;
    record.fixtureNumber = fixture.id;
    record.spec.name = type.name;
    record.spec.manufacturerId = type.manufacturer;
    record.spec.modelKey = type.modelKey;
    record.spec.modelClass = type.modelClass;
    record.spec.positions.clear();
    for (std::size_t e = 0; e < type.elements.size(); ++e)
        record.spec.positions.emplace_back(std::uint16_t(e * 10), 0);
    record.gui.name = name;
    // Fixtures lie on a grid 100 wide: id 123 sits at x 230, y 10.
    record.gui.x = 10u * (fixture.id % 100);
    record.gui.y = 10u * (fixture.id / 100);

    // A fixture sits on the next output in turn that has room for it, so that every kind of
    // output carries fixtures whatever the show's size.
    Output *output = nullptr;
    if (type.patched) {
        const unsigned channels = channelsOf(type);
        // The search starts at output number (fixtures so far) modulo the output count and wraps
        // around. With 27 outputs, the fixture at place 30 tries output 3 first. An output is
        // taken when used + channels ≤ 512.
        for (std::size_t tried = 0; tried < m_outputs.size() && !output; ++tried) {
            Output &candidate = m_outputs[(m_fixtures.size() + tried) % m_outputs.size()];
            if (candidate.used + channels <= universeChannels)
                output = &candidate;
        }
        // Every output was full, so the sizes ask for more channels than the outputs hold.
        if (!output)
            throw std::logic_error("the generated show has more channels than universes");
    }

    for (std::size_t e = 0; e < type.elements.size(); ++e) {
        const std::vector<std::uint16_t> &functions = type.elements[e];
        FixtureElementValues element;
        element.model.id = m_nextElementId++;
        element.model.name = "Cell " + std::to_string(e + 1);
        for (std::size_t p = 0; p < functions.size(); ++p) {
            ParameterValues parameter;
            parameter.functionId = functions[p];
            // Parameters sit on consecutive channels from the element's start.
            parameter.patchOffset = std::uint16_t(p);
            element.model.parameters.push_back(parameter);
        }
        element.model.patchPoints = {{0, std::uint16_t(functions.size())}};
        element.fixtureId = fixture.id;
        if (output) {
            // A bar on a fresh output gets its elements at channels 0, 4 and 8, and the output's
            // used count becomes 12.
            element.patches.push_back(patchOn(*output, std::uint16_t(output->used)));
            output->used += unsigned(functions.size());
            ++m_patchedElements;
        }
        fixture.elementIds.push_back(element.model.id);
        record.elementIds.push_back(element.model.id);
        m_elementRecords.push_back(std::move(element));
    }
    // Failed fixtures still write their elements but are not counted as converted.
    if (kind != Kind::Failed)
        m_convertedElements += unsigned(type.elements.size());
    m_fixtureRecords.push_back(std::move(record));
    m_fixtures.push_back(std::move(fixture));
}

void Generator::makeFixtures()
{
    // Regular fixtures are the total minus the DALI and failed fixtures; regular() cycles over
    // this count.
    m_regularCount = m_size.fixtures - m_size.daliFixtures - failedFixtures;
    for (unsigned place = 0; place < m_regularCount; ++place) {
        const Kind kind = regularKind(place);
        // Records the place before addFixture, so a place matches the fixture's index in
        // m_fixtures.
        m_byKind[kind].push_back(place);
        addFixture(kind, "Fixture " + std::to_string(place + 1));
    }
    for (unsigned i = 0; i < m_size.daliFixtures; ++i)
        addFixture(Kind::Dali, "Ballast " + std::to_string(i + 1));
    for (unsigned i = 0; i < failedFixtures; ++i)
        addFixture(Kind::Failed, "Failed Fixture " + std::to_string(i + 1));

    // DALI fixtures count as converted; only the three failed ones are taken off.
    const unsigned converted = m_size.fixtures - failedFixtures;
    expect(Arrays::fixtureModel, converted);
    expect(Arrays::fixture, converted);
    expect(Arrays::fixtureInstance, converted);
    expect(Arrays::fixtureElement, m_convertedElements);
    m_show.expectedContents[patchRecords] = m_patchedElements;
}

const Generator::Fixture &Generator::regularOfKind(Kind kind, unsigned place) const
{
    const std::vector<unsigned> &places = m_byKind.at(kind);
    return m_fixtures[places[place % places.size()]];
}

std::string Generator::outputNodeBlock() const
{
    std::vector<NodeValues> nodes;
    for (std::uint16_t id = 0; id < m_size.controllers; ++id) {
        NodeValues node;
        node.id = id;
        // Controller n (from 1) has node id n−1, which triggers and actions use as
        // controllerNumber.
        node.spec.typeByte = 9; // a lighting controller
        node.spec.number = std::uint16_t(id + 1);
        node.spec.name = "Controller " + std::to_string(id + 1);
        node.spec.serialNumber = "SN" + std::to_string(1000 + id);
        // id 2 gives 0x0A000201, that is 10.0.2.1.
        node.spec.ipAddress = 0x0A000001u + (std::uint32_t(id) << 8); // 10.0.<id>.1
        node.spec.subnetMask = 0xFFFF0000u;
        node.auxIds = {0, 1};
        node.sacn = {{1, 100}, {2, 100}};
        // Each supply has an address of its own: 10.1.<id>.1.
        node.supplies = {
            powerSupply(supplyId, supplyType, id + 1u, 0x0A010001u + (std::uint32_t(id) << 8))};
        nodes.push_back(node);
    }
    // The duplicate of the first controller's supply, on the second controller.
    if (nodes.size() > 1)
        nodes[1].supplies.push_back(
            powerSupply(duplicateSupplyId, supplyType, 1000, nodes[0].supplies[0].ipAddress));
    // Node 0 maps its universe 0 to the remote input and output unit. This matches the
    // remoteDmxPatch output that makeOutputs added on node 0, and assumes at least one controller.
    RDKeyBytes ioUnit;
    ioUnit.typeWord = ioUnitType;
    ioUnit.index = 1;
    nodes[0].universes = {{0, ioUnit}};

    ShowBytes block(version);
    writeOutputNodeComponent(block, nodes);
    return block.data();
}

// An input and output unit (with the DMX universe), a button panel, an audio unit and the
// DALI unit of the first DALI interface.
std::string Generator::remoteDeviceBlock()
{
    // Every remote device is the first of its type (index 1).
    auto key = [](std::uint8_t type) {
        RDKeyBytes k;
        k.typeWord = type;
        k.index = 1;
        return k;
    };
    // kind and the controller the device hangs on.
    auto settings = [](std::uint8_t kind, std::uint8_t controller) {
        RDSettingsValues values;
        values.kind = kind;
        values.controllerId = controller;
        return values;
    };
    const RDSettingsValues io = settings(0, 0);
    const RDSettingsValues panel = settings(1, 0);
    // The audio and DALI units hang on controller 1, the others on controller 0.
    const RDSettingsValues audio = settings(2, 1);
    RDSettingsValues dali = settings(3, 1);
    // The DALI unit belongs to the first DALI interface, id 0.
    dali.daliInterfaceId = 0;
    ShowBytes block(version);
    writeQENComponent(
        block, {{key(ioUnitType), io}, {key(3), panel}, {key(4), audio}, {key(daliUnitType), dali}},
        {{key(ioUnitType), "QEN-1"}});
    // One object per settings entry written above.
    expect(Arrays::remoteDevice, 4);
    return block.data();
}

std::string Generator::groupBlock()
{
    // Builds a group record from its id, number and name; members and type fields stay empty until
    // the caller fills them.
    auto group = [](std::uint16_t id, std::uint32_t number, const std::string &name) {
        GroupValues g;
        g.id = id;
        g.groupNumber = number;
        g.name = name;
        return g;
    };
    std::vector<GroupValues> groups;
    // The version-1 system groups: everything, the pixel matrices, and one that has no
    // counterpart.
    GroupValues all = group(0, 0, "All");
    // As used here, the first idKey field says what the member is: 1 for a fixture, 3 for a group
    // and 4 for a pixel matrix.
    all.members = {idKey(1, regular(0).id)};
    GroupValues matrices = group(1, 0, "Matrices");
    for (std::uint16_t m = 1; m <= m_size.pixelMatrices; ++m)
        matrices.members.push_back(idKey(4, m));
    groups.push_back(all);
    groups.push_back(matrices);
    groups.push_back(group(2, 0, "Other"));

    for (unsigned g = 0; g < m_size.userGroups; ++g) {
        // Group g has id 10+g and number g+1, and takes fixturesPerGroup regular fixtures from
        // place g×fixturesPerGroup, cycling.
        GroupValues user =
            group(std::uint16_t(firstUserGroup + g), g + 1, "Group " + std::to_string(g + 1));
        for (unsigned f = 0; f < m_size.fixturesPerGroup; ++f)
            user.members.push_back(idKey(1, regular(g * m_size.fixturesPerGroup + f).id));
        // Every tenth holds the group before it.
        if (g % 10 == 9)
            user.members.push_back(idKey(3, std::uint16_t(firstUserGroup + g - 1)));
        groups.push_back(user);
    }
    // The default group of the dimmers' type.
    const std::uint16_t typeGroupId = std::uint16_t(firstUserGroup + m_size.userGroups);
    // The group id follows the last user group: with 50 user groups it is 60, numbered 51.
    GroupValues dimmers = group(typeGroupId, m_size.userGroups + 1, "Dimmers");
    dimmers.manufacturerId = fixtureType(Kind::Dimmer).manufacturer;
    dimmers.modelKey = fixtureType(Kind::Dimmer).modelKey;
    dimmers.members = {idKey(1, regularOfKind(Kind::Dimmer, 0).id)};
    groups.push_back(dimmers);
    // A known fault: a member of the type that is not converted.
    GroupValues broken =
        group(std::uint16_t(typeGroupId + 1), m_size.userGroups + 2, "Broken Group");
    // The last id minus 3 plus 1 is the first failed fixture, "Failed Fixture 1", which gives the
    // expected error line for this group.
    broken.members = {idKey(1, regular(1).id), idKey(1, m_fixtures.back().id - failedFixtures + 1)};
    groups.push_back(broken);

    // The four system groups of version 2, then the user's, the type's and the broken one.
    expect(Arrays::group, 4 + m_size.userGroups + 2);
    // Expected: four version-2 system groups, the user groups, Dimmers and Broken Group. The three
    // version-1 system groups are not counted.
    return referenceGroupsBlock(version, groups);
}

std::string Generator::pixelMatrixBlock()
{
    std::vector<MatrixValues> matrices =
        numberedRecords<MatrixValues>(m_size.pixelMatrices, "Matrix");
    for (MatrixValues &matrix : matrices) {
        // Width is one column per bar, and height 3 is one row per bar element.
        const unsigned m = matrix.id;
        matrix.matrixValue = m;
        matrix.width = std::uint16_t(m_size.barsPerMatrix);
        matrix.height = 3;
        for (unsigned b = 0; b < m_size.barsPerMatrix; ++b) {
            // Matrix m takes the bars at bar places (m−1)×barsPerMatrix onwards, cycling over the
            // bars.
            const Fixture &bar = regularOfKind(Kind::Bar, (m - 1u) * m_size.barsPerMatrix + b);
            for (std::size_t e = 0; e < bar.elementIds.size(); ++e) {
                PlacementValues placement;
                placement.fixtureId = bar.id;
                placement.elementId = bar.elementIds[e];
                placement.x = std::uint16_t(b);
                placement.y = std::uint16_t(e);
                matrix.placements.push_back(placement);
            }
        }
    }
    // Expected placements = matrices × bars per matrix × 3 elements per bar.
    expect(Arrays::pixelMatrix, m_size.pixelMatrices);
    m_show.expectedContents[placements] = m_size.pixelMatrices * m_size.barsPerMatrix
                                          * unsigned(fixtureType(Kind::Bar).elements.size());
    return pixelMatricesBlock(version, matrices);
}

std::string Generator::paletteBlock()
{
    std::vector<PaletteValues> palettes =
        numberedRecords<PaletteValues>(m_size.palettes, "Palette");
    for (PaletteValues &palette : palettes) {
        const unsigned p = palette.id;
        palette.paletteNumber = palette.id;
        for (unsigned l = 0; l < m_size.lookElementsPerPalette; ++l) {
            // The intensity of each fixture's first element.
            const Fixture &target = regular((p - 1u) * m_size.lookElementsPerPalette + l);
            // Each look element targets the first element of the fixture at regular place
            // (p−1)×lookElementsPerPalette + l.
            LkelValues lkel;
            lkel.targetId = target.elementIds.front();
            lkel.functionId = intensity;
            // Spreads the values over 16 bits: l = 1 gives 257.
            lkel.value = std::uint16_t((l * 257) & 0xFFFF);
            lkel.crossfadePath = 63; // none
            lkel.fxTable = 63;       // no effect
            lkel.fade = 150;
            palette.look.lkels.push_back(lkel);
        }
    }
    // Version-1 palettes become scenes.
    expect(Arrays::scene, m_size.palettes);
    m_show.expectedContents[lookElements] = m_size.palettes * m_size.lookElementsPerPalette;
    return palettesBlock(version, palettes);
}

std::string Generator::customPresetBlock()
{
    std::vector<CustomPresetValues> presets =
        numberedRecords<CustomPresetValues>(m_size.customPresets, "Preset");
    for (CustomPresetValues &preset : presets)
        preset.script = presetScript;
    // Every preset carries the same script.
    expect(Arrays::customPreset, m_size.customPresets);
    return recordBlock<CustomPresetValues>(version, presets, &writeCustomPreset);
}

std::string Generator::mediaClipBlock() const
{
    // Media clips add no expectation here; timelineBlock counts them together with the slots.
    return recordBlock<ClipValues>(version, numberedRecords<ClipValues>(m_size.mediaClips, "Clip"),
                                   &writeMediaClip);
}

std::string Generator::mediaSlotBlock() const
{
    return recordBlock<SlotValues>(version, numberedRecords<SlotValues>(m_size.mediaSlots, "Slot"),
                                   &writeMediaSlot);
}

std::string Generator::dynamicTextBlock() const
{
    DynamicTextValues text;
    // Four fonts with ids 0 to 3 and sizes 8, 10, 12 and 14.
    for (std::uint16_t f = 0; f < fonts; ++f) {
        FontValues font;
        font.id = f;
        font.name = "Font " + std::to_string(f);
        font.fontName = fontFamily;
        font.size = 8 + 2 * f;
        text.fonts.push_back(font);
    }
    for (std::uint16_t s = 0; s < textSlots; ++s)
        text.textSlots.push_back({s, "slot" + std::to_string(s), "value " + std::to_string(s)});
    for (std::uint16_t p = 0; p < textPresets; ++p) {
        TextPresetValues preset;
        preset.id = p;
        // Presets cycle over the fonts and four directions: preset 5 uses font 1 and direction 1.
        preset.font = p % fonts;
        preset.direction = p % 4;
        text.presets.push_back(preset);
    }
    ShowBytes block(version);
    writeDynamicText(block, text);
    return block.data();
}

// The effects a fixture row can carry, by variant: version-1 types 0 to 10.
FragmentValues Generator::fixtureEffect(std::uint16_t id, unsigned variant,
                                        std::vector<Key> rows) const
{
    // Variant 13 gives type 2, so any number maps to one of the eleven types.
    const std::uint32_t type = variant % 11;
    std::string record;
    std::vector<Colour> colours;
    switch (type) {
    // Type 0 writes colours only, so its parameter record stays empty.
    case 0: colours = {colour(std::uint8_t(id), 20, 30)}; break;
    case 1:
        record = parameters([](ShowBytes &b) {
            b.u16(3).u16(2);
            writeGradient(b, blackToWhite());
        });
        break;
    case 2:
        record = parameters(
            [](ShowBytes &b) { b.boolean(true).u32(2000).u16(5).u32(300).u16(77).u16(2); });
        break;
    case 3:
        record = parameters(
            [](ShowBytes &b) { b.boolean(false).u32(4).u32(1).u8(1).u16(2).u16(3).u16(1); });
        break;
    case 4: record = parameters([](ShowBytes &b) { b.u32(100).u32(50).u8(1); }); break;
    case 5: record = parameters([](ShowBytes &b) { b.u16(250).u32(0x8000); }); break;
    case 6:
        record = parameters([](ShowBytes &b) {
            b.boolean(true).u32(3000).u32(100).u32(1).u16(2).u16(3).u8(1).u16(0);
        });
        colours = {colour(255, 0, 0), colour(0, 255, 0), colour(0, 0, 255)};
        break;
    case 7:
        record = parameters([](ShowBytes &b) {
            b.boolean(true).u32(1500).u16(2).u16(3).u16(4).u16(30).u16(1).u16(90).u16(1);
        });
        colours = {colour(255, 255, 0), colour(0, 0, 64)};
        break;
    case 8:
        record = parameters([](ShowBytes &b) {
            b.u16(128).u16(300).boolean(true).u32(1000).u16(1).u16(200).u32(1);
            b.u8(1).u16(2).u16(3);
        });
        break;
    case 9:
        record = parameters([](ShowBytes &b) {
            b.u32(200).u16(9).u8(1).u8(0xFF).u8(1).u8(2).u8(3);
            writeGradient(b, blackToWhite());
        });
        break;
    // Type 10.
    default: record = parameters([](ShowBytes &b) { b.u8(1); }); break;
    }
    FragmentValues fragment;
    fragment.id = id;
    fragment.type = type;
    fragment.rows = std::move(rows);
    fragment.colours = std::move(colours);
    fragment.parameters = record;
    return fragment;
}

TimelineValues Generator::makeTimeline(std::uint16_t id)
{
    TimelineValues timeline;
    timeline.id = id;
    timeline.number = id + 1u;
    timeline.name = "Timeline " + std::to_string(id + 1);
    // Timeline id picks a matrix from 1 upwards; max(1, …) keeps the modulo off zero when the size
    // has no matrices.
    const std::uint16_t matrix = std::uint16_t(1 + id % std::max(1u, m_size.pixelMatrices));
    const Key onMatrix = timelineKey(4, matrix);

    // Element index e selects the content: 0 a palette, 1 and 2 pixel effects, 3 a preset text, 4
    // a font text, 5 DALI, 6 a group chase, and 7 onwards fixture effects.
    for (std::uint16_t e = 0; e < m_size.elementsPerTimeline; ++e) {
        FragmentValues element;
        bool placed = true;
        switch (e) {
        case 0:
            // A palette on the scenes row.
            element.type = 100;
            element.rows = {timelineKey(5, 0)};
            element.parameters =
                parameters([&](ShowBytes &b) { b.u32(1u + id % std::max(1u, m_size.palettes)); });
            break;
        case 1:
        case 2: {
            // Pixel effects on a matrix, each rendered into a frame array of its own.
            if (m_frameArrays >= m_size.frameArrayElements) {
                placed = false;
                break;
            }
            // The five kinds cycle over the whole show's frame-array elements, not per timeline.
            const unsigned kind = m_frameArrays++ % 5;
            element.rows = {onMatrix};
            if (kind == 0) {
                element.type = 200;
                // Refers to clip 1 + id modulo clips, so it always names a written clip.
                const std::uint32_t clip = 1u + id % std::max(1u, m_size.mediaClips);
                element.parameters = parameters([clip](ShowBytes &b) {
                    b.u32(clip).boolean(true).u32(800).u32(10).u32(2000);
                    b.u16(1).u8(1).u8(0).u16(64);
                });
            } else if (kind == 1) {
                element.type = 205;
                element.parameters = parameters([](ShowBytes &b) { b.u16(7).u16(30); });
            } else if (kind == 2) {
                element.type = 208;
                const std::uint32_t preset = 1u + id % std::max(1u, m_size.customPresets);
                element.parameters = parameters([preset](ShowBytes &b) {
                    b.u32(preset).boolean(true).u32(900);
                    writeProperties(b, {});
                });
            } else if (kind == 3) {
                element.type = 209;
                element.parameters = parameters([](ShowBytes &b) {
                    b.boolean(true).u32(5000).u16(10).u16(20).u16(30).u16(4).u16(50).u16(60);
                    writeGradient(b, blackToWhite());
                });
            } else {
                element.type = 211;
                const std::uint32_t slot = 1u + id % std::max(1u, m_size.mediaSlots);
                element.parameters = parameters([slot](ShowBytes &b) { b.u32(slot); });
            }
            break;
        }
        case 3:
            // A text of a dynamic-text preset.
            element.type = 210;
            element.rows = {onMatrix};
            element.colours = {colour(200, 0, 0)};
            element.text = "Now";
            // Uses preset id modulo 8, one of those written by dynamicTextBlock.
            element.parameters =
                textPresetElementParameters(version, id % textPresets, false, 2, 1);
            break;
        case 4: {
            // A text drawn with a font made for the matrix.
            if (m_textElements >= m_size.textElements) {
                placed = false;
                break;
            }
            ++m_textElements;
            TextElementValues text;
            text.sizePercent = 50;
            element.type = 201;
            element.rows = {onMatrix};
            element.colours = {colour(0, 0, 0), colour(255, 255, 0)};
            element.text = "Hello";
            element.fontName = fontFamily;
            element.parameters = textElementParameters(version, text);
            break;
        }
        case 5:
            // A level and a scene of the first DALI interface.
            element.type = id % 2 == 0 ? 300 : 301;
            // Even timelines get type 300 and odd ones 301, both on the row of DALI interface 0.
            element.rows = {timelineKey(6, 0)};
            element.parameters = parameters([](ShowBytes &b) { b.u8(5).u8(2); });
            break;
        case 6: {
            // A chase over a group.
            const std::uint16_t group =
                std::uint16_t(firstUserGroup + id % std::max(1u, m_size.userGroups));
            // Variant 6 is the type that carries three colours.
            element = fixtureEffect(e, 6, {timelineKey(3, group)});
            break;
        }
        default: {
            // Fixture effects on three fixtures, or on an element of a fixture.
            const unsigned place = id * m_size.elementsPerTimeline + e;
            std::vector<Key> rows;
            // Every fourth index keys the last element of one fixture; the others key three whole
            // fixtures. For timeline 2 with 20 elements, e = 9 gives place 49 and fixtures at
            // regular places 147 to 149.
            if (e % 4 == 0) {
                const Fixture &fixture = regular(place);
                rows.push_back(timelineElementKey(fixture.id, fixture.elementIds.back()));
            } else {
                for (unsigned r = 0; r < 3; ++r)
                    rows.push_back(timelineKey(1, regular(place * 3 + r).id));
            }
            element = fixtureEffect(e, e, rows);
            break;
        }
        }
        // Fallback for a capped element: one fixture effect on regular place id+e.
        if (!placed)
            element = fixtureEffect(e, e, {timelineKey(1, regular(id + e).id)});
        element.id = e;
        // Elements start 250 apart and last 200, so they never overlap: e = 3 runs from 1250 to
        // 1450.
        element.start = 500 + 250u * e;
        element.end = element.start + 200;
        timeline.fragments.push_back(std::move(element));
    }
    // The last element ends at 450 + 250×n, inside this length.
    timeline.length = 1000 + 250u * m_size.elementsPerTimeline;
    return timeline;
}

std::string Generator::timelineBlock()
{
    ShowBytes block(version);
    // The count goes first and each timeline is written right after it is built.
    block.u16(std::uint16_t(m_size.timelines));
    // One at a time: the records of a hundred thousand elements need not all be held.
    for (std::uint16_t id = 0; id < m_size.timelines; ++id)
        writeTimeline(block, makeTimeline(id));
    // Each timeline yields one timeline object and one cuelist.
    expect(Arrays::timeline, m_size.timelines);
    expect(Arrays::cuelist, m_size.timelines);
    m_show.expectedContents[timelineElements] = m_size.timelines * m_size.elementsPerTimeline;
    // Read only after every timeline is made, because makeTimeline counts the frame arrays and
    // text elements.
    expect(Arrays::frameArray, m_frameArrays);
    // The version-1 fonts and one for each text drawn on a matrix.
    expect(Arrays::font, fonts + m_textElements);
    // Clips and slots alike become clips.
    expect(Arrays::mediaClip, m_size.mediaClips + m_size.mediaSlots);
    return block.data();
}

// Two interfaces, the DALI fixtures on their short addresses in turn, two groups on each, and
// the scenes.
std::string Generator::daliBlock()
{
    std::vector<DALIFixtureValues> daliFixtures;
    // Each interface gets two groups with ids and numbers 0 and 1.
    std::vector<DALIInterfaceValues> interfaces(daliInterfaces);
    for (unsigned i = 0; i < daliInterfaces; ++i) {
        interfaces[i].id = std::uint16_t(i);
        interfaces[i].name = "DALI " + std::to_string(i + 1);
        for (std::uint16_t g = 0; g < 2; ++g) {
            DALIGroupValues group;
            group.id = g;
            group.groupNumber = g;
            group.name = "DALI group " + std::to_string(g + 1);
            group.members[g] = 0xFF;
            interfaces[i].groups.push_back(group);
        }
    }
    // DALI fixtures follow the regular ones in m_fixtures.
    const unsigned firstDali = m_regularCount;
    for (unsigned d = 0; d < m_size.daliFixtures; ++d) {
        // Fixture d = 70 goes to interface 1, short address 6.
        const unsigned onInterface = (d / shortAddresses) % daliInterfaces;
        const unsigned address = d % shortAddresses;
        DALIFixtureValues record;
        record.id = std::uint16_t(d);
        record.fixtureId = m_fixtures[firstDali + d].id;
        record.bytes6[0] = std::uint8_t(onInterface);
        record.bytes6[1] = std::uint8_t(address);
        daliFixtures.push_back(record);
        // The interface's table maps the short address to the DALI record id.
        interfaces[onInterface].addressTable[address] = d;
    }
    unsigned levels = 0;
    std::vector<DALISceneValues> scenes;
    for (std::uint16_t s = 0; s < m_size.daliScenes; ++s) {
        DALISceneValues scene;
        scene.id = s;
        scene.name = "DALI scene " + std::to_string(s + 1);
        // Scene s takes fixtures s, s+4, s+8 and so on, each at level d×3 truncated to a byte.
        for (unsigned d = s; d < m_size.daliFixtures; d += 4)
            scene.levels.emplace_back(d, std::uint8_t(d * 3));
        levels += unsigned(scene.levels.size());
        scenes.push_back(scene);
    }

    ShowBytes b(version);
    // The layout is each count followed by its records: interfaces, then fixtures, then scenes.
    b.u16(std::uint16_t(interfaces.size()));
    for (const DALIInterfaceValues &values : interfaces)
        writeDALIInterface(b, values);
    b.u16(std::uint16_t(daliFixtures.size()));
    for (const DALIFixtureValues &record : daliFixtures)
        writeDALIFixture(b, record);
    b.u16(std::uint16_t(scenes.size()));
    for (const DALISceneValues &scene : scenes)
        writeDALIScene(b, scene);
    // The show-wide emergency-test flags and two monthly schedules.
    b.u8(0).u8(1);
    // Two schedules of seven bytes each follow the two flag bytes.
    for (int schedule = 0; schedule < 2; ++schedule)
        b.u8(2).u8(1).u8(0).u8(1).u8(0).u8(0).u8(0);
    expect(Arrays::daliInterface, daliInterfaces);
    expect(Arrays::daliScene, m_size.daliScenes);
    m_show.expectedContents[daliAddresses] = m_size.daliFixtures;
    m_show.expectedContents[daliLevels] = levels;
    return b.data();
}

// One configuration of pages on one page switcher, each page with buttons that go to the
// next page and sliders.
std::string Generator::panelBlock()
{
    PanelConfiguration panel;
    panel.version = 60;
    panel.header = {{"name", QStringLiteral("Lobby")}, {"orientation", std::int64_t(1)}};
    std::vector<std::int32_t> pageIds;
    std::uint16_t controlId = 1;
    for (unsigned p = 0; p < m_size.panelPages; ++p) {
        const std::uint16_t pageId = std::uint16_t(10 + p);
        // The last page wraps to the first: with five pages, id 14 goes to 10.
        const std::int64_t nextPage = std::int64_t(10 + (p + 1) % m_size.panelPages);
        pageIds.push_back(pageId);
        PanelPage page;
        page.id = pageId;
        page.fields = {{"name", QStringLiteral("Page %1").arg(p + 1)},
                       {"pageSwitcherId", std::int64_t(1)}};
        panel.pages.push_back(page);
        for (unsigned c = 0; c < m_size.controlsPerPage; ++c) {
            PanelControl control;
            // Control ids run from 1 across every page.
            control.id = controlId++;
            control.control = {{"pageId", std::int64_t(pageId)},
                               {"geometry", QRect(int(c % 6) * 100, int(c / 6) * 60, 90, 50)},
                               {"key", QStringLiteral("c%1").arg(control.id)}};
            // Even controls are buttons and odd ones sliders.
            if (c % 2 == 0) {
                control.type = 1; // a button going to the next page
                control.fields = {{"function", std::int64_t(3)}};
                control.arguments = {{"pageId", nextPage},
                                     {"pageTransition", std::int64_t(1)},
                                     {"transitionDuration", std::int64_t(300)}};
            } else {
                control.type = 2; // a slider
                control.fields = {{"maximum", std::int64_t(100)},
                                  {"sliderValue", std::int64_t(50)}};
            }
            panel.controls.push_back(control);
        }
    }
    PanelPageSwitcher switcher;
    switcher.id = 1;
    switcher.fields = {{"pageIds", pageIds}};
    panel.pageSwitchers = {switcher};
    // The start page is id 10, the first page.
    panel.tail = {{"startPage", std::int64_t(10)}};

    WNBValues configuration;
    configuration.id = 1;
    configuration.name = "Lobby";
    configuration.data = writePanel(panel).toStdString();
    ShowBytes block(version);
    // One configuration record.
    block.u16(1);
    writeWNBConfiguration(block, configuration);
    expect(Arrays::panelConfiguration, 1);
    expect(Arrays::panelPage, m_size.panelPages);
    expect(Arrays::panelPageSwitcher, 1);
    expect(Arrays::panelControl, m_size.panelPages * m_size.controlsPerPage);
    return block.data();
}

// Scheduled triggers, each on a controller, with two conditions and three actions; a share of
// the conditions and actions run Lua scripts.
std::string Generator::triggerBlock()
{
    ShowBytes block(version);
    // The count goes first, and each trigger is written as soon as it is built.
    block.u16(std::uint16_t(m_size.triggers));
    unsigned scripts = 0;
    unsigned conditions = 0;
    unsigned actions = 0;
    for (std::uint16_t t = 0; t < m_size.triggers; ++t) {
        TriggerRecord trigger;
        trigger.id = t;
        trigger.type = 1;
        trigger.name = "Trigger " + std::to_string(t + 1);
        trigger.sortValue = t;
        trigger.number = std::uint16_t(t + 1);
        // Triggers cycle over controller numbers 1 to controllers.
        trigger.controllerNumber = std::uint16_t(1 + t % m_size.controllers);
        trigger.mask = MaskValues::everything();

        for (std::uint16_t c = 0; c < 2; ++c) {
            ConditionRecord condition;
            condition.id = c;
            condition.sortValue = c;
            condition.mask = MaskValues::everything();
            // One script budget serves both conditions and actions. Each trigger can take two
            // scripts, its second condition and its third action, until triggerScripts is used up.
            if (c == 1 && scripts < m_size.triggerScripts) {
                ++scripts;
                condition.type = 8;
                ShowBytes settings(version);
                // A script condition's settings are an empty byte vector followed by the script
                // text.
                writeByteVector(settings, std::string());
                settings.str(conditionScript);
                condition.settings = settings.data();
            } else {
                condition.type = c == 0 ? 3 : 5;
                condition.settings = parameters([t](ShowBytes &b) { b.u32(t).u32(1); });
            }
            trigger.conditions.push_back(condition);
            ++conditions;
        }

        // Group masters cycle over the user group ids from 10.
        const std::uint16_t group =
            std::uint16_t(firstUserGroup + t % std::max(1u, m_size.userGroups));
        for (std::uint16_t a = 0; a < 3; ++a) {
            ActionRecord action;
            action.id = a;
            action.sortValue = a;
            action.controllerNumber = trigger.controllerNumber;
            if (a == 0) {
                action.type = 0;
                action.settings = parameters([t](ShowBytes &b) { b.u32(t).u32(0).u16(1); });
            } else if (a == 1) {
                // A group master.
                action.type = 5;
                action.settings = parameters([group](ShowBytes &b) {
                    b.u32(group).u8(200).u16(0).u32(100).u16(0xFFFF).u32(0).u16(0xFFFF);
                });
            } else if (scripts < m_size.triggerScripts) {
                ++scripts;
                action.type = 13;
                action.script = actionScript;
            } else {
                action.type = 1;
                action.settings =
                    parameters([t](ShowBytes &b) { b.u32(t).u32(0).u16(1).u32(200); });
            }
            trigger.actions.push_back(action);
            ++actions;
        }
        writeTrigger(block, trigger);
    }
    expect(Arrays::trigger, m_size.triggers);
    expect(Arrays::condition, conditions);
    expect(Arrays::action, actions);
    // Script conditions and script actions both become trigger scripts.
    expect(Arrays::triggerScript, scripts);
    return block.data();
}

std::string Generator::webInterfaceBlock() const
{
    ShowBytes block(version);
    // The web files produce no objects; the tool reports them instead, which is the last expected
    // error line.
    writeWebFiles(block, {{"index.html", "<html><body>Lobby</body></html>"}}, "web");
    return block.data();
}

} // namespace

// The default sizes.
LargeShowSize LargeShowSize::full()
{
    return LargeShowSize();
}

LargeShowSize LargeShowSize::scaled(unsigned divisor)
{
    // The numbers of records shrink; what each record holds stays as it is.
    auto share = [divisor](unsigned count) { return std::max(1u, count / std::max(1u, divisor)); };
    // Divides each record count, never below 1, and treats a divisor of 0 as 1: 1000 over 20 gives
    // 50. Sizes per record, such as controllers, fixturesPerGroup, barsPerMatrix and
    // elementsPerTimeline, are left unchanged.
    LargeShowSize size;
    size.fixtures = share(size.fixtures);
    size.daliFixtures = share(size.daliFixtures);
    size.userGroups = share(size.userGroups);
    size.pixelMatrices = share(size.pixelMatrices);
    size.palettes = share(size.palettes);
    size.customPresets = share(size.customPresets);
    size.mediaClips = share(size.mediaClips);
    size.mediaSlots = share(size.mediaSlots);
    size.timelines = share(size.timelines);
    size.frameArrayElements = share(size.frameArrayElements);
    size.textElements = share(size.textElements);
    size.daliScenes = share(size.daliScenes);
    size.triggers = share(size.triggers);
    size.triggerScripts = share(size.triggerScripts);
    size.panelPages = share(size.panelPages);
    return size;
}

LargeShowSize LargeShowSize::twentieth()
{
    // A twentieth of each record count, by scaled(20).
    return scaled(20);
}

std::map<std::string, std::uint32_t> LargeShow::expectedCounts() const
{
    // The content labels and array names never collide, so merging both maps loses no entry.
    std::map<std::string, std::uint32_t> counts = expectedContents;
    for (const auto &[arrayId, count] : expectedObjects)
        counts[arrayName(arrayId)] = count;
    return counts;
}

namespace {

// The sum over the committed objects of the array.
template <class T, class Count>
std::uint32_t sumOver(std::uint32_t arrayId, std::uint32_t databaseId, Count count)
{
    // Sums count over the array's objects as the iterator yields them; the count is narrowed to 32
    // bits.
    std::uint32_t sum = 0;
    Archive::Iterator<T> objects = Archive::getIterator<T>(arrayId, databaseId);
    while (objects.next())
        sum += std::uint32_t(count(*objects.current()));
    return sum;
}

} // namespace

std::map<std::string, std::uint32_t> LargeShow::countsInDatabase(std::uint32_t databaseId) const
{
    std::map<std::string, std::uint32_t> counts;
    // Looks up only the arrays with an expectation, so both maps share their array keys.
    for (const auto &entry : expectedObjects)
        counts[arrayName(entry.first)] = Archive::getArrayObjectCount(entry.first, databaseId);
    counts[patchRecords] = sumOver<FixtureElement>(
        Arrays::fixtureElement, databaseId,
        [](const FixtureElement &element) { return element.getPatchRecords().size(); });
    counts[timelineElements] =
        sumOver<Timeline>(Arrays::timeline, databaseId,
                          [](const Timeline &timeline) { return timeline.getElementCount(); });
    counts[lookElements] = sumOver<Scene>(
        Arrays::scene, databaseId, [](const Scene &scene) { return scene.look.getLkels().size(); });
    counts[daliAddresses] = sumOver<DaliInterface>(
        Arrays::daliInterface, databaseId, [](const DaliInterface &daliInterface) {
            // A short address counts when it holds a fixture, not NoFixture.
            return std::count_if(
                daliInterface.shortAddresses.begin(), daliInterface.shortAddresses.end(),
                [](std::uint32_t fixture) { return fixture != DaliInterface::NoFixture; });
        });
    counts[daliLevels] = sumOver<DaliScene>(
        Arrays::daliScene, databaseId, [](const DaliScene &scene) { return scene.levels.size(); });
    counts[placements] =
        sumOver<PixelMatrix>(Arrays::pixelMatrix, databaseId,
                             [](const PixelMatrix &matrix) { return matrix.getFixtures().size(); });
    return counts;
}

std::map<std::string, std::uint32_t> LargeShow::countsIn(const ReopenedPackage &package) const
{
    // Counts the reopened package's database.
    return countsInDatabase(package.databaseId());
}

LargeShow generateLargeShow(const LargeShowSize &size)
{
    // A fresh Generator for each show, since run spends it.
    return Generator(size).run();
}

} // namespace TestSupport
