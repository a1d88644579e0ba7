/*
 * Keeps tab-bar states: an ordered list of tab ids and the current one, with plan states adding
 * per-id transforms. Each subclass streams its base first, so the layout is tabs, current tab,
 * then transforms when present. PlanTransformData reads its centre flag only from streams of
 * version 32 and later.
 */
#include "model/editor_state/tab_bar_states.h"

#include <algorithm>

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

namespace {

// Before this version a plan transform always had its centre and did not say so.
constexpr std::uint16_t PlanHasCentreVersion = 32;

} // namespace

void AbstractTabBarState::load(InStream &in)
{
    in >> tabs >> currentTab;
}

void AbstractTabBarState::save(OutStream &out) const
{
    out << tabs << currentTab;
}

void AbstractTabBarState::insertTab(unsigned int position, unsigned int id)
{
    // A position at or past the end appends: with three tabs, position 7 adds the new tab last.
    const auto at = position >= tabs.size() ? tabs.end() : tabs.begin() + position;
    tabs.insert(at, id);
}

void AbstractTabBarState::removeTab(unsigned int id)
{
    auto found = std::find(tabs.begin(), tabs.end(), id);
    // erase returns the position of the tab that followed, which the current-tab choice below
    // relies on.
    if (found != tabs.end())
        found = tabs.erase(found);
    if (id != currentTab)
        return;
    // With tabs [1, 2, 3] and tab 2 current, removing 2 makes 3 current, and removing 3 when 3 is
    // current makes 2 current. An id that is current but absent from the list picks the last tab.
    if (tabs.empty())
        currentTab = NoTab;
    else if (found == tabs.end())
        currentTab = tabs.back();
    else
        currentTab = *found;
}

void PlanTransformData::load(InStream &in)
{
    in >> zoom >> centre;
    // Older streams hold no flag byte, so their transforms are taken to have a centre.
    if (in.version >= PlanHasCentreVersion)
        in >> hasCentre;
    else
        hasCentre = true;
}

void PlanTransformData::save(OutStream &out) const
{
    // Writes the flag every time, so anything this writes has the newer layout.
    out << zoom << centre << hasCentre;
}

void AbstractPlanState::load(InStream &in)
{
    // The base part comes first, matching save. Reordering either one alone would misread existing
    // streams.
    AbstractTabBarState::load(in);
    in >> transforms;
}

void AbstractPlanState::save(OutStream &out) const
{
    AbstractTabBarState::save(out);
    out << transforms;
}

bool AbstractPlanState::getTransform(unsigned int id, PlanTransformData &transform) const
{
    return Quorvel::copyTransform(transforms, id, transform);
}

void AbstractPlanState::setTransform(unsigned int id, const PlanTransformData &transform)
{
    transforms[id] = transform;
}

void AbstractPlanState::setTransformCentre(unsigned int id, const QPointF &centre)
{
    // operator[] makes a default transform for an unknown id, so setting a centre also creates the
    // entry.
    PlanTransformData &transform = transforms[id];
    transform.centre = centre;
    transform.hasCentre = true;
}

void AbstractPlanState::setTransformZoom(unsigned int id, unsigned int zoom)
{
    // This also creates an entry for an unknown id, but leaves hasCentre at its default.
    transforms[id].zoom = zoom;
}

void AbstractPlanState::removeTransform(unsigned int id)
{
    transforms.erase(id);
}

void LayoutManagerState::load(InStream &in)
{
    // The layout manager adds nothing of its own, so its stream is exactly the plan state's.
    AbstractPlanState::load(in);
}

void LayoutManagerState::save(OutStream &out) const
{
    AbstractPlanState::save(out);
}

Archive::ObjectBase *LayoutManagerState::clone() const
{
    return new LayoutManagerState(*this);
}

void PixelMatrixViewState::load(InStream &in)
{
    AbstractPlanState::load(in);
}

void PixelMatrixViewState::save(OutStream &out) const
{
    AbstractPlanState::save(out);
}

Archive::ObjectBase *PixelMatrixViewState::clone() const
{
    return new PixelMatrixViewState(*this);
}

void DaliViewState::load(InStream &in)
{
    // The DALI view stores only its tabs, with no transforms.
    AbstractTabBarState::load(in);
}

void DaliViewState::save(OutStream &out) const
{
    AbstractTabBarState::save(out);
}

Archive::ObjectBase *DaliViewState::clone() const
{
    return new DaliViewState(*this);
}

void IoMManagerState::load(InStream &in)
{
    AbstractTabBarState::load(in);
}

void IoMManagerState::save(OutStream &out) const
{
    AbstractTabBarState::save(out);
}

Archive::ObjectBase *IoMManagerState::clone() const
{
    return new IoMManagerState(*this);
}
