/*
 * Exercises the look-effect helpers one at a time. The helpers covered turn a period or count into
 * ticks, take intensity out of a colour as cyan, magenta and yellow, and merge two colours into
 * per-component effect values and spans. Others write those into a look element's value, size and
 * reverse bit, emit colour look elements through a cue builder according to what a fixture element
 * drives, interpolate colours, clamp contour values and paint a two-colour preview. Most cases are
 * tables of inputs against expected outputs, and a failing row prints its inputs. The local
 * mixingElement builds the colour-mixing element the later tests share.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "model/fixtures/fixture_model_element.h"
#include "programming/presets/cue_builder.h"
#include "programming/presets/look_effect_helpers.h"
#include "support/pixel_effect_project.h"

namespace {

// Each colour gives red, green, blue, the fourth value (0 makes a colour transparent here), a
// fifth value and the mask of given components. The fifth value feeds the temperature function at
// index 4.
const RGBData opaqueBlack{0, 0, 0, 255, 128, RGBData::AllComponents};
const RGBData opaqueRed{255, 0, 0, 255, 128, RGBData::AllComponents};
const RGBData opaqueBlue{0, 0, 255, 255, 0, RGBData::AllComponents};
const RGBData opaqueWhite{255, 255, 255, 255, 255, RGBData::AllComponents};
const RGBData transparent{0, 0, 0, 0, 128, RGBData::AllComponents};

TEST(LookEffectHelpers, PeriodInTicks)
{
    const struct
    {
        bool usePeriod;
        int periodOrCount;
        int duration;
        int expected;
    } table[] = {
        {true, 5, 1000, 1},   // 0 ticks become 1
        {false, 3, 1000, 33}, // 100 ticks over 3 counts
        {true, 2000, 0, 200}, // the period alone
        {false, 0, 1000, 1},  // no count: no division
        {true, -50, 1000, 1}, // never below 1
        {false, 2, -3000, 1},
    };
    // getPeriod never returns less than 1 tick. A period of 2000 gives 200, so ten units make a
    // tick. With a count, the duration's ticks are divided by it: 1000 is 100 ticks, and over 3
    // counts that gives 33.
    for (const auto &row : table)
        EXPECT_EQ(row.expected, getPeriod(row.usePeriod, row.periodOrCount, row.duration))
            << row.usePeriod << " " << row.periodOrCount << " " << row.duration;
    // A used period counts even at 0, but a count of 0 gives no period.
    EXPECT_FALSE(hasPeriod(false, 0));
    EXPECT_TRUE(hasPeriod(true, 0));
}

TEST(LookEffectHelpers, IntensityIsTakenOutOfTheColour)
{
    const struct
    {
        RGBData colour;
        unsigned intensity;
        unsigned cyan;
        unsigned magenta;
        unsigned yellow;
    } table[] = {
        {opaqueRed, 65536, 0, 65536, 65536},
        {{128, 0, 0, 255, 128, 31}, 32897, 0, 65536, 65536}, // dim red keeps its full tint
        {opaqueBlack, 0, 0, 0, 0},
        {opaqueWhite, 65536, 0, 0, 0},
    };
    // Every output starts at 1, so a row passes only if removeIntensity writes each one of them.
    for (const auto &row : table) {
        unsigned cyan = 1;
        unsigned magenta = 1;
        unsigned yellow = 1;
        unsigned intensity = 1;
        // Outputs are on a 0..65536 scale. Full red is intensity 65536 with magenta and yellow
        // full. Red 128 gives 128 x 65536 / 255 = 32896.5, rounded to 32897, while the tint stays
        // full. Black zeroes everything.
        removeIntensity(row.colour, cyan, magenta, yellow, intensity);
        EXPECT_EQ(row.intensity, intensity) << int(row.colour.red);
        EXPECT_EQ(row.cyan, cyan) << int(row.colour.red);
        EXPECT_EQ(row.magenta, magenta) << int(row.colour.red);
        EXPECT_EQ(row.yellow, yellow) << int(row.colour.red);
    }
}

TEST(LookEffectHelpers, TwoColoursBecomeOneEffect)
{
    // Two transparent colours leave even the third function default-constructed.
    EXPECT_EQ(ColourEffectParameters::Function{},
              toColourEffectParameters(transparent, transparent)[2]);

    // A black colour takes the other's tint: only the intensity has a span.
    const ColourEffectParameters dimming = toColourEffectParameters(opaqueBlack, opaqueRed);
    // A Function is value, size and reverse. From black to red the intensity has value 65536, a
    // full span and reverse set, cyan stays 0 with no span, and magenta holds red's 65536.
    EXPECT_EQ((ColourEffectParameters::Function{65536, 65536, true}), dimming[0]);
    EXPECT_EQ((ColourEffectParameters::Function{0, 0, false}), dimming[1]);
    EXPECT_EQ((ColourEffectParameters::Function{65536, 0, false}), dimming[2]);

    const ColourEffectParameters redToBlue = toColourEffectParameters(opaqueRed, opaqueBlue);
    // In these rows the value is the second colour's and the size is the difference. Reverse is
    // set where the component rises: cyan goes 0 to 65536, while yellow falls a full span and the
    // temperature falls 128 x 257 = 32896.
    EXPECT_EQ((ColourEffectParameters::Function{65536, 65536, true}), redToBlue[1]); // cyan
    EXPECT_EQ((ColourEffectParameters::Function{0, 65536, false}), redToBlue[3]);    // yellow
    EXPECT_EQ((ColourEffectParameters::Function{0, 32896, false}), redToBlue[4]);    // temperature

    // One colour set: its values, no span; from the second colour the direction reverses.
    const ColourEffectParameters onlyBlue = toColourEffectParameters(transparent, opaqueBlue);
    const ColourEffectParameters onlyRed = toColourEffectParameters(opaqueRed, transparent);
    for (unsigned c = 0; c < ColourComponentCount; ++c) {
        // Every component of a lone colour gets the SingleColour size. Reverse depends only on
        // whether the set colour came second.
        EXPECT_EQ(ColourEffectParameters::SingleColour, onlyBlue[c].size);
        EXPECT_TRUE(onlyBlue[c].reverse);
        EXPECT_FALSE(onlyRed[c].reverse);
    }
    // Blue's own cyan and yellow come through as the values.
    EXPECT_EQ(65536u, onlyBlue[1].value);
    EXPECT_EQ(0u, onlyBlue[3].value);
}

// Gives the element colour mixing over 0..255 through mixColour, optionally flags cyan's first
// range inverted, then adds an intensity range on parameter 0.
FixtureModelElement mixingElement(bool invertedCyan)
{
    FixtureModelElement element;
    PixelEffectTest::mixColour(element, 0, 255);
    if (invertedCyan)
        element.parameters[1].ranges.front().flags |= ParamRange::Inverted;
    element.parameters[0].ranges.emplace_back(0, 255);
    return element;
}

TEST(LookEffectHelpers, ConfigureSetsValueSizeAndDirection)
{
    const FixtureModelElement element = mixingElement(false);
    Lkel lkel;
    // 0x1A has bit 0 clear, so the checks below can see that only bit 0, the reverse bit, changes.
    lkel.setFlags(0x1A);
    // A value of 32768 of 65536 scales to 128 in the 0..255 range, and a full span becomes size
    // 255.
    configureLkelEffect(lkel, 2, {32768, 65536, true}, element, false);
    EXPECT_EQ(2u, lkel.getFunction());
    EXPECT_EQ(128u, lkel.getRawValue());
    EXPECT_EQ(255u, lkel.getFxSize());
    EXPECT_EQ(0x1Bu, lkel.getFlags()); // only the reverse bit changes

    // Passing true for the last argument flips the reverse bit back off.
    configureLkelEffect(lkel, 2, {32768, 65536, true}, element, true);
    EXPECT_EQ(0x1Au, lkel.getFlags()); // inverted: the direction turns

    // A single colour: size 1 and its own direction whatever the inversion.
    for (bool invert : {false, true}) {
        configureLkelEffect(lkel, 3, {0, ColourEffectParameters::SingleColour, true}, element,
                            invert);
        EXPECT_EQ(1u, lkel.getFxSize());
        EXPECT_EQ(0x1Bu, lkel.getFlags());
    }
    // A component without a parameter: value and size 0.
    configureLkelEffect(lkel, 4, {65536, 65536, false}, element, false);
    EXPECT_EQ(0u, lkel.getRawValue());
    EXPECT_EQ(0u, lkel.getFxSize());
}

// Runs addColourEffectLkels for red to blue on fixture element id 4, then builds the look from the
// cue builder. Returns each look element's function in order, and appends bit 0 of its flags to
// reversed when a vector is given.
std::vector<std::uint32_t> functionsAdded(const FixtureModelElement &element,
                                          std::vector<bool> *reversed = nullptr)
{
    CueBuilder cues;
    Lkel lkel;
    lkel.setFixElId(4);
    addColourEffectLkels(lkel, toColourEffectParameters(opaqueRed, opaqueBlue), element, 0, cues);
    Look look;
    cues.buildLook(look);
    std::vector<std::uint32_t> functions;
    for (const Lkel &added : look.getLkels()) {
        functions.push_back(added.getFunction());
        if (reversed)
            reversed->push_back(added.getFlags() & 1u);
    }
    return functions;
}

TEST(LookEffectHelpers, ColourLkelsFollowWhatTheElementDrives)
{
    FixtureModelElement plain;
    // An element with no parameters or flags still gets the intensity function 0.
    EXPECT_EQ((std::vector<std::uint32_t>{0}), functionsAdded(plain));

    std::vector<bool> reversed;
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 3}),
              functionsAdded(mixingElement(false), &reversed));
    // Red to blue reverses cyan alone. With cyan's range inverted, cyan's bit clears and the bits
    // of magenta and yellow set instead.
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), reversed);
    reversed.clear();
    functionsAdded(mixingElement(true), &reversed);
    EXPECT_EQ((std::vector<bool>{false, false, true, true}), reversed);

    // Flagged for colour mixing without a cyan range: nothing inverted to follow.
    FixtureModelElement noCyan = mixingElement(true);
    // Erasing parameter 1 removes the inverted range, so the bits match the plain element again,
    // while all four functions are still emitted.
    noCyan.parameters.erase(1);
    reversed.clear();
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 3}), functionsAdded(noCyan, &reversed));
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), reversed);

    FixtureModelElement warmCool;
    warmCool.flags = FixtureModelElement::WarmCoolWhite;
    // Either the warm/cool white flag or a range on parameter 4 adds the temperature function 4
    // after intensity.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 4}), functionsAdded(warmCool));
    FixtureModelElement temperature;
    temperature.parameters[4].ranges.emplace_back(0, 255);
    EXPECT_EQ((std::vector<std::uint32_t>{0, 4}), functionsAdded(temperature));
}

TEST(LookEffectHelpers, InterpolatedColours)
{
    // Halfway truncates 127.5 to 127 in each channel, and the fifth value, (128 + 255) / 2,
    // becomes 191.
    const RGBData half = interpolateColours(opaqueBlack, opaqueWhite, 0.5);
    EXPECT_EQ((RGBData{127, 127, 127, 255, 191, 31}), half);
    EXPECT_EQ(opaqueBlack, interpolateColours(opaqueBlack, opaqueWhite, 0.0));
    // The fraction is kept to 0..1, and NaN counts as 0.
    EXPECT_EQ(opaqueBlack, interpolateColours(opaqueBlack, opaqueWhite, -1.0));
    EXPECT_EQ(opaqueWhite, interpolateColours(opaqueBlack, opaqueWhite, 1.0));
    EXPECT_EQ(opaqueBlack, interpolateColours(opaqueBlack, opaqueWhite, NAN));

    // Without the fourth-value bit in its mask, partial counts as fourth value 0 and gives no
    // colour of its own. Blending toward it keeps red and drops 255 x 0.75 to 191. Blending away
    // from it takes blue with 255 x 0.25 = 63.
    RGBData partial = opaqueRed;
    partial.mask = RGBData::RedBit | RGBData::GreenBit | RGBData::BlueBit;
    EXPECT_EQ((RGBData{255, 0, 0, 191, 128, 31}), interpolateColours(opaqueRed, partial, 0.25));
    EXPECT_EQ((RGBData{0, 0, 255, 63, 0, 31}), interpolateColours(partial, opaqueBlue, 0.25));
    RGBData other = partial;
    other.green = 9;
    // When both ends lack that bit, the result is the second colour unchanged.
    EXPECT_EQ(other, interpolateColours(partial, other, 0.5));
}

TEST(LookEffectHelpers, ContourValuesAreKeptToZeroToOne)
{
    // NaN and negatives become 0, and anything above 1, infinity included, becomes 1.
    EXPECT_EQ(0.0, clampedContourValue(NAN));
    EXPECT_EQ(0.0, clampedContourValue(-0.5));
    EXPECT_EQ(0.25, clampedContourValue(0.25));
    EXPECT_EQ(1.0, clampedContourValue(1.5));
    EXPECT_EQ(1.0, clampedContourValue(INFINITY));
}

TEST(LookEffectHelpers, PreviewShowsACheckerboardOnlyWithAnUnsetColour)
{
    ContourParameters linear;
    linear.type = ContourLinear;
    linear.angle = 90; // left to right

    // Paints first to second along the left-to-right contour, with no effect shape, onto a cleared
    // 8 x 3 ARGB image.
    auto render = [&](const RGBData &first, const RGBData &second) {
        QImage image(8, 3, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderColourOnColour(first, second, linear, EffectShapeNone, painter, 8, 3);
        return image;
    };
    const QImage opaque = render(opaqueRed, opaqueBlue);
    // 1/16 of the way; each step truncated toward zero.
    EXPECT_EQ(qRgba(240, 0, 15, 255), opaque.pixel(0, 1));
    EXPECT_EQ(qRgba(16, 0, 239, 255), opaque.pixel(7, 1));

    const QImage faded = render(transparent, opaqueBlue);
    // The left end is almost clear: the grey checkerboard shows through.
    const QColor left = QColor::fromRgba(faded.pixel(0, 0));
    EXPECT_EQ(255, left.alpha());
    EXPECT_GT(left.red(), 100);
    const QColor right = QColor::fromRgba(faded.pixel(7, 0));
    // The right end is near opaque blue, with little red left.
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 40);
}

} // namespace
