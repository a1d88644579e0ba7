#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include <QByteArray>
#include <QString>

#include "frelm_core/tag_registry.h"
#include "interface/gradient.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;
class InterfacePage;

// The settings that the last new touch-panel interface and page were made with, so that the
// next one starts from them. Kept by the interface manager's view state.

// One navigation button of a page template.
class NavigationButtonData
{
    STREAM_VALUE_TAG(Quorvel::Tag::NavigationButtonData)

public:
    static constexpr int PageButtonKind = 3; // the kind whose pageId names a page

    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const NavigationButtonData &other) const
    {
        return kind == other.kind && pageId == other.pageId;
    }

    int kind = 0; // one byte in streams
    std::uint32_t pageId = 0xFFFFFFFFu;
};

// Everything a new page is made with.
class NewInterfacePageData
{
    STREAM_VALUE_TAG(Quorvel::Tag::NewInterfacePageData)

public:
    NewInterfacePageData() = default;
    // A template copied from a page, reading its configuration and page switcher from the
    // current database as last committed. A missing configuration leaves isStartPage false;
    // a missing page switcher leaves both navigation settings 0.
    explicit NewInterfacePageData(const InterfacePage &page);

    // Kind-3 buttons naming the page name none afterwards.
    void removePageId(unsigned int pageId);
    void removePageSwitcherId(unsigned int pageSwitcherId);

    // Control ids read are added to those held; the button list is replaced.
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const NewInterfacePageData &other) const;
    bool operator!=(const NewInterfacePageData &other) const { return !(*this == other); }

    QString name;
    std::uint32_t setting1 = 0xFFFFFFFFu;
    QByteArray data1;
    std::uint32_t number = 0xFFFFFFFFu;
    bool isStartPage = false;
    QString backgroundColour;
    Gradient backgroundGradient;
    std::uint32_t setting2 = 0xFFFFFFFFu;
    int setting3 = 2; // one byte in streams
    QByteArray data2;
    QString text1;
    int navigationSetting1 = 0; // one byte in streams
    int navigationSetting2 = 0; // one byte in streams
    std::int32_t value1 = 0;    // 1: a stored new page takes its page's switcher
    std::uint32_t pageSwitcherId = 0xFFFFFFFFu;
    std::set<std::uint32_t> controlIds;
    std::vector<NavigationButtonData> navigationButtons;
};

// Everything a new interface is made with.
class NewInterfaceData
{
    STREAM_VALUE_TAG(Quorvel::Tag::NewInterfaceData)

public:
    // One default page template.
    NewInterfaceData();
    // A template copied from the interface configuration of that id, reading it, its pages,
    // their page switchers and its main font from the current database as last committed. A
    // missing configuration gives the defaults, a missing page is left out and a missing font
    // leaves both font texts empty.
    explicit NewInterfaceData(unsigned int configurationId);

    // Page-switcher ids read are added to those held; the page list is replaced.
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const NewInterfaceData &other) const;
    bool operator!=(const NewInterfaceData &other) const { return !(*this == other); }

    QString name;
    int orientation = 1; // an Interface::Orientation; one byte in streams
    QString fontFile;
    QString fontName;
    QString extraText;
    std::vector<NewInterfacePageData> pages;
    std::set<std::uint32_t> pageSwitcherIds;
};
