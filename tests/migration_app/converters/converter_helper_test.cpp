/*
 * Checks ConverterHelper's value converters one at a time, outside any conversion run. Each check
 * wraps a single call in a LogCapture and compares both the returned value and the Errors pane
 * lines, through errorLines, which also requires that nothing reached the Report pane. asNumbers
 * turns enumeration converters into uint32 functions, so the range, mapping and whole-table checks
 * can list them as rows of plain numbers, and failureText builds the expected failure line from a
 * row's format. Structured values such as colours, gradients, masks, serial strings, MIDI
 * messages, contours and schedules are compared field by field.
 */
#include "migration_app/converters/converter_helper.h"

#include "fixture_library/kinet_power_supply_library.h"
#include "frelm_core/midi.h"
#include "legacy_show/show/dali_records.h"
#include "legacy_show/show/hardware_predicates.h"
#include "legacy_show/show/remote_device.h"
#include "legacy_show/show/shared_show_data.h"
#include "legacy_show/show/showthing.h"
#include "legacy_show/timeline/colour_gradient.h"
#include "legacy_show/timeline/datetime_mask.h"
#include "legacy_show/timeline/timeline.h"
#include "legacy_show/timeline/timeline_element.h"
#include "legacy_show/timeline/trigger.h"
#include "legacy_show/timeline/trigger_action.h"
#include "legacy_show/timeline/trigger_condition.h"
#include "legacy_show/timeline/trigger_values.h"
#include "model/dali/dali_test_schedule.h"
#include "model/keys/rd_key.h"
#include "programming/colour_gradient.h"
#include "programming/contour_parameters.h"
#include "programming/date_time_mask.h"
#include "programming/rgb_data.h"
#include "programming/serial_string.h"
#include "support/log_capture.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using TestSupport::LogCapture;

// One enumeration converter seen as a function of the version-1 number.
using Converter = std::function<std::uint32_t(std::uint32_t)>;

// Casts the uint32 to the converter's argument type and the result back, so a narrow argument is
// cut first: 0xFFFFFFFF reaches an 8-bit converter as 255. A result of -1 in a signed enumeration
// comes back as 0xFFFFFFFF.
template <typename Result, typename Argument>
Converter asNumbers(Result (*convert)(Argument))
{
    return [convert](std::uint32_t value) {
        return static_cast<std::uint32_t>(convert(static_cast<Argument>(value)));
    };
}

// The cast to int makes %d print values from 0x80000000 up as negative, so 0xFFFFFFFF appears as
// -1 and 0xFFFFFFFE as -2, matching the converters' own lines.
QString failureText(const char *format, std::uint32_t value)
{
    return QString::asprintf(format, static_cast<int>(value));
}

// The lines of the Errors pane, and that nothing went to the Report pane.
QStringList errorLines(const LogCapture &log)
{
    // Adds a non-fatal expectation of its own, so every caller also checks the Report pane.
    EXPECT_EQ(QStringList(), log.reportPaneLines());
    return log.errorPaneLines();
}

