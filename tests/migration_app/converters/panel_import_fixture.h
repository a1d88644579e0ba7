#pragma once

// A fixture for the import of version-1 touch-panel data on its own: an empty project
// database, current, with its working folder registered as the project's resource folder
// and one edit transaction open, as the conversion has them when the touch-panel step runs.
// Each import makes a configuration of its own, added to the store first.

#include "interface/interface_configuration.h"
#include "interface/interface_controls.h"
#include "interface/interface_font.h"
#include "interface/interface_page.h"
#include "interface/interface_streamers.h"
#include "interface/interface_theme.h"
#include "migration_app/converters/interface_configuration_importer.h"
#include "project_store/archive/database.h"
#include "project_store/resources/project_resource_manager.h"
#include "support/log_capture.h"
#include "support/project_database.h"
#include "support/qt_print.h"
#include "support/v1_panel_writer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class PanelImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Interface::registerStreamers();
        database = std::make_unique<TestSupport::ProjectDatabase>(folder.path(), false);
        ProjectResourceManager::get().workingFolder = folder.path();
        edit = std::make_unique<Archive::EditContext>(0);
    }
    void TearDown() override
    {
        edit.reset();
        ProjectResourceManager::get().deactivateProject(nullptr);
        ProjectResourceManager::get().workingFolder.clear();
        database.reset();
    }

    // Imports the panel data into a new configuration under the id; the reader's text when
    // the import fails, else empty.
    std::string import(const QByteArray &blob, std::uint32_t configurationId = 1)
    {
        configuration = Archive::ObjectPtr<InterfaceConfiguration>(new InterfaceConfiguration);
        configuration->number = configurationId;
        std::uint32_t id = configurationId;
        Archive::addObject(InterfaceConfiguration::ArrayId, id, configuration);
        importer = std::make_unique<InterfaceConfigurationImporter>(folder.path());
        try {
            importer->import(blob, *configuration);
        } catch (const std::runtime_error &error) {
            return error.what();
        }
        return std::string();
    }
    std::string import(const V1Test::PanelConfiguration &panel, std::uint32_t id = 1)
    {
        return import(V1Test::writePanel(panel), id);
    }

    // An object as the transaction sees it; null when there is none.
    template <class T>
    static Archive::ConstObjectPtr<T> object(std::uint32_t arrayId, std::uint32_t id)
    {
        return Archive::ConstObjectPtr<T>(Archive::getFromContext(arrayId, id));
    }
    // Every object of the array as the transaction sees it, by ascending id.
    template <class T>
    static std::vector<Archive::ConstObjectPtr<T>> objects(std::uint32_t arrayId)
    {
        std::vector<Archive::ConstObjectPtr<T>> result;
        auto it = Archive::getIteratorFromContext<T>(arrayId);
        while (it.next())
            result.push_back(it.current());
        return result;
    }
    // The configuration's page at the position, its theme, the control of a page by
    // position in ascending id.
    Archive::ConstObjectPtr<InterfacePage> page(std::size_t index) const
    {
        if (index >= configuration->pageIds.size())
            return Archive::ConstObjectPtr<InterfacePage>();
        return object<InterfacePage>(InterfacePage::ArrayId, configuration->pageIds[index]);
    }
    Archive::ConstObjectPtr<InterfaceTheme> theme() const
    {
        return object<InterfaceTheme>(InterfaceTheme::ArrayId, configuration->themeId);
    }
    template <class T = InterfaceControl>
    Archive::ConstObjectPtr<T> control(std::size_t pageIndex, std::size_t index) const
    {
        const auto onPage = page(pageIndex);
        if (!onPage.hasObject() || index >= onPage->controlIds.size())
            return Archive::ConstObjectPtr<T>();
        return object<T>(InterfaceControl::ArrayId,
                         *std::next(onPage->controlIds.begin(), static_cast<long>(index)));
    }

    // A panel of the version with one page (version-1 id 1), which is its start page.
    static V1Test::PanelConfiguration onePagePanel(int version)
    {
        V1Test::PanelConfiguration panel;
        panel.version = version;
        panel.header = {{"name", QStringLiteral("Panel")}, {"orientation", std::int64_t(1)}};
        V1Test::PanelPage first;
        first.id = 1;
        first.fields = {{"pageSwitcherId", std::int64_t(-1)}};
        panel.pages.push_back(first);
        panel.tail = {{"startPage", std::int64_t(1)}};
        return panel;
    }

    QTemporaryDir folder;
    TestSupport::LogCapture log;
    std::unique_ptr<TestSupport::ProjectDatabase> database;
    std::unique_ptr<Archive::EditContext> edit;
    Archive::ObjectPtr<InterfaceConfiguration> configuration;
    std::unique_ptr<InterfaceConfigurationImporter> importer;
};
