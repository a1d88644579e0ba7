/*
 * Streams the new-interface and new-page templates and builds them from interface objects in the
 * database. Small int settings travel as one byte each: asByte keeps the low 8 bits on save and
 * readByte widens the byte back to an int on load, so only 0 to 255 round-trip. Each load reads
 * its fields in exactly the order the matching save writes them.
 */
#include "interface/editor_state/new_interface_data.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "interface/interface_configuration.h"
#include "interface/interface_font.h"
#include "interface/interface_page.h"
#include "project_store/archive/database.h"

namespace {

// Keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
std::uint8_t asByte(int value)
{
    return static_cast<std::uint8_t>(value);
}

int readByte(InStream &in)
{
    std::uint8_t value = 0;
    in >> value;
    // Returns 0 to 255, never a negative value.
    return value;
}

} // namespace

void NavigationButtonData::load(InStream &in)
{
    kind = readByte(in);
    in >> pageId;
}

void NavigationButtonData::save(OutStream &out) const
{
    out << asByte(kind) << pageId;
}

NewInterfacePageData::NewInterfacePageData(const InterfacePage &page)
    : name(page.name),
      setting1(page.optionIdA),
      number(page.number)
{
    const Archive::ConstObjectPtr<InterfaceConfiguration> configuration =
        Archive::get(InterfaceConfiguration::ArrayId, page.configurationId);
    // True only when the configuration exists and names this very page object as its home page.
    isStartPage = configuration && configuration->homePageId == page.getObjectId();

    setting2 = page.optionIdB;
    backgroundGradient = page.backgroundGradient;
    // A page with a gradient gets black as its plain colour; only a page without one copies its
    // own colour.
    backgroundColour =
        backgroundGradient.isNull() ? page.backgroundColour : QStringLiteral("#000000");
    setting3 = page.optionCode;
    text1 = page.optionText;
    // Each stored button byte becomes a button kind, with pageId 0 rather than the default
    // 0xFFFFFFFF.
    for (const std::uint8_t button : page.navigationButtons.buttons)
        navigationButtons.push_back(NavigationButtonData{button, 0});

    pageSwitcherId = page.pageSwitcherId;
    // No switcher: the navigation settings come from the page's own buttons, and only when it has
    // some; otherwise both stay 0.
    if (pageSwitcherId == 0xFFFFFFFFu) {
        if (!page.navigationButtons.buttons.empty()) {
            navigationSetting1 = page.navigationButtons.position;
            navigationSetting2 = page.navigationButtons.styleCode;
        }
    } else {
        const Archive::ConstObjectPtr<InterfacePageSwitcher> pageSwitcher =
            Archive::get(InterfacePageSwitcher::ArrayId, pageSwitcherId);
        if (pageSwitcher) {
            navigationSetting1 = pageSwitcher->position;
            navigationSetting2 = pageSwitcher->styleCode;
        }
    }
    controlIds = page.controlIds;
}

void NewInterfacePageData::removePageId(unsigned int pageId)
{
    for (NavigationButtonData &button : navigationButtons) {
        // Only buttons of the page kind are touched; a button of another kind keeps a matching
        // pageId.
        if (button.kind == NavigationButtonData::PageButtonKind && button.pageId == pageId)
            button.pageId = 0xFFFFFFFFu;
    }
}

void NewInterfacePageData::removePageSwitcherId(unsigned int id)
{
    if (pageSwitcherId == id)
        pageSwitcherId = 0xFFFFFFFFu;
}

void NewInterfacePageData::load(InStream &in)
{
    in >> name >> setting1 >> data1 >> number >> isStartPage >> backgroundColour
        >> backgroundGradient >> setting2;
    setting3 = readByte(in);
    in >> data2 >> text1;
    navigationSetting1 = readByte(in);
    navigationSetting2 = readByte(in);
    in >> value1 >> pageSwitcherId >> controlIds >> navigationButtons;
}

void NewInterfacePageData::save(OutStream &out) const
{
    out << name << setting1 << data1 << number << isStartPage << backgroundColour
        << backgroundGradient << setting2 << asByte(setting3) << data2 << text1
        << asByte(navigationSetting1) << asByte(navigationSetting2) << value1 << pageSwitcherId
        << controlIds << navigationButtons;
}

bool NewInterfacePageData::operator==(const NewInterfacePageData &other) const
{
    // Gradients compare through Gradient::operator==, so stop positions need only agree within its
    // tolerance while every other field must match exactly.
    return name == other.name && setting1 == other.setting1 && data1 == other.data1
           && number == other.number && isStartPage == other.isStartPage
           && backgroundColour == other.backgroundColour
           && backgroundGradient == other.backgroundGradient && setting2 == other.setting2
           && setting3 == other.setting3 && data2 == other.data2 && text1 == other.text1
           && navigationSetting1 == other.navigationSetting1
           && navigationSetting2 == other.navigationSetting2 && value1 == other.value1
           && pageSwitcherId == other.pageSwitcherId && controlIds == other.controlIds
           && navigationButtons == other.navigationButtons;
}

NewInterfaceData::NewInterfaceData() : pages(1) {}

NewInterfaceData::NewInterfaceData(unsigned int configurationId) : NewInterfaceData()
{
    const Archive::ConstObjectPtr<InterfaceConfiguration> configuration =
        Archive::get(InterfaceConfiguration::ArrayId, configurationId);
    if (!configuration)
        return;
    name = configuration->header.name;
    orientation = configuration->header.orientation;
    // The default page is dropped before copying, so a configuration whose pages all fail to load
    // gives an empty page list, not one default page; pageIds {4, 9} with 9 missing give one page
    // template.
    pages.clear();
    for (const std::uint32_t pageId : configuration->pageIds) {
        const Archive::ConstObjectPtr<InterfacePage> page =
            Archive::get(InterfacePage::ArrayId, pageId);
        if (page)
            pages.emplace_back(*page);
    }
    pageSwitcherIds = configuration->pageSwitcherIds;
    const Archive::ConstObjectPtr<InterfaceFont> font =
        Archive::get(InterfaceFont::ArrayId, configuration->getFontId(Interface::MainFont));
    if (font) {
        fontFile = font->path;
        fontName = font->name;
    }
}

void NewInterfaceData::load(InStream &in)
{
    in >> name;
    orientation = readByte(in);
    in >> fontFile >> fontName >> extraText >> pages >> pageSwitcherIds;
}

void NewInterfaceData::save(OutStream &out) const
{
    out << name << asByte(orientation) << fontFile << fontName << extraText << pages
        << pageSwitcherIds;
}

bool NewInterfaceData::operator==(const NewInterfaceData &other) const
{
    return name == other.name && orientation == other.orientation && fontFile == other.fontFile
           && fontName == other.fontName && extraText == other.extraText && pages == other.pages
           && pageSwitcherIds == other.pageSwitcherIds;
}
