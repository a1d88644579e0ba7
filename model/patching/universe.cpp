/*
 * Implements a universe: a controller's output, named by driver type, index and, for KiNET, a
 * port, plus settings that depend on the driver. One byte field serves two drivers: the sACN
 * universe priority or the Art-Net flag, chosen by the driver type; sACN also keeps a priority per
 * channel. Loading resets to defaults first and then reads only what the stream version and driver
 * carry. Pixture patches are kept as YmrPatchRecords added and removed by patchPixture and
 * unpatchPixture.
 */
#include "model/patching/universe.h"

#include <climits>
#include <tuple>

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "model/hardware/kinet_power_supply.h"
#include "model/hardware/remote_device.h"
#include "project_store/archive/database.h"

namespace {

// The drivers whose stored index is the shown universe number less 1.
bool countsFromZero(std::uint32_t driverType)
{
    return driverType == Universe::DriverDmx || driverType == Universe::DriverPathport
           || driverType == Universe::DriverKinet || driverType == Universe::DriverSacn;
}

constexpr std::uint8_t DefaultSacnPriority = 100;
constexpr std::uint8_t DefaultChannelPriority = 255;

} // namespace

QString ArtNetUniverseKey::toString() const
{
    return QStringLiteral("%1/%2/%3 (%4)")
        .arg(net())
        .arg(subNet())
        .arg(universe())
        .arg(portAddress);
}

bool Universe::Output::operator<(const Output &o) const
{
    // Orders by driver type first, then index, then port.
    return std::tie(driverType, index, port) < std::tie(o.driverType, o.index, o.port);
}

void Universe::Output::load(InStream &in)
{
    in >> driverType;
    // The stored width of the index depends on the driver: QenDmx and KiNET write it whole (KiNET
    // adds the port), the others a 16-bit value; save masks to the low 16 bits to match.
    if (driverType == DriverQenDmx) {
        in >> index;
    } else if (driverType == DriverKinet) {
        in >> index >> port;
    } else {
        std::uint16_t low = 0;
        in >> low;
        index = low;
    }
}

void Universe::Output::save(OutStream &out) const
{
    out << driverType;
    if (driverType == DriverQenDmx)
        out << index;
    else if (driverType == DriverKinet)
        out << index << port;
    else
        out << static_cast<std::uint16_t>(index & 0xFFFFu);
}

Universe::Universe()
{
    m_channelPriorities.fill(DefaultChannelPriority);
}

Universe::Universe(std::uint32_t controllerId, const Output &output)
    : controllerId(controllerId),
      output(output)
{
    m_channelPriorities.fill(DefaultChannelPriority);
    // A new universe starts with the Art-Net flag off or sACN priority 100, depending on the
    // driver.
    m_priorityOrFlag = isArtNet() ? 0 : DefaultSacnPriority;
}

std::uint16_t Universe::getAdjustedUniverseIndex() const
{
    const auto low = static_cast<std::uint16_t>(output.index & 0xFFFFu);
    // E.g. a DMX universe stored as 0 is shown as 1; other drivers show the stored value.
    return countsFromZero(output.driverType) ? static_cast<std::uint16_t>(low + 1) : low;
}

void Universe::setAdjustedUniverseIndex(std::uint16_t shownNumber)
{
    const std::uint16_t stored = countsFromZero(output.driverType)
                                     ? static_cast<std::uint16_t>(shownNumber - 1)
                                     : shownNumber;
    // The high 16 bits of the index are kept; only the low half changes.
    output.index = (output.index & 0xFFFF0000u) | stored;
}

int Universe::getSortOrder() const
{
    // Sort keys: a remote device's type * 256 + number (type 2, number 5 gives 517), a KiNET
    // supply's number * 65536 + port, otherwise the low 16 bits of the index. A missing device or
    // supply sorts last with INT_MAX.
    if (output.driverType == DriverQenDmx) {
        const Archive::ConstObjectPtr<RemoteDevice> device =
            Archive::get(RemoteDevice::ArrayId, output.index);
        if (!device.hasObject())
            return INT_MAX;
        return device->getKey().type * 256 + device->getKey().number;
    }
    if (output.driverType == DriverKinet) {
        const Archive::ConstObjectPtr<KinetPowerSupply> supply =
            Archive::get(KinetPowerSupply::ArrayId, output.index);
        if (!supply.hasObject())
            return INT_MAX;
        return static_cast<int>(supply->number * 65536u + output.port);
    }
    return static_cast<int>(output.index & 0xFFFFu);
}

