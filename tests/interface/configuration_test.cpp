/*
 * Tests InterfaceConfiguration and its header: the defaults, the page size derived from the
 * orientation, the font-by-role map, editing of the page list and the page-switcher set, instance
 * ids, visitor dispatch, and saving and loading. Fixtures come from sampleConfiguration, and older
 * layouts are built with headerBytes and configurationBytes. The support helpers carry data
 * between the two directions. ModelTest::savedBytes gives the current binary form, and loadBytes
 * or loadValue read bytes back under a chosen version. This lets each version gate be checked
 * against hand-written input.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../frelm_core/byte_compare.h"
#include "frelm_core/tag_registry.h"
#include "interface/interface_configuration.h"
#include "interface_test_support.h"

using namespace InterfaceTest;

namespace {

TEST(InterfaceConfiguration, Defaults)
{
    const InterfaceConfiguration c;
    EXPECT_TRUE(c.header.name.isEmpty());
    EXPECT_EQ(Interface::Landscape, c.getOrientation());
    // A fresh configuration reports an invalid size even though its orientation is already
    // landscape. The size only appears once setOrientation or a load fills it in.
    EXPECT_FALSE(c.getPageSize().isValid()) << "not cached until asked";
    EXPECT_TRUE(c.header.fonts.empty());
    EXPECT_EQ(0u, c.number);
    // 0xFFFFFFFF serves as the no-id value here and in the page, font and object-id checks below.
    EXPECT_EQ(0xFFFFFFFFu, c.themeId);
    EXPECT_EQ(0xFFFFFFFFu, c.homePageId);
    EXPECT_EQ(3, c.optionCode);
    EXPECT_EQ(0, c.optionValue);
    EXPECT_FALSE(c.optionFlag);
    EXPECT_EQ(0xFFFFFFFFu, c.getObjectId());
    // The instance tag is 136, which TagRegistry::makeObject(136) builds in InstanceIds. The
    // stream start tag in StreamForm is 135, so the two numbers differ.
    EXPECT_EQ(136u, c.getInstanceTag());
}

TEST(InterfaceConfiguration, PageSizeByOrientation)
{
    struct Case
    {
        int orientation;
        QSize size;
    };
    // Only 1 gives the wide 480x272 size. The cases 0, 2 and the out-of-range 7 all give 272x480.
    for (const Case &c : {Case{1, QSize(480, 272)}, Case{2, QSize(272, 480)},
                          Case{0, QSize(272, 480)}, Case{7, QSize(272, 480)}}) {
        // The static_cast lets the out-of-range 7 reach setOrientation unchanged.
        const auto orientation = static_cast<Interface::Orientation>(c.orientation);
        InterfaceConfiguration configuration;
        configuration.setOrientation(orientation);
        EXPECT_EQ(c.size, configuration.getPageSize()) << c.orientation;
        // getOrientation returns exactly what was set, even 7, so only the derived size falls back
        // and the orientation itself is not clamped.
        EXPECT_EQ(orientation, configuration.getOrientation());

        InterfaceConfigurationHeader header;
        header.orientation = orientation;
        EXPECT_FALSE(header.pageSize.isValid());
        // The header computes its size on its own through cachePageSize, and the result must agree
        // with what the configuration reports for the same orientation.
        header.cachePageSize();
        EXPECT_EQ(c.size, header.pageSize) << c.orientation;
    }
}

TEST(InterfaceConfiguration, FontRoles)
{
    InterfaceConfiguration c;
    EXPECT_EQ(0xFFFFFFFFu, c.getFontId(Interface::MainFont));
    // Setting a role that already has a font is ignored, so 5 survives the later 7.
    c.setFontId(Interface::FontRole2, 5);
    c.setFontId(Interface::FontRole2, 7);
    EXPECT_EQ(5u, c.getFontId(Interface::FontRole2)) << "a role keeps its font";
    // 0xFFFFFFFF clears the role's entry, which frees the role so that 7 can then be stored.
    c.setFontId(Interface::FontRole2, 0xFFFFFFFFu);
    EXPECT_EQ(0xFFFFFFFFu, c.getFontId(Interface::FontRole2));
    c.setFontId(Interface::FontRole2, 7);
    EXPECT_EQ(7u, c.getFontId(Interface::FontRole2));
    c.setFontId(Interface::FontRole3, 0xFFFFFFFFu); // nothing to remove
    // Reading MainFont did not insert an entry, and clearing the unused FontRole3 added none, so
    // only FontRole2 is left.
    EXPECT_EQ(1u, c.header.fonts.size());
}

TEST(InterfaceConfiguration, AddPagePositions)
{
    struct Case
    {
        int index;
        int position;
        std::vector<std::uint32_t> pages;
    };
    // The index is an insert position only within 0..size. For example, index 2 on {10,11,12}
    // gives {10,11,99,12} and returns 2. Index 3 equals the size and appends. The values -1, -5
    // and 99 also append at 3.
    const std::vector<Case> cases = {
        {-1, 3, {10, 11, 12, 99}}, {99, 3, {10, 11, 12, 99}}, {3, 3, {10, 11, 12, 99}},
        {0, 0, {99, 10, 11, 12}},  {2, 2, {10, 11, 99, 12}},  {-5, 3, {10, 11, 12, 99}},
    };
    for (const Case &c : cases) {
        InterfaceConfiguration configuration;
        for (std::uint32_t page : {10u, 11u, 12u})
            configuration.addPage(page);
        EXPECT_EQ(c.position, configuration.addPage(99, c.index)) << c.index;
        EXPECT_EQ(c.pages, configuration.pageIds) << c.index;
        // The sort value of a page is its index in pageIds, the same number addPage returned.
        EXPECT_EQ(c.position, configuration.getPageSortValue(99)) << c.index;
    }

    InterfaceConfiguration c;
    // On an empty list any out-of-range index appends, so the page lands at 0.
    EXPECT_EQ(0, c.addPage(4, 5)) << "past the end of an empty list";
    c.addPage(5);
    c.addPage(4); // listed twice
    EXPECT_EQ((std::vector<std::uint32_t>{4, 5, 4}), c.pageIds);
    // removePage drops only the first occurrence of the id and returns the index it had; an absent
    // id gives -1.
    EXPECT_EQ(0, c.removePage(4));
    EXPECT_EQ((std::vector<std::uint32_t>{5, 4}), c.pageIds);
    EXPECT_EQ(-1, c.removePage(77));
    EXPECT_EQ(-1, c.getPageSortValue(77));
    // getPageId indexes pageIds directly, and an index past the end gives 0xFFFFFFFF.
    EXPECT_EQ(4u, c.getPageId(1));
    EXPECT_EQ(0xFFFFFFFFu, c.getPageId(2));
    c.swapPageIds(0, 1);
    EXPECT_EQ((std::vector<std::uint32_t>{4, 5}), c.pageIds);
    c.swapPageIds(0, 9); // outside the list: ignored
    EXPECT_EQ((std::vector<std::uint32_t>{4, 5}), c.pageIds);

    c.addPageSwitcher(8);
    c.addPageSwitcher(3);
    c.addPageSwitcher(8);
    // pageSwitcherIds is a std::set, so the repeated 8 is stored once and iteration is sorted.
    EXPECT_EQ((std::set<std::uint32_t>{3, 8}), c.pageSwitcherIds);
    c.removePageSwitcher(8);
    // Removing an id that is not in the set changes nothing.
    c.removePageSwitcher(42);
    EXPECT_EQ((std::set<std::uint32_t>{3}), c.pageSwitcherIds);
}

TEST(InterfaceConfiguration, InstanceIds)
{
    InterfaceConfiguration a;
    InterfaceConfiguration b;
    // Every new object gets its own instance id, but clone copies it.
    EXPECT_NE(a.getInstanceId(), b.getInstanceId());
    std::unique_ptr<Archive::ObjectBase> clone(a.clone());
    EXPECT_EQ(a.getInstanceId(),
              static_cast<InterfaceConfiguration *>(clone.get())->getInstanceId());
    const int before = a.getInstanceId();
    a.resetInstanceId();
    // resetInstanceId draws a fresh id that matches neither the old one nor the other object's.
    EXPECT_NE(before, a.getInstanceId());
    EXPECT_NE(b.getInstanceId(), a.getInstanceId());
    // An object made through the tag registry is a new instance, so it gets a new id of its own.
    std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(136));
    EXPECT_NE(a.getInstanceId(),
              static_cast<InterfaceConfiguration *>(made.get())->getInstanceId());
}

// Keeps the address of a visited configuration and counts every other overload that runs.
// AcceptVisitsAsAConfiguration uses it to prove that accept picks the configuration overload and
// no other.
class RecordingVisitor : public InterfaceObjectVisitor
{
public:
    void visit(const InterfaceConfiguration &configuration) override { visited = &configuration; }
    void visit(const InterfacePage &) override { ++others; }
    void visit(const InterfaceButton &) override { ++others; }
    void visit(const InterfaceSlider &) override { ++others; }
    void visit(const InterfaceColourPicker &) override { ++others; }
    void visit(const InterfaceKeypad &) override { ++others; }
    void visit(const InterfaceLabel &) override { ++others; }
    void visit(const InterfaceClock &) override { ++others; }
    void visit(const InterfacePageSwitcher &) override { ++others; }

    const InterfaceConfiguration *visited = nullptr;
    int others = 0;
};

TEST(InterfaceConfiguration, AcceptVisitsAsAConfiguration)
{
    InterfaceConfiguration c;
    RecordingVisitor visitor;
    // Calling accept through the RenderableInterfaceObject base checks that the dispatch is
    // virtual.
    const RenderableInterfaceObject &renderable = c;
    renderable.accept(visitor);
    EXPECT_EQ(&c, visitor.visited);
    EXPECT_EQ(0, visitor.others);
}

// Every field is set away from its default, so a field that is dropped on save or load changes the
// bytes.
InterfaceConfiguration sampleConfiguration()
{
    InterfaceConfiguration c;
    c.header.name = QStringLiteral("Lobby");
    c.setOrientation(Interface::Portrait);
    c.setFontId(Interface::MainFont, 12);
    c.setFontId(Interface::FontRole3, 0x01020304);
    c.number = 4;
    c.themeId = 2;
    c.pageIds = {7, 3, 9};
    c.pageSwitcherIds = {5, 1};
    c.homePageId = 3;
    c.optionText = QStringLiteral("opt");
    c.optionCode = 9;
    c.optionValue = -2;
    c.optionFlag = true;
    return c;
}

TEST(InterfaceConfiguration, StreamForm)
{
    const InterfaceConfiguration c = sampleConfiguration();
    // The pages keep their insertion order 7, 3, 9. The page switchers, inserted as {5,1}, come
    // out as 1 then 5 because the set is sorted. The option value -2 appears as FFFFFFFE, its
    // two's complement.
    EXPECT_TRUE(sameBytes(hexBytes("0087"                                     // start tag 135
                                   "0000000A 004C006F006200620079"            // "Lobby"
                                   "02"                                       // portrait
                                   "02 00 0000000C 03 01020304"               // two fonts by role
                                   "00000004"                                 // number
                                   "00000002"                                 // theme
                                   "0006 00000003 00000007 00000003 00000009" // pages
                                   "0009 00000002 00000001 00000005"          // page switchers
                                   "00000003"                                 // home page
                                   "00000006 006F00700074"                    // option text
                                   "09 FFFFFFFE 01"),                         // code, value, flag
                          ModelTest::savedBytes(c)));
}

TEST(InterfaceConfiguration, RoundTripInBothForms)
{
    const InterfaceConfiguration original = sampleConfiguration();
    const QByteArray bytes = ModelTest::savedBytes(original);
    // The same loaded object is checked twice, once read from the binary bytes and once through
    // the text form; both must save back to the original bytes.
    for (const bool text : {false, true}) {
        InterfaceConfiguration loaded;
        if (text)
            ModelTest::textRoundTrip(original, loaded);
        else
            ModelTest::loadBytes(loaded, bytes, CurrentVersion);
        SCOPED_TRACE(text ? "text form" : "binary form");
        EXPECT_EQ(bytes, ModelTest::savedBytes(loaded));
        // The portrait orientation gives 272x480, and the load fills the size in, unlike a
        // default-constructed object.
        EXPECT_EQ(QSize(272, 480), loaded.getPageSize()) << "cached by the load";
        EXPECT_EQ(0x01020304u, loaded.getFontId(Interface::FontRole3));
        // Page 3 sits at index 1 of {7,3,9}.
        EXPECT_EQ(1, loaded.getPageSortValue(3));
    }
}

// A header of an older layout: name "N", landscape, then the font part as given.
QByteArray headerBytes(const std::function<void(OutStream &)> &fonts)
{
    return binaryBytes([&](OutStream &out) {
        // The orientation byte 1 is why every header case expects a 480x272 page size.
        out << QStringLiteral("N") << std::uint8_t(1);
        fonts(out);
    });
}

TEST(InterfaceConfiguration, HeaderVersionGates)
{
    struct Case
    {
        const char *what;
        std::uint16_t version;
        QByteArray bytes;
        std::map<Interface::FontType, std::uint32_t> fonts;
    };
    const std::vector<Case> cases = {
        {"101: a font name, dropped",
         101,
         headerBytes([](OutStream &out) { out << QStringLiteral("Arial"); }),
         {}},
        {"110: the main font",
         110,
         headerBytes([](OutStream &out) { out << 12u; }),
         {{Interface::MainFont, 12}}},
        {"110: no font", 110, headerBytes([](OutStream &out) { out << 0xFFFFFFFFu; }), {}},
        {"119: the main font",
         119,
         headerBytes([](OutStream &out) { out << 3u; }),
         {{Interface::MainFont, 3}}},
        {"120: fonts by role, the first of a role stays",
         120,
         headerBytes([](OutStream &out) {
             // A count of 3 is followed by the pairs (role 2, 20), (role 0, 21) and (role 2, 22).
             // The later 22 for role 2 is ignored, which leaves MainFont at 21 and FontRole2 at
             // 20.
             out << std::uint8_t(3) << std::uint8_t(2) << 20u << std::uint8_t(0) << 21u
                 << std::uint8_t(2) << 22u;
         }),
         {{Interface::MainFont, 21}, {Interface::FontRole2, 20}}},
    };
    for (const Case &c : cases) {
        InterfaceConfigurationHeader header;
        // The version passed here, not anything in the bytes, decides which font layout is read.
        loadValue(header, c.bytes, c.version);
        EXPECT_EQ(c.fonts, header.fonts) << c.what;
        EXPECT_EQ(QStringLiteral("N"), header.name) << c.what;
        EXPECT_EQ(QSize(480, 272), header.pageSize) << c.what;
    }
}

// A whole configuration of an older layout, the legacy part and the flag as given.
QByteArray configurationBytes(const std::function<void(OutStream &)> &afterHomePage, bool flag)
{
    return binaryBytes([&](OutStream &out) {
        // The header is wrapped in start and end tag 135 and uses the single-id font layout.
        // 0xFFFFFFFF there means no main font, as the "110: no font" case shows.
        out.writeStartTag(135, true);
        out << QStringLiteral("Old") << std::uint8_t(2) << 0xFFFFFFFFu; // font part of 102-119
        out.writeEndTag(135);
        // The values are, in order: number 1, theme 2, pages {4}, page switchers {6} and home page
        // 4. The option text "t", code 5 and value 6 follow the legacy part.
        out << 1u << 2u << std::vector<std::uint32_t>{4} << std::set<std::uint32_t>{6} << 4u;
        afterHomePage(out);
        out << QStringLiteral("t") << std::uint8_t(5) << 6;
        if (flag)
            out << true;
    });
}

TEST(InterfaceConfiguration, ConfigurationVersionGates)
{
    // Up to 23 a legacy list follows the home page; up to 29 there is no flag.
    const QByteArray v23 = configurationBytes(
        [](OutStream &out) {
            // The contents of the legacy list are only checked indirectly. The option fields after
            // it must still land as "t", 5 and 6, so the list has to be consumed in full.
            out << std::uint16_t(2) << std::uint8_t(1) << 2u << std::uint8_t(3) << std::uint8_t(4)
                << 5u << std::uint8_t(6);
        },
        false);
    InterfaceConfiguration old;
    old.optionFlag = true; // kept: the data has none
    ModelTest::loadBytes(old, v23, 23);
    EXPECT_EQ(QStringLiteral("t"), old.optionText);
    EXPECT_EQ(5, old.optionCode);
    EXPECT_EQ(6, old.optionValue);
    EXPECT_TRUE(old.optionFlag);
    EXPECT_EQ(QStringLiteral("Old"), old.header.name);
    EXPECT_EQ((std::vector<std::uint32_t>{4}), old.pageIds);
    EXPECT_EQ((std::set<std::uint32_t>{6}), old.pageSwitcherIds);

    InterfaceConfiguration v29;
    ModelTest::loadBytes(v29, configurationBytes([](OutStream &) {}, false), 29);
    // Version 29 has no flag in the data, so a fresh object keeps its default false.
    EXPECT_FALSE(v29.optionFlag);
    EXPECT_EQ(6, v29.optionValue);

    InterfaceConfiguration v30;
    ModelTest::loadBytes(v30, configurationBytes([](OutStream &) {}, true), 30);
    // From version 30 the trailing bool is read.
    EXPECT_TRUE(v30.optionFlag);
}

} // namespace
