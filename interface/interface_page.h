#pragma once

#include <QString>

#include <cstdint>
#include <set>
#include <vector>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "interface/gradient.h"
#include "interface/interface_types.h"
#include "interface/themed_interface_object.h"

class InStream;
class OutStream;

// A page's own navigation buttons, used when the page has no page switcher. position and
// styleCode have the meaning of the page switcher's fields of the same names.
class NavigationButtons
{
public:
    static std::uint32_t _getClassTag() { return 144; }
    std::uint32_t getInstanceTag() const { return _getClassTag(); }

    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const NavigationButtons &o) const
    {
        return position == o.position && styleCode == o.styleCode && buttons == o.buttons;
    }

    int position = Interface::NoPosition; // an Interface::Position; 8 bits in streams
    int styleCode = 0;                    // 8 bits in streams
    std::vector<std::uint8_t> buttons;
};

// One page of a touch-panel configuration: a name and number, a background (a colour or a
// gradient), the controls placed on it, optionally a page switcher, and its own navigation
// buttons.
class InterfacePage : public Archive::ObjectBase, public ThemedInterfaceObject
{
    STREAM_CLASS_TAG(145)

public:
    static constexpr std::uint32_t ArrayId = 24;
    static constexpr std::uint32_t NoGradientStyle = 0xFFFFFFFFu;

    InterfacePage() = default;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;
    void accept(InterfaceObjectVisitor &visitor) const override;

    // A colour background: the gradient goes.
    void setBackgroundColour(const QString &colour);
    // A gradient background; a null gradient leaves the page white.
    void setBackgroundGradient(const Gradient &gradient);
    // Nothing when the control is not on the page.
    void removeControl(std::uint32_t controlId);

    QString name;
    std::uint32_t number = 0; // within its configuration
    QString backgroundColour; // a colour name such as "#ffffff"
    Gradient backgroundGradient;
    std::uint32_t gradientStyle = NoGradientStyle; // NoGradientStyle while there is no gradient
    std::set<std::uint32_t> controlIds;            // array 26
    std::uint32_t pageSwitcherId = 0xFFFFFFFFu;    // array 25
    std::uint32_t configurationId = 0xFFFFFFFFu;   // array 22
    NavigationButtons navigationButtons;
    // Carried over from the version-1 panel data, stored and copied as they are.
    std::uint32_t optionIdA = 0xFFFFFFFFu;
    std::uint32_t optionIdB = 0xFFFFFFFFu;
    std::uint8_t optionCode = 2;
    QString optionText;
};

// A bar of page buttons that several pages can share: its pages in button order, where it
// sits and how it looks.
class InterfacePageSwitcher : public Archive::ObjectBase, public ThemedInterfaceObject
{
    STREAM_CLASS_TAG(146)

public:
    static constexpr std::uint32_t ArrayId = 25;
    static constexpr int BUTTON_WIDTH = 48;
    static constexpr int BUTTON_HEIGHT = 42;
    static constexpr int H_BUTTON_COUNT = 10;
    static constexpr int V_BUTTON_COUNT = 6;

    InterfacePageSwitcher();

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;
    void initialiseFromTheme(const InterfaceTheme *newTheme,
                             const InterfaceTheme *oldTheme) override;
    void accept(InterfaceObjectVisitor &visitor) const override;

    bool containsPage(std::uint32_t pageId) const;
    int indexOfPageId(std::uint32_t pageId) const; // first occurrence, or -1
    // Inserts before position index; an index past the end (0xFFFFFFFF included) appends.
    void addPage(std::uint32_t pageId, std::uint32_t index = 0xFFFFFFFFu);
    // Removes the first occurrence and answers its position, or -1.
    int removePage(std::uint32_t pageId);

    // How many page buttons fit in a bar at the position on a panel of the orientation; 0
    // for no orientation or a position outside 1 to 4.
    static int maxPagesForPosition(Interface::Position position,
                                   Interface::Orientation orientation);

    QString name;
    std::uint32_t number = 0;
    int position = Interface::NoPosition; // an Interface::Position; 8 bits in streams
    int styleCode = 3;                    // 8 bits in streams
    std::vector<std::uint32_t> pageIds;   // array 24, in button order
    std::uint32_t configurationId = 0xFFFFFFFFu;
    Gradient backgroundGradient;
    double backgroundOpacity = 0.5;
    std::uint32_t buttonFontSize = 11;
    QString fontFamily;
    QString buttonTextColour = QStringLiteral("#b2b2b2");
    QString buttonHighlight = QStringLiteral("#4682B4");
    double buttonHighlightOpacity = 0.5;
    bool showPageNames = true;
    bool showTime = false;
    bool showDate = false;
    QString timeFormat = QStringLiteral("hh:mm");    // a toolkit time format
    QString dateFormat = QStringLiteral("d/M/yyyy"); // a toolkit date format
    bool dateTimeAtEnd = true;
    std::uint32_t dateTimeFontSize = 11;
};
