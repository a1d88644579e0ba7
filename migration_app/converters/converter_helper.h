#pragma once

// Converters of single version-1 values and small records into their version-2 forms, and
// the rewriter of version-1 trigger scripts. The component converters call them one value at
// a time. None of them throws: a version-1 value without a version-2 counterpart is reported
// with one level-130 line and replaced by a fixed fallback, so the record that holds it can
// still be made.

#include "legacy_show/timeline/custom_preset.h"
#include "legacy_show/timeline/timeline_element.h"
#include "programming/custom_preset.h"

#include <QString>

#include <cstdint>
#include <map>
#include <utility>

class ColourGradient;
class ContourParameters;
class DaliTestSchedule;
class DateTimeMask;
class MidiMessage;
class RDKey;
struct RGBData;
struct SerialString;
class TextProperties;

namespace Zith {
class ColourGradient;
class Utf8String;
struct DALIEmergencyTestSchedule;
struct GradientCalcParameters;
struct InputPortConfig;
struct JKWButtonConfig;
struct LatLong;
struct MidiMessage;
struct RDKey;
struct RGB8;
struct RGBData;
struct SerialString;
struct TimelineView;
enum ActionType : std::uint32_t;
enum ConditionType : std::uint32_t;
enum MonthWeek : std::uint8_t;
enum TriggerType : std::uint32_t;
namespace Hardware {
enum HardwareType : std::uint32_t;
}
namespace RealtimeClock {
class DateTimeMask;
}
} // namespace Zith

class ConverterHelper
{
public:
    // The bytes of a controller's input port: type, low threshold, high threshold.
    struct InputPortBytes
    {
        std::uint8_t type = 0;
        std::uint8_t lowThreshold = 0;
        std::uint8_t highThreshold = 0;
    };
    // The bytes of a button-panel button: its LED effect and its value.
    struct JkwButtonBytes
    {
        std::uint8_t ledEffect = 0;
        std::uint8_t value = 0;
    };

    // Makes the KiNET power-supply library load a list (the shipped one unless a test gives
    // another) and remembers each type's row by its name. Runs at start-up, after the fixture
    // library is loaded.
    static void initialise(
        const QString &powerSupplyList = QStringLiteral(":/kinet/power_supplies.txt"));
    // The rows by name that initialise found.
    static const std::map<QString, std::int32_t> &quorvelKinetPowerSupplyTypeMap();

    // ---- Show-wide values ----
    // The hemisphere code in the low byte, then the three value bytes in rising significance.
    static std::uint32_t convertLatitude(const Zith::LatLong &position);
    static std::uint32_t convertLongitude(const Zith::LatLong &position);

    // ---- Fixture models and patching ----
    static std::uint32_t convertDimmerCurve(std::uint32_t curve);
    static std::uint32_t convertFixtureShape(std::uint32_t shape);
    static std::uint32_t convertKindMask(std::int32_t mask);
    static std::int32_t convertPatchPointType(std::int32_t type);
    static std::uint16_t convertOutputDriverType(std::uint32_t type);

    // ---- Looks and effects ----
    static std::int32_t convertLkelType(std::uint32_t flags);
    static std::int32_t convertCrossfadePath(std::uint32_t path);
    static std::int32_t convertFxTable(std::uint32_t table);
    static std::uint32_t convertSkewType(std::uint32_t type);
    static std::uint32_t convertSkewDirection(std::uint32_t direction);
    static std::int32_t convertOffsetStyle(std::uint32_t style);

    // ---- DALI ----
    static DaliTestSchedule convertDaliEmergencyTestSchedule(
        const Zith::DALIEmergencyTestSchedule &schedule);
    static std::uint8_t convertMonthWeek(Zith::MonthWeek week);
    static std::uint32_t convertDaliTxCommand(std::uint32_t command);
    static std::uint32_t convertDaliPowerState(std::uint32_t state);
    static std::uint32_t convertDaliMonitoringTestFailure(std::uint32_t failure);

    // ---- Controllers and remote devices ----
    static std::uint8_t convertHardwareType(Zith::Hardware::HardwareType type);
    static std::uint32_t convertSerialParity(std::uint32_t parity);
    static std::uint32_t convertSerialMode(std::uint32_t mode);
    static InputPortBytes convertInputPortConfig(const Zith::InputPortConfig &config);
    static std::uint8_t convertDmxRefresh(std::uint8_t refresh);
    static std::uint8_t convertDmxInSource(std::uint8_t source);
    static std::uint32_t convertTimeSource(std::uint32_t source);
    // The library row of a version-1 power-supply type, -1 when there is none.
    static std::int32_t convertKinetPowerSupplyType(std::uint32_t type);
    static RDKey convertRDKey(const Zith::RDKey &key);
    static JkwButtonBytes convertJkwButtonConfig(const Zith::JKWButtonConfig &config);
    static std::uint32_t convertJkwButtonLedEffect(std::uint32_t effect);
    static std::uint32_t convertQenaMode(std::uint32_t mode);
    static std::uint32_t convertEthernetProtocol(std::uint32_t protocol);
    static std::uint32_t convertEthernetSourceType(std::uint32_t type);

