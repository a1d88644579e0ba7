/*
 * Checks the hardware model records against their archive forms: remote devices, power supplies,
 * project replications, content masks and the old-archive lookup tables. Most tests build a
 * record, compare savedBytes with a hand-written hex layout through sameBytes, then reload it with
 * loadBytes, through the text format and through clone, using the helpers of model_test_support.h.
 * Old-archive tests write the bytes an older version produced and load them with that version
 * number, so each version check in the load runs on both sides. Tests that touch the legacy tables
 * clear them first and last, because those tables are global state shared by every test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "frelm_core/stream_containers.h"
#include "model/hardware/content_mask.h"
#include "model/hardware/kinet_power_supply.h"
#include "model/hardware/project_replication.h"
#include "model/hardware/remote_device.h"
#include "model/legacy_tables.h"
#include "model/object_base_box.h"
#include "model/patching/fixture.h"

#include "../frelm_core/byte_compare.h"
#include "model_test_support.h"

using namespace ModelTest;

namespace {

// ---------------------------------------------------------------------------------------
// Remote devices

struct DeviceCase
{
    // One row per hardware type: which of the four settings blocks the device creates, how many
    // panel buttons it has and which of ports 0 to 7 are inputs.
    HardwareType type;
    bool io, buttonPanel, audio, dali;
    std::size_t buttons;
    std::vector<std::uint32_t> inputs; // ports that are inputs
};

TEST(RemoteDevice, SettingsFollowTheType)
{
    // Types 80, 44 and 08 differ only in how many leading ports are inputs (eight, four, none).
    // The value 255 matches no known type and gets no settings at all.
    const DeviceCase cases[] = {
        {HardwareType_QEN80, true, false, false, false, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {HardwareType_QEN44, true, false, false, false, 0, {0, 1, 2, 3}},
        {HardwareType_QEN08, true, false, false, false, 0, {}},
        {HardwareType_JKW, false, true, false, false, 8, {}},
        {HardwareType_QENA, false, false, true, false, 0, {}},
        {HardwareType_QEND, false, false, false, true, 0, {}},
        {HardwareType_OXP, false, true, false, false, 16, {}},
        {HardwareType_UVE, false, false, false, false, 0, {}},
        {HardwareType(255), false, false, false, false, 0, {}},
    };
    for (const DeviceCase &c : cases) {
        SCOPED_TRACE(int(c.type));
        const RemoteDevice device(RDKey(c.type, 4));
        EXPECT_EQ(c.type, device.getType());
        EXPECT_EQ(0xFFFFFFFFu, device.controllerId);
        EXPECT_EQ(c.io, device.ioSettings() != nullptr);
        EXPECT_EQ(c.buttonPanel, device.buttonPanelSettings() != nullptr);
        EXPECT_EQ(c.audio, device.audioSettings() != nullptr);
        EXPECT_EQ(c.dali, device.daliSettings() != nullptr);
        // Port 8 is one past the eight I/O ports, so every type must answer false for it. The port
        // table itself is only read below 8.
        for (std::uint32_t port = 0; port < 9; ++port) {
            const bool input = std::count(c.inputs.begin(), c.inputs.end(), port) != 0;
            EXPECT_EQ(input, device.portIsInput(port)) << "port " << port;
            if (const RemoteDeviceSettings::Io *io = device.ioSettings(); io && port < 8) {
                // An input port has type 2 and any other port has type 1, so the port table and
                // portIsInput agree.
                EXPECT_EQ(input ? 2 : 1, io->ports[port].type) << "port " << port;
            }
        }
        // Only types with a button panel reach here. Every panel starts with panelValue1 at 500,
        // and its last button has value2 255.
        if (device.buttonPanelSettings()) {
            EXPECT_EQ(c.buttons, device.buttonPanelSettings()->buttons.size());
            EXPECT_EQ(500, device.buttonPanelSettings()->panelValue1);
            EXPECT_EQ(255, device.buttonPanelSettings()->buttons.back().value2);
        }
    }

    // The default constructor is where a load starts: it has a null key and builds no settings
    // block until the type is known.
    const RemoteDevice loading;
    EXPECT_TRUE(loading.getKey().isNull());
    EXPECT_EQ(nullptr, loading.ioSettings());
}

TEST(RemoteDevice, NumbersAndSerialNumbers)
{
    RemoteDevice device(RDKey(HardwareType_JKW, 1));
    // Only the low byte of the number is kept: 0x1F2 becomes 0xF2.
    device.setNumber(0x1F2);
    EXPECT_EQ(0xF2, device.getKey().number);
    // Serial numbers are kept per slot index, and a cleared slot reads back as an empty string.
    device.setSerialNumber(QStringLiteral("J-1"), 0);
    device.setSerialNumber(QStringLiteral("J-2"), 5);
    EXPECT_EQ(QStringLiteral("J-2"), device.getSerialNumber(5));
    device.clearSerialNumber(5);
    EXPECT_EQ(QString(), device.getSerialNumber(5));
    device.clearSerialNumbers();
    EXPECT_TRUE(device.getSerialNumbers().empty());
}

TEST(RemoteDevice, BaudRateIsHeldWithItsBytesReversed)
{
    RemoteDevice device(RDKey(HardwareType_QEN08, 2));
    RemoteDeviceSettings::Io *io = device.ioSettings();
    ASSERT_NE(nullptr, io);
    // The default 38400 is 0x00009600. With its four bytes reversed, it is held as 0x00960000.
    EXPECT_EQ(38400u, io->baudRate());
    EXPECT_EQ(0x00960000u, io->storedBaudRate);
    // 115200 is 0x0001C200, so the reversed form stored is 0x00C20100. baudRate() reverses it
    // back.
    io->setBaudRate(115200);
    EXPECT_EQ(0x00C20100u, io->storedBaudRate);
    EXPECT_EQ(115200u, io->baudRate());
}

struct DeviceBytesCase
{
    // A named device factory and the hex of its type-specific settings, which follow the prefix
    // shared by every device.
    const char *name;
    std::function<RemoteDevice()> make;
    const char *settingsHex; // what follows the serial numbers
};

// Hex shared by every device up to the serial numbers. %1 is filled with the device type as two
// hex digits before the settings hex is appended.
const char *commonHex = "00A2 %1 04 00000007 0008 00000001 00000000 00000002 0041";

RemoteDevice deviceWith(HardwareType type, const std::function<void(RemoteDevice &)> &change = {})
{
    // A fixed controller id 7 and serial "A" in slot 0 keep the common prefix the same for every
    // type. The optional change then adjusts the settings of that type.
    RemoteDevice device(RDKey(type, 4));
    device.controllerId = 7;
    device.setSerialNumber(QStringLiteral("A"), 0);
    if (change)
        change(device);
    return device;
}

TEST(RemoteDevice, BytesOfEachSettingsBlock)
{
    // QEN A saves a different field list for each mode, so each mode is its own case. UVE has no
    // settings block and adds nothing after the prefix.
    const DeviceBytesCase cases[] = {
        {"QEN 80", [] { return deviceWith(HardwareType_QEN80); },
         "01 00960000 08 01 00 020032 020032 020032 020032 020032 020032 020032 020032"
         "0000 0000 00 00 00 00"},
        // Without the port timing values and the port flag.
        {"QEN 08", [] { return deviceWith(HardwareType_QEN08); },
         "01 00960000 08 01 00 010032 010032 010032 010032 010032 010032 010032 010032"
         "00 00 00"},
        {"JKW",
         [] {
             return deviceWith(HardwareType_JKW, [](RemoteDevice &d) {
                 // Changing the last of the eight buttons shows up as the final two bytes of the
                 // panel.
                 d.buttonPanelSettings()->buttons[7] = {3, 4};
             });
         },
         "00 01F4 00C8 00FF 00FF 00FF 00FF 00FF 00FF 00FF 0304"},
        {"QEN A mode 0",
         [] {
             return deviceWith(HardwareType_QENA,
                               [](RemoteDevice &d) { d.audioSettings()->mode = 0; });
         },
         "00 00"},
        {"QEN A mode 1", [] { return deviceWith(HardwareType_QENA); }, "01 00 05 FF 05 01 00"},
        {"QEN A mode 2",
         [] {
             return deviceWith(HardwareType_QENA, [](RemoteDevice &d) {
                 d.audioSettings()->mode = 2;
                 d.audioSettings()->e = 9;
                 d.audioSettings()->timeSource = TimeSource(12);
             });
         },
         "02 05 09 0C"},
        {"QEN D",
         [] {
             return deviceWith(HardwareType_QEND,
                               [](RemoteDevice &d) { d.daliSettings()->daliInterface = 2; });
         },
         "00000002"},
        {"UVE", [] { return deviceWith(HardwareType_UVE); }, ""},
    };
    for (const DeviceBytesCase &c : cases) {
        SCOPED_TRACE(c.name);
        const RemoteDevice device = c.make();
        // The type fills %1, so one prefix template serves every case.
        const QString common =
            QString::fromLatin1(commonHex).arg(int(device.getType()), 2, 16, QLatin1Char('0'));
        const QByteArray bytes = hexBytes((common + QLatin1String(c.settingsHex)).toLatin1());
        EXPECT_TRUE(sameBytes(bytes, savedBytes(device)));

        // Besides matching the exact bytes, each device must also come back unchanged from a
        // binary reload, a text round trip and a clone.
        expectSameBytesAfterReloading(device);
    }

    // An OXP stores sixteen buttons.
    const QByteArray oxp = savedBytes(deviceWith(HardwareType_OXP));
    // UVE saves only the prefix. An OXP saves that, plus the five bytes of panel fields before the
    // buttons, plus two bytes for each of its sixteen buttons, as in the JKW layout.
    EXPECT_EQ(savedBytes(deviceWith(HardwareType_UVE)).size() + 5 + 16 * 2, oxp.size());
}

// An I/O device as archive version `v` stored it.
QByteArray oldIoDevice(HardwareType type, std::uint16_t v)
{
    // Writes the fields in the order older loads read them, behind the same version limits, so
    // each limit is tried on both sides of its boundary.
    return binaryBytes([&](OutStream &out) {
        writeObject(out, RDKey(type, 1));
        // Controller id 3, which every case expects back.
        out << std::uint32_t(3);
        // After version 137, serial numbers are a map from slot to string. Before that they were a
        // single string, which loads into slot 0.
        if (v > 137)
            out << std::map<std::uint32_t, QString>{{1, QStringLiteral("B")}};
        else
            out << QStringLiteral("A");
        // 9600 is 0x2580, held byte-reversed like every baud rate.
        out << std::uint8_t(2) << std::uint32_t(0x80250000u) /* 9600 */ << std::uint8_t(7)
            << std::uint8_t(2) << std::uint8_t(1);
        for (int port = 0; port < 8; ++port)
            out << std::uint8_t(0) << std::uint8_t(10) << std::uint8_t(20);
        // A QEN 08 stores neither the two port timing values nor the port flag.
        if (type != HardwareType_QEN08) {
            if (v >= 104)
                out << std::uint16_t(5) << std::uint16_t(6);
            if (v >= 93)
                out << false;
        }
        // These flags are written false, so any true after loading comes from the load filling in
        // a field that was absent.
        out << false;
        if (v >= 126)
            out << false << false;
    });
}

