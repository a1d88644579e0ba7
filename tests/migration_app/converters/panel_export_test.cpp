/*
 * Tests InterfaceConfigurationExporter by importing a panel through the PanelImportTest fixture,
 * exporting the resulting configuration to version-1 bytes or to a file, and importing those bytes
 * again. structureOf reduces a configuration to text and positions, so two imports whose store ids
 * differ can still be compared, and expectSameStructure compares the result part by part. Further
 * tests cover a configuration without a theme, a font whose file is gone, a page id too wide to
 * read back, and the writer and reader pair of each skin property kind. Each import replaces the
 * fixture's configuration, so a test copies the pointer before it imports again.
 */
#include "migration_app/common/util/interface/interface_streamer.h"
#include "migration_app/converters/interface_configuration_exporter.h"
#include "panel_import_fixture.h"
#include "support/byte_compare.h"
#include "support/qt_print.h"
#include "touch_panel_samples.h"

#include <QColor>
#include <QFile>

#include <algorithm>

// A configuration written as version-1 panel data and read back.

namespace {

// Where the id stands in the list, -1 when it does not.
int positionOf(const std::vector<std::uint32_t> &ids, std::uint32_t id)
{
    // Linear search where the first match wins, so a duplicated id reports its first position.
    const auto found = std::find(ids.begin(), ids.end(), id);
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

} // namespace

// Extends the import fixture with an export helper and with a structure comparison that ignores
// store ids.
class PanelExport : public PanelImportTest
{
protected:
    // Writes the configuration into an in-memory buffer through a Streamer in write mode; the
    // tests hand these bytes back to import.
    QByteArray exported(const InterfaceConfiguration &source) const
    {
        QByteArray bytes;
        Streamer streamer;
        streamer.open(Streamer::Mode_WRITE, bytes);
        InterfaceConfigurationExporter().save(source, streamer);
        return bytes;
    }

