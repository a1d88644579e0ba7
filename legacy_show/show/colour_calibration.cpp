/*
 * Loads colour calibration blobs of fixture types from a show file into one process-wide registry
 * and turns them into additive colour matchers when asked. Files up to version 352 hold blobs by a
 * legacy number. Those blobs are parsed at once and parked until commitLegacyData ties an
 * element's number to a fixture key. Later files hold blobs by id plus a key-to-id table, and
 * loadKeyed copies them into the registry. ColourApi::Streamer reads blob fields little-endian and
 * rejects counts that cannot fit in the bytes left, while getColourMatcher parses a stored blob on
 * first request and caches the result.
 */
#include "legacy_show/show/colour_calibration.h"

#include "frelm_core/logging.h"
#include "legacy_show/show/show_streamer.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Zith {

namespace {

// Name passed to the fatal error raised by getColourMatcher.
const char *const sourceName = "show/colour_matching";

[[noreturn]] void malformed()
{
    throw std::runtime_error("Malformed colour matcher");
}

// Reads the show file one byte at a time, so that a parse consumes exactly the bytes of the
// blob and stops at the end of the file.
class ShowStreamerBuf : public std::streambuf
{
public:
    explicit ShowStreamerBuf(ShowStreamer &s) : m_s(s) {}

protected:
    // Returning eof once the show streamer has no bytes left makes a longer read fail the istream
    // instead of running past the file.
    int_type underflow() override
    {
        if (m_s.bytesLeft() == 0)
            return traits_type::eof();
        m_byte = static_cast<char>(m_s.readU8());
        // The get area is only this one byte, so every further read calls underflow again and
        // nothing is taken ahead of the streamer position.
        setg(&m_byte, &m_byte, &m_byte + 1);
        return traits_type::to_int_type(m_byte);
    }

private:
    ShowStreamer &m_s;
    char m_byte = 0;
};

// Coordinates and components are stored times 2^26.
int32_t scaled(double value)
{
    // Truncates toward zero: 0.5 gives 33554432 and -0.3 gives -20132659 (from -20132659.2). The
    // negated range test also rejects NaN. Any value of 32 or more overflows, since 32 times 2^26
    // is 2^31, while -32 just fits.
    double product = std::trunc(value * 67108864.0);
    if (!(product >= -2147483648.0 && product <= 2147483647.0))
        throw std::runtime_error("Colour matcher value out of range");
    return static_cast<int32_t>(product);
}

// State shared by every ColourCalibration method. matcherData holds the stored blobs and lookup
// maps a fixture key to an index in it. The three legacy maps hold version 352 and older data
// until it is committed: element id to legacy number, legacy number to parsed entry, and legacy
// number to the index its copy got.
struct Registry
{
    sortvector<ColourCalibration::MatcherData> matcherData{256, ColourCalibration::maxEntries};
    std::map<ColourCalibration::Key, uint32_t> lookup;
    std::map<uint32_t, uint16_t> legacyLoadMap;
    std::map<uint16_t, ColourCalibration::MatcherData> legacyMatcherData;
    std::map<uint16_t, uint32_t> legacyIdToNewId;
};

Registry &registry()
{
    // A function-local static, built on first use, so the registry exists before any load touches
    // it.
    static Registry r;
    return r;
}

} // namespace

