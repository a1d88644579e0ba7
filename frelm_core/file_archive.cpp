/*
 * Wraps libarchive to read gzipped tar or zip (list names, extract one entry, extract everything)
 * and to write tar, gzipped tar or zip (files, directory trees, bytes, empty entries), through a
 * QIODevice or caller-supplied reader and writer functions. Each open sets up format and filters
 * in readOpenInternal or writeOpenInternal and then hands libarchive static callbacks whose client
 * pointer leads back to this object or to the function object. For gzipped tar writing, libarchive
 * produces plain tar into gzipWrite, which feeds a ParallelGzipWriter that close finishes. Only
 * one archive is open at a time: open refuses while one is held and close releases it.
 */
#include "frelm_core/file_archive.h"

#include "frelm_core/parallel_gzip.h"
#include "frelm_core/progress.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Size of the stack buffer addFile copies each source file through.
constexpr std::size_t kCopyChunk = 8192;
// Every file entry gets this mode, and every folder entry the next one, whatever the source's own
// permissions.
constexpr int kFilePermissions = 0644;
constexpr int kFolderPermissions = 0755;
// Error number given to libarchive when the device is not open.
constexpr int kDeviceNotOpenError = 9;

// Lets unique_ptr free an entry on every return path of the write methods.
struct EntryDeleter
{
    void operator()(archive_entry *entry) const { archive_entry_free(entry); }
};
using EntryPtr = std::unique_ptr<archive_entry, EntryDeleter>;

// File names go to the operating system as UTF-8, unchanged (no Unicode normalisation).
QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

QString entryPathName(archive_entry *entry)
{
    const char *name = archive_entry_pathname(entry);
    // A missing name becomes a null text, which matches no requested name and is refused as empty
    // by isConfinedEntryName.
    return name ? QString::fromUtf8(name) : QString();
}

