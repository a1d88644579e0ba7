/*
 * Checks the trigger payload tables and the conversion of version-1 trigger, condition and action
 * words into version-2 slots. The table tests walk each TypeRows entry: findPlace must resolve
 * every row, each version-1 type must map through its ConverterHelper function to a real kind, and
 * each Place must land within and fit that kind's value fields as valueWires and fits judge them.
 * The conversion tests run each PayloadCase through the Converters functions inside an edit that
 * is dropped, using a fixture whose context holds one group lookup and one DALI interface lookup.
 * A last test commits two scripts and reads them back from array 29.
 */
#include "migration_app/converters/trigger_payloads.h"

#include "legacy_show/timeline/trigger.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/triggers.h"
#include "programming/trigger.h"
#include "programming/trigger_action.h"
#include "programming/trigger_condition.h"
#include "programming/trigger_script.h"
#include "support/conversion/converter_test.h"
#include "support/qt_print.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The payload tables of triggers, conditions and actions: every row lands on a value field
// of the version-2 kind, and every version-1 type moves its words as the tables say.

using namespace Converters::TriggerPayloads;

namespace {

using Slots = std::vector<std::pair<std::size_t, std::uint64_t>>;

// The value fields of a version-2 kind, in slot order.
std::vector<TriggerPayload::Wire> valueWires(const std::vector<TriggerPayload::Field> &fields)
{
    // Fields that hold no value are skipped, so an index into the result is the value-slot number
    // that a Place's slot names, not the field's position within the kind.
    std::vector<TriggerPayload::Wire> wires;
    for (const TriggerPayload::Field &field : fields) {
        if (field.holdsValue())
            wires.push_back(field.wire);
    }
    return wires;
}

// Whether the bytes of a place fit the field of its slot: one byte of a one-byte field,
// four of one held widened to 32 bits, the field's width otherwise, a half of a packed DALI
// value.
::testing::AssertionResult fits(const Place &place, TriggerPayload::Wire wire)
{
    using W = TriggerPayload::Wire;
    bool ok = false;
    // Only the width is judged here, and any wire the switch does not list leaves ok false; the
    // shift and the sign are judged after the switch.
    switch (wire) {
    case W::U8:
    case W::Bool:
    case W::LowBits5: ok = place.width == 1 || place.width == 4; break;
    case W::U16:
    case W::Variable:
    case W::I16: ok = place.width == 2; break;
    case W::U32:
    case W::I32: ok = place.width == 4; break;
    case W::PackedDali: ok = place.width == 4 && (place.shift == 0 || place.shift == 32); break;
    default: break;
    }
    // Any wire other than a packed DALI value fails when its shift is nonzero, even if its width
    // passed the switch.
    if (place.shift != 0 && wire != W::PackedDali)
        ok = false;
    // Signedness must match both ways: a signed place fits only an I16 field, and an I16 field
    // needs a signed place. For example, offset 8, width 2, slot 1, shift 0, signed fits I16 but
    // not U16.
    if (place.isSigned != (wire == W::I16))
        ok = false;
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "byte " << int(place.offset) << " (width " << int(place.width) << ") on slot "
           << int(place.slot) << " of wire " << int(wire);
}

// One table paired with the means to turn its version-1 types into version-2 kinds and field
// lists, so both table tests run the same checks over triggers, conditions and actions.
struct TableUnderTest
{
    const char *what;
    const std::vector<TypeRows> &table;
    // Maps a version-1 type number to a version-2 kind number through that table's ConverterHelper
    // conversion.
    std::function<std::uint32_t(std::uint32_t)> kindOf;
    std::function<const std::vector<TriggerPayload::Field> &(std::uint32_t)> fieldsOf;
    // The kind value that counts as having no version-2 kind: the first test fails a listed type
    // that maps to it, and the second test skips such types.
    std::uint32_t noKind;
    std::vector<std::uint32_t> typesWithoutPayload; // the version-1 types that move none
};

std::vector<TableUnderTest> tables()
{
    // The noKind values 35, 18 and 48 differ per table. For actions, a type without a version-2
    // kind comes out as kind 48. Action types 2 and 34 have value fields but no rows, and the
    // second test requires exactly that list.
    return {
        {"trigger",
         triggerPayloadRows(),
         [](std::uint32_t t) {
             return ConverterHelper::convertTriggerType(static_cast<Zith::TriggerType>(t));
         },
         [](std::uint32_t k) -> const std::vector<TriggerPayload::Field> & {
             return TriggerData::fields(static_cast<TriggerType>(k));
         },
         35,
         {}},
        {"condition",
         conditionPayloadRows(),
         [](std::uint32_t t) {
             return ConverterHelper::convertConditionType(static_cast<Zith::ConditionType>(t));
         },
         [](std::uint32_t k) -> const std::vector<TriggerPayload::Field> & {
             return TriggerConditionData::fields(static_cast<ConditionType>(k));
         },
         18,
         {}},
        // Action 2 becomes the digital output without its output, a Set Page action keeps
        // no page.
        {"action",
         actionPayloadRows(),
         [](std::uint32_t t) {
             return ConverterHelper::convertActionType(static_cast<Zith::ActionType>(t));
         },
         [](std::uint32_t k) -> const std::vector<TriggerPayload::Field> & {
             return TriggerActionData::fields(static_cast<ActionType>(k));
         },
         48,
         {2, 34}},
    };
}

} // namespace

