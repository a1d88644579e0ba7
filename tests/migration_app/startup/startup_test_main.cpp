#include "migration_app/app_test_support.h"
#include "migration_app/show_converter_app.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

// The program is started as a user would start it with files on the command line: an empty
// version-1 show first, a second show and an option after it. The start-up tests let the
// event loop run the queued initialisation and look at what it did.
QString g_firstShowPath;
QString g_secondShowPath;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    AppTest::isolateUserFolders();

    QTemporaryDir folder;
    g_firstShowPath = folder.path() + QStringLiteral("/Command Line.kop");
    g_secondShowPath = folder.path() + QStringLiteral("/Second.kop");
    if (!AppTest::writeEmptyShow(g_firstShowPath, "command line show")
        || !AppTest::writeEmptyShow(g_secondShowPath, "second show"))
        return 2;

    QByteArray first = g_firstShowPath.toUtf8();
    QByteArray second = g_secondShowPath.toUtf8();
    QByteArray option("--verbose");
    int appArgc = 4;
    char *appArgv[] = {argv[0], first.data(), second.data(), option.data(), nullptr};
    ShowConverterApp *application = ShowConverterApp::create(appArgc, appArgv);
    AppTest::keepOnlineLibraryOffline();

    const int result = RUN_ALL_TESTS();
    application->cleanup();
    ShowConverterApp::destroy();
    return result;
}
