/*
 * Converts whole version-1 shows that carry timelines and checks what each timeline element
 * becomes in version 2. The main test builds one fragment per element type through helpers such as
 * onMatrix, chase, white and the text builders, and places each one at start id×1000 on a long
 * timeline. It converts with a ConversionRun, saves and reopens the package, finds each element by
 * its start, and runs that row's check lambda. Further tests cover media ids absent from the
 * lookups, the limit of 100 text numbers per timeline, texts not placed on a converted pixel
 * matrix, old presets whose font is missing, and element types dropped with one summary line. A
 * fixture class calls Converters::convertTimelineElement directly, and TextPresetNumbers is
 * checked on its own.
 */
#include "support/qt_print.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/converters/timeline_elements.h"
#include "programming/contour_parameters.h"
#include "programming/effect_parameters.h"
#include "programming/font_data.h"
#include "programming/look_preset_parameters.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/starfield_parameters.h"
#include "project_store/archive/database.h"
#include "support/conversion/conversion_run.h"
#include "support/conversion/converter_test.h"
#include "support/v1_fixture_writer.h"

#include "fixture_shows.h"
#include "timeline_shows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Timeline elements: every version-1 type that has a version-2 counterpart, field by field,
// with the rules of bouncing chases, whites, text backgrounds and texts; and the elements
// that cannot be carried over.

using namespace TimelineShows;