// Enumerations that keep every value of their range. Each is probed at both ends of its
// range (silent, unchanged), one above it and at 0xFFFFFFFF (the fallback and the message,
// except that a range starting at -1 takes 0xFFFFFFFF silently).
TEST(ValueConverters, RangesKeepTheirValuesAndReportTheRestWithTheirFallback)
{
    // A converter whose range runs from 0 to last, the value it gives outside that range, and the
    // format of its failure line. fromMinusOne marks a range that also takes 0xFFFFFFFF, as -1.
    struct Row
    {
        const char *what;
        Converter convert;
        bool fromMinusOne;
        std::uint32_t last;
        std::uint32_t fallback;
        const char *message;
    };
    // Stands for -1 in the converters that accept it.
    const std::uint32_t none = 0xFFFFFFFFu;
    // Most fallbacks are 0, but not all. Day falls back to 7, its own last value, so 8 gives 7.
    // Effect shape falls back to 7, one above its last value of 6.
    const Row rows[] = {
        {"dimmer curve", asNumbers(&ConverterHelper::convertDimmerCurve), false, 8, 0,
         "Failed to convert dimmer curve %d"},
        {"fixture shape", asNumbers(&ConverterHelper::convertFixtureShape), false, 2, 0,
         "Failed to convert fixture shape %d"},
        {"crossfade path", asNumbers(&ConverterHelper::convertCrossfadePath), true, 8, none,
         "Failed to convert crossfade path %d"},
        {"skew type", asNumbers(&ConverterHelper::convertSkewType), false, 7, 0,
         "Failed to convert skew type %d"},
        {"skew direction", asNumbers(&ConverterHelper::convertSkewDirection), false, 5, 0,
         "Failed to convert skew direction %d"},
        {"offset style", asNumbers(&ConverterHelper::convertOffsetStyle), true, 5, 0,
         "Failed to convert offset style %d"},
        {"month week", asNumbers(&ConverterHelper::convertMonthWeek), false, 6, 0,
         "Failed to convert month week %d"},
        {"day", asNumbers(&ConverterHelper::convertDay), false, 7, 7, "Failed to convert day %d"},
        {"serial parity", asNumbers(&ConverterHelper::convertSerialParity), false, 3, 0,
         "Failed to convert serial parity %d"},
        {"serial mode", asNumbers(&ConverterHelper::convertSerialMode), false, 3, 0,
         "Failed to convert serial mode %d"},
        {"JKW LED effect", asNumbers(&ConverterHelper::convertJkwButtonLedEffect), false, 9, 0,
         "Failed to convert JKW button LED effect %d"},
        {"QENA mode", asNumbers(&ConverterHelper::convertQenaMode), false, 2, 0,
         "Failed to convert QENA mode %d"},
        {"astronomical event", asNumbers(&ConverterHelper::convertAstronomicalEvent), false, 6, 0,
         "Failed to convert astronomical event %d"},
        {"digital state", asNumbers(&ConverterHelper::convertDigitalState), false, 1, 0,
         "Failed to convert digital state %d"},
        {"digital output", asNumbers(&ConverterHelper::convertDigitalOutput), false, 1, 0,
         "Failed to convert digital output %d"},
        {"serial format", asNumbers(&ConverterHelper::convertSerialFormat), false, 2, 0,
         "Failed to convert serial format %d"},
        {"trigger behaviour", asNumbers(&ConverterHelper::convertTriggerBehaviour), false, 1, 0,
         "Failed to convert trigger behaviour %d"},
        {"DALI TX command", asNumbers(&ConverterHelper::convertDaliTxCommand), false, 6, 0,
         "Failed to convert DALI TX command %d"},
        {"button event", asNumbers(&ConverterHelper::convertButtonEvent), false, 4, 0,
         "Failed to convert button event %d"},
        {"temperature unit", asNumbers(&ConverterHelper::convertTemperatureUnit), false, 1, 0,
         "Failed to convert temperature unit %d"},
        {"lunar event", asNumbers(&ConverterHelper::convertLunarEvent), false, 3, 0,
         "Failed to convert lunar event %d"},
        {"DALI power state", asNumbers(&ConverterHelper::convertDaliPowerState), false, 2, 0,
         "Failed to convert DALI power state %d"},
        {"real time condition", asNumbers(&ConverterHelper::convertRealTimeCondition), false, 2, 0,
         "Failed to convert real time condition %d"},
        {"ethernet protocol", asNumbers(&ConverterHelper::convertEthernetProtocol), false, 1, 0,
         "Failed to convert ethernet protocol %d"},
        {"ethernet source", asNumbers(&ConverterHelper::convertEthernetSourceType), false, 4, 0,
         "Failed to convert ethernet source setting %d"},
        {"timecode format", asNumbers(&ConverterHelper::convertTimecodeFormat), false, 5, 5,
         "Failed to convert TimecodeFormat %d"},
        {"effect direction", asNumbers(&ConverterHelper::convertEffectDirection), false, 3, 3,
         "Failed to convert EffectDirection %d"},
        {"effect shape", asNumbers(&ConverterHelper::convertEffectShape), false, 6, 7,
         "Failed to convert EffectShape %d"},
        {"contour repeat", asNumbers(&ConverterHelper::convertContourRepeat), false, 3, 3,
         "Failed to convert GradientRepeat %d"},
        {"text direction", asNumbers(&ConverterHelper::convertTextDirection), false, 5, 5,
         "Failed to convert TextDirection %d"},
        {"text alignment", asNumbers(&ConverterHelper::convertTextAlignment), false, 3, 3,
         "Failed to convert TextAlignment %d"},
        {"text orientation", asNumbers(&ConverterHelper::convertTextOrientation), false, 2, 2,
         "Failed to convert TextOrientation %d"},
        {"text change behaviour", asNumbers(&ConverterHelper::convertTextChangeBehaviour), false, 3,
         3, "Failed to convert TextChangeBehaviour %d"},
    };
    for (const Row &row : rows) {
        // The month week is an 8-bit value: its largest value is 255, not 0xFFFFFFFF.
        const std::uint32_t largest = std::string(row.what) == "month week" ? 255 : none;
        // Both ends of the range must come back unchanged and with no line.
        for (const std::uint32_t value : {0u, row.last}) {
            LogCapture log;
            EXPECT_EQ(value, row.convert(value)) << row.what << " " << value;
            EXPECT_EQ(QStringList(), errorLines(log)) << row.what << " " << value;
        }
        for (const std::uint32_t value : {row.last + 1, largest}) {
            LogCapture log;
            // For example, crossfade path gives none silently for 0xFFFFFFFF, but none with a line
            // for 9. Offset style also takes 0xFFFFFFFF silently, but gives 0 with a line for 6.
            const bool accepted = row.fromMinusOne && value == none;
            EXPECT_EQ(accepted ? none : row.fallback, row.convert(value))
                << row.what << " " << value;
            const QStringList expected =
                accepted ? QStringList() : QStringList{failureText(row.message, value)};
            EXPECT_EQ(expected, errorLines(log)) << row.what << " " << value;
            // The same single line must also reach the log at Error level, not only the pane.
            EXPECT_EQ(expected, log.texts(LogLevel::Error)) << row.what << " " << value;
        }
    }
}

