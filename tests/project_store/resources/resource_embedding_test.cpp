/*
 * Tests how the resource registry copies used outside files into a project's resource folder,
 * indexes key-named files already there, forgets the project on deactivation, and chooses entries
 * for a packed archive. ResourceEmbeddingTest derives every path from a "project" working folder
 * under the test's own path and lists the resource folder through a folder snapshot.
 * ResourcePackageTest adds a helper that writes a tar.gz archive into memory, then reads it back
 * to get entry names and extracted bytes. Each test builds its entries through registry calls
 * before the call under test, so the order of setup steps decides what each entry holds.
 */
#include "resource_test_support.h"

#include "frelm_core/file_archive.h"
#include "frelm_core/progress.h"
#include "support/folder_snapshot.h"

#include <QBuffer>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using ResourceTestSupport::patternBytes;
using TestSupport::ProgressReport;

// Fixture that keeps the working folder and its resources subfolder in fixed places under the
// test's path, so the expected copy locations can be rebuilt from a key alone.
class ResourceEmbeddingTest : public ResourceTestSupport::RegistryTest
{
protected:
    QString project() const { return path(QStringLiteral("project")); }
    QString resourceFolder() const { return project() + QStringLiteral("/resources"); }
    // Builds the full path a copy is expected at, e.g. a key and ".png" give "<test
    // path>/project/resources/" followed by the key's string form and ".png".
    QString copyOf(const QUuid &key, const QString &suffix) const
    {
        return resourceFolder() + QLatin1Char('/') + key.toString() + suffix;
    }

    // Callers compare this to a sorted list, so it relies on the snapshot giving names in
    // ascending order.
    std::vector<std::string> resourceFiles() const
    {
        std::vector<std::string> names;
        for (const auto &file : TestSupport::folderSnapshot(resourceFolder()))
            names.push_back(file.first);
        return names;
    }

    // Bare file name with no folder, in the same std::string form that resourceFiles returns.
    static std::string name(const QUuid &key, const char *suffix)
    {
        return (key.toString() + QString::fromLatin1(suffix)).toStdString();
    }
};

// --- Embedding ------------------------------------------------------------------------------

