#include "frelm_core/logging.h"
#include "frelm_core/versioned_settings.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/app_test_support.h"
#include "migration_app/main_window.h"
#include "migration_app/show_converter_app.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// A conversion that fails in a component step, as the window shows it: the error in the
// Errors pane, no result to save, and the next conversion as if nothing had happened.

namespace {

// Takes the version-1 show from the conversion's context once the timecode buses are being
// converted: the next converter, which asks the context for the show, fails.
struct DropShowDuringConversion
{
    bool dropped = false;
    static void callback(std::uint32_t, long, const char *text, void *user)
    {
        auto *self = static_cast<DropShowDuringConversion *>(user);
        if (!self->dropped && QByteArray(text).startsWith("Converting timecode buses...")) {
            self->dropped = true;
            ShowConverterApp::get()->conversionContext().show = nullptr;
        }
    }
};

} // namespace

TEST(ConversionFailureInTheWindow, AFailedStepLeavesNothingToSaveAndTheNextFileConverts)
{
    MainWindow::destroy();
    VersionedSettings::get().remove(QStringLiteral("LastInputFilePath"), true);
    QTemporaryDir folder;
    const QString show = folder.filePath(QStringLiteral("Show.kop"));
    ASSERT_TRUE(AppTest::writeEmptyShow(show));
    AppTest::FakeDialogs dialogs;

    DropShowDuringConversion drop;
    Logging::installLogCallback(&DropShowDuringConversion::callback, &drop);
    dialogs.openAnswers << show;
    AppTest::clickBrowse();
    Logging::removeLogCallback(&DropShowDuringConversion::callback);

    ASSERT_TRUE(drop.dropped);
    EXPECT_EQ(QStringLiteral("An error occurred (No version-1 show is loaded)\n"),
              AppTest::errorText());
    EXPECT_TRUE(AppTest::reportText().endsWith(QStringLiteral("Unloading the input project\n")))
        << AppTest::reportText().toStdString();
    EXPECT_EQ(QStringLiteral("<font color=\"Red\">Conversion failed</font>"),
              AppTest::resultText());
    EXPECT_FALSE(AppTest::isSaveEnabled());
    EXPECT_TRUE(AppTest::isBrowseEnabled());
    EXPECT_TRUE(MainWindow::get()->isSaved());
    EXPECT_EQ(nullptr, _gpShow);

    dialogs.openAnswers << show;
    AppTest::clickBrowse();
    EXPECT_EQ(QString(), AppTest::errorText());
    EXPECT_EQ(QStringLiteral("<font color=\"Green\">Conversion complete</font>"),
              AppTest::resultText());
    EXPECT_TRUE(AppTest::isSaveEnabled());
    MainWindow::destroy();
}
