/*
 * Tests the import of version-1 touch-panel data into one configuration through the fixture's
 * import, which returns the reader's failure text or an empty string. Each test builds a
 * V1Test::PanelConfiguration with the helpers below, writes it to bytes, imports it, and then
 * checks the objects the open edit transaction sees: new page, control, switcher, theme and font
 * ids, numbering, and the fields carried over. Failing imports are checked by their exact text,
 * and discardImported is checked to remove what a failed import had already added. The font tests
 * also check the font files written under the working folder and the resources registered for
 * them.
 */
#include "panel_import_fixture.h"
#include "touch_panel_samples.h"

#include <QBrush>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>

// The import of one configuration: ids rewritten, the reader's failures, and the fonts.

namespace {

using V1Test::PanelFields;

// Builds a page record named "Page <id>"; the switcher defaults to -1, which the import turns into
// 0xFFFFFFFF, meaning no switcher.
V1Test::PanelPage pageRecord(std::uint16_t id, std::int64_t switcher = -1)
{
    V1Test::PanelPage page;
    page.id = id;
    page.fields = {{"name", QStringLiteral("Page %1").arg(id)}, {"pageSwitcherId", switcher}};
    return page;
}

// The panel with a theme holding the value as the button's default property "picture".
QByteArray withDefaultProperty(V1Test::PanelConfiguration panel, const QVariant &value)
{
    // The theme is replaced with a fresh one, so only this single default property is in it; the
    // panel is passed by value, so the caller's panel is left unchanged.
    panel.theme = V1Test::PanelTheme();
    panel.theme->defaultProperties = {
        {Interface::ButtonItem, {{QStringLiteral("picture"), 0, value}}}};
    return V1Test::writePanel(panel);
}

// Taller than any panel; small as a file.
QImage tallPicture()
{
    // One pixel wide keeps the written data small, while 4097 rows put it over the height the
    // damaged-data rows expect the reader to refuse.
    QImage tall(1, 4097, QImage::Format_RGB32);
    tall.fill(Qt::white);
    return tall;
}

// Builds a button (control type 1) on the given version-1 page, with key "b<id>" so a test can
// tell which source control it got; fields and arguments are moved in unchanged.
V1Test::PanelControl button(std::uint16_t id, std::int64_t page, PanelFields fields = {},
                            PanelFields arguments = {})
{
    V1Test::PanelControl control;
    control.id = id;
    control.type = 1;
    control.control = {{"pageId", page}, {"key", QStringLiteral("b%1").arg(id)}};
    control.fields = std::move(fields);
    control.arguments = std::move(arguments);
    return control;
}

// The text colour has alpha 0x40, and the import is expected to keep only "#112233"; the invalid
// QColor is expected to come back as QColor().name().
V1Test::PanelPageSwitcher switcher(std::uint16_t id, std::vector<std::int32_t> pages)
{
    V1Test::PanelPageSwitcher s;
    s.id = id;
    s.fields = {{"pageIds", std::move(pages)},
                {"buttonTextColour", QColor(0x11, 0x22, 0x33, 0x40)},
                {"buttonHighlight", QColor()}};
    return s;
}

// Builds the fields of one font record; from version 60 on, fontType picks the role of the first
// font of that type.
PanelFields font(std::int64_t type, const QString &name, const QString &fileName,
                 const QByteArray &data)
{
    return {{"fontType", type}, {"name", name}, {"fileName", fileName}, {"data", data}};
}

} // namespace