namespace {

using Bytes = V1Test::ShowBytes;

// This family is written into the text fragments and into the dynamic-text font, and is compared
// back against FontData::family.
const char *const family = "DejaVu Sans";
// The version-1 id of the preset in contentBlocks. The converted text elements do not keep it;
// they get the timeline's own numbers instead, such as 1 and 2 in the table.
constexpr std::uint16_t textPreset = 3;
// Gives the pixel matrix its height. The text-on-matrix row expects a font of its own sized 32/2 =
// 16 pixels.
constexpr std::uint16_t matrixHeight = 32;

// Serialises one parameter record at the file version, calling the given writer to produce the
// fields.
std::string bytes(const std::function<void(Bytes &)> &write)
{
    return V1Test::parameterBytes(version, write);
}

// Two gradient points: black at position 0, and white at 0xFFFF with id 1. Each gradient row
// expects both points to survive conversion.
std::vector<V1Test::GradientPointValues> blackToWhite()
{
    V1Test::GradientPointValues black;
    black.colour = colour(0, 0, 0);
    V1Test::GradientPointValues white;
    white.position = 0xFFFF;
    white.id = 1;
    white.colour = colour(255, 255, 255);
    return {black, white};
}

// Writes the contour fields in version-1 order. The 2D rows show how the numbers convert: type 1
// with repeat 2 gives ContourRadial and ContourRepeatTriangle, and type 0 with repeat 1 gives
// ContourLinear and ContourRepeatSawtooth.
void writeContour(Bytes &b, std::uint16_t type, std::uint16_t angle, std::uint16_t repeat,
                  std::uint32_t repeatCount)
{
    V1Test::ContourValues contour;
    contour.type = type;
    contour.angle = angle;
    contour.repeat = repeat;
    contour.repeatCount = repeatCount;
    V1Test::writeContour(b, contour);
}

// One row of the element table: a version-1 element placed at its id in seconds, and what
// its conversion holds.
struct ElementCase
{
    // The label given to SCOPED_TRACE, so a failing check names its row.
    const char *what;
    // The fragment's id sets its start, id×1000, which is how elementAt finds the converted
    // element again.
    V1Test::FragmentValues element;
    // Runs against the reopened element. The run is passed in so a check can read the id lookups
    // and the saved package.
    std::function<void(const TimelineEl &, TestSupport::ConversionRun &)> check;
};

V1Test::FragmentValues onMatrix(std::uint16_t id, std::uint32_t type, const std::string &record,
                                const std::vector<V1Test::Colour> &colours = {})
{
    // Every element built here targets pixel matrix 1, which the main test supplies through
    // pixelMatrixBlock(1, ...).
    return element(id, type, {pixelMatrixKey(1)}, record, colours);
}

V1Test::FragmentValues chase(std::uint16_t id, std::uint16_t direction, std::size_t colours)
{
    // The period is 3000, with fade 100, offset style 1, buddy 2, repeat 3 and chase flag 1,
    // followed by the direction.
    const std::string record = bytes([direction](Bytes &b) {
        b.boolean(true).u32(3000).u32(100).u32(1).u16(2).u16(3).u8(1).u16(direction);
    });
    // The colour count matters only when the chase bounces. With direction 2 and three colours the
    // period becomes 4000; with one colour, or direction 0, it stays 3000.
    return onMatrix(id, 6, record, std::vector<V1Test::Colour>(colours, colour(5, 5, 5)));
}

// A white at level 128 with a period of 1000 and the given shape. Shape 0 gives a static grey of
// 128, and shape 1 gives full white with EffectShapeSine.
V1Test::FragmentValues white(std::uint16_t id, std::uint16_t shape)
{
    return onMatrix(id, 8, bytes([shape](Bytes &b) {
                        b.u16(128).u16(300).boolean(true).u32(1000).u16(shape).u16(200).u32(1);
                        b.u8(1).u16(2).u16(3);
                    }));
}

// The text, "Hello", carries its own font family, so the conversion has to make a new font: bold,
// and sized from the matrix height and the 50 percent size passed by every caller.
V1Test::FragmentValues textOnMatrix(std::uint16_t id, std::uint32_t sizePercent)
{
    V1Test::TextElementValues text;
    text.periodOrCount = 4000;
    text.direction = 2;
    text.offset = 0xFFFE;
    text.bold = 1;
    text.sizePercent = sizePercent;
    V1Test::FragmentValues fragment =
        onMatrix(id, 201, V1Test::textElementParameters(version, text),
                 {colour(0, 0, 0), colour(255, 255, 0)});
    fragment.text = "Hello";
    fragment.fontName = family;
    return fragment;
}

// Refers to preset textPreset and has one colour. The transparent flag decides the second colour:
// the rows expect the colour at alpha 0 before it when the flag is 1, and black at alpha 0 after
// it when the flag is 0.
V1Test::FragmentValues textOfPreset(std::uint16_t id, std::uint8_t transparent,
                                    const V1Test::Colour &first)
{
    V1Test::FragmentValues fragment = onMatrix(
        id, 210, V1Test::textPresetElementParameters(version, textPreset, false, 2, transparent),
        {first});
    fragment.text = "Now";
    return fragment;
}

template <class Record>
const Record &record(const TimelineEl &element)
{
    // Returns a reference into the element's parameters, so it must not outlive the element it
    // came from.
    return element.parameters.get<Record>();
}

// A colour or white preset, field by field.
void expectColourPreset(const ColourPresetParameters &expected,
                        const ColourPresetParameters &actual)
{
    EXPECT_EQ(expected.usePeriod, actual.usePeriod);
    EXPECT_EQ(expected.period, actual.period);
    EXPECT_EQ(expected.shape, actual.shape);
    EXPECT_EQ(expected.base, actual.base);
    EXPECT_EQ(expected.size, actual.size);
    EXPECT_EQ(expected.offsetStyle, actual.offsetStyle);
    EXPECT_EQ(expected.reverse, actual.reverse);
    EXPECT_EQ(expected.buddy, actual.buddy);
    EXPECT_EQ(expected.repeat, actual.repeat);
}

// usePeriod true and period 1000 are fixed here, because the static-colour and white rows both
// expect them.
ColourPresetParameters colourPreset(std::uint16_t shape, std::uint16_t base, std::uint16_t size,
                                    std::uint32_t offsetStyle, std::uint8_t reverse,
                                    std::uint16_t buddy, std::uint16_t repeat)
{
    ColourPresetParameters preset;
    preset.usePeriod = true;
    preset.period = 1000;
    preset.shape = shape;
    preset.base = base;
    preset.size = size;
    preset.offsetStyle = offsetStyle;
    preset.reverse = reverse;
    preset.buddy = buddy;
    preset.repeat = repeat;
    return preset;
}

std::vector<ElementCase> elementTable()
{
    // The five common values are set to distinct numbers, so the check can show which version-2
    // field each one lands in.
    V1Test::FragmentValues staticColour = onMatrix(1, 0, "", {colour(10, 20, 30)});
    staticColour.common1 = 5;
    staticColour.common2 = 6;
    staticColour.common3 = 7;
    staticColour.common4 = 8;
    staticColour.common5 = 9;

    return {
        {"a static colour", staticColour,
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             EXPECT_EQ(TimelineElType::ColourPreset, e.getType());
             // The single colour 10,20,30 comes back with 255, 128 and 0x1F added as its remaining
             // RGBData fields.
             EXPECT_EQ(std::vector<RGBData>{(RGBData{10, 20, 30, 255, 128, 0x1F})},
                       e.parameters.colours);
             expectColourPreset(colourPreset(EffectShapeNone, 128, 128, 0, 0, 1, 1),
                                record<ColourPresetParameters>(e));
             EXPECT_EQ(5u, e.crossfadePath);
             EXPECT_EQ(6u, e.elementValue1);
             EXPECT_EQ(7u, e.elementValue2);
             EXPECT_EQ(8u, e.elementValue3);
             EXPECT_EQ(9u, e.elementValue4);
             EXPECT_EQ(TimelineEl::NoComposition, e.compositionId);
             // The version-1 pixel-matrix key comes out as the version-2 pixelMatrix(1) key, the
             // only linked row.
             EXPECT_EQ(std::set<FixOrGroupKey>{FixOrGroupKey::pixelMatrix(1)}, e.linkedRows);
         }},
        {"a gradient", onMatrix(2, 1, bytes([](Bytes &b) {
                                    b.u16(3).u16(2);
                                    V1Test::writeGradient(b, blackToWhite());
                                })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             const auto &p = record<ColourFanParameters>(e);
             EXPECT_EQ(2u, p.gradient.points().size());
             EXPECT_EQ(3, p.buddy);
             EXPECT_EQ(2, p.repeat);
         }},
        {"random colours", onMatrix(3, 2, bytes([](Bytes &b) {
                                        // The period is 2000, followed by steps 5, fade 300, seed
                                        // 77 and offset style 2. Buddy, repeat and reverse are not
                                        // in the bytes and come out as 1.
                                        b.boolean(true).u32(2000).u16(5).u32(300).u16(77).u16(2);
                                    })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             const auto &p = record<RandomColourParameters>(e);
             EXPECT_TRUE(p.usePeriod);
             EXPECT_EQ(2000u, p.period);
             EXPECT_EQ(5, p.steps);
             EXPECT_EQ(300, p.fade);
             EXPECT_EQ(77, p.seed);
             EXPECT_EQ(2, p.offsetStyle);
             EXPECT_EQ(1, p.buddy);
             EXPECT_EQ(1, p.repeat);
             EXPECT_EQ(1, p.reverseDirection);
         }},
        {"a rainbow", onMatrix(4, 3, bytes([](Bytes &b) {
                                   b.boolean(false).u32(4).u32(1).u8(1).u16(2).u16(3).u16(1);
                               })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             const auto &p = record<RainbowParameters>(e);
             EXPECT_FALSE(p.usePeriod);
             EXPECT_EQ(4u, p.period);
             EXPECT_EQ(1u, p.offsetStyle);
             EXPECT_EQ(1, p.reverseDirection);
             EXPECT_EQ(2, p.buddy);
             EXPECT_EQ(3, p.repeat);
             EXPECT_EQ(1, p.colourDirection);
             // Scale is not in the version-1 bytes and comes out as 0x10000.
             EXPECT_EQ(0x10000u, p.scale);
         }},
        {"a strobe", onMatrix(5, 4, bytes([](Bytes &b) { b.u32(100).u32(0xFFFFFFFFu).u8(1); })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             const auto &p = record<StrobeParameters>(e);
             EXPECT_EQ(100, p.period);
             // A duration of 0xFFFFFFFF comes out as 0x7FFFFFFF, the largest signed 32-bit value.
             EXPECT_EQ(0x7FFFFFFF, p.duration);
             EXPECT_EQ(1, p.transparent);
         }},
        {"a sparkle", onMatrix(6, 5, bytes([](Bytes &b) { b.u16(250).u32(0x8000); })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             const auto &p = record<SparkleParameters>(e);
             EXPECT_EQ(250, p.period);
             EXPECT_EQ(0x8000u, p.density);
         }},
        {"a chase bouncing over three colours", chase(7, 2, 3),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             const auto &p = record<ColourChaseParameters>(e);
             EXPECT_EQ(DirectionBounce, p.direction);
             EXPECT_EQ(4000u, p.period); // there and back: 3000 x 4 / 3
             EXPECT_TRUE(p.usePeriod);
             EXPECT_EQ(100, p.fade);
             EXPECT_EQ(1u, p.offsetStyle);
             EXPECT_EQ(2, p.buddy);
             EXPECT_EQ(3, p.repeat);
             EXPECT_EQ(1, p.chaseFlag);
         }},
        {"a chase bouncing on one colour", chase(8, 2, 1),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             EXPECT_EQ(3000u, record<ColourChaseParameters>(e).period);
         }},
        {"a chase running forwards", chase(9, 0, 3),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             EXPECT_EQ(3000u, record<ColourChaseParameters>(e).period);
         }},
        {"a wave", onMatrix(10, 7, bytes([](Bytes &b) {
                                b.boolean(true).u32(1500).u16(2).u16(3).u16(4).u16(30).u16(1);
                                b.u16(90).u16(1);
                            })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             const auto &p = record<ColourOnColourParameters>(e);
             EXPECT_TRUE(p.usePeriod);
             EXPECT_EQ(1500u, p.period);
             EXPECT_EQ(2, p.buddy);
             EXPECT_EQ(3, p.repeat);
             EXPECT_EQ(4, p.shape);
             EXPECT_EQ(30, p.pulseWidth);
             EXPECT_EQ(1, p.direction);
             EXPECT_EQ(90, p.phaseShift);
             EXPECT_EQ(1, p.invertPulse);
         }},
        {"a static white", white(11, 0),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             EXPECT_EQ(TimelineElType::IntensityPreset, e.getType());
             // At level 128, with the colour temperature cut to a byte.
             EXPECT_EQ(std::vector<RGBData>{(RGBData{128, 128, 128, 255, 255, 0x1F})},
                       e.parameters.colours);
             expectColourPreset(colourPreset(EffectShapeNone, 128, 200, 1, 1, 2, 3),
                                record<ColourPresetParameters>(e));
         }},
        {"a pulsing white", white(12, 1),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             EXPECT_EQ(std::vector<RGBData>{(RGBData{255, 255, 255, 255, 255, 0x1F})},
                       e.parameters.colours);
             expectColourPreset(colourPreset(EffectShapeSine, 128, 200, 1, 1, 2, 3),
                                record<ColourPresetParameters>(e));
         }},
        {"a flicker", onMatrix(13, 9, bytes([](Bytes &b) {
                                   b.u32(200).u16(9).u8(1).u8(0xFF).u8(1).u8(2).u8(3);
                                   V1Test::writeGradient(b, blackToWhite());
                               })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             const auto &p = record<FlickerParameters>(e);
             EXPECT_EQ(2u, p.gradient.points().size());
             EXPECT_EQ(200, p.period);
             EXPECT_EQ(9, p.seed);
             EXPECT_EQ(1, p.uniform);
             EXPECT_EQ(0xFFFF, p.sub); // -1 keeps its sign
             EXPECT_EQ(1, p.first);
             EXPECT_EQ(2, p.second);
             EXPECT_EQ(3, p.third);
             EXPECT_EQ(1, p.legacy);
         }},
        {"a hue fade", onMatrix(14, 10, bytes([](Bytes &b) { b.u8(1); })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             EXPECT_EQ(1, record<HueFadeParameters>(e).reverse);
         }},
        {"a scene", element(15, 100, {scenesKey(0)}, bytes([](Bytes &b) { b.u32(6); })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             // The scene targets the scenes row rather than the matrix, and its scene id 6 is kept
             // as it stands.
             EXPECT_EQ(6u, record<ScenePresetParameters>(e).sceneId);
         }},
        {"a media clip", onMatrix(16, 200, bytes([](Bytes &b) {
                                      b.u32(2).boolean(true).u32(800).u32(10).u32(0xFFFFFFFFu);
                                      b.u16(1).u8(1).u8(0).u16(64);
                                  })),
         [](const TimelineEl &e, TestSupport::ConversionRun &run) {
             const auto &p = record<MediaPresetParameters>(e);
             // The expected clip id is whatever the run assigned to version-1 clip 2, read back
             // from the lookup rather than fixed.
             EXPECT_EQ(run.context().mediaClipIdLookup.at(2), p.clipId);
             EXPECT_TRUE(p.usePeriod);
             EXPECT_EQ(800u, p.period);
             EXPECT_EQ(10, p.inTime);
             // The out time of 0xFFFFFFFF comes out as 0x7FFFFFFF, as the strobe duration does.
             EXPECT_EQ(0x7FFFFFFF, p.outTime);
             EXPECT_EQ(1, p.direction);
             EXPECT_EQ(64, p.temperature);
             EXPECT_EQ(1, p.flip);
             EXPECT_EQ(0, p.mirror);
             EXPECT_EQ(0u, p.clipValue1);
             EXPECT_EQ(0, p.clipValue5);
         }},
        {"a text on a pixel matrix", textOnMatrix(17, 50),
         [](const TimelineEl &e, TestSupport::ConversionRun &run) {
             EXPECT_EQ(TimelineElType::Text, e.getType());
             const auto &p = record<DynamicTextPreset::Parameters>(e);
             EXPECT_TRUE(p.usePeriod);
             EXPECT_EQ(4000u, p.period);
             // This text is the first one the timeline places, so it gets number 0.
             EXPECT_EQ(0, p.textPresetId);
             EXPECT_EQ(QStringLiteral("Hello"), p.text.getText());
             EXPECT_EQ(2, p.properties.direction);
             EXPECT_EQ(-2, p.properties.verticalOffset);
             // A font of its own: half the matrix height, bold.
             const auto font = run.package().object<FontData>(11, p.properties.fontId);
             ASSERT_TRUE(font.hasObject());
             EXPECT_EQ(std::uint32_t(matrixHeight / 2), font->pixelSize);
             EXPECT_EQ(QString::fromLatin1(family), font->family);
             EXPECT_EQ(FontData::Bold | FontData::Antialiased, font->style);
         }},
        {"a 2D rainbow", onMatrix(18, 202, bytes([](Bytes &b) {
                                      b.boolean(true).u32(1000);
                                      writeContour(b, 1, 0, 2, 0x20000);
                                      b.u16(1);
                                  })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             const auto &p = record<Rainbow2DPreset::Parameters>(e);
             EXPECT_TRUE(p.usePeriod);
             EXPECT_EQ(1000u, p.period);
             EXPECT_EQ(ContourRadial, p.contour.type);
             EXPECT_EQ(ContourRepeatTriangle, p.contour.repeat);
             EXPECT_EQ(0x20000u, p.contour.repeatCount);
             EXPECT_EQ(1, p.direction);
         }},
        {"a twisted rainbow", onMatrix(19, 203, bytes([](Bytes &b) {
                                           b.boolean(true).u32(2000).u16(4).u16(90).u16(1);
                                       })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             EXPECT_EQ(TimelineElType::Rainbow2D, e.getType());
             const auto &p = record<Rainbow2DPreset::Parameters>(e);
             EXPECT_TRUE(p.usePeriod);
             EXPECT_EQ(2000u, p.period);
             EXPECT_EQ(1, p.direction);
             EXPECT_EQ(ContourConical, p.contour.type);
             EXPECT_EQ(0, p.contour.angle);
             // The second number, 90, becomes twist -90 with angle 0, and the first, 4, becomes
             // repeat count 4×0x10000 = 0x40000 with sawtooth repeat and conical contour.
             EXPECT_EQ(-90, p.contour.twist);
             EXPECT_EQ(0x40000u, p.contour.repeatCount);
             EXPECT_EQ(ContourRepeatSawtooth, p.contour.repeat);
         }},
        {"a 2D gradient", onMatrix(20, 204, bytes([](Bytes &b) {
                                       writeContour(b, 0, 45, 1, 0x10000);
                                       V1Test::writeGradient(b, blackToWhite());
                                   })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             const auto &p = record<Gradient2DPreset::Parameters>(e);
             EXPECT_EQ(2u, p.gradient.points().size());
             EXPECT_EQ(ContourLinear, p.contour.type);
             EXPECT_EQ(45, p.contour.angle);
             EXPECT_EQ(ContourRepeatSawtooth, p.contour.repeat);
         }},
        {"a starfield", onMatrix(21, 205, bytes([](Bytes &b) { b.u16(7).u16(30); })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             const auto &p = record<StarfieldParameters>(e);
             EXPECT_EQ(7, p.speed);
             EXPECT_EQ(30, p.starCount);
             // Seed 12345, spaceTransparent 0 and opacity 1.0 are not in the bytes; every
             // starfield gets them.
             EXPECT_EQ(12345, p.seed);
             EXPECT_EQ(0, p.spaceTransparent);
             EXPECT_EQ(1.0f, p.opacity);
         }},
        {"a 2D wave", onMatrix(22, 206, bytes([](Bytes &b) {
                                   b.boolean(false).u32(3).u16(45);
                                   writeContour(b, 3, 0, 0, 0x30000);
                                   b.u16(2).u16(50).u16(1).u16(1);
                               })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             const auto &p = record<ColourOnColour2DPreset::Parameters>(e);
             EXPECT_FALSE(p.usePeriod);
             EXPECT_EQ(3u, p.period);
             EXPECT_EQ(45, p.phaseShift);
             EXPECT_EQ(ContourSquare, p.contour.type);
             EXPECT_EQ(0x30000u, p.contour.repeatCount);
             // After the contour, shape 2 is expected as EffectShapeCosine, followed by pulse
             // width 50, direction 1 and inverted pulse 1.
             EXPECT_EQ(EffectShapeCosine, p.shape);
             EXPECT_EQ(50, p.pulseWidth);
             EXPECT_EQ(1, p.direction);
             EXPECT_EQ(1, p.invertPulse);
         }},
        {"live video", onMatrix(23, 207, bytes([](Bytes &b) { b.u16(10).u16(20); })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             const auto &p = record<LiveVideoPreset::Parameters>(e);
             EXPECT_EQ(10, p.xOffset);
             EXPECT_EQ(20, p.yOffset);
             EXPECT_EQ(0u, p.videoValue1);
             EXPECT_EQ(0, p.blackLevel);
         }},
        {"a custom preset", onMatrix(24, 208, bytes([](Bytes &b) {
                                         b.u32(3).boolean(true).u32(900);
                                         V1Test::PropertyValues on;
                                         on.name = "on";
                                         on.boolValue = true;
                                         V1Test::writeProperties(b, {on});
                                     })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             const auto &p = record<Script2DParameters>(e);
             EXPECT_EQ(3u, p.customPresetId);
             EXPECT_TRUE(p.usePeriod);
             EXPECT_EQ(900u, p.period);
             // The one property written as "on" is found again under the same name after
             // conversion.
             EXPECT_EQ(1u, p.properties.values.count(QStringLiteral("on")));
         }},
        {"Perlin noise", onMatrix(25, 209, bytes([](Bytes &b) {
                                      b.boolean(true).u32(5000).u16(10).u16(20).u16(30).u16(4);
                                      b.u16(50).u16(60);
                                      V1Test::writeGradient(b, blackToWhite());
                                  })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             const auto &p = record<PerlinNoisePreset::Parameters>(e);
             EXPECT_EQ(2u, p.gradient.points().size());
             EXPECT_TRUE(p.usePeriod);
             EXPECT_EQ(5000u, p.period);
             EXPECT_EQ(10, p.phaseShift);
             EXPECT_EQ(20, p.xScale);
             EXPECT_EQ(30, p.yScale);
             EXPECT_EQ(4, p.depth);
             EXPECT_EQ(50, p.rate);
             EXPECT_EQ(60, p.seed);
         }},
        {"a text of a preset on a transparent background",
         textOfPreset(26, 1, colour(200, 0, 0, 255)),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             EXPECT_EQ(TimelineElType::Text, e.getType());
             // With transparent 1, the colour at alpha 0 comes first and the same colour at alpha
             // 255 second.
             EXPECT_EQ((std::vector<RGBData>{RGBData{200, 0, 0, 0, 128, 0x1F},
                                             RGBData{200, 0, 0, 255, 128, 0x1F}}),
                       e.parameters.colours);
             const auto &p = record<DynamicTextPreset::Parameters>(e);
             EXPECT_FALSE(p.usePeriod);
             EXPECT_EQ(2u, p.period);
             // This is the second text placed on the timeline, after row 17, so it gets number 1;
             // the next row gets 2.
             EXPECT_EQ(1, p.textPresetId);
             EXPECT_EQ(QStringLiteral("Now"), p.text.getText());
             // The preset's properties with its font, which keeps its id.
             EXPECT_EQ(0u, p.properties.fontId);
             EXPECT_EQ(4, p.properties.direction);
             EXPECT_EQ(2, p.properties.alignment);
         }},
        {"a text of a preset on black", textOfPreset(27, 0, colour(1, 2, 3)),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             EXPECT_EQ((std::vector<RGBData>{RGBData{1, 2, 3, 255, 128, 0x1F},
                                             RGBData{0, 0, 0, 0, 128, 0x1F}}),
                       e.parameters.colours);
             EXPECT_EQ(2, record<DynamicTextPreset::Parameters>(e).textPresetId);
         }},
        {"a media slot", onMatrix(28, 211, bytes([](Bytes &b) { b.u32(4); })),
         [](const TimelineEl &e, TestSupport::ConversionRun &run) {
             EXPECT_EQ(TimelineElType::MediaPreset, e.getType());
             const auto &p = record<MediaPresetParameters>(e);
             EXPECT_EQ(run.context().mediaSlotIdLookup.at(4), p.clipId);
             EXPECT_FALSE(p.usePeriod);
             // A slot carries only its id. The rest of the preset comes out with no period use,
             // period 1 and all times zero.
             EXPECT_EQ(1u, p.period);
             EXPECT_EQ(0, p.inTime);
             EXPECT_EQ(0, p.outTime);
             EXPECT_EQ(0, p.direction);
             EXPECT_EQ(0, p.temperature);
         }},
        {"a DALI level",
         element(29, 300, {daliInterfaceKey(0)}, bytes([](Bytes &b) { b.u8(200).u8(3); })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             EXPECT_EQ(200, record<DaliSetDirectParameters>(e).level);
             EXPECT_EQ(3, record<DaliSetDirectParameters>(e).fadeTime);
         }},
        {"a DALI scene",
         element(30, 301, {daliInterfaceKey(0)}, bytes([](Bytes &b) { b.u8(5).u8(2); })),
         [](const TimelineEl &e, TestSupport::ConversionRun &) {
             EXPECT_EQ(5, record<DaliRecallSceneParameters>(e).scene);
             EXPECT_EQ(2, record<DaliRecallSceneParameters>(e).fadeTime);
         }},
    };
}

