/*
 * Tests version-1 timelines as they convert into the newer project: each test builds a show with
 * the TimelineShows helpers, can alter the loaded show through ConversionRun hooks, converts it,
 * checks the report and error lines, then saves, reopens the package and inspects timelines, cue
 * lists, the timeline view state and frame arrays. Every converted timeline is read through
 * reopenedTimeline, and elements are located by start time because reopening renumbers them. The
 * tests cover ids and settings, flags, element times, scene rows, frame arrays, and elements that
 * are left out with an error line.
 */
#include "support/qt_print.h"

#include "interface/editor_state/interface_editor_states.h"
#include "legacy_show/timeline/zith_show.h"
#include "model/editor_state/tab_bar_states.h"
#include "programming/cuelist.h"
#include "programming/effect_parameters.h"
#include "programming/frame_array.h"
#include "programming/timeline.h"
#include "support/conversion/conversion_run.h"
#include "support/v1_component_order.h"

#include "timeline_shows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <utility>
#include <vector>

// Timelines: their ids, cue lists, settings and flags, the editor's view of them, the scene
// rows and frame arrays of their elements, and the elements they cannot place.

using namespace TimelineShows;

namespace {

// Flags of a converted timeline: (time, id) in ascending time.
std::vector<std::pair<std::int32_t, std::uint32_t>> flagsOf(const Timeline &timeline)
{
    // Pairs are read from the left view, which is keyed by time, so they come out in ascending
    // time and the expected vectors below are written in that order.
    std::vector<std::pair<std::int32_t, std::uint32_t>> flags;
    for (const auto &flag : timeline.getFlagTimes().left)
        flags.emplace_back(flag.first, flag.second);
    return flags;
}

// Passed to reorderComponent as the settings copier. It copies every setting but leaves the
// destination's id and fragments alone.
void copyTimelineSettings(const Zith::Timeline &from, Zith::Timeline &to)
{
    to.number = from.number;
    to.name = from.name;
    to.length = from.length;
    to.timecodeFormat = from.timecodeFormat;
    to.flags = from.flags;
    to.optionFlags = from.optionFlags;
    to.option0 = from.option0;
    to.option1 = from.option1;
    to.option2 = from.option2;
    to.option3 = from.option3;
    to.option4 = from.option4;
    to.timeSource = from.timeSource;
    to.option5 = from.option5;
}

// Writes the "timeline show properties" block, which holds only a colour. The colour is show-wide:
// both timelines in the first test report it.
std::string timelineColourBlock(const V1Test::Colour &colour)
{
    V1Test::ShowBytes bytes(version);
    V1Test::writeTimelineShowProperties(bytes, colour);
    return bytes.data();
}

} // namespace