// The rows are checked against the entry's layout first. Then each version-1 type of the entry is
// checked against its own kind, because one entry can serve several types whose kinds differ, as
// timeline types 6, 7, 8 and 29 do.
TEST(TriggerPayloadTables, EveryRowLandsOnAValueFieldOfItsKind)
{
    for (const TableUnderTest &under : tables()) {
        for (const TypeRows &entry : under.table) {
            ASSERT_NE(nullptr, entry.layout) << under.what;
            for (const Row &row : entry.rows) {
                // findPlace must find a place at the row's target byte with the row's width. A
                // null result means the row writes bytes that no slot takes.
                EXPECT_NE(nullptr, findPlace(*entry.layout, row.target, row.width))
                    << under.what << " " << entry.zithTypes.front() << ": byte " << int(row.target)
                    << " width " << int(row.width);
            }
            for (std::uint32_t type : entry.zithTypes) {
                // The capture is scoped to one type, so any lines that kindOf logs stay with that
                // type.
                TestSupport::LogCapture log;
                const std::uint32_t kind = under.kindOf(type);
                ASSERT_NE(under.noKind, kind) << under.what << " " << type;
                const auto wires = valueWires(under.fieldsOf(kind));
                for (const Place &place : *entry.layout) {
                    // This is an ASSERT because the wires[place.slot] read below would otherwise
                    // go past the end.
                    ASSERT_LT(std::size_t(place.slot), wires.size())
                        << under.what << " " << type << ": byte " << int(place.offset);
                    // Condition kind 3 keeps the value of astronomical event 2 as two bytes
                    // where the others keep a signed offset.
                    const bool eventByte =
                        std::string(under.what) == "condition" && kind == 3 && place.width == 1
                        && (place.slot == TriggerConditionData::FirstEventValueSlot
                            || place.slot == TriggerConditionData::SecondEventValueSlot);
                    // Kind 3 places that are not event bytes still get the full fits check; only
                    // the one-byte places on the two event slots are exempted.
                    if (!eventByte) {
                        EXPECT_TRUE(fits(place, wires[place.slot])) << under.what << " " << type;
                    }
                }
            }
        }
    }
}

TEST(TriggerPayloadTables, EachTypeWithValuesToMoveHasItsRows)
{
    for (const TableUnderTest &under : tables()) {
        std::vector<std::uint32_t> listed;
        // Types 0 to 63 are scanned. A type is expected to have rows only when its kind exists and
        // has at least one value field.
        for (std::uint32_t type = 0; type < 64; ++type) {
            TestSupport::LogCapture log;
            const std::uint32_t kind = under.kindOf(type);
            if (kind == under.noKind || valueWires(under.fieldsOf(kind)).empty())
                continue;
            if (!rowsOf(under.table, type))
                listed.push_back(type);
        }
        // Comparing against the exact list fails in both directions: a type that loses its rows
        // fails, and so does a listed type that gains rows.
        EXPECT_EQ(under.typesWithoutPayload, listed) << under.what;
    }
    // A type is in one entry only.
    for (const TableUnderTest &under : tables()) {
        for (const TypeRows &entry : under.table) {
            // rowsOf must return this very entry's address, which a type listed in two entries
            // cannot satisfy for both of them.
            for (std::uint32_t type : entry.zithTypes)
                EXPECT_EQ(&entry, rowsOf(under.table, type)) << under.what << " " << type;
        }
    }
}

