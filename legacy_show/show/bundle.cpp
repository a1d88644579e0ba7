/*
 * Packs files into one bundle file and unpacks them again, throwing std::runtime_error on any
 * failure. A bundle is a little-endian 32-bit magic, a 32-bit header word, the entry count as
 * decimal text, then one record per entry. Each record is a start marker, a name with a two-byte
 * length, a 32-bit size, that many data bytes, and an end marker. unbundle stores the destination
 * folder and reads the header and count, then calls extractFile once per entry. bundle writes the
 * same layout through writeGlobalHeader and insertFile.
 */
#include "legacy_show/show/bundle.h"

#include "frelm_core/progress.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <limits>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace Zith {

// Each record is framed by these sixteen-byte markers, and readMarker compares them byte by byte,
// so changing either one makes existing bundles unreadable.
const unsigned char FileBundler::fileMagicBytesStart[16] = {
    0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0x00};
const unsigned char FileBundler::fileMagicBytesEnd[16] = {
    0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00};

namespace {

// Lets a FilePtr close its file when it goes out of scope, including when fail throws partway
// through an entry.
struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Every error leaves by this exception, and open files are closed as their FilePtr objects unwind.
[[noreturn]] void fail(const char *message)
{
    throw std::runtime_error(message);
}

FilePtr openFile(const QString &path, const char *mode)
{
    // encodeName gives the path in the local 8-bit file-name encoding that fopen takes. A null
    // FilePtr means the open failed.
    return FilePtr(std::fopen(QFile::encodeName(path).constData(), mode));
}

// Flushes and closes; false when either fails, so that a short file is never taken for a
// whole one.
bool flushAndClose(FilePtr &file)
{
    // The FilePtr gives up the file before it is closed here, so it does not close it a second
    // time, and it is empty afterwards.
    std::FILE *raw = file.release();
    const bool flushed = std::fflush(raw) == 0;
    const bool closed = std::fclose(raw) == 0;
    return flushed && closed;
}

bool readUInt32(std::FILE *input, std::uint32_t &value)
{
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, input) != 4)
        return false;
    // The bytes are little-endian, so the bytes 01 02 03 04 give 0x04030201.
    value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
            | std::uint32_t(bytes[3]) << 24;
    return true;
}

bool writeUInt32(std::FILE *output, std::uint32_t value)
{
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    return std::fwrite(bytes, 1, 4, output) == 4;
}

// Reads an unsigned decimal number: white space first is skipped, the first byte that is
// not a digit is left in the stream. No digit gives 0; a number beyond 32 bits saturates
// (the entries it announces cannot all be there).
std::uint32_t readCount(std::FILE *input)
{
    int c = std::fgetc(input);
    while (c != EOF && std::isspace(static_cast<unsigned char>(c)))
        c = std::fgetc(input);
    std::uint64_t count = 0;
    while (c != EOF && c >= '0' && c <= '9') {
        // The digits "42" give 4, then 4*10+2 = 42.
        count = count * 10 + static_cast<unsigned>(c - '0');
        // The total is capped at max+1 after each digit, so a long digit run cannot overflow 64
        // bits but is still known to be too large.
        if (count > std::numeric_limits<std::uint32_t>::max())
            count = std::numeric_limits<std::uint32_t>::max() + std::uint64_t(1);
        c = std::fgetc(input);
    }
    // The byte that ended the number goes back, so the next read (readMarker) sees the record's
    // first byte.
    if (c != EOF)
        std::ungetc(c, input);
    return count > std::numeric_limits<std::uint32_t>::max()
               ? std::numeric_limits<std::uint32_t>::max()
               : static_cast<std::uint32_t>(count);
}

bool readMarker(std::FILE *input, const unsigned char (&marker)[16])
{
    for (unsigned char expected : marker) {
        const int c = std::fgetc(input);
        if (c == EOF || static_cast<unsigned char>(c) != expected)
            return false;
    }
    return true;
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

bool FileBundler::isBundle(const QString &path)
{
    FilePtr file = openFile(path, "rb");
    if (!file)
        return false;
    std::uint32_t magic = 0;
    return readUInt32(file.get(), magic) && magic == bundleMagic;
}

// Rejects a name with a leading / or \, an embedded NUL, or any piece between separators that is
// exactly "..". For example, "a/../b" fails on its middle piece, while "a..b" passes.
bool FileBundler::isConfinedName(const std::string &name)
{
    if (!name.empty() && isSeparator(name.front()))
        return false;
    if (name.find('\0') != std::string::npos)
        return false;
    std::size_t pieceStart = 0;
    // Letting i reach size() closes the last piece, which has no separator after it. An empty name
    // gives one empty piece and passes.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || isSeparator(name[i])) {
            if (name.compare(pieceStart, i - pieceStart, "..") == 0)
                return false;
            pieceStart = i + 1;
        }
    }
    return true;
}

