#include "migration_app/converters/web_interfaces.h"

#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

namespace Converters {

// The user imports the interfaces again by hand into the design application.
void convertCustomWebInterfaceShowComponent(ConversionContext &context)
{
    if (!context.zithShow().Zith::CustomWebInterfaceShowComponent::files.empty())
        Logging::_gLog(LogLevel::Error, "Custom web interfaces are not migrated. They have to be "
                                        "imported into Orinth 2 after migration.");
}

} // namespace Converters
