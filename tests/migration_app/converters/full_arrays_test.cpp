/*
 * Converts shows into a project whose output arrays are already full, or nearly full, and checks
 * the outcome. Each record without room is left out with one error line, while the rest converts
 * and commits. ConversionRun::afterStep registers a callback that runs after the given step
 * number; the callbacks here fill an array through Archive::addObject before the converter that
 * needs it starts. The first tests use shows large enough to overflow an array by themselves. The
 * fullArrays table then drives one parameterised test for each array a converter fills. Several
 * tests also check that objects made for a record that later fails are removed again.
 */
#include "support/qt_print.h"

#include "interface/editor_state/interface_editor_states.h"
#include "interface/interface_configuration.h"
#include "interface/interface_controls.h"
#include "interface/interface_font.h"
#include "interface/interface_page.h"
#include "interface/interface_streamers.h"
#include "interface/interface_theme.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/dynamic_text.h"
#include "model/dali/dali_interface.h"
#include "model/dali/dali_scene.h"
#include "model/editor_state/tab_bar_states.h"
#include "model/fixtures/fixture_model.h"
#include "model/fixtures/function.h"
#include "model/groups/group.h"
#include "model/hardware/controller.h"
#include "model/hardware/kinet_power_supply.h"
#include "model/hardware/remote_device.h"
#include "model/object_folder.h"
#include "model/patching/fixture.h"
#include "model/pixels/pixel_matrix.h"
#include "programming/cuelist.h"
#include "programming/custom_preset.h"
#include "programming/font_data.h"
#include "programming/frame_array.h"
#include "programming/scene.h"
#include "programming/timeline.h"
#include "programming/trigger.h"
#include "programming/trigger_action.h"
#include "programming/trigger_condition.h"
#include "programming/trigger_script.h"
#include "project_store/schema/project_schema.h"
#include "support/conversion/conversion_run.h"
#include "support/v1_trigger_writer.h"

#include "fixture_shows.h"
#include "timeline_shows.h"
#include "touch_panel_samples.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

// Shows that need more records than the project's arrays hold: what does not fit is left out
// with a line, and the rest converts, saves and opens again.

using namespace TimelineShows;

namespace {

// The cue-list array, whose ids are compared with the ids of the converted timelines after
// reopening.
constexpr std::uint32_t cuelistArray = 15;
// The clip that every media element names; mediaClipBlock writes a clip of this id into the show.
constexpr std::uint16_t clipId = 2;

// A media element, which renders into a frame array, at id seconds on a pixel matrix.
V1Test::FragmentValues mediaElement(std::uint16_t id)
{
    const std::string media = V1Test::parameterBytes(version, [](V1Test::ShowBytes &b) {
        b.u32(clipId).boolean(false).u32(1).u32(0).u32(0).u16(0).u8(0).u8(0).u16(128);
    });
    // Each element of this kind needs a frame array of its own when it is converted, which is what
    // the tests count.
    return element(id, 200, {pixelMatrixKey(1)}, media);
}

// A timeline holding media elements 1 to count, long enough for all of them.
V1Test::TimelineValues mediaTimeline(std::uint16_t id, std::uint16_t count)
{
    V1Test::TimelineValues t = timeline(id);
    // Elements start at 1, 2 … count seconds, so the length reaches one second past the last
    // start: 600 elements give 601000, with the last one starting at 600000.
    t.length = 1000u * (count + 1u);
    for (std::uint16_t element = 1; element <= count; ++element)
        t.fragments.push_back(mediaElement(element));
    return t;
}

// A media clips block holding one clip of clipId, so that the media elements have their clip in
// the show.
std::map<std::string, std::string> mediaClipBlock()
{
    V1Test::ClipValues clip;
    clip.id = clipId;
    return {{"media clips",
             V1Test::recordBlock<V1Test::ClipValues>(version, {clip}, &V1Test::writeMediaClip)}};
}

// The frame arrays of the elements that start at 1, 2, ... count seconds, each checked to be
// one of the package's frame arrays.
std::vector<std::uint32_t> frameArraysOf(const Timeline &timeline, std::uint16_t count,
                                         const std::set<std::uint32_t> &stored)
{
    std::vector<std::uint32_t> frameArrays;
    for (std::uint16_t element = 1; element <= count; ++element) {
        const std::uint32_t id = elementIdAt(timeline, 1000 * element);
        // Stops at the first start time that has no element. For timeline 2, of which 400 elements
        // were kept, asking for 400 reads every kept element.
        if (id == noId)
            break;
        const std::uint32_t frameArray = timeline.getElementFrameArrayId(id);
        // Each frame array must be one that the reopened package holds. The caller then compares
        // the collected list with the stored ids to show that none is shared.
        EXPECT_EQ(1u, stored.count(frameArray)) << "element " << element;
        frameArrays.push_back(frameArray);
    }
    return frameArrays;
}

} // namespace

