#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "interface/editor_state/new_interface_data.h"
#include "model/editor_state/tab_bar_states.h"
#include "model/editor_state/trigger_view_state.h"
#include "programming/timeline_el_type.h"
#include "project_store/schema/class_tags.h"

// The view states that hold programming or panel records; the others are in
// model/editor_state/.

// The timeline editor: its tabs (timeline ids), a view transform per timeline and the row
// types that its preset library shows.
class TimelineViewState : public AbstractTabBarState
{
    STREAM_CLASS_TAG(Quorvel::Tag::TimelineViewState)

public:
    using Transforms = std::map<std::uint32_t, TimelineTransformData>; // by timeline id

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // False, leaving transform untouched, when the timeline has none.
    bool getTransform(unsigned int id, TimelineTransformData &transform) const;
    void setTransform(unsigned int id, const TimelineTransformData &transform);
    void removeTransform(unsigned int id);

    std::vector<TimelineRowType> getPresetLibraryFilter() const;
    // Each row type is kept in 16 bits.
    void setPresetLibraryFilter(const std::vector<TimelineRowType> &rowTypes);

    Transforms transforms;
    std::vector<std::uint16_t> presetLibraryFilter;
};

// The interface manager: its tabs and the templates that the last new interface and the
// last new pages were made from.
class InterfaceManagerState : public AbstractTabBarState
{
    STREAM_CLASS_TAG(Quorvel::Tag::InterfaceManagerState)

public:
    // What getInterfacePageData gives for an id without a template; never changes.
    static const NewInterfacePageData nullInterfacePageData;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    const NewInterfaceData &getInterfaceData() const { return lastNewInterfaceData; }
    // Keeps the template's settings with one default page template in place of its pages.
    void setLastNewInterfaceData(const NewInterfaceData &data);

    const NewInterfacePageData &getInterfacePageData(unsigned int id) const;
    // Stores the template under the id. When its value1 is 1 and pageId names an interface
    // page (as the calling thread's transaction sees it), the stored copy takes that page's
    // page switcher.
    void setLastNewPageData(unsigned int id, const NewInterfacePageData &data, unsigned int pageId);
    void removeInterfacePageData(unsigned int id);
    // Pass the id on to the template of that id, if there is one.
    void removePageId(unsigned int id, unsigned int pageId);
    void removePageSwitcherId(unsigned int id, unsigned int pageSwitcherId);

    NewInterfaceData lastNewInterfaceData;
    std::map<std::uint32_t, NewInterfacePageData> lastNewPageData;
};
