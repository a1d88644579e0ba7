/*
 * Tests how font records become Qt fonts and rasterised bitmap fonts, using DejaVu Sans at 12
 * pixels, which must be installed. Character-set bits choose which Unicode ranges are rasterised.
 * Each glyph must have a mask of width by line-height bits and one nonzero alpha byte per set bit.
 * A rasterised font must also be written to the binary stream and read back unchanged.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>

#include <string>
#include <vector>

#include "programming/text_generator.h"
#include "value_streams.h"

namespace {

// Builds a DejaVu Sans record at 12 pixels with the given set bits and style; the style defaults
// to antialiased.
FontData dejaVu(std::uint8_t characterSets, std::uint8_t style = FontData::Antialiased)
{
    FontData font;
    font.family = QStringLiteral("DejaVu Sans");
    font.pixelSize = 12;
    font.style = style;
    font.characterSets = characterSets;
    return font;
}

TEST(TextGeneratorFonts, FontDataToQFont)
{
    struct Row
    {
        std::uint8_t style;
        int weight;
        bool italic;
        QFont::StyleStrategy strategy;
    };
    // Bold sets the bold weight and Italic the italic style. Without Antialiased the strategy is
    // NoAntialias, and with it PreferDefault.
    const std::vector<Row> rows = {
        {0, QFont::Normal, false, QFont::NoAntialias},
        {FontData::Bold, QFont::Bold, false, QFont::NoAntialias},
        {FontData::Italic | FontData::Antialiased, QFont::Normal, true, QFont::PreferDefault},
        {FontData::Bold | FontData::Italic | FontData::Antialiased, QFont::Bold, true,
         QFont::PreferDefault},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.style));
        QFont font;
        TextGenerator::fontDataToQFont(dejaVu(FontData::Latin, row.style), font);
        EXPECT_EQ(QStringLiteral("DejaVu Sans"), font.family());
        EXPECT_EQ(12, font.pixelSize());
        EXPECT_EQ(row.weight, font.weight());
        EXPECT_EQ(row.italic ? QFont::StyleItalic : QFont::StyleNormal, font.style());
        EXPECT_EQ(row.strategy, font.styleStrategy());
    }
}

// Per glyph: a mask of width x line height bits and one alpha byte per set bit.
void expectConsistentGlyphs(const BitmapFont &font)
{
    for (const auto &[character, glyph] : font.characters) {
        SCOPED_TRACE(character);
        // For example, a glyph 3 columns wide in a font 14 rows high needs a mask of 42 bits.
        EXPECT_EQ(std::size_t(glyph.width) * std::size_t(font.lineHeight), glyph.mask.size());
        EXPECT_EQ(glyph.mask.count(), glyph.alpha.size());
        for (std::uint8_t coverage : glyph.alpha)
            EXPECT_NE(0, coverage);
    }
}

TEST(TextGeneratorFonts, TheInstalledTestFontIsFound)
{
    // QFontInfo reports the font that was actually matched, and the rasterising tests depend on it
    // being DejaVu Sans.
    QFont font;
    TextGenerator::fontDataToQFont(dejaVu(FontData::Latin), font);
    ASSERT_EQ(QStringLiteral("DejaVu Sans"), QFontInfo(font).family())
        << "the DejaVu fonts are not installed";
}

TEST(TextGeneratorFonts, FontDataToBitmapFontRasterisesTheCharacterSets)
{
    struct Row
    {
        const char *what;
        std::uint8_t sets;
        std::vector<std::uint16_t> present;
        std::vector<std::uint16_t> absent;
    };
    // Each row lists codes that must and must not be rasterised. With no set bits, symbols such as
    // 32, 64 and 91 to 96 stay, while the letters, 127 and everything from 192 up are left out.
    // Each other set adds its own block and still not the Latin letters.
    const std::vector<Row> rows = {
        {"Latin", FontData::Latin, {32, 48, 64, 65, 122, 0xE9, 0xFF}, {0x100, 0x3B1, 0x416, 0x628}},
        {"no Latin letters",
         0,
         {32, 64, 91, 96, 123, 126, 161, 191},
         {65, 90, 97, 122, 127, 192, 0xFF, 0x100}},
        {"Latin Extended-A", FontData::LatinExtendedA, {0x100, 0x17F, 91}, {65, 0x3B1}},
        {"Greek and Coptic", FontData::GreekCoptic, {0x3B1, 0x3A9}, {65, 0x416}},
        {"Cyrillic", FontData::Cyrillic, {0x416, 0x44F}, {65, 0x3B1}},
        {"Arabic", FontData::Arabic, {0x628, 0xFE8F}, {65, 0x416}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const BitmapFont font = TextGenerator::fontDataToBitmapFont(dejaVu(row.sets));
        // Whatever the sets, characters start at 32 and U+FFFD is present as the replacement.
        EXPECT_EQ(32, font.firstCharacter);
        EXPECT_EQ(0xFFFD, font.replacementCharacter);
        EXPECT_GT(font.lineHeight, 0);
        EXPECT_GT(font.ascent, 0);
        EXPECT_EQ(1u, font.characters.count(0xFFFD));
        for (std::uint16_t c : row.present)
            EXPECT_EQ(1u, font.characters.count(c)) << "missing " << c;
        for (std::uint16_t c : row.absent)
            EXPECT_EQ(0u, font.characters.count(c)) << "unexpected " << c;
        // Nothing below the first character.
        EXPECT_EQ(32, font.characters.begin()->first);
        expectConsistentGlyphs(font);
    }
}

TEST(TextGeneratorFonts, GlyphsCarryTheirMetricsAndInk)
{
    const BitmapFont font = TextGenerator::fontDataToBitmapFont(dejaVu(FontData::Latin));
    // The space has an advance but no ink, so it has no alpha bytes.
    const BitmapFont::CharData &space = font.characters.at(32);
    EXPECT_EQ(0u, space.alpha.size());
    EXPECT_GT(space.advance, 0);
    const BitmapFont::CharData &letter = font.characters.at('H');
    EXPECT_GT(letter.width, 0);
    EXPECT_GT(letter.alpha.size(), 0u);
    EXPECT_GT(letter.advance, 0);

    // Without antialiasing every inked pixel is full.
    const BitmapFont sharp = TextGenerator::fontDataToBitmapFont(dejaVu(FontData::Latin, 0));
    // Style 0 has no Antialiased bit, so every inked pixel has coverage 255.
    for (std::uint8_t coverage : sharp.characters.at('H').alpha)
        EXPECT_EQ(255, coverage);
    expectConsistentGlyphs(sharp);

    // A rasterised font streams and reads back as it was.
    FontData record = dejaVu(FontData::Latin);
    record.font = font;
    // The record with its glyphs is written to bytes, then read back through a QBuffer and a
    // BinaryInStream.
    const std::string bytes = ValueStreams::write([&](OutStream &out) { record.save(out); });
    FontData loaded;
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    BinaryInStream in;
    in.setBuffer(buffer);
    loaded.load(in);
    EXPECT_EQ(record, loaded);
}

} // namespace
