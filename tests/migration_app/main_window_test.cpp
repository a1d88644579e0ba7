/*
 * Checks the converter's main window from start-up to saving and closing. Each test gets its own
 * fixture: SetUp destroys any earlier window, clears the remembered input and output paths, and
 * writes an empty show into a temporary folder. Tests act through AppTest helpers that click
 * Browse or Save. FakeDialogs answers the open, save, overwrite and question dialogs from scripted
 * lists and records, in order, which ones were shown. Results are read from the window's labels,
 * its Report and Errors panes, the button states, isSaved and the VersionedSettings keys, and the
 * geometry, progress and unsaved-result helpers are called directly.
 */
#include "frelm_core/logging.h"
#include "frelm_core/versioned_settings.h"
#include "migration_app/app_test_support.h"
#include "migration_app/main_window.h"
#include "migration_app/quorvel_style.h"
#include "migration_app/show_converter_app.h"
#include "migration_app/vendor.h"
#include "project_store/package/quorvel_project.h"
#include "support/v1_bundle_writer.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

// A fresh window per test, driven through scripted dialogs.
class MainWindowTest : public ::testing::Test
{
protected:
    // Clearing both path keys first matters: the browse test expects the first conversion to seed
    // LastOutputFilePath, and the cancelled-browse test expects that key to be missing.
    void SetUp() override
    {
        // Drops the window left over from the application's start-up or from another test, so the
        // window() calls that follow work on a new window with nothing converted.
        MainWindow::destroy();
        VersionedSettings::get().remove(QStringLiteral("LastInputFilePath"), true);
        VersionedSettings::get().remove(QStringLiteral("LastOutputFilePath"), true);
        goodShow = path(QStringLiteral("Good Show.kop"));
        // An ASSERT here stops the test before its body runs, so no test runs without the good
        // show on disk.
        ASSERT_TRUE(AppTest::writeEmptyShow(goodShow));
    }
    // Destroying here stops a window holding an unsaved result from carrying its state, or its
    // close question, into the next test.
    void TearDown() override { MainWindow::destroy(); }

    // Builds an absolute path inside this test's temporary folder, for example path("Out.ko2")
    // gives "<folder>/Out.ko2". The file does not need to exist.
    QString path(const QString &name) const { return folder.path() + QLatin1Char('/') + name; }

    // Dereferences MainWindow::get() without a null check, so every caller relies on a window
    // existing.
    static MainWindow &window() { return *MainWindow::get(); }

    // Browse and convert the given file, answering the open dialog with it.
    void browseAndConvert(const QString &file)
    {
        // Queues the answer before the click because the open dialog is shown and answered inside
        // clickBrowse. The tests read results right after the call returns, so the conversion has
        // finished by then.
        dialogs.openAnswers << file;
        AppTest::clickBrowse();
    }

    // Google Test builds a new fixture for each test, so each test gets an empty folder, and
    // QTemporaryDir removes it when the fixture is destroyed.
    QTemporaryDir folder;
    QString goodShow;
    // The answer and record lists fill up over a test; tests that browse more than once clear or
    // reset them themselves.
    AppTest::FakeDialogs dialogs;
};

// Lets a conversion try to close the window while it runs.
struct CloseDuringConversion
{
    // Set on the first matching log line only, so later lines with the same prefix cause no second
    // close attempt.
    bool tried = false;
    // Holds what close() returned during the conversion; the test expects false.
    bool closed = false;
    // Matches the callback form that Logging::installLogCallback takes. The first two arguments
    // are ignored, and user is the pointer given at install.
    static void callback(std::uint32_t, long, const char *text, void *user)
    {
        CloseDuringConversion *self = static_cast<CloseDuringConversion *>(user);
        // Matches on the text prefix only, so the close is tried once loading of the input project
        // has started.
        if (!self->tried && QByteArray(text).startsWith("Loading the input project")) {
            self->tried = true;
            self->closed = MainWindow::get()->close();
        }
    }
};

} // namespace

