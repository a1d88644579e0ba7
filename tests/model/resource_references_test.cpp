/*
 * Tests the project's resource handling against a registry double. It covers counting uses per
 * resource type, listing references in walk order with display names, spotting files whose content
 * changed, and reloading them under new keys. It also covers upgrading legacy projects whose
 * layouts and clips named files by old numbers. TestRegistry keys entries by UUID and compares
 * files by MD5 of their content. The ResourceWalk fixture provides a scoped database and two
 * temporary folders and clears the global legacy tables. LegacyUpgrade adds a builder for an old
 * project.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>

#include "model/layout.h"
#include "model/legacy_tables.h"
#include "model/object_folder.h"
#include "model/project_records.h"
#include "model/resource_references.h"

#include "model_test_support.h"

using namespace ModelTest;

namespace {

// A small registry standing in for the project's resource registry: one entry per file
// content, a use counter per type bit, and the embedding of used files into a folder.
class TestRegistry : public Quorvel::ResourceRegistryAccess
{
public:
    struct Entry
    {
        QByteArray hash;
        QString path;
        std::map<std::uint32_t, int> uses; // type -> count
        // The path this entry was embedded to. While it is non-empty, embed skips the entry.
        QString copy;
    };

    // Hashes the file content with MD5. An unreadable file gives an empty array, which
    // checkResource reports as 0.
    static QByteArray hashOf(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
    }

    // Reuses the key of any entry with the same content, so two paths holding the same bytes share
    // one key. Otherwise it makes and records a new key.
    QUuid keyFor(const QString &path)
    {
        const QByteArray hash = hashOf(path);
        for (const auto &e : entries) {
            if (e.second.hash == hash)
                return e.first;
        }
        const QUuid key = QUuid::createUuid();
        entries[key] = {hash, path, {}, QString()};
        // entries is ordered by UUID, so order keeps insertion order for embed to walk.
        order.push_back(key);
        return key;
    }

    void modifyUsage(const QUuid &key, std::uint32_t type, bool add) override
    {
        auto found = entries.find(key);
        // A null key or an unknown key changes nothing.
        if (key.isNull() || found == entries.end())
            return;
        int &n = found->second.uses[type];
        // Removing a use clamps at zero, so extra removals never make a count negative.
        n = add ? n + 1 : std::max(0, n - 1);
    }

    // Returns 2 for a null key or an unchanged hash, and 0 when the file can't be read. It returns
    // 3 for an unknown key, which it registers with the current hash, and 1 when the content
    // differs from the stored hash.
    int checkResource(std::uint32_t, const QUuid &key, const QString &path) override
    {
        if (key.isNull())
            return 2;
        const QByteArray hash = hashOf(path);
        if (hash.isEmpty())
            return 0;
        auto found = entries.find(key);
        if (found == entries.end()) {
            entries[key] = {hash, path, {}, QString()};
            order.push_back(key);
            return 3;
        }
        return found->second.hash == hash ? 2 : 1;
    }

    // Always makes a fresh key, even for content already registered. This is why a reloaded clip
    // gets a key different from its old one.
    QUuid addReloadedResource(const QString &path, std::uint32_t) override
    {
        const QUuid key = QUuid::createUuid();
        entries[key] = {hashOf(path), path, {}, QString()};
        order.push_back(key);
        return key;
    }

    int uses(const QUuid &key, std::uint32_t type) const
    {
        auto found = entries.find(key);
        if (found == entries.end())
            return 0;
        auto n = found->second.uses.find(type);
        return n == found->second.uses.end() ? 0 : n->second;
    }

    // Copies the files with a use of one of the types into the folder.
    void embed(const QString &folder, std::uint32_t types)
    {
        QDir().mkpath(folder);
        for (const QUuid &key : order) {
            Entry &e = entries[key];
            bool used = false;
            for (const auto &u : e.uses)
                used = used || ((u.first & types) && u.second > 0);
            if (!used || !e.copy.isEmpty())
                continue;
            // The target name is the key's string plus the complete suffix, so b.mov becomes
            // "<key>.mov".
            const QString target = folder + QLatin1Char('/') + key.toString() + QLatin1Char('.')
                                   + QFileInfo(e.path).completeSuffix();
            // A failed copy leaves copy empty, so a later call tries that entry again.
            if (QFile::copy(e.path, target))
                e.copy = target;
        }
    }

    std::map<QUuid, Entry> entries;
    std::vector<QUuid> order;
};

class ResourceWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Quorvel::legacyLayoutResourceKeys.clear();
        Quorvel::legacyMediaClipResourceKeys.clear();
    }
    void TearDown() override { SetUp(); }

    // db.id names the database that the walk functions read and write.
    ScopedProjectDatabase db;
    QTemporaryDir source;
    QTemporaryDir working;
};

// A project with a layout image and two media clips: every use is counted under its type,
// and only the files in use are embedded.
TEST_F(ResourceWalk, CountsUsesByTypeAndEmbedsOnlyUsedFiles)
{
    TestRegistry registry;
    const QString image = writeFile(source.filePath("plan.png"), "image");
    const QString clipA = writeFile(source.filePath("a.mp4"), "clip a");
    const QString clipB = writeFile(source.filePath("b.mov"), "clip b");
    const QString unused = writeFile(source.filePath("unused.png"), "not used");
    // The four files have different contents, so each gets its own key.
    const QUuid imageKey = registry.keyFor(image);
    const QUuid keyA = registry.keyFor(clipA);
    const QUuid keyB = registry.keyFor(clipB);
    const QUuid unusedKey = registry.keyFor(unused);

    {
        Archive::EditContext ctx;
        addAt(0, 0, new ProjectProperties); // no background of its own
        auto *layout = new Layout;
        layout->number = 1;
        layout->layoutProperties.backgroundImage = imageKey;
        layout->layoutProperties.backgroundImagePath = image;
        addAt(23, 0, layout);
        // The two clips get 0xFFFFFFFF as their object id, the same value the third clip below
        // uses.
        for (const auto &clip : {std::make_pair(keyA, clipA), std::make_pair(keyB, clipB)}) {
            auto *c = new MediaClip;
            c->resource = clip.first;
            c->path = clip.second;
            addAt(MediaClip::ArrayId, 0xFFFFFFFFu, c);
        }
        // A second clip of the same file counts twice.
        auto *again = new MediaClip;
        again->resource = keyA;
        again->path = clipA;
        addAt(MediaClip::ArrayId, 0xFFFFFFFFu, again);
        // Counting reads through the transaction.
        Quorvel::countResourceUses(registry, db.id);
        ctx.commit();
    }

    // Uses are counted per type: the image has one layout-image use and no clip use.
    EXPECT_EQ(1, registry.uses(imageKey, Quorvel::LayoutImageResourceType));
    EXPECT_EQ(0, registry.uses(imageKey, Quorvel::MediaClipResourceType));
    // keyA has two clip uses because two clips refer to it.
    EXPECT_EQ(2, registry.uses(keyA, Quorvel::MediaClipResourceType));
    EXPECT_EQ(1, registry.uses(keyB, Quorvel::MediaClipResourceType));
    EXPECT_EQ(0, registry.uses(unusedKey, Quorvel::LayoutImageResourceType));

    const QString folder = working.filePath(Quorvel::resourceFolderName());
    registry.embed(folder, Quorvel::LayoutImageResourceType | Quorvel::MediaClipResourceType);
    // The listing is sorted by name, and so is expected. The UUIDs are random, so their order is
    // not known in advance.
    QStringList embedded = QDir(folder).entryList(QDir::Files, QDir::Name);
    QStringList expected = {imageKey.toString() + ".png", keyA.toString() + ".mp4",
                            keyB.toString() + ".mov"};
    expected.sort();
    EXPECT_EQ(expected, embedded);

    // Media clips alone: the layout image stays out.
    QTemporaryDir other;
    // Clearing the recorded copies lets embed copy these files again into the new folder.
    registry.entries[imageKey].copy.clear();
    registry.entries[keyA].copy.clear();
    registry.entries[keyB].copy.clear();
    registry.embed(other.filePath("r"), Quorvel::MediaClipResourceType);
    // Only clips A and B are embedded under the clip mask. The image's use is of the other type.
    EXPECT_EQ(2, QDir(other.filePath("r")).entryList(QDir::Files).size());
}

TEST_F(ResourceWalk, ReferencesInWalkOrderWithNames)
{
    {
        Archive::EditContext ctx;
        auto *properties = new ProjectProperties;
        addAt(0, 0, properties);
        auto *named = new Layout;
        named->name = QStringLiteral("Stage");
        addAt(23, 2, named);
        auto *unnamed = new Layout;
        unnamed->number = 4;
        addAt(23, 1, unnamed);
        auto *clip = new MediaClip;
        clip->name = QStringLiteral("Intro");
        addAt(MediaClip::ArrayId, 0, clip);
        ctx.commit();
    }
    const auto refs = Quorvel::collectResourceReferences(db.id, false);
    ASSERT_EQ(4u, refs.size());
    // Expected walk order: the project properties first, under a fixed name. Then come the layouts
    // by object id, so id 1 comes before id 2 although it was added later. Clips come last.
    EXPECT_EQ(QStringLiteral("Default layout background"), refs[0].name);
    // The unnamed layout is expected to be named from its number, 4.
    EXPECT_EQ(QStringLiteral("Layout 4"), refs[1].name);
    EXPECT_EQ(QStringLiteral("Stage"), refs[2].name);
    EXPECT_EQ(QStringLiteral("Intro"), refs[3].name);
    EXPECT_EQ(Quorvel::MediaClipResourceType, refs[3].type);
}

TEST_F(ResourceWalk, ChangedFilesAreFoundAndGetNewKeys)
{
    TestRegistry registry;
    const QString image = writeFile(source.filePath("plan.png"), "image");
    const QString clip = writeFile(source.filePath("a.mp4"), "clip");
    const QUuid imageKey = registry.keyFor(image);
    const QUuid clipKey = registry.keyFor(clip);
    {
        Archive::EditContext ctx;
        auto *properties = new ProjectProperties;
        properties->layoutProperties.backgroundImage = imageKey;
        properties->layoutProperties.backgroundImagePath = image;
        addAt(0, 0, properties);
        auto *c = new MediaClip;
        c->name = QStringLiteral("Clip");
        c->resource = clipKey;
        c->path = clip;
        addAt(MediaClip::ArrayId, 3, c);
        ctx.commit();
    }
    // Right after keying, every stored hash matches, so no resource is reported as changed.
    EXPECT_TRUE(Quorvel::indexUsedResources(registry, db.id).empty());

    // New content changes the clip's MD5, so checkResource answers 1 for it and the clip is
    // reported.
    writeFile(clip, "clip, edited");
    const auto changed = Quorvel::indexUsedResources(registry, db.id);
    ASSERT_EQ(1u, changed.size());
    EXPECT_EQ(QStringLiteral("Clip"), changed[0].name);
    EXPECT_EQ(clipKey, changed[0].key);
    EXPECT_EQ(clip, changed[0].path);

    Archive::EditContext ctx;
    // Reloading should give the clip a new key from addReloadedResource, keep its path, and leave
    // the project's image key alone.
    EXPECT_TRUE(Quorvel::reloadChangedResources(registry, {clipKey}, db.id));
    ctx.commit();
    Archive::ConstObjectPtr<MediaClip> reloaded = Archive::get(MediaClip::ArrayId, 3, db.id);
    EXPECT_NE(clipKey, reloaded->resource);
    EXPECT_FALSE(reloaded->resource.isNull());
    EXPECT_EQ(clip, reloaded->path);
    Archive::ConstObjectPtr<ProjectProperties> properties = Archive::get(0, 0, db.id);
    EXPECT_EQ(imageKey, properties->layoutProperties.backgroundImage);

    // A key no object refers to makes the reload return false. Nothing is committed afterwards.
    Archive::EditContext none;
    EXPECT_FALSE(Quorvel::reloadChangedResources(registry, {QUuid::createUuid()}, db.id));
}

class LegacyUpgrade : public ResourceWalk
{
protected:
    // An old project: ResourceKeys, two layouts, the project's plan and three clips whose
    // loads left old numbers in the legacy tables.
    void buildOldProject(bool withResourceKeys)
    {
        outsidePath = writeFile(source.filePath("outside.jpg"), "outside");
        writeFile(working.filePath("layouts/plan.png"), "plan");
        writeFile(working.filePath("media_clips/intro.mp4"), "intro");
        writeFile(working.filePath("media_clips/stray.txt"), "not referenced");

        Archive::EditContext ctx;
        addAt(0, 0, new ProjectProperties);
        if (withResourceKeys) {
            auto *keys = new ResourceKeys;
            // Numbers 1 and 2 name the same relative file, and 4 is an absolute path outside the
            // project. Number 5 names a file that does not exist.
            keys->keys = {{1, QStringLiteral("layouts/plan.png")},
                          {2, QStringLiteral("layouts/plan.png")},
                          {3, QStringLiteral("media_clips/intro.mp4")},
                          {4, outsidePath},
                          {5, QStringLiteral("media_clips/missing.mp4")}};
            // The ResourceKeys record lives at (0, 12). A successful upgrade is expected to remove
            // it.
            addAt(0, 12, keys);
        }
        for (std::uint32_t id : {0u, 1u})
            addAt(23, id, new Layout);
        for (std::uint32_t id : {0u, 1u, 2u, 3u})
            addAt(MediaClip::ArrayId, id, new MediaClip);
        ctx.commit();

        // The layout table is keyed by (array, object). (0, 0) is the project properties and gets
        // number 2, and the two layouts get 1 and 4. (0, 5) has no object. Clips are keyed by
        // object id alone: 0 to 3, 1 to 4, 2 to 5 and 3 to 4.
        Quorvel::legacyLayoutResourceKeys = {{{0, 0}, 2}, {{23, 0}, 1}, {{23, 1}, 4}, {{0, 5}, 1}};
        Quorvel::legacyMediaClipResourceKeys = {{0, 3}, {1, 4}, {2, 5}, {3, 4}};
    }

    QString outsidePath;
};

TEST_F(LegacyUpgrade, MovesFilesAndResolvesOldNumbers)
{
    buildOldProject(true);
    {
        Archive::EditContext ctx;
        // Version 61 is old enough for the upgrade to run.
        Quorvel::validateLegacyProject(working.path(), db.id, 61);
        ctx.commit();
    }
    const QDir resources(working.filePath("resources"));
    const QStringList moved = resources.entryList(QDir::Files);
    // Only plan.png and intro.mp4 are referenced and present, so exactly these two move. stray.txt
    // stays in place.
    ASSERT_EQ(2, moved.size());
    EXPECT_FALSE(QFile::exists(working.filePath("layouts/plan.png")));
    EXPECT_FALSE(QFile::exists(working.filePath("media_clips/intro.mp4")));
    EXPECT_TRUE(QFile::exists(working.filePath("media_clips/stray.txt")));

    Archive::ConstObjectPtr<ProjectProperties> properties = Archive::get(0, 0, db.id);
    Archive::ConstObjectPtr<Layout> layout0 = Archive::get(23, 0, db.id);
    Archive::ConstObjectPtr<Layout> layout1 = Archive::get(23, 1, db.id);
    // Numbers 1 and 2 named one file: one key for both.
    const QUuid planKey = layout0->layoutProperties.backgroundImage;
    EXPECT_FALSE(planKey.isNull());
    // The project properties had number 2 and layout 0 had number 1. Both name plan.png, so they
    // must share one key.
    EXPECT_EQ(planKey, properties->layoutProperties.backgroundImage);
    EXPECT_EQ(QStringLiteral("plan.png"), layout0->layoutProperties.backgroundImagePath);
    EXPECT_TRUE(resources.exists(planKey.toString() + ".png"));
    // A file outside the project keeps its path under a new key, shared by every reference.
    const QUuid outsideKey = layout1->layoutProperties.backgroundImage;
    EXPECT_FALSE(outsideKey.isNull());
    EXPECT_EQ(outsidePath, layout1->layoutProperties.backgroundImagePath);

    std::map<std::uint32_t, Archive::ConstObjectPtr<MediaClip>> clips;
    for (std::uint32_t id : {0u, 1u, 2u, 3u})
        clips[id] = Archive::get(MediaClip::ArrayId, id, db.id);
    EXPECT_EQ(QStringLiteral("intro.mp4"), clips[0]->path);
    EXPECT_TRUE(resources.exists(clips[0]->resource.toString() + ".mp4"));
    // Clips 1 and 3 both had number 4, so they share the outside file's key with layout 1.
    EXPECT_EQ(outsideKey, clips[1]->resource);
    EXPECT_EQ(outsideKey, clips[3]->resource);
    EXPECT_EQ(outsidePath, clips[3]->path);
    // A relative path whose file did not move stays unresolved.
    EXPECT_TRUE(clips[2]->resource.isNull());
    EXPECT_TRUE(clips[2]->path.isEmpty());

    // After the upgrade, the ResourceKeys record and both legacy tables are expected to be gone.
    EXPECT_FALSE(Archive::get(0, 12, db.id).hasObject());
    EXPECT_TRUE(Quorvel::legacyLayoutResourceKeys.empty());
    EXPECT_TRUE(Quorvel::legacyMediaClipResourceKeys.empty());
}

TEST_F(LegacyUpgrade, WithoutResourceKeysNothingResolvesButTablesEmpty)
{
    buildOldProject(false);
    {
        Archive::EditContext ctx;
        // Version 40 qualifies for the upgrade, but with no ResourceKeys no number can be
        // resolved. Files stay in place and keys stay null, yet the tables are still emptied.
        Quorvel::validateLegacyProject(working.path(), db.id, 40);
        ctx.commit();
    }
    EXPECT_TRUE(QFile::exists(working.filePath("layouts/plan.png")));
    Archive::ConstObjectPtr<Layout> layout0 = Archive::get(23, 0, db.id);
    EXPECT_TRUE(layout0->layoutProperties.backgroundImage.isNull());
    EXPECT_TRUE(Quorvel::legacyLayoutResourceKeys.empty());
    EXPECT_TRUE(Quorvel::legacyMediaClipResourceKeys.empty());
}

TEST_F(LegacyUpgrade, NewerProjectsAreLeftAlone)
{
    buildOldProject(true);
    {
        Archive::EditContext ctx;
        // At version 62 nothing is touched: the files, the ResourceKeys record and all 4 layout
        // entries set by buildOldProject remain.
        Quorvel::validateLegacyProject(working.path(), db.id, 62);
        ctx.commit();
    }
    EXPECT_TRUE(QFile::exists(working.filePath("layouts/plan.png")));
    EXPECT_TRUE(Archive::get(0, 12, db.id).hasObject());
    EXPECT_EQ(4u, Quorvel::legacyLayoutResourceKeys.size());
}

} // namespace
