/*
 * Reads and writes the timeline editor's and interface manager's view states through a versioned
 * stream, and keeps their per-id records in maps. Each load reads the base tab-bar state first,
 * then only the fields whose version constant is at or below the stream's version, so an older
 * stream leaves the newer fields as they were before the load. Each save writes every field in the
 * order the newest load reads them, so a saved stream always has the newest layout.
 */
#include "interface/editor_state/interface_editor_states.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "interface/interface_page.h"
#include "project_store/archive/database.h"

namespace {

// Stream versions at which the records changed.
constexpr std::uint16_t NewPageDataVersion = 75;          // page templates added
constexpr std::uint16_t PresetLibraryFilterVersion = 106; // preset-library filter added
constexpr std::uint16_t NewInterfaceDataVersion = 107;    // interface template added

} // namespace

void TimelineViewState::load(InStream &in)
{
    AbstractTabBarState::load(in);
    in >> transforms;
    // A stream older than 106 carries no filter, so the filter keeps whatever it held before the
    // load.
    if (in.version >= PresetLibraryFilterVersion)
        in >> presetLibraryFilter;
}

void TimelineViewState::save(OutStream &out) const
{
    AbstractTabBarState::save(out);
    // Written in the order load reads them; changing one order without the other misreads every
    // later field.
    out << transforms << presetLibraryFilter;
}

Archive::ObjectBase *TimelineViewState::clone() const
{
    return new TimelineViewState(*this);
}

bool TimelineViewState::getTransform(unsigned int id, TimelineTransformData &transform) const
{
    return Quorvel::copyTransform(transforms, id, transform);
}

void TimelineViewState::setTransform(unsigned int id, const TimelineTransformData &transform)
{
    // Inserts a new entry or overwrites the timeline's existing one.
    transforms[id] = transform;
}

void TimelineViewState::removeTransform(unsigned int id)
{
    transforms.erase(id);
}

std::vector<TimelineRowType> TimelineViewState::getPresetLibraryFilter() const
{
    std::vector<TimelineRowType> rowTypes;
    rowTypes.reserve(presetLibraryFilter.size());
    for (const std::uint16_t stored : presetLibraryFilter)
        rowTypes.push_back(static_cast<TimelineRowType>(stored));
    return rowTypes;
}

void TimelineViewState::setPresetLibraryFilter(const std::vector<TimelineRowType> &rowTypes)
{
    // Cleared first so the call replaces the filter rather than appending to it; an empty list
    // leaves no filter.
    presetLibraryFilter.clear();
    for (const TimelineRowType rowType : rowTypes)
        presetLibraryFilter.push_back(static_cast<std::uint16_t>(rowType));
}

const NewInterfacePageData InterfaceManagerState::nullInterfacePageData;

void InterfaceManagerState::load(InStream &in)
{
    AbstractTabBarState::load(in);
    // Interface data came in a later version than page data, yet is read first to match save; a
    // stream of version 75 to 106 holds only the page templates.
    if (in.version >= NewInterfaceDataVersion)
        in >> lastNewInterfaceData;
    if (in.version >= NewPageDataVersion)
        in >> lastNewPageData;
}

void InterfaceManagerState::save(OutStream &out) const
{
    AbstractTabBarState::save(out);
    out << lastNewInterfaceData << lastNewPageData;
}

Archive::ObjectBase *InterfaceManagerState::clone() const
{
    return new InterfaceManagerState(*this);
}

void InterfaceManagerState::setLastNewInterfaceData(const NewInterfaceData &data)
{
    lastNewInterfaceData = data;
    lastNewInterfaceData.pages.assign(1, NewInterfacePageData());
}

const NewInterfacePageData &InterfaceManagerState::getInterfacePageData(unsigned int id) const
{
    const auto found = lastNewPageData.find(id);
    // A missing id yields a reference to the static default, which lives for the whole program, so
    // the reference never dangles.
    return found == lastNewPageData.end() ? nullInterfacePageData : found->second;
}

void InterfaceManagerState::setLastNewPageData(unsigned int id, const NewInterfacePageData &data,
                                               unsigned int pageId)
{
    // Creates the entry if absent, then replaces the whole template with data.
    NewInterfacePageData &stored = lastNewPageData[id];
    stored = data;
    const Archive::ConstObjectPtr<InterfacePage> page =
        Archive::getFromContext(InterfacePage::ArrayId, pageId);
    // A page that cannot be found, or any other value1, keeps the switcher id that data carried.
    if (page && data.value1 == 1)
        stored.pageSwitcherId = page->pageSwitcherId;
}

void InterfaceManagerState::removeInterfacePageData(unsigned int id)
{
    lastNewPageData.erase(id);
}

void InterfaceManagerState::removePageId(unsigned int id, unsigned int pageId)
{
    const auto found = lastNewPageData.find(id);
    // An id without a template is ignored.
    if (found != lastNewPageData.end())
        found->second.removePageId(pageId);
}

void InterfaceManagerState::removePageSwitcherId(unsigned int id, unsigned int pageSwitcherId)
{
    const auto found = lastNewPageData.find(id);
    if (found != lastNewPageData.end())
        found->second.removePageSwitcherId(pageSwitcherId);
}
