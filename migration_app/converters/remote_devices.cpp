#include "migration_app/converters/remote_devices.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

namespace Converters {

void convertQENShowComponent(ConversionContext &context)
{
    const Zith::ZithShow &show = context.zithShow();
    ConversionContext::reportNotConvertedYet("remote devices", show.deviceSettings.size());
}

// Nothing of its own to report: the universes come with the remote devices, which the step
// before counts.
void createQenUniverses(ConversionContext &) {}

} // namespace Converters
