#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QPointF>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

// The editor view states of a project live in array 35, each under a fixed object id. The
// ones that the conversion creates: the colour lists (0), the layout editor (2) and the
// timeline editor (8); each id is its class tag less 259.
namespace Quorvel {
constexpr std::uint32_t UserInterfaceStateArrayId = 35;
constexpr std::uint32_t ColourDataStateObjectId = 0;
constexpr std::uint32_t LayoutManagerStateObjectId = 2;
constexpr std::uint32_t TimelineViewStateObjectId = 8;
} // namespace Quorvel

namespace Quorvel {
// Copies the id's entry of a map of view transforms into transform; false, leaving it
// untouched, when the id has none.
template <class Transforms>
bool copyTransform(const Transforms &transforms, std::uint32_t id,
                   typename Transforms::mapped_type &transform)
{
    const auto found = transforms.find(id);
    if (found == transforms.end())
        return false;
    transform = found->second;
    return true;
}
} // namespace Quorvel

// The tabs of an editor's tab bar: the ids of the items open as tabs (of the editor's kind),
// in tab order, and the current one. Neither list nor current tab is checked: an id may
// stand twice, and the current tab need not be in the list.
class AbstractTabBarState : public Archive::ObjectBase
{
public:
    static constexpr std::uint32_t NoTab = 0xFFFFFFFFu;

    // The tab-bar form: the tabs, then the current tab. Derived states stream their base
    // part through these.
    void load(InStream &in) override = 0;
    void save(OutStream &out) const override = 0;
    std::uint32_t getInstanceTag() const override = 0;

    // Inserts before the tab at position; a position at or past the end appends.
    void insertTab(unsigned int position, unsigned int id);
    // Removes the id's first occurrence. When it was the current tab, the tab that followed
    // it becomes current (the last tab when it was last or not in the list; none when no
    // tab is left).
    void removeTab(unsigned int id);

    std::vector<std::uint32_t> tabs;
    std::uint32_t currentTab = NoTab;
};

// How one plan is shown: zoom and centre.
class PlanTransformData
{
    STREAM_VALUE_TAG(Quorvel::Tag::PlanTransformData)

public:
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const PlanTransformData &other) const
    {
        return zoom == other.zoom && centre == other.centre && hasCentre == other.hasCentre;
    }
    bool operator!=(const PlanTransformData &other) const { return !(*this == other); }

    std::uint32_t zoom = 100;
    QPointF centre;
    bool hasCentre = false; // whether centre holds a point
};

// A tab bar whose items are plans, with the transform of each plan that has one.
class AbstractPlanState : public AbstractTabBarState
{
public:
    using Transforms = std::map<std::uint32_t, PlanTransformData>; // by plan id

    // The plan form: the tab-bar form, then the transforms.
    void load(InStream &in) override = 0;
    void save(OutStream &out) const override = 0;

    // False, leaving transform untouched, when the plan has none.
    bool getTransform(unsigned int id, PlanTransformData &transform) const;
    void setTransform(unsigned int id, const PlanTransformData &transform);
    // Each makes the plan's transform with the defaults when it has none, then sets its part.
    void setTransformCentre(unsigned int id, const QPointF &centre);
    void setTransformZoom(unsigned int id, unsigned int zoom);
    void removeTransform(unsigned int id);

    Transforms transforms;
};

// The layout editor; its plans are layouts.
class LayoutManagerState : public AbstractPlanState
{
    STREAM_CLASS_TAG(Quorvel::Tag::LayoutManagerState)

public:
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;
};

// The pixel-matrix editor.
class PixelMatrixViewState : public AbstractPlanState
{
    STREAM_CLASS_TAG(Quorvel::Tag::PixelMatrixViewState)

public:
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;
};

// The DALI editor.
class DaliViewState : public AbstractTabBarState
{
    STREAM_CLASS_TAG(Quorvel::Tag::DaliViewState)

public:
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;
};

// The I/O-module manager.
class IoMManagerState : public AbstractTabBarState
{
    STREAM_CLASS_TAG(Quorvel::Tag::IoMManagerState)

public:
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;
};
