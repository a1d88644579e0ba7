/*
 * Checks merge and apply of effect parameter records for every type in familyRows, then the mixed
 * values of single fields, gradients and the flicker legacy flag. It also checks which fields each
 * archive version reads, plus MinimalStandardRandom and the random colour sequence it drives.
 * Family tests call setType, fill the record with k = 1 or 2 and merge the two results. Applying
 * the merge to either original must then leave it unchanged. The random tests compare
 * MinimalStandardRandom with std::minstd_rand and Boost's uniform_int_distribution, and rebuild
 * the expected colours step by step through rgbToHsi and hsiToRgb.
 */
#include <gtest/gtest.h>

#include <boost/random/linear_congruential.hpp>
#include <boost/random/uniform_int_distribution.hpp>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "describe_colours.h"
#include "frelm_core/colour_space.h"
#include "programming/effect_parameters.h"
#include "programming/minimal_standard_random.h"
#include "programming/starfield_parameters.h"
#include "programming/timeline_el_parameters.h"
#include "value_streams.h"

namespace {

// Default-constructs R and loads it from the hex at the given version, so the same bytes can be
// read under two versions to see which fields each one reads.
template <class R>
R loadRecord(const std::string &hex, std::uint16_t version)
{
    R record;
    ValueStreams::read(hex, version, [&](InStream &in) { record.load(in); });
    return record;
}

// ---------------------------------------------------------------------------------------
// Merge and apply over the whole family. Each row fills a record in two ways (k = 1, 2)
// that differ in every field and hold no mixed value.

struct FamilyRow
{
    TimelineElType type;
    // Receives the record and k; it runs after setType, so get<> reaches the record of this row's
    // type.
    std::function<void(TimelineElParameters &, int k)> fill;
};

RGBData gradientColour(int k)
{
    // Only the red component scales with k, so the gradient points of the two fills differ while
    // their other components match.
    return RGBData{static_cast<std::uint8_t>(10 * k), 0, 0, 255, 128, 0x1F};
}

std::vector<FamilyRow> familyRows()
{
    // Flags come from k - 1 or k == 1 so they take 0 and 1, and numbers scale with k. This makes
    // the two fills differ in every field.
    return {
        {TimelineElType::ColourFan,
         [](TimelineElParameters &p, int k) {
             auto &r = p.get<ColourFanParameters>();
             // Merge clears gradients instead of marking them mixed, which the equal-record check
             // in ApplyingAnUnmixedRecordCopiesEveryField works around.
             r.gradient.addPoint(static_cast<std::uint16_t>(100 * k), gradientColour(k));
             r.buddy = k;
             r.repeat = 10 + k;
         }},
        {TimelineElType::RandomColour,
         [](TimelineElParameters &p, int k) {
             auto &r = p.get<RandomColourParameters>();
             r.usePeriod = k == 1;
             r.period = 1000u * k;
             r.steps = k;
             r.fade = 10 * k;
             r.seed = k;
             r.offsetStyle = k;
             r.buddy = k;
             r.repeat = k;
             r.reverseDirection = k - 1;
         }},
        {TimelineElType::Rainbow,
         [](TimelineElParameters &p, int k) {
             auto &r = p.get<RainbowParameters>();
             r.usePeriod = k == 2;
             r.period = k;
             r.offsetStyle = k;
             r.scale = 0x10000u * k;
             r.reverseDirection = k - 1;
             r.colourDirection = k;
             r.buddy = k;
             r.repeat = k;
         }},
        {TimelineElType::Strobe,
         [](TimelineElParameters &p, int k) {
             auto &r = p.get<StrobeParameters>();
             r.period = 100 * k;
             r.duration = 10 * k;
             r.transparent = k - 1;
         }},
        {TimelineElType::Sparkle,
         [](TimelineElParameters &p, int k) {
             auto &r = p.get<SparkleParameters>();
             r.period = 100 * k;
             r.density = 10u * k;
         }},
        {TimelineElType::ColourChase,
         [](TimelineElParameters &p, int k) {
             auto &r = p.get<ColourChaseParameters>();
             r.usePeriod = k == 1;
             r.period = 500u * k;
             r.fade = k;
             r.offsetStyle = k;
             r.buddy = k;
             r.repeat = k;
             r.chaseFlag = k - 1;
             r.direction = k;
         }},
        {TimelineElType::ColourOnColour,
         [](TimelineElParameters &p, int k) {
             auto &r = p.get<ColourOnColourParameters>();
             r.period = k;
             r.buddy = k;
             r.repeat = k;
             r.usePeriod = k == 1;
             r.shape = k;
             r.direction = k;
             r.invertPulse = k - 1;
             r.pulseWidth = 10 * k;
             r.phaseShift = 90 * k;
         }},
        {TimelineElType::ColourPreset,
         [](TimelineElParameters &p, int k) {
             auto &r = p.get<ColourPresetParameters>();
             r.usePeriod = k == 1;
             r.period = k;
             r.shape = k;
             r.base = 100 * k;
             r.size = 10 * k;
             r.offsetStyle = k;
             r.reverse = k - 1;
             r.buddy = k;
             r.repeat = k;
         }},
        {TimelineElType::Flicker,
         [](TimelineElParameters &p, int k) {
             auto &r = p.get<FlickerParameters>();
             r.gradient.addPoint(static_cast<std::uint16_t>(100 * k), gradientColour(k));
             r.period = 100 * k;
             r.seed = k;
             r.uniform = k - 1;
             r.sub = k;
             r.first = k;
             r.second = k;
             r.third = k;
             // Held at 0 for both k because every apply clears this flag; a differing legacy value
             // could never survive apply, and the equality check would fail.
             r.legacy = 0; // an applied flicker is never a legacy one
         }},
        {TimelineElType::HueFade,
         [](TimelineElParameters &p, int k) { p.get<HueFadeParameters>().reverse = k - 1; }},
        {TimelineElType::Burst,
         [](TimelineElParameters &p, int k) {
             auto &r = p.get<BurstPreset::Parameters>();
             r.usePeriod = k == 1;
             r.period = k;
             r.buddy = k;
             r.repeat = k;
             r.shape = k;
             r.direction = k;
             r.phaseShift = k;
             r.absolutePulseWidth = k - 1;
             r.pulseWidth = k;
             r.pulseSpeed = 100 * k;
         }},
        {TimelineElType::ScenePreset,
         [](TimelineElParameters &p, int k) { p.get<ScenePresetParameters>().sceneId = k; }},
        {TimelineElType::Starfield,
         [](TimelineElParameters &p, int k) {
             auto &r = p.get<StarfieldParameters>();
             r.speed = k;
             r.starCount = k;
             r.seed = k;
             r.spaceTransparent = k - 1;
             r.opacity = 0.25f * k;
         }},
        {TimelineElType::DaliSetDirect,
         [](TimelineElParameters &p, int k) {
             auto &r = p.get<DaliSetDirectParameters>();
             r.level = 100 * k;
             r.fadeTime = 5 * k;
         }},
        {TimelineElType::DaliRecallScene,
         [](TimelineElParameters &p, int k) {
             auto &r = p.get<DaliRecallSceneParameters>();
             r.scene = k;
             r.fadeTime = k;
         }},
        {TimelineElType::DaliSetColour,
         [](TimelineElParameters &p, int k) {
             auto &r = p.get<DaliSetColourParameters>();
             r.colour = RGBData{static_cast<std::uint8_t>(k), 2, 3, 4, 5, 0x1F};
             r.fadeTime = k;
         }},
    };
}

TimelineElParameters filled(const FamilyRow &row, int k)
{
    TimelineElParameters parameters;
    // setType must come before fill so that get<> inside the lambda finds a record of this type.
    parameters.setType(row.type);
    row.fill(parameters, k);
    return parameters;
}

TEST(EffectParameters, MergingRecordsThatDifferEverywhereAppliesNothing)
{
    for (const FamilyRow &row : familyRows()) {
        SCOPED_TRACE(static_cast<int>(row.type));
        const TimelineElParameters first = filled(row, 1);
        const TimelineElParameters second = filled(row, 2);
        // Guards the table itself: a row whose two fills were equal would make the checks below
        // prove nothing.
        ASSERT_NE(first, second);

        TimelineElParameters merged = first;
        merged.mergeRecord(second);
        EXPECT_NE(first, merged);
        // Merging further keeps everything mixed.
        TimelineElParameters mergedAgain = merged;
        mergedAgain.mergeRecord(first);
        // Merging the all-mixed record with first again changes nothing, so a mixed value stays
        // mixed whatever it meets.
        EXPECT_EQ(merged, mergedAgain);

        for (const TimelineElParameters &element : {first, second}) {
            TimelineElParameters target = element;
            // Every field of merged is mixed, so applying it must leave each element exactly as it
            // was.
            target.applyRecord(merged);
            EXPECT_EQ(element, target);
        }
    }
}

TEST(EffectParameters, ApplyingAnUnmixedRecordCopiesEveryField)
{
    for (const FamilyRow &row : familyRows()) {
        SCOPED_TRACE(static_cast<int>(row.type));
        const TimelineElParameters first = filled(row, 1);
        TimelineElParameters target = filled(row, 2);
        target.applyRecord(first);
        EXPECT_EQ(first, target);

        // A selection of equal records merges to the record itself (gradients aside).
        TimelineElParameters merged = first;
        // Merging a record with itself leaves every non-gradient field as it was, but the gradient
        // is still cleared and then skipped by apply. So the expected result takes its gradient
        // from the k = 2 target.
        merged.mergeRecord(first);
        TimelineElParameters other = filled(row, 2);
        other.applyRecord(merged);
        TimelineElParameters expected = first;
        // find returns null for other record types, so only the ColourFan and Flicker rows are
        // adjusted.
        if (auto *fan = expected.find<ColourFanParameters>())
            fan->gradient = filled(row, 2).get<ColourFanParameters>().gradient;
        if (auto *flicker = expected.find<FlickerParameters>())
            flicker->gradient = filled(row, 2).get<FlickerParameters>().gradient;
        EXPECT_EQ(expected, other);
    }
}

TEST(EffectParameters, MixedValuesOfSingleFields)
{
    // Shape alone differs: 7, the rest kept; applying it to a third element keeps its shape.
    ColourOnColourParameters wave;
    wave.period = 1000;
    wave.usePeriod = true;
    wave.shape = EffectShapeSine;
    wave.pulseWidth = 50;
    ColourOnColourParameters merged = wave;
    ColourOnColourParameters square = wave;
    square.shape = EffectShapeSquare;
    merged.merge(square);
    ColourOnColourParameters expected = wave;
    expected.shape = EffectShapeMixed;
    EXPECT_EQ(expected, merged);
    ColourOnColourParameters third = wave;
    third.shape = EffectShapeRampUp;
    const ColourOnColourParameters thirdBefore = third;
    third.apply(merged);
    EXPECT_EQ(thirdBefore, third);

    // A differing base is mixed; applying keeps each element's base.
    ColourPresetParameters low;
    low.base = 10;
    ColourPresetParameters high;
    high.base = 200;
    ColourPresetParameters preset = low;
    preset.merge(high);
    // A differing base merges to 0xFFFF, and applying that leaves each element's own base in
    // place.
    EXPECT_EQ(0xFFFF, preset.base);
    high.apply(preset);
    EXPECT_EQ(200, high.base);

    // The period pair is one unit: usePeriod differing marks the period, and nothing of the
    // pair is applied.
    ColourChaseParameters byPeriod;
    byPeriod.usePeriod = true;
    byPeriod.period = 1000;
    ColourChaseParameters byCount = byPeriod;
    byCount.usePeriod = false;
    ColourChaseParameters pair = byPeriod;
    pair.merge(byCount);
    // The merge keeps the first usePeriod and marks only the period as 0xFFFFFFFF. Apply treats a
    // mixed period as mixing the whole pair, so byCount keeps usePeriod false and its earlier
    // period of 1000.
    EXPECT_TRUE(pair.usePeriod);
    EXPECT_EQ(0xFFFFFFFFu, pair.period);
    byCount.apply(pair);
    EXPECT_FALSE(byCount.usePeriod);
    EXPECT_EQ(1000u, byCount.period);
    // An edited pair is copied whole.
    pair.usePeriod = true;
    pair.period = 40;
    byCount.apply(pair);
    EXPECT_TRUE(byCount.usePeriod);
    EXPECT_EQ(40u, byCount.period);

    // Differing rainbow scales merge to 0, which is never applied.
    RainbowParameters normal;
    normal.scale = 0x10000;
    RainbowParameters wide;
    wide.scale = 0x20000;
    RainbowParameters rainbow = normal;
    rainbow.merge(wide);
    // Rainbow scale uses 0 as its mixed value, not all ones, and apply skips it.
    EXPECT_EQ(0u, rainbow.scale);
    wide.apply(rainbow);
    EXPECT_EQ(0x20000u, wide.scale);

    // Differing sparkle periods and densities.
    SparkleParameters sparkle;
    sparkle.period = 5;
    sparkle.density = 1;
    SparkleParameters otherSparkle;
    // The default record differs in both fields. The signed period merges to 2147483647 and the
    // unsigned density to 0xFFFFFFFF, so the mixed value follows each field's type.
    sparkle.merge(otherSparkle);
    EXPECT_EQ(2147483647, sparkle.period);
    EXPECT_EQ(0xFFFFFFFFu, sparkle.density);
}

TEST(EffectParameters, GradientsAreClearedByMergeAndCopiedWhenValid)
{
    FlickerParameters flicker;
    flicker.gradient.addPoint(0, RGBData{1, 2, 3, 255, 128, 0x1F});
    FlickerParameters merged = flicker;
    merged.merge(flicker);
    // Even two equal gradients merge to an invalid one; a gradient never comes out of a merge.
    EXPECT_FALSE(merged.gradient.isValid());

    FlickerParameters element;
    element.gradient.addPoint(5, RGBData{9, 9, 9, 255, 128, 0x1F});
    const ColourGradient own = element.gradient;
    // The invalid gradient is skipped and the element keeps its own; a valid one is then copied in
    // whole.
    element.apply(merged);
    EXPECT_EQ(own, element.gradient);
    element.apply(flicker);
    EXPECT_EQ(flicker.gradient, element.gradient);
}

TEST(EffectParameters, AnyApplyClearsTheFlickerLegacyFlag)
{
    FlickerParameters legacy;
    legacy.legacy = 1;
    FlickerParameters edited = legacy; // even an edit that holds 1
    legacy.apply(edited);
    // The flag ends as 0 although the edit also held 1, so apply does not copy it.
    EXPECT_EQ(0, legacy.legacy);

    FlickerParameters mixed;
    mixed.legacy = 1;
    FlickerParameters merged = mixed;
    FlickerParameters current;
    merged.merge(current);
    // Differing legacy flags merge to 2; applying that still ends in 0.
    EXPECT_EQ(2, merged.legacy);
    mixed.apply(merged);
    EXPECT_EQ(0, mixed.legacy);
}

TEST(EffectParameters, DaliColourMixesToTheDefaultColour)
{
    DaliSetColourParameters red;
    red.colour = RGBData{255, 0, 0, 255, 128, 0x1F};
    DaliSetColourParameters green;
    green.colour = RGBData{0, 255, 0, 255, 128, 0x1F};
    DaliSetColourParameters merged = red;
    merged.merge(green);
    // Differing colours merge to a default-constructed RGBData, and that value also counts as
    // mixed, so merging it with red keeps it.
    EXPECT_EQ(describe(RGBData()), describe(merged.colour));
    // Merging the mixed colour with any colour keeps it mixed.
    merged.merge(red);
    EXPECT_EQ(describe(RGBData()), describe(merged.colour));

    // The default colour (mask 0x18) is never applied; black with a full mask is.
    DaliSetColourParameters element = red;
    DaliSetColourParameters edited;
    edited.colour = RGBData();
    // The default colour is skipped, so the element stays red.
    element.apply(edited);
    EXPECT_EQ(describe(red.colour), describe(element.colour));
    edited.colour.mask = 0x1F;
    element.apply(edited);
    EXPECT_EQ(describe(RGBData{0, 0, 0, 255, 128, 0x1F}), describe(element.colour));

    // Fade times mix to 16.
    DaliSetColourParameters slow = red;
    slow.fadeTime = 9;
    DaliSetColourParameters fades = red;
    fades.merge(slow);
    // Fade times 0 and 9 merge to 16, while the equal colours keep red.
    EXPECT_EQ(16, fades.fadeTime);
    EXPECT_EQ(describe(red.colour), describe(fades.colour));
}

TEST(EffectParameters, RandomColourApplyReportsANewSequence)
{
    RandomColourParameters element;
    element.steps = 4;
    element.seed = 3;
    RandomColourParameters edited = element;
    edited.fade = 100;
    // apply returns true only when steps or seed change, which means the colour sequence has to be
    // made again. A change to fade alone returns false.
    EXPECT_FALSE(element.apply(edited));
    EXPECT_EQ(100, element.fade);
    edited.steps = 5;
    EXPECT_TRUE(element.apply(edited));
    edited.seed = 4;
    EXPECT_TRUE(element.apply(edited));
    edited.seed = 0xFFFF; // mixed
    edited.steps = 0xFFFF;
    // Mixed seed and steps are both skipped, so nothing in the sequence changes: apply returns
    // false and the seed stays 4.
    EXPECT_FALSE(element.apply(edited));
    EXPECT_EQ(4, element.seed);
}

TEST(EffectParameters, CrossfadeRecordsAreAlwaysEqual)
{
    CrossfadePreset::Parameters a;
    CrossfadePreset::Parameters b;
    EXPECT_EQ(a, b);
    a.merge(b);
    b.apply(a);
    // A crossfade record saves no bytes at all.
    EXPECT_EQ("", ValueStreams::write([&](OutStream &out) { a.save(out); }));
    EXPECT_STREQ("Crossfade", CrossfadePreset::Parameters::name);
    EXPECT_STREQ("Burst", BurstPreset::Parameters::name);
}

// ---------------------------------------------------------------------------------------
// Older layouts of single records

TEST(EffectParameters, VersionGatedFields)
{
    // Random colour: reverseDirection from version 121.
    const std::string randomHex = "01 000003e8 0004 00000000 0007 0000 0001 0001";
    // Read at version 120, the bytes stop before reverseDirection, which then holds 1. At 121 one
    // more byte is read and gives 0.
    EXPECT_EQ(1, loadRecord<RandomColourParameters>(randomHex, 120).reverseDirection);
    EXPECT_EQ(0, loadRecord<RandomColourParameters>(randomHex + " 00", 121).reverseDirection);

    // Rainbow: scale from version 29.
    const std::string rainbowHex = "01 000003e8 00000000 00 0001 0001 01";
    // Before version 29 no scale is read and it defaults to 0x10000; from 29 a 4-byte scale
    // follows.
    EXPECT_EQ(0x10000u, loadRecord<RainbowParameters>(rainbowHex, 28).scale);
    EXPECT_EQ(0x8000u, loadRecord<RainbowParameters>(rainbowHex + " 00008000", 29).scale);

    // Flicker: legacy from version 57, but not in version 62.
    const std::string flickerHex = "00b9 0000 00000064 0001 01 0002 0003 0004 0005";
    // The legacy byte is read at versions 57 through 61 and from 63 on, but not before 57 or at
    // 62, where it defaults to 1. third still reading 5 at 63 shows the fields before it stay
    // aligned.
    EXPECT_EQ(1, loadRecord<FlickerParameters>(flickerHex, 56).legacy);
    EXPECT_EQ(0, loadRecord<FlickerParameters>(flickerHex + " 00", 57).legacy);
    EXPECT_EQ(1, loadRecord<FlickerParameters>(flickerHex, 62).legacy);
    EXPECT_EQ(0, loadRecord<FlickerParameters>(flickerHex + " 00", 63).legacy);
    EXPECT_EQ(5, loadRecord<FlickerParameters>(flickerHex + " 00", 63).third);

    // Colour on colour: a stored pulse width of 0 is 100.
    const auto pulse = [](const char *width) {
        // Reads a colour-on-colour record at version 146 with the given 2-byte pulse width.
        return loadRecord<ColourOnColourParameters>(
                   std::string("01 000003e8 0001 0001 0001 00 ") + width + " 0000 00", 146)
            .pulseWidth;
    };
    EXPECT_EQ(100, pulse("0000"));
    EXPECT_EQ(5, pulse("0005"));

    // Star field: the seed from version 86, transparency and opacity from version 90.
    const StarfieldParameters old = loadRecord<StarfieldParameters>("0001 0002", 85);
    EXPECT_EQ(12345, old.seed);
    EXPECT_EQ(0, old.spaceTransparent);
    EXPECT_EQ(1.0f, old.opacity);
    const StarfieldParameters seeded = loadRecord<StarfieldParameters>("0001 0002 0009", 86);
    EXPECT_EQ(9, seeded.seed);
    EXPECT_EQ(1.0f, seeded.opacity);
}

TEST(EffectParameters, LegacyColourDefaults)
{
    const ColourPresetParameters preset = ColourPresetParameters::forLegacyColour();
    // forLegacyColour has a fixed stream form, compared byte for byte.
    EXPECT_EQ("", ValueStreams::differenceFromHex(
                      "01 000003e8 0000 0080 0080 00000000 00 0001 0001",
                      ValueStreams::write([&](OutStream &out) { preset.save(out); })));
}

// ---------------------------------------------------------------------------------------
// Random colour sequences

TEST(MinimalStandardRandom, MatchesTheStandardGeneratorAndBoostsUniformDraw)
{
    for (std::uint32_t seed : {1u, 2u, 77u, 65535u}) {
        MinimalStandardRandom ours(seed);
        std::minstd_rand standard(seed);
        // Each of 1000 draws for each seed must equal std::minstd_rand, including seed 65535.
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(standard(), ours.next()) << "seed " << seed << " draw " << i;
    }
    struct Range
    {
        std::uint32_t lo, hi;
    };
    for (const Range range : {Range{4096, 61440}, Range{0, 255}, Range{5, 5}, Range{0, 1000000}}) {
        MinimalStandardRandom ours(12345);
        boost::random::minstd_rand engine(12345);
        boost::random::uniform_int_distribution<std::uint32_t> draw(range.lo, range.hi);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(draw(engine), ours.uniform(range.lo, range.hi))
                << range.lo << ".." << range.hi;
    }
    // Seed 0 would stick at 0; it counts as 1.
    MinimalStandardRandom zero(0);
    // With seed 0 taken as 1, the first draw is 48271 × 1, the minstd_rand multiplier.
    EXPECT_EQ(48271u, zero.next());
}

std::vector<RGBData> sequence(std::uint16_t seed, std::uint16_t steps, std::vector<RGBData> colours)
{
    RandomColourParameters random;
    random.seed = seed;
    random.steps = steps;
    // The colours are taken by value, filled in and returned, so each call starts from its own
    // list.
    random.generateRandomColourSequence(colours);
    return colours;
}

TEST(EffectParameters, RandomColourSequence)
{
    const RGBData start{200, 40, 10, 255, 100, 0x1F};
    const std::vector<RGBData> fromZero = sequence(0, 6, {start});
    ASSERT_EQ(6u, fromZero.size());
    // Seed 0 gives the same sequence as seed 1, matching MinimalStandardRandom's handling of 0;
    // seed 2 differs.
    EXPECT_EQ(describe(fromZero), describe(sequence(1, 6, {start})));
    EXPECT_NE(describe(fromZero), describe(sequence(2, 6, {start})));
    EXPECT_EQ(describe(start), describe(fromZero[0]));

    // The steps as the written-out draws give them: hue steps of 4096..61440 from one
    // generator, colour-temperature steps of 0..255 modulo 255 from a second one.
    std::uint32_t hue = 0, saturation = 0, intensity = 0;
    // Saturation and intensity come from the start colour and stay fixed; only the hue moves from
    // step to step.
    rgbToHsi(start.red, start.green, start.blue, hue, saturation, intensity);
    boost::random::minstd_rand hueEngine(1);
    boost::random::minstd_rand temperatureEngine(1);
    boost::random::uniform_int_distribution<std::uint32_t> hueStep(4096, 61440);
    boost::random::uniform_int_distribution<std::uint32_t> temperatureStep(0, 255);
    // The colour temperature starts at the start colour's fifth component, 100. Each step adds
    // 0..255 modulo 255, so a draw of 200 gives (100 + 200) % 255 = 45.
    std::uint32_t temperature = start.fifth;
    // Colour 0 is the start colour itself, so the stepped colours begin at index 1.
    for (std::size_t j = 1; j < fromZero.size(); ++j) {
        hue += hueStep(hueEngine);
        std::uint32_t r = 0, g = 0, b = 0;
        hsiToRgb(hue, saturation, intensity, r, g, b);
        temperature = (temperature + temperatureStep(temperatureEngine)) % 255;
        EXPECT_EQ(describe(RGBData{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                   static_cast<std::uint8_t>(b), 255,
                                   static_cast<std::uint8_t>(temperature), 0x1F}),
                  describe(fromZero[j]))
            << "colour " << j;
    }

    // Colours already in the list keep their fourth component and gain mask bits 0-2 and 4.
    const std::vector<RGBData> existing = sequence(1, 2, {start, RGBData{0, 0, 0, 7, 0, 0x08}});
    // With masks 0x08 and 0x00, adding bits 0x17 gives 0x1F and 0x17, while fourth keeps its 7.
    EXPECT_EQ(7, existing[1].fourth);
    EXPECT_EQ(0x1F, existing[1].mask);
    const std::vector<RGBData> bare = sequence(1, 2, {start, RGBData{0, 0, 0, 7, 0, 0x00}});
    EXPECT_EQ(0x17, bare[1].mask);

    // Only the resize for fewer than two steps; nothing for an empty list.
    EXPECT_EQ(describe(std::vector<RGBData>{start}),
              describe(sequence(1, 1, {start, start, start})));
    EXPECT_TRUE(sequence(1, 0, {start, start}).empty());
    EXPECT_TRUE(sequence(1, 5, {}).empty());
}

} // namespace
