/*
 * Exercises ConverterHelper's value converters. These cover text properties taken from a version-1
 * preset or from a timeline text element, custom-preset property values of each type, and
 * name-keyed property maps. Each test builds Zith-side inputs, converts them, and compares the
 * version-2 fields. A LogCapture records error-pane lines, which lets a test tell a silent
 * conversion from one that reports a value out of range. TextFields flattens TextProperties into
 * one aggregate, so expectFields can compare its ten fields in a fixed order against a brace list.
 */
#include "migration_app/converters/converter_helper.h"

#include "legacy_show/timeline/colour_gradient.h"
#include "programming/colour_gradient.h"
#include "programming/text_properties.h"
#include "support/log_capture.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <memory>

// The value converters of dynamic-text properties and of custom-preset property values.

namespace {

using TestSupport::LogCapture;

// The field order matches the brace lists given to expectFields. For example, {3, 2, 1, 1, 1, 1,
// 0, -7, 2, 9} runs from fontId 3 through blendWidth 9.
struct TextFields
{
    std::uint32_t fontId;
    std::uint8_t direction, seamless, alignment, orientation, flip, mirror;
    std::int32_t verticalOffset;
    std::uint8_t changeBehaviour;
    std::uint16_t blendWidth;
};

// The initialiser order must stay in step with the member order of TextFields, or values land in
// the wrong fields.
TextFields fieldsOf(const TextProperties &p)
{
    return {p.fontId, p.direction, p.seamless,       p.alignment,       p.orientation,
            p.flip,   p.mirror,    p.verticalOffset, p.changeBehaviour, p.blendWidth};
}

// Compares field by field rather than as a whole, so a failing check names the one field that
// differs.
void expectFields(const TextFields &want, const TextProperties &got)
{
    const TextFields have = fieldsOf(got);
    EXPECT_EQ(want.fontId, have.fontId);
    EXPECT_EQ(want.direction, have.direction);
    EXPECT_EQ(want.seamless, have.seamless);
    EXPECT_EQ(want.alignment, have.alignment);
    EXPECT_EQ(want.orientation, have.orientation);
    EXPECT_EQ(want.flip, have.flip);
    EXPECT_EQ(want.mirror, have.mirror);
    EXPECT_EQ(want.verticalOffset, have.verticalOffset);
    EXPECT_EQ(want.changeBehaviour, have.changeBehaviour);
    EXPECT_EQ(want.blendWidth, have.blendWidth);
}

// Sets only the number and the type. Payload fields keep their defaults until the test assigns
// them.
Zith::CustomPreset::PropertyValue zithValue(std::uint32_t number, std::uint32_t type)
{
    Zith::CustomPreset::PropertyValue value;
    value.number = number;
    value.type = type;
    return value;
}

} // namespace

TEST(TextPropertyConversion, APresetsPropertiesAreCopiedFieldByField)
{
    Zith::TextProperties preset;
    preset.font = 3;
    preset.direction = 2;
    preset.flag1 = 1;
    preset.alignment = 1;
    preset.orientation = 1;
    preset.flag2 = 1;
    preset.flag3 = 0;
    preset.offset = -7;
    preset.changeBehaviour = 2;
    preset.value1 = 9;
    preset.mode = 2; // not carried over
    preset.value2 = 44;

    LogCapture log;
    // Read against the expected list: flag1 lands in seamless, flag2 in flip, flag3 in mirror,
    // offset in verticalOffset and value1 in blendWidth. value2 and mode have no place in the
    // list.
    expectFields({3, 2, 1, 1, 1, 1, 0, -7, 2, 9}, ConverterHelper::convertTextProperties(preset));
    EXPECT_EQ(QStringList(), log.errorPaneLines());
}

