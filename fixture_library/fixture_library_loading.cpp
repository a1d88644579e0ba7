// Loading the fixture library from its folders, the system library data and its index,
// reloading one fixture type, and taking in files stored by the online library.

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>
#include <QtDebug>

#include <algorithm>
#include <optional>

#include "fixture_library/fix_lib_keywords.h"
#include "fixture_library/fixture_data_scrambler.h"
#include "fixture_library/fixture_library.h"
#include "fixture_library/fixture_library_data.h"
#include "fixture_library/fixture_library_model.h"
#include "fixture_library/parse_helpers.h"
#include "frelm_core/concatenating_message_handler.h"
#include "frelm_core/message_handler.h"

using FixtureLibraryTypes::LibrarySource;

namespace {

// The system and user lists are looked for at the top of their roots; a file with this name
// anywhere in a folder is never taken for a definition when it ends in "txt".
const char *const kManufacturersFile = "manufacturers.txt";
const char *const kFunctionsFile = "functions.txt";
// Lives only in the system root. Its records in systemLibraryIndex are byte offsets into its
// descrambled contents.
const char *const kSystemLibraryFile = "fixture_library.dat";
// Compared byte for byte against the start of each line, so a line must begin with exactly these
// bytes, without leading spaces, to open a definition.
const QByteArray kDefinitionStart("fixture =");

// A free function in an anonymous namespace has no QObject::tr, so the texts are translated under
// the context "FixtureLibrary" by hand.
QString tr(const char *text)
{
    return QCoreApplication::translate("FixtureLibrary", text);
}

// Seconds since the epoch narrowed to 32 bits; the callers keep it in spec.opaqueValue.
std::int32_t fileTime(const QFileInfo &info)
{
    return static_cast<std::int32_t>(info.lastModified().toSecsSinceEpoch());
}

// The comparison is case-sensitive: "FIX.TXT" is skipped. The suffix is the part after the last
// dot, so "a.b.txt" counts.
bool hasDefinitionSuffix(const QFileInfo &info)
{
    const QString suffix = info.suffix();
    return suffix == QLatin1String("txt") || suffix == QLatin1String("dat");
}

// Every file below the root at any depth, and with includeTopLevel also the files directly
// in it; the order is the file system's. A folder reached twice through links is read once.
void collectFiles(const QString &folder, bool includeFiles, QSet<QString> &visited,
                  QStringList &files)
{
    // canonicalFilePath is empty for a folder that does not exist, which ends the walk there; the
    // resolved form is what lets a folder reached through a link be recognised as visited.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        // Subfolders always pass true, so the flag only decides the files directly in the root.
        if (entry.isDir())
            collectFiles(entry.absoluteFilePath(), true, visited, files);
        else if (includeFiles)
            files.append(entry.absoluteFilePath());
    }
}

QStringList collectFiles(const QString &root, bool includeTopLevel)
{
    QStringList files;
    // An empty root gives no files instead of a walk of some other folder.
    if (root.isEmpty())
        return files;
    QSet<QString> visited;
    collectFiles(root, includeTopLevel, visited, files);
    return files;
}

// Parses an open definition file, descrambling a "dat" file into memory first. No result
// when the scrambled data cannot be read.
std::optional<std::pair<bool, FixtureModel>> loadDefinitionFile(
    FixtureLibrary &library, QFile &file, const QString &path,
    const FixtureLibrary::ManufacturerMap &manufacturers, LibrarySource source,
    MessageHandler *handler)
{
    // Only the path's suffix is checked; a plain file is parsed straight from disk with
    // libraryData false, so a missing custom uuid may be written back into it.
    if (QFileInfo(path).suffix() == QLatin1String("txt"))
        return library.loadFixtureModel(&file, manufacturers, source, &path, false, handler);
    QByteArray contents;
    // No result, rather than a failed pair, so that callers can tell data that cannot be read,
    // which sends no message, from a definition that parsed with errors and has already been
    // reported.
    if (!descrambleFixtureFile(file, contents))
        return std::nullopt;
    // The buffer reads contents in place; both live until loadFixtureModel returns.
    QBuffer buffer(&contents);
    buffer.open(QIODevice::ReadOnly);
    return library.loadFixtureModel(&buffer, manufacturers, source, &path, true, handler);
}

