#pragma once

#include <cstdint>

#include <QString>

#include "frelm_core/versioned_settings.h"

class InStream;
class OutStream;
class QDataStream;

// The software version itself is the one the settings use (frelm_core), so that a program
// linking both has one definition of it.
// Build stamps as the compiler gives them ("May  2 2018", "12:34:26") and the source
// revision of the build as decimal text.
namespace BuildInfo {
QString getBuildDate();
QString getBuildTime();
QString getBuildRevision();
} // namespace BuildInfo

// The metadata block that a project database writes into its hidden project file.
struct ArchiveMetaData
{
    static constexpr std::int32_t currentVersion = 1;

    ArchiveMetaData() = default;
    ArchiveMetaData(std::int32_t v, const SoftwareVersion &software, const QString &rev)
        : version(v),
          softwareVersion(software),
          revision(rev)
    {}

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
struct MigrationData
{
    static constexpr std::uint32_t magic = 0x4B657370u; // "Kesp"
    static constexpr std::uint16_t recordVersion = 1;

    std::uint32_t firstFilterWord = 0xFFFFFFFFu;
    std::uint32_t secondFilterWord = 0xFFFFFFFFu;
    bool valid = false; // set by reading only
};

OutStream &operator<<(OutStream &out, const MigrationData &data);
// A wrong magic or a newer record version gives valid false and reads nothing more.
InStream &operator>>(InStream &in, MigrationData &data);