TEST(FullArrayConversion, ElementsBeyondTheFrameArraysTheProjectHoldsAreLeftOutWithOneLine)
{
    // 1,001 elements that each need a frame array, one more than the project holds.
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(
        showWithTimelines({mediaTimeline(1, 600), mediaTimeline(2, 401)}, mediaClipBlock())));
    EXPECT_EQ(QStringList{QStringLiteral("Failed to convert 1 element of timeline 2 (Timeline 2), "
                                         "because the project holds no more frame arrays")},
              run.errorLines());

    ASSERT_TRUE(run.saveAndReopen());
    const std::vector<std::uint32_t> ids = run.package().objectIds(FrameArray::ArrayId);
    // Exactly 1000 frame arrays are stored, so the conversion filled the array and stopped there.
    EXPECT_EQ(1000u, ids.size());
    const std::set<std::uint32_t> stored(ids.begin(), ids.end());
    const auto first = reopenedTimeline(run, 1);
    const auto second = reopenedTimeline(run, 2);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(600u, first->getElementCount());
    EXPECT_EQ(400u, second->getElementCount());
    // The element left out is the last one, which came after the array was full.
    EXPECT_EQ(nullptr, second->timelinePoint(401000));

    // Every element placed has a frame array of its own.
    std::vector<std::uint32_t> used = frameArraysOf(*first, 600, stored);
    const std::vector<std::uint32_t> more = frameArraysOf(*second, 400, stored);
    used.insert(used.end(), more.begin(), more.end());
    // Equal sets, together with 1000 uses, show that each stored frame array serves exactly one
    // element.
    EXPECT_EQ(stored, std::set<std::uint32_t>(used.begin(), used.end()));
    EXPECT_EQ(1000u, used.size());
}

TEST(FullArrayConversion, ATimelineBeyondTheArrayIsLeftOutWithItsCueListAndFrameArrays)
{
    // 500 timelines, as many as a version-1 show holds, and one place of the array taken
    // before the timeline step: one timeline more than the project has room for. The one
    // left out holds an element that would need a frame array.
    std::vector<V1Test::TimelineValues> timelines;
    timelines.push_back(mediaTimeline(0, 1));
    for (std::uint16_t id = 1; id < 499; ++id)
        timelines.push_back(timeline(id));
    timelines.push_back(mediaTimeline(499, 1));

    TestSupport::ConversionRun run;
    // Takes id 499 with an empty, nameless timeline, so that the show's timeline 499 finds the
    // array full.
    run.afterStep(14, [](ConversionContext &) {
        std::uint32_t id = 499;
        Archive::addObject(timelineArray, id, Archive::ObjectPtr<Timeline>(new Timeline));
    });
    ASSERT_TRUE(run.convert(showWithTimelines(timelines, mediaClipBlock())));
    EXPECT_EQ(QStringList{QStringLiteral("Failed to convert timeline 499 (Timeline 499), because "
                                         "the project holds no more timelines")},
              run.errorLines());

    ASSERT_TRUE(run.saveAndReopen());
    // The 500 ids include the placeholder at 499, which keeps its empty name instead of taking the
    // show's.
    std::vector<std::uint32_t> converted = run.package().objectIds(timelineArray);
    ASSERT_EQ(500u, converted.size());
    EXPECT_TRUE(run.package().object<Timeline>(timelineArray, 499)->name.isEmpty());
    // Dropping the last id, 499, leaves the timelines that were converted. Each of them has a cue
    // list of the same id, and 499 has none.
    converted.pop_back();
    EXPECT_EQ(converted, run.package().objectIds(cuelistArray));
    // The frame array of the first timeline's element only.
    const auto first = reopenedTimeline(run, 0);
    ASSERT_NE(nullptr, first);
    // Timeline 499's media element made no frame array, so the only one left belongs to timeline
    // 0.
    EXPECT_EQ(std::vector<std::uint32_t>{first->getElementFrameArrayId(elementIdAt(*first, 1000))},
              run.package().objectIds(FrameArray::ArrayId));
    // The editor opens the timelines that were converted.
    const auto view = run.package().object<TimelineViewState>(Quorvel::UserInterfaceStateArrayId,
                                                              Quorvel::TimelineViewStateObjectId);
    ASSERT_TRUE(view.hasObject());
    EXPECT_EQ(converted, view->tabs);
    EXPECT_EQ(0u, view->currentTab);
}