// An "aliasid" line makes the model a copy of the aliased one, name and all, and the alias
// files the library writes name the alias on their "fixture" line only: without this the
// alias would come back under the aliased model's name. A "name" line still has the last
// word.
void keepAliasName(QFile &file, FixtureModel &model)
{
    // The parse has left the file at some later position, hence the first seek. A non-null name
    // value means the file has its own name line and keeps it; the second seek rewinds again for
    // the "fixture" look-up.
    if (!file.seek(0) || !FixtureParseHelpers::keywordValue(file, FixLibKeywords::KwName).isNull()
        || !file.seek(0))
        return;
    // An empty "fixture" value leaves the name copied from the aliased model.
    const QString name = FixtureParseHelpers::keywordValue(file, FixLibKeywords::KwFixture);
    if (!name.isEmpty())
        model.spec.name = name;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The load sequence

void FixtureLibrary::load(MessageHandler *handler)
{
    // The roots are read in the order system, user, downloads. Since duplicates are dropped in
    // both lists, a system entry beats a user one, and a user entry beats a downloaded one.
    const QString roots[] = {d->systemRoot, d->userRoot, d->downloadsRoot};
    for (const QString &root : roots) {
        QFile file(root + QLatin1Char('/') + QLatin1String(kManufacturersFile));
        // Without the empty check an unset root would make the path "/manufacturers.txt" at the
        // file system root.
        if (!root.isEmpty() && file.open(QIODevice::ReadOnly))
            loadManufacturers(&file);
    }
    for (const QString &root : roots) {
        QFile file(root + QLatin1Char('/') + QLatin1String(kFunctionsFile));
        if (!root.isEmpty() && file.open(QIODevice::ReadOnly))
            loadFunctions(&file);
    }
    // Built once, after every manufacturer list, so all definitions are checked against the merged
    // set.
    const ManufacturerMap manufacturers = buildManufacturerByIdLookup();

    if (!d->systemRoot.isEmpty()) {
        const QString path = d->systemRoot + QLatin1Char('/') + QLatin1String(kSystemLibraryFile);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray contents;
            const bool ok = descrambleFixtureFile(file, contents);
            // The whole file is in contents, so it is closed before the slow parse.
            file.close();
            if (ok) {
                QBuffer buffer(&contents);
                buffer.open(QIODevice::ReadOnly);
                loadFixtures(&buffer, fileTime(QFileInfo(path)), manufacturers,
                             FixtureLibraryTypes::SystemLibrary, handler);
            }
        }
    }

    // Load order does not give priority, since each model is kept under its own source and
    // look-ups pick the lowest source. The system library data above still loads first, so
    // definitions in folders can find its fixture types through the parser's look-up.
    scanFolder(d->systemRoot, FixtureLibraryTypes::SystemFolder, manufacturers, handler);
    scanFolder(d->downloadsRoot, FixtureLibraryTypes::Downloads, manufacturers, handler);
    scanFolder(d->userRoot, FixtureLibraryTypes::User, manufacturers, handler);
    loadAliases(manufacturers, handler);
    // One refresh after everything rather than one per model.
    d->treeModel->refresh();
}

void FixtureLibrary::loadManufacturers(QIODevice *device)
{
    if (!device)
        return;
    // The first list that names an id wins.
    FixtureLibraryParser::parseManufacturers(
        *device, [this](const FixtureLibraryTypes::Manufacturer &manufacturer) {
            // The ById index is unique, so inserting a second manufacturer with an id already
            // present fails and it is dropped; ESTA ids may repeat.
            d->manufacturers.insert(manufacturer);
        });
}

void FixtureLibrary::loadFunctions(QIODevice *device)
{
    if (!device)
        return;
    // A function's index is its position in functions: the third name taken gets 2. At most 65535
    // functions are kept, with indices 0 to 0xFFFE.
    FixtureLibraryParser::parseFunctions(*device, [this](const Function &function) {
        // Indices are 16-bit, and 0xFFFF means none.
        if (d->functionIndices.count(function.name) || d->functions.size() >= 0xFFFF)
            return;
        d->functionIndices.emplace(function.name, static_cast<std::uint16_t>(d->functions.size()));
        // Only the name and kind mask are kept from the parsed function.
        d->functions.push_back(Function(function.name, function.kindMask));
    });
}

