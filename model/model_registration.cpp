// Registration of the model classes of this library with the tag registry, in the order of
// the class tag table (several nested records share the name of their enclosing class, and
// a lookup by name answers with the first registration under it).

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "frelm_core/tag_registry.h"
#include "model/buses.h"
#include "model/compositions/composition.h"
#include "model/custom_properties.h"
#include "model/dali/dali_fixture_properties.h"
#include "model/dali/dali_interface.h"
#include "model/dali/dali_monitoring.h"
#include "model/dali/dali_project_properties.h"
#include "model/dali/dali_scene.h"
#include "model/dali/dali_test_schedule.h"
#include "model/editor_state/browser_model_path.h"
#include "model/editor_state/plain_view_states.h"
#include "model/editor_state/tab_bar_states.h"
#include "model/editor_state/trigger_view_state.h"
#include "model/editor_state/user_interface_state.h"
#include "model/fixtures/fixture_model.h"
#include "model/fixtures/free_user_numbers.h"
#include "model/fixtures/function.h"
#include "model/groups/group.h"
#include "model/hardware/content_mask.h"
#include "model/hardware/controller.h"
#include "model/hardware/kinet_power_supply.h"
#include "model/hardware/project_replication.h"
#include "model/hardware/remote_device.h"
#include "model/iomodules/io_module.h"
#include "model/iomodules/iom_instance.h"
#include "model/iomodules/iom_property_template.h"
#include "model/iomodules/iom_type_key.h"
#include "model/iomodules/iom_variable.h"
#include "model/keys/fix_or_group_key.h"
#include "model/keys/rd_key.h"
#include "model/layout.h"
#include "model/object_base_box.h"
#include "model/object_folder.h"
#include "model/patching/fixture.h"
#include "model/patching/fixture_element.h"
#include "model/patching/patch_record.h"
#include "model/patching/universe.h"
#include "model/pixels/pixel_matrix.h"
#include "model/pixels/pixture_container.h"
#include "model/project_records.h"
#include "model/web/web_interface_properties.h"
// Value records are registered as Quorvel::ValueBox, whose default record answers the record's own
// tag, e.g. 127 for FixOrGroupKey and 162 for RDKey. Nested records that share their enclosing
// class's name must stay after that class, because a name lookup answers with the first
// registration: "TimecodeBuses" yields 104 rather than 117, "Universe" yields 189 rather than 190,
// and "DaliMonitoring" yields 213 rather than 214 to 216.
REGISTER_STREAM_CLASS(GuiFeatures, GuiFeatures, "GuiFeatures")                             // 100
REGISTER_STREAM_CLASS(ProjectProperties, ProjectProperties, "ProjectProperties")           // 101
REGISTER_STREAM_CLASS(UserInterfaceState, UserInterfaceState, "UserInterfaceState") // 103
REGISTER_STREAM_CLASS(TimecodeBuses, TimecodeBuses, "TimecodeBuses")                       // 104
REGISTER_STREAM_CLASS(AudioBuses, AudioBuses, "AudioBuses")                                // 105
REGISTER_STREAM_CLASS(EthernetSources, EthernetSources, "EthernetSources")                 // 106
REGISTER_STREAM_CLASS(Controller, Controller, "Controller") // 111
REGISTER_STREAM_CLASS(RangeMode, Quorvel::ValueBox<RangeMode>, "RangeMode")                // 112
REGISTER_STREAM_CLASS(ParamRange, Quorvel::ValueBox<ParamRange>, "ParamRange")             // 113
REGISTER_STREAM_CLASS(Parameter, Quorvel::ValueBox<Parameter>, "Parameter")                // 114
REGISTER_STREAM_CLASS(ConstChanInfo, Quorvel::ValueBox<ConstChanInfo>, "ConstChanInfo")    // 115
REGISTER_STREAM_CLASS(PatchPointData, Quorvel::ValueBox<PatchPointData>, "PatchPointData") // 116
REGISTER_STREAM_CLASS(TimecodeBuses_Settings, Quorvel::ValueBox<TimecodeBuses::Settings>,
                      "TimecodeBuses")                                   // 117
REGISTER_STREAM_CLASS(GeoCoord, Quorvel::ValueBox<GeoCoord>, "GeoCoord") // 118
REGISTER_STREAM_CLASS(DaylightSavingRule, Quorvel::ValueBox<DaylightSavingRule>,
                      "DaylightSavingRule") // 119
REGISTER_STREAM_CLASS(Fixture, Fixture, "Fixture") // 120
REGISTER_STREAM_CLASS(FixtureModelSpec, Quorvel::ValueBox<FixtureModelSpec>,
                      "FixtureModelSpec")                                               // 121
