/*
 * Tests PatchCache against a small project built in a UsageTest database. SetUp commits
 * controllers, universes and fixtures, rebuilds the usage records with
 * UsageTracker::activateProject, and only then activates the cache; reactivate() keeps the same
 * order. Some tests feed the cache hand-made change signals, each pairing an edited copy of a
 * committed object with the committed object. Others commit real changes, which the store then
 * delivers to the active cache. Emitted records every signal the cache sends, so a test can check
 * what observers hear. Derived fixtures override build() to add DVI output, proxied touch panels
 * or pixture universes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include <QObject>

#include "appengine/patch_cache.h"
#include "model/pixels/pixture_container.h"
#include "patch_project.h"
#include "usage_test_support.h"

namespace {

using namespace PatchProject;
using Counts = PatchCache::ElementPatchCounts;
using UniverseSet = std::set<Archive::ObjectId>;

// Everything the cache tells its observers, in order.
struct Emitted
{
    // Connects to both overloads of patchChanged and to highlightChanged. The member context is
    // the receiver, so the connections end when this Emitted is destroyed. An Emitted made partway
    // through a test records only the signals sent after it.
    explicit Emitted(PatchCache &cache)
    {
        // QOverload picks the overload that carries two change sets. The tests below show the
        // first set holds removed records and the second holds added records.
        QObject::connect(&cache,
                         QOverload<const PatchRecordChangeSet &, const PatchRecordChangeSet &>::of(
                             &PatchCache::patchChanged),
                         &context,
                         [this](const PatchRecordChangeSet &r, const PatchRecordChangeSet &a) {
                             patches.emplace_back(r, a);
                         });
        // This overload names the universes whose patch changed.
        QObject::connect(&cache, QOverload<const UniverseSet &>::of(&PatchCache::patchChanged),
                         &context, [this](const UniverseSet &u) { universes.push_back(u); });
        QObject::connect(&cache, &PatchCache::highlightChanged, &context,
                         [this](bool on, Archive::ObjectId c) { highlights.emplace_back(on, c); });
    }

    bool none() const { return patches.empty() && universes.empty() && highlights.empty(); }

    QObject context;
    std::vector<std::pair<PatchRecordChangeSet, PatchRecordChangeSet>> patches;
    std::vector<UniverseSet> universes;
    std::vector<std::pair<bool, std::uint32_t>> highlights;
};

// Builds the signal for a change to one object in database 0. A null after side stands for a
// removed object, and a null before side for a new one.
Archive::ArrayChangeSignal changeOf(std::uint32_t arrayId, std::uint32_t objectId,
                                    const Archive::PointerBase &after,
                                    const Archive::PointerBase &before)
{
    Archive::ArrayChangeSet changes;
    changes.insert(Archive::ArrayObjectChange(objectId, after, before));
    return Archive::ArrayChangeSignal(0, arrayId, changes);
}

// The object as the store holds it, used as the before side of a change.
Archive::PointerBase committed(std::uint32_t arrayId, std::uint32_t id)
{
    return Archive::get(arrayId, id);
}

// A changed copy of a committed object, as a commit would hand it to the handlers.
template <class T, class Change>
Archive::PointerBase changedCopy(std::uint32_t arrayId, std::uint32_t id, Change &&change)
{
    // Only the copy is edited, so the store's object can still serve as the before side.
    auto *copy = new T(*Archive::ConstObjectPtr<T>(Archive::get(arrayId, id)));
    change(*copy);
    return Archive::PointerBase(copy);
}

// A project of two GRD controllers and a controller without universes, a fixture of one
// 3-channel element (`element`) patched on the first controller's first universe, and a
// second fixture (`other`) unpatched; a derived test adds or replaces the patch in build().
// The usage records are rebuilt and the cache filled.
class PatchCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // All the objects go in one commit, and build() runs inside it, so a derived fixture's
        // objects exist before the first activation.
        UsageTest::UsageDatabase::committed([&] {
            first = addController(HardwareType_GRD);
            second = addController(HardwareType_GRD);
            bare = addController(HardwareType_GRD);
            // dmx(0) and dmx(1) give the first controller two universes. u3 belongs to the second
            // controller, and bare gets none.
            u1 = addUniverse(first, dmx(0));
            u2 = addUniverse(first, dmx(1));
            u3 = addUniverse(second, dmx(0));
            // uniformModel(1, 3) gives each fixture one element of 3 channels, so
            // elementIds.front() is that fixture's only element.
            modelId = addModel(uniformModel(1, 3));
            const auto patched = addFixture(modelId, 1);
            fixture = patched->getObjectId();
            element = patched->elementIds.front();
            const auto unpatched = addFixture(modelId, 2);
            otherFixture = unpatched->getObjectId();
            other = unpatched->elementIds.front();
            build();
        });
        // The cache is activated only after the usage records have been rebuilt.
        UsageTracker::activateProject();
        cache->activateProject();
    }

    // More of the project, in the constructor's transaction.
    virtual void build() { patch(element, PatchRecord(u1, PatchPoint::Intensity, 0, 3)); }

    void reactivate()
    {
        // Deactivating first means the activation starts from an empty cache.
        cache->deactivateProject();
        UsageTracker::activateProject();
        cache->activateProject();
    }

    // The controller's element bits include elements its DVI output shows, not only elements with
    // patch records there.
    bool patchedTo(std::uint32_t controllerId, std::uint32_t elementId) const
    {
        return cache->getPatchedFixElsForController(controllerId).elements().test(elementId);
    }

    UsageTest::UsageDatabase database;
    // The cache is created with the fixture and is not active until SetUp activates it.
    std::unique_ptr<PatchCache> cache = std::make_unique<PatchCache>();
    // Every id stays none until SetUp or build() assigns it.
    std::uint32_t first = none, second = none, bare = none;
    std::uint32_t u1 = none, u2 = none, u3 = none;
    std::uint32_t modelId = none, fixture = none, element = none, otherFixture = none, other = none;
};

// The element patched twice to the first universe.
class TwicePatchedTest : public PatchCacheTest
{
protected:
    void build() override
    {
        // Two records on u1 at start channels 0 and 10 give the element a count of 2 on that
        // universe.
        patch(element, PatchRecord(u1, PatchPoint::Intensity, 0, 3));
        patch(element, PatchRecord(u1, PatchPoint::Intensity, 10, 3));
    }
};

TEST_F(TwicePatchedTest, AnElementPatchedTwiceToOneUniverseStaysPatchedAfterOneRemoval)
{
    // Counts are kept per controller, then per universe: first, then u1, then 2.
    EXPECT_EQ((Counts{{first, {{u1, 2}}}}), cache->getElementPatchCounts(element));
    Emitted emitted(*cache);

    const PatchRecord second10(u1, PatchPoint::Intensity, 10, 3);
    const Archive::PointerBase once =
        changedCopy<FixtureElement>(FixtureElement::ArrayId, element,
                                    [&](FixtureElement &e) { e.removePatchRecord(second10); });
    // Removing one of the two records lowers the count to 1 but keeps the element on the
    // controller.
    cache->onFixtureElementArrayChange(changeOf(FixtureElement::ArrayId, element, once,
                                                committed(FixtureElement::ArrayId, element)));
    EXPECT_EQ((Counts{{first, {{u1, 1}}}}), cache->getElementPatchCounts(element));
    EXPECT_TRUE(patchedTo(first, element));
    EXPECT_TRUE(cache->isFixtureElementPatchedToController(element, first));
    ASSERT_EQ(1u, emitted.patches.size());
    // The removed side names the fixture, the element and exactly the record that went.
    EXPECT_EQ((PatchRecordChangeSet{{fixture, element, {second10}}}), emitted.patches[0].first);
    EXPECT_TRUE(emitted.patches[0].second.empty());
    // u1 is reported once, because its patch changed.
    EXPECT_EQ(std::vector<UniverseSet>{{u1}}, emitted.universes);

    // The second removal takes the element off the controller.
    const Archive::PointerBase never =
        changedCopy<FixtureElement>(FixtureElement::ArrayId, element, [&](FixtureElement &e) {
            e.removePatchRecord(second10);
            e.removePatchRecord(PatchRecord(u1, PatchPoint::Intensity, 0, 3));
        });
    // The before side is once, the state after the first removal, not the committed object.
    cache->onFixtureElementArrayChange(changeOf(FixtureElement::ArrayId, element, never, once));
    // A count that reaches 0 removes the controller from the counts instead of leaving a zero.
    EXPECT_TRUE(cache->getElementPatchCounts(element).empty());
    EXPECT_FALSE(patchedTo(first, element));
    EXPECT_FALSE(cache->isFixtureElementPatchedToController(element, first));
    // u1 had no other records, so the container ends up empty.
    EXPECT_TRUE(cache->getPatchRecordContainer().empty());
}

TEST_F(PatchCacheTest, DeletingAnElementWithoutRecordsStillTellsTheObservers)
{
    Emitted emitted(*cache);
    // A null after side deletes the element. other had no records, yet the observers still get a
    // removal with an empty record set.
    cache->onFixtureElementArrayChange(changeOf(FixtureElement::ArrayId, other,
                                                Archive::PointerBase(),
                                                committed(FixtureElement::ArrayId, other)));
    ASSERT_EQ(1u, emitted.patches.size());
    EXPECT_EQ((PatchRecordChangeSet{{otherFixture, other, {}}}), emitted.patches[0].first);
    EXPECT_TRUE(emitted.patches[0].second.empty());
    // No universe's patch changed, so the universe signal stays silent.
    EXPECT_TRUE(emitted.universes.empty());

    // A new element without records and an unchanged one tell nothing.
    Emitted quiet(*cache);
    // A null before side makes this a new element. It has no records, so nothing is emitted.
    cache->onFixtureElementArrayChange(changeOf(FixtureElement::ArrayId, other,
                                                committed(FixtureElement::ArrayId, other),
                                                Archive::PointerBase()));
    // The same object on both sides shows no difference, so nothing is emitted.
    cache->onFixtureElementArrayChange(changeOf(FixtureElement::ArrayId, element,
                                                committed(FixtureElement::ArrayId, element),
                                                committed(FixtureElement::ArrayId, element)));
    EXPECT_TRUE(quiet.none());
}

TEST_F(PatchCacheTest, AUniverseMovedToAnotherControllerMovesItsCountsSilently)
{
    ASSERT_EQ((Counts{{first, {{u1, 1}}}}), cache->getElementPatchCounts(element));
    Emitted emitted(*cache);
    // Only controllerId changes. The patch records belong to the element, so the container entry
    // for u1 stays.
    const Archive::PointerBase moved = changedCopy<Universe>(
        Universe::ArrayId, u1, [&](Universe &universe) { universe.controllerId = second; });
    cache->onUniverseArrayChange(
        changeOf(Universe::ArrayId, u1, moved, committed(Universe::ArrayId, u1)));

    // The counts move from first to second under the same universe u1.
    EXPECT_EQ((Counts{{second, {{u1, 1}}}}), cache->getElementPatchCounts(element));
    EXPECT_FALSE(patchedTo(first, element));
    EXPECT_TRUE(patchedTo(second, element));
    // Moving a universe emits neither a patch signal nor a universe signal.
    EXPECT_TRUE(emitted.none());
    EXPECT_EQ(1u, cache->getPatchRecordContainer().getUniversePatch(u1).size());
}

TEST_F(PatchCacheTest, OnlyNoControllerMeansAnyUniverse)
{
    // The keys take the fixture id as 16 bits and the patch point as 8 bits.
    const FixOrGroupKey key = FixOrGroupKey::fixture(static_cast<std::uint16_t>(fixture));
    const FixOrGroupKey intensity = FixOrGroupKey::fixturePatchPoint(
        static_cast<std::uint16_t>(fixture), static_cast<std::uint8_t>(PatchPoint::Intensity));
    const FixOrGroupKey fixtureChannels = FixOrGroupKey::fixturePatchPoint(
        static_cast<std::uint16_t>(fixture), static_cast<std::uint8_t>(PatchPoint::Fixture));

    struct Case
    {
        std::uint32_t controller;
        bool patched;
    };
    for (const Case &c :
         {Case{none, true}, Case{first, true}, Case{second, false}, Case{bare, false}}) {
        EXPECT_EQ(c.patched, cache->isPatched(key, c.controller)) << c.controller;
        EXPECT_EQ(c.patched, cache->isPatched(intensity, c.controller)) << c.controller;
        // The only record is at PatchPoint::Intensity, so the Fixture patch point is never
        // patched.
        EXPECT_FALSE(cache->isPatched(fixtureChannels, c.controller)) << c.controller;
        EXPECT_EQ(c.patched, cache->isFixturePatchedToController(fixture, c.controller))
            << c.controller;
        EXPECT_EQ(c.patched, cache->isFixtureElementPatchedToController(element, c.controller))
            << c.controller;
        // The per-controller count is 0 for none, even though isPatched answers true for none.
        // Only a real controller gets a count.
        EXPECT_EQ(c.patched && c.controller != none ? 1u : 0u,
                  cache->getFixtureElementPatchCount(element, PatchPoint::Intensity, c.controller))
            << c.controller;
    }
    EXPECT_TRUE(cache->isPatched(key));
    EXPECT_FALSE(
        cache->isPatched(FixOrGroupKey::fixture(static_cast<std::uint16_t>(otherFixture))));
    EXPECT_FALSE(cache->isPatched(FixOrGroupKey::group(1)));
    // Asking with PatchPoint::Any counts 0, although an Intensity record exists on first.
    EXPECT_EQ(0u, cache->getFixtureElementPatchCount(element, PatchPoint::Any, first));
    // The overload without a patch point finds the Intensity record on u1. The one asking for
    // Fixture does not.
    EXPECT_TRUE(cache->isFixturePatchedToUniverse(fixture, u1));
    EXPECT_FALSE(cache->isFixturePatchedToUniverse(fixture, PatchPoint::Fixture, u1));
}

TEST_F(PatchCacheTest, HighlightingFollowsItsSwitchAndController)
{
    const FixOrGroupKey key = FixOrGroupKey::fixture(static_cast<std::uint16_t>(fixture));
    Emitted emitted(*cache);
    // Setting the controller while highlighting is off still emits (false, first).
    cache->setHighlightControllerId(first);
    EXPECT_FALSE(cache->isPatchHighlighted(key)); // highlighting is off
    // Repeating the same id or the same switch value emits nothing. The five calls yield three
    // signals.
    cache->setHighlightControllerId(first);       // the same id: nothing
    cache->setPatchHighlighted(true);
    cache->setPatchHighlighted(true);
    EXPECT_TRUE(cache->isPatchHighlighted(key));
    // Switching to second, where the fixture is not patched, turns the highlight of its key off.
    cache->setHighlightControllerId(second);
    EXPECT_FALSE(cache->isPatchHighlighted(key));
    EXPECT_EQ((std::vector<std::pair<bool, std::uint32_t>>{
                  {false, first}, {true, first}, {true, second}}),
              emitted.highlights);

    // Deactivation resets the controller to none and the switch to off without sending a signal.
    cache->deactivateProject();
    EXPECT_EQ(none, cache->getHighlightControllerId());
    EXPECT_FALSE(cache->isPatchHighlightOn());
    EXPECT_EQ(3u, emitted.highlights.size()); // deactivation is silent
}

TEST_F(PatchCacheTest, DeactivatingAndActivatingAgainRebuildsTheSameState)
{
    // Snapshot taken before deactivation, to compare with the state after reactivate().
    const Counts counts = cache->getElementPatchCounts(element);
    const std::size_t entries = cache->getPatchRecordContainer().size();
    cache->deactivateProject();
    // Deactivation empties the container, the counts and the controller bits.
    EXPECT_TRUE(cache->getPatchRecordContainer().empty());
    EXPECT_TRUE(cache->getElementPatchCounts(element).empty());
    EXPECT_FALSE(patchedTo(first, element));
    reactivate();
    EXPECT_EQ(counts, cache->getElementPatchCounts(element));
    EXPECT_EQ(entries, cache->getPatchRecordContainer().size());
    EXPECT_TRUE(patchedTo(first, element));
}

TEST_F(PatchCacheTest, CommitsReachTheActiveCacheAndStopWithItsDeactivation)
{
    Emitted emitted(*cache);
    // Start channel 20 on u3, the second controller's universe.
    const PatchRecord onSecond(u3, PatchPoint::Intensity, 20, 3);
    // A real commit reaches the active cache through the store, without any hand-made signal.
    UsageTest::UsageDatabase::committed([&] { patch(other, onSecond); });
    EXPECT_TRUE(cache->isFixtureElementPatchedToController(other, second));
    EXPECT_EQ((Counts{{second, {{u3, 1}}}}), cache->getElementPatchCounts(other));
    ASSERT_EQ(1u, emitted.patches.size());
    // The added side carries the new record.
    EXPECT_EQ((PatchRecordChangeSet{{otherFixture, other, {onSecond}}}), emitted.patches[0].second);
    EXPECT_EQ(std::vector<UniverseSet>{{u3}}, emitted.universes);

    cache->deactivateProject();
    // After deactivation a commit leaves the cache alone: there is no new signal and the container
    // stays empty.
    UsageTest::UsageDatabase::committed([&] { unpatch(other, onSecond); });
    EXPECT_EQ(1u, emitted.patches.size());
    EXPECT_TRUE(cache->getPatchRecordContainer().empty());
}

// A GRD X whose DVI output shows `shown` (patched on its universe too) and `other`.
class DviTest : public PatchCacheTest
{
protected:
    void build() override
    {
        // Calling the base build() keeps the element's patch on u1. matrix holds shown and other,
        // while secondMatrix holds only element.
        PatchCacheTest::build();
        const auto a = addFixture(modelId, 3);
        shown = a->elementIds.front();
        shownFixture = a->getObjectId();
        matrix = addPixelMatrix({{shownFixture, shown}, {otherFixture, other}});
        secondMatrix = addPixelMatrix({{fixture, element}});
        grdX =
            addController(HardwareType_GRDX, [&](Controller &c) { c.setDviPixelMatrixId(matrix); });
        uX = addUniverse(grdX, dmx(0));
        // Both shown and element are patched on uX, at start channels 0 and 3.
        patch(shown, PatchRecord(uX, PatchPoint::Intensity, 0, 3));
        patch(element, PatchRecord(uX, PatchPoint::Intensity, 3, 3));
    }

    std::uint32_t shown = none, shownFixture = none, matrix = none, secondMatrix = none;
    std::uint32_t grdX = none, uX = none;
};

TEST_F(DviTest, ARemovedPatchKeepsTheBitOnlyOfAnElementTheDviOutputShows)
{
    EXPECT_TRUE(patchedTo(grdX, other)); // shown, not patched
    EXPECT_TRUE(patchedTo(grdX, element));
    // These calls go straight to the cache, not through a commit, so the records and counts stay
    // as they were.
    cache->removePatchedFixels(element, uX);
    cache->removePatchedFixels(shown, uX);
    // The output shows `shown` but not `element`: its DVI fixels do not keep every bit.
    EXPECT_FALSE(patchedTo(grdX, element));
    EXPECT_TRUE(patchedTo(grdX, shown));

    // After adding the fixels back, uX's patch is moved from grdX to first. element then leaves
    // grdX but joins first, while shown stays on grdX through the DVI output.
    cache->addPatchedFixels(element, grdX, uX);
    cache->addPatchedFixels(shown, grdX, uX);
    cache->modifyProxiedPatch(grdX, first, uX);
    EXPECT_FALSE(patchedTo(grdX, element));
    EXPECT_TRUE(patchedTo(grdX, shown));
    EXPECT_TRUE(patchedTo(first, element));
    // uX's count now sits under first, next to u1.
    EXPECT_EQ((Counts{{first, {{u1, 1}, {uX, 1}}}}), cache->getElementPatchCounts(element));

    // Removing the DVI fixels keeps what is still patched there.
    cache->addPatchedFixels(shown, grdX, uX);
    // The DVI bit set is cleared, but shown keeps its bit because it is still patched on uX.
    // other, which was only shown, loses its bit.
    cache->removeDviFixels(grdX);
    EXPECT_TRUE(patchedTo(grdX, shown));
    EXPECT_FALSE(patchedTo(grdX, other));
    // The bit set keeps its full ElementCapacity size, with no bit set.
    EXPECT_EQ(PatchCache::ElementCapacity, cache->getDviFixels(grdX).size());
    EXPECT_EQ(0u, cache->getDviFixels(grdX).count());
}

TEST_F(DviTest, AMatrixChangedStraightToAnotherShowsTheNewMatrix)
{
    // The output moves from matrix straight to secondMatrix, without passing through having no
    // matrix.
    const Archive::PointerBase changed = changedCopy<Controller>(
        Controller::ArrayId, grdX, [&](Controller &c) { c.setDviPixelMatrixId(secondMatrix); });
    cache->onControllerArrayChange(
        changeOf(Controller::ArrayId, grdX, changed, committed(Controller::ArrayId, grdX)));
    const StreamBitSet &dvi = cache->getDviFixels(grdX);
    // Only element, the single fixel of secondMatrix, is set in the DVI bits.
    EXPECT_EQ(1u, dvi.count());
    EXPECT_TRUE(dvi.test(element));
    EXPECT_FALSE(patchedTo(grdX, other)); // only the old matrix showed it
    EXPECT_TRUE(patchedTo(grdX, shown));  // patched

    // A new controller's matrix counts once a later change sets it.
    Emitted emitted(*cache);
    // A copy of grdX with its matrix set is reported as a new controller under the id first, with
    // no before side. The cache builds no DVI fixels for it and emits nothing.
    cache->onControllerArrayChange(
        changeOf(Controller::ArrayId, first,
                 changedCopy<Controller>(Controller::ArrayId, grdX, [](Controller &) {}),
                 Archive::PointerBase()));
    EXPECT_EQ(0u, cache->getDviFixels(first).size());
    EXPECT_TRUE(emitted.none());
}

// Removing an object of the project in the calling thread's transaction.
void removeFromProject(std::uint32_t arrayId, std::uint32_t id)
{
    Archive::removeObject(arrayId, Archive::ConstObjectPtr<Archive::ObjectBase>(
                                       Archive::getFromContext(arrayId, id)));
}

TEST_F(DviTest, RemovingTheControllerTakesItsDviFixelsAlong)
{
    // As an editor removes a controller: its universe and the patches there go in the same
    // commit.
    UsageTest::UsageDatabase::committed([&] {
        // The patches go first, then the universe, then the controller, all inside one commit.
        unpatch(shown, PatchRecord(uX, PatchPoint::Intensity, 0, 3));
        unpatch(element, PatchRecord(uX, PatchPoint::Intensity, 3, 3));
        removeFromProject(Universe::ArrayId, uX);
        removeFromProject(Controller::ArrayId, grdX);
    });
    // grdX ends with neither DVI bits nor element bits.
    EXPECT_EQ(0u, cache->getDviFixels(grdX).count());
    EXPECT_EQ(0u, cache->getPatchedFixElsForController(grdX).elements().count());
    // element keeps its u1 patch on first. shown was patched only on uX, so its counts are empty.
    EXPECT_EQ((Counts{{first, {{u1, 1}}}}), cache->getElementPatchCounts(element));
    EXPECT_TRUE(cache->getElementPatchCounts(shown).empty());
    EXPECT_FALSE(cache->getPatchRecordContainer().isUniversePatched(uX));
}

// A GRD proxying one of two touch panels, each panel with its DMX universe and an element
// patched there.
class ProxyTest : public PatchCacheTest
{
protected:
    void build() override
    {
        wnb1 = addController(HardwareType_WNB);
        wnb2 = addController(HardwareType_WNB);
        panel1 = addUniverse(wnb1, dmx(0));
        panel2 = addUniverse(wnb2, dmx(0));
        // The proxy is added after both panels and proxies wnb1 from the start.
        proxy = addController(HardwareType_GRD, [&](Controller &c) { c.setProxiedWnbId(wnb1); });
        patch(element, PatchRecord(panel1, PatchPoint::Intensity, 0, 3));
        patch(other, PatchRecord(panel2, PatchPoint::Intensity, 0, 3));
    }

    std::uint32_t wnb1 = none, wnb2 = none, panel1 = none, panel2 = none, proxy = none;
};

TEST_F(ProxyTest, AProxiedPanelChangedStraightToAnotherMovesBothUniverses)
{
    // Each proxied universe maps to its proxy and its panel: panel1 maps to {proxy, wnb1}.
    EXPECT_EQ((std::map<std::uint32_t, PatchCache::Proxy>{{panel1, {proxy, wnb1}}}),
              cache->getProxiedUniverses());
    // element's count is filed under the proxy, not under wnb1. other's count stays with wnb2.
    EXPECT_EQ((Counts{{proxy, {{panel1, 1}}}}), cache->getElementPatchCounts(element));
    EXPECT_EQ((Counts{{wnb2, {{panel2, 1}}}}), cache->getElementPatchCounts(other));

    const Archive::PointerBase changed = changedCopy<Controller>(
        Controller::ArrayId, proxy, [&](Controller &c) { c.setProxiedWnbId(wnb2); });
    // A single change to wnb2 hands panel1 back to wnb1 and moves panel2 to the proxy.
    cache->onControllerArrayChange(
        changeOf(Controller::ArrayId, proxy, changed, committed(Controller::ArrayId, proxy)));

    EXPECT_EQ((std::map<std::uint32_t, PatchCache::Proxy>{{panel2, {proxy, wnb2}}}),
              cache->getProxiedUniverses());
    EXPECT_EQ((Counts{{wnb1, {{panel1, 1}}}}), cache->getElementPatchCounts(element));
    EXPECT_EQ((Counts{{proxy, {{panel2, 1}}}}), cache->getElementPatchCounts(other));
    EXPECT_TRUE(patchedTo(wnb1, element));
    EXPECT_FALSE(patchedTo(proxy, element));
    EXPECT_TRUE(patchedTo(proxy, other));
    EXPECT_FALSE(patchedTo(wnb2, other));

    // The proxy going hands its universe back.
    cache->onControllerArrayChange(
        changeOf(Controller::ArrayId, proxy, Archive::PointerBase(), changed));
    // With the proxy removed, other's count returns to wnb2.
    EXPECT_TRUE(cache->getProxiedUniverses().empty());
    EXPECT_EQ((Counts{{wnb2, {{panel2, 1}}}}), cache->getElementPatchCounts(other));
}

// A GRD proxying a touch panel that has no universe yet.
class ProxyWithoutUniverseTest : public PatchCacheTest
{
protected:
    void build() override
    {
        // wnb has no universe, so the proxy starts with nothing proxied.
        wnb = addController(HardwareType_WNB);
        proxy = addController(HardwareType_GRD, [&](Controller &c) { c.setProxiedWnbId(wnb); });
    }

    // The cache's state of the panel's universe and the element patched there.
    void expectCountedForTheProxy(std::uint32_t panel) const
    {
        EXPECT_EQ((std::map<std::uint32_t, PatchCache::Proxy>{{panel, {proxy, wnb}}}),
                  cache->getProxiedUniverses());
        EXPECT_EQ((Counts{{proxy, {{panel, 1}}}}), cache->getElementPatchCounts(other));
        EXPECT_TRUE(patchedTo(proxy, other));
        EXPECT_FALSE(patchedTo(wnb, other));
    }

    std::uint32_t wnb = none, proxy = none;
};

TEST_F(ProxyWithoutUniverseTest, AUniverseAddedToTheProxiedPanelCountsForTheProxy)
{
    // Checks that the proxy proxies nothing before the universe exists.
    ASSERT_TRUE(cache->getProxiedUniverses().empty());
    // The panel's universe and a patch on it in one commit, as an editor makes them: the
    // store reports the elements' changes before the universe's.
    std::uint32_t panel = none;
    UsageTest::UsageDatabase::committed([&] {
        panel = addUniverse(wnb, dmx(0));
        // The usage tracker is told of the universe inside the commit, before the patch on it is
        // added.
        UsageTracker::addUniverse(
            *Archive::ConstObjectPtr<Universe>(Archive::getFromContext(Universe::ArrayId, panel)));
        patch(other, PatchRecord(panel, PatchPoint::Intensity, 0, 3));
    });
    // The universe added later is counted for the proxy just as one present at activation would
    // be.
    expectCountedForTheProxy(panel);

    // What the commits built is what an activation builds.
    reactivate();
    expectCountedForTheProxy(panel);
}

// A video controller whose universe patches two pixtures of its layout.
class PixtureUniverseTest : public PatchCacheTest
{
protected:
    void build() override
    {
        // The pixture container is added with the id layout, here 5, and the YMR controller points
        // at it.
        layout = 5;
        auto *pixtures = new PixtureContainer(8);
        const Archive::ConstObjectPtr<FixtureModel> model =
            Archive::getFromContext(FixtureModel::ArrayId, modelId);
        // Three pixtures in slots 0 to 2, numbered 1 to 3, all of the project's fixture model.
        for (std::uint32_t slot : {0u, 1u, 2u}) {
            Pixture pixture;
            pixture.number = slot + 1;
            pixture.modelId = static_cast<std::uint16_t>(modelId);
            pixtures->addPixture(slot, pixture, *model);
        }
        addObject(PixtureContainer::ArrayId, pixtures, layout);
        ymr = addController(HardwareType_YMR, [&](Controller &c) { c.setLayoutId(layout); });
        auto *universe = new Universe(ymr, dmx(0));
        // Only pixtures 0 and 1 are patched; pixture 2 is left without a record.
        universe->patchPixture(a);
        universe->patchPixture(b);
        uY = addObject(Universe::ArrayId, universe);
    }

    std::uint32_t layout = none, ymr = none, uY = none;
    // The first field is the pixture the container entries report, and the last field is the
    // footprint.
    const YmrPatchRecord a{0, PatchPoint::Intensity, 0, 3};
    const YmrPatchRecord b{1, PatchPoint::Intensity, 3, 3};
};

TEST_F(PixtureUniverseTest, PixtureRecordsAreFiledUnderTheLayoutAndFollowTheirUniverse)
{
    EXPECT_TRUE(cache->isPixturePatched(layout, 0, PatchPoint::Intensity));
    // A pixture key takes the layout id where a fixture key takes a fixture id.
    EXPECT_TRUE(cache->isPatched(FixOrGroupKey::pixturePatchPoint(
        static_cast<std::uint16_t>(layout), 1, static_cast<std::uint8_t>(PatchPoint::Intensity))));
    // Pixture 2 has no record, so it is not patched.
    EXPECT_FALSE(cache->isPatched(FixOrGroupKey::pixture(static_cast<std::uint16_t>(layout), 2)));

    Emitted emitted(*cache);
    // One record gone, one with a longer count, one new: the unchanged one stays.
    const YmrPatchRecord longerB{1, PatchPoint::Intensity, 3, 6};
    const YmrPatchRecord c{2, PatchPoint::Intensity, 9, 3};
    const Archive::PointerBase changed =
        changedCopy<Universe>(Universe::ArrayId, uY, [&](Universe &u) {
            u.unpatchPixture(b);
            u.patchPixture(longerB);
            u.patchPixture(c);
        });
    // After the change the entries run by pixture: 0 unchanged, 1 with footprint 6, and 2 new.
    cache->onUniverseArrayChange(
        changeOf(Universe::ArrayId, uY, changed, committed(Universe::ArrayId, uY)));
    std::vector<std::pair<std::uint32_t, int>> blocks;
    for (const PatchRecordContainer::Entry &entry :
         cache->getPatchRecordContainer().getUniversePatch(uY))
        blocks.emplace_back(entry.objectId, entry.footprint);
    EXPECT_EQ((std::vector<std::pair<std::uint32_t, int>>{{0, 3}, {1, 6}, {2, 3}}), blocks);
    // Only the universe signal fires. Pixture records send no patch signal.
    EXPECT_EQ(std::vector<UniverseSet>{{uY}}, emitted.universes);

    // The universe going takes its pixture entries along.
    cache->onUniverseArrayChange(changeOf(Universe::ArrayId, uY, Archive::PointerBase(), changed));
    // Removing the universe reports uY again and clears all of its entries.
    EXPECT_FALSE(cache->getPatchRecordContainer().isUniversePatched(uY));
    EXPECT_EQ((std::vector<UniverseSet>{{uY}, {uY}}), emitted.universes);
    EXPECT_TRUE(emitted.patches.empty());
}

TEST_F(PixtureUniverseTest, ANewUniverseFilesItsPixtureRecordsUnderTheLayout)
{
    Emitted emitted(*cache);
    const YmrPatchRecord c{2, PatchPoint::Intensity, 0, 3};
    std::uint32_t added = none;
    UsageTest::UsageDatabase::committed([&] {
        auto *universe = new Universe(ymr, dmx(1));
        universe->patchPixture(c);
        // The universe is on ymr, so its record is filed under the layout.
        added = addObject(Universe::ArrayId, universe);
        // Pixture records on a controller without a layout have nowhere to be filed.
        auto *stray = new Universe(first, dmx(5));
        stray->patchPixture(c);
        addObject(Universe::ArrayId, stray);
    });
    // Pixture 2 becomes patched through the new universe on ymr.
    EXPECT_TRUE(cache->isPixturePatched(layout, 2, PatchPoint::Intensity));
    std::vector<std::pair<std::uint32_t, int>> blocks;
    for (const PatchRecordContainer::Entry &entry :
         cache->getPatchRecordContainer().getUniversePatch(added))
        blocks.emplace_back(entry.objectId, entry.footprint);
    // The entries of added hold only the record for pixture 2.
    EXPECT_EQ((std::vector<std::pair<std::uint32_t, int>>{{2, 3}}), blocks);
    EXPECT_EQ(std::vector<UniverseSet>{{added}}, emitted.universes);
    EXPECT_TRUE(emitted.patches.empty());
}

} // namespace