    // ---- Triggers, conditions and actions ----
    static std::uint32_t convertTriggerType(Zith::TriggerType type);
    static std::uint32_t convertConditionType(Zith::ConditionType type);
    static std::uint32_t convertActionType(Zith::ActionType type);
    static std::uint32_t convertDay(std::uint32_t day);
    static DateTimeMask convertDateTimeMask(const Zith::RealtimeClock::DateTimeMask &mask);
    static SerialString convertSerialString(const Zith::SerialString &serial);
    static MidiMessage convertMidiMessage(const Zith::MidiMessage &message);
    static std::uint32_t convertAstronomicalEvent(std::uint32_t event);
    static std::uint32_t convertLunarEvent(std::uint32_t event);
    static std::uint32_t convertDigitalState(std::uint32_t state);
    static std::uint32_t convertDigitalOutput(std::uint32_t output);
    static std::uint32_t convertSerialFormat(std::uint32_t format);
    static std::uint32_t convertTriggerBehaviour(std::uint32_t behaviour);
    static std::uint32_t convertButtonEvent(std::uint32_t event);
    static std::uint32_t convertTemperatureUnit(std::uint32_t unit);
    static std::uint32_t convertRealTimeCondition(std::uint32_t condition);
    static std::uint16_t convertParadigmCommand(std::uint32_t command);

    // ---- Colours (32-bit colours are 0xAARRGGBB) ----
    static std::uint32_t convertRgbColour(const Zith::RGB8 &colour);
    static std::uint32_t convertRgbColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    static std::uint32_t convertRgbColour(const Zith::RGBData &colour);
    static RGBData convertRGBData(const Zith::RGBData &colour);
    static ColourGradient convertColourGradient(const Zith::ColourGradient &gradient);

    // ---- Times and texts ----
    static std::uint32_t convertOldMillisecsToMillisecs(std::uint32_t millisecs);
    static std::uint32_t convertOldCentisecsToMillisecs(std::uint32_t centisecs);
    static std::pair<std::uint32_t, std::uint32_t> convertTimelineView(
        const Zith::TimelineView &view);
    static std::uint32_t convertTimelineOptionFlags(std::uint32_t flags);
    static std::uint32_t convertTimecodeFormat(std::uint32_t format);
    static QString convertUtf8StringToQString(const Zith::Utf8String &text);

    // ---- Timeline elements ----
    static std::uint32_t convertEffectDirection(std::uint32_t direction);
    static std::uint32_t convertEffectShape(std::uint32_t shape);
    static std::uint8_t convertInvertPulse(std::uint32_t invert);
    static ContourParameters convertContourParameters(const Zith::GradientCalcParameters &contour);
    static std::uint16_t convertContourRepeat(std::uint32_t repeat);
    static std::uint32_t convertTextDirection(std::uint32_t direction);
    static std::uint32_t convertTextAlignment(std::uint32_t alignment);
    static std::uint32_t convertTextOrientation(std::uint32_t orientation);
    static std::uint32_t convertTextChangeBehaviour(std::uint32_t behaviour);
    // The properties of a version-1 dynamic-text preset, its font id included.
    static TextProperties convertTextProperties(const Zith::TextProperties &properties);
    // The properties of a version-1 text element: no font yet (the element's own font is
    // made apart), its direction, its two flag bytes and its offset.
    static TextProperties convertTextProperties(
        const Zith::TimelineEl::Parameters::TextParameters &parameters);
    // Property values of a custom preset or a custom-preset element, by name. A value of
    // an unknown type stays without a value (type NoType).
    static CustomPreset::Properties convertCustomPresetProperties(
        const Zith::CustomPreset::Properties &properties);
    static CustomPreset::PropertyValue convertCustomPresetPropertyValue(
        const Zith::CustomPreset::PropertyValue &value);

    // ---- Trigger scripts ----
    // Rewrites a version-1 trigger script into the version-2 script calls, in place. Calls
    // that cannot be rewritten stay as they are and are reported at level 130.
    static void convertZithLuaScript(QString &script);
};