// Clip 2, slot 4, and a dynamic-text preset with its font.
std::map<std::string, std::string> contentBlocks()
{
    // Clip 2 and slot 4 give the media lookups read by the media rows. Font 0 and preset 3, with
    // direction 4 and alignment 2, are what the preset text rows expect.
    V1Test::ClipValues clip;
    clip.id = 2;
    V1Test::SlotValues slot;
    slot.id = 4;
    V1Test::FontValues font;
    font.id = 0;
    font.name = "Sign";
    font.fontName = family;
    V1Test::TextPresetValues preset;
    preset.id = textPreset;
    preset.font = 0;
    preset.direction = 4;
    preset.alignment = 2;
    V1Test::DynamicTextValues text;
    text.fonts = {font};
    text.presets = {preset};
    Bytes dynamicText(version);
    V1Test::writeDynamicText(dynamicText, text);
    return {
        {"media clips",
         V1Test::recordBlock<V1Test::ClipValues>(version, {clip}, &V1Test::writeMediaClip)},
        {"media slots",
         V1Test::recordBlock<V1Test::SlotValues>(version, {slot}, &V1Test::writeMediaSlot)},
        {"dynamic text", dynamicText.data()},
    };
}

// The length of 300000 leaves room for elements starting as late as 101000, which the text-limit
// test uses.
V1Test::TimelineValues longTimeline(std::uint16_t id,
                                    const std::vector<V1Test::FragmentValues> &elements)
{
    V1Test::TimelineValues t = timeline(id, elements);
    t.length = 300000;
    return t;
}

} // namespace

