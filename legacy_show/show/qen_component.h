#pragma once

// Settings and serial numbers of the remote devices of a version-1 show.

#include "legacy_show/show/pending_records.h"
#include "legacy_show/show/remote_device.h"

namespace Zith {

class QENShowComponent
{
public:
    virtual ~QENShowComponent() = default;
    void load(ShowStreamer &s);

    RDSettingsMap deviceSettings;
    RDSerialNumberMap serialNumbers;
};

} // namespace Zith
