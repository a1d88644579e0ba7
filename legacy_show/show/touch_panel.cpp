/*
 * Reads a WNBConfiguration record and its cached text tables, and writes the tables back. load
 * checks the start marker, then reads the id, the name, a size-prefixed data block read in chunks,
 * a fixed identity field, the cached tables through operator>>, a trailing word and the end
 * marker. The table layout grew over versions: an unkeyed set at 379 and 380, keyed sets from 381
 * and a second group from 395. Each count is checked against the bytes left before any entry is
 * read.
 */
#include "legacy_show/show/touch_panel.h"

#include "legacy_show/show/show_streamer.h"

namespace Zith {

namespace {

// A UTF-8 string takes at least its count.
uint32_t minimumStringBytes(const ShowStreamer &s)
{
    // This matches readCount: 2 bytes up to version 97, 4 bytes from 98.
    return s.getVersion() <= 97 ? 2 : 4;
}

void readStringSet(ShowStreamer &s, std::set<Utf8String> &set)
{
    uint32_t n = s.readCheckedCount(minimumStringBytes(s));
    for (uint32_t i = 0; i < n; ++i) {
        Utf8String text;
        s.readutf8string(text);
        // Duplicate texts collapse in the set, so it can end up with fewer than n entries.
        set.insert(text);
    }
}

void readKeyedStringSets(ShowStreamer &s, std::map<uint32_t, std::set<Utf8String>> &sets)
{
    // Each entry takes a 4-byte key plus at least one string count; in a version 400 file, for
    // example, a count of 10 needs 80 bytes left.
    uint32_t n = s.readCheckedCount(4 + minimumStringBytes(s));
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t key = s.readU32();
        // A key read twice merges into the same set through operator[].
        readStringSet(s, sets[key]);
    }
}

void writeKeyedStringSets(ShowStreamer &s, const std::map<uint32_t, std::set<Utf8String>> &sets)
{
    s.writeU32(static_cast<uint32_t>(sets.size()));
    for (const auto &entry : sets) {
        s.writeU32(entry.first);
        // Entries go out in key order and texts in Utf8String order, as std::map and std::set keep
        // them.
        s.writeU32(static_cast<uint32_t>(entry.second.size()));
        for (const Utf8String &text : entry.second)
            s.writeutf8string(text);
    }
}

} // namespace

void WNBCachedData::clear()
{
    textById.clear();
    textSetsA.clear();
    textSetsB.clear();
}

ShowStreamer &operator>>(ShowStreamer &s, WNBCachedData &d)
{
    const uint16_t v = s.getVersion();
    uint32_t n = s.readCheckedCount(4 + minimumStringBytes(s));
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t key = s.readU32();
        // A repeated key overwrites the earlier text.
        s.readutf8string(d.textById[key]);
    }
    if (v >= 381)
        readKeyedStringSets(s, d.textSetsA);
    else if (v == 379 || v == 380)
        readStringSet(s, d.textSetsA[0]); // one unkeyed set before keys came in at 381
    // Files before 395 have no second group, and files before 379 no first, so those maps get
    // nothing added.
    if (v >= 395)
        readKeyedStringSets(s, d.textSetsB);
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const WNBCachedData &d)
{
    // The writer always emits both keyed groups, the layout the reader expects from version 395.
    s.writeU32(static_cast<uint32_t>(d.textById.size()));
    for (const auto &entry : d.textById) {
        s.writeU32(entry.first);
        s.writeutf8string(entry.second);
    }
    writeKeyedStringSets(s, d.textSetsA);
    writeKeyedStringSets(s, d.textSetsB);
    return s;
}

std::vector<uint32_t> WNBConfiguration::readChunkSizes(uint32_t size)
{
    std::vector<uint32_t> chunks;
    while (size > 0) {
        // Splits size into pieces of at most readChunkSize with the remainder last; if
        // readChunkSize were 4, size 10 would give 4, 4, 2. Size 0 gives no pieces.
        uint32_t part = size < readChunkSize ? size : readChunkSize;
        chunks.push_back(part);
        size -= part;
    }
    return chunks;
}

void WNBConfiguration::load(ShowStreamer &s, ProgressHandler *)
{
    const uint16_t v = s.getVersion();
    s.checkReadMagic(WNBCONFIGURATION_START);
    setId(s.readU16());
    s.readstring(name);
    loadedName = name;
    dataSize = s.readU32();
    // extraValue exists from version 380 on; older files leave it unchanged.
    if (v >= 380)
        extraValue = s.readU32();

    // The size comes from the file: a block longer than what is left is a damaged file, found
    // before anything is allocated for it.
    s.checkFits(dataSize, 1);
    // The block is allocated zero-filled only after checkFits. A failure partway throws before
    // interfaceData is replaced, so it keeps its old block.
    auto data = std::make_shared<std::vector<uint8_t>>(dataSize);
    uint32_t offset = 0;
    for (uint32_t part : readChunkSizes(dataSize)) {
        s.readBytes(data->data() + offset, part);
        offset += part;
    }
    interfaceData = data;

    // identity is read at its full fixed size, with no count in the file.
    s.readBytes(identity, sizeof identity);
    // Cleared first because operator>> adds entries to the maps rather than replacing them.
    cachedData.clear();
    s >> cachedData;
    trailingValue = s.readU32();
    s.checkReadMagic(WNBCONFIGURATION_END);
}

} // namespace Zith
