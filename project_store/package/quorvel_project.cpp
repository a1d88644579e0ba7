/*
 * Implements the versioned package header and the design project that packs its working folder
 * into a gzip-compressed tar. _writeHeader and _readHeader frame a package, and writeHeader and
 * readHeader run them with the instance's type byte. compressProjectInternal steps through fixed
 * progress stages: the database folder, resources from the shared ProjectResourceManager, and the
 * custom folders; a controller package adds its filtered arrays, frame arrays and manifest. It
 * reports success only when every entry went in and the archive closed. The lock-break decider is
 * held once for the whole process and read by every project.
 */
#include "project_store/package/quorvel_project.h"

#include <exception>
#include <memory>
#include <vector>

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStandardPaths>

#include "frelm_core/binary_stream.h"
#include "frelm_core/file_archive.h"
#include "frelm_core/file_system.h"
#include "frelm_core/progress.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"
#include "project_store/schema/metadata.h"
#include "project_store/schema/project_schema.h"

namespace Quorvel {
const QString frameArrayWorkingFolderName = QStringLiteral("framearrays");
}

FrameArrayContent::~FrameArrayContent() = default;

namespace {

// Array id passed to Archive::get to fetch a frame array record when deciding whether its file
// must be packed in full.
constexpr std::uint32_t frameArrayArrayId = 9;
const QString filteredCuelistFileName = QStringLiteral("cuelist.qorv");
const QString filteredFrameArrayFileName = QStringLiteral("frame_array.qorv");

// A function-local static is built on first call, so the decider exists whenever a project asks
// for it, whatever order other files' statics start in; every instance reads this one object.
QuorvelOrinthProject::LockBreakDecider &lockBreakDecider()
{
    static QuorvelOrinthProject::LockBreakDecider decider;
    return decider;
}

} // namespace

// ---- QuorvelBaseProject --------------------------------------------------------------------

QuorvelBaseProject::QuorvelBaseProject(bool keepFolder, std::uint32_t maxFolders)
    : ProjectWorkingFolder(keepFolder, maxFolders)
{}

// Writes 4 bytes of magic, 2 of version 1, the 16 raw uuid bytes and 1 type byte, 23 bytes in
// QDataStream's default big-endian order; it always returns true.
bool QuorvelBaseProject::_writeHeader(QIODevice &device, const QUuid &uuid,
                                      const QuorvelProjectType &type)
{
    QDataStream stream(&device);
    stream << static_cast<quint32>(headerMagic) << static_cast<quint16>(1);
    const QByteArray bytes = uuid.toRfc4122();
    stream.writeRawData(bytes.constData(), bytes.size());
    stream << static_cast<qint8>(type);
    // Write errors show when the caller commits its file.
    return true;
}

int QuorvelBaseProject::_readHeader(QIODevice &device, QUuid &uuid, QuorvelProjectType &type,
                                    QString &error)
{
    QDataStream stream(&device);
    // -2 when the data ended inside the field, -1 (with the error text) for any other fault.
    auto failed = [&stream, &error]() -> int {
        // Returns 0 while the stream is fine, so each check below falls through only when the last
        // read succeeded.
        if (stream.status() == QDataStream::Ok)
            return 0;
        if (stream.status() == QDataStream::ReadPastEnd)
            return -2;
        error = tr("Error parsing file header");
        return -1;
    };

    quint32 magic = 0;
    stream >> magic;
    if (const int result = failed())
        return result;
    if (magic != headerMagic) {
        error = tr("Unrecognised file format");
        return -1;
    }

    quint16 version = 0;
    stream >> version;
    if (const int result = failed())
        return result;
    // Only versions 0 and 1 are read; anything from 2 up is refused rather than misparsed.
    if (version >= 2) {
        error = tr("File format is too new");
        return -1;
    }

    char bytes[16];
    // readRawData gives -1 on a device error and a short count when the data runs out; the short
    // case returns -2 like ReadPastEnd and leaves uuid untouched.
    const int count = stream.readRawData(bytes, sizeof bytes);
    if (count < 0) {
        error = tr("Error parsing file header");
        return -1;
    }
    if (count < static_cast<int>(sizeof bytes))
        return -2;
    uuid = QUuid::fromRfc4122(QByteArray(bytes, sizeof bytes));

    // Version 0 headers end after the uuid and carry no project type.
    if (version == 0)
        return 22;

    // After 4 + 2 + 16 = 22 bytes the type byte brings the header to 23; type is assigned only
    // once it was read cleanly.
    qint8 readType = 0;
    stream >> readType;
    if (const int result = failed())
        return result;
    type = readType;
    return 23;
}

