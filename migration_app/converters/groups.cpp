#include "migration_app/converters/groups.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

namespace Converters {

namespace {

// Groups 0 to 2 are the system groups every show has; the others are the user's.
std::size_t userGroupCount(Zith::ZithShow &show)
{
    std::size_t count = 0;
    for (const Zith::ReferenceGroup &group : show.groups) {
        if (group.getId() >= 3)
            ++count;
    }
    return count;
}

} // namespace

void convertReferenceGroupShowComponent(ConversionContext &context)
{
    ConversionContext::reportNotConvertedYet("groups", userGroupCount(context.zithShow()));
}

} // namespace Converters
