#include "migration_app/converters/remote_devices.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

namespace Converters {

void convertQENShowComponent(ConversionContext &context)
{
    const Zith::ZithShow &show = context.zithShow();
    ConversionContext::reportNotConvertedYet("remote devices", show.deviceSettings.size());
}

// Nothing of its own to report: what it would convert belongs to the step before.
void createQenUniverses(ConversionContext &) {}

} // namespace Converters
