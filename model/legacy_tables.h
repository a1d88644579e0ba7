#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace Quorvel {

// Old archives (up to version 61) stored a numeric resource key where current ones store a
// resource uuid and path. The loads of those records leave the numbers here, keyed by the
// object being loaded, and the upgrade of old projects resolves them afterwards.

// (array id, object id) of the owner of a LayoutProperties -> old resource key. Array 23 for
// a layout, array 0 (object 0) for the project properties.
using LegacyLayoutResourceKeys = std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t>;
extern LegacyLayoutResourceKeys legacyLayoutResourceKeys;

// Media clip id -> old resource key.
using LegacyMediaClipResourceKeys = std::map<std::uint32_t, std::uint32_t>;
extern LegacyMediaClipResourceKeys legacyMediaClipResourceKeys;

} // namespace Quorvel
