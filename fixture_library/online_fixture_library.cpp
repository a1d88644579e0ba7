// The client of the online fixture library: conditional downloads of the index and the
// shared lists, single fixture files on demand and batches of files with their gobos.

#include "fixture_library/online_fixture_library.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <limits>

#include "fixture_library/fixture_library.h"
#include "frelm_core/millisecond_clock.h"
#include "frelm_core/progress.h"
#include "frelm_core/versioned_settings.h"

const char *const OnlineFixtureLibrary::BaseAddressSettingsKey = "OnlineFixtureLibraryAddress";
// Each path is the request path, the location below the downloads folder where the answer is
// stored and, for these four, the settings key of the file's ETag.
const char *const OnlineFixtureLibrary::IndexPath = "/fixtures/fixture_index.sqlite";
const char *const OnlineFixtureLibrary::FunctionsPath = "/fixtures/functions.txt";
const char *const OnlineFixtureLibrary::ManufacturersPath = "/fixtures/manufacturers.txt";
const char *const OnlineFixtureLibrary::ColoursPath = "/fixtures/colours.txt";

// Set by create and cleared by the destructor of that instance.
OnlineFixtureLibrary *OnlineFixtureLibrary::s_instance = nullptr;

// One downloadFixture call waiting for its reply.
struct OnlineFixtureLibrary::Wait
{
    // The reply waited for, the loop to quit when it finishes, and whether that quit has already
    // happened.
    QNetworkReply *reply;
    QEventLoop *loop;
    bool done;
};

