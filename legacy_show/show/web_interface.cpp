#include "legacy_show/show/web_interface.h"

#include "legacy_show/show/show_streamer.h"

namespace Zith {

ShowStreamer &operator>>(ShowStreamer &s, WebFile &file)
{
    uint32_t n = s.readU32();
    // The length comes from the file; it is checked before the file's room is reserved.
    s.checkFits(n, 1);
    file.bytes.resize(n);
    if (n)
        s.readBytes(file.bytes.data(), n);
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const WebFile &file)
{
    s.writeU32(static_cast<uint32_t>(file.bytes.size()));
    if (!file.bytes.empty())
        s.writeBytes(file.bytes.data(), file.bytes.size());
    return s;
}

void loadWebFiles(ShowStreamer &s, WebFileMap &files)
{
    // Each file takes at least a name count and a 32-bit length.
    uint32_t n = s.readCheckedCount((s.getVersion() <= 97 ? 2 : 4) + 4);
    for (uint32_t i = 0; i < n; ++i) {
        std::string name;
        s.readstring(name);
        s >> files[name];
    }
}

} // namespace Zith
