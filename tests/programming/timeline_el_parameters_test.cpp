/*
 * Checks how TimelineElParameters saves and loads through value streams, and how it behaves when
 * its type changes. The holder keeps an element type, a colour list and a record whose class
 * depends on the type. Helpers build a holder of one type, load one from hex at a chosen stream
 * version, and capture the saved bytes. A table covering every record type fixes the layout at the
 * current version: a 32-bit type word, then the colour list, then the record. Later tests cover
 * types without a record, copies and equality, conversions of older layouts, merging and applying
 * records, and the fatal request for the wrong record class.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "describe_colours.h"
#include "programming/effect_parameters.h"
#include "programming/starfield_parameters.h"
#include "programming/timeline_el_parameters.h"
#include "value_streams.h"

namespace {

using ValueStreams::differenceFromHex;

// Returns a default holder after setType has chosen the record for the type. For type numbers with
// no record class, hasRecord stays false.
TimelineElParameters ofType(TimelineElType type)
{
    TimelineElParameters parameters;
    parameters.setType(type);
    return parameters;
}

// Reads the hex as if stored at the given version. A holder passed in keeps the type and colours
// it already has, because layouts older than version 100 store only the record and expect the
// element to have set the rest.
TimelineElParameters loadHolder(const std::string &hex, std::uint16_t version,
                                TimelineElParameters holder = TimelineElParameters())
{
    ValueStreams::read(hex, version, [&](InStream &in) { holder.load(in); });
    return holder;
}

// Saves at the current version and returns what ValueStreams::write produces, which
// differenceFromHex then compares with expected hex.
std::string savedBytes(const TimelineElParameters &parameters)
{
    return ValueStreams::write([&](OutStream &out) { parameters.save(out); });
}

// In the stream this colour appears as oneColourHex: a list header with the count 00000001, then
// the component bytes 01 to 05 and the mask byte 1f.
const RGBData colourA{1, 2, 3, 4, 5, 0x1F};
const char *const oneColourHex = "0006 00000001 0102030405 1f";

// ---------------------------------------------------------------------------------------
// Every record type: the bytes of a filled holder at the current version, read back equal.

struct RecordRow
{
    TimelineElType type;
    // Sets values that differ from the defaults, so a round trip cannot pass merely because
    // default records match; the end of the test checks this.
    std::function<void(TimelineElParameters &)> fill;
    const char *recordHex; // after the type and the colour list
};

// Each hex string lists the record fields in stream order, which can differ from the order the
// lambda assigns them. For RandomColour the stream holds usePeriod 01, period 1500 as 000005dc,
// steps 5, fade 250 as 000000fa, seed 77 as 004d, then offset style, buddy, repeat and the
// direction byte.
std::vector<RecordRow> recordRows()
{
    return {
        {TimelineElType::ColourFan,
         [](TimelineElParameters &p) {
             // The gradient's single point shows up as the count 0001, its position 1000 and the
             // colour bytes 102030ff801f; buddy 3 and repeat 4 close the record.
             auto &r = p.get<ColourFanParameters>();
             r.gradient.addPoint(0x1000, RGBData{0x10, 0x20, 0x30, 255, 128, 0x1F});
             r.buddy = 3;
             r.repeat = 4;
         },
         "00b9 0001 1000 0000 102030ff801f 8000  0003 0004"},
        {TimelineElType::RandomColour,
         [](TimelineElParameters &p) {
             auto &r = p.get<RandomColourParameters>();
             r.usePeriod = true;
             r.period = 1500;
             r.steps = 5;
             r.fade = 250;
             r.seed = 77;
             r.offsetStyle = 2;
             r.buddy = 3;
             r.repeat = 4;
             r.reverseDirection = 0;
         },
         "01 000005dc 0005 000000fa 004d 0002 0003 0004 00"},
        {TimelineElType::Rainbow,
         [](TimelineElParameters &p) {
             // Scale is written last as 00018000, even though it is assigned before the direction
             // fields. Offset style takes four bytes, 00000001, and reverseDirection and
             // colourDirection take one byte each.
             auto &r = p.get<RainbowParameters>();
             r.usePeriod = false;
             r.period = 4;
             r.offsetStyle = 1;
             r.scale = 0x18000;
             r.reverseDirection = 1;
             r.colourDirection = 2;
             r.buddy = 5;
             r.repeat = 6;
         },
         "00 00000004 00000001 01 0005 0006 02 00018000"},
        {TimelineElType::Strobe,
         [](TimelineElParameters &p) {
             // Period 100 is written as 00000064 and duration 30 as 0000001e, followed by the
             // one-byte transparent flag.
             auto &r = p.get<StrobeParameters>();
             r.period = 100;
             r.duration = 30;
             r.transparent = 1;
         },
         "00000064 0000001e 01"},
        {TimelineElType::Sparkle,
         [](TimelineElParameters &p) {
             auto &r = p.get<SparkleParameters>();
             r.period = 200;
             r.density = 40;
         },
         "000000c8 00000028"},
        {TimelineElType::ColourChase,
         [](TimelineElParameters &p) {
             auto &r = p.get<ColourChaseParameters>();
             r.usePeriod = true;
             r.period = 2000;
             r.fade = 100;
             r.offsetStyle = 2;
             r.buddy = 1;
             r.repeat = 2;
             r.chaseFlag = 1;
             r.direction = 2;
         },
         "01 000007d0 00000064 00000002 0001 0002 01 02"},
        {TimelineElType::ColourOnColour,
         [](TimelineElParameters &p) {
             auto &r = p.get<ColourOnColourParameters>();
             r.period = 3000;
             r.buddy = 7;
             r.repeat = 8;
             r.usePeriod = true;
             r.shape = 3;
             r.direction = 1;
             r.invertPulse = 1;
             r.pulseWidth = 40;
             r.phaseShift = 90;
         },
         "01 00000bb8 0007 0008 0003 01 0028 005a 01"},
        {TimelineElType::IntensityPreset,
         [](TimelineElParameters &p) {
             // IntensityPreset stores a ColourPresetParameters record, the same class ColourPreset
             // uses below. Offset style 3 takes four bytes, 00000003, while base 128 and size 64
             // take two bytes each, 0080 and 0040.
             auto &r = p.get<ColourPresetParameters>();
             r.usePeriod = true;
             r.period = 1000;
             r.shape = 1;
             r.base = 128;
             r.size = 64;
             r.offsetStyle = 3;
             r.reverse = 1;
             r.buddy = 2;
             r.repeat = 3;
         },
         "01 000003e8 0001 0080 0040 00000003 01 0002 0003"},
        {TimelineElType::Flicker,
         [](TimelineElParameters &p) {
             // The fields are written in assignment order, ending with the legacy byte 00.
             auto &r = p.get<FlickerParameters>();
             r.period = 150;
             r.seed = 9;
             r.uniform = 1;
             r.sub = 10;
             r.first = 11;
             r.second = 12;
             r.third = 13;
             r.legacy = 0;
         },
         "00b9 0000  00000096 0009 01 000a 000b 000c 000d 00"},
        {TimelineElType::HueFade,
         [](TimelineElParameters &p) { p.get<HueFadeParameters>().reverse = 1; }, "01"},
        {TimelineElType::ColourPreset,
         [](TimelineElParameters &p) {
             // Fields left unset keep their defaults: usePeriod is written as 00, shape as 0000,
             // offset style as 00000000 and reverse as 00.
             auto &r = p.get<ColourPresetParameters>();
             r.period = 2;
             r.base = 255;
             r.size = 16;
             r.buddy = 1;
             r.repeat = 1;
         },
         "00 00000002 0000 00ff 0010 00000000 00 0001 0001"},
        {TimelineElType::Burst,
         [](TimelineElParameters &p) {
             // Two flag bytes sit among the words: direction 01 after shape 0004 and
             // absolutePulseWidth 01 after phase shift 45 (002d). Pulse speed 150 is written last
             // as 0096.
             auto &r = p.get<BurstPreset::Parameters>();
             r.usePeriod = true;
             r.period = 4000;
             r.buddy = 2;
             r.repeat = 3;
             r.shape = 4;
             r.direction = 1;
             r.phaseShift = 45;
             r.absolutePulseWidth = 1;
             r.pulseWidth = 5;
             r.pulseSpeed = 150;
         },
         "01 00000fa0 0002 0003 0004 01 002d 01 0005 0096"},
        {TimelineElType::Crossfade, [](TimelineElParameters &) {}, ""},
        {TimelineElType::ScenePreset,
         [](TimelineElParameters &p) { p.get<ScenePresetParameters>().sceneId = 12; }, "0000000c"},
        {TimelineElType::Starfield,
         [](TimelineElParameters &p) {
             // Opacity is set from a float but stored as a 64-bit IEEE double, so 0.5 appears as
             // 3fe0000000000000.
             auto &r = p.get<StarfieldParameters>();
             r.speed = 3;
             r.starCount = 100;
             r.seed = 7;
             r.spaceTransparent = 1;
             r.opacity = 0.5f;
         },
         "0003 0064 0007 01 3fe0000000000000"},
        {TimelineElType::DaliSetDirect,
         [](TimelineElParameters &p) {
             auto &r = p.get<DaliSetDirectParameters>();
             r.level = 200;
             r.fadeTime = 4;
         },
         "c8 04"},
        {TimelineElType::DaliRecallScene,
         [](TimelineElParameters &p) {
             auto &r = p.get<DaliRecallSceneParameters>();
             r.scene = 5;
             r.fadeTime = 15;
         },
         "05 0f"},
        {TimelineElType::DaliSetColour,
         [](TimelineElParameters &p) {
             // The colour is written as five component bytes and its mask 1f, then fadeTime 02.
             auto &r = p.get<DaliSetColourParameters>();
             r.colour = RGBData{0x11, 0x22, 0x33, 0x44, 0x55, 0x1F};
             r.fadeTime = 2;
         },
         "1122334455 1f 02"},
    };
}

// Formats the type as eight hex digits plus a space, matching the 32-bit type word that opens
// every saved holder. A negative type such as -1 becomes ffffffff through the unsigned cast.
std::string typeHex(TimelineElType type)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x ", static_cast<std::uint32_t>(type));
    return text;
}

TEST(TimelineElParameters, EveryRecordTypeRoundTripsAtTheCurrentVersion)
{
    for (const RecordRow &row : recordRows()) {
        SCOPED_TRACE(static_cast<int>(row.type));
        TimelineElParameters parameters = ofType(row.type);
        // Stops the row before fill calls get on a holder that has no record.
        ASSERT_TRUE(parameters.hasRecord());
        parameters.colours = {colourA};
        row.fill(parameters);

        // The expected bytes are the type word, the one-colour list and the row's record, in that
        // order.
        const std::string expected = typeHex(row.type) + oneColourHex + " " + row.recordHex;
        const std::string bytes = savedBytes(parameters);
        EXPECT_EQ("", differenceFromHex(expected, bytes));

        // Loading from the expected hex instead of the saved bytes keeps this check independent of
        // save. Saving the loaded holder must then reproduce the bytes exactly.
        const TimelineElParameters loaded = loadHolder(expected, ValueStreams::CurrentVersion);
        EXPECT_EQ(row.type, loaded.getType());
        EXPECT_EQ(parameters, loaded);
        EXPECT_EQ(bytes, savedBytes(loaded));

        TimelineElParameters fromText;
        // A second round trip goes through ValueStreams::textRoundTrip rather than the binary
        // form, and must also give an equal holder.
        ValueStreams::textRoundTrip([&](OutStream &out) { parameters.save(out); },
                                    [&](InStream &in) { fromText.load(in); });
        EXPECT_EQ(parameters, fromText);

        // Each filled record differs from the defaults of its type.
        if (row.type != TimelineElType::Crossfade) {
            TimelineElParameters defaults = ofType(row.type);
            defaults.colours = {colourA};
            EXPECT_NE(defaults, parameters);
        }
    }
}

TEST(TimelineElParameters, TypesWithoutARecordKeepTypeAndColoursOnly)
{
    // The numbers -1, 999 and 150 have no record class. Their saved form ends after the colour
    // list, and loading at version 146 restores only the type and the colours.
    for (std::int32_t type : {-1, 999, 150}) {
        SCOPED_TRACE(type);
        TimelineElParameters parameters = ofType(static_cast<TimelineElType>(type));
        EXPECT_FALSE(parameters.hasRecord());
        parameters.colours = {colourA};
        const std::string hex = typeHex(static_cast<TimelineElType>(type)) + oneColourHex;
        EXPECT_EQ("", differenceFromHex(hex, savedBytes(parameters)));
        const TimelineElParameters loaded = loadHolder(hex, 146);
        EXPECT_EQ(type, static_cast<std::int32_t>(loaded.getType()));
        EXPECT_EQ(describe(parameters.colours), describe(loaded.colours));
        EXPECT_FALSE(loaded.hasRecord());
    }
}

// ---------------------------------------------------------------------------------------
// Type changes, copies and equality

TEST(TimelineElParameters, SetTypeKeepsTheRecordOnlyForTheSameType)
{
    TimelineElParameters parameters = ofType(TimelineElType::Strobe);
    parameters.colours = {colourA};
    parameters.get<StrobeParameters>().period = 500;
    // Setting the same type again keeps the existing record, so the period is still 500.
    parameters.setType(TimelineElType::Strobe);
    EXPECT_EQ(500, parameters.get<StrobeParameters>().period);

    // A different type drops the record. Switching back builds a fresh default record, so the
    // period reads 0, while the colour list survives both changes.
    parameters.setType(TimelineElType::Sparkle);
    EXPECT_EQ(nullptr, parameters.find<StrobeParameters>());
    parameters.setType(TimelineElType::Strobe);
    EXPECT_EQ(0, parameters.get<StrobeParameters>().period);
    EXPECT_EQ(describe(std::vector<RGBData>{colourA}), describe(parameters.colours));

    // 8 and 11 share a record class.
    parameters.setType(TimelineElType::IntensityPreset);
    EXPECT_NE(nullptr, parameters.find<ColourPresetParameters>());
    parameters.setType(TimelineElType::ColourPreset);
    EXPECT_NE(nullptr, parameters.find<ColourPresetParameters>());
    EXPECT_EQ(nullptr, parameters.find<StrobeParameters>());

    // The record of a new DALI colour element starts with a complete black.
    EXPECT_EQ(
        describe(RGBData{0, 0, 0, 255, 128, 0x1F}),
        describe(ofType(TimelineElType::DaliSetColour).get<DaliSetColourParameters>().colour));

    // None has no record class, so the record is discarded.
    parameters.setType(TimelineElType::None);
    EXPECT_FALSE(parameters.hasRecord());
}

TEST(TimelineElParameters, CopiesAreIndependent)
{
    TimelineElParameters original = ofType(TimelineElType::ColourFan);
    original.colours = {colourA};
    original.get<ColourFanParameters>().gradient.addPoint(0, colourA);
    original.get<ColourFanParameters>().buddy = 4;

    // Copy construction gives a holder with its own record: changing the copy's buddy to 5 leaves
    // the original's at 4.
    TimelineElParameters copy(original);
    EXPECT_EQ(original, copy);
    copy.get<ColourFanParameters>().buddy = 5;
    EXPECT_EQ(4, original.get<ColourFanParameters>().buddy);

    // Assignment replaces the Strobe record with the original's ColourFan record.
    TimelineElParameters assigned = ofType(TimelineElType::Strobe);
    assigned = original;
    EXPECT_EQ(original, assigned);
    EXPECT_EQ(nullptr, assigned.find<StrobeParameters>());
    // Self-assignment through a const reference must leave the holder unchanged.
    const TimelineElParameters &self = assigned;
    assigned = self;
    EXPECT_EQ(original, assigned);
}

TEST(TimelineElParameters, Equality)
{
    // The test expects holders without a record never to compare equal, not even a holder with
    // itself. This applies to None and to the unknown type 999.
    TimelineElParameters none = ofType(TimelineElType::None);
    EXPECT_FALSE(none == none);
    EXPECT_FALSE(ofType(TimelineElType::None) == ofType(TimelineElType::None));
    EXPECT_FALSE(ofType(static_cast<TimelineElType>(999))
                 == ofType(static_cast<TimelineElType>(999)));

    TimelineElParameters crossfade = ofType(TimelineElType::Crossfade);
    // Colours compare including their masks. Changing only the mask of the second colour makes the
    // holders differ, and so does dropping a colour.
    crossfade.colours = {colourA, RGBData()};
    TimelineElParameters otherCrossfade = crossfade;
    EXPECT_EQ(crossfade, otherCrossfade);
    otherCrossfade.colours[1].mask = 0x1F;
    EXPECT_NE(crossfade, otherCrossfade);
    otherCrossfade.colours.pop_back();
    EXPECT_NE(crossfade, otherCrossfade);

    // Equal records under different types that share a class are not equal.
    TimelineElParameters white = ofType(TimelineElType::IntensityPreset);
    TimelineElParameters colour = ofType(TimelineElType::ColourPreset);
    EXPECT_NE(white, colour);
}

// ---------------------------------------------------------------------------------------
// Older layouts

TEST(TimelineElParameters, LegacyColourLoadsAsAStaticColourPreset)
{
    const TimelineElParameters loaded = loadHolder(std::string("00000000 ") + oneColourHex, 146);
    EXPECT_EQ(TimelineElType::ColourPreset, loaded.getType());
    EXPECT_EQ(describe(std::vector<RGBData>{colourA}), describe(loaded.colours));
    // A type 0 holder read at version 146 becomes a ColourPreset. Saving it writes the type word
    // 0000000b and a preset record with usePeriod 01, period 1000 (000003e8), base and size 128,
    // and buddy and repeat 1.
    const std::string presetHex = "01 000003e8 0000 0080 0080 00000000 00 0001 0001";
    EXPECT_EQ("", differenceFromHex(std::string("0000000b ") + oneColourHex + presetHex,
                                    savedBytes(loaded)));

    // Before version 100 the element has set the type and the colours already.
    TimelineElParameters old = ofType(TimelineElType::LegacyColour);
    old.colours = {colourA};
    // The empty stream at version 50 carries no record, so the conversion works from the type and
    // colours set beforehand. It must produce the same holder as the version 146 load.
    old = loadHolder("", 50, old);
    EXPECT_EQ(loaded, old);
}

TEST(TimelineElParameters, OldWhitePresetsBecomeOneColour)
{
    struct Row
    {
        // The version selects the old layout, and colours is the single colour the conversion
        // should leave.
        std::uint16_t version;
        const char *recordHex;
        std::vector<RGBData> colours;
        const char *presetHex; // as saved now
    };
    // The old record starts with a level word and a temperature word, followed by bytes that
    // become the preset. In the first row, level 0080 (128) dims white to 128,128,128 and
    // temperature 012c (300) is capped at 255, while the saved preset keeps 0080 as its base. In
    // the second row, level 00ff and temperature 0020 give full white with 32.
    const std::vector<Row> rows = {
        // Shape 0: the level dims the white; the temperature is limited to 255.
        {110,
         "0080 012c 01 00000064 0000 0010 00000001 00 0001 0002",
         {RGBData{128, 128, 128, 255, 255, 0x1F}},
         "01 00000064 0000 0080 0010 00000001 00 0001 0002"},
        {110,
         "00ff 0020 00 00000002 0000 0010 00000000 01 0003 0004",
         {RGBData{255, 255, 255, 255, 32, 0x1F}},
         "00 00000002 0000 00ff 0010 00000000 01 0003 0004"},
        {100,
         "0000 0000 00 00000002 0000 0010 00000000 01 0003 0004",
         {RGBData{0, 0, 0, 255, 0, 0x1F}},
         "00 00000002 0000 0000 0010 00000000 01 0003 0004"},
        // A moving white keeps its full colour; the level is its base.
        {110,
         "0080 012c 01 00000064 0001 0010 00000001 00 0001 0002",
         {RGBData{255, 255, 255, 255, 255, 0x1F}},
         "01 00000064 0001 0080 0010 00000001 00 0001 0002"},
        // Damaged levels above 255 stay at full.
        {110,
         "0400 0000 00 00000002 0000 0010 00000000 01 0003 0004",
         {RGBData{255, 255, 255, 255, 0, 0x1F}},
         "00 00000002 0000 0400 0010 00000000 01 0003 0004"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.recordHex);
        // Two stored colours: the conversion leaves exactly one.
        const std::string hex =
            std::string("00000008 0006 00000002 0102030405 1f 0607080910 1f ") + row.recordHex;
        // The type word 00000008 is read as IntensityPreset, and the loaded holder keeps that
        // type.
        const TimelineElParameters loaded = loadHolder(hex, row.version);
        EXPECT_EQ(TimelineElType::IntensityPreset, loaded.getType());
        EXPECT_EQ(describe(row.colours), describe(loaded.colours));
        EXPECT_EQ("", differenceFromHex(row.presetHex, ValueStreams::write([&](OutStream &out) {
                                            loaded.get<ColourPresetParameters>().save(out);
                                        })));
    }

    // From version 111 type 8 stores the colour preset record itself.
    const std::string current = "01 000003e8 0001 0080 0040 00000003 01 0002 0003";
    const TimelineElParameters loaded =
        loadHolder(std::string("00000008 ") + oneColourHex + current, 111);
    EXPECT_EQ(describe(std::vector<RGBData>{colourA}), describe(loaded.colours));
    // Size 0040 (64) is read directly from the stored preset record, with no conversion.
    EXPECT_EQ(64, loaded.get<ColourPresetParameters>().size);
}

TEST(TimelineElParameters, OldBouncingChasePeriodsCoverTheWayBack)
{
    struct Row
    {
        std::uint16_t version;
        std::size_t colourCount;
        const char *flagsHex; // usePeriod, then chaseFlag and direction
        std::uint32_t expectedPeriod;
    };
    // Record bytes: usePeriod, period 1000, fade, offset style, buddy, repeat, flag, direction.
    const std::vector<Row> rows = {
        {57, 4, "01|00 02", 1500}, {57, 1, "01|00 02", 1000}, {57, 2, "01|00 02", 1000},
        {57, 3, "01|00 02", 1333}, {58, 4, "01|00 02", 1000}, {61, 4, "01|00 02", 1000},
        {62, 4, "01|00 02", 1500}, {63, 4, "01|00 02", 1000}, {57, 4, "00|00 02", 1000},
        {57, 4, "01|00 01", 1000}, {57, 0, "01|00 02", 1000}, {40, 5, "01|01 02", 1600},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "version " << row.version << ", " << row.colourCount
                                        << " colours, " << row.flagsHex);
        // The bar splits the flags: the first two characters are the usePeriod byte placed before
        // the period, and the rest are the chaseFlag and direction bytes placed at the end.
        const std::string flags = row.flagsHex;
        // The expected values fit period × (2n − 2) / n for n colours when the conversion applies.
        // With 4 colours, 1000 becomes 1500; 3 give 1333 and 5 give 1600; 1 or 2 colours leave
        // 1000. Versions 58, 61 and 63, usePeriod 00 and direction 01 all keep 1000.
        const std::string recordHex =
            flags.substr(0, 2) + " 000003e8 00000000 00000000 0001 0001 " + flags.substr(3);
        TimelineElParameters holder = ofType(TimelineElType::ColourChase);
        holder.colours.assign(row.colourCount, colourA);
        // Only the record is read at these versions, so the colour count must be set first: the
        // conversion depends on it, and loading leaves the count as it was.
        holder = loadHolder(recordHex, row.version, holder);
        EXPECT_EQ(row.expectedPeriod, holder.get<ColourChaseParameters>().period);
        EXPECT_EQ(row.colourCount, holder.colours.size());
    }

    // From version 100 the holder reads the type and the colours itself.
    const TimelineElParameters current =
        loadHolder(std::string("00000006 0006 00000002 0102030405 1f 0102030405 1f"
                               "01 000003e8 00000000 00000000 0001 0001 00 02"),
                   146);
    // At version 146 the stored period 1000 is kept as is.
    EXPECT_EQ(1000u, current.get<ColourChaseParameters>().period);
}

TEST(TimelineElParameters, OldStarfieldsTakeTransparencyAndOpacityFromTheColours)
{
    const std::vector<RGBData> storedColours = {RGBData{10, 20, 30, 100, 128, 0x07},
                                                RGBData{40, 50, 60, 51, 128, 0x17}};
    struct Row
    {
        std::uint16_t version;
        const char *recordHex;
        std::uint16_t seed;
        std::uint8_t spaceTransparent;
        float opacity;
        std::vector<RGBData> colours;
    };
    // Below version 90 the record lacks transparency and opacity, so they are taken from the
    // colours. The second colour's fourth component 51 gives opacity 51 / 255 = 0.2. Both fourth
    // components become 255, and mask bit 0x08 is added, turning 0x07 into 0x0F and 0x17 into
    // 0x1F. At version 85 the seed is also missing and takes 12345.
    const std::vector<Row> rows = {
        {89,
         "0003 0064 0007",
         7,
         1,
         0.2f,
         {RGBData{10, 20, 30, 255, 128, 0x0F}, RGBData{40, 50, 60, 255, 128, 0x1F}}},
        {85,
         "0003 0064",
         12345,
         1,
         0.2f,
         {RGBData{10, 20, 30, 255, 128, 0x0F}, RGBData{40, 50, 60, 255, 128, 0x1F}}},
        {90, "0003 0064 0007 00 3ff0000000000000", 7, 0, 1.0f, storedColours},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.version);
        TimelineElParameters holder = ofType(TimelineElType::Starfield);
        holder.colours = storedColours;
        holder = loadHolder(row.recordHex, row.version, holder);
        const auto &starfield = holder.get<StarfieldParameters>();
        EXPECT_EQ(3, starfield.speed);
        EXPECT_EQ(100, starfield.starCount);
        EXPECT_EQ(row.seed, starfield.seed);
        EXPECT_EQ(row.spaceTransparent, starfield.spaceTransparent);
        EXPECT_FLOAT_EQ(row.opacity, starfield.opacity);
        EXPECT_EQ(describe(row.colours), describe(holder.colours));
    }

    // An opaque space colour, and lists too short for the old values.
    TimelineElParameters opaque = ofType(TimelineElType::Starfield);
    opaque.colours = {RGBData{0, 0, 0, 128, 128, 0x1F}};
    opaque = loadHolder("0003 0064 0007", 89, opaque);
    // A first colour whose fourth component is 128 counts as opaque space: transparency is off and
    // opacity is 1.
    EXPECT_EQ(0, opaque.get<StarfieldParameters>().spaceTransparent);
    EXPECT_EQ(1.0f, opaque.get<StarfieldParameters>().opacity);
    TimelineElParameters empty = ofType(TimelineElType::Starfield);
    // With no colours the list stays empty and transparency stays off.
    empty = loadHolder("0003 0064 0007", 89, empty);
    EXPECT_TRUE(empty.colours.empty());
    EXPECT_EQ(0, empty.get<StarfieldParameters>().spaceTransparent);
}

TEST(TimelineElParameters, ColourMasksOfOldArchivesAreConverted)
{
    const std::string hex = "00000004 0006 00000002 0102030405 01 0102030405 05 "
                            "00000064 0000001e 01";
    // At version 102 the stored masks are converted: 01 becomes 0x1F and 05 becomes 0. From
    // version 103 the mask bytes are kept as stored.
    const TimelineElParameters old = loadHolder(hex, 102);
    EXPECT_EQ(
        describe(std::vector<RGBData>{RGBData{1, 2, 3, 4, 5, 0x1F}, RGBData{1, 2, 3, 4, 5, 0}}),
        describe(old.colours));
    const TimelineElParameters newer = loadHolder(hex, 103);
    EXPECT_EQ(
        describe(std::vector<RGBData>{RGBData{1, 2, 3, 4, 5, 0x01}, RGBData{1, 2, 3, 4, 5, 0x05}}),
        describe(newer.colours));
}

// ---------------------------------------------------------------------------------------
// Record editing through the holder

TEST(TimelineElParameters, MergeAndApplyGoToTheRecordOfTheSameType)
{
    TimelineElParameters first = ofType(TimelineElType::Strobe);
    first.get<StrobeParameters>().period = 100;
    TimelineElParameters second = ofType(TimelineElType::Strobe);
    second.get<StrobeParameters>().period = 200;
    TimelineElParameters merged = first;
    // Merging Strobe records with periods 100 and 200 leaves 2147483647, the largest int32, in the
    // field that differs.
    merged.mergeRecord(second);
    EXPECT_EQ(2147483647, merged.get<StrobeParameters>().period);

    // Different types leave the records alone.
    TimelineElParameters sparkle = ofType(TimelineElType::Sparkle);
    // A Sparkle holder merged into a Strobe holder, or a Strobe edit applied to a Sparkle holder,
    // changes nothing. applyRecord returns false and the Sparkle period stays 0.
    merged.mergeRecord(sparkle);
    EXPECT_FALSE(sparkle.applyRecord(first));
    EXPECT_EQ(0, sparkle.get<SparkleParameters>().period);

    // A random colour element reports a new seed.
    TimelineElParameters random = ofType(TimelineElType::RandomColour);
    TimelineElParameters edited = random;
    edited.get<RandomColourParameters>().period = 0xFFFFFFFF;
    edited.get<RandomColourParameters>().seed = 9;
    // applyRecord returns true when the edit changes the seed to 9, and false the second time,
    // once the seed already equals 9.
    EXPECT_TRUE(random.applyRecord(edited));
    EXPECT_FALSE(random.applyRecord(edited));
}

TEST(TimelineElParameters, FrameArrayDirtinessComesFromTheRecord)
{
    TimelineElParameters before = ofType(TimelineElType::Starfield);
    TimelineElParameters after = before;
    EXPECT_FALSE(TimelineElParameters::isRecordFrameArrayDirty(before, after));
    // The starfield star count feeds the frame array, so changing it makes the record dirty; a
    // strobe period does not.
    after.get<StarfieldParameters>().starCount = 9;
    EXPECT_TRUE(TimelineElParameters::isRecordFrameArrayDirty(before, after));
    // Records without a frame array are never dirty.
    TimelineElParameters strobe = ofType(TimelineElType::Strobe);
    TimelineElParameters changed = strobe;
    changed.get<StrobeParameters>().period = 5;
    EXPECT_FALSE(TimelineElParameters::isRecordFrameArrayDirty(strobe, changed));
}

TEST(TimelineElParametersDeathTest, AskingForAnotherRecordClassIsFatal)
{
    TimelineElParameters strobe = ofType(TimelineElType::Strobe);
    // Calling get on a holder whose record belongs to another class aborts, and the death message
    // names the holder's source path.
    EXPECT_DEATH(strobe.get<SparkleParameters>(), "programming/timeline_el_parameters");
}

} // namespace
