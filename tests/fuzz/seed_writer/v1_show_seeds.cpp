/*
 * Builds version-1 show files for the seed corpus, one family at a time: fixtures, a trigger that
 * masters a group of those fixtures, plain triggers, timelines with presets and dynamic text, and
 * audio/video controllers. Each public function takes a file version and fills value structs for
 * the test-side writers. recordBlock turns each list of records into a block, and showWith places
 * the named blocks into that version's empty show. Checks on the version choose the layout: where
 * the calibration block sits, whether timeline fragments are added and whether the audio/video
 * fonts are written. groupTriggerShow reuses fixtureBlocks and adds a triggers block to it.
 */
#include "seed_writer/v1_show_seeds.h"

#include "support/v1_fixture_writer.h"
#include "support/v1_show_writer.h"
#include "support/v1_timeline_writer.h"
#include "support/v1_trigger_writer.h"

#include <vector>

namespace FuzzSeeds {

namespace {

// This is a small colour-matcher blob with one point, one named primary, two vertices and one
// triangle, and it is used as calibration data.
V1Test::BlobValues exampleBlob()
{
    V1Test::BlobValues b;
    b.points = {{0.5, 0.25}};
    b.primaries = {{"red", 1, 2, 3, "ABCDEFGHIJK"}};
    b.vertices = {{0.5, 0.25, 1.0, 0.5, 0.0, 7}, {0.125, 0.0, 2.0, 0.0, 0.0, 9}};
    b.triangles = {{1, 0, 1}};
    return b;
}

// The fixture elements with the calibration block where the version has one: before the
// elements from version 353, after them for versions 304 to 352. The calibration of fixture
// type (44, 0x40) carries a whole colour-matcher blob.
std::string elementsWithCalibrations(uint16_t v,
                                     const std::vector<V1Test::FixtureElementValues> &elements)
{
    using namespace V1Test;
    ShowBytes b(v);
    // The keyed and the legacy calibration layouts both carry the same blob string.
    const std::string blob = calibrationBlob(exampleBlob());
    // For example, version 353 writes the keyed block before the element count, version 320 writes
    // the legacy block after the elements, and version 303 writes no calibration at all.
    if (v >= 353)
        keyedCalibrationBlock(b, {{0, blob}}, {{44, 0x40, 0}});
    // The count is narrowed to 16 bits, and with the two elements used here it is 2.
    b.u16(static_cast<uint16_t>(elements.size()));
    for (const FixtureElementValues &e : elements)
        fixtureElement(b, e);
    if (v >= 304 && v <= 352)
        legacyCalibrationBlock(b, {{6, blob}});
    return b.data();
}

// One fixture of type (44, 0x40) with two calibrated elements patched to a DMX universe and a
// KiNET power supply, a group of the fixture, a group of that group and of itself, a palette
// and a pixel matrix.
std::map<std::string, std::string> fixtureBlocks(uint16_t v)
{
    using namespace V1Test;
    // Two elements with ids 0 and 1 each get an intensity parameter and a red parameter. The red
    // parameter sits at patch offset 1 and has two default ranges.
    std::vector<FixtureElementValues> elements(2);
    for (uint16_t i = 0; i < 2; ++i) {
        FixtureElementValues &e = elements[i];
        e.model.id = i;
        e.model.name = "cell";
        ParameterValues intensity;
        intensity.functionId = 1;
        ParameterValues red;
        red.functionId = 5;
        red.patchOffset = 1;
        red.ranges = {RangeValues(), RangeValues()};
        e.model.parameters = {intensity, red};
        e.model.patchPoints = {PatchPointValues()};
        e.model.flags = 0x08;
        e.model.legacyCalibration = 6;
        e.fixtureId = 0;
        e.calibrationManufacturer = 44;
        e.calibrationModel = 0x40;
        PatchValues patch;
        patch.universe = 1;
        // The DMX start channels are 1 and 3 for elements 0 and 1, two channels apart.
        patch.startChannel = static_cast<uint16_t>(1 + 2 * i);
        // Each element also gets a second patch of kind 16 on power supply 2, port 1.
        PatchValues kinet;
        kinet.kind = 16;
        kinet.powerSupplyId = 2;
        kinet.port = 1;
        e.patches = {patch, kinet};
    }

    FixtureValues fixtureValues;
    fixtureValues.id = 0;
    fixtureValues.spec.manufacturerId = 44;
    fixtureValues.spec.modelKey = 0x40;
    fixtureValues.elementIds = {0, 1};

    GroupValues group;
    group.id = 3;
    group.manufacturerId = 44;
    group.modelKey = 0x40;
    // Group 3 carries the same manufacturer and model as the fixture. The nested group 4 lists the
    // keys (3, 3) and (3, 4), which the function's comment describes as group 3 and itself.
    group.members = {idKey(1, 0), elementKey(0, 1)};
    GroupValues nested;
    nested.id = 4;
    nested.groupNumber = 2;
    nested.members = {idKey(3, 3), idKey(3, 4)};

    PaletteValues paletteValues;
    LkelValues lkel;
    lkel.functionId = 1;
    lkel.value = 200;
    paletteValues.look.lkels = {lkel};
    paletteValues.look.sequences = {{{1, {2, 3}}}};

    MatrixValues matrix;
    matrix.width = 4;
    matrix.height = 2;
    PlacementValues placement;
    placement.elementId = 0;
    matrix.placements = {placement};

    // The fixture elements block is built by elementsWithCalibrations so that its calibration
    // layout follows the version. The other four blocks are plain record blocks.
    return {{"fixture elements", elementsWithCalibrations(v, elements)},
            {"fixtures", recordBlock(v, std::vector<FixtureValues>{fixtureValues}, &fixture)},
            {"reference groups",
             recordBlock(v, std::vector<GroupValues>{group, nested}, &referenceGroup)},
            {"palettes", recordBlock(v, std::vector<PaletteValues>{paletteValues}, &palette)},
            {"pixel matrices", recordBlock(v, std::vector<MatrixValues>{matrix}, &pixelMatrix)}};
}

} // namespace

std::string fixtureShow(uint16_t v)
{
    return showWith(v, fixtureBlocks(v));
}

std::string groupTriggerShow(uint16_t v)
{
    using namespace V1Test;
    // The fixture blocks are copied so that a triggers block can be added before the show is
    // built.
    std::map<std::string, std::string> blocks = fixtureBlocks(v);
    // A group master of group 3: files up to version 317 record the group's use by the
    // trigger while loading, which makes the load collect the group's fixels.
    TriggerRecord trigger;
    trigger.id = 1;
    trigger.type = 1;
    trigger.mask = MaskValues::everything();
    ActionRecord master;
    master.id = 1;
    master.type = 5;
    // The action settings begin with the value 3, the group that the comment above names, followed
    // by 255 and a 16-bit zero.
    master.settings = ShowBytes(v).u32(3).u8(255).u16(0).data();
    trigger.actions = {master};
    blocks["triggers"] = recordBlock(v, std::vector<TriggerRecord>{trigger}, &writeTrigger);
    return showWith(v, blocks);
}

// One trigger named "at noon" holds one condition of type 0 and two actions, of types 28 and 38.
// Each of them carries its settings as raw bytes written in the show's version.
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
    return showWith(
        v, {{"triggers", recordBlock(v, std::vector<TriggerRecord>{trigger}, &writeTrigger)}});
}

