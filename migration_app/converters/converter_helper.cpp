/*
 * Converts version-1 show values into their version-2 counterparts for ConverterHelper. Most
 * enumeration converters pass their value to lookUp over a constexpr ValueTable. lookUp maps the
 * value through the table's rows, or logs the table's failure line at Error level and returns its
 * fallback. The KiNET converters share one function-local name-to-row store. initialise fills that
 * store and must run first: until then convertKinetPowerSupplyType finds no row, logs and returns
 * -1. The remaining converters repack colours, times, bit masks, DALI test schedules, contour and
 * text parameters and custom-preset values field by field, and many of them call the table
 * converters for their enumerated fields.
 */
#include "migration_app/converters/converter_helper.h"

#include "fixture_library/kinet_power_supply_library.h"
#include "frelm_core/logging.h"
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
#include "programming/text_properties.h"

#include <cstddef>
#include <memory>

namespace {

// ---- Table look-ups ----
//
// Every enumeration converter is one table: rows of version-1 values (a single value or a
// run) with the version-2 value of the row's first entry, the fallback for every value no row
// holds, and the line that reports such a value. A run maps its values in order, so a run of
// unchanged values is a row whose first version-2 value is its own first value.

// The warning of a value that converts, but to something else than the user had.
struct Warning
{
    // lookUp logs this text through "%s", so a '%' in it is printed as it stands and is never read
    // as a format.
    const char *text;
};

// A row covers first to last inclusive and maps a value v to firstTo + (v - first); for {0, 17, 1}
// the value 5 becomes 6, and for {100, 105, 100} the value 103 stays 103.
struct ValueRow
{
    // A single-value row: first equals last, so only from matches, and it becomes to.
    constexpr ValueRow(std::uint32_t from, std::uint32_t to) : first(from), last(from), firstTo(to)
    {}
    // A run row; last must not be below first, or no value matches the row and every value it was
    // meant for falls to the table's fallback.
    constexpr ValueRow(std::uint32_t first, std::uint32_t last, std::uint32_t firstTo)
        : first(first),
          last(last),
          firstTo(firstTo)
    {}
    // A value that converts, but with a warning (no arguments) in the Errors pane.
    constexpr ValueRow(std::uint32_t from, std::uint32_t to, Warning warning)
        : first(from),
          last(from),
          firstTo(to),
          warning(warning.text)
    {}

    // first and last are both inclusive bounds, tested by lookUp against the unsigned value.
    std::uint32_t first;
    std::uint32_t last;
    std::uint32_t firstTo;
    // When set, this text is logged each time a value matches the row; null means the row converts
    // silently.
    const char *warning = nullptr;
};

// Unchanged values from 0 to last.
constexpr ValueRow upTo(std::uint32_t last)
{
    // For example upTo(8) returns 5 for 5, and 9 matches no such row.
    return ValueRow(0, last, 0);
}

// -1 read as an unsigned 32-bit number; a {minusOne, minusOne} row passes it through unchanged,
// and callers that cast the result to std::int32_t get -1 back.
constexpr std::uint32_t minusOne = 0xFFFFFFFFu;

// The template deduces N from the array reference, so count always equals the row count; the rows
// are not copied, so they must outlive the table, which holds for the namespace-scope constexpr
// arrays here.
struct ValueTable
{
    template <std::size_t N>
    constexpr ValueTable(const ValueRow (&rows)[N], std::uint32_t fallback, const char *failure)
        : rows(rows),
          count(N),
          fallback(fallback),
          failure(failure)
    {}