TEST(FullArrayConversion, MediaSlotsBeyondTheClipsTheProjectHoldsAreLeftOutWithOneLine)
{
    // As many clips as a version-1 show holds fill the array, which slots share.
    std::vector<V1Test::ClipValues> clips(256);
    for (std::uint16_t id = 0; id < clips.size(); ++id) {
        clips[id].id = id;
        clips[id].name = "Clip " + std::to_string(id);
    }
    std::vector<V1Test::SlotValues> mediaSlots(3);
    for (std::uint16_t i = 0; i < mediaSlots.size(); ++i) {
        mediaSlots[i].id = std::uint16_t(i + 1);
        mediaSlots[i].name = "Slot " + std::to_string(i + 1);
    }
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::showWithBlocks(
        version, {{"media clips", V1Test::recordBlock<V1Test::ClipValues>(version, clips,
                                                                          &V1Test::writeMediaClip)},
                  {"media slots", V1Test::recordBlock<V1Test::SlotValues>(
                                      version, mediaSlots, &V1Test::writeMediaSlot)}})));
    // Failed slots are counted into one line that names the first of them.
    EXPECT_EQ(QStringList{QStringLiteral("Failed to convert 3 media slots, the first of them media "
                                         "slot 1 (Slot 1), because the project holds no more "
                                         "media clips")},
              run.errorLines());
    EXPECT_EQ(256u, run.context().mediaClipIdLookup.size());
    EXPECT_TRUE(run.context().mediaSlotIdLookup.empty());
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_EQ(256u, run.package().objectIds(MediaClip::ArrayId).size());
}

TEST(FullArrayConversion, ATextElementFindsNoRoomForItsFontAndGivesItsNumberBack)
{
    TestSupport::ConversionRun run;
    std::int32_t made = 0;
    int nextNumber = -1;
    run.afterStep(14, [&](ConversionContext &context) {
        // The 128 fonts are added after step 14 so that the next font finds no room, as the -1
        // result shows.
        for (std::uint32_t i = 0; i < 128; ++i) {
            std::uint32_t id = noId;
            Archive::addObject(11, id, Archive::ObjectPtr<FontData>(new FontData));
        }
        Zith::TimelineEl::Parameters::TextParameters parameters{};
        parameters.sizePercent = 50;
        // Called directly on the context rather than through a show. On failure it writes the
        // error line and returns -1.
        made = Converters::addQuorvelFont(context, Zith::Utf8String("DejaVu Sans"), parameters, 8);
        // The next number is 0, which shows that the failed add gave back the number it had taken.
        nextNumber = Converters::takeNextQuorvelFontNumber(context);
    });
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::emptyShow(version).data()));
    EXPECT_EQ(QStringList{QStringLiteral("Failed to convert the font DejaVu Sans of a text "
                                         "element, because the project holds no more fonts")},
              run.errorLines());
    EXPECT_EQ(-1, made);
    // The number the font was to have is free again.
    EXPECT_EQ(0, nextNumber);
}

