/*
 * Loads the show-wide inputs of a version-1 show: module lists, then by file version the timecode
 * buses, audio buses, Ethernet sources and DALI outputs, in an order fixed by the file. The bus
 * accessors check the index and the bus's used state through require, which reports a fatal error
 * with the message, the line and a source name when a check fails. takeBus and releaseBus must
 * alternate on a bus, because taking a taken bus or releasing a free one fails. The stream
 * operators for the buses and DALI output keys pair a reader with a writer of the same layout.
 */
#include "legacy_show/show/expansion_module_component.h"

#include "frelm_core/logging.h"

namespace Zith {

namespace {
// Passed as the source name with every fatal error that this file raises.
const char *const sourceName = "lx_node_api";

void require(bool condition, const char *message, unsigned line)
{
    // Does nothing when the condition holds; otherwise it passes the message, the line and the
    // source name to _gFatalError.
    if (!condition)
        _gFatalError(message, line, sourceName);
}
} // namespace

bool TimecodeBuses::isUsed(unsigned index) const
{
    require(index < TimeSource_NUM_TCODE, "Assert: 'index < TimeSource_NUM_TCODE' is FALSE",
            __LINE__);
    return settings[index].isUsed;
}

void TimecodeBuses::takeBus(unsigned index)
{
    require(index < TimeSource_NUM_TCODE, "Assert: 'index < TimeSource_NUM_TCODE' is FALSE",
            __LINE__);
    // Taking a bus that is already taken is fatal, so callers must check isUsed first.
    require(!settings[index].isUsed, "Assert: '!settings[index].isUsed' is FALSE", __LINE__);
    settings[index].isUsed = true;
}

void TimecodeBuses::releaseBus(unsigned index)
{
    require(index < TimeSource_NUM_TCODE, "Assert: 'index < TimeSource_NUM_TCODE' is FALSE",
            __LINE__);
    // Releasing a bus that is free is likewise fatal.
    require(settings[index].isUsed, "Assert: 'settings[index].isUsed' is FALSE", __LINE__);
    settings[index].isUsed = false;
}

void TimecodeBuses::load(ShowStreamer &s)
{
    // All six timecode buses are always stored; this check fails if settings no longer holds six
    // entries since clean.
    require(settings.size() == TimeSource_NUM_TCODE,
            "Assert: 'buses.settings.size() == TimeSource_NUM_TCODE' is FALSE", __LINE__);
    for (Setting &bus : settings) {
        bus.isUsed = s.readBool();
        bus.regenFrames = s.readU16();
        bus.ignoreJumpFrames = s.readU16();
    }
}

bool AudioBuses::isUsed(unsigned index) const
{
    require(index < TimeSource_NUM_AUDIO, "Assert: 'index < TimeSource_NUM_AUDIO' is FALSE",
            __LINE__);
    return settings[index].isUsed;
}

void AudioBuses::takeBus(unsigned index)
{
    require(index < TimeSource_NUM_AUDIO, "Assert: 'index < TimeSource_NUM_AUDIO' is FALSE",
            __LINE__);
    require(!settings[index].isUsed, "Assert: '!settings[index].isUsed' is FALSE", __LINE__);
    settings[index].isUsed = true;
}

void AudioBuses::releaseBus(unsigned index)
{
    require(index < TimeSource_NUM_AUDIO, "Assert: 'index < TimeSource_NUM_AUDIO' is FALSE",
            __LINE__);
    require(settings[index].isUsed, "Assert: 'settings[index].isUsed' is FALSE", __LINE__);
    settings[index].isUsed = false;
}

uint32_t AudioBuses::getNumBands(unsigned index) const
{
    require(index < TimeSource_NUM_AUDIO, "Assert: 'index < TimeSource_NUM_AUDIO' is FALSE",
            __LINE__);
    return settings[index].numBands;
}

// The band count is set whether or not the bus is in use.
void AudioBuses::setNumBands(unsigned index, uint32_t bands)
{
    require(index < TimeSource_NUM_AUDIO, "Assert: 'index < TimeSource_NUM_AUDIO' is FALSE",
            __LINE__);
    settings[index].numBands = bands;
}

void AudioBuses::load(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    // clean resets all four buses first, so buses that the file does not store stay unused with
    // zero bands.
    clean();
    // The number of buses stored changed back and forth between versions 128 and 154.
    unsigned stored = v < 128 ? 3 : v < 150 ? 4 : v <= 153 ? 3 : 4;
    // For example, version 140 reads four buses and version 152 reads three, so bus 3 of a version
    // 152 file keeps its cleaned defaults.
    for (unsigned i = 0; i < stored; ++i) {
        Setting &bus = settings[i];
        bus.isUsed = s.readBool();
        if (v >= 351)
            bus.numBands = s.readU32();
        else
            bus.numBands = bus.isUsed ? 5 : 0; // band counts were fixed before version 351
    }
}

void EthernetSources::load(ShowStreamer &s)
{
    // Reads all five sources in order: address, port, then type, which is stored as 16 bits but
    // held in a 32-bit field.
    for (EthernetSourceSettings &source : sources) {
        source.address = s.readU32();
        source.port = s.readU16();
        source.type = s.readU16();
    }
}

void ExpansionModuleShowComponent::load(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    moduleLists.load(s, nullptr);
    // The gates are not ascending, because Ethernet sources start at version 70 but come after the
    // audio buses of 79; a version 75 file reads the timecode buses and then the Ethernet sources.
    if (v >= 53)
        timecodeBuses.load(s);
    if (v >= 79)
        audioBuses.load(s);
    if (v >= 70)
        ethernetSources.load(s);
    if (v >= 361) {
        // Each entry is a 32-bit interface id and a DALIOutKey; a repeated id overwrites its
        // earlier key, and entries already in the map for other ids remain.
        uint32_t n = s.readCheckedCount(5);
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t interfaceId = s.readU32();
            s >> daliOutputs[interfaceId];
        }
    }
}

