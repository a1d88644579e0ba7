#pragma once

// The dynamic-text component of the show being loaded or converted. Timeline elements of
// dynamic text presets read their preset there while they load, and old ones add a preset.

#include <cstdint>

namespace Zith {

class DynamicTextShowComponent;
class DynamicTextPreset;
class FontData;

namespace LxCore {
// The component in use, or null when there is no show.
DynamicTextShowComponent *currentDynamicText();
// Lookups in that component; the id must exist there.
const FontData &getFont(uint32_t fontId);
const DynamicTextPreset &getDynamicTextPreset(uint32_t presetId);
} // namespace LxCore

// Makes a component the one in use for as long as the scope lives, in place of the global
// show's; scopes nest.
class CurrentDynamicTextScope
{
public:
    explicit CurrentDynamicTextScope(DynamicTextShowComponent *component);
    ~CurrentDynamicTextScope();
    CurrentDynamicTextScope(const CurrentDynamicTextScope &) = delete;
    CurrentDynamicTextScope &operator=(const CurrentDynamicTextScope &) = delete;

private:
    DynamicTextShowComponent *m_previous;
};

} // namespace Zith
