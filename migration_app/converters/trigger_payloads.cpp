/*
 * Maps each version-1 trigger, condition and action type to rows that copy parts of its numbered
 * 32-bit words into a version-2 payload. A row names the target byte offset and width, a source (a
 * whole word, a byte, a half, a constant, or an id from Lookups), an optional value converter and
 * an optional condition on the words. rowsOf finds the entry for a type. applyRows then walks that
 * entry's rows in order, gets each value through valueOf, and hands it to writeBytes. writeBytes
 * finds the entry layout's Place with the same offset and width and merges the value into that
 * payload slot at the Place's shift.
 */
#include "migration_app/converters/trigger_payloads.h"

#include "frelm_core/logging.h"
#include "migration_app/converters/converter_helper.h"

#include <string>

namespace Converters {
namespace TriggerPayloads {

namespace {

using H = ConverterHelper;

// Returned by valueOf when a lookup a row needs is absent for this kind of record.
constexpr std::uint32_t noObject = 0xFFFFFFFFu;

// ---- Sources ----

constexpr Source word(std::uint8_t k)
{
    // Source fields go part, word index, constant. word(k) takes all 32 bits of word k.
    return Source{Part::Whole, k, 0};
}
constexpr Source byteOf(std::uint8_t k, std::uint8_t byte)
{
    // Byte n maps to the part n places after Byte0. The tables use n from 0 to 3 only, matching
    // the Byte0 to Byte3 cases of partOf.
    return Source{static_cast<Part>(static_cast<std::uint8_t>(Part::Byte0) + byte), k, 0};
}
constexpr Source low(std::uint8_t k)
{
    // For the word 0x12345678, low gives 0x5678 and high gives 0x1234.
    return Source{Part::Low16, k, 0};
}
constexpr Source high(std::uint8_t k)
{
    return Source{Part::High16, k, 0};
}
constexpr Source constant(std::uint32_t value)
{
    // Keeps word index 0, so partOf still reads word 0 before it returns the constant.
    return Source{Part::Constant, 0, value};
}
constexpr Source groupOf(std::uint8_t k)
{
    // The word's value is the key passed to lookups.groupId, not the value written.
    return Source{Part::GroupId, k, 0};
}
constexpr Source daliInterface()
{
    // Takes no word; the value comes entirely from lookups.daliInterface.
    return Source{Part::DaliInterface, 0, 0};
}
constexpr Source scriptId()
{
    return Source{Part::ScriptId, 0, 0};
}

Row at(std::uint8_t target, std::uint8_t width, Source source, Convert convert = nullptr,
       When when = nullptr)
{
    // keep is not set here, so it stays at Row's default unless keeping wraps the row.
    Row row;
    row.target = target;
    row.width = width;
    row.source = source;
    row.convert = convert;
    row.when = when;
    return row;
}

Row keeping(std::uint8_t keep, Row row)
{
    // keep marks the bits of the target byte that the old payload keeps. writeBytes applies it.
    row.keep = keep;
    return row;
}

// ---- Converters the value converters do not give as such ----

std::uint32_t paradigmCommand(std::uint32_t command)
{
    return H::convertParadigmCommand(command);
}
std::uint32_t outputIsOn(std::uint32_t output)
{
    // Collapses any nonzero helper result to 1, so a single byte holds it.
    return H::convertDigitalOutput(output) != 0 ? 1 : 0;
}
std::uint32_t lowThreeBits(std::uint32_t value)
{
    // For example, 0x2D becomes 5. It is paired with keep 0xE0, so the top three bits come from
    // the payload.
    return value & 7u;
}

// ---- Conditions on the version-1 words ----

std::uint8_t byteAt(std::uint32_t value, unsigned byte)
{
    // Byte 0 is the least significant. For 0xAABBCCDD, byte 2 is 0xBB.
    return static_cast<std::uint8_t>(value >> (8 * byte));
}

// Trigger type 18: what follows the command depends on it.
bool daliCommandHasP1(const Words &w)
{
    // Byte-0 values 0 to 4 carry a first parameter; only 0 and 3 also carry a second. A command
    // byte of 7 writes neither, and offsets 6 and 7 keep what the payload held.
    return byteAt(w[0], 0) <= 4;
}
bool daliCommandHasP2(const Words &w)
{
    return byteAt(w[0], 0) == 0 || byteAt(w[0], 0) == 3;
}
// Trigger type 35: the arguments of a Paradigm command.
bool paradigmHasTwoArguments(const Words &w)
{
    // 0x4000 passes both tests, so all three argument words are copied. 0x4003 copies two, and
    // 0x4006 copies none.
    return w[0] >= 0x4000 && w[0] <= 0x4005;
}
bool paradigmHasThreeArguments(const Words &w)
{
    return w[0] == 0x4000;
}
// Condition type 2: astronomical event 2 keeps two bytes where the others keep an offset.
bool firstEventHasTwoBytes(const Words &w)
{
    // Each event's test pair is exclusive, so exactly one of the offset row or the two byte rows
    // runs for it.
    return w[0] == 2;
}
bool firstEventHasOffset(const Words &w)
{
    return w[0] != 2;
}
bool secondEventHasTwoBytes(const Words &w)
{
    return w[1] == 2;
}
bool secondEventHasOffset(const Words &w)
{
    return w[1] != 2;
}
// Action types 5-7: a level byte of 0xFF takes the level from the high half of W1.
bool levelFromHighHalf(const Words &w)
{
    // When W1's low byte is 0xFF, offset 10 gets 0xFF and offset 12 gets W1's high half. Otherwise
    // offset 10 gets the low byte and offset 12 gets 0xFFFF.
    return byteAt(w[1], 0) == 0xFF;
}
bool levelInLowByte(const Words &w)
{
    return byteAt(w[1], 0) != 0xFF;
}
// DALI macro actions: bits 6 and 7 of byte 2 of the macro say where the address var is.
std::uint8_t addressForm(const Words &w)
{
    // W0 = 0x00400000 has byte 2 equal to 0x40, so the address comes from W1's high half. A form
    // of 0x00 matches none of the three tests, and no address row is written.
    return byteAt(w[0], 2) & 0xC0;
}
bool addressFromHighHalf(const Words &w)
{
    return addressForm(w) == 0x40;
}
bool addressFromLowHalf(const Words &w)
{
    return addressForm(w) == 0x80;
}
bool addressBroadcast(const Words &w)
{
    return addressForm(w) == 0xC0;
}
// Action type 17: a port of 0xFFFF leaves the last byte at 0xFF.
bool noPort(const Words &w)
{
    // Only the low 16 bits of W5 are tested; the row that runs writes byte 0 of W5 or 0xFF.
    return (w[5] & 0xFFFF) == 0xFFFF;
}
bool hasPort(const Words &w)
{
    return (w[5] & 0xFFFF) != 0xFFFF;
}
// Action types 24 and 25: a group, all fixtures (group 1), or the version-1 value as it is.
constexpr std::uint32_t noGroup = 0xFFFFFFFFu;
bool targetsValue(const Words &w)
{
    // All three are exclusive on W0 and W1. A group id becomes kind 3 with the looked-up group.
    // noGroup with W1 of 0 becomes kind 3 with target 1. noGroup with any other W1 becomes kind 0
    // with W1 itself.
    return w[0] == noGroup && w[1] != 0;
}
bool targetsAllFixtures(const Words &w)
{
    return w[0] == noGroup && w[1] == 0;
}
bool targetsGroup(const Words &w)
{
    return w[0] != noGroup;
}

// ---- Layouts of the version-2 kinds: {offset, width, slot, shift, signed} ----

const Layout twoWords = {{0, 4, 0}, {4, 4, 1}};
// A layout place leaves shift and signed at zero unless it gives them. Offsets a layout skips,
// such as 1 to 3 in byteThenWord, get no row.
const Layout oneWord = {{0, 4, 0}};
const Layout oneByte = {{0, 1, 0}};
// The offset at byte 4 is signed, so writeBytes stores it as a 16-bit signed integer in slot 1.
const Layout eventAndOffset = {{0, 4, 0}, {4, 2, 1, 0, true}};
const Layout byteThenWord = {{0, 1, 0}, {4, 4, 1}};
// Offset 3 has no place; the word starts at offset 4 in slot 3.
const Layout threeBytesThenWord = {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {4, 4, 3}};
const Layout wordThenByte = {{0, 4, 0}, {4, 1, 1}};
const Layout wordThenHalf = {{0, 4, 0}, {4, 2, 1}};
// A 64-bit packed DALI value read as two 32-bit halves.
const Place packedLow = {0, 4, 0, 0};
// Both halves share slot 0. Shift 32 puts this one in the upper half of that slot's 64-bit value.
const Place packedHigh = {4, 4, 0, 32};

// Trigger kinds.
const Layout triggerDmxInput = {{0, 2, 0}, {2, 1, 1}, {3, 1, 2}, {4, 4, 3}};
// Offsets 5 to 7 have no place; offset 8 goes to slot 5.
const Layout triggerAudioInput = {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 1, 4}, {8, 4, 5}};
const Layout triggerDaliCommand = {{0, 4, 0}, {4, 1, 1}, {5, 1, 2}, {6, 1, 3}, {7, 1, 4}};
// Slot 0 holds the packed 64-bit value. The bytes at 8 and 9 go to slots 1 and 2.
const Layout triggerDaliMonitoring = {packedLow, packedHigh, {8, 1, 1}, {9, 1, 2}};
const Layout triggerTemperature = {{0, 4, 0}, {4, 2, 1, 0, true}, {6, 2, 2, 0, true}, {8, 4, 3}};
const Layout triggerParadigm = {{0, 2, 0}, {4, 4, 1}, {8, 4, 2}, {12, 4, 3}};

// Condition kinds. Kind 3 keeps each event's value as an offset or as two bytes.
const Layout conditionAstronomicalRange = {{0, 4, 0},  {4, 4, 1}, {8, 2, 2, 0, true},
                                           {8, 1, 2},  {9, 1, 3}, {10, 2, 4, 0, true},
                                           {10, 1, 4}, {11, 1, 5}};
// The first four bytes of the DMX input trigger layout, without its behaviour word.
const Layout conditionDmxInput = {{0, 2, 0}, {2, 1, 1}, {3, 1, 2}};
const Layout threeBytes = {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}};
// Unlike the trigger kind, the two-byte field at offset 8 fills slot 1, and slots 2 and 3 take
// single bytes.
const Layout conditionDaliMonitoring = {packedLow, packedHigh, {8, 2, 1}, {10, 1, 2}, {11, 1, 3}};

// Action kinds.
const Layout actionTimeline = {{0, 4, 0}, {4, 2, 1}};
// Each timeline layout extends the previous one by one more place.
const Layout actionTimelineValue = {{0, 4, 0}, {4, 2, 1}, {8, 4, 2}};
const Layout actionTimelineValueVar = {{0, 4, 0}, {4, 2, 1}, {8, 4, 2}, {12, 2, 3}};
const Layout actionValueFlagsValue = {{0, 4, 0}, {4, 1, 1}, {8, 4, 2}};
const Layout actionTarget13 = {{0, 1, 0},  {4, 4, 1},  {8, 2, 2},  {10, 1, 3}, {12, 2, 4},
                               {16, 4, 5}, {20, 2, 6}, {24, 4, 7}, {28, 2, 8}};
// Slots 12 to 15 are not used. Offset 36 goes to slot 16, and offset 20 is skipped.
const Layout actionTarget16 = {{0, 1, 0},   {4, 4, 1},   {8, 2, 2},  {12, 4, 3}, {16, 2, 4},
                               {18, 2, 5},  {21, 1, 6},  {22, 1, 7}, {23, 1, 8}, {28, 2, 9},
                               {30, 2, 10}, {32, 2, 11}, {36, 1, 16}};
const Layout actionText = {{0, 2, 0}, {2, 2, 1}};
const Layout threeWords = {{0, 4, 0}, {4, 4, 1}, {8, 4, 2}};
const Layout actionEthernet = {{0, 4, 0},  {4, 4, 1},  {8, 2, 2}, {10, 2, 3},
                               {12, 2, 4}, {16, 4, 5}, {20, 1, 6}};
const Layout twoBytes = {{0, 1, 0}, {1, 1, 1}};
const Layout actionDaliCommand = {packedLow, packedHigh, {8, 2, 1}, {10, 2, 2}};
const Layout actionButtonLed = {{0, 2, 0}, {2, 1, 1},  {4, 2, 2},  {6, 1, 3},
                                {8, 2, 4}, {12, 4, 5}, {16, 1, 6}, {17, 1, 7}};
// Offset 1 has no place; the half at 2 goes to slot 1.
const Layout actionInterface31 = {{0, 1, 0}, {2, 2, 1}, {4, 4, 2}, {8, 2, 3}, {10, 1, 4}};
const Layout oneHalf = {{0, 2, 0}};
const Layout byteThenHalf = {{0, 1, 0}, {2, 2, 1}};
const Layout twoHalvesThenByte = {{0, 2, 0}, {2, 2, 1}, {4, 1, 2}};
// Shares actionTarget13's offsets and widths except at 16 and 18, which here are a half and a
// byte.
const Layout actionParadigm = {{0, 2, 0},  {4, 4, 1},  {8, 2, 2},  {12, 4, 3}, {16, 2, 4},
                               {18, 1, 5}, {20, 2, 6}, {24, 4, 7}, {28, 2, 8}};

std::uint32_t partOf(const Source &source, const Words &words)
{
    // Reads words.at(source.word) before the switch, even for a constant source, whose word index
    // is 0.
    const std::uint32_t w = words.at(source.word);
    switch (source.part) {
    case Part::Whole: return w;
    case Part::Byte0: return byteAt(w, 0);
    case Part::Byte1: return byteAt(w, 1);
    case Part::Byte2: return byteAt(w, 2);
    case Part::Byte3: return byteAt(w, 3);
    case Part::Low16: return w & 0xFFFFu;
    case Part::High16: return w >> 16;
    // Reached by Part::Constant. The lookup parts never get here, because valueOf handles them
    // first.
    default: return source.constant;
    }
}

std::uint32_t valueOf(const Row &row, const Words &words, const Lookups &lookups)
{
    // A table of a record kind that has no such lookup names no object.
    std::uint32_t value = noObject;
    // Part::GroupId with no groupId lookup yields 0xFFFFFFFF. A row's converter is still applied
    // to that value.
    switch (row.source.part) {
    case Part::GroupId:
        if (lookups.groupId)
            value = lookups.groupId(words.at(row.source.word));
        break;
    case Part::DaliInterface:
        if (lookups.daliInterface)
            value = lookups.daliInterface();
        break;
    case Part::ScriptId:
        if (lookups.scriptId)
            value = lookups.scriptId();
        break;
    default: value = partOf(row.source, words); break;
    }
    return row.convert ? row.convert(value) : value;
}

std::uint64_t widthMask(std::uint8_t width)
{
    // Width 1 gives 0xFF, width 2 gives 0xFFFF, and width 4 or more gives 0xFFFFFFFF.
    return width >= 4 ? 0xFFFFFFFFull : (1ull << (8 * width)) - 1;
}

} // namespace

