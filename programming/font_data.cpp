/*
 * Reads and writes the dynamic-text fonts of an archive: FontData carries a system font's
 * description plus a BitmapFont, whose glyphs each keep a bit mask and one alpha byte per set bit.
 * Loading picks the layout by stream version. Archives up to 136 hold LegacyBitmapFontMetrics and
 * one byte per pixel, which loadLegacy converts to the sparse form. Newer ones stream the glyph
 * map directly, and checkGlyphs then validates it. A glyph whose sizes disagree with its data
 * throws std::runtime_error, which FontData::load rethrows with the font's name.
 */
#include "programming/font_data.h"

#include <stdexcept>
#include <utility>

#include "frelm_core/record_names.h"
#include "frelm_core/stream_containers.h"

namespace {

// Version 137 gave the bitmap font a glyph map of its own and the font data its
// character sets.
bool hasLegacyFontLayout(std::uint16_t version)
{
    // Archives of version 136 or lower carry the old layout; the same test in FontData::load
    // decides whether character sets are read from the stream.
    return version <= 136;
}

[[noreturn]] void throwDamagedGlyph(int character)
{
    throw std::runtime_error(
        QString("The glyph of character %1 does not fit its font").arg(character).toStdString());
}

// The pixel count of a glyph, or 0xFFFF... when its size is impossible or over the limit.
std::uint64_t checkedGlyphPixels(std::int32_t width, std::int32_t lineHeight, int character)
{
    // Negative sizes come only from damaged data; cast to 64 bits unchecked they would become huge
    // pixel counts.
    if (width < 0 || lineHeight < 0)
        throwDamagedGlyph(character);
    // Multiplied in 64 bits so two large 32-bit sizes cannot overflow: width 2000 and line height
    // 600 give 1,200,000 pixels, over the 1,048,576 limit, and throw.
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(lineHeight);
    if (pixels > BitmapFont::MaxGlyphPixels)
        throwDamagedGlyph(character);
    return pixels;
}

} // namespace

void LegacyBitmapFontMetrics::load(InStream &in)
{
    in >> lineHeight >> ascent;
    // The array has a fixed size, so no count is stored: exactly CharacterCount five-number
    // records follow, in the same order save writes them.
    for (Character &c : characters)
        in >> c.offset >> c.width >> c.leftBearing >> c.rightBearing >> c.advance;
}

void LegacyBitmapFontMetrics::save(OutStream &out) const
{
    out << lineHeight << ascent;
    for (const Character &c : characters)
        out << c.offset << c.width << c.leftBearing << c.rightBearing << c.advance;
}

// ---------------------------------------------------------------------------------------

bool BitmapFont::CharData::operator==(const CharData &other) const
{
    return width == other.width && leftBearing == other.leftBearing
           && rightBearing == other.rightBearing && advance == other.advance && mask == other.mask
           && alpha == other.alpha;
}

void BitmapFont::CharData::load(InStream &in)
{
    in >> width >> leftBearing >> rightBearing >> advance >> alpha >> mask;
}

void BitmapFont::CharData::save(OutStream &out) const
{
    out << width << leftBearing << rightBearing << advance << alpha << mask;
}

// ---------------------------------------------------------------------------------------

BitmapFont::BitmapFont(BitmapFont &&other) noexcept
    : firstCharacter(other.firstCharacter),
      lineHeight(other.lineHeight),
      ascent(other.ascent),
      replacementCharacter(other.replacementCharacter),
      characters(std::move(other.characters))
{
    other.characters.clear();
}

BitmapFont &BitmapFont::operator=(BitmapFont &&other) noexcept
{
    if (this != &other) {
        firstCharacter = other.firstCharacter;
        lineHeight = other.lineHeight;
        ascent = other.ascent;
        replacementCharacter = other.replacementCharacter;
        characters = std::move(other.characters);
        other.characters.clear();
    }
    return *this;
}

bool BitmapFont::operator==(const BitmapFont &other) const
{
    // replacementCharacter takes no part in equality, and load and save do not stream it, so a
    // load leaves it as it was.
    return firstCharacter == other.firstCharacter && lineHeight == other.lineHeight
           && ascent == other.ascent && characters == other.characters;
}

void BitmapFont::load(InStream &in)
{
    // Older archives always go through the conversion and are never read as a glyph map.
    if (hasLegacyFontLayout(in.version)) {
        loadLegacy(in);
        return;
    }
    in >> characters >> ascent >> lineHeight >> firstCharacter;
    checkGlyphs();
}