TEST_F(MainWindowTest, FormAtStart)
{
    EXPECT_TRUE(
        window().windowTitle().startsWith(Vendor::transvikApplicationFullName + QLatin1Char(' ')));
    // The full title is the application's full name, a space, and the current version text as
    // versionText formats it with false.
    EXPECT_EQ(Vendor::transvikApplicationFullName + QLatin1Char(' ')
                  + QString::fromLatin1(versionText(SoftwareVersion::currentVersion, false)),
              window().windowTitle());
    EXPECT_EQ(QSize(600, 400), window().sizeHint());

    // Name and text pairs, looked up by object name. The ASSERT stops the test on a missing label
    // before it is dereferenced.
    const struct
    {
        const char *name;
        const char *text;
    } labels[] = {{"browseLabel", "Select a version 1 file to convert"},
                  {"reportLabel", "Report"},
                  {"errorLabel", "Errors"}};
    for (const auto &label : labels) {
        QLabel *widget = window().findChild<QLabel *>(QString::fromLatin1(label.name));
        ASSERT_NE(nullptr, widget) << label.name;
        EXPECT_EQ(QString::fromLatin1(label.text), widget->text()) << label.name;
    }
    EXPECT_EQ(QStringLiteral("Browse..."),
              window().findChild<QPushButton *>(QStringLiteral("browseButton"))->text());
    EXPECT_EQ(QStringLiteral("Save"),
              window().findChild<QPushButton *>(QStringLiteral("saveButton"))->text());
    // The result label shares the 16-point size of the two pane headings.
    for (const char *name : {"reportLabel", "errorLabel", "resultDisplay"})
        EXPECT_EQ(16, window().findChild<QLabel *>(QString::fromLatin1(name))->font().pointSize())
            << name;
    for (const char *name : {"reportTextEdit", "errorTextEdit"})
        EXPECT_NE(nullptr, window().findChild<QTextEdit *>(QString::fromLatin1(name))) << name;

    EXPECT_EQ(QString(), AppTest::resultText());
    EXPECT_FALSE(AppTest::isSaveEnabled());
    EXPECT_TRUE(AppTest::isBrowseEnabled());
    EXPECT_TRUE(window().findChild<QProgressBar *>(QStringLiteral("progressBar"))->isHidden());
    EXPECT_EQ(QMargins(0, 0, 0, 0), window().layout()->contentsMargins());
    // With nothing converted the window counts as saved, so closing it asks no question.
    EXPECT_TRUE(window().isSaved());
}

// Lines at LogLevel::Error and at 114 are expected in Errors; Info lines and 133 are expected in
// Report. Each line ends with a newline, in the order it was logged.
TEST_F(MainWindowTest, LogLinesLandInTheirPaneAtTheEnd)
{
    Logging::_gLog(LogLevel::Error, "first problem");
    Logging::_gLog(LogLevel::Info, "first note");
    Logging::_gLog(133, "a quieter note");
    // The user moved the cursor to the start; new lines still go to the end.
    QTextEdit *report = window().findChild<QTextEdit *>(QStringLiteral("reportTextEdit"));
    // Moving the user's cursor to the start shows that appending does not use the visible cursor:
    // "second note" still lands after "a quieter note".
    QTextCursor cursor = report->textCursor();
    cursor.movePosition(QTextCursor::Start);
    report->setTextCursor(cursor);
    Logging::_gLog(LogLevel::Info, "second note");
    Logging::_gLog(114, "autosave failed");

    EXPECT_EQ(QStringLiteral("first problem\nautosave failed\n"), AppTest::errorText());
    EXPECT_EQ(QStringLiteral("first note\na quieter note\nsecond note\n"), AppTest::reportText());
}

TEST_F(MainWindowTest, LogLinesAreDecodedAsUtf8)
{
    // Umlauts and CJK characters make the comparison fail unless the log text is decoded as UTF-8.
    const QString name = QStringLiteral("B\u00fchne S\u00fcd \u821e\u53f0");
    // The name is passed as UTF-8 bytes through printf-style formatting into the log call.
    Logging::_gLog(LogLevel::Error, "Failed to convert fixture (%s)", name.toUtf8().constData());
    EXPECT_EQ(QStringLiteral("Failed to convert fixture (%1)\n").arg(name), AppTest::errorText());
    // A message with a null text adds nothing to the Report pane.
    forwardLogMessage(LogLevel::Info, 0, nullptr, nullptr);
    EXPECT_EQ(QString(), AppTest::reportText());
}