TEST(TimelineConversion, TimelinesKeepTheirIdsSettingsAndFlagsAndOpenInConversionOrder)
{
    // The number defaults to the id (7), so this timeline sorts after timeline 3 when the lower
    // number is picked to open.
    V1Test::TimelineValues main = timeline(7);
    main.name = "Main";
    main.length = 60000;
    main.timecodeFormat = 2;
    main.bit20 = 1; // holds at its end
    main.bit21 = 1; // loops
    main.option1 = 0xFFFE;
    main.timeSource = 102;
    main.option5 = 77;
    main.option2 = 3;
    main.option3 = 4;
    main.option4 = 1;
    main.option0 = 1;
    // Both round to 1000 ms: the first keeps the place.
    main.flags = {{1003, 4, 0, "first", 1}, {1007, 5, 0, "second", 1}, {2500, 9, 0, "", 0}};
    // The embedded newline checks that it becomes a space in the converted name.
    V1Test::TimelineValues second = timeline(3);
    second.name = "Second\nPart";
    second.length = 5000;

    TestSupport::ConversionRun run;
    // The reader lists timelines by id; the conversion follows the list, whatever its order.
    run.changeLoadedShow([](Zith::ZithShow &show) {
        // Puts 7 ahead of 3 in the reader's list, so the tab order {7, 3} shows that conversion
        // follows the list and not the ids.
        V1Test::reorderComponent(show.timelines, {7, 3}, &copyTimelineSettings);
    });
    ASSERT_TRUE(run.convert(showWithTimelines(
        {main, second},
        {{"timeline show properties", timelineColourBlock(colour(0x10, 0x20, 0x30))}})));
    // Only the second of the two flags that round to 1000 ms is reported. The flag at 2500 ms
    // passes silently.
    EXPECT_EQ(
        QStringList{QStringLiteral(
            "Flag 5 of timeline 7 (Main) at 1007 ms was left out: another flag is at 1000 ms")},
        run.errorLines());
    // The progress line is written once per run, not once per timeline.
    EXPECT_EQ(1, run.reportLines().count(QStringLiteral("Converting timelines...")));
    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();

    // Stored objects come back in id order, unlike the tabs. Each timeline gets a cue list under
    // its own id.
    EXPECT_EQ((std::vector<std::uint32_t>{3, 7}), package.objectIds(timelineArray));
    EXPECT_EQ((std::vector<std::uint32_t>{3, 7}), package.objectIds(Cuelist::ArrayId));
    EXPECT_TRUE(package.object<Cuelist>(Cuelist::ArrayId, 7)->cues.empty());

    const auto converted = reopenedTimeline(run, 7);
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ(QStringLiteral("Main"), converted->name);
    EXPECT_EQ(7, converted->number);
    EXPECT_EQ(0xFFFFFFFFu, converted->auxiliaryId);
    // Colour (0x10, 0x20, 0x30) with alpha 255 is expected packed as alpha, red, green, blue:
    // 0xFF102030.
    EXPECT_EQ(0xFF102030u, converted->properties.colour);
    EXPECT_EQ(60000, converted->getLength());
    EXPECT_EQ(2, converted->properties.timecodeFormat);
    const TimelineOptions &options = converted->options;
    EXPECT_EQ(std::uint32_t(TimelineOptions::HoldingAtEnd | TimelineOptions::Looping),
              options.flags);
    // The expected value is the 0xFFFE of option1 read as a signed 16-bit value.
    EXPECT_EQ(-2, options.sourceParam1);
    EXPECT_EQ(200, options.sourceParam2);
    EXPECT_EQ(3, options.sourceParam3);
    EXPECT_EQ(4, options.sourceParam4);
    EXPECT_TRUE(options.sourceParam5);
    EXPECT_EQ(102u, options.timeSource);
    EXPECT_EQ(77, options.sourceParam6);
    EXPECT_TRUE(converted->extraFlag);
    // Flag 5 at 1007 ms lost its place to flag 4, which was rounded down to 1000 ms.
    EXPECT_EQ((std::vector<std::pair<std::int32_t, std::uint32_t>>{{1000, 4}, {2500, 9}}),
              flagsOf(*converted));
    // A timeline without scene elements still has its one spare scene row.
    EXPECT_EQ(std::vector<std::uint32_t>{0}, converted->getSceneRows());

    const auto other = reopenedTimeline(run, 3);
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(QStringLiteral("Second Part"), other->name);
    EXPECT_EQ(5000, other->getLength());
    EXPECT_EQ(0xFF102030u, other->properties.colour);
    EXPECT_EQ(0u, other->options.flags);

    const auto view = package.object<TimelineViewState>(Quorvel::UserInterfaceStateArrayId,
                                                        Quorvel::TimelineViewStateObjectId);
    ASSERT_TRUE(view.hasObject());
    // Tabs follow conversion order. currentTab is instead chosen by the lowest timeline number,
    // here 3.
    EXPECT_EQ((std::vector<std::uint32_t>{7, 3}), view->tabs);
    // The lowest number opens.
    EXPECT_EQ(3u, view->currentTab);
    EXPECT_TRUE(view->transforms.empty());
    EXPECT_TRUE(view->presetLibraryFilter.empty());
}

TEST(TimelineConversion, OnEqualNumbersTheFirstConvertedOpens)
{
    V1Test::TimelineValues first = timeline(2);
    V1Test::TimelineValues second = timeline(5);
    // Both numbers reduce to 9, which forces a tie for the lowest number.
    first.number = second.number = 0x10009; // only the low 16 bits count
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithTimelines({first, second})));
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_EQ(9, reopenedTimeline(run, 5)->number);
    const auto view = run.package().object<TimelineViewState>(Quorvel::UserInterfaceStateArrayId,
                                                              Quorvel::TimelineViewStateObjectId);
    ASSERT_TRUE(view.hasObject());
    // The reader lists by id, so timeline 2 converts first and wins the tie.
    EXPECT_EQ((std::vector<std::uint32_t>{2, 5}), view->tabs);
    EXPECT_EQ(2u, view->currentTab);
}

// With no timelines there is no progress line, no cue list and no timeline view state at all.
TEST(TimelineConversion, AShowWithoutTimelinesWritesNoneAndSaysNothing)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::emptyShow(version).data()));
    EXPECT_EQ(0, run.reportLines().count(QStringLiteral("Converting timelines...")));
    EXPECT_EQ(QStringList(), run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_TRUE(run.package().objectIds(timelineArray).empty());
    EXPECT_TRUE(run.package().objectIds(Cuelist::ArrayId).empty());
    EXPECT_FALSE(run.package()
                     .object(Quorvel::UserInterfaceStateArrayId, Quorvel::TimelineViewStateObjectId)
                     .hasObject());
}

