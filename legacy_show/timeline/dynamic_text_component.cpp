#include "legacy_show/timeline/dynamic_text_component.h"

#include "frelm_core/logging.h"

namespace Zith {

DynamicTextShowComponent::DynamicTextShowComponent()
    : fonts(fontSlots, fontSlots),
      textPresets(presetSlots, presetSlots),
      textSlots(textSlotSlots, textSlotSlots)
{
    slotIds[Utf8String("time")] = timeSlotId;
    slotIds[Utf8String("date")] = dateSlotId;
}

void trimFormat(std::string &s, const std::string &pattern)
{
    size_t pos = 0;
    while (pos < s.size()) {
        size_t found = s.find_first_of(pattern, pos);
        if (found == std::string::npos)
            break;
        pos = found + pattern.size();
    }
    if (pos > pattern.size())
        s.erase(0, std::min(s.size(), pos - pattern.size()));
}

void DynamicTextShowComponent::loadUsage(ShowStreamer &s,
                                         std::map<uint32_t, std::set<uint32_t>> &usage)
{
    // An entry takes at least its id and the count of its set.
    const uint32_t entries = s.readCheckedCount(4 + (s.getVersion() <= 97 ? 2 : 4));
    for (uint32_t i = 0; i < entries; ++i) {
        std::set<uint32_t> &ids = usage[s.readU32()];
        const uint32_t count = s.readCheckedCount(4);
        for (uint32_t j = 0; j < count; ++j)
            ids.insert(s.readU32());
    }
}

void DynamicTextShowComponent::resolvePresetFonts(uint16_t v)
{
    // Files up to version 392 did not store a preset's offset, and files up to 241 not a
    // font's usage count: both come from the font the preset names. A preset whose font does
    // not exist is kept, so that its text and the elements showing it are not lost: it counts
    // towards no font and its offset is worked out as for a font without a bitmap.
    if (v > 392)
        return;
    static const BitmapFont noFont;
    for (auto it = textPresets.begin(); it != textPresets.end(); ++it) {
        DynamicTextPreset &preset = *it;
        FontData *font = fonts.find(preset.properties.font);
        if (!font) {
            Logging::_gLog(LogLevel::Error,
                           "Dynamic text preset %u names a missing font %u; its offset is "
                           "worked out without it",
                           preset.getId(), preset.properties.font);
        } else if (v <= 241) {
            ++font->usageCount;
        }
        if (preset.needsLegacyOffset)
            preset.computeLegacyOffset(font ? font->getBitmapFont() : noFont);
    }
}

void DynamicTextShowComponent::load(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    fonts.load(s, nullptr);
    // Text slots exist from version 222.
    if (v >= 222)
        textSlots.load(s, nullptr);
    textPresets.load(s, nullptr);
    resolvePresetFonts(v);

    if (v <= 220) {
        // The font index was not stored before version 221.
        for (auto it = textPresets.begin(); it != textPresets.end(); ++it)
            fontUsage[it->properties.font].insert(it->getId());
    } else {
        loadUsage(s, fontUsage);
    }

    timeFormat = "%X";
    dateFormat = "%x";
    if (v >= 222) {
        loadUsage(s, slotUsage);
        // The formats are stored from version 362.
        if (v >= 362) {
            s.readstring(timeFormat);
            s.readstring(dateFormat);
            if (v <= 388) {
                trimFormat(timeFormat, "%X");
                trimFormat(dateFormat, "%x");
            }
        }
    }

    for (auto it = textSlots.begin(); it != textSlots.end(); ++it)
        slotIds[it->name] = it->getId();
}

int32_t DynamicTextShowComponent::addFont()
{
    if (fonts.count() >= fontSlots)
        return -1;
    int32_t id = fonts.insert(new FontData());
    if (id < 0)
        return -1;
    markShowModified();
    return id;
}

const FontData &DynamicTextShowComponent::getFont(uint32_t fontId) const
{
    if (!fonts.exists(fontId))
        _gFatalError("Assert: 'fonts.exists(fontId)' is FALSE", 453, "timeline/dynamic_text");
    return fonts[fontId];
}

FontData &DynamicTextShowComponent::modFont(uint32_t fontId)
{
    if (!fonts.exists(fontId))
        _gFatalError("Assert: 'fonts.exists(fontId)' is FALSE", 461, "timeline/dynamic_text");
    return fonts[fontId];
}

int32_t DynamicTextShowComponent::getNextFontId(uint32_t fontId, bool forward) const
{
    uint32_t next = fonts.getNextId(fontId, forward, true);
    return next == sortvector<FontData>::noId ? -1 : static_cast<int32_t>(next);
}

int32_t DynamicTextShowComponent::addDynamicTextPreset()
{
    auto *preset = new DynamicTextPreset();
    uint32_t fontId;
    if (fonts.empty())
        fontId = static_cast<uint32_t>(addFont());
    else
        fontId = fonts.begin()->getId();
    preset->setFont(fontId);
    int32_t id = textPresets.insert(preset);
    if (id < 0) {
        delete preset;
        return -1;
    }
    ++fonts[fontId].usageCount;
    fontUsage[fontId].insert(static_cast<uint32_t>(id));
    markShowModified();
    return id;
}

int32_t DynamicTextShowComponent::addDynamicTextPreset(const DynamicTextPreset &source)
{
    FontData *font = fonts.find(source.properties.font);
    if (!font)
        return -1;
    auto *preset = new DynamicTextPreset(source);
    int32_t id = textPresets.insert(preset);
    if (id < 0) {
        delete preset;
        return -1;
    }
    ++font->usageCount;
    fontUsage[source.properties.font].insert(static_cast<uint32_t>(id));
    for (const DynamicTextPart &part : preset->text.parts) {
        // Parts whose index lies outside the slot list name no slot.
        if (part.type == DynamicTextPart::DYNAMIC && part.index < preset->text.dynamics.size())
            slotUsage[preset->text.getSlotId(part)].insert(static_cast<uint32_t>(id));
    }
    markShowModified();
    return id;
}

const DynamicTextPreset &DynamicTextShowComponent::getDynamicTextPreset(uint32_t presetId) const
{
    if (!textPresets.exists(presetId))
        _gFatalError("Assert: 'textPresets.exists(presetId)' is FALSE", 528,
                     "timeline/dynamic_text");
    return textPresets[presetId];
}

} // namespace Zith
