#pragma once

// Version-1 shows for the seed corpus, made by the test-side writers: whole files holding a few
// records of each family.

#include <cstdint>
#include <map>
#include <string>

namespace FuzzSeeds {

// The empty show of the version with the named blocks replaced.
std::string showWith(std::uint16_t version, const std::map<std::string, std::string> &blocks);
std::string fixtureShow(std::uint16_t version);
std::string triggerShow(std::uint16_t version);
std::string timelineShow(std::uint16_t version);
std::string controllerShow(std::uint16_t version);

} // namespace FuzzSeeds
