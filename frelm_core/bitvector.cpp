/*
 * Bounds-checked single-bit helpers over boost dynamic bitsets, packing to and from byte arrays,
 * and a walk that reports runs of set bits. The test and reset helpers treat bits past the end as
 * clear and leave them alone, and both byte converters rely on the caller's array holding (size +
 * 7) / 8 bytes.
 */
#include "frelm_core/bitvector.h"

#include <cstring>

using Frelm::Bitvector;

namespace Frelm {

Bitvector makeBitvector(std::uint32_t size, std::uint32_t bit)
{
    Bitvector vector(size);
    if (bit != 0xFFFFFFFFu && bit < size)
        vector.set(bit);
    return vector;
}

bool safeBitvectorTest(const Bitvector &vector, std::uint32_t bit)
{
    return bit < vector.size() && vector.test(bit);
}

void safeBitvectorSet(Bitvector &vector, std::uint32_t bit, bool grow)
{
    if (bit >= vector.size()) {
        if (!grow)
            return;
        // Widened before adding one, so bit 0xFFFFFFFF asks for 4294967296 bits instead of
        // wrapping to 0; resize keeps the existing bits and adds clear ones.
        vector.resize(static_cast<std::size_t>(bit) + 1);
    }
    vector.set(bit);
}

void safeBitvectorReset(Bitvector &vector, std::uint32_t bit)
{
    if (bit < vector.size())
        vector.reset(bit);
}

} // namespace Frelm

void bitvectorToBytes(const Bitvector &vector, std::uint8_t *bytes)
{
    const std::size_t count = (vector.size() + 7) / 8;
    // Cleared first because only set bits are ORed in: bits 0 and 9 of a 10-bit vector give the
    // bytes 0x01 and 0x02.
    std::memset(bytes, 0, count);
    for (std::size_t n = vector.find_first(); n != Bitvector::npos; n = vector.find_next(n))
        bytes[n / 8] |= static_cast<std::uint8_t>(1u << (n % 8));
}

void bytesToBitvector(Bitvector &vector, const std::uint8_t *bytes)
{
    for (std::size_t n = 0; n < vector.size(); ++n)
        vector[n] = (bytes[n / 8] >> (n % 8)) & 1u;
}

void batchedCallback(const Bitvector &vector,
                     const std::function<void(std::uint32_t, std::uint32_t)> &callback)
{
    std::size_t bit = vector.find_first();
    if (bit == Bitvector::npos)
        return;
    std::size_t start = bit;
    std::size_t previous = bit;
    for (;;) {
        bit = vector.find_next(previous);
        if (bit == Bitvector::npos) {
            callback(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(previous));
            return;
        }
        // A gap ends the current run: bits 2, 3, 4 and 7 give the calls (2, 4) and then (7, 7),
        // and a vector with no set bit gives no call.
        if (bit != previous + 1) {
            callback(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(previous));
            start = bit;
        }
        previous = bit;
    }
}
