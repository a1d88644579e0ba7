/*
 * Deletes and copies folder trees, picks free names for new folders and files, cleans names and
 * maps standard folders and file error codes to text. Both tree walks list every entry of a
 * folder, hidden ones included, and recurse once per entry. The copy also carries the chain of
 * folders it is inside, so a link leading back up the tree ends the walk instead of repeating it.
 * Failures come back as false or a null text.
 */
#include "frelm_core/file_system.h"

#include "frelm_core/logging.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <vector>

namespace {

const char *const kSourceName = "file_system";

const QRegularExpression &invalidCharsExpression()
{
    // Matches each run of characters other than ASCII letters, digits, '.', '_' and '-'. With "_"
    // as the replacement, "my file!!.txt" becomes "my_file_.txt".
    static const QRegularExpression expression(QStringLiteral("[^0-9a-zA-Z\\._-]+"));
    return expression;
}

QDir::Filters everyEntry()
{
    // Hidden and System keep dot-files in the walks, so a folder can be fully emptied before
    // rmdir; NoDotAndDotDot keeps the walks from visiting the folder itself and its parent.
    return QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
}

QString joinPath(const QString &folder, const QString &name)
{
    return folder + QDir::separator() + name;
}

// `ancestors` holds the canonical paths of the source folders being copied on the way down,
// so that a link leading back into the tree is not walked again.
bool copyTree(const QString &source, const QString &target, bool stopAtFirstFailure,
              std::vector<QString> &ancestors)
{
    const QFileInfo info(source);
    if (!info.exists())
        return false;
    // exists and isDir follow links: a dangling link fails the test above, and a link to a file is
    // copied as that file. QFile::copy does not overwrite an existing target.
    if (!info.isDir())
        return QFile::copy(source, target);

    // The canonical path resolves links, so a link back to a folder higher up compares equal to
    // that folder's entry in the chain.
    const QString canonical = info.canonicalFilePath();
    for (const QString &ancestor : ancestors) {
        if (ancestor == canonical)
            return true; // a loop: the folder is already being copied further up
    }
    if (!QDir().mkpath(target))
        return false;

    ancestors.push_back(canonical);
    bool reachedEnd = true;
    const QStringList entries = QDir(source).entryList(everyEntry(), QDir::Unsorted);
    for (const QString &entry : entries) {
        // Nested calls always stop at their first failure; the flag only decides whether this
        // level stops. With it false, failing entries are skipped and the result stays true.
        if (!copyTree(joinPath(source, entry), joinPath(target, entry), true, ancestors)
            && stopAtFirstFailure) {
            reachedEnd = false;
            break;
        }
    }
    ancestors.pop_back();
    return reachedEnd;
}

} // namespace

bool FileSystem::recursiveDelete(const QString &path, bool contentsOnly)
{
    if (QFileInfo(path).isRelative()) {
        _gInternalError(
            QStringLiteral("Tried to delete non-absolute path %1").arg(path).toStdString(),
            __LINE__, kSourceName);
    }

    const QFileInfo info(path);
    // A link is removed as a link, even when it dangles or points at a folder.
    if (info.isSymLink())
        return QFile::remove(path);
    // Tested only after the link test: exists follows links and is false for a dangling one, so
    // such a link would otherwise never be removed.
    if (!info.exists())
        return false;
    if (!info.isDir())
        return QFile::remove(path);

    // Entries go first because rmdir removes only an empty folder. The first failure ends the walk
    // and leaves the remaining entries in place.
    const QStringList entries = QDir(path).entryList(everyEntry(), QDir::Unsorted);
    for (const QString &entry : entries) {
        if (!recursiveDelete(joinPath(path, entry), false))
            return false;
    }
    if (contentsOnly)
        return true;
    return QDir().rmdir(path);
}

bool FileSystem::recursiveCopy(const QString &source, const QString &target,
                               bool stopAtFirstFailure)
{
    std::vector<QString> ancestors;
    return copyTree(source, target, stopAtFirstFailure, ancestors);
}

