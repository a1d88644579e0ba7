#pragma once

// Collects the error lines (level 130) written while it lives, with their line feeds, for the
// tests of version-1 records that report what they drop.

#include "frelm_core/logging.h"

#include <cstdint>
#include <string>
#include <vector>

namespace V1Test {

struct LogLines
{
    LogLines() { Logging::installLogCallback(&LogLines::collect, this); }
    ~LogLines() { Logging::removeLogCallback(&LogLines::collect); }
    static void collect(uint32_t level, long, const char *text, void *user)
    {
        if (level == LogLevel::Error)
            static_cast<LogLines *>(user)->lines.push_back(text);
    }
    std::vector<std::string> lines;
};

} // namespace V1Test
