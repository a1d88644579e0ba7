#pragma once

#include <cstdint>

// The enumerations of the touch-panel model. They are stored as numbers, so a value read
// from a file that none of the names below covers is kept as it is.
namespace Interface {

// The orientation of a panel's screen; it fixes a configuration's page size.
enum Orientation : int {
    NoOrientation = 0, // where an operation takes an orientation, none
    Landscape = 1,     // 480 wide by 272 high
    Portrait = 2       // 272 wide by 480 high
};

// The role that a font plays in a configuration. Role 0 is the main font; the panels use
// roles 0 to 3.
enum FontType : std::uint8_t { MainFont = 0, FontRole1 = 1, FontRole2 = 2, FontRole3 = 3 };

// The styles in which keypads draw their texts.
enum TextStyle : int { NormalText = 0, OutlineText = 1, RaisedText = 2, SunkenText = 3 };

// The kinds of panel item that a theme gives skins and default properties to. 0 is no
// kind: skins and skin sets hold it until their stream form is read.
enum ThemedItemType : int {
    NoItemType = 0,
    ButtonItem = 1,
    SliderItem = 2,
    ColourPickerItem = 3,
    KeypadItem = 4,
    PageSwitcherItem = 5,
    LabelItem = 6,
    ClockItem = 7
};

// The kinds of skin property; 0 stands for no property where an operation answers a kind.
enum SkinPropertyType : int {
    NoSkinProperty = 0,
    IntProperty = 1,
    DoubleProperty = 2,
    BoolProperty = 3,
    StringProperty = 4,
    ColourProperty = 5,
    ImageProperty = 6
};

// Where a page-switcher bar (or a page's own navigation buttons) sits: 1 and 3 are the two
// edges of a horizontal bar, 2 and 4 those of a vertical bar. A new page switcher holds 0.
enum Position : int { NoPosition = 0, Top = 1, Right = 2, Bottom = 3, Left = 4 };

// The kinds of control, as controls and the version-1 panel data number them.
enum ControlType : int {
    ButtonControl = 1,
    SliderControl = 2,
    ColourPickerControl = 3,
    KeypadControl = 4,
    LabelControl = 5,
    ClockControl = 6
};

// What an IR slot can trigger on a control.
enum Action : int { Pressed = 1, Increment = 2, Decrement = 3 };

// What a button does when pressed. The arguments each function carries are fixed by
// InterfaceButton: 1, 2 and 7 a page transition, 3 a target page and a transition, 6 a
// level.
enum ButtonFunction : int {
    NoFunction = 0,
    NextPage = 1,
    PreviousPage = 2,
    GoToPage = 3,
    PageUp = 4,
    PageDown = 5,
    SetLevel = 6,
    LastPage = 7
};

// How a page change is drawn; 8 bits in streams.
enum PageTransition : int {
    NoTransition = 0,
    SlideLeft = 1,
    SlideRight = 2,
    SlideUp = 3,
    SlideDown = 4,
    Fade = 5
};

} // namespace Interface