    const ValueRow *rows;
    std::size_t count;
    // Returned as it stands after the failure is logged; it is not checked against the rows, so it
    // may lie outside the accepted values (effectShapes falls back to 7 while its rows accept 0 to
    // 6).
    std::uint32_t fallback;
    const char *failure; // one %d: the version-1 value as a signed 32-bit number
};

// The double cast makes %d print the bit pattern as a signed number, so 0xFFFFFFFF is logged as
// -1; passing an int also matches what %d reads from the variadic arguments.
void logFailure(const char *format, std::uint32_t value)
{
    Logging::_gLog(LogLevel::Error, format, static_cast<int>(static_cast<std::int32_t>(value)));
}

// Scans the rows in order and uses the first row that holds the value. For example hardwareTypes
// with 2 hits {2, 1, warning}, logs the warning and returns 1 + (2 - 2) = 1. triggerTypes with 10
// matches no row, logs "Failed to convert trigger type 10" and returns 35.
std::uint32_t lookUp(const ValueTable &table, std::uint32_t value)
{
    for (std::size_t i = 0; i < table.count; ++i) {
        const ValueRow &row = table.rows[i];
        // Both bounds are inclusive, so a single-value row matches exactly its one value.
        if (value < row.first || value > row.last)
            continue;
        if (row.warning)
            Logging::_gLog(LogLevel::Error, "%s", row.warning);
        // value - row.first cannot underflow here, because the check above ensures value is at
        // least row.first.
        return row.firstTo + (value - row.first);
    }
    logFailure(table.failure, value);
    return table.fallback;
}

// ---- Enumerations kept unchanged inside their range ----

constexpr ValueRow dimmerCurveRows[] = {upTo(8)};
constexpr ValueTable dimmerCurves(dimmerCurveRows, 0, "Failed to convert dimmer curve %d");
constexpr ValueRow fixtureShapeRows[] = {upTo(2)};
constexpr ValueTable fixtureShapes(fixtureShapeRows, 0, "Failed to convert fixture shape %d");
// -1 and 0 to 8 pass unchanged; anything else becomes minusOne, which convertCrossfadePath returns
// as -1.
constexpr ValueRow crossfadePathRows[] = {{minusOne, minusOne}, upTo(8)};
constexpr ValueTable crossfadePaths(crossfadePathRows, minusOne,
                                    "Failed to convert crossfade path %d");
constexpr ValueRow skewTypeRows[] = {upTo(7)};
constexpr ValueTable skewTypes(skewTypeRows, 0, "Failed to convert skew type %d");
constexpr ValueRow skewDirectionRows[] = {upTo(5)};
constexpr ValueTable skewDirections(skewDirectionRows, 0, "Failed to convert skew direction %d");
// Unlike crossfadePaths, an unknown offset style becomes 0, not -1, although -1 itself is kept.
constexpr ValueRow offsetStyleRows[] = {{minusOne, minusOne}, upTo(5)};
constexpr ValueTable offsetStyles(offsetStyleRows, 0, "Failed to convert offset style %d");
constexpr ValueRow monthWeekRows[] = {upTo(6)};
constexpr ValueTable monthWeeks(monthWeekRows, 0, "Failed to convert month week %d");
constexpr ValueRow dayRows[] = {upTo(7)};
// The fallback 7 is itself an accepted value, so an unknown day is logged but still yields a valid
// day number.
constexpr ValueTable days(dayRows, 7, "Failed to convert day %d");
constexpr ValueRow serialParityRows[] = {upTo(3)};
constexpr ValueTable serialParities(serialParityRows, 0, "Failed to convert serial parity %d");
constexpr ValueRow serialModeRows[] = {upTo(3)};
constexpr ValueTable serialModes(serialModeRows, 0, "Failed to convert serial mode %d");
constexpr ValueRow jkwLedEffectRows[] = {upTo(9)};
constexpr ValueTable jkwLedEffects(jkwLedEffectRows, 0,
                                   "Failed to convert JKW button LED effect %d");
constexpr ValueRow qenaModeRows[] = {upTo(2)};
constexpr ValueTable qenaModes(qenaModeRows, 0, "Failed to convert QENA mode %d");
constexpr ValueRow astronomicalEventRows[] = {upTo(6)};
constexpr ValueTable astronomicalEvents(astronomicalEventRows, 0,
                                        "Failed to convert astronomical event %d");
constexpr ValueRow digitalStateRows[] = {upTo(1)};
constexpr ValueTable digitalStates(digitalStateRows, 0, "Failed to convert digital state %d");
constexpr ValueRow digitalOutputRows[] = {upTo(1)};
constexpr ValueTable digitalOutputs(digitalOutputRows, 0, "Failed to convert digital output %d");
constexpr ValueRow serialFormatRows[] = {upTo(2)};
constexpr ValueTable serialFormats(serialFormatRows, 0, "Failed to convert serial format %d");
constexpr ValueRow triggerBehaviourRows[] = {upTo(1)};
constexpr ValueTable triggerBehaviours(triggerBehaviourRows, 0,
                                       "Failed to convert trigger behaviour %d");
constexpr ValueRow daliTxCommandRows[] = {upTo(6)};
constexpr ValueTable daliTxCommands(daliTxCommandRows, 0, "Failed to convert DALI TX command %d");
constexpr ValueRow buttonEventRows[] = {upTo(4)};
constexpr ValueTable buttonEvents(buttonEventRows, 0, "Failed to convert button event %d");
constexpr ValueRow temperatureUnitRows[] = {upTo(1)};
constexpr ValueTable temperatureUnits(temperatureUnitRows, 0,
                                      "Failed to convert temperature unit %d");
constexpr ValueRow lunarEventRows[] = {upTo(3)};
constexpr ValueTable lunarEvents(lunarEventRows, 0, "Failed to convert lunar event %d");
constexpr ValueRow daliPowerStateRows[] = {upTo(2)};
constexpr ValueTable daliPowerStates(daliPowerStateRows, 0,
                                     "Failed to convert DALI power state %d");
constexpr ValueRow realTimeConditionRows[] = {upTo(2)};
constexpr ValueTable realTimeConditions(realTimeConditionRows, 0,
                                        "Failed to convert real time condition %d");
constexpr ValueRow ethernetProtocolRows[] = {upTo(1)};
constexpr ValueTable ethernetProtocols(ethernetProtocolRows, 0,
                                       "Failed to convert ethernet protocol %d");
constexpr ValueRow ethernetSourceTypeRows[] = {upTo(4)};
constexpr ValueTable ethernetSourceTypes(ethernetSourceTypeRows, 0,
                                         "Failed to convert ethernet source setting %d");
constexpr ValueRow timecodeFormatRows[] = {upTo(5)};
// Here and in the timeline-element tables below, the fallback is the highest accepted value.
constexpr ValueTable timecodeFormats(timecodeFormatRows, 5, "Failed to convert TimecodeFormat %d");
constexpr ValueRow effectDirectionRows[] = {upTo(3)};
constexpr ValueTable effectDirections(effectDirectionRows, 3,
                                      "Failed to convert EffectDirection %d");
// The fallback lies one above the accepted range.
constexpr ValueRow effectShapeRows[] = {upTo(6)};
constexpr ValueTable effectShapes(effectShapeRows, 7, "Failed to convert EffectShape %d");
constexpr ValueRow contourRepeatRows[] = {upTo(3)};
constexpr ValueTable contourRepeats(contourRepeatRows, 3, "Failed to convert GradientRepeat %d");
constexpr ValueRow textDirectionRows[] = {upTo(5)};
constexpr ValueTable textDirections(textDirectionRows, 5, "Failed to convert TextDirection %d");
constexpr ValueRow textAlignmentRows[] = {upTo(3)};
constexpr ValueTable textAlignments(textAlignmentRows, 3, "Failed to convert TextAlignment %d");
constexpr ValueRow textOrientationRows[] = {upTo(2)};
constexpr ValueTable textOrientations(textOrientationRows, 2,
                                      "Failed to convert TextOrientation %d");
constexpr ValueRow textChangeBehaviourRows[] = {upTo(3)};
constexpr ValueTable textChangeBehaviours(textChangeBehaviourRows, 3,
                                          "Failed to convert TextChangeBehaviour %d");
// Type 5 is a value that was never set.
constexpr ValueRow propertyValueTypeRows[] = {upTo(5)};
// Values 0 to 5 are kept; anything else becomes CustomPreset::NoType, and
// convertCustomPresetPropertyValue then copies no payload for it.
constexpr ValueTable propertyValueTypes(propertyValueTypeRows, CustomPreset::NoType,
                                        "Failed to convert PropertyValueType %d");

// ---- Enumerations with a mapping ----

constexpr ValueRow kindMaskRows[] = {{1, 1},   {2, 2},   {4, 4},     {8, 8},    {16, 16},
                                     {32, 32}, {64, 64}, {127, 127}, {128, 128}};
// Only these exact masks convert: single bits up to 128 plus 127. A combination such as 3 is
// logged and becomes 1.
constexpr ValueTable kindMasks(kindMaskRows, 1, "Failed to convert kind mask %d");

// -1, 0 and 1 are kept and 2 becomes 256; every other value becomes 0.
constexpr ValueRow patchPointTypeRows[] = {{minusOne, minusOne}, {0, 0}, {1, 1}, {2, 256}};
constexpr ValueTable patchPointTypes(patchPointTypeRows, 0,
                                     "Failed to convert patch point type %d");

// Version-1 flag values become the consecutive numbers 0 to 9 (4 becomes 3, 1026 becomes 9); an
// unknown value becomes minusOne, which convertLkelType returns as -1.
constexpr ValueRow lkelTypeRows[] = {{0, 0}, {1, 1},   {2, 2},   {4, 3},    {6, 4},
                                     {8, 5}, {256, 6}, {512, 7}, {1024, 8}, {1026, 9}};
constexpr ValueTable lkelTypes(lkelTypeRows, minusOne, "Failed to convert lkel %d");

// -1 is kept, the run 0 to 17 moves up by one (0 becomes 1, 17 becomes 18), and 63 becomes 0;
// anything else also becomes 0.
constexpr ValueRow fxTableRows[] = {{minusOne, minusOne}, {0, 17, 1}, {63, 0}};
constexpr ValueTable fxTables(fxTableRows, 0, "Failed to convert fx table %d");

// 1, 2 and 4 are kept and higher bits move down (16 becomes 8, 1024 becomes 64); the fallback
// 0xFFFF still fits the std::uint16_t that convertOutputDriverType returns.
constexpr ValueRow outputDriverTypeRows[] = {{1, 1},   {2, 2},   {4, 4},    {16, 8},
                                             {32, 16}, {64, 32}, {1024, 64}};
constexpr ValueTable outputDriverTypes(outputDriverTypeRows, 0xFFFF,
                                       "Failed to convert output driver type %d");

// The first-generation controllers become the current one, which the user is told about.
constexpr ValueRow hardwareTypeRows[] = {
    {0, 0},
    {1, 1, Warning{"Converting an GRD1 to a GRD"}},
    {2, 1, Warning{"Converting an GRD2 to a GRD"}},
    {4, 2},
    {5, 1, Warning{"Converting an HVT1 to a GRD"}},
    {6, 1, Warning{"Converting an HVT2 to a GRD"}},
    {8, 2},
    {9, 1},
    {10, 1},
    {11, 3},
    {12, 3},
    {14, 3},
};
// Types 9 and 10 also become 1 but log no warning; 4 and 8 become 2, and 11, 12 and 14 become 3.
// The fallback 255 fits the std::uint8_t result.
constexpr ValueTable hardwareTypes(hardwareTypeRows, 255, "Failed to convert hardware type %d");

// Swaps 0 and 1 and keeps 2; an unknown refresh becomes 1.
constexpr ValueRow dmxRefreshRows[] = {{0, 1}, {1, 0}, {2, 2}};
constexpr ValueTable dmxRefreshes(dmxRefreshRows, 1, "Failed to convert DMX refresh %d");

// The run shifts each source up by one, so 0 to 2 become 1 to 3; 3 and above become 0.
constexpr ValueRow dmxInSourceRows[] = {{0, 2, 1}};
constexpr ValueTable dmxInSources(dmxInSourceRows, 0, "Failed to convert DMX in source %d");

// 0, 4, 100 to 105 and 200 to 204 pass unchanged, while 6 becomes 12 and 106 becomes 112; the rows
// do not overlap, so their order does not matter.
constexpr ValueRow timeSourceRows[] = {{0, 0},          {4, 4},  {100, 105, 100},
                                       {200, 204, 200}, {6, 12}, {106, 112}};
constexpr ValueTable timeSources(timeSourceRows, 0, "Failed to convert time source %d");

// Four runs and 0xC000 pass unchanged; 10, and every value between the runs, becomes 0. The
// largest result, 0xC000, fits the std::uint16_t that convertParadigmCommand returns.
constexpr ValueRow paradigmCommandRows[] = {
    {0, 9, 0}, {11, 15, 11}, {0x4000, 0x4005, 0x4000}, {0x8000, 0x800C, 0x8000}, {0xC000, 0xC000}};
constexpr ValueTable paradigmCommands(paradigmCommandRows, 0,
                                      "Failed to convert Paradigm command %d");

// Only 0 and single bits up to 64 convert; a combined value such as 3 is logged and becomes 0.
constexpr ValueRow daliTestFailureRows[] = {{0, 0}, {1, 1},   {2, 2},   {4, 4},
                                            {8, 8}, {16, 16}, {32, 32}, {64, 64}};
constexpr ValueTable daliTestFailures(daliTestFailureRows, 0,
                                      "Failed to convert DALI monitoring test failure %d");

// 0 and 1 are kept; any other value becomes 2.
constexpr ValueRow invertPulseRows[] = {{0, 0}, {1, 1}};
constexpr ValueTable invertPulses(invertPulseRows, 2, "Failed to convert InvertPulse %d");

// A reordering of the type numbers; version-1 types 10, 11, 15, 16, 17, 23, 24 and anything above
// 37 have no row and become 35.
constexpr ValueRow triggerTypeRows[] = {
    {0, 0},   {1, 6},   {2, 7},   {3, 9},   {4, 11},  {5, 14},  {6, 2},   {7, 3},
    {8, 4},   {9, 1},   {12, 13}, {13, 15}, {14, 12}, {18, 16}, {19, 21}, {20, 19},
    {21, 20}, {22, 10}, {25, 22}, {26, 23}, {27, 24}, {28, 25}, {29, 5},  {30, 27},
    {31, 26}, {32, 8},  {33, 28}, {34, 29}, {35, 30}, {36, 17}, {37, 18},
};
constexpr ValueTable triggerTypes(triggerTypeRows, 35, "Failed to convert trigger type %d");

// Version-1 types 7, 12, 13 and anything above 17 have no row and become 18.
constexpr ValueRow conditionTypeRows[] = {
    {0, 6},  {1, 2},   {2, 3},  {3, 0},  {4, 9},   {5, 1},   {6, 7},   {8, 5},
    {9, 11}, {10, 10}, {11, 8}, {14, 4}, {15, 12}, {16, 13}, {17, 14},
};
constexpr ValueTable conditionTypes(conditionTypeRows, 18,
                                    "Failed to convert trigger condition type %d");

// Version-1 actions 2 and 20 both become 23.
constexpr ValueRow actionTypeRows[] = {
    {0, 0},   {1, 1},   {2, 23},  {3, 20},  {4, 3},   {5, 13},  {6, 14},  {7, 15},  {8, 4},
    {9, 5},   {10, 22}, {11, 12}, {13, 11}, {14, 24}, {15, 25}, {16, 8},  {17, 21}, {18, 9},
    {20, 23}, {21, 6},  {22, 7},  {23, 19}, {24, 16}, {25, 17}, {26, 29}, {27, 18}, {28, 30},
    {32, 31}, {33, 32}, {34, 34}, {35, 35}, {36, 36}, {37, 37}, {38, 2},  {39, 33}, {40, 10},
    {41, 38}, {42, 26}, {43, 39}, {44, 27}, {45, 28}, {46, 40},
};
// Version-1 actions 12, 19, 29, 30, 31 and anything above 46 have no row and become 48.
constexpr ValueTable actionTypes(actionTypeRows, 48, "Failed to convert trigger action type %d");

// The run maps 0 to 5 onto 101 to 106, so both 5 and 6 give 106; 7 and 8 swap into 108 and 107,
// and 255 is kept.
constexpr ValueRow remoteDeviceTypeRows[] = {{0, 5, 101}, {6, 106}, {7, 108}, {8, 107}, {255, 255}};
constexpr ValueTable remoteDeviceTypes(remoteDeviceTypeRows, 255,
                                       "Failed to convert remote device type %d");

// Port types 0 to 2 are kept.
constexpr ValueRow inputTypeRows[] = {upTo(2)};
// A port of an unknown type becomes the type that a reset port has.
constexpr ValueTable inputTypes(inputTypeRows, 2, "Failed to convert input type %d");

// 0 to 2 are kept, 3 has no row, and 4 and 5 move down to 3 and 4.
constexpr ValueRow wildcardTypeRows[] = {{0, 0}, {1, 1}, {2, 2}, {4, 3}, {5, 4}};
// An unknown wildcard becomes a raw value over its bytes.
constexpr ValueTable wildcardTypes(wildcardTypeRows, 0,
                                   "Failed to convert trigger wildcard type %d");

// Statuses 0 to 7, 112, 128 and 255 pass unchanged; anything else becomes MidiMessage::Invalid.
constexpr ValueRow midiStatusRows[] = {upTo(7), {112, 112}, {128, 128}, {255, 255}};
constexpr ValueTable midiStatuses(midiStatusRows, MidiMessage::Invalid,
                                  "Failed to convert MIDI status %d");
// An unknown system message keeps a channel that no received system message has, so the
// trigger that holds it never fires on another message.
constexpr ValueRow midiExtendedStatusRows[] = {upTo(3), {6, 12, 6}, {14, 15, 14}};
// Extended statuses 0 to 3, 6 to 12, 14 and 15 are kept; 4, 5, 13 and anything above 15 take the
// fallback.
constexpr ValueTable midiExtendedStatuses(midiExtendedStatusRows, MidiMessage::AnyChannel,
                                          "Failed to convert MIDI extended status %d");

constexpr ValueRow contourTypeRows[] = {upTo(7)};
// 0 to 7 are kept; anything else becomes ContourTypeMixed, which convertContourParameters treats
// as having no parameters.
constexpr ValueTable contourTypes(contourTypeRows, ContourTypeMixed,
                                  "Failed to convert ContourType %d");

// ---- KiNET power-supply types ----

// The library rows by name, and by the name reduced to its letters and digits: the version-1
// show names its types with "_" where the library writes "-" ("PDS_150e", "PDS-150e").
struct KinetTypeRows
{
    // Library name to the library row that initialise read it from.
    std::map<QString, std::int32_t> byName;
    // Keyed by KinetPowerSupplyLibrary::cleanName; when two library names clean to one key, the
    // later row overwrites the earlier one.
    std::map<QString, std::int32_t> byCleanedName;
};

// One function-local static shared by initialise, the map accessor and
// convertKinetPowerSupplyType; it is created empty on first use.
KinetTypeRows &kinetTypeRows()
{
    static KinetTypeRows rows;
    return rows;
}

// Packs one byte per field: hemisphere (0 or 1 kept, anything else 255), then degrees, minutes and
// seconds in rising bytes. For example hemisphere 1, 51 degrees, 30 minutes and 12 seconds give
// 0x0C1E3301. Nothing masks the fields, so each is expected to fit in 8 bits.
std::uint32_t packPosition(const Zith::LatLong &position)
{
    const std::uint32_t hemisphere = position.hemisphere <= 1 ? position.hemisphere : 255;
    return hemisphere | std::uint32_t(position.degrees) << 8 | std::uint32_t(position.minutes) << 16
           | std::uint32_t(position.seconds) << 24;
}

// Only 0xFFFFFFFF changes, to 0x7FFFFFFF, the largest positive signed 32-bit value; every other
// value, including those above 0x7FFFFFFF, is returned as it stands.
std::uint32_t noneToLargest(std::uint32_t value)
{
    return value == 0xFFFFFFFFu ? 0x7FFFFFFFu : value;
}

// Calls set once per set bit, lowest bit first, with the bit number plus offset; for example bit 0
// with offset 1 calls set(1). Bits is deduced from the bitset, so every bit of the mask is
// visited.
template <std::size_t Bits, typename Setter>
void setEachBit(const std::bitset<Bits> &bits, std::uint32_t offset, Setter set)
{
    for (std::size_t bit = 0; bit < Bits; ++bit) {
        if (bits.test(bit))
            set(std::uint32_t(bit) + offset);
    }
}

} // namespace

