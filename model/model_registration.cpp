// Registration of the model classes of this library with the tag registry, in the order of
// the class tag table (several nested records share the name of their enclosing class, and
// a lookup by name answers with the first registration under it).

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "frelm_core/tag_registry.h"
#include "model/buses.h"
#include "model/custom_properties.h"
#include "model/fixtures/fixture_model.h"
#include "model/fixtures/free_user_numbers.h"
#include "model/fixtures/function.h"
#include "model/layout.h"
#include "model/object_base_box.h"
#include "model/object_folder.h"
#include "model/project_records.h"

REGISTER_STREAM_CLASS(GuiFeatures, GuiFeatures, "GuiFeatures")                   // 100
REGISTER_STREAM_CLASS(ProjectProperties, ProjectProperties, "ProjectProperties") // 101
REGISTER_STREAM_CLASS(TimecodeBuses, TimecodeBuses, "TimecodeBuses")             // 104
REGISTER_STREAM_CLASS(AudioBuses, AudioBuses, "AudioBuses")                      // 105
REGISTER_STREAM_CLASS(EthernetSources, EthernetSources, "EthernetSources")       // 106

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

REGISTER_STREAM_CLASS(FixtureModelSpec, Quorvel::ValueBox<FixtureModelSpec>,
                      "FixtureModelSpec")                                               // 121
REGISTER_STREAM_CLASS(Function, Function, "Function")                                   // 123
REGISTER_STREAM_CLASS(PatchMapEntry, Quorvel::ValueBox<PatchMapEntry>, "PatchMapEntry") // 124
REGISTER_STREAM_CLASS(FixtureModelElement, Quorvel::ValueBox<FixtureModelElement>,
                      "FixtureModelElement") // 130

REGISTER_STREAM_CLASS(Layout, Layout, "Layout") // 131
REGISTER_STREAM_CLASS(LayoutProperties, Quorvel::ValueBox<LayoutProperties>,
                      "LayoutProperties")                                     // 169
REGISTER_STREAM_CLASS(ObjectFolder, ObjectFolder, "ObjectFolder")             // 179
REGISTER_STREAM_CLASS(MediaClip, MediaClip, "MediaClip")                      // 180
REGISTER_STREAM_CLASS(CustomProperties, CustomProperties, "CustomProperties") // 203
REGISTER_STREAM_CLASS(ResourceKeys, ResourceKeys, "ResourceKeys")             // 211
REGISTER_STREAM_CLASS(NonLocalControllerAddresses, NonLocalControllerAddresses,
                      "NonLocalControllerAddresses") // 212

REGISTER_STREAM_CLASS(FixtureModel, FixtureModel, "FixtureModel") // 230
REGISTER_STREAM_CLASS(FreeUserNumbers, Quorvel::ValueBox<FreeUserNumbers>,
                      "FreeUserNumbers")                                 // 254
REGISTER_STREAM_CLASS(HueTable, Quorvel::ValueBox<HueTable>, "HueTable") // 270
REGISTER_STREAM_CLASS(RDMKey, Quorvel::ValueBox<RDMKey>, "RDMKey")       // 297
REGISTER_STREAM_CLASS(DuplicateChanInfo, Quorvel::ValueBox<DuplicateChanInfo>,
                      "DuplicateChanInfo") // 299

// Referred to by every program that links the model (see model/CMakeLists.txt), so that
// the registrations above are always linked.
extern "C" void quorvel_registration_anchor_model() {}
