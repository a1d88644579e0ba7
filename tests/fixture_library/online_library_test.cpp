/*
 * Tests OnlineFixtureLibrary against a LoopbackHttpServer. Each test serves some paths, then calls
 * start() to create a client, whose construction requests the index and three lists. handled()
 * then runs events until the spy on the client's network manager has counted enough finished
 * replies. Stored ETags live in VersionedSettings under the request path. SetUp clears them, so
 * each test begins as a first start unless it stores some itself. Single downloads are checked
 * through the process-wide FixtureLibrary that sharedLibrary sets up.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include "fixture_library/fixture_library.h"
#include "fixture_library/online_fixture_library.h"
#include "frelm_core/progress.h"
#include "frelm_core/versioned_settings.h"
#include "library_test_support.h"
#include "loopback_http_server.h"
#include "online_index_file.h"
#include "support/file_bytes.h"
#include "support/qt_print.h"

using LibTest::IndexRow;
using LibTest::LoopbackHttpServer;
using LibTest::waitUntil;

namespace {

const QByteArray kIndex("/fixtures/fixture_index.sqlite");
const QByteArray kFunctions("/fixtures/functions.txt");
const QByteArray kManufacturers("/fixtures/manufacturers.txt");
const QByteArray kColours("/fixtures/colours.txt");
// The four paths the client asks for each time it is created.
const std::vector<QByteArray> kFixedPaths{kIndex, kFunctions, kManufacturers, kColours};

// The process-wide library that downloadFixture asks for manufacturer names: the shipped
// library, whose manufacturer 57 is "Brightmoor Lighting".
FixtureLibrary &sharedLibrary()
{
    // Initialised once for the process. The static folder lasts as long, so the library's user
    // folder stays valid for later tests.
    if (!FixtureLibrary::get()) {
        static QTemporaryDir user;
        FixtureLibrary::initialise(LibTest::systemLibraryFolder(), user.path(), QString(), nullptr);
    }
    return *FixtureLibrary::get();
}

QString storedEtag(const QByteArray &path)
{
    // Gives an empty string when no ETag is stored for the path.
    return VersionedSettings::get().value(QString::fromLatin1(path), QString(""), true).toString();
}

LoopbackHttpServer::Response answer(const QByteArray &body, const QByteArray &etag = QByteArray())
{
    LoopbackHttpServer::Response response;
    response.body = body;
    response.etag = etag;
    return response;
}

class OnlineLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Requests go straight to the loopback server, whatever the environment says.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // QSignalSpy needs the reply pointer type registered to record the argument of finished.
        qRegisterMetaType<QNetworkReply *>();
        for (const QByteArray &path : kFixedPaths)
            VersionedSettings::get().remove(QString::fromLatin1(path), true);
        sharedLibrary();
    }

    QString downloads() const { return m_folder.path() + QStringLiteral("/downloads"); }
    QString downloaded(const QString &relativePath) const
    {
        return downloads() + QLatin1Char('/') + relativePath;
    }

    // A client of the server; its start-up requests are under way.
    void start(const QString &address = QString())
    {
        client = std::make_unique<OnlineFixtureLibrary>(
            address.isEmpty() ? server.address() : address, QString(), QString(), downloads());
        // The spy exists before control returns to the event loop, so no start-up reply can finish
        // unseen.
        replies = std::make_unique<QSignalSpy>(client->findChild<QNetworkAccessManager *>(),
                                               &QNetworkAccessManager::finished);
    }
    // Waits until the client has handled that many replies.
    bool handled(int count)
    {
        // Counts replies of any outcome, so 404s and refused connections count too.
        return waitUntil([this, count] { return replies->count() >= count; });
    }

    void serveIndex(const std::vector<IndexRow> &rows)
    {
        // The index gets an ETag so tests can check that it is stored.
        server.serve(kIndex, answer(LibTest::onlineIndexFile(rows), "\"index\""));
    }

    QTemporaryDir m_folder;
    LoopbackHttpServer server;
    std::unique_ptr<OnlineFixtureLibrary> client;
    std::unique_ptr<QSignalSpy> replies;
};

TEST_F(OnlineLibrary, TheFirstStartFetchesTheFixedFilesWithoutConditions)
{
    // One fixture type: manufacturer 57, model 77, mode 1, in spot.txt.
    serveIndex({{57, 77, 1, QStringLiteral("spot.txt"), QString()}});
    server.serve(kFunctions, answer("Intensity = c\n", "W/\"fn-gzip-gzip\""));
    server.serve(kColours, answer("colours\n", "\"co\"-gzip"));
    // The manufacturers list is not served: 404.

    start();
    // Both folders exist under downloads as soon as the constructor returns, before any reply.
    EXPECT_TRUE(QFileInfo(downloaded(QStringLiteral("fixtures"))).isDir());
    EXPECT_TRUE(QFileInfo(downloaded(QStringLiteral("gobos"))).isDir());
    // Nothing is available before the index reply has been handled.
    EXPECT_EQ(nullptr, client->availableFixtures());
    QSignalSpy announced(client.get(), &OnlineFixtureLibrary::newFixtureDownloaded);
    QSignalSpy errors(client.get(), &OnlineFixtureLibrary::onlineFixtureLibraryError);
    // Spies made after start() still see everything, because replies arrive only while handled()
    // runs events.
    ASSERT_TRUE(handled(4));

    std::vector<QByteArray> paths = server.requestedPaths();
    std::sort(paths.begin(), paths.end());
    std::vector<QByteArray> expected = kFixedPaths;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, paths);
    for (const LoopbackHttpServer::Request &request : server.requests())
        EXPECT_EQ(0u, request.headers.count("if-none-match")) << request.path.constData();

    // Every "-gzip" goes from the stored ETags.
    EXPECT_EQ(QStringLiteral("\"index\""), storedEtag(kIndex));
    EXPECT_EQ(QStringLiteral("W/\"fn\""), storedEtag(kFunctions));
    EXPECT_EQ(QStringLiteral("\"co\""), storedEtag(kColours));
    // The 404 for the manufacturers list stores no ETag and writes no file.
    EXPECT_EQ(QString(), storedEtag(kManufacturers));
    EXPECT_EQ(QByteArray("Intensity = c\n"),
              TestFiles::readFile(downloaded("fixtures/functions.txt")));
    EXPECT_FALSE(QFileInfo::exists(downloaded(QStringLiteral("fixtures/manufacturers.txt"))));

    ASSERT_NE(nullptr, client->availableFixtures());
    ASSERT_TRUE(client->availableFixtures()->next());
    // Column 4 is filename in the table that onlineIndexFile makes.
    EXPECT_EQ(QStringLiteral("spot.txt"), client->availableFixtures()->value(4).toString());
    // The fixed files are no fixture files, and a missing list is no error.
    EXPECT_EQ(0, announced.count());
    EXPECT_EQ(0, errors.count());
}

TEST_F(OnlineLibrary, AStoredETagIsSentOnlyWhenItsFileExistsAndNotModifiedStoresNothing)
{
    TestFiles::writeFile(downloaded(QStringLiteral("fixtures/functions.txt")), "old functions\n");
    TestFiles::writeFile(downloaded(QStringLiteral("fixtures/colours.txt")), "old colours\n");
    VersionedSettings::get().setValue(QString::fromLatin1(kFunctions), QStringLiteral("\"f1\""));
    VersionedSettings::get().setValue(QString::fromLatin1(kColours), QStringLiteral("\"c1\""));
    // Its file was deleted: the ETag must not hide that.
    VersionedSettings::get().setValue(QString::fromLatin1(kManufacturers),
                                      QStringLiteral("\"m1\""));

    // A 304 carrying an ETag of its own: the stored ETag must stay as it was.
    LoopbackHttpServer::Response notModified;
    notModified.status = 304;
    notModified.etag = "\"changed\"";
    server.serve(kFunctions, notModified);
    server.serve(kColours, notModified);
    server.serve(kManufacturers, answer("Generic = 0\n", "\"m2\""));

    start();
    QSignalSpy announced(client.get(), &OnlineFixtureLibrary::newFixtureDownloaded);
    ASSERT_TRUE(handled(4));

    std::map<QByteArray, QByteArray> conditions;
    for (const LoopbackHttpServer::Request &request : server.requests()) {
        const auto header = request.headers.find("if-none-match");
        if (header != request.headers.end())
            conditions[request.path] = header->second;
    }
    const std::map<QByteArray, QByteArray> expected{{kFunctions, "\"f1\""}, {kColours, "\"c1\""}};
    // Manufacturers has a stored ETag but no file, so its request goes without a condition. The
    // index has neither.
    EXPECT_EQ(expected, conditions);

    EXPECT_EQ(QByteArray("old functions\n"),
              TestFiles::readFile(downloaded(QStringLiteral("fixtures/functions.txt"))));
    // A 304 keeps both the old file and the old ETag.
    EXPECT_EQ(QStringLiteral("\"f1\""), storedEtag(kFunctions));
    EXPECT_EQ(QStringLiteral("\"c1\""), storedEtag(kColours));
    EXPECT_EQ(QByteArray("Generic = 0\n"),
              TestFiles::readFile(downloaded(QStringLiteral("fixtures/manufacturers.txt"))));
    EXPECT_EQ(QStringLiteral("\"m2\""), storedEtag(kManufacturers));
    EXPECT_EQ(0, announced.count());
}

TEST_F(OnlineLibrary, AnIndexTheServiceLacksIsNoErrorButAnUnreachableServiceIs)
{
    // Listening and then closing at once yields a port nobody answers, so requests to it are
    // refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    const struct
    {
        const char *name;
        QString address;
        int errors;
    } cases[] = {{"not found", QString(), 0}, {"connection refused", refused, 1}};
    for (const auto &c : cases) {
        // Each pass makes a new client, replacing the one before.
        start(c.address);
        QSignalSpy errors(client.get(), &OnlineFixtureLibrary::onlineFixtureLibraryError);
        // Four replies are awaited in both cases, because a refused connection also finishes its
        // reply.
        ASSERT_TRUE(handled(4)) << c.name;
        ASSERT_EQ(c.errors, errors.count()) << c.name;
        if (c.errors) {
            // The error signal's first argument is the kind of error.
            EXPECT_EQ(IndexDownloadError, errors.at(0).at(0).value<OnlineFixtureLibraryErrors>());
        }
        EXPECT_EQ(nullptr, client->availableFixtures()) << c.name;
    }
}

TEST_F(OnlineLibrary, ACutDownloadNeverReplacesAGoodFileNorStoresItsETag)
{
    const QByteArray goodIndex =
        LibTest::onlineIndexFile({{57, 77, 1, QStringLiteral("spot.txt"), QString()}});
    TestFiles::writeFile(downloaded(QStringLiteral("fixtures/fixture_index.sqlite")), goodIndex);
    TestFiles::writeFile(downloaded(QStringLiteral("fixtures/functions.txt")), "good\n");
    VersionedSettings::get().setValue(QString::fromLatin1(kIndex), QStringLiteral("\"i1\""));
    VersionedSettings::get().setValue(QString::fromLatin1(kFunctions), QStringLiteral("\"f1\""));
    // Both answers announce 1000 bytes more than the seven they send, and carry a new ETag.
    for (const QByteArray &path : {kIndex, kFunctions}) {
        LoopbackHttpServer::Response cut = answer("partial", "\"new\"");
        cut.cut = true;
        server.serve(path, cut);
    }

    start();
    // The index already on disk is usable at once, before any reply.
    ASSERT_NE(nullptr, client->availableFixtures());
    ASSERT_TRUE(handled(4));
    EXPECT_EQ(goodIndex,
              TestFiles::readFile(downloaded(QStringLiteral("fixtures/fixture_index.sqlite"))));
    EXPECT_EQ(QByteArray("good\n"),
              TestFiles::readFile(downloaded(QStringLiteral("fixtures/functions.txt"))));
    EXPECT_EQ(QStringLiteral("\"i1\""), storedEtag(kIndex));
    EXPECT_EQ(QStringLiteral("\"f1\""), storedEtag(kFunctions));
    // No half-written file is left beside them, and the old index still answers.
    EXPECT_EQ(
        (QStringList{QStringLiteral("fixture_index.sqlite"), QStringLiteral("functions.txt")}),
        QDir(downloaded(QStringLiteral("fixtures"))).entryList(QDir::Files, QDir::Name));
    // The old index still answers after the failed download.
    ASSERT_NE(nullptr, client->availableFixtures());
}

// ---------------------------------------------------------------------------------------
// Single fixture files

class OnlineFixtureDownload : public OnlineLibrary
{
protected:
    void SetUp() override
    {
        OnlineLibrary::SetUp();
        // Modes 0 to 3 of model 78 carry file names that climb out of the folder, name a subfolder
        // or use a backslash. The tests below expect none of them to be requested.
        serveIndex({{57, 77, 1, QStringLiteral("online_spot.txt"), QString()},
                    {57, 78, 0, QStringLiteral("../escape.txt"), QString()},
                    {57, 78, 1, QStringLiteral("sub/escape.txt"), QString()},
                    {57, 78, 2, QStringLiteral(".."), QString()},
                    {57, 78, 3, QStringLiteral("back\\escape.txt"), QString()}});
        // A minimal valid definition of model 77, mode 1, served at the path the client builds for
        // it.
        spot = LibTest::definition(QStringLiteral("Online Spot"), 57, 77, 1);
        server.serve(kSpotRequest, answer(spot));
        start();
        ASSERT_TRUE(handled(4));
        ASSERT_NE(nullptr, client->availableFixtures());
        // As the application wires it.
        QObject::connect(
            client.get(), &OnlineFixtureLibrary::newFixtureDownloaded, client.get(),
            [](const QString &path) { FixtureLibrary::get()->updateOnlineLibrary(path); });
        announced =
            std::make_unique<QSignalSpy>(client.get(), &OnlineFixtureLibrary::newFixtureDownloaded);
    }

    // The manufacturer's name in lower case is a path segment of its own.
    const QByteArray kSpotRequest = "/fixtures/brightmoor%20lighting/online_spot.txt";
    // (77 << 6) | 1 = 77 * 64 + 1 = 4929, model 77 and mode 1 in one number.
    const FixtureModelKey spotKey = LibTest::key(57, (77 << 6) | 1);
    QByteArray spot;
    std::unique_ptr<QSignalSpy> announced;
};

TEST_F(OnlineFixtureDownload, TheFileIsStoredAndInTheLibraryWhenTheCallReturns)
{
    // With a 2000 ms wait, the call returns only after the reply was stored and announced, as the
    // checks right after it show.
    client->downloadFixture(57, 77, 1, 2000);

    // The request path is the manufacturer name in lower case, percent-encoded. The stored folder
    // uses the same name unencoded.
    EXPECT_EQ(kSpotRequest, server.requestedPaths().back());
    ASSERT_EQ(1, announced->count());
    const QString path = downloaded(QStringLiteral("fixtures/brightmoor lighting/online_spot.txt"));
    EXPECT_EQ(path, announced->at(0).at(0).toString());
    EXPECT_EQ(spot, TestFiles::readFile(path));
    // The file reached the shared library through updateOnlineLibrary and is listed as coming from
    // the downloads folder.
    EXPECT_EQ(FixtureLibraryTypes::Downloads, sharedLibrary().getSourceLibrary(spotKey));
    EXPECT_EQ(QStringLiteral("Online Spot"), sharedLibrary().getFixtureModel(spotKey)->spec.name);
}

TEST_F(OnlineFixtureDownload, NoRequestForATypeTheIndexLacksOrANameThatLeavesItsFolder)
{
    const struct
    {
        std::uint16_t modelId;
        std::uint16_t modeId;
    } cases[] = {{79, 0}, {78, 0}, {78, 1}, {78, 2}, {78, 3}};
    const std::size_t before = server.requests().size();
    for (const auto &c : cases)
        client->downloadFixture(57, c.modelId, c.modeId, 2000);
    // Not one of the five calls reached the server.
    EXPECT_EQ(before, server.requests().size());
    EXPECT_EQ(0, announced->count());
    EXPECT_FALSE(QFileInfo::exists(downloaded(QStringLiteral("escape.txt"))));
    EXPECT_FALSE(QFileInfo::exists(downloaded(QStringLiteral("fixtures/escape.txt"))));
}

TEST_F(OnlineFixtureDownload, WithoutAWaitOrPastItTheReplyIsStillStoredAndAnnounced)
{
    LoopbackHttpServer::Response held = answer(spot);
    held.held = true;
    server.serve(kSpotRequest, held);

    // No wait: the request is under way when the call returns.
    client->downloadFixture(57, 77, 1, 0);
    // With no wait, the call returns before any reply, and nothing has been announced yet.
    EXPECT_EQ(0, announced->count());
    // A reply that does not come ends the wait, not the request.
    client->downloadFixture(57, 77, 1, 30);
    EXPECT_EQ(0, announced->count());
    // Both calls' requests must have reached the server before it is released.
    ASSERT_TRUE(waitUntil([this] {
        const std::vector<QByteArray> paths = server.requestedPaths();
        return std::count(paths.begin(), paths.end(), kSpotRequest) == 2;
    }));

    // release() answers both held requests, so both replies are stored and announced.
    server.release(kSpotRequest);
    ASSERT_TRUE(waitUntil([this] { return announced->count() == 2; }));
    EXPECT_EQ(spot, TestFiles::readFile(downloaded(
                        QStringLiteral("fixtures/brightmoor lighting/online_spot.txt"))));
}

// Without the fixture, this test sets the proxy and the shared library itself. The server serves
// nothing, so the index is a 404.
TEST(OnlineFixtureDownloadWithoutIndex, SendsNothing)
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    sharedLibrary();
    LoopbackHttpServer server;
    QTemporaryDir folder;
    OnlineFixtureLibrary client(server.address(), QString(), QString(), folder.path());
    // answered() counts 404s too, so four means every start-up request has been answered.
    ASSERT_TRUE(waitUntil([&server] { return server.answered() == 4; }));
    client.downloadFixture(57, 77, 1, 2000);
    // downloadFixture sent nothing beyond the four start-up requests.
    EXPECT_EQ(4u, server.requests().size());
    // Looking did not leave an empty index behind.
    EXPECT_FALSE(
        QFileInfo::exists(folder.path() + QStringLiteral("/fixtures/fixture_index.sqlite")));
}

// ---------------------------------------------------------------------------------------
// Batches

TEST_F(OnlineLibrary, ABatchAsksForEachGoboOnceAndOnlyForSafeImageNames)
{
    // a.txt asks for g1.png and shared.png. b.txt asks for shared.png again, an empty name, a
    // non-image and a name that leaves the gobo folder. c.txt is not in the batch, so unlisted.png
    // must not be asked for.
    serveIndex(
        {{57, 1, 0, QStringLiteral("a.txt"), QStringLiteral("g1.png,shared.png")},
         {57, 2, 0, QStringLiteral("b.txt"), QStringLiteral("shared.png,,notes.txt,../up.png")},
         {57, 3, 0, QStringLiteral("c.txt"), QStringLiteral("unlisted.png")}});
    server.serve("/gobos/g1.png", answer("PNG"));
    start();
    ASSERT_TRUE(handled(4));
    QSignalSpy announced(client.get(), &OnlineFixtureLibrary::newFixtureDownloaded);

    // A progress handler with no targets.
    ProgressHandler progress(nullptr, nullptr, nullptr);
    // The last path climbs out of the library and must not be requested.
    client->downloadFiles({QStringLiteral("/fixtures/brightmoor lighting/a.txt"),
                           QStringLiteral("/fixtures/brightmoor lighting/b.txt"),
                           QStringLiteral("/fixtures/functions.txt"),
                           QStringLiteral("/fixtures/../../outside.txt")},
                          &progress);
    // Four start-up replies plus five batch requests.
    ASSERT_TRUE(handled(9));

    const std::vector<QByteArray> paths = server.requestedPaths();
    // Drops the four start-up requests, whose order is not fixed.
    std::vector<QByteArray> batch(paths.begin() + 4, paths.end());
    std::sort(batch.begin(), batch.end());
    const std::vector<QByteArray> expected{
        "/fixtures/brightmoor%20lighting/a.txt", "/fixtures/brightmoor%20lighting/b.txt",
        "/fixtures/functions.txt", "/gobos/g1.png", "/gobos/shared.png"};
    EXPECT_EQ(expected, batch);
    // Only g1.png is served; the fixture files and shared.png get 404s. So exactly one file is
    // stored and announced.
    ASSERT_EQ(1, announced.count());
    EXPECT_EQ(downloaded(QStringLiteral("gobos/g1.png")), announced.at(0).at(0).toString());
    EXPECT_EQ(QByteArray("PNG"), TestFiles::readFile(downloaded(QStringLiteral("gobos/g1.png"))));
}

} // namespace
