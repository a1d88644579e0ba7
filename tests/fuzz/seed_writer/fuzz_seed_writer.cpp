// Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/) and the dictionaries
// that follow the class tag table (fuzz/dictionaries/array_*.dict), from the test-side
// writers of version-1 files and the store's own saves:
//
//     build/tests/fuzz/fuzz_seed_writer fuzz
//
// Each corpus folder it writes is emptied first; fuzz/regressions is never touched. The
// files are small on purpose: the fuzzer grows them, the replay test reads them all.

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frelm_core/binary_stream.h"
#include "frelm_core/file_archive.h"
#include "frelm_core/object_base.h"
#include "frelm_core/progress.h"
#include "frelm_core/tag_registry.h"
#include "frelm_core/text_stream.h"
#include "fuzz/entries/fuzz_entries.h"
#include "legacy_show/timeline/zith_show.h"
#include "project_store/archive/array.h"
#include "project_store/archive/database.h"
#include "project_store/package/quorvel_project.h"
#include "project_store/resources/project_resource_manager.h"
#include "project_store/schema/class_tags.h"
#include "project_store/schema/metadata.h"
#include "project_store/schema/project_schema.h"
#include "seed_writer/seed_output.h"
#include "seed_writer/v1_show_seeds.h"
#include "support/isolated_user_folders.h"
#include "support/v1_bundle_writer.h"
#include "support/v1_show_writer.h"

