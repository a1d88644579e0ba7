/*
 * Renders expanding rings over a background colour on a pixel matrix. The constructor lays out one
 * ripple per count, each starting at an even share of the loop at a seeded pixel. For the random
 * type each ripple also gets a seeded gradient position. The constructor then works out the loop
 * length and the share of the loop a ripple lives. getColour takes a pixel and a time as a
 * fraction of the loop and paints every live ripple that covers the point over the background,
 * oldest first, optionally averaging subpixels. rebuildFrameArray and the preview take the
 * background from the element's first colour.
 */
#include "programming/presets/ripple_preset.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <QObject>

#include "programming/minimal_standard_random.h"
#include "programming/presets/pixel_preset_support.h"
#include "programming/presets/summary_text.h"
#include "programming/timeline_el_parameters.h"
#include "programming/timeline_fragment.h"

using PixelPresetSupport::PaintedBits;

namespace RipplePreset {

namespace {

// The largest pixel count whose centres the bucket draw can pick (its range must stay below
// the generator's).
constexpr std::int64_t MaxCentrePixels = 2147483645;

// The ripple types the record can hold; any other value paints nothing (see the default case).
enum RippleType : std::uint16_t { Solid = 0, GradientAcross = 1, RandomColour = 2 };

} // namespace

Renderer::Renderer(const Parameters &parameters, const QSize &size, int duration,
                   const RGBData &background)
    : parameters(parameters),
      size(size),
      duration(duration),
      background(background)
{
    // The ripples are generated before the loop length is known, since the generators use only the
    // record and the size.
    generateRipples();
    ringWidth = float(parameters.width);
    // The loop length in milliseconds: the period itself, or the duration shared among the
    // repeats, so 10000 ms over a count of 4 gives 2500.
    if (parameters.usePeriod)
        loopLength = parameters.period;
    else if (parameters.period != 0)
        loopLength = std::uint32_t(std::max(duration, 0)) / parameters.period;
    // Without a loop length no ripple grows; nothing lives then.
    if (loopLength != 0)
        lifetimeFraction = std::min(1.0f, float(parameters.lifetime) / float(loopLength));
}

bool Renderer::isRenderable(const Parameters &parameters)
{
    return parameters.rippleCount != 0
           && PixelPresetSupport::hasLoop(parameters.usePeriod, parameters.period);
}

void Renderer::generateRipples()
{
    // assign replaces any earlier ripples with rippleCount fresh ones.
    ripples.assign(parameters.rippleCount, Ripple());
    generateTimes();
    generatePositions();
    if (parameters.rippleType == RandomColour)
        generateRandomColours();
}

void Renderer::generateTimes()
{
    const float count = float(ripples.size());
    // Start times are spread evenly over the loop: 4 ripples start at 0, 0.25, 0.5 and 0.75.
    for (std::size_t i = 0; i < ripples.size(); ++i)
        ripples[i].startTime = float(i) / count;
}

void Renderer::generatePositions()
{
    // The product is taken in 64 bits, so a large matrix cannot overflow it.
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();
    // A matrix without pixels has nowhere to put a centre: the ripples stay far away.
    if (ripples.empty() || size.width() <= 0 || size.height() <= 0 || pixels > MaxCentrePixels)
        return;
    MinimalStandardRandom random(parameters.positionSeed);
    const std::uint32_t last = std::uint32_t(pixels - 1);
    // Two draws are discarded first, so the first centre comes from the generator's third value.
    random.uniform(0, last);
    random.uniform(0, last);
    for (Ripple &ripple : ripples) {
        const std::uint32_t pixel = random.uniform(0, last);
        // The pixel index is split row by row: on a width of 10, index 37 gives x 7 and y 3.
        ripple.x = std::int32_t(pixel % std::uint32_t(size.width()));
        ripple.y = std::int32_t(pixel / std::uint32_t(size.width()));
    }
}

void Renderer::generateRandomColours()
{
    // Seeded from the gradient's colours alone, so the ripples keep their colours wherever
    // they start.
    std::uint32_t seed = 0;
    for (std::uint32_t k = 1; k <= 8; ++k) {
        // Eight positions at ninths of the gradient, leaving out its ends: k = 1 gives 7281.
        const RGBData colour = parameters.gradient.lookup(std::uint16_t(k * 65535u / 9u), false);
        seed += colour.red + colour.green + colour.blue;
    }
    std::mt19937 random(seed);
    for (Ripple &ripple : ripples)
        ripple.colourPosition = std::uint16_t(random() >> 16);
}

int Renderer::getFrameCount(int duration) const
{
    return loopFrameCount(parameters.usePeriod, parameters.period, duration);
}

RGBData Renderer::getColour(int x, int y, double t) const
{
    return getColourInternal(float(x), float(y), float(t));
}

RGBData Renderer::getColourInternal(float x, float y, float t) const
{
    // Only a value of 1 turns anti-aliasing on.
    if (parameters.antiAliasing == 1)
        return getColourAtCoordinateAntialiased(x, y, t);
    return getColourAtCoordinate(x, y, t);
}

RGBData Renderer::getColourAtCoordinateAntialiased(float x, float y, float t) const
{
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
    RGBData sample;
    for (int across = 0; across < ANTIALIASING_SUBPIXELS; ++across) {
        for (int down = 0; down < ANTIALIASING_SUBPIXELS; ++down) {
            // Samples are taken at the subpixel centres; with 2 subpixels, for example, at x +
            // 0.25 and x + 0.75.
            sample = getColourAtCoordinate(x + (across + 0.5f) / ANTIALIASING_SUBPIXELS,
                                           y + (down + 0.5f) / ANTIALIASING_SUBPIXELS, t);
            red += sample.red;
            green += sample.green;
            blue += sample.blue;
        }
    }
    // The sums are divided by 4 by shifting. The alpha and mask are those of the last sample, with
    // the colour bits added.
    sample.red = std::uint8_t(red >> 2);
    sample.green = std::uint8_t(green >> 2);
    sample.blue = std::uint8_t(blue >> 2);
    sample.mask |= PixelPresetSupport::ColourBits;
    return sample;
}

RGBData Renderer::getColourAtCoordinate(float x, float y, float t) const
{
    RGBData result = background;
    const auto count = std::uint32_t(ripples.size());
    if (count == 0)
        return result;
    // The ripple that starts next is the one that started longest ago: it goes at the
    // bottom, the most recently started on top.
    const int next = PixelPresetSupport::truncatedInt(std::ceil(t / (1.0f / float(count))));
    const std::uint32_t first = std::uint32_t(next) % count;
    for (std::uint32_t i = 0; i < count; ++i) {
        const RGBData colour = getColourWithinRipple(ripples[(first + i) % count], x, y, t);
        // A ripple colour lacking any component is skipped. Every ripple is also skipped once the
        // result lacks the bits needed to paint over it.
        if ((colour.mask & RGBData::AllComponents) != RGBData::AllComponents
            || (result.mask & PaintedBits) != PaintedBits)
            continue;
        // The ripple's own alpha decides how much of it covers what lies beneath.
        result = PixelPresetSupport::paintOver(result, colour, colour.fourth);
    }
    return result;
}

RGBData Renderer::getColourWithinRipple(const Ripple &ripple, float x, float y, float t) const
{
    // Every ripple recurs once per loop.
    float age = t - ripple.startTime;
    // A ripple that starts later in the loop is aged from its start in the previous loop: one
    // starting at 0.75 is 0.5 old at t = 0.25.
    if (age < 0.0f)
        age = (t + 1.0f) - ripple.startTime;
    // Past its share of the loop the ripple shows nothing.
    if (age > lifetimeFraction)
        return RGBData();
    // The radius grows with age as the loop length in seconds times speed times age: a 2000 ms
    // loop, speed 10 and age 0.5 give a radius of 10 pixels.
    const float radius = (float(loopLength) / 1000.0f) * (parameters.speed * age);
    const float dx = x - float(ripple.x);
    const float dy = y - float(ripple.y);
    const double distance = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
    // The comparison is negated so that a NaN radius or distance also counts as outside.
    if (!(double(radius) > distance))
        return RGBData();

    const double width = double(ringWidth);
    double along = 0.0; // the gradient position, 0 .. 1
    // A finite ring covers only the band of ringWidth inside the wavefront; an infinite one fills
    // the whole disc.
    if (parameters.infinite != 1) {
        const float inner = radius - ringWidth;
        if (!(distance > double(inner)))
            return RGBData();
    }
    switch (parameters.rippleType) {
    // A solid ripple moves along the gradient with its age: 0 at its start and 1 at the end of its
    // life.
    case Solid: along = double(age / lifetimeFraction); break;
    case GradientAcross:
        if (parameters.infinite == 1) {
            // Repeats every ring width inward from the wavefront.
            const double inward = double(radius) - distance;
            // The position within the current band: with width 4 and the point 10 inside the
            // wavefront, along is 2 / 4 = 0.5.
            along = (inward - std::floor(inward / width) * width) / width;
        } else {
            // The position runs from 0 at the ring's inner edge to 1 at the wavefront.
            along = (distance - double(radius - ringWidth)) / width;
        }
        break;
    case RandomColour: along = ripple.colourPosition / 65535.0; break;
    default: return RGBData();
    }
    // A ring of no width has no place along it.
    if (!(along < std::numeric_limits<double>::infinity()))
        return RGBData();

    RGBData colour = parameters.gradient.lookup(
        std::uint16_t(PixelPresetSupport::truncatedInt(float(along) * 65535.0f)), false);
    if (parameters.rippleFade == 1) {
        // The alpha falls with age: half-way through the life, faded is 32767, its top byte is 127
        // and the alpha is 128.
        const int faded = PixelPresetSupport::truncatedInt((age / lifetimeFraction) * 65535.0f);
        colour.fourth = std::uint8_t(255u - std::uint8_t(faded >> 8));
        colour.mask |= RGBData::FourthBit;
    }
    return colour;
}

bool rebuildFrameArray(const TimelineFragment &fragment, unsigned contentKey,
                       const std::atomic<bool> &cancel)
{
    const TimelineElParameters &element = fragment.element.parameters;
    const Parameters *parameters = element.find<Parameters>();
    // The first colour is the background, so an element without colours is not rendered.
    if (!parameters || !Renderer::isRenderable(*parameters) || element.colours.empty())
        return false;
    const std::optional<QSize> size = PixelPresetSupport::targetMatrixSize(fragment);
    if (!size)
        return false;
    const Renderer renderer(*parameters, *size, PixelPresetSupport::elementDuration(fragment),
                            element.colours.front());
    return FrameArrayBuilder::rebuildFrameArray(fragment, contentKey, cancel, renderer);
}

QImage renderImage(const Parameters &parameters, unsigned width, unsigned height,
                   const RGBData &background)
{
    // Without ripples there is nothing to show, and a null image is returned.
    if (parameters.rippleCount == 0)
        return QImage();
    // A repeat count of 0 gives no loop length, so no frames can be rendered for it; its
    // preview shows one loop over the preview's 10 s, as a count of 1 does.
    Parameters oneLoop;
    const Parameters *shown = &parameters;
    if (!PixelPresetSupport::hasLoop(parameters.usePeriod, parameters.period)) {
        oneLoop = parameters;
        oneLoop.period = 1;
        shown = &oneLoop;
    }
    const Renderer renderer(*shown, PixelPresetSupport::previewSize(width, height), 10000,
                            background);
    // The last argument is half of one ripple's share of the loop, 0.125 for 4 ripples.
    return FrameArrayBuilder::renderImage(width, height, renderer,
                                          1.0 / (parameters.rippleCount * 2.0));
}

QPixmap renderIcon(const TimelineElParameters &element, unsigned width, unsigned height)
{
    const Parameters *parameters = element.find<Parameters>();
    if (!parameters || element.colours.empty())
        return QPixmap();
    return QPixmap::fromImage(renderImage(*parameters, width, height, element.colours.front()));
}

QString getParameterSummary(const Parameters &parameters)
{
    // A value the record does not name leaves that part of the summary empty.
    QString antiAliasing;
    if (parameters.antiAliasing == 0)
        antiAliasing = QObject::tr("Disabled");
    else if (parameters.antiAliasing == 1)
        antiAliasing = QObject::tr("Enabled");
    QString fade;
    if (parameters.rippleFade == 1)
        fade = QObject::tr("Linear");
    else if (parameters.rippleFade == 65535)
        fade = QObject::tr("Invalid");
    QString type;
    if (parameters.rippleType == Solid)
        type = QObject::tr("Solid");
    else if (parameters.rippleType == GradientAcross)
        type = QObject::tr("Gradient");
    QString infinite;
    if (parameters.infinite == 0)
        infinite = QObject::tr("No");
    else if (parameters.infinite == 1)
        infinite = QObject::tr("Yes");

    QString text = PresetSummary::gradientText(parameters.gradient);
    text += QObject::tr("%1, Anti-aliasing %2, Ripple fade %3, Ripples %4, Speed %5, Width %6, "
                        "Ripple type %7, Ripple lifetime %8, Position seed %9, Infinite %10");
    // The ten arguments fill %1 to %10 in order.
    return text.arg(PresetSummary::loopText(parameters.usePeriod, parameters.period))
        .arg(antiAliasing)
        .arg(fade)
        .arg(parameters.rippleCount)
        .arg(double(parameters.speed))
        .arg(parameters.width)
        .arg(type)
        .arg(parameters.lifetime)
        .arg(parameters.positionSeed)
        .arg(infinite);
}

} // namespace RipplePreset
