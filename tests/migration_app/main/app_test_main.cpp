#include "migration_app/app_test_support.h"
#include "migration_app/show_converter_app.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtGlobal>

// The application object is the program's QApplication. It is started without a file, and
// its initialisation (queued for the event loop) runs before the first test.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    AppTest::isolateUserFolders();

    int appArgc = 1;
    char *appArgv[] = {argv[0], nullptr};
    ShowConverterApp *application = ShowConverterApp::create(appArgc, appArgv);
    AppTest::keepOnlineLibraryOffline();
    QCoreApplication::processEvents();

    const int result = RUN_ALL_TESTS();
    application->cleanup();
    ShowConverterApp::destroy();
    return result;
}