const std::vector<TypeRows> &triggerPayloadRows()
{
    // Built once on the first call. Example for type 12: W0 = 0x0A0B0102 writes 0x0102 at offset 0
    // and 0x0B and 0x0A at offsets 2 and 3. triggerDmxInput places these in slots 0, 1 and 2.
    static const std::vector<TypeRows> table = {
        // 2 (7)
        {{2}, &eventAndOffset, {at(0, 4, word(0), &H::convertAstronomicalEvent), at(4, 2, low(1))}},
        // 3 (9)
        {{3}, &byteThenWord, {at(0, 1, byteOf(0, 0)), at(4, 4, word(1), &H::convertDigitalState)}},
        // 4 (11)
        {{4}, &oneWord, {at(0, 4, word(0), &H::convertSerialFormat)}},
        // 6, 7, 29 (2, 3, 5): the timeline and the value their type change keeps.
        {{6, 7, 29}, &twoWords, {at(0, 4, word(0)), at(4, 4, word(1))}},
        // 8 (4): the timeline, then its own third word, which its type change resets to
        // none as the version-2 kind resets its value.
        {{8}, &twoWords, {at(0, 4, word(0)), at(4, 4, word(2))}},
        // 12 (13)
        {{12},
         &triggerDmxInput,
         {at(0, 2, low(0)), at(2, 1, byteOf(0, 2)), at(3, 1, byteOf(0, 3)),
          at(4, 4, word(1), &H::convertTriggerBehaviour)}},
        // 13 (15)
        {{13},
         &triggerAudioInput,
         {at(0, 1, byteOf(0, 0)), at(1, 1, byteOf(0, 1)), at(2, 1, byteOf(0, 2)),
          at(3, 1, byteOf(0, 3)), at(4, 1, byteOf(1, 0)),
          at(8, 4, word(2), &H::convertTriggerBehaviour)}},
        // 14 (12)
        {{14}, &wordThenHalf, {at(0, 4, word(0), &H::convertSerialFormat), at(4, 2, low(1))}},
        // 18 (16)
        {{18},
         &triggerDaliCommand,
         {at(0, 4, daliInterface()), at(4, 1, byteOf(0, 0), &H::convertDaliTxCommand),
          at(5, 1, byteOf(0, 1)), at(6, 1, byteOf(0, 2), nullptr, &daliCommandHasP1),
          at(7, 1, byteOf(0, 3), nullptr, &daliCommandHasP2)}},
        // 19 (21)
        {{19}, &byteThenWord, {at(0, 1, byteOf(0, 0)), at(4, 4, word(1), &H::convertButtonEvent)}},
        // 22 (10)
        {{22},
         &threeBytesThenWord,
         {at(0, 1, byteOf(0, 0)), at(1, 1, byteOf(0, 1)), at(2, 1, byteOf(0, 2)),
          at(4, 4, word(1), &H::convertTriggerBehaviour)}},
        // 25 (22)
        {{25}, &oneWord, {at(0, 4, word(0), &H::convertButtonEvent)}},
        // 28, 33 (25, 28)
        {{28, 33}, &oneByte, {at(0, 1, byteOf(0, 0))}},
        // 30 (27)
        {{30},
         &triggerTemperature,
         {at(0, 4, word(0), &H::convertTemperatureUnit), at(4, 2, low(1)), at(6, 2, high(1)),
          at(8, 4, word(2), &H::convertTriggerBehaviour)}},
        // 32 (8)
        {{32}, &eventAndOffset, {at(0, 4, word(0), &H::convertLunarEvent), at(4, 2, low(1))}},
        // 35 (30)
        {{35},
         &triggerParadigm,
         {at(0, 2, word(0), &paradigmCommand), at(4, 4, word(1), nullptr, &paradigmHasTwoArguments),
          at(8, 4, word(2), nullptr, &paradigmHasTwoArguments),
          at(12, 4, word(3), nullptr, &paradigmHasThreeArguments)}},
        // 36 (17)
        {{36},
         &wordThenByte,
         {at(0, 4, daliInterface()), at(4, 1, byteOf(0, 0), &H::convertDaliPowerState)}},
        // 37 (18)
        {{37},
         &triggerDaliMonitoring,
         {at(0, 4, word(0)), at(4, 4, byteOf(0, 3)),
          at(8, 1, byteOf(1, 0), &H::convertDaliMonitoringTestFailure), at(9, 1, byteOf(1, 1))}},
    };
    return table;
}

