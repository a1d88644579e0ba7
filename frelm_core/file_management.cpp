/*
 * Helpers that show file dialogs through a replaceable DialogProvider and remember where the user
 * last went. Each browse function picks a start folder, either the caller's path, a path
 * remembered in VersionedSettings under the DefaultPath's key, or a standard location. It shows
 * the dialog through dialogs(), which returns the installed provider or the toolkit one, and
 * stores the chosen path back under the key. browseForSavePath also cleans the file name, appends
 * the extension, and may ask about and remove an existing file. isFileContentEqual compares two
 * files by SHA-1 digest.
 */
#include "frelm_core/file_management.h"

#include "frelm_core/file_system.h"
#include "frelm_core/versioned_settings.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace FileManagement {

namespace {

// The installed provider, not owned; while null the function-local toolkit provider in dialogs()
// is used.
DialogProvider *g_provider = nullptr;

// The fallback is a plain DialogProvider, built on first use, whose methods open the QFileDialog
// and QMessageBox dialogs.
DialogProvider &dialogs()
{
    static DialogProvider toolkitDialogs;
    return g_provider ? *g_provider : toolkitDialogs;
}

// With an empty key nothing is stored, so the next dialog starts in the standard location again.
void remember(const DefaultPath &defaultPath, const QString &path)
{
    if (!defaultPath.settingsKey.isEmpty())
        VersionedSettings::get().setValue(defaultPath.settingsKey, path);
}

// ok is false when the file cannot be opened or reading it fails; the digest is then empty or
// incomplete, so callers must check ok.
QByteArray sha1Of(const QString &path, bool &ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    if (!ok)
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Reads the device through to its end; the returned flag reports a read failure.
    ok = hash.addData(&file);
    return hash.result();
}

} // namespace

// ---- the toolkit's dialogs --------------------------------------------------------------

DialogProvider::~DialogProvider() = default;

QString DialogProvider::getOpenFileName(QWidget *parent, const QString &caption,
                                        const QString &startPath, const QString &filter,
                                        QString *selectedFilter)
{
    return QFileDialog::getOpenFileName(parent, caption, startPath, filter, selectedFilter);
}

QStringList DialogProvider::getOpenFileNames(QWidget *parent, const QString &caption,
                                             const QString &startPath, const QString &filter,
                                             QString *selectedFilter)
{
    return QFileDialog::getOpenFileNames(parent, caption, startPath, filter, selectedFilter);
}

QString DialogProvider::getExistingDirectory(QWidget *parent, const QString &caption,
                                             const QString &startPath)
{
    return QFileDialog::getExistingDirectory(parent, caption, startPath, QFileDialog::ShowDirsOnly);
}

