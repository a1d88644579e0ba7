#include "migration_app/converters/dynamic_text.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

namespace Converters {

void convertDynamicTextShowComponent(ConversionContext &context)
{
    const Zith::ZithShow &show = context.zithShow();
    ConversionContext::reportNotConvertedYet("dynamic text and fonts",
                                             show.fonts.count() + show.textPresets.count()
                                                 + show.textSlots.count());
}

} // namespace Converters
