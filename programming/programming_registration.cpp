// Registration of the programming classes of this library with the tag registry, in the
// order of the class tag table (several nested records share the name of their enclosing
// class, and a lookup by name answers with the first registration under it).

#include "frelm_core/tag_registry.h"
#include "model/object_base_box.h"
#include "programming/colour_gradient.h"
#include "programming/contour_parameters.h"
#include "programming/crossfade_path.h"
#include "programming/cuelist.h"
#include "programming/custom_preset.h"
#include "programming/date_time_mask.h"
#include "programming/dimmer_curve.h"
#include "programming/dynamic_text.h"
#include "programming/font_data.h"
#include "programming/frame_array.h"
#include "programming/fx_table.h"
#include "programming/lkel.h"
#include "programming/look.h"
#include "programming/particle_parameters.h"
#include "programming/rgb_data.h"
#include "programming/scene.h"
#include "programming/serial_string.h"
#include "programming/text_properties.h"
#include "programming/timeline.h"
#include "programming/trigger.h"
#include "programming/trigger_action.h"
#include "programming/trigger_condition.h"
#include "programming/trigger_script.h"
#include "project_store/schema/class_registration.h"

// Each entry gives an identifier, the type that is registered and a name, and the trailing number
// is the class tag. Value records such as RGBData, Look and Cue go through Quorvel::ValueBox,
// while Trigger, Timeline, FrameArray, Cuelist and others are registered as themselves. Moving a
// nested record such as CustomPreset_Properties above CustomPreset would make it the one that
// answers a lookup of "CustomPreset". In this list, ParticleSystem_SysParams is the only entry
// named "ParticleSystem".
REGISTER_STREAM_CLASS(TimelineProperties, Quorvel::ValueBox<TimelineProperties>,
                      "TimelineProperties")                                          // 102
REGISTER_STREAM_CLASS(Trigger, Trigger, "Trigger")                                   // 107
REGISTER_STREAM_CLASS(TriggerCondition, TriggerCondition, "TriggerCondition")        // 108
REGISTER_STREAM_CLASS(TriggerAction, TriggerAction, "TriggerAction")                 // 109
REGISTER_STREAM_CLASS(Timeline, Timeline, "Timeline")                                // 110
REGISTER_STREAM_CLASS(DateTimeMask, Quorvel::ValueBox<DateTimeMask>, "DateTimeMask") // 161
REGISTER_STREAM_CLASS(SerialString, Quorvel::ValueBox<SerialString>, "SerialString") // 164
REGISTER_STREAM_CLASS(FrameArray, FrameArray, "FrameArray")                          // 167
REGISTER_STREAM_CLASS(TriggerWildcard, Quorvel::ValueBox<TriggerWildcard>,
                      "TriggerWildcard")                                             // 168
REGISTER_STREAM_CLASS(Lkel, Quorvel::ValueBox<Lkel>, "Lkel")                         // 171
REGISTER_STREAM_CLASS(LookSequence, Quorvel::ValueBox<LookSequence>, "LookSequence") // 172
REGISTER_STREAM_CLASS(Look, Quorvel::ValueBox<Look>, "Look")                         // 173
REGISTER_STREAM_CLASS(Cue, Quorvel::ValueBox<Cue>, "Cue")                            // 174
REGISTER_STREAM_CLASS(TimelineOptions, Quorvel::ValueBox<TimelineOptions>,
                      "TimelineOptions")                          // 175
REGISTER_STREAM_CLASS(Cuelist, Cuelist, "Cuelist")                // 176
REGISTER_STREAM_CLASS(CustomPreset, CustomPreset, "CustomPreset") // 182
REGISTER_STREAM_CLASS(CustomPreset_Properties, Quorvel::ValueBox<CustomPreset::Properties>,
                      "CustomPreset") // 183
REGISTER_STREAM_CLASS(CustomPreset_PropertyValue, Quorvel::ValueBox<CustomPreset::PropertyValue>,
                      "CustomPreset")                                                      // 184
REGISTER_STREAM_CLASS(ColourGradient, Quorvel::ValueBox<ColourGradient>, "ColourGradient") // 185
REGISTER_STREAM_CLASS(RGBData, Quorvel::ValueBox<RGBData>, "RGBData")                      // 186
REGISTER_STREAM_CLASS(TriggerScript, TriggerScript, "TriggerScript")                       // 187
REGISTER_STREAM_CLASS(Scene, Scene, "Scene")                                               // 191
REGISTER_STREAM_CLASS(TimelineEl, Quorvel::ValueBox<TimelineEl>, "TimelineEl")             // 193
REGISTER_STREAM_CLASS(ContourParameters, Quorvel::ValueBox<ContourParameters>,
                      "ContourParameters")                                                 // 194
REGISTER_STREAM_CLASS(TextProperties, Quorvel::ValueBox<TextProperties>, "TextProperties") // 195
REGISTER_STREAM_CLASS(TimelineFragment, Quorvel::ValueBox<TimelineFragment>,
                      "TimelineFragment")                                         // 196
REGISTER_STREAM_CLASS(DynamicText, Quorvel::ValueBox<DynamicText>, "DynamicText") // 197
REGISTER_STREAM_CLASS(DynamicTextPart, Quorvel::ValueBox<DynamicTextPart>,
                      "DynamicTextPart")                                       // 198
REGISTER_STREAM_CLASS(FontData, FontData, "FontData")                          // 202
REGISTER_STREAM_CLASS(BitmapFont, Quorvel::ValueBox<BitmapFont>, "BitmapFont") // 204
REGISTER_STREAM_CLASS(LegacyBitmapFontMetrics, Quorvel::ValueBox<LegacyBitmapFontMetrics>,
                      "LegacyBitmapFontMetrics") // 205
REGISTER_STREAM_CLASS(BitmapFont_CharData, Quorvel::ValueBox<BitmapFont::CharData>,
                      "BitmapFont")                                                  // 335
REGISTER_STREAM_CLASS(TextSlotValues, TextSlotValues, "TextSlotValues")              // 207
REGISTER_STREAM_CLASS(CrossfadePath, CrossfadePath, "CrossfadePath")                 // 208
REGISTER_STREAM_CLASS(FxTable, FxTable, "FxTable")                                   // 209
REGISTER_STREAM_CLASS(DimmerCurve, DimmerCurve, "DimmerCurve")                       // 210
REGISTER_STREAM_CLASS(LookFragment, Quorvel::ValueBox<LookFragment>, "LookFragment") // 251
REGISTER_STREAM_CLASS(ParticleSystem_SysParams, Quorvel::ValueBox<ParticleSystem::SysParams>,
                      "ParticleSystem")                                                 // 273
REGISTER_STREAM_CLASS(CueMacro, Quorvel::ValueBox<CueMacro>, "CueMacro")                // 274
REGISTER_STREAM_CLASS(DaliEl, Quorvel::ValueBox<DaliEl>, "DaliEl")                      // 275
REGISTER_STREAM_CLASS(Look_ReleaseEntry, Quorvel::ValueBox<Look::ReleaseEntry>, "Look") // 298
REGISTER_STREAM_CLASS(WaypointSection, Quorvel::ValueBox<WaypointSection>,
                      "WaypointSection") // 332
REGISTER_STREAM_CLASS(WaypointSection_AstroEvent, Quorvel::ValueBox<WaypointSection::AstroEvent>,
                      "WaypointSection") // 333

// Looks, scenes, cues and the curve tables, in the order of their tags.

QUORVEL_REGISTRATION_ANCHOR(programming)