TEST(TimelineElementConversion, EveryTypeWithACounterpartFieldByField)
{
    const std::vector<ElementCase> cases = elementTable();
    std::vector<V1Test::FragmentValues> elements;
    for (const ElementCase &row : cases)
        elements.push_back(row.element);
    std::map<std::string, std::string> blocks = contentBlocks();
    blocks["pixel matrices"] = pixelMatrixBlock(1, 64, matrixHeight);
    TestSupport::ConversionRun run;
    // The extra pixel-matrix block is merged into the content blocks so every onMatrix element has
    // a matrix to attach to.
    ASSERT_TRUE(run.convert(showWithTimelines({longTimeline(1, elements)}, blocks)));
    EXPECT_EQ(QStringList(), run.errorLines());
    // Saving and reopening makes every check read the stored form rather than objects still in
    // memory.
    ASSERT_TRUE(run.saveAndReopen());
    const auto converted = reopenedTimeline(run, 1);
    ASSERT_NE(nullptr, converted);
    // Every table row must come back as exactly one element.
    EXPECT_EQ(cases.size(), converted->getElementCount());
    for (const ElementCase &row : cases) {
        SCOPED_TRACE(row.what);
        const TimelineEl *placed = elementAt(*converted, std::int32_t(row.element.start));
        // A row whose element is missing skips its check; the count check above is what reports
        // the loss.
        if (placed)
            row.check(*placed, run);
    }
}

