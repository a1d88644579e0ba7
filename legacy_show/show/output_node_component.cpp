/*
 * Reads the nodes, then the proxy pairs from version 384 and the remote-device key map from 394.
 */
#include "legacy_show/show/output_node_component.h"

namespace Zith {

void OutputNodeShowComponent::load(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    outputNodes.load(s, nullptr);
    if (v >= 384)
        proxyTable.load(s);
    if (v >= 394)
        loadRDKeyIdMap(s, rdKeyMap);
}

} // namespace Zith
