#pragma once

#include <QFlags>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <memory>

class QMessageBox;
class QWidget;

// Helpers around the toolkit's file dialogs. Each dialog starts in a folder remembered per
// purpose (in VersionedSettings under the DefaultPath's key) or, when nothing is remembered
// yet, in a standard folder.
namespace FileManagement {

struct DefaultPath
{
    QString settingsKey; // empty: nothing is remembered
    QStandardPaths::StandardLocation standardLocation = QStandardPaths::DocumentsLocation;
    QString subFolder; // below the standard location; empty for none
};

enum SaveOption {
    ConfirmOverwrite = 1, // ask before an existing file is accepted
    RemoveExisting = 2    // remove an existing file that may be replaced
};
Q_DECLARE_FLAGS(SaveOptions, SaveOption)

enum Result { ResultOk = 0, ResultRemoveFailed = 1, ResultCancelled = 2, ResultNotOverwritten = 3 };

enum OverwriteChoice {
    OverwriteChoiceOverwrite = 0,
    OverwriteChoiceSkip = 1,
    OverwriteChoiceCancel = 2
};

// The modal dialogs the helpers show. The toolkit's dialogs are used unless another provider
// is installed (tests install one, so that no modal loop runs).
class DialogProvider
{
public:
    virtual ~DialogProvider();
    virtual QString getOpenFileName(QWidget *parent, const QString &caption,
                                    const QString &startPath, const QString &filter,
                                    QString *selectedFilter);
    virtual QStringList getOpenFileNames(QWidget *parent, const QString &caption,
                                         const QString &startPath, const QString &filter,
                                         QString *selectedFilter);
    virtual QString getExistingDirectory(QWidget *parent, const QString &caption,
                                         const QString &startPath);
    // Without the toolkit's own overwrite question; browseForSavePath asks itself.
    virtual QString getSaveFileName(QWidget *parent, const QString &caption,
                                    const QString &startPath, const QString &filter);
    virtual OverwriteChoice askOverwrite(QWidget *parent, const QString &path, bool offerSkip);
    virtual void showRemoveFailed(QWidget *parent, const QString &path);
};

// Installs the provider of the dialogs (not owned); null restores the toolkit's dialogs.
void setDialogProvider(DialogProvider *provider);

// The boxes behind DialogProvider::askOverwrite and showRemoveFailed, not yet shown.
std::unique_ptr<QMessageBox> createOverwriteBox(const QString &path, bool offerSkip,
                                                QWidget *parent);
OverwriteChoice overwriteChoiceOf(const QMessageBox &answeredBox);
std::unique_ptr<QMessageBox> createRemoveFailedBox(const QString &path, QWidget *parent);

QString getDefaultFilePath(const DefaultPath &defaultPath, bool folderOnly);

// The chosen file, or a null text when cancelled.
QString browseForExistingPath(QWidget *parent, const DefaultPath &defaultPath,
                              const QString &startPath, const QString &caption,
                              const QString &filter, QString *selectedFilter = nullptr);
QStringList browseForExistingPaths(QWidget *parent, const DefaultPath &defaultPath,
                                   const QString &startPath, const QString &caption,
                                   const QString &filter, QString *selectedFilter = nullptr);
QString browseForExistingDirectory(QWidget *parent, const DefaultPath &defaultPath,
                                   const QString &startPath, const QString &caption);
// The path to save to (cleaned, with the extension), or a null text; see Result.
QString browseForSavePath(QWidget *parent, const QString &caption, const QString &description,
                          const QString &extension, const QString &defaultFileName,
                          const DefaultPath &defaultPath, SaveOptions options,
                          Result *result = nullptr);

OverwriteChoice canOverwrite(const QString &path, bool offerSkip, QWidget *parent);
bool isFileContentEqual(const QString &pathA, const QString &pathB);

} // namespace FileManagement

Q_DECLARE_OPERATORS_FOR_FLAGS(FileManagement::SaveOptions)
