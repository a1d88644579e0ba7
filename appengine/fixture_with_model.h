#pragma once

// A fixture read together with its fixture model: the patch of a fixture is measured by its
// model, and either may be missing from a damaged project.

#include <cstdint>

#include "model/fixtures/fixture_model.h"
#include "model/patching/fixture.h"
#include "project_store/archive/database.h"

struct FixtureWithModel
{
    Archive::ConstObjectPtr<Fixture> fixture;
    Archive::ConstObjectPtr<FixtureModel> model; // null when the fixture or its model is gone

    explicit operator bool() const { return model.hasObject(); }
};

// The fixture and its model in database 0, as the calling thread's transaction sees them or
// as last committed.
inline FixtureWithModel readFixtureWithModel(std::uint32_t fixtureId, bool throughTransaction)
{
    using Read = Archive::ConstObjectPtr<Archive::ObjectBase> (*)(std::uint32_t, std::uint32_t,
                                                                  std::uint32_t);
    const Read read = throughTransaction ? static_cast<Read>(&Archive::getFromContext)
                                         : static_cast<Read>(&Archive::get);
    FixtureWithModel found;
    found.fixture = read(Fixture::ArrayId, fixtureId, 0);
    if (found.fixture)
        found.model = read(FixtureModel::ArrayId, found.fixture->modelId, 0);
    return found;
}
