/*
 * Builds version-1 test inputs for touch-panel conversion. pngBytes makes a tiny encoded image.
 * lobbyPanel assembles a complete panel configuration whose pages, controls and page switcher
 * refer to each other through the shared id constants. configuration and showWithPanels wrap
 * serialised panels into a show. Tests call writePanel on a lobbyPanel, often after damaging one
 * field, then pass the bytes through configuration into showWithPanels, so each sample reaches the
 * converter inside a show.
 */
#pragma once

// A touch-panel configuration of the newest version with a little of everything: two pages
// on one page switcher, a button going to the second page, a slider, a colour picker, a
// theme with a splash, an image, a skin and default item properties (a gradient among
// them), and one font.

#include "interface/interface_types.h"
#include "support/v1_controller_writer.h"
#include "support/v1_panel_writer.h"
#include "support/v1_show_writer.h"

#include <QBuffer>
#include <QImage>

namespace TouchPanelSamples {

// Version-1 ids of the sample.
constexpr std::uint16_t homePage = 10;
constexpr std::uint16_t lightsPage = 20;
constexpr std::uint16_t barId = 5;

// Encodes a 2×2 image filled with the colour as PNG into memory through a QBuffer. A test compares
// the converted theme image against a fresh call with the same colour, so that check relies on
// equal input giving equal bytes.
inline QByteArray pngBytes(const QColor &colour)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds a fresh value on every call, so a test can damage a copy (a control type, a page id, the
// start page) and write it beside an intact one.
inline V1Test::PanelConfiguration lobbyPanel()
{
    using V1Test::PanelFields;
    V1Test::PanelConfiguration panel;
    panel.version = 60;
    panel.header = {{"name", QStringLiteral("Lobby")}, {"orientation", std::int64_t(1)}};
    panel.fonts = {{{"fontType", std::int64_t(0)},
                    {"name", QStringLiteral("Sans")},
                    {"fileName", QStringLiteral("sans.ttf")},
                    {"data", QByteArray("font bytes")}}};

    V1Test::PanelTheme theme;
    QImage splash(8, 4, QImage::Format_RGB32);
    splash.fill(Qt::darkBlue);
    theme.splashes = {{"horizontalSplash", splash}};
    V1Test::PanelImage image;
    image.id = 3;
    // Image id 3 is the key the test later looks up in the converted theme's images.
    image.fields = {
        {"data", pngBytes(Qt::yellow)}, {"md5", QByteArray()}, {"orientation", std::int64_t(1)}};
    theme.images = {image};
    V1Test::PanelSkinProperty face;
    face.kind = Interface::ColourProperty;
    face.base = {{"propertyKey", QStringLiteral("face")},
                 {"displayName", QStringLiteral("Face")},
                 {"value", QVariant(QColor(0x33, 0x66, 0x99))}};
    V1Test::PanelSkin skin;
    skin.fields = {{"name", QStringLiteral("Flat")}, {"itemType", std::int64_t(1)}};
    skin.properties = {face};
    skin.transition = {{"duration", std::int64_t(300)}, {"transition", std::int64_t(3)}};
    V1Test::PanelSkinSet set;
    set.itemType = Interface::ButtonItem;
    set.skins = {skin};
    theme.skinSets = {set};
    // The template skin name matches the skin defined above and the button's skinName, so looking
    // up the ButtonItem skin "Flat" succeeds after conversion.
    theme.templateSkins = {{Interface::ButtonItem, QStringLiteral("Flat")}};
    // A button font size plus a two-stop gradient for the page-switcher background, so default
    // properties of both a plain and a gradient value are converted.
    theme.defaultProperties = {
        {Interface::ButtonItem, {{QStringLiteral("fontSize"), 0, QVariant(14)}}},
        {Interface::PageSwitcherItem,
         {{QStringLiteral("background"), 1,
           V1Test::PanelGradient{
               QStringLiteral("Dusk"),
               {{0.0, QColor(0x20, 0x10, 0x40)}, {1.0, QColor(0xF0, 0x80, 0)}}}}}}};
    panel.theme = theme;

    V1Test::PanelPage home;
    home.id = homePage;
    // Home has a plain colour and gradient mode -1, Lights a one-stop gradient and mode 0, so both
    // background variants reach the converter.
    home.fields = {{"name", QStringLiteral("Home")},
                   {"backgroundColour", QStringLiteral("#102030")},
                   {"backgroundGradientMode", std::int64_t(-1)},
                   {"pageSwitcherId", std::int64_t(barId)}};
    home.navigation = {{"navigationValueA", std::int64_t(2)},
                       {"buttons", std::vector<std::int32_t>{1, 2}}};
    V1Test::PanelPage lights;
    lights.id = lightsPage;
    lights.fields = {{"name", QStringLiteral("Lights")},
                     {"backgroundGradient",
                      V1Test::PanelGradient{QStringLiteral("Glow"), {{0.5, QColor(255, 0, 0)}}}},
                     {"backgroundGradientMode", std::int64_t(0)},
                     {"pageSwitcherId", std::int64_t(barId)}};
    panel.pages = {home, lights};

    V1Test::PanelControl go;
    go.id = 100;
    go.type = Interface::ButtonControl;
    // The button sits on Home (pageId 10) while its argument targets Lights (20), so the converter
    // must remap both version-1 page ids to the new page ids.
    go.control = {{"pageId", std::int64_t(homePage)},
                  {"geometry", QRect(10, 20, 100, 40)},
                  {"key", QStringLiteral("go")},
                  {"caption", QStringLiteral("Lights")},
                  {"skinName", QStringLiteral("Flat")}};
    go.fields = {{"function", std::int64_t(Interface::GoToPage)},
                 {"irSlot", std::int64_t(7)},
                 {"fontSize", std::int64_t(18)}};
    go.arguments = {{"pageId", std::int64_t(lightsPage)},
                    {"pageTransition", std::int64_t(Interface::Fade)},
                    {"transitionDuration", std::int64_t(300)}};
    V1Test::PanelControl dimmer;
    dimmer.id = 101;
    dimmer.type = Interface::SliderControl;
    // Slider and colour picker both sit on Lights, giving that page two controls; the test reads
    // the page's first control id as the slider.
    dimmer.control = {{"pageId", std::int64_t(lightsPage)},
                      {"geometry", QRect(0, 0, 40, 200)},
                      {"key", QStringLiteral("dimmer")}};
    dimmer.fields = {{"unit", std::int64_t(2)},
                     {"unitText", QStringLiteral("%")},
                     {"maximum", std::int64_t(100)},
                     {"sliderValue", std::int64_t(75)},
                     {"irSlotIncrement", std::int64_t(1)},
                     {"irSlotDecrement", std::int64_t(2)},
                     {"handleSize", 0.25}};
    V1Test::PanelControl picker;
    picker.id = 102;
    picker.type = Interface::ColourPickerControl;
    picker.control = {{"pageId", std::int64_t(lightsPage)}, {"key", QStringLiteral("colour")}};
    picker.fields = {{"colour", QColor(0x80, 0x40, 0x20)}, {"captionFontSize", std::int64_t(12)}};
    panel.controls = {go, dimmer, picker};

    V1Test::PanelPageSwitcher bar;
    bar.id = barId;
    // Lists both pages in order, so the converted switcher's page list can equal the
    // configuration's.
    bar.fields = {{"switcherValueA", std::int64_t(3)},
                  {"pageIds", std::vector<std::int32_t>{homePage, lightsPage}},
                  {"buttonTextColour", QColor(0xAB, 0xCD, 0xEF)},
                  {"buttonHighlight", QColor(0x46, 0x82, 0xB4)},
                  {"fontFamily", QStringLiteral("DejaVu Sans")},
                  {"showTime", true}};
    panel.pageSwitchers = {bar};
    // The start page is Home; one test replaces it with 99, which matches no page, to make
    // conversion fail.
    panel.tail = {{"startPage", std::int64_t(homePage)},
                  {"configurationText", QStringLiteral("lobby")},
                  {"configurationValueA", std::int64_t(3)},
                  {"configurationValueB", std::int64_t(0)}};
    return panel;
}

// A show holding the touch-panel configurations.
constexpr uint16_t showVersion = 454;

// Packs a serialised panel into the record the show writer stores, copying the bytes into
// std::string.
inline V1Test::WNBValues configuration(uint16_t id, const std::string &name,
                                       const QByteArray &panel)
{
    V1Test::WNBValues values;
    values.id = id;
    values.name = name;
    values.data = panel.toStdString();
    return values;
}

// With the output nodes when there are any.
inline std::string showWithPanels(const std::vector<V1Test::WNBValues> &panels,
                                  const std::vector<V1Test::NodeValues> &nodes = {})
{
    // The touch-panel block is a 16-bit count followed by each configuration, all written with
    // showVersion; the size is cast down to 16 bits.
    V1Test::ShowBytes block(showVersion);
    block.u16(static_cast<uint16_t>(panels.size()));
    for (const V1Test::WNBValues &panel : panels)
        V1Test::writeWNBConfiguration(block, panel);
    std::map<std::string, std::string> blocks{{"touch-panel controllers", block.data()}};
    // The output-node block is added only when nodes are given, so most shows hold just the
    // touch-panel block.
    if (!nodes.empty()) {
        V1Test::ShowBytes nodeBlock(showVersion);
        V1Test::writeOutputNodeComponent(nodeBlock, nodes);
        blocks["output nodes"] = nodeBlock.data();
    }
    return V1Test::V1ShowWriter::showWithBlocks(showVersion, blocks);
}

} // namespace TouchPanelSamples