TEST_F(MainWindowTest, BrowseConvertsTheChosenFile)
{
    browseAndConvert(goodShow);

    // Only the open dialog appears; with no earlier result there is no unsaved-result question.
    EXPECT_EQ(QStringList{QStringLiteral("open")}, dialogs.shown);
    EXPECT_EQ(
        QStringLiteral("Orinth project (*.kop *.koe);;Other projects (*.jop *.joe *.xop *.xoe)"),
        dialogs.lastOpenFilter);
    // The filter preselected in the open dialog is the first of the two filter groups.
    EXPECT_EQ(QStringLiteral("Orinth project (*.kop *.koe)"), dialogs.lastOpenSelectedFilter);
    EXPECT_EQ(goodShow, window().getInputPath());
    EXPECT_EQ(QStringLiteral("<font color=\"Green\">Conversion complete</font>"),
              AppTest::resultText());
    // The Report pane holds exactly the conversion's report lines, joined with newlines and ending
    // in one.
    EXPECT_EQ(AppTest::conversionReportLines().join(QLatin1Char('\n')) + QLatin1Char('\n'),
              AppTest::reportText());
    EXPECT_EQ(QString(), AppTest::errorText());
    EXPECT_TRUE(AppTest::isSaveEnabled());
    EXPECT_TRUE(AppTest::isBrowseEnabled());
    // A new conversion leaves an unsaved result, which enables Save and makes closing ask first.
    EXPECT_FALSE(window().isSaved());
    EXPECT_TRUE(window().findChild<QProgressBar *>(QStringLiteral("progressBar"))->isHidden());
    EXPECT_FALSE(window().findChild<QLabel *>(QStringLiteral("resultDisplay"))->isHidden());

    // The input path is remembered, and the first conversion also seeds the output path.
    EXPECT_EQ(goodShow,
              VersionedSettings::get().value(QStringLiteral("LastInputFilePath")).toString());
    EXPECT_EQ(goodShow,
              VersionedSettings::get().value(QStringLiteral("LastOutputFilePath")).toString());

    // The next dialog opens at the last converted file; later conversions leave the output
    // path alone.
    const QString second = path(QStringLiteral("Second.kop"));
    ASSERT_TRUE(AppTest::writeEmptyShow(second));
    // The first result is still unsaved, so this browse asks the question first. Discard lets the
    // open dialog follow.
    dialogs.questionAnswers = {UnsavedResultQuestion::Discard};
    browseAndConvert(second);
    // The second open dialog starts at the last converted input, which is taken from
    // LastInputFilePath.
    EXPECT_EQ(goodShow, dialogs.lastOpenStartPath);
    EXPECT_EQ(second, window().getInputPath());
    EXPECT_EQ(goodShow,
              VersionedSettings::get().value(QStringLiteral("LastOutputFilePath")).toString());
}

// No open answer is queued, so the open dialog comes back empty, the same as a cancel.
TEST_F(MainWindowTest, CancelledBrowseChangesNothing)
{
    AppTest::clickBrowse();
    EXPECT_EQ(QStringList{QStringLiteral("open")}, dialogs.shown);
    EXPECT_TRUE(window().getInputPath().isEmpty());
    EXPECT_EQ(QString(), AppTest::resultText());
    // The key was removed in SetUp and nothing here writes it again.
    EXPECT_FALSE(VersionedSettings::get().value(QStringLiteral("LastOutputFilePath")).isValid());
}