QString QuorvelBaseProject::getWorkingFolderParentPath() const
{
    // Working folders go under the per-user application data folder; the trailing slash lets a
    // folder name be appended directly.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
           + QStringLiteral("/projects/");
}

bool QuorvelBaseProject::writeHeader(QIODevice &device, const QUuid &uuid)
{
    // The instance's type field chooses the header's type byte, so a design project writes
    // QuorvelDesignProject.
    return _writeHeader(device, uuid, type);
}

int QuorvelBaseProject::readHeader(QIODevice &device, QUuid &uuid, QString &error)
{
    // Reading overwrites type with the package's byte, except for version-0 headers, which leave
    // it as it was.
    return _readHeader(device, uuid, type, error);
}

bool QuorvelBaseProject::validateExpandedWorkingFolder(const QString &folder) const
{
    // The scene array was once stored as "palette"; an older package still carries that file.
    const QString archiveFolder = folder + QLatin1Char('/') + Quorvel::archiveFolderName;
    // Returns true whether or not the rename took place, so no expanded folder is refused here.
    const QString oldFile = archiveFolder + QStringLiteral("/palette.qorv");
    if (QFileInfo::exists(oldFile))
        QFile::rename(oldFile, archiveFolder + QStringLiteral("/scene.qorv"));
    return true;
}

// ---- QuorvelOrinthProject ------------------------------------------------------------------

void QuorvelOrinthProject::setLockBreakDecider(LockBreakDecider decider)
{
    // Replaces the decider for all projects; an empty function makes canBreakLock answer false.
    lockBreakDecider() = std::move(decider);
}

// Design projects remove their working folder on destruction and keep at most 6 working folders
// below the parent.
QuorvelOrinthProject::QuorvelOrinthProject() : QuorvelBaseProject(false, 6)
{
    type = QuorvelDesignProject;
}

QuorvelOrinthProject::~QuorvelOrinthProject() = default;

QUuid QuorvelOrinthProject::getProjectUuid() const
{
    try {
        // The project's uuid is that of database 0; when the database throws, a null uuid is
        // returned instead.
        return Archive::getDatabaseUniqueId(0);
    } catch (const Archive::archive_exception &) {
        return QUuid();
    }
}

QDateTime QuorvelOrinthProject::getWorkingFolderTimestamp(const QString &folder) const
{
    // The hidden file's modification time dates the folder; without that file the returned time is
    // invalid.
    const QFileInfo hidden(folder + QLatin1Char('/') + Quorvel::archiveFolderName + QLatin1Char('/')
                           + Quorvel::archiveHiddenFileName);
    if (!hidden.exists())
        return QDateTime();
    return hidden.lastModified();
}

bool QuorvelOrinthProject::cleanExistingWorkingFolder(const QString &folder, QString &error)
{
    const QString archiveFolder = folder + QLatin1Char('/') + Quorvel::archiveFolderName;
    // Only a failure to remove the database folder stops the expansion; the custom folders below
    // are removed without checking the result.
    if (QFileInfo::exists(archiveFolder) && !QDir(archiveFolder).removeRecursively()) {
        error = tr("Failed to remove old cached data");
        return true;
    }
    for (const QString &name :
         {Quorvel::projectIoModulesFolderName, Quorvel::projectWebInterfaceFolderName,
          Quorvel::projectCustomThemeFolderName, Quorvel::projectCustomCertificateFolderName}) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo::exists(path))
            QDir(path).removeRecursively();
    }
    return false;
}

bool QuorvelOrinthProject::canBreakLock() const
{
    const LockBreakDecider &decider = lockBreakDecider();
    // The decider is asked anew on each call; with none installed the lock is never broken.
    return decider ? decider() : false;
}

bool QuorvelOrinthProject::compressProjectInternal(QIODevice &device, quint64 &size,
                                                   ProgressHandler &progress) const
{
    Filter filter;
    // The one-argument form saves the whole project: controller stays -1 and the resource types
    // are those last given to embedResources.
    filter.resourceTypes = embeddedResourceTypes;
    return compressProjectInternal(device, filter, size, progress);
}

