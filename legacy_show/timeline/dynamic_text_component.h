#pragma once

// Fonts, dynamic text presets and text slots of a version-1 show, with the indexes of which
// presets use which font and text slot, and the time and date formats.

#include "legacy_show/show/show_vector.h"
#include "legacy_show/timeline/dynamic_text.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace Zith {

class DynamicTextShowComponent
{
public:
    static constexpr uint32_t fontSlots = 16;
    static constexpr uint32_t presetSlots = 1024;
    static constexpr uint32_t textSlotSlots = 1024;
    // Slot ids of the built-in slots that every text may name.
    static constexpr uint32_t timeSlotId = 0xF0000000u;
    static constexpr uint32_t dateSlotId = 0xF0000001u;

    DynamicTextShowComponent();
    virtual ~DynamicTextShowComponent() = default;

    void load(ShowStreamer &s);

    // A new font with default fields under the lowest free id; -1 when all 16 are taken.
    int32_t addFont();
    const FontData &getFont(uint32_t fontId) const;
    FontData &modFont(uint32_t fontId);
    // The font, or null when the id names none (for ids taken from a file).
    FontData *findFont(uint32_t fontId) const { return fonts.find(fontId); }
    // The next font in list order (or the previous one), wrapping; -1 without fonts.
    int32_t getNextFontId(uint32_t fontId, bool forward) const;

    // A preset with default fields using the first font (a new font when there is none).
    int32_t addDynamicTextPreset();
    // A copy of preset (its extents start at 0); -1 when its font does not exist or all
    // preset ids are taken.
    int32_t addDynamicTextPreset(const DynamicTextPreset &preset);
    const DynamicTextPreset &getDynamicTextPreset(uint32_t presetId) const;
    DynamicTextPreset *findDynamicTextPreset(uint32_t presetId) const
    {
        return textPresets.find(presetId);
    }

    ShowVector<FontData> fonts;
    ShowVector<DynamicTextPreset> textPresets;
    ShowVector<TextSlot> textSlots;
    std::map<uint32_t, std::set<uint32_t>> fontUsage; // font id -> preset ids
    std::map<uint32_t, std::set<uint32_t>> slotUsage; // slot id -> preset ids
    std::string timeFormat = "%X";
    std::string dateFormat = "%x";
    std::map<Utf8String, uint32_t> slotIds; // slot id by slot name

protected:
    // The show that holds the component marks itself changed.
    virtual void markShowModified() {}

private:
    void loadUsage(ShowStreamer &s, std::map<uint32_t, std::set<uint32_t>> &usage);
    void resolvePresetFonts(uint16_t version);
};

// Formats of versions 362 to 388 could carry stray text before the real format; the text
// from the last match of the chain on is kept.
void trimFormat(std::string &format, const std::string &pattern);

} // namespace Zith