// ---- reading ----------------------------------------------------------------------------

void FileBundler::unbundle(const QString &bundlePath, const QString &destination,
                           ProgressHandler &progress, OverwriteCallback overwriteCallback)
{
    // Kept in a member because extractFile builds every output path and folder from it.
    destinationFolder = destination;
    FilePtr input = openFile(bundlePath, "rb");
    if (!input)
        fail("Cannot open bundle file");

    readGlobalHeader(input.get());
    // A count larger than the entries actually present does not loop over nothing. The first
    // missing entry fails in readMarker, and that throws.
    const std::uint32_t count = readCount(input.get());

    progress.start(count, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        extractFile(input.get(), overwriteCallback);
        // Passes the index of the entry just finished, so the last call passes count-1 before
        // finish.
        progress.progress(i);
    }
    progress.finish();
}

void FileBundler::readGlobalHeader(std::FILE *input)
{
    std::uint32_t magic = 0;
    if (!readUInt32(input, magic) || magic != bundleMagic)
        fail("Bad bundler magicnum");
    // A header cut short leaves no entry count to read: treated as a damaged header.
    if (!readUInt32(input, headerWord))
        fail("Bad bundler magicnum");
}

void FileBundler::readstring(std::FILE *input, std::string &text)
{
    unsigned char lengthBytes[2];
    if (std::fread(lengthBytes, 1, 2, input) != 2)
        fail("Error reading bundled file");
    // The length field is two bytes, little-endian, so a name holds at most 65535 bytes. Bytes are
    // appended to text, which extractFile passes in empty.
    const unsigned length = lengthBytes[0] | unsigned(lengthBytes[1]) << 8;
    for (unsigned i = 0; i < length; ++i) {
        const int c = std::fgetc(input);
        if (c == EOF)
            fail("Error reading bundled file");
        text.push_back(static_cast<char>(c));
    }
}

void FileBundler::extractFile(std::FILE *input, OverwriteCallback overwriteCallback)
{
    if (!readMarker(input, fileMagicBytesStart))
        fail("Bad file start magicnum");

    std::string name;
    readstring(input, name);
    // The name is checked before any folder is made or file opened, so a rejected name writes
    // nothing.
    if (!isConfinedName(name))
        fail("Bad file name in bundle");

    // Folders the name implies, made one piece at a time below the destination folder.
    const std::size_t lastSeparator = name.find_last_of("/\\");
    if (lastSeparator != std::string::npos) {
        QString folder = destinationFolder;
        std::size_t pieceStart = 0;
        // Only pieces before the last separator are folders, each made under the one before. For
        // "a//b/c.txt", the empty piece between the slashes is skipped, giving destination/a and
        // then destination/a/b.
        for (std::size_t i = 0; i <= lastSeparator; ++i) {
            if (!isSeparator(name[i]))
                continue;
            if (i > pieceStart) {
                folder += QLatin1Char('/')
                          + QString::fromUtf8(name.data() + pieceStart, int(i - pieceStart));
                QDir().mkpath(
                    folder); // a folder that cannot be made shows up when the file is opened
            }
            pieceStart = i + 1;
        }
    }

    const QString outputPath =
        destinationFolder + QLatin1Char('/') + QString::fromUtf8(name.data(), int(name.size()));

    bool skip = false;
    if (overwriteCallback) {
        const QFileInfo existing(outputPath);
        // isSymLink also catches a link whose target is gone, which exists() reports as absent
        // because it follows the link.
        if (existing.exists() || existing.isSymLink()) {
            const OverwriteAction action = overwriteCallback(outputPath);
            if (action == CancelUnbundle)
                fail("Unbundle cancelled");
            // Any answer other than overwrite or cancel keeps the existing file. Its data is still
            // read past below, so the stream reaches the end marker.
            skip = action != OverwriteExisting;
        }
    }

    FilePtr output;
    if (!skip) {
        output = openFile(outputPath, "wb");
        if (!output)
            fail("Couldn't unbundle file");
    }

    std::uint32_t size = 0;
    if (!readUInt32(input, size))
        fail("Error reading bundled file");
    // When the entry is skipped, each byte is read and dropped, so the stream stays aligned on the
    // record.
    for (std::uint32_t i = 0; i < size; ++i) {
        const int c = std::fgetc(input);
        if (c == EOF)
            fail("Error reading bundled file");
        if (!skip && std::fputc(c, output.get()) == EOF)
            fail("Error writing unbundled file");
    }
    // A failed flush or close counts as a failed write, so a short output file is not left looking
    // complete.
    if (!skip && !flushAndClose(output))
        fail("Error writing unbundled file");

    if (!readMarker(input, fileMagicBytesEnd))
        fail("Bad file end magicnum");
}

