/*
 * Holds the touch-panel controller configurations in a ShowVector of 40 slots and reads them from
 * a stream with no progress handler.
 */
#pragma once

// Touch-panel controller configurations of a version-1 show.

#include "legacy_show/show/pending_records.h"
#include "legacy_show/show/show_vector.h"
#include "legacy_show/show/touch_panel.h"

namespace Zith {

class WNBShowComponent
{
public:
    static constexpr uint32_t configurationSlots = 40;

    WNBShowComponent() : configurations(configurationSlots, configurationSlots) {}
    void load(ShowStreamer &s) { configurations.load(s, nullptr); }

    ShowVector<WNBConfiguration> configurations;
};

} // namespace Zith
