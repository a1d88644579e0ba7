#include "migration_app/converters/groups.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

namespace Converters {

namespace {

// Groups 0 to 2 are the system groups every show has; the others are the user's.
std::size_t userGroupCount(Zith::ZithShow &show)
{
    return ConversionContext::countRecords(
        show.groups, [](const Zith::ReferenceGroup &group) { return group.getId() >= 3; });
}

} // namespace

void convertReferenceGroupShowComponent(ConversionContext &context)
{
    ConversionContext::reportNotConvertedYet("groups", userGroupCount(context.zithShow()));
}

} // namespace Converters
