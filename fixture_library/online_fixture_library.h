#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include <QMetaType>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class ProgressHandler;
class QEventLoop;
class QNetworkAccessManager;
class QNetworkReply;
class QSqlQuery;
class QTimer;

enum OnlineFixtureLibraryErrors : int {
    IndexDownloadError = 0, // the index file was not fetched
};
Q_DECLARE_METATYPE(OnlineFixtureLibraryErrors)

// Keeps the downloads folder of the fixture library in step with the maker's online fixture
// library: at creation it fetches the index of online fixtures and the shared list files,
// each only when it changed (by its ETag); on demand single fixture files and batches of
// files with their gobo images. Every stored fixture or gobo file is announced by
// newFixtureDownloaded. Problems go to the debug output, not to the program log.
// Used from the GUI thread only.
class OnlineFixtureLibrary : public QObject
{
    Q_OBJECT

public:
    // The application setting that holds the service's address (scheme and host).
    static const char *const BaseAddressSettingsKey;

    // The fixed files of the service, under these request paths.
    static const char *const IndexPath;
    static const char *const FunctionsPath;
    static const char *const ManufacturersPath;
    static const char *const ColoursPath;

    // Builds the single client once; later calls do nothing.
    static void create(const QString &baseAddress, const QString &systemFolder,
                       const QString &userFolder, const QString &downloadsFolder);
    // Null before create and after destroy.
    static OnlineFixtureLibrary *get();
    // Ends the single client, aborting what it still has in flight: its network thread must
    // not outlive the application.
    static void destroy();

    // A client of its own: makes the downloads folder's "fixtures" and "gobos" and sends the
    // conditional requests of the four fixed files.
    OnlineFixtureLibrary(const QString &baseAddress, const QString &systemFolder,
                         const QString &userFolder, const QString &downloadsFolder,
                         QObject *parent = nullptr);
    ~OnlineFixtureLibrary() override;

    // Requests the definition file of one fixture type, as the index names it, and waits for
    // it at most `timeoutMs` (0: no wait), handling other events meanwhile (user input
    // excluded). A type the index does not know sends no request. A reply after the wait is
    // still stored and announced.
    void downloadFixture(std::uint16_t manufacturerId, std::uint16_t modelId, std::uint16_t modeId,
                         std::uint64_t timeoutMs);
    // Requests every path and the gobo images of the fixture files among them, reporting the
    // batch to the handler (not owned).
    void downloadFiles(const std::list<QString> &paths, ProgressHandler *handler);

    // The rows of every online fixture (manuId, modelId, modeId, name, filename, revision,
    // generatorRev, class, modeName) as last read from the index; null before an index was
    // read.
    QSqlQuery *availableFixtures() const { return m_availableFixtures.get(); }

    const QString &downloadsFolder() const { return m_downloadsFolder; }

signals:
    // A fixture or gobo file was stored at that path.
    void newFixtureDownloaded(const QString &path);
    void onlineFixtureLibraryError(OnlineFixtureLibraryErrors error);

public slots:
    void networkReplyFinished(QNetworkReply *reply);
    void downloadTimedOut();

private:
    struct Wait;

    void cacheAllAvailableFixtures();
    bool openIndexDatabase();
    void remoteFileModified(const QString &path, const QString &etag) const;
    bool addOrReplaceFile(const QString &localPath, const QString &requestPath,
                          QNetworkReply *reply);
    // Sends a GET for a request path whose segments are given decoded; the path is
    // remembered on the request so that the answer is stored where it was asked for.
    QNetworkReply *request(const QStringList &segments,
                           const QByteArray &etag = QByteArray()) const;
    void countBatchReply();

    QNetworkAccessManager *m_manager = nullptr;
    QString m_baseAddress;
    QString m_systemFolder;
    QString m_userFolder;
    QString m_downloadsFolder;
    QString m_connectionName;
    QSqlDatabase m_indexDatabase;
    std::unique_ptr<QSqlQuery> m_availableFixtures;
    std::uint32_t m_expectedReplies = 0;
    std::uint32_t m_receivedReplies = 0;
    std::uint64_t m_batchStart = 0;
    bool m_progressShown = false;
    ProgressHandler *m_progressHandler = nullptr;
    QTimer *m_batchTimer = nullptr;
    std::vector<Wait *> m_waits; // the downloadFixture calls waiting, innermost last

    static OnlineFixtureLibrary *s_instance;
};
