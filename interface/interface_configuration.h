#pragma once

#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "interface/interface_types.h"

class InStream;
class OutStream;

class InterfaceConfiguration;
class InterfacePage;
class InterfaceButton;
class InterfaceSlider;
class InterfaceColourPicker;
class InterfaceKeypad;
class InterfaceLabel;
class InterfaceClock;
class InterfacePageSwitcher;
class InterfaceSkin;

// What walks over the objects of a panel to draw them: one operation per kind of object.
class InterfaceObjectVisitor
{
public:
    virtual ~InterfaceObjectVisitor();
    virtual void visit(const InterfaceConfiguration &configuration) = 0;
    virtual void visit(const InterfacePage &page) = 0;
    virtual void visit(const InterfaceButton &button) = 0;
    virtual void visit(const InterfaceSlider &slider) = 0;
    virtual void visit(const InterfaceColourPicker &colourPicker) = 0;
    virtual void visit(const InterfaceKeypad &keypad) = 0;
    virtual void visit(const InterfaceLabel &label) = 0;
    virtual void visit(const InterfaceClock &clock) = 0;
    virtual void visit(const InterfacePageSwitcher &pageSwitcher) = 0;
};

// A panel object that a renderer can visit; each kind hands itself to the visitor's
// operation of its kind.
class RenderableInterfaceObject
{
public:
    virtual ~RenderableInterfaceObject();
    virtual void accept(InterfaceObjectVisitor &visitor) const = 0;
};

// The page size that an orientation gives: 480 by 272 in landscape, else 272 by 480.
QSize pageSizeForOrientation(Interface::Orientation orientation);

// The name, orientation and fonts of a configuration.
class InterfaceConfigurationHeader
{
public:
    static std::uint32_t _getClassTag() { return 135; }
    std::uint32_t getInstanceTag() const { return _getClassTag(); }

    // Sets pageSize from orientation; needed after orientation is set directly.
    void cachePageSize();

    void load(InStream &in);
    void save(OutStream &out) const;

    QString name;
    Interface::Orientation orientation = Interface::Landscape;
    QSize pageSize; // follows orientation; not stored, invalid until cached
    std::map<Interface::FontType, std::uint32_t> fonts; // font ids of array 39 by role
};

// One touch-panel user interface: a design for a panel of fixed screen size, with its
// fonts, theme, pages in order, page switchers and home page. Pages, switchers, fonts and
// the theme are objects of their own arrays; the configuration holds their ids.
class InterfaceConfiguration : public Archive::ObjectBase, public RenderableInterfaceObject
{
    STREAM_CLASS_TAG(136)

public:
    static constexpr std::uint32_t ArrayId = 22;

    InterfaceConfiguration();
    // A copy keeps the instance id of its source.
    InterfaceConfiguration(const InterfaceConfiguration &) = default;
    InterfaceConfiguration &operator=(const InterfaceConfiguration &) = default;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;
    void accept(InterfaceObjectVisitor &visitor) const override;

    // 0xFFFFFFFF when the role has no font.
    std::uint32_t getFontId(Interface::FontType role) const;
    // 0xFFFFFFFF removes the role's font; another id is taken only by a role without one.
    void setFontId(Interface::FontType role, std::uint32_t fontId);

    Interface::Orientation getOrientation() const { return header.orientation; }
    void setOrientation(Interface::Orientation orientation);
    QSize getPageSize() const { return header.pageSize; }

    // Inserts the page before position index (-1, or an index past the end, appends) and
    // answers where it now stands. A page's position is its sort value.
    int addPage(std::uint32_t pageId, int index = -1);
    // Removes the first occurrence and answers its position, or -1.
    int removePage(std::uint32_t pageId);
    std::uint32_t getPageId(std::uint32_t index) const; // 0xFFFFFFFF past the end
    int getPageSortValue(std::uint32_t pageId) const;   // -1 when not listed
    // Positions outside the list are ignored.
    void swapPageIds(std::uint32_t first, std::uint32_t second);
    std::uint32_t getPageCount() const { return static_cast<std::uint32_t>(pageIds.size()); }

    void addPageSwitcher(std::uint32_t pageSwitcherId);
    void removePageSwitcher(std::uint32_t pageSwitcherId);

    // The named skins of the theme that the controls of the configuration's pages use, by
    // item type, once per control (among equal types the last found first). Empty when the
    // theme is missing; missing pages and controls, and controls without a skin name or
    // whose skin the theme lacks, add nothing. The skins belong to the committed theme and
    // stay valid while it is not replaced.
    using SkinsInUse = std::multimap<Interface::ThemedItemType, const InterfaceSkin *>;
    SkinsInUse getSkinsInUse() const;

    int getInstanceId() const { return instanceId; }
    void resetInstanceId();

    InterfaceConfigurationHeader header;
    std::uint32_t number = 0;
    std::uint32_t themeId = 0xFFFFFFFFu;     // array 27
    std::vector<std::uint32_t> pageIds;      // array 24, in page order
    std::set<std::uint32_t> pageSwitcherIds; // array 25
    std::uint32_t homePageId = 0xFFFFFFFFu;
    // Carried over from the version-1 panel data, stored and copied as they are.
    QString optionText;
    std::uint8_t optionCode = 3;
    std::int32_t optionValue = 0;
    bool optionFlag = false;

    // Tells configuration objects apart within one run (not stored).
    int instanceId;
    static std::atomic<int> nextInstanceId;
};
