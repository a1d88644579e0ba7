/*
 * Keeps patch entries in several orders at once and answers who occupies which channels. Fixture
 * entries are built either from the fixture and its model read through the archive, or from patch
 * records with CommittedElement supplying the data footprint and element offset; pixture entries
 * come from YmrPatchRecord values. Every addition goes through insert, which stamps a rising
 * insertion number, and every removal through erase, which looks up the seven identity fields.
 * Queries read the ByObject, ByElement and ByUniverse views, each ordered by its key and then by
 * insertion number.
 */
#include "appengine/patch_record_container.h"

#include "appengine/fixture_with_model.h"

#include <boost/tuple/tuple.hpp>

#include "model/fixtures/fixture_model.h"
#include "model/patching/fixture.h"
#include "model/patching/fixture_element.h"
#include "model/pixels/pixture_container.h"
#include "project_store/archive/database.h"

namespace {

using Entry = PatchRecordContainer::Entry;

// Types are kept as their raw 32-bit value so they can be part of an index key; typeMatches
// compares against these same bits.
std::uint32_t typeBits(PatchPointType type)
{
    return static_cast<std::uint32_t>(type);
}

// What an element's patch entries are measured by: the element, its fixture and that
// fixture's model as last committed. Any of them may be missing in a damaged project; the
// entries then carry no data footprint rather than being lost.
struct CommittedElement
{
    // Each lookup can fail. On any failure modelElement stays null, so dataFootprint and
    // elementOffset both return 0 instead of throwing.
    explicit CommittedElement(std::uint32_t elementId)
    {
        const Archive::ConstObjectPtr<FixtureElement> element =
            Archive::get(FixtureElement::ArrayId, elementId);
        if (!element)
            return;
        found = readFixtureWithModel(element->fixtureId, false);
        if (!found)
            return;
        // The index comes from the fixture's element list but is used in the model's list; the two
        // can differ in length, so both a negative index and one past the model's elements leave
        // modelElement null.
        const int index = found.fixture->getIndexOfElement(elementId);
        if (index >= 0 && static_cast<std::size_t>(index) < found.model->elements.size())
            modelElement = &found.model->elements[static_cast<std::size_t>(index)];
    }

    // The element's channels of the type without the model's constant channels.
    std::uint16_t dataFootprint(PatchPointType type) const
    {
        return modelElement
                   ? static_cast<std::uint16_t>(modelElement->getPatchFootprint(type, false))
                   : 0;
    }

    // The element's place in its fixture's block of the type.
    std::uint16_t elementOffset(std::uint32_t elementId, PatchPointType type) const
    {
        if (!modelElement)
            return 0;
        // A negative offset is clamped to 0.
        const int offset = found.fixture->calcPatchOffset(elementId, type);
        return offset < 0 ? 0 : static_cast<std::uint16_t>(offset);
    }

    // modelElement points into the model that found holds, so it is only valid while found keeps
    // that model.
    FixtureWithModel found;
    const FixtureModelElement *modelElement = nullptr;
};

// Fills only the identity fields plus the universe and type. containerId stays none, which marks a
// fixture entry, and dataFootprint and elementOffset stay 0 for the caller to fill. erase needs
// only the identity, so this is enough for removal.
Entry fixtureEntry(std::uint32_t fixtureId, std::uint32_t elementId, const PatchRecord &record)
{
    Entry entry;
    entry.objectId = fixtureId;
    entry.elementId = elementId;
    entry.universeId = record.universeId;
    entry.patchPointType = typeBits(record.patchPointType);
    entry.offset = record.start;
    entry.footprint = record.count;
    return entry;
}

// objectId is the pixture's slot and elementId stays none. dataFootprint equals the whole count
// and elementOffset stays 0, since a pixture has no element within a block.
Entry pixtureEntry(std::uint32_t containerId, std::uint32_t universeId,
                   const YmrPatchRecord &record)
{
    Entry entry;
    entry.objectId = record.pixtureSlot;
    entry.containerId = containerId;
    entry.universeId = universeId;
    entry.patchPointType = typeBits(record.patchPointType);
    entry.offset = record.start;
    entry.footprint = record.count;
    entry.dataFootprint = record.count;
    return entry;
}

} // namespace

// -- Changes ------------------------------------------------------------------------------

