/*
 * These tests drive ShowConverterApp::convertFile on files written into a per-test temporary
 * folder, collecting progress through ProgressLog and log lines through LogCapture. They cover an
 * empty show converted end to end, missing and damaged inputs, the bundle name and magic tables,
 * bundle expansion and cleanup, back-to-back conversions, and the committed output project.
 * ShowConverterApp::get returns one object shared by every test, so several tests seed or inspect
 * state that a conversion must clear first, such as lookup maps, the font pool or the expanded
 * bundle folder.
 */
#include "frelm_core/logging.h"
#include "frelm_core/progress.h"
#include "migration_app/app_test_support.h"
#include "migration_app/show_converter_app.h"
#include "model/project_records.h"
#include "project_store/archive/database.h"
#include "project_store/package/quorvel_project.h"
#include "project_store/resources/project_resource_manager.h"
#include "support/v1_bundle_writer.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Keeps each (value, maximum) pair the progress handler reports, in order. The tests read the last
// pair to see that progress ended, and compare neighbouring pairs to see that it never went back.
struct ProgressLog
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> reports;
    // A plain function with a void pointer, the form ProgressHandler takes. The pointer given in
    // convert is the fixture's progressLog, so the cast recovers that object.
    static void callback(std::uint32_t value, std::uint32_t maximum, void *user)
    {
        static_cast<ProgressLog *>(user)->reports.emplace_back(value, maximum);
    }
};

// Each test gets a fresh temporary folder, an empty progress record and its own log capture, while
// the application object stays the same across all tests.
class ConvertFile : public ::testing::Test
{
protected:
    static ShowConverterApp &app() { return *ShowConverterApp::get(); }

    QString path(const QString &name) const { return folder.path() + QLatin1Char('/') + name; }

    // A new ProgressHandler is built per call, but progressLog is never cleared, so the reports of
    // every conversion in one test pile up in the same vector.
    bool convert(const QString &file)
    {
        ProgressHandler progress(&ProgressLog::callback, nullptr, &progressLog);
        return app().convertFile(file, progress);
    }

    // Only Error and Info texts are read. Tests that convert several times clear log.lines first,
    // so each check sees just the latest conversion.
    QStringList errors() const { return log.texts(LogLevel::Error); }
    QStringList notes() const { return log.texts(LogLevel::Info); }

    QTemporaryDir folder;
    ProgressLog progressLog;
    AppTest::LogCapture log;
};

} // namespace

TEST_F(ConvertFile, EmptyShowConvertsThroughEveryStep)
{
    ASSERT_TRUE(AppTest::writeEmptyShow(path(QStringLiteral("Foyer.kop"))));
    EXPECT_TRUE(convert(path(QStringLiteral("Foyer.kop"))));
    EXPECT_EQ(QStringList(), errors());
    EXPECT_EQ(AppTest::conversionReportLines(), notes());
    // The whole conversion is one level of 22 steps that ends complete.
    ASSERT_FALSE(progressLog.reports.empty());
    // The last report must be the 22nd of 22 steps.
    EXPECT_EQ((std::pair<std::uint32_t, std::uint32_t>(22, 22)), progressLog.reports.back());
    // Ratios are compared rather than raw values, so a report may change its maximum and still be
    // checked. For example, 3 of 22 (about 0.136) followed by 4 of 22 (about 0.182) passes.
    for (size_t i = 1; i < progressLog.reports.size(); ++i) {
        const double before =
            double(progressLog.reports[i - 1].first) / progressLog.reports[i - 1].second;
        const double after = double(progressLog.reports[i].first) / progressLog.reports[i].second;
        EXPECT_LE(before, after) << "report " << i;
    }
    // For an empty show the types hold 2, the same value
    // OutputProjectIsCommittedWithItsResourceTypes expects as ResourceTypes(LayoutImageResource).
    // A plain project file expands no bundle, so the bundle folder path stays empty.
    EXPECT_EQ(2u, app().embeddedResourceTypes());
    EXPECT_TRUE(app().getBundleFolderPath().isEmpty());
}

TEST_F(ConvertFile, MissingFileFailsInTheFirstStep)
{
    // Seeds a function id mapping as if an earlier conversion had left it; the emptiness check
    // below shows the map is reset even when the conversion stops in its first step.
    app().conversionContext().functionIdLookup[1] = 2;
    EXPECT_FALSE(convert(path(QStringLiteral("none.kop"))));
    // A file that cannot be opened gives only the loader's result code. Unloading still follows
    // Loading, so the failure path still runs the clean-up step.
    EXPECT_EQ(QStringList{QStringLiteral("Failed to load the input project, result = 1")},
              errors());
    EXPECT_EQ((QStringList{QStringLiteral("Loading the input project"),
                           QStringLiteral("Unloading the input project")}),
              notes());
    // The maps of an earlier conversion are gone, and the progress ended.
    EXPECT_TRUE(app().conversionContext().functionIdLookup.empty());
    ASSERT_FALSE(progressLog.reports.empty());
    // A value equal to its maximum means progress was driven to completion despite the failure.
    EXPECT_EQ(progressLog.reports.back().second, progressLog.reports.back().first);
}

