#include "migration_app/converters/timelines.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

namespace Converters {

void convertTimelineShowComponent(ConversionContext &context)
{
    const Zith::ZithShow &show = context.zithShow();
    ConversionContext::reportNotConvertedYet("timelines", show.timelines.count());
}

} // namespace Converters
