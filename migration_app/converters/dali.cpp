#include "migration_app/converters/dali.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

namespace Converters {

void convertDALIShowComponent(ConversionContext &context)
{
    convertDaliInterfaces(context);
    convertDaliScenes(context);
}

void convertDaliInterfaces(ConversionContext &context)
{
    ConversionContext::reportNotConvertedYet("DALI interfaces",
                                             context.zithShow().daliInterfaces.count());
}

void convertDaliScenes(ConversionContext &context)
{
    ConversionContext::reportNotConvertedYet("DALI scenes", context.zithShow().daliScenes.count());
}

} // namespace Converters
