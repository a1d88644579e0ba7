/*
 * Tests ArchiveDirectory, here made for test Records in RecordsArray. The directory keeps two maps
 * between decimal numbers and object ids, numberToId and idToNumber. Additions and removals by
 * number run inside an EditContext on a FileDatabase and also add or remove the objects in the
 * array. DirectoryTransponderBase compares two directory states and emits objectChanged once per
 * object whose number changed. Further tests cover the stored byte layout and round trip, the
 * refusal of damaged input, and building project directory types by tag through TagRegistry.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <tuple>
#include <vector>

#include "file_test_support.h"
#include "frelm_core/tag_registry.h"
#include "project_store/archive/directory.h"
#include "support/byte_compare.h"

using namespace Archive;
using namespace FileTest;

// A stored directory of the test records.
template <>
struct DirectoryClassTag<FileTest::Record, FileTest::RecordsArray>
{
    // Gives the ArchiveDirectory instantiation below its class tag.
    static constexpr std::uint32_t value = 9002;
};
typedef ArchiveDirectory<Record, RecordsArray> RecordDirectory;

namespace {

// The "no number" value: given to an add it asks for the lowest free whole number, and looking it
// up finds no id.
const decimal none = DirectoryBase::noNumber();

// Adds records under the numbers in one transaction; returns their ids.
std::vector<std::uint32_t> addNumbered(RecordDirectory &directory, std::uint32_t dbId,
                                       const std::vector<decimal> &numbers)
{
    // Each id starts at 0xFFFFFFFF so the database chooses it; the stored record value is
    // int(number), so 2.5 stores 2; all additions share one commit on dbId.
    std::vector<std::uint32_t> ids;
    EditContext ctx(dbId);
    for (decimal number : numbers) {
        std::uint32_t id = 0xFFFFFFFFu;
        directory.addWithNumber(number, newRecord(int(number)), id, dbId);
        ids.push_back(id);
    }
    ctx.commit();
    return ids;
}

// Returns the archive_exception code, or -1 when the operation throws nothing; other exception
// types are not caught.
int errorOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const archive_exception &e) {
        return e.code();
    }
    return -1;
}

} // namespace

TEST(Directory, LookupsAreExact)
{
    FileDatabase db;
    RecordDirectory directory;
    addNumbered(directory, db.id, {1, 2.5});
    EXPECT_EQ(0u, directory.getId(1));
    EXPECT_EQ(1u, directory.getId(2.5));
    // Lookup is exact: 2 is not found even though 2.5 is present.
    EXPECT_EQ(0xFFFFFFFFu, directory.getId(2));
    EXPECT_EQ(0xFFFFFFFFu, directory.getId(none));
    EXPECT_EQ(2.5, directory.idToNumber().at(1));
}

TEST(Directory, NoNumberTakesTheLowestFreeWholeNumber)
{
    FileDatabase db;
    RecordDirectory directory;
    addNumbered(directory, db.id, {1, 2, 4});
    EditContext ctx(db.id);
    std::uint32_t id = 0xFFFFFFFFu;
    // With 1, 2 and 4 used, the lowest free whole number is 3.
    EXPECT_EQ(3, directory.addWithNumber(none, newRecord(3), id, db.id));
    EXPECT_EQ(id, directory.getId(3));
    RecordDirectory empty;
    std::uint32_t other = 0xFFFFFFFFu;
    // In an empty directory the first whole number given out is 1.
    EXPECT_EQ(1, empty.add(none, newRecord(1), other, db.id));
}

TEST(Directory, UsedAndMissingNumbersAreErrors)
{
    FileDatabase db;
    RecordDirectory directory;
    addNumbered(directory, db.id, {1, 2});
    EditContext ctx(db.id);
    std::uint32_t id = 0xFFFFFFFFu;
    EXPECT_EQ(DirectoryNumberAlreadyUsed,
              errorOf([&] { directory.addWithNumber(2, newRecord(0), id, db.id); }));
    EXPECT_EQ(0xFFFFFFFFu, id); // nothing was added
    EXPECT_EQ(DirectoryNumberNotUsed, errorOf([&] { directory.removeWithNumber(7, db.id); }));

    // Removing by number also removes the object at id 0 from the array once committed.
    directory.removeWithNumber(1, db.id);
    ctx.commit();
    EXPECT_EQ(0xFFFFFFFFu, directory.getId(1));
    EXPECT_FALSE(get(RecordsArray, 0, db.id).hasObject());
    EXPECT_EQ(1u, getArrayObjectCount(RecordsArray, db.id));
}

TEST(Directory, ChangesAreReportedPerObject)
{
    // A Change is (object id, new number, old number); `none` marks a side with no number.
    typedef std::tuple<std::uint32_t, decimal, decimal> Change; // id, new, old
    struct Case
    {
        const char *what;
        std::vector<std::pair<decimal, std::uint32_t>> before;
        std::vector<std::pair<decimal, std::uint32_t>> after;
        std::vector<Change> expected;
    };
    const std::vector<Case> cases = {
        {"moved", {{5, 9}}, {{7, 9}}, {Change(9, 7, 5)}},
        {"removed", {{5, 9}}, {}, {Change(9, none, 5)}},
        {"added", {}, {{3, 9}}, {Change(9, 3, none)}},
        {"exchanged", {{1, 4}, {2, 6}}, {{1, 6}, {2, 4}}, {Change(4, 2, 1), Change(6, 1, 2)}},
        {"unchanged", {{1, 4}, {2.5, 6}}, {{1, 4}, {2.5, 6}}, {}},
    };
    // Maps builds a directory state straight from (number, id) pairs through record, without a
    // database.
    struct Maps : DirectoryBase
    {
        explicit Maps(const std::vector<std::pair<decimal, std::uint32_t>> &entries)
        {
            for (const auto &e : entries)
                record(e.first, e.second);
        }
    };
    FileDatabase db;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DirectoryTransponderBase transponder(RecordsArray, 7, db.id);
        std::vector<Change> seen;
        QObject::connect(&transponder,
                         qOverload<std::uint32_t, std::uint32_t, decimal, decimal>(
                             &DirectoryTransponderBase::objectChanged),
                         [&](std::uint32_t arrId, std::uint32_t objId, decimal n, decimal o) {
                             EXPECT_EQ(16u, arrId);
                             seen.emplace_back(objId, n, o);
                         });
        // The array id 16 passed here is what each objectChanged signal carries as arrId.
        transponder.checkChanges(16, Maps(c.before), Maps(c.after));
        EXPECT_EQ(c.expected, seen);
    }
}

TEST(Directory, StoredBytesAndRoundTrip)
{
    const RecordDirectory empty;
    // The exact byte layout is compared against fixed hex, both for an empty directory and for one
    // entry.
    EXPECT_TRUE(sameBytes(hexBytes("0034 0035 0008 00000000 0008 00000000"),
                          bytesOf([&](OutStream &out) { empty.save(out); })));

    FileDatabase db;
    RecordDirectory directory;
    addNumbered(directory, db.id, {2.5});
    const QByteArray bytes = bytesOf([&](OutStream &out) { directory.save(out); });
    EXPECT_TRUE(sameBytes(hexBytes("0034 0035"
                                   " 0008 00000001 4004000000000000 00000000"
                                   " 0008 00000001 00000000 4004000000000000"),
                          bytes));
    // Loading the saved bytes gives back maps equal to the originals.
    RecordDirectory read;
    BytesIn in(bytes);
    read.load(in.stream);
    EXPECT_EQ(directory.numberToId(), read.numberToId());
    EXPECT_EQ(directory.idToNumber(), read.idToNumber());

    std::unique_ptr<ObjectBase> copy(directory.clone());
    // A clone copies the maps but has no object id yet, so it reads 0xFFFFFFFF.
    EXPECT_EQ(0xFFFFFFFFu, copy->getObjectId());
    EXPECT_EQ(directory.numberToId(), dynamic_cast<RecordDirectory &>(*copy).numberToId());
}

TEST(Directory, ADamagedDirectoryFailsToLoad)
{
    RecordDirectory directory;
    // Both damaged inputs, notANumber and hugeCount, make DirectoryBase::load throw
    // std::runtime_error rather than produce a directory.
    BytesIn notANumber(hexBytes("0008 00000001 7FF8000000000000 00000001 0008 00000000"));
    EXPECT_THROW(directory.DirectoryBase::load(notANumber.stream), std::runtime_error);
    BytesIn hugeCount(hexBytes("0008 7FFFFFFF 4004000000000000"));
    EXPECT_THROW(directory.DirectoryBase::load(hugeCount.stream), std::runtime_error);
}

TEST(Directory, ProjectDirectoriesAreMadeByTag)
{
    struct Case
    {
        std::uint32_t tag;
        const char *name;
    };
    // For each tag, makeObject must build a DirectoryBase whose instance tag matches, and the
    // class name must map back to that tag.
    for (const Case &c : {Case{170, "TriggerDirectory"}, Case{201, "DaliSceneDirectory"}}) {
        std::unique_ptr<ObjectBase> made(TagRegistry::makeObject(c.tag));
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(c.tag, made->getInstanceTag());
        EXPECT_NE(nullptr, dynamic_cast<DirectoryBase *>(made.get()));
        EXPECT_EQ(c.tag, TagRegistry::getNum(QString::fromLatin1(c.name)));
    }
    EXPECT_EQ(QStringLiteral("DirectoryBase"), TagRegistry::getString(53));
    EXPECT_EQ(170u, TriggerDirectory::_getClassTag());
    EXPECT_EQ(16u, TriggerDirectory::arrayId());
    EXPECT_EQ(13u, DaliSceneDirectory::arrayId());
    std::unique_ptr<DirectoryBase> base(_stream_createDirectoryBase());
    EXPECT_TRUE(base->numberToId().empty());
}
