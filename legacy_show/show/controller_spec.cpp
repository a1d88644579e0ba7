/*
 * Reads one output node's settings from a show file and resets them when the node's hardware type
 * changes. load reads a common part whose fields appear, move and vanish with the file version,
 * and takes the hardware type from a stored byte. It then hands over to one family block reader
 * chosen by that type. Files older than version 150 end early and get fixed values from
 * applyOldFileTail. Output driver values of versions 225 to 375 are passed back through
 * LegacyStreamedData, while setType keeps IP and GPIO settings across a change of family and
 * rebuilds the rest.
 */
#include "legacy_show/show/controller_spec.h"

#include "legacy_show/show/show_streamer.h"

namespace Zith {

using namespace Hardware;

namespace {

// The upper bound is applied first. For the three callers below, low is under high, so 300 baud
// becomes 2400 and 230400 becomes 115200.
uint32_t clampValue(uint32_t v, uint32_t low, uint32_t high)
{
    if (v > high)
        v = high;
    if (v < low)
        v = low;
    return v;
}

// Serial-port values of a file are forced into what the ports support.
uint32_t clampBaudRate(uint32_t v)
{
    return clampValue(v, 2400, 115200);
}
uint32_t clampDataBits(uint32_t v)
{
    return clampValue(v, 5, 8);
}
uint32_t clampStopBits(uint32_t v)
{
    return clampValue(v, 1, 2);
}

// Output driver type numbers, compared with the two driver types stored in the version 225 to 375
// lighting block.
constexpr uint16_t driverNet2 = 8;
constexpr uint16_t driverSACN = 32;

} // namespace

OutputNodeSpec::OutputNodeSpec(HardwareType type)
{
    setType(type);
}

void OutputNodeSpec::setType(HardwareType t)
{
    // The type is stored before anything else, so a similar type returns with every other setting,
    // specWord included, untouched.
    const HardwareType o = hardwareType;
    hardwareType = t;
    if (isSimilarType(o, t))
        return;

    // IP alias values and the startup GPIO check survive a move out of the lighting or WNB family.
    // Coming from any other family they start as false and zero, and the input ports are reset
    // instead.
    bool keptAlias = false;
    bool keptGpio = false;
    uint32_t keptAddress = 0, keptMask = 0, keptValue3 = 0;
    if (isLightingController(o)) {
        keptAlias = lighting.ipAliasEnabled;
        keptGpio = lighting.gpioCheckAtStartup;
        keptAddress = lighting.ipAddress;
        keptMask = lighting.subnetMask;
        keptValue3 = lighting.ipValue3;
    } else if (isWNB(o)) {
        keptAlias = wnb.ipAliasEnabled;
        keptGpio = wnb.gpioCheckAtStartup;
        keptAddress = wnb.ipAddress;
        keptMask = wnb.subnetMask;
        keptValue3 = wnb.ipValue3;
    } else {
        for (InputPortConfig &port : inputPorts)
            port = InputPortConfig();
    }
    // DMX input is cleared on every change of family.
    dmxInSource = 0;
    dmxInUniverse = 0xFFFF;

    if (isLightingController(t)) {
        lighting.dmxRefresh = 0;
        lighting.serialMode = 1;
        // The GPIO check and MIDI bus are only set when coming from outside the lighting family;
        // between two lighting types they keep their values.
        if (!isLightingController(o)) {
            lighting.gpioCheckAtStartup = keptGpio;
            lighting.midiInMtcBus = 255;
        }
        lighting.ipAliasEnabled = keptAlias;
        lighting.ipAddress = keptAddress;
        lighting.subnetMask = keptMask;
        lighting.ipValue3 = keptValue3;
        lighting.edmxThru1Source = 0;
        lighting.edmxThru2Source = 0;
        lighting.edmxThru1Universe = 0xFFFF;
        lighting.edmxThru2Universe = 0xFFFF;
        lighting.edmxThruLossTimeout = 0;
        // Leaving an NDY type sets the byte setting back to 64, both here and for X.
        if (isNDY(o))
            byteSetting = 64;
        // Tesker family 2 gets 1024 channels; family 1 and every other lighting type get 512.
        if (isTesker(t, 1))
            channelCapacity = 512;
        else if (isTesker(t, 2))
            channelCapacity = 1024;
        else
            channelCapacity = 512;
    } else if (isWNB(t)) {
        // WNB starts from defaults except for the kept IP and GPIO values.
        WNBSettings fresh;
        fresh.ipAliasEnabled = keptAlias;
        fresh.ipAddress = keptAddress;
        fresh.subnetMask = keptMask;
        fresh.ipValue3 = keptValue3;
        fresh.gpioCheckAtStartup = keptGpio;
        wnb = fresh;
        channelCapacity = 512;
    } else if (isNDY(t)) {
        // Between two NDY types the NDY settings stay.
        if (!isNDY(o))
            ndy = NDYSettings();
    } else if (isX(t)) {
        // X controllers take no port settings over from another family.
        for (InputPortConfig &port : inputPorts)
            port = InputPortConfig();
        x = XSettings();
        if (isNDY(o))
            byteSetting = 64;
        channelCapacity = 10240;
    } else if (t == Panel13) {
        // Panel13 gets the largest 32-bit capacity. NDY and any type outside these branches keep
        // the capacity they had.
        channelCapacity = 0xFFFFFFFFu;
    }
    // specWord is cleared on every change that is not between similar types.
    specWord = 0;
}

void OutputNodeSpec::loadInputPorts(ShowStreamer &s)
{
    // Three bytes per port: type and the two thresholds.
    for (InputPortConfig &port : inputPorts) {
        port.portType = s.readU8();
        port.lowThreshold = s.readU8();
        port.highThreshold = s.readU8();
    }
}

void OutputNodeSpec::load(ShowStreamer &s, LegacyStreamedData &legacy)
{
    const uint16_t v = s.getVersion();

    number = s.readU16();
    s.readutf8string(name);
    const uint8_t h = s.readU8();
    // Files up to version 13 carry four bytes here instead of the serial number string.
    if (v <= 13)
        s.skip(4); // a field of the first files, never used
    else
        s.readstring(serialNumber);

    // Before version 16, any non-zero byte means GRD2. Up to 159 and in 200 to 208, a byte above
    // 14 becomes NoHardware, so byte 20 in a version 205 file gives NoHardware. Otherwise the byte
    // is taken as stored.
    if (v < 16)
        hardwareType = h ? GRD2 : GRD1; // the first files knew only two controllers
    else if (v < 160 || (v >= 200 && v <= 208))
        hardwareType = h <= 14 ? static_cast<HardwareType>(h) : NoHardware;
    else
        hardwareType = static_cast<HardwareType>(h);

    if (v >= 118 && v <= 149) {
        // The refresh setting sat before the serial port until version 150.
        uint8_t refresh = s.readU8();
        // These files end before any family block, so the refresh is placed here in the block of
        // the type's family.
        if (isX(hardwareType))
            x.dmxRefresh = refresh;
        else if (isWNB(hardwareType))
            wnb.dmxRefresh = refresh;
        else
            lighting.dmxRefresh = refresh;
    }

    if (v <= 12) {
        byteSetting = 64; // no serial port settings before version 13
    } else {
        // Stored serial values are clamped, not rejected.
        baudRate = clampBaudRate(s.readU32());
        dataBits = clampDataBits(s.readU16());
        stopBits = clampStopBits(s.readU16());
        parity = s.readU16();
        // Up to version 149, the MIDI bus (from 53) and the startup GPIO check sat in the common
        // part and go to the lighting settings whatever the type.
        if (v <= 149) {
            if (v >= 53)
                lighting.midiInMtcBus = s.readU8();
            lighting.gpioCheckAtStartup = s.readBool();
        }
        // byteSetting is stored only from 289. Older files get 64 here, which an X block of
        // version 288 or older overwrites later.
        byteSetting = v >= 289 ? s.readU8() : 64;
    }

    // Up to version 60 the flag is absent and taken as true.
    if (v <= 60) {
        flagSetting = true;
        applyOldFileTail();
        return;
    }
    flagSetting = s.readBool();
    // projectValue sits between the flag and serialExtra from version 415.
    if (v >= 415)
        projectValue = s.readU32();
    // Files older than 150 stop before specWord and read no family block. applyOldFileTail
    // supplies their capacity, serial mode and cleared IP values.
    if (v < 104) {
        applyOldFileTail();
        return;
    }
    serialExtra = s.readU32();
    if (v < 150) {
        applyOldFileTail();
        return;
    }
    specWord = s.readU32();

    if (v < 160 || (v >= 200 && v <= 208)) {
        // The capacity followed from the type until it was stored.
        if (hardwareType == X1)
            channelCapacity = 0xFFFFFFFFu;
        else if (hardwareType == GRD2)
            channelCapacity = 1024;
        else if (hardwareType == GRD1)
            channelCapacity = 512;
        // Other types keep their capacity; these files have no DMX input fields.
        dmxInSource = 0;
        dmxInUniverse = 0xFFFF;
    } else {
        // From 160, except 200 to 208, the capacity is stored.
        channelCapacity = s.readU32();
        if (v >= 426) { // DMX input source from version 426
            dmxInSource = s.readU8();
            dmxInUniverse = s.readU16();
        } else {
            dmxInSource = 0;
            dmxInUniverse = 0xFFFF;
        }
    }

    if (v >= 450) {
        loadInputPorts(s); // the ports left the family blocks at version 450
    } else {
        for (InputPortConfig &port : inputPorts)
            port = InputPortConfig();
    }

    // The family block is picked from the type just read, and setType is not called, so other
    // families' settings stay as they were; a type of no family reads nothing more.
    if (isLightingController(hardwareType))
        loadLighting(s, legacy);
    else if (isX(hardwareType))
        loadX(s);
    else if (isNDY(hardwareType))
        loadNDY(s);
    else if (isWNB(hardwareType))
        loadWNB(s);
}

void OutputNodeSpec::loadLighting(ShowStreamer &s, LegacyStreamedData &legacy)
{
    const uint16_t v = s.getVersion();
    LightingSettings &l = lighting;
    // Refresh, MIDI bus and GPIO check always lead this block, which exists only in files of
    // version 150 or later.
    l.dmxRefresh = s.readU8();
    l.midiInMtcBus = s.readU8();
    l.gpioCheckAtStartup = s.readBool();

    if (v >= 382) { // IP alias from version 382
        l.ipAliasEnabled = s.readBool();
        l.ipAddress = s.readU32();
        l.subnetMask = s.readU32();
        l.ipValue3 = s.readU32();
    } else {
        l.ipAliasEnabled = false;
        l.ipAddress = l.subnetMask = l.ipValue3 = 0;
    }

    if (v >= 426) {
        l.edmxThru1Source = s.readU8();
        l.edmxThru1Universe = s.readU16();
        l.edmxThru2Source = s.readU8();
        l.edmxThru2Universe = s.readU16();
    } else if (v >= 399) {
        // Sources were implied by a universe until version 426.
        l.edmxThru1Universe = s.readU16();
        l.edmxThru2Universe = s.readU16();
        // Stored universes 3 and 0xFFFF give sources 1 and 0.
        l.edmxThru1Source = l.edmxThru1Universe != 0xFFFF ? 1 : 0;
        l.edmxThru2Source = l.edmxThru2Universe != 0xFFFF ? 1 : 0;
    }
    if (v >= 399) {
        l.edmxThruLossTimeout = s.readU16();
    } else {
        l.edmxThru1Source = l.edmxThru2Source = 0;
        l.edmxThru1Universe = l.edmxThru2Universe = 0xFFFF;
        l.edmxThruLossTimeout = 0;
    }

    // Port settings were stored in this block for a while before version 450.
    if (v <= 449 && ((isTesker(hardwareType, 0) && v >= 358) || (isOrra(hardwareType) && v >= 352)))
        loadInputPorts(s);

    // Serial mode is absent before 225 and taken as 1.
    if (v <= 224) {
        l.serialMode = 1;
        return;
    }
    if (v >= 376) {
        l.serialMode = s.readU16();
        return;
    }

    // Versions 225 to 375 kept two output drivers here; their Net2 and sACN settings now live in
    // the node.
    const uint16_t t1 = s.readU16();
    const uint16_t t2 = s.readU16();
    const uint16_t u1 = s.readU16();
    const uint16_t u2 = s.readU16();
    // Each driver slot is a type plus a universe. Types 8 and 32 with universes 3 and 7 give Net2
    // indices 3 and 64 and, from version 305, sACN universes 63999 and 7.
    legacy.net2Index1 = t1 == driverNet2 ? u1 : 64;
    legacy.net2Index2 = t2 == driverNet2 ? u2 : 64;
    legacy.net2Value1 = s.readU32();
    legacy.net2Value2 = s.readU32();
    // Files from 225 to 304 end the block after the Net2 values.
    if (v < 305) {
        l.serialMode = 1;
        return;
    }
    legacy.sacnUniverse1 = t1 == driverSACN ? u1 : 63999;
    legacy.sacnUniverse2 = t2 == driverSACN ? u2 : 63999;
    legacy.sacnPriority = s.readU32();
    // Versions 350 to 375 store the serial mode after the sACN priority; older ones use 1.
    if (v < 350) {
        l.serialMode = 1;
        return;
    }
    l.serialMode = s.readU16();
}

void OutputNodeSpec::loadX(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    XSettings &xs = x;
    // Refresh is stored only from 225; before that it is 0.
    xs.dmxRefresh = v >= 225 ? s.readU8() : 0;
    xs.serial2BaudRate = clampBaudRate(s.readU32());
    // Unlike the common serial port, the second port stores data and stop bits as 32-bit values.
    xs.serial2DataBits = clampDataBits(s.readU32());
    xs.serial2StopBits = clampStopBits(s.readU32());
    xs.serial2Parity = s.readU16();
    xs.ipAddress = s.readU32();
    xs.subnetMask = s.readU32();
    xs.ipValue3 = s.readU32();
    xs.dhcpEnabled = s.readBool();
    if (v <= 287)
        s.skip(8); // two values dropped at version 288
    xs.dviPixelMatrixId = s.readU32();
    xs.dviXPos = s.readU32();
    xs.dviYPos = s.readU32();
    xs.dviMultiplier = v >= 354 ? s.readU8() : 1;
    // Files up to 288 hold byteSetting here, overwriting the 64 that load gave them; files older
    // than 225 end after it, without the DMX universe.
    if (v <= 288) {
        byteSetting = s.readU8(); // kept here until it moved to the common part at 289
        if (v < 225)
            return;
    }
    // From 426 the DMX input is read by load, so nothing follows.
    if (v >= 426)
        return;
    // The DMX input was only a universe until version 426.
    const uint16_t universe = s.readU16();
    // 0xFFFF means no input and leaves the cleared values that load set.
    if (universe != 0xFFFF) {
        dmxInSource = 1;
        dmxInUniverse = universe;
    }
}

void OutputNodeSpec::loadNDY(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    NDYSettings &n = ndy;
    // Before 201 the block is empty and mode 1 with byte 128 is assumed; 201 to 203 stop after the
    // flag with the same defaults.
    if (v < 201) {
        n.ndyMode = 1;
        n.ndyByte4 = 128;
        return;
    }
    n.ndyValue1 = s.readU16();
    n.ndyValue2 = s.readU16();
    n.ndyValue3 = s.readU16();
    n.ndyByte1 = s.readU8();
    n.ndyByte2 = s.readU8();
    n.ndyByte3 = s.readU8();
    n.ndyFlag = s.readBool();
    if (v < 204) {
        n.ndyMode = 1;
        n.ndyByte4 = 128;
        return;
    }
    const uint16_t m = s.readU16();
    if (v >= 308) {
        n.ndyMode = m;
    } else {
        // The modes were renumbered at version 308.
        n.ndyMode = (m == 1 || m == 2) ? 2 : m == 3 ? 1 : 0;
        if (v < 232) {
            n.ndyByte4 = 128;
            return;
        }
    }
    n.ndyByte4 = s.readU8();
}

void OutputNodeSpec::loadWNB(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    WNBSettings &w = wnb;
    w.dmxRefresh = s.readU8();
    if (v >= 382) {
        w.ipAliasEnabled = s.readBool();
        w.ipAddress = s.readU32();
        w.subnetMask = s.readU32();
        w.ipValue3 = s.readU32();
    } else {
        w.ipAliasEnabled = false;
        w.ipAddress = w.subnetMask = w.ipValue3 = 0;
    }
    if (v <= 425) {
        // The DMX input was only a universe until version 426.
        const uint16_t universe = s.readU16();
        if (universe != 0xFFFF) {
            dmxInSource = 1;
            dmxInUniverse = universe;
        }
    }
    w.screenBrightness = s.readU8();
    w.screenInactiveBrightness = s.readU8();
    w.screenInactiveTimeout = s.readU32();
    w.screenOffTimeout = s.readU32();
    w.screenAutoBrightness = s.readBool();
    // Wake on proximity is stored from 385 and defaults to on.
    w.screenWakeOnProximity = v >= 385 ? s.readBool() : true;
    // Extension, DALI interface and GPIO check are stored from 450. Older files get no extension,
    // the all-ones interface id and no check.
    if (v >= 450) {
        w.hasExt = s.readBool();
        w.daliInterfaceId = s.readU32();
        w.gpioCheckAtStartup = s.readBool();
    } else {
        w.hasExt = false;
        w.daliInterfaceId = 0xFFFFFFFFu;
        w.gpioCheckAtStartup = false;
    }
    // touchInterfaceId closes the block in every version.
    w.touchInterfaceId = s.readU32();
}

void OutputNodeSpec::applyOldFileTail()
{
    // Only the GRD types get a capacity here; other old types keep theirs.
    if (hardwareType == GRD2)
        channelCapacity = 1024;
    else if (hardwareType == GRD1)
        channelCapacity = 512;
    lighting.serialMode = 1;
    lighting.ipAliasEnabled = false;
    lighting.ipAddress = lighting.subnetMask = lighting.ipValue3 = 0;
}

} // namespace Zith