bool QuorvelOrinthProject::compressProjectInternal(QIODevice &device, Filter &filter, quint64 &size,
                                                   ProgressHandler &progress) const
{
    FileArchive archive;
    if (!archive.open(FileArchive::Write, device, FileArchive::TarGz))
        return false;

    // Example: the default filter has controller -1, so the whole project is written in 5 progress
    // steps; controller 3 selects the 7-step controller package.
    const bool wholeProject = filter.controller < 0;
    const QString workingFolder = getWorkingFolder();
    // Every entry counts: a package missing part of the project must not replace a good one.
    bool ok = true;

    progress.setText(tr("Saving project"));
    progress.setSubtext(QString());
    progress.start(std::vector<std::uint32_t>(wholeProject ? 5 : 7, 1), 0);
    // Finishes the progress on every return, including cancellation and the early returns inside
    // the loops.
    struct FinishProgress
    {
        ProgressHandler &progress;
        ~FinishProgress() { progress.finish(); }
    } finishProgress{progress};

    progress.setSubtext(tr("Saving archive..."));
    const QString archiveFolder = workingFolder + QLatin1Char('/') + Quorvel::archiveFolderName;
    if (wholeProject) {
        // addEntry is evaluated before && ok, so each entry is still attempted after an earlier
        // one failed.
        ok = archive.addEntry(archiveFolder) && ok;
    } else {
        // Held while the database folder is listed and the controller's arrays are saved into the
        // working folder; the same mutex guards m_lastError in saveProjectForController.
        std::lock_guard<std::mutex> guard(m_mutex);
        const QFileInfoList files =
            QDir(archiveFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo &info : files) {
            const QString name = info.fileName();
            // The project's own files under these names are left out because the controller's
            // filtered versions are added under the same names below.
            if (name == filteredCuelistFileName || name == filteredFrameArrayFileName)
                continue;
            ok = archive.addEntry(info.absoluteFilePath(),
                                  Quorvel::archiveFolderName + QLatin1Char('/') + name)
                 && ok;
            if (progress.isCancelled())
                return false;
        }

        // The controller's own cue lists and frame arrays replace the project's.
        QStringList temporaries;
        try {
            // Example: controller 3 saves array 103 as cuelist.qorv and array 203 as
            // frame_array.qorv inside the archive folder.
            const std::pair<std::uint32_t, QString> filtered[] = {
                {static_cast<std::uint32_t>(filter.controller) + 100, filteredCuelistFileName},
                {static_cast<std::uint32_t>(filter.controller) + 200, filteredFrameArrayFileName},
            };
            for (const auto &array : filtered) {
                // An array the project does not have ends this step like a failed save.
                const QString arrayName = Archive::getArrayName(array.first, 0);
                if (arrayName.isEmpty()) {
                    ok = false;
                    break;
                }
                const QString file =
                    workingFolder + QLatin1Char('/') + arrayName + QStringLiteral(".qorv");
                // Recorded before saving, so the file is removed after the loop even if saveArray
                // throws.
                temporaries << file;
                Archive::saveArray(array.first, workingFolder, 0);
                ok = archive.addEntry(file,
                                      Quorvel::archiveFolderName + QLatin1Char('/') + array.second)
                     && ok;
            }
        } catch (const std::exception &) {
            // The rest of the package is still written; the result reports the failure.
            ok = false;
        }
        // The array files exist only to be packed and are deleted whatever the outcome.
        for (const QString &file : temporaries)
            QFile::remove(file);
    }

    progress.progress(1);
    progress.setSubtext(tr("Saving resources..."));
    // The shared registry chooses and writes the resource files; keys listed in presentKeys go in
    // as empty entries.
    ProjectResourceManager::get().addResourcesToArchive(
        archive, filter.resourceTypes, filter.includedResources, filter.presentKeys, &progress);
    progress.progress(2);

    progress.setSubtext(tr("Saving custom web interface..."));
    // Theme, certificate and web interface folders are packed only when they exist in the working
    // folder.
    for (const QString &name :
         {Quorvel::projectCustomThemeFolderName, Quorvel::projectCustomCertificateFolderName,
          Quorvel::projectWebInterfaceFolderName}) {
        const QString path = workingFolder + QLatin1Char('/') + name;
        if (QFileInfo::exists(path))
            ok = archive.addEntry(path) && ok;
    }

    if (progress.isCancelled())
        return false;

    progress.progress(3);
    progress.progress(4);

    if (!wholeProject) {
        progress.setSubtext(tr("Saving matrix effects..."));
        const QString frameFolder =
            workingFolder + QLatin1Char('/') + Quorvel::frameArrayWorkingFolderName;
        if (QFileInfo(frameFolder).isDir()) {
            // Only this controller's files match: for controller 3 the pattern is "*.3.ffa".
            const QFileInfoList files =
                QDir(frameFolder)
                    .entryInfoList({QStringLiteral("*.%1.ffa").arg(filter.controller)},
                                   QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QFileInfo &info : files) {
                // Example: "12.3.ffa" gives id text "12", id 12 and entry name
                // "framearrays/12.fa".
                const QString idText = info.fileName().section(QLatin1Char('.'), 0, 0);
                // A text that is not a number is looked up as id 0.
                const std::uint32_t id = idText.toUInt();
                const QString entryName =
                    Quorvel::frameArrayWorkingFolderName + QStringLiteral("/%1.fa").arg(idText);
                bool present = false;
                try {
                    const Archive::ConstObjectPtr<Archive::ObjectBase> object =
                        Archive::get(frameArrayArrayId, id, 0);
                    const auto *content = dynamic_cast<const FrameArrayContent *>(object.get());
                    // When presentKeys holds the frame array's content uuid, only an empty entry
                    // is written; otherwise the file itself is packed.
                    present = content && filter.presentKeys.count(content->getContentUuid()) != 0;
                } catch (const Archive::archive_exception &) {
                    // A frame array that is not in the project goes in with its content.
                }
                if (present)
                    ok = archive.touchEntry(entryName) && ok;
                else
                    ok = archive.addEntry(info.absoluteFilePath(), entryName) && ok;
                if (progress.isCancelled())
                    return false;
            }
        }

        progress.progress(5);
        progress.setSubtext(tr("Saving manifest..."));
        // The manifest carries the controller and manifestValue words, serialised at the archive
        // version into memory and added as one entry.
        QByteArray manifest;
        try {
            QBuffer buffer(&manifest);
            buffer.open(QIODevice::WriteOnly);
            BinaryOutStream out;
            out.version = Quorvel::archiveVersion;
            out.setBuffer(buffer);
            MigrationData data;
            data.firstFilterWord = static_cast<std::uint32_t>(filter.controller);
            data.secondFilterWord = static_cast<std::uint32_t>(filter.manifestValue);
            out << data;
            out.close();
        } catch (const std::exception &) {
            ok = false;
        }
        // Added even when serialising threw, in which case ok is already false.
        ok = archive.addEntry(manifest, migrationFileName) && ok;
        progress.progress(6);
    }

    // The archive is always closed, so size reports what reached the device; success needs both
    // the close and every earlier entry.
    const bool closed = archive.close();
    size = archive.getSizeOnDisk();
    return closed && ok;
}

