/*
 * Builds the built-in tables of skin properties, one per themed item type, and keeps them in a
 * process-wide registry that find searches by item type. Each table is a static object whose
 * constructor first registers it. It then turns every row into a property of the row's kind, with
 * the row's value as the default and a translated display name. The tables register during static
 * initialisation, so the registry is a function-local static that exists from its first call. A
 * second table for an item type already registered is reported as a failed assertion.
 */
#include "interface/interface_skin_properties.h"

#include <QObject>

#include <limits>

#include "frelm_core/logging.h"
#include "interface/interface_controls.h"

// The registry keeps a pointer to this object itself, so a table must live as long as lookups may
// reach it, as the static tables below do.
SkinProperties::SkinProperties(Interface::ThemedItemType type) : itemType(type)
{
    Registry &lookup = getPropertiesByItemType();
    const auto iElements = lookup.find(type);
    // A second table for the same item type is reported as a failed assertion rather than
    // replacing the first.
    if (iElements != lookup.end())
        _gFatalError("Assert: 'iElements == lookup.end()' is FALSE", 299,
                     "interface/interface_skin_properties");
    lookup[type] = this;
}

// Delegating first puts the table in the registry before any row is added, so find can reach it
// while it is still filling.
SkinProperties::SkinProperties(Interface::ThemedItemType type,
                               std::initializer_list<SkinPropertyRow> rows)
    : SkinProperties(type)
{
    for (const SkinPropertyRow &row : rows) {
        // Keys stay Latin-1 identifiers; only the display name goes through QObject::tr, once,
        // when the table is built, in the same context the TR marks use.
        const QString key = QString::fromLatin1(row.key);
        const QString name = QObject::tr(row.name);
        smart_ptr<SkinProperty> property;
        switch (row.kind) {
        case Interface::IntProperty:
            // Int rows take their maximum and translated unit from the row and always start at 0
            // with empty text; e.g. the animation period row gives 0 to 2147483647 msecs.
            property.reset(new IntSkinProperty(key, name, row.value, QObject::tr(row.unit), 0,
                                               row.maximum, QString(), row.enabled));
            break;
        case Interface::DoubleProperty:
            // Every double row becomes a 0 to 1 range with step 0.1 and no unit, whatever maximum
            // or unit the row holds.
            property.reset(new DoubleSkinProperty(key, name, row.value, QString(), 0.0, 1.0, 0.1,
                                                  row.enabled));
            break;
        case Interface::BoolProperty:
            property.reset(new BoolSkinProperty(key, name, row.value, row.enabled));
            break;
        case Interface::StringProperty:
            property.reset(new StringSkinProperty(key, name, row.value, row.enabled));
            break;
        case Interface::ColourProperty:
            property.reset(new ColourSkinProperty(key, name, row.value, row.enabled));
            break;
        case Interface::ImageProperty:
            property.reset(new ImageSkinProperty(key, name, row.value, row.enabled));
            break;
        // An unknown kind leaves the pointer empty, and addProperty then skips the row.
        default: break;
        }
        addProperty(property);
    }
}

// Within a table the first row of a key wins and a later duplicate is dropped, unlike a skin's
// load, where the later one wins.
void SkinProperties::addProperty(smart_ptr<SkinProperty> &property)
{
    if (!property)
        return;
    const QString key = property->key;
    if (properties.count(key) == 0)
        properties[key] = std::move(property);
    else
        property.reset();
}

SkinProperties::Registry &SkinProperties::getPropertiesByItemType()
{
    // A function-local static is built on the first call, so a table constructed during any
    // translation unit's static initialisation finds it ready.
    static Registry registry;
    return registry;
}