std::uint8_t Universe::getSacnUniversePriority() const
{
    // Universes of other drivers report the default 100.
    return isSacn() ? m_priorityOrFlag : DefaultSacnPriority;
}

void Universe::setSacnUniversePriority(std::uint32_t priority)
{
    // The setters do nothing for a universe of another driver.
    if (isSacn())
        m_priorityOrFlag = static_cast<std::uint8_t>(priority & 0xFFu);
}

void Universe::setSacnChannelPriorities(const std::array<std::uint8_t, ChannelCount> &priorities)
{
    if (isSacn())
        m_channelPriorities = priorities;
}

void Universe::setSacnChannelPriority(std::uint32_t channel, std::uint32_t value)
{
    // A channel beyond ChannelCount is ignored.
    if (isSacn() && channel < ChannelCount)
        m_channelPriorities[channel] = static_cast<std::uint8_t>(value & 0xFFu);
}

bool Universe::getArtNetFlag() const
{
    // The byte means the flag only for Art-Net; an sACN priority of 100 is not a flag.
    return isArtNet() && m_priorityOrFlag != 0;
}

void Universe::setArtNetFlag(bool flag)
{
    if (isArtNet())
        m_priorityOrFlag = flag ? 1 : 0;
}

void Universe::patchPixture(const YmrPatchRecord &record)
{
    m_patchedPixtures.insert(record);
}

std::size_t Universe::unpatchPixture(const YmrPatchRecord &record)
{
    return m_patchedPixtures.erase(record);
}

void Universe::readChannelPriorities(InStream &in)
{
    m_channelPriorities.fill(DefaultChannelPriority);
    in.readStartTag(TAG_array);
    // Every entry is read even past ChannelCount, so the stream stays aligned for what follows.
    const std::uint32_t count = in.readCount(1);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t value = 0;
        in >> value;
        // A longer table than the universe has channels: the rest means nothing.
        if (i < ChannelCount)
            m_channelPriorities[i] = value;
    }
    in.readEndTag(TAG_array);
}

void Universe::load(InStream &in)
{
    in >> controllerId;
    readObject(in, output);
    // Reset first so a field this version or driver does not carry holds its default.
    m_channelPriorities.fill(DefaultChannelPriority);
    m_priorityOrFlag = isArtNet() ? 0 : DefaultSacnPriority;
    if (isSacn()) {
        in >> m_priorityOrFlag;
        // Channel priorities arrived with version 25; versions 25 to 27 wrote tables that
        // were never set up, so they are taken as the default.
        if (in.version >= 25) {
            readChannelPriorities(in);
            // The table is still read to advance the stream, then discarded.
            if (in.version <= 27)
                m_channelPriorities.fill(DefaultChannelPriority);
        }
    } else if (isArtNet()) {
        bool flag = false;
        in >> flag;
        m_priorityOrFlag = flag ? 1 : 0;
    }
    m_patchedPixtures.clear();
    // Pixture patches arrived with version 62.
    if (in.version >= 62)
        in >> m_patchedPixtures;
}

void Universe::save(OutStream &out) const
{
    out << controllerId;
    writeObject(out, output);
    if (isSacn()) {
        // sACN writes priority and table, Art-Net the flag as a bool, other drivers nothing,
        // matching load.
        out << m_priorityOrFlag << m_channelPriorities;
    } else if (isArtNet()) {
        out << (m_priorityOrFlag != 0);
    }
    // Always written, since saving produces the current layout.
    out << m_patchedPixtures;
}

Archive::ObjectBase *Universe::clone() const
{
    return new Universe(*this);
}