    // The objects of a configuration that do not depend on the ids the store gave.
    struct Structure
    {
        // One text per page: number, name, background colour and gradient style.
        std::vector<QString> pages;
        std::vector<std::vector<QString>> controls; // per page: kind, key and what it names
        std::vector<int> pageSwitchers;             // per page: position of its switcher
        // Per switcher, the positions of its pages in the configuration's page list.
        std::vector<std::vector<int>> switcherPages;
        // Stays -1 when the home page id is not among the configuration's pages.
        int startPage = -1;
    };
    // Replaces every id with its position in the configuration's own page or switcher list, so an
    // exported and reimported copy, which gets fresh ids, compares equal when its shape is the
    // same.
    static Structure structureOf(const InterfaceConfiguration &c)
    {
        Structure s;
        // Copied into a vector so positionOf can search it; its order fixes the switcher positions
        // used for pages and for switcherPages alike.
        const std::vector<std::uint32_t> switchers(c.pageSwitcherIds.begin(),
                                                   c.pageSwitcherIds.end());
        for (std::uint32_t pageId : c.pageIds) {
            const auto page = object<InterfacePage>(InterfacePage::ArrayId, pageId);
            // The two-string arg fills %2 and %3 in one call, and the gradient style then fills
            // %4.
            s.pages.push_back(QStringLiteral("%1 %2 %3 %4")
                                  .arg(page->number)
                                  .arg(page->name, page->backgroundColour)
                                  .arg(page->gradientStyle));
            s.pageSwitchers.push_back(positionOf(switchers, page->pageSwitcherId));
            std::vector<QString> controls;
            for (std::uint32_t controlId : page->controlIds) {
                const auto control = object<InterfaceControl>(InterfaceControl::ArrayId, controlId);
                QString text = QStringLiteral("%1 %2 %3 %4")
                                   .arg(control->getControlType())
                                   .arg(control->key, control->caption, control->skinName);
                // A button adds the position of the page it switches to and its transition, so a
                // page link is compared without its id.
                if (const auto *button = dynamic_cast<const InterfaceButton *>(control.get()))
                    text += QStringLiteral(" to page %1 fading %2")
                                .arg(positionOf(c.pageIds, button->getFunctionPageIdArg()))
                                .arg(button->getFunctionPageTransitionArg());
                // A slider adds its unit, option value and handle size.
                if (const auto *slider = dynamic_cast<const InterfaceSlider *>(control.get()))
                    text += QStringLiteral(" %1 %2 %3")
                                .arg(slider->unit)
                                .arg(slider->optionValue)
                                .arg(slider->handleSize);
                // A colour picker adds its colour text.
                if (const auto *picker = dynamic_cast<const InterfaceColourPicker *>(control.get()))
                    text += QLatin1Char(' ') + picker->colour;
                controls.push_back(text);
            }
            s.controls.push_back(controls);
        }
        // Walks the switchers in the same order that gave the page positions above, so both sides
        // of the comparison agree.
        for (std::uint32_t switcherId : switchers) {
            const auto bar =
                object<InterfacePageSwitcher>(InterfacePageSwitcher::ArrayId, switcherId);
            std::vector<int> pages;
            for (std::uint32_t pageId : bar->pageIds)
                pages.push_back(positionOf(c.pageIds, pageId));
            s.switcherPages.push_back(pages);
        }
        s.startPage = positionOf(c.pageIds, c.homePageId);
        return s;
    }
    static void expectSameStructure(const Structure &expected, const Structure &actual)
    {
        // Separate checks, so a failure names which part of the structure differs.
        EXPECT_EQ(expected.pages, actual.pages);
        EXPECT_EQ(expected.controls, actual.controls);
        EXPECT_EQ(expected.pageSwitchers, actual.pageSwitchers);
        EXPECT_EQ(expected.switcherPages, actual.switcherPages);
        EXPECT_EQ(expected.startPage, actual.startPage);
    }
};

// Imports the lobby sample, exports it and imports the bytes as interface 2; the structure must
// match although every object is new.
TEST_F(PanelExport, ExportedAndImportedAgainTheConfigurationKeepsItsStructure)
{
    // Import returns an empty string on success and the error text otherwise, as the 16-bit test
    // below shows.
    ASSERT_EQ("", import(TouchPanelSamples::lobbyPanel(), 1));
    // Kept because the next import replaces the fixture's configuration pointer.
    const Archive::ObjectPtr<InterfaceConfiguration> source = configuration;
    const Structure before = structureOf(*source);
    ASSERT_EQ(2u, before.pages.size());

    const QByteArray blob = exported(*source);
    // Only the leading twelve bytes are pinned; the rest is checked through the reimport.
    EXPECT_TRUE(sameBytes(hexBytes("4B 76 72 6C 57 4E 42 08 00 00 00 3C"), blob.left(12)));
    ASSERT_EQ("", import(blob, 2));
    const Archive::ObjectPtr<InterfaceConfiguration> copy = configuration;
    expectSameStructure(before, structureOf(*copy));

    // New objects throughout.
    EXPECT_NE(source->pageIds, copy->pageIds);
    // The copy got a theme object of its own rather than sharing the source's theme.
    EXPECT_NE(source->themeId, copy->themeId);
    EXPECT_EQ(QStringLiteral("Lobby"), copy->header.name);
    EXPECT_EQ(QStringLiteral("lobby"), copy->optionText);

    // Colours as names.
    const auto bar = object<InterfacePageSwitcher>(InterfacePageSwitcher::ArrayId,
                                                   *copy->pageSwitcherIds.begin());
    // Colours come back as lowercase "#rrggbb" names.
    EXPECT_EQ(QStringLiteral("#abcdef"), bar->buttonTextColour);
    EXPECT_EQ(QStringLiteral("#4682b4"), bar->buttonHighlight);
    EXPECT_TRUE(bar->showTime);
    EXPECT_EQ(QStringLiteral("DejaVu Sans"), bar->fontFamily);

    // The theme's contents, the gradient default back as a gradient.
    const auto sourceTheme = object<InterfaceTheme>(InterfaceTheme::ArrayId, source->themeId);
    const auto copyTheme = theme();
    ASSERT_TRUE(copyTheme.hasObject());
    EXPECT_EQ(Interface::getThemeSplash(*sourceTheme, Qt::Horizontal),
              Interface::getThemeSplash(*copyTheme, Qt::Horizontal));
    ASSERT_EQ(1u, copyTheme->images.count(3));
    EXPECT_EQ(sourceTheme->images.at(3)->data, copyTheme->images.at(3)->data);
    EXPECT_EQ(sourceTheme->images.at(3)->md5, copyTheme->images.at(3)->md5);
    // The switcher's default background must come back typed as a Gradient before its value is
    // compared with the source's.
    const QVariant background = copyTheme->getDefaultItemProperty(Interface::PageSwitcherItem,
                                                                  QStringLiteral("background"));
    EXPECT_EQ(qMetaTypeId<Gradient>(), background.userType());
    EXPECT_EQ(
        sourceTheme
            ->getDefaultItemProperty(Interface::PageSwitcherItem, QStringLiteral("background"))
            .value<Gradient>(),
        background.value<Gradient>());
    EXPECT_EQ(QVariant(14),
              copyTheme->getDefaultItemProperty(Interface::ButtonItem, QStringLiteral("fontSize")));
    // The Flat skin must exist before its properties are read.
    const InterfaceSkin *skin =
        copyTheme->getItemSkin(Interface::ButtonItem, QStringLiteral("Flat"));
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(QVariant(QStringLiteral("#336699")), skin->getPropertyValue(QStringLiteral("face")));
    // The Flat skin is also the template skin for buttons.
    EXPECT_EQ(QStringLiteral("Flat"), copyTheme->templateSkins.at(Interface::ButtonItem));

    // The font with its bytes, in a file of its own name.
    const auto font =
        object<InterfaceFont>(InterfaceFont::ArrayId, copy->getFontId(Interface::MainFont));
    ASSERT_TRUE(font.hasObject());
    EXPECT_EQ(QStringLiteral("Sans"), font->name);
    // The font keeps its name and number through the round trip.
    EXPECT_EQ(2u, font->number);
    // The reimport logged no errors.
    EXPECT_EQ(QStringList(), log.errorPaneLines());
}

// Exports a one-page panel without a theme to a file with exportInterface and reads the file back
// through the importer directly.
TEST_F(PanelExport, AFileRoundTripAndAConfigurationWithoutTheme)
{
    V1Test::PanelConfiguration plain = onePagePanel(60);
    ASSERT_EQ("", import(plain, 1));
    const QString path = folder.path() + QStringLiteral("/exported.wnb");
    InterfaceConfigurationExporter().exportInterface(path, *configuration);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole file is read so the header bytes can be searched for below.
    const QByteArray blob = file.readAll();
    // A font count of 0 ends the header; the theme flag 0 and one page follow.
    EXPECT_TRUE(blob.contains(QByteArray::fromHex("00") + "ConfigurationHeader_end"
                              + QByteArray::fromHex("00 0001")));

    // A new configuration, stored under id 2, is filled by the importer straight from the file
    // instead of going through the fixture's import.
    configuration = Archive::ObjectPtr<InterfaceConfiguration>(new InterfaceConfiguration);
    std::uint32_t id = 2;
    Archive::addObject(InterfaceConfiguration::ArrayId, id, configuration);
    InterfaceConfigurationImporter(folder.path()).import(path, *configuration);
    // A configuration exported without a theme comes back with an all-ones theme id.
    EXPECT_EQ(0xFFFFFFFFu, configuration->themeId);
    EXPECT_EQ(1u, configuration->pageIds.size());
}

// Deleting the font's file before export makes the exporter write the font without name and bytes;
// the reimport drops it and logs one error that names the empty font.
TEST_F(PanelExport, AFontWithoutItsFileGoesWithoutNameAndBytes)
{
    ASSERT_EQ("", import(TouchPanelSamples::lobbyPanel(), 1));
    const auto font = object<InterfaceFont>(InterfaceFont::ArrayId,
                                            configuration->getFontId(Interface::MainFont));
    // The font's path is a real file that the import produced; the removal must succeed for the
    // test to mean anything.
    ASSERT_TRUE(QFile::remove(font->path));
    const QByteArray blob = exported(*configuration);
    ASSERT_EQ("", import(blob, 2));
    // No font survives the reimport.
    EXPECT_TRUE(configuration->header.fonts.empty());
    EXPECT_EQ(QStringList{QStringLiteral("Font \"\" of touch-panel interface 2 was not imported: "
                                         "it holds no font data")},
              log.errorPaneLines());
}

// A page link above 65535 does not survive the export, so the reimport cannot resolve the page.
TEST_F(PanelExport, APageIdBeyond16BitsCannotBeReadBack)
{
    ASSERT_EQ("", import(TouchPanelSamples::lobbyPanel(), 1));
    // The first control of the home page is used as the button whose page link is widened.
    const std::uint32_t home = configuration->pageIds[0];
    const std::uint32_t goId =
        *object<InterfacePage>(InterfacePage::ArrayId, home)->controlIds.begin();
    Archive::ObjectPtr<InterfaceButton> go(Archive::getMod(InterfaceControl::ArrayId, goId));
    // The test stops if no button object is behind that id, before the setter is called.
    ASSERT_TRUE(go.hasObject());
    go->setFunctionPageIdArg(65536);
    // The import reports this exact error text instead of an empty string.
    EXPECT_EQ("Cannot find correct page id", import(exported(*configuration), 2));
}

namespace {

// Writes the property with the exporter's writer of its kind and reads it back into a new
// property of that kind with the importer's reader; true when the reader used every byte.
template <class Property>
bool kindRoundTrip(const Property &written, Property &read, const QString &workingFolder,
                   void (InterfaceConfigurationExporter::*save)(const Property &, Streamer &) const,
                   void (InterfaceConfigurationImporter::*load)(Streamer &, Property &))
{
    // The writing streamer lives only in this block and is destroyed before the reading streamer
    // opens the same bytes.
    QByteArray bytes;
    {
        Streamer out;
        out.open(Streamer::Mode_WRITE, bytes);
        (InterfaceConfigurationExporter().*save)(written, out);
    }
    Streamer in;
    // The cast selects the open overload that takes a const buffer.
    in.open(Streamer::Mode_READ, static_cast<const QByteArray &>(bytes));
    // Each round trip gets its own importer, built on the given working folder.
    InterfaceConfigurationImporter importer(workingFolder);
    (importer.*load)(in, read);
    // True only when the reader stopped exactly at the end of what the writer wrote; a reader that
    // stops short or a writer that adds bytes both fail.
    return in.data().atEnd();
}

// Compares the key, name and value that every property kind carries.
template <class Property>
void expectSameBase(const Property &written, const Property &read)
{
    EXPECT_EQ(written.key, read.key);
    EXPECT_EQ(written.name, read.name);
    EXPECT_EQ(written.value, read.value);
}

} // namespace

// Each kind of skin property has a writer and a reader of its own record.
TEST_F(PanelExport, EachSkinPropertyKindHasItsWriterAndReader)
{
    // The fixture's folder serves as each importer's working folder.
    const QString working = folder.path();
    {
        SCOPED_TRACE("int");
        // The int kind also carries a unit, a minimum, a maximum and a text, each checked after
        // the read.
        const IntSkinProperty written(QStringLiteral("borderWidth"), QStringLiteral("Border"),
                                      QVariant(3), QStringLiteral("px"), 1, 40,
                                      QStringLiteral("wide"));
        IntSkinProperty read;
        EXPECT_TRUE(kindRoundTrip(written, read, working,
                                  &InterfaceConfigurationExporter::saveIntSkinProperty,
                                  &InterfaceConfigurationImporter::loadIntSkinProperty));
        expectSameBase(written, read);
        EXPECT_EQ(QStringLiteral("px"), read.unit);
        EXPECT_EQ(1, read.minimum);
        EXPECT_EQ(40, read.maximum);
        EXPECT_EQ(QStringLiteral("wide"), read.text);
    }
    {
        SCOPED_TRACE("double");
        // The double kind carries a unit, a range and a step.
        const DoubleSkinProperty written(QStringLiteral("opacity"), QStringLiteral("Opacity"),
                                         QVariant(0.5), QStringLiteral("%"), 0.25, 0.75, 0.05);
        DoubleSkinProperty read;
        EXPECT_TRUE(kindRoundTrip(written, read, working,
                                  &InterfaceConfigurationExporter::saveDoubleSkinProperty,
                                  &InterfaceConfigurationImporter::loadDoubleSkinProperty));
        expectSameBase(written, read);
        EXPECT_EQ(QStringLiteral("%"), read.unit);
        EXPECT_EQ(0.25, read.minimum);
        EXPECT_EQ(0.75, read.maximum);
        EXPECT_EQ(0.05, read.step);
    }
    {
        SCOPED_TRACE("bool");
        // The bool kind carries only the shared key, name and value.
        const BoolSkinProperty written(QStringLiteral("shadow"), QStringLiteral("Shadow"),
                                       QVariant(true));
        BoolSkinProperty read;
        EXPECT_TRUE(kindRoundTrip(written, read, working,
                                  &InterfaceConfigurationExporter::saveBoolSkinProperty,
                                  &InterfaceConfigurationImporter::loadBoolSkinProperty));
        expectSameBase(written, read);
    }
    {
        SCOPED_TRACE("string");
        // The string kind carries only the shared key, name and value.
        const StringSkinProperty written(QStringLiteral("font"), QStringLiteral("Font"),
                                         QVariant(QStringLiteral("DejaVu Sans")));
        StringSkinProperty read;
        EXPECT_TRUE(kindRoundTrip(written, read, working,
                                  &InterfaceConfigurationExporter::saveStringSkinProperty,
                                  &InterfaceConfigurationImporter::loadStringSkinProperty));
        expectSameBase(written, read);
    }
    {
        SCOPED_TRACE("colour");
        // A colour value travels as its name.
        const ColourSkinProperty written(QStringLiteral("fill"), QStringLiteral("Fill"),
                                         QVariant(QColor(0x12, 0x34, 0x56)));
        ColourSkinProperty read;
        EXPECT_TRUE(kindRoundTrip(written, read, working,
                                  &InterfaceConfigurationExporter::saveColourSkinProperty,
                                  &InterfaceConfigurationImporter::loadColourSkinProperty));
        // The value changes type from QColor to a name string, so expectSameBase cannot be used
        // here; only the key and the value are compared.
        EXPECT_EQ(written.key, read.key);
        EXPECT_EQ(QVariant(QStringLiteral("#123456")), read.value);
    }
    {
        SCOPED_TRACE("image");
        // The image value is a path string, compared like any other value.
        const ImageSkinProperty written(QStringLiteral("background"), QStringLiteral("Image"),
                                        QVariant(QStringLiteral("qrc:/a.png")));
        ImageSkinProperty read;
        EXPECT_TRUE(kindRoundTrip(written, read, working,
                                  &InterfaceConfigurationExporter::saveImageSkinProperty,
                                  &InterfaceConfigurationImporter::loadImageSkinProperty));
        expectSameBase(written, read);
    }
}
