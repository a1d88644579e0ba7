/*
 * Tests of the process-wide project resource registry, which keys files by a digest of their
 * content and size, counts uses per type bit, and can copy resources into a project's resources
 * folder. Each test starts from the empty registry the fixture gives, writes files into a
 * temporary folder, drives getResourceKey, modifyUsage, checkResource and the other calls, and
 * inspects entries through findEntry. The hash cases show that the whole file is read and its
 * decimal size appended before digesting, which is why keys differ past the first MiB or in the
 * last byte. The last test captures the Qt message output of debugDump to check its line layout.
 */
#include "resource_test_support.h"

#include <QCryptographicHash>
#include <QStringList>

#include <array>
#include <vector>

namespace {

using ResourceTestSupport::patternBytes;

// Used to place cases at and just past one mebibyte.
constexpr int MiB = 1024 * 1024;

// Reference digest computed apart from the registry, so expected values do not come from the code
// under test.
QByteArray md5(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// Adds nothing to the fixture: each test gets a fresh temporary folder and a registry emptied
// before and after.
class ResourceRegistryTest : public ResourceTestSupport::RegistryTest
{};

// --- Content hash ------------------------------------------------------------------------

TEST_F(ResourceRegistryTest, FileHashIsMd5OfWholeContentFollowedByDecimalSize)
{
    struct Case
    {
        int size;
    };
    // Around the block size, exactly 1 MiB, and beyond it (where only reading the whole
    // file keeps differing files apart).
    const std::vector<Case> cases = {{0},     {1},     {1023}, {1024},    {1025},
                                     {65536}, {65537}, {MiB},  {MiB + 1}, {3 * MiB + 17}};
    // Each size gets its own file name and its own seed, so no two cases share content; for size 3
    // the expected digest is MD5 of the 3 pattern bytes followed by the character '3'.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray bytes = patternBytes(c.size, unsigned(c.size));
        const QString file = writeFile(QStringLiteral("hash_%1.bin").arg(c.size), bytes);
        // Comparing hex forms keeps a failing digest readable in the test output.
        EXPECT_EQ(md5(bytes + QByteArray::number(c.size)).toHex(),
                  ProjectResourceManager::getFileHash(file).toHex());
    }
}

TEST_F(ResourceRegistryTest, FileHashOfEmptyMissingAndUnreadableFiles)
{
    // An existing empty file hashes its size alone: MD5 of "0".
    EXPECT_EQ(QByteArray("cfcd208495d565ef66e7dff9f98764da"),
              ProjectResourceManager::getFileHash(writeFile(QStringLiteral("empty"), QByteArray()))
                  .toHex());
    // A path that does not exist yields an empty byte array rather than a digest, unlike the
    // folder case below.
    EXPECT_EQ(QByteArray(),
              ProjectResourceManager::getFileHash(path(QStringLiteral("missing.png"))));
    // A folder exists but cannot be opened as a file: the digest of no data.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.png"))));
    // No size is appended here: the expected value is the digest of no data, not of "0" as for the
    // empty file.
    EXPECT_EQ(md5(QByteArray()).toHex(),
              ProjectResourceManager::getFileHash(path(QStringLiteral("folder.png"))).toHex());
}

// --- Keys by content -----------------------------------------------------------------------

TEST_F(ResourceRegistryTest, SameContentSharesOneKeyAndKeepsFirstPath)
{
    // Both copies have identical bytes at different paths; the other file has the same length but
    // a different seed, so only its content sets it apart.
    const QByteArray bytes = patternBytes(5000);
    const QString first = writeFile(QStringLiteral("a/plan.png"), bytes);
    const QString second = writeFile(QStringLiteral("b/copy.png"), bytes);
    const QString other = writeFile(QStringLiteral("c/other.png"), patternBytes(5000, 2));

    // Asking for the first path first is what makes its path the one the entry keeps.
    const QUuid key = registry().getResourceKey(first);
    ASSERT_FALSE(key.isNull());
    EXPECT_EQ(key, registry().getResourceKey(second));
    const QUuid otherKey = registry().getResourceKey(other);
    EXPECT_NE(key, otherKey);
    // Two entries, not three: the second path adds nothing to the registry.
    EXPECT_EQ(2u, registry().entryCount());

    const ResourceEntry *entry = registry().findEntry(key);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(first, entry->absolutePath);
    // A freshly keyed file has an empty relative path, no type bits and all eight counters at
    // zero, so keying alone records no use.
    EXPECT_EQ(QString(), entry->relativePath);
    EXPECT_EQ(ProjectResourceManager::getFileHash(first), entry->hash);
    EXPECT_EQ(0u, entry->typeMask);
    EXPECT_EQ((std::array<std::uint32_t, 8>{}), entry->usage);
}

TEST_F(ResourceRegistryTest, FilesDifferingOnlyAfterTheirFirstMibGetDifferentKeys)
{
    // All three files share the same first MiB and differ only in a 4096-byte tail; one and twin
    // match throughout.
    const QByteArray head = patternBytes(MiB, 7);
    const QString one = writeFile(QStringLiteral("clip_one.mov"), head + patternBytes(4096, 1));
    const QString two = writeFile(QStringLiteral("clip_two.mov"), head + patternBytes(4096, 2));
    const QString twin = writeFile(QStringLiteral("clip_twin.mov"), head + patternBytes(4096, 1));

    const QUuid keyOne = registry().getResourceKey(one);
    EXPECT_NE(keyOne, registry().getResourceKey(two));
    EXPECT_EQ(keyOne, registry().getResourceKey(twin));
    EXPECT_EQ(2u, registry().entryCount());
}

TEST_F(ResourceRegistryTest, FilesDifferingOnlyInTheirLastByteGetDifferentKeys)
{
    // Flipping the lowest bit of the final byte keeps the size equal, so only a hash over the full
    // content tells the two files apart.
    QByteArray bytes = patternBytes(2 * MiB + 3, 9);
    const QString one = writeFile(QStringLiteral("one.bin"), bytes);
    bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x01);
    const QString two = writeFile(QStringLiteral("two.bin"), bytes);

