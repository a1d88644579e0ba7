#pragma once

// Version-1 shows for the seed corpus, made by the test-side writers: whole files holding a few
// records of each family.

#include <cstdint>
#include <map>
#include <string>

namespace FuzzSeeds {

// The empty show of the version with the named blocks replaced.
std::string showWith(std::uint16_t version, const std::map<std::string, std::string> &blocks);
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
