/*
 * Exercises FrameArray's frame files and its stored form. The fixture points the static working
 * folder at a temporary directory, where each frame array writes files named by id and generation,
 * ending in .fa, or in .ffa for filtered copies. Writers call initialise, whose result says
 * whether to render, then setPixelVal, then release or discard; readers call acquire, lookup and
 * release. builderOperation renames or deletes files by id, and filteredCopy writes a subset of
 * pixels. The last tests load every archive version, run the fixup for old archives and check
 * class registration.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <boost/dynamic_bitset.hpp>

#include <memory>

#include "programming/frame_array.h"
#include "programming/timeline.h"
#include "project_store/archive/database.h"
#include "project_store/schema/class_registration.h"
#include "support/byte_compare.h"
#include "support/file_bytes.h"
#include "support/qt_print.h"
#include "support/scratch_database.h"
#include "timeline_test_support.h"
#include "trigger_test_support.h"

namespace {

using TriggerTest::loadedFrom;
using TriggerTest::savedBytes;

// Frame files in a temporary working folder for the test's life.
class FrameFiles : public ::testing::Test
{
protected:
    void SetUp() override { useNames(true); }
    // The folder is set through a static call, so it is cleared after each test; otherwise a later
    // test could write into this removed temporary directory.
    void TearDown() override { FrameArray::setWorkingFolderPath(QString(), false); }

    // numbered chooses names that carry the generation between the id and the extension.
    void useNames(bool numbered) { FrameArray::setWorkingFolderPath(working.path(), numbered); }
    QString path(const QString &name) const
    {
        return working.path() + QStringLiteral("/framearrays/") + name;
    }
    QByteArray bytesOf(const QString &name) const { return TestFiles::readFile(path(name)); }
    bool exists(const QString &name) const { return QFile::exists(path(name)); }

    // File names depend on the object id, so two objects with the same id use the same files.
    static std::unique_ptr<FrameArray> frameArray(std::uint32_t id)
    {
        auto made = std::make_unique<FrameArray>();
        made->setObjectId(id);
        return made;
    }

    QTemporaryDir working;
};

TEST_F(FrameFiles, ANewFileHasItsHeaderAndIsReusedOnceRendered)
{
    auto frames = frameArray(12);
    const QUuid before = frames->identity;
    // Generation 3, matrix 5, 100 pixels of 30 frames; 2 means the frames must be rendered, and
    // the file is created.
    EXPECT_EQ(2, frames->initialise(3, 5, 9, 100, 30));
    const QByteArray file = bytesOf(QStringLiteral("12.3.fa"));
    // 16 header bytes plus 100 x 30 x 3 = 9000 zero bytes.
    EXPECT_EQ(9016, file.size());
    EXPECT_TRUE(sameBytes(hexBytes("5A556966 00000003 00000064 0000001E"), file.left(16)));
    EXPECT_EQ(QByteArray(9000, '\0'), file.mid(16));
    EXPECT_EQ(3u, frames->generation);
    EXPECT_EQ(5u, frames->pixelMatrixId);
    EXPECT_NE(before, frames->identity);

    // Component c of pixel p in frame f lies at 16 + (f x pixels + p) x 3 + c.
    frames->setPixelVal(99, 29, 1, 2, 3);
    frames->setPixelVal(100, 0, 7, 7, 7); // outside the file: ignored
    frames->setPixelVal(0, 30, 7, 7, 7);
    // After release the same initialise returns 0, whereas after a discard it returns 2.
    frames->release();
    const QByteArray written = bytesOf(QStringLiteral("12.3.fa"));
    EXPECT_TRUE(sameBytes(hexBytes("010203"), written.mid(16 + (29 * 100 + 99) * 3)));
    EXPECT_EQ(QByteArray(8997, '\0'), written.mid(16, 8997));

    // The stored frames are current: nothing to render, the identity stays.
    const QUuid rendered = frames->identity;
    EXPECT_EQ(0, frames->initialise(3, 5, 9, 100, 30));
    EXPECT_EQ(rendered, frames->identity);
    EXPECT_EQ(written, bytesOf(QStringLiteral("12.3.fa")));

    // Another matrix size with the same number of bytes is not the same frames.
    EXPECT_EQ(2, frames->initialise(3, 5, 9, 50, 60));
    frames->release();
}

TEST_F(FrameFiles, ValidFramesOfAnotherGenerationOnlyTakeTheNewNumber)
{
    auto frames = frameArray(4);
    ASSERT_EQ(2, frames->initialise(6, 1, 0, 2, 3));
    frames->release();
    FrameArray::builderOperation(4, 6, 2); // 4.6.fa becomes 4.8.fa with generation 8
    EXPECT_FALSE(exists(QStringLiteral("4.6.fa")));
    EXPECT_TRUE(sameBytes(hexBytes("5A556966 00000008 00000002 00000003"),
                          bytesOf(QStringLiteral("4.8.fa")).left(16)));

    // 1: the file for generation 8 is valid, and the object takes generation 8 without rendering;
    // after that, 0.
    EXPECT_EQ(1, frames->initialise(8, 1, 0, 2, 3));
    EXPECT_EQ(8u, frames->generation);
    EXPECT_EQ(0, frames->initialise(8, 1, 0, 2, 3));
}

TEST_F(FrameFiles, RefusedInitialisations)
{
    auto frames = frameArray(1);
    // 16384 pixels of 21846 frames need more than 1 GiB.
    EXPECT_EQ(-1, frames->initialise(0, 1, 0, 16384, 21846));
    EXPECT_FALSE(exists(QStringLiteral("1.0.fa")));

    ASSERT_EQ(2, frames->initialise(0, 1, 0, 1, 1));
    EXPECT_EQ(-1, frames->initialise(0, 1, 0, 1, 1)); // being written
    frames->release();

    ASSERT_TRUE(frames->acquire());
    EXPECT_EQ(-1, frames->initialise(0, 1, 0, 1, 1)); // being read
    frames->release();
    // Once the reader releases, the stored frames count as current again.
    EXPECT_EQ(0, frames->initialise(0, 1, 0, 1, 1));

    FrameArray::setWorkingFolderPath(QStringLiteral("/proc/no-such-folder"), true);
    EXPECT_EQ(-1, frameArray(2)->initialise(0, 1, 0, 1, 1)); // not writable
}

TEST_F(FrameFiles, LookupThroughTheFrames)
{
    auto frames = frameArray(7);
    EXPECT_EQ(0, frames->lookup(0, 0, 0)); // nothing mapped
    ASSERT_EQ(2, frames->initialise(1, 1, 0, 2, 3));
    for (std::uint8_t f = 0; f < 3; ++f)
        frames->setPixelVal(1, f, 10 * f + 1, 10 * f + 2, 10 * f + 3);
    frames->release();

    ASSERT_TRUE(frames->acquire());
    // Positions cover the frames from 0 to 0x10000: 0x3FFF still reads frame 0, 0x4000 and 0x8000
    // read frame 1, and 0xC000 reads frame 2.
    const struct
    {
        std::uint32_t component;
        std::uint32_t position;
        int expected;
    } table[] = {
        {0, 0, 1},       {1, 0x3FFF, 2},   {1, 0x4000, 12},  {0, 0x8000, 11},
        {2, 0xC000, 23}, {0, 0x10000, 21}, {0, 0x30000, 21}, // beyond the end: the last frame
    };
    for (const auto &row : table)
        EXPECT_EQ(row.expected, frames->lookup(1, row.component, row.position)) << row.position;
    EXPECT_EQ(0, frames->lookup(2, 0, 0)); // no such pixel
    EXPECT_EQ(0, frames->lookup(1, 3, 0)); // no such component

    // Two readers: the file stays mapped until the last one is gone.
    ASSERT_TRUE(frames->acquire());
    frames->release();
    EXPECT_EQ(11, frames->lookup(1, 0, 0x8000));
    frames->release();
    // With the last reader released, the mapping is gone and lookups return 0.
    EXPECT_EQ(0, frames->lookup(1, 0, 0x8000));
}

TEST_F(FrameFiles, DamagedFilesAreNotRead)
{
    auto frames = frameArray(3);
    ASSERT_EQ(2, frames->initialise(0, 1, 0, 2, 2));
    frames->release();
    const QByteArray good = bytesOf(QStringLiteral("3.0.fa"));

    // Each row overwrites the file with damaged bytes; acquire must refuse every one, and lookup
    // must then return 0.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } table[] = {
        {"another magic", hexBytes("5A556967") + good.mid(4)},
        {"truncated", good.left(20)},
        {"shorter than a header", good.left(10)},
        {"counts larger than the file",
         good.left(8) + hexBytes("00010000 00010000") + good.mid(16)},
        {"empty", QByteArray()},
    };
    for (const auto &row : table) {
        ASSERT_TRUE(TestFiles::writeFile(path(QStringLiteral("3.0.fa")), row.bytes));
        EXPECT_FALSE(frames->acquire()) << row.what;
        EXPECT_EQ(0, frames->lookup(0, 0, 0)) << row.what;
    }
    // A refused acquire leaves the use count at 0: the frames can be rendered again.
    EXPECT_EQ(2, frames->initialise(0, 1, 0, 2, 2));
    frames->release();
    EXPECT_TRUE(frames->acquire());
    frames->release();
}

TEST_F(FrameFiles, ADiscardedRenderLeavesNoValidFile)
{
    auto frames = frameArray(8);
    ASSERT_EQ(2, frames->initialise(2, 1, 0, 4, 5));
    frames->setPixelVal(0, 0, 9, 9, 9);
    // Discarding a write leaves the file without its magic word, so it is never taken as current.
    frames->discard();
    EXPECT_FALSE(frames->acquire());
    EXPECT_NE(hexBytes("5A556966"), bytesOf(QStringLiteral("8.2.fa")).left(4));
    EXPECT_EQ(2, frames->initialise(2, 1, 0, 4, 5)); // rendered again, not taken as current
    frames->release();
    EXPECT_TRUE(frames->acquire());
    frames->discard(); // only a write can be discarded
    EXPECT_EQ(0, frames->lookup(0, 0, 0));
    frames->release();
}

TEST_F(FrameFiles, Names)
{
    EXPECT_EQ(path(QStringLiteral("12.3.fa")), FrameArray::getFileName(12, 3));
    EXPECT_EQ(path(QStringLiteral("12.5.ffa")), frameArray(12)->getFilteredFileName(5));
    useNames(false);
    // Without numbering the generation is dropped from the name; the framearrays folder exists by
    // this point.
    EXPECT_EQ(path(QStringLiteral("12.fa")), FrameArray::getFileName(12, 3));
    EXPECT_TRUE(QDir(working.path() + QStringLiteral("/framearrays")).exists());

    // An empty working folder gives a bare file name.
    FrameArray::setWorkingFolderPath(QString(), true);
    EXPECT_EQ(QStringLiteral("12.3.fa"), FrameArray::getFileName(12, 3));
}

TEST_F(FrameFiles, BuilderOperations)
{
    // Near-miss names check the matching: a hidden file, another id beginning with 5, another id's
    // filtered file and an unnumbered name.
    const char *names[] = {"5.1.fa",  "5.2.fa",  "5.3.fa",  "5.1.ffa", "5.2.ffa",
                           ".5.1.fa", "51.1.fa", "6.1.ffa", "5.fa"};
    for (const char *name : names)
        ASSERT_TRUE(TestFiles::writeFile(path(QString::fromLatin1(name)), "x"));
    const auto present = [&] {
        QStringList found = QDir(path(QString())).entryList(QDir::Files | QDir::Hidden);
        found.sort();
        return found.join(' ');
    };

    // Mode 0 deletes id 5's other .fa generations, keeping generation 2 and every filtered file.
    FrameArray::builderOperation(5, 2, 0);
    EXPECT_EQ(QStringLiteral(".5.1.fa 5.1.ffa 5.2.fa 5.2.ffa 5.fa 51.1.fa 6.1.ffa"), present());
    // Mode 1 deletes id 5's filtered files, including generation 2's.
    FrameArray::builderOperation(5, 2, 1);
    EXPECT_EQ(QStringLiteral(".5.1.fa 5.2.fa 5.fa 51.1.fa 6.1.ffa"), present());
    FrameArray::builderOperation(5, 9, 2); // no such generation: nothing
    // Mode 7 changes nothing.
    FrameArray::builderOperation(5, 2, 7);
    EXPECT_EQ(QStringLiteral(".5.1.fa 5.2.fa 5.fa 51.1.fa 6.1.ffa"), present());
}

TEST_F(FrameFiles, FilteredCopyKeepsThePixelsOfTheElements)
{
    auto source = frameArray(20);
    // Pixel p of frame f holds 0x10 f + p, 0xA0 + p and 0xB0 + p.
    ASSERT_EQ(2, source->initialise(4, 7, 0, 4, 2));
    for (std::uint8_t f = 0; f < 2; ++f) {
        for (std::uint8_t p = 0; p < 4; ++p)
            source->setPixelVal(p, f, 0x10 * f + p, 0xA0 + p, 0xB0 + p);
    }
    source->release();

    // Four content pixels; elements 1 and 3 are wanted, 900 lies beyond the set.
    PixelContentCache::ContentMap positions;
    positions[QPoint(0, 0)] = {{1, 2}};
    positions[QPoint(1, 0)] = {{1, 1}, {1, 900}};
    positions[QPoint(0, 1)] = {{1, 900}};
    positions[QPoint(1, 1)] = {{1, 3}};
    StreamBitSet elements(10);
    elements.set(1);
    elements.set(3);

    auto filtered = frameArray(20);
    // Generation 6 names the copy. Its header keeps the source's generation 4 and counts 2 pixels
    // of 2 frames: source pixels 1 and 3, frame 0 before frame 1.
    ASSERT_TRUE(filtered->filteredCopy(*source, positions, elements, 6));
    EXPECT_TRUE(sameBytes(hexBytes("5A556966 00000004 00000002 00000002"
                                   " 01A1B1 03A3B3 11A1B1 13A3B3"),
                          bytesOf(QStringLiteral("20.6.ffa"))));
    EXPECT_EQ(source->identity, filtered->identity);
    EXPECT_EQ(7u, filtered->pixelMatrixId);
    EXPECT_TRUE(source->acquire()); // the copy released the source
    source->release();

    // Without the source's file the copy fails.
    QFile::remove(path(QStringLiteral("20.4.fa")));
    EXPECT_FALSE(filtered->filteredCopy(*source, positions, elements, 7));
}

TEST(FrameArray, StoredFormsByVersion)
{
    FrameArray stored;
    stored.generation = 5;
    stored.identity = QUuid(QStringLiteral("{01020304-0506-0708-090a-0b0c0d0e0f10}"));
    stored.pixelMatrixId = 3;
    // The generation, the 16 identity bytes, then the matrix id.
    const QByteArray current = hexBytes("00000005 01020304 0506 0708 090A0B0C0D0E0F10 00000003");
    EXPECT_TRUE(sameBytes(current, savedBytes(stored)));

    const QByteArray oldMap = hexBytes("0008 00000001 00000001 00000002");
    const struct
    {
        std::uint16_t version;
        QByteArray bytes;
        std::uint32_t generation;
        bool keepsIdentity;
        std::uint32_t pixelMatrixId;
    } table[] = {
        {32, oldMap, 0xFFFFFFFFu, false, 0xFFFFFFFFu},
        {33, hexBytes("00000005") + oldMap, 5, false, 0xFFFFFFFFu},
        {111, hexBytes("00000005") + oldMap, 5, false, 0xFFFFFFFFu},
        {112, current, 5, true, 3},
        {119, current, 5, true, 3},
        {120, hexBytes("00000005") + oldMap, 5, false, 0xFFFFFFFFu},
        {122, hexBytes("00000005") + oldMap, 5, false, 0xFFFFFFFFu},
        {124, hexBytes("00000005") + oldMap, 5, false, 0xFFFFFFFFu},
        {125, current, 5, true, 3},
        {146, current, 5, true, 3},
    };
    for (const auto &row : table) {
        const FrameArray loaded = loadedFrom<FrameArray>(row.bytes, row.version);
        EXPECT_EQ(row.generation, loaded.generation) << row.version;
        EXPECT_EQ(row.pixelMatrixId, loaded.pixelMatrixId) << row.version;
        EXPECT_EQ(row.keepsIdentity, loaded.identity == stored.identity) << row.version;
        EXPECT_FALSE(loaded.identity.isNull()) << row.version;
    }

    FrameArray fromText;
    // The text form converts back to the same bytes.
    TriggerTest::textRoundTrip(stored, fromText);
    EXPECT_EQ(current, savedBytes(fromText));
    stored.setObjectId(9);
    // A clone has no object id but keeps the bytes and the content identity.
    const std::unique_ptr<Archive::ObjectBase> clone(stored.clone());
    EXPECT_EQ(0xFFFFFFFFu, clone->getObjectId());
    EXPECT_EQ(current, savedBytes(*clone));
    EXPECT_EQ(stored.identity, dynamic_cast<FrameArrayContent &>(*clone).getContentUuid());
}

TEST(FrameArray, OldArchivesTakeThePixelMatrixOfTheElementsFirstRow)
{
    static const Archive::ArrayInitialiser rows[] = {
        {9, 0x80000000u, QStringLiteral("frame_array"), 1000},
        {14, 0x80000000u, QStringLiteral("timeline"), 500},
        {0xFFFFFFFFu, 0, QString(), 0},
    };
    TestSupport::ScratchDatabase database(rows);
    database.openNew();
    {
        Archive::EditContext edit(database.id);
        for (std::uint32_t id : {1u, 2u}) {
            std::uint32_t wanted = id;
            Archive::addObject(9, wanted, Archive::ObjectPtr<Archive::ObjectBase>(new FrameArray));
        }
        Timeline timeline = TimelineTest::timelineOf(100000);
        const FixOrGroupKey matrix = FixOrGroupKey::pixelMatrix(6);
        // The last argument ties the element to frame array 1; the next element, on an ordinary
        // row, is tied to frame array 2.
        TimelineTest::place(timeline, TimelineTest::elementOn({matrix}, TimelineElType::Script2D),
                            0, 1000, 1);
        TimelineTest::place(timeline,
                            TimelineTest::elementOn({TimelineTest::rowA}, TimelineElType::Script2D),
                            0, 1000, 2);
        TimelineTest::place(timeline, TimelineTest::elementOn({matrix}, TimelineElType::Script2D),
                            2000, 3000, 3); // a frame array the project lacks
        std::uint32_t timelineId = 0xFFFFFFFFu;
        Archive::addObject(14, timelineId,
                           Archive::ObjectPtr<Archive::ObjectBase>(new Timeline(timeline)));
        edit.commit();
    }
    const auto matrixOf = [](std::uint32_t id) {
        return Archive::ConstObjectPtr<FrameArray>(Archive::get(9, id))->pixelMatrixId;
    };
    // Versions with the current stored form leave the matrix unset.
    for (std::uint16_t version : {std::uint16_t(112), std::uint16_t(146)}) {
        Archive::EditContext edit(database.id);
        FrameArray::fixupFrameArrays(version, database.id);
        edit.commit();
        EXPECT_EQ(0xFFFFFFFFu, matrixOf(1)) << version;
    }
    Archive::EditContext edit(database.id);
    // An old-form version takes matrix 6 from the element using frame array 1. Frame array 2's
    // element is on a row that is not a pixel matrix, so it stays unset, and the element naming
    // frame array 3 changes nothing.
    FrameArray::fixupFrameArrays(122, database.id);
    edit.commit();
    EXPECT_EQ(6u, matrixOf(1));
    EXPECT_EQ(0xFFFFFFFFu, matrixOf(2));
}

TEST(FrameArray, Registration)
{
    // An empty list means no registration problems were found.
    EXPECT_EQ(QStringList(), Quorvel::registrationProblems({167}));
}

} // namespace
