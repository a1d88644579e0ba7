/*
 * Tests how an archive array writes and reads its slots: as one file per array, as block files
 * split by id range, and as files of a single object, in binary and text form. A test record class
 * is registered under its tag so that the loaders can build it. Each test works on a FileDatabase
 * inside a temporary folder. In the body hex, 0033 is followed by the entry count, and each 0034
 * entry gives id, sequence number and time, then either a class tag and value or 0012 for an empty
 * slot. The tests check byte equality, dirty bits, split folders and the errors raised as
 * archive_exception.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "file_test_support.h"
#include "frelm_core/tag_registry.h"
#include "frelm_core/text_stream.h"
#include "project_store/archive/archive_error.h"
#include "support/byte_compare.h"

using namespace Archive;
using namespace FileTest;

// Factory for the tag registry. The static RegObject below registers it under Record::Tag when the
// program starts, so that loaders can make Record objects from the class tag in a stream.
Archive::ObjectBase *_stream_createFileTestRecord()
{
    return new Record;
}
static RegObject _FileTestRecordRegObject(Record::Tag, QStringLiteral("FileTestRecord"),
                                          &_stream_createFileTestRecord);

namespace {

class ArrayFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    Array *records() const { return database.array(RecordsArray); }
    QString path(const QString &name) const { return dir.filePath(name); }

    // Loads a stream body into the array.
    void loadBody(Array *array, const QByteArray &body)
    {
        BytesIn in(body);
        array->loadArrayFile(in.stream);
    }

    QTemporaryDir dir;
    FileDatabase database;
};

} // namespace

TEST_F(ArrayFiles, EmptyArrayFileWithSplitZero)
{
    // The version 146 passed here appears in the header as 0092. An empty array still writes a
    // body that holds a zero count.
    smart_ptr<OutStream> holder;
    records()->saveArray(holder, 146, QDir(dir.path()), true);
    EXPECT_TRUE(sameBytes(hexBytes("5C5CFF335C5C33FF 0092 FFFFFFFF 0033 00000000"),
                          readFile(path("records.qorv"))));
}

TEST_F(ArrayFiles, StreamBodiesReadBackAndWriteTheSameBytes)
{
    struct Case
    {
        const char *what;
        const char *hex;
        std::uint32_t objects;
    };
    // Each body must survive a load and a save unchanged. Empty slots therefore keep their
    // sequence number and time and are written back in id order, even when they come before any
    // object.
    const Case cases[] = {
        {"no slot", "0033 00000000", 0},
        {"object, then an empty slot keeping its sequence number and time",
         "0033 00000002"
         " 0034 00000000 00000001 5F5E1000 2329 0000002A"
         " 0034 00000001 00000003 00000010 0012",
         1},
        {"empty slots before an object",
         "0033 00000003"
         " 0034 00000000 00000002 00000001 0012"
         " 0034 00000001 00000000 00000000 0012"
         " 0034 00000002 00000007 00000009 2329 FFFFFFFF",
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FileDatabase db;
        Array *array = db.array(RecordsArray);
        loadBody(array, hexBytes(c.hex));
        EXPECT_EQ(c.objects, array->getObjectCount());
        const QByteArray written =
            bytesOf([&](OutStream &out) { array->saveArrayFile(out, 0, 0xFFFFFFFFu); });
        EXPECT_TRUE(sameBytes(hexBytes(c.hex), written));
    }
}

TEST_F(ArrayFiles, LoadedSlotsKeepObjectsSequenceAndTime)
{
    // The first entry holds object 0 with sequence 1, time 0x5F5E1000 and value 0x2A, that is 42.
    // The second keeps slot 1 empty with sequence 3 and time 0x10.
    loadBody(records(), hexBytes("0033 00000002"
                                 " 0034 00000000 00000001 5F5E1000 2329 0000002A"
                                 " 0034 00000001 00000003 00000010 0012"));
    const PointerBase first = records()->getObject(0);
    EXPECT_EQ(42, valueOf(first));
    EXPECT_EQ(0u, first.objectId());
    EXPECT_EQ(1u, first.getSequenceNum());
    EXPECT_EQ(0x5F5E1000u, first.getTime());
    const PointerBase second = records()->getObject(1);
    EXPECT_FALSE(second.hasObject());
    EXPECT_EQ(3u, second.getSequenceNum());
    EXPECT_EQ(16u, second.getTime());
    // The allocator knows the loaded id: the next new object gets 1.
    EXPECT_EQ(1u, commitRecord(database.id, 5));
}

TEST_F(ArrayFiles, LoadersSeeTheirIdsAndTheSlotsAreClearedAfterwards)
{
    // The single entry has id 5, so the slot table grows past the empty slots 0 to 4.
    BytesIn in(hexBytes("0033 00000001 0034 00000005 00000001 00000000 2329 00000001"));
    records()->loadArrayFile(in.stream);
    ConstObjectPtr<Record> record(records()->getObject(5));
    ASSERT_TRUE(record.hasObject());
    // The loader hands each object its object id and array id as out-of-band data 0 and 1 while
    // the object loads, then clears both.
    EXPECT_EQ(5u, record->seenObjectId.toUInt());
    EXPECT_EQ(RecordsArray, record->seenArrayId.toUInt());
    EXPECT_FALSE(in.stream.getOOBData(0).isValid());
    EXPECT_FALSE(in.stream.getOOBData(1).isValid());
}

TEST_F(ArrayFiles, BadEntriesAreLoadErrorsAndNeverGrowTheSlotTable)
{
    struct Case
    {
        const char *what;
        std::uint32_t arrayId;
        const char *hex;
        std::uint32_t objectId;
        std::size_t slotsAfter;
    };
    // SmallArray takes only ids below 3, so ids 3 and 0x7FFFFFFF fail without adding slots. A
    // repeated id 1 fails at the second entry, after the first entry has already grown the table
    // to two slots.
    const Case cases[] = {
        {"id at the capacity", SmallArray,
         "0033 00000001 0034 00000003 00000001 00000000 2329 00000001", 3, 0},
        {"id far beyond the capacity", SmallArray,
         "0033 00000001 0034 7FFFFFFF 00000001 00000000 2329 00000001", 0x7FFFFFFF, 0},
        {"the same id twice", RecordsArray,
         "0033 00000002 0034 00000001 00000001 00000000 2329 00000001"
         " 0034 00000001 00000001 00000000 2329 00000002",
         1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FileDatabase db;
        Array *array = db.array(c.arrayId);
        BytesIn in(hexBytes(c.hex));
        try {
            array->loadArrayFile(in.stream);
            ADD_FAILURE() << "no error";
        } catch (const archive_exception &e) {
            EXPECT_EQ(ArrayLoadError, e.code());
            EXPECT_EQ(c.objectId, e.objectId());
            EXPECT_EQ(c.arrayId, e.arrayId());
            EXPECT_EQ(db.id, e.dbId());
        }
        // Checked after the throw: a failed load leaves no slots beyond those that valid entries
        // made.
        EXPECT_EQ(c.slotsAfter, array->slotCount());
    }
}

TEST_F(ArrayFiles, AnEntryWithoutAnIdGetsAFreshOne)
{
    commitRecord(database.id, 1); // id 0
    // The entry's 0xFFFFFFFF id is replaced by the lowest free id. That is 1, because commitRecord
    // already took 0.
    loadBody(records(), hexBytes("0033 00000001 0034 FFFFFFFF 00000001 00000000 2329 00000009"));
    EXPECT_EQ(9, valueOf(records()->getObject(1)));
    EXPECT_EQ(2u, records()->getObjectCount());
}

TEST_F(ArrayFiles, AnUnregisteredClassFailsTheRead)
{
    BytesIn in(hexBytes("0033 00000001 0034 00000000 00000001 00000000 2328 00000001"));
    // A class tag with no registered factory makes loadArrayFile throw a std::runtime_error.
    EXPECT_THROW(records()->loadArrayFile(in.stream), std::runtime_error);
}

TEST_F(ArrayFiles, BlockFilesNameTheirFullRange)
{
    struct Case
    {
        std::uint32_t split;
        std::uint32_t slotTotal;
        QStringList files;
    };
    // Block files are named by the full id range of their block, so 250 records at split 100 still
    // give 200-299. Split 1 names single ids, and zero records give an empty block folder.
    const Case cases[] = {
        {100, 250, {"0-99.qorv", "100-199.qorv", "200-299.qorv"}},
        {1, 3, {"0.qorv", "1.qorv", "2.qorv"}},
        {100, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.split);
        QTemporaryDir folder;
        FileDatabase db;
        Array *array = db.array(RecordsArray);
        array->setStreamSplit(c.split);
        {
            EditContext ctx(db.id);
            for (std::uint32_t i = 0; i < c.slotTotal; ++i) {
                std::uint32_t objectId = 0xFFFFFFFFu;
                addObject(RecordsArray, objectId, newRecord(int(i)), db.id);
            }
            ctx.commit();
        }
        smart_ptr<OutStream> holder;
        array->saveArray(holder, 146, QDir(folder.path()), true);
        const QDir blocks(folder.filePath("records"));
        ASSERT_TRUE(blocks.exists());
        // Hidden files are listed too, so stray temporaries would show up. The expected list is
        // sorted because QDir::Name orders the names as text.
        QStringList listed = blocks.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QStringList expected = c.files;
        expected.sort();
        EXPECT_EQ(expected, listed);
    }
}

TEST_F(ArrayFiles, ChangingOneObjectRewritesOnlyItsBlock)
{
    Array *array = records();
    array->setStreamSplit(100);
    {
        EditContext ctx(database.id);
        for (int i = 0; i < 250; ++i) {
            std::uint32_t objectId = 0xFFFFFFFFu;
            addObject(RecordsArray, objectId, newRecord(i), database.id);
        }
        ctx.commit();
    }
    smart_ptr<OutStream> holder;
    const QDir folder(dir.path());
    // Passing false saves only blocks that hold dirty objects. The next save writing nothing shows
    // that this clears the bits it saved.
    array->saveArray(holder, 146, folder, false);

    // Marks the files so that a rewrite shows.
    const QString first = path("records/0-99.qorv");
    const QString middle = path("records/100-199.qorv");
    const QString last = path("records/200-299.qorv");
    ASSERT_TRUE(writeFile(first, "untouched"));
    ASSERT_TRUE(writeFile(middle, "untouched"));
    ASSERT_TRUE(writeFile(last, "untouched"));

    array->saveArray(holder, 146, folder, false); // nothing dirty: writes nothing
    EXPECT_EQ(QByteArray("untouched"), readFile(last));

    {
        EditContext ctx(database.id);
        // Object 200 falls in the third block, 200-299.
        ObjectPtr<Record> record = getMod(RecordsArray, 200, database.id);
        record->value = -200;
        ctx.commit();
    }
    array->saveArray(holder, 146, folder, false);
    EXPECT_EQ(QByteArray("untouched"), readFile(first));
    EXPECT_EQ(QByteArray("untouched"), readFile(middle));
    EXPECT_NE(QByteArray("untouched"), readFile(last));
    EXPECT_TRUE(leftoverTemporaries(path("records")).isEmpty());

    // The last block holds only the slots that exist, and reads back.
    FileDatabase other;
    smart_ptr<InStream> in;
    // With the first two blocks deleted, only the 50 records of the last block load.
    QFile::remove(first);
    QFile::remove(middle);
    other.array(RecordsArray)->loadArray(in, folder, 146, nullptr);
    EXPECT_EQ(50u, other.array(RecordsArray)->getObjectCount());
    EXPECT_EQ(-200, valueOf(other.array(RecordsArray)->getObject(200)));
    // The low 30 bits of the options hold the split, here taken from the folder that was read.
    EXPECT_EQ(100u, other.array(RecordsArray)->getOptions() & 0x3FFFFFFFu);
}

TEST_F(ArrayFiles, SavingAllWritesEveryBlockAndKeepsTheDirtyBits)
{
    Array *array = records();
    array->setStreamSplit(10);
    for (int i = 0; i < 25; ++i)
        commitRecord(database.id, i);
    smart_ptr<OutStream> holder;
    array->saveArray(holder, 146, QDir(dir.path()), true);
    EXPECT_EQ(3, QDir(path("records")).entryList(QDir::Files).size());
    // Saving everything leaves the dirty bits of all 25 objects set, unlike the partial save in
    // the test above.
    EXPECT_EQ(25u, array->dirtyBits().count());
}

TEST_F(ArrayFiles, ABlockFolderKeepsTheSplitItWasWrittenWith)
{
    Array *array = records();
    array->setStreamSplit(100);
    for (int i = 0; i < 150; ++i)
        commitRecord(database.id, i);
    smart_ptr<OutStream> holder;
    array->saveArray(holder, 146, QDir(dir.path()), true);

    FileDatabase other;
    Array *loaded = other.array(RecordsArray);
    // The split is set to 50 before loading, yet after the load it is the 100 the blocks were
    // written with.
    loaded->setStreamSplit(50); // what the array table says now
    smart_ptr<InStream> in;
    std::uint16_t highest = 0;
    loaded->loadArray(in, QDir(dir.path()), 146, &highest);
    EXPECT_EQ(150u, loaded->getObjectCount());
    EXPECT_EQ(100u, loaded->getOptions() & 0x3FFFFFFFu);
    // highest reports the archive version that was found, and the stream holder is left empty.
    EXPECT_EQ(146, highest);
    EXPECT_TRUE(in.isNull());
}

TEST_F(ArrayFiles, BinaryBlocksWinOverTextBlocks)
{
    Array *array = records();
    array->setStreamSplit(10);
    for (int i = 0; i < 5; ++i)
        commitRecord(database.id, i);
    smart_ptr<OutStream> holder;
    array->saveArray(holder, 146, QDir(dir.path()), true);
    // Switching to text writes .qorvt blocks beside the binary ones, and value 99 exists only in
    // those text blocks.
    array->setStreamBinary(false);
    {
        EditContext ctx(database.id);
        ObjectPtr<Record> record = getMod(RecordsArray, 0, database.id);
        record->value = 99; // only in the text files
        ctx.commit();
    }
    array->saveArray(holder, 146, QDir(dir.path()), true);
    ASSERT_TRUE(QFileInfo::exists(path("records/0-9.qorvt")));

    FileDatabase other;
    smart_ptr<InStream> in;
    other.array(RecordsArray)->setStreamBinary(false);
    // Although the array is set to text, the load reads the binary blocks (value 0) and sets the
    // top options bit.
    other.array(RecordsArray)->loadArray(in, QDir(dir.path()), 146, nullptr);
    EXPECT_EQ(0, valueOf(other.array(RecordsArray)->getObject(0)));
    EXPECT_NE(0u, other.array(RecordsArray)->getOptions() & 0x80000000u);
}

TEST_F(ArrayFiles, TextArrayFilesReadBack)
{
    commitRecord(database.id, 17);
    records()->setStreamBinary(false);
    smart_ptr<OutStream> holder;
    records()->saveArray(holder, 146, QDir(dir.path()), true);
    ASSERT_TRUE(QFileInfo(path("records.qorvt")).isFile());

    FileDatabase other;
    smart_ptr<InStream> in;
    other.array(RecordsArray)->loadArray(in, QDir(dir.path()), 146, nullptr);
    EXPECT_EQ(17, valueOf(other.array(RecordsArray)->getObject(0)));
    // A text-only save reads back with that top bit clear.
    EXPECT_EQ(0u, other.array(RecordsArray)->getOptions() & 0x80000000u);
}

TEST_F(ArrayFiles, NeverSavedArraysAreNeitherWrittenNorRead)
{
    commitRecord(database.id, 1, NeverSaved);
    Array *scratch = database.array(NeverSaved);
    smart_ptr<OutStream> holder;
    // The array's own saveArray writes nothing for a never-saved array.
    scratch->saveArray(holder, 146, QDir(dir.path()), true);
    EXPECT_FALSE(QFileInfo::exists(path("scratch.qorv")));

    ASSERT_TRUE(saveArray(NeverSaved, dir.path(), database.id)); // one file, whatever the split
    ASSERT_TRUE(QFileInfo(path("scratch.qorv")).isFile());
    // The free saveArray still writes the whole array as one file, and the array's low options
    // bits stay at 0x3FFFFFFF.
    EXPECT_EQ(0x3FFFFFFFu, scratch->getOptions() & 0x3FFFFFFFu);

    FileDatabase other;
    smart_ptr<InStream> in;
    // Loading reads nothing back into a never-saved array, even though scratch.qorv exists.
    other.array(NeverSaved)->loadArray(in, QDir(dir.path()), 146, nullptr);
    EXPECT_EQ(0u, other.array(NeverSaved)->getObjectCount());
}

TEST_F(ArrayFiles, SaveArrayWritesASplitArrayAsOneFileAndKeepsItsSplit)
{
    records()->setStreamSplit(10);
    for (int i = 0; i < 15; ++i)
        commitRecord(database.id, i);
    // The free saveArray writes a split array as one records.qorv with no block folder. It leaves
    // the split of 10 and all 15 dirty bits as they were.
    EXPECT_TRUE(saveArray(RecordsArray, dir.path(), database.id));
    EXPECT_TRUE(QFileInfo(path("records.qorv")).isFile());
    EXPECT_FALSE(QFileInfo::exists(path("records")));
    EXPECT_EQ(10u, records()->getOptions() & 0x3FFFFFFFu);
    EXPECT_EQ(15u, records()->dirtyBits().count());

    try {
        // An array id the database lacks throws ArrayNotPresent, carrying that id.
        saveArray(37, dir.path(), database.id);
        ADD_FAILURE() << "no error";
    } catch (const archive_exception &e) {
        EXPECT_EQ(ArrayNotPresent, e.code());
        EXPECT_EQ(37u, e.arrayId());
    }
}

TEST_F(ArrayFiles, MissingFilesLeaveTheArrayAsItWas)
{
    commitRecord(database.id, 3);
    smart_ptr<InStream> in;
    // With no file in the folder, loadArray returns and the committed record stays.
    records()->loadArray(in, QDir(dir.path()), 146, nullptr);
    EXPECT_EQ(1u, records()->getObjectCount());
}

TEST_F(ArrayFiles, SingleObjectFilesRoundTrip)
{
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary);
        const QString file = path(binary ? "one.bin" : "one.txt");
        // The handle carries sequence 5 and time 6, but the file does not keep them, so both read
        // back as 0.
        const PointerBase handle(new Record(1234), 5, 6);
        ASSERT_TRUE(saveFileObject(&handle, file, binary, 146));
        const PointerBase read = openFileObject(file, binary, 146);
        EXPECT_EQ(1234, valueOf(read));
        EXPECT_EQ(0u, read.getSequenceNum());
        EXPECT_EQ(0u, read.getTime());

        const PointerBase empty;
        ASSERT_TRUE(saveFileObject(&empty, file, binary, 146));
        // An empty handle saves, and it reads back as a null pointer.
        EXPECT_TRUE(openFileObject(file, binary, 146).isNull());
    }
    const PointerBase handle(new Record(1), 0, 0);
    ASSERT_TRUE(saveFileObject(&handle, path("one.bin"), true, 146));
    // The binary form is the file header followed by 0036, then the class tag and value, with no
    // id, sequence or time.
    EXPECT_TRUE(sameBytes(hexBytes("5C5CFF335C5C33FF 0092 FFFFFFFF 0036 2329 00000001"),
                          readFile(path("one.bin"))));
}

TEST_F(ArrayFiles, SingleObjectFileFailuresAreReportedNotThrown)
{
    const PointerBase handle(new Record(1), 0, 0);
    // Each failure gives false or a null pointer instead of an exception. The cases are a folder
    // that does not exist, a missing file, an unknown class tag, a body cut short, and a file
    // written with version 147 read with a limit of 146.
    EXPECT_FALSE(saveFileObject(&handle, path("missing/folder/one.bin"), true, 146));
    EXPECT_TRUE(openFileObject(path("nothing.bin"), true, 146).isNull());
    ASSERT_TRUE(writeFile(path("unknown.bin"),
                          hexBytes("5C5CFF335C5C33FF 0092 FFFFFFFF 0036 2328 00000001")));
    EXPECT_TRUE(openFileObject(path("unknown.bin"), true, 146).isNull());
    ASSERT_TRUE(writeFile(path("short.bin"), hexBytes("5C5CFF335C5C33FF 0092 FFFFFFFF 0036 23")));
    EXPECT_TRUE(openFileObject(path("short.bin"), true, 146).isNull());
    // Newer than the reader accepts.
    ASSERT_TRUE(saveFileObject(&handle, path("new.bin"), true, 147));
    EXPECT_TRUE(openFileObject(path("new.bin"), true, 146).isNull());
}
