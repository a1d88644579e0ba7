/*
 * Checks how the fixture library stores types by key, source and identity: adding, replacing and
 * removing entries, the source reported for a key, lookup by RDM key and the list of manufacturers
 * that have types. The store fixture builds a library over empty temporary folders without loading
 * them, so no manufacturer names exist and unknown ids get a generated name. The manufacturer test
 * writes its own lists and loads them twice, once with system types and once with user types.
 */
#include <gtest/gtest.h>

#include "fixture_library/fixture_library.h"
#include "library_test_support.h"
#include "support/qt_print.h"

using LibTest::key;

namespace {

// Gives the type one empty element; ReplacingAndRemoving clears it to get a type that replace
// refuses.
FixtureModel model(const QString &name, const FixtureModelKey &k, const QUuid &uuid = QUuid())
{
    FixtureModel m;
    m.spec.name = name;
    m.spec.key = k;
    m.spec.uuid = uuid;
    m.elements.emplace_back();
    return m;
}

class FixtureLibraryStore : public ::testing::Test
{
protected:
    // Uses folders in the initialiser, which works because folders is declared before library and
    // so is constructed first.
    FixtureLibraryStore() : library(folders.system(), folders.user(), folders.downloads()) {}

    LibTest::LibraryFolders folders{false};
    FixtureLibrary library;
};

TEST_F(FixtureLibraryStore, AModelWithAUuidMakesASecondEntryForItsKey)
{
    const FixtureModelKey k = key(57, 64);
    library.addFixtureModel(model(QStringLiteral("Plain"), k), FixtureLibraryTypes::SystemFolder,
                            QStringLiteral("/a.txt"));
    const QUuid uuid = QUuid::createUuid();
    library.addFixtureModel(model(QStringLiteral("Identified"), k, uuid), FixtureLibraryTypes::User,
                            QStringLiteral("/b.txt"));
    // The plain entry from the system folder stays the one found by key; the identified entry
    // lives beside it, so iteration visits two.
    EXPECT_EQ(QStringLiteral("Plain"), library.getFixtureModel(k)->spec.name);
    EXPECT_EQ(FixtureLibraryTypes::SystemFolder, library.getSourceLibrary(k));
    int entries = 0;
    library.forEachFixtureType(
        [&entries](const FixtureModelKey &, const FixtureModel &) { ++entries; });
    EXPECT_EQ(2, entries);

    // Found by its identity, the second entry takes a further source.
    EXPECT_TRUE(library.addOrReplaceFixtureModel(model(QStringLiteral("Again"), k, uuid),
                                                 FixtureLibraryTypes::User));
    // Removal by identity with NoSource takes the identified entry and leaves the plain one.
    EXPECT_TRUE(
        library.removeFixtureModel(model(QString(), k, uuid), FixtureLibraryTypes::NoSource));
    EXPECT_EQ(QStringLiteral("Plain"), library.getFixtureModel(k)->spec.name);
}

TEST_F(FixtureLibraryStore, ReplacingAndRemoving)
{
    const FixtureModelKey k = key(57, 64);
    FixtureModel empty = model(QStringLiteral("Empty"), k);
    empty.elements.clear();
    // Replace needs an existing entry for the key, at least one element and a source that already
    // holds the key; only the last call meets all three.
    EXPECT_FALSE(
        library.replaceFixtureModel(model(QStringLiteral("A"), k), FixtureLibraryTypes::User));
    library.addFixtureModel(model(QStringLiteral("A"), k), FixtureLibraryTypes::SystemFolder);
    EXPECT_FALSE(library.replaceFixtureModel(empty, FixtureLibraryTypes::SystemFolder));
    EXPECT_FALSE(
        library.replaceFixtureModel(model(QStringLiteral("B"), k), FixtureLibraryTypes::User));
    EXPECT_TRUE(library.replaceFixtureModel(model(QStringLiteral("B"), k),
                                            FixtureLibraryTypes::SystemFolder));
    EXPECT_EQ(QStringLiteral("B"), library.getFixtureModel(k)->spec.name);
    EXPECT_TRUE(library.isFixtureFromSource(k, FixtureLibraryTypes::SystemFolder));
    EXPECT_FALSE(library.isFixtureFromSource(k, FixtureLibraryTypes::User));

    library.addFixtureModel(model(QStringLiteral("P"), k), FixtureLibraryTypes::Project);
    // A project source outranks the system folder for the reported source, while the
    // except-project call still names the system folder.
    EXPECT_EQ(FixtureLibraryTypes::Project, library.getSourceLibrary(k));
    EXPECT_EQ(FixtureLibraryTypes::SystemFolder, library.getSourceLibraryExceptProject(k));

    // User never held the key, so removal there fails; once Project and SystemFolder are gone,
    // every lookup returns its empty value.
    EXPECT_FALSE(library.removeFixtureModel(model(QString(), k), FixtureLibraryTypes::User));
    EXPECT_TRUE(library.removeFixtureModel(model(QString(), k), FixtureLibraryTypes::Project));
    EXPECT_TRUE(library.removeFixtureModel(model(QString(), k), FixtureLibraryTypes::SystemFolder));
    EXPECT_FALSE(library.hasFixtureModel(k));
    EXPECT_EQ(nullptr, library.getFixtureModel(k));
    EXPECT_EQ(FixtureModelSpec(), library.getFixtureModelSpec(k));
    EXPECT_TRUE(library.getFixtureFilePath(k).isNull());
    EXPECT_TRUE(library.removeFixtureModel(model(QString(), k), FixtureLibraryTypes::User))
        << "nothing to remove is no failure";
}

TEST_F(FixtureLibraryStore, RdmKeysFollowTheirModels)
{
    FixtureModel m = model(QStringLiteral("A"), key(57, 64));
    m.spec.rdmKeys.insert(RDMKey(0x7FF0, 1, 2));
    library.addFixtureModel(m, FixtureLibraryTypes::SystemFolder);
    EXPECT_EQ(QStringLiteral("A"),
              library.getFixtureModelSpecWithRDMKey(RDMKey(0x7FF0, 1, 2)).name);
    // No manufacturer list was loaded, so the name is generated from the id.
    EXPECT_EQ(QStringLiteral("Unknown manufacturer (Id 57)"),
              library.getManufacturerNameWithRDMKey(RDMKey(0x7FF0, 1, 2)));
    // Removing the type also drops its RDM key from the lookup.
    library.removeFixtureModel(m, FixtureLibraryTypes::SystemFolder);
    EXPECT_EQ(FixtureModelSpec(), library.getFixtureModelSpecWithRDMKey(RDMKey(0x7FF0, 1, 2)));
}

TEST(FixtureLibraryManufacturers, AvailableManufacturerIds)
{
    LibTest::LibraryFolders folders(false);
    folders.write(folders.system(), QStringLiteral("fixtures/manufacturers.txt"),
                  "Zeta = 61\nGeneric = 0\nacme = 60\nCustom = 100\nBeta = 62\n");
    folders.write(folders.system(), QStringLiteral("fixtures/functions.txt"), "Intensity = c\n");
    {
        auto library = folders.load();
        // 4711 is not in the list, while 62 (Beta) is listed but gets no type.
        for (const std::uint16_t id : {0, 60, 61, 4711})
            library->addFixtureModel(model(QStringLiteral("x"), key(id, 64)),
                                     FixtureLibraryTypes::SystemFolder);
        // The generated name for 4711 sorts between acme and Zeta in the list checked below.
        EXPECT_EQ(QStringLiteral("Unknown manufacturer (Id 4711)"),
                  library->getManufacturerName(4711));
        EXPECT_FALSE(library->isValidManufacturer(4711));
        // Validity follows the manufacturer list, not the presence of types.
        EXPECT_TRUE(library->isValidManufacturer(62));
        // Names compare without regard to case; manufacturers without fixture types are left
        // out.
        EXPECT_EQ((std::list<std::uint16_t>{0, 60, 4711, 61}), library->getAvailableManuIds());
    }
    {
        auto library = folders.load();
        for (const std::uint16_t id : {0, 60, 61, 100})
            library->addFixtureModel(model(QStringLiteral("x"), key(id, 64), QUuid::createUuid()),
                                     FixtureLibraryTypes::User);
        // Generic and Custom come first whatever their names; acme and Zeta follow by name.
        EXPECT_EQ((std::list<std::uint16_t>{0, 100, 60, 61}), library->getAvailableManuIds());
        // Cached until the operations that add custom or project types empty it.
        library->addFixtureModel(model(QStringLiteral("x"), key(62, 64)),
                                 FixtureLibraryTypes::User);
        // A freshly built list would put Beta (62) between acme and Zeta, so the unchanged result
        // is the cached one.
        EXPECT_EQ((std::list<std::uint16_t>{0, 100, 60, 61}), library->getAvailableManuIds());
    }
}

} // namespace