// ---- KiNET power-supply types ----

void ConverterHelper::initialise(const QString &powerSupplyList)
{
    // The library is loaded from the list before its rows are read, so the maps below mirror the
    // list that was just loaded.
    KinetPowerSupplyLibrary *library = KinetPowerSupplyLibrary::get();
    library->load(powerSupplyList);
    KinetTypeRows &rows = kinetTypeRows();
    // A second start-up (or another list) must not keep rows of the list before.
    rows = KinetTypeRows();
    // An invalid QModelIndex asks for the top-level rows; only column 0 is read, as each row's
    // name.
    const int count = library->rowCount(QModelIndex());
    for (int row = 0; row < count; ++row) {
        const QString name = library->data(library->index(row, 0), Qt::DisplayRole).toString();
        // A repeated name keeps the last row that holds it.
        rows.byName[name] = row;
        rows.byCleanedName[KinetPowerSupplyLibrary::cleanName(name)] = row;
    }
}

// The returned reference stays valid because the store is static, but the next initialise replaces
// its contents.
const std::map<QString, std::int32_t> &ConverterHelper::quorvelKinetPowerSupplyTypeMap()
{
    return kinetTypeRows().byName;
}

std::int32_t ConverterHelper::convertKinetPowerSupplyType(std::uint32_t type)
{
    // The range check comes first, so getKiNETPowerSupplyTypeName only receives indices below
    // kinetPowerSupplyTypeCount.
    if (type >= Zith::kinetPowerSupplyTypeCount) {
        Logging::_gLog(LogLevel::Error, "Failed to convert KiNET power supply type %u", type);
        return -1;
    }
    const QString name =
        QString::fromLatin1(Zith::LxCore::getKiNETPowerSupplyTypeName(type).c_str());
    const KinetTypeRows &rows = kinetTypeRows();
    // An exact name match wins; only on a miss is the cleaned name tried, and only if that also
    // misses are -1 returned and the error logged.
    const auto exact = rows.byName.find(name);
    if (exact != rows.byName.end())
        return exact->second;
    const auto cleaned = rows.byCleanedName.find(KinetPowerSupplyLibrary::cleanName(name));
    if (cleaned != rows.byCleanedName.end())
        return cleaned->second;
    Logging::_gLog(LogLevel::Error, "Failed to convert KiNET power supply type %s",
                   name.toLatin1().constData());
    return -1;
}