    EXPECT_NE(registry().getResourceKey(one), registry().getResourceKey(two));
}

TEST_F(ResourceRegistryTest, MissingFilesShareOneKeyWithTheFirstPathAskedFor)
{
    // Neither path exists, so both hash to the empty array and the lookup by hash finds the entry
    // made for the first; the second path's different suffix plays no part.
    const QString first = path(QStringLiteral("gone/first.png"));
    const QUuid key = registry().getResourceKey(first);
    EXPECT_FALSE(key.isNull());
    EXPECT_EQ(key, registry().getResourceKey(path(QStringLiteral("gone/second.mov"))));
    ASSERT_NE(nullptr, registry().findEntry(key));
    EXPECT_EQ(first, registry().findEntry(key)->absolutePath);
    EXPECT_EQ(QByteArray(), registry().findEntry(key)->hash);
}

// --- Counting uses ---------------------------------------------------------------------------

TEST_F(ResourceRegistryTest, ModifyUsageCountsPerTypeAndKeepsTypeMask)
{
    // Mark goes through checkResource, which for a known, unchanged key adds the type to the mask
    // without counting a use.
    enum Kind { Add, Remove, Mark }; // Mark: the type reaches the mask without a use counted
    struct Step
    {
        Kind kind;
        std::uint32_t type;
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        std::array<std::uint32_t, 8> usage;
        std::uint32_t typeMask;
    };
    // Each usage array lists counters from 0 upward, with unlisted ones zero. A use counts on the
    // counter of the type's lowest set bit, and type 0 or bits above 7 count on counter 0; adding
    // puts every bit of the type into the mask. A removal that takes a counter from 1 to 0 clears
    // that bit, while a removal at 0 changes nothing. For example, Add 6 sets bits 1 and 2 in the
    // mask but counts only on counter 1.
    const std::vector<Case> cases = {
        {"one use", {{Add, 2}}, {0, 1}, 2},
        {"two uses", {{Add, 4}, {Add, 4}}, {0, 0, 2}, 4},
        {"one of two uses removed", {{Add, 2}, {Add, 2}, {Remove, 2}}, {0, 1}, 2},
        {"last use of 2 removed, other types stay",
         {{Add, 2}, {Add, 4}, {Add, 8}, {Remove, 2}},
         {0, 0, 1, 1},
         12},
        {"removing at 0 leaves the type bit", {{Mark, 2}, {Remove, 2}}, {}, 2},
        {"removing at 0 leaves other types", {{Add, 4}, {Remove, 2}}, {0, 0, 1}, 4},
        {"type 0 counts on counter 0", {{Add, 0}}, {1}, 0},
        {"several bits count on the lowest", {{Add, 6}}, {0, 1}, 6},
        {"bits 4 to 7 have counters", {{Add, 0x80}, {Add, 0x10}}, {0, 0, 0, 0, 1, 0, 0, 1}, 0x90},
        {"bits above 7 count on counter 0", {{Add, 0x100}}, {1}, 0x100},
    };
    const QString file = writeFile(QStringLiteral("image.png"), patternBytes(100));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the registry so each case starts from a new entry with zero counters; the key on
        // the next line may differ from case to case.
        registry().deactivateProject();
        const QUuid key = registry().getResourceKey(file);
        for (const Step &step : c.steps) {
            if (step.kind == Mark)
                ASSERT_EQ(2, registry().checkResource(step.type, key, file));
            else
                registry().modifyUsage(key, step.type, step.kind == Add);
        }
        const ResourceEntry *entry = registry().findEntry(key);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(c.usage, entry->usage);
        EXPECT_EQ(c.typeMask, entry->typeMask);
    }
}

