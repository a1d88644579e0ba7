#pragma once

#include <cstdint>

// The minimal-standard linear congruential generator (multiplier 48271, modulus 2^31 - 1)
// with the bucket rule for uniform integer draws. Random colour sequences are stored only as
// their seed, so the draws must stay exactly these for an element to keep its colours; they
// are written out here rather than taken from a library whose internals may change.
class MinimalStandardRandom
{
public:
    static constexpr std::uint32_t Modulus = 2147483647u;
    static constexpr std::uint32_t Multiplier = 48271u;

    // A seed of 0 (or a multiple of the modulus) would stay 0 forever; it counts as 1.
    explicit MinimalStandardRandom(std::uint32_t seed)
        : m_state(seed % Modulus == 0 ? 1u : seed % Modulus)
    {}

    // The next state, 1 .. 2^31 - 2.
    std::uint32_t next()
    {
        m_state =
            static_cast<std::uint32_t>(static_cast<std::uint64_t>(m_state) * Multiplier % Modulus);
        return m_state;
    }

    // A draw from lo .. hi (lo <= hi, hi - lo below 2^31 - 2): the generator's range split into equal buckets, one
    // per value, and draws that fall past the last whole bucket drawn again.
    std::uint32_t uniform(std::uint32_t lo, std::uint32_t hi)
    {
        const std::uint32_t range = hi - lo;
        const std::uint32_t bucket = (Modulus - 1) / (range + 1);
        for (;;) {
            const std::uint32_t d = (next() - 1) / bucket;
            if (d <= range)
                return lo + d;
        }
    }

private:
    std::uint32_t m_state;
};