// Enumerations with a mapping: chosen values of each table, both listed and unlisted.
TEST(ValueConverters, MappingsGiveTheirValueOrTheFallbackWithItsMessage)
{
    // One row per probe: the version-1 value, the expected result and the exact Errors lines,
    // which are empty for a listed value.
    struct Row
    {
        const char *what;
        Converter convert;
        std::uint32_t from;
        std::uint32_t to;
        QStringList errors;
    };
    const std::uint32_t none = 0xFFFFFFFFu;
    const auto kindMask = asNumbers(&ConverterHelper::convertKindMask);
    const auto patchPoint = asNumbers(&ConverterHelper::convertPatchPointType);
    const auto lkel = asNumbers(&ConverterHelper::convertLkelType);
    const auto fxTable = asNumbers(&ConverterHelper::convertFxTable);
    const auto driver = asNumbers(&ConverterHelper::convertOutputDriverType);
    const auto refresh = asNumbers(&ConverterHelper::convertDmxRefresh);
    const auto dmxIn = asNumbers(&ConverterHelper::convertDmxInSource);
    const auto timeSource = asNumbers(&ConverterHelper::convertTimeSource);
    const auto paradigm = asNumbers(&ConverterHelper::convertParadigmCommand);
    const auto testFailure = asNumbers(&ConverterHelper::convertDaliMonitoringTestFailure);
    const auto invertPulse = asNumbers(&ConverterHelper::convertInvertPulse);
    const auto crossfade = asNumbers(&ConverterHelper::convertCrossfadePath);
    // Some tables keep values (kind mask 1, 127 and 128), some shift them (fx table n to n+1 for 0
    // to 17, DMX-in n to n+1), and some reorder them (DMX refresh swaps 0 and 1, driver 16 gives 8
    // and 1024 gives 64). Fallbacks differ: 0xFFFF for drivers, 1 for refresh and kind mask, none
    // for lkel. Paradigm and time-source values are probed on both sides of each listed run, for
    // example 0x4005 listed and 0x4006 not, whose line prints 16390.
    const Row rows[] = {
        {"crossfade none", crossfade, none, none, {}},
        {"crossfade 9", crossfade, 9, none, {"Failed to convert crossfade path 9"}},
        {"kind mask 1", kindMask, 1, 1, {}},
        {"kind mask 127", kindMask, 127, 127, {}},
        {"kind mask 128", kindMask, 128, 128, {}},
        {"kind mask 0", kindMask, 0, 1, {"Failed to convert kind mask 0"}},
        {"kind mask 3", kindMask, 3, 1, {"Failed to convert kind mask 3"}},
        {"patch point -1", patchPoint, none, none, {}},
        {"patch point 0", patchPoint, 0, 0, {}},
        {"patch point 1", patchPoint, 1, 1, {}},
        {"patch point 2", patchPoint, 2, 256, {}},
        {"patch point 3", patchPoint, 3, 0, {"Failed to convert patch point type 3"}},
        {"lkel 0", lkel, 0, 0, {}},
        {"lkel 4", lkel, 4, 3, {}},
        {"lkel 6", lkel, 6, 4, {}},
        {"lkel 8", lkel, 8, 5, {}},
        {"lkel 256", lkel, 256, 6, {}},
        {"lkel 512", lkel, 512, 7, {}},
        {"lkel 1024", lkel, 1024, 8, {}},
        {"lkel 1026", lkel, 1026, 9, {}},
        {"lkel 3", lkel, 3, none, {"Failed to convert lkel 3"}},
        {"lkel -2", lkel, 0xFFFFFFFEu, none, {"Failed to convert lkel -2"}},
        {"fx table -1", fxTable, none, none, {}},
        {"fx table 0", fxTable, 0, 1, {}},
        {"fx table 17", fxTable, 17, 18, {}},
        {"fx table 63", fxTable, 63, 0, {}},
        {"fx table 18", fxTable, 18, 0, {"Failed to convert fx table 18"}},
        {"driver 1", driver, 1, 1, {}},
        {"driver 4", driver, 4, 4, {}},
        {"driver 16", driver, 16, 8, {}},
        {"driver 64", driver, 64, 32, {}},
        {"driver 1024", driver, 1024, 64, {}},
        {"driver 8", driver, 8, 0xFFFF, {"Failed to convert output driver type 8"}},
        {"refresh 0", refresh, 0, 1, {}},
        {"refresh 1", refresh, 1, 0, {}},
        {"refresh 2", refresh, 2, 2, {}},
        {"refresh 3", refresh, 3, 1, {"Failed to convert DMX refresh 3"}},
        {"refresh 255", refresh, 255, 1, {"Failed to convert DMX refresh 255"}},
        {"dmx in 0", dmxIn, 0, 1, {}},
        {"dmx in 2", dmxIn, 2, 3, {}},
        {"dmx in 3", dmxIn, 3, 0, {"Failed to convert DMX in source 3"}},
        {"time source 0", timeSource, 0, 0, {}},
        {"time source 4", timeSource, 4, 4, {}},
        {"time source 6", timeSource, 6, 12, {}},
        {"time source 100", timeSource, 100, 100, {}},
        {"time source 105", timeSource, 105, 105, {}},
        {"time source 106", timeSource, 106, 112, {}},
        {"time source 204", timeSource, 204, 204, {}},
        {"time source 5", timeSource, 5, 0, {"Failed to convert time source 5"}},
        {"time source 205", timeSource, 205, 0, {"Failed to convert time source 205"}},
        {"paradigm 9", paradigm, 9, 9, {}},
        {"paradigm 10", paradigm, 10, 0, {"Failed to convert Paradigm command 10"}},
        {"paradigm 15", paradigm, 15, 15, {}},
        {"paradigm 0x4005", paradigm, 0x4005, 0x4005, {}},
        {"paradigm 0x4006", paradigm, 0x4006, 0, {"Failed to convert Paradigm command 16390"}},
        {"paradigm 0x800C", paradigm, 0x800C, 0x800C, {}},
        {"paradigm 0xC000", paradigm, 0xC000, 0xC000, {}},
        {"paradigm 0xC001", paradigm, 0xC001, 0, {"Failed to convert Paradigm command 49153"}},
        {"test failure 64", testFailure, 64, 64, {}},
        {"test failure 3", testFailure, 3, 0, {"Failed to convert DALI monitoring test failure 3"}},
        {"invert pulse 1", invertPulse, 1, 1, {}},
        {"invert pulse 2", invertPulse, 2, 2, {"Failed to convert InvertPulse 2"}},
    };
    // A fresh capture per row keeps each row's lines apart.
    for (const Row &row : rows) {
        LogCapture log;
        EXPECT_EQ(row.to, row.convert(row.from)) << row.what;
        EXPECT_EQ(row.errors, errorLines(log)) << row.what;
    }
}

// Every version-1 number from 0 to 64 against the whole table; numbers the table does not
// list give the fallback and the message.
void expectWholeTable(const char *what, const Converter &convert,
                      const std::map<std::uint32_t, std::uint32_t> &table, std::uint32_t fallback,
                      const char *message)
{
    for (std::uint32_t from = 0; from <= 64; ++from) {
        LogCapture log;
        const auto listed = table.find(from);
        if (listed != table.end()) {
            EXPECT_EQ(listed->second, convert(from)) << what << " " << from;
            EXPECT_EQ(QStringList(), errorLines(log)) << what << " " << from;
        } else {
            EXPECT_EQ(fallback, convert(from)) << what << " " << from;
            EXPECT_EQ(QStringList{failureText(message, from)}, errorLines(log))
                << what << " " << from;
        }
    }
    LogCapture log;
    EXPECT_EQ(fallback, convert(0xFFFFFFFFu)) << what;
    EXPECT_EQ(QStringList{failureText(message, 0xFFFFFFFFu)}, errorLines(log)) << what;
}

TEST(ValueConverters, TriggerTypesMapByTheirWholeTable)
{
    // Numbers with no entry, such as 10, 11 or 15, and every number from 38 up, give 35 with a
    // line.
    const std::map<std::uint32_t, std::uint32_t> table = {
        {0, 0},   {1, 6},   {2, 7},   {3, 9},   {4, 11},  {5, 14},  {6, 2},   {7, 3},
        {8, 4},   {9, 1},   {12, 13}, {13, 15}, {14, 12}, {18, 16}, {19, 21}, {20, 19},
        {21, 20}, {22, 10}, {25, 22}, {26, 23}, {27, 24}, {28, 25}, {29, 5},  {30, 27},
        {31, 26}, {32, 8},  {33, 28}, {34, 29}, {35, 30}, {36, 17}, {37, 18}};
    expectWholeTable("trigger", asNumbers(&ConverterHelper::convertTriggerType), table, 35,
                     "Failed to convert trigger type %d");
}

TEST(ValueConverters, ConditionTypesMapByTheirWholeTable)
{
    // The gaps 7, 12 and 13, and everything from 18 up, give 18.
    const std::map<std::uint32_t, std::uint32_t> table = {
        {0, 6},  {1, 2},   {2, 3},  {3, 0},  {4, 9},   {5, 1},   {6, 7},  {8, 5},
        {9, 11}, {10, 10}, {11, 8}, {14, 4}, {15, 12}, {16, 13}, {17, 14}};
    expectWholeTable("condition", asNumbers(&ConverterHelper::convertConditionType), table, 18,
                     "Failed to convert trigger condition type %d");
}

