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

class CueBuilder;
class FixtureModelElement;
class QPainter;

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

// Ticks of 10 ms per effect period: the period itself, or the element's duration shared out
// over the count; at least 1. A count of 0 has no period and gives 1 (presets refuse such an
// element before asking).
int getPeriod(bool usePeriod, int periodOrCount, int duration);
// Whether the period settings can give a period: a repeat count of 0 cannot.
inline bool hasPeriod(bool usePeriod, std::uint32_t periodOrCount)
{
    return usePeriod || periodOrCount != 0;
}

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
// effect table and times); only its function, value, size and direction change.
void addColourEffectLkels(Lkel &lkel, const ColourEffectParameters &parameters,
                          const FixtureModelElement &element, int priority, CueBuilder &cues);

// The preview of a two-colour effect along a contour, painted point by point; a checkerboard
// shows through where one of the colours is not set.
void renderColourOnColour(const RGBData &first, const RGBData &second,
                          const ContourParameters &contour, EffectShape shape, QPainter &painter,
                          unsigned width, unsigned height);

// The blend of the preview at x (0..1); a colour without every component set fades in or out
// through its alpha instead.
RGBData interpolateColours(const RGBData &from, const RGBData &to, double x);

// A contour value made safe to scale into ticks: NaN counts as 0, and the value is kept to
// 0..1.
double clampedContourValue(double value);
