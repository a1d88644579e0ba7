/*
 * Tests how the fixture library combines models from an open project database, templates, alias
 * files and custom fixture files with the models it loads from its system, user and downloads
 * folders. Each test gets a fresh fixture: the test folders hold one system dimmer definition, and
 * a scratch project database holds functions under ids that differ from the library's own function
 * indices. The checks cover which source answers a key look-up and how project function ids are
 * remapped onto library functions. They also cover how the separate custom and template model id
 * pools fill and empty, and which files are written, refused or deleted.
 * removeProjectAndAliasFixtureModels and deactivateProject are expected to bring back the state
 * loaded from the folders.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "fixture_library/fixture_library.h"
#include "library_test_support.h"
#include "model/fixtures/fixture_template.h"
#include "project_store/archive/database.h"
#include "support/file_bytes.h"
#include "support/qt_print.h"
#include "support/scratch_database.h"

using FixtureLibraryTypes::LibrarySource;
using LibTest::definition;
using LibTest::key;

namespace {

// A project database with the arrays the library reads: functions and fixture models.
class ProjectDatabase : public TestSupport::ScratchDatabase
{
public:
    // Builds the scratch database from the two-array table below. Its inherited id, used as
    // this->id, is what tests pass to the library and to the Archive calls.
    ProjectDatabase() : ScratchDatabase(rows, QStringLiteral("LibraryProject")) {}

    // Adds a function under a wanted object id, committed.
    void addFunction(std::uint32_t id, const QString &name)
    {
        // Adds inside an edit context and commits, so the function is in place before the library
        // reads it. The open-transaction test further down instead reads while its edit is still
        // uncommitted.
        Archive::EditContext edit(this->id);
        // The function must sit at exactly this id, because projectModel keys parameters by the
        // same numbers.
        std::uint32_t objectId = id;
        Archive::addObject(Function::ArrayId, objectId,
                           Archive::ObjectPtr<Archive::ObjectBase>(new Function(name, 1)),
                           this->id);
        edit.commit();
    }

    // Stores a clone of the model in the fixture model array and commits, so that
    // addFixtureModelsFromProject can find it later through the current database.
    void addModel(const FixtureModel &model)
    {
        Archive::EditContext edit(this->id);
        std::uint32_t objectId = 0xFFFFFFFFu;
        Archive::addObject(FixtureModel::ArrayId, objectId,
                           Archive::ObjectPtr<Archive::ObjectBase>(model.clone()), this->id);
        edit.commit();
    }

private:
    // Table of arrays handed to ScratchDatabase: a function array and a fixture model array,
    // followed by a closing row.
    static inline const Archive::ArrayInitialiser rows[] = {
        {1, 0x80000000u, QStringLiteral("function"), 1000},
        {34, 0x80000000u, QStringLiteral("fixture_model"), 40000},
        {0xFFFFFFFFu, 0, QString(), 0},
    };
};

// A model as a project holds it: parameters keyed by the project's function ids.
FixtureModel projectModel(const QString &name, const FixtureModelKey &k,
                          const std::vector<std::uint32_t> &functionIds = {},
                          const QUuid &uuid = QUuid())
{
    // Builds a one-element model with a parameter for each given project function id. The uuid
    // defaults to null; tests pass QUuid::createUuid() when the model needs an identity of its
    // own.
    FixtureModel m;
    m.spec.name = name;
    m.spec.key = k;
    m.spec.uuid = uuid;
    // Exactly one element is added, so parameterKeys can always read element 0.
    m.elements.emplace_back();
    for (std::uint32_t functionId : functionIds) {
        Parameter parameter;
        // The offset is the parameter count before this insertion, so ids {40, 41} get offsets 0
        // and 1.
        parameter.patchOffset = static_cast<std::uint16_t>(m.elements.back().parameters.size());
        m.elements.back().parameters.emplace(functionId, parameter);
    }
    return m;
}

// Collects the keys of element 0's parameters in the container's iteration order, and throws
// through at() if the model has no element. Tests compare these keys with library function indices
// to see how project ids were remapped.
std::vector<std::uint32_t> parameterKeys(const FixtureModel &model)
{
    std::vector<std::uint32_t> keys;
    for (const auto &parameter : model.elements.at(0).parameters)
        keys.push_back(parameter.first);
    return keys;
}

// Custom definition text for manufacturer 100 with a uuid line appended. Loaded from the user's
// custom folder, it shows up under key(100, 0xFFFF) until a project assigns it a model id.
QString customDefinition(const QString &name, const QUuid &uuid)
{
    return QString::fromUtf8(definition(name, 100, -1, 0))
           + QStringLiteral("uuid = %1\n").arg(uuid.toString());
}

class ProjectModels : public ::testing::Test
{
protected:
    // Writes one system dimmer definition (manufacturer 57, model 20, mode 0) and loads the
    // library from it. The load must report no messages, so every test starts with the system
    // entry at dimmerKey. Tests that write more files reload and replace library.
    void SetUp() override
    {
        systemPath = folders.write(folders.system(), QStringLiteral("fixtures/bm/dimmer.txt"),
                                   definition(QStringLiteral("Library Dimmer"), 57, 20, 0));
        library = folders.load();
        ASSERT_TRUE(folders.messages.isEmpty()) << folders.messages.join('\n').toStdString();
    }

    // Builds an alias of the system dimmer. Because manufacturerId and modelKey come from
    // dimmerKey, modelKey is 20 << 6 = 1280, which the written file shows as aliasid 57/1280.
    // Shape 1 is written as circular.
    FixtureLibraryTypes::FixtureAlias aliasOfDimmer(const QString &name, std::uint16_t width,
                                                    std::uint16_t height) const
    {
        FixtureLibraryTypes::FixtureAlias alias;
        alias.manufacturerId = dimmerKey.manufacturerId;
        alias.modelKey = dimmerKey.modelModeId;
        alias.name = name;
        alias.elementWidth = width;
        alias.elementHeight = height;
        alias.shape = 1;
        return alias;
    }

    // Model id 20 shifted left by 6 gives model key 1280, with the low bits left at 0 for mode 0.
    const FixtureModelKey dimmerKey = key(57, 20 << 6);
    LibTest::LibraryFolders folders;
    QString systemPath;
    // Replaced by tests that write extra files and reload.
    std::unique_ptr<FixtureLibrary> library;
    // Declared last, so it is constructed after the library and folders and destroyed before them.
    ProjectDatabase database;
};

TEST_F(ProjectModels, AProjectModelWinsWhileTheProjectIsOpenAndLosesWhenItCloses)
{
    // The project knows function 40 as Intensity. The library has to translate that id through the
    // committed database rather than treat 40 as its own index.
    database.addFunction(40, QStringLiteral("Intensity"));
    library->addFixtureModelFromProject(
        projectModel(QStringLiteral("Project Dimmer"), dimmerKey, {40}), database.id);

    // While the project model is present, it answers look-ups for the key ahead of the system
    // entry.
    EXPECT_EQ(FixtureLibraryTypes::Project, library->getSourceLibrary(dimmerKey));
    EXPECT_EQ(QStringLiteral("Project Dimmer"), library->getFixtureModel(dimmerKey)->spec.name);
    // The project's function id 40 is the library's "Intensity".
    EXPECT_EQ(std::vector<std::uint32_t>{LibTest::functionIndex(QStringLiteral("Intensity"))},
              parameterKeys(*library->getFixtureModel(dimmerKey)));
    // The file path is still the system file's, so the project copy keeps the path of the entry it
    // shadows.
    EXPECT_EQ(systemPath, library->getFixtureFilePath(dimmerKey));

    // Dropping the project models brings the system entry back as the answer.
    library->removeProjectAndAliasFixtureModels();
    EXPECT_EQ(FixtureLibraryTypes::SystemFolder, library->getSourceLibrary(dimmerKey));
    EXPECT_EQ(QStringLiteral("Library Dimmer"), library->getFixtureModel(dimmerKey)->spec.name);
}

TEST_F(ProjectModels, AProjectModelOfItsOwnIdentityIsASecondEntryThatGoesWithTheProject)
{
    const FixtureModelKey k = key(57, 30 << 6);
    // Database id 0 is passed. These models have no parameters, so no function needs looking up.
    library->addFixtureModelFromProject(projectModel(QStringLiteral("Only in project"), k), 0);
    // Same key as the system dimmer, but with a uuid of its own, so it is stored beside the system
    // entry rather than in its place.
    library->addFixtureModelFromProject(
        projectModel(QStringLiteral("Identified"), dimmerKey, {}, QUuid::createUuid()), 0);
    // Look-ups by key keep answering the library's own, earlier entry.
    EXPECT_EQ(QStringLiteral("Library Dimmer"), library->getFixtureModel(dimmerKey)->spec.name);
    int entries = 0;
    // forEachFixtureType visits entries, not distinct keys, so the count here is 2 for the one
    // key.
    library->forEachFixtureType([&](const FixtureModelKey &found, const FixtureModel &) {
        entries += found == dimmerKey ? 1 : 0;
    });
    EXPECT_EQ(2, entries);

    library->removeProjectAndAliasFixtureModels();
    entries = 0;
    library->forEachFixtureType([&](const FixtureModelKey &found, const FixtureModel &) {
        entries += found == dimmerKey ? 1 : 0;
    });
    EXPECT_EQ(1, entries);
    // The model whose key only the project had is removed as well.
    EXPECT_FALSE(library->hasFixtureModel(k));
}

TEST_F(ProjectModels, ATemplateModelWinsOverAProjectCopy)
{
    FixtureModel templated = projectModel(QStringLiteral("Template"), key(800, 64));
    // The template entry is added before the project copy of the same key 800/64.
    library->addFixtureModel(templated, FixtureLibraryTypes::Template);
    library->addFixtureModelFromProject(projectModel(QStringLiteral("Copy"), key(800, 64)), 0);
    // The reported source stays Template, yet isFixtureFromSource still finds a Project entry for
    // the key, so both are held.
    EXPECT_EQ(FixtureLibraryTypes::Template, library->getSourceLibrary(key(800, 64)));
    EXPECT_TRUE(library->isFixtureFromSource(key(800, 64), FixtureLibraryTypes::Project));
}

TEST_F(ProjectModels, AddingTheSameKeyTwiceReplacesTheProjectCopy)
{
    library->addFixtureModelFromProject(projectModel(QStringLiteral("First"), dimmerKey), 0);
    // The second add replaces the first project copy rather than stacking on it. After removal,
    // only the system entry is left.
    library->addFixtureModelFromProject(projectModel(QStringLiteral("Second"), dimmerKey), 0);
    EXPECT_EQ(QStringLiteral("Second"), library->getFixtureModel(dimmerKey)->spec.name);
    library->removeProjectAndAliasFixtureModels();
    EXPECT_EQ(QStringLiteral("Library Dimmer"), library->getFixtureModel(dimmerKey)->spec.name);
}

TEST_F(ProjectModels, FunctionsTheLibraryLacksAreAppendedButNotIndexedByName)
{
    // Appended functions are expected at indices starting from this count.
    const std::size_t functionCount = library->getFunctions().size();
    database.addFunction(40, QStringLiteral("Intensity"));
    database.addFunction(41, QStringLiteral("Laser Power"));
    // Intensity matches a library function by name; Laser Power does not and has to be appended.
    library->addFixtureModelFromProject(
        projectModel(QStringLiteral("Laser"), key(57, 31 << 6), {40, 41}), database.id);
    // Only the one unmatched function is appended.
    ASSERT_EQ(functionCount + 1, library->getFunctions().size());
    EXPECT_EQ(QStringLiteral("Laser Power"), library->getFunctions().back().name);
    // 0xFFFFFFFF is the answer expected for a name that is not in the by-name index.
    EXPECT_EQ(0xFFFFFFFFu, library->funcIdxFromString(QStringLiteral("Laser Power")));
    // The appended function lands at the old end, so its index is functionCount.
    const std::uint32_t laserIndex = static_cast<std::uint32_t>(functionCount);
    EXPECT_EQ((std::vector<std::uint32_t>{LibTest::functionIndex(QStringLiteral("Intensity")),
                                          laserIndex}),
              parameterKeys(*library->getFixtureModel(key(57, 31 << 6))));

    // A second model finds the appended function by its name.
    library->addFixtureModelFromProject(
        projectModel(QStringLiteral("Laser 2"), key(57, 32 << 6), {41}), database.id);
    // The count stays at functionCount + 1, so the second model adds no duplicate.
    EXPECT_EQ(functionCount + 1, library->getFunctions().size());
    EXPECT_EQ(std::vector<std::uint32_t>{laserIndex},
              parameterKeys(*library->getFixtureModel(key(57, 32 << 6))));
}

// The conversion adds its functions and its models in one transaction.
TEST_F(ProjectModels, FunctionsAreReadAsTheOpenTransactionSeesThem)
{
    // This edit is never committed, so the library has to read function 44 from inside the open
    // transaction.
    Archive::EditContext edit(database.id);
    std::uint32_t id = 44;
    Archive::addObject(
        Function::ArrayId, id,
        Archive::ObjectPtr<Archive::ObjectBase>(new Function(QStringLiteral("Pan"), 2)),
        database.id);
    // Function 45 does not exist: its parameter cannot be keyed and is left out.
    library->addFixtureModelFromProject(
        projectModel(QStringLiteral("Mover"), key(57, 33 << 6), {44, 45}), database.id);
    // The expected key list has a single entry, the library's Pan index for project id 44.
    EXPECT_EQ(std::vector<std::uint32_t>{LibTest::functionIndex(QStringLiteral("Pan"))},
              parameterKeys(*library->getFixtureModel(key(57, 33 << 6))));
}

TEST_F(ProjectModels, TheProjectsMissingModelsAreAdded)
{
    // Known has dimmerKey and no uuid; New has a key the library does not hold.
    database.addModel(projectModel(QStringLiteral("Known"), dimmerKey));
    database.addModel(projectModel(QStringLiteral("New"), key(57, 34 << 6)));
    // addFixtureModelsFromProject takes no database id, so the current database is set first.
    Archive::setCurrentDatabase(database.id);
    library->addFixtureModelsFromProject();
    // The model whose key already comes from a folder is not added. Only New becomes a Project
    // entry.
    EXPECT_EQ(FixtureLibraryTypes::SystemFolder, library->getSourceLibrary(dimmerKey));
    EXPECT_EQ(FixtureLibraryTypes::Project, library->getSourceLibrary(key(57, 34 << 6)));
}

TEST_F(ProjectModels, ModelIdPools)
{
    // Taking id 5 alone leaves 0 as the lowest free id.
    library->takeCustomModelId(5);
    EXPECT_EQ(0, library->getNextFreeCustomModelId());
    // Once 0 through 5 are all taken, the next free id is 6.
    for (std::uint16_t id = 0; id < 5; ++id)
        library->takeCustomModelId(id);
    EXPECT_EQ(6, library->getNextFreeCustomModelId());
    // The pools are separate.
    EXPECT_EQ(0, library->getNextFreeTemplateModelId());
    // Taking all 1024 template ids, 0 through 1023, leaves none free, which is reported as 0xFFFF.
    for (std::uint16_t id = 0; id < 1024; ++id)
        library->takeTemplateModelId(id);
    EXPECT_EQ(0xFFFF, library->getNextFreeTemplateModelId());
    // A model key holds no id above 1023.
    library->takeCustomModelId(1024);
    library->takeCustomModelId(0xFFFF);
    EXPECT_EQ(6, library->getNextFreeCustomModelId());

    // Removing project and alias models empties both pools.
    library->removeProjectAndAliasFixtureModels();
    EXPECT_EQ(0, library->getNextFreeCustomModelId());
    EXPECT_EQ(0, library->getNextFreeTemplateModelId());
}

// A custom project model takes its model id, and its library entry the key.
TEST_F(ProjectModels, ACustomProjectModelTakesItsIdAndKeysItsEntry)
{
    const QUuid uuid = QUuid::createUuid();
    // Writes a custom fixture whose uuid the project model below shares.
    folders.write(folders.user(), QStringLiteral("Fixtures/Custom/mine.txt"),
                  customDefinition(QStringLiteral("Mine"), uuid).toUtf8());
    library = folders.load();
    // A loaded custom fixture sits at model key 0xFFFF until it is assigned an id.
    ASSERT_TRUE(library->hasFixtureModel(key(100, 0xFFFF)));

    // A project model with the same uuid and model id 3 (3 << 6 = 192) replaces the unassigned
    // entry rather than sitting beside it.
    library->addFixtureModelFromProject(
        projectModel(QStringLiteral("Mine"), key(100, 3 << 6), {}, uuid), 0);
    EXPECT_FALSE(library->hasFixtureModel(key(100, 0xFFFF)));
    EXPECT_EQ(FixtureLibraryTypes::Project, library->getSourceLibrary(key(100, 3 << 6)));
    // Id 3 is now taken, but 0 is still the lowest free id.
    EXPECT_EQ(0, library->getNextFreeCustomModelId());
    library->takeCustomModelId(0);
    EXPECT_EQ(1, library->getNextFreeCustomModelId());
    library->takeCustomModelId(1);
    library->takeCustomModelId(2);
    // With 0 through 3 taken, the next free id is 4.
    EXPECT_EQ(4, library->getNextFreeCustomModelId());

    library->removeProjectAndAliasFixtureModels();
    // After removal, the custom file is served again from User at key 0xFFFF.
    EXPECT_EQ(FixtureLibraryTypes::User, library->getSourceLibrary(key(100, 0xFFFF)));
}

TEST_F(ProjectModels, ActivationHandsOutIdsInIdentityOrderAndDeactivationTakesThemBack)
{
    std::vector<QUuid> uuids{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    // Sorting fixes the order in which ids are expected: uuids[0] gets id 0, uuids[1] gets 1,
    // uuids[2] gets 2.
    std::sort(uuids.begin(), uuids.end());
    // Identity order differs from file order on purpose.
    folders.write(folders.user(), QStringLiteral("Fixtures/Custom/a.txt"),
                  customDefinition(QStringLiteral("Second"), uuids[1]).toUtf8());
    // b.txt holds First, the lowest uuid, so file order and identity order disagree.
    folders.write(folders.user(), QStringLiteral("Fixtures/Custom/b.txt"),
                  customDefinition(QStringLiteral("First"), uuids[0]).toUtf8());
    // The alias points at the system dimmer, 57/1280, and carries the highest uuid.
    folders.write(folders.user(), QStringLiteral("Aliases/alias.txt"),
                  QStringLiteral("fixture = Aliased\naliasid = 57/1280\nuuid = %1\n"
                                 "dimensions = 8x8\nshape = circular\n")
                      .arg(uuids[2].toString())
                      .toUtf8());
    // A library fixture type with a uuid of its own keeps its key throughout.
    folders.write(folders.system(), QStringLiteral("fixtures/bm/identified.txt"),
                  definition(QStringLiteral("Identified"), 57, 21, 0,
                             QStringLiteral("uuid = %1\n").arg(QUuid::createUuid().toString())));
    // Reloads so the library sees the custom, alias and identified files written above.
    library = folders.load();
    ASSERT_TRUE(folders.messages.isEmpty()) << folders.messages.join('\n').toStdString();
    // activateProject works on the current database, which is set here.
    Archive::setCurrentDatabase(database.id);

    // Custom fixtures and the alias get ids 0, 1 and 2 by sorted uuid, so First, Second and
    // Aliased move to 100/0, 100/64 and 100/128.
    library->activateProject();
    EXPECT_EQ(QStringLiteral("First"), library->getFixtureModel(key(100, 0 << 6))->spec.name);
    EXPECT_EQ(QStringLiteral("Second"), library->getFixtureModel(key(100, 1 << 6))->spec.name);
    EXPECT_EQ(QStringLiteral("Aliased"), library->getFixtureModel(key(100, 2 << 6))->spec.name);
    // The model's own spec.key is updated too, not just the key it is stored under.
    EXPECT_EQ(key(100, 2 << 6), library->getFixtureModel(key(100, 2 << 6))->spec.key);
    // Three ids are taken, so 3 is next.
    EXPECT_EQ(3, library->getNextFreeCustomModelId());
    // The system fixture with a uuid is not renumbered into the custom pool.
    EXPECT_TRUE(library->hasFixtureModel(key(57, 21 << 6)));

    // Deactivation is expected to undo every assignment that activation made.
    library->deactivateProject();
    for (std::uint16_t id = 0; id < 3; ++id)
        EXPECT_FALSE(library->hasFixtureModel(key(100, id << 6))) << id;
    int unassigned = 0;
    // Every manufacturer-100 entry is back at 0xFFFF, both in the look-up key and in the model's
    // spec.
    library->forEachFixtureType([&](const FixtureModelKey &k, const FixtureModel &model) {
        if (k.manufacturerId == 100) {
            EXPECT_EQ(0xFFFF, k.modelModeId);
            EXPECT_EQ(0xFFFF, model.spec.key.modelModeId);
            ++unassigned;
        }
    });
    EXPECT_EQ(3, unassigned);
    // All three ids are handed back to the pool.
    EXPECT_EQ(0, library->getNextFreeCustomModelId());
    EXPECT_TRUE(library->hasFixtureModel(key(57, 21 << 6)));
}

// ---------------------------------------------------------------------------------------
// Aliases

TEST_F(ProjectModels, AnAliasFileTakesAFreeNameAndItsLinesInOrder)
{
    // A file already holds the name derived from My Alias, so the new alias must choose another
    // name.
    const QString taken = folders.write(folders.user(), QStringLiteral("Aliases/my_alias.txt"),
                                        QByteArray("// someone else's\n"));
    FixtureLibraryTypes::FixtureAlias alias = aliasOfDimmer(QStringLiteral("My Alias"), 16, 8);
    QString error;
    // addFixtureAlias fills aliasId and identity into the alias passed in, and leaves error empty
    // on success.
    ASSERT_TRUE(library->addFixtureAlias(alias, error)) << error.toStdString();
    EXPECT_EQ(QString(), error);
    EXPECT_EQ(QStringLiteral("57/1280"), alias.aliasId);
    ASSERT_FALSE(alias.identity.isNull());

    // The free name is the base name with (1) appended.
    const QString path = folders.user() + QStringLiteral("/Aliases/my_alias(1).txt");
    // Lines are written in a fixed order: fixture, aliasid, uuid, dimensions as width x height,
    // then shape.
    const QString expected = QStringLiteral("fixture = My Alias\naliasid = 57/1280\nuuid = %1\n"
                                            "dimensions = 16x8\nshape = circular\n")
                                 .arg(alias.identity.toString());
    EXPECT_EQ(expected, QString::fromUtf8(TestFiles::readFile(path)));
    // The file that already held the name is left as it was.
    EXPECT_EQ(QByteArray("// someone else's\n"), TestFiles::readFile(taken));

    // The first alias takes custom model id 0 under manufacturer 100.
    const FixtureModelKey aliasKey = key(100, 0 << 6);
    ASSERT_TRUE(library->hasFixtureModel(aliasKey));
    EXPECT_EQ(FixtureLibraryTypes::Alias, library->getSourceLibrary(aliasKey));
    EXPECT_EQ(QStringLiteral("My Alias"), library->getFixtureModel(aliasKey)->spec.name);
    EXPECT_EQ(16, library->getFixtureModel(aliasKey)->spec.elementDimensionX);
    // The stored path is the absolute form of the written file.
    EXPECT_EQ(QFileInfo(path).absoluteFilePath(), library->getFixtureFilePath(aliasKey));

    // What was written loads again.
    auto reloaded = folders.load();
    // A fresh load puts the alias at the unassigned key 0xFFFF, as custom entries are before
    // activation.
    EXPECT_EQ(QStringLiteral("My Alias"), reloaded->getFixtureModel(key(100, 0xFFFF))->spec.name);
}

TEST_F(ProjectModels, AnAliasOfACustomFixtureOrOfNothingIsRefused)
{
    // Each case pairs an alias source with the exact error expected. Manufacturer 100 is refused
    // as custom, and 57/4032 (63 << 6) names no loaded fixture.
    const struct
    {
        std::uint16_t manufacturer;
        std::uint16_t modelKey;
        const char *error;
    } cases[] = {
        {100, 64, "Cannot create an alias of a custom fixture."},
        {57, 63 << 6, "Failed to locate original fixture personality"},
    };
    for (const auto &c : cases) {
        FixtureLibraryTypes::FixtureAlias alias;
        alias.manufacturerId = c.manufacturer;
        alias.modelKey = c.modelKey;
        alias.name = QStringLiteral("Refused");
        QString error;
        EXPECT_FALSE(library->addFixtureAlias(alias, error));
        EXPECT_EQ(QString::fromLatin1(c.error), error);
    }
    // A refused alias writes no file and takes no model id.
    EXPECT_FALSE(QFileInfo::exists(folders.user() + QStringLiteral("/Aliases/refused.txt")));
    EXPECT_EQ(0, library->getNextFreeCustomModelId());
}

TEST_F(ProjectModels, EditingAnAliasRewritesItsFileWithItsOwnIdAndIdentity)
{
    FixtureLibraryTypes::FixtureAlias alias = aliasOfDimmer(QStringLiteral("Before"), 4, 4);
    QString error;
    ASSERT_TRUE(library->addFixtureAlias(alias, error));
    const QUuid identity = alias.identity;

    FixtureLibraryTypes::FixtureAlias edited;
    // The edit addresses the alias by its assigned key 100/0 and leaves aliasId and identity
    // unset; editFixtureAlias fills both from the stored alias.
    edited.manufacturerId = 100;
    edited.modelKey = 0 << 6;
    edited.name = QStringLiteral("After");
    edited.elementWidth = 2; // kept within 4..1024 as the model keeps it
    edited.elementHeight = 12;
    edited.shape = 1;
    library->editFixtureAlias(edited);
    EXPECT_EQ(QStringLiteral("57/1280"), edited.aliasId);
    EXPECT_EQ(identity, edited.identity);
    EXPECT_EQ(QStringLiteral("After"), library->getFixtureModel(key(100, 0))->spec.name);
    // Width 2 is written as 4, and the file keeps its first name before.txt although the alias
    // name changed.
    const QString expected = QStringLiteral("fixture = After\naliasid = 57/1280\nuuid = %1\n"
                                            "dimensions = 4x12\nshape = circular\n")
                                 .arg(identity.toString());
    EXPECT_EQ(expected, QString::fromUtf8(TestFiles::readFile(
                            folders.user() + QStringLiteral("/Aliases/before.txt"))));
}

// ---------------------------------------------------------------------------------------
// Custom fixtures

TEST_F(ProjectModels, ACustomFixtureOfAStandardFixtureCommentsItsIdentityOut)
{
    FixtureLibraryTypes::CustomFixtureInfo info;
    info.copiedKey = dimmerKey;
    info.name = QStringLiteral("My Dimmer");
    info.fileName = QStringLiteral("my_dimmer.txt");
    // Output parameter; on success it receives the new model key.
    std::uint16_t newModelKey = 0;
    QString error;
    ASSERT_TRUE(library->addCustomFixture(info, newModelKey, error)) << error.toStdString();
    // The first custom fixture takes id 0, so its key is 0 << 6.
    EXPECT_EQ(0 << 6, newModelKey);

    const QString path = folders.user() + QStringLiteral("/Fixtures/Custom/my_dimmer.txt");
    const QString text = QString::fromUtf8(TestFiles::readFile(path));
    // The definition text the system dimmer was written from, used as the base of the expected
    // copy.
    const QString original =
        QString::fromUtf8(definition(QStringLiteral("Library Dimmer"), 57, 20, 0));
    QString expected = original;
    // The copy takes the new name and manufacturer 100, and keeps the original name and ids only
    // as // comment lines.
    expected.replace(
        QStringLiteral("fixture = Library Dimmer\nmanuid = 57\nmodelid = 20\nmodeid = 0\n"),
        QStringLiteral("fixture = My Dimmer\n//fixture = Library Dimmer\n"
                       "manuid = 100\n//manuid = 57\n//modelid = 20\n//modeid = 0\n"));
    // A uuid is generated for the copy and written as the file's last line.
    const QUuid uuid = library->getFixtureModel(key(100, 0))->spec.uuid;
    expected += QStringLiteral("uuid = %1\n").arg(uuid.toString());
    EXPECT_EQ(expected, text);
    EXPECT_EQ(FixtureLibraryTypes::User, library->getSourceLibrary(key(100, 0)));
    EXPECT_EQ(QStringLiteral("My Dimmer"), library->getFixtureModel(key(100, 0))->spec.name);

    // The new file loads as a custom fixture of that identity.
    auto reloaded = folders.load();
    // Reloaded, the copy is an unassigned custom fixture with the uuid written above.
    ASSERT_TRUE(reloaded->hasFixtureModel(key(100, 0xFFFF)));
    EXPECT_EQ(uuid, reloaded->getFixtureModel(key(100, 0xFFFF))->spec.uuid);
}

TEST_F(ProjectModels, ACustomFixtureOfACustomFixtureDropsOnlyACrLfUuidLine)
{
    // The source's uuid line ends in CRLF in one case and LF in the other. Each case gives the
    // number of uuid lines expected in the copy, including the one the copy adds.
    const struct
    {
        const char *lineEnd;
        int uuidLines;
    } cases[] = {{"\r\n", 1}, {"\n", 2}};
    int fileNumber = 0;
    for (const auto &c : cases) {
        // Each case gets its own folders, so each copy is made from a library holding only its own
        // original.
        LibTest::LibraryFolders own;
        QString source = QString::fromUtf8(definition(QStringLiteral("Original"), 100, -1, 0));
        source += QStringLiteral("uuid = %1%2")
                      .arg(QUuid::createUuid().toString(), QString::fromLatin1(c.lineEnd));
        own.write(own.user(), QStringLiteral("Fixtures/Custom/original.txt"), source.toUtf8());
        auto customLibrary = own.load();
        FixtureLibraryTypes::CustomFixtureInfo info;
        info.copiedKey = key(100, 0xFFFF);
        info.name = QStringLiteral("Copy");
        // Distinct file names keep the cases from colliding on the target name.
        info.fileName = QStringLiteral("copy%1.txt").arg(++fileNumber);
        std::uint16_t newModelKey = 0;
        QString error;
        ASSERT_TRUE(customLibrary->addCustomFixture(info, newModelKey, error))
            << error.toStdString();
        const QString text = QString::fromUtf8(
            TestFiles::readFile(own.user() + QStringLiteral("/Fixtures/Custom/") + info.fileName));
        // CRLF leaves one uuid line, the new one, because the source's line is dropped. LF leaves
        // two, because the source's line is kept as well.
        EXPECT_EQ(c.uuidLines, text.count(QStringLiteral("uuid =")));
        EXPECT_TRUE(text.startsWith(QStringLiteral("fixture = Copy\n//fixture = Original\n")));
    }
}

TEST_F(ProjectModels, CustomFixtureFailures)
{
    // This download lacks a modelid line, and the Odd entry below points to it.
    const QString noModelId =
        folders.write(folders.downloads(), QStringLiteral("fixtures/bm/nomodel.txt"),
                      QByteArray("fixture = Odd\nmanuid = 57\nmodeid = 0\n"));
    FixtureModel odd = projectModel(QStringLiteral("Odd"), key(57, 40 << 6));
    // Registers Odd with that file as its path, bypassing a load.
    library->addFixtureModel(odd, FixtureLibraryTypes::Downloads, noModelId);
    FixtureModel notes = projectModel(QStringLiteral("Notes"), key(57, 41 << 6));
    // Notes points to a file with an .md extension.
    library->addFixtureModel(notes, FixtureLibraryTypes::Downloads,
                             folders.write(folders.downloads(), QStringLiteral("fixtures/bm/x.md"),
                                           QByteArray("fixture = Notes\n")));
    // Gone points to a path that was never written.
    library->addFixtureModel(projectModel(QStringLiteral("Gone"), key(57, 42 << 6)),
                             FixtureLibraryTypes::Downloads,
                             folders.downloads() + QStringLiteral("/fixtures/bm/gone.txt"));
    // This key exists only as a project model.
    library->addFixtureModelFromProject(projectModel(QStringLiteral("Proj"), key(57, 43 << 6)), 0);
    // Occupies the target name used by the first case.
    folders.write(folders.user(), QStringLiteral("Fixtures/Custom/taken.txt"), QByteArray("x"));

    // Each case fails at a different check. The first copies the valid system dimmer, so only the
    // name clash can fail it.
    const struct
    {
        FixtureModelKey copied;
        const char *fileName;
        QString error;
    } cases[] = {
        {dimmerKey, "taken.txt",
         QStringLiteral("The custom fixture could not be saved as a file with the same name "
                        "already exists (taken.txt)")},
        {key(57, 50 << 6), "a.txt",
         QStringLiteral("Failed to locate original fixture personality")},
        {key(57, 43 << 6), "b.txt",
         QStringLiteral("It is not possible to create a custom fixture from a fixture that only "
                        "exists in the project")},
        {key(57, 41 << 6), "c.txt", QStringLiteral("Fixture file has an unrecognised extension")},
        {key(57, 42 << 6), "d.txt",
         QStringLiteral("Fixture file doesn't exist or failed to open it for reading")},
        {key(57, 40 << 6), "e.txt", QStringLiteral("No model id was found in the fixture Odd")},
    };
    for (const auto &c : cases) {
        FixtureLibraryTypes::CustomFixtureInfo info;
        info.copiedKey = c.copied;
        info.name = QStringLiteral("New");
        info.fileName = QString::fromLatin1(c.fileName);
        // The sentinel shows that newModelKey is left untouched on failure.
        std::uint16_t newModelKey = 0x1234;
        QString error;
        EXPECT_FALSE(library->addCustomFixture(info, newModelKey, error)) << c.fileName;
        EXPECT_EQ(c.error, error);
        EXPECT_EQ(0x1234, newModelKey);
    }
    // No model id was taken by a failure.
    EXPECT_EQ(0, library->getNextFreeCustomModelId());
}

// ---------------------------------------------------------------------------------------
// Removal

TEST_F(ProjectModels, RemovingFixtureTypes)
{
    // The downloaded file gets a manufacturer folder of its own, which the test expects to vanish
    // with it.
    const QString downloaded =
        folders.write(folders.downloads(), QStringLiteral("fixtures/acme/spot.txt"),
                      definition(QStringLiteral("Downloaded"), 57, 22, 0));
    library = folders.load();
    library->addFixtureModelFromProject(projectModel(QStringLiteral("Proj"), key(57, 43 << 6)), 0);
    // The template entry has no file on disk.
    library->addFixtureModel(projectModel(QStringLiteral("Tmpl"), key(800, 64)),
                             FixtureLibraryTypes::Template);

    // Only the downloaded fixture is removable. Installed, project-only and template entries
    // return errors, and an unknown key returns false with no error.
    const struct
    {
        FixtureModelKey key;
        bool removed;
        QString error;
    } cases[] = {
        {dimmerKey, false,
         QStringLiteral("Cannot remove fixture Library Dimmer from the installed library")},
        {key(57, 43 << 6), false,
         QStringLiteral("Cannot remove fixture Proj that only exists in the project")},
        {key(800, 64), false, QStringLiteral("Fixture file  doesn't exist")},
        {key(57, 60 << 6), false, QString()},
        {key(57, 22 << 6), true, QString()},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_EQ(c.removed, library->removeFixture(c.key, error)) << c.key.modelModeId;
        EXPECT_EQ(c.error, error);
    }
    EXPECT_FALSE(library->hasFixtureModel(key(57, 22 << 6)));
    // Removal deletes the file as well as the entry.
    EXPECT_FALSE(QFileInfo::exists(downloaded));
    // The manufacturer folder went with its last file.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(downloaded).absolutePath()));
    // The installed system file is never deleted.
    EXPECT_TRUE(QFileInfo::exists(systemPath));
}

TEST_F(ProjectModels, RemovingAManufacturersFixtureTypesKeepsTheInstalledOnes)
{
    const QString first = folders.write(folders.downloads(), QStringLiteral("fixtures/bm/one.txt"),
                                        definition(QStringLiteral("One"), 57, 22, 0));
    const QString second = folders.write(folders.downloads(), QStringLiteral("fixtures/bm/two.txt"),
                                         definition(QStringLiteral("Two"), 57, 23, 0));
    // Maps manufacturer id 57 to a name, which appears in the error message.
    folders.write(folders.system(), QStringLiteral("fixtures/manufacturers.txt"),
                  QByteArray("Brightmoor = 57\n"));
    library = folders.load();

    QString error;
    // A model key of 0xFFFF stands for all of manufacturer 57's fixture types. The call fails
    // because the system dimmer cannot go, yet both downloads are removed.
    EXPECT_FALSE(library->removeFixtures(key(57, 0xFFFF), error));
    EXPECT_EQ(QStringLiteral("It was not possible to remove all fixtures belonging to Brightmoor"),
              error);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(library->hasFixtureModel(dimmerKey));
    EXPECT_FALSE(library->hasFixtureModel(key(57, 22 << 6)));

    // A single fixture type goes through removeFixture.
    error.clear();
    // Passing a full key gives removeFixture's own error.
    EXPECT_FALSE(library->removeFixtures(dimmerKey, error));
    EXPECT_EQ(QStringLiteral("Cannot remove fixture Library Dimmer from the installed library"),
              error);
}

// ---------------------------------------------------------------------------------------
// Templates

TEST_F(ProjectModels, ATemplateRepeatsTheBaseElementOverItsArray)
{
    FixtureTemplateParameters parameters;
    parameters.baseKey = dimmerKey;
    parameters.name = QStringLiteral("Dimmer Row");
    parameters.elementWidth = 2;
    parameters.elementHeight = 1;
    parameters.horizontalSpacing = 1;
    // A 3 x 1 array of 3 elements flowing in rows.
    parameters.arrayParameters.setDimensions(3, 1);
    parameters.arrayParameters.setCount(3);
    parameters.arrayParameters.setFlowDirection(FlowRows);
    // Each element gets 3 channels, although the base dimmer's footprint is one channel.
    parameters.channelsPerElement = 3;
    parameters.patchPointMode = 0;
    // Two elements per part, so 3 elements make two parts.
    parameters.elementsPerPart = 2;
    ASSERT_TRUE(library->addFixtureModelFromTemplate(parameters));

    // The first template id is 0, so the key is 800/0.
    const FixtureModel *model = library->getFixtureModel(key(800, 0 << 6));
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(FixtureLibraryTypes::Template, library->getSourceLibrary(key(800, 0)));
    EXPECT_EQ(QStringLiteral("Dimmer Row"), model->spec.name);
    EXPECT_FALSE(model->spec.uuid.isNull());
    EXPECT_EQ(4, model->spec.elementDimensionX); // kept within 4..1024
    ASSERT_EQ(3u, model->elements.size());
    // Steps of (spacing + width) / width in 16.16 fixed point.
    const std::vector<FixtureModelSpec::GeometryPoint> geometry{{0, 0}, {98304, 0}, {196608, 0}};
    EXPECT_EQ(geometry, model->spec.geometry);
    // Elements 0 and 1 fill part 0; element 2 starts part 1.
    const std::vector<PatchPointType> parts{0, 0, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        const FixtureModelElement &element = model->elements[i];
        EXPECT_EQ(QStringLiteral("Library Dimmer"), element.name);
        ASSERT_EQ(1u, element.patchPoints.size());
        EXPECT_EQ(parts[i], element.patchPoints.front().patchPointType);
        EXPECT_EQ(3, element.patchPoints.front().channelCount);
        // Channels past the base footprint of one are constant.
        ASSERT_EQ(2u, element.constantChannels.size());
        // With 3 channels over a footprint of 1, channels 1 and 2 are the constant ones.
        EXPECT_EQ(1, element.constantChannels[0].channel);
        EXPECT_EQ(2, element.constantChannels[1].channel);
    }
    // Parts are named from 1: part 0 is Part 1 and part 1 is Part 2.
    EXPECT_EQ((FixtureModel::PatchPointNames{{0, QStringLiteral("Part 1")},
                                             {1, QStringLiteral("Part 2")}}),
              model->patchPointNames);
}

TEST_F(ProjectModels, ATemplateOfPatchModeTwoFailsAndKeepsItsId)
{
    FixtureTemplateParameters parameters;
    parameters.baseKey = dimmerKey;
    parameters.patchPointMode = 2;
    EXPECT_FALSE(library->addFixtureModelFromTemplate(parameters));
    // The failed mode-2 template still leaves id 0 taken, so 1 is next.
    EXPECT_EQ(1, library->getNextFreeTemplateModelId());

    // A base key that no library entry has.
    parameters.baseKey = key(57, 63 << 6);
    parameters.patchPointMode = 0;
    EXPECT_FALSE(library->addFixtureModelFromTemplate(parameters));
    parameters.baseKey = dimmerKey;
    // A width of 0 with the valid base also fails.
    parameters.elementWidth = 0;
    EXPECT_FALSE(library->addFixtureModelFromTemplate(parameters));
    // These later failures leave the next free template id at 1.
    EXPECT_EQ(1, library->getNextFreeTemplateModelId());
}

} // namespace
