/*
 * Tests skin properties, property keys, skins and skin sets from the interface library. The
 * property factory chooses a class by kind, and copyFrom takes limits only from a property of its
 * own kind. A skin's binary and text forms keep values but not a number property's limits, while a
 * copy constructor keeps the limits. Adding or renaming onto an existing key or name replaces,
 * merges or refuses in set ways, and damaged streams throw. The stream helpers come from
 * interface_test_support.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "../frelm_core/byte_compare.h"
#include "frelm_core/tag_registry.h"
#include "interface/interface_skin.h"
#include "interface_test_support.h"

using namespace InterfaceTest;

namespace {

// Builds a property through the factory and fills it in; p is dereferenced without a check, so
// callers pass only kinds the factory makes.
smart_ptr<SkinProperty> makeProperty(Interface::SkinPropertyType type, const char *key,
                                     const char *name, const QVariant &value)
{
    smart_ptr<SkinProperty> p = SkinProperty::createSkinProperty(type);
    p->key = QString::fromLatin1(key);
    p->name = QString::fromLatin1(name);
    p->value = value;
    return p;
}

TEST(SkinProperty, CreateSkinPropertyByKind)
{
    // Each case pairs a property kind with the instance tag of the object made for it; kinds 1 to
    // 6 make objects, while 0, 7 and -1 make none.
    struct Case
    {
        int type;
        std::uint32_t tag; // 0: none made
    };
    for (const Case &c : {Case{0, 0}, Case{1, 152}, Case{2, 153}, Case{3, 154}, Case{4, 155},
                          Case{5, 156}, Case{6, 157}, Case{7, 0}, Case{-1, 0}}) {
        const smart_ptr<SkinProperty> p =
            SkinProperty::createSkinProperty(static_cast<Interface::SkinPropertyType>(c.type));
        if (c.tag == 0) {
            EXPECT_TRUE(p.isNull()) << c.type;
            continue;
        }
        ASSERT_FALSE(p.isNull()) << c.type;
        // Every made property starts with an empty key and name, an invalid value, and enabled
        // set.
        EXPECT_EQ(c.tag, p->getInstanceTag());
        EXPECT_EQ(c.type, p->getType());
        EXPECT_TRUE(p->key.isEmpty());
        EXPECT_TRUE(p->name.isEmpty());
        EXPECT_FALSE(p->value.isValid());
        EXPECT_TRUE(p->enabled);
    }

    // The limits of the two number kinds.
    const smart_ptr<SkinProperty> i = SkinProperty::createSkinProperty(Interface::IntProperty);
    const auto *asInt = dynamic_cast<const IntSkinProperty *>(i.get());
    ASSERT_TRUE(asInt);
    EXPECT_EQ(0, asInt->minimum);
    EXPECT_EQ(99, asInt->maximum);
    EXPECT_TRUE(asInt->unit.isEmpty());
    EXPECT_TRUE(asInt->text.isEmpty());
    const smart_ptr<SkinProperty> d = SkinProperty::createSkinProperty(Interface::DoubleProperty);
    const auto *asDouble = dynamic_cast<const DoubleSkinProperty *>(d.get());
    ASSERT_TRUE(asDouble);
    EXPECT_EQ(0.0, asDouble->minimum);
    EXPECT_EQ(99.0, asDouble->maximum);
    EXPECT_EQ(1.0, asDouble->step);

    // The registry's factories make the same defaults.
    std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(152));
    EXPECT_EQ(152u, made->getInstanceTag());
}

TEST(SkinProperty, CopyFromTakesLimitsOnlyFromItsOwnKind)
{
    IntSkinProperty table(QStringLiteral("borderWidth"), QStringLiteral("Border width"), 1,
                          QStringLiteral("px"), 0, 50, QString(), false);
    smart_ptr<SkinProperty> copy = SkinProperty::createSkinProperty(Interface::IntProperty);
    // Copying between two int properties takes the key, name, value, unit and maximum, but leaves
    // enabled at its default of true.
    copy->copyFrom(&table);
    const auto *asInt = static_cast<const IntSkinProperty *>(copy.get());
    EXPECT_EQ(QStringLiteral("borderWidth"), asInt->key);
    EXPECT_EQ(QStringLiteral("Border width"), asInt->name);
    EXPECT_EQ(QVariant(1), asInt->value);
    EXPECT_EQ(QStringLiteral("px"), asInt->unit);
    EXPECT_EQ(50, asInt->maximum);
    EXPECT_TRUE(asInt->enabled) << "enabled is never copied";

    DoubleSkinProperty opacity(QStringLiteral("opacity"), QStringLiteral("Opacity"), 0.5,
                               QStringLiteral("%"), 0.0, 1.0, 0.1);
    // A double source still gives its key, name and value, so the int property now holds
    // QVariant(0.5), but its unit and maximum stay as before.
    copy->copyFrom(&opacity);
    EXPECT_EQ(QStringLiteral("opacity"), asInt->key);
    EXPECT_EQ(QVariant(0.5), asInt->value);
    EXPECT_EQ(QStringLiteral("px"), asInt->unit) << "limits of another kind are not taken";
    EXPECT_EQ(50, asInt->maximum);

    smart_ptr<SkinProperty> colour = SkinProperty::createSkinProperty(Interface::ColourProperty);
    // A colour property has no limits, yet it still takes the shared fields from a double
    // property.
    colour->copyFrom(&opacity);
    EXPECT_EQ(QStringLiteral("Opacity"), colour->name);
}

TEST(SkinProperty, FullFormsOfTheNumberKinds)
{
    IntSkinProperty original(QStringLiteral("radius"), QStringLiteral("Corner radius"), 5,
                             QStringLiteral("px"), -3, 40, QStringLiteral("t"));
    IntSkinProperty loaded;
    // Loading the object directly as its own class keeps every limit, unlike loading it inside a
    // skin in the next tests.
    loadValue(loaded, valueBytes(original));
    EXPECT_EQ(original.key, loaded.key);
    EXPECT_EQ(original.value, loaded.value);
    EXPECT_EQ(QStringLiteral("px"), loaded.unit);
    EXPECT_EQ(-3, loaded.minimum);
    EXPECT_EQ(40, loaded.maximum);
    EXPECT_EQ(QStringLiteral("t"), loaded.text);

    DoubleSkinProperty step(QStringLiteral("a"), QStringLiteral("A"), 0.25, QString(), 0.0, 1.0,
                            0.1);
    DoubleSkinProperty stepLoaded;
    // The text form keeps the double's step, maximum and value as well.
    textRoundTripValue(step, stepLoaded);
    EXPECT_EQ(0.1, stepLoaded.step);
    EXPECT_EQ(1.0, stepLoaded.maximum);
    EXPECT_EQ(QVariant(0.25), stepLoaded.value);
}

TEST(SkinPropertyKey, OrderAndForm)
{
    const SkinPropertyKey a(Interface::ButtonItem, QStringLiteral("b"));
    const SkinPropertyKey b(Interface::ButtonItem, QStringLiteral("c"));
    const SkinPropertyKey c(Interface::SliderItem, QStringLiteral("a"));
    const SkinPropertyKey negative(static_cast<Interface::ThemedItemType>(-1), QStringLiteral("z"));
    // Keys order by item type first, then by key string, so "c" on a button sorts before "a" on a
    // slider.
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b < c);
    EXPECT_TRUE(negative < a) << "item types compare as signed numbers";
    EXPECT_FALSE(a < a);

    EXPECT_TRUE(sameBytes(hexBytes("00000002 00000002 0061"), valueBytes(c)));
    SkinPropertyKey loaded;
    // A negative item type is written and read back unchanged.
    loadValue(loaded, valueBytes(negative));
    EXPECT_EQ(negative, loaded);
}

TEST(InterfaceSkin, StreamForm)
{
    InterfaceSkin skin(Interface::ButtonItem, QStringLiteral("S"));
    smart_ptr<SkinProperty> p = makeProperty(Interface::BoolProperty, "k", "n", true);
    skin.addProperty(p);
    // The property's kind is written before its tagged body, so a reader knows which class to make
    // before reading the body.
    EXPECT_TRUE(sameBytes(hexBytes("00000002 0053"            // name
                                   "00000001"                 // item type
                                   "00000001"                 // one property
                                   "00000003"                 // a bool property
                                   "0097"                     // start tag 151
                                   "00000002 006B"            // key
                                   "00000002 006E"            // display name
                                   "00000001 00 01"           // the value: a bool variant, true
                                   "0093 0000012C 00000003"), // the transition
                          valueBytes(skin)));
}

TEST(InterfaceSkin, RoundTripKeepsValuesButNotLimits)
{
    InterfaceSkin skin(Interface::ButtonItem, QStringLiteral("Big"));
    smart_ptr<SkinProperty> width(new IntSkinProperty(QStringLiteral("borderWidth"),
                                                      QStringLiteral("Border width"), 3,
                                                      QStringLiteral("px"), 0, 50));
    skin.addProperty(width);
    smart_ptr<SkinProperty> colour = makeProperty(Interface::ColourProperty, "textColour",
                                                  "Text colour", QStringLiteral("steelblue"));
    skin.addProperty(colour);
    smart_ptr<SkinProperty> image =
        makeProperty(Interface::ImageProperty, "backgroundImage", "Background image", QVariant());
    skin.addProperty(image);
    skin.transition.duration = 120;
    skin.transition.transition = 7;

    // The same checks run on the binary form and on the text form.
    for (const bool text : {false, true}) {
        InterfaceSkin loaded;
        if (text)
            textRoundTripValue(skin, loaded);
        else
            loadValue(loaded, valueBytes(skin));
        SCOPED_TRACE(text ? "text form" : "binary form");
        EXPECT_EQ(QStringLiteral("Big"), loaded.name);
        EXPECT_EQ(Interface::ButtonItem, loaded.itemType);
        EXPECT_EQ(120, loaded.transition.duration);
        EXPECT_EQ(7, loaded.transition.transition);
        ASSERT_EQ(3u, loaded.properties.size());
        const auto *w = dynamic_cast<const IntSkinProperty *>(
            loaded.getProperty(QStringLiteral("borderWidth")));
        ASSERT_TRUE(w);
        EXPECT_EQ(QStringLiteral("Border width"), w->name);
        EXPECT_EQ(QVariant(3), w->value);
        // The stored unit was "px" and the range was 0 to 50, but the loaded property has the
        // factory defaults (no unit, 0 to 99): limits are not part of a skin's stream.
        EXPECT_TRUE(w->unit.isEmpty());
        EXPECT_EQ(0, w->minimum);
        EXPECT_EQ(99, w->maximum);
        EXPECT_EQ(Interface::ColourProperty, loaded.getPropertyType(QStringLiteral("textColour")));
        EXPECT_EQ(QVariant(QStringLiteral("steelblue")),
                  loaded.getPropertyValue(QStringLiteral("textColour")));
        EXPECT_EQ(Interface::ImageProperty,
                  loaded.getPropertyType(QStringLiteral("backgroundImage")));
        // A property whose value was never set loads back with an invalid value, but its kind is
        // still known.
        EXPECT_FALSE(loaded.getPropertyValue(QStringLiteral("backgroundImage")).isValid());
    }
}

TEST(InterfaceSkin, CopyIsDeepAndKeepsLimits)
{
    InterfaceSkin skin(Interface::SliderItem, QStringLiteral("Thin"));
    smart_ptr<SkinProperty> width(new IntSkinProperty(QStringLiteral("w"), QStringLiteral("W"), 3,
                                                      QStringLiteral("px"), 1, 9));
    skin.addProperty(width);
    // The copy constructor makes new property objects and keeps each one's limits.
    InterfaceSkin copy(skin);
    EXPECT_EQ(QStringLiteral("Thin"), copy.name);
    EXPECT_EQ(Interface::SliderItem, copy.itemType);
    const auto *w = dynamic_cast<const IntSkinProperty *>(copy.getProperty(QStringLiteral("w")));
    ASSERT_TRUE(w);
    EXPECT_NE(skin.getProperty(QStringLiteral("w")), w);
    EXPECT_EQ(QStringLiteral("px"), w->unit);
    EXPECT_EQ(9, w->maximum);
    // Changing the copy leaves the original at 3, which shows the two skins share no property.
    copy.setPropertyValue(QStringLiteral("w"), 8);
    EXPECT_EQ(QVariant(3), skin.getPropertyValue(QStringLiteral("w")));
}

TEST(InterfaceSkin, AddPropertyOnAnExistingKey)
{
    InterfaceSkin skin(Interface::ButtonItem, QStringLiteral("S"));
    smart_ptr<SkinProperty> first =
        makeProperty(Interface::IntProperty, "radius", "Corner radius", 5);
    SkinProperty *firstHeld = first.get();
    // addProperty takes the smart_ptr's object and empties the argument; it returns the property
    // the skin now holds.
    EXPECT_EQ(firstHeld, skin.addProperty(first));
    EXPECT_TRUE(first.isNull());

    // Same key, display name and kind: the held property takes the value.
    smart_ptr<SkinProperty> same =
        makeProperty(Interface::IntProperty, "radius", "Corner radius", 9);
    EXPECT_EQ(firstHeld, skin.addProperty(same));
    EXPECT_TRUE(same.isNull());
    EXPECT_EQ(QVariant(9), skin.getPropertyValue(QStringLiteral("radius")));

    // Same key, another kind or display name: a conflict; the skin keeps its property.
    smart_ptr<SkinProperty> otherKind =
        makeProperty(Interface::DoubleProperty, "radius", "Corner radius", 2.5);
    // On a conflict the argument is still emptied, and the result is null.
    EXPECT_EQ(nullptr, skin.addProperty(otherKind));
    EXPECT_TRUE(otherKind.isNull());
    smart_ptr<SkinProperty> otherName = makeProperty(Interface::IntProperty, "radius", "Radius", 1);
    EXPECT_EQ(nullptr, skin.addProperty(otherName));
    EXPECT_EQ(QVariant(9), skin.getPropertyValue(QStringLiteral("radius")));
    EXPECT_EQ(Interface::IntProperty, skin.getPropertyType(QStringLiteral("radius")));
    EXPECT_EQ(1u, skin.properties.size());

    smart_ptr<SkinProperty> none;
    // An empty pointer adds nothing and returns null.
    EXPECT_EQ(nullptr, skin.addProperty(none));

    // Absent keys.
    EXPECT_FALSE(skin.hasProperty(QStringLiteral("opacity")));
    EXPECT_FALSE(skin.getPropertyValue(QStringLiteral("opacity")).isValid());
    EXPECT_EQ(Interface::NoSkinProperty, skin.getPropertyType(QStringLiteral("opacity")));
    // Setting or removing an absent key does nothing; the count stays 1.
    skin.setPropertyValue(QStringLiteral("opacity"), 1.0);
    skin.removeProperty(QStringLiteral("opacity"));
    EXPECT_EQ(1u, skin.properties.size());
    skin.removeProperty(QStringLiteral("radius"));
    EXPECT_TRUE(skin.properties.empty());
}

TEST(InterfaceSkin, KeyListedTwiceLoadsTheLaterProperty)
{
    // Hand-written stream with a count of 2 in which both properties have key "k"; the later one
    // replaces the earlier one on load.
    const QByteArray bytes = binaryBytes([](OutStream &out) {
        out << QStringLiteral("S") << 1u << 2u;
        for (int value : {1, 2}) {
            out << 1u;
            out.writeStartTag(151, true);
            out << QStringLiteral("k") << QStringLiteral("K") << QVariant(value);
            out.writeEndTag(151);
        }
        // The transition follows the properties, as in StreamForm's bytes.
        out.writeStartTag(147, true);
        out << 300 << 3;
        out.writeEndTag(147);
    });
    InterfaceSkin loaded;
    loadValue(loaded, bytes);
    ASSERT_EQ(1u, loaded.properties.size());
    EXPECT_EQ(QVariant(2), loaded.getPropertyValue(QStringLiteral("k")));
}

TEST(InterfaceSkin, UnknownPropertyKindIsADamagedSkin)
{
    const QByteArray bytes = binaryBytes([](OutStream &out) {
        // Kind 9 has no class, and its body cannot be read past, so load throws with the kind in
        // the message.
        out << QStringLiteral("S") << 1u << 1u << 9u;
        out.writeStartTag(151, true);
        out << QStringLiteral("k") << QStringLiteral("K") << QVariant(1);
        out.writeEndTag(151);
    });
    InterfaceSkin loaded;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BinaryInStream in;
    in.setBuffer(buffer);
    try {
        loaded.load(in);
        ADD_FAILURE() << "an unknown kind cannot be read past";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ("Unknown skin property type 9", e.what());
    }

    // A property count beyond the data fails before anything is made.
    const QByteArray huge = hexBytes("00000000 00000001 7FFFFFFF");
    QByteArray hugeCopy = huge;
    QBuffer hugeBuffer(&hugeCopy);
    hugeBuffer.open(QIODevice::ReadOnly);
    BinaryInStream hugeIn;
    hugeIn.setBuffer(hugeBuffer);
    EXPECT_THROW(InterfaceSkin().load(hugeIn), std::runtime_error);
}

TEST(InterfaceSkinSet, NamesAreSingleLineAndRenamingReplaces)
{
    InterfaceSkinSet set(Interface::LabelItem);
    // With the create flag, getSkin makes the skin once, using the set's item type; without the
    // flag, an absent name gives null.
    InterfaceSkin *plain = set.getSkin(QStringLiteral("Plain"), true);
    ASSERT_TRUE(plain);
    EXPECT_EQ(Interface::LabelItem, plain->itemType);
    EXPECT_EQ(plain, set.getSkin(QStringLiteral("Plain"), true)) << "made once";
    EXPECT_EQ(nullptr, set.getSkin(QStringLiteral("Bold")));
    EXPECT_EQ(1u, set.skins.size());
    InterfaceSkin *bold = set.getSkin(QStringLiteral("Bold"), true);

    // A line break becomes a blank, and the set finds the skin under that name.
    set.setSkinName(QStringLiteral("Plain"), QStringLiteral("Two\nlines"));
    EXPECT_EQ(nullptr, set.getSkin(QStringLiteral("Plain")));
    EXPECT_EQ(plain, set.getSkin(QStringLiteral("Two lines")));
    EXPECT_EQ(QStringLiteral("Two lines"), plain->name);

    // Renaming onto another skin's name replaces that skin.
    set.setSkinName(QStringLiteral("Two lines"), QStringLiteral("Bold"));
    EXPECT_EQ(1u, set.skins.size());
    EXPECT_EQ(plain, set.getSkin(QStringLiteral("Bold")));
    (void)bold; // destroyed by the rename

    // Renaming an absent skin changes nothing.
    set.setSkinName(QStringLiteral("Absent"), QStringLiteral("Other"));
    EXPECT_EQ(1u, set.skins.size());
    EXPECT_EQ(nullptr, set.getSkin(QStringLiteral("Other")));

    // Removing an absent name does nothing.
    set.removeSkin(QStringLiteral("Absent"));
    set.removeSkin(QStringLiteral("Bold"));
    EXPECT_TRUE(set.skins.empty());
}

TEST(InterfaceSkinSet, AddSkinReplacesByName)
{
    InterfaceSkinSet set(Interface::ClockItem);
    smart_ptr<InterfaceSkin> first(new InterfaceSkin(Interface::ClockItem, QStringLiteral("A")));
    // addSkin takes ownership and empties the argument; a later skin with the same name replaces
    // the earlier one.
    set.addSkin(first);
    EXPECT_TRUE(first.isNull());
    smart_ptr<InterfaceSkin> second(new InterfaceSkin(Interface::ClockItem, QStringLiteral("A")));
    second->transition.duration = 1;
    InterfaceSkin *secondSkin = second.get();
    set.addSkin(second);
    EXPECT_EQ(secondSkin, set.getSkin(QStringLiteral("A")));
    EXPECT_EQ(1u, set.skins.size());
}

TEST(InterfaceSkinSet, RoundTripAndCopy)
{
    InterfaceSkinSet set(Interface::KeypadItem);
    InterfaceSkin *dark = set.getSkin(QStringLiteral("Dark"), true);
    smart_ptr<SkinProperty> p = makeProperty(Interface::StringProperty, "fontFamily", "Font family",
                                             QStringLiteral("DejaVu Sans"));
    dark->addProperty(p);
    set.getSkin(QStringLiteral("Light"), true);

    InterfaceSkinSet loaded;
    loadValue(loaded, valueBytes(set));
    EXPECT_EQ(Interface::KeypadItem, loaded.itemType);
    ASSERT_EQ(2u, loaded.skins.size());
    // Each loaded skin takes the set's item type.
    EXPECT_EQ(Interface::KeypadItem, loaded.getSkin(QStringLiteral("Light"))->itemType);
    EXPECT_EQ(
        QVariant(QStringLiteral("DejaVu Sans")),
        loaded.getSkin(QStringLiteral("Dark"))->getPropertyValue(QStringLiteral("fontFamily")));

    InterfaceSkinSet copy(set);
    EXPECT_NE(set.getSkin(QStringLiteral("Dark")), copy.getSkin(QStringLiteral("Dark")));
    // The copy has its own skins, yet it writes exactly the same bytes as the original.
    EXPECT_EQ(valueBytes(set), valueBytes(copy));
}

TEST(InterfaceSkinSet, NameReadTwiceKeepsTheLaterSkin)
{
    InterfaceSkin first(Interface::ButtonItem, QStringLiteral("Same"));
    first.transition.duration = 1;
    InterfaceSkin second(Interface::ButtonItem, QStringLiteral("Same"));
    second.transition.duration = 2;
    const QByteArray bytes = binaryBytes([&](OutStream &out) {
        // Two skins are listed under the same name; loading keeps only the later one, which has
        // duration 2.
        out << 1u << 2u;
        writeObject(out, first);
        writeObject(out, second);
    });
    InterfaceSkinSet loaded;
    loadValue(loaded, bytes);
    ASSERT_EQ(1u, loaded.skins.size());
    EXPECT_EQ(2, loaded.getSkin(QStringLiteral("Same"))->transition.duration);
}

} // namespace