FixtureLibrary::ManufacturerMap FixtureLibrary::buildManufacturerByIdLookup() const
{
    ManufacturerMap map;
    // Copied in id order into a plain map so that the parser can look manufacturers up without the
    // Boost container.
    for (const FixtureLibraryTypes::Manufacturer &manufacturer : d->manufacturers.get<ById>())
        map.emplace(manufacturer.id, manufacturer);
    return map;
}

// ---------------------------------------------------------------------------------------
// The system library data

void FixtureLibrary::loadFixtures(QIODevice *device, long time,
                                  const ManufacturerMap &manufacturers, LibrarySource source,
                                  MessageHandler *handler)
{
    if (!device)
        return;
    // The whole device is read at once; the blocks below are slices of this copy.
    const QByteArray data = device->readAll();

    // Offsets and lengths count bytes of the data, so that a record slices exactly its own
    // definition whatever the text's encoding and line ends.
    auto processBlock = [&](qint64 bufferStart, qint64 blockStart, qint64 end) {
        // A block runs from bufferStart, so lines before the first definition are parsed with it;
        // every later block has bufferStart equal to blockStart.
        QByteArray block = data.mid(int(bufferStart), int(end - bufferStart));
        QBuffer buffer(&block);
        buffer.open(QIODevice::ReadOnly);
        // No path and libraryData true: a failed definition is reported in the internal-library
        // wording, nothing is written back, and the loop simply moves on.
        auto loaded = loadFixtureModel(&buffer, manufacturers, source, nullptr, true, handler);
        if (!loaded.first)
            return;
        loaded.second.spec.opaqueValue = static_cast<std::int32_t>(time);
        // Stored without a file path, since the model has no file of its own.
        addFixtureModel(loaded.second, source);
        if (source == FixtureLibraryTypes::SystemLibrary) {
            SystemLibraryRecord record;
            // The record starts at blockStart, not bufferStart, so leading lines stay out of it.
            // For "# x\nfixture = A\n" the first block is parsed from byte 0, but its record has
            // offset 4.
            record.offset = blockStart;
            record.length = static_cast<std::int32_t>(end - blockStart);
            // The first definition of a key keeps its record.
            d->systemLibraryIndex.emplace(loaded.second.spec.key, record);
        }
    };

    qint64 bufferStart = 0; // lines before the first definition go with it
    qint64 blockStart = 0;
    bool started = false;
    qint64 position = 0;
    const qint64 size = data.size();
    while (position < size) {
        // indexOf gives -1 for a last line without a line end; next then becomes size and the loop
        // stops after it.
        const int lineFeed = data.indexOf('\n', int(position));
        const qint64 next = lineFeed < 0 ? size : qint64(lineFeed) + 1;
        // Enough bytes must remain before comparing, so a short last line cannot be read past the
        // end of the data.
        const bool definitionStart = data.size() - position >= kDefinitionStart.size()
                                     && std::equal(kDefinitionStart.begin(), kDefinitionStart.end(),
                                                   data.constData() + position);
        if (definitionStart) {
            // The previous definition ends where this line begins.
            if (started) {
                processBlock(bufferStart, blockStart, position);
                bufferStart = position;
            }
            blockStart = position;
            started = true;
        }
        position = next;
    }
    // The last definition runs to the end of the data. If no line starts a definition, nothing is
    // parsed, not even the leading lines.
    if (started)
        processBlock(bufferStart, blockStart, size);
}

