/*
 * Tests FileBundler's bundle reader and writer against bundles built byte by byte with
 * V1BundleWriter. Each bundle is unpacked into a fresh temporary folder, and the result is
 * compared through a snapshot that maps relative paths to contents. The BundleTest fixture owns
 * the temporary folder, creates its "out" subfolder in SetUp and resets the shared
 * overwrite-callback state, so each test starts from an empty destination. unbundleFile turns a
 * thrown std::runtime_error into its message, so tables can compare error text directly. Reading
 * tests run their table rows inside one fixture and clear the destination between rows; writing
 * tests compare the written bytes with the writer's own output and then unpack them again.
 */
#include "legacy_show/show/bundle.h"

#include "frelm_core/progress.h"
#include "support/folder_snapshot.h"
#include "support/v1_bundle_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using TestSupport::V1BundleWriter;
using Zith::FileBundler;

namespace {

using Report = TestSupport::ProgressReport;
using TestSupport::recordProgress;

// Entries map relative paths to file contents; the expectations below show folders with the
// content "<dir>".
std::map<std::string, std::string> snapshot(const QString &root)
{
    return TestSupport::folderSnapshot(root);
}

// Compares two byte strings and names the first offset where they differ.
::testing::AssertionResult sameBytes(const QByteArray &expected, const QByteArray &actual)
{
    // The loop compares only the shared prefix, and a length mismatch is reported afterwards.
    // Example: "abc" against "abd" fails at offset 2 and prints up to eight bytes from there; "ab"
    // against "abc" passes the loop, then fails on length with common 2.
    const int common = std::min(expected.size(), actual.size());
    for (int i = 0; i < common; ++i) {
        if (expected[i] != actual[i]) {
            return ::testing::AssertionFailure()
                   << "first difference at offset " << i << ": expected "
                   << expected.mid(i, 8).toHex(' ').toStdString() << ", actual "
                   << actual.mid(i, 8).toHex(' ').toStdString();
        }
    }
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure()
               << "lengths differ: expected " << expected.size() << ", actual " << actual.size()
               << " (equal up to offset " << common << ")";
    return ::testing::AssertionSuccess();
}

// What the overwrite callback was asked, and what it answers.
std::vector<QString> g_askedPaths;
// Shared between answerOverwrite and the tests; SetUp and each table row restore the answer and
// clear the recorded paths, so no test sees another test's questions.
Zith::OverwriteAction g_answer = Zith::OverwriteExisting;

// Records every path it is asked about, in order, and returns whatever g_answer holds at the time
// of the call.
Zith::OverwriteAction answerOverwrite(const QString &outputPath)
{
    g_askedPaths.push_back(outputPath);
    return g_answer;
}

class BundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every path used below hangs off the temporary folder, so nothing can run if it was not
        // created.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(out()));
        g_askedPaths.clear();
        g_answer = Zith::OverwriteExisting;
    }

    QString path(const QString &relative) const
    {
        return m_dir.path() + QLatin1Char('/') + relative;
    }
    QString out() const { return path("out"); }

    void writeFile(const QString &full, const QByteArray &bytes)
    {
        // Parent folders are created first, so callers can pass nested paths such as
        // "src/media/clip.bin".
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Expands a bundle; returns the error text, empty when none was thrown.
    std::string unbundle(const V1BundleWriter &bundle, Zith::OverwriteCallback callback = nullptr,
                         std::vector<Report> *reports = nullptr)
    {
        // The bundle always goes to the same file, so each call replaces the previous bundle.
        EXPECT_TRUE(bundle.writeTo(path("test.koe")));
        return unbundleFile(path("test.koe"), out(), callback, reports);
    }

    std::string unbundleFile(const QString &bundlePath, const QString &destination,
                             Zith::OverwriteCallback callback = nullptr,
                             std::vector<Report> *reports = nullptr)
    {
        // The local sink gives the progress handler a target even when the caller does not want
        // the reports.
        std::vector<Report> ignored;
        ProgressHandler progress(&recordProgress, nullptr, reports ? reports : &ignored);
        FileBundler bundler;
        // Only std::runtime_error is caught; any other exception escapes and fails the test.
        try {
            bundler.unbundle(bundlePath, destination, progress, callback);
        } catch (const std::runtime_error &error) {
            return error.what();
        }
        return std::string();
    }

    QTemporaryDir m_dir;
};

