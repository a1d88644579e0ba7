/*
 * Shared helpers for the look presets. They build the base look element of a fixel and test a
 * fixture element's colour abilities. They turn periods, repeat counts and phase shifts into tick
 * values. They split colours into intensity plus colour-mix levels, and draw colour-on-colour
 * previews. Colours take this path: componentValues (through removeIntensity) gives per-component
 * levels, toColourEffectParameters pairs two colours into value, size and direction, and
 * addColourEffectLkels writes each component onto one reused lkel through configureLkelEffect
 * before handing a copy to the CueBuilder. Tick values are clamped into 32 bits.
 */
#include "programming/presets/look_effect_helpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>

#include "frelm_core/checkered_brush.h"
#include "frelm_core/colour_space.h"
#include "model/fixtures/fixture_model_element.h"
#include "programming/contour_generator.h"
#include "programming/presets/cue_builder.h"
#include "programming/presets/preview_image.h"
#include "programming/timeline_fragment.h"

namespace {

// Bit that configureLkelEffect sets or clears on each element to reverse the effect's direction.
constexpr std::uint32_t ReverseDirectionFlag = 0x1;
constexpr std::uint8_t CompleteColour = RGBData::AllComponents;

using ComponentValues = std::array<std::uint32_t, ColourComponentCount>;

ComponentValues componentValues(const RGBData &colour)
{
    // Components come out in the order of intensity, cyan, magenta, yellow, then the fifth byte
    // scaled to 0..65536.
    unsigned cyan = 0;
    unsigned magenta = 0;
    unsigned yellow = 0;
    unsigned intensity = 0;
    removeIntensity(colour, cyan, magenta, yellow, intensity);
    return {intensity, cyan, magenta, yellow, colour.fifth * 65536u / 255u};
}

ColourEffectParameters singleColour(const RGBData &colour, bool reverse)
{
    ColourEffectParameters parameters;
    const ComponentValues values = componentValues(colour);
    for (unsigned c = 0; c < ColourComponentCount; ++c)
        parameters[c] = {values[c], ColourEffectParameters::SingleColour, reverse};
    return parameters;
}

// The contour value turned by the effect's wave shape, as the preview shows it.
double shapedValue(double v, EffectShape shape)
{
    switch (shape) {
    case EffectShapeSine:
    // Sine and triangle both fold into a tent: 0.25 gives 0.5, 0.5 gives 1 and 0.75 gives 0.5
    // again.
    case EffectShapeTriangle: return v <= 0.5 ? 2.0 * v : (v - 0.5) * -2.0 + 1.0;
    // Square is 0 up to and including 0.5, and 1 above it. Ramp up mirrors the value, and any
    // other shape passes it through.
    case EffectShapeSquare: return v <= 0.5 ? 0.0 : 1.0;
    case EffectShapeRampUp: return 1.0 - v;
    default: return v;
    }
}

std::uint8_t blendedAlpha(double opacity)
{
    // Callers pass an opacity strictly between 0 and 1, so 0.5 becomes 127 after truncation.
    return static_cast<std::uint8_t>(std::min(255.0, std::trunc(opacity * 255.0)));
}

} // namespace

Lkel fixelLkel(unsigned fixtureElementId, unsigned slot, int fade, int delay,
               std::int32_t crossfadePath)
{
    Lkel lkel;
    // Each field keeps only its low bits: 16 for the fixture element id, 12 for the slot and 4 for
    // the crossfade path. A slot of 4097 is stored as 1.
    lkel.setFixElId(fixtureElementId & 0xFFFFu);
    lkel.setReleaseId(slot & 0xFFFu);
    lkel.setFade(fade);
    lkel.setDelay(delay);
    lkel.setCrossfadePath(std::uint32_t(crossfadePath) & 0xFu);
    return lkel;
}

bool mixesColour(const FixtureModelElement &element)
{
    return element.flags
           & (FixtureModelElement::HasCmyFuncs | FixtureModelElement::HasVirtualNonIntensityParam);
}

