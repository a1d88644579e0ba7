/*
 * Checks how remote-device keys order and compare, and how remote-device settings and their serial
 * numbers load from version-1 show bytes. Key tests build RDKey values directly. Settings tests
 * encode RDSettingsValues with the test writer, read them back through a streamer over those
 * bytes, and check both the loaded fields and that every written byte was consumed. Each table row
 * pairs a file version with a setup that edits the written values and a check on what the loader
 * produced, so each row pins one version gate or conversion. The last test writes settings with
 * the real streamer and reads them back.
 */
#include "legacy_show/show/remote_device.h"
#include "support/v1_controller_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

#include <functional>

using V1Test::RDSettingsValues;
using Zith::RDKey;
using Zith::RDSettings;

// Keys order by type first and index second, except that types 5 and 6 count as one type. So {6,2}
// and {5,2} are neither before the other, while {6,2} comes before {5,3} because 2 < 3.
TEST(RDKeyOrder, TypesFiveAndSixCountAsOne)
{
    struct Row
    {
        RDKey a, b;
        bool aBeforeB, bBeforeA;
    };
    // Each row checks both directions, so a row with neither flag set is an equivalent pair, as is
    // a key compared with itself.
    const Row rows[] = {
        {{6, 2}, {5, 2}, false, false}, {{6, 2}, {5, 3}, true, false},
        {{4, 9}, {5, 0}, true, false},  {{6, 200}, {7, 0}, true, false},
        {{5, 1}, {5, 2}, true, false},  {{3, 7}, {3, 7}, false, false},
        {{2, 9}, {3, 0}, true, false},  {{6, 0}, {4, 255}, false, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.a.type) + "," + std::to_string(r.a.index) + " vs "
                     + std::to_string(r.b.type) + "," + std::to_string(r.b.index));
        EXPECT_EQ(r.aBeforeB, r.a < r.b);
        EXPECT_EQ(r.bBeforeA, r.b < r.a);
    }
    // Same-device matching follows the same merge: types 5 and 6 with an equal index match, while
    // type 7 does not.
    EXPECT_TRUE(RDKey(5, 4).isSameDevice(RDKey(6, 4)));
    EXPECT_FALSE(RDKey(5, 4).isSameDevice(RDKey(7, 4)));
}

// The id map uses this ordering, so a key equivalent to one already present reaches that entry
// instead of adding another.
TEST(RDKeyOrder, IdMapFindsEquivalentKeys)
{
    Zith::RDKeyIdMap map;
    // operator[] inserts a zero-valued entry for a new key and returns a reference, which the next
    // lines write through.
    uint32_t &first = map[RDKey(6, 4)];
    EXPECT_EQ(0u, first);
    first = 17;
    // A lookup by type 5 finds the value stored under type 6.
    EXPECT_EQ(17u, (map[RDKey(5, 4)]));
    EXPECT_EQ(1u, map.size());
    // The map keeps the key that was inserted first, type 6.
    EXPECT_EQ(6, map.begin()->first.type);
}

// The type is read as a 16-bit word and only its low byte is kept: 05 01 gives the word 0x0105 and
// the type 5, and the next byte, 09, is the index.
TEST(RDKeyOrder, TypeWordKeepsLowByte)
{
    V1Test::ShowBytes b(454);
    b.raw(V1Test::fromHex("05 01 09"));
    V1Test::StreamerOverBytes s(b);
    RDKey key;
    *s >> key;
    EXPECT_EQ(5, key.type);
    EXPECT_EQ(9, key.index);
    EXPECT_EQ(9, RDKey().type); // a key not yet read
}

namespace {

// Encodes the values with the writer at this version and loads one RDSettings. consumedAll reports
// whether the reader took exactly the bytes the writer produced.
RDSettings loadSettings(uint16_t version, const RDSettingsValues &values, bool *consumedAll)
{
    V1Test::ShowBytes b(version);
    V1Test::writeRDSettings(b, values);
    V1Test::StreamerOverBytes s(b);
    RDSettings r;
    *s >> r;
    *consumedAll = s.atEnd();
    return r;
}

} // namespace