QString joinEntryName(const QString &folder, const QString &name)
{
    // Empty folder gives the name alone, so "a.txt" stays "a.txt", while folder "data" gives
    // "data/a.txt".
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

// Opens the file an entry is extracted into: replaced whole when it exists, never through a
// symbolic link planted at that path.
int openExtractTarget(const QString &path, archive_entry *entry)
{
    // Mode is the entry's permission bits, applied only when the file is created; an existing file
    // keeps its mode but is emptied first.
    const mode_t mode = static_cast<mode_t>(archive_entry_perm(entry));
    return ::open(nativePath(path).constData(),
                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
}

// Writes the current entry's data into the file descriptor, syncs and closes it.
bool extractDataInto(struct archive *a, int fd)
{
    // All three steps run even when the copy fails, so the descriptor is always closed; success
    // needs all three.
    const int status = archive_read_data_into_fd(a, fd);
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return status == ARCHIVE_OK && synced && closed;
}

} // namespace

// The read buffer starts zeroed.
FileArchive::FileArchive() : m_readBuffer() {}

FileArchive::~FileArchive()
{
    // An open archive is closed, which also finishes a gzip stream; close's result is not
    // reported.
    if (m_archive)
        close();
}

ProgressHandler *FileArchive::setProgressHandler(ProgressHandler *handler)
{
    // Only the pointer is kept; the handler must stay valid while reading reports progress.
    m_progress = handler;
    return handler;
}

bool FileArchive::isConfinedEntryName(const QString &name)
{
    // Refuses empty and absolute names and any ".." component: "a/../b" fails, while "a/..b" and
    // "./a" pass.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

// ---- opening and closing ----------------------------------------------------------------

bool FileArchive::open(Mode mode, QIODevice &device, Format format)
{
    // A second open fails without disturbing the archive already open.
    if (m_archive)
        return false;
    switch (mode) {
    case Read: return readOpen(device, format);
    case Write: return writeOpen(device, format);
    }
    // Reached only for a mode outside the enum.
    return false;
}

bool FileArchive::open(Reader &reader, Format format)
{
    if (m_archive)
        return false;
    return readOpen(reader, format);
}

bool FileArchive::open(Writer &writer, Format format)
{
    if (m_archive)
        return false;
    return writeOpen(writer, format);
}

bool FileArchive::readOpen(QIODevice &device, Format format)
{
    m_device = &device;
    // A sequential device has no size, and -1 keeps deviceRead from reporting progress.
    if (device.isSequential()) {
        m_deviceSize = -1;
        m_devicePosition = 0;
    } else {
        m_deviceSize = device.size();
        m_devicePosition = device.pos();
    }
    if (!readOpenInternal(format))
        return false;
    // This object is the client; no skip callback is given, so skipping an entry reads through its
    // data.
    if (archive_read_open2(m_archive, this, &FileArchive::deviceOpenCheck, &FileArchive::deviceRead,
                           nullptr, &FileArchive::deviceClose)
        != ARCHIVE_OK) {
        archive_read_free(m_archive);
        m_archive = nullptr;
        return false;
    }
    return true;
}

bool FileArchive::readOpen(Reader &reader, Format format)
{
    // Thrown here rather than from inside libarchive's C frames.
    if (!reader)
        throw std::bad_function_call();
    if (!readOpenInternal(format))
        return false;
    // The reader itself is the client, so it must stay valid until close.
    if (archive_read_open(m_archive, &reader, nullptr, &FileArchive::functionRead, nullptr)
        != ARCHIVE_OK) {
        archive_read_free(m_archive);
        m_archive = nullptr;
        return false;
    }
    return true;
}

bool FileArchive::writeOpen(QIODevice &device, Format format)
{
    m_device = &device;
    if (!writeOpenInternal(format))
        return false;
    int opened;
    if (format == TarGz) {
        // The gzip writer's sink succeeds only when the device takes all bytes in one write.
        m_gzip.reset(new ParallelGzipWriter([&device](const char *data, std::size_t length) {
            return device.write(data, static_cast<qint64>(length)) == qint64(length);
        }));
        // The client here is this object, so gzipWrite can reach m_gzip.
        opened = archive_write_open(m_archive, this, &FileArchive::deviceOpenCheck,
                                    &FileArchive::gzipWrite, &FileArchive::deviceClose);
    } else {
        opened = archive_write_open(m_archive, this, &FileArchive::deviceOpenCheck,
                                    &FileArchive::deviceWrite, &FileArchive::deviceClose);
    }
    if (opened != ARCHIVE_OK) {
        archive_write_free(m_archive);
        m_archive = nullptr;
        // The gzip writer built above is dropped together with the archive.
        m_gzip.reset();
        return false;
    }
    return true;
}

bool FileArchive::writeOpen(Writer &writer, Format format)
{
    if (!writer)
        throw std::bad_function_call();
    if (!writeOpenInternal(format))
        return false;
    int opened;
    if (format == TarGz) {
        m_gzip.reset(new ParallelGzipWriter([&writer](const char *data, std::size_t length) {
            while (length > 0) {
                const unsigned long count = writer(data, length);
                // Partial writes are retried; -1, 0 and a count above what was asked all fail, and
                // 0 fails so the loop cannot spin.
                if (count == static_cast<unsigned long>(-1) || count == 0 || count > length)
                    return false;
                data += count;
                length -= count;
            }
            return true;
        }));
        // The sink holds a reference to the caller's writer, which must therefore stay valid until
        // close finishes the gzip stream.
        opened = archive_write_open(m_archive, this, nullptr, &FileArchive::gzipWrite, nullptr);
    } else {
        opened =
            archive_write_open(m_archive, &writer, nullptr, &FileArchive::functionWrite, nullptr);
    }
    if (opened != ARCHIVE_OK) {
        archive_write_free(m_archive);
        m_archive = nullptr;
        m_gzip.reset();
        return false;
    }
    return true;
}

bool FileArchive::readOpenInternal(Format format)
{
    // Byte counters start over with each open.
    m_bytesWritten = 0;
    m_sizeOnDisk = 0;
    m_mode = Read;
    struct archive *a = archive_read_new();
    if (!a)
        return false;
    bool supported = false;
    switch (format) {
    case TarGz:
        supported = archive_read_support_filter_gzip(a) == ARCHIVE_OK
                    && archive_read_support_format_tar(a) == ARCHIVE_OK;
        break;
    case Zip: supported = archive_read_support_format_zip(a) == ARCHIVE_OK; break;
    // Only TarGz and Zip set supported, so a plain Tar cannot be opened for reading.
    case Tar: break;
    }
    if (!supported) {
        // m_archive is only set on success, so a failure leaves the object closed.
        archive_read_free(a);
        return false;
    }
    m_archive = a;
    return true;
}

bool FileArchive::writeOpenInternal(Format format)
{
    m_bytesWritten = 0;
    m_sizeOnDisk = 0;
    m_mode = Write;
    struct archive *a = archive_write_new();
    if (!a)
        return false;
    bool supported = false;
    m_gzip.reset();
    switch (format) {
    case TarGz:
        // The tar goes out uncompressed to a gzip writer that uses every core: compressing
        // takes most of the time a large package needs.
        supported = archive_write_add_filter_none(a) == ARCHIVE_OK
                    && archive_write_set_format_gnutar(a) == ARCHIVE_OK;
        break;
    case Tar:
        supported = archive_write_add_filter_none(a) == ARCHIVE_OK
                    && archive_write_set_format_gnutar(a) == ARCHIVE_OK;
        break;
    case Zip: supported = archive_write_set_format_zip(a) == ARCHIVE_OK; break;
    }
    // One byte per last block means the final block is not padded, so output ends at the archive's
    // last byte.
    if (!supported || archive_write_set_bytes_in_last_block(a, 1) != ARCHIVE_OK) {
        archive_write_free(a);
        return false;
    }
    m_archive = a;
    return true;
}

bool FileArchive::close()
{
    // Closing with nothing open succeeds.
    if (!m_archive)
        return true;
    bool ok;
    if (m_mode == Read) {
        ok = archive_read_free(m_archive) == ARCHIVE_OK;
    } else {
        // Closing the writer first flushes the last tar blocks through gzipWrite; only then is the
        // gzip stream finished, which runs even if the close failed.
        bool finished = archive_write_close(m_archive) == ARCHIVE_OK;
        if (m_gzip)
            finished = m_gzip->finish() && finished;
        const bool released = archive_write_free(m_archive) == ARCHIVE_OK;
        ok = finished && released;
    }
    // The object can be opened again afterwards.
    m_archive = nullptr;
    m_gzip.reset();
    return ok;
}

// ---- libarchive callbacks ---------------------------------------------------------------

int FileArchive::deviceOpenCheck(struct archive *a, void *client)
{
    auto *self = static_cast<FileArchive *>(client);
    // libarchive calls this while opening, before any read or write.
    if (self->m_device && self->m_device->isOpen())
        return ARCHIVE_OK;
    archive_set_error(a, kDeviceNotOpenError, "IO device isn't open");
    return ARCHIVE_FATAL;
}

long FileArchive::deviceRead(struct archive *a, void *client, const void **buffer)
{
    auto *self = static_cast<FileArchive *>(client);
    // The buffer must stay valid until the next read call, which the member buffer ensures; 0
    // bytes signals the end.
    const qint64 count = self->m_device->read(self->m_readBuffer, sizeof(self->m_readBuffer));
    if (count < 0) {
        archive_set_error(a, errno, "IO device read error");
        return -1;
    }
    *buffer = self->m_readBuffer;
    self->m_devicePosition += count;
    // Reports the absolute device position, truncated to 32 bits, and only when the size is known.
    if (self->m_deviceSize > 0 && self->m_progress)
        self->m_progress->progress(static_cast<std::uint32_t>(self->m_devicePosition));
    return static_cast<long>(count);
}

long FileArchive::deviceWrite(struct archive *a, void *client, const void *buffer,
                              std::size_t length)
{
    auto *self = static_cast<FileArchive *>(client);
    const qint64 count =
        self->m_device->write(static_cast<const char *>(buffer), static_cast<qint64>(length));
    if (count < 0) {
        archive_set_error(a, errno, "IO device write error");
        return -1;
    }
    // A short count is passed on for libarchive to handle.
    return static_cast<long>(count);
}

long FileArchive::gzipWrite(struct archive *a, void *client, const void *buffer, std::size_t length)
{
    auto *self = static_cast<FileArchive *>(client);
    // The gzip writer takes the whole block or fails, so the full length is reported on success.
    if (!self->m_gzip->write(buffer, length)) {
        archive_set_error(a, EIO, "Compressed archive write error");
        return -1;
    }
    return static_cast<long>(length);
}

int FileArchive::deviceClose(struct archive *, void *)
{
    // Nothing is closed: the device belongs to the caller.
    return ARCHIVE_OK;
}

long FileArchive::functionRead(struct archive *, void *client, const void **buffer)
{
    Reader &reader = *static_cast<Reader *>(client);
    const unsigned long result = reader(buffer);
    // -1 from the reader is a failure; any other value is a byte count, 0 meaning end.
    if (result == static_cast<unsigned long>(-1))
        return ARCHIVE_FATAL;
    return static_cast<long>(result);
}

long FileArchive::functionWrite(struct archive *, void *client, const void *buffer,
                                std::size_t length)
{
    Writer &writer = *static_cast<Writer *>(client);
    const unsigned long result = writer(buffer, length);
    if (result == static_cast<unsigned long>(-1))
        return ARCHIVE_FATAL;
    return static_cast<long>(result);
}

// ---- reading ----------------------------------------------------------------------------

bool FileArchive::listContents(QStringList &names)
{
    if (!isOpenFor(Read))
        return false;
    // On a failed header the list keeps the names read so far.
    names.clear();
    archive_entry *entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(m_archive, &entry);
        if (status == ARCHIVE_EOF)
            return true;
        if (status != ARCHIVE_OK)
            return false;
        names.append(entryPathName(entry));
        // The data must be skipped before the next header can be read.
        archive_read_data_skip(m_archive);
    }
}

bool FileArchive::readSingleEntry(const QString &entryName, const QString &folder)
{
    if (!isOpenFor(Read))
        return false;
    // Checked before scanning. The scan consumes the archive: a missing name fails at the end, and
    // a later call continues after the match.
    if (!isConfinedEntryName(entryName))
        return false;

    archive_entry *entry = nullptr;
    for (;;) {
        if (archive_read_next_header(m_archive, &entry) != ARCHIVE_OK)
            return false;
        if (entryPathName(entry) != entryName) {
            archive_read_data_skip(m_archive);
            continue;
        }
        // Only a regular file is extracted; a folder or link with that name fails.
        if (archive_entry_filetype(entry) != AE_IFREG)
            return false;
        // No folder is created here, so the folder and any subfolders in the name must already
        // exist.
        const int fd = openExtractTarget(folder + QLatin1Char('/') + entryName, entry);
        if (fd < 0)
            return false;
        return extractDataInto(m_archive, fd);
    }
}

bool FileArchive::readContents(const QString &folder)
{
    if (!isOpenFor(Read))
        return false;

    ProgressHandler *progress = m_progress;
    // The handler is incremented by one for each header read.
    if (progress)
        progress->start(1000, 0);

    bool result = true;
    bool refusedAny = false;
    archive_entry *entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(m_archive, &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK) {
            result = false;
            break;
        }
        if (progress)
            progress->increment(1);

        const QString name = entryPathName(entry);
        if (!isConfinedEntryName(name)) {
            // Would land outside the target folder: not written; the extraction goes on
            // and reports failure at its end.
            refusedAny = true;
            archive_read_data_skip(m_archive);
            continue;
        }

        const auto type = archive_entry_filetype(entry);
        if (type == AE_IFREG) {
            // cleanPath removes "." parts and doubled slashes before the parent folders are
            // created.
            const QString target = QDir::cleanPath(folder + QLatin1Char('/') + name);
            if (!QDir().mkpath(QFileInfo(target).path())) {
                result = false;
                break;
            }
            const int fd = openExtractTarget(target, entry);
            // The first failure stops extraction; entries already written stay on disk.
            if (fd < 0 || !extractDataInto(m_archive, fd)) {
                result = false;
                break;
            }
        } else if (type == AE_IFDIR) {
            if (!QDir().mkpath(QDir::cleanPath(folder + QLatin1Char('/') + name))) {
                result = false;
                break;
            }
        } else {
            // Links, devices and other types are skipped without creating anything.
            archive_read_data_skip(m_archive);
        }
    }

    if (progress)
        progress->finish();
    // One refused name makes the whole extraction report failure even though everything else was
    // written.
    return result && !refusedAny;
}

