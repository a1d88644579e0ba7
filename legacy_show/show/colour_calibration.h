#pragma once

// Colour calibrations of fixture types: blobs stored once per show file, keyed by the fixture
// model's manufacturer id and model key, parsed into colour matchers on first request.

#include "frelm_core/sortvector.h"

#include <cstdint>
#include <istream>
#include <list>
#include <map>
#include <memory>
#include <streambuf>
#include <vector>

namespace Zith {

class ShowStreamer;

struct MatcherPoint
{
    int32_t u = 0;
    int32_t v = 0;
};

struct MatcherVertex
{
    int64_t X = 0;
    int64_t Y = 0;
    int64_t Z = 0;
    int32_t u = 0;
    int32_t v = 0;
    uint8_t flag = 0;
};

struct MatcherTriangle
{
    MatcherVertex vertices[3];
};

namespace ColourApi {

// Reads raw little-endian values of a calibration blob. It knows how many bytes the blob can
// still hold, so a count that cannot fit and a read past the end are rejected before anything
// is reserved or read.
class Streamer
{
public:
    Streamer(std::istream &in, uint64_t available) : m_in(in), m_available(available) {}

    Streamer &operator>>(uint8_t &v);
    Streamer &operator>>(uint16_t &v);
    Streamer &operator>>(uint32_t &v);
    Streamer &operator>>(double &v);
    void read(char *to, uint32_t length);

    uint64_t available() const { return m_available; }
    // Throws when count entries of bytesPerEntry bytes each cannot be in what is left.
    void checkFits(uint64_t count, uint64_t bytesPerEntry) const;

private:
    std::istream &m_in;
    uint64_t m_available;
};

} // namespace ColourApi

class AdditiveColourMatcher
{
public:
    static constexpr uint32_t blobMagic = 0xFF00FF02u;

    // Parses a blob; a wrong magic or a malformed blob throws std::runtime_error.
    void load(ColourApi::Streamer &s);

    uint32_t primaryCount = 0;
    std::vector<uint8_t> primaryData;
    std::list<MatcherTriangle> triangles;
    std::vector<MatcherPoint> points;
};

// An input stream over the bytes of a vector, which must outlive it.
class ivectorstream : public std::basic_streambuf<char>, public std::basic_istream<char>
{
public:
    explicit ivectorstream(const std::vector<uint8_t> &bytes);
};

class ColourCalibration
{
public:
    struct Key
    {
        uint16_t manufacturerId = 0xFFFF;
        uint16_t modelKey = 0xFFFF;

        bool operator<(const Key &o) const
        {
            return manufacturerId != o.manufacturerId ? manufacturerId < o.manufacturerId
                                                      : modelKey < o.modelKey;
        }
        bool operator==(const Key &o) const
        {
            return manufacturerId == o.manufacturerId && modelKey == o.modelKey;
        }
        bool operator!=(const Key &o) const { return !(*this == o); }
    };

    class MatcherData : public sortvector_el
    {
    public:
        MatcherData() = default;
        // Copies the id and blob and shares the matcher; the copy is in no list.
        MatcherData(const MatcherData &o)
            : sortvector_el(o.getId()),
              blob(o.blob),
              matcher(o.matcher)
        {}
        MatcherData &operator=(const MatcherData &o)
        {
            setId(o.getId());
            blob = o.blob;
            matcher = o.matcher;
            return *this;
        }

        // Reads one blob of a version 304 to 352 file, parsing it at once.
        void loadLegacyColourMatcher(ShowStreamer &s);
        // The parsed matcher, built on first use; null when the blob does not parse.
        std::shared_ptr<AdditiveColourMatcher> getColourMatcher() const;

        std::vector<uint8_t> blob;
        mutable std::shared_ptr<AdditiveColourMatcher> matcher;
    };

    static constexpr uint32_t maxEntries = 1024;

    static void load(ShowStreamer &s);
    static std::shared_ptr<AdditiveColourMatcher> getColourMatcher(const Key &key);
    static void addToLegacyLoadMap(uint32_t elementId, uint16_t legacyNumber);
    static void commitLegacyData(uint32_t elementId, const Key &key);
    static void clearLegacyData();
    // Empties the whole registry, so that every show starts from the same state.
    static void reset();

    // For inspection.
    static uint32_t entryCount();
    static bool lookupIndex(const Key &key, uint32_t &index);
    static bool hasLegacyLoadEntry(uint32_t elementId);

private:
    static void loadLegacy(ShowStreamer &s);
    static void loadKeyed(ShowStreamer &s);
    // Copies an entry into the registry; noId when it is full.
    static uint32_t storeCopy(const MatcherData &entry);
};

ShowStreamer &operator>>(ShowStreamer &s, ColourCalibration::Key &key);
ShowStreamer &operator<<(ShowStreamer &s, const ColourCalibration::Key &key);
ShowStreamer &operator>>(ShowStreamer &s, ColourCalibration::MatcherData &data);
ShowStreamer &operator<<(ShowStreamer &s, const ColourCalibration::MatcherData &data);

} // namespace Zith
