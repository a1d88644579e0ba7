/*
 * Decides which dynamic-text component the font and preset lookups use. A file-local pointer set
 * by CurrentDynamicTextScope takes precedence over the global show. Each scope saves the pointer
 * it replaces and restores it when destroyed, so nested scopes must end in reverse order of
 * creation.
 */
#include "legacy_show/timeline/current_dynamic_text.h"

#include "frelm_core/logging.h"
#include "legacy_show/timeline/dynamic_text_component.h"
#include "legacy_show/timeline/zith_show.h"

namespace Zith {

namespace {
// Null while no scope is active.
DynamicTextShowComponent *g_scoped = nullptr;
}

CurrentDynamicTextScope::CurrentDynamicTextScope(DynamicTextShowComponent *component)
    : m_previous(g_scoped)
{
    g_scoped = component;
}

CurrentDynamicTextScope::~CurrentDynamicTextScope()
{
    g_scoped = m_previous;
}

namespace LxCore {

DynamicTextShowComponent *currentDynamicText()
{
    if (g_scoped)
        return g_scoped;
    // With no scope active, the global show is used, since it is itself a dynamic-text component;
    // it can be null.
    return _gpShow;
}

const FontData &getFont(uint32_t fontId)
{
    DynamicTextShowComponent *component = currentDynamicText();
    // A null component is reported as a fatal error rather than dereferenced.
    if (!component)
        _gFatalError("Assert: '_gpShow' is FALSE", __LINE__, "timeline/dynamic_text");
    return component->getFont(fontId);
}

const DynamicTextPreset &getDynamicTextPreset(uint32_t presetId)
{
    DynamicTextShowComponent *component = currentDynamicText();
    if (!component)
        _gFatalError("Assert: '_gpShow' is FALSE", __LINE__, "timeline/dynamic_text");
    return component->getDynamicTextPreset(presetId);
}

} // namespace LxCore

} // namespace Zith
