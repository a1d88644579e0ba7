#include "migration_app/converters/touch_panels.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

namespace Converters {

void convertWNBShowComponent(ConversionContext &context)
{
    const Zith::ZithShow &show = context.zithShow();
    ConversionContext::reportNotConvertedYet("touch-panel interfaces", show.configurations.count());
}

} // namespace Converters
