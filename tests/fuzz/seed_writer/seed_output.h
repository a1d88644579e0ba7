#pragma once

// Where the seed writer puts what it writes, and the writers of the seeds of the fixture and
// touch-panel targets.

#include <QByteArray>
#include <QString>

namespace SeedOutput {

// The fuzz folder of the sources (holding corpus/ and dictionaries/).
extern QString fuzzFolder;
// How many problems were reported; the writer fails when there were any.
extern int problems;

void complain(const QString &text);
// The target's corpus folder, emptied.
QString corpusFolder(const char *target);
void writeSeed(const QString &folder, const QString &name, const QByteArray &bytes);
// dictionaries/<target>.dict
void writeDictionary(const char *target, const QByteArray &text);
// One quoted entry of a dictionary, with its line end.
QByteArray dictionaryValue(const QByteArray &bytes);

} // namespace SeedOutput

namespace FuzzSeeds {

// The shipped library's files and definitions that use the rest of the format; the dictionary
// from the format's keyword and word tables.
void writeFixtureSeeds();
// Panel data written by the test-side panel writer across the versions, each checked to
// import; the dictionary of the format's magic, versions, tags and value markers.
void writePanelSeeds();

} // namespace FuzzSeeds
