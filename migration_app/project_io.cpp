#include "migration_app/conversion_driver.h"

#include "fixture_library/fixture_library.h"
#include "frelm_core/logging.h"
#include "frelm_core/progress.h"
#include "migration_app/converters/converter_store.h"
#include "model/legacy_tables.h"
#include "model/project_records.h"
#include "programming/frame_array.h"
#include "project_store/archive/database.h"
#include "project_store/package/quorvel_project.h"
#include "project_store/resources/project_resource_manager.h"
#include "project_store/schema/metadata.h"
#include "project_store/schema/project_schema.h"

#include <QDataStream>
#include <QFileInfo>
#include <QUuid>

namespace {

constexpr std::uint32_t noDatabase = ConversionContext::noDatabase;

// The project-wide record (misc object 0), modifiable in the calling thread's transaction.
// Until the show base is converted a project may not hold one yet; it is then added in its
// default state, so that what the caller writes into it is not lost.
Archive::ObjectPtr<ProjectProperties> modifiableProjectProperties()
{
    Archive::ObjectPtr<ProjectProperties> properties =
        Archive::getMod(0, Quorvel::MiscProjectProperties);
    if (properties.hasObject())
        return properties;
    Archive::ObjectPtr<ProjectProperties> added(new ProjectProperties);
    Converters::addProjectRecord(0, added, Quorvel::MiscProjectProperties);
    return added;
}

// This build's software version as one word: major, minor, patch and release byte.
std::uint32_t softwareVersionWord(const SoftwareVersion &version)
{
    return std::uint32_t(version.majorVersion) << 24 | std::uint32_t(version.minorVersion) << 16
           | std::uint32_t(version.patch) << 8 | version.release;
}

} // namespace

bool ConversionDriver::createQuorvelShow()
{
    Logging::_gLog(LogLevel::Info, "Creating the output project");
    ProgressHandler silent(nullptr, nullptr, nullptr);

    // The previous project, if any, goes now; its database was closed by the driver.
    outputProject.reset(new QuorvelOrinthProject);

    const QUuid uuid = QUuid::createUuid();
    if (!outputProject->createWorkingFolder(uuid, QString(), &silent)) {
        Logging::_gLog(LogLevel::Error, "Unable to create a working folder for the output project");
        return false;
    }

    // Automatic saving is off: the project is written only when the user saves.
    const Archive::DatabaseInitialiser init = Quorvel::projectDatabaseInitialiser();

    Archive::OpenInitialiser open;
    open.path = outputProject->getWorkingFolder() + QLatin1Char('/') + Quorvel::archiveFolderName;
    open.streamVersion = Quorvel::archiveVersion;
    open.openExisting = false;
    open.progress = &silent;
    {
        const ArchiveMetaData metadata(ArchiveMetaData::currentVersion,
                                       SoftwareVersion::currentVersion, QString());
        QDataStream stream(&open.metadata, QIODevice::WriteOnly);
        stream << metadata;
    }
    outputProject->softwareVersion = softwareVersionWord(SoftwareVersion::currentVersion);

    try {
        outputProject->databaseId = Archive::initialiseDatabase(init, arrayInit, noDatabase);
        Archive::openDatabase(open, outputProject->databaseId);
        // The store makes a new database current only when none is; the driver left none.
        Archive::setCurrentDatabase(outputProject->databaseId);
    } catch (const Archive::archive_exception &error) {
        Logging::_gLog(LogLevel::Error, "Failed to initialise the output project (%s)",
                       error.what());
        return false;
    }

    ProjectResourceManager::get().workingFolder = outputProject->getWorkingFolder();
    // The frames of pixel elements live beside the database, named by their generation as
    // the editor's builders name them.
    FrameArray::setWorkingFolderPath(outputProject->getWorkingFolder(), true);
    Archive::mutateDatabaseUniqueId(uuid, outputProject->databaseId);
    m_context.outputDatabaseId = outputProject->databaseId;
    return true;
}

void ConversionDriver::closeQuorvelShow()
{
    if (outputProject && outputProject->databaseId != noDatabase) {
        ProjectResourceManager::get().deactivateProject(nullptr);
        const std::uint32_t id = outputProject->databaseId;
        try {
            Archive::closeDatabase(id);
        } catch (const Archive::archive_exception &error) {
            // A database that was created but never opened has no files to close.
            Logging::_gLog(LogLevel::Info, "Closing the output project: %s", error.what());
        }
        try {
            Archive::cleanupDatabase(id);
        } catch (const Archive::archive_exception &) {
        }
        Archive::setCurrentDatabase(noDatabase);
        outputProject->databaseId = noDatabase;
        m_context.outputDatabaseId = noDatabase;
        FrameArray::setWorkingFolderPath(QString(), false);
    }
    // Old-archive data is keyed by object ids of the project it was loaded for.
    Quorvel::clearLegacyTables();
    // Fixture models an earlier conversion added as project models must not reach the next.
    if (FixtureLibrary *library = FixtureLibrary::get())
        library->removeProjectAndAliasFixtureModels();
}

void ConversionDriver::embedResourcesAndCommit(Archive::EditContext &editContext)
{
    const std::uint32_t types = embeddedResourceTypes();
    modifiableProjectProperties()->embeddedResourceTypes = types;
    outputProject->embedResources(ResourceTypes(types), ProjectResourceManager::get());
    editContext.commit();
}

bool ConversionDriver::saveQuorvelShow(const QString &path)
{
    Logging::_gLog(LogLevel::Info, "Saving the output project");
    if (!outputProject || outputProject->databaseId == noDatabase) {
        Logging::_gLog(LogLevel::Error, "Failed to save the output project (%s)",
                       "there is no converted project");
        return false;
    }
    try {
        {
            Archive::EditContext context(0);
            modifiableProjectProperties()->name = QFileInfo(path).fileName();
            context.commit();
        }
        Archive::updateDatabase(outputProject->databaseId, false);

        ProgressHandler silent(nullptr, nullptr, nullptr);
        if (!outputProject->compressWorkingFolder(path, silent)) {
            const QString error = outputProject->getLastError();
            if (!error.isEmpty())
                Logging::_gLog(LogLevel::Error, "Failed to compress the output project (%s)",
                               error.toLatin1().constData());
            else
                Logging::_gLog(LogLevel::Error, "Failed to compress the output project (%s)",
                               path.toUtf8().constData());
            return false;
        }
    } catch (const Archive::archive_exception &error) {
        Logging::_gLog(LogLevel::Error, "Failed to save the output project (%s)", error.what());
        return false;
    }
    return true;
}
