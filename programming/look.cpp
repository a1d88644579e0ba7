/*
 * Implements the streaming, editing and processing of a look and of the sequences, fragments and
 * releases it carries. Look elements sit in one vector that the code treats as grouped by fixture
 * element id: the single-id removeLkels and finish both find a fixture element's elements as one
 * adjacent run. Releases map a release id to keyed lists of chunks, each a first id plus a bit
 * set. filteredCopy turns those chunks back into ids and regroups them. finish ranks the runs by
 * fixture number to spread fades and delays. load reads sections according to the stream version,
 * while save always writes every section.
 */
#include "programming/look.h"

#include <algorithm>
#include <utility>

#include "frelm_core/logging.h"
#include "frelm_core/stream_containers.h"
#include "model/patching/fixture.h"
#include "model/patching/fixture_element.h"
#include "project_store/archive/database.h"

namespace {

// The fewest bytes of one framed look element in the binary form: its tag, the common
// fields, the shortest type-dependent block, the trailing bytes without the extra nibble
// and the two times. Counts of elements are checked against it.
constexpr std::uint32_t MinLkelBytes = 2 + 11 + 6 + 3 + 4;
// A release key with its chunk count; a chunk's first id with an empty bit set.
constexpr std::uint32_t MinReleaseKeyBytes = 8;
constexpr std::uint32_t MinChunkBytes = 4 + 2 + 4;

// Fixture elements of one source chunk further apart than this go into separate chunks, so
// that a chunk's bit set stays small.
constexpr std::uint32_t MaxChunkGap = 128;

constexpr std::uint16_t NoFixtureNumber = 0xFFFF;

// The number of the fixture that owns a fixture element, as the calling thread's transaction
// sees the current database (a conversion finishes looks before it commits); missing
// objects sort after every numbered fixture.
std::uint16_t fixtureNumberOf(std::uint32_t fixElId)
{
    const Archive::ConstObjectPtr<FixtureElement> element =
        Archive::getFromContext(FixtureElement::ArrayId, fixElId);
    if (!element)
        return NoFixtureNumber;
    const Archive::ConstObjectPtr<Fixture> fixture =
        Archive::getFromContext(Fixture::ArrayId, element->fixtureId);
    return fixture ? fixture->number : NoFixtureNumber;
}

bool isInSet(const StreamBitSet &set, std::uint32_t id)
{
    // Ids at or past the set's size count as absent, so test is only reached in range and sets of
    // any width can be used.
    return id < set.size() && set.test(id);
}

} // namespace

// ---------------------------------------------------------------------------------------
// LookSequence

const LookSequence::Steps *LookSequence::getSteps(std::uint32_t function) const
{
    const auto found = m_steps.find(function);
    // Returns the address of the list inside the map rather than a copy; a function with no entry
    // gives null, not an empty list.
    return found == m_steps.end() ? nullptr : &found->second;
}

void LookSequence::duplicateFirstStep()
{
    for (auto &entry : m_steps) {
        // Empty lists are skipped because front() needs an element; for example {10, 20, 30}
        // becomes {10, 20, 30, 10}, and a second call appends another 10.
        if (!entry.second.empty())
            entry.second.push_back(entry.second.front());
    }
}

void LookSequence::load(InStream &in)
{
    in >> m_steps;
}

void LookSequence::save(OutStream &out) const
{
    out << m_steps;
}

// ---------------------------------------------------------------------------------------
// LookFragment

bool LookFragment::operator==(const LookFragment &other) const
{
    return first == other.first && second == other.second && element == other.element;
}

void LookFragment::load(InStream &in)
{
    in >> first >> second >> element;
}

void LookFragment::save(OutStream &out) const
{
    out << first << second << element;
}

// ---------------------------------------------------------------------------------------
// Look::ReleaseEntry

void Look::ReleaseEntry::load(InStream &in)
{
    // Up to version 112, and from 120 to 131, an entry held exactly one key and stored no
    // count.
    std::uint32_t keyCount = 1;
    // The key count is read only for versions 113 to 119 and from 132 on; for example, version 125
    // reads one key with no count before it.
    if (!(in.version < 113 || (in.version >= 120 && in.version <= 131)))
        keyCount = in.readCount(MinReleaseKeyBytes);
    for (std::uint32_t k = 0; k < keyCount; ++k) {
        std::int32_t key = 0;
        in >> key;
        const std::uint32_t chunkCount = in.readCount(MinChunkBytes);
        // operator[] creates the key on first use, and assign replaces its list, so a key repeated
        // in the stream keeps only its last chunks.
        std::vector<Chunk> &list = chunks[key];
        list.assign(chunkCount, Chunk());
        for (Chunk &chunk : list) {
            std::int32_t firstId = 0;
            in >> firstId >> chunk.bits;
            // The first id is streamed as a signed 32-bit value and taken back bit for bit as
            // unsigned; save does the reverse.
            chunk.firstId = static_cast<std::uint32_t>(firstId);
        }
    }
}