TEST(TriggerPayloadTables, BytesGoToTheirSlotAndBitsSignedHalvesAsLoadingGivesThem)
{
    TriggerActionData action;
    action.setType(ActionType::Target16);
    action.setValue(16, 0x0F);
    // The writes below show each Place as offset, width, slot, shift and signedness. Bytes 0-3 and
    // 4-7 are the low and high halves of slot 0, bytes 8-9 are a signed 16-bit value in slot 1,
    // and byte 36 is one byte of slot 16.
    const Layout layout = {{0, 4, 0, 0}, {4, 4, 0, 32}, {8, 2, 1, 0, true}, {36, 1, 16}};
    // The high half is written first, so the low write that follows must leave it in place. Slot 0
    // ends as 0xFE << 32 | 0x12345678.
    writeBytes(action, layout, 4, 4, 0x000000FE);
    writeBytes(action, layout, 0, 4, 0x12345678);
    EXPECT_EQ(0x000000FE12345678ull, action.value64(0));
    // 0xFFF6 is -10 as a 16-bit value and comes out sign-extended to 0xFFFFFFF6.
    writeBytes(action, layout, 8, 2, 0xFFF6);
    EXPECT_EQ(0xFFFFFFF6u, action.value(1));
    // The kept bits stay, the others take the value's.
    writeBytes(action, layout, 36, 1, 0x05, 0xE0);
    // With mask 0xE0, the old 0x0F keeps 0x0F & 0xE0 = 0, and the value fills the remaining bits,
    // giving 0x05.
    EXPECT_EQ(0x05u, action.value(16));
    action.setValue(16, 0xEF);
    writeBytes(action, layout, 36, 1, 0x02, 0xE0);
    // 0xEF & 0xE0 keeps 0xE0, and the value adds 0x02, giving 0xE2.
    EXPECT_EQ(0xE2u, action.value(16));
}

// ---- Every version-1 type through the converters ----

namespace {

// One conversion case: the version-1 type and words, the device key, the expected version-2 kind,
// the slots to compare as slot and 64-bit value pairs, and the exact Errors pane lines. The lines
// default to empty, so any unexpected error fails the case.
struct PayloadCase
{
    const char *what;
    std::uint32_t type;
    Words words;
    Zith::RDKey key;
    std::uint32_t kind;
    Slots values;
    QStringList errors = {};
};

// The device key 255, 0 that most cases pass. In the DALI power-state trigger case it converts to
// 0xFFFFFFFF in slot 0.
Zith::RDKey itself()
{
    return Zith::RDKey(255, 0);
}

class TriggerPayloadConversion : public TestSupport::ConverterTest
{
protected:
    void SetUp() override
    {
        TestSupport::ConverterTest::SetUp();
        // The conversion cases need a loaded show. A nonzero code means the empty show of version
        // 454 failed to load.
        ASSERT_EQ(0u, loadShowBytes(V1Test::V1ShowWriter::emptyShow(454).data()).code);
        context.show = &show();
        // Group 10 maps to 44, so the group-master case expects 44 in slot 1. Group 11 is absent
        // here and yields 0xFFFFFFFF plus an error line.
        context.groupIdLookup[10] = 44;
        // DALI interface key 5, 1 maps to 6, which the DALI cases using that key expect in slot 0.
        context.daliInterfaceIdLookup[{5, 1}] = 6;
    }

