#include "programming/presets/look_effect_helpers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QColor>
#include <QPainter>

#include "frelm_core/checkered_brush.h"
#include "frelm_core/colour_space.h"
#include "model/fixtures/fixture_model_element.h"
#include "programming/contour_generator.h"
#include "programming/presets/cue_builder.h"

namespace {

constexpr std::uint32_t ReverseDirectionFlag = 0x1;
constexpr std::uint8_t CompleteColour = RGBData::AllComponents;
constexpr std::uint8_t DrawnComponents =
    RGBData::RedBit | RGBData::GreenBit | RGBData::BlueBit | RGBData::FourthBit;

using ComponentValues = std::array<std::uint32_t, ColourComponentCount>;

ComponentValues componentValues(const RGBData &colour)
{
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
    case EffectShapeTriangle: return v <= 0.5 ? 2.0 * v : (v - 0.5) * -2.0 + 1.0;
    case EffectShapeSquare: return v <= 0.5 ? 0.0 : 1.0;
    case EffectShapeRampUp: return 1.0 - v;
    default: return v;
    }
}

std::uint8_t blendedAlpha(double opacity)
{
    return static_cast<std::uint8_t>(std::min(255.0, std::trunc(opacity * 255.0)));
}

} // namespace

int getPeriod(bool usePeriod, int periodOrCount, int duration)
{
    int ticks = 0;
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
                          const FixtureModelElement &element, int priority, CueBuilder &cues)
{
    configureLkelEffect(lkel, 0, parameters[0], element, false);
    cues.addLkel(lkel, priority);

    if (element.flags
        & (FixtureModelElement::HasCmyFuncs | FixtureModelElement::HasVirtualNonIntensityParam)) {
        // An element without a cyan mix range has nothing inverted to follow.
        const ParamRange *cyanRange = element.getColourMixRange(1);
        const bool invert = cyanRange && cyanRange->isInverted();
        for (unsigned c = 1; c <= 3; ++c) {
            configureLkelEffect(lkel, c, parameters[c], element, invert);
            cues.addLkel(lkel, priority);
        }
    }
    if ((element.flags & FixtureModelElement::WarmCoolWhite) || element.findParameter(4)) {
        configureLkelEffect(lkel, 4, parameters[4], element, false);
        cues.addLkel(lkel, priority);
    }
}

void renderColourOnColour(const RGBData &first, const RGBData &second,
                          const ContourParameters &contour, EffectShape shape, QPainter &painter,
                          unsigned width, unsigned height)
{
    RGBData fallback{0, 0, 0, 255, 128, RGBData::FourthBit | RGBData::FifthBit};
    if (isTransparent(first) || isTransparent(second)) {
        if (width > 0 && height > 0)
            painter.fillRect(QRect(0, 0, int(width), int(height)), CheckeredBrush(4).brush());
        // The colour that is set fades out through its alpha where the other should be.
        fallback = isTransparent(first) ? second : first;
        fallback.fourth = 0;
        fallback.mask |= RGBData::FourthBit;
    }
    const RGBData &from = isTransparent(first) ? fallback : first;
    const RGBData &to = isTransparent(second) ? fallback : second;

    const ContourGenerator generator(contour, width, height);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const double v = shapedValue(generator.lookup(x, y, 0.0), shape);
            const RGBData c = interpolateColours(from, to, v);
            // A colour that is not complete is not drawn.
            if ((c.mask & DrawnComponents) != DrawnComponents)
                continue;
            painter.setPen(QColor(c.red, c.green, c.blue, c.fourth));
            painter.drawPoint(int(x), int(y));
        }
    }
}

RGBData interpolateColours(const RGBData &from, const RGBData &to, double x)
{
    if (from == to || !(x > 0.0))
        return from;
    if (x >= 1.0)
        return to;
    const bool fromComplete = (from.mask & CompleteColour) == CompleteColour;
    const bool toComplete = (to.mask & CompleteColour) == CompleteColour;
    if (fromComplete && toComplete) {
        RGBData blend;
        for (int i = 0; i < 5; ++i)
            blend.byte(i) = static_cast<std::uint8_t>(
                from.byte(i) + std::trunc((double(to.byte(i)) - from.byte(i)) * x));
        blend.mask = CompleteColour;
        return blend;
    }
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

double clampedContourValue(double value)
{
    if (!(value > 0.0))
        return 0.0;
    return value < 1.0 ? value : 1.0;
}
