/*
 * Computes the CRC-32 the header describes, using a 256-entry table built on first use. generate
 * folds each byte into the running value through the table, verify compares that result with an
 * expected value, and tableEntry exposes single table entries.
 */
#include "frelm_core/crc32.h"

#include <array>

namespace {

const std::array<std::uint32_t, 256> &crcTable()
{
    // Built once under the language's first-use guard.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            // The index goes into the top byte and is shifted out over eight steps, XORing in the
            // polynomial whenever the bit leaving the top is set.
            std::uint32_t value = n << 24;
            for (int step = 0; step < 8; ++step)
                value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : (value << 1);
            t[n] = value;
        }
        return t;
    }();
    return table;
}

} // namespace

std::uint32_t CRC32::generate(const void *data, std::uint32_t length, std::uint32_t start)
{
    const auto &table = crcTable();
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    std::uint32_t value = start;
    for (std::uint32_t i = 0; i < length; ++i)
        value = (value << 8) ^ table[((value >> 24) ^ bytes[i]) & 0xFFu];
    return value;
}

bool CRC32::verify(const void *data, std::uint32_t length, std::uint32_t expected,
                   std::uint32_t start)
{
    return generate(data, length, start) == expected;
}

std::uint32_t CRC32::tableEntry(std::uint8_t index)
{
    return crcTable()[index];
}
