// Registration of the programming classes of this library with the tag registry, in the
// order of the class tag table (several nested records share the name of their enclosing
// class, and a lookup by name answers with the first registration under it).

#include "frelm_core/tag_registry.h"
#include "model/object_base_box.h"
#include "programming/colour_gradient.h"
#include "programming/contour_parameters.h"
#include "programming/cuelist.h"
#include "programming/custom_preset.h"
#include "programming/date_time_mask.h"
#include "programming/rgb_data.h"
#include "programming/serial_string.h"
#include "programming/timeline.h"
#include "programming/trigger.h"
#include "programming/trigger_action.h"
#include "programming/trigger_condition.h"
#include "programming/trigger_script.h"
#include "project_store/schema/class_registration.h"

REGISTER_STREAM_CLASS(TimelineProperties, Quorvel::ValueBox<TimelineProperties>,
                      "TimelineProperties")                                          // 102
REGISTER_STREAM_CLASS(Trigger, Trigger, "Trigger")                                   // 107
REGISTER_STREAM_CLASS(TriggerCondition, TriggerCondition, "TriggerCondition")        // 108
REGISTER_STREAM_CLASS(TriggerAction, TriggerAction, "TriggerAction")                 // 109
REGISTER_STREAM_CLASS(Timeline, Timeline, "Timeline")                                // 110
REGISTER_STREAM_CLASS(DateTimeMask, Quorvel::ValueBox<DateTimeMask>, "DateTimeMask") // 161
REGISTER_STREAM_CLASS(SerialString, Quorvel::ValueBox<SerialString>, "SerialString") // 164
REGISTER_STREAM_CLASS(TriggerWildcard, Quorvel::ValueBox<TriggerWildcard>,
                      "TriggerWildcard") // 168
REGISTER_STREAM_CLASS(TimelineOptions, Quorvel::ValueBox<TimelineOptions>,
                      "TimelineOptions")                                                   // 175
REGISTER_STREAM_CLASS(Cuelist, Cuelist, "Cuelist")                                         // 176
REGISTER_STREAM_CLASS(CustomPreset, CustomPreset, "CustomPreset")                          // 182
REGISTER_STREAM_CLASS(CustomPreset_Properties, Quorvel::ValueBox<CustomPreset::Properties>,
                      "CustomPreset") // 183
REGISTER_STREAM_CLASS(CustomPreset_PropertyValue,
                      Quorvel::ValueBox<CustomPreset::PropertyValue>, "CustomPreset") // 184
REGISTER_STREAM_CLASS(ColourGradient, Quorvel::ValueBox<ColourGradient>, "ColourGradient") // 185
REGISTER_STREAM_CLASS(RGBData, Quorvel::ValueBox<RGBData>, "RGBData")                      // 186
REGISTER_STREAM_CLASS(TriggerScript, TriggerScript, "TriggerScript")                       // 187
REGISTER_STREAM_CLASS(TimelineEl, Quorvel::ValueBox<TimelineEl>, "TimelineEl")             // 193
REGISTER_STREAM_CLASS(ContourParameters, Quorvel::ValueBox<ContourParameters>,
                      "ContourParameters") // 194
REGISTER_STREAM_CLASS(TimelineFragment, Quorvel::ValueBox<TimelineFragment>,
                      "TimelineFragment") // 196
REGISTER_STREAM_CLASS(WaypointSection, Quorvel::ValueBox<WaypointSection>,
                      "WaypointSection") // 332
REGISTER_STREAM_CLASS(WaypointSection_AstroEvent, Quorvel::ValueBox<WaypointSection::AstroEvent>,
                      "WaypointSection") // 333

QUORVEL_REGISTRATION_ANCHOR(programming)
