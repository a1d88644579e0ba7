#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class ProgressHandler;

namespace Zith {

// The answer of an overwrite callback; any other non-zero answer skips the entry.
enum OverwriteAction : std::int32_t { OverwriteExisting = 0, SkipEntry = 1, CancelUnbundle = 2 };

// Asked, with the full output path, before an entry replaces something that exists.
typedef OverwriteAction (*OverwriteCallback)(const QString &outputPath);

// One file given to the bundle writer.
struct FileBundleData
{
    QString sourcePath;   // the file whose bytes go into the bundle
    QString nameInBundle; // relative name, folders separated by "/" or "\"
};

// A version-1 project bundle: one file carrying several files under relative names.
//
// Layout (little-endian): magic 0x0190BC62, a header word, the entry count in ASCII digits,
// then per entry: 16-byte start marker, 16-bit name length, name (UTF-8), 32-bit data size,
// data, 16-byte end marker.
//
// Every failure is thrown as std::runtime_error with a message for the user. Entries are
// always written inside the destination folder: absolute names and names with ".." pieces
// are refused.
class FileBundler
{
public:
    static const unsigned char fileMagicBytesStart[16];
    static const unsigned char fileMagicBytesEnd[16];
    static const std::uint32_t bundleMagic = 0x0190BC62;

    // True when the file begins with the bundle magic. Never throws.
    static bool isBundle(const QString &path);

    // Expands every entry below the destination folder. Without a callback an existing file
    // is replaced.
    void unbundle(const QString &bundlePath, const QString &destinationFolder,
                  ProgressHandler &progress, OverwriteCallback overwriteCallback);
    void readGlobalHeader(std::FILE *input);
    void extractFile(std::FILE *input, OverwriteCallback overwriteCallback);
    // Appends a 16-bit length and that many bytes to the text (not cleared first).
    static void readstring(std::FILE *input, std::string &text);

    // Writes a new bundle with the entries in list order.
    void bundle(const QString &bundlePath, const std::vector<FileBundleData> &entries,
                ProgressHandler &progress);
    void writeGlobalHeader(std::FILE *output);
    void insertFile(std::FILE *output, const FileBundleData &entry);
    // A 16-bit length and as many leading bytes of the text (length modulo 65536).
    static void writestring(std::FILE *output, const std::string &text);

    // True for a name that lands inside the destination folder: not starting with a
    // separator and holding no ".." piece.
    static bool isConfinedName(const std::string &name);

    std::uint32_t headerWord = 0;
    QString destinationFolder;
};

} // namespace Zith
