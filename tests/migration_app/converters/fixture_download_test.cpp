#include "migration_app/converters/fixture_shows.h"

#include "fixture_library/fixture_library.h"
#include "fixture_library/loopback_http_server.h"
#include "fixture_library/online_fixture_library.h"
#include "fixture_library/online_index_file.h"
#include "model/fixtures/fixture_model.h"
#include "model/patching/fixture.h"
#include "support/conversion/conversion_run.h"
#include "support/conversion/test_fixture_library.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

// The fixture step's second chance: a fixture type the library lacks is asked from the
// online library, here the loopback server of the online library's tests, and the step
// waits for it at most 2,000 ms before it builds the type from the show's description.

using namespace FixtureShows;
using LibTest::LoopbackHttpServer;

namespace {

// Manufacturer 0's name, which names its folder on the service: the online library takes
// the names from the process-wide fixture library, whichever library the conversion asks.
void provideManufacturerNames()
{
    static QTemporaryDir folder;
    const QString system = folder.filePath(QStringLiteral("system"));
    QDir().mkpath(system + QStringLiteral("/fixtures"));
    QFile list(system + QStringLiteral("/fixtures/manufacturers.txt"));
    if (list.open(QIODevice::WriteOnly))
        list.write("Generic = 0\n");
    list.close();
    FixtureLibrary::initialise(system, folder.filePath(QStringLiteral("user")),
                               folder.filePath(QStringLiteral("downloads")), nullptr);
}

// The three types of the service's index: one it serves, one it never answers for and one
// it does not have.
constexpr std::uint16_t servedModel = 5, silentModel = 6, missingModel = 7;

QByteArray requestOf(const char *fileName)
{
    return QByteArray("/fixtures/generic/") + fileName;
}

// A fixture of one element of the type (manufacturer 0, mode 0), described in the show as
// "Show's Type" of version-1 class `zithClass`.
void addFixtureOfType(ShowParts &parts, uint16_t id, uint16_t model, uint8_t zithClass = 1)
{
    parts.elements.push_back(dimmerElement(uint16_t(100 + id), id));
    V1Test::FixtureValues fixture =
        fixtureOfType(id, 0, uint16_t(model << 6), {uint16_t(100 + id)});
    fixture.spec.name = "Show's Type";
    fixture.spec.modelClass = zithClass;
    parts.fixtures.push_back(fixture);
}

class FixtureDownload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Requests go straight to the loopback server, whatever the environment says.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        provideManufacturerNames();
        LoopbackHttpServer::Response index;
        index.body = LibTest::onlineIndexFile(
            {{0, servedModel, 0, QStringLiteral("served.txt"), QString()},
             {0, silentModel, 0, QStringLiteral("silent.txt"), QString()},
             {0, missingModel, 0, QStringLiteral("missing.txt"), QString()}});
        server.serve(OnlineFixtureLibrary::IndexPath, index);
        LoopbackHttpServer::Response served;
        served.body = TestSupport::TestFixtureLibrary::definition(QStringLiteral("Online Dimmer"),
                                                                  servedModel, 0)
                          .text.toUtf8();
        server.serve(requestOf("served.txt"), served);
        LoopbackHttpServer::Response silent;
        silent.held = true;
        server.serve(requestOf("silent.txt"), silent);
        // missing.txt is not served: 404.