    // Converts each case inside an edit transaction that it then drops, and compares the
    // kind, the named slots and the Errors pane.
    template <class Data>
    void check(const std::vector<PayloadCase> &cases,
               const std::function<Data(const PayloadCase &)> &convert)
    {
        for (const PayloadCase &row : cases) {
            TestSupport::LogCapture capture;
            // This edit is never committed, so whatever a conversion adds to the archive is
            // discarded when the edit leaves scope.
            Archive::EditContext edit(0);
            const Data data = convert(row);
            EXPECT_EQ(row.kind, static_cast<std::uint32_t>(data.type())) << row.what;
            // Only the listed slots are compared; the other slots may hold anything.
            for (const auto &slot : row.values)
                EXPECT_EQ(slot.second, data.value64(slot.first))
                    << row.what << ", slot " << slot.first;
            EXPECT_EQ(row.errors, capture.errorPaneLines()) << row.what;
        }
    }
};

constexpr std::uint64_t packed(std::uint32_t word)
{
    // Keeps the word in the low 32 bits and places its top byte at bit 32 and up. For example,
    // 0xAB00C012 becomes 0x000000ABAB00C012.
    return std::uint64_t(word) | std::uint64_t(word >> 24) << 32;
}

} // namespace

TEST_F(TriggerPayloadConversion, TriggerTypes)
{
    // Worked traces: astronomical keeps only the low half of word 1 and sign-extends 0xFFF6 to
    // 0xFFFFFFF6. DMX input splits 0x04030201 into the low half 0x201 and the bytes 3 and 4.
    // Network input keeps 0x1234 of 0x51234. Temperature splits 0x00D40020 into 32 and 212.
    // Paradigm keeps two argument words for 0x4001 and none for 0x8000.
    const std::vector<PayloadCase> cases = {
        {"astronomical", 2, {3, 0x0001FFF6}, itself(), 7, {{0, 3}, {1, 0xFFFFFFF6u}}},
        {"astronomical event unknown",
         2,
         {9, 5},
         itself(),
         7,
         {{0, 0}, {1, 5}},
         QStringList{QStringLiteral("Failed to convert astronomical event 9")}},
        {"digital input", 3, {0x105, 1}, {1, 2}, 9, {{0, 5}, {1, 1}}},
        {"serial input", 4, {2}, itself(), 11, {{0, 2}}},
        {"timeline 6", 6, {7, 9, 11}, itself(), 2, {{0, 7}, {1, 9}}},
        {"timeline 7", 7, {7, 9, 11}, itself(), 3, {{0, 7}, {1, 9}}},
        {"timeline 8 takes its third word", 8, {7, 9, 11}, itself(), 4, {{0, 7}, {1, 11}}},
        {"timeline 29", 29, {7, 9, 11}, itself(), 5, {{0, 7}, {1, 9}}},
        {"DMX input", 12, {0x04030201, 1}, itself(), 13, {{0, 0x201}, {1, 3}, {2, 4}, {3, 1}}},
        {"audio input",
         13,
         {0x04030201, 5, 1},
         {4, 0},
         15,
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}},
        {"network input", 14, {1, 0x51234}, itself(), 12, {{0, 1}, {1, 0x1234}}},
        {"DALI command 3",
         18,
         {0x33228103},
         {5, 1},
         16,
         {{0, 6}, {1, 3}, {2, 0x81}, {3, 0x22}, {4, 0x33}}},
        {"DALI command 1", 18, {0x44332201}, {5, 1}, 16, {{1, 1}, {2, 0x22}, {3, 0x33}, {4, 0xFE}}},
        {"DALI command 5", 18, {0x44332205}, {5, 1}, 16, {{1, 5}, {2, 0x22}, {3, 0}, {4, 0xFE}}},
        {"button", 19, {0x12, 3}, {3, 0}, 21, {{0, 0x12}, {1, 3}}},
        {"analog input", 22, {0x645A0A, 1}, itself(), 10, {{0, 10}, {1, 0x5A}, {2, 100}, {3, 1}}},
        {"panel button", 25, {2}, itself(), 22, {{0, 2}}},
        {"28", 28, {1}, itself(), 25, {{0, 1}}},
        {"33", 33, {1}, itself(), 28, {{0, 1}}},
        {"temperature", 30, {1, 0x00D40020, 0}, itself(), 27, {{0, 1}, {1, 32}, {2, 212}, {3, 0}}},
        {"lunar", 32, {3, 5}, itself(), 8, {{0, 3}, {1, 5}}},
        {"Paradigm two arguments",
         35,
         {0x4001, 1, 2, 3},
         itself(),
         30,
         {{0, 0x4001}, {1, 1}, {2, 2}, {3, 0}}},
        {"Paradigm no arguments",
         35,
         {0x8000, 1, 2, 3},
         itself(),
         30,
         {{0, 0x8000}, {1, 0}, {2, 0}, {3, 0}}},
        {"DALI power state of the controller itself",
         36,
         {1},
         itself(),
         17,
         {{0, 0xFFFFFFFFu}, {1, 1}}},
        {"DALI monitoring",
         37,
         {0xAB00C012, 0x0102},
         itself(),
         18,
         {{0, packed(0xAB00C012)}, {1, 2}, {2, 1}}},
    };
    check<TriggerData>(cases, [&](const PayloadCase &row) {
        Zith::TriggerData data;
        data.deviceKey = row.key;
        data.value1 = row.words[0];
        data.value2 = row.words[1];
        data.value3 = row.words[2];
        data.value4 = row.words[3];
        return Converters::convertTriggerData(context, 1, data,
                                              static_cast<Zith::TriggerType>(row.type));
    });
}

