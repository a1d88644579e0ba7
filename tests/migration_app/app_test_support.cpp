/*
 * Gives the migration app tests isolated user folders and an offline fixture library. FakeDialogs
 * stands in for file dialogs and the unsaved-result question while it is alive, recording each
 * dialog in shown and handing out prepared answers in order. Other helpers write version 454 show
 * files and tar.gz bundles, and read or click main window widgets found by object name.
 * reopenPackage copies the state of a converted package into a plain result. Construct FakeDialogs
 * before any code shows a dialog, because its destructor unregisters it.
 */
#include "migration_app/app_test_support.h"

#include "fixture_library/online_fixture_library.h"
#include "frelm_core/file_archive.h"
#include "frelm_core/logging.h"
#include "frelm_core/progress.h"
#include "frelm_core/versioned_settings.h"
#include "model/project_records.h"
#include "project_store/archive/database.h"
#include "project_store/package/quorvel_project.h"
#include "project_store/schema/project_schema.h"
#include "support/conversion/reopened_package.h"
#include "support/isolated_user_folders.h"
#include "support/v1_controller_writer.h"
#include "support/v1_show_writer.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>

namespace AppTest {

QString isolateUserFolders()
{
    // The qualified call reaches the global function of the same name; an unqualified call here
    // would call this function itself.
    return ::isolateUserFolders();
}

void keepOnlineLibraryOffline()
{
    // Points the library's base address at the local machine, so any request it makes stays off
    // the network.
    VersionedSettings::get().setValue(QLatin1String(OnlineFixtureLibrary::BaseAddressSettingsKey),
                                      QStringLiteral("http://127.0.0.1:1"));
}

// ---------------------------------------------------------------------------------------------

FakeDialogs::FakeDialogs()
{
    // Both hooks now point at this object, so it must outlive any code that can open a dialog.
    FileManagement::setDialogProvider(this);
    MainWindow::setUnsavedResultQuestion(this);
}

FakeDialogs::~FakeDialogs()
{
    // Clears the hooks so later code never calls a destroyed fake.
    FileManagement::setDialogProvider(nullptr);
    MainWindow::setUnsavedResultQuestion(nullptr);
}

QString FakeDialogs::getOpenFileName(QWidget *, const QString &, const QString &startPath,
                                     const QString &filter, QString *selectedFilter)
{
    shown << QStringLiteral("open");
    lastOpenStartPath = startPath;
    lastOpenFilter = filter;
    // selectedFilter may be null; an empty string is recorded then.
    lastOpenSelectedFilter = selectedFilter ? *selectedFilter : QString();
    // Answers are used first in, first out; once they run out an empty string is returned.
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

QString FakeDialogs::getSaveFileName(QWidget *, const QString &, const QString &startPath,
                                     const QString &filter)
{
    shown << QStringLiteral("save");
    lastSaveStartPath = startPath;
    lastSaveFilter = filter;
    return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}

FileManagement::OverwriteChoice FakeDialogs::askOverwrite(QWidget *, const QString &, bool)
{
    shown << QStringLiteral("overwrite");
    // Unlike the other answers, this one is not queued: every overwrite prompt gets the same
    // choice.
    return overwriteAnswer;
}

UnsavedResultQuestion::Answer FakeDialogs::ask(QWidget *)
{
    shown << QStringLiteral("question");
    // Running out of prepared answers means Cancel.
    if (questionAnswers.empty())
        return Cancel;
    const Answer answer = questionAnswers.front();
    questionAnswers.erase(questionAnswers.begin());
    return answer;
}

// ---------------------------------------------------------------------------------------------

std::string emptyShowBytes(const std::string &showName)
{
    V1Test::ShowHeader header;
    header.name = showName;
    // Only the name is set in the header; the other header fields keep their defaults.
    return V1Test::V1ShowWriter::emptyShow(454, header).data();
}

std::string showWithWebFilesBytes(const std::vector<std::pair<std::string, std::string>> &files)
{
    V1Test::ShowBytes webFiles(454);
    V1Test::writeWebFiles(webFiles, files, std::string());
    // The web files travel as one block under the name "custom web interface".
    return V1Test::V1ShowWriter::showWithBlocks(454, {{"custom web interface", webFiles.data()}});
}

bool writeEmptyShow(const QString &path, const std::string &showName)
{
    return V1Test::writeFile(path.toStdString(), emptyShowBytes(showName));
}

bool writeArchiveBundle(const QString &path,
                        const std::vector<std::pair<QString, std::string>> &files)
{
    QFile file(path);
    // Each failing step returns false at once, and later entries are not written.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    FileArchive archive;
    if (!archive.open(FileArchive::Write, file, FileArchive::TarGz))
        return false;
    for (const auto &entry : files) {
        // entry.first is the path inside the archive, and entry.second holds the raw contents.
        if (!archive.addEntry(QByteArray(entry.second.data(), int(entry.second.size())),
                              entry.first))
            return false;
    }
    // The result of close is returned so that a failure while finishing the archive also reports
    // false.
    return archive.close();
}

// ---------------------------------------------------------------------------------------------

namespace {

template <typename Widget>
Widget *child(const char *name)
{
    // findChild searches the main window's children recursively by object name. The callers
    // dereference the result, so the named widget must exist.
    return MainWindow::get()->findChild<Widget *>(QString::fromLatin1(name));
}

} // namespace

QString reportText()
{
    return child<QTextEdit>("reportTextEdit")->toPlainText();
}

QString errorText()
{
    return child<QTextEdit>("errorTextEdit")->toPlainText();
}

QString resultText()
{
    return child<QLabel>("resultDisplay")->text();
}

bool isSaveEnabled()
{
    return child<QPushButton>("saveButton")->isEnabled();
}

bool isBrowseEnabled()
{
    return child<QPushButton>("browseButton")->isEnabled();
}

void clickBrowse()
{
    child<QPushButton>("browseButton")->click();
}

void clickSave()
{
    child<QPushButton>("saveButton")->click();
}

QStringList conversionReportLines()
{
    // The expected report lines, in the order the conversion writes them.
    return {QStringLiteral("Loading the input project"),
            QStringLiteral("Creating the output project"),
            QStringLiteral("Initialising the output project"),
            QStringLiteral("Converting functions..."),
            QStringLiteral("Converting fixtures..."),
            QStringLiteral("Converting groups..."),
            QStringLiteral("Converting timecode buses..."),
            QStringLiteral("Converting audio buses..."),
            QStringLiteral("Converting ethernet sources..."),
            QStringLiteral("Unloading the input project")};
}

ReopenedPackage reopenPackage(const QString &packagePath)
{
    // Opening happens in the constructor. Only copied values leave this function, so callers never
    // hold the package object.
    const TestSupport::ReopenedPackage package(packagePath);
    ReopenedPackage result;
    result.opened = package.isOpen();
    result.failure = package.failure;
    result.headerUuid = package.headerUuid;
    result.projectType = package.projectType;
    result.entries = package.entries;
    result.databaseUuid = package.databaseUuid();
    const Archive::ConstObjectPtr<ProjectProperties> properties =
        package.object<ProjectProperties>(0, Quorvel::MiscProjectProperties);
    if (properties.hasObject()) {
        result.hasProjectProperties = true;
        result.projectName = properties->name;
        result.embeddedResourceTypes = properties->embeddedResourceTypes;
    }
    result.objectCount = package.objectCount();
    return result;
}

} // namespace AppTest
