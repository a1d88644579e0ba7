#include "support/conversion/conversion_run.h"

#include "fixture_library/fixture_library.h"
#include "frelm_core/progress.h"
#include "support/isolated_user_folders.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace TestSupport {

ConversionRun::ConversionRun()
{
    isolateUserFolders();
    useFixtureLibrary(std::make_unique<TestFixtureLibrary>());
}

void ConversionRun::useFixtureLibrary(std::unique_ptr<TestFixtureLibrary> library)
{
    EXPECT_EQ(QStringList(), library->loadMessages) << "the test's fixture library";
    m_library = std::move(library);
    m_library->installIn(m_driver.context());
}

// The reopened package goes before the driver closes the converted project.
ConversionRun::~ConversionRun()
{
    m_package.reset();
}

bool ConversionRun::convert(const std::string &showBytes, const QString &fileName)
{
    const QString path = m_folder.filePath(fileName);
    if (!V1Test::writeFile(path.toStdString(), showBytes)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return false;
    }
    return convertFile(path);
}

bool ConversionRun::convertFile(const QString &path)
{
    m_package.reset();
    // As the tool forgets the models an earlier conversion made when it closes that
    // project: the driver does so for the process-wide library only.
    m_library->library().removeProjectAndAliasFixtureModels();
    ProgressHandler progress(&ConversionRun::onProgress, nullptr, this);
    const bool converted = m_driver.convertFile(path, progress);
    m_showChange = nullptr;
    m_stepWork.clear();
    return converted;
}

// The driver reports step 2 (the output project made) on its outermost level only, after the
// show is loaded and before the converters run, and each component step right after it ran;
// the nested levels of the show load report fractions of step 1.
void ConversionRun::onProgress(std::uint32_t position, std::uint32_t total, void *self)
{
    ConversionRun &run = *static_cast<ConversionRun *>(self);
    if (total != ConversionDriver::conversionSteps || !run.context().show)
        return;
    if (run.m_showChange && position == 2) {
        run.m_showChange(*run.context().show);
        run.m_showChange = nullptr;
    }
    const auto work = run.m_stepWork.find(position);
    if (work != run.m_stepWork.end()) {
        const auto once = std::move(work->second);
        run.m_stepWork.erase(work);
        once(run.context());
    }
}

bool ConversionRun::saveAndReopen(const QString &packageName)
{
    m_package.reset();
    m_packagePath = m_folder.filePath(packageName);
    if (!m_driver.saveQuorvelShow(m_packagePath))
        return false;
    m_package = std::make_unique<ReopenedPackage>(m_packagePath);
    if (!m_package->isOpen())
        ADD_FAILURE() << "the saved package does not open: " << m_package->failure.toStdString();
    return m_package->isOpen();
}

const ReopenedPackage &ConversionRun::package() const
{
    if (!m_package)
        throw std::logic_error("saveAndReopen has not run");
    return *m_package;
}

QStringList ConversionRun::reportLines() const
{
    return m_log.reportPaneLines();
}

QStringList ConversionRun::errorLines() const
{
    return m_log.errorPaneLines();
}

} // namespace TestSupport
