/*
 * Writes version-1 shows with fonts and text slots, converts them, and checks the saved slot
 * values and font objects, including the numbers the fonts receive. Later tests hook into the run
 * after step 14 and call the font converters directly inside the conversion's transaction.
 * convertZithFonts numbers the version-1 fonts, addQuorvelFont makes fonts for text elements from
 * the numbers left over, and takeNextQuorvelFontNumber shows the next free number. Together the
 * tests show a pool of numbers 0 to 127: version-1 fonts take numbers from 1 upward by their
 * place, and text-element fonts take 0 first.
 */
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/converters/dynamic_text.h"
#include "programming/dynamic_text.h"
#include "programming/font_data.h"
#include "project_store/schema/project_schema.h"
#include "support/conversion/conversion_run.h"
#include "support/qt_print.h"
#include "support/v1_component_order.h"
#include "support/v1_show_writer.h"
#include "support/v1_timeline_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Dynamic text: the text slots' values, the version-1 fonts with their kept ids and the
// numbers of their places, and the fonts that text elements make for themselves.

namespace {

constexpr std::uint16_t version = 454;
constexpr std::uint32_t fontArray = 11;
const char *const family = "DejaVu Sans";

// style1, style2 and style3 hold bold, italic and antialiased. The converted style packs them as
// 1, 2 and 4, so Clock's bold and antialiased give 5.
V1Test::FontValues font(std::uint16_t id, const char *name, bool bold, bool italic,
                        bool antialiased)
{
    V1Test::FontValues values;
    values.id = id;
    values.name = name;
    values.fontName = family;
    // Size 8 becomes a converted pixelSize of 8.
    values.size = 8;
    values.style1 = bold;
    values.style2 = italic;
    values.style3 = antialiased;
    return values;
}

// Fonts 5, 2 and 9 in that file order, and two text slots, one of them without a value.
std::string showWithTextSlotsAndFonts()
{
    V1Test::DynamicTextValues text;
    text.fonts = {font(5, "Clock", true, false, true), font(2, "Big\nText", false, true, false),
                  font(9, "Plain", false, false, false)};
    // The slot with the empty value is not kept in the converted values.
    text.textSlots = {{1, "name", "Bob"}, {2, "empty", ""}};
    V1Test::ShowBytes bytes(version);
    V1Test::writeDynamicText(bytes, text);
    return V1Test::V1ShowWriter::showWithBlocks(version, {{"dynamic text", bytes.data()}});
}

// Passed to reorderComponent, which needs a way to copy one font's fields into another.
void copyFont(const Zith::FontData &from, Zith::FontData &to)
{
    to.name = from.name;
    to.fontName = from.fontName;
    to.size = from.size;
    to.style1 = from.style1;
    to.style2 = from.style2;
    to.style3 = from.style3;
}

// Font id -> number, for every font of the package.
std::map<std::uint32_t, std::uint32_t> fontNumbers(const TestSupport::ReopenedPackage &package)
{
    // Ids with no readable object are left out of the map.
    std::map<std::uint32_t, std::uint32_t> numbers;
    for (std::uint32_t id : package.objectIds(fontArray)) {
        const auto converted = package.object<FontData>(fontArray, id);
        if (converted.hasObject())
            numbers[id] = converted->fontNumber;
    }
    return numbers;
}

// Version-1 fonts that no show file can hold (a show keeps at most 16), ids from 0.
std::vector<std::unique_ptr<Zith::FontData>> manyFonts(unsigned count)
{
    // Ids run from 0 to count minus 1, and each font is named F followed by its index, so font 127
    // appears as "F127" in the error lines.
    std::vector<std::unique_ptr<Zith::FontData>> fonts;
    for (unsigned i = 0; i < count; ++i) {
        auto made = std::make_unique<Zith::FontData>();
        made->setId(std::uint16_t(i));
        made->name = Zith::Utf8String(("F" + std::to_string(i)).c_str());
        made->fontName = Zith::Utf8String(family);
        made->size = 4;
        fonts.push_back(std::move(made));
    }
    return fonts;
}

std::vector<const Zith::FontData *> inOrder(
    const std::vector<std::unique_ptr<Zith::FontData>> &fonts)
{
    // The pointers stay valid only while the owning vector lives, and the tests keep it alive
    // through convert.
    std::vector<const Zith::FontData *> list;
    for (const auto &made : fonts)
        list.push_back(made.get());
    return list;
}

Zith::TimelineEl::Parameters::TextParameters textParameters(std::uint32_t sizePercent)
{
    // Zero-initialised; setting style1 and style2 gives a Bold | Italic font.
    Zith::TimelineEl::Parameters::TextParameters parameters{};
    parameters.sizePercent = sizePercent;
    parameters.style1 = 1;
    parameters.style2 = 1;
    parameters.style3 = 0;
    return parameters;
}

} // namespace

