#include "migration_app/converters/media.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

namespace Converters {

void convertMediaClipsAndSlots(ConversionContext &context)
{
    const Zith::ZithShow &show = context.zithShow();
    ConversionContext::reportNotConvertedYet("media clips and slots",
                                             show.mediaClips.count() + show.mediaSlots.count());
}

} // namespace Converters