TEST_F(MainWindowTest, DamagedShowFailsAndAGoodOneConvertsAfterwards)
{
    const QString damaged = path(QStringLiteral("damaged.kop"));
    // The first 100 bytes of an empty show make a truncated file that fails to load.
    ASSERT_TRUE(V1Test::writeFile(damaged.toStdString(), AppTest::emptyShowBytes().substr(0, 100)));
    browseAndConvert(damaged);

    EXPECT_TRUE(
        AppTest::errorText().startsWith(QStringLiteral("Failed to load the input project, ")));
    EXPECT_EQ(QStringLiteral(
                  "Failed to load the input project, error = Error reading/writing from file\n"),
              AppTest::errorText());
    EXPECT_EQ(QStringLiteral("<font color=\"Red\">Conversion failed</font>"),
              AppTest::resultText());
    EXPECT_FALSE(AppTest::isSaveEnabled());
    EXPECT_TRUE(AppTest::isBrowseEnabled());
    // A failed conversion leaves the window saved, which is why the next browse shows no question.
    EXPECT_TRUE(window().isSaved());

    // Nothing unsaved: no question before the next file.
    browseAndConvert(goodShow);
    EXPECT_EQ((QStringList{QStringLiteral("open"), QStringLiteral("open")}), dialogs.shown);
    EXPECT_EQ(QStringLiteral("<font color=\"Green\">Conversion complete</font>"),
              AppTest::resultText());
    EXPECT_EQ(QString(), AppTest::errorText());
    EXPECT_TRUE(AppTest::isSaveEnabled());
}

TEST_F(MainWindowTest, UnsavedResultQuestionBeforeBrowsing)
{
    // For each answer to the question: the dialogs expected, and the save dialog's answer when
    // Save is chosen.
    struct Row
    {
        const char *what;
        UnsavedResultQuestion::Answer answer;
        QStringList saveAnswers;
        QStringList expectedDialogs; // a kept result opens no file dialog
    };
    const Row rows[] = {
        {"cancel", UnsavedResultQuestion::Cancel, {}, {"question"}},
        {"discard", UnsavedResultQuestion::Discard, {}, {"question", "open"}},
        // Choosing Save and then not saving must not drop the result.
        {"save, dialog cancelled", UnsavedResultQuestion::Save, {QString()}, {"question", "save"}},
        {"save, save failed",
         UnsavedResultQuestion::Save,
         {QStringLiteral("no such folder/out.ko2")},
         {"question", "save"}},
    };
    for (const Row &row : rows) {
        // Each row starts from a new window and a new conversion, so every row begins with an
        // unsaved result.
        MainWindow::destroy();
        browseAndConvert(goodShow);
        ASSERT_FALSE(window().isSaved()) << row.what;
        // Cleared so only the dialogs opened by the click under test are compared.
        dialogs.shown.clear();
        dialogs.questionAnswers = {row.answer};
        dialogs.saveAnswers.clear();
        for (const QString &answer : row.saveAnswers)
            dialogs.saveAnswers << (answer.isEmpty() ? answer : path(answer));
        dialogs.openAnswers.clear(); // the file dialog, if shown, is cancelled

        AppTest::clickBrowse();

        EXPECT_EQ(row.expectedDialogs, dialogs.shown) << row.what;
        // In every row the result survives: it is still unsaved and Save is still enabled.
        EXPECT_FALSE(window().isSaved()) << row.what;
        EXPECT_TRUE(AppTest::isSaveEnabled()) << row.what;
    }
}

TEST_F(MainWindowTest, SaveSuggestsTheInputNameWithTheVersionTwoExtension)
{
    // With two dots in the name, only the last suffix is replaced: My.Show.koe becomes
    // My.Show.ko2.
    const QString bundle = path(QStringLiteral("My.Show.koe"));
    ASSERT_TRUE(AppTest::writeArchiveBundle(
        bundle, {{QStringLiteral("My.Show.kop"), AppTest::emptyShowBytes()}}));
    browseAndConvert(bundle);
    ASSERT_TRUE(AppTest::isSaveEnabled());

    // No save answer is queued, so the save dialog is cancelled after its start path and filter
    // are recorded.
    AppTest::clickSave();
    EXPECT_EQ((QStringList{QStringLiteral("open"), QStringLiteral("save")}), dialogs.shown);
    // The first save dialog opens beside the input.
    EXPECT_EQ(path(QStringLiteral("My.Show.ko2")), dialogs.lastSaveStartPath);
    EXPECT_EQ(QStringLiteral("Project File (*.ko2)"), dialogs.lastSaveFilter);
}