TEST(ValueConverters, ActionTypesMapByTheirWholeTable)
{
    // Both 2 and 20 give 23, so the mapping is not one to one. Unlisted numbers such as 12, 19 and
    // 29 to 31 give 48.
    const std::map<std::uint32_t, std::uint32_t> table = {
        {0, 0},   {1, 1},   {2, 23},  {3, 20},  {4, 3},   {5, 13},  {6, 14},  {7, 15},  {8, 4},
        {9, 5},   {10, 22}, {11, 12}, {13, 11}, {14, 24}, {15, 25}, {16, 8},  {17, 21}, {18, 9},
        {20, 23}, {21, 6},  {22, 7},  {23, 19}, {24, 16}, {25, 17}, {26, 29}, {27, 18}, {28, 30},
        {32, 31}, {33, 32}, {34, 34}, {35, 35}, {36, 36}, {37, 37}, {38, 2},  {39, 33}, {40, 10},
        {41, 38}, {42, 26}, {43, 39}, {44, 27}, {45, 28}, {46, 40}};
    expectWholeTable("action", asNumbers(&ConverterHelper::convertActionType), table, 48,
                     "Failed to convert trigger action type %d");
}

// Types 1, 2, 5 and 6 fold into 1 with a warning line, while 9 and 10 also become 1 without one.
// Unconvertible types give 255 with a failure line, and 0xFFFFFFFF prints as -1.
TEST(ValueConverters, HardwareTypesWarnWhenAnOldControllerBecomesTheCurrentOne)
{
    struct Row
    {
        std::uint32_t from;
        std::uint8_t to;
        QStringList errors;
    };
    const Row rows[] = {
        {0, 0, {}},
        {1, 1, {"Converting an GRD1 to a GRD"}},
        {2, 1, {"Converting an GRD2 to a GRD"}},
        {3, 255, {"Failed to convert hardware type 3"}},
        {4, 2, {}},
        {5, 1, {"Converting an HVT1 to a GRD"}},
        {6, 1, {"Converting an HVT2 to a GRD"}},
        {7, 255, {"Failed to convert hardware type 7"}},
        {8, 2, {}},
        {9, 1, {}},
        {10, 1, {}},
        {11, 3, {}},
        {12, 3, {}},
        {13, 255, {"Failed to convert hardware type 13"}},
        {14, 3, {}},
        {15, 255, {"Failed to convert hardware type 15"}},
        {0xFFFFFFFFu, 255, {"Failed to convert hardware type -1"}},
    };
    for (const Row &row : rows) {
        LogCapture log;
        // The cast lets numbers that are not enumerators of the version-1 type reach the
        // converter.
        EXPECT_EQ(row.to, ConverterHelper::convertHardwareType(
                              static_cast<Zith::Hardware::HardwareType>(row.from)))
            << row.from;
        EXPECT_EQ(row.errors, errorLines(log)) << row.from;
    }
}

// Types 0 to 5 become 101 to 106 in order, and 6 also gives 106. Types 7 and 8 swap to 108 and
// 107, 255 stays 255 silently, and any other type gives 255 with a line. Key number 7 is kept in
// every row.
TEST(ValueConverters, RemoteDeviceKeysKeepTheirNumber)
{
    struct Row
    {
        std::uint8_t type;
        std::uint8_t toType;
        QStringList errors;
    };
    const Row rows[] = {
        {0, 101, {}},
        {1, 102, {}},
        {2, 103, {}},
        {3, 104, {}},
        {4, 105, {}},
        {5, 106, {}},
        {6, 106, {}},
        {7, 108, {}},
        {8, 107, {}},
        {255, 255, {}},
        {9, 255, {"Failed to convert remote device type 9"}},
        {200, 255, {"Failed to convert remote device type 200"}},
    };
    for (const Row &row : rows) {
        LogCapture log;
        EXPECT_EQ(RDKey(row.toType, 7), ConverterHelper::convertRDKey(Zith::RDKey(row.type, 7)))
            << int(row.type);
        EXPECT_EQ(row.errors, errorLines(log)) << int(row.type);
    }
}

// The first three fields go to bits 8 to 15, 16 to 23 and 24 to 31, so 51, 30 and 12 give 0x0C1E33
// above the lowest byte. That byte holds the hemisphere field: 0 as 0x00, 1 as 0x01, and both 2
// and 255 as 0xFF. Latitude and longitude pack the same way.
TEST(ValueConverters, PositionsPackTheHemisphereBelowTheValueBytes)
{
    struct Row
    {
        Zith::LatLong position;
        std::uint32_t packed;
    };
    const Row rows[] = {
        {{51, 30, 12, 0}, 0x0C1E3300u},
        {{1, 2, 3, 1}, 0x03020101u},
        {{1, 2, 3, 2}, 0x030201FFu},
        {{0, 0, 0, 255}, 0x000000FFu},
    };
    for (const Row &row : rows) {
        LogCapture log;
        EXPECT_EQ(row.packed, ConverterHelper::convertLatitude(row.position));
        EXPECT_EQ(row.packed, ConverterHelper::convertLongitude(row.position));
        EXPECT_EQ(QStringList(), errorLines(log));
    }
}

TEST(ValueConverters, ColoursPackAsAlphaRedGreenBlue)
{
    LogCapture log;
    // A three-byte colour gets alpha 0xFF: 0x12, 0x34 and 0x56 give 0xFF123456.
    EXPECT_EQ(0xFF123456u, ConverterHelper::convertRgbColour(0x12, 0x34, 0x56));
    EXPECT_EQ(0xFF010203u, ConverterHelper::convertRgbColour(Zith::RGB8{1, 2, 3}));
    // The fourth byte of a version-1 colour is its alpha.
    EXPECT_EQ(0x80102030u,
              ConverterHelper::convertRgbColour(Zith::RGBData{0x10, 0x20, 0x30, 0x80, 0x99, 0x07}));

    // The first five bytes are copied and the mask becomes AllComponents; the sixth input byte,
    // 0x07 here, plays no part.
    const RGBData converted =
        ConverterHelper::convertRGBData(Zith::RGBData{0x10, 0x20, 0x30, 0x80, 0x99, 0x07});
    EXPECT_EQ(0x10, converted.red);
    EXPECT_EQ(0x20, converted.green);
    EXPECT_EQ(0x30, converted.blue);
    EXPECT_EQ(0x80, converted.fourth);
    EXPECT_EQ(0x99, converted.fifth);
    EXPECT_EQ(RGBData::AllComponents, converted.mask);
    EXPECT_EQ(QStringList(), errorLines(log));
}

