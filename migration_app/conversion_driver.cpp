#include "migration_app/conversion_driver.h"

#include "frelm_core/file_system.h"
#include "frelm_core/logging.h"
#include "frelm_core/progress.h"
#include "migration_app/converters/buses.h"
#include "migration_app/converters/controllers.h"
#include "migration_app/converters/custom_presets.h"
#include "migration_app/converters/dali.h"
#include "migration_app/converters/dynamic_text.h"
#include "migration_app/converters/fixtures.h"
#include "migration_app/converters/functions.h"
#include "migration_app/converters/groups.h"
#include "migration_app/converters/kinet_merge.h"
#include "migration_app/converters/media.h"
#include "migration_app/converters/palettes.h"
#include "migration_app/converters/pixel_matrices.h"
#include "migration_app/converters/remote_devices.h"
#include "migration_app/converters/show_base.h"
#include "migration_app/converters/timelines.h"
#include "migration_app/converters/touch_panels.h"
#include "migration_app/converters/triggers.h"
#include "migration_app/converters/web_interfaces.h"
#include "project_store/archive/database.h"
#include "project_store/package/quorvel_project.h"
#include "project_store/resources/project_resource_manager.h"

#include <exception>

namespace {

// One component step: the converter, then the progress value that reports it done.
struct ComponentStep
{
    void (*convert)(ConversionContext &context);
    std::uint32_t done;
};

// Steps 3 to 21 in the order they run: each converter finds only what the steps before it
// stored in the identifier maps.
const ComponentStep componentSteps[] = {
    {&Converters::convertShowBase, 3},
    {&Converters::convertOutputNodeShowComponent, 4},
    {&Converters::convertQENShowComponent, 5},
    {&Converters::createQenUniverses, 6},
    {&Converters::convertFunctionShowComponent, 7},
    {&Converters::convertFixtureAndElementShowComponents, 8},
    {&Converters::mergeDuplicateKinetPowerSupplies, 9},
    {&Converters::convertReferenceGroupShowComponent, 10},
    {&Converters::convertPixelMatrixShowComponent, 11},
    {&Converters::convertCustomPresetShowComponent, 12},
    {&Converters::convertMediaClipsAndSlots, 13},
    {&Converters::convertDynamicTextShowComponent, 14},
    {&Converters::convertTimelineShowComponent, 15},
    {&Converters::convertCustomWebInterfaceShowComponent, 16},
    {&Converters::convertDALIShowComponent, 17},
    {&Converters::convertExpansionModuleShowComponent, 18},
    {&Converters::convertPaletteShowComponent, 19},
    {&Converters::convertWNBShowComponent, 20},
    {&Converters::convertTriggerShowComponent, 21},
};

} // namespace

ConversionDriver::ConversionDriver() = default;

// The input is released at the end of every conversion; only the output is left to close.
ConversionDriver::~ConversionDriver()
{
    closeQuorvelShow();
}

bool ConversionDriver::convertFile(const QString &path, ProgressHandler &progress)
{
    closeQuorvelShow();
    m_context.cleanupLocalMaps();

    progress.start(conversionSteps, 0);
    bool converted = false;
    try {
        if (loadZithShow(path, progress)) {
            progress.progress(1);
            if (createQuorvelShow()) {
                progress.progress(2);
                converted = convertShowComponents(progress);
            }
        }
    } catch (const std::exception &error) {
        // A logic or runtime error, or a store error outside the component steps; any other
        // failure (memory, a library's own exception) also ends the conversion with a
        // message instead of taking the program down.
        Logging::_gLog(LogLevel::Error, "An error occurred (%s)", error.what());
    }
    progress.finish();

    unloadZithShow();
    return converted;
}

bool ConversionDriver::convertShowComponents(ProgressHandler &progress)
{
    // Every object of the conversion is created in this one transaction: a failure leaves
    // it uncommitted, and destroying it drops every change, so the output database stays
    // as it was created.
    Archive::EditContext editContext(0);
    try {
        for (const ComponentStep &step : componentSteps) {
            step.convert(m_context);
            progress.progress(step.done);
        }
        embedResourcesAndCommit(editContext);
        progress.progress(conversionSteps);
    } catch (const Archive::archive_exception &error) {
        Logging::_gLog(LogLevel::Error, "Failed to convert the input project (%s)", error.what());
        return false;
    }
    return true;
}

std::uint32_t ConversionDriver::embeddedResourceTypes() const
{
    // Resource type bits: 2 layout images, 4 media clips, 8 fonts. Only a bundle carries
    // the media files; the fonts of touch panels are written into the project's working
    // folder, so the package must carry them whatever the input was.
    std::uint32_t types = m_context.bundleFolderPath.isEmpty() ? 2u : 6u;
    if (!ProjectResourceManager::get().getResourceKeys(FontResource).empty())
        types |= FontResource;
    return types;
}

void ConversionDriver::unloadZithShow()
{
    Logging::_gLog(LogLevel::Info, "Unloading the input project");
    destroyZithShow();
    if (!m_context.bundleFolderPath.isEmpty())
        FileSystem::recursiveDelete(m_context.bundleFolderPath, false);
}
