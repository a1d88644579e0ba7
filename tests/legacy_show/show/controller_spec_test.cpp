/*
 * Tests OutputNodeSpec in two ways: loading controller specs written by the V1 controller writer
 * at many file versions, and switching hardware type with setType. loadSpec writes one spec at a
 * given version, reads it back into a spec plus its LegacyStreamedData, and records whether the
 * stream ended exactly there. Each version row therefore checks the decoded fields and also that
 * the reader took exactly the bytes the writer produced for that version. Rows set only the values
 * they care about and leave everything else at the writer's defaults.
 */
#include "legacy_show/show/controller_spec.h"
#include "support/v1_controller_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

#include <functional>

using V1Test::ControllerSpecValues;
using Zith::OutputNodeSpec;
namespace HW = Zith::Hardware;

namespace {

// consumedAll is true only when the load stopped at the last written byte.
struct Loaded
{
    OutputNodeSpec spec;
    OutputNodeSpec::LegacyStreamedData legacy;
    bool consumedAll = false;
};

Loaded loadSpec(uint16_t version, const ControllerSpecValues &values)
{
    V1Test::ShowBytes b(version);
    V1Test::writeSpec(b, values);
    V1Test::StreamerOverBytes s(b);
    Loaded out;
    out.spec.load(*s, out.legacy);
    out.consumedAll = s.atEnd();
    return out;
}

struct SpecRow
{
    const char *what;
    uint16_t version;
    std::function<void(ControllerSpecValues &)> setup;
    std::function<void(const Loaded &)> check;
};

// True when every input port equals a default-constructed config.
bool defaultPorts(const OutputNodeSpec &s)
{
    for (const Zith::InputPortConfig &p : s.inputPorts)
        if (!(p == Zith::InputPortConfig()))
            return false;
    return true;
}

} // namespace