bool FileArchive::listContents(const QString &archivePath, QStringList &names)
{
    names.clear();
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    FileArchive archive;
    // These static helpers always read the file as gzipped tar.
    if (!archive.open(Read, file, TarGz))
        return false;
    const bool listed = archive.listContents(names);
    // Unlike the member version, a failure leaves no partial names.
    if (!listed)
        names.clear();
    archive.close();
    return listed;
}

bool FileArchive::readSingleEntry(const QString &archivePath, const QString &entryName,
                                  const QString &folder)
{
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    FileArchive archive;
    if (!archive.open(Read, file, TarGz))
        return false;
    // The archive is closed by its destructor when it leaves scope.
    return archive.readSingleEntry(entryName, folder);
}

bool FileArchive::readContents(const QString &folder, Reader &reader, Format format)
{
    FileArchive archive;
    // The reader must stay valid for the whole extraction.
    if (!archive.open(reader, format))
        return false;
    const bool result = archive.readContents(folder);
    archive.close();
    return result;
}

// ---- writing ----------------------------------------------------------------------------

void FileArchive::setPathInEntry(archive_entry *entry, const QString &pathName)
{
    // Names are stored as UTF-8 whatever the process's locale, so that any Unicode name
    // round-trips.
    archive_entry_copy_pathname(entry, pathName.toUtf8().constData());
}

