/*
 * Streams and edits the touch-panel controls: buttons, sliders, colour pickers, keypads, labels
 * and clocks. Each kind's load and save first run the common fields (page id, geometry, key,
 * caption, skin name) through InterfaceControl, then its own fields, so both sides must keep the
 * same order. Load accepts older stream versions through helpers that convert the old word wrap
 * byte and skip alignments that were not yet stored, while save always writes the newest layout.
 * duplicate matches clone except that it clears the IR slots of the kinds that have them.
 * initialiseFromTheme lets a control's style fields follow a theme change through
 * Interface::ThemeChange.
 */
#include "interface/interface_controls.h"

#include "frelm_core/stream.h"

namespace {

// Up to version 50 word wrap was a byte in which 0 and 2 meant off and 1 on; any other
// value leaves the field as it is.
void readWordWrap(InStream &in, bool &wordWrap)
{
    // From version 51 on, the field is read directly as a bool.
    if (in.version > 50) {
        in >> wordWrap;
        return;
    }
    std::uint8_t value = 0;
    in >> value;
    // For example, a version-50 byte of 2 sets wordWrap to false, while a byte of 5 leaves the
    // value the field already held.
    if (value == 0 || value == 2)
        wordWrap = false;
    else if (value == 1)
        wordWrap = true;
}

// Text alignments came with version 79; older controls keep the centred defaults.
void readAlignments(InStream &in, std::int32_t &horizontal, std::int32_t &vertical)
{
    // Before version 79 nothing is read, so the stream stays at the next field and the alignments
    // keep their current values.
    if (in.version >= 79)
        in >> horizontal >> vertical;
}

// These four functions move between pages and carry a transition and a duration. Only GoToPage
// also carries a target page id in functionArg.
bool hasPageTransition(Interface::ButtonFunction function)
{
    return function == Interface::NextPage || function == Interface::PreviousPage
           || function == Interface::GoToPage || function == Interface::LastPage;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Control

void InterfaceControl::load(InStream &in)
{
    in >> pageId >> geometry >> key >> caption >> skinName;
}

// This order must match InterfaceControl::load, because every kind reads this block before its own
// fields.
void InterfaceControl::save(OutStream &out) const
{
    out << pageId << geometry << key << caption << skinName;
}

QString InterfaceControl::idString() const
{
    // For example, object id 42 gives "control42".
    return QStringLiteral("control%1").arg(getObjectId());
}

std::uint8_t InterfaceControl::getIrSlotId(Interface::Action) const
{
    // The base control has no IR actions; kinds that have IR slots override both accessors.
    return NoIrSlot;
}

// Setting a slot is ignored for kinds without slots.
void InterfaceControl::setIrSlotId(Interface::Action, std::uint8_t) {}

// Maps control type numbers onto theme item types. An unknown type gives NoItemType, which
// getSkinsInUse still passes to the theme's skin lookup.
Interface::ThemedItemType InterfaceControl::themedItemType(int controlType)
{
    switch (controlType) {
    case Interface::ButtonControl: return Interface::ButtonItem;
    case Interface::SliderControl: return Interface::SliderItem;
    case Interface::ColourPickerControl: return Interface::ColourPickerItem;
    case Interface::KeypadControl: return Interface::KeypadItem;
    case Interface::LabelControl: return Interface::LabelItem;
    case Interface::ClockControl: return Interface::ClockItem;
    default: return Interface::NoItemType;
    }
}

// ---------------------------------------------------------------------------------------
// Button

void InterfaceButton::load(InStream &in)
{
    InterfaceControl::load(in);
    std::uint8_t functionValue = 0;
    in >> optionId >> optionCode >> optionValueA >> optionValueB >> functionValue;
    // The function byte decides which argument fields follow, so it is converted before the
    // branches below.
    function = static_cast<Interface::ButtonFunction>(functionValue);
    std::uint8_t transitionValue = 0;
    // GoToPage reads a page id, a transition and a duration. The other page functions read only
    // the transition and the duration. SetLevel reads a one-byte level into functionArg. Any other
    // function reads no arguments.
    if (function == Interface::GoToPage) {
        in >> functionArg >> transitionValue >> transitionDuration;
        transition = static_cast<Interface::PageTransition>(transitionValue);
    } else if (hasPageTransition(function)) {
        in >> transitionValue >> transitionDuration;
        transition = static_cast<Interface::PageTransition>(transitionValue);
    } else if (function == Interface::SetLevel) {
        std::uint8_t level = 0;
        in >> level;
        // The level widens to 32 bits; getFunctionLevelArg masks it back to the low byte.
        functionArg = level;
    }
    in >> irSlotId >> fontSize;
    readWordWrap(in, wordWrap);
    readAlignments(in, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceButton::save(OutStream &out) const
{
    InterfaceControl::save(out);
    out << optionId << optionCode << optionValueA << optionValueB
        << static_cast<std::uint8_t>(function);
    // GoToPage also passes hasPageTransition, so its page id is followed by the transition and the
    // duration, which is the order load reads them.
    if (function == Interface::GoToPage)
        out << functionArg;
    if (hasPageTransition(function))
        out << static_cast<std::uint8_t>(transition) << transitionDuration;
    else if (function == Interface::SetLevel)
        out << static_cast<std::uint8_t>(functionArg);
    // Unlike load, save writes wordWrap as a bool and always writes both alignments, so a saved
    // button reads back through the newest branches.
    out << irSlotId << fontSize << wordWrap << captionTextHorizontalAlignment
        << captionTextVerticalAlignment;
}

Archive::ObjectBase *InterfaceButton::clone() const
{
    return new InterfaceButton(*this);
}

InterfaceControl *InterfaceButton::duplicate() const
{
    // The copy keeps every setting except its IR slot, which is cleared to NoIrSlot so it does not
    // take over the source's slot.
    auto *copy = new InterfaceButton(*this);
    copy->irSlotId = NoIrSlot;
    return copy;
}

std::uint8_t InterfaceButton::getIrSlotId(Interface::Action action) const
{
    // On a button only the Pressed action has a slot.
    return action == Interface::Pressed ? irSlotId : NoIrSlot;
}

void InterfaceButton::setIrSlotId(Interface::Action action, std::uint8_t slot)
{
    if (action == Interface::Pressed)
        irSlotId = slot;
}

void InterfaceButton::initialiseFromTheme(const InterfaceTheme *newTheme,
                                          const InterfaceTheme *oldTheme)
{
    // One change for button items is applied to each style field, named by its property; the
    // template arguments give the types for unsigned and int fields.
    const Interface::ThemeChange change(newTheme, oldTheme, Interface::ButtonItem);
    change.follow<unsigned int, unsigned int>("fontSize", fontSize);
    change.follow<int, int>("captionTextHorizontalAlignment", captionTextHorizontalAlignment);
    change.follow<int, int>("captionTextVerticalAlignment", captionTextVerticalAlignment);
    change.follow("wordWrap", wordWrap);
}

void InterfaceButton::accept(InterfaceObjectVisitor &visitor) const
{
    visitor.visit(*this);
}

void InterfaceButton::setFunction(Interface::ButtonFunction newFunction)
{
    // The previous function decides whether arguments are reset: choosing the same function again
    // leaves them as they are.
    const Interface::ButtonFunction previous = function;
    function = newFunction;
    // For example, switching from SetLevel to GoToPage sets functionArg to 0xFFFFFFFF, and
    // switching the other way sets it to 255.
    if (newFunction == Interface::GoToPage && previous != Interface::GoToPage)
        functionArg = 0xFFFFFFFFu;
    if (newFunction == Interface::SetLevel && previous != Interface::SetLevel)
        functionArg = 255;
    // Defaults are set only on entering the page-transition group: NextPage and GoToPage slide
    // right, PreviousPage and LastPage slide left, each with a duration of 200. Moving between two
    // page functions keeps the chosen transition.
    if (hasPageTransition(newFunction) && !hasPageTransition(previous)) {
        transition = newFunction == Interface::NextPage || newFunction == Interface::GoToPage
                         ? Interface::SlideRight
                         : Interface::SlideLeft;
        transitionDuration = 200;
    }
}

std::uint32_t InterfaceButton::getFunctionPageIdArg() const
{
    // When the current function does not use an argument, the getters answer a sentinel:
    // 0xFFFFFFFF for page ids, durations and levels, and NoTransition for transitions.
    return function == Interface::GoToPage ? functionArg : 0xFFFFFFFFu;
}

void InterfaceButton::setFunctionPageIdArg(std::uint32_t pageId)
{
    // A setter for an argument the current function does not use is ignored, so the argument of a
    // different function is never overwritten.
    if (function == Interface::GoToPage)
        functionArg = pageId;
}

Interface::PageTransition InterfaceButton::getFunctionPageTransitionArg() const
{
    return hasPageTransition(function) ? transition : Interface::NoTransition;
}

void InterfaceButton::setFunctionPageTransitionArg(Interface::PageTransition newTransition)
{
    if (hasPageTransition(function))
        transition = newTransition;
}

std::uint32_t InterfaceButton::getFunctionPageTransitionDurationArg() const
{
    return hasPageTransition(function) ? transitionDuration : 0xFFFFFFFFu;
}

void InterfaceButton::setFunctionPageTransitionDurationArg(std::uint32_t duration)
{
    if (hasPageTransition(function))
        transitionDuration = duration;
}

std::uint32_t InterfaceButton::getFunctionLevelArg() const
{
    // Only the low byte is a level. For example, a stored 0x1FF reads as 0xFF, which is also the
    // byte save writes.
    return function == Interface::SetLevel ? (functionArg & 0xFFu) : 0xFFFFFFFFu;
}

void InterfaceButton::setFunctionLevelArg(std::uint32_t level)
{
    // The full value is kept in memory, but save writes it as a single byte.
    if (function == Interface::SetLevel)
        functionArg = level;
}

// ---------------------------------------------------------------------------------------
// Slider

void InterfaceSlider::load(InStream &in)
{
    InterfaceControl::load(in);
    std::uint8_t unitValue = 0;
    in >> optionFlag >> unitValue >> unitText;
    unit = static_cast<Unit>(unitValue);
    // Up to 82 a percent slider's unit text was not kept.
    if (in.version <= 82 && unit == PercentUnit)
        unitText = QStringLiteral("%");
    in >> minimum >> maximum >> optionValue;
    // optionCode came with version 53.
    if (in.version >= 53)
        in >> optionCode;
    else
        optionCode = 0;
    // Custom ranges that match a fixed unit are taken as that unit.
    if (unit == CustomUnit && minimum == 0) {
        // For example, a custom slider from 0 to 100 with text "%" loads as a percent slider, and
        // one from 0 to 255 with empty text loads as raw. These are the ranges that setUnit fixes
        // for those units.
        if (maximum == 100 && unitText == QLatin1String("%"))
            unit = PercentUnit;
        else if (maximum == 255 && unitText.isEmpty())
            unit = RawUnit;
    }
    in >> irSlotIdIncrement >> irSlotIdDecrement >> captionFontSize >> valueFontSize;
    // Word wrap sits between the font sizes and the handle size and spacing; moving it would shift
    // every later field.
    readWordWrap(in, wordWrap);
    in >> handleSize >> spacing;
    // Caption alignments come before value alignments, and from version 79 both pairs are present.
    readAlignments(in, captionTextHorizontalAlignment, captionTextVerticalAlignment);
    readAlignments(in, valueTextHorizontalAlignment, valueTextVerticalAlignment);
}

void InterfaceSlider::save(OutStream &out) const
{
    InterfaceControl::save(out);
    // The unit is written as a byte and optionCode is always written, following load's newest
    // order.
    out << optionFlag << static_cast<std::uint8_t>(unit) << unitText << minimum << maximum
        << optionValue << optionCode << irSlotIdIncrement << irSlotIdDecrement << captionFontSize
        << valueFontSize << wordWrap << handleSize << spacing << captionTextHorizontalAlignment
        << captionTextVerticalAlignment << valueTextHorizontalAlignment
        << valueTextVerticalAlignment;
}

Archive::ObjectBase *InterfaceSlider::clone() const
{
    return new InterfaceSlider(*this);
}

InterfaceControl *InterfaceSlider::duplicate() const
{
    // The copy has both IR slots cleared.
    auto *copy = new InterfaceSlider(*this);
    copy->irSlotIdIncrement = NoIrSlot;
    copy->irSlotIdDecrement = NoIrSlot;
    return copy;
}

std::uint8_t InterfaceSlider::getIrSlotId(Interface::Action action) const
{
    // Increment and Decrement each have their own slot. Any other action has none, and setIrSlotId
    // ignores it.
    if (action == Interface::Increment)
        return irSlotIdIncrement;
    if (action == Interface::Decrement)
        return irSlotIdDecrement;
    return NoIrSlot;
}

void InterfaceSlider::setIrSlotId(Interface::Action action, std::uint8_t slot)
{
    if (action == Interface::Increment)
        irSlotIdIncrement = slot;
    else if (action == Interface::Decrement)
        irSlotIdDecrement = slot;
}

void InterfaceSlider::initialiseFromTheme(const InterfaceTheme *newTheme,
                                          const InterfaceTheme *oldTheme)
{
    const Interface::ThemeChange change(newTheme, oldTheme, Interface::SliderItem);
    change.follow<unsigned int, unsigned int>("captionFontSize", captionFontSize);
    change.follow<unsigned int, unsigned int>("valueFontSize", valueFontSize);
    change.follow("wordWrap", wordWrap);
    change.follow("handleSize", handleSize);
    change.follow<unsigned int, unsigned int>("spacing", spacing);
    change.follow<int, int>("captionTextHorizontalAlignment", captionTextHorizontalAlignment);
    change.follow<int, int>("captionTextVerticalAlignment", captionTextVerticalAlignment);
    change.follow<int, int>("valueTextHorizontalAlignment", valueTextHorizontalAlignment);
    change.follow<int, int>("valueTextVerticalAlignment", valueTextVerticalAlignment);
}

void InterfaceSlider::accept(InterfaceObjectVisitor &visitor) const
{
    visitor.visit(*this);
}

void InterfaceSlider::setUnit(Unit newUnit)
{
    // Only the raw and percent units fix the range and the text. Any other unit keeps the current
    // minimum, maximum and unit text.
    unit = newUnit;
    if (newUnit == RawUnit) {
        minimum = 0;
        maximum = 255;
        unitText = QStringLiteral(""); // empty, not null: as the text form reads it back
    } else if (newUnit == PercentUnit) {
        minimum = 0;
        maximum = 100;
        unitText = QStringLiteral("%");
    }
}

// ---------------------------------------------------------------------------------------
// Colour picker

void InterfaceColourPicker::load(InStream &in)
{
    InterfaceControl::load(in);
    in >> colour;
    // The option colour came with version 53.
    if (in.version >= 53)
        in >> optionColour;
    in >> captionFontSize >> wordWrap >> spacing;
    readAlignments(in, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceColourPicker::save(OutStream &out) const
{
    InterfaceControl::save(out);
    // The option colour is always written, although load reads it only from version 53.
    out << colour << optionColour << captionFontSize << wordWrap << spacing
        << captionTextHorizontalAlignment << captionTextVerticalAlignment;
}

Archive::ObjectBase *InterfaceColourPicker::clone() const
{
    return new InterfaceColourPicker(*this);
}

InterfaceControl *InterfaceColourPicker::duplicate() const
{
    // Colour pickers have no IR slots, so duplicate is the same as clone.
    return new InterfaceColourPicker(*this);
}

void InterfaceColourPicker::initialiseFromTheme(const InterfaceTheme *newTheme,
                                                const InterfaceTheme *oldTheme)
{
    const Interface::ThemeChange change(newTheme, oldTheme, Interface::ColourPickerItem);
    change.follow<unsigned int, unsigned int>("captionFontSize", captionFontSize);
    change.follow<int, int>("captionTextHorizontalAlignment", captionTextHorizontalAlignment);
    change.follow<int, int>("captionTextVerticalAlignment", captionTextVerticalAlignment);
    change.follow("wordWrap", wordWrap);
    change.follow<unsigned int, unsigned int>("spacing", spacing);
}

void InterfaceColourPicker::accept(InterfaceObjectVisitor &visitor) const
{
    visitor.visit(*this);
}

// ---------------------------------------------------------------------------------------
// Keypad

void InterfaceKeypad::load(InStream &in)
{
    InterfaceControl::load(in);
    std::uint8_t displayStyle = 0;
    std::uint8_t buttonStyle = 0;
    in >> optionValue >> optionFlag >> displayStyle >> buttonStyle;
    // Both text styles are stored as bytes and converted to the text style enum.
    displayTextStyle = static_cast<Interface::TextStyle>(displayStyle);
    buttonTextStyle = static_cast<Interface::TextStyle>(buttonStyle);
    readAlignments(in, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceKeypad::save(OutStream &out) const
{
    InterfaceControl::save(out);
    out << optionValue << optionFlag << static_cast<std::uint8_t>(displayTextStyle)
        << static_cast<std::uint8_t>(buttonTextStyle) << captionTextHorizontalAlignment
        << captionTextVerticalAlignment;
}

Archive::ObjectBase *InterfaceKeypad::clone() const
{
    return new InterfaceKeypad(*this);
}

InterfaceControl *InterfaceKeypad::duplicate() const
{
    return new InterfaceKeypad(*this);
}

void InterfaceKeypad::initialiseFromTheme(const InterfaceTheme *newTheme,
                                          const InterfaceTheme *oldTheme)
{
    // A keypad follows only its two text styles and its caption alignments; the styles are passed
    // as int.
    const Interface::ThemeChange change(newTheme, oldTheme, Interface::KeypadItem);
    change.follow<int, int>("displayTextStyle", displayTextStyle);
    change.follow<int, int>("buttonTextStyle", buttonTextStyle);
    change.follow<int, int>("captionTextHorizontalAlignment", captionTextHorizontalAlignment);
    change.follow<int, int>("captionTextVerticalAlignment", captionTextVerticalAlignment);
}

void InterfaceKeypad::accept(InterfaceObjectVisitor &visitor) const
{
    visitor.visit(*this);
}

// ---------------------------------------------------------------------------------------
// Label

void InterfaceLabel::load(InStream &in)
{
    InterfaceControl::load(in);
    in >> fontSize >> wordWrap;
    readAlignments(in, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceLabel::save(OutStream &out) const
{
    InterfaceControl::save(out);
    out << fontSize << wordWrap << captionTextHorizontalAlignment << captionTextVerticalAlignment;
}

Archive::ObjectBase *InterfaceLabel::clone() const
{
    return new InterfaceLabel(*this);
}

InterfaceControl *InterfaceLabel::duplicate() const
{
    return new InterfaceLabel(*this);
}

void InterfaceLabel::initialiseFromTheme(const InterfaceTheme *newTheme,
                                         const InterfaceTheme *oldTheme)
{
    const Interface::ThemeChange change(newTheme, oldTheme, Interface::LabelItem);
    change.follow<unsigned int, unsigned int>("fontSize", fontSize);
    change.follow<int, int>("captionTextHorizontalAlignment", captionTextHorizontalAlignment);
    change.follow<int, int>("captionTextVerticalAlignment", captionTextVerticalAlignment);
    change.follow("wordWrap", wordWrap);
}

void InterfaceLabel::accept(InterfaceObjectVisitor &visitor) const
{
    visitor.visit(*this);
}

// ---------------------------------------------------------------------------------------
// Clock

void InterfaceClock::load(InStream &in)
{
    // A clock's fields are its option value, caption font size and spacing, followed by alignments
    // from version 79; no word wrap is read.
    InterfaceControl::load(in);
    in >> optionValue >> captionFontSize >> spacing;
    readAlignments(in, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceClock::save(OutStream &out) const
{
    InterfaceControl::save(out);
    out << optionValue << captionFontSize << spacing << captionTextHorizontalAlignment
        << captionTextVerticalAlignment;
}

Archive::ObjectBase *InterfaceClock::clone() const
{
    return new InterfaceClock(*this);
}

InterfaceControl *InterfaceClock::duplicate() const
{
    // A clock has no IR slot fields to clear, so its duplicate is a plain copy.
    return new InterfaceClock(*this);
}

void InterfaceClock::initialiseFromTheme(const InterfaceTheme *newTheme,
                                         const InterfaceTheme *oldTheme)
{
    const Interface::ThemeChange change(newTheme, oldTheme, Interface::ClockItem);
    change.follow<unsigned int, unsigned int>("captionFontSize", captionFontSize);
    change.follow<int, int>("captionTextHorizontalAlignment", captionTextHorizontalAlignment);
    change.follow<int, int>("captionTextVerticalAlignment", captionTextVerticalAlignment);
    change.follow<unsigned int, unsigned int>("spacing", spacing);
}

void InterfaceClock::accept(InterfaceObjectVisitor &visitor) const
{
    visitor.visit(*this);
}