void Look::ReleaseEntry::save(OutStream &out) const
{
    // The key count is always written, so the output has the counted layout that load expects for
    // versions 113 to 119 and from 132.
    out << static_cast<unsigned int>(chunks.size());
    for (const auto &entry : chunks) {
        out << entry.first << static_cast<unsigned int>(entry.second.size());
        for (const Chunk &chunk : entry.second)
            out << static_cast<std::int32_t>(chunk.firstId) << chunk.bits;
    }
}

// ---------------------------------------------------------------------------------------
// Look

void Look::reset()
{
    *this = Look();
}

void Look::addLkel(const Lkel &lkel)
{
    // Appends without sorting, so callers must add elements grouped by fixture element id in
    // ascending order; removeLkels and finish depend on that order.
    m_lkels.push_back(lkel);
}

bool Look::removeLkels(std::uint32_t fixElId)
{
    const auto first = std::find_if(m_lkels.begin(), m_lkels.end(),
                                    [&](const Lkel &lkel) { return lkel.getFixElId() == fixElId; });
    if (first == m_lkels.end())
        return false;
    auto last = first + 1;
    // In an ascending vector the run ends at the first larger id; for example, ids 3, 5, 5, 5, 7
    // with id 5 erase indices 1 to 3.
    while (last != m_lkels.end() && last->getFixElId() <= fixElId)
        ++last;
    m_lkels.erase(first, last);
    return true;
}

void Look::removeLkels(const StreamBitSet &fixElIds)
{
    // The erase-remove idiom drops the matches in one pass and leaves the remaining elements in
    // their order.
    m_lkels.erase(
        std::remove_if(m_lkels.begin(), m_lkels.end(),
                       [&](const Lkel &lkel) { return isInSet(fixElIds, lkel.getFixElId()); }),
        m_lkels.end());
}

bool Look::containsFixElIds(const StreamBitSet &fixElIds) const
{
    return std::any_of(m_lkels.begin(), m_lkels.end(),
                       [&](const Lkel &lkel) { return isInSet(fixElIds, lkel.getFixElId()); });
}

StreamBitSet Look::getFixElIds() const
{
    // The set has a fixed width, and ids at or past FixElCapacity are left out, as 0xFFFF (65535)
    // is.
    StreamBitSet ids(FixElCapacity);
    for (const Lkel &lkel : m_lkels) {
        if (lkel.getFixElId() < FixElCapacity)
            ids.set(lkel.getFixElId());
    }
    return ids;
}

void Look::addRelease(std::uint32_t releaseId, std::int32_t key, std::uint32_t firstId,
                      StreamBitSet &&bits)
{
    // Both maps create their entry on first use, and each call adds one chunk to the end of that
    // key's list.
    m_releases[releaseId].chunks[key].push_back(Chunk{firstId, std::move(bits)});
}

std::uint32_t Look::addSequence(const LookSequence &sequence)
{
    m_sequences.push_back(sequence);
    // The returned index is the position of the new sequence, which is how sequence-type look
    // elements refer to it.
    return static_cast<std::uint32_t>(m_sequences.size() - 1);
}

const LookSequence &Look::getSequence(std::uint32_t index) const
{
    if (index >= m_sequences.size())
        _gFatalError("Assert: 'index < sequences.size()' is FALSE", 330, "programming/look");
    return m_sequences[index];
}

void Look::filteredCopy(const Look &source, const StreamBitSet &fixElIds)
{
    Look copy; // built aside, so that a look may be filtered into itself
    copy.m_fade = source.m_fade;
    copy.m_skewType = source.m_skewType;
    copy.m_skewDirection = source.m_skewDirection;
    copy.m_sequences = source.m_sequences;
    copy.m_fragments = source.m_fragments;

    // Release chunks are rebuilt rather than copied: each set bit becomes an absolute id, and only
    // ids in the filter set are kept.
    for (const auto &release : source.m_releases) {
        for (const auto &keyed : release.second.chunks) {
            for (const Chunk &chunk : keyed.second) {
                std::vector<std::uint32_t> kept;
                for (std::size_t bit = chunk.bits.find_first(); bit != StreamBitSet::npos;
                     bit = chunk.bits.find_next(bit)) {
                    // The sum is taken in 64 bits, so a first id near the top of the range cannot
                    // wrap around to a small id.
                    const std::uint64_t id = std::uint64_t(chunk.firstId) + bit;
                    if (id <= 0xFFFFFFFFu && isInSet(fixElIds, std::uint32_t(id)))
                        kept.push_back(std::uint32_t(id));
                }
                std::size_t runStart = 0;
                // The loop runs to kept.size() so that the last run is also emitted. For example,
                // kept {10, 12, 200} gives a chunk at 10 with bits 0 and 2, then a chunk at 200
                // with bit 0. An empty kept list emits no chunk.
                for (std::size_t i = 1; i <= kept.size(); ++i) {
                    if (i < kept.size() && kept[i] - kept[i - 1] <= MaxChunkGap)
                        continue;
                    const std::uint32_t first = kept[runStart];
                    StreamBitSet bits(kept[i - 1] - first + 1);
                    for (std::size_t k = runStart; k < i; ++k)
                        bits.set(kept[k] - first);
                    copy.addRelease(release.first, keyed.first, first, std::move(bits));
                    runStart = i;
                }
            }
        }
    }

    for (const Lkel &lkel : source.m_lkels) {
        // Elements of the release type and elements with fixture element id 0xFFFF are kept
        // whatever the filter set holds.
        if (lkel.getType() == Lkel::ReleaseType || lkel.getFixElId() == 0xFFFF
            || isInSet(fixElIds, lkel.getFixElId()))
            copy.m_lkels.push_back(lkel);
    }
    *this = std::move(copy);
}

