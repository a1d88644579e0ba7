#pragma once

#include <QRect>
#include <QString>

#include <cstdint>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "interface/interface_skin_properties.h"
#include "interface/interface_types.h"
#include "interface/themed_interface_object.h"

class InStream;
class OutStream;

// One element placed on a touch-panel page. Every control has a rectangle on its page, a
// key naming it within its configuration, a caption and the name of its skin; each kind
// adds its own settings, several of which a theme can supply.
class InterfaceControl : public Archive::ObjectBase, public ThemedInterfaceObject
{
public:
    static constexpr std::uint32_t ArrayId = 26;
    static constexpr std::uint8_t NoIrSlot = 255;

    static std::uint32_t _getClassTag() { return 137; }

    // Each kind streams the shared part (page, geometry, key, caption, skin name) through
    // these two and then its own fields.
    void load(InStream &in) override = 0;
    void save(OutStream &out) const override = 0;
    std::uint32_t getInstanceTag() const override = 0;
    // A copy for pasting a new control: buttons and sliders lose their IR slots.
    virtual InterfaceControl *duplicate() const = 0;
    virtual Interface::ControlType getControlType() const = 0;
    // "control" followed by the object id.
    QString idString() const;
    // The IR slot bound to the action, or NoIrSlot.
    virtual std::uint8_t getIrSlotId(Interface::Action action) const;
    // Binds a slot to an action the kind has; other actions are ignored.
    virtual void setIrSlotId(Interface::Action action, std::uint8_t slot);

    // The themed item type of a control type; 0 for a value that names no kind.
    static Interface::ThemedItemType themedItemType(int controlType);

    std::uint32_t pageId = 0xFFFFFFFFu; // array 24
    QRect geometry;                     // on the page
    QString key;                        // names the control within its configuration
    QString caption;
    QString skinName; // in the theme's skin set of the control's item type; empty for none
};

class InterfaceButton : public InterfaceControl
{
    STREAM_CLASS_TAG(138)

public:
    static const SkinProperties buttonSkinProperties;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;
    InterfaceControl *duplicate() const override;
    Interface::ControlType getControlType() const override { return Interface::ButtonControl; }
    std::uint8_t getIrSlotId(Interface::Action action) const override;
    void setIrSlotId(Interface::Action action, std::uint8_t slot) override;
    void initialiseFromTheme(const InterfaceTheme *newTheme,
                             const InterfaceTheme *oldTheme) override;
    void accept(InterfaceObjectVisitor &visitor) const override;

    // Stores the function and gives its arguments their defaults, unless the function held
    // before already had those arguments.
    void setFunction(Interface::ButtonFunction newFunction);
    Interface::ButtonFunction getFunction() const { return function; }

    // The arguments of the current function: the getters answer 0xFFFFFFFF (transition: 0)
    // for a function without that argument, and the setters ignore such a function.
    std::uint32_t getFunctionPageIdArg() const;
    void setFunctionPageIdArg(std::uint32_t pageId);
    Interface::PageTransition getFunctionPageTransitionArg() const;
    void setFunctionPageTransitionArg(Interface::PageTransition newTransition);
    std::uint32_t getFunctionPageTransitionDurationArg() const;
    void setFunctionPageTransitionDurationArg(std::uint32_t duration);
    std::uint32_t getFunctionLevelArg() const;
    void setFunctionLevelArg(std::uint32_t level);

    // Carried over from the version-1 panel data, stored and copied as they are.
    std::uint32_t optionId = 0xFFFFFFFFu;
    std::uint8_t optionCode = 0;
    std::uint32_t optionValueA = 500;
    std::uint32_t optionValueB = 200;

    std::uint8_t irSlotId = NoIrSlot; // of the pressed action
    std::uint32_t fontSize = 16;
    bool wordWrap = false;
    std::int32_t captionTextHorizontalAlignment = 4; // toolkit alignment flags
    std::int32_t captionTextVerticalAlignment = 128;

    // Written through setFunction and the argument setters, which keep them consistent.
    Interface::ButtonFunction function = Interface::NoFunction;
    std::uint32_t functionArg = 0xFFFFFFFFu; // the page id of function 3, the level of 6
    Interface::PageTransition transition = Interface::NoTransition; // functions 1, 2, 3, 7
    std::uint32_t transitionDuration = 200;                         // functions 1, 2, 3, 7
};

class InterfaceSlider : public InterfaceControl
{
    STREAM_CLASS_TAG(139)

public:
    enum Unit : int {
        CustomUnit = 0, // range and unit text as set
        RawUnit = 1,    // 0 to 255 without unit text
        PercentUnit = 2 // 0 to 100, "%"
    };

