/*
 * Reads version-1 trigger actions from a show stream and keeps each action's settings consistent
 * with its type. load reads the id, type and sort value. It then reads either the four fixed words
 * of old files through legacyLoad, or the controller number followed by loadSettings. loadSettings
 * fills the eight value slots from a per-type field table, then applies per-type extra reads and
 * renumbering. The serial string, MIDI, extra-byte and script blocks follow for every type.
 * setType resets or carries over the same slots when the type changes, deciding from the previous
 * type what survives.
 */
#include "legacy_show/timeline/trigger_action.h"

#include "legacy_show/show/show_streamer.h"
#include "legacy_show/timeline/trigger_fields.h"

#include <map>
#include <stdexcept>
#include <typeinfo>

namespace Zith {

using namespace TriggerFields;

namespace {

// Maps the slot numbers used in the field tables to the value fields of TriggerActionData, so
// readFields can address each field by number.
struct ActionSlots
{
    // Slots 1 to 7 pick value1 to value7; any other number, including 0 or anything above 8, falls
    // through to value8.
    static uint32_t get(const TriggerActionData &d, int n)
    {
        switch (n) {
        case 1: return d.value1;
        case 2: return d.value2;
        case 3: return d.value3;
        case 4: return d.value4;
        case 5: return d.value5;
        case 6: return d.value6;
        case 7: return d.value7;
        default: return d.value8;
        }
    }
    static void set(TriggerActionData &d, int n, uint32_t w)
    {
        switch (n) {
        case 1: d.value1 = w; break;
        case 2: d.value2 = w; break;
        case 3: d.value3 = w; break;
        case 4: d.value4 = w; break;
        case 5: d.value5 = w; break;
        case 6: d.value6 = w; break;
        case 7: d.value7 = w; break;
        // value8 is 16 bits wide, so only the low half of w is kept: 0x12345 stores 0x2345.
        default: d.value8 = static_cast<uint16_t>(w); break;
        }
    }
};

// The settings of each type that is a plain run of fields; types with value-dependent layouts
// add code after their run (or have no run at all).
const std::map<uint32_t, Layout> &actionLayouts()
{
    // Built once, on the first call, as a function-local static and shared by every later load.
    // The version numbers in an entry match the comments beside them: fields read only from a
    // given version on, and constants filled in for files before it.
    static const std::map<uint32_t, Layout> layouts = [] {
        std::map<uint32_t, Layout> m;
        const Layout levels = {f(Read::U32, Into::Whole, 1), f(Read::U32, Into::Whole, 2),
                               f(Read::U16, Into::Low, 3)};
        // Types 0, 8 and 9 share one layout, and 1, 16, 18 and 38 extend the same three fields.
        // setType relies on this when it lets these types keep each other's values.
        m[0] = m[8] = m[9] = levels;
        m[1] = join({levels, {f(Read::U32, Into::Whole, 4)}});
        m[38] = join({levels, {f(Read::U32, Into::Whole, 4, 387), c(200, Into::Whole, 4, 0, 386)}});
        m[16] = m[18] = join({levels, {f(Read::U32, Into::Whole, 4), f(Read::U16, Into::Low, 5)}});
        // The device index of serial outputs was stored from 153 and fixed at 1 before.
        m[3] = join({keyFrom355(),
                     {f(Read::U16, Into::Whole, 1), f(Read::U8, Into::DeviceIndex, 0, 153, 354),
                      c(1, Into::DeviceIndex, 0, 0, 152)}});
        m[4] = {f(Read::U32, Into::Whole, 1)};
        // Group masters got their fade times in version 378.
        m[5] = m[6] = m[7] = {f(Read::U32, Into::Whole, 1),    f(Read::U8, Into::Byte0, 2),
                              f(Read::U16, Into::High, 2),     f(Read::U32, Into::Whole, 3, 378),
                              f(Read::U16, Into::Low, 4, 378), f(Read::U32, Into::Whole, 5, 378),
                              f(Read::U16, Into::Low, 6, 378), c(0, Into::Whole, 3, 0, 377),
                              c(0xFFFF, Into::Low, 4, 0, 377), c(0, Into::Whole, 5, 0, 377),
                              c(0xFFFF, Into::Low, 6, 0, 377)};
        m[10] = keyFrom355();
        // Type 12 gets its device type as a constant rather than from the stream; loadSettings
        // then turns the action into a serial output.
        m[12] = {f(Read::U16, Into::Whole, 1), f(Read::U8, Into::DeviceIndex),
                 c(255, Into::DeviceType, 0, 0, anyVersion)};
        // Network messages: destination port fields from 404, the source port from 283.
        m[17] = {f(Read::U16, Into::Whole, 1),    f(Read::U32, Into::Whole, 2),
                 f(Read::U16, Into::Low, 3),      f(Read::U16, Into::High, 3, 404),
                 f(Read::U16, Into::Low, 4, 404), c(0xFFFF, Into::High, 3, 0, 403),
                 c(0xFFFF, Into::Low, 4, 0, 403), f(Read::U16, Into::Whole, 5),
                 f(Read::U16, Into::Low, 6, 283), c(0xFFFF, Into::Low, 6, 0, 282)};
        m[19] = {f(Read::U16, Into::Whole, 1), f(Read::U16Low8, Into::DeviceType),
                 f(Read::U8, Into::DeviceIndex)};
        // The device type is read at a different width from version 355 on; both reads land in the
        // same key field.
        m[20] = {f(Read::U16Low8, Into::DeviceType, 0, 0, 354),
                 f(Read::U8, Into::DeviceType, 0, 355), f(Read::U8, Into::DeviceIndex),
                 f(Read::U8, Into::Byte0, 1), f(Read::U16, Into::Whole, 2)};
        m[23] = {f(Read::U16, Into::Whole, 1), f(Read::U16, Into::Whole, 2),
                 f(Read::U32, Into::Whole, 3)};
        // The show id of timeline actions came with 284, the cue field with 398.
        const Layout timelineHead = {
            f(Read::U32, Into::Whole, 2),           f(Read::U32, Into::Whole, 1, 284),
            c(0xFFFFFFFFu, Into::Whole, 1, 0, 283), f(Read::U32, Into::Whole, 3),
            f(Read::U16, Into::Low, 4, 398),        c(0xFFFF, Into::Low, 4, 0, 397)};
        m[24] = join({timelineHead,
                      {f(Read::U8, Into::Byte2, 4), f(Read::U8, Into::Byte3, 4),
                       f(Read::U8, Into::Byte0, 5)}});
        m[25] = timelineHead;
        m[26] = {f(Read::U8, Into::DeviceType, 0, 355), f(Read::U8, Into::DeviceIndex, 0, 355),
                 c(255, Into::DeviceType, 0, 0, 354),
                 f(Read::U16Low8, Into::DeviceIndex, 0, 0, 354), f(Read::Bool, Into::Byte0, 1)};
        m[27] = {f(Read::U32, Into::Whole, 1), f(Read::U16, Into::Low, 2),
                 f(Read::U16, Into::High, 2)};
        // Button LEDs: the device type came with 453 (button panels were type 3 before).
        m[28] = {f(Read::U8, Into::DeviceType, 0, 453), c(3, Into::DeviceType, 0, 0, 452),
                 f(Read::U8, Into::DeviceIndex)};
        // Only value2 is read; every other field of this type is a fixed constant in all versions.
        m[29] = {f(Read::U8, Into::Byte0, 2),
                 f(Read::U16, Into::High, 2),
                 c(0xFFFFFFFFu, Into::Whole, 1, 0, anyVersion),
                 c(0, Into::Whole, 3, 0, anyVersion),
                 c(0xFFFF, Into::Low, 4, 0, anyVersion),
                 c(0, Into::Whole, 5, 0, anyVersion),
                 c(0xFFFF, Into::Low, 6, 0, anyVersion)};
        m[30] = {f(Read::U8, Into::DeviceIndex), c(4, Into::DeviceType, 0, 0, anyVersion)};
        m[31] = {f(Read::U8, Into::DeviceIndex), f(Read::Bool, Into::Byte0, 1),
                 c(4, Into::DeviceType, 0, 0, anyVersion)};
        m[32] = {f(Read::U8, Into::Byte0, 1, 383), f(Read::U16, Into::High, 1, 383),
                 c(0, Into::Byte0, 1, 0, 382),     c(0xFFFF, Into::High, 1, 0, 382),
                 f(Read::U32, Into::Whole, 2),     f(Read::U16, Into::Low, 3)};
        m[35] = m[37] = {f(Read::Bool, Into::Byte0, 1)};
        m[36] = {f(Read::U8, Into::Byte0, 1), f(Read::U16, Into::High, 1)};
        m[40] = {f(Read::U16, Into::Low, 1), f(Read::U16, Into::High, 1),
                 f(Read::Bool, Into::Byte0, 2)};
        m[41] = {f(Read::Bool, Into::Byte0, 1), f(Read::U8, Into::Byte1, 1)};
        // Paradigm commands: more fields in 429 and 451.
        m[43] = {f(Read::U32, Into::Whole, 1),      f(Read::U32, Into::Whole, 2),
                 f(Read::U32, Into::Whole, 4),      f(Read::U8, Into::Byte2, 5),
                 f(Read::U32, Into::Whole, 7),      f(Read::U16, Into::Low, 3, 429),
                 f(Read::U16, Into::Low, 5, 429),   c(0xFFFF, Into::Low, 3, 0, 428),
                 c(0xFFFF, Into::Low, 5, 0, 428),   f(Read::U16, Into::Low, 6, 451),
                 f(Read::U16, Into::Whole, 8, 451), c(0xFFFF, Into::Low, 6, 0, 450),
                 c(0xFFFF, Into::Whole, 8, 0, 450)};
        return m;
    }();
    return layouts;
}

void loadDaliMacroSettings(ShowStreamer &s, uint32_t type, TriggerActionData &d)
{
    const uint16_t v = s.getVersion();
    DaliMacro macro;
    s >> macro;
    d.value1 = macro.word;
    // For type 14, a macro word whose top byte is 0xFF gets top byte 0xFE with the low 24 bits
    // kept: 0xFF123456 becomes 0xFE123456.
    if (type == 14 && d.value1 >= 0xFF000000u)
        d.value1 = (d.value1 & 0x00FFFFFFu) | 0xFE000000u;
    // From 406, three 16-bit words follow in this order: the low half of value2, its high half,
    // then the low half of value3.
    if (v >= 406) {
        d.value2 = setLow(d.value2, s.readU16());
        d.value2 = setHigh(d.value2, s.readU16());
        d.value3 = setLow(d.value3, s.readU16());
    } else if (v >= 400) {
        d.value3 = setLow(d.value3, s.readU16());
        d.value2 = 0xFFFFFFFFu;
    } else {
        // Files before 400 stored neither word. value2 becomes all-ones and value3's low half
        // 0xFFFF, except that type 15 with a 0xFF top byte gets 0. The type-14 rewrite above never
        // affects this test.
        d.value2 = 0xFFFFFFFFu;
        d.value3 = setLow(d.value3, type == 15 && d.value1 >= 0xFF000000u ? 0 : 0xFFFF);
    }
}

// Older files kept this text as a byte length and bytes.
void loadShortText(ShowStreamer &s, Utf8String &text)
{
    if (s.getVersion() >= 388) {
        s.readutf8string(text);
        return;
    }
    // The length is one byte, so at most 255 bytes are read; zero reads nothing and yields an
    // empty text.
    const uint8_t n = s.readU8();
    std::string bytes(n, '\0');
    if (n)
        s.readBytes(&bytes[0], n);
    text = Utf8String(bytes);
}

} // namespace

TriggerAction::TriggerAction(ActionType t)
{
    // type is stored before setType, so setType sees the same old and new type. No container is
    // cleared, and every case takes its fresh-default branch; for example, type 14 ends with
    // value1 0xFEC000FF and value2 all-ones.
    type = t;
    setType(t);
}

// Copies the id through the base, plus the sort value, type and data. Copy-assignment is deleted,
// so duplicating goes through this constructor or clone().
TriggerAction::TriggerAction(const TriggerAction &other)
    : ShowThing(other.getId()),
      sortValue(other.sortValue),
      type(other.type),
      data(other.data)
{}

bool TriggerAction::isLessThan(const sortvector_el &other) const
{
    // other must be a TriggerAction or derived from it; otherwise the reference dynamic_cast
    // throws std::bad_cast.
    return sortValue < dynamic_cast<const TriggerAction &>(other).sortValue;
}

void TriggerAction::load(ShowStreamer &s, ProgressHandler *)
{
    const uint16_t v = s.getVersion();
    // Ids and sort values came with version 156; the 200-207 branch was made before them.
    const bool hasIds = v >= 156 && !isBranch200(v, 207);
    if (hasIds)
        id = s.readU16();
    // The stream order is id, type, sort value. Without ids, id and sortValue keep the values set
    // at construction.
    type = static_cast<ActionType>(s.readU8());
    if (hasIds)
        sortValue = s.readI32();
    // Files up to 82 hold four fixed words. Later files start with the controller number, followed
    // by the fields of the type.
    if (v <= 82) {
        legacyLoad(s);
    } else {
        data.controllerNumber = s.readU16();
        loadSettings(s);
    }

    TriggerActionData &d = data;
    // Before 166 (and in the 200-210 branch) "none" of these fields was stored differently.
    if (v < 166 || isBranch200(v, 210)) {
        // Old files marked an unset level with an all-ones value1 and 0xFFFF in value3's low half.
        // Rewriting that to 0 matches what setType's valueReset produces.
        if (isOneOf(type, {0, 1, 8, 9, 16, 18}) && d.value1 == 0xFFFFFFFFu
            && lowHalf(d.value3) == 0xFFFF)
            d.value3 = setLow(d.value3, 0);
        // Group masters with byte0 255 and a high half of 0xFFFF get high half 0, matching
        // setType's type-5 defaults.
        if (isOneOf(type, {5, 6, 7}) && byteOf(d.value2, 0) == 255 && highHalf(d.value2) == 0xFFFF)
            d.value2 = setHigh(d.value2, 0);
    }

    // These trailing blocks are read for every type, after the type's own settings. loadSettings
    // must therefore consume exactly its own fields, or everything after it is misread.
    loadSerialStringBlock(s, d.serialString);

    // One message before version 15, a counted list after.
    const uint32_t count = v < 15 ? 1 : s.readCheckedU16Count(4);
    for (uint32_t i = 0; i < count; ++i) {
        MidiMessage m;
        _loadMidiMsg(s, m);
        // Versions 113-119 stored MIDI messages in a form that cannot be read back.
        if (v >= 113 && v <= 119)
            throw std::runtime_error(cantLoadMidi);
        // Before 67, a system message is dropped, not added to the list, when
        // applyLegacySystemMessageRule returns false.
        if (v <= 66 && m.type == MidiMessage::systemMessage && !applyLegacySystemMessageRule(m))
            continue;
        if (v >= 102 && v <= 107) {
            // A map of pairs that later versions dropped.
            const uint32_t pairs = s.readU32();
            // checkFits runs before the skip. The skip length is multiplied in 64 bits, so a count
            // such as 0x20000000 cannot wrap to 0.
            s.checkFits(pairs, 8);
            s.skip(uint64_t(pairs) * 8);
        }
        d.midiMessages.push_back(std::move(m));
    }

    if (v >= 42)
        loadByteVector(s, d.extraBytes);
    if (v >= 45) {
        s.readstring(d.script);
        if (v < 163 || isBranch200(v, 210))
            replaceHTMLBreaks(d.script);
    }
}

void TriggerAction::loadSettings(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    TriggerActionData &d = data;
    // Types with no table entry read nothing here; any settings they have come only from the
    // switch below.
    auto layout = actionLayouts().find(type);
    if (layout != actionLayouts().end())
        readFields<ActionSlots>(s, layout->second, d);

    // The switch runs after the table because its reads continue where the table stopped. Types
    // 12, 19, 30 and 31 are renumbered here (to 3, 3, 10 and 26), so a loaded action never keeps
    // them.
    switch (static_cast<uint32_t>(type)) {
    case 3: TriggerFields::clampLocalPort(d.deviceKey, 4); break;
    case 12: type = ACTION_SERIAL_OUTPUT; break;
    case 14:
    case 15:
    case 42:
    case 44:
    case 45:
    case 46: loadDaliMacroSettings(s, type, d); break;
    case 19:
        // Device type 3 becomes 255, and a 255 device always gets index 0.
        if (d.deviceKey.type == 3)
            d.deviceKey.type = 255;
        if (d.deviceKey.type == 255)
            d.deviceKey.index = 0;
        type = ACTION_SERIAL_OUTPUT;
        break;
    case 20:
        if (v <= 102) {
            // Up to 102, a device type of 1 with byte0 of value1 at 4 or more gets byte0 255. A
            // device type of 0 becomes 255, also with byte0 255.
            if (d.deviceKey.type == 1 && byteOf(d.value1, 0) >= 4)
                d.value1 = setByte(d.value1, 0, 255);
            if (d.deviceKey.type == 0) {
                d.deviceKey.type = 255;
                d.value1 = setByte(d.value1, 0, 255);
            }
        }
        break;
    case 23:
        // Time sources were renumbered in 310; 106 kept its number.
        if (v <= 309 && d.value1 != 106)
            d.value1 += 100;
        break;
    case 24:
        // From 166, outside the branch, three more words follow: value5's high half, then value6's
        // low and high halves. Older files get all-ones in these places.
        if (v >= 166 && !isBranch200(v, 210)) {
            d.value5 = setHigh(d.value5, s.readU16());
            d.value6 = setLow(d.value6, s.readU16());
            d.value6 = setHigh(d.value6, s.readU16());
        } else {
            d.value5 = setHigh(d.value5, 0xFFFF);
            d.value6 = 0xFFFFFFFFu;
        }
        if (v >= 167 && !isBranch200(v, 210))
            d.value7 = (d.value7 & ~7u) | (s.readU32() & 7u);
        else
            d.value7 |= 7u;
        break;
    case 26: TriggerFields::clampLocalPort(d.deviceKey, 3); break;
    case 27:
        if (v >= 286)
            s.readutf8string(d.text);
        break;
    case 28:
        // Versions 375-382 did not store the button of the LED.
        if (v >= 363 && !(v >= 375 && v <= 382)) {
            d.value1 = setLow(d.value1, s.readU16());
        } else if (d.deviceKey.index != 0) {
            d.value1 = setLow(d.value1, 0xFFFF);
        } else {
            d.value1 = setLow(d.value1, 0);
            d.controllerNumber = 0xFFFF;
        }
        d.value1 = setByte(d.value1, 2, s.readU8());
        d.value2 = setLow(d.value2, s.readU16());
        d.value2 = setByte(d.value2, 2, s.readU8());
        d.value3 = setLow(d.value3, s.readU16());
        d.value4 = s.readU16();
        d.value5 = setByte(d.value5, 0, s.readU8());
        // From 281, a stored byte is normalised to 0 or 1; older files get 0.
        d.value5 = setByte(d.value5, 1, v >= 281 ? (s.readU8() != 0 ? 1 : 0) : 0);
        break;
    case 30: type = static_cast<ActionType>(10); break;
    case 31: type = ACTION_AUDIO_TOGGLE; break;
    case 33:
        loadShortText(s, d.text);
        d.value1 = setLow(d.value1, s.readU16());
        break;
    case 36:
        // Levels were 0-127 up to version 383 and are percentages after.
        if (v <= 383 && byteOf(d.value1, 0) != 255)
            d.value1 =
                setByte(d.value1, 0, static_cast<uint8_t>((byteOf(d.value1, 0) * 100 + 64) / 127));
        break;
    case 39:
        s.readutf8string(d.text);
        d.value1 = setLow(d.value1, s.readU16());
        break;
    default: break;
    }
}

void TriggerAction::legacyLoad(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    TriggerActionData &d = data;
    // The four words and the controller number are read in the same order for every type. Types
    // the switch does not list discard them and keep their current data.
    const uint32_t r1 = s.readU32();
    const uint32_t r2 = s.readU32();
    // Up to 65 the controller number took a 32-bit word, of which only the low 16 bits are kept.
    d.controllerNumber = v <= 65 ? static_cast<uint16_t>(s.readU32()) : s.readU16();
    if (v <= 21 && d.controllerNumber == 0)
        d.controllerNumber = 0xFFFF;
    uint32_t r3 = s.readU32();
    uint32_t r4 = s.readU32();
    // Up to 39, an all-ones r4 for types 5 to 7 becomes 0x0000FFFF. Below, value2 then gets byte0
    // 0xFF and high half 0.
    if (v <= 39 && isOneOf(type, {5, 6, 7}) && r4 == 0xFFFFFFFFu)
        r4 = 0x0000FFFFu;
    // Up to 75, type 12 maps 0 to 1 and all-ones to 0. So an r3 of 0 ends as device key (255, 1)
    // below.
    if (v <= 75 && type == 12) {
        if (r3 == 0)
            r3 = 1;
        else if (r3 == 0xFFFFFFFFu)
            r3 = 0;
    }
    switch (static_cast<uint32_t>(type)) {
    case 0:
    case 8:
    case 9:
        d.value1 = r1;
        d.value2 = r2;
        d.value3 = setLow(d.value3, lowHalf(r4));
        break;
    case 1:
        d.value1 = r1;
        d.value2 = r2;
        d.value3 = setLow(d.value3, lowHalf(r4));
        d.value4 = r3;
        break;
    case 3:
        d.value1 = r4;
        d.deviceKey = RDKey(255, 1);
        break;
    case 4: d.value1 = r3; break;
    case 5:
    case 6:
    case 7:
        d.value1 = r3;
        d.value2 = setByte(d.value2, 0, byteOf(r4, 0));
        d.value2 = setHigh(d.value2, highHalf(r4));
        d.value3 = 0;
        d.value4 = setLow(d.value4, 0xFFFF);
        d.value5 = 0;
        d.value6 = setLow(d.value6, 0xFFFF);
        break;
    case 12:
        type = ACTION_SERIAL_OUTPUT;
        d.value1 = r4;
        d.deviceKey = RDKey(255, byteOf(r3, 0));
        break;
    case 14:
    case 15:
        d.value1 = r3;
        // r3 above 0xFEFFFFFF means a top byte of 0xFF; the rewrite to 0xFE is the same as in
        // loadDaliMacroSettings.
        if (type == 14 && r3 > 0xFEFFFFFFu)
            d.value1 = (r3 & 0x00FFFFFFu) | 0xFE000000u;
        d.value2 = 0xFFFFFFFFu;
        d.value3 = setLow(d.value3, 0xFFFF);
        break;
    case 16:
    case 18:
        d.value1 = r1;
        d.value2 = r2;
        d.value3 = setLow(d.value3, lowHalf(r4));
        // For example, r3 0x05001234 gives value4 0x1234 and a value5 low half of 5; a top byte of
        // 0xFF becomes 0xFFFF.
        d.value4 = r3 & 0x00FFFFFFu;
        d.value5 = setLow(d.value5, byteOf(r3, 3) == 0xFF ? 0xFFFF : byteOf(r3, 3));
        break;
    default: break;
    }
}

void TriggerAction::setType(ActionType t)
{
    // old is captured before anything changes, and type is assigned only at the end, so every test
    // below compares with the previous type.
    const uint32_t old = type;
    TriggerActionData &d = data;
    // Containers tied to one type are emptied on leaving it: the serial string for 3, MIDI for 10,
    // extra bytes and script for 13. Text is cleared on any type change.
    if (old == 3 && t != 3)
        d.serialString.clear();
    if (old == 10 && t != 10)
        d.midiMessages.clear();
    if (old == 13 && t != 13) {
        d.extraBytes.clear();
        d.script.clear();
    }
    if (t != old)
        d.text.clear();

    auto valueReset = [&d] {
        d.value1 = d.value2 = 0xFFFFFFFFu;
        d.value3 = setLow(d.value3, 0);
    };
    // Master defaults for value1 and value3 to value6. value2 is set by each caller, because its
    // byte0 differs (255 or 10).
    auto masterReset = [&d] {
        d.value1 = 0xFFFFFFFFu;
        d.value3 = 0;
        d.value4 = setLow(d.value4, 0xFFFF);
        d.value5 = 0;
        d.value6 = setLow(d.value6, 0xFFFF);
    };
    // A DALI address reset: no address in value2, and the broadcast macro to work on.
    auto daliAddressReset = [&d] {
        d.value2 = 0xFFFFFFFFu;
        return 0xFFC007FFu;
    };
    // Address kind 2 (bits 22-23) is no longer used; it becomes kind 3 without an address.
    auto fixAddressKind = [&d](uint32_t macro) {
        // For example, 0x12A345FF has kind 2 in bits 22-23 and becomes 0x12C045FF; bits 16-21 are
        // cleared as well.
        if (((macro >> 22) & 3u) == 2u) {
            macro = (macro & 0xFF00FFFFu) | 0x00C00000u;
            d.value2 = 0xFFFFFFFFu;
        }
        return macro;
    };
    // From a related DALI type value1 is kept, with bits 11-15 cleared when the old type is 42,
    // 44, 45 or 46. From any other type, the address is reset.
    auto macroFromDaliType = [&](std::initializer_list<uint32_t> related) {
        if (!isOneOf(old, related))
            return daliAddressReset();
        return isOneOf(old, {42, 44, 45, 46}) ? d.value1 & ~0xF800u : d.value1;
    };

    switch (static_cast<uint32_t>(t)) {
    case 0:
        if (!isOneOf(old, {1, 8, 9, 16, 18, 38}))
            valueReset();
        break;
    case 1:
    case 38: {
        // Switching between 1 and 38 keeps all settings, including value4. Coming from any other
        // type, value4 is set to 200.
        const uint32_t twin = t == 1 ? 38 : 1;
        if (old == twin)
            break;
        if (!isOneOf(old, {0, 8, 9, 16, 18}))
            valueReset();
        d.value4 = 200;
        break;
    }
    case 3:
        if (old != 17)
            d.value1 = 0;
        // Device types 3 to 254 fall back to (255, 0); types 0 to 2 and 255 are kept.
        if (d.deviceKey.type >= 3 && d.deviceKey.type <= 254)
            d.deviceKey = RDKey(255, 0);
        break;
    case 4: d.value1 = 200; break;
    case 5:
        if (!isOneOf(old, {6, 7})) {
            // From 6 or 7 nothing changes. From 29, value2 is kept but the master fields reset.
            // From any other type, value2 gets byte0 255.
            if (old != 29) {
                d.value2 = setByte(d.value2, 0, 255);
                d.value2 = setHigh(d.value2, 0);
            }
            masterReset();
        }
        break;
    case 6:
    case 7:
        // The three group-master types keep each other's settings.
        if (!isOneOf(old, {5, 6, 7}) || old == t) {
            d.value2 = setByte(d.value2, 0, 10);
            d.value2 = setHigh(d.value2, 0);
            masterReset();
        }
        break;
    case 8:
        if (!isOneOf(old, {0, 1, 9, 16, 18, 38}))
            valueReset();
        break;
    case 9:
        if (!isOneOf(old, {0, 1, 8, 16, 18, 38}))
            valueReset();
        break;
    case 10:
        if (d.deviceKey.type != 4 && d.deviceKey.type != 255)
            d.deviceKey.type = 255;
        d.deviceKey.index = 0;
        break;
    case 14:
        // From an unrelated type, 0xFFC007FF & 0x00FFF8FF gives 0x00C000FF, ORed to 0xFEC000FF;
        // type 15 below gives 0xFFC001FF.
        d.value1 = (macroFromDaliType({15, 42, 44, 45, 46}) & 0x00FFF8FFu) | 0xFE000000u;
        d.value3 = setLow(d.value3, 0);
        break;
    case 15:
        d.value1 = (macroFromDaliType({14, 42, 44, 45, 46}) & 0x00FFF8FFu) | 0xFF000100u;
        d.value3 = setLow(d.value3, 0);
        break;
    case 16:
        if (!isOneOf(old, {0, 1, 8, 9, 18, 38}))
            valueReset();
        d.value4 = 0x10000;
        d.value5 = setLow(d.value5, 0xFFFF);
        break;
    case 17:
        if (old != 3)
            d.value1 = 0;
        d.value2 = 0;
        d.value3 = 0;
        d.value4 = setLow(d.value4, 0);
        d.value5 = 0;
        d.value6 = setLow(d.value6, 0xFFFF);
        break;
    case 18:
        if (!isOneOf(old, {0, 1, 8, 9, 16, 38}))
            valueReset();
        d.value4 = 0;
        d.value5 = setLow(d.value5, 0xFFFF);
        break;
    case 20:
        d.value1 = setByte(d.value1, 0, 0);
        d.value2 = 0;
        if (d.deviceKey.type != 1 && d.deviceKey.type != 2)
            d.deviceKey = RDKey(255, 0);
        break;
    case 23:
        d.value1 = 106;
        d.value2 = 4;
        d.value3 = 0;
        break;
    case 24:
    case 25:
        // Types 24 and 25 share the timeline head, so switching between them keeps value1 to
        // value4. Type 24 then always resets its own extra fields and sets the low three bits of
        // value7.
        if (old != (t == 24 ? 25u : 24u)) {
            d.value2 = 0;
            d.value1 = 0xFFFFFFFFu;
            d.value3 = 0;
            d.value4 = setLow(d.value4, 0xFFFF);
        }
        if (t == 24) {
            d.value4 = setByte(setByte(d.value4, 2, 0), 3, 0);
            d.value5 = setHigh(setByte(d.value5, 0, 0), 0);
            d.value6 = setHigh(setLow(d.value6, 1), 2);
            d.value7 |= 7u;
        }
        break;
    case 26:
        d.value1 = setByte(d.value1, 0, 0);
        if (d.deviceKey.type != 4 && d.deviceKey.type != 255)
            d.deviceKey = RDKey(255, 0);
        break;
    case 27:
        d.value1 = 0xFFFFFFFFu;
        d.value2 = setHigh(setLow(d.value2, 0), 0xFFFF);
        break;
    case 28:
        d.value1 = setByte(setLow(d.value1, 0), 2, 0);
        d.value2 = setByte(setLow(d.value2, 1), 2, 255);
        d.value3 = setLow(d.value3, 0xFFFF);
        d.value4 = 1;
        d.value5 = setLow(d.value5, 255);
        if (d.deviceKey.type != 3 && d.deviceKey.type != 8)
            d.deviceKey = RDKey(3, 0);
        break;
    case 29:
        if (old != 5) {
            d.value2 = setByte(d.value2, 0, 255);
            d.value2 = setHigh(d.value2, 0);
        }
        masterReset();
        break;
    case 32:
        d.value1 = setHigh(setByte(d.value1, 0, 0), 0xFFFF);
        d.value2 = 0x7FFFFFFFu;
        d.value3 = setLow(d.value3, 0);
        break;
    case 33:
    case 39: d.value1 = setLow(d.value1, 0xFFFF); break;
    case 35: d.value1 = setByte(d.value1, 0, 0); break;
    case 36: d.value1 = setHigh(setByte(d.value1, 0, 255), 0); break;
    case 37: d.value1 = setByte(d.value1, 0, 1); break;
    case 40:
        d.value1 = setHigh(setLow(d.value1, 0xFFFF), 0);
        d.value2 = setByte(d.value2, 0, 0);
        break;
    case 41: d.value1 = setByte(setByte(d.value1, 0, 1), 1, 0); break;
    case 42:
        if (isOneOf(old, {14, 15, 44, 45, 46})) {
            // Keeps byte0 and byte2 of the macro, clears the top byte and sets byte1 to 2.
            d.value1 = (d.value1 & 0x00FF00FFu) | 0x200u;
        } else {
            d.value2 = 0xFFFFFFFFu;
            d.value1 = 0x00C002FFu;
        }
        d.value3 = setLow(d.value3, 0xFFFF);
        break;
    case 43:
        d.value1 = 0x8000;
        d.value2 = 0xFFFFFFFFu;
        d.value3 = setLow(d.value3, 0);
        d.value4 = 0xFFFFFFFFu;
        d.value5 = setByte(setLow(d.value5, 1), 2, 255);
        d.value6 = setLow(d.value6, 2);
        d.value7 = 0xFFFFFFFFu;
        d.value8 = 3;
        break;
    case 44:
    case 45: {
        const uint32_t macro =
            isOneOf(old, t == 44 ? std::initializer_list<uint32_t>{14, 15, 42, 45, 46}
                                 : std::initializer_list<uint32_t>{14, 15, 42, 44, 46})
                ? fixAddressKind(d.value1)
                : daliAddressReset();
        // For example, a kept 0xFEC000FF gives 0x00C005FF for type 44 and 0xFEC006FF for type 45;
        // only type 45 keeps the top byte.
        d.value1 = t == 44 ? (macro & 0x00FFF8FFu) | 0x500u : (macro & 0xFFFFF8FFu) | 0x600u;
        d.value3 = setLow(d.value3, 0);
        break;
    }
    case 46:
        if (isOneOf(old, {14, 15, 42, 44, 45}))
            d.value1 = fixAddressKind(d.value1);
        else
            d.value1 = daliAddressReset();
        d.value3 = setLow(d.value3, 0);
        break;
    default: break;
    }
    // The new type is stored only after the data fits it, so all the checks above see the previous
    // type.
    type = t;
}

} // namespace Zith