QByteArray FixtureLibrary::getFixtureFromSystemLibrary(const FixtureModelKey &key) const
{
    const auto record = d->systemLibraryIndex.find(key);
    // Offset 0 is the first definition of the data, a record like any other.
    if (record == d->systemLibraryIndex.end() || record->second.length <= 0
        || record->second.offset < 0 || d->systemRoot.isEmpty())
        return QByteArray();
    // Every call reads and descrambles the whole file again; only the offsets are kept between
    // calls.
    QFile file(d->systemRoot + QLatin1Char('/') + QLatin1String(kSystemLibraryFile));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray contents;
    const bool ok = descrambleFixtureFile(file, contents);
    file.close();
    // The record must lie inside the descrambled bytes: offset 100 with length 50 needs at least
    // 150 bytes.
    if (!ok || record->second.offset + record->second.length > contents.size())
        return QByteArray();
    return contents.mid(int(record->second.offset), record->second.length);
}

// ---------------------------------------------------------------------------------------
// One definition

std::pair<bool, FixtureModel> FixtureLibrary::loadFixtureModel(
    QIODevice *device, const ManufacturerMap &manufacturers, LibrarySource source,
    const QString *path, bool libraryData, MessageHandler *handler)
{
    if (!device)
        return {false, FixtureModel()};
    // The look-up gives the parser the library's current winning model for a key, so what it finds
    // depends on what was loaded before this definition.
    const FixtureLibraryParser::ParseFixtureModelParams params{
        manufacturers, d->functions, d->functionIndices,
        [this](const FixtureModelKey &key) { return getFixtureModel(key); }};
    auto parsed = FixtureLibraryParser::parseFixtureModel(*device, params);
    // A copy, because the checks below may set their own error text.
    QString error = parsed.first;
    FixtureModel &model = parsed.second;

    if (error.isEmpty()) {
        FixtureModelSpec &spec = model.spec;
        if (spec.key.manufacturerId == FixtureLibraryManufacturer::Custom && spec.uuid.isNull()) {
            spec.uuid = QUuid::createUuid();
            // Only the user's own files are completed; installed and downloaded files are
            // never rewritten, so they keep the uuid in memory only.
            const bool usersOwnFile =
                source == FixtureLibraryTypes::User || source == FixtureLibraryTypes::Alias;
            if (path && !libraryData && usersOwnFile) {
                QFile file(*path);
                // Opened for reading as well, so that the last byte can be read before appending.
                if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
                    error = tr("Failed to open fixture or alias file to add missing UUID");
                } else {
                    // A last line without its line end would otherwise swallow the new line.
                    bool ok = true;
                    // An empty file gets no leading line end.
                    if (file.size() > 0) {
                        char last = '\n';
                        file.seek(file.size() - 1);
                        file.getChar(&last);
                        if (last != '\n')
                            ok = file.write("\n", 1) == 1;
                    }
                    // The uuid line is written only when the line end before it was written.
                    ok = ok
                         && FixLibKeywords::addKeywordToFile(file, FixLibKeywords::KwUuid,
                                                             spec.uuid.toString());
                    // A failed write fails the whole load, although the definition itself parsed.
                    if (!ok)
                        error = tr("Failed to add missing UUID to custom fixture or alias");
                    file.close();
                }
            }
        } else if (spec.key.manufacturerId != FixtureLibraryManufacturer::Custom
                   && spec.key.modelModeId == NoModelKey) {
            error = tr("Non-custom fixtures must have a model ID");
        }
        if (error.isEmpty() && source == FixtureLibraryTypes::Downloads) {
            // Only downloaded files have 0xFFFF in these two fields replaced by 0; the other
            // sources keep what they parsed.
            if (spec.personality == 0xFFFF)
                spec.personality = 0;
            if (spec.generatorVersion == 0xFFFF)
                spec.generatorVersion = 0;
        }
        if (error.isEmpty())
            return {true, model};
    }

    // For library data the manufacturer and name come from whatever the parse had filled in before
    // the error.
    QString message;
    if (libraryData)
        message = tr("Internal Library Error in '")
                  + getManufacturerName(model.spec.key.manufacturerId) + QStringLiteral(" - ")
                  + model.spec.name + tr("' Please contact Support - ") + error;
    else if (path)
        message = tr("Library Error in file '") + *path + QStringLiteral("' - ") + error;
    else
        message = error;
    // Goes to the debug output as well as to the handler; a null handler, as reloadFixtureFile
    // passes, leaves only the debug line.
    qDebug("%s", message.toLocal8Bit().constData());
    if (handler)
        handler->message(message);
    return {false, FixtureModel()};
}

