// The reader of version-1 touch-panel data: the panel streamer and the configuration importer.
#include "fuzz/entries/fuzz_entries.h"

#include <QDir>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

#include "interface/interface_configuration.h"
#include "interface/interface_controls.h"
#include "interface/interface_font.h"
#include "interface/interface_page.h"
#include "interface/interface_streamers.h"
#include "interface/interface_theme.h"
#include "migration_app/converters/interface_configuration_importer.h"
#include "project_store/archive/array.h"
#include "project_store/archive/database.h"
#include "project_store/resources/project_resource_manager.h"
#include "project_store/schema/project_schema.h"

namespace QmFuzz {

namespace {

// The arrays the import adds to.
const std::uint32_t interfaceArrays[] = {
    InterfaceConfiguration::ArrayId, InterfacePage::ArrayId,  InterfacePageSwitcher::ArrayId,
    InterfaceControl::ArrayId,       InterfaceTheme::ArrayId, InterfaceFont::ArrayId,
};

// The version-1 id of the configuration being imported, which it keeps.
constexpr std::uint32_t configurationId = 1;

// A new project's database in its working folder, as the conversion writes into; made once.
struct PanelProject
{
    QString workingFolder;
    std::uint32_t databaseId = 0xFFFFFFFFu;
};

const PanelProject &panelProject()
{
    static const PanelProject project = [] {
        Interface::registerStreamers();
        PanelProject made;
        made.workingFolder = freshFolder(QStringLiteral("panel_project"));
        made.databaseId =
            Archive::initialiseDatabase(Quorvel::projectDatabaseInitialiser(), arrayInit);
        Archive::OpenInitialiser init;
        init.path = made.workingFolder + QLatin1Char('/') + Quorvel::archiveFolderName;
        init.streamVersion = Quorvel::archiveVersion;
        init.openExisting = false;
        Quorvel::initialiseOpenInitialiser(init);
        Archive::openDatabase(init, made.databaseId);
        return made;
    }();
    return project;
}

// The project is the current one, with its working folder for resources, while one input is
// read; the replay test runs other targets' databases in the same process.
class CurrentProject
{
public:
    explicit CurrentProject(const PanelProject &project)
        : m_previousDatabase(Archive::getCurrentDatabase()),
          m_previousFolder(ProjectResourceManager::get().workingFolder)
    {
        Archive::setCurrentDatabase(project.databaseId);
        ProjectResourceManager::get().workingFolder = project.workingFolder;
    }
    ~CurrentProject()
    {
        ProjectResourceManager::get().deactivateProject();
        ProjectResourceManager::get().workingFolder = m_previousFolder;
        Archive::setCurrentDatabase(m_previousDatabase);
    }
    CurrentProject(const CurrentProject &) = delete;
    CurrentProject &operator=(const CurrentProject &) = delete;

private:
    std::uint32_t m_previousDatabase;
    QString m_previousFolder;
};

std::uint32_t capacityOf(std::uint32_t arrayId)
{
    for (std::uint32_t i = 0; i < Quorvel::projectArrayCount; ++i) {
        if (arrayInit[i].arrayId == arrayId)
            return arrayInit[i].capacity;
    }
    return 0;
}

// Takes every object out of the interface arrays and the font files out of the working
// folder, so that one input cannot change how the next one imports.
void emptyProject(const PanelProject &project)
{
    Archive::EditContext edit(project.databaseId);
    for (std::uint32_t arrayId : interfaceArrays) {
        std::vector<Archive::ConstObjectPtr<Archive::ObjectBase>> objects;
        auto it = Archive::getIteratorFromContext(arrayId, project.databaseId);
        while (it.next())
            objects.push_back(it.current());
        for (const auto &object : objects)
            Archive::removeObject(arrayId, object, project.databaseId);
    }
    edit.commit();
    QDir(project.workingFolder + QLatin1Char('/') + InterfaceFont::workingFolderName)
        .removeRecursively();
}

} // namespace

std::string importPanelData(const QByteArray &bytes)
{
    const PanelProject &project = panelProject();
    const CurrentProject current(project);
    std::string failure;
    {
        // As the conversion does it: the configuration first, then its panel data; damaged
        // data costs that configuration only.
        Archive::EditContext edit(project.databaseId);
        Archive::ObjectPtr<InterfaceConfiguration> configuration(new InterfaceConfiguration);
        configuration->number = configurationId;
        std::uint32_t id = configurationId;
        Archive::addObject(InterfaceConfiguration::ArrayId, id, configuration, project.databaseId);
        InterfaceConfigurationImporter importer(project.workingFolder);
        try {
            importer.import(bytes, *configuration, nullptr);
        } catch (const Archive::archive_exception &error) {
            // The conversion ends on a failure of the store: panel data must not cause one.
            std::fprintf(stderr, "%s\n", error.what());
            reportFault("the store failed while panel data was imported");
        } catch (const std::exception &error) {
            failure = error.what();
            importer.discardImported();
            // Through the transaction's own record: the slot was used by earlier inputs, and
            // only that record carries the slot's sequence number.
            Archive::removeObject(
                InterfaceConfiguration::ArrayId,
                Archive::getFromContext(InterfaceConfiguration::ArrayId, id, project.databaseId),
                project.databaseId);
        }
        edit.commit();
    }

    // What the import added is saved with the project and must load again.
    for (std::uint32_t arrayId : interfaceArrays)
        checkArrayLoadsAgain(*Archive::getArray(arrayId, project.databaseId), capacityOf(arrayId));
    emptyProject(project);
    return failure;
}

int v1PanelBlob(const std::uint8_t *data, std::size_t size)
{
    importPanelData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<int>(size)));
    return 0;
}

} // namespace QmFuzz