TEST(TextPropertyConversion, OutOfRangeEnumerationsBecomeTheMixedValueWithALine)
{
    Zith::TextProperties preset;
    preset.direction = 6;
    preset.alignment = 4;
    preset.orientation = 3;
    preset.changeBehaviour = 9;

    LogCapture log;
    // Each out-of-range value is replaced: direction 6 becomes 5, alignment 4 becomes 3,
    // orientation 3 becomes 2, and changeBehaviour 9 becomes 3. Each replacement adds one error
    // line, in the order the fields are converted.
    const TextProperties converted = ConverterHelper::convertTextProperties(preset);
    EXPECT_EQ(5, converted.direction);
    EXPECT_EQ(3, converted.alignment);
    EXPECT_EQ(2, converted.orientation);
    EXPECT_EQ(3, converted.changeBehaviour);
    EXPECT_EQ((QStringList{QStringLiteral("Failed to convert TextDirection 6"),
                           QStringLiteral("Failed to convert TextAlignment 4"),
                           QStringLiteral("Failed to convert TextOrientation 3"),
                           QStringLiteral("Failed to convert TextChangeBehaviour 9")}),
              log.errorPaneLines());
}

TEST(TextPropertyConversion, ATextElementGivesItsDirectionFlagsAndOffsetOnly)
{
    Zith::TimelineEl::Parameters::TextParameters element{};
    element.direction = 3;
    element.value1 = 1; // carried by no version-2 field
    element.value2 = 1;
    element.value3 = 1;
    element.value4 = 0xFFFE; // -2 as a signed 16-bit offset
    element.style1 = 1;
    element.sizePercent = 80;

    LogCapture log;
    // A text element carries no font, so fontId comes out as 0xFFFFFFFF. value4 0xFFFE, read as a
    // signed 16-bit value, gives an offset of -2. Seamless, alignment, orientation,
    // changeBehaviour and blendWidth stay 0, and sizePercent appears nowhere.
    expectFields({0xFFFFFFFFu, 3, 0, 0, 0, 1, 1, -2, 0, 0},
                 ConverterHelper::convertTextProperties(element));
    EXPECT_EQ(QStringList(), log.errorPaneLines());

    // Converting the same element again with direction 8 shows that the element path also replaces
    // the direction with 5 and logs it, as the preset path does.
    element.direction = 8;
    EXPECT_EQ(5, ConverterHelper::convertTextProperties(element).direction);
    EXPECT_EQ(QStringList{QStringLiteral("Failed to convert TextDirection 8")},
              log.errorPaneLines());
}

TEST(CustomPresetValueConversion, EachTypeKeepsItsNumberAndPayload)
{
    // Builds six values, one per type, with distinct numbers, so a number landing in the wrong
    // index shows up. The count value uses number 0, and its expectation leaves index unset.
    Zith::CustomPreset::PropertyValue on = zithValue(3, Zith::CustomPreset::PropertyValue::BOOL);
    on.boolValue = true;
    Zith::CustomPreset::PropertyValue count =
        zithValue(0, Zith::CustomPreset::PropertyValue::INTEGER);
    count.integer = {5, -1, 20, 2};
    Zith::CustomPreset::PropertyValue level = zithValue(1, Zith::CustomPreset::PropertyValue::REAL);
    level.real = {0.5, 0.0, 2.5, 7};
    Zith::CustomPreset::PropertyValue tint =
        zithValue(2, Zith::CustomPreset::PropertyValue::COLOUR);
    tint.colour = {10, 20, 30};
    Zith::CustomPreset::PropertyValue fade =
        zithValue(4, Zith::CustomPreset::PropertyValue::GRADIENT);
    auto gradient = std::make_unique<Zith::ColourGradient>();
    // The source gradient is indexed by position, here 0 and 0xFFFF. The expected version-2 points
    // differ from the source only in the last RGBData field, where 1 becomes 31.
    gradient->points[0].colour = Zith::RGBData{255, 0, 0, 255, 0, 1};
    gradient->points[0xFFFF].colour = Zith::RGBData{0, 0, 255, 128, 0, 1};
    // setGradient takes the unique_ptr by move, so the local gradient no longer owns the object
    // afterwards.
    fade.setGradient(std::move(gradient));
    const Zith::CustomPreset::PropertyValue unset =
        zithValue(5, Zith::CustomPreset::PropertyValue::NONE);

    CustomPreset::PropertyValue expectOn = CustomPreset::PropertyValue::makeBoolean(true);
    expectOn.index = 3;
    CustomPreset::PropertyValue expectCount =
        CustomPreset::PropertyValue::makeInteger(5, -1, 20, 2);
    CustomPreset::PropertyValue expectLevel =
        CustomPreset::PropertyValue::makeFloat(0.5, 0, 2.5, 7);
    expectLevel.index = 1;
    CustomPreset::PropertyValue expectTint = CustomPreset::PropertyValue::makeColour(10, 20, 30);
    expectTint.index = 2;
    ColourGradient redToBlue;
    redToBlue.addPoint(0, RGBData{255, 0, 0, 255, 0, 31});
    redToBlue.addPoint(0xFFFF, RGBData{0, 0, 255, 128, 0, 31});
    CustomPreset::PropertyValue expectFade = CustomPreset::PropertyValue::makeGradient(redToBlue);
    expectFade.index = 4;
    CustomPreset::PropertyValue expectUnset;
    expectUnset.index = 5;

    LogCapture log;
    // The rows hold references to the locals above, so the table is valid only within this test.
    const struct
    {
        const Zith::CustomPreset::PropertyValue &from;
        const CustomPreset::PropertyValue &to;
    } rows[] = {{on, expectOn},     {count, expectCount}, {level, expectLevel},
                {tint, expectTint}, {fade, expectFade},   {unset, expectUnset}};
    for (const auto &row : rows) {
        const CustomPreset::PropertyValue converted =
            ConverterHelper::convertCustomPresetPropertyValue(row.from);
        EXPECT_EQ(row.to, converted) << "type " << row.from.type;
        EXPECT_TRUE(converted.valid);
        // Only the gradient row may come out owning a gradient pointer; every other type must
        // leave it null.
        EXPECT_EQ(row.to.type == CustomPreset::GRADIENT, converted.gradient != nullptr);
    }
    EXPECT_EQ(QStringList(), log.errorPaneLines());
}