void BitmapFont::save(OutStream &out) const
{
    out << characters << ascent << lineHeight << firstCharacter;
}

// The renderer walks a glyph's mask with the font's line height and takes one alpha byte
// per set bit, so a glyph whose sizes disagree would make it read past its bytes.
void BitmapFont::checkGlyphs() const
{
    for (const auto &[character, glyph] : characters) {
        const std::uint64_t pixels = checkedGlyphPixels(glyph.width, lineHeight, character);
        if (glyph.mask.size() != pixels || glyph.alpha.size() != glyph.mask.count())
            throwDamagedGlyph(character);
    }
}

void BitmapFont::loadLegacy(InStream &in)
{
    LegacyBitmapFontMetrics metrics;
    // Stream order is the metrics object, the glyph bytes, two unused 32-bit values, then the
    // first character.
    readObject(in, metrics);
    std::vector<std::uint8_t> glyphBytes; // lineHeight bytes per column, glyph after glyph
    in >> glyphBytes;
    // Both values go into one variable only to advance the stream.
    std::int32_t dropped = 0;
    in >> dropped >> dropped;
    in >> firstCharacter;

    lineHeight = metrics.lineHeight;
    ascent = metrics.ascent;
    // Starting empty makes the result hold exactly characters 32 to 255.
    characters.clear();
    for (int k = 0; k < LegacyBitmapFontMetrics::CharacterCount; ++k) {
        const int character = LegacyBitmapFontMetrics::FirstCharacter + k;
        const LegacyBitmapFontMetrics::Character &stored = metrics.characters[k];
        const std::uint64_t pixels = checkedGlyphPixels(stored.width, lineHeight, character);
        // Column offset times line height gives the glyph's first byte: with line height 10 and
        // offset 3 the glyph starts at byte 30 and spans width x 10 bytes.
        const std::uint64_t start = std::uint64_t(std::int64_t(lineHeight) * stored.offset);
        // Glyphs with no pixels skip the bounds test, so their offset may be anything; otherwise a
        // negative offset or a run past the end of the bytes throws.
        if (pixels != 0 && (stored.offset < 0 || start + pixels > glyphBytes.size()))
            throwDamagedGlyph(character);

        CharData &glyph = characters[static_cast<std::uint16_t>(character)];
        glyph.width = stored.width;
        glyph.leftBearing = stored.leftBearing;
        glyph.rightBearing = stored.rightBearing;
        glyph.advance = stored.advance;
        // Mask bit i takes byte start + i; a zero byte leaves its bit clear and adds no alpha, so
        // alpha ends with one byte per set bit, the rule checkGlyphs demands of newer archives.
        glyph.mask.resize(pixels);
        for (std::uint64_t i = 0; i < pixels; ++i) {
            const std::uint8_t coverage = glyphBytes[start + i];
            if (coverage != 0) {
                glyph.mask.set(i);
                glyph.alpha.push_back(coverage);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------

bool FontData::operator==(const FontData &other) const
{
    // The bitmap font is compared too, so two entries with the same description but different
    // glyphs are unequal.
    return name == other.name && fontNumber == other.fontNumber && family == other.family
           && pixelSize == other.pixelSize && style == other.style
           && characterSets == other.characterSets && font == other.font;
}

void FontData::load(InStream &in)
{
    in >> name >> fontNumber >> family >> pixelSize >> style;
    if (hasLegacyFontLayout(in.version))
        characterSets = Latin; // fonts of older archives hold the Latin characters only
    else
        in >> characterSets;
    // readObject of the bitmap font is where the glyph checks throw; exceptions of other types
    // pass through unchanged.
    try {
        readObject(in, font);
    } catch (const std::runtime_error &error) {
        // One pass of substitution, so that a name holding "%2" stays as it is.
        throw std::runtime_error(QString("Damaged font \"%1\": %2")
                                     .arg(name, QString::fromUtf8(error.what()))
                                     .toStdString());
    }
}

void FontData::save(OutStream &out) const
{
    // Field order mirrors the non-legacy branch of load.
    out << name << fontNumber << family << pixelSize << style << characterSets;
    writeObject(out, font);
}

void FontData::setName(const QString &text)
{
    name = singleLineName(text);
}
