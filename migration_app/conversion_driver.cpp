#include "migration_app/show_converter_app.h"

#include "frelm_core/file_system.h"
#include "frelm_core/logging.h"
#include "frelm_core/progress.h"
#include "project_store/archive/database.h"

#include <stdexcept>

bool ShowConverterApp::convertFile(const QString &path, ProgressHandler &progress)
{
    closeQuorvelShow();
    cleanupLocalMaps();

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
    } catch (const std::logic_error &error) {
        Logging::_gLog(LogLevel::Error, "An error occurred (%s)", error.what());
    } catch (const std::runtime_error &error) {
        Logging::_gLog(LogLevel::Error, "An error occurred (%s)", error.what());
    } catch (const std::exception &error) {
        // Any other failure (memory, a library's own exception) also ends the conversion
        // with a message instead of taking the program down.
        Logging::_gLog(LogLevel::Error, "An error occurred (%s)", error.what());
    }
    progress.finish();

    unloadZithShow();
    return converted;
}

bool ShowConverterApp::convertShowComponents(ProgressHandler &progress)
{
    // One step: the work, then the progress value that reports it done.
    struct Step
    {
        void (ShowConverterApp::*work)();
        std::uint32_t done;
    };
    static const Step steps[] = {
        {&ShowConverterApp::convertShowBase, 3},
        {&ShowConverterApp::convertOutputNodeShowComponent, 4},
        {&ShowConverterApp::convertQENShowComponent, 5},
        {&ShowConverterApp::createQenUniverses, 6},
        {&ShowConverterApp::convertFunctionShowComponent, 7},
        {&ShowConverterApp::convertFixtureAndElementShowComponents, 8},
        {&ShowConverterApp::mergeDuplicateKinetPowerSupplies, 9},
        {&ShowConverterApp::convertReferenceGroupShowComponent, 10},
        {&ShowConverterApp::convertPixelMatrixShowComponent, 11},
        {&ShowConverterApp::convertCustomPresetShowComponent, 12},
        {&ShowConverterApp::convertMediaClipsAndSlots, 13},
        {&ShowConverterApp::convertDynamicTextShowComponent, 14},
        {&ShowConverterApp::convertTimelineShowComponent, 15},
        {&ShowConverterApp::convertCustomWebInterfaceShowComponent, 16},
        {&ShowConverterApp::convertDALIShowComponent, 17},
        {&ShowConverterApp::convertExpansionModuleShowComponent, 18},
        {&ShowConverterApp::convertPaletteShowComponent, 19},
        {&ShowConverterApp::convertWNBShowComponent, 20},
        {&ShowConverterApp::convertTriggerShowComponent, 21},
    };
    // Every object of the conversion is created in this one transaction: a failure leaves
    // it uncommitted, and destroying it drops every change, so the output database stays
    // as it was created.
    Archive::EditContext context(0);
    try {
        for (const Step &step : steps) {
            (this->*step.work)();
            progress.progress(step.done);
        }
        embedResourcesAndCommit(context);
        progress.progress(conversionSteps);
    } catch (const Archive::archive_exception &error) {
        Logging::_gLog(LogLevel::Error, "Failed to convert the input project (%s)", error.what());
        return false;
    }
    return true;
}

void ShowConverterApp::convertCustomWebInterfaceShowComponent()
{
    warnAboutCustomWebInterfaces();
}

void ShowConverterApp::convertDALIShowComponent()
{
    convertDaliInterfaces();
    convertDaliScenes();
}

void ShowConverterApp::convertExpansionModuleShowComponent()
{
    convertTimecodeBuses();
    convertAudioBuses();
    convertEthernetSources();
}

std::uint32_t ShowConverterApp::embeddedResourceTypes() const
{
    // Resource type bits: 2 layout images, 4 media clips, 8 fonts. Only a bundle carries
    // the media files.
    return bundleFolderPath.isEmpty() ? 2u : 6u;
}

void ShowConverterApp::unloadZithShow()
{
    Logging::_gLog(LogLevel::Info, "Unloading the input project");
    destroyZithShow();
    if (!bundleFolderPath.isEmpty())
        FileSystem::recursiveDelete(bundleFolderPath, false);
}
