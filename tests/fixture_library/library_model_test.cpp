/*
 * Checks the tree model that lists manufacturers with their fixture types beneath them, and the
 * sort/filter proxy built on it, against a small library written into temporary folders. Each test
 * starts from the fixture's SetUp, which writes a manufacturer list, loads it, adds eight types
 * and refreshes the model. The tests then read back rows, roles, flags, drag data and favourites.
 * Favourites are kept in the settings under numbered keys, so SetUp and TearDown both clear them.
 * TearDown also empties the usage lookup that the used view consults.
 */
#include <gtest/gtest.h>

#include <QMimeData>

#include "fixture_library/fixture_library.h"
#include "fixture_library/fixture_library_model.h"
#include "fixture_library/used_fixture_models.h"
#include "frelm_core/versioned_settings.h"
#include "library_test_support.h"
#include "support/qt_print.h"

using LibTest::key;

namespace {

// Builds a minimal type with one element holding a single intensity patch point; the SingleElement
// role and the single-element filter see this one element.
FixtureModel model(const QString &name, const FixtureModelKey &k, FixModelClass modelClass)
{
    FixtureModel m;
    m.spec.name = name;
    m.spec.key = k;
    m.spec.modelClass = modelClass;
    m.elements.emplace_back();
    m.elements.back().patchPoints.push_back(PatchPointData{PatchPoint::Intensity, 1});
    return m;
}

// Settings prefix for favourites; positions follow it as 1-based numbers, as
// FavouritesInTheSettings reads back at "5" and "3".
const QString kGroup = QStringLiteral("fixtures/FavouriteFixtures/");

void clearFavourites()
{
    // Sixty positions reach past the cap of fifty seen in FavouritesAreCappedAtFifty, so no entry
    // saved by an earlier test survives.
    for (int position = 1; position <= 60; ++position)
        VersionedSettings::get().remove(kGroup + QString::number(position), true);
}

// A library with types of the fixed manufacturers and a few others.
class FixtureLibraryTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearFavourites();
        // Ids 0, 100 and 800 are the manufacturers the sort test expects first; the names for 70,
        // 71 and 72 check natural and case-insensitive order ("Maker 2" before "Maker 10", "acme"
        // before both).
        folders.write(folders.system(), QStringLiteral("fixtures/manufacturers.txt"),
                      "Generic = 0\nCustom = 100\nTemplate = 800\nMaker 10 = 70\n"
                      "Maker 2 = 71\nacme = 72\n");
        // Loading reads the manufacturer list just written, so it must follow the write.
        library = folders.load();
        const struct
        {
            std::uint16_t manufacturer;
            std::uint16_t modelKey;
            const char *name;
            FixModelClass modelClass;
        } types[] = {
            {70, 64, "Bar 10", FixModelClassLed},      {70, 128, "Bar 2", FixModelClassLed},
            {70, 130, "bar 2", FixModelClassLed},      {71, 64, "Lamp", FixModelClassDali},
            {72, 64, "Spot", FixModelClassSpot},       {800, 64, "Templated", FixModelClassLed},
            {100, 64, "Custom one", FixModelClassLed}, {0, 64, "Dimmer", FixModelClassConventional},
        };
        // Types go in only after loading, and the model shows them only after the refresh on the
        // next line.
        for (const auto &t : types)
            library->addFixtureModel(
                model(QString::fromLatin1(t.name), key(t.manufacturer, t.modelKey), t.modelClass),
                FixtureLibraryTypes::SystemFolder);
        library->getModel()->refresh();
    }

    void TearDown() override
    {
        clearFavourites();
        // Resets the usage lookup set in Filters, so later tests, including
        // WithoutALookupNothingIsUsed, start with none.
        UsedFixtureModels::setLookup({});
    }

    // The visible rows of the proxy: manufacturers with their fixtures indented.
    static QStringList rows(const QAbstractItemModel &proxy)
    {
        // Walks only two levels, manufacturer then types, which is all the proxy holds; types get
        // two leading spaces so one flat list shows the nesting.
        QStringList out;
        for (int m = 0; m < proxy.rowCount(); ++m) {
            const QModelIndex manufacturer = proxy.index(m, 0);
            out << manufacturer.data().toString();
            for (int f = 0; f < proxy.rowCount(manufacturer); ++f)
                out << QStringLiteral("  ") + proxy.index(f, 0, manufacturer).data().toString();
        }
        return out;
    }

    // Declared before library, so the folders outlive the library that reads from them.
    LibTest::LibraryFolders folders{false};
    std::unique_ptr<FixtureLibrary> library;
};

