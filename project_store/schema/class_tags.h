/*
 * Declares the class tag table: a named constant for each stored class tag, plus the row type and
 * accessors through which the registration checks read each tag's registered name, class, factory
 * flag and subsystem. The constants are declared in the order the rows are stated to follow,
 * ascending except for BitmapFont_CharData. Their numbers leave gaps, so a tag cannot be worked
 * out from its position. Lookups go through findClassTagRow, which answers null for a number
 * without a row.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// The class tags of every stored class of the version-2 model. A tag is written into every
// archive file wherever an object is framed or stored polymorphically, so a tag, once given
// to a class, names that class in every project ever saved: never change or reuse one.
// Nested classes join their names with '_' (Universe_Output for Universe::Output).
namespace Quorvel {
namespace Tag {
// Numbering starts at 100. From here to DaliMonitoring_EmergencyBallastData the constants run
// without a gap, 117 of them covering 100 to 216 (BitmapFont_CharData excepted).
constexpr std::uint32_t GuiFeatures = 100;
constexpr std::uint32_t ProjectProperties = 101;
constexpr std::uint32_t TimelineProperties = 102;
constexpr std::uint32_t UserInterfaceState = 103;
constexpr std::uint32_t TimecodeBuses = 104;
constexpr std::uint32_t AudioBuses = 105;
constexpr std::uint32_t EthernetSources = 106;
constexpr std::uint32_t Trigger = 107;
constexpr std::uint32_t TriggerCondition = 108;
constexpr std::uint32_t TriggerAction = 109;
constexpr std::uint32_t Timeline = 110;
constexpr std::uint32_t Controller = 111;
constexpr std::uint32_t RangeMode = 112;
constexpr std::uint32_t ParamRange = 113;
constexpr std::uint32_t Parameter = 114;
constexpr std::uint32_t ConstChanInfo = 115;
constexpr std::uint32_t PatchPointData = 116;
constexpr std::uint32_t TimecodeBuses_Settings = 117;
constexpr std::uint32_t GeoCoord = 118;
constexpr std::uint32_t DaylightSavingRule = 119;
constexpr std::uint32_t Fixture = 120;
constexpr std::uint32_t FixtureModelSpec = 121;
constexpr std::uint32_t FixtureInstance = 122;
constexpr std::uint32_t Function = 123;
constexpr std::uint32_t PatchMapEntry = 124;
constexpr std::uint32_t FixtureElement = 125;
constexpr std::uint32_t Group = 126;
constexpr std::uint32_t FixOrGroupKey = 127;
constexpr std::uint32_t PixelMatrix = 128;
constexpr std::uint32_t PatchRecord = 129;
constexpr std::uint32_t FixtureModelElement = 130;
constexpr std::uint32_t Layout = 131;
constexpr std::uint32_t DaliGroup = 132;
constexpr std::uint32_t DaliScene = 133;
constexpr std::uint32_t DaliInterface = 134;
constexpr std::uint32_t InterfaceConfigurationHeader = 135;
constexpr std::uint32_t InterfaceConfiguration = 136;
constexpr std::uint32_t InterfaceControl = 137;
constexpr std::uint32_t InterfaceButton = 138;
constexpr std::uint32_t InterfaceSlider = 139;
constexpr std::uint32_t InterfaceColourPicker = 140;
constexpr std::uint32_t InterfaceKeypad = 141;
constexpr std::uint32_t InterfaceLabel = 142;
constexpr std::uint32_t InterfaceClock = 143;
constexpr std::uint32_t NavigationButtons = 144;
constexpr std::uint32_t InterfacePage = 145;
constexpr std::uint32_t InterfacePageSwitcher = 146;
constexpr std::uint32_t SkinTransition = 147;
constexpr std::uint32_t InterfaceSkin = 148;
constexpr std::uint32_t InterfaceSkinSet = 149;
constexpr std::uint32_t SkinPropertyKey = 150;
constexpr std::uint32_t SkinProperty = 151;
constexpr std::uint32_t IntSkinProperty = 152;
constexpr std::uint32_t DoubleSkinProperty = 153;
constexpr std::uint32_t BoolSkinProperty = 154;
constexpr std::uint32_t StringSkinProperty = 155;
constexpr std::uint32_t ColourSkinProperty = 156;
constexpr std::uint32_t ImageSkinProperty = 157;
constexpr std::uint32_t ImageData = 158;
constexpr std::uint32_t SharedImageData = 159;
constexpr std::uint32_t InterfaceTheme = 160;
constexpr std::uint32_t DateTimeMask = 161;
constexpr std::uint32_t RDKey = 162;
// class_registration.cpp registers this tag for the core library's MIDI message, with a factory
// making a record that wraps a default message.
constexpr std::uint32_t MidiMessage = 163;
constexpr std::uint32_t SerialString = 164;
constexpr std::uint32_t PlanTransformData = 165;
constexpr std::uint32_t RemoteDevice = 166;
constexpr std::uint32_t FrameArray = 167;
constexpr std::uint32_t TriggerWildcard = 168;
constexpr std::uint32_t LayoutProperties = 169;
// Registered in class_registration.cpp with _stream_createTriggerDirectory as its factory.
constexpr std::uint32_t TriggerDirectory = 170;
constexpr std::uint32_t Lkel = 171;
constexpr std::uint32_t LookSequence = 172;
constexpr std::uint32_t Look = 173;
constexpr std::uint32_t Cue = 174;
constexpr std::uint32_t TimelineOptions = 175;
constexpr std::uint32_t Cuelist = 176;
constexpr std::uint32_t WebInterfaceProperties = 177;
constexpr std::uint32_t PixmatFixtureInfo = 178;
constexpr std::uint32_t ObjectFolder = 179;
constexpr std::uint32_t MediaClip = 180;
constexpr std::uint32_t DaliProjectProperties = 181;
constexpr std::uint32_t CustomPreset = 182;
constexpr std::uint32_t CustomPreset_Properties = 183;
constexpr std::uint32_t CustomPreset_PropertyValue = 184;
constexpr std::uint32_t ColourGradient = 185;
constexpr std::uint32_t RGBData = 186;
constexpr std::uint32_t TriggerScript = 187;
constexpr std::uint32_t DaliTestSchedule = 188;
constexpr std::uint32_t Universe = 189;
constexpr std::uint32_t Universe_Output = 190;
constexpr std::uint32_t Scene = 191;
constexpr std::uint32_t TimelineTransformData = 192;
constexpr std::uint32_t TimelineEl = 193;
constexpr std::uint32_t ContourParameters = 194;
constexpr std::uint32_t TextProperties = 195;
constexpr std::uint32_t TimelineFragment = 196;
constexpr std::uint32_t DynamicText = 197;
constexpr std::uint32_t DynamicTextPart = 198;
constexpr std::uint32_t DaliFixtureProperties = 199;
constexpr std::uint32_t KinetPowerSupply = 200;
// Registered in class_registration.cpp with _stream_createDaliSceneDirectory as its factory.
constexpr std::uint32_t DaliSceneDirectory = 201;
constexpr std::uint32_t FontData = 202;
constexpr std::uint32_t CustomProperties = 203;
constexpr std::uint32_t BitmapFont = 204;
constexpr std::uint32_t LegacyBitmapFontMetrics = 205;
// Declared after LegacyBitmapFontMetrics rather than in numeric order, at the one place where the
// stated registration order leaves ascending order. Its number is above every other tag except
// ProjectReplication's.
constexpr std::uint32_t BitmapFont_CharData = 335;
constexpr std::uint32_t DaliTestSettings = 206;
constexpr std::uint32_t TextSlotValues = 207;
constexpr std::uint32_t CrossfadePath = 208;
constexpr std::uint32_t FxTable = 209;
constexpr std::uint32_t DimmerCurve = 210;
constexpr std::uint32_t ResourceKeys = 211;
constexpr std::uint32_t NonLocalControllerAddresses = 212;
constexpr std::uint32_t DaliMonitoring_InterfaceData = 213;
constexpr std::uint32_t DaliMonitoring_AbstractBallastData = 214;
constexpr std::uint32_t DaliMonitoring_BallastData = 215;
constexpr std::uint32_t DaliMonitoring_EmergencyBallastData = 216;
// The numbers jump from 216 to 230 and then to 250; no constant uses a skipped number, and
// findClassTagRow answers null for such a number if the table has no row for it.
constexpr std::uint32_t FixtureModel = 230;
constexpr std::uint32_t Composition = 250;
// From Composition the tags run from 250 to 285 without a gap, 36 constants.
constexpr std::uint32_t LookFragment = 251;
constexpr std::uint32_t YmrPatchRecord = 252;
constexpr std::uint32_t ContentTarget = 253;
constexpr std::uint32_t FreeUserNumbers = 254;
constexpr std::uint32_t PixtureContainer = 255;
constexpr std::uint32_t Pixture = 256;
constexpr std::uint32_t ContentTargetInstance = 257;
constexpr std::uint32_t ContentMask = 258;
constexpr std::uint32_t ColourDataState = 259;
constexpr std::uint32_t BrowserState = 260;
constexpr std::uint32_t LayoutManagerState = 261;
constexpr std::uint32_t InterfaceManagerState = 262;
constexpr std::uint32_t ReportWidgetState = 263;
constexpr std::uint32_t ExportWizardState = 264;
constexpr std::uint32_t PixelMatrixViewState = 265;
constexpr std::uint32_t DaliViewState = 266;
constexpr std::uint32_t TimelineViewState = 267;
constexpr std::uint32_t TriggerViewState = 268;
constexpr std::uint32_t BrowserModelPath = 269;
constexpr std::uint32_t HueTable = 270;
constexpr std::uint32_t NewInterfacePageData = 271;
constexpr std::uint32_t NavigationButtonData = 272;
constexpr std::uint32_t ParticleSystem_SysParams = 273;
constexpr std::uint32_t CueMacro = 274;
constexpr std::uint32_t DaliEl = 275;
constexpr std::uint32_t IoModule = 276;
constexpr std::uint32_t IoMPropertyEditorTemplate = 277;
constexpr std::uint32_t IoMPropertyTemplate = 278;
constexpr std::uint32_t IoMTriggerConditionActionTemplate = 279;
constexpr std::uint32_t IoMConfiguration = 280;
constexpr std::uint32_t IoMInstance = 281;
constexpr std::uint32_t IoMContributor = 282;
constexpr std::uint32_t IoMPackage = 283;
constexpr std::uint32_t IoMTypeTracker = 284;
constexpr std::uint32_t SourceCodeEditorData = 285;
// The numbers jump from 285 to 295; InterfaceFont to DuplicateChanInfo fill 295 to 299.
constexpr std::uint32_t InterfaceFont = 295;
constexpr std::uint32_t NewInterfaceData = 296;
constexpr std::uint32_t RDMKey = 297;
constexpr std::uint32_t Look_ReleaseEntry = 298;
constexpr std::uint32_t DuplicateChanInfo = 299;
// The numbers jump from 299 to 330; 330 to 334 follow, then 336, since 335 is declared above.
constexpr std::uint32_t IoMManagerState = 330;
constexpr std::uint32_t IoMTypeKey = 331;
constexpr std::uint32_t WaypointSection = 332;
constexpr std::uint32_t WaypointSection_AstroEvent = 333;
constexpr std::uint32_t PatchViewState = 334;
// The largest tag. Counting every block, there are 166 constants: 117 + 1 + 1 + 36 + 5 + 5 + 1,
// the same number of rows the table is stated to have.
constexpr std::uint32_t ProjectReplication = 336;
} // namespace Tag

// One row of the class tag table: the registered name (not unique: nested records carry the
// name of their enclosing class, and a lookup by name gives the first row), the class,
// whether the class has a factory (abstract classes have none) and the subsystem that
// defines it.
struct ClassTagRow
{
    // The key findClassTagRow searches for. registrationProblems compares it with the registry's
    // entry and with the getInstanceTag of an object the factory makes.
    std::uint32_t tag;
    // Compared with the registered name, and by strcmp with other rows' names to find the first
    // row sharing it; equal names across rows are allowed.
    const char *name;
    // Appears only in the problem lines registrationProblems writes.
    const char *className;
    // False for abstract classes; registrationProblems reports any registration whose factory
    // presence differs from this flag.
    bool hasFactory;
    // Compared with the int argument of tagsOfSubsystem, which keeps every row whose value equals
    // it.
    std::uint8_t subsystem;
};

// The 166 rows in registration order: ascending by tag, except that 335 follows 205.
const ClassTagRow *classTagRows();
// Bounds every index into classTagRows; the loops in class_registration.cpp run from 0 up to, but
// not including, this count.
std::size_t classTagRowCount();
// The row of a tag, or null for a tag that is not in the table.
const ClassTagRow *findClassTagRow(std::uint32_t tag);

} // namespace Quorvel
