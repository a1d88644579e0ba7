/*
 * Tests panel storage over a temporary project database in two parts: which theme skins a
 * configuration's pages use, and how interface fonts take part in the project resource registry.
 * For fonts, the tests cover how they are collected as references, counted, embedded, given a new
 * key when their file changes, and extracted to a folder. PanelStore opens a scoped database built
 * from panelArrays for each test. FontResources adds a process-wide registry that is reset around
 * each test and pointed at a temporary working folder. Objects are added inside an
 * Archive::EditContext, and the tests read them back with Archive::get after commit.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "interface/interface_configuration.h"
#include "interface/interface_controls.h"
#include "interface/interface_font.h"
#include "interface/interface_page.h"
#include "interface/interface_theme.h"
#include "interface_test_support.h"
#include "model/object_folder.h"
#include "model/project_records.h"
#include "model/project_resources.h"
#include "model/resource_references.h"
#include "project_store/schema/project_schema.h"

namespace {

using ModelTest::addAt;
using ModelTest::writeFile;

// A database with the arrays of a project that panels and their resources live in.
const Archive::ArrayInitialiser panelArrays[] = {
    {0, 0x80000000u, QStringLiteral("misc"), 15},
    {7, 0x80000000u, QStringLiteral("media_clip"), 256},
    {22, 0x80000000u, QStringLiteral("interface_configuration"), 40},
    {23, 0x80000000u, QStringLiteral("layout"), 64},
    {24, 0x80000000u, QStringLiteral("interface_page"), 10240},
    {25, 0x80000000u, QStringLiteral("interface_page_switcher"), 10240},
    {26, 0x80000000u, QStringLiteral("interface_control"), 163840},
    {27, 0x80000000u, QStringLiteral("interface_theme"), 40},
    {39, 0x80000000u, QStringLiteral("interface_font"), 160},
    {0xFFFFFFFFu, 0, QString(), 0},
};

class PanelStore : public ::testing::Test
{
protected:
    // Each test gets a fresh database made from panelArrays, which lasts as long as the fixture.
    PanelStore() : db(panelArrays) {}

    ModelTest::ScopedProjectDatabase db;
};

// Makes a new control of the given kind, placed on pageId with the named skin; the tests hand the
// result straight to addAt.
template <class Control>
Control *controlOn(std::uint32_t pageId, const char *skinName)
{
    auto *control = new Control;
    control->pageId = pageId;
    control->skinName = QLatin1String(skinName);
    return control;
}

TEST_F(PanelStore, SkinsInUse)
{
    InterfaceConfiguration configuration;
    EXPECT_TRUE(configuration.getSkinsInUse().empty()) << "no theme";
    // The id is set before anything is stored under it, so the second check covers a theme id with
    // nothing behind it.
    configuration.themeId = 5;
    EXPECT_TRUE(configuration.getSkinsInUse().empty()) << "a theme id that names no theme";

    {
        Archive::EditContext ctx;
        auto *theme = new InterfaceTheme;
        // The theme has Blue skins for buttons, labels and clocks, plus a Red button skin, but no
        // slider skin at all.
        for (const auto type : {Interface::ButtonItem, Interface::LabelItem, Interface::ClockItem})
            theme->addSkin(type, QStringLiteral("Blue"));
        theme->addSkin(Interface::ButtonItem, QStringLiteral("Red"));
        addAt(InterfaceTheme::ArrayId, 5, theme);

        auto *first = new InterfacePage;
        first->controlIds = {10, 11, 12, 13, 99}; // 99 names no control
        addAt(InterfacePage::ArrayId, 1, first);
        auto *second = new InterfacePage;
        second->controlIds = {20, 21, 22};
        addAt(InterfacePage::ArrayId, 2, second);

        // Page 1 has a Red button, a Blue button, a button with no skin and a Blue label; page 2
        // has a Red button, a Blue slider and a Blue clock.
        addAt(InterfaceControl::ArrayId, 10, controlOn<InterfaceButton>(1, "Red"));
        addAt(InterfaceControl::ArrayId, 11, controlOn<InterfaceButton>(1, "Blue"));
        addAt(InterfaceControl::ArrayId, 12, controlOn<InterfaceButton>(1, "")); // no skin
        addAt(InterfaceControl::ArrayId, 13, controlOn<InterfaceLabel>(1, "Blue"));
        addAt(InterfaceControl::ArrayId, 20, controlOn<InterfaceButton>(2, "Red"));
        addAt(InterfaceControl::ArrayId, 21, controlOn<InterfaceSlider>(2, "Blue")); // theme lacks
        addAt(InterfaceControl::ArrayId, 22, controlOn<InterfaceClock>(2, "Blue"));
        ctx.commit();
    }
    // Read after commit so that the expected entries hold the very skin pointers stored in the
    // theme; the comparison below is by pointer.
    Archive::ConstObjectPtr<InterfaceTheme> theme = Archive::get(InterfaceTheme::ArrayId, 5);
    auto skin = [&](Interface::ThemedItemType type, const char *name) {
        return theme->getItemSkin(type, QLatin1String(name));
    };

    // Pages are visited in this list's order, so page 2's controls are found before page 1's; id 7
    // is skipped.
    configuration.pageIds = {2, 7, 1}; // page 7 is missing
    const InterfaceConfiguration::SkinsInUse skins = configuration.getSkinsInUse();
    // Copied into a vector so the result's iteration order can be compared with the ordered
    // expectation.
    std::vector<std::pair<Interface::ThemedItemType, const InterfaceSkin *>> listed(skins.begin(),
                                                                                    skins.end());
    // Trace: buttons are found as Red (20), Red (10), Blue (11), and listing the last found first
    // gives Blue, Red, Red, with the duplicate Red kept. The slider (21) is dropped because the
    // theme has no slider skin, and the skinless button (12) and missing control 99 add nothing.
    const std::vector<std::pair<Interface::ThemedItemType, const InterfaceSkin *>> expected = {
        // Buttons in the order found (page 2, then page 1), the last found first.
        {Interface::ButtonItem, skin(Interface::ButtonItem, "Blue")},
        {Interface::ButtonItem, skin(Interface::ButtonItem, "Red")},
        {Interface::ButtonItem, skin(Interface::ButtonItem, "Red")},
        {Interface::LabelItem, skin(Interface::LabelItem, "Blue")},
        {Interface::ClockItem, skin(Interface::ClockItem, "Blue")},
    };
    EXPECT_EQ(expected, listed);
}

// The process-wide resource registry over the panel database; emptied around every test.
class FontResources : public PanelStore
{
protected:
    void SetUp() override
    {
        // The registry is a single shared instance, so state left by an earlier test is cleared
        // before this one starts.
        registry().deactivateProject();
        registry().changedResources.clear();
        registry().reloadKeys.clear();
        // working is built before SetUp runs, so its path is already valid here.
        registry().workingFolder = working.path();
    }
    void TearDown() override
    {
        // The working folder is cleared because working's directory is removed when the fixture is
        // destroyed.
        registry().deactivateProject();
        registry().workingFolder.clear();
    }

    static ProjectResourceManager &registry() { return ProjectResourceManager::get(); }

    // A font file in the working folder's font folder, known to the registry, with a font
    // that refers to it.
    std::uint32_t addFont(const char *fileName, const QByteArray &content, std::uint32_t number)
    {
        // The file is written first so the registry can give a key to an existing file; the font
        // keeps both that key and the path.
        const QString path = writeFile(
            InterfaceFont::fontFilePath(working.path(), QLatin1String(fileName)), content);
        auto *font = new InterfaceFont;
        font->number = number;
        font->resourceId = registry().getResourceKey(path);
        font->path = path;
        // Returns the id the font was stored under: in FontsAreWalkedAfterTheOtherReferences, the
        // first font added gets id 0 and the next gets id 1.
        return addAt(InterfaceFont::ArrayId, 0xFFFFFFFFu, font);
    }

    const InterfaceFont *font(std::uint32_t id)
    {
        // The pointer comes from held, which each call replaces, so use a result before calling
        // font again.
        held = Archive::get(InterfaceFont::ArrayId, id);
        return held.get();
    }

    QTemporaryDir working;
    Archive::ConstObjectPtr<InterfaceFont> held;
};

// Fonts come after the other references, in font id order, and each is named from its number
// rather than its file name.
TEST_F(FontResources, FontsAreWalkedAfterTheOtherReferences)
{
    {
        Archive::EditContext ctx;
        // Project properties sit at array 0, id 0; only the clip's entry at index 1 is checked
        // among the non-font references.
        addAt(0, 0, new ProjectProperties);
        auto *clip = new MediaClip;
        clip->name = QStringLiteral("Intro");
        addAt(MediaClip::ArrayId, 0, clip);
        addFont("b.ttf", "b", 4);
        addFont("a.ttf", "a", 2);
        ctx.commit();
    }
    const auto refs = Quorvel::collectResourceReferences(db.id, false);
    // The four references are the properties entry, the clip and the two fonts.
    ASSERT_EQ(4u, refs.size());
    EXPECT_EQ(Quorvel::MediaClipResourceType, refs[1].type);
    for (std::size_t i = 2; i < 4; ++i) {
        EXPECT_EQ(InterfaceFont::ArrayId, refs[i].arrayId);
        // b.ttf was added first, so it has id 0 and sits at index 2 ahead of a.ttf.
        EXPECT_EQ(i - 2, refs[i].objectId);
        EXPECT_EQ(8u, refs[i].type);
        EXPECT_EQ(font(refs[i].objectId)->resourceId, refs[i].key);
        EXPECT_EQ(font(refs[i].objectId)->path, refs[i].path);
    }
    // b.ttf was given number 4, so its name is "Font 4" even though it was added before a.ttf.
    EXPECT_EQ(QStringLiteral("Font 4"), refs[2].name);
    EXPECT_EQ(QStringLiteral("Font 2"), refs[3].name);
}

TEST_F(FontResources, UsedFontsAreCountedAndEmbedded)
{
    std::uint32_t used = 0;
    {
        Archive::EditContext ctx;
        addAt(0, 0, new ProjectProperties);
        used = addFont("used.ttf", "used font", 1);
        ctx.commit();
    }
    // This file gets a registry key but no font refers to it, so nothing should count it as used.
    const QString unusedPath = writeFile(
        InterfaceFont::fontFilePath(working.path(), QStringLiteral("unused.ttf")), "unused font");
    const QUuid unusedKey = registry().getResourceKey(unusedPath);
    const QUuid usedKey = font(used)->resourceId;

    // Activating walks the project's references and counts each font in usage slot 3.
    ProjectResources::activateProject(registry());
    ASSERT_NE(nullptr, registry().findEntry(usedKey));
    EXPECT_EQ(1u, registry().findEntry(usedKey)->usage[3]) << "type 8 is bit 3";
    EXPECT_EQ(0u, registry().findEntry(unusedKey)->usage[3]);

    // Embedding for the package copies the used font only, under its key.
    registry().copyResourcesToWorkingFolder(working.path(), ResourceTypes(FontResource));
    const QDir resources(working.filePath(Quorvel::projectResourcesFolderName));
    EXPECT_EQ(QStringList{usedKey.toString() + QStringLiteral(".ttf")},
              resources.entryList(QDir::Files));
}

TEST_F(FontResources, AChangedFontFileGetsANewKey)
{
    std::uint32_t id = 0;
    {
        Archive::EditContext ctx;
        addAt(0, 0, new ProjectProperties);
        id = addFont("f.ttf", "old glyphs", 6);
        ctx.commit();
    }
    const QUuid oldKey = font(id)->resourceId;
    // The same path gets new content, so the key stored on the font no longer matches the file.
    writeFile(font(id)->path, "new glyphs, more of them");

    // Indexing compares each used file with its key and lists mismatches as changed, named and
    // typed like the reference.
    ProjectResources::indexUsedResources(registry(), db.id);
    ASSERT_EQ(1u, registry().changedResources.size());
    EXPECT_EQ(QStringLiteral("Font 6"), registry().changedResources.front().name);
    EXPECT_EQ(std::uint8_t(FontResource), registry().changedResources.front().type);
    {
        Archive::EditContext ctx;
        // The font object's key is changed, so the reload runs inside an edit context that is
        // committed afterwards.
        EXPECT_TRUE(ProjectResources::reloadChangedResources(registry(), db.id));
        ctx.commit();
    }
    EXPECT_NE(oldKey, font(id)->resourceId);
    EXPECT_TRUE(registry().isResourceIdentical(font(id)->path, font(id)->resourceId));
}

TEST_F(FontResources, ExtractionRepointsFonts)
{
    std::uint32_t id = 0;
    {
        Archive::EditContext ctx;
        addAt(0, 0, new ProjectProperties);
        id = addFont("f.ttf", "glyphs", 1);
        ctx.commit();
    }
    // Usage is marked directly instead of activating the project, which is enough for the copy
    // step to include this font.
    registry().modifyUsage(font(id)->resourceId, FontResource, true);
    registry().copyResourcesToWorkingFolder(working.path(), ResourceTypes(FontResource));
    QTemporaryDir target;
    {
        Archive::EditContext ctx;
        ProjectResources::extractResourcesFromWorkingFolder(registry(), ResourceTypes(FontResource),
                                                            target.path());
        ctx.commit();
    }
    // After extraction the font points at the target folder under its original file name, and the
    // file's content is unchanged.
    EXPECT_EQ(QDir(target.path()).absoluteFilePath("f.ttf"), font(id)->path);
    QFile copy(font(id)->path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("glyphs"), copy.readAll());
}

} // namespace