// Stored page order is 30, 10, 20, so the new page numbers 1, 2 and 3 follow that order and not
// the version-1 ids.
TEST_F(PanelImportTest, IdsAreRewrittenToTheNewObjects)
{
    V1Test::PanelConfiguration panel = onePagePanel(60);
    // Pages 30 and 10 share switcher 7; page 20 keeps -1 and so has no switcher.
    panel.pages = {pageRecord(30, 7), pageRecord(10, 7), pageRecord(20)};
    // Button 5 on page 10 goes to page 20 with transition 4 over 350 ms; button 6 goes to page -1;
    // button 7 uses function 6 with level 200.
    panel.controls = {
        button(5, 10, {{"function", std::int64_t(3)}},
               {{"pageId", std::int64_t(20)},
                {"pageTransition", std::int64_t(4)},
                {"transitionDuration", std::int64_t(350)}}),
        button(6, 30, {{"function", std::int64_t(3)}}, {{"pageId", std::int64_t(-1)}}),
        button(7, 30, {{"function", std::int64_t(6)}}, {{"level", std::int64_t(200)}})};
    panel.pageSwitchers = {switcher(7, {30, 10}), switcher(8, {20})};
    panel.tail = {{"startPage", std::int64_t(10)},
                  {"configurationText", QStringLiteral("text")},
                  {"configurationValueA", std::int64_t(9)},
                  {"configurationValueB", std::int64_t(-5)}};
    // The configuration is added under id 4, so every page must carry configurationId 4.
    ASSERT_EQ("", import(panel, 4));

    // Pages and switchers are numbered in stored order, each from 1.
    ASSERT_EQ(3u, configuration->pageIds.size());
    std::vector<std::uint32_t> numbers;
    for (std::size_t i = 0; i < 3; ++i) {
        numbers.push_back(page(i)->number);
        EXPECT_EQ(4u, page(i)->configurationId);
    }
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3}), numbers);
    // pageIds keep the stored order, so index 0 is version-1 page 30, index 1 is page 10 and index
    // 2 is page 20.
    const std::uint32_t page30 = configuration->pageIds[0];
    const std::uint32_t page10 = configuration->pageIds[1];
    const std::uint32_t page20 = configuration->pageIds[2];
    EXPECT_EQ(page10, importer->mapPageId(10));
    // The tail's startPage of 10 is mapped to page 10's new id.
    EXPECT_EQ(page10, configuration->homePageId);

    // Two pages on one switcher name the same new switcher.
    ASSERT_EQ(2u, configuration->pageSwitcherIds.size());
    const std::uint32_t switcher7 = importer->mapPageSwitcherId(7);
    EXPECT_EQ(switcher7, page(0)->pageSwitcherId);
    EXPECT_EQ(switcher7, page(1)->pageSwitcherId);
    // Page 20's switcher of -1 becomes 0xFFFFFFFF instead of being looked up.
    EXPECT_EQ(0xFFFFFFFFu, page(2)->pageSwitcherId);
    const auto bar = object<InterfacePageSwitcher>(InterfacePageSwitcher::ArrayId, switcher7);
    // The switcher's page list is rewritten in its own stored order, 30 then 10.
    EXPECT_EQ((std::vector<std::uint32_t>{page30, page10}), bar->pageIds);
    EXPECT_EQ(1u, bar->number);
    EXPECT_EQ(2u, object<InterfacePageSwitcher>(InterfacePageSwitcher::ArrayId,
                                                importer->mapPageSwitcherId(8))
                      ->number);
    EXPECT_EQ(QStringLiteral("#112233"), bar->buttonTextColour);
    EXPECT_EQ(QColor().name(), bar->buttonHighlight);

    // Controls sit on their pages, buttons point at the new pages.
    const auto goTo = control<InterfaceButton>(1, 0);
    // Page index 1 is version-1 page 10, which holds only button 5.
    ASSERT_TRUE(goTo.hasObject());
    EXPECT_EQ(page10, goTo->pageId);
    EXPECT_EQ(QStringLiteral("b5"), goTo->key);
    EXPECT_EQ(page20, goTo->getFunctionPageIdArg());
    EXPECT_EQ(Interface::SlideDown, goTo->getFunctionPageTransitionArg());
    EXPECT_EQ(350u, goTo->getFunctionPageTransitionDurationArg());
    EXPECT_EQ(goTo->getObjectId(), importer->mapControlId(5));
    // Page index 0 is page 30, which holds buttons 6 and 7; button 6's target of -1 stays
    // 0xFFFFFFFF.
    EXPECT_EQ(0xFFFFFFFFu, control<InterfaceButton>(0, 0)->getFunctionPageIdArg());
    EXPECT_EQ(200u, control<InterfaceButton>(0, 1)->getFunctionLevelArg());

    // The tail's configuration fields land in the option fields; with no theme in the panel,
    // themeId stays 0xFFFFFFFF.
    EXPECT_EQ(QStringLiteral("text"), configuration->optionText);
    EXPECT_EQ(9u, configuration->optionCode);
    EXPECT_EQ(-5, configuration->optionValue);
    EXPECT_EQ(0xFFFFFFFFu, configuration->themeId);
}

