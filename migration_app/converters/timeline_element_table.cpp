/*
 * Holds the table that turns a version-1 timeline element's parameter block into a version-2
 * parameter record. Each row, made by row<Record>, joins a version-1 element type number to a
 * version-2 element type and a Rule, then lists steps for the record's fields. A from step fills a
 * field from a version-1 source reached through zith, zithRecord or zithElement, optionally passed
 * through a converter. A set step writes a fixed value. findRow builds the table once and answers
 * the row for a version-1 type, or null when the type has none.
 */
#include "migration_app/converters/timeline_element_table.h"

#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "programming/contour_parameters.h"
#include "programming/effect_parameters.h"
#include "programming/look_preset_parameters.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/starfield_parameters.h"

#include <algorithm>
#include <vector>

namespace Converters {
namespace ElementTable {

namespace {

using P = ZithParameters;
using Type = TimelineElType;

// ---- Converters that only the table uses ----

// Element times: "none" becomes the version-2 none.
std::int32_t ms(std::uint32_t millisecs)
{
    // The helper converts the version-1 time, and the result is narrowed to signed 32 bits. Every
    // row field given ms as its converter takes this form: strobe, sparkle, flicker and media
    // times and the chase and random-colour fades.
    return std::int32_t(ConverterHelper::convertOldMillisecsToMillisecs(millisecs));
}

// -1 (every bit set) for a clip or slot that was not converted, with the lookup's message.
std::uint32_t mediaClipId(ConversionContext &context, std::uint32_t zithClipId)
{
    // Only the type 200 row uses this, mapping the element's version-1 clip id through the
    // context's clip lookup.
    return std::uint32_t(context.getQuorvelMediaClipId(zithClipId));
}

// Only the type 211 row uses this. The version-1 slot number is looked up through the context's
// slot lookup, yet the answer fills the same clipId field that type 200 fills from a clip.
std::uint32_t mediaSlotClipId(ConversionContext &context, std::uint32_t zithSlotId)
{
    return std::uint32_t(context.getQuorvelMediaSlotId(zithSlotId));
}

// The twisted rainbow of the version-1 type 203 is a conical contour repeated a whole number
// of times; version 2 twists the other way.
ContourParameters conicalContour(const P::Type203Parameters &twisted)
{
    // Takes the whole version-1 record rather than one field, which is why the type 203 row
    // reaches it through zithRecord.
    ContourParameters contour;
    contour.type = ContourConical;
    // The angle is fixed at 0, whatever the version-1 record holds.
    contour.angle = 0;
    // Negates value2 modulo 2^16 and reads the result as signed. 0x4000 gives 0xC000, which is
    // -16384. 0 gives 0x10000, which is cut to 0.
    contour.twist = std::int16_t(std::uint16_t(0x10000u - twisted.value2));
    // The whole repeat count sits in the upper 16 bits with the lower 16 zero: value1 3 gives
    // 0x30000.
    contour.repeatCount = std::uint32_t(twisted.value1) << 16;
    contour.repeat = ContourRepeatSawtooth;
    return contour;
}

// Version-1 records by their names in the parameter block.
using T2 = P::Type2Parameters;
using T3 = P::Type3Parameters;
using T4 = P::Type4Parameters;
using T5 = P::Type5Parameters;
using T6 = P::Type6Parameters;
using T7 = P::Type7Parameters;
using T8 = P::Type8Parameters;
using T9 = P::Type9Parameters;
using T202 = P::Type202Parameters;
using T203 = P::Type203Parameters;
using T206 = P::Type206Parameters;
using T209 = P::Type209Parameters;
using Clip = P::MediaClipParameters;
using Text = P::TextParameters;
using Preset = P::DynamicTextParameters;
using Custom = P::CustomPresetParameters;
using Dali = P::DaliParameters;

// Version-2 records.
using Chase = ColourChaseParameters;
using ColourPreset = ColourPresetParameters;
using Media = MediaPresetParameters;
using Rainbow2D = Rainbow2DPreset::Parameters;
using Wave2D = ColourOnColour2DPreset::Parameters;
using TextRecord = DynamicTextPreset::Parameters;

// The gradient and the custom properties live on the timeline element itself, not in its parameter
// block, so these sources read the element. The four rows with gradient fields (1, 9, 204 and 209)
// all use this one source.
const auto gradient = zithElement(&Zith::TimelineEl::gradient);
// Used only by the type 208 row, whose properties pass through convertCustomPresetProperties.
const auto propertyValues = zithElement(&Zith::TimelineEl::properties);
// Converters shared by several rows, taken as plain function pointers so that from receives them
// just as it receives ms, mediaClipId or conicalContour.
const auto convertGradient = &ConverterHelper::convertColourGradient;
const auto convertContour = &ConverterHelper::convertContourParameters;
const auto convertDirection = &ConverterHelper::convertEffectDirection;
const auto convertShape = &ConverterHelper::convertEffectShape;
const auto convertInvert = &ConverterHelper::convertInvertPulse;

// Rows run in increasing version-1 type: 0 to 10, 100, 200 to 211, 300 and 301, which makes 26
// rows. Some version-1 types share a record. 0 and 8 both fill ColourPreset, under ColourPreset
// and IntensityPreset. 200 and 211 both give MediaPreset, 202 and 203 both give Rainbow2D, and 201
// and 210 both give Text. The Text pair differ only in Rule (Text against BackgroundAndText) and
// in which version-1 record they read.
std::vector<Row> makeTable()
{
    // Row 0 has only set steps, so every version-1 type 0 element gets the same record. Row 211
    // copies only the slot and fixes every other Media field. Rules other than None appear only on
    // types 6 (Bounce), 8 (White), 201 (Text) and 210 (BackgroundAndText).
    return {
        row<ColourPreset>(0, Type::ColourPreset, Rule::None, set(&ColourPreset::usePeriod, true),
                          set(&ColourPreset::period, 1000),
                          set(&ColourPreset::shape, EffectShapeNone), set(&ColourPreset::base, 128),
                          set(&ColourPreset::size, 128), set(&ColourPreset::offsetStyle, 0),
                          set(&ColourPreset::reverse, 0), set(&ColourPreset::buddy, 1),
                          set(&ColourPreset::repeat, 1)),
        row<ColourFanParameters>(
            1, Type::ColourFan, Rule::None,
            from(&ColourFanParameters::gradient, gradient, convertGradient),
            from(&ColourFanParameters::buddy, zith(&P::type1, &P::Type1Parameters::value1)),
            from(&ColourFanParameters::repeat, zith(&P::type1, &P::Type1Parameters::value2))),
        row<RandomColourParameters>(
            2, Type::RandomColour, Rule::None,
            from(&RandomColourParameters::usePeriod, zith(&P::type2, &T2::isPeriod)),
            from(&RandomColourParameters::period, zith(&P::type2, &T2::periodOrCount)),
            from(&RandomColourParameters::steps, zith(&P::type2, &T2::stepCount)),
            from(&RandomColourParameters::fade, zith(&P::type2, &T2::stepTime), ms),
            from(&RandomColourParameters::seed, zith(&P::type2, &T2::value1)),
            from(&RandomColourParameters::offsetStyle, zith(&P::type2, &T2::value2)),
            set(&RandomColourParameters::buddy, 1), set(&RandomColourParameters::repeat, 1),
            set(&RandomColourParameters::reverseDirection, 1)),
        row<RainbowParameters>(
            3, Type::Rainbow, Rule::None,
            from(&RainbowParameters::usePeriod, zith(&P::type3, &T3::isPeriod)),
            from(&RainbowParameters::period, zith(&P::type3, &T3::periodOrCount)),
            from(&RainbowParameters::offsetStyle, zith(&P::type3, &T3::value1)),
            from(&RainbowParameters::reverseDirection, zith(&P::type3, &T3::value2)),
            from(&RainbowParameters::buddy, zith(&P::type3, &T3::value3)),
            from(&RainbowParameters::repeat, zith(&P::type3, &T3::value4)),
            from(&RainbowParameters::colourDirection, zith(&P::type3, &T3::direction)),
            set(&RainbowParameters::scale, 0x10000)),
        row<StrobeParameters>(4, Type::Strobe, Rule::None,
                              from(&StrobeParameters::period, zith(&P::type4, &T4::time1), ms),
                              from(&StrobeParameters::duration, zith(&P::type4, &T4::time2), ms),
                              from(&StrobeParameters::transparent, zith(&P::type4, &T4::value1))),
        row<SparkleParameters>(5, Type::Sparkle, Rule::None,
                               from(&SparkleParameters::period, zith(&P::type5, &T5::time), ms),
                               from(&SparkleParameters::density, zith(&P::type5, &T5::fraction))),
        row<Chase>(6, Type::ColourChase, Rule::Bounce,
                   from(&Chase::usePeriod, zith(&P::type6, &T6::isPeriod)),
                   from(&Chase::period, zith(&P::type6, &T6::periodOrCount)),
                   from(&Chase::fade, zith(&P::type6, &T6::colourTime), ms),
                   from(&Chase::offsetStyle, zith(&P::type6, &T6::value1)),
                   from(&Chase::buddy, zith(&P::type6, &T6::value2)),
                   from(&Chase::repeat, zith(&P::type6, &T6::value3)),
                   from(&Chase::chaseFlag, zith(&P::type6, &T6::value4)),
                   from(&Chase::direction, zith(&P::type6, &T6::direction), convertDirection)),
        row<ColourOnColourParameters>(
            7, Type::ColourOnColour, Rule::None,
            from(&ColourOnColourParameters::usePeriod, zith(&P::type7, &T7::isPeriod)),
            from(&ColourOnColourParameters::period, zith(&P::type7, &T7::periodOrCount)),
            from(&ColourOnColourParameters::buddy, zith(&P::type7, &T7::value1)),
            from(&ColourOnColourParameters::repeat, zith(&P::type7, &T7::value2)),
            // Both versions number the shapes alike.
            from(&ColourOnColourParameters::shape, zith(&P::type7, &T7::shape)),
            from(&ColourOnColourParameters::direction, zith(&P::type7, &T7::direction)),
            from(&ColourOnColourParameters::pulseWidth, zith(&P::type7, &T7::width)),
            from(&ColourOnColourParameters::phaseShift, zith(&P::type7, &T7::angle)),
            from(&ColourOnColourParameters::invertPulse, zith(&P::type7, &T7::invertPulse),
                 convertInvert)),
        row<ColourPreset>(8, Type::IntensityPreset, Rule::White,
                          from(&ColourPreset::usePeriod, zith(&P::type8, &T8::isPeriod)),
                          from(&ColourPreset::period, zith(&P::type8, &T8::periodOrCount)),
                          from(&ColourPreset::shape, zith(&P::type8, &T8::shape), convertShape),
                          from(&ColourPreset::base, zith(&P::type8, &T8::value1)),
                          from(&ColourPreset::size, zith(&P::type8, &T8::value3)),
                          from(&ColourPreset::offsetStyle, zith(&P::type8, &T8::value4)),
                          from(&ColourPreset::reverse, zith(&P::type8, &T8::value5)),
                          from(&ColourPreset::buddy, zith(&P::type8, &T8::value6)),
                          from(&ColourPreset::repeat, zith(&P::type8, &T8::value7))),
        row<FlickerParameters>(9, Type::Flicker, Rule::None,
                               from(&FlickerParameters::gradient, gradient, convertGradient),
                               from(&FlickerParameters::period, zith(&P::type9, &T9::time), ms),
                               from(&FlickerParameters::seed, zith(&P::type9, &T9::seed)),
                               from(&FlickerParameters::uniform, zith(&P::type9, &T9::value1)),
                               // Signed bytes keep their sign in the wider fields.
                               from(&FlickerParameters::sub, zith(&P::type9, &T9::value2)),
                               from(&FlickerParameters::first, zith(&P::type9, &T9::value3)),
                               from(&FlickerParameters::second, zith(&P::type9, &T9::value4)),
                               from(&FlickerParameters::third, zith(&P::type9, &T9::value5)),
                               set(&FlickerParameters::legacy, 1)),
        row<HueFadeParameters>(
            10, Type::HueFade, Rule::None,
            from(&HueFadeParameters::reverse, zith(&P::type10, &P::Type10Parameters::value1))),
        // Palettes become scenes under their own ids.
        row<ScenePresetParameters>(
            100, Type::ScenePreset, Rule::None,
            from(&ScenePresetParameters::sceneId, zith(&P::scene, &P::SceneParameters::value1))),
        row<Media>(200, Type::MediaPreset, Rule::None,
                   from(&Media::clipId, zith(&P::mediaClip, &Clip::mediaClipId), mediaClipId),
                   from(&Media::usePeriod, zith(&P::mediaClip, &Clip::flag)),
                   from(&Media::period, zith(&P::mediaClip, &Clip::value1)),
                   from(&Media::inTime, zith(&P::mediaClip, &Clip::time1), ms),
                   from(&Media::outTime, zith(&P::mediaClip, &Clip::time2), ms),
                   from(&Media::direction, zith(&P::mediaClip, &Clip::direction), convertDirection),
                   from(&Media::temperature, zith(&P::mediaClip, &Clip::value4)),
                   from(&Media::flip, zith(&P::mediaClip, &Clip::value2)),
                   from(&Media::mirror, zith(&P::mediaClip, &Clip::value3))),
        row<TextRecord>(201, Type::Text, Rule::Text,
                        from(&TextRecord::usePeriod, zith(&P::text, &Text::isPeriod)),
                        from(&TextRecord::period, zith(&P::text, &Text::periodOrCount))),
        row<Rainbow2D>(
            202, Type::Rainbow2D, Rule::None,
            from(&Rainbow2D::usePeriod, zith(&P::type202, &T202::isPeriod)),
            from(&Rainbow2D::period, zith(&P::type202, &T202::periodOrCount)),
            from(&Rainbow2D::contour, zith(&P::type202, &T202::contour), convertContour),
            from(&Rainbow2D::direction, zith(&P::type202, &T202::direction), convertDirection)),
        row<Rainbow2D>(
            203, Type::Rainbow2D, Rule::None,
            from(&Rainbow2D::usePeriod, zith(&P::type203, &T203::isPeriod)),
            from(&Rainbow2D::period, zith(&P::type203, &T203::periodOrCount)),
            from(&Rainbow2D::direction, zith(&P::type203, &T203::direction), convertDirection),
            from(&Rainbow2D::contour, zithRecord(&P::type203), conicalContour)),
        row<Gradient2DPreset::Parameters>(
            204, Type::Gradient2D, Rule::None,
            from(&Gradient2DPreset::Parameters::gradient, gradient, convertGradient),
            from(&Gradient2DPreset::Parameters::contour,
                 zith(&P::type204, &P::Type204Parameters::contour), convertContour)),
        // The three later fields take what a project from before them reads.
        row<StarfieldParameters>(
            205, Type::Starfield, Rule::None,
            from(&StarfieldParameters::speed, zith(&P::type205, &P::Type205Parameters::value1)),
            from(&StarfieldParameters::starCount, zith(&P::type205, &P::Type205Parameters::value2)),
            set(&StarfieldParameters::seed, 12345), set(&StarfieldParameters::spaceTransparent, 0),
            set(&StarfieldParameters::opacity, 1.0f)),
        row<Wave2D>(
            206, Type::ColourOnColour2D, Rule::None,
            from(&Wave2D::usePeriod, zith(&P::type206, &T206::isPeriod)),
            from(&Wave2D::period, zith(&P::type206, &T206::periodOrCount)),
            from(&Wave2D::phaseShift, zith(&P::type206, &T206::value1)),
            from(&Wave2D::contour, zith(&P::type206, &T206::contour), convertContour),
            from(&Wave2D::shape, zith(&P::type206, &T206::shape), convertShape),
            from(&Wave2D::pulseWidth, zith(&P::type206, &T206::width)),
            from(&Wave2D::direction, zith(&P::type206, &T206::direction), convertDirection),
            from(&Wave2D::invertPulse, zith(&P::type206, &T206::invertPulse), convertInvert)),
        row<LiveVideoPreset::Parameters>(207, Type::LiveVideo, Rule::None,
                                         from(&LiveVideoPreset::Parameters::xOffset,
                                              zith(&P::type205, &P::Type205Parameters::value1)),
                                         from(&LiveVideoPreset::Parameters::yOffset,
                                              zith(&P::type205, &P::Type205Parameters::value2))),
        // Custom presets keep their ids.
        row<Script2DParameters>(
            208, Type::Script2D, Rule::None,
            from(&Script2DParameters::customPresetId,
                 zith(&P::customPreset, &Custom::customPresetId)),
            from(&Script2DParameters::usePeriod, zith(&P::customPreset, &Custom::flag)),
            from(&Script2DParameters::period, zith(&P::customPreset, &Custom::value1)),
            from(&Script2DParameters::properties, propertyValues,
                 &ConverterHelper::convertCustomPresetProperties)),
        row<PerlinNoisePreset::Parameters>(
            209, Type::PerlinNoise, Rule::None,
            from(&PerlinNoisePreset::Parameters::gradient, gradient, convertGradient),
            from(&PerlinNoisePreset::Parameters::usePeriod, zith(&P::type209, &T209::isPeriod)),
            from(&PerlinNoisePreset::Parameters::period, zith(&P::type209, &T209::periodOrCount)),
            from(&PerlinNoisePreset::Parameters::phaseShift, zith(&P::type209, &T209::value1)),
            from(&PerlinNoisePreset::Parameters::xScale, zith(&P::type209, &T209::value2)),
            from(&PerlinNoisePreset::Parameters::yScale, zith(&P::type209, &T209::value3)),
            from(&PerlinNoisePreset::Parameters::depth, zith(&P::type209, &T209::value4)),
            from(&PerlinNoisePreset::Parameters::rate, zith(&P::type209, &T209::value5)),
            from(&PerlinNoisePreset::Parameters::seed, zith(&P::type209, &T209::value6))),
        row<TextRecord>(210, Type::Text, Rule::BackgroundAndText,
                        from(&TextRecord::usePeriod, zith(&P::dynamicText, &Preset::isPeriod)),
                        from(&TextRecord::period, zith(&P::dynamicText, &Preset::periodOrCount))),
        // A slot plays whatever the controller puts in it: once over the element.
        row<Media>(211, Type::MediaPreset, Rule::None,
                   from(&Media::clipId, zith(&P::mediaSlot, &P::MediaSlotParameters::mediaSlotId),
                        mediaSlotClipId),
                   set(&Media::usePeriod, false), set(&Media::period, 1), set(&Media::inTime, 0),
                   set(&Media::outTime, 0), set(&Media::direction, 0), set(&Media::temperature, 0),
                   set(&Media::flip, 0), set(&Media::mirror, 0)),
        row<DaliSetDirectParameters>(
            300, Type::DaliSetDirect, Rule::None,
            from(&DaliSetDirectParameters::level, zith(&P::dali, &Dali::value1)),
            from(&DaliSetDirectParameters::fadeTime, zith(&P::dali, &Dali::value2))),
        // DALI scenes keep their numbers.
        row<DaliRecallSceneParameters>(
            301, Type::DaliRecallScene, Rule::None,
            from(&DaliRecallSceneParameters::scene, zith(&P::dali, &Dali::value1)),
            from(&DaliRecallSceneParameters::fadeTime, zith(&P::dali, &Dali::value2))),
    };
}

} // namespace

// A linear scan over the 26 rows, and the first row with the type wins. findRow(203) answers the
// Rainbow2D row whose contour comes from conicalContour. findRow(11) answers null, because the
// table jumps from 10 to 100.
const Row *findRow(std::uint32_t zithType)
{
    // Built on the first call only, and C++ runs this initialisation once even when several
    // threads make that first call together. The vector is never changed afterwards, so the row
    // pointers handed out stay valid until the program ends.
    static const std::vector<Row> table = makeTable();
    const auto found = std::find_if(table.begin(), table.end(), [zithType](const Row &entry) {
        // Only the version-1 number is compared; the version-2 type plays no part, so two rows
        // with the same version-2 type are never confused.
        return entry.zithType == zithType;
    });
    // The pointer is into the static table, so callers must not free it or keep changes to it, and
    // must check for null before using it.
    return found == table.end() ? nullptr : &*found;
}

} // namespace ElementTable
} // namespace Converters
