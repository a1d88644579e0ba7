/*
 * Checks FileArchive, which packs files, folders and byte arrays into gzip tar, zip or plain tar
 * archives and unpacks them. An archive is opened once for Write or Read on a QIODevice or a
 * Writer/Reader function. It is then used with addEntry or readContents/listContents and closed;
 * static helpers open a file by path for one call. Each test works in its own temporary folder and
 * compares results with a snapshot mapping each relative path to its content, or to "<dir>" for a
 * folder.
 */
#include "frelm_core/file_archive.h"

#include "frelm_core/progress.h"
#include "support/folder_snapshot.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Report = TestSupport::ProgressReport;
using TestSupport::recordProgress;

// Lets a test compare whole folder trees with a single EXPECT_EQ.
std::map<std::string, std::string> snapshot(const QString &root)
{
    return TestSupport::folderSnapshot(root);
}

// Listing order is not relied on here, so names are sorted before comparing.
std::vector<std::string> sorted(const QStringList &names)
{
    std::vector<std::string> result;
    for (const QString &name : names)
        result.push_back(name.toStdString());
    std::sort(result.begin(), result.end());
    return result;
}

class FileArchiveTest : public ::testing::Test
{
protected:
    // Each fixture owns a fresh temporary folder, removed when the test ends; nothing runs if it
    // could not be made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &relative) const
    {
        return m_dir.path() + QLatin1Char('/') + relative;
    }

