// A database on disk: opening, saving back, copies and packages, closing, and the
// automatic save.
#include "project_store/archive/database.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimerEvent>

#include <climits>
#include <stdexcept>

#include "frelm_core/binary_stream.h"
#include "frelm_core/file_archive.h"
#include "frelm_core/file_system.h"
#include "frelm_core/logging.h"
#include "frelm_core/progress.h"
#include "frelm_core/text_stream.h"
#include "project_store/archive/pending_files.h"

namespace Archive {

namespace {

// Finishes a started progress level once, whichever way the reading ends.
class ProgressLevel
{
public:
    // Starts a level from 0 up to maximum; with a null handler every call of this helper does
    // nothing.
    ProgressLevel(ProgressHandler *progress, std::uint32_t maximum) : m_progress(progress)
    {
        if (m_progress)
            m_progress->start(maximum, 0);
    }
    // Runs on every way out of open, including exceptions, so a started level is always finished.
    ~ProgressLevel() { finish(); }
    void step(std::uint32_t index)
    {
        if (m_progress)
            m_progress->progress(index);
    }
    void finish()
    {
        if (m_progress)
            m_progress->finish();
        // Clearing the pointer makes finish idempotent: the explicit finish in open's catch and
        // the destructor's finish never both reach the handler.
        m_progress = nullptr;
    }

private:
    ProgressHandler *m_progress;
};

// Sets the binary bit of an array for the time of one save.
class BinaryBitOverride
{
public:
    // A negative binary leaves the array's bit alone; 0 forces text and any other value binary.
    // The previous bit comes from setStreamBinary and is put back in the destructor, also when
    // saveArray throws.
    BinaryBitOverride(Array *array, int binary) : m_array(array), m_active(binary >= 0)
    {
        if (m_active)
            m_previous = m_array->setStreamBinary(binary != 0);
    }
    ~BinaryBitOverride()
    {
        if (m_active)
            m_array->setStreamBinary(m_previous);
    }

private:
    Array *m_array;
    bool m_active;
    bool m_previous = true;
};

// Writes the metadata and then the uuid, the order in which open reads them back. The flush result
// is taken before close, and the device error after it, so a write that failed at either point
// throws.
void writeHiddenFile(const QString &path, const QByteArray &metadata, const QUuid &uuid)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Unable to open file");
    QDataStream stream(&file);
    stream << metadata << uuid;
    const bool written = stream.status() == QDataStream::Ok && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError)
        throw std::runtime_error("Error writing to file");
}

// Hidden entries are not listed because QDir::Hidden is not passed, so a folder that holds only
// hidden files counts as empty.
bool hasVisibleEntries(const QString &path)
{
    return !QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty();
}

} // namespace