// ---- reading ----------------------------------------------------------------------------

struct ErrorCase
{
    const char *label;
    V1BundleWriter bundle;
    std::string expectedError; // empty: no error
    std::map<std::string, std::string> expectedFiles;
};

V1BundleWriter::Entry entry(const QByteArray &name, const QByteArray &data)
{
    V1BundleWriter::Entry e;
    e.name = name;
    e.data = data;
    return e;
}

std::vector<ErrorCase> errorCases()
{
    std::vector<ErrorCase> cases;
    cases.push_back({"WrongMagic",
                     V1BundleWriter().setMagic(0x0190BC63).addEntry("a", "1"),
                     "Bad bundler magicnum",
                     {}});
    cases.push_back({"BigEndianMagic",
                     V1BundleWriter().setMagic(0x62BC9001).addEntry("a", "1"),
                     "Bad bundler magicnum",
                     {}});
    // With no entries, ErrorTable truncates this bundle to six bytes: the magic plus part of the
    // header word. That is reported as a bad magic.
    cases.push_back({"HeaderWordCutShort", V1BundleWriter(), "Bad bundler magicnum", {}});
    // The count says two, but only one entry follows. The first file is still written before the
    // missing second start marker is reported.
    cases.push_back({"TwoAnnouncedOnePresent",
                     V1BundleWriter().setCountText("2").addEntry("first.txt", "one"),
                     "Bad file start magicnum",
                     {{"first.txt", "one"}}});
    // With a count of zero nothing after the header is read, so the trailing bytes are ignored.
    cases.push_back(
        {"CountZero", V1BundleWriter().setCountText("0").setTrailer("whatever follows"), "", {}});
    // An empty count text is accepted and unpacks nothing.
    cases.push_back({"NoDigits", V1BundleWriter().setCountText(""), "", {}});
    // White space before the count digits is skipped.
    cases.push_back({"CountAfterWhiteSpace",
                     V1BundleWriter().setCountText(" \n1").addEntry("w.txt", "w"),
                     "",
                     {{"w.txt", "w"}}});
    // Entries beyond the announced count are never read.
    cases.push_back({"ExtraEntriesIgnored",
                     V1BundleWriter().setCountText("1").addEntry("a", "1").addEntry("b", "2"),
                     "",
                     {{"a", "1"}}});
    // Names are checked entry by entry, so "ok" is already written when the escaping name stops
    // the unpack.
    cases.push_back({"ParentFolderName",
                     V1BundleWriter().addEntry("ok", "k").addEntry("../escape.txt", "x"),
                     "Bad file name in bundle",
                     {{"ok", "k"}}});
    cases.push_back({"ParentFolderInsideName",
                     V1BundleWriter().addEntry("a/../../escape.txt", "x"),
                     "Bad file name in bundle",
                     {}});
    cases.push_back({"BackslashParentFolder",
                     V1BundleWriter().addEntry("..\\..\\escape.txt", "x"),
                     "Bad file name in bundle",
                     {}});
    cases.push_back(
        {"AbsoluteName", V1BundleWriter().addEntry("/x/y", "x"), "Bad file name in bundle", {}});
    // The explicit length of 3 keeps the NUL byte inside the name; a plain literal would stop at
    // it.
    cases.push_back({"NulInName",
                     V1BundleWriter().addEntry(QByteArray("a\0b", 3), "x"),
                     "Bad file name in bundle",
                     {}});

    V1BundleWriter::Entry wrongStart = entry("s.txt", "s");
    // A start marker other than the expected one is rejected before anything is written for the
    // entry.
    wrongStart.startMarker = QByteArray::fromHex("102030405060708090A0B0C0D0E0F001");
    cases.push_back(
        {"WrongStartMarker", V1BundleWriter().addEntry(wrongStart), "Bad file start magicnum", {}});

    V1BundleWriter::Entry wrongEnd = entry("e.txt", "kept");
    wrongEnd.endMarker = QByteArray::fromHex("112233445566778899AABBCCDDEEFF01");
    // The end marker is checked only after the data is written, so the file stays on disk with its
    // full contents.
    cases.push_back({"WrongEndMarkerKeepsFile",
                     V1BundleWriter().addEntry(wrongEnd),
                     "Bad file end magicnum",
                     {{"e.txt", "kept"}}});

    V1BundleWriter::Entry cutShort = entry("c.txt", "abc");
    // The header promises ten data bytes, but only three follow and there is no end marker. The
    // three bytes already written stay on disk.
    cutShort.dataSize = 10;
    cutShort.endMarker = QByteArray(""); // the bundle ends inside the data
    cases.push_back({"DataCutShort",
                     V1BundleWriter().addEntry(cutShort),
                     "Error reading bundled file",
                     {{"c.txt", "abc"}}});

    V1BundleWriter::Entry nameCutShort = entry("n", "");
    // The name length claims 200 bytes, but only one byte is present, so the read fails before any
    // file is created.
    nameCutShort.nameLength = 200;
    nameCutShort.dataSize = 0;
    nameCutShort.endMarker = QByteArray("");
    cases.push_back({"NameCutShort",
                     V1BundleWriter().addEntry(nameCutShort),
                     "Error reading bundled file",
                     {}});

    // Covers an empty entry, a backslash kept as an ordinary name character, and a doubled slash
    // that collapses into one folder separator; intermediate folders are created as needed.
    cases.push_back({"EmptyEntryAndFolders",
                     V1BundleWriter()
                         .addEntry("empty.dat", "")
                         .addEntry("a/b\\c.txt", "deep")
                         .addEntry("d//e.txt", "E"),
                     "",
                     {{"empty.dat", ""},
                      {"a", "<dir>"},
                      {"a/b", "<dir>"},
                      {"a/b\\c.txt", "deep"},
                      {"d", "<dir>"},
                      {"d/e.txt", "E"}}});
    return cases;
}