namespace {

// A batch is abandoned once 20 s pass without any reply; each reply restarts the timer.
constexpr int BatchTimeoutMs = 20000;
// Progress is shown only when a reply arrives at least 1.5 s after the batch started.
constexpr std::uint64_t ProgressDelayMs = 1500;

void debugMessage(const QString &text)
{
    qDebug("%s", qUtf8Printable(text));
}

// Requested at every start with their ETags; their replies record a new ETag instead of emitting
// newFixtureDownloaded.
const char *const fixedPaths[] = {
    OnlineFixtureLibrary::IndexPath, OnlineFixtureLibrary::FunctionsPath,
    OnlineFixtureLibrary::ManufacturersPath, OnlineFixtureLibrary::ColoursPath};

bool isFixedPath(const QString &path)
{
    return std::any_of(std::begin(fixedPaths), std::end(fixedPaths),
                       [&path](const char *fixed) { return path == QLatin1String(fixed); });
}

// Names from the index and the manufacturer list become one segment of a request path and of
// a path below the downloads folder: nothing that could name another folder is accepted.
bool isSafeSegment(const QString &name)
{
    // "..", "a/b" and "a\\b" are refused; an empty name is refused since it would silently drop a
    // level from the path.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0));
}

bool areSafeSegments(const QStringList &segments)
{
    return std::all_of(segments.begin(), segments.end(), isSafeSegment);
}

QString connectionNameFor()
{
    // Each instance gets a distinct connection name, "OnlineFixtureLibrary-0", "-1" and so on.
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("OnlineFixtureLibrary-%1").arg(counter++);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Life cycle

void OnlineFixtureLibrary::create(const QString &baseAddress, const QString &systemFolder,
                                  const QString &userFolder, const QString &downloadsFolder)
{
    // Only the first call creates the client; later calls ignore their arguments until destroy
    // runs.
    if (!s_instance)
        s_instance =
            new OnlineFixtureLibrary(baseAddress, systemFolder, userFolder, downloadsFolder);
}

OnlineFixtureLibrary *OnlineFixtureLibrary::get()
{
    return s_instance;
}

void OnlineFixtureLibrary::destroy()
{
    delete s_instance;
}

OnlineFixtureLibrary::OnlineFixtureLibrary(const QString &baseAddress, const QString &systemFolder,
                                           const QString &userFolder,
                                           const QString &downloadsFolder, QObject *parent)
    : QObject(parent),
      m_baseAddress(baseAddress),
      m_systemFolder(systemFolder),
      m_userFolder(userFolder),
      m_downloadsFolder(downloadsFolder),
      m_connectionName(connectionNameFor())
{
    // Registers the error type with the meta-type system, which queued connections to
    // onlineFixtureLibraryError need.
    qRegisterMetaType<OnlineFixtureLibraryErrors>();

    // An empty folder would name the working folder.
    if (!m_downloadsFolder.isEmpty()) {
        QDir downloads(m_downloadsFolder);
        downloads.mkpath(QStringLiteral("fixtures"));
        downloads.mkpath(QStringLiteral("gobos"));
    }

    // A connection of its own, so that no other part of the program shares or replaces it.
    m_indexDatabase = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // Reads an index left by an earlier run, if one exists, before any download.
    cacheAllAvailableFixtures();

    m_manager = new QNetworkAccessManager(this);
    // Every reply passes through networkReplyFinished, whichever call requested it.
    connect(m_manager, &QNetworkAccessManager::finished, this,
            &OnlineFixtureLibrary::networkReplyFinished);

    m_batchTimer = new QTimer(this);
    m_batchTimer->setSingleShot(true);
    connect(m_batchTimer, &QTimer::timeout, this, &OnlineFixtureLibrary::downloadTimedOut);

    // When both the file and its ETag exist the request carries If-None-Match; an unchanged answer
    // lacks status 200 and leaves the local copy as it is.
    for (const char *path : fixedPaths) {
        const QString requestPath = QLatin1String(path);
        // A stored ETag without its file would leave the file missing for good.
        QString etag;
        if (QFileInfo::exists(m_downloadsFolder + requestPath))
            etag = VersionedSettings::get().value(requestPath, QString(""), true).toString();
        remoteFileModified(requestPath, etag);
    }
}

OnlineFixtureLibrary::~OnlineFixtureLibrary()
{
    if (s_instance == this)
        s_instance = nullptr;
    // Replies aborted with the manager must not reach a client that is going away.
    m_manager->disconnect(this);
    // Deleting the manager aborts outstanding replies, which is why the finished connection is cut
    // first.
    delete m_manager;
    // The query and the database handle are released before removeDatabase, which expects no
    // object still using the connection.
    m_availableFixtures.reset();
    m_indexDatabase.close();
    m_indexDatabase = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// ---------------------------------------------------------------------------------------
// Requests

QNetworkReply *OnlineFixtureLibrary::request(const QStringList &segments,
                                             const QByteArray &etag) const
{
    // Each segment is encoded whole, so a space, "?", "#" or "%" in a name stays inside it: "a
    // b.xml" becomes "a%20b.xml".
    QStringList encoded;
    for (const QString &segment : segments)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    // setPath replaces any path the base address carries; StrictMode because the segments are
    // already encoded.
    QUrl url(m_baseAddress, QUrl::TolerantMode);
    url.setPath(QLatin1Char('/') + encoded.join(QLatin1Char('/')), QUrl::StrictMode);
    QNetworkRequest request(url);
    // The answer is stored under the path asked for, not under what the address decodes to.
    request.setAttribute(QNetworkRequest::User, QLatin1Char('/') + segments.join(QLatin1Char('/')));
    if (!etag.isEmpty())
        request.setRawHeader("If-None-Match", etag);
    return m_manager->get(request);
}

void OnlineFixtureLibrary::remoteFileModified(const QString &path, const QString &etag) const
{
    // "/fixtures/functions.txt" becomes the segments "fixtures" and "functions.txt". The reply is
    // not kept; its outcome arrives through networkReplyFinished.
    request(path.split(QLatin1Char('/'), Qt::SkipEmptyParts), etag.toLatin1());
}

void OnlineFixtureLibrary::downloadFixture(std::uint16_t manufacturerId, std::uint16_t modelId,
                                           std::uint16_t modeId, std::uint64_t timeoutMs)
{
    if (!openIndexDatabase()) {
        debugMessage(QStringLiteral("Failed to open the Fixture Database located at ")
                     + m_downloadsFolder + QLatin1String(IndexPath));
        return;
    }
    const FixtureLibrary *library = FixtureLibrary::get();
    // The folder is the lower-cased manufacturer name; nothing is requested without a library or
    // with an empty name.
    const QString manufacturerFolder =
        library ? library->getManufacturerName(manufacturerId).toLower() : QString();
    if (manufacturerFolder.isEmpty())
        return;

    QString fileName;
    {
        QSqlQuery query(m_indexDatabase);
        // Only the first matching row's file name is used; no row means no request.
        if (!query.prepare(QStringLiteral(
                "SELECT filename FROM fixtures WHERE manuId = ? AND modelId = ? AND modeId = ?")))
            return;
        query.addBindValue(int(manufacturerId));
        query.addBindValue(int(modelId));
        query.addBindValue(int(modeId));
        if (!query.exec() || !query.next())
            return;
        fileName = query.value(0).toString();
    }
    const QStringList segments{QStringLiteral("fixtures"), manufacturerFolder, fileName};
    // The file name comes from the downloaded index and becomes both a request path and a local
    // path, so it is checked first.
    if (!areSafeSegments(segments)) {
        debugMessage(QStringLiteral("Refusing the fixture file name ") + manufacturerFolder
                     + QLatin1Char('/') + fileName);
        return;
    }
    QNetworkReply *reply = request(segments);
    // A zero timeout sends the request without waiting for it.
    if (timeoutMs == 0)
        return;

    // Replies, timers and the receivers of newFixtureDownloaded run inside this wait; the
    // reply is never aborted, so one that ends later is still stored.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // QTimer takes int milliseconds, so 3,000,000,000 is clamped to 2,147,483,647.
    deadline.start(int(std::min<std::uint64_t>(timeoutMs, std::numeric_limits<int>::max())));
    // The Wait lives on this stack frame and is listed in m_waits only while the loop runs; nested
    // calls each add their own.
    Wait wait{reply, &loop, false};
    m_waits.push_back(&wait);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_waits.erase(std::find(m_waits.begin(), m_waits.end(), &wait));
}

void OnlineFixtureLibrary::downloadFiles(const std::list<QString> &paths, ProgressHandler *handler)
{
    // Starts a new batch, overwriting the counters of any batch still running; each accepted path
    // expects one reply.
    m_progressHandler = handler;
    m_expectedReplies = static_cast<std::uint32_t>(paths.size());
    m_receivedReplies = 0;
    m_progressShown = false;

    QStringList fixtureFiles;
    for (const QString &path : paths) {
        const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!areSafeSegments(parts)) {
            debugMessage(QStringLiteral("Refusing the download path ") + path);
            // Refused paths expect no reply, so the count can still reach its end.
            --m_expectedReplies;
            continue;
        }
        if (parts.size() == 3)
            fixtureFiles << parts.at(2);
        request(parts);
    }

    if (!openIndexDatabase()) {
        debugMessage(QStringLiteral("Failed to open the Fixture Database located at ")
                     + m_downloadsFolder + QLatin1String(IndexPath));
        return;
    }
    QSet<QString> requestedGobos;
    QSqlQuery query(m_indexDatabase);
    // The gobos column holds a comma-separated list of file names; the same statement is rebound
    // and run for each fixture file.
    if (query.prepare(QStringLiteral("SELECT gobos FROM fixtures WHERE filename = ?"))) {
        for (const QString &fileName : fixtureFiles) {
            query.bindValue(0, fileName);
            if (!query.exec())
                continue;
            while (query.next()) {
                const QStringList gobos =
                    query.value(0).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
                for (const QString &gobo : gobos) {
                    // A gobo shared by several fixtures is requested once; names without ".png"
                    // are skipped. A name is marked before its safety check, so a refused one is
                    // logged once.
                    if (requestedGobos.contains(gobo)
                        || !(QStringLiteral("/gobos/") + gobo).contains(QLatin1String(".png")))
                        continue;
                    requestedGobos.insert(gobo);
                    if (!isSafeSegment(gobo)) {
                        debugMessage(QStringLiteral("Refusing the gobo name ") + gobo);
                        continue;
                    }
                    ++m_expectedReplies;
                    request({QStringLiteral("gobos"), gobo});
                }
            }
        }
    }
    // Started after all requests are sent; countBatchReply restarts it on each reply.
    m_batchTimer->start(BatchTimeoutMs);
    m_batchStart = Time::getCurrent();
}

// ---------------------------------------------------------------------------------------
// The index

bool OnlineFixtureLibrary::openIndexDatabase()
{
    const QString path = m_downloadsFolder + QLatin1String(IndexPath);
    // Opening a missing file would create an empty index in its place.
    if (!QFileInfo::exists(path))
        return false;
    // Reopens only when the connection is closed or points at another file.
    if (m_indexDatabase.isOpen() && m_indexDatabase.databaseName() == path)
        return true;
    m_indexDatabase.close();
    m_indexDatabase.setDatabaseName(path);
    // Opened read-only, so the index is never written.
    m_indexDatabase.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    return m_indexDatabase.open();
}

void OnlineFixtureLibrary::cacheAllAvailableFixtures()
{
    const QString path = m_downloadsFolder + QLatin1String(IndexPath);
    if (!QFileInfo::exists(path))
        return;
    // The old query is dropped before reopening; after any failure below no cached rows remain.
    m_availableFixtures.reset();
    if (!openIndexDatabase() || !m_indexDatabase.isValid()) {
        debugMessage(QStringLiteral("Failed to open the Fixture Database located at ") + path);
        return;
    }
    // The executed query is kept as the member, holding the result set of every fixture row.
    auto query = std::make_unique<QSqlQuery>(m_indexDatabase);
    if (!query->exec(QStringLiteral("SELECT manuId, modelId, modeId, name, filename, revision, "
                                    "generatorRev, class, modeName FROM fixtures"))) {
        debugMessage(QStringLiteral("Failed to read the Fixture Database located at ") + path
                     + QStringLiteral(" - ") + query->lastError().text());
        return;
    }
    m_availableFixtures = std::move(query);
}

// ---------------------------------------------------------------------------------------
// Replies

void OnlineFixtureLibrary::networkReplyFinished(QNetworkReply *reply)
{
    // The undecoded path stored by request, which is where the answer goes locally.
    const QString requestPath = reply->request().attribute(QNetworkRequest::User).toString();
    if (reply->error() != QNetworkReply::NoError) {
        // A service without an index is no failure; one that cannot be reached is.
        if (reply->error() != QNetworkReply::ContentNotFoundError
            && requestPath.contains(QLatin1String(IndexPath)))
            emit onlineFixtureLibraryError(IndexDownloadError);
        debugMessage(QStringLiteral("Error server responded with the following ")
                     + reply->errorString());
    } else if (reply->isReadable() && !requestPath.isEmpty()
               && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200) {
        const QString localPath = m_downloadsFolder + requestPath;
        if (addOrReplaceFile(localPath, requestPath, reply)) {
            if (!isFixedPath(requestPath)) {
                emit newFixtureDownloaded(localPath);
            } else {
                QByteArray etag = reply->rawHeader("ETag");
                // The tag is cut at a NUL and "-gzip" is removed wherever it appears: "abc-gzip"
                // is stored as "abc".
                const int zero = etag.indexOf('\0');
                if (zero >= 0)
                    etag.truncate(zero);
                QString text = QString::fromLatin1(etag);
                text.remove(QStringLiteral("-gzip"));
                VersionedSettings::get().setValue(requestPath, text);
                if (requestPath == QLatin1String(IndexPath))
                    cacheAllAvailableFixtures();
            }
        }
    }

    // Every finished reply counts toward an active batch, including replies that other calls
    // requested.
    countBatchReply();
    // Every wait on this reply is released; done makes sure each loop is quit at most once.
    for (Wait *wait : m_waits) {
        if (wait->reply == reply && !wait->done) {
            wait->done = true;
            wait->loop->quit();
        }
    }
    // Deleted later because the reply is still inside its finished signal.
    reply->deleteLater();
}

bool OnlineFixtureLibrary::addOrReplaceFile(const QString &localPath, const QString &requestPath,
                                            QNetworkReply *reply)
{
    // Creates the parent folder first, for instance a new manufacturer folder below fixtures.
    const QString folder = QFileInfo(localPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        debugMessage(QStringLiteral("Error creating directory ") + QFileInfo(folder).fileName());
        return false;
    }
    // Written beside the old file and renamed over it only when whole, so that a failed
    // download never replaces a good file.
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly)) {
        debugMessage(QStringLiteral("Error writing to the following file ") + localPath);
        return false;
    }
    // Read in 64 KiB chunks; an empty read before the end or a short write cancels, so commit
    // fails and the old file remains.
    while (!reply->atEnd()) {
        const QByteArray chunk = reply->read(64 * 1024);
        if (chunk.isEmpty() || file.write(chunk) != chunk.size()) {
            file.cancelWriting();
            break;
        }
    }
    const bool index = requestPath == QLatin1String(IndexPath);
    // For the index, the database is closed before commit renames the new file over it.
    if (index) {
        // The open index must not outlive its file.
        m_availableFixtures.reset();
        m_indexDatabase.close();
    }
    if (!file.commit()) {
        debugMessage(QStringLiteral("Error updating the following file ") + localPath);
        // The old index is still in place, so it is opened and cached again.
        if (index)
            cacheAllAvailableFixtures();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Batches

void OnlineFixtureLibrary::countBatchReply()
{
    // Does nothing without a handler or without an active batch.
    if (!m_progressHandler || m_expectedReplies == 0)
        return;
    // The 20 s timeout counts from the latest reply, not from the batch start.
    m_batchTimer->start(BatchTimeoutMs);
    ++m_receivedReplies;
    // When every reply arrives within 1.5 s of the start, no progress is shown at all.
    if (!m_progressShown && Time::getCurrent() - m_batchStart >= ProgressDelayMs) {
        m_progressShown = true;
        m_progressHandler->setText(tr("Downloading fixtures and relevant gobos"));
        m_progressHandler->setSubtext(QString());
        m_progressHandler->start(m_expectedReplies, 0);
    }
    if (m_progressShown) {
        m_progressHandler->progress(m_receivedReplies);
        if (m_receivedReplies == m_expectedReplies) {
            m_progressHandler->finish();
            m_progressShown = false;
        }
    }
    // The batch ends here; with the count at zero, later replies are not counted.
    if (m_receivedReplies == m_expectedReplies) {
        m_batchTimer->stop();
        m_expectedReplies = 0;
    }
}

void OnlineFixtureLibrary::downloadTimedOut()
{
    // Progress jumps to the full count before finishing; clearing the expected count ends the
    // batch so late replies are not counted.
    if (m_progressShown) {
        m_progressHandler->progress(m_expectedReplies);
        m_progressHandler->finish();
        m_progressShown = false;
    }
    m_expectedReplies = 0;
}
