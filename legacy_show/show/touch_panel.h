#pragma once

// Touch-panel interface configurations of the touch-panel controllers of a version-1 show. The
// interface itself is an opaque block kept byte for byte for the touch-panel importer.

#include "legacy_show/show/showthing.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Zith {

class ShowStreamer;

struct WNBCachedData
{
    std::map<uint32_t, Utf8String> textById;
    std::map<uint32_t, std::set<Utf8String>> textSetsA;
    std::map<uint32_t, std::set<Utf8String>> textSetsB;

    void clear();
};

ShowStreamer &operator>>(ShowStreamer &s, WNBCachedData &data);
ShowStreamer &operator<<(ShowStreamer &s, const WNBCachedData &data);

class WNBConfiguration : public ShowThing
{
public:
    // The interface block is read in pieces of at most this many bytes.
    static constexpr uint32_t readChunkSize = 0x4000;
    // The pieces in which a block of dataSize bytes is read, in order.
    static std::vector<uint32_t> readChunkSizes(uint32_t dataSize);

    void load(ShowStreamer &s, ProgressHandler *progress) override;

    std::string name;
    uint32_t dataSize = 0;
    uint32_t extraValue = 0;
    // Shared by every copy of the record; null until a record is read.
    std::shared_ptr<const std::vector<uint8_t>> interfaceData;
    uint8_t identity[16] = {};
    WNBCachedData cachedData;
    uint32_t trailingValue = 0;
    std::string loadedName;
};

} // namespace Zith
