#pragma once

#include <cstdint>

#include <QString>

class InStream;
class OutStream;
class QDataStream;

// Build information of the software: major, minor, patch and release (bits 6-7 the kind:
// 0x40 RC, 0x80 beta, 0xC0 debug; bits 0-5 the number; 0 = a release build).
struct SoftwareVersion {
    constexpr SoftwareVersion(std::uint8_t majorNo = 0, std::uint8_t minorNo = 0,
                              std::uint8_t patchNo = 0, std::uint8_t releaseByte = 0)
        : majorNumber(majorNo), minorNumber(minorNo), patchNumber(patchNo), release(releaseByte)
    {
    }

    bool operator==(const SoftwareVersion &o) const
    {
        return majorNumber == o.majorNumber && minorNumber == o.minorNumber
               && patchNumber == o.patchNumber && release == o.release;
    }
    bool operator!=(const SoftwareVersion &o) const { return !(*this == o); }

    static const SoftwareVersion currentVersion; // 2.4.4, release build

    // As the compiler's stamps give them ("May  2 2018", "12:34:26") and the source
    // revision of the build as decimal text.
    static QString getBuildDate();
    static QString getBuildTime();
    static QString getBuildRevision();

    std::uint8_t majorNumber;
    std::uint8_t minorNumber;
    std::uint8_t patchNumber;
    std::uint8_t release;
};

// The metadata block that a project database writes into its hidden project file.
struct ArchiveMetaData {
    static constexpr std::int32_t currentVersion = 1;

    ArchiveMetaData() = default;
    ArchiveMetaData(std::int32_t v, const SoftwareVersion &software, const QString &rev)
        : version(v), softwareVersion(software), revision(rev)
    {
    }

    std::int32_t version = 0;
    SoftwareVersion softwareVersion;
    QString revision; // build revision of the software that wrote the data
};

// i32 version, the software version as a 4-byte QByteArray, the revision (only from
// version 1 on).
QDataStream &operator<<(QDataStream &stream, const ArchiveMetaData &metadata);
QDataStream &operator>>(QDataStream &stream, ArchiveMetaData &metadata);

// The manifest record of a package: the package filter's controller and manifest value,
// 0xFFFFFFFF each for a whole project.
struct MigrationData {
    static constexpr std::uint32_t magic = 0x4B657370u; // "Kesp"
    static constexpr std::uint16_t recordVersion = 1;

    std::uint32_t firstFilterWord = 0xFFFFFFFFu;
    std::uint32_t secondFilterWord = 0xFFFFFFFFu;
    bool valid = false; // set by reading only
};

OutStream &operator<<(OutStream &out, const MigrationData &data);
// A wrong magic or a newer record version gives valid false and reads nothing more.
InStream &operator>>(InStream &in, MigrationData &data);