// ---- Show-wide values ----

std::uint32_t ConverterHelper::convertLatitude(const Zith::LatLong &position)
{
    // Latitude and longitude share one packing; see packPosition.
    return packPosition(position);
}

std::uint32_t ConverterHelper::convertLongitude(const Zith::LatLong &position)
{
    return packPosition(position);
}

// ---- Fixture models and patching ----

std::uint32_t ConverterHelper::convertDimmerCurve(std::uint32_t curve)
{
    return lookUp(dimmerCurves, curve);
}

std::uint32_t ConverterHelper::convertFixtureShape(std::uint32_t shape)
{
    return lookUp(fixtureShapes, shape);
}

std::uint32_t ConverterHelper::convertKindMask(std::int32_t mask)
{
    // The signed mask is read as unsigned, so -1 becomes 0xFFFFFFFF, matches no row and becomes 1.
    return lookUp(kindMasks, std::uint32_t(mask));
}

std::int32_t ConverterHelper::convertPatchPointType(std::int32_t type)
{
    // Casting in both directions keeps -1 as -1 through the minusOne row.
    return std::int32_t(lookUp(patchPointTypes, std::uint32_t(type)));
}

std::uint16_t ConverterHelper::convertOutputDriverType(std::uint32_t type)
{
    // Every result of outputDriverTypes, including its fallback, fits in 16 bits, so this cast
    // loses nothing.
    return std::uint16_t(lookUp(outputDriverTypes, type));
}

