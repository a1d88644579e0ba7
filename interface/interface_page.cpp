/*
 * Streams, edits and queries a configuration's pages, their own navigation buttons and the page
 * switchers that pages can share. Each load reads according to in.version: it skips values that
 * older layouts held and leaves fields added later at their defaults. Each save writes only the
 * newest layout, so loading an object and saving it again upgrades it. Pages refer to controls,
 * switchers and their configuration by id, and a switcher's look follows a theme through
 * initialiseFromTheme.
 */
#include "interface/interface_page.h"

#include <algorithm>

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "interface/interface_skin_properties.h"

// ---------------------------------------------------------------------------------------
// Navigation buttons

void NavigationButtons::load(InStream &in)
{
    // position and styleCode are ints in memory but bytes in the stream, so they are read into
    // bytes and widened here. save narrows them again, so only values 0 to 255 survive a round
    // trip.
    std::uint8_t positionValue = 0;
    std::uint8_t styleValue = 0;
    in >> positionValue >> styleValue >> buttons;
    position = positionValue;
    styleCode = styleValue;
}

void NavigationButtons::save(OutStream &out) const
{
    out << static_cast<std::uint8_t>(position) << static_cast<std::uint8_t>(styleCode) << buttons;
}

// ---------------------------------------------------------------------------------------
// Page

void InterfacePage::load(InStream &in)
{
    in >> name;
    // Reading the old extra value into a dummy keeps the stream aligned for the fields that
    // follow. A page older than version 3 keeps number 0.
    if (in.version < 3) {
        // Before 3 a page had no number, and a value that nothing reads followed the name.
        std::int32_t discarded = 0;
        in >> discarded;
    } else {
        in >> number;
        if (in.version <= 40) {
            // Up to 40 that value followed the number.
            std::int32_t discarded = 0;
            in >> discarded;
        }
    }
    in >> optionIdA >> backgroundColour >> backgroundGradient >> gradientStyle >> optionIdB
        >> optionCode >> controlIds >> pageSwitcherId >> configurationId >> optionText;
    // The navigation buttons come last as a nested object, matching the order save writes them in.
    readObject(in, navigationButtons);
}

void InterfacePage::save(OutStream &out) const
{
    // Always the newest layout, with the number and without the skipped values, whatever version
    // was loaded.
    out << name << number << optionIdA << backgroundColour << backgroundGradient << gradientStyle
        << optionIdB << optionCode << controlIds << pageSwitcherId << configurationId << optionText;
    writeObject(out, navigationButtons);
}

Archive::ObjectBase *InterfacePage::clone() const
{
    return new InterfacePage(*this);
}

void InterfacePage::accept(InterfaceObjectVisitor &visitor) const
{
    visitor.visit(*this);
}

// Clearing the gradient and its style keeps only one kind of background.
void InterfacePage::setBackgroundColour(const QString &colour)
{
    backgroundColour = colour;
    backgroundGradient = Gradient();
    gradientStyle = NoGradientStyle;
}

void InterfacePage::setBackgroundGradient(const Gradient &gradient)
{
    backgroundGradient = gradient;
    // A first gradient gets style 0, while a page that already had a gradient keeps its style. For
    // example, colour "#000000" with no gradient becomes style 0 with an empty colour, and a null
    // gradient leaves "#ffffff".
    if (gradientStyle == NoGradientStyle)
        gradientStyle = 0;
    backgroundColour = gradient.isNull() ? QStringLiteral("#ffffff") : QString();
}

void InterfacePage::removeControl(std::uint32_t controlId)
{
    // Only the id leaves the page's set; an id that is not there erases nothing.
    controlIds.erase(controlId);
}

// ---------------------------------------------------------------------------------------
// Page switcher

namespace {

// The switcher's default background: black, dark grey at 0.3, black.
Gradient defaultSwitcherBackground()
{
    const RGBData black{0x00, 0x00, 0x00, 0x00, 0x80, 0x1F};
    const RGBData grey{0x3F, 0x3F, 0x3F, 0x00, 0x80, 0x1F};
    GradientStops stops;
    stops.insert(GradientStop{0.0, black});
    stops.insert(GradientStop{0.3, grey});
    stops.insert(GradientStop{1.0, black});
    Gradient gradient;
    gradient.setStops(stops);
    return gradient;
}

} // namespace

// load reads the font family only from version 76, so older switchers keep defaultFontFamily.
InterfacePageSwitcher::InterfacePageSwitcher()
    : backgroundGradient(defaultSwitcherBackground()),
      fontFamily(defaultFontFamily)
{}

