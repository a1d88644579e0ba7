#pragma once

#include <cstdint>
#include <vector>

// The 16-bit packed time of looks and look elements, in centiseconds: four ranges of falling
// resolution chosen by the top bits.
//
//   0x0000-0x1FFF  1 cs steps     0 ..      8,191 cs
//   0x2000-0x3FFF  10 cs steps    8,190 ..  90,100 cs
//   0x4000-0x7FFF  100 cs steps   90,090 .. 1,728,390 cs
//   0x8000-0xFFFF  1,000 cs steps 1,728,090 .. 34,495,090 cs
//
// Encoding rounds down within a range, saturates at 0xFFFF and takes a negative time as 0. The ranges overlap at their
// seams, so decoding is not monotonic there (0x3FFF is 90,100 cs, 0x4000 is 90,090 cs).
using time16 = std::uint16_t;

time16 centisecsToTime16(std::int32_t centiseconds);
std::int32_t time16ToCentisecs(time16 code);

// Skew kinds ("Skew Type") and directions ("Skew Direction") of a look.
enum SkewType : std::uint32_t {
    SkewNone = 0,
    SkewSnaps = 1,
    SkewIndividually = 2,
    SkewWave = 3,
    SkewSpread = 4,
    SkewStaggered = 5,
    SkewMultispeed = 6,
};
enum SkewDirection : std::uint32_t {
    SkewForwards = 0,
    SkewBackwards = 1,
    SkewIn = 2,
    SkewOut = 3,
    SkewShuffled = 4,
};

// Spreads one fade over the elements of a group: for the element at `index` of `count`,
// turns the incoming period (the whole fade) and offset into that element's fade and delay.
// With `steps` of 2 or more the positions repeat every `steps` elements; `groupSize`
// elements share one position. A shuffled direction takes positions from `shuffle`
// (prepared by prepareShuffleLookup for the same count). Callers pass a count and a group
// size of at least 1.
void calculateSkew(std::uint32_t skewType, std::uint32_t skewDirection, std::int32_t &period,
                   std::int32_t &offset, std::uint32_t index, std::uint32_t count,
                   const std::vector<std::uint16_t> &shuffle, std::uint32_t steps,
                   std::uint32_t groupSize);

// Fills `table` with a seeded permutation of 0 .. count - 1 in which the last entry always
// maps to itself. A count of 0 leaves the table as it is. The permutation depends only on
// the seed and the count, never on the process-wide random generator, so a look finished
// twice gets the same delays.
void prepareShuffleLookup(std::vector<std::uint16_t> &table, std::uint32_t count,
                          std::uint32_t seed);
