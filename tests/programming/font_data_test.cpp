/*
 * Checks the stream forms of BitmapFont and FontData. It covers round trips of the current layout,
 * glyphs refused at load time for not fitting their font, and copy and move. It also converts old
 * fonts read at version 136 into per-character glyphs. Fixtures build a one-glyph font and its
 * exact hex, so saved bytes and loaded objects can be checked in both directions. legacyFontBytes
 * writes an old-layout body through OutStream, so each row can feed its own damaged legacy data.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frelm_core/stream_containers.h"
#include "preset_record_support.h"
#include "programming/font_data.h"
#include "text_hex.h"
#include "value_streams.h"

namespace {

using PresetRecordTest::bytesToHex;
using TextHex::string;
using ValueStreams::differenceFromHex;

// A glyph of 2 x 2 pixels with ink at pixels 0 and 3.
BitmapFont::CharData twoByTwoGlyph()
{
    // A mask of 4 bits over width 2 gives 2 rows. alpha holds one byte per set mask bit in order:
    // pixel 0 gets ff and pixel 3 gets 80.
    BitmapFont::CharData glyph;
    glyph.width = 2;
    glyph.leftBearing = -1;
    glyph.rightBearing = 1;
    glyph.advance = 3;
    glyph.mask.resize(4);
    glyph.mask.set(0);
    glyph.mask.set(3);
    glyph.alpha = {0xFF, 0x80};
    return glyph;
}

// Width 2, left bearing -1 as ffffffff, right bearing 1, advance 3. Then the two alpha bytes, then
// a 4-bit mask stored as 09, bits 0 and 3.
const char *const twoByTwoGlyphHex = "00000002 ffffffff 00000001 00000003"
                                     " 0006 00000002 ff 80"
                                     " 0018 00000004 09";

BitmapFont oneGlyphFont()
{
    BitmapFont font;
    font.lineHeight = 2;
    font.ascent = 1;
    font.characters[0x41] = twoByTwoGlyph();
    return font;
}

const std::string oneGlyphFontHex =
    std::string("0008 00000001 0041 014f ") + twoByTwoGlyphHex + " 00000001 00000002 00000020";

FontData fontRecord()
{
    FontData font;
    font.name = QStringLiteral("Small");
    font.fontNumber = 2;
    font.family = QStringLiteral("DejaVu Sans");
    font.pixelSize = 9;
    font.style = FontData::Bold | FontData::Antialiased;
    font.characterSets = FontData::Latin | FontData::Cyrillic;
    font.font = oneGlyphFont();
    return font;
}

std::string fontRecordHex(const std::string &bitmapFontHex)
{
    return string("Small") + "00000002 " + string("DejaVu Sans") + "00000009 05 09 00cc "
           + bitmapFontHex;
}

TEST(BitmapFont, CurrentLayoutRoundTrips)
{
    const BitmapFont font = oneGlyphFont();
    EXPECT_EQ("", differenceFromHex(oneGlyphFontHex,
                                    ValueStreams::write([&](OutStream &out) { font.save(out); })));
    BitmapFont loaded;
    // Read at 137, the first version of this layout. The loaded font holds 0xFFFD as its
    // replacement character.
    ValueStreams::read(oneGlyphFontHex, 137, [&](InStream &in) { loaded.load(in); });
    EXPECT_EQ(font, loaded);
    EXPECT_EQ(0xFFFD, loaded.replacementCharacter);

    BitmapFont fromText;
    ValueStreams::textRoundTrip([&](OutStream &out) { writeObject(out, font); },
                                [&](InStream &in) { readObject(in, fromText); });
    EXPECT_EQ(font, fromText);
}

TEST(BitmapFont, AGlyphWithoutInkHasNoAlphaAndAClearMask)
{
    BitmapFont font;
    font.lineHeight = 3;
    BitmapFont::CharData &blank = font.characters[0x20];
    blank.width = 2;
    blank.advance = 2;
    // Six clear bits over width 2 give line height 3. With no set bits the glyph has no alpha,
    // written as a count of 00000000 and a single mask byte 00.
    blank.mask.resize(6);
    const std::string hex = "0008 00000001 0020 014f 00000002 00000000 00000000 00000002"
                            " 0006 00000000 0018 00000006 00"
                            " 00000000 00000003 00000020";
    EXPECT_EQ("",
              differenceFromHex(hex, ValueStreams::write([&](OutStream &out) { font.save(out); })));
    BitmapFont loaded;
    ValueStreams::read(hex, 146, [&](InStream &in) { loaded.load(in); });
    EXPECT_EQ(font, loaded);
}

TEST(BitmapFont, MovingTakesTheGlyphsAndCopyingKeepsThem)
{
    BitmapFont source = oneGlyphFont();
    BitmapFont copy(source);
    EXPECT_EQ(source, copy);

    BitmapFont moved(std::move(source));
    EXPECT_EQ(copy, moved);
    // The moved-from font loses its glyphs but still holds 0xFFFD as its replacement character.
    EXPECT_TRUE(source.characters.empty());
    EXPECT_EQ(0xFFFD, source.replacementCharacter);

    BitmapFont assigned;
    assigned = std::move(moved);
    EXPECT_EQ(copy, assigned);
    EXPECT_TRUE(moved.characters.empty());

    // A font that draws another character for missing ones keeps it through a move.
    BitmapFont question = oneGlyphFont();
    // A non-default replacement character must survive both move construction and move assignment.
    question.replacementCharacter = '?';
    BitmapFont movedQuestion(std::move(question));
    EXPECT_EQ('?', movedQuestion.replacementCharacter);
    BitmapFont assignedQuestion;
    assignedQuestion = std::move(movedQuestion);
    EXPECT_EQ('?', assignedQuestion.replacementCharacter);
}

// A glyph whose sizes disagree with its font would make the renderer read past its bytes:
// such a font is refused when it loads, before anything of its size is allocated.
TEST(BitmapFont, GlyphsThatDoNotFitTheirFontAreRefused)
{
    struct Row
    {
        const char *what;
        const char *glyphHex; // the glyph of "A" in a font of line height 2
    };
    // Each row breaks one rule. The mask must hold width × line height bits (2 × 2 = 4, not 3).
    // There must be one alpha byte per set bit (mask 01 has one, not two or zero). Width must not
    // be negative. 0x40000000 columns of 2 rows are too large.
    const std::vector<Row> rows = {
        {"mask shorter than width x height",
         "00000002 00000000 00000000 00000002 0006 00000001 ff 0018 00000003 01"},
        {"more alpha bytes than inked pixels",
         "00000002 00000000 00000000 00000002 0006 00000002 ff ff 0018 00000004 01"},
        {"fewer alpha bytes than inked pixels",
         "00000002 00000000 00000000 00000002 0006 00000000 0018 00000004 01"},
        {"negative width", "ffffffff 00000000 00000000 00000002 0006 00000000 0018 00000000"},
        {"larger than any text bitmap",
         "40000000 00000000 00000000 00000002 0006 00000000 0018 00000000"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const std::string hex =
            std::string("0008 00000001 0041 014f ") + row.glyphHex + " 00000001 00000002 00000020";
        BitmapFont font;
        try {
            ValueStreams::read(hex, 146, [&](InStream &in) { font.load(in); });
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error &error) {
            // The message names the character in decimal: 65 for "A".
            EXPECT_STREQ("The glyph of character 65 does not fit its font", error.what());
        }
    }
}

// ---------------------------------------------------------------------------------------
// Fonts of archives up to version 136

struct LegacyGlyph
{
    int character;
    std::int32_t offset;
    std::int32_t width;
};

// The bitmap-font body of an old archive: metrics (tag 205) with zeros for every character
// not given, the glyph bytes, two dropped numbers and the first character.
std::string legacyFontBytes(std::int32_t lineHeight, const std::vector<LegacyGlyph> &glyphs,
                            const std::vector<std::uint8_t> &glyphBytes)
{
    return ValueStreams::write([&](OutStream &out) {
        out.writeStartTag(205, true);
        out << lineHeight << std::int32_t(1); // ascent
        for (int c = 32; c < 256; ++c) {
            std::int32_t offset = 0;
            std::int32_t width = 0;
            for (const LegacyGlyph &g : glyphs) {
                if (g.character == c) {
                    offset = g.offset;
                    width = g.width;
                }
            }
            // offset, width, left bearing, right bearing, advance
            out << offset << width << std::int32_t(-1) << std::int32_t(c)
                << std::int32_t(width + 1);
        }
        out.writeEndTag(205);
        out << glyphBytes << std::int32_t(77) << std::int32_t(88) << std::int32_t(32);
    });
}

TEST(FontData, VersionOneThirtySixConvertsTheLegacyGlyphs)
{
    // "A" takes bytes 0..3 (2 columns of 2), "B" bytes 4..5.
    const std::string legacy =
        legacyFontBytes(2, {{65, 0, 2}, {66, 2, 1}}, {0x00, 0x80, 0xFF, 0x00, 0x10, 0x00});
    const std::string hex = string("Old") + "00000001 " + string("DejaVu Sans")
                            + "0000000c 00 00cc " + bytesToHex(legacy);

    FontData font;
    // Preset to Arabic to show that a version-136 load sets the character sets to Latin instead of
    // keeping them.
    font.characterSets = FontData::Arabic;
    ValueStreams::read(hex, 136, [&](InStream &in) { font.load(in); });
    EXPECT_EQ(QStringLiteral("Old"), font.name);
    EXPECT_EQ(12u, font.pixelSize);
    EXPECT_EQ(FontData::Latin, font.characterSets);
    EXPECT_EQ(2, font.font.lineHeight);
    EXPECT_EQ(1, font.font.ascent);
    EXPECT_EQ(32, font.font.firstCharacter);
    // 224 = 256 - 32 glyphs, one per legacy metrics entry. A's advance 3 is width + 1 and its
    // right bearing 65 is its code.
    EXPECT_EQ(224u, font.font.characters.size());
    EXPECT_EQ(0u, font.font.characters.count(0xFFFD)); // old fonts have no replacement glyph

    const BitmapFont::CharData &a = font.font.characters.at(65);
    EXPECT_EQ(2, a.width);
    EXPECT_EQ(-1, a.leftBearing);
    EXPECT_EQ(65, a.rightBearing);
    EXPECT_EQ(3, a.advance);
    StreamBitSet aMask(4);
    aMask.set(1);
    aMask.set(2);
    EXPECT_EQ(aMask, a.mask);
    EXPECT_EQ((std::vector<std::uint8_t>{0x80, 0xFF}), a.alpha);

    const BitmapFont::CharData &b = font.font.characters.at(66);
    EXPECT_EQ(StreamBitSet(2, 1), b.mask);
    EXPECT_EQ(std::vector<std::uint8_t>{0x10}, b.alpha);
    // A width of 0 gives the space an empty mask.
    EXPECT_EQ(0u, font.font.characters.at(32).mask.size());

    // Saving writes the current layout, which reads back the same.
    const std::string saved = ValueStreams::write([&](OutStream &out) { font.save(out); });
    FontData again;
    // The saved font uses the current layout, so it is read back at 146.
    ValueStreams::read(bytesToHex(saved), 146, [&](InStream &in) { again.load(in); });
    EXPECT_EQ(font, again);
}

TEST(FontData, DamagedLegacyGlyphsAreRefusedWithTheFontName)
{
    struct Row
    {
        const char *what;
        std::int32_t lineHeight;
        std::vector<LegacyGlyph> glyphs;
    };
    const std::vector<Row> rows = {
        {"glyph beyond the glyph bytes", 2, {{65, 2, 2}}},
        {"negative offset", 2, {{65, -1, 2}}},
        {"negative width", 2, {{65, 0, -2}}},
        {"negative line height", -2, {{65, 0, 1}}},
        // 2^32 pixels: refused before anything of that size is made.
        {"larger than any text bitmap", 0x10000, {{65, 0, 0x10000}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const std::string legacy = legacyFontBytes(row.lineHeight, row.glyphs, {1, 2, 3, 4, 5, 6});
        // A name with a substitution marker stays as it is in the message.
        const std::string hex = string("%2 big") + "00000001 " + string("DejaVu Sans")
                                + "0000000c 00 00cc " + bytesToHex(legacy);
        FontData font;
        try {
            ValueStreams::read(hex, 136, [&](InStream &in) { font.load(in); });
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error &error) {
            // A negative line height fails at the first metrics entry, character 32; the other
            // rows fail at "A".
            const int character = row.lineHeight < 0 ? 32 : 65;
            EXPECT_EQ("Damaged font \"%2 big\": The glyph of character " + std::to_string(character)
                          + " does not fit its font",
                      std::string(error.what()));
        }
    }
}

TEST(FontData, CurrentLayoutStoresTheCharacterSets)
{
    const FontData font = fontRecord();
    const std::string hex = fontRecordHex(oneGlyphFontHex);
    EXPECT_EQ("",
              differenceFromHex(hex, ValueStreams::write([&](OutStream &out) { font.save(out); })));
    FontData loaded;
    ValueStreams::read(hex, 137, [&](InStream &in) { loaded.load(in); });
    EXPECT_EQ(font, loaded);

    FontData fromText;
    ValueStreams::textRoundTrip([&](OutStream &out) { font.save(out); },
                                [&](InStream &in) { fromText.load(in); });
    EXPECT_EQ(font, fromText);

    FontData stored = font;
    stored.setObjectId(4);
    std::unique_ptr<Archive::ObjectBase> clone(stored.clone());
    // The clone drops object id 4 and reports 0xFFFFFFFF, yet it compares equal to the font.
    EXPECT_EQ(0xFFFFFFFFu, clone->getObjectId());
    EXPECT_EQ(font, *dynamic_cast<FontData *>(clone.get()));
}

TEST(FontData, DefaultRecord)
{
    const FontData font;
    // A default record has pixel size 16, no style, Latin only and no glyphs, with first character
    // 32 and replacement 0xFFFD.
    EXPECT_EQ(16u, font.pixelSize);
    EXPECT_EQ(0, font.style);
    EXPECT_EQ(FontData::Latin, font.characterSets);
    EXPECT_EQ(32, font.font.firstCharacter);
    EXPECT_EQ(0xFFFD, font.font.replacementCharacter);
    EXPECT_TRUE(font.font.characters.empty());
}

} // namespace
