/*
 * End-to-end tests write version-1 shows holding touch-panel configurations, convert them through
 * ConversionRun, save and reopen the package, then check what survives. They cover object counts,
 * id remapping between pages, controls and switchers, theme and font resources, and the error line
 * for each configuration that is left out. The last test instead uses the ConverterTest fixture to
 * run only the touch-panel converter against controllers already in the archive. Both fixtures
 * register the interface streamers in SetUp before any conversion runs.
 */
#include "interface/interface_configuration.h"
#include "interface/interface_controls.h"
#include "interface/interface_font.h"
#include "interface/interface_page.h"
#include "interface/interface_streamers.h"
#include "interface/interface_theme.h"
#include "migration_app/converters/touch_panels.h"
#include "model/hardware/controller.h"
#include "model/project_records.h"
#include "project_store/resources/project_resource_manager.h"
#include "project_store/schema/project_schema.h"
#include "support/conversion/conversion_run.h"
#include "support/conversion/converter_test.h"
#include "support/v1_show_writer.h"
#include "touch_panel_samples.h"

#include <gtest/gtest.h>

// Touch-panel configurations converted end to end: written into a show, converted through
// the driver, saved as a package and read back.

namespace {

class TouchPanelConversion : public ::testing::Test
{
protected:
    void SetUp() override { Interface::registerStreamers(); }
};

} // namespace

TEST_F(TouchPanelConversion, ConfigurationsArriveInThePackageAndDamagedOnesAreLeftOut)
{
    // Control 1, the slider, gets type 9, which the converter rejects as an unknown control type,
    // so Stage must be dropped whole while Lobby converts.
    V1Test::PanelConfiguration broken = TouchPanelSamples::lobbyPanel();
    broken.header["name"] = QStringLiteral("Broken");
    broken.controls[1].type = 9;

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(TouchPanelSamples::showWithPanels(
        {TouchPanelSamples::configuration(1, "Lobby",
                                          V1Test::writePanel(TouchPanelSamples::lobbyPanel())),
         TouchPanelSamples::configuration(2, "Stage", V1Test::writePanel(broken))})));
    // The progress line appears because the show carries configurations; a later test checks it is
    // absent for a show without them.
    EXPECT_TRUE(run.reportLines().contains(QStringLiteral("Converting WNB interfaces...")));
    EXPECT_EQ(
        QStringList{QStringLiteral(
            "Touch-panel interface 2 \"Stage\" was not converted (Found unknown control type)")},
        run.errorLines());

    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();
    // The configuration keeps its version-1 id; nothing of the second is left.
    EXPECT_EQ(std::vector<std::uint32_t>{1}, package.objectIds(InterfaceConfiguration::ArrayId));
    // The counts match Lobby alone (2 pages, 3 controls, one switcher, theme and font), so any
    // object kept from Stage would raise them.
    EXPECT_EQ(2u, package.objectIds(InterfacePage::ArrayId).size());
    EXPECT_EQ(3u, package.objectIds(InterfaceControl::ArrayId).size());
    EXPECT_EQ(1u, package.objectIds(InterfacePageSwitcher::ArrayId).size());
    EXPECT_EQ(1u, package.objectIds(InterfaceTheme::ArrayId).size());
    EXPECT_EQ(1u, package.objectIds(InterfaceFont::ArrayId).size());

    const auto lobby = package.object<InterfaceConfiguration>(InterfaceConfiguration::ArrayId, 1);
    ASSERT_TRUE(lobby.hasObject());
    EXPECT_EQ(1u, lobby->number);
    EXPECT_EQ(QStringLiteral("Lobby"), lobby->header.name);
    ASSERT_EQ(2u, lobby->pageIds.size());
    // Pages are reached through the configuration's pageIds in order, and their numbers are 1 and
    // 2 rather than the version-1 ids 10 and 20.
    const auto home = package.object<InterfacePage>(InterfacePage::ArrayId, lobby->pageIds[0]);
    const auto lights = package.object<InterfacePage>(InterfacePage::ArrayId, lobby->pageIds[1]);
    ASSERT_TRUE(home.hasObject());
    ASSERT_TRUE(lights.hasObject());
    EXPECT_EQ(1u, home->number);
    EXPECT_EQ(2u, lights->number);
    EXPECT_EQ(QStringLiteral("Home"), home->name);
    EXPECT_EQ(home->getObjectId(), lobby->homePageId);

    // The button goes to the new id of the second page.
    ASSERT_EQ(1u, home->controlIds.size());
    const auto go =
        package.object<InterfaceButton>(InterfaceControl::ArrayId, *home->controlIds.begin());
    ASSERT_TRUE(go.hasObject());
    // The function argument must be the new id of Lights, not the version-1 value 20.
    EXPECT_EQ(lights->getObjectId(), go->getFunctionPageIdArg());
    EXPECT_EQ(home->getObjectId(), go->pageId);
    EXPECT_EQ(QRect(10, 20, 100, 40), go->geometry);
    EXPECT_EQ(7u, go->irSlotId);
    ASSERT_EQ(2u, lights->controlIds.size());
    const auto dimmer =
        package.object<InterfaceSlider>(InterfaceControl::ArrayId, *lights->controlIds.begin());
    ASSERT_TRUE(dimmer.hasObject());
    // optionValue carries over the slider's version-1 sliderValue of 75.
    EXPECT_EQ(75, dimmer->optionValue);

    // One switcher for both pages, under its new id.
    ASSERT_EQ(1u, lobby->pageSwitcherIds.size());
    const std::uint32_t barId = *lobby->pageSwitcherIds.begin();
    EXPECT_EQ(barId, home->pageSwitcherId);
    EXPECT_EQ(barId, lights->pageSwitcherId);
    const auto bar = package.object<InterfacePageSwitcher>(InterfacePageSwitcher::ArrayId, barId);
    ASSERT_TRUE(bar.hasObject());
    EXPECT_EQ(lobby->pageIds, bar->pageIds);

    // The theme with its image.
    const auto theme = package.object<InterfaceTheme>(InterfaceTheme::ArrayId, lobby->themeId);
    ASSERT_TRUE(theme.hasObject());
    // The image keeps its version-1 id 3 as its key in the theme.
    ASSERT_EQ(1u, theme->images.count(3));
    EXPECT_EQ(TouchPanelSamples::pngBytes(Qt::yellow), theme->images.at(3)->data);
    EXPECT_NE(nullptr, theme->getItemSkin(Interface::ButtonItem, QStringLiteral("Flat")));

    // The font, numbered 1, with its file in the package.
    const auto font = package.object<InterfaceFont>(InterfaceFont::ArrayId,
                                                    lobby->getFontId(Interface::MainFont));
    ASSERT_TRUE(font.hasObject());
    EXPECT_EQ(1u, font->number);
    EXPECT_EQ(QStringLiteral("Sans"), font->name);
    EXPECT_EQ(QStringLiteral("sans.ttf"), font->getFileName());
    ASSERT_FALSE(font->resourceId.isNull());
    // The entry name is the resources folder, the font's resource id and a .ttf suffix; if it is
    // missing, the failure message lists every entry in the package.
    const QString fontEntry = Quorvel::projectResourcesFolderName + QLatin1Char('/')
                              + font->resourceId.toString() + QStringLiteral(".ttf");
    EXPECT_TRUE(package.entries.contains(fontEntry))
        << package.entries.join(QLatin1Char(' ')).toStdString();
    const auto properties = package.object<ProjectProperties>(0, Quorvel::MiscProjectProperties);
    ASSERT_TRUE(properties.hasObject());
    // The flags are 2 | 8 here against 2 for a show without panels, so the panel content adds the
    // 8 bit.
    EXPECT_EQ(2u | 8u, properties->embeddedResourceTypes);
}

