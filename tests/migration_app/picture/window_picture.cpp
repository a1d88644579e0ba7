// Draws the tool's window after a conversion into a PNG file, on the offscreen platform, for
// the README: the generated show at a twentieth of its size is converted as a file named on
// the command line is, and the window is drawn once it shows the result.
//
//     migration_window_picture <output.png>
//
// scripts/window-picture.sh builds and runs it.
#include "migration_app/app_test_support.h"
#include "migration_app/main_window.h"
#include "migration_app/show_converter_app.h"
#include "support/conversion/large_show_generator.h"
#include "support/v1_show_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGlobal>

#include <cstdio>

namespace {

// Large enough for the Errors pane to show its lines whole.
constexpr int pictureWidth = 900;
constexpr int pictureHeight = 640;

// The conversion of the file on the command line has ended and the window shows its result.
bool conversionShown()
{
    MainWindow *window = MainWindow::get();
    const auto *result = window->findChild<QLabel *>(QStringLiteral("resultDisplay"));
    const auto *browse = window->findChild<QPushButton *>(QStringLiteral("browseButton"));
    return result && browse && result->isVisible() && browse->isEnabled()
           && result->text().contains(QStringLiteral("Conversion"));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    const QString output = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    AppTest::isolateUserFolders();

    QTemporaryDir folder;
    const QString showPath = folder.filePath(QStringLiteral("Large Show.kop"));
    if (!V1Test::writeFile(
            showPath.toStdString(),
            TestSupport::generateLargeShow(TestSupport::LargeShowSize::twentieth()).bytes)) {
        std::fprintf(stderr, "cannot write the show\n");
        return 1;
    }
    const QByteArray showArgument = showPath.toLocal8Bit();
    int appArgc = 2;
    char *appArgv[] = {argv[0], const_cast<char *>(showArgument.constData()), nullptr};
    ShowConverterApp *application = ShowConverterApp::create(appArgc, appArgv);
    AppTest::keepOnlineLibraryOffline();

    int exitCode = 1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!conversionShown())
            return;
        poll.stop();
        MainWindow *window = MainWindow::get();
        window->resize(pictureWidth, pictureHeight);
        QCoreApplication::processEvents();
        if (window->grab().toImage().save(output, "PNG")) {
            exitCode = 0;
            std::printf("%s\n", qPrintable(output));
        } else {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        }
        QCoreApplication::quit();
    });
    poll.start(50);
    application->exec();
    application->cleanup();
    ShowConverterApp::destroy();
    return exitCode;
}