TEST(ControllerSpec, VersionTable)
{
    const std::vector<SpecRow> rows = {
        {"version 12: no serial settings, old tail", 12,
         [](ControllerSpecValues &v) { v.typeByte = 0; },
         [](const Loaded &l) {
             // Version 12 stores no serial settings, so the load fills in 38400 baud, 8 data bits
             // and serial mode 1. Type byte 0 gives GRD1 with a capacity of 512.
             EXPECT_EQ(HW::GRD1, l.spec.hardwareType);
             EXPECT_EQ(38400u, l.spec.baudRate);
             EXPECT_EQ(8u, l.spec.dataBits);
             EXPECT_EQ(64, l.spec.byteSetting);
             EXPECT_TRUE(l.spec.flagSetting);
             EXPECT_EQ(512u, l.spec.channelCapacity);
             EXPECT_EQ(1u, l.spec.lighting.serialMode);
         }},
        {"version 10: old type byte 1 is type 2", 10,
         [](ControllerSpecValues &v) { v.typeByte = 1; },
         [](const Loaded &l) {
             // At version 10, type byte 1 maps to GRD2, whose capacity follows as 1024.
             EXPECT_EQ(HW::GRD2, l.spec.hardwareType);
             EXPECT_EQ(1024u, l.spec.channelCapacity);
         }},
        {"version 205: type byte 20 is no hardware", 205,
         [](ControllerSpecValues &v) { v.typeByte = 20; },
         [](const Loaded &l) { EXPECT_EQ(HW::NoHardware, l.spec.hardwareType); }},
        {"version 210: type byte 20 stays", 210, [](ControllerSpecValues &v) { v.typeByte = 20; },
         [](const Loaded &l) { EXPECT_EQ(20u, static_cast<uint32_t>(l.spec.hardwareType)); }},
        {"baud 1200, data 9, stop 0", 300,
         [](ControllerSpecValues &v) {
             v.baudRate = 1200;
             v.dataBits = 9;
             v.stopBits = 0;
         },
         [](const Loaded &l) {
             // Values below range are clamped: 1200 baud becomes 2400, 9 data bits become 8, and 0
             // stop bits become 1.
             EXPECT_EQ(2400u, l.spec.baudRate);
             EXPECT_EQ(8u, l.spec.dataBits);
             EXPECT_EQ(1u, l.spec.stopBits);
         }},
        {"baud 200000, data 3, stop 3", 300,
         [](ControllerSpecValues &v) {
             v.baudRate = 200000;
             v.dataBits = 3;
             v.stopBits = 3;
         },
         [](const Loaded &l) {
             // Values above range are clamped: 200000 baud becomes 115200, 3 data bits become 5,
             // and 3 stop bits become 2.
             EXPECT_EQ(115200u, l.spec.baudRate);
             EXPECT_EQ(5u, l.spec.dataBits);
             EXPECT_EQ(2u, l.spec.stopBits);
         }},
        {"baud 57600 unchanged", 300, [](ControllerSpecValues &v) { v.baudRate = 57600; },
         [](const Loaded &l) { EXPECT_EQ(57600u, l.spec.baudRate); }},
        {"version 140: refresh, MTC bus and input check before the tail", 140,
         [](ControllerSpecValues &v) {
             v.oldRefresh = 3;
             v.oldMtcBus = 2;
             v.oldGpio = true;
             v.typeByte = 2;
         },
         [](const Loaded &l) {
             // At version 140 these three settings come from older fields read before the tail;
             // the spec word is not stored and stays 0.
             EXPECT_EQ(3, l.spec.lighting.dmxRefresh);
             EXPECT_EQ(2, l.spec.lighting.midiInMtcBus);
             EXPECT_TRUE(l.spec.lighting.gpioCheckAtStartup);
             EXPECT_EQ(1024u, l.spec.channelCapacity);
             EXPECT_EQ(0u, l.spec.specWord);
         }},
        {"version 159: X capacity follows from the type", 159,
         [](ControllerSpecValues &v) { v.typeByte = 4; },
         [](const Loaded &l) {
             // Before version 160 the capacity follows from the type, and type 4 gives 0xFFFFFFFF.
             EXPECT_EQ(0xFFFFFFFFu, l.spec.channelCapacity);
             EXPECT_EQ(0, l.spec.dmxInSource);
         }},
        {"version 160: capacity stored", 160,
         [](ControllerSpecValues &v) {
             v.typeByte = 1;
             v.channelCapacity = 777;
             v.specWord = 0xABCD;
         },
         [](const Loaded &l) {
             // From version 160 the stored capacity and spec word are taken as written.
             EXPECT_EQ(777u, l.spec.channelCapacity);
             EXPECT_EQ(0xABCDu, l.spec.specWord);
         }},
        {"version 300 drivers (8, 32) on universes (3, 5)", 300,
         [](ControllerSpecValues &v) {
             v.driverType1 = 8;
             v.driverType2 = 32;
             v.driverUniverse1 = 3;
             v.driverUniverse2 = 5;
             v.net2Value1 = 11;
             v.net2Value2 = 22;
         },
         [](const Loaded &l) {
             // Driver types 8 and 32 on universes 3 and 5 become the net2 indexes 3 and 64. At
             // version 300 no sACN universe is stored, so both stay 63999 and the serial mode
             // keeps its default of 1.
             EXPECT_EQ(3, l.legacy.net2Index1);
             EXPECT_EQ(64, l.legacy.net2Index2);
             EXPECT_EQ(11u, l.legacy.net2Value1);
             EXPECT_EQ(22u, l.legacy.net2Value2);
             EXPECT_EQ(63999, l.legacy.sacnUniverse1);
             EXPECT_EQ(63999, l.legacy.sacnUniverse2);
             EXPECT_EQ(1u, l.spec.lighting.serialMode);
         }},
        {"version 330 drivers also give the sACN universe", 330,
         [](ControllerSpecValues &v) {
             v.driverType1 = 8;
             v.driverType2 = 32;
             v.driverUniverse1 = 3;
             v.driverUniverse2 = 5;
             v.sacnPriority = 150;
         },
         [](const Loaded &l) {
             // At version 330 the second driver's universe 5 becomes its sACN universe, the first
             // stays 63999 with net2 index 3, and the priority is read.
             EXPECT_EQ(3, l.legacy.net2Index1);
             EXPECT_EQ(63999, l.legacy.sacnUniverse1);
             EXPECT_EQ(5, l.legacy.sacnUniverse2);
             EXPECT_EQ(150u, l.legacy.sacnPriority);
             EXPECT_EQ(1u, l.spec.lighting.serialMode);
         }},
        {"version 360 drivers and a stored serial mode", 360,
         [](ControllerSpecValues &v) { v.serialMode = 4; },
         [](const Loaded &l) { EXPECT_EQ(4u, l.spec.lighting.serialMode); }},
        {"version 410 thru universes give sources", 410,
         [](ControllerSpecValues &v) {
             v.thru1Universe = 7;
             v.thru2Universe = 0xFFFF;
             v.thruLossTimeout = 9;
         },
         [](const Loaded &l) {
             // Without stored thru sources, a universe of 0xFFFF gives source 0 and any other
             // universe gives source 1.
             EXPECT_EQ(1, l.spec.lighting.edmxThru1Source);
             EXPECT_EQ(7, l.spec.lighting.edmxThru1Universe);
             EXPECT_EQ(0, l.spec.lighting.edmxThru2Source);
             EXPECT_EQ(9, l.spec.lighting.edmxThruLossTimeout);
         }},
        {"version 426 thru sources and DMX input stored", 426,
         [](ControllerSpecValues &v) {
             v.thru1Source = 2;
             v.thru1Universe = 4;
             v.dmxInSource = 3;
             v.dmxInUniverse = 12;
             v.aliasEnabled = true;
             v.ipAddress = 0xC0A80001u;
         },
         [](const Loaded &l) {
             // From version 426 the thru sources, the DMX input and the alias settings are read as
             // stored.
             EXPECT_EQ(2, l.spec.lighting.edmxThru1Source);
             EXPECT_EQ(3, l.spec.dmxInSource);
             EXPECT_EQ(12, l.spec.dmxInUniverse);
             EXPECT_TRUE(l.spec.lighting.ipAliasEnabled);
             EXPECT_EQ(0xC0A80001u, l.spec.lighting.ipAddress);
         }},
        {"version 400 type 1 reads ports in its block", 400,
         [](ControllerSpecValues &v) {
             v.blockPorts[7] = {1, 10, 90};
         },
         [](const Loaded &l) {
             // At version 400, type 1 reads its ports inside its own block.
             EXPECT_EQ(1, l.spec.inputPorts[7].portType);
             EXPECT_EQ(90, l.spec.inputPorts[7].highThreshold);
         }},
        {"version 355 type 9 reads ports in its block", 355,
         [](ControllerSpecValues &v) {
             // At version 355, type 9 reads ports in its block, while type 1 in the next row keeps
             // the default ports.
             v.typeByte = 9;
             v.blockPorts[0] = {0, 5, 6};
         },
         [](const Loaded &l) { EXPECT_EQ(5, l.spec.inputPorts[0].lowThreshold); }},
        {"version 355 type 1 keeps default ports", 355,
         [](ControllerSpecValues &v) { v.typeByte = 1; },
         [](const Loaded &l) { EXPECT_TRUE(defaultPorts(l.spec)); }},
        {"version 450 ports before the family block", 450,
         [](ControllerSpecValues &v) {
             // From version 450 the ports come before the family block.
             v.ports[2] = {3, 4, 5};
         },
         [](const Loaded &l) { EXPECT_EQ(3, l.spec.inputPorts[2].portType); }},
        {"version 250 X controller", 250,
         [](ControllerSpecValues &v) {
             v.typeByte = 4;
             v.dmxRefresh = 6;
             v.byteSetting = 99;
             v.serial2BaudRate = 100;
             v.dviMultiplier = 5;
             v.oldDmxInUniverse = 3;
         },
         [](const Loaded &l) {
             // For type 4 at version 250: a serial2 baud of 100 is clamped to 2400, a multiplier
             // of 5 becomes 1, and the old DMX input universe sets source 1 with universe 3.
             EXPECT_EQ(6, l.spec.x.dmxRefresh);
             EXPECT_EQ(99, l.spec.byteSetting);
             EXPECT_EQ(2400u, l.spec.x.serial2BaudRate);
             EXPECT_EQ(1, l.spec.x.dviMultiplier);
             EXPECT_EQ(1, l.spec.dmxInSource);
             EXPECT_EQ(3, l.spec.dmxInUniverse);
         }},
        {"version 220 X controller ends after its byte setting", 220,
         [](ControllerSpecValues &v) {
             v.typeByte = 8;
             v.byteSetting = 42;
         },
         [](const Loaded &l) {
             // At version 220, type 8 stops reading after its byte setting, so the later X fields
             // keep their defaults.
             EXPECT_EQ(0, l.spec.x.dmxRefresh);
             EXPECT_EQ(42, l.spec.byteSetting);
         }},
        {"version 231 audio/video mode 3 without byte 4", 231,
         [](ControllerSpecValues &v) {
             v.typeByte = 3;
             v.ndyMode = 3;
             v.ndyByte4 = 77;
         },
         [](const Loaded &l) {
             // At version 231 a stored mode of 3 loads as 1, and byte 4 is not read, so it takes
             // the default 128.
             EXPECT_EQ(1u, l.spec.ndy.ndyMode);
             EXPECT_EQ(128, l.spec.ndy.ndyByte4);
         }},
        {"version 232 audio/video mode 1 reads byte 4", 232,
         [](ControllerSpecValues &v) {
             v.typeByte = 3;
             v.ndyMode = 1;
             v.ndyByte4 = 77;
             v.ndyValues[2] = 300;
             v.ndyFlag = true;
         },
         [](const Loaded &l) {
             // At version 232 a stored mode of 1 loads as 2 and byte 4 is read.
             EXPECT_EQ(2u, l.spec.ndy.ndyMode);
             EXPECT_EQ(77, l.spec.ndy.ndyByte4);
             EXPECT_EQ(300u, l.spec.ndy.ndyValue3);
             EXPECT_TRUE(l.spec.ndy.ndyFlag);
         }},
        {"version 203 audio/video without a mode", 203,
         [](ControllerSpecValues &v) {
             v.typeByte = 7;
             v.ndyBytes[1] = 4;
         },
         [](const Loaded &l) {
             // At version 203 there is no mode field, so the mode defaults to 1 and byte 4 to 128.
             EXPECT_EQ(1u, l.spec.ndy.ndyMode);
             EXPECT_EQ(4, l.spec.ndy.ndyByte2);
             EXPECT_EQ(128, l.spec.ndy.ndyByte4);
         }},
        {"version 210 audio/video without byte 4", 210,
         [](ControllerSpecValues &v) {
             v.typeByte = 3;
             v.ndyMode = 3;
         },
         [](const Loaded &l) { EXPECT_EQ(128, l.spec.ndy.ndyByte4); }},
        {"version 310 audio/video mode kept", 310,
         [](ControllerSpecValues &v) {
             v.typeByte = 7;
             v.ndyMode = 3;
             v.ndyByte4 = 9;
         },
         [](const Loaded &l) {
             // From version 310 the mode and byte 4 are taken as stored.
             EXPECT_EQ(3u, l.spec.ndy.ndyMode);
             EXPECT_EQ(9, l.spec.ndy.ndyByte4);
         }},
        {"version 420 touch panel", 420,
         [](ControllerSpecValues &v) {
             v.typeByte = 11;
             v.brightness = 80;
             v.touchInterfaceId = 4;
             v.oldDmxInUniverse = 8;
             v.wakeOnProximity = false;
         },
         [](const Loaded &l) {
             // For the touch panel at version 420, the old DMX input universe fills dmxInUniverse
             // and the DALI id keeps its default 0xFFFFFFFF.
             EXPECT_EQ(80, l.spec.wnb.screenBrightness);
             EXPECT_EQ(4u, l.spec.wnb.touchInterfaceId);
             EXPECT_EQ(8, l.spec.dmxInUniverse);
             EXPECT_FALSE(l.spec.wnb.screenWakeOnProximity);
             EXPECT_EQ(0xFFFFFFFFu, l.spec.wnb.daliInterfaceId);
         }},
        {"version 454 touch panel", 454,
         [](ControllerSpecValues &v) {
             v.typeByte = 14;
             v.hasExt = true;
             v.daliInterfaceId = 2;
             v.gpio = true;
         },
         [](const Loaded &l) {
             // At version 454 the extension flag, DALI id and start-up GPIO check are read.
             EXPECT_TRUE(l.spec.wnb.hasExt);
             EXPECT_EQ(2u, l.spec.wnb.daliInterfaceId);
             EXPECT_TRUE(l.spec.wnb.gpioCheckAtStartup);
         }},
        {"version 454 project value", 454,
         [](ControllerSpecValues &v) {
             v.projectValue = 5;
             v.serialExtra = 6;
         },
         [](const Loaded &l) {
             EXPECT_EQ(5u, l.spec.projectValue);
             EXPECT_EQ(6u, l.spec.serialExtra);
         }},
    };
    for (const SpecRow &row : rows) {
        SCOPED_TRACE(row.what);
        ControllerSpecValues values;
        row.setup(values);
        Loaded l = loadSpec(row.version, values);
        // Every row must consume exactly the bytes written for its version, so a load that reads
        // too few or too many fields fails here.
        EXPECT_TRUE(l.consumedAll);
        EXPECT_EQ(values.number, l.spec.number);
        EXPECT_EQ(values.name, l.spec.name.toStdString());
        row.check(l);
    }
}

