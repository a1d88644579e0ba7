/*
 * Tests a text preset that turns a text timeline fragment into look elements for one fixel on a
 * 20-by-8 matrix, and that writes a parameter summary as text. text() fills in the period and text
 * preset on a placed fragment, and at() builds it at one position with a chosen fixture element.
 * The DynamicTextFonts fixture backs the summary with a scratch database holding font objects, so
 * font names can be checked against a font that exists, one without a name, and one that is
 * missing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "look_preset_test_support.h"
#include "programming/font_data.h"
#include "programming/presets/dynamic_text_preset.h"
#include "project_store/archive/database.h"
#include "support/qt_print.h"
#include "support/scratch_database.h"

namespace {

using namespace LookPresetTest;
using Parameters = DynamicTextPreset::Parameters;

// Text colour (colour 0) and background colour (colour 1), a period of 2 s, text preset 37.
TimelineFragment text(const std::vector<RGBData> &colours)
{
    TimelineFragment fragment = placed(TimelineElType::Text, colours);
    Parameters &record = recordOf<Parameters>(fragment);
    record.usePeriod = true;
    record.period = 2000;
    record.textPresetId = 37;
    return fragment;
}

// By default the fixel sits at column 12, row 3 of the matrix and uses the colour-mixing element.
Built at(const TimelineFragment &fragment, const QPoint &position = {12, 3},
         const FixtureModelElement &element = mixingElement())
{
    return onMatrix<DynamicTextPreset::LkelBuilder>(fragment, {20, 8}, element, {position});
}

TEST(DynamicText, TextLookElementsOfOneFixel)
{
    const Built built = at(text({red, unset}));
    // The mixing element yields one look element per function, 0 to 3.
    ASSERT_EQ(4u, built.lkels().size());
    for (std::uint32_t function = 0; function < 4; ++function) {
        const Lkel &lkel = built.lkels()[function];
        EXPECT_EQ(function, lkel.getFunction());
        EXPECT_EQ(9u, lkel.getType());
        // Text preset 37 = 32 + 5: table 5, style 1.
        EXPECT_EQ(5u, rawTable(lkel));
        EXPECT_EQ(1u, rawStyle(lkel));
        // Word 3 packs the position with the row in the high 16 bits and the column in the low 16:
        // 3 × 65536 + 12.
        EXPECT_EQ(3u * 65536u + 12u, lkel.getWord(3));
        // The 2000 ms period shows as 200, so the look element counts it in tens of milliseconds.
        EXPECT_EQ(200, lkel.getFxPeriod());
        EXPECT_EQ(3u, lkel.getCrossfadePath());
        EXPECT_EQ(0u, lkel.getFlags() & 1u);
    }
    // Red: full intensity, no cyan, full magenta and yellow.
    EXPECT_EQ(255u, built.lkels()[0].getRawValue());
    EXPECT_EQ(0u, built.lkels()[1].getRawValue());
    EXPECT_EQ(255u, built.lkels()[2].getRawValue());

    // An intensity-only element at the matrix corner gets a single look element.
    EXPECT_EQ(1u, at(text({red, unset}), {0, 0}, intensityElement()).lkels().size());
}

TEST(DynamicText, ColoursDecideTheType)
{
    const struct
    {
        std::vector<RGBData> colours;
        std::uint32_t type;
        std::uint32_t flag; // of the intensity look element
        std::uint32_t cyan;
    } table[] = {
        {{unset, blue}, 9, 1, 255}, // background only: marked, values of the background
        {{blue}, 9, 0, 255},        // a background the list lacks is unset
        {{red, unset}, 9, 0, 0},
        {{white, black}, 10, 0, 0}, // the black background takes the text's tint
        {{black, white}, 10, 1, 0},
    };
    // In each row, the type and the flag come from the intensity element and cyan from the second
    // element.
    for (const auto &row : table) {
        const Built built = at(text(row.colours));
        ASSERT_EQ(4u, built.lkels().size());
        EXPECT_EQ(row.type, built.lkels()[0].getType());
        EXPECT_EQ(row.flag, built.lkels()[0].getFlags() & 1u);
        EXPECT_EQ(row.cyan, built.lkels()[1].getRawValue());
    }
    // Two colours span from the background to the text colour.
    const Built both = at(text({white, black}));
    // With white text on black, the intensity starts at 0 and its effect size of 255 spans up to
    // full.
    EXPECT_EQ(0u, both.lkels()[0].getRawValue());
    EXPECT_EQ(255u, both.lkels()[0].getFxSize());
    EXPECT_EQ(0u, both.lkels()[1].getFxSize());
    EXPECT_EQ(200, both.lkels()[0].getFxPeriod());

    // Two unset colours, or no colours at all, leave nothing to show, so the builder is not
    // initialised.
    for (const auto &colours : {std::vector<RGBData>{unset, unset}, std::vector<RGBData>{}}) {
        EXPECT_FALSE(at(text(colours)).initialised);
    }
    // Without a period, the period value is a repeat count, and a count of 0 is refused.
    TimelineFragment noCount = text({red});
    recordOf<Parameters>(noCount).usePeriod = false;
    recordOf<Parameters>(noCount).period = 0;
    EXPECT_FALSE(at(noCount).initialised);
}

TEST(DynamicText, SummaryNamesTheLayout)
{
    TimelineFragment fragment = text({red, unset});
    Parameters &record = recordOf<Parameters>(fragment);
    record.text.setText(QStringLiteral("Hello <name>"));
    record.properties.direction = TextStatic;
    record.properties.alignment = TextAlignCentre;
    record.properties.flip = 1;
    // The empty entry after the text stands for the font, since no font is set.
    EXPECT_EQ(QStringLiteral("Background Colour (transparent), Text Colour (255,0,0), Text \"Hello "
                             "<name>\", , Period 2s, Horizontal, Static, Align Center, Flip, "
                             "Change Immediately"),
              DynamicTextPreset::getParameterSummary(fragment.element.parameters));

    // Once usePeriod is off, the period is shown as "Count 3" rather than a time.
    record.usePeriod = false;
    record.period = 3;
    record.properties.direction = TextScrollLeft;
    record.properties.seamless = 1;
    record.properties.orientation = TextVertical;
    record.properties.flip = 0;
    record.properties.mirror = 1;
    record.properties.changeBehaviour = TextChangeOnLoop;
    fragment.element.parameters.colours = {unset, blue};
    EXPECT_EQ(QStringLiteral("Background Colour (0,0,255), Text Colour (transparent), Text \"Hello "
                             "<name>\", , Count 3, Vertical, Scroll Left, Seamless, Blend Width "
                             "4, Mirror, Change On Loop"),
              DynamicTextPreset::getParameterSummary(fragment.element.parameters));

    // Values are filled in one pass: a placeholder in the text stays as typed.
    record.text.setText(QStringLiteral("50%2 off %1"));
    EXPECT_TRUE(DynamicTextPreset::getParameterSummary(fragment.element.parameters)
                    .contains(QStringLiteral("Text \"50%2 off %1\", , Count 3")));
}

class DynamicTextFonts : public ::testing::Test
{
protected:
    // Adds a font object to the table numbered 11 and commits it. It returns the id left in id
    // after addObject, which the tests then use as the font id.
    std::uint32_t addFont(const QString &name, std::uint32_t number)
    {
        Archive::EditContext edit(database.id);
        auto *font = new FontData;
        font->name = name;
        font->fontNumber = number;
        std::uint32_t id = 0xFFFFFFFFu;
        Archive::addObject(11, id, Archive::ObjectPtr<Archive::ObjectBase>(font));
        edit.commit();
        return id;
    }

    // Declares table 11 as the font table. The row of 0xFFFFFFFF ends the list.
    static inline const Archive::ArrayInitialiser rows[] = {
        {11, 0x80000000u, QStringLiteral("dynamic_text_font"), 128},
        {0xFFFFFFFFu, 0, QString(), 0},
    };
    TestSupport::ScratchDatabase database{rows};
};

TEST_F(DynamicTextFonts, SummaryNamesTheFont)
{
    const std::uint32_t named = addFont(QStringLiteral("Pixel %1"), 4);
    const std::uint32_t unnamed = addFont(QString(), 7);
    TimelineFragment fragment = text({red, unset});
    Parameters &record = recordOf<Parameters>(fragment);
    record.text.setText(QStringLiteral("Hi"));
    const struct
    {
        std::uint32_t fontId;
        const char *shown;
    } table[] = {
        {named, ", Text \"Hi\", Pixel %1, Period 2s"}, // a name with a placeholder stays as it is
        {unnamed, ", Text \"Hi\", Font 7, Period 2s"},
        {100, ", Text \"Hi\", , Period 2s"}, // no such font
    };
    // The same fragment is reused, and only the font id changes between rows.
    for (const auto &row : table) {
        record.properties.fontId = row.fontId;
        EXPECT_TRUE(DynamicTextPreset::getParameterSummary(fragment.element.parameters)
                        .contains(QString::fromUtf8(row.shown)))
            << row.shown;
    }
}

TEST(DynamicText, SummaryWithoutAProjectNamesNoFont)
{
    TimelineFragment fragment = text({red, unset});
    recordOf<Parameters>(fragment).properties.fontId = 3;
    // With no scratch database open, font 3 cannot be looked up, and its entry stays empty.
    EXPECT_TRUE(DynamicTextPreset::getParameterSummary(fragment.element.parameters)
                    .contains(QStringLiteral(", Text \"\", , Period 2s")));
}

} // namespace
