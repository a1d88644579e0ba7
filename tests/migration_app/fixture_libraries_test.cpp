/*
 * Checks what the application set up before the first test: the shipped fixture library found
 * beside the program, the user and download folders, and the KiNET power supply table. It also
 * checks the Errors pane text that start-up built from the library's refused definitions. Two
 * tests act on the libraries: emitting the online library's download signal brings a written file
 * into the fixture library, and closing the output project drops the models that the project
 * added. The tests share the application's single library objects, so anything one test adds stays
 * for the tests after it.
 */
#include "fixture_library/fixture_library.h"
#include "fixture_library/kinet_power_supply_library.h"
#include "fixture_library/online_fixture_library.h"
#include "migration_app/app_test_support.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/show_converter_app.h"
#include "migration_app/vendor.h"
#include "support/file_bytes.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// The paths of the definitions the library refused and the error text gathered at start-up; this
// file only reads them.
extern QStringList g_badFixturePaths;
extern QString g_startUpErrorText;

namespace {

// The model key is stored unchanged in modelModeId, so callers pack model and mode themselves:
// key(57, (90 << 6) | 2) stores 5762, which is 90 * 64 + 2.
FixtureModelKey key(std::uint16_t manufacturerId, std::uint16_t modelKey)
{
    FixtureModelKey k;
    k.manufacturerId = manufacturerId;
    k.modelModeId = modelKey;
    return k;
}

} // namespace

// The application was initialised before the first test (see main).
TEST(StartUpLibraries, TheShippedFixtureLibraryBesideTheProgramIsLoaded)
{
    // Both sides go through canonicalPath, so a symbolic link or a relative part in the program's
    // folder does not break the comparison.
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/system_library");
    ASSERT_TRUE(QFileInfo(beside).isDir());
    EXPECT_EQ(QDir(beside).canonicalPath(), ShowConverterApp::getSystemLibraryPath());

    const FixtureLibrary *library = FixtureLibrary::get();
    ASSERT_NE(nullptr, library);
    EXPECT_EQ(QDir(beside).canonicalPath() + QStringLiteral("/fixtures"), library->getSystemRoot());
    // The generic dimmer of the shipped library.
    EXPECT_EQ(FixtureLibraryTypes::SystemFolder, library->getSourceLibrary(key(0, 1 << 6)));
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
                  + Vendor::organisationName + QLatin1Char('/') + Vendor::transvikApplicationName
                  + QStringLiteral("/Fixtures"),
              library->getUserRoot());
}

// The main program put three refused definitions into the user's library.
TEST(StartUpLibraries, EachFixtureLibraryProblemIsOneLineInTheErrorsPane)
{
    QStringList expected;
    for (const QString &path : g_badFixturePaths)
        expected << QStringLiteral("Fixture library error - Library Error in file '") + path
                        + QStringLiteral("' - Non-custom fixtures must have a model ID");
    // Both lists are sorted before comparing, because the order of the lines depends on the order
    // in which the file system lists the files.
    expected.sort();
    // The library reads its folders in the file system's order.
    QStringList lines = g_startUpErrorText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    EXPECT_EQ(expected, lines);
    // Every line, including the last, ends with a line feed; SkipEmptyParts above drops the empty
    // piece after it.
    EXPECT_TRUE(g_startUpErrorText.endsWith(QLatin1Char('\n')));
}

TEST(StartUpLibraries, TheKinetPowerSupplyTableIsLoadedAndKnownToTheValueConverters)
{
    // The table must be non-empty, and the converters' type map must have exactly one entry per
    // row of the table.
    EXPECT_LT(0, KinetPowerSupplyLibrary::get()->rowCount());
    EXPECT_EQ(std::size_t(KinetPowerSupplyLibrary::get()->rowCount()),
              ConverterHelper::quorvelKinetPowerSupplyTypeMap().size());
}

TEST(StartUpLibraries, AFileTheOnlineLibraryStoresEntersTheFixtureLibrary)
{
    OnlineFixtureLibrary *online = OnlineFixtureLibrary::get();
    ASSERT_NE(nullptr, online);
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::DataLocation)
                  + QStringLiteral("/downloads"),
              online->downloadsFolder());

    const QString path =
        online->downloadsFolder() + QStringLiteral("/fixtures/brightmoor lighting/fetched.txt");
    // The manuid 57, modelid 90 and modeid 2 lines give the key checked below: manufacturer 57,
    // model and mode packed as (90 << 6) | 2.
    ASSERT_TRUE(TestFiles::writeFile(path, "fixture = Fetched\nmanuid = 57\nmodelid = 90\n"
                                           "modeid = 2\nclass = conventional\n"
                                           "patchgroup = intensity\nparameter = Intensity\n"
                                           "type = htp8bit\nrange = 0, 255\n"));
    // The library takes in the file when this signal is emitted. Nothing is downloaded here.
    emit online->newFixtureDownloaded(path);
    const FixtureModelKey fetched = key(57, (90 << 6) | 2);
    EXPECT_EQ(FixtureLibraryTypes::Downloads, FixtureLibrary::get()->getSourceLibrary(fetched));
    EXPECT_EQ(QStringLiteral("Fetched"),
              FixtureLibrary::get()->getFixtureModel(fetched)->spec.name);
}

TEST(StartUpLibraries, ClosingTheOutputProjectRemovesItsFixtureModels)
{
    FixtureModel model;
    model.spec.name = QStringLiteral("From the project");
    // 91 << 6 is model 91, mode 0, a key no other test in this file uses.
    model.spec.key = key(57, 91 << 6);
    model.elements.emplace_back();
    FixtureLibrary::get()->addFixtureModelFromProject(model, 0);
    ASSERT_EQ(FixtureLibraryTypes::Project,
              FixtureLibrary::get()->getSourceLibrary(model.spec.key));

    // Closing the project removes the models whose source is the project, so the key is no longer
    // in the library.
    ShowConverterApp::get()->closeQuorvelShow();
    EXPECT_FALSE(FixtureLibrary::get()->hasFixtureModel(model.spec.key));
}