// A startPage of -1 is not looked up, so it cannot fail the import.
TEST_F(PanelImportTest, AStartPageOfMinusOneStaysMinusOne)
{
    V1Test::PanelConfiguration panel = onePagePanel(60);
    panel.tail["startPage"] = std::int64_t(-1);
    ASSERT_EQ("", import(panel));
    EXPECT_EQ(0xFFFFFFFFu, configuration->homePageId);
}

// Each row damages an otherwise good panel in one way and expects the reader's exact failure text.
TEST_F(PanelImportTest, DamagedDataFailsWithTheReadersText)
{
    auto panelWith = [](const std::function<void(V1Test::PanelConfiguration &)> &change) {
        V1Test::PanelConfiguration panel = onePagePanel(60);
        change(panel);
        return V1Test::writePanel(panel);
    };
    // The unchanged one-page panel, which the byte-level rows splice.
    const QByteArray good = panelWith([](V1Test::PanelConfiguration &) {});
    const struct
    {
        const char *what;
        QByteArray blob;
        std::string failure;
    } rows[] = {
        {"a header of another kind", QByteArray("KvrlWNC") + good.mid(7),
         "Unrecognised file header"},
        {"a future version", V1Test::panelHeader(61) + good.mid(12),
         "File format is a future version"},
        {"cut inside the last tag", good.left(good.size() - 2),
         "Failed to find expected tag Configuration_end"},
        {"a control of type 9", panelWith([](V1Test::PanelConfiguration &panel) {
             // Type 9 matches no control type the reader knows.
             V1Test::PanelControl control = button(1, 1);
             control.type = 9;
             panel.controls = {control};
         }),
         "Found unknown control type"},
        {"a control on a page of no configuration",
         panelWith([](V1Test::PanelConfiguration &panel) { panel.controls = {button(1, 99)}; }),
         "Cannot find correct page id"},
        {"a button going to a page of no configuration",
         panelWith([](V1Test::PanelConfiguration &panel) {
             // The control's own page exists; only its target, page 42, does not.
             panel.controls = {
                 button(1, 1, {{"function", std::int64_t(3)}}, {{"pageId", std::int64_t(42)}})};
         }),
         "Cannot find correct page id"},
        {"a start page of no configuration", panelWith([](V1Test::PanelConfiguration &panel) {
             // The panel only has page 1, so start page 3 cannot be mapped.
             panel.tail["startPage"] = std::int64_t(3);
         }),
         "Cannot find correct page id"},
        {"a switcher of a page that is not there", panelWith([](V1Test::PanelConfiguration &panel) {
             // The panel has no switchers, so switcher 4 cannot be mapped.
             panel.pages[0].fields["pageSwitcherId"] = std::int64_t(4);
         }),
         "Cannot find correct page switcher id"},
        {"a list in a variant longer than the data",
         panelWith([](V1Test::PanelConfiguration &panel) {
             // The replace below rewrites the bytes of this list so that it claims more than the
             // data holds; the failure shows up inside the theme.
             panel.theme = V1Test::PanelTheme();
             panel.theme->defaultProperties = {
                 {1, {{QStringLiteral("list"), 0, QVariant(QVariantList{1, 2})}}}};
         })
             .replace(QByteArray::fromHex("00000002 00000002 00000010"),
                      QByteArray::fromHex("00000002 7FFFFFFF 00000010")),
         "Failed to find expected tag Theme_end"},
        {"a splash larger than any panel", panelWith([](V1Test::PanelConfiguration &panel) {
             // 4097 columns make the splash wider than the reader accepts, and the failure is
             // reported as the missing Theme_end tag.
             QImage wide(4097, 1, QImage::Format_RGB32);
             wide.fill(Qt::white);
             panel.theme = V1Test::PanelTheme();
             panel.theme->splashes = {{"horizontalSplash", wide}};
         }),
         "Failed to find expected tag Theme_end"},
        {"a picture variant larger than any panel",
         withDefaultProperty(onePagePanel(60), QVariant(tallPicture())),
         "Failed to find expected tag Theme_end"},
        {"a pixmap variant larger than any panel",
         withDefaultProperty(onePagePanel(60), QVariant(QPixmap::fromImage(tallPicture()))),
         "Failed to find expected tag Theme_end"},
        {"a brush variant", withDefaultProperty(onePagePanel(60), QVariant(QBrush(Qt::red))),
         "Failed to find expected tag Theme_end"},
        {"a picture inside a list variant",
         withDefaultProperty(onePagePanel(60),
                             QVariant(QVariantList{QVariant(QImage(2, 2, QImage::Format_RGB32))})),
         "Failed to find expected tag Theme_end"},
    };
    // Each import adds a configuration under its id, so each row takes a fresh id.
    std::uint32_t id = 0;
    for (const auto &row : rows)
        EXPECT_EQ(row.failure, import(row.blob, ++id)) << row.what;
}

