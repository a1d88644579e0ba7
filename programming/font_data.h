#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include <QString>

#include <boost/dynamic_bitset.hpp>

#include "frelm_core/object_base.h"
#include "frelm_core/stream.h"
#include "frelm_core/tag_registry.h"

// The metrics of the fonts of archives up to version 136: a line height, an ascent and
// five numbers for each character 32 to 255. Only read, to convert such fonts.
class LegacyBitmapFontMetrics
{
    STREAM_VALUE_TAG(205)

public:
    static constexpr int FirstCharacter = 32;
    static constexpr int CharacterCount = 224;

    struct Character
    {
        std::int32_t offset = 0; // in glyph columns of lineHeight bytes
        std::int32_t width = 0;
        std::int32_t leftBearing = 0;
        std::int32_t rightBearing = 0;
        std::int32_t advance = 0;
    };

    void load(InStream &in);
    void save(OutStream &out) const;

    std::int32_t lineHeight = 0;
    std::int32_t ascent = 0;
    std::array<Character, CharacterCount> characters{};
};

// A font rasterised into one alpha bitmap per character, stored sparsely.
class BitmapFont
{
    STREAM_VALUE_TAG(204)

public:
    // No glyph may be larger than the largest bitmap a dynamic text is drawn into: a font
    // that says otherwise is damaged, and a font being rasterised keeps such a glyph blank.
    static constexpr std::uint64_t MaxGlyphPixels = 1048576;

    // One character's bitmap of width x lineHeight pixels.
    class CharData
    {
        STREAM_VALUE_TAG(335)

    public:
        bool operator==(const CharData &other) const;
        bool operator!=(const CharData &other) const { return !(*this == other); }

        // The alpha bytes are stored before the mask.
        void load(InStream &in);
        void save(OutStream &out) const;

        std::int32_t width = 0;
        std::int32_t leftBearing = 0;  // offset of the bitmap from the pen; may be negative
        std::int32_t rightBearing = 0; // negative when the ink reaches past the advance
        std::int32_t advance = 0;
        StreamBitSet mask;               // bit row * width + column set where there is ink
        std::vector<std::uint8_t> alpha; // one coverage 1..255 per set mask bit, in bit order
    };

    BitmapFont() = default;
    BitmapFont(const BitmapFont &other) = default;
    BitmapFont &operator=(const BitmapFont &other) = default;
    // A move leaves the source without characters.
    BitmapFont(BitmapFont &&other) noexcept;
    BitmapFont &operator=(BitmapFont &&other) noexcept;

    bool operator==(const BitmapFont &other) const;
    bool operator!=(const BitmapFont &other) const { return !(*this == other); }

    // Fonts of archives up to version 136 are converted from their metrics and glyph bytes.
    // A glyph that does not fit the font's data or the glyph size limit fails the load.
    void load(InStream &in);
    void save(OutStream &out) const;

    std::int32_t firstCharacter = 32;
    std::int32_t lineHeight = 0; // height of every glyph bitmap and of a line of text
    std::int32_t ascent = 0;     // from the top of a line to its baseline
    std::uint16_t replacementCharacter = 0xFFFD; // drawn for a character the font lacks
    std::map<std::uint16_t, CharData> characters;

private:
    void loadLegacy(InStream &in);
    void checkGlyphs() const;
};

// A dynamic-text font: a system font and its rasterised bitmap font. Stored in array 11.
class FontData : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(202)

public:
    enum Style : std::uint8_t {
        Bold = 0x01,
        Italic = 0x02,
        Antialiased = 0x04,
    };
    enum CharacterSet : std::uint8_t {
        Latin = 0x01,
        LatinExtendedA = 0x02,
        GreekCoptic = 0x04,
        Cyrillic = 0x08,
        Arabic = 0x10,
    };

    bool operator==(const FontData &other) const;
    bool operator!=(const FontData &other) const { return !(*this == other); }

    // A damaged bitmap font fails the load with a message that names the font.
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override { return new FontData(*this); }

    // Stores the text with every line feed as a blank.
    void setName(const QString &text);

    QString name;
    std::uint32_t fontNumber = 0;
    QString family; // of the system font
    std::uint32_t pixelSize = 16;
    std::uint8_t style = 0;
    std::uint8_t characterSets = Latin; // which characters are rasterised
    BitmapFont font;
};
