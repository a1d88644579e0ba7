/*
 * Holds the registry of fuzz targets and the helpers they share. Per-process state is made lazily
 * on first use: a scratch folder, the project database, and folders emptied afresh below the
 * scratch folder.
 */
#include "fuzz/entries/fuzz_entries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

#include "model/legacy_tables.h"
#include "project_store/archive/database.h"
#include "project_store/schema/project_schema.h"

namespace QmFuzz {

const std::vector<Target> &targets()
{
    static const std::vector<Target> all = {
        {"v1_show", &v1ShowFile},
        {"v1_bundle", &v1Bundle},
        {"file_archive", &fileArchive},
        {"array_binary", &binaryArrayFile},
        {"array_text", &textArrayFile},
        {"hidden_project_file", &hiddenProjectFile},
        {"project_package", &projectPackage},
        {"fixture_text", &fixtureText},
        {"v1_panel_blob", &v1PanelBlob},
    };
    return all;
}

const Target *findTarget(const char *name)
{
    // Linear search by exact name; an unknown name gives nullptr, and the returned pointer stays
    // valid because the static vector never changes.
    for (const Target &target : targets()) {
        if (std::strcmp(target.name, name) == 0)
            return &target;
    }
    return nullptr;
}

QString scratchFolder()
{
    // Lives until the process ends; a run that crashes leaves it for the fuzz script, which
    // gives every run its own temporary folder and removes that.
    static const std::unique_ptr<QTemporaryDir> folder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qm-fuzz-XXXXXX"));
    return folder->path();
}

bool writeBytes(const QString &path, const std::uint8_t *data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 length = static_cast<qint64>(size);
    // An empty input counts as written without calling write. The error is read after close, so a
    // failed flush also yields false.
    const bool written =
        size == 0 || file.write(reinterpret_cast<const char *>(data), length) == length;
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

QString freshFolder(const QString &name)
{
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    // Emptying first keeps files from an earlier input out of this one; freshFolder("zip") gives
    // an empty "<scratch>/zip".
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

std::uint32_t projectDatabaseId()
{
    // The database is made current only on this first call; later calls just return the id.
    static const std::uint32_t id = [] {
        const std::uint32_t made =
            Archive::initialiseDatabase(Quorvel::projectDatabaseInitialiser(), arrayInit);
        Archive::setCurrentDatabase(made);
        return made;
    }();
    return id;
}

void clearLoadLeftovers()
{
    Quorvel::legacyLayoutResourceKeys.clear();
    Quorvel::legacyMediaClipResourceKeys.clear();
}

} // namespace QmFuzz