TEST_F(MainWindowTest, FailedSaveKeepsTheExistingFileAndTheResult)
{
    browseAndConvert(goodShow);
    const QString existing = path(QStringLiteral("Existing.ko2"));
    ASSERT_TRUE(V1Test::writeFile(existing.toStdString(), "previous package"));
    // Overwrite is accepted, so the save fails because of the broken working folder, not because
    // the user refused.
    dialogs.overwriteAnswer = FileManagement::OverwriteChoiceOverwrite;

    // The database folder of the working folder is replaced by a plain file, so the
    // project's files cannot be written.
    const QString database = ShowConverterApp::get()->getOutputProject()->getWorkingFolder()
                             + QStringLiteral("/archive.qorv");
    // The database folder is removed and a plain file of the same name is written in its place.
    ASSERT_TRUE(QDir(database).removeRecursively());
    ASSERT_TRUE(V1Test::writeFile(database.toStdString(), "not a folder"));
    dialogs.saveAnswers << existing;
    AppTest::clickSave();

    EXPECT_EQ(
        (QStringList{QStringLiteral("open"), QStringLiteral("save"), QStringLiteral("overwrite")}),
        dialogs.shown);
    EXPECT_FALSE(window().isSaved());
    EXPECT_TRUE(AppTest::errorText().contains(QStringLiteral("Failed to save the output project")))
        << AppTest::errorText().toStdString();
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The failed save leaves the existing target's bytes unchanged.
    EXPECT_EQ(QByteArray("previous package"), file.readAll());
}

TEST_F(MainWindowTest, PackageThatCannotBeWrittenIsReported)
{
    browseAndConvert(goodShow);
    // The parent folder is missing, so writing the package fails.
    dialogs.saveAnswers << path(QStringLiteral("no such folder/Out.ko2"));
    AppTest::clickSave();

    EXPECT_FALSE(window().isSaved());
    EXPECT_TRUE(AppTest::errorText().startsWith(
        QStringLiteral("Failed to compress the output project (Error ")))
        << AppTest::errorText().toStdString();
    // The failed save creates no folder on the way.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("no such folder"))));

    // The result is still there to be saved elsewhere.
    dialogs.saveAnswers << path(QStringLiteral("Out.ko2"));
    // A second save to a valid path succeeds, and the resulting package reopens.
    AppTest::clickSave();
    EXPECT_TRUE(window().isSaved());
    EXPECT_TRUE(AppTest::reopenPackage(path(QStringLiteral("Out.ko2"))).opened);
}

TEST_F(MainWindowTest, BundlesOfBothFormsSaveTheirMediaWithTheProject)
{
    const std::string show = AppTest::emptyShowBytes("bundled show");
    const QString versionOneBundle = path(QStringLiteral("Hall.koe"));
    // A bundle in the version-one form with the show at its root. The archive bundle below keeps
    // its show in a subfolder.
    ASSERT_TRUE(TestSupport::V1BundleWriter()
                    .addEntry("Hall.kop", QByteArray(show.data(), int(show.size())))
                    .writeTo(versionOneBundle));
    const QString archiveBundle = path(QStringLiteral("Stage.xoe"));
    ASSERT_TRUE(
        AppTest::writeArchiveBundle(archiveBundle, {{QStringLiteral("shows/Stage.xop"), show}}));

    for (const QString &bundle : {versionOneBundle, archiveBundle}) {
        // A new window for each bundle form, so the second bundle meets no unsaved-result
        // question.
        MainWindow::destroy();
        browseAndConvert(bundle);
        ASSERT_TRUE(AppTest::isSaveEnabled()) << bundle.toStdString();
        EXPECT_EQ(QString(), AppTest::errorText()) << bundle.toStdString();

        // The package is named after the bundle's complete base name: Hall.koe becomes Hall.ko2
        // and Stage.xoe becomes Stage.ko2.
        const QString package = path(QFileInfo(bundle).completeBaseName() + QStringLiteral(".ko2"));
        dialogs.saveAnswers << package;
        AppTest::clickSave();
        EXPECT_TRUE(window().isSaved()) << bundle.toStdString();

        const AppTest::ReopenedPackage reopened = AppTest::reopenPackage(package);
        ASSERT_TRUE(reopened.opened) << reopened.failure.toStdString();
        // The package header and the reopened database must carry the same UUID.
        EXPECT_EQ(reopened.headerUuid, reopened.databaseUuid);
        // The reopened project's name is the package's file name, extension included.
        EXPECT_EQ(QFileInfo(package).fileName(), reopened.projectName);
        // A bundle carries its media files, so the package embeds media clips too.
        EXPECT_EQ(6u, reopened.embeddedResourceTypes);
    }
}

