// The library's item tree, its favourites and the sorting and filtering proxy of its views.

#include "fixture_library/fixture_library_model.h"

#include <QDataStream>
#include <QMimeData>

#include <algorithm>

#include "fixture_library/fixture_library.h"
#include "fixture_library/fixture_library_types.h"
#include "fixture_library/used_fixture_models.h"
#include "frelm_core/natural_order.h"
#include "frelm_core/versioned_settings.h"

namespace {

// Registers SortItem with Qt's meta-type system at static initialisation, so the Sort role can
// carry it inside a QVariant and lessThan can read it back with value<SortItem>().
const int kSortItemType = qRegisterMetaType<SortItem>("SortItem");

// Maps a manufacturer id to its sort group. Id 0 gets 1, the Custom manufacturer gets 2, Template
// gets 3, and every other id gets 4. Within a group, lessThan falls back to natural text order.
int groupOf(std::uint16_t manufacturerId)
{
    switch (manufacturerId) {
    case 0: return 1;
    case FixtureLibraryManufacturer::Custom: return 2;
    case FixtureLibraryManufacturer::Template: return 3;
    default: return 4;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Items

AbstractFixtureLibraryTreeItem::AbstractFixtureLibraryTreeItem(TreeModelItem *parent)
    : TreeModelItem(parent)
{}

// Answers the two roles both item kinds share and hands every other role to TreeModelItem, which
// holds the display text the subclasses set.
QVariant AbstractFixtureLibraryTreeItem::data(int column, int role) const
{
    if (role == FixtureLibraryRole::Sort) {
        SortItem item;
        item.text = data(0, Qt::DisplayRole).toString();
        // Fixture rows (item type 1) get group 0, so siblings under one manufacturer compare only
        // by name. Manufacturer rows get their group from groupOf, read through the virtual
        // ManufacturerId role.
        item.group = itemType() != 1 ? groupOf(static_cast<std::uint16_t>(
                         data(0, FixtureLibraryRole::ManufacturerId).toUInt()))
                                     : 0;
        return QVariant::fromValue(item);
    }
    if (role == FixtureLibraryRole::ItemType)
        return itemType();
    return TreeModelItem::data(column, role);
}

ManufacturerTreeModelItem::ManufacturerTreeModelItem(std::uint16_t manufacturerId,
                                                     const QString &name, TreeModelItem *parent)
    : AbstractFixtureLibraryTreeItem(parent),
      m_manufacturerId(manufacturerId)
{
    setData(0, name, Qt::DisplayRole);
}

QVariant ManufacturerTreeModelItem::data(int column, int role) const
{
    if (role == FixtureLibraryRole::ManufacturerId)
        return int(m_manufacturerId);
    return AbstractFixtureLibraryTreeItem::data(column, role);
}

FixtureTreeModelItem::FixtureTreeModelItem(TreeModelItem *parent)
    : AbstractFixtureLibraryTreeItem(parent)
{}

// Copies the name, key, class and two capability flags out of the model. The item keeps no pointer
// to the FixtureModel itself.
void FixtureTreeModelItem::setFixtureModel(const FixtureModel &model)
{
    setData(0, model.spec.name, Qt::DisplayRole);
    m_key = model.spec.key;
    m_modelClass = static_cast<std::uint32_t>(model.spec.modelClass);
    m_ymrSupported = model.isSupportedByYmr();
    m_singleElement = model.isSingleElement();
}

QVariant FixtureTreeModelItem::data(int column, int role) const
{
    switch (role) {
    case FixtureLibraryRole::ManufacturerId: return int(m_key.manufacturerId);
    case FixtureLibraryRole::ModelKey: return int(m_key.modelModeId);
    // The model key packs the model id above six bits of mode id. Model 5 with mode 3 is 5*64+3 =
    // 323, which gives ModelId 323>>6 = 5 and ModeId 323&63 = 3.
    case FixtureLibraryRole::ModelId: return int(m_key.modelModeId >> 6);
    case FixtureLibraryRole::ModeId: return int(m_key.modelModeId & 63);
    case FixtureLibraryRole::ModelClass: return int(m_modelClass);
    case FixtureLibraryRole::YmrSupported: return m_ymrSupported;
    case FixtureLibraryRole::SingleElement: return m_singleElement;
    default: return AbstractFixtureLibraryTreeItem::data(column, role);
    }
}

// Only fixture rows can be dragged; manufacturer rows keep TreeModelItem's flags.
Qt::ItemFlags FixtureTreeModelItem::flags() const
{
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
}

// ---------------------------------------------------------------------------------------
// FixtureLibraryModel

FixtureLibraryModel::FixtureLibraryModel(QObject *parent) : TreeModel(parent)
{
    Q_UNUSED(kSortItemType);
    m_favourites.reserve(m_maxFavourites);
    // Favourites are read from the settings as soon as the model exists, before any library is
    // set.
    loadFavouriteFixturesList();
}

FixtureLibraryModel::~FixtureLibraryModel() = default;

void FixtureLibraryModel::setLibrary(const FixtureLibrary *library)
{
    m_library = library;
}

void FixtureLibraryModel::refresh()
{
    // The whole rebuild sits inside one model reset, so attached views and proxies drop all their
    // indexes at once instead of receiving per-row signals.
    beginResetModel();
    TreeModelItem *root = rootItem();
    while (root->childCount() > 0)
        root->removeChild(root->child(root->childCount() - 1));
    // The map points at manufacturer items just taken out of the tree, so it is emptied before the
    // rebuild.
    m_manufacturerItems.clear();
    // With no library the tree stays empty.
    if (m_library) {
        m_library->forEachFixtureType([this, root](const FixtureModelKey &key,
                                                   const FixtureModel &model) {
            // operator[] inserts a null pointer the first time an id is met, and the reference is
            // then filled in place. Each manufacturer therefore gets exactly one item, created
            // when the library first reports one of its fixture types.
            ManufacturerTreeModelItem *&manufacturer = m_manufacturerItems[key.manufacturerId];
            if (!manufacturer)
                manufacturer = new ManufacturerTreeModelItem(
                    key.manufacturerId, m_library->getManufacturerName(key.manufacturerId), root);
            auto *fixture = new FixtureTreeModelItem(manufacturer);
            fixture->setFixtureModel(model);
        });
    }
    endResetModel();
}

void FixtureLibraryModel::loadFavouriteFixturesList()
{
    m_favourites.clear();
    // Settings keys are numbered 1 to m_maxFavourites under m_settingsGroup. Missing or
    // non-numeric entries are skipped, so gaps close up while the stored order is kept.
    for (unsigned position = 1; position <= m_maxFavourites; ++position) {
        const QVariant value = VersionedSettings::get().value(
            m_settingsGroup + QString::number(position), QVariant(), true);
        if (value.isNull())
            continue;
        bool ok = false;
        const unsigned stored = value.toUInt(&ok);
        if (!ok)
            continue;
        FixtureModelKey key;
        // Each entry packs the key into 32 bits, manufacturer id high and model key low. For
        // example, 786755 is 12<<16 | 323, which is manufacturer 12 with model key 323.
        key.manufacturerId = static_cast<std::uint16_t>(stored >> 16);
        key.modelModeId = static_cast<std::uint16_t>(stored & 0xFFFF);
        m_favourites.push_back(key);
    }
}

void FixtureLibraryModel::saveFavouriteFixturesList()
{
    VersionedSettings &settings = VersionedSettings::get();
    unsigned position = 1;
    // Writes the list back from position 1, oldest first, using the same packing that
    // loadFavouriteFixturesList reads.
    for (const FixtureModelKey &key : m_favourites) {
        settings.setValue(m_settingsGroup + QString::number(position++),
                          (unsigned(key.manufacturerId) << 16) | key.modelModeId);
    }
    // Deletes the positions past the list's end, so entries left over from a longer earlier list
    // do not return on the next load.
    for (; position <= m_maxFavourites; ++position)
        settings.remove(m_settingsGroup + QString::number(position), true);
}

// This is a linear search; the list holds at most m_maxFavourites keys.
bool FixtureLibraryModel::isFavourite(const FixtureModelKey &key) const
{
    return std::find(m_favourites.begin(), m_favourites.end(), key) != m_favourites.end();
}

void FixtureLibraryModel::addToFavourites(const FixtureModelKey &key)
{
    // With no room at all nothing is stored, which also keeps the erase below from running on an
    // empty list.
    if (m_maxFavourites == 0)
        return;
    // When the list is full, the front entry (the oldest) goes. With 50 stored, adding a 51st
    // drops position 1 and puts the new key at the end.
    if (m_favourites.size() >= m_maxFavourites)
        m_favourites.erase(m_favourites.begin());
    m_favourites.push_back(key);
}

void FixtureLibraryModel::removeFromFavourites(const FixtureModelKey &key)
{
    m_favourites.erase(std::remove_if(m_favourites.begin(), m_favourites.end(),
                                      [&key](const FixtureModelKey &favourite) {
                                          // A model key of 0xFFFF matches any model of the
                                          // manufacturer. keyOf yields exactly that for a
                                          // manufacturer row.
                                          return favourite.manufacturerId == key.manufacturerId
                                                 && (key.modelModeId == 0xFFFF
                                                     || favourite.modelModeId == key.modelModeId);
                                      }),
                       m_favourites.end());
}

// The index refers to this model's own rows; views behind the sort/filter proxy must map it
// through the proxy.
QModelIndex FixtureLibraryModel::getIndexForManuId(std::uint16_t manufacturerId) const
{
    const auto found = m_manufacturerItems.find(manufacturerId);
    if (found == m_manufacturerItems.end())
        return QModelIndex();
    return index(found->second->row(), 0, QModelIndex());
}

QModelIndex FixtureLibraryModel::getIndex(const FixtureModelKey &key) const
{
    const QModelIndex manufacturer = getIndexForManuId(key.manufacturerId);
    if (!manufacturer.isValid())
        return QModelIndex();
    // Scans the manufacturer's children linearly, comparing the stored model key; an unknown model
    // gives an invalid index.
    const TreeModelItem *item = m_manufacturerItems.at(key.manufacturerId);
    for (int row = 0; row < item->childCount(); ++row) {
        if (item->child(row)->data(0, FixtureLibraryRole::ModelKey) == int(key.modelModeId))
            return index(row, 0, manufacturer);
    }
    return QModelIndex();
}

// Reads through TreeModel::data rather than this class's own data. A row without a ManufacturerId
// role gives false. A manufacturer row has no ModelKey role, so it gets 0xFFFF.
bool FixtureLibraryModel::keyOf(const QModelIndex &index, FixtureModelKey &key) const
{
    const QVariant manufacturer = TreeModel::data(index, FixtureLibraryRole::ManufacturerId);
    if (!manufacturer.isValid())
        return false;
    const QVariant modelKey = TreeModel::data(index, FixtureLibraryRole::ModelKey);
    key.manufacturerId = static_cast<std::uint16_t>(manufacturer.toUInt());
    key.modelModeId = modelKey.isValid() ? static_cast<std::uint16_t>(modelKey.toUInt()) : 0xFFFF;
    return true;
}

QVariant FixtureLibraryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == FixtureLibraryRole::Favourite) {
        FixtureModelKey key;
        // Favourite is computed from the list on each read, not stored in items, so changes to
        // m_favourites show up on the next read.
        return keyOf(index, key) && isFavourite(key);
    }
    return TreeModel::data(index, role);
}

bool FixtureLibraryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    FixtureModelKey key;
    // On a manufacturer row, setting the role true adds a key with model 0xFFFF, and setting it
    // false removes every favourite of that manufacturer.
    if (role == FixtureLibraryRole::Favourite && keyOf(index, key)) {
        // The library saves the favourites and refreshes the tree itself.
        if (value.toBool())
            addToFavourites(key);
        else
            removeFromFavourites(key);
        return true;
    }
    return TreeModel::setData(index, value, role);
}