TEST(ValueConverters, GradientsKeepEveryPointWithAllItsComponents)
{
    // Points are set out of order; the converted gradient lists them by position: 0, 0x8000, then
    // 0xFFFF.
    Zith::ColourGradient gradient;
    gradient.points[0xFFFF].colour = Zith::RGBData{0, 0, 255, 255, 0, 0};
    gradient.points[0].colour = Zith::RGBData{255, 0, 0, 200, 10, 0};
    gradient.points[0x8000].colour = Zith::RGBData{0, 255, 0, 255, 128, 1};

    LogCapture log;
    // Each point keeps its first five colour bytes, and the sixth field comes out as 31 whatever
    // the input held (0 or 1 here).
    const ColourGradient converted = ConverterHelper::convertColourGradient(gradient);
    ASSERT_EQ(3u, converted.points().size());
    const std::vector<std::pair<std::uint16_t, RGBData>> expected = {
        {0, RGBData{255, 0, 0, 200, 10, 31}},
        {0x8000, RGBData{0, 255, 0, 255, 128, 31}},
        {0xFFFF, RGBData{0, 0, 255, 255, 0, 31}},
    };
    auto point = converted.points().begin();
    for (const auto &want : expected) {
        EXPECT_EQ(want.first, point->first);
        EXPECT_EQ(want.second, point->second.colour) << want.first;
        ++point;
    }
    // An empty gradient converts to an empty one.
    EXPECT_TRUE(ConverterHelper::convertColourGradient(Zith::ColourGradient()).points().empty());
    EXPECT_EQ(QStringList(), errorLines(log));
}

// In both converters 0xFFFFFFFF means none and becomes 0x7FFFFFFF. Other millisecond values pass
// through. Centiseconds are multiplied by 10 in 32 bits: 0x7FFFFFFF gives 0x4FFFFFFF6, kept as
// 0xFFFFFFF6, and 0x1A000000 gives 0x104000000, kept as 0x04000000.
TEST(ValueConverters, TimesTurnNoneIntoTheLargestTimeAndCentisecondsIntoMilliseconds)
{
    struct Row
    {
        std::uint32_t from;
        std::uint32_t millisecs; // from milliseconds
        std::uint32_t centisecs; // from centiseconds
    };
    const Row rows[] = {
        {0, 0, 0},
        {150, 150, 1500},
        {0x7FFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFF6u},
        // The product wraps as unsigned 32-bit arithmetic does.
        {0x1A000000u, 0x1A000000u, 0x04000000u},
        {0xFFFFFFFEu, 0xFFFFFFFEu, 0xFFFFFFECu},
        {0xFFFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(row.millisecs, ConverterHelper::convertOldMillisecsToMillisecs(row.from));
        EXPECT_EQ(row.centisecs, ConverterHelper::convertOldCentisecsToMillisecs(row.from));
    }

    // A default view converts to 0x7FFFFFFF at both ends; set ends pass through unchanged.
    Zith::TimelineView view;
    EXPECT_EQ(std::make_pair(0x7FFFFFFFu, 0x7FFFFFFFu), ConverterHelper::convertTimelineView(view));
    view.first = 100;
    view.last = 2500;
    EXPECT_EQ(std::make_pair(100u, 2500u), ConverterHelper::convertTimelineView(view));
}

// Bits 13, 20, 21 and 22 become bits 0 to 3 in that order, and every other bit is dropped: bits 13
// and 22 together give 0x9.
TEST(ValueConverters, OptionFlagsKeepFourVersionOneBits)
{
    struct Row
    {
        std::uint32_t from;
        std::uint32_t to;
    };
    const Row rows[] = {
        {0, 0},
        {1u << 13, 0x1},
        {1u << 20, 0x2},
        {1u << 21, 0x4},
        {1u << 22, 0x8},
        {(1u << 13) | (1u << 22), 0x9},
        {0xFFFFFFFFu, 0xF},
        {~((1u << 13) | (1u << 20) | (1u << 21) | (1u << 22)), 0},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.to, ConverterHelper::convertTimelineOptionFlags(row.from)) << row.from;
}

TEST(ValueConverters, TextsAreDecodedAsUtf8UpToTheirEnd)
{
    // An empty string gives an empty QString.
    EXPECT_EQ(QString(), ConverterHelper::convertUtf8StringToQString(Zith::Utf8String()));
    EXPECT_EQ(QString::fromUtf8("Bühne 1"),
              ConverterHelper::convertUtf8StringToQString(Zith::Utf8String("Bühne 1")));
    // Bytes after a zero byte are not part of the text.
    EXPECT_EQ(QStringLiteral("ab"), ConverterHelper::convertUtf8StringToQString(
                                        Zith::Utf8String(std::string("ab\0cd", 5))));
}

// Seconds, minutes, hours and weekdays keep their numbers. Days and months move from 0-based bits
// to 1-based numbers, and years from offsets to full years: day bit 0 is day 1, month bit 11 is
// month 12, and year bits 0 and 99 are 2000 and 2099.
TEST(ValueConverters, DateTimeMasksSetTheSameMomentsInVersionTwoNumbering)
{
    Zith::RealtimeClock::DateTimeMask mask;
    mask.reset();
    mask.seconds.set(0).set(59);
    mask.minutes.set(30);
    mask.hours.set(23);
    mask.weekdays.set(0).set(6);
    mask.days.set(0);
    mask.months.set(11);
    mask.years.set(0).set(99);

    LogCapture log;
    const DateTimeMask converted = ConverterHelper::convertDateTimeMask(mask);
    DateTimeMask expected;
    expected.reset();
    expected.setSecond(0, true, false);
    expected.setSecond(59, true, false);
    expected.setMinute(30, true, false);
    expected.setHour(23, true, false);
    expected.setDayOfWeek(0, true, false);
    expected.setDayOfWeek(6, true, false);
    expected.setDay(1, true, false);
    expected.setMonth(12, true, false);
    expected.setYear(2000, true, false);
    expected.setYear(2099, true, false);
    // Compared both as text and with ==, so a difference shows in the failure output.
    EXPECT_EQ(expected.toString(), converted.toString());
    EXPECT_TRUE(expected == converted);
    EXPECT_EQ(QStringList(), errorLines(log));

    // Day bit 0 and month bit 11 only: day 1 of December.
    Zith::RealtimeClock::DateTimeMask dayAndMonth;
    dayAndMonth.reset();
    dayAndMonth.days.set(0);
    dayAndMonth.months.set(11);
    // The converted mask stores day 1 and month 12 at bits 0 and 11, so the bit positions survive
    // the renumbering, and fields left empty in version 1 stay empty.
    const DateTimeMask december = ConverterHelper::convertDateTimeMask(dayAndMonth);
    EXPECT_EQ(1u, december.days.count());
    EXPECT_TRUE(december.days.test(0));
    EXPECT_EQ(1u, december.months.count());
    EXPECT_TRUE(december.months.test(11));
    EXPECT_TRUE(december.seconds.none());
    EXPECT_TRUE(december.years.none());
}

// The bytes, zeros included, are copied unchanged. Each version-1 wildcard gives one wildcard:
// types 0 to 2 keep their number, 4 and 5 become 3 and 4, and 3 and 9 give 0 with a line each.
// Position and count are kept, and parameter comes out 0.
TEST(ValueConverters, SerialStringsKeepTheirBytesAndOneWildcardForEachVersionOneWildcard)
{
    Zith::SerialString serial;
    serial.bytes = {'G', 'O', 0, 0, '\r'};
    struct Row
    {
        std::uint32_t type;
        std::uint8_t toType;
        QStringList errors;
    };
    const Row rows[] = {
        {0, 0, {}},
        {1, 1, {}},
        {2, 2, {}},
        {4, 3, {}},
        {5, 4, {}},
        {3, 0, {"Failed to convert trigger wildcard type 3"}},
        {9, 0, {"Failed to convert trigger wildcard type 9"}},
    };
    for (const Row &row : rows)
        serial.wildcards.push_back({row.type, 2, 2, 0xFFFFFFFFu});
    serial.wildcards.back().value = 4; // a wildcard tied to trigger variable 4

    LogCapture log;
    const SerialString converted = ConverterHelper::convertSerialString(serial);
    EXPECT_EQ(serial.bytes, converted.bytes);
    ASSERT_EQ(std::size(rows), converted.wildcards.size());
    // Gathered in row order, the order in which the converter reports the wildcards.
    QStringList errors;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const TriggerWildcard &wildcard = converted.wildcards[i];
        EXPECT_EQ(rows[i].toType, wildcard.type) << i;
        EXPECT_EQ(2, wildcard.position) << i;
        EXPECT_EQ(2, wildcard.count) << i;
        EXPECT_EQ(0u, wildcard.parameter) << i;
        errors += rows[i].errors;
    }
    // A wildcard with no variable gives NoVariable, and the one given value 4 gives variable 4.
    EXPECT_EQ(TriggerWildcard::NoVariable, converted.wildcards.front().variable);
    EXPECT_EQ(4, converted.wildcards.back().variable);
    EXPECT_EQ(errors, errorLines(log));
}