TEST_F(ResourceEmbeddingTest, CopiesUsedFilesOfRequestedTypesOnly)
{
    // A font that already has a copy in the resource folder, as when a project is reopened.
    const QUuid keptFont = QUuid::createUuid();
    const QByteArray keptFontBytes = patternBytes(70, 1);
    writeFile(QStringLiteral("project/resources/") + keptFont.toString() + QStringLiteral(".otf"),
              keptFontBytes);
    // Indexing runs before modifyUsage so the kept font already has an entry whose use can be set;
    // the assert checks that both the embedded bit and the font bit are set.
    registry().indexEmbeddedResources(project());
    registry().modifyUsage(keptFont, FontResource, true);
    ASSERT_EQ(std::uint32_t(EmbeddedResource | FontResource), typeMask(keptFont));

    const QByteArray imageBytes = patternBytes(90, 2);
    const QByteArray clipBytes = patternBytes(110, 3);
    const QUuid image =
        usedKey(QStringLiteral("outside/plan.png"), imageBytes, LayoutImageResource);
    const QUuid clip = usedKey(QStringLiteral("outside/clip.mov"), clipBytes, MediaClipResource);
    const QUuid font =
        usedKey(QStringLiteral("outside/face.ttf"), patternBytes(50, 4), FontResource);
    // Of a requested type but without a use: stays outside.
    const QString idlePath = writeFile(QStringLiteral("outside/idle.mov"), patternBytes(30, 5));
    const QUuid idle = registry().getResourceKey(idlePath);
    ASSERT_EQ(2, registry().checkResource(MediaClipResource, idle, idlePath));
    // Never used at all.
    const QUuid unused = registry().getResourceKey(
        writeFile(QStringLiteral("outside/unused.png"), patternBytes(30, 6)));

    // Bit 0 in the request asks for nothing: the kept font's copy must not count as requested.
    registry().copyResourcesToWorkingFolder(project(), EmbeddedResource | LayoutImageResource
                                                           | MediaClipResource);

    // The clip and image are copied because their types were requested, and the kept font's file
    // is never deleted. The outside font, the idle clip and the unused image are not copied. The
    // list is sorted to match the snapshot order.
    std::vector<std::string> expectedFiles = {name(clip, ".mov"), name(image, ".png"),
                                              name(keptFont, ".otf")};
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(expectedFiles, resourceFiles());
    EXPECT_EQ(imageBytes, readFile(copyOf(image, QStringLiteral(".png"))));
    EXPECT_EQ(clipBytes, readFile(copyOf(clip, QStringLiteral(".mov"))));

    // A copied entry drops its outside path, and its relativePath holds the copy's full path under
    // the resource folder.
    const ResourceEntry *imageEntry = registry().findEntry(image);
    EXPECT_EQ(QString(), imageEntry->absolutePath);
    EXPECT_EQ(copyOf(image, QStringLiteral(".png")), imageEntry->relativePath);
    EXPECT_EQ(std::uint32_t(EmbeddedResource | LayoutImageResource), imageEntry->typeMask);
    EXPECT_EQ(std::uint32_t(EmbeddedResource | MediaClipResource), typeMask(clip));

    // Fonts were not requested, so this entry keeps its outside path and gets no embedded bit.
    const ResourceEntry *fontEntry = registry().findEntry(font);
    EXPECT_EQ(path(QStringLiteral("outside/face.ttf")), fontEntry->absolutePath);
    EXPECT_EQ(QString(), fontEntry->relativePath);
    EXPECT_EQ(std::uint32_t(FontResource), fontEntry->typeMask);

    // The font's copy is no longer the project's, though the file is still there.
    EXPECT_EQ(std::uint32_t(FontResource), typeMask(keptFont));
    // Only the embedded bit is cleared; the entry still points at its copy.
    EXPECT_EQ(copyOf(keptFont, QStringLiteral(".otf")),
              registry().findEntry(keptFont)->relativePath);

    // Neither key is copied, so both still point at their outside files.
    for (const QUuid &key : {idle, unused}) {
        EXPECT_EQ(QString(), registry().findEntry(key)->relativePath);
        EXPECT_FALSE(registry().findEntry(key)->absolutePath.isEmpty());
    }
    // The mark set by checkResource survives even without a use, while a key that was never used
    // keeps a mask of 0.
    EXPECT_EQ(std::uint32_t(MediaClipResource), typeMask(idle));
    EXPECT_EQ(0u, typeMask(unused));
}

// Checks that embedding again is a no-op once an entry has a copy.
TEST_F(ResourceEmbeddingTest, SecondEmbeddingCopiesNothing)
{
    const QUuid image =
        usedKey(QStringLiteral("outside/plan.png"), patternBytes(90, 2), LayoutImageResource);
    registry().copyResourcesToWorkingFolder(project(), LayoutImageResource);
    // Snapshot of the whole working folder, so any extra file written by the second call would
    // show up.
    const auto before = TestSupport::folderSnapshot(project());
    // Taken by value, so the later checks compare against the state before the second call.
    const ResourceEntry firstState = *registry().findEntry(image);
    ASSERT_EQ(std::uint32_t(EmbeddedResource | LayoutImageResource), firstState.typeMask);

    // Even with the outside file back, the entry already has its copy.
    writeFile(QStringLiteral("outside/plan.png"), patternBytes(90, 2));
    registry().copyResourcesToWorkingFolder(project(), LayoutImageResource);

    EXPECT_EQ(before, TestSupport::folderSnapshot(project()));
    const ResourceEntry *entry = registry().findEntry(image);
    EXPECT_EQ(firstState.relativePath, entry->relativePath);
    EXPECT_EQ(QString(), entry->absolutePath);
    EXPECT_EQ(firstState.typeMask, entry->typeMask);
}

