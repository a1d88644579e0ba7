#include "programming/time_code.h"

#include <cmath>
#include <numeric>
#include <utility>

#include "programming/minimal_standard_random.h"

time16 centisecsToTime16(std::int32_t centiseconds)
{
    // 64 bits, so that the subtraction of a range's base cannot wrap for any int32.
    const std::int64_t cs = centiseconds;
    if (cs < 0)
        return 0; // cut to 16 bits, a negative time would read as one of many hours
    if (cs <= 0x1FFF)
        return static_cast<time16>(cs);
    if (cs - 8190 <= 0x13FFF)
        return static_cast<time16>(0x2000 | ((cs - 8190) / 10));
    if (cs - 90090 <= 0x18FFFF)
        return static_cast<time16>(0x4000 | ((cs - 90090) / 100));
    if (cs - 1728090 <= 0x1F3FFFF)
        return static_cast<time16>(0x8000 | ((cs - 1728090) / 1000));
    return 0xFFFF;
}

std::int32_t time16ToCentisecs(time16 code)
{
    if (code & 0x8000)
        return (code & 0x7FFF) * 1000 + 1728090;
    if (code & 0x4000)
        return (code & 0x3FFF) * 100 + 90090;
    if (code & 0x2000)
        return (code & 0x1FFF) * 10 + 8190;
    return code & 0x1FFF;
}

void calculateSkew(std::uint32_t skewType, std::uint32_t skewDirection, std::int32_t &period,
                   std::int32_t &offset, std::uint32_t index, std::uint32_t count,
                   const std::vector<std::uint16_t> &shuffle, std::uint32_t steps,
                   std::uint32_t groupSize)
{
    if (groupSize == 0)
        groupSize = 1;
    std::uint32_t p = index / groupSize;
    std::uint32_t n;
    if (steps >= 2) {
        p %= steps;
        n = steps;
    } else {
        n = static_cast<std::uint32_t>(std::ceil(double(count) / double(groupSize)));
    }
    if (n == 0)
        return; // no elements to spread over

    switch (skewDirection) {
    case SkewBackwards: p = n - 1 - p; break;
    case SkewIn:
    case SkewOut: {
        const std::uint32_t half = (n + 1) / 2;
        if (half == 1)
            return; // one or two elements: both ends are the middle
        const std::uint32_t fromNearerEnd = p <= half - 1 ? p : n - 1 - p;
        p = skewDirection == SkewIn ? fromNearerEnd : half - 1 - fromNearerEnd;
        n = half;
        break;
    }
    case SkewShuffled:
        if (p < shuffle.size())
            p = shuffle[p];
        break;
    default: break;
    }

    // Products in 64 bits: a long fade times a late position must not wrap into a short
    // delay. Every result is at most the incoming period, so it fits again.
    const std::uint64_t whole = static_cast<std::uint32_t>(period);
    const std::uint64_t pos = p;
    const auto spread = [&](std::uint64_t span) -> std::uint64_t {
        return n <= 1 ? 0 : pos * span / (n - 1);
    };
    std::uint64_t newPeriod;
    std::uint64_t newOffset;
    switch (skewType) {
    case SkewSnaps:
        newPeriod = 0;
        newOffset = spread(whole);
        break;
    case SkewIndividually:
        newPeriod = whole / n;
        newOffset = pos * whole / n;
        break;
    case SkewWave:
        newPeriod = whole / 4;
        newOffset = spread(whole - whole / 4);
        break;
    case SkewSpread:
        newPeriod = whole / 2;
        newOffset = spread(whole / 2);
        break;
    case SkewStaggered:
        newPeriod = (n - pos) * whole / n;
        newOffset = pos * whole / n;
        break;
    case SkewMultispeed:
        newPeriod = (n - pos) * whole / n;
        newOffset = 0;
        break;
    default: return;
    }
    period = static_cast<std::int32_t>(static_cast<std::uint32_t>(newPeriod));
    offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(newOffset));
}

void prepareShuffleLookup(std::vector<std::uint16_t> &table, std::uint32_t count,
                          std::uint32_t seed)
{
    if (count == 0)
        return;
    table.resize(count);
    std::iota(table.begin(), table.end(), std::uint16_t(0));

    // A forward shuffle of every entry but the last, which always maps to itself.
    MinimalStandardRandom random(seed);
    const std::uint32_t shuffled = count - 1;
    for (std::uint32_t i = 0; i + 1 < shuffled; ++i) {
        const std::uint32_t left = shuffled - i;
        const std::uint32_t j = random.uniform(0, left - 1);
        if (j != 0)
            std::swap(table[i], table[i + j]);
    }
}
