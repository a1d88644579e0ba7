/*
 * Keeps a tree of items, each owning its children through a vector of unique pointers, and shows
 * it as a Qt item model whose indexes carry the item pointer; an invalid index stands for the
 * model's embedded root. Items store values in a map keyed by (column, role). parent() finds an
 * item's row by scanning its siblings, so its cost grows with the number of siblings.
 */
#include "frelm_core/tree_model.h"

#include <algorithm>

TreeModelItem::TreeModelItem(TreeModelItem *parent)
{
    // The parent takes ownership and will delete this item, so an item built with a parent must be
    // heap-allocated.
    if (parent)
        parent->appendChild(this);
}

TreeModelItem::~TreeModelItem() = default;

Qt::ItemFlags TreeModelItem::flags() const
{
    return Qt::ItemIsEnabled;
}

QVariant TreeModelItem::data(int column, int role) const
{
    auto it = m_values.find({column, role});
    return it == m_values.end() ? QVariant() : it->second;
}

bool TreeModelItem::setData(int column, const QVariant &value, int role)
{
    // Every value is accepted, including a null QVariant, which data() then returns just as for a
    // missing entry.
    m_values[{column, role}] = value;
    return true;
}

void TreeModelItem::appendChild(TreeModelItem *child)
{
    insertChild(child, childCount());
}

void TreeModelItem::insertChild(TreeModelItem *child, int position)
{
    // A null child or one that already has a parent is ignored and stays owned by whoever held it.
    if (!child || child->m_parent)
        return;
    // An item cannot become a descendant of itself.
    for (const TreeModelItem *ancestor = this; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor == child)
            return;
    }
    // Out-of-range positions are clamped: -1 inserts first, 9 with 3 children appends.
    position = std::clamp(position, 0, childCount());
    m_children.insert(m_children.begin() + position, std::unique_ptr<TreeModelItem>(child));
    child->m_parent = this;
}

std::unique_ptr<TreeModelItem> TreeModelItem::removeChild(TreeModelItem *child)
{
    auto it =
        std::find_if(m_children.begin(), m_children.end(),
                     [child](const std::unique_ptr<TreeModelItem> &p) { return p.get() == child; });
    if (it == m_children.end())
        return nullptr;
    std::unique_ptr<TreeModelItem> removed = std::move(*it);
    m_children.erase(it);
    // Clearing the parent lets the returned item be inserted elsewhere.
    removed->m_parent = nullptr;
    return removed;
}

TreeModelItem *TreeModelItem::child(int row) const
{
    if (row < 0 || row >= childCount())
        return nullptr;
    return m_children[static_cast<std::size_t>(row)].get();
}

int TreeModelItem::row() const
{
    // The root and detached items report row 0.
    if (!m_parent)
        return 0;
    const auto &siblings = m_parent->m_children;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    }
    return 0;
}

TreeModelItem *TreeModelItem::findChild(int column, int role, const QVariant &value) const
{
    for (const auto &child : m_children) {
        // The first child in row order whose value compares equal wins.
        if (child->data(column, role) == value)
            return child.get();
    }
    return nullptr;
}

TreeModel::TreeModel(QObject *parent) : QAbstractItemModel(parent) {}

TreeModel::~TreeModel() = default;

TreeModelItem *TreeModel::itemFromIndex(const QModelIndex &index) const
{
    // The cast lets const model methods hand out a mutable root.
    if (!index.isValid())
        return const_cast<TreeModelItem *>(&m_root);
    return static_cast<TreeModelItem *>(index.internalPointer());
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // hasIndex checks row against rowCount and column against columnCount, so only column 0 of an
    // item that has children passes.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    TreeModelItem *child = itemFromIndex(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    TreeModelItem *parentItem = itemFromIndex(index)->parent();
    // Top-level items get an invalid parent index, which Qt expects for children of the root.
    if (!parentItem || parentItem == &m_root)
        return QModelIndex();
    // Column 0, the only column the model offers.
    return createIndex(parentItem->row(), 0, parentItem);
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    return itemFromIndex(parent)->childCount();
}

int TreeModel::columnCount(const QModelIndex &parent) const
{
    // A childless item reports no columns, so hasIndex refuses any index below it.
    return rowCount(parent) > 0 ? 1 : 0;
}

QVariant TreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    return itemFromIndex(index)->data(index.column(), role);
}

QVariant TreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags TreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return itemFromIndex(index)->flags();
}