TEST(DynamicTextConversion, SlotValuesAndFontsWithTheirIdsNumbersAndStyles)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithTextSlotsAndFonts()));
    EXPECT_EQ(QStringList(), run.errorLines());
    const QStringList report = run.reportLines();
    EXPECT_EQ(1, report.count(QStringLiteral("Converting dynamic text slots...")));
    EXPECT_EQ(1, report.count(QStringLiteral("Converting dynamic text fonts...")));
    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();

    // The slot values are one project-wide object in array 0, read by its fixed id.
    const auto slotValues = package.object<TextSlotValues>(0, Quorvel::MiscTextSlotValues);
    ASSERT_TRUE(slotValues.hasObject());
    EXPECT_EQ((std::map<QString, QString>{{QStringLiteral("name"), QStringLiteral("Bob")}}),
              slotValues->getValues());

    // The reader lists the fonts in ascending id, and their places give the numbers.
    EXPECT_EQ((std::map<std::uint32_t, std::uint32_t>{{2, 1}, {5, 2}, {9, 3}}),
              fontNumbers(package));
    // Each font keeps its version-1 id. The expected names show the newline replaced by a space,
    // and the styles packed as bold 1, italic 2 and antialiased 4.
    const struct
    {
        std::uint32_t id;
        const char *name;
        std::uint8_t style;
    } expected[] = {{5, "Clock", 5}, {2, "Big Text", 2}, {9, "Plain", 0}};
    for (const auto &row : expected) {
        const auto converted = package.object<FontData>(fontArray, row.id);
        ASSERT_TRUE(converted.hasObject()) << row.id;
        EXPECT_EQ(QString::fromLatin1(row.name), converted->name);
        EXPECT_EQ(QString::fromLatin1(family), converted->family);
        EXPECT_EQ(8u, converted->pixelSize);
        EXPECT_EQ(row.style, converted->style) << row.id;
        EXPECT_EQ(1, converted->characterSets);
        // Rasterised from the system font: it draws the digits of a clock.
        EXPECT_LT(0, converted->font.lineHeight);
        EXPECT_EQ(1u, converted->font.characters.count(std::uint16_t('7')));
    }
}