TEST_F(MainWindowTest, ClosingAsksAboutAnUnsavedResult)
{
    // Nothing converted: closing needs no question.
    window().show();
    EXPECT_TRUE(window().close());
    EXPECT_TRUE(dialogs.shown.isEmpty());

    browseAndConvert(goodShow);
    window().show();
    dialogs.shown.clear();
    // Cancel refuses the close, and the window stays visible.
    dialogs.questionAnswers = {UnsavedResultQuestion::Cancel};
    EXPECT_FALSE(window().close());
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(QStringList{QStringLiteral("question")}, dialogs.shown);

    dialogs.questionAnswers = {UnsavedResultQuestion::Discard};
    EXPECT_TRUE(window().close());
}

TEST_F(MainWindowTest, ClosingDuringAConversionIsRefused)
{
    window().show();
    CloseDuringConversion attempt;
    // The callback runs on log lines written during the conversion below, which is where it tries
    // to close the window.
    Logging::installLogCallback(&CloseDuringConversion::callback, &attempt);
    browseAndConvert(goodShow);
    // Removed straight away because attempt is a local; a later log line would otherwise reach a
    // dead object.
    Logging::removeLogCallback(&CloseDuringConversion::callback);

    EXPECT_TRUE(attempt.tried);
    // The close is refused, yet the conversion still finishes and reports success.
    EXPECT_FALSE(attempt.closed);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(QStringLiteral("<font color=\"Green\">Conversion complete</font>"),
              AppTest::resultText());
}

TEST_F(MainWindowTest, UnsavedResultBox)
{
    // The unique_ptr owns the box; it is built, not shown, so nothing blocks the test.
    std::unique_ptr<QMessageBox> box = createUnsavedResultBox(&window());
    EXPECT_EQ(Vendor::transvikApplicationFullName, box->windowTitle());
    EXPECT_EQ(QStringLiteral("The last converted project hasn't been saved yet."), box->text());
    EXPECT_EQ(QStringLiteral("Do you want to save the project?"), box->informativeText());
    const QList<QAbstractButton *> buttons = box->buttons();
    ASSERT_EQ(3, buttons.size());
    QStringList texts;
    for (QAbstractButton *button : buttons)
        texts << button->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Save")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Discard")));
    EXPECT_NE(nullptr, box->button(QMessageBox::Cancel));

    // Nothing clicked (the box was closed): the result is kept.
    EXPECT_EQ(UnsavedResultQuestion::Cancel, unsavedResultAnswerOf(*box));
    for (QAbstractButton *button : buttons) {
        // A new box for each button, so one click cannot leave a clicked button behind for the
        // next check. Buttons are matched by their text.
        std::unique_ptr<QMessageBox> answered = createUnsavedResultBox(&window());
        QAbstractButton *same = nullptr;
        for (QAbstractButton *candidate : answered->buttons()) {
            if (candidate->text() == button->text())
                same = candidate;
        }
        ASSERT_NE(nullptr, same);
        same->click();
        const UnsavedResultQuestion::Answer expected =
            button->text() == QStringLiteral("Save")      ? UnsavedResultQuestion::Save
            : button->text() == QStringLiteral("Discard") ? UnsavedResultQuestion::Discard
                                                          : UnsavedResultQuestion::Cancel;
        EXPECT_EQ(expected, unsavedResultAnswerOf(*answered)) << button->text().toStdString();
        // Each matched button has the same role in both boxes, so the two boxes are built the same
        // way.
        EXPECT_EQ(box->buttonRole(button), answered->buttonRole(same));
    }
    // The test expects the first two buttons in the list to have AcceptRole.
    EXPECT_EQ(QMessageBox::AcceptRole, box->buttonRole(buttons[0]));
    EXPECT_EQ(QMessageBox::AcceptRole, box->buttonRole(buttons[1]));
}

