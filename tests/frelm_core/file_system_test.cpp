/*
 * Tests the FileSystem and Frelm file helpers against a fresh QTemporaryDir for each test. The
 * areas covered are recursive delete and copy (hidden files, symbolic links, stopping on failure),
 * naming of temporary folders, cleaning and de-duplicating file names, file error messages, user
 * folders, and revealing a file. Fixture helpers write and read files by paths relative to the
 * temporary folder. revealFileOnDisk is observed by routing "file" URLs to UrlCatcher through a
 * QDesktopServices URL handler.
 */
#include "frelm_core/file_system.h"

#include "support/isolated_user_folders.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <string>
#include <vector>

namespace {

class FileSystemTest : public ::testing::Test
{
protected:
    // Every test writes under m_dir, so a failed creation stops the test at once.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &relative) const
    {
        return m_dir.path() + QLatin1Char('/') + relative;
    }

    void writeFile(const QString &relative, const QByteArray &bytes = QByteArray("data"))
    {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readFile(const QString &relative) const
    {
        QFile file(path(relative));
        // The "<missing>" marker makes a missing file unequal to any content a test expects.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
};

TEST_F(FileSystemTest, RecursiveDeleteRemovesTreeWithHiddenFiles)
{
    writeFile("tree/a.txt");
    writeFile("tree/.hidden");
    writeFile("tree/sub/deeper/b.txt");
    QDir().mkpath(path("tree/empty"));

    EXPECT_TRUE(FileSystem::recursiveDelete(path("tree")));
    EXPECT_FALSE(QFileInfo::exists(path("tree")));
    // The second delete fails because the path no longer exists.
    EXPECT_FALSE(FileSystem::recursiveDelete(path("tree"))); // missing now
}

TEST_F(FileSystemTest, RecursiveDeleteContentsOnlyKeepsFolder)
{
    QDir().mkpath(path("empty"));
    // With contents-only set, an empty folder still succeeds and the folder is kept.
    EXPECT_TRUE(FileSystem::recursiveDelete(path("empty"), true));
    EXPECT_TRUE(QFileInfo(path("empty")).isDir());

    writeFile("full/x");
    writeFile("full/y/z");
    EXPECT_TRUE(FileSystem::recursiveDelete(path("full"), true));
    // The emptiness check includes hidden entries, so dot files must have been deleted too.
    EXPECT_TRUE(QDir(path("full")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    writeFile("single");
    EXPECT_TRUE(
        FileSystem::recursiveDelete(path("single"), true)); // the flag means nothing for a file
    EXPECT_FALSE(QFileInfo::exists(path("single")));
}

TEST_F(FileSystemTest, RecursiveDeleteRemovesLinksWithoutFollowingThem)
{
    writeFile("outside/keep.txt");
    QDir().mkpath(path("tree"));
    // Three links are made: to a folder outside the tree, to a file, and to a target that does not
    // exist. Reading keep.txt afterwards shows that the folder link was removed without its target
    // being emptied.
    ASSERT_TRUE(QFile::link(path("outside"), path("tree/link_to_folder")));
    ASSERT_TRUE(QFile::link(path("outside/keep.txt"), path("tree/link_to_file")));
    ASSERT_TRUE(QFile::link(path("nowhere"), path("tree/dangling")));

    EXPECT_TRUE(FileSystem::recursiveDelete(path("tree")));
    EXPECT_FALSE(QFileInfo::exists(path("tree")));
    EXPECT_EQ(QByteArray("data"), readFile("outside/keep.txt"));
}

TEST_F(FileSystemTest, RecursiveCopyIntoExistingTarget)
{
    writeFile("src/a.txt", "A");
    writeFile("src/.hidden", "H");
    writeFile("src/sub/b.txt", "B");
    QDir().mkpath(path("src/empty"));

    // dst does not exist beforehand; it is created together with hidden files and the empty
    // subfolder.
    EXPECT_TRUE(FileSystem::recursiveCopy(path("src"), path("dst")));
    EXPECT_EQ(QByteArray("A"), readFile("dst/a.txt"));
    EXPECT_EQ(QByteArray("H"), readFile("dst/.hidden"));
    EXPECT_EQ(QByteArray("B"), readFile("dst/sub/b.txt"));
    EXPECT_TRUE(QFileInfo(path("dst/empty")).isDir());

    // A missing source fails.
    EXPECT_FALSE(FileSystem::recursiveCopy(path("missing"), path("dst2")));
    // A plain file copies to a new file name.
    EXPECT_TRUE(FileSystem::recursiveCopy(path("src/a.txt"), path("single.txt")));
    EXPECT_FALSE(FileSystem::recursiveCopy(path("src/a.txt"), path("single.txt"))); // target exists
}

TEST_F(FileSystemTest, RecursiveCopyFailuresStopOnlyWhenAsked)
{
    writeFile("src/a.txt", "new");
    writeFile("src/b.txt", "new");
    writeFile("dst/a.txt", "old");
    writeFile("dst/b.txt", "old");

    // Whichever entry comes first fails; with stop set the walk ends there.
    EXPECT_FALSE(FileSystem::recursiveCopy(path("src"), path("dst"), true));

    writeFile("src/c.txt", "new");
    // With stop cleared, the failed entries are passed over and the result is still true: c.txt is
    // copied and a.txt keeps "old", so nothing is overwritten.
    EXPECT_TRUE(FileSystem::recursiveCopy(path("src"), path("dst"), false));
    EXPECT_EQ(QByteArray("new"), readFile("dst/c.txt"));
    EXPECT_EQ(QByteArray("old"), readFile("dst/a.txt"));

    // A nested folder that fails is one failed entry of the top level: passed over or not.
    writeFile("nested/sub/x.txt", "new");
    writeFile("nested_dst/sub/x.txt", "old");
    // The existing sub/x.txt makes the whole "sub" folder count as one failed entry.
    EXPECT_TRUE(FileSystem::recursiveCopy(path("nested"), path("nested_dst"), false));
    EXPECT_FALSE(FileSystem::recursiveCopy(path("nested"), path("nested_dst"), true));
}

TEST_F(FileSystemTest, RelativeDeleteIsReportedAndStillDone)
{
    writeFile("rel/a.txt");
    const QString previous = QDir::currentPath();
    // The working folder is changed so that the relative "rel" resolves inside m_dir, and it is
    // restored straight after the call so later tests keep theirs.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    const bool deleted = FileSystem::recursiveDelete("rel");
    QDir::setCurrent(previous);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(QFileInfo::exists(path("rel")));
}

TEST_F(FileSystemTest, RecursiveCopyDoesNotLoopThroughLinks)
{
    writeFile("src/a.txt", "A");
    // src/loop points back at src; the copy finishing with a.txt copied shows that the link is not
    // followed into itself.
    ASSERT_TRUE(QFile::link(path("src"), path("src/loop")));
    EXPECT_TRUE(FileSystem::recursiveCopy(path("src"), path("dst")));
    EXPECT_EQ(QByteArray("A"), readFile("dst/a.txt"));
}

TEST_F(FileSystemTest, TempDirTakesFirstFreeName)
{
    QDir().mkpath(path("conv"));
    QDir().mkpath(path("conv0"));
    // "conv" and "conv0" are taken, so numbering goes on to "conv1"; the bare name is tried first,
    // then a suffix counting from 0.
    const QString made = FileSystem::getTempDir("conv", m_dir.path());
    EXPECT_EQ(QFileInfo(path("conv1")).absoluteFilePath(), made);
    EXPECT_TRUE(QFileInfo(made).isDir());

    const QString fresh = FileSystem::getTempDir("other", m_dir.path());
    EXPECT_EQ(QFileInfo(path("other")).absoluteFilePath(), fresh);

    // A file of that name counts as taken, too.
    writeFile("taken");
    // A file called "taken" makes "taken0" the first free name.
    EXPECT_EQ(QFileInfo(path("taken0")).absoluteFilePath(),
              FileSystem::getTempDir("taken", m_dir.path()));

    // A parent folder that does not exist gives a null result.
    EXPECT_TRUE(FileSystem::getTempDir("x", path("no/such/parent")).isNull());
}

TEST_F(FileSystemTest, TempDirDefaultsToSystemTemporaryFolder)
{
    // Without a parent, the folder is made in QDir::tempPath(); the test deletes it afterwards.
    const QString made = FileSystem::getTempDir("frelm_tempdir_test");
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(QDir(QDir::tempPath()).absolutePath(), QFileInfo(made).absolutePath());
    EXPECT_TRUE(FileSystem::recursiveDelete(made));
}

TEST(FileSystemNames, CleanFileName)
{
    // Only one leading dot is dropped (".." gives "."), each of the listed special characters
    // becomes "_", and an empty name stays empty.
    const std::vector<std::pair<QString, QString>> cases = {
        {".a:b", "a_b"},
        {"..x", ".x"},
        {"a\\b/c?d|e*f^g<h>i:j\"k", "a_b_c_d_e_f_g_h_i_j_k"},
        {"plain name.kop", "plain name.kop"},
        {"/etc", "_etc"},
        {"", ""},
    };
    for (const auto &c : cases) {
        QString name = c.first;
        SCOPED_TRACE(c.first.toStdString());
        EXPECT_EQ(c.second.toStdString(), FileSystem::cleanFileName(name).toStdString());
        // cleanFileName also rewrites its argument in place, so the caller's string equals the
        // return value.
        EXPECT_EQ(c.second.toStdString(), name.toStdString());
    }
}

TEST(FileSystemNames, InvalidCharacters)
{
    // Letters, '-', '_' and '.' are valid; a space or a non-ASCII letter counts as invalid.
    EXPECT_FALSE(Frelm::hasFileNameInvalidChars(""));
    EXPECT_FALSE(Frelm::hasFileNameInvalidChars("a-b_c.d"));
    EXPECT_TRUE(Frelm::hasFileNameInvalidChars("a b"));
    EXPECT_TRUE(Frelm::hasFileNameInvalidChars(QString::fromUtf8("caf\xc3\xa9")));

    QString name = "a &b";
    // A run of invalid characters becomes one replacement: " &" in "a &b" turns into a single "_".
    Frelm::replaceInvalidFileNameChars(name, "_");
    EXPECT_EQ(std::string("a_b"), name.toStdString());
    name = "x!!y z";
    // An empty replacement simply deletes the invalid characters.
    Frelm::replaceInvalidFileNameChars(name, "");
    EXPECT_EQ(std::string("xyz"), name.toStdString());
}

TEST_F(FileSystemTest, CreateUniqueFileName)
{
    // report.txt and report(1).txt exist, so the next name is report(2).txt. The extension works
    // with or without a leading dot, and an empty extension checks the bare name "report".
    writeFile("report.txt");
    writeFile("report(1).txt");
    writeFile("report");
    QDir().mkpath(path("folder.kop"));

    struct Case
    {
        QString base, extension, expected;
    };
    const std::vector<Case> cases = {
        {"report", "txt", "report(2).txt"},
        {"report", ".txt", "report(2).txt"},
        {"report", "", "report(1)"},
        {"folder", "kop", "folder(1).kop"}, // a folder of that name is taken, too
        {"new", "txt", "new.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base.toStdString() + " " + c.extension.toStdString());
        EXPECT_EQ(c.expected.toStdString(),
                  Frelm::createUniqueFileName(c.base, c.extension, m_dir.path()).toStdString());
    }
    // A missing folder is not checked.
    EXPECT_EQ(std::string("report.txt"),
              Frelm::createUniqueFileName("report", "txt", path("missing")).toStdString());
}

TEST(FileSystemNames, FileErrorStrings)
{
    // Each known QFileDevice error has a fixed message.
    EXPECT_EQ(std::string("No error occurred"),
              Frelm::getFileErrorString(QFileDevice::NoError).toStdString());
    EXPECT_EQ(std::string("The file could not be opened"),
              Frelm::getFileErrorString(QFileDevice::OpenError).toStdString());
    EXPECT_EQ(std::string("The file could not be copied"),
              Frelm::getFileErrorString(QFileDevice::CopyError).toStdString());
    EXPECT_EQ(std::string("Unknown error"),
              Frelm::getFileErrorString(static_cast<QFileDevice::FileError>(15)).toStdString());
    EXPECT_EQ(std::string("Unknown error"),
              Frelm::getFileErrorString(static_cast<QFileDevice::FileError>(-1)).toStdString());
}

TEST(FileSystemFolders, UserFoldersFromStandardLocations)
{
    isolateUserFolders();
    // After isolation, the Documents folder equals Qt's writable Documents location.
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString(),
              FileSystem::getUserFolder(FileSystem::DocumentsFolder).toStdString());
    EXPECT_FALSE(FileSystem::getUserFolder(FileSystem::ApplicationSupportFolder).isEmpty());
    // An id with no mapped location gives an empty text, and so does the shared Documents folder.
    EXPECT_TRUE(FileSystem::getUserFolder(static_cast<FileSystem::DirectoryId>(7)).isEmpty());
    EXPECT_TRUE(FileSystem::getSharedFolder(FileSystem::DocumentsFolder).isEmpty());
}

// Catches what revealFileOnDisk hands to the desktop, so no file manager is started.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // The slot must be named "open", because setUrlHandler is given that method name and calls it
    // by name.
    void open(const QUrl &url) { urls.append(url); }
};

TEST_F(FileSystemTest, RevealOpensContainingFolderThroughUrlHandler)
{
    UrlCatcher catcher;
    // Routes every "file" URL to catcher.open until it is unset just after the call.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    // The file name contains quotes, a semicolon and spaces; the call must still hand over exactly
    // one URL, the containing folder as a local-file URL.
    writeFile("show \"quoted\"; rm -rf x.kop");
    FileSystem::revealFileOnDisk(path("show \"quoted\"; rm -rf x.kop"));
    QDesktopServices::unsetUrlHandler("file");

    ASSERT_EQ(1, catcher.urls.size());
    EXPECT_EQ(QUrl::fromLocalFile(QFileInfo(m_dir.path()).absoluteFilePath()),
              catcher.urls.front());
}

} // namespace

#include "file_system_test.moc"