TEST_F(ResourceRegistryTest, ModifyUsageIgnoresNullAndUnknownKeys)
{
    // One counted use under type 2, to compare against after the calls that must be ignored.
    const QUuid key = usedKey(QStringLiteral("image.png"), patternBytes(10), 2);
    // A null key, and unknown keys both when adding and when removing, must create no entry and
    // touch no counter.
    registry().modifyUsage(QUuid(), 2, true);
    registry().modifyUsage(QUuid::createUuid(), 2, true);
    registry().modifyUsage(QUuid::createUuid(), 2, false);

    EXPECT_EQ(1u, registry().entryCount());
    EXPECT_EQ((std::array<std::uint32_t, 8>{0, 1}), registry().findEntry(key)->usage);
    EXPECT_EQ(2u, typeMask(key));
}

// --- Queries ---------------------------------------------------------------------------------

TEST_F(ResourceRegistryTest, QueriesBeforeAndAfterEmbedding)
{
    const QString project = path(QStringLiteral("project"));
    const QUuid image =
        usedKey(QStringLiteral("outside/plan.png"), patternBytes(300, 1), LayoutImageResource);
    const QUuid font =
        usedKey(QStringLiteral("outside/face.ttf"), patternBytes(300, 2), FontResource);
    // Added and then removed, so its entry stays but has no uses.
    const QUuid dropped =
        usedKey(QStringLiteral("outside/clip.mov"), patternBytes(300, 3), MediaClipResource);
    registry().modifyUsage(dropped, MediaClipResource, false);
    const QUuid unknown = QUuid::createUuid();

    // isUsed answers true when any of the asked type bits has a use, so the image matches the mask
    // combined with the font type.
    EXPECT_TRUE(registry().isUsed(image, LayoutImageResource));
    EXPECT_TRUE(registry().isUsed(image, LayoutImageResource | FontResource));
    EXPECT_FALSE(registry().isUsed(image, MediaClipResource | FontResource));
    EXPECT_FALSE(registry().isUsed(dropped, MediaClipResource));
    EXPECT_FALSE(registry().isUsed(unknown, ResourceTypes(0xFF)));

    // getResourceKeys lists keys with a use under any asked type; the dropped clip is absent
    // because its only use was removed.
    EXPECT_EQ((std::set<QUuid>{image}), registry().getResourceKeys(LayoutImageResource));
    EXPECT_EQ((std::set<QUuid>{image, font}),
              registry().getResourceKeys(LayoutImageResource | FontResource));
    EXPECT_EQ(std::set<QUuid>(), registry().getResourceKeys(MediaClipResource));
    // Before any copy is made, nothing counts as embedded.
    EXPECT_EQ(std::set<QUuid>(), registry().getResourceKeys(EmbeddedResource));
    EXPECT_FALSE(registry().hasEmbeddedResources(ResourceTypes(0xFF)));

    EXPECT_EQ(path(QStringLiteral("outside/plan.png")), registry().getAbsoluteResourcePath(image));
    EXPECT_EQ(QString(), registry().getAbsoluteResourcePath(unknown));

    // Copies only the layout image into the project's resources folder, named by its braced key
    // and suffix; the font stays where it was.
    registry().copyResourcesToWorkingFolder(project, LayoutImageResource);
    const QString copy =
        project + QStringLiteral("/resources/") + image.toString() + QStringLiteral(".png");

    // After embedding, the absolute path points at the copy, not the original.
    EXPECT_EQ(copy, registry().getAbsoluteResourcePath(image));
    EXPECT_EQ(path(QStringLiteral("outside/face.ttf")), registry().getAbsoluteResourcePath(font));
    EXPECT_EQ((std::set<QUuid>{image}), registry().getResourceKeys(EmbeddedResource));
    EXPECT_TRUE(registry().hasEmbeddedResources(LayoutImageResource));
    EXPECT_TRUE(registry().hasEmbeddedResources(EmbeddedResource | LayoutImageResource));
    // Bit 0 alone asks for no type; the font has no copy.
    EXPECT_FALSE(registry().hasEmbeddedResources(EmbeddedResource));
    EXPECT_FALSE(registry().hasEmbeddedResources(MediaClipResource | FontResource));

    // Without a use the copy no longer counts as an embedded resource of that type.
    registry().modifyUsage(image, LayoutImageResource, false);
    EXPECT_FALSE(registry().hasEmbeddedResources(LayoutImageResource));
    // Losing its last use does not clear the embedded mark, so the key is still listed as
    // embedded.
    EXPECT_EQ((std::set<QUuid>{image}), registry().getResourceKeys(EmbeddedResource));
}

