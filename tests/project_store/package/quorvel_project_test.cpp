/*
 * Tests the project package layer: the fixed header in front of every package, the design-project
 * class's upkeep of its working folder, and whole-project and per-controller packages built from a
 * real project database. Packages are checked by cutting off the 23 header bytes and listing or
 * unpacking the tar.gz body with packageEntries or FileArchive. The resource registry, the current
 * database and the lock-break decider are process-wide. The Package fixture therefore calls
 * isolateUserFolders once per suite, deactivates the registry's project and sets the current
 * database before each test, and clears the decider after each one, so no test inherits another's
 * state.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

#include "frelm_core/progress.h"
#include "package_test_support.h"
#include "project_store/archive/file_test_support.h"
#include "project_store/package/quorvel_project.h"
#include "project_store/resources/project_resource_manager.h"
#include "support/byte_compare.h"
#include "support/folder_snapshot.h"
#include "support/isolated_user_folders.h"

using namespace PackageTest;

namespace {

// Its sixteen bytes appear in the expected headers in the same order as its text form, so the hex
// rows can be checked against it by eye.
const QUuid projectUuid("{00112233-4455-6677-8899-aabbccddeeff}");

// --- header ----------------------------------------------------------------------------------

TEST(PackageHeader, WrittenAs23BytesAndReadBack)
{
    // Each row pairs a project type with the exact header expected, grouped as magic, version,
    // uuid and type byte. The -1 row shows that only the low byte of the type is written (FF) and
    // that reading gives -1 back, so the byte is read as signed.
    struct Row
    {
        QuorvelProjectType type;
        const char *hex;
    } rows[] = {
        {QuorvelDesignProject, "516F7276 0001 00112233445566778899AABBCCDDEEFF 00"},
        {QuorvelControllerPackage, "516F7276 0001 00112233445566778899AABBCCDDEEFF 04"},
        {-1, "516F7276 0001 00112233445566778899AABBCCDDEEFF FF"},
    };
    for (const Row &row : rows) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The header goes into a buffer, which is then closed and reopened read-only on the same
        // bytes, so the read starts at position 0 and sees exactly what was written.
        EXPECT_TRUE(QuorvelBaseProject::_writeHeader(buffer, projectUuid, row.type));
        EXPECT_TRUE(sameBytes(hexBytes(row.hex), bytes)) << int(row.type);

        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        QUuid uuid;
        // 99 matches no row, so a read that left the type alone would fail the check below.
        QuorvelProjectType type = 99;
        QString error = "unchanged";
        // The return is the number of header bytes consumed: 4 magic + 2 version + 16 uuid + 1
        // type = 23.
        EXPECT_EQ(23, QuorvelBaseProject::_readHeader(buffer, uuid, type, error));
        EXPECT_EQ(projectUuid, uuid);
        EXPECT_EQ(row.type, type);
        // A successful read never touches the error text.
        EXPECT_EQ(QStringLiteral("unchanged"), error);
    }
}

// Three kinds of result: -2 when the bytes end before a whole header and nothing is judged yet, -1
// with an error text when the bytes are there but wrong, and otherwise the count of bytes
// consumed. A wrong magic gives -1 as soon as four bytes are present, even when the whole input is
// shorter than a header. A version above 1 is too new. Version 0 has no type byte, so it consumes
// 22 and leaves the type alone.
TEST(PackageHeader, ReadResults)
{
    const char *uuidHex = "00112233445566778899AABBCCDDEEFF";
    struct Row
    {
        const char *what;
        QByteArray bytes;
        // What _readHeader returns for these bytes.
        int expected;
        const char *error;       // the text afterwards; "unchanged" when left alone
        QuorvelProjectType type; // afterwards; 7 when left alone
        // Whether the uuid holds projectUuid afterwards; otherwise it stays null. In the "version
        // 1 without the type" row the uuid is filled in before the missing type byte is found, yet
        // the result is still -2.
        bool uuidRead;
    } rows[] = {
        {"empty", QByteArray(), -2, "unchanged", 7, false},
        {"cut inside the magic", hexBytes("516F72"), -2, "unchanged", 7, false},
        {"only the magic", hexBytes("516F7276"), -2, "unchanged", 7, false},
        {"cut inside the version", hexBytes("516F7276 00"), -2, "unchanged", 7, false},
        {"cut inside the uuid", hexBytes("516F7276 0001 0011223344"), -2, "unchanged", 7, false},
        {"version 1 without the type", hexBytes("516F7276 0001") + hexBytes(uuidHex), -2,
         "unchanged", 7, true},
        {"another format", hexBytes("504B0304 1400 0000 0800"), -1, "Unrecognised file format", 7,
         false},
        {"another format, shorter than a header", hexBytes("00000000"), -1,
         "Unrecognised file format", 7, false},
        {"magic in the wrong byte order",
         hexBytes("76726F51 0001") + hexBytes(uuidHex) + hexBytes("00"), -1,
         "Unrecognised file format", 7, false},
        {"version 2", hexBytes("516F7276 0002") + hexBytes(uuidHex) + hexBytes("00"), -1,
         "File format is too new", 7, false},
        {"version 0xFFFF (compared unsigned)",
         hexBytes("516F7276 FFFF") + hexBytes(uuidHex) + hexBytes("00"), -1,
         "File format is too new", 7, false},
        {"version 0: no type byte",
         hexBytes("516F7276 0000") + hexBytes(uuidHex) + hexBytes("04 1F8B"), 22, "unchanged", 7,
         true},
        {"version 1", hexBytes("516F7276 0001") + hexBytes(uuidHex) + hexBytes("04 1F8B"), 23,
         "unchanged", 4, true},
    };
    for (const Row &row : rows) {
        QByteArray bytes = row.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QUuid uuid;
        // 7 is set before each read so that rows which must leave the type alone can expect 7
        // afterwards.
        QuorvelProjectType type = 7;
        QString error = "unchanged";
        EXPECT_EQ(row.expected, QuorvelBaseProject::_readHeader(buffer, uuid, type, error))
            << row.what;
        EXPECT_EQ(QString(row.error), error) << row.what;
        EXPECT_EQ(row.type, type) << row.what;
        EXPECT_EQ(row.uuidRead ? projectUuid : QUuid(), uuid) << row.what;
        // The body starts right after what the header consumed.
        if (row.expected > 0) {
            // The buffer is left just past the header, so the body can be read from there. For
            // version 0 it stops at 22, and the following 04 1F8B stays in the body instead of
            // being taken as a type.
            EXPECT_EQ(row.expected, buffer.pos()) << row.what;
        }
    }
}

// The instance methods use the project's own type member: writing puts the design type (0) in byte
// 22, and reading a controller header (type 04) overwrites project.type.
TEST(PackageHeader, ProjectWritesAndReadsItsOwnType)
{
    QuorvelOrinthProject project;
    EXPECT_EQ(QuorvelDesignProject, project.type);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    EXPECT_TRUE(project.writeHeader(buffer, projectUuid));
    EXPECT_EQ(23, bytes.size());
    EXPECT_EQ(char(0), bytes.at(22));

    QByteArray controller = hexBytes("516F7276 0001 00112233445566778899AABBCCDDEEFF 04");
    QBuffer in(&controller);
    in.open(QIODevice::ReadOnly);
    QUuid uuid;
    QString error;
    EXPECT_EQ(23, project.readHeader(in, uuid, error));
    EXPECT_EQ(QuorvelControllerPackage, project.type);
}

// --- expanded folder, parent path, lock question ------------------------------------------

TEST(ExpandedFolder, OldSceneFileIsRenamed)
{
    // validateExpandedWorkingFolder renames archive.qorv/palette.qorv to scene.qorv. A scene file
    // that is already there blocks the rename, and both files stay. It returns true in all three
    // rows. folderSnapshot maps relative paths to file contents, with "<dir>" for folders.
    struct Row
    {
        const char *what;
        std::vector<std::pair<QString, QByteArray>> before;
        std::map<std::string, std::string> after;
    } rows[] = {
        {"palette only",
         {{"palette.qorv", "P"}},
         {{"archive.qorv", "<dir>"}, {"archive.qorv/scene.qorv", "P"}}},
        // The rename fails because the target exists; both stay.
        {"both",
         {{"palette.qorv", "P"}, {"scene.qorv", "S"}},
         {{"archive.qorv", "<dir>"},
          {"archive.qorv/palette.qorv", "P"},
          {"archive.qorv/scene.qorv", "S"}}},
        {"neither",
         {{"layout.qorv", "L"}},
         {{"archive.qorv", "<dir>"}, {"archive.qorv/layout.qorv", "L"}}},
    };

    // One project object is reused across rows, while each row gets its own temporary folder.
    QuorvelOrinthProject project;
    for (const Row &row : rows) {
        QTemporaryDir dir;
        for (const auto &file : row.before)
            ASSERT_TRUE(writeFile(dir.path() + "/archive.qorv/" + file.first, file.second));
        EXPECT_TRUE(project.validateExpandedWorkingFolder(dir.path())) << row.what;
        EXPECT_EQ(row.after, TestSupport::folderSnapshot(dir.path())) << row.what;
    }
}

TEST(ProjectParentFolder, UnderTheUsersDataFolder)
{
    // The parent must lie under the isolated root and equal the application's local data location
    // plus "/projects/", trailing slash included, so folder names can be appended directly.
    const QString root = isolateUserFolders();
    QuorvelOrinthProject project;
    const QString parent = project.getWorkingFolderParentPath();
    EXPECT_TRUE(parent.startsWith(root)) << parent.toStdString();
    EXPECT_TRUE(parent.endsWith("/projects/")) << parent.toStdString();
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/projects/",
              parent);
}

// canBreakLock asks a static decider, and a null decider means no. Because the decider is static,
// the test sets it back to null so later tests do not inherit it.
TEST(ProjectLock, BrokenOnlyWhenTheDeciderSaysSo)
{
    QuorvelOrinthProject project;
    QuorvelOrinthProject::setLockBreakDecider(nullptr);
    EXPECT_FALSE(project.canBreakLock());
    QuorvelOrinthProject::setLockBreakDecider([] { return true; });
    EXPECT_TRUE(project.canBreakLock());
    QuorvelOrinthProject::setLockBreakDecider([] { return false; });
    EXPECT_FALSE(project.canBreakLock());
    QuorvelOrinthProject::setLockBreakDecider(nullptr);
}

TEST(ProjectUuid, NullWithoutADatabase)
{
    // The Package fixture makes the same call before each test; after it, getProjectUuid returns a
    // null uuid.
    Archive::setCurrentDatabase(0xFFFFFFFFu);
    QuorvelOrinthProject project;
    EXPECT_TRUE(project.getProjectUuid().isNull());
}

// --- working folder upkeep ---------------------------------------------------------------

class ProjectFolder : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Joins a name onto the temporary folder with a single separator.
    QString path(const QString &name) const { return dir.path() + "/" + name; }
    QTemporaryDir dir;
};

// The folder's timestamp is the modification time of archive.qorv/.quorvel_project, and it is an
// invalid QDateTime while that file is absent.
TEST_F(ProjectFolder, TimestampIsThatOfTheHiddenProjectFile)
{
    QuorvelOrinthProject project;
    EXPECT_FALSE(project.getWorkingFolderTimestamp(dir.path()).isValid());

    const QString hidden = path("archive.qorv/.quorvel_project");
    ASSERT_TRUE(writeFile(hidden, "meta"));
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1500000000, Qt::UTC);
    {
        // Opened in its own block so the handle is closed before the timestamp is read back.
        QFile file(hidden);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(when, project.getWorkingFolderTimestamp(dir.path()));
}

// The database folder and the io_modules, web_interface, custom_theme and custom_certificate
// folders go, while resources, framearrays and media_images stay. The loop runs both with and
// without archive.qorv: a missing database folder is no error and leaves the error text alone.
TEST_F(ProjectFolder, CleaningRemovesTheDatabaseAndTheReplacedFolders)
{
    const char *removed[] = {"io_modules/m.lua", "web_interface/index.html",
                             "custom_theme/theme.css", "custom_certificate/cert.pem"};
    const char *kept[] = {"resources/{a}.png", "framearrays/1.fa", "media_images/m.png"};

    for (bool withArchive : {true, false}) {
        QTemporaryDir folder;
        if (withArchive) {
            ASSERT_TRUE(writeFile(folder.path() + "/archive.qorv/misc.qorv", "x"));
        }
        for (const char *name : removed)
            ASSERT_TRUE(writeFile(folder.path() + "/" + name, "x"));
        for (const char *name : kept)
            ASSERT_TRUE(writeFile(folder.path() + "/" + name, "x"));

        QuorvelOrinthProject project;
        QString error = "unchanged";
        // False: nothing failed, the expansion goes on.
        EXPECT_FALSE(project.cleanExistingWorkingFolder(folder.path(), error)) << withArchive;
        EXPECT_EQ(QStringLiteral("unchanged"), error);
        EXPECT_EQ((std::map<std::string, std::string>{{"resources", "<dir>"},
                                                      {"resources/{a}.png", "x"},
                                                      {"framearrays", "<dir>"},
                                                      {"framearrays/1.fa", "x"},
                                                      {"media_images", "<dir>"},
                                                      {"media_images/m.png", "x"}}),
                  TestSupport::folderSnapshot(folder.path()))
            << withArchive;
    }
}

// copyResourcesFromProject replaces the target's resource folders with the source's, sub-folders
// and hidden files included. A folder the source lacks (framearrays here) is emptied but kept. The
// database folder and the lock file are left as they were. Both projects create their folders
// under the isolated parent with fresh uuids, so they cannot collide.
TEST_F(ProjectFolder, CopyingResourcesReplacesTheFoldersOfThisProject)
{
    isolateUserFolders();
    QuorvelOrinthProject source;
    QuorvelOrinthProject target;
    ASSERT_TRUE(source.createWorkingFolder(QUuid::createUuid(), QString(), nullptr));
    ASSERT_TRUE(target.createWorkingFolder(QUuid::createUuid(), QString(), nullptr));
    const QString from = source.getWorkingFolder();
    const QString to = target.getWorkingFolder();
    ASSERT_TRUE(writeFile(from + "/resources/{new}.png", "new"));
    ASSERT_TRUE(writeFile(from + "/media_images/sub/m.png", "m"));
    ASSERT_TRUE(writeFile(from + "/io_modules/.hidden", "h"));
    ASSERT_TRUE(writeFile(to + "/resources/{old}.png", "old"));
    ASSERT_TRUE(writeFile(to + "/framearrays/3.fa", "fa")); // the source has no such folder
    ASSERT_TRUE(writeFile(to + "/archive.qorv/misc.qorv", "db"));

    target.copyResourcesFromProject(source, nullptr);

    const auto after = TestSupport::folderSnapshot(to);
    // The lock file's contents vary from run to run, so the expected value copies whatever the
    // snapshot found. Only its presence is checked: if it is absent, "missing lock" cannot match.
    const std::map<std::string, std::string> expected = {
        {".lock", after.count(".lock") ? after.at(".lock") : "missing lock"},
        {"archive.qorv", "<dir>"},
        {"archive.qorv/misc.qorv", "db"},
        {"resources", "<dir>"},
        {"resources/{new}.png", "new"},
        {"framearrays", "<dir>"}, // emptied, but kept
        {"media_images", "<dir>"},
        {"media_images/sub", "<dir>"},
        {"media_images/sub/m.png", "m"},
        {"io_modules", "<dir>"},
        {"io_modules/.hidden", "h"},
    };
    EXPECT_EQ(expected, after);
}

// --- packages ------------------------------------------------------------------------------

// A test record that carries a frame array's content uuid, as the frame-array class will.
class FrameRecord : public FileTest::Record, public FrameArrayContent
{
public:
    // A null content uuid by default, for records whose content is of no interest.
    explicit FrameRecord(const QUuid &content = QUuid()) : content(content) {}
    // Clones copy the whole FrameRecord, so the content uuid survives every copy the archive makes
    // of the object.
    Archive::ObjectBase *clone() const override { return new FrameRecord(*this); }
    QUuid getContentUuid() const override { return content; }
    QUuid content;
};

// Adds all the given records to one array in a single EditContext, so either all of them commit or
// the commit throws. Each pair is an object id and the value stored in its record.
void commitRecords(std::uint32_t dbId, std::uint32_t arrayId,
                   const std::vector<std::pair<std::uint32_t, std::int32_t>> &records)
{
    Archive::EditContext ctx(dbId);
    for (const auto &record : records) {
        std::uint32_t objectId = record.first;
        Archive::addObject(arrayId, objectId, FileTest::newRecord(record.second), dbId);
    }
    ctx.commit();
}

// Reads a record's stored value from the given database rather than the current one.
std::int32_t recordValue(std::uint32_t dbId, std::uint32_t arrayId, std::uint32_t objectId)
{
    return FileTest::valueOf(Archive::get(arrayId, objectId, dbId));
}

class Package : public ::testing::Test
{
protected:
    // Once for the whole suite: several tests create working folders under the user data location.
    static void SetUpTestSuite() { isolateUserFolders(); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The registry is process-wide, so a project left active by an earlier test would
        // otherwise carry its resources and usages into this one.
        ProjectResourceManager::get().deactivateProject();
        Archive::setCurrentDatabase(0xFFFFFFFFu);
    }
    void TearDown() override
    {
        ProjectResourceManager::get().deactivateProject();
        // ExpansionIntoAnOldFolderCleansItFirst installs a decider that captures a local variable,
        // so it must not outlive that test.
        QuorvelOrinthProject::setLockBreakDecider(nullptr);
    }
    QString path(const QString &name) const { return dir.path() + "/" + name; }

    QTemporaryDir dir;
};

// A full save and reopen: a database in three arrays (0, 23, 7) carrying projectUuid, two embedded
// resources and one used font. After compressWorkingFolder the header carries the design type and
// the uuid. The body lists the database folder first and the two embedded resources last. A second
// project then expands the package into the folder named after the package path and the uuid read
// from its header, and every record reads back.
TEST_F(Package, RoundTripThroughAPackageFile)
{
    const QString package = path("show.qorvp");
    QUuid imageKey;
    QUuid clipKey;
    {
        QuorvelOrinthProject project;
        ASSERT_TRUE(project.createWorkingFolder(projectUuid, QString(), nullptr));
        ProjectDatabase database(project.getWorkingFolder(), false);
        // Gives the database the test's uuid, so the reopened database and the expanded project
        // both report projectUuid.
        Archive::mutateDatabaseUniqueId(projectUuid, database.id);
        commitRecords(database.id, 0, {{0, 10}, {12, 112}});
        commitRecords(database.id, 23, {{0, 20}, {1, 21}});
        commitRecords(database.id, 7, {{5, 75}});
        Archive::updateDatabase(database.id);

        // Two used resources of the embedded types and a font, which stays outside.
        ASSERT_TRUE(writeFile(path("image.png"), "PNG image bytes"));
        ASSERT_TRUE(writeFile(path("clip.tar.gz"), "a media clip"));
        ASSERT_TRUE(writeFile(path("font.ttf"), "a font"));
        ProjectResourceManager &registry = ProjectResourceManager::get();
        imageKey = registry.getResourceKey(path("image.png"));
        clipKey = registry.getResourceKey(path("clip.tar.gz"));
        const QUuid fontKey = registry.getResourceKey(path("font.ttf"));
        registry.modifyUsage(imageKey, LayoutImageResource, true);
        registry.modifyUsage(clipKey, MediaClipResource, true);
        registry.modifyUsage(fontKey, FontResource, true);
        // Only the image and clip types are embedded; the font is used but stays outside the
        // package. embeddedResourceTypes records the mask that was passed.
        project.embedResources(LayoutImageResource | MediaClipResource, registry);
        EXPECT_EQ(ResourceTypes(LayoutImageResource | MediaClipResource),
                  project.embeddedResourceTypes);

        ProgressHandler progress(nullptr, nullptr, nullptr);
        ASSERT_TRUE(project.compressWorkingFolder(package, progress))
            << project.getLastError().toStdString();

        const QByteArray bytes = readFile(package);
        EXPECT_TRUE(sameBytes(hexBytes("516F7276 0001 00112233445566778899AABBCCDDEEFF 00"),
                              bytes.left(23)));
        // The database folder first, then the resources in the registry's order.
        const QStringList names = packageEntries(bytes, 23);
        // Four at least: the project file, layout.qorv and the two resources.
        ASSERT_GE(names.size(), 4);
        EXPECT_EQ(QStringLiteral("archive.qorv"), names.first().section('/', 0, 0));
        EXPECT_TRUE(names.contains("archive.qorv/.quorvel_project"));
        EXPECT_TRUE(names.contains("archive.qorv/layout.qorv"));
        // Resources are stored under resources/ by key plus the original extension, and the double
        // ".tar.gz" is kept whole.
        EXPECT_EQ(QStringList({"resources/" + imageKey.toString() + ".png",
                               "resources/" + clipKey.toString() + ".tar.gz"}),
                  names.mid(names.size() - 2));
        for (int i = 0; i < names.size() - 2; ++i)
            EXPECT_TRUE(names[i].startsWith("archive.qorv")) << names[i].toStdString();
        ProjectResourceManager::get().deactivateProject();
    }

    QuorvelOrinthProject expanded;
    ASSERT_EQ(0, expanded.expandProjectToWorkingFolder(package, nullptr))
        << expanded.getLastError().toStdString();
    // Unlike the base class, which reads no header, the name uses the uuid taken from the package
    // header.
    const QString folder = expanded.getWorkingFolderParentPath()
                           + ProjectWorkingFolder::workingFolderName(package, projectUuid);
    EXPECT_EQ(folder, expanded.getWorkingFolder());
    EXPECT_EQ(QuorvelDesignProject, expanded.type);

    EXPECT_EQ(QByteArray("PNG image bytes"),
              readFile(folder + "/resources/" + imageKey.toString() + ".png"));
    EXPECT_EQ(QByteArray("a media clip"),
              readFile(folder + "/resources/" + clipKey.toString() + ".tar.gz"));
    // Exactly two files: the unembedded font was not packed.
    EXPECT_EQ(2, QDir(folder + "/resources").entryList(QDir::Files).size());

    ProjectDatabase reopened(folder, true);
    EXPECT_EQ(projectUuid, Archive::getDatabaseUniqueId(reopened.id));
    EXPECT_EQ(projectUuid, expanded.getProjectUuid());
    EXPECT_EQ(10, recordValue(reopened.id, 0, 0));
    EXPECT_EQ(112, recordValue(reopened.id, 0, 12));
    EXPECT_EQ(20, recordValue(reopened.id, 23, 0));
    EXPECT_EQ(21, recordValue(reopened.id, 23, 1));
    EXPECT_EQ(75, recordValue(reopened.id, 7, 5));
    // Array 0 holds the two records committed to it, ids 0 and 12.
    EXPECT_EQ(2u, Archive::getArrayObjectCount(0, reopened.id));
}

// compressProjectInternal writes only the body (no header), reports progress 0 to 5 of 5, and
// overwrites the size estimate rather than adding to it: the starting 12345 is not part of the
// expected total.
TEST_F(Package, WholeProjectBodyProgressAndSize)
{
    QuorvelOrinthProject project;
    ASSERT_TRUE(project.createWorkingFolder(QUuid::createUuid(), QString(), nullptr));
    ProjectDatabase database(project.getWorkingFolder(), false);
    commitRecords(database.id, 23, {{0, 20}});
    Archive::updateDatabase(database.id);

    std::vector<TestSupport::ProgressReport> reports;
    ProgressHandler progress(&TestSupport::recordProgress, nullptr, &reports);

    QByteArray body;
    QBuffer buffer(&body);
    buffer.open(QIODevice::WriteOnly);
    quint64 size = 12345;
    ASSERT_TRUE(project.compressProjectInternal(buffer, size, progress));

    EXPECT_EQ(
        (std::vector<TestSupport::ProgressReport>{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}),
        reports);

    // The size is every file of the database folder rounded up to 4096-byte blocks.
    quint64 expected = 0;
    const QFileInfoList files =
        QDir(project.getWorkingFolder() + "/archive.qorv")
            .entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : files)
        expected += (quint64(file.size()) + 4095) / 4096 * 4096;
    EXPECT_GT(expected, 0u);
    EXPECT_EQ(expected, size);

    const QStringList names = packageEntries(body, 0);
    // One extra entry for the "archive.qorv/" folder itself.
    EXPECT_EQ(files.size() + 1, names.size()); // the folder entry and its files
    for (const QString &name : names)
        EXPECT_TRUE(name.startsWith("archive.qorv")) << name.toStdString();
}

// web_interface and custom_theme are packed when present, each as a folder entry ending in '/'
// followed by its files. The other folders written here stay out, as the comment below says.
TEST_F(Package, CustomFoldersGoInWhenPresent)
{
    QuorvelOrinthProject project;
    ASSERT_TRUE(project.createWorkingFolder(QUuid::createUuid(), QString(), nullptr));
    const QString folder = project.getWorkingFolder();
    ASSERT_TRUE(writeFile(folder + "/archive.qorv/misc.qorv", "db"));
    ASSERT_TRUE(writeFile(folder + "/web_interface/index.html", "w"));
    ASSERT_TRUE(writeFile(folder + "/custom_theme/theme.css", "t"));
    // Never packed: media images, I/O modules and resource files no entry names.
    ASSERT_TRUE(writeFile(folder + "/media_images/m.png", "m"));
    ASSERT_TRUE(writeFile(folder + "/io_modules/m.lua", "l"));
    ASSERT_TRUE(writeFile(folder + "/resources/{stray}.png", "s"));

    QByteArray body;
    QBuffer buffer(&body);
    buffer.open(QIODevice::WriteOnly);
    quint64 size = 0;
    ProgressHandler progress(nullptr, nullptr, nullptr);
    ASSERT_TRUE(project.compressProjectInternal(buffer, size, progress));
    EXPECT_EQ(QStringList({"archive.qorv/", "archive.qorv/misc.qorv", "custom_theme/",
                           "custom_theme/theme.css", "web_interface/", "web_interface/index.html"}),
              packageEntries(body, 0));
}

// The same three steps for each row: an old package is written, then a save is tried. Only the
// fault-free save replaces it. A missing database folder or a cancelled progress leaves the old
// bytes as they were. In every case the folder afterwards holds the target alone, so no temporary
// file is left.
TEST_F(Package, FailedSaveLeavesTheOldPackageUntouched)
{
    const QString package = path("show.qorvp");
    const QByteArray previous = "previous package, byte for byte";

    enum Fault { NoFault, MissingDatabaseFolder, Cancelled };
    struct Row
    {
        const char *what;
        Fault fault;
    } rows[] = {
        // Without the database folder the package would hold no project at all.
        {"missing database folder", MissingDatabaseFolder},
        {"cancelled", Cancelled},
        {"no fault", NoFault},
    };
    for (const Row &row : rows) {
        ASSERT_TRUE(writeFile(package, previous));
        QuorvelOrinthProject project;
        ASSERT_TRUE(project.createWorkingFolder(QUuid::createUuid(), QString(), nullptr));
        if (row.fault != MissingDatabaseFolder) {
            ASSERT_TRUE(writeFile(project.getWorkingFolder() + "/archive.qorv/misc.qorv", "db"));
        }
        ProgressHandler progress(nullptr, nullptr, nullptr);
        // Cancelled before the call, so this save must fail and leave the old package in place.
        if (row.fault == Cancelled)
            progress.cancel();

        const bool saved = project.compressWorkingFolder(package, progress);
        EXPECT_EQ(row.fault == NoFault, saved) << row.what;
        if (row.fault == NoFault) {
            EXPECT_EQ(QStringList({"archive.qorv/", "archive.qorv/misc.qorv"}),
                      packageEntries(readFile(package), 23));
        } else {
            EXPECT_TRUE(sameBytes(previous, readFile(package))) << row.what;
        }
        // Hidden files are listed too, so a leftover temporary file with a leading dot would also
        // fail this.
        EXPECT_EQ(QStringList({"show.qorvp"}),
                  QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            << row.what;
    }
}

TEST_F(Package, UnwritableTargetReportsTheError)
{
    ASSERT_TRUE(writeFile(path("file"), "x"));
    QuorvelOrinthProject project;
    ASSERT_TRUE(project.createWorkingFolder(QUuid::createUuid(), QString(), nullptr));
    ASSERT_TRUE(writeFile(project.getWorkingFolder() + "/archive.qorv/misc.qorv", "db"));
    ProgressHandler progress(nullptr, nullptr, nullptr);
    // A path below a regular file cannot be opened, and the error text carries the system error
    // number and message.
    EXPECT_FALSE(project.compressWorkingFolder(path("file/show.qorvp"), progress));
    EXPECT_EQ(QStringLiteral("Error 20 (Not a directory)"), project.getLastError());
}

// Two failures that return 1. A package with the wrong magic is rejected at the header: the error
// is set and no working folder is chosen. A package whose entry climbs out of the folder writes
// nothing outside it. Its working folder is still named from the path and header uuid, but the
// lock is given up, unlike the base-class expansion, which keeps an unpacked folder locked.
TEST_F(Package, ExpansionFailures)
{
    // A package whose body climbs out of the working folder.
    const QByteArray hostile =
        packageBytes(projectUuid, {{"archive.qorv/misc.qorv", QByteArray("db")},
                                   {"../evil.txt", QByteArray("evil")}});
    ASSERT_FALSE(hostile.isEmpty());
    ASSERT_TRUE(writeFile(path("hostile.qorvp"), hostile));
    // The magic is wrong even though these bytes are fewer than a whole header, so the header read
    // reports -1 rather than waiting for more.
    ASSERT_TRUE(writeFile(path("zip.qorvp"), hexBytes("504B0304 1400 0000 0800 0000")));

    QuorvelOrinthProject project;
    EXPECT_EQ(1, project.expandProjectToWorkingFolder(path("zip.qorvp"), nullptr));
    EXPECT_EQ(QStringLiteral("Unrecognised file format"), project.getLastError());
    EXPECT_TRUE(project.getWorkingFolder().isEmpty());

    EXPECT_EQ(1, project.expandProjectToWorkingFolder(path("hostile.qorvp"), nullptr));
    const QString parent = project.getWorkingFolderParentPath();
    EXPECT_FALSE(QFileInfo::exists(parent + "evil.txt"));
    EXPECT_EQ(parent + ProjectWorkingFolder::workingFolderName(path("hostile.qorvp"), projectUuid),
              project.getWorkingFolder());
    // Released: the folder is not this instance's any more.
    EXPECT_FALSE(QFileInfo::exists(project.getWorkingFolder() + "/.lock"));
}

// An old folder of the same name, with a dead lock, is reused: its lock is taken over without
// asking, its stale database file is removed before the new body is unpacked, and its resources
// folder is kept.
TEST_F(Package, ExpansionIntoAnOldFolderCleansItFirst)
{
    const QByteArray bytes =
        packageBytes(projectUuid, {{"archive.qorv/misc.qorv", QByteArray("new")}});
    ASSERT_FALSE(bytes.isEmpty());
    const QString package = path("show.qorvp");
    ASSERT_TRUE(writeFile(package, bytes));

    int questions = 0;
    // Counts questions and refuses, so any call would show up in questions and also make the
    // expansion fail.
    QuorvelOrinthProject::setLockBreakDecider([&questions] {
        ++questions;
        return false;
    });
    QuorvelOrinthProject project;
    const QString folder = project.getWorkingFolderParentPath()
                           + ProjectWorkingFolder::workingFolderName(package, projectUuid);
    ASSERT_TRUE(writeFile(folder + "/archive.qorv/stale.qorv", "stale"));
    ASSERT_TRUE(writeFile(folder + "/resources/{kept}.png", "kept"));
    writeDeadLock(folder); // left by an instance that has ended

    EXPECT_EQ(0, project.expandProjectToWorkingFolder(package, nullptr));
    EXPECT_EQ(0, questions);
    EXPECT_FALSE(QFileInfo::exists(folder + "/archive.qorv/stale.qorv"));
    EXPECT_EQ(QByteArray("new"), readFile(folder + "/archive.qorv/misc.qorv"));
    EXPECT_EQ(QByteArray("kept"), readFile(folder + "/resources/{kept}.png"));
}

// A per-controller package built from a custom array table. Frame array 9 holds object 3 whose
// content uuid the receiver already has, and array 100 holds one cue-list record. Frame files
// named id.controller.ffa go into the package as id.fa, and only those of the chosen controller. A
// known content is packed as an empty placeholder. Controller 1 has no arrays of its own, so its
// save returns false, yet the other entries and the manifest are still written.
TEST_F(Package, ControllerPackage)
{
    // Arrays 100 and 200 hold controller 0's cue lists and frame arrays; controller 1 has
    // none.
    static const Archive::ArrayInitialiser rows[] = {
        {0, 0x80000000u, QStringLiteral("misc"), 15},
        {9, 0x80000000u, QStringLiteral("frame_array"), 1000},
        {15, 0x80000000u, QStringLiteral("cuelist"), 500},
        {100, 0x80000000u, QStringLiteral("controller0_cuelist"), 500},
        {200, 0x80000000u, QStringLiteral("controller0_frame_array"), 1000},
        {0xFFFFFFFFu, 0, QString(), 0},
    };
    QuorvelOrinthProject project;
    ASSERT_TRUE(project.createWorkingFolder(projectUuid, QString(), nullptr));
    const QString folder = project.getWorkingFolder();
    // The table ends with the row whose id is 0xFFFFFFFFu.
    ProjectDatabase database(folder, false, rows);
    Archive::mutateDatabaseUniqueId(projectUuid, database.id);
    const QUuid knownContent("{aaaaaaaa-0000-0000-0000-000000000001}");
    {
        Archive::EditContext ctx(database.id);
        std::uint32_t id = 3;
        Archive::addObject(9, id,
                           Archive::ObjectPtr<Archive::ObjectBase>(new FrameRecord(knownContent)),
                           database.id);
        ctx.commit();
    }
    commitRecords(database.id, 100, {{0, 1000}});
    Archive::updateDatabase(database.id, true);
    ASSERT_TRUE(QDir().mkpath(folder + "/archive.qorv/blocks"));             // sub-folders stay out
    ASSERT_TRUE(writeFile(folder + "/framearrays/3.0.ffa", "known frames")); // receiver has them
    ASSERT_TRUE(writeFile(folder + "/framearrays/4.0.ffa", "frames of 4"));  // no frame array 4
    ASSERT_TRUE(writeFile(folder + "/framearrays/3.1.ffa", "controller 1")); // another controller

    struct Case
    {
        std::int32_t controller;
        bool expected;
        QStringList entries;
    } cases[] = {
        {0,
         true,
         {"archive.qorv/.quorvel_project", "archive.qorv/controller0_cuelist.qorv",
          "archive.qorv/controller0_frame_array.qorv", "archive.qorv/misc.qorv",
          "archive.qorv/cuelist.qorv", "archive.qorv/frame_array.qorv", "framearrays/3.fa",
          "framearrays/4.fa", ".migration"}},
        // The filtered arrays are missing: the package fails, but the rest is written.
        {1,
         false,
         {"archive.qorv/.quorvel_project", "archive.qorv/controller0_cuelist.qorv",
          "archive.qorv/controller0_frame_array.qorv", "archive.qorv/misc.qorv", "framearrays/3.fa",
          ".migration"}},
    };
    for (Case &c : cases) {
        // The controller number and manifestValue reappear in .migration, as the two four-byte
        // fields at its end.
        QuorvelOrinthProject::Filter filter;
        filter.controller = c.controller;
        filter.manifestValue = 7;
        filter.presentKeys = {knownContent};
        std::vector<TestSupport::ProgressReport> reports;
        ProgressHandler progress(&TestSupport::recordProgress, nullptr, &reports);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        quint64 size = 0;
        EXPECT_EQ(c.expected,
                  project.saveProjectForController(filter, &buffer, true, size, progress))
            << c.controller;
        // The header carries the controller package type even when the save fails.
        EXPECT_EQ(char(QuorvelControllerPackage), bytes.at(22));
        EXPECT_EQ(c.entries, packageEntries(bytes, 23)) << c.controller;
        EXPECT_EQ((std::vector<TestSupport::ProgressReport>{
                      {0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}}),
                  reports);
        // The temporary array files are gone again.
        EXPECT_FALSE(QFileInfo::exists(folder + "/controller0_cuelist.qorv"));

        // The known frame array is an empty placeholder; the manifest names the filter.
        QTemporaryDir unpacked;
        QByteArray body = bytes.mid(23);
        QBuffer in(&body);
        in.open(QIODevice::ReadOnly);
        FileArchive archive;
        ASSERT_TRUE(archive.open(FileArchive::Read, in, FileArchive::TarGz));
        ASSERT_TRUE(archive.readContents(unpacked.path()));
        // Empty because the frame array's content uuid is in presentKeys.
        EXPECT_EQ(QByteArray(), readFile(unpacked.path() + "/framearrays/3.fa"));
        // The two controllers' manifests differ only in the controller field (0 or 1); both end in
        // the manifestValue 7 set in the filter.
        EXPECT_TRUE(sameBytes(hexBytes(c.controller == 0 ? "4B657370 0001 00000000 00000007"
                                                         : "4B657370 0001 00000001 00000007"),
                              readFile(unpacked.path() + "/.migration")));
        if (c.controller == 0) {
            EXPECT_EQ(QByteArray("frames of 4"), readFile(unpacked.path() + "/framearrays/4.fa"));
        }
    }
}

} // namespace