bool QuorvelOrinthProject::saveProjectForController(Filter &filter, QIODevice *device,
                                                    bool writeHeader, quint64 &size,
                                                    ProgressHandler &progress) const
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // m_lastError lives in the base and is not mutable, so the const method casts to clear it,
        // under the mutex also held while packing.
        const_cast<QuorvelOrinthProject *>(this)->m_lastError.clear();
    }
    // A null device returns false with the error text already cleared.
    if (!device)
        return false;
    if (writeHeader)
        _writeHeader(*device, getProjectUuid(), QuorvelControllerPackage);
    return compressProjectInternal(*device, filter, size, progress);
}

void QuorvelOrinthProject::embedResources(ResourceTypes types, ProjectResourceManager &registry)
{
    // Stored so that later whole-project saves pack resources of these types.
    embeddedResourceTypes = types;
    registry.copyResourcesToWorkingFolder(getWorkingFolder(), types);
}

void QuorvelOrinthProject::copyResourcesFromProject(const QuorvelOrinthProject &other,
                                                    ProgressHandler *)
{
    for (const QString &name :
         {Quorvel::projectResourcesFolderName, Quorvel::frameArrayWorkingFolderName,
          Quorvel::projectMediaImagesFolderName, Quorvel::projectWebInterfaceFolderName,
          Quorvel::projectCustomThemeFolderName, Quorvel::projectCustomCertificateFolderName,
          Quorvel::projectIoModulesFolderName}) {
        const QString target = getWorkingFolder() + QLatin1Char('/') + name;
        // Each folder is replaced outright: the target is deleted first, and a folder the other
        // project lacks stays absent here.
        if (QFileInfo::exists(target))
            FileSystem::recursiveDelete(target, true);
        const QString source = other.getWorkingFolder() + QLatin1Char('/') + name;
        if (QFileInfo::exists(source))
            FileSystem::recursiveCopy(source, target, true);
    }
}
