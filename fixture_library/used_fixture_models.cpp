#include "fixture_library/used_fixture_models.h"

#include <exception>

namespace UsedFixtureModels {

namespace {
Lookup &installed()
{
    static Lookup lookup;
    return lookup;
}
} // namespace

void setLookup(Lookup lookup)
{
    installed() = std::move(lookup);
}

std::uint32_t getFixtureModelId(const FixtureModelKey &key)
{
    const Lookup &lookup = installed();
    if (!lookup)
        return 0xFFFFFFFFu;
    // The look-up reads the project's usage records and throws when there are none; a view
    // filter is no place for that to escape from.
    try {
        return lookup(key);
    } catch (const std::exception &) {
        return 0xFFFFFFFFu;
    }
}

} // namespace UsedFixtureModels
