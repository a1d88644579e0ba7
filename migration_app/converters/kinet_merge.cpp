#include "migration_app/converters/kinet_merge.h"

#include "migration_app/conversion_context.h"

namespace Converters {

// Nothing of its own to report: what it would convert belongs to the step before.
void mergeDuplicateKinetPowerSupplies(ConversionContext &) {}

} // namespace Converters
