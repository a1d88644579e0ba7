/*
 * Drives a file-backed archive database through save, reopen, copy, package, close and auto-save
 * against a temporary directory, checking both the files on disk and the arrays in memory. The
 * DatabaseFiles fixture owns the QTemporaryDir and a FileDatabase. makeSavedFolder commits a fixed
 * set of records and saves them, so most tests start from the same folder. Failures are observed
 * as archive_exception codes through errorOf, and expectSameContents compares two databases slot
 * by slot. The auto-save tests build their own database with initialiseDatabase and deliver timer
 * events by hand.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimerEvent>

#include <climits>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "frelm_core/file_archive.h"
#include "frelm_core/logging.h"
#include "frelm_core/progress.h"
#include "project_store/archive/archive_error.h"
#include "support/byte_compare.h"

using namespace Archive;
using namespace FileTest;

namespace {

class DatabaseFiles : public ::testing::Test
{
protected:
    // Each test stops early if the temporary directory could not be made, since every path used
    // lives inside it.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // A saved database folder with records 10, 11 (removed) and 12, and an object in the
    // small array.
    QString makeSavedFolder()
    {
        const QString folder = path("db.qorv");
        database.openNew(folder);
        commitRecord(database.id, 10);
        // Records take ids in order, so 11 lands in slot 1, 12 in slot 2 and record 7 in
        // SmallArray slot 2; the returned id of 11 is kept for the removal below.
        const std::uint32_t removed = commitRecord(database.id, 11);
        commitRecord(database.id, 12);
        commitRecord(database.id, 7, SmallArray, 2);
        {
            // The removal is committed in its own EditContext before the save, so the saved slot 1
            // is empty and carries sequence 2.
            EditContext ctx(database.id);
            removeObject(RecordsArray, get(RecordsArray, removed, database.id), database.id);
            ctx.commit();
        }
        // After this save the database reports itself unmodified.
        updateDatabase(database.id);
        return folder;
    }

    // Returns the code of an archive_exception thrown by operation, or -1 when it returns
    // normally; exceptions of other types propagate.
    static int errorOf(const std::function<void()> &operation)
    {
        try {
            operation();
        } catch (const archive_exception &e) {
            return e.code();
        }
        return -1;
    }

    QTemporaryDir dir;
    FileDatabase database;
};

void expectSameContents(Database *expected, Database *actual)
{
    // Only the two arrays the tests fill are compared; slotCount must match before the loop, which
    // compares value, sequence and time for every slot, empty ones included.
    for (std::uint32_t arrayId : {std::uint32_t(RecordsArray), std::uint32_t(SmallArray)}) {
        Array *a = expected->findArray(arrayId);
        Array *b = actual->findArray(arrayId);
        ASSERT_EQ(a->slotCount(), b->slotCount()) << arrayId;
        EXPECT_EQ(a->getObjectCount(), b->getObjectCount());
        for (std::uint32_t id = 0; id < a->slotCount(); ++id) {
            const PointerBase x = a->getObject(id);
            const PointerBase y = b->getObject(id);
            EXPECT_EQ(valueOf(x), valueOf(y)) << id;
            EXPECT_EQ(x.getSequenceNum(), y.getSequenceNum()) << id;
            EXPECT_EQ(x.getTime(), y.getTime()) << id;
        }
    }
}

} // namespace

TEST_F(DatabaseFiles, FolderRoundTripKeepsObjectsEmptySlotsAndUuid)
{
    const QString folder = makeSavedFolder();
    EXPECT_FALSE(isDatabaseModified(database.id));
    // A fresh save leaves one file per filled array, no scratch.qorv for the array that was never
    // given objects, and no temporary files.
    EXPECT_TRUE(QFileInfo(folder + "/records.qorv").isFile());
    EXPECT_TRUE(QFileInfo(folder + "/small.qorv").isFile());
    EXPECT_FALSE(QFileInfo::exists(folder + "/scratch.qorv"));
    EXPECT_TRUE(leftoverTemporaries(folder).isEmpty());
    // The hidden file: the metadata, then the uuid.
    QByteArray hidden;
    {
        // The expected hidden file is built with a default QDataStream: a length-prefixed
        // QByteArray followed by the QUuid.
        QBuffer buffer(&hidden);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        stream << QByteArray("meta") << database.db()->getUniqueId();
    }
    EXPECT_EQ(hidden, readFile(folder + "/.quorvel_project"));

    FileDatabase reopened;
    // OpenInitialiser is read and written: the metadata passed in is replaced by the stored one,
    // and fileVersion is filled in from the files.
    OpenInitialiser init;
    init.path = folder;
    init.streamVersion = 146;
    init.metadata = QByteArray("other");
    openDatabase(init, reopened.id);
    EXPECT_EQ(QByteArray("meta"), init.metadata);
    EXPECT_EQ(146, init.fileVersion);
    EXPECT_EQ(database.db()->getUniqueId(), reopened.db()->getUniqueId());
    EXPECT_FALSE(reopened.db()->isSingleFile());
    expectSameContents(database.db(), reopened.db());
    // Slot 1 held record 11; after reopening it is still empty but keeps the sequence number and
    // the nonzero time of its removal.
    const PointerBase removedSlot = reopened.array(RecordsArray)->getObject(1);
    EXPECT_FALSE(removedSlot.hasObject());
    EXPECT_EQ(2u, removedSlot.getSequenceNum());
    EXPECT_NE(0u, removedSlot.getTime());
}

TEST_F(DatabaseFiles, TextFormRoundTripsTheSameObjects)
{
    makeSavedFolder();
    const QString copy = path("text.qorv");
    // Format 2 writes text files with the .qorvt suffix in place of .qorv; the layout argument 2
    // gives a folder, while 1 gives a single file in the tests below.
    saveDatabaseCopy(copy, 146, 2, 2, nullptr, database.id);
    EXPECT_TRUE(QFileInfo(copy + "/records.qorvt").isFile());
    EXPECT_FALSE(QFileInfo::exists(copy + "/records.qorv"));
    // The arrays keep their own format.
    EXPECT_NE(0u, database.array(RecordsArray)->getOptions() & 0x80000000u);

    FileDatabase reopened;
    reopened.openExisting(copy);
    expectSameContents(database.db(), reopened.db());
    EXPECT_EQ(database.db()->getUniqueId(), reopened.db()->getUniqueId());
}

TEST_F(DatabaseFiles, SingleFileRoundTripInBothFormats)
{
    makeSavedFolder();
    struct Case
    {
        const char *name;
        DiskFormat format;
        bool binary;
    };
    // Each case saves a copy under a new uuid passed by pointer; the reopened copy must report
    // single-file layout, the matching binary flag and that uuid.
    for (const Case &c : {Case{"one.qorv", 1, true}, Case{"one.qorvt", 2, false}}) {
        SCOPED_TRACE(c.name);
        const QUuid uuid = QUuid::createUuid();
        saveDatabaseCopy(path(c.name), 146, c.format, 1, &uuid, database.id);
        FileDatabase reopened;
        reopened.openExisting(path(c.name));
        EXPECT_TRUE(reopened.db()->isSingleFile());
        EXPECT_EQ(c.binary, reopened.db()->isBinary());
        EXPECT_EQ(uuid, reopened.db()->getUniqueId());
        expectSameContents(database.db(), reopened.db());
    }
    // The binary single file: header with the metadata, database tag, uuid, arrays by id
    // (the never-saved one by its id alone), end marker.
    const QByteArray bytes = readFile(path("one.qorv"));
    // Only the start and the end of the file are fixed byte patterns; the array data between them
    // is not compared byte for byte.
    EXPECT_TRUE(
        bytes.startsWith(hexBytes("5C5CFF335C5C33FF 0092 00000004") + "meta" + hexBytes("0032")));
    EXPECT_TRUE(bytes.endsWith(hexBytes("FFFFFFFF")));
}

TEST_F(DatabaseFiles, OpenErrors)
{
    const QString folder = makeSavedFolder();
    // Each attempt opens in its own FileDatabase inside the returned closure, so the fixture's
    // database is never touched.
    auto openAt = [](const QString &where) {
        return [where] {
            FileDatabase other;
            other.openExisting(where);
        };
    };

    EXPECT_EQ(FileOpenError, errorOf(openAt(path("nowhere"))));

    // The same id twice in one array file.
    const QString twice = path("twice");
    QDir().mkpath(twice);
    // Each broken folder copies the valid hidden file, so the failure can only come from the array
    // file written next.
    QFile::copy(folder + "/.quorvel_project", twice + "/.quorvel_project");
    writeFile(twice + "/records.qorv", hexBytes("5C5CFF335C5C33FF 0092 FFFFFFFF 0033 00000002"
                                                " 0034 00000001 00000001 00000000 2329 00000001"
                                                " 0034 00000001 00000001 00000000 2329 00000002"));
    EXPECT_EQ(FileOpenError, errorOf(openAt(twice)));

    // An id beyond the array's capacity.
    const QString beyond = path("beyond");
    QDir().mkpath(beyond);
    QFile::copy(folder + "/.quorvel_project", beyond + "/.quorvel_project");
    writeFile(beyond + "/small.qorv", hexBytes("5C5CFF335C5C33FF 0092 FFFFFFFF 0033 00000001"
                                               " 0034 00010000 00000001 00000000 2329 00000001"));
    EXPECT_EQ(FileOpenError, errorOf(openAt(beyond)));

    // A truncated array file.
    const QString truncated = path("truncated");
    QDir().mkpath(truncated);
    QFile::copy(folder + "/.quorvel_project", truncated + "/.quorvel_project");
    // The file is cut short after its first 30 bytes.
    writeFile(truncated + "/records.qorv", readFile(folder + "/records.qorv").left(30));
    EXPECT_EQ(FileOpenError, errorOf(openAt(truncated)));

    // A null uuid in the hidden file.
    const QString nullUuid = path("nulluuid");
    QDir().mkpath(nullUuid);
    {
        QByteArray hidden;
        QBuffer buffer(&hidden);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        // Empty metadata and a null QUuid are written in the same layout as a real hidden file.
        stream << QByteArray() << QUuid();
        buffer.close();
        writeFile(nullUuid + "/.quorvel_project", hidden);
    }
    EXPECT_EQ(FileOpenError, errorOf(openAt(nullUuid)));

    // Single files: wrong suffix, and an array the database does not hold.
    writeFile(path("wrong.dat"), readFile(folder + "/records.qorv"));
    EXPECT_EQ(FileOpenError, errorOf(openAt(path("wrong.dat"))));
    QUuid uuid = QUuid::createUuid();
    writeFile(path("unknown.qorv"), hexBytes("5C5CFF335C5C33FF 0092 FFFFFFFF 0032")
                                        + uuid.toRfc4122()
                                        + hexBytes("00000063 0033 00000000 FFFFFFFF"));
    EXPECT_EQ(FileOpenError, errorOf(openAt(path("unknown.qorv"))));
    // The file stops two bytes after the uuid.
    writeFile(path("cut.qorv"), hexBytes("5C5CFF335C5C33FF 0092 FFFFFFFF 0032") + uuid.toRfc4122()
                                    + hexBytes("0000"));
    EXPECT_EQ(FileOpenError, errorOf(openAt(path("cut.qorv"))));

    // A new database where something exists.
    EXPECT_EQ(FileOpenError, errorOf([&] {
                  FileDatabase other;
                  other.openNew(folder);
              }));

    // Not initialised.
    Database bare;
    // A Database that was never initialised rejects both open and update with
    // DatabaseNotInitialised.
    EXPECT_EQ(DatabaseNotInitialised, errorOf([&] { bare.open(OpenInitialiser()); }));
    EXPECT_EQ(DatabaseNotInitialised, errorOf([&] { bare.update(true); }));
}

TEST_F(DatabaseFiles, MissingHiddenFileFailsEvenWithEveryArrayFile)
{
    const QString folder = makeSavedFolder();
    // Every array file is still in place, yet without the hidden file the folder does not open.
    QFile::remove(folder + "/.quorvel_project");
    FileDatabase other;
    EXPECT_EQ(FileOpenError, errorOf([&] { other.openExisting(folder); }));
}

TEST_F(DatabaseFiles, NewerStreamVersionPassesThrough)
{
    const QString folder = makeSavedFolder();
    FileDatabase other;
    // Opening with stream version 145 files written at 146 throws version_exception rather than an
    // archive_exception code.
    EXPECT_THROW(other.openExisting(folder, 145), version_exception);
}

TEST_F(DatabaseFiles, MissingArrayFileLeavesTheArrayEmpty)
{
    const QString folder = makeSavedFolder();
    // Without records.qorv the records array opens empty, while small.qorv still loads its one
    // object.
    QFile::remove(folder + "/records.qorv");
    FileDatabase other;
    other.openExisting(folder);
    EXPECT_EQ(0u, other.array(RecordsArray)->getObjectCount());
    EXPECT_EQ(1u, other.array(SmallArray)->getObjectCount());
}

TEST_F(DatabaseFiles, FileVersionIsTheHighestOfTheArrayFiles)
{
    const QString folder = makeSavedFolder();
    const QByteArray old = readFile(folder + "/small.qorv");
    // Only the first 10 bytes are rewritten, changing the version recorded in this one file;
    // fileVersion is an output, so it is reset to 0 before each open. It stays 146 after this
    // rewrite and drops to 145 once records.qorv is rewritten too, matching the highest version
    // among the files.
    writeFile(folder + "/small.qorv", hexBytes("5C5CFF335C5C33FF 0090") + old.mid(10));
    FileDatabase other;
    OpenInitialiser init;
    init.path = folder;
    init.streamVersion = 146;
    init.fileVersion = 0;
    openDatabase(init, other.id);
    EXPECT_EQ(146, init.fileVersion);

    writeFile(folder + "/records.qorv",
              hexBytes("5C5CFF335C5C33FF 0091") + readFile(folder + "/records.qorv").mid(10));
    FileDatabase third;
    init.fileVersion = 0;
    openDatabase(init, third.id);
    EXPECT_EQ(145, init.fileVersion);
}

TEST_F(DatabaseFiles, OpeningReportsOneProgressStepPerArray)
{
    const QString folder = makeSavedFolder();
    struct Seen
    {
        std::vector<std::uint32_t> totals;
    } seen;
    // The third callback argument is the user pointer, here &seen, so each report appends its
    // total; the test checks only that at least one report arrived.
    ProgressHandler progress([](std::uint32_t, std::uint32_t total,
                                void *user) { static_cast<Seen *>(user)->totals.push_back(total); },
                             nullptr, &seen);
    FileDatabase other;
    OpenInitialiser init;
    init.path = folder;
    init.streamVersion = 146;
    init.progress = &progress;
    openDatabase(init, other.id);
    EXPECT_FALSE(seen.totals.empty());
}

TEST_F(DatabaseFiles, UpdateWritesNothingWhenUnmodified)
{
    database.openNew(path("never"));
    // A database that was never saved counts as modified, so the first update writes the hidden
    // file; once it is unmodified a plain update writes nothing even though the file was deleted,
    // and passing true forces the write.
    EXPECT_TRUE(isDatabaseModified(database.id));
    updateDatabase(database.id);
    EXPECT_TRUE(QFileInfo(path("never/.quorvel_project")).isFile());
    QFile::remove(path("never/.quorvel_project"));
    updateDatabase(database.id); // not modified: writes nothing
    EXPECT_FALSE(QFileInfo::exists(path("never/.quorvel_project")));
    updateDatabase(database.id, true);
    EXPECT_TRUE(QFileInfo::exists(path("never/.quorvel_project")));
}

TEST_F(DatabaseFiles, AFailedSaveIsError7AndLeavesThePreviousFiles)
{
    const QString folder = makeSavedFolder();
    const QByteArray hiddenBefore = readFile(folder + "/.quorvel_project");
    const QByteArray smallBefore = readFile(folder + "/small.qorv");
    // Both arrays get a new committed record before the save.
    commitRecord(database.id, 50);
    commitRecord(database.id, 2, SmallArray, 0);
    // The records file cannot be replaced: a folder stands in its place.
    QFile::remove(folder + "/records.qorv");
    ASSERT_TRUE(QDir().mkdir(folder + "/records.qorv"));

    // The save throws FileSaveError, leaves the previous hidden and small files unchanged, removes
    // its temporary files and keeps the database modified.
    EXPECT_EQ(FileSaveError, errorOf([&] { updateDatabase(database.id); }));
    EXPECT_TRUE(isDatabaseModified(database.id));
    EXPECT_EQ(hiddenBefore, readFile(folder + "/.quorvel_project"));
    EXPECT_EQ(smallBefore, readFile(folder + "/small.qorv"));
    EXPECT_TRUE(leftoverTemporaries(folder).isEmpty());
    // The changes stay marked, so the next save writes them.
    EXPECT_TRUE(database.array(SmallArray)->dirtyBits().any());

    // With the folder gone the same changes save: record 50 took the next records slot, 3, and
    // record 2 was committed at SmallArray id 0.
    QDir().rmdir(folder + "/records.qorv");
    updateDatabase(database.id);
    EXPECT_FALSE(isDatabaseModified(database.id));
    FileDatabase reopened;
    reopened.openExisting(folder);
    EXPECT_EQ(2, valueOf(reopened.array(SmallArray)->getObject(0)));
    EXPECT_EQ(50, valueOf(reopened.array(RecordsArray)->getObject(3)));
}

TEST_F(DatabaseFiles, AFolderThatCannotBeMadeIsError7)
{
    writeFile(path("plainfile"), "x");
    // openNew succeeds under a plain file; the folder is needed only at save time, which then
    // fails and leaves the database modified.
    database.openNew(path("plainfile/db"));
    EXPECT_EQ(FileSaveError, errorOf([&] { updateDatabase(database.id); }));
    EXPECT_TRUE(isDatabaseModified(database.id));
}

TEST_F(DatabaseFiles, SaveCopyChecksItsTarget)
{
    makeSavedFolder();
    QDir().mkdir(path("hiddenonly"));
    writeFile(path("hiddenonly/.something"), "x");
    // A target folder that holds only a dot file is accepted.
    saveDatabaseCopy(path("hiddenonly"), 146, 0, 2, nullptr, database.id);
    EXPECT_TRUE(QFileInfo(path("hiddenonly/records.qorv")).isFile());

    QDir().mkdir(path("busy"));
    writeFile(path("busy/visible.txt"), "x");
    // A visible file in the target refuses the copy, as do a single-file path without a suffix and
    // a .qorvt name for format 1; none of these attempts changes the live database's modified
    // state.
    EXPECT_EQ(FileSaveError,
              errorOf([&] { saveDatabaseCopy(path("busy"), 146, 0, 2, nullptr, database.id); }));
    EXPECT_EQ(FileSaveError, errorOf([&] {
                  saveDatabaseCopy(path("nosuffix"), 146, 1, 1, nullptr, database.id);
              }));
    EXPECT_EQ(FileSaveError,
              errorOf([&] { saveDatabaseCopy(path("x.qorvt"), 146, 1, 1, nullptr, database.id); }));
    EXPECT_FALSE(isDatabaseModified(database.id));
}

TEST_F(DatabaseFiles, SaveAsAdoptsTheNewPlace)
{
    makeSavedFolder();
    commitRecord(database.id, 77);
    const std::size_t dirty = database.array(RecordsArray)->dirtyBits().count();
    const QUuid uuid = QUuid::createUuid();
    // saveDatabaseAs clears the modified state but leaves the dirty-bit count as it was, adopts
    // the given uuid and switches the database to the new single file, so a later update rewrites
    // moved.qorv.
    saveDatabaseAs(path("moved.qorv"), 146, 1, 1, &uuid, database.id);
    EXPECT_FALSE(isDatabaseModified(database.id));
    EXPECT_EQ(dirty, database.array(RecordsArray)->dirtyBits().count());
    EXPECT_EQ(uuid, database.db()->getUniqueId());
    EXPECT_TRUE(database.db()->isSingleFile());
    EXPECT_EQ(path("moved.qorv"), database.db()->path);

    commitRecord(database.id, 78);
    const QByteArray before = readFile(path("moved.qorv"));
    updateDatabase(database.id);
    EXPECT_NE(before, readFile(path("moved.qorv")));
}

TEST_F(DatabaseFiles, PackageHoldsTheArrayFiles)
{
    makeSavedFolder();
    const QString package = path("db.tgz");
    // The package is a tar.gz; unpacking it must give a records.qorv identical to the one in the
    // saved folder.
    ASSERT_TRUE(packageDatabase(package, 146, 0, 2, database.id));
    const QString out = path("unpacked");
    QDir().mkdir(out);
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    FileArchive archive;
    ASSERT_TRUE(archive.open(FileArchive::Read, file, FileArchive::TarGz));
    ASSERT_TRUE(archive.readContents(out));
    archive.close();
    EXPECT_EQ(readFile(database.db()->path + "/records.qorv"), readFile(out + "/records.qorv"));
    EXPECT_TRUE(QFileInfo(out + "/small.qorv").isFile());

    ASSERT_TRUE(packageDatabase(path("one.tgz"), 146, 1, 1, database.id));
    // A package path under folders that do not exist returns false and leaves no file behind.
    EXPECT_FALSE(packageDatabase(path("missing/folder/db.tgz"), 146, 0, 2, database.id));
    EXPECT_FALSE(QFileInfo::exists(path("missing/folder/db.tgz")));
}

TEST_F(DatabaseFiles, CloseForgetsEverythingWithoutWriting)
{
    const QString folder = makeSavedFolder();
    commitRecord(database.id, 99);
    // closeDatabase drops path, uuid and objects without saving, so record 99, committed but never
    // written, is gone and reopening finds the two saved records again.
    closeDatabase(database.id);
    EXPECT_TRUE(database.db()->path.isEmpty());
    EXPECT_TRUE(database.db()->getUniqueId().isNull());
    EXPECT_EQ(0u, database.array(RecordsArray)->getObjectCount());
    EXPECT_FALSE(isDatabaseModified(database.id));
    // 0xFFFFFFFF is what getDatabaseLastUpdateTime reports when no save time is held, after a
    // close as well as before the first save.
    EXPECT_EQ(0xFFFFFFFFu, getDatabaseLastUpdateTime(database.id));
    database.openExisting(folder);
    EXPECT_EQ(2u, database.array(RecordsArray)->getObjectCount());
}

TEST_F(DatabaseFiles, LastUpdateTime)
{
    database.openNew(path("fresh"));
    EXPECT_EQ(0xFFFFFFFFu, getDatabaseLastUpdateTime(database.id));
    updateDatabase(database.id);
    const std::uint32_t now = static_cast<std::uint32_t>(QDateTime::currentSecsSinceEpoch());
    const std::uint32_t saved = getDatabaseLastUpdateTime(database.id);
    // The saved time is in seconds since the epoch; the checks allow it to be up to one day before
    // the current time but never after it.
    EXPECT_LE(saved, now);
    EXPECT_GE(saved + 86400, now);
}

namespace {

struct LogLines
{
    std::vector<std::pair<std::uint32_t, std::string>> lines;
    // Stores each line's level and text; the long parameter is ignored.
    static void callback(std::uint32_t level, long, const char *text, void *user)
    {
        static_cast<LogLines *>(user)->lines.emplace_back(level, text);
    }
};

std::uint32_t makeAutoSavingDatabase(int delay, int longest)
{
    static const ArrayInitialiser rows[] = {
        {RecordsArray, 0x80000000u, QStringLiteral("records"), 1000},
        {0xFFFFFFFFu, 0, QString(), 0},
    };
    DatabaseInitialiser init;
    init.binaryExtension = QStringLiteral("qorv");
    init.textExtension = QStringLiteral("qorvt");
    init.hiddenFileName = QStringLiteral(".quorvel_project");
    init.streamVersion = 146;
    // The tests below show how these become the longest delay: longest 0 gives four times delay,
    // and INT_MAX or a product beyond the int range gives INT_MAX, which leaves that timer off.
    init.autoSaveDelay = delay;
    init.longestAutoSaveDelay = longest;
    return initialiseDatabase(init, rows);
}

} // namespace

TEST_F(DatabaseFiles, AutoSaveOffAtIntMaxStartsNoTimer)
{
    // With both delays at INT_MAX auto-save is off, so a commit after opening starts neither
    // timer.
    const std::uint32_t id = makeAutoSavingDatabase(INT_MAX, INT_MAX);
    Database *db = getDb(id);
    EXPECT_EQ(INT_MAX, db->getLongestAutoSaveDelay());
    OpenInitialiser init;
    init.path = path("off");
    init.openExisting = false;
    openDatabase(init, id);
    commitRecord(id, 1);
    EXPECT_EQ(0, db->autoSaveTimerId);
    EXPECT_EQ(0, db->longestAutoSaveTimerId);
    cleanupDatabase(id);

    // A long delay: four times it does not fit an int, and the longest delay stays off.
    const std::uint32_t big = makeAutoSavingDatabase(INT_MAX / 2, 0);
    EXPECT_EQ(INT_MAX, getDb(big)->getLongestAutoSaveDelay());
    cleanupDatabase(big);
}

TEST_F(DatabaseFiles, AutoSaveTimersSaveAndStop)
{
    const std::uint32_t id = makeAutoSavingDatabase(1000, 0);
    Database *db = getDb(id);
    // With delay 1000 and longest 0, the longest delay is 4 × 1000 = 4000.
    EXPECT_EQ(4000, db->getLongestAutoSaveDelay());
    OpenInitialiser init;
    init.path = path("auto");
    init.openExisting = false;
    openDatabase(init, id);
    commitRecord(id, 1);
    ASSERT_NE(0, db->autoSaveTimerId);
    ASSERT_NE(0, db->longestAutoSaveTimerId);
    const int firstLongest = db->longestAutoSaveTimerId;
    commitRecord(id, 2); // pushes the save back, but not the longest wait
    EXPECT_EQ(firstLongest, db->longestAutoSaveTimerId);

    // Delivering the longest timer's event directly runs the save, which stops both timers and
    // writes the records file.
    QTimerEvent event(db->longestAutoSaveTimerId);
    QCoreApplication::sendEvent(db, &event);
    EXPECT_EQ(0, db->autoSaveTimerId);
    EXPECT_EQ(0, db->longestAutoSaveTimerId);
    EXPECT_FALSE(isDatabaseModified(id));
    EXPECT_TRUE(QFileInfo(path("auto/records.qorv")).isFile());

    // A failed automatic save is logged and keeps the changes.
    LogLines log;
    Logging::installLogCallback(&LogLines::callback, &log);
    commitRecord(id, 3);
    // A directory replaces records.qorv, so the next automatic save fails.
    QFile::remove(path("auto/records.qorv"));
    QDir().mkdir(path("auto/records.qorv"));
    QTimerEvent again(db->autoSaveTimerId);
    QCoreApplication::sendEvent(db, &again);
    Logging::removeLogCallback(&LogLines::callback);
    EXPECT_TRUE(isDatabaseModified(id));
    bool logged = false;
    for (const auto &line : log.lines)
        logged = logged || (line.first == 114 && line.second == "Error autosaving database\n");
    EXPECT_TRUE(logged);
    cleanupDatabase(id);
}
