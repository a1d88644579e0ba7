#pragma once

#include <cstdint>
#include <list>

#include <QPixmap>
#include <QString>

#include "programming/effect_parameters.h"
#include "programming/presets/look_effect_helpers.h"

class CueBuilder;
class FixtureModelElement;
class TimelineElParameters;
class TimelineFragment;

// Element type 12: a pulse of the top colour (colour 0) runs over the base colour (colour 1)
// along an ordered list of fixels. The burst 2D preset is its twin on a pixel matrix and
// shares its pulse arithmetic.
namespace BurstPreset {

// The effect of a pulse shape: its effect table, whether the waveform runs reversed and the
// factor on the active time (a square pulse is on for half its width).
struct PulseShape
{
    std::int32_t fxTable = 0;
    std::int32_t activeFactor = 1;
    bool reverseWaveform = false;
};
// False for a shape the bursts cannot run (None, Ramp Up, 7 and above, and Cosine unless
// `withCosine`, which then runs as Sine).
bool pulseShape(std::uint16_t shape, bool withCosine, PulseShape &pulse);
// Ticks the pulse is on: the period's share of the pulse over the width it travels, at least
// one tick.
std::int32_t pulseActiveTime(std::int32_t period, std::uint32_t pulseWidth, std::int32_t factor,
                             double widthScale, double speed);
// The speed factor of a speed in percent; slower than normal counts as normal.
double pulseSpeedFactor(std::uint16_t pulseSpeed);
// The offset of a fixel whose pulse starts `ticks` into the period: 1 to the period.
std::int32_t pulseOffset(std::int32_t period, std::int32_t offsetBase, double ticks);

// Turns one placed element into effect look elements, one fixel of the list at a time.
class LkelBuilder
{
public:
    // Prepares the builder; of `fixels` only the number of entries is read, `cues` is not
    // used. False when there is nothing to build: both colours unset, no record of this type,
    // a repeat count of 0, or a shape the burst has no effect table for.
    bool initialise(const TimelineFragment &fragment, const std::list<unsigned> &fixels,
                    CueBuilder &cues);
    // The look elements of the fixel at place `index` (from 0) of `count`; fade and delay in
    // centiseconds.
    void addFixel(unsigned index, unsigned count, unsigned fixtureElementId,
                  const FixtureModelElement &element, unsigned slot, int priority, int fade,
                  int delay, CueBuilder &cues);

    std::uint32_t getWidthScale() const { return widthScale; }

private:
    std::int32_t crossfadePath = 0;
    std::uint32_t pulseWidth = 0;
    std::uint32_t widthScale = 100; // what the pulse width is measured against
    double speed = 1.0;
    std::int32_t period = 1;
    std::int32_t activeTime = 1;
    std::int32_t offsetBase = 0;
    std::int32_t fxTable = 0;
    bool reverseWaveform = false;
    bool backwards = false;
    ColourEffectParameters colourEffect;
};

// The pulse from the base to the top colour, left to right.
QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height);
QString getParameterSummary(const TimelineElParameters &parameters);

} // namespace BurstPreset
