#pragma once

#include <cstdint>
#include <map>

#include <QString>

class InStream;
class OutStream;

// The serial numbers of a controller or remote device: one per project replication, so
// that every installation of the same show names its own hardware.
class SerialNumbered
{
public:
    using SerialNumbers = std::map<std::uint32_t, QString>; // replication id -> serial

    // Empty when the replication has none.
    QString getSerialNumber(std::uint32_t replicationId) const;
    void setSerialNumber(const QString &serial, std::uint32_t replicationId);
    void clearSerialNumber(std::uint32_t replicationId);
    void clearSerialNumbers() { m_serialNumbers.clear(); }
    const SerialNumbers &getSerialNumbers() const { return m_serialNumbers; }

protected:
    // Archives up to version 137 held one serial number, that of the default replication.
    void loadSerialNumbers(InStream &in);
    void saveSerialNumbers(OutStream &out) const;

private:
    SerialNumbers m_serialNumbers;
};