// ---- Looks and effects ----

std::int32_t ConverterHelper::convertLkelType(std::uint32_t flags)
{
    // An unknown flag value returns -1 through the minusOne fallback.
    return std::int32_t(lookUp(lkelTypes, flags));
}

std::int32_t ConverterHelper::convertCrossfadePath(std::uint32_t path)
{
    return std::int32_t(lookUp(crossfadePaths, path));
}

std::int32_t ConverterHelper::convertFxTable(std::uint32_t table)
{
    return std::int32_t(lookUp(fxTables, table));
}

std::uint32_t ConverterHelper::convertSkewType(std::uint32_t type)
{
    return lookUp(skewTypes, type);
}

std::uint32_t ConverterHelper::convertSkewDirection(std::uint32_t direction)
{
    return lookUp(skewDirections, direction);
}

std::int32_t ConverterHelper::convertOffsetStyle(std::uint32_t style)
{
    return std::int32_t(lookUp(offsetStyles, style));
}

// ---- DALI ----

DaliTestSchedule ConverterHelper::convertDaliEmergencyTestSchedule(
    const Zith::DALIEmergencyTestSchedule &schedule)
{
    // Starts with no recurrence. An unknown pattern, or a monthly or yearly mode other than 0 and
    // 1, leaves it that way, yet hour and minute are still copied below.
    DaliTestSchedule result;
    switch (schedule.pattern) {
    case Zith::DALIEmergencyTestSchedule::Daily: {
        DailyRecurPattern daily;
        // For a daily schedule, the count comes from dailyPattern rather than from interval.
        daily.count = schedule.dailyPattern;
        result.setDaily(daily);
        break;
    }
    case Zith::DALIEmergencyTestSchedule::Weekly: {
        // The weekday set comes from weekdays, and the repeat interval becomes the count.
        WeeklyRecurPattern weekly = WeeklyRecurPattern::fromWeekDays(schedule.weekdays);
        weekly.count = schedule.interval;
        result.setWeekly(weekly);
        break;
    }
    case Zith::DALIEmergencyTestSchedule::Monthly: {
        MonthlyRecurPattern monthly;
        // In monthly mode 1 picks days of the month and 0 picks a week and weekday; yearly modes
        // use the opposite numbering. The week passes through convertMonthWeek, so a week above 6
        // becomes 0 with an error.
        if (schedule.monthlyMode == 1)
            monthly = MonthlyRecurPattern::fromMonthDays(schedule.monthDays);
        else if (schedule.monthlyMode == 0)
            monthly = MonthlyRecurPattern::fromWeekDay(
                MonthWeek(convertMonthWeek(Zith::MonthWeek(schedule.week))), schedule.weekday);
        else
            break;
        // Reached only after one of the two accepted modes; the else branch's break leaves the
        // whole switch, so neither the count nor the monthly pattern is set.
        monthly.count = schedule.interval;
        result.setMonthly(monthly);
        break;
    }
    case Zith::DALIEmergencyTestSchedule::Yearly: {
        YearlyRecurPattern yearly;
        // Yearly mode 0 is a day of the month with its months, and mode 1 a week and weekday with
        // its months.
        if (schedule.yearlyMode == 0)
            yearly = YearlyRecurPattern::fromMonthDate(schedule.dayOfMonth, schedule.months);
        else if (schedule.yearlyMode == 1)
            yearly = YearlyRecurPattern::fromWeekDay(
                MonthWeek(convertMonthWeek(Zith::MonthWeek(schedule.week))), schedule.weekday,
                schedule.months);
        else
            break;
        yearly.count = schedule.interval;
        result.setYearly(yearly);
        break;
    }
    default: break;
    }
    // Copied for every pattern, so even a schedule without recurrence keeps its time of day.
    result.hour = schedule.hour;
    result.minute = schedule.minute;
    return result;
}

