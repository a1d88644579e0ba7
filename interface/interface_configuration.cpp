/*
 * Loads, saves and edits panel configurations: a header with name, orientation and fonts, followed
 * by the ids of the theme, the pages in order, the page switchers and the home page. The header is
 * streamed as a nested object ahead of the configuration's own fields. Its page size is not
 * stored, so it is rebuilt from the orientation each time that changes, whether on load or through
 * setOrientation. Older stream versions are read by skipping or converting fields that save no
 * longer writes, and save always writes the newest layout. getSkinsInUse resolves ids through the
 * archive to find the theme skins that the pages' controls name.
 */
#include "interface/interface_configuration.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "interface/interface_controls.h"
#include "interface/interface_page.h"
#include "interface/interface_theme.h"
#include "project_store/archive/database.h"

#include <algorithm>

InterfaceObjectVisitor::~InterfaceObjectVisitor() = default;

RenderableInterfaceObject::~RenderableInterfaceObject() = default;

QSize pageSizeForOrientation(Interface::Orientation orientation)
{
    return orientation == Interface::Landscape ? QSize(480, 272) : QSize(272, 480);
}

// ---------------------------------------------------------------------------------------
// Header

void InterfaceConfigurationHeader::cachePageSize()
{
    pageSize = pageSizeForOrientation(orientation);
}

void InterfaceConfigurationHeader::load(InStream &in)
{
    std::uint8_t orientationValue = 0;
    in >> name >> orientationValue;
    orientation = static_cast<Interface::Orientation>(orientationValue);
    // The page size is rebuilt from the orientation just read; without this it would keep whatever
    // size it had before the load.
    cachePageSize();
    // There are three font layouts, chosen by version. Up to 101 a text is read and dropped. From
    // 102 to 119 a single main font id is read. From 120 a byte count is followed by pairs of role
    // and id. Save writes only the last form.
    if (in.version <= 101) {
        // Fonts were named by a text that means nothing now.
        QString discarded;
        in >> discarded;
    } else if (in.version <= 119) {
        // Up to 119 a configuration had its main font only.
        std::uint32_t fontId = 0;
        in >> fontId;
        // 0xFFFFFFFF is the same no-font value that getFontId answers; it is kept out of the map
        // rather than stored.
        if (fontId != 0xFFFFFFFFu)
            fonts.emplace(Interface::MainFont, fontId);
    } else {
        std::uint8_t count = 0;
        in >> count;
        for (std::uint8_t i = 0; i < count; ++i) {
            std::uint8_t role = 0;
            std::uint32_t fontId = 0;
            in >> role >> fontId;
            fonts.emplace(static_cast<Interface::FontType>(role), fontId); // first one stays
        }
    }
}

void InterfaceConfigurationHeader::save(OutStream &out) const
{
    out << name << static_cast<std::uint8_t>(orientation);
    // The count is a single byte, matching what load reads from version 120 on.
    out << static_cast<std::uint8_t>(fonts.size());
    for (const auto &font : fonts)
        out << static_cast<std::uint8_t>(font.first) << font.second;
}

// ---------------------------------------------------------------------------------------
// Configuration

std::atomic<int> InterfaceConfiguration::nextInstanceId{0};

// Each new object takes the next value from the shared atomic counter, so objects built on
// different threads still get different ids.
InterfaceConfiguration::InterfaceConfiguration() : instanceId(nextInstanceId.fetch_add(1)) {}

void InterfaceConfiguration::resetInstanceId()
{
    // Gives an object, such as a copy that kept its source's id, a fresh id of its own.
    instanceId = nextInstanceId.fetch_add(1);
}

void InterfaceConfiguration::load(InStream &in)
{
    readObject(in, header);
    in >> number >> themeId >> pageIds >> pageSwitcherIds >> homePageId;
    // Entries are a byte, a uint32 and a byte, which is why 6 bytes per entry are passed to
    // checkCount; the values are read only to move past them.
    if (in.version <= 23) {
        // Up to 23 a list of three values per entry followed; nothing reads it any more.
        std::uint16_t count = 0;
        in >> count;
        in.checkCount(count, 6);
        for (std::uint16_t i = 0; i < count; ++i) {
            std::uint8_t a = 0;
            std::uint32_t b = 0;
            std::uint8_t c = 0;
            in >> a >> b >> c;
        }
    }
    in >> optionText >> optionCode >> optionValue;
    // optionFlag came with version 30.
    if (in.version >= 30)
        in >> optionFlag;
}