// Takes the data, transactions, save and commit locks in the same order as close. path and
// metadata are assigned before any check, so a failed open leaves them changed.
void Database::open(const OpenInitialiser &init)
{
    if (!m_initialised)
        raise(DatabaseNotInitialised, 0xFFFFFFFFu, 0xFFFFFFFFu);
    CriticalSectionGuard data(m_dataLock);
    CriticalSectionGuard transactions(m_transactionsLock);
    CriticalSectionGuard save(m_saveLock);
    CriticalSectionGuard commit(m_commitLock);

    path = init.path;
    metadata = init.metadata;

    if (init.openExisting) {
        const QFileInfo info(path);
        if (path.isEmpty() || !info.exists())
            raise(FileOpenError, 0xFFFFFFFFu, 0xFFFFFFFFu);
        // The maximum is the number of arrays; the single-file loop steps once per array record,
        // the folder loop once per array.
        ProgressLevel progress(init.progress, static_cast<std::uint32_t>(m_arrayOrder.size()));
        try {
            if (info.isFile()) {
                const QString suffix = info.suffix();
                // The suffix alone picks the reader; any other suffix is refused before anything
                // is read.
                if (suffix != m_binaryExtension && suffix != m_textExtension)
                    raise(FileOpenError, 0xFFFFFFFFu, 0xFFFFFFFFu);
                m_binary = suffix == m_binaryExtension;
                smart_ptr<InStream> holder;
                if (m_binary) {
                    auto *stream = new BinaryInStream;
                    holder = stream;
                    stream->open(path, init.streamVersion, &init.metadata);
                } else {
                    auto *stream = new TextInStream;
                    holder = stream;
                    stream->open(path, init.streamVersion, &init.metadata);
                }
                // The version comes from the stream header and is handed back to the caller
                // through init.
                init.fileVersion = holder->version;
                holder->readStartTag(TAG_ArchiveDatabase);
                *holder >> m_uniqueId;
                // Layout: start tag, uuid, then pairs of array id and array body in any order,
                // closed by the id 0xFFFFFFFF and the end tag, as writeSingleFile writes it.
                m_singleFile = true;
                std::uint32_t index = 0;
                for (;;) {
                    // A truncated file must end the loop, also when it stops before an
                    // array that reads nothing.
                    const qint64 left = holder->bytesLeft();
                    // A negative count means the size is unknown and does not stop the loop; fewer
                    // than 4 bytes cannot hold the next array id.
                    if (left >= 0 && left < 4)
                        throw std::runtime_error("Error reading from file");
                    std::uint32_t arrayId = 0;
                    *holder >> arrayId;
                    if (arrayId == 0xFFFFFFFFu) {
                        holder->readEndTag(TAG_ArchiveDatabase);
                        break;
                    }
                    auto found = m_arraysById.find(arrayId);
                    // An id not in m_arraysById raises UnknownArray with that id as the array.
                    if (found == m_arraysById.end())
                        raise(UnknownArray, 0xFFFFFFFFu, arrayId);
                    progress.step(index++);
                    // Each array reads from the shared stream, with an empty folder and no version
                    // pointer, since the header already gave the version.
                    found->second->loadArray(holder, QDir(), init.streamVersion, nullptr);
                }
            } else {
                // Folder layout: a hidden file with metadata and uuid, and the arrays' own files;
                // a null uuid is refused like a missing file.
                const QString hiddenPath = QDir(path).filePath(m_hiddenFileName);
                if (!QFileInfo(hiddenPath).isFile())
                    raise(FileOpenError, 0xFFFFFFFFu, 0xFFFFFFFFu);
                QFile hidden(hiddenPath);
                if (!hidden.open(QIODevice::ReadOnly))
                    raise(FileOpenError, 0xFFFFFFFFu, 0xFFFFFFFFu);
                QDataStream stream(&hidden);
                stream >> init.metadata >> m_uniqueId;
                if (stream.status() != QDataStream::Ok || m_uniqueId.isNull())
                    raise(FileOpenError, 0xFFFFFFFFu, 0xFFFFFFFFu);
                m_singleFile = false;
                const QDir folder(path);
                std::uint32_t index = 0;
                for (Array *array : m_arrayOrder) {
                    progress.step(index++);
                    smart_ptr<InStream> holder;
                    // The holder is empty here, so each array loads from its own file in the
                    // folder and reports the file version through init.
                    array->loadArray(holder, folder, init.streamVersion, &init.fileVersion);
                }
            }
        } catch (const version_exception &) {
            // Version errors reach the caller unchanged; any other runtime_error becomes
            // FileOpenError.
            throw;
        } catch (const std::runtime_error &) {
            progress.finish();
            raise(FileOpenError, 0xFFFFFFFFu, 0xFFFFFFFFu);
        }
    } else {
        // A new database needs a path that does not exist yet; setDirty makes the first update
        // write it.
        if (path.isEmpty() || QFileInfo::exists(path))
            raise(FileOpenError, 0xFFFFFFFFu, 0xFFFFFFFFu);
        m_uniqueId = QUuid::createUuid();
        setDirty();
    }
    // A null callback keeps the one already set.
    if (init.commitCallback)
        m_commitCallback = init.commitCallback;
}

