#include "migration_app/converters/functions.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

#include <algorithm>

namespace Converters {

namespace {

// Every loaded show holds the static functions; only the others came from the file.
std::size_t showFunctionCount(Zith::ZithShow &show)
{
    std::size_t count = 0;
    for (const Zith::Function &function : show.functions) {
        const bool isStatic = std::any_of(
            Zith::staticFuncTable.begin(), Zith::staticFuncTable.end(),
            [&](const Zith::StaticFunc &entry) { return entry.id == function.getId(); });
        if (!isStatic)
            ++count;
    }
    return count;
}

} // namespace

void convertFunctionShowComponent(ConversionContext &context)
{
    ConversionContext::reportNotConvertedYet("functions", showFunctionCount(context.zithShow()));
}

} // namespace Converters
