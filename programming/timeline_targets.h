#pragma once

#include <cstdint>
#include <optional>

// What the timeline records ask of the target records of the fixture and output model (array
// 19 controllers). The controller record joins the model later; until then no controller is
// known, and this is the one place that learns it.
namespace TimelineTargets {

// The hardware type of a controller of the current database; empty when there is none.
std::optional<std::uint32_t> controllerType(std::uint32_t controllerId);

} // namespace TimelineTargets
