#include "migration_app/converters/show_base.h"

#include "migration_app/conversion_context.h"

namespace Converters {

// The show base holds settings that every show has rather than records, so there is no
// count to report; the README lists it among what is not converted yet.
void convertShowBase(ConversionContext &) {}

} // namespace Converters