QStringList FixtureLibraryModel::mimeTypes() const
{
    return {QString::fromLatin1(FixtureLibrary::FixtureTypeKeyMIMEType)};
}

QMimeData *FixtureLibraryModel::mimeData(const QModelIndexList &indexes) const
{
    // A drag carries exactly one item; any other selection size gives no mime data and so no drag.
    if (indexes.size() != 1)
        return nullptr;
    const QModelIndex &index = indexes.front();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The payload is two 16-bit values written by QDataStream, manufacturer id then model key. A
    // manufacturer row has no ModelKey role and writes 0 for it.
    out << static_cast<quint16>(data(index, FixtureLibraryRole::ManufacturerId).toUInt())
        << static_cast<quint16>(data(index, FixtureLibraryRole::ModelKey).toUInt());
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(FixtureLibrary::FixtureTypeKeyMIMEType), bytes);
    // The new QMimeData goes to the caller, which takes ownership of it under Qt's drag handling.
    return mime;
}

// ---------------------------------------------------------------------------------------
// FixtureLibrarySortFilterModel

FixtureLibrarySortFilterModel::FixtureLibrarySortFilterModel(QAbstractItemModel *source,
                                                             QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSourceModel(source);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Starts in the all view, which also sets the sort and filter roles and sorts once.
    setSortedView(AllView);
}

