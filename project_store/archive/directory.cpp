/*
 * Keeps and stores a two-way map between user-facing numbers and object ids for one array, and
 * reports number changes. DirectoryBase holds the maps, finds free whole numbers and writes both
 * maps as counted lists of pairs; ArchiveDirectory wraps that body in the object and class frames
 * so the directory is stored as an archive object. checkChanges compares two directories, old and
 * new, and emits one signal per object whose number differs.
 */
#include "project_store/archive/directory.h"

#include <stdexcept>
#include <utility>

#include "frelm_core/stream.h"
#include "frelm_core/tag_registry.h"

DirectoryBase::~DirectoryBase() = default;

// Exact lookup on a double key: 2.5 finds only an entry stored as exactly 2.5.
std::uint32_t DirectoryBase::getId(decimal number) const
{
    const auto found = m_numberToId.find(number);
    return found == m_numberToId.end() ? 0xFFFFFFFFu : found->second;
}

// Counts up from 1 until a number is free; fractional numbers never block it. With {1, 2, 2.5, 4}
// it returns 3.
decimal DirectoryBase::lowestFreeWholeNumber() const
{
    decimal candidate = 1;
    while (m_numberToId.count(candidate))
        candidate += 1;
    return candidate;
}

// Overwrites both maps without removing older entries: recording id 7 under 3 after 2 leaves 2 → 7
// in the number map.
void DirectoryBase::record(decimal number, std::uint32_t id)
{
    m_numberToId[number] = id;
    m_idToNumber[id] = number;
}

namespace {

// A number entry is a double and a u32.
constexpr std::uint32_t MinEntryBytes = 12;

// The map is cleared first, so a failed read leaves it partly filled; a repeated key keeps the
// later value.
template <class Key, class Value>
void readMap(InStream &in, std::map<Key, Value> &map)
{
    in.readStartTag(TAG_map);
    map.clear();
    const std::uint32_t count = in.readCount(MinEntryBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        Key key{};
        Value value{};
        in >> key >> value;
        // A number that is not a number has no place in an ordered map: it would break
        // every later lookup.
        if (std::isnan(static_cast<double>(key)) || std::isnan(static_cast<double>(value)))
            throw std::runtime_error("Error reading from file");
        map[key] = value;
    }
    in.readEndTag(TAG_map);
}

// Writes the entry count as u32, then the pairs in ascending key order, the layout readMap
// expects.
template <class Key, class Value>
void writeMap(OutStream &out, const std::map<Key, Value> &map)
{
    out.writeStartTag(TAG_map, true);
    out << static_cast<std::uint32_t>(map.size());
    for (const auto &entry : map)
        out << entry.first << entry.second;
    out.writeEndTag(TAG_map);
}

} // namespace

// Reads the number map then the id map, the order save writes; nothing checks that the two are
// inverse.
void DirectoryBase::load(InStream &in)
{
    readMap(in, m_numberToId);
    readMap(in, m_idToNumber);
}

void DirectoryBase::save(OutStream &out) const
{
    writeMap(out, m_numberToId);
    writeMap(out, m_idToNumber);
}

DirectoryBase *_stream_createDirectoryBase()
{
    return new DirectoryBase;
}

// The object frame is empty; the maps sit in the frame of tag 53, not in the tag of the concrete
// directory class.
void loadArchiveDirectory(InStream &in, DirectoryBase &directory)
{
    in.readStartTag(Archive::TAG_ArchiveObject);
    in.readEndTag(Archive::TAG_ArchiveObject);
    in.readStartTag(DirectoryBase::_getClassTag());
    directory.load(in);
    in.readEndTag(DirectoryBase::_getClassTag());
}

void saveArchiveDirectory(OutStream &out, const DirectoryBase &directory)
{
    out.writeStartTag(Archive::TAG_ArchiveObject, true);
    out.writeEndTag(Archive::TAG_ArchiveObject);
    out.writeStartTag(DirectoryBase::_getClassTag(), true);
    directory.save(out);
    out.writeEndTag(DirectoryBase::_getClassTag());
}

Archive::ObjectBase *_stream_createTriggerDirectory()
{
    return new TriggerDirectory;
}

Archive::ObjectBase *_stream_createDaliSceneDirectory()
{
    return new DaliSceneDirectory;
}

// Walks both number maps together in ascending number order, one pass over each. Old {1→A, 2→B},
// new {1→B, 3→A}: at 1 the ids differ, so B gets new 1 and A old 1; 2 is only old, so B gets old
// 2; 3 is only new, so A gets new 3. A then emits (3, 1) and B (1, 2).
void DirectoryTransponderBase::checkChanges(std::uint32_t arrayId,
                                            const DirectoryBase &oldDirectory,
                                            const DirectoryBase &newDirectory)
{
    // New and old number of every object whose number changed, by object id.
    std::map<std::uint32_t, std::pair<decimal, decimal>> changed;
    // emplace adds a pair of +infinity only for an unseen id and otherwise returns the existing
    // one, so each lambda fills its own half and an object seen on one side keeps +infinity on the
    // other.
    auto recordNew = [&](const std::pair<const decimal, std::uint32_t> &entry) {
        changed
            .emplace(entry.second,
                     std::make_pair(DirectoryBase::noNumber(), DirectoryBase::noNumber()))
            .first->second.first = entry.first;
    };
    auto recordOld = [&](const std::pair<const decimal, std::uint32_t> &entry) {
        changed
            .emplace(entry.second,
                     std::make_pair(DirectoryBase::noNumber(), DirectoryBase::noNumber()))
            .first->second.second = entry.first;
    };

    auto oldIt = oldDirectory.numberToId().begin();
    auto newIt = newDirectory.numberToId().begin();
    const auto oldEnd = oldDirectory.numberToId().end();
    const auto newEnd = newDirectory.numberToId().end();
    while (oldIt != oldEnd && newIt != newEnd) {
        if (oldIt->first == newIt->first) {
            if (oldIt->second != newIt->second) {
                recordNew(*newIt);
                recordOld(*oldIt);
            }
            ++oldIt;
            ++newIt;
        } else if (newIt->first < oldIt->first) {
            recordNew(*newIt++);
        } else {
            recordOld(*oldIt++);
        }
    }
    for (; newIt != newEnd; ++newIt)
        recordNew(*newIt);
    for (; oldIt != oldEnd; ++oldIt)
        recordOld(*oldIt);

    for (const auto &entry : changed)
        emit objectChanged(arrayId, entry.first, entry.second.first, entry.second.second);
}