TEST_F(TouchPanelConversion, AShowWithoutPanelsSaysNothingOfThem)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(
        run.convert(V1Test::V1ShowWriter::emptyShow(TouchPanelSamples::showVersion).data()));
    EXPECT_FALSE(run.reportLines().contains(QStringLiteral("Converting WNB interfaces...")));
    EXPECT_EQ(QStringList(), run.errorLines());
    EXPECT_EQ(2u, run.driver().embeddedResourceTypes());
}

TEST_F(TouchPanelConversion, EmptyOrForeignPanelDataIsOneLineEach)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(TouchPanelSamples::showWithPanels(
        {TouchPanelSamples::configuration(3, std::string("Bar\0", 4), QByteArray()),
         TouchPanelSamples::configuration(4, "", QByteArray("not a panel"))})));
    EXPECT_EQ((QStringList{QStringLiteral("Touch-panel interface 3 \"Bar\" was not converted "
                                          "(Unrecognised file header)"),
                           QStringLiteral("Touch-panel interface 4 was not converted "
                                          "(Unrecognised file header)")}),
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    // Neither failed configuration reaches the package.
    EXPECT_TRUE(run.package().objectIds(InterfaceConfiguration::ArrayId).empty());
}

TEST_F(TouchPanelConversion, TouchPanelControllersKeepTheirConfigurationUnlessItIsLeftOut)
{
    // Builds an output node for a touch-panel controller with the given id, number and shown
    // configuration id.
    auto panelNode = [](uint16_t id, uint16_t number, uint32_t shown) {
        V1Test::NodeValues node;
        node.id = id;
        node.spec.typeByte = 12; // a touch-panel controller
        node.spec.number = number;
        node.spec.name = "Panel " + std::to_string(number);
        node.spec.daliInterfaceId = 255;
        node.spec.touchInterfaceId = shown;
        return node;
    };
    V1Test::PanelConfiguration broken = TouchPanelSamples::lobbyPanel();
    // Moving the button to page 55, which the configuration lacks, drops Stage with the page-id
    // error.
    broken.controls[0].control["pageId"] = std::int64_t(55);

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(TouchPanelSamples::showWithPanels(
        {TouchPanelSamples::configuration(1, "Lobby",
                                          V1Test::writePanel(TouchPanelSamples::lobbyPanel())),
         TouchPanelSamples::configuration(2, "Stage", V1Test::writePanel(broken))},
        {panelNode(1, 1, 1), panelNode(2, 2, 2)})));
    EXPECT_EQ(
        QStringList{QStringLiteral(
            "Touch-panel interface 2 \"Stage\" was not converted (Cannot find correct page id)")},
        run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    // Maps each controller number to its shown configuration: controller 1 keeps 1, while
    // controller 2, which showed the dropped Stage, must show none (0xFFFFFFFF).
    std::map<std::uint32_t, std::uint32_t> shownByNumber;
    for (std::uint32_t id : run.package().objectIds(Controller::ArrayId)) {
        const auto controller = run.package().object<Controller>(Controller::ArrayId, id);
        shownByNumber[controller->number] = controller->getTouchDeviceInterfaceId();
    }
    EXPECT_EQ((std::map<std::uint32_t, std::uint32_t>{{1, 1}, {2, 0xFFFFFFFFu}}), shownByNumber);
}

