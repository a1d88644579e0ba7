/*
 * Reads the conditions of version-1 triggers from a show file and keeps their settings consistent
 * with their type. load reads the id, the type and the sort value. It then passes the settings to
 * legacyLoad for files up to version 82, or to loadSettings otherwise, and finally reads the time
 * mask and the negation flag. loadSettings first reads a type's plain run of fields from the
 * conditionLayouts table, with ConditionSlots mapping setting numbers onto TriggerConditionData,
 * and then runs per-type code for settings that depend on versions or on values already read.
 * setType writes default settings for a newly chosen type and replaces type only after the cases
 * have looked at the previous one.
 */
#include "legacy_show/timeline/trigger_condition.h"

#include "legacy_show/show/show_streamer.h"
#include "legacy_show/timeline/trigger_fields.h"
#include "legacy_show/timeline/trigger_values.h"

#include <map>
#include <typeinfo>

namespace Zith {

using namespace TriggerFields;

namespace {

// value3 and value4 are signed 16-bit settings; the field reader works on their bit pattern.
struct ConditionSlots
{
    // Numbers 1 and 2 give the 32-bit words and 3 gives value3; any other number selects value4.
    // value3 and value4 are widened through uint16_t, so that -1 reads as 0x0000FFFF and place()
    // never sees set high bits.
    static uint32_t get(const TriggerConditionData &d, int n)
    {
        switch (n) {
        case 1: return d.value1;
        case 2: return d.value2;
        case 3: return static_cast<uint16_t>(d.value3);
        default: return static_cast<uint16_t>(d.value4);
        }
    }
    // Writing value3 or value4 keeps only the low 16 bits of w; for example, w = 0x0001FFFF stores
    // -1.
    static void set(TriggerConditionData &d, int n, uint32_t w)
    {
        switch (n) {
        case 1: d.value1 = w; break;
        case 2: d.value2 = w; break;
        case 3: d.value3 = static_cast<int16_t>(w); break;
        default: d.value4 = static_cast<int16_t>(w); break;
        }
    }
};

// Puts the device-key fields ahead of the type's own run. Files from version 355 read the key
// first; older ones get 255/0 without reading anything.
Layout withKey355(const Layout &rest)
{
    return join({keyFrom355(), rest});
}

// The settings of each type that is a plain run of fields; the others are read in code.
const std::map<uint32_t, Layout> &conditionLayouts()
{
    // Built once, on first use, by the lambda. Types missing from the table (2, 8 and any unknown
    // value) read nothing here and rely entirely on the switch in loadSettings.
    static const std::map<uint32_t, Layout> layouts = [] {
        std::map<uint32_t, Layout> m;
        m[0] = withKey355({f(Read::U8, Into::Byte0, 1), f(Read::U16, Into::Whole, 2)});
        m[1] = {f(Read::U16, Into::Whole, 1)};
        m[3] = m[5] = {f(Read::U32, Into::Whole, 1), f(Read::U32, Into::Whole, 2)};
        m[4] = {f(Read::U8, Into::DeviceIndex), f(Read::U16, Into::Low, 1),
                f(Read::U8, Into::Byte2, 1), f(Read::U8, Into::Byte3, 1)};
        m[6] = m[11] = withKey355({f(Read::U8, Into::Byte0, 1), f(Read::U8, Into::Byte1, 1),
                                   f(Read::U8, Into::Byte2, 1)});
        // The 16-bit value keeps only its low byte as the device type, and the device index
        // follows it; the script of type 7 is read after this run, in loadSettings.
        m[7] = {f(Read::U8, Into::Byte0, 1), f(Read::U16, Into::Whole, 2),
                f(Read::U16Low8, Into::DeviceType), f(Read::U8, Into::DeviceIndex)};
        // Button panels came with the device type in version 453; before, they were type 3.
        m[9] = {f(Read::U8, Into::DeviceType, 0, 453), c(3, Into::DeviceType, 0, 0, 452),
                f(Read::U8, Into::DeviceIndex), f(Read::U8, Into::Byte0, 1),
                f(Read::U16, Into::Whole, 2)};
        // The device type of type 10 is a 16-bit value up to version 354 and a single byte from
        // 355 on; the two version ranges do not overlap, so exactly one of them is read.
        m[10] = {f(Read::U16Low8, Into::DeviceType, 0, 0, 354),
                 f(Read::U8, Into::DeviceType, 0, 355), f(Read::U8, Into::DeviceIndex)};
        m[12] = m[13] = {f(Read::U8, Into::Byte0, 1), f(Read::U8, Into::Byte1, 1),
                         f(Read::U8, Into::Byte2, 1), f(Read::U16Low8, Into::DeviceType),
                         f(Read::U8, Into::DeviceIndex)};
        m[14] = {f(Read::U16, Into::Whole, 1), f(Read::U16, Into::Whole, 2)};
        m[15] = {f(Read::U8, Into::Byte0, 1)};
        m[16] = {f(Read::U8, Into::DeviceType), f(Read::U8, Into::DeviceIndex),
                 f(Read::U8, Into::Byte0, 1)};
        // value1 is filled whole; value2 gets a low half, byte 2, and a 0/1 flag in byte 3.
        m[17] = {f(Read::U32, Into::Whole, 1), f(Read::U16, Into::Low, 2),
                 f(Read::U8, Into::Byte2, 2), f(Read::Bool, Into::Byte3, 2)};
        return m;
    }();
    return layouts;
}

// Script settings: the bytes, the text, and in older files the text's HTML line breaks.
void loadScriptSettings(ShowStreamer &s, TriggerConditionData &d)
{
    loadByteVector(s, d.extraBytes);
    s.readstring(d.script);
    const uint16_t v = s.getVersion();
    // Files before version 163, and those of the 200-210 branch, stored line breaks in the text as
    // "<br>", which become line feeds.
    if (v < 163 || isBranch200(v, 210))
        replaceHTMLBreaks(d.script);
}

// An astronomical offset: events 0-6 carry one, event 2 as two single bytes.
void loadAstronomicalOffset(ShowStreamer &s, uint32_t event, int16_t &offset)
{
    // Events above 6 store no offset, so nothing is read and offset keeps its previous value.
    if (event > 6)
        return;
    if (event == 2) {
        const uint8_t low = s.readU8();
        const uint8_t high = s.readU8();
        // The low byte comes first; for example, the bytes 0xC4 and 0xFF give 0xFFC4, which is
        // stored as -60.
        offset = static_cast<int16_t>(low | (high << 8));
    } else {
        offset = static_cast<int16_t>(s.readU16());
    }
}

// Device types 2 to 254 become the controller key 255/0; types 0, 1 and 255 are kept.
void resetKeyForDeviceTypes2To254(RDKey &k)
{
    if (k.type >= 2 && k.type <= 254)
        k = RDKey(255, 0);
}

} // namespace

// type is set to t before setType(t), so setType reads t itself as the previous type; for types 3
// and 5 both words are still filled with 0xFFFFFFFF, because only the partner type keeps them.
TriggerCondition::TriggerCondition(ConditionType t)
{
    data.mask.reset();
    type = t;
    setType(t);
}

TriggerCondition::TriggerCondition(const TriggerCondition &other)
    : ShowThing(other.getId()),
      sortValue(other.sortValue),
      type(other.type),
      data(other.data),
      negated(other.negated)
{}

bool TriggerCondition::isLessThan(const sortvector_el &other) const
{
    // The reference dynamic_cast throws std::bad_cast if other is not a TriggerCondition.
    return sortValue < dynamic_cast<const TriggerCondition &>(other).sortValue;
}

void TriggerCondition::load(ShowStreamer &s, ProgressHandler *)
{
    const uint16_t v = s.getVersion();
    // Ids and sort values came with version 156; the 200-207 branch was made before them.
    const bool hasIds = v >= 156 && !isBranch200(v, 207);
    if (hasIds)
        id = s.readU16();
    type = static_cast<ConditionType>(s.readU8());
    if (hasIds)
        sortValue = s.readI32();
    // Files up to version 82 hold four fixed 32-bit words for every type instead of per-type runs.
    if (v <= 82)
        legacyLoad(s);
    else
        loadSettings(s);
    // Versions 3-38 stored one date and time instead of a mask.
    RealtimeClock::loadTimeSelection(s, data.mask, v >= 3 && v <= 38);
    // Before version 38 nothing is read, and negated keeps its current value, which is false for a
    // new condition.
    if (v >= 38)
        negated = s.readBool();
}

void TriggerCondition::loadSettings(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    // The table run is read before the switch, because case 0 adjusts values it filled and case 7
    // reads its script after it.
    auto layout = conditionLayouts().find(type);
    if (layout != conditionLayouts().end())
        readFields<ConditionSlots>(s, layout->second, data);

    switch (static_cast<uint32_t>(type)) {
    case 0:
        // Up to version 99 the stored state was the opposite one.
        if (v <= 99)
            data.value2 = data.value2 == 1 ? 0 : 1;
        break;
    case 2:
        data.value1 = s.readU16();
        data.value2 = s.readU16();
        // Up to version 126 both offsets are always stored as 16-bit words. Later files store them
        // only for events 0-6, which loadAstronomicalOffset judges from value1 and value2, so
        // those two must be read first.
        if (v <= 126) {
            data.value3 = static_cast<int16_t>(s.readU16());
            data.value4 = static_cast<int16_t>(s.readU16());
        } else {
            loadAstronomicalOffset(s, data.value1, data.value3);
            loadAstronomicalOffset(s, data.value2, data.value4);
        }
        break;
    case 7:
        // In files up to version 102, device type 1 with a first byte of 4 or more gets 255 as
        // that byte, and device type 2 becomes the controller 255, also with first byte 255.
        if (v <= 102) {
            if (data.deviceKey.type == 1 && byteOf(data.value1, 0) >= 4)
                data.value1 = setByte(data.value1, 0, 255);
            if (data.deviceKey.type == 2) {
                data.deviceKey.type = 255;
                data.value1 = setByte(data.value1, 0, 255);
            }
        }
        loadScriptSettings(s, data);
        // Type 7 continues as a digital input (type 0) and keeps its script and extra bytes.
        type = CONDITION_DIGITAL_INPUT;
        break;
    case 8: loadScriptSettings(s, data); break;
    // Types 12 and 13 are renamed to 11 and 6 once read; setType is not called, so the settings
    // just read stay as they are.
    case 12: type = static_cast<ConditionType>(11); break;
    case 13: type = static_cast<ConditionType>(6); break;
    default: break;
    }
}

void TriggerCondition::legacyLoad(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    // All four words are read for every type, so the stream stays aligned even for types that the
    // switch ignores.
    const uint32_t r1 = s.readU32();
    const uint32_t r2 = s.readU32();
    uint32_t r3 = s.readU32();
    const uint32_t r4 = s.readU32();
    TriggerConditionData &d = data;
    // For type 4 up to version 75, an r3 of 0 becomes 1 and an r3 of 0xFFFFFFFF becomes 0; other
    // values pass through unchanged.
    if (v <= 75 && type == 4) {
        if (r3 == 0)
            r3 = 1;
        else if (r3 == 0xFFFFFFFFu)
            r3 = 0;
    }
    // Here r3 holds only a choice: 0 gives value1 = 1 and value2 = 0, anything else gives the
    // reverse, and both offsets are zero.
    if (v <= 76 && type == 2) {
        d.value1 = r3 == 0 ? 1 : 0;
        d.value2 = r3 == 0 ? 0 : 1;
        d.value3 = d.value4 = 0;
        return;
    }
    switch (static_cast<uint32_t>(type)) {
    case 0:
        d.value1 = setByte(d.value1, 0, byteOf(r3, 0));
        d.value2 = r4;
        d.deviceKey = RDKey(255, 0);
        break;
    case 1: d.value1 = r4; break;
    case 2:
        // Offsets were kept in minutes from -1440.
        d.value1 = byteOf(r3, 1);
        d.value2 = byteOf(r3, 0);
        // The subtraction happens in int and wraps through uint16_t; for example, a high half of
        // 1500 gives 60, and 1380 gives 0xFFC4, which is -60.
        d.value3 = static_cast<int16_t>(static_cast<uint16_t>(highHalf(r4) - 1440));
        d.value4 = static_cast<int16_t>(static_cast<uint16_t>(lowHalf(r4) - 1440));
        break;
    case 3:
    case 5:
        d.value1 = r1;
        d.value2 = r2;
        break;
    case 4:
        // The device type stays as it was; only the index comes from the low byte of r3.
        d.deviceKey.index = byteOf(r3, 0);
        // The high half of r4 becomes the low half of value1, and the two low bytes of r4 become
        // its bytes 2 and 3. These are the same slots that the table layout for type 4 fills.
        d.value1 = setLow(d.value1, highHalf(r4));
        d.value1 = setByte(d.value1, 2, byteOf(r4, 0));
        d.value1 = setByte(d.value1, 3, byteOf(r4, 1));
        break;
    case 6:
        d.value1 = setByte(d.value1, 0, byteOf(r3, 0));
        d.value1 = setByte(d.value1, 1, byteOf(r4, 0));
        d.value1 = setByte(d.value1, 2, byteOf(r4, 2));
        d.deviceKey = RDKey(255, 0);
        break;
    default: break;
    }
}

void TriggerCondition::setType(ConditionType t)
{
    // Only types 3 and 5 look at old, so switching between those two keeps both words.
    const uint32_t old = type;
    TriggerConditionData &d = data;
    // Each case resets only the settings its type uses; the script and the extra bytes are never
    // touched.
    switch (static_cast<uint32_t>(t)) {
    case 0:
        d.value1 = setByte(d.value1, 0, 255);
        d.value2 = 0;
        resetKeyForDeviceTypes2To254(d.deviceKey);
        break;
    case 1:
        d.value1 = 1;
        d.mask.setTime(12, 0, 0);
        d.mask.setDate(-1, -1, -1);
        d.mask.setDayOfWeek(RealtimeClock::EVERY_DAY, true, false);
        break;
    case 2:
        d.value1 = 0;
        d.value2 = 1;
        d.value3 = d.value4 = 0;
        break;
    case 3:
        if (old != 5)
            d.value1 = d.value2 = 0xFFFFFFFFu;
        break;
    case 4:
        d.deviceKey.index = 0;
        d.value1 = 0xFF000000u;
        break;
    case 5:
        if (old != 3)
            d.value1 = d.value2 = 0xFFFFFFFFu;
        break;
    case 6:
        // For example, a value1 of 0x12345678 becomes 0x12FFFF00.
        d.value1 = setByte(setByte(setByte(d.value1, 0, 0), 1, 255), 2, 255);
        resetKeyForDeviceTypes2To254(d.deviceKey);
        break;
    case 9:
        d.value1 = setByte(d.value1, 0, 0);
        d.value2 = 0;
        // Button conditions keep a key of type 3 or 8; any other key becomes 3/0.
        if (d.deviceKey.type != 3 && d.deviceKey.type != 8)
            d.deviceKey = RDKey(3, 0);
        break;
    case 11:
        d.value1 = setByte(setByte(setByte(d.value1, 0, 255), 1, 0), 2, 100);
        resetKeyForDeviceTypes2To254(d.deviceKey);
        break;
    case 14:
        d.value1 = 0;
        d.value2 = 2;
        break;
    case 15: d.value1 = setByte(d.value1, 0, 0); break;
    case 16:
        d.value1 = setByte(d.value1, 0, 2);
        // The key is forced to a serial type and, for the controller, to one of its first three
        // ports.
        TriggerFields::keepSerialDeviceType(d.deviceKey);
        TriggerFields::clampLocalPort(d.deviceKey, 3);
        break;
    case 17:
        d.value1 = 0xFFC0FFFFu;
        // The old halves of value2 are replaced: the low half becomes 0xFFFF and the high half
        // 256, giving 0x0100FFFF.
        d.value2 = setHigh(setLow(d.value2, 0xFFFF), 256);
        break;
    default: break;
    }
    type = t;
}

} // namespace Zith
