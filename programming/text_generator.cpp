#include "programming/text_generator.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include <utility>

namespace {

struct CharacterRange
{
    std::uint32_t first;
    std::uint32_t last;
};

BitmapFont::CharData rasterise(const QFont &font, const QFontMetrics &metrics,
                               std::int32_t lineHeight, std::int32_t ascent, QChar character)
{
    BitmapFont::CharData glyph;
    glyph.width = metrics.boundingRect(character).width();
    glyph.advance = metrics.horizontalAdvance(character);
    glyph.leftBearing = metrics.leftBearing(character);
    glyph.rightBearing = metrics.rightBearing(character);

    const std::uint64_t pixels =
        std::uint64_t(std::max(glyph.width, 0)) * std::uint64_t(std::max(lineHeight, 0));
    if (glyph.width <= 0 || pixels == 0 || pixels > BitmapFont::MaxGlyphPixels) {
        // No text bitmap could hold a glyph this large: it keeps its advance and no ink.
        glyph.width = 0;
        return glyph;
    }

    QImage image(glyph.width, lineHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setLayoutDirection(Qt::LeftToRight);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(-glyph.leftBearing, ascent), QString(character));
    }

    glyph.mask.resize(pixels);
    std::size_t bit = 0;
    for (int y = 0; y < lineHeight; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < glyph.width; ++x, ++bit) {
            const int coverage = 255 - qRed(row[x]);
            if (coverage != 0) {
                glyph.mask.set(bit);
                glyph.alpha.push_back(static_cast<std::uint8_t>(coverage));
            }
        }
    }
    return glyph;
}

} // namespace

void TextGenerator::fontDataToQFont(const FontData &fontData, QFont &font)
{
    font.setFamily(fontData.family);
    font.setPixelSize(static_cast<int>(fontData.pixelSize));
    font.setWeight((fontData.style & FontData::Bold) ? QFont::Bold : QFont::Normal);
    font.setStyle((fontData.style & FontData::Italic) ? QFont::StyleItalic : QFont::StyleNormal);
    if (!(fontData.style & FontData::Antialiased))
        font.setStyleStrategy(QFont::NoAntialias);
}

BitmapFont TextGenerator::fontDataToBitmapFont(const FontData &fontData)
{
    QFont font;
    fontDataToQFont(fontData, font);
    const QFontMetrics metrics(font);

    BitmapFont bitmapFont;
    bitmapFont.lineHeight = metrics.height();
    bitmapFont.ascent = metrics.ascent();
    bitmapFont.replacementCharacter = 0xFFFD;

    auto add = [&](std::uint32_t code) {
        bitmapFont.characters[static_cast<std::uint16_t>(code)] = rasterise(
            font, metrics, bitmapFont.lineHeight, bitmapFont.ascent, QChar(char16_t(code)));
    };
    auto addRange = [&](CharacterRange range) {
        for (std::uint32_t code = range.first; code <= range.last; ++code) {
            if (metrics.inFont(QChar(char16_t(code))))
                add(code);
        }
    };

    // The replacement glyph comes first and whether or not the font has one.
    add(0xFFFD);

    const std::uint8_t sets = fontData.characterSets;
    addRange({32, 64});
    if (sets & FontData::Latin) {
        addRange({65, 255});
    } else {
        // Without the Latin letters the punctuation among them stays.
        for (CharacterRange range :
             {CharacterRange{91, 96}, CharacterRange{123, 126}, CharacterRange{161, 191}})
            addRange(range);
    }
    if (sets & FontData::LatinExtendedA)
        addRange({256, 383});
    if (sets & FontData::Arabic) {
        addRange({1536, 1791});
        addRange({65153, 65276});
    }
    if (sets & FontData::GreekCoptic)
        addRange({880, 1023});
    if (sets & FontData::Cyrillic)
        addRange({1024, 1279});

    bitmapFont.firstCharacter = 32;
    return bitmapFont;
}
