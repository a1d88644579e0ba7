/*
 * Tests the FileManagement dialog helpers without opening any window, by installing
 * ScriptedDialogs as the DialogProvider in SetUp. Each test scripts what the next dialog will
 * answer and then calls a browse function. It then checks the returned path, the start path,
 * filter and caption the helper handed to the dialog, the ordered log of questions, and the path
 * stored under kKey. SetUp and TearDown both clear that key, so no remembered path carries over
 * from one test to the next. SaveDialogTable drives browseForSavePath through one SaveCase row per
 * outcome.
 */
#include "frelm_core/file_management.h"

#include "frelm_core/versioned_settings.h"
#include "support/isolated_user_folders.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace FileManagement;

namespace {

// Stands in for the modal dialogs: answers from a script and records what was asked.
class ScriptedDialogs : public DialogProvider
{
public:
    // Returned by the single-path open, folder and save calls; a null QString is how the helpers
    // see a cancelled dialog.
    QString answerPath;
    QStringList answerPaths;
    // Defaults to Cancel, so an overwrite question a test did not script is declined.
    OverwriteChoice answerOverwrite = OverwriteChoiceCancel;

    // Ordered log of every provider call: dialogs push a short tag, while the overwrite and
    // remove-failed calls push a tag plus the full path. SaveDialogTable compares the whole
    // vector.
    std::vector<std::string> calls;
    // These last* fields are overwritten by each dialog call, so only the most recent call can be
    // checked.
    QString lastStartPath;
    QString lastFilter;
    QString lastCaption;

    QString getOpenFileName(QWidget *, const QString &caption, const QString &startPath,
                            const QString &filter, QString *) override
    {
        record("open", caption, startPath, filter);
        return answerPath;
    }
    QStringList getOpenFileNames(QWidget *, const QString &caption, const QString &startPath,
                                 const QString &filter, QString *) override
    {
        record("openMany", caption, startPath, filter);
        return answerPaths;
    }
    QString getExistingDirectory(QWidget *, const QString &caption,
                                 const QString &startPath) override
    {
        // The folder dialog takes no filter; recording a null one clears any filter left by an
        // earlier call.
        record("folder", caption, startPath, QString());
        return answerPath;
    }
    QString getSaveFileName(QWidget *, const QString &caption, const QString &startPath,
                            const QString &filter) override
    {
        record("save", caption, startPath, filter);
        return answerPath;
    }
    OverwriteChoice askOverwrite(QWidget *, const QString &path, bool offerSkip) override
    {
        // The suffix distinguishes a question that offers a skip button from one that does not.
        calls.push_back("overwrite? " + path.toStdString() + (offerSkip ? " (with skip)" : ""));
        return answerOverwrite;
    }
    void showRemoveFailed(QWidget *, const QString &path) override
    {
        calls.push_back("removeFailed " + path.toStdString());
    }

private:
    void record(const char *what, const QString &caption, const QString &startPath,
                const QString &filter)
    {
        calls.push_back(what);
        lastCaption = caption;
        lastStartPath = startPath;
        lastFilter = filter;
    }
};

class FileManagementTest : public ::testing::Test
{
protected:
    // Runs before each test; the provider must be installed before any browse call reaches a
    // dialog.
    void SetUp() override
    {
        // Isolation comes first so that the Documents location used by DefaultPath points into
        // test-owned folders.
        isolateUserFolders();
        QCoreApplication::setOrganizationName("frelm-tests");
        QCoreApplication::setApplicationName("file-management");
        ASSERT_TRUE(m_dir.isValid());
        setDialogProvider(&m_dialogs);
        VersionedSettings::get().remove(kKey, true);
    }
    void TearDown() override
    {
        // Reset to null because m_dialogs is destroyed with the fixture, and the provider would
        // otherwise dangle.
        setDialogProvider(nullptr);
        VersionedSettings::get().remove(kKey, true);
    }

    // Joins with '/', so relative may name nested folders such as "shows/old.kop".
    QString path(const QString &relative) const
    {
        return m_dir.path() + QLatin1Char('/') + relative;
    }

    // Creates missing parent folders first; the default content is the single byte "x".
    void writeFile(const QString &relative, const QByteArray &bytes = "x")
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing value defaults to a null QString, which converts to "", so "" means nothing is
    // remembered.
    std::string stored() const
    {
        return VersionedSettings::get().value(kKey, QString(), true).toString().toStdString();
    }

    // Uses the remembered key, falls back to the Documents location, and adds no subfolder.
    DefaultPath outputPath() const
    {
        return DefaultPath{kKey, QStandardPaths::DocumentsLocation, QString()};
    }