TEST(RDSettingsLoad, ByVersion)
{
    // setup edits the default values before they are written, and check inspects what the loader
    // produced from them.
    struct Row
    {
        const char *what;
        uint16_t version;
        std::function<void(RDSettingsValues &)> setup;
        std::function<void(const RDSettings &)> check;
    };
    const std::vector<Row> rows = {
        {"version 279: no kind byte", 279,
         [](RDSettingsValues &v) {
             // Version 279 stores no kind byte, so the kind set here is not written and loads as
             // 0.
             v.kind = 2;
             v.serialMode = 1;
         },
         [](const RDSettings &r) {
             EXPECT_EQ(0, r.kind);
             EXPECT_EQ(40, r.controllerId);
             // Before 396 the stored serial mode loads one higher: 1 gives 2 here, and 2 gives 3
             // at version 395.
             EXPECT_EQ(2, r.serialMode);
         }},
        {"version 395 serial mode 2 stores 3", 395, [](RDSettingsValues &v) { v.serialMode = 2; },
         [](const RDSettings &r) { EXPECT_EQ(3, r.serialMode); }},
        {"version 396 serial mode 2 stores 2", 396, [](RDSettingsValues &v) { v.serialMode = 2; },
         [](const RDSettings &r) { EXPECT_EQ(2, r.serialMode); }},
        {"version 200 rate 100", 200, [](RDSettingsValues &v) { v.baudRate = 100; },
         [](const RDSettings &r) { EXPECT_EQ(150u, r.getBaudRate()); }},
        {"version 200 rate 130000", 200, [](RDSettingsValues &v) { v.baudRate = 130000; },
         [](const RDSettings &r) { EXPECT_EQ(115200u, r.getBaudRate()); }},
        {"version 227 rate 200000", 227, [](RDSettingsValues &v) { v.baudRate = 200000; },
         [](const RDSettings &r) { EXPECT_EQ(115200u, r.getBaudRate()); }},
        {"version 200 rate 57600", 200, [](RDSettingsValues &v) { v.baudRate = 57600; },
         [](const RDSettings &r) {
             // Up to version 227 rates are clamped into 150..115200, so 100 loads as 150 and both
             // 130000 and 200000 load as 115200; from 228 a rate of 100 loads unchanged. 57600 is
             // 0x0000E100, and reversing its four bytes gives the 0x00E10000 held in baudRate.
             EXPECT_EQ(57600u, r.getBaudRate());
             // Held with its bytes reversed, as the controllers keep it.
             EXPECT_EQ(0x00E10000u, r.baudRate);
         }},
        {"version 228 rate 100 unchanged", 228, [](RDSettingsValues &v) { v.baudRate = 100; },
         [](const RDSettings &r) { EXPECT_EQ(100u, r.getBaudRate()); }},
        {"version 454 kind 0 with ports and flag", 454,
         [](RDSettingsValues &v) {
             v.controllerId = 3;
             v.dataBits = 7;
             v.stopBits = 2;
             v.parity = 1;
             // A port's three values load as portType, lowThreshold and highThreshold; the
             // round-trip test below checks lowThreshold.
             v.ports[4] = {1, 2, 3};
             v.extraFlag = true;
         },
         [](const RDSettings &r) {
             EXPECT_EQ(3, r.controllerId);
             EXPECT_EQ(7, r.serialDataBits);
             EXPECT_EQ(2, r.serialStopBits);
             EXPECT_EQ(1, r.serialParity);
             EXPECT_EQ(1, r.inputPorts[4].portType);
             EXPECT_EQ(3, r.inputPorts[4].highThreshold);
             EXPECT_TRUE(r.extraFlag);
         }},
        {"version 280 kind 1 without buttons", 280,
         [](RDSettingsValues &v) {
             v.kind = 1;
             v.panelByte = 4;
         },
         [](const RDSettings &r) {
             EXPECT_EQ(1, r.kind);
             EXPECT_EQ(4, r.panelByte);
             // With no buttons stored at 280, panelValue1, panelValue2 and every button value keep
             // their defaults of 500, 200 and 255.
             EXPECT_EQ(500, r.panelValue1);
             EXPECT_EQ(200, r.panelValue2);
             EXPECT_EQ(255, r.buttons[0].buttonValue);
         }},
        {"version 300 kind 1 reads eight buttons", 300,
         [](RDSettingsValues &v) {
             v.kind = 1;
             v.panelValue1 = 11;
             v.panelValue2 = 12;
             for (int i = 0; i < 16; ++i) {
                 v.buttonEffects[i] = static_cast<uint8_t>(i % 10);
                 v.buttonValues[i] = static_cast<uint8_t>(i);
             }
         },
         [](const RDSettings &r) {
             EXPECT_EQ(11, r.panelValue1);
             EXPECT_EQ(7u, r.buttons[7].ledEffect);
             EXPECT_EQ(7, r.buttons[7].buttonValue);
             // At 300 only eight buttons are read, so buttons 8 to 15 keep their defaults: LED
             // effect 0 and value 255.
             EXPECT_EQ(0u, r.buttons[8].ledEffect);
             EXPECT_EQ(255, r.buttons[8].buttonValue);
             EXPECT_EQ(255, r.buttons[15].buttonValue);
         }},
        {"version 453 kind 1 reads sixteen buttons", 453,
         [](RDSettingsValues &v) {
             v.kind = 1;
             v.buttonValues[15] = 33;
             v.buttonEffects[15] = 9;
         },
         [](const RDSettings &r) {
             EXPECT_EQ(33, r.buttons[15].buttonValue);
             EXPECT_EQ(9u, r.buttons[15].ledEffect);
         }},
        {"version 354 kind 2 mode 1 becomes 2 with two bytes", 354,
         [](RDSettingsValues &v) {
             v.kind = 2;
             v.mode = 1;
             v.modeBytes[0] = 8;
             v.modeBytes[1] = 9;
             v.timecodeSource = 3;
         },
         [](const RDSettings &r) {
             // At 354 a mode of 1 loads as 2 and is followed by only two mode bytes. From 355,
             // mode 1 stays 1 and reads five bytes, and mode 0 reads none.
             EXPECT_EQ(2, r.mode);
             EXPECT_EQ(8, r.modeBytes[0]);
             EXPECT_EQ(9, r.modeBytes[1]);
             EXPECT_EQ(3, r.timecodeSource);
         }},
        {"version 355 kind 2 mode 1 reads five bytes", 355,
         [](RDSettingsValues &v) {
             v.kind = 2;
             v.mode = 1;
             v.modeBytes[4] = 5;
             v.timecodeSource = 1;
         },
         [](const RDSettings &r) {
             EXPECT_EQ(1, r.mode);
             EXPECT_EQ(5, r.modeBytes[4]);
             EXPECT_EQ(1, r.timecodeSource);
         }},
        {"version 355 kind 2 mode 0 reads no mode bytes", 355,
         [](RDSettingsValues &v) {
             v.kind = 2;
             v.mode = 0;
         },
         [](const RDSettings &r) { EXPECT_EQ(0, r.mode); }},
        {"kind 3", 454,
         [](RDSettingsValues &v) {
             v.kind = 3;
             // Kind 3 carries a byte and an interface id after the common fields.
             v.daliByte = 1;
             v.daliInterfaceId = 7;
         },
         [](const RDSettings &r) {
             EXPECT_EQ(1, r.daliByte);
             EXPECT_EQ(7u, r.daliInterfaceId);
         }},
        {"kind 9 has no further bytes", 454,
         [](RDSettingsValues &v) {
             v.kind = 9;
             v.controllerId = 2;
         },
         [](const RDSettings &r) {
             // Kind 9 has no kind-specific fields, so the load ends after the common ones and
             // still consumes every written byte.
             EXPECT_EQ(9, r.kind);
             EXPECT_EQ(2, r.controllerId);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        RDSettingsValues values;
        row.setup(values);
        bool consumedAll = false;
        RDSettings r = loadSettings(row.version, values, &consumedAll);
        // This runs for every row; a failure means the reader and writer disagree on which fields
        // this version stores.
        EXPECT_TRUE(consumedAll);
        row.check(r);
    }
}

// Entries under equivalent keys collapse to one. The map keeps the first key, type 5, but the
// values of the entry read later, interface id 2.
TEST(RDSettingsLoad, EquivalentKeysShareOneEntry)
{
    V1Test::ShowBytes b(454);
    RDSettingsValues first, second;
    first.kind = 3;
    first.daliInterfaceId = 1;
    second.kind = 3;
    second.daliInterfaceId = 2;
    // The serial number written under (6,1) is found by (5,1), because the serial-number map uses
    // the same key equivalence.
    V1Test::writeQENComponent(b, {{{5, 1}, first}, {{6, 1}, second}},
                              {{{6, 1}, "AB12"}, {{4, 0}, "X"}});
    V1Test::StreamerOverBytes s(b);
    Zith::RDSettingsMap deviceSettings;
    Zith::RDSerialNumberMap serialNumbers;
    Zith::loadRemoteDevices(*s, deviceSettings, serialNumbers);
    EXPECT_TRUE(s.atEnd());
    ASSERT_EQ(1u, deviceSettings.size());
    EXPECT_EQ(5, deviceSettings.begin()->first.type);
    EXPECT_EQ(2u, deviceSettings.begin()->second.daliInterfaceId);
    EXPECT_EQ(std::string("AB12"), serialNumbers.at(RDKey(5, 1)));
    EXPECT_EQ(std::string("X"), serialNumbers.at(RDKey(4, 0)));
}

// At version 92 the serial-number list is neither written nor read, so that map stays empty while
// the settings entry still loads.
TEST(RDSettingsLoad, SerialNumbersFromVersion93)
{
    V1Test::ShowBytes b(92);
    V1Test::writeQENComponent(b, {{{1, 0}, RDSettingsValues()}}, {{{1, 0}, "never"}});
    V1Test::StreamerOverBytes s(b);
    Zith::RDSettingsMap deviceSettings;
    Zith::RDSerialNumberMap serialNumbers;
    Zith::loadRemoteDevices(*s, deviceSettings, serialNumbers);
    EXPECT_TRUE(s.atEnd());
    EXPECT_EQ(1u, deviceSettings.size());
    EXPECT_TRUE(serialNumbers.empty());
}

// Writes settings with the real streamer at version 454 and reads them back, so the streamer's
// write order must match its read order.
TEST(RDSettingsLoad, WriterRoundTrip)
{
    RDSettings r;
    r.kind = RDSettings::InputOutputUnit;
    r.controllerId = 5;
    r.serialMode = 2;
    // The rate is set through setBaudRate and compared through getBaudRate, not through the
    // reversed baudRate field.
    r.setBaudRate(19200);
    r.inputPorts[1] = {0, 1, 2};
    r.extraFlag = true;
    QTemporaryDir dir;
    std::string path = dir.path().toStdString() + "/out.kop";
    {
        Zith::ShowStreamer out(0x8484);
        ASSERT_TRUE(out.open(path, Zith::ShowStreamer::BINARY_OUT));
        out.setVersion(454);
        out.writeVersion();
        out << r;
        out.close();
    }
    Zith::ShowStreamer in(0x8484);
    ASSERT_TRUE(in.open(path, Zith::ShowStreamer::BINARY_IN));
    in.readVersion();
    RDSettings back;
    in >> back;
    EXPECT_EQ(5, back.controllerId);
    EXPECT_EQ(2, back.serialMode);
    EXPECT_EQ(19200u, back.getBaudRate());
    EXPECT_EQ(1, back.inputPorts[1].lowThreshold);
    EXPECT_TRUE(back.extraFlag);
}