TEST(ControllerSpec, SetTypeTable)
{
    struct Row
    {
        unsigned from, to;
        uint32_t capacity;
        bool keepsAddress; // the alias address set on the old type survives
        bool portsReset;
    };
    // Each row gives the source and target type, the capacity expected starting from 0, whether
    // the alias address survives, and whether the ports are reset.
    const Row rows[] = {
        {1, 5, 0, true, false}, // similar: only the type changes (capacity untouched below)
        {1, 11, 512, true, false}, {11, 4, 10240, false, true},       {11, 2, 1024, true, false},
        {4, 9, 512, false, true},  {3, 13, 0xFFFFFFFFu, false, true}, {12, 14, 0, true, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.from) + " to " + std::to_string(r.to));
        OutputNodeSpec spec(static_cast<HW::HardwareType>(r.from));
        spec.lighting.ipAddress = spec.wnb.ipAddress = spec.x.ipAddress = 0x0A010203u;
        spec.lighting.ipAliasEnabled = spec.wnb.ipAliasEnabled = true;
        spec.lighting.gpioCheckAtStartup = spec.wnb.gpioCheckAtStartup = true;
        spec.inputPorts[0] = {7, 7, 7};
        // Capacity starts at 0, so a row expecting 0 shows that setType left it untouched.
        spec.channelCapacity = 0;
        spec.specWord = 99;
        spec.dmxInSource = 2;
        spec.setType(static_cast<HW::HardwareType>(r.to));
        EXPECT_EQ(r.to, static_cast<unsigned>(spec.hardwareType));
        EXPECT_EQ(r.capacity, spec.channelCapacity);
        const bool similar = HW::isSimilarType(static_cast<HW::HardwareType>(r.from),
                                               static_cast<HW::HardwareType>(r.to));
        // The spec word and the DMX input source survive only between similar types.
        EXPECT_EQ(similar ? 99u : 0u, spec.specWord);
        EXPECT_EQ(similar ? 2 : 0, spec.dmxInSource);
        EXPECT_EQ(r.portsReset, spec.inputPorts[0] == Zith::InputPortConfig());
        if (HW::isLightingController(spec.hardwareType)) {
            EXPECT_EQ(r.keepsAddress ? 0x0A010203u : 0u, spec.lighting.ipAddress);
            EXPECT_EQ(r.keepsAddress, spec.lighting.gpioCheckAtStartup);
            if (!similar) {
                // A change between dissimilar types resets the serial mode to 1.
                EXPECT_EQ(1u, spec.lighting.serialMode);
            }
        } else if (HW::isWNB(spec.hardwareType)) {
            EXPECT_EQ(r.keepsAddress ? 0x0A010203u : 0u, spec.wnb.ipAddress);
            EXPECT_EQ(r.keepsAddress, spec.wnb.ipAliasEnabled);
            EXPECT_EQ(r.keepsAddress, spec.wnb.gpioCheckAtStartup);
            if (!similar) {
                // A change between dissimilar types resets the brightness to 50 and the touch
                // interface id to 0xFFFFFFFF.
                EXPECT_EQ(50, spec.wnb.screenBrightness);
                EXPECT_EQ(0xFFFFFFFFu, spec.wnb.touchInterfaceId);
            }
        }
    }
}

