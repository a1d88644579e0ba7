/*
 * Tests ObjectFolder's ordered lists of object tags and child folder ids. Adding an entry that is
 * already there returns its current index, removing returns the index it had or -1, and loading
 * appends to whatever lists the object already holds. The static isAncestorOf walks the parent ids
 * of folders stored in the archive; its tests cover a parent cycle, a folder that is its own
 * parent and a parent id with no folder behind it.
 */
#include <gtest/gtest.h>

#include "model/object_folder.h"

#include "model_test_support.h"

using namespace ModelTest;

namespace {

// Every tag here has database 0, so tags with equal ids are equal and differ from a tag of another
// database with the same id.
Archive::ObjectTag clipTag(std::uint32_t id)
{
    return Archive::ObjectTag(0, 7, id);
}

TEST(ObjectFolder, AddRemoveAndIndex)
{
    ObjectFolder folder;
    EXPECT_EQ(0xFFFFFFFFu, folder.parent);
    EXPECT_EQ(0, folder.addObject(clipTag(1), 0xFFFFFFFFu));
    EXPECT_EQ(1, folder.addObject(clipTag(2), 0xFFFFFFFFu));
    EXPECT_EQ(2, folder.addObject(clipTag(3), 0xFFFFFFFFu));
    // Already listed: its index, and nothing moves.
    EXPECT_EQ(2, folder.addObject(clipTag(3), 0));
    EXPECT_EQ((QList<Archive::ObjectTag>{clipTag(1), clipTag(2), clipTag(3)}), folder.objects);
    // An index past the end appends.
    EXPECT_EQ(3, folder.addObject(clipTag(4), 99));
    // Index 0 inserts at the front, so the list becomes 5, 1, 2, 3, 4 and tag 1 now sits at index
    // 1.
    EXPECT_EQ(0, folder.addObject(clipTag(5), 0));
    // A tag of another database is another object.
    EXPECT_EQ(-1, folder.indexOfObject(Archive::ObjectTag(1, 7, 1)));
    // Removing gives the index the tag had, and -1 once it is gone.
    EXPECT_EQ(1, folder.removeObject(clipTag(1)));
    EXPECT_EQ(-1, folder.removeObject(clipTag(1)));

    // Folders follow the same rules: 7 is past the end and appends, and 5, already present, keeps
    // index 0.
    EXPECT_EQ(0, folder.addFolder(5, 0));
    EXPECT_EQ(1, folder.addFolder(6, 7));
    EXPECT_EQ(0, folder.addFolder(5, 1));
    EXPECT_EQ(1, folder.indexOfFolder(6));
    EXPECT_EQ(-1, folder.removeFolder(9));
    EXPECT_EQ(0, folder.removeFolder(5));
}

TEST(ObjectFolder, LoadAppendsToTheConstructedLists)
{
    ObjectFolder source;
    source.objects = {clipTag(1)};
    source.folders = {3};
    ObjectFolder target;
    target.objects = {clipTag(9)};
    // Loading appends to the target's own lists: tag 9 stays first, and the empty folder list gets
    // just 3.
    loadBytes(target, savedBytes(source), CurrentVersion);
    EXPECT_EQ((QList<Archive::ObjectTag>{clipTag(9), clipTag(1)}), target.objects);
    EXPECT_EQ((QList<std::uint32_t>{3}), target.folders);
}

class FolderTree : public ::testing::Test
{
protected:
    // parents: folder id -> parent id
    void build(const std::vector<std::pair<std::uint32_t, std::uint32_t>> &parents)
    {
        // All folders are added under one edit, each at its given id, and committed together.
        Archive::EditContext ctx;
        for (const auto &p : parents) {
            auto *folder = new ObjectFolder;
            folder->parent = p.second;
            addAt(ObjectFolder::ArrayId, p.first, folder);
        }
        ctx.commit();
    }

    ScopedProjectDatabase db;
};

TEST_F(FolderTree, AncestorsFollowTheParents)
{
    build({{0, 0xFFFFFFFFu}, {5, 0}, {9, 5}});
    struct Case
    {
        std::uint32_t ancestor, folder;
        bool expected;
    };
    // The relation is strict: a folder is not its own ancestor, and a folder missing from the
    // archive has none.
    const std::vector<Case> cases = {
        {0, 9, true},  {5, 9, true},  {9, 9, false},
        {9, 5, false}, {0, 0, false}, {0, 77, false}, // no such folder
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, ObjectFolder::isAncestorOf(c.ancestor, c.folder))
            << c.ancestor << " of " << c.folder;
}

TEST_F(FolderTree, ParentCycleEndsTheWalk)
{
    // 3 -> 4 -> 6 -> 3 and 8 -> 4 (into the loop); 2 is outside it.
    build({{2, 0xFFFFFFFFu}, {3, 4}, {4, 6}, {6, 3}, {8, 4}, {10, 10}});
    // From 3 the walk goes 4, 6, 3 and stops at the repeat without meeting 2.
    EXPECT_FALSE(ObjectFolder::isAncestorOf(2, 3));
    EXPECT_FALSE(ObjectFolder::isAncestorOf(2, 8));
    // 8 leads to 4 and then 6, which is found before the loop closes.
    EXPECT_TRUE(ObjectFolder::isAncestorOf(6, 8));
    EXPECT_TRUE(ObjectFolder::isAncestorOf(3, 3)); // through the loop
    // 10 only ever leads back to itself.
    EXPECT_FALSE(ObjectFolder::isAncestorOf(2, 10));
    EXPECT_TRUE(ObjectFolder::isAncestorOf(10, 10)); // its own parent
}

TEST_F(FolderTree, ParentInMissingFolderEndsTheWalk)
{
    build({{1, 40}});
    // Folder 1's parent 40 has no folder behind it: 40 still counts as a parent, and the walk
    // stops there because nothing lies beyond it.
    EXPECT_FALSE(ObjectFolder::isAncestorOf(0, 1));
    EXPECT_TRUE(ObjectFolder::isAncestorOf(40, 1));
}

} // namespace
