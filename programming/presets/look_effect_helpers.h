#pragma once

// What the look-building presets share: the effect period in ticks, the split of a colour
// into intensity and colour-mix values, the two-colour effect of a colour-on-colour effect,
// the look elements of one fixel for such an effect, and the preview painter of the
// colour-on-colour family.
//
// Colour components are numbered as the fixture functions they drive: 0 intensity, 1 cyan,
// 2 magenta, 3 yellow, 4 colour temperature; values on a 16-bit scale, 65536 full.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "programming/contour_parameters.h"
#include "programming/effect_parameters.h"
#include "programming/lkel.h"
#include "programming/rgb_data.h"

class ContourGenerator;
class CueBuilder;
class FixtureModelElement;
class QImage;
class QPainter;
class QSize;
class TimelineFragment;

// The two colours of an effect per component: the value it is based on, the distance to the
// other colour's value and the direction between them.
struct ColourEffectParameters
{
    static constexpr std::uint32_t SingleColour = 0xFFFFFFFFu; // a size with no span

    struct Function
    {
        std::uint32_t value = 0;
        std::uint32_t size = 0;
        bool reverse = false; // the effect runs from a lower to a higher value

        bool operator==(const Function &other) const
        {
            return value == other.value && size == other.size && reverse == other.reverse;
        }
    };

    Function &operator[](unsigned component) { return functions[component]; }
    const Function &operator[](unsigned component) const { return functions[component]; }

    Function functions[5];
};

constexpr unsigned ColourComponentCount = 5;

// An alpha of 0 marks a colour that is not set.
inline bool isTransparent(const RGBData &colour)
{
    return colour.fourth == 0;
}

// Colour n of an element's colour list; a colour the list lacks counts as not set.
inline RGBData listedColour(const std::vector<RGBData> &colours, std::size_t index)
{
    return index < colours.size() ? colours[index] : RGBData{0, 0, 0, 0, 128, 0};
}

// A clean look element for one fixel: its fixture element id (low 16 bits), slot (low 12
// bits), fade and delay in centiseconds and the crossfade path (low 4 bits).
Lkel fixelLkel(unsigned fixtureElementId, unsigned slot, int fade, int delay,
               std::int32_t crossfadePath);

// Whether the element mixes colour (cyan, magenta and yellow, real or virtual).
bool mixesColour(const FixtureModelElement &element);
// Whether the presets drive the element's colour temperature.
bool drivesColourTemperature(const FixtureModelElement &element);
// Whether the element's cyan mix range runs from high to low; an element without one has
// nothing inverted to follow.
bool colourMixInverted(const FixtureModelElement &element);

// Calls add(component, invert) for each colour function the presets drive on the element,
// in look order: intensity; cyan, magenta and yellow (with the mix range's inversion) when it
// mixes colour; colour temperature where it has one.
template <class AddComponent>
void forEachColourComponent(const FixtureModelElement &element, AddComponent add)
{
    add(0u, false);
    if (mixesColour(element)) {
        const bool invert = colourMixInverted(element);
        for (unsigned component = 1; component <= 3; ++component)
            add(component, invert);
    }
    if (drivesColourTemperature(element))
        add(4u, false);
}

// The same look element (a sequence reference, say) once per colour function of the element;
// only its function byte changes.
void addFunctionLkels(Lkel &lkel, const FixtureModelElement &element, int priority,
                      CueBuilder &cues);

// Ticks of 10 ms per effect period: the period itself, or the element's duration shared out
// over the count; at least 1. A count of 0 has no period and gives 1 (presets refuse such an
// element before asking).
int getPeriod(bool usePeriod, int periodOrCount, int duration);
// Whether the period settings can give a period: a repeat count of 0 cannot.
inline bool hasPeriod(bool usePeriod, std::uint32_t periodOrCount)
{
    return usePeriod || periodOrCount != 0;
}

// The effect period of a placed element in ticks (at least 1), from its period or its count
// of repeats over its duration. Callers refuse a count of 0 first.
int elementPeriod(const TimelineFragment &fragment, bool usePeriod, std::uint32_t periodOrCount);