TEST(TimelineConversion, ElementTimesAndReleaseWithoutTime)
{
    // Element 1 runs from 1000 to 1500 ms. Element 2 runs from 2000 to 2500 ms.
    V1Test::FragmentValues held = element(1, 0, {pixelMatrixKey(1)}, "", {colour(1, 2, 3)});
    held.fade = 250;
    // 0xFFFFFFFF marks a release without time. The converted timeline stores it as 0x7FFFFFFF, as
    // the checks below expect.
    held.release = 0xFFFFFFFFu;
    V1Test::FragmentValues released = element(2, 0, {pixelMatrixKey(1)}, "", {colour(1, 2, 3)});
    released.fade = 0xFFFFFFFFu;
    released.release = 300;
    TestSupport::ConversionRun run;
    // Placed under their version-1 ids (a project that is opened numbers them anew).
    std::vector<std::uint32_t> placedIds;
    // The hook runs after conversion step 15, before saving, and reads the timeline from the
    // conversion context. This is the one place where the version-1 element ids are still visible.
    run.afterStep(15, [&placedIds](ConversionContext &) {
        const Archive::ConstObjectPtr<Timeline> placed(Archive::getFromContext(timelineArray, 1));
        if (placed.hasObject())
            placedIds = placed->getElements();
    });
    ASSERT_TRUE(run.convert(showWithTimelines({timeline(1, {held, released})})));
    EXPECT_EQ(QStringList(), run.errorLines());
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2}), placedIds);
    ASSERT_TRUE(run.saveAndReopen());
    const auto converted = reopenedTimeline(run, 1);
    ASSERT_NE(nullptr, converted);
    const std::uint32_t first = elementIdAt(*converted, 1000);
    EXPECT_EQ(std::make_pair(1000, 1500), converted->getElementTimes(first));
    EXPECT_EQ(250, converted->getFadeTime(first));
    // The fade of 250 ms survives unchanged, while the timeless release becomes 0x7FFFFFFF.
    EXPECT_EQ(0x7FFFFFFF, converted->getReleaseTime(first));
    const std::uint32_t second = elementIdAt(*converted, 2000);
    EXPECT_EQ(std::make_pair(2000, 2500), converted->getElementTimes(second));
    EXPECT_EQ(0x7FFFFFFF, converted->getFadeTime(second));
    EXPECT_EQ(300, converted->getReleaseTime(second));
}

TEST(TimelineConversion, SceneElementsGetTheTimelinesOwnSceneRows)
{
    // The palette parameter carries the value 6, which every converted scene element must report
    // as its sceneId.
    const std::string palette =
        V1Test::parameterBytes(version, [](V1Test::ShowBytes &b) { b.u32(6); });
    // Rows 12 and 5 become rows 0 and 1; the third element shares row 0.
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithTimelines({timeline(
        1, {element(1, 100, {scenesKey(12)}, palette), element(2, 100, {scenesKey(5)}, palette),
            element(3, 100, {scenesKey(12)}, palette)})})));
    EXPECT_EQ(QStringList(), run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto converted = reopenedTimeline(run, 1);
    ASSERT_NE(nullptr, converted);
    // Two rows are used (0 and 1), and row 2 is the spare row every timeline keeps.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2}), converted->getSceneRows());
    // (start, row)
    const std::pair<std::int32_t, std::uint16_t> expected[] = {{1000, 0}, {2000, 1}, {3000, 0}};
    for (const auto &row : expected) {
        const TimelineEl *scene = elementAt(*converted, row.first);
        ASSERT_NE(nullptr, scene);
        EXPECT_EQ(std::set<FixOrGroupKey>{FixOrGroupKey::scenes(row.second)}, scene->linkedRows)
            << row.first;
        // The scene parameters are unchanged by the remapping of rows.
        EXPECT_EQ(6u, scene->parameters.get<ScenePresetParameters>().sceneId);
    }
}

