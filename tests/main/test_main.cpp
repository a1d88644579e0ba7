#include <gtest/gtest.h>

#include <QApplication>
#include <QtGlobal>

// Every test executable gets one application object, so that tests of GUI helpers and of
// code that needs an event loop run the same way as the rest. Without a display the
// offscreen platform is used.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
