// The version-2 store's readers: array files in binary and text form, the hidden project file
// and the project package.
#include "fuzz/entries/fuzz_entries.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "frelm_core/binary_stream.h"
#include "frelm_core/text_stream.h"
#include "project_store/archive/array.h"
#include "project_store/archive/database.h"
#include "project_store/package/quorvel_project.h"
#include "project_store/schema/metadata.h"
#include "project_store/schema/project_schema.h"

namespace QmFuzz {

namespace {

const Archive::ArrayInitialiser &arrayRow(std::uint8_t selector)
{
    return arrayInit[selector % Quorvel::projectArrayCount];
}

// Reads one array file into the array as the store does; false when the reader refused it.
bool loadArrayFile(Archive::Array &array, const QString &path, bool binary)
{
    try {
        if (binary) {
            BinaryInStream in;
            in.open(path, Quorvel::archiveVersion, nullptr);
            array.loadArrayFile(in);
        } else {
            TextInStream in;
            in.open(path, Quorvel::archiveVersion, nullptr);
            array.loadArrayFile(in);
        }
        return true;
    } catch (const std::runtime_error &) {
        return false;
    }
}

void saveArrayFile(const Archive::Array &array, const QString &path, bool binary)
{
    const std::uint32_t end = static_cast<std::uint32_t>(array.slotCount());
    if (binary) {
        BinaryOutStream out;
        out.version = Quorvel::archiveVersion;
        out.open(path, nullptr);
        array.saveArrayFile(out, 0, end);
        out.close();
    } else {
        TextOutStream out;
        out.version = Quorvel::archiveVersion;
        out.open(path, nullptr);
        array.saveArrayFile(out, 0, end);
        out.close();
    }
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int arrayFile(const std::uint8_t *data, std::size_t size, bool binary)
{
    if (size == 0)
        return 0;
    const Archive::ArrayInitialiser &row = arrayRow(data[0]);
    const QString folder = scratchFolder();
    const QString suffix = binary ? QStringLiteral(".qorv") : QStringLiteral(".qorvt");
    const QString input = folder + QStringLiteral("/input") + suffix;
    if (!writeBytes(input, data + 1, size - 1))
        return 0;

    Archive::Array array(row.arrayId, row.capacity);
    const bool loaded = loadArrayFile(array, input, binary);
    clearLoadLeftovers();
    if (!loaded)
        return 0;

    // What the store read, it writes back; and what it writes, it reads again. The text form
    // does not keep every value (byte arrays holding a '<' among them), so only a binary file
    // must load again and give the same bytes when saved once more.
    if (binary) {
        checkArrayLoadsAgain(array, row.capacity);
    } else {
        saveArrayFile(array, folder + QStringLiteral("/saved") + suffix, false);
    }
    return 0;
}

// Opens the project database from a folder and closes it again; a refused folder is an
// ordinary outcome.
void openAndCloseDatabase(const QString &folder, QByteArray *metadata)
{
    const std::uint32_t id = projectDatabaseId();
    Archive::OpenInitialiser init;
    init.path = folder;
    init.streamVersion = Quorvel::archiveVersion;
    init.openExisting = true;
    try {
        Archive::openDatabase(init, id);
        if (metadata)
            *metadata = init.metadata;
    } catch (const std::runtime_error &) {
    }
    Archive::closeDatabase(id);
    clearLoadLeftovers();
}

// The design project's header and folder check over a private parent folder.
class ScratchProject : public QuorvelBaseProject
{
public:
    explicit ScratchProject(const QString &parent) : QuorvelBaseProject(false, 6), m_parent(parent)
    {}
    QUuid getProjectUuid() const override { return QUuid(); }
    QString getWorkingFolderParentPath() const override { return m_parent; }

private:
    QString m_parent;
};

} // namespace

void reportFault(const char *what)
{
    std::fprintf(stderr, "fault: %s\n", what);
    std::abort();
}

void checkArrayLoadsAgain(const Archive::Array &array, std::uint32_t capacity)
{
    const QString folder = scratchFolder();
    const QString saved = folder + QStringLiteral("/saved.qorv");
    saveArrayFile(array, saved, true);
    Archive::Array reloaded(array.getArrayId(), capacity);
    const bool reloadedOk = loadArrayFile(reloaded, saved, true);
    clearLoadLeftovers();
    if (!reloadedOk)
        reportFault("an array file the store wrote does not load again");
    const QString savedAgain = folder + QStringLiteral("/saved_again.qorv");
    saveArrayFile(reloaded, savedAgain, true);
    if (fileBytes(saved) != fileBytes(savedAgain))
        reportFault("an array file saved, loaded and saved again changed");
}

int binaryArrayFile(const std::uint8_t *data, std::size_t size)
{
    return arrayFile(data, size, true);
}

int textArrayFile(const std::uint8_t *data, std::size_t size)
{
    return arrayFile(data, size, false);
}

int hiddenProjectFile(const std::uint8_t *data, std::size_t size)
{
    const QString folder = freshFolder(QStringLiteral("database"));
    if (!writeBytes(folder + QLatin1Char('/') + Quorvel::archiveHiddenFileName, data, size))
        return 0;
    QByteArray metadataBytes;
    openAndCloseDatabase(folder, &metadataBytes);
    // The metadata block the hidden file carried.
    QDataStream stream(metadataBytes);
    ArchiveMetaData metadata;
    stream >> metadata;
    return 0;
}

int projectPackage(const std::uint8_t *data, std::size_t size)
{
    const QString package = scratchFolder() + QStringLiteral("/project.ko2");
    if (!writeBytes(package, data, size))
        return 0;
    const QString parent = freshFolder(QStringLiteral("projects")) + QLatin1Char('/');
    ScratchProject project(parent);
    if (project.expandProjectToWorkingFolder(package, nullptr) != 0)
        return 0;
    // Opened as a project is after its package was expanded.
    const QString database =
        project.getWorkingFolder() + QLatin1Char('/') + Quorvel::archiveFolderName;
    if (QFileInfo(database).isDir())
        openAndCloseDatabase(database, nullptr);
    return 0;
}

} // namespace QmFuzz