TEST(TimelineElementConversion, MediaElementsKeepAnUnknownClipWithALine)
{
    // Media clip 9 is not in the lookups, and neither is slot 8 below.
    const std::string media = bytes(
        [](Bytes &b) { b.u32(9).boolean(false).u32(1).u32(0).u32(0).u16(0).u8(0).u8(0).u16(128); });
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithTimelines({timeline(
        1, {onMatrix(1, 200, media), onMatrix(2, 211, bytes([](Bytes &b) { b.u32(8); }))})})));
    EXPECT_EQ(
        (QStringList{QStringLiteral("Couldn't find a v2 media clip id for v1 media clip id 9"),
                     QStringLiteral("Couldn't find a v2 media clip id for v1 media slot id 8")}),
        run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto converted = reopenedTimeline(run, 1);
    ASSERT_NE(nullptr, converted);
    for (std::int32_t start : {1000, 2000}) {
        const TimelineEl *media = elementAt(*converted, start);
        ASSERT_NE(nullptr, media);
        // Both media elements are kept despite the error lines, but with clip id noId.
        EXPECT_EQ(noId, record<MediaPresetParameters>(*media).clipId) << start;
    }
}

TEST(TimelineElementConversion, TheHundredAndFirstTextOfATimelineIsLeftOut)
{
    std::vector<V1Test::FragmentValues> texts;
    // 101 texts need 101 numbers, one more than TextPresetNumbers can give.
    for (std::uint16_t id = 1; id <= 101; ++id)
        texts.push_back(textOfPreset(id, 0, colour(1, 1, 1)));
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithTimelines({longTimeline(1, texts)}, contentBlocks())));
    EXPECT_EQ(QStringList{QStringLiteral("Too many text presets on a timeline")}, run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto converted = reopenedTimeline(run, 1);
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ(100u, converted->getElementCount());
    for (std::uint16_t id = 1; id <= 100; ++id) {
        const TimelineEl *text = elementAt(*converted, 1000 * id);
        ASSERT_NE(nullptr, text);
        // Texts 1 to 100 take numbers 0 to 99 in timeline order.
        EXPECT_EQ(id - 1, record<DynamicTextPreset::Parameters>(*text).textPresetId);
    }
    // The 101st text got no number, so nothing was placed at its start, 101000.
    EXPECT_FALSE(converted->timelinePoint(101000));
}

