#pragma once

// Short texts of the bit sets of a date-time mask, and the lowest selected hour. Shared by the
// version-1 and version-2 masks, which keep their seven sets as fixed-size bit sets.

#include <bitset>
#include <cstdint>
#include <string>

// The selected indices as runs ("0-2,5"), each printed plus offset; "*" when every bit is set,
// "?" when none is. Instantiated for the bit counts 100, 12, 31, 7, 24 and 60.
template <std::size_t N>
std::string maskToString(const std::bitset<N> &bits, int32_t offset);

// Index 0-23 of the lowest set hour, or -1 when no hour is set.
int32_t firstSetBit(const std::bitset<24> &bits);

extern template std::string maskToString<100>(const std::bitset<100> &, int32_t);
extern template std::string maskToString<60>(const std::bitset<60> &, int32_t);
extern template std::string maskToString<31>(const std::bitset<31> &, int32_t);
extern template std::string maskToString<24>(const std::bitset<24> &, int32_t);
extern template std::string maskToString<12>(const std::bitset<12> &, int32_t);
extern template std::string maskToString<7>(const std::bitset<7> &, int32_t);