TEST_F(ResourceRegistryTest, IsResourceIdenticalComparesCurrentContent)
{
    const QByteArray bytes = patternBytes(2000);
    const QString file = writeFile(QStringLiteral("plan.png"), bytes);
    const QUuid key = registry().getResourceKey(file);

    EXPECT_TRUE(registry().isResourceIdentical(file, key));
    EXPECT_TRUE(registry().isResourceIdentical(writeFile(QStringLiteral("same.png"), bytes), key));
    // An unknown key and a missing file both answer false; a missing file's empty hash never
    // equals a stored digest.
    EXPECT_FALSE(registry().isResourceIdentical(file, QUuid::createUuid()));
    EXPECT_FALSE(registry().isResourceIdentical(path(QStringLiteral("missing.png")), key));

    // Rewriting the same path with other bytes: the comparison rehashes the file rather than
    // trusting the stored path.
    writeFile(QStringLiteral("plan.png"), patternBytes(2000, 5));
    EXPECT_FALSE(registry().isResourceIdentical(file, key));
}

TEST_F(ResourceRegistryTest, MigrationCountsEachConvertedFileUnderItsType)
{
    const QUuid image =
        usedKey(QStringLiteral("show/plan.jpg"), patternBytes(64, 1), LayoutImageResource);
    const QUuid clip =
        usedKey(QStringLiteral("show/clip.mp4"), patternBytes(64, 2), MediaClipResource);
    // A second media clip of the same file shares the key and adds a use.
    EXPECT_EQ(clip,
              usedKey(QStringLiteral("show/again.mp4"), patternBytes(64, 2), MediaClipResource));
    const QUuid font = usedKey(QStringLiteral("show/face.otf"), patternBytes(64, 3), FontResource);

    EXPECT_EQ(3u, registry().entryCount());
    EXPECT_EQ((std::set<QUuid>{image}), registry().getResourceKeys(LayoutImageResource));
    EXPECT_EQ((std::set<QUuid>{clip}), registry().getResourceKeys(MediaClipResource));
    EXPECT_EQ((std::set<QUuid>{font}), registry().getResourceKeys(FontResource));
    // The two clip uses sit on counter 2, so bit 2 is the lowest set bit of the media clip type.
    EXPECT_EQ((std::array<std::uint32_t, 8>{0, 0, 2}), registry().findEntry(clip)->usage);
    // Asking for all eight low bits lists every entry that has a use.
    EXPECT_EQ((std::set<QUuid>{image, clip, font}),
              registry().getResourceKeys(ResourceTypes(0xFF)));
}