TEST_F(FixtureLibraryTree, SortedWithTheFixedManufacturersFirstInNaturalOrder)
{
    // Of names that differ only in case, the upper-case one sorts first from that run on.
    FixtureLibrarySortFilterModel proxy(library->getModel());
    // Generic, Custom and Template follow their ids 0, 100 and 800 whatever their names; the rest
    // sort by name ignoring case, with numbers compared by value, so "2" precedes "10".
    EXPECT_EQ((QStringList{"Generic", "  Dimmer", "Custom", "  Custom one", "Template",
                           "  Templated", "acme", "  Spot", "Maker 2", "  Lamp", "Maker 10",
                           "  Bar 2", "  Bar 10", "  bar 2"}),
              rows(proxy));
}

TEST_F(FixtureLibraryTree, ItemRolesAndIndexes)
{
    FixtureLibraryModel *tree = library->getModel();
    // Rows stand in ascending manufacturer id and model key before any sorting.
    ASSERT_EQ(6, tree->rowCount());
    // Six manufacturer rows, one for each listed manufacturer, since each got at least one type.
    // Manufacturer rows report item type 0, carry no model key and are only enabled, so they
    // cannot be selected or dragged.
    const QModelIndex maker10 = tree->getIndexForManuId(70);
    EXPECT_EQ(QStringLiteral("Maker 10"), maker10.data().toString());
    EXPECT_EQ(0, maker10.data(FixtureLibraryRole::ItemType).toInt());
    EXPECT_FALSE(maker10.data(FixtureLibraryRole::ModelKey).isValid());
    EXPECT_EQ(Qt::ItemIsEnabled, tree->flags(maker10));

    const QModelIndex bar = tree->getIndex(key(70, 130));
    ASSERT_TRUE(bar.isValid());
    EXPECT_EQ(QStringLiteral("bar 2"), bar.data().toString());
    EXPECT_EQ(1, bar.data(FixtureLibraryRole::ItemType).toInt());
    EXPECT_EQ(70, bar.data(FixtureLibraryRole::ManufacturerId).toInt());
    EXPECT_EQ(130, bar.data(FixtureLibraryRole::ModelKey).toInt());
    // Model and mode ids of 2 and 2 match the key 130 read as 2 × 64 + 2.
    EXPECT_EQ(2, bar.data(FixtureLibraryRole::ModelId).toInt());
    EXPECT_EQ(2, bar.data(FixtureLibraryRole::ModeId).toInt());
    EXPECT_EQ(FixModelClassLed, bar.data(FixtureLibraryRole::ModelClass).toInt());
    EXPECT_TRUE(bar.data(FixtureLibraryRole::SingleElement).toBool());
    EXPECT_EQ(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled, tree->flags(bar));
    const SortItem sort = bar.data(FixtureLibraryRole::Sort).value<SortItem>();
    EXPECT_EQ(QStringLiteral("bar 2"), sort.text);
    EXPECT_EQ(0, sort.group);
    EXPECT_EQ(4, maker10.data(FixtureLibraryRole::Sort).value<SortItem>().group);

    // Both a key whose manufacturer exists but whose model does not and an id with no row give
    // invalid indexes.
    EXPECT_FALSE(tree->getIndex(key(70, 1)).isValid());
    EXPECT_FALSE(tree->getIndexForManuId(99).isValid());
}