bool FileArchive::writeHeader(archive_entry *entry)
{
    return archive_write_header(m_archive, entry) == ARCHIVE_OK;
}

void FileArchive::countWritten(std::uint64_t length)
{
    m_bytesWritten += length;
    // Each entry's length is rounded up to whole blocks; with a block size of 512, 1000 bytes
    // count as 1024, and 0 as 0.
    m_sizeOnDisk += (length + m_blockSize - 1) / m_blockSize * m_blockSize;
}

bool FileArchive::addEntry(const QString &path)
{
    if (!isOpenFor(Write))
        return false;
    const QFileInfo info(path);
    // A path that is neither file nor folder, including a missing one, fails.
    if (info.isFile())
        return addFile(path, QString(), QString());
    if (info.isDir())
        return addDirectory(path, QString());
    return false;
}

bool FileArchive::addEntry(const QString &path, const QString &entryName)
{
    if (!isOpenFor(Write))
        return false;
    // The file is stored under entryName alone, without a folder.
    if (!QFileInfo(path).isFile())
        return false;
    return addFile(path, QString(), entryName);
}

bool FileArchive::addDirectoryWithPrefix(const QString &path, const QString &prefix)
{
    if (!isOpenFor(Write))
        return false;
    if (!QFileInfo(path).isDir())
        return false;
    return addDirectory(path, prefix);
}