// A picture variant of 40x30 is within bounds and comes through with its size intact.
TEST_F(PanelImportTest, APictureVariantAPanelCouldShowIsKept)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_EQ("", import(withDefaultProperty(onePagePanel(60), QVariant(picture))));
    const QVariant kept =
        theme()->defaultItemProperties.at(Interface::ButtonItem).at(QStringLiteral("picture"));
    EXPECT_EQ(QSize(40, 30), kept.value<QImage>().size());
}

// Button 2 sits on page 77, which does not exist, so the import fails after the font, the theme
// and button 1 have been added.
TEST_F(PanelImportTest, AFailedImportTakesBackWhatItAdded)
{
    V1Test::PanelConfiguration panel = onePagePanel(60);
    panel.theme = V1Test::PanelTheme();
    panel.fonts = {font(0, QStringLiteral("Sans"), QStringLiteral("sans.ttf"), "bytes")};
    panel.controls = {button(1, 1), button(2, 77)};
    ASSERT_EQ("Cannot find correct page id", import(panel));
    // Until discardImported is called, what was added before the failure stays in the transaction.
    EXPECT_EQ(1u, objects<InterfaceFont>(InterfaceFont::ArrayId).size());
    EXPECT_EQ(1u, objects<InterfaceTheme>(InterfaceTheme::ArrayId).size());
    ASSERT_EQ(1u, objects<InterfaceControl>(InterfaceControl::ArrayId).size());

    // discardImported must clear every interface array and the font resource, but not the
    // configuration.
    importer->discardImported();
    for (std::uint32_t array :
         {InterfaceTheme::ArrayId, InterfacePage::ArrayId, InterfaceControl::ArrayId,
          InterfacePageSwitcher::ArrayId, InterfaceFont::ArrayId})
        EXPECT_TRUE(objects<Archive::ObjectBase>(array).empty()) << "array " << array;
    // The configuration is the caller's.
    EXPECT_EQ(1u, objects<InterfaceConfiguration>(InterfaceConfiguration::ArrayId).size());
    // The font resource registered during the failed import must be gone as well.
    EXPECT_TRUE(ProjectResourceManager::get().getResourceKeys(FontResource).empty());
}