void InterfacePageSwitcher::load(InStream &in)
{
    // Names and numbers came with version 14; older switchers keep what they have.
    if (in.version >= 14)
        in >> name >> number;
    std::uint8_t positionValue = 0;
    std::uint8_t styleValue = 0;
    in >> positionValue >> styleValue >> pageIds;
    position = positionValue;
    styleCode = styleValue;
    if (in.version < 4) {
        // Before 4 a value that nothing reads followed the page list.
        std::uint32_t discarded = 0;
        in >> discarded;
    }
    in >> configurationId >> backgroundGradient >> backgroundOpacity >> buttonFontSize;
    // The font family came with version 76.
    if (in.version >= 76)
        in >> fontFamily;
    in >> buttonTextColour >> buttonHighlight >> buttonHighlightOpacity >> showPageNames >> showTime
        >> showDate >> timeFormat >> dateFormat >> dateTimeAtEnd >> dateTimeFontSize;
}

void InterfacePageSwitcher::save(OutStream &out) const
{
    // Name, number and fontFamily are always written, so a switcher loaded from before version 14
    // or 76 gains them when saved.
    out << name << number << static_cast<std::uint8_t>(position)
        << static_cast<std::uint8_t>(styleCode) << pageIds << configurationId << backgroundGradient
        << backgroundOpacity << buttonFontSize << fontFamily << buttonTextColour << buttonHighlight
        << buttonHighlightOpacity << showPageNames << showTime << showDate << timeFormat
        << dateFormat << dateTimeAtEnd << dateTimeFontSize;
}

Archive::ObjectBase *InterfacePageSwitcher::clone() const
{
    return new InterfacePageSwitcher(*this);
}

void InterfacePageSwitcher::initialiseFromTheme(const InterfaceTheme *newTheme,
                                                const InterfaceTheme *oldTheme)
{
    // Each field is handed to the change under the property name the theme uses. The two uint32_t
    // font sizes name their template types explicitly.
    const Interface::ThemeChange change(newTheme, oldTheme, Interface::PageSwitcherItem);
    change.followConverted("backgroundGradient", backgroundGradient);
    change.followConverted("buttonTextColour", buttonTextColour);
    change.followConverted("buttonHighlight", buttonHighlight);
    change.follow("backgroundOpacity", backgroundOpacity);
    change.follow<unsigned int, int>("buttonFontSize", buttonFontSize);
    change.follow("buttonHighlightOpacity", buttonHighlightOpacity);
    change.follow("showPageNames", showPageNames);
    change.follow("showTime", showTime);
    change.follow("showDate", showDate);
    change.followConverted("timeFormat", timeFormat);
    change.followConverted("dateFormat", dateFormat);
    change.follow("dateTimeAtEnd", dateTimeAtEnd);
    change.follow<unsigned int, int>("dateTimeFontSize", dateTimeFontSize);
}

void InterfacePageSwitcher::accept(InterfaceObjectVisitor &visitor) const
{
    visitor.visit(*this);
}

bool InterfacePageSwitcher::containsPage(std::uint32_t pageId) const
{
    return indexOfPageId(pageId) >= 0;
}

int InterfacePageSwitcher::indexOfPageId(std::uint32_t pageId) const
{
    // A linear search, so it finds the first occurrence.
    const auto found = std::find(pageIds.begin(), pageIds.end(), pageId);
    return found == pageIds.end() ? -1 : static_cast<int>(found - pageIds.begin());
}

void InterfacePageSwitcher::addPage(std::uint32_t pageId, std::uint32_t index)
{
    // Duplicates are not checked. With {5, 7}, addPage(9, 1) gives {5, 9, 7}, and addPage(9) gives
    // {5, 7, 9}.
    if (index >= pageIds.size())
        pageIds.push_back(pageId);
    else
        pageIds.insert(pageIds.begin() + index, pageId);
}

int InterfacePageSwitcher::removePage(std::uint32_t pageId)
{
    // Removing 9 from {5, 9, 7} answers 1 and leaves {5, 7}.
    const int position = indexOfPageId(pageId);
    if (position >= 0)
        pageIds.erase(pageIds.begin() + position);
    return position;
}

int InterfacePageSwitcher::maxPagesForPosition(Interface::Position position,
                                               Interface::Orientation orientation)
{
    if (orientation == Interface::NoOrientation)
        return 0;
    // Every orientation except Landscape counts as portrait, which swaps the counts. Top in
    // landscape gives 10 and Left gives 6; portrait gives the reverse.
    const bool landscape = orientation == Interface::Landscape;
    switch (position) {
    case Interface::Top:
    case Interface::Bottom: return landscape ? H_BUTTON_COUNT : V_BUTTON_COUNT;
    case Interface::Right:
    case Interface::Left: return landscape ? V_BUTTON_COUNT : H_BUTTON_COUNT;
    default: return 0;
    }
}
