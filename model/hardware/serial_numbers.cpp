#include "model/hardware/serial_numbers.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

QString SerialNumbers::get(std::uint32_t replicationId) const
{
    const auto it = m_serials.find(replicationId);
    return it == m_serials.end() ? QString() : it->second;
}

void SerialNumbers::set(const QString &serial, std::uint32_t replicationId)
{
    m_serials[replicationId] = serial;
}

void SerialNumbers::clear(std::uint32_t replicationId)
{
    m_serials.erase(replicationId);
}

void SerialNumbers::load(InStream &in)
{
    if (in.version > 137) {
        in >> m_serials;
    } else {
        QString serial;
        in >> serial;
        m_serials.clear();
        m_serials[0] = serial;
    }
}

void SerialNumbers::save(OutStream &out) const
{
    out << m_serials;
}
