/*
 * Tests the project schema's on-disk forms and its array table. The metadata block and the
 * migration record are written to bytes and read back, through QDataStream and through the
 * BinaryOutStream/BinaryInStream pair. The remaining tests build a project database from the array
 * table with ProjectDatabase, whose constructor initialises it and whose destructor cleans it up.
 * Edits run inside an EditContext that is committed before the database is updated or read again.
 * Saved projects go to a QTemporaryDir, so no test touches a real folder.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <set>

#include "frelm_core/binary_stream.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"
#include "project_store/archive/directory.h"
#include "project_store/schema/metadata.h"
#include "project_store/schema/project_schema.h"
#include "support/byte_compare.h"

using namespace Archive;

namespace {

// Serialises with the QDataStream defaults; the hex expectations below are in that layout.
QByteArray metadataBytes(const ArchiveMetaData &metadata)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << metadata;
    return bytes;
}

// The revision is seeded with "kept" before reading, so a test can tell whether the read overwrote
// it. When status is given, it receives the stream's status after the read.
ArchiveMetaData readMetadata(const QByteArray &bytes, QDataStream::Status *status = nullptr)
{
    ArchiveMetaData metadata;
    metadata.revision = QStringLiteral("kept");
    QDataStream stream(bytes);
    stream >> metadata;
    if (status)
        *status = stream.status();
    return metadata;
}

// Writes the record into a QBuffer over the returned array and closes the stream before the bytes
// are handed back.
QByteArray migrationBytes(const MigrationData &data)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BinaryOutStream out;
    out.setBuffer(buffer);
    out << data;
    out.close();
    return bytes;
}

// Reads from a copy, because the QBuffer here is opened over a non-const array. The data argument
// is the starting value, so a test can see which fields a read leaves untouched.
MigrationData readMigration(const QByteArray &bytes, MigrationData data = MigrationData())
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BinaryInStream in;
    in.setBuffer(buffer);
    in >> data;
    return data;
}

// Returns the code of the archive_exception that operation throws, or -1 when it throws none.
// Exceptions of any other type propagate.
int errorOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const archive_exception &e) {
        return e.code();
    }
    return -1;
}

// A project database made from the array table.
class ProjectDatabase
{
public:
    // The returned id names this database in every later store call, and the destructor hands the
    // same id back to cleanupDatabase.
    ProjectDatabase() : id(initialiseDatabase(Quorvel::projectDatabaseInitialiser(), arrayInit)) {}
    ~ProjectDatabase() { cleanupDatabase(id); }
    std::uint32_t id;
};

// A minimal object used to fill arrays, since addObject needs a concrete ObjectBase.
class Plain : public ObjectBase
{
public:
    ObjectBase *clone() const override { return new Plain(*this); }
};

} // namespace

// Traced layout: 00000001 is the block version, 00000004 the byte length of the software version,
// and 02040400 its four bytes. 0000000A is the revision's byte length (five UTF-16 characters),
// followed by the characters, so 4+4+4+4+10 = 26 bytes. A null QString writes FFFFFFFF as its
// length instead.
TEST(ArchiveMetaData, BytesOfTheBlock)
{
    const QByteArray withRevision =
        hexBytes("00000001 00000004 02040400 0000000A 0032 0030 0037 0034 0031");
    EXPECT_EQ(26, withRevision.size());
    EXPECT_TRUE(sameBytes(
        withRevision,
        metadataBytes(ArchiveMetaData(1, SoftwareVersion(2, 4, 4, 0), QStringLiteral("20741")))));
    EXPECT_TRUE(
        sameBytes(hexBytes("00000001 00000004 02040400 FFFFFFFF"),
                  metadataBytes(ArchiveMetaData(1, SoftwareVersion(2, 4, 4, 0), QString()))));

    // Reading the 26 bytes back recovers every field.
    const ArchiveMetaData read = readMetadata(withRevision);
    EXPECT_EQ(1, read.version);
    EXPECT_EQ(SoftwareVersion(2, 4, 4, 0), read.softwareVersion);
    EXPECT_EQ(QStringLiteral("20741"), read.revision);
}

// The cases pin how the release byte is read: every value below 0x40 comes back as 0, and 0x40 and
// above come back unchanged.
TEST(ArchiveMetaData, ReleaseBytesAndOldLayouts)
{
    struct Case
    {
        unsigned char release;
        unsigned char expected;
    };
    for (const Case &c : {Case{0x00, 0x00}, Case{0x01, 0x00}, Case{0x21, 0x00}, Case{0x3F, 0x00},
                          Case{0x40, 0x40}, Case{0x85, 0x85}, Case{0xC3, 0xC3}}) {
        QByteArray bytes = hexBytes("00000001 00000004 020404");
        bytes.append(char(c.release));
        bytes += hexBytes("FFFFFFFF");
        EXPECT_EQ(c.expected, readMetadata(bytes).softwareVersion.release) << int(c.release);
    }
    // Version 0 ends after the software version; the revision stays as it was.
    QDataStream::Status status;
    // A version-0 block with a four-byte software version and no revision field still reads with
    // status Ok.
    const ArchiveMetaData old = readMetadata(hexBytes("00000000 00000004 01020300"), &status);
    EXPECT_EQ(QDataStream::Ok, status);
    EXPECT_EQ(QStringLiteral("kept"), old.revision);
    EXPECT_EQ(SoftwareVersion(1, 2, 3, 0), old.softwareVersion);
    // A short software version gives 0 for each missing byte.
    EXPECT_EQ(SoftwareVersion(7, 0, 0, 0),
              readMetadata(hexBytes("00000000 00000001 07")).softwareVersion);
}

// The metadata is overwritten whatever it held before, here 64 bytes of 'x', while the path is
// left as given.
TEST(ArchiveMetaData, OpenInitialiserCarriesThisBuild)
{
    OpenInitialiser init;
    init.metadata = QByteArray(64, 'x');
    init.path = QStringLiteral("somewhere");
    Quorvel::initialiseOpenInitialiser(init);
    EXPECT_EQ(metadataBytes(ArchiveMetaData(1, SoftwareVersion::currentVersion,
                                            BuildInfo::getBuildRevision())),
              init.metadata);
    EXPECT_EQ(QStringLiteral("somewhere"), init.path);
    EXPECT_EQ(SoftwareVersion(2, 4, 4, 0), SoftwareVersion::currentVersion);
    // The build revision must parse as an unsigned number, and the build date and time have fixed
    // lengths of 11 and 8.
    bool numeric = false;
    BuildInfo::getBuildRevision().toUInt(&numeric);
    EXPECT_TRUE(numeric);
    EXPECT_EQ(11, BuildInfo::getBuildDate().size());
    EXPECT_EQ(8, BuildInfo::getBuildTime().size());
}

// The record is 14 bytes: the four-byte magic, the 16-bit record version 0001, and two 32-bit
// filter words. A default record writes both words as FFFFFFFF.
TEST(MigrationData, FourteenBytesAndRoundTrip)
{
    const QByteArray whole = hexBytes("4B657370 0001 FFFFFFFF FFFFFFFF");
    EXPECT_EQ(QByteArray("Kesp"), whole.left(4));
    EXPECT_TRUE(sameBytes(whole, migrationBytes(MigrationData())));

    MigrationData filtered;
    filtered.firstFilterWord = 3;
    filtered.secondFilterWord = 0x12345678;
    const MigrationData read = readMigration(migrationBytes(filtered));
    EXPECT_TRUE(read.valid);
    EXPECT_EQ(3u, read.firstFilterWord);
    EXPECT_EQ(0x12345678u, read.secondFilterWord);
}

TEST(MigrationData, OtherRecordVersionsAndMagics)
{
    MigrationData before;
    before.firstFilterWord = 11;
    before.secondFilterWord = 22;
    // A version-0 record carries only the first word. Reading it sets valid, takes 5 as the first
    // word and clears the second to 0, although it was seeded with 22.
    const MigrationData v0 = readMigration(hexBytes("4B657370 0000 00000005"), before);
    EXPECT_TRUE(v0.valid);
    EXPECT_EQ(5u, v0.firstFilterWord);
    EXPECT_EQ(0u, v0.secondFilterWord);

    // An unknown record version (0002) or a different magic clears valid and leaves both words at
    // their seeded 11 and 22.
    for (const char *hex : {"4B657370 0002 00000005 00000006", "4B657371 0001 00000005 00000006"}) {
        MigrationData seeded = before;
        seeded.valid = true;
        const MigrationData read = readMigration(hexBytes(hex), seeded);
        EXPECT_FALSE(read.valid) << hex;
        EXPECT_EQ(11u, read.firstFilterWord);
        EXPECT_EQ(22u, read.secondFilterWord);
    }
}

// Walks rows until the end marker FFFFFFFF. Each row must have options 0x80000000 and a unique id
// no greater than 42, so the 42 rows are ids 0 to 42 without 37.
TEST(ArrayTable, FortyTwoRowsAndTheEndRow)
{
    std::set<std::uint32_t> ids;
    std::uint32_t rows = 0;
    for (const ArrayInitialiser *row = arrayInit; row->arrayId != 0xFFFFFFFFu; ++row) {
        EXPECT_EQ(0x80000000u, row->options) << row->arrayId;
        EXPECT_TRUE(ids.insert(row->arrayId).second) << row->arrayId;
        EXPECT_LE(row->arrayId, 42u);
        ++rows;
    }
    EXPECT_EQ(42u, rows);
    EXPECT_EQ(0u, ids.count(37));
    // The end row sits right after the 42 real rows and has no name.
    const ArrayInitialiser &end = arrayInit[42];
    EXPECT_EQ(0xFFFFFFFFu, end.arrayId);
    EXPECT_TRUE(end.name.isEmpty());
    // First, last and a few rows between.
    EXPECT_EQ(QStringLiteral("misc"), arrayInit[0].name);
    EXPECT_EQ(15u, arrayInit[0].capacity);
    EXPECT_EQ(34u, arrayInit[2].arrayId);
    EXPECT_EQ(QStringLiteral("fixture_model"), arrayInit[2].name);
    EXPECT_EQ(26u, arrayInit[38].arrayId);
    EXPECT_EQ(163840u, arrayInit[38].capacity);
    EXPECT_EQ(QStringLiteral("user_interface_state"), arrayInit[41].name);
    EXPECT_EQ(12u, arrayInit[41].capacity);
}

// The database keeps its arrays in table order, and its settings are fixed by the project
// initialiser.
TEST(ArrayTable, ProjectDatabaseFromTheTable)
{
    ProjectDatabase project;
    Database *db = getDb(project.id);
    ASSERT_EQ(42u, db->arraysInTableOrder().size());
    for (std::size_t i = 0; i < 42; ++i)
        EXPECT_EQ(arrayInit[i].arrayId, db->arraysInTableOrder()[i]->getArrayId());
    EXPECT_EQ(QStringLiteral("Quorvel"), db->getName());
    EXPECT_EQ(146, db->getStreamVersion());
    EXPECT_FALSE(db->isSingleFile());
    EXPECT_TRUE(db->isBinary());
    EXPECT_EQ(QStringLiteral(".quorvel_project"), db->getHiddenFileName());
    EXPECT_EQ(2147483647, db->getAutoSaveDelay());
    EXPECT_EQ(2147483647, db->getLongestAutoSaveDelay());

    // Capacity 163840 allows ids 0 to 163839. Asking for 163839 keeps that id, while 163840 throws
    // IdAllocationFailedOnAdd.
    EXPECT_EQ(163840u, getArrayCapacity(26, project.id));
    {
        EditContext ctx(project.id);
        std::uint32_t top = 163839;
        addObject(26, top, ObjectPtr<ObjectBase>(new Plain), project.id);
        EXPECT_EQ(163839u, top);
        std::uint32_t beyond = 163840;
        EXPECT_EQ(IdAllocationFailedOnAdd, errorOf([&] {
                      addObject(26, beyond, ObjectPtr<ObjectBase>(new Plain), project.id);
                  }));
        // The failed add threw inside the lambda, so the context is still live and commits the
        // first object.
        ctx.commit();
    }
    // Id 37 is the gap in the table, so both lookup paths throw ArrayNotPresent.
    EXPECT_EQ(ArrayNotPresent, errorOf([&] { getDb(project.id)->findArray(37); }));
    EXPECT_EQ(ArrayNotPresent, errorOf([&] { get(37, 0, project.id); }));
}

TEST(ArrayTable, AProjectDatabaseSavesAndOpens)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(Quorvel::archiveFolderName);
    ProjectDatabase project;
    OpenInitialiser init;
    init.path = folder;
    init.streamVersion = Quorvel::archiveVersion;
    // With openExisting false, the open creates a new project at the path.
    init.openExisting = false;
    // Filled before openDatabase, so the metadata written is this build's.
    Quorvel::initialiseOpenInitialiser(init);
    openDatabase(init, project.id);
    {
        EditContext ctx(project.id);
        std::uint32_t id = Quorvel::MiscTriggerDirectory;
        auto *directory = new TriggerDirectory;
        addObject(0, id, ObjectPtr<ObjectBase>(directory), project.id);
        ctx.commit();
    }
    // Writes the arrays that changed and the hidden file, which the checks below find on disk.
    updateDatabase(project.id);
    EXPECT_TRUE(QFileInfo(folder + "/misc.qorv").isFile());
    // Only arrays with changes are written.
    EXPECT_FALSE(QFileInfo::exists(folder + "/interface_control.qorv"));
    EXPECT_TRUE(QFileInfo(folder + "/" + Quorvel::archiveHiddenFileName).isFile());

    ProjectDatabase reopened;
    OpenInitialiser again;
    again.path = folder;
    again.streamVersion = Quorvel::archiveVersion;
    openDatabase(again, reopened.id);
    // The second open reads back into again.metadata the bytes that the first open wrote.
    EXPECT_EQ(init.metadata, again.metadata);
    ConstObjectPtr<TriggerDirectory> directory = get(0, Quorvel::MiscTriggerDirectory, reopened.id);
    EXPECT_TRUE(directory.hasObject());
}

TEST(ArrayTable, NamesOfTheProjectFiles)
{
    EXPECT_EQ(QStringLiteral("archive.qorv"), Quorvel::archiveFolderName);
    EXPECT_EQ(QStringLiteral(".quorvel_project"), Quorvel::archiveHiddenFileName);
    EXPECT_EQ(QStringLiteral(".migration"), migrationFileName);
    EXPECT_EQ(QStringLiteral("resources"), Quorvel::projectResourcesFolderName);
    EXPECT_EQ(QStringLiteral("media_images"), Quorvel::projectMediaImagesFolderName);
    EXPECT_EQ(QStringLiteral("web_interface"), Quorvel::projectWebInterfaceFolderName);
    EXPECT_EQ(QStringLiteral("custom_theme"), Quorvel::projectCustomThemeFolderName);
    EXPECT_EQ(QStringLiteral("io_modules"), Quorvel::projectIoModulesFolderName);
    EXPECT_EQ(QStringLiteral("custom_certificate"), Quorvel::projectCustomCertificateFolderName);
    EXPECT_EQ(146, Quorvel::archiveVersion);
}

TEST(ArrayTable, OnlyObjectId)
{
    ProjectDatabase project;
    // An empty array gives FFFFFFFF. One object gives its id, and a second object brings FFFFFFFF
    // back.
    EXPECT_EQ(0xFFFFFFFFu, Quorvel::getOnlyObjectId(42, project.id));
    auto add = [&](std::uint32_t wanted) {
        EditContext ctx(project.id);
        addObject(42, wanted, ObjectPtr<ObjectBase>(new Plain), project.id);
        ctx.commit();
    };
    add(7);
    EXPECT_EQ(7u, Quorvel::getOnlyObjectId(42, project.id));
    add(9);
    EXPECT_EQ(0xFFFFFFFFu, Quorvel::getOnlyObjectId(42, project.id));
    EXPECT_EQ(ArrayNotPresent, errorOf([&] { Quorvel::getOnlyObjectId(37, project.id); }));
    // Database id 999 was never initialised, so the call throws DatabaseNotPresent before any
    // array lookup.
    EXPECT_EQ(DatabaseNotPresent, errorOf([&] { Quorvel::getOnlyObjectId(0, 999); }));
}

// The hidden file holds 0000001A (26, the metadata block's length), then those 26 bytes, then the
// 16-byte database unique id in RFC 4122 form: 4+26+16 = 46 bytes.
TEST(ArrayTable, HiddenFileOfAProjectDatabase)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(Quorvel::archiveFolderName);
    ProjectDatabase project;
    OpenInitialiser init;
    init.path = folder;
    init.streamVersion = Quorvel::archiveVersion;
    init.openExisting = false;
    init.metadata =
        metadataBytes(ArchiveMetaData(1, SoftwareVersion(2, 4, 4, 0), QStringLiteral("20741")));
    openDatabase(init, project.id);
    updateDatabase(project.id);

    QFile hidden(folder + "/.quorvel_project");
    ASSERT_TRUE(hidden.open(QIODevice::ReadOnly));
    const QByteArray bytes = hidden.readAll();
    EXPECT_EQ(46, bytes.size());
    EXPECT_TRUE(sameBytes(hexBytes("0000001A 00000001 00000004 02040400 0000000A"
                                   " 0032 0030 0037 0034 0031")
                              + getDatabaseUniqueId(project.id).toRfc4122(),
                          bytes));
}