TEST(TimelineElementConversion, ATextNeedsAPixelMatrixThatWasConverted)
{
    // Fixture 1 of the test library's dimmer type, converted.
    FixtureShows::ShowParts parts;
    parts.elements = {FixtureShows::dimmerElement(1, 1)};
    parts.fixtures = {FixtureShows::fixtureOfType(1, 0, FixtureShows::dimmerModelKey, {1})};
    V1Test::FragmentValues onFixture = textOnMatrix(1, 50);
    // A fixture row and an empty row list each give "Invalid placement", and matrix 7, which the
    // show lacks, gives "Can't get pixel matrix".
    onFixture.rows = {fixtureKey(1)};
    V1Test::FragmentValues withoutRows = textOnMatrix(2, 50);
    withoutRows.rows.clear();
    V1Test::FragmentValues onMissingMatrix = textOnMatrix(3, 50);
    onMissingMatrix.rows = {pixelMatrixKey(7)};
    // Takes the fourth number: the texts left out took theirs all the same.
    V1Test::FragmentValues placed = textOnMatrix(4, 50);

    std::map<std::string, std::string> blocks = {
        {"fixture elements", V1Test::fixtureElementsBlock(version, parts.elements)},
        {"fixtures", V1Test::fixturesBlock(version, parts.fixtures)},
        {"pixel matrices", pixelMatrixBlock(1, 16, 8)}};
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithTimelines(
        {timeline(1, {onFixture, withoutRows, onMissingMatrix, placed})}, blocks)));
    EXPECT_EQ((QStringList{QStringLiteral("Invalid placement of text preset"),
                           QStringLiteral("Invalid placement of text preset"),
                           QStringLiteral("Can't get pixel matrix for text preset")}),
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto converted = reopenedTimeline(run, 1);
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ(1u, converted->getElementCount());
    const TimelineEl *text = elementAt(*converted, 4000);
    ASSERT_NE(nullptr, text);
    // The timeline numbers its texts itself when it places them.
    EXPECT_EQ(0, record<DynamicTextPreset::Parameters>(*text).textPresetId);
    // Only the text that was placed made a font.
    EXPECT_EQ(1u, run.package().objectIds(11).size());
}

