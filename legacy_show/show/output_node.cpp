/*
 * Reads a controller (output node) record from a version-1 show stream, with its KiNET
 * power-supply and remote-device-universe blocks. It also keeps the one-to-one proxy pairs between
 * touch-panel and lighting controllers. Each part is present only from the file version that added
 * it, so every reader first takes the version from the streamer and leaves defaults for what that
 * version lacks. OutputNode::load carries values that older files kept in the node spec record
 * into the per-source lists. ControllerProxyTable holds two maps that insert keeps in step.
 */
#include "legacy_show/show/output_node.h"

#include "legacy_show/show/show_streamer.h"

namespace Zith {

namespace {
// Below these versions the power-supply record had no user number or texts; 200 to 217 were a
// separate line of releases that never stored them.
bool storesSupplyUserNumber(uint16_t v)
{
    // Versions 171 to 199 and 218 upward store the fields; 170 or 205 do not.
    return v >= 171 && !(v >= 200 && v <= 217);
}
} // namespace

ShowStreamer &operator>>(ShowStreamer &s, KiNETPowerSupply &p)
{
    const uint16_t v = s.getVersion();
    p.setId(s.readU16());
    p.type = s.readU32();
    p.ipAddress = s.readU32();
    if (storesSupplyUserNumber(v)) {
        p.userNumber = s.readU32();
        s.readutf8string(p.name);
        s.readutf8string(p.secondText);
    } else {
        // Older files get a user number of id + 1, so the supply with id 0 shows as number 1.
        p.userNumber = p.getId() + 1u;
    }
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const KiNETPowerSupply &p)
{
    s.writeU16(p.getId());
    s.writeU32(p.type);
    s.writeU32(p.ipAddress);
    s.writeU32(p.userNumber);
    s.writeutf8string(p.name);
    s.writeutf8string(p.secondText);
    return s;
}

void KiNETPowerSupply::load(ShowStreamer &s, ProgressHandler *)
{
    s >> *this;
}

ShowStreamer &operator>>(ShowStreamer &s, QENDMXUniverseKey &key)
{
    key.setId(s.readU16());
    s >> static_cast<RDKey &>(key);
    return s;
}

void QENDMXUniverseKey::load(ShowStreamer &s, ProgressHandler *)
{
    s >> *this;
}

ShowStreamer &operator>>(ShowStreamer &s, OutputNode::Net2SourceParameters &p)
{
    p.value1 = s.readU32();
    p.value2 = s.readU32();
    return s;
}

ShowStreamer &operator>>(ShowStreamer &s, OutputNode::SACNSourceParameters &p)
{
    p.priority = s.readU32();
    return s;
}

OutputNode::OutputNode()
    : spec(Hardware::NoHardware),
      net2Sources(net2SourceCount),
      kinetPowerSupplies(powerSupplySlots, powerSupplySlots),
      qenDmxUniverses(universeSlots, universeSlots)
{}

void OutputNode::load(ShowStreamer &s, ProgressHandler *)
{
    const uint16_t v = s.getVersion();
    if (v >= 150) // nodes are framed from version 150
        s.checkReadMagic(OUTPUTNODE_START);
    setId(s.readU16());

    // 64 and 63999 mean no driver. If spec.load leaves them unchanged, the carry-over steps below
    // treat them as absent.
    OutputNodeSpec::LegacyStreamedData legacy;
    legacy.net2Index1 = legacy.net2Index2 = 64;
    legacy.sacnUniverse1 = legacy.sacnUniverse2 = 63999;
    spec.load(s, legacy);

    if (v >= 427) {
        auxFlag = s.readBool();
        // The argument is the size of one entry, here 4 bytes for each u32 id.
        uint32_t n = s.readCheckedCount(4);
        auxIds.clear();
        for (uint32_t i = 0; i < n; ++i)
            auxIds.insert(s.readU32());
    } else {
        auxFlag = false;
        auxIds.clear();
    }

    if (v >= 288) { // Net2 sources from version 288
        uint32_t n = s.readCheckedCount(8);
        // After resize the list holds exactly n entries, and each one is then overwritten from the
        // stream. The 64 defaults made by the constructor survive only for files before 288.
        net2Sources.resize(n);
        for (Net2SourceParameters &p : net2Sources)
            s >> p;
        if (v <= 375) {
            // Until 376 the node spec record kept the values of the two Net2 drivers; an index the
            // file's list does not reach has no entry to receive them.
            for (uint16_t index : {legacy.net2Index1, legacy.net2Index2}) {
                // With a legacy index of 3 and a file list of 64 entries, entry 3 takes the stored
                // pair; an index of 70 is dropped.
                if (index != 64 && index < net2Sources.size()) {
                    net2Sources[index].value1 = legacy.net2Value1;
                    net2Sources[index].value2 = legacy.net2Value2;
                }
            }
        }
    }

    if (v >= 305) { // sACN sources from version 305
        uint32_t n = s.readCheckedCount(8);
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t universe = s.readU32();
            // operator[] creates the entry for a new universe. A universe that appears twice keeps
            // the last priority read.
            sacnSources[universe].priority = s.readU32();
        }
        if (v <= 375) {
            for (uint16_t universe : {legacy.sacnUniverse1, legacy.sacnUniverse2}) {
                // Both legacy universes share one stored priority, and it overrides any value just
                // read from the list for the same universe.
                if (universe != 63999)
                    sacnSources[universe].priority = legacy.sacnPriority;
            }
        }
    }

    // These blocks follow the sources, in this order, inside the node's start and end markers.
    if (v >= 154) // power supplies from version 154
        kinetPowerSupplies.load(s, nullptr);
    if (v >= 394) // remote-device universes from version 394
        qenDmxUniverses.load(s, nullptr);

    if (v >= 150)
        s.checkReadMagic(OUTPUTNODE_END);
}

bool ControllerProxyTable::insert(uint32_t wnbId, uint32_t grdId)
{
    // Checking both maps before adding keeps them mirror images, so each id has at most one
    // partner on either side.
    if (m_grdByWnb.count(wnbId) || m_wnbByGrd.count(grdId))
        return false;
    m_grdByWnb.emplace(wnbId, grdId);
    m_wnbByGrd.emplace(grdId, wnbId);
    return true;
}

uint32_t ControllerProxyTable::getWNBForGRDProxy(uint32_t grdId) const
{
    auto it = m_wnbByGrd.find(grdId);
    return it == m_wnbByGrd.end() ? none : it->second;
}

uint32_t ControllerProxyTable::getGRDProxyForWNB(uint32_t wnbId) const
{
    auto it = m_grdByWnb.find(wnbId);
    return it == m_grdByWnb.end() ? none : it->second;
}

void ControllerProxyTable::clear()
{
    m_grdByWnb.clear();
    m_wnbByGrd.clear();
}

void ControllerProxyTable::load(ShowStreamer &s)
{
    // The count is a u16, with 8 bytes for each pair.
    uint32_t n = s.readCheckedU16Count(8);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t wnbId = s.readU32();
        uint32_t grdId = s.readU32();
        insert(wnbId, grdId); // a repeated id keeps the entry read first
    }
}

void loadRDKeyIdMap(ShowStreamer &s, RDKeyIdMap &map)
{
    uint32_t n = s.readCheckedCount(7);
    for (uint32_t i = 0; i < n; ++i) {
        RDKey key;
        s >> key;
        uint32_t value = s.readU32();
        map[key] = value;
    }
}

} // namespace Zith
