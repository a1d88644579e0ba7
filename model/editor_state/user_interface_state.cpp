/*
 * Reads and writes the single record that holds every editor's state, field by field in one fixed
 * order that load and save share. Loading checks the stream version in three places: DALI editor
 * tabs from 62, report settings from 2 and export strings from 18. Fields an older archive lacks
 * keep the values they had. Browser items from version 36 or earlier have their DALI fixture keys
 * upgraded as they are read. Saving writes every field with no version check.
 */
#include "model/editor_state/user_interface_state.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

namespace {

// Stream versions at which the record changed.
constexpr std::uint16_t ReportSettingsVersion = 2;            // report settings added
constexpr std::uint16_t UsedStringsVersion = 18;              // export strings added
constexpr std::uint16_t LastLegacyDaliFixtureKeyVersion = 36; // DALI fixture keys moved
constexpr std::uint16_t DaliViewVersion = 62;                 // DALI editor tabs added

} // namespace

void UserInterfaceState::load(InStream &in)
{
    in >> firstColourList >> secondColourList;
    // Each item is upgraded before it is stored, so the list only ever holds keys in the current
    // form.
    StreamLayout::readSequence<BrowserItem>(in, TAG_list, [&](BrowserItem &&item) {
        // The bound is inclusive: an archive of version 36 is still upgraded.
        if (in.version <= LastLegacyDaliFixtureKeyVersion)
            item.first.upgradeLegacyDaliFixtureKey();
        browserItems.push_back(item);
    });
    in >> layoutManagerTabs >> layoutManagerCurrentTab >> layoutManagerTransforms;
    in >> interfaceManagerTabs >> interfaceManagerCurrentTab;
    in >> pixelMatrixViewTabs >> pixelMatrixViewCurrentTab >> pixelMatrixViewTransforms;
    // Before version 62 these bytes are absent, so a fresh object keeps NoTab and an empty tab
    // list.
    if (in.version >= DaliViewVersion)
        in >> daliViewTabs >> daliViewCurrentTab;
    in >> timelineViewTabs >> timelineViewCurrentTab >> timelineViewTransforms;
    in >> triggerViewTabs >> triggerViewCurrentTab >> triggerViewValues;
    in >> otherTabs >> otherCurrentTab;
    // Before version 2 the record ends after the other tab bar. The early return also skips the
    // export strings, which only began at version 18.
    if (in.version < ReportSettingsVersion)
        return;
    in >> reportSettings;
    if (in.version >= UsedStringsVersion)
        in >> usedStrings;
}

void UserInterfaceState::save(OutStream &out) const
{
    out << firstColourList << secondColourList << browserItems;
    out << layoutManagerTabs << layoutManagerCurrentTab << layoutManagerTransforms;
    out << interfaceManagerTabs << interfaceManagerCurrentTab;
    out << pixelMatrixViewTabs << pixelMatrixViewCurrentTab << pixelMatrixViewTransforms;
    // Written with no check, so the saved record always has the DALI tabs in this place.
    out << daliViewTabs << daliViewCurrentTab;
    out << timelineViewTabs << timelineViewCurrentTab << timelineViewTransforms;
    out << triggerViewTabs << triggerViewCurrentTab << triggerViewValues;
    out << otherTabs << otherCurrentTab << reportSettings << usedStrings;
}

Archive::ObjectBase *UserInterfaceState::clone() const
{
    return new UserInterfaceState(*this);
}