// Each view change re-filters everything through invalidate. The filter role goes back to the
// display text, since the favourites view may have changed it.
void FixtureLibrarySortFilterModel::setSortedView(View view)
{
    m_view = view;
    invalidate();
    setSortRole(FixtureLibraryRole::Sort);
    setFilterRole(Qt::DisplayRole);
    sort(0, Qt::AscendingOrder);
}

void FixtureLibrarySortFilterModel::setAllView()
{
    setSortedView(AllView);
}

void FixtureLibrarySortFilterModel::setUsedView()
{
    setSortedView(UsedView);
}

// Unlike the other views, this one neither re-sorts nor resets the sort role. It switches the
// filter role to Favourite, which stays until setSortedView sets the display role back.
void FixtureLibrarySortFilterModel::setFavouritesView()
{
    m_view = FavouritesView;
    invalidate();
    setFilterRole(FixtureLibraryRole::Favourite);
    setFilterKeyColumn(0);
}

void FixtureLibrarySortFilterModel::setDaliVisible(bool visible)
{
    // An unchanged value returns early, so no re-filter happens; the other two switches behave the
    // same way.
    if (m_daliVisible == visible)
        return;
    m_daliVisible = visible;
    // invalidateFilter keeps the current sort and only re-runs filterAcceptsRow.
    invalidateFilter();
}