    static constexpr const char *kKey = "LastOutputFilePath";
    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
};

TEST_F(FileManagementTest, DefaultPathFromStandardLocationWhenNothingRemembered)
{
    // An empty key means nothing is read or written; the subfolder is appended to the Documents
    // location.
    const DefaultPath noKey{QString(), QStandardPaths::DocumentsLocation, "Frelm/Exports"};
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Frelm/Exports";
    EXPECT_EQ(expected.toStdString(), getDefaultFilePath(noKey, false).toStdString());
    // Computing the default path has the side effect of creating that folder.
    EXPECT_TRUE(QFileInfo(expected).isDir()); // made when missing

    // With no key nothing is remembered either.
    m_dialogs.answerPath = path("in.kop");
    EXPECT_EQ(path("in.kop").toStdString(),
              browseForExistingPath(nullptr, noKey, QString(), "Open", "*.kop").toStdString());
    // The dialog starts at the fallback because nothing is remembered and no start path was given.
    EXPECT_EQ(expected.toStdString(), m_dialogs.lastStartPath.toStdString());
    EXPECT_EQ("", stored());
}

TEST_F(FileManagementTest, RememberedPathIsStartPath)
{
    writeFile("shows/old.kop");
    VersionedSettings::get().setValue(kKey, path("shows/old.kop"));
    // The open dialog selects the file; the folder dialog and the save dialog use its folder.
    EXPECT_EQ(path("shows/old.kop").toStdString(),
              getDefaultFilePath(outputPath(), false).toStdString());
    // With the folder flag set, a remembered file gives its containing folder.
    EXPECT_EQ(path("shows").toStdString(), getDefaultFilePath(outputPath(), true).toStdString());

    // When the remembered value is already a folder, the flag returns that folder itself, not its
    // parent.
    VersionedSettings::get().setValue(kKey, path("shows"));
    EXPECT_EQ(path("shows").toStdString(), getDefaultFilePath(outputPath(), true).toStdString());
}

TEST_F(FileManagementTest, OpenDialogsRememberTheChoice)
{
    writeFile("a.kop");
    m_dialogs.answerPath = path("a.kop");
    EXPECT_EQ(path("a.kop").toStdString(),
              browseForExistingPath(nullptr, outputPath(), QString(), "Open", "Shows (*.kop)")
                  .toStdString());
    // The chosen file itself is stored and becomes the next start path.
    EXPECT_EQ(path("a.kop").toStdString(), stored());
    EXPECT_EQ("Shows (*.kop)", m_dialogs.lastFilter.toStdString());

    // Cancelled: a null text, the remembered path stays.
    m_dialogs.answerPath = QString();
    // A non-null explicit start path takes precedence over the remembered one.
    EXPECT_TRUE(browseForExistingPath(nullptr, outputPath(), path("given"), "Open", "").isNull());
    EXPECT_EQ(path("given").toStdString(), m_dialogs.lastStartPath.toStdString());
    EXPECT_EQ(path("a.kop").toStdString(), stored());

    m_dialogs.answerPaths = QStringList{path("x.kop"), path("y.kop")};
    EXPECT_EQ(2, browseForExistingPaths(nullptr, outputPath(), QString(), "Open", "").size());
    // For multiple selection, only the first chosen path is stored.
    EXPECT_EQ(path("x.kop").toStdString(), stored());

    QDir().mkpath(path("parent/chosen"));
    // The trailing slash is part of the dialog's answer; what is stored is the parent of the
    // chosen folder, path("parent").
    m_dialogs.answerPath = path("parent/chosen/");
    EXPECT_FALSE(browseForExistingDirectory(nullptr, outputPath(), QString(), "Folder").isNull());
    EXPECT_EQ(path("parent").toStdString(), stored());
}

// One row of the save table. Names are relative to the save folder, and null pointers mark a
// cancel or an absent value.
struct SaveCase
{
    const char *label;
    const char *chosenName; // as the dialog returns it, in the save folder; null: cancelled
    SaveOptions options;
    OverwriteChoice answer;   // to the overwrite question
    const char *existingName; // something already at the final path; null: nothing
    bool existingIsFolder;    // a folder there cannot be removed
    const char *expectedName; // returned, in the save folder; null: a null text
    Result expectedResult;
    std::vector<std::string> expectedQuestions;
    // Checked only when existingName is set.
    bool existingRemains;
    const char *expectedStored; // remembered, in the save folder; null: nothing
};

TEST_F(FileManagementTest, SaveDialogTable)
{
    // The option set that most rows use: ask before replacing and delete the old entry.
    const SaveOptions both = ConfirmOverwrite | RemoveExisting;
    const std::vector<SaveCase> cases = {
        {"AppendsExtension",
         "proj",
         both,
         OverwriteChoiceCancel,
         nullptr,
         false,
         "proj.ko2",
         ResultOk,
         {},
         false,
         "proj.ko2"},
        {"KeepsExtension",
         "proj.ko2",
         both,
         OverwriteChoiceCancel,
         nullptr,
         false,
         "proj.ko2",
         ResultOk,
         {},
         false,
         "proj.ko2"},
        {"ExtensionTestIsCaseSensitive",
         "proj.KO2",
         both,
         OverwriteChoiceCancel,
         nullptr,
         false,
         "proj.KO2.ko2",
         ResultOk,
         {},
         false,
         "proj.KO2.ko2"},
        {"ColonBecomesUnderscore",
         "a:b",
         both,
         OverwriteChoiceCancel,
         nullptr,
         false,
         "a_b.ko2",
         ResultOk,
         {},
         false,
         "a_b.ko2"},
        {"LeadingDotDropped",
         ".hidden",
         both,
         OverwriteChoiceCancel,
         nullptr,
         false,
         "hidden.ko2",
         ResultOk,
         {},
         false,
         "hidden.ko2"},
        {"Cancelled",
         nullptr,
         both,
         OverwriteChoiceCancel,
         nullptr,
         false,
         nullptr,
         ResultCancelled,
         {},
         false,
         nullptr},
        {"ExistingNotConfirmed",
         "old",
         RemoveExisting,
         OverwriteChoiceCancel,
         "old.ko2",
         false,
         "old.ko2",
         ResultOk,
         {},
         true,
         "old.ko2"},
        {"ExistingDeclined",
         "old.ko2",
         both,
         OverwriteChoiceCancel,
         "old.ko2",
         false,
         nullptr,
         ResultNotOverwritten,
         {"overwrite? old.ko2"},
         true,
         "old.ko2"},
        // The toolkit's dialog asked nothing about "old"; the appended name is guarded here.
        {"AppendedNameIsGuarded",
         "old",
         both,
         OverwriteChoiceCancel,
         "old.ko2",
         false,
         nullptr,
         ResultNotOverwritten,
         {"overwrite? old.ko2"},
         true,
         "old.ko2"},
        {"ExistingReplacedAndRemoved",
         "old",
         both,
         OverwriteChoiceOverwrite,
         "old.ko2",
         false,
         "old.ko2",
         ResultOk,
         {"overwrite? old.ko2"},
         false,
         "old.ko2"},
        {"ExistingReplacedNotRemoved",
         "old",
         ConfirmOverwrite,
         OverwriteChoiceOverwrite,
         "old.ko2",
         false,
         "old.ko2",
         ResultOk,
         {"overwrite? old.ko2"},
         true,
         "old.ko2"},
        {"RemoveFails",
         "stuck",
         both,
         OverwriteChoiceOverwrite,
         "stuck.ko2",
         true,
         nullptr,
         ResultRemoveFailed,
         {"overwrite? stuck.ko2", "removeFailed stuck.ko2"},
         true,
         "stuck.ko2"},
    };
    const QString folder = path("save");
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Each row starts with nothing remembered and an empty save folder, so no row sees files
        // left by an earlier row.
        VersionedSettings::get().remove(kKey, true);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // A folder with content is placed at the final path, so removing it fails and the
        // RemoveFails row can be reached.
        if (c.existingName && c.existingIsFolder)
            QDir().mkpath(folder + "/" + c.existingName + "/inside");
        else if (c.existingName)
            writeFile(QString("save/") + c.existingName, "existing");

        m_dialogs.calls.clear();
        // A null chosenName becomes a null QString, which the helper treats as cancel.
        m_dialogs.answerPath = c.chosenName ? folder + "/" + c.chosenName : QString();
        m_dialogs.answerOverwrite = c.answer;
        // Preset to an invalid value, so a call that never writes result fails the check rather
        // than matching by accident.
        Result result = static_cast<Result>(-1);
        // Asks for extension "ko2" and default name "show"; in these cases the dialog's answer
        // replaces that default.
        const QString returned = browseForSavePath(nullptr, "Save", "Project File", "ko2", "show",
                                                   outputPath(), c.options, &result);

        EXPECT_EQ(c.expectedResult, result);
        if (c.expectedName) {
            EXPECT_EQ((folder + "/" + c.expectedName).toStdString(), returned.toStdString());
        } else {
            EXPECT_TRUE(returned.isNull());
        }
        // Every row opens the save dialog exactly once, so the expected log always starts with
        // "save".
        std::vector<std::string> expectedCalls{"save"};
        for (const std::string &question : c.expectedQuestions) {
            // Inserts the folder after the first space; for example, "overwrite? old.ko2" becomes
            // "overwrite? <folder>/old.ko2".
            const size_t space = question.find(' ') + 1;
            expectedCalls.push_back(question.substr(0, space) + (folder + "/").toStdString()
                                    + question.substr(space));
        }
        EXPECT_EQ(expectedCalls, m_dialogs.calls);
        if (c.existingName) {
            EXPECT_EQ(c.existingRemains, QFileInfo::exists(folder + "/" + c.existingName));
        }
        // The final path is remembered even when the existing file was kept or could not
        // be removed.
        EXPECT_EQ(c.expectedStored ? (folder + "/" + c.expectedStored).toStdString()
                                   : std::string(),
                  stored());
    }
}

