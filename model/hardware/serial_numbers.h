#pragma once

#include <cstdint>
#include <map>

#include <QString>

class InStream;
class OutStream;

// The serial numbers of one controller or remote device: one per project replication, so
// that every installation of the same show names its own hardware.
class SerialNumbers
{
public:
    using Map = std::map<std::uint32_t, QString>; // replication id -> serial number

    // Empty when the replication has none.
    QString get(std::uint32_t replicationId) const;
    void set(const QString &serial, std::uint32_t replicationId);
    void clear(std::uint32_t replicationId);
    void clearAll() { m_serials.clear(); }
    const Map &all() const { return m_serials; }

    bool operator==(const SerialNumbers &o) const { return m_serials == o.m_serials; }

    // Archives up to version 137 held one serial number, that of the default replication.
    void load(InStream &in);
    void save(OutStream &out) const;

private:
    Map m_serials;
};
