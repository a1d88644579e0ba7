#pragma once

// Version-1 shows for the seed corpus, made by the test-side writers: whole files holding a few
// records of each family.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/v1_show_writer.h"

namespace FuzzSeeds {

// The empty show of the version with the named blocks replaced.
inline std::string showWith(std::uint16_t version, const std::map<std::string, std::string> &blocks)
{
    return V1Test::V1ShowWriter::showWithBlocks(version, blocks);
}

// A record block: the 16-bit count, then each record as the writer writes it.
template <class Record>
std::string recordBlock(std::uint16_t version, const std::vector<Record> &records,
                        void (*write)(V1Test::ShowBytes &, const Record &))
{
    V1Test::ShowBytes b(version);
    b.u16(static_cast<std::uint16_t>(records.size()));
    for (const Record &record : records)
        write(b, record);
    return b.data();
}
// Fixtures with calibrated elements, groups (one of them holding itself), a palette and a
// pixel matrix.
std::string fixtureShow(std::uint16_t version);
// The same with a trigger that drives the group's master.
std::string groupTriggerShow(std::uint16_t version);
std::string triggerShow(std::uint16_t version);
std::string timelineShow(std::uint16_t version);
std::string controllerShow(std::uint16_t version);
// DALI interfaces with groups, fixtures, scenes and test schedules.
std::string daliShow(std::uint16_t version);
// Audio/video controllers with their resources and clips.
std::string avShow(std::uint16_t version);

} // namespace FuzzSeeds
