#pragma once

// Entry points of the fuzz targets: one plain function per reader that takes the bytes of one
// input, runs the reader over them the way the tool does and throws nothing the tool would
// catch itself. The libFuzzer programs (fuzz/fuzzer_main.cpp) and the replay test of the
// normal build (tests/fuzz) call the same functions, so a committed corpus or regression file
// goes through exactly the code that was fuzzed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

namespace Archive {
class Array;
}

namespace QmFuzz {

using EntryFunction = int (*)(const std::uint8_t *data, std::size_t size);

struct Target
{
    const char *name; // also the folder name under fuzz/corpus, fuzz/regressions and the
                      // dictionary's file name
    EntryFunction run;
};

// Every target of this build, in the order the fuzz script runs them.
const std::vector<Target> &targets();
const Target *findTarget(const char *name);

// A version-1 show file through Zith::LxCore::loadShow, in a show created for it.
int v1ShowFile(const std::uint8_t *data, std::size_t size);
// A version-1 project bundle expanded into an empty folder.
int v1Bundle(const std::uint8_t *data, std::size_t size);
// An archive as bundles and packages are read: listed, one entry and the whole archive
// extracted (gzip-compressed tar over a device), and extracted once more as a zip over a
// reader function.
int fileArchive(const std::uint8_t *data, std::size_t size);
// The first byte picks a row of the project's array table (modulo its size); the rest is that
// array's file, read with the model classes registered in this program. A file that loads is
// saved and must load again.
int binaryArrayFile(const std::uint8_t *data, std::size_t size);
int textArrayFile(const std::uint8_t *data, std::size_t size);
// The hidden project file of a database folder: the project database opened from a folder
// holding only that file, then its metadata read.
int hiddenProjectFile(const std::uint8_t *data, std::size_t size);
// A project package: header, expansion into a working folder, and the project database
// opened from what it expanded.
int projectPackage(const std::uint8_t *data, std::size_t size);
// A fixture definition file: read by the fixture library as a user's own file (with the
// shipped library's manufacturers, functions and models as alias bases), scrambled into a
// "dat" file that must descramble to the same bytes, and read as the lists of manufacturers
// and of functions.
int fixtureText(const std::uint8_t *data, std::size_t size);
// The panel data of one version-1 touch-panel configuration, imported into a scratch project
// database as the conversion does it; what it added is saved and must load again.
int v1PanelBlob(const std::uint8_t *data, std::size_t size);

// ---- shared by the entries -------------------------------------------------------------

// A private folder of this process for the files the readers are given; removed at exit.
QString scratchFolder();
// Writes the bytes to the path (replacing the file); false when it cannot be written.
bool writeBytes(const QString &path, const std::uint8_t *data, std::size_t size);
// A new empty folder below the scratch folder (emptied first when it exists).
QString freshFolder(const QString &name);

// The project database the store entries open their files into; made once per process.
std::uint32_t projectDatabaseId();
// Process-wide tables that loads of old records fill; emptied after every input so that one
// input cannot change how the next one reads.
void clearLoadLeftovers();

// A broken promise of a reader or of the store rather than a refused input: reported like a
// crash, so that the fuzzer keeps the input.
[[noreturn]] void reportFault(const char *what);
// Saves the array as a binary array file, loads that into a new array and saves it again: the
// store must read what it wrote and write it the same way once more (else reportFault).
void checkArrayLoadsAgain(const Archive::Array &array, std::uint32_t capacity);

// The import of v1PanelBlob: the reader's text when the panel data does not import, else
// empty.
std::string importPanelData(const QByteArray &bytes);

} // namespace QmFuzz