// With numbers 1, 2 and 4 taken, Bold gets 3, the lowest free number, and Other then gets 5.
TEST_F(PanelImportTest, FontsAreNumberedAndTheFirstOfATypeHoldsIt)
{
    // Fonts numbered 1, 2 and 4 are in the project already.
    for (std::uint32_t number : {1u, 2u, 4u}) {
        // Existing fonts are added straight to the store, so the importer has to number around
        // them.
        Archive::ObjectPtr<InterfaceFont> existing(new InterfaceFont);
        existing->number = number;
        std::uint32_t id = 0xFFFFFFFFu;
        Archive::addObject(InterfaceFont::ArrayId, id, existing);
    }
    V1Test::PanelConfiguration panel = onePagePanel(60);
    panel.fonts = {font(1, QStringLiteral("Bold"), QStringLiteral("bold.ttf"), "bold"),
                   font(1, QStringLiteral("Other"), QStringLiteral("other.ttf"), "other"),
                   font(2, QStringLiteral("Empty"), QStringLiteral("none.ttf"), QByteArray())};
    ASSERT_EQ("", import(panel));

    // Bold is the first font of type 1, so the configuration's FontRole1 points at it.
    const auto bold = object<InterfaceFont>(InterfaceFont::ArrayId,
                                            configuration->getFontId(Interface::FontRole1));
    ASSERT_TRUE(bold.hasObject());
    EXPECT_EQ(QStringLiteral("Bold"), bold->name);
    EXPECT_EQ(3u, bold->number);
    EXPECT_EQ(Interface::FontRole1, bold->fontType);
    // The font's bytes are written to the path built from the working folder and its file name,
    // and that path is stored on the object.
    const QString expectedPath = InterfaceFont::fontFilePath(folder.path(), "bold.ttf");
    EXPECT_EQ(expectedPath, bold->path);
    EXPECT_FALSE(bold->resourceId.isNull());
    EXPECT_TRUE(ProjectResourceManager::get().isUsed(bold->resourceId, FontResource));
    QFile written(expectedPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("bold"), written.readAll());

    // The second font of the type is in the project, numbered, without the role.
    const auto fonts = objects<InterfaceFont>(InterfaceFont::ArrayId);
    // Five fonts: the three that already existed, plus Bold and Other; by ascending id, Other
    // comes last.
    ASSERT_EQ(5u, fonts.size());
    EXPECT_EQ(QStringLiteral("Other"), fonts.back()->name);
    EXPECT_EQ(5u, fonts.back()->number);
    // Only Bold takes a role in the header; Other is in the project without one.
    EXPECT_EQ(1u, configuration->header.fonts.size());
    // A font without data is one line and no object.
    EXPECT_EQ(QStringList{QStringLiteral("Font \"Empty\" of touch-panel interface 1 was not "
                                         "imported: it holds no font data")},
              log.errorPaneLines());
}

// 161 fonts are one more than the project holds, so the import fails with the capacity text
// instead of dropping fonts.
TEST_F(PanelImportTest, MoreFontsThanAProjectHoldsCostTheConfigurationOnly)
{
    V1Test::PanelConfiguration panel = onePagePanel(60);
    // The project holds 160 interface fonts.
    for (int i = 0; i < 161; ++i)
        panel.fonts.push_back(font(0, QStringLiteral("F%1").arg(i), QStringLiteral("f.ttf"), "f"));
    EXPECT_EQ("The project cannot hold any more touch-panel pages, controls, page switchers or "
              "fonts",
              import(panel));
    // After discardImported, none of the fonts added before the limit was reached remain.
    importer->discardImported();
    EXPECT_TRUE(objects<InterfaceFont>(InterfaceFont::ArrayId).empty());
}

TEST_F(PanelImportTest, WhenEveryFontNumberIsTakenTheNumberIsNone)
{
    // Numbers 1 to 159 are taken; the new font still fits in the project, but it gets 0xFFFFFFFF
    // as its number.
    for (std::uint32_t number = 1; number < 160; ++number) {
        Archive::ObjectPtr<InterfaceFont> existing(new InterfaceFont);
        existing->number = number;
        std::uint32_t id = 0xFFFFFFFFu;
        Archive::addObject(InterfaceFont::ArrayId, id, existing);
    }
    V1Test::PanelConfiguration panel = onePagePanel(59);
    // A version-59 font record stores no fontType, so the font becomes the main font.
    panel.fonts = {{{"name", QStringLiteral("Late")},
                    {"fileName", QStringLiteral("late.ttf")},
                    {"data", QByteArray("late")}}};
    ASSERT_EQ("", import(panel));
    const auto late = object<InterfaceFont>(InterfaceFont::ArrayId,
                                            configuration->getFontId(Interface::MainFont));
    ASSERT_TRUE(late.hasObject());
    EXPECT_EQ(0xFFFFFFFFu, late->number);
}

