#pragma once

// Triggers of a version-1 show.

#include "legacy_show/show/pending_records.h"
#include "legacy_show/show/show_vector.h"

namespace Zith {

class TriggerShowComponent
{
public:
    TriggerShowComponent() : triggers(1024, 1024) {}
    ShowVector<Trigger> triggers;
};

} // namespace Zith
