#pragma once

// Fixtures of a version-1 show.

#include "legacy_show/show/pending_records.h"
#include "legacy_show/show/show_vector.h"

#include <cstdint>

namespace Zith {

class FixtureShowComponent
{
public:
    static constexpr uint32_t fixtureSlots = 30000;

    FixtureShowComponent() : fixtures(fixtureSlots, fixtureSlots) {}
    virtual ~FixtureShowComponent() = default;

    ShowVector<Fixture> fixtures;
    uint32_t moverCount = 0;
    uint32_t daliFixtureCount = 0;
};

} // namespace Zith
