#include "migration_app/converters/pixel_matrices.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

namespace Converters {

void convertPixelMatrixShowComponent(ConversionContext &context)
{
    const Zith::ZithShow &show = context.zithShow();
    ConversionContext::reportNotConvertedYet("pixel matrices", show.pixelMatrices.count());
}

} // namespace Converters