TEST_F(BundleTest, ErrorTable)
{
    for (const ErrorCase &c : errorCases()) {
        SCOPED_TRACE(c.label);
        // Each row starts from an empty destination, so files left by earlier rows cannot satisfy
        // later expectations.
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
        ASSERT_TRUE(c.bundle.writeTo(path("test.koe")));
        // The truncation applies only to this row and happens after the writer has produced the
        // full file.
        if (std::string(c.label) == "HeaderWordCutShort") {
            // The magic and two bytes of the header word only.
            QFile file(path("test.koe"));
            ASSERT_TRUE(file.resize(6));
        }
        EXPECT_EQ(c.expectedError, unbundleFile(path("test.koe"), out()));
        EXPECT_EQ(c.expectedFiles, snapshot(out()));
    }
    // Nothing was written beside the destination folder.
    EXPECT_FALSE(QFileInfo::exists(path("escape.txt")));
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + "/../escape.txt"));
}

TEST_F(BundleTest, MissingBundleFile)
{
    EXPECT_EQ("Cannot open bundle file", unbundleFile(path("missing.koe"), out()));
}

TEST_F(BundleTest, OutputThatCannotBeCreated)
{
    // A folder already occupies the entry's output path, so the entry's file cannot be opened for
    // writing.
    ASSERT_TRUE(QDir().mkpath(out() + "/taken"));
    EXPECT_EQ("Couldn't unbundle file", unbundle(V1BundleWriter().addEntry("taken", "x")));
}

// A device that accepts the open but fails every write: the bytes sit in the stream's buffer
// until the flush, which must not pass for success.
TEST_F(BundleTest, FailedFlushIsAnError)
{
    // The device exists only on some systems; elsewhere the test is skipped.
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    ASSERT_TRUE(V1BundleWriter().addEntry("full", "buffered bytes").writeTo(path("full.koe")));
    // Unpacking into "/dev" makes the entry named "full" write to "/dev/full".
    EXPECT_EQ("Error writing unbundled file", unbundleFile(path("full.koe"), "/dev"));
}

