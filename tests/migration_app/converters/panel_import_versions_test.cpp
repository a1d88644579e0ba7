/*
 * Imports panel blobs that the test-side writer makes at chosen format versions, and checks what
 * the import keeps, drops or converts for fields that appeared, changed meaning or went away
 * between versions. Small helpers build controls, theme images and a theme with every image pool
 * filled. A table-driven test builds each row's panel from onePagePanel, lets the row change it,
 * writes and imports it under a fresh configuration id, then runs the row's check. Further tests
 * cover version-one splashes and digests, default item properties holding gradients, and skins
 * with their properties and transitions.
 */
#include "panel_import_fixture.h"

#include <QCryptographicHash>

#include <functional>

// What the import makes of the fields that came and went over the versions of the panel
// data, over blobs of those versions from the test-side writer.

namespace {

using V1Test::PanelFields;

// Builds a control of the given id and type with only the fields a row cares about, so each case
// sets just the version-gated values under test.
V1Test::PanelControl controlOn(std::uint16_t id, std::uint8_t type, PanelFields fields,
                               PanelFields arguments = {})
{
    V1Test::PanelControl control;
    control.id = id;
    control.type = type;
    // Every control made here points at page id 1 through its control map.
    control.control = {{"pageId", std::int64_t(1)}};
    control.fields = std::move(fields);
    control.arguments = std::move(arguments);
    return control;
}

// Builds a theme image with orientation 2 and, unless a digest is passed, sixteen 'x' bytes as its
// md5. The SVG rows use that default to tell a kept digest from a recomputed one. Passing an empty
// QByteArray makes the import derive the digest from the data.
V1Test::PanelImage image(std::uint16_t id, const QByteArray &data,
                         const QByteArray &md5 = QByteArray(16, 'x'))
{
    V1Test::PanelImage entry;
    entry.id = id;
    entry.fields = {{"data", data}, {"md5", md5}, {"orientation", std::int64_t(2)}};
    return entry;
}

// Puts one image in each of the four pools under distinct ids 1 to 4, plus one mapping to image 4.
// The pool rows then see which parts each version still reads: at 12 only images and icons, at 13
// control images too, and at 16 skin images and the mapping.
V1Test::PanelTheme themeWithEveryPool()
{
    V1Test::PanelTheme theme;
    theme.images = {image(1, "image")};
    theme.icons = {image(2, "icon")};
    theme.controlImages = {image(3, "control")};
    theme.skinImages = {image(4, "skin")};
    V1Test::PanelMapping mapping;
    // itemType 1 comes back as Interface::ButtonItem in the version-16 check, with the key still
    // "face".
    mapping.key = {{"itemType", std::int64_t(1)}, {"propertyKey", QStringLiteral("face")}};
    mapping.imageIds = {4};
    theme.mappings = {mapping};
    return theme;
}

// The same two stops, once with the colour in a style attribute and once as a stop-color
// attribute. Up to version 40 the import rewrites the first form into the second; from 41 it keeps
// the data as written.
const QByteArray oldSvg("<stop style=\"stop-color:#fff\"/><stop style=\"stop-color:#000\"/>");
const QByteArray fixedSvg("<stop stop-color=\"#fff\"/><stop stop-color=\"#000\"/>");

// Raw 16-byte MD5 of the data, the form the checks expect in a stored image digest.
QByteArray md5Of(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

} // namespace

TEST_F(PanelImportTest, VersionGates)
{
    // These two values are looked for in the written blob, not in the import result. They show
    // whether the writer puts them into that version at all, while the import must still read past
    // them for the other checks to pass.
    const QByteArray characterSet("CHARSET-BYTES");
    const QString legacyText = QStringLiteral("LEGACY");
    // Sets all three legacy header parts at once, so the rows at 18, 20 and 50 can show which of
    // them each version carries.
    auto withLegacyHeader = [&](V1Test::PanelConfiguration &panel) {
        panel.characterSet = characterSet;
        panel.header["legacyText"] = legacyText;
        panel.fonts = {{{"name", QStringLiteral("Sans")}, {"data", QByteArray("font bytes")}}};
    };
    auto holds = [](const QByteArray &blob, const QByteArray &bytes) {
        return blob.contains(bytes);
    };
    // The hex bytes the rows search the blob for to tell whether the header text was written.
    const QByteArray legacyTextBytes = QByteArray::fromHex("004C00450047004100430059");

    // Each row gives a case name, a version, a build step applied to a fresh one-page panel, and a
    // check run after the import. The check gets the written blob and reads the imported
    // configuration through the fixture.
    const struct
    {
        const char *what;
        int version;
        std::function<void(V1Test::PanelConfiguration &)> build;
        std::function<void(const QByteArray &blob)> check;
    } rows[] = {
        {"no character set, header text or fonts at 18", 18, withLegacyHeader,
         [&](const QByteArray &blob) {
             // At 18 the blob holds neither the character set nor the header text, no font is
             // imported, and the name stays "Panel".
             EXPECT_FALSE(holds(blob, characterSet));
             EXPECT_FALSE(holds(blob, legacyTextBytes));
             EXPECT_TRUE(configuration->header.fonts.empty());
             EXPECT_EQ(QStringLiteral("Panel"), configuration->header.name);
         }},
        {"character set and header text from 19 to 49", 20, withLegacyHeader,
         [&](const QByteArray &blob) {
             // At 20 both legacy parts are in the blob. The imported name is still "Panel", so the
             // header text does not become the name.
             EXPECT_TRUE(holds(blob, characterSet));
             EXPECT_TRUE(holds(blob, legacyTextBytes));
             EXPECT_TRUE(configuration->header.fonts.empty());
             EXPECT_EQ(QStringLiteral("Panel"), configuration->header.name);
         }},
        {"fonts from 50, named after the font before 51", 50, withLegacyHeader,
         [&](const QByteArray &blob) {
             // At 50 the character set and header text are absent from the blob again, and the
             // single font is filed as the main font.
             EXPECT_FALSE(holds(blob, characterSet));
             EXPECT_FALSE(holds(blob, legacyTextBytes));
             ASSERT_EQ(1u, configuration->header.fonts.count(Interface::MainFont));
             const auto font = object<InterfaceFont>(InterfaceFont::ArrayId,
                                                     configuration->getFontId(Interface::MainFont));
             ASSERT_TRUE(font.hasObject());
             EXPECT_EQ(QStringLiteral("Sans"), font->name);
             // At 50 the file name is built from the font name: "Sans" gives "Sans.ttf".
             EXPECT_EQ(QStringLiteral("Sans.ttf"), font->getFileName());
         }},
        {"orientation 0 before 3 is portrait", 2,
         [](V1Test::PanelConfiguration &panel) { panel.header["orientation"] = std::int64_t(0); },
         [&](const QByteArray &) {
             // Before version 3, orientation 0 is read as portrait. The page size is 272 by 480
             // here and in the next row alike.
             EXPECT_EQ(Interface::Portrait, configuration->header.orientation);
             EXPECT_EQ(QSize(272, 480), configuration->getPageSize());
         }},
        {"orientation 0 from 3 stays", 3,
         [](V1Test::PanelConfiguration &panel) { panel.header["orientation"] = std::int64_t(0); },
         [&](const QByteArray &) {
             // From version 3 the same 0 means no orientation.
             EXPECT_EQ(Interface::NoOrientation, configuration->header.orientation);
             EXPECT_EQ(QSize(272, 480), configuration->getPageSize());
         }},
        {"gradient mode before 8 follows the gradient", 7,
         [](V1Test::PanelConfiguration &panel) {
             // A second page with a two-stop gradient but no mode field, which version 7 lacks.
             // The first page has no gradient at all.
             V1Test::PanelPage second;
             second.id = 2;
             second.fields = {
                 {"pageSwitcherId", std::int64_t(-1)},
                 {"backgroundGradient",
                  V1Test::PanelGradient{QString(), {{0.0, Qt::red}, {1.0, Qt::blue}}}}};
             panel.pages.push_back(second);
         },
         [&](const QByteArray &) {
             // Before 8 the mode is derived from the gradient: the page without one gets
             // NoGradientStyle, the page with one gets 0, and its two stops come through.
             EXPECT_EQ(InterfacePage::NoGradientStyle, page(0)->gradientStyle);
             EXPECT_EQ(0u, page(1)->gradientStyle);
             EXPECT_EQ(2u, page(1)->backgroundGradient.stops().size());
         }},
        {"gradient mode stored from 8", 8,
         [](V1Test::PanelConfiguration &panel) {
             // From version 8 a stored mode is taken as it is, here 5.
             panel.pages[0].fields["backgroundGradientMode"] = std::int64_t(5);
         },
         [&](const QByteArray &) { EXPECT_EQ(5u, page(0)->gradientStyle); }},
        {"slider unit 0 of old files", 41,
         [](V1Test::PanelConfiguration &panel) {
             // A type-2 control holding unit, range and unit text; only the unit code and its
             // companions vary between the five sliders.
             auto slider = [](std::uint16_t id, int unit, int minimum, int maximum,
                              const QString &text) {
                 return controlOn(id, 2,
                                  {{"unit", std::int64_t(unit)},
                                   {"minimum", std::int64_t(minimum)},
                                   {"maximum", std::int64_t(maximum)},
                                   {"unitText", text}});
             };
             // Traced through the expected table at 41: unit 0 with "%" on 0 to 100 gives percent;
             // other text gives custom; empty text on 0 to 255 gives raw; "%" with minimum 10
             // gives custom; unit 1 gives raw.
             panel.controls = {slider(1, 0, 0, 100, QStringLiteral("%")),
                               slider(2, 0, 0, 100, QStringLiteral("pct")),
                               slider(3, 0, 0, 255, QStringLiteral("")),
                               slider(4, 0, 10, 100, QStringLiteral("%")),
                               slider(5, 1, 0, 50, QStringLiteral("x"))};
         },
         [&](const QByteArray &) {
             const InterfaceSlider::Unit expected[] = {
                 InterfaceSlider::PercentUnit, InterfaceSlider::CustomUnit,
                 InterfaceSlider::RawUnit, InterfaceSlider::CustomUnit, InterfaceSlider::RawUnit};
             for (std::size_t i = 0; i < 5; ++i) {
                 const auto slider = control<InterfaceSlider>(0, i);
                 ASSERT_TRUE(slider.hasObject()) << i;
                 // The message counts sliders from 1 so it matches the control ids.
                 EXPECT_EQ(expected[i], slider->unit) << "slider " << i + 1;
             }
             // Only the unit changes.
             EXPECT_EQ(50, control<InterfaceSlider>(0, 4)->maximum);
         }},
        {"word wrap before 30 is three-valued", 29,
         [](V1Test::PanelConfiguration &panel) {
             // Four type-1 controls with ids 1 to 4 and wrap bytes 2, 1, 5 and 0. Before 30 only
             // byte 1 comes out as wrapping; 2 and 5 read as false.
             for (std::int64_t byte : {2, 1, 5, 0})
                 panel.controls.push_back(
                     controlOn(std::uint16_t(panel.controls.size() + 1), 1, {{"wordWrap", byte}}));
         },
         [&](const QByteArray &) {
             const bool expected[] = {false, true, false, false};
             for (std::size_t i = 0; i < 4; ++i)
                 EXPECT_EQ(expected[i], control<InterfaceButton>(0, i)->wordWrap) << i;
         }},
        {"word wrap from 30 is a bool", 30,
         [](V1Test::PanelConfiguration &panel) {
             // From 30 any nonzero byte reads as true, so 5 wraps and 0 does not.
             panel.controls = {controlOn(1, 1, {{"wordWrap", std::int64_t(5)}}),
                               controlOn(2, 1, {{"wordWrap", std::int64_t(0)}})};
         },
         [&](const QByteArray &) {
             EXPECT_TRUE(control<InterfaceButton>(0, 0)->wordWrap);
             EXPECT_FALSE(control<InterfaceButton>(0, 1)->wordWrap);
         }},
        {"no keypad alignments at 41", 41,
         [](V1Test::PanelConfiguration &panel) {
             // A type-4 keypad with caption alignments 1 and 32. At 41 those values are not taken,
             // and the keypad ends up with 4 and 128.
             panel.controls = {controlOn(1, 4,
                                         {{"captionTextHorizontalAlignment", std::int64_t(1)},
                                          {"captionTextVerticalAlignment", std::int64_t(32)}})};
         },
         [&](const QByteArray &) {
             EXPECT_EQ(4, control<InterfaceKeypad>(0, 0)->captionTextHorizontalAlignment);
             EXPECT_EQ(128, control<InterfaceKeypad>(0, 0)->captionTextVerticalAlignment);
         }},
        {"keypad alignments from 42", 42,
         [](V1Test::PanelConfiguration &panel) {
             // The same values at 42 come through unchanged.
             panel.controls = {controlOn(1, 4,
                                         {{"captionTextHorizontalAlignment", std::int64_t(1)},
                                          {"captionTextVerticalAlignment", std::int64_t(32)}})};
         },
         [&](const QByteArray &) {
             EXPECT_EQ(1, control<InterfaceKeypad>(0, 0)->captionTextHorizontalAlignment);
             EXPECT_EQ(32, control<InterfaceKeypad>(0, 0)->captionTextVerticalAlignment);
         }},
        {"two pools at 12", 12,
         [](V1Test::PanelConfiguration &panel) { panel.theme = themeWithEveryPool(); },
         [&](const QByteArray &) {
             // At 12 only the image and icon pools are read; control images, skin images and
             // mappings stay empty.
             EXPECT_EQ(1u, theme()->images.size());
             EXPECT_EQ(1u, theme()->icons.size());
             EXPECT_TRUE(theme()->controlImages.empty());
             EXPECT_TRUE(theme()->skinImages.empty());
             EXPECT_TRUE(theme()->skinImageMappings.empty());
         }},
        {"three pools at 13", 13,
         [](V1Test::PanelConfiguration &panel) { panel.theme = themeWithEveryPool(); },
         [&](const QByteArray &) {
             // At 13 control image 3 is read too, while skin images and mappings are still empty.
             EXPECT_EQ(1u, theme()->controlImages.count(3));
             EXPECT_TRUE(theme()->skinImages.empty());
             EXPECT_TRUE(theme()->skinImageMappings.empty());
         }},
        {"four pools and the mappings at 16", 16,
         [](V1Test::PanelConfiguration &panel) { panel.theme = themeWithEveryPool(); },
         [&](const QByteArray &) {
             EXPECT_EQ(1u, theme()->skinImages.count(4));
             // The mapping is found under ButtonItem and "face", and maps to the set holding skin
             // image 4.
             const SkinPropertyKey key(Interface::ButtonItem, QStringLiteral("face"));
             ASSERT_EQ(1u, theme()->skinImageMappings.count(key));
             EXPECT_EQ(std::set<std::uint32_t>{4}, theme()->skinImageMappings.at(key));
         }},
        {"SVG stops fixed up to 40, with a new digest", 40,
         [](V1Test::PanelConfiguration &panel) {
             // A fresh theme holding only one image with the old SVG stops.
             panel.theme = V1Test::PanelTheme();
             panel.theme->images = {image(1, oldSvg)};
         },
         [&](const QByteArray &) {
             // Up to 40 the data is rewritten and the digest is computed from the rewritten data
             // rather than kept. The orientation 2 passes through untouched.
             const ImageData &stored = *theme()->images.at(1);
             EXPECT_EQ(fixedSvg, stored.data);
             EXPECT_EQ(md5Of(fixedSvg), stored.md5);
             EXPECT_EQ(2, stored.orientation);
         }},
        {"SVG stops kept from 41, with the stored digest", 41,
         [](V1Test::PanelConfiguration &panel) {
             panel.theme = V1Test::PanelTheme();
             panel.theme->images = {image(1, oldSvg)};
         },
         [&](const QByteArray &) {
             // At 41 both the old SVG and the 'x' digest come through as written.
             EXPECT_EQ(oldSvg, theme()->images.at(1)->data);
             EXPECT_EQ(QByteArray(16, 'x'), theme()->images.at(1)->md5);
         }},
        {"an empty digest is made from the data", 41,
         [](V1Test::PanelConfiguration &panel) {
             panel.theme = V1Test::PanelTheme();
             // Plain data with an empty digest: even at 41 the import computes the digest from the
             // data.
             panel.theme->images = {image(1, "png", QByteArray())};
         },
         [&](const QByteArray &) { EXPECT_EQ(md5Of("png"), theme()->images.at(1)->md5); }},
    };

    // Pre-increment gives each row its own id from 1 upward.
    std::uint32_t configurationId = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Every row starts from a fresh one-page panel at its own version, so one row's build step
        // never leaks into the next.
        V1Test::PanelConfiguration panel = onePagePanel(row.version);
        row.build(panel);
        const QByteArray blob = V1Test::writePanel(panel);
        // An empty string is the import's success result; any text would be its error.
        ASSERT_EQ("", import(blob, ++configurationId));
        // The check runs only after this row's import, so it reads this row's configuration.
        row.check(blob);
    }
    // None of the rows may have put a line into the error pane.
    EXPECT_EQ(QStringList(), log.errorPaneLines());
}