const std::vector<TypeRows> &conditionPayloadRows()
{
    // Each type appears in at most one entry of this table, as in the other two, so rowsOf cannot
    // match the wrong entry.
    static const std::vector<TypeRows> table = {
        // 0 (6)
        {{0}, &byteThenWord, {at(0, 1, byteOf(0, 0)), at(4, 4, word(1), &H::convertDigitalState)}},
        // 1 (2)
        {{1}, &oneWord, {at(0, 4, word(0), &H::convertRealTimeCondition)}},
        // 2 (3): the four bytes of W2 as each event keeps its value.
        {{2},
         &conditionAstronomicalRange,
         {at(0, 4, word(0), &H::convertAstronomicalEvent),
          at(4, 4, word(1), &H::convertAstronomicalEvent),
          at(8, 2, low(2), nullptr, &firstEventHasOffset),
          at(8, 1, byteOf(2, 0), nullptr, &firstEventHasTwoBytes),
          at(9, 1, byteOf(2, 1), nullptr, &firstEventHasTwoBytes),
          at(10, 2, high(2), nullptr, &secondEventHasOffset),
          at(10, 1, byteOf(2, 2), nullptr, &secondEventHasTwoBytes),
          at(11, 1, byteOf(2, 3), nullptr, &secondEventHasTwoBytes)}},
        // 3, 5 (0, 1)
        {{3, 5}, &oneWord, {at(0, 4, word(0))}},
        // 4 (9)
        {{4},
         &conditionDmxInput,
         {at(0, 2, low(0)), at(2, 1, byteOf(0, 2)), at(3, 1, byteOf(0, 3))}},
        // 6, 11 (7, 8)
        {{6, 11},
         &threeBytes,
         {at(0, 1, byteOf(0, 0)), at(1, 1, byteOf(0, 1)), at(2, 1, byteOf(0, 2))}},
        // 8 (5)
        {{8}, &oneWord, {at(0, 4, scriptId())}},
        // 9 (11)
        {{9}, &byteThenWord, {at(0, 1, byteOf(0, 0)), at(4, 4, word(1), &H::convertButtonEvent)}},
        // 14 (4)
        {{14},
         &twoWords,
         {at(0, 4, word(0), &H::convertLunarEvent), at(4, 4, word(1), &H::convertLunarEvent)}},
        // 15 (12)
        {{15}, &oneByte, {at(0, 1, byteOf(0, 0))}},
        // 16 (13)
        {{16},
         &wordThenByte,
         {at(0, 4, daliInterface()), at(4, 1, byteOf(0, 0), &H::convertDaliPowerState)}},
        // 17 (14)
        {{17},
         &conditionDaliMonitoring,
         {at(0, 4, word(0)), at(4, 4, byteOf(0, 3)), at(8, 2, low(1)),
          at(10, 1, byteOf(1, 2), &H::convertDaliMonitoringTestFailure), at(11, 1, byteOf(1, 3))}},
    };
    return table;
}

