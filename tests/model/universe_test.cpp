/*
 * Tests the binary layout and behaviour of patch records and universes. valueBytes writes a bare
 * value with its own save(), and loadValue reads it back through a ValueBox at a chosen archive
 * version. Together they pin the byte form of PatchRecord, YmrPatchRecord and Universe::Output,
 * including version-dependent reading. The Universe tests cover driver-dependent defaults and
 * setters, the shown universe number, the saved field order, loading of older sACN archives and a
 * damaged count. A database fixture then checks sort orders derived from stored devices and
 * supplies.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>

#include "frelm_core/stream_containers.h"
#include "model/hardware/kinet_power_supply.h"
#include "model/hardware/remote_device.h"
#include "model/object_base_box.h"
#include "model/patching/patch_record.h"
#include "model/patching/universe.h"

#include "../frelm_core/byte_compare.h"
#include "model_test_support.h"

using namespace ModelTest;

namespace {

// Wraps the constructor so cases read as output(driver, index). Only KiNET cases pass a port.
Universe::Output output(std::uint32_t driver, std::uint32_t index, std::uint16_t port = 0)
{
    return Universe::Output(driver, index, port);
}

// Only the value's fields are written, with no object header. So PatchRecord(0x01020304, Fixture,
// 10, 3) gives exactly 01020304 00000001 000A 0003.
template <class T>
QByteArray valueBytes(const T &value)
{
    return binaryBytes([&](OutStream &out) { value.save(out); });
}

// The value is loaded inside a ValueBox so loadBytes can drive it at the given version. The loaded
// value is then copied out.
template <class T>
T loadValue(const QByteArray &bytes, std::uint16_t version)
{
    Quorvel::ValueBox<T> box;
    loadBytes(box, bytes, version);
    return box.value;
}

// ---------------------------------------------------------------------------------------
// Patch records

TEST(PatchRecord, OrdersByUniverseStartTypeAndCount)
{
    // Constructor order is (universe, type, start, count), so u1s10t0 is universe 1, type 0, start
    // 10.
    const PatchRecord u1s10t0(1, 0, 10, 4);
    const PatchRecord u1s10t1(1, 1, 10, 4);
    const PatchRecord u2s0(2, 0, 0, 1);
    EXPECT_TRUE(u1s10t0 < u1s10t1);
    EXPECT_TRUE(u1s10t1 < u2s0);
    EXPECT_FALSE(u2s0 < u1s10t0);
    // The start counts before the type, the count last.
    EXPECT_TRUE(PatchRecord(1, 5, 9, 4) < PatchRecord(1, 0, 10, 4));
    EXPECT_TRUE(PatchRecord(1, 0, 10, 3) < PatchRecord(1, 0, 10, 4));
    // Types compare unsigned: "none" (256) after the library types.
    EXPECT_TRUE(PatchRecord(1, PatchPoint::Fixture, 0, 1) < PatchRecord(1, PatchPoint::None, 0, 1));
    // Universe ids compare unsigned, so 0x7FFFFFFF sorts before 0x80000000, which a signed compare
    // would reverse.
    EXPECT_TRUE(PatchRecord(0x7FFFFFFFu, 0, 0, 1) < PatchRecord(0x80000000u, 0, 0, 1));
}

TEST(PatchRecord, DefaultsAndBytes)
{
    const PatchRecord fresh;
    EXPECT_EQ(0xFFFFFFFFu, fresh.universeId);
    EXPECT_EQ(PatchPoint::None, fresh.patchPointType);
    EXPECT_EQ(0, fresh.start);
    EXPECT_EQ(1, fresh.count);

    const PatchRecord record(0x01020304u, PatchPoint::Fixture, 10, 3);
    // Big-endian fields in member order: universe id 4 bytes, type 4, start 2, count 2.
    const QByteArray bytes = hexBytes("01020304 00000001 000A 0003");
    EXPECT_TRUE(sameBytes(bytes, valueBytes(record)));
    EXPECT_EQ(record, loadValue<PatchRecord>(bytes, CurrentVersion));
}

// ---------------------------------------------------------------------------------------
// Pixture patches of a video controller's universe

TEST(YmrPatchRecord, OldArchivesCountedSlotsFromOne)
{
    // The slot is stored as 5. Version 71 loads it one lower (4), version 72 loads it as stored,
    // and saving writes 5 unchanged.
    const QByteArray bytes = hexBytes("00000005 00000000 0010 0003");
    EXPECT_EQ(4u, loadValue<YmrPatchRecord>(bytes, 71).pixtureSlot);
    EXPECT_EQ(5u, loadValue<YmrPatchRecord>(bytes, 72).pixtureSlot);
    EXPECT_TRUE(sameBytes(bytes, valueBytes(YmrPatchRecord(5, 0, 16, 3))));
}

TEST(YmrPatchRecord, CountIsNotPartOfAUniversesKey)
{
    Universe universe(1, output(Universe::DriverDvi, 0));
    // The universe's set is keyed on slot, start and type, so the count-8 record below equals this
    // one and is not inserted. The stored count stays 4.
    universe.patchPixture(YmrPatchRecord(3, 0, 10, 4));
    universe.patchPixture(YmrPatchRecord(3, 0, 10, 8)); // the same member
    universe.patchPixture(YmrPatchRecord(3, 1, 10, 4));
    // Slot 2 sorts ahead of the two slot-3 records.
    universe.patchPixture(YmrPatchRecord(2, 1, 20, 4));
    ASSERT_EQ(3u, universe.getPatchedPixtures().size());
    EXPECT_EQ(4, universe.getPatchedPixtures().find(YmrPatchRecord(3, 0, 10, 99))->count);
    // Ordered by slot, then start, then type.
    EXPECT_EQ(2u, universe.getPatchedPixtures().begin()->pixtureSlot);

    // Returns how many were removed: 1, then 0 because the member is already gone. The count is
    // ignored again.
    EXPECT_EQ(1u, universe.unpatchPixture(YmrPatchRecord(3, 0, 10, 77)));
    EXPECT_EQ(0u, universe.unpatchPixture(YmrPatchRecord(3, 0, 10, 4)));
    EXPECT_EQ(2u, universe.getPatchedPixtures().size());
}

// ---------------------------------------------------------------------------------------
// Outputs

struct OutputCase
{
    const char *name;
    Universe::Output output;
    const char *hex;
    std::uint32_t indexAfterLoad; // only the low 16 bits survive for most drivers
};

TEST(UniverseOutput, StoresTheIndexAsItsDriverNeeds)
{
    // DMX, Art-Net and sACN save a 2-byte index, so DMX's 0x00010002 loads as 2. sACN 62999 is
    // F617. KiNET saves the full 4-byte index plus a 2-byte port, and QEN DMX saves the full
    // 4-byte index with no port.
    const OutputCase cases[] = {
        {"DMX", output(Universe::DriverDmx, 0x00010002u), "00000001 0002", 2},
        {"Art-Net", output(Universe::DriverArtNet, 0x7FFF), "00000004 7FFF", 0x7FFF},
        {"sACN", output(Universe::DriverSacn, 62999), "00000010 F617", 62999},
        {"KiNET", output(Universe::DriverKinet, 0x00012345u, 3), "00000008 00012345 0003",
         0x00012345u},
        {"QEN DMX", output(Universe::DriverQenDmx, 0x00010000u), "00000040 00010000", 0x00010000u},
    };
    for (const OutputCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = hexBytes(c.hex);
        EXPECT_TRUE(sameBytes(bytes, valueBytes(c.output)));
        const Universe::Output loaded = loadValue<Universe::Output>(bytes, CurrentVersion);
        EXPECT_EQ(c.output.driverType, loaded.driverType);
        EXPECT_EQ(c.indexAfterLoad, loaded.index);
        // Only KiNET stores a port; every other driver loads port 0.
        EXPECT_EQ(c.output.driverType == Universe::DriverKinet ? 3 : 0, loaded.port);
    }
}

// ---------------------------------------------------------------------------------------
// Universes

TEST(Universe, NewUniversesOfEachDriver)
{
    // A new sACN universe starts at universe priority 100, every channel priority 255, no patches
    // and no object id.
    const Universe sacn(7, output(Universe::DriverSacn, 0));
    EXPECT_EQ(7u, sacn.controllerId);
    EXPECT_EQ(100, sacn.getSacnUniversePriority());
    for (const std::uint8_t priority : sacn.getSacnChannelPriorities())
        ASSERT_EQ(255, priority);
    EXPECT_TRUE(sacn.getPatchedPixtures().empty());
    EXPECT_EQ(0xFFFFFFFFu, sacn.getObjectId());

    const Universe artNet(7, output(Universe::DriverArtNet, 5));
    EXPECT_FALSE(artNet.getArtNetFlag());

    // Made for loading, so its driver is None until load fills it.
    const Universe loading;
    EXPECT_EQ(static_cast<std::uint32_t>(Universe::DriverNone), loading.output.driverType);
    EXPECT_TRUE(loading.getPatchedPixtures().empty());
}

TEST(Universe, PrioritiesAndTheArtNetFlagBelongToTheirDrivers)
{
    Universe sacn(1, output(Universe::DriverSacn, 0));
    sacn.setSacnUniversePriority(0x1C8); // the low byte
    // 0x105 keeps its low byte 5. Channel 512 is past the table and is ignored.
    sacn.setSacnChannelPriority(511, 0x105);
    sacn.setSacnChannelPriority(512, 1); // past the last channel
    // The Art-Net flag is ignored on an sACN universe.
    sacn.setArtNetFlag(true);
    EXPECT_EQ(0xC8, sacn.getSacnUniversePriority());
    EXPECT_EQ(5, sacn.getSacnChannelPriorities()[511]);
    EXPECT_FALSE(sacn.getArtNetFlag());

    // On a DMX universe every sACN setter is ignored, including the whole-table one, so the
    // defaults 100 and 255 remain.
    Universe dmx(1, output(Universe::DriverDmx, 0));
    dmx.setSacnUniversePriority(10);
    dmx.setSacnChannelPriority(0, 10);
    std::array<std::uint8_t, Universe::ChannelCount> table;
    table.fill(9);
    dmx.setSacnChannelPriorities(table);
    EXPECT_EQ(100, dmx.getSacnUniversePriority());
    EXPECT_EQ(255, dmx.getSacnChannelPriorities()[0]);

    // The flag sticks only on Art-Net, and the sACN priority setter is ignored there.
    Universe artNet(1, output(Universe::DriverArtNet, 0));
    artNet.setArtNetFlag(true);
    artNet.setSacnUniversePriority(0);
    EXPECT_TRUE(artNet.getArtNetFlag());
    EXPECT_EQ(100, artNet.getSacnUniversePriority());
}

struct AdjustedIndexCase
{
    std::uint32_t driver;
    std::uint32_t index;
    std::uint16_t shown;
};

TEST(Universe, AdjustedUniverseIndexIsTheNumberShown)
{
    // DMX and Pathport show index+1 (9 shows 10). KiNET shows its low 16 bits +1 (0x00050001 shows
    // 2). sACN 0xFFFF+1 wraps to 0 in 16 bits. Art-Net and DVI show the index as is, and QEN DMX
    // shows its low 16 bits.
    const AdjustedIndexCase cases[] = {
        {Universe::DriverDmx, 0, 1},
        {Universe::DriverPathport, 9, 10},
        {Universe::DriverKinet, 0x00050001u, 2},
        {Universe::DriverSacn, 0xFFFF, 0},
        {Universe::DriverArtNet, 5, 5},
        {Universe::DriverDvi, 3, 3},
        {Universe::DriverQenDmx, 0x00020007u, 7},
    };
    for (const AdjustedIndexCase &c : cases) {
        SCOPED_TRACE(c.driver);
        Universe universe(1, output(c.driver, c.index));
        EXPECT_EQ(c.shown, universe.getAdjustedUniverseIndex());
        // Setting the shown number back restores the index; the high bits stay.
        universe.output.index = c.index & 0xFFFF0000u;
        universe.setAdjustedUniverseIndex(c.shown);
        EXPECT_EQ(c.index, universe.output.index);
    }
    // The shown 1 maps back to index 0, replacing 40.
    Universe dmx(1, output(Universe::DriverDmx, 40));
    dmx.setAdjustedUniverseIndex(1);
    EXPECT_EQ(0u, dmx.output.index);
}

TEST(Universe, ArtNetKeyText)
{
    // The 15-bit key splits into bits 14-8, 7-4 and 3-0: 0x0123 gives 1/2/3, and the decimal value
    // follows in brackets.
    EXPECT_EQ(QStringLiteral("127/15/15 (32767)"), ArtNetUniverseKey(0x7FFF).toString());
    EXPECT_EQ(QStringLiteral("1/2/3 (291)"), ArtNetUniverseKey(0x0123).toString());
    EXPECT_EQ(QStringLiteral("0/0/0 (0)"), ArtNetUniverseKey(0).toString());
}

TEST(Universe, SavesTheFieldsOfItsDriver)
{
    Universe artNet(5, output(Universe::DriverArtNet, 0x0123));
    artNet.setArtNetFlag(true);
    artNet.patchPixture(YmrPatchRecord(2, 0, 1, 3));
    // Layout: controller id, then the tagged output (driver, index), the Art-Net flag byte, then
    // the patch set (tag 0009, count 1) with one tagged record holding slot 2, type 0, start 1,
    // count 3.
    EXPECT_TRUE(sameBytes(hexBytes("00000005 00BE 00000004 0123 01"
                                   "0009 00000001 00FC 00000002 00000000 0001 0003"),
                          savedBytes(artNet)));

    Universe dmx(5, output(Universe::DriverDmx, 2));
    // DMX stores neither a flag nor priorities: id, output, then an empty patch set.
    EXPECT_TRUE(sameBytes(hexBytes("00000005 00BE 00000001 0002 0009 00000000"), savedBytes(dmx)));

    Universe sacn(5, output(Universe::DriverSacn, 2));
    sacn.setSacnUniversePriority(150);
    sacn.setSacnChannelPriority(1, 7);
    const QByteArray bytes = savedBytes(sacn);
    // Priority 0x96 (150), then an array of 512 channel bytes in which channel 1 holds 7.
    const QByteArray head = hexBytes("00000005 00BE 00000010 0002 96 0022 00000200 FF 07 FF");
    EXPECT_TRUE(sameBytes(head, bytes.left(head.size())));
    // Id 4, output tag 2, output 6, priority 1, array header 6, 512 channel bytes, empty patch set
    // 6.
    EXPECT_EQ(4 + 2 + 6 + 1 + 6 + 512 + 6, bytes.size());
}

// An sACN universe as archive version `version` stored it, with every stored channel
// priority 7 (`count` of them).
QByteArray oldSacnUniverse(std::uint16_t version, std::uint32_t count = 512)
{
    // Controller 3, sACN output with index 4, universe priority 120. The priority array appears
    // only from version 25, and the one-record patch set only from 62.
    return binaryBytes([&](OutStream &out) {
        out << std::uint32_t(3);
        writeObject(out, output(Universe::DriverSacn, 4));
        out << std::uint8_t(120);
        if (version >= 25) {
            out.writeStartTag(TAG_array, true);
            out << count;
            for (std::uint32_t i = 0; i < count; ++i)
                out << std::uint8_t(7);
            out.writeEndTag(TAG_array);
        }
        if (version >= 62)
            out << std::set<YmrPatchRecord, YmrPatchRecord::KeyLess>{YmrPatchRecord(9, 0, 0, 1)};
    });
}

struct PriorityCase
{
    std::uint16_t version;
    std::uint32_t count;
    std::uint8_t first;   // priority of channel 0 after loading
    std::uint8_t last;    // of channel 511
    std::size_t pixtures; // patches read
};

TEST(Universe, OldSacnPrioritiesLoadByVersion)
{
    // Version 24 has no array. Versions 25 to 27 read it but keep 255, and from 28 the stored 7s
    // apply. A count of 3 fills channels 0-2 only. With 513, the surplus byte is still consumed,
    // since the patch set after it loads.
    const PriorityCase cases[] = {
        {24, 0, 255, 255, 0},   // not stored yet
        {25, 512, 255, 255, 0}, // stored, but never set up
        {26, 512, 255, 255, 0},
        {27, 512, 255, 255, 0},
        {28, 512, 7, 7, 0},
        {62, 512, 7, 7, 1},
        {CurrentVersion, 3, 7, 255, 1}, // a short table fills the first channels
        {CurrentVersion, 513, 7, 7, 1}, // a long one only the 512
    };
    for (const PriorityCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", count " << c.count);
        Universe loaded;
        loadBytes(loaded, oldSacnUniverse(c.version, c.count), c.version);
        EXPECT_EQ(3u, loaded.controllerId);
        EXPECT_EQ(120, loaded.getSacnUniversePriority());
        EXPECT_EQ(c.first, loaded.getSacnChannelPriorities()[0]);
        EXPECT_EQ(c.last, loaded.getSacnChannelPriorities()[511]);
        EXPECT_EQ(c.pixtures, loaded.getPatchedPixtures().size());
    }
}

TEST(Universe, ADamagedPriorityCountFailsTheLoad)
{
    QByteArray bytes = oldSacnUniverse(CurrentVersion, 2);
    // The count claims far more priorities than the data holds.
    bytes.replace(bytes.indexOf(hexBytes("0022 00000002")), 6, hexBytes("0022 7FFFFFFF"));
    Universe loaded;
    // Drives load directly on a BinaryInStream over the damaged bytes and expects
    // std::runtime_error to escape.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BinaryInStream in;
    in.setBuffer(buffer);
    in.version = CurrentVersion;
    EXPECT_THROW(loaded.load(in), std::runtime_error);
}

TEST(Universe, RoundTripsThroughBothFormatsAndClones)
{
    Universe sacn(4, output(Universe::DriverSacn, 11));
    sacn.setSacnUniversePriority(42);
    sacn.setSacnChannelPriority(300, 3);
    sacn.patchPixture(YmrPatchRecord(1, 2, 3, 4));
    expectSameBytesAfterReloading(sacn);
    // A KiNET universe with a port, alongside the sACN one with priorities and a patch.
    expectSameBytesAfterReloading(Universe(4, output(Universe::DriverKinet, 0x10002, 7)));
}

// ---------------------------------------------------------------------------------------
// Sort order, read from the devices and supplies of the current database

class UniverseSortOrder : public ::testing::Test
{
protected:
    // Opens a project database with the two arrays below. Inside one EditContext it adds a QEN44
    // remote device numbered 3 at position 6 and a KiNET supply numbered 2 at position 9, keeping
    // their ids for the tests.
    UniverseSortOrder() : database(arrays())
    {
        Archive::EditContext edit(database.id);
        auto *device = new RemoteDevice(RDKey(HardwareType_QEN44, 3));
        deviceId = addAt(RemoteDevice::ArrayId, 6, device);
        auto *supply = new KinetPowerSupply;
        supply->number = 2;
        supplyId = addAt(KinetPowerSupply::ArrayId, 9, supply);
        edit.commit();
    }

    static const Archive::ArrayInitialiser *arrays()
    {
        // The table ends at the row whose id is 0xFFFFFFFF.
        static const Archive::ArrayInitialiser rows[] = {
            {20, 0x80000000u, QStringLiteral("remote_device"), 1024},
            {21, 0x80000000u, QStringLiteral("kinet_power_supply"), 10000},
            {0xFFFFFFFFu, 0, QString(), 0},
        };
        return rows;
    }

    ScopedProjectDatabase database;
    std::uint32_t deviceId = 0;
    std::uint32_t supplyId = 0;
};

TEST_F(UniverseSortOrder, ByDeviceSupplyOrIndex)
{
    // QEN DMX sorts by its device: 102 * 256 plus the device number 3. KiNET sorts by supply
    // number times 65536 plus the port. DMX and Art-Net sort by index.
    EXPECT_EQ(102 * 256 + 3, Universe(1, output(Universe::DriverQenDmx, deviceId)).getSortOrder());
    EXPECT_EQ(2 * 65536 + 5,
              Universe(1, output(Universe::DriverKinet, supplyId, 5)).getSortOrder());
    EXPECT_EQ(7, Universe(1, output(Universe::DriverDmx, 7)).getSortOrder());
    EXPECT_EQ(0x7FFF, Universe(1, output(Universe::DriverArtNet, 0x7FFF)).getSortOrder());
    // A universe whose device or supply is gone sorts after all others.
    EXPECT_EQ(INT_MAX, Universe(1, output(Universe::DriverQenDmx, 100)).getSortOrder());
    EXPECT_EQ(INT_MAX, Universe(1, output(Universe::DriverKinet, 100, 1)).getSortOrder());
}

} // namespace