TEST_F(FileManagementTest, SaveDialogStartsWithDefaultNameAndFilter)
{
    QDir().mkpath(path("exports"));
    VersionedSettings::get().setValue(kKey, path("exports/previous.ko2"));
    m_dialogs.answerPath = QString();
    browseForSavePath(nullptr, "Save project", "Project File", "ko2", "show.ko2", outputPath(),
                      ConfirmOverwrite);
    // The remembered file's folder, "exports", is joined with the default name; "show.ko2" already
    // ends in "ko2" and gets no second extension.
    EXPECT_EQ(path("exports/show.ko2").toStdString(), m_dialogs.lastStartPath.toStdString());
    // The filter text is built as "<name> (*.<ext>)".
    EXPECT_EQ("Project File (*.ko2)", m_dialogs.lastFilter.toStdString());
    EXPECT_EQ("Save project", m_dialogs.lastCaption.toStdString());

    // An empty filter name gives an empty filter, and an empty default name leaves the start path
    // at the folder alone.
    browseForSavePath(nullptr, "Save", "", "ko2", "", outputPath(), ConfirmOverwrite);
    EXPECT_EQ("", m_dialogs.lastFilter.toStdString());
    EXPECT_EQ(path("exports").toStdString(), m_dialogs.lastStartPath.toStdString());
}

