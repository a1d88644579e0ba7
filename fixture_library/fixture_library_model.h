#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QMetaType>
#include <QObject>
#include <QSortFilterProxyModel>
#include <QString>

#include "frelm_core/tree_model.h"
#include "model/fixtures/fixture_model.h"

class FixtureLibrary;

// What the proxy sorts by: a group (manufacturers 0, custom, template, then the others) and
// the display text in natural order.
struct SortItem
{
    QString text;
    int group = 2147483647;
};
Q_DECLARE_METATYPE(SortItem)

// The roles of the library tree's items.
namespace FixtureLibraryRole {
constexpr int ManufacturerId = 257;
constexpr int ModelKey = 258; // model id << 6 | mode id
constexpr int ModelId = 259;
constexpr int ModeId = 260;
constexpr int ModelClass = 261;
constexpr int YmrSupported = 262; // the video controller can use the model
constexpr int SingleElement = 263;
constexpr int ItemType = 264; // 0 manufacturer, 1 fixture
constexpr int Favourite = 265;
constexpr int Sort = 266; // a SortItem
} // namespace FixtureLibraryRole

class AbstractFixtureLibraryTreeItem : public QObject, public TreeModelItem
{
public:
    explicit AbstractFixtureLibraryTreeItem(TreeModelItem *parent);

    virtual int itemType() const = 0;
    QVariant data(int column, int role = Qt::DisplayRole) const override;
};

class ManufacturerTreeModelItem : public AbstractFixtureLibraryTreeItem
{
public:
    // The display text is the manufacturer's name as the library gives it.
    ManufacturerTreeModelItem(std::uint16_t manufacturerId, const QString &name,
                              TreeModelItem *parent);

    int itemType() const override { return 0; }
    QVariant data(int column, int role = Qt::DisplayRole) const override;

private:
    std::uint16_t m_manufacturerId;
};

class FixtureTreeModelItem : public AbstractFixtureLibraryTreeItem
{
public:
    explicit FixtureTreeModelItem(TreeModelItem *parent);

    void setFixtureModel(const FixtureModel &model);
    int itemType() const override { return 1; }
    QVariant data(int column, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags() const override;

private:
    FixtureModelKey m_key;
    std::uint32_t m_modelClass = 0;
    bool m_ymrSupported = false;
    bool m_singleElement = false;
};

// The library as a two-level tree (manufacturers, then their fixture types) with the user's
// favourite fixture types, at most 50, kept in the application settings.
class FixtureLibraryModel : public TreeModel
{
public:
    explicit FixtureLibraryModel(QObject *parent = nullptr);
    ~FixtureLibraryModel() override;

    // The library whose fixture types the tree shows.
    void setLibrary(const FixtureLibrary *library);

    // Rebuilds the whole tree; indexes taken before are invalid afterwards.
    void refresh();

    void loadFavouriteFixturesList();
    void saveFavouriteFixturesList();
    bool isFavourite(const FixtureModelKey &key) const;
    // The oldest favourite makes room when the list is full; a key may be listed twice.
    void addToFavourites(const FixtureModelKey &key);
    // Model key 0xFFFF removes every favourite of the manufacturer.
    void removeFromFavourites(const FixtureModelKey &key);
    const std::vector<FixtureModelKey> &favourites() const { return m_favourites; }

    QModelIndex getIndexForManuId(std::uint16_t manufacturerId) const;
    QModelIndex getIndex(const FixtureModelKey &key) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

private:
    // The key of a row (manufacturer rows have model key 0xFFFF); false for none.
    bool keyOf(const QModelIndex &index, FixtureModelKey &key) const;

    const FixtureLibrary *m_library = nullptr;
    std::map<std::uint16_t, ManufacturerTreeModelItem *> m_manufacturerItems; // owned by the tree
    std::vector<FixtureModelKey> m_favourites;                                // oldest first
    QString m_settingsGroup = QStringLiteral("fixtures/FavouriteFixtures/");
    unsigned m_maxFavourites = 50;
};

// What views put in front of the library tree: natural-order sorting with a few
// manufacturers first, and filters by view, by three switches and by a search text.
class FixtureLibrarySortFilterModel : public QSortFilterProxyModel
{
public:
    enum View : int {
        AllView = 0,
        UsedView = 1,
        FavouritesView = 2,
    };

    FixtureLibrarySortFilterModel(QAbstractItemModel *source, QObject *parent = nullptr);

    void setAllView();
    void setUsedView();
    void setFavouritesView();
    void setDaliVisible(bool visible);
    void setOnlyYmrVisible(bool visible);
    void setOnlySingleElementVisible(bool visible);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

    bool filterAcceptsCurrentRow(int sourceRow, const QModelIndex &sourceParent) const;
    bool parentHasAcceptedChildren(int sourceRow, const QModelIndex &sourceParent) const;

private:
    void setSortedView(View view);

    int m_view = AllView;
    bool m_daliVisible = true;
    bool m_onlyYmrVisible = false;
    bool m_onlySingleElementVisible = false;
};