std::string timelineShow(uint16_t v)
{
    using namespace V1Test;
    // The custom preset with id 6 carries a name and a script, and the dynamic text gets one
    // default font and one text preset with id 2.
    CustomPresetValues preset;
    preset.id = 6;
    preset.name = "Fire";
    preset.script = "function pixel() end";

    DynamicTextValues text;
    FontValues font;
    text.fonts = {font};
    TextPresetValues textPreset;
    textPreset.id = 2;
    text.presets = {textPreset};
    ShowBytes dynamicText(v);
    writeDynamicText(dynamicText, text);

    TimelineValues timeline;
    timeline.id = 4;
    // The parameter records of these element types are written in the layout of version 229.
    if (v == 229)
        timeline.fragments = {
            placedFragment(1, 208, ShowBytes(v).u32(6).u8(0).u32(0).data()),
            placedFragment(2, 301, ShowBytes(v).u8(9).u8(0).data()),
            placedFragment(3, 210, ShowBytes(v).u32(2).u8(0).u32(1).data()),
        };
    // For any version other than 229 the timeline has no fragments, so only its empty record is
    // written.
    return showWith(
        v, {{"custom presets",
             recordBlock(v, std::vector<CustomPresetValues>{preset}, &writeCustomPreset)},
            {"dynamic text", dynamicText.data()},
            {"timelines", recordBlock(v, std::vector<TimelineValues>{timeline}, &writeTimeline)}});
}

// Controller 1 holds one video resource and one audio resource, both with id 0. Clip 2 refers to
// them both by path and by id 0.
std::string avShow(uint16_t v)
{
    using namespace V1Test;
    NdyComponentValues av;
    NdyValues controller;
    controller.id = 1;
    av.controllers = {controller};
    ResourceValues video;
    video.id = 0;
    video.path = "media/a.mov";
    ResourceValues audio;
    audio.id = 0;
    audio.path = "media/a.wav";
    av.videoResources = {video};
    av.audioResources = {audio};
    NdyClipValues clip;
    clip.id = 2;
    clip.name = "clip";
    clip.videoPath = "media/b.mov";
    clip.audioPath = "media/b.wav";
    clip.videoId = 0;
    clip.audioId = 0;
    av.clips = {clip};
    // Only versions 205 to 218 carry a font. Version 210 writes one font, while versions 204 and
    // 219 write none.
    if (v >= 205 && v <= 218) {
        FontValues font;
        font.name = "font";
        av.fonts = {font};
    }
    ShowBytes block(v);
    writeNdyComponent(block, av);
    return showWith(v, {{"audio/video controllers", block.data()}});
}

} // namespace FuzzSeeds
