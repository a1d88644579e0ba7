/*
 * Tests pin down the byte stream form of custom preset property values, property sets and whole
 * presets. They also check value equality, deep copying of gradients, and the template, merge and
 * apply rules of property sets. A final test confirms that the class is registered under three
 * tags. The helpers build values with a chosen index and sets from name and value pairs. Each
 * stream test checks both directions: saving gives the exact hex, and loading that hex gives back
 * an equal object.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "frelm_core/tag_registry.h"
#include "programming/colour_gradient.h"
#include "programming/custom_preset.h"
#include "project_store/schema/class_registration.h"
#include "support/qt_print.h"
#include "trigger_test_support.h"

using namespace TriggerTest;
using PropertyValue = CustomPreset::PropertyValue;
using Properties = CustomPreset::Properties;

namespace {

// Builds a colour from three bytes, with the fourth and fifth components fixed at 255 and 128 and
// the full component mask, so every gradient point in these tests has the same shape.
RGBData opaque(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return RGBData{red, green, blue, 255, 128, RGBData::AllComponents};
}

// Uses two points at the ends of the 16-bit position range, 0 and 65535, and the gradient row of
// the stream test expects them in that order.
ColourGradient redToBlue()
{
    ColourGradient gradient;
    gradient.addPoint(0, opaque(255, 0, 0));
    gradient.addPoint(65535, opaque(0, 0, 255));
    return gradient;
}

// Sets the index on a copy and returns it. The make functions leave the index at zero, as the
// colour entry saved without at() shows with 0000.
PropertyValue at(std::uint16_t index, PropertyValue value)
{
    value.index = index;
    return value;
}

// Turns each name into a QString key. The saved form lists entries in name order, so the order of
// entries given here does not change the bytes.
Properties setOf(std::initializer_list<std::pair<const char *, PropertyValue>> entries)
{
    Properties set;
    for (const auto &[name, value] : entries)
        set.values.emplace(QString::fromLatin1(name), value);
    return set;
}

// Gives the payload of one value alone, with no class tag in front, which is why the rows below
// start straight with the index.
QByteArray propertyBytes(const PropertyValue &value)
{
    return bytesOf([&](OutStream &out) { value.save(out); });
}

// Each type's body: index, type, the payload of that type, nothing more.
TEST(CustomPresetPropertyValue, StreamFormOfEveryType)
{
    // Uses a type number outside the known ones. Saving writes only index and type, and loading
    // those four bytes gives back an equal value.
    PropertyValue unknown;
    unknown.index = 2;
    unknown.type = 7;
    const double infinity = std::numeric_limits<double>::infinity();
    // Each row is a two-byte index and a two-byte type, then the payload. An integer's value,
    // minimum, maximum and step are four bytes each, so -2147483648 becomes 80000000. A float's
    // three numbers are eight-byte big-endian doubles with a one-byte step, and a colour is three
    // bytes. A gradient opens with 00B9 and a point count of 2, with positions 0000 and FFFF
    // leading their points. A default value has type 5 and no payload.
    const struct
    {
        const char *what;
        PropertyValue value;
        const char *hex;
    } table[] = {
        {"boolean", at(1, PropertyValue::makeBoolean(true)), "0001 0000 01"},
        {"integer", at(0, PropertyValue::makeInteger(5, -2147483647 - 1, 2147483647, 1)),
         "0000 0001 00000005 80000000 7FFFFFFF 00000001"},
        {"float", at(3, PropertyValue::makeFloat(0.5, -infinity, infinity, 2)),
         "0003 0002 3FE0000000000000 FFF0000000000000 7FF0000000000000 02"},
        {"colour", at(4, PropertyValue::makeColour(255, 0, 12)), "0004 0003 FF 00 0C"},
        {"gradient", at(5, PropertyValue::makeGradient(redToBlue())),
         "0005 0004 00B9 0002 0000 0000 FF0000FF801F 8000 FFFF 0001 0000FFFF801F 8000"},
        {"unknown type", unknown, "0002 0007"},
        {"no type", PropertyValue(), "0000 0005"},
    };
    // Checks each row both ways, saved bytes against the hex and the value loaded from the hex
    // against the row, and names the row on failure.
    for (const auto &row : table) {
        const QByteArray expected = hexBytes(row.hex);
        EXPECT_TRUE(sameBytes(expected, propertyBytes(row.value))) << row.what;
        EXPECT_EQ(row.value, loadedFrom<PropertyValue>(expected)) << row.what;
    }
}

TEST(CustomPresetPropertyValue, EqualityComparesThePayloadOfTheTypeOnly)
{
    PropertyValue a = PropertyValue::makeInteger(5, 0, 10, 1);
    PropertyValue b = a;
    // valid and floatValue lie outside an integer's payload, so b stays equal. intStep lies inside
    // it, so changing it makes the two differ.
    b.valid = false;
    b.floatValue = 9.0; // not part of an integer
    EXPECT_EQ(a, b);
    b.intStep = 2;
    EXPECT_NE(a, b);
    // The index counts in equality, and so does the type, even where both payloads read as zero or
    // false.
    EXPECT_NE(PropertyValue::makeInteger(5, 0, 10, 1),
              at(1, PropertyValue::makeInteger(5, 0, 10, 1)));
    EXPECT_NE(PropertyValue::makeBoolean(false), PropertyValue::makeInteger(0, 0, 0, 0));
}

TEST(CustomPresetPropertyValue, GradientsAreCopiedDeeply)
{
    const PropertyValue original = PropertyValue::makeGradient(redToBlue());
    PropertyValue copy = original;
    // The copy's gradient gains a third point while the original keeps two, which shows that
    // copying made a new gradient rather than sharing one.
    copy.gradient->addPoint(0x8000, opaque(0, 255, 0));
    EXPECT_NE(original, copy);
    EXPECT_EQ(2u, original.gradient->points().size());

    PropertyValue assigned = PropertyValue::makeColour(1, 2, 3);
    assigned = original;
    EXPECT_EQ(original, assigned);
    // Assignment also builds its own gradient, equal in content but at another address.
    EXPECT_NE(original.gradient.get(), assigned.gradient.get());
    assigned = PropertyValue::makeBoolean(true); // assigning over a gradient frees it
    EXPECT_EQ(nullptr, assigned.gradient);
}

TEST(CustomPresetProperties, StreamForm)
{
    // An empty set is saved as 0008 followed by a four-byte count of zero.
    EXPECT_TRUE(sameBytes(hexBytes("0008 00000000"), savedBytes(Properties())));

    const Properties set = setOf({{"b", at(1, PropertyValue::makeBoolean(false))},
                                  {"a", PropertyValue::makeColour(1, 2, 3)}});
    // Each entry is the name as a byte length plus UTF-16 text, then tag 00B8 (184, one of the
    // tags checked at the end), then the value's own stream form. a comes before b here although
    // setOf was given b first.
    const QByteArray expected = hexBytes("0008 00000002"
                                         " 00000002 0061 00B8 0000 0003 010203"
                                         " 00000002 0062 00B8 0001 0000 00");
    EXPECT_TRUE(sameBytes(expected, savedBytes(set)));
    EXPECT_EQ(set, loadedFrom<Properties>(expected));

    // A name that occurs twice: the later value holds.
    const Properties twice = loadedFrom<Properties>(hexBytes("0008 00000002"
                                                             " 00000002 0061 00B8 0000 0000 01"
                                                             " 00000002 0061 00B8 0003 0000 00"));
    // Index 3 and false come from the second entry, so the first entry's true was replaced rather
    // than kept.
    EXPECT_EQ(setOf({{"a", at(3, PropertyValue::makeBoolean(false))}}), twice);
}

// Uses one integer property over the full 32-bit range, so the preset stream carries the extreme
// minimum and maximum.
CustomPreset samplePreset()
{
    CustomPreset preset;
    preset.name = QStringLiteral("A");
    preset.source = QStringLiteral("x");
    preset.properties =
        setOf({{"n", PropertyValue::makeInteger(5, -2147483647 - 1, 2147483647, 1)}});
    return preset;
}

TEST(CustomPreset, StreamFormWithTheOldChunkSkipped)
{
    const CustomPreset preset = samplePreset();
    // The name A and source x are length-prefixed UTF-16 strings, followed by tag 00B7 (183) and
    // the property set. The compiled field has no bytes of its own.
    const QByteArray expected = hexBytes("00000002 0041 00000002 0078 00B7 0008 00000001"
                                         " 00000002 006E 00B8 0000 0001"
                                         " 00000005 80000000 7FFFFFFF 00000001");
    EXPECT_TRUE(sameBytes(expected, savedBytes(preset)));

    // The first 12 bytes are the two strings (4+2+4+2), so the old chunk is spliced in right after
    // the source and before the 00B7 tag.
    const QByteArray head = expected.left(12);
    const QByteArray tail = expected.mid(12);
    // The chunk is a length of 3 and three payload bytes. Their content does not matter, since the
    // load drops them.
    const QByteArray oldChunk = hexBytes("00000003 1B4C75");
    // For version 70 and the current version, no chunk is read between source and properties, so
    // the plain bytes load in full.
    for (std::uint16_t version : {std::uint16_t(70), CurrentVersion}) {
        const CustomPreset loaded = loadedFrom<CustomPreset>(expected, version);
        EXPECT_EQ(preset.name, loaded.name) << version;
        EXPECT_EQ(preset.source, loaded.source) << version;
        EXPECT_EQ(preset.properties, loaded.properties) << version;
    }
    // Up to version 69 the compiled chunk was stored; it is read and dropped.
    const CustomPreset old = loadedFrom<CustomPreset>(head + oldChunk + tail, 69);
    EXPECT_EQ(preset.properties, old.properties);
    EXPECT_TRUE(old.compiled.isEmpty());
}

TEST(CustomPreset, CompiledChunkStaysInMemory)
{
    CustomPreset preset = samplePreset();
    // compiled lives in memory only. The binary save, a load and the text round trip all leave it
    // out, while clone keeps it.
    preset.compiled = QByteArray("chunk");
    preset.setObjectId(7);

    const QByteArray bytes = savedBytes(preset);
    EXPECT_FALSE(bytes.contains("chunk"));
    EXPECT_TRUE(loadedFrom<CustomPreset>(bytes).compiled.isEmpty());

    CustomPreset fromText;
    // Saving the text form again gives the same bytes as the binary save of the original.
    textRoundTrip(preset, fromText);
    EXPECT_EQ(bytes, savedBytes(fromText));
    EXPECT_TRUE(fromText.compiled.isEmpty());

    // clone() returns a base pointer that the unique_ptr now owns. The copy keeps compiled but not
    // the id: it reads 0xFFFFFFFF instead of 7.
    const std::unique_ptr<CustomPreset> clone(static_cast<CustomPreset *>(preset.clone()));
    EXPECT_EQ(0xFFFFFFFFu, clone->getObjectId());
    EXPECT_EQ(QByteArray("chunk"), clone->compiled);
    EXPECT_EQ(bytes, savedBytes(*clone));
}

TEST(CustomPreset, ATagMismatchEndsTheLoad)
{
    // The name and source are empty, and then tag 00B8 stands where a preset expects 00B7, so the
    // load throws std::runtime_error instead of reading on.
    const QByteArray bytes = hexBytes("00000000 00000000 00B8 0008 00000000");
    EXPECT_THROW(loadedFrom<CustomPreset>(bytes), std::runtime_error);
}

TEST(CustomPresetProperties, SetTemplateKeepsValuesOfUnchangedTypes)
{
    const Properties user = setOf({
        {"count", at(0, PropertyValue::makeInteger(50, 0, 100, 1))},
        {"speed", at(1, PropertyValue::makeInteger(7, 0, 10, 1))},
        {"tint", at(2, PropertyValue::makeColour(1, 2, 3))},
        {"gone", at(3, PropertyValue::makeBoolean(true))},
    });
    const Properties declared = setOf({
        {"count", at(3, PropertyValue::makeInteger(5, 0, 20, 2))},    // narrower range
        {"speed", at(0, PropertyValue::makeFloat(0.5, 0.0, 1.0, 3))}, // INTEGER became FLOAT
        {"tint", at(1, PropertyValue::makeColour(9, 9, 9))},
        {"added", at(2, PropertyValue::makeBoolean(false))},
    });
    // tint is marked not valid on the working copy, so the result can show that the user's value
    // is carried over with its mark.
    Properties set = user;
    set.values.at(QStringLiteral("tint")).valid = false;
    set.setTemplate(declared);

    // Names and indexes come from declared, and gone, which only the user had, is dropped. added
    // takes the declared value, and so does speed, whose type changed. An unchanged type keeps the
    // user's value under the declared range and step, so count is 50 in 0 to 20 with step 2.
    const Properties expected = setOf({
        {"count", at(3, PropertyValue::makeInteger(50, 0, 20, 2))}, // kept, not clamped
        {"speed", at(0, PropertyValue::makeFloat(0.5, 0.0, 1.0, 3))},
        {"tint", at(1, PropertyValue::makeColour(1, 2, 3))},
        {"added", at(2, PropertyValue::makeBoolean(false))},
    });
    EXPECT_EQ(expected, set);
    EXPECT_FALSE(set.values.at(QStringLiteral("tint")).valid); // the user's value, mark and all
}

TEST(CustomPresetProperties, MergeThenApplyKeepsOnlyTheDifferingValues)
{
    const Properties first = setOf({{"a", PropertyValue::makeBoolean(true)},
                                    {"n", at(1, PropertyValue::makeInteger(1, 0, 9, 1))}});
    const Properties second = setOf({{"a", PropertyValue::makeBoolean(true)},
                                     {"n", at(1, PropertyValue::makeInteger(2, 0, 9, 1))}});
    Properties merged = first;
    // merge keeps an entry valid where both sets hold equal values and clears valid where they
    // differ, and n is 1 in one set and 2 in the other.
    merged.merge(second);
    EXPECT_TRUE(merged.values.at(QStringLiteral("a")).valid);
    EXPECT_FALSE(merged.values.at(QStringLiteral("n")).valid);
    merged.merge(first); // once not valid, always not valid
    EXPECT_FALSE(merged.values.at(QStringLiteral("n")).valid);

    // The user edits a, and the result goes back to each element.
    merged.values.at(QStringLiteral("a")).boolValue = false;
    // apply takes only the valid values of the edit. a becomes false in both elements, while n
    // keeps each element's own 1 or 2.
    for (const Properties &element : {first, second}) {
        Properties applied = element;
        applied.apply(merged);
        Properties expected = element;
        expected.values.at(QStringLiteral("a")).boolValue = false;
        EXPECT_EQ(expected, applied);
    }

    // A name missing from the other set is not valid after merge; apply then makes no
    // entry for it where the element had none, and drops names the edit does not have.
    Properties lacking = setOf({{"a", PropertyValue::makeBoolean(true)}});
    Properties withExtra = first;
    withExtra.merge(lacking);
    EXPECT_FALSE(withExtra.values.at(QStringLiteral("n")).valid);
    Properties target = setOf({{"z", PropertyValue::makeBoolean(true)}});
    // target ends as just a. Its z is dropped because withExtra has no z, and n, being not valid,
    // is not created.
    target.apply(withExtra);
    EXPECT_EQ(setOf({{"a", PropertyValue::makeBoolean(true)}}), target);
}

TEST(CustomPresetRegistration, ClassesAreRegisteredUnderTheirTags)
{
    // All three tags are expected to give an empty problem list and the class name CustomPreset,
    // and each tag makes an object that reports that same tag.
    const std::vector<std::uint32_t> tags = {182, 183, 184};
    EXPECT_EQ(QStringList(), Quorvel::registrationProblems(tags));
    for (std::uint32_t tag : tags) {
        EXPECT_EQ(QStringLiteral("CustomPreset"), TagRegistry::getString(tag));
        std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(tag));
        ASSERT_TRUE(made) << tag;
        EXPECT_EQ(tag, made->getInstanceTag());
    }
    // A name lookup gives 182 only, so the name-to-number direction settles on one of the three
    // tags.
    EXPECT_EQ(182u, TagRegistry::getNum(QStringLiteral("CustomPreset")));
}

} // namespace
