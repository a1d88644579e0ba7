/*
 * Reads the version-1 dynamic-text records (bitmap fonts, fonts, text parts, text presets and text
 * slots) from a show stream. Each reader checks the start and end markers where the version has
 * them, and fills fields a file's version did not store with defaults. Bitmap fonts also have a
 * write layout. A font's bitmap is built on demand through a callback installed by the host. A
 * preset from a file before version 393 is left flagged until the owning component calls
 * computeLegacyOffset with the bitmap of the preset's font. Font and text-slot clones drop their
 * list links.
 */
#include "legacy_show/timeline/dynamic_text.h"

#include "frelm_core/logging.h"
#include "legacy_show/show/show_streamer.h"

namespace Zith {

// While null, getBitmapFont returns the bitmap as it stands and leaves it marked dirty, so a
// builder installed later still runs.
FontBitmapCreateCallback fontBitmapCreateCallback = nullptr;

namespace {

// A copy made from a record in a container must not look linked into that container's list.
template <class T>
T *unlinkedCopy(const T &source)
{
    T *copy = new T(source);
    copy->next = nullptr;
    copy->prev = nullptr;
    return copy;
}

} // namespace

ShowStreamer &operator>>(ShowStreamer &s, BitmapFont &font)
{
    const uint16_t v = s.getVersion();
    font.metric1 = s.readI32();
    font.metric2 = s.readI32();
    // Glyphs are reset first because older files fill only the first 96, and the rest must not
    // keep values from an earlier read.
    for (BitmapFont::Glyph &glyph : font.glyphs)
        glyph = BitmapFont::Glyph();
    // Fonts before version 285 covered the 96 printable ASCII characters only.
    const int stored = v >= 285 ? BitmapFont::glyphCount : 96;
    // For example, version 284 reads 96 × 5 = 480 values and version 285 reads 224 × 5 = 1120.
    for (int i = 0; i < stored; ++i)
        for (int32_t &value : font.glyphs[i].values)
            value = s.readI32();
    const uint32_t pixelBytes = s.readU32();
    // Each pixel takes one byte, so the count is checked against that size before the buffer is
    // sized.
    s.checkFits(pixelBytes, 1);
    font.pixels.resize(pixelBytes);
    // With a count of zero the buffer stays empty and nothing is read.
    if (pixelBytes)
        s.readBytes(font.pixels.data(), pixelBytes);
    font.extra1 = s.readI32();
    font.extra2 = s.readI32();
    font.extra3 = s.readI32();
    return s;
}

// All 224 glyphs are always written, so the output has the layout of version 285 and later. The
// signed fields go through unsigned casts that keep their bit patterns.
ShowStreamer &operator<<(ShowStreamer &s, const BitmapFont &font)
{
    s.writeU32(static_cast<uint32_t>(font.metric1));
    s.writeU32(static_cast<uint32_t>(font.metric2));
    for (const BitmapFont::Glyph &glyph : font.glyphs)
        for (int32_t value : glyph.values)
            s.writeU32(static_cast<uint32_t>(value));
    s.writeU32(static_cast<uint32_t>(font.pixels.size()));
    if (!font.pixels.empty())
        s.writeBytes(font.pixels.data(), font.pixels.size());
    s.writeU32(static_cast<uint32_t>(font.extra1));
    s.writeU32(static_cast<uint32_t>(font.extra2));
    s.writeU32(static_cast<uint32_t>(font.extra3));
    return s;
}

sortvector_el *FontData::cloneKey() const
{
    return unlinkedCopy(*this);
}

const BitmapFont &FontData::getBitmapFont() const
{
    // The bitmap is built at most once per load; the dirty flag is cleared only after the builder
    // has run.
    if (bitmapDirty && fontBitmapCreateCallback) {
        fontBitmapCreateCallback(*this, bitmapFont);
        bitmapDirty = false;
    }
    return bitmapFont;
}

void FontData::load(ShowStreamer &s, ProgressHandler *)
{
    const uint16_t v = s.getVersion();
    // Font records are framed from version 213.
    if (v >= 213)
        s.checkReadMagic(FONTDATA_START);
    setId(s.readU16());
    s.readutf8string(name);
    s.readutf8string(fontName);
    size = s.readI32();
    style1 = s.readBool();
    style2 = s.readBool();
    if (v >= 241)
        style3 = s.readBool();
    if (v >= 214) {
        // Versions 214 to 241 stored a value here that later became the usage count.
        uint32_t stored = s.readU32();
        if (v >= 242)
            usageCount = static_cast<int32_t>(stored);
    }
    // Fields just loaded may differ from those the current bitmap was built from, so the next
    // getBitmapFont rebuilds it.
    bitmapDirty = true;
    if (v >= 213)
        s.checkReadMagic(FONTDATA_END);
}

ShowStreamer &operator>>(ShowStreamer &s, DynamicTextPart &part)
{
    part.type = s.readU16();
    part.index = s.readU32();
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const DynamicTextPart &part)
{
    s.writeU16(part.type);
    s.writeU32(part.index);
    return s;
}

uint32_t DynamicText::getSlotId(const DynamicTextPart &part) const
{
    // A part that is not dynamic, or whose index lies past the slot list, stops the program, so
    // callers check the index first.
    if (part.type != DynamicTextPart::DYNAMIC)
        _gFatalError("Assert: 'part.type == DynamicTextPart::DYNAMIC' is FALSE", 225,
                     "timeline/dynamic_text");
    if (part.index >= dynamics.size())
        _gFatalError("Assert: 'part.index < dynamics.size()' is FALSE", 226,
                     "timeline/dynamic_text");
    return dynamics[part.index];
}

DynamicTextPreset::DynamicTextPreset(const DynamicTextPreset &o)
    : ShowThing(o.getId()),
      text(o.text),
      properties(o.properties),
      renderValue4(o.renderValue4),
      renderValue5(o.renderValue5)
{}

sortvector_el *DynamicTextPreset::cloneKey() const
{
    // The copy constructor builds the base from the id alone, so the clone starts unlinked.
    return new DynamicTextPreset(*this);
}

void DynamicTextPreset::load(ShowStreamer &s, ProgressHandler *)
{
    const uint16_t v = s.getVersion();
    s.checkReadMagic(DYNAMICTEXTPRESET_START);
    setId(s.readU16());

    // A part takes 6 bytes, a static text at least its length, a slot id 4 bytes.
    const uint32_t partCount = s.readU32();
    s.checkFits(partCount, 6);
    for (uint32_t i = 0; i < partCount; ++i) {
        DynamicTextPart part;
        s >> part;
        text.parts.push_back(part);
    }
    // The minimum size of each static string is its length field: 2 bytes up to version 97 and 4
    // bytes from version 98.
    const uint32_t staticCount = s.readCheckedCount(v <= 97 ? 2 : 4);
    text.statics.resize(staticCount);
    for (Utf8String &piece : text.statics)
        s.readutf8string(piece);
    const uint32_t dynamicCount = s.readCheckedCount(4);
    text.dynamics.resize(dynamicCount);
    for (uint32_t &slot : text.dynamics)
        slot = s.readU32();

    properties.font = s.readU32();
    properties.direction = s.readU16();
    properties.flag1 = s.readU8();
    properties.alignment = s.readU16();
    if (v >= 231)
        properties.orientation = s.readU16();
    properties.flag2 = s.readU8();
    properties.flag3 = s.readU8();
    if (v >= 393)
        properties.offset = s.readI32();
    if (v <= 239)
        s.readU8(); // a byte nothing uses
    if (v >= 223)
        properties.changeBehaviour = s.readU16();
    if (v >= 224)
        properties.value1 = s.readU16();
    properties.mode = 0;
    // Versions 280 and 281 stored no mode, so the mode stays 0 and value2 keeps its default. For
    // example, version 280 reads neither field.
    if (v >= 245 && v != 280 && v != 281) {
        properties.mode = s.readU16();
        if (properties.mode == 1 || properties.mode == 2)
            properties.value2 = s.readU16();
    }
    extent1 = s.readU16();
    if (v >= 226)
        extent2 = s.readU16();
    if (v <= 392) {
        // The offset was not stored: the component works it out from the font once the
        // fonts are known. Orientation 1 counted its two first directions the other way.
        needsLegacyOffset = true;
        // For example, a preset with orientation 1 and direction 0 loads with direction 1.
        // Directions 2 to 5 are unchanged.
        if (properties.orientation == 1) {
            if (properties.direction == 0)
                properties.direction = 1;
            else if (properties.direction == 1)
                properties.direction = 0;
        }
    }
    s.checkReadMagic(DYNAMICTEXTPRESET_END);
}

void DynamicTextPreset::computeLegacyOffset(const BitmapFont &font)
{
    // For example, with flag2 0, orientation 0, extent2 40 and a metric2 of 12, the offset is 40 −
    // 12 = 28. With flag2 set, the offset is metric1 − metric2.
    int32_t from;
    if (properties.flag2 != 0)
        from = font.metric1;
    else if (properties.orientation == 0)
        from = extent2;
    else
        from = extent1;
    properties.offset = from - font.metric2;
    needsLegacyOffset = false;
}

sortvector_el *TextSlot::cloneKey() const
{
    return unlinkedCopy(*this);
}

void TextSlot::load(ShowStreamer &s, ProgressHandler *)
{
    s.checkReadMagic(TEXTSLOT_START);
    setId(s.readU16());
    s.readutf8string(name);
    s.readutf8string(value);
    s.checkReadMagic(TEXTSLOT_END);
}

} // namespace Zith