TEST(ControllerSpec, SetTypeToAudioVideoKeepsCapacityAndResetsOnlyOnFamilyChange)
{
    OutputNodeSpec spec(HW::GRD1);
    spec.byteSetting = 5;
    spec.setType(HW::NDYController);
    // Moving to audio/video keeps the 512 capacity from GRD1, sets byte 4 to 255 and sets the mode
    // to 1.
    EXPECT_EQ(512u, spec.channelCapacity);
    EXPECT_EQ(255, spec.ndy.ndyByte4);
    EXPECT_EQ(1u, spec.ndy.ndyMode);
    spec.ndy.ndyByte4 = 3;
    spec.setType(HW::JNDYController);
    // A change within the audio/video family leaves byte 4 as it was set.
    EXPECT_EQ(3, spec.ndy.ndyByte4);
    // Leaving the audio/video family restores the byte setting.
    spec.setType(HW::X2);
    EXPECT_EQ(64, spec.byteSetting);
    // X2 brings a capacity of 10240 and turns DHCP on.
    EXPECT_EQ(10240u, spec.channelCapacity);
    EXPECT_TRUE(spec.x.dhcpEnabled);
}

TEST(ControllerSpec, ShortFileIsReadError)
{
    V1Test::ShowBytes b(454);
    V1Test::writeSpec(b, ControllerSpecValues());
    // Drops the last byte, so the load runs out in the middle of the spec.
    std::string cut = b.data().substr(0, b.size() - 1);
    V1Test::ShowBytes shortBody(454);
    shortBody.raw(cut);
    V1Test::StreamerOverBytes s(shortBody);
    OutputNodeSpec spec;
    OutputNodeSpec::LegacyStreamedData legacy;
    // The shortage surfaces as the generic stream error, returned as text by errorOf.
    EXPECT_EQ(std::string("Error reading/writing from file"),
              V1Test::errorOf([&] { spec.load(*s, legacy); }));
}