TEST(TimelineConversion, ASceneElementBeyondTheLastSceneRowIsLeftOutWithALine)
{
    // Row ids run from 0 to 1024: the 1026th distinct row has none.
    const std::string palette =
        V1Test::parameterBytes(version, [](V1Test::ShowBytes &b) { b.u32(1); });
    std::vector<V1Test::FragmentValues> scenes;
    // Ids 0 through 1025 each use their own scenes row, giving 1026 distinct rows. All elements
    // share 1000–1100 ms, so only row assignment limits them.
    for (std::uint16_t id = 0; id < 1026; ++id) {
        V1Test::FragmentValues scene = element(id, 100, {scenesKey(id)}, palette);
        scene.start = 1000;
        scene.end = 1100;
        scenes.push_back(scene);
    }
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithTimelines({timeline(1, scenes)})));
    // Rows 0 to 1024 go to elements 0 to 1024, so only element 1025 is refused.
    EXPECT_EQ(QStringList{QStringLiteral("Element 1025 of timeline 1 (Timeline 1) needs a scene "
                                         "row beyond the last a timeline can have, and was left "
                                         "out")},
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto converted = reopenedTimeline(run, 1);
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ(1025u, converted->getElementCount());
    // 1025 rows and the last is 1024: at the limit there is no spare row after the used ones.
    EXPECT_EQ(1025u, converted->getSceneRows().size());
    EXPECT_EQ(1024u, converted->getSceneRows().back());
}

TEST(TimelineConversion, SceneElementsOffTheScenesRowAndUnconvertibleElementsAreCountedOnce)
{
    const std::string palette =
        V1Test::parameterBytes(version, [](V1Test::ShowBytes &b) { b.u32(1); });
    const std::string video = V1Test::parameterBytes(version, [](V1Test::ShowBytes &b) {
        b.u32(0).u16(0); // a mode without further values
    });
    TestSupport::ConversionRun run;
    // Each kind of loss is counted into one summary line for the timeline, not one line per
    // element.
    ASSERT_TRUE(run.convert(showWithTimelines({timeline(
        4,
        {// a scene element on two rows, and one on no row
         element(1, 100, {scenesKey(1), scenesKey(2)}, palette), element(2, 100, {}, palette),
         // a video element and an element of a type without counterpart
         element(3, 400, {pixelMatrixKey(1)}, video), element(4, 12, {pixelMatrixKey(1)}),
         // a fixture that was not converted: the element stays without that target
         element(5, 0, {fixtureKey(9), pixelMatrixKey(1)}, "", {colour(1, 1, 1)})})})));
    EXPECT_EQ(QStringList{QStringLiteral(
                  "Timeline 4 (Timeline 4): left out 2 elements of video or unknown types, 2 "
                  "scene elements not on the scenes row alone, 1 element target (the fixture 9 "
                  "wasn't converted)")},
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto converted = reopenedTimeline(run, 4);
    ASSERT_NE(nullptr, converted);
    // Elements 1–4 are dropped. Element 5 stays, placed at 5000 ms.
    EXPECT_EQ(1u, converted->getElementCount());
    const TimelineEl *kept = elementAt(*converted, 5000);
    ASSERT_NE(nullptr, kept);
    // Fixture 9 is not in the show's converted fixtures, so only that target is removed and the
    // pixel-matrix target remains.
    EXPECT_EQ(std::set<FixOrGroupKey>{FixOrGroupKey::pixelMatrix(1)}, kept->linkedRows);
}

TEST(TimelineConversion, PixelElementsGetAnEmptyFrameArrayStaticOnesNone)
{
    V1Test::ClipValues clip;
    clip.id = 2;
    const std::string media = V1Test::parameterBytes(version, [](V1Test::ShowBytes &b) {
        b.u32(2).boolean(false).u32(1).u32(0).u32(0).u16(0).u8(0).u8(0).u16(128);
    });
    TestSupport::ConversionRun run;
    // The clip block supplies clip 2. Without it the last test's clip error line would appear here
    // too.
    ASSERT_TRUE(run.convert(showWithTimelines(
        {timeline(1, {element(1, 200, {pixelMatrixKey(1)}, media),
                      element(2, 0, {pixelMatrixKey(2)}, "", {colour(9, 9, 9)})})},
        {{"media clips",
          V1Test::recordBlock<V1Test::ClipValues>(version, {clip}, &V1Test::writeMediaClip)}})));
    EXPECT_EQ(QStringList(), run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto converted = reopenedTimeline(run, 1);
    ASSERT_NE(nullptr, converted);
    const std::uint32_t frameArrayId =
        converted->getElementFrameArrayId(elementIdAt(*converted, 1000));
    // Only the media element at 1000 ms owns a frame array, and it is the only one in the package.
    EXPECT_EQ(std::vector<std::uint32_t>{frameArrayId},
              run.package().objectIds(FrameArray::ArrayId));
    const auto frames = run.package().object<FrameArray>(FrameArray::ArrayId, frameArrayId);
    ASSERT_TRUE(frames.hasObject());
    // The new frame array is empty: generation 0 and no pixel matrix.
    EXPECT_EQ(0u, frames->generation);
    EXPECT_EQ(noId, frames->pixelMatrixId);
    // The static colour element at 2000 ms gets no frame array.
    EXPECT_EQ(noId, converted->getElementFrameArrayId(elementIdAt(*converted, 2000)));
}

TEST(TimelineConversion, FrameFilesAreNamedInTheOutputProjectWhileItIsOpen)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithTimelines({timeline(1)})));
    const QString workingFolder = run.driver().getOutputProject()->getWorkingFolder();
    ASSERT_FALSE(workingFolder.isEmpty());
    // While the project is open, the name includes the second argument and sits under the working
    // folder's framearrays directory, which the conversion has created.
    EXPECT_EQ(workingFolder + QStringLiteral("/framearrays/12.3.fa"),
              FrameArray::getFileName(12, 3));
    EXPECT_TRUE(QFileInfo(workingFolder + QStringLiteral("/framearrays")).isDir());

    run.driver().closeQuorvelShow();
    // After the show is closed, the name drops the working folder and the second argument.
    EXPECT_EQ(QStringLiteral("12.fa"), FrameArray::getFileName(12, 3));
}