struct OldDeviceCase
{
    HardwareType type;
    std::uint16_t version;
};

TEST(RemoteDevice, OldArchivesLackedSomeSettings)
{
    // Each pair of versions sits on either side of a limit: 92/93 for the port flag, 103/104 for
    // the timings, 125/126 for the two device flags and 137/138 for the serial map. 146 is the
    // current version.
    const OldDeviceCase cases[] = {
        {HardwareType_QEN80, 92},  {HardwareType_QEN80, 93},  {HardwareType_QEN44, 103},
        {HardwareType_QEN44, 104}, {HardwareType_QEN08, 125}, {HardwareType_QEN08, 126},
        {HardwareType_QEN80, 137}, {HardwareType_QEN80, 138}, {HardwareType_QEN44, 146},
    };
    for (const OldDeviceCase &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " version " << c.version);
        RemoteDevice device;
        loadBytes(device, oldIoDevice(c.type, c.version), c.version);
        EXPECT_EQ(c.type, device.getType());
        EXPECT_EQ(3u, device.controllerId);
        if (c.version > 137) {
            EXPECT_EQ(QStringLiteral("B"), device.getSerialNumber(1));
        } else {
            EXPECT_EQ(QStringLiteral("A"), device.getSerialNumber(0));
        }
        EXPECT_EQ(1u, device.getSerialNumbers().size());
        const RemoteDeviceSettings::Io *io = device.ioSettings();
        ASSERT_NE(nullptr, io);
        EXPECT_EQ(9600u, io->baudRate());
        EXPECT_EQ(SerialMode(2), io->serialMode);
        EXPECT_EQ(20, io->ports[7].highThreshold);
        // Without stored timings, the first timing reads 0. Without a stored port flag, a type
        // with timings reads true. Without the two device flags, both read true.
        const bool timing = c.type != HardwareType_QEN08;
        EXPECT_EQ(timing && c.version >= 104 ? 5 : 0, io->portTiming1);
        EXPECT_EQ(timing && c.version < 93, io->portFlag);
        EXPECT_FALSE(io->deviceFlag1);
        EXPECT_EQ(c.version < 126, io->deviceFlag2);
        EXPECT_EQ(c.version < 126, io->deviceFlag3);
    }
}

