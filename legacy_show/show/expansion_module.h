#pragma once

// Expansion modules fitted to the controllers of a version-1 installation.

#include "legacy_show/show/showthing.h"

#include <cstdint>
#include <vector>

namespace Zith {

class ShowStreamer;

namespace Hardware {
using ModuleType = uint32_t;
}

class ExpansionModuleConfig
{
public:
    explicit ExpansionModuleConfig(Hardware::ModuleType type = 0);
    // Sets the type and the defaults of its settings.
    void setType(Hardware::ModuleType type);
    void load(ShowStreamer &s);

    Hardware::ModuleType type = 0;
    // Type 1.
    uint16_t portMode = 0;
    uint32_t baudRate = 38400;
    uint32_t dataBits = 8;
    uint32_t stopBits = 1;
    uint32_t parity = 0;
    // Types 3, 4 and 6.
    uint8_t byte1 = 0;
    // Type 3.
    uint16_t value1 = 0;
    uint8_t byte2 = 0;
    bool flag1 = false;
    // Type 5.
    uint32_t value32 = 0;
    bool spare = false; // not stored in files
};

class ExpansionModuleList : public ShowThing
{
public:
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    std::vector<ExpansionModuleConfig> modules;
};

} // namespace Zith