ShowStreamer &operator>>(ShowStreamer &s, TimecodeBuses &buses)
{
    buses.load(s);
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const TimecodeBuses &buses)
{
    // Writes all six buses, with the used flag as one byte, in the layout that TimecodeBuses::load
    // reads.
    for (const TimecodeBuses::Setting &bus : buses.settings) {
        s.writeU8(bus.isUsed ? 1 : 0);
        s.writeU16(bus.regenFrames);
        s.writeU16(bus.ignoreJumpFrames);
    }
    return s;
}

ShowStreamer &operator>>(ShowStreamer &s, AudioBuses &buses)
{
    buses.load(s);
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const AudioBuses &buses)
{
    for (const AudioBuses::Setting &bus : buses.settings) {
        s.writeU8(bus.isUsed ? 1 : 0);
        s.writeU32(bus.numBands);
    }
    return s;
}

ShowStreamer &operator>>(ShowStreamer &s, EthernetSources &sources)
{
    sources.load(s);
    return s;
}

ShowStreamer &operator>>(ShowStreamer &s, DALIOutKey &key)
{
    // Reset first so a kind with fewer values leaves the unread values at zero rather than at what
    // an earlier read left.
    key = DALIOutKey();
    key.kind = s.readU8();
    if (key.kind == 1 || key.kind == 2) {
        key.value1 = s.readU8();
        key.value2 = s.readU8();
    } else if (key.kind == 3) {
        key.value1 = s.readU8();
    }
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const DALIOutKey &key)
{
    s.writeU8(key.kind);
    // Mirrors operator>>: kinds 1 and 2 write two value bytes, kind 3 writes one, and any other
    // kind writes its kind byte alone.
    if (key.kind == 1 || key.kind == 2) {
        s.writeU8(key.value1);
        s.writeU8(key.value2);
    } else if (key.kind == 3) {
        s.writeU8(key.value1);
    }
    return s;
}

} // namespace Zith
