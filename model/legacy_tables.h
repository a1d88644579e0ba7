#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class Pixture;

namespace Quorvel {

// Old archives stored data that current ones keep elsewhere or resolve differently. The
// loads of those records leave it here, keyed by the object being loaded, and the upgrade
// of old projects resolves it afterwards.

// Up to version 61, a numeric resource key where current archives store a resource uuid
// and path: (array id, object id) of the owner of a LayoutProperties -> old resource key.
// Array 23 for a layout, array 0 (object 0) for the project properties.
using LegacyLayoutResourceKeys = std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t>;
extern LegacyLayoutResourceKeys legacyLayoutResourceKeys;

// Media clip id -> old resource key.
using LegacyMediaClipResourceKeys = std::map<std::uint32_t, std::uint32_t>;
extern LegacyMediaClipResourceKeys legacyMediaClipResourceKeys;

// Up to version 99, a KiNET power supply named its model by its index in the power-supply
// library of the time: supply id -> that index.
using LegacyKinetPowerSupplyTypes = std::map<std::uint32_t, std::uint32_t>;
extern LegacyKinetPowerSupplyTypes legacyKinetPowerSupplyTypes;

// Before version 72 a pixture container was a flat list of pixtures: container id -> its
// pixtures in legacy slot order (at most 256000; slots past the end are empty), until the
// upgrade moves them into their containers (fixupPixtureContainer).
using LegacyPixtures = std::map<std::uint32_t, std::vector<Pixture>>;
extern LegacyPixtures legacyPixtures;
constexpr std::uint32_t legacyPixtureSlots = 256000;

// Trigger actions of older archives held ids where current ones hold numbers, by the
// object id of the action: the touch-page id of a set-page action (versions 5-58, 62 and
// 63), and the composition id of a content-target action (before version 85).
using LegacyActionIds = std::map<std::uint32_t, std::uint32_t>;
extern LegacyActionIds legacySetTouchPageIds;
extern LegacyActionIds legacyTransitionContentTargetIds;

// Empties every table of old-archive data, those above and the fixture model pieces that
// fixtures and fixture elements of archives up to version 61 carried. The tables are keyed
// by object ids, which mean nothing in another project: closing a project calls this so
// that one project's leftovers never reach the next.
void clearLegacyTables();

} // namespace Quorvel