// Each message keeps its two data bytes. Known statuses, among them 255 for no message and also
// 112 and 128, keep the second byte as the channel; unknown status 9 becomes 255 with a line.
// Under status 7 the second byte is a system sub-status: 0 to 2, 12 and 15 are kept, while 4, 13
// and 16 become 255 with an extended-status line.
TEST(ValueConverters, MidiMessagesKeepTheirStatusSecondByteAndData)
{
    struct Row
    {
        const char *what;
        std::uint8_t status;
        std::uint8_t second;
        std::uint8_t type;
        std::uint8_t channel;
        QStringList errors;
    };
    const Row rows[] = {
        {"note on", 1, 9, 1, 9, {}},
        {"control change, any channel", 3, 255, 3, 255, {}},
        {"no message", 255, 0, 255, 0, {}},
        {"status 112", 112, 4, 112, 4, {}},
        {"status 128", 128, 4, 128, 4, {}},
        {"unknown status", 9, 5, 255, 5, {"Failed to convert MIDI status 9"}},
        {"system exclusive", 7, 0, 7, 0, {}},
        {"time-code quarter frame", 7, 1, 7, 1, {}},
        {"song position", 7, 2, 7, 2, {}},
        {"system 12", 7, 12, 7, 12, {}},
        {"system 15", 7, 15, 7, 15, {}},
        {"undefined system 4", 7, 4, 7, 255, {"Failed to convert MIDI extended status 4"}},
        {"undefined system 13", 7, 13, 7, 255, {"Failed to convert MIDI extended status 13"}},
        {"system 16", 7, 16, 7, 255, {"Failed to convert MIDI extended status 16"}},
    };
    for (const Row &row : rows) {
        Zith::MidiMessage message;
        message.type = row.status;
        message.channel = row.second;
        message.data = {0x3C, 0x80};
        LogCapture log;
        const MidiMessage converted = ConverterHelper::convertMidiMessage(message);
        EXPECT_EQ(row.type, converted.getType()) << row.what;
        EXPECT_EQ(row.channel, converted.getChannel()) << row.what;
        EXPECT_EQ(message.data, converted.getData()) << row.what;
        EXPECT_EQ(row.errors, errorLines(log)) << row.what;
    }
}

