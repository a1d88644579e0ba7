/*
 * Tests the templates that seed new interfaces and pages, the editor states that remember the last
 * templates used, and the timeline view state. A page template (NewInterfacePageData) or interface
 * template (NewInterfaceData) is built from records read out of a scoped project database. The
 * records come from a configuration, its pages, a page switcher and a font. The tests check how
 * missing records are handled and how ids are cleared from stored templates. They also cover
 * binary and text round trips, which fields loading adds to or replaces, the stream versions that
 * gate fields, and class registration.
 */
#include <gtest/gtest.h>

#include <memory>

#include "frelm_core/stream_containers.h"
#include "frelm_core/tag_registry.h"
#include "interface/editor_state/interface_editor_states.h"
#include "interface/editor_state/new_interface_data.h"
#include "interface/interface_configuration.h"
#include "interface/interface_font.h"
#include "interface/interface_page.h"
#include "interface_test_support.h"
#include "project_store/schema/class_registration.h"
#include "support/byte_compare.h"

namespace {

using ModelTest::addAt;
using ModelTest::CurrentVersion;

// Arrays the fixture's database is opened with, one for each interface type the fixture stores,
// plus a final entry with no name.
const Archive::ArrayInitialiser panelArrays[] = {
    {22, 0x80000000u, QStringLiteral("interface_configuration"), 40},
    {24, 0x80000000u, QStringLiteral("interface_page"), 10240},
    {25, 0x80000000u, QStringLiteral("interface_page_switcher"), 10240},
    {39, 0x80000000u, QStringLiteral("interface_font"), 160},
    {0xFFFFFFFFu, 0, QString(), 0},
};

// Two stops at 0 and 1 give a non-null gradient, and tests compare it by value against a fresh
// call.
Gradient sampleGradient()
{
    Gradient gradient;
    gradient.setName(QStringLiteral("Dusk"));
    GradientStops stops;
    stops.insert(GradientStop{0.0, RGBData{1, 2, 3, 255, 128, 0x1F}});
    stops.insert(GradientStop{1.0, RGBData{4, 5, 6, 255, 128, 0x1F}});
    gradient.setStops(stops);
    return gradient;
}

// A project with one configuration (id 1) of three pages: page 10, its start page, with a
// gradient and a page switcher (id 30); page 11 with three navigation buttons of its own;
// page 12 with neither. Its main font is font 5.
class NewInterfaceTemplates : public ::testing::Test
{
protected:
    // Every record is added inside one edit context and committed at the end, so the Archive::get
    // calls in the tests see all of them.
    NewInterfaceTemplates() : db(panelArrays)
    {
        Archive::EditContext edit(db.id);
        auto *configuration = new InterfaceConfiguration;
        configuration->header.name = QStringLiteral("Lobby");
        configuration->header.orientation = Interface::Portrait;
        // Templates list pages in this order and skip the missing 99, so the expected order is
        // Plain, Start, Buttons.
        configuration->pageIds = {12, 10, 11, 99}; // 99 does not exist
        // Switcher 31 is listed here but never stored, which the test at 146 relies on.
        configuration->pageSwitcherIds = {30, 31};
        configuration->homePageId = 10;
        // Font 5 is stored below, and the interface template copies its name and path.
        configuration->setFontId(Interface::MainFont, 5);
        addAt(InterfaceConfiguration::ArrayId, 1, configuration);

        auto *start = new InterfacePage;
        start->name = QStringLiteral("Start");
        start->number = 1;
        start->optionIdA = 0xA;
        start->backgroundColour = QStringLiteral("#ff0000");
        // Both a colour and a gradient are set, but the template keeps the gradient and reports
        // #000000 as the colour.
        start->backgroundGradient = sampleGradient();
        start->optionIdB = 0xB;
        start->optionCode = 4;
        start->optionText = QStringLiteral("text");
        start->controlIds = {100, 101};
        // The navigation settings of this page's template come from switcher 30, not from the
        // page's own buttons.
        start->pageSwitcherId = 30;
        start->configurationId = 1;
        addAt(InterfacePage::ArrayId, 10, start);

        auto *buttons = new InterfacePage;
        buttons->name = QStringLiteral("Buttons");
        buttons->backgroundColour = QStringLiteral("#00ff00");
        buttons->configurationId = 1;
        buttons->navigationButtons.position = Interface::Left;
        buttons->navigationButtons.styleCode = 7;
        buttons->navigationButtons.buttons = {1, 3, 2};
        addAt(InterfacePage::ArrayId, 11, buttons);

        auto *plain = new InterfacePage;
        plain->name = QStringLiteral("Plain");
        plain->configurationId = 1;
        plain->navigationButtons.position = Interface::Top; // no buttons: not taken
        addAt(InterfacePage::ArrayId, 12, plain);

        auto *pageSwitcher = new InterfacePageSwitcher;
        pageSwitcher->position = Interface::Bottom;
        pageSwitcher->styleCode = 5;
        addAt(InterfacePageSwitcher::ArrayId, 30, pageSwitcher);

        auto *font = new InterfaceFont;
        font->name = QStringLiteral("Sans");
        font->path = QStringLiteral("/work/fonts/sans.ttf");
        addAt(InterfaceFont::ArrayId, 5, font);
        // Nothing is visible to the tests until this commit.
        edit.commit();
    }