std::uint8_t ConverterHelper::convertMonthWeek(Zith::MonthWeek week)
{
    // The MonthWeek enumeration converts implicitly to the table's unsigned key; 0 to 6 are kept.
    return std::uint8_t(lookUp(monthWeeks, week));
}

std::uint32_t ConverterHelper::convertDaliTxCommand(std::uint32_t command)
{
    return lookUp(daliTxCommands, command);
}

std::uint32_t ConverterHelper::convertDaliPowerState(std::uint32_t state)
{
    return lookUp(daliPowerStates, state);
}

std::uint32_t ConverterHelper::convertDaliMonitoringTestFailure(std::uint32_t failure)
{
    return lookUp(daliTestFailures, failure);
}

// ---- Controllers and remote devices ----

std::uint8_t ConverterHelper::convertHardwareType(Zith::Hardware::HardwareType type)
{
    // The largest result, the fallback 255, fits the std::uint8_t return type.
    return std::uint8_t(lookUp(hardwareTypes, type));
}

std::uint32_t ConverterHelper::convertSerialParity(std::uint32_t parity)
{
    return lookUp(serialParities, parity);
}

std::uint32_t ConverterHelper::convertSerialMode(std::uint32_t mode)
{
    return lookUp(serialModes, mode);
}

ConverterHelper::InputPortBytes ConverterHelper::convertInputPortConfig(
    const Zith::InputPortConfig &config)
{
    InputPortBytes bytes;
    // Only the port type is mapped; both thresholds are copied unchanged.
    bytes.type = std::uint8_t(lookUp(inputTypes, config.portType));
    bytes.lowThreshold = config.lowThreshold;
    bytes.highThreshold = config.highThreshold;
    return bytes;
}

std::uint8_t ConverterHelper::convertDmxRefresh(std::uint8_t refresh)
{
    // The byte widens to 32 bits for the look-up, and every result fits back into a byte.
    return std::uint8_t(lookUp(dmxRefreshes, refresh));
}

std::uint8_t ConverterHelper::convertDmxInSource(std::uint8_t source)
{
    return std::uint8_t(lookUp(dmxInSources, source));
}

std::uint32_t ConverterHelper::convertTimeSource(std::uint32_t source)
{
    return lookUp(timeSources, source);
}

RDKey ConverterHelper::convertRDKey(const Zith::RDKey &key)
{
    // Only the device type is mapped, through remoteDeviceTypes; the index is kept as it is.
    return RDKey(std::uint8_t(lookUp(remoteDeviceTypes, key.type)), key.index);
}

ConverterHelper::JkwButtonBytes ConverterHelper::convertJkwButtonConfig(
    const Zith::JKWButtonConfig &config)
{
    JkwButtonBytes bytes;
    // The LED effect is mapped through jkwLedEffects, so an unknown effect becomes 0; the button
    // value is copied.
    bytes.ledEffect = std::uint8_t(convertJkwButtonLedEffect(config.ledEffect));
    bytes.value = config.buttonValue;
    return bytes;
}

std::uint32_t ConverterHelper::convertJkwButtonLedEffect(std::uint32_t effect)
{
    return lookUp(jkwLedEffects, effect);
}

std::uint32_t ConverterHelper::convertQenaMode(std::uint32_t mode)
{
    return lookUp(qenaModes, mode);
}

std::uint32_t ConverterHelper::convertEthernetProtocol(std::uint32_t protocol)
{
    return lookUp(ethernetProtocols, protocol);
}

std::uint32_t ConverterHelper::convertEthernetSourceType(std::uint32_t type)
{
    return lookUp(ethernetSourceTypes, type);
}

// ---- Triggers, conditions and actions ----

std::uint32_t ConverterHelper::convertTriggerType(Zith::TriggerType type)
{
    // An unknown trigger type becomes 35, an unknown condition type 18 and an unknown action type
    // 48, each logged.
    return lookUp(triggerTypes, type);
}

std::uint32_t ConverterHelper::convertConditionType(Zith::ConditionType type)
{
    return lookUp(conditionTypes, type);
}

std::uint32_t ConverterHelper::convertActionType(Zith::ActionType type)
{
    return lookUp(actionTypes, type);
}

std::uint32_t ConverterHelper::convertDay(std::uint32_t day)
{
    return lookUp(days, day);
}

DateTimeMask ConverterHelper::convertDateTimeMask(const Zith::RealtimeClock::DateTimeMask &mask)
{
    // Every bit number below is inside the range of its setter, so none of them throws.
    DateTimeMask result;
    // Cleared first, so only bits set in the version-1 mask end up set.
    result.reset();
    // Seconds, minutes and hours use offset 0, so bit n means second, minute or hour n.
    setEachBit(mask.seconds, 0, [&](std::uint32_t v) { result.setSecond(v, true, false); });
    setEachBit(mask.minutes, 0, [&](std::uint32_t v) { result.setMinute(v, true, false); });
    setEachBit(mask.hours, 0, [&](std::uint32_t v) { result.setHour(v, true, false); });
    // Each weekday bit passes through convertDay, which keeps 0 to 7 and maps anything else to 7
    // with an error.
    setEachBit(mask.weekdays, 0,
               [&](std::uint32_t v) { result.setDayOfWeek(convertDay(v), true, false); });
    // Days and months count from 1, so bit 0 is the first day or the first month.
    setEachBit(mask.days, 1, [&](std::uint32_t v) { result.setDay(v, true, false); });
    setEachBit(mask.months, 1, [&](std::uint32_t v) { result.setMonth(v, true, false); });
    // Bit n is year 2000 + n; for example bit 5 sets 2005.
    setEachBit(mask.years, 2000, [&](std::uint32_t v) { result.setYear(v, true, false); });
    return result;
}