void InterfaceConfiguration::save(OutStream &out) const
{
    writeObject(out, header);
    // Save writes the newest layout: there is no three-value list, and optionFlag is always
    // present.
    out << number << themeId << pageIds << pageSwitcherIds << homePageId;
    out << optionText << optionCode << optionValue << optionFlag;
}

Archive::ObjectBase *InterfaceConfiguration::clone() const
{
    return new InterfaceConfiguration(*this);
}

void InterfaceConfiguration::accept(InterfaceObjectVisitor &visitor) const
{
    visitor.visit(*this);
}

std::uint32_t InterfaceConfiguration::getFontId(Interface::FontType role) const
{
    const auto found = header.fonts.find(role);
    return found == header.fonts.end() ? 0xFFFFFFFFu : found->second;
}

void InterfaceConfiguration::setFontId(Interface::FontType role, std::uint32_t fontId)
{
    if (fontId == 0xFFFFFFFFu)
        header.fonts.erase(role);
    else
        header.fonts.emplace(role, fontId);
}

void InterfaceConfiguration::setOrientation(Interface::Orientation orientation)
{
    header.orientation = orientation;
    header.cachePageSize();
}

int InterfaceConfiguration::addPage(std::uint32_t pageId, int index)
{
    // For example, with three pages, index 1 inserts before the second page and answers 1, while
    // index 3 or -1 appends and answers 3.
    if (index < 0 || static_cast<std::size_t>(index) >= pageIds.size()) {
        pageIds.push_back(pageId);
        return static_cast<int>(pageIds.size()) - 1;
    }
    pageIds.insert(pageIds.begin() + index, pageId);
    return index;
}

int InterfaceConfiguration::removePage(std::uint32_t pageId)
{
    // Only the first occurrence is found, so a page listed twice keeps its later entry.
    const auto found = std::find(pageIds.begin(), pageIds.end(), pageId);
    if (found == pageIds.end())
        return -1;
    const int position = static_cast<int>(found - pageIds.begin());
    pageIds.erase(found);
    return position;
}

std::uint32_t InterfaceConfiguration::getPageId(std::uint32_t index) const
{
    return index < pageIds.size() ? pageIds[index] : 0xFFFFFFFFu;
}

int InterfaceConfiguration::getPageSortValue(std::uint32_t pageId) const
{
    const auto found = std::find(pageIds.begin(), pageIds.end(), pageId);
    return found == pageIds.end() ? -1 : static_cast<int>(found - pageIds.begin());
}

void InterfaceConfiguration::swapPageIds(std::uint32_t first, std::uint32_t second)
{
    // Both positions must be in range; otherwise nothing changes.
    if (first < pageIds.size() && second < pageIds.size())
        std::swap(pageIds[first], pageIds[second]);
}

void InterfaceConfiguration::addPageSwitcher(std::uint32_t pageSwitcherId)
{
    pageSwitcherIds.insert(pageSwitcherId);
}

void InterfaceConfiguration::removePageSwitcher(std::uint32_t pageSwitcherId)
{
    pageSwitcherIds.erase(pageSwitcherId);
}

InterfaceConfiguration::SkinsInUse InterfaceConfiguration::getSkinsInUse() const
{
    SkinsInUse skins;
    const Archive::ConstObjectPtr<InterfaceTheme> theme =
        Archive::get(InterfaceTheme::ArrayId, themeId);
    // Without the theme nothing can be looked up, so the result is empty even when pages have
    // skinned controls.
    if (!theme.hasObject())
        return skins;
    for (const std::uint32_t pageId : pageIds) {
        const Archive::ConstObjectPtr<InterfacePage> page =
            Archive::get(InterfacePage::ArrayId, pageId);
        if (!page.hasObject())
            continue;
        for (const std::uint32_t controlId : page->controlIds) {
            const Archive::ConstObjectPtr<InterfaceControl> control =
                Archive::get(InterfaceControl::ArrayId, controlId);
            if (!control.hasObject() || control->skinName.isEmpty())
                continue;
            const Interface::ThemedItemType type =
                InterfaceControl::themedItemType(control->getControlType());
            // Hinting at the lower bound places the skin ahead of earlier skins of the same type.
            // A skin named by two controls is added twice.
            if (const InterfaceSkin *skin = theme->getItemSkin(type, control->skinName))
                skins.emplace_hint(skins.lower_bound(type), type, skin);
        }
    }
    return skins;
}