bool FileArchive::addEntry(const QByteArray &bytes, const QString &entryName)
{
    if (!isOpenFor(Write))
        return false;
    EntryPtr entry(archive_entry_new());
    setPathInEntry(entry.get(), entryName);
    archive_entry_set_size(entry.get(), bytes.size());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), kFilePermissions);
    // In-memory entries get the current time; addFile sets no times.
    const time_t now = static_cast<time_t>(QDateTime::currentSecsSinceEpoch());
    archive_entry_set_birthtime(entry.get(), now, 0);
    archive_entry_set_mtime(entry.get(), now, 0);
    if (!writeHeader(entry.get()))
        return false;
    if (!bytes.isEmpty()) {
        const la_ssize_t written =
            archive_write_data(m_archive, bytes.constData(), static_cast<size_t>(bytes.size()));
        // A short write fails the whole entry.
        if (written != bytes.size())
            return false;
    }
    countWritten(static_cast<std::uint64_t>(bytes.size()));
    return true;
}

bool FileArchive::touchEntry(const QString &entryName)
{
    if (!isOpenFor(Write))
        return false;
    EntryPtr entry(archive_entry_new());
    setPathInEntry(entry.get(), entryName);
    archive_entry_set_size(entry.get(), 0);
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), kFilePermissions);
    // Only the header is written, and nothing is added to the byte counters.
    return writeHeader(entry.get());
}

