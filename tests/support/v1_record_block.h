#pragma once

// A record block of a version-1 show file as the component loads it: a 16-bit count, then
// each record as its writer writes it.
//
//     const std::string presets = V1Test::recordBlock<V1Test::CustomPresetValues>(
//         454, {first, second}, &V1Test::writeCustomPreset);

#include "support/v1_show_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace V1Test {

template <class Values>
std::string recordBlock(std::uint16_t version, const std::vector<Values> &records,
                        void (*write)(ShowBytes &, const Values &))
{
    ShowBytes bytes(version);
    bytes.u16(static_cast<std::uint16_t>(records.size()));
    for (const Values &record : records)
        write(bytes, record);
    return bytes.data();
}

} // namespace V1Test
