#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <QSize>
#include <QString>

#include "model/model_test_support.h"
#include "model/project_records.h"
#include "programming/dynamic_text.h"
#include "programming/font_data.h"
#include "programming/text_generator.h"
#include "programming/text_properties.h"
#include "project_store/archive/database.h"

// Hand-made bitmap fonts in a project database, for the tests of text drawing.
namespace TextRenderTest {

constexpr std::uint32_t FontArray = 11;

// A glyph from its coverage bytes, row by row, width bytes per row.
inline BitmapFont::CharData glyph(int width, int advance, std::initializer_list<int> coverage,
                                  int leftBearing = 0, int rightBearing = 0)
{
    BitmapFont::CharData data;
    data.width = width;
    data.advance = advance;
    data.leftBearing = leftBearing;
    data.rightBearing = rightBearing;
    data.mask.resize(coverage.size());
    std::size_t bit = 0;
    for (int value : coverage) {
        if (value != 0) {
            data.mask.set(bit);
            data.alpha.push_back(static_cast<std::uint8_t>(value));
        }
        ++bit;
    }
    return data;
}

// Two rows high, baseline at the bottom:
//   'A' two columns 255 128 / 1 2;   'B' one column 255 / 255;
//   '1', '2', '3' one column of 10, 20, 30;   ' ' no ink, one column of advance;
//   U+FFFD one column of 7.
inline BitmapFont blockFont()
{
    BitmapFont font;
    font.lineHeight = 2;
    font.ascent = 2;
    font.characters['A'] = glyph(2, 2, {255, 128, 1, 2});
    font.characters['B'] = glyph(1, 1, {255, 255});
    font.characters['1'] = glyph(1, 1, {10, 10});
    font.characters['2'] = glyph(1, 1, {20, 20});
    font.characters['3'] = glyph(1, 1, {30, 30});
    font.characters[' '] = glyph(0, 1, {});
    font.characters[0xFFFD] = glyph(1, 1, {7, 7});
    return font;
}

// What the generator's look-up of a coverage byte gives.
inline int level(int coverage)
{
    return coverage * 65536 / 255;
}

inline DynamicText textOf(const QString &source)
{
    DynamicText text;
    text.setText(source);
    return text;
}

inline TextProperties propertiesOf(std::uint32_t fontId, std::uint8_t direction,
                                   std::uint16_t blendWidth = 0)
{
    TextProperties properties;
    properties.fontId = fontId;
    properties.direction = direction;
    properties.blendWidth = blendWidth;
    return properties;
}

// A project database with the misc and font arrays, and a generator emptied before and after
// each test.
class TextDatabase : public ::testing::Test
{
protected:
    void SetUp() override { TextGenerator::cleanup(); }
    void TearDown() override
    {
        TextGenerator::cleanup();
        TextGenerator::setClock({});
    }

    std::uint32_t addFont(const BitmapFont &font)
    {
        auto *record = new FontData;
        record->font = font;
        Archive::EditContext edit(database.id);
        const std::uint32_t id = ModelTest::addAt(FontArray, 0xFFFFFFFFu, record);
        edit.commit();
        return id;
    }
    template <class T>
    void addMisc(std::uint32_t id, T *record)
    {
        Archive::EditContext edit(database.id);
        ModelTest::addAt(0, id, record);
        edit.commit();
    }

    static inline const Archive::ArrayInitialiser arrays[] = {
        {0, 0x80000000u, QStringLiteral("misc"), 15},
        {11, 0x80000000u, QStringLiteral("dynamic_text_font"), 128},
        {0xFFFFFFFFu, 0, QString(), 0},
    };
    ModelTest::ScopedProjectDatabase database{arrays};
};

} // namespace TextRenderTest
