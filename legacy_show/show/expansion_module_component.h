#pragma once

// The show-wide inputs of a version-1 installation: expansion-module lists per controller, the
// timecode and audio buses, the Ethernet sources and the outputs of the DALI interfaces.

#include "legacy_show/show/expansion_module.h"
#include "legacy_show/show/pending_records.h"
#include "legacy_show/show/remote_device.h"
#include "legacy_show/show/show_vector.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Zith {

constexpr unsigned TimeSource_NUM_TCODE = 6;
constexpr unsigned TimeSource_NUM_AUDIO = 4;

struct TimecodeBuses
{
    struct Setting
    {
        bool isUsed = false;
        uint16_t regenFrames = 5;
        uint16_t ignoreJumpFrames = 5;
    };
    TimecodeBuses() { clean(); }
    void clean() { settings.assign(TimeSource_NUM_TCODE, Setting()); }
    bool isUsed(unsigned index) const;
    void takeBus(unsigned index);
    void releaseBus(unsigned index);
    void load(ShowStreamer &s);

    std::vector<Setting> settings;
};

struct AudioBuses
{
    struct Setting
    {
        bool isUsed = false;
        uint32_t numBands = 0;
    };
    AudioBuses() { clean(); }
    void clean() { settings.assign(TimeSource_NUM_AUDIO, Setting()); }
    bool isUsed(unsigned index) const;
    void takeBus(unsigned index);
    void releaseBus(unsigned index);
    uint32_t getNumBands(unsigned index) const;
    void setNumBands(unsigned index, uint32_t bands);
    void load(ShowStreamer &s);

    std::vector<Setting> settings;
};

struct EthernetSourceSettings
{
    uint16_t port = 0;
    uint32_t type = 0;
    uint32_t address = 0xE0000001u; // 224.0.0.1
};

struct EthernetSources
{
    EthernetSources() { clean(); }
    void clean() { sources.assign(5, EthernetSourceSettings()); }
    void load(ShowStreamer &s);

    std::vector<EthernetSourceSettings> sources;
};

// Where a DALI interface's output goes; kind 1 names a remote device by its type and index.
struct DALIOutKey
{
    DALIOutKey() = default;
    // Kind 1: a remote device.
    explicit DALIOutKey(const RDKey &key) : kind(1), value1(key.type), value2(key.index) {}
    // Kind 2: a pair of numbers.
    DALIOutKey(unsigned a, unsigned b)
        : kind(2),
          value1(static_cast<uint8_t>(a)),
          value2(static_cast<uint8_t>(b))
    {}
    // Kind 3: one number.
    explicit DALIOutKey(unsigned a) : kind(3), value1(static_cast<uint8_t>(a)) {}

    uint8_t kind = 0;
    uint8_t value1 = 0;
    uint8_t value2 = 0;
};

ShowStreamer &operator>>(ShowStreamer &s, TimecodeBuses &buses);
ShowStreamer &operator<<(ShowStreamer &s, const TimecodeBuses &buses);
// Reads the number of buses the file's version stored; writes all four with their band counts,
// the layout of the current version.
ShowStreamer &operator>>(ShowStreamer &s, AudioBuses &buses);
ShowStreamer &operator<<(ShowStreamer &s, const AudioBuses &buses);
ShowStreamer &operator>>(ShowStreamer &s, EthernetSources &sources);
// A kind without values of its own (0, or one this reader does not know) is its one byte only.
ShowStreamer &operator>>(ShowStreamer &s, DALIOutKey &key);
ShowStreamer &operator<<(ShowStreamer &s, const DALIOutKey &key);

class ExpansionModuleShowComponent
{
public:
    static constexpr uint32_t listSlots = 40;

    ExpansionModuleShowComponent() : moduleLists(listSlots, listSlots) {}
    virtual ~ExpansionModuleShowComponent() = default;

    void load(ShowStreamer &s);

    ShowVector<ExpansionModuleList> moduleLists;
    TimecodeBuses timecodeBuses;
    AudioBuses audioBuses;
    EthernetSources ethernetSources;
    std::map<uint32_t, DALIOutKey> daliOutputs;
};

} // namespace Zith