void Database::writeSingleFile(const QString &target, std::uint16_t version, bool binary, bool all,
                               const QUuid &uuid, PendingFiles &pending, int binaryOverride)
{
    // The stream writes to a temporary name from pending; the target is replaced only when the
    // caller commits pending.
    const QString temporary = pending.add(target);
    BinaryOutStream *binaryStream = nullptr;
    TextOutStream *textStream = nullptr;
    smart_ptr<OutStream> holder;
    if (binary) {
        binaryStream = new BinaryOutStream;
        holder = binaryStream;
        // The version is set before open, since open receives only the path and the metadata.
        binaryStream->version = version;
        binaryStream->open(temporary, &metadata);
    } else {
        textStream = new TextOutStream;
        holder = textStream;
        textStream->version = version;
        textStream->open(temporary, &metadata);
    }
    holder->writeStartTag(TAG_ArchiveDatabase, true);
    *holder << uuid;
    for (Array *array : m_arrayOrder) {
        *holder << array->getArrayId();
        // The override lasts for one array's save and is undone before the next array starts.
        BinaryBitOverride bit(array, binaryOverride);
        array->saveArray(holder, version, QDir(), all, &pending);
    }
    *holder << 0xFFFFFFFFu;
    holder->writeEndTag(TAG_ArchiveDatabase);
    // Closed here, not by the destructor, so that a write that never reached the file
    // fails the save.
    if (binaryStream)
        binaryStream->close();
    else
        textStream->close();
}

// Its parameter order differs from writeSingleFile's: binaryOverride comes third. mkdir fails on
// an existing folder, so success is judged by isDir afterwards; a path that is a file raises
// FileSaveError.
void Database::writeFolder(const QString &folder, std::uint16_t version, int binaryOverride,
                           bool all, const QUuid &uuid, PendingFiles &pending)
{
    QDir().mkdir(folder);
    if (!QFileInfo(folder).isDir())
        raise(FileSaveError, 0xFFFFFFFFu, 0xFFFFFFFFu);
    const QDir dir(folder);
    for (Array *array : m_arrayOrder) {
        BinaryBitOverride bit(array, binaryOverride);
        smart_ptr<OutStream> holder;
        array->saveArray(holder, version, dir, all, &pending);
    }
    // The hidden file also goes through pending, so it reaches its final name at the same commit
    // as the array files.
    writeHiddenFile(pending.add(dir.filePath(m_hiddenFileName)), metadata, uuid);
}

// Only the save lock is held. force both saves when nothing is marked modified and is passed to
// the arrays as their all argument.
void Database::update(bool force)
{
    if (!m_initialised)
        raise(DatabaseNotInitialised, 0xFFFFFFFFu, 0xFFFFFFFFu);
    CriticalSectionGuard save(m_saveLock);
    if (!m_modified && !force)
        return;
    try {
        PendingFiles pending;
        // -1 leaves each array's binary bit as it stands.
        if (m_singleFile)
            writeSingleFile(path, m_streamVersion, m_binary, force, m_uniqueId, pending, -1);
        else
            writeFolder(path, m_streamVersion, -1, force, m_uniqueId, pending);
        pending.commit();
    } catch (const archive_exception &e) {
        if (e.code() == FileSaveError)
            throw;
        raise(FileSaveError, 0xFFFFFFFFu, 0xFFFFFFFFu);
    } catch (const std::runtime_error &) {
        raise(FileSaveError, 0xFFFFFFFFu, 0xFFFFFFFFu);
    }
    // Only now are the changes on disk: a failed save keeps them marked for the next one.
    if (!force) {
        for (Array *array : m_arrayOrder)
            array->dirtyBits().clear();
    }
    m_modified = false;
}

// Writes a full copy without changing the database's path, uuid or format. Format code 0 keeps the
// current choice, 1 means single file or binary, any other value folder or text; e.g. diskFormat 2
// gives binary false and override 0. Returns the uuid written.
QUuid Database::saveCopy(const QString &target, std::uint16_t version, DiskFormat diskFormat,
                         ArchiveFormat archiveFormat, const QUuid *uuid)
{
    CriticalSectionGuard save(m_saveLock);
    const QUuid written = uuid ? *uuid : m_uniqueId;
    const bool singleFile = archiveFormat == 0 ? m_singleFile : archiveFormat == 1;
    const bool binary = diskFormat == 0 ? m_binary : diskFormat == 1;
    const int binaryOverride = diskFormat == 0 ? -1 : (diskFormat == 1 ? 1 : 0);
    PendingFiles pending;
    if (singleFile) {
        const QString suffix = QFileInfo(target).suffix();
        // The suffix must be the one of the chosen format; a binary copy with the text extension
        // is refused.
        if (suffix.isEmpty() || suffix != (binary ? m_binaryExtension : m_textExtension))
            raise(FileSaveError, 0xFFFFFFFFu, 0xFFFFFFFFu);
        writeSingleFile(target, version, binary, true, written, pending, binaryOverride);
    } else {
        const QFileInfo info(target);
        // An existing folder target must show no entries; an existing file target passes here and
        // is refused by writeFolder.
        if (target.isEmpty() || (info.isDir() && hasVisibleEntries(target)))
            raise(FileSaveError, 0xFFFFFFFFu, 0xFFFFFFFFu);
        writeFolder(target, version, binaryOverride, true, written, pending);
    }
    // No catch here: stream and array errors reach the caller as thrown, and pending files are not
    // committed.
    pending.commit();
    return written;
}