TEST_F(BundleTest, ProgressStartsPerEntryAndFinishes)
{
    std::vector<Report> reports;
    EXPECT_EQ("",
              unbundle(V1BundleWriter().addEntry("a", "1").addEntry("b", "2").addEntry("c", "3"),
                       nullptr, &reports));
    // progress(0) after the first entry is no step; then 1 and 2; finish completes.
    EXPECT_EQ((std::vector<Report>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}), reports);

    reports.clear();
    // With a count of zero, the start and finish reports are both 0 of 0.
    EXPECT_EQ("", unbundle(V1BundleWriter().setCountText("0"), nullptr, &reports));
    EXPECT_EQ((std::vector<Report>{{0, 0}, {0, 0}}), reports);
}

TEST_F(BundleTest, OverwriteCallbackSkipsReplacesOrCancels)
{
    // One entry collides with the file written for each row and one does not, so each row can ask
    // at most one question.
    const V1BundleWriter bundle =
        V1BundleWriter().addEntry("exists.txt", "new").addEntry("fresh.txt", "fresh");

    struct Case
    {
        const char *label;
        bool withCallback;
        Zith::OverwriteAction answer;
        std::string expectedError;
        std::map<std::string, std::string> expectedFiles;
        size_t expectedQuestions;
    };
    const std::vector<Case> cases = {
        {"NoCallbackReplaces",
         false,
         Zith::OverwriteExisting,
         "",
         {{"exists.txt", "new"}, {"fresh.txt", "fresh"}},
         0},
        {"Overwrite",
         true,
         Zith::OverwriteExisting,
         "",
         {{"exists.txt", "new"}, {"fresh.txt", "fresh"}},
         1},
        {"Skip", true, Zith::SkipEntry, "", {{"exists.txt", "old"}, {"fresh.txt", "fresh"}}, 1},
        {"OtherAnswerSkips",
         true,
         static_cast<Zith::OverwriteAction>(7),
         "",
         {{"exists.txt", "old"}, {"fresh.txt", "fresh"}},
         1},
        {"Cancel", true, Zith::CancelUnbundle, "Unbundle cancelled", {{"exists.txt", "old"}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(out()).removeRecursively();
        // Recreated for each row because the overwriting rows replace its contents.
        writeFile(out() + "/exists.txt", "old");
        g_askedPaths.clear();
        g_answer = c.answer;
        EXPECT_EQ(c.expectedError, unbundle(bundle, c.withCallback ? &answerOverwrite : nullptr));
        EXPECT_EQ(c.expectedFiles, snapshot(out()));
        ASSERT_EQ(c.expectedQuestions, g_askedPaths.size());
        if (!g_askedPaths.empty()) {
            // The single question must name the full output path of the colliding entry, not its
            // name inside the bundle.
            EXPECT_EQ((out() + "/exists.txt").toStdString(), g_askedPaths.front().toStdString());
        }
    }
}

TEST(BundleDetection, IsBundleTable)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *label;
        QByteArray bytes; // null: no file at all
        bool expected;
    };
    const std::vector<Case> cases = {
        {"Missing", QByteArray(), false},
        {"Empty", QByteArray(""), false},
        {"ThreeBytes", QByteArray::fromHex("62BC90"), false},
        {"BigEndianMagic", QByteArray::fromHex("0190BC62FFFF"), false},
        {"MagicAlone", QByteArray::fromHex("62BC9001"), true},
        {"MagicAndAnything", QByteArray::fromHex("62BC9001DEADBEEF"), true},
        {"ShowFileNotBundle", QByteArray::fromHex("33FF7A746800"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.path() + "/" + c.label;
        if (!c.bytes.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        EXPECT_EQ(c.expected, FileBundler::isBundle(path));
    }
    // An existing folder is not a bundle.
    EXPECT_FALSE(FileBundler::isBundle(dir.path())); // a folder
}

TEST(BundleNames, ConfinedNames)
{
    // ".." is rejected only as a whole path component, with slash or backslash as the separator,
    // and a leading slash or backslash makes a name absolute. "..a", "b.." and "." components
    // pass.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"show.kop", true}, {"a/b\\c.txt", true}, {"..a/b..", true}, {"a/./b", true},
        {"../x", false},    {"a/../b", false},    {"a\\..", false},  {"/x/y", false},
        {"\\x", false},     {"..", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(c.second, FileBundler::isConfinedName(c.first));
    }
}

// ---- writing ----------------------------------------------------------------------------

TEST_F(BundleTest, WriterMatchesFormatAndRoundTrips)
{
    writeFile(path("src/show.kop"), QByteArray("\x33\xFF zith show", 12));
    writeFile(path("src/media/clip.bin"), QByteArray(3000, '\x7F'));

    std::vector<Report> reports;
    ProgressHandler progress(&recordProgress, nullptr, &reports);
    FileBundler bundler;
    bundler.bundle(
        path("written.koe"),
        {{path("src/show.kop"), "show.kop"}, {path("src/media/clip.bin"), "media/clip.bin"}},
        progress);
    // Bundling reports 0 of 2 at the start, then one step per entry.
    EXPECT_EQ((std::vector<Report>{{0, 2}, {1, 2}, {2, 2}}), reports);

    QFile written(path("written.koe"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The bytes built independently by V1BundleWriter define the format; the real writer must
    // match them exactly.
    const QByteArray expected = V1BundleWriter()
                                    .addEntry("show.kop", QByteArray("\x33\xFF zith show", 12))
                                    .addEntry("media/clip.bin", QByteArray(3000, '\x7F'))
                                    .bytes();
    EXPECT_TRUE(sameBytes(expected, written.readAll()));
    // Pins the first 27 bytes: a four-byte magic, a four-byte word, one count byte, the 16-byte
    // first start marker and the name length of "show.kop", which is 8, stored low byte first.
    EXPECT_TRUE(sameBytes(QByteArray::fromHex("62BC9001"
                                              "00000000"
                                              "32"
                                              "102030405060708090A0B0C0D0E0F000"
                                              "0800"),
                          expected.left(27)));

    // Unpacking what was written reproduces the source tree, folders included.
    EXPECT_EQ("", unbundleFile(path("written.koe"), out()));
    EXPECT_EQ(snapshot(path("src")), snapshot(out()));
}

TEST_F(BundleTest, WriterKeepsNameLengthModulo65536)
{
    // The name has 65539 characters; taken modulo 65536, its length becomes 3.
    const std::string longName = std::string(65536, 'n') + "abc";
    QByteArray out;
    {
        std::FILE *file = std::fopen(QFile::encodeName(path("name.bin")).constData(), "wb");
        ASSERT_NE(nullptr, file);
        // Only as many characters as the truncated length are written, so the file holds 0x03 0x00
        // followed by "nnn" and not the whole string.
        FileBundler::writestring(file, longName);
        std::fclose(file);
    }
    QFile file(path("name.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sameBytes(QByteArray::fromHex("0300") + "nnn", file.readAll()));

    // The reader appends to the text it is given.
    std::FILE *input = std::fopen(QFile::encodeName(path("name.bin")).constData(), "rb");
    ASSERT_NE(nullptr, input);
    // Starts non-empty to show that readstring appends to the text rather than replacing it.
    std::string text = "x";
    FileBundler::readstring(input, text);
    std::fclose(input);
    EXPECT_EQ("xnnn", text);
}

TEST_F(BundleTest, WriterErrors)
{
    writeFile(path("src/a.txt"), "a");
    struct Case
    {
        const char *label;
        QString bundlePath;
        std::vector<Zith::FileBundleData> entries;
        std::string expectedError;
    };
    std::vector<Case> cases = {
        {"NoFolderForBundle", path("no/such/folder/x.koe"), {}, "Cannot create export file"},
        {"MissingSource",
         path("x.koe"),
         {{path("src/missing.txt"), "m"}},
         "Error determining input file size"},
        {"UnreadableSource", path("x.koe"), {{path("src"), "folder"}}, "Error reading input file"},
    };
    // As in the reading test, the bundle's buffered bytes fail only when they are flushed to
    // /dev/full.
    if (QFileInfo::exists("/dev/full"))
        cases.push_back({"BundleFlushFails",
                         "/dev/full",
                         {{path("src/a.txt"), "a"}},
                         "Error writing output file"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // These rows check only the thrown message, so the progress handler gets no callbacks.
        ProgressHandler progress(nullptr, nullptr, nullptr);
        FileBundler bundler;
        std::string error;
        try {
            bundler.bundle(c.bundlePath, c.entries, progress);
        } catch (const std::runtime_error &e) {
            error = e.what();
        }
        EXPECT_EQ(c.expectedError, error);
    }
}

} // namespace
