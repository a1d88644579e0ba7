#pragma once

// Records of version-1 dynamic text: fonts, texts made of static and dynamic pieces, the
// rendering properties of a text, text presets and text slots.

#include "legacy_show/show/showthing.h"

#include <cstdint>
#include <list>
#include <vector>

namespace Zith {

class ShowStreamer;

using TextDirection = uint32_t;       // 0 to 5
using TextAlignment = uint32_t;       // 0 to 3
using TextOrientation = uint32_t;     // 0 to 2
using TextChangeBehaviour = uint32_t; // 0 to 3

struct BitmapFont
{
    struct Glyph
    {
        int32_t values[5] = {0, 0, 0, 0, 0};
    };
    static constexpr int glyphCount = 224;

    int32_t metric1 = 0;
    int32_t metric2 = 0;
    Glyph glyphs[glyphCount];
    std::vector<uint8_t> pixels;
    int32_t extra1 = 0, extra2 = 0, extra3 = 0;
};

// The stream layouts of a bitmap font; no show block holds one.
ShowStreamer &operator>>(ShowStreamer &s, BitmapFont &font);
ShowStreamer &operator<<(ShowStreamer &s, const BitmapFont &font);

class FontData;
// Builds a font's bitmap from its other fields; installed by a host that can rasterise fonts.
using FontBitmapCreateCallback = void (*)(const FontData &font, BitmapFont &bitmap);
extern FontBitmapCreateCallback fontBitmapCreateCallback;

class FontData : public ShowThing
{
public:
    sortvector_el *cloneKey() const override;
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    // The rasterised font, built first when it is out of date and a builder is installed.
    const BitmapFont &getBitmapFont() const;

    mutable BitmapFont bitmapFont;
    mutable bool bitmapDirty = true;
    Utf8String name;
    Utf8String fontName;
    int32_t size = 16;
    bool style1 = false;
    bool style2 = false;
    bool style3 = true;
    int32_t usageCount = 0; // dynamic text presets that use the font
};

struct DynamicTextPart
{
    enum : uint16_t { DYNAMIC = 1 };
    uint16_t type = 0;
    uint32_t index = 0; // for a dynamic piece, its place in DynamicText::dynamics
};

ShowStreamer &operator>>(ShowStreamer &s, DynamicTextPart &part);
ShowStreamer &operator<<(ShowStreamer &s, const DynamicTextPart &part);

struct DynamicText
{
    // The text slot of a dynamic piece.
    uint32_t getSlotId(const DynamicTextPart &part) const;

    std::list<DynamicTextPart> parts;
    std::vector<Utf8String> statics;
    std::vector<uint32_t> dynamics; // text-slot ids
};

struct TextProperties
{
    uint32_t font = 0xFFFFFFFFu;
    TextDirection direction = 0;
    uint8_t flag1 = 0;
    TextAlignment alignment = 0;
    TextOrientation orientation = 0;
    uint8_t flag2 = 0; // old files: the offset starts from the font's first metric
    uint8_t flag3 = 0;
    int32_t offset = 0;
    TextChangeBehaviour changeBehaviour = 0;
    uint16_t value1 = 4;
    uint32_t mode = 0; // 1 or 2 when value2 is used
    uint16_t value2 = 0;
};

class DynamicTextPreset : public ShowThing
{
public:
    DynamicTextPreset() = default;
    // Takes the id, the text, the properties and the last two rendering values; the rest
    // starts as in a new preset.
    DynamicTextPreset(const DynamicTextPreset &o);
    DynamicTextPreset &operator=(const DynamicTextPreset &) = delete;

    sortvector_el *cloneKey() const override;
    // Reads the preset. Files up to version 392 did not store the offset: it is worked out
    // from the font afterwards (see needsLegacyOffset).
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    void setFont(uint32_t fontId) { properties.font = fontId; }
    // Offset of files before version 393, from the preset's font (empty bitmap when unset).
    void computeLegacyOffset(const BitmapFont &font);

    DynamicText text;
    TextProperties properties;
    uint16_t extent1 = 0;
    uint16_t extent2 = 0;

    // Rendering state, not read by the migration.
    std::vector<uint8_t> renderBytes = std::vector<uint8_t>(1, 0);
    bool renderFlag = false;
    std::vector<uint8_t> renderBuffer;
    uint32_t renderValues[3] = {0, 0, 0};
    int32_t renderValue4 = 0;
    int32_t renderValue5 = 1;

    // Set by a load of a file that did not store the offset; cleared by computeLegacyOffset.
    bool needsLegacyOffset = false;
};

class TextSlot : public ShowThing
{
public:
    sortvector_el *cloneKey() const override;
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    Utf8String name;
    Utf8String value;
};

} // namespace Zith
