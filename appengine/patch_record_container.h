#pragma once

// What occupies which channels of which universe: one entry per patched block of channels
// of a fixture element or of a pixture, kept in five orders at once so that a fixture, an
// element, a pixture or a universe finds its entries without a search through all of them.
// The container does no locking; its owner (the patch cache) guards it.

#include <cstdint>
#include <set>

#include <boost/multi_index/composite_key.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/sequenced_index.hpp>
#include <boost/multi_index_container.hpp>

#include "model/fixtures/fixture_model_element.h"
#include "model/patching/patch_record.h"
#include "model/patching/universe.h"

class PatchRecordContainer
{
public:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;

    // One patched block. A fixture entry names the fixture and its element and has no
    // container; a pixture entry names the pixture's slot and its container and has no
    // element. Two entries are the same entry when the first seven fields agree.
    struct Entry
    {
        std::uint32_t objectId = none;    // fixture id, or the pixture's slot
        std::uint32_t elementId = none;   // fixture element id; none for a pixture
        std::uint32_t containerId = none; // pixture container; none for a fixture
        std::uint32_t universeId = none;
        std::uint32_t patchPointType = static_cast<std::uint32_t>(PatchPoint::None);
        std::uint16_t offset = 0;    // first channel in the universe
        std::uint16_t footprint = 0; // channels, constant channels included
        std::uint16_t dataFootprint = 0;
        std::uint16_t elementOffset = 0; // the element's place in its fixture's block

        bool isFixture() const { return containerId == none; }
    };

    // An entry as the container keeps it: with its place in the insertion sequence, which
    // keeps entries of equal keys in the order they came in.
    struct StoredEntry : Entry
    {
        std::uint64_t insertion = 0;
    };

private:
    struct Sequence;
    struct Identity;
    struct ByObject;
    struct ByElement;
    struct ByUniverse;

    template <class Type, Type Entry::*Member>
    using field = boost::multi_index::member<Entry, Type, Member>;
    using insertion =
        boost::multi_index::member<StoredEntry, std::uint64_t, &StoredEntry::insertion>;

    using Entries = boost::multi_index_container<
        StoredEntry,
        boost::multi_index::indexed_by<
            boost::multi_index::sequenced<boost::multi_index::tag<Sequence>>,
            boost::multi_index::ordered_unique<
                boost::multi_index::tag<Identity>,
                boost::multi_index::composite_key<
                    StoredEntry, field<std::uint32_t, &Entry::objectId>,
                    field<std::uint32_t, &Entry::elementId>,
                    field<std::uint32_t, &Entry::containerId>,
                    field<std::uint32_t, &Entry::universeId>,
                    field<std::uint32_t, &Entry::patchPointType>,
                    field<std::uint16_t, &Entry::offset>, field<std::uint16_t, &Entry::footprint>>>,
            boost::multi_index::ordered_unique<
                boost::multi_index::tag<ByObject>,
                boost::multi_index::composite_key<
                    StoredEntry, field<std::uint32_t, &Entry::objectId>,
                    field<std::uint32_t, &Entry::containerId>, insertion>>,
            boost::multi_index::ordered_unique<
                boost::multi_index::tag<ByElement>,
                boost::multi_index::composite_key<
                    StoredEntry, field<std::uint32_t, &Entry::elementId>, insertion>>,
            boost::multi_index::ordered_unique<
                boost::multi_index::tag<ByUniverse>,
                boost::multi_index::composite_key<
                    StoredEntry, field<std::uint32_t, &Entry::universeId>,
                    field<std::uint16_t, &Entry::offset>, insertion>>>>;

public:
    using SequenceIterator = Entries::index<Sequence>::type::const_iterator;
    using ObjectIterator = Entries::index<ByObject>::type::const_iterator;
    using ElementIterator = Entries::index<ByElement>::type::const_iterator;
    using UniverseIterator = Entries::index<ByUniverse>::type::const_iterator;

    // A run of entries in one of the orders: iterators into the container, never a copy.
    template <class Iterator>
    struct Range
    {
        Iterator first;
        Iterator second;

        Iterator begin() const { return first; }
        Iterator end() const { return second; }
        bool empty() const { return first == second; }
        std::size_t size() const { return static_cast<std::size_t>(std::distance(first, second)); }
    };

