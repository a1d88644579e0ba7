/*
 * Checks TreeModel and TreeModelItem: how items attach to parents, report their rows, store data
 * per column and role, and are found, moved and removed. It also checks how the model turns the
 * item tree into indexes, parents, data and flags. Items are created with a raw new and handed to
 * a parent, which owns them. The model owns the root item and every item under it. Two helper item
 * types let the tests watch destruction and override the stored data and flags.
 */
#include <gtest/gtest.h>

#include <memory>

#include "frelm_core/tree_model.h"

namespace {

// Counts destructions so that ownership can be observed.
class CountedItem : public TreeModelItem
{
public:
    // destroyed must outlive the item, because the destructor writes through it; each test
    // declares its counter before the owning parent or model.
    CountedItem(TreeModelItem *parent, int *destroyed)
        : TreeModelItem(parent),
          m_destroyed(destroyed)
    {}
    ~CountedItem() override { ++*m_destroyed; }

private:
    // Points at a counter owned by the test, not by the item.
    int *m_destroyed;
};

// Computes its display text and flags instead of storing them.
class ComputedItem : public TreeModelItem
{
public:
    explicit ComputedItem(TreeModelItem *parent) : TreeModelItem(parent) {}
    // Replaces the default flags, which the model test shows to be ItemIsEnabled alone.
    Qt::ItemFlags flags() const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }
    // Only column 0 in DisplayRole is computed; every other column and role falls through to the
    // stored values.
    QVariant data(int column, int role) const override
    {
        if (column == 0 && role == Qt::DisplayRole)
            return QString("computed");
        return TreeModelItem::data(column, role);
    }
};

} // namespace

TEST(TreeModel, EmptyModelHasNoRowsOrColumns)
{
    TreeModel model;
    EXPECT_EQ(0, model.rowCount());
    EXPECT_EQ(0, model.columnCount());
    // With no children under the root, no index is valid, not even (0, 0).
    EXPECT_FALSE(model.index(0, 0).isValid());

    // Passing the root as parent attaches the item, and the model then owns it. With one child the
    // model reports one column even though the child holds no data.
    new TreeModelItem(model.rootItem());
    EXPECT_EQ(1, model.rowCount());
    EXPECT_EQ(1, model.columnCount());
}

TEST(TreeModel, IndexesAndParents)
{
    TreeModel model;
    auto *top = new TreeModelItem(model.rootItem());
    auto *second = new TreeModelItem(model.rootItem());
    auto *child = new TreeModelItem(top);
    top->setData(0, "top");
    child->setData(0, "child");

    // top was created first under the root, so it takes row 0 and second takes row 1.
    const QModelIndex topIndex = model.index(0, 0);
    ASSERT_TRUE(topIndex.isValid());
    EXPECT_EQ(top, model.itemFromIndex(topIndex));
    EXPECT_EQ(second, model.itemFromIndex(model.index(1, 0)));
    // Top-level items have the invisible root as parent, which the model reports as an invalid
    // index.
    EXPECT_FALSE(model.parent(topIndex).isValid());

    const QModelIndex childIndex = model.index(0, 0, topIndex);
    ASSERT_TRUE(childIndex.isValid());
    EXPECT_EQ(child, model.itemFromIndex(childIndex));
    EXPECT_EQ(QVariant("child"), model.data(childIndex, Qt::DisplayRole));
    EXPECT_EQ(topIndex, model.parent(childIndex));

    // Out of range row, a column past the single column, a negative row and any index under a
    // childless leaf all give invalid indexes.
    EXPECT_FALSE(model.index(2, 0).isValid());
    EXPECT_FALSE(model.index(0, 1).isValid());
    EXPECT_FALSE(model.index(-1, 0).isValid());
    EXPECT_FALSE(model.index(0, 0, childIndex).isValid());
    // A leaf has no children, so it reports zero columns, while top, which has one child, reports
    // one row.
    EXPECT_EQ(0, model.columnCount(childIndex));
    EXPECT_EQ(1, model.rowCount(topIndex));
}