// Null for an item type with no registered table.
const SkinProperties *SkinProperties::find(Interface::ThemedItemType type)
{
    const Registry &lookup = getPropertiesByItemType();
    const auto found = lookup.find(type);
    return found == lookup.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------------------------------
// The built-in tables. They are defined here, beside find, so that every program that
// looks a table up also links the tables; and in this order, so that the font family
// exists before the tables that use it.

const QString defaultFontFamily = QStringLiteral("DejaVu Sans");

namespace {

using Interface::BoolProperty;
using Interface::ColourProperty;
using Interface::DoubleProperty;
using Interface::ImageProperty;
using Interface::IntProperty;
using Interface::StringProperty;

// The colour is kept as the string given, a name such as "steelblue" or a hex form such as
// "#343434".
SkinPropertyRow colourRow(const char *key, const char *name, const char *value)
{
    return {ColourProperty, key, name, QString::fromLatin1(value)};
}

// A fraction from 0 to 1 in steps of 0.1.
SkinPropertyRow fractionRow(const char *key, const char *name, double value)
{
    // Only kind, key, name and value are set; the range is imposed when the table turns the row
    // into a DoubleSkinProperty.
    return {DoubleProperty, key, name, value};
}

// A size in pixels from 0 to 99.
SkinPropertyRow pixelsRow(const char *key, const char *name, int value)
{
    // The unit is only marked for translation here and translated when the table is built.
    return {IntProperty, key, name, value, true, QT_TRANSLATE_NOOP("QObject", "px")};
}

SkinPropertyRow flagRow(const char *key, const char *name)
{
    // Every flag starts false; only the key and display name differ.
    return {BoolProperty, key, name, false};
}

// Font families are not offered for editing.
SkinPropertyRow fontFamilyRow(const char *key, const char *name)
{
    // The family is copied from defaultFontFamily when the row is made, and enabled false keeps it
    // out of what an editor offers.
    return {StringProperty, key, name, defaultFontFamily, false};
}

// No image, or the URL of one.
SkinPropertyRow imageRow(const char *key, const char *name, const char *url = nullptr)
{
    // With no URL the value is an invalid QVariant, as for the background images; the clock table
    // passes qrc: resource URLs.
    return {ImageProperty, key, name, url ? QVariant(QString::fromLatin1(url)) : QVariant()};
}

// Marks the texts for extraction under the QObject context without translating them, so
// QObject::tr in the constructor finds them.
#define TR(text) QT_TRANSLATE_NOOP("QObject", text)

} // namespace

// Button rows cover the resting look, opacity with its animation, and _pressed variants of the
// colours and image. The animation period row is spelled out in full so it can carry a msecs unit
// and an int32 maximum instead of a pixel size.
const SkinProperties InterfaceButton::buttonSkinProperties(
    Interface::ButtonItem,
    {
        colourRow("gradientTopColour", TR("Gradient top colour"), "lightsteelblue"),
        fractionRow("gradientTopPosition", TR("Gradient top position"), 0.0),
        colourRow("gradientBottomColour", TR("Gradient bottom colour"), "steelblue"),
        fractionRow("gradientBottomPosition", TR("Gradient bottom position"), 1.0),
        colourRow("borderColour", TR("Border colour"), "steelblue"),
        pixelsRow("borderWidth", TR("Border width"), 1),
        pixelsRow("radius", TR("Corner radius"), 5),
        flagRow("fontBold", TR("Bold text")),
        flagRow("fontItalic", TR("Italic text")),
        fontFamilyRow("fontFamily", TR("Font family")),
        colourRow("textColour", TR("Text colour"), "white"),
        imageRow("backgroundImage", TR("Background image")),
        fractionRow("opacity", TR("Opacity"), 1.0),
        fractionRow("opacityStart", TR("Opacity start value"), 1.0),
        fractionRow("opacityStop", TR("Opacity stop value"), 0.5),
        flagRow("opacityAnimated", TR("Opacity animated")),
        {IntProperty, "opacityAnimationPeriod", TR("Opacity animation period"), 1000, true,
         TR("msecs"), std::numeric_limits<std::int32_t>::max()},
        colourRow("gradientTopColour_pressed", TR("Gradient top colour (pressed)"), "steelblue"),
        colourRow("gradientBottomColour_pressed", TR("Gradient bottom colour (pressed)"),
                  "lightsteelblue"),
        colourRow("borderColour_pressed", TR("Border colour (pressed)"), "white"),
        colourRow("textColour_pressed", TR("Text colour (pressed)"), "black"),
        imageRow("backgroundImage_pressed", TR("Background image (pressed)")),
    });

// Slider rows are grouped by track, handle, caption, value and text background. The pressed handle
// swaps its gradient, gray over lightgray instead of lightgray over gray. radius is the track's
// and handleRadius the handle's, both 12 px.
const SkinProperties InterfaceSlider::sliderSkinProperties(
    Interface::SliderItem,
    {
        colourRow("trackGradientTopColour", TR("Track gradient top colour"), "#343434"),
        colourRow("trackGradientBottomColour", TR("Track gradient bottom colour"), "black"),
        fractionRow("trackOpacity", TR("Track opacity"), 0.5),
        colourRow("trackBorderColour", TR("Track border colour"), "transparent"),
        pixelsRow("trackBorderWidth", TR("Track border width"), 2),
        colourRow("handleGradientTopColour", TR("Handle gradient top colour"), "lightgray"),
        fractionRow("handleGradientTopPosition", TR("Handle gradient top position"), 0.0),
        colourRow("handleGradientBottomColour", TR("Handle gradient bottom colour"), "gray"),
        fractionRow("handleGradientBottomPosition", TR("Handle gradient bottom position"), 1.0),
        fractionRow("handleOpacity", TR("Handle opacity"), 0.75),
        colourRow("handleBorderColour", TR("Handle border colour"), "black"),
        pixelsRow("handleBorderWidth", TR("Handle border width"), 0),
        pixelsRow("radius", TR("Track radius"), 12),
        pixelsRow("handleRadius", TR("Handle radius"), 12),
        flagRow("captionFontBold", TR("Caption bold text")),
        flagRow("captionFontItalic", TR("Caption italic text")),
        fontFamilyRow("captionFontFamily", TR("Caption font family")),
        colourRow("captionTextColour", TR("Caption text colour"), "white"),
        flagRow("valueFontBold", TR("Value bold text")),
        flagRow("valueFontItalic", TR("Value italic text")),
        fontFamilyRow("valueFontFamily", TR("Value font family")),
        colourRow("valueTextColour", TR("Value text colour"), "white"),
        colourRow("textBackgroundColour", TR("Text background colour"), "black"),
        fractionRow("textBackgroundOpacity", TR("Text background opacity"), 0.0),
        pixelsRow("textBackgroundRadius", TR("Text background radius"), 3),
        flagRow("textShadow", TR("Text shadow")),
        colourRow("textShadowColour", TR("Text shadow colour"), "black"),
        colourRow("handleGradientTopColour_pressed", TR("Handle gradient top colour (pressed)"),
                  "gray"),
        colourRow("handleGradientBottomColour_pressed",
                  TR("Handle gradient bottom colour (pressed)"), "lightgray"),
        colourRow("handleBorderColour_pressed", TR("Handle border colour (pressed)"), "white"),
    });

// The colour picker's table holds only caption text and shadow settings, so it offers no gradient,
// border or opacity keys.
const SkinProperties InterfaceColourPicker::colourPickerSkinProperties(
    Interface::ColourPickerItem,
    {
        flagRow("captionFontBold", TR("Caption bold text")),
        flagRow("captionFontItalic", TR("Caption italic text")),
        fontFamilyRow("captionFontFamily", TR("Caption font family")),
        colourRow("captionTextColour", TR("Caption text colour"), "white"),
        flagRow("textShadow", TR("Text shadow")),
        colourRow("textShadowColour", TR("Text shadow colour"), "black"),
    });

// Keypad colours are written as hex strings, and the display and button groups mirror each other.
// The pressed button swaps its gradient from #FFFFFF over #808080 to #808080 over #FFFFFF.
const SkinProperties InterfaceKeypad::keypadSkinProperties(
    Interface::KeypadItem,
    {
        pixelsRow("backgroundRadius", TR("Background radius"), 12),
        colourRow("backgroundColour", TR("Background colour"), "#000000"),
        fractionRow("backgroundOpacity", TR("Background opacity"), 0.0),
        pixelsRow("displayRadius", TR("Display radius"), 8),
        pixelsRow("displayBorderWidth", TR("Display border width"), 1),
        colourRow("displayBorderColour", TR("Display border colour"), "#000000"),
        colourRow("displayGradientTopColour", TR("Display gradient top colour"), "#808080"),
        fractionRow("displayGradientTopPosition", TR("Display gradient top position"), 0.0),
        colourRow("displayGradientBottomColour", TR("Display gradient bottom colour"), "#FFFFFF"),
        fractionRow("displayGradientBottomPosition", TR("Display gradient bottom position"), 1.0),
        fractionRow("displayOpacity", TR("Display opacity"), 0.75),
        colourRow("displayTextColour", TR("Display text colour"), "#000000"),
        colourRow("displayTextStyleColour", TR("Display text style colour"), "#404040"),
        flagRow("displayFontBold", TR("Display bold text")),
        flagRow("displayFontItalic", TR("Display italic text")),
        fontFamilyRow("displayFontFamily", TR("Display font family")),
        pixelsRow("buttonRadius", TR("Button radius"), 8),
        pixelsRow("buttonBorderWidth", TR("Button border width"), 1),
        colourRow("buttonBorderColour", TR("Button border colour"), "#000000"),
        colourRow("buttonGradientTopColour", TR("Button gradient top colour"), "#FFFFFF"),
        fractionRow("buttonGradientTopPosition", TR("Button gradient top position"), 0.0),
        colourRow("buttonGradientBottomColour", TR("Button gradient bottom colour"), "#808080"),
        fractionRow("buttonGradientBottomPosition", TR("Button gradient bottom position"), 1.0),
        fractionRow("buttonOpacity", TR("Button opacity"), 0.75),
        colourRow("buttonTextColour", TR("Button text colour"), "#000000"),
        colourRow("buttonTextStyleColour", TR("Button text style colour"), "#404040"),
        flagRow("buttonFontBold", TR("Button bold text")),
        flagRow("buttonFontItalic", TR("Button italic text")),
        fontFamilyRow("buttonFontFamily", TR("Button font family")),
        colourRow("buttonGradientTopColour_pressed", TR("Button gradient top colour (pressed)"),
                  "#808080"),
        colourRow("buttonGradientBottomColour_pressed",
                  TR("Button gradient bottom colour (pressed)"), "#FFFFFF"),
    });

// The label reuses the button's key names for gradient, border, radius and font, but with black
// defaults, a 0 px border, text shadow keys instead of images and a background opacity starting at
// 0.0.
const SkinProperties InterfaceLabel::labelSkinProperties(
    Interface::LabelItem,
    {
        colourRow("gradientTopColour", TR("Gradient top colour"), "#000000"),
        fractionRow("gradientTopPosition", TR("Gradient top position"), 0.0),
        colourRow("gradientBottomColour", TR("Gradient bottom colour"), "#000000"),
        fractionRow("gradientBottomPosition", TR("Gradient bottom position"), 1.0),
        colourRow("borderColour", TR("Border colour"), "#000000"),
        pixelsRow("borderWidth", TR("Border width"), 0),
        pixelsRow("radius", TR("Corner radius"), 5),
        flagRow("fontBold", TR("Bold text")),
        flagRow("fontItalic", TR("Italic text")),
        fontFamilyRow("fontFamily", TR("Font family")),
        colourRow("textColour", TR("Text colour"), "white"),
        flagRow("textShadow", TR("Text shadow")),
        colourRow("textShadowColour", TR("Text shadow colour"), "black"),
        fractionRow("backgroundOpacity", TR("Background Opacity"), 0.0),
    });

// Clock images default to qrc: URLs into the Qt resource system; the face, hour hand and minute
// hand keys are the only image rows in these tables with a preset value.
const SkinProperties InterfaceClock::clockSkinProperties(
    Interface::ClockItem,
    {
        colourRow("gradientTopColour", TR("Gradient top colour"), "white"),
        fractionRow("gradientTopPosition", TR("Gradient top position"), 0.0),
        colourRow("gradientBottomColour", TR("Gradient bottom colour"), "white"),
        fractionRow("gradientBottomPosition", TR("Gradient bottom position"), 1.0),
        colourRow("borderColour", TR("Border colour"), "black"),
        pixelsRow("borderWidth", TR("Border width"), 1),
        flagRow("captionFontBold", TR("Caption bold text")),
        flagRow("captionFontItalic", TR("Caption italic text")),
        fontFamilyRow("captionFontFamily", TR("Caption font family")),
        colourRow("captionTextColour", TR("Caption text colour"), "white"),
        flagRow("textShadow", TR("Text shadow")),
        colourRow("textShadowColour", TR("Text shadow colour"), "black"),
        imageRow("faceImage", TR("Face image"), "qrc:/default_clock_face.svg"),
        imageRow("hourHandImage", TR("Hour hand image"), "qrc:/default_clock_hour_hand.svg"),
        imageRow("minuteHandImage", TR("Minute hand image"), "qrc:/default_clock_minute_hand.svg"),
    });

#undef TR