// A tick count cut into the range of a look element's 32-bit times.
std::int32_t clampedTicks(std::int64_t ticks);
// A tick count worked out from a contour value, truncated toward zero. The contour value is
// used as it is, also a little outside 0..1, so the count may be negative or pass the
// period; beyond the 32-bit range it saturates, and not a number (no width to travel over)
// counts as 0.
std::int64_t truncatedTicks(double ticks);

// A phase shift less its whole turns: shifts of 0 to 360 degrees stay as they are, a shift
// past a whole turn (the record holds up to 65535 degrees) becomes 1 to 360, so that 720
// gives what 360 gives and 400 what 40 gives. Every preset with a phase shift takes it
// through here.
std::uint16_t phaseShiftWithinTurn(std::uint16_t phaseShift);
// The phase base of a periodic effect: the period less the share of it of the phase shift
// within its turn, 0 to the period.
std::int32_t phaseOffsetBase(std::int32_t period, std::uint16_t phaseShift);
// Where a fixel `ticks` into the cycle stands once the phase base is added: the sum modulo
// the period (at least 1), never negative: a sum taken as an unsigned 32-bit number would
// wrap at 2^32, which is no multiple of the period.
std::uint32_t phaseInPeriod(std::int64_t ticks, std::int64_t offsetBase, std::int32_t period);

// The steps of a look sequence that fit into a period, and the hold part of each step in
// 4095ths of the step time after the crossfade into it.
struct StepTiming
{
    std::uint32_t steps = 1;
    std::int32_t active = Lkel::MaxMantissa;
};
// A period with fewer ticks than steps runs one step only, held throughout; a fade longer
// than a step leaves no hold (0), and a negative fade a full one.
StepTiming stepTiming(std::uint32_t period, std::uint32_t stepCount, std::int32_t fadeMs);

// The colour's intensity and its cyan, magenta and yellow at full intensity.
void removeIntensity(const RGBData &colour, unsigned &cyan, unsigned &magenta, unsigned &yellow,
                     unsigned &intensity);

ColourEffectParameters toColourEffectParameters(const RGBData &first, const RGBData &second);

// Sets the look element's function, value, effect size and direction for one component.
void configureLkelEffect(Lkel &lkel, unsigned component, ColourEffectParameters::Function function,
                         const FixtureModelElement &element, bool invert);

// The colour look elements of one fixel of a two-colour effect: intensity always, cyan,
// magenta and yellow for an element that mixes colour, colour temperature where the element
// drives it. `lkel` holds everything else already (fixture element, slot, timing, type,
// effect table and times); only its function, value, size and direction change, and the
// colour ones (all but intensity) also get `colourFlags` added to their flags.
void addColourEffectLkels(Lkel &lkel, const ColourEffectParameters &parameters,
                          const FixtureModelElement &element, int priority, CueBuilder &cues,
                          std::uint32_t colourFlags = 0);

// The preview of a two-colour effect along a contour, painted point by point; a checkerboard
// shows through where one of the colours is not set. Every point is painted: a blend that
// lacks red, green, blue or alpha paints opaque black (PresetPreview::penColour).
void renderColourOnColour(const RGBData &first, const RGBData &second,
                          const ContourParameters &contour, EffectShape shape, QPainter &painter,
                          unsigned width, unsigned height);

// A preview image of that size painted by renderColourOnColour over a clear background.
QImage colourOnColourImage(const RGBData &first, const RGBData &second,
                           const ContourParameters &contour, EffectShape shape, unsigned width,
                           unsigned height);

// The blend of the preview at x (0..1); a colour without every component set fades in or out
// through its alpha instead.
RGBData interpolateColours(const RGBData &from, const RGBData &to, double x);

// The contour field over a pixel matrix of `size` (a negative side counts as 0).
ContourGenerator matrixContour(const ContourParameters &contour, const QSize &size);

// A contour value kept to 0..1, NaN counting as 0. Only a gradient position needs it: there a
// value a little above 1 would wrap round to the gradient's start. Phases use the raw value.
double clampedContourValue(double value);
