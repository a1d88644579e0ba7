#include "migration_app/converters/functions.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

#include <algorithm>

namespace Converters {

namespace {

// Every loaded show holds the static functions; only the others came from the file.
std::size_t showFunctionCount(Zith::ZithShow &show)
{
    return ConversionContext::countRecords(show.functions, [](const Zith::Function &function) {
        return std::none_of(
            Zith::staticFuncTable.begin(), Zith::staticFuncTable.end(),
            [&](const Zith::StaticFunc &entry) { return entry.id == function.getId(); });
    });
}

} // namespace

void convertFunctionShowComponent(ConversionContext &context)
{
    ConversionContext::reportNotConvertedYet("functions", showFunctionCount(context.zithShow()));
}

} // namespace Converters
