#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "frelm_core/file_archive.h"
#include "frelm_core/progress.h"
#include "project_store/archive/working_folder.h"
#include "support/file_bytes.h"
#include "support/qt_print.h"

namespace {

using TestFiles::readFile;
using TestFiles::writeFile;

// A project kind for the tests: its parent folder is given, a folder's timestamp is the
// number of seconds written in its "stamp" file, and its package body is a fixed byte string
// (or a failure).
class FolderProject : public ProjectWorkingFolder
{
public:
    explicit FolderProject(const QString &parent, bool keepFolder = false,
                           std::uint32_t maxFolders = 6)
        : ProjectWorkingFolder(keepFolder, maxFolders),
          parent(parent)
    {}

    void setLastError(const QString &text) { m_lastError = text; }
    QUuid getProjectUuid() const override { return uuid; }
    QString getWorkingFolderParentPath() const override { return parent; }
    QDateTime getWorkingFolderTimestamp(const QString &folder) const override
    {
        const QByteArray stamp = readFile(folder + "/stamp");
        if (stamp.isEmpty())
            return QDateTime();
        return QDateTime::fromSecsSinceEpoch(stamp.toLongLong(), Qt::UTC);
    }
    bool canBreakLock() const override
    {
        ++lockQuestions;
        return allowBreak;
    }
    bool compressProjectInternal(QIODevice &device, quint64 &, ProgressHandler &) const override
    {
        if (duringBody)
            duringBody();
        if (failBody) {
            device.write("partial");
            return false;
        }
        return device.write(body) == body.size();
    }

    QString parent;
    QUuid uuid = QUuid("{6f9619ff-8b86-d011-b42d-00c04fc964ff}");
    QByteArray body = "package body";
    bool failBody = false;
    std::function<void()> duringBody;
    bool allowBreak = false;
    mutable int lockQuestions = 0;
};

// A lock file of this process written as a copy, so that no lock is held on it: it names a
// running process, but it can be removed.
QByteArray liveLockContents(const QString &path)
{
    QLockFile real(path);
    EXPECT_TRUE(real.tryLock(0));
    const QByteArray contents = readFile(path);
    real.unlock();
    return contents;
}

void writeLiveLock(const QString &folder)
{
    const QString path = folder + "/" + ProjectWorkingFolder::lockFileName;
    ASSERT_TRUE(writeFile(path, liveLockContents(path)));
}

// A lock file as a process that has ended leaves it: the format of a real lock of this
// process, with the process id replaced by one that no process can have.
void writeDeadLock(const QString &folder)
{
    const QString path = folder + "/" + ProjectWorkingFolder::lockFileName;
    QByteArray contents = liveLockContents(path);
    const int end = contents.indexOf('\n');
    ASSERT_GT(end, 0);
    contents.replace(0, end, "2147483000");
    ASSERT_TRUE(writeFile(path, contents));
}

// The gzip-compressed tar of the given entries (name → bytes).
QByteArray tarGz(const std::vector<std::pair<QString, QByteArray>> &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FileArchive archive;
    EXPECT_TRUE(archive.open(FileArchive::Write, buffer, FileArchive::TarGz));
    for (const auto &entry : entries)
        EXPECT_TRUE(archive.addEntry(entry.second, entry.first));
    EXPECT_TRUE(archive.close());
    return bytes;
}

class WorkingFolder : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString parent() const { return dir.path() + "/parent/"; }

    // A folder under the parent with an optional timestamp.
    QString makeFolder(const QString &name, qint64 stamp = -1)
    {
        const QString folder = parent() + name;
        EXPECT_TRUE(QDir().mkpath(folder));
        if (stamp >= 0) {
            EXPECT_TRUE(writeFile(folder + "/stamp", QByteArray::number(stamp)));
        }
        return folder;
    }

    QStringList remaining() const
    {
        return QDir(parent()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                        QDir::Name);
    }

    QTemporaryDir dir;
};