TEST_F(TriggerPayloadConversion, ConditionTypes)
{
    // The third word holds the two signed 16-bit settings; event 2 keeps two bytes in one.
    const auto halves = [](std::uint16_t low, std::uint16_t high) {
        return std::uint32_t(low) | std::uint32_t(high) << 16;
    };
    // In the two astronomical-range cases the byte pair follows the event. With words 2, 5, the
    // first setting 0x0A05 splits into bytes 0x05 and 0x0A in slots 2 and 3, and 0xFFE2 becomes
    // 0xFFFFFFE2 in slot 4. With words 0, 2, 0xFFFB is sign-extended into slot 2, and 0x0201
    // splits into slots 4 and 5.
    const std::vector<PayloadCase> cases = {
        {"digital input", 0, {7, 1}, {1, 0}, 6, {{0, 7}, {1, 1}}},
        {"real time", 1, {2}, itself(), 2, {{0, 2}}},
        {"astronomical range, two bytes then an offset",
         2,
         {2, 5, halves(0x0A05, 0xFFE2)},
         itself(),
         3,
         {{0, 2}, {1, 5}, {2, 0x05}, {3, 0x0A}, {4, 0xFFFFFFE2u}, {5, 0}}},
        {"astronomical range, an offset then two bytes",
         2,
         {0, 2, halves(0xFFFB, 0x0201)},
         itself(),
         3,
         {{0, 0}, {1, 2}, {2, 0xFFFFFFFBu}, {3, 0}, {4, 0x01}, {5, 0x02}}},
        {"timeline 3", 3, {4}, itself(), 0, {{0, 4}}},
        {"timeline 5", 5, {6}, itself(), 1, {{0, 6}}},
        {"DMX input", 4, {0x64320100}, itself(), 9, {{0, 0x100}, {1, 0x32}, {2, 0x64}}},
        {"6", 6, {0x030201}, {1, 0}, 7, {{0, 1}, {1, 2}, {2, 3}}},
        {"analog input", 11, {0x030201}, {1, 0}, 8, {{0, 1}, {1, 2}, {2, 3}}},
        {"button", 9, {4, 2}, {3, 0}, 11, {{0, 4}, {1, 2}}},
        {"lunar range", 14, {1, 3}, itself(), 4, {{0, 1}, {1, 3}}},
        {"15", 15, {9}, itself(), 12, {{0, 9}}},
        {"DALI power state", 16, {2}, {5, 1}, 13, {{0, 6}, {1, 2}}},
        {"DALI monitoring",
         17,
         {0xAB00C012, 0x01401234},
         itself(),
         14,
         {{0, packed(0xAB00C012)}, {1, 0x1234}, {2, 64}, {3, 1}}},
    };
    check<TriggerConditionData>(cases, [&](const PayloadCase &row) {
        Zith::TriggerConditionData data;
        data.deviceKey = row.key;
        data.value1 = row.words[0];
        data.value2 = row.words[1];
        // Each setting is one signed 16-bit half of the third word, so 0xFFE2 arrives as -30.
        data.value3 = static_cast<std::int16_t>(row.words[2] & 0xFFFF);
        data.value4 = static_cast<std::int16_t>(row.words[2] >> 16);
        return Converters::convertConditionTriggerData(
            context, 1, data, static_cast<Zith::ConditionType>(row.type), 0xFFFFFFFEu);
    });
}

