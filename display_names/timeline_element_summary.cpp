/*
 * Builds the one-line summary of a timeline element's parameters. The public entry switches on the
 * element type. Built-in presets return their own summaries, either from the whole parameters or,
 * through presetSummaryOf, from their record alone. Every other type goes through summaryOf, which
 * finds the type's record and hands it, with the parameters, to a builder in this file. Each
 * builder reads the element's colour list by index through listedColour, fills translated formats
 * with TextFilling::fill, and appends optional pieces only for the flags it tests. The id overload
 * first reads a committed timeline, then summarises the element it holds.
 */
#include "display_names/timeline_element_summary.h"

#include <algorithm>
#include <cstddef>

#include <QObject>

#include "display_names/enumeration_texts.h"
#include "display_names/name_rules.h"
#include "display_names/object_names.h"
#include "display_names/text_filling.h"
#include "frelm_core/dali.h"
#include "programming/effect_parameters.h"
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
#include "programming/presets/look_effect_helpers.h"
#include "programming/presets/perlin_noise_preset.h"
#include "programming/presets/rainbow_2d_preset.h"
#include "programming/presets/ripple_preset.h"
#include "programming/presets/summary_text.h"
#include "programming/presets/tiles_preset.h"
#include "programming/starfield_parameters.h"
#include "programming/timeline.h"
#include "programming/timeline_el_parameters.h"