TEST_F(PanelImportTest, FontFilesStayInsideTheFontFolder)
{
    // An absolute path to the working folder is refused like the relative escapes, and its log
    // line quotes the full path.
    const QString outside = folder.path() + QStringLiteral("/escaped.ttf");
    const struct
    {
        QString fileName;
        const char *line;
    } refused[] = {
        {QStringLiteral("../escaped.ttf"), "this is not a plain file name: ../escaped.ttf"},
        {QStringLiteral(".."), "this is not a plain file name: .."},
        {outside, nullptr},
        {QStringLiteral("C:\\fonts\\a.ttf"), "this is not a plain file name: C:\\fonts\\a.ttf"},
        {QStringLiteral("sub/a.ttf"), "this is not a plain file name: sub/a.ttf"},
        {QString(""), "this is not a plain file name: "},
    };
    V1Test::PanelConfiguration panel = onePagePanel(60);
    QStringList expected;
    // Every row adds a font named "F" and an expected log line, in the same order as the fonts.
    for (const auto &row : refused) {
        panel.fonts.push_back(font(0, QStringLiteral("F"), row.fileName, "data"));
        expected << QStringLiteral("Font \"F\" of touch-panel interface 1 was not imported: ")
                        + (row.line ? QString::fromUtf8(row.line)
                                    : QStringLiteral("this is not a plain file name: ") + outside);
    }
    // Refused fonts are logged and skipped, but the import still succeeds.
    ASSERT_EQ("", import(panel));
    EXPECT_EQ(expected, log.errorPaneLines());
    EXPECT_TRUE(objects<InterfaceFont>(InterfaceFont::ArrayId).empty());
    // Nothing is written outside the folder, and nothing is written into interfacefonts either.
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_TRUE(
        QDir(folder.path() + QStringLiteral("/interfacefonts")).entryList(QDir::Files).isEmpty());
}