const std::vector<TypeRows> &actionPayloadRows()
{
    // For types 24 and 25, the kind and target rows come in three exclusive pairs chosen from W0
    // and W1. The remaining rows run for every record.
    static const std::vector<TypeRows> table = {
        // 0, 8, 9 (0, 4, 5)
        {{0, 8, 9}, &actionTimeline, {at(0, 4, word(0)), at(4, 2, low(2))}},
        // 1, 38 (1, 2)
        {{1, 38}, &actionTimelineValue, {at(0, 4, word(0)), at(4, 2, low(2)), at(8, 4, word(3))}},
        // 16, 18 (8, 9)
        {{16, 18},
         &actionTimelineValueVar,
         {at(0, 4, word(0)), at(4, 2, low(2)), at(8, 4, word(3)), at(12, 2, low(4))}},
        // 3 (20)
        {{3}, &oneWord, {at(0, 4, word(0), &H::convertSerialFormat)}},
        // 4 (3)
        {{4},
         &actionValueFlagsValue,
         {at(0, 4, word(0)), at(4, 1, constant(1)), at(8, 4, constant(0xFFFFFFFFu))}},
        // 5, 6, 7 (13, 14, 15)
        {{5, 6, 7},
         &actionTarget13,
         {at(0, 1, constant(3)), at(4, 4, groupOf(0)), at(8, 2, constant(0xFFFF)),
          at(10, 1, constant(0xFF), nullptr, &levelFromHighHalf),
          at(12, 2, high(1), nullptr, &levelFromHighHalf),
          at(10, 1, byteOf(1, 0), nullptr, &levelInLowByte),
          at(12, 2, constant(0xFFFF), nullptr, &levelInLowByte),
          at(16, 4, word(2), &H::convertOldCentisecsToMillisecs), at(20, 2, low(3)),
          at(24, 4, word(4), &H::convertOldCentisecsToMillisecs), at(28, 2, low(5))}},
        // 13 (11)
        {{13}, &oneWord, {at(0, 4, scriptId())}},
        // 14, 15, 42, 44, 45, 46 (24, 25, 26, 27, 28, 40)
        {{14, 15, 42, 44, 45, 46},
         &actionDaliCommand,
         {at(0, 4, word(0)), at(4, 4, byteOf(0, 3)),
          at(8, 2, high(1), nullptr, &addressFromHighHalf),
          at(8, 2, low(1), nullptr, &addressFromLowHalf),
          at(8, 2, constant(0xFFFF), nullptr, &addressBroadcast), at(10, 2, low(2))}},
        // 17 (21)
        {{17},
         &actionEthernet,
         {at(0, 4, word(0), &H::convertSerialFormat), at(4, 4, word(1)), at(8, 2, low(2)),
          at(10, 2, high(2)), at(12, 2, low(3)), at(16, 4, word(4), &H::convertEthernetProtocol),
          at(20, 1, constant(0xFF), nullptr, &noPort), at(20, 1, byteOf(5, 0), nullptr, &hasPort)}},
        // 20 (23)
        {{20}, &twoBytes, {at(0, 1, byteOf(0, 0)), at(1, 1, word(1), &outputIsOn)}},
        // 23 (19)
        {{23},
         &threeWords,
         {at(0, 4, word(0), &H::convertTimeSource), at(4, 4, word(1), &H::convertTimecodeFormat),
          at(8, 4, word(2), &H::convertOldMillisecsToMillisecs)}},
        // 24, 25 (16, 17)
        {{24, 25},
         &actionTarget16,
         {at(0, 1, constant(0), nullptr, &targetsValue), at(4, 4, word(1), nullptr, &targetsValue),
          at(0, 1, constant(3), nullptr, &targetsAllFixtures),
          at(4, 4, constant(1), nullptr, &targetsAllFixtures),
          at(0, 1, constant(3), nullptr, &targetsGroup),
          at(4, 4, groupOf(0), nullptr, &targetsGroup), at(8, 2, constant(0xFFFF)),
          at(12, 4, word(2), &H::convertOldCentisecsToMillisecs), at(16, 2, low(3)),
          at(18, 2, constant(0)), at(21, 1, byteOf(3, 2)), at(22, 1, byteOf(3, 3)),
          at(23, 1, byteOf(4, 0)), at(28, 2, high(4)), at(30, 2, low(5)), at(32, 2, high(5)),
          keeping(0xE0, at(36, 1, byteOf(6, 0), &lowThreeBits))}},
        // 26, 35, 37 (29, 35, 37)
        {{26, 35, 37}, &oneByte, {at(0, 1, byteOf(0, 0))}},
        // 27 (18); the text slot's name is the action's serial string (not a payload byte).
        {{27}, &actionText, {at(0, 2, low(1)), at(2, 2, high(1))}},
        // 28 (30)
        {{28},
         &actionButtonLed,
         {at(0, 2, low(0)), at(2, 1, byteOf(0, 2)), at(4, 2, low(1)), at(6, 1, byteOf(1, 2)),
          at(8, 2, low(2)), at(12, 4, word(3), &H::convertJkwButtonLedEffect),
          at(16, 1, byteOf(4, 0)), at(17, 1, byteOf(4, 1))}},
        // 32 (31)
        {{32},
         &actionInterface31,
         {at(0, 1, byteOf(0, 0)), at(2, 2, high(0)), at(4, 4, word(1)), at(8, 2, low(2)),
          at(10, 1, constant(0))}},
        // 33, 39 (32, 33)
        {{33, 39}, &oneHalf, {at(0, 2, low(0))}},
        // 36 (36)
        {{36}, &byteThenHalf, {at(0, 1, byteOf(0, 0)), at(2, 2, high(0))}},
        // 40 (10)
        {{40}, &twoHalvesThenByte, {at(0, 2, low(0)), at(2, 2, high(0)), at(4, 1, byteOf(1, 0))}},
        // 41 (38)
        {{41}, &twoBytes, {at(0, 1, byteOf(0, 0)), at(1, 1, byteOf(0, 1))}},
        // 43 (39)
        {{43},
         &actionParadigm,
         {at(0, 2, word(0), &paradigmCommand), at(4, 4, word(1)), at(8, 2, low(2)),
          at(12, 4, word(3)), at(16, 2, low(4)), at(18, 1, byteOf(4, 2)), at(20, 2, low(5)),
          at(24, 4, word(6), &H::convertOldMillisecsToMillisecs), at(28, 2, low(7))}},
    };
    return table;
}

