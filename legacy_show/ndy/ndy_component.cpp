#include "legacy_show/ndy/ndy_component.h"

namespace Zith {

void NDYShowComponent::load(ShowStreamer &s, ShowVector<FontData> *fonts)
{
    const uint16_t v = s.getVersion();
    ndys.load(s, nullptr);
    if (v >= 317) {
        videoResources.load(s, nullptr);
        audioResources.load(s, nullptr);
    }
    if (v >= 203)
        ndyClips.load(s, nullptr);
    if (v >= 205 && v <= 218) {
        if (fonts) {
            fonts->load(s, nullptr);
        } else {
            // Only a caller that breaks the load order gets here; read the block all the same.
            ShowVector<FontData> unused(16, 16);
            unused.load(s, nullptr);
        }
    }
}

} // namespace Zith
