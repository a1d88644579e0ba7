#include "migration_app/converters/fixtures.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

namespace Converters {

void convertFixtureAndElementShowComponents(ConversionContext &context)
{
    const Zith::ZithShow &show = context.zithShow();
    ConversionContext::reportNotConvertedYet("fixtures", show.fixtures.count());
}

} // namespace Converters