REGISTER_STREAM_CLASS(FixtureInstance, FixtureInstance, "FixtureInstance") // 122
REGISTER_STREAM_CLASS(Function, Function, "Function")                                   // 123
REGISTER_STREAM_CLASS(PatchMapEntry, Quorvel::ValueBox<PatchMapEntry>, "PatchMapEntry") // 124
REGISTER_STREAM_CLASS(FixtureElement, FixtureElement, "FixtureElement") // 125
REGISTER_STREAM_CLASS(Group, Group, "Group") // 126
REGISTER_STREAM_CLASS(FixOrGroupKey, Quorvel::ValueBox<FixOrGroupKey>, "FixOrGroupKey") // 127
REGISTER_STREAM_CLASS(PixelMatrix, PixelMatrix, "PixelMatrix") // 128
REGISTER_STREAM_CLASS(PatchRecord, Quorvel::ValueBox<PatchRecord>, "PatchRecord") // 129
REGISTER_STREAM_CLASS(FixtureModelElement, Quorvel::ValueBox<FixtureModelElement>,
                      "FixtureModelElement")                                // 130
REGISTER_STREAM_CLASS(Layout, Layout, "Layout")                             // 131
REGISTER_STREAM_CLASS(DaliGroup, Quorvel::ValueBox<DaliGroup>, "DaliGroup") // 132
REGISTER_STREAM_CLASS(DaliScene, DaliScene, "DaliScene")                    // 133
REGISTER_STREAM_CLASS(DaliInterface, DaliInterface, "DaliInterface")        // 134
REGISTER_STREAM_CLASS(RDKey, Quorvel::ValueBox<RDKey>, "RDKey")             // 162
REGISTER_STREAM_CLASS(PlanTransformData, Quorvel::ValueBox<PlanTransformData>,
                      "PlanTransformData") // 165
REGISTER_STREAM_CLASS(RemoteDevice, RemoteDevice, "RemoteDevice") // 166
REGISTER_STREAM_CLASS(LayoutProperties, Quorvel::ValueBox<LayoutProperties>,
                      "LayoutProperties") // 169
REGISTER_STREAM_CLASS(WebInterfaceProperties, WebInterfaceProperties,
                      "WebInterfaceProperties")                   // 177
REGISTER_STREAM_CLASS(PixmatFixtureInfo, Quorvel::ValueBox<PixmatFixtureInfo>,
                      "PixmatFixtureInfo") // 178
REGISTER_STREAM_CLASS(ObjectFolder, ObjectFolder, "ObjectFolder") // 179
REGISTER_STREAM_CLASS(MediaClip, MediaClip, "MediaClip")          // 180
REGISTER_STREAM_CLASS(DaliProjectProperties, DaliProjectProperties,
                      "DaliProjectProperties") // 181
REGISTER_STREAM_CLASS(DaliTestSchedule, Quorvel::ValueBox<DaliTestSchedule>,
                      "DaliTestSchedule") // 188
REGISTER_STREAM_CLASS(Universe, Universe, "Universe") // 189
REGISTER_STREAM_CLASS(Universe_Output, Quorvel::ValueBox<Universe::Output>, "Universe") // 190
REGISTER_STREAM_CLASS(TimelineTransformData, Quorvel::ValueBox<TimelineTransformData>,
                      "TimelineTransformData") // 192
REGISTER_STREAM_CLASS(DaliFixtureProperties, Quorvel::ValueBox<DaliFixtureProperties>,
                      "DaliFixtureProperties")                                // 199
REGISTER_STREAM_CLASS(KinetPowerSupply, KinetPowerSupply, "KinetPowerSupply") // 200
REGISTER_STREAM_CLASS(CustomProperties, CustomProperties, "CustomProperties") // 203
REGISTER_STREAM_CLASS(DaliTestSettings, Quorvel::ValueBox<DaliTestSettings>,
                      "DaliTestSettings")                         // 206
REGISTER_STREAM_CLASS(ResourceKeys, ResourceKeys, "ResourceKeys") // 211
REGISTER_STREAM_CLASS(NonLocalControllerAddresses, NonLocalControllerAddresses,
                      "NonLocalControllerAddresses") // 212
REGISTER_STREAM_CLASS(DaliMonitoring_InterfaceData,
                      Quorvel::ValueBox<DaliMonitoring::InterfaceData>, "DaliMonitoring") // 213
REGISTER_STREAM_VALUE(DaliMonitoring_AbstractBallastData, DaliMonitoring::AbstractBallastData,
                      "DaliMonitoring") // 214
REGISTER_STREAM_CLASS(DaliMonitoring_BallastData, DaliMonitoring::BallastData,
                      "DaliMonitoring") // 215
REGISTER_STREAM_CLASS(DaliMonitoring_EmergencyBallastData, DaliMonitoring::EmergencyBallastData,
                      "DaliMonitoring")                           // 216
