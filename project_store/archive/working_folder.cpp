/*
 * Manages the private folder a project is expanded into. It names the folder from the project's
 * uuid and path, prunes old folders under the parent, locks the folder against other instances,
 * unpacks a package into it and packs it back. createWorkingFolder and
 * expandProjectToWorkingFolder prune before making a new folder, then create and lock it; the held
 * QLockFile stays in m_lock until it is released. Timestamps, headers, cleaning, validation,
 * compression and lock breaking are plain default methods here, and their results steer the main
 * paths. Failures leave a message in m_lastError.
 */
#include "project_store/archive/working_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include "frelm_core/file_archive.h"
#include "frelm_core/file_system.h"
#include "frelm_core/progress.h"

const QString ProjectWorkingFolder::lockFileName = QStringLiteral(".lock");

namespace {

QString lockPathOf(const QString &folder)
{
    return folder + QLatin1Char('/') + ProjectWorkingFolder::lockFileName;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A lock with no age limit: only a lock whose owning process has ended counts as stale, so a
// lock of a running instance is never taken over however old its file is.
std::unique_ptr<QLockFile> makeLock(const QString &folder)
{
    std::unique_ptr<QLockFile> lock(new QLockFile(lockPathOf(folder)));
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

ProjectWorkingFolder::ProjectWorkingFolder(bool keepFolder, std::uint32_t maxFolders)
    : m_maxFolders(maxFolders),
      m_keepFolder(keepFolder)
{}

ProjectWorkingFolder::~ProjectWorkingFolder()
{
    // Deleting the lock removes the lock file, so a kept folder is free for pruning later.
    m_lock.reset();
    if (!m_keepFolder)
        removeWorkingFolder();
}

// A null time puts the folder among the unstamped ones, which checkWorkingFolderCount removes.
QDateTime ProjectWorkingFolder::getWorkingFolderTimestamp(const QString &) const
{
    return QDateTime();
}

// A true result makes expandProjectToWorkingFolder fail; false lets the expansion go on.
bool ProjectWorkingFolder::cleanExistingWorkingFolder(const QString &, QString &)
{
    return false;
}

// With false, lockFolder gives up with 2 after the first failed attempt.
bool ProjectWorkingFolder::canBreakLock() const
{
    return false;
}

bool ProjectWorkingFolder::writeHeader(QIODevice &, const QUuid &)
{
    return true;
}

// Only a negative result counts as failure in expandProjectToWorkingFolder.
int ProjectWorkingFolder::readHeader(QIODevice &, QUuid &, QString &)
{
    return 0;
}

bool ProjectWorkingFolder::validateExpandedWorkingFolder(const QString &) const
{
    return true;
}

// Returning false makes compressWorkingFolder cancel the save and report failure.
bool ProjectWorkingFolder::compressProjectInternal(QIODevice &, quint64 &, ProgressHandler &) const
{
    return false;
}

// An empty path gives the uuid string alone. Otherwise a dash and the hex MD5 of the path's UTF-8
// bytes are appended.
QString ProjectWorkingFolder::workingFolderName(const QString &projectPath, const QUuid &uuid)
{
    QString name = uuid.toString();
    if (!projectPath.isEmpty()) {
        // The same file named with either separator must map onto the same folder.
        QString path = projectPath;
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        name += QLatin1Char('-')
                + QString::fromLatin1(
                    QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toHex());
    }
    return name;
}

QString ProjectWorkingFolder::parentFolder() const
{
    QString parent = getWorkingFolderParentPath();
    // An empty parent path means no working folder can be made, and callers treat it as failure.
    if (parent.isEmpty())
        return QString();
    // Callers append the folder name directly, so /tmp/work becomes /tmp/work/.
    if (!parent.endsWith(QLatin1Char('/')))
        parent += QLatin1Char('/');
    return parent;
}

bool ProjectWorkingFolder::createWorkingFolder(const QUuid &uuid, const QString &projectPath,
                                               ProgressHandler *)
{
    m_lastError.clear();
    const QString parent = parentFolder();
    if (parent.isEmpty())
        return false;
    // Old folders are pruned before the new one is made, leaving room for it within m_maxFolders.
    checkWorkingFolderCount(parent);
    const QString folder = parent + workingFolderName(projectPath, uuid);
    if (!createWorkingFolderInternal(folder))
        return false;
    m_workingFolder = folder;
    return true;
}

void ProjectWorkingFolder::checkWorkingFolderCount(const QString &parent)
{
    const QFileInfoList folders = QDir(parent).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);

    std::vector<std::pair<QDateTime, QString>> stamped;
    QStringList unstamped;
    for (const QFileInfo &info : folders) {
        const QString folder = info.absoluteFilePath();
        if (QFileInfo::exists(lockPathOf(folder))) {
            std::unique_ptr<QLockFile> probe = makeLock(folder);
            if (!probe->tryLock(0))
                continue; // in use by a running instance: neither counted nor removed
            // Releasing the probe's lock removes its file, and the folder is then counted like an
            // unlocked one.
            probe->unlock();
        }
        const QDateTime stamp = getWorkingFolderTimestamp(folder);
        if (stamp.isNull())
            unstamped << folder;
        else
            stamped.emplace_back(stamp, folder);
    }

    // Oldest first. The sort is stable, so folders with equal times keep their listing order.
    std::stable_sort(stamped.begin(), stamped.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::size_t oldest = 0;
    // Removes the oldest until m_maxFolders - 1 remain, which leaves room for one more: with 3
    // allowed and 5 stamped, three go and two stay. When m_maxFolders is 0 the unsigned first test
    // always holds, so the second test is what ends the loop.
    while (stamped.size() - oldest >= m_maxFolders && oldest < stamped.size()) {
        QDir(stamped[oldest].second).removeRecursively();
        ++oldest;
    }
    for (const QString &folder : unstamped)
        QDir(folder).removeRecursively();
}

bool ProjectWorkingFolder::createWorkingFolderInternal(const QString &folder)
{
    bool created = false;
    if (!QFileInfo(folder).isDir()) {
        // errno is cleared so that the value read after a failure comes from this mkpath.
        errno = 0;
        if (!QDir().mkpath(folder)) {
            const int error = errno;
            m_lastError = tr("Unable to create working folder - error %1 (%2)")
                              .arg(error)
                              .arg(errnoText(error));
            return false;
        }
        created = true;
    }

    // The lock on any previous folder is released before the new one is tried.
    m_lock.reset();
    m_lock = makeLock(folder);
    // A non-blocking attempt: waiting for a live instance to let go would hang the caller,
    // and only a lock left by an ended process is taken over.
    if (!m_lock->tryLock(0)) {
        m_lastError = tr("Failed to lock the working folder - error %1")
                          .arg(static_cast<int>(m_lock->error()));
        m_lock.reset();
        // Only a folder made by this call is removed; an existing one is left as it was.
        if (created)
            QDir(folder).removeRecursively();
        return false;
    }
    return true;
}

int ProjectWorkingFolder::lockFolder(const QString &folder)
{
    m_lock.reset();
    m_lock = makeLock(folder);
    // Returns 0 when locked, 2 when the lock is held elsewhere and breaking is not allowed, and 1
    // when breaking failed.
    if (m_lock->tryLock(0))
        return 0;
    if (!canBreakLock())
        return 2;
    m_lock->removeStaleLockFile();
    if (m_lock->tryLock(0))
        return 0;
    m_lastError = tr("The lock couldn't be broken.");
    return 1;
}

int ProjectWorkingFolder::expandProjectToWorkingFolder(const QString &packageFile,
                                                       ProgressHandler *progress)
{
    // Returns 0 on success, 1 on failure with m_lastError set, or lockFolder's 2 when another
    // instance holds the folder.
    m_lastError.clear();
    const QString parent = parentFolder();
    if (parent.isEmpty())
        return 1;

    QFile file(packageFile);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int error = errno;
        m_lastError = tr("Error %1 (%2)").arg(error).arg(errnoText(error));
        return 1;
    }

    QUuid uuid;
    if (readHeader(file, uuid, m_lastError) < 0) {
        file.close();
        m_lock.reset();
        return 1;
    }

    // The folder is named from the package path and the uuid read from its header, so reopening
    // the same package finds the same folder.
    const QString folder = parent + workingFolderName(packageFile, uuid);
    if (QFileInfo(folder).isDir()) {
        const int locked = lockFolder(folder);
        if (locked != 0)
            return locked;
        if (cleanExistingWorkingFolder(folder, m_lastError))
            return 1;
    } else {
        checkWorkingFolderCount(parent);
        if (!createWorkingFolderInternal(folder))
            return 1;
    }

    const bool expanded = expandProjectInternal(file, folder, progress);
    // Recorded even when expansion failed, so removeWorkingFolder can later delete a partial
    // folder.
    m_workingFolder = folder;
    file.close();
    if (!expanded) {
        m_lock.reset();
        return 1;
    }
    return 0;
}

bool ProjectWorkingFolder::expandProjectInternal(QIODevice &device, const QString &folder,
                                                 ProgressHandler *progress)
{
    FileArchive archive;
    archive.setProgressHandler(progress);
    if (!archive.open(FileArchive::Read, device, FileArchive::TarGz))
        return false;
    // readContents refuses every entry that would land outside the folder (absolute names,
    // ".." components) and then reports failure, so a hostile package fails to expand.
    if (!archive.readContents(folder))
        return false;
    return validateExpandedWorkingFolder(folder);
}

bool ProjectWorkingFolder::compressWorkingFolder(const QString &packageFile,
                                                 ProgressHandler &progress)
{
    m_lastError.clear();
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile file(packageFile);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int error = errno;
        // Some refusals (a folder at the target) come from the toolkit, not the system.
        m_lastError =
            tr("Error %1 (%2)").arg(error).arg(error != 0 ? errnoText(error) : file.errorString());
        return false;
    }

    const QUuid uuid = getProjectUuid();
    quint64 size = 0;
    if (!writeHeader(file, uuid) || !compressProjectInternal(file, size, progress)) {
        // Nothing is committed: an existing package at that path stays as it was.
        file.cancelWriting();
        return false;
    }

    if (!file.commit()) {
        const QFileDevice::FileError error = file.error();
        // A failed rename gets its own message; other errors use the shared file error texts.
        if (error == QFileDevice::RenameError)
            m_lastError =
                tr("Failed to save file. If it already exists, it might not be writable.");
        else
            m_lastError = Frelm::getFileErrorString(error);
        return false;
    }
    return true;
}

void ProjectWorkingFolder::removeWorkingFolder()
{
    if (m_workingFolder.isEmpty())
        return;
    QDir(m_workingFolder).removeRecursively();
    // Cleared so that a second call, such as the one from the destructor, does nothing.
    m_workingFolder = QString();
}