TEST_F(ConvertFile, DamagedShowsReportTheReadersText)
{
    const std::string show = AppTest::emptyShowBytes();
    struct Row
    {
        const char *name;
        std::string bytes;
        const char *message;
    };
    // A valid show cut after 8 bytes or at half its length gives the reader's own I/O error text,
    // while bytes that are no show at all, or an empty file, give only the result code.
    const Row rows[] = {
        {"cut after the header", show.substr(0, 8),
         "Failed to load the input project, error = Error reading/writing from file"},
        {"cut in the middle", show.substr(0, show.size() / 2),
         "Failed to load the input project, error = Error reading/writing from file"},
        {"no show at all", std::string("not a show"),
         "Failed to load the input project, result = 1"},
        {"empty file", std::string(), "Failed to load the input project, result = 1"},
    };
    for (const Row &row : rows) {
        // Every row reuses the same file name, overwriting the previous bytes, and starts from an
        // empty log.
        log.lines.clear();
        const QString file = path(QStringLiteral("damaged.kop"));
        ASSERT_TRUE(V1Test::writeFile(file.toStdString(), row.bytes));
        EXPECT_FALSE(convert(file)) << row.name;
        EXPECT_EQ(QStringList{QString::fromLatin1(row.message)}, errors()) << row.name;
        // Exactly one unload per failed conversion, never zero and never repeated.
        EXPECT_EQ(1, log.count(QStringLiteral("Unloading the input project"))) << row.name;
    }
    // The reader's state does not outlive a failed conversion.
    ASSERT_TRUE(AppTest::writeEmptyShow(path(QStringLiteral("good.kop"))));
    log.lines.clear();
    // A good show converts cleanly right after the damaged ones.
    EXPECT_TRUE(convert(path(QStringLiteral("good.kop"))));
    EXPECT_EQ(QStringList(), errors());
}

// Only a lower-case koe, joe or xoe suffix marks a bundle, and its project suffix swaps the final
// e for p: "My.Show.koe" gives "kop". Upper case, a bare name "koe" and a trailing ".bak" are no
// bundle, and for them the extension is a null QString, not just an empty one.
TEST_F(ConvertFile, BundleNamesAndMagics)
{
    const struct
    {
        const char *path;
        bool bundle;
        const char *projectExtension; // null: none
    } bundles[] = {
        {"/a/My.Show.koe", true, "kop"},  {"/a/b.joe", true, "jop"},    {"/a/b.xoe", true, "xop"},
        {"/a/b.KOE", false, nullptr},     {"/a/b.kop", false, nullptr}, {"/a/koe", false, nullptr},
        {"/a/b.koe.bak", false, nullptr}, {"", false, nullptr},
    };
    for (const auto &row : bundles) {
        const QString file = QString::fromLatin1(row.path);
        EXPECT_EQ(row.bundle, ShowConverterApp::isBundlePath(file)) << row.path;
        const QString extension = ShowConverterApp::projectExtensionForBundlePath(file);
        if (row.projectExtension) {
            EXPECT_EQ(QString::fromLatin1(row.projectExtension), extension) << row.path;
        } else {
            EXPECT_TRUE(extension.isNull()) << row.path;
        }
    }
    // Each project suffix has its own magic. Upper case, a bundle suffix, an empty text and any
    // other suffix give 0.
    const struct
    {
        const char *extension;
        std::uint32_t magic;
    } magics[] = {{"kop", 0x8484}, {"jop", 0x9393}, {"xop", 0x7575}, {"KOP", 0},
                  {"koe", 0},      {"", 0},         {"txt", 0}};
    for (const auto &row : magics)
        EXPECT_EQ(row.magic,
                  ShowConverterApp::zithMagicForExtension(QString::fromLatin1(row.extension)))
            << row.extension;
}

