#pragma once

#include <cstdint>
#include <functional>

#include "model/fixtures/fixture_model.h"

// Which fixture types the open project uses, for the library's "used" view. The project's
// usage records answer it: the usage tracker installs its look-up here when it exists.
// Until then no fixture type counts as used.
namespace UsedFixtureModels {

// The object id of the project's fixture model with that key, or 0xFFFFFFFF.
using Lookup = std::function<std::uint32_t(const FixtureModelKey &)>;

// An empty look-up disconnects the project.
void setLookup(Lookup lookup);

// 0xFFFFFFFF without a look-up, and when the look-up fails (a project without usage
// records).
std::uint32_t getFixtureModelId(const FixtureModelKey &key);

} // namespace UsedFixtureModels