// ---------------------------------------------------------------------------------------
// KiNET power supplies and project replications

TEST(KinetPowerSupply, DefaultsBytesAndCopies)
{
    // A fresh supply starts at address 0x0A000000 and number 0.
    KinetPowerSupply supply;
    EXPECT_EQ(0x0A000000u, supply.ipAddress);
    EXPECT_EQ(0u, supply.number);
    supply.spec = {QStringLiteral("P"), 16, 2, true};
    supply.ipAddress = 0x0A000102u;
    supply.number = 3;
    supply.name = QStringLiteral("N");
    supply.extraText = QStringLiteral("X");
    const QByteArray bytes =
        hexBytes("00000002 0050 00000010 02 01 0A000102 00000003 00000002 004E 00000002 0058");
    EXPECT_TRUE(sameBytes(bytes, savedBytes(supply)));
    KinetPowerSupply loaded;
    // Loading at version 100 reads the spec written in full, the same form the current save
    // produces.
    loadBytes(loaded, bytes, 100);
    EXPECT_EQ(supply.spec, loaded.spec);
    EXPECT_EQ(bytes, savedBytes(loaded));
    std::unique_ptr<Archive::ObjectBase> copy(supply.clone());
    EXPECT_EQ(0xFFFFFFFFu, copy->getObjectId());
    EXPECT_EQ(bytes, savedBytes(*copy));
}

