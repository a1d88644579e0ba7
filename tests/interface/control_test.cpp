/*
 * Tests the six control kinds that TagRegistry builds for tags 138 to 143: button, slider, colour
 * picker, keypad, label and clock. It covers button function arguments, slider units, stream
 * layouts and their version gates, IR slots per action, duplicate versus clone, theme defaults and
 * visitor dispatch. setBase and baseHex describe the shared control part of every sample. The
 * older-layout builders write that part with a qualified InterfaceControl::save call and then
 * append a kind's own fields by hand. The built bytes are read back through ModelTest::loadBytes
 * at a chosen version and compared field by field or as whole saved byte arrays.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../frelm_core/byte_compare.h"
#include "frelm_core/tag_registry.h"
#include "interface/interface_controls.h"
#include "interface/interface_streamers.h"
#include "interface/interface_theme.h"
#include "interface_test_support.h"

using namespace InterfaceTest;

namespace {

using Interface::ButtonFunction;

// ---------------------------------------------------------------------------------------
// Buttons: functions and their arguments

TEST(InterfaceButton, SetFunctionGivesDefaultsJudgedByThePreviousFunction)
{
    // setFunction chooses argument defaults based on the function being replaced. A change between
    // GoToPage, NextPage, PreviousPage and LastPage keeps the transition and duration. Entering
    // from another function resets them to transition 2 (NextPage, GoToPage) or 1 (PreviousPage,
    // LastPage), with duration 200. Re-setting the same function keeps every argument.
    InterfaceButton b;
    b.setFunction(Interface::GoToPage); // from 0
    EXPECT_EQ(0xFFFFFFFFu, b.getFunctionPageIdArg());
    EXPECT_EQ(Interface::PageTransition(2), b.getFunctionPageTransitionArg());
    EXPECT_EQ(200u, b.getFunctionPageTransitionDurationArg());

    b.setFunctionPageIdArg(12);
    b.setFunctionPageTransitionArg(Interface::PageTransition(4));
    b.setFunctionPageTransitionDurationArg(900);
    b.setFunction(Interface::GoToPage); // 3 to 3 keeps everything
    EXPECT_EQ(12u, b.getFunctionPageIdArg());
    EXPECT_EQ(Interface::PageTransition(4), b.getFunctionPageTransitionArg());
    EXPECT_EQ(900u, b.getFunctionPageTransitionDurationArg());

    b.setFunction(Interface::NextPage); // 1 after 3 keeps the transition
    EXPECT_EQ(Interface::PageTransition(4), b.getFunctionPageTransitionArg());
    EXPECT_EQ(900u, b.getFunctionPageTransitionDurationArg());
    // NextPage has no page-id argument, so the getter reports 0xFFFFFFFF.
    EXPECT_EQ(0xFFFFFFFFu, b.getFunctionPageIdArg());

    b.setFunction(Interface::SetLevel);
    // Coming from NextPage, SetLevel starts at level 255.
    EXPECT_EQ(255u, b.getFunctionLevelArg());
    b.setFunctionLevelArg(40);
    b.setFunction(Interface::SetLevel);
    EXPECT_EQ(40u, b.getFunctionLevelArg()) << "6 to 6 keeps the level";

    b.setFunction(Interface::PreviousPage); // 2 after 6
    EXPECT_EQ(Interface::PageTransition(1), b.getFunctionPageTransitionArg());
    EXPECT_EQ(200u, b.getFunctionPageTransitionDurationArg());

    b.setFunction(Interface::NoFunction);
    b.setFunction(Interface::NextPage); // 1 after 0
    EXPECT_EQ(Interface::PageTransition(2), b.getFunctionPageTransitionArg());
    b.setFunction(Interface::NoFunction);
    b.setFunction(Interface::LastPage); // 7 after 0
    EXPECT_EQ(Interface::PageTransition(1), b.getFunctionPageTransitionArg());
    // The page id is fresh while the transition 1 carried over from LastPage stays.
    b.setFunction(Interface::GoToPage); // 3 after 7: a new page id, the transition stays
    EXPECT_EQ(0xFFFFFFFFu, b.getFunctionPageIdArg());
    EXPECT_EQ(Interface::PageTransition(1), b.getFunctionPageTransitionArg());
}

TEST(InterfaceButton, ArgumentsBelongToTheirFunctions)
{
    struct Case
    {
        int function;
        bool pageId;
        bool transition;
        bool level;
    };
    // Functions 1, 2, 3 and 7 report a transition and duration, 3 also a page id, and 6 only a
    // level. Functions 0, 4, 5 and 9 report none, so their getters give 0xFFFFFFFF or
    // NoTransition.
    for (const Case &c :
         {Case{0, false, false, false}, Case{1, false, true, false}, Case{2, false, true, false},
          Case{3, true, true, false}, Case{4, false, false, false}, Case{5, false, false, false},
          Case{6, false, false, true}, Case{7, false, true, false}, Case{9, false, false, false}}) {
        InterfaceButton b;
        b.setFunction(static_cast<ButtonFunction>(c.function));
        b.setFunctionPageIdArg(21);
        b.setFunctionPageTransitionArg(Interface::PageTransition(5));
        b.setFunctionPageTransitionDurationArg(22);
        // 0x1FF reads back as 0xFF because the level keeps only its low 8 bits.
        b.setFunctionLevelArg(0x1FF);
        EXPECT_EQ(c.pageId ? 21u : 0xFFFFFFFFu, b.getFunctionPageIdArg()) << c.function;
        EXPECT_EQ(c.transition ? Interface::PageTransition(5) : Interface::NoTransition,
                  b.getFunctionPageTransitionArg())
            << c.function;
        EXPECT_EQ(c.transition ? 22u : 0xFFFFFFFFu, b.getFunctionPageTransitionDurationArg())
            << c.function;
        EXPECT_EQ(c.level ? 0xFFu : 0xFFFFFFFFu, b.getFunctionLevelArg())
            << c.function << ": the low 8 bits";
    }
}

// The shared part of every control in the samples below.
void setBase(InterfaceControl &control)
{
    control.pageId = 3;
    control.geometry = QRect(1, 2, 30, 40);
    control.key = QStringLiteral("k");
    control.caption = QStringLiteral("c");
    control.skinName = QStringLiteral("s");
}

// Right 0x1E (30) and bottom 0x29 (41) come from QRect(1,2,30,40), since QRect's right is left +
// width − 1 and its bottom is top + height − 1.
const char *const baseHex = "00000003"                            // page
                            "00000001 00000002 0000001E 00000029" // left, top, right, bottom
                            "00000002 006B 00000002 0063 00000002 0073";

TEST(InterfaceButton, StreamFormsByFunction)
{
    struct Case
    {
        int function;
        const char *arguments;
    };
    // After the function byte, only that function's arguments are written. Function 3 writes the
    // page id 0x21, transition 04 and duration 0x384 (900). Functions 1, 2 and 7 write the
    // transition and duration. Function 6 writes one byte. Functions 0, 4, 5 and 8 write nothing.
    for (const Case &c : {Case{3, "00000021 04 00000384"}, Case{1, "04 00000384"},
                          Case{2, "04 00000384"}, Case{7, "04 00000384"}, Case{6, "80"},
                          Case{5, ""}, Case{0, ""}, Case{4, ""}, Case{8, ""}}) {
        InterfaceButton b;
        setBase(b);
        b.optionId = 1;
        b.optionCode = 2;
        b.optionValueA = 3;
        b.optionValueB = 4;
        b.function = static_cast<ButtonFunction>(c.function);
        // functionArg holds either the page id or the level. SetLevel writes it as a single byte,
        // so 0x80 appears as "80"; function 3 writes 0x21 as four bytes.
        b.functionArg = c.function == 6 ? 0x80 : 0x21;
        b.transition = Interface::PageTransition(4);
        b.transitionDuration = 900;
        b.irSlotId = 9;
        b.fontSize = 17;
        b.wordWrap = true;
        b.captionTextHorizontalAlignment = 1;
        b.captionTextVerticalAlignment = 32;
        const QByteArray expected =
            hexBytes(baseHex) + hexBytes("00000001 02 00000003 00000004")
            + hexBytes(QByteArray::number(c.function, 16).rightJustified(2, '0').constData())
            + hexBytes(c.arguments) + hexBytes("09 00000011 01 00000001 00000020");
        EXPECT_TRUE(sameBytes(expected, ModelTest::savedBytes(b))) << c.function;

        InterfaceButton loaded;
        ModelTest::loadBytes(loaded, expected, CurrentVersion);
        // Loading the expected bytes and saving again must reproduce them exactly for every
        // function.
        EXPECT_EQ(expected, ModelTest::savedBytes(loaded)) << c.function;
    }
}

// A button of an older layout: no function, the word-wrap part as given, alignments when
// asked for.
QByteArray oldButtonBytes(const std::function<void(OutStream &)> &wordWrap, bool alignments)
{
    return binaryBytes([&](OutStream &out) {
        InterfaceButton base;
        setBase(base);
        // The qualified call runs InterfaceControl's own save rather than the button's override,
        // so only the shared part is written.
        static_cast<const InterfaceControl &>(base).InterfaceControl::save(out);
        // The test below expects irSlotId 7 and skinName "s" from these bytes. Either field would
        // come out wrong if a field before it were misread.
        out << 0xFFFFFFFFu << std::uint8_t(0) << 500u << 200u << std::uint8_t(0) << std::uint8_t(7)
            << 16u;
        wordWrap(out);
        if (alignments)
            out << std::int32_t(1) << std::int32_t(32);
    });
}

TEST(InterfaceButton, WordWrapAndAlignmentsByVersion)
{
    auto byte = [](std::uint8_t value) { return [value](OutStream &out) { out << value; }; };
    auto flag = [](bool value) { return [value](OutStream &out) { out << value; }; };
    struct Case
    {
        const char *what;
        std::uint16_t version;
        QByteArray bytes;
        bool before;
        bool after;
        std::int32_t horizontal;
    };
    // At 50 the word wrap is a byte: 0 and 2 give false, 1 gives true, and 7 leaves whatever value
    // was there. From 51 it is a bool. Alignments are read from 79; before that they default to
    // horizontal 4 and vertical 128.
    const std::vector<Case> cases = {
        {"50: byte 0", 50, oldButtonBytes(byte(0), false), true, false, 4},
        {"50: byte 1", 50, oldButtonBytes(byte(1), false), false, true, 4},
        {"50: byte 2", 50, oldButtonBytes(byte(2), false), true, false, 4},
        {"50: byte 7 leaves the field", 50, oldButtonBytes(byte(7), false), true, true, 4},
        {"50: byte 7 leaves the default", 50, oldButtonBytes(byte(7), false), false, false, 4},
        {"51: a bool", 51, oldButtonBytes(flag(true), false), false, true, 4},
        {"78: no alignments", 78, oldButtonBytes(flag(false), false), true, false, 4},
        {"79: alignments", 79, oldButtonBytes(flag(false), true), true, false, 1},
    };
    for (const Case &c : cases) {
        InterfaceButton b;
        // The field is preset so that a load which skips it can be told apart from one that writes
        // it.
        b.wordWrap = c.before;
        ModelTest::loadBytes(b, c.bytes, c.version);
        EXPECT_EQ(c.after, b.wordWrap) << c.what;
        EXPECT_EQ(c.horizontal, b.captionTextHorizontalAlignment) << c.what;
        EXPECT_EQ(c.horizontal == 1 ? 32 : 128, b.captionTextVerticalAlignment) << c.what;
        EXPECT_EQ(7, b.irSlotId) << c.what;
        EXPECT_EQ(QStringLiteral("s"), b.skinName) << c.what;
    }
}

// ---------------------------------------------------------------------------------------
// Sliders

TEST(InterfaceSlider, SetUnit)
{
    InterfaceSlider s;
    // RawUnit fixes 0..255 and clears the text, PercentUnit fixes 0..100 with "%", and CustomUnit
    // keeps the range and text that are already there.
    EXPECT_EQ(InterfaceSlider::PercentUnit, s.getUnit());
    s.setUnit(InterfaceSlider::RawUnit);
    EXPECT_EQ(0, s.minimum);
    EXPECT_EQ(255, s.maximum);
    EXPECT_TRUE(s.unitText.isEmpty());

    s.minimum = 10;
    s.maximum = 20;
    s.unitText = QStringLiteral("V");
    s.setUnit(InterfaceSlider::CustomUnit);
    EXPECT_EQ(InterfaceSlider::CustomUnit, s.getUnit());
    EXPECT_EQ(10, s.minimum);
    EXPECT_EQ(20, s.maximum);
    EXPECT_EQ(QStringLiteral("V"), s.unitText);

    s.setUnit(InterfaceSlider::PercentUnit);
    EXPECT_EQ(0, s.minimum);
    EXPECT_EQ(100, s.maximum);
    EXPECT_EQ(QStringLiteral("%"), s.unitText);
}

// The unit byte and range that sliderBytes writes. Unit 0 is custom, 1 raw and 2 percent, as the
// correction cases below show.
struct SliderData
{
    std::uint8_t unit;
    QString unitText;
    std::int32_t minimum;
    std::int32_t maximum;
};

// A slider of the given version's layout.
QByteArray sliderBytes(const SliderData &d, std::uint16_t version)
{
    return binaryBytes([&](OutStream &out) {
        InterfaceSlider base;
        setBase(base);
        static_cast<const InterfaceControl &>(base).InterfaceControl::save(out);
        out << false << d.unit << d.unitText << d.minimum << d.maximum << std::int32_t(0);
        if (version >= 53)
            out << std::uint8_t(9);
        out << std::uint8_t(1) << std::uint8_t(2) << 11u << 12u;
        if (version <= 50)
            out << std::uint8_t(1);
        else
            out << true;
        out << 0.3 << 6u;
        if (version >= 79)
            out << std::int32_t(1) << std::int32_t(2) << std::int32_t(3) << std::int32_t(4);
    });
}

TEST(InterfaceSlider, UnitCorrectionsOnLoad)
{
    struct Case
    {
        const char *what;
        std::uint16_t version;
        SliderData data;
        int unit;
        QString unitText;
    };
    const QString percent = QStringLiteral("%");
    // At 82 a percent slider's text is forced to "%", and from 83 the stored text is kept.
    // Whatever the version, a custom 0..100 slider with "%" becomes percent, and a custom 0..255
    // slider with empty text becomes raw. Any other text, or a minimum of 1, keeps it custom.
    const std::vector<Case> cases = {
        {"82: a percent slider's text is %", 82, {2, "x", 0, 100}, 2, percent},
        {"83: the stored text is kept", 83, {2, "x", 0, 100}, 2, "x"},
        {"a custom 0..100 % is percent", 146, {0, percent, 0, 100}, 2, percent},
        {"a custom 0..255 without text is raw", 146, {0, "", 0, 255}, 1, ""},
        {"another text stays custom", 146, {0, "%%", 0, 100}, 0, "%%"},
        {"the text is compared by case", 146, {0, "X", 0, 255}, 0, "X"},
        {"minimum 1 stays custom", 146, {0, percent, 1, 100}, 0, percent},
        {"minimum 1 stays custom (raw)", 146, {0, "", 1, 255}, 0, ""},
        {"an old custom slider is corrected too", 40, {0, percent, 0, 100}, 2, percent},
    };
    for (const Case &c : cases) {
        InterfaceSlider s;
        ModelTest::loadBytes(s, sliderBytes(c.data, c.version), c.version);
        EXPECT_EQ(c.unit, s.getUnit()) << c.what;
        EXPECT_EQ(c.unitText, s.unitText) << c.what;
        // The maximum is never rewritten by the correction.
        EXPECT_EQ(c.data.maximum, s.maximum) << c.what;
    }
}

TEST(InterfaceSlider, VersionGates)
{
    const SliderData data{0, QStringLiteral("V"), 5, 50};
    struct Case
    {
        std::uint16_t version;
        std::uint8_t optionCode;
        std::int32_t valueVertical;
    };
    for (const Case &c :
         {Case{50, 0, 128}, Case{52, 0, 128}, Case{53, 9, 128}, Case{78, 9, 128}, Case{79, 9, 4}}) {
        InterfaceSlider s;
        ModelTest::loadBytes(s, sliderBytes(data, c.version), c.version);
        EXPECT_EQ(c.optionCode, s.optionCode) << c.version;
        EXPECT_EQ(c.valueVertical, s.valueTextVerticalAlignment) << c.version;
        // The word wrap reads true both from the byte 1 written up to 50 and from the bool written
        // later.
        EXPECT_TRUE(s.wordWrap) << c.version;
        EXPECT_EQ(1, s.irSlotIdIncrement) << c.version;
        EXPECT_EQ(2, s.irSlotIdDecrement) << c.version;
        EXPECT_EQ(6u, s.spacing) << c.version;
    }
}

// ---------------------------------------------------------------------------------------
// All kinds

std::unique_ptr<InterfaceControl> makeControl(std::uint32_t tag)
{
    // dynamic_cast gives null when the tag builds something that is not a control. KindsTable
    // asserts on that before using the result.
    return std::unique_ptr<InterfaceControl>(
        dynamic_cast<InterfaceControl *>(TagRegistry::makeObject(tag)));
}

TEST(InterfaceControl, KindsTable)
{
    struct Case
    {
        std::uint32_t tag;
        int controlType;
        int itemType;
    };
    // Control types 1 to 4 map to the same themed item type, while 5 maps to 6 and 6 maps to 7.
    // Types 0 and 7 have no item type.
    for (const Case &c : {Case{138, 1, 1}, Case{139, 2, 2}, Case{140, 3, 3}, Case{141, 4, 4},
                          Case{142, 5, 6}, Case{143, 6, 7}}) {
        const std::unique_ptr<InterfaceControl> control = makeControl(c.tag);
        ASSERT_TRUE(control) << c.tag;
        EXPECT_EQ(c.tag, control->getInstanceTag());
        EXPECT_EQ(c.controlType, control->getControlType()) << c.tag;
        EXPECT_EQ(c.itemType, InterfaceControl::themedItemType(control->getControlType())) << c.tag;
        // A fresh control belongs to no page and has a null geometry.
        EXPECT_EQ(0xFFFFFFFFu, control->pageId);
        EXPECT_TRUE(control->geometry.isNull());
    }
    EXPECT_EQ(Interface::NoItemType, InterfaceControl::themedItemType(0));
    EXPECT_EQ(Interface::NoItemType, InterfaceControl::themedItemType(7));
}

TEST(InterfaceControl, IrSlotsByKindAndAction)
{
    struct Case
    {
        std::uint32_t tag;
        std::uint8_t pressed;
        std::uint8_t increment;
        std::uint8_t decrement;
    };
    for (const Case &c :
         {Case{138, 1, 255, 255}, Case{139, 255, 2, 3}, Case{140, 255, 255, 255},
          Case{141, 255, 255, 255}, Case{142, 255, 255, 255}, Case{143, 255, 255, 255}}) {
        const std::unique_ptr<InterfaceControl> control = makeControl(c.tag);
        // Each action from 0 to 4 is given its own number as a slot, so a kept slot shows which
        // action it belongs to.
        for (int action = 0; action <= 4; ++action)
            control->setIrSlotId(static_cast<Interface::Action>(action),
                                 static_cast<std::uint8_t>(action));
        // Only the button keeps Pressed (1), and only the slider keeps Increment (2) and Decrement
        // (3). Every other combination, and action 4 for every kind, reads 255.
        EXPECT_EQ(c.pressed, control->getIrSlotId(Interface::Pressed)) << c.tag;
        EXPECT_EQ(c.increment, control->getIrSlotId(Interface::Increment)) << c.tag;
        EXPECT_EQ(c.decrement, control->getIrSlotId(Interface::Decrement)) << c.tag;
        EXPECT_EQ(255, control->getIrSlotId(static_cast<Interface::Action>(4))) << c.tag;
    }
}

TEST(InterfaceControl, DuplicateDropsIrSlotsWhereCloneKeepsThem)
{
    for (const std::uint32_t tag : {138u, 139u, 140u, 141u, 142u, 143u}) {
        const std::unique_ptr<InterfaceControl> control = makeControl(tag);
        setBase(*control);
        control->setObjectId(12);
        for (int action = 1; action <= 3; ++action)
            control->setIrSlotId(static_cast<Interface::Action>(action), 4);

        const std::unique_ptr<InterfaceControl> duplicate(control->duplicate());
        const std::unique_ptr<Archive::ObjectBase> clone(control->clone());
        // Both copies come out without an object id.
        EXPECT_EQ(0xFFFFFFFFu, duplicate->getObjectId()) << tag;
        EXPECT_EQ(0xFFFFFFFFu, clone->getObjectId()) << tag;
        EXPECT_EQ(tag, duplicate->getInstanceTag());
        // A clone saves to the same bytes as the original and keeps its IR slots.
        EXPECT_EQ(ModelTest::savedBytes(*control), ModelTest::savedBytes(*clone)) << tag;
        for (int action = 1; action <= 3; ++action) {
            const auto a = static_cast<Interface::Action>(action);
            // A duplicate drops every IR slot to 255.
            EXPECT_EQ(255, duplicate->getIrSlotId(a)) << tag << " action " << action;
            EXPECT_EQ(control->getIrSlotId(a),
                      static_cast<InterfaceControl *>(clone.get())->getIrSlotId(a));
        }
        // Apart from the IR slots a duplicate is the same control.
        for (int action = 1; action <= 3; ++action)
            duplicate->setIrSlotId(static_cast<Interface::Action>(action), 4);
        // Once the slots are restored the saved bytes match, so the IR slots are the only
        // difference between a duplicate and the original.
        EXPECT_EQ(ModelTest::savedBytes(*control), ModelTest::savedBytes(*duplicate)) << tag;
    }
}

TEST(InterfaceControl, IdString)
{
    InterfaceLabel label;
    // The id string is "control" followed by the object id in decimal, and the unset 0xFFFFFFFF
    // shows as 4294967295.
    EXPECT_EQ(QStringLiteral("control4294967295"), label.idString());
    label.setObjectId(37);
    EXPECT_EQ(QStringLiteral("control37"), label.idString());
}

// Each kind with every field away from its default.
std::vector<std::shared_ptr<InterfaceControl>> sampleControls()
{
    auto button = std::make_shared<InterfaceButton>();
    button->setFunction(Interface::GoToPage);
    button->setFunctionPageIdArg(8);
    button->irSlotId = 3;
    button->fontSize = 20;
    button->wordWrap = true;
    auto slider = std::make_shared<InterfaceSlider>();
    slider->optionFlag = true;
    slider->setUnit(InterfaceSlider::RawUnit);
    slider->minimum = 2;
    slider->optionValue = -3;
    slider->optionCode = 4;
    slider->irSlotIdIncrement = 5;
    slider->irSlotIdDecrement = 6;
    slider->captionFontSize = 7;
    slider->valueFontSize = 8;
    slider->handleSize = 0.5;
    slider->spacing = 9;
    slider->valueTextVerticalAlignment = 64;
    auto picker = std::make_shared<InterfaceColourPicker>();
    picker->colour = QStringLiteral("#0a0b0c");
    picker->optionColour = QStringLiteral("#000000");
    picker->captionFontSize = 12;
    picker->spacing = 2;
    auto keypad = std::make_shared<InterfaceKeypad>();
    keypad->optionValue = 9;
    keypad->optionFlag = false;
    keypad->displayTextStyle = Interface::RaisedText;
    keypad->buttonTextStyle = Interface::SunkenText;
    auto label = std::make_shared<InterfaceLabel>();
    label->fontSize = 30;
    label->wordWrap = true;
    auto clock = std::make_shared<InterfaceClock>();
    clock->optionValue = 2;
    clock->captionFontSize = 13;
    clock->spacing = 1;
    std::vector<std::shared_ptr<InterfaceControl>> all = {button, slider, picker,
                                                          keypad, label,  clock};
    for (const auto &control : all) {
        setBase(*control);
        control->setIrSlotId(Interface::Pressed, 3);
    }
    return all;
}

TEST(InterfaceControl, EveryKindRoundTripsInBothForms)
{
    for (const auto &original : sampleControls()) {
        const std::uint32_t tag = original->getInstanceTag();
        // Differing from a fresh control is checked first, so a round trip cannot pass by silently
        // producing defaults.
        EXPECT_NE(ModelTest::savedBytes(*makeControl(tag)), ModelTest::savedBytes(*original))
            << tag << ": every sample differs from a new control";
        // The factory builds an empty control of the same tag to load into.
        expectRoundTripsInBothForms<InterfaceControl>(*original,
                                                      [tag] { return makeControl(tag); });
    }
}

TEST(InterfaceControl, OwnFieldsOfTheSmallerKinds)
{
    struct Case
    {
        std::size_t index; // in sampleControls
        const char *ownHex;
    };
    // Indices 2 to 5 are the colour picker, keypad, label and clock. Each own part ends with
    // 00000004 00000080, the default horizontal 4 and vertical 128 alignments. The label's
    // 0000001E 01 is font size 30 followed by word wrap true.
    const std::vector<Case> cases = {
        {2, "0000000E 0023003000610030006200300063" // colour
            "0000000E 0023003000300030003000300030" // option colour
            "0000000C 00 00000002 00000004 00000080"},
        {3, "00000009 00 02 03 00000004 00000080"},
        {4, "0000001E 01 00000004 00000080"},
        {5, "00000002 0000000D 00000001 00000004 00000080"},
    };
    const auto controls = sampleControls();
    for (const Case &c : cases) {
        const InterfaceControl &control = *controls[c.index];
        EXPECT_TRUE(
            sameBytes(hexBytes(baseHex) + hexBytes(c.ownHex), ModelTest::savedBytes(control)))
            << control.getInstanceTag();
    }
}

TEST(InterfaceControl, AlignmentsAndOptionColourByVersion)
{
    // A colour picker of version 52: no option colour, no alignments.
    const QByteArray picker = binaryBytes([](OutStream &out) {
        InterfaceColourPicker base;
        setBase(base);
        static_cast<const InterfaceControl &>(base).InterfaceControl::save(out);
        // The written fields are the colour, 11u, true and 6u; there is no option colour and there
        // are no alignments.
        out << QStringLiteral("#010203") << 11u << true << 6u;
    });
    InterfaceColourPicker p;
    ModelTest::loadBytes(p, picker, 52);
    // With no option colour in the data, the field keeps "#ffffff".
    EXPECT_EQ(QStringLiteral("#ffffff"), p.optionColour);
    EXPECT_TRUE(p.wordWrap);
    EXPECT_EQ(4, p.captionTextHorizontalAlignment);

    // Keypads, labels and clocks of version 78 have no alignments either.
    for (const auto &control : sampleControls()) {
        const std::uint32_t tag = control->getInstanceTag();
        // Tags below 141 (button, slider, picker) are skipped, since their older layouts are
        // covered elsewhere.
        if (tag < 141)
            continue;
        control->setObjectId(0);
        QByteArray bytes = ModelTest::savedBytes(*control);
        // The last eight bytes are the two four-byte alignments. The samples leave those at their
        // defaults, so a load at 78 that skips them and uses the defaults saves back to the same
        // bytes.
        bytes.chop(8); // the two alignments
        const std::unique_ptr<InterfaceControl> loaded = makeControl(tag);
        ModelTest::loadBytes(*loaded, bytes, 78);
        EXPECT_EQ(ModelTest::savedBytes(*control), ModelTest::savedBytes(*loaded)) << tag;
    }
}

// ---------------------------------------------------------------------------------------
// Themes

TEST(InterfaceControl, ThemedKeysOfEachKind)
{
    struct Case
    {
        std::uint32_t tag;
        Interface::ThemedItemType itemType;
        std::vector<const char *> keys;
    };
    // Lists, for each kind, every key a theme default can set; each must change the control on its
    // own.
    const std::vector<Case> cases = {
        {138,
         Interface::ButtonItem,
         {"fontSize", "captionTextHorizontalAlignment", "captionTextVerticalAlignment",
          "wordWrap"}},
        {139,
         Interface::SliderItem,
         {"captionFontSize", "valueFontSize", "wordWrap", "handleSize", "spacing",
          "captionTextHorizontalAlignment", "captionTextVerticalAlignment",
          "valueTextHorizontalAlignment", "valueTextVerticalAlignment"}},
        {140,
         Interface::ColourPickerItem,
         {"captionFontSize", "captionTextHorizontalAlignment", "captionTextVerticalAlignment",
          "wordWrap", "spacing"}},
        {141,
         Interface::KeypadItem,
         {"displayTextStyle", "buttonTextStyle", "captionTextHorizontalAlignment",
          "captionTextVerticalAlignment"}},
        {142,
         Interface::LabelItem,
         {"fontSize", "captionTextHorizontalAlignment", "captionTextVerticalAlignment",
          "wordWrap"}},
        {143,
         Interface::ClockItem,
         {"captionFontSize", "captionTextHorizontalAlignment", "captionTextVerticalAlignment",
          "spacing"}},
    };
    for (const Case &c : cases) {
        const QByteArray untouched = ModelTest::savedBytes(*makeControl(c.tag));
        // Defaults of other item types and of keys that are not themed change nothing.
        InterfaceTheme unrelated;
        // The same keys filed under PageSwitcherItem belong to another item type and must be
        // ignored.
        for (const char *key : c.keys)
            unrelated.setDefaultItemProperty(Interface::PageSwitcherItem, QLatin1String(key), 2);
        // These keys are not themed even under the control's own item type.
        for (const char *key : {"caption", "key", "skinName", "geometry", "pageId"})
            unrelated.setDefaultItemProperty(c.itemType, QLatin1String(key), 2);
        const std::unique_ptr<InterfaceControl> control = makeControl(c.tag);
        control->initialiseFromTheme(&unrelated, nullptr);
        EXPECT_EQ(untouched, ModelTest::savedBytes(*control)) << c.tag;

        // Each themed key alone changes the control, and a theme with the control's own
        // values as defaults changes nothing.
        for (const char *key : c.keys) {
            InterfaceTheme theme;
            theme.setDefaultItemProperty(c.itemType, QLatin1String(key), 2);
            const std::unique_ptr<InterfaceControl> themed = makeControl(c.tag);
            themed->initialiseFromTheme(&theme, nullptr);
            EXPECT_NE(untouched, ModelTest::savedBytes(*themed)) << c.tag << " " << key;
            // A second change from this theme to an empty one keeps the value.
            const InterfaceTheme empty;
            const QByteArray themedBytes = ModelTest::savedBytes(*themed);
            // Here the old theme's default equals the control's value, but the new theme has no
            // default for it, so the value stays and is not reset.
            themed->initialiseFromTheme(&empty, &theme);
            EXPECT_EQ(themedBytes, ModelTest::savedBytes(*themed)) << c.tag << " " << key;
        }
    }
}

TEST(InterfaceControl, ThemeChangeFollowsTheRule)
{
    InterfaceTheme oldTheme;
    oldTheme.setDefaultItemProperty(Interface::SliderItem, QStringLiteral("captionFontSize"), 11);
    oldTheme.setDefaultItemProperty(Interface::SliderItem, QStringLiteral("valueFontSize"), 11);
    oldTheme.setDefaultItemProperty(Interface::SliderItem, QStringLiteral("handleSize"), 0.2);
    InterfaceTheme newTheme;
    newTheme.setDefaultItemProperty(Interface::SliderItem, QStringLiteral("captionFontSize"), 14);
    newTheme.setDefaultItemProperty(Interface::SliderItem, QStringLiteral("valueFontSize"), 15);
    newTheme.setDefaultItemProperty(Interface::SliderItem, QStringLiteral("handleSize"), 0.4);
    newTheme.setDefaultItemProperty(Interface::SliderItem, QStringLiteral("spacing"), 3);

    InterfaceSlider s;
    s.valueFontSize = 12; // changed by the user
    // valueFontSize 12 differs from the old default 11 and stays. The untouched captionFontSize
    // and handleSize take the new 14 and 0.4.
    s.initialiseFromTheme(&newTheme, &oldTheme);
    EXPECT_EQ(14u, s.captionFontSize);
    EXPECT_EQ(12u, s.valueFontSize);
    EXPECT_EQ(0.4, s.handleSize);
    // spacing keeps 6 because the old theme had no spacing default, even though the new theme
    // gives 3.
    EXPECT_EQ(6u, s.spacing) << "the old theme had no spacing default";

    InterfaceKeypad k;
    InterfaceTheme styles;
    styles.setDefaultItemProperty(Interface::KeypadItem, QStringLiteral("displayTextStyle"),
                                  QVariant::fromValue(Interface::OutlineText));
    // A plain integer 3 is accepted as well as the enum QVariant and yields SunkenText.
    styles.setDefaultItemProperty(Interface::KeypadItem, QStringLiteral("buttonTextStyle"), 3);
    k.initialiseFromTheme(&styles, nullptr);
    EXPECT_EQ(Interface::OutlineText, k.displayTextStyle);
    EXPECT_EQ(Interface::SunkenText, k.buttonTextStyle);
}

// Records the tag of whichever control overload ran and 0 for every other overload. It starts at 1
// so that a control that visits nothing fails the check.
class KindVisitor : public InterfaceObjectVisitor
{
public:
    void visit(const InterfaceConfiguration &) override { seen = 0; }
    void visit(const InterfacePage &) override { seen = 0; }
    void visit(const InterfaceButton &) override { seen = 138; }
    void visit(const InterfaceSlider &) override { seen = 139; }
    void visit(const InterfaceColourPicker &) override { seen = 140; }
    void visit(const InterfaceKeypad &) override { seen = 141; }
    void visit(const InterfaceLabel &) override { seen = 142; }
    void visit(const InterfaceClock &) override { seen = 143; }
    void visit(const InterfacePageSwitcher &) override { seen = 0; }

    std::uint32_t seen = 1;
};

TEST(InterfaceControl, AcceptVisitsTheKind)
{
    for (const std::uint32_t tag : {138u, 139u, 140u, 141u, 142u, 143u}) {
        KindVisitor visitor;
        const std::unique_ptr<InterfaceControl> control = makeControl(tag);
        const RenderableInterfaceObject &renderable = *control;
        // Through the base reference, accept must reach the overload of the control's own kind.
        renderable.accept(visitor);
        EXPECT_EQ(tag, visitor.seen);
    }
}

} // namespace
