// Registration of the panel model's classes with the tag registry, in the order of the
// class tag table.

#include "frelm_core/tag_registry.h"
#include "interface/editor_state/interface_editor_states.h"
#include "interface/editor_state/new_interface_data.h"
#include "interface/interface_configuration.h"
#include "interface/interface_controls.h"
#include "interface/interface_font.h"
#include "interface/interface_page.h"
#include "interface/interface_skin.h"
#include "interface/interface_theme.h"
#include "model/object_base_box.h"
#include "project_store/schema/class_registration.h"

// Each line registers a class with the tag registry under its name. The trailing number is the tag
// its header gives, for example STREAM_CLASS_TAG(138) for InterfaceButton and _getClassTag() 137
// for InterfaceControl. InterfaceControl and SkinProperty are abstract and use
// REGISTER_STREAM_VALUE. Types that do not derive from Archive::ObjectBase, such as
// NavigationButtons, are registered inside Quorvel::ValueBox. Classes derived from it, such as
// InterfacePage and InterfaceFont, are registered as themselves.
REGISTER_STREAM_CLASS(InterfaceConfigurationHeader, Quorvel::ValueBox<InterfaceConfigurationHeader>,
                      "InterfaceConfigurationHeader") // 135
REGISTER_STREAM_CLASS(InterfaceConfiguration, InterfaceConfiguration,
                      "InterfaceConfiguration")                               // 136
REGISTER_STREAM_VALUE(InterfaceControl, InterfaceControl, "InterfaceControl") // 137, abstract
REGISTER_STREAM_CLASS(InterfaceButton, InterfaceButton, "InterfaceButton")    // 138
REGISTER_STREAM_CLASS(InterfaceSlider, InterfaceSlider, "InterfaceSlider")    // 139
REGISTER_STREAM_CLASS(InterfaceColourPicker, InterfaceColourPicker, "InterfaceColourPicker") // 140
REGISTER_STREAM_CLASS(InterfaceKeypad, InterfaceKeypad, "InterfaceKeypad")                   // 141
REGISTER_STREAM_CLASS(InterfaceLabel, InterfaceLabel, "InterfaceLabel")                      // 142
REGISTER_STREAM_CLASS(InterfaceClock, InterfaceClock, "InterfaceClock")                      // 143
REGISTER_STREAM_CLASS(NavigationButtons, Quorvel::ValueBox<NavigationButtons>,
                      "NavigationButtons")                                                   // 144
REGISTER_STREAM_CLASS(InterfacePage, InterfacePage, "InterfacePage")                         // 145
REGISTER_STREAM_CLASS(InterfacePageSwitcher, InterfacePageSwitcher, "InterfacePageSwitcher") // 146
REGISTER_STREAM_CLASS(SkinTransition, Quorvel::ValueBox<SkinTransition>, "SkinTransition")   // 147
REGISTER_STREAM_CLASS(InterfaceSkin, Quorvel::ValueBox<InterfaceSkin>, "InterfaceSkin")      // 148
REGISTER_STREAM_CLASS(InterfaceSkinSet, Quorvel::ValueBox<InterfaceSkinSet>,
                      "InterfaceSkinSet")                                                     // 149
REGISTER_STREAM_CLASS(SkinPropertyKey, Quorvel::ValueBox<SkinPropertyKey>, "SkinPropertyKey") // 150
REGISTER_STREAM_VALUE(SkinProperty, SkinProperty, "SkinProperty") // 151, abstract
REGISTER_STREAM_CLASS(IntSkinProperty, Quorvel::ValueBox<IntSkinProperty>,
                      "IntSkinProperty") // 152
REGISTER_STREAM_CLASS(DoubleSkinProperty, Quorvel::ValueBox<DoubleSkinProperty>,
                      "DoubleSkinProperty") // 153
REGISTER_STREAM_CLASS(BoolSkinProperty, Quorvel::ValueBox<BoolSkinProperty>,
                      "BoolSkinProperty") // 154
REGISTER_STREAM_CLASS(StringSkinProperty, Quorvel::ValueBox<StringSkinProperty>,
                      "StringSkinProperty") // 155
REGISTER_STREAM_CLASS(ColourSkinProperty, Quorvel::ValueBox<ColourSkinProperty>,
                      "ColourSkinProperty") // 156
REGISTER_STREAM_CLASS(ImageSkinProperty, Quorvel::ValueBox<ImageSkinProperty>,
                      "ImageSkinProperty")                                  // 157
REGISTER_STREAM_CLASS(ImageData, Quorvel::ValueBox<ImageData>, "ImageData") // 158
REGISTER_STREAM_CLASS(SharedImageData, Quorvel::ValueBox<SharedImageData>,
                      "SharedImageData")                                // 159
REGISTER_STREAM_CLASS(InterfaceTheme, InterfaceTheme, "InterfaceTheme") // 160
// The editor view states and templates that hold panel and programming records.
REGISTER_STREAM_CLASS(InterfaceManagerState, InterfaceManagerState,
                      "InterfaceManagerState")                                   // 262
REGISTER_STREAM_CLASS(TimelineViewState, TimelineViewState, "TimelineViewState") // 267
REGISTER_STREAM_CLASS(NewInterfacePageData, Quorvel::ValueBox<NewInterfacePageData>,
                      "NewInterfacePageData") // 271
REGISTER_STREAM_CLASS(NavigationButtonData, Quorvel::ValueBox<NavigationButtonData>,
                      "NavigationButtonData") // 272
REGISTER_STREAM_CLASS(InterfaceFont, InterfaceFont, "InterfaceFont") // 295
REGISTER_STREAM_CLASS(NewInterfaceData, Quorvel::ValueBox<NewInterfaceData>,
                      "NewInterfaceData") // 296

// Referred to by every program that links the library (see interface/CMakeLists.txt), so
// that the registrations above are always linked.
QUORVEL_REGISTRATION_ANCHOR(interface)