void FixtureLibrarySortFilterModel::setOnlyYmrVisible(bool visible)
{
    if (m_onlyYmrVisible == visible)
        return;
    m_onlyYmrVisible = visible;
    invalidateFilter();
}

void FixtureLibrarySortFilterModel::setOnlySingleElementVisible(bool visible)
{
    if (m_onlySingleElementVisible == visible)
        return;
    m_onlySingleElementVisible = visible;
    invalidateFilter();
}

bool FixtureLibrarySortFilterModel::lessThan(const QModelIndex &left,
                                             const QModelIndex &right) const
{
    // Both sides read the SortItem built by AbstractFixtureLibraryTreeItem::data. A row without
    // one yields a default SortItem, whose group is the largest int, so it sorts last.
    const SortItem a = sourceModel()->data(left, sortRole()).value<SortItem>();
    const SortItem b = sourceModel()->data(right, sortRole()).value<SortItem>();
    // Groups decide first: a manufacturer with id 0 (group 1) precedes Custom (group 2) whatever
    // their names. Equal groups fall back to a natural, case-insensitive text comparison.
    if (a.group != b.group)
        return a.group < b.group;
    return strCmpNumSensitive(a.text, b.text, CaseInsensitiveUpperFirst);
}

bool FixtureLibrarySortFilterModel::filterAcceptsRow(int sourceRow,
                                                     const QModelIndex &sourceParent) const
{
    // A row is shown when any ancestor passes by itself. In the all view, if a search matches a
    // manufacturer name, all its fixtures show even where their own names do not match.
    for (QModelIndex ancestor = sourceParent; ancestor.isValid(); ancestor = ancestor.parent()) {
        if (filterAcceptsCurrentRow(ancestor.row(), ancestor.parent()))
            return true;
    }
    // Otherwise the row shows if it passes itself or any descendant does. A manufacturer therefore
    // stays visible as long as one of its fixtures matches.
    return parentHasAcceptedChildren(sourceRow, sourceParent)
           || filterAcceptsCurrentRow(sourceRow, sourceParent);
}