TEST_F(FixtureLibraryTree, DraggingOneFixtureType)
{
    // Added after SetUp's refresh, so the model is refreshed again before its index is asked for.
    FixtureModel dragged = model(QStringLiteral("Dragged"), key(0x0102, 0x0043), FixModelClassLed);
    library->addFixtureModel(dragged, FixtureLibraryTypes::SystemFolder);
    FixtureLibraryModel *tree = library->getModel();
    tree->refresh();
    EXPECT_EQ(QStringList{QStringLiteral("application/x-com-kavrelcontrols-fixturetypekey")},
              tree->mimeTypes());
    std::unique_ptr<QMimeData> mime(tree->mimeData({tree->getIndex(key(0x0102, 0x0043))}));
    ASSERT_NE(nullptr, mime);
    // The payload is the manufacturer id and then the model key, each as two big-endian bytes:
    // 0x0102 and 0x0043 give 01 02 00 43.
    EXPECT_EQ(QByteArray::fromHex("01020043"),
              mime->data(QStringLiteral("application/x-com-kavrelcontrols-fixturetypekey")));
    // Mime data is expected for exactly one type: two indexes or none give a null pointer.
    EXPECT_EQ(nullptr, tree->mimeData({tree->getIndex(key(70, 64)), tree->getIndex(key(70, 128))}));
    EXPECT_EQ(nullptr, tree->mimeData({}));
}

TEST_F(FixtureLibraryTree, FavouritesAreCappedAtFifty)
{
    FixtureLibraryModel *tree = library->getModel();
    // Adds key(1,0) through key(1,50), which is fifty-one keys; the fifty-first pushes the oldest,
    // key(1,0), out.
    for (std::uint16_t i = 0; i < 51; ++i)
        tree->addToFavourites(key(1, i));
    ASSERT_EQ(50u, tree->favourites().size());
    EXPECT_EQ(key(1, 1), tree->favourites().front()) << "the oldest one made room";
    EXPECT_EQ(key(1, 50), tree->favourites().back());
    EXPECT_FALSE(tree->isFavourite(key(1, 0)));

    // Re-adding a key already held still drops the oldest entry, key(1,1). The later count of 48
    // follows when that key then stands twice and removal takes both copies.
    tree->addToFavourites(key(1, 50));
    EXPECT_EQ(key(1, 2), tree->favourites().front());
    tree->removeFromFavourites(key(1, 50));
    EXPECT_FALSE(tree->isFavourite(key(1, 50)));
    EXPECT_EQ(48u, tree->favourites().size());

    tree->addToFavourites(key(2, 7));
    // Removing with model key 0xFFFF is expected to take every favourite of manufacturer 1,
    // leaving only key(2,7).
    tree->removeFromFavourites(key(1, 0xFFFF));
    EXPECT_EQ(std::vector<FixtureModelKey>{key(2, 7)}, tree->favourites());
}

TEST_F(FixtureLibraryTree, FavouritesInTheSettings)
{
    FixtureLibraryModel *tree = library->getModel();
    // Adds keys 64, 128, 192, 256 and 320 under manufacturer 70; SetUp added no types for 192, 256
    // or 320, yet they are stored and saved.
    for (std::uint16_t i = 1; i <= 5; ++i)
        tree->addToFavourites(key(70, std::uint16_t(i * 64)));
    tree->saveFavouriteFixturesList();
    // Each entry holds the manufacturer id in the high 16 bits and the model key in the low 16, so
    // the fifth is (70 << 16) | 320.
    EXPECT_EQ((70u << 16) | 320u, VersionedSettings::get().value(kGroup + "5").toUInt());

    while (tree->favourites().size() > 3)
        tree->removeFromFavourites(tree->favourites().back());
    // Saving after the removals deletes the positions past the new end, here 4 and 5.
    tree->saveFavouriteFixturesList();
    EXPECT_EQ((70u << 16) | 192u, VersionedSettings::get().value(kGroup + "3").toUInt());
    EXPECT_FALSE(VersionedSettings::get().value(kGroup + "4").isValid());
    EXPECT_FALSE(VersionedSettings::get().value(kGroup + "5").isValid());

    // Gaps and values that are no number are skipped on reading.
    VersionedSettings::get().setValue(kGroup + "9", QStringLiteral("nonsense"));
    VersionedSettings::get().setValue(kGroup + "12", (71u << 16) | 64u);
    // Reading keeps position order: 1 to 3 come from the save, 9 is skipped because it is not a
    // number, and 12 is appended as key(71,64).
    tree->loadFavouriteFixturesList();
    EXPECT_EQ((std::vector<FixtureModelKey>{key(70, 64), key(70, 128), key(70, 192), key(71, 64)}),
              tree->favourites());
}