// ---------------------------------------------------------------------------------------
// Folders

void FixtureLibrary::scanFolder(const QString &root, LibrarySource source,
                                const ManufacturerMap &manufacturers, MessageHandler *handler)
{
    // The system and downloads roots hold one folder per manufacturer; the user root may
    // also hold definitions at its top level.
    const QStringList files = collectFiles(root, source == FixtureLibraryTypes::User);
    for (const QString &path : files) {
        const QFileInfo info(path);
        // Files with other suffixes in the folders are skipped without a message.
        if (!hasDefinitionSuffix(info))
            continue;
        const bool plain = info.suffix() == QLatin1String("txt");
        // The two lists are skipped wherever they sit, so a user root holding them at its top
        // level does not report them as broken definitions.
        if (plain
            && (info.fileName() == QLatin1String(kManufacturersFile)
                || info.fileName() == QLatin1String(kFunctionsFile)))
            continue;
        QFile file(path);
        // A file that cannot be opened is skipped without a message.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        auto read = loadDefinitionFile(*this, file, path, manufacturers, source, handler);
        // Unreadable scrambled data and failed definitions are both skipped; only the latter has
        // sent a message.
        if (!read)
            continue;
        auto &loaded = *read;
        if (!loaded.first)
            continue;
        loaded.second.spec.opaqueValue = fileTime(info);
        // Custom fixtures get their model ids when a project is activated.
        if (source == FixtureLibraryTypes::User
            && loaded.second.spec.key.manufacturerId == FixtureLibraryManufacturer::Custom)
            loaded.second.spec.key.modelModeId = NoModelKey;
        // The path is kept with the model; reloadFixtureModel reads it back to find the file
        // again.
        addOrReplaceFixtureModel(loaded.second, source, path);
    }
}

