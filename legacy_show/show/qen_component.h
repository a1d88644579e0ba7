#pragma once

// Settings and serial numbers of the remote devices of a version-1 show.

#include "legacy_show/show/pending_records.h"

namespace Zith {

class QENShowComponent
{
public:
    virtual ~QENShowComponent() = default;
    void load(ShowStreamer &s);
};

} // namespace Zith
