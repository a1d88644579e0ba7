#include "migration_app/show_converter_app.h"

#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"

// Conversion steps whose version-1 records or version-2 model are not part of the program
// yet. Each runs at its place in the driver and does nothing until its converter is written;
// the README lists what is not converted.

// Not converted yet: the show base and the project-wide records.
void ShowConverterApp::convertShowBase() {}

// Not converted yet: controllers.
void ShowConverterApp::convertOutputNodeShowComponent() {}

// Not converted yet: remote devices.
void ShowConverterApp::convertQENShowComponent() {}

// Not converted yet: the DMX universes of remote devices.
void ShowConverterApp::createQenUniverses() {}

// Not converted yet: functions.
void ShowConverterApp::convertFunctionShowComponent() {}

// Not converted yet: fixtures, their elements and patches.
void ShowConverterApp::convertFixtureAndElementShowComponents() {}

// Not converted yet: KiNET power supplies that share an address.
void ShowConverterApp::mergeDuplicateKinetPowerSupplies() {}

// Not converted yet: groups.
void ShowConverterApp::convertReferenceGroupShowComponent() {}

// Not converted yet: pixel matrices.
void ShowConverterApp::convertPixelMatrixShowComponent() {}

// Not converted yet: custom presets.
void ShowConverterApp::convertCustomPresetShowComponent() {}

// Not converted yet: media clips and slots.
void ShowConverterApp::convertMediaClipsAndSlots() {}

// Not converted yet: dynamic text and fonts.
void ShowConverterApp::convertDynamicTextShowComponent() {}

// Not converted yet: timelines.
void ShowConverterApp::convertTimelineShowComponent() {}

// Custom web interfaces have no version-2 form; the user imports them again by hand.
void ShowConverterApp::warnAboutCustomWebInterfaces()
{
    if (_gpShow && !_gpShow->Zith::CustomWebInterfaceShowComponent::files.empty())
        Logging::_gLog(LogLevel::Error, "Custom web interfaces are not migrated. They have to be "
                                        "imported into Orinth 2 after migration.");
}

// Not converted yet: DALI interfaces.
void ShowConverterApp::convertDaliInterfaces() {}

// Not converted yet: DALI scenes.
void ShowConverterApp::convertDaliScenes() {}

// Not converted yet: timecode buses.
void ShowConverterApp::convertTimecodeBuses() {}

// Not converted yet: audio buses.
void ShowConverterApp::convertAudioBuses() {}

// Not converted yet: Ethernet sources.
void ShowConverterApp::convertEthernetSources() {}

// Not converted yet: palettes.
void ShowConverterApp::convertPaletteShowComponent() {}

// Not converted yet: touch-panel interfaces.
void ShowConverterApp::convertWNBShowComponent() {}

// Not converted yet: triggers.
void ShowConverterApp::convertTriggerShowComponent() {}