TEST_F(FixtureLibraryTree, FavouritesThroughTheModelAndTheLibrary)
{
    FixtureLibraryModel *tree = library->getModel();
    const QModelIndex lamp = tree->getIndex(key(71, 64));
    // Setting the Favourite role on a type row adds the type to the favourites. A manufacturer row
    // reads false, and setData refuses both an invalid index and any other role.
    EXPECT_TRUE(tree->setData(lamp, true, FixtureLibraryRole::Favourite));
    EXPECT_TRUE(tree->data(lamp, FixtureLibraryRole::Favourite).toBool());
    EXPECT_FALSE(tree->data(tree->getIndexForManuId(71), FixtureLibraryRole::Favourite).toBool());
    EXPECT_FALSE(tree->setData(QModelIndex(), true, FixtureLibraryRole::Favourite));
    EXPECT_FALSE(tree->setData(lamp, QStringLiteral("x"), Qt::DisplayRole));

    // The library's own add and remove calls reach the same list the model reports.
    library->removeFromFavourites(key(71, 64));
    EXPECT_FALSE(tree->isFavourite(key(71, 64)));
    library->addToFavourites(key(72, 64));
    EXPECT_TRUE(tree->isFavourite(key(72, 64)));
}

TEST_F(FixtureLibraryTree, Filters)
{
    FixtureLibrarySortFilterModel proxy(library->getModel());

    proxy.setDaliVisible(false);
    // Maker 2 holds only Lamp, a DALI type.
    EXPECT_FALSE(rows(proxy).contains(QStringLiteral("Maker 2")))
        << "a manufacturer whose types are all DALI disappears";
    proxy.setDaliVisible(true);

    // Matching ignores case: "BAR 2" finds "Bar 2" and "bar 2" but not "Bar 10".
    proxy.setFilterFixedString(QStringLiteral("BAR 2"));
    EXPECT_EQ((QStringList{"Maker 10", "  Bar 2", "  bar 2"}), rows(proxy));
    proxy.setFilterFixedString(QStringLiteral("acme"));
    EXPECT_EQ((QStringList{"acme", "  Spot"}), rows(proxy)) << "a manufacturer brings its types";
    proxy.setFilterFixedString(QString());

    library->addToFavourites(key(70, 128));
    proxy.setFavouritesView();
    EXPECT_EQ((QStringList{"Maker 10", "  Bar 2"}), rows(proxy));

    // Spot gets a count, Dimmer's lookup throws, and everything else returns 0xFFFFFFFF, the value
    // reported without any lookup. Only acme with Spot is expected, so both the throw and
    // 0xFFFFFFFF count as unused.
    UsedFixtureModels::setLookup([](const FixtureModelKey &k) {
        if (k == key(72, 64))
            return 5u;
        if (k == key(0, 64))
            throw std::runtime_error("no usage records");
        return 0xFFFFFFFFu;
    });
    proxy.setUsedView();
    EXPECT_EQ((QStringList{"acme", "  Spot"}), rows(proxy));

    // Returns to all types before the two narrowing filters, which then apply together.
    proxy.setAllView();
    proxy.setOnlySingleElementVisible(true);
    proxy.setOnlyYmrVisible(true);
    EXPECT_EQ(QStringList(), rows(proxy)) << "none of these types suits the video controller";
}

TEST(UsedFixtureModels, WithoutALookupNothingIsUsed)
{
    UsedFixtureModels::setLookup({});
    EXPECT_EQ(0xFFFFFFFFu, UsedFixtureModels::getFixtureModelId(key(1, 1)));
}

} // namespace