// One entry's outside file is deleted before embedding. Its copy fails, but the clip is still
// copied afterwards.
TEST_F(ResourceEmbeddingTest, FileThatCannotBeCopiedStaysOutsideAndWalkGoesOn)
{
    const QString gonePath = writeFile(QStringLiteral("outside/gone.png"), patternBytes(40, 1));
    const QUuid gone =
        usedKey(QStringLiteral("outside/gone.png"), patternBytes(40, 1), LayoutImageResource);
    // The entry now points at a path that no longer exists.
    ASSERT_TRUE(QFile::remove(gonePath));
    const QUuid clip =
        usedKey(QStringLiteral("outside/clip.mov"), patternBytes(40, 2), MediaClipResource);

    registry().copyResourcesToWorkingFolder(project(), LayoutImageResource | MediaClipResource);

    // A failed copy leaves the entry as it was: outside path kept, no relativePath, no embedded
    // bit.
    EXPECT_EQ(gonePath, registry().findEntry(gone)->absolutePath);
    EXPECT_EQ(QString(), registry().findEntry(gone)->relativePath);
    EXPECT_EQ(std::uint32_t(LayoutImageResource), typeMask(gone));
    EXPECT_EQ(copyOf(clip, QStringLiteral(".mov")), registry().findEntry(clip)->relativePath);
}

TEST_F(ResourceEmbeddingTest, ResourceFolderThatCannotBeMadeStopsEmbedding)
{
    // The working folder is a plain file, so no resource folder can be made inside it.
    writeFile(QStringLiteral("project"), QByteArray("not a folder"));
    // When the folder cannot be made, nothing is embedded and the entry keeps its outside state
    // untouched.
    const QString imagePath = writeFile(QStringLiteral("outside/plan.png"), patternBytes(40, 1));
    const QUuid image =
        usedKey(QStringLiteral("outside/plan.png"), patternBytes(40, 1), LayoutImageResource);

    registry().copyResourcesToWorkingFolder(project(), LayoutImageResource);

    EXPECT_EQ(imagePath, registry().findEntry(image)->absolutePath);
    EXPECT_EQ(QString(), registry().findEntry(image)->relativePath);
    EXPECT_EQ(std::uint32_t(LayoutImageResource), typeMask(image));
}

// --- Indexing the resource folder -------------------------------------------------------------

TEST_F(ResourceEmbeddingTest, IndexesFilesNamedByKey)
{
    // packed gets a compound suffix and bare gets none. known already has an entry before
    // indexing, and folderKey names a folder rather than a file.
    const QUuid packed = QUuid::createUuid();
    const QUuid bare = QUuid::createUuid();
    const QUuid known = QUuid::createUuid();
    const QUuid folderKey = QUuid::createUuid();

    const QString outside = writeFile(QStringLiteral("outside/plan.png"), patternBytes(60, 1));
    // The entry for known is made from the outside file before its key-named copy appears in the
    // resource folder.
    ASSERT_EQ(3, registry().checkResource(LayoutImageResource, known, outside));

    const QString packedPath = writeFile(QStringLiteral("project/resources/") + packed.toString()
                                             + QStringLiteral(".tar.gz"),
                                         patternBytes(60, 2));
    // A file named by the key alone, with no suffix, is still indexed.
    writeFile(QStringLiteral("project/resources/") + bare.toString(), patternBytes(60, 3));
    writeFile(QStringLiteral("project/resources/") + known.toString() + QStringLiteral(".png"),
              patternBytes(60, 4));
    // Names that do not parse as a key are skipped, whatever their suffix.
    writeFile(QStringLiteral("project/resources/notes.txt"), QByteArray("not a key"));
    writeFile(QStringLiteral("project/resources/12345.png"), QByteArray("not a key either"));
    // A folder named by a key is not indexed; only files are.
    ASSERT_TRUE(QDir().mkpath(resourceFolder() + QLatin1Char('/') + folderKey.toString()
                              + QStringLiteral(".d")));

    registry().indexEmbeddedResources(project());

    // Three entries means indexing added packed and bare and skipped the rest, since known already
    // existed.
    EXPECT_EQ(3u, registry().entryCount());
    EXPECT_EQ(nullptr, registry().findEntry(folderKey));

    const ResourceEntry *entry = registry().findEntry(packed);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(packedPath, entry->relativePath);
    EXPECT_EQ(QString(), entry->absolutePath);
    // The indexed entry's hash is computed from the copy's contents.
    EXPECT_EQ(ProjectResourceManager::getFileHash(packedPath), entry->hash);
    EXPECT_EQ(std::uint32_t(EmbeddedResource), entry->typeMask);
    // The usage counters start at zero: a file found in the folder is not thereby in use.
    EXPECT_EQ((std::array<std::uint32_t, 8>{}), entry->usage);
    // embeddedFileName keeps the whole suffix after the key, not just the last extension.
    EXPECT_EQ(packed.toString() + QStringLiteral(".tar.gz"),
              ProjectResourceManager::embeddedFileName(*entry));

    ASSERT_NE(nullptr, registry().findEntry(bare));
    EXPECT_EQ(bare.toString(),
              ProjectResourceManager::embeddedFileName(*registry().findEntry(bare)));

    // The entry made before indexing stays as it was.
    const ResourceEntry *knownEntry = registry().findEntry(known);
    EXPECT_EQ(outside, knownEntry->absolutePath);
    EXPECT_EQ(QString(), knownEntry->relativePath);
    EXPECT_EQ(std::uint32_t(LayoutImageResource), knownEntry->typeMask);
}

