/*
 * Tests timelineElementParametersToString, which turns a timeline element's type, colour list and
 * type record into one comma-separated summary. Helpers build parameters of a type, fill their
 * colours and let a lambda set fields of the record for that type; expectSummaries runs each row's
 * builder and compares the text. The tests cover the look effects, pixel effects, DALI and fixed
 * texts, colour lists shorter than a type reads, names of stored scenes, clips, presets and DALI
 * scenes, lookup of an element in a committed timeline, and types whose preset writes the whole
 * summary.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include <QString>

#include "display_names/timeline_element_summary.h"
#include "model/dali/dali_scene.h"
#include "model/object_folder.h"
#include "programming/effect_parameters.h"
#include "programming/look_preset_parameters.h"
#include "programming/particle_parameters.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/presets/bokeh_fx.h"
#include "programming/presets/burst_2d_preset.h"
#include "programming/presets/burst_preset.h"
#include "programming/presets/cells_fx.h"
#include "programming/presets/colour_chase_2d_preset.h"
#include "programming/presets/colour_on_colour_2d_preset.h"
#include "programming/presets/crossfade_preset.h"
#include "programming/presets/dynamic_text_preset.h"
#include "programming/presets/gradient_2d_preset.h"
#include "programming/presets/gradient_mesh_preset.h"
#include "programming/presets/live_video_preset.h"
#include "programming/presets/perlin_noise_preset.h"
#include "programming/presets/rainbow_2d_preset.h"
#include "programming/presets/ripple_preset.h"
#include "programming/presets/tiles_preset.h"
#include "programming/scene.h"
#include "programming/starfield_parameters.h"
#include "programming/timeline.h"
#include "programming/timeline_el_parameters.h"
#include "project_store/archive/directory.h"
#include "support/name_test_store.h"
#include "support/qt_print.h"

namespace {

using namespace Quorvel;
using TestSupport::NameTestStore;

// Stored objects whose names hold markers of their own.
namespace Id {
// Object ids for NamedElementSummary; DaliScene is the scene's id inside the DALI scene directory,
// not an archive array id.
constexpr std::uint32_t Scene = 3, Clip = 6, Preset = 2, DaliScene = 4, Timeline = 12;
} // namespace Id

// Alpha defaults to 255 and the fifth component to 128, so "Temperature 128" appears wherever a
// colour leaves the fifth value alone.
RGBData rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255,
            std::uint8_t fifth = 128)
{
    return RGBData{red, green, blue, alpha, fifth, RGBData::AllComponents};
}

// An element of the type with these colours, its record set by `set`.
template <class R>
TimelineElParameters element(TimelineElType type, std::vector<RGBData> colours,
                             const std::function<void(R &)> &set = {})
{
    // The type is set before the callback runs on the record from get<R>, so an empty callback
    // leaves the record as setType left it.
    TimelineElParameters parameters;
    parameters.setType(type);
    parameters.colours = std::move(colours);
    if (set)
        set(parameters.get<R>());
    return parameters;
}

// Casts any integer to the type, including values with no element type such as 99 and -1, to check
// that those give no summary.
TimelineElParameters ofType(std::int32_t type)
{
    TimelineElParameters parameters;
    parameters.setType(TimelineElType(type));
    return parameters;
}

// make runs only when the row is checked, so a builder can write to the store first, as the "Media
// 6" row does.
struct Row
{
    const char *expected;
    std::function<TimelineElParameters()> make;
};

void expectSummaries(const std::vector<Row> &rows)
{
    for (const Row &row : rows)
        EXPECT_EQ(QString::fromUtf8(row.expected), timelineElementParametersToString(row.make()))
            << row.expected;
}

using T = TimelineElType;

// Each setter fills one record's fields in the order a row lists them.
void colourPreset(ColourPresetParameters &p, std::uint16_t shape, bool usePeriod = false,
                  std::uint32_t period = 0, std::uint16_t base = 0, std::uint16_t size = 0,
                  std::uint32_t offsetStyle = 0, std::uint16_t buddy = 0, std::uint16_t repeat = 0,
                  std::uint8_t reverse = 0)
{
    // Without usePeriod the period reads as a count, so "colourPreset(p, EffectShapeRampUp, false,
    // 1)" shows "Count 1".
    p.shape = shape;
    p.usePeriod = usePeriod;
    p.period = period;
    p.base = base;
    p.size = size;
    p.offsetStyle = offsetStyle;
    p.buddy = buddy;
    p.repeat = repeat;
    p.reverse = reverse;
}

void randomColour(RandomColourParameters &p, std::uint16_t offsetStyle, std::uint16_t buddy = 0,
                  std::uint16_t repeat = 0, std::uint8_t reverseDirection = 0)
{
    // usePeriod is false, so period 3 shows as "Count 3"; fade 500 shows as "Fade 0.5s".
    p.usePeriod = false;
    p.period = 3;
    p.steps = 4;
    p.fade = 500;
    p.seed = 7;
    p.offsetStyle = offsetStyle;
    p.buddy = buddy;
    // The rows show buddy, repeat and reverse only with the Spread offset style: under Chaser the
    // same values leave them out.
    p.repeat = repeat;
    p.reverseDirection = reverseDirection;
}

void starfield(StarfieldParameters &p, std::uint16_t speed)
{
    p.spaceTransparent = 1;
    p.opacity = 0.5f;
    // The speed shows as (21000 - speed) / 1000: 1000 reads 20, 21000 reads 0 and 22000 reads -1.
    p.speed = speed;
    p.starCount = 200;
    p.seed = 12345;
}

void swarm(SwarmPresetParameters &p)
{
    p.backgroundTransparent = 0;
    p.usePeriod = false;
    // Without usePeriod, period 5 reads "Count 5"; duration 1410 is shown unscaled.
    p.period = 5;
    p.opacity = 1.0f;
    p.speed = 2.5f;
    p.duration = 1410;
    p.count = 50;
    p.seed = 3;
}

TEST(TimelineElementSummary, EffectsOfTheLookRows)
{
    // Repeat 1 reads "Repeat All" while 0 and 3 read as numbers; a gradient point at 65535 reads
    // "100%".
    const RGBData red = rgb(255, 0, 0), blue = rgb(0, 0, 255), white = rgb(255, 255, 255);
    expectSummaries({
        {"Buddy 2, Repeat All",
         [] {
             return element<ColourFanParameters>(T::ColourFan, {}, [](auto &p) {
                 p.buddy = 2;
                 p.repeat = 1;
             });
         }},
        {"Buddy 2, Repeat 0",
         [] {
             return element<ColourFanParameters>(T::ColourFan, {}, [](auto &p) { p.buddy = 2; });
         }},
        {"(255,128,0) at 100%, Buddy 0, Repeat 3",
         [] {
             return element<ColourFanParameters>(T::ColourFan, {}, [](auto &p) {
                 p.gradient.addPoint(65535, rgb(255, 128, 0));
                 p.repeat = 3;
             });
         }},
        {"Count 3, Steps 4, Fade 0.5s, Offset Style Chaser, Seed 7",
         [] {
             return element<RandomColourParameters>(
                 T::RandomColour, {}, [](auto &p) { randomColour(p, OffsetStyleChaser, 2, 1, 1); });
         }},
        {"Count 3, Steps 4, Fade 0.5s, Offset Style Spread, Buddy 2, Repeat All, Reverse "
         "Direction, Seed 7",
         [] {
             return element<RandomColourParameters>(
                 T::RandomColour, {}, [](auto &p) { randomColour(p, OffsetStyleSpread, 2, 1, 1); });
         }},
        {"Start Colour (0,0,255), Period 1.5s, Offset Style None, Reverse Colour",
         [&] {
             // colourDirection 1 adds "Reverse Colour" and 2 adds nothing.
             return element<RainbowParameters>(T::Rainbow, {blue}, [](auto &p) {
                 p.usePeriod = true;
                 p.period = 1500;
                 p.colourDirection = 1;
             });
         }},
        {"Start Colour (0,0,255), Period 1.5s, Offset Style None",
         [&] {
             return element<RainbowParameters>(T::Rainbow, {blue}, [](auto &p) {
                 p.usePeriod = true;
                 p.period = 1500;
                 p.colourDirection = 2;
             });
         }},
        {"Start Colour (0,0,255), Count 2, Offset Style Spread, Scale 1.5, Buddy 1, Repeat 2, "
         "Reverse Direction",
         [&] {
             return element<RainbowParameters>(T::Rainbow, {blue}, [](auto &p) {
                 p.period = 2;
                 p.offsetStyle = OffsetStyleSpread;
                 // 0x18000 over 65536 is 1.5, so the scale is read as a 16.16 fixed-point number.
                 p.scale = 0x18000;
                 p.buddy = 1;
                 p.repeat = 2;
                 p.reverseDirection = 2;
             });
         }},
        {"Colour (255,255,255), Period 0.1s, Duration 0.02s, Transparent",
         [&] {
             return element<StrobeParameters>(T::Strobe, {white}, [](auto &p) {
                 p.period = 100;
                 p.duration = 20;
                 p.transparent = 2;
             });
         }},
        {"Colour (255,0,0), Period -1.5s, Duration 1234.57s",
         [&] {
             // Milliseconds shown as seconds to at most two decimals: -1500 reads -1.5s and
             // 1234567 reads 1234.57s.
             return element<StrobeParameters>(T::Strobe, {red}, [](auto &p) {
                 p.period = -1500;
                 p.duration = 1234567;
             });
         }},
        {"Background Colour (transparent), Spark Colour (255,255,255), Period 0.25s, Density 50%",
         [&] {
             // The second colour is the background and is shown first; alpha 0 makes it read
             // "(transparent)"; density 32768 reads 50%, and a zero density is left out.
             return element<SparkleParameters>(T::Sparkle, {white, rgb(9, 9, 9, 0)}, [](auto &p) {
                 p.period = 250;
                 p.density = 32768;
             });
         }},
        {"Background Colour (1,2,3), Spark Colour (255,255,255), Period 0.25s",
         [&] {
             return element<SparkleParameters>(T::Sparkle, {white, rgb(1, 2, 3)},
                                               [](auto &p) { p.period = 250; });
         }},
        {"Count 4, Fade 1s, Offset Style None, Buddy 1, Repeat All",
         [] {
             return element<ColourChaseParameters>(T::ColourChase, {}, [](auto &p) {
                 p.period = 4;
                 p.fade = 1000;
                 p.buddy = 1;
                 p.repeat = 1;
             });
         }},
        {"Step 1 (255,0,0), Step 2 (0,0,255), Count 4, Fade 1s, Offset Style None, Buddy 1, "
         "Repeat All, Bounce",
         [&] {
             // A non-empty colour list adds one "Step n" per colour ahead of the other fields;
             // DirectionBounce adds "Bounce".
             return element<ColourChaseParameters>(T::ColourChase, {red, blue}, [](auto &p) {
                 p.period = 4;
                 p.fade = 1000;
                 p.buddy = 1;
                 p.repeat = 1;
                 p.direction = DirectionBounce;
             });
         }},
        {"Period 1s, Fade 0s, Offset Style Once, Buddy 0, Repeat 0, Backwards",
         [] {
             return element<ColourChaseParameters>(T::ColourChase, {}, [](auto &p) {
                 p.usePeriod = true;
                 p.period = 1000;
                 p.offsetStyle = OffsetStyleOnce;
                 p.direction = DirectionBackwards;
             });
         }},
        {"Background Colour (0,0,0), Top Colour (255,0,0), Period 1s, Buddy 1, Repeat All, Shape "
         "Square, Pulse Width 50%, Phase Shift 90, Invert Pulse",
         [&] {
             // The first colour is the top colour and the second the background, shown background
             // first; direction 2 adds nothing, invertPulse 1 adds "Invert Pulse".
             return element<ColourOnColourParameters>(T::ColourOnColour, {red, rgb(0, 0, 0)},
                                                      [](auto &p) {
                                                          p.usePeriod = true;
                                                          p.period = 1000;
                                                          p.buddy = 1;
                                                          p.repeat = 1;
                                                          p.shape = EffectShapeSquare;
                                                          p.pulseWidth = 50;
                                                          p.phaseShift = 90;
                                                          p.direction = 2;
                                                          p.invertPulse = 1;
                                                      });
         }},
        {"Background Colour (transparent), Top Colour (255,0,0), Count 0, Buddy 0, Repeat 0, "
         "Shape None, Pulse Width 0%, Phase Shift 0, Reverse",
         [&] {
             return element<ColourOnColourParameters>(T::ColourOnColour, {red, rgb(0, 0, 0, 0)},
                                                      [](auto &p) {
                                                          // Here direction 1 adds "Reverse" and invertPulse 2
                                                          // adds nothing.
                                                          p.direction = 1;
                                                          p.invertPulse = 2;
                                                      });
         }},
        {"Level 127, Temperature 200, Effect None",
         [] {
             // Level and temperature come from the colour, temperature from its fifth component
             // (200); with no effect shape no further fields are shown.
             return element<ColourPresetParameters>(T::IntensityPreset,
                                                    {rgb(128, 64, 0, 255, 200)});
         }},
        {"Level 255, Temperature 128, Effect Ramp Up, Count 1, Base 0, Size 0, Offset Style None",
         [&] {
             return element<ColourPresetParameters>(T::IntensityPreset, {white}, [](auto &p) {
                 colourPreset(p, EffectShapeRampUp, false, 1);
             });
         }},
        {"Level 0, Temperature 128, Effect None",
         [] { return element<ColourPresetParameters>(T::IntensityPreset, {rgb(1, 0, 0)}); }},
        {"Colour (255,0,0), Effect None",
         [&] {
             // Shape None hides the period, base, size and offset style that were set.
             return element<ColourPresetParameters>(T::ColourPreset, {red}, [](auto &p) {
                 colourPreset(p, EffectShapeNone, true, 2000, 0, 100, OffsetStyleSpread);
             });
         }},
        {"Colour (255,0,0), Effect Sine, Period 2s, Base 0, Size 100, Offset Style None",
         [&] {
             return element<ColourPresetParameters>(T::ColourPreset, {red}, [](auto &p) {
                 // Offset style None hides buddy, repeat and reverse; under Chaser-Once they show,
                 // with reverse 2 reading "Reverse".
                 colourPreset(p, EffectShapeSine, true, 2000, 0, 100, OffsetStyleNone, 3, 1, 1);
             });
         }},
        {"Colour (255,0,0), Effect Sine, Period 2s, Base 10, Size 100, Offset Style Chaser-Once, "
         "Buddy 3, Repeat All, Reverse",
         [&] {
             return element<ColourPresetParameters>(T::ColourPreset, {red}, [](auto &p) {
                 colourPreset(p, EffectShapeSine, true, 2000, 10, 100, OffsetStyleChaserOnce, 3, 1,
                              2);
             });
         }},
        {"Period 2.5s, Seed 3, Non-uniform, Sub 1, First 2, Second 3, Third 4, (0,0,0) at 0%, "
         "(255,0,0) at 50%",
         [&] {
             return element<FlickerParameters>(T::Flicker, {}, [&](auto &p) {
                 p.period = 2500;
                 p.seed = 3;
                 p.uniform = 2;
                 p.sub = 1;
                 p.first = 2;
                 p.second = 3;
                 p.third = 4;
                 // The points are added out of position order and listed by position: 0 at 0%,
                 // 32768 at 50%; uniform 2 reads "Non-uniform" and 1 "Uniform".
                 p.gradient.addPoint(32768, red);
                 p.gradient.addPoint(0, rgb(0, 0, 0));
             });
         }},
        {"Period 0s, Seed 0, Uniform, Sub 0, First 0, Second 0, Third 0",
         [] { return element<FlickerParameters>(T::Flicker, {}, [](auto &p) { p.uniform = 1; }); }},
        {"Start Colour (255,0,0), End Colour (0,0,255), Reverse",
         [&] {
             return element<HueFadeParameters>(T::HueFade, {red, blue},
                                               [](auto &p) { p.reverse = 2; });
         }},
    });
}

TEST(TimelineElementSummary, PixelEffectsDaliAndFixedTexts)
{
    const RGBData black = rgb(0, 0, 0), white = rgb(255, 255, 255);
    expectSummaries({
        {"Space Colour (0,0,0), Star Colour (255,255,255), Space Transparent Yes, Opacity 0.5, "
         "Speed 20, Star Count 200, Seed 12345",
         [&] {
             // The first colour is space and the second the stars; spaceTransparent 1 reads "Yes".
             return element<StarfieldParameters>(T::Starfield, {black, white},
                                                 [](auto &p) { starfield(p, 1000); });
         }},
        {"Space Colour (0,0,0), Star Colour (255,255,255), Space Transparent Yes, Opacity 0.5, "
         "Speed 0, Star Count 200, Seed 12345",
         [&] {
             return element<StarfieldParameters>(T::Starfield, {black, white},
                                                 [](auto &p) { starfield(p, 21000); });
         }},
        {"Space Colour (0,0,0), Star Colour (255,255,255), Space Transparent Yes, Opacity 0.5, "
         "Speed -1, Star Count 200, Seed 12345",
         [&] {
             return element<StarfieldParameters>(T::Starfield, {black, white},
                                                 [](auto &p) { starfield(p, 22000); });
         }},
        {"Start Colour (255,255,0), End Colour (255,0,0), Background Colour (0,0,0), Background "
         "Transparent No, Count 5, Opacity 1, Speed 2.5, Duration 1410, Fly Count 50, Seed 3",
         [&] {
             // The first colour is the background and the next two are the start and end, which
             // the text shows first.
             return element<FirefliesParameters>(T::Fireflies,
                                                 {black, rgb(255, 255, 0), rgb(255, 0, 0)},
                                                 [](auto &p) { swarm(p); });
         }},
        {"Start Colour (255,255,0), End Colour (255,0,0), Background Colour (0,0,0), Background "
         "Transparent Yes, Period 0.25s, Opacity 1, Speed 2.5, Duration 1410, Particle Count 50, "
         "Seed 3",
         [&] {
             // backgroundTransparent 3 reads "Yes" as well; with usePeriod the period 250 reads
             // "Period 0.25s".
             return element<NebulaParameters>(T::Nebula, {black, rgb(255, 255, 0), rgb(255, 0, 0)},
                                              [](auto &p) {
                                                  swarm(p);
                                                  p.usePeriod = true;
                                                  p.period = 250;
                                                  p.backgroundTransparent = 3;
                                              });
         }},
        {"Background Colour (10,20,30), Background Transparent No, Count 5, Opacity 1, Speed 2.5, "
         "Duration 1410, Particle Count 50, Seed 3",
         [] {
             // Fireflies says "Fly Count", Nebula and Bubbles "Particle Count" for the same count
             // field.
             return element<BubblesParameters>(T::Bubbles, {rgb(10, 20, 30)},
                                               [](auto &p) { swarm(p); });
         }},
        {"Level 254, Fade time 0.0s",
         [] {
             return element<DaliSetDirectParameters>(T::DaliSetDirect, {},
                                                     [](auto &p) { p.level = 254; });
         }},
        {"Level 254, Fade time 0.0s",
         [] {
             // A fade time of 16 reads the same as 0, "0.0s", while 15 reads 90.5s.
             return element<DaliSetDirectParameters>(T::DaliSetDirect, {}, [](auto &p) {
                 p.level = 254;
                 p.fadeTime = 16;
             });
         }},
        {"Level 0, Fade time 90.5s",
         [] {
             return element<DaliSetDirectParameters>(T::DaliSetDirect, {},
                                                     [](auto &p) { p.fadeTime = 15; });
         }},
        {"Colour (10,20,30), Fade time 2.0s",
         [] {
             // The colour's alpha of 0 does not make this colour read as transparent.
             return element<DaliSetColourParameters>(T::DaliSetColour, {}, [](auto &p) {
                 p.colour = rgb(10, 20, 30, 0);
                 p.fadeTime = 4;
             });
         }},
        {"Whoosh!", [] { return element<ParticleParameters>(T::Particle, {}); }},
        {"Whoosh!",
         [] {
             // The particle text stays "Whoosh!" whatever colours or record values are set.
             return element<ParticleParameters>(T::Particle, {rgb(1, 2, 3)},
                                                [](auto &p) { p.params.uint1 = 7; });
         }},
        // The types without a summary, and the preset that gives none.
        {"", [] { return ofType(0); }},
        {"", [] { return ofType(14); }},
        {"", [] { return ofType(99); }},
        {"", [] { return ofType(150); }},
        {"", [] { return ofType(220); }},
        {"", [] { return ofType(303); }},
        {"", [] { return ofType(-1); }},
    });
}

TEST(TimelineElementSummary, ShortColourListsReadAsTransparent)
{
    const RGBData white = rgb(255, 255, 255);
    // A missing colour reads as black for colour presets, hue fades and rainbows, and as
    // "(transparent)" for sparkle backgrounds and colour-on-colour; the single fireflies colour
    // becomes the background.
    expectSummaries({
        {"Colour (0,0,0), Effect None",
         [] { return element<ColourPresetParameters>(T::ColourPreset, {}); }},
        {"Level 0, Temperature 128, Effect None",
         [] { return element<ColourPresetParameters>(T::IntensityPreset, {}); }},
        {"Background Colour (transparent), Spark Colour (255,255,255), Period 0s",
         [&] { return element<SparkleParameters>(T::Sparkle, {white}); }},
        {"Background Colour (transparent), Top Colour (transparent), Count 0, Buddy 0, Repeat 0, "
         "Shape None, Pulse Width 0%, Phase Shift 0",
         [] { return element<ColourOnColourParameters>(T::ColourOnColour, {}); }},
        {"Start Colour (255,255,255), End Colour (0,0,0)",
         [&] { return element<HueFadeParameters>(T::HueFade, {white}); }},
        {"Start Colour (0,0,0), End Colour (0,0,0), Background Colour (255,255,255), Background "
         "Transparent No, Count 5, Opacity 1, Speed 2.5, Duration 1410, Fly Count 50, Seed 3",
         [&] {
             return element<FirefliesParameters>(T::Fireflies, {white}, [](auto &p) { swarm(p); });
         }},
        {"Start Colour (0,0,0), Count 0, Offset Style None",
         [] { return element<RainbowParameters>(T::Rainbow, {}); }},
    });
}

// Scene, clip, preset and DALI scene names whose own text holds markers.
class NamedElementSummary : public ::testing::Test
{
protected:
    NamedElementSummary()
    {
        // Names with "%" markers must come back as written, never filled in as arguments.
        NameTestStore::put<Scene>(Scene::ArrayId, Id::Scene, [](Scene &s) {
            s.number = 3;
            s.name = QStringLiteral("50%2 off");
        });
        NameTestStore::put<MediaClip>(MediaClip::ArrayId, Id::Clip, [](MediaClip &m) {
            m.number = 6;
            m.name = QStringLiteral("Intro %1 %2");
        });
        // The custom preset goes in array 10 with only a name set.
        NameTestStore::put<CustomPreset>(
            10, Id::Preset, [](CustomPreset &p) { p.name = QStringLiteral("Fire %1"); });
        // The DALI scene is added to a directory under its id, and the directory is stored in
        // array 0 under MiscDaliSceneDirectory, which is where the summary finds the scene.
        NameTestStore::committed([] {
            auto *directory = new DaliSceneDirectory;
            auto *scene = new DaliScene;
            scene->name = QStringLiteral("Night %2");
            std::uint32_t sceneId = Id::DaliScene;
            directory->add(0.0, Archive::ObjectPtr<Archive::ObjectBase>(scene), sceneId);
            std::uint32_t directoryId = Quorvel::MiscDaliSceneDirectory;
            Archive::addObject(0, directoryId, Archive::ObjectPtr<Archive::ObjectBase>(directory));
        });
    }

    NameTestStore store;
};

TEST_F(NamedElementSummary, NamesStayAsNamed)
{
    // A scene preset's summary is the scene's name alone; missing scene 40 gives an empty text.
    expectSummaries({
        {"50%2 off",
         [] {
             return element<ScenePresetParameters>(T::ScenePreset, {},
                                                   [](auto &p) { p.sceneId = Id::Scene; });
         }},
        {"",
         [] {
             return element<ScenePresetParameters>(T::ScenePreset, {},
                                                   [](auto &p) { p.sceneId = 40; });
         }},
        {"Clip \"Intro %1 %2\", Count 2, In Time 0s, Out Time 1.5s, Temperature 128",
         [] {
             // Period 2 without usePeriod reads "Count 2"; direction 3 and flip 2 add nothing to
             // the text.
             return element<MediaPresetParameters>(T::MediaPreset, {}, [](auto &p) {
                 p.clipId = Id::Clip;
                 p.period = 2;
                 p.outTime = 1500;
                 p.direction = 3;
                 p.flip = 2;
                 p.temperature = 128;
             });
         }},
        {"Clip \"\", Period 4s, In Time 0.5s, Out Time 0s, Bounce, Flip, Mirror, Temperature 0",
         [] {
             // No clip gives an empty name in quotes; DirectionBounce, flip 1 and mirror 1 each
             // add their word.
             return element<MediaPresetParameters>(T::MediaPreset, {}, [](auto &p) {
                 p.clipId = 0xFFFFFFFFu;
                 p.usePeriod = true;
                 p.period = 4000;
                 p.inTime = 500;
                 p.direction = DirectionBounce;
                 p.flip = 1;
                 p.mirror = 1;
             });
         }},
        {"Clip \"Media 6\", Count 0, In Time 0s, Out Time 0s, Backwards, Temperature 0",
         [] {
             // A clip with a number but no name, stored while the row runs, reads "Media 6".
             NameTestStore::put<MediaClip>(MediaClip::ArrayId, 7,
                                           [](MediaClip &m) { m.number = 6; });
             return element<MediaPresetParameters>(T::MediaPreset, {}, [](auto &p) {
                 p.clipId = 7;
                 p.direction = DirectionBackwards;
             });
         }},
        {"Preset \"Fire %1\"",
         [] {
             return element<Script2DParameters>(T::Script2D, {},
                                                [](auto &p) { p.customPresetId = Id::Preset; });
         }},
        {"Scene Night %2, Fade time 0.7s",
         [] {
             // Fade time 1 reads 0.7s here, one decimal like the other DALI rows.
             return element<DaliRecallSceneParameters>(T::DaliRecallScene, {}, [](auto &p) {
                 p.scene = Id::DaliScene;
                 p.fadeTime = 1;
             });
         }},
    });
}

TEST_F(NamedElementSummary, ElementOfACommittedTimeline)
{
    const TimelineElParameters white =
        element<ColourPresetParameters>(T::IntensityPreset, {rgb(255, 255, 255)});
    std::uint32_t elementId = 0;
    // The timeline goes in array 14 with one intensity element, and createElement returns the
    // element id used below.
    NameTestStore::put<Timeline>(14, Id::Timeline, [&](Timeline &timeline) {
        timeline.setLength(10000);
        TimelineEl placed;
        placed.parameters = white;
        placed.linkedRows.insert(FixOrGroupKey::group(1));
        Timeline::Operations operations;
        elementId =
            timeline.createElement(placed, 0, 1000, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, operations);
    });
    EXPECT_EQ(QStringLiteral("Level 255, Temperature 128, Effect None"),
              timelineElementParametersToString(Id::Timeline, elementId));
    // An unknown element in a stored timeline throws runtime_error, while an unknown or no
    // timeline gives an empty text.
    EXPECT_THROW(timelineElementParametersToString(Id::Timeline, elementId + 1),
                 std::runtime_error);
    EXPECT_EQ(QString(), timelineElementParametersToString(13, elementId));
    EXPECT_EQ(QString(), timelineElementParametersToString(0xFFFFFFFFu, elementId));
}

// The types whose presets give their own summaries hand the whole text over, of the whole
// parameters or of the record alone.
template <class R>
QString ofRecord(QString (*summary)(const R &), const TimelineElParameters &parameters)
{
    // Adapts a summary that takes the record alone into one taking the whole parameters, by
    // passing it the record from get<R>.
    return summary(parameters.get<R>());
}

TEST(TimelineElementSummary, EachHandOverEqualsItsPresetsSummary)
{
    const std::vector<RGBData> colours = {rgb(255, 0, 0), rgb(0, 0, 255), rgb(0, 255, 0, 0)};
    const auto gradient = [](ColourGradient &g) {
        g.addPoint(0, rgb(255, 0, 0));
        g.addPoint(65535, rgb(0, 0, 255));
    };
    using Summary = std::function<QString(const TimelineElParameters &)>;
    struct HandOver
    {
        TimelineElParameters parameters;
        Summary presetSummary;
    };
    const HandOver handOvers[] = {
        {element<BurstPreset::Parameters>(T::Burst, colours,
                                          [](auto &p) {
                                              p.usePeriod = true;
                                              p.period = 1500;
                                              p.pulseWidth = 30;
                                          }),
         BurstPreset::getParameterSummary},
        {element<CrossfadePreset::Parameters>(T::Crossfade, colours),
         CrossfadePreset::getParameterSummary},
        {element<Rainbow2DPreset::Parameters>(T::Rainbow2D, colours,
                                              [](auto &p) { p.direction = 1; }),
         Rainbow2DPreset::getParameterSummary},
        {element<Gradient2DPreset::Parameters>(T::Gradient2D, {},
                                               [&](auto &p) { gradient(p.gradient); }),
         Gradient2DPreset::getParameterSummary},
        {element<ColourOnColour2DPreset::Parameters>(T::ColourOnColour2D, colours,
                                                     [](auto &p) {
                                                         p.usePeriod = true;
                                                         p.period = 1500;
                                                         p.shape = EffectShapeTriangle;
                                                         p.pulseWidth = 40;
                                                     }),
         ColourOnColour2DPreset::getParameterSummary},
        {element<LiveVideoPreset::Parameters>(T::LiveVideo, {},
                                              [](auto &p) {
                                                  p.xOffset = 3;
                                                  p.blackLevel = 16;
                                              }),
         LiveVideoPreset::getParameterSummary},
        {element<PerlinNoisePreset::Parameters>(T::PerlinNoise, {},
                                                [&](auto &p) {
                                                    gradient(p.gradient);
                                                    p.xScale = 10;
                                                    p.seed = 7;
                                                }),
         [](const TimelineElParameters &p) {
             return ofRecord(PerlinNoisePreset::getParameterSummary, p);
         }},
        {element<DynamicTextPreset::Parameters>(T::Text, colours,
                                                [](auto &p) { p.textPresetId = 4; }),
         DynamicTextPreset::getParameterSummary},
        {element<ColourChase2DPreset::Parameters>(T::ColourChase2D, colours,
                                                  [](auto &p) { p.fade = 250; }),
         ColourChase2DPreset::getParameterSummary},
        {element<TilesPreset::Parameters>(T::Tiles, {},
                                          [&](auto &p) {
                                              gradient(p.gradient);
                                              p.width = 4;
                                              p.splits = 2;
                                          }),
         [](const TimelineElParameters &p) {
             return ofRecord(TilesPreset::getParameterSummary, p);
         }},
        {element<CellsParameters>(T::Cells, {},
                                  [&](auto &p) {
                                      gradient(p.gradient);
                                      p.cellCount = 9;
                                  }),
         [](const TimelineElParameters &p) { return ofRecord(CellsFx::getParameterSummary, p); }},
        {element<BokehParameters>(T::Bokeh, {},
                                  [&](auto &p) {
                                      gradient(p.gradient);
                                      p.itemCount = 12;
                                      p.seed = 4;
                                  }),
         [](const TimelineElParameters &p) { return ofRecord(BokehFx::getParameterSummary, p); }},
        {element<RipplePreset::Parameters>(T::Ripple, {},
                                           [&](auto &p) {
                                               gradient(p.gradient);
                                               p.rippleCount = 3;
                                               p.speed = 1.5f;
                                           }),
         [](const TimelineElParameters &p) {
             return ofRecord(RipplePreset::getParameterSummary, p);
         }},
        {element<Burst2DPreset::Parameters>(T::Burst2D, colours,
                                            [](auto &p) { p.phaseShift = 45; }),
         Burst2DPreset::getParameterSummary},
    };
    for (const HandOver &handOver : handOvers) {
        // The preset summary must be non-empty, so the equality below cannot pass with two empty
        // texts.
        const QString expected = handOver.presetSummary(handOver.parameters);
        EXPECT_FALSE(expected.isEmpty()) << int(handOver.parameters.getType());
        EXPECT_EQ(expected, timelineElementParametersToString(handOver.parameters))
            << int(handOver.parameters.getType());
    }
    // The gradient mesh gives no summary of its own.
    EXPECT_EQ(QString(), timelineElementParametersToString(element<GradientMeshPreset::Parameters>(
                             T::GradientMesh, colours, [](auto &p) { p.columns = 3; })));
}

} // namespace
