/*
 * Tests ProjectResourceManager, a process-wide registry, together with the ProjectResources
 * functions that scan a project database. It checks how files are indexed on activation, how files
 * changed on disk are listed and reloaded under new keys, and how embedded files are copied out to
 * a folder while their records are repointed. Before each test the fixture deactivates the
 * registry, clears its change lists and points its working folder at a temporary directory, so one
 * test's entries never reach the next. Records are added inside an EditContext and committed
 * before the registry functions read them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "model/layout.h"
#include "model/object_folder.h"
#include "model/project_records.h"
#include "model/project_resources.h"
#include "project_store/schema/project_schema.h"

#include "model_test_support.h"

using namespace ModelTest;

namespace {

// The process-wide registry over a small project database; emptied around every test.
class ProjectResourcesTest : public ::testing::Test
{
protected:
    // The registry outlives each test, so its project, change lists and working folder are reset
    // here.
    void SetUp() override
    {
        registry().deactivateProject();
        registry().changedResources.clear();
        registry().reloadKeys.clear();
        registry().workingFolder = working.path();
    }
    void TearDown() override
    {
        // Deactivated again so that no entries or working folder are left for later tests.
        registry().deactivateProject();
        registry().workingFolder.clear();
    }

    static ProjectResourceManager &registry() { return ProjectResourceManager::get(); }

    // The bare pointer is handed straight to addAt. The layout's number is the name the registry
    // uses in its change list, as "Layout 4" below shows.
    Layout *layoutWith(const QUuid &key, const QString &path, std::uint32_t number)
    {
        auto *layout = new Layout;
        layout->number = number;
        layout->layoutProperties.backgroundImage = key;
        layout->layoutProperties.backgroundImagePath = path;
        return layout;
    }
    MediaClip *clipWith(const QUuid &key, const QString &path, const QString &name)
    {
        auto *clip = new MediaClip;
        clip->name = name;
        clip->resource = key;
        clip->path = path;
        return clip;
    }

    ScopedProjectDatabase db;
    QTemporaryDir source;
    QTemporaryDir working;
};

} // namespace

// Opening a project: the files already embedded are indexed under their keys, references to
// outside files get entries of their own, and every reference counts one use of its type.
TEST_F(ProjectResourcesTest, ActivationIndexesEmbeddedAndUsedFilesAndCountsUses)
{
    const QUuid embeddedKey = QUuid::createUuid();
    // A file in the working folder's resources folder, named after its key, is indexed as already
    // embedded.
    const QString embedded = writeFile(working.filePath(Quorvel::projectResourcesFolderName + "/"
                                                        + embeddedKey.toString() + ".png"),
                                       "plan");
    const QString clip = writeFile(source.filePath("intro.mov"), "clip");
    const QUuid clipKey = QUuid::createUuid();
    {
        Archive::EditContext ctx;
        addAt(0, 0, new ProjectProperties);
        addAt(23, 0, layoutWith(embeddedKey, embedded, 1));
        addAt(23, 1, layoutWith(embeddedKey, embedded, 2));
        addAt(MediaClip::ArrayId, 0, clipWith(clipKey, clip, QStringLiteral("Intro")));
        ctx.commit();
    }

    ProjectResources::activateProject(registry());

    // There are two entries: the embedded plan, shared by both layouts, and the outside clip.
    EXPECT_EQ(2u, registry().entryCount());
    ASSERT_NE(nullptr, registry().findEntry(embeddedKey));
    EXPECT_EQ(embedded, registry().getAbsoluteResourcePath(embeddedKey));
    // The plan is both embedded and a layout image; usage index 1 counts the two layouts that
    // refer to it.
    EXPECT_EQ(std::uint32_t(EmbeddedResource | LayoutImageResource),
              registry().findEntry(embeddedKey)->typeMask);
    EXPECT_EQ(2u, registry().findEntry(embeddedKey)->usage[1]);
    ASSERT_NE(nullptr, registry().findEntry(clipKey));
    EXPECT_EQ(clip, registry().getAbsoluteResourcePath(clipKey));
    // The clip's single reference is counted at usage index 2.
    EXPECT_EQ(1u, registry().findEntry(clipKey)->usage[2]);
    // No file has changed since its key was made, so nothing is offered for reload.
    EXPECT_TRUE(registry().changedResources.empty());
}

// A file changed since its key was made is offered for reloading under the name the user
// knows; reloading gives every reference to it the key of a new entry.
TEST_F(ProjectResourcesTest, ChangedFilesAreListedAndReloadedUnderNewKeys)
{
    const QString plan = writeFile(source.filePath("plan.png"), "old plan");
    // The key is taken from the file's first contents, so rewriting the file afterwards makes it a
    // changed file.
    const QUuid oldKey = registry().getResourceKey(plan);
    {
        Archive::EditContext ctx;
        addAt(0, 0, new ProjectProperties);
        addAt(23, 0, layoutWith(oldKey, plan, 4));
        ctx.commit();
    }
    writeFile(plan, "new plan, longer");

    ProjectResources::indexUsedResources(registry(), db.id);
    ASSERT_EQ(1u, registry().changedResources.size());
    EXPECT_EQ(QStringLiteral("Layout 4"), registry().changedResources.front().name);
    EXPECT_EQ(oldKey, registry().changedResources.front().key);
    EXPECT_EQ(std::uint8_t(LayoutImageResource), registry().changedResources.front().type);
    EXPECT_EQ(std::set<QUuid>{oldKey}, registry().reloadKeys);

    {
        Archive::EditContext ctx;
        // Reloading rewrites the layout record, so it runs inside an edit that is committed
        // afterwards.
        EXPECT_TRUE(ProjectResources::reloadChangedResources(registry(), db.id));
        ctx.commit();
    }
    Archive::ConstObjectPtr<Layout> layout = Archive::get(23, 0);
    ASSERT_TRUE(layout.hasObject());
    const QUuid newKey = layout->layoutProperties.backgroundImage;
    EXPECT_NE(oldKey, newKey);
    // The new key matches the file's current contents; the old key no longer does.
    EXPECT_TRUE(registry().isResourceIdentical(plan, newKey));
    EXPECT_FALSE(registry().isResourceIdentical(plan, oldKey));
}

// Copying the embedded files out: a record with a path gets a copy named after its file,
// made unique in the target; types not asked for and unembedded resources stay as they are.
TEST_F(ProjectResourcesTest, ExtractionCopiesEmbeddedFilesAndRepointsTheRecords)
{
    const QString clip = writeFile(source.filePath("intro.mov"), "clip");
    const QString plan = writeFile(source.filePath("plan.png"), "plan");
    const QUuid clipKey = registry().getResourceKey(clip);
    const QUuid planKey = registry().getResourceKey(plan);
    // One use of each is counted before they are copied to the working folder, which makes both
    // resources embedded there.
    registry().modifyUsage(clipKey, MediaClipResource, true);
    registry().modifyUsage(planKey, LayoutImageResource, true);
    registry().copyResourcesToWorkingFolder(working.path(),
                                            MediaClipResource | LayoutImageResource);
    {
        Archive::EditContext ctx;
        addAt(0, 0, new ProjectProperties);
        addAt(23, 0, layoutWith(planKey, plan, 1));
        addAt(MediaClip::ArrayId, 0, clipWith(clipKey, clip, QStringLiteral("Intro")));
        ctx.commit();
    }
    QTemporaryDir target;
    // A file with the clip's name already in the target forces the copy to take a unique name.
    writeFile(target.filePath("intro.mov"), "someone else's file");

    {
        Archive::EditContext ctx;
        ProjectResources::extractResourcesFromWorkingFolder(
            registry(), ResourceTypes(MediaClipResource), target.path());
        ctx.commit();
    }
    Archive::ConstObjectPtr<MediaClip> extracted = Archive::get(MediaClip::ArrayId, 0);
    ASSERT_TRUE(extracted.hasObject());
    // "(1)" goes before the extension. The record keeps its key, now points at the copy, and the
    // copy holds the original contents.
    EXPECT_EQ(QDir(target.path()).absoluteFilePath("intro(1).mov"), extracted->path);
    EXPECT_EQ(clipKey, extracted->resource);
    QFile copy(extracted->path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("clip"), copy.readAll());
    // The layout image was not asked for.
    EXPECT_EQ(
        plan,
        Archive::ConstObjectPtr<Layout>(Archive::get(23, 0))->layoutProperties.backgroundImagePath);
}
