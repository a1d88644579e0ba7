/*
 * Streams the trigger editor's state: two small value records, one for a timeline's transform and
 * one for a script editor's position, and TriggerViewState, which writes its tab-bar form, then
 * its values, then a position record per script. Loading reads the script positions only from
 * stream version 101 on, while saving always writes them. The per-script getters go through
 * getSourceCodeEditorData, which falls back to defaults, and the setters use operator[], which
 * creates a record with defaults first.
 */
#include "model/editor_state/trigger_view_state.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

namespace {

// From this version the trigger editor keeps the position of each script editor.
constexpr std::uint16_t ScriptEditorDataVersion = 101;

} // namespace

void TimelineTransformData::load(InStream &in)
{
    in >> first >> second;
}

void TimelineTransformData::save(OutStream &out) const
{
    out << first << second;
}

void SourceCodeEditorData::load(InStream &in)
{
    in >> scroll >> cursorFirst >> cursorSecond;
}

void SourceCodeEditorData::save(OutStream &out) const
{
    out << scroll << cursorFirst << cursorSecond;
}

void TriggerViewState::load(InStream &in)
{
    AbstractTabBarState::load(in);
    in >> values;
    // Archives before version 101 hold no script positions; nothing clears editorData here, so it
    // keeps whatever it held before the load.
    if (in.version >= ScriptEditorDataVersion)
        in >> editorData;
}

void TriggerViewState::save(OutStream &out) const
{
    AbstractTabBarState::save(out);
    // Script positions are written with no version check, unlike in load.
    out << values << editorData;
}

Archive::ObjectBase *TriggerViewState::clone() const
{
    return new TriggerViewState(*this);
}

SourceCodeEditorData TriggerViewState::getSourceCodeEditorData(unsigned int scriptId) const
{
    const auto found = editorData.find(scriptId);
    // A script without a record gets a default-constructed value (scroll 0, cursor -1, -1), and no
    // entry is added.
    return found == editorData.end() ? SourceCodeEditorData() : found->second;
}

void TriggerViewState::setSourceCodeEditorData(unsigned int scriptId,
                                               const SourceCodeEditorData &data)
{
    editorData[scriptId] = data;
}

int TriggerViewState::getScriptScroll(unsigned int scriptId) const
{
    return getSourceCodeEditorData(scriptId).scroll;
}

void TriggerViewState::setScriptScroll(unsigned int scriptId, int scroll)
{
    // operator[] makes a default record when the script has none, so setting only the scroll of a
    // new script leaves its cursor at -1, -1.
    editorData[scriptId].scroll = scroll;
}

int TriggerViewState::getScriptCursor(unsigned int scriptId) const
{
    return getSourceCodeEditorData(scriptId).cursorFirst;
}

void TriggerViewState::setScriptCursor(unsigned int scriptId, int first, int second)
{
    // Both cursor values are written into the same record, which is created with scroll 0 when
    // absent.
    SourceCodeEditorData &data = editorData[scriptId];
    data.cursorFirst = first;
    data.cursorSecond = second;
}
