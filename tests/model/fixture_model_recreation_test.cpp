/*
 * Tests recreateFixtureModels, which turns the spec, patch-point-name and element tables of an old
 * archive into FixtureModel objects in a project database. Fixtures whose specs share a
 * manufacturer-and-model key share one model, whatever the spec's name. FakeFixtures supplies each
 * fixture's element ids and patch map, and records the model id given to each fixture and the
 * index given to each fixture element. The tables run at version 61 and are left untouched at 62.
 * A failed fixture lookup ends the run with an archive_exception.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "model/fixtures/fixture_model_recreation.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"

#include "model_test_support.h"

using namespace ModelTest;

namespace {

// The fixtures and fixture elements of an old archive, as the fixtures' side would hand
// them over.
class FakeFixtures : public LegacyFixtureLinks
{
public:
    // A fixture's parts as the old archive held them, plus the model id it is given, which stays
    // 0xFFFFFFFF until the recreation sets it.
    struct Fixture
    {
        FixtureParts parts;
        std::uint32_t modelId = 0xFFFFFFFFu;
    };

    // An unknown fixture id throws a FindError carrying that id; the error test relies on this.
    FixtureParts takeFixture(std::uint32_t fixtureId) override
    {
        const auto it = fixtures.find(fixtureId);
        if (it == fixtures.end())
            throw Archive::archive_exception(Archive::FindError, fixtureId, 2, 0);
        return it->second.parts;
    }
    void setFixtureModelId(std::uint32_t fixtureId, std::uint32_t modelId) override
    {
        // at() throws std::out_of_range for a fixture that was never added.
        fixtures.at(fixtureId).modelId = modelId;
    }
    void setModelElementId(std::uint32_t fixtureElementId, std::uint16_t index) override
    {
        // A second call for the same element overwrites the index.
        modelElementIds[fixtureElementId] = index;
    }

    std::map<std::uint32_t, Fixture> fixtures;
    std::map<std::uint32_t, std::uint16_t> modelElementIds; // by fixture element id
};

struct LegacyTables
{
    std::map<std::uint32_t, FixtureModelSpec> specs;
    std::map<std::uint32_t, FixtureModel::PatchPointNames> names;
    std::map<std::uint32_t, FixtureModelElement> elements;

    // The first test expects these maps to be empty after the run, so the view handed over must
    // reach these maps themselves.
    LegacyFixtureModelTables view() { return {specs, names, elements}; }
    bool empty() const { return specs.empty() && names.empty() && elements.empty(); }
};

FixtureModelSpec spec(std::uint16_t manufacturer, std::uint16_t model, const char *name)
{
    // Every spec gets the same RDM keys and geometry, so specs differ only by key and name.
    FixtureModelSpec s;
    s.key = {manufacturer, model};
    s.name = QString::fromLatin1(name);
    s.rdmKeys = {RDMKey(1, 2, 3)};
    s.geometry = {{0, 0}, {65536, 0}};
    return s;
}

FixtureModelElement element(const char *name, std::uint16_t index)
{
    FixtureModelElement e;
    e.name = QString::fromLatin1(name);
    // The given index (7 in every call) lets the tests see that the recreation renumbers elements.
    e.index = index;
    e.patchPoints = {{PatchPoint::Fixture, 1}};
    return e;
}

class FixtureModelRecreation : public ::testing::Test
{
protected:
    FixtureModelRecreation() : database(arrays()) {}

    static const Archive::ArrayInitialiser *arrays()
    {
        // One array row for fixture models, then a row with id 0xFFFFFFFF that ends the table.
        static const Archive::ArrayInitialiser rows[] = {
            {34, 0x80000000u, QStringLiteral("fixture_model"), 40000},
            {0xFFFFFFFFu, 0, QString(), 0},
        };
        return rows;
    }

    // Two fixtures of one type (4 and 9) and one of another (6).
    void fillOldArchive()
    {
        tables.specs = {
            {4, spec(10, 64, "Bar")}, {9, spec(10, 64, "Other name")}, {6, spec(11, 0, "Par")}};
        tables.names = {{4, {{1, QStringLiteral("Head")}}}, {9, {{1, QStringLiteral("Unused")}}}};
        tables.elements = {{40, element("a", 7)}, {41, element("b", 7)}, {90, element("x", 7)},
                           {91, element("y", 7)}, {92, element("z", 7)}, {60, element("p", 7)}};
        // Fixture 4 has elements 40 and 41 and a two-entry patch map; fixture 9 has three elements
        // and no patch map.
        fixtures.fixtures[4].parts = {{40, 41}, {PatchMapEntry(1, 1), PatchMapEntry(0, 0)}};
        fixtures.fixtures[9].parts = {{90, 91, 92}, {}};
        fixtures.fixtures[6].parts = {{60, 61}, {}}; // 61 lost its model element
    }

    Archive::ConstObjectPtr<FixtureModel> model(std::uint32_t id) const
    {
        // Reads a model from this test's database by id.
        return Archive::get(FixtureModel::ArrayId, id, database.id);
    }

    ScopedProjectDatabase database;
    LegacyTables tables;
    FakeFixtures fixtures;
};

TEST_F(FixtureModelRecreation, FixturesOfOneTypeShareOneModel)
{
    fillOldArchive();
    {
        Archive::EditContext edit(database.id);
        // Version 61 is old enough for the recreation to run; the edit context is committed so the
        // new models can be read back.
        recreateFixtureModels(61, database.id, tables.view(), fixtures);
        edit.commit();
    }
    EXPECT_TRUE(tables.empty());
    // One model for key (10,64), shared by fixtures 4 and 9, and one for key (11,0), used by
    // fixture 6.
    EXPECT_EQ(2u, Archive::getArrayObjectCount(FixtureModel::ArrayId, database.id));

    // Fixture 4 comes first: its spec, elements, patch map and names make the model.
    const std::uint32_t shared = fixtures.fixtures[4].modelId;
    EXPECT_EQ(shared, fixtures.fixtures[9].modelId);
    const Archive::ConstObjectPtr<FixtureModel> bar = model(shared);
    ASSERT_TRUE(bar.hasObject());
    EXPECT_EQ(spec(10, 64, "Bar"), bar->spec);
    ASSERT_EQ(2u, bar->elements.size());
    EXPECT_EQ(QStringLiteral("a"), bar->elements[0].name);
    EXPECT_EQ(QStringLiteral("b"), bar->elements[1].name);
    // The elements stored with index 7 are renumbered by position, 0 and 1.
    EXPECT_EQ(0, bar->elements[0].index);
    EXPECT_EQ(1, bar->elements[1].index);
    EXPECT_EQ((std::vector<PatchMapEntry>{PatchMapEntry(1, 1), PatchMapEntry(0, 0)}),
              bar->patchMap);
    EXPECT_EQ((FixtureModel::PatchPointNames{{1, QStringLiteral("Head")}}), bar->patchPointNames);

    // Fixture 9 lists three elements; only the pairs up to the model's two are numbered.
    const std::map<std::uint32_t, std::uint16_t> numbered = {{40, 0}, {41, 1}, {90, 0},
                                                             {91, 1}, {60, 0}, {61, 1}};
    // Element 92 gets no index, but 61, whose model element is missing, still gets index 1.
    EXPECT_EQ(numbered, fixtures.modelElementIds);

    // A model element lost from the archive leaves a cleaned element in its place.
    const Archive::ConstObjectPtr<FixtureModel> par = model(fixtures.fixtures[6].modelId);
    ASSERT_TRUE(par.hasObject());
    EXPECT_NE(shared, par.objectId());
    ASSERT_EQ(2u, par->elements.size());
    EXPECT_EQ(QStringLiteral("p"), par->elements[0].name);
    FixtureModelElement cleaned;
    cleaned.index = 1;
    EXPECT_EQ(cleaned, par->elements[1]);
    // Fixture 6 has no entry in the names table, so its model has no patch point names.
    EXPECT_TRUE(par->patchPointNames.empty());
}

TEST_F(FixtureModelRecreation, NewerArchivesAreLeftAlone)
{
    fillOldArchive();
    const std::map<std::uint32_t, FixtureModelSpec> specs = tables.specs;
    {
        Archive::EditContext edit(database.id);
        // At version 62 nothing is read or removed, no model is made and the fixtures keep their
        // unset model ids.
        recreateFixtureModels(62, database.id, tables.view(), fixtures);
        edit.commit();
    }
    EXPECT_EQ(specs, tables.specs);
    EXPECT_EQ(2u, tables.names.size());
    EXPECT_EQ(6u, tables.elements.size());
    EXPECT_EQ(0u, Archive::getArrayObjectCount(FixtureModel::ArrayId, database.id));
    EXPECT_EQ(0xFFFFFFFFu, fixtures.fixtures[4].modelId);
    EXPECT_TRUE(fixtures.modelElementIds.empty());
}

TEST_F(FixtureModelRecreation, ADatabaseErrorEndsTheRunAndKeepsTheTables)
{
    fillOldArchive();
    fixtures.fixtures.erase(6); // the first fixture in id order is missing
    Archive::EditContext edit(database.id);
    try {
        // takeFixture(6) throws, and the exception leaves recreateFixtureModels uncaught.
        recreateFixtureModels(40, database.id, tables.view(), fixtures);
        ADD_FAILURE() << "no error for a missing fixture";
    } catch (const Archive::archive_exception &e) {
        EXPECT_EQ(Archive::FindError, e.code());
        EXPECT_EQ(6u, e.objectId());
    }
    // The specs and elements tables still hold all their rows after the error.
    EXPECT_EQ(3u, tables.specs.size());
    EXPECT_EQ(6u, tables.elements.size());
}

} // namespace