TEST(FullArrayConversion, FixturesWithoutRoomForTheirElementsGoWithWhatWasMadeForThem)
{
    // "Pair" has two elements where the project has room for one more; the dimmer after it
    // finds no room either.
    FixtureShows::ShowParts parts;
    parts.elements = {FixtureShows::dimmerElement(101, 1), FixtureShows::dimmerElement(102, 1)};
    V1Test::FixtureValues pair = FixtureShows::fixtureOfType(1, 50, 1 << 6, {101, 102});
    pair.spec.positions = {{0, 0}, {10, 0}};
    pair.gui.name = "Pair";
    parts.fixtures = {pair};
    FixtureShows::addDimmer(parts, 2, "F2");
    V1Test::GroupValues group;
    group.id = 3;
    group.name = "G3";
    group.members = {V1Test::idKey(1, 2)};
    parts.groups = {group};

    TestSupport::ConversionRun run;
    run.afterStep(7, [](ConversionContext &) {
        // Adds 59999 elements, leaving room for exactly one more, while Pair needs two.
        for (std::uint32_t i = 0; i + 1 < 60000; ++i) {
            std::uint32_t id = noId;
            Archive::addObject(FixtureElement::ArrayId, id,
                               Archive::ObjectPtr<FixtureElement>(new FixtureElement));
        }
    });
    ASSERT_TRUE(run.convert(FixtureShows::showBytes(parts)));
    // The two fixtures share one line, which names the first of them. The group's one member is
    // fixture 2, F2, so the group reports that fixture as not converted.
    EXPECT_EQ((QStringList{QStringLiteral("Failed to convert 2 fixtures, the first of them fixture "
                                          "Pair, because the project holds no more fixture "
                                          "elements"),
                           QStringLiteral("Failed to convert group contents in group G3, because "
                                          "the fixture F2 wasn't converted")}),
              run.errorLines());
    EXPECT_TRUE(run.context().fixtureIdLookup.empty());
    EXPECT_TRUE(run.context().fixtureElementIdLookup.empty());

    const std::uint32_t database = run.context().outputDatabaseId;
    // No fixture, model or instance of either fixture is left in the output database.
    EXPECT_EQ(0u, Archive::getArrayObjectCount(Fixture::ArrayId, database));
    EXPECT_EQ(0u, Archive::getArrayObjectCount(FixtureModel::ArrayId, database));
    EXPECT_EQ(0u, Archive::getArrayObjectCount(FixtureInstance::ArrayId, database));
    // The element made for "Pair" went again.
    EXPECT_EQ(59999u, Archive::getArrayObjectCount(FixtureElement::ArrayId, database));
}

// ---- Every array a converter fills, full before its step ----

