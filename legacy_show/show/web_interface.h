#pragma once

// Custom web-interface files of a version-1 show: named blocks of bytes that the controllers
// serve. Nothing here interprets them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Zith {

class ShowStreamer;

struct WebFile
{
    std::vector<uint8_t> bytes;
};

ShowStreamer &operator>>(ShowStreamer &s, WebFile &file);
ShowStreamer &operator<<(ShowStreamer &s, const WebFile &file);

// By file name, compared byte by byte (letter case counts).
using WebFileMap = std::map<std::string, WebFile>;

// A count, then per file its name and its bytes; a repeated name keeps the bytes read last.
void loadWebFiles(ShowStreamer &s, WebFileMap &files);

} // namespace Zith
