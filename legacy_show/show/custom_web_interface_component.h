#pragma once

// Custom web-interface files of a version-1 show, and its web text.

#include "legacy_show/show/pending_records.h"
#include "legacy_show/show/web_interface.h"

#include <string>

namespace Zith {

class CustomWebInterfaceShowComponent
{
public:
    void load(ShowStreamer &s);

    WebFileMap files;
    std::string webText;
};

} // namespace Zith