TEST_F(ConvertFile, ProjectSuffixChoosesTheBrandMagic)
{
    V1Test::ShowHeader header;
    // The table above pairs this magic with "jop". So the show converts only under a .jop name,
    // and here the suffix matches in either case, unlike the bundle suffixes.
    header.magic = 0x9393; // the second brand's own magic
    const std::string secondBrandShow = V1Test::V1ShowWriter::emptyShow(454, header).data();
    const struct
    {
        const char *name;
        bool converts;
    } rows[] = {
        {"show.jop", true},
        {"show.JOP", true},
        {"show.kop", false},
        {"show.txt", false},
        // An upper-case bundle suffix is no bundle: the file is read as a project, magic 0.
        {"show.KOE", false},
    };
    for (const auto &row : rows) {
        const QString file = path(QString::fromLatin1(row.name));
        ASSERT_TRUE(V1Test::writeFile(file.toStdString(), secondBrandShow));
        EXPECT_EQ(row.converts, convert(file)) << row.name;
    }
    // An empty show with the default header still converts under "generic.KOE". The empty bundle
    // folder path shows it was read directly as a project, not expanded.
    ASSERT_TRUE(AppTest::writeEmptyShow(path(QStringLiteral("generic.KOE"))));
    EXPECT_TRUE(convert(path(QStringLiteral("generic.KOE"))));
    EXPECT_TRUE(app().getBundleFolderPath().isEmpty());
}

// Two bundle forms are built: a version-1 bundle from V1BundleWriter, and a gzip-compressed tar
// whose project sits in a subfolder beside another file. Each also carries a file that is not the
// project.
TEST_F(ConvertFile, BundlesOfBothFormsAreExpandedAndRemoved)
{
    const std::string show = AppTest::emptyShowBytes("bundled show");
    const QString versionOneBundle = path(QStringLiteral("My.Show.koe"));
    ASSERT_TRUE(TestSupport::V1BundleWriter()
                    .addEntry("My.Show.kop", QByteArray(show.data(), int(show.size())))
                    .addEntry("media/clip.mp4", "clip")
                    .writeTo(versionOneBundle));
    const QString archiveBundle = path(QStringLiteral("Archived.xoe"));
    ASSERT_TRUE(
        AppTest::writeArchiveBundle(archiveBundle, {{QStringLiteral("notes.txt"), "x"},
                                                    {QStringLiteral("shows/Stage.xop"), show}}));

    // Both forms must convert cleanly, report where they were expanded, and remove that folder
    // afterwards. They hold 6 resource types, against 2 for the plain show above.
    for (const QString &bundle : {versionOneBundle, archiveBundle}) {
        log.lines.clear();
        EXPECT_TRUE(convert(bundle)) << bundle.toStdString();
        EXPECT_EQ(QStringList(), errors()) << bundle.toStdString();
        const QString expanded = app().getBundleFolderPath();
        EXPECT_FALSE(expanded.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(expanded)) << expanded.toStdString();
        EXPECT_EQ(6u, app().embeddedResourceTypes());
    }
}

TEST_F(ConvertFile, BundleFailures)
{
    const std::string show = AppTest::emptyShowBytes();
    // An archive named .koe that holds only a .jop file, whose suffix does not match the bundle's
    // project suffix kop.
    const QString noProject = path(QStringLiteral("none.koe"));
    ASSERT_TRUE(AppTest::writeArchiveBundle(noProject, {{QStringLiteral("show.jop"), show}}));
    const QString escaping = path(QStringLiteral("escaping.koe"));
    // An entry whose name climbs out of the expansion folder; it is not taken as the project, and
    // the check at the end shows no file landed outside.
    ASSERT_TRUE(AppTest::writeArchiveBundle(escaping, {{QStringLiteral("../show.kop"), show}}));
    const QString notAnArchive = path(QStringLiteral("plain.joe"));
    ASSERT_TRUE(V1Test::writeFile(notAnArchive.toStdString(), "neither bundle nor archive"));
    // The inner project is named "Original" while the bundle is "Renamed". Expansion works, but
    // loading then fails with the result code.
    const QString wrongName = path(QStringLiteral("Renamed.koe"));
    ASSERT_TRUE(TestSupport::V1BundleWriter()
                    .addEntry("Original.kop", QByteArray(show.data(), int(show.size())))
                    .writeTo(wrongName));
    const QString cutBundle = path(QStringLiteral("Cut.koe"));
    {
        QByteArray bytes = TestSupport::V1BundleWriter()
                               .addEntry("Cut.kop", QByteArray(show.data(), int(show.size())))
                               .bytes();
        // Dropping the last 40 bytes leaves a bundle that lists but cannot be fully expanded.
        bytes.chop(40);
        ASSERT_TRUE(V1Test::writeFile(cutBundle.toStdString(), bytes.toStdString()));
    }

    const struct
    {
        QString file;
        QString message;
    } rows[] = {
        {noProject,
         QStringLiteral("Failed to find the archive file inside the bundle (%1)").arg(noProject)},
        {escaping,
         QStringLiteral("Failed to find the archive file inside the bundle (%1)").arg(escaping)},
        {notAnArchive, QStringLiteral("Failed to list the contents inside the archive bundle (%1)")
                           .arg(notAnArchive)},
        {wrongName, QStringLiteral("Failed to load the input project, result = 1")},
        {cutBundle, QStringLiteral("Failed to expand the bundle (")},
    };
    for (const auto &row : rows) {
        log.lines.clear();
        EXPECT_FALSE(convert(row.file)) << row.file.toStdString();
        const QStringList lines = errors();
        ASSERT_EQ(1, lines.size()) << row.file.toStdString();
        // Only the start of each message is compared, since most end with the bundle path or with
        // details inside the parenthesis.
        EXPECT_TRUE(lines.front().startsWith(row.message)) << lines.front().toStdString();
        // Nothing expanded is left behind.
        const QString expanded = app().getBundleFolderPath();
        EXPECT_TRUE(expanded.isEmpty() || !QFileInfo::exists(expanded)) << row.file.toStdString();
    }
    // Nothing escaped the temporary folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/show.kop")));
}