bool drivesColourTemperature(const FixtureModelElement &element)
{
    // Either the warm/cool-white flag or any parameter found under 4 counts.
    return (element.flags & FixtureModelElement::WarmCoolWhite) || element.findParameter(4);
}

bool colourMixInverted(const FixtureModelElement &element)
{
    // Inversion is judged from component 1's range alone; a fixture with no such range reads as
    // not inverted.
    const ParamRange *cyanRange = element.getColourMixRange(1);
    return cyanRange && cyanRange->isInverted();
}

void addFunctionLkels(Lkel &lkel, const FixtureModelElement &element, int priority,
                      CueBuilder &cues)
{
    // After the call, the lkel keeps the function of the last component visited.
    forEachColourComponent(element, [&](unsigned component, bool) {
        lkel.setFunction(component);
        cues.addLkel(lkel, priority);
    });
}

int elementPeriod(const TimelineFragment &fragment, bool usePeriod, std::uint32_t periodOrCount)
{
    // The duration is computed in 64 bits, then both values are clamped into 32 bits before
    // getPeriod divides them.
    const std::int64_t duration = std::int64_t(fragment.end) - fragment.start;
    return getPeriod(usePeriod, clampedTicks(periodOrCount), clampedTicks(duration));
}

std::int32_t clampedTicks(std::int64_t ticks)
{
    return std::int32_t(std::clamp<std::int64_t>(ticks, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::int64_t truncatedTicks(double ticks)
{
    // NaN becomes 0, and infinities clamp to the 32-bit limits like any other out-of-range value.
    if (std::isnan(ticks))
        return 0;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return std::int64_t(std::trunc(std::clamp(ticks, lowest, highest)));
}

std::uint16_t phaseShiftWithinTurn(std::uint16_t phaseShift)
{
    // Values above 360 are brought into 1..360 rather than 0..359, so a whole number of turns
    // stays a full turn: 720 gives 360 and 361 gives 1.
    if (phaseShift <= 360)
        return phaseShift;
    return std::uint16_t((phaseShift - 1) % 360 + 1);
}

std::int32_t phaseOffsetBase(std::int32_t period, std::uint16_t phaseShift)
{
    // The period less the shift's share of it, multiplied in 64 bits. With period 100 and shift 90
    // the result is 100 - 25 = 75; shift 360 gives 0 and shift 0 gives the full period.
    return std::int32_t(period - std::int64_t(phaseShiftWithinTurn(phaseShift)) * period / 360);
}

std::uint32_t phaseInPeriod(std::int64_t ticks, std::int64_t offsetBase, std::int32_t period)
{
    // A period of 0 or below is treated as 1, which makes every phase 0. A negative remainder is
    // moved up into range: ticks -5 with period 100 give 95.
    const std::int64_t divisor = std::max<std::int64_t>(period, 1);
    const std::int64_t remainder = (ticks + offsetBase) % divisor;
    return std::uint32_t(remainder < 0 ? remainder + divisor : remainder);
}

StepTiming stepTiming(std::uint32_t period, std::uint32_t stepCount, std::int32_t fadeMs)
{
    StepTiming timing;
    // A zero step count, or a period shorter than the count, makes stepTime 0 and returns the
    // default timing.
    const std::uint32_t stepTime = stepCount == 0 ? 0 : period / stepCount;
    if (stepTime == 0)
        return timing;
    timing.steps = stepCount;
    // Cut to the 12 bits of the hold: a fade longer than the step would otherwise wrap
    // round to an almost full hold.
    const std::int64_t hold = (std::int64_t(stepTime) - fadeMs / 10) * Lkel::MaxMantissa / stepTime;
    timing.active = std::int32_t(std::clamp<std::int64_t>(hold, 0, Lkel::MaxMantissa));
    return timing;
}

int getPeriod(bool usePeriod, int periodOrCount, int duration)
{
    int ticks = 0;
    // A period is given in tenths and divided by 10. A repeat count divides the duration's ticks:
    // a duration of 1000 with 4 repeats gives 100 / 4 = 25. Any result below 1, including a count
    // of 0, becomes 1.
    if (usePeriod)
        ticks = periodOrCount / 10;
    else if (periodOrCount != 0)
        ticks = (duration / 10) / periodOrCount;
    return ticks > 0 ? ticks : 1;
}

void removeIntensity(const RGBData &colour, unsigned &cyan, unsigned &magenta, unsigned &yellow,
                     unsigned &intensity)
{
    std::uint32_t hue = 0;
    std::uint32_t saturation = 0;
    std::uint32_t level = 0;
    rgbToHsi(colour.red, colour.green, colour.blue, hue, saturation, level);
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    // The intensity is the HSI level. The colour is rebuilt at full intensity so that cyan,
    // magenta and yellow carry only the hue and saturation, each as its complement against 255
    // scaled to 0..65536.
    hsiToRgb(hue, saturation, 65536, red, green, blue);
    intensity = level;
    cyan = (255u - red) * 65536u / 255u;
    magenta = (255u - green) * 65536u / 255u;
    yellow = (255u - blue) * 65536u / 255u;
}

ColourEffectParameters toColourEffectParameters(const RGBData &first, const RGBData &second)
{
    const bool firstSet = !isTransparent(first);
    const bool secondSet = !isTransparent(second);
    // With one colour transparent, the other becomes a single-colour effect, reversed only when
    // the second colour is the set one. With both transparent, the default parameters are
    // returned.
    if (!firstSet && !secondSet)
        return ColourEffectParameters();
    if (!secondSet)
        return singleColour(first, false);
    if (!firstSet)
        return singleColour(second, true);

    ComponentValues from = componentValues(first);
    ComponentValues to = componentValues(second);
    // A black colour keeps the other colour's tint, so that the effect only dims.
    if (from[0] == 0)
        std::copy(to.begin() + 1, to.end(), from.begin() + 1);
    else if (to[0] == 0)
        std::copy(from.begin() + 1, from.end(), to.begin() + 1);
    ColourEffectParameters parameters;
    for (unsigned c = 0; c < ColourComponentCount; ++c) {
        // Each component runs towards the second colour: from 10000 to 30000 gives value 30000,
        // size 20000 and reverse set, because the level rises.
        parameters[c].value = to[c];
        parameters[c].size = from[c] > to[c] ? from[c] - to[c] : to[c] - from[c];
        parameters[c].reverse = from[c] < to[c];
    }
    return parameters;
}

void configureLkelEffect(Lkel &lkel, unsigned component, ColourEffectParameters::Function function,
                         const FixtureModelElement &element, bool invert)
{
    lkel.setFunction(component);
    lkel.setValue(element.getColourMixRangeValue(component, function.value));
    bool reverse = function.reverse;
    // A single-colour effect gets size 1 and keeps its direction. A sized effect is scaled by the
    // component's range, and its direction flips when the component is inverted.
    if (function.size == ColourEffectParameters::SingleColour) {
        lkel.setFxSize(1);
    } else {
        lkel.setFxSize(element.getColourMixRangeFraction(component, function.size));
        reverse = function.reverse != invert;
    }
    const std::uint32_t flags = lkel.getFlags();
    lkel.setFlags(reverse ? flags | ReverseDirectionFlag : flags & ~ReverseDirectionFlag);
}

void addColourEffectLkels(Lkel &lkel, const ColourEffectParameters &parameters,
                          const FixtureModelElement &element, int priority, CueBuilder &cues,
                          std::uint32_t colourFlags)
{
    forEachColourComponent(element, [&](unsigned component, bool invert) {
        // Component 0 never gets colourFlags. Once set, they stay on the shared lkel for every
        // later component and after the call.
        if (component != 0)
            lkel.setFlags(lkel.getFlags() | colourFlags);
        configureLkelEffect(lkel, component, parameters[component], element, invert);
        cues.addLkel(lkel, priority);
    });
}

void renderColourOnColour(const RGBData &first, const RGBData &second,
                          const ContourParameters &contour, EffectShape shape, QPainter &painter,
                          unsigned width, unsigned height)
{
    // This default is used only when both colours are set; it is replaced below when either one is
    // transparent.
    RGBData fallback{0, 0, 0, 255, 128, RGBData::FourthBit | RGBData::FifthBit};
    if (isTransparent(first) || isTransparent(second)) {
        // The checkered background shows through wherever the faded colour's alpha drops.
        if (width > 0 && height > 0)
            painter.fillRect(QRect(0, 0, int(width), int(height)), CheckeredBrush(4).brush());
        // The colour that is set fades out through its alpha where the other should be.
        fallback = isTransparent(first) ? second : first;
        fallback.fourth = 0;
        fallback.mask |= RGBData::FourthBit;
    }
    const RGBData &from = isTransparent(first) ? fallback : first;
    const RGBData &to = isTransparent(second) ? fallback : second;

    // Sampled at time 0, with one pen change and one point drawn per pixel.
    const ContourGenerator generator(contour, width, height);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const double v = shapedValue(generator.lookup(x, y, 0.0), shape);
            painter.setPen(PresetPreview::penColour(interpolateColours(from, to, v)));
            painter.drawPoint(int(x), int(y));
        }
    }
}

QImage colourOnColourImage(const RGBData &first, const RGBData &second,
                           const ContourParameters &contour, EffectShape shape, unsigned width,
                           unsigned height)
{
    QImage image = PresetPreview::clearImage(width, height);
    // A null image is returned as it is, with nothing painted.
    if (image.isNull())
        return image;
    QPainter painter(&image);
    renderColourOnColour(first, second, contour, shape, painter, unsigned(image.width()),
                         unsigned(image.height()));
    return image;
}

RGBData interpolateColours(const RGBData &from, const RGBData &to, double x)
{
    // NaN and values up to 0 give `from`, and values from 1 up give `to`.
    if (from == to || !(x > 0.0))
        return from;
    if (x >= 1.0)
        return to;
    const bool fromComplete = (from.mask & CompleteColour) == CompleteColour;
    const bool toComplete = (to.mask & CompleteColour) == CompleteColour;
    if (fromComplete && toComplete) {
        RGBData blend;
        // Each of the five bytes moves by the truncated share of its difference: 100 to 200 at
        // 0.25 gives 125, and 200 to 100 at 0.25 gives 175. Only the complete-colour bits are kept
        // in the mask.
        for (int i = 0; i < 5; ++i)
            blend.byte(i) = static_cast<std::uint8_t>(
                from.byte(i) + std::trunc((double(to.byte(i)) - from.byte(i)) * x));
        blend.mask = CompleteColour;
        return blend;
    }
    // When only one colour is complete, it is returned with its alpha fading; when neither is
    // complete, `to` is returned unchanged.
    if (fromComplete) {
        RGBData faded = from;
        faded.fourth = blendedAlpha(1.0 - x);
        faded.mask |= RGBData::FourthBit;
        return faded;
    }
    if (toComplete) {
        RGBData faded = to;
        faded.fourth = blendedAlpha(x);
        faded.mask |= RGBData::FourthBit;
        return faded;
    }
    return to;
}

ContourGenerator matrixContour(const ContourParameters &contour, const QSize &size)
{
    // Negative sizes become 0.
    return ContourGenerator(contour, unsigned(std::max(0, size.width())),
                            unsigned(std::max(0, size.height())));
}

double clampedContourValue(double value)
{
    // NaN and values up to 0 give 0, and values from 1 up give 1.
    if (!(value > 0.0))
        return 0.0;
    return value < 1.0 ? value : 1.0;
}
