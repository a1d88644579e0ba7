#pragma once

// Entry points of the fuzz targets: one plain function per reader that takes the bytes of one
// input, runs the reader over them the way the tool does and throws nothing the tool would
// catch itself. The libFuzzer programs (fuzz/fuzzer_main.cpp) and the replay test of the
// normal build (tests/fuzz) call the same functions, so a committed corpus or regression file
// goes through exactly the code that was fuzzed.
//
// Readers that do not exist yet get their targets when they land: the fixture text parser
// ("fixture_text") and the version-1 touch-panel blob reader ("v1_panel_blob").

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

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

} // namespace QmFuzz
