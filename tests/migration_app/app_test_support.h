#pragma once

#include "frelm_core/file_management.h"
#include "migration_app/main_window.h"
#include "support/log_capture.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace AppTest {

// Points the settings store and the standard folders of the test program at a private
// temporary folder, removed when the program ends. Call before the application exists.
QString isolateUserFolders();

// Points the online fixture library at a loopback address where nothing listens, so that its
// requests fail at once and never leave the machine. Call after the application exists (the
// settings store is named after it) and before its initialisation runs.
void keepOnlineLibraryOffline();

// Scripted answers for every dialog and question of the window, recorded as they are asked,
// so that no modal loop runs.
class FakeDialogs : public FileManagement::DialogProvider, public UnsavedResultQuestion
{
public:
    FakeDialogs();
    ~FakeDialogs() override;

    QString getOpenFileName(QWidget *parent, const QString &caption, const QString &startPath,
                            const QString &filter, QString *selectedFilter) override;
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &startPath,
                            const QString &filter) override;
    FileManagement::OverwriteChoice askOverwrite(QWidget *parent, const QString &path,
                                                 bool offerSkip) override;
    Answer ask(QWidget *parent) override;

    // What the next dialogs answer (an empty text cancels a file dialog).
    QStringList openAnswers;
    QStringList saveAnswers;
    std::vector<Answer> questionAnswers;
    FileManagement::OverwriteChoice overwriteAnswer = FileManagement::OverwriteChoiceOverwrite;

    // The dialogs in the order they were shown: "open", "save", "question", "overwrite".
    QStringList shown;
    QString lastOpenStartPath;
    QString lastOpenFilter;
    QString lastOpenSelectedFilter;
    QString lastSaveStartPath;
    QString lastSaveFilter;
};

// Collects log lines while it exists.
using LogCapture = TestSupport::LogCapture;

// Writes an empty version-1 show (the newest file version) to the path.
bool writeEmptyShow(const QString &path, const std::string &showName = "test show");
// The bytes of an empty version-1 show.
std::string emptyShowBytes(const std::string &showName = "test show");
// The bytes of an otherwise empty version-1 show whose custom web interface holds the files
// (name, contents).
std::string showWithWebFilesBytes(const std::vector<std::pair<std::string, std::string>> &files);
// Writes a gzip-compressed tar holding the given files (name in the archive, bytes).
bool writeArchiveBundle(const QString &path,
                        const std::vector<std::pair<QString, std::string>> &files);

// The window's named child widgets.
QString reportText();
QString errorText();
QString resultText();
bool isSaveEnabled();
bool isBrowseEnabled();
void clickBrowse();
void clickSave();

// The progress notes a successful conversion of an empty show reports, in order.
QStringList conversionReportLines();

// What a saved package holds, read back as a design application would open it: its header,
// its entries, and the project database expanded from it into a working folder of its own.
struct ReopenedPackage
{
    bool opened = false; // the header was read and the database opened
    QString failure;
    QUuid headerUuid;
    int projectType = -1;
    QStringList entries;
    QUuid databaseUuid;
    bool hasProjectProperties = false;
    QString projectName;
    std::uint32_t embeddedResourceTypes = 0;
    std::uint32_t objectCount = 0;
};
ReopenedPackage reopenPackage(const QString &packagePath);

} // namespace AppTest