void Look::finish()
{
    std::uint32_t count = 0;
    std::vector<std::uint32_t> positions; // by fixture element id
    std::vector<std::uint16_t> shuffle;
    // Without a skew type, or with no elements, count stays 0 and every element gets the look's
    // fade and no delay.
    if (m_skewType != SkewNone && !m_lkels.empty()) {
        // One run per fixture element; its position is the rank of its fixture's number, so
        // elements of one fixture share a position.
        std::vector<std::uint32_t> runIds;
        std::vector<std::uint16_t> runNumbers;
        for (std::size_t i = 0; i < m_lkels.size(); ++i) {
            const std::uint32_t id = m_lkels[i].getFixElId();
            // A run starts wherever the id differs from the element before it, so this depends on
            // each fixture element's elements being adjacent.
            if (i == 0 || id != m_lkels[i - 1].getFixElId()) {
                runIds.push_back(id);
                runNumbers.push_back(fixtureNumberOf(id));
            }
        }
        count = static_cast<std::uint32_t>(runIds.size());
        std::vector<std::uint16_t> sorted = runNumbers;
        std::sort(sorted.begin(), sorted.end());
        // positions is indexed directly by fixture element id, so it is sized to the largest id
        // plus one.
        positions.assign(*std::max_element(runIds.begin(), runIds.end()) + std::size_t(1), 0);
        for (std::size_t i = 0; i < runIds.size(); ++i) {
            // The rank is the lower_bound index among all runs' sorted numbers, so equal numbers
            // share a rank. For example, numbers 7, 3, 7 give positions 1, 0, 1 with count 3.
            positions[runIds[i]] = static_cast<std::uint32_t>(
                std::lower_bound(sorted.begin(), sorted.end(), runNumbers[i]) - sorted.begin());
        }
        if (m_skewDirection == SkewShuffled)
            prepareShuffleLookup(shuffle, count, positions[0]);
    }

    const std::int32_t lookFade = getFade();
    for (Lkel &lkel : m_lkels) {
        std::int32_t fade = lookFade;
        std::int32_t delay = 0;
        if (count != 0) {
            calculateSkew(m_skewType, m_skewDirection, fade, delay, positions[lkel.getFixElId()],
                          count, shuffle, 1, 1);
        }
        lkel.setFade(fade);
        lkel.setDelay(delay);
    }
}

bool Look::operator==(const Look &other) const
{
    return m_lkels == other.m_lkels && m_releases == other.m_releases && m_fade == other.m_fade
           && m_skewType == other.m_skewType && m_skewDirection == other.m_skewDirection
           && m_sequences == other.m_sequences && m_fragments == other.m_fragments;
}

void Look::load(InStream &in)
{
    in.readStartTag(TAG_vector);
    // readCount gets the smallest encoded size of one element, and the vector reserves exactly the
    // count it returns.
    const std::uint32_t count = in.readCount(MinLkelBytes);
    m_lkels.clear();
    m_lkels.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // A fresh element for each entry means fields the stream does not carry, such as the
        // reserved word, start at zero.
        Lkel lkel;
        in >> lkel;
        m_lkels.push_back(lkel);
    }
    in.readEndTag(TAG_vector);

    in >> m_fade >> m_skewType >> m_skewDirection;
    // Releases came with version 112; versions 120 to 124 were written without them.
    m_releases.clear();
    // Releases are read for versions 112 to 119 and from 125 on; for example, version 122 leaves
    // the map empty.
    if (in.version >= 112 && !(in.version >= 120 && in.version <= 124))
        in >> m_releases;
    in >> m_sequences;
    // Video fragments came with version 62.
    m_fragments.clear();
    if (in.version >= 62)
        in >> m_fragments;
}

void Look::save(OutStream &out) const
{
    // Every section is written whatever the version, which is the layout load reads for the newest
    // streams.
    out << m_lkels << m_fade << m_skewType << m_skewDirection << m_releases << m_sequences
        << m_fragments;
}
