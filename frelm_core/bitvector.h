#pragma once

#include <cstdint>
#include <functional>

#include <boost/dynamic_bitset.hpp>

namespace Frelm {

// Bit vectors with 32-bit blocks: bit n lives in block n / 32 at position n mod 32.
typedef boost::dynamic_bitset<std::uint32_t> Bitvector;

// A vector of `size` clear bits; `bit` is then set unless it is 0xFFFFFFFF or out of range.
Bitvector makeBitvector(std::uint32_t size, std::uint32_t bit);
bool safeBitvectorTest(const Bitvector &vector, std::uint32_t bit);
// Out of range: nothing changes, unless grow is set, which first grows to bit + 1 bits.
void safeBitvectorSet(Bitvector &vector, std::uint32_t bit, bool grow);
void safeBitvectorReset(Bitvector &vector, std::uint32_t bit);

} // namespace Frelm

// Writes (size + 7) / 8 bytes, bit n into bit n mod 8 of byte n / 8.
void bitvectorToBytes(const Frelm::Bitvector &vector, std::uint8_t *bytes);
// The reverse for the vector's current size; the size does not change.
void bytesToBitvector(Frelm::Bitvector &vector, const std::uint8_t *bytes);
// Calls back once per maximal run of set bits with the first and last bit (inclusive).
void batchedCallback(const Frelm::Bitvector &vector,
                     const std::function<void(std::uint32_t, std::uint32_t)> &callback);
