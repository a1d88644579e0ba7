/*
 * Converts built-in curve definitions given in percent into 128 fixed-point samples, where 0x10000
 * means 100 %, and reads them back at a 16.16 fraction of the table, interpolated or stepped.
 * sampled feeds each position through fromPercent, both lookups map the fraction onto sample
 * positions through stepsAt, and the samples stream as bare values.
 */
#include "programming/curve_tables.h"

#include <algorithm>
#include <cmath>

#include "frelm_core/stream.h"

namespace CurveTables {

std::int32_t fromPercent(double percent)
{
    const std::int64_t hundredths = std::llround(percent * 100.0);
    // Example: 50 % gives 5000 hundredths, and 5000 * 0x10000 / 10000 = 0x8000; the 64-bit product
    // keeps large percentages from overflowing before the division.
    return static_cast<std::int32_t>(hundredths * 0x10000 / 10000);
}

Samples sampled(const std::function<double(std::size_t i, double x)> &percentAt)
{
    Samples samples{};
    for (std::size_t i = 0; i < SampleCount; ++i)
        samples[i] = fromPercent(percentAt(i, double(i) / double(SampleCount - 1)));
    return samples;
}

namespace {

// The position of a fraction in 16.16 sample steps.
std::int64_t stepsAt(std::int32_t fraction)
{
    return std::int64_t(std::clamp<std::int32_t>(fraction, 0, 0x10000)) * (SampleCount - 1);
}

} // namespace

std::int32_t interpolated(const Samples &samples, std::int32_t fraction)
{
    const std::int64_t steps = stepsAt(fraction);
    // Fraction 0x8000 gives steps 0x8000 * 127, so i = 63 with low bits 0x8000: midway from sample
    // 63 to 64. The added 0x8000 rounds the step to nearest.
    const std::size_t i = std::size_t(steps >> 16);
    if (i + 1 >= SampleCount)
        return samples[SampleCount - 1];
    const std::int64_t a = samples[i];
    const std::int64_t b = samples[i + 1];
    return static_cast<std::int32_t>(a + (((b - a) * (steps & 0xFFFF) + 0x8000) >> 16));
}

std::int32_t nearestBelow(const Samples &samples, std::int32_t fraction)
{
    return samples[std::min<std::size_t>(std::size_t(stepsAt(fraction) >> 16), SampleCount - 1)];
}

void loadSamples(InStream &in, Samples &samples)
{
    for (std::int32_t &sample : samples)
        in >> sample;
}

void saveSamples(OutStream &out, const Samples &samples)
{
    for (const std::int32_t &sample : samples)
        out << sample;
}

} // namespace CurveTables
