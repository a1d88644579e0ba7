#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "programming/default_objects.h"

class InStream;
class OutStream;

// What the three kinds of stored curve tables (dimmer curves, crossfade paths, effect
// tables) share: their sampled form and the adding of their built-in objects.
namespace CurveTables {

constexpr std::size_t SampleCount = 128;
using Samples = std::array<std::int32_t, SampleCount>;

// A built-in sample from a percentage: rounded to two decimals, then 100 % = 0x10000,
// truncated toward zero.
std::int32_t fromPercent(double percent);

// Fills the samples from a percentage per sample position x = i / 127.
Samples sampled(const std::function<double(std::size_t i, double x)> &percentAt);

// The sample at a 16.16 fraction of the table (0 .. 0x10000), interpolated between the two
// nearest samples. A fraction outside that range is taken as its nearer end.
std::int32_t interpolated(const Samples &samples, std::int32_t fraction);
// The sample at or below a 16.16 fraction, without interpolation.
std::int32_t nearestBelow(const Samples &samples, std::int32_t fraction);

// The samples as separate stream values, without container framing.
void loadSamples(InStream &in, Samples &samples);
void saveSamples(OutStream &out, const Samples &samples);

// Adds the built-in tables 0 .. T::DefaultCount - 1 that the database does not hold yet, as
// the calling thread's transaction sees it, so that a second call adds nothing.
template <class T>
void addMissingDefaults(std::uint32_t dbId)
{
    for (std::uint32_t id = 0; id < T::DefaultCount; ++id)
        Quorvel::addIfMissing<T>(T::ArrayId, id, dbId, [id] { return new T(T::makeDefault(id)); });
}

} // namespace CurveTables