TEST_F(PanelImportTest, AVersionOneThemeHasOneSplashAndLandscapeImages)
{
    V1Test::PanelConfiguration panel = onePagePanel(1);
    QImage splash(4, 2, QImage::Format_RGB32);
    splash.fill(Qt::green);
    panel.theme = V1Test::PanelTheme();
    // Both splashes are written, but after a version-1 import only the horizontal one has data;
    // the vertical splash stays empty.
    panel.theme->splashes = {{"horizontalSplash", splash}, {"verticalSplash", splash}};
    panel.theme->images = {image(5, "data", QByteArray(16, 'd'))};
    ASSERT_EQ("", import(panel));

    EXPECT_EQ(QSize(4, 2), Interface::getThemeSplash(*theme(), Qt::Horizontal).size());
    EXPECT_TRUE(theme()->verticalSplash->data.isEmpty());
    const ImageData &stored = *theme()->images.at(5);
    EXPECT_EQ(QByteArray(16, 'd'), stored.md5);
    // The digest given is kept at version 1, but the orientation comes out 1, not the 2 that
    // image() sets.
    EXPECT_EQ(1, stored.orientation);

    // Version 0 has no digest either: the data gives it.
    panel.version = 0;
    // The same panel, imported again at version 0 under id 2, gets its digest computed from the
    // data instead of the 'd' bytes.
    ASSERT_EQ("", import(panel, 2));
    EXPECT_EQ(md5Of("data"), theme()->images.at(5)->md5);
}