TEST(CustomPresetValueConversion, AnUnknownTypeIsReportedAndHasNoValue)
{
    LogCapture log;
    // Type 9 is not one of the known types. The result keeps number 6 as its index but has NoType,
    // and one error line names the 9.
    const CustomPreset::PropertyValue converted =
        ConverterHelper::convertCustomPresetPropertyValue(zithValue(6, 9));
    EXPECT_EQ(CustomPreset::NoType, converted.type);
    EXPECT_EQ(6, converted.index);
    EXPECT_EQ(QStringList{QStringLiteral("Failed to convert PropertyValueType 9")},
              log.errorPaneLines());
}

TEST(CustomPresetValueConversion, PropertiesAreKeyedByTheirDecodedNames)
{
    Zith::CustomPreset::Properties properties;
    properties["gr\xc3\xb6\xc3\x9f"
               "e"] = zithValue(0, Zith::CustomPreset::PropertyValue::BOOL);
    properties["gr\xc3\xb6\xc3\x9f"
               "e"]
        .boolValue = true;
    // Two names that are not UTF-8 decode to one text: the first in byte order stays.
    properties["\xfe"] = zithValue(1, Zith::CustomPreset::PropertyValue::BOOL);
    properties["\xfe"].boolValue = true;
    properties["\xff"] = zithValue(2, Zith::CustomPreset::PropertyValue::BOOL);
    properties["\xff"].boolValue = false;

    LogCapture log;
    const CustomPreset::Properties converted =
        ConverterHelper::convertCustomPresetProperties(properties);
    ASSERT_EQ(2u, converted.values.size());
    ASSERT_EQ(1u, converted.values.count(QString::fromUtf8("gr\xc3\xb6\xc3\x9f"
                                                           "e")));
    EXPECT_TRUE(converted.values
                    .at(QString::fromUtf8("gr\xc3\xb6\xc3\x9f"
                                          "e"))
                    .boolValue);
    // Both invalid bytes decode to the replacement character U+FFFD. The kept value has index 1
    // and true, which marks it as the "\xfe" entry, so the "\xff" entry with index 2 and false did
    // not overwrite it.
    const CustomPreset::PropertyValue &kept = converted.values.at(QString(QChar(0xFFFD)));
    EXPECT_EQ(1, kept.index);
    EXPECT_TRUE(kept.boolValue);
    EXPECT_EQ(QStringList(), log.errorPaneLines());

    // An empty property map converts to an empty map.
    EXPECT_TRUE(ConverterHelper::convertCustomPresetProperties({}).values.empty());
}