TEST_F(FileManagementTest, OverwriteBoxTextsAndButtons)
{
    for (const bool offerSkip : {false, true}) {
        SCOPED_TRACE(offerSkip);
        // One box is built for each form, with and without the skip button.
        const auto box = createOverwriteBox("/x/show.ko2", offerSkip, nullptr);
        EXPECT_EQ("Overwrite", box->windowTitle().toStdString());
        EXPECT_EQ("/x/show.ko2 already exists.", box->text().toStdString());
        EXPECT_EQ("Do you want to overwrite it?", box->informativeText().toStdString());

        std::vector<std::string> labels;
        for (QAbstractButton *button : box->buttons())
            labels.push_back(button->text().toStdString());
        EXPECT_EQ(offerSkip ? 3u : 2u, labels.size());
        // A box that was never clicked maps to Cancel.
        EXPECT_EQ(OverwriteChoiceCancel, overwriteChoiceOf(*box)); // closed without a click

        // Each button's click maps to its choice; without the skip button 1 never comes.
        std::vector<int> choices;
        // Each button is clicked on a fresh box, matched by label, because a box keeps the result
        // of its first click.
        for (QAbstractButton *button : box->buttons()) {
            const auto fresh = createOverwriteBox("/x/show.ko2", offerSkip, nullptr);
            for (QAbstractButton *candidate : fresh->buttons()) {
                if (candidate->text() == button->text())
                    candidate->click();
            }
            choices.push_back(overwriteChoiceOf(*fresh));
        }
        // Sorted so that the order in which buttons are listed does not matter.
        std::sort(choices.begin(), choices.end());
        EXPECT_EQ(offerSkip ? (std::vector<int>{0, 1, 2}) : (std::vector<int>{0, 2}), choices);
    }

    const auto failed = createRemoveFailedBox("/x/show.ko2", nullptr);
    EXPECT_EQ("Error", failed->windowTitle().toStdString());
    EXPECT_EQ("Failed to remove /x/show.ko2", failed->text().toStdString());
    EXPECT_EQ(QMessageBox::Critical, failed->icon());
}

TEST_F(FileManagementTest, FileContentEquality)
{
    writeFile("a", "same bytes");
    writeFile("b", "same bytes");
    writeFile("c", "other bytes");
    EXPECT_TRUE(isFileContentEqual(path("a"), path("b")));
    EXPECT_FALSE(isFileContentEqual(path("a"), path("c")));
    EXPECT_FALSE(isFileContentEqual(path("a"), path("missing")));
    // Two different missing files are unequal; only identical path texts compare equal without
    // reading.
    EXPECT_FALSE(isFileContentEqual(path("missing"), path("missing2")));
    EXPECT_TRUE(isFileContentEqual(path("missing"), path("missing"))); // equal texts
    // A null path never equals an existing file.
    EXPECT_FALSE(isFileContentEqual(QString(), path("a")));
}

} // namespace
