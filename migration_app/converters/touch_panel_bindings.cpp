/*
 * Builds, for each version-2 panel record type, the table that pairs a version-1 record field name
 * with the member it fills. The header's loadMembers and saveMembers walk these tables in order.
 * Each table is a function-local static, built on the first call and shared by reference
 * afterwards. Entries given lookGroupVersion are skipped by loadMembers for older records but are
 * still written by saveMembers. Two helpers cover values that need more than a copy: a colour kept
 * as its name, and the word-wrap byte whose meaning changed between versions.
 */
#include "migration_app/converters/touch_panel_bindings.h"

#include "interface/interface_configuration.h"
#include "interface/interface_controls.h"
#include "interface/interface_page.h"
#include "interface/interface_skin.h"
#include "interface/interface_skin_properties.h"

#include <QColor>

namespace TouchPanelBindings {

// The fields of the look group of buttons and sliders are stored from version 0 but mean
// something only from version 9.
constexpr int lookGroupVersion = 9;

const RecordBinding<InterfaceConfiguration> &configurationMembers()
{
    // Built once on the first call, and the language makes that first build thread-safe. The field
    // strings must match the record's field names exactly, because assignTo and setFrom look them
    // up by name.
    static const RecordBinding<InterfaceConfiguration> binding{
        bind("configurationText", &InterfaceConfiguration::optionText),
        bind("configurationValueA", &InterfaceConfiguration::optionCode),
        bind("configurationValueB", &InterfaceConfiguration::optionValue)};
    return binding;
}

const RecordBinding<InterfacePage> &pageMembers()
{
    static const RecordBinding<InterfacePage> binding{
        bind("name", &InterfacePage::name),
        bind("pageValueA", &InterfacePage::optionIdA),
        bind("backgroundColour", &InterfacePage::backgroundColour),
        bind("pageValueB", &InterfacePage::optionIdB),
        bind("pageValueC", &InterfacePage::optionCode),
        bind("pageText", &InterfacePage::optionText)};
    return binding;
}

// The buttons field is copied as one member, with no per-button table of its own.
const RecordBinding<NavigationButtons> &navigationButtonsMembers()
{
    static const RecordBinding<NavigationButtons> binding{
        bind("navigationValueA", &NavigationButtons::position),
        bind("navigationValueB", &NavigationButtons::styleCode),
        bind("buttons", &NavigationButtons::buttons)};
    return binding;
}

const RecordBinding<InterfacePageSwitcher> &pageSwitcherMembers()
{
    // None of the switcher fields carries a version gate, so loadMembers reads every one of them
    // from a record of any version.
    static const RecordBinding<InterfacePageSwitcher> binding{
        bind("switcherValueA", &InterfacePageSwitcher::position),
        bind("switcherValueB", &InterfacePageSwitcher::styleCode),
        bind("backgroundOpacity", &InterfacePageSwitcher::backgroundOpacity),
        bind("buttonFontSize", &InterfacePageSwitcher::buttonFontSize),
        bind("fontFamily", &InterfacePageSwitcher::fontFamily),
        bind("buttonHighlightOpacity", &InterfacePageSwitcher::buttonHighlightOpacity),
        bind("showPageNames", &InterfacePageSwitcher::showPageNames),
        bind("showTime", &InterfacePageSwitcher::showTime),
        bind("showDate", &InterfacePageSwitcher::showDate),
        bind("timeFormat", &InterfacePageSwitcher::timeFormat),
        bind("dateFormat", &InterfacePageSwitcher::dateFormat),
        bind("dateTimeAtEnd", &InterfacePageSwitcher::dateTimeAtEnd),
        bind("dateTimeFontSize", &InterfacePageSwitcher::dateTimeFontSize)};
    return binding;
}

const RecordBinding<InterfaceControl> &controlMembers()
{
    // Holds the fields shared by every control record; the type-specific tables below carry only
    // what differs.
    static const RecordBinding<InterfaceControl> binding{
        bind("geometry", &InterfaceControl::geometry), bind("key", &InterfaceControl::key),
        bind("caption", &InterfaceControl::caption), bind("skinName", &InterfaceControl::skinName)};
    return binding;
}

const RecordBinding<InterfaceButton> &buttonMembers()
{
    // Only fontSize is gated at version 9. The two alignment fields are read from a record of any
    // version.
    static const RecordBinding<InterfaceButton> binding{
        bind("buttonValueA", &InterfaceButton::optionId),
        bind("buttonValueB", &InterfaceButton::optionCode),
        bind("buttonValueC", &InterfaceButton::optionValueA),
        bind("buttonValueD", &InterfaceButton::optionValueB),
        bind("irSlot", &InterfaceButton::irSlotId),
        bind("fontSize", &InterfaceButton::fontSize, lookGroupVersion),
        bind("captionTextHorizontalAlignment", &InterfaceButton::captionTextHorizontalAlignment),
        bind("captionTextVerticalAlignment", &InterfaceButton::captionTextVerticalAlignment)};
    return binding;
}

const RecordBinding<InterfaceSlider> &sliderMembers()
{
    // Four look-group fields are gated. A version-8 record therefore loads the range, unit and IR
    // slots but leaves captionFontSize, valueFontSize, handleSize and spacing as the object
    // already had them.
    static const RecordBinding<InterfaceSlider> binding{
        bind("sliderFlag", &InterfaceSlider::optionFlag),
        bind("unit", &InterfaceSlider::unit),
        bind("unitText", &InterfaceSlider::unitText),
        bind("minimum", &InterfaceSlider::minimum),
        bind("maximum", &InterfaceSlider::maximum),
        bind("sliderValue", &InterfaceSlider::optionValue),
        bind("irSlotIncrement", &InterfaceSlider::irSlotIdIncrement),
        bind("irSlotDecrement", &InterfaceSlider::irSlotIdDecrement),
        bind("captionFontSize", &InterfaceSlider::captionFontSize, lookGroupVersion),
        bind("valueFontSize", &InterfaceSlider::valueFontSize, lookGroupVersion),
        bind("handleSize", &InterfaceSlider::handleSize, lookGroupVersion),
        bind("spacing", &InterfaceSlider::spacing, lookGroupVersion),
        bind("captionTextHorizontalAlignment", &InterfaceSlider::captionTextHorizontalAlignment),
        bind("captionTextVerticalAlignment", &InterfaceSlider::captionTextVerticalAlignment),
        bind("valueTextHorizontalAlignment", &InterfaceSlider::valueTextHorizontalAlignment),
        bind("valueTextVerticalAlignment", &InterfaceSlider::valueTextVerticalAlignment)};
    return binding;
}

const RecordBinding<InterfaceColourPicker> &colourPickerMembers()
{
    // None of these fields is gated, wordWrap included, which this table copies as a plain value.
    static const RecordBinding<InterfaceColourPicker> binding{
        bind("captionFontSize", &InterfaceColourPicker::captionFontSize),
        bind("wordWrap", &InterfaceColourPicker::wordWrap),
        bind("spacing", &InterfaceColourPicker::spacing),
        bind("captionTextHorizontalAlignment",
             &InterfaceColourPicker::captionTextHorizontalAlignment),
        bind("captionTextVerticalAlignment", &InterfaceColourPicker::captionTextVerticalAlignment)};
    return binding;
}

const RecordBinding<InterfaceKeypad> &keypadMembers()
{
    static const RecordBinding<InterfaceKeypad> binding{
        bind("keypadValueA", &InterfaceKeypad::optionValue),
        bind("keypadFlag", &InterfaceKeypad::optionFlag),
        bind("displayTextStyle", &InterfaceKeypad::displayTextStyle),
        bind("buttonTextStyle", &InterfaceKeypad::buttonTextStyle),
        bind("captionTextHorizontalAlignment", &InterfaceKeypad::captionTextHorizontalAlignment),
        bind("captionTextVerticalAlignment", &InterfaceKeypad::captionTextVerticalAlignment)};
    return binding;
}

const RecordBinding<InterfaceLabel> &labelMembers()
{
    // wordWrap is a plain copy here as well; loadThreeValuedWordWrap is a separate function and is
    // not referenced by any table.
    static const RecordBinding<InterfaceLabel> binding{
        bind("fontSize", &InterfaceLabel::fontSize), bind("wordWrap", &InterfaceLabel::wordWrap),
        bind("captionTextHorizontalAlignment", &InterfaceLabel::captionTextHorizontalAlignment),
        bind("captionTextVerticalAlignment", &InterfaceLabel::captionTextVerticalAlignment)};
    return binding;
}

const RecordBinding<InterfaceClock> &clockMembers()
{
    static const RecordBinding<InterfaceClock> binding{
        bind("clockValue", &InterfaceClock::optionValue),
        bind("captionFontSize", &InterfaceClock::captionFontSize),
        bind("spacing", &InterfaceClock::spacing),
        bind("captionTextHorizontalAlignment", &InterfaceClock::captionTextHorizontalAlignment),
        bind("captionTextVerticalAlignment", &InterfaceClock::captionTextVerticalAlignment)};
    return binding;
}

const RecordBinding<SkinPropertyKey> &skinPropertyKeyMembers()
{
    static const RecordBinding<SkinPropertyKey> binding{
        bind("itemType", &SkinPropertyKey::itemType), bind("propertyKey", &SkinPropertyKey::key)};
    return binding;
}

const RecordBinding<SkinTransition> &skinTransitionMembers()
{
    static const RecordBinding<SkinTransition> binding{
        bind("duration", &SkinTransition::duration),
        bind("transition", &SkinTransition::transition)};
    return binding;
}

const RecordBinding<SkinProperty> &skinPropertyMembers()
{
    static const RecordBinding<SkinProperty> binding{bind("propertyKey", &SkinProperty::key),
                                                     bind("displayName", &SkinProperty::name)};
    return binding;
}

const RecordBinding<IntSkinProperty> &intSkinPropertyMembers()
{
    // The record field secondText fills the member text.
    static const RecordBinding<IntSkinProperty> binding{
        bind("unitText", &IntSkinProperty::unit), bind("minimum", &IntSkinProperty::minimum),
        bind("maximum", &IntSkinProperty::maximum), bind("secondText", &IntSkinProperty::text)};
    return binding;
}

const RecordBinding<DoubleSkinProperty> &doubleSkinPropertyMembers()
{
    // The same unitText, minimum and maximum field names as the int table, plus step, bound to the
    // double-typed members.
    static const RecordBinding<DoubleSkinProperty> binding{
        bind("unitText", &DoubleSkinProperty::unit), bind("minimum", &DoubleSkinProperty::minimum),
        bind("maximum", &DoubleSkinProperty::maximum), bind("step", &DoubleSkinProperty::step)};
    return binding;
}

QVariant withColourAsName(const QVariant &value)
{
    // QColor::name() gives the lowercase #rrggbb form and drops alpha, so QColor(255, 0, 0)
    // becomes "#ff0000". Values of any other type pass through unchanged.
    if (value.type() == QVariant::Color)
        return QVariant(value.value<QColor>().name());
    return value;
}

void loadThreeValuedWordWrap(const PanelLayout::RecordFields &values, bool &wordWrap)
{
    // Version 30 made the byte a plain bool.
    constexpr int plainBoolVersion = 30;
    // The byte is read at every version, including versions where it is then ignored.
    const std::uint32_t byte = values.get<std::uint32_t>("wordWrap");
    // Testing version 30 first matters: byte 2 means true at version 30 but false at version 29.
    // Traces: version 12 with byte 1 gives true; version 12 with byte 3 leaves wordWrap untouched;
    // version 5 leaves it untouched whatever the byte.
    if (values.version() >= plainBoolVersion)
        wordWrap = byte != 0;
    else if (values.version() >= lookGroupVersion && (byte == 0 || byte == 2))
        wordWrap = false;
    else if (values.version() >= lookGroupVersion && byte == 1)
        wordWrap = true;
}

} // namespace TouchPanelBindings
