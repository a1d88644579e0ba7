#pragma once

// Fonts, dynamic text presets and text slots of a version-1 show.

#include "legacy_show/show/pending_records.h"
#include "legacy_show/show/show_vector.h"

#include <string>

namespace Zith {

class DynamicTextShowComponent
{
public:
    DynamicTextShowComponent() : fonts(16, 16), textPresets(1024, 1024), textSlots(1024, 1024) {}
    void load(ShowStreamer &s);

    ShowVector<FontData> fonts;
    ShowVector<DynamicTextPreset> textPresets;
    ShowVector<TextSlot> textSlots;
    std::string timeFormat = "%X";
    std::string dateFormat = "%x";
};

} // namespace Zith
