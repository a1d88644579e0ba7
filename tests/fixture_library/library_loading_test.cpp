/*
 * Checks how FixtureLibrary gathers fixture definitions from its sources and answers lookups. The
 * sources are a user folder, a downloads folder, a system folder and a scrambled system library
 * data file, with aliases and project models as well. LibTest::LibraryFolders writes files into
 * temporary folders and loads a library from them, collecting its messages. The tests cover which
 * source wins for a key and which files are read. They also cover how manufacturer and function
 * lists merge, the data file's record index, and UUIDs written back into the user's files.
 * Reloading a model and adding online downloads are tested last.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "fixture_library/fixture_library.h"
#include "fixture_library/fixture_library_model.h"
#include "library_test_support.h"
#include "support/file_bytes.h"
#include "support/qt_print.h"

using FixtureLibraryTypes::LibrarySource;
using LibTest::definition;
using LibTest::LibraryFolders;

using LibTest::key;

namespace {

QString nameOf(const FixtureLibrary &library, const FixtureModelKey &k)
{
    const FixtureModel *model = library.getFixtureModel(k);
    return model ? model->spec.name : QStringLiteral("<none>");
}

TEST(FixtureLibraryLoading, ShippedSystemLibraryLoadsCleanly)
{
    // The user folder starts empty; loading creates the Fixtures and Gobos folders in it.
    QTemporaryDir user;
    FixtureLibrary library(LibTest::systemLibraryFolder(), user.path(), QString());
    ConcatenatingMessageHandler messages;
    library.load(&messages);
    EXPECT_EQ(QStringList(), QStringList(messages));
    // Keys are built as model id times 64 plus the last number, so 12 * 64 + 1 is model 12 with 1
    // as that last part.
    EXPECT_EQ(QStringLiteral("Pixel Bar 8"), nameOf(library, key(57, 12 * 64 + 1)));
    EXPECT_EQ(QStringLiteral("Profile Spot 12ch"), nameOf(library, key(58, 5 * 64 + 2)));
    EXPECT_EQ(FixtureLibraryTypes::SystemFolder, library.getSourceLibrary(key(0, 64)));
    EXPECT_TRUE(
        library.getFixtureFilePath(key(0, 64)).endsWith(QStringLiteral("generic/dimmer.txt")));
    EXPECT_TRUE(QDir(user.path() + QStringLiteral("/Fixtures")).exists());
    EXPECT_TRUE(QDir(user.path() + QStringLiteral("/Gobos")).exists());
    EXPECT_EQ(QStringLiteral("Larkspur Stage Systems"),
              library.getManufacturerNameWithRDMKey(RDMKey(0x7FF1, 0x0105, 2)));
    EXPECT_EQ(QStringLiteral("Profile Spot 12ch"),
              library.getFixtureModelSpecWithRDMKey(RDMKey(0x7FF1, 0x0105, 2)).name);
    // Function lookup is case-sensitive: "intensity" in lower case is unknown and gives
    // 0xFFFFFFFF.
    EXPECT_EQ(0u, library.funcIdxFromString(QStringLiteral("Intensity")));
    EXPECT_EQ(0xFFFFFFFFu, library.funcIdxFromString(QStringLiteral("intensity")));
}

// get() must still be null when this test starts, so no earlier test in the process may call
// initialise.
TEST(FixtureLibraryLoading, InitialiseCreatesTheSingleLibraryOnce)
{
    EXPECT_EQ(nullptr, FixtureLibrary::get());
    QTemporaryDir user;
    ConcatenatingMessageHandler messages;
    FixtureLibrary::initialise(LibTest::systemLibraryFolder(), user.path(), QString(), &messages);
    FixtureLibrary *library = FixtureLibrary::get();
    ASSERT_NE(nullptr, library);
    EXPECT_TRUE(library->hasFixtureModel(key(0, 64)));
    // A second initialise, even with empty paths, leaves the first instance in place.
    FixtureLibrary::initialise(QString(), QString(), QString(), &messages);
    EXPECT_EQ(library, FixtureLibrary::get());
}

// User over downloads over system folder over system library data, and back again as each
// source goes.
TEST(FixtureLibraryLoading, SourcePriority)
{
    LibraryFolders folders;
    // Each of the four sources defines the same key, model 7 with 0 as the last argument, under a
    // different name.
    const QString data = QString::fromUtf8(definition(QStringLiteral("From data"), 57, 7, 0));
    folders.write(folders.system(), QStringLiteral("fixtures/fixture_library.dat"),
                  LibTest::scramble(data.toUtf8()));
    const QString systemPath =
        folders.write(folders.system(), QStringLiteral("fixtures/bm/a.txt"),
                      definition(QStringLiteral("From system folder"), 57, 7, 0));
    const QString downloadsPath =
        folders.write(folders.downloads(), QStringLiteral("fixtures/bm/a.txt"),
                      definition(QStringLiteral("From downloads"), 57, 7, 0));
    const QString userPath = folders.write(folders.user(), QStringLiteral("Fixtures/a.txt"),
                                           definition(QStringLiteral("From user"), 57, 7, 0));
    auto library = folders.load();
    EXPECT_EQ(QStringList(), QStringList(folders.messages));

    const FixtureModelKey k = key(57, 7 * 64);
    const struct
    {
        const char *name;
        LibrarySource source;
        QString path;
    } steps[] = {
        {"From user", FixtureLibraryTypes::User, userPath},
        {"From downloads", FixtureLibraryTypes::Downloads, downloadsPath},
        {"From system folder", FixtureLibraryTypes::SystemFolder, systemPath},
        {"From data", FixtureLibraryTypes::SystemLibrary, QString()},
    };
    // Each step removes the model from the current winning source, which uncovers the next source
    // down, ending with the data file.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(QString::fromLatin1(step.name), nameOf(*library, k));
        EXPECT_EQ(step.source, library->getSourceLibrary(k));
        EXPECT_EQ(step.path, library->getFixtureFilePath(k));
        // The data file has no file path of its own: its path is a null string, not just an empty
        // one.
        EXPECT_EQ(step.path.isNull(), library->getFixtureFilePath(k).isNull());
        // removeFixtureModel takes the source to remove from, so only that source's copy goes.
        EXPECT_TRUE(library->removeFixtureModel(*library->getFixtureModel(k), step.source));
    }
    // Once all four copies are gone, the key has no model and reports NoSource.
    EXPECT_FALSE(library->hasFixtureModel(k));
    EXPECT_EQ(FixtureLibraryTypes::NoSource, library->getSourceLibrary(k));
}

TEST(FixtureLibraryLoading, RejectedDefinitionsAreReportedWithTheirFile)
{
    LibraryFolders folders;
    const QString path = folders.write(folders.system(), QStringLiteral("fixtures/bm/nomodel.txt"),
                                       definition(QStringLiteral("No model"), 57, -1, 0));
    folders.write(folders.system(), QStringLiteral("fixtures/fixture_library.dat"),
                  LibTest::scramble(definition(QStringLiteral("Broken"), 57, 2000, 0)));
    auto library = folders.load();
    // Errors from the data file name the manufacturer and model, because there is no file. Errors
    // from a plain file name its path. Model id 2000 fails the maximum of 1023.
    EXPECT_EQ(
        (QStringList{QStringLiteral("Internal Library Error in 'Brightmoor Lighting - Broken' "
                                    "Please contact Support - Line 3: Model id is greater "
                                    "than allowed maximum (1023)"),
                     QStringLiteral("Library Error in file '") + path
                         + QStringLiteral("' - Non-custom fixtures must have a model ID")}),
        QStringList(folders.messages));
}

// Eight files are written, but only three definitions load, and no messages are raised for the
// rest.
TEST(FixtureLibraryLoading, WhichFilesOfAFolderAreRead)
{
    LibraryFolders folders;
    folders.write(folders.system(), QStringLiteral("fixtures/top.txt"),
                  definition(QStringLiteral("System top"), 57, 1, 0));
    folders.write(folders.system(), QStringLiteral("fixtures/bm/deep/deeper/in.txt"),
                  definition(QStringLiteral("System deep"), 57, 2, 0));
    folders.write(folders.system(), QStringLiteral("fixtures/bm/upper.TXT"),
                  definition(QStringLiteral("Upper case"), 57, 3, 0));
    folders.write(folders.system(), QStringLiteral("fixtures/bm/scrambled.dat"),
                  LibTest::scramble(definition(QStringLiteral("Scrambled"), 57, 4, 0)));
    folders.write(folders.system(), QStringLiteral("fixtures/bm/manufacturers.txt"), "Odd = 5\n");
    folders.write(folders.system(), QStringLiteral("fixtures/bm/functions.txt"), "Odd = p\n");
    folders.write(folders.user(), QStringLiteral("Fixtures/top.txt"),
                  definition(QStringLiteral("User top"), 57, 5, 0));
    folders.write(folders.downloads(), QStringLiteral("fixtures/top.txt"),
                  definition(QStringLiteral("Downloads top"), 57, 6, 0));
    auto library = folders.load();
    EXPECT_EQ(QStringList(), QStringList(folders.messages));
    // A .txt file placed directly in the system "fixtures" folder is not read, while one several
    // folders deeper is.
    EXPECT_FALSE(library->hasFixtureModel(key(57, 64)));
    EXPECT_EQ(QStringLiteral("System deep"), nameOf(*library, key(57, 128)));
    // The extension check is case-sensitive, so ".TXT" is skipped.
    EXPECT_FALSE(library->hasFixtureModel(key(57, 192)));
    EXPECT_EQ(QStringLiteral("Scrambled"), nameOf(*library, key(57, 256)));
    // In the user folder, a .txt file at the top of "Fixtures" is read.
    EXPECT_EQ(QStringLiteral("User top"), nameOf(*library, key(57, 320)));
    // The same top-level place in the downloads folder is not read.
    EXPECT_FALSE(library->hasFixtureModel(key(57, 384)));
    // List files inside a manufacturer subfolder are not read as manufacturer lists, so id 5 stays
    // unknown.
    EXPECT_FALSE(library->isValidManufacturer(5));
}

TEST(FixtureLibraryLoading, ListsMergeFirstComeFirstKept)
{
    // The false argument to LibraryFolders is the only difference from the other tests; the
    // manufacturer and function lists here come from the files this test writes.
    LibraryFolders folders(false);
    folders.write(folders.system(), QStringLiteral("fixtures/manufacturers.txt"),
                  "Alpha = 1\nBeta = 2 ; ESTAId = 00B2\n");
    folders.write(folders.user(), QStringLiteral("Fixtures/manufacturers.txt"),
                  "Other Alpha = 1\nGamma = 3\n");
    folders.write(folders.downloads(), QStringLiteral("fixtures/manufacturers.txt"), "Delta = 4\n");
    folders.write(folders.system(), QStringLiteral("fixtures/functions.txt"),
                  "Intensity = c\nPan = p\n");
    folders.write(folders.user(), QStringLiteral("Fixtures/functions.txt"), "Pan = i\nTilt = p\n");
    auto library = folders.load();
    // The system file's Alpha keeps id 1, and the user file's "Other Alpha" for the same id is
    // ignored.
    EXPECT_EQ(QStringLiteral("Alpha"), library->getManufacturerName(1));
    EXPECT_EQ(QStringLiteral("Gamma"), library->getManufacturerName(3));
    EXPECT_EQ(QStringLiteral("Delta"), library->getManufacturerName(4));
    // Manufacturer names match case-sensitively; an unknown name gives 0xFFFF.
    EXPECT_EQ(2, library->getManufacturerId(QStringLiteral("Beta")));
    EXPECT_EQ(0xFFFF, library->getManufacturerId(QStringLiteral("beta")));
    // The "ESTAId = 00B2" part of a manufacturer line is read as hex, so RDM manufacturer 0xB2
    // finds Beta.
    EXPECT_EQ(QStringLiteral("Beta"), library->getManufacturerNameWithRDMKey(RDMKey(0xB2, 1, 1)));
    EXPECT_TRUE(library->getManufacturerNameWithRDMKey(RDMKey(0xB3, 1, 1)).isNull());
    // Pan keeps the system file's letter and its index 1, and Tilt from the user file is appended
    // at index 2.
    ASSERT_EQ(3u, library->getFunctions().size());
    EXPECT_EQ(Function(QStringLiteral("Pan"), 0x02), library->getFunctions()[1]);
    EXPECT_EQ(2u, library->funcIdxFromString(QStringLiteral("Tilt")));
}

// The system library data: many definitions in one scrambled file, with a byte index.
TEST(FixtureLibraryLoading, SystemLibraryDataAndItsIndex)
{
    const QByteArray first = definition(QStringLiteral("Lumière"), 57, 1, 0);
    const QByteArray broken = definition(QStringLiteral("Broken"), 57, 2000, 0);
    // Windows line ends and a name beyond ASCII must not shift the records after them.
    QByteArray second = definition(QStringLiteral("Zweite Ausführung"), 57, 2, 0);
    second.replace("\n", "\r\n");
    const QByteArray duplicate = definition(QStringLiteral("Later duplicate"), 57, 1, 0);
    QByteArray last = definition(QStringLiteral("Last"), 57, 3, 0);
    last.chop(1); // no final line end
    const QByteArray header("// the system library\n// version 1\n");

    // The scrambled data holds a header of two "//" lines and then five definitions, one of which
    // is broken.
    LibraryFolders folders;
    folders.write(folders.system(), QStringLiteral("fixtures/fixture_library.dat"),
                  LibTest::scramble(header + first + broken + second + duplicate + last));
    auto library = folders.load();
    // The one message comes from the definition with model id 2000.
    EXPECT_EQ(1, folders.messages.size());

    // The later definition of key 57/64 is the model that is kept, but the index still points at
    // the first record's bytes.
    EXPECT_EQ(QStringLiteral("Later duplicate"), nameOf(*library, key(57, 64)));
    EXPECT_EQ(first, library->getFixtureFromSystemLibrary(key(57, 64)))
        << "the first definition of a key keeps its record";
    // The returned record is byte for byte as written, "\r\n" endings included, so byte offsets
    // must count raw bytes.
    EXPECT_EQ(second, library->getFixtureFromSystemLibrary(key(57, 128)));
    // The last record lacks a final line end and still comes back whole.
    EXPECT_EQ(last, library->getFixtureFromSystemLibrary(key(57, 192)));
    EXPECT_EQ(QStringLiteral("Last"), nameOf(*library, key(57, 192)));
    // A key with no record gives an empty QByteArray.
    EXPECT_EQ(QByteArray(), library->getFixtureFromSystemLibrary(key(57, 256)));
    EXPECT_EQ(FixtureLibraryTypes::SystemLibrary, library->getSourceLibrary(key(57, 128)));
}

// A record at offset zero of the data, with no header before it, must still be found.
TEST(FixtureLibraryLoading, FirstRecordOfTheDataIsFetched)
{
    const QByteArray first = definition(QStringLiteral("First"), 57, 1, 0);
    LibraryFolders folders;
    folders.write(folders.system(), QStringLiteral("fixtures/fixture_library.dat"),
                  LibTest::scramble(first + definition(QStringLiteral("Second"), 57, 2, 0)));
    auto library = folders.load();
    EXPECT_EQ(first, library->getFixtureFromSystemLibrary(key(57, 64)));
}

TEST(FixtureLibraryLoading, OnlyTheUsersOwnFilesAreCompletedWithAUuid)
{
    // Written without a final line end: the added line must still be a line of its own.
    QByteArray custom = definition(QStringLiteral("Mine"), 100, -1, 0);
    custom.chop(1);
    LibraryFolders folders;
    const QString userFile =
        folders.write(folders.user(), QStringLiteral("Fixtures/Custom/mine.txt"), custom);
    const QString downloadedFile =
        folders.write(folders.downloads(), QStringLiteral("fixtures/custom/theirs.txt"),
                      definition(QStringLiteral("Theirs"), 100, -1, 0));
    const QString installedFile =
        folders.write(folders.system(), QStringLiteral("fixtures/custom/installed.txt"),
                      definition(QStringLiteral("Installed"), 100, -1, 0));
    const QByteArray userDat =
        LibTest::scramble(definition(QStringLiteral("Scrambled"), 100, -1, 0));
    const QString userDatFile =
        folders.write(folders.user(), QStringLiteral("Fixtures/s.dat"), userDat);
    auto library = folders.load();
    EXPECT_EQ(QStringList(), QStringList(folders.messages));

    const QByteArray rewritten = TestFiles::readFile(userFile);
    // The user's own .txt file is rewritten with "\nuuid = {" and a new UUID appended.
    ASSERT_TRUE(rewritten.startsWith(custom + "\nuuid = {"));
    EXPECT_TRUE(rewritten.endsWith("}\n"));
    // 8 is the length of "\nuuid = ", so the braced UUID starts there.
    const QUuid written(QString::fromUtf8(rewritten.mid(custom.size() + 8).trimmed()));
    EXPECT_FALSE(written.isNull());

    // Files in downloads, in the system folder and a user .dat are left byte for byte as written.
    EXPECT_EQ(definition(QStringLiteral("Theirs"), 100, -1, 0),
              TestFiles::readFile(downloadedFile));
    EXPECT_EQ(definition(QStringLiteral("Installed"), 100, -1, 0),
              TestFiles::readFile(installedFile));
    EXPECT_EQ(userDat, TestFiles::readFile(userDatFile));

    // All four are loaded, each with an identity of its own; the user's custom fixtures wait
    // for their model ids.
    int entries = 0;
    std::set<QUuid> identities;
    library->forEachFixtureType([&](const FixtureModelKey &k, const FixtureModel &model) {
        ++entries;
        identities.insert(model.spec.uuid);
        EXPECT_EQ(100, k.manufacturerId);
        if (model.spec.name == QLatin1String("Mine")) {
            EXPECT_EQ(written, model.spec.uuid);
            // A custom fixture without a model id gets 0xFFFF as its model and mode part.
            EXPECT_EQ(0xFFFF, k.modelModeId);
        }
    });
    EXPECT_EQ(4, entries);
    // Four distinct UUIDs show that definitions without a uuid line get separate identities in
    // memory too.
    EXPECT_EQ(4u, identities.size());
}

TEST(FixtureLibraryLoading, AliasesAreReadFromTheirFolder)
{
    LibraryFolders folders;
    // The alias points at a copy of a shipped definition, so the aliased model exists in this
    // library.
    folders.write(folders.system(), QStringLiteral("fixtures/bm/bar.txt"),
                  TestFiles::readFile(LibTest::systemLibraryFolder()
                                      + QStringLiteral("/fixtures/brightmoor/pixel_bar_8.txt")));
    const QString aliasFile =
        folders.write(folders.user(), QStringLiteral("Aliases/my_bar.txt"),
                      "fixture = My Bar\naliasid = 57/769\ndimensions = 8x8\nshape = square\n");
    folders.write(folders.user(), QStringLiteral("Aliases/notes.md"), "not an alias\n");
    auto library = folders.load();
    EXPECT_EQ(QStringList(), QStringList(folders.messages));
    // Aliases are filed under manufacturer 100 with 0xFFFF as model and mode.
    const FixtureModel *alias = library->getFixtureModel(key(100, 0xFFFF));
    ASSERT_NE(nullptr, alias);
    // The alias keeps the name of its "fixture" line, not the aliased model's.
    EXPECT_EQ(QStringLiteral("My Bar"), alias->spec.name);
    EXPECT_EQ(8, alias->spec.elementDimensionX);
    EXPECT_EQ(FixtureLibraryTypes::Alias, library->getSourceLibrary(key(100, 0xFFFF)));
    EXPECT_EQ(aliasFile, library->getFixtureFilePath(key(100, 0xFFFF)));
    // Alias files in the user folder are also given a uuid line; the .md file beside them is not
    // read.
    EXPECT_TRUE(TestFiles::readFile(aliasFile).contains("\nuuid = {"));
}

TEST(FixtureLibraryLoading, DownloadedDefinitionsGetPersonalityAndGeneratorZero)
{
    LibraryFolders folders;
    folders.write(folders.downloads(), QStringLiteral("fixtures/bm/a.txt"),
                  definition(QStringLiteral("Downloaded"), 57, 1, 0));
    folders.write(folders.system(), QStringLiteral("fixtures/bm/b.txt"),
                  definition(QStringLiteral("Installed"), 57, 2, 0));
    auto library = folders.load();
    // Definitions from downloads get 0 for personality and generator version, while installed ones
    // get 0xFFFF.
    EXPECT_EQ(0, library->getFixtureModelSpec(key(57, 64)).personality);
    EXPECT_EQ(0, library->getFixtureModelSpec(key(57, 64)).generatorVersion);
    EXPECT_EQ(0xFFFF, library->getFixtureModelSpec(key(57, 128)).personality);
    EXPECT_EQ(0xFFFF, library->getFixtureModelSpec(key(57, 128)).generatorVersion);
}

TEST(FixtureLibraryLoading, Reloading)
{
    LibraryFolders folders;
    folders.write(folders.system(), QStringLiteral("fixtures/bm/a.txt"),
                  definition(QStringLiteral("Installed"), 57, 1, 0));
    folders.write(folders.system(), QStringLiteral("fixtures/bm/only.dat"),
                  LibTest::scramble(definition(QStringLiteral("Scrambled"), 57, 2, 0)));
    auto library = folders.load();

    // A file of the same name that appeared in a folder of higher priority takes over.
    const QString userPath = folders.write(folders.user(), QStringLiteral("Fixtures/sub/a.txt"),
                                           definition(QStringLiteral("User copy"), 57, 1, 0));
    // Reloading looks for a file of the same name in a folder of higher priority and switches the
    // model to it.
    EXPECT_TRUE(library->reloadFixtureModel(key(57, 64)));
    EXPECT_EQ(QStringLiteral("User copy"), nameOf(*library, key(57, 64)));
    EXPECT_EQ(userPath, library->getFixtureFilePath(key(57, 64)));

    // A file of another fixture type is not taken.
    folders.write(folders.user(), QStringLiteral("Fixtures/sub/a.txt"),
                  definition(QStringLiteral("Other type"), 57, 9, 0));
    // The new file now defines another key, so the reload fails and the loaded model stays.
    EXPECT_FALSE(library->reloadFixtureModel(key(57, 64)));
    EXPECT_EQ(QStringLiteral("User copy"), nameOf(*library, key(57, 64)));

    // Reloading reads plain text only.
    EXPECT_FALSE(library->reloadFixtureModel(key(57, 128)));
    EXPECT_FALSE(library->reloadFixtureModel(key(57, 999)));

    FixtureModel project = *library->getFixtureModel(key(57, 128));
    project.spec.key = key(57, 192);
    library->addFixtureModel(project, FixtureLibraryTypes::Project);
    // A project model has no file, yet reloading it still succeeds.
    EXPECT_TRUE(library->reloadFixtureModel(key(57, 192)));
}

TEST(FixtureLibraryLoading, OnlineDownloadsEnterTheLibrary)
{
    LibraryFolders folders;
    auto library = folders.load();
    const QString plain = folders.write(folders.downloads(), QStringLiteral("fixtures/bm/new.txt"),
                                        definition(QStringLiteral("New"), 57, 1, 0));
    const QString scrambled =
        folders.write(folders.downloads(), QStringLiteral("fixtures/bm/new.dat"),
                      LibTest::scramble(definition(QStringLiteral("New scrambled"), 57, 2, 0)));
    const QString other = folders.write(folders.downloads(), QStringLiteral("fixtures/bm/new.png"),
                                        definition(QStringLiteral("Picture"), 57, 3, 0));
    const QString broken = folders.write(folders.downloads(), QStringLiteral("fixtures/bm/bad.txt"),
                                         definition(QStringLiteral("Bad"), 57, -1, 0));
    // Each file is added on its own. The .png is ignored, and the definition without a model id is
    // rejected.
    for (const QString &path : {plain, scrambled, other, broken})
        library->updateOnlineLibrary(path);
    EXPECT_EQ(QStringLiteral("New"), nameOf(*library, key(57, 64)));
    EXPECT_EQ(QStringLiteral("New scrambled"), nameOf(*library, key(57, 128)));
    EXPECT_FALSE(library->hasFixtureModel(key(57, 192)));
    EXPECT_EQ(FixtureLibraryTypes::Downloads, library->getSourceLibrary(key(57, 64)));
    // Added models also appear in the library's item model.
    EXPECT_TRUE(library->getModel()->getIndex(key(57, 128)).isValid());
    // Errors in added downloads raise no messages.
    EXPECT_EQ(QStringList(), QStringList(folders.messages)) << "download messages are dropped";
}

} // namespace
