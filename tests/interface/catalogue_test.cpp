/*
 * Tests the skin-property catalogues, each a static SkinProperties table for one themed control
 * type that SkinProperties::find looks up. The first tests check each table's size, property
 * kinds, key order, per-type defaults, limits and units. Later tests check how a table handles a
 * duplicate key and how a second table for the same type stops the program. The last tests check
 * how InterfaceTheme::addSkin builds a new skin from the catalogue or from the type's template
 * skin.
 */
#include <gtest/gtest.h>

#include <map>

#include "interface/interface_controls.h"
#include "interface/interface_skin_properties.h"
#include "interface/interface_theme.h"

namespace {

using Interface::ThemedItemType;

// The keys are collected in the table's iteration order, and IterationFollowsTheKeys uses this to
// show that the order is ascending by key.
QStringList keysOf(const SkinProperties &table)
{
    QStringList keys;
    for (const auto &entry : table.properties)
        keys << entry.first;
    return keys;
}

// Both the type's table and the given key must exist for the tests that call this.
const SkinProperty &entry(ThemedItemType type, const char *key)
{
    const SkinProperties *table = SkinProperties::find(type);
    EXPECT_TRUE(table) << type;
    return *table->properties.at(QLatin1String(key));
}

// For each type the test checks four things: find returns that very table, the table records its
// own type, the table has the expected size, and every entry's map key equals the property's own
// key. It also tallies the properties by kind across all tables.
TEST(SkinPropertyCatalogues, OnePerThemedControlType)
{
    struct Case
    {
        ThemedItemType type;
        const SkinProperties *table;
        std::size_t size;
    };
    // The sizes add up to 118 (22 + 30 + 6 + 31 + 14 + 15), and the kind counts below add up to
    // the same total (16 + 22 + 21 + 8 + 46 + 5).
    const std::vector<Case> cases = {
        {Interface::ButtonItem, &InterfaceButton::buttonSkinProperties, 22},
        {Interface::SliderItem, &InterfaceSlider::sliderSkinProperties, 30},
        {Interface::ColourPickerItem, &InterfaceColourPicker::colourPickerSkinProperties, 6},
        {Interface::KeypadItem, &InterfaceKeypad::keypadSkinProperties, 31},
        {Interface::LabelItem, &InterfaceLabel::labelSkinProperties, 14},
        {Interface::ClockItem, &InterfaceClock::clockSkinProperties, 15},
    };
    std::map<int, int> kinds;
    std::size_t total = 0;
    for (const Case &c : cases) {
        EXPECT_EQ(c.table, SkinProperties::find(c.type)) << c.type;
        EXPECT_EQ(c.type, c.table->itemType);
        EXPECT_EQ(c.size, c.table->properties.size()) << c.type;
        total += c.table->properties.size();
        for (const auto &e : c.table->properties) {
            EXPECT_EQ(e.first, e.second->key);
            ++kinds[e.second->getType()];
        }
    }
    EXPECT_EQ(118u, total);
    const std::map<int, int> expectedKinds = {
        {Interface::IntProperty, 16},    {Interface::DoubleProperty, 22},
        {Interface::BoolProperty, 21},   {Interface::StringProperty, 8},
        {Interface::ColourProperty, 46}, {Interface::ImageProperty, 5}};
    EXPECT_EQ(expectedKinds, kinds);

    // The covered types are 1, 2, 3, 4, 6 and 7, so 5 is a gap between them, and 0, 8 and -1 lie
    // outside that range.
    for (const int none : {0, 5, 8, -1})
        EXPECT_EQ(nullptr, SkinProperties::find(static_cast<ThemedItemType>(none))) << none;
}

TEST(SkinPropertyCatalogues, IterationFollowsTheKeys)
{
    EXPECT_EQ(QStringList({"backgroundImage",
                           "backgroundImage_pressed",
                           "borderColour",
                           "borderColour_pressed",
                           "borderWidth",
                           "fontBold",
                           "fontFamily",
                           "fontItalic",
                           "gradientBottomColour",
                           "gradientBottomColour_pressed",
                           "gradientBottomPosition",
                           "gradientTopColour",
                           "gradientTopColour_pressed",
                           "gradientTopPosition",
                           "opacity",
                           "opacityAnimated",
                           "opacityAnimationPeriod",
                           "opacityStart",
                           "opacityStop",
                           "radius",
                           "textColour",
                           "textColour_pressed"}),
              keysOf(InterfaceButton::buttonSkinProperties));
}

// The same key can have a different display name, default and variant type on different item
// types. For example, radius is "Corner radius" with 5 on buttons but "Track radius" with 12 on
// sliders, and the label spells its name "Background Opacity" with a capital O.
TEST(SkinPropertyCatalogues, SameKeyDifferentMeaning)
{
    struct Case
    {
        ThemedItemType type;
        const char *key;
        const char *name;
        QVariant value;
    };
    const std::vector<Case> cases = {
        {Interface::ButtonItem, "radius", "Corner radius", 5},
        {Interface::LabelItem, "radius", "Corner radius", 5},
        {Interface::SliderItem, "radius", "Track radius", 12},
        {Interface::ButtonItem, "borderWidth", "Border width", 1},
        {Interface::ClockItem, "borderWidth", "Border width", 1},
        {Interface::LabelItem, "borderWidth", "Border width", 0},
        {Interface::KeypadItem, "backgroundOpacity", "Background opacity", 0.0},
        {Interface::LabelItem, "backgroundOpacity", "Background Opacity", 0.0},
        {Interface::ButtonItem, "gradientTopColour", "Gradient top colour", "lightsteelblue"},
        {Interface::LabelItem, "gradientTopColour", "Gradient top colour", "#000000"},
        {Interface::ClockItem, "gradientTopColour", "Gradient top colour", "white"},
        {Interface::KeypadItem, "displayGradientBottomColour", "Display gradient bottom colour",
         "#FFFFFF"},
        {Interface::SliderItem, "trackBorderColour", "Track border colour", "transparent"},
        {Interface::SliderItem, "handleOpacity", "Handle opacity", 0.75},
        {Interface::ColourPickerItem, "textShadowColour", "Text shadow colour", "black"},
        {Interface::ButtonItem, "opacityStop", "Opacity stop value", 0.5},
        {Interface::ButtonItem, "fontBold", "Bold text", false},
    };
    for (const Case &c : cases) {
        const SkinProperty &p = entry(c.type, c.key);
        EXPECT_EQ(QLatin1String(c.name), p.name) << c.type << " " << c.key;
        EXPECT_EQ(c.value, p.value) << c.type << " " << c.key;
        // QVariant equality can hold across numeric types, so the type is compared as well. This
        // makes the label's borderWidth 0 an Int and the keypad's backgroundOpacity 0.0 a Double.
        EXPECT_EQ(c.value.type(), p.value.type()) << c.type << " " << c.key;
    }
}

TEST(SkinPropertyCatalogues, LimitsUnitsImagesAndFontFamilies)
{
    int fontFamilies = 0;
    // These are the six types that have catalogues. The result of find is not checked for null
    // here because the first test already covers it.
    for (const int type : {1, 2, 3, 4, 6, 7}) {
        for (const auto &e : SkinProperties::find(static_cast<ThemedItemType>(type))->properties) {
            const SkinProperty &p = *e.second;
            SCOPED_TRACE(e.first.toStdString());
            if (const auto *number = dynamic_cast<const IntSkinProperty *>(&p)) {
                EXPECT_EQ(0, number->minimum);
                const bool period = e.first == QLatin1String("opacityAnimationPeriod");
                // Every int property runs from 0 to 99 in px, except opacityAnimationPeriod, which
                // runs from 0 to 2147483647 in msecs.
                EXPECT_EQ(period ? 2147483647 : 99, number->maximum);
                EXPECT_EQ(period ? QStringLiteral("msecs") : QStringLiteral("px"), number->unit);
                EXPECT_TRUE(number->text.isEmpty());
                EXPECT_EQ(QVariant::Int, p.value.type());
            } else if (const auto *fraction = dynamic_cast<const DoubleSkinProperty *>(&p)) {
                EXPECT_TRUE(fraction->unit.isEmpty());
                EXPECT_EQ(0.0, fraction->minimum);
                EXPECT_EQ(1.0, fraction->maximum);
                EXPECT_EQ(0.1, fraction->step);
                EXPECT_EQ(QVariant::Double, p.value.type());
            } else if (p.getType() == Interface::StringProperty) {
                ++fontFamilies;
                // The suffix "ontFamily" matches both fontFamily and camel-case names that end in
                // FontFamily.
                EXPECT_TRUE(e.first.endsWith(QLatin1String("ontFamily")));
                EXPECT_EQ(QVariant(QStringLiteral("DejaVu Sans")), p.value);
            } else if (p.getType() == Interface::ColourProperty) {
                EXPECT_EQ(QVariant::String, p.value.type());
            }
            // A property is disabled exactly when it is a string property; every other kind is
            // enabled.
            EXPECT_EQ(p.getType() != Interface::StringProperty, p.enabled);
        }
    }
    // The first test counts 8 string properties, and here there are 8 font families, so every
    // string property is a font family.
    EXPECT_EQ(8, fontFamilies);
    EXPECT_EQ(QStringLiteral("DejaVu Sans"), defaultFontFamily);

    // The button background images default to null, while the clock images default to qrc resource
    // paths.
    EXPECT_TRUE(entry(Interface::ButtonItem, "backgroundImage").value.isNull());
    EXPECT_TRUE(entry(Interface::ButtonItem, "backgroundImage_pressed").value.isNull());
    EXPECT_EQ(QVariant(QStringLiteral("qrc:/default_clock_face.svg")),
              entry(Interface::ClockItem, "faceImage").value);
    EXPECT_EQ(QVariant(QStringLiteral("qrc:/default_clock_hour_hand.svg")),
              entry(Interface::ClockItem, "hourHandImage").value);
    EXPECT_EQ(QVariant(QStringLiteral("qrc:/default_clock_minute_hand.svg")),
              entry(Interface::ClockItem, "minuteHandImage").value);
}

TEST(SkinPropertyCatalogues, ADuplicateKeyIsDropped)
{
    // A type with no catalogue is used here so that the constructor's one-table-per-type check,
    // shown in a later test, does not stop the program. The first "a" is kept and the second is
    // dropped. The trailing arguments of "b" give it a maximum of 10.
    SkinProperties table(static_cast<ThemedItemType>(91),
                         {{Interface::ColourProperty, "a", "First", QStringLiteral("red")},
                          {Interface::BoolProperty, "a", "Second", true},
                          {Interface::IntProperty, "b", "Width", 3, true, "px", 10}});
    EXPECT_EQ(2u, table.properties.size());
    EXPECT_EQ(QStringLiteral("First"), table.properties.at(QStringLiteral("a"))->name);
    EXPECT_EQ(Interface::ColourProperty, table.properties.at(QStringLiteral("a"))->getType());

    smart_ptr<SkinProperty> again(new BoolSkinProperty(QStringLiteral("b"), QStringLiteral("B")));
    // Offering a property under a key the table already holds destroys the offered property and
    // leaves the table as it was, so "b" keeps its maximum of 10.
    table.addProperty(again);
    EXPECT_TRUE(again.isNull()) << "the offered property is destroyed";
    EXPECT_EQ(2u, table.properties.size());
    const auto *width =
        dynamic_cast<const IntSkinProperty *>(table.properties.at(QStringLiteral("b")).get());
    ASSERT_TRUE(width);
    EXPECT_EQ(10, width->maximum);
}

TEST(SkinPropertyCatalogues, ASecondCatalogueForATypeStopsTheProgram)
{
    // EXPECT_DEATH runs the statement in a child process, and the parentheses in the expected
    // message are escaped because the message is a regular expression.
    EXPECT_DEATH(SkinProperties again(Interface::ButtonItem),
                 "Assert: 'iElements == lookup.end\\(\\)' is FALSE at line 299 in file "
                 "interface/interface_skin_properties");
}

// ---------------------------------------------------------------------------------------
// New skins of a theme

TEST(SkinPropertyCatalogues, ANewSkinTakesTheCatalogue)
{
    InterfaceTheme theme;
    ASSERT_TRUE(theme.addSkin(Interface::ButtonItem, QStringLiteral("Plain")));
    const InterfaceSkin *plain = theme.getItemSkin(Interface::ButtonItem, QStringLiteral("Plain"));
    ASSERT_TRUE(plain);
    // The new skin's keys follow the catalogue's keys in the same order.
    EXPECT_EQ(keysOf(InterfaceButton::buttonSkinProperties), [&] {
        QStringList keys;
        for (const auto &p : plain->properties)
            keys << p.first;
        return keys;
    }());
    for (const auto &e : InterfaceButton::buttonSkinProperties.properties) {
        const SkinProperty *p = plain->getProperty(e.first);
        ASSERT_TRUE(p);
        EXPECT_EQ(e.second->getType(), p->getType());
        EXPECT_EQ(e.second->name, p->name);
        EXPECT_EQ(e.second->value, p->value);
        // The catalogue disables its string properties, yet the skin's properties are all enabled.
        // This shows the skin builds fresh properties from each entry's kind, key, name and value,
        // and the int limits still follow the catalogue's.
        EXPECT_TRUE(p->enabled) << "made anew, not copied";
    }
    const auto *period = dynamic_cast<const IntSkinProperty *>(
        plain->getProperty(QStringLiteral("opacityAnimationPeriod")));
    ASSERT_TRUE(period);
    EXPECT_EQ(QStringLiteral("msecs"), period->unit);
    EXPECT_EQ(2147483647, period->maximum);
}

TEST(SkinPropertyCatalogues, ANewSkinTakesTheTemplatesValues)
{
    InterfaceTheme theme;
    ASSERT_TRUE(theme.addSkin(Interface::SliderItem, QStringLiteral("Base")));
    InterfaceSkin *base = theme.modItemSkin(Interface::SliderItem, QStringLiteral("Base"));
    base->setPropertyValue(QStringLiteral("radius"), 3);
    base->setPropertyValue(QStringLiteral("trackBorderColour"), QStringLiteral("red"));
    // With the radius and border colour changed, handleRadius removed and textBackgroundRadius
    // replaced by an int property with default limits, Base becomes the template for new slider
    // skins.
    base->removeProperty(QStringLiteral("handleRadius"));
    // A template read from a stream carries the default limits of its kind.
    smart_ptr<SkinProperty> loose(
        new IntSkinProperty(QStringLiteral("textBackgroundRadius"), QStringLiteral("Loose"), 7));
    base->removeProperty(QStringLiteral("textBackgroundRadius"));
    base->addProperty(loose);
    theme.setItemTemplateSkin(Interface::SliderItem, QStringLiteral("Base"));

    ASSERT_TRUE(theme.addSkin(Interface::SliderItem, QStringLiteral("Derived")));
    const InterfaceSkin *derived =
        theme.getItemSkin(Interface::SliderItem, QStringLiteral("Derived"));
    ASSERT_TRUE(derived);
    // Derived gets the catalogue's 30 properties. It takes its values from the template where the
    // template has the property and from the catalogue where it does not, so handleRadius comes
    // back as 12.
    EXPECT_EQ(30u, derived->properties.size());
    EXPECT_EQ(QVariant(3), derived->getPropertyValue(QStringLiteral("radius")));
    EXPECT_EQ(QVariant(QStringLiteral("red")),
              derived->getPropertyValue(QStringLiteral("trackBorderColour")));
    EXPECT_EQ(QVariant(12), derived->getPropertyValue(QStringLiteral("handleRadius")))
        << "the template lacks it: the catalogue's default";
    const auto *radius = dynamic_cast<const IntSkinProperty *>(
        derived->getProperty(QStringLiteral("textBackgroundRadius")));
    ASSERT_TRUE(radius);
    EXPECT_EQ(QVariant(7), radius->value);
    EXPECT_EQ(QStringLiteral("Loose"), radius->name);
    // The template's own property is used whole, with its name, its value and its empty unit,
    // rather than the catalogue's.
    EXPECT_TRUE(radius->unit.isEmpty());

    // Adding a skin under a name that already exists for the type fails.
    EXPECT_FALSE(theme.addSkin(Interface::SliderItem, QStringLiteral("Derived")));
}

} // namespace
