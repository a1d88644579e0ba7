#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ParallelGzipWriter;
class ProgressHandler;
class QIODevice;
struct archive;
struct archive_entry;

// Packs files, folders and byte arrays into an archive and unpacks an archive into a folder,
// over a QIODevice or a pair of caller-supplied block functions. A thin owner of one
// libarchive handle.
//
// Extraction never writes outside the target folder: entries with an absolute name or a
// ".." component are refused.
class FileArchive
{
public:
    enum Mode { Read = 0, Write = 1 };

    enum Format {
        TarGz = 0, // GNU tar, gzip-compressed
        Tar = 1,   // GNU tar, uncompressed; writing only
        Zip = 2
    };

    // Hands back the address of its next block through the pointer and returns the block's
    // length; 0 ends the data, (unsigned long)-1 is a fatal error.
    using Reader = std::function<unsigned long(const void **block)>;
    // Takes one block and returns the count written; (unsigned long)-1 is a fatal error.
    using Writer = std::function<unsigned long(const void *block, std::size_t length)>;

    FileArchive();
    ~FileArchive();

    FileArchive(const FileArchive &) = delete;
    FileArchive &operator=(const FileArchive &) = delete;

    ProgressHandler *setProgressHandler(ProgressHandler *handler);
    // The written file entries' lengths, each rounded up to whole 4096-byte blocks.
    std::uint64_t getSizeOnDisk() const { return m_sizeOnDisk; }
    std::uint64_t getBytesWritten() const { return m_bytesWritten; }

    // Opening fails at once on an archive that is already open; a failed opening leaves it
    // closed. The device (or function) must outlive the open archive. An empty function
    // object throws std::bad_function_call.
    bool open(Mode mode, QIODevice &device, Format format);
    bool open(Reader &reader, Format format);
    bool open(Writer &writer, Format format);
    bool readOpen(QIODevice &device, Format format);
    bool readOpen(Reader &reader, Format format);
    bool writeOpen(QIODevice &device, Format format);
    bool writeOpen(Writer &writer, Format format);
    // Writing: finishes the archive. True when it was not open. The device stays open.
    bool close();
    bool isOpen() const { return m_archive != nullptr; }

    // Reading.
    bool listContents(QStringList &names);
    bool readSingleEntry(const QString &entryName, const QString &folder);
    bool readContents(const QString &folder);

    // Whole operations on a gzip-compressed tar file (or over a reader function).
    static bool listContents(const QString &archivePath, QStringList &names);
    static bool readSingleEntry(const QString &archivePath, const QString &entryName,
                                const QString &folder);
    static bool readContents(const QString &folder, Reader &reader, Format format);

    // Writing.
    bool addEntry(const QString &path);
    bool addEntry(const QString &path, const QString &entryName);
    bool addDirectoryWithPrefix(const QString &path, const QString &prefix);
    bool addEntry(const QByteArray &bytes, const QString &entryName);
    bool touchEntry(const QString &entryName);
    bool addFile(const QString &path, const QString &folder, const QString &entryName);
    bool addDirectory(const QString &path, const QString &folder);

    static void setPathInEntry(archive_entry *entry, const QString &pathName);

    // True for a relative name without ".." components: one that extracts inside the
    // target folder.
    static bool isConfinedEntryName(const QString &name);

private:
    bool readOpenInternal(Format format);
    bool writeOpenInternal(Format format);
    bool isOpenFor(Mode mode) const { return m_archive && m_mode == mode; }
    bool writeHeader(archive_entry *entry);
    void countWritten(std::uint64_t length);

    static int deviceOpenCheck(struct archive *a, void *client);
    static long deviceRead(struct archive *a, void *client, const void **buffer);
    static long deviceWrite(struct archive *a, void *client, const void *buffer,
                            std::size_t length);
    static long gzipWrite(struct archive *a, void *client, const void *buffer, std::size_t length);
    static int deviceClose(struct archive *a, void *client);
    static long functionRead(struct archive *a, void *client, const void **buffer);
    static long functionWrite(struct archive *a, void *client, const void *buffer,
                              std::size_t length);

    QIODevice *m_device = nullptr;
    char m_readBuffer[1024];
    std::int64_t m_deviceSize = 0;
    std::int64_t m_devicePosition = 0;
    std::uint64_t m_bytesWritten = 0;
    std::uint64_t m_blockSize = 4096;
    std::uint64_t m_sizeOnDisk = 0;
    ProgressHandler *m_progress = nullptr;
    struct archive *m_archive = nullptr;
    std::unique_ptr<ParallelGzipWriter> m_gzip; // a gzip-compressed tar being written
    Mode m_mode = Read;
    // Canonical paths of the folders being added on the way down, so that a link leading
    // back into the tree is not walked again.
    std::vector<QString> m_folderWalk;
};