namespace ColourApi {

void Streamer::checkFits(uint64_t count, uint64_t bytesPerEntry) const
{
    // Dividing the bytes left instead of multiplying the count cannot overflow. With 100 bytes
    // left and 16 bytes per entry, 6 entries pass and 7 fail. A zero entry size always passes.
    if (bytesPerEntry != 0 && count > m_available / bytesPerEntry)
        malformed();
}

void Streamer::read(char *to, uint32_t length)
{
    // The length is checked against the bytes left before the stream is touched, and a short read
    // from the stream counts as malformed too; a zero length reads nothing.
    if (length > m_available)
        malformed();
    if (length && !m_in.read(to, length))
        malformed();
    m_available -= length;
}

Streamer &Streamer::operator>>(uint8_t &v)
{
    char b;
    read(&b, 1);
    v = static_cast<uint8_t>(b);
    return *this;
}

Streamer &Streamer::operator>>(uint16_t &v)
{
    unsigned char b[2];
    read(reinterpret_cast<char *>(b), 2);
    // Little-endian: the bytes 0x34 0x12 give 0x1234.
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return *this;
}

Streamer &Streamer::operator>>(uint32_t &v)
{
    unsigned char b[4];
    read(reinterpret_cast<char *>(b), 4);
    v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return *this;
}

Streamer &Streamer::operator>>(double &v)
{
    unsigned char b[8];
    read(reinterpret_cast<char *>(b), 8);
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | b[i];
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

} // namespace ColourApi

void AdditiveColourMatcher::load(ColourApi::Streamer &s)
{
    uint32_t magic = 0;
    // A blob too short for the magic and a wrong magic give the same message.
    if (s.available() < 4)
        throw std::runtime_error("Failed to read magic number");
    s >> magic;
    if (magic != blobMagic)
        throw std::runtime_error("Failed to read magic number");
    // A 16-bit header field, read and ignored.
    uint16_t unused;
    s >> unused;

    uint32_t pointCount;
    s >> pointCount;
    // Each point is two doubles, 16 bytes, so the count is checked before anything is reserved.
    s.checkFits(pointCount, 16);
    points.clear();
    points.reserve(pointCount);
    for (uint32_t i = 0; i < pointCount; ++i) {
        double u, v;
        s >> u >> v;
        points.push_back({scaled(u), scaled(v)});
    }

    s >> primaryCount;
    // Each primary has a descriptor of at least 28 bytes and 11 data bytes.
    s.checkFits(primaryCount, 39);
    // Each descriptor's text and three doubles are read only to move past them; nothing of them is
    // kept.
    for (uint32_t i = 0; i < primaryCount; ++i) {
        uint32_t length;
        s >> length;
        s.checkFits(length, 1);
        std::vector<char> text(length);
        if (length)
            s.read(text.data(), length);
        double d;
        s >> d >> d >> d;
    }
    // Eleven bytes per primary follow all the descriptors and are stored as read.
    primaryData.assign(size_t(primaryCount) * 11, 0);
    for (uint8_t &b : primaryData)
        s >> b;

    uint32_t vertexCount;
    s >> vertexCount;
    // 41 bytes per vertex: five doubles and a flag byte.
    s.checkFits(vertexCount, 41);
    struct RawVertex
    {
        double u, v, X, Y, Z;
        uint8_t flag;
    };
    // All vertices are read before any is converted, because the scale needs the largest component
    // of the whole set.
    std::vector<RawVertex> raw(vertexCount);
    // X, Y and Z are divided by the largest component found: with a largest of 2.0, a component of
    // 1.0 becomes 0.5, stored as 33554432. u and v are scaled without this division.
    double largest = 0;
    for (RawVertex &r : raw) {
        s >> r.u >> r.v >> r.X >> r.Y >> r.Z >> r.flag;
        for (double c : {r.X, r.Y, r.Z})
            if (c > largest)
                largest = c;
    }
    std::vector<MatcherVertex> converted(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const RawVertex &r = raw[i];
        MatcherVertex &m = converted[i];
        // With no positive component there is nothing to normalise against: keep zeros
        // rather than divide by zero.
        if (largest > 0) {
            m.X = scaled(r.X / largest);
            m.Y = scaled(r.Y / largest);
            m.Z = scaled(r.Z / largest);
        }
        m.u = scaled(r.u);
        m.v = scaled(r.v);
        m.flag = r.flag;
    }

    uint32_t triangleCount;
    s >> triangleCount;
    // Three 32-bit vertex indices per triangle.
    s.checkFits(triangleCount, 12);
    triangles.clear();
    for (uint32_t t = 0; t < triangleCount; ++t) {
        MatcherTriangle triangle;
        for (MatcherVertex &v : triangle.vertices) {
            uint32_t index;
            s >> index;
            // An index outside the vertex list rejects the blob. Each triangle keeps copies of the
            // converted vertices, not indices.
            if (index >= vertexCount)
                malformed();
            v = converted[index];
        }
        triangles.push_back(triangle);
    }
}

ivectorstream::ivectorstream(const std::vector<uint8_t> &bytes) : std::basic_istream<char>(this)
{
    char *begin = const_cast<char *>(reinterpret_cast<const char *>(bytes.data()));
    setg(begin, begin, begin + bytes.size());
}

void ColourCalibration::MatcherData::loadLegacyColourMatcher(ShowStreamer &s)
{
    // The magic is peeked and the position restored, so the blob is afterwards read from its start
    // or not at all.
    const uint64_t start = s.tell();
    const uint32_t magic = s.readU32();
    s.seek(start);
    blob.clear();
    // Without the matcher magic the entry keeps no matcher and an empty blob, and the stream is
    // left at the blob start with nothing consumed.
    if (magic != AdditiveColourMatcher::blobMagic) {
        matcher.reset();
        return;
    }
    matcher = std::make_shared<AdditiveColourMatcher>();
    try {
        ShowStreamerBuf buffer(s);
        std::istream in(&buffer);
        // The parse may use every byte left in the file; the blob's own counts decide where it
        // stops.
        ColourApi::Streamer cs(in, s.bytesLeft());
        matcher->load(cs);
    } catch (const std::runtime_error &) {
        matcher.reset();
        throw std::runtime_error("Failed to stream colour matcher");
    }
    // As reads go byte by byte, the position now is exactly the blob end. The same bytes are then
    // read again into blob, so a copy of the entry can be stored and parsed later without the
    // file.
    const uint64_t end = s.tell();
    s.seek(start);
    blob.resize(static_cast<size_t>(end - start));
    if (!blob.empty())
        s.readBytes(blob.data(), blob.size());
}

std::shared_ptr<AdditiveColourMatcher> ColourCalibration::MatcherData::getColourMatcher() const
{
    // A cached matcher, parsed or empty, is returned as it is.
    if (matcher)
        return matcher;
    matcher = std::make_shared<AdditiveColourMatcher>();
    // An empty blob gives an empty matcher, which is cached and returned without parsing.
    if (blob.empty())
        return matcher;
    matcher = std::make_shared<AdditiveColourMatcher>();
    try {
        ivectorstream in(blob);
        ColourApi::Streamer cs(in, blob.size());
        matcher->load(cs);
    } catch (const std::runtime_error &) {
        // On failure the cache stays null, so this call returns null and the next call parses the
        // blob again.
        matcher.reset();
    }
    return matcher;
}

ShowStreamer &operator>>(ShowStreamer &s, ColourCalibration::Key &key)
{
    key.manufacturerId = s.readU16();
    key.modelKey = s.readU16();
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const ColourCalibration::Key &key)
{
    s.writeU16(key.manufacturerId);
    s.checkState();
    s.writeU16(key.modelKey);
    s.checkState();
    return s;
}

ShowStreamer &operator>>(ShowStreamer &s, ColourCalibration::MatcherData &data)
{
    // Only the raw blob is read here; getColourMatcher parses it on first request.
    data.setId(s.readU16());
    uint32_t count = s.readCheckedCount(1);
    data.blob.assign(count, 0);
    if (count)
        s.readBytes(data.blob.data(), count);
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const ColourCalibration::MatcherData &data)
{
    s.writeU16(data.getId());
    s.writeU32(static_cast<uint32_t>(data.blob.size()));
    s.writeBytes(data.blob.data(), data.blob.size());
    s.checkState();
    return s;
}

void ColourCalibration::load(ShowStreamer &s)
{
    // Version 352 is the last one that stores blobs by legacy number; later versions store ids and
    // a key table.
    if (s.getVersion() <= 352)
        loadLegacy(s);
    else
        loadKeyed(s);
}

void ColourCalibration::loadLegacy(ShowStreamer &s)
{
    Registry &r = registry();
    // Each entry holds at least its 16-bit legacy number.
    uint32_t n = s.readCheckedU16Count(2);
    // A later entry with the same legacy number replaces an earlier one. Entries without the
    // matcher magic are kept too, with an empty blob.
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t legacyNumber = s.readU16();
        MatcherData entry;
        entry.loadLegacyColourMatcher(s);
        r.legacyMatcherData[legacyNumber] = entry;
    }
    // Name pairs of these versions: a string and a 16-bit value, read and not kept.
    uint32_t pairs = s.readCheckedCount(4);
    for (uint32_t i = 0; i < pairs; ++i) {
        std::string name;
        s.readstring(name);
        s.readU16();
    }
}

