#include "legacy_show/show/expansion_module.h"

#include "legacy_show/show/show_streamer.h"

namespace Zith {

ExpansionModuleConfig::ExpansionModuleConfig(Hardware::ModuleType t)
{
    setType(t);
}

void ExpansionModuleConfig::setType(Hardware::ModuleType t)
{
    type = t;
    spare = false;
    switch (t) {
    case 1:
        portMode = 0;
        baudRate = 38400;
        dataBits = 8;
        stopBits = 1;
        parity = 0;
        break;
    case 3:
        byte1 = 255;
        value1 = 50;
        byte2 = 5;
        flag1 = true;
        break;
    case 4: byte1 = 255; break;
    case 5: value32 = 0xFFFFFFFFu; break;
    case 6: byte1 = 0; break;
    default: break;
    }
}

void ExpansionModuleConfig::load(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    if (v >= 30) { // the record repeats its type from version 30
        Hardware::ModuleType stored = s.readU16();
        if (stored != type)
            setType(stored);
    }
    switch (type) {
    case 1:
        if (v < 30)
            break; // the serial module stored nothing before version 30
        portMode = s.readU16();
        baudRate = s.readU32();
        if (v < 316 && baudRate < 2401)
            baudRate = 2400; // the slowest rate the modules support
        dataBits = s.readU16();
        if (dataBits == 9)
            dataBits = 8;
        stopBits = s.readU16();
        parity = s.readU16();
        break;
    case 3:
        if (v >= 79)
            byte1 = s.readU8();
        value1 = s.readU16();
        byte2 = v >= 356 ? s.readU8() : 5;
        // Stored from 170, except by the separate line of releases 200 to 214.
        if (v >= 170 && !(v >= 200 && v <= 214))
            flag1 = s.readBool();
        else
            flag1 = true;
        break;
    case 4:
    case 6: byte1 = s.readU8(); break;
    case 5: value32 = s.readU32(); break;
    default: break;
    }
}

void ExpansionModuleList::load(ShowStreamer &s, ProgressHandler *)
{
    const uint16_t v = s.getVersion();
    setId(s.readU16());
    modules.clear();
    if (v <= 12) {
        s.skip(17); // the first files kept a fixed module block that nothing reads
        return;
    }
    // Every module takes at least its type word.
    uint32_t n = s.readCheckedU16Count(2);
    modules.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        ExpansionModuleConfig config(s.readU16());
        config.load(s);
        modules.push_back(config);
    }
}

} // namespace Zith
