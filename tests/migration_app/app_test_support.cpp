#include "migration_app/app_test_support.h"

#include "frelm_core/file_archive.h"
#include "frelm_core/logging.h"
#include "frelm_core/progress.h"
#include "model/project_records.h"
#include "project_store/archive/database.h"
#include "project_store/package/quorvel_project.h"
#include "project_store/schema/project_schema.h"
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
    return ::isolateUserFolders();
}

// ---------------------------------------------------------------------------------------------

FakeDialogs::FakeDialogs()
{
    FileManagement::setDialogProvider(this);
    MainWindow::setUnsavedResultQuestion(this);
}

FakeDialogs::~FakeDialogs()
{
    FileManagement::setDialogProvider(nullptr);
    MainWindow::setUnsavedResultQuestion(nullptr);
}

QString FakeDialogs::getOpenFileName(QWidget *, const QString &, const QString &startPath,
                                     const QString &filter, QString *selectedFilter)
{
    shown << QStringLiteral("open");
    lastOpenStartPath = startPath;
    lastOpenFilter = filter;
    lastOpenSelectedFilter = selectedFilter ? *selectedFilter : QString();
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
    return overwriteAnswer;
}

UnsavedResultQuestion::Answer FakeDialogs::ask(QWidget *)
{
    shown << QStringLiteral("question");
    if (questionAnswers.empty())
        return Cancel;
    const Answer answer = questionAnswers.front();
    questionAnswers.erase(questionAnswers.begin());
    return answer;
}

// ---------------------------------------------------------------------------------------------

LogCapture::LogCapture()
{
    Logging::installLogCallback(callback, this);
}

LogCapture::~LogCapture()
{
    Logging::removeLogCallback(callback);
}

void LogCapture::callback(std::uint32_t level, long, const char *text, void *user)
{
    static_cast<LogCapture *>(user)->lines.push_back({level, QString::fromUtf8(text ? text : "")});
}

QStringList LogCapture::texts(std::uint32_t level) const
{
    QStringList result;
    for (const Line &line : lines) {
        if (line.level == level)
            result << line.text.trimmed();
    }
    return result;
}

int LogCapture::count(const QString &text) const
{
    int n = 0;
    for (const Line &line : lines) {
        if (line.text.trimmed() == text)
            ++n;
    }
    return n;
}

// ---------------------------------------------------------------------------------------------

std::string emptyShowBytes(const std::string &showName)
{
    V1Test::ShowHeader header;
    header.name = showName;
    return V1Test::V1ShowWriter::emptyShow(454, header).data();
}

std::string showWithWebFilesBytes(const std::vector<std::pair<std::string, std::string>> &files)
{
    const V1Test::V1ShowWriter show = V1Test::V1ShowWriter::emptyShow(454);
    const std::vector<V1Test::Boundary> &blocks = show.boundaries();
    for (size_t i = 1; i < blocks.size(); ++i) {
        if (blocks[i].block != "custom web interface")
            continue;
        V1Test::ShowBytes webFiles(show.version());
        V1Test::writeWebFiles(webFiles, files, std::string());
        const size_t start = blocks[i - 1].offset;
        return show.data().substr(0, start) + webFiles.data()
               + show.data().substr(blocks[i].offset);
    }
    return std::string();
}

bool writeEmptyShow(const QString &path, const std::string &showName)
{
    return V1Test::writeFile(path.toStdString(), emptyShowBytes(showName));
}

bool writeArchiveBundle(const QString &path,
                        const std::vector<std::pair<QString, std::string>> &files)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    FileArchive archive;
    if (!archive.open(FileArchive::Write, file, FileArchive::TarGz))
        return false;
    for (const auto &entry : files) {
        if (!archive.addEntry(QByteArray(entry.second.data(), int(entry.second.size())),
                              entry.first))
            return false;
    }
    return archive.close();
}

// ---------------------------------------------------------------------------------------------

namespace {

template <typename Widget>
Widget *child(const char *name)
{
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
    return {QStringLiteral("Loading the input project"),
            QStringLiteral("Creating the output project"),
            QStringLiteral("Unloading the input project")};
}

ReopenedPackage reopenPackage(const QString &packagePath)
{
    ReopenedPackage result;
    {
        QFile file(packagePath);
        if (!file.open(QIODevice::ReadOnly))
            return result;
        QString error;
        QuorvelProjectType type = -1;
        if (QuorvelBaseProject::_readHeader(file, result.headerUuid, type, error) != 23)
            return result;
        result.projectType = type;
        FileArchive archive;
        QStringList names;
        if (archive.open(FileArchive::Read, file, FileArchive::TarGz)
            && archive.listContents(names))
            result.entries = names;
    }

    // A project of its own, as a design application would open the package.
    QuorvelOrinthProject project;
    ProgressHandler silent(nullptr, nullptr, nullptr);
    if (project.expandProjectToWorkingFolder(packagePath, &silent) != 0)
        return result;

    Archive::OpenInitialiser open;
    open.path = project.getWorkingFolder() + QLatin1Char('/') + Quorvel::archiveFolderName;
    open.streamVersion = Quorvel::archiveVersion;
    open.openExisting = true;
    open.progress = &silent;
    std::uint32_t id = 0xFFFFFFFFu;
    try {
        id = Archive::initialiseDatabase(Quorvel::projectDatabaseInitialiser(), arrayInit,
                                         0xFFFFFFFFu);
        Archive::openDatabase(open, id);
        result.databaseUuid = Archive::getDatabaseUniqueId(id);
        Archive::ConstObjectPtr<ProjectProperties> properties =
            Archive::get(0, Quorvel::MiscProjectProperties, id);
        if (properties.hasObject()) {
            result.hasProjectProperties = true;
            result.projectName = properties->name;
            result.embeddedResourceTypes = properties->embeddedResourceTypes;
        }
        for (std::uint32_t array = 0; array < 64; ++array) {
            try {
                result.objectCount += Archive::getArrayObjectCount(array, id);
            } catch (const Archive::archive_exception &) {
                // not an array of the project
            }
        }
        result.opened = true;
    } catch (const std::exception &error) {
        result.failure = QString::fromUtf8(error.what());
    }
    if (id != 0xFFFFFFFFu) {
        try {
            Archive::closeDatabase(id);
        } catch (const std::exception &) {
        }
        Archive::cleanupDatabase(id);
    }
    return result;
}

} // namespace AppTest
