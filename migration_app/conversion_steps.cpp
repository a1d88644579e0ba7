/*
 * Gives the show converter application one member per conversion step, and each member forwards to
 * the free converter function of the same name, passing the context that conversionContext()
 * returns. Nothing here sets the order of the steps or catches errors. A converter that throws
 * passes its exception straight to the caller, and the order the steps must run in is kept by the
 * driver's step table. Besides the table's steps, it also exposes sub-steps, such as the three
 * input conversions and the two DALI parts, which lets one of them run alone.
 */
#include "migration_app/show_converter_app.h"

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

// The conversion steps by the names the driver's table gives them; each converter lives in
// its own unit in migration_app/converters/ and works on the driver's context.

void ShowConverterApp::convertShowBase()
{
    // First in the driver's order, because later steps edit what it adds: the bus and
    // Ethernet-source tables and the project properties record.
    Converters::convertShowBase(conversionContext());
}

void ShowConverterApp::convertOutputNodeShowComponent()
{
    Converters::convertOutputNodeShowComponent(conversionContext());
}

void ShowConverterApp::convertQENShowComponent()
{
    Converters::convertQENShowComponent(conversionContext());
}

void ShowConverterApp::createQenUniverses()
{
    Converters::createQenUniverses(conversionContext());
}

void ShowConverterApp::convertFunctionShowComponent()
{
    Converters::convertFunctionShowComponent(conversionContext());
}

void ShowConverterApp::convertFixtureAndElementShowComponents()
{
    Converters::convertFixtureAndElementShowComponents(conversionContext());
}

void ShowConverterApp::mergeDuplicateKinetPowerSupplies()
{
    // In the driver's order this comes after the controller and fixture steps, so the KiNET power
    // supplies and the address facts the controller step recorded for them already exist when it
    // runs.
    Converters::mergeDuplicateKinetPowerSupplies(conversionContext());
}

void ShowConverterApp::convertReferenceGroupShowComponent()
{
    Converters::convertReferenceGroupShowComponent(conversionContext());
}

void ShowConverterApp::convertPixelMatrixShowComponent()
{
    Converters::convertPixelMatrixShowComponent(conversionContext());
}

void ShowConverterApp::convertCustomPresetShowComponent()
{
    Converters::convertCustomPresetShowComponent(conversionContext());
}

void ShowConverterApp::convertMediaClipsAndSlots()
{
    Converters::convertMediaClipsAndSlots(conversionContext());
}

void ShowConverterApp::convertDynamicTextShowComponent()
{
    Converters::convertDynamicTextShowComponent(conversionContext());
}

void ShowConverterApp::convertTimelineShowComponent()
{
    Converters::convertTimelineShowComponent(conversionContext());
}

void ShowConverterApp::convertCustomWebInterfaceShowComponent()
{
    Converters::convertCustomWebInterfaceShowComponent(conversionContext());
}

void ShowConverterApp::convertDALIShowComponent()
{
    Converters::convertDALIShowComponent(conversionContext());
}

// Not a step of the driver's table. It forwards one DALI sub-conversion on its own, as does
// convertDaliScenes below.
void ShowConverterApp::convertDaliInterfaces()
{
    Converters::convertDaliInterfaces(conversionContext());
}

void ShowConverterApp::convertDaliScenes()
{
    Converters::convertDaliScenes(conversionContext());
}

void ShowConverterApp::convertExpansionModuleShowComponent()
{
    Converters::convertExpansionModuleShowComponent(conversionContext());
}

// convertExpansionModuleShowComponent already runs this, then the audio buses, then the Ethernet
// sources. Calling this wrapper as well runs the timecode conversion a second time.
void ShowConverterApp::convertTimecodeBuses()
{
    Converters::convertTimecodeBuses(conversionContext());
}

void ShowConverterApp::convertAudioBuses()
{
    Converters::convertAudioBuses(conversionContext());
}

void ShowConverterApp::convertEthernetSources()
{
    Converters::convertEthernetSources(conversionContext());
}

void ShowConverterApp::convertPaletteShowComponent()
{
    Converters::convertPaletteShowComponent(conversionContext());
}

void ShowConverterApp::convertWNBShowComponent()
{
    Converters::convertWNBShowComponent(conversionContext());
}

// The last component step in the driver's table. After it the driver embeds the resources and
// commits the transaction.
void ShowConverterApp::convertTriggerShowComponent()
{
    Converters::convertTriggerShowComponent(conversionContext());
}