bool PatchRecordContainer::insert(const Entry &entry)
{
    // The slicing assignment copies the Entry part. The insertion stamp keeps entries with equal
    // keys in ByObject, ByElement and ByUniverse unique and in arrival order.
    StoredEntry stored;
    static_cast<Entry &>(stored) = entry;
    stored.insertion = m_nextInsertion;
    // The identity view refuses a duplicate, and then no other view takes the entry either.
    const bool inserted = m_entries.get<Sequence>().push_back(stored).second;
    // The counter advances only on success, so a refused duplicate uses no number.
    if (inserted)
        ++m_nextInsertion;
    return inserted;
}

bool PatchRecordContainer::erase(const Entry &identity)
{
    // Erasing through the identity view removes the entry from every other view too.
    auto &byIdentity = m_entries.get<Identity>();
    const auto found = byIdentity.find(boost::make_tuple(
        identity.objectId, identity.elementId, identity.containerId, identity.universeId,
        identity.patchPointType, identity.offset, identity.footprint));
    if (found == byIdentity.end())
        return false;
    byIdentity.erase(found);
    return true;
}

void PatchRecordContainer::addFixture(std::uint32_t fixtureId, PatchPointType type,
                                      std::uint32_t universeId, std::uint16_t start)
{
    // Nothing is added when the fixture or its model cannot be read.
    const FixtureWithModel found = readFixtureWithModel(fixtureId, true);
    if (!found)
        return;
    const Fixture *fixture = found.fixture.get();
    const FixtureModel *model = found.model.get();
    // Taking the smaller of the two sizes guards against a model and a fixture whose element lists
    // differ in length.
    const std::size_t count = std::min(model->elements.size(), fixture->elementIds.size());
    for (std::size_t i = 0; i < count; ++i) {
        const FixtureModelElement &modelElement = model->elements[i];
        // The footprint with constant channels decides whether the element is patched at all, and
        // it becomes the block's size; the footprint without them becomes dataFootprint.
        const std::uint32_t footprint = modelElement.getPatchFootprint(type, true);
        if (footprint == 0)
            continue;
        const std::uint32_t elementId = fixture->elementIds[i];
        const int place = fixture->calcPatchOffsetFromContext(elementId, type);
        const auto elementOffset = static_cast<std::uint16_t>(place < 0 ? 0 : place);
        Entry entry;
        entry.objectId = fixtureId;
        entry.elementId = elementId;
        entry.universeId = universeId;
        entry.patchPointType = typeBits(type);
        // For example, start 10 and element offset 4 give offset 14. The cast wraps a sum above
        // 65535.
        entry.offset = static_cast<std::uint16_t>(start + elementOffset);
        entry.footprint = static_cast<std::uint16_t>(footprint);
        entry.dataFootprint =
            static_cast<std::uint16_t>(modelElement.getPatchFootprint(type, false));
        entry.elementOffset = elementOffset;
        insert(entry);
    }
}

void PatchRecordContainer::addFixture(std::uint32_t fixtureId, std::uint32_t elementId,
                                      const PatchRecord &record, std::uint16_t elementOffset)
{
    Entry entry = fixtureEntry(fixtureId, elementId, record);
    // A fresh CommittedElement reads the archive on every call, while addFixtures reads it once
    // for all records.
    entry.dataFootprint = CommittedElement(elementId).dataFootprint(record.patchPointType);
    entry.elementOffset = elementOffset;
    insert(entry);
}

void PatchRecordContainer::addFixtures(std::uint32_t fixtureId, std::uint32_t elementId,
                                       const PatchRecords &patches, UniverseIds &universes)
{
    // An empty set returns before any archive read.
    if (patches.empty())
        return;
    // The element offset is computed here from the committed fixture and is not taken from the
    // caller.
    const CommittedElement element(elementId);
    for (const PatchRecord &record : patches) {
        Entry entry = fixtureEntry(fixtureId, elementId, record);
        entry.dataFootprint = element.dataFootprint(record.patchPointType);
        entry.elementOffset = element.elementOffset(elementId, record.patchPointType);
        insert(entry);
        universes.insert(record.universeId);
    }
}