    using UniverseIds = std::set<std::uint32_t>;
    using PatchRecords = std::set<PatchRecord>;
    using PixturePatches = Universe::PixturePatches;

    // -- Adding. An entry whose identity is there already changes nothing: the entry there
    // keeps its data footprint and element offset.

    // The whole fixture at one start channel, one entry per element with channels of the
    // type, each at its place in the fixture's block. Reads the fixture and its model as
    // the calling thread's transaction sees them.
    void addFixture(std::uint32_t fixtureId, PatchPointType type, std::uint32_t universeId,
                    std::uint16_t start);
    // One record of an element; the data footprint comes from the committed element,
    // fixture and model.
    void addFixture(std::uint32_t fixtureId, std::uint32_t elementId, const PatchRecord &record,
                    std::uint16_t elementOffset);
    // Every record of an element, each at the element's place in its fixture's block;
    // each record's universe joins `universes`, whether its entry was new or not.
    void addFixtures(std::uint32_t fixtureId, std::uint32_t elementId, const PatchRecords &patches,
                     UniverseIds &universes);
    // A pixture at one start channel, with its model's whole footprint of the type; reads
    // the container and model as the calling thread's transaction sees them.
    void addPixture(std::uint32_t containerId, std::uint32_t pixtureId, PatchPointType type,
                    std::uint32_t universeId, std::uint16_t start);
    void addPixture(std::uint32_t containerId, std::uint32_t universeId,
                    const YmrPatchRecord &record);
    void addPixtures(std::uint32_t containerId, std::uint32_t universeId,
                     const PixturePatches &patches);

    // -- Removing. An identity that is not there is skipped.

    // Each record's universe joins `universes` only when its entry was there.
    void removeEntries(std::uint32_t fixtureId, std::uint32_t elementId,
                       const PatchRecords &patches, UniverseIds &universes);
    void removeEntries(std::uint32_t containerId, std::uint32_t universeId,
                       const PixturePatches &patches);
    // Fixture and pixture entries alike.
    void removeUniverseEntries(std::uint32_t universeId);
    void clear();

    // -- Queries. Patch point type -1 matches every type; an empty universe set matches
    // every universe.

    bool contains(const Entry &entry) const;
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    Range<SequenceIterator> inInsertionOrder() const;

    bool isFixturePatchedToUniverse(std::uint32_t fixtureId, PatchPointType type,
                                    const UniverseIds &universes) const;
    bool isFixturePatchedToUniverse(std::uint32_t fixtureId, std::uint32_t universeId) const;
    bool isFixturePatchedToUniverse(std::uint32_t fixtureId, PatchPointType type,
                                    std::uint32_t universeId) const;
    bool isFixturePatchedToUniverse(std::uint32_t fixtureId, const UniverseIds &universes) const;
    Range<ObjectIterator> getFixturePatch(std::uint32_t fixtureId) const;

    // False for an element without entries.
    bool isFixtureElementPatchedToUniverse(std::uint32_t elementId,
                                           const UniverseIds &universes) const;
    Range<ElementIterator> getFixtureElementPatch(std::uint32_t elementId) const;

    bool isPixturePatched(std::uint32_t containerId, std::uint32_t pixtureId,
                          PatchPointType type) const;
    Range<ObjectIterator> getPixturePatch(std::uint32_t containerId, std::uint32_t pixtureId) const;

    bool isUniversePatched(std::uint32_t universeId) const;
    // Ascending first channel; equal first channels in insertion order.
    Range<UniverseIterator> getUniversePatch(std::uint32_t universeId) const;
    // The first entry at or after (universe, channel), possibly of a later universe.
    UniverseIterator lowerBoundInUniverse(std::uint32_t universeId, std::uint16_t channel) const;
    UniverseIterator universeBegin() const;
    UniverseIterator universeEnd() const;
    // The entry whose block covers the channel, else universeEnd(). Only the nearest block
    // starting at or below the channel is looked at: a longer block that starts earlier is
    // not found behind a shorter one that starts later.
    UniverseIterator find(std::uint32_t universeId, std::uint16_t channel) const;

private:
    // False when the identity was there already.
    bool insert(const Entry &entry);
    bool erase(const Entry &identity);
    static bool typeMatches(PatchPointType wanted, std::uint32_t type);

    Entries m_entries;
    std::uint64_t m_nextInsertion = 0;
};
