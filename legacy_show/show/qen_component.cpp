#include "legacy_show/show/qen_component.h"

#include "legacy_show/show/show_streamer.h"

namespace Zith {

void QENShowComponent::load(ShowStreamer &s)
{
    requireNoEntries(s.readCount(), "remote-device settings");
    if (s.getVersion() >= 93)
        requireNoEntries(s.readCount(), "remote-device serial number");
}

} // namespace Zith