void PatchRecordContainer::addPixture(std::uint32_t containerId, std::uint32_t pixtureId,
                                      PatchPointType type, std::uint32_t universeId,
                                      std::uint16_t start)
{
    // Any missing container, pixture or model returns silently, and nothing is added.
    const Archive::ConstObjectPtr<PixtureContainer> container =
        Archive::getFromContext(PixtureContainer::ArrayId, containerId);
    if (!container)
        return;
    const Pixture *pixture = container->getPixture(pixtureId);
    if (!pixture)
        return;
    const Archive::ConstObjectPtr<FixtureModel> model =
        Archive::getFromContext(FixtureModel::ArrayId, pixture->modelId);
    if (!model)
        return;
    // The model's whole footprint with constant channels, narrowed to 16 bits, becomes both
    // footprint and dataFootprint through pixtureEntry.
    const auto footprint = static_cast<std::uint16_t>(model->getPatchFootprint(type, true));
    addPixture(containerId, universeId, YmrPatchRecord(pixtureId, type, start, footprint));
}

void PatchRecordContainer::addPixture(std::uint32_t containerId, std::uint32_t universeId,
                                      const YmrPatchRecord &record)
{
    insert(pixtureEntry(containerId, universeId, record));
}

void PatchRecordContainer::addPixtures(std::uint32_t containerId, std::uint32_t universeId,
                                       const PixturePatches &patches)
{
    for (const YmrPatchRecord &record : patches)
        addPixture(containerId, universeId, record);
}

void PatchRecordContainer::removeEntries(std::uint32_t fixtureId, std::uint32_t elementId,
                                         const PatchRecords &patches, UniverseIds &universes)
{
    for (const PatchRecord &record : patches) {
        // Only identity fields are rebuilt, so a stored entry matches regardless of its
        // dataFootprint or elementOffset.
        if (erase(fixtureEntry(fixtureId, elementId, record)))
            universes.insert(record.universeId);
    }
}

void PatchRecordContainer::removeEntries(std::uint32_t containerId, std::uint32_t universeId,
                                         const PixturePatches &patches)
{
    for (const YmrPatchRecord &record : patches)
        erase(pixtureEntry(containerId, universeId, record));
}

void PatchRecordContainer::removeUniverseEntries(std::uint32_t universeId)
{
    auto &byUniverse = m_entries.get<ByUniverse>();
    // A one-field tuple matches every offset and insertion number within the universe.
    const auto range = byUniverse.equal_range(boost::make_tuple(universeId));
    byUniverse.erase(range.first, range.second);
}

void PatchRecordContainer::clear()
{
    m_entries.clear();
}

// -- Queries ------------------------------------------------------------------------------

bool PatchRecordContainer::typeMatches(PatchPointType wanted, std::uint32_t type)
{
    // Any matches every stored type.
    return wanted == PatchPoint::Any || typeBits(wanted) == type;
}

bool PatchRecordContainer::contains(const Entry &entry) const
{
    return m_entries.get<Identity>().count(boost::make_tuple(
               entry.objectId, entry.elementId, entry.containerId, entry.universeId,
               entry.patchPointType, entry.offset, entry.footprint))
           != 0;
}

PatchRecordContainer::Range<PatchRecordContainer::SequenceIterator>
PatchRecordContainer::inInsertionOrder() const
{
    const auto &sequence = m_entries.get<Sequence>();
    return {sequence.begin(), sequence.end()};
}

bool PatchRecordContainer::isFixturePatchedToUniverse(std::uint32_t fixtureId, PatchPointType type,
                                                      const UniverseIds &universes) const
{
    // The fixture's entries come in insertion order. An empty universe set accepts the first entry
    // whose type matches.
    for (const Entry &entry : getFixturePatch(fixtureId)) {
        if (typeMatches(type, entry.patchPointType)
            && (universes.empty() || universes.count(entry.universeId) != 0))
            return true;
    }
    return false;
}

bool PatchRecordContainer::isFixturePatchedToUniverse(std::uint32_t fixtureId,
                                                      std::uint32_t universeId) const
{
    return isFixturePatchedToUniverse(fixtureId, PatchPoint::Any, UniverseIds{universeId});
}

bool PatchRecordContainer::isFixturePatchedToUniverse(std::uint32_t fixtureId, PatchPointType type,
                                                      std::uint32_t universeId) const
{
    return isFixturePatchedToUniverse(fixtureId, type, UniverseIds{universeId});
}

bool PatchRecordContainer::isFixturePatchedToUniverse(std::uint32_t fixtureId,
                                                      const UniverseIds &universes) const
{
    return isFixturePatchedToUniverse(fixtureId, PatchPoint::Any, universes);
}

