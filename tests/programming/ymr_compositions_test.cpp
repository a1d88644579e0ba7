/*
 * Checks the upgrade step that gives YMR controllers from archives older than version 82 a default
 * composition and points their timeline elements at it. The fixture adds controllers and layouts
 * to a scoped project database. It runs addYmrCompositions for a given archive version inside one
 * edit context, then reads back the compositions grouped by controller and the composition id each
 * timeline element holds. Each test first upgrades as version 82 to show that nothing changes,
 * then as version 81.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "model/compositions/composition.h"
#include "model/hardware/controller.h"
#include "model/layout.h"
#include "model/model_test_support.h"
#include "programming/timeline.h"
#include "programming/ymr_compositions.h"
#include "project_store/schema/project_schema.h"
#include "timeline_test_support.h"

using namespace TimelineTest;

namespace {

constexpr std::uint32_t LayoutArray = 23;
constexpr std::uint32_t TimelineArray = 14;

class YmrCompositions : public ::testing::Test
{
protected:
    // Passing 0xFFFFFFFF as the id lets the array choose one. The returned id is what the
    // expectation maps and the controller row keys use. Callers must already hold an open edit
    // context, since this adds no context of its own.
    std::uint32_t addController(HardwareType type, std::uint32_t layoutId)
    {
        auto *controller = new Controller;
        controller->setType(type);
        controller->setLayoutId(layoutId);
        return ModelTest::addAt(Controller::ArrayId, 0xFFFFFFFFu, controller);
    }
    void addLayout(std::uint32_t id, QSize size)
    {
        auto *layout = new Layout;
        layout->layoutProperties.size = size;
        ModelTest::addAt(LayoutArray, id, layout);
    }
    // Runs the step as if an archive of that version were being loaded and commits it, so that
    // compositions() and compositionOf() see the result.
    void upgrade(std::uint16_t archiveVersion)
    {
        Archive::EditContext edit(database.id);
        Quorvel::addYmrCompositions(archiveVersion, database.id);
        edit.commit();
    }
    // Controller id -> the compositions made for it.
    std::map<std::uint32_t, std::vector<Archive::ConstObjectPtr<Composition>>> compositions() const
    {
        std::map<std::uint32_t, std::vector<Archive::ConstObjectPtr<Composition>>> found;
        for (auto it = Archive::getIterator<Composition>(Composition::ArrayId, database.id);
             it.next();)
            found[it.current()->controllerId].push_back(it.current());
        return found;
    }
    // Returns 0, after failing the test, when the timeline is absent. This keeps that case apart
    // from the 0xFFFFFFFF an element holds when it has no composition.
    std::uint32_t compositionOf(std::uint32_t timelineId, std::uint32_t elementId) const
    {
        Archive::ConstObjectPtr<Timeline> timeline =
            Archive::get(TimelineArray, timelineId, database.id);
        EXPECT_TRUE(timeline);
        return timeline ? timeline->getTimelineEl(elementId).compositionId : 0;
    }

    ModelTest::ScopedProjectDatabase database{arrayInit};
};

TEST_F(YmrCompositions, OldYmrControllersGetADefaultComposition)
{
    std::uint32_t ymrWide = 0, ymrSmall = 0, ymrNoLayout = 0;
    {
        Archive::EditContext edit(database.id);
        addLayout(1, {2560, 720});
        addLayout(2, {1920, 1081});
        addLayout(3, {640, 480});
        ymrWide = addController(HardwareType_YMR, 1);
        // The YMR+ on layout 3 and the GRD on layout 2 are expected to get nothing; only plain YMR
        // controllers appear in the result.
        addController(HardwareType_YMRPlus, 3);
        ymrSmall = addController(HardwareType_YMR, 3);
        ymrNoLayout = addController(HardwareType_YMR, 40);
        addController(HardwareType_GRD, 2);
        edit.commit();
    }
    // From version 82 on nothing is added.
    upgrade(82);
    EXPECT_EQ(0u, Archive::getArrayObjectCount(Composition::ArrayId));

    upgrade(81);
    const auto made = compositions();
    EXPECT_EQ(3u, made.size());
    // Expected sizes: layout 1's 2560 by 720 comes out as 1920 by 720, layout 3's 640 by 480 is
    // kept, and the absent layout 40 falls back to 1920 by 1080.
    const std::map<std::uint32_t, QSize> expected = {
        {ymrWide, {1920, 720}}, {ymrSmall, {640, 480}}, {ymrNoLayout, {1920, 1080}}};
    for (const auto &entry : expected) {
        SCOPED_TRACE(entry.first);
        ASSERT_EQ(1u, made.count(entry.first));
        ASSERT_EQ(1u, made.at(entry.first).size());
        // Each made composition has number 0 and an empty name, and a single primary content
        // target holding one instance at the origin.
        const Composition &c = *made.at(entry.first).front();
        EXPECT_EQ(0u, c.number);
        EXPECT_TRUE(c.name.isEmpty());
        EXPECT_EQ(1u, c.getContentTargets().size());
        const ContentTarget *primary = c.getContentTarget(ContentTargetPrimary);
        ASSERT_NE(nullptr, primary);
        EXPECT_EQ(entry.second, primary->size);
        EXPECT_EQ(1u, c.contentTargetInstanceCount());
        EXPECT_EQ(0x00, c.find_first());
        EXPECT_EQ(QPointF(0, 0), primary->getInstance(0)->position);
    }
}

// Elements whose first row is a YMR name its new composition; elements on other rows, on
// a YMR+ or behind another first row keep theirs.
TEST_F(YmrCompositions, TimelineElementsFollowTheirController)
{
    std::uint32_t first = 0, second = 0, plus = 0;
    std::uint32_t onFirst = 0, onSecond = 0, onBoth = 0, onPlus = 0, onGroup = 0, groupFirst = 0;
    std::uint32_t alsoOnSecond = 0, firstOfBoth = 0;
    {
        Archive::EditContext edit(database.id);
        first = addController(HardwareType_YMR, 0xFFFFFFFFu);
        second = addController(HardwareType_YMR, 0xFFFFFFFFu);
        plus = addController(HardwareType_YMRPlus, 0xFFFFFFFFu);
        // Controller row keys carry the controller id as a 16-bit number.
        const FixOrGroupKey firstKey = FixOrGroupKey::controller(std::uint16_t(first));
        const FixOrGroupKey secondKey = FixOrGroupKey::controller(std::uint16_t(second));

        auto *show = new Timeline(timelineOf(60000));
        onFirst = place(*show, elementOn({firstKey}), 0, 1000);
        onSecond = place(*show, elementOn({secondKey}), 0, 1000);
        const TimelineEl both = elementOn({secondKey, firstKey});
        // linkedRows is ordered, so its first entry decides whose composition onBoth gets. The
        // test reads that entry rather than assuming which of the two keys sorts first.
        firstOfBoth = both.linkedRows.begin()->getNumber();
        onBoth = place(*show, both, 1000, 2000);
        onPlus = place(*show, elementOn({FixOrGroupKey::controller(std::uint16_t(plus))}), 0, 1000);
        onGroup = place(*show, elementOn({rowA}), 0, 1000);
        // A group key orders before the controller key of the same number.
        const TimelineEl behindGroup =
            elementOn({FixOrGroupKey::group(std::uint16_t(first)), firstKey});
        EXPECT_EQ(FixOrGroupKey::GroupKey, behindGroup.linkedRows.begin()->getType());
        groupFirst = place(*show, behindGroup, 0, 1000);
        ModelTest::addAt(TimelineArray, 3, show);

        auto *other = new Timeline(timelineOf(60000));
        alsoOnSecond = place(*other, elementOn({secondKey}), 0, 1000);
        ModelTest::addAt(TimelineArray, 8, other);
        edit.commit();
    }

    upgrade(82);
    for (std::uint32_t element : {onFirst, onSecond, onBoth, onPlus, onGroup, groupFirst})
        EXPECT_EQ(0xFFFFFFFFu, compositionOf(3, element)) << element;
    EXPECT_EQ(0xFFFFFFFFu, compositionOf(8, alsoOnSecond));

    upgrade(81);
    const auto made = compositions();
    // Only two compositions are made, because the YMR+ controller gets none; that is why onPlus
    // still holds 0xFFFFFFFF afterwards.
    ASSERT_EQ(2u, made.size());
    const std::uint32_t firstComposition = made.at(first).front()->getObjectId();
    const std::uint32_t secondComposition = made.at(second).front()->getObjectId();
    EXPECT_NE(firstComposition, secondComposition);
    EXPECT_EQ(firstComposition, compositionOf(3, onFirst));
    EXPECT_EQ(secondComposition, compositionOf(3, onSecond));
    EXPECT_EQ(made.at(firstOfBoth).front()->getObjectId(), compositionOf(3, onBoth));
    EXPECT_EQ(secondComposition, compositionOf(8, alsoOnSecond));
    EXPECT_EQ(0xFFFFFFFFu, compositionOf(3, onPlus));
    EXPECT_EQ(0xFFFFFFFFu, compositionOf(3, onGroup));
    EXPECT_EQ(0xFFFFFFFFu, compositionOf(3, groupFirst));
}

} // namespace
