#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "model/editor_state/tab_bar_states.h"
#include "project_store/schema/class_tags.h"

// How one timeline is shown. 0x7FFFFFFF in a field means the value is unset.
class TimelineTransformData
{
    STREAM_VALUE_TAG(Quorvel::Tag::TimelineTransformData)

public:
    static constexpr std::int32_t Unset = 0x7FFFFFFF;

    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const TimelineTransformData &other) const
    {
        return first == other.first && second == other.second;
    }
    bool operator!=(const TimelineTransformData &other) const { return !(*this == other); }

    std::int32_t first = Unset;
    std::int32_t second = Unset;
};

// Where a script editor stands: its scroll position and its cursor (-1 for none).
class SourceCodeEditorData
{
    STREAM_VALUE_TAG(Quorvel::Tag::SourceCodeEditorData)

public:
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const SourceCodeEditorData &other) const
    {
        return scroll == other.scroll && cursorFirst == other.cursorFirst
               && cursorSecond == other.cursorSecond;
    }
    bool operator!=(const SourceCodeEditorData &other) const { return !(*this == other); }

    std::int32_t scroll = 0;
    std::int32_t cursorFirst = -1;
    std::int32_t cursorSecond = -1;
};

// The trigger editor: its tabs, a list of values it keeps and the position of each script
// editor.
class TriggerViewState : public AbstractTabBarState
{
    STREAM_CLASS_TAG(Quorvel::Tag::TriggerViewState)

public:
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // The defaults (0, -1, -1) for a script without a record.
    SourceCodeEditorData getSourceCodeEditorData(unsigned int scriptId) const;
    void setSourceCodeEditorData(unsigned int scriptId, const SourceCodeEditorData &data);
    int getScriptScroll(unsigned int scriptId) const;
    void setScriptScroll(unsigned int scriptId, int scroll);
    int getScriptCursor(unsigned int scriptId) const; // the first cursor value
    void setScriptCursor(unsigned int scriptId, int first, int second);

    std::vector<std::int32_t> values;
    std::map<std::uint32_t, SourceCodeEditorData> editorData; // by script id
};