PatchRecordContainer::Range<PatchRecordContainer::ObjectIterator>
PatchRecordContainer::getFixturePatch(std::uint32_t fixtureId) const
{
    // A fixture's key has no container, so a pixture of the same number is never among them.
    const auto range = m_entries.get<ByObject>().equal_range(boost::make_tuple(fixtureId, none));
    return {range.first, range.second};
}

bool PatchRecordContainer::isFixtureElementPatchedToUniverse(std::uint32_t elementId,
                                                             const UniverseIds &universes) const
{
    // With no entries the answer is false even for an empty universe set; with entries and an
    // empty set it is true.
    const auto entries = getFixtureElementPatch(elementId);
    if (entries.empty())
        return false;
    if (universes.empty())
        return true;
    for (const Entry &entry : entries) {
        if (universes.count(entry.universeId) != 0)
            return true;
    }
    return false;
}

PatchRecordContainer::Range<PatchRecordContainer::ElementIterator>
PatchRecordContainer::getFixtureElementPatch(std::uint32_t elementId) const
{
    const auto range = m_entries.get<ByElement>().equal_range(boost::make_tuple(elementId));
    return {range.first, range.second};
}

bool PatchRecordContainer::isPixturePatched(std::uint32_t containerId, std::uint32_t pixtureId,
                                            PatchPointType type) const
{
    for (const Entry &entry : getPixturePatch(containerId, pixtureId)) {
        if (typeMatches(type, entry.patchPointType))
            return true;
    }
    return false;
}

PatchRecordContainer::Range<PatchRecordContainer::ObjectIterator>
PatchRecordContainer::getPixturePatch(std::uint32_t containerId, std::uint32_t pixtureId) const
{
    // A pixture is keyed by its slot and its container, so the same slot in another container is
    // not matched.
    const auto range =
        m_entries.get<ByObject>().equal_range(boost::make_tuple(pixtureId, containerId));
    return {range.first, range.second};
}

bool PatchRecordContainer::isUniversePatched(std::uint32_t universeId) const
{
    return !getUniversePatch(universeId).empty();
}

PatchRecordContainer::Range<PatchRecordContainer::UniverseIterator>
PatchRecordContainer::getUniversePatch(std::uint32_t universeId) const
{
    const auto range = m_entries.get<ByUniverse>().equal_range(boost::make_tuple(universeId));
    return {range.first, range.second};
}

PatchRecordContainer::UniverseIterator PatchRecordContainer::lowerBoundInUniverse(
    std::uint32_t universeId, std::uint16_t channel) const
{
    // The insertion number is left out of the key, so the iterator lands on the earliest-inserted
    // entry starting at that channel, or on the next higher one.
    return m_entries.get<ByUniverse>().lower_bound(boost::make_tuple(universeId, channel));
}

PatchRecordContainer::UniverseIterator PatchRecordContainer::universeBegin() const
{
    return m_entries.get<ByUniverse>().begin();
}

PatchRecordContainer::UniverseIterator PatchRecordContainer::universeEnd() const
{
    return m_entries.get<ByUniverse>().end();
}

// Example: universe 1 holds blocks at 0 with 8 channels and at 8 with 4. find(1, 8) matches the
// block at 8 exactly. find(1, 10) gets a lower bound past both blocks, steps back to the block at
// 8, and returns it because 8 <= 10 < 12. find(1, 12) returns universeEnd().
PatchRecordContainer::UniverseIterator PatchRecordContainer::find(std::uint32_t universeId,
                                                                  std::uint16_t channel) const
{
    // This guards against stepping back from begin in an empty container.
    if (m_entries.empty())
        return universeEnd();
    const UniverseIterator atOrAfter = lowerBoundInUniverse(universeId, channel);
    if (atOrAfter != universeEnd() && atOrAfter->universeId == universeId
        && atOrAfter->offset == channel)
        return atOrAfter;
    // No entry lies before the lower bound, so nothing can cover the channel.
    if (atOrAfter == universeBegin())
        return universeEnd();
    // When several blocks start at the same channel, the step back reaches the last-inserted of
    // them.
    const UniverseIterator before = std::prev(atOrAfter);
    if (before->universeId == universeId && before->offset <= channel
        && channel < std::uint32_t(before->offset) + before->footprint)
        return before;
    return universeEnd();
}
