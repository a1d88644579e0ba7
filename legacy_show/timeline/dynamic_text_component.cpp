#include "legacy_show/timeline/dynamic_text_component.h"

namespace Zith {

namespace {

// Formats of versions 362 to 388 could carry junk before the real format; keep the text from
// the last match of the chain on.
void trimFormat(std::string &s, const std::string &pattern)
{
    size_t pos = 0;
    while (pos < s.size()) {
        size_t found = s.find_first_of(pattern, pos);
        if (found == std::string::npos)
            break;
        pos = found + pattern.size();
    }
    if (pos > pattern.size())
        s.erase(0, std::min(s.size(), pos - pattern.size()));
}

} // namespace

void DynamicTextShowComponent::load(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    fonts.load(s, nullptr);
    if (v >= 222)
        textSlots.load(s, nullptr);
    textPresets.load(s, nullptr);
    if (v >= 221)
        requireNoEntries(s.readCount(), "font usage");
    timeFormat = "%X";
    dateFormat = "%x";
    if (v >= 222) {
        requireNoEntries(s.readCount(), "text slot usage");
        if (v >= 362) {
            s.readstring(timeFormat);
            s.readstring(dateFormat);
            if (v <= 388) {
                trimFormat(timeFormat, "%X");
                trimFormat(dateFormat, "%x");
            }
        }
    }
}

} // namespace Zith
