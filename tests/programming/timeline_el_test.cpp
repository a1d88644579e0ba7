/*
 * Checks TimelineEl, a timeline element made of linked rows, several numeric values, a composition
 * id and a TimelineElParameters. Static helpers sort types into preset families and names, and
 * decide whether an element renders into a frame array; that depends on the type and the first
 * linked row, and controller rows are looked up in the project database. Merge and apply support
 * multi-selection editing: merge marks differing values as Mixed, and apply copies only the values
 * that are not Mixed. Stream tests fix the current byte layout and the older layouts that must
 * still load.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "describe_colours.h"
#include "model/hardware/controller.h"
#include "model/model_test_support.h"
#include "programming/effect_parameters.h"
#include "programming/look_preset_parameters.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/starfield_parameters.h"
#include "programming/timeline_el.h"
#include "timeline_test_support.h"
#include "value_streams.h"

namespace {

using TimelineTest::elementOn;
using ValueStreams::differenceFromHex;

// Casts raw numbers to the enum, including numbers that have no enumerator.
TimelineElType typeOf(int number)
{
    return static_cast<TimelineElType>(number);
}

std::string savedBytes(const TimelineEl &element)
{
    return ValueStreams::write([&](OutStream &out) { element.save(out); });
}

// Loads the hex at the given version into a default element.
TimelineEl loadedElement(const std::string &hex, std::uint16_t version)
{
    TimelineEl element;
    ValueStreams::read(hex, version, [&](InStream &in) { element.load(in); });
    return element;
}

// These colours use the AllComponents mask, so every component takes part in merge and apply.
const RGBData red{200, 0, 0, 255, 128, RGBData::AllComponents};
const RGBData green{0, 200, 0, 255, 128, RGBData::AllComponents};
const RGBData blue{0, 0, 200, 255, 128, RGBData::AllComponents};

// Builds an element on rowA with the given type and colour list.
TimelineEl withColours(TimelineElType type, std::vector<RGBData> colours)
{
    TimelineEl element = elementOn({TimelineTest::rowA}, type);
    element.parameters.colours = std::move(colours);
    return element;
}

// ---------------------------------------------------------------------------------------
// Families, names and the frame-array predicates

TEST(TimelineElTypes, PresetFamilies)
{
    // Each pair is a type number and its expected family: 0 and 13 bound family 0, 201 to 219 are
    // family 1 apart from 206 (family 5), 200 stands alone as family 3, and 300 to 302 form family
    // 4. Everything else listed, including -1, gets 6.
    const std::vector<std::pair<int, int>> table = {
        {-1, 6},  {0, 0},   {13, 0},  {14, 6},  {99, 6},  {100, 2}, {200, 3}, {201, 1}, {205, 1},
        {206, 5}, {207, 1}, {219, 1}, {220, 6}, {299, 6}, {300, 4}, {302, 4}, {303, 6},
    };
    for (const auto &row : table)
        EXPECT_EQ(row.second, TimelineEl::getPresetType(typeOf(row.first))) << row.first;

    // Pixel matrix types run from 200 to 219 inclusive; 199 and 220 fall outside.
    for (int type : {199, 200, 210, 219, 220})
        EXPECT_EQ(type >= 200 && type <= 219, TimelineEl::isPixelMatrixTimelineType(typeOf(type)))
            << type;
}

TEST(TimelineElTypes, PresetNames)
{
    // Unknown type numbers, including 0, 14 and -1, get an empty name.
    const std::vector<std::pair<int, const char *>> table = {
        {1, "Gradient"},
        {6, "Chase"},
        {12, "Burst"},
        {13, "Crossfade"},
        {100, "Scene"},
        {203, "Starfield"},
        {209, "2D Chase"},
        {219, "Gradient Mesh"},
        {301, "Recall Scene"},
        {0, ""},
        {14, ""},
        {-1, ""},
    };
    for (const auto &row : table)
        EXPECT_EQ(QString::fromLatin1(row.second), TimelineEl::getPresetName(typeOf(row.first)))
            << row.first;
}

// The presets without a disambiguation take their names from their parameter records, so the
// renderers and the editor share one text per preset.
TEST(TimelineElTypes, PresetNamesOfTheParameterRecords)
{
    struct Row
    {
        int type;
        const char *constant;
        const char *text;
    };
    const Row table[] = {
        {12, BurstPreset::Parameters::name, "Burst"},
        {13, CrossfadePreset::Parameters::name, "Crossfade"},
        {201, Rainbow2DPreset::Parameters::name, "2D Rainbow"},
        {202, Gradient2DPreset::Parameters::name, "2D Gradient"},
        {204, ColourOnColour2DPreset::Parameters::name, "2D Wave"},
        {205, LiveVideoPreset::Parameters::name, "Live Video"},
        {207, PerlinNoisePreset::Parameters::name, "Perlin Noise"},
        {208, DynamicTextPreset::Parameters::name, "Text"},
        {209, ColourChase2DPreset::Parameters::name, "2D Chase"},
        {214, TilesPreset::Parameters::name, "Tiles"},
        {215, CellsParameters::name, "Cells"},
        {216, BokehParameters::name, "Bokeh"},
        {217, RipplePreset::Parameters::name, "Ripple"},
        {218, Burst2DPreset::Parameters::name, "2D Burst"},
        {219, GradientMeshPreset::Parameters::name, "Gradient Mesh"},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.type);
        // The parameter record's name constant must equal both the literal text and what
        // getPresetName returns.
        EXPECT_STREQ(row.text, row.constant);
        EXPECT_EQ(QString::fromLatin1(row.constant), TimelineEl::getPresetName(typeOf(row.type)));
    }
}

TEST(TimelineElTypes, FrameArrayElementsAreThoseNotPlayedByAVideoController)
{
    struct Row
    {
        int type;
        std::vector<FixOrGroupKey> rows;
        bool frameArray;
    };
    // Type 203 renders into frames on a pixel matrix row but not on a controller or content-target
    // row. Type 219 counts even with no rows, while type 204 and fixture type 5 never count.
    const std::vector<Row> table = {
        {203, {FixOrGroupKey::pixelMatrix(1)}, true},
        {203, {FixOrGroupKey::controller(1)}, false},
        {203, {FixOrGroupKey::contentTarget(1, 0)}, false},
        {219, {}, true},
        {204, {FixOrGroupKey::pixelMatrix(1)}, false}, // not rendered into frames
        {5, {FixOrGroupKey::group(1)}, false},
        // Keys order by their value, the type byte least significant: the first row decides.
        {210, {FixOrGroupKey::controller(1), FixOrGroupKey::pixelMatrix(1)}, true},
        {210, {FixOrGroupKey::controller(1), FixOrGroupKey::pixelMatrix(2)}, false},
    };
    for (const Row &row : table) {
        TimelineEl element;
        // Sets the type first, then adds the rows to the set, whose key order decides which row
        // comes first.
        element.setType(typeOf(row.type));
        element.linkedRows.insert(row.rows.begin(), row.rows.end());
        EXPECT_EQ(row.frameArray, element.isFrameArrayType()) << row.type;
    }
}

TEST(TimelineElTypes, ContentTargetRowsAreVideoControllerRows)
{
    // A content-target row anywhere in the set makes the element count as on video controller
    // rows.
    EXPECT_TRUE(
        elementOn({FixOrGroupKey::group(1), FixOrGroupKey::contentTarget(2, 1)}).isOnYmrRows());
    EXPECT_FALSE(elementOn({FixOrGroupKey::group(1), FixOrGroupKey::pixelMatrix(2)}).isOnYmrRows());
}

// A controller row counts only when its controller exists and is a video controller (types 4
// and 5); the transaction's own controllers count before they are committed.
TEST(TimelineElTypes, ControllerRowsCountWhenTheControllerIsAVideoController)
{
    static const Archive::ArrayInitialiser arrays[] = {
        {19, 0x80000000u, QStringLiteral("controller"), 40},
        {0xFFFFFFFFu, 0, QString(), 0},
    };
    // The scoped project database gives the controller lookups a place to find controllers 1, 4
    // and 5, which are added inside an edit context.
    ModelTest::ScopedProjectDatabase database(arrays);
    Archive::EditContext edit(database.id);
    for (const auto &[id, type] : {std::pair<std::uint32_t, HardwareType>{1, HardwareType(1)},
                                   {4, HardwareType(4)},
                                   {5, HardwareType(5)}}) {
        auto *controller = new Controller;
        controller->setType(type);
        std::uint32_t objectId = id;
        Archive::addObject(Controller::ArrayId, objectId,
                           Archive::ObjectPtr<Archive::ObjectBase>(controller), database.id);
    }
    // Controller 1 has type 1, which is not a video controller type, and controller 3 is never
    // added.
    EXPECT_FALSE(elementOn({FixOrGroupKey::controller(1)}).isOnYmrRows());
    EXPECT_TRUE(elementOn({FixOrGroupKey::controller(4)}).isOnYmrRows());
    EXPECT_TRUE(elementOn({FixOrGroupKey::group(2), FixOrGroupKey::controller(5)}).isOnYmrRows());
    EXPECT_FALSE(elementOn({FixOrGroupKey::controller(3)}).isOnYmrRows()) << "no such controller";
}

TEST(TimelineElTypes, FrameArrayDirtiness)
{
    struct Row
    {
        const char *what;
        TimelineEl before;
        TimelineEl after;
        bool dirty;
    };
    TimelineEl starfield = withColours(TimelineElType::Starfield, {red, green, blue});
    TimelineEl fasterStars = starfield;
    fasterStars.parameters.get<StarfieldParameters>().speed = 9;
    // Per this table, Starfield watches colour 1 and its record, Bubbles colour 0, Fireflies
    // colour 2, and the gradient mesh the length of its list. A change of type, or a type such as
    // Sparkle that is not rendered into frames, is never dirty.
    const std::vector<Row> table = {
        {"another type", starfield, withColours(TimelineElType::Bubbles, {red}), false},
        {"starfield colour 1", starfield, withColours(TimelineElType::Starfield, {red, blue, blue}),
         true},
        {"starfield colour 2", starfield, withColours(TimelineElType::Starfield, {red, green, red}),
         false},
        {"starfield record", starfield, fasterStars, true},
        {"starfield unchanged", starfield, starfield, false},
        {"bubbles colour 0", withColours(TimelineElType::Bubbles, {red, green}),
         withColours(TimelineElType::Bubbles, {blue, green}), true},
        {"bubbles colour 1", withColours(TimelineElType::Bubbles, {red, green}),
         withColours(TimelineElType::Bubbles, {red, blue}), false},
        {"fireflies colour 2", withColours(TimelineElType::Fireflies, {red, green, blue}),
         withColours(TimelineElType::Fireflies, {red, green, red}), true},
        {"mesh list length", withColours(TimelineElType::GradientMesh, {red, green}),
         withColours(TimelineElType::GradientMesh, {red, green, blue}), true},
        {"sparkle is not rendered into frames", withColours(TimelineElType::Sparkle, {red}),
         withColours(TimelineElType::Sparkle, {blue}), false},
    };
    for (const Row &row : table)
        EXPECT_EQ(row.dirty, TimelineEl::isFrameArrayDirty(row.before, row.after)) << row.what;
}

// ---------------------------------------------------------------------------------------
// Multi-selection editing

TEST(TimelineElMerge, DifferingValuesBecomeMixedAndRowsUnite)
{
    TimelineEl merged = withColours(TimelineElType::Sparkle, {red, green});
    merged.crossfadePath = 2;
    merged.elementValue1 = 5;
    merged.compositionId = 7;
    TimelineEl other = merged;
    other.linkedRows = {TimelineTest::rowB};
    other.crossfadePath = 3;
    other.parameters.colours[0].red = 100;

    // Rows from both elements unite and the differing crossfadePath becomes Mixed, while equal
    // values and the composition stay. In colour 0 only red differs, so merge clears RedBit from
    // that colour's mask.
    merged.merge(other);
    EXPECT_EQ((std::set<FixOrGroupKey>{TimelineTest::rowA, TimelineTest::rowB}), merged.linkedRows);
    EXPECT_EQ(TimelineEl::Mixed, merged.crossfadePath);
    EXPECT_EQ(5u, merged.elementValue1);
    EXPECT_EQ(7u, merged.compositionId);
    // Only the red component of colour 0 is mixed.
    EXPECT_EQ(RGBData::AllComponents & ~RGBData::RedBit, merged.parameters.colours[0].mask);
    EXPECT_EQ(RGBData::AllComponents, merged.parameters.colours[1].mask);
}

TEST(TimelineElMerge, PixelMatrixElementsMergeTheHalvesOfTheSecondValueApart)
{
    TimelineEl merged = elementOn({TimelineTest::rowA}, TimelineElType::Starfield);
    // For Starfield, a pixel matrix type, elementValue2 merges as two 16-bit halves: the equal
    // upper half 0005 stays and the differing lower half becomes FFFF, giving 0x0005FFFF. Sparkle
    // merges the whole value to Mixed.
    merged.elementValue2 = 0x00050001;
    TimelineEl other = merged;
    other.elementValue2 = 0x00050002;
    merged.merge(other);
    EXPECT_EQ(0x0005FFFFu, merged.elementValue2);

    TimelineEl fixtures = elementOn({TimelineTest::rowA}, TimelineElType::Sparkle);
    fixtures.elementValue2 = 0x00050001;
    TimelineEl otherFixtures = fixtures;
    otherFixtures.elementValue2 = 0x00050002;
    fixtures.merge(otherFixtures);
    EXPECT_EQ(TimelineEl::Mixed, fixtures.elementValue2);
}

TEST(TimelineElMerge, ColourListsOfDifferentLengthsAreDropped)
{
    TimelineEl merged = withColours(TimelineElType::ColourChase, {red, green, blue});
    // Lists of unequal length cannot be compared colour by colour, so the merged list is cleared.
    // With equal lengths, green against blue in colour 1 leaves only RedBit, FourthBit and
    // FifthBit set.
    merged.merge(withColours(TimelineElType::ColourChase, {red, green}));
    EXPECT_TRUE(merged.parameters.colours.empty());

    TimelineEl sameLength = withColours(TimelineElType::ColourChase, {red, green});
    sameLength.merge(withColours(TimelineElType::ColourChase, {red, blue}));
    ASSERT_EQ(2u, sameLength.parameters.colours.size());
    EXPECT_EQ(RGBData::AllComponents, sameLength.parameters.colours[0].mask);
    EXPECT_EQ(RGBData::RedBit | RGBData::FourthBit | RGBData::FifthBit,
              sameLength.parameters.colours[1].mask);
}

TEST(TimelineElMerge, MixedTypesKeepOnlyRowsAndComposition)
{
    TimelineEl merged = elementOn({TimelineTest::rowA}, TimelineElType::Rainbow);
    merged.compositionId = 4;
    TimelineEl strobe = elementOn({TimelineTest::rowB}, TimelineElType::Strobe);
    strobe.compositionId = 4;
    // Rainbow and Strobe differ in type, so the result has type None and no record; the equal
    // composition 4 stays.
    merged.merge(strobe);
    EXPECT_EQ(TimelineElType::None, merged.getType());
    EXPECT_FALSE(merged.parameters.hasRecord());

    TimelineEl sparkle = elementOn({TimelineTest::rowC}, TimelineElType::Sparkle);
    sparkle.crossfadePath = 9;
    sparkle.compositionId = 5;
    // Once the type is None, the rows still unite and the differing composition 5 makes it Mixed.
    // crossfadePath keeps the 0 it started with instead of taking Sparkle's 9.
    merged.merge(sparkle);
    EXPECT_EQ(TimelineElType::None, merged.getType());
    EXPECT_EQ(1u, merged.linkedRows.count(TimelineTest::rowC));
    EXPECT_EQ(TimelineEl::Mixed, merged.compositionId);
    EXPECT_EQ(0u, merged.crossfadePath);
}

TEST(TimelineElApply, MixedValuesAreLeftAlone)
{
    TimelineEl element = withColours(TimelineElType::Sparkle, {red, green});
    element.crossfadePath = 3;
    element.elementValue3 = 8;
    TimelineEl edited = element;
    edited.crossfadePath = TimelineEl::Mixed;
    edited.elementValue3 = 6;
    edited.parameters.colours[0] = RGBData{1, 2, 3, 4, 5, RGBData::BlueBit};

    // The Mixed crossfadePath leaves 3 in place, and elementValue3 6 is copied. The edited
    // colour's mask holds only BlueBit, so only blue 3 is applied over red, giving 200, 0, 3 with
    // the element's own mask kept.
    element.apply(edited);
    EXPECT_EQ(3u, element.crossfadePath);
    EXPECT_EQ(6u, element.elementValue3);
    EXPECT_EQ(describe(RGBData{200, 0, 3, 255, 128, RGBData::AllComponents}),
              describe(element.parameters.colours[0]));
}

TEST(TimelineElApply, ListsTakeTheEditedLengthWithNewColoursWhole)
{
    TimelineEl element = withColours(TimelineElType::ColourChase, {red, green});
    const RGBData onlyGreen{9, 9, 9, 9, 9, RGBData::GreenBit};
    TimelineEl edited =
        withColours(TimelineElType::ColourChase, {onlyGreen, onlyGreen, onlyGreen, blue});

    // The edited list has four entries. The first two apply only green 9 onto red and green, and
    // the two extra entries are appended whole, masks included.
    element.apply(edited);
    EXPECT_EQ(describe(std::vector<RGBData>{RGBData{200, 9, 0, 255, 128, RGBData::AllComponents},
                                            RGBData{0, 9, 0, 255, 128, RGBData::AllComponents},
                                            onlyGreen, blue}),
              describe(element.parameters.colours));

    // An empty list in the edit leaves the colours alone.
    element.apply(withColours(TimelineElType::ColourChase, {}));
    // An empty list in the edit leaves the element's list unchanged.
    EXPECT_EQ(4u, element.parameters.colours.size());
}

TEST(TimelineElApply, HalvesAndMixedTypes)
{
    TimelineEl element = elementOn({TimelineTest::rowA}, TimelineElType::Starfield);
    element.elementValue2 = 0x00020003;
    TimelineEl edited = element;
    edited.elementValue2 = 0xFFFF0009;
    // The edited lower half 0009 replaces 3, while the upper half FFFF, which marks it as mixed,
    // keeps 0002.
    element.apply(edited);
    EXPECT_EQ(0x00020009u, element.elementValue2);

    // A merge of mixed types carries values only.
    TimelineEl mixed;
    mixed.compositionId = 12;
    mixed.elementValue1 = 4;
    TimelineEl sparkle = withColours(TimelineElType::Sparkle, {red});
    sparkle.apply(mixed);
    EXPECT_EQ(12u, sparkle.compositionId);
    EXPECT_EQ(4u, sparkle.elementValue1);
    EXPECT_EQ(TimelineElType::Sparkle, sparkle.getType());

    // An edit of another type changes nothing.
    TimelineEl strobe = elementOn({TimelineTest::rowA}, TimelineElType::Strobe);
    strobe.compositionId = 13;
    // A Strobe edit applied to a Sparkle element is ignored, so compositionId stays 12.
    sparkle.apply(strobe);
    EXPECT_EQ(12u, sparkle.compositionId);
}

TEST(TimelineElApply, RandomColourSequenceFollowsItsFirstColour)
{
    TimelineEl element = withColours(TimelineElType::RandomColour, {red});
    element.parameters.get<RandomColourParameters>().steps = 3;
    element.parameters.get<RandomColourParameters>().seed = 5;

    TimelineEl unchanged = element;
    // Applying an unchanged edit keeps the single colour. Changing the first colour regenerates
    // the list to steps entries, three here, starting with the new colour.
    element.apply(unchanged);
    EXPECT_EQ(1u, element.parameters.colours.size()) << "nothing changed, nothing generated";

    TimelineEl edited = element;
    edited.parameters.colours[0] = blue;
    element.apply(edited);
    ASSERT_EQ(3u, element.parameters.colours.size());
    EXPECT_EQ(describe(blue), describe(element.parameters.colours[0]));
}

// ---------------------------------------------------------------------------------------
// Stream forms

// A crossfade element (type 13, no record fields) on the group 5 row.
const char *const rowsHex = "0009 00000001 007f 0000000000050003";
// The five 32-bit element values of the default crossfade follow the rows in every layout.
const char *const valuesHex = "00000000 00000000 00000000 00000001 00000001";

TimelineEl crossfadeOnGroup5()
{
    TimelineEl element = elementOn({FixOrGroupKey::group(5)}, TimelineElType::Crossfade);
    return element;
}

TEST(TimelineElStream, CurrentLayout)
{
    TimelineEl element = crossfadeOnGroup5();
    element.compositionId = 3;
    element.parameters.colours = {RGBData{1, 2, 3, 4, 5, 0x1F}};
    // The current order is rows, values, composition 3, the type word 0000000d (13), then the
    // colour list.
    const std::string hex =
        std::string(rowsHex) + valuesHex + "00000003 0000000d 0006 00000001 0102030405 1f";
    EXPECT_EQ("", differenceFromHex(hex, savedBytes(element)));
    EXPECT_EQ(element, loadedElement(hex, ValueStreams::CurrentVersion));
}

TEST(TimelineElStream, OlderLayouts)
{
    struct Row
    {
        std::uint16_t version;
        std::string hex;
        std::uint32_t compositionId;
    };
    const std::vector<Row> table = {
        // Before version 100 the type came first and the colours after the values.
        {99, std::string("0000000d ") + rowsHex + valuesHex + "0006 00000000 00000004", 4},
        {62, std::string("0000000d ") + rowsHex + valuesHex + "0006 00000000 00000004", 4},
        // Before version 62 there was no composition.
        {61, std::string("0000000d ") + rowsHex + valuesHex + "0006 00000000", 0xFFFFFFFF},
        {100, std::string(rowsHex) + valuesHex + "00000004 0000000d 0006 00000000", 4},
    };
    // Each layout must load a crossfade on group 5. Only the composition differs between rows, and
    // it reads 0xFFFFFFFF when the layout has none.
    for (const Row &row : table) {
        const TimelineEl element = loadedElement(row.hex, row.version);
        EXPECT_EQ(TimelineElType::Crossfade, element.getType()) << row.version;
        EXPECT_EQ(std::set<FixOrGroupKey>{FixOrGroupKey::group(5)}, element.linkedRows)
            << row.version;
        EXPECT_EQ(row.compositionId, element.compositionId) << row.version;
    }
}

TEST(TimelineElStream, OldDaliFixtureKeysMoveTheirNumber)
{
    // Bytes 07 00 00 12 34 as a little-endian value.
    const std::string hex =
        std::string("0000000d 0009 00000001 007f 0000003412000007 ") + valuesHex + "0006 00000000";
    // At version 36 the key's number becomes 0x1234 and bytes 3 and 4 are cleared. At version 37
    // the bytes stay where they were, so the number reads 0 and byte 3 holds 0x12.
    for (std::uint16_t version : {36, 37}) {
        const TimelineEl element = loadedElement(hex, version);
        ASSERT_EQ(1u, element.linkedRows.size());
        const FixOrGroupKey key = *element.linkedRows.begin();
        if (version == 36) {
            EXPECT_EQ(0x1234u, key.getNumber());
            EXPECT_EQ(0, key.byte(3));
            EXPECT_EQ(0, key.byte(4));
        } else {
            EXPECT_EQ(0u, key.getNumber());
            EXPECT_EQ(0x12, key.byte(3));
        }
    }
}

TEST(TimelineElStream, ByteArrayAndTextRoundTrips)
{
    TimelineEl element = withColours(TimelineElType::ColourChase, {red, green});
    element.linkedRows.insert(FixOrGroupKey::pixelMatrix(4));
    element.crossfadePath = 2;
    element.elementValue4 = 77;
    element.compositionId = 1;
    element.parameters.get<ColourChaseParameters>().fade = 250;

    // toByteArray and the constructor from bytes must carry every field, including the added pixel
    // matrix row and the chase fade.
    EXPECT_EQ(element, TimelineEl(element.toByteArray()));

    TimelineEl fromText;
    // The stream operators << and >> carry the same element through ValueStreams::textRoundTrip.
    ValueStreams::textRoundTrip([&](OutStream &out) { out << element; },
                                [&](InStream &in) { in >> fromText; });
    EXPECT_EQ(element, fromText);
}

} // namespace
