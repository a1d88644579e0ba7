#pragma once

// Fixtures and fixture models in a project database, for the records that address them
// (groups, pixel matrices, pixture containers).

#include <cstdint>
#include <vector>

#include "model/fixtures/fixture_model.h"
#include "model/patching/fixture.h"
#include "project_store/schema/project_schema.h"

#include "model_test_support.h"

namespace ModelTest {

using Geometry = std::vector<FixtureModelSpec::GeometryPoint>;

constexpr std::int32_t cell = 65536; // one element-grid cell in 16.16

// A model with one visible element per geometry point and `hidden` hidden elements after
// them.
inline FixtureModel modelWithGeometry(const Geometry &geometry, std::size_t hidden = 0)
{
    FixtureModel model;
    model.spec.name = QStringLiteral("Grid");
    model.spec.geometry = geometry;
    for (std::size_t i = 0; i < geometry.size() + hidden; ++i) {
        FixtureModelElement element;
        element.index = static_cast<std::uint16_t>(i);
        if (i >= geometry.size())
            element.flags = FixtureModelElement::Hidden;
        model.elements.push_back(element);
    }
    return model;
}

// Inside the caller's transaction.
inline std::uint32_t addFixtureModel(const FixtureModel &model)
{
    return addAt(FixtureModel::ArrayId, 0xFFFFFFFFu, new FixtureModel(model));
}

// Adds a fixture bound to the model, with its elements, inside the caller's transaction, as
// the migration does.
inline Archive::ObjectPtr<Fixture> addFixtureOfModel(std::uint32_t modelId)
{
    Archive::ObjectPtr<Fixture> fixture(new Fixture);
    std::uint32_t id = 0xFFFFFFFFu;
    Archive::addObject(Fixture::ArrayId, id, fixture);
    fixture->initialiseFromModel(modelId);
    return fixture;
}

// A database with every array of a project, made current.
class ProjectFixtures : public ::testing::Test
{
protected:
    ProjectFixtures() : database(arrayInit) {}

    std::uint32_t addModel(const FixtureModel &model) { return addFixtureModel(model); }
    Archive::ObjectPtr<Fixture> addFixture(std::uint32_t modelId)
    {
        return addFixtureOfModel(modelId);
    }
    // A committed fixture of a new model with that geometry.
    Archive::ConstObjectPtr<Fixture> commitFixture(const Geometry &geometry, std::size_t hidden = 0)
    {
        Archive::EditContext edit(database.id);
        const std::uint32_t fixtureId =
            addFixture(addModel(modelWithGeometry(geometry, hidden)))->getObjectId();
        edit.commit();
        return Archive::get(Fixture::ArrayId, fixtureId);
    }

    ScopedProjectDatabase database;
};

} // namespace ModelTest