// ---- writing ----------------------------------------------------------------------------

void FileBundler::bundle(const QString &bundlePath, const std::vector<FileBundleData> &entries,
                         ProgressHandler &progress)
{
    progress.start(static_cast<std::uint32_t>(entries.size()), 0);
    FilePtr output = openFile(bundlePath, "wb");
    if (!output)
        fail("Cannot create export file");

    writeGlobalHeader(output.get());
    // The count goes out as decimal text with no terminator. readCount stops at the first
    // non-digit, which is the first byte of the next record's start marker.
    const std::string count = std::to_string(entries.size());
    if (std::fwrite(count.data(), 1, count.size(), output.get()) != count.size())
        fail("Error writing output file");

    for (std::size_t i = 0; i < entries.size(); ++i) {
        insertFile(output.get(), entries[i]);
        progress.progress(static_cast<std::uint32_t>(i));
    }
    progress.finish();
    if (!flushAndClose(output))
        fail("Error writing output file");
}

void FileBundler::writeGlobalHeader(std::FILE *output)
{
    // The second word is always 0. readGlobalHeader stores it in headerWord without checking its
    // value.
    if (!writeUInt32(output, bundleMagic) || !writeUInt32(output, 0))
        fail("Error writing output file");
}

void FileBundler::writestring(std::FILE *output, const std::string &text)
{
    // Only the low 16 bits of the length are kept, and exactly that many bytes are written, so the
    // length field and the bytes agree. For example, a 65537-byte name gives length 1 and one
    // byte.
    const std::size_t length = text.size() & 0xFFFF;
    const unsigned char lengthBytes[2] = {static_cast<unsigned char>(length),
                                          static_cast<unsigned char>(length >> 8)};
    if (std::fwrite(lengthBytes, 1, 2, output) != 2
        || std::fwrite(text.data(), 1, length, output) != length)
        fail("Error writing output file");
}

void FileBundler::insertFile(std::FILE *output, const FileBundleData &entry)
{
    if (std::fwrite(fileMagicBytesStart, 1, 16, output) != 16)
        fail("Error writing output file");
    // Written as UTF-8, matching the fromUtf8 decoding in extractFile.
    writestring(output, entry.nameInBundle.toUtf8().toStdString());

    const QByteArray sourcePath = QFile::encodeName(entry.sourcePath);
    struct stat status;
    // The size comes from stat before copying because the size field precedes the data.
    if (::stat(sourcePath.constData(), &status) != 0)
        fail("Error determining input file size");
    // The size field has 32 bits; a larger file would give an entry no reader can take.
    if (status.st_size < 0
        || std::uint64_t(status.st_size) > std::numeric_limits<std::uint32_t>::max())
        fail("Input file too large for bundle");
    const std::uint32_t size = static_cast<std::uint32_t>(status.st_size);
    if (!writeUInt32(output, size))
        fail("Error writing output file");

    FilePtr input(std::fopen(sourcePath.constData(), "rb"));
    if (!input)
        fail("Error opening input file");

    std::uint64_t copied = 0;
    // Copied one byte at a time so that the total can be checked against the size already written.
    for (int c = std::fgetc(input.get()); c != EOF; c = std::fgetc(input.get())) {
        if (std::fputc(c, output) == EOF)
            fail("Error writing output file");
        ++copied;
    }
    // A source that changed size since it was measured would give an entry whose size field
    // and data disagree.
    if (std::ferror(input.get()) || copied != size)
        fail("Error reading input file");

    if (std::fwrite(fileMagicBytesEnd, 1, 16, output) != 16)
        fail("Error writing output file");
}

} // namespace Zith