// The working folder exists but has no resources subfolder, so the index stays empty.
TEST_F(ResourceEmbeddingTest, IndexingWithoutResourceFolderAddsNothing)
{
    ASSERT_TRUE(QDir().mkpath(project()));
    registry().indexEmbeddedResources(project());
    EXPECT_EQ(0u, registry().entryCount());
}

// --- Forgetting the project -------------------------------------------------------------------

TEST_F(ResourceEmbeddingTest, DeactivateDeletesCopiesNotKeptAndForgetsEverything)
{
    const QUuid kept = QUuid::createUuid();
    const QUuid dropped = QUuid::createUuid();
    const QString keptPath =
        writeFile(QStringLiteral("project/resources/") + kept.toString() + QStringLiteral(".png"),
                  patternBytes(20, 1));
    const QString droppedPath = writeFile(QStringLiteral("project/resources/") + dropped.toString()
                                              + QStringLiteral(".mov"),
                                          patternBytes(20, 2));
    const QString outside = writeFile(QStringLiteral("outside/face.ttf"), patternBytes(20, 3));
    const QUuid font =
        usedKey(QStringLiteral("outside/face.ttf"), patternBytes(20, 3), FontResource);
    // Both copies are indexed and then only kept is marked used, which decides which copy survives
    // deactivation.
    registry().indexEmbeddedResources(project());
    registry().modifyUsage(kept, LayoutImageResource, true);
    // Embedding only layout images takes the project's claim off the clip's copy.
    registry().copyResourcesToWorkingFolder(project(), LayoutImageResource);
    // The dropped clip now has no type bits at all, neither embedded nor clip.
    ASSERT_EQ(std::uint32_t(0), typeMask(dropped));

    // Pending change records, reload keys and the working folder are set directly to check that
    // deactivation leaves them alone.
    const QUuid changed = QUuid::createUuid();
    registry().changedResources.push_back({QStringLiteral("Layout 1"), changed, outside, 2});
    registry().reloadKeys = {changed};
    registry().workingFolder = project();

    registry().deactivateProject();

    // Only the copy the project no longer claims is deleted. The used copy and the outside file
    // both remain.
    EXPECT_TRUE(QFile::exists(keptPath));
    EXPECT_FALSE(QFile::exists(droppedPath));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_EQ(0u, registry().entryCount());
    EXPECT_EQ(nullptr, registry().findEntry(font));
    // Asking with every bit of the low byte set finds no key, so no entry of any type is left.
    EXPECT_EQ(std::set<QUuid>(), registry().getResourceKeys(ResourceTypes(0xFF)));
    // A new project starts from an empty content lookup too.
    EXPECT_NE(font, registry().getResourceKey(outside));

    // Deactivation clears entries and the content lookup but leaves the pending changes, reload
    // keys and working folder as they were.
    ASSERT_EQ(1u, registry().changedResources.size());
    EXPECT_EQ(changed, registry().changedResources.front().key);
    EXPECT_EQ((std::set<QUuid>{changed}), registry().reloadKeys);
    EXPECT_EQ(project(), registry().workingFolder);
}

