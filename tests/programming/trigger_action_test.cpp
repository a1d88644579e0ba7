/*
 * Tests the archive form of trigger actions at each version, the kind predicates, the reset a
 * controller change causes, and the upgrade of legacy content-target ids over compositions. The
 * table tests pass each KindRow, a lambda that adjusts the expected data, and a header function to
 * checkKindRow, which checks the row's bytes and a load back. The gate tests load hand-built hex
 * at a chosen archive version and object id through loadData and then read single values.
 * SetPageGates, ContentTargetGates and ContentTargetUpgrade read and fill the process-wide maps in
 * Quorvel, so each clears them first and, where it fills them, clears them again at the end so no
 * other test sees its entries.
 */
#include <gtest/gtest.h>

#include <set>

#include "model/compositions/composition.h"
#include "model/legacy_tables.h"
#include "programming/trigger_action.h"
#include "programming/trigger_condition.h"
#include "trigger_test_support.h"

using namespace TriggerTest;

namespace {

// The object id defaults to 0xFFFFFFFF; the gate tests pass their own id when a load must record a
// legacy id under it, as SetPageGates does with ids 12 and 14.
TriggerActionData loadData(const std::string &hex, std::uint16_t version,
                           std::uint32_t objectId = 0xFFFFFFFFu)
{
    return loadedFromHex<TriggerActionData>(hex, version, objectId);
}

// Fills the variable fields of a row that holds no variable, so they stream as FFFF in the
// expected hex.
constexpr std::uint64_t NoVar = 0xFFFF;

std::string actionHeader(const TriggerActionData &data)
{
    // The expected header is the kind as one byte and the controller as 32 bits; kind 21 with
    // controller 3 gives "15" + "00000003", as in OtherGates.
    return hex8(static_cast<std::uint32_t>(data.type())) + hex32(data.controllerId);
}

void checkActionRows(const std::vector<KindRow> &rows)
{
    for (const KindRow &row : rows) {
        checkKindRow<TriggerActionData, ActionType>(
            row,
            [](TriggerActionData &data) {
                // A load of a DALI kind yields controller -5 whatever the header holds (see
                // OtherGates), so the expected data must carry -5 for the load back to compare
                // equal; every other kind keeps the 3 written in the header.
                data.controllerId = TriggerActionData::isDali(data.type()) ? -5 : 3;
            },
            actionHeader);
    }
}

// Every kind of action at the current archive version: its bytes and a load back.
TEST(TriggerActionData, PayloadOfEveryKind)
{
    // Shared by kinds 24 to 28 and 40: a 64-bit packed value, then FFFF and a 16-bit zero.
    const std::string dali = "0102030405060708 FFFF 0000";
    // Each row gives a kind number, its values in index order and the payload that follows the
    // header, built in part from the support fragments SER, TEXT, DEV, MIDI and IOM. Field widths
    // differ from kind to kind: kind 1 streams {5, 0, 300} as 32, 16 and 32 bits, 300 becoming
    // 0000012C, while kind 3 streams its second value as a single byte.
    const std::vector<KindRow> rows = {
        {0, {5, NoVar}, "00000005 FFFF"},
        {1, {5, 0, 300}, "00000005 0000 0000012C"},
        {2, {5, 0, 300}, "00000005 0000 0000012C"},
        {3, {200, 3, 0xFFFFFFFF}, "000000C8 03 FFFFFFFF"},
        {4, {5, NoVar}, "00000005 FFFF"},
        {5, {5, NoVar}, "00000005 FFFF"},
        {6, {}, ""},
        {7, {}, ""},
        {8, {5, 1, 0x10000, 2}, "00000005 0001 00010000 0002"},
        {9, {5, 1, 0, 2}, "00000005 0001 00000000 0002"},
        {10, {1, NoVar, 1}, "0001 FFFF 01"},
        {11, {3}, "00000003"},
        {12, {}, ""},
        {13,
         {3, 7, NoVar, 100, NoVar, 1000, NoVar, 0xFFFFFF9C, 2},
         "03 00000007 FFFF 64 FFFF 000003E8 FFFF FFFFFF9C 0002"},
        {14,
         {3, 7, NoVar, 10, NoVar, 0, NoVar, 0, NoVar},
         "03 00000007 FFFF 0A FFFF 00000000 FFFF 00000000 FFFF"},
        {15,
         {4, 7, 1, 10, NoVar, 0, NoVar, 0, NoVar},
         "04 00000007 0001 0A FFFF 00000000 FFFF 00000000 FFFF"},
        {16,
         {3, 7, NoVar, 500, NoVar, 0x1234, 1, 2, 3, NoVar, NoVar, 0, 255, NoVar, 128, 1, 0x0F},
         "03 00000007 FFFF 000001F4 FFFF 1234 01 02 03 FFFF FFFF 0000 FF FFFF 80 0001 0F"},
        {17,
         {3, 7, NoVar, 500, NoVar, 0x1234, 1, 2, 3, NoVar, NoVar, 0, 255, NoVar, 128, 1, 0x0F},
         "03 00000007 FFFF 000001F4 FFFF 1234 01 02 03 FFFF FFFF 0000 FF FFFF 80 0001 0F"},
        {18, {0, 1}, SER + "0000 0001" + TEXT},
        {19, {112, 4, 0xFFFFFC18}, "70 04 FFFFFC18"},
        {20, {1}, DEV + "01" + SER},
        {21,
         {2, 0xC0A80001, 80, 0, 1, 1, 255},
         "02" + SER + "C0A80001" + TEXT + "0050 0000 0001 01 FF"},
        {22, {}, DEV + MIDI},
        {23, {3, 1}, DEV + "03 01"},
        {24, {0x0102030405060708, NoVar, 0}, dali},
        {25, {0x0102030405060708, NoVar, 0}, dali},
        {26, {0x0102030405060708, NoVar, 0}, dali},
        {27, {0x0102030405060708, NoVar, 0}, dali},
        {28, {0x0102030405060708, NoVar, 0}, dali},
        {29, {1}, "02 01"},
        {30, {NoVar, 1, NoVar, 255, NoVar, 1, 255, 0}, DEV + "FFFF 01 FFFF FF FFFF 01 FF 00"},
        {31, {5, NoVar, 1000, NoVar, 1}, SER + "05 FFFF 000003E8 FFFF 01"},
        {32, {NoVar}, SER + TEXT + "FFFF"},
        {33, {NoVar}, SER + TEXT + "FFFF"},
        {34, {3, NoVar}, "0003 FFFF"},
        {35, {1}, "01"},
        {36, {100, NoVar}, "64 FFFF"},
        {37, {1}, "01"},
        {38, {1, 5}, "01 05"},
        {39,
         {0x8001, 1, NoVar, 2, NoVar, 3, NoVar, 4, NoVar},
         "8001 00000001 FFFF 00000002 FFFF 03 FFFF 00000004 FFFF"},
        {40, {0x0102030405060708, NoVar, 0}, dali},
        {41, {6, NoVar, 200}, "00000006 FFFF 000000C8"},
        {42, {6, NoVar, 200}, "00000006 FFFF 000000C8"},
        {43, {6, NoVar, 200}, "00000006 FFFF 000000C8"},
        {44,
         {2, NoVar, 255, 1, 0xFFFFFF9C, NoVar, 1, NoVar, 10, NoVar, 20, NoVar, 1},
         "0002 FFFF FF 0001 FFFFFF9C FFFF 0001 FFFF 0000000A FFFF 00000014 FFFF 01"},
        {45,
         {2, NoVar, 255, 1, NoVar, 10, NoVar, 20, NoVar},
         "0002 FFFF FF 0001 FFFF 0000000A FFFF 00000014 FFFF"},
        {46, {}, IOM},
        {47, {5, 1}, "0005 01"},
        {48, {}, ""},
    };
    checkActionRows(rows);
    // Collecting the kinds in a set means a duplicate row does not count twice, so the count of 49
    // holds only when the rows cover 49 distinct kinds, here 0 to 48.
    std::set<std::uint32_t> kinds;
    for (const KindRow &row : rows)
        kinds.insert(row.kind);
    EXPECT_EQ(49u, kinds.size()) << "a kind has no row";
}

// Kind 44 streams the value of its mode as 32 or 16 bits, or not at all.
TEST(TriggerActionData, ContentTargetModes)
{
    // Value 3 is the mode. Mode 1 writes value 4 as 32 bits (0xFFFFFF9C as FFFFFF9C), mode 2 as 16
    // bits (FF9C), and mode 3 writes value 4 as 16 bits (0005) and its var field as 0001. Mode 0
    // writes neither field, so a load leaves both at the 0 the row expects.
    checkActionRows({
        {44,
         {2, NoVar, 255, 2, 0xFFFFFF9C, NoVar, 1, NoVar, 10, NoVar, 20, NoVar, 1},
         "0002 FFFF FF 0002 FF9C FFFF 0001 FFFF 0000000A FFFF 00000014 FFFF 01"},
        {44,
         {2, NoVar, 255, 3, 5, 1, 1, NoVar, 10, NoVar, 20, NoVar, 1},
         "0002 FFFF FF 0003 0005 0001 0001 FFFF 0000000A FFFF 00000014 FFFF 01"},
        {44,
         {2, NoVar, 255, 0, 0, 0, 1, NoVar, 10, NoVar, 20, NoVar, 0},
         "0002 FFFF FF 0000 0001 FFFF 0000000A FFFF 00000014 FFFF 00"},
    });
}

// The payload is the 32-bit 000000C8, then a flags byte as value 1, then a 32-bit value 2; each
// version below decides which of the last two are read and how the flags are adjusted.
TEST(TriggerActionData, Action3Gates)
{
    // Below 9 only the first value; flags 1 and no second value.
    TriggerActionData v8 = loadData("03 00000003 000000C8", 8);
    EXPECT_EQ(1u, v8.value(1));
    EXPECT_EQ(0xFFFFFFFFu, v8.value(2));
    // Flags with bit 2 or 3 also get bits 0 and 1 up to 130; the second value from 11.
    TriggerActionData v10 = loadData("03 00000003 000000C8 04", 10);
    // At version 10 the flags byte 04 has bits 0 and 1 added: 0x04 | 0x03 = 7.
    EXPECT_EQ(7u, v10.value(1));
    EXPECT_EQ(0xFFFFFFFFu, v10.value(2));
    // At 130 the flags 08 become 0x08 | 0x03 = 0x0B, and the trailing 00000005 is read as value 2.
    EXPECT_EQ(0x0Bu, loadData("03 00000003 000000C8 08 00000005", 130).value(1));
    EXPECT_EQ(5u, loadData("03 00000003 000000C8 08 00000005", 130).value(2));
    // From 131 on the flags byte is kept as stored, so 04 stays 4.
    EXPECT_EQ(4u, loadData("03 00000003 000000C8 04 00000005", 131).value(1));
}

TEST(TriggerActionData, TargetGates)
{
    // Kind 16 with controller 3 and its first fields; each case appends the fields its version
    // reads.
    const std::string head = "10 00000003 03 00000007 FFFF 000001F4 FFFF";
    // Version 8: no uint16 value (0), no level and var (0, 0xFFFF), no value2 and var.
    TriggerActionData v8 = loadData(head + "01 02 03 FFFF FFFF FFFF FF", 8);
    EXPECT_EQ(0u, v8.value(5));
    EXPECT_EQ(3u, v8.value(8));
    EXPECT_EQ(0u, v8.value(12));
    EXPECT_EQ(0xFFFFu, v8.value(13));
    EXPECT_EQ(0u, v8.value(14));
    EXPECT_EQ(0xFFFFu, v8.value(15));
    EXPECT_EQ(0x1Fu, v8.value(16)); // only the low five bits of the last byte
    // Version 15: the level is there, the uint16 value not yet.
    TriggerActionData v15 = loadData(head + "01 02 03 FFFF FFFF FFFF 64 0002 0F", 15);
    EXPECT_EQ(0u, v15.value(5));
    EXPECT_EQ(100u, v15.value(12));
    EXPECT_EQ(2u, v15.value(13));
    EXPECT_EQ(0xFFFFu, v15.value(15));
    // Version 99: the uint16 value, no value2.
    TriggerActionData v99 = loadData(head + "1234 01 02 03 FFFF FFFF FFFF 64 0002 0F", 99);
    EXPECT_EQ(0x1234u, v99.value(5));
    EXPECT_EQ(0u, v99.value(14));
    // The upper bits of the mask field keep what they held.
    TriggerActionData target;
    target.setType(ActionType::Target17);
    target.setValue(16, 0xE0);
    readBytes(hexBytes((head + "1234 01 02 03 FFFF FFFF FFFF 64 0002 80 0001 0A").c_str()), 146,
              [&](InStream &in) { target.load(in); });
    // The stored 0x0A fills the low five bits and the preset 0xE0 survives: 0xE0 | 0x0A = 0xEA.
    EXPECT_EQ(0xEAu, target.value(16));
    // The save writes only the low five bits (0xEA gives 0A again) and the kind byte 10 read from
    // the stream, so the bytes match the input exactly.
    EXPECT_TRUE(
        sameBytes(hexBytes((head + "1234 01 02 03 FFFF FFFF FFFF 64 0002 80 0001 0A").c_str()),
                  savedBytes(target)));
}

TEST(TriggerActionData, OtherGates)
{
    // Kind 21 has no text before version 20.
    TriggerActionData v19 =
        loadData("15 00000003 02" + SER_BEFORE_87 + "C0A80001 0050 0000 0001 01 FF", 19);
    EXPECT_TRUE(v19.text.isNull());
    EXPECT_EQ(80u, v19.value(2));

    // DALI kinds: the interface's controller, and 32-bit commands below 120.
    TriggerActionData dali = loadData("18 00000003 AABBCCDD FFFF 0000", 119);
    EXPECT_EQ(-5, dali.controllerId);
    // The 32-bit command AABBCCDD widens to 64 bits with its top byte also placed in bits 32 to
    // 39, giving 0x000000AAAABBCCDD.
    EXPECT_EQ(0x000000AAAABBCCDDull, dali.value64(0));

    // Kind 29 stores only the device number; the type is always the QEN A.
    TriggerActionData audio = loadData("1D 00000003 04 01", 146);
    // The payload byte 04 becomes the device number of the key; the key's type is not read from
    // the stream.
    EXPECT_EQ(RDKey(105, 4), audio.rdKey);

    // Kind 31 has no flag before 52.
    EXPECT_EQ(0u, loadData("1F 00000003" + SER_BEFORE_87 + "05 FFFF 000003E8 FFFF", 51).value(4));

    // Scene kinds up to 60 take the default controller.
    EXPECT_EQ(-2, loadData("29 00000003 00000006 FFFF 000000C8", 60).controllerId);
    // From version 61 the controller written in the header is kept.
    EXPECT_EQ(3, loadData("29 00000003 00000006 FFFF 000000C8", 61).controllerId);

    // The I/O-module kind takes the module's controller up to 141.
    EXPECT_EQ(-7, loadData("2E 00000003" + IOM, 141).controllerId);
    EXPECT_EQ(3, loadData("2E 00000003" + IOM, 142).controllerId);

    // A kind without a number reads no payload.
    EXPECT_EQ(60u, static_cast<std::uint32_t>(loadData("3C 00000003", 146).type()));
}

TEST(TriggerActionData, SetPageGates)
{
    // The loads below record into this map, so it must start empty for the comparison further down
    // to hold.
    Quorvel::legacySetTouchPageIds.clear();
    // Up to 4: a serial string stood for the page.
    TriggerActionData v4 = loadData("22 00000003" + SER_BEFORE_87, 4);
    // At version 4 the serial string is read and dropped, and value 0 stays 0.
    EXPECT_EQ(0u, v4.value(0));
    // 5-58, 62 and 63: a legacy page id, recorded under the action's id, then the var.
    TriggerActionData v58 = loadData("22 00000003 00000021 0002", 58, 12);
    // The legacy page id does not go into value 0; it is kept in the map until an upgrade uses it.
    EXPECT_EQ(0u, v58.value(0));
    EXPECT_EQ(2u, v58.value(1));
    loadData("22 00000003 FFFFFFFF 0002", 62, 13); // none is not recorded
    loadData("22 00000003 00000022 0002", 63, 14);
    // The map is keyed by the object id passed to loadData and holds the legacy page ids 0x21 and
    // 0x22; id 13 is absent because its stored id was FFFFFFFF.
    EXPECT_EQ((std::map<std::uint32_t, std::uint32_t>{{12, 0x21}, {14, 0x22}}),
              Quorvel::legacySetTouchPageIds);
    // Other versions: the page and its var.
    TriggerActionData v60 = loadData("22 00000003 0005 0002", 60);
    EXPECT_EQ(5u, v60.value(0));
    EXPECT_EQ(5u, loadData("22 00000003 0005 0002", 64).value(0));
    EXPECT_EQ(5u, loadData("22 00000003 0005 0002", 59).value(0));
    // Leaves the map empty for whatever test runs next.
    Quorvel::legacySetTouchPageIds.clear();
}

TEST(TriggerActionData, ContentTargetGates)
{
    // Kinds 44 and 45 below version 85 record into this map, which the comparison at the end
    // expects to hold only this test's entries.
    Quorvel::legacyTransitionContentTargetIds.clear();
    const std::string tail = "00000001 FFFF 00000002 FFFF 01";
    // Version 70, mode 1: legacy id, var, value, mode, int32 and var, a dropped uint16 pair
    // in place of the value and its var, then the rest.
    TriggerActionData v70 =
        loadData("2C 00000003 00000009 FFFF FF 0001 00000005 FFFF 1111 2222" + tail, 70, 21);
    // The legacy id 9 is recorded under object id 21 rather than kept in value 0.
    EXPECT_EQ(0u, v70.value(0));
    EXPECT_EQ(5u, v70.value(4));
    // The dropped 1111 2222 pair does not become value 6, which stays 0.
    EXPECT_EQ(0u, v70.value(6));
    // Value 8 comes from the first field of the shared tail, 00000001.
    EXPECT_EQ(1u, v70.value(8));
    // Versions 71-99 drop a pair before the value and its var.
    TriggerActionData v71 =
        loadData("2C 00000003 00000009 FFFF FF 0000 1111 2222 0007 FFFF" + tail, 71, 22);
    // At 71 the pair 1111 2222 is skipped first, so 0007 FFFF become value 6 and its var.
    EXPECT_EQ(7u, v71.value(6));
    // Below 65 neither the value nor anything in its place.
    TriggerActionData v64 = loadData("2C 00000003 FFFFFFFF FFFF FF 0000" + tail, 64, 23);
    EXPECT_EQ(0u, v64.value(6));
    EXPECT_EQ(1u, v64.value(12));
    // From 85 the content target itself.
    EXPECT_EQ(4u, loadData("2C 00000003 0004 FFFF FF 0000 0007 FFFF" + tail, 85).value(0));
    // Kind 45 below 85.
    TriggerActionData v84 =
        loadData("2D 00000003 0000000A FFFF FF 0001 FFFF 00000001 FFFF 00000002 FFFF", 84, 24);
    EXPECT_EQ(0u, v84.value(0));
    EXPECT_EQ(1u, v84.value(3));
    // Ids 21 and 22 both map to 9, and 24 to kind 45's legacy id 10; 23 is absent for the reason
    // given above.
    EXPECT_EQ((std::map<std::uint32_t, std::uint32_t>{{21, 9}, {22, 9}, {24, 10}}),
              Quorvel::legacyTransitionContentTargetIds);
    Quorvel::legacyTransitionContentTargetIds.clear();
}

TEST(TriggerActionData, ControllerChangeResetsTheTarget)
{
    // Starts as a Target14 action with values 3, 7 and 1 and no controller set, so the call below
    // is a change.
    TriggerActionData data;
    data.setType(ActionType::Target14);
    data.setValue(0, 3);
    data.setValue(1, 7);
    data.setValue(2, 1);
    data.setControllerId(5);
    EXPECT_EQ(5, data.controllerId);
    // The change from the default controller rewrites value 0 from 3 to 4 and clears value 1 to
    // 0xFFFFFFFF and value 2 to 0xFFFF.
    EXPECT_EQ(4u, data.value(0));
    EXPECT_EQ(0xFFFFFFFFu, data.value(1));
    EXPECT_EQ(0xFFFFu, data.value(2));

    data.setValue(1, 7);
    data.setControllerId(5); // unchanged: nothing happens
    EXPECT_EQ(7u, data.value(1));
    data.setControllerId(6); // from a particular controller: a group target
    // Moving from controller 5 to controller 6 sets value 0 back to 3.
    EXPECT_EQ(3u, data.value(0));

    // A Target16 action keeps value 1 across the same change, so this reset is not applied to
    // every target kind.
    TriggerActionData other;
    other.setType(ActionType::Target16);
    other.setValue(1, 7);
    other.setControllerId(5);
    EXPECT_EQ(7u, other.value(1));
}

TEST(TriggerAction, StreamFormAndAccess)
{
    TriggerAction action;
    action.triggerId = 4;
    action.data.setType(ActionType::RunScript);
    action.data.setValue(0, 2);
    action.data.spareIds = {1, 2};
    // Trigger id 4, kind 0B, the default controller FFFFFFFE and value 2; the spare ids add
    // nothing to the bytes.
    const QByteArray expected = hexBytes("00000004 0B FFFFFFFE 00000002");
    EXPECT_TRUE(sameBytes(expected, savedBytes(action)));
    TriggerAction loaded = loadedFrom<TriggerAction>(expected);
    EXPECT_TRUE(loaded.data.spareIds.empty()); // never streamed
    // The spare ids are restored by hand so that the equality compares only what streaming
    // carries.
    loaded.data.spareIds = {1, 2};
    EXPECT_EQ(action, loaded);

    TriggerAction text;
    textRoundTrip(action, text);
    text.data.spareIds = {1, 2};
    EXPECT_EQ(action, text);

    action.setObjectId(3);
    std::unique_ptr<TriggerAction> clone(static_cast<TriggerAction *>(action.clone()));
    // A clone does not take over the object id, which stays 0xFFFFFFFF.
    EXPECT_EQ(0xFFFFFFFFu, clone->getObjectId());
    EXPECT_EQ(action, *clone); // the spare ids are copied

    // A kind other than IoModule reports 0xFFFF for the module action type.
    EXPECT_EQ(0xFFFF, action.getIoModuleActionType());
    action.data.setType(ActionType::IoModule);
    action.setIoMInstanceId(5);
    EXPECT_EQ(5u, action.getIoMInstanceId());
    TriggerAction copy;
    // setData copies the data, so setting the copy's instance id to 6 leaves the original at 5.
    copy.setData(action.data);
    copy.setIoMInstanceId(6);
    EXPECT_EQ(5u, action.getIoMInstanceId());

    // For a kind that is not DALI the interface id reads as 0xFFFFFFFF.
    EXPECT_EQ(0xFFFFFFFFu, action.getDaliInterfaceId());
    action.data.setType(ActionType::DaliCommand40);
    action.data.setValue(0, 0xFFFFFFFFFFC007FFull);
    // A low byte of 0xFF in the packed value also reads as 0xFFFFFFFF.
    EXPECT_EQ(0xFFFFFFFFu, action.getDaliInterfaceId());
    action.setDaliInterfaceId(0x1234);
    // Only the low byte of 0x1234 is stored, replacing the low byte of the packed value: 0x...07FF
    // becomes 0x...0734.
    EXPECT_EQ(0x34u, action.getDaliInterfaceId());
    EXPECT_EQ(0xFFFFFFFFFFC00734ull, action.data.value64(0));
}

TEST(TriggerActionData, KindPredicates)
{
    auto kinds = [](bool (*test)(ActionType)) {
        std::set<int> found;
        // Runs to 51, past the last kind in the payload table (48), so kinds without a row are
        // checked too.
        for (int k = 0; k < 52; ++k) {
            if (test(static_cast<ActionType>(k)))
                found.insert(k);
        }
        return found;
    };
    EXPECT_EQ((std::set<int>{24, 25, 26, 27, 28, 40}), kinds(&TriggerActionData::isDali));
    EXPECT_EQ((std::set<int>{21, 39}), kinds(&TriggerActionData::isPrimary));
    EXPECT_EQ((std::set<int>{13, 14, 15, 44}), kinds(&TriggerActionData::isYmr));
    EXPECT_EQ((std::set<int>{20, 21, 31, 32, 33}),
              kinds(&TriggerActionData::isMatchingSerialString));
    EXPECT_EQ((std::set<int>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 13, 14, 15, 16,
                             17, 18, 19, 24, 25, 26, 27, 28, 40, 41, 42, 43, 44, 46}),
              kinds(&TriggerActionData::isGlobal));
    EXPECT_EQ((std::set<int>{0,  1,  2,  4,  5,  8,  9,  10, 13, 14, 15, 16, 17, 18, 21, 24, 25,
                             26, 27, 28, 30, 31, 32, 33, 34, 36, 39, 40, 41, 42, 43, 44, 45, 46}),
              kinds(&TriggerActionData::usesVariables));
    std::set<int> remoteLocal;
    std::set<int> remoteOther;
    for (int k = 0; k < 52; ++k) {
        if (TriggerActionData::isRemote(static_cast<ActionType>(k), RDKey(100, 0)))
            remoteLocal.insert(k);
        if (TriggerActionData::isRemote(static_cast<ActionType>(k), RDKey(105, 0)))
            remoteOther.insert(k);
    }
    EXPECT_EQ((std::set<int>{23, 29, 30}), remoteLocal);
    // Kinds 20 and 22 count as remote only for a key of type 105, while 23, 29 and 30 count as
    // remote for both keys.
    EXPECT_EQ((std::set<int>{20, 22, 23, 29, 30}), remoteOther);
    EXPECT_FALSE(TriggerActionData::areCompatibleTypes(ActionType::Action3, ActionType::Timeline0));
    EXPECT_TRUE(TriggerActionData::areCompatibleTypes(ActionType::DaliCommand28,
                                                      ActionType::DaliCommand40));
    EXPECT_TRUE(TriggerActionData::areCompatibleTypes(ActionType::ContentTarget44,
                                                      ActionType::ContentTarget45));
    // Target15 and Target16 are not compatible, while the DALI pair and the content-target pair
    // are.
    EXPECT_FALSE(TriggerActionData::areCompatibleTypes(ActionType::Target15, ActionType::Target16));
}

