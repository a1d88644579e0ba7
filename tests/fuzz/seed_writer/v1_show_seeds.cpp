#include "seed_writer/v1_show_seeds.h"

#include "support/v1_fixture_writer.h"
#include "support/v1_show_writer.h"
#include "support/v1_timeline_writer.h"
#include "support/v1_trigger_writer.h"

namespace FuzzSeeds {

std::string showWith(uint16_t version, const std::map<std::string, std::string> &blocks)
{
    V1Test::V1ShowWriter w = V1Test::V1ShowWriter::emptyShow(version);
    const std::string &data = w.data();
    std::string out;
    size_t from = 0;
    for (const V1Test::Boundary &b : w.boundaries()) {
        auto replacement = blocks.find(b.block);
        out +=
            replacement != blocks.end() ? replacement->second : data.substr(from, b.offset - from);
        from = b.offset;
    }
    return out + data.substr(from);
}

std::string fixtureShow(uint16_t v)
{
    using namespace V1Test;
    FixtureElementValues element;
    element.model.id = 0;
    element.model.name = "cell";
    ParameterValues intensity;
    intensity.functionId = 1;
    element.model.parameters = {intensity};
    element.model.patchPoints = {PatchPointValues()};
    element.fixtureId = 0;
    PatchValues patch;
    patch.universe = 1;
    patch.startChannel = 1;
    element.patches = {patch};
    ShowBytes elements(v);
    elements.u16(1);
    fixtureElement(elements, element);

    FixtureValues fixtureValues;
    fixtureValues.id = 0;
    fixtureValues.elementIds = {0};
    ShowBytes fixtures(v);
    fixtures.u16(1);
    fixture(fixtures, fixtureValues);

    GroupValues group;
    group.id = 3;
    group.members = {idKey(1, 0)};
    ShowBytes groups(v);
    groups.u16(1);
    referenceGroup(groups, group);

    PaletteValues paletteValues;
    LkelValues lkel;
    lkel.functionId = 1;
    lkel.value = 200;
    paletteValues.look.lkels = {lkel};
    ShowBytes palettes(v);
    palettes.u16(1);
    palette(palettes, paletteValues);

    MatrixValues matrix;
    matrix.width = 4;
    matrix.height = 2;
    PlacementValues placement;
    placement.elementId = 0;
    matrix.placements = {placement};
    ShowBytes matrices(v);
    matrices.u16(1);
    pixelMatrix(matrices, matrix);

    FixtureShowBlocks blocks;
    blocks.elements = elements.data();
    blocks.fixtures = fixtures.data();
    blocks.groups = groups.data();
    blocks.palettes = palettes.data();
    blocks.pixelMatrices = matrices.data();
    return showWithFixtures(v, blocks);
}

std::string triggerShow(uint16_t v)
{
    using namespace V1Test;
    TriggerRecord trigger;
    trigger.id = 1;
    trigger.type = 1;
    trigger.name = "at noon";
    trigger.mask = MaskValues::everything();
    ConditionRecord condition;
    condition.id = 1;
    condition.type = 0;
    condition.settings = ShowBytes(v).u8(1).u8(4).u8(2).u16(1).data();
    condition.mask = MaskValues::everything();
    trigger.conditions = {condition};
    ActionRecord led;
    led.id = 1;
    led.type = 28;
    led.settings =
        ShowBytes(v).u8(8).u8(2).u16(7).u8(1).u16(2).u8(3).u16(4).u16(5).u8(6).u8(0).data();
    ActionRecord level;
    level.id = 2;
    level.type = 38;
    level.settings = ShowBytes(v).u32(1).u32(2).u16(3).u32(9).data();
    trigger.actions = {led, level};
    ShowBytes triggers(v);
    triggers.u16(1);
    writeTrigger(triggers, trigger);
    return showWith(v, {{"triggers", triggers.data()}});
}

std::string timelineShow(uint16_t v)
{
    using namespace V1Test;
    ShowBytes presets(v);
    CustomPresetValues preset;
    preset.id = 6;
    preset.name = "Fire";
    preset.script = "function pixel() end";
    presets.u16(1);
    writeCustomPreset(presets, preset);

    DynamicTextValues text;
    FontValues font;
    text.fonts = {font};
    TextPresetValues textPreset;
    textPreset.id = 2;
    text.presets = {textPreset};
    ShowBytes dynamicText(v);
    writeDynamicText(dynamicText, text);

    auto fragment = [](uint16_t id, uint32_t type, const std::string &parameters) {
        FragmentValues f;
        f.id = id;
        f.start = 1000 * id;
        f.end = 1000 * id + 500;
        f.type = type;
        f.parameters = parameters;
        return f;
    };
    TimelineValues timeline;
    timeline.id = 4;
    // The parameter records of these element types are written in the layout of version 229.
    if (v == 229)
        timeline.fragments = {
            fragment(1, 208, ShowBytes(v).u32(6).u8(0).u32(0).data()),
            fragment(2, 301, ShowBytes(v).u8(9).u8(0).data()),
            fragment(3, 210, ShowBytes(v).u32(2).u8(0).u32(1).data()),
        };
    ShowBytes timelines(v);
    timelines.u16(1);
    writeTimeline(timelines, timeline);
    return showWith(v, {{"custom presets", presets.data()},
                        {"dynamic text", dynamicText.data()},
                        {"timelines", timelines.data()}});
}

} // namespace FuzzSeeds
