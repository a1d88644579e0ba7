#include "programming/timeline_targets.h"

namespace TimelineTargets {

std::optional<std::uint32_t> controllerType(std::uint32_t)
{
    // No controller record exists yet to be read.
    return std::nullopt;
}

} // namespace TimelineTargets
