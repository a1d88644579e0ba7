#include "migration_app/app_test_support.h"
#include "migration_app/show_converter_app.h"
#include "migration_app/vendor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

QStringList g_badFixturePaths;
QString g_startUpErrorText;

namespace {

// Three definitions in the user's library that the fixture library refuses at start-up.
bool writeBadUserFixtures()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                           + QLatin1Char('/') + Vendor::organisationName + QLatin1Char('/')
                           + Vendor::transvikApplicationName + QStringLiteral("/Fixtures");
    if (!QDir().mkpath(folder))
        return false;
    for (const char *name : {"first.txt", "second.txt", "third.txt"}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // Without a model id: only custom fixtures may do without one.
        file.write("fixture = Bad\nmanuid = 57\nclass = conventional\npatchgroup = intensity\n"
                   "parameter = Intensity\ntype = htp8bit\nrange = 0, 255\n");
        g_badFixturePaths << QFileInfo(path).absoluteFilePath();
    }
    return true;
}

} // namespace

// The application object is the program's QApplication. It is started without a file, and
// its initialisation (queued for the event loop) runs before the first test.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    AppTest::isolateUserFolders();
    if (!writeBadUserFixtures())
        return 2;

    int appArgc = 1;
    char *appArgv[] = {argv[0], nullptr};
    ShowConverterApp *application = ShowConverterApp::create(appArgc, appArgv);
    AppTest::keepOnlineLibraryOffline();
    QCoreApplication::processEvents();
    // What the Errors pane showed before any test did anything.
    g_startUpErrorText = AppTest::errorText();

    const int result = RUN_ALL_TESTS();
    application->cleanup();
    ShowConverterApp::destroy();
    return result;
}
