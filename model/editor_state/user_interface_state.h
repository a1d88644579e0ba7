#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "model/editor_state/plain_view_states.h"
#include "model/editor_state/tab_bar_states.h"
#include "model/editor_state/trigger_view_state.h"
#include "model/keys/fix_or_group_key.h"
#include "project_store/schema/class_tags.h"

// The state of all editors in one record, as projects of the earlier layout kept it. Its
// groups have the forms of the separate view states; this program never makes one itself.
class UserInterfaceState : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::UserInterfaceState)

public:
    static constexpr std::uint32_t NoTab = AbstractTabBarState::NoTab;

    using BrowserItem = std::pair<FixOrGroupKey, bool>;
    using PlanTransforms = AbstractPlanState::Transforms;
    using TimelineTransforms = std::map<std::uint32_t, TimelineTransformData>;

    // Browser items read are added after those held.
    void load(InStream &in) override;
    // The other tab bar stands before the report settings.
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    std::vector<std::uint32_t> firstColourList;
    std::vector<std::uint32_t> secondColourList;
    std::list<BrowserItem> browserItems;
    std::vector<std::uint32_t> layoutManagerTabs;
    std::uint32_t layoutManagerCurrentTab = NoTab;
    PlanTransforms layoutManagerTransforms;
    std::vector<std::uint32_t> interfaceManagerTabs;
    std::uint32_t interfaceManagerCurrentTab = NoTab;
    std::vector<std::uint32_t> pixelMatrixViewTabs;
    std::uint32_t pixelMatrixViewCurrentTab = NoTab;
    PlanTransforms pixelMatrixViewTransforms;
    std::vector<std::uint32_t> daliViewTabs;
    std::uint32_t daliViewCurrentTab = NoTab;
    std::vector<std::uint32_t> timelineViewTabs;
    std::uint32_t timelineViewCurrentTab = NoTab;
    TimelineTransforms timelineViewTransforms;
    std::vector<std::uint32_t> triggerViewTabs;
    std::uint32_t triggerViewCurrentTab = NoTab;
    std::vector<std::int32_t> triggerViewValues;
    std::vector<ReportWidgetState::Settings> reportSettings;
    std::vector<std::uint32_t> otherTabs;
    std::uint32_t otherCurrentTab = NoTab;
    std::map<std::uint32_t, ExportWizardState::Strings> usedStrings;
};