namespace SeedOutput {

// Absolute path set by main before any writer runs. Every corpus and dictionary path is built from
// it.
QString fuzzFolder;
// Counts complaints. main exits with 1 when it is non-zero.
int problems = 0;

// Prints the text to stderr and counts it as a problem. The run does not stop.
void complain(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    ++problems;
}

// Removes the target's corpus folder and everything in it, then creates it again empty. A second
// call for the same target in one run would therefore wipe the seeds the first call wrote.
QString corpusFolder(const char *target)
{
    const QString path = fuzzFolder + QStringLiteral("/corpus/") + QLatin1String(target);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// Truncates any file already there. A failed open or a short write is reported, not fatal.
void writeSeed(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        complain(QStringLiteral("cannot write ") + file.fileName());
}

// Dictionaries go to <fuzz folder>/dictionaries/<target>.dict. A failed open is reported through
// writeSeed.
void writeDictionary(const char *target, const QByteArray &text)
{
    writeSeed(fuzzFolder + QStringLiteral("/dictionaries"), QLatin1String(target) + ".dict", text);
}

// Formats one libFuzzer dictionary entry: a quoted string followed by a newline. Printable ASCII
// other than the quote and backslash is kept as is; every other byte becomes \xHH in two uppercase
// hex digits. A backslash followed by a newline therefore becomes "\x5C\x0A".
QByteArray dictionaryValue(const QByteArray &bytes)
{
    QByteArray out = "\"";
    for (char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\')
            out += c;
        else
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
    }
    return out + "\"\n";
}

} // namespace SeedOutput

namespace {

using namespace SeedOutput;

// Copies a std::string's bytes, embedded zero bytes included, into a QByteArray.
QByteArray fromStd(const std::string &bytes)
{
    return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

// Returns an empty array when the file cannot be opened. Callers treat empty as absent.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Loads a seed as the target does, so that a seed the reader refuses is noticed.
void checkShowLoads(const QString &name, const std::string &bytes)
{
    // The show file lives in a temporary folder, which is removed when this function returns.
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/show.kop";
    V1Test::writeFile(path, bytes);
    // A show is created before loading and destroyed right after. Each seed therefore loads into a
    // fresh show, and no state carries over to the next check.
    Zith::LxCore::createShow(HardwareType(9));
    ProgressHandler progress(nullptr, nullptr, nullptr);
    const Zith::LoadResult result = Zith::LxCore::loadShow(path, 0x8484, progress, false);
    Zith::LxCore::destroyShow(true);
    // Any result other than Loaded is reported with its code and message.
    if (result.code != Zith::LoadResult::Loaded)
        complain(QStringLiteral("seed %1 does not load: %2 %3")
                     .arg(name)
                     .arg(result.code)
                     .arg(QString::fromStdString(result.message)));
}

// Fills corpus/v1_show with version-1 show files. Each file is checked by loading it before it is
// written.
void writeShowSeeds()
{
    const QString folder = corpusFolder("v1_show");
    std::vector<std::pair<QString, std::string>> seeds;
    // Empty shows across the versions at which the layout changes most.
    for (uint16_t v : {9, 62, 124, 219, 353, 454})
        seeds.emplace_back(QStringLiteral("empty_v%1.kop").arg(v),
                           V1Test::V1ShowWriter::emptyShow(v).data());
    for (uint16_t v : {9, 60, 120, 454})
        seeds.emplace_back(QStringLiteral("fixtures_v%1.kop").arg(v), FuzzSeeds::fixtureShow(v));
    seeds.emplace_back(QStringLiteral("groups_triggers_v310.kop"),
                       FuzzSeeds::groupTriggerShow(310));
    seeds.emplace_back(QStringLiteral("dali_v454.kop"), FuzzSeeds::daliShow(454));
    for (uint16_t v : {210, 454})
        seeds.emplace_back(QStringLiteral("audio_video_v%1.kop").arg(v), FuzzSeeds::avShow(v));
    seeds.emplace_back(QStringLiteral("triggers_v454.kop"), FuzzSeeds::triggerShow(454));
    for (uint16_t v : {229, 454})
        seeds.emplace_back(QStringLiteral("timelines_v%1.kop").arg(v), FuzzSeeds::timelineShow(v));
    for (uint16_t v : {90, 454})
        seeds.emplace_back(QStringLiteral("controllers_v%1.kop").arg(v),
                           FuzzSeeds::controllerShow(v));
    // Loads and writes in the same pass. A seed that fails the check is still written, and the
    // failure is counted.
    for (const auto &seed : seeds) {
        checkShowLoads(seed.first, seed.second);
        writeSeed(folder, seed.first, fromStd(seed.second));
    }
}

// Writes three bundles to corpus/v1_bundle. The first holds an empty show and a media entry whose
// name mixes '/' and '\'. The second has no entries at all. The third has nested paths, 40 bytes
// of 0x7F and an empty entry.
void writeBundleSeeds()
{
    const QString folder = corpusFolder("v1_bundle");
    const QByteArray show = fromStd(V1Test::V1ShowWriter::emptyShow(454).data());
    TestSupport::V1BundleWriter project;
    project.addEntry("project.kop", show).addEntry("media/clips\\a.mov", "movie bytes");
    writeSeed(folder, QStringLiteral("project.koe"), project.bytes());
    TestSupport::V1BundleWriter empty;
    writeSeed(folder, QStringLiteral("no_entries.koe"), empty.bytes());
    TestSupport::V1BundleWriter files;
    files.addEntry("a/b/c.txt", "text").addEntry("d.bin", QByteArray(40, '\x7F'));
    files.addEntry("empty", QByteArray());
    writeSeed(folder, QStringLiteral("files.koe"), files.bytes());
}

// ---- archives -------------------------------------------------------------------------

QByteArray archiveBytes(FileArchive::Format format,
                        const std::vector<std::pair<QString, QByteArray>> &entries,
                        const QString &folderToAdd = QString())
{
    // The archive is written into memory through a QBuffer. If it cannot be opened, an empty array
    // is returned, which writeSeed then writes as an empty file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FileArchive archive;
    if (!archive.open(FileArchive::Write, buffer, format)) {
        complain(QStringLiteral("cannot write an archive"));
        return QByteArray();
    }
    // The folder, when one is given, is added first with the one-argument addEntry. Data entries
    // follow as (bytes, name).
    if (!folderToAdd.isEmpty() && !archive.addEntry(folderToAdd))
        complain(QStringLiteral("cannot add a folder to an archive"));
    for (const auto &entry : entries) {
        if (!archive.addEntry(entry.second, entry.first))
            complain(QStringLiteral("cannot add an entry to an archive"));
    }
    // close finishes the archive into the buffer. bytes is complete only after this call.
    if (!archive.close())
        complain(QStringLiteral("cannot finish an archive"));
    return bytes;
}

// Writes a tar.gz holding a real folder tree, a tar.gz of plain entries, and a zip to
// corpus/file_archive.
void writeArchiveSeeds()
{
    const QString folder = corpusFolder("file_archive");
    QTemporaryDir source;
    // A real folder show/media/a.mov is made on disk so that adding a whole folder is exercised
    // alongside plain entries.
    const QString tree = source.path() + QStringLiteral("/show");
    QDir().mkpath(tree + QStringLiteral("/media"));
    QFile clip(tree + QStringLiteral("/media/a.mov"));
    clip.open(QIODevice::WriteOnly);
    clip.write("movie bytes");
    clip.close();
    const QByteArray show = fromStd(V1Test::V1ShowWriter::emptyShow(454).data());
    writeSeed(folder, QStringLiteral("bundle.tar.gz"),
              archiveBytes(FileArchive::TarGz, {{QStringLiteral("show.kop"), show}}, tree));
    writeSeed(folder, QStringLiteral("entries.tar.gz"),
              archiveBytes(FileArchive::TarGz, {{QStringLiteral("a/b.txt"), "text"},
                                                {QStringLiteral("empty"), QByteArray()}}));
    writeSeed(folder, QStringLiteral("entries.zip"),
              archiveBytes(FileArchive::Zip, {{QStringLiteral("show.kop"), show},
                                              {QStringLiteral("a/b.txt"), "text"}}));
}

// ---- the store ------------------------------------------------------------------------

// The row of the project's array table that holds the array id.
std::uint8_t arrayRowIndex(std::uint32_t arrayId)
{
    // A linear search of arrayInit. An id that is not in the table also gives 0, the same as the
    // first row.
    for (std::uint32_t i = 0; i < Quorvel::projectArrayCount; ++i) {
        if (arrayInit[i].arrayId == arrayId)
            return static_cast<std::uint8_t>(i);
    }
    return 0;
}

// True only for tags that are registered and have a factory. The classes this program cannot
// construct are skipped wherever this is checked.
bool hasFactory(std::uint32_t tag)
{
    const auto found = TagRegistry::idLookup().find(tag);
    return found != TagRegistry::idLookup().end() && found->second.factory;
}

// One array file of the form asked for: an empty slot 0 and the object at slot 1.
QByteArray oneObjectArrayFile(std::uint32_t tag, bool binary, const QString &scratch)
{
    // Slot 0 is left empty and the object is inserted at slot 1, so the saved file has an empty
    // slot ahead of the object.
    Archive::Array array(0, 15);
    Archive::PointerBase empty;
    Archive::PointerBase object(TagRegistry::makeObject(tag), 1, 0);
    array.insert(1, object, 1700000000u, true);
    const QString path =
        scratch + (binary ? QStringLiteral("/one.qorv") : QStringLiteral("/one.qorvt"));
    // Both forms make the same calls. The stream version is set before open, and close comes
    // before the file is read back.
    if (binary) {
        BinaryOutStream out;
        out.version = Quorvel::archiveVersion;
        out.open(path, nullptr);
        array.saveArrayFile(out, 0, static_cast<std::uint32_t>(array.slotCount()));
        out.close();
    } else {
        TextOutStream out;
        out.version = Quorvel::archiveVersion;
        out.open(path, nullptr);
        array.saveArrayFile(out, 0, static_cast<std::uint32_t>(array.slotCount()));
        out.close();
    }
    // The file name is fixed per form, so each call overwrites the previous scratch file before
    // reading it back.
    return readAll(path);
}

// A project saved by the store: the singleton records of the misc array and one record of
// each other class that exists so far, in its working folder; also packed into a package.
struct SavedProject
{
    // A copy of the database folder's files, hidden ones included, kept in the scratch folder.
    QString archiveFolder;
    // Bytes of the compressed project package. It is empty if compressing or reading failed.
    QByteArray package;
};

// Steps that must run in order: deactivate any project; create the working folder; initialise and
// open a database inside it; add the records; update; pack; copy the database files; save a text
// copy; then close and clean up. If the working folder fails, both fields come back empty.
SavedProject saveProject(const QString &scratch)
{
    SavedProject saved;
    ProjectResourceManager::get().deactivateProject();
    QuorvelOrinthProject project;
    if (!project.createWorkingFolder(QUuid("{6a1f0c52-3b0e-4f7d-9d55-0c3e2d7b8a11}"), QString(),
                                     nullptr)) {
        complain(QStringLiteral("cannot create a working folder"));
        return saved;
    }
    const std::uint32_t id =
        Archive::initialiseDatabase(Quorvel::projectDatabaseInitialiser(), arrayInit, 0xFFFFFFFFu);
    Archive::setCurrentDatabase(id);
    Archive::OpenInitialiser open;
    open.path = project.getWorkingFolder() + QLatin1Char('/') + Quorvel::archiveFolderName;
    open.streamVersion = Quorvel::archiveVersion;
    open.openExisting = false;
    Quorvel::initialiseOpenInitialiser(open);
    Archive::openDatabase(open, id);
    // The database id is set to the same fixed UUID that the working folder was created with.
    Archive::mutateDatabaseUniqueId(QUuid("{6a1f0c52-3b0e-4f7d-9d55-0c3e2d7b8a11}"), id);
    struct Placed
    {
        std::uint32_t arrayId, objectId, tag;
    };
    using namespace Quorvel;
    // Array 0 takes the misc singletons at their own object ids. Arrays 7, 23 and 28 take one
    // object each.
    const Placed records[] = {
        {0, MiscProjectProperties, Tag::ProjectProperties},
        {0, MiscGuiFeatures, Tag::GuiFeatures},
        {0, MiscTimecodeBuses, Tag::TimecodeBuses},
        {0, MiscAudioBuses, Tag::AudioBuses},
        {0, MiscEthernetSources, Tag::EthernetSources},
        {0, MiscCustomProperties, Tag::CustomProperties},
        {0, MiscResourceKeys, Tag::ResourceKeys},
        {0, MiscNonLocalControllerAddresses, Tag::NonLocalControllerAddresses},
        {7, 0, Tag::MediaClip},
        {23, 0, Tag::Layout},
        {28, 3, Tag::ObjectFolder},
    };
    {
        // All objects are added inside one edit context and committed before it leaves scope. The
        // database is updated only after that.
        Archive::EditContext context(id);
        for (const Placed &p : records) {
            // A record whose tag this program cannot construct is skipped rather than added.
            if (!hasFactory(p.tag))
                continue;
            std::uint32_t objectId = p.objectId;
            Archive::addObject(
                p.arrayId, objectId,
                Archive::ObjectPtr<Archive::ObjectBase>(TagRegistry::makeObject(p.tag)), id);
        }
        context.commit();
    }
    Archive::updateDatabase(id, true);
    ProgressHandler progress(nullptr, nullptr, nullptr);
    const QString packagePath = scratch + QStringLiteral("/project.ko2");
    if (!project.compressWorkingFolder(packagePath, progress))
        complain(QStringLiteral("cannot write the package: ") + project.getLastError());
    // Empty if compressing failed. That is reported above, and writeSeed then writes an empty
    // package seed.
    saved.package = readAll(packagePath);

    // The working folder goes with the project; keep a copy of its database folder.
    saved.archiveFolder = scratch + QStringLiteral("/archive.qorv");
    QDir().mkpath(saved.archiveFolder);
    const QDir database(open.path);
    // Hidden files are copied as well, since the hidden project file is read later from this copy.
    for (const QString &name : database.entryList(QDir::Files | QDir::Hidden))
        QFile::copy(database.filePath(name), saved.archiveFolder + QLatin1Char('/') + name);

    // The same database as text files, for the text form.
    const QString textFolder = scratch + QStringLiteral("/archive_text");
    // Writes the same database as text array files into archive_text. The text form of the seeds
    // reads them from there.
    Archive::saveDatabaseCopy(textFolder, Quorvel::archiveVersion, 2, 2, nullptr, id);

    // Resets the current database to the same 0xFFFFFFFF value that was passed at initialisation.
    Archive::closeDatabase(id);
    Archive::cleanupDatabase(id);
    Archive::setCurrentDatabase(0xFFFFFFFFu);
    return saved;
}

// Fills the array_binary, array_text, hidden_project_file and project_package corpora from one
// saved project and from constructed objects.
void writeStoreSeeds()
{
    QTemporaryDir scratch;
    const SavedProject saved = saveProject(scratch.path());

    // The arrays the saved project holds objects in, and one empty one (function).
    const std::set<std::uint32_t> savedArrays = {0, 1, 7, 23, 28};
    // Two passes: binary first, then text. Each pass empties and fills its own corpus folder.
    for (bool binary : {true, false}) {
        const QString folder = corpusFolder(binary ? "array_binary" : "array_text");
        const QString suffix = binary ? QStringLiteral("qorv") : QStringLiteral("qorvt");
        // One binary file per class of the class tag table that this program can make; the
        // text form starts from the store's saves alone.
        for (std::size_t i = 0; binary && i < Quorvel::classTagRowCount(); ++i) {
            const Quorvel::ClassTagRow &row = Quorvel::classTagRows()[i];
            if (!hasFactory(row.tag))
                continue;
            // Colons in the class name become underscores. Tag 12 of class A::B would give
            // class_12_A_B.qorv.
            QString name = QStringLiteral("class_%1_%2.qorv").arg(row.tag).arg(row.className);
            name.replace(QStringLiteral("::"), QStringLiteral("_"));
            // The first byte is the row index of the array table. Class files use row 0, while
            // saved files use arrayRowIndex of their array.
            writeSeed(folder, name,
                      QByteArray(1, char(0)) + oneObjectArrayFile(row.tag, binary, scratch.path()));
        }
        // The array files the store saved that hold objects, each behind its row of the
        // array table; and one empty array file.
        const QString savedFolder =
            binary ? saved.archiveFolder : scratch.path() + QStringLiteral("/archive_text");
        for (std::uint32_t i = 0; i < Quorvel::projectArrayCount; ++i) {
            const QString name = arrayInit[i].name + QLatin1Char('.') + suffix;
            const QByteArray file = readAll(savedFolder + QLatin1Char('/') + name);
            // The binary classes are all in the files above; misc holds the saved singletons.
            const bool keep =
                binary ? arrayInit[i].arrayId == 0 : savedArrays.count(arrayInit[i].arrayId) != 0;
            if (file.isEmpty() || !keep)
                continue;
            writeSeed(folder, QStringLiteral("saved_") + name,
                      QByteArray(1, char(arrayRowIndex(arrayInit[i].arrayId))) + file);
        }
    }

    // The hidden project file as saved, next to a built one whose metadata block is version 0.
    const QString hidden = corpusFolder("hidden_project_file");
    writeSeed(hidden, QStringLiteral("saved.quorvel_project"),
              readAll(saved.archiveFolder + QLatin1Char('/') + Quorvel::archiveHiddenFileName));
    {
        // A metadata block of version 0, which carries no revision.
        QByteArray metadata;
        // The metadata is serialised into its own byte array first. It is then streamed as one
        // length-prefixed block, followed by a UUID.
        QDataStream metadataStream(&metadata, QIODevice::WriteOnly);
        metadataStream << ArchiveMetaData(0, SoftwareVersion::currentVersion, QString());
        QByteArray file;
        QDataStream fileStream(&file, QIODevice::WriteOnly);
        fileStream << metadata << QUuid("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}");
        writeSeed(hidden, QStringLiteral("metadata_v0.quorvel_project"), file);
    }

    // The saved package, next to a hand-built one with a version-0 header.
    const QString packages = corpusFolder("project_package");
    writeSeed(packages, QStringLiteral("saved.ko2"), saved.package);
    {
        // A version-0 header (no project type) before a body holding the old scene file name.
        QByteArray header = QByteArray::fromHex("516F72760000")
                            + QUuid("{11111111-2222-3333-4444-555555555555}").toRfc4122();
        const QByteArray hiddenFile =
            readAll(saved.archiveFolder + QLatin1Char('/') + Quorvel::archiveHiddenFileName);
        const QByteArray misc = readAll(saved.archiveFolder + QStringLiteral("/misc.qorv"));
        // A tar.gz of the hidden file and misc.qorv. The same misc bytes are stored a second time
        // as palette.qorv.
        const QByteArray body = archiveBytes(
            FileArchive::TarGz, {{QStringLiteral("archive.qorv/.quorvel_project"), hiddenFile},
                                 {QStringLiteral("archive.qorv/misc.qorv"), misc},
                                 {QStringLiteral("archive.qorv/palette.qorv"), misc}});
        writeSeed(packages, QStringLiteral("header_v0_palette.ko2"), header + body);
    }
}

// ---- dictionaries ---------------------------------------------------------------------

void writeArrayDictionaries()
{
    // The binary dictionary opens with named entries for the file magic, the version and the
    // framing values. The per-tag entries are added in the loop below.
    QByteArray binary =
        "# Binary array files: the file magic, the stream version, the framing tags and every\n"
        "# registered tag as the 16-bit start tag it is written as. Written by fuzz_seed_writer\n"
        "# from the tag registry; new classes join when the writer runs again.\n";
    binary += "magic=" + dictionaryValue(QByteArray::fromHex("5C5CFF335C5C33FF"));
    binary += "version=" + dictionaryValue(QByteArray::fromHex("0092"));
    binary += "no_header=" + dictionaryValue(QByteArray::fromHex("FFFFFFFF"));
    binary += "null_string=" + dictionaryValue(QByteArray::fromHex("FFFFFFFF"));
    // The text dictionary holds the header lines, the entity escapes and, from the loop below, an
    // opening and closing element for every tag name.
    QByteArray text =
        "# Text array files: the header lines, the escapes and the element of every registered\n"
        "# tag name. Written by fuzz_seed_writer from the tag registry.\n";
    text += "declaration=" + dictionaryValue("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    text += "stream_data=" + dictionaryValue("<StreamData version=\"\">\n");
    text += "archive_stream=" + dictionaryValue("<ArchiveStream version=\"146\">\n");
    for (const char *escape : {"&amp", "&lt", "&gt", "&quot", "&apos"})
        text += dictionaryValue(escape);
    // Walks every registered tag. The binary and text dictionaries grow together in this one pass.
    for (const auto &entry : TagRegistry::idLookup()) {
        const std::uint32_t tag = entry.first;
        // Keeps the low 16 bits, high byte first. Tag 0x0102 gives the bytes 01 02, which are
        // written as "\x01\x02".
        const QByteArray tagBytes = QByteArray(1, char(tag >> 8)) + QByteArray(1, char(tag));
        binary += dictionaryValue(tagBytes);
        const QByteArray name = entry.second.name.toUtf8();
        text += dictionaryValue("<" + name + ">");
        text += dictionaryValue("</" + name + ">");
    }
    writeDictionary("array_binary", binary);
    writeDictionary("array_text", text);
}

} // namespace

// Writes every corpus and dictionary, replays every seed through its target, and exits with 1 if
// anything was reported.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Takes exactly one argument, the fuzz folder. Any other count prints the usage line and exits
    // with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <fuzz folder>\n", argv[0]);
        return 2;
    }
    // Made absolute, so every path built from it is independent of the working directory.
    fuzzFolder = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // Runs before every writer.
    isolateUserFolders();
    writeShowSeeds();
    writeBundleSeeds();
    writeArchiveSeeds();
    writeStoreSeeds();
    writeArrayDictionaries();
    FuzzSeeds::writeFixtureSeeds();
    FuzzSeeds::writePanelSeeds();

    // Every seed must go through its target.
    for (const QmFuzz::Target &target : QmFuzz::targets()) {
        const QDir corpus(fuzzFolder + QStringLiteral("/corpus/") + QLatin1String(target.name));
        for (const QString &name : corpus.entryList(QDir::Files | QDir::Hidden)) {
            const QByteArray bytes = readAll(corpus.filePath(name));
            target.run(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                       static_cast<std::size_t>(bytes.size()));
        }
    }
    // Zero only if no complaint was raised during the whole run.
    return problems == 0 ? 0 : 1;
}