const TypeRows *rowsOf(const std::vector<TypeRows> &table, std::uint32_t zithType)
{
    // The first entry that lists the type is returned. A type no entry lists yields nullptr.
    for (const TypeRows &entry : table) {
        for (std::uint32_t type : entry.zithTypes) {
            if (type == zithType)
                return &entry;
        }
    }
    return nullptr;
}

const Place *findPlace(const Layout &layout, std::uint8_t offset, std::uint8_t width)
{
    // Matching on width as well as offset tells apart places that share an offset, such as offset
    // 8 at widths 2 and 1 in conditionAstronomicalRange.
    for (const Place &place : layout) {
        if (place.offset == offset && place.width == width)
            return &place;
    }
    return nullptr;
}

void writeBytes(TriggerPayload::PayloadBase &payload, const Layout &layout, std::uint8_t offset,
                std::uint8_t width, std::uint32_t value, std::uint8_t keep)
{
    const Place *place = findPlace(layout, offset, width);
    // With no matching place, an internal error is logged and this row leaves the payload
    // unchanged.
    if (!place) {
        _gInternalError("Logic error: 'place' is FALSE (payload byte " + std::to_string(offset)
                            + ")",
                        __LINE__, "show_converter_app");
        return;
    }
    const std::uint64_t mask = widthMask(width);
    const std::uint64_t current = payload.value64(place->slot);
    std::uint64_t bits = value & mask;
    // With keep 0xE0, a current byte of 0xA5 and a value of 5: (0xA5 & 0xE0) | (5 & 0x1F) gives
    // 0xA5.
    if (keep != 0)
        bits = ((current >> place->shift) & keep) | (bits & ~std::uint64_t(keep) & mask);
    // A signed two-byte place bypasses the shift merge. Bits 0xFFF6 are stored as -10 through
    // setIntValue.
    if (place->isSigned && width == 2) {
        payload.setIntValue(place->slot, static_cast<std::int16_t>(bits));
        return;
    }
    // Only the width's bits at the shift are replaced. For packedHigh, the lower 32 bits of slot 0
    // survive.
    payload.setValue(place->slot, (current & ~(mask << place->shift)) | (bits << place->shift));
}

void applyRows(TriggerPayload::PayloadBase &payload, const TypeRows &entry, const Words &words,
               const Lookups &lookups)
{
    for (const Row &row : entry.rows) {
        // Rows run in table order, and a row whose condition fails is skipped. A later row at the
        // same place would overwrite an earlier one.
        if (row.when && !row.when(words))
            continue;
        writeBytes(payload, *entry.layout, row.target, row.width, valueOf(row, words, lookups),
                   row.keep);
    }
}

} // namespace TriggerPayloads
} // namespace Converters
