/*
 * Tests how UsageTracker records which timeline elements use scenes, custom presets, DALI scenes,
 * fonts, text slot names, compositions, media clips, scene rows and pixel matrices. Each test
 * drives the tracker in one of two ways. One is updateTimelineElementUsage, which takes an
 * element's old and new state and moves its uses between them. The other is the per-resource
 * set...UsedByTimelineElement calls. Results are then read back through the tracker's queries or
 * the raw TimelineUsage and PixelMatrixUsage records. Helpers build elements of each type with
 * their parameter block filled, and timelineWith lays them out so that element ids follow their
 * order; registration tests call the rebuild's per-element registration directly.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "programming/effect_parameters.h"
#include "programming/look_preset_parameters.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/timeline.h"
#include "usage_test_support.h"

namespace {

using UsageTest::addProjectObject;
using UsageTest::DebugLines;
using UsageTest::TrackerTest;

// Marks the absence of an id: textElement uses it as the default font, timelineWith passes it for
// the two trailing ids of createElement, and the tests expect a fontless text to be recorded under
// it when registered.
constexpr std::uint32_t none = 0xFFFFFFFFu;
constexpr std::uint32_t timelineArray = 14;

// Builds an element of the given type whose linkedRows holds the given keys; every other helper
// starts from it and then fills the parameter block matching that type.
TimelineEl elementOf(TimelineElType type, std::initializer_list<FixOrGroupKey> rows = {})
{
    TimelineEl element;
    element.setType(type);
    element.linkedRows.insert(rows.begin(), rows.end());
    return element;
}

TimelineEl sceneElement(std::uint32_t sceneId, std::initializer_list<FixOrGroupKey> rows = {})
{
    TimelineEl element = elementOf(TimelineElType::ScenePreset, rows);
    element.parameters.get<ScenePresetParameters>().sceneId = sceneId;
    return element;
}

TimelineEl daliSceneElement(std::uint8_t scene)
{
    TimelineEl element = elementOf(TimelineElType::DaliRecallScene);
    element.parameters.get<DaliRecallSceneParameters>().scene = scene;
    return element;
}

// fontId defaults to none so that tests can build a text element without a font.
TimelineEl textElement(const QString &text, std::uint32_t fontId = none)
{
    TimelineEl element = elementOf(TimelineElType::Text);
    auto &parameters = element.parameters.get<DynamicTextPreset::Parameters>();
    parameters.text.setText(text);
    parameters.properties.fontId = fontId;
    return element;
}

TimelineEl mediaElement(std::uint32_t clipId, std::initializer_list<FixOrGroupKey> rows)
{
    TimelineEl element = elementOf(TimelineElType::MediaPreset, rows);
    element.parameters.get<MediaPresetParameters>().clipId = clipId;
    return element;
}

// A timeline of 10 s holding the elements, placed one after another from 0 (ids 0, 1, ...).
Timeline *timelineWith(const std::vector<TimelineEl> &elements)
{
    // The caller owns the returned timeline: registration tests wrap it in a unique_ptr, while
    // MediaClipUsageTest hands it to addProjectObject.
    auto *timeline = new Timeline;
    timeline->setLength(10000);
    Timeline::Operations operations;
    std::int32_t start = 0;
    for (const TimelineEl &element : elements) {
        // Each element spans 100 from its start, so the first lands at 0 to 100 and the second at
        // 100 to 200; the tests rely on ids being handed out 0, 1, ... in this order.
        timeline->createElement(element, start, start + 100, 0, 0, none, none, operations);
        start += 100;
    }
    return timeline;
}

UsageTracker::TimelineElements onTimeline(std::uint32_t timelineId,
                                          std::initializer_list<std::uint32_t> elements)
{
    // Shapes an expected result like the tracker's per-timeline queries. An empty list still
    // yields the timeline's entry, which tests use to show that an emptied key was kept.
    return {{timelineId, UsageTracker::IdSet(elements)}};
}

class TimelineUsageTest : public TrackerTest
{};

// -- Moving an element's uses -----------------------------------------------------------

TEST_F(TimelineUsageTest, ASceneElementChangedFromScene3To4)
{
    const TimelineEl on3 = sceneElement(3);
    const TimelineEl on4 = sceneElement(4);
    // A null old element means a fresh use, so only the new element's scene is added.
    UsageTracker::updateTimelineElementUsage(9, 1, nullptr, &on3);
    EXPECT_EQ(onTimeline(9, {1}), UsageTracker::getTimelineElementsForScene(3));
    EXPECT_TRUE(UsageTracker::isUsed(6, 3));

    // With both sides given, element 1 leaves scene 3 and is added under scene 4, and the isUsed
    // checks follow it across.
    UsageTracker::updateTimelineElementUsage(9, 1, &on3, &on4);
    EXPECT_TRUE(UsageTracker::getTimelineElementsForScene(3).empty());
    EXPECT_EQ(onTimeline(9, {1}), UsageTracker::getTimelineElementsForScene(4));
    EXPECT_FALSE(UsageTracker::isUsed(6, 3));
    EXPECT_TRUE(UsageTracker::isUsed(6, 4));

    // A null new element removes the use, after which scene 4 no longer counts as used.
    UsageTracker::updateTimelineElementUsage(9, 1, &on4, nullptr);
    EXPECT_FALSE(UsageTracker::isUsed(6, 4));
}

TEST_F(TimelineUsageTest, AScriptElementUsesItsCustomPreset)
{
    TimelineEl script = elementOf(TimelineElType::Script2D);
    // The custom preset id is read from the Script2D parameters, so setting it there is all that
    // links element 1 to preset 8.
    script.parameters.get<Script2DParameters>().customPresetId = 8;
    UsageTracker::updateTimelineElementUsage(9, 1, nullptr, &script);
    EXPECT_EQ(onTimeline(9, {1}), UsageTracker::getTimelineElementsForCustomPreset(8));
    EXPECT_TRUE(UsageTracker::isUsed(10, 8));

    UsageTracker::updateTimelineElementUsage(9, 1, &script, nullptr);
    EXPECT_FALSE(UsageTracker::isUsed(10, 8));
}

TEST_F(TimelineUsageTest, ADaliSceneElementRecordsItsSceneNumber)
{
    const TimelineEl element = daliSceneElement(255);
    // 255, the top of the uint8_t range, is recorded as is.
    UsageTracker::updateTimelineElementUsage(2, 6, nullptr, &element);
    EXPECT_EQ(onTimeline(2, {6}), UsageTracker::getTimelineElementsForDaliScene(255));
    EXPECT_FALSE(UsageTracker::isUsed(13, 255)); // isUsed knows scenes, clips and presets only
}

TEST_F(TimelineUsageTest, ASlotNamedTwiceIsCountedTwice)
{
    // Name appears twice here and once in other, so its count is 3 while Place counts 1: slot
    // counts go by occurrence, not by element.
    const TimelineEl text = textElement(QStringLiteral("<Name> meets <Name> at <Place>"), 3);
    const TimelineEl other = textElement(QStringLiteral("Hello <Name>"), 3);
    UsageTracker::updateTimelineElementUsage(1, 0, nullptr, &text);
    UsageTracker::updateTimelineElementUsage(1, 1, nullptr, &other);
    EXPECT_EQ((std::map<QString, std::uint32_t>{{QStringLiteral("Name"), 3},
                                                {QStringLiteral("Place"), 1}}),
              UsageTracker::getTextSlotNameUsage());
    EXPECT_EQ(onTimeline(1, {0, 1}), UsageTracker::getTimelineElementsForFont(3));

    // Same font, same text: only the slot counts go down and up again.
    UsageTracker::updateTimelineElementUsage(1, 0, &text, &text);
    // The old text's two Name uses are removed and the new text's two added, so the count ends at
    // 3 again.
    EXPECT_EQ(3u, UsageTracker::getTextSlotNameUsage().at(QStringLiteral("Name")));

    UsageTracker::updateTimelineElementUsage(1, 0, &text, nullptr);
    // Removing text lowers Name by 2 to 1 and Place to 0; a slot that reaches 0 leaves the map
    // instead of staying at 0.
    EXPECT_EQ((std::map<QString, std::uint32_t>{{QStringLiteral("Name"), 1}}),
              UsageTracker::getTextSlotNameUsage());
    EXPECT_FALSE(UsageTracker::isTextSlotNameUsed(QStringLiteral("Place")));
    UsageTracker::updateTimelineElementUsage(1, 1, &other, nullptr);
    EXPECT_TRUE(UsageTracker::getTextSlotNameUsage().empty());
    // Unlike slot names, the font query keeps timeline 1 with an empty set after its last element
    // goes.
    EXPECT_EQ(onTimeline(1, {}), UsageTracker::getTimelineElementsForFont(3));
}

TEST_F(TimelineUsageTest, ATextWithoutAFontUsesNoFont)
{
    const TimelineEl text = textElement(QStringLiteral("<Slot>"));
    UsageTracker::updateTimelineElementUsage(1, 0, nullptr, &text);
    // On the update path a text whose font is none makes no font entry; compare
    // ATextWithoutAFontIsRecordedUnderNone, where registration does record none.
    EXPECT_TRUE(readUsageRecord<TimelineUsage>()->fontElements.empty());
    EXPECT_TRUE(UsageTracker::isTextSlotNameUsed(QStringLiteral("Slot")));
}

TEST_F(TimelineUsageTest, LiveVideoCountsPerPixelMatrix)
{
    // Only pixel matrix rows count: matrix 2 gets 1, matrix 7 gets 2 from both elements, and
    // fixture 4 is ignored.
    const TimelineEl first = elementOf(
        TimelineElType::LiveVideo,
        {FixOrGroupKey::pixelMatrix(2), FixOrGroupKey::pixelMatrix(7), FixOrGroupKey::fixture(4)});
    const TimelineEl second = elementOf(TimelineElType::LiveVideo, {FixOrGroupKey::pixelMatrix(7)});
    UsageTracker::updateTimelineElementUsage(1, 0, nullptr, &first);
    UsageTracker::updateTimelineElementUsage(1, 1, nullptr, &second);
    // Live video counts are read from committed state, so the test commits before checking them.
    commitAndReopen();
    EXPECT_EQ((std::map<std::uint32_t, std::uint32_t>{{2, 1}, {7, 2}}),
              UsageTracker::getPixelMatricesWithLiveVideo());

    UsageTracker::updateTimelineElementUsage(1, 0, &first, nullptr);
    EXPECT_EQ((std::map<std::uint32_t, std::uint32_t>{{2, 1}, {7, 2}}),
              UsageTracker::getPixelMatricesWithLiveVideo()); // committed only
    commitAndReopen();
    // After this commit, removing first drops matrix 2 from the map and leaves matrix 7 at 1.
    EXPECT_EQ((std::map<std::uint32_t, std::uint32_t>{{7, 1}}),
              UsageTracker::getPixelMatricesWithLiveVideo());
    EXPECT_FALSE(UsageTracker::isFeatureUsed(29)); // the update counts no feature
}

TEST_F(TimelineUsageTest, ACompositionMovesOnlyWhenItChanges)
{
    TimelineEl element = sceneElement(3);
    // The composition comes from the element's compositionId field, not from its parameter block.
    element.compositionId = 5;
    UsageTracker::updateTimelineElementUsage(4, 2, nullptr, &element);
    // Updating with the same element on both sides leaves element 2 listed once under composition
    // 5.
    UsageTracker::updateTimelineElementUsage(4, 2, &element, &element);
    EXPECT_EQ(onTimeline(4, {2}), UsageTracker::getTimelineElementsForComposition(5));

    TimelineEl moved = element;
    moved.compositionId = 6;
    // The changed compositionId moves element 2 from 5 to 6, while composition 5 keeps its key
    // with nothing under it.
    UsageTracker::updateTimelineElementUsage(4, 2, &element, &moved);
    EXPECT_TRUE(UsageTracker::getTimelineElementsForComposition(5).empty());
    EXPECT_EQ(1u, readUsageRecord<TimelineUsage>()->compositionElements.count(5)); // kept, empty
    EXPECT_EQ(onTimeline(4, {2}), UsageTracker::getTimelineElementsForComposition(6));
}

TEST_F(TimelineUsageTest, ClearingACompositionUseCreatesNothing)
{
    // Clearing a use that was never set adds no composition key, unlike the emptied keys kept
    // after a real removal.
    UsageTracker::setCompositionUsedByTimelineElement(5, 4, 2, false);
    EXPECT_TRUE(readUsageRecord<TimelineUsage>()->compositionElements.empty());
    UsageTracker::setCompositionUsedByTimelineElement(5, 4, 2, true);
    // Clearing on timeline 8, which holds no use of 5, leaves timeline 4's entry untouched.
    UsageTracker::setCompositionUsedByTimelineElement(5, 8, 2, false);
    EXPECT_EQ(onTimeline(4, {2}), UsageTracker::getTimelineElementsForComposition(5));
}

TEST_F(TimelineUsageTest, AClearedFontKeepsItsTimelineAClearedSceneDropsIt)
{
    // DebugLines captures the tracker's debug output so that the set and unset messages can be
    // compared line by line.
    DebugLines debug;
    UsageTracker::setFontUsedByTimelineElement(1, 2, 5, true);
    UsageTracker::setFontUsedByTimelineElement(1, 2, 5, false);
    // The cleared font keeps timeline 2 with an empty set, and the emptied entry no longer counts
    // as a use.
    EXPECT_EQ(onTimeline(2, {}), UsageTracker::getTimelineElementsForFont(1));
    EXPECT_EQ(
        (QStringList{QStringLiteral("setFontUsedByTimelineElement: element 5, font 1, set"),
                     QStringLiteral("setFontUsedByTimelineElement: element 5, font 1, unset")}),
        debug.lines);
    EXPECT_FALSE(UsageTracker::isUsed(11, 1));

    UsageTracker::setSceneUsedByTimelineElement(1, 2, 5, true);
    UsageTracker::setSceneUsedByTimelineElement(1, 2, 5, false);
    // For scenes the key 1 stays in the raw record, but the query drops timeline 2 and returns an
    // empty map.
    EXPECT_EQ(1u, readUsageRecord<TimelineUsage>()->sceneElements.count(1));
    EXPECT_TRUE(UsageTracker::getTimelineElementsForScene(1).empty());

    // Clearing a DALI scene that was never set still yields timeline 2 with an empty set.
    UsageTracker::setDaliSceneUsedByTimelineElement(3, 2, 5, false);
    EXPECT_EQ(onTimeline(2, {}), UsageTracker::getTimelineElementsForDaliScene(3));
    // A custom preset can be set directly, with no element or timeline built beforehand.
    UsageTracker::setCustomPresetUsedByTimelineElement(8, 2, 5, true);
    EXPECT_TRUE(UsageTracker::isUsed(10, 8));
}

TEST_F(TimelineUsageTest, ScenesRowKeysCountTheirRow)
{
    const FixOrGroupKey row3 = FixOrGroupKey::scenes(3);
    // A scenes key carries a row number, and setting it on elements 1 and 2 of timeline 9 counts
    // row 3 twice.
    UsageTracker::setKeyUsedByTimelineElement(row3, 9, 1, true);
    UsageTracker::setKeyUsedByTimelineElement(row3, 9, 2, true);
    UsageTracker::setKeyUsedByTimelineElement(row3, 9, 1, false);
    EXPECT_FALSE(UsageTracker::isSceneRowEmpty(9, 3));
    EXPECT_EQ((UsageTracker::IdSet{2}), UsageTracker::getTimelineElementsForKey(row3, 9));
    UsageTracker::setKeyUsedByTimelineElement(row3, 9, 2, false);
    EXPECT_TRUE(UsageTracker::isSceneRowEmpty(9, 3));
    // When row 3's count reaches 0, timeline 9 leaves the scene row usage map, while the key's
    // element map keeps it with an empty set.
    EXPECT_EQ(0u, UsageTracker::getSceneRowUsage().count(9));
    EXPECT_EQ(onTimeline(9, {}), UsageTracker::getTimelineElementsForKey(row3)); // kept, empty

    // A group key with the same number does not touch scene rows; only scenes keys count.
    UsageTracker::setKeyUsedByTimelineElement(FixOrGroupKey::group(3), 9, 1, true);
    EXPECT_TRUE(UsageTracker::isSceneRowEmpty(9, 3));
}

// -- Media clips and their controllers --------------------------------------------------

class MediaClipUsageTest : public TimelineUsageTest
{
protected:
    // Adds a timeline as timeline 4. Element 0 links controller 2, a content target instance on
    // controller 2 and fixture 8, and element 1 links masks 3. The clip tests derive controller
    // counts from these rows.
    MediaClipUsageTest()
    {
        addProjectObject(
            timelineArray,
            timelineWith({elementOf(TimelineElType::MediaPreset,
                                    {FixOrGroupKey::controller(2),
                                     FixOrGroupKey::contentTargetInstance(2, 0, 1),
                                     FixOrGroupKey::fixture(8)}),
                          elementOf(TimelineElType::MediaPreset, {FixOrGroupKey::masks(3)})}),
            4);
    }

    // Returns the raw map from clip id to per-controller counts.
    static std::map<std::uint32_t, UsageRecords::IdMap> controllers()
    {
        return readUsageRecord<TimelineUsage>()->mediaClipControllers;
    }
};

TEST_F(MediaClipUsageTest, AClipCountsTheControllerRowsOnly)
{
    // Element 0 gives controller 2 a count of 2, one from the controller row and one from the
    // content target instance on it, while fixture 8 adds nothing.
    UsageTracker::setMediaClipUsedByTimelineElement(12, 4, 0, true);
    EXPECT_EQ((std::map<std::uint32_t, UsageRecords::IdMap>{{12, {{2, 2}}}}), controllers());
    EXPECT_EQ(UsageTracker::IdSet{12}, UsageTracker::getMediaClipsForController(2));
    EXPECT_TRUE(UsageTracker::getMediaClipsForController(8).empty());
    EXPECT_EQ(onTimeline(4, {0}), UsageTracker::getTimelineElementsForMediaClip(12));

    UsageTracker::setMediaClipUsedByTimelineElement(12, 4, 1, true);
    UsageTracker::setMediaClipUsedByTimelineElement(12, 4, 0, false);
    // Element 1's masks 3 row counts as controller 3, so once element 0 goes only the count {3, 1}
    // remains.
    EXPECT_EQ((std::map<std::uint32_t, UsageRecords::IdMap>{{12, {{3, 1}}}}), controllers());
    UsageTracker::setMediaClipUsedByTimelineElement(12, 4, 1, false);
    // When clip 12's last controller count reaches 0, the clip's own entry leaves the map too.
    EXPECT_TRUE(controllers().empty());
    EXPECT_FALSE(UsageTracker::isUsed(7, 12));
}

TEST_F(MediaClipUsageTest, AnUpdateMovesTheClipWithItsControllers)
{
    const TimelineEl on12 = mediaElement(12, {FixOrGroupKey::controller(2)});
    const TimelineEl on13 = mediaElement(13, {FixOrGroupKey::controller(2)});
    UsageTracker::updateTimelineElementUsage(4, 0, nullptr, &on12);
    EXPECT_EQ(UsageTracker::IdSet{12}, UsageTracker::getMediaClipsForController(2));
    // Changing the clip moves the controller counts from 12 to 13 along with the clip use.
    UsageTracker::updateTimelineElementUsage(4, 0, &on12, &on13);
    EXPECT_EQ(UsageTracker::IdSet{13}, UsageTracker::getMediaClipsForController(2));
    EXPECT_FALSE(UsageTracker::isUsed(7, 12));
    EXPECT_TRUE(UsageTracker::isUsed(7, 13));
}

TEST_F(MediaClipUsageTest, AnElementTheTimelineDoesNotHoldChangesNothing)
{
    // Element 7 is not on timeline 4 and timeline 5 is not in the project. Both calls must throw
    // runtime_error and leave both maps empty.
    for (const auto &at : {std::make_pair(4u, 7u), std::make_pair(5u, 0u)}) {
        EXPECT_THROW(UsageTracker::setMediaClipUsedByTimelineElement(12, at.first, at.second, true),
                     std::runtime_error);
    }
    const auto record = readUsageRecord<TimelineUsage>();
    EXPECT_TRUE(record->mediaClipElements.empty());
    EXPECT_TRUE(record->mediaClipControllers.empty());
}

// -- The rebuild's registration of one element -------------------------------------------

class RegistrationTest : public TimelineUsageTest
{
protected:
    // Registers every element of the timeline as timeline 9 in the rebuild's copy of the
    // record.
    void registerAll(const Timeline &timeline)
    {
        auto record = modifyUsageRecord<TimelineUsage>();
        // mapElements calls back once for each element id the timeline holds.
        timeline.mapElements([&](std::uint32_t elementId) {
            registerTimelineElementUsage(*record, timeline, 9, elementId);
        });
    }
};

TEST_F(RegistrationTest, LiveVideoWithoutRowsStillCountsItsFeature)
{
    // Registration counts the element's feature even with no rows, whereas the update path in
    // LiveVideoCountsPerPixelMatrix counts no feature.
    std::unique_ptr<Timeline> timeline(timelineWith({elementOf(TimelineElType::LiveVideo)}));
    registerAll(*timeline);
    EXPECT_TRUE(UsageTracker::isFeatureUsed(29));
    EXPECT_TRUE(readUsageRecord<PixelMatrixUsage>()->liveVideoMatrices.empty());
}

TEST_F(RegistrationTest, RowsScenesRowsAndWhatTheElementsPlay)
{
    const FixOrGroupKey row = FixOrGroupKey::scenes(3);
    TimelineEl withComposition = daliSceneElement(4);
    withComposition.compositionId = 6;
    // Element 0 plays scene 1 and element 1 plays none, both on scenes row 3. Element 2 is a DALI
    // scene with composition 6, and element 3 is live video on matrix 2 and fixture 1.
    std::unique_ptr<Timeline> timeline(
        timelineWith({sceneElement(1, {row}), sceneElement(none, {row}), withComposition,
                      elementOf(TimelineElType::LiveVideo,
                                {FixOrGroupKey::pixelMatrix(2), FixOrGroupKey::fixture(1)})}));
    registerAll(*timeline);

    // Both scene elements sit on row 3, giving timeline 9 a count of 2, and none is recorded as a
    // scene id like any other.
    EXPECT_EQ(2u, UsageTracker::getSceneRowUsage().at(9).at(3));
    EXPECT_EQ((UsageTracker::IdSet{0, 1}), UsageTracker::getTimelineElementsForKey(row, 9));
    EXPECT_EQ(onTimeline(9, {0}), UsageTracker::getTimelineElementsForScene(1));
    EXPECT_EQ(onTimeline(9, {1}), UsageTracker::getTimelineElementsForScene(none));
    EXPECT_EQ(onTimeline(9, {2}), UsageTracker::getTimelineElementsForDaliScene(4));
    EXPECT_EQ(onTimeline(9, {2}), UsageTracker::getTimelineElementsForComposition(6));
    // Only the pixel matrix row counts for live video; fixture 1 is recorded as a plain key.
    EXPECT_EQ((std::map<std::uint32_t, std::uint32_t>{{2, 1}}),
              readUsageRecord<PixelMatrixUsage>()->liveVideoMatrices);
    EXPECT_EQ(onTimeline(9, {3}),
              UsageTracker::getTimelineElementsForKey(FixOrGroupKey::fixture(1)));
}

TEST_F(RegistrationTest, ATextWithoutAFontIsRecordedUnderNone)
{
    std::unique_ptr<Timeline> timeline(
        timelineWith({textElement(QStringLiteral("<A><B>")), textElement(QString(), 4)}));
    registerAll(*timeline);
    EXPECT_EQ(onTimeline(9, {0}), UsageTracker::getTimelineElementsForFont(none));
    EXPECT_EQ(onTimeline(9, {1}), UsageTracker::getTimelineElementsForFont(4));
    EXPECT_EQ(
        (std::map<QString, std::uint32_t>{{QStringLiteral("A"), 1}, {QStringLiteral("B"), 1}}),
        UsageTracker::getTextSlotNameUsage());
}

TEST_F(RegistrationTest, AMediaClipCountsTheControllersOfItsRowsOnly)
{
    // Elements 0 and 1 each count controller 3 once, through its controller row and its content
    // target. The scene element adds no controller, though its scene id is also 12.
    std::unique_ptr<Timeline> timeline(
        timelineWith({mediaElement(12, {FixOrGroupKey::controller(3), FixOrGroupKey::fixture(1)}),
                      mediaElement(12, {FixOrGroupKey::contentTarget(3, 1)}),
                      sceneElement(12, {FixOrGroupKey::controller(3)})}));
    registerAll(*timeline);
    EXPECT_EQ((std::map<std::uint32_t, UsageRecords::IdMap>{{12, {{3, 2}}}}),
              readUsageRecord<TimelineUsage>()->mediaClipControllers);
    EXPECT_EQ(onTimeline(9, {0, 1}), UsageTracker::getTimelineElementsForMediaClip(12));
    EXPECT_EQ(onTimeline(9, {2}), UsageTracker::getTimelineElementsForScene(12));
}

TEST_F(RegistrationTest, WithoutACompositionNoneIsRecorded)
{
    // The element's compositionId is left as built, and registration adds no composition key, not
    // even one for none.
    std::unique_ptr<Timeline> timeline(timelineWith({sceneElement(1)}));
    registerAll(*timeline);
    EXPECT_TRUE(readUsageRecord<TimelineUsage>()->compositionElements.empty());
}

} // namespace
