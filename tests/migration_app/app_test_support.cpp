#include "migration_app/app_test_support.h"

#include "frelm_core/file_archive.h"
#include "frelm_core/logging.h"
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
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/quorvel_app_user_XXXXXX"));
    static const QString path = [] {
        const QString folder = root.path();
        qputenv("HOME", folder.toUtf8());
        qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (folder + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CACHE_HOME", (folder + QStringLiteral("/cache")).toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + QStringLiteral("/settings"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder + QStringLiteral("/settings"));
        return folder;
    }();
    return path;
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

QString FakeDialogs::getOpenFileName(QWidget *, const QString &, const QString &startPath, const QString &filter,
                                     QString *selectedFilter)
{
    shown << QStringLiteral("open");
    lastOpenStartPath = startPath;
    lastOpenFilter = filter;
    lastOpenSelectedFilter = selectedFilter ? *selectedFilter : QString();
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

QString FakeDialogs::getSaveFileName(QWidget *, const QString &, const QString &startPath, const QString &filter)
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

bool writeEmptyShow(const QString &path, const std::string &showName)
{
    return V1Test::writeFile(path.toStdString(), emptyShowBytes(showName));
}

bool writeArchiveBundle(const QString &path, const std::vector<std::pair<QString, std::string>> &files)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    FileArchive archive;
    if (!archive.open(FileArchive::Write, file, FileArchive::TarGz))
        return false;
    for (const auto &entry : files) {
        if (!archive.addEntry(QByteArray(entry.second.data(), int(entry.second.size())), entry.first))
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
    return {QStringLiteral("Loading the input project"), QStringLiteral("Creating the output project"),
            QStringLiteral("Unloading the input project")};
}

} // namespace AppTest