TEST(DynamicTextConversion, FontNumbersFollowTheComponentsOrderNotTheIds)
{
    TestSupport::ConversionRun run;
    run.changeLoadedShow([](Zith::ZithShow &show) {
        // Reordering the loaded show's font list to 5, 2, 9 makes the numbers follow that order,
        // starting at 1.
        V1Test::reorderComponent(show.fonts, {5, 2, 9}, &copyFont);
    });
    ASSERT_TRUE(run.convert(showWithTextSlotsAndFonts()));
    EXPECT_EQ(QStringList(), run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_EQ((std::map<std::uint32_t, std::uint32_t>{{5, 1}, {2, 2}, {9, 3}}),
              fontNumbers(run.package()));
}

TEST(DynamicTextConversion, TextElementFontsTakeTheNumbersTheVersionOneFontsLeft)
{
    TestSupport::ConversionRun run;
    // -2 marks that the hook never ran, since addQuorvelFont returns -1 when it fails.
    std::int32_t first = -2;
    std::int32_t second = -2;
    // As the timeline step calls it, after this step and in the same transaction.
    run.afterStep(14, [&](ConversionContext &context) {
        first =
            Converters::addQuorvelFont(context, Zith::Utf8String(family), textParameters(50), 21);
        second = Converters::addQuorvelFont(context, Zith::Utf8String("Missing Family"),
                                            textParameters(100), 32);
    });
    ASSERT_TRUE(run.convert(showWithTextSlotsAndFonts()));
    EXPECT_EQ(QStringList(), run.errorLines());
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_TRUE(run.saveAndReopen());

    const auto made = run.package().object<FontData>(fontArray, std::uint32_t(first));
    ASSERT_TRUE(made.hasObject());
    // The three version-1 fonts take numbers 1 to 3 and leave 0 free, so the first text font takes
    // it.
    EXPECT_EQ(0u, made->fontNumber);
    EXPECT_EQ(QString(), made->name);
    EXPECT_EQ(QString::fromLatin1(family), made->family);
    EXPECT_EQ(10u, made->pixelSize); // 50 % of 21 pixels, truncated
    EXPECT_EQ(FontData::Bold | FontData::Italic, made->style);
    EXPECT_LT(0, made->font.lineHeight);

    const auto next = run.package().object<FontData>(fontArray, std::uint32_t(second));
    ASSERT_TRUE(next.hasObject());
    // With 0 to 3 taken, the next text font gets 4, even though its family is not installed; the
    // family name is still stored.
    EXPECT_EQ(4u, next->fontNumber);
    EXPECT_EQ(32u, next->pixelSize);
    EXPECT_EQ(QStringLiteral("Missing Family"), next->family);
}

TEST(DynamicTextConversion, With127VersionOneFontsTheSecondTextFontFindsNoNumber)
{
    TestSupport::ConversionRun run;
    const std::vector<std::unique_ptr<Zith::FontData>> fonts = manyFonts(127);
    std::vector<std::int32_t> made;
    run.afterStep(14, [&](ConversionContext &context) {
        // The 127 fonts take numbers 1 to 127, so only 0 remains.
        Converters::convertZithFonts(context, inOrder(fonts));
        made.push_back(
            Converters::addQuorvelFont(context, Zith::Utf8String(family), textParameters(50), 8));
        made.push_back(
            Converters::addQuorvelFont(context, Zith::Utf8String(family), textParameters(50), 8));
        // Number 0 went to the first text font and the second found none, so the pool has no
        // numbers left.
        EXPECT_EQ(-1, Converters::takeNextQuorvelFontNumber(context));
    });
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::emptyShow(version).data()));
    // The one line comes from the second addQuorvelFont; the 127 converted fonts write none.
    EXPECT_EQ(QStringList{QStringLiteral("Too many fonts used in project")}, run.errorLines());
    ASSERT_EQ(2u, made.size());
    EXPECT_EQ(-1, made[1]);
    ASSERT_TRUE(run.saveAndReopen());

    const std::map<std::uint32_t, std::uint32_t> numbers = fontNumbers(run.package());
    // 127 version-1 fonts plus the first text font.
    ASSERT_EQ(128u, numbers.size());
    for (std::uint32_t id = 0; id < 127; ++id)
        EXPECT_EQ(id + 1, numbers.at(id)) << id;
    EXPECT_EQ(0u, numbers.at(std::uint32_t(made[0])));
}

TEST(DynamicTextConversion, FontsPastThePoolAreLeftOutAndTheConversionGoesOn)
{
    TestSupport::ConversionRun run;
    const std::vector<std::unique_ptr<Zith::FontData>> fonts = manyFonts(130);
    int lowestFreeAfter = -2;
    run.afterStep(14, [&](ConversionContext &context) {
        // Fonts 0 to 126 take numbers 1 to 127; fonts 127 to 129 each get one line and are not
        // added.
        Converters::convertZithFonts(context, inOrder(fonts));
        // Number 0 stays for a text element; nothing outside the pool was touched.
        lowestFreeAfter = Converters::takeNextQuorvelFontNumber(context);
    });
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::emptyShow(version).data()));
    EXPECT_EQ(
        (QStringList{
            QStringLiteral("Too many fonts used in project, font 127 (F127) was not converted"),
            QStringLiteral("Too many fonts used in project, font 128 (F128) was not converted"),
            QStringLiteral("Too many fonts used in project, font 129 (F129) was not converted")}),
        run.errorLines());
    // Version-1 fonts do not take number 0 even when they overflow, so 0 is still the lowest free
    // number.
    EXPECT_EQ(0, lowestFreeAfter);
    ASSERT_TRUE(run.saveAndReopen());
    const std::map<std::uint32_t, std::uint32_t> numbers = fontNumbers(run.package());
    ASSERT_EQ(127u, numbers.size());
    EXPECT_EQ(127u, numbers.rbegin()->second);
    // Font id 127, the first one left out, has no object.
    EXPECT_EQ(0u, numbers.count(127));
}

TEST(DynamicTextConversion, AShowWithoutSlotsOrFontsSaysNothing)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::emptyShow(version).data()));
    // No report line mentions dynamic text when the show has neither slots nor fonts.
    EXPECT_EQ(0, run.reportLines().filter(QStringLiteral("dynamic text")).size());
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_TRUE(run.package().objectIds(fontArray).empty());
    const auto slotValues = run.package().object<TextSlotValues>(0, Quorvel::MiscTextSlotValues);
    // The slot values object is still saved, with no values in it.
    ASSERT_TRUE(slotValues.hasObject());
    EXPECT_TRUE(slotValues->getValues().empty());
}
