#pragma once

#include <cstdint>

class QByteArray;
class QFile;
class QIODevice;

// The scrambled ("dat") form of fixture text: the text exclusive-or-ed, four bytes at a
// time as 32-bit little-endian words, with the successive values of a 32-bit linear
// feedback shift register that starts from the same seed for every file; one to three bytes
// left over at the end stay plain. Scrambling and descrambling are the same operation.
namespace FixtureDataScrambler {

// The one place where the register's start value and taps are fixed: every scrambled
// library file ever written depends on them.
constexpr std::uint32_t Seed = 0x6B51E2A7u;
// Bits 0, 10, 30 and 31 (x^32 + x^22 + x^2 + x + 1, a maximal-length polynomial).
constexpr std::uint32_t TapMask = (1u << 0) | (1u << 10) | (1u << 30) | (1u << 31);

// One step: every bit moves towards bit 0 and bit 31 becomes the parity of the tapped bits
// of the old value.
constexpr std::uint32_t step(std::uint32_t value)
{
    std::uint32_t tapped = value & TapMask;
    tapped ^= tapped >> 16;
    tapped ^= tapped >> 8;
    tapped ^= tapped >> 4;
    tapped ^= tapped >> 2;
    tapped ^= tapped >> 1;
    return (value >> 1) | ((tapped & 1u) << 31);
}

} // namespace FixtureDataScrambler

// Reads the whole input and writes its scrambled (or descrambled) form to the output. False
// when reading or writing failed.
bool descrambleFixtureData(QIODevice *in, QIODevice *out);

// The descrambled contents of a whole open scrambled file, reserved to its size + 1. A file
// larger than any fixture data (256 MiB) is not read: false.
bool descrambleFixtureFile(QFile &file, QByteArray &contents);