// --- Hooks of the record walks ----------------------------------------------------------------

TEST_F(ResourceRegistryTest, CheckResourceStatuses)
{
    const QString file = writeFile(QStringLiteral("plan.png"), patternBytes(500));
    const QUuid key = QUuid::createUuid();

    // A null key answers 2 and a missing file 0; neither creates an entry, as the count below
    // shows.
    EXPECT_EQ(2, registry().checkResource(LayoutImageResource, QUuid(), file));
    EXPECT_EQ(
        0, registry().checkResource(LayoutImageResource, key, path(QStringLiteral("missing.png"))));
    EXPECT_EQ(0u, registry().entryCount());

    // Unknown key: the registry learns it.
    EXPECT_EQ(3, registry().checkResource(LayoutImageResource, key, file));
    const ResourceEntry *entry = registry().findEntry(key);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(ProjectResourceManager::getFileHash(file), entry->hash);
    EXPECT_EQ(file, entry->absolutePath);
    EXPECT_EQ(QString(), entry->relativePath);
    // The type goes into the mask, but the counters stay at zero.
    EXPECT_EQ(std::uint32_t(LayoutImageResource), entry->typeMask);
    EXPECT_EQ((std::array<std::uint32_t, 8>{}), entry->usage);

    // Known and unchanged: the type joins the mask, no use is counted.
    EXPECT_EQ(2, registry().checkResource(MediaClipResource, key, file));
    EXPECT_EQ(std::uint32_t(LayoutImageResource | MediaClipResource), typeMask(key));
    EXPECT_EQ((std::array<std::uint32_t, 8>{}), registry().findEntry(key)->usage);

    // Changed since the key was made: reported, nothing altered.
    writeFile(QStringLiteral("plan.png"), patternBytes(500, 2));
    EXPECT_EQ(1, registry().checkResource(FontResource, key, file));
    EXPECT_EQ(std::uint32_t(LayoutImageResource | MediaClipResource), typeMask(key));
    EXPECT_EQ(1u, registry().entryCount());
}

TEST_F(ResourceRegistryTest, ReloadedResourceGetsNewEntryWhileContentLookupKeepsOldestKey)
{
    const QString file = writeFile(QStringLiteral("clip.mov"), patternBytes(800));
    const QUuid original = registry().getResourceKey(file);

    // Adds a second entry with a fresh key even though an entry with the same hash already exists.
    const QUuid reloaded = registry().addReloadedResource(file, MediaClipResource);
    EXPECT_FALSE(reloaded.isNull());
    EXPECT_NE(original, reloaded);
    EXPECT_EQ(2u, registry().entryCount());
    const ResourceEntry *entry = registry().findEntry(reloaded);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(ProjectResourceManager::getFileHash(file), entry->hash);
    EXPECT_EQ(file, entry->absolutePath);
    EXPECT_EQ(std::uint32_t(MediaClipResource), entry->typeMask);
    EXPECT_EQ((std::array<std::uint32_t, 8>{}), entry->usage);

    // Both entries carry the same hash; the lookup by content answers the first one made.
    EXPECT_EQ(original, registry().getResourceKey(file));
}