bool FileArchive::addFile(const QString &path, const QString &folder, const QString &entryName)
{
    if (!isOpenFor(Write))
        return false;
    const QString name =
        joinEntryName(folder, entryName.isEmpty() ? QFileInfo(path).fileName() : entryName);
    const QByteArray native = nativePath(path);

    struct stat status;
    // The header size comes from stat before copying begins.
    if (::stat(native.constData(), &status) != 0)
        return false;

    EntryPtr entry(archive_entry_new());
    setPathInEntry(entry.get(), name);
    archive_entry_set_size(entry.get(), status.st_size);
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), kFilePermissions);
    if (!writeHeader(entry.get()))
        return false;

    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;

    char chunk[kCopyChunk];
    std::uint64_t copied = 0;
    bool complete = true;
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof(chunk));
        if (count == 0)
            break;
        if (count < 0) {
            // Interrupted reads are retried.
            if (errno == EINTR)
                continue;
            complete = false;
            break;
        }
        // A short write ends the copy; only fully written chunks are counted.
        if (archive_write_data(m_archive, chunk, static_cast<size_t>(count)) != count) {
            complete = false;
            break;
        }
        copied += static_cast<std::uint64_t>(count);
    }
    ::close(fd);
    countWritten(copied);
    return complete;
}

bool FileArchive::addDirectory(const QString &path, const QString &folder)
{
    if (!isOpenFor(Write))
        return false;
    const QString cleanPath = QDir::cleanPath(path);
    const QString name = joinEntryName(folder, QFileInfo(cleanPath).fileName());

    EntryPtr entry(archive_entry_new());
    setPathInEntry(entry.get(), name);
    archive_entry_set_size(entry.get(), 0);
    archive_entry_set_filetype(entry.get(), AE_IFDIR);
    archive_entry_set_perm(entry.get(), kFolderPermissions);
    if (!writeHeader(entry.get()))
        return false;

    // Canonical paths resolve links, so a link back to a folder still being added is recognised
    // after its own entry is written.
    const QString canonical = QFileInfo(cleanPath).canonicalFilePath();
    for (const QString &ancestor : m_folderWalk) {
        if (ancestor == canonical)
            return true; // a link back into the tree: its contents are already being added
    }
    m_folderWalk.push_back(canonical);

    bool result = true;
    // Hidden and system entries are included; unsorted, so entry order follows the file system.
    const QFileInfoList children = QDir(cleanPath).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &child : children) {
        bool added = true;
        // Children that are neither file nor folder are skipped and count as added.
        if (child.isFile())
            added = addFile(child.filePath(), name, QString());
        else if (child.isDir())
            added = addDirectory(child.filePath(), name);
        if (!added) {
            result = false;
            break;
        }
    }
    // Every path that pushed the folder pops it again here.
    m_folderWalk.pop_back();
    return result;
}