namespace {

// Points the resource manager's working folder at the fixture's folder in SetUp. TearDown
// deactivates the project and clears the folder before the base teardown, so the manager's state
// does not carry into the next test.
class TouchPanelConverter : public TestSupport::ConverterTest
{
protected:
    void SetUp() override
    {
        TestSupport::ConverterTest::SetUp();
        Interface::registerStreamers();
        ProjectResourceManager::get().workingFolder = workingFolder.path();
    }
    void TearDown() override
    {
        ProjectResourceManager::get().deactivateProject(nullptr);
        ProjectResourceManager::get().workingFolder.clear();
        TestSupport::ConverterTest::TearDown();
    }
};

} // namespace

TEST_F(TouchPanelConverter, ATouchScreenOfALeftOutConfigurationShowsNone)
{
    // Touch-panel controllers showing configurations 1 and 2, as the controller step makes
    // them.
    std::vector<std::uint32_t> controllerIds;
    {
        // The two controllers are added inside one edit context and committed before conversion.
        // Each id is passed in as 0xFFFFFFFF and read back after addObject as the controller's id.
        Archive::EditContext edit(0);
        for (std::uint32_t shown : {1u, 2u}) {
            Archive::ObjectPtr<Controller> controller(new Controller);
            controller->setType(HardwareType_WNB);
            controller->setTouchDeviceInterfaceId(shown);
            std::uint32_t id = 0xFFFFFFFFu;
            Archive::addObject(Controller::ArrayId, id, controller);
            controllerIds.push_back(id);
        }
        edit.commit();
    }
    V1Test::PanelConfiguration broken = TouchPanelSamples::lobbyPanel();
    // Start page 99 matches no page, so Stage fails with the page-id error.
    broken.tail["startPage"] = std::int64_t(99);
    // The show must load with code 0 before the converter runs.
    ASSERT_EQ(0u,
              loadShowBytes(
                  TouchPanelSamples::showWithPanels(
                      {TouchPanelSamples::configuration(
                           1, "Lobby", V1Test::writePanel(TouchPanelSamples::lobbyPanel())),
                       TouchPanelSamples::configuration(2, "Stage", V1Test::writePanel(broken))}))
                  .code);
    // Only the touch-panel component converter runs, against the controllers created above.
    runConverter(&Converters::convertWNBShowComponent);

    EXPECT_EQ(
        QStringList{QStringLiteral(
            "Touch-panel interface 2 \"Stage\" was not converted (Cannot find correct page id)")},
        log.errorPaneLines());
    const auto kept =
        Archive::ConstObjectPtr<Controller>(Archive::get(Controller::ArrayId, controllerIds[0]));
    const auto unlinked =
        Archive::ConstObjectPtr<Controller>(Archive::get(Controller::ArrayId, controllerIds[1]));
    // The first controller still shows configuration 1, which was kept under its version-1 id; the
    // one that showed the dropped Stage now shows none.
    EXPECT_EQ(1u, kept->getTouchDeviceInterfaceId());
    EXPECT_EQ(0xFFFFFFFFu, unlinked->getTouchDeviceInterfaceId());
    EXPECT_TRUE(Archive::get(InterfaceConfiguration::ArrayId, 1).hasObject());
}