void FixtureLibrary::loadAliases(const ManufacturerMap &manufacturers, MessageHandler *handler)
{
    // The alias root is walked including its top level. Only plain text counts, since aliases are
    // never scrambled.
    for (const QString &path : collectFiles(d->aliasRoot, true)) {
        const QFileInfo info(path);
        if (info.suffix() != QLatin1String("txt"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // As a source of the user's own, an alias file lacking a uuid for a custom fixture gets
        // one written into it.
        auto loaded = loadFixtureModel(&file, manufacturers, FixtureLibraryTypes::Alias, &path,
                                       false, handler);
        if (!loaded.first)
            continue;
        keepAliasName(file, loaded.second);
        loaded.second.spec.opaqueValue = fileTime(info);
        // Aliases never keep a model id from their file here; addAllCustomAndAliases hands ids
        // out.
        loaded.second.spec.key.modelModeId = NoModelKey;
        addOrReplaceFixtureModel(loaded.second, FixtureLibraryTypes::Alias, path);
    }
}

const QString &FixtureLibrary::rootOf(LibrarySource source) const
{
    // Sources without a folder get this empty string, so that a reference can be returned, and the
    // search in reloadFixtureModel skips them.
    static const QString none;
    switch (source) {
    case FixtureLibraryTypes::User: return d->userRoot;
    case FixtureLibraryTypes::Downloads: return d->downloadsRoot;
    case FixtureLibraryTypes::SystemFolder: return d->systemRoot;
    case FixtureLibraryTypes::Alias: return d->aliasRoot;
    default: return none;
    }
}

// ---------------------------------------------------------------------------------------
// Reloading and online updates

bool FixtureLibrary::reloadFixtureModel(const FixtureModelKey &key)
{
    // The first entry with the key, as for every look-up.
    const auto entry = d->findEntry(key);
    if (entry == d->entries.get<ByKey>().end())
        return false;
    // Sources are ordered in models, so this is the highest-priority source at or after User.
    // Sources before User have no file to reread.
    const auto folderSource = entry->models.lower_bound(FixtureLibraryTypes::User);
    // An entry with no such source has nothing to reread and counts as reloaded.
    if (folderSource == entry->models.end())
        return true;
    const LibrarySource source = folderSource->first;
    // Copies, since the replacing below changes the entry's models and would leave references to
    // them pointing at changed data.
    const FixtureModel kept = folderSource->second.model;
    const QString path = folderSource->second.filePath;
    const FixtureModelKey entryKey = entry->key;

    // The fixture type's own file is reread first, then any same-named file in a folder of higher
    // priority.
    bool accepted = reloadFixtureFile(path, source, kept, entryKey);
    // A file of the same name that has since appeared in a folder of higher priority takes
    // over.
    const QString fileName = QFileInfo(path).fileName();
    // Tries source - 1 down to User, but never starts past SystemFolder; the loop goes on after a
    // success, so the highest-priority folder that accepts a file is the last to replace the
    // model. An empty path skips the search.
    for (int n = std::min<int>(source - 1, FixtureLibraryTypes::SystemFolder);
         n >= FixtureLibraryTypes::User && !fileName.isEmpty(); --n) {
        const QString &root = rootOf(static_cast<LibrarySource>(n));
        if (root.isEmpty())
            continue;
        QDirIterator found(root, QStringList{fileName}, QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext()) {
            // The first accepted file of a folder ends the search in that folder.
            if (reloadFixtureFile(found.next(), static_cast<LibrarySource>(n), kept, entryKey)) {
                accepted = true;
                break;
            }
        }
    }
    if (!accepted)
        return false;

    // A project copy of the fixture type follows the reloaded library model.
    const auto updated = d->findEntry(entryKey);
    // Only when Project is the winner and a library model stands behind it; the project model is
    // replaced by a copy of that next model.
    if (updated != d->entries.get<ByKey>().end() && updated->models.size() > 1
        && updated->models.begin()->first == FixtureLibraryTypes::Project)
        return addOrReplaceFixtureModel(std::next(updated->models.begin())->second.model,
                                        FixtureLibraryTypes::Project);
    return true;
}

bool FixtureLibrary::reloadFixtureFile(const QString &path, LibrarySource source,
                                       const FixtureModel &kept, const FixtureModelKey &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    auto loaded =
        loadFixtureModel(&file, buildManufacturerByIdLookup(), source, &path, false, nullptr);
    // Done before close, since keepAliasName reads the file again.
    if (loaded.first && source == FixtureLibraryTypes::Alias)
        keepAliasName(file, loaded.second);
    file.close();
    if (!loaded.first)
        return false;
    FixtureModel &model = loaded.second;
    // A custom fixture must keep its uuid and takes the entry's model id, because user custom
    // files load without one. Any other file must declare the same model id: a file now saying 12
    // for an entry with 11 is refused.
    if (key.manufacturerId == FixtureLibraryManufacturer::Custom) {
        if (model.spec.uuid != kept.spec.uuid)
            return false;
        model.spec.key.modelModeId = key.modelModeId;
    } else if (model.spec.key.modelModeId != key.modelModeId) {
        return false;
    }
    model.spec.opaqueValue = fileTime(QFileInfo(path));
    return addOrReplaceFixtureModel(model, source, path);
}

void FixtureLibrary::updateOnlineLibrary(const QString &path)
{
    const QFileInfo info(path);
    if (!hasDefinitionSuffix(info))
        return;
    // Absolute, so that the path stored with the model matches those found by the folder scan.
    const QString absolute = info.absoluteFilePath();
    QFile file(absolute);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const ManufacturerMap manufacturers = buildManufacturerByIdLookup();
    // What the online library sends is checked like any file; its messages are not shown.
    ConcatenatingMessageHandler messages;
    auto read = loadDefinitionFile(*this, file, absolute, manufacturers,
                                   FixtureLibraryTypes::Downloads, &messages);
    // Scrambled data that cannot be read changes nothing, not even the tree.
    if (!read)
        return;
    auto &loaded = *read;
    // A definition that fails to parse adds nothing, but the tree below is still refreshed.
    if (loaded.first) {
        loaded.second.spec.opaqueValue = fileTime(info);
        addOrReplaceFixtureModel(loaded.second, FixtureLibraryTypes::Downloads, absolute);
    }
    d->treeModel->refresh();
}
