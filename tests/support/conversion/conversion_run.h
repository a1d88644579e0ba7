#pragma once

// One version-1 show converted end to end, as the tool converts it and as every converter
// test checks it: write a show with the v1_*_writers, convert it through the driver, save
// the ".ko2" package, reopen it with the store and read objects by array and id, with the
// lines of the Report and Errors panes captured.
//
//     TestSupport::ConversionRun run;
//     ShowBytes triggers(454);
//     ...                                            // V1Test::writeTrigger(triggers, ...)
//     ASSERT_TRUE(run.convert(
//         V1Test::V1ShowWriter::showWithBlocks(454, {{"triggers", triggers.data()}})));
//     ASSERT_TRUE(run.saveAndReopen());
//     EXPECT_EQ(QStringList(), run.errorLines());
//     auto properties = run.package().object<ProjectProperties>(0, 0);
//
// Each run has a driver of its own (no window and no application object are needed), a
// temporary folder of its own for the show and the package, the user's folders of the test
// program isolated (the working folders go there), and a fixture library of its own
// (the standard TestFixtureLibrary unless the test hands another).

#include "migration_app/conversion_driver.h"
#include "support/conversion/reopened_package.h"
#include "support/conversion/test_fixture_library.h"
#include "support/log_capture.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Zith {
class ZithShow;
}

namespace TestSupport {

class ConversionRun
{
public:
    ConversionRun();
    ~ConversionRun();
    ConversionRun(const ConversionRun &) = delete;
    ConversionRun &operator=(const ConversionRun &) = delete;

    // Writes the bytes of a whole show file into the run's folder under the file name and
    // converts it; true when the conversion was committed.
    bool convert(const std::string &showBytes,
                 const QString &fileName = QStringLiteral("Show.kop"));
    // Converts a project file or bundle that is on disk already.
    bool convertFile(const QString &path);

    // Has the next conversion change the version-1 show once it is loaded, after the output
    // project is created and before the first converter runs: for states that no show file
    // can hold (the reader gives every show exactly four audio buses, for example).
    void changeLoadedShow(std::function<void(Zith::ZithShow &)> change)
    {
        m_showChange = std::move(change);
    }
    // Has the next conversion run work of the test's own right after the driver reports a
    // component step (3 to 21) done, inside the conversion's edit transaction: for the
    // calls a later converter makes into an earlier one, and for inputs no show can hold.
    void afterStep(std::uint32_t step, std::function<void(ConversionContext &)> work)
    {
        m_stepWork[step] = std::move(work);
    }

    // Saves the converted project as a package of that name in the run's folder and reopens
    // it; true when it was saved and its database opened again.
    bool saveAndReopen(const QString &packageName = QStringLiteral("Show.ko2"));
    // The package saveAndReopen read back.
    const ReopenedPackage &package() const;
    QString packagePath() const { return m_packagePath; }

    // The lines for the Report pane (level 132 and above) and for the Errors pane (below),
    // since the run began, in order and without their final line feeds.
    QStringList reportLines() const;
    QStringList errorLines() const;
    // Forgets the lines captured so far.
    void clearLines() { m_log.lines.clear(); }

    // The fixture libraries the next conversions ask.
    void useFixtureLibrary(std::unique_ptr<TestFixtureLibrary> library);
    TestFixtureLibrary &fixtureLibrary() { return *m_library; }

    ConversionDriver &driver() { return m_driver; }
    // The identifier maps and the rest of the state the conversion left.
    ConversionContext &context() { return m_driver.context(); }
    QString folder() const { return m_folder.path(); }

private:
    static void onProgress(std::uint32_t position, std::uint32_t total, void *self);

    QTemporaryDir m_folder;
    LogCapture m_log;
    // Outlives the driver, whose context points at it.
    std::unique_ptr<TestFixtureLibrary> m_library;
    ConversionDriver m_driver;
    std::unique_ptr<ReopenedPackage> m_package;
    QString m_packagePath;
    std::function<void(Zith::ZithShow &)> m_showChange;
    std::map<std::uint32_t, std::function<void(ConversionContext &)>> m_stepWork;
};

} // namespace TestSupport