SerialString ConverterHelper::convertSerialString(const Zith::SerialString &serial)
{
    SerialString result;
    // The raw bytes are copied as a whole; each wildcard's type is mapped, its position and length
    // are cut to 16 bits, its value becomes the variable, and parameter is always 0.
    result.bytes = serial.bytes;
    result.wildcards.reserve(serial.wildcards.size());
    for (const Zith::TriggerWildcard &wildcard : serial.wildcards) {
        TriggerWildcard converted;
        converted.type = std::uint8_t(lookUp(wildcardTypes, wildcard.type));
        converted.position = std::uint16_t(wildcard.position);
        converted.count = std::uint16_t(wildcard.length);
        converted.parameter = 0;
        converted.variable = std::uint16_t(wildcard.value);
        result.wildcards.push_back(converted);
    }
    return result;
}

MidiMessage ConverterHelper::convertMidiMessage(const Zith::MidiMessage &message)
{
    MidiMessage result;
    // The status goes through midiStatuses. Only for a system message does the channel field hold
    // an extended status, which is mapped; for other messages the channel is copied unchanged.
    result.setType(std::uint8_t(lookUp(midiStatuses, message.type)));
    if (message.type == Zith::MidiMessage::systemMessage)
        result.setChannel(std::uint8_t(lookUp(midiExtendedStatuses, message.channel)));
    else
        result.setChannel(message.channel);
    result.setData(message.data);
    return result;
}

std::uint32_t ConverterHelper::convertAstronomicalEvent(std::uint32_t event)
{
    return lookUp(astronomicalEvents, event);
}

std::uint32_t ConverterHelper::convertLunarEvent(std::uint32_t event)
{
    return lookUp(lunarEvents, event);
}

std::uint32_t ConverterHelper::convertDigitalState(std::uint32_t state)
{
    return lookUp(digitalStates, state);
}

std::uint32_t ConverterHelper::convertDigitalOutput(std::uint32_t output)
{
    return lookUp(digitalOutputs, output);
}

std::uint32_t ConverterHelper::convertSerialFormat(std::uint32_t format)
{
    return lookUp(serialFormats, format);
}

std::uint32_t ConverterHelper::convertTriggerBehaviour(std::uint32_t behaviour)
{
    return lookUp(triggerBehaviours, behaviour);
}

std::uint32_t ConverterHelper::convertButtonEvent(std::uint32_t event)
{
    return lookUp(buttonEvents, event);
}

std::uint32_t ConverterHelper::convertTemperatureUnit(std::uint32_t unit)
{
    return lookUp(temperatureUnits, unit);
}

std::uint32_t ConverterHelper::convertRealTimeCondition(std::uint32_t condition)
{
    return lookUp(realTimeConditions, condition);
}

std::uint16_t ConverterHelper::convertParadigmCommand(std::uint32_t command)
{
    // Every result of paradigmCommands fits in 16 bits.
    return std::uint16_t(lookUp(paradigmCommands, command));
}

// ---- Colours ----

std::uint32_t ConverterHelper::convertRgbColour(const Zith::RGB8 &colour)
{
    return convertRgbColour(colour.red, colour.green, colour.blue);
}

std::uint32_t ConverterHelper::convertRgbColour(std::uint8_t red, std::uint8_t green,
                                                std::uint8_t blue)
{
    // Packs 0xAARRGGBB with alpha forced to 0xFF; for example red 0x12, green 0x34 and blue 0x56
    // give 0xFF123456.
    return 0xFF000000u | std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | blue;
}

std::uint32_t ConverterHelper::convertRgbColour(const Zith::RGBData &colour)
{
    // The same layout, but alpha is taken from the colour instead of being forced opaque.
    return std::uint32_t(colour.alpha) << 24 | std::uint32_t(colour.red) << 16
           | std::uint32_t(colour.green) << 8 | colour.blue;
}

RGBData ConverterHelper::convertRGBData(const Zith::RGBData &colour)
{
    RGBData result;
    result.red = colour.red;
    result.green = colour.green;
    result.blue = colour.blue;
    // Alpha becomes the fourth component and extra the fifth, and the mask marks every component
    // as present.
    result.fourth = colour.alpha;
    result.fifth = colour.extra;
    result.mask = RGBData::AllComponents;
    return result;
}

ColourGradient ConverterHelper::convertColourGradient(const Zith::ColourGradient &gradient)
{
    ColourGradient result;
    // Points are added in the version-1 gradient's iteration order; each point's first member is
    // its position and its colour goes through convertRGBData.
    for (const auto &point : gradient.points)
        result.addPoint(point.first, convertRGBData(point.second.colour));
    return result;
}

// ---- Times and texts ----

std::uint32_t ConverterHelper::convertOldMillisecsToMillisecs(std::uint32_t millisecs)
{
    // Milliseconds pass unchanged except 0xFFFFFFFF, which becomes 0x7FFFFFFF.
    return noneToLargest(millisecs);
}

std::uint32_t ConverterHelper::convertOldCentisecsToMillisecs(std::uint32_t centisecs)
{
    // Multiplies by 10 in unsigned 32-bit arithmetic, so 250 becomes 2500; inputs above 429496729
    // other than 0xFFFFFFFF wrap around.
    return centisecs == 0xFFFFFFFFu ? 0x7FFFFFFFu : centisecs * 10u;
}

std::pair<std::uint32_t, std::uint32_t> ConverterHelper::convertTimelineView(
    const Zith::TimelineView &view)
{
    // Both ends of the view get the same 0xFFFFFFFF to 0x7FFFFFFF rule.
    return {noneToLargest(view.first), noneToLargest(view.last)};
}

std::uint32_t ConverterHelper::convertTimelineOptionFlags(std::uint32_t flags)
{
    // Version-2 bit n is the version-1 bit at the n-th place of this list.
    static constexpr unsigned versionOneBits[] = {13, 20, 21, 22};
    // For example flags with version-1 bits 20 and 22 set give 0b1010 = 0xA; every version-1 bit
    // outside the list is dropped.
    std::uint32_t result = 0;
    for (unsigned bit = 0; bit < 4; ++bit) {
        if (flags & (1u << versionOneBits[bit]))
            result |= 1u << bit;
    }
    return result;
}

std::uint32_t ConverterHelper::convertTimecodeFormat(std::uint32_t format)
{
    // An unknown format becomes 5.
    return lookUp(timecodeFormats, format);
}

QString ConverterHelper::convertUtf8StringToQString(const Zith::Utf8String &text)
{
    // Up to the first zero byte.
    return QString::fromUtf8(text.c_str());
}

// ---- Timeline elements ----

std::uint32_t ConverterHelper::convertEffectDirection(std::uint32_t direction)
{
    return lookUp(effectDirections, direction);
}

