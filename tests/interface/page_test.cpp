/*
 * Tests InterfacePage and InterfacePageSwitcher: their defaults, their small editing methods,
 * their exact binary layouts, round trips through the binary and text forms, and loading of older
 * archive versions whose layouts lacked or carried extra fields. The last part covers the theme
 * rule of ThemedInterfaceObject::canSetPropertyToNewThemeValue. It then covers
 * InterfacePageSwitcher::initialiseFromTheme, which applies that rule key by key. A new theme's
 * default is taken when there is no old theme, or when the current value still equals the old
 * theme's default. twoStopGradient supplies the named gradient that pages, switchers and theme
 * defaults all use, so the tests rely on gradients comparing by value.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../frelm_core/byte_compare.h"
#include "frelm_core/tag_registry.h"
#include "interface/interface_page.h"
#include "interface/interface_theme.h"
#include "interface_test_support.h"

using namespace InterfaceTest;

namespace {

Gradient twoStopGradient(const QString &name)
{
    GradientStops stops;
    stops.insert(GradientStop{0.0, RGBData{1, 2, 3, 255, 128, 0x1F}});
    stops.insert(GradientStop{1.0, RGBData{4, 5, 6, 255, 128, 0x1F}});
    Gradient gradient;
    gradient.setName(name);
    gradient.setStops(stops);
    return gradient;
}

// ---------------------------------------------------------------------------------------
// Pages

TEST(InterfacePage, Defaults)
{
    // 0xFFFFFFFF is the default for the option ids, gradient style, switcher and configuration.
    // The colour is empty, the gradient null, and the instance tag 145.
    const InterfacePage page;
    EXPECT_EQ(0u, page.number);
    EXPECT_EQ(0xFFFFFFFFu, page.optionIdA);
    EXPECT_TRUE(page.backgroundColour.isEmpty());
    EXPECT_TRUE(page.backgroundGradient.isNull());
    EXPECT_EQ(0xFFFFFFFFu, page.gradientStyle);
    EXPECT_EQ(0xFFFFFFFFu, page.optionIdB);
    EXPECT_EQ(2, page.optionCode);
    EXPECT_TRUE(page.controlIds.empty());
    EXPECT_EQ(0xFFFFFFFFu, page.pageSwitcherId);
    EXPECT_EQ(0xFFFFFFFFu, page.configurationId);
    EXPECT_TRUE(page.navigationButtons.buttons.empty());
    EXPECT_EQ(145u, page.getInstanceTag());
}

// The page holds either a colour or a gradient. Setting a gradient clears the colour and sets the
// style to 0 when it was 0xFFFFFFFF, keeping any other style. Setting a colour nulls the gradient
// and resets the style to 0xFFFFFFFF. A null gradient falls back to the colour #ffffff, yet still
// sets style 0.
TEST(InterfacePage, BackgroundIsAColourOrAGradient)
{
    InterfacePage page;
    page.setBackgroundGradient(twoStopGradient(QStringLiteral("g")));
    EXPECT_EQ(0u, page.gradientStyle);
    EXPECT_TRUE(page.backgroundColour.isEmpty());

    page.gradientStyle = 3;
    page.setBackgroundGradient(twoStopGradient(QStringLiteral("h")));
    EXPECT_EQ(3u, page.gradientStyle) << "a style the page has stays";

    page.setBackgroundColour(QStringLiteral("#b2b2b2"));
    EXPECT_TRUE(page.backgroundGradient.isNull());
    EXPECT_EQ(0xFFFFFFFFu, page.gradientStyle);
    EXPECT_EQ(QStringLiteral("#b2b2b2"), page.backgroundColour);

    page.setBackgroundGradient(Gradient());
    EXPECT_EQ(QStringLiteral("#ffffff"), page.backgroundColour) << "a null gradient: white";
    EXPECT_EQ(0u, page.gradientStyle);
}

// An id that is not in the set is ignored.
TEST(InterfacePage, RemoveControl)
{
    InterfacePage page;
    page.controlIds = {4, 9};
    page.removeControl(4);
    page.removeControl(77);
    EXPECT_EQ((std::set<std::uint32_t>{9}), page.controlIds);
}

// The control ids are given as {9, 4} but held in a std::set, so they are written in ascending
// order. The gradient call leaves the background colour null.
InterfacePage samplePage()
{
    InterfacePage page;
    page.name = QStringLiteral("P");
    page.number = 5;
    page.optionIdA = 1;
    page.setBackgroundGradient(twoStopGradient(QStringLiteral("g")));
    page.optionIdB = 2;
    page.optionCode = 7;
    page.controlIds = {9, 4};
    page.pageSwitcherId = 3;
    page.configurationId = 6;
    page.optionText = QStringLiteral("t");
    page.navigationButtons.position = Interface::Left;
    page.navigationButtons.styleCode = 2;
    page.navigationButtons.buttons = {1, 0xFE};
    return page;
}

// The colour is written as a null string because setting the gradient cleared it. The option code
// takes a single byte, and the navigation buttons sit inside their own tag frame.
TEST(InterfacePage, StreamForm)
{
    EXPECT_TRUE(sameBytes(hexBytes("00000002 0050" // name
                                   "00000005"      // number
                                   "00000001"      // option A
                                   "FFFFFFFF"      // colour: none
                                   "00000002 0067" // gradient name
                                   "00000002"      // two stops
                                   "0000000000000000 FF010203"
                                   "3FF0000000000000 FF040506"
                                   "00000000"                         // gradient style
                                   "00000002"                         // option B
                                   "07"                               // option code
                                   "0009 00000002 00000004 00000009"  // controls
                                   "00000003 00000006"                // switcher, configuration
                                   "00000002 0074"                    // option text
                                   "0090 04 02 0006 00000002 01 FE"), // navigation buttons
                          ModelTest::savedBytes(samplePage())));
}

TEST(InterfacePage, RoundTripInBothForms)
{
    InterfacePage original = samplePage();
    // The text form does not tell a null text from an empty one.
    original.backgroundColour = QLatin1String("");
    // The binary reload, the text reload and a clone must each save exactly the bytes of the
    // original.
    expectRoundTripsInBothForms(original);
}

// A page of an older layout: name "N", then the number part as given, then the rest.
QByteArray oldPageBytes(const std::function<void(OutStream &)> &numberPart)
{
    // After the number part, the fields follow the current order: option A, colour #123456, a null
    // gradient, style, option B, a one-byte option code, controls {8}, switcher, configuration 4
    // and an empty option text. The tagged navigation buttons come last.
    return binaryBytes([&](OutStream &out) {
        out << QStringLiteral("N");
        numberPart(out);
        out << 1u << QStringLiteral("#123456") << Gradient() << 0xFFFFFFFFu << 2u << std::uint8_t(2)
            << std::set<std::uint32_t>{8} << 0xFFFFFFFFu << 4u << QString();
        out.writeStartTag(144, true);
        out << std::uint8_t(1) << std::uint8_t(0) << std::vector<std::uint8_t>();
        out.writeEndTag(144);
    });
}

// Version 2 has only a signed value where the number goes, leaving number 0. Versions 3 and 40
// have the number followed by a signed value, and version 41 has the number alone. Every case must
// still read all later fields and the nested buttons correctly.
TEST(InterfacePage, VersionGates)
{
    struct Case
    {
        std::uint16_t version;
        QByteArray bytes;
        std::uint32_t number;
    };
    const std::vector<Case> cases = {
        {2, oldPageBytes([](OutStream &out) { out << std::int32_t(-1); }), 0},
        {3, oldPageBytes([](OutStream &out) { out << 7u << std::int32_t(-1); }), 7},
        {40, oldPageBytes([](OutStream &out) { out << 7u << std::int32_t(-1); }), 7},
        {41, oldPageBytes([](OutStream &out) { out << 7u; }), 7},
    };
    for (const Case &c : cases) {
        InterfacePage page;
        ModelTest::loadBytes(page, c.bytes, c.version);
        EXPECT_EQ(c.number, page.number) << c.version;
        EXPECT_EQ(QStringLiteral("#123456"), page.backgroundColour) << c.version;
        EXPECT_EQ((std::set<std::uint32_t>{8}), page.controlIds) << c.version;
        EXPECT_EQ(4u, page.configurationId) << c.version;
        EXPECT_EQ(Interface::Top, page.navigationButtons.position) << c.version;
    }
}

// ---------------------------------------------------------------------------------------
// Page switchers

TEST(InterfacePageSwitcher, Defaults)
{
    // The instance tag is 146. The default gradient is checked in its stream form, since it has no
    // name and fixed stops.
    const InterfacePageSwitcher s;
    EXPECT_EQ(Interface::NoPosition, s.position);
    EXPECT_EQ(3, s.styleCode);
    EXPECT_EQ(0xFFFFFFFFu, s.configurationId);
    EXPECT_EQ(0.5, s.backgroundOpacity);
    EXPECT_EQ(11u, s.buttonFontSize);
    EXPECT_EQ(QStringLiteral("DejaVu Sans"), s.fontFamily);
    EXPECT_EQ(QStringLiteral("#b2b2b2"), s.buttonTextColour);
    EXPECT_EQ(QStringLiteral("#4682B4"), s.buttonHighlight);
    EXPECT_EQ(0.5, s.buttonHighlightOpacity);
    EXPECT_TRUE(s.showPageNames);
    EXPECT_FALSE(s.showTime);
    EXPECT_FALSE(s.showDate);
    EXPECT_EQ(QStringLiteral("hh:mm"), s.timeFormat);
    EXPECT_EQ(QStringLiteral("d/M/yyyy"), s.dateFormat);
    EXPECT_TRUE(s.dateTimeAtEnd);
    EXPECT_EQ(11u, s.dateTimeFontSize);
    EXPECT_EQ(146u, s.getInstanceTag());
    // The default background in its stream form: black, dark grey at 0.3, black, with
    // alpha 0.
    EXPECT_TRUE(sameBytes(hexBytes("FFFFFFFF 00000003"
                                   "0000000000000000 00000000"
                                   "3FD3333333333333 003F3F3F"
                                   "3FF0000000000000 00000000"),
                          binaryBytes([&](OutStream &out) { out << s.backgroundGradient; })));
}

// Positions 1 and 3 allow 10 pages at orientation 1 and 6 at orientations 2 or 7. Positions 2 and
// 4 are the reverse, 6 at orientation 1 and 10 otherwise. Orientation 0 or any position outside 1
// to 4 gives 0.
TEST(InterfacePageSwitcher, MaxPagesForPosition)
{
    struct Case
    {
        int position;
        int orientation;
        int pages;
    };
    for (const Case &c :
         {Case{1, 1, 10}, Case{3, 1, 10}, Case{1, 2, 6}, Case{3, 2, 6}, Case{2, 1, 6},
          Case{4, 1, 6}, Case{2, 2, 10}, Case{4, 2, 10}, Case{3, 7, 6}, Case{4, 7, 10},
          Case{5, 1, 0}, Case{0, 1, 0}, Case{-1, 2, 0}, Case{1, 0, 0}, Case{2, 0, 0}}) {
        EXPECT_EQ(c.pages, InterfacePageSwitcher::maxPagesForPosition(
                               static_cast<Interface::Position>(c.position),
                               static_cast<Interface::Orientation>(c.orientation)))
            << c.position << ", " << c.orientation;
    }
}

// Without an index, or with 0xFFFFFFFF, addPage appends. Trace: [5], then [5,6], then 7 at 0 gives
// [7,5,6], then 8 at 2 gives [7,5,8,6]. Finally 5 at 99, past the end, gives [7,5,8,6,5].
// indexOfPageId and removePage act on the first match and return its index, or -1 when the id is
// absent.
TEST(InterfacePageSwitcher, PageList)
{
    InterfacePageSwitcher s;
    s.addPage(5);
    s.addPage(6, 0xFFFFFFFFu);
    s.addPage(7, 0);
    s.addPage(8, 2);
    s.addPage(5, 99); // duplicates are allowed
    EXPECT_EQ((std::vector<std::uint32_t>{7, 5, 8, 6, 5}), s.pageIds);
    EXPECT_TRUE(s.containsPage(8));
    EXPECT_FALSE(s.containsPage(9));
    EXPECT_EQ(1, s.indexOfPageId(5));
    EXPECT_EQ(-1, s.indexOfPageId(9));
    EXPECT_EQ(1, s.removePage(5));
    EXPECT_EQ((std::vector<std::uint32_t>{7, 8, 6, 5}), s.pageIds);
    EXPECT_EQ(-1, s.removePage(9));
}

InterfacePageSwitcher sampleSwitcher()
{
    // Every field differs from its default, so the stream form and round trips cover each one.
    InterfacePageSwitcher s;
    s.name = QStringLiteral("S");
    s.number = 2;
    s.position = Interface::Bottom;
    s.styleCode = 1;
    s.pageIds = {4, 3};
    s.configurationId = 9;
    s.backgroundGradient = twoStopGradient(QStringLiteral("g"));
    s.backgroundOpacity = 0.25;
    s.buttonFontSize = 12;
    s.fontFamily = QStringLiteral("F");
    s.buttonTextColour = QStringLiteral("a");
    s.buttonHighlight = QStringLiteral("b");
    s.buttonHighlightOpacity = 1.0;
    s.showPageNames = false;
    s.showTime = true;
    s.showDate = true;
    s.timeFormat = QStringLiteral("h");
    s.dateFormat = QStringLiteral("d");
    s.dateTimeAtEnd = false;
    s.dateTimeFontSize = 13;
    return s;
}

TEST(InterfacePageSwitcher, StreamForm)
{
    // Position, style and the three flags are single bytes, and the page list is written with its
    // element-size prefix and count.
    EXPECT_TRUE(sameBytes(hexBytes("00000002 0053 00000002"          // name, number
                                   "03 01"                           // position, style
                                   "0006 00000002 00000004 00000003" // pages
                                   "00000009"                        // configuration
                                   "00000002 0067 00000002"          // gradient
                                   "0000000000000000 FF010203"
                                   "3FF0000000000000 FF040506"
                                   "3FD0000000000000"            // opacity
                                   "0000000C"                    // button font size
                                   "00000002 0046"               // font family
                                   "00000002 0061 00000002 0062" // text colour, highlight
                                   "3FF0000000000000"            // highlight opacity
                                   "00 01 01"                    // names, time, date
                                   "00000002 0068 00000002 0064" // formats
                                   "00 0000000D"),
                          ModelTest::savedBytes(sampleSwitcher())));
}

TEST(InterfacePageSwitcher, RoundTripInBothForms)
{
    expectRoundTripsInBothForms(sampleSwitcher());
}

// A switcher of an older layout, with or without the name and number, the extra value
// after the page list and the font family.
QByteArray oldSwitcherBytes(bool named, bool extraValue, bool fontFamily)
{
    // The fixed fields give configuration 5 and button font size 14. The optional parts are
    // written only when their flags ask for them.
    return binaryBytes([&](OutStream &out) {
        if (named)
            out << QStringLiteral("S") << 2u;
        out << std::uint8_t(2) << std::uint8_t(0) << std::vector<std::uint32_t>{7};
        if (extraValue)
            out << 0xABCDu;
        out << 5u << Gradient() << 0.75 << 14u;
        if (fontFamily)
            out << QStringLiteral("F");
        out << QStringLiteral("a") << QStringLiteral("b") << 0.5 << true << false << false
            << QStringLiteral("h") << QStringLiteral("d") << true << 11u;
    });
}

// Up to version 3 an extra value follows the page list. The name and number appear from version
// 14, and the font family from version 76. Fields a version lacks keep their earlier values: the
// name stays "kept", the number 99, and the font family its default.
TEST(InterfacePageSwitcher, VersionGates)
{
    struct Case
    {
        std::uint16_t version;
        bool named;
        bool extraValue;
        bool fontFamily;
    };
    for (const Case &c : {Case{3, false, true, false}, Case{4, false, false, false},
                          Case{13, false, false, false}, Case{14, true, false, false},
                          Case{75, true, false, false}, Case{76, true, false, true}}) {
        InterfacePageSwitcher s;
        s.name = QStringLiteral("kept");
        s.number = 99;
        ModelTest::loadBytes(s, oldSwitcherBytes(c.named, c.extraValue, c.fontFamily), c.version);
        EXPECT_EQ(c.named ? QStringLiteral("S") : QStringLiteral("kept"), s.name) << c.version;
        EXPECT_EQ(c.named ? 2u : 99u, s.number) << c.version;
        EXPECT_EQ((std::vector<std::uint32_t>{7}), s.pageIds) << c.version;
        EXPECT_EQ(5u, s.configurationId) << c.version;
        EXPECT_EQ(c.fontFamily ? QStringLiteral("F") : QStringLiteral("DejaVu Sans"), s.fontFamily)
            << c.version;
        EXPECT_EQ(14u, s.buttonFontSize) << c.version;
        EXPECT_EQ(11u, s.dateTimeFontSize) << c.version;
    }
}

// ---------------------------------------------------------------------------------------
// The theme rule

TEST(ThemedInterfaceObject, ThemeRule)
{
    const QString key = QStringLiteral("k");
    const QVariant none;
    struct Case
    {
        const char *what;
        QVariant newDefault;
        bool oldTheme;
        QVariant oldDefault;
        QVariant current;
        bool takes;
    };
    // A new default is taken when there is no old theme, or when the current value equals the old
    // default compared by value, so int 3 matches unsigned 3. It is refused when the current value
    // has changed or the old theme has no default. Whether or not it is taken, output is
    // overwritten with the new default, an invalid QVariant when there is none.
    const std::vector<Case> cases = {
        {"no new default", none, false, none, 3, false},
        {"no old theme: the new default is taken", 5, false, none, 3, true},
        {"still the old default", 5, true, 3, 3, true},
        {"the old default compared across number types", 5, true, 3, 3u, true},
        {"changed away from the old default", 5, true, 3, 4, false},
        {"the old theme has no default", 5, true, none, 3, false},
        {"no new default, old default matches", none, true, 3, 3, false},
    };
    for (const Case &c : cases) {
        InterfaceTheme newTheme;
        InterfaceTheme oldTheme;
        if (c.newDefault.isValid())
            newTheme.setDefaultItemProperty(Interface::LabelItem, key, c.newDefault);
        if (c.oldDefault.isValid())
            oldTheme.setDefaultItemProperty(Interface::LabelItem, key, c.oldDefault);
        QVariant output = QStringLiteral("stale");
        EXPECT_EQ(c.takes, ThemedInterfaceObject::canSetPropertyToNewThemeValue(
                               &newTheme, c.oldTheme ? &oldTheme : nullptr, Interface::LabelItem,
                               key, c.current, output))
            << c.what;
        EXPECT_EQ(c.newDefault, output) << c.what;
    }
    // Another item type's default is not this one's.
    InterfaceTheme theme;
    theme.setDefaultItemProperty(Interface::ButtonItem, key, 5);
    QVariant output;
    EXPECT_FALSE(ThemedInterfaceObject::canSetPropertyToNewThemeValue(
        &theme, nullptr, Interface::LabelItem, key, 3, output));
    // No new theme means no defaults, so nothing is taken.
    EXPECT_FALSE(ThemedInterfaceObject::canSetPropertyToNewThemeValue(
        nullptr, nullptr, Interface::LabelItem, key, 3, output))
        << "no new theme, no defaults";
}

void setSwitcherDefault(InterfaceTheme &theme, const char *key, const QVariant &value)
{
    theme.setDefaultItemProperty(Interface::PageSwitcherItem, QLatin1String(key), value);
}

// Every themed key of a switcher, with values unlike the switcher's defaults.
InterfaceTheme fullSwitcherTheme()
{
    // Each themed value differs from the switcher's default, so a taken key always shows in the
    // result.
    InterfaceTheme theme;
    setSwitcherDefault(theme, "backgroundGradient",
                       QVariant::fromValue(twoStopGradient(QStringLiteral("t"))));
    setSwitcherDefault(theme, "buttonTextColour", QStringLiteral("#010101"));
    setSwitcherDefault(theme, "buttonHighlight", QStringLiteral("#020202"));
    setSwitcherDefault(theme, "backgroundOpacity", 0.1);
    setSwitcherDefault(theme, "buttonFontSize", 20);
    setSwitcherDefault(theme, "buttonHighlightOpacity", 0.2);
    setSwitcherDefault(theme, "showPageNames", false);
    setSwitcherDefault(theme, "showTime", true);
    setSwitcherDefault(theme, "showDate", true);
    setSwitcherDefault(theme, "timeFormat", QStringLiteral("HH"));
    setSwitcherDefault(theme, "dateFormat", QStringLiteral("yy"));
    setSwitcherDefault(theme, "dateTimeAtEnd", false);
    setSwitcherDefault(theme, "dateTimeFontSize", 21);
    // Keys that are not themed: a theme default for them changes nothing.
    setSwitcherDefault(theme, "fontFamily", QStringLiteral("Other"));
    setSwitcherDefault(theme, "position", 2);
    return theme;
}

// With no old theme every themed key is taken and converted to the field's type; for example int
// 20 becomes buttonFontSize 20u. fontFamily and position are not themed and keep their defaults.
TEST(InterfacePageSwitcher, WithoutAnOldThemeEveryThemedKeyIsTaken)
{
    const InterfaceTheme theme = fullSwitcherTheme();
    InterfacePageSwitcher s;
    s.initialiseFromTheme(&theme, nullptr);
    EXPECT_EQ(twoStopGradient(QStringLiteral("t")), s.backgroundGradient);
    EXPECT_EQ(QStringLiteral("#010101"), s.buttonTextColour);
    EXPECT_EQ(QStringLiteral("#020202"), s.buttonHighlight);
    EXPECT_EQ(0.1, s.backgroundOpacity);
    EXPECT_EQ(20u, s.buttonFontSize);
    EXPECT_EQ(0.2, s.buttonHighlightOpacity);
    EXPECT_FALSE(s.showPageNames);
    EXPECT_TRUE(s.showTime);
    EXPECT_TRUE(s.showDate);
    EXPECT_EQ(QStringLiteral("HH"), s.timeFormat);
    EXPECT_EQ(QStringLiteral("yy"), s.dateFormat);
    EXPECT_FALSE(s.dateTimeAtEnd);
    EXPECT_EQ(21u, s.dateTimeFontSize);
    EXPECT_EQ(QStringLiteral("DejaVu Sans"), s.fontFamily);
    EXPECT_EQ(Interface::NoPosition, s.position);
}

TEST(InterfacePageSwitcher, AThemeChangeTakesOnlyWhatStillHoldsTheOldDefault)
{
    InterfaceTheme newTheme = fullSwitcherTheme();
    // With false as the new default, a taken showTime would change the user's true, so a kept
    // value can be told from a taken one.
    setSwitcherDefault(newTheme, "showTime", false);

    // The old theme's gradient equals the switcher's without sharing its data, so only a
    // comparison of the gradients themselves finds them equal.
    Gradient oldGradient;
    oldGradient.setStops(InterfacePageSwitcher().backgroundGradient.stops());
    InterfaceTheme oldTheme;
    setSwitcherDefault(oldTheme, "backgroundGradient", QVariant::fromValue(oldGradient));
    setSwitcherDefault(oldTheme, "buttonTextColour", QStringLiteral("#b2b2b2"));
    setSwitcherDefault(oldTheme, "buttonHighlight", QStringLiteral("#4682b4")); // other case
    setSwitcherDefault(oldTheme, "showTime", false);
    setSwitcherDefault(oldTheme, "timeFormat", QStringLiteral("h:m"));
    setSwitcherDefault(oldTheme, "dateFormat", QStringLiteral("d/M/yyyy"));
    setSwitcherDefault(oldTheme, "buttonFontSize", 11);

    InterfacePageSwitcher s;
    s.showTime = true; // changed by the user
    s.initialiseFromTheme(&newTheme, &oldTheme);
    // The gradient, text colour, date format and font size 11 still held the old defaults and are
    // replaced. The highlight's old default differs only in letter case, so it does not match.
    // showTime was changed by the user, and the old time format h:m is not hh:mm, so these three
    // keep their values.
    EXPECT_EQ(twoStopGradient(QStringLiteral("t")), s.backgroundGradient);
    EXPECT_EQ(QStringLiteral("#010101"), s.buttonTextColour);
    EXPECT_EQ(QStringLiteral("#4682B4"), s.buttonHighlight);
    EXPECT_TRUE(s.showTime);
    EXPECT_EQ(QStringLiteral("hh:mm"), s.timeFormat);
    EXPECT_EQ(QStringLiteral("yy"), s.dateFormat);
    EXPECT_EQ(20u, s.buttonFontSize);
    // No old default: kept.
    EXPECT_EQ(0.5, s.backgroundOpacity);
    EXPECT_TRUE(s.showPageNames);
    EXPECT_EQ(11u, s.dateTimeFontSize);
}

} // namespace