// The parent index of a deep item must carry the row the parent holds among its own siblings, not
// the row of the child.
TEST(TreeModel, GrandchildParentIsInColumnZeroAtItsRow)
{
    TreeModel model;
    new TreeModelItem(model.rootItem());
    auto *top = new TreeModelItem(model.rootItem());
    new TreeModelItem(top);
    auto *middle = new TreeModelItem(top);
    auto *leaf = new TreeModelItem(middle);

    // top is row 1 under the root and middle is row 1 under top, so the walk runs from (1, 0) to
    // (1, 0) and then to (0, 0).
    const QModelIndex middleIndex = model.index(1, 0, model.index(1, 0));
    const QModelIndex leafIndex = model.index(0, 0, middleIndex);
    EXPECT_EQ(leaf, model.itemFromIndex(leafIndex));
    const QModelIndex parentIndex = model.parent(leafIndex);
    // middle is the second child of top, so its parent index must say row 1 and column 0.
    EXPECT_EQ(1, parentIndex.row());
    EXPECT_EQ(0, parentIndex.column());
    EXPECT_EQ(middle, model.itemFromIndex(parentIndex));
}

TEST(TreeModel, DataAndFlagsComeFromTheItems)
{
    TreeModel model;
    auto *stored = new TreeModelItem(model.rootItem());
    // Only UserRole is stored, so DisplayRole for the same column stays empty.
    stored->setData(0, 42, Qt::UserRole);
    new ComputedItem(model.rootItem());

    const QModelIndex storedIndex = model.index(0, 0);
    const QModelIndex computedIndex = model.index(1, 0);
    EXPECT_EQ(QVariant(42), model.data(storedIndex, Qt::UserRole));
    EXPECT_FALSE(model.data(storedIndex, Qt::DisplayRole).isValid());
    EXPECT_EQ(QVariant("computed"), model.data(computedIndex, Qt::DisplayRole));
    // An invalid index maps to no item, so it gives no data and, below, no flags.
    EXPECT_FALSE(model.data(QModelIndex(), Qt::DisplayRole).isValid());

    EXPECT_EQ(Qt::ItemFlags(Qt::ItemIsEnabled), model.flags(storedIndex));
    // Qt::ItemIsEnabled has the value 32 in Qt, so the default flags are exactly that one bit.
    EXPECT_EQ(32, int(model.flags(storedIndex)));
    EXPECT_EQ(Qt::ItemIsEnabled | Qt::ItemIsSelectable, model.flags(computedIndex));
    EXPECT_EQ(Qt::NoItemFlags, model.flags(QModelIndex()));
    // For section 0 the horizontal header is the integer 1, not text.
    EXPECT_EQ(QVariant(1), model.headerData(0, Qt::Horizontal, Qt::DisplayRole));
}

TEST(TreeModelItem, ValuesByColumnAndRole)
{
    TreeModelItem item;
    // setData reports success, and each value is kept under its own column and role pair, so other
    // columns and roles stay invalid.
    EXPECT_TRUE(item.setData(0, "name", Qt::DisplayRole));
    EXPECT_EQ(QVariant("name"), item.data(0, Qt::DisplayRole));
    EXPECT_FALSE(item.data(1, Qt::DisplayRole).isValid());
    EXPECT_FALSE(item.data(0, Qt::UserRole).isValid());
    // Setting the same column and role again replaces the value.
    item.setData(0, "renamed", Qt::DisplayRole);
    EXPECT_EQ(QVariant("renamed"), item.data(0, Qt::DisplayRole));
}

// appendChild and insertChild leave an item alone if it already has a parent, so it does not leave
// its first parent.
TEST(TreeModelItem, PlacedChildStaysWithItsFirstParent)
{
    TreeModelItem first;
    TreeModelItem other;
    auto *child = new TreeModelItem(&first);
    other.appendChild(child);
    other.insertChild(child, 0);
    EXPECT_EQ(&first, child->parent());
    EXPECT_EQ(1, first.childCount());
    EXPECT_EQ(0, other.childCount());
}

