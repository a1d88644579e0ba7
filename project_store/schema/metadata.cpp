/*
 * Supplies the build stamps and the stream operators of the two metadata records. ArchiveMetaData
 * goes through a QDataStream as an i32 version, a 4-byte software version and, for a nonzero
 * version, the revision. MigrationData goes through the frelm_core streams as a magic, a record
 * version and two filter words. Both readers accept older layouts: a short software array reads
 * its missing bytes as 0, and a version-0 migration record gets a second word of 0.
 */
#include "project_store/schema/metadata.h"

#include <QByteArray>
#include <QDataStream>

#include "frelm_core/stream.h"

#ifndef QUORVEL_BUILD_REVISION
// A build that does not define the revision reports "0".
#define QUORVEL_BUILD_REVISION "0"
#endif

QString BuildInfo::getBuildDate()
{
    return QStringLiteral(__DATE__);
}

QString BuildInfo::getBuildTime()
{
    return QStringLiteral(__TIME__);
}

QString BuildInfo::getBuildRevision()
{
    return QStringLiteral(QUORVEL_BUILD_REVISION);
}

QDataStream &operator<<(QDataStream &stream, const ArchiveMetaData &metadata)
{
    // The four fields are packed as major, minor, patch, release, which is the order operator>>
    // reads them back.
    const char software[4] = {static_cast<char>(metadata.softwareVersion.majorVersion),
                              static_cast<char>(metadata.softwareVersion.minorVersion),
                              static_cast<char>(metadata.softwareVersion.patch),
                              static_cast<char>(metadata.softwareVersion.release)};
    // The QByteArray carries its own length, so a reader can tell when the software array is
    // shorter than 4 bytes.
    stream << static_cast<qint32>(metadata.version) << QByteArray(software, 4) << metadata.revision;
    return stream;
}

QDataStream &operator>>(QDataStream &stream, ArchiveMetaData &metadata)
{
    qint32 version = 0;
    QByteArray software;
    stream >> version >> software;
    metadata.version = version;
    // A byte past the end of a short array reads as 0. For example, a 2-byte array gives patch 0
    // and release 0.
    auto byteAt = [&software](int index) -> std::uint8_t {
        return index < software.size() ? static_cast<std::uint8_t>(software.at(index)) : 0;
    };
    metadata.softwareVersion.majorVersion = byteAt(0);
    metadata.softwareVersion.minorVersion = byteAt(1);
    metadata.softwareVersion.patch = byteAt(2);
    std::uint8_t release = byteAt(3);
    // Kind bits without a kind: an early build wrote a bare number here.
    if (release >= 1 && release <= 63)
        release = 0;
    // For example, a stored release of 5 becomes 0. A stored 0, or any value from 64 up, is kept
    // as it was.
    metadata.softwareVersion.release = release;
    // A version-0 block ends after the software version.
    if (version != 0)
        stream >> metadata.revision;
    return stream;
}

OutStream &operator<<(OutStream &out, const MigrationData &data)
{
    out << MigrationData::magic << MigrationData::recordVersion << data.firstFilterWord
        << data.secondFilterWord;
    return out;
}

InStream &operator>>(InStream &in, MigrationData &data)
{
    std::uint32_t magic = 0;
    in >> magic;
    // A wrong magic leaves both filter words as they were before the call.
    if (magic != MigrationData::magic) {
        data.valid = false;
        return in;
    }
    std::uint16_t version = 0;
    in >> version;
    // Only versions 0 and 1 are read. Version 0 carries just the first word.
    if (version >= 2) {
        data.valid = false;
        return in;
    }
    in >> data.firstFilterWord;
    if (version == 1)
        in >> data.secondFilterWord;
    else
        data.secondFilterWord = 0;
    data.valid = true;
    return in;
}
