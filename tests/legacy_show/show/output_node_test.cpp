/*
 * Tests OutputNode loading across file versions. loadNode writes a node with the version-aware
 * writer, reads it back through a byte streamer and can report whether every byte was used. Rows
 * of versions check which blocks and fields each version stores: frame markers, legacy source
 * values, power supplies, universes and aux ids. Other cases check how out-of-range, repeated and
 * oversized input is handled. The proxy table and the remote device key map are loaded and queried
 * the same way.
 */
#include "legacy_show/show/output_node.h"
#include "support/v1_controller_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

using V1Test::NodeValues;
using V1Test::PowerSupplyValues;

namespace {

// When consumedAll is given, it receives whether the streamer reached its end, which shows the
// reader took the whole node for that version.
std::unique_ptr<Zith::OutputNode> loadNode(uint16_t version, const NodeValues &values,
                                           bool *consumedAll = nullptr)
{
    V1Test::ShowBytes b(version);
    V1Test::writeOutputNode(b, values);
    V1Test::StreamerOverBytes s(b);
    auto node = std::make_unique<Zith::OutputNode>();
    node->load(*s, nullptr);
    if (consumedAll)
        *consumedAll = s.atEnd();
    return node;
}

NodeValues lightingNode(uint16_t id)
{
    NodeValues n;
    n.id = id;
    // Sets the node's type byte to 1, which every node test below uses.
    n.spec.typeByte = 1;
    return n;
}

} // namespace

TEST(OutputNode, MarkersFromVersion150)
{
    // The same node with and without its frame: 306 and 307 from version 150 only.
    for (uint16_t v : {149, 150}) {
        V1Test::ShowBytes b(v);
        V1Test::writeOutputNode(b, lightingNode(3));
        const std::string &d = b.data();
        bool framed = d.substr(0, 2) == V1Test::fromHex("32 01")
                      && d.substr(d.size() - 2) == V1Test::fromHex("33 01");
        EXPECT_EQ(v >= 150, framed) << v;
        V1Test::StreamerOverBytes s(b);
        Zith::OutputNode node;
        node.load(*s, nullptr);
        EXPECT_EQ(3, node.getId()) << v;
        EXPECT_TRUE(s.atEnd()) << v;
    }
    // A version-150 node whose start marker is missing fails at the marker.
    V1Test::ShowBytes b(150);
    V1Test::writeOutputNode(b, lightingNode(3));
    V1Test::ShowBytes unframed(150);
    // Drops the first two bytes, which are the 306 start marker, leaving the rest of the
    // version-150 node.
    unframed.raw(b.data().substr(2));
    V1Test::StreamerOverBytes s(unframed);
    Zith::OutputNode node;
    EXPECT_EQ(std::string("Magic number doesn't match 306"),
              V1Test::errorOf([&] { node.load(*s, nullptr); }));
}

TEST(OutputNode, LegacySourceValuesByVersion)
{
    struct Row
    {
        uint16_t version;
        // 64 means the file's list was not used and the default list stayed.
        size_t net2Entries; // entries after the load
        bool net2Legacy;    // entry 3 got the legacy Net2 values
        bool sacnRead;      // the file's sACN map was read
        bool sacnLegacy;    // universe 5 got the legacy priority
    };
    const Row rows[] = {
        {287, 64, false, false, false},
        {300, 6, true, false, false},
        {340, 6, true, true, true},
        {376, 6, false, true, false},
    };
    // Version 287 keeps the 64 default entries and reads no sACN map. Version 300 reads the 6 file
    // entries and writes the legacy driver values into entry 3. Version 340 also reads the sACN
    // map and adds universe 5 at priority 180. Version 376 reads both lists but applies no legacy
    // value.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.version);
        NodeValues n = lightingNode(1);
        // Driver 1 of type 8 points at universe 3, the Net2 entry that gets 71 and 72. Driver 2 of
        // type 32 points at universe 5, the sACN universe that gets priority 180.
        n.spec.driverType1 = 8;
        n.spec.driverUniverse1 = 3;
        n.spec.driverType2 = 32;
        n.spec.driverUniverse2 = 5;
        n.spec.net2Value1 = 71;
        n.spec.net2Value2 = 72;
        n.spec.sacnPriority = 180;
        for (uint32_t i = 0; i < 6; ++i)
            n.net2.push_back({i, i + 100});
        n.sacn = {{1, 90}};
        bool consumedAll = false;
        auto node = loadNode(r.version, n, &consumedAll);
        EXPECT_TRUE(consumedAll);
        ASSERT_EQ(r.net2Entries, node->net2Sources.size());
        // Expected value1: 71 from the legacy driver; otherwise 3 from the file's entry; otherwise
        // 1 from the default list.
        EXPECT_EQ(r.net2Legacy ? 71u : r.net2Entries == 6 ? 3u : 1u, node->net2Sources[3].value1);
        EXPECT_EQ(r.net2Legacy         ? 72u
                  : r.net2Entries == 6 ? 103u
                                       : 10u,
                  node->net2Sources[3].value2);
        EXPECT_EQ(r.sacnRead ? 1u : 0u, node->sacnSources.count(1));
        if (r.sacnRead) {
            EXPECT_EQ(90u, node->sacnSources.at(1).priority);
        }
        EXPECT_EQ(r.sacnLegacy ? 1u : 0u, node->sacnSources.count(5));
        if (r.sacnLegacy) {
            EXPECT_EQ(180u, node->sacnSources.at(5).priority);
        }
    }
}