    // Creates the parent folders first so nested relative paths work. A failed open returns from
    // this helper only, not from the test.
    void writeFile(const QString &relative, const QByteArray &bytes)
    {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Packs byte-array entries into an archive held in memory.
    QByteArray packBytes(const std::vector<std::pair<QString, QByteArray>> &entries,
                         FileArchive::Format format = FileArchive::TarGz)
    {
        // EXPECT is used rather than ASSERT because ASSERT only works in functions returning void.
        // packed is returned only after close() has finished the archive.
        QByteArray packed;
        QBuffer buffer(&packed);
        buffer.open(QIODevice::WriteOnly);
        FileArchive archive;
        EXPECT_TRUE(archive.open(FileArchive::Write, buffer, format));
        for (const auto &entry : entries)
            EXPECT_TRUE(archive.addEntry(entry.second, entry.first));
        EXPECT_TRUE(archive.close());
        return packed;
    }

    QTemporaryDir m_dir;
};

TEST_F(FileArchiveTest, FolderRoundTripThroughGzipTar)
{
    // The explicit length keeps the embedded NUL bytes in the file.
    writeFile("project/show.kop", QByteArray("show bytes\x00\x01\x02", 13));
    writeFile("project/.hidden", "secret");
    writeFile("project/media/clip.bin", QByteArray(10000, 'm'));
    ASSERT_TRUE(QDir().mkpath(path("project/empty")));

    QFile packed(path("package.tgz"));
    ASSERT_TRUE(packed.open(QIODevice::WriteOnly));
    FileArchive writer;
    ASSERT_TRUE(writer.open(FileArchive::Write, packed, FileArchive::TarGz));
    EXPECT_TRUE(writer.addEntry(path("project")));
    EXPECT_TRUE(writer.addEntry(QByteArray("from memory"), "project/notes.txt"));
    EXPECT_TRUE(writer.close());
    packed.close();
    // Bytes written count only entry contents, 13 + 6 + 10000 + 11 = 10030; folders add nothing.
    EXPECT_EQ(13u + 6u + 10000u + 11u, writer.getBytesWritten());
    // Size on disk rounds each entry up to whole 4096-byte blocks, so 10000 counts as 12288 and
    // each small entry as 4096.
    EXPECT_EQ(4096u + 4096u + 12288u + 4096u, writer.getSizeOnDisk());

    QStringList names;
    ASSERT_TRUE(FileArchive::listContents(path("package.tgz"), names));
    // Folders are listed with a trailing slash, and both the hidden file and the empty folder are
    // kept.
    EXPECT_EQ((std::vector<std::string>{"project/", "project/.hidden", "project/empty/",
                                        "project/media/", "project/media/clip.bin",
                                        "project/notes.txt", "project/show.kop"}),
              sorted(names));

    QFile input(path("package.tgz"));
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    FileArchive reader;
    ASSERT_TRUE(reader.open(FileArchive::Read, input, FileArchive::TarGz));
    ASSERT_TRUE(QDir().mkpath(path("fresh")));
    EXPECT_TRUE(reader.readContents(path("fresh")));
    EXPECT_TRUE(reader.close());

    auto expected = snapshot(path("project"));
    // The memory entry was added under the project folder, so the extracted copy must equal the
    // source plus that one file.
    expected["notes.txt"] = "from memory";
    EXPECT_EQ(expected, snapshot(path("fresh/project")));
}

TEST_F(FileArchiveTest, ZipAndUnicodeNamesRoundTrip)
{
    const QString unicodeName = QString::fromUtf8("Sh\xc3\xb6w/\xe6\x97\xa5\xe6\x9c\xac.txt");
    // Both formats must keep a non-ASCII name with a folder part, and an empty entry.
    for (const FileArchive::Format format : {FileArchive::TarGz, FileArchive::Zip}) {
        SCOPED_TRACE(int(format));
        const QByteArray packed = packBytes({{unicodeName, "unicode"}, {"plain.txt", ""}}, format);

        QBuffer buffer;
        buffer.setData(packed);
        buffer.open(QIODevice::ReadOnly);
        FileArchive reader;
        ASSERT_TRUE(reader.open(FileArchive::Read, buffer, format));
        QStringList names;
        EXPECT_TRUE(reader.listContents(names));
        // A reader lists names in the order they were added.
        EXPECT_EQ((QStringList{unicodeName, "plain.txt"}), names);
        reader.close();

        const QString target = path(QString("out%1").arg(int(format)));
        // Listing consumed the device, so it is rewound and the archive reopened before
        // extracting.
        buffer.seek(0);
        ASSERT_TRUE(reader.open(FileArchive::Read, buffer, format));
        EXPECT_TRUE(reader.readContents(target));
        reader.close();
        QFile extracted(target + "/" + unicodeName);
        ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
        EXPECT_EQ(QByteArray("unicode"), extracted.readAll());
        EXPECT_TRUE(QFileInfo(target + "/plain.txt").isFile());
    }
}

TEST_F(FileArchiveTest, EntriesLeavingTheTargetFolderAreNotWritten)
{
    // Three names climb out of the target or are absolute; the entries around them are ordinary.
    const QByteArray packed = packBytes({{"ok.txt", "fine"},
                                         {"../x", "escape"},
                                         {"a/../../y", "escape"},
                                         {"/abs.txt", "absolute"},
                                         {"after.txt", "still extracted"}});
    ASSERT_TRUE(QDir().mkpath(path("outer/target")));

    QBuffer buffer;
    buffer.setData(packed);
    buffer.open(QIODevice::ReadOnly);
    FileArchive reader;
    ASSERT_TRUE(reader.open(FileArchive::Read, buffer, FileArchive::TarGz));
    // Refused entries make the extraction report failure, after the rest was written.
    EXPECT_FALSE(reader.readContents(path("outer/target")));
    reader.close();

    // The parent's snapshot shows nothing landed outside target, and after.txt shows extraction
    // went on past the refused entries.
    EXPECT_EQ((std::map<std::string, std::string>{{"target", "<dir>"},
                                                  {"target/ok.txt", "fine"},
                                                  {"target/after.txt", "still extracted"}}),
              snapshot(path("outer")));

    // A single entry is refused the same way.
    QFile file(path("escape.tgz"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(packed);
    file.close();
    EXPECT_FALSE(FileArchive::readSingleEntry(path("escape.tgz"), "../x", path("outer/target")));
    EXPECT_FALSE(
        FileArchive::readSingleEntry(path("escape.tgz"), "/abs.txt", path("outer/target")));
    // Neither refused call left a file beside the target.
    EXPECT_FALSE(QFileInfo::exists(path("outer/x")));
    // The target folder of a single entry must exist.
    EXPECT_FALSE(FileArchive::readSingleEntry(path("escape.tgz"), "ok.txt", path("single")));
    QDir().mkpath(path("single"));
    EXPECT_TRUE(FileArchive::readSingleEntry(path("escape.tgz"), "ok.txt", path("single")));
    EXPECT_EQ((std::map<std::string, std::string>{{"ok.txt", "fine"}}), snapshot(path("single")));
}

TEST_F(FileArchiveTest, ExtractionDoesNotFollowPlantedLink)
{
    writeFile("victim.txt", "keep");
    ASSERT_TRUE(QDir().mkpath(path("target")));
    // target/link.txt is a link to a file outside the target; extracting an entry of the same name
    // must fail instead of writing through it.
    ASSERT_TRUE(QFile::link(path("victim.txt"), path("target/link.txt")));
    QByteArray packed = packBytes({{"link.txt", "overwritten"}});
    QBuffer buffer(&packed);
    buffer.open(QIODevice::ReadOnly);
    FileArchive reader;
    ASSERT_TRUE(reader.open(FileArchive::Read, buffer, FileArchive::TarGz));
    EXPECT_FALSE(reader.readContents(path("target")));
    QFile victim(path("victim.txt"));
    victim.open(QIODevice::ReadOnly);
    // The linked file keeps its old content.
    EXPECT_EQ(QByteArray("keep"), victim.readAll());
}

TEST_F(FileArchiveTest, ProgressStartsStepsPerEntryAndFinishes)
{
    const QByteArray packed = packBytes({{"a", "1"}, {"b/c", "2"}, {"d", QByteArray(5000, 'd')}});
    bool served = false;
    // Serves the whole archive as one block, then 0 to mark the end.
    FileArchive::Reader reader = [&](const void **block) -> unsigned long {
        if (served)
            return 0;
        served = true;
        *block = packed.constData();
        return static_cast<unsigned long>(packed.size());
    };

    std::vector<Report> reports;
    ProgressHandler progress(&recordProgress, nullptr, &reports);
    FileArchive archive;
    archive.setProgressHandler(&progress);
    ASSERT_TRUE(archive.open(reader, FileArchive::TarGz));
    EXPECT_TRUE(archive.readContents(path("out")));
    archive.close();

    // On a scale of 1000 the reports are a start at 0, one step for each of the three entries,
    // then the finish.
    EXPECT_EQ((std::vector<Report>{{0, 1000}, {1, 1000}, {2, 1000}, {3, 1000}, {1000, 1000}}),
              reports);
    // The folder b is created for b/c although the archive holds no entry for it.
    EXPECT_EQ((std::map<std::string, std::string>{
                  {"a", "1"}, {"b", "<dir>"}, {"b/c", "2"}, {"d", std::string(5000, 'd')}}),
              snapshot(path("out")));
}

TEST_F(FileArchiveTest, DevicePositionProgressOnlyForKnownSize)
{
    // Bytes that do not compress, so that the archive spans several 1024-byte blocks.
    QByteArray noise(5000, '\0');
    std::uint32_t state = 12345;
    for (char &byte : noise) {
        // A linear congruential generator gives repeatable bytes that deflate cannot shrink much.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    QByteArray packed = packBytes({{"noise", noise}});
    ASSERT_GT(packed.size(), 1024);

    // A device of known size reports its position after every block of up to 1024 bytes.
    QBuffer buffer(&packed);
    buffer.open(QIODevice::ReadOnly);
    std::vector<Report> reports;
    ProgressHandler progress(&recordProgress, nullptr, &reports);
    // The caller's own start is the first report, and the archive keeps its total of 1<<30.
    progress.start(1u << 30, 0);
    FileArchive archive;
    archive.setProgressHandler(&progress);
    ASSERT_TRUE(archive.open(FileArchive::Read, buffer, FileArchive::TarGz));
    QStringList names;
    EXPECT_TRUE(archive.listContents(names));
    archive.close();
    ASSERT_GE(reports.size(), 2u);
    // The second report is the device position after the first 1024-byte block; the last is the
    // full archive size.
    EXPECT_EQ(Report(1024, 1u << 30), reports.at(1));
    EXPECT_EQ(static_cast<std::uint32_t>(packed.size()), reports.back().first);

    // A function reader has no device, so nothing but the caller's own start is reported.
    reports.clear();
    bool served = false;
    FileArchive::Reader reader = [&](const void **block) -> unsigned long {
        if (served)
            return 0;
        served = true;
        *block = packed.constData();
        return static_cast<unsigned long>(packed.size());
    };
    ASSERT_TRUE(archive.open(reader, FileArchive::TarGz));
    EXPECT_TRUE(archive.listContents(names));
    archive.close();
    // After clear(), the function reader adds no reports at all.
    EXPECT_TRUE(reports.empty());
}

TEST_F(FileArchiveTest, SizeOnDiskRoundsToWholeBlocks)
{
    struct Case
    {
        int length;
        std::uint64_t sizeOnDisk;
    };
    // 0 bytes take no block, 1..4096 bytes take one block, and 4097 take two.
    for (const Case &c : std::vector<Case>{{0, 0}, {1, 4096}, {4096, 4096}, {4097, 8192}}) {
        SCOPED_TRACE(c.length);
        QByteArray packed;
        QBuffer buffer(&packed);
        buffer.open(QIODevice::WriteOnly);
        FileArchive archive;
        ASSERT_TRUE(archive.open(FileArchive::Write, buffer, FileArchive::TarGz));
        EXPECT_TRUE(archive.addEntry(QByteArray(c.length, 'z'), "entry"));
        EXPECT_TRUE(archive.touchEntry("touched")); // counts nothing
        EXPECT_TRUE(archive.close());
        EXPECT_EQ(c.sizeOnDisk, archive.getSizeOnDisk());
        EXPECT_EQ(static_cast<std::uint64_t>(c.length), archive.getBytesWritten());
    }
}

TEST_F(FileArchiveTest, AddersRefuseWhatTheyCannotAdd)
{
    writeFile("folder/file.txt", "f");
    QByteArray packed;
    QBuffer buffer(&packed);
    buffer.open(QIODevice::WriteOnly);
    FileArchive archive;

    // Not open: every adder refuses.
    EXPECT_FALSE(archive.addEntry(path("folder/file.txt")));
    EXPECT_FALSE(archive.addEntry(QByteArray("x"), "x"));
    EXPECT_FALSE(archive.touchEntry("x"));

    ASSERT_TRUE(archive.open(FileArchive::Write, buffer, FileArchive::Tar));
    EXPECT_FALSE(archive.open(FileArchive::Write, buffer, FileArchive::Tar)); // already open
    // A folder cannot be given a new name but a file can; a folder can be added under a prefix,
    // but a file cannot.
    EXPECT_FALSE(archive.addEntry(path("folder"), "renamed")); // a folder with a name
    EXPECT_FALSE(archive.addEntry(path("missing")));
    EXPECT_FALSE(archive.addDirectoryWithPrefix(path("folder/file.txt"), "p"));
    EXPECT_TRUE(archive.addEntry(path("folder/file.txt"), "renamed.txt"));
    EXPECT_TRUE(archive.addDirectoryWithPrefix(path("folder"), "pre/fix"));
    QStringList names;
    EXPECT_FALSE(archive.listContents(names)); // open for writing
    EXPECT_TRUE(archive.close());
    // Closing an archive that is already closed still succeeds.
    EXPECT_TRUE(archive.close());

    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    // Reading a plain tar is not offered.
    EXPECT_FALSE(archive.open(FileArchive::Read, buffer, FileArchive::Tar));
    // A refused open leaves the archive closed.
    EXPECT_FALSE(archive.isOpen());
    // Mode and format values outside the enumerations are refused.
    EXPECT_FALSE(archive.open(static_cast<FileArchive::Mode>(5), buffer, FileArchive::TarGz));
    EXPECT_FALSE(archive.open(FileArchive::Write, buffer, static_cast<FileArchive::Format>(3)));
}

// A plain tar is the GNU layout, uncompressed: the header fields sit at fixed offsets.
TEST_F(FileArchiveTest, PlainTarHeaderBytes)
{
    const QByteArray packed = packBytes({{"hello.txt", "hi"}}, FileArchive::Tar);
    struct Field
    {
        int offset;
        QByteArray bytes;
    };
    // The name sits at 0, the mode at 100, and the size in octal (2 bytes) at 124. The type '0'
    // for a regular file is at 156, the magic at 257, and the content starts at 512.
    const std::vector<Field> fields = {
        {0, QByteArray("hello.txt\0", 10)},     {100, QByteArray("0000644\0", 8)},
        {124, QByteArray("00000000002\0", 12)}, {156, QByteArray("0")},
        {257, QByteArray("ustar  \0", 8)},      {512, QByteArray("hi\0", 3)},
    };
    for (const Field &field : fields) {
        SCOPED_TRACE(field.offset);
        EXPECT_EQ(field.bytes.toHex(' ').toStdString(),
                  packed.mid(field.offset, field.bytes.size()).toHex(' ').toStdString());
    }
    // Last block not padded up to the full 10240-byte record.
    EXPECT_EQ(0, packed.size() % 512);
    EXPECT_LT(packed.size(), 10240);
}

TEST_F(FileArchiveTest, FilesWithoutFolderEntriesGetTheirFolders)
{
    // The archive holds only the file, with no entries for a or a/b.
    const QByteArray packed = packBytes({{"a/b/c.txt", "deep"}});
    QFile file(path("deep.tgz"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(packed);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    FileArchive archive;
    ASSERT_TRUE(archive.open(FileArchive::Read, file, FileArchive::TarGz));
    EXPECT_TRUE(archive.readContents(path("t")));
    EXPECT_EQ((std::map<std::string, std::string>{
                  {"a", "<dir>"}, {"a/b", "<dir>"}, {"a/b/c.txt", "deep"}}),
              snapshot(path("t")));
}

TEST_F(FileArchiveTest, FailuresReportedAsFalse)
{
    writeFile("not_an_archive.tgz", "just some text, not gzip at all");
    QStringList names{"stale"};
    // A failed listing clears the list, so stale names never survive.
    EXPECT_FALSE(FileArchive::listContents(path("not_an_archive.tgz"), names));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_FALSE(FileArchive::listContents(path("missing.tgz"), names));
    EXPECT_FALSE(FileArchive::readSingleEntry(path("missing.tgz"), "x", path("")));

    // Entry missing, or not a regular file.
    const QByteArray packed = packBytes({{"file", "f"}});
    writeFile("one.tgz", packed);
    // m_dir exists, so only the missing entry makes this fail.
    EXPECT_FALSE(FileArchive::readSingleEntry(path("one.tgz"), "other", m_dir.path()));

    // A device that was never opened.
    QBuffer closed;
    FileArchive archive;
    EXPECT_FALSE(archive.open(FileArchive::Read, closed, FileArchive::TarGz));
    EXPECT_FALSE(archive.isOpen());

    // A writer that fails makes the close fail.
    FileArchive::Writer failing = [](const void *, std::size_t) -> unsigned long {
        // Returning -1 as unsigned long reports a write failure; the error surfaces as close()
        // returning false.
        return static_cast<unsigned long>(-1);
    };
    ASSERT_TRUE(archive.open(failing, FileArchive::TarGz));
    archive.addEntry(QByteArray(100000, 'q'), "q");
    EXPECT_FALSE(archive.close());

    // Empty function objects are a programming error.
    FileArchive::Reader noReader;
    FileArchive::Writer noWriter;
    // open() throws bad_function_call for an empty function object instead of returning false.
    EXPECT_THROW(archive.open(noReader, FileArchive::TarGz), std::bad_function_call);
    EXPECT_THROW(archive.open(noWriter, FileArchive::TarGz), std::bad_function_call);
}

TEST_F(FileArchiveTest, WriterFunctionReceivesTheArchive)
{
    QByteArray collected;
    FileArchive::Writer writer = [&](const void *block, std::size_t length) -> unsigned long {
        collected.append(static_cast<const char *>(block), static_cast<int>(length));
        // Returning the full length tells the archive every byte was taken.
        return length;
    };
    FileArchive archive;
    ASSERT_TRUE(archive.open(writer, FileArchive::TarGz));
    EXPECT_TRUE(archive.addEntry(QByteArray("via function"), "f.txt"));
    EXPECT_TRUE(archive.close());
    // Gzip output starts with the magic bytes 1f 8b.
    EXPECT_EQ(QByteArray("\x1f\x8b"), collected.left(2));

    const char *position = collected.constData();
    qsizetype left = collected.size();
    FileArchive::Reader reader = [&](const void **block) -> unsigned long {
        // Blocks of at most 7 bytes split headers and data across calls. Once left reaches 0 the
        // reader returns 0, which marks the end.
        const qsizetype count = std::min<qsizetype>(left, 7); // small blocks
        *block = position;
        position += count;
        left -= count;
        return static_cast<unsigned long>(count);
    };
    EXPECT_TRUE(FileArchive::readContents(path("fn"), reader, FileArchive::TarGz));
    EXPECT_EQ((std::map<std::string, std::string>{{"f.txt", "via function"}}),
              snapshot(path("fn")));
}

TEST_F(FileArchiveTest, ALargeArchiveRoundTripsOverManyCompressedBlocks)
{
    // Several megabytes, so the compressed tar is made of many blocks deflated apart.
    std::map<std::string, std::string> expected{{"data", "<dir>"}};
    QByteArray packed;
    {
        // The writing buffer lives only in this block, so it is closed before packed is read
        // again.
        QBuffer buffer(&packed);
        buffer.open(QIODevice::WriteOnly);
        FileArchive archive;
        ASSERT_TRUE(archive.open(FileArchive::Write, buffer, FileArchive::TarGz));
        for (int i = 0; i < 40; ++i) {
            QByteArray bytes;
            for (int line = 0; line < 4000; ++line)
                bytes += QByteArray::number(i * 7919 + line * 31) + " values of entry "
                         + QByteArray::number(i) + '\n';
            const QString name = QStringLiteral("data/%1.bin").arg(i);
            ASSERT_TRUE(archive.addEntry(bytes, name));
            expected[name.toStdString()] = bytes.toStdString();
        }
        ASSERT_TRUE(archive.close());
    }
    QBuffer reading(&packed);
    reading.open(QIODevice::ReadOnly);
    FileArchive archive;
    ASSERT_TRUE(archive.open(FileArchive::Read, reading, FileArchive::TarGz));
    ASSERT_TRUE(archive.readContents(path("large")));
    archive.close();
    // Compared as a whole, not printed: a difference of megabytes would drown the report.
    EXPECT_TRUE(expected == snapshot(path("large")));
}

TEST_F(FileArchiveTest, FolderLinkLoopDoesNotRunForever)
{
    writeFile("tree/a.txt", "A");
    // The link tree/loop points back at its own folder.
    ASSERT_TRUE(QFile::link(path("tree"), path("tree/loop")));
    QByteArray packed;
    QBuffer buffer(&packed);
    buffer.open(QIODevice::WriteOnly);
    FileArchive archive;
    ASSERT_TRUE(archive.open(FileArchive::Write, buffer, FileArchive::TarGz));
    EXPECT_TRUE(archive.addEntry(path("tree")));
    EXPECT_TRUE(archive.close());

    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(archive.open(FileArchive::Read, buffer, FileArchive::TarGz));
    QStringList names;
    EXPECT_TRUE(archive.listContents(names));
    // The link appears as a folder with nothing beneath it, so the walk is not repeated through it
    // and ends.
    EXPECT_EQ((std::vector<std::string>{"tree/", "tree/a.txt", "tree/loop/"}), sorted(names));
}

} // namespace
