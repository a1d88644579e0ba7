#pragma once

// Triggers of a version-1 show.

#include "legacy_show/show/show_vector.h"
#include "legacy_show/timeline/trigger.h"

namespace Zith {

class TriggerShowComponent
{
public:
    TriggerShowComponent() : triggers(1024, 1024) {}
    ShowVector<Trigger> triggers;
};

} // namespace Zith
