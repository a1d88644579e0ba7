#include "migration_app/converters/kinet_merge.h"

#include "migration_app/conversion_context.h"

namespace Converters {

// Nothing of its own to report: the power supplies it merges come with the controllers,
// which their step counts.
void mergeDuplicateKinetPowerSupplies(ConversionContext &) {}

} // namespace Converters