TEST_F(PanelImportTest, AFontWhoseFileCannotBeWrittenIsLeftOut)
{
    // A file stands where the font folder would go.
    QFile blocker(folder.path() + QStringLiteral("/interfacefonts"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    V1Test::PanelConfiguration panel = onePagePanel(60);
    panel.fonts = {font(0, QStringLiteral("Blocked"), QStringLiteral("blocked.ttf"), "data")};
    ASSERT_EQ("", import(panel));

    // The font is logged with its file name and left out, while the rest of the import goes ahead:
    // no font object, no header font, and the page still imported.
    EXPECT_EQ(QStringList{QStringLiteral("Font \"Blocked\" of touch-panel interface 1 was not "
                                         "imported: its file could not be written: "
                                         "blocked.ttf")},
              log.errorPaneLines());
    EXPECT_TRUE(objects<InterfaceFont>(InterfaceFont::ArrayId).empty());
    EXPECT_TRUE(configuration->header.fonts.empty());
    EXPECT_EQ(1u, configuration->pageIds.size());
}

// A and B share a file name but not their bytes, so B is given "font-2.ttf"; C has A's bytes and
// reuses A's file and resource.
TEST_F(PanelImportTest, TwoFontsOfOneFileNameKeepTheirOwnBytes)
{
    V1Test::PanelConfiguration panel = onePagePanel(60);
    panel.fonts = {font(0, QStringLiteral("A"), QStringLiteral("font.ttf"), "first"),
                   font(1, QStringLiteral("B"), QStringLiteral("font.ttf"), "second"),
                   font(2, QStringLiteral("C"), QStringLiteral("font.ttf"), "first")};
    ASSERT_EQ("", import(panel));
    const auto fonts = objects<InterfaceFont>(InterfaceFont::ArrayId);
    ASSERT_EQ(3u, fonts.size());
    EXPECT_EQ(InterfaceFont::fontFilePath(folder.path(), "font.ttf"), fonts[0]->path);
    EXPECT_EQ(InterfaceFont::fontFilePath(folder.path(), "font-2.ttf"), fonts[1]->path);
    // The same bytes share the file.
    EXPECT_EQ(fonts[0]->path, fonts[2]->path);
    EXPECT_EQ(fonts[0]->resourceId, fonts[2]->resourceId);
    QFile second(fonts[1]->path);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("second"), second.readAll());
}

TEST_F(PanelImportTest, FontsOfVersion59AreOneMainFont)
{
    // Before version 60, the type and the count are not stored, so the import does not read the
    // type and the font becomes the main font, numbered 1.
    V1Test::PanelConfiguration panel = onePagePanel(59);
    // The type and the count are not stored before 60.
    panel.fonts = {font(3, QStringLiteral("Main"), QStringLiteral("main.otf"), "main")};
    ASSERT_EQ("", import(panel));
    ASSERT_EQ(1u, configuration->header.fonts.size());
    const auto main = object<InterfaceFont>(InterfaceFont::ArrayId,
                                            configuration->getFontId(Interface::MainFont));
    ASSERT_TRUE(main.hasObject());
    EXPECT_EQ(QStringLiteral("main.otf"), main->getFileName());
    EXPECT_EQ(1u, main->number);

    // A count of 0 from version 60 on ends the record.
    V1Test::PanelConfiguration none = onePagePanel(60);
    ASSERT_EQ("", import(none, 2));
    EXPECT_TRUE(configuration->header.fonts.empty());
}

// The overload that takes a path reads the file itself; a failure would throw out of the test,
// since there is no try here.
TEST_F(PanelImportTest, ImportsFromAFile)
{
    const QString path = folder.path() + QStringLiteral("/panel.wnb");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(V1Test::writePanel(onePagePanel(60)));
    file.close();

    configuration = Archive::ObjectPtr<InterfaceConfiguration>(new InterfaceConfiguration);
    std::uint32_t id = 1;
    Archive::addObject(InterfaceConfiguration::ArrayId, id, configuration);
    InterfaceConfigurationImporter fromFile(folder.path());
    fromFile.import(path, *configuration);
    EXPECT_EQ(QStringLiteral("Panel"), configuration->header.name);
    EXPECT_EQ(1u, configuration->pageIds.size());
}

TEST_F(PanelImportTest, CutOrChangedDataFailsCleanly)
{
    const QByteArray blob = V1Test::writePanel(TouchPanelSamples::lobbyPanel());
    // Imports, discards what was imported, removes the configuration, checks that the interface
    // arrays are empty, and then swaps in a new transaction, so each attempt starts from an empty
    // project.
    auto importAndDiscard = [&](const QByteArray &bytes) {
        const std::string failure = import(bytes);
        importer->discardImported();
        Archive::removeObject(InterfaceConfiguration::ArrayId, configuration);
        // What is left of the transaction is dropped with it; its ids are free again.
        for (std::uint32_t array :
             {InterfaceTheme::ArrayId, InterfacePage::ArrayId, InterfaceControl::ArrayId,
              InterfacePageSwitcher::ArrayId, InterfaceFont::ArrayId})
            EXPECT_TRUE(objects<Archive::ObjectBase>(array).empty()) << "array " << array;
        // The old transaction is ended before the next one is opened.
        edit.reset();
        edit = std::make_unique<Archive::EditContext>(0);
        return failure;
    };
    // The untouched sample has to import cleanly, or the cut and changed runs below would prove
    // nothing.
    ASSERT_EQ("", importAndDiscard(blob));
    // Every cut ends in a failure with one of the reader's texts, and leaves nothing.
    for (int size = 0; size < blob.size(); ++size) {
        const std::string failure = importAndDiscard(blob.left(size));
        EXPECT_FALSE(failure.empty()) << "cut at " << size;
    }
    // Any byte changed: read or refused, never more.
    for (int offset = 0; offset < blob.size(); ++offset) {
        QByteArray changed = blob;
        // XOR with 0xFF flips every bit, so the byte always differs; the result is ignored, and
        // only the emptiness checks inside the lambda apply.
        changed[offset] = static_cast<char>(changed[offset] ^ 0xFF);
        importAndDiscard(changed);
    }
}