TEST(WorkingFolderName, UuidAloneOrWithTheMd5OfThePath)
{
    const QUuid uuid("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    struct Row
    {
        const char *path;
        const char *expected;
    } rows[] = {
        {"", "{6f9619ff-8b86-d011-b42d-00c04fc964ff}"},
        {"/tmp/show.qorv",
         "{6f9619ff-8b86-d011-b42d-00c04fc964ff}-3f9c9446b870a65393317c27f70cf5bf"},
        // Both separators name the same file, so the same folder.
        {"C:\\Shows\\a.pkg",
         "{6f9619ff-8b86-d011-b42d-00c04fc964ff}-a956f24234183a962edc7e084839d302"},
        {"C:/Shows/a.pkg",
         "{6f9619ff-8b86-d011-b42d-00c04fc964ff}-a956f24234183a962edc7e084839d302"},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(QString(row.expected), ProjectWorkingFolder::workingFolderName(row.path, uuid))
            << row.path;
    }
    EXPECT_EQ(38, ProjectWorkingFolder::workingFolderName(QString(), uuid).size());
}

TEST_F(WorkingFolder, CreateLocksTheFolderAndTheDestructorRemovesIt)
{
    QString folder;
    {
        FolderProject project(dir.path() + "/parent"); // no trailing slash: one is added
        ASSERT_TRUE(project.createWorkingFolder(project.uuid, QString(), nullptr));
        folder = project.getWorkingFolder();
        EXPECT_EQ(parent() + project.uuid.toString(), folder);
        EXPECT_TRUE(QFileInfo::exists(folder + "/.lock"));
        EXPECT_TRUE(project.getLastError().isEmpty());

        // Another instance cannot take it.
        FolderProject other(parent());
        EXPECT_FALSE(other.createWorkingFolder(project.uuid, QString(), nullptr));
        EXPECT_EQ(QStringLiteral("Failed to lock the working folder - error 1"),
                  other.getLastError());
        EXPECT_TRUE(other.getWorkingFolder().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(folder)); // it existed before, so it is not deleted
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(WorkingFolder, KeptFolderSurvivesWithoutItsLockFile)
{
    QString folder;
    {
        FolderProject project(parent(), true);
        ASSERT_TRUE(project.createWorkingFolder(project.uuid, "/shows/a.qorv", nullptr));
        folder = project.getWorkingFolder();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder + "/.lock"));
}

TEST_F(WorkingFolder, CreateFailures)
{
    FolderProject noParent{QString()};
    noParent.setLastError("old");
    EXPECT_FALSE(noParent.createWorkingFolder(noParent.uuid, QString(), nullptr));
    EXPECT_TRUE(noParent.getLastError().isEmpty());

    // A parent that is a regular file cannot hold folders.
    ASSERT_TRUE(writeFile(dir.path() + "/file", "x"));
    FolderProject underFile(dir.path() + "/file/");
    EXPECT_FALSE(underFile.createWorkingFolder(underFile.uuid, QString(), nullptr));
    EXPECT_TRUE(underFile.getLastError().startsWith("Unable to create working folder - error "))
        << underFile.getLastError().toStdString();
    EXPECT_TRUE(underFile.getWorkingFolder().isEmpty());
}

TEST_F(WorkingFolder, PruningKeepsTheNewestAndTheFoldersInUse)
{
    // Eight unlocked folders with timestamps, named so that name order is not age order.
    const qint64 stamps[] = {500, 100, 800, 300, 700, 200, 600, 400};
    for (int i = 0; i < 8; ++i)
        makeFolder(QString("f%1").arg(i), stamps[i]);
    makeFolder("unstamped");
    makeFolder(".hidden"); // hidden entries are not working folders
    // In use by a running instance (this process): the oldest of all, and one without a
    // timestamp; neither is counted nor removed.
    const QString busyOld = makeFolder("busy_old", 1);
    const QString busyUnstamped = makeFolder("busy_unstamped");
    QLockFile holdOld(busyOld + "/.lock");
    QLockFile holdUnstamped(busyUnstamped + "/.lock");
    ASSERT_TRUE(holdOld.tryLock(0));
    ASSERT_TRUE(holdUnstamped.tryLock(0));

    FolderProject project(parent());
    project.checkWorkingFolderCount(parent());

    // The three oldest (100, 200, 300) went, leaving five so that a new folder makes six.
    EXPECT_EQ(QStringList({".hidden", "busy_old", "busy_unstamped", "f0", "f2", "f4", "f6", "f7"}),
              remaining());
    EXPECT_EQ(0, project.lockQuestions);
    EXPECT_TRUE(QFileInfo::exists(busyOld + "/.lock"));
}

TEST_F(WorkingFolder, PruningWithFewFoldersRemovesOnlyThoseWithoutTimestamp)
{
    makeFolder("a", 10);
    makeFolder("b");
    makeFolder("c", 20);
    FolderProject project(parent());
    project.checkWorkingFolderCount(parent());
    EXPECT_EQ(QStringList({"a", "c"}), remaining());
}

TEST_F(WorkingFolder, PruningTakesOverTheLockOfAnEndedProcess)
{
    const QString stale = makeFolder("stale"); // no timestamp: removed once its lock is taken
    writeDeadLock(stale);
    const QString staleStamped = makeFolder("stale_stamped", 50);
    writeDeadLock(staleStamped);

    FolderProject project(parent());
    project.checkWorkingFolderCount(parent());
    EXPECT_EQ(QStringList({"stale_stamped"}), remaining());
    // Taken over and released: the dead process's lock file is gone.
    EXPECT_FALSE(QFileInfo::exists(staleStamped + "/.lock"));
    EXPECT_EQ(0, project.lockQuestions);
}

TEST_F(WorkingFolder, CreateRunsThePruningFirst)
{
    for (int i = 0; i < 6; ++i)
        makeFolder(QString("old%1").arg(i), 100 + i);
    FolderProject project(parent());
    ASSERT_TRUE(project.createWorkingFolder(project.uuid, QString(), nullptr));
    // The oldest went: five old ones and the new one make six.
    EXPECT_EQ(QStringList({"old1", "old2", "old3", "old4", "old5", project.uuid.toString()}),
              remaining());
}

TEST_F(WorkingFolder, LockFolderResults)
{
    const QString folder = makeFolder("project");

    enum Lock { NoLock, HeldLock, CopiedLiveLock, DeadLock };
    struct Row
    {
        const char *what;
        Lock lock;
        bool allowBreak;
        int expected;
        int questions;
        const char *error;
    } rows[] = {
        {"free folder", NoLock, false, 0, 0, "unchanged"},
        {"ended process's lock taken over without asking", DeadLock, false, 0, 0, "unchanged"},
        {"live lock, breaking refused", HeldLock, false, 2, 1, "unchanged"},
        // The holder keeps its file locked, so removing it fails.
        {"live lock, breaking allowed", HeldLock, true, 1, 1, "The lock couldn't be broken."},
        {"lock file of a running process, breaking allowed", CopiedLiveLock, true, 0, 1,
         "unchanged"},
    };
    for (const Row &row : rows) {
        QFile::remove(folder + "/.lock");
        std::unique_ptr<QLockFile> holder;
        if (row.lock == HeldLock) {
            holder.reset(new QLockFile(folder + "/.lock"));
            ASSERT_TRUE(holder->tryLock(0)) << row.what;
        } else if (row.lock == CopiedLiveLock) {
            writeLiveLock(folder);
        } else if (row.lock == DeadLock) {
            writeDeadLock(folder);
        }

        FolderProject project(parent(), true);
        project.allowBreak = row.allowBreak;
        project.setLastError("unchanged");
        EXPECT_EQ(row.expected, project.lockFolder(folder)) << row.what;
        EXPECT_EQ(row.questions, project.lockQuestions) << row.what;
        EXPECT_EQ(QString(row.error), project.getLastError()) << row.what;
    }
}

TEST_F(WorkingFolder, CompressCommitsOnlyAWholePackage)
{
    const QString target = dir.path() + "/show.pkg";
    ASSERT_TRUE(writeFile(target, "previous package"));
    ProgressHandler progress(nullptr, nullptr, nullptr);

    FolderProject project(parent());
    project.failBody = true;
    EXPECT_FALSE(project.compressWorkingFolder(target, progress));
    // The failed body never reaches the target, and no temporary file is left beside it.
    EXPECT_EQ(QByteArray("previous package"), readFile(target));
    EXPECT_EQ(QStringList({"show.pkg"}), QDir(dir.path()).entryList(QDir::Files | QDir::Hidden));

    project.failBody = false;
    EXPECT_TRUE(project.compressWorkingFolder(target, progress));
    EXPECT_EQ(QByteArray("package body"), readFile(target));
    EXPECT_TRUE(project.getLastError().isEmpty());
}

TEST_F(WorkingFolder, CompressFailuresSetTheError)
{
    ProgressHandler progress(nullptr, nullptr, nullptr);
    ASSERT_TRUE(writeFile(dir.path() + "/file", "x"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/folder"));

    FolderProject project(parent());
    // The save file cannot be opened below a regular file, nor over a folder.
    EXPECT_FALSE(project.compressWorkingFolder(dir.path() + "/file/show.pkg", progress));
    EXPECT_EQ(QStringLiteral("Error 20 (Not a directory)"), project.getLastError());
    EXPECT_FALSE(project.compressWorkingFolder(dir.path() + "/folder", progress));
    EXPECT_EQ(QStringLiteral("Error 0 (Filename refers to a directory)"), project.getLastError());

    // A folder appears at the target while the package is written: everything is written,
    // but the final rename fails.
    const QString target = dir.path() + "/late.pkg";
    project.duringBody = [&] { QDir().mkpath(target); };
    EXPECT_FALSE(project.compressWorkingFolder(target, progress));
    EXPECT_EQ(
        QStringLiteral("Failed to save file. If it already exists, it might not be writable."),
        project.getLastError());
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(QByteArray("x"), readFile(dir.path() + "/file"));
}

TEST_F(WorkingFolder, ExpandUnpacksIntoTheFolderOfUuidAndPath)
{
    const QString package = dir.path() + "/show.pkg";
    ASSERT_TRUE(
        writeFile(package, tarGz({{"archive.qorv/a.qorv", "A"}, {"resources/r.png", "R"}})));

    FolderProject project(parent());
    project.setLastError("old");
    EXPECT_EQ(0, project.expandProjectToWorkingFolder(package, nullptr));
    // The base reads no header, so the uuid is the null one.
    const QString folder = parent() + ProjectWorkingFolder::workingFolderName(package, QUuid());
    EXPECT_EQ(folder, project.getWorkingFolder());
    EXPECT_TRUE(project.getLastError().isEmpty());
    EXPECT_EQ(QByteArray("A"), readFile(folder + "/archive.qorv/a.qorv"));
    EXPECT_EQ(QByteArray("R"), readFile(folder + "/resources/r.png"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/.lock"));
}

TEST_F(WorkingFolder, ExpandReusesAnExistingUnlockedFolder)
{
    const QString package = dir.path() + "/show.pkg";
    ASSERT_TRUE(writeFile(package, tarGz({{"archive.qorv/a.qorv", "new"}})));
    const QString folder = parent() + ProjectWorkingFolder::workingFolderName(package, QUuid());
    ASSERT_TRUE(writeFile(folder + "/archive.qorv/a.qorv", "old"));
    ASSERT_TRUE(writeFile(folder + "/kept.txt", "kept"));
    writeDeadLock(folder);

    FolderProject project(parent());
    EXPECT_EQ(0, project.expandProjectToWorkingFolder(package, nullptr));
    EXPECT_EQ(0, project.lockQuestions);
    EXPECT_EQ(QByteArray("new"), readFile(folder + "/archive.qorv/a.qorv"));
    EXPECT_EQ(QByteArray("kept"), readFile(folder + "/kept.txt"));
}

TEST_F(WorkingFolder, ExpandIntoAFolderInUseAsksFirst)
{
    const QString package = dir.path() + "/show.pkg";
    ASSERT_TRUE(writeFile(package, tarGz({{"a.txt", "A"}})));
    const QString folder = makeFolder(ProjectWorkingFolder::workingFolderName(package, QUuid()));
    QLockFile holder(folder + "/.lock");
    ASSERT_TRUE(holder.tryLock(0));

    FolderProject project(parent());
    EXPECT_EQ(2, project.expandProjectToWorkingFolder(package, nullptr));
    EXPECT_EQ(1, project.lockQuestions);
    EXPECT_TRUE(project.getWorkingFolder().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder + "/a.txt"));
}

TEST_F(WorkingFolder, ExpandFailures)
{
    FolderProject project(parent());
    EXPECT_EQ(1, project.expandProjectToWorkingFolder(dir.path() + "/missing.pkg", nullptr));
    EXPECT_EQ(QStringLiteral("Error 2 (No such file or directory)"), project.getLastError());

    // Not a gzip-compressed tar: the folder becomes the working folder but is not locked.
    const QString garbage = dir.path() + "/garbage.pkg";
    ASSERT_TRUE(writeFile(garbage, "this is no archive"));
    FolderProject second(parent());
    EXPECT_EQ(1, second.expandProjectToWorkingFolder(garbage, nullptr));
    EXPECT_EQ(parent() + ProjectWorkingFolder::workingFolderName(garbage, QUuid()),
              second.getWorkingFolder());
    EXPECT_FALSE(QFileInfo::exists(second.getWorkingFolder() + "/.lock"));
}

TEST_F(WorkingFolder, ExpandNeverWritesOutsideTheWorkingFolder)
{
    // A package whose entries climb out of the working folder, or name an absolute path.
    const QString outside = dir.path() + "/evil.txt";
    const QString absolute = dir.path() + "/absolute.txt";
    const QString package = dir.path() + "/evil.pkg";
    ASSERT_TRUE(writeFile(package, tarGz({{"good.txt", "good"},
                                          {"../evil.txt", "evil"},
                                          {"sub/../../../evil.txt", "evil"},
                                          {absolute, "evil"}})));

    FolderProject project(parent());
    EXPECT_EQ(1, project.expandProjectToWorkingFolder(package, nullptr));
    EXPECT_FALSE(QFileInfo::exists(parent() + "evil.txt"));
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo::exists(absolute));
    // The entries inside were extracted, but the expansion as a whole failed.
    EXPECT_EQ(QByteArray("good"), readFile(project.getWorkingFolder() + "/good.txt"));
}

} // namespace
