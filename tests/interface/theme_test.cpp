/*
 * Tests an interface theme's four image pools, its splashes and decoded images, its skin-image
 * mappings, skins and default item properties, and then saving, loading, cloning and copy-on-write
 * editing of whole themes. Small helpers build PNG bytes, an SVG and shared image records. A skin
 * property table for item type 90 is built once and registered, and the skin tests read it.
 * sampleTheme fills every part of a theme for the round-trip, clone and store tests. The
 * ThemeStore fixture holds a scoped project database, and committed keeps the last fetched theme
 * alive so the pointer it returns stays valid until the next call.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

#include "../frelm_core/byte_compare.h"
#include "frelm_core/tag_registry.h"
#include "interface/gradient.h"
#include "interface/interface_skin_properties.h"
#include "interface/interface_streamers.h"
#include "interface/interface_theme.h"
#include "interface_test_support.h"
#include "project_store/archive/database.h"

using namespace InterfaceTest;

namespace {

// Encodes a solid ARGB image of the given size as PNG in memory. Equal arguments give equal bytes,
// and different sizes give different bytes and so different digests, which is how the pool tests
// tell records apart.
QByteArray pngBytes(int width, int height, QRgb fill = qRgb(10, 20, 30))
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A 40 by 30 SVG, used to show that theme images decode from SVG as well as from raster data.
const QByteArray svgBytes = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
                            "<rect width=\"40\" height=\"30\" fill=\"#ff0000\"/></svg>";

// Wraps bytes in a new shared record through setData. The full-pool test finds "17" by content,
// and a record without a digest never matches, so setData also fills md5 here.
SharedImageData recordOf(const QByteArray &bytes)
{
    SharedImageData image;
    image->setData(bytes);
    return image;
}

// ---------------------------------------------------------------------------------------
// Pools

TEST(ImagePool, AddDataToMapTakesTheLowestFreeId)
{
    // Each case lists the ids already held in the pool and the id addDataToMap should hand out,
    // with 0xFFFFFFFF meaning none was given.
    struct Case
    {
        const char *what;
        std::vector<std::uint32_t> held;
        std::uint32_t expected;
    };
    // ids 0 to 199. With all of them held no id is given, so ids for new entries come only from
    // below 200.
    std::vector<std::uint32_t> full;
    for (std::uint32_t id = 0; id < 200; ++id)
        full.push_back(id);
    // Drops 199 and adds 250. An id at or above 200 does not count toward filling the range, so
    // 199 is still handed out.
    std::vector<std::uint32_t> nearlyFull(full.begin(), full.end() - 1);
    nearlyFull.push_back(250);
    std::vector<std::uint32_t> fullAndMore = full;
    fullAndMore.push_back(300);
    const std::vector<Case> cases = {
        {"empty", {}, 0},
        {"1 and 2 after 0 went", {1, 2}, 0},
        {"only 5 and 6", {5, 6}, 0},
        {"0 to 2", {0, 1, 2}, 3},
        {"a gap", {0, 1, 3}, 2},
        {"0 to 199", full, 0xFFFFFFFFu},
        {"0 to 199 and 300", fullAndMore, 0xFFFFFFFFu},
        {"0 to 198 and 250", nearlyFull, 199},
    };
    // Each case starts from an empty pool so that no case sees entries left by another.
    for (const Case &c : cases) {
        SharedImageData::Pool pool;
        for (std::uint32_t id : c.held)
            pool.emplace(id, SharedImageData());
        const SharedImageData image = recordOf("x");
        EXPECT_EQ(c.expected, SharedImageData::addDataToMap(image, pool)) << c.what;
        // The pool grows by one only when an id was given. For example, {0, 1, 3} expects id 2 and
        // a size of 4, while a full pool keeps its 200 entries.
        const std::size_t size = c.held.size() + (c.expected == 0xFFFFFFFFu ? 0 : 1);
        EXPECT_EQ(size, pool.size()) << c.what;
        if (c.expected != 0xFFFFFFFFu) {
            // The pool holds the very record the handle points to, so a change through either one
            // is seen by both.
            EXPECT_EQ(image.get(), pool.at(c.expected).get()) << "shared, not copied";
        }
    }
}

TEST(ImagePool, FindOrAddByContent)
{
    InterfaceTheme theme;
    const QByteArray a = pngBytes(2, 2);
    const QByteArray b = pngBytes(3, 3);
    bool added = false;
    // Matching is by content digest. The first call adds a at id 0, and the second finds it and
    // reports added as false.
    EXPECT_EQ(0u, theme.findOrAddIcon(a, added));
    EXPECT_TRUE(added);
    EXPECT_EQ(0u, theme.findOrAddIcon(a, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(1u, theme.findOrAddIcon(b, added));
    EXPECT_TRUE(added);
    EXPECT_EQ(2u, theme.icons.size());

    // Another pool knows nothing of the icons.
    EXPECT_EQ(0u, theme.findOrAddControlImage(b, added));
    // Each pool hands out its own ids from 0, so the same bytes get id 0 in the control and skin
    // pools too.
    EXPECT_TRUE(added);
    EXPECT_EQ(0u, theme.findOrAddSkinImage(b, added));
    EXPECT_TRUE(added);

    // Adding always makes an entry; finding takes the lowest id.
    EXPECT_EQ(0u, theme.addImage(a, Interface::Portrait));
    EXPECT_EQ(1u, theme.addImage(a, Interface::Landscape));
    EXPECT_EQ(0u, theme.findOrAddImage(a, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(Interface::Portrait, theme.getImageOrientation(0));
    EXPECT_EQ(Interface::Landscape, theme.getImageOrientation(1));
    // An unknown id reads as NoOrientation. Setting the orientation of unknown id 7 adds no entry.
    EXPECT_EQ(Interface::NoOrientation, theme.getImageOrientation(7));
    theme.setImageOrientation(7, Interface::Portrait); // nothing to change
    theme.setImageOrientation(1, Interface::Portrait);
    EXPECT_EQ(Interface::Portrait, theme.getImageOrientation(1));

    // A record without a digest never matches.
    theme.icons.at(0)->md5.clear();
    // Icon 0 (a) no longer matches, so the search fails and a new record is added at the lowest
    // free id, 2, after 0 and 1.
    EXPECT_EQ(2u, theme.findOrAddIcon(a, added));
    EXPECT_TRUE(added);

    // Removing frees the id for the next add.
    theme.removeIcon(0);
    // Removing an id that is not there, such as 77, is a no-op. The id 0 freed just before is what
    // addIcon hands out next.
    theme.removeIcon(77);
    EXPECT_EQ(0u, theme.addIcon(b));
    theme.removeControlImage(0);
    theme.removeSkinImage(0);
    theme.removeImage(0);
    EXPECT_TRUE(theme.controlImages.empty());
    EXPECT_TRUE(theme.skinImages.empty());
    // The images pool held entries 0 and 1; removing 0 leaves one.
    EXPECT_EQ(1u, theme.images.size());
}

TEST(ImagePool, FullPoolTakesNothing)
{
    InterfaceTheme theme;
    // Fills ids 0 to 199 with distinct contents, the decimal text of each id, so that content
    // lookups can tell the records apart.
    for (std::uint32_t id = 0; id < 200; ++id)
        theme.skinImages.emplace(id, recordOf(QByteArray::number(id)));
    bool added = false;
    // With no free id below 200, both adding calls give 0xFFFFFFFF and store nothing.
    EXPECT_EQ(0xFFFFFFFFu, theme.addSkinImage("new"));
    EXPECT_EQ(0xFFFFFFFFu, theme.findOrAddSkinImage("new", added));
    // added reports whether the search missed, not whether anything was stored.
    EXPECT_TRUE(added) << "nothing was found";
    EXPECT_EQ(200u, theme.skinImages.size());
    // What is there is still found.
    EXPECT_EQ(17u, theme.findOrAddSkinImage("17", added));
    EXPECT_FALSE(added);
}

TEST(ImagePool, Files)
{
    QTemporaryDir dir;
    const QString icon =
        ModelTest::writeFile(dir.filePath(QStringLiteral("icon.png")), pngBytes(4, 4));
    // Never written, so every file call with this path fails to read it.
    const QString missing = dir.filePath(QStringLiteral("missing.png"));

    InterfaceTheme theme;
    bool added = false;
    // The file variants read the file's bytes and then act as the matching content-based call on
    // the icon pool.
    EXPECT_EQ(0u, theme.findOrAddIconFromFile(icon, added));
    EXPECT_TRUE(added);
    EXPECT_EQ(0u, theme.findIconFromFile(icon));
    EXPECT_TRUE(theme.containsIcon(icon));
    // Each contains or find call looks only in its own pool; the file is in the icon pool, not the
    // image pool.
    EXPECT_FALSE(theme.containsImage(icon));
    EXPECT_EQ(0xFFFFFFFFu, theme.findImageFromFile(icon));

    // added is preset before each failed call to show that a missing file leaves it untouched,
    // whatever value it held.
    added = true;
    EXPECT_EQ(0xFFFFFFFFu, theme.findOrAddIconFromFile(missing, added));
    EXPECT_TRUE(added) << "left alone";
    added = false;
    EXPECT_EQ(0xFFFFFFFFu, theme.findOrAddImageFromFile(missing, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(0xFFFFFFFFu, theme.findIconFromFile(missing));
    EXPECT_FALSE(theme.containsIcon(missing));

    // The control, skin and image pools are empty at this point, so each of them gives the file id
    // 0.
    EXPECT_EQ(0u, theme.findOrAddControlImageFromFile(icon, added));
    EXPECT_EQ(0u, theme.findControlImageFromFile(icon));
    EXPECT_EQ(0u, theme.findOrAddSkinImageFromFile(icon, added));
    EXPECT_EQ(0u, theme.findSkinImageFromFile(icon));
    EXPECT_EQ(1u, theme.findOrAddImageFromFile(icon, added) + 1);

    // setPath reads the file into data and fills a 16-byte MD5 digest. With a missing file it
    // clears both, but the orientation set earlier is kept.
    ImageData record;
    record.orientation = 2;
    record.setPath(icon);
    EXPECT_EQ(pngBytes(4, 4), record.data);
    EXPECT_EQ(16, record.md5.size());
    record.setPath(missing);
    EXPECT_TRUE(record.data.isEmpty());
    EXPECT_TRUE(record.md5.isEmpty());
    EXPECT_EQ(2, record.orientation);
}

TEST(ImageData, LoadComputesAMissingDigest)
{
    ImageData original;
    // Setting data directly bypasses setData, so the saved record carries no digest.
    original.data = "bytes";
    original.orientation = 1;
    ImageData loaded;
    // Loading computes the missing digest from the data and keeps the orientation.
    loadValue(loaded, valueBytes(original));
    EXPECT_EQ(QByteArray::fromHex("4b3a6218bb3e3a7303e8a171a60fcf92"), loaded.md5);
    EXPECT_EQ(1, loaded.orientation);

    // An empty record stays without one.
    ImageData empty;
    // A record with empty data still has no digest after loading.
    loadValue(empty, valueBytes(ImageData()));
    EXPECT_TRUE(empty.md5.isEmpty());

    // A handle copy is deep.
    const SharedImageData handle = recordOf("abc");
    // copy() makes a new record with the same content, unlike copying the handle, which shares the
    // record.
    const SharedImageData deep = handle.copy();
    EXPECT_NE(handle.get(), deep.get());
    EXPECT_EQ(handle->md5, deep->md5);
}

// ---------------------------------------------------------------------------------------
// Splashes and decoded images

TEST(ThemeImages, SplashesByOrientation)
{
    InterfaceTheme theme;
    // An empty splash decodes to a null image.
    EXPECT_TRUE(Interface::getThemeSplash(theme, Qt::Horizontal).isNull());

    theme.setSplash(Qt::Vertical, "v");
    EXPECT_EQ(QByteArray("v"), theme.verticalSplash->data);
    // Any orientation other than Qt::Horizontal, including a value such as 7 that is no Qt
    // orientation, writes the vertical splash.
    theme.setSplash(static_cast<Qt::Orientation>(7), "other");
    EXPECT_EQ(QByteArray("other"), theme.verticalSplash->data);
    EXPECT_TRUE(theme.horizontalSplash->data.isEmpty());
    // Bytes that are not an image decode to a null QImage rather than failing.
    EXPECT_TRUE(Interface::getThemeSplash(theme, Qt::Vertical).isNull()) << "not an image";

    QImage splash(48, 27, QImage::Format_RGB32);
    splash.fill(qRgb(200, 100, 50));
    // setThemeSplash stores the image as PNG bytes with a 16-byte digest, and getThemeSplash
    // decodes them back to the same size and pixels.
    Interface::setThemeSplash(theme, Qt::Horizontal, splash);
    EXPECT_TRUE(theme.horizontalSplash->data.startsWith("\x89PNG"));
    EXPECT_EQ(16, theme.horizontalSplash->md5.size());
    const QImage decoded = Interface::getThemeSplash(theme, Qt::Horizontal);
    EXPECT_EQ(QSize(48, 27), decoded.size());
    EXPECT_EQ(qRgb(200, 100, 50), decoded.pixel(10, 10));
}

TEST(ThemeImages, PoolEntriesDecode)
{
    InterfaceTheme theme;
    const std::uint32_t icon = theme.addIcon(pngBytes(100, 50));
    const std::uint32_t svg = theme.addImage(svgBytes, Interface::Landscape);
    const std::uint32_t junk = theme.addControlImage("not an image");
    const std::uint32_t skin = theme.addSkinImage(pngBytes(5, 6));

    // The icon decoder gives a 24 by 24 image from 100 by 50 data. An unknown id such as 9 gives a
    // null image in every pool.
    EXPECT_EQ(QSize(24, 24), Interface::getThemeIcon(theme, icon).size());
    EXPECT_TRUE(Interface::getThemeIcon(theme, 9).isNull());
    EXPECT_EQ(QSize(40, 30), Interface::getThemeImage(theme, svg).size()) << "SVG decodes";
    EXPECT_TRUE(Interface::getThemeImage(theme, 9).isNull());
    // A control image whose bytes cannot be decoded gives a null image.
    EXPECT_TRUE(Interface::getThemeControlImage(theme, junk).isNull());
    EXPECT_EQ(QSize(5, 6), Interface::getThemeSkinImage(theme, skin).size());
}

// ---------------------------------------------------------------------------------------
// Mappings, skins, default properties

TEST(InterfaceTheme, SkinImageMappings)
{
    InterfaceTheme theme;
    // Snapshot of a theme with no mappings; the test ends by checking that the theme saves to the
    // same bytes again.
    const QByteArray empty = ModelTest::savedBytes(theme);
    const SkinPropertyKey key(Interface::ButtonItem, QStringLiteral("backgroundImage"));
    // Each key maps to a set of ids, so adding 3 a second time keeps a single entry.
    theme.addSkinImageMapping(key, 3);
    theme.addSkinImageMapping(key, 1);
    theme.addSkinImageMapping(key, 3);
    EXPECT_EQ((std::set<std::uint32_t>{1, 3}), theme.skinImageMappings.at(key));
    // Removing an id the key lacks, or an id under a key that has no mappings, changes nothing.
    theme.removeSkinImageMapping(key, 9);
    theme.removeSkinImageMapping(SkinPropertyKey(Interface::SliderItem, key.key), 1);
    EXPECT_EQ((std::set<std::uint32_t>{1, 3}), theme.skinImageMappings.at(key));
    theme.removeSkinImageMapping(key, 1);
    theme.removeSkinImageMapping(key, 3);
    // Removing the last id drops the key itself, so the theme saves exactly like one that never
    // had mappings.
    EXPECT_TRUE(theme.skinImageMappings.empty());
    EXPECT_EQ(empty, ModelTest::savedBytes(theme));
}

TEST(InterfaceTheme, DefaultItemProperties)
{
    InterfaceTheme theme;
    EXPECT_FALSE(theme.getDefaultItemProperty(Interface::ClockItem, QStringLiteral("x")).isValid());
    theme.setDefaultItemProperty(Interface::ClockItem, QStringLiteral("x"), 5);
    // Setting the same item type and key again replaces the value.
    theme.setDefaultItemProperty(Interface::ClockItem, QStringLiteral("x"), 6);
    EXPECT_EQ(QVariant(6), theme.getDefaultItemProperty(Interface::ClockItem, QStringLiteral("x")));
    // A lookup misses unless both the item type and the key match.
    EXPECT_FALSE(theme.getDefaultItemProperty(Interface::ClockItem, QStringLiteral("y")).isValid());
    EXPECT_FALSE(theme.getDefaultItemProperty(Interface::LabelItem, QStringLiteral("x")).isValid());

    // A key listed twice in a stream keeps its first value.
    InterfaceTheme bare;
    QByteArray bytes = ModelTest::savedBytes(bare);
    // Drops the final 4-byte count of item types. The lambda appends one item type whose default
    // list has two pairs that both use key "k", holding 1 and then 2.
    bytes.chop(4); // no item types with defaults
    bytes += binaryBytes([](OutStream &out) {
        out << 1u << 1u << 2u << QStringLiteral("k") << QVariant(1) << QStringLiteral("k")
            << QVariant(2);
    });
    InterfaceTheme loaded;
    // The reader keeps the first value of a key listed twice, so "k" loads as 1 for that item
    // type.
    ModelTest::loadBytes(loaded, bytes, CurrentVersion);
    EXPECT_EQ(QVariant(1),
              loaded.getDefaultItemProperty(Interface::ButtonItem, QStringLiteral("k")));
}

// A built-in table for an item type that none of the panel's own tables uses, made once.
const SkinProperties &testTable()
{
    // Built on first call and kept for the rest of the process. Tables register themselves by item
    // type, and a second construction for the same type stops the program, as the death test below
    // shows.
    static const SkinProperties *table = [] {
        auto *t = new SkinProperties(static_cast<Interface::ThemedItemType>(90));
        // Key borderWidth with display name "Border width", default 1, unit "px" and a maximum of
        // 50. The skin test later reads back the default, the unit and the maximum.
        smart_ptr<SkinProperty> width(new IntSkinProperty(QStringLiteral("borderWidth"),
                                                          QStringLiteral("Border width"), 1,
                                                          QStringLiteral("px"), 0, 50));
        t->addProperty(width);
        smart_ptr<SkinProperty> colour(new ColourSkinProperty(QStringLiteral("borderColour"),
                                                              QStringLiteral("Border colour"),
                                                              QStringLiteral("white")));
        t->addProperty(colour);
        smart_ptr<SkinProperty> font(new StringSkinProperty(QStringLiteral("fontFamily"),
                                                            QStringLiteral("Font family"),
                                                            QStringLiteral("DejaVu Sans"), false));
        t->addProperty(font);
        // A second entry of a key is dropped.
        smart_ptr<SkinProperty> again(new ColourSkinProperty(
            QStringLiteral("borderColour"), QStringLiteral("Again"), QStringLiteral("red")));
        // addProperty refuses a key already in the table and still takes the pointer, leaving
        // again null. The table keeps the first colour entry, with default "white".
        t->addProperty(again);
        EXPECT_TRUE(again.isNull());
        return t;
    }();
    return *table;
}

// The same item type the table was built for, so SkinProperties::find returns that table.
constexpr auto TestItem = static_cast<Interface::ThemedItemType>(90);

TEST(SkinProperties, TablesRegisterByItemType)
{
    const SkinProperties &table = testTable();
    EXPECT_EQ(&table, SkinProperties::find(TestItem));
    EXPECT_EQ(90, table.itemType);
    // Three properties, because the duplicate borderColour was dropped.
    EXPECT_EQ(3u, table.properties.size());
    EXPECT_EQ(QStringLiteral("Border colour"),
              table.properties.at(QStringLiteral("borderColour"))->name);
    // Item types with no registered table, including the value 8, give nullptr.
    EXPECT_EQ(nullptr, SkinProperties::find(Interface::PageSwitcherItem));
    EXPECT_EQ(nullptr, SkinProperties::find(Interface::NoItemType));
    EXPECT_EQ(nullptr, SkinProperties::find(static_cast<Interface::ThemedItemType>(8)));
}

TEST(SkinProperties, ASecondTableForATypeStopsTheProgram)
{
    testTable();
    // Constructing another table for the registered type fails an assertion whose message matches
    // the pattern. EXPECT_DEATH runs it in a child process, so this process keeps its single
    // table.
    EXPECT_DEATH(SkinProperties again(TestItem), "iElements == lookup.end\\(\\)");
}

TEST(InterfaceTheme, AddSkinFromTheTableAndTheTemplate)
{
    testTable();
    InterfaceTheme theme;
    // With no template, a new skin takes every property of the registered table with the table's
    // defaults and limits.
    EXPECT_TRUE(theme.addSkin(TestItem, QStringLiteral("Plain")));
    const InterfaceSkin *plain = theme.getItemSkin(TestItem, QStringLiteral("Plain"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(TestItem, plain->itemType);
    ASSERT_EQ(3u, plain->properties.size());
    const auto *width =
        dynamic_cast<const IntSkinProperty *>(plain->getProperty(QStringLiteral("borderWidth")));
    ASSERT_TRUE(width);
    EXPECT_EQ(QVariant(1), width->value);
    EXPECT_EQ(QStringLiteral("px"), width->unit);
    EXPECT_EQ(50, width->maximum);
    EXPECT_TRUE(plain->getProperty(QStringLiteral("fontFamily"))->enabled);
    EXPECT_EQ(QVariant(QStringLiteral("white")),
              plain->getPropertyValue(QStringLiteral("borderColour")));

    // A name already used changes nothing.
    theme.modItemSkin(TestItem, QStringLiteral("Plain"))
        ->setPropertyValue(QStringLiteral("borderWidth"), 4);
    // addSkin refuses a name already in the set and leaves the existing skin, with its changed
    // width of 4, untouched.
    EXPECT_FALSE(theme.addSkin(TestItem, QStringLiteral("Plain")));
    EXPECT_EQ(QVariant(4), plain->getPropertyValue(QStringLiteral("borderWidth")));

    // With a template, the template's values win where it has the key.
    theme.modItemSkin(TestItem, QStringLiteral("Plain"))
        ->removeProperty(QStringLiteral("fontFamily"));
    // Plain now has borderWidth 4 and no fontFamily.
    theme.setItemTemplateSkin(TestItem, QStringLiteral("Plain"));
    EXPECT_EQ(plain, theme.getItemTemplateSkin(TestItem));
    // The new skin takes 4 from the template and falls back to the table default for fontFamily,
    // which the template lacks.
    EXPECT_TRUE(theme.addSkin(TestItem, QStringLiteral("Derived")));
    const InterfaceSkin *derived = theme.getItemSkin(TestItem, QStringLiteral("Derived"));
    ASSERT_TRUE(derived);
    EXPECT_EQ(QVariant(4), derived->getPropertyValue(QStringLiteral("borderWidth")));
    EXPECT_EQ(QVariant(QStringLiteral("DejaVu Sans")),
              derived->getPropertyValue(QStringLiteral("fontFamily")));
    EXPECT_EQ(2u, theme.getItemSkinSet(TestItem)->skins.size());

    // A template name that names no skin acts as no template.
    theme.setItemTemplateSkin(TestItem, QStringLiteral("Gone"));
    EXPECT_EQ(nullptr, theme.getItemTemplateSkin(TestItem));
    // With no template found, the new skin gets the table default width of 1.
    EXPECT_TRUE(theme.addSkin(TestItem, QStringLiteral("Third")));
    EXPECT_EQ(QVariant(1), theme.getItemSkin(TestItem, QStringLiteral("Third"))
                               ->getPropertyValue(QStringLiteral("borderWidth")));
    theme.clearItemTemplateSkin(TestItem);
    EXPECT_EQ(nullptr, theme.getItemTemplateSkin(TestItem));

    theme.removeSkin(TestItem, QStringLiteral("Third"));
    // Removing from an item type with no such skin is a no-op.
    theme.removeSkin(Interface::ClockItem, QStringLiteral("Third"));
    EXPECT_EQ(nullptr, theme.getItemSkin(TestItem, QStringLiteral("Third")));
}

TEST(InterfaceTheme, AddSkinWithoutATable)
{
    InterfaceTheme theme;
    // The set for an item type is created by the first skin added to it.
    EXPECT_EQ(nullptr, theme.getItemSkinSet(Interface::PageSwitcherItem));
    // With no registered table, the new skin starts with no properties.
    EXPECT_TRUE(theme.addSkin(Interface::PageSwitcherItem, QStringLiteral("Bar")));
    const InterfaceSkin *bar =
        theme.getItemSkin(Interface::PageSwitcherItem, QStringLiteral("Bar"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->properties.empty());
    EXPECT_EQ(Interface::PageSwitcherItem,
              theme.getItemSkinSet(Interface::PageSwitcherItem)->itemType);

    // A whole skin is taken over unless its name is used.
    smart_ptr<InterfaceSkin> other(
        new InterfaceSkin(Interface::PageSwitcherItem, QStringLiteral("Bar")));
    // Refused because the name "Bar" is taken; the caller keeps ownership of the skin.
    EXPECT_FALSE(theme.addSkin(other));
    EXPECT_FALSE(other.isNull()) << "the caller keeps a refused skin";
    other->setName(QStringLiteral("Other"));
    // Accepted under a free name. The theme takes ownership and nulls the caller's pointer.
    EXPECT_TRUE(theme.addSkin(other));
    EXPECT_TRUE(other.isNull());
    EXPECT_TRUE(theme.getItemSkin(Interface::PageSwitcherItem, QStringLiteral("Other")));
    smart_ptr<InterfaceSkin> clock(new InterfaceSkin(Interface::ClockItem, QStringLiteral("Face")));
    // A skin of another item type goes into that type's own set, which is created for it.
    EXPECT_TRUE(theme.addSkin(clock));
    EXPECT_TRUE(theme.getItemSkin(Interface::ClockItem, QStringLiteral("Face")));
}

// ---------------------------------------------------------------------------------------
// Whole themes

InterfaceTheme sampleTheme()
{
    Interface::registerStreamers();
    InterfaceTheme theme;
    theme.name = QStringLiteral("Night");
    QImage splash(8, 4, QImage::Format_RGB32);
    splash.fill(Qt::blue);
    Interface::setThemeSplash(theme, Qt::Horizontal, splash);
    // An empty vertical splash, which the round trip checks by its digest.
    theme.setSplash(Qt::Vertical, QByteArray("")); // as old panel files leave it
    theme.addImage(pngBytes(2, 2), Interface::Portrait);
    theme.addImage(svgBytes, Interface::Landscape);
    theme.addIcon(pngBytes(3, 3));
    // Inserted directly at an id that addIcon never hands out. The round trip shows that such an
    // id is kept and reloaded as it is.
    theme.icons.emplace(250, recordOf(pngBytes(4, 4))); // an id a panel file gave
    theme.addControlImage("control");
    theme.addSkinImage(pngBytes(5, 5));
    theme.addSkinImageMapping(SkinPropertyKey(Interface::ButtonItem, QStringLiteral("img")), 0);
    // Mappings are stored without checking that the ids exist in the skin pool.
    theme.addSkinImageMapping(SkinPropertyKey(Interface::SliderItem, QStringLiteral("a")), 4);

    // Sets are made directly. The ClockItem set stays empty, and the round trip expects both sets
    // back.
    theme.skinSets[Interface::ButtonItem] =
        QSharedPointer<InterfaceSkinSet>::create(Interface::ButtonItem);
    InterfaceSkin *skin =
        theme.modItemSkinSet(Interface::ButtonItem)->getSkin(QStringLiteral("Red"), true);
    smart_ptr<SkinProperty> colour = SkinProperty::createSkinProperty(Interface::ColourProperty);
    colour->key = QStringLiteral("textColour");
    colour->name = QStringLiteral("Text colour");
    colour->value = QStringLiteral("#ff0000");
    skin->addProperty(colour);
    theme.skinSets[Interface::ClockItem] =
        QSharedPointer<InterfaceSkinSet>::create(Interface::ClockItem);
    theme.setItemTemplateSkin(Interface::ButtonItem, QStringLiteral("Red"));

    // A gradient with one stop, stored as a custom QVariant default so that the round trip covers
    // non-built-in value types.
    Gradient background;
    RGBData black;
    black.fourth = 0;
    black.mask = 0x1F;
    GradientStop top;
    top.colour = black;
    background.setStops({top});
    theme.setDefaultItemProperty(Interface::PageSwitcherItem, QStringLiteral("backgroundGradient"),
                                 QVariant::fromValue(background));
    theme.setDefaultItemProperty(Interface::KeypadItem, QStringLiteral("displayTextStyle"),
                                 QVariant::fromValue(Interface::OutlineText));
    theme.setDefaultItemProperty(Interface::ButtonItem, QStringLiteral("opacity"), 0.75);
    return theme;
}

TEST(InterfaceTheme, FullRoundTrip)
{
    const InterfaceTheme original = sampleTheme();
    const QByteArray bytes = ModelTest::savedBytes(original);
    for (const bool text : {false, true}) {
        // The theme is made through the tag registry, which the cast takes to give an
        // InterfaceTheme for tag 160, so loading starts from a registry-made object.
        std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(160));
        auto &loaded = static_cast<InterfaceTheme &>(*made);
        if (text)
            ModelTest::textRoundTrip(original, loaded);
        else
            ModelTest::loadBytes(loaded, bytes, CurrentVersion);
        SCOPED_TRACE(text ? "text form" : "binary form");
        // Saving the loaded theme must give exactly the original's bytes, in both the binary and
        // the text form.
        EXPECT_TRUE(sameBytes(bytes, ModelTest::savedBytes(loaded)));

        EXPECT_EQ(QStringLiteral("Night"), loaded.name);
        EXPECT_EQ(QSize(8, 4), Interface::getThemeSplash(loaded, Qt::Horizontal).size());
        EXPECT_EQ(original.verticalSplash->md5, loaded.verticalSplash->md5);
        // The lowest and highest icon ids, 0 and 250, both survive.
        EXPECT_EQ((std::vector<std::uint32_t>{0, 250}),
                  (std::vector<std::uint32_t>{loaded.icons.begin()->first,
                                              loaded.icons.rbegin()->first}));
        EXPECT_EQ(original.icons.at(250)->md5, loaded.icons.at(250)->md5);
        EXPECT_EQ(Interface::Landscape, loaded.getImageOrientation(1));
        EXPECT_EQ(QSize(40, 30), Interface::getThemeImage(loaded, 1).size());
        EXPECT_EQ(original.skinImageMappings, loaded.skinImageMappings);
        EXPECT_EQ(2u, loaded.skinSets.size());
        EXPECT_EQ(QVariant(QStringLiteral("#ff0000")),
                  loaded.getItemSkin(Interface::ButtonItem, QStringLiteral("Red"))
                      ->getPropertyValue(QStringLiteral("textColour")));
        EXPECT_TRUE(loaded.getItemTemplateSkin(Interface::ButtonItem));
        EXPECT_EQ(original
                      .getDefaultItemProperty(Interface::PageSwitcherItem,
                                              QStringLiteral("backgroundGradient"))
                      .value<Gradient>(),
                  loaded
                      .getDefaultItemProperty(Interface::PageSwitcherItem,
                                              QStringLiteral("backgroundGradient"))
                      .value<Gradient>());
        EXPECT_EQ(
            Interface::OutlineText,
            loaded.getDefaultItemProperty(Interface::KeypadItem, QStringLiteral("displayTextStyle"))
                .value<Interface::TextStyle>());
        EXPECT_EQ(QVariant(0.75),
                  loaded.getDefaultItemProperty(Interface::ButtonItem, QStringLiteral("opacity")));
    }
}

TEST(InterfaceTheme, DamagedPoolCountFailsTheLoad)
{
    const QByteArray bytes = ModelTest::savedBytes(InterfaceTheme());
    // The images pool's count follows the name and the two splash groups.
    const int countAt = 4 + 2 * (2 + 2 + 4 + 4 + 4) + 2;
    // An empty theme holds a zero count at offset 38. Checking this first makes a layout change
    // fail here instead of damaging some other field.
    ASSERT_EQ(QByteArray(4, '\0'), bytes.mid(countAt, 4));
    QByteArray damaged = bytes;
    // Replaces the zero count with a very large one.
    damaged.replace(countAt, 4, hexBytes("7FFFFFFF"));
    InterfaceTheme loaded;
    // The load throws std::runtime_error on the count.
    EXPECT_THROW(ModelTest::loadBytes(loaded, damaged, CurrentVersion), std::runtime_error);
}

TEST(InterfaceTheme, CloneSharesImagesButNotPoolsOrSkins)
{
    const InterfaceTheme source = sampleTheme();
    std::unique_ptr<Archive::ObjectBase> made(source.clone());
    auto &copy = static_cast<InterfaceTheme &>(*made);
    // The clone has no object id yet, 0xFFFFFFFF, even though its saved content matches the
    // source.
    EXPECT_EQ(0xFFFFFFFFu, copy.getObjectId());
    EXPECT_EQ(ModelTest::savedBytes(source), ModelTest::savedBytes(copy));
    // The image records and splash are shared, not copied.
    EXPECT_EQ(source.images.at(0).get(), copy.images.at(0).get()) << "records are shared";
    EXPECT_EQ(source.horizontalSplash.get(), copy.horizontalSplash.get());

    // Each theme has its own pool maps. The copy's new icon takes id 1, since its icons hold 0 and
    // 250, while the source keeps two images, two icons and its icon 0.
    copy.removeImage(0);
    EXPECT_EQ(1u, copy.addIcon("new icon"));
    EXPECT_EQ(2u, source.images.size());
    EXPECT_EQ(2u, source.icons.size());
    EXPECT_EQ(pngBytes(3, 3), source.icons.at(0)->data);

    // Skins are copied deeply, so a changed colour in the copy leaves the source's "#ff0000" in
    // place.
    InterfaceSkin *copySkin = copy.modItemSkin(Interface::ButtonItem, QStringLiteral("Red"));
    EXPECT_NE(source.getItemSkin(Interface::ButtonItem, QStringLiteral("Red")), copySkin);
    copySkin->setPropertyValue(QStringLiteral("textColour"), QStringLiteral("blue"));
    EXPECT_EQ(QVariant(QStringLiteral("#ff0000")),
              source.getItemSkin(Interface::ButtonItem, QStringLiteral("Red"))
                  ->getPropertyValue(QStringLiteral("textColour")));
}

TEST(InterfaceTheme, ChangingACopyLeavesTheSourceRecordsAlone)
{
    InterfaceTheme source = sampleTheme();
    const QByteArray sourceBytes = ModelTest::savedBytes(source);
    // The copy constructor shares the image records with source.
    InterfaceTheme copy(source);

    // Both setters replace a shared record instead of writing into it, so the source saves the
    // same bytes and keeps Portrait.
    copy.setSplash(Qt::Horizontal, "new splash");
    copy.setImageOrientation(0, Interface::Landscape);
    EXPECT_EQ(QByteArray("new splash"), copy.horizontalSplash->data);
    EXPECT_EQ(Interface::Landscape, copy.getImageOrientation(0));
    EXPECT_EQ(sourceBytes, ModelTest::savedBytes(source));
    EXPECT_EQ(Interface::Portrait, source.getImageOrientation(0));

    // A record that only one theme holds is changed in place.
    ImageData *own = copy.images.at(0).get();
    // After the replacement only the copy holds record 0, so the orientation changes in place and
    // the pointer stays the same.
    copy.setImageOrientation(0, Interface::Portrait);
    EXPECT_EQ(own, copy.images.at(0).get());
}

// A project database (with the theme array), made current.
class ThemeStore : public ::testing::Test
{
protected:
    // Keeps the fetched object in m_held so the returned pointer stays valid until the next call
    // replaces it.
    const InterfaceTheme *committed(std::uint32_t id)
    {
        m_held = Archive::get(InterfaceTheme::ArrayId, id);
        return m_held.get();
    }

    ModelTest::ScopedProjectDatabase m_database;
    Archive::ConstObjectPtr<InterfaceTheme> m_held;
};

TEST_F(ThemeStore, AnAbandonedEditLeavesTheCommittedThemeAlone)
{
    // Starts as 0xFFFFFFFF; addObject writes the id the array assigns.
    std::uint32_t id = 0xFFFFFFFFu;
    {
        Archive::EditContext ctx;
        Archive::addObject(
            InterfaceTheme::ArrayId, id,
            Archive::ObjectPtr<Archive::ObjectBase>(new InterfaceTheme(sampleTheme())));
        // Without this commit the new theme would be dropped when ctx ends.
        ctx.commit();
    }
    const QByteArray before = ModelTest::savedBytes(*committed(id));
    {
        Archive::EditContext ctx;
        // getMod gives an editable theme inside the edit. The committed theme read during the edit
        // is unchanged.
        Archive::ObjectPtr<InterfaceTheme> edited = Archive::getMod(InterfaceTheme::ArrayId, id);
        ASSERT_TRUE(edited.get());
        edited->setSplash(Qt::Horizontal, "abandoned");
        edited->setImageOrientation(1, Interface::Portrait);
        EXPECT_EQ(before, ModelTest::savedBytes(*committed(id)));
        // no commit: the edit is cancelled
    }
    EXPECT_EQ(before, ModelTest::savedBytes(*committed(id)));
    // Abandoning the edit also undoes the orientation change to record 1.
    EXPECT_EQ(Interface::Landscape, committed(id)->getImageOrientation(1));

    {
        Archive::EditContext ctx;
        Archive::ObjectPtr<InterfaceTheme> edited = Archive::getMod(InterfaceTheme::ArrayId, id);
        edited->setSplash(Qt::Horizontal, "kept");
        // Committing makes the new splash visible to later reads of the committed theme.
        ctx.commit();
    }
    EXPECT_EQ(QByteArray("kept"), committed(id)->horizontalSplash->data);
}

} // namespace
