/*
 * Keeps serial numbers in a map keyed by replication id; a missing entry reads as an empty string.
 * Archives after version 137 store the whole map. Older ones store one string, loaded as the sole
 * entry of replication 0. Save always writes the map.
 */
#include "model/hardware/serial_numbers.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

QString SerialNumbered::getSerialNumber(std::uint32_t replicationId) const
{
    const auto it = m_serialNumbers.find(replicationId);
    return it == m_serialNumbers.end() ? QString() : it->second;
}

void SerialNumbered::setSerialNumber(const QString &serial, std::uint32_t replicationId)
{
    m_serialNumbers[replicationId] = serial;
}

void SerialNumbered::clearSerialNumber(std::uint32_t replicationId)
{
    m_serialNumbers.erase(replicationId);
}

void SerialNumbered::loadSerialNumbers(InStream &in)
{
    if (in.version > 137) {
        in >> m_serialNumbers;
    } else {
        QString serial;
        in >> serial;
        m_serialNumbers.clear();
        // Any entries held before the load are dropped, so the single old serial is the only one
        // kept.
        m_serialNumbers[0] = serial;
    }
}

void SerialNumbered::saveSerialNumbers(OutStream &out) const
{
    out << m_serialNumbers;
}