TEST(OutputNode, LegacyNet2IndexBeyondTheListIsNotWritten)
{
    NodeValues n = lightingNode(1);
    n.spec.driverType1 = 8;
    // Universe 40 is past the end of the two-entry list, so the legacy value must not be written
    // there and the list must not grow.
    n.spec.driverUniverse1 = 40; // the file's list has only two entries
    n.net2 = {{5, 6}, {7, 8}};
    auto node = loadNode(300, n);
    ASSERT_EQ(2u, node->net2Sources.size());
    EXPECT_EQ(5u, node->net2Sources[0].value1);
    EXPECT_EQ(7u, node->net2Sources[1].value1);
}

TEST(OutputNode, Net2CountReplacesTheDefaultList)
{
    NodeValues n = lightingNode(1);
    for (uint32_t i = 0; i < 10; ++i)
        n.net2.push_back({i, i});
    // At 454 the file's count of 10 replaces the 64-entry default list shown for version 287.
    auto node = loadNode(454, n);
    EXPECT_EQ(10u, node->net2Sources.size());
}

TEST(OutputNode, HugeNet2CountIsReadErrorWithoutAllocation)
{
    V1Test::ShowBytes b(454);
    V1Test::writeOutputNode(b, lightingNode(1));
    // Patch the Net2 count (after the aux flag and empty id set) to 0x7FFFFFFF.
    V1Test::ShowBytes spec(454);
    V1Test::writeSpec(spec, lightingNode(1).spec);
    // The offset includes the spec's own written length, so it follows any change to writeSpec;
    // the first two bytes are the 306 marker.
    const size_t countOffset = 2 + 2 + spec.size() + 1 + 4;
    std::string d = b.data();
    // ff ff ff 7f is 0x7FFFFFFF in little-endian order.
    d.replace(countOffset, 4, V1Test::fromHex("ff ff ff 7f"));
    V1Test::ShowBytes patched(454);
    patched.raw(d);
    V1Test::StreamerOverBytes s(patched);
    Zith::OutputNode node;
    EXPECT_EQ(std::string("Error reading/writing from file"),
              V1Test::errorOf([&] { node.load(*s, nullptr); }));
}

TEST(OutputNode, PowerSupplyUserNumbersByVersion)
{
    struct Row
    {
        uint16_t version;
        bool stored;
    };
    // User number, name and second text are stored from 171 to 199 and again from 218; they are
    // absent at 170 and below and from 200 to 217.
    const Row rows[] = {{154, false}, {170, false}, {171, true}, {199, true}, {200, false},
                        {210, false}, {217, false}, {218, true}, {454, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.version);
        NodeValues n = lightingNode(0);
        PowerSupplyValues p;
        p.id = 4;
        p.type = 3;
        p.ipAddress = 0x0A000105u;
        p.userNumber = 77;
        p.name = "supply";
        p.secondText = "second";
        n.supplies = {p};
        bool consumedAll = false;
        auto node = loadNode(r.version, n, &consumedAll);
        EXPECT_TRUE(consumedAll);
        // Type and IP address are read in every version listed.
        ASSERT_TRUE(node->kinetPowerSupplies.exists(4));
        const Zith::KiNETPowerSupply &supply = node->kinetPowerSupplies[4];
        EXPECT_EQ(3u, supply.type);
        EXPECT_EQ(0x0A000105u, supply.ipAddress);
        // Without stored numbers the supply reads back 5 instead of 77, and empty texts.
        EXPECT_EQ(r.stored ? 77u : 5u, supply.userNumber);
        EXPECT_EQ(r.stored ? std::string("supply") : std::string(), supply.name.toStdString());
        EXPECT_EQ(r.stored ? std::string("second") : std::string(),
                  supply.secondText.toStdString());
    }
}

