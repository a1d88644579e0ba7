/*
 * Tests of PatchRecordContainer, which holds the patch entries of fixture elements and of pixture
 * slots and answers lookups by fixture, element, pixture container and slot, universe and channel.
 * Entries are flattened into tuples of their fields, so one expectation compares whole entries and
 * their order. Tests that pass explicit records use the bare container. Adders that measure
 * footprints from models read fixtures and models that PatchProject adds, either in an open edit
 * context or committed first. Removal and the universe sets that adders and removers report are
 * checked alongside the queries.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "appengine/patch_record_container.h"
#include "model/pixels/pixture_container.h"
#include "patch_project.h"
#include "usage_test_support.h"

namespace {

using Entry = PatchRecordContainer::Entry;
using UniverseIds = PatchRecordContainer::UniverseIds;
// Marks a field an entry doesn't use: the container of a fixture entry or the element of a pixture
// entry. The find cases also use it for "no entry found".
constexpr std::uint32_t none = 0xFFFFFFFFu;

// The fields that tell entries apart and what they carry, for comparing whole entries.
using EntryFields = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                               std::uint32_t, int, int, int, int>;

EntryFields entryFields(const Entry &e)
{
    // The tuple order is objectId, elementId, containerId, universeId, patchPointType, offset,
    // footprint, dataFootprint, elementOffset; std::get<7> further down reads the data footprint.
    return {e.objectId, e.elementId, e.containerId,   e.universeId,   e.patchPointType,
            e.offset,   e.footprint, e.dataFootprint, e.elementOffset};
}

// Keeps the range's own iteration order, so a vector comparison checks order as well as contents.
template <class Range>
std::vector<EntryFields> fieldsOf(const Range &range)
{
    std::vector<EntryFields> fields;
    for (const Entry &entry : range)
        fields.push_back(entryFields(entry));
    return fields;
}

// An entry of a fixture element's record.
EntryFields fixtureFields(std::uint32_t fixture, std::uint32_t element, std::uint32_t universe,
                          std::uint32_t type, int offset, int footprint, int data,
                          int elementOffset)
{
    // Fixture entries carry no container.
    return {fixture, element, none, universe, type, offset, footprint, data, elementOffset};
}

EntryFields pixtureFields(std::uint32_t slot, std::uint32_t container, std::uint32_t universe,
                          std::uint32_t type, int offset, int footprint)
{
    // A pixture entry's object is its slot and it has no element; its data footprint equals its
    // footprint and its element offset is 0.
    return {slot, none, container, universe, type, offset, footprint, footprint, 0};
}

// Fills only the identity fields that the contains checks below rely on; dataFootprint and
// elementOffset stay at Entry's defaults.
Entry identityOf(std::uint32_t fixture, std::uint32_t element, const PatchRecord &record)
{
    Entry entry;
    entry.objectId = fixture;
    entry.elementId = element;
    entry.universeId = record.universeId;
    entry.patchPointType = static_cast<std::uint32_t>(record.patchPointType);
    entry.offset = record.start;
    entry.footprint = record.count;
    return entry;
}

// A project database for the adders that read fixtures and models.
class PatchRecordContainerTest : public ::testing::Test
{
protected:
    UsageTest::UsageDatabase database;
    // gtest builds the fixture anew for each test, so every test starts from an empty container.
    PatchRecordContainer container;
};

TEST_F(PatchRecordContainerTest, ADuplicateAddKeepsTheFirstEntryAndItsElementOffset)
{
    // Universe 3, intensity, start 10, count 4; the last argument to addFixture is the element
    // offset, 2 on the first add and 7 on the second.
    const PatchRecord record(3, PatchPoint::Intensity, 10, 4);
    container.addFixture(5, 50, record, 2);
    container.addFixture(5, 50, record, 7);
    // The second add is ignored whole: its element offset 7 doesn't replace the 2, and the data
    // footprint expected is 0.
    EXPECT_EQ((std::vector<EntryFields>{fixtureFields(5, 50, 3, 0, 10, 4, 0, 2)}),
              fieldsOf(container.getFixturePatch(5)));
    EXPECT_EQ(1u, container.size());

    // Only the count differs: another entry, and removing one leaves the other.
    const PatchRecord longer(3, PatchPoint::Intensity, 10, 6);
    container.addFixture(5, 50, longer, 2);
    EXPECT_EQ(2u, container.getFixtureElementPatch(50).size());
    UniverseIds universes;
    // Removal reports the universe of each removed entry in the passed set, here only universe 3.
    container.removeEntries(5, 50, {record}, universes);
    EXPECT_EQ((std::vector<EntryFields>{fixtureFields(5, 50, 3, 0, 10, 6, 0, 2)}),
              fieldsOf(container.getFixtureElementPatch(50)));
    EXPECT_EQ(UniverseIds{3}, universes);
    // contains matches by identity, so the removed record is gone while the longer one with the
    // same start stays.
    EXPECT_FALSE(container.contains(identityOf(5, 50, record)));
    EXPECT_TRUE(container.contains(identityOf(5, 50, longer)));
}

TEST_F(PatchRecordContainerTest, AFixtureAndAPixtureOfOneNumberStayApart)
{
    // Fixture 5 and slot 5 of pixture container 2 both sit on universe 1, the pixture through a
    // Fixture-type record.
    container.addFixture(5, 50, PatchRecord(1, PatchPoint::Intensity, 0, 3), 0);
    container.addPixture(2, 1, YmrPatchRecord(5, PatchPoint::Fixture, 100, 6));

    EXPECT_EQ((std::vector<EntryFields>{fixtureFields(5, 50, 1, 0, 0, 3, 0, 0)}),
              fieldsOf(container.getFixturePatch(5)));
    EXPECT_EQ((std::vector<EntryFields>{pixtureFields(5, 2, 1, 1, 100, 6)}),
              fieldsOf(container.getPixturePatch(2, 5)));
    // An empty universe set matches any universe; asking for the Fixture type fails because only
    // the pixture, not fixture 5, has Fixture channels.
    EXPECT_TRUE(container.isFixturePatchedToUniverse(5, PatchPoint::Any, UniverseIds{}));
    EXPECT_FALSE(container.isFixturePatchedToUniverse(5, PatchPoint::Fixture, UniverseIds{}));
    EXPECT_TRUE(container.isPixturePatched(2, 5, PatchPoint::Fixture));
    EXPECT_FALSE(container.isPixturePatched(2, 5, PatchPoint::Intensity));
    // Container 3 has no slot 5.
    EXPECT_FALSE(container.isPixturePatched(3, 5, PatchPoint::Any));
}

TEST_F(PatchRecordContainerTest, FindLooksAtTheNearestBlockAtOrBelowTheChannel)
{
    // Universe 3 gets slot 7 at 10-19, universe 4 gets slot 8 at 10-19 and universe 2 gets slot 9
    // at 15-24.
    container.addPixture(1, 3, YmrPatchRecord(7, PatchPoint::Intensity, 10, 10)); // 10-19
    container.addPixture(1, 4, YmrPatchRecord(8, PatchPoint::Intensity, 10, 10));
    container.addPixture(1, 2, YmrPatchRecord(9, PatchPoint::Intensity, 15, 10));

    struct Case
    {
        std::uint32_t universe;
        std::uint16_t channel;
        std::uint32_t foundSlot; // none: universeEnd
    };
    // find takes the block with the greatest start at or below the channel and answers it only if
    // the channel lies inside it. Channel 20 of universe 3 lands on the block at 10, which ends at
    // 19, so find answers end. Neither 3/5 nor 2/14 has a block at or below, and universes 5 and 1
    // have no entries.
    for (const Case &c :
         {Case{3, 10, 7}, Case{3, 19, 7}, Case{3, 15, 7}, Case{3, 20, none}, Case{3, 5, none},
          Case{4, 12, 8}, Case{2, 14, none}, Case{2, 24, 9}, Case{5, 10, none}, Case{1, 0, none}}) {
        const auto found = container.find(c.universe, c.channel);
        if (c.foundSlot == none) {
            EXPECT_TRUE(found == container.universeEnd()) << c.universe << "/" << c.channel;
        } else {
            ASSERT_FALSE(found == container.universeEnd()) << c.universe << "/" << c.channel;
            EXPECT_EQ(c.foundSlot, found->objectId) << c.universe << "/" << c.channel;
        }
    }

    // A block at 20 of the same universe is found there.
    container.addPixture(1, 3, YmrPatchRecord(6, PatchPoint::Intensity, 20, 1));
    EXPECT_EQ(6u, container.find(3, 20)->objectId);
    // A longer block that starts earlier hides behind a shorter one starting later.
    container.addPixture(1, 3, YmrPatchRecord(5, PatchPoint::Intensity, 0, 40));
    // Channel 30 lands on the block at 20, which covers only channel 20, so find answers end
    // although the block at 0 spans 0-39.
    EXPECT_TRUE(container.find(3, 30) == container.universeEnd());
    const PatchRecordContainer empty;
    // A container with no entries answers universeEnd.
    EXPECT_TRUE(empty.find(3, 10) == empty.universeEnd());
}

TEST_F(PatchRecordContainerTest, UniverseOrderAndItsLowerBound)
{
    // All four slots are in container 1. Slots 1, 2 and 3 are on universe 3, with slots 2 and 3
    // both starting at 10, and slot 4 is on universe 9.
    container.addPixture(1, 3, YmrPatchRecord(1, PatchPoint::Intensity, 40, 1));
    container.addPixture(1, 3, YmrPatchRecord(2, PatchPoint::Intensity, 10, 1));
    container.addPixture(1, 3, YmrPatchRecord(3, PatchPoint::Fixture, 10, 2)); // same start
    container.addPixture(1, 9, YmrPatchRecord(4, PatchPoint::Intensity, 0, 1));

    // Ascending start, equal starts in the order they came in.
    EXPECT_EQ((std::vector<EntryFields>{pixtureFields(2, 1, 3, 0, 10, 1),
                                        pixtureFields(3, 1, 3, 1, 10, 2),
                                        pixtureFields(1, 1, 3, 0, 40, 1)}),
              fieldsOf(container.getUniversePatch(3)));
    // Past the last entry of universe 3: the first entry of the next universe with entries.
    const auto after = container.lowerBoundInUniverse(3, 41);
    // Universe 3's last start is 40, so the bound at 41 runs on into universe 9 and lands on slot
    // 4. Universe 9 has nothing at 1 or later and no universe with entries follows, hence the end
    // below.
    ASSERT_FALSE(after == container.universeEnd());
    EXPECT_EQ(4u, after->objectId);
    EXPECT_TRUE(container.lowerBoundInUniverse(9, 1) == container.universeEnd());
    EXPECT_TRUE(container.isUniversePatched(9));
    EXPECT_FALSE(container.isUniversePatched(4));

    // Drops all three entries of universe 3, leaving only slot 4, which inInsertionOrder also
    // yields.
    container.removeUniverseEntries(3);
    EXPECT_TRUE(container.getUniversePatch(3).empty());
    EXPECT_EQ(1u, container.size());
    std::vector<std::uint32_t> inOrder;
    for (const Entry &entry : container.inInsertionOrder())
        inOrder.push_back(entry.objectId);
    EXPECT_EQ(std::vector<std::uint32_t>{4}, inOrder);
}

TEST_F(PatchRecordContainerTest, AWholeFixtureSkipsElementsWithoutChannelsOfTheType)
{
    // The context stays open and is never committed; the whole-fixture adder still finds the model
    // and the elements added in it.
    Archive::EditContext context;
    // Element 0: 3 intensity channels, the last one constant; element 1: fixture channels
    // only; element 2: 2 intensity channels.
    const std::uint32_t modelId =
        PatchProject::addModel(PatchProject::modelOf({{{{PatchPoint::Intensity, 3}}, {2}},
                                                      {{{PatchPoint::Fixture, 4}}},
                                                      {{{PatchPoint::Intensity, 2}}}}));
    const auto fixture = PatchProject::addFixture(modelId);
    const std::uint32_t id = fixture->getObjectId();
    const std::vector<std::uint32_t> elements = fixture->elementIds;

    // Patches the fixture's intensity channels on universe 6 from channel 100. Element 0 takes
    // 100-102 with data footprint 2, since its third channel is constant, and element offset 0.
    // Element 1 has no intensity channels and gets no entry. Element 2 follows at 103 with
    // footprint 2 and element offset 3, the count of intensity channels before it.
    container.addFixture(id, PatchPoint::Intensity, 6, 100);
    EXPECT_EQ((std::vector<EntryFields>{fixtureFields(id, elements[0], 6, 0, 100, 3, 2, 0),
                                        fixtureFields(id, elements[2], 6, 0, 103, 2, 2, 3)}),
              fieldsOf(container.getFixturePatch(id)));
}

TEST_F(PatchRecordContainerTest, AddingAnElementsRecordsMeasuresThemFromTheCommittedModel)
{
    std::uint32_t fixtureId = none;
    std::vector<std::uint32_t> elements;
    // Model and fixture are committed before the adders run; the ids come out of the lambda by
    // reference.
    UsageTest::UsageDatabase::committed([&] {
        // Element 0 has 2 intensity then 3 fixture channels, and its channel 3, the second fixture
        // channel, is constant. Element 1 has 4 intensity channels then 1 fixture channel.
        const std::uint32_t modelId = PatchProject::addModel(
            PatchProject::modelOf({{{{PatchPoint::Intensity, 2}, {PatchPoint::Fixture, 3}}, {3}},
                                   {{{PatchPoint::Intensity, 4}, {PatchPoint::Fixture, 1}}}}));
        const auto fixture = PatchProject::addFixture(modelId);
        fixtureId = fixture->getObjectId();
        elements = fixture->elementIds;
    });

    const PatchRecord intensity(8, PatchPoint::Intensity, 22, 4);
    const PatchRecord fixturePart(9, PatchPoint::Fixture, 0, 1);
    UniverseIds universes{1};
    // Element offsets count the first element's channels of each type: 2 intensity and 3 fixture.
    // Element 1 has no constant channels, so its data footprints are whole. The universe set keeps
    // its 1 and gains 8 and 9.
    container.addFixtures(fixtureId, elements[1], {intensity, fixturePart}, universes);
    // The element's place follows the first element's channels of each type.
    EXPECT_EQ((std::vector<EntryFields>{fixtureFields(fixtureId, elements[1], 8, 0, 22, 4, 4, 2),
                                        fixtureFields(fixtureId, elements[1], 9, 1, 0, 1, 1, 3)}),
              fieldsOf(container.getFixtureElementPatch(elements[1])));
    EXPECT_EQ((UniverseIds{1, 8, 9}), universes);

    // Every record there already: the universes still come back.
    UniverseIds again;
    container.addFixtures(fixtureId, elements[1], {intensity, fixturePart}, again);
    // Re-adding existing records adds no entry, yet both universes are still reported.
    EXPECT_EQ((UniverseIds{8, 9}), again);
    EXPECT_EQ(2u, container.size());

    // The first element's fixture channel 3 is constant: its data footprint leaves it out.
    container.addFixture(fixtureId, elements[0], PatchRecord(9, PatchPoint::Fixture, 5, 3), 0);
    // Element 0 has 3 fixture channels, one of them constant, so the data footprint is 2.
    EXPECT_EQ(2, std::get<7>(entryFields(*container.getFixtureElementPatch(elements[0]).begin())));

    // Records never added are skipped, and their universes are not reported.
    UniverseIds removed;
    // Universe 7 holds no entry of element 1, so nothing is removed or reported and the size stays
    // 3.
    container.removeEntries(fixtureId, elements[1], {PatchRecord(7, PatchPoint::Intensity, 0, 4)},
                            removed);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(3u, container.size());
}

TEST_F(PatchRecordContainerTest, UniverseSetsAndPatchPointTypesOfTheFixtureQueries)
{
    // Element 50 of fixture 5 has intensity channels on universe 1, and element 51 has fixture
    // channels on universe 2.
    container.addFixture(5, 50, PatchRecord(1, PatchPoint::Intensity, 0, 3), 0);
    container.addFixture(5, 51, PatchRecord(2, PatchPoint::Fixture, 0, 3), 0);

    struct Case
    {
        PatchPointType type;
        UniverseIds universes;
        bool patched;
    };
    // A type matches only entries of that type, Any matches both types and None matches none. A
    // non-empty set matches when an entry lies on one of its universes, so {4, 1} finds universe
    // 1.
    for (const Case &c :
         {Case{PatchPoint::Any, {}, true}, Case{PatchPoint::Intensity, {}, true},
          Case{PatchPoint::Intensity, {2}, false}, Case{PatchPoint::Fixture, {2}, true},
          Case{PatchPoint::None, {}, false}, Case{PatchPoint::Any, {3, 4}, false},
          Case{PatchPoint::Any, {4, 1}, true}}) {
        EXPECT_EQ(c.patched, container.isFixturePatchedToUniverse(5, c.type, c.universes))
            << c.type << " on " << c.universes.size() << " universes";
    }
    // The single-universe overloads match only that universe, with or without a type.
    EXPECT_TRUE(container.isFixturePatchedToUniverse(5, 2u));
    EXPECT_FALSE(container.isFixturePatchedToUniverse(5, PatchPoint::Intensity, 2u));
    EXPECT_FALSE(container.isFixturePatchedToUniverse(6, UniverseIds{}));

    // An element with no entries, like 52, is unpatched even for the empty set.
    EXPECT_TRUE(container.isFixtureElementPatchedToUniverse(50, {}));
    EXPECT_TRUE(container.isFixtureElementPatchedToUniverse(50, {1}));
    EXPECT_FALSE(container.isFixtureElementPatchedToUniverse(50, {2}));
    EXPECT_FALSE(container.isFixtureElementPatchedToUniverse(52, {}));
}

TEST_F(PatchRecordContainerTest, PixturesAddedAtAStartChannelTakeTheirModelsWholeFootprint)
{
    Archive::EditContext context;
    const std::uint32_t modelId = PatchProject::addModel(PatchProject::uniformModel(2, 3));
    // Slot 2 holds a pixture of the model's two 3-channel elements; slot 3 stays empty.
    auto *pixtures = new PixtureContainer(4);
    Pixture pixture;
    pixture.number = 1;
    pixture.modelId = static_cast<std::uint16_t>(modelId);
    pixtures->addPixture(2, pixture,
                         *Archive::ConstObjectPtr<FixtureModel>(
                             Archive::getFromContext(FixtureModel::ArrayId, modelId)));
    // The container is stored under id 6, the container id the adders below look it up by.
    PatchProject::addObject(PixtureContainer::ArrayId, pixtures, 6);

    // Slot 2 gets one entry spanning the model's 6 channels from 40; slot 3 has no pixture and
    // gets none.
    container.addPixture(6, 2, PatchPoint::Intensity, 11, 40);
    container.addPixture(6, 3, PatchPoint::Intensity, 11, 50); // an empty slot
    // Records with their own counts are added as given, even for the empty slot 3, so universe 12
    // gets two entries.
    container.addPixtures(6, 12,
                          {YmrPatchRecord(3, PatchPoint::Fixture, 0, 2),
                           YmrPatchRecord(1, PatchPoint::Fixture, 9, 2)});
    EXPECT_EQ((std::vector<EntryFields>{pixtureFields(2, 6, 11, 0, 40, 6)}),
              fieldsOf(container.getUniversePatch(11)));
    EXPECT_EQ(2u, container.getUniversePatch(12).size());
    // This removeEntries takes no universe set and removes only the matching slot 3 record.
    container.removeEntries(6, 12, {YmrPatchRecord(3, PatchPoint::Fixture, 0, 2)});
    EXPECT_EQ((std::vector<EntryFields>{pixtureFields(1, 6, 12, 1, 9, 2)}),
              fieldsOf(container.getUniversePatch(12)));
}

} // namespace