namespace Quorvel {

namespace {

using PresetSummary::loopText;
using TextFilling::fill;
using TextFilling::generalNumber;
using TextFilling::seconds;

// The array id under which NameRules::readCommitted finds timelines; used only by the id overload
// at the end of the file.
constexpr std::uint32_t TimelineArray = 14;

// -- Values as the summaries show them

// "All" for a repeat of 1, else the number.
QString repeatWord(std::uint16_t repeat)
{
    // A repeat of 1 reads "All"; 0 and every other value show as the plain number, e.g. 4 gives
    // "4".
    return repeat == 1 ? QObject::tr("All") : QString::number(repeat);
}

// The period in seconds worked out in single precision, as the particle presets show it.
QString singlePrecisionLoopText(bool usePeriod, std::uint32_t periodOrCount)
{
    // The period is in milliseconds and is divided in float before widening, so the text shows the
    // float's rounding at six significant digits: 1500 gives "Period 1.5s". Otherwise the same
    // field is a count, e.g. "Count 3".
    if (usePeriod)
        return fill(QObject::tr("Period %1s"),
                    generalNumber(double(float(periodOrCount) / 1000.0f)));
    return fill(QObject::tr("Count %1"), periodOrCount);
}

QString yesNo(std::uint8_t flag)
{
    // Plain text, not passed through tr, unlike the other words of these summaries.
    return flag != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString daliFadeSeconds(std::uint8_t fadeTimeIndex)
{
    // Dali::getDaliTime maps the stored index to a time, written in fixed notation with exactly
    // one decimal, so a whole value still shows as e.g. "2.0".
    return QString::number(double(Dali::getDaliTime(fadeTimeIndex)), 'f', 1);
}

unsigned positionPercentage(std::uint16_t position)
{
    // Scales a 16-bit position to 0-100, truncating: 32768 gives 3276800 / 65535 = 50, and 65535
    // gives 100. The product stays below 6.6 million, so the unsigned arithmetic cannot overflow.
    return unsigned(position) * 100u / 65535u;
}

// The white level of a white element: the largest of red, green and blue, through a 16-bit
// fraction and back.
unsigned whiteLevel(const RGBData &colour)
{
    const unsigned largest = std::max({colour.red, colour.green, colour.blue});
    // Scaling to 16 bits and back truncates twice, so a value can come out one lower. 255 gives
    // 65536 and back 255, but 128 gives 32896, then 8388480 / 65536 = 127.
    return (largest * 65536u / 255u) * 255u / 65536u;
}

// -- The summaries built here, type by type

QString colourFanSummary(const TimelineElParameters &, const ColourFanParameters &fan)
{
    // gradientText's piece comes first, then buddy and repeat; no separator is added between them
    // here.
    return PresetSummary::gradientText(fan.gradient)
           + fill(QObject::tr("Buddy %1, Repeat %2"), fan.buddy, repeatWord(fan.repeat));
}

QString randomColourSummary(const TimelineElParameters &, const RandomColourParameters &random)
{
    // Loop, steps, fade and offset style are always shown. The spread-only pieces come next and
    // the seed is appended last, so the seed always closes the text.
    QString text = fill(QObject::tr("%1, Steps %2, Fade %3s, Offset Style %4"),
                        loopText(random.usePeriod, random.period), random.steps,
                        seconds(random.fade), getOffsetStyleString(random.offsetStyle));
    // Buddy, repeat and reverse are shown only for the spread offset style; every other style
    // leaves them out.
    if (random.offsetStyle == OffsetStyleSpread) {
        // The piece keeps the numbers of the markers it fills in the whole text.
        text += fill(QObject::tr(", Buddy %2, Repeat %3"), random.buddy, repeatWord(random.repeat));
        if (random.reverseDirection != 0)
            text += QObject::tr(", Reverse Direction");
    }
    return text + fill(QObject::tr(", Seed %1"), random.seed);
}

QString rainbowSummary(const TimelineElParameters &parameters, const RainbowParameters &rainbow)
{
    // Only colour 0 of the list is read for the start colour.
    const RGBData start = listedColour(parameters.colours, 0);
    QString text = fill(QObject::tr("Start Colour (%1,%2,%3), %4, Offset Style %5"), start.red,
                        start.green, start.blue, loopText(rainbow.usePeriod, rainbow.period),
                        getOffsetStyleString(rainbow.offsetStyle));
    if (rainbow.offsetStyle == OffsetStyleSpread) {
        // The stored scale is a fraction of 65536, worked out in single precision: 98304 gives 1.5
        // and 65536 gives 1.
        const float scale = float(rainbow.scale) * (1.0f / 65536.0f);
        text += fill(QObject::tr(", Scale %1, Buddy %2, Repeat %3"), generalNumber(double(scale)),
                     rainbow.buddy, repeatWord(rainbow.repeat));
        if (rainbow.reverseDirection != 0)
            text += QObject::tr(", Reverse Direction");
    }
    // Only a colour direction of exactly 1 adds the piece; any other value adds nothing.
    if (rainbow.colourDirection == 1)
        text += QObject::tr(", Reverse Colour");
    return text;
}

QString strobeSummary(const TimelineElParameters &parameters, const StrobeParameters &strobe)
{
    const RGBData colour = listedColour(parameters.colours, 0);
    QString text =
        fill(QObject::tr("Colour (%1,%2,%3), Period %4s, Duration %5s"), colour.red, colour.green,
             colour.blue, seconds(strobe.period), seconds(strobe.duration));
    // Any non-zero flag adds the piece.
    if (strobe.transparent != 0)
        text += QObject::tr(", Transparent");
    return text;
}

QString sparkleSummary(const TimelineElParameters &parameters, const SparkleParameters &sparkle)
{
    // Colour 1 is the background and colour 0 the spark, so the text names them in the reverse of
    // the list's order.
    QString text = fill(QObject::tr("Background Colour (%1), Spark Colour (%2), Period %3s"),
                        PresetSummary::colourText(listedColour(parameters.colours, 1)),
                        PresetSummary::colourText(listedColour(parameters.colours, 0)),
                        seconds(sparkle.period));
    // A density of 0 adds nothing, rather than "Density 0%".
    if (sparkle.density != 0) {
        // Density is a fraction of 65536, rounded to the nearest percent by adding half of 65536
        // before the shift: 49152 gives (4915200 + 32768) >> 16 = 75.
        const std::uint32_t percent = (sparkle.density * 100u + 32768u) >> 16;
        // The % after the marker has no digit after it, so it stays in the text as a literal
        // percent sign.
        text += fill(QObject::tr(", Density %1%"), percent);
    }
    return text;
}

QString colourChaseSummary(const TimelineElParameters &parameters,
                           const ColourChaseParameters &chase)
{
    QString text;
    // One step per listed colour, numbered from 1, each ending in ", " so the timing text follows
    // directly; an empty list starts straight with the timing.
    for (std::size_t i = 0; i < parameters.colours.size(); ++i) {
        const RGBData &colour = parameters.colours[i];
        text +=
            fill(QObject::tr("Step %1 (%2,%3,%4), "), i + 1, colour.red, colour.green, colour.blue);
    }
    text += fill(QObject::tr("%1, Fade %2s, Offset Style %3, Buddy %4, Repeat %5"),
                 loopText(chase.usePeriod, chase.period), seconds(chase.fade),
                 getOffsetStyleString(chase.offsetStyle), chase.buddy, repeatWord(chase.repeat));
    // Only backwards and bounce are named; every other direction adds nothing.
    if (chase.direction == DirectionBackwards)
        text += QObject::tr(", Backwards");
    else if (chase.direction == DirectionBounce)
        text += QObject::tr(", Bounce");
    return text;
}

QString colourOnColourSummary(const TimelineElParameters &parameters,
                              const ColourOnColourParameters &effect)
{
    // Colour 1 fills the background and colour 0 the top; colourPairText takes the format and both
    // colours.
    QString text = PresetSummary::colourPairText(
        QObject::tr("Background Colour (%1), Top Colour (%2)"), listedColour(parameters.colours, 1),
        listedColour(parameters.colours, 0));
    // Pulse width and phase shift are the raw stored numbers; the format puts a percent sign after
    // the pulse width only.
    text +=
        fill(QObject::tr(", %1, Buddy %2, Repeat %3, Shape %4, Pulse Width %5%, Phase Shift %6"),
             loopText(effect.usePeriod, effect.period), effect.buddy, repeatWord(effect.repeat),
             getEffectShapeName(effect.shape), effect.pulseWidth, effect.phaseShift);
    if (effect.direction == 1)
        text += QObject::tr(", Reverse");
    if (effect.invertPulse == 1)
        text += QObject::tr(", Invert Pulse");
    return text;
}

// What the white and colour elements show after their opening: the effect's timing and
// spread, when they have an effect.
QString colourPresetTail(const ColourPresetParameters &preset)
{
    // With no effect shape the tail is empty, so the opening text ends at its "Effect ..." field.
    if (preset.shape == EffectShapeNone)
        return QString();
    QString text = fill(QObject::tr(", %1, Base %2, Size %3, Offset Style %4"),
                        loopText(preset.usePeriod, preset.period), preset.base, preset.size,
                        getOffsetStyleString(preset.offsetStyle));
    // Buddy, repeat and reverse follow only for an offset style other than none.
    if (preset.offsetStyle == OffsetStyleNone)
        return text;
    text += fill(QObject::tr(", Buddy %1, Repeat %2"), preset.buddy, repeatWord(preset.repeat));
    if (preset.reverse != 0)
        text += QObject::tr(", Reverse");
    return text;
}

QString whiteSummary(const TimelineElParameters &parameters, const ColourPresetParameters &white)
{
    const RGBData colour = listedColour(parameters.colours, 0);
    // The level is the largest of red, green and blue after whiteLevel's truncation; the
    // temperature is read from the colour's fifth field.
    return fill(QObject::tr("Level %1, Temperature %2, Effect %3"), whiteLevel(colour),
                colour.fifth, getEffectShapeName(white.shape))
           + colourPresetTail(white);
}

QString colourSummary(const TimelineElParameters &parameters, const ColourPresetParameters &preset)
{
    const RGBData colour = listedColour(parameters.colours, 0);
    return fill(QObject::tr("Colour (%1,%2,%3), Effect %4"), colour.red, colour.green, colour.blue,
                getEffectShapeName(preset.shape))
           + colourPresetTail(preset);
}

QString flickerSummary(const TimelineElParameters &, const FlickerParameters &flicker)
{
    // Sub, first, second and third are shown as stored; only a uniform value of exactly 1 reads
    // "Uniform".
    QString text =
        fill(QObject::tr("Period %1s, Seed %2, %3, Sub %4, First %5, Second %6, Third %7"),
             seconds(flicker.period), flicker.seed,
             flicker.uniform == 1 ? QObject::tr("Uniform") : QObject::tr("Non-uniform"),
             flicker.sub, flicker.first, flicker.second, flicker.third);
    // Each gradient point adds its colour and its position as a percentage, in the order points()
    // yields them; a gradient with no points adds nothing.
    for (const auto &point : flicker.gradient.points()) {
        const RGBData &colour = point.second.colour;
        text += fill(QObject::tr(", (%1,%2,%3) at %4%"), colour.red, colour.green, colour.blue,
                     positionPercentage(point.first));
    }
    return text;
}

QString hueFadeSummary(const TimelineElParameters &parameters, const HueFadeParameters &fade)
{
    const RGBData start = listedColour(parameters.colours, 0);
    const RGBData end = listedColour(parameters.colours, 1);
    QString text = fill(QObject::tr("Start Colour (%1,%2,%3), End Colour (%4,%5,%6)"), start.red,
                        start.green, start.blue, end.red, end.green, end.blue);
    if (fade.reverse != 0)
        text += QObject::tr(", Reverse");
    return text;
}

QString sceneSummary(const TimelineElParameters &, const ScenePresetParameters &scene)
{
    // The scene's name alone, with no other parameters.
    return getSceneName(scene.sceneId);
}

QString mediaSummary(const TimelineElParameters &, const MediaPresetParameters &media)
{
    // getMediaClipName supplies the clip's name, shown in quotes; the in and out times are
    // milliseconds shown in seconds.
    QString text = fill(QObject::tr("Clip \"%1\", %2, In Time %3s, Out Time %4s"),
                        getMediaClipName(media.clipId), loopText(media.usePeriod, media.period),
                        seconds(media.inTime), seconds(media.outTime));
    // Bounce and backwards are named; any other direction adds nothing.
    if (media.direction == DirectionBounce)
        text += QObject::tr(", Bounce");
    else if (media.direction == DirectionBackwards)
        text += QObject::tr(", Backwards");
    if (media.flip == 1)
        text += QObject::tr(", Flip");
    if (media.mirror == 1)
        text += QObject::tr(", Mirror");
    // The temperature always closes the text, after the optional flags.
    return text + fill(QObject::tr(", Temperature %1"), media.temperature);
}

QString starfieldSummary(const TimelineElParameters &parameters,
                         const StarfieldParameters &starfield)
{
    const RGBData space = listedColour(parameters.colours, 0);
    const RGBData star = listedColour(parameters.colours, 1);
    // The stored speed counts down from 21000; the user sees thousands up from there.
    const int speed = (21000 - int(starfield.speed)) / 1000;
    // Speed comes from the integer division above, truncated toward zero: a stored 16000 gives 5,
    // and so does 15500. Opacity is shown with six significant digits.
    return fill(QObject::tr("Space Colour (%1,%2,%3), Star Colour (%4,%5,%6), Space Transparent "
                            "%7, Opacity %8, Speed %9, Star Count %10, Seed %11"),
                space.red, space.green, space.blue, star.red, star.green, star.blue,
                yesNo(starfield.spaceTransparent), generalNumber(double(starfield.opacity)), speed,
                starfield.starCount, starfield.seed);
}

QString scriptSummary(const TimelineElParameters &, const Script2DParameters &script)
{
    // The custom preset's name in quotes, with no other fields.
    return fill(QObject::tr("Preset \"%1\""), getCustomPresetName(script.customPresetId));
}

// Fireflies and nebulae: start and end colours over a background (the first colour).
QString swarmSummary(const TimelineElParameters &parameters, const SwarmPresetParameters &swarm,
                     const QString &format)
{
    // The list holds background, start and end at indexes 0, 1 and 2. The format names start, end
    // and background in that order, so the fill order below follows the markers, not the list.
    const RGBData background = listedColour(parameters.colours, 0);
    const RGBData start = listedColour(parameters.colours, 1);
    const RGBData end = listedColour(parameters.colours, 2);
    // Unlike the other builders, the period goes through singlePrecisionLoopText, so it shows
    // float rounding.
    return fill(format, start.red, start.green, start.blue, end.red, end.green, end.blue,
                background.red, background.green, background.blue,
                yesNo(swarm.backgroundTransparent),
                singlePrecisionLoopText(swarm.usePeriod, swarm.period),
                generalNumber(double(swarm.opacity)), generalNumber(double(swarm.speed)),
                swarm.duration, swarm.count, swarm.seed);
}

QString firefliesSummary(const TimelineElParameters &parameters,
                         const FirefliesParameters &fireflies)
{
    // Fireflies and nebula share swarmSummary and differ only in the word for the count, "Fly
    // Count" against "Particle Count".
    return swarmSummary(parameters, fireflies,
                        QObject::tr("Start Colour (%1,%2,%3), End Colour (%4,%5,%6), Background "
                                    "Colour (%7,%8,%9), Background Transparent %10, %11, Opacity "
                                    "%12, Speed %13, Duration %14, Fly Count %15, Seed %16"));
}

QString nebulaSummary(const TimelineElParameters &parameters, const NebulaParameters &nebula)
{
    return swarmSummary(parameters, nebula,
                        QObject::tr("Start Colour (%1,%2,%3), End Colour (%4,%5,%6), Background "
                                    "Colour (%7,%8,%9), Background Transparent %10, %11, Opacity "
                                    "%12, Speed %13, Duration %14, Particle Count %15, Seed %16"));
}

QString bubblesSummary(const TimelineElParameters &parameters, const BubblesParameters &bubbles)
{
    const RGBData background = listedColour(parameters.colours, 0);
    // Bubbles show the swarm fields without start and end colours, so colour 0, the background, is
    // the only listed colour read.
    return fill(QObject::tr("Background Colour (%1,%2,%3), Background Transparent %4, %5, "
                            "Opacity %6, Speed %7, Duration %8, Particle Count %9, Seed %10"),
                background.red, background.green, background.blue,
                yesNo(bubbles.backgroundTransparent),
                singlePrecisionLoopText(bubbles.usePeriod, bubbles.period),
                generalNumber(double(bubbles.opacity)), generalNumber(double(bubbles.speed)),
                bubbles.duration, bubbles.count, bubbles.seed);
}

QString daliSetDirectSummary(const TimelineElParameters &, const DaliSetDirectParameters &dali)
{
    // The level is shown as stored; only the fade time is turned into seconds.
    return fill(QObject::tr("Level %1, Fade time %2s"), dali.level, daliFadeSeconds(dali.fadeTime));
}

QString daliRecallSceneSummary(const TimelineElParameters &, const DaliRecallSceneParameters &dali)
{
    // The text has no %2: the fade time fills %3, the lowest marker left.
    return fill(QObject::tr("Scene %1, Fade time %3s"), getDaliSceneName(dali.scene),
                daliFadeSeconds(dali.fadeTime));
}

QString daliSetColourSummary(const TimelineElParameters &, const DaliSetColourParameters &dali)
{
    // Always the three numbers: a DALI colour has no transparency to show.
    const QString colour =
        fill(QStringLiteral("%1,%2,%3"), dali.colour.red, dali.colour.green, dali.colour.blue);
    // The joined numbers fill %1 as one text, and the fade time fills %2.
    return fill(QObject::tr("Colour (%1), Fade time %2s"), colour, daliFadeSeconds(dali.fadeTime));
}

// The summary of the element's record of class R; empty when the element holds no record
// of that class.
template <class R>
QString summaryOf(const TimelineElParameters &parameters,
                  QString (*summary)(const TimelineElParameters &, const R &))
{
    // find gives null when the parameters hold no record of class R. R is deduced from the
    // builder's second parameter, so each case names only its builder.
    const R *record = parameters.find<R>();
    return record ? summary(parameters, *record) : QString();
}

// The summary a preset gives of the element's record alone.
template <class R>
QString presetSummaryOf(const TimelineElParameters &parameters, QString (*summary)(const R &))
{
    // Unlike summaryOf, the preset's builder sees only the record, not the rest of the parameters.
    const R *record = parameters.find<R>();
    return record ? summary(*record) : QString();
}

} // namespace

QString timelineElementParametersToString(const TimelineElParameters &parameters)
{
    const TimelineElParameters &p = parameters;
    // The cases are grouped by who builds the text: the presets first, then the builders in this
    // file.
    switch (p.getType()) {
    // The presets that give their own summaries, of the whole parameters or of the record.
    case TimelineElType::Burst: return BurstPreset::getParameterSummary(p);
    case TimelineElType::Crossfade: return CrossfadePreset::getParameterSummary(p);
    case TimelineElType::Rainbow2D: return Rainbow2DPreset::getParameterSummary(p);
    case TimelineElType::Gradient2D: return Gradient2DPreset::getParameterSummary(p);
    case TimelineElType::ColourOnColour2D: return ColourOnColour2DPreset::getParameterSummary(p);
    case TimelineElType::LiveVideo: return LiveVideoPreset::getParameterSummary(p);
    case TimelineElType::PerlinNoise:
        return presetSummaryOf(p, PerlinNoisePreset::getParameterSummary);
    case TimelineElType::Text: return DynamicTextPreset::getParameterSummary(p);
    case TimelineElType::ColourChase2D: return ColourChase2DPreset::getParameterSummary(p);
    case TimelineElType::Tiles: return presetSummaryOf(p, TilesPreset::getParameterSummary);
    case TimelineElType::Cells: return presetSummaryOf(p, CellsFx::getParameterSummary);
    case TimelineElType::Bokeh: return presetSummaryOf(p, BokehFx::getParameterSummary);
    case TimelineElType::Ripple: return presetSummaryOf(p, RipplePreset::getParameterSummary);
    case TimelineElType::Burst2D: return Burst2DPreset::getParameterSummary(p);
    case TimelineElType::GradientMesh: return GradientMeshPreset::getParameterSummary(p);
    // The summaries built here.
    case TimelineElType::ColourFan: return summaryOf(p, colourFanSummary);
    case TimelineElType::RandomColour: return summaryOf(p, randomColourSummary);
    case TimelineElType::Rainbow: return summaryOf(p, rainbowSummary);
    case TimelineElType::Strobe: return summaryOf(p, strobeSummary);
    case TimelineElType::Sparkle: return summaryOf(p, sparkleSummary);
    case TimelineElType::ColourChase: return summaryOf(p, colourChaseSummary);
    case TimelineElType::ColourOnColour: return summaryOf(p, colourOnColourSummary);
    case TimelineElType::IntensityPreset: return summaryOf(p, whiteSummary);
    case TimelineElType::Flicker: return summaryOf(p, flickerSummary);
    case TimelineElType::HueFade: return summaryOf(p, hueFadeSummary);
    case TimelineElType::ColourPreset: return summaryOf(p, colourSummary);
    case TimelineElType::ScenePreset: return summaryOf(p, sceneSummary);
    case TimelineElType::MediaPreset: return summaryOf(p, mediaSummary);
    case TimelineElType::Starfield: return summaryOf(p, starfieldSummary);
    case TimelineElType::Script2D: return summaryOf(p, scriptSummary);
    // A particle element has a fixed text and reads no record.
    case TimelineElType::Particle: return QObject::tr("Whoosh!");
    case TimelineElType::Fireflies: return summaryOf(p, firefliesSummary);
    case TimelineElType::Nebula: return summaryOf(p, nebulaSummary);
    case TimelineElType::Bubbles: return summaryOf(p, bubblesSummary);
    case TimelineElType::DaliSetDirect: return summaryOf(p, daliSetDirectSummary);
    case TimelineElType::DaliRecallScene: return summaryOf(p, daliRecallSceneSummary);
    case TimelineElType::DaliSetColour: return summaryOf(p, daliSetColourSummary);
    // Any type not listed gives the empty text, as does a listed type whose record summaryOf
    // cannot find.
    default: return QString();
    }
}

QString timelineElementParametersToString(std::uint32_t timelineId, std::uint32_t elementId)
{
    // A null result means no timeline was found under that id; the text is then empty.
    const Archive::ConstObjectPtr<Timeline> timeline =
        NameRules::readCommitted<Timeline>(TimelineArray, timelineId);
    if (!timeline)
        return QString();
    // The element id is not checked here, so a missing element's runtime error from getTimelineEl
    // reaches the caller.
    return timelineElementParametersToString(timeline->getTimelineEl(elementId).parameters);
}

} // namespace Quorvel