namespace {

using Make = std::function<Archive::ObjectBase *()>;

// Make returns a new object of the array's type for fill to add, and made<T> builds such a Make
// for T.
template <class T>
Make made()
{
    return [] { return new T; };
}

// Ids the array chooses, past those the earlier steps took.
constexpr std::uint32_t anyIds = noId;

// One row of the parameterised test: the array to fill, the step after which to fill it, the show
// to convert and the single error line expected.
struct FullArray
{
    // Names the test instance and is printed in failure messages.
    const char *name;
    // The Archive array number to fill. Several rows share one, such as 30 for universes and 7 for
    // clips and slots.
    std::uint32_t arrayId;
    Make make;
    // The step after which the array is filled: with the ids from this one on, or anyIds.
    std::uint32_t filledAfterStep;
    std::uint32_t firstId;
    // Builds the version-1 show bytes and is called only inside the test.
    std::function<std::string()> show;
    // The only error line expected, in UTF-8.
    const char *line;
    // The objects the array holds after the conversion; 0 for its capacity.
    std::uint32_t held = 0;
};

// Lets googletest print a row by its name instead of its bytes.
std::ostream &operator<<(std::ostream &out, const FullArray &row)
{
    return out << row.name;
}

// Takes every id of the array that is left, or every one from the first on.
void fill(const FullArray &row)
{
    // With anyIds, every add asks the array to choose the id; otherwise ids count up from firstId.
    // The loop ends only when an add throws.
    for (std::uint32_t id = row.firstId;; ++id) {
        std::uint32_t wanted = row.firstId == anyIds ? anyIds : id;
        try {
            Archive::addObject(row.arrayId, wanted,
                               Archive::ObjectPtr<Archive::ObjectBase>(row.make()));
        } catch (const Archive::archive_exception &error) {
            // Only an allocation failure means the array is full; any other archive error fails
            // the test here.
            ASSERT_EQ(Archive::IdAllocationFailedOnAdd, error.code());
            return;
        }
    }
}

// Runs the callback on a byte block in the show's version and returns the bytes it wrote.
std::string withSettings(const std::function<void(V1Test::ShowBytes &)> &write)
{
    V1Test::ShowBytes bytes(version);
    write(bytes);
    return bytes.data();
}

// Lets the callback fill empty ShowParts, then writes them as one show.
std::string partsShow(const std::function<void(FixtureShows::ShowParts &)> &fill)
{
    FixtureShows::ShowParts parts;
    fill(parts);
    return FixtureShows::showBytes(parts);
}

// A lighting controller "Desk" of one DMX universe, changed as the row needs.
std::string deskShow(const std::function<void(V1Test::NodeValues &)> &change = {},
                     const std::function<void(FixtureShows::ShowParts &)> &more = {})
{
    // The desk has id 0 and user number 1, which the lines quote as "controller 1 (Desk)". change
    // edits the desk before it is written, and more adds other parts to the same show.
    return partsShow([&](FixtureShows::ShowParts &parts) {
        V1Test::NodeValues desk = FixtureShows::outputNode(0, 1, "Desk");
        if (change)
            change(desk);
        parts.outputNodes = FixtureShows::outputNodes({desk});
        if (more)
            more(parts);
    });
}

// The key whose type 0 and index 1 the remote-device line quotes.
V1Test::RDKeyBytes ioUnit()
{
    V1Test::RDKeyBytes key;
    key.typeWord = 0;
    key.index = 1;
    return key;
}

std::string dimmerShow()
{
    return partsShow(
        [](FixtureShows::ShowParts &parts) { FixtureShows::addDimmer(parts, 1, "F1"); });
}

// A show of nothing but one trigger, with id and number 1, holding the given conditions and
// actions.
std::string triggerShow(const std::vector<V1Test::ConditionRecord> &conditions,
                        const std::vector<V1Test::ActionRecord> &actions)
{
    V1Test::TriggerRecord trigger;
    trigger.id = 1;
    trigger.number = 1;
    trigger.controllerNumber = 0xFFFF;
    trigger.conditions = conditions;
    trigger.actions = actions;
    return V1Test::V1ShowWriter::showWithBlocks(
        version, {{"triggers", V1Test::triggersBlock(version, {trigger})}});
}

V1Test::ConditionRecord inputCondition()
{
    V1Test::ConditionRecord condition;
    condition.settings = withSettings([](V1Test::ShowBytes &b) { b.u8(255).u8(3).u8(2).u16(0); });
    return condition;
}

// A type-8 condition whose settings are an empty byte vector followed by the script text.
// Converting it takes a trigger-script object.
V1Test::ConditionRecord luaCondition()
{
    V1Test::ConditionRecord condition;
    condition.type = 8;
    condition.settings = withSettings([](V1Test::ShowBytes &b) {
        V1Test::writeByteVector(b, std::string());
        b.str("return true");
    });
    return condition;
}

// A type-13 action carrying a script; like the Lua condition, it needs a trigger script when
// converted.
V1Test::ActionRecord luaAction()
{
    V1Test::ActionRecord action;
    action.type = 13;
    action.script = "local level = 1";
    return action;
}

std::string panelShow()
{
    return TouchPanelSamples::showWithPanels({TouchPanelSamples::configuration(
        1, "Lobby", V1Test::writePanel(TouchPanelSamples::lobbyPanel()))});
}

// Shared by the rows whose full array is pages, page switchers, controls, themes or fonts. These
// rows all give the same line, unlike a full interfaces array.
const char *const panelLeftOut = "Touch-panel interface 1 \"Lobby\" was not converted (The project "
                                 "cannot hold any more touch-panel pages, controls, page "
                                 "switchers or fonts)";

// Rows are in ascending step order. Each fill runs once its row's step is done, so the array is
// full when the converter that needs it starts.
const FullArray fullArrays[] = {
    {"Controllers", 19, made<Controller>(), 3, anyIds, [] { return deskShow(); },
     "Failed to convert controller 1 (Desk), because the project holds no more controllers"},
    {"UniversesOfAController", 30, made<Universe>(), 3, anyIds, [] { return deskShow(); },
     "Failed to convert 1 universe of controller 1 (Desk), because the project holds no more "
     "universes"},
    {"KinetPowerSupplies", 21, made<KinetPowerSupply>(), 3, anyIds,
     [] {
         // A supply with user number 5, the number the line quotes.
         return deskShow([](V1Test::NodeValues &desk) {
             desk.supplies = {FixtureShows::kinetSupply(0, 5, 0x0A000001u)};
         });
     },
     "Failed to convert KiNET power supply 5 on controller 1 (Desk), because the project holds "
     "no more KiNET power supplies"},
    {"RemoteDevices", 20, made<RemoteDevice>(), 4, anyIds,
     [] {
         V1Test::ShowBytes block(version);
         V1Test::writeQENComponent(block, {{ioUnit(), V1Test::RDSettingsValues()}});
         return V1Test::V1ShowWriter::showWithBlocks(version, {{"remote devices", block.data()}});
     },
     "Failed to convert remote device key type 0, number 1, because the project holds no more "
     "remote devices"},
    {"QenUniverses", 30, made<Universe>(), 5, anyIds,
     [] { return deskShow([](V1Test::NodeValues &desk) {
              // A QEN DMX universe on the desk, keyed by ioUnit.
              desk.universes = {{0, ioUnit()}};
          }); },
     "Failed to convert 1 QEN DMX universe of controller 1 (Desk), because the project holds no "
     "more universes"},
    {"Functions", 1, made<Function>(), 6, 32,
     [] {
         return partsShow([](FixtureShows::ShowParts &parts) {
             // A function with id 41 named Custom Fn. Its row fills the array from id 32 on.
             parts.functions = {{41, "Custom Fn", 64}};
         });
     },
     "Failed to convert function Custom Fn, because the project holds no more functions",
     // The built-in functions at their ids, which the fill left free, and the fill.
     StaticFuncDefCount + 96},
    {"FixtureModels", 34, made<FixtureModel>(), 7, anyIds, dimmerShow,
     "Failed to convert fixture F1, because the project holds no more fixture models"},
    {"Fixtures", 2, made<Fixture>(), 7, anyIds, dimmerShow,
     "Failed to convert fixture F1, because the project holds no more fixtures"},
    {"FixtureElements", 3, made<FixtureElement>(), 7, anyIds, dimmerShow,
     "Failed to convert fixture F1, because the project holds no more fixture elements"},
    {"FixtureInstances", 4, made<FixtureInstance>(), 7, anyIds, dimmerShow,
     "Failed to convert fixture F1, because the project holds no more fixture instances"},
    {"UniversesOfAPatch", 30, made<Universe>(), 7, anyIds,
     [] {
         return deskShow({}, [](FixtureShows::ShowParts &parts) {
             FixtureShows::addDimmer(parts, 1, "F1");
             // A kind-1 (DMX) patch on node 0, the desk, at universe 1 from channel 1. Patching
             // needs a universe, which the full array cannot give.
             parts.elements.back().patches = {FixtureShows::universePatch(1, 0, 1, 1)};
         });
     },
     "Failed to patch fixture F1, because the project holds no more universes"},
    {"Groups", 5, made<Group>(), 9, 4,
     [] {
         return partsShow([](FixtureShows::ShowParts &parts) {
             V1Test::GroupValues group;
             group.id = 3;
             group.groupNumber = 3;
             group.name = "G3";
             parts.groups = {group};
         });
     },
     "Failed to convert group G3, because the project holds no more groups"},
    {"PixelMatrices", 8, made<PixelMatrix>(), 10, anyIds,
     [] {
         return partsShow([](FixtureShows::ShowParts &parts) {
             V1Test::MatrixValues matrix;
             matrix.id = 1;
             parts.pixelMatrices = {matrix};
         });
     },
     "Failed to convert the pixel matrix Matrix, because the project holds no more pixel "
     "matrices"},
    {"CustomPresets", 10, made<CustomPreset>(), 11, anyIds,
     [] {
         V1Test::CustomPresetValues preset;
         preset.id = 1;
         preset.name = "Glow";
         preset.script = "function pixel() return 1, 2, 3 end";
         return V1Test::V1ShowWriter::showWithBlocks(
             version, {{"custom presets", V1Test::recordBlock<V1Test::CustomPresetValues>(
                                              version, {preset}, &V1Test::writeCustomPreset)}});
     },
     "Failed to convert custom preset 1 (Glow), because the project holds no more custom "
     "presets"},
    {"MediaClips", 7, made<MediaClip>(), 12, anyIds,
     [] { return V1Test::V1ShowWriter::showWithBlocks(version, mediaClipBlock()); },
     "Failed to convert media clip 2 (clip), because the project holds no more media clips"},
    {"MediaSlots", 7, made<MediaClip>(), 12, anyIds,
     [] {
         V1Test::SlotValues slot;
         slot.id = 3;
         return V1Test::V1ShowWriter::showWithBlocks(
             version, {{"media slots", V1Test::recordBlock<V1Test::SlotValues>(
                                           version, {slot}, &V1Test::writeMediaSlot)}});
     },
     "Failed to convert media slot 3 (slot), because the project holds no more media clips"},
    {"Fonts", 11, made<FontData>(), 13, anyIds,
     [] {
         V1Test::DynamicTextValues text;
         V1Test::FontValues font;
         font.id = 1;
         font.name = "Big";
         font.fontName = "DejaVu Sans";
         text.fonts = {font};
         return V1Test::V1ShowWriter::showWithBlocks(
             version, {{"dynamic text", withSettings([&](V1Test::ShowBytes &b) {
                            V1Test::writeDynamicText(b, text);
                        })}});
     },
     "Failed to convert font 1 (Big), because the project holds no more fonts"},
    {"FrameArrays", 9, made<FrameArray>(), 14, anyIds,
     [] { return showWithTimelines({mediaTimeline(1, 1)}, mediaClipBlock()); },
     "Failed to convert 1 element of timeline 1 (Timeline 1), because the project holds no more "
     "frame arrays"},
    {"Timelines", 14, made<Timeline>(), 14, anyIds, [] { return showWithTimelines({timeline(1)}); },
     "Failed to convert timeline 1 (Timeline 1), because the project holds no more timelines"},
    {"CueLists", 15, made<Cuelist>(), 14, anyIds, [] { return showWithTimelines({timeline(1)}); },
     "Failed to convert timeline 1 (Timeline 1), because the project holds no more cue lists"},
    {"DaliInterfaces", 12, made<DaliInterface>(), 16, anyIds,
     [] {
         return partsShow([](FixtureShows::ShowParts &parts) {
             parts.daliInterfaces = {V1Test::DALIInterfaceValues()};
         });
     },
     "Failed to convert the dali interface dali, because the project holds no more DALI "
     "interfaces"},
    {"DaliScenes", 13, made<DaliScene>(), 16, anyIds,
     [] {
         return partsShow([](FixtureShows::ShowParts &parts) {
             V1Test::DALISceneValues scene;
             scene.id = 1;
             scene.name = "Evening";
             parts.daliScenes = {scene};
         });
     },
     "Failed to convert the dali scene Evening, because the project holds no more DALI scenes"},
    {"Scenes", 6, made<Scene>(), 18, anyIds,
     [] {
         return partsShow([](FixtureShows::ShowParts &parts) {
             V1Test::PaletteValues palette;
             palette.id = 1;
             parts.palettes = {palette};
         });
     },
     "Failed to convert the scene Palette, because the project holds no more scenes"},
    {"TouchPanelInterfaces", 22, made<InterfaceConfiguration>(), 19, anyIds, panelShow,
     "Touch-panel interface 1 \"Lobby\" was not converted (the project holds no more "
     "touch-panel interfaces)"},
    {"TouchPanelPages", 24, made<InterfacePage>(), 19, anyIds, panelShow, panelLeftOut},
    {"TouchPanelPageSwitchers", 25, made<InterfacePageSwitcher>(), 19, anyIds, panelShow,
     panelLeftOut},
    {"TouchPanelControls", 26, made<InterfaceButton>(), 19, anyIds, panelShow, panelLeftOut},
    {"TouchPanelThemes", 27, made<InterfaceTheme>(), 19, anyIds, panelShow, panelLeftOut},
    {"TouchPanelFonts", 39, made<InterfaceFont>(), 19, anyIds, panelShow, panelLeftOut},
    {"Triggers", 16, made<Trigger>(), 20, anyIds, [] { return triggerShow({}, {}); },
     "Failed to convert trigger 1, because the project holds no more triggers"},
    {"Conditions", 17, made<TriggerCondition>(), 20, anyIds,
     [] { return triggerShow({inputCondition()}, {}); },
     "Failed to convert 1 condition of trigger 1, because the project holds no more conditions"},
    {"Actions", 18, made<TriggerAction>(), 20, anyIds,
     [] { return triggerShow({}, {luaAction()}); },
     "Failed to convert 1 action of trigger 1, because the project holds no more actions"},
    {"TriggerScripts", 29, made<TriggerScript>(), 20, anyIds,
     [] { return triggerShow({luaCondition()}, {}); },
     "Failed to convert the Lua script condition on trigger 1, because the project holds no more "
     "trigger scripts"},
};

class FullArrayBeforeItsStep : public ::testing::TestWithParam<FullArray>
{
protected:
    // What the tool loads at start-up: the KiNET power-supply list and the touch-panel
    // stream types.
    void SetUp() override
    {
        ConverterHelper::initialise();
        Interface::registerStreamers();
    }
};

} // namespace