// Every row sets all four source fields, and which ones survive depends on the converted type.
// Geometric types keep angle and repeat count, set twist to 0 and convert repeat, where 4 gives 3
// with a GradientRepeat line. Noise types move angle to xScale and split the 32-bit repeat count:
// its low half 0xDEF0 becomes octaves and its high half 0x9ABC the seed. Their repeat of 9
// produces no line. Type 8 becomes the mixed type with a line.
TEST(ValueConverters, ContourParametersKeepTheFieldsOfTheirType)
{
    struct Row
    {
        const char *what;
        std::uint32_t type;
        std::uint32_t repeat;
        std::uint16_t toType;
        QStringList errors;
    };
    const Row rows[] = {
        {"linear", 0, 2, ContourLinear, {}},
        {"radial", 1, 1, ContourRadial, {}},
        {"conical", 2, 0, ContourConical, {}},
        {"square", 3, 3, ContourSquare, {}},
        {"bilinear", 6, 2, ContourBilinear, {}},
        {"bad repeat", 0, 4, ContourLinear, {"Failed to convert GradientRepeat 4"}},
        {"noise", 4, 9, ContourNoise, {}},
        {"perlin noise", 5, 9, ContourPerlinNoise, {}},
        {"mixed", 7, 9, ContourTypeMixed, {}},
        {"unknown", 8, 9, ContourTypeMixed, {"Failed to convert ContourType 8"}},
    };
    for (const Row &row : rows) {
        Zith::GradientCalcParameters contour{};
        contour.type = row.type;
        contour.angle = 0x1234;
        contour.yScale = 0x5678;
        contour.repeatCount = 0x9ABCDEF0u;
        contour.repeat = row.repeat;
        LogCapture log;
        const ContourParameters converted = ConverterHelper::convertContourParameters(contour);
        EXPECT_EQ(row.toType, converted.type) << row.what;
        // Only the fields of the converted type's family are compared; mixed types check just the
        // type.
        if (ContourParameters::isGeometricType(row.toType)) {
            EXPECT_EQ(0x1234, converted.angle) << row.what;
            EXPECT_EQ(0, converted.twist) << row.what;
            EXPECT_EQ(0x9ABCDEF0u, converted.repeatCount) << row.what;
            // The repeat converter falls back to 3, so any repeat above 3 is expected as 3.
            EXPECT_EQ(row.repeat <= 3 ? row.repeat : 3u, converted.repeat) << row.what;
        } else if (ContourParameters::isNoiseType(row.toType)) {
            EXPECT_EQ(0x1234, converted.xScale) << row.what;
            EXPECT_EQ(0x5678, converted.yScale) << row.what;
            EXPECT_EQ(0xDEF0, converted.octaves) << row.what;
            EXPECT_EQ(0x9ABC, converted.seed) << row.what;
        }
        EXPECT_EQ(row.errors, errorLines(log)) << row.what;
    }
}

TEST(ValueConverters, InputPortsAndButtonsKeepTheirOtherBytes)
{
    struct PortRow
    {
        Zith::InputPortConfig port;
        std::uint8_t type;
        QStringList errors;
    };
    // Thresholds are copied unchanged. Types 0 to 2 are kept, and 7 gives 2 with a line.
    const PortRow ports[] = {
        {{0, 10, 200}, 0, {}},
        {{1, 10, 200}, 1, {}},
        {{2, 0, 50}, 2, {}},
        {{7, 10, 200}, 2, {"Failed to convert input type 7"}},
    };
    for (const PortRow &row : ports) {
        LogCapture log;
        const ConverterHelper::InputPortBytes bytes =
            ConverterHelper::convertInputPortConfig(row.port);
        EXPECT_EQ(row.type, bytes.type);
        EXPECT_EQ(row.port.lowThreshold, bytes.lowThreshold);
        EXPECT_EQ(row.port.highThreshold, bytes.highThreshold);
        EXPECT_EQ(row.errors, errorLines(log));
    }

    struct ButtonRow
    {
        Zith::JKWButtonConfig button;
        std::uint8_t effect;
        QStringList errors;
    };
    // Effects 0 to 9 are kept, and 10 and 0x100 give 0 with a line. The latter prints as 256, so
    // the effect is not cut to 8 bits before the range check. The button value is kept in every
    // row.
    const ButtonRow buttons[] = {
        {{0, 255}, 0, {}},
        {{9, 4}, 9, {}},
        {{10, 4}, 0, {"Failed to convert JKW button LED effect 10"}},
        {{0x100, 4}, 0, {"Failed to convert JKW button LED effect 256"}},
    };
    for (const ButtonRow &row : buttons) {
        LogCapture log;
        const ConverterHelper::JkwButtonBytes bytes =
            ConverterHelper::convertJkwButtonConfig(row.button);
        EXPECT_EQ(row.effect, bytes.ledEffect);
        EXPECT_EQ(row.button.buttonValue, bytes.value);
        EXPECT_EQ(row.errors, errorLines(log));
    }
}

