/*
 * Sweeps the look presets across odd matrix sizes, list lengths and cycling parameters, checking
 * rules that must hold rather than exact values. Each test fills a preset record from a Variant,
 * usually through placedWith. sweepMatrix or sweepList builds the look elements with every fixel
 * added, then expectSoundLook checks ranges, fixel ids and sequence references. Both also build a
 * second time and require an equal look. sweepPreview checks that previews keep their size, repeat
 * exactly and yield an icon. The 2D presets walk the shared contours list, and each contour's
 * position in it becomes its variant number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "look_preset_test_support.h"
#include "programming/presets/burst_2d_preset.h"
#include "programming/presets/burst_preset.h"
#include "programming/presets/colour_chase_2d_preset.h"
#include "programming/presets/crossfade_preset.h"
#include "programming/presets/dynamic_text_preset.h"
#include "programming/presets/gradient_2d_preset.h"
#include "programming/presets/live_video_preset.h"
#include "programming/presets/rainbow_2d_preset.h"
#include "programming/presets/tiles_preset.h"
#include "support/qt_print.h"
#include "sweep_contours.h"

// The look presets over odd-sized matrices and lists and a spread of parameters: what must
// hold whatever the numbers. Each fixel's element mixes colour over 10..200 and drives colour
// temperature.

namespace {

using namespace LookPresetTest;

// Single cells and single rows or columns are included, so builders meet widths and heights of 1.
const QSize oddSizes[] = {{1, 1}, {3, 5}, {7, 3}, {9, 9}, {13, 1}};
// Every range on sweepElement runs over low..high. expectSoundLook holds each plain look element's
// raw value inside these bounds.
constexpr std::uint16_t low = 10;
constexpr std::uint16_t high = 200;

// Intensity on parameter 0, colour mixing through mixColour and temperature on parameter 4 (plus
// the warm/cool white flag) all span low..high, so functions 0 to 4 can appear.
FixtureModelElement sweepElement()
{
    FixtureModelElement element;
    element.parameters[0].ranges.emplace_back(low, high, QString(), 0);
    PixelEffectTest::mixColour(element, low, high, true);
    element.flags |= FixtureModelElement::WarmCoolWhite;
    element.parameters[4].ranges.emplace_back(low, high, QString(), 0);
    return element;
}

using PresetSweepTest::contours;

// Picked by n % 5. The sets are two opaque colours, opaque then transparent black, transparent
// then opaque, a lone colour with fourth value 128 whose mask lacks bit 0x10, and four opaque
// colours.
const std::vector<RGBData> colourSets[] = {
    {RGBData{255, 0, 0, 255, 128, 31}, RGBData{0, 255, 0, 255, 128, 31}},
    {RGBData{0, 0, 0, 255, 10, 31}, RGBData{0, 0, 0, 0, 128, 31}},
    {RGBData{0, 0, 0, 0, 128, 31}, RGBData{20, 40, 60, 255, 250, 31}},
    {RGBData{200, 100, 50, 128, 0, 0x0F}},
    {RGBData{1, 2, 3, 255, 4, 31}, RGBData{250, 200, 150, 255, 100, 31},
     RGBData{9, 9, 9, 255, 9, 31}, RGBData{90, 0, 200, 255, 255, 31}},
};

// One spread of parameters: n counts up through the sweep and varies every field.
struct Variant
{
    // Each accessor derives its field from n with a different modulus, so neighbouring variants
    // differ in several fields at once.
    unsigned n;
    bool usePeriod() const { return n % 2 == 0; }
    // Even n uses a period of 33 + 937n (n = 2 gives 1907); odd n uses a count of 1 to 5 (n = 3
    // gives 4).
    std::uint32_t period() const { return usePeriod() ? 33 + 937 * n : 1 + n % 5; }
    std::uint16_t shape() const { return std::uint16_t(1 + n % 6); }
    // Shifts run over 0..399 in steps of 53 (n = 8 gives 424 % 400 = 24), so some pass a whole
    // turn of 360.
    std::uint16_t phase() const { return std::uint16_t(n * 53 % 400); }
    std::uint8_t direction() const { return std::uint8_t(n % 3); }
    // colourSets has five entries, so n % 5 always indexes a valid set.
    const std::vector<RGBData> &colours() const { return colourSets[n % 5]; }
};

// What every look must satisfy: look elements only for the fixels added, functions the
// element drives, values within the element's ranges, times within their fields, and
// sequence references to sequences the look holds.
void expectSoundLook(const Look &look, std::uint32_t fixels, const std::string &what)
{
    // Every sequence's step keys must be at most 4, each with a non-empty list of values no larger
    // than 65536.
    for (const LookSequence &sequence : look.getSequences()) {
        for (const auto &steps : sequence.allSteps()) {
            EXPECT_LE(steps.first, 4u) << what;
            EXPECT_FALSE(steps.second.empty()) << what;
            for (const std::uint32_t value : steps.second)
                EXPECT_LE(value, 65536u) << what;
        }
    }
    for (const Lkel &lkel : look.getLkels()) {
        // ASSERT returns from the function at the first element naming a fixel that was not added
        // or a function above 4, skipping its remaining elements.
        ASSERT_LT(lkel.getFixElId(), fixels) << what;
        ASSERT_LE(lkel.getFunction(), 4u) << what;
        const std::uint32_t type = lkel.getType();
        // A sequence reference must index one of this look's sequences and keep its active value
        // within 4095. Every other element's raw value must lie in low..high.
        if (type == Lkel::LKEL_SEQUENCE_REF) {
            EXPECT_LT(lkel.getSequenceRef(), look.getSequences().size()) << what;
            EXPECT_LE(lkel.getFxActive(), 4095) << what;
        } else {
            EXPECT_GE(lkel.getRawValue(), low) << what;
            EXPECT_LE(lkel.getRawValue(), high) << what;
        }
        // Offsets are never negative. When a period is set, the offset may reach that period but
        // not pass it; with period 0 only the lower bound is checked.
        EXPECT_GE(lkel.getFxOffset(), 0) << what;
        if (lkel.getFxPeriod() > 0) {
            EXPECT_LE(lkel.getFxOffset(), lkel.getFxPeriod()) << what;
        }
        // Every element, of whatever type, uses crossfade path 3.
        EXPECT_EQ(3u, lkel.getCrossfadePath()) << what;
    }
}

// Builds the fragment on each odd size with every fixel added. The look must be sound for width x
// height fixels, and a second build must give an equal look.
template <class Builder>
void sweepMatrix(const TimelineFragment &fragment, const std::string &what)
{
    const FixtureModelElement element = sweepElement();
    for (const QSize &size : oddSizes) {
        const std::string where =
            what + " on " + std::to_string(size.width()) + "x" + std::to_string(size.height());
        const Built first = onMatrix<Builder>(fragment, size, element);
        // initialised must be true, or the look's checks would mean nothing.
        ASSERT_TRUE(first.initialised) << where;
        expectSoundLook(first.look, std::uint32_t(size.width() * size.height()), where);
        EXPECT_EQ(first.look, onMatrix<Builder>(fragment, size, element).look) << where;
        // Text look elements name their own cell of the matrix.
        for (const Lkel &lkel : first.lkels()) {
            // For types 9 and 10, the first half of word 3 must be below the width and the second
            // half below the height.
            if (lkel.getType() == 9 || lkel.getType() == 10) {
                EXPECT_LT(lkel.getWord3Half(0), std::uint32_t(size.width())) << where;
                EXPECT_LT(lkel.getWord3Half(1), std::uint32_t(size.height())) << where;
            }
        }
    }
}

// The list counterpart of sweepMatrix, for 1, 3, 7 and 13 fixels. Both builds pass the same 1230
// so the looks can compare equal.
template <class Builder>
void sweepList(const TimelineFragment &fragment, const std::string &what)
{
    const FixtureModelElement element = sweepElement();
    for (unsigned count : {1u, 3u, 7u, 13u}) {
        const std::string where = what + " on " + std::to_string(count);
        const Built first = onList<Builder>(fragment, count, element, 1230);
        ASSERT_TRUE(first.initialised) << where;
        expectSoundLook(first.look, count, where);
        EXPECT_EQ(first.look, onList<Builder>(fragment, count, element, 1230).look) << where;
    }
}

// A preview of each odd size has that size, is the same each time and gives an icon.
void sweepPreview(const std::function<QImage(unsigned, unsigned)> &image,
                  const std::function<QPixmap(unsigned, unsigned)> &icon, const std::string &what)
{
    // image must return exactly the requested size and identical pixels on a second call. icon
    // must give a non-null pixmap of that size.
    for (const QSize &size : oddSizes) {
        const unsigned w = unsigned(size.width());
        const unsigned h = unsigned(size.height());
        const QImage first = image(w, h);
        ASSERT_EQ(size, first.size()) << what;
        EXPECT_EQ(first, image(w, h)) << what;
        const QPixmap pixmap = icon(w, h);
        EXPECT_FALSE(pixmap.isNull()) << what;
        EXPECT_EQ(size, pixmap.size()) << what;
    }
}

// Places a fragment of the type with the variant's colours and 9000 as the third argument. fill
// then sets the record's fields in place through recordOf.
template <class Record>
TimelineFragment placedWith(TimelineElType type, const Variant &variant,
                            const std::function<void(Record &)> &fill)
{
    TimelineFragment fragment = placed(type, variant.colours(), 9000);
    fill(recordOf<Record>(fragment));
    return fragment;
}

TEST(LookPresetSweep, Burst2D)
{
    unsigned n = 0;
    for (const ContourParameters &contour : contours()) {
        // n advances once per contour, so each contour meets a different period, phase, direction
        // and shape.
        const Variant v{n++};
        const TimelineFragment fragment = placedWith<Burst2DPreset::Parameters>(
            TimelineElType::Burst2D, v, [&](Burst2DPreset::Parameters &record) {
                record.usePeriod = v.usePeriod();
                record.period = v.period();
                record.phaseShift = v.phase();
                record.contour = contour;
                record.direction = v.direction();
                // Shapes cycle through 1, 3, 4 and 6 only. absolutePulseWidth alternates with n,
                // and the widths and speeds wrap below 120 and 400.
                record.shape = std::uint16_t(std::vector<int>{1, 3, 4, 6}[v.n % 4]);
                record.absolutePulseWidth = v.n % 2;
                record.pulseWidth = std::uint16_t(v.n * 7 % 120);
                record.pulseSpeed = std::uint16_t(v.n * 31 % 400);
            });
        const TimelineElParameters &parameters = fragment.element.parameters;
        EXPECT_FALSE(Burst2DPreset::getParameterSummary(parameters).isEmpty());
        // The matrix is built only when there are two or more colours and one of the first two has
        // a nonzero fourth value. Of the five sets, only the lone-colour set (index 3) skips the
        // look build; the previews are checked for every variant.
        if (v.colours().size() > 1 && (v.colours()[0].fourth || v.colours()[1].fourth))
            sweepMatrix<Burst2DPreset::LkelBuilder>(fragment, "burst 2D " + std::to_string(v.n));
        sweepPreview(
            [&](unsigned w, unsigned h) { return Burst2DPreset::renderImage(parameters, w, h); },
            [&](unsigned w, unsigned h) { return Burst2DPreset::renderIcon(parameters, w, h); },
            "burst 2D");
    }
}

TEST(LookPresetSweep, Burst)
{
    // Burst is swept on lists, so it has no contour and runs a fixed 24 variants.
    for (unsigned n = 0; n < 24; ++n) {
        const Variant v{n};
        const TimelineFragment fragment = placedWith<BurstPreset::Parameters>(
            TimelineElType::Burst, v, [&](BurstPreset::Parameters &record) {
                record.usePeriod = v.usePeriod();
                record.period = v.period();
                record.buddy = std::uint16_t(n % 3);
                record.repeat = std::uint16_t(n % 4);
                // Five shapes here against four for burst 2D, and pulse widths wrap below 30.
                record.shape = std::uint16_t(std::vector<int>{1, 2, 3, 4, 6}[n % 5]);
                record.direction = v.direction();
                record.phaseShift = v.phase();
                record.absolutePulseWidth = n % 2;
                record.pulseWidth = std::uint16_t(n * 5 % 30);
                record.pulseSpeed = std::uint16_t(n * 37 % 300);
            });
        const TimelineElParameters &parameters = fragment.element.parameters;
        EXPECT_FALSE(BurstPreset::getParameterSummary(parameters).isEmpty());
        sweepList<BurstPreset::LkelBuilder>(fragment, "burst " + std::to_string(n));
        // Only the icon's size is checked for burst, not its pixels or repeatability.
        for (const QSize &size : oddSizes)
            EXPECT_EQ(size,
                      BurstPreset::renderIcon(parameters, size.width(), size.height()).size());
    }
}

TEST(LookPresetSweep, ColourChase2D)
{
    unsigned n = 0;
    for (const ContourParameters &contour : contours()) {
        const Variant v{n++};
        const TimelineFragment fragment = placedWith<ColourChase2DPreset::Parameters>(
            TimelineElType::ColourChase2D, v, [&](ColourChase2DPreset::Parameters &record) {
                record.usePeriod = v.usePeriod();
                record.period = v.period();
                record.phaseShift = std::uint16_t(v.phase() * 3);
                // fade starts at -700 and climbs by 211, so the first four variants have negative
                // fades.
                record.fade = std::int32_t(v.n * 211) - 700;
                record.direction = v.direction();
                record.contour = contour;
                // reverseDirection alternates with n, crossing every other field's cycle.
                record.reverseDirection = v.n % 2;
            });
        const TimelineElParameters &parameters = fragment.element.parameters;
        EXPECT_FALSE(ColourChase2DPreset::getParameterSummary(parameters).isEmpty());
        sweepMatrix<ColourChase2DPreset::LkelBuilder>(fragment, "chase " + std::to_string(v.n));
        sweepPreview([&](unsigned w,
                         unsigned h) { return ColourChase2DPreset::renderImage(parameters, w, h); },
                     [&](unsigned w, unsigned h) {
                         return ColourChase2DPreset::renderIcon(parameters, w, h);
                     },
                     "chase");
    }
}

TEST(LookPresetSweep, Crossfade)
{
    // One variant per colour set. The crossfade takes only colours, with no record to fill.
    for (unsigned n = 0; n < 5; ++n) {
        const Variant v{n};
        const TimelineFragment fragment = placed(TimelineElType::Crossfade, v.colours());
        EXPECT_FALSE(CrossfadePreset::getParameterSummary(fragment.element.parameters).isEmpty());
        sweepList<CrossfadePreset::LkelBuilder>(fragment, "crossfade " + std::to_string(n));
        for (const QSize &size : oddSizes) {
            EXPECT_EQ(size, CrossfadePreset::renderIcon(fragment.element.parameters, size.width(),
                                                        size.height())
                                .size());
        }
    }
}

TEST(LookPresetSweep, DynamicText)
{
    for (unsigned n = 0; n < 30; ++n) {
        const Variant v{n};
        const TimelineFragment fragment = placedWith<DynamicTextPreset::Parameters>(
            TimelineElType::Text, v, [&](DynamicTextPreset::Parameters &record) {
                record.usePeriod = v.usePeriod();
                // The period is 100 times the variant's, so this sweep's periods and counts run
                // far larger than the others.
                record.period = v.period() * 100;
                record.textPresetId = std::uint16_t(n * 17 % 100);
                record.text.setText(QStringLiteral("Text %1 <slot>").arg(n));
                record.properties.direction = std::uint8_t(n % 6);
                record.properties.alignment = std::uint8_t(n % 4);
                record.properties.orientation = std::uint8_t(n % 3);
                record.properties.seamless = n % 2;
                record.properties.flip = n % 3 == 1;
                record.properties.mirror = n % 5 == 1;
                record.properties.changeBehaviour = std::uint8_t(n % 4);
            });
        EXPECT_FALSE(DynamicTextPreset::getParameterSummary(fragment.element.parameters).isEmpty());
        const std::vector<RGBData> &colours = v.colours();
        // The size checks keep colours[0] and colours[1] from being read past the end of a shorter
        // set.
        const bool any =
            (colours.size() > 0 && colours[0].fourth) || (colours.size() > 1 && colours[1].fourth);
        if (any)
            sweepMatrix<DynamicTextPreset::LkelBuilder>(fragment, "text " + std::to_string(n));
    }
}

TEST(LookPresetSweep, Gradient2D)
{
    unsigned n = 0;
    for (const ContourParameters &contour : contours()) {
        const Variant v{n++};
        const TimelineFragment fragment = placedWith<Gradient2DPreset::Parameters>(
            TimelineElType::Gradient2D, v, [&](Gradient2DPreset::Parameters &record) {
                // Every seventh variant, n = 0 among them, gets no points, sweeping an empty
                // gradient. The others place one point per colour 20000 apart, shifted by n so
                // positions differ.
                for (std::size_t i = 0; i < v.colours().size() && v.n % 7 != 0; ++i)
                    record.gradient.addPoint(std::uint16_t(i * 20000 + v.n), v.colours()[i]);
                record.contour = contour;
            });
        const TimelineElParameters &parameters = fragment.element.parameters;
        EXPECT_FALSE(Gradient2DPreset::getParameterSummary(parameters).isEmpty());
        sweepMatrix<Gradient2DPreset::LkelBuilder>(fragment, "gradient " + std::to_string(v.n));
        // The icon must keep its size and come out identical twice; this preset gets no separate
        // image check.
        for (const QSize &size : oddSizes) {
            const QPixmap icon =
                Gradient2DPreset::renderIcon(parameters, size.width(), size.height());
            EXPECT_EQ(size, icon.size());
            EXPECT_EQ(
                icon.toImage(),
                Gradient2DPreset::renderIcon(parameters, size.width(), size.height()).toImage());
        }
    }
}

TEST(LookPresetSweep, LiveVideo)
{
    for (unsigned n = 0; n < 8; ++n) {
        TimelineFragment fragment = placed(TimelineElType::LiveVideo, {});
        auto &record = recordOf<LiveVideoPreset::Parameters>(fragment);
        // xOffset steps by 9000 up to 63000 at n = 7.
        record.xOffset = std::uint16_t(n * 9000);
        // -n stored in 16 bits gives 0, 65535, 65534 and so on, so every variant after the first
        // has a wrapped yOffset, as in the live-video test.
        record.yOffset = std::uint16_t(-int(n));
        // blackLevel climbs by 97, reaching 679 at n = 7, past one byte.
        record.blackLevel = std::uint16_t(n * 97);
        EXPECT_FALSE(LiveVideoPreset::getParameterSummary(fragment.element.parameters).isEmpty());
        sweepMatrix<LiveVideoPreset::LkelBuilder>(fragment, "video " + std::to_string(n));
    }
}

TEST(LookPresetSweep, Rainbow2D)
{
    unsigned n = 0;
    for (const ContourParameters &contour : contours()) {
        const Variant v{n++};
        const TimelineFragment fragment = placedWith<Rainbow2DPreset::Parameters>(
            TimelineElType::Rainbow2D, v, [&](Rainbow2DPreset::Parameters &record) {
                record.usePeriod = v.usePeriod();
                record.period = v.period();
                record.contour = contour;
                // Direction alternates between 0 and 1.
                record.direction = v.n % 2;
            });
        const TimelineElParameters &parameters = fragment.element.parameters;
        EXPECT_FALSE(Rainbow2DPreset::getParameterSummary(parameters).isEmpty());
        sweepMatrix<Rainbow2DPreset::LkelBuilder>(fragment, "rainbow " + std::to_string(v.n));
        sweepPreview(
            [&](unsigned w, unsigned h) { return Rainbow2DPreset::renderImage(parameters, w, h); },
            [&](unsigned w, unsigned h) { return Rainbow2DPreset::renderIcon(parameters, w, h); },
            "rainbow");
    }
}

TEST(LookPresetSweep, Tiles)
{
    for (unsigned n = 0; n < 40; ++n) {
        const Variant v{n};
        // The Tiles record is filled directly rather than through placedWith. Its summary and
        // previews take the record itself, not the fragment's parameters.
        TimelineFragment fragment = placed(TimelineElType::Tiles, {}, 9000);
        auto &record = recordOf<TilesPreset::Parameters>(fragment);
        // Every ninth variant has no gradient points; the others space one point per colour 16000
        // apart, shifted by n.
        for (std::size_t i = 0; i < v.colours().size() && n % 9 != 0; ++i)
            record.gradient.addPoint(std::uint16_t(i * 16000 + n), v.colours()[i]);
        record.usePeriod = v.usePeriod();
        record.period = v.period();
        record.fade = std::int32_t(n * 123) - 500;
        // Step, pattern, width and height counts all start at 1, so none is zero; splits may be 0.
        record.stepCount = std::uint8_t(1 + n % 7);
        record.patternCount = std::uint8_t(1 + n % 4);
        record.width = std::uint8_t(1 + n % 5);
        record.height = std::uint8_t(1 + n * 3 % 4);
        record.splits = std::uint8_t(n % 4);
        // The seed wraps in 16 bits from n = 16 on, since 16 x 4099 = 65584.
        record.seed = std::uint16_t(n * 4099);
        EXPECT_FALSE(TilesPreset::getParameterSummary(record).isEmpty());
        sweepMatrix<TilesPreset::LkelBuilder>(fragment, "tiles " + std::to_string(n));
        sweepPreview([&](unsigned w, unsigned h) { return TilesPreset::renderImage(record, w, h); },
                     [&](unsigned w, unsigned h) { return TilesPreset::renderIcon(record, w, h); },
                     "tiles");
    }
}

} // namespace
