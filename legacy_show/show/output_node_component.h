#pragma once

// The controllers (output nodes) of a version-1 show.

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

    ShowVector<OutputNode> outputNodes;
};

} // namespace Zith