// --- Selecting the package's resources ----------------------------------------------------------

struct PackedEntry
{
    // Entry name as the archive lists it, relative to the archive root.
    std::string name;
    // Bytes of the file this entry extracts to.
    QByteArray bytes;
};

// Fixture that runs addResourcesToArchive and reads its output back to check which files it wrote.
class ResourcePackageTest : public ResourceEmbeddingTest
{
protected:
    // Writes the selection into a package held in memory and answers the entry names in
    // archive order with the bytes each extracts to.
    std::vector<PackedEntry> pack(ResourceTypes types, const std::set<QUuid> &included,
                                  const std::set<QUuid> &present,
                                  ProgressHandler *progress = nullptr)
    {
        // The writer sits in its own scope so the archive is closed and the buffer released before
        // the same bytes are read back.
        QByteArray packed;
        {
            QBuffer buffer(&packed);
            EXPECT_TRUE(buffer.open(QIODevice::WriteOnly));
            FileArchive archive;
            EXPECT_TRUE(archive.open(FileArchive::Write, buffer, FileArchive::TarGz));
            registry().addResourcesToArchive(archive, types, included, present, progress);
            EXPECT_TRUE(archive.close());
        }
        // Each read pass opens its own buffer and archive from the start of the packed bytes.
        QStringList names;
        {
            QBuffer buffer(&packed);
            EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
            FileArchive archive;
            EXPECT_TRUE(archive.open(FileArchive::Read, buffer, FileArchive::TarGz));
            EXPECT_TRUE(archive.listContents(names));
        }
        // Clears any earlier extraction so that files from a previous call cannot be mistaken for
        // this one's.
        const QString unpacked = path(QStringLiteral("unpacked"));
        QDir(unpacked).removeRecursively();
        {
            QBuffer buffer(&packed);
            EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
            FileArchive archive;
            EXPECT_TRUE(archive.open(FileArchive::Read, buffer, FileArchive::TarGz));
            EXPECT_TRUE(archive.readContents(unpacked));
        }
        std::vector<PackedEntry> result;
        // Follows the listed order, so callers can check archive order as well as content.
        for (const QString &entryName : names)
            result.push_back(
                {entryName.toStdString(), readFile(unpacked + QLatin1Char('/') + entryName)});
        return result;
    }

    static std::vector<std::string> names(const std::vector<PackedEntry> &entries)
    {
        std::vector<std::string> result;
        for (const PackedEntry &entry : entries)
            result.push_back(entry.name);
        return result;
    }

    // Archive entries sit under "resources/", followed by the key-based file name.
    static std::string entryName(const QUuid &key, const char *suffix)
    {
        return "resources/" + name(key, suffix);
    }
};

