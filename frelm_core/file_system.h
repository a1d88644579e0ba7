#pragma once

#include <QFileDevice>
#include <QString>

// File and folder helpers over the toolkit's file classes. Failures are reported by the
// result (false or a null text); nothing throws.
class FileSystem
{
public:
    enum DirectoryId { DocumentsFolder = 0, ApplicationSupportFolder = 1 };

    // Deletes a file, or a folder with everything in it (only its contents when
    // contentsOnly is set). Symbolic links are removed as links, never followed.
    static bool recursiveDelete(const QString &path, bool contentsOnly = false);
    // Copies a file, or a folder tree into the target folder (made when missing).
    static bool recursiveCopy(const QString &source, const QString &target,
                              bool stopAtFirstFailure = true);
    // A new, empty folder named `name` (or name0, name1, ...) in the parent folder: the
    // system's temporary folder for a null parent, the working folder for an empty one.
    // Returns its absolute path, or a null text when none could be made.
    static QString getTempDir(const QString &name, const QString &parent = QString());
    // Replaces the characters \ / ? | * ^ < > : " by "_" and drops one leading ".".
    static QString &cleanFileName(QString &name);
    // Shows the folder that holds the file in the desktop's file manager, through the
    // desktop's URL handler. Nothing is waited for.
    static void revealFileOnDisk(const QString &path);
    static QString getSharedFolder(DirectoryId id);
    static QString getUserFolder(DirectoryId id);
};

namespace Frelm {

// True when the name holds anything but ASCII letters, digits, ".", "_" and "-".
bool hasFileNameInvalidChars(const QString &name);
// Replaces each run of characters outside that set by the replacement, once per run.
void replaceInvalidFileNameChars(QString &name, const QString &replacement);
// The file name to use in the folder: base + suffix, or base(1) + suffix, base(2) + suffix,
// ... when that name is taken.
QString createUniqueFileName(const QString &baseName, const QString &extension,
                             const QString &folder);
QString getFileErrorString(QFileDevice::FileError error);

} // namespace Frelm
