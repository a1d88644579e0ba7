/*
 * Reads and writes the settings of remote devices and loads a show's remote-device block. Keys
 * order types 5 and 6 as one, so the maps merge those devices. Settings are read field by field
 * according to the device kind and the file version, with defaults for fields older versions lack,
 * while writing always emits the newest layout. loadRemoteDevices reads keyed settings into
 * existing or new map entries, then the serial numbers.
 */
#include "legacy_show/show/remote_device.h"

#include "legacy_show/show/show_streamer.h"

namespace Zith {

namespace {

// Swaps the byte order: 9600 (0x00002580) becomes 0x80250000, and applying it twice gives the
// value back.
uint32_t reverseBytes(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

} // namespace

bool RDKey::equivalentTypes(uint8_t a, uint8_t b)
{
    return a == b || (a == 5 && b == 6) || (a == 6 && b == 5);
}

bool RDKey::operator<(const RDKey &o) const
{
    // Keys of equivalent types compare by index alone, so neither (5, 3) nor (6, 3) is less than
    // the other and they share one map entry.
    if (equivalentTypes(type, o.type))
        return index < o.index;
    return type < o.type;
}

ShowStreamer &operator>>(ShowStreamer &s, RDKey &key)
{
    // The type is stored as a word of which only the low byte counts.
    key.type = static_cast<uint8_t>(s.readU16() & 0xFF);
    // A key takes three bytes on disk: a 16-bit type, then an 8-bit index.
    key.index = s.readU8();
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const RDKey &key)
{
    s.writeU16(key.type);
    s.writeU8(key.index);
    return s;
}

uint32_t RDSettings::getBaudRate() const
{
    return reverseBytes(baudRate);
}

void RDSettings::setBaudRate(uint32_t rate)
{
    baudRate = reverseBytes(rate);
}

ShowStreamer &operator>>(ShowStreamer &s, RDSettings &r)
{
    const uint16_t v = s.getVersion();
    r.kind = v >= 280 ? s.readU8() : 0;          // kinds of device from version 280
    r.controllerId = v >= 425 ? s.readU8() : 40; // hosting controller from version 425
    // Fields of other kinds are left untouched; an unknown kind reads nothing further.
    switch (r.kind) {
    case RDSettings::InputOutputUnit: {
        r.serialMode = s.readU8();
        if (v <= 395)
            r.serialMode =
                static_cast<uint8_t>(r.serialMode + 1); // the serial modes were renumbered at 396
        uint32_t rate = s.readU32();
        if (v <= 227) {
            // Files up to 227 could hold rates the units never supported.
            if (rate < 150)
                rate = 150;
            else if (rate > 115200)
                rate = 115200;
        }
        // Kept in reversed byte order; a rate of 100 from a file up to version 227 has become 150
        // by here.
        r.setBaudRate(rate);
        r.serialDataBits = s.readU8();
        r.serialStopBits = s.readU8();
        r.serialParity = s.readU8();
        for (InputPortConfig &port : r.inputPorts) {
            port.portType = s.readU8();
            port.lowThreshold = s.readU8();
            port.highThreshold = s.readU8();
        }
        r.extraFlag = v >= 454 ? s.readBool() : false;
        break;
    }
    case RDSettings::ButtonPanel: {
        r.panelByte = s.readU8();
        // All sixteen buttons return to their defaults first, so those a version does not store
        // keep nothing from an earlier read.
        for (JKWButtonConfig &button : r.buttons)
            button = JKWButtonConfig();
        if (v >= 281) {
            r.panelValue1 = s.readU16();
            r.panelValue2 = s.readU16();
        } else {
            r.panelValue1 = 500;
            r.panelValue2 = 200;
        }
        // Eight buttons from version 281, sixteen from 453.
        int stored = v >= 453 ? 16 : v >= 281 ? 8 : 0;
        for (int i = 0; i < stored; ++i) {
            r.buttons[i].ledEffect = s.readU8();
            r.buttons[i].buttonValue = s.readU8();
        }
        break;
    }
    case RDSettings::AudioUnit: {
        r.mode = s.readU8();
        if (v < 355)
            r.mode = static_cast<uint8_t>(r.mode + 1); // a mode was added in front at 355
        // Mode 1 carries five extra bytes, mode 2 carries two, any other none; the writer uses the
        // same rule.
        int stored = r.mode == 1 ? 5 : r.mode == 2 ? 2 : 0;
        for (int i = 0; i < stored; ++i)
            r.modeBytes[i] = s.readU8();
        r.timecodeSource = s.readU8();
        break;
    }
    case RDSettings::DALIUnit:
        r.daliByte = s.readU8();
        r.daliInterfaceId = s.readU32();
        break;
    default: break;
    }
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const RDSettings &r)
{
    // Writes the layout the reader expects from version 454 on: kind and controller always,
    // sixteen buttons, the flag byte and no renumbering.
    s.writeU8(r.kind);
    s.writeU8(r.controllerId);
    switch (r.kind) {
    case RDSettings::InputOutputUnit:
        s.writeU8(r.serialMode);
        // getBaudRate undoes the reversed storage, so the plain rate is written.
        s.writeU32(r.getBaudRate());
        s.writeU8(r.serialDataBits);
        s.writeU8(r.serialStopBits);
        s.writeU8(r.serialParity);
        for (const InputPortConfig &port : r.inputPorts) {
            s.writeU8(port.portType);
            s.writeU8(port.lowThreshold);
            s.writeU8(port.highThreshold);
        }
        s.writeU8(r.extraFlag ? 1 : 0);
        break;
    case RDSettings::ButtonPanel:
        s.writeU8(r.panelByte);
        s.writeU16(r.panelValue1);
        s.writeU16(r.panelValue2);
        for (const JKWButtonConfig &button : r.buttons) {
            // Only the low byte of the LED effect is written.
            s.writeU8(static_cast<uint8_t>(button.ledEffect & 0xFF));
            s.writeU8(button.buttonValue);
        }
        break;
    case RDSettings::AudioUnit: {
        s.writeU8(r.mode);
        int stored = r.mode == 1 ? 5 : r.mode == 2 ? 2 : 0;
        for (int i = 0; i < stored; ++i)
            s.writeU8(r.modeBytes[i]);
        s.writeU8(r.timecodeSource);
        break;
    }
    case RDSettings::DALIUnit:
        s.writeU8(r.daliByte);
        s.writeU32(r.daliInterfaceId);
        break;
    default: break;
    }
    return s;
}

void loadRemoteDevices(ShowStreamer &s, RDSettingsMap &deviceSettings,
                       RDSerialNumberMap &serialNumbers)
{
    // Each entry holds at least a key of three bytes.
    uint32_t n = s.readCheckedCount(3);
    for (uint32_t i = 0; i < n; ++i) {
        RDKey key;
        s >> key;
        // An equivalent key finds the existing entry, so a record for (6, n) after one for (5, n)
        // is read over the same settings.
        auto it = deviceSettings.find(key);
        if (it == deviceSettings.end()) {
            RDSettings fresh;
            fresh.kind = RDSettings::InputOutputUnit;
            fresh.controllerId = 255;
            it = deviceSettings.emplace(key, fresh).first;
        }
        s >> it->second;
    }
    if (s.getVersion() >= 93) { // serial numbers from version 93
        uint32_t count = s.readCheckedCount(3);
        for (uint32_t i = 0; i < count; ++i) {
            RDKey key;
            s >> key;
            std::string serial;
            s.readstring(serial);
            // A later serial number for an equivalent key replaces the earlier one.
            serialNumbers[key] = serial;
        }
    }
}

} // namespace Zith