void ColourCalibration::loadKeyed(ShowStreamer &s)
{
    Registry &r = registry();
    // File entries are first gathered by their file id in a local list; only those a key refers to
    // are copied into the registry.
    sortvector<MatcherData> local(256, maxEntries);
    // An entry holds at least its id and a blob length.
    uint32_t n = s.readCheckedU16Count(s.getVersion() <= 97 ? 4 : 6);
    for (uint32_t i = 0; i < n; ++i) {
        // The entry is freed here when reading throws, or when insert gives a negative result and
        // so did not take it.
        auto *entry = new MatcherData();
        try {
            s >> *entry;
        } catch (...) {
            delete entry;
            throw;
        }
        if (local.insert(entry, entry->getId()) < 0)
            delete entry;
    }

    // Keyed by fixture key, so a key repeated in the file keeps its last file id. Each record is a
    // 4-byte key plus a 32-bit id, hence 8 bytes.
    std::map<Key, uint32_t> fileKeys;
    uint32_t keyCount = s.readCheckedCount(8);
    for (uint32_t i = 0; i < keyCount; ++i) {
        Key key;
        s >> key;
        fileKeys[key] = s.readU32();
    }

    // File id to registry index, so keys naming one file entry share one stored copy: keys A and B
    // both naming id 5 get the same index, stored once.
    std::map<uint32_t, uint32_t> copied;
    for (const auto &fk : fileKeys) {
        const Key &key = fk.first;
        const uint32_t fileIndex = fk.second;
        if (r.lookup.count(key))
            continue; // the entry first loaded for a key stays
        auto done = copied.find(fileIndex);
        if (done != copied.end()) {
            r.lookup[key] = done->second;
            continue;
        }
        const MatcherData *entry = local.find(fileIndex);
        if (!entry) {
            Logging::_gLog(LogLevel::Error,
                           "Colour calibration %u of fixture type %u/%u is missing", fileIndex,
                           key.manufacturerId, key.modelKey);
            continue;
        }
        uint32_t index = storeCopy(*entry);
        // A key left unmapped here makes getColourMatcher return null for it.
        if (index == sortvector<MatcherData>::noId) {
            Logging::_gLog(LogLevel::Error,
                           "Too many colour calibrations, fixture type %u/%u gets none",
                           key.manufacturerId, key.modelKey);
            continue;
        }
        r.lookup[key] = index;
        copied[fileIndex] = index;
    }
}

