#pragma once

// Output nodes: the controllers of a version-1 installation, with their KiNET power supplies
// and the remote-device universes they drive.

#include "legacy_show/show/controller_spec.h"
#include "legacy_show/show/remote_device.h"
#include "legacy_show/show/show_vector.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace Zith {

class KiNETPowerSupply : public sortvector_el
{
public:
    // The block load passes no type; the record read gives it.
    explicit KiNETPowerSupply(uint32_t type = 0xFFFFFFFFu) : type(type) {}

    // The record of a node's power-supply block; the progress reporter is not used.
    void load(ShowStreamer &s, ProgressHandler *progress);

    uint32_t type;                    // index into the KiNET power-supply names
    uint32_t ipAddress = 0x0A000000u; // 10.0.0.0, most significant byte first in value order
    uint32_t userNumber = 0;
    Utf8String name;
    Utf8String secondText;
};

ShowStreamer &operator>>(ShowStreamer &s, KiNETPowerSupply &supply);
ShowStreamer &operator<<(ShowStreamer &s, const KiNETPowerSupply &supply);

// A DMX universe of a node formed by the output of a remote device.
class QENDMXUniverseKey : public sortvector_el, public RDKey
{
public:
    QENDMXUniverseKey() : RDKey(9, 0) {}
    void load(ShowStreamer &s, ProgressHandler *progress);
};

ShowStreamer &operator>>(ShowStreamer &s, QENDMXUniverseKey &key);

class OutputNode : public ShowThing
{
public:
    struct Net2SourceParameters
    {
        uint32_t value1 = 1;
        uint32_t value2 = 10;
    };
    struct SACNSourceParameters
    {
        uint32_t priority = 100;
    };

    static constexpr uint32_t net2SourceCount = 64;
    static constexpr uint32_t powerSupplySlots = 1024;
    static constexpr uint32_t universeSlots = 64;

    OutputNode();
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    OutputNodeSpec spec;
    bool auxFlag = false;
    std::set<uint32_t> auxIds;
    std::vector<Net2SourceParameters> net2Sources;
    std::map<uint32_t, SACNSourceParameters> sacnSources; // by sACN universe, counted from 1
    ShowVector<KiNETPowerSupply> kinetPowerSupplies;
    ShowVector<QENDMXUniverseKey> qenDmxUniverses;
};

ShowStreamer &operator>>(ShowStreamer &s, OutputNode::Net2SourceParameters &p);
ShowStreamer &operator>>(ShowStreamer &s, OutputNode::SACNSourceParameters &p);

// Which touch-panel controller is proxied by which lighting controller: one to one, searchable
// by either member.
class ControllerProxyTable
{
public:
    static constexpr uint32_t none = 0xFFFFFFFFu;

    // False (and nothing changes) when either id is already paired.
    bool insert(uint32_t wnbId, uint32_t grdId);
    uint32_t getWNBForGRDProxy(uint32_t grdId) const;
    uint32_t getGRDProxyForWNB(uint32_t wnbId) const;
    size_t size() const { return m_grdByWnb.size(); }
    void clear();
    // A u16 count, then per entry the touch-panel controller id and the controller id.
    void load(ShowStreamer &s);

private:
    std::map<uint32_t, uint32_t> m_grdByWnb;
    std::map<uint32_t, uint32_t> m_wnbByGrd;
};

// A count, then per entry a remote-device key and a value; an equal key replaces the value.
void loadRDKeyIdMap(ShowStreamer &s, RDKeyIdMap &map);

} // namespace Zith
