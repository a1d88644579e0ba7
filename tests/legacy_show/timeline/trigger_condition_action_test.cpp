/*
 * Checks how trigger conditions and trigger actions are read at many file versions, and what
 * defaults and conversions setType applies. Each row writes one type's settings at the row's
 * version with the settings helper. The test writer wraps them into a full record, loadAll reads
 * it back, and the row's check inspects the decoded fields. A load that throws fails only that
 * row, so one broken reader does not hide the others. Many rows sit on version edges or on old
 * type numbers that are loaded as newer types.
 */
#include "legacy_show/timeline/trigger_action.h"
#include "legacy_show/timeline/trigger_condition.h"
#include "support/v1_streamer_over_bytes.h"
#include "support/v1_trigger_writer.h"

#include <gtest/gtest.h>

#include <functional>

using V1Test::ShowBytes;
using Zith::TriggerAction;
using Zith::TriggerCondition;

using V1Test::loadAll;
using V1Test::loadError;
using V1Test::StreamerOverBytes;

namespace {

// Runs a row's writer over a ShowBytes of the given version and returns the bytes, which become
// the record's settings.
std::string settings(uint16_t version, const std::function<void(ShowBytes &)> &write)
{
    ShowBytes b(version);
    write(b);
    return b.data();
}

TEST(V1TriggerCondition, SettingsByTypeAndVersion)
{
    struct Row
    {
        const char *what;
        uint16_t version;
        uint8_t type;
        std::function<void(ShowBytes &)> write;
        std::function<void(const TriggerCondition &)> check;
    };
    const Row rows[] = {
        {"digital input of version 99: state 1 reads 0", 99, 0,
         [](ShowBytes &b) { b.u8(2).u16(1); },
         [](const TriggerCondition &c) {
             // Before 355 no device is written, so the key type reads 255. At 99 the 16-bit state
             // is inverted into value2: 1 reads 0 here and 0 reads 1 in the next row.
             EXPECT_EQ(0u, c.data.value2);
             EXPECT_EQ(255, c.data.deviceKey.type);
         }},
        {"digital input of version 99: state 0 reads 1", 99, 0,
         [](ShowBytes &b) { b.u8(2).u16(0); },
         [](const TriggerCondition &c) { EXPECT_EQ(1u, c.data.value2); }},
        {"digital input of version 100: state stands", 100, 0, [](ShowBytes &b) { b.u8(2).u16(1); },
         [](const TriggerCondition &c) { EXPECT_EQ(1u, c.data.value2); }},
        {"digital input of version 355 names its device", 355, 0,
         [](ShowBytes &b) { b.u8(1).u8(4).u8(2).u16(1); },
         [](const TriggerCondition &c) {
             // From 355 two leading bytes give device type 1 and index 4; the byte 2 then becomes
             // value1, before the 16-bit state.
             EXPECT_EQ(1, c.data.deviceKey.type);
             EXPECT_EQ(4, c.data.deviceKey.index);
             EXPECT_EQ(2u, c.data.value1);
         }},
        {"astronomical of version 127, event 2: two single bytes", 127, 2,
         [](ShowBytes &b) { b.u16(2).u16(7).u8(0xF6).u8(0xFF); },
         [](const TriggerCondition &c) {
             // At 127, event 2 stores two single bytes: 0xF6 reads as the signed -10 into value3,
             // and 0xFF leaves value4 at 0. For event 7 in the next row, value3 stays 0 and the
             // 16-bit 30 goes to value4.
             EXPECT_EQ(-10, c.data.value3);
             EXPECT_EQ(0, c.data.value4);
         }},
        {"astronomical of version 127, event 7: no offset", 127, 2,
         [](ShowBytes &b) { b.u16(7).u16(3).u16(30); },
         [](const TriggerCondition &c) {
             EXPECT_EQ(0, c.data.value3);
             EXPECT_EQ(30, c.data.value4);
         }},
        {"astronomical of version 126: both offsets", 126, 2,
         [](ShowBytes &b) { b.u16(7).u16(8).u16(0xFFFF).u16(5); },
         [](const TriggerCondition &c) {
             // At 126 both offsets are 16-bit and signed, so 0xFFFF reads as -1.
             EXPECT_EQ(-1, c.data.value3);
             EXPECT_EQ(5, c.data.value4);
         }},
        {"type 7 becomes 0 and takes the script that follows", 162, 7,
         [](ShowBytes &b) { b.u8(5).u16(3).u16(0x0102).u8(6).count(1).u8(0x55).str("a<br>b"); },
         [](const TriggerCondition &c) {
             // At 162, type 7 is rewritten as 0. The low byte of 0x0102 gives device type 2, the
             // next byte gives index 6, and the one counted byte lands in extraBytes. The <br> in
             // the script turns into a newline, as it also does at 205 but not at 163.
             EXPECT_EQ(0u, c.type);
             EXPECT_EQ(5u, c.data.value1);
             EXPECT_EQ(3u, c.data.value2);
             EXPECT_EQ(2, c.data.deviceKey.type);
             EXPECT_EQ(6, c.data.deviceKey.index);
             EXPECT_EQ((std::vector<uint8_t>{0x55}), c.data.extraBytes);
             EXPECT_EQ("a\nb", c.data.script);
         }},
        {"type 7 of version 102: device type 2 is the controller", 102, 7,
         [](ShowBytes &b) { b.u8(5).u16(3).u16(2).u8(6).count(0).str(""); },
         [](const TriggerCondition &c) {
             // At 102 the written device type 2 becomes 255, and the written value1 5 becomes 255
             // as well.
             EXPECT_EQ(255, c.data.deviceKey.type);
             EXPECT_EQ(255u, c.data.value1);
         }},
        {"script of version 163 keeps its breaks", 163, 8,
         [](ShowBytes &b) { b.count(0).str("a<br>b"); },
         [](const TriggerCondition &c) { EXPECT_EQ("a<br>b", c.data.script); }},
        {"script of version 205 loses its breaks", 205, 8,
         [](ShowBytes &b) { b.count(0).str("a<br>b"); },
         [](const TriggerCondition &c) { EXPECT_EQ("a\nb", c.data.script); }},
        {"button before 453 is on a type-3 panel", 452, 9,
         [](ShowBytes &b) { b.u8(2).u8(7).u16(1); },
         [](const TriggerCondition &c) {
             // Before 453 the button's device is fixed at type 3; the first byte 2 gives the index
             // and the second byte 7 gives value1.
             EXPECT_EQ(3, c.data.deviceKey.type);
             EXPECT_EQ(2, c.data.deviceKey.index);
             EXPECT_EQ(7u, c.data.value1);
         }},
        {"type 12 becomes 11, device type from the low byte", 300, 12,
         [](ShowBytes &b) { b.u8(1).u8(2).u8(3).u16(0x0504).u8(6); },
         [](const TriggerCondition &c) {
             // Three single bytes form value1 with the first lowest, so 1, 2, 3 give 0x030201. The
             // low byte 4 of 0x0504 is the device type and the last byte 6 is the index. Type 13
             // in the next row uses the same layout and becomes 6.
             EXPECT_EQ(11u, c.type);
             EXPECT_EQ(0x030201u, c.data.value1);
             EXPECT_EQ(4, c.data.deviceKey.type);
             EXPECT_EQ(6, c.data.deviceKey.index);
         }},
        {"type 13 becomes 6", 300, 13, [](ShowBytes &b) { b.u8(1).u8(2).u8(3).u16(0x0504).u8(6); },
         [](const TriggerCondition &c) { EXPECT_EQ(6u, c.type); }},
        {"DALI monitoring", 454, 17, [](ShowBytes &b) { b.u32(9).u16(0x1234).u8(5).u8(7); },
         [](const TriggerCondition &c) {
             // The 32-bit 9 is value1. The 0x1234, with the byte 5 above it, fills the low three
             // bytes of value2, whose top byte is 1.
             EXPECT_EQ(9u, c.data.value1);
             EXPECT_EQ(0x01051234u, c.data.value2);
         }},
        {"legacy astronomical of version 80", 80, 2,
         [](ShowBytes &b) { b.u32(0).u32(0).u32(0x0304).u32(0x05A005A0); },
         [](const TriggerCondition &c) {
             // At 80, the third word 0x0304 splits into value1 3 and value2 4, and both offsets
             // stay 0 with 0x05A005A0 in the fourth word.
             EXPECT_EQ(3u, c.data.value1);
             EXPECT_EQ(4u, c.data.value2);
             EXPECT_EQ(0, c.data.value3);
             EXPECT_EQ(0, c.data.value4);
         }},
        {"legacy astronomical of version 76", 76, 2,
         [](ShowBytes &b) { b.u32(0).u32(0).u32(0).u32(99); },
         [](const TriggerCondition &c) {
             // At 76, the all-zero third word gives value1 1 and value2 0, with 99 in the fourth
             // word.
             EXPECT_EQ(1u, c.data.value1);
             EXPECT_EQ(0u, c.data.value2);
         }},
        {"legacy type 4 of version 75", 75, 4,
         [](ShowBytes &b) { b.u32(0).u32(0).u32(0).u32(0x12345678); },
         [](const TriggerCondition &c) {
             // At 75, type 4 swaps the halves of 0x12345678 into value1 0x56781234, and the device
             // index is 1.
             EXPECT_EQ(1, c.data.deviceKey.index);
             EXPECT_EQ(0x56781234u, c.data.value1);
         }},
        {"version 37: no negation byte", 37, 1, [](ShowBytes &b) { b.u32(0).u32(0).u32(0).u32(1); },
         [](const TriggerCondition &c) { EXPECT_FALSE(c.negated); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        V1Test::ConditionRecord record;
        record.type = r.type;
        record.settings = settings(r.version, r.write);
        // Every record gets the full mask and the same date, so only the settings differ between
        // rows.
        record.mask = V1Test::MaskValues::everything();
        record.date = {0, 0, 12, 0, 255, 255, 255};
        ShowBytes body(r.version);
        V1Test::writeCondition(body, record);
        TriggerCondition c;
        try {
            // A throwing load counts as this row's failure and skips its check, and the loop goes
            // on with the next row.
            loadAll(body, c);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        r.check(c);
    }
}

TEST(V1TriggerCondition, TimeSelectionByVersion)
{
    for (uint16_t version : {2, 3, 38, 39}) {
        V1Test::ConditionRecord record;
        record.type = 15;
        record.settings = settings(version, [](ShowBytes &b) { b.u32(0).u32(0).u32(0).u32(0); });
        record.mask = V1Test::MaskValues::everything();
        record.mask.hours = {7};
        record.date = {0, 0, 7, 0, 255, 255, 255};
        record.negated = true;
        ShowBytes body(version);
        V1Test::writeCondition(body, record);
        // Record size per version: the time selection takes 7 bytes from 3 to 38 and 39 bytes
        // otherwise, and a negation byte follows from 38. For example, 1 + 16 + 7 + 1 = 25 at 38,
        // and 1 + 16 + 39 + 1 = 57 at 39.
        EXPECT_EQ(
            size_t(1 + 16 + (version >= 3 && version <= 38 ? 7 : 39) + (version >= 38 ? 1 : 0)),
            body.size());
        TriggerCondition c;
        loadAll(body, c);
        // The short form used from 3 to 38 keeps the hour 7 but reads the last two fields as 0,
        // while the long form leaves them as *.
        EXPECT_EQ("(* - * - * - * - 7 - "
                      + std::string(version >= 3 && version <= 38 ? "0 - 0)" : "* - *)"),
                  c.data.mask.toString())
            << version;
        // negated is written true at every version, but it is read back only from 38.
        EXPECT_EQ(version >= 38, c.negated) << version;
    }
}

TEST(V1TriggerCondition, SetTypeDefaults)
{
    struct Row
    {
        uint32_t type;
        std::function<void(const TriggerCondition &)> check;
    };
    // Constructing with a type applies that type's defaults. For example, type 1 starts with
    // value1 1 and a mask at hour 12 with the last two fields 0, and type 16 starts with value1 2
    // and device type 255.
    const Row rows[] = {
        {0, [](const TriggerCondition &c) { EXPECT_EQ(255u, c.data.value1); }},
        {1,
         [](const TriggerCondition &c) {
             EXPECT_EQ(1u, c.data.value1);
             EXPECT_EQ("(* - * - * - * - 12 - 0 - 0)", c.data.mask.toString());
         }},
        {3, [](const TriggerCondition &c) { EXPECT_EQ(0xFFFFFFFFu, c.data.value2); }},
        {4, [](const TriggerCondition &c) { EXPECT_EQ(0xFF000000u, c.data.value1); }},
        {9, [](const TriggerCondition &c) { EXPECT_EQ(3, c.data.deviceKey.type); }},
        {11, [](const TriggerCondition &c) { EXPECT_EQ(0x6400FFu, c.data.value1); }},
        {16,
         [](const TriggerCondition &c) {
             EXPECT_EQ(2u, c.data.value1);
             EXPECT_EQ(255, c.data.deviceKey.type);
         }},
        {17,
         [](const TriggerCondition &c) {
             EXPECT_EQ(0xFFC0FFFFu, c.data.value1);
             EXPECT_EQ(0x0100FFFFu, c.data.value2);
         }},
        {18,
         [](const TriggerCondition &c) {
             EXPECT_EQ(0u, c.data.value1);
             EXPECT_EQ(255, c.data.deviceKey.type);
             EXPECT_EQ(0, c.data.deviceKey.index);
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.type);
        TriggerCondition c(static_cast<Zith::ConditionType>(r.type));
        EXPECT_EQ(r.type, c.type);
        r.check(c);
    }
    TriggerCondition c(Zith::CONDITION_DIGITAL_INPUT);
    c.data.deviceKey = Zith::RDKey(2, 1);
    // Switching to type 6 replaces device type 2 with 255 but keeps device type 1.
    c.setType(static_cast<Zith::ConditionType>(6));
    EXPECT_EQ(255, c.data.deviceKey.type);
    c.data.deviceKey = Zith::RDKey(1, 1);
    c.setType(static_cast<Zith::ConditionType>(6));
    EXPECT_EQ(1, c.data.deviceKey.type);
}

TEST(V1TriggerAction, SettingsByTypeAndVersion)
{
    struct Row
    {
        const char *what;
        uint16_t version;
        uint8_t type;
        std::function<void(ShowBytes &)> write;
        std::function<void(const TriggerAction &)> check;
    };
    // Several rows pair across a version edge. Type 38 takes value4 200 without reading at 386 and
    // reads it at 387. Time source 5 becomes 105 at 309 while 106 stays, and 310 keeps 5. At 383
    // the level byte is rescaled, 127 to 100 and 64 to 50, with 255 kept, while 384 reads it raw.
    // At 150 a value1 of 0xFFFFFFFF clears the low half of value3, which 166 keeps.
    const Row rows[] = {
        {"type 38 of version 386: value4 200 without reading", 386, 38,
         [](ShowBytes &b) { b.u32(1).u32(2).u16(3); },
         [](const TriggerAction &a) { EXPECT_EQ(200u, a.data.value4); }},
        {"type 38 of version 387 reads value4", 387, 38,
         [](ShowBytes &b) { b.u32(1).u32(2).u16(3).u32(9); },
         [](const TriggerAction &a) { EXPECT_EQ(9u, a.data.value4); }},
        {"time source 5 of version 309 reads 105", 309, 23,
         [](ShowBytes &b) { b.u16(5).u16(1).u32(2); },
         [](const TriggerAction &a) { EXPECT_EQ(105u, a.data.value1); }},
        {"time source 106 of version 309 stays", 309, 23,
         [](ShowBytes &b) { b.u16(106).u16(1).u32(2); },
         [](const TriggerAction &a) { EXPECT_EQ(106u, a.data.value1); }},
        {"time source 5 of version 310 stays", 310, 23,
         [](ShowBytes &b) { b.u16(5).u16(1).u32(2); },
         [](const TriggerAction &a) { EXPECT_EQ(5u, a.data.value1); }},
        {"level 127 of version 383 is 100", 383, 36, [](ShowBytes &b) { b.u8(127).u16(4); },
         [](const TriggerAction &a) { EXPECT_EQ(0x00040064u, a.data.value1); }},
        {"level 64 of version 383 is 50", 383, 36, [](ShowBytes &b) { b.u8(64).u16(0); },
         [](const TriggerAction &a) { EXPECT_EQ(50u, a.data.value1); }},
        {"level 255 of version 383 stays", 383, 36, [](ShowBytes &b) { b.u8(255).u16(0); },
         [](const TriggerAction &a) { EXPECT_EQ(255u, a.data.value1); }},
        {"level 127 of version 384 stays", 384, 36, [](ShowBytes &b) { b.u8(127).u16(0); },
         [](const TriggerAction &a) { EXPECT_EQ(127u, a.data.value1); }},
        {"button LED of version 380, device 0: no button read", 380, 28,
         [](ShowBytes &b) { b.u8(0).u8(1).u16(2).u8(3).u16(4).u16(5).u8(6).u8(1); },
         [](const TriggerAction &a) {
             // At 380, a device byte of 0 sets key type 3 and no button is read, so value1 has
             // only the 1 in its high half. 2 and 3 pack into value2 as 0x00030002, and 4 and 5 go
             // to value3 and value4. The last bytes, 6 and 1, form value5 0x106, and
             // controllerNumber is 0xFFFF.
             EXPECT_EQ(3, a.data.deviceKey.type);
             EXPECT_EQ(0x00010000u, a.data.value1);
             EXPECT_EQ(0xFFFF, a.data.controllerNumber);
             EXPECT_EQ(0x00030002u, a.data.value2);
             EXPECT_EQ(4u, a.data.value3);
             EXPECT_EQ(5u, a.data.value4);
             EXPECT_EQ(0x106u, a.data.value5);
         }},
        {"button LED of version 454 reads its button", 454, 28,
         [](ShowBytes &b) { b.u8(8).u8(2).u16(7).u8(1).u16(2).u8(3).u16(4).u16(5).u8(6).u8(0); },
         [](const TriggerAction &a) {
             // At 454 the first byte is the device type itself, 8; the 16-bit 7 fills value1's low
             // half under the 1, and controllerNumber is 0.
             EXPECT_EQ(8, a.data.deviceKey.type);
             EXPECT_EQ(0x00010007u, a.data.value1);
             EXPECT_EQ(0, a.data.controllerNumber);
         }},
        {"DALI macro of version 406 above 0xFF000000", 406, 14,
         [](ShowBytes &b) { b.u32(0xFF123456).u16(1).u16(2).u16(3); },
         [](const TriggerAction &a) {
             // A top byte of 0xFF in value1 is stored as 0xFE, so 0xFF123456 gives 0xFE123456. The
             // 16-bit values 1 and 2 pack into value2 with the first low, and 3 is value3.
             EXPECT_EQ(0xFE123456u, a.data.value1);
             EXPECT_EQ(0x00020001u, a.data.value2);
             EXPECT_EQ(3u, a.data.value3);
         }},
        {"DALI macro of version 399", 399, 15, [](ShowBytes &b) { b.u32(0xFF000000); },
         [](const TriggerAction &a) {
             // At 399, type 15 turns 0xFF000000 into 0xFF000800, with value2 0xFFFFFFFF and value3
             // 0.
             EXPECT_EQ(0xFF000800u, a.data.value1);
             EXPECT_EQ(0xFFFFFFFFu, a.data.value2);
             EXPECT_EQ(0u, a.data.value3);
         }},
        {"version 150: none of value1 clears the low half of value3", 150, 0,
         [](ShowBytes &b) { b.u32(0xFFFFFFFF).u32(1).u16(0xFFFF); },
         [](const TriggerAction &a) { EXPECT_EQ(0u, a.data.value3); }},
        {"version 166: the low half of value3 stays", 166, 0,
         [](ShowBytes &b) { b.u32(0xFFFFFFFF).u32(1).u16(0xFFFF); },
         [](const TriggerAction &a) { EXPECT_EQ(0xFFFFu, a.data.value3); }},
        {"type 12 becomes serial output of the controller", 300, 12,
         [](ShowBytes &b) { b.u16(4).u8(2); },
         [](const TriggerAction &a) {
             // Type 12 is loaded as type 3 with key type 255; the byte 2 is the index and the
             // 16-bit 4 is value1.
             EXPECT_EQ(3u, a.type);
             EXPECT_EQ(255, a.data.deviceKey.type);
             EXPECT_EQ(2, a.data.deviceKey.index);
             EXPECT_EQ(4u, a.data.value1);
         }},
        {"type 19 with device type 3 becomes the controller", 300, 19,
         [](ShowBytes &b) { b.u16(4).u16(3).u8(2); },
         [](const TriggerAction &a) {
             // Type 19 with a written device type 3 also becomes type 3 with key type 255, but the
             // index is 0 rather than the written 2.
             EXPECT_EQ(3u, a.type);
             EXPECT_EQ(255, a.data.deviceKey.type);
             EXPECT_EQ(0, a.data.deviceKey.index);
         }},
        {"type 31 becomes audio toggle of device type 4", 300, 31,
         [](ShowBytes &b) { b.u8(1).u8(1); },
         [](const TriggerAction &a) {
             // Type 31 is loaded as type 26 with device type 4, and its first byte 1 becomes
             // value1.
             EXPECT_EQ(26u, a.type);
             EXPECT_EQ(4, a.data.deviceKey.type);
             EXPECT_EQ(1u, a.data.value1);
         }},
        {"group master of version 377 gets default times", 377, 6,
         [](ShowBytes &b) { b.u32(3).u8(50).u16(7); },
         [](const TriggerAction &a) {
             // At 377 the byte 50 and the 16-bit 7 pack into value2 as 0x00070032, and value4 and
             // value6 get 0xFFFF without being read.
             EXPECT_EQ(3u, a.data.value1);
             EXPECT_EQ(0x00070032u, a.data.value2);
             EXPECT_EQ(0xFFFFu, a.data.value4);
             EXPECT_EQ(0xFFFFu, a.data.value6);
         }},
        {"type 24 of version 165", 165, 24, [](ShowBytes &b) { b.u32(2).u32(3).u8(4).u8(5).u8(6); },
         [](const TriggerAction &a) {
             // At 165 the first word 2 lands in value2 and value1 is 0xFFFFFFFF. Bytes 4 and 5 sit
             // above 0xFFFF in value4, byte 6 sits below 0xFFFF in value5, and value7 keeps the
             // type's default 7.
             EXPECT_EQ(0xFFFFFFFFu, a.data.value1);
             EXPECT_EQ(2u, a.data.value2);
             EXPECT_EQ(0x0504FFFFu, a.data.value4);
             EXPECT_EQ(0xFFFF0006u, a.data.value5);
             EXPECT_EQ(0xFFFFFFFFu, a.data.value6);
             EXPECT_EQ(7u, a.data.value7);
         }},
        {"type 24 of version 400", 400, 24,
         [](ShowBytes &b) {
             b.u32(2).u32(1).u32(3).u16(9).u8(4).u8(5).u8(6).u16(7).u16(8).u16(10).u32(0xF2);
         },
         [](const TriggerAction &a) {
             // At 400 the first word 2 goes to value7 and the second, 1, to value1. The 16-bit 9
             // with bytes 4 and 5 forms value4 0x05040009, byte 6 with the 16-bit 7 forms value5,
             // and 8 with 10 forms value6 0x000A0008.
             EXPECT_EQ(1u, a.data.value1);
             EXPECT_EQ(0x05040009u, a.data.value4);
             EXPECT_EQ(0x00070006u, a.data.value5);
             EXPECT_EQ(0x000A0008u, a.data.value6);
             EXPECT_EQ(2u, a.data.value7);
         }},
        {"text of version 387 is a byte length and bytes", 387, 33,
         [](ShowBytes &b) { b.u8(2).raw("hi").u16(4); },
         [](const TriggerAction &a) {
             // At 387 the text is a one-byte length followed by that many bytes, and the 16-bit 4
             // after it is value1.
             EXPECT_EQ("hi", a.data.text.toStdString());
             EXPECT_EQ(4u, a.data.value1);
         }},
        {"network message of version 403", 403, 17,
         [](ShowBytes &b) { b.u16(1).u32(2).u16(3).u16(4).u16(5); },
         [](const TriggerAction &a) {
             // At 403 the 16-bit 3 sits under 0xFFFF in value3, value4 is 0xFFFF, and 4 and 5
             // become value5 and value6.
             EXPECT_EQ(0xFFFF0003u, a.data.value3);
             EXPECT_EQ(0xFFFFu, a.data.value4);
             EXPECT_EQ(4u, a.data.value5);
             EXPECT_EQ(5u, a.data.value6);
         }},
        {"Paradigm command of version 450", 450, 43,
         [](ShowBytes &b) { b.u32(1).u32(2).u32(4).u8(5).u32(7).u16(3).u16(6); },
         [](const TriggerAction &a) {
             // At 450 the 16-bit 3 is value3, and the byte 5 with the 16-bit 6 forms value5
             // 0x00050006. The 32-bit 7 is value7, and value6 and value8 are 0xFFFF.
             EXPECT_EQ(3u, a.data.value3);
             EXPECT_EQ(0x00050006u, a.data.value5);
             EXPECT_EQ(0xFFFFu, a.data.value6);
             EXPECT_EQ(0xFFFF, a.data.value8);
             EXPECT_EQ(7u, a.data.value7);
         }},
        {"legacy DALI macro of version 80", 80, 14,
         [](ShowBytes &b) { b.u32(0).u32(0).u16(7).u32(0xFF000001).u32(0); },
         [](const TriggerAction &a) {
             // At 80 the same top-byte change applies, 0xFF000001 giving 0xFE000001, and the
             // 16-bit 7 becomes controllerNumber.
             EXPECT_EQ(0xFE000001u, a.data.value1);
             EXPECT_EQ(7, a.data.controllerNumber);
         }},
        {"legacy type 12 of version 70", 70, 12,
         [](ShowBytes &b) { b.u32(0).u32(0).u16(1).u32(0).u32(42); },
         [](const TriggerAction &a) {
             // At 70, type 12 again becomes 3; the 16-bit 1 is the device index and the last word
             // 42 is value1.
             EXPECT_EQ(3u, a.type);
             EXPECT_EQ(42u, a.data.value1);
             EXPECT_EQ(1, a.data.deviceKey.index);
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        V1Test::ActionRecord record;
        record.type = r.type;
        record.settings = settings(r.version, r.write);
        ShowBytes body(r.version);
        V1Test::writeAction(body, record);
        TriggerAction a;
        try {
            loadAll(body, a);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        r.check(a);
    }
}

TEST(V1TriggerAction, MessagesOfOldFiles)
{
    {
        // Versions 102-107 followed each message with a map that is passed over.
        V1Test::ActionRecord record;
        record.type = 2;
        record.midi = {{1, 0, {60, 100}}};
        ShowBytes trailer(105);
        // The trailer is the 32-bit values 1, 5 and 6, and loading still yields the single
        // message.
        trailer.u32(1).u32(5).u32(6);
        record.midiTrailer = trailer.data();
        ShowBytes body(105);
        V1Test::writeAction(body, record);
        TriggerAction a;
        loadAll(body, a);
        EXPECT_EQ(1u, a.data.midiMessages.size());
    }
    {
        V1Test::ActionRecord record;
        record.type = 2;
        record.midi = {{1, 0, {60, 100}}};
        // With these four bytes as the trailer, loading fails with the generic read error instead
        // of returning.
        record.midiTrailer = std::string("\xff\xff\xff\x0f", 4);
        ShowBytes body(105);
        V1Test::writeAction(body, record);
        TriggerAction a;
        EXPECT_EQ("Error reading/writing from file", loadError(body, a));
    }
    {
        // Before version 15 there is exactly one message and no count.
        V1Test::ActionRecord record;
        record.type = 4;
        // At 14 the message has no count: the written data byte 1 loads as two zero bytes, and the
        // fourth settings word 8 becomes value1.
        record.settings = settings(14, [](ShowBytes &b) { b.u32(0).u32(0).u32(0).u32(8).u32(0); });
        record.midi = {{7, 2, {1}}};
        ShowBytes body(14);
        V1Test::writeAction(body, record);
        TriggerAction a;
        loadAll(body, a);
        ASSERT_EQ(1u, a.data.midiMessages.size());
        EXPECT_EQ((std::vector<uint8_t>{0, 0}), a.data.midiMessages[0].data);
        EXPECT_EQ(8u, a.data.value1);
    }
}

TEST(V1TriggerAction, SetTypeDefaults)
{
    struct Row
    {
        uint32_t type;
        std::function<void(const TriggerAction &)> check;
    };
    // Constructing with each type gives its defaults. Type 23 starts with value1 106 and value2 4,
    // and type 24 with value7 7, the same 7 that the version-165 row of the previous test still
    // shows.
    const Row rows[] = {
        {1,
         [](const TriggerAction &a) {
             EXPECT_EQ(0xFFFFFFFFu, a.data.value1);
             EXPECT_EQ(200u, a.data.value4);
         }},
        {5,
         [](const TriggerAction &a) {
             EXPECT_EQ(255u, a.data.value2);
             EXPECT_EQ(0xFFFFu, a.data.value4);
         }},
        {6, [](const TriggerAction &a) { EXPECT_EQ(10u, a.data.value2); }},
        {14,
         [](const TriggerAction &a) {
             EXPECT_EQ(0xFEC000FFu, a.data.value1);
             EXPECT_EQ(0xFFFFFFFFu, a.data.value2);
         }},
        {15, [](const TriggerAction &a) { EXPECT_EQ(0xFFC001FFu, a.data.value1); }},
        {23,
         [](const TriggerAction &a) {
             EXPECT_EQ(106u, a.data.value1);
             EXPECT_EQ(4u, a.data.value2);
         }},
        {24,
         [](const TriggerAction &a) {
             EXPECT_EQ(0xFFFFFFFFu, a.data.value1);
             EXPECT_EQ(0xFFFFu, a.data.value4);
             EXPECT_EQ(0x00020001u, a.data.value6);
             EXPECT_EQ(7u, a.data.value7);
         }},
        {28,
         [](const TriggerAction &a) {
             EXPECT_EQ(0x00FF0001u, a.data.value2);
             EXPECT_EQ(3, a.data.deviceKey.type);
         }},
        {42,
         [](const TriggerAction &a) {
             EXPECT_EQ(0x00C002FFu, a.data.value1);
             EXPECT_EQ(0xFFFFu, a.data.value3);
         }},
        {43,
         [](const TriggerAction &a) {
             EXPECT_EQ(0x8000u, a.data.value1);
             EXPECT_EQ(0x00FF0001u, a.data.value5);
             EXPECT_EQ(3, a.data.value8);
         }},
        {44, [](const TriggerAction &a) { EXPECT_EQ(0x00C005FFu, a.data.value1); }},
        {45, [](const TriggerAction &a) { EXPECT_EQ(0xFFC006FFu, a.data.value1); }},
        {46, [](const TriggerAction &a) { EXPECT_EQ(0xFFC007FFu, a.data.value1); }},
        {47, [](const TriggerAction &a) { EXPECT_EQ(0u, a.data.value1); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.type);
        TriggerAction a(static_cast<Zith::ActionType>(r.type));
        EXPECT_EQ(r.type, a.type);
        r.check(a);
    }
}

TEST(V1TriggerAction, SetTypeBetweenRelatedTypes)
{
    TriggerAction a(Zith::ACTION_SERIAL_OUTPUT);
    a.data.serialString.bytes = {1};
    a.data.text = Zith::Utf8String("t");
    // Moving from serial output to network message clears both serialString and text.
    a.setType(Zith::ACTION_NETWORK_MESSAGE);
    EXPECT_TRUE(a.data.serialString.empty());
    EXPECT_TRUE(a.data.text.empty());

    // A macro of address kind 2 becomes kind 3 when moved to type 44.
    TriggerAction dali(static_cast<Zith::ActionType>(42));
    dali.data.value1 = 0x00800A12;
    dali.data.value2 = 7;
    dali.setType(static_cast<Zith::ActionType>(44));
    // value1 0x00800A12 becomes 0x00C00D12, keeping the low byte 0x12, and value2 is reset to
    // 0xFFFFFFFF.
    EXPECT_EQ(0x00C00D12u, dali.data.value1);
    EXPECT_EQ(0xFFFFFFFFu, dali.data.value2);

    TriggerAction fade(static_cast<Zith::ActionType>(0));
    fade.data.value1 = 5;
    // Going from type 0 to 16, value1 5 survives and value4 is set to 0x10000.
    fade.setType(static_cast<Zith::ActionType>(16));
    EXPECT_EQ(5u, fade.data.value1);
    EXPECT_EQ(0x10000u, fade.data.value4);

    TriggerAction master(Zith::ACTION_GROUP_MASTER);
    master.data.value1 = 9;
    // The group master's value1 9 survives the move to type 6 but is reset to 0xFFFFFFFF on the
    // move to ACTION_NDY_MASTER.
    master.setType(static_cast<Zith::ActionType>(6));
    EXPECT_EQ(9u, master.data.value1);
    master.setType(Zith::ACTION_NDY_MASTER);
    EXPECT_EQ(0xFFFFFFFFu, master.data.value1);

    TriggerAction script(Zith::ACTION_SCRIPT);
    script.data.script = "x";
    script.data.extraBytes = {1};
    // setType on the copy clears its script while the original keeps x, so the copy has a script
    // of its own.
    TriggerAction copy(script);
    copy.setType(Zith::ACTION_PAGE);
    EXPECT_TRUE(copy.data.script.empty());
    EXPECT_EQ("x", script.data.script);
}

} // namespace