TEST_F(PanelImportTest, DefaultItemPropertiesHoldGradientsFromVersion14)
{
    // A named two-stop gradient to store as a default property value.
    const V1Test::PanelGradient gradient{QStringLiteral("Sky"),
                                         {{0.0, QColor(0, 0, 255)}, {1.0, QColor(255, 255, 255)}}};
    // 14 is the first version with gradient defaults and 60 the newest, so both ends of the range
    // are covered.
    for (int version : {14, 60}) {
        SCOPED_TRACE(version);
        V1Test::PanelConfiguration panel = onePagePanel(version);
        panel.theme = V1Test::PanelTheme();
        // The page switcher gets two defaults: the gradient under marker 1 and a plain integer
        // under marker 0.
        panel.theme->defaultProperties = {{Interface::PageSwitcherItem,
                                           {{QStringLiteral("background"), 1, gradient},
                                            {QStringLiteral("fontSize"), 0, QVariant(12)}}}};
        // Ids 1 and 2 keep the two imports of the loop apart.
        ASSERT_EQ("", import(panel, version == 14 ? 1u : 2u));
        const QVariant background = theme()->getDefaultItemProperty(Interface::PageSwitcherItem,
                                                                    QStringLiteral("background"));
        // The background comes back as a Gradient variant with its name and both stops, not as a
        // plain variant.
        EXPECT_EQ(qMetaTypeId<Gradient>(), background.userType());
        EXPECT_EQ(QStringLiteral("Sky"), background.value<Gradient>().name());
        EXPECT_EQ(2u, background.value<Gradient>().stops().size());
        EXPECT_EQ(QVariant(12), theme()->getDefaultItemProperty(Interface::PageSwitcherItem,
                                                                QStringLiteral("fontSize")));
    }

    // Before 14 there is no marker: a plain variant stands there.
    V1Test::PanelConfiguration panel = onePagePanel(13);
    panel.theme = V1Test::PanelTheme();
    panel.theme->defaultProperties = {
        {Interface::LabelItem, {{QStringLiteral("text"), 1, QVariant(QStringLiteral("x"))}}}};
    // At 13 a label default comes back as the plain string variant, imported under a third id.
    ASSERT_EQ("", import(panel, 3));
    EXPECT_EQ(QVariant(QStringLiteral("x")),
              theme()->getDefaultItemProperty(Interface::LabelItem, QStringLiteral("text")));
}

