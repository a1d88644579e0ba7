/*
 * Exercises trigger events and the triggers that hold them. It checks how each kind of event
 * payload saves and loads at the current and older archive versions, and how loading overrides
 * some controller ids. It also checks how a trigger's record wraps the event with its condition
 * and action id lists, and how the DALI and I/O-module accessors behave for each kind. The helpers
 * build an event header from the kind byte, the controller id and the default condition
 * controller, so payload rows spell out only what follows it.
 */
#include <gtest/gtest.h>

#include <set>

#include "programming/trigger.h"
#include "trigger_test_support.h"

using namespace TriggerTest;

namespace {

// Loads an event from hex at the given archive version; the object id defaults to unset.
TriggerData loadData(const std::string &hex, std::uint16_t version,
                     std::uint32_t objectId = 0xFFFFFFFFu)
{
    return loadedFromHex<TriggerData>(hex, version, objectId);
}

std::string triggerHeader(const TriggerData &data)
{
    // The header as saved: the kind as one byte, the controller id as 32 bits, then FFFFFFFA, the
    // condition controller -6 that loading also reports for records without one (see the version
    // 139 case).
    return hex8(static_cast<std::uint32_t>(data.type())) + hex32(data.controllerId) + "FFFFFFFA";
}

// Every kind of trigger event at the current archive version: its bytes and a load back.
TEST(TriggerData, PayloadOfEveryKind)
{
    // Each row gives a kind, the values to set and the payload bytes expected after the header;
    // DEV, SER, MASK, MIDI, TEXT and IOM are shared fixtures for longer byte runs. Kind 7 writes
    // its second value as 16 bits, so 0xFFFFFFE2 appears as FFE2.
    const std::vector<KindRow> rows = {
        {0, {}, ""},
        {1, {}, ""},
        {2, {7, 9}, "00000007 00000009"},
        {3, {7, 9}, "00000007 00000009"},
        {4, {7, 0xFFFFFFFF}, "00000007 FFFFFFFF"},
        {5, {7, 9}, "00000007 00000009"},
        {6, {}, MASK},
        {7, {3, 0xFFFFFFE2}, "03 FFE2"},
        {8, {2, 15}, "02 000F"},
        {9, {4, 1}, DEV + "04 01"},
        {10, {4, 10, 200, 1}, DEV + "04 0A C8 01"},
        {11, {1}, DEV + "01" + SER},
        {12, {2, 5000}, "02" + SER + "1388"},
        {13, {513, 10, 20, 1}, "0201 0A 14 01"},
        {14, {}, DEV + MIDI},
        {15, {1, 2, 1, 3, 4, 1}, DEV + "01 02 01 03 04 01"},
        {16, {9, 0, 0xC0, 5, 0xFE}, "00000009 00 C0 05 FE"},
        {17, {9, 2}, "00000009 02"},
        {18, {0x0102030405060708, 4, 1}, "0102030405060708 04 01"},
        {19, {}, DEV},
        {20, {}, DEV},
        {21, {3, 2}, DEV + "03 02"},
        {22, {3}, SER + "03"},
        {23, {}, SER},
        {24, {}, SER},
        {25, {1}, SER + "01"},
        {26, {}, SER + TEXT},
        {27, {1, 0xFFFFFFE2, 212, 0}, "01 FFE2 00D4 00"},
        {28, {1}, "01"},
        {29, {}, ""},
        {30, {0x4000, 1, 2, 3}, "4000 00000001 00000002 00000003"},
        {31, {12}, "0000000C"},
        {32, {12}, "0000000C"},
        {33, {}, IOM},
        {34, {7}, "07"},
        {35, {}, ""},
    };
    std::set<std::uint32_t> kinds;
    for (const KindRow &row : rows) {
        checkKindRow<TriggerData, TriggerType>(
            row,
            [](TriggerData &data) {
                // Loading forces DALI kinds to controller -5, so any other value here would break
                // the round-trip comparison.
                data.controllerId = TriggerData::isDali(data.type()) ? -5 : 3;
            },
            triggerHeader);
        kinds.insert(row.kind);
    }
    // Rows must cover kinds 0 to 35, which is 36 in all; the set counts each kind once.
    EXPECT_EQ(36u, kinds.size()) << "a kind has no row";
}

// The kinds whose fields depend on their own values.
TEST(TriggerData, PayloadsThatDependOnTheirValues)
{
    // Kinds 16 and 30 write a varying number of fields chosen by their leading values: DALI
    // command 6 writes only C0, while command 3 adds both parameters.
    const std::vector<KindRow> rows = {
        // DALI commands: p1 for commands 0-4, p2 for 0 and 3.
        {16, {9, 1, 0xC0, 5}, "00000009 01 C0 05"},
        {16, {9, 3, 0xC0, 5, 6}, "00000009 03 C0 05 06"},
        {16, {9, 4, 0xC0, 5}, "00000009 04 C0 05"},
        {16, {9, 6, 0xC0}, "00000009 06 C0"},
        // Paradigm: three arguments for 0x4000, two for 0x4001-0x4005, none otherwise.
        {30, {0x4003, 1, 2}, "4003 00000001 00000002"},
        {30, {0x4005, 1, 2}, "4005 00000001 00000002"},
        {30, {0x4006}, "4006"},
        {30, {0x8000}, "8000"},
    };
    for (const KindRow &row : rows) {
        // Setting -5 suits both kinds: DALI loading forces -5 anyway, and kind 30 reads back what
        // was saved.
        checkKindRow<TriggerData, TriggerType>(
            row, [](TriggerData &data) { data.controllerId = -5; }, triggerHeader);
    }
}

// Old layouts and the controller ids that loading sets.
TEST(TriggerData, VersionGates)
{
    // The condition controller is read from version 140 on.
    TriggerData v139 = loadData("02 00000003 00000007 00000009", 139);
    // Without the field, the condition controller falls back to -6 and the next word becomes the
    // first value.
    EXPECT_EQ(-6, v139.conditionControllerId);
    EXPECT_EQ(7u, v139.value(0));
    TriggerData v140 = loadData("02 00000003 00000004 00000007 00000009", 140);
    EXPECT_EQ(4, v140.conditionControllerId);

    // A packed DALI target below version 120 was 32 bits.
    TriggerData v119 = loadData("12 00000003 AABBCCDD 04 01", 119);
    // The 32-bit target AABBCCDD loads as 0x000000AAAABBCCDD: the test expects its top byte
    // repeated just above the low 32 bits.
    EXPECT_EQ(0x000000AAAABBCCDDull, v119.value64(0));
    // The stored controller 3 is replaced by -5 because kind 0x12 (18) is a DALI kind.
    EXPECT_EQ(-5, v119.controllerId);

    // The DALI kinds take the DALI interface's controller whatever was stored.
    for (const char *hex :
         {"10 00000003 FFFFFFFA 00000009 06 C0", "11 00000003 FFFFFFFA 00000009 02",
          "12 00000003 FFFFFFFA 0000000000000000 00 00"}) {
        // The records are kinds 0x10 to 0x12, the three DALI kinds, each stored with controller 3.
        EXPECT_EQ(-5, loadData(hex, 146).controllerId) << hex;
    }

    // The I/O-module kind takes the module's controller up to version 141.
    const char *ioModule = "21 00000003 FFFFFFFA 0102 00000007 0008 00000000";
    // At version 141 the stored 3 is replaced by -7; from 142 on the stored value stands.
    EXPECT_EQ(-7, loadData(ioModule, 141).controllerId);
    EXPECT_EQ(3, loadData(ioModule, 142).controllerId);
    // The module payload is read as well, giving instance id 7.
    EXPECT_EQ(7u, loadData(ioModule, 142).ioModuleData()->instanceId);

    // A kind without a number reads no payload and keeps its number.
    TriggerData unknown = loadData("C8 00000003 FFFFFFFA", 146);
    // 0xC8 is 200, outside the kinds 0 to 35; it is kept and saved back byte for byte with no
    // payload.
    EXPECT_EQ(200u, static_cast<std::uint32_t>(unknown.type()));
    EXPECT_TRUE(sameBytes(hexBytes("C8 00000003 FFFFFFFA"), savedBytes(unknown)));
}

// Builds a kind-2 trigger with values 4 and 6, two condition ids and one action id for the stream
// tests.
Trigger sampleTrigger()
{
    Trigger trigger;
    trigger.name = QStringLiteral("T");
    trigger.number = 5;
    trigger.flagByte = 1;
    trigger.firstSwitch = false;
    trigger.conditions = {7, 8};
    trigger.actions = {9};
    trigger.data.setType(TriggerType::Timeline2);
    trigger.data.setValue(0, 4);
    trigger.data.setValue(1, 6);
    return trigger;
}

TEST(Trigger, StreamForm)
{
    const Trigger trigger = sampleTrigger();
    // Layout: the name, a 32-bit FFFFFFFF, the number 5, three bytes, the condition and action
    // lists each after 0007 and a count, then the event with default controller -2 and condition
    // controller -6.
    const QByteArray expected = hexBytes("00000002 0054 FFFFFFFF 00000005 01 00 01"
                                         "0007 00000002 00000007 00000008"
                                         "0007 00000001 00000009"
                                         "02 FFFFFFFE FFFFFFFA 00000004 00000006");
    EXPECT_TRUE(sameBytes(expected, savedBytes(trigger)));
    EXPECT_EQ(trigger, loadedFrom<Trigger>(expected));

    Trigger text;
    textRoundTrip(trigger, text);
    EXPECT_EQ(trigger, text);

    // Loading appends to the id lists.
    Trigger appended;
    appended.conditions = {1};
    // load() appends to the lists instead of replacing them, so the existing 1 stays in front of 7
    // and 8.
    readBytes(expected, CurrentVersion, [&](InStream &in) { appended.load(in); });
    EXPECT_EQ((std::vector<std::uint32_t>{1, 7, 8}), appended.conditions);

    // Before version 100 the kind led the record and the payload had no kind byte (and,
    // before 140, no condition controller).
    const Trigger old = loadedFrom<Trigger>(hexBytes("07 00000002 0054 FFFFFFFF 00000005 01 00 01"
                                                     "0007 00000000 0007 00000000"
                                                     "00000003 03 FFE2"),
                                            99);
    // Here the leading 07 is the kind, and the payload begins with controller 3, then the kind-7
    // fields.
    EXPECT_EQ(TriggerType::Astronomical, old.data.type());
    EXPECT_EQ(3, old.data.controllerId);
    EXPECT_EQ(-6, old.data.conditionControllerId);
    // FFE2 is read as a signed 16-bit value, giving -30.
    EXPECT_EQ(-30, old.data.intValue(1));

    // A schedule keeps its mask exactly; kind 35 saves only its kind and controllers.
    Trigger schedule;
    schedule.data.setType(TriggerType::Schedule);
    schedule.data.dateTimeMask = maskFixture();
    EXPECT_EQ(schedule, loadedFrom<Trigger>(savedBytes(schedule)));
    Trigger scheduleText;
    textRoundTrip(schedule, scheduleText);
    EXPECT_EQ(schedule, scheduleText);
    Trigger serial;
    serial.data.setType(TriggerType::SerialInput);
    serial.data.rdKey = RDKey(101, 2);
    serial.data.serialString = serialFixture();
    Trigger serialText;
    textRoundTrip(serial, serialText);
    EXPECT_EQ(serial, serialText);
    Trigger none;
    // An untouched trigger is kind 35 (0x23) with default controllers -2 and -6 and no payload.
    EXPECT_TRUE(sameBytes(hexBytes("FFFFFFFF FFFFFFFF 00000000 00 01 01 0007 00000000"
                                   "0007 00000000 23 FFFFFFFE FFFFFFFA"),
                          savedBytes(none)));
}

TEST(Trigger, CloneAndCopyOwnTheirModulePayload)
{
    Trigger trigger;
    trigger.data.setType(TriggerType::IoModule);
    trigger.setIoMInstanceId(11);
    trigger.data.ioModuleData()->parameters[QStringLiteral("k")] = QVariant(5);
    trigger.setObjectId(3);

    // clone() leaves the object id unset and deep-copies the module payload, so changing the
    // clone's instance id leaves the original at 11.
    std::unique_ptr<Trigger> clone(static_cast<Trigger *>(trigger.clone()));
    EXPECT_EQ(0xFFFFFFFFu, clone->getObjectId());
    EXPECT_EQ(trigger, *clone);
    clone->setIoMInstanceId(12);
    EXPECT_EQ(11u, trigger.getIoMInstanceId());

    // Copying TriggerData duplicates the payload too; editing the copy's parameter leaves the
    // original at 5.
    TriggerData copy = trigger.data;
    copy.ioModuleData()->parameters[QStringLiteral("k")] = QVariant(6);
    EXPECT_EQ(QVariant(5), trigger.data.ioModuleData()->parameters[QStringLiteral("k")]);

    Trigger other;
    other.setData(trigger.data);
    other.data.ioModuleData()->type = 9;
    // The original's module type stays 0xFFFF after the other trigger's payload is changed to 9.
    EXPECT_EQ(0xFFFF, trigger.getIoModuleTriggerType());
    EXPECT_EQ(9, other.getIoModuleTriggerType());

    // Leaving the kind releases the payload; the getters then answer "none".
    other.data.setType(TriggerType::Event0);
    EXPECT_EQ(nullptr, other.data.ioModuleData());
    EXPECT_EQ(0xFFFF, other.getIoModuleTriggerType());
    EXPECT_EQ(0xFFFFFFFFu, other.getIoMInstanceId());
    // With no payload the setter is ignored and the getter still reports 0xFFFFFFFF.
    other.setIoMInstanceId(4);
    EXPECT_EQ(0xFFFFFFFFu, other.getIoMInstanceId());

    const Trigger loaded = loadedFrom<Trigger>(savedBytes(trigger));
    EXPECT_EQ(trigger, loaded);
}

TEST(Trigger, ConditionAndActionLists)
{
    Trigger trigger;
    trigger.conditions = {3, 4};
    // addCondition treats an index past the end as an append and returns where the id landed: 5 on
    // a two-item list gives 2, 0 inserts at the front, and -1 appends at 4. A duplicate 7 is
    // accepted.
    EXPECT_EQ(2, trigger.addCondition(7, 5));
    EXPECT_EQ(0, trigger.addCondition(7, 0));
    EXPECT_EQ(4, trigger.addCondition(8, -1));
    EXPECT_EQ((std::vector<std::uint32_t>{7, 3, 4, 7, 8}), trigger.conditions);
    EXPECT_EQ(0, trigger.indexOfCondition(7));
    int index = 0;
    // removeCondition drops the first match and reports its position through index.
    trigger.removeCondition(7, index);
    EXPECT_EQ(0, index);
    EXPECT_EQ((std::vector<std::uint32_t>{3, 4, 7, 8}), trigger.conditions);

    EXPECT_EQ(0, trigger.addAction(9, 0));
    // An id not in the list leaves it unchanged and sets index to -1.
    trigger.removeAction(5, index);
    EXPECT_EQ(-1, index);
    EXPECT_EQ((std::vector<std::uint32_t>{9}), trigger.actions);
    EXPECT_EQ(-1, trigger.indexOfAction(5));
}

TEST(Trigger, DaliInterfaceAndSendTo)
{
    Trigger trigger;
    EXPECT_EQ(0xFFFFFFFFu, trigger.getDaliInterfaceId());
    EXPECT_EQ(255, trigger.getDaliSendTo());
    // On the default kind these setters change nothing, so the data still equals a default
    // TriggerData.
    trigger.setDaliInterfaceId(4);
    trigger.setDaliSendTo(9);
    EXPECT_EQ(TriggerData(), trigger.data);

    trigger.data.setType(TriggerType::DaliCommand);
    trigger.setDaliInterfaceId(0x1234);
    trigger.setDaliSendTo(0x81);
    EXPECT_EQ(0x1234u, trigger.getDaliInterfaceId());
    EXPECT_EQ(0x81, trigger.getDaliSendTo());

    // Switching kind keeps the stored interface id, but this kind reports send-to as 255.
    trigger.data.setType(TriggerType::DaliPowerState);
    EXPECT_EQ(0x1234u, trigger.getDaliInterfaceId());
    EXPECT_EQ(255, trigger.getDaliSendTo());

    trigger.data.setType(TriggerType::DaliMonitoring);
    // For monitoring, the interface id is the low byte and send-to is bits 16-23 of the 64-bit
    // value; an FF low byte reads back as 0xFFFFFFFF.
    trigger.data.setValue(0, 0xFFFFFFFFFFC0FFFFull);
    EXPECT_EQ(0xFFFFFFFFu, trigger.getDaliInterfaceId());
    trigger.setDaliInterfaceId(0x1234); // only the low byte is kept
    EXPECT_EQ(0x34u, trigger.getDaliInterfaceId());
    EXPECT_EQ(0xC0, trigger.getDaliSendTo());
    trigger.setDaliSendTo(0x85);
    // Setting 0x85 replaces only bits 16-23, so ...FFC0FF34 becomes ...FF85FF34.
    EXPECT_EQ(0xFFFFFFFFFF85FF34ull, trigger.data.value64(0));
}

TEST(TriggerData, KindPredicates)
{
    const RDKey local(100, 0);
    const RDKey remote(101, 1);
    // Collects the kinds 0 to 39 that a predicate accepts; 36 to 39 lie past the last kind with a
    // row.
    auto kinds = [](bool (*test)(TriggerType)) {
        std::set<int> found;
        for (int k = 0; k < 40; ++k) {
            if (test(static_cast<TriggerType>(k)))
                found.insert(k);
        }
        return found;
    };
    EXPECT_EQ((std::set<int>{16, 17, 18}), kinds(&TriggerData::isDali));
    EXPECT_EQ((std::set<int>{6, 7, 8, 12, 30}), kinds(&TriggerData::isPrimary));
    EXPECT_EQ((std::set<int>{33}), kinds(&TriggerData::isIoModule));
    EXPECT_EQ((std::set<int>{11, 12, 22, 23, 24, 26}), kinds(&TriggerData::isMatchingSerialString));
    std::set<int> remoteWithLocal;
    std::set<int> remoteWithRemote;
    for (int k = 0; k < 40; ++k) {
        if (TriggerData::isRemote(static_cast<TriggerType>(k), local))
            remoteWithLocal.insert(k);
        if (TriggerData::isRemote(static_cast<TriggerType>(k), remote))
            remoteWithRemote.insert(k);
    }
    // With the local key only kinds 15, 19, 20 and 21 count as remote; the remote key adds 9, 10,
    // 11 and 14.
    EXPECT_EQ((std::set<int>{15, 19, 20, 21}), remoteWithLocal);
    EXPECT_EQ((std::set<int>{9, 10, 11, 14, 15, 19, 20, 21}), remoteWithRemote);

    // Identical kinds are not always compatible: Astronomical with itself is false, while Scene32
    // with itself is true.
    EXPECT_FALSE(
        TriggerData::areCompatibleTypes(TriggerType::Astronomical, TriggerType::Astronomical));
    EXPECT_TRUE(TriggerData::areCompatibleTypes(TriggerType::Timeline3, TriggerType::Timeline5));
    EXPECT_TRUE(
        TriggerData::areCompatibleTypes(TriggerType::SerialInput, TriggerType::EthernetInput));
    EXPECT_TRUE(TriggerData::areCompatibleTypes(TriggerType::Scene32, TriggerType::Scene32));
    EXPECT_FALSE(TriggerData::areCompatibleTypes(TriggerType::Timeline2, TriggerType::Scene31));
}

} // namespace