TEST(OutputNode, BlocksByVersion)
{
    NodeValues n = lightingNode(2);
    n.supplies = {PowerSupplyValues()};
    n.universes = {{7, {0x0105, 9}}};
    // At 153 no power supply block is read; by 393 it is, but universes come only from 394 and the
    // aux fields only from 427.
    auto v153 = loadNode(153, n);
    EXPECT_EQ(0u, v153->kinetPowerSupplies.count());
    auto v393 = loadNode(393, n);
    EXPECT_EQ(1u, v393->kinetPowerSupplies.count());
    EXPECT_EQ(0u, v393->qenDmxUniverses.count());
    auto v394 = loadNode(394, n);
    ASSERT_TRUE(v394->qenDmxUniverses.exists(7));
    EXPECT_EQ(5, v394->qenDmxUniverses[7].type);
    EXPECT_EQ(9, v394->qenDmxUniverses[7].index);
    n.auxFlag = true;
    // The repeated 9 collapses, since auxIds is a std::set.
    n.auxIds = {9, 3, 9};
    auto v427 = loadNode(427, n);
    EXPECT_TRUE(v427->auxFlag);
    EXPECT_EQ((std::set<uint32_t>{3, 9}), v427->auxIds);
    auto v426 = loadNode(426, n);
    EXPECT_FALSE(v426->auxFlag);
}

TEST(OutputNode, OutOfRangeAndRepeatedIdsAreDropped)
{
    NodeValues n = lightingNode(2);
    PowerSupplyValues a, b, c;
    a.id = 1;
    a.type = 1;
    b.id = 1; // repeated: the first read stays
    b.type = 2;
    c.id = 1024;
    n.supplies = {a, b, c};
    n.universes = {{63, {1, 1}}, {64, {1, 2}}};
    // Of the supplies, the first id 1 stays, its repeat is dropped and id 1024 is out of range; of
    // the universes, 63 is kept and 64 is dropped.
    auto node = loadNode(454, n);
    EXPECT_EQ(1u, node->kinetPowerSupplies.count());
    EXPECT_EQ(1u, node->kinetPowerSupplies[1].type);
    EXPECT_EQ(1u, node->qenDmxUniverses.count());
    EXPECT_TRUE(node->qenDmxUniverses.exists(63));

    // Nodes: id 40 is beyond the component's 40 slots.
    Zith::ShowVector<Zith::OutputNode> nodes(40, 40);
    V1Test::ShowBytes bytes(454);
    bytes.u16(3);
    V1Test::writeOutputNode(bytes, lightingNode(39));
    V1Test::writeOutputNode(bytes, lightingNode(40));
    V1Test::writeOutputNode(bytes, lightingNode(39));
    V1Test::StreamerOverBytes s(bytes);
    nodes.load(*s, nullptr);
    EXPECT_EQ(1u, nodes.count());
    EXPECT_TRUE(nodes.exists(39));
    EXPECT_TRUE(s.atEnd());
}

TEST(OutputNode, ProxyLookupsBothWays)
{
    Zith::ControllerProxyTable empty;
    // A missing lookup in either direction returns 0xFFFFFFFF.
    EXPECT_EQ(0xFFFFFFFFu, empty.getWNBForGRDProxy(7));
    EXPECT_EQ(0xFFFFFFFFu, empty.getGRDProxyForWNB(5));

    V1Test::ShowBytes b(454);
    // Count 3, then three pairs: (5, 7), (6, 7) and (5, 8). The first word is the WNB and the
    // second the GRD proxy, as the lookups below show.
    b.u16(3).u32(5).u32(7).u32(6).u32(7).u32(5).u32(8);
    V1Test::StreamerOverBytes s(b);
    Zith::ControllerProxyTable table;
    table.load(*s);
    // Only (5, 7) stays: (6, 7) repeats proxy 7 and (5, 8) repeats WNB 5, so a later pair that
    // repeats either side is dropped.
    EXPECT_EQ(1u, table.size());
    EXPECT_EQ(5u, table.getWNBForGRDProxy(7));
    EXPECT_EQ(7u, table.getGRDProxyForWNB(5));
    EXPECT_EQ(0xFFFFFFFFu, table.getGRDProxyForWNB(6));
    EXPECT_EQ(0xFFFFFFFFu, table.getWNBForGRDProxy(8));
    // Lookups run one way only: 5 is a WNB, so asking for it as a GRD proxy finds nothing.
    EXPECT_EQ(0xFFFFFFFFu, table.getWNBForGRDProxy(5));
}

TEST(OutputNode, RemoteDeviceKeyMap)
{
    V1Test::ShowBytes b(454);
    b.count(3);
    V1Test::writeRDKey(b, {5, 1});
    b.u32(10);
    V1Test::writeRDKey(b, {6, 1}); // the same device as (5, 1)
    b.u32(11);
    V1Test::writeRDKey(b, {2, 0});
    b.u32(12);
    V1Test::StreamerOverBytes s(b);
    Zith::RDKeyIdMap map;
    Zith::loadRDKeyIdMap(*s, map);
    ASSERT_EQ(2u, map.size());
    // The second key counts as the same device and its value 11 replaces the earlier 10, so in
    // this map a later entry wins, unlike the power supplies, where the first stays.
    EXPECT_EQ(11u, (map[Zith::RDKey(5, 1)]));
    EXPECT_EQ(12u, (map[Zith::RDKey(2, 0)]));
}
