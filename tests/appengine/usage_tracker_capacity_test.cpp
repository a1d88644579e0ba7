#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "appengine/patch_cache.h"
#include "model/pixels/pixture_container.h"
#include "patch_project.h"
#include "usage_test_support.h"

namespace {

using namespace PatchProject;

// A project built by the test, the usage records rebuilt from it and the process's patch
// cache filled, as the capacity operations expect them.
class PatchCapacityTest : public ::testing::Test
{
protected:
    void activate(const std::function<void()> &build)
    {
        UsageTest::UsageDatabase::committed(build);
        UsageTracker::activateProject();
        PatchCache::get().activateProject();
    }

    void TearDown() override { PatchCache::get().deactivateProject(); }

    // The figure the records keep for the controller, as the calling thread sees them.
    static std::optional<ControllerUsage::PatchCapacity> keptCapacity(std::uint32_t controllerId)
    {
        const auto record = readUsageRecord<ControllerUsage>();
        const auto found = record->usedPatchCapacity.find(controllerId);
        if (found == record->usedPatchCapacity.end())
            return std::nullopt;
        return found->second;
    }

    UsageTest::UsageDatabase database;
};

TEST_F(PatchCapacityTest, AFixtureCountsOncePerPatchPointTypeHoweverItIsSplit)
{
    std::uint32_t grd = none, u1 = none, u2 = none;
    activate([&] {
        grd = addController(HardwareType_GRD);
        u1 = addUniverse(grd, dmx(0));
        u2 = addUniverse(grd, dmx(1));
        // Two elements of 2 intensity and 3 fixture channels; the first element's first
        // fixture channel is constant.
        const std::uint32_t modelId =
            addModel(modelOf({{{{PatchPoint::Intensity, 2}, {PatchPoint::Fixture, 3}}, {2}},
                              {{{PatchPoint::Intensity, 2}, {PatchPoint::Fixture, 3}}}}));
        const auto fixture = addFixture(modelId, 1);
        const std::uint32_t a = fixture->elementIds[0], b = fixture->elementIds[1];
        patch(a, PatchRecord(u1, PatchPoint::Intensity, 0, 2));
        patch(b, PatchRecord(u2, PatchPoint::Intensity, 0, 2));
        patch(a, PatchRecord(u2, PatchPoint::Fixture, 2, 3));
        patch(b, PatchRecord(u2, PatchPoint::Fixture, 5, 3));
    });
    // 4 intensity channels once, 6 fixture channels less the constant one once.
    EXPECT_EQ(9u, UsageTracker::getControllerUsedPatchCapacity(grd));
    // A universe adds the data channels of each of its entries.
    EXPECT_EQ(2u, UsageTracker::getUniverseUsedPatchCapacity(u1));
    EXPECT_EQ(7u, UsageTracker::getUniverseUsedPatchCapacity(u2));
    EXPECT_EQ(0u, UsageTracker::getUniverseUsedPatchCapacity(99));
    EXPECT_EQ(0u, UsageTracker::getControllerUsedPatchCapacity(none));
    EXPECT_EQ(0u, UsageTracker::getControllerUsedPatchCapacity(30)); // no such controller
    EXPECT_FALSE(keptCapacity(30));
}

TEST_F(PatchCapacityTest, DviFixelsThatNoPatchCoversCostThreeChannelsEach)
{
    std::uint32_t grdX = none;
    std::uint32_t matrix = none;
    activate([&] {
        const std::uint32_t modelId = addModel(uniformModel(1, 3));
        std::vector<PixelMatrixContentKey> fixels;
        std::vector<std::uint32_t> elements;
        for (std::uint16_t number = 1; number <= 10; ++number) {
            const auto fixture = addFixture(modelId, number);
            fixels.push_back({fixture->getObjectId(), fixture->elementIds.front()});
            elements.push_back(fixture->elementIds.front());
        }
        matrix = addPixelMatrix(fixels);
        grdX = addController(HardwareType_GRDX);
        const std::uint32_t universe = addUniverse(grdX, dmx(0));
        for (std::size_t i = 0; i < 4; ++i)
            patch(elements[i], PatchRecord(universe, PatchPoint::Intensity,
                                           static_cast<std::uint16_t>(3 * i), 3));
    });
    EXPECT_EQ(12u, UsageTracker::getControllerUsedPatchCapacity(grdX)); // no DVI matrix yet

    UsageTest::UsageDatabase::committed([&] {
        Archive::ObjectPtr<Controller>(Archive::getMod(Controller::ArrayId, grdX))
            ->setDviPixelMatrixId(matrix);
        UsageTracker::setControllerUsedPatchCapacityDirty(grdX);
    });
    // 4 patched fixtures, then 6 fixels only the DVI output carries.
    EXPECT_EQ(12u + 18u, UsageTracker::getControllerUsedPatchCapacity(grdX));
}

TEST_F(PatchCapacityTest, DviPixturesThatNoPatchCoversCostThreeChannelsPerElement)
{
    constexpr std::uint32_t layout = 6;
    std::uint32_t ymr = none;
    activate([&] {
        const std::uint32_t modelId = addModel(uniformModel(2, 3));
        auto *pixtures = new PixtureContainer(16);
        const Archive::ConstObjectPtr<FixtureModel> model =
            Archive::getFromContext(FixtureModel::ArrayId, modelId);
        for (std::uint32_t slot : {1u, 4u, 9u}) {
            Pixture pixture;
            pixture.number = slot;
            pixture.modelId = static_cast<std::uint16_t>(modelId);
            pixtures->addPixture(slot, pixture, *model);
        }
        addObject(PixtureContainer::ArrayId, pixtures, layout);
        ymr = addController(HardwareType_YMR, [&](Controller &c) {
            c.setLayoutId(layout);
            c.setDviEnabled(true);
        });
        auto *universe = new Universe(ymr, dmx(0));
        universe->patchPixture(YmrPatchRecord(4, PatchPoint::Intensity, 0, 6));
        addObject(Universe::ArrayId, universe);
    });
    // The patched pixture's block, then two unpatched pixtures of two elements.
    EXPECT_EQ(6u + 12u, UsageTracker::getControllerUsedPatchCapacity(ymr));

    UsageTest::UsageDatabase::committed([&] {
        Archive::ObjectPtr<Controller>(Archive::getMod(Controller::ArrayId, ymr))
            ->setDviEnabled(false);
        UsageTracker::setControllerUsedPatchCapacityDirty(StreamBitSet(40).set(ymr));
    });
    EXPECT_EQ(6u, UsageTracker::getControllerUsedPatchCapacity(ymr));
}

TEST_F(PatchCapacityTest, TheFigureIsKeptUntilDeclaredDirtyAndNeverInsideATransaction)
{
    std::uint32_t grd = none, universe = none, spare = none;
    activate([&] {
        grd = addController(HardwareType_GRD);
        universe = addUniverse(grd, dmx(0));
        const std::uint32_t modelId = addModel(uniformModel(1, 3));
        patch(addFixture(modelId, 1)->elementIds.front(),
              PatchRecord(universe, PatchPoint::Intensity, 0, 3));
        spare = addFixture(modelId, 2)->elementIds.front();
    });
    EXPECT_FALSE(keptCapacity(grd)); // computed on first request
    EXPECT_EQ(3u, UsageTracker::getControllerUsedPatchCapacity(grd));
    ASSERT_TRUE(keptCapacity(grd));
    EXPECT_EQ(3u, keptCapacity(grd)->capacity);
    EXPECT_FALSE(keptCapacity(grd)->dirty);

    // The cache follows the commit, the kept figure does not.
    UsageTest::UsageDatabase::committed(
        [&] { patch(spare, PatchRecord(universe, PatchPoint::Intensity, 3, 3)); });
    EXPECT_EQ(6u, UsageTracker::getUniverseUsedPatchCapacity(universe));
    EXPECT_EQ(3u, UsageTracker::getControllerUsedPatchCapacity(grd));

    UsageTest::UsageDatabase::committed(
        [&] { UsageTracker::setControllerUsedPatchCapacityDirty(grd); });
    {
        // Inside a transaction the figure is computed each time and kept nowhere.
        Archive::EditContext open;
        EXPECT_EQ(6u, UsageTracker::getControllerUsedPatchCapacity(grd));
        EXPECT_EQ(6u, UsageTracker::getControllerUsedPatchCapacity(grd));
        EXPECT_TRUE(keptCapacity(grd)->dirty);
    }
    EXPECT_TRUE(keptCapacity(grd)->dirty);
    EXPECT_EQ(6u, UsageTracker::getControllerUsedPatchCapacity(grd));
    EXPECT_FALSE(keptCapacity(grd)->dirty);

    // Declaring a controller dirty that was never computed changes nothing; it needs the
    // caller's transaction like every other change.
    UsageTest::UsageDatabase::committed(
        [] { UsageTracker::setControllerUsedPatchCapacityDirty(7); });
    EXPECT_FALSE(keptCapacity(7));
    EXPECT_EQ(Archive::EditTransactionNotStarted,
              UsageTest::errorOf([&] { UsageTracker::setControllerUsedPatchCapacityDirty(grd); }));
}

} // namespace
