/*
 * Checks CustomProperties, which keeps named properties for each supported object kind and stores
 * their values per object id, with values set for whole selections given as bit sets. The fixture
 * adds one property on kind 2, with "same" on objects 1 and 2 and "other" on object 3. The tests
 * read the shared value of a selection, clear and rename properties, copy, remove and restore
 * objects, and check the count limits and merging on load. Saving and loading go through
 * savedBytes and loadBytes from the shared test support.
 */
#include <gtest/gtest.h>

#include <boost/dynamic_bitset.hpp>

#include "model/custom_properties.h"

#include "model_test_support.h"

using namespace ModelTest;

namespace {

// Property name used by the fixture and by the tests that build their own CustomProperties.
const QString comment = QStringLiteral("Comment 2");

// Builds a selection of the given size with each listed object id set, so every id must be below
// the size; the default of 16 covers all ids used with it here.
StreamBitSet bits(std::initializer_list<std::size_t> ids, std::size_t size = 16)
{
    StreamBitSet set(size);
    for (std::size_t id : ids)
        set.set(id);
    return set;
}

class CustomPropertiesTest : public ::testing::Test
{
protected:
    // The name is added first because setting a value on an unknown name creates nothing, as the
    // second test shows. After both calls, objects 1 and 2 hold "same" and object 3 holds "other".
    void SetUp() override
    {
        props.addPropertyName(2, comment);
        props.setPropertyValue(2, comment, bits({1, 2}), QStringLiteral("same"));
        props.setPropertyValue(2, comment, bits({3}), QStringLiteral("other"));
    }