TEST(TimelineElementConversion, TextsOfAnOldPresetWhoseFontIsMissingConvert)
{
    // Files up to version 392 had a preset's offset worked out from its font while loading.
    // A preset whose font is missing is kept, and so are the texts that show it.
    constexpr std::uint16_t old = 392;
    V1Test::FontValues font;
    font.id = 0;
    font.name = "Sign";
    font.fontName = family;
    V1Test::TextPresetValues kept;
    kept.id = 3;
    kept.font = 0;
    // The offset of a preset whose font exists is taken as stored: extent2 20 becomes
    // verticalOffset 20.
    kept.extent2 = 20;
    V1Test::TextPresetValues orphan;
    orphan.id = 4;
    // Font 9 does not exist, which triggers the single error line below; the preset is kept
    // anyway.
    orphan.font = 9;
    orphan.extent2 = 12;
    orphan.alignment = 2;
    V1Test::DynamicTextValues text;
    text.fonts = {font};
    text.presets = {kept, orphan};
    Bytes dynamicText(old);
    V1Test::writeDynamicText(dynamicText, text);
    V1Test::MatrixValues matrix;
    matrix.id = 1;
    matrix.width = 64;
    matrix.height = matrixHeight;
    // Each text shows the given preset on matrix 1 at this old file version.
    const auto textOf = [](std::uint16_t id, std::uint32_t preset) {
        V1Test::FragmentValues fragment = element(
            id, 210, {pixelMatrixKey(1)},
            V1Test::textPresetElementParameters(old, preset, false, 2, 0), {colour(1, 2, 3)});
        fragment.text = "Now";
        return fragment;
    };
    const V1Test::TimelineValues texts = timeline(1, {textOf(1, 3), textOf(2, 4)});

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::showWithBlocks(
        old, {{"dynamic text", dynamicText.data()},
              {"pixel matrices",
               V1Test::recordBlock<V1Test::MatrixValues>(old, {matrix}, &V1Test::pixelMatrix)},
              {"timelines", V1Test::recordBlock<V1Test::TimelineValues>(
                                old, {texts}, &V1Test::writeTimeline)}})));
    EXPECT_EQ(QStringList{QStringLiteral(
                  "Dynamic text preset 4 names a missing font 9; its offset is worked out "
                  "without it")},
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto converted = reopenedTimeline(run, 1);
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ(2u, converted->getElementCount());
    const TimelineEl *ofKept = elementAt(*converted, 1000);
    const TimelineEl *ofOrphan = elementAt(*converted, 2000);
    ASSERT_TRUE(ofKept && ofOrphan);
    EXPECT_EQ(TimelineElType::Text, ofOrphan->getType());
    const auto &orphaned = record<DynamicTextPreset::Parameters>(*ofOrphan);
    EXPECT_EQ(QStringLiteral("Now"), orphaned.text.getText());
    // The offset as a font without a bitmap gives it, the other properties as stored.
    EXPECT_EQ(12, orphaned.properties.verticalOffset);
    // The missing font's id, 9, is kept rather than dropped.
    EXPECT_EQ(9u, orphaned.properties.fontId);
    EXPECT_EQ(2, orphaned.properties.alignment);
    const auto &placed = record<DynamicTextPreset::Parameters>(*ofKept);
    EXPECT_EQ(20, placed.properties.verticalOffset);
    EXPECT_EQ(0u, placed.properties.fontId);
}