// The save lock stays held across the copy and the state change, so no automatic save runs between
// them with the old path. m_modified is cleared but the arrays' dirty bits are not.
void Database::saveAs(const QString &target, std::uint16_t version, DiskFormat diskFormat,
                      ArchiveFormat archiveFormat, const QUuid *uuid)
{
    CriticalSectionGuard save(m_saveLock);
    const QUuid written = saveCopy(target, version, diskFormat, archiveFormat, uuid);
    m_uniqueId = written;
    path = target;
    // Format 0 keeps the current format, as in saveCopy.
    if (diskFormat != 0)
        m_binary = diskFormat == 1;
    if (archiveFormat != 0)
        m_singleFile = archiveFormat == 1;
    m_streamVersion = version;
    m_modified = false;
}

// Saves a copy into the temporary folder, then packs it as tar.gz into target. Packing failures
// return false; a temporary location that cannot be made raises FileSaveError, and saveCopy errors
// propagate.
bool Database::package(const QString &target, std::uint16_t version, DiskFormat diskFormat,
                       ArchiveFormat archiveFormat)
{
    CriticalSectionGuard save(m_saveLock);
    const bool singleFile = archiveFormat == 0 ? m_singleFile : archiveFormat == 1;
    const bool binary = diskFormat == 0 ? m_binary : diskFormat == 1;
    const QString suffix = binary ? m_binaryExtension : m_textExtension;

    // The copy is made in the system's temporary folder and always removed again.
    QString temporary;
    if (singleFile) {
        // QTemporaryFile fills the XXXXXX part and keeps the suffix, which saveCopy's suffix check
        // needs; auto-remove is off so closing does not delete the file before saveCopy writes it.
        QTemporaryFile file(QDir::temp().filePath(QLatin1String("XXXXXX.") + suffix));
        file.setAutoRemove(false);
        if (!file.open())
            raise(FileSaveError, 0xFFFFFFFFu, 0xFFFFFFFFu);
        temporary = file.fileName();
        file.close();
    } else {
        temporary = FileSystem::getTempDir(QStringLiteral("dp"));
        if (temporary.isEmpty())
            raise(FileSaveError, 0xFFFFFFFFu, 0xFFFFFFFFu);
    }
    // Declared after the temporary exists, so it is removed on every exit, also when saveCopy
    // throws.
    struct TemporaryRemover
    {
        QString path;
        bool isFile;
        ~TemporaryRemover()
        {
            if (isFile)
                QFile::remove(path);
            else
                FileSystem::recursiveDelete(path);
        }
    } remover{temporary, singleFile};

    // The copy keeps the database's own uuid.
    saveCopy(temporary, version, diskFormat, archiveFormat, &m_uniqueId);

    // The package replaces an existing file only once it is complete.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    FileArchive archive;
    bool ok = archive.open(FileArchive::Write, out, FileArchive::TarGz);
    if (ok) {
        if (singleFile) {
            // The entry is named after the target's base name, up to the first dot:
            // "/x/show.tar.gz" gives "show." followed by the format suffix.
            ok = archive.addEntry(temporary,
                                  QFileInfo(target).baseName() + QLatin1Char('.') + suffix);
        } else {
            const QFileInfoList entries = QDir(temporary).entryInfoList(
                QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            // Top-level entries are added in name order; the first failure stops the loop.
            for (const QFileInfo &entry : entries) {
                if (!archive.addEntry(entry.absoluteFilePath())) {
                    ok = false;
                    break;
                }
            }
        }
        // close is always attempted, even after a failed entry, and both results must succeed.
        ok = archive.close() && ok;
    }
    if (!ok) {
        // Discards the partial package and leaves an existing target untouched.
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

// Takes the same four locks in the same order as open and releases them in reverse. Clearing
// m_modified makes a later automatic update return at once; running timers are not stopped.
void Database::close()
{
    CriticalSectionGuard data(m_dataLock);
    CriticalSectionGuard transactions(m_transactionsLock);
    CriticalSectionGuard save(m_saveLock);
    CriticalSectionGuard commit(m_commitLock);
    path.clear();
    m_uniqueId = QUuid();
    for (Array *array : m_arrayOrder)
        array->clear();
    m_modified = false;
    commit.release();
    save.release();
    transactions.release();
    data.release();
}

// 0xFFFFFFFF when no database is open or the file is gone. A folder uses the hidden file's time;
// seconds since the epoch, cut to 32 bits.
std::uint32_t Database::getLastUpdateTime() const
{
    CriticalSectionGuard save(m_saveLock);
    if (path.isEmpty())
        return 0xFFFFFFFFu;
    const QFileInfo info(m_singleFile ? path : QDir(path).filePath(m_hiddenFileName));
    if (!info.exists())
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(info.lastModified().toSecsSinceEpoch());
}

// Each call restarts the short timer, so it fires m_autoSaveDelay ms after the last call; the
// longest timer starts only when none runs, capping the wait from the first call. With 5000 and
// 60000 ms and calls every 2 s, only the 60 s timer fires.
void Database::startAutoSaveTimer()
{
    // INT_MAX switches automatic saving off.
    if (m_autoSaveDelay == INT_MAX)
        return;
    if (autoSaveTimerId != 0)
        killTimer(autoSaveTimerId);
    autoSaveTimerId = startTimer(m_autoSaveDelay, Qt::CoarseTimer);
    if (longestAutoSaveTimerId == 0 && m_longestAutoSaveDelay != INT_MAX)
        longestAutoSaveTimerId = startTimer(m_longestAutoSaveDelay, Qt::CoarseTimer);
}

void Database::timerEvent(QTimerEvent *event)
{
    const int id = event->timerId();
    // Other timers go to QObject; the 0 test keeps a cleared member from matching.
    if (id == 0 || (id != autoSaveTimerId && id != longestAutoSaveTimerId)) {
        QObject::timerEvent(event);
        return;
    }
    CriticalSectionGuard save(m_saveLock);
    try {
        update(false);
    } catch (const std::runtime_error &) {
        // Errors are logged rather than thrown, since this runs inside the event loop.
        Logging::_gLog(114, "Error autosaving database\n");
    }
    // Either timer firing stops both, so the next startAutoSaveTimer begins a fresh pair.
    if (autoSaveTimerId != 0)
        killTimer(autoSaveTimerId);
    if (longestAutoSaveTimerId != 0)
        killTimer(longestAutoSaveTimerId);
    autoSaveTimerId = 0;
    longestAutoSaveTimerId = 0;
}

// ---------------------------------------------------------------------------------------
// Access functions

void openDatabase(const OpenInitialiser &init, std::uint32_t dbId)
{
    // Each access function forwards to the database that getDb returns for dbId.
    getDb(dbId)->open(init);
}

void updateDatabase(std::uint32_t dbId, bool force)
{
    getDb(dbId)->update(force);
}

void saveDatabaseAs(const QString &path, std::uint16_t version, DiskFormat diskFormat,
                    ArchiveFormat archiveFormat, const QUuid *uuid, std::uint32_t dbId)
{
    getDb(dbId)->saveAs(path, version, diskFormat, archiveFormat, uuid);
}

void saveDatabaseCopy(const QString &path, std::uint16_t version, DiskFormat diskFormat,
                      ArchiveFormat archiveFormat, const QUuid *uuid, std::uint32_t dbId)
{
    getDb(dbId)->saveCopy(path, version, diskFormat, archiveFormat, uuid);
}

bool packageDatabase(const QString &path, std::uint16_t version, DiskFormat diskFormat,
                     ArchiveFormat archiveFormat, std::uint32_t dbId)
{
    return getDb(dbId)->package(path, version, diskFormat, archiveFormat);
}

void closeDatabase(std::uint32_t dbId)
{
    getDb(dbId)->close();
}

std::uint32_t getDatabaseLastUpdateTime(std::uint32_t dbId)
{
    return getDb(dbId)->getLastUpdateTime();
}

} // namespace Archive