    CustomProperties props;
};

TEST_F(CustomPropertiesTest, SharedValueOfASelection)
{
    struct Case
    {
        const char *name;
        StreamBitSet selection;
        QString expected;
    };
    // getPropertyValue answers only when every selected object has the same value. A mix of
    // values, an object with no value (5 has none), an empty selection or a zero-sized set all
    // give an empty string, whatever the order of the ids.
    const std::vector<Case> cases = {
        {"sameText", bits({1, 2}), QStringLiteral("same")},
        {"oneObject", bits({3}), QStringLiteral("other")},
        {"differentTexts", bits({2, 3}), QString()},
        {"textAndNoValue", bits({1, 5}), QString()},
        {"noValueAndText", bits({5, 1}), QString()},
        {"emptySelection", bits({}), QString()},
        {"zeroSizedSet", StreamBitSet(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, props.getPropertyValue(2, comment, c.selection)) << c.name;
    // An unknown name and kind 23, which has no properties yet, also answer empty.
    EXPECT_TRUE(props.getPropertyValue(2, QStringLiteral("absent"), bits({1})).isEmpty());
    EXPECT_TRUE(props.getPropertyValue(23, comment, bits({1})).isEmpty());
}

TEST_F(CustomPropertiesTest, EmptyValueRemovesTheEntriesButKeepsTheName)
{
    // Clearing objects 1 and 3 erases their entries rather than storing empty strings, so only
    // object 2 stays in the value map while the name stays listed.
    props.setPropertyValue(2, comment, bits({1, 3}), QString());
    EXPECT_EQ(QStringList{comment}, props.getPropertyList(2));
    CustomProperties::ValueMap values;
    ASSERT_TRUE(props.getObjectMap(2, comment, values));
    EXPECT_EQ((CustomProperties::ValueMap{{2, QStringLiteral("same")}}), values);
    // A property that does not exist is not created by setting a value.
    props.setPropertyValue(2, QStringLiteral("new"), bits({1}), QStringLiteral("x"));
    EXPECT_EQ(QStringList{comment}, props.getPropertyList(2));
}

TEST_F(CustomPropertiesTest, RenameMovesValuesAndReplacesTheTarget)
{
    // The target name already exists with its own value on object 7. Renaming onto it discards
    // that value, and the entry is replaced by the values of comment.
    props.addPropertyName(2, QStringLiteral("Second"));
    props.setPropertyValue(2, QStringLiteral("Second"), bits({7}), QStringLiteral("lost"));
    props.editPropertyName(2, comment, QStringLiteral("Second"));
    EXPECT_EQ(QStringList{QStringLiteral("Second")}, props.getPropertyList(2));
    EXPECT_EQ((CustomProperties::StringMap{{QStringLiteral("Second"), QStringLiteral("same")}}),
              props.getObjectProperties(2, 1));
    EXPECT_TRUE(props.getObjectProperties(2, 7).empty());
}

TEST_F(CustomPropertiesTest, RenameToItsOwnNameKeepsTheProperty)
{
    // Renaming to the same name keeps both the name and its values.
    props.editPropertyName(2, comment, comment);
    EXPECT_EQ(QStringList{comment}, props.getPropertyList(2));
    EXPECT_EQ(QStringLiteral("same"), props.getPropertyValue(2, comment, bits({1, 2})));
    // Renaming an absent name changes nothing.
    props.editPropertyName(2, QStringLiteral("absent"), QStringLiteral("x"));
    EXPECT_EQ(QStringList{comment}, props.getPropertyList(2));
}

TEST_F(CustomPropertiesTest, AddDuplicateAndRemoveObjects)
{
    props.addPropertyName(2, QStringLiteral("Other"));
    props.setPropertyValue(2, QStringLiteral("Other"), bits({9}), QStringLiteral("mine"));
    // duplicateObject copies the values of object 1 to object 9 only where 9 has none yet, so
    // comment gains "same" while Other keeps "mine".
    props.duplicateObject(2, 1, 9);
    EXPECT_EQ((CustomProperties::StringMap{{comment, QStringLiteral("same")},
                                           {QStringLiteral("Other"), QStringLiteral("mine")}}),
              props.getObjectProperties(2, 9));
    // Object 1 now has its own Other value, so the second duplicate has something it could
    // overwrite.
    props.setPropertyValue(2, QStringLiteral("Other"), bits({1}), QStringLiteral("first"));
    props.duplicateObject(2, 1, 9); // does not overwrite
    EXPECT_EQ(QStringLiteral("mine"), props.getObjectProperties(2, 9).at(QStringLiteral("Other")));

    // removeObject hands back every value object 1 held, keyed by property name, in the form
    // addObject takes to restore it.
    const CustomProperties::StringMap removed = props.removeObject(2, 1);
    EXPECT_EQ((CustomProperties::StringMap{{comment, QStringLiteral("same")},
                                           {QStringLiteral("Other"), QStringLiteral("first")}}),
              removed);
    EXPECT_TRUE(props.getObjectProperties(2, 1).empty());

    // Restoring: existing values stay, unknown names are created, empty values skipped.
    props.setPropertyValue(2, comment, bits({1}), QStringLiteral("kept"));
    props.addObject(2, 1,
                    {{comment, QStringLiteral("restored")},
                     {QStringLiteral("Fresh"), QStringLiteral("f")},
                     {QStringLiteral("Blank"), QString()}});
    EXPECT_EQ((CustomProperties::StringMap{{comment, QStringLiteral("kept")},
                                           {QStringLiteral("Fresh"), QStringLiteral("f")}}),
              props.getObjectProperties(2, 1));
    // Fresh was created by the restore and Blank was not, its value being empty. The list comes
    // back sorted, not in insertion order, since Other was added before Fresh.
    EXPECT_EQ((QStringList{comment, QStringLiteral("Fresh"), QStringLiteral("Other")}),
              props.getPropertyList(2));

    // Kind 23 is supported but has no map yet, and addObject does not create one, so it stays
    // without a map.
    props.addObject(23, 1, {{comment, QStringLiteral("x")}});
    EXPECT_TRUE(props.getPropertyList(23).isEmpty());
    EXPECT_EQ(nullptr, props.getPropertyMap(23));
}

TEST(CustomProperties, SupportedKindsAndEmptyAnswers)
{
    // Exactly kinds 2, 23 and 14 are supported, in that order.
    EXPECT_EQ((std::vector<std::uint32_t>{2, 23, 14}), CustomProperties::getSupportedArrays());
    CustomProperties props;
    CustomProperties::PropertyMap map;
    // A fresh object has no maps, so both lookups return false.
    EXPECT_FALSE(props.getPropertyMap(2, map));
    CustomProperties::ValueMap values;
    EXPECT_FALSE(props.getObjectMap(2, comment, values));
    // The static overload gives null for a null map.
    EXPECT_EQ(nullptr, CustomProperties::getObjectMap(nullptr, comment));
    // Adding a name creates the map for kind 14, with one empty value map under that name.
    props.addPropertyName(14, comment);
    EXPECT_TRUE(props.getPropertyMap(14, map));
    EXPECT_EQ(1u, map.size());
    EXPECT_NE(nullptr, props.getObjectMap(14, comment));
    EXPECT_TRUE(props.getObjectMap(14, comment)->empty());
}

// The stream counts properties of a kind in one byte and values of a property in two: the
// operations refuse what would not fit, and say so, instead of saving a wrapped count.
TEST(CustomProperties, CountsNeverWrap)
{
    CustomProperties props;
    // Fills kind 2 with the 255 names P000 to P254, the most the one-byte count allows.
    for (int i = 0; i < 255; ++i)
        ASSERT_TRUE(
            props.addPropertyName(2, QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'))));
    ::testing::internal::CaptureStderr();
    const bool added = props.addPropertyName(2, QStringLiteral("One too many"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(added);
    EXPECT_EQ(255, props.getPropertyList(2).size());
    EXPECT_TRUE(props.addPropertyName(2, QStringLiteral("P000"))) << "an existing name is fine";

    // A selection of 65546 objects, all set. Only the first 65535 get a value before the two-byte
    // limit stops the rest, and the call returns false.
    StreamBitSet all(65536 + 10);
    all.set();
    ::testing::internal::CaptureStderr();
    const bool stored = props.setPropertyValue(2, QStringLiteral("P000"), all, QStringLiteral("v"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(stored);
    EXPECT_EQ(65535u, props.getObjectMap(2, QStringLiteral("P000"))->size());
    // Existing values can still change.
    EXPECT_TRUE(props.setPropertyValue(2, QStringLiteral("P000"), bits({0}), QStringLiteral("w")));

    // The object saved at both limits must load back into the same kinds.
    CustomProperties loaded;
    loadBytes(loaded, savedBytes(props), CurrentVersion);
    EXPECT_EQ(props.kinds(), loaded.kinds());
}

// Loading adds to the target: object 1 takes the loaded value, object 4 keeps its old one, and
// kind 14, absent from the source, is left as it was.
TEST(CustomProperties, LoadMergesIntoExistingMaps)
{
    CustomProperties source;
    source.addPropertyName(2, comment);
    source.setPropertyValue(2, comment, bits({1}), QStringLiteral("new"));
    CustomProperties target;
    target.addPropertyName(2, comment);
    target.setPropertyValue(2, comment, bits({1, 4}), QStringLiteral("old"));
    target.addPropertyName(14, QStringLiteral("T"));
    loadBytes(target, savedBytes(source), CurrentVersion);
    EXPECT_EQ(QStringLiteral("new"), target.getObjectProperties(2, 1).at(comment));
    EXPECT_EQ(QStringLiteral("old"), target.getObjectProperties(2, 4).at(comment));
    EXPECT_EQ(QStringList{QStringLiteral("T")}, target.getPropertyList(14));
}

} // namespace