TEST_F(MainWindowTest, GeometryIsStoredAndRestored)
{
    VersionedSettings &settings = VersionedSettings::get();
    // The primary screen's available area is the reference for every placement check below.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();

    QWidget stored;
    // The position is offset from the available top-left so it lies on the screen and comes back
    // unchanged.
    stored.move(available.topLeft() + QPoint(30, 40));
    stored.resize(320, 200);
    // Stores under Geometry/<name>/, including the Size and Maximised keys read below.
    saveWidgetGeometry(&settings, &stored, QStringLiteral("GeometryTest"));
    EXPECT_EQ(QSize(320, 200),
              settings.value(QStringLiteral("Geometry/GeometryTest/Size")).toSize());
    EXPECT_FALSE(settings.value(QStringLiteral("Geometry/GeometryTest/Maximised")).toBool());

    QWidget restored;
    restoreWidgetGeometry(&settings, &restored, QStringLiteral("GeometryTest"), QRect(), nullptr);
    EXPECT_EQ(stored.pos(), restored.pos());
    EXPECT_EQ(QSize(320, 200), restored.size());

    // A window remembered far off every screen comes back onto one.
    settings.setValue(QStringLiteral("Geometry/Away/Position"), QPoint(50000, 50000));
    settings.setValue(QStringLiteral("Geometry/Away/Size"), QSize(200, 100));
    QWidget away;
    restoreWidgetGeometry(&settings, &away, QStringLiteral("Away"), QRect(), nullptr);
    EXPECT_TRUE(away.geometry().intersects(available));

    // Nothing remembered: the size hint, centred on the screen.
    QWidget fresh;
    fresh.setMinimumSize(10, 10);
    restoreWidgetGeometry(&settings, &fresh, QStringLiteral("Fresh"), QRect(), nullptr);
    // Either the centre lies inside the available area or the window at least overlaps it.
    EXPECT_TRUE(available.contains(fresh.geometry().center())
                || fresh.geometry().intersects(available));

    // With Maximised set and no size stored, the widget must come back maximised. Closing it
    // afterwards clears it from the screen.
    settings.setValue(QStringLiteral("Geometry/Big/Maximised"), true);
    QWidget big;
    restoreWidgetGeometry(&settings, &big, QStringLiteral("Big"), QRect(0, 0, 100, 100), nullptr);
    EXPECT_TRUE(big.isMaximized());
    big.close();
}

TEST_F(MainWindowTest, ConversionProgressDrivesTheBar)
{
    QProgressBar bar;
    const struct
    {
        std::uint32_t value, maximum;
    } rows[] = {{0, 22}, {5, 22}, {22, 22}, {1, 484}, {0, 1}};
    for (const auto &row : rows) {
        // Each call sets both the maximum and the value as given.
        showConversionProgress(row.value, row.maximum, &bar);
        EXPECT_EQ(int(row.maximum), bar.maximum());
        EXPECT_EQ(int(row.value), bar.value());
    }
    // Without a bar only the events are processed.
    showConversionProgress(1, 2, nullptr);

    browseAndConvert(goodShow);
    QProgressBar *windowBar = window().findChild<QProgressBar *>(QStringLiteral("progressBar"));
    // After a real conversion the window's bar ends full, with its value equal to its maximum.
    EXPECT_GT(windowBar->maximum(), 0);
    EXPECT_EQ(windowBar->maximum(), windowBar->value());
}
