/*
 * Keeps three fixed-size tables of per-slot settings: timecode buses, audio buses and Ethernet
 * sources. Each has a stream load/save pair, a clone for the archive and index-checked accessors.
 * Getters given an index past the table return a default, and setters ignore it, so callers need
 * not check ranges. The two bus tables also track an in-use flag through takeBus and releaseBus.
 * These report a double take or release as an internal error but still apply the change.
 */
#include "model/buses.h"

#include <string>

#include "frelm_core/logging.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

namespace {

// __LINE__ here is always this helper's own line, not the caller's. The caller is told apart only
// by source. The message names the flag value that was found.
void reportMisuse(bool used, const char *source)
{
    _gInternalError(used ? "Logic error: 'settings[index].isUsed' is TRUE"
                         : "Logic error: 'settings[index].isUsed' is FALSE",
                    __LINE__, source);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TimecodeBuses

void TimecodeBuses::Settings::load(InStream &in)
{
    in >> isUsed >> regenFrames >> ignoreJumpFrames;
}

// Writes the fields in the order load reads them, so the two must change together.
void TimecodeBuses::Settings::save(OutStream &out) const
{
    out << isUsed << regenFrames << ignoreJumpFrames;
}

TimecodeBuses::TimecodeBuses() : settings(BusCount) {}

void TimecodeBuses::load(InStream &in)
{
    in >> settings;
    // A stored table shorter than BusCount is padded with default entries. A longer one is kept
    // whole.
    if (settings.size() < BusCount)
        settings.resize(BusCount);
}

void TimecodeBuses::save(OutStream &out) const
{
    out << settings;
}

Archive::ObjectBase *TimecodeBuses::clone() const
{
    return new TimecodeBuses(*this);
}

// An index past the table is ignored silently. A bus already taken is reported, yet stays marked
// used.
void TimecodeBuses::takeBus(std::uint32_t index)
{
    if (index >= settings.size())
        return;
    if (settings[index].isUsed)
        reportMisuse(true, "timecode_buses");
    settings[index].isUsed = true;
}

void TimecodeBuses::releaseBus(std::uint32_t index)
{
    if (index >= settings.size())
        return;
    if (!settings[index].isUsed)
        reportMisuse(false, "timecode_buses");
    settings[index].isUsed = false;
}

bool TimecodeBuses::isUsed(std::uint32_t index) const
{
    // A bus beyond the table can never be taken.
    return index < settings.size() ? settings[index].isUsed : true;
}

std::uint16_t TimecodeBuses::getRegenFrames(std::uint32_t index) const
{
    return index < settings.size() ? settings[index].regenFrames : 0;
}

std::uint16_t TimecodeBuses::getIgnoreJumpFrames(std::uint32_t index) const
{
    return index < settings.size() ? settings[index].ignoreJumpFrames : 0;
}

void TimecodeBuses::setRegenFrames(std::uint32_t index, std::uint16_t frames)
{
    if (index < settings.size())
        settings[index].regenFrames = frames;
}

void TimecodeBuses::setIgnoreJumpFrames(std::uint32_t index, std::uint16_t frames)
{
    if (index < settings.size())
        settings[index].ignoreJumpFrames = frames;
}

// Every entry gets 5 regen and 5 ignore-jump frames. Its other fields take the Settings defaults.
void TimecodeBuses::clean()
{
    Settings cleaned;
    cleaned.regenFrames = 5;
    cleaned.ignoreJumpFrames = 5;
    settings.assign(BusCount, cleaned);
}

// ---------------------------------------------------------------------------------------
// AudioBuses

AudioBuses::AudioBuses() : settings(BusCount) {}

void AudioBuses::load(InStream &in)
{
    // The count's value is never used. Exactly BusCount entries are read, whatever it holds.
    std::uint8_t count = 0;
    in >> count; // always four entries follow
    settings.assign(BusCount, Settings());
    for (Settings &bus : settings)
        in >> bus.isUsed >> bus.bandCount;
}

void AudioBuses::save(OutStream &out) const
{
    // The count written is always BusCount. A shorter table is padded with default entries, and
    // entries past BusCount are not written.
    out << static_cast<std::uint8_t>(BusCount);
    for (std::size_t i = 0; i < BusCount; ++i) {
        const Settings bus = i < settings.size() ? settings[i] : Settings();
        out << bus.isUsed << bus.bandCount;
    }
}

Archive::ObjectBase *AudioBuses::clone() const
{
    return new AudioBuses(*this);
}

void AudioBuses::takeBus(std::uint32_t index)
{
    if (index >= settings.size())
        return;
    if (settings[index].isUsed)
        reportMisuse(true, "audio_buses");
    settings[index].isUsed = true;
}

void AudioBuses::releaseBus(std::uint32_t index)
{
    if (index >= settings.size())
        return;
    if (!settings[index].isUsed)
        reportMisuse(false, "audio_buses");
    settings[index].isUsed = false;
}

bool AudioBuses::isUsed(std::uint32_t index) const
{
    // Unlike TimecodeBuses::isUsed, an index past the table reads as not used.
    return index < settings.size() && settings[index].isUsed;
}

std::uint8_t AudioBuses::getBandCount(std::uint32_t index) const
{
    return index < settings.size() ? settings[index].bandCount : 0;
}

void AudioBuses::setBandCount(std::uint32_t index, std::uint8_t count)
{
    if (index < settings.size())
        settings[index].bandCount = count;
}

void AudioBuses::clean()
{
    settings.assign(BusCount, Settings());
}

// ---------------------------------------------------------------------------------------
// EthernetSources

EthernetSources::EthernetSources() : sources(SourceCount) {}

void EthernetSources::load(InStream &in)
{
    std::uint8_t count = 0;
    in >> count; // always five entries follow
    sources.assign(SourceCount, Source());
    for (Source &source : sources) {
        std::uint8_t type = 0;
        in >> type >> source.address >> source.port;
        // The stored byte is cast straight to Type. A value outside the enumerators is not caught
        // here.
        source.type = static_cast<Type>(type);
    }
}

void EthernetSources::save(OutStream &out) const
{
    out << static_cast<std::uint8_t>(SourceCount);
    for (std::size_t i = 0; i < SourceCount; ++i) {
        const Source source = i < sources.size() ? sources[i] : Source();
        // Only the low byte of the type is stored. For example, a type of 258 (0x102) is saved as
        // 2 and loads back as 2.
        out << static_cast<std::uint8_t>(source.type & 0xFF) << source.address << source.port;
    }
}

Archive::ObjectBase *EthernetSources::clone() const
{
    return new EthernetSources(*this);
}

EthernetSources::Type EthernetSources::getType(std::uint32_t index) const
{
    // Past the table, the type is Type0 and the address and port read as 0.
    return index < sources.size() ? sources[index].type : Type0;
}

void EthernetSources::setType(std::uint32_t index, Type type)
{
    if (index < sources.size())
        sources[index].type = type;
}

std::uint32_t EthernetSources::getAddress(std::uint32_t index) const
{
    return index < sources.size() ? sources[index].address : 0;
}

void EthernetSources::setAddress(std::uint32_t index, std::uint32_t address)
{
    if (index < sources.size())
        sources[index].address = address;
}

std::uint16_t EthernetSources::getPort(std::uint32_t index) const
{
    return index < sources.size() ? sources[index].port : 0;
}

void EthernetSources::setPort(std::uint32_t index, std::uint16_t port)
{
    if (index < sources.size())
        sources[index].port = port;
}

void EthernetSources::clean()
{
    sources.assign(SourceCount, Source());
}