std::uint32_t ConverterHelper::convertEffectShape(std::uint32_t shape)
{
    // An unknown shape becomes 7, one above the accepted values.
    return lookUp(effectShapes, shape);
}

std::uint8_t ConverterHelper::convertInvertPulse(std::uint32_t invert)
{
    // An unknown value becomes 2.
    return std::uint8_t(lookUp(invertPulses, invert));
}

ContourParameters ConverterHelper::convertContourParameters(
    const Zith::GradientCalcParameters &contour)
{
    ContourParameters result;
    // The type is converted first because the switch below tests the converted value; an unknown
    // version-1 type becomes ContourTypeMixed and takes the default branch.
    result.type = std::uint16_t(lookUp(contourTypes, contour.type));
    // The version-1 record keeps the angle (or x scale) and the y scale as the halves of its
    // first parameter word, and the repeat count (or depth and seed) as its second.
    switch (result.type) {
    case ContourLinear:
    case ContourRadial:
    case ContourConical:
    case ContourSquare:
    case ContourBilinear:
        // The shaped contours keep angle, repeat count and repeat mode; twist is always 0, and the
        // repeat mode goes through contourRepeats.
        result.angle = contour.angle;
        result.twist = 0;
        result.repeatCount = contour.repeatCount;
        result.repeat = convertContourRepeat(contour.repeat);
        break;
    case ContourNoise:
    case ContourPerlinNoise:
        result.xScale = contour.angle;
        result.yScale = contour.yScale;
        // Low 16 bits are the octaves and high 16 bits the seed; for example 0x00070003 gives 3
        // octaves and seed 7.
        result.octaves = std::uint16_t(contour.repeatCount & 0xFFFF);
        result.seed = std::uint16_t(contour.repeatCount >> 16);
        break;
    default: break; // the mixed type has no parameters
    }
    return result;
}

std::uint16_t ConverterHelper::convertContourRepeat(std::uint32_t repeat)
{
    // An unknown repeat becomes 3.
    return std::uint16_t(lookUp(contourRepeats, repeat));
}

std::uint32_t ConverterHelper::convertTextDirection(std::uint32_t direction)
{
    return lookUp(textDirections, direction);
}

std::uint32_t ConverterHelper::convertTextAlignment(std::uint32_t alignment)
{
    return lookUp(textAlignments, alignment);
}

std::uint32_t ConverterHelper::convertTextOrientation(std::uint32_t orientation)
{
    return lookUp(textOrientations, orientation);
}

std::uint32_t ConverterHelper::convertTextChangeBehaviour(std::uint32_t behaviour)
{
    return lookUp(textChangeBehaviours, behaviour);
}

TextProperties ConverterHelper::convertTextProperties(const Zith::TextProperties &properties)
{
    TextProperties result;
    // The font is copied, the four enumerations are mapped, and the three generic flags become
    // seamless, flip and mirror in that order.
    result.fontId = properties.font;
    result.direction = std::uint8_t(convertTextDirection(properties.direction));
    result.seamless = properties.flag1;
    result.alignment = std::uint8_t(convertTextAlignment(properties.alignment));
    result.orientation = std::uint8_t(convertTextOrientation(properties.orientation));
    result.flip = properties.flag2;
    result.mirror = properties.flag3;
    result.verticalOffset = properties.offset;
    result.changeBehaviour = std::uint8_t(convertTextChangeBehaviour(properties.changeBehaviour));
    result.blendWidth = properties.value1;
    return result;
}

TextProperties ConverterHelper::convertTextProperties(
    const Zith::TimelineEl::Parameters::TextParameters &parameters)
{
    // Timeline text parameters carry only direction, flip, mirror and offset; the other mapped
    // fields are set to 0, and fontId keeps the value of a default TextProperties.
    TextProperties result;
    result.direction = std::uint8_t(convertTextDirection(parameters.direction));
    result.seamless = 0;
    result.alignment = 0;
    result.orientation = 0;
    result.flip = parameters.value2;
    result.mirror = parameters.value3;
    // value4 is cut to a signed 16-bit offset.
    result.verticalOffset = std::int16_t(parameters.value4);
    result.changeBehaviour = 0;
    result.blendWidth = 0;
    return result;
}

// ---- Custom presets ----

CustomPreset::Properties ConverterHelper::convertCustomPresetProperties(
    const Zith::CustomPreset::Properties &properties)
{
    CustomPreset::Properties result;
    // Two names that decode to one text: the first in the version-1 order stays.
    for (const auto &entry : properties)
        result.values.emplace(QString::fromUtf8(entry.first.c_str()),
                              convertCustomPresetPropertyValue(entry.second));
    return result;
}

CustomPreset::PropertyValue ConverterHelper::convertCustomPresetPropertyValue(
    const Zith::CustomPreset::PropertyValue &value)
{
    using ZithValue = Zith::CustomPreset::PropertyValue;
    CustomPreset::PropertyValue result;
    // The number is cut to 16 bits to become the index.
    result.index = std::uint16_t(value.number);
    // The converted type is stored, but the switch below still tests the version-1 type to choose
    // which payload to copy.
    result.type = std::uint16_t(lookUp(propertyValueTypes, value.type));
    switch (value.type) {
    case ZithValue::BOOL: result.boolValue = value.boolValue; break;
    case ZithValue::INTEGER:
        result.intValue = value.integer.value;
        result.intMinimum = value.integer.minimum;
        result.intMaximum = value.integer.maximum;
        // The integer record's fourth field becomes the step.
        result.intStep = value.integer.fourth;
        break;
    case ZithValue::REAL:
        result.floatValue = value.real.value;
        result.floatMinimum = value.real.minimum;
        result.floatMaximum = value.real.maximum;
        // The real record's byte field becomes the resolution.
        result.floatResolution = value.real.byte;
        break;
    case ZithValue::COLOUR:
        result.red = value.colour.red;
        result.green = value.colour.green;
        result.blue = value.colour.blue;
        break;
    case ZithValue::GRADIENT:
        // A gradient value always owns a gradient, an empty one when the version-1 value had
        // none.
        result.gradient = std::make_unique<ColourGradient>(
            value.gradient() ? convertColourGradient(*value.gradient()) : ColourGradient());
        break;
    // Booleans, integers, reals, colours and gradients carry a payload; every other type,
    // including the never-set type, copies only index and type.
    default: break; // no payload
    }
    return result;
}