TEST_F(TriggerPayloadConversion, ActionTypes)
{
    // Worked traces: times are multiplied by ten, so group-master times 2 and 4 become 20 and 40.
    // Timeline 0 keeps the low half 2 of 0x10002. The DALI macro var is the high half 7 of
    // 0x00070008 for type 14, the low half 8 for type 15, and 0xFFFF for broadcast or a short
    // address. The network message keeps the low byte of its last word.
    const std::vector<PayloadCase> cases = {
        {"timeline 0", 0, {5, 1, 0x10002}, itself(), 0, {{0, 5}, {1, 2}}},
        {"timeline 1", 1, {5, 1, 2, 300}, itself(), 1, {{0, 5}, {1, 2}, {2, 300}}},
        {"timeline 38", 38, {5, 1, 2, 300}, itself(), 2, {{0, 5}, {1, 2}, {2, 300}}},
        {"timeline 8", 8, {5, 1, 2}, itself(), 4, {{0, 5}, {1, 2}}},
        {"timeline 9", 9, {5, 1, 2}, itself(), 5, {{0, 5}, {1, 2}}},
        {"timeline 16", 16, {5, 1, 2, 300, 3}, itself(), 8, {{0, 5}, {1, 2}, {2, 300}, {3, 3}}},
        {"timeline 18", 18, {5, 1, 2, 300, 3}, itself(), 9, {{0, 5}, {1, 2}, {2, 300}, {3, 3}}},
        {"serial output", 3, {1}, itself(), 20, {{0, 1}}},
        {"4", 4, {500}, itself(), 3, {{0, 500}, {1, 1}, {2, 0xFFFFFFFFu}}},
        {"group master, level from the high half",
         6,
         {10, 0x003000FF, 2, 3, 4, 5},
         itself(),
         14,
         {{0, 3}, {1, 44}, {2, 0xFFFF}, {3, 0xFF}, {4, 0x30}, {5, 20}, {6, 3}, {7, 40}, {8, 5}}},
        {"group master of a group that was not converted",
         7,
         {11, 0x40},
         itself(),
         15,
         {{0, 3}, {1, 0xFFFFFFFFu}, {3, 0x40}, {4, 0xFFFF}},
         QStringList{QStringLiteral("Couldn't find a v2 group id for v1 group id 11")}},
        {"DALI macro, address from the high half",
         14,
         {0xFE400203, 0x00070008, 9},
         itself(),
         24,
         {{0, packed(0xFE400203)}, {1, 7}, {2, 9}}},
        {"DALI macro, address from the low half",
         15,
         {0xFF800203, 0x00070008, 9},
         itself(),
         25,
         {{0, packed(0xFF800203)}, {1, 8}, {2, 9}}},
        {"DALI macro, broadcast", 42, {0x00C00203, 0x00070008, 9}, itself(), 26, {{1, 0xFFFF}}},
        {"DALI macro, a short address keeps the default var",
         44,
         {0x00030503, 0x00070008, 9},
         itself(),
         27,
         {{0, packed(0x00030503)}, {1, 0xFFFF}, {2, 9}}},
        {"DALI macro 45", 45, {0x00C00603}, itself(), 28, {{0, packed(0x00C00603)}}},
        {"DALI macro 46", 46, {0x00C00703}, itself(), 40, {{0, packed(0x00C00703)}}},
        {"network message",
         17,
         {1, 0xC0A80001, 0x00020001, 3, 1, 0xFFFF},
         itself(),
         21,
         {{0, 1}, {1, 0xC0A80001}, {2, 1}, {3, 2}, {4, 3}, {5, 1}, {6, 0xFF}}},
        {"network message with a last byte", 17, {1, 0, 0, 0, 0, 0x50}, itself(), 21, {{6, 0x50}}},
        {"digital output on", 20, {3, 1}, {1, 0}, 23, {{0, 3}, {1, 1}}},
        {"digital output off", 20, {3, 0}, {1, 0}, 23, {{0, 3}, {1, 0}}},
        {"time source", 23, {105, 2, 1000}, itself(), 19, {{0, 105}, {1, 2}, {2, 1000}}},
        {"audio toggle", 26, {1}, {4, 0}, 29, {{0, 1}}},
        {"35", 35, {1}, itself(), 35, {{0, 1}}},
        {"37", 37, {0}, itself(), 37, {{0, 0}}},
        {"text slot none", 27, {0xFFFFFFFFu, 0x00090008}, itself(), 18, {{0, 8}, {1, 9}}},
        {"button LED",
         28,
         {0x00050004, 0x00070006, 8, 3, 0x0101},
         {3, 0},
         30,
         {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 8}, {5, 3}, {6, 1}, {7, 1}}},
        {"32",
         32,
         {0x00120007, 100, 5},
         itself(),
         31,
         {{0, 7}, {1, 0x12}, {2, 100}, {3, 5}, {4, 0}}},
        {"33", 33, {0x00010005}, itself(), 32, {{0, 5}}},
        {"39", 39, {0x00010005}, itself(), 33, {{0, 5}}},
        {"36", 36, {0x00030050}, itself(), 36, {{0, 0x50}, {1, 3}}},
        {"40", 40, {0x00020001, 1}, itself(), 10, {{0, 1}, {1, 2}, {2, 1}}},
        {"41", 41, {0x0201}, itself(), 38, {{0, 1}, {1, 2}}},
        {"Paradigm command",
         43,
         {0x8001, 1, 2, 3, 0x00050004, 6, 70, 8},
         itself(),
         39,
         {{0, 0x8001}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 70}, {8, 8}}},
    };
    check<TriggerActionData>(cases, [&](const PayloadCase &row) {
        Zith::TriggerActionData data;
        data.deviceKey = row.key;
        // The first seven words go to value1 to value7 in order; value8 receives only the low 16
        // bits of the eighth word.
        std::uint32_t *values[] = {&data.value1, &data.value2, &data.value3, &data.value4,
                                   &data.value5, &data.value6, &data.value7};
        for (std::size_t i = 0; i < 7; ++i)
            *values[i] = row.words[i];
        data.value8 = static_cast<std::uint16_t>(row.words[7]);
        return Converters::convertActionTriggerData(context, 1, data,
                                                    static_cast<Zith::ActionType>(row.type));
    });
}

