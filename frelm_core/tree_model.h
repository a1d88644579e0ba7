#pragma once

#include <QAbstractItemModel>
#include <QVariant>

#include <map>
#include <memory>
#include <utility>
#include <vector>

// One node of a TreeModel. Holds values by (column, role); subclasses may compute their
// data and flags instead. An item owns its children; the parent pointer does not own.
// Item operations notify no model: callers wrap changes in the model's reset or row
// notifications while views are attached.
class TreeModelItem
{
public:
    explicit TreeModelItem(TreeModelItem *parent = nullptr);
    virtual ~TreeModelItem();

    TreeModelItem(const TreeModelItem &) = delete;
    TreeModelItem &operator=(const TreeModelItem &) = delete;

    virtual Qt::ItemFlags flags() const;
    virtual QVariant data(int column, int role = Qt::DisplayRole) const;

    bool setData(int column, const QVariant &value, int role = Qt::DisplayRole);

    // Takes ownership of a child that has no parent yet; a child placed elsewhere stays there.
    void appendChild(TreeModelItem *child);
    void insertChild(TreeModelItem *child, int position);
    // Takes the child out of this item and hands it back to the caller with no parent;
    // null when it is not a child of this item.
    std::unique_ptr<TreeModelItem> removeChild(TreeModelItem *child);

    TreeModelItem *parent() const { return m_parent; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    TreeModelItem *child(int row) const;
    int row() const;

    TreeModelItem *findChild(int column, int role, const QVariant &value) const;

private:
    TreeModelItem *m_parent = nullptr;
    std::vector<std::unique_ptr<TreeModelItem>> m_children;
    std::map<std::pair<int, int>, QVariant> m_values;
};

// A one-column item model over a tree of TreeModelItem objects below an invisible root.
class TreeModel : public QAbstractItemModel
{
public:
    explicit TreeModel(QObject *parent = nullptr);
    ~TreeModel() override;

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    TreeModelItem *rootItem() { return &m_root; }
    const TreeModelItem *rootItem() const { return &m_root; }
    // The item an index carries; the root for an invalid index.
    TreeModelItem *itemFromIndex(const QModelIndex &index) const;

private:
    TreeModelItem m_root;
};