TEST_P(FullArrayBeforeItsStep, LeavesTheRecordOutWithOneLineAndCommits)
{
    const FullArray &row = GetParam();
    TestSupport::ConversionRun run;
    // The fill runs inside the conversion, after the row's step, so the earlier steps have already
    // taken their ids.
    run.afterStep(row.filledAfterStep, [&](ConversionContext &) { fill(row); });
    ASSERT_TRUE(run.convert(row.show()));
    EXPECT_EQ(QStringList{QString::fromUtf8(row.line)}, run.errorLines());
    // Committed: the array holds what filled it, and nothing more.
    const std::uint32_t database = run.context().outputDatabaseId;
    // A row with held set expects that count. The other rows expect the array at capacity, as the
    // fill left it, so nothing that the failed record made stays.
    EXPECT_EQ(row.held ? row.held : Archive::getArrayCapacity(row.arrayId, database),
              Archive::getArrayObjectCount(row.arrayId, database));
}

INSTANTIATE_TEST_SUITE_P(FullArrayConversion, FullArrayBeforeItsStep,
                         ::testing::ValuesIn(fullArrays),
                         [](const ::testing::TestParamInfo<FullArray> &info) {
                             // Each instance is named after its row, for example
                             // FullArrayConversion/FullArrayBeforeItsStep.LeavesTheRecordOutWithOneLineAndCommits/Controllers.
                             return std::string(info.param.name);
                         });