TEST_F(ConvertFile, TwoConversionsInARowStartFromNothing)
{
    ASSERT_TRUE(AppTest::writeEmptyShow(path(QStringLiteral("a.kop"))));
    EXPECT_TRUE(convert(path(QStringLiteral("a.kop"))));
    ASSERT_NE(nullptr, app().getOutputProject());
    const QString firstFolder = app().getOutputProject()->getWorkingFolder();
    // The unique id of database 0 after the first run, compared below to show the second run made
    // a new database instead of reusing this one.
    const QUuid firstUuid = Archive::getDatabaseUniqueId(0);
    EXPECT_TRUE(QFileInfo::exists(firstFolder + QStringLiteral("/.lock")));
    // A group mapping and a taken font number stand in for what a real first conversion would
    // leave; the second run must clear both.
    app().conversionContext().groupIdLookup[3] = 4;
    app().takeFontNumber(0);

    EXPECT_TRUE(convert(path(QStringLiteral("a.kop"))));
    EXPECT_TRUE(app().conversionContext().groupIdLookup.empty());
    EXPECT_TRUE(app().isFontNumberFree(0));
    // A new project in a new working folder; the first one's folder is gone.
    EXPECT_FALSE(QFileInfo::exists(firstFolder));
    EXPECT_NE(firstFolder, app().getOutputProject()->getWorkingFolder());
    EXPECT_NE(firstUuid, Archive::getDatabaseUniqueId(0));
    // The project's database is the one now current, not the first run's.
    EXPECT_EQ(app().getOutputProject()->databaseId, Archive::getCurrentDatabase());
}

TEST_F(ConvertFile, OutputProjectIsCommittedWithItsResourceTypes)
{
    ASSERT_TRUE(AppTest::writeEmptyShow(path(QStringLiteral("Foyer.kop"))));
    ASSERT_TRUE(convert(path(QStringLiteral("Foyer.kop"))));
    const QuorvelOrinthProject *project = app().getOutputProject();
    ASSERT_NE(nullptr, project);
    EXPECT_EQ(ResourceTypes(LayoutImageResource), project->embeddedResourceTypes);
    // Committed: other readers see the project-wide record.
    Archive::ConstObjectPtr<ProjectProperties> properties = Archive::get(0, 0);
    ASSERT_TRUE(properties.hasObject());
    EXPECT_EQ(2u, properties->embeddedResourceTypes);
    EXPECT_FALSE(Archive::EditContext::contextExists(0));
    // The resource manager works in the same folder as the output project.
    EXPECT_EQ(ProjectResourceManager::get().workingFolder, project->getWorkingFolder());
    // The working folder lives under the application's data folder, locked by this instance.
    EXPECT_TRUE(project->getWorkingFolder().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::DataLocation)
        + QStringLiteral("/projects/")));
    EXPECT_TRUE(QFileInfo::exists(project->getWorkingFolder() + QStringLiteral("/.lock")));
}

TEST_F(ConvertFile, CustomWebInterfacesAreReportedAndTheConversionGoesOn)
{
    const QString show = path(QStringLiteral("Web.kop"));
    ASSERT_TRUE(V1Test::writeFile(
        show.toStdString(), AppTest::showWithWebFilesBytes({{"index.html", "<html></html>"}})));
    // The web files only raise one error line; the conversion itself still returns true.
    EXPECT_TRUE(convert(show));
    EXPECT_EQ(QStringList{QStringLiteral(
                  "Custom web interfaces are not migrated. They have to be imported "
                  "into Orinth 2 after migration.")},
              errors());

    // Without web files there is nothing to warn about.
    log.lines.clear();
    ASSERT_TRUE(AppTest::writeEmptyShow(path(QStringLiteral("Plain.kop"))));
    // A plain show converted next raises no warning, so the first one's does not linger.
    EXPECT_TRUE(convert(path(QStringLiteral("Plain.kop"))));
    EXPECT_EQ(QStringList(), errors());
}
