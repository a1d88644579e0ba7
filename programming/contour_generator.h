#pragma once

#include <cstdint>

#include "programming/contour_parameters.h"
#include "programming/minimal_standard_random.h"

// Evaluates a contour field over a width x height pixel matrix: for a pixel and a moment it
// gives a fraction, normally 0..1, that the pixel effects turn into a colour, a phase or a
// delay. Everything that depends only on the parameters and the size is worked out once in
// the constructor, so that lookup, which runs once per pixel and frame, stays cheap.
//
// A plain copyable value: the script engine builds it in place in its own storage. Members a
// type does not use keep their zero values.
class ContourGenerator
{
public:
    // A generator of no type: every lookup gives 0.
    ContourGenerator();
    ContourGenerator(const ContourParameters &parameters, unsigned width, unsigned height);

    // The value at pixel column x, row y (row 0 at the top) and time t. Only the Perlin
    // noise reads t; still images pass 0.
    //
    // Not re-entrant for the random noise type, which draws the next number of its own
    // generator (seeded with the parameters' seed) for every call.
    double lookup(unsigned x, unsigned y, double t) const;

    ContourParameters parameters;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double angleRadians = 0.0;
    double halfDiagonal = 0.0;
    double scale = 0.0; // the normaliser of the type
    std::int32_t noiseOffsetX = 0;
    std::int32_t noiseOffsetY = 0;
    double lineStartX = 0.0;
    double lineStartY = 0.0;
    double lineEndX = 0.0;
    double lineEndY = 0.0;
    double lineLength = 0.0;

private:
    double geometricValue(unsigned x, unsigned y) const;
    double perlinValue(unsigned x, unsigned y, double t) const;
    double applyRepeat(double value) const;

    // The random noise type's numbers come from a generator of its own, so that a field is
    // the same for the same seed whatever else the program draws.
    mutable MinimalStandardRandom m_noise{1};
};

// Improved gradient noise (Ken Perlin, 2002) at a point, in single precision: within about
// -1..1, and 0 at every integer lattice point. A coordinate that is not finite gives 0.
float perlinNoise(float x, float y, float z);