    // Reads the committed page and builds its template; the page is dereferenced, so the id must
    // be stored.
    static NewInterfacePageData templateOfPage(std::uint32_t pageId)
    {
        const Archive::ConstObjectPtr<InterfacePage> page =
            Archive::get(InterfacePage::ArrayId, pageId);
        return NewInterfacePageData(*page);
    }

    ModelTest::ScopedProjectDatabase db;
};

TEST_F(NewInterfaceTemplates, APageTemplateCopiesItsPage)
{
    // Page 10 is the configuration's home page, so its template is marked as the start page.
    const NewInterfacePageData start = templateOfPage(10);
    EXPECT_EQ(QStringLiteral("Start"), start.name);
    EXPECT_EQ(1u, start.number);
    EXPECT_EQ(0xAu, start.setting1);
    EXPECT_EQ(0xBu, start.setting2);
    EXPECT_EQ(4, start.setting3);
    EXPECT_EQ(QStringLiteral("text"), start.text1);
    EXPECT_TRUE(start.isStartPage);
    EXPECT_EQ(sampleGradient(), start.backgroundGradient);
    // The page's own colour was "#ff0000"; with a gradient present the template gives "#000000"
    // instead.
    EXPECT_EQ(QStringLiteral("#000000"), start.backgroundColour); // a gradient background
    EXPECT_EQ(30u, start.pageSwitcherId);
    // Bottom and 5 are the position and style code of switcher 30, not anything set on the page.
    EXPECT_EQ(Interface::Bottom, start.navigationSetting1); // from the page switcher
    EXPECT_EQ(5, start.navigationSetting2);
    EXPECT_EQ((std::set<std::uint32_t>{100, 101}), start.controlIds);
    // The start page has no navigation buttons, and data1 and value1 are left at their defaults.
    EXPECT_TRUE(start.navigationButtons.empty());
    EXPECT_TRUE(start.data1.isEmpty());
    EXPECT_EQ(0, start.value1);

    const NewInterfacePageData buttons = templateOfPage(11);
    EXPECT_FALSE(buttons.isStartPage);
    EXPECT_EQ(QStringLiteral("#00ff00"), buttons.backgroundColour);
    EXPECT_TRUE(buttons.backgroundGradient.isNull());
    // Page 11 sets no switcher, so the id stays 0xFFFFFFFFu, and the settings come from the page's
    // buttons.
    EXPECT_EQ(0xFFFFFFFFu, buttons.pageSwitcherId);
    EXPECT_EQ(Interface::Left, buttons.navigationSetting1); // from its own buttons
    EXPECT_EQ(7, buttons.navigationSetting2);
    // Buttons 1, 3, 2 keep their order and each gets 0 as its second field.
    EXPECT_EQ((std::vector<NavigationButtonData>{{1, 0}, {3, 0}, {2, 0}}),
              buttons.navigationButtons);

    const NewInterfacePageData plain = templateOfPage(12);
    // Page 12 has a position but no buttons, so both navigation settings stay 0 rather than taking
    // Top.
    EXPECT_EQ(0, plain.navigationSetting1);
    EXPECT_EQ(0, plain.navigationSetting2);
    EXPECT_TRUE(plain.navigationButtons.empty());
}

// A page that is not stored, whose configuration 7 and switcher 31 are both missing.
TEST_F(NewInterfaceTemplates, MissingConfigurationAndPageSwitcher)
{
    InterfacePage page;
    page.configurationId = 7;
    page.setObjectId(10);
    page.pageSwitcherId = 31; // listed by the configuration but not stored
    // Id 10 is the home page of configuration 1, but this page points at configuration 7, so it is
    // not a start page.
    const NewInterfacePageData fromPage(page);
    EXPECT_FALSE(fromPage.isStartPage);
    // The switcher id is copied even though no switcher 31 is stored; only its settings fall back
    // to 0.
    EXPECT_EQ(31u, fromPage.pageSwitcherId);
    EXPECT_EQ(0, fromPage.navigationSetting1);
    EXPECT_EQ(0, fromPage.navigationSetting2);

    // No configuration 8 is stored, so the template equals a default one.
    const NewInterfaceData missing(8);
    EXPECT_EQ(NewInterfaceData(), missing);
}

TEST_F(NewInterfaceTemplates, AnInterfaceTemplateCopiesItsConfiguration)
{
    // The template is built from configuration 1 with its pages, switcher ids and main font.
    const NewInterfaceData data(1);
    EXPECT_EQ(QStringLiteral("Lobby"), data.name);
    EXPECT_EQ(Interface::Portrait, data.orientation);
    EXPECT_EQ(QStringLiteral("/work/fonts/sans.ttf"), data.fontFile);
    EXPECT_EQ(QStringLiteral("Sans"), data.fontName);
    EXPECT_TRUE(data.extraText.isEmpty());
    ASSERT_EQ(3u, data.pages.size()); // the missing page left out
    EXPECT_EQ(QStringLiteral("Plain"), data.pages[0].name);
    EXPECT_EQ(QStringLiteral("Start"), data.pages[1].name);
    EXPECT_TRUE(data.pages[1].isStartPage);
    EXPECT_EQ(QStringLiteral("Buttons"), data.pages[2].name);
    // Switcher ids are copied as listed, including 31, which is not stored.
    EXPECT_EQ((std::set<std::uint32_t>{30, 31}), data.pageSwitcherIds);

    // Without its font, and without pages.
    {
        Archive::EditContext edit(db.id);
        Archive::ObjectPtr<InterfaceConfiguration> configuration =
            Archive::getMod(InterfaceConfiguration::ArrayId, 1);
        // The font id is set to 0xFFFFFFFFu and then to 6; font 6 is not stored, so the font
        // fields come out empty.
        configuration->setFontId(Interface::MainFont, 0xFFFFFFFFu);
        configuration->setFontId(Interface::MainFont, 6);
        // With no page ids, the template holds no pages, unlike a default template, which holds
        // one.
        configuration->pageIds.clear();
        edit.commit();
    }
    const NewInterfaceData withoutFont(1);
    EXPECT_TRUE(withoutFont.fontFile.isEmpty());
    EXPECT_TRUE(withoutFont.fontName.isEmpty());
    EXPECT_TRUE(withoutFont.pages.empty());
}

TEST(NewInterfacePageData, RemovingPageAndPageSwitcherIds)
{
    NewInterfacePageData data;
    // The second field of each button is its page id, and the id 7 occurs twice.
    data.navigationButtons = {{3, 7}, {1, 7}, {3, 8}, {3, 7}};
    data.pageSwitcherId = 4;
    // Every button pointing at page 7 gets 0xFFFFFFFFu, while buttons for page 8 and the button
    // for page 1 are left as they were.
    data.removePageId(7);
    EXPECT_EQ(
        (std::vector<NavigationButtonData>{{3, 0xFFFFFFFFu}, {1, 7}, {3, 8}, {3, 0xFFFFFFFFu}}),
        data.navigationButtons);
    // Removing an id that does not match leaves the switcher id unchanged.
    data.removePageSwitcherId(5);
    EXPECT_EQ(4u, data.pageSwitcherId);
    data.removePageSwitcherId(4);
    EXPECT_EQ(0xFFFFFFFFu, data.pageSwitcherId);
}

// The page template's layout, a default one byte by byte.
TEST(NewInterfacePageData, StreamBytes)
{
    NewInterfacePageData data;
    data.navigationButtons = {{3, 0x10}};
    // Only the one button differs from a default template, and its page id 0x10 is visible at the
    // end of the bytes.
    EXPECT_TRUE(sameBytes(hexBytes("FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF" // name, 1, data1, number
                                   "00 FFFFFFFF"                         // start page, colour
                                   "FFFFFFFF 00000000"                   // null gradient
                                   "FFFFFFFF 02 FFFFFFFF FFFFFFFF"       // 2, 3, data2, text1
                                   "00 00 00000000 FFFFFFFF"             // navigation, value1
                                   "0009 00000000"                       // control ids
                                   "0006 00000001 0110 03 00000010"),    // one button (272)
                          InterfaceTest::valueBytes(data)));
}

// Loading keeps the control ids held and replaces the buttons; a whole interface template
// replaces its pages.
TEST(NewInterfacePageData, LoadingAddsControlIdsAndReplacesButtons)
{
    NewInterfacePageData saved;
    saved.controlIds = {2, 3};
    saved.navigationButtons = {{1, 0}};
    NewInterfacePageData loaded;
    loaded.controlIds = {1, 2};
    loaded.navigationButtons = {{3, 9}, {3, 8}};
    // Loads saved into a template that already holds values.
    InterfaceTest::loadValue(loaded, InterfaceTest::valueBytes(saved));
    // Control ids from the bytes are added to those held, giving {1, 2, 3} from {1, 2} and {2, 3}.
    EXPECT_EQ((std::set<std::uint32_t>{1, 2, 3}), loaded.controlIds);
    // Buttons are not merged: the two held buttons are replaced by the single saved one.
    EXPECT_EQ(saved.navigationButtons, loaded.navigationButtons);

    const NewInterfaceData defaults;
    // A default interface template holds one default page.
    ASSERT_EQ(1u, defaults.pages.size());
    NewInterfaceData interface;
    interface.pages.resize(3);
    interface.pages[0].name = QStringLiteral("gone");
    interface.pageSwitcherIds = {9};
    // The three held pages, including the one named "gone", are replaced by the saved single page.
    InterfaceTest::loadValue(interface, InterfaceTest::valueBytes(defaults));
    ASSERT_EQ(1u, interface.pages.size());
    EXPECT_EQ(NewInterfacePageData(), interface.pages[0]);
    // The held switcher ids survive, because the saved default set adds nothing to them.
    EXPECT_EQ(std::set<std::uint32_t>{9}, interface.pageSwitcherIds);
}

TEST(NewInterfaceData, RoundTripsInBothForms)
{
    NewInterfaceData data;
    data.name = QStringLiteral("Panel");
    data.orientation = 2;
    data.fontFile = QStringLiteral("f.ttf");
    data.fontName = QStringLiteral("F");
    data.extraText = QStringLiteral("x");
    data.pages.resize(2);
    // The second page gets every field set, and it is then copied into the first so both pages
    // carry full data.
    NewInterfacePageData &page = data.pages[1];
    page.name = QStringLiteral("P");
    page.data1 = QByteArray("\x01\x02", 2);
    page.data2 = QByteArray("\x03", 1);
    page.backgroundColour = QStringLiteral("#000000");
    page.backgroundGradient = sampleGradient();
    page.text1 = QStringLiteral("t");
    page.value1 = 1;
    page.navigationSetting1 = 3;
    page.controlIds = {5};
    page.navigationButtons = {{3, 4}};
    data.pages[0] = page;
    data.pageSwitcherIds = {1, 2};

    NewInterfaceData binary;
    // The binary form must reproduce the record exactly.
    InterfaceTest::loadValue(binary, InterfaceTest::valueBytes(data));
    EXPECT_EQ(data, binary);
    NewInterfaceData text;
    // The text form must reproduce the same record.
    InterfaceTest::textRoundTripValue(data, text);
    EXPECT_EQ(data, text);
}

TEST(InterfaceManagerState, TheStoredInterfaceTemplateHoldsOneDefaultPage)
{
    InterfaceManagerState state;
    // Whether three pages or none are given, the stored template is checked the same way.
    for (const std::size_t pageCount : {3u, 0u}) {
        NewInterfaceData data;
        data.name = QStringLiteral("Last");
        data.pages.assign(pageCount, NewInterfacePageData());
        for (NewInterfacePageData &page : data.pages)
            page.name = QStringLiteral("page");
        data.pageSwitcherIds = {4};
        // The name and switcher ids are kept, but the pages are replaced by one default page.
        state.setLastNewInterfaceData(data);
        EXPECT_EQ(QStringLiteral("Last"), state.getInterfaceData().name);
        EXPECT_EQ(std::set<std::uint32_t>{4}, state.getInterfaceData().pageSwitcherIds);
        ASSERT_EQ(1u, state.getInterfaceData().pages.size()) << pageCount;
        EXPECT_EQ(NewInterfacePageData(), state.getInterfaceData().pages[0]);
    }
}

TEST_F(NewInterfaceTemplates, TheStoredPageTemplateMayTakeItsPagesSwitcher)
{
    InterfaceManagerState state;
    NewInterfacePageData data;
    data.pageSwitcherId = 77;
    data.value1 = 1;
    // With value1 set and page 10 stored, the stored template takes page 10's switcher, 30, in
    // place of 77.
    state.setLastNewPageData(1, data, 10);
    EXPECT_EQ(30u, state.getInterfacePageData(1).pageSwitcherId);

    // When the page is missing, the template is stored unchanged.
    state.setLastNewPageData(2, data, 4000); // no such page
    EXPECT_EQ(data, state.getInterfacePageData(2));
    // With value1 at 0, the template is stored unchanged even though page 10 exists.
    data.value1 = 0;
    state.setLastNewPageData(3, data, 10);
    EXPECT_EQ(data, state.getInterfacePageData(3));
    data.value1 = 1;
    // Page 12 has no switcher, so the stored template gets 0xFFFFFFFFu.
    state.setLastNewPageData(4, data, 12); // a page without a switcher
    EXPECT_EQ(0xFFFFFFFFu, state.getInterfacePageData(4).pageSwitcherId);

    // The page as the calling thread's transaction sees it.
    Archive::EditContext edit(db.id);
    Archive::ObjectPtr<InterfacePage> page = Archive::getMod(InterfacePage::ArrayId, 12);
    // The change is not committed, but it is seen within this edit context, so the template takes
    // 31.
    page->pageSwitcherId = 31;
    state.setLastNewPageData(5, data, 12);
    EXPECT_EQ(31u, state.getInterfacePageData(5).pageSwitcherId);
}

TEST(InterfaceManagerState, PageTemplatesById)
{
    InterfaceManagerState state;
    // An unknown id returns the shared static default and adds no entry, so both calls give the
    // same address.
    const NewInterfacePageData &first = state.getInterfacePageData(6);
    const NewInterfacePageData &second = state.getInterfacePageData(6);
    EXPECT_EQ(&InterfaceManagerState::nullInterfacePageData, &first);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(NewInterfacePageData(), first);
    EXPECT_TRUE(state.lastNewPageData.empty());

    NewInterfacePageData data;
    data.pageSwitcherId = 3;
    data.navigationButtons = {{3, 8}};
    state.lastNewPageData[6] = data;
    // The first argument selects the template, so clearing ids in template 7 leaves template 6
    // untouched.
    state.removePageId(7, 8);
    state.removePageSwitcherId(7, 3);
    EXPECT_EQ(data, state.getInterfacePageData(6));
    // Clearing ids in template 6 sets its button's page id and its switcher id to 0xFFFFFFFFu.
    state.removePageId(6, 8);
    state.removePageSwitcherId(6, 3);
    EXPECT_EQ(0xFFFFFFFFu, state.getInterfacePageData(6).pageSwitcherId);
    EXPECT_EQ(0xFFFFFFFFu, state.getInterfacePageData(6).navigationButtons[0].pageId);
    // Removing template 9, which is not stored, has no effect; removing 6 empties the map.
    state.removeInterfacePageData(9);
    state.removeInterfacePageData(6);
    EXPECT_TRUE(state.lastNewPageData.empty());
}

// Writes the tabs and current tab 2, then the interface template from version 107 and the page
// templates map from version 75, matching the gates the loader applies.
QByteArray interfaceManagerBytes(std::uint16_t version)
{
    return InterfaceTest::binaryBytes([&](OutStream &out) {
        out << std::vector<std::uint32_t>{1, 2} << 2u;
        if (version >= 107) {
            NewInterfaceData data;
            data.name = QStringLiteral("Last");
            writeObject(out, data);
        }
        if (version >= 75) {
            NewInterfacePageData page;
            page.name = QStringLiteral("Page");
            out << std::map<std::uint32_t, NewInterfacePageData>{{4, page}};
        }
    });
}

// Page templates from version 75, the interface template from 107.
TEST(InterfaceManagerState, VersionGates)
{
    for (const std::uint16_t version : {74, 75, 106, 107}) {
        InterfaceManagerState state;
        // Bytes written for a version are loaded as that same version, so each gate is tested at
        // the last version before it and at the first version it covers.
        ModelTest::loadBytes(state, interfaceManagerBytes(version), version);
        EXPECT_EQ(2u, state.currentTab) << version;
        EXPECT_EQ(version >= 107 ? QStringLiteral("Last") : QString(),
                  state.getInterfaceData().name)
            << version;
        // The stored interface template holds one page whether or not it was read.
        EXPECT_EQ(1u, state.getInterfaceData().pages.size()) << version;
        EXPECT_EQ(version >= 75 ? QStringLiteral("Page") : QString(),
                  state.getInterfacePageData(4).name)
            << version;
    }
}

TEST(TimelineViewState, PresetLibraryFilter)
{
    TimelineViewState state;
    // Each row type is kept as a 16-bit value, in the order given.
    state.setPresetLibraryFilter(
        {TimelineRowType::GroupsRow, TimelineRowType::DaliRow, TimelineRowType::OverlayRow});
    EXPECT_EQ((std::vector<TimelineRowType>{TimelineRowType::GroupsRow, TimelineRowType::DaliRow,
                                            TimelineRowType::OverlayRow}),
              state.getPresetLibraryFilter());
    // The saved state ends with the filter list.
    EXPECT_TRUE(ModelTest::savedBytes(state).endsWith(hexBytes("0006 00000003 0000 0003 0005")));

    // A value beyond 16 bits keeps its low 16 bits.
    state.setPresetLibraryFilter({static_cast<TimelineRowType>(0x10002)});
    // 0x10002 is stored as 2.
    EXPECT_EQ(std::vector<std::uint16_t>{2}, state.presetLibraryFilter);
}

TEST(TimelineViewState, Transforms)
{
    TimelineViewState state;
    TimelineTransformData transform{1, 2};
    // An unknown id returns false and leaves the output untouched.
    EXPECT_FALSE(state.getTransform(4, transform));
    EXPECT_EQ((TimelineTransformData{1, 2}), transform);
    // Unset is read back as 0x7FFFFFFF.
    state.setTransform(4, TimelineTransformData{5, TimelineTransformData::Unset});
    ASSERT_TRUE(state.getTransform(4, transform));
    EXPECT_EQ((TimelineTransformData{5, 0x7FFFFFFF}), transform);
    // Removing id 9, which is not stored, has no effect.
    state.removeTransform(9);
    state.removeTransform(4);
    EXPECT_TRUE(state.transforms.empty());
}

// The filter from version 106; a timeline held twice keeps the transform read last.
TEST(TimelineViewState, VersionGatesAndRepeatedIds)
{
    for (const std::uint16_t version : {105, 106}) {
        // The bytes hold tabs {8}, current tab 8, and a map whose count is 2 but whose two entries
        // share key 8; the filter follows only from version 106.
        const QByteArray bytes = InterfaceTest::binaryBytes([&](OutStream &out) {
            out << std::vector<std::uint32_t>{8} << 8u;
            out.writeStartTag(TAG_map, true);
            out << 2u << 8u;
            writeObject(out, TimelineTransformData{1, 1});
            out << 8u;
            writeObject(out, TimelineTransformData{2, 3});
            out.writeEndTag(TAG_map);
            if (version >= 106)
                out << std::vector<std::uint16_t>{4};
        });
        TimelineViewState state;
        ModelTest::loadBytes(state, bytes, version);
        EXPECT_EQ(8u, state.currentTab);
        // The second entry, {2, 3}, replaces the first.
        EXPECT_EQ((TimelineTransformData{2, 3}), state.transforms.at(8)) << version;
        EXPECT_EQ(version >= 106 ? std::vector<std::uint16_t>{4} : std::vector<std::uint16_t>{},
                  state.presetLibraryFilter)
            << version;
    }
}

TEST(InterfaceEditorStates, RoundTripInBothForms)
{
    TimelineViewState timelines;
    timelines.tabs = {3, 4};
    timelines.currentTab = 4;
    timelines.setTransform(3, TimelineTransformData{-5, 6});
    timelines.setPresetLibraryFilter({TimelineRowType::SceneRow});
    // A filled state and a default state must each survive both round trips.
    InterfaceTest::expectRoundTripsInBothForms(timelines);
    const TimelineViewState empty;
    InterfaceTest::expectRoundTripsInBothForms(empty);

    InterfaceManagerState manager;
    manager.tabs = {1};
    NewInterfaceData data;
    data.name = QStringLiteral("Last");
    data.fontFile = QStringLiteral("f");
    // The template's name and font file are stored, and its pages are replaced by one default
    // page.
    manager.setLastNewInterfaceData(data);
    NewInterfacePageData page;
    page.name = QStringLiteral("Page");
    page.text1 = QStringLiteral("t");
    page.backgroundColour = QStringLiteral("#123456");
    page.controlIds = {9};
    manager.lastNewPageData[2] = page;
    // The stored interface template always holds a default page, whose null texts the text
    // form gives back as empty ones: compare the records there, the bytes elsewhere.
    const QByteArray bytes = ModelTest::savedBytes(manager);
    InterfaceManagerState binary;
    ModelTest::loadBytes(binary, bytes, CurrentVersion);
    // Saving the binary copy must give the same bytes.
    EXPECT_EQ(bytes, ModelTest::savedBytes(binary));
    const std::unique_ptr<Archive::ObjectBase> copy(manager.clone());
    // The clone has object id 0xFFFFFFFFu but saves the same bytes as the original.
    EXPECT_EQ(0xFFFFFFFFu, copy->getObjectId());
    EXPECT_EQ(bytes, ModelTest::savedBytes(*copy));
    InterfaceManagerState text;
    ModelTest::textRoundTrip(manager, text);
    EXPECT_EQ(manager.tabs, text.tabs);
    EXPECT_EQ(manager.getInterfaceData(), text.getInterfaceData());
    EXPECT_EQ(manager.lastNewPageData, text.lastNewPageData);
}

// The panel library registers the editor states and templates that hold panel and
// programming records.
TEST(InterfaceEditorStates, AreRegisteredAsTheTableSays)
{
    // Each tag must be listed without problems, belong to subsystem 7, and make an object that
    // reports that same tag.
    const std::vector<std::uint32_t> tags = {262, 267, 271, 272, 296};
    EXPECT_EQ(QStringList(), Quorvel::registrationProblems(tags));
    for (const std::uint32_t tag : tags) {
        EXPECT_EQ(7, Quorvel::findClassTagRow(tag)->subsystem) << tag;
        std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(tag));
        EXPECT_EQ(tag, made->getInstanceTag());
    }
}

} // namespace