TEST_F(PanelImportTest, SkinsWithTheirPropertiesAndTransitions)
{
    V1Test::PanelConfiguration panel = onePagePanel(60);
    panel.theme = V1Test::PanelTheme();
    V1Test::PanelSkin skin;
    // itemType 1 is checked as ButtonItem below, with a transition of duration 150 and kind 2.
    skin.fields = {{"name", QStringLiteral("Round")}, {"itemType", std::int64_t(1)}};
    skin.transition = {{"duration", std::int64_t(150)}, {"transition", std::int64_t(2)}};
    // Each property gets a kind code, base fields (key, display name "<key> name", value) and the
    // fields only its kind reads.
    auto property = [](std::int32_t kind, const QString &key, const QVariant &value,
                       V1Test::PanelFields fields = {}) {
        V1Test::PanelSkinProperty p;
        p.kind = kind;
        p.base = {
            {"propertyKey", key}, {"displayName", key + QStringLiteral(" name")}, {"value", value}};
        p.fields = std::move(fields);
        return p;
    };
    // Six properties of kinds 1, 2, 5, 5, 9 and 4; five of them are expected after import.
    skin.properties = {
        property(1, QStringLiteral("radius"), QVariant(8),
                 {{"unitText", QStringLiteral("px")},
                  {"minimum", std::int64_t(0)},
                  {"maximum", std::int64_t(40)},
                  {"secondText", QStringLiteral("t")}}),
        property(
            2, QStringLiteral("opacity"), QVariant(0.5),
            {{"unitText", QStringLiteral("")}, {"minimum", 0.0}, {"maximum", 1.0}, {"step", 0.1}}),
        property(5, QStringLiteral("face"), QVariant(QColor(0x12, 0x34, 0x56))),
        property(5, QStringLiteral("edge"), QVariant(QColor())),
        // A kind no property has: nothing is read for it.
        property(9, QStringLiteral("none"), QVariant()),
        property(4, QStringLiteral("font"), QVariant(QStringLiteral("DejaVu Sans")))};
    // A copy of the skin with no properties, written before it under the same name.
    V1Test::PanelSkin replaced = skin;
    replaced.properties.clear();
    V1Test::PanelSkinSet set;
    set.itemType = 1;
    set.skins = {replaced, skin}; // the later skin of a name replaces the earlier
    panel.theme->skinSets = {set};
    // Item type 1 gets "Round" as its template skin, checked below as keyed by ButtonItem.
    panel.theme->templateSkins = {{1, QStringLiteral("Round")}};
    ASSERT_EQ("", import(panel));

    // The lookup by item and name must find the later skin: the one with properties, not the empty
    // copy.
    const InterfaceSkin *stored =
        theme()->getItemSkin(Interface::ButtonItem, QStringLiteral("Round"));
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(Interface::ButtonItem, stored->itemType);
    EXPECT_EQ(150, stored->transition.duration);
    EXPECT_EQ(2, stored->transition.transition);
    ASSERT_EQ(5u, stored->properties.size());
    // The kind-1 property is an IntSkinProperty. unitText, maximum, secondText and displayName
    // land in unit, maximum, text and name.
    const auto *radius =
        dynamic_cast<const IntSkinProperty *>(stored->getProperty(QStringLiteral("radius")));
    ASSERT_NE(nullptr, radius);
    EXPECT_EQ(QStringLiteral("px"), radius->unit);
    EXPECT_EQ(40, radius->maximum);
    EXPECT_EQ(QStringLiteral("t"), radius->text);
    EXPECT_EQ(QStringLiteral("radius name"), radius->name);
    // The kind-2 property is a DoubleSkinProperty that keeps its step of 0.1.
    const auto *opacity =
        dynamic_cast<const DoubleSkinProperty *>(stored->getProperty(QStringLiteral("opacity")));
    ASSERT_NE(nullptr, opacity);
    EXPECT_DOUBLE_EQ(0.1, opacity->step);
    // Colours are kept as their names.
    EXPECT_EQ(QVariant(QStringLiteral("#123456")),
              stored->getPropertyValue(QStringLiteral("face")));
    // An invalid colour is stored as whatever name QColor() gives, not dropped.
    EXPECT_EQ(QVariant(QColor().name()), stored->getPropertyValue(QStringLiteral("edge")));
    EXPECT_EQ(QStringLiteral("Round"), theme()->templateSkins.at(Interface::ButtonItem));
}