        auto library = std::make_unique<TestSupport::TestFixtureLibrary>(
            TestSupport::TestFixtureLibrary::standardFunctionNames(),
            TestSupport::TestFixtureLibrary::standardDefinitions(), server.address());
        online = &library->online();
        run.useFixtureLibrary(std::move(library));
        // The client has fetched the index before the conversion starts.
        ASSERT_TRUE(LibTest::waitUntil([this] { return online->availableFixtures() != nullptr; }));
    }

    int requestsFor(const char *fileName) const
    {
        const std::vector<QByteArray> paths = server.requestedPaths();
        return int(std::count(paths.begin(), paths.end(), requestOf(fileName)));
    }

    // The model the fixture of the version-1 number converted with, in the saved package.
    Archive::ConstObjectPtr<FixtureModel> modelOf(std::uint32_t zithFixtureId)
    {
        const auto fixtureId = run.context().fixtureIdLookup.find(zithFixtureId);
        if (fixtureId == run.context().fixtureIdLookup.end()) {
            ADD_FAILURE() << "fixture " << zithFixtureId << " was not converted";
            return {};
        }
        const auto fixture = run.package().object<Fixture>(Fixture::ArrayId, fixtureId->second);
        return run.package().object<FixtureModel>(FixtureModel::ArrayId, fixture->modelId);
    }

    // Before the run, whose online client must go first with its requests in flight.
    LoopbackHttpServer server;
    TestSupport::ConversionRun run;
    OnlineFixtureLibrary *online = nullptr;
};

} // namespace

TEST_F(FixtureDownload, ATypeTheServiceHasConvertsWithTheDownloadedDefinition)
{
    ShowParts parts;
    addFixtureOfType(parts, 1, servedModel);
    addFixtureOfType(parts, 2, servedModel);
    ASSERT_TRUE(run.convert(showBytes(parts)));
    EXPECT_EQ(QStringList(), run.errorLines());
    // Asked once: the second fixture finds the type in the library.
    EXPECT_EQ(1, requestsFor("served.txt"));
    const FixtureModelKey key{0, std::uint16_t(servedModel << 6)};
    EXPECT_EQ(FixtureLibraryTypes::Downloads, run.fixtureLibrary().library().getSourceLibrary(key));

    ASSERT_TRUE(run.saveAndReopen());
    for (const std::uint32_t zithFixture : {1u, 2u}) {
        const auto model = modelOf(zithFixture);
        ASSERT_TRUE(model.hasObject());
        EXPECT_EQ(QStringLiteral("Online Dimmer"), model->spec.name);
    }
}

TEST_F(FixtureDownload, ASilentServiceCostsOneWaitAndTheTypeIsBuiltFromTheShow)
{
    ShowParts parts;
    addFixtureOfType(parts, 1, silentModel);
    addFixtureOfType(parts, 2, silentModel);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(run.convert(showBytes(parts)));
    // Shown, not checked: one wait of at most 2,000 ms for the type.
    RecordProperty("conversion_ms", static_cast<int>(clock.elapsed()));
    EXPECT_EQ(QStringList(), run.errorLines());
    EXPECT_EQ(1, requestsFor("silent.txt"));
    const FixtureModelKey key{0, std::uint16_t(silentModel << 6)};
    EXPECT_EQ(FixtureLibraryTypes::Project, run.fixtureLibrary().library().getSourceLibrary(key));

    ASSERT_TRUE(run.saveAndReopen());
    for (const std::uint32_t zithFixture : {1u, 2u}) {
        const auto model = modelOf(zithFixture);
        ASSERT_TRUE(model.hasObject());
        EXPECT_EQ(QStringLiteral("Show's Type"), model->spec.name);
    }
}

TEST_F(FixtureDownload, ATypeThatFailsEverywhereIsAskedForOnce)
{
    ShowParts parts;
    // Version-1 class 7 has no version-2 class: the show's description cannot make the type.
    for (const uint16_t id : {1, 2, 3})
        addFixtureOfType(parts, id, missingModel, 7);
    ASSERT_TRUE(run.convert(showBytes(parts)));
    EXPECT_EQ(QStringList{QStringLiteral(
                  "Failed to convert fixture type Show's Type - unable to find the fixture model "
                  "for manufacturer 0, model 7, modeId 0")},
              run.errorLines());
    EXPECT_EQ(1, requestsFor("missing.txt"));
    EXPECT_TRUE(run.context().fixtureIdLookup.empty());
}
