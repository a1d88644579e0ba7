#include "interface/interface_configuration.h"
#include "interface/interface_controls.h"
#include "interface/interface_font.h"
#include "interface/interface_page.h"
#include "interface/interface_streamers.h"
#include "interface/interface_theme.h"
#include "model/project_records.h"
#include "project_store/schema/project_schema.h"
#include "support/conversion/conversion_run.h"
#include "support/v1_controller_writer.h"
#include "support/v1_show_writer.h"
#include "touch_panel_samples.h"

#include <gtest/gtest.h>

// Touch-panel configurations converted end to end: written into a show, converted through
// the driver, saved as a package and read back.

namespace {

constexpr uint16_t showVersion = 454;

V1Test::WNBValues configuration(uint16_t id, const std::string &name, const QByteArray &panel)
{
    V1Test::WNBValues values;
    values.id = id;
    values.name = name;
    values.data = panel.toStdString();
    return values;
}

std::string showWithPanels(const std::vector<V1Test::WNBValues> &panels)
{
    V1Test::ShowBytes block(showVersion);
    block.u16(static_cast<uint16_t>(panels.size()));
    for (const V1Test::WNBValues &panel : panels)
        V1Test::writeWNBConfiguration(block, panel);
    return V1Test::V1ShowWriter::showWithBlocks(showVersion,
                                                {{"touch-panel controllers", block.data()}});
}

class TouchPanelConversion : public ::testing::Test
{
protected:
    void SetUp() override { Interface::registerStreamers(); }
};

} // namespace

TEST_F(TouchPanelConversion, ConfigurationsArriveInThePackageAndDamagedOnesAreLeftOut)
{
    V1Test::PanelConfiguration broken = TouchPanelSamples::lobbyPanel();
    broken.header["name"] = QStringLiteral("Broken");
    broken.controls[1].type = 9;

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithPanels(
        {configuration(1, "Lobby", V1Test::writePanel(TouchPanelSamples::lobbyPanel())),
         configuration(2, "Stage", V1Test::writePanel(broken))})));
    EXPECT_TRUE(run.reportLines().contains(QStringLiteral("Converting WNB interfaces...")));
    EXPECT_EQ(
        QStringList{QStringLiteral(
            "Touch-panel interface 2 \"Stage\" was not converted (Found unknown control type)")},
        run.errorLines());

    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();
    // The configuration keeps its version-1 id; nothing of the second is left.
    EXPECT_EQ(std::vector<std::uint32_t>{1}, package.objectIds(InterfaceConfiguration::ArrayId));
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
    EXPECT_EQ(lights->getObjectId(), go->getFunctionPageIdArg());
    EXPECT_EQ(home->getObjectId(), go->pageId);
    EXPECT_EQ(QRect(10, 20, 100, 40), go->geometry);
    EXPECT_EQ(7u, go->irSlotId);
    ASSERT_EQ(2u, lights->controlIds.size());
    const auto dimmer =
        package.object<InterfaceSlider>(InterfaceControl::ArrayId, *lights->controlIds.begin());
    ASSERT_TRUE(dimmer.hasObject());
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
    const QString fontEntry = Quorvel::projectResourcesFolderName + QLatin1Char('/')
                              + font->resourceId.toString() + QStringLiteral(".ttf");
    EXPECT_TRUE(package.entries.contains(fontEntry))
        << package.entries.join(QLatin1Char(' ')).toStdString();
    const auto properties = package.object<ProjectProperties>(0, Quorvel::MiscProjectProperties);
    ASSERT_TRUE(properties.hasObject());
    EXPECT_EQ(2u | 8u, properties->embeddedResourceTypes);
}

TEST_F(TouchPanelConversion, AShowWithoutPanelsSaysNothingOfThem)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::emptyShow(showVersion).data()));
    EXPECT_FALSE(run.reportLines().contains(QStringLiteral("Converting WNB interfaces...")));
    EXPECT_EQ(QStringList(), run.errorLines());
    EXPECT_EQ(2u, run.driver().embeddedResourceTypes());
}

TEST_F(TouchPanelConversion, EmptyOrForeignPanelDataIsOneLineEach)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithPanels({configuration(3, std::string("Bar\0", 4), QByteArray()),
                                            configuration(4, "", QByteArray("not a panel"))})));
    EXPECT_EQ((QStringList{QStringLiteral("Touch-panel interface 3 \"Bar\" was not converted "
                                          "(Unrecognised file header)"),
                           QStringLiteral("Touch-panel interface 4 was not converted "
                                          "(Unrecognised file header)")}),
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_TRUE(run.package().objectIds(InterfaceConfiguration::ArrayId).empty());
}