QString FileSystem::getTempDir(const QString &name, const QString &parent)
{
    // QString() picks the system temporary folder, while "" picks the working folder.
    const QDir parentDir(parent.isNull() ? QDir::tempPath()
                                         : (parent.isEmpty() ? QDir::currentPath() : parent));
    QString candidate = name;
    // Tries name, then name0, name1 and so on; a dangling link also counts as taken. With "job"
    // and "job0" present, "job1" is made.
    for (int counter = 0;
         parentDir.exists(candidate) || QFileInfo(parentDir.filePath(candidate)).isSymLink();
         ++counter)
        candidate = name + QString::number(counter);
    // Also fails, giving a null text, when another process takes the name between the test and
    // mkdir.
    if (!parentDir.mkdir(candidate))
        return QString();
    return QFileInfo(parentDir.filePath(candidate)).absoluteFilePath();
}

QString &FileSystem::cleanFileName(QString &name)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/?|*^<>:\"]"));
    // Characters are replaced one by one, then one leading dot is dropped: ".a:b" becomes "a_b",
    // and "..x" becomes ".x".
    name.replace(forbidden, QStringLiteral("_"));
    if (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name;
}

void FileSystem::revealFileOnDisk(const QString &path)
{
    // The desktop's URL handler opens the folder; the path never reaches a shell or script.
    const QString folder = QFileInfo(path).absolutePath();
    // absolutePath is the folder holding the entry, so for a path naming a folder its parent is
    // shown.
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

QString FileSystem::getSharedFolder(DirectoryId)
{
    return QString();
}

QString FileSystem::getUserFolder(DirectoryId id)
{
    switch (id) {
    case DocumentsFolder:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case ApplicationSupportFolder:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }
    return QString();
}

namespace Frelm {

bool hasFileNameInvalidChars(const QString &name)
{
    return invalidCharsExpression().match(name).hasMatch();
}

void replaceInvalidFileNameChars(QString &name, const QString &replacement)
{
    name.replace(invalidCharsExpression(), replacement);
}

QString createUniqueFileName(const QString &baseName, const QString &extension,
                             const QString &folder)
{
    QString suffix;
    // Both "txt" and ".txt" give ".txt"; an empty extension gives no suffix at all.
    if (!extension.isEmpty())
        suffix = extension.startsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension;

    QString result = baseName + suffix;
    const QDir dir(folder);
    if (!dir.exists())
        return result;

    const QString absoluteFolder = dir.absolutePath();
    const auto taken = [&absoluteFolder](const QString &name) {
        const QFileInfo info(absoluteFolder + QLatin1Char('/') + name);
        return info.exists() || info.isSymLink();
    };
    // Counting starts at 1: with report.txt and report(1).txt present, the result is
    // report(2).txt.
    for (int counter = 1; taken(result); ++counter)
        result = baseName + QLatin1Char('(') + QString::number(counter) + QLatin1Char(')') + suffix;
    return result;
}

QString getFileErrorString(QFileDevice::FileError error)
{
    // Built at the first call, so the texts are translated with whatever translator is installed
    // at that moment; unlisted codes get "Unknown error".
    static const QMap<int, QString> messages = {
        {QFileDevice::NoError, QObject::tr("No error occurred")},
        {QFileDevice::ReadError, QObject::tr("An error occurred when reading from the file")},
        {QFileDevice::WriteError, QObject::tr("An error occurred when writing to the file")},
        {QFileDevice::FatalError, QObject::tr("A fatal error occurred")},
        {QFileDevice::ResourceError, QObject::tr("Out of resources")},
        {QFileDevice::OpenError, QObject::tr("The file could not be opened")},
        {QFileDevice::AbortError, QObject::tr("The operation was aborted")},
        {QFileDevice::TimeOutError, QObject::tr("A timeout occurred")},
        {QFileDevice::UnspecifiedError, QObject::tr("An unspecified error occurred")},
        {QFileDevice::RemoveError, QObject::tr("The file could not be removed")},
        {QFileDevice::RenameError, QObject::tr("The file could not be renamed")},
        {QFileDevice::PositionError, QObject::tr("The position in the file could not be changed")},
        {QFileDevice::ResizeError, QObject::tr("The file could not be resized")},
        {QFileDevice::PermissionsError, QObject::tr("The file could not be accessed")},
        {QFileDevice::CopyError, QObject::tr("The file could not be copied")},
    };
    const auto it = messages.constFind(static_cast<int>(error));
    if (it == messages.constEnd())
        return QObject::tr("Unknown error");
    return it.value();
}

} // namespace Frelm