// Present keys that are also selected become empty entries and come before any file with bytes. An
// included key with no use is still packed, while a present key that is not selected gets no entry
// at all.
TEST_F(ResourcePackageTest, PlaceholdersForPresentKeysPrecedeFilesInInsertionOrder)
{
    const QString missingImage = writeFile(QStringLiteral("outside/a.png"), patternBytes(10, 1));
    const QUuid presentGone =
        usedKey(QStringLiteral("outside/a.png"), patternBytes(10, 1), LayoutImageResource);
    ASSERT_TRUE(QFile::remove(missingImage));
    const QByteArray clipBytes = patternBytes(3000, 2);
    const QUuid embeddedClip =
        usedKey(QStringLiteral("outside/b.mov"), clipBytes, MediaClipResource);
    // The clip is embedded first, so its bytes must come from the copy in the resource folder.
    registry().copyResourcesToWorkingFolder(project(), MediaClipResource);
    ASSERT_EQ(QString(), registry().findEntry(embeddedClip)->absolutePath);
    const QUuid present =
        usedKey(QStringLiteral("outside/c.jpg"), patternBytes(10, 3), LayoutImageResource);
    const QUuid unusedPresent =
        registry().getResourceKey(writeFile(QStringLiteral("outside/d.png"), patternBytes(10, 4)));
    const QByteArray includedBytes = patternBytes(500, 5);
    const QUuid unusedIncluded =
        registry().getResourceKey(writeFile(QStringLiteral("outside/e.dat"), includedBytes));
    // Used, but under a type not asked for.
    usedKey(QStringLiteral("outside/f.ttf"), patternBytes(10, 6), FontResource);
    const QString markedPath = writeFile(QStringLiteral("outside/g.png"), patternBytes(10, 7));
    // Of a requested type, but without a use.
    const QUuid markedOnly = registry().getResourceKey(markedPath);
    ASSERT_EQ(2, registry().checkResource(LayoutImageResource, markedOnly, markedPath));

    // markedOnly and the font are both left out: one has a requested type but no use, the other
    // has a use but a type not asked for.
    const std::vector<PackedEntry> entries =
        pack(LayoutImageResource | MediaClipResource, {unusedIncluded},
             {presentGone, present, unusedPresent});

    EXPECT_EQ((std::vector<std::string>{entryName(presentGone, ".png"), entryName(present, ".jpg"),
                                        entryName(embeddedClip, ".mov"),
                                        entryName(unusedIncluded, ".dat")}),
              names(entries));
    // Four entries: two empty placeholders, then the embedded clip and the included file with
    // their full bytes.
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ(QByteArray(), entries[0].bytes);
    EXPECT_EQ(QByteArray(), entries[1].bytes);
    EXPECT_EQ(clipBytes, entries[2].bytes);
    EXPECT_EQ(includedBytes, entries[3].bytes);
}

// With nothing selected, no archive entry is written and progress is never reported, not even a
// zero start.
TEST_F(ResourcePackageTest, NothingSelectedWritesNothing)
{
    usedKey(QStringLiteral("outside/face.ttf"), patternBytes(10, 1), FontResource);
    std::vector<ProgressReport> reports;
    ProgressHandler progress(TestSupport::recordProgress, nullptr, &reports);

    EXPECT_TRUE(pack(LayoutImageResource, {}, {}, &progress).empty());
    EXPECT_TRUE(reports.empty());
}

// Three used images should give one report before any file and one after each of them.
TEST_F(ResourcePackageTest, ReportsProgressPerFile)
{
    for (int i = 0; i < 3; ++i)
        usedKey(QStringLiteral("outside/%1.png").arg(i), patternBytes(10, unsigned(i + 1)),
                LayoutImageResource);
    std::vector<ProgressReport> reports;
    ProgressHandler progress(TestSupport::recordProgress, nullptr, &reports);

    EXPECT_EQ(3u, pack(LayoutImageResource, {}, {}, &progress).size());
    // Progress counts files as done of total: 0 of 3 before the first, then 1, 2 and 3 of 3.
    EXPECT_EQ((std::vector<ProgressReport>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}), reports);
}

// Cancels before packing starts and checks which entries still get written.
TEST_F(ResourcePackageTest, CancellationLeavesRemainingFilesOut)
{
    const QUuid first =
        usedKey(QStringLiteral("outside/1.png"), patternBytes(10, 1), LayoutImageResource);
    const QUuid placeholder =
        usedKey(QStringLiteral("outside/2.png"), patternBytes(10, 2), LayoutImageResource);
    usedKey(QStringLiteral("outside/3.png"), patternBytes(10, 3), LayoutImageResource);
    std::vector<ProgressReport> reports;
    ProgressHandler progress(TestSupport::recordProgress, nullptr, &reports);
    // The flag is already set when packing starts.
    progress.setCancel(std::make_shared<std::atomic<bool>>(true));

    const std::vector<PackedEntry> entries =
        pack(LayoutImageResource, {}, {placeholder}, &progress);

    // The placeholder is still written and one file goes in before cancellation stops the walk, so
    // the third image is left out.
    EXPECT_EQ((std::vector<std::string>{entryName(placeholder, ".png"), entryName(first, ".png")}),
              names(entries));
    // The total counts only files with bytes: 3 used images minus the placeholder gives 2. After
    // the first file, progress jumps straight to 2 of 2.
    EXPECT_EQ((std::vector<ProgressReport>{{0, 2}, {2, 2}}), reports);
}

} // namespace
