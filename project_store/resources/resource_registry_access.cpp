#include "project_store/resources/resource_registry_access.h"

namespace Quorvel {

// Defined out of line so that the interface's virtual table lives in one object file.
ResourceRegistryAccess::~ResourceRegistryAccess() = default;

} // namespace Quorvel
