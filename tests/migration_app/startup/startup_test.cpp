#include "migration_app/app_test_support.h"
#include "migration_app/main_window.h"
#include "migration_app/show_converter_app.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

extern QString g_firstShowPath;
extern QString g_secondShowPath;

namespace {

// Lets the event loop run the initialisation that the application queued at construction.
void runStartUp()
{
    QCoreApplication::processEvents();
}

} // namespace

TEST(StartUp, CommandLineShowIsConvertedAsSoonAsTheWindowIsUp)
{
    AppTest::FakeDialogs dialogs;
    EXPECT_EQ(nullptr, MainWindow::instance());
    runStartUp();

    MainWindow *window = MainWindow::instance();
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->isVisible());
    // Only the first plain argument is converted; the second and the option are ignored.
    EXPECT_EQ(g_firstShowPath, ShowConverterApp::get()->commandLineFile());
    EXPECT_EQ(g_firstShowPath, window->getInputPath());
    EXPECT_TRUE(AppTest::resultText().contains(QStringLiteral("Conversion complete")));
    EXPECT_EQ(AppTest::conversionReportLines().join(QLatin1Char('\n')) + QLatin1Char('\n'),
              AppTest::reportText());
    EXPECT_EQ(QString(), AppTest::errorText());
    EXPECT_TRUE(AppTest::isSaveEnabled());
    EXPECT_TRUE(AppTest::isBrowseEnabled());
    EXPECT_FALSE(window->isSaved());
    EXPECT_FALSE(window->isBusy());
    // No dialog was needed on the way.
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST(StartUp, TheConvertedShowSavesAsAPackageThatOpensAgain)
{
    AppTest::FakeDialogs dialogs;
    QCoreApplication::processEvents();
    ASSERT_TRUE(AppTest::isSaveEnabled());

    QTemporaryDir output;
    const QString package = output.path() + QStringLiteral("/Command Line.ko2");
    dialogs.saveAnswers << package;
    AppTest::clickSave();

    EXPECT_EQ(QStringList{QStringLiteral("save")}, dialogs.shown);
    EXPECT_TRUE(MainWindow::instance()->isSaved());
    EXPECT_EQ(QString(), AppTest::errorText());
    EXPECT_TRUE(AppTest::reportText().endsWith(QStringLiteral("Saving the output project\n")));

    const AppTest::ReopenedPackage reopened = AppTest::reopenPackage(package);
    ASSERT_TRUE(reopened.opened) << reopened.failure.toStdString();
    EXPECT_EQ(0, reopened.projectType);
    EXPECT_FALSE(reopened.headerUuid.isNull());
    EXPECT_EQ(reopened.headerUuid, reopened.databaseUuid);
    EXPECT_TRUE(reopened.entries.contains(QStringLiteral("archive.qorv/.quorvel_project")));
    ASSERT_TRUE(reopened.hasProjectProperties);
    // The project is named after the package, extension and all; a plain show file carries
    // its layout images only.
    EXPECT_EQ(QStringLiteral("Command Line.ko2"), reopened.projectName);
    EXPECT_EQ(2u, reopened.embeddedResourceTypes);
}
