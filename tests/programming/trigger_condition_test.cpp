/*
 * Tests the archive form of trigger conditions: each kind's payload, the form each astronomical
 * event gives its values, the version gates, the stream form of TriggerCondition with its trigger
 * id and negation, and the I/O-module and DALI accessors. It uses the same support as the action
 * tests, but a condition's header is only the kind byte and its expected data need no adjustment
 * before the check.
 */
#include <gtest/gtest.h>

#include <set>

#include "programming/trigger_condition.h"
#include "trigger_test_support.h"

using namespace TriggerTest;

namespace {

// The object id defaults to 0xFFFFFFFF; no test here passes another.
TriggerConditionData loadData(const std::string &hex, std::uint16_t version,
                              std::uint32_t objectId = 0xFFFFFFFFu)
{
    return loadedFromHex<TriggerConditionData>(hex, version, objectId);
}

std::string conditionHeader(const TriggerConditionData &data)
{
    // A condition's header carries no controller, so kind 5 gives just "05".
    return hex8(static_cast<std::uint32_t>(data.type()));
}

void checkConditionRows(const std::vector<KindRow> &rows)
{
    for (const KindRow &row : rows) {
        // The no-op lambda leaves the expected data exactly as the row builds it.
        checkKindRow<TriggerConditionData, ConditionType>(
            row, [](TriggerConditionData &) {}, conditionHeader);
    }
}

// Every kind of condition at the current archive version: its bytes and a load back.
TEST(TriggerConditionData, PayloadOfEveryKind)
{
    // Kind 3 streams its two events as bytes and then two 16-bit values, so {0, 1, 0xFFFFFFE2, 0,
    // 30} becomes 00 01 FFE2 001E.
    const std::vector<KindRow> rows = {
        {0, {5}, "00000005"},
        {1, {5}, "00000005"},
        {2, {2}, MASK + "02"},
        {3, {0, 1, 0xFFFFFFE2, 0, 30}, "00 01 FFE2 001E"},
        {4, {1, 3}, "01 03"},
        {5, {4}, "00000004"},
        {6, {1, 1}, DEV + "01 01"},
        {7, {1, 2, 3}, DEV + "01 02 03"},
        {8, {1, 2, 3}, DEV + "01 02 03"},
        {9, {0x0102, 3, 4}, DEV + "0102 03 04"},
        {10, {}, DEV},
        {11, {1, 2}, DEV + "01 02"},
        {12, {9}, "09"},
        {13, {5, 1}, "00000005 01"},
        {14, {0x0102030405060708, 0x1234, 8, 1}, "0102030405060708 1234 08 01"},
        {15, {6}, "00000006"},
        {16, {}, IOM},
        {17, {}, ""},
        {18, {}, ""},
    };
    checkConditionRows(rows);
    std::set<std::uint32_t> kinds;
    for (const KindRow &row : rows)
        kinds.insert(row.kind);
    // With 19 distinct kinds the rows cover 0 to 18, each counted once.
    EXPECT_EQ(19u, kinds.size()) << "a kind has no row";
}

// Each value of an astronomical range takes the form its own event gives it.
TEST(TriggerConditionData, AstronomicalRangeValues)
{
    // Values 0 and 1 are the two events; the first range value sits at indices 2 and 3 and the
    // second at 4 and 5. Event 0 writes the first index as 16 bits (30 as 001E, index 3 unused),
    // event 2 writes both indices as bytes (05 06).
    checkConditionRows({
        {3, {2, 0, 0x11, 0x22, 0xFFFFFFE2}, "02 00 11 22 FFE2"},
        {3, {0, 2, 30, 0, 5, 6}, "00 02 001E 05 06"},
        {3, {2, 2, 1, 2, 3, 4}, "02 02 01 02 03 04"},
    });
}

TEST(TriggerConditionData, VersionGates)
{
    // Versions 136-139 kept a controller after the kind, which is dropped.
    EXPECT_EQ(7u, loadData("05 00000009 00000007", 137).value(0));
    EXPECT_EQ(7u, loadData("05 00000009 00000007", 136).value(0));
    EXPECT_EQ(7u, loadData("05 00000007", 140).value(0));
    // Versions 135 and 140 read no controller field, so the first field after the kind is value 0.
    EXPECT_EQ(7u, loadData("05 00000007", 135).value(0));

    // A packed DALI target below version 120 was 32 bits.
    EXPECT_EQ(0x000000AAAABBCCDDull, loadData("0E AABBCCDD 1234 08 01", 119).value64(0));

    // A kind without a number reads no payload.
    EXPECT_EQ(40u, static_cast<std::uint32_t>(loadData("28", 146).type()));
}

TEST(TriggerCondition, StreamForm)
{
    TriggerCondition condition;
    condition.triggerId = 4;
    condition.negated = true;
    condition.data.setType(ConditionType::Timeline1);
    condition.data.setValue(0, 6);
    // Trigger id 4, then two bytes that are both 01 here (the negation and kind 1), then value 6.
    const QByteArray expected = hexBytes("00000004 01 01 00000006");
    EXPECT_TRUE(sameBytes(expected, savedBytes(condition)));
    EXPECT_EQ(condition, loadedFrom<TriggerCondition>(expected));

    TriggerCondition text;
    textRoundTrip(condition, text);
    EXPECT_EQ(condition, text);

    // Before version 100 the kind followed the trigger id and the payload had none.
    const TriggerCondition old =
        loadedFrom<TriggerCondition>(hexBytes("00000004 01 01 00000006"), 99);
    EXPECT_EQ(ConditionType::Timeline1, old.data.type());
    EXPECT_TRUE(old.negated);
    EXPECT_EQ(6u, old.data.value(0));

    // Sets an object id so the clone can be seen not to take it.
    condition.setObjectId(2);
    std::unique_ptr<TriggerCondition> clone(static_cast<TriggerCondition *>(condition.clone()));
    EXPECT_EQ(0xFFFFFFFFu, clone->getObjectId());
    // The trigger id is carried over to the clone.
    EXPECT_EQ(4u, clone->triggerId);
    EXPECT_EQ(condition, *clone);
}

TEST(TriggerCondition, ModuleAndDaliAccess)
{
    TriggerCondition condition;
    // With no I/O-module kind set, both accessors report their empty values.
    EXPECT_EQ(0xFFFF, condition.getIoModuleConditionType());
    EXPECT_EQ(0xFFFFFFFFu, condition.getIoMInstanceId());
    condition.data.setType(ConditionType::IoModule);
    condition.setIoMInstanceId(8);
    EXPECT_EQ(8u, condition.getIoMInstanceId());

    TriggerCondition copy;
    // setData copies the data, so the copy's instance id of 9 leaves the original at 8.
    copy.setData(condition.data);
    copy.setIoMInstanceId(9);
    EXPECT_EQ(8u, condition.getIoMInstanceId());

    EXPECT_EQ(0xFFFFFFFFu, condition.getDaliInterfaceId());
    condition.data.setType(ConditionType::DaliPowerState);
    condition.setDaliInterfaceId(0x1234);
    // For DaliPowerState the whole 0x1234 is kept, unlike the monitoring kind below, which stores
    // only its low byte.
    EXPECT_EQ(0x1234u, condition.getDaliInterfaceId());
    condition.data.setType(ConditionType::DaliMonitoring);
    condition.data.setValue(0, 0xFFFFFFFFFFC0FFFFull);
    EXPECT_EQ(0xFFFFFFFFu, condition.getDaliInterfaceId());
    condition.setDaliInterfaceId(0x1234);
    EXPECT_EQ(0x34u, condition.getDaliInterfaceId());
    // Only the low byte changes: 0x...FFFF becomes 0x...FF34.
    EXPECT_EQ(0xFFFFFFFFFFC0FF34ull, condition.data.value64(0));

    EXPECT_TRUE(TriggerConditionData::areCompatibleTypes(ConditionType::Timeline0,
                                                         ConditionType::Timeline1));
    EXPECT_TRUE(TriggerConditionData::areCompatibleTypes(ConditionType::Timeline0,
                                                         ConditionType::Timeline0));
    // Scene is not compatible even with itself, while Timeline0 is.
    EXPECT_FALSE(
        TriggerConditionData::areCompatibleTypes(ConditionType::Scene, ConditionType::Scene));
}

} // namespace