uint32_t ColourCalibration::storeCopy(const MatcherData &entry)
{
    auto *copy = new MatcherData(entry);
    // insert picks the index; a negative result means it did not take the copy.
    int32_t index = registry().matcherData.insert(copy);
    if (index < 0) {
        delete copy;
        return sortvector<MatcherData>::noId;
    }
    return static_cast<uint32_t>(index);
}

std::shared_ptr<AdditiveColourMatcher> ColourCalibration::getColourMatcher(const Key &key)
{
    Registry &r = registry();
    auto it = r.lookup.find(key);
    if (it == r.lookup.end())
        return nullptr;
    // A key mapped to an index that no longer exists is a fatal error; reset empties lookup and
    // matcherData together.
    if (!r.matcherData.exists(it->second))
        _gFatalError("Assert: 'matcherData.exists(iLookup->second)' is FALSE", __LINE__,
                     sourceName);
    // This can still be null when the blob does not parse.
    return r.matcherData.get(it->second)->getColourMatcher();
}

void ColourCalibration::addToLegacyLoadMap(uint32_t elementId, uint16_t legacyNumber)
{
    // A second call for the same element replaces its legacy number.
    registry().legacyLoadMap[elementId] = legacyNumber;
}

void ColourCalibration::commitLegacyData(uint32_t elementId, const Key &key)
{
    Registry &r = registry();
    auto load = r.legacyLoadMap.find(elementId);
    // Elements with no recorded legacy number are left alone.
    if (load == r.legacyLoadMap.end())
        return;
    const uint16_t legacyNumber = load->second;
    // A key that is already mapped keeps its matcher; the element's load entry is still removed
    // below.
    if (!r.lookup.count(key)) {
        auto done = r.legacyIdToNewId.find(legacyNumber);
        // A legacy number committed before shares its stored copy, so two fixture keys using one
        // legacy blob point to one index.
        if (done != r.legacyIdToNewId.end()) {
            r.lookup[key] = done->second;
        } else {
            auto legacy = r.legacyMatcherData.find(legacyNumber);
            if (legacy != r.legacyMatcherData.end()) {
                uint32_t index = storeCopy(legacy->second);
                if (index != sortvector<MatcherData>::noId) {
                    r.lookup[key] = index;
                    // The parked entry is removed only once stored; when the registry is full it
                    // stays parked.
                    r.legacyMatcherData.erase(legacy);
                    r.legacyIdToNewId[legacyNumber] = index;
                } else {
                    Logging::_gLog(LogLevel::Error,
                                   "Too many colour calibrations, fixture type %u/%u gets none",
                                   key.manufacturerId, key.modelKey);
                }
            }
        }
    }
    // Removing the entry means each element is committed at most once.
    r.legacyLoadMap.erase(elementId);
}

void ColourCalibration::clearLegacyData()
{
    Registry &r = registry();
    r.legacyLoadMap.clear();
    r.legacyMatcherData.clear();
    r.legacyIdToNewId.clear();
}

void ColourCalibration::reset()
{
    Registry &r = registry();
    r.matcherData.clear();
    r.lookup.clear();
    clearLegacyData();
}

uint32_t ColourCalibration::entryCount()
{
    return registry().matcherData.count();
}

bool ColourCalibration::lookupIndex(const Key &key, uint32_t &index)
{
    Registry &r = registry();
    auto it = r.lookup.find(key);
    if (it == r.lookup.end())
        return false;
    index = it->second;
    return true;
}

bool ColourCalibration::hasLegacyLoadEntry(uint32_t elementId)
{
    return registry().legacyLoadMap.count(elementId) != 0;
}

} // namespace Zith