TEST_F(TriggerPayloadConversion, ScriptsAreMadeInTheOrderTheyAreMetAndNamedByTheirIds)
{
    // This edit is committed below, unlike the ones in check, so the scripts can be read back from
    // array 29.
    Archive::EditContext edit(0);
    Zith::TriggerConditionData condition;
    condition.script = "x = sunrise + 1";
    Zith::TriggerActionData action;
    action.script = "";
    const TriggerConditionData first =
        Converters::convertConditionTriggerData(context, 12, condition, Zith::CONDITION_SCRIPT, 0);
    const TriggerActionData second =
        Converters::convertActionTriggerData(context, 12, action, Zith::ACTION_SCRIPT);
    // Script ids are handed out in the order the conversions run, across conditions and actions
    // alike: the condition gets 0 and the action gets 1.
    EXPECT_EQ(0u, first.value(0));
    EXPECT_EQ(1u, second.value(0));
    edit.commit();
    EXPECT_EQ((QStringList{QStringLiteral("Converting Lua script condition on trigger 12..."),
                           QStringLiteral("Converting Lua script action on trigger 12...")}),
              log.reportPaneLines());
    const Archive::ConstObjectPtr<TriggerScript> conditionScript = Archive::get(29, 0);
    // Names and numbers count from 1 by script id, as Condition 1 and Action 2 show. The source is
    // rewritten, with sunrise becoming time.get_sunrise(), while an empty script stays empty.
    EXPECT_EQ(QStringLiteral("Condition 1"), conditionScript->name);
    EXPECT_EQ(1u, conditionScript->number);
    EXPECT_EQ(QStringLiteral("x = time.get_sunrise() + 1"), conditionScript->source);
    const Archive::ConstObjectPtr<TriggerScript> actionScript = Archive::get(29, 1);
    EXPECT_EQ(QStringLiteral("Action 2"), actionScript->name);
    EXPECT_EQ(2u, actionScript->number);
    EXPECT_EQ(QString(), actionScript->source);
}