TEST(KinetPowerSupply, OldArchivesNamedTheModelByItsIndex)
{
    // The legacy tables are global. Clearing them before and after keeps this test from seeing
    // entries left by others, or leaving its own.
    Quorvel::clearLegacyTables();
    const QByteArray old = hexBytes("00000004 0A000102 00000003 00000002 004E 00000002 0058");
    KinetPowerSupply supply;
    // Version 99 bytes start with a model index instead of the spec. Loaded as object 12 of the
    // supply array, that index is filed under id 12 in legacyKinetPowerSupplyTypes, and the spec
    // stays at its default.
    loadBytes(supply, old, 99, KinetPowerSupply::ArrayId, 12);
    EXPECT_EQ(KinetPowerSupplySpec(), supply.spec);
    EXPECT_EQ(0x0A000102u, supply.ipAddress);
    EXPECT_EQ(QStringLiteral("X"), supply.extraText);
    EXPECT_EQ((Quorvel::LegacyKinetPowerSupplyTypes{{12, 4}}),
              Quorvel::legacyKinetPowerSupplyTypes);
    Quorvel::clearLegacyTables();
}

TEST(ProjectReplication, Bytes)
{
    ProjectReplication replication;
    replication.name = QStringLiteral("R");
    replication.uuid = QUuid(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
    // The uuid is streamed as its raw sixteen bytes after the name.
    const QByteArray bytes = hexBytes("00000002 0052 00112233 4455 6677 8899AABBCCDDEEFF");
    EXPECT_TRUE(sameBytes(bytes, savedBytes(replication)));
    ProjectReplication loaded;
    loadBytes(loaded, bytes, CurrentVersion);
    EXPECT_EQ(replication.uuid, loaded.uuid);
    // A clone of the loaded replication must save the same bytes.
    EXPECT_EQ(bytes, savedBytes(*std::unique_ptr<Archive::ObjectBase>(loaded.clone())));
}

// ---------------------------------------------------------------------------------------
// Content masks

TEST(ContentMask, KeepsItsElevenFields)
{
    // A default mask has an invalid size of -1 by -1, and factors[3] is 1.
    const ContentMask fresh;
    EXPECT_EQ(QSize(-1, -1), fresh.size);
    EXPECT_EQ(1.0f, fresh.factors[3]);

    ContentMask mask;
    mask.name = QStringLiteral("M");
    mask.point1 = QPointF(1.5, -2);
    mask.size = QSize(3, 4);
    mask.intValue = -5;
    mask.point2 = QPointF(6, 7);
    mask.value1 = 8;
    mask.value2 = 9;
    mask.factors = {0.5f, 0.25f, 2.0f, 1.0f};
    // ContentMask is a plain value, so it is saved and loaded through ValueBox, which gives it the
    // ObjectBase interface.
    Quorvel::ValueBox<ContentMask> box;
    box.value = mask;
    const QByteArray bytes = savedBytes(box);
    // Only the leading fields are checked byte for byte: the name, point1 as two doubles, the size
    // and intValue. The reloads below check the rest.
    const QByteArray head = hexBytes("00000002 004D 3FF8000000000000 C000000000000000"
                                     "00000003 00000004 FFFFFFFB");
    EXPECT_TRUE(sameBytes(head, bytes.left(head.size())));

    Quorvel::ValueBox<ContentMask> loaded;
    loadBytes(loaded, bytes, CurrentVersion);
    EXPECT_EQ(mask, loaded.value);
    Quorvel::ValueBox<ContentMask> fromText;
    textRoundTrip(box, fromText);
    EXPECT_EQ(mask, fromText.value);

    // Before version 77 there was no name; the ten other fields follow at once.
    Quorvel::ValueBox<ContentMask> old;
    // mid(6) drops the six bytes of the one-character name, leaving the layout that version 76
    // reads.
    loadBytes(old, bytes.mid(6), 76);
    EXPECT_EQ(QString(), old.value.name);
    // The old load leaves the name empty, so the expected mask is the original without its name.
    mask.name.clear();
    EXPECT_EQ(mask, old.value);
}

// ---------------------------------------------------------------------------------------
// Old-archive tables

TEST(LegacyTables, ClosingAProjectEmptiesThemAll)
{
    // Puts one entry in each of the six tables, so clearLegacyTables must empty every one of them.
    Quorvel::legacyLayoutResourceKeys[{23, 1}] = 5;
    Quorvel::legacyMediaClipResourceKeys[2] = 6;
    Quorvel::legacyKinetPowerSupplyTypes[3] = 7;
    Fixture::streamFixtureModelSpecs[4] = FixtureModelSpec();
    Fixture::streamFixturePatchPointNames[4] = {{1, QStringLiteral("Head")}};
    FixtureElement::streamFixtureModelElements[5] = FixtureModelElement();

    Quorvel::clearLegacyTables();

    EXPECT_TRUE(Quorvel::legacyLayoutResourceKeys.empty());
    EXPECT_TRUE(Quorvel::legacyMediaClipResourceKeys.empty());
    EXPECT_TRUE(Quorvel::legacyKinetPowerSupplyTypes.empty());
    EXPECT_TRUE(Fixture::streamFixtureModelSpecs.empty());
    EXPECT_TRUE(Fixture::streamFixturePatchPointNames.empty());
    EXPECT_TRUE(FixtureElement::streamFixtureModelElements.empty());
}

} // namespace