TEST(ValueConverters, EmergencyTestSchedulesKeepTheirRecurrenceAndTime)
{
    using V1 = Zith::DALIEmergencyTestSchedule;
    // Every version-1 schedule is at 22:45, and withTime puts the same time on the expected one,
    // because the time must survive every kind, unknown ones included.
    auto schedule = [](std::uint8_t pattern) {
        V1 s;
        s.pattern = pattern;
        s.hour = 22;
        s.minute = 45;
        return s;
    };
    auto withTime = [](DaliTestSchedule s) {
        s.hour = 22;
        s.minute = 45;
        return s;
    };
    struct Row
    {
        const char *what;
        V1 from;
        DaliTestSchedule to;
        QStringList errors;
    };
    std::vector<Row> rows;
    {
        V1 daily = schedule(V1::Daily);
        // A daily schedule's pattern value becomes the day count.
        daily.dailyPattern = 300;
        DaliTestSchedule to;
        to.setDaily(DailyRecurPattern{300});
        rows.push_back({"every 300 days", daily, withTime(to), {}});
    }
    {
        V1 weekly = schedule(V1::Weekly);
        // The interval becomes the pattern's count, and the weekday mask passes as it is.
        weekly.interval = 2;
        weekly.weekdays = 0x15;
        WeeklyRecurPattern pattern = WeeklyRecurPattern::fromWeekDays(0x15);
        pattern.count = 2;
        DaliTestSchedule to;
        to.setWeekly(pattern);
        rows.push_back({"every second week", weekly, withTime(to), {}});
    }
    {
        V1 monthly = schedule(V1::Monthly);
        monthly.interval = 3;
        // Monthly mode 1 uses the day-of-month mask; mode 0 uses week and weekday instead.
        monthly.monthlyMode = 1;
        monthly.monthDays = 0x40000001u;
        MonthlyRecurPattern pattern = MonthlyRecurPattern::fromMonthDays(0x40000001u);
        pattern.count = 3;
        DaliTestSchedule to;
        to.setMonthly(pattern);
        rows.push_back({"monthly on days 1 and 31", monthly, withTime(to), {}});
    }
    {
        V1 monthly = schedule(V1::Monthly);
        monthly.interval = 1;
        monthly.monthlyMode = 0;
        // Week 6 is the last week.
        monthly.week = 6;
        monthly.weekday = 5;
        MonthlyRecurPattern pattern = MonthlyRecurPattern::fromWeekDay(LastWeek, 5);
        DaliTestSchedule to;
        to.setMonthly(pattern);
        rows.push_back({"monthly on the last Friday", monthly, withTime(to), {}});
    }
    {
        V1 monthly = schedule(V1::Monthly);
        monthly.interval = 2;
        monthly.monthlyMode = 0;
        // Week 9 lies beyond the month-week range of 0 to 6, so it falls back to EveryWeek with
        // the month-week line, while the interval still becomes the count.
        monthly.week = 9;
        monthly.weekday = 3;
        MonthlyRecurPattern pattern = MonthlyRecurPattern::fromWeekDay(EveryWeek, 3);
        pattern.count = 2;
        DaliTestSchedule to;
        to.setMonthly(pattern);
        rows.push_back({"month week 9", monthly, withTime(to), {"Failed to convert month week 9"}});
    }
    {
        V1 monthly = schedule(V1::Monthly);
        monthly.interval = 4;
        // A monthly mode other than 0 or 1 gives the default schedule with no line.
        monthly.monthlyMode = 2;
        rows.push_back({"monthly mode 2", monthly, withTime(DaliTestSchedule()), {}});
    }
    {
        V1 yearly = schedule(V1::Yearly);
        yearly.interval = 1;
        // Yearly mode 0 takes the day of month and the month mask, 24 and 0x800 here.
        yearly.yearlyMode = 0;
        yearly.dayOfMonth = 24;
        yearly.months = 0x800;
        DaliTestSchedule to;
        to.setYearly(YearlyRecurPattern::fromMonthDate(24, 0x800));
        rows.push_back({"yearly on 24 December", yearly, withTime(to), {}});
    }
    {
        V1 yearly = schedule(V1::Yearly);
        yearly.interval = 5;
        yearly.yearlyMode = 1;
        // Week 2 gives SecondWeek; week 7 below, one above the range, gives EveryWeek with a line.
        yearly.week = 2;
        yearly.weekday = 1;
        yearly.months = 0x3;
        YearlyRecurPattern pattern = YearlyRecurPattern::fromWeekDay(SecondWeek, 1, 0x3);
        pattern.count = 5;
        DaliTestSchedule to;
        to.setYearly(pattern);
        rows.push_back({"yearly on second Mondays", yearly, withTime(to), {}});
    }
    {
        V1 yearly = schedule(V1::Yearly);
        yearly.interval = 5;
        yearly.yearlyMode = 1;
        yearly.week = 7;
        yearly.weekday = 1;
        yearly.months = 0x3;
        YearlyRecurPattern pattern = YearlyRecurPattern::fromWeekDay(EveryWeek, 1, 0x3);
        pattern.count = 5;
        DaliTestSchedule to;
        to.setYearly(pattern);
        rows.push_back(
            {"yearly month week 7", yearly, withTime(to), {"Failed to convert month week 7"}});
    }
    {
        V1 yearly = schedule(V1::Yearly);
        yearly.yearlyMode = 2;
        rows.push_back({"yearly mode 2", yearly, withTime(DaliTestSchedule()), {}});
    }
    // Kind 4 matches none of the four kinds and gives the default schedule silently.
    rows.push_back({"unknown kind", schedule(4), withTime(DaliTestSchedule()), {}});

    for (const Row &row : rows) {
        LogCapture log;
        const DaliTestSchedule converted =
            ConverterHelper::convertDaliEmergencyTestSchedule(row.from);
        EXPECT_TRUE(row.to == converted) << row.what;
        EXPECT_EQ(row.to.kind, converted.kind) << row.what;
        EXPECT_EQ(22, converted.hour) << row.what;
        EXPECT_EQ(45, converted.minute) << row.what;
        EXPECT_EQ(row.errors, errorLines(log)) << row.what;
    }
    // The fields of the default monthly schedule.
    const DaliTestSchedule fallback =
        ConverterHelper::convertDaliEmergencyTestSchedule(schedule(4));
    // The default is monthly, every month, in the first week on weekday 0.
    EXPECT_EQ(DaliTestSchedule::Monthly, fallback.kind);
    EXPECT_EQ(1, fallback.monthly.count);
    EXPECT_EQ(MonthlyRecurPattern::NthWeekDay, fallback.monthly.mode);
    EXPECT_EQ(FirstWeek, fallback.monthly.monthWeek);
    EXPECT_EQ(0, fallback.monthly.weekDay);
}

TEST(ValueConverters, KinetPowerSupplyTypesFindTheirLibraryRow)
{
    // Loads the list before the library is read, as the controller fixture does in SetUp.
    ConverterHelper::initialise();
    KinetPowerSupplyLibrary *library = KinetPowerSupplyLibrary::get();
    const auto rowOf = [library](const char *name) {
        return library->indexForTypeName(QString::fromLatin1(name)).row();
    };
    // The rows below are found by name, so this name must be in the loaded list.
    ASSERT_LE(0, rowOf("PDS-150e"));

    // Every list row is known by its name.
    const std::map<QString, std::int32_t> &map = ConverterHelper::quorvelKinetPowerSupplyTypeMap();
    // The map from names to rows covers the list exactly: as many entries as rows, each naming its
    // own row.
    EXPECT_EQ(library->rowCount(), int(map.size()));
    for (const auto &entry : map)
        EXPECT_EQ(entry.first, library->data(library->index(entry.second, 0)).toString());

    struct Row
    {
        std::uint32_t type;
        std::int32_t row;
        QStringList errors;
    };
    // Known types map to the row of their list name. Rows are looked up by name rather than
    // written as numbers, so they follow the list's order.
    const Row rows[] = {
        // The version-1 names write "_" where the list writes "-".
        {0, rowOf("PDS-150e"), {}},
        {3, rowOf("PDS-60 24V DMX/Ethernet"), {}},
        {11, rowOf("sPDS-480ca 24V"), {}},
        {12, rowOf("Data Enabler Ethernet"), {}},
        {17, rowOf("Multi-Protocol Converter"), {}},
        // Version-1 models the list does not have.
        {5, -1, {"Failed to convert KiNET power supply type PDS_60ca 7.5V Ethernet"}},
        {13, -1, {"Failed to convert KiNET power supply type iColor Accent (Data Enabler EO)"}},
        {14, -1, {"Failed to convert KiNET power supply type PDS_60ca 24V Ethernet"}},
        {18, -1, {"Failed to convert KiNET power supply type 18"}},
        {0xFFFFFFFFu, -1, {"Failed to convert KiNET power supply type 4294967295"}},
    };
    // Models the list lacks, and types past the known range, give -1 with a line. Unlike
    // failureText lines, this message prints the number unsigned, so 0xFFFFFFFF appears as
    // 4294967295, and lacking models appear under their version-1 names.
    for (const Row &row : rows) {
        LogCapture log;
        EXPECT_EQ(row.row, ConverterHelper::convertKinetPowerSupplyType(row.type)) << row.type;
        EXPECT_EQ(row.errors, errorLines(log)) << row.type;
    }
}

} // namespace
