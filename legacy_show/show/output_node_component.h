#pragma once

// The controllers (output nodes) of a version-1 show.

#include "legacy_show/show/output_node.h"
#include "legacy_show/show/pending_records.h"
#include "legacy_show/show/show_vector.h"

namespace Zith {

class OutputNodeShowComponent
{
public:
    static constexpr uint32_t nodeSlots = 40;

    OutputNodeShowComponent() : outputNodes(nodeSlots, nodeSlots) {}
    virtual ~OutputNodeShowComponent() = default;

    void load(ShowStreamer &s);

    // The touch-panel controller a lighting controller proxies, 0xFFFFFFFF for none, and back.
    uint32_t getWNBForGRDProxy(uint32_t grdId) const { return proxyTable.getWNBForGRDProxy(grdId); }
    uint32_t getGRDProxyForWNB(uint32_t wnbId) const { return proxyTable.getGRDProxyForWNB(wnbId); }

    ShowVector<OutputNode> outputNodes;
    RDKeyIdMap rdKeyMap;
    ControllerProxyTable proxyTable;
};

} // namespace Zith
