/*
 * Reads the remote-device block into this component's settings and serial-number maps.
 */
#include "legacy_show/show/qen_component.h"

#include "legacy_show/show/show_streamer.h"

namespace Zith {

void QENShowComponent::load(ShowStreamer &s)
{
    loadRemoteDevices(s, deviceSettings, serialNumbers);
}

} // namespace Zith