QString DialogProvider::getSaveFileName(QWidget *parent, const QString &caption,
                                        const QString &startPath, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, startPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

OverwriteChoice DialogProvider::askOverwrite(QWidget *parent, const QString &path, bool offerSkip)
{
    // The box is shown modally and destroyed on return; the answer is taken from the role of the
    // button that was clicked.
    const std::unique_ptr<QMessageBox> box = createOverwriteBox(path, offerSkip, parent);
    box->exec();
    return overwriteChoiceOf(*box);
}

void DialogProvider::showRemoveFailed(QWidget *parent, const QString &path)
{
    createRemoveFailedBox(path, parent)->exec();
}

void setDialogProvider(DialogProvider *provider)
{
    g_provider = provider;
}

std::unique_ptr<QMessageBox> createOverwriteBox(const QString &path, bool offerSkip,
                                                QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(QObject::tr("Overwrite"));
    box->setText(QObject::tr("%1 already exists.").arg(path));
    box->setInformativeText(QObject::tr("Do you want to overwrite it?"));
    box->addButton(QObject::tr("Overwrite"), QMessageBox::YesRole);
    // Skip is the only NoRole button, so overwriteChoiceOf can tell it apart from Cancel.
    if (offerSkip)
        box->addButton(QObject::tr("Skip"), QMessageBox::NoRole);
    box->addButton(QMessageBox::Cancel);
    return box;
}

OverwriteChoice overwriteChoiceOf(const QMessageBox &answeredBox)
{
    const QAbstractButton *clicked = answeredBox.clickedButton();
    // A box closed without any button being clicked counts as Cancel.
    if (!clicked)
        return OverwriteChoiceCancel;
    // The standard Cancel button has RejectRole, so it reaches the default branch as well.
    switch (answeredBox.buttonRole(const_cast<QAbstractButton *>(clicked))) {
    case QMessageBox::YesRole: return OverwriteChoiceOverwrite;
    case QMessageBox::NoRole: return OverwriteChoiceSkip;
    default: return OverwriteChoiceCancel;
    }
}

std::unique_ptr<QMessageBox> createRemoveFailedBox(const QString &path, QWidget *parent)
{
    return std::make_unique<QMessageBox>(QMessageBox::Critical, QObject::tr("Error"),
                                         QObject::tr("Failed to remove %1").arg(path),
                                         QMessageBox::Ok, parent);
}

// ---- paths ------------------------------------------------------------------------------

QString getDefaultFilePath(const DefaultPath &defaultPath, bool folderOnly)
{
    QString result;
    if (!defaultPath.settingsKey.isEmpty())
        result =
            VersionedSettings::get().value(defaultPath.settingsKey, QString(), true).toString();

    // Nothing is remembered yet, so the standard location is used, with its sub-folder created if
    // missing; folderOnly plays no part here.
    if (result.isEmpty()) {
        result = QStandardPaths::writableLocation(defaultPath.standardLocation);
        if (!defaultPath.subFolder.isEmpty()) {
            result += QLatin1Char('/') + defaultPath.subFolder;
            if (!QDir(result).exists())
                QDir().mkpath(result);
        }
        return result;
    }

    if (folderOnly) {
        const QFileInfo remembered(result);
        // A remembered file gives its folder, so "/home/u/a.txt" becomes "/home/u", while a
        // remembered folder is kept as an absolute path.
        result = remembered.isDir() ? remembered.absoluteFilePath() : remembered.absolutePath();
    }
    return result;
}

QString browseForExistingPath(QWidget *parent, const DefaultPath &defaultPath,
                              const QString &startPath, const QString &caption,
                              const QString &filter, QString *selectedFilter)
{
    // A caller's start path takes priority over the remembered one.
    const QString start = startPath.isEmpty() ? getDefaultFilePath(defaultPath, false) : startPath;
    const QString chosen =
        dialogs().getOpenFileName(parent, caption, start, filter, selectedFilter);
    if (chosen.isEmpty())
        return QString();
    remember(defaultPath, chosen);
    return chosen;
}

QStringList browseForExistingPaths(QWidget *parent, const DefaultPath &defaultPath,
                                   const QString &startPath, const QString &caption,
                                   const QString &filter, QString *selectedFilter)
{
    const QString start = startPath.isEmpty() ? getDefaultFilePath(defaultPath, false) : startPath;
    const QStringList chosen =
        dialogs().getOpenFileNames(parent, caption, start, filter, selectedFilter);
    if (!chosen.isEmpty())
        remember(defaultPath, chosen.front());
    return chosen;
}

QString browseForExistingDirectory(QWidget *parent, const DefaultPath &defaultPath,
                                   const QString &startPath, const QString &caption)
{
    const QString start = startPath.isEmpty() ? getDefaultFilePath(defaultPath, true) : startPath;
    const QString chosen = dialogs().getExistingDirectory(parent, caption, start);
    if (chosen.isEmpty())
        return QString();
    // Stores the parent of the chosen folder, so choosing "/data/photos/" cleans to "/data/photos"
    // and remembers "/data".
    remember(defaultPath, QFileInfo(QDir::cleanPath(chosen)).absolutePath());
    return chosen;
}

QString browseForSavePath(QWidget *parent, const QString &caption, const QString &description,
                          const QString &extension, const QString &defaultFileName,
                          const DefaultPath &defaultPath, SaveOptions options, Result *result)
{
    const auto report = [result](Result value) {
        if (result)
            *result = value;
    };

    QString start = getDefaultFilePath(defaultPath, true);
    if (!start.isEmpty() && !defaultFileName.isEmpty()) {
        const QFileInfo startInfo(start);
        const QString folder = startInfo.isDir() ? start : startInfo.absolutePath();
        // A folder "/home/u/docs" and the name "report.txt" give the start
        // "/home/u/docs/report.txt".
        start = folder + QLatin1Char('/') + defaultFileName;
    }

    // Without an extension the filter shows every file and nothing is appended.
    QString filter;
    // A description "Images" with the extension "png" gives "Images (*.png)"; without a
    // description the filter stays empty.
    if (!description.isEmpty())
        filter = description
                 + (extension.isEmpty() ? QStringLiteral(" (*)")
                                        : QStringLiteral(" (*.") + extension + QLatin1Char(')'));

    const QString chosen = dialogs().getSaveFileName(parent, caption, start, filter);
    if (chosen.isEmpty()) {
        report(ResultCancelled);
        return QString();
    }

    QString path = chosen;
    const QFileInfo chosenInfo(chosen);
    QString fileName = chosenInfo.fileName();
    const QString original = fileName;
    // Only the file-name part is cleaned; when it changes, the path is rebuilt from the chosen
    // folder and the cleaned name.
    FileSystem::cleanFileName(fileName);
    if (fileName != original)
        path =
            QFileInfo(chosenInfo.absolutePath() + QLatin1Char('/') + fileName).absoluteFilePath();

    // The check is case-sensitive, so "a.PNG" with the extension "png" becomes "a.PNG.png".
    if (!extension.isEmpty() && !path.endsWith(QLatin1Char('.') + extension))
        path += QLatin1Char('.') + extension;

    // The path is remembered before any overwrite question, so a declined save or a failed removal
    // still moves the remembered folder.
    remember(defaultPath, QFileInfo(path).absoluteFilePath());

    // Without ConfirmOverwrite an existing file is accepted as it is; RemoveExisting only takes
    // effect after the user confirms.
    if (!options.testFlag(ConfirmOverwrite) || !QFileInfo::exists(path)) {
        report(ResultOk);
        return path;
    }
    // Skip is not offered, so any answer other than Overwrite, including closing the box, ends as
    // ResultNotOverwritten.
    if (canOverwrite(path, false, parent) != OverwriteChoiceOverwrite) {
        report(ResultNotOverwritten);
        return QString();
    }
    // Without RemoveExisting the confirmed file is left on disk for the caller to replace.
    if (!options.testFlag(RemoveExisting) || QFile::remove(path)) {
        report(ResultOk);
        return path;
    }
    dialogs().showRemoveFailed(parent, path);
    report(ResultRemoveFailed);
    return QString();
}

OverwriteChoice canOverwrite(const QString &path, bool offerSkip, QWidget *parent)
{
    return dialogs().askOverwrite(parent, path, offerSkip);
}

bool isFileContentEqual(const QString &pathA, const QString &pathB)
{
    // Equal path strings count as equal without opening anything, even when the file does not
    // exist.
    if (pathA == pathB)
        return true;
    if (pathA.isEmpty() || pathB.isEmpty())
        return false;
    bool okA = false;
    bool okB = false;
    const QByteArray digestA = sha1Of(pathA, okA);
    const QByteArray digestB = sha1Of(pathB, okB);
    // A file that cannot be read makes the result false, so two unreadable files never compare
    // equal.
    return okA && okB && digestA == digestB;
}

} // namespace FileManagement
