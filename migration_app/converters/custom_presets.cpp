#include "migration_app/converters/custom_presets.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

namespace Converters {

void convertCustomPresetShowComponent(ConversionContext &context)
{
    const Zith::ZithShow &show = context.zithShow();
    ConversionContext::reportNotConvertedYet("custom presets", show.customPresets.count());
}

} // namespace Converters