TEST(TimelineElementConversion, ATextOfAPresetTheShowLacksIsLeftOutWithALine)
{
    TestSupport::ConversionRun run;
    // A file naming a missing preset is refused by the reader; a show changed after its
    // load is not.
    run.changeLoadedShow([](Zith::ZithShow &show) {
        // After load, the first element's preset id is set to 40, which no preset has, so only
        // that element is left out.
        show.timelines.find(1)->fragments.find(1)->element.parameters.dynamicText.textPresetId = 40;
    });
    ASSERT_TRUE(run.convert(showWithTimelines(
        {timeline(1, {textOfPreset(1, 0, colour(1, 1, 1)), textOfPreset(2, 0, colour(1, 1, 1))})},
        contentBlocks())));
    EXPECT_EQ(QStringList{QStringLiteral("Couldn't find dynamic text preset 40, the text element "
                                         "that uses it was not converted")},
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto converted = reopenedTimeline(run, 1);
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ(1u, converted->getElementCount());
    // The second element, at 2000, still converts with its own valid preset.
    EXPECT_NE(nullptr, elementAt(*converted, 2000));
}

TEST(TimelineElementConversion, VideoAndUnknownTypesAreLeftOut)
{
    const std::string video = bytes([](Bytes &b) { b.u16(1).u16(2).u16(3); });
    TestSupport::ConversionRun run;
    // Types 800, 12, 212, 302 and 900 are all left out, giving one line that counts 5. Type 0, the
    // static colour, is kept.
    ASSERT_TRUE(run.convert(showWithTimelines({timeline(
        1, {onMatrix(1, 800, video), onMatrix(2, 12, ""), onMatrix(3, 212, ""),
            onMatrix(4, 302, ""), onMatrix(5, 900, ""), onMatrix(6, 0, "", {colour(1, 1, 1)})})})));
    EXPECT_EQ(QStringList{QStringLiteral(
                  "Timeline 1 (Timeline 1): left out 5 elements of video or unknown types")},
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto converted = reopenedTimeline(run, 1);
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ(1u, converted->getElementCount());
    EXPECT_NE(nullptr, elementAt(*converted, 6000));
}

namespace {

class TimelineElementConverter : public TestSupport::ConverterTest
{
protected:
    // A version-1 element of the type on pixel matrix 1, in a show of no records.
    Zith::TimelineEl zithElement(std::uint32_t type)
    {
        Zith::TimelineEl element;
        element.type = type;
        // A kind-4 key with 1 in its second byte, the pixel-matrix key form from the key table, so
        // the element has a row to target.
        element.linkedRows.insert(Zith::FixOrGroupKey{4, 0, 1, 0, 0, 0, 0, 0});
        return element;
    }

    void SetUp() override
    {
        TestSupport::ConverterTest::SetUp();
        // An empty show gives no lookups, so only conversions that need no records can succeed.
        ASSERT_EQ(0u, loadShowBytes(V1Test::V1ShowWriter::emptyShow(version).data()).code);
        context.show = &show();
    }
};

} // namespace

TEST_F(TimelineElementConverter, OnlyTextsAskForANumber)
{
    // An empty std::function throws bad_function_call when called. This shows that the text type
    // 210 asks for a number while hue fade 10 never does.
    const std::function<std::uint16_t()> none;
    Archive::EditContext edit(0);
    EXPECT_EQ(TimelineElType::HueFade,
              Converters::convertTimelineElement(context, zithElement(10), none).getType());
    EXPECT_THROW(Converters::convertTimelineElement(context, zithElement(210), none),
                 std::bad_function_call);
}

TEST(TextPresetNumbers, TheLowestFreeOfAHundred)
{
    // Numbers come out in rising order from 0 to 99; the 101st call gets none.
    Converters::TextPresetNumbers numbers;
    for (std::uint16_t expected = 0; expected < 100; ++expected)
        EXPECT_EQ(expected, numbers.takeNextFreeTextPresetNumber());
    EXPECT_EQ(Converters::TextPresetNumbers::none, numbers.takeNextFreeTextPresetNumber());
}