TEST_F(ResourceRegistryTest, RemoveChangedResourcesFromReloadErasesOnlyGivenKeys)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid c = QUuid::createUuid();
    registry().reloadKeys = {a, b, c};
    // A key not in the set, like the newly made one here, is ignored.
    registry().removeChangedResourcesFromReload({b, QUuid::createUuid()});
    EXPECT_EQ((std::set<QUuid>{a, c}), registry().reloadKeys);
}

TEST_F(ResourceRegistryTest, EmbeddedFileNameIsBracedKeyAndCompleteSuffix)
{
    struct Case
    {
        const char *relativePath;
        const char *absolutePath;
        const char *suffix; // after the braced key
    };
    // The suffix comes from the relative path when one is set, otherwise from the absolute path,
    // and runs from the first dot of the file name; a dot in a folder name does not count.
    const std::vector<Case> cases = {
        {"", "/show/plan.png", ".png"},
        {"", "/show/archive.tar.gz", ".tar.gz"},
        {"", "/show/no_suffix", ""},
        {"", "/show.d/no_suffix", ""},
        {"", "", ""},
        {"/work/resources/{x}.jpg", "/show/plan.png", ".jpg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.absolutePath);
        ResourceEntry entry;
        entry.key = QUuid::createUuid();
        entry.relativePath = QString::fromUtf8(c.relativePath);
        entry.absolutePath = QString::fromUtf8(c.absolutePath);
        EXPECT_EQ(entry.key.toString() + QString::fromUtf8(c.suffix),
                  ProjectResourceManager::embeddedFileName(entry));
    }
}

// --- Debug dump --------------------------------------------------------------------------------

QStringList *capturedLines = nullptr;

// Appends each message to the list that dumpLines sets, and drops messages when no list is set.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (capturedLines)
        capturedLines->append(message);
}

// Swaps in the capturing handler around debugDump, then restores the previous handler and clears
// the pointer before the local list goes out of scope.
QStringList dumpLines()
{
    QStringList lines;
    capturedLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    ProjectResourceManager::get().debugDump();
    qInstallMessageHandler(previous);
    capturedLines = nullptr;
    return lines;
}

TEST_F(ResourceRegistryTest, DebugDumpWritesOneLinePerField)
{
    // With an empty registry, only the header line is written.
    EXPECT_EQ(QStringList{QStringLiteral("RESOURCE +++++ ProjectResourceManager contents")},
              dumpLines());

    const QString file = writeFile(QStringLiteral("plan.png"), patternBytes(40));
    // usedKey rewrites the same path with the same bytes, so the key belongs to file and the entry
    // keeps that path.
    const QUuid key =
        usedKey(QStringLiteral("plan.png"), patternBytes(40), LayoutImageResource | FontResource);
    const QStringList expected = {
        QStringLiteral("RESOURCE +++++ ProjectResourceManager contents"),
        QStringLiteral("RESOURCE    Key: ") + key.toString(),
        QStringLiteral("           Hash: ")
            + QString::fromLatin1(ProjectResourceManager::getFileHash(file).toBase64()),
        QStringLiteral("  Absolute path: ") + file,
        QStringLiteral("  Relative path: "),
        QStringLiteral("      Type mask: a"),
    };
    // Each entry adds five lines: the key, the hash in Base64, both paths, and the mask in
    // lowercase hexadecimal, with labels aligned on the colon.
    EXPECT_EQ(expected, dumpLines());
}

} // namespace
