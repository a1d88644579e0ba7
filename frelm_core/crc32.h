#pragma once

#include <cstdint>

// CRC-32 with the polynomial 0x04C11DB7, most significant bit first, no reflection and no
// final XOR. The start value is used unchanged, so a checksum can be carried across
// several pieces by passing one result as the next start value.
class CRC32
{
public:
    static std::uint32_t generate(const void *data, std::uint32_t length, std::uint32_t start);
    static bool verify(const void *data, std::uint32_t length, std::uint32_t expected,
                       std::uint32_t start);
    static std::uint32_t tableEntry(std::uint8_t index);
};
