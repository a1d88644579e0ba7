// Seeds of the touch-panel target: panel data written by the test-side panel writer, the
// sample configuration of the touch-panel tests across the versions at which its records
// change, and one configuration holding every kind of control and skin property.

#include <QByteArray>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "fuzz/entries/fuzz_entries.h"
#include "migration_app/common/util/interface/interface_streamer.h"
#include "migration_app/common/util/interface/panel_record_layouts.h"
#include "migration_app/converters/touch_panel_samples.h"
#include "seed_writer/seed_output.h"
#include "support/v1_panel_writer.h"

namespace FuzzSeeds {

namespace {

using namespace SeedOutput;
using V1Test::PanelFields;

// Every kind of control and skin property, the pools and mappings of the theme, an image
// whose old SVG stops are rewritten, the legacy character set and obsolete entries.
V1Test::PanelConfiguration everythingPanel(int version)
{
    // Starting from the lobby sample means the theme, its first image, its first skin set and
    // skin, and its first font already exist, and the front() calls below need each of them to be
    // non-empty.
    V1Test::PanelConfiguration panel = TouchPanelSamples::lobbyPanel();
    panel.version = version;
    panel.characterSet = QByteArray("ABCabc123");
    panel.header["legacyText"] = QStringLiteral("legacy");
    // The second font copies the sample's first font and replaces its role, name, file name and
    // bytes, so the panel carries two fonts with different roles.
    V1Test::PanelFields secondFont = panel.fonts.front();
    secondFont["fontType"] = std::int64_t(Interface::FontRole1);
    secondFont["name"] = QStringLiteral("Serif");
    secondFont["fileName"] = QStringLiteral("serif.ttf");
    secondFont["data"] = QByteArray("other font bytes");
    panel.fonts.push_back(secondFont);

    V1Test::PanelTheme &theme = *panel.theme;
    // Image id 4 is the id that the mapping's imageIds and the image property's value both point
    // to. Its SVG data gives a stop colour through a style attribute, the old form of stop that
    // the function's comment says gets rewritten.
    V1Test::PanelImage svg;
    svg.id = 4;
    svg.fields = {{"data", QByteArray("<svg><stop style=\"stop-color:#fff\"/></svg>")},
                  {"md5", QByteArray("0123456789abcdef")},
                  {"orientation", std::int64_t(2)}};
    // The same SVG image serves as the only icon and the only skin image, while the control images
    // hold just the sample's first image.
    theme.icons = {svg};
    theme.controlImages = {theme.images.front()};
    theme.skinImages = {svg};
    // A single mapping ties the button item type's "face" property to image 4.
    V1Test::PanelMapping mapping;
    mapping.key = {{"itemType", std::int64_t(Interface::ButtonItem)},
                   {"propertyKey", QStringLiteral("face")}};
    mapping.imageIds = {4};
    theme.mappings = {mapping};
    V1Test::PanelSkin &skin = theme.skinSets.front().skins.front();
    // Each property made by this helper uses its key as its display name too, so "size" is both
    // the key and the shown name.
    const auto base = [](const char *key, const QVariant &value) {
        return PanelFields{{"propertyKey", QString::fromLatin1(key)},
                           {"displayName", QString::fromLatin1(key)},
                           {"value", value}};
    };
    // The int property's value of 12 lies inside its limits of 6 to 72, and it also carries a unit
    // and a second text.
    V1Test::PanelSkinProperty size;
    size.kind = Interface::IntProperty;
    size.base = base("size", QVariant(12));
    size.fields = {{"unitText", QStringLiteral("pt")},
                   {"minimum", std::int64_t(6)},
                   {"maximum", std::int64_t(72)},
                   {"secondText", QStringLiteral("size")}};
    V1Test::PanelSkinProperty opacity;
    opacity.kind = Interface::DoubleProperty;
    opacity.base = base("opacity", QVariant(0.5));
    opacity.fields = {
        {"unitText", QStringLiteral("%")}, {"minimum", 0.0}, {"maximum", 1.0}, {"step", 0.1}};
    V1Test::PanelSkinProperty bold;
    bold.kind = Interface::BoolProperty;
    bold.base = base("bold", QVariant(true));
    V1Test::PanelSkinProperty family;
    family.kind = Interface::StringProperty;
    family.base = base("family", QVariant(QStringLiteral("Sans")));
    V1Test::PanelSkinProperty image;
    image.kind = Interface::ImageProperty;
    image.base = base("image", QVariant(4));
    // The five properties are appended after whatever properties the sample's skin already holds,
    // and each one is of a different kind: int, double, bool, string and image.
    skin.properties.insert(skin.properties.end(), {size, opacity, bold, family, image});

    // Five more controls with ids 103 to 107 go on the sample's home and lights pages, covering
    // the keypad, label and clock kinds and two buttons with different functions and arguments.
    V1Test::PanelControl keypad;
    keypad.id = 103;
    keypad.type = Interface::KeypadControl;
    keypad.control = {{"pageId", std::int64_t(TouchPanelSamples::homePage)},
                      {"key", QStringLiteral("keypad")}};
    keypad.fields = {{"keypadValueA", std::int64_t(4)},
                     {"keypadFlag", true},
                     {"displayTextStyle", std::int64_t(Interface::RaisedText)}};
    V1Test::PanelControl label;
    label.id = 104;
    label.type = Interface::LabelControl;
    label.control = {{"pageId", std::int64_t(TouchPanelSamples::homePage)},
                     {"caption", QStringLiteral("Welcome")}};
    label.fields = {{"fontSize", std::int64_t(20)}, {"wordWrap", true}};
    V1Test::PanelControl clock;
    clock.id = 105;
    clock.type = Interface::ClockControl;
    clock.control = {{"pageId", std::int64_t(TouchPanelSamples::lightsPage)}};
    clock.fields = {{"clockValue", std::int64_t(1)}, {"captionFontSize", std::int64_t(10)}};
    // This button has function 6 and carries a level argument of 128, while the next button has
    // function 1 and carries page-transition arguments.
    V1Test::PanelControl level;
    level.id = 106;
    level.type = Interface::ButtonControl;
    level.control = {{"pageId", std::int64_t(TouchPanelSamples::lightsPage)}};
    level.fields = {{"function", std::int64_t(6)}, {"wordWrap", std::int64_t(2)}};
    level.arguments = {{"level", std::int64_t(128)}};
    V1Test::PanelControl next;
    next.id = 107;
    next.type = Interface::ButtonControl;
    next.control = {{"pageId", std::int64_t(TouchPanelSamples::homePage)}};
    next.fields = {{"function", std::int64_t(1)}};
    next.arguments = {{"pageTransition", std::int64_t(2)},
                      {"transitionDuration", std::int64_t(500)}};
    panel.controls.insert(panel.controls.end(), {keypad, label, clock, level, next});
    // The panel gets one obsolete entry made of three integer fields.
    panel.obsoleteEntries = {
        {{"first", std::int64_t(1)}, {"second", std::int64_t(2)}, {"third", std::int64_t(3)}}};
    return panel;
}

// The dictionary text starts with lines beginning with #. After those, each entry comes from
// dictionaryValue, and some entries get a name= prefix while the rest are left unnamed.
void writePanelDictionary()
{
    QByteArray text =
        "# Version-1 touch-panel data: the magic, the versions at which records change\n"
        "# (big-endian 32-bit), the record tags, the null length of strings and byte\n"
        "# arrays, the image and gradient markers, the toolkit's variant type numbers\n"
        "# and the start of a PNG file. Written by fuzz_seed_writer.\n";
    text += "magic=" + dictionaryValue(QByteArray::fromHex("4B76726C574E4208"));
    // Each version is written as a 32-bit value by PanelBytes().i32, so that the dictionary holds
    // the exact bytes found in a file.
    for (int version : {0,  1,  2,  3,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 16,
                        17, 18, 19, 20, 21, 30, 40, 41, 42, 49, 50, 51, 59, 60, 61})
        text += dictionaryValue(V1Test::PanelBytes().i32(version).data());
    const char *const streamKeys[] = {
        ConfigurationHeader_stream_key,
        Configuration_stream_key,
        Page_stream_key,
        PageSwitcher_stream_key,
        Control_stream_key,
        Button_stream_key,
        Slider_stream_key,
        ColourPicker_stream_key,
        Keypad_stream_key,
        Label_stream_key,
        Clock_stream_key,
        NavButtons_stream_key,
        Theme_stream_key,
        ImageData_stream_key,
        Skin_stream_key,
        SkinSet_stream_key,
        SkinTransition_stream_key,
        SkinPropertyKey_stream_key,
        SkinProperty_stream_key,
        IntSkinProperty_stream_key,
        DoubleSkinProperty_stream_key,
        BoolSkinProperty_stream_key,
        StringSkinProperty_stream_key,
        ColourSkinProperty_stream_key,
        ImageSkinProperty_stream_key,
    };
    // Every stream key adds two entries to the dictionary, its record start tag and its record end
    // tag.
    for (const char *key : streamKeys) {
        text += dictionaryValue(recordStartTag(key));
        text += dictionaryValue(recordEndTag(key));
    }
    text += "null_length=" + dictionaryValue(QByteArray::fromHex("FFFFFFFF"));
    text += "invalid_colour=" + dictionaryValue(QByteArray::fromHex("49000000"));
    text += "one=" + dictionaryValue(QByteArray::fromHex("00000001"));
    text += "png=" + dictionaryValue(QByteArray::fromHex("89504E470D0A1A0A"));
    text += "old_svg_stop=" + dictionaryValue(PanelLayout::oldSvgStopAttribute);
    // Variant types in the numbering of the toolkit's stream version 6.
    for (int type : {1, 2, 3, 4, 8, 9, 10, 14, 16, 17, 18, 19, 21, 26, 27, 28, 29, 33, 34, 127})
        text += dictionaryValue(V1Test::PanelBytes().i32(type).data());
    // The text ends up as dictionaries/v1_panel_blob.dict, beside the corpus of the same target.
    writeDictionary("v1_panel_blob", text);
}

} // namespace

// corpusFolder empties the folder first, so seeds left from earlier runs are removed. All the
// seeds are built in memory and each is checked with QmFuzz::importPanelData. A seed that fails is
// reported through complain, which makes the writer fail, but the seed is still written. The
// dictionary is written last.
void writePanelSeeds()
{
    const QString folder = corpusFolder("v1_panel_blob");
    std::vector<std::pair<QString, QByteArray>> seeds;
    // The versions at which the sample's records change most.
    for (int version : {1, 8, 13, 16, 30, 40, 50, 51, 60}) {
        V1Test::PanelConfiguration panel = TouchPanelSamples::lobbyPanel();
        panel.version = version;
        // Default item properties hold plain variants only before the gradient marker.
        if (version < 14) {
            for (auto &itemType : panel.theme->defaultProperties) {
                for (V1Test::PanelDefaultProperty &property : itemType.second)
                    property.value = QVariant(QStringLiteral("plain"));
            }
        }
        // The file name carries the version, for example lobby_v8.pnl.
        seeds.emplace_back(QStringLiteral("lobby_v%1.pnl").arg(version), V1Test::writePanel(panel));
    }
    // This gives everything_v30.pnl and everything_v60.pnl. Both versions are 14 or above, so
    // their default properties need no flattening.
    for (int version : {30, 60})
        seeds.emplace_back(QStringLiteral("everything_v%1.pnl").arg(version),
                           V1Test::writePanel(everythingPanel(version)));
    for (const auto &seed : seeds) {
        // An empty string means the seed imported.
        const std::string failure = QmFuzz::importPanelData(seed.second);
        if (!failure.empty())
            complain(QStringLiteral("seed %1 does not import: %2")
                         .arg(seed.first, QString::fromStdString(failure)));
        // The seed is written even when it failed to import; the complaint alone marks the run as
        // failed.
        writeSeed(folder, seed.first, seed.second);
    }
    writePanelDictionary();
}

} // namespace FuzzSeeds
