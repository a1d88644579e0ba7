#pragma once

// Collects the log lines written while it lives, with their levels.

#include "frelm_core/logging.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace V1Test {

class CapturedLog
{
public:
    CapturedLog() { Logging::installLogCallback(&CapturedLog::collect, this); }
    ~CapturedLog() { Logging::removeLogCallback(&CapturedLog::collect); }
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    // The lines of one level, without their final line feed.
    std::vector<std::string> at(uint32_t level) const
    {
        std::vector<std::string> lines;
        for (const auto &line : m_lines)
            if (line.first == level)
                lines.push_back(line.second);
        return lines;
    }

private:
    static void collect(uint32_t level, long, const char *text, void *self)
    {
        std::string line(text);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        static_cast<CapturedLog *>(self)->m_lines.emplace_back(level, line);
    }
    std::vector<std::pair<uint32_t, std::string>> m_lines;
};

} // namespace V1Test