TEST(TreeModelItem, InsertAndRow)
{
    TreeModelItem parent;
    auto *a = new TreeModelItem;
    auto *b = new TreeModelItem;
    auto *c = new TreeModelItem;
    parent.appendChild(a);
    parent.appendChild(b);
    // Inserting at 1 pushes b from row 1 to row 2, because row is the position among the parent's
    // children.
    parent.insertChild(c, 1);
    EXPECT_EQ(0, a->row());
    EXPECT_EQ(1, c->row());
    EXPECT_EQ(2, b->row());
    // An item with no parent reports row 0.
    EXPECT_EQ(0, parent.row());
    EXPECT_EQ(&parent, c->parent());
}

// root is held by unique_ptr because it has no parent. Its child is owned by root and is freed
// with it.
TEST(TreeModelItem, RefusesToBecomeItsOwnDescendant)
{
    auto root = std::make_unique<TreeModelItem>();
    auto *child = new TreeModelItem(root.get());
    // Both calls are refused: root is child's ancestor, and an item cannot be its own child. The
    // tree stays root with one child.
    child->appendChild(root.get());
    root->appendChild(root.get());
    EXPECT_EQ(nullptr, root->parent());
    EXPECT_EQ(0, child->childCount());
    EXPECT_EQ(1, root->childCount());
}

TEST(TreeModelItem, FindChildReturnsTheFirstMatch)
{
    TreeModelItem parent;
    auto *a = new TreeModelItem(&parent);
    auto *b = new TreeModelItem(&parent);
    auto *c = new TreeModelItem(&parent);
    a->setData(0, "x");
    b->setData(0, "y");
    c->setData(0, "y");
    new ComputedItem(&parent);
    // b and c both match "y". The scan runs in child order and returns the first, b.
    EXPECT_EQ(b, parent.findChild(0, Qt::DisplayRole, "y"));
    EXPECT_EQ(nullptr, parent.findChild(0, Qt::DisplayRole, "z"));
    // Matching goes through data(), so the ComputedItem, the fourth child, is found by its
    // computed text.
    EXPECT_EQ(parent.child(3), parent.findChild(0, Qt::DisplayRole, "computed"));
}

TEST(TreeModelItem, RemoveChildHandsItBack)
{
    int destroyed = 0;
    TreeModelItem parent;
    auto *a = new CountedItem(&parent, &destroyed);
    auto *b = new CountedItem(&parent, &destroyed);

    // removeChild gives ownership back to the caller, so the item survives while removed holds it.
    std::unique_ptr<TreeModelItem> removed = parent.removeChild(a);
    ASSERT_EQ(a, removed.get());
    EXPECT_EQ(nullptr, a->parent());
    EXPECT_EQ(1, parent.childCount());
    // The siblings after a renumber, so b moves from row 1 to row 0.
    EXPECT_EQ(0, b->row());
    EXPECT_EQ(0, destroyed);
    // a is no longer a child, so removing it again yields null.
    EXPECT_EQ(nullptr, parent.removeChild(a));

    // Freeing the handed-back pointer is the only thing that destroys a. b is destroyed later by
    // parent.
    removed.reset();
    EXPECT_EQ(1, destroyed);
}

// Four items over three levels, all owned through the model's root. Leaving the scope must destroy
// each one.
TEST(TreeModel, DestroyingTheModelDestroysEveryItem)
{
    int destroyed = 0;
    {
        TreeModel model;
        auto *top = new CountedItem(model.rootItem(), &destroyed);
        auto *middle = new CountedItem(top, &destroyed);
        new CountedItem(middle, &destroyed);
        new CountedItem(model.rootItem(), &destroyed);
    }
    EXPECT_EQ(4, destroyed);
}
