#pragma once

// Fixtures of a version-1 show.

#include "legacy_show/show/fixture.h"
#include "legacy_show/show/show_vector.h"

#include <cstdint>

namespace Zith {

class FixtureShowComponent
{
public:
    static constexpr uint32_t fixtureSlots = 30000;

    FixtureShowComponent() : fixtures(fixtureSlots, fixtureSlots) {}
    virtual ~FixtureShowComponent() = default;

    // A std::logic_error "Invalid fixture" when the id names no fixture.
    const FixtureModelSpec &getFixtureModelSpec(unsigned fixtureId) const;
    // Whether the fixture's parameter of the function is inverted; false without one.
    bool getParameterInversion(unsigned fixtureId, unsigned functionId) const;

    ShowVector<Fixture> fixtures;
    uint32_t moverCount = 0;
    uint32_t daliFixtureCount = 0;
};

} // namespace Zith
