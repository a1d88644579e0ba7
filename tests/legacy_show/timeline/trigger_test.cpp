/*
 * Checks how a single Trigger reads its v1 record bytes, and how its type setters, accessors and
 * copies behave. Each load test builds a TriggerRecord and has writeTrigger serialise it into
 * ShowBytes in the layout of a chosen file version. The bytes then go to loadAll or loadError,
 * which run the trigger's reader and give back the trigger or the error text. Version-dependent
 * rows check that old types, ids, sort values, dates and MIDI data are brought to the current
 * model while reading. The remaining tests build triggers in memory and exercise setType, the
 * condition and action accessors, the copy constructor, and loading a counted block into a
 * ShowVector.
 */
#include "legacy_show/timeline/trigger.h"
#include "support/v1_streamer_over_bytes.h"
#include "support/v1_trigger_writer.h"

#include <gtest/gtest.h>

#include <functional>

using V1Test::ShowBytes;
using Zith::Trigger;

using V1Test::loadAll;
using V1Test::loadError;
using V1Test::StreamerOverBytes;

namespace {

// The bytes of some settings, written in the layout of a version.
std::string settings(uint16_t version, const std::function<void(ShowBytes &)> &write)
{
    ShowBytes b(version);
    write(b);
    return b.data();
}

void loadTrigger(uint16_t version, const V1Test::TriggerRecord &record, Trigger &t)
{
    // Writes one complete record, including its opening and closing markers, for the given version
    // and reads it back into t; OldFileRules catches any exception this throws.
    ShowBytes body(version);
    V1Test::writeTrigger(body, record);
    loadAll(body, t);
}

TEST(V1Trigger, Version454LoadsFieldExact)
{
    const uint16_t v = 454;
    V1Test::TriggerRecord r;
    r.id = 17;
    r.type = Zith::TRIGGER_SERIAL_INPUT;
    r.name = "Doors \xc3\xa9";
    r.sortValue = 0x00030000;
    r.number = 12;
    r.flag = false;
    r.controllerNumber = 3;
    // Settings bytes 1 and 2 become the device key type and index, and 5 becomes value1, with
    // value2 left at 0, as the checks below expect.
    r.settings = settings(v, [](ShowBytes &b) { b.u8(1).u8(2).u16(5); }); // device 1/2, format 5
    // The string is built with an explicit length of 5 so that the two embedded zero bytes
    // survive; a plain literal would end at the first zero.
    r.serialBytes = std::string("GO\x00\x00\r", 5);
    r.wildcards = {{1, 2, 2, 0xFFFFFFFFu}, {4, 0, 1, 9}};
    r.mask = V1Test::MaskValues::everything();
    // Limiting hour, minute and second to 18, 0 and 0 shows in toString as "(* - * - * - * - 18 -
    // 0 - 0)"; unrestricted fields print as *.
    r.mask.hours = {18};
    r.mask.minutes = {0};
    r.mask.seconds = {0};
    // In version 454, 128 in a MIDI data byte is kept as read; the version 112 row of OldFileRules
    // shows older values being turned into 128.
    r.midi = {{1, 9, {60, 128}}};

    V1Test::ConditionRecord c;
    c.id = 4;
    c.type = Zith::CONDITION_BUTTON;
    c.sortValue = -5;
    c.settings = settings(v, [](ShowBytes &b) { b.u8(8).u8(1).u8(6).u16(2); });
    c.mask = V1Test::MaskValues::everything();
    c.mask.weekdays = {1, 2, 3, 4, 5};
    c.negated = true;
    r.conditions = {c};

    V1Test::ActionRecord a;
    a.id = 9;
    a.type = Zith::ACTION_SERIAL_OUTPUT;
    a.sortValue = 100;
    // 0xFFFF as an action controller stays unchanged here, while LegacySettingsUpToVersion82 shows
    // a scheduled trigger of an old file turning 0xFFFF into 0.
    a.controllerNumber = 0xFFFF;
    a.settings = settings(v, [](ShowBytes &b) { b.u8(1).u8(3).u16(2); }); // device 1/3, format 2
    a.serialBytes = "ON\r";
    a.wildcards = {{2, 0, 2, 0xFFFFFFFFu}};
    a.midi = {{3, 1, {7, 100}}};
    a.extraBytes = "xy";
    a.script = "print(1)";
    r.actions = {a};

    Trigger t;
    loadTrigger(v, r, t);

    EXPECT_EQ(17, t.getId());
    EXPECT_EQ(Zith::TRIGGER_SERIAL_INPUT, t.type);
    EXPECT_EQ("Doors \xc3\xa9", t.name.toStdString());
    EXPECT_EQ(0x30000, t.sortValue);
    EXPECT_EQ(12u, t.number);
    EXPECT_FALSE(t.flag);
    EXPECT_EQ(3, t.data.controllerNumber);
    EXPECT_EQ(1, t.data.deviceKey.type);
    EXPECT_EQ(2, t.data.deviceKey.index);
    EXPECT_EQ(5u, t.data.value1);
    EXPECT_EQ(0u, t.data.value2);
    EXPECT_EQ((std::vector<uint8_t>{'G', 'O', 0, 0, '\r'}), t.data.serialString.bytes);
    ASSERT_EQ(2u, t.data.serialString.wildcards.size());
    EXPECT_TRUE((Zith::TriggerWildcard{1, 2, 2, 0xFFFFFFFFu}) == t.data.serialString.wildcards[0]);
    EXPECT_TRUE((Zith::TriggerWildcard{4, 0, 1, 9}) == t.data.serialString.wildcards[1]);
    EXPECT_EQ("(* - * - * - * - 18 - 0 - 0)", t.data.mask.toString());
    ASSERT_EQ(1u, t.data.midiMessages.size());
    EXPECT_TRUE((Zith::MidiMessage{1, 9, {60, 128}}) == t.data.midiMessages[0]);

    // Conditions and actions are keyed by the ids written in the record, which is why the lookups
    // below use 4 and 9.
    ASSERT_EQ(1u, t.conditions.count());
    ASSERT_TRUE(t.conditions.exists(4));
    const Zith::TriggerCondition &cond = t.conditions[4];
    EXPECT_EQ(-5, cond.sortValue);
    EXPECT_EQ(Zith::CONDITION_BUTTON, cond.type);
    EXPECT_EQ(8, cond.data.deviceKey.type);
    EXPECT_EQ(1, cond.data.deviceKey.index);
    EXPECT_EQ(6u, cond.data.value1);
    EXPECT_EQ(2u, cond.data.value2);
    EXPECT_EQ("(* - * - * - 1-5 - * - * - *)", cond.data.mask.toString());
    EXPECT_TRUE(cond.negated);

    ASSERT_EQ(1u, t.actions.count());
    ASSERT_TRUE(t.actions.exists(9));
    const Zith::TriggerAction &act = t.actions[9];
    EXPECT_EQ(100, act.sortValue);
    EXPECT_EQ(Zith::ACTION_SERIAL_OUTPUT, act.type);
    EXPECT_EQ(0xFFFF, act.data.controllerNumber);
    EXPECT_EQ(1, act.data.deviceKey.type);
    EXPECT_EQ(3, act.data.deviceKey.index);
    EXPECT_EQ(2u, act.data.value1);
    EXPECT_EQ((std::vector<uint8_t>{'O', 'N', '\r'}), act.data.serialString.bytes);
    ASSERT_EQ(1u, act.data.serialString.wildcards.size());
    EXPECT_TRUE((Zith::TriggerWildcard{2, 0, 2, 0xFFFFFFFFu})
                == act.data.serialString.wildcards[0]);
    ASSERT_EQ(1u, act.data.midiMessages.size());
    EXPECT_TRUE((Zith::MidiMessage{3, 1, {7, 100}}) == act.data.midiMessages[0]);
    EXPECT_EQ((std::vector<uint8_t>{'x', 'y'}), act.data.extraBytes);
    EXPECT_EQ("print(1)", act.data.script);
}

TEST(V1Trigger, WrongMarkersAndShortRecordsFail)
{
    V1Test::TriggerRecord r;
    r.type = 1;
    r.mask = V1Test::MaskValues::everything();
    ShowBytes body(454);
    V1Test::writeTrigger(body, r);
    std::string bytes = body.data();

    ShowBytes wrongEnd(454);
    // Replaces the last two bytes, the closing 293 marker, with 292, so only the closing-marker
    // check can fail.
    wrongEnd.raw(bytes.substr(0, bytes.size() - 2)).u16(292);
    Trigger t1;
    EXPECT_EQ("Magic number doesn't match 293", loadError(wrongEnd, t1));

    ShowBytes oldMarker(16);
    V1Test::writeTrigger(oldMarker, r);
    // The bytes are written in the version-16 layout but read as version 17, and the reader
    // rejects them at its 292 marker check.
    ShowBytes relabelled(17);
    relabelled.raw(oldMarker.data());
    Trigger t2;
    EXPECT_EQ("Magic number doesn't match 292", loadError(relabelled, t2));

    // Cutting 1, 10 or 40 bytes from the end leaves a record that runs out of data. Each cut gives
    // the generic read error, not a marker mismatch.
    for (size_t cut : {size_t(1), size_t(10), size_t(40)}) {
        ShowBytes shortRecord(454);
        shortRecord.raw(bytes.substr(0, bytes.size() - cut));
        Trigger t3;
        EXPECT_EQ("Error reading/writing from file", loadError(shortRecord, t3)) << cut;
    }
}

TEST(V1Trigger, MidiMessageInVersion115ActionCannotBeLoaded)
{
    V1Test::TriggerRecord r;
    r.type = 1;
    r.mask = V1Test::MaskValues::everything();
    V1Test::ActionRecord a;
    a.type = 2;
    r.actions = {a};
    {
        Trigger t;
        // A version-115 type-2 action without MIDI loads normally; only the added MIDI message
        // below makes the same record fail.
        loadTrigger(115, r, t);
        EXPECT_EQ(1u, t.actions.count());
    }
    r.actions[0].midi = {{1, 0, {60, 100}}};
    ShowBytes body(115);
    V1Test::writeTrigger(body, r);
    Trigger t;
    EXPECT_EQ("Can't load midi", loadError(body, t));
}

// Triggers, conditions and actions of old files are brought to the current model while they
// are read.
TEST(V1Trigger, OldFileRules)
{
    struct Row
    {
        const char *what;
        uint16_t version;
        std::function<void(V1Test::TriggerRecord &)> setup;
        std::function<void(const Trigger &)> check;
    };
    // Builds a type-15 condition whose settings are one byte. That byte comes back as value1,
    // which lets the rows tell conditions apart.
    auto condition15 = [](uint16_t v, uint16_t id, uint8_t b0) {
        V1Test::ConditionRecord c;
        c.id = id;
        c.type = 15;
        c.settings = settings(v, [b0](ShowBytes &b) { b.u8(b0); });
        c.mask = V1Test::MaskValues::everything();
        return c;
    };
    auto action2 = [](uint16_t id) {
        V1Test::ActionRecord a;
        a.id = id;
        a.type = 2;
        return a;
    };
    const Row rows[] = {
        {"version 150: the 33rd condition is read and dropped", 150,
         [&](V1Test::TriggerRecord &r) {
             // Thirty-three conditions with id 0 are written, and version 150 keeps 32 of them.
             // The one stored under 31 has sort value 31 * 65536 and value1 31, the byte it was
             // written with.
             for (int j = 0; j < 33; ++j)
                 r.conditions.push_back(condition15(150, 0, static_cast<uint8_t>(j)));
         },
         [](const Trigger &t) {
             EXPECT_EQ(32u, t.conditions.count());
             EXPECT_EQ(31 * 65536, t.conditions[31].sortValue);
             EXPECT_EQ(31u, t.conditions[31].data.value1);
         }},
        {"version 150: the 33rd action is read and dropped", 150,
         [&](V1Test::TriggerRecord &r) {
             for (int j = 0; j < 33; ++j)
                 r.actions.push_back(action2(0));
         },
         [](const Trigger &t) { EXPECT_EQ(32u, t.actions.count()); }},
        {"version 160: condition id 40 is dropped, id 3 kept", 160,
         [&](V1Test::TriggerRecord &r) {
             // The record lists ids 40, 3 and 3. Id 40 is dropped, and the second condition with
             // id 3 does not replace the first, so value1 is 2.
             r.conditions = {condition15(160, 40, 1), condition15(160, 3, 2),
                             condition15(160, 3, 3)};
         },
         [](const Trigger &t) {
             EXPECT_EQ(1u, t.conditions.count());
             EXPECT_EQ(2u, t.conditions[3].data.value1);
         }},
        {"version 205 reads conditions without ids", 205,
         [&](V1Test::TriggerRecord &r) {
             // Version 205 records have no condition ids, so the second condition is stored under
             // 1 with sort value 65536, its position times 65536.
             r.conditions = {condition15(205, 0, 7), condition15(205, 0, 8)};
         },
         [](const Trigger &t) {
             EXPECT_EQ(2u, t.conditions.count());
             EXPECT_EQ(65536, t.conditions[1].sortValue);
         }},
        {"version 208 reads condition ids", 208,
         [&](V1Test::TriggerRecord &r) { r.conditions = {condition15(208, 30, 7)}; },
         [](const Trigger &t) { EXPECT_TRUE(t.conditions.exists(30)); }},
        {"type 17 of version 100 becomes 22, device type 2 the controller", 100,
         [](V1Test::TriggerRecord &r) {
             r.type = 17;
             r.settings = settings(
                 100, [](ShowBytes &b) { b.u16(0x0302).u8(1).u8(9).u8(8).u8(150).u16(6).u8(0); });
         },
         [](const Trigger &t) {
             EXPECT_EQ(22u, t.type);
             EXPECT_EQ(255, t.data.deviceKey.type);
             EXPECT_EQ(1, t.data.deviceKey.index);
             EXPECT_EQ(0x006408FFu, t.data.value1);
             EXPECT_EQ(6u, t.data.value2);
         }},
        {"type 10 becomes serial input", 120,
         [](V1Test::TriggerRecord &r) {
             r.type = 10;
             r.settings = settings(120, [](ShowBytes &b) { b.u16(7).u8(2); });
         },
         [](const Trigger &t) {
             EXPECT_EQ(Zith::TRIGGER_SERIAL_INPUT, t.type);
             EXPECT_EQ(7u, t.data.value1);
             EXPECT_EQ(2, t.data.deviceKey.index);
         }},
        {"type 15 becomes serial input, controller index 0", 120,
         [](V1Test::TriggerRecord &r) {
             r.type = 15;
             // Type 15 has an extra 16-bit field before the last byte. Unlike type 10, where the
             // byte 2 becomes the device index, here the index comes out as 0.
             r.settings = settings(120, [](ShowBytes &b) { b.u16(7).u16(255).u8(2); });
         },
         [](const Trigger &t) {
             EXPECT_EQ(Zith::TRIGGER_SERIAL_INPUT, t.type);
             EXPECT_EQ(255, t.data.deviceKey.type);
             EXPECT_EQ(0, t.data.deviceKey.index);
         }},
        {"type 16 of version 102 becomes digital input, input 4 of device 1 none", 102,
         [](V1Test::TriggerRecord &r) {
             r.type = 16;
             // Device type 1 is kept, and value1 becomes 0xFF, so the input number 4 written here
             // is not carried over.
             r.settings = settings(102, [](ShowBytes &b) { b.u16(1).u8(0).u8(4).u16(1); });
         },
         [](const Trigger &t) {
             EXPECT_EQ(Zith::TRIGGER_DIGITAL_INPUT, t.type);
             EXPECT_EQ(1, t.data.deviceKey.type);
             EXPECT_EQ(0xFFu, t.data.value1);
         }},
        {"type 23 becomes audio input of device type 4", 300,
         [](V1Test::TriggerRecord &r) {
             r.type = 23;
             r.settings = settings(
                 300, [](ShowBytes &b) { b.u8(1).u8(10).u8(11).u8(1).u16(0x1234).u8(12).u8(13); });
         },
         [](const Trigger &t) {
             EXPECT_EQ(Zith::TRIGGER_AUDIO_INPUT, t.type);
             EXPECT_EQ(4, t.data.deviceKey.type);
             EXPECT_EQ(1, t.data.deviceKey.index);
             EXPECT_EQ(0x0C010B0Au, t.data.value1);
             EXPECT_EQ(13u, t.data.value2);
             EXPECT_EQ(0x1234u, t.data.value3);
         }},
        {"type 24 becomes type 5 of device type 4", 300,
         [](V1Test::TriggerRecord &r) {
             r.type = 24;
             r.settings = settings(300, [](ShowBytes &b) { b.u8(2); });
         },
         [](const Trigger &t) {
             EXPECT_EQ(5u, t.type);
             EXPECT_EQ(4, t.data.deviceKey.type);
             EXPECT_EQ(2, t.data.deviceKey.index);
         }},
        {"type 13 before 355 counts channels from 0", 354,
         [](V1Test::TriggerRecord &r) {
             r.type = 13;
             // With 1, 4, 5, 6 and 7 written, the trigger expects device index 1, value1
             // 0x05000205, value2 6 and value3 7.
             r.settings = settings(354, [](ShowBytes &b) { b.u8(1).u16(4).u8(5).u8(6).u16(7); });
         },
         [](const Trigger &t) {
             EXPECT_EQ(255, t.data.deviceKey.type);
             EXPECT_EQ(1, t.data.deviceKey.index);
             EXPECT_EQ(0x05000205u, t.data.value1);
             EXPECT_EQ(6u, t.data.value2);
             EXPECT_EQ(7u, t.data.value3);
         }},
        {"type 18 of version 105 skips five bytes", 105,
         [](V1Test::TriggerRecord &r) {
             r.type = 18;
             // The five version-105 bytes are skipped entirely, so value1 stays 0 whatever they
             // hold.
             r.settings = std::string(5, '\x7f');
         },
         [](const Trigger &t) {
             EXPECT_EQ(0u, t.data.value1);
             EXPECT_EQ(255, t.data.deviceKey.type);
         }},
        {"type 18 command 0 of version 114", 114,
         [](V1Test::TriggerRecord &r) {
             r.type = 18;
             r.settings = settings(
                 114, [](ShowBytes &b) { b.u8(3).u8(0x21).u8(0).u8(0x40).u8(0x50).u16(0); });
         },
         [](const Trigger &t) {
             EXPECT_EQ(255, t.data.deviceKey.type);
             EXPECT_EQ(3, t.data.deviceKey.index);
             EXPECT_EQ(0x50402100u, t.data.value1);
         }},
        {"type 31 of version 387 reads 16 bytes of text", 387,
         [](V1Test::TriggerRecord &r) {
             r.type = 31;
             // Up to version 387 the text is a fixed 16-byte field cut at its first zero byte, so
             // the trailing z characters are ignored; version 388 reads a text written with utf8.
             r.settings = std::string("hello\0zzzzzzzzzz", 16);
         },
         [](const Trigger &t) { EXPECT_EQ("hello", t.data.text.toStdString()); }},
        {"type 31 of version 388 reads a text", 388,
         [](V1Test::TriggerRecord &r) {
             r.type = 31;
             r.settings = settings(388, [](ShowBytes &b) { b.utf8("hello"); });
         },
         [](const Trigger &t) { EXPECT_EQ("hello", t.data.text.toStdString()); }},
        {"type 35 reads three more words for command 0x4000", 400,
         [](V1Test::TriggerRecord &r) {
             r.type = 35;
             // Type 35 reads three words after the command 0x4000, and the third of them, 3, lands
             // in value4.
             r.settings = settings(400, [](ShowBytes &b) { b.u32(0x4000).u32(1).u32(2).u32(3); });
         },
         [](const Trigger &t) { EXPECT_EQ(3u, t.data.value4); }},
        {"version 91 keeps the flag of the constructor", 91,
         [](V1Test::TriggerRecord &r) {
             r.type = 3;
             // Version 91 does not read the flag, so the trigger keeps the true it had before the
             // read.
             r.settings = settings(91, [](ShowBytes &b) { b.u8(2).u16(1); });
         },
         [](const Trigger &t) { EXPECT_TRUE(t.flag); }},
        {"version 112 MIDI any value was 254 or 255", 112,
         [](V1Test::TriggerRecord &r) {
             // Data bytes 254 and 255 both become 128, while 253 passes through unchanged.
             r.midi = {{1, 0, {254, 255, 253}}};
         },
         [](const Trigger &t) {
             EXPECT_EQ((std::vector<uint8_t>{128, 128, 253}), t.data.midiMessages[0].data);
         }},
        {"version 115 MIDI matching rule with wildcards is passed over", 115,
         [](V1Test::TriggerRecord &r) {
             r.midi = {{1, 0, {60}}, {3, 0, {7}}};
             ShowBytes trailer(115);
             // Version 115 stores a matching rule after the messages. The reader passes over it
             // and keeps both messages.
             trailer.u16(2).count(1).u32(0).u32(1).u32(1).u32(5);
             r.midiTrailer = trailer.data();
         },
         [](const Trigger &t) { EXPECT_EQ(2u, t.data.midiMessages.size()); }},
        {"version 116 MIDI matching rule without wildcards is two words", 116,
         [](V1Test::TriggerRecord &r) {
             r.midi = {{1, 0, {60}}};
             // In version 116 the rule after the messages is its count followed by two 16-bit
             // words.
             r.midiTrailer = settings(116, [](ShowBytes &b) { b.u16(1).u16(5).u16(6); });
         },
         [](const Trigger &t) { EXPECT_EQ(1u, t.data.midiMessages.size()); }},
        {"condition types 7, 12 and 13 become 0, 11 and 6", 300,
         [](V1Test::TriggerRecord &r) {
             V1Test::ConditionRecord c7;
             c7.id = 1;
             c7.type = 7;
             // Condition 7 becomes type 0 and keeps its "go" script. Condition 12 becomes 11, and
             // condition 13 becomes 6 with device type 1.
             c7.settings = settings(
                 300, [](ShowBytes &b) { b.u8(2).u16(1).u16(1).u8(0).count(0).str("go"); });
             c7.mask = V1Test::MaskValues::everything();
             V1Test::ConditionRecord c12 = c7;
             c12.id = 2;
             c12.type = 12;
             c12.settings =
                 settings(300, [](ShowBytes &b) { b.u8(1).u8(2).u8(3).u16(0x0101).u8(4); });
             V1Test::ConditionRecord c13 = c12;
             c13.id = 3;
             c13.type = 13;
             r.conditions = {c7, c12, c13};
         },
         [](const Trigger &t) {
             EXPECT_EQ(0u, t.getConditionType(1));
             EXPECT_EQ("go", t.getConditionData(1).script);
             EXPECT_EQ(11u, t.getConditionType(2));
             EXPECT_EQ(6u, t.getConditionType(3));
             EXPECT_EQ(1, t.getConditionData(3).deviceKey.type);
         }},
        {"action types 12, 19, 30 and 31 become 3, 3, 10 and 26", 300,
         [](V1Test::TriggerRecord &r) {
             V1Test::ActionRecord a12;
             a12.id = 1;
             a12.type = 12;
             // Actions 12 and 19 both become type 3, with device types 255 and 1. Action 30
             // becomes 10 on device type 4, and action 31 becomes 26.
             a12.settings = settings(300, [](ShowBytes &b) { b.u16(4).u8(2); });
             V1Test::ActionRecord a19 = a12;
             a19.id = 2;
             a19.type = 19;
             a19.settings = settings(300, [](ShowBytes &b) { b.u16(4).u16(1).u8(2); });
             V1Test::ActionRecord a30 = a12;
             a30.id = 3;
             a30.type = 30;
             a30.settings = settings(300, [](ShowBytes &b) { b.u8(1); });
             V1Test::ActionRecord a31 = a12;
             a31.id = 4;
             a31.type = 31;
             a31.settings = settings(300, [](ShowBytes &b) { b.u8(1).u8(1); });
             r.actions = {a12, a19, a30, a31};
         },
         [](const Trigger &t) {
             EXPECT_EQ(3u, t.getActionType(1));
             EXPECT_EQ(255, t.getActionData(1).deviceKey.type);
             EXPECT_EQ(3u, t.getActionType(2));
             EXPECT_EQ(1, t.getActionData(2).deviceKey.type);
             EXPECT_EQ(10u, t.getActionType(3));
             EXPECT_EQ(4, t.getActionData(3).deviceKey.type);
             EXPECT_EQ(26u, t.getActionType(4));
         }},
        {"version 60 system messages: song select kept, others dropped", 60,
         [](V1Test::TriggerRecord &r) {
             // Twenty-one zero bytes fill the version-60 settings. Of the two messages with first
             // field 7, only {7, 3} is kept, and its data comes back as a single 0 although none
             // was written.
             r.settings = std::string(21, '\0');
             r.midi = {{7, 3, {}}, {7, 9, {1}}};
         },
         [](const Trigger &t) {
             ASSERT_EQ(1u, t.data.midiMessages.size());
             EXPECT_EQ((std::vector<uint8_t>{0}), t.data.midiMessages[0].data);
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        V1Test::TriggerRecord record;
        record.type = 1;
        record.mask = V1Test::MaskValues::everything();
        // Every row starts from a type-1 trigger with an unrestricted mask and changes only what
        // it tests.
        r.setup(record);
        Trigger t;
        try {
            loadTrigger(r.version, record, t);
        } catch (const std::exception &e) {
            // A read failure is recorded against the row, and the remaining rows still run.
            ADD_FAILURE() << e.what();
            continue;
        }
        r.check(t);
    }
}

TEST(V1Trigger, LegacyValues)
{
    {
        // Up to version 77 the sort value was a position; the number came from it before 65.
        V1Test::TriggerRecord r;
        r.type = 1;
        r.sortValue = 3;
        // Version 77 settings have no leading byte: two words, a 16-bit controller and two more
        // words.
        r.settings = settings(77, [](ShowBytes &b) { b.u32(0).u32(0).u16(0).u32(0).u32(0); });
        r.mask = V1Test::MaskValues::everything();
        Trigger t77;
        loadTrigger(77, r, t77);
        // The old sort value 3 is a position scaled by 65536, giving 196608; from version 65 on,
        // number is not derived and stays 0.
        EXPECT_EQ(196608, t77.sortValue);
        EXPECT_EQ(0u, t77.number);

        ShowBytes body64(64);
        // The version-64 record is written by hand between the 292 and 293 markers. Its position 3
        // gives sort value 196608 and number 4, one more than the position.
        body64.marker(292).u16(1).u8(1).utf8("").u32(3);
        body64.raw(settings(64, [](ShowBytes &b) { b.u8(0).u32(0).u32(0).u32(0).u32(0).u32(0); }));
        V1Test::writeSerialString(body64, "", {});
        body64.raw(V1Test::maskBytes(V1Test::MaskValues::everything()));
        body64.u16(0).u16(0).u16(0).marker(293);
        Trigger t64;
        loadAll(body64, t64);
        EXPECT_EQ(196608, t64.sortValue);
        EXPECT_EQ(4u, t64.number);
    }
    {
        // A version-30 trigger at hour 255, minute 30: every hour at half past.
        V1Test::TriggerRecord r;
        r.type = 1;
        r.settings = settings(30, [](ShowBytes &b) { b.u8(0).u32(0).u32(0).u32(0).u32(0).u32(0); });
        r.date = {0, 30, 255, 0, 255, 255, 255};
        r.midi = {{1, 0, {60, 100}}};
        Trigger t;
        loadTrigger(30, r, t);
        // Only minute 30 and second 0 are fixed in the resulting mask; the controller comes out as
        // 0.
        EXPECT_EQ("(* - * - * - * - * - 30 - 0)", t.data.mask.toString());
        EXPECT_EQ(0, t.data.controllerNumber);
    }
    {
        // An old date whose hour cannot exist ends the load as a read error.
        V1Test::TriggerRecord r;
        r.type = 1;
        r.settings = settings(30, [](ShowBytes &b) { b.u8(0).u32(0).u32(0).u32(0).u32(0).u32(0); });
        r.date = {0, 30, 24, 0, 255, 255, 255};
        r.midi = {{1, 0, {60, 100}}};
        ShowBytes body(30);
        V1Test::writeTrigger(body, r);
        Trigger t;
        EXPECT_EQ(0u, loadError(body, t).find("Error reading/writing from file"));
    }
}

TEST(V1Trigger, LegacySettingsUpToVersion82)
{
    struct Row
    {
        const char *what;
        uint16_t version;
        uint8_t type;
        uint32_t a, b, controller, c, d;
        std::function<void(const Trigger &)> check;
    };
    const Row rows[] = {
        {"astronomical", 80, 2, 0, 0, 5, 3, 0x0001FFE2,
         [](const Trigger &t) {
             // c becomes value1, and only the low 16 bits of d, 0xFFE2 out of 0x0001FFE2, become
             // value2.
             EXPECT_EQ(3u, t.data.value1);
             EXPECT_EQ(0xFFE2u, t.data.value2);
             EXPECT_EQ(5, t.data.controllerNumber);
         }},
        {"type 10 of version 75 becomes serial input", 75, 10, 0, 0, 1, 0xFFFFFFFFu, 44,
         [](const Trigger &t) {
             EXPECT_EQ(Zith::TRIGGER_SERIAL_INPUT, t.type);
             EXPECT_EQ(44u, t.data.value1);
             EXPECT_EQ(255, t.data.deviceKey.type);
             EXPECT_EQ(0, t.data.deviceKey.index);
         }},
        {"digital input with an input above 8", 80, 3, 0, 0, 1, 9, 1,
         [](const Trigger &t) { EXPECT_EQ(0u, t.data.value1 & 0xFF); }},
        {"controller 0xFFFF of a scheduled trigger is none", 80, 1, 0, 0, 0xFFFF, 0, 0,
         [](const Trigger &t) { EXPECT_EQ(0, t.data.controllerNumber); }},
        {"version 21: controller 0 becomes 0xFFFF", 21, 6, 11, 12, 0, 0, 0,
         [](const Trigger &t) {
             // In version 21, controller 0 becomes 0xFFFF, while words a and b, 11 and 12, become
             // value1 and value2.
             EXPECT_EQ(0xFFFF, t.data.controllerNumber);
             EXPECT_EQ(11u, t.data.value1);
             EXPECT_EQ(12u, t.data.value2);
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        V1Test::TriggerRecord record;
        record.type = r.type;
        // Writes the legacy layout: a leading byte before version 74, words a and b, the
        // controller (32 bits up to 65, 16 bits after), then words c and d.
        record.settings = settings(r.version, [&](ShowBytes &b) {
            if (r.version < 74)
                b.u8(0);
            b.u32(r.a).u32(r.b);
            if (r.version <= 65)
                b.u32(r.controller);
            else
                b.u16(static_cast<uint16_t>(r.controller));
            b.u32(r.c).u32(r.d);
        });
        record.mask = V1Test::MaskValues::everything();
        record.date = {0, 0, 12, 0, 255, 255, 255};
        Trigger t;
        loadTrigger(r.version, record, t);
        r.check(t);
    }
}

TEST(V1Trigger, SetTypeDefaults)
{
    struct Row
    {
        uint32_t type;
        std::function<void(const Trigger &)> check;
    };
    // Each row constructs a trigger of one type and checks the defaults that type gets; type 38
    // prints ? in every mask field instead of *.
    const Row rows[] = {
        {1,
         [](const Trigger &t) {
             EXPECT_EQ("(* - * - * - * - * - 0 - 0)", t.data.mask.toString());
             EXPECT_FALSE(t.flag);
         }},
        {2, [](const Trigger &t) { EXPECT_FALSE(t.flag); }},
        {13,
         [](const Trigger &t) {
             EXPECT_EQ(0x200u, t.data.value1);
             EXPECT_EQ(255u, t.data.value2);
             EXPECT_EQ(255, t.data.deviceKey.type);
             EXPECT_TRUE(t.flag);
         }},
        {18, [](const Trigger &t) { EXPECT_EQ(0xFE00C000u, t.data.value1); }},
        {19,
         [](const Trigger &t) {
             EXPECT_EQ(3, t.data.deviceKey.type);
             EXPECT_EQ(0, t.data.deviceKey.index);
         }},
        {30,
         [](const Trigger &t) {
             EXPECT_EQ(0u, t.data.value1);
             // 100u << 16 is 6553600.
             EXPECT_EQ(100u << 16, t.data.value2);
             EXPECT_EQ(1u, t.data.value3);
         }},
        {35, [](const Trigger &t) { EXPECT_EQ(0x4000u, t.data.value1); }},
        {37,
         [](const Trigger &t) {
             EXPECT_EQ(0xFFC0FFFFu, t.data.value1);
             EXPECT_EQ(256u, t.data.value2);
         }},
        {8,
         [](const Trigger &t) {
             EXPECT_EQ(0xFFFFFFFFu, t.data.value1);
             EXPECT_EQ(0xFFFFFFFFu, t.data.value3);
         }},
        {38,
         [](const Trigger &t) {
             EXPECT_EQ("(? - ? - ? - ? - ? - ? - ?)", t.data.mask.toString());
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.type);
        Trigger t(static_cast<Zith::TriggerType>(r.type));
        EXPECT_EQ(r.type, t.type);
        EXPECT_TRUE(t.name.empty());
        r.check(t);
    }
}

TEST(V1Trigger, SetTypeKeepsSharedSettingsAndClearsOthers)
{
    Trigger t(static_cast<Zith::TriggerType>(6));
    t.data.value1 = 5;
    t.data.value2 = 6;
    // Going from 6 to 7 keeps value1, and going from 7 to 8 keeps value2. value3 takes 0xFFFFFFFF,
    // the type-8 default that SetTypeDefaults also checks.
    t.setType(static_cast<Zith::TriggerType>(7));
    EXPECT_EQ(5u, t.data.value1);
    t.setType(static_cast<Zith::TriggerType>(8));
    EXPECT_EQ(6u, t.data.value2);
    EXPECT_EQ(0xFFFFFFFFu, t.data.value3);

    Trigger serial(Zith::TRIGGER_SERIAL_INPUT);
    serial.data.serialString.bytes = {1, 2};
    serial.data.text = Zith::Utf8String("x");
    // Going from serial input to 14 keeps the serial bytes but clears text. Going on to digital
    // input clears the serial string and sets the low byte of value1 to 255.
    serial.setType(static_cast<Zith::TriggerType>(14));
    EXPECT_EQ(2u, serial.data.serialString.bytes.size());
    EXPECT_TRUE(serial.data.text.empty());
    serial.setType(Zith::TRIGGER_DIGITAL_INPUT);
    EXPECT_TRUE(serial.data.serialString.empty());
    EXPECT_EQ(255u, serial.data.value1 & 0xFF);
}

TEST(V1Trigger, AccessorsAndCopies)
{
    Trigger t(Zith::TRIGGER_SCHEDULED);
    t.conditions.insert(new Zith::TriggerCondition(Zith::CONDITION_REAL_TIME), 5);
    t.actions.insert(new Zith::TriggerAction(Zith::ACTION_TIME_SOURCE), 2);

    EXPECT_EQ(Zith::CONDITION_REAL_TIME, t.getConditionType(5));
    // After the type change the data shows the lunar value2 of 2; value1 is then set through
    // setConditionData, and the lunar type stays.
    t.setConditionType(5, Zith::CONDITION_LUNAR);
    EXPECT_EQ(2u, t.getConditionData(5).value2);
    Zith::TriggerConditionData cd = t.getConditionData(5);
    cd.value1 = 77;
    t.setConditionData(5, cd);
    EXPECT_EQ(77u, t.getConditionData(5).value1);
    EXPECT_EQ(Zith::CONDITION_LUNAR, t.getConditionType(5));
    t.setConditionNegation(5, true);
    EXPECT_TRUE(t.isConditionNegated(5));

    // A new time-source action starts with value1 106, and switching it to the paradigm command
    // gives value8 3.
    EXPECT_EQ(106u, t.getActionData(2).value1);
    Zith::TriggerActionData ad = t.getActionData(2);
    ad.controllerNumber = 9;
    t.setActionData(2, ad);
    EXPECT_EQ(9, t.getActionData(2).controllerNumber);
    t.setActionType(2, Zith::ACTION_PARADIGM_COMMAND);
    EXPECT_EQ(Zith::ACTION_PARADIGM_COMMAND, t.getActionType(2));
    EXPECT_EQ(3, t.getActionData(2).value8);

    t.sortValue = 40;
    t.number = 3;
    // The copy holds its own condition objects, shown by the differing addresses, while ids, data,
    // negation, sort value and number match.
    const Trigger copy(t);
    EXPECT_EQ(40, copy.sortValue);
    EXPECT_EQ(3u, copy.number);
    EXPECT_FALSE(copy.flag);
    ASSERT_TRUE(copy.conditions.exists(5));
    EXPECT_NE(&t.conditions[5], &copy.conditions[5]);
    EXPECT_EQ(77u, copy.getConditionData(5).value1);
    EXPECT_TRUE(copy.isConditionNegated(5));
    ASSERT_TRUE(copy.actions.exists(2));
    EXPECT_EQ(9, copy.getActionData(2).controllerNumber);
}

TEST(V1TriggerDeathTest, AccessorOfMissingConditionEndsProgram)
{
    Trigger t(Zith::TRIGGER_SCHEDULED);
    // Each accessor asserts that the id exists, so a missing id aborts the program with the
    // assertion text instead of returning data.
    EXPECT_DEATH(t.getConditionType(3), "conditions.exists\\(conditionId\\)");
    EXPECT_DEATH(t.getActionData(40), "actions.exists\\(actionId\\)");
}

TEST(V1Trigger, BlockOfTriggersRunsInSortOrder)
{
    ShowBytes body(454);
    // The block starts with a 16-bit count of 3, followed by ids 1, 2 and 3 with sort values 300,
    // 100 and 200.
    body.u16(3);
    for (auto idAndSort : {std::pair<uint16_t, uint32_t>{1, 300}, {2, 100}, {3, 200}}) {
        V1Test::TriggerRecord r;
        r.id = idAndSort.first;
        r.type = 1;
        r.sortValue = idAndSort.second;
        r.mask = V1Test::MaskValues::everything();
        V1Test::writeTrigger(body, r);
    }
    StreamerOverBytes s(body);
    Zith::ShowVector<Trigger> triggers(1024, 1024);
    triggers.load(*s, nullptr);
    std::vector<uint16_t> order;
    for (auto it = triggers.begin(); it != triggers.end(); ++it)
        order.push_back(it->getId());
    // Iteration follows sort value, not file order: 100, 200, 300 gives ids 2, 3, 1.
    EXPECT_EQ((std::vector<uint16_t>{2, 3, 1}), order);
}

} // namespace