// The upgrade of content-target actions of archives below version 85 over the compositions
// of the project.
TEST(TriggerAction, ContentTargetUpgrade)
{
    // A fresh project per test, so the object ids below do not clash with those of other tests.
    ScopedProject project;
    // Each action is added under array 18 in its own committed edit context, with the controller
    // the upgrade may replace.
    auto addAction = [&](std::uint32_t id, ActionType type, std::int32_t controller) {
        Archive::EditContext context(project.id);
        auto *action = new TriggerAction;
        action->data.setType(type);
        action->data.controllerId = controller;
        std::uint32_t objectId = id;
        Archive::addObject(18, objectId, Archive::ObjectPtr<Archive::ObjectBase>(action),
                           project.id);
        context.commit();
    };
    // Reads back an action's controller and value 0, the two fields the upgrade writes.
    auto contentTarget = [&](std::uint32_t id) {
        Archive::ConstObjectPtr<TriggerAction> action = Archive::get(18, id, project.id);
        return std::make_pair(action->data.controllerId, action->data.value(0));
    };
    // Opens no edit context of its own; every call is wrapped in one, so the composition can land
    // in the same context as an upgrade.
    auto addComposition = [&](std::uint32_t id, std::uint32_t controller, std::uint32_t number) {
        auto *composition = new Composition;
        composition->controllerId = controller;
        composition->number = number;
        std::uint32_t objectId = id;
        Archive::addObject(Composition::ArrayId, objectId,
                           Archive::ObjectPtr<Archive::ObjectBase>(composition), project.id);
    };
    addAction(1, ActionType::ContentTarget44, 2);
    addAction(2, ActionType::ContentTarget45, 4);
    addAction(3, ActionType::ContentTarget45, 4);
    {
        Archive::EditContext context(project.id);
        addComposition(30, 4, 7);
        context.commit();
    }
    // Action 3 points at composition 31, which does not exist yet, and entry 9 has no action at
    // all.
    Quorvel::legacyTransitionContentTargetIds = {{1, 30}, {2, 30}, {3, 31}, {9, 30}};

    // From version 85 on nothing happens.
    Quorvel::fixupTransitionContentTargetAction(85, project.id);
    // The map keeps all four entries, so the upgrade did not consume it.
    EXPECT_EQ(4u, Quorvel::legacyTransitionContentTargetIds.size());

    {
        Archive::EditContext context(project.id);
        Quorvel::fixupTransitionContentTargetAction(84, project.id);
        context.commit();
    }
    // The map is emptied even of entry 9, which has no action to upgrade.
    EXPECT_TRUE(Quorvel::legacyTransitionContentTargetIds.empty());
    // Action 1 had controller 2 and now has composition 30's controller 4 and its number 7 as
    // value 0.
    EXPECT_EQ(std::make_pair(4, 7u), contentTarget(1)); // takes the composition's controller
    EXPECT_EQ(std::make_pair(4, 7u), contentTarget(2));
    EXPECT_EQ(std::make_pair(4, 0u), contentTarget(3)); // its composition does not exist

    // A composition the same upgrade has just added (as for old YMR controllers) is found.
    Quorvel::legacyTransitionContentTargetIds = {{3, 31}};
    {
        Archive::EditContext context(project.id);
        // Added in the same edit context just before the upgrade runs, and not committed until
        // after it.
        addComposition(31, 4, 9);
        Quorvel::fixupTransitionContentTargetAction(84, project.id);
        context.commit();
    }
    EXPECT_TRUE(Quorvel::legacyTransitionContentTargetIds.empty());
    EXPECT_EQ(std::make_pair(4, 9u), contentTarget(3));
}

} // namespace
