/*
 * Reads the custom web files first, then the web text that follows them.
 */
#include "legacy_show/show/custom_web_interface_component.h"

#include "legacy_show/show/show_streamer.h"

namespace Zith {

void CustomWebInterfaceShowComponent::load(ShowStreamer &s)
{
    loadWebFiles(s, files);
    s.readstring(webText);
}

} // namespace Zith