TEST(FullArrayConversion, AnActionWithoutRoomGivesBackItsScriptForTheConditionsThatFit)
{
    // Called here because only the parameterised fixture's SetUp calls it, and a plain TEST does
    // not run that SetUp.
    ConverterHelper::initialise();
    TestSupport::ConversionRun run;
    // The actions are full; the scripts have room for one more.
    const std::uint32_t scriptCapacity = 256;
    run.afterStep(20, [&](ConversionContext &) {
        // Only arrayId, make and firstId of the row matter to fill; the show and the line stay
        // empty.
        fill({"Actions", 18, made<TriggerAction>(), 20, anyIds, {}, ""});
        // Adds 255 scripts, one short of the 256 taken as the capacity, so exactly one more fits.
        for (std::uint32_t i = 1; i < scriptCapacity; ++i) {
            std::uint32_t id = anyIds;
            Archive::addObject(29, id, Archive::ObjectPtr<Archive::ObjectBase>(new TriggerScript));
        }
    });
    // The action's script is made first, then the action finds no room: were the script
    // kept, the condition of the next trigger would find none.
    V1Test::TriggerRecord first;
    first.id = 1;
    first.number = 1;
    first.sortValue = 1;
    first.controllerNumber = 0xFFFF;
    first.actions = {luaAction()};
    // The second trigger copies the first, then takes its own ids and a Lua condition in place of
    // the action.
    V1Test::TriggerRecord second = first;
    second.id = 2;
    second.number = 2;
    second.sortValue = 2;
    second.actions.clear();
    second.conditions = {luaCondition()};
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::showWithBlocks(
        version, {{"triggers", V1Test::triggersBlock(version, {first, second})}})));
    EXPECT_EQ(QStringList{QStringLiteral("Failed to convert 1 action of trigger 1, because the "
                                         "project holds no more actions")},
              run.errorLines());
    const std::uint32_t database = run.context().outputDatabaseId;
    // All 256 scripts are in use and there is one condition, so the last script went to the second
    // trigger's condition.
    EXPECT_EQ(scriptCapacity, Archive::getArrayObjectCount(29, database));
    EXPECT_EQ(1u, Archive::getArrayObjectCount(17, database));
}
