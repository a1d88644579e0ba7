#pragma once

#include <cstdint>
#include <memory>

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QUuid>

class ProgressHandler;
class QIODevice;
class QLockFile;

// The expanded form of a project: a working folder under a per-user parent folder, named
// after the project's uuid (and the md5 of its file's path), locked against other running
// instances by a lock file. Unpacks a package into a working folder and packs one into a
// save file that is only committed when everything was written. What a package holds and
// where the parent folder lies are decided by the derived project classes.
class ProjectWorkingFolder
{
    Q_DECLARE_TR_FUNCTIONS(ProjectWorkingFolder)

public:
    static const QString lockFileName; // ".lock"

    ProjectWorkingFolder(bool keepFolder, std::uint32_t maxFolders);
    // Releases the lock, then removes the working folder unless it is to be kept.
    virtual ~ProjectWorkingFolder();

    ProjectWorkingFolder(const ProjectWorkingFolder &) = delete;
    ProjectWorkingFolder &operator=(const ProjectWorkingFolder &) = delete;

    virtual QUuid getProjectUuid() const = 0;
    virtual QString getWorkingFolderParentPath() const = 0;
    // The time by which old working folders are ranked for pruning; invalid when unknown.
    virtual QDateTime getWorkingFolderTimestamp(const QString &folder) const;
    // Readies an existing folder for a package to be expanded into it. True means cleaning
    // failed (error says why) and the expansion stops.
    virtual bool cleanExistingWorkingFolder(const QString &folder, QString &error);
    // Asks whether another instance's lock may be broken.
    virtual bool canBreakLock() const;
    virtual bool writeHeader(QIODevice &device, const QUuid &uuid);
    // Reads the package header: the header's length, or negative on failure.
    virtual int readHeader(QIODevice &device, QUuid &uuid, QString &error);
    virtual bool validateExpandedWorkingFolder(const QString &folder) const;
    virtual bool compressProjectInternal(QIODevice &device, quint64 &size,
                                         ProgressHandler &progress) const;

    // The uuid in braces, then "-" and the md5 of the path (backslashes taken as slashes)
    // when the path is not empty.
    static QString workingFolderName(const QString &projectPath, const QUuid &uuid);

    bool createWorkingFolder(const QUuid &uuid, const QString &projectPath,
                             ProgressHandler *progress);
    // Deletes the oldest unlocked working folders below the parent so that a new one makes
    // at most the maximum, and every unlocked folder without a timestamp.
    void checkWorkingFolderCount(const QString &parent);
    bool createWorkingFolderInternal(const QString &folder);
    // 0 locked, 1 still locked after breaking was allowed, 2 locked elsewhere and not broken.
    int lockFolder(const QString &folder);
    // 0 on success, else the result of lockFolder or 1.
    int expandProjectToWorkingFolder(const QString &packageFile, ProgressHandler *progress);
    bool expandProjectInternal(QIODevice &device, const QString &folder, ProgressHandler *progress);
    bool compressWorkingFolder(const QString &packageFile, ProgressHandler &progress);
    void removeWorkingFolder();

    const QString &getWorkingFolder() const { return m_workingFolder; }
    const QString &getLastError() const { return m_lastError; }
    std::uint32_t getMaxFolders() const { return m_maxFolders; }
    bool getKeepFolder() const { return m_keepFolder; }

protected:
    QString m_lastError;

private:
    QString parentFolder() const; // with a trailing "/", or empty

    std::uint32_t m_maxFolders;
    bool m_keepFolder;
    QString m_workingFolder;
    std::unique_ptr<QLockFile> m_lock;
};