// Searches the row's subtree depth-first for any row that passes filterAcceptsCurrentRow, stopping
// at the first one.
bool FixtureLibrarySortFilterModel::parentHasAcceptedChildren(int sourceRow,
                                                              const QModelIndex &sourceParent) const
{
    const QModelIndex item = sourceModel()->index(sourceRow, 0, sourceParent);
    const int children = sourceModel()->rowCount(item);
    for (int row = 0; row < children; ++row) {
        if (filterAcceptsCurrentRow(row, item) || parentHasAcceptedChildren(row, item))
            return true;
    }
    return false;
}

bool FixtureLibrarySortFilterModel::filterAcceptsCurrentRow(int sourceRow,
                                                            const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, filterKeyColumn(), sourceParent);
    // A missing role counts as false. Manufacturer rows lack these roles, so they never pass the
    // YMR or single-element switches themselves and show only through accepted children.
    auto flag = [&index](int role) {
        const QVariant value = index.data(role);
        return value.isValid() && value.toBool();
    };
    if (m_onlyYmrVisible && !flag(FixtureLibraryRole::YmrSupported))
        return false;
    if (m_onlySingleElementVisible && !flag(FixtureLibraryRole::SingleElement))
        return false;
    // Likewise, a row without a model class fails while DALI is hidden, so manufacturer rows then
    // depend on their children too.
    if (!m_daliVisible) {
        const QVariant modelClass = index.data(FixtureLibraryRole::ModelClass);
        if (!modelClass.isValid() || modelClass.toInt() == FixModelClassDali)
            return false;
    }
    // The favourites and used views return before the base filter, so the search text applies only
    // in the all view.
    if (m_view == FavouritesView)
        return index.data(FixtureLibraryRole::Favourite).toBool();
    if (m_view == UsedView) {
        const QVariant manufacturer = index.data(FixtureLibraryRole::ManufacturerId);
        const QVariant modelKey = index.data(FixtureLibraryRole::ModelKey);
        // Manufacturer rows lack a model key, so they never pass the used view by themselves.
        if (!manufacturer.isValid() || !modelKey.isValid())
            return false;
        FixtureModelKey key;
        key.manufacturerId = static_cast<std::uint16_t>(manufacturer.toUInt());
        key.modelModeId = static_cast<std::uint16_t>(modelKey.toUInt());
        // A result of 0xFFFFFFFF from UsedFixtureModels means the key is not in use.
        return UsedFixtureModels::getFixtureModelId(key) != 0xFFFFFFFFu;
    }
    // The base check matches the filter pattern against the filter role in the filter key column,
    // case-insensitively as set in the constructor.
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
