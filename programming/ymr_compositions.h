#pragma once

#include <cstdint>

namespace Quorvel {

// The upgrade of archives of version 81 and older, inside the calling thread's edit
// transaction on the database. Archives of that age had no compositions: a YMR played its
// content straight on its outputs. Every YMR controller gets a default composition with a
// primary target of its layout's size (at most 1920 x 1080) holding instance 0, and every
// timeline element whose first row is such a controller is pointed at that composition.
// Later versions are left as they are.
void addYmrCompositions(std::uint16_t archiveVersion, std::uint32_t dbId);

} // namespace Quorvel