    static const SkinProperties sliderSkinProperties;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;
    InterfaceControl *duplicate() const override;
    Interface::ControlType getControlType() const override { return Interface::SliderControl; }
    std::uint8_t getIrSlotId(Interface::Action action) const override;
    void setIrSlotId(Interface::Action action, std::uint8_t slot) override;
    void initialiseFromTheme(const InterfaceTheme *newTheme,
                             const InterfaceTheme *oldTheme) override;
    void accept(InterfaceObjectVisitor &visitor) const override;

    // Stores the unit; the two fixed units also set the range and unit text.
    void setUnit(Unit newUnit);
    Unit getUnit() const { return unit; }

    bool optionFlag = false;
    QString unitText = QStringLiteral("%");
    std::int32_t minimum = 0;
    std::int32_t maximum = 100;
    std::int32_t optionValue = 0;
    std::uint8_t optionCode = 255;
    std::uint8_t irSlotIdIncrement = NoIrSlot;
    std::uint8_t irSlotIdDecrement = NoIrSlot;
    std::uint32_t captionFontSize = 11;
    std::uint32_t valueFontSize = 11;
    bool wordWrap = false;
    double handleSize = 0.2;
    std::uint32_t spacing = 6;
    std::int32_t captionTextHorizontalAlignment = 4;
    std::int32_t captionTextVerticalAlignment = 128;
    std::int32_t valueTextHorizontalAlignment = 4;
    std::int32_t valueTextVerticalAlignment = 128;
    Unit unit = PercentUnit; // setUnit also sets the range and text of the fixed units
};

class InterfaceColourPicker : public InterfaceControl
{
    STREAM_CLASS_TAG(140)

public:
    static const SkinProperties colourPickerSkinProperties;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;
    InterfaceControl *duplicate() const override;
    Interface::ControlType getControlType() const override
    {
        return Interface::ColourPickerControl;
    }
    void initialiseFromTheme(const InterfaceTheme *newTheme,
                             const InterfaceTheme *oldTheme) override;
    void accept(InterfaceObjectVisitor &visitor) const override;

    QString colour; // "#" and six lower-case hex digits
    QString optionColour = QStringLiteral("#ffffff");
    std::uint32_t captionFontSize = 11;
    bool wordWrap = false;
    std::uint32_t spacing = 6;
    std::int32_t captionTextHorizontalAlignment = 4;
    std::int32_t captionTextVerticalAlignment = 128;
};

class InterfaceKeypad : public InterfaceControl
{
    STREAM_CLASS_TAG(141)

public:
    static const SkinProperties keypadSkinProperties;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;
    InterfaceControl *duplicate() const override;
    Interface::ControlType getControlType() const override { return Interface::KeypadControl; }
    void initialiseFromTheme(const InterfaceTheme *newTheme,
                             const InterfaceTheme *oldTheme) override;
    void accept(InterfaceObjectVisitor &visitor) const override;

    std::int32_t optionValue = 4;
    bool optionFlag = true;
    Interface::TextStyle displayTextStyle = Interface::NormalText;
    Interface::TextStyle buttonTextStyle = Interface::NormalText;
    std::int32_t captionTextHorizontalAlignment = 4;
    std::int32_t captionTextVerticalAlignment = 128;
};

class InterfaceLabel : public InterfaceControl
{
    STREAM_CLASS_TAG(142)

public:
    static const SkinProperties labelSkinProperties;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;
    InterfaceControl *duplicate() const override;
    Interface::ControlType getControlType() const override { return Interface::LabelControl; }
    void initialiseFromTheme(const InterfaceTheme *newTheme,
                             const InterfaceTheme *oldTheme) override;
    void accept(InterfaceObjectVisitor &visitor) const override;

    std::uint32_t fontSize = 16;
    bool wordWrap = false;
    std::int32_t captionTextHorizontalAlignment = 4;
    std::int32_t captionTextVerticalAlignment = 128;
};

class InterfaceClock : public InterfaceControl
{
    STREAM_CLASS_TAG(143)

public:
    static const SkinProperties clockSkinProperties;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;
    InterfaceControl *duplicate() const override;
    Interface::ControlType getControlType() const override { return Interface::ClockControl; }
    void initialiseFromTheme(const InterfaceTheme *newTheme,
                             const InterfaceTheme *oldTheme) override;
    void accept(InterfaceObjectVisitor &visitor) const override;

    std::uint32_t optionValue = 0;
    std::uint32_t captionFontSize = 11;
    std::uint32_t spacing = 6;
    std::int32_t captionTextHorizontalAlignment = 4;
    std::int32_t captionTextVerticalAlignment = 128;
};