TEST(TimelineConversion, ElementsEndingAfterTheirTimelineAreLeftOutWithALine)
{
    V1Test::FragmentValues late = element(1, 0, {pixelMatrixKey(1)}, "", {colour(1, 1, 1)});
    // 59000 to 61000 ms overruns the timeline's 60000 ms length, which the error line below
    // reports.
    late.start = 59000;
    late.end = 61000;
    V1Test::FragmentValues endless = element(2, 0, {pixelMatrixKey(1)}, "", {colour(1, 1, 1)});
    // One that ends with its timeline fits.
    V1Test::FragmentValues kept = element(3, 0, {pixelMatrixKey(1)}, "", {colour(1, 1, 1)});
    // Start 3000 and end 60000 end exactly with the timeline and are accepted.
    kept.end = 60000;
    TestSupport::ConversionRun run;
    // No file gives an end without time: the reader keeps ends on the 10 ms grid.
    run.changeLoadedShow(
        [](Zith::ZithShow &show) { show.timelines.find(1)->fragments.find(2)->end = 0xFFFFFFFFu; });
    ASSERT_TRUE(run.convert(showWithTimelines({timeline(1, {late, endless, kept})})));
    // Lines come in element order: first the overrunning element, then the endless one.
    EXPECT_EQ((QStringList{QStringLiteral("Element 1 of timeline 1 (Timeline 1) ends at 61000 ms, "
                                          "after the end of the timeline at 60000 ms, and was "
                                          "left out"),
                           QStringLiteral("Element 2 of timeline 1 (Timeline 1) has no end and "
                                          "was left out")}),
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto converted = reopenedTimeline(run, 1);
    ASSERT_NE(nullptr, converted);
    // Only element 3 remains, with its times unchanged.
    EXPECT_EQ(1u, converted->getElementCount());
    EXPECT_EQ(std::make_pair(3000, 60000),
              converted->getElementTimes(elementIdAt(*converted, 3000)));
}

TEST(TimelineConversion, AnElementTheTimelineRefusesIsLeftOutWithItsFrameArray)
{
    // Times off the 10 ms grid come only from damaged data; the timeline refuses them.
    const std::string media = V1Test::parameterBytes(version, [](V1Test::ShowBytes &b) {
        b.u32(2).boolean(false).u32(1).u32(0).u32(0).u16(0).u8(0).u8(0).u16(128);
    });
    TestSupport::ConversionRun run;
    run.changeLoadedShow(
        [](Zith::ZithShow &show) { show.timelines.find(1)->fragments.find(1)->start = 1005; });
    ASSERT_TRUE(run.convert(
        showWithTimelines({timeline(1, {element(1, 200, {pixelMatrixKey(1)}, media)})})));
    // No media clip block is given, so the clip lookup fails first. The timeline then refuses the
    // element itself.
    EXPECT_EQ(
        (QStringList{QStringLiteral("Couldn't find a v2 media clip id for v1 media clip id 2"),
                     QStringLiteral("Element 1 of timeline 1 (Timeline 1) was left out (Unable to "
                                    "create an element at these times)")}),
        run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_EQ(0u, reopenedTimeline(run, 1)->getElementCount());
    // Refusing the element also discards the frame array made for it, so none is stored.
    EXPECT_TRUE(run.package().objectIds(FrameArray::ArrayId).empty());
}