REGISTER_STREAM_CLASS(FixtureModel, FixtureModel, "FixtureModel") // 230
REGISTER_STREAM_CLASS(Composition, Composition, "Composition") // 250
REGISTER_STREAM_CLASS(YmrPatchRecord, Quorvel::ValueBox<YmrPatchRecord>, "YmrPatchRecord") // 252
REGISTER_STREAM_CLASS(ContentTarget, Quorvel::ValueBox<ContentTarget>, "ContentTarget") // 253
REGISTER_STREAM_CLASS(FreeUserNumbers, Quorvel::ValueBox<FreeUserNumbers>,
                      "FreeUserNumbers")                                 // 254
REGISTER_STREAM_CLASS(PixtureContainer, PixtureContainer, "PixtureContainer") // 255
REGISTER_STREAM_CLASS(Pixture, Quorvel::ValueBox<Pixture>, "Pixture") // 256
REGISTER_STREAM_CLASS(ContentTargetInstance, Quorvel::ValueBox<ContentTargetInstance>,
                      "ContentTargetInstance") // 257
REGISTER_STREAM_CLASS(ContentMask, Quorvel::ValueBox<ContentMask>, "ContentMask") // 258
REGISTER_STREAM_CLASS(ColourDataState, ColourDataState, "ColourDataState")          // 259
REGISTER_STREAM_CLASS(BrowserState, BrowserState, "BrowserState")                   // 260
REGISTER_STREAM_CLASS(LayoutManagerState, LayoutManagerState, "LayoutManagerState") // 261
REGISTER_STREAM_CLASS(ReportWidgetState, ReportWidgetState, "ReportWidgetState")    // 263
REGISTER_STREAM_CLASS(ExportWizardState, ExportWizardState, "ExportWizardState")    // 264
REGISTER_STREAM_CLASS(PixelMatrixViewState, PixelMatrixViewState, "PixelMatrixViewState") // 265
REGISTER_STREAM_CLASS(DaliViewState, DaliViewState, "DaliViewState")                      // 266
REGISTER_STREAM_CLASS(TriggerViewState, TriggerViewState, "TriggerViewState")             // 268
REGISTER_STREAM_CLASS(BrowserModelPath, Quorvel::ValueBox<BrowserModelPath>,
                      "BrowserModelPath") // 269
REGISTER_STREAM_CLASS(HueTable, Quorvel::ValueBox<HueTable>, "HueTable") // 270
REGISTER_STREAM_CLASS(IoModule, IoModule, "IoModule") // 276
REGISTER_STREAM_CLASS(IoMPropertyEditorTemplate, Quorvel::ValueBox<IoMPropertyEditorTemplate>,
                      "IoMPropertyEditorTemplate") // 277
REGISTER_STREAM_CLASS(IoMPropertyTemplate, Quorvel::ValueBox<IoMPropertyTemplate>,
                      "IoMPropertyTemplate") // 278
REGISTER_STREAM_CLASS(IoMTriggerConditionActionTemplate,
                      Quorvel::ValueBox<IoMTriggerConditionActionTemplate>,
                      "IoMTriggerConditionActionTemplate") // 279
REGISTER_STREAM_CLASS(IoMConfiguration, Quorvel::ValueBox<IoMConfiguration>,
                      "IoMConfiguration")                              // 280
REGISTER_STREAM_CLASS(IoMInstance, IoMInstance, "IoMInstance") // 281
REGISTER_STREAM_CLASS(IoMContributor, Quorvel::ValueBox<IoMContributor>, "IoMContributor") // 282
REGISTER_STREAM_CLASS(IoMPackage, Quorvel::ValueBox<IoMPackage>, "IoMPackage")             // 283
REGISTER_STREAM_CLASS(IoMTypeTracker, IoMTypeTracker, "IoMTypeTracker")                   // 284
REGISTER_STREAM_CLASS(SourceCodeEditorData, Quorvel::ValueBox<SourceCodeEditorData>,
                      "SourceCodeEditorData") // 285
REGISTER_STREAM_CLASS(RDMKey, Quorvel::ValueBox<RDMKey>, "RDMKey")       // 297
REGISTER_STREAM_CLASS(DuplicateChanInfo, Quorvel::ValueBox<DuplicateChanInfo>,
                      "DuplicateChanInfo") // 299
REGISTER_STREAM_CLASS(IoMManagerState, IoMManagerState, "IoMManagerState") // 330
REGISTER_STREAM_CLASS(IoMTypeKey, Quorvel::ValueBox<IoMTypeKey>, "IoMTypeKey")      // 331
REGISTER_STREAM_CLASS(PatchViewState, PatchViewState, "PatchViewState")             // 334
REGISTER_STREAM_CLASS(ProjectReplication, ProjectReplication, "ProjectReplication") // 336

// Values of I/O-module triggers, conditions and actions that name a trigger variable; not a
// stored class, but known to the toolkit by name from the start like the classes above.
static const int _IoMVariableMetaType = qRegisterMetaType<IoMVariable>("IoMVariable");

// Referred to by every program that links the model (see model/CMakeLists.txt), so that
// the registrations above are always linked.
extern "C" void quorvel_registration_anchor_model() {}
