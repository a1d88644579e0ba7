/*
 * Loads a trigger of a version-1 show and resets its settings when its type changes. load reads a
 * header, then the settings: files up to version 82 go through legacyLoad, later ones through the
 * per-type field runs of triggerLayouts plus extra code in loadSettings. After the settings come
 * the serial text, the time mask, the MIDI messages and the condition and action records. Several
 * old types are renamed to current ones during the load, and each type reuses the four value words
 * of TriggerData in its own way. Conditions and actions are reached by id through condition and
 * action, which raise a fatal error on an unknown id.
 */
#include "legacy_show/timeline/trigger.h"

#include "frelm_core/logging.h"
#include "legacy_show/show/show_streamer.h"
#include "legacy_show/timeline/trigger_fields.h"

#include <map>
#include <memory>
#include <typeinfo>

namespace Zith {

using namespace TriggerFields;

namespace {

// Passed with each fatal error raised below.
const char *const sourceName = "timeline/trigger";

// Lets readFields address value1 to value3 by slot numbers 1 to 3; any other number, 0 included,
// reaches value4.
struct TriggerSlots
{
    static uint32_t get(const TriggerData &d, int n)
    {
        switch (n) {
        case 1: return d.value1;
        case 2: return d.value2;
        case 3: return d.value3;
        default: return d.value4;
        }
    }
    static void set(TriggerData &d, int n, uint32_t w)
    {
        switch (n) {
        case 1: d.value1 = w; break;
        case 2: d.value2 = w; break;
        case 3: d.value3 = w; break;
        default: d.value4 = w; break;
        }
    }
};

// Versions 90-114 stored one more byte after the behaviour of some input triggers.
const Field skippedByte90To114 = f(Read::U8, Into::Discard, 0, 90, 114);

// The settings of each type that is a plain run of fields; types with value-dependent layouts
// add code after their run (or have no run at all).
const std::map<uint32_t, Layout> &triggerLayouts()
{
    // The lambda runs once, on the first call. Chained assignments give several types one layout;
    // for example, 2 and 32 share theirs. As the m[4] entries show, the trailing numbers bound the
    // versions in which an entry applies, and c stores a constant instead of reading one.
    static const std::map<uint32_t, Layout> layouts = [] {
        std::map<uint32_t, Layout> m;
        m[2] = m[32] = {f(Read::U16, Into::Whole, 1), f(Read::U16, Into::Low, 2)};
        m[3] = join({keyFrom355(), {f(Read::U8, Into::Byte0, 1), f(Read::U16, Into::Whole, 2)}});
        // The device index of serial inputs was stored from 153 and fixed at 1 before.
        m[4] = join({keyFrom355(),
                     {f(Read::U16, Into::Whole, 1), f(Read::U8, Into::DeviceIndex, 0, 153, 354),
                      c(1, Into::DeviceIndex, 0, 0, 152)}});
        m[5] = keyFrom355();
        // The three 32-bit words of type 8 begin with the same two words as types 6, 7 and 29.
        m[6] = m[7] = m[29] = {f(Read::U32, Into::Whole, 1), f(Read::U32, Into::Whole, 2)};
        m[8] = {f(Read::U32, Into::Whole, 1), f(Read::U32, Into::Whole, 2),
                f(Read::U32, Into::Whole, 3)};
        m[10] = {f(Read::U16, Into::Whole, 1), f(Read::U8, Into::DeviceIndex)};
        m[12] = {f(Read::U8, Into::DeviceIndex), f(Read::U16, Into::Low, 1),
                 f(Read::U8, Into::Byte2, 1),    f(Read::U8, Into::Byte3, 1),
                 f(Read::U16, Into::Whole, 2),   skippedByte90To114};
        // Audio inputs: the device type came with 359, two settings bytes with 355.
        m[13] = {f(Read::U8, Into::DeviceType, 0, 359), c(255, Into::DeviceType, 0, 0, 358),
                 f(Read::U8, Into::DeviceIndex),        f(Read::U16Low8, Into::Byte0, 1),
                 f(Read::U8, Into::Byte1, 1, 355),      f(Read::Bool, Into::Byte2, 1, 355),
                 c(2, Into::Byte1, 1, 0, 354),          c(0, Into::Byte2, 1, 0, 354),
                 f(Read::U8, Into::Byte3, 1),           f(Read::U8, Into::Byte0, 2),
                 f(Read::U16, Into::Whole, 3),          skippedByte90To114};
        m[14] = {f(Read::U16, Into::Whole, 1), f(Read::U16, Into::Low, 2)};
        m[15] = {f(Read::U16, Into::Whole, 1), f(Read::U16Low8, Into::DeviceType),
                 f(Read::U8, Into::DeviceIndex)};
        m[16] = {f(Read::U16Low8, Into::DeviceType), f(Read::U8, Into::DeviceIndex),
                 f(Read::U8, Into::Byte0, 1), f(Read::U16, Into::Whole, 2)};
        m[17] = {f(Read::U16Low8, Into::DeviceType),
                 f(Read::U8, Into::DeviceIndex),
                 f(Read::U8, Into::Byte0, 1),
                 f(Read::U8, Into::Byte1, 1),
                 f(Read::U8, Into::Byte2, 1),
                 f(Read::U16, Into::Whole, 2),
                 skippedByte90To114};
        // Button panels came with the device type in version 453; before, they were type 3.
        m[19] = {f(Read::U8, Into::DeviceType, 0, 453), c(3, Into::DeviceType, 0, 0, 452),
                 f(Read::U8, Into::DeviceIndex), f(Read::U8, Into::Byte0, 1),
                 f(Read::U16, Into::Whole, 2)};
        // The device type of types 20 and 21 is a 16-bit word up to version 354 and one byte from
        // version 355.
        m[20] = m[21] = {f(Read::U16Low8, Into::DeviceType, 0, 0, 354),
                         f(Read::U8, Into::DeviceType, 0, 355), f(Read::U8, Into::DeviceIndex)};
        m[22] = join({keyFrom355(),
                      {f(Read::U8, Into::Byte0, 1), f(Read::U8, Into::Byte1, 1),
                       f(Read::U8, Into::Byte2, 1), f(Read::U16, Into::Whole, 2)}});
        m[23] = {f(Read::U8, Into::DeviceIndex), f(Read::U8, Into::Byte0, 1),
                 f(Read::U8, Into::Byte1, 1),    f(Read::Bool, Into::Byte2, 1),
                 f(Read::U16, Into::Whole, 3),   f(Read::U8, Into::Byte3, 1),
                 f(Read::U8, Into::Byte0, 2),    c(4, Into::DeviceType, 0, 0, anyVersion)};
        // Types 23 and 24 always receive device type 4, whatever the version.
        m[24] = {f(Read::U8, Into::DeviceIndex), c(4, Into::DeviceType, 0, 0, anyVersion)};
        m[25] = {f(Read::U16, Into::Whole, 1)};
        // From version 390 the setting is a stored bool; before that it is always 1.
        m[28] = {f(Read::Bool, Into::Byte0, 1, 390), c(1, Into::Byte0, 1, 0, 389)};
        // Type 30 fills value2 in two steps, first its low 16 bits and then its high 16 bits.
        m[30] = {f(Read::U8, Into::Whole, 1), f(Read::U16, Into::Low, 2),
                 f(Read::U16, Into::High, 2), f(Read::U8, Into::Whole, 3)};
        m[33] = {f(Read::Bool, Into::Byte0, 1)};
        m[36] = {f(Read::U8, Into::DeviceType), f(Read::U8, Into::DeviceIndex),
                 f(Read::U8, Into::Byte0, 1)};
        m[37] = {f(Read::U32, Into::Whole, 1), f(Read::U8, Into::Byte0, 2),
                 f(Read::Bool, Into::Byte1, 2)};
        return m;
    }();
    return layouts;
}

// Up to version 102 input devices were numbered differently: device type 2 meant the
// controller, and device type 1 had only four inputs.
void applyOldInputDeviceRule(TriggerData &d)
{
    // An input number of 4 or more on device type 1 becomes 255. Device type 2 becomes the
    // controller with input 255. For example, type 1 with input 5 ends with byte 0 at 255.
    if (d.deviceKey.type == 1 && byteOf(d.value1, 0) >= 4)
        d.value1 = setByte(d.value1, 0, 255);
    if (d.deviceKey.type == 2) {
        d.deviceKey.type = 255;
        d.value1 = setByte(d.value1, 0, 255);
    }
}

void resetKeyForDeviceTypes(RDKey &k, uint8_t from)
{
    // Only types from the given one up to 254 fall back to the controller key (255, 0); type 255
    // itself is left alone.
    if (k.type >= from && k.type <= 254)
        k = RDKey(255, 0);
}

// The device of a trigger that only a DALI or audio unit (keepType) or the controller itself
// can be.
void keepDeviceTypeOrController(RDKey &k, std::initializer_list<uint32_t> keepTypes)
{
    // Any other type becomes 255, and an index of 3 or more drops to 0. For example, type 7 with
    // index 5 ends as 255, 0.
    if (isOneOf(k.type, keepTypes))
        return;
    if (k.type != 255)
        k.type = 255;
    if (k.index >= 3)
        k.index = 0;
}

} // namespace

// Storing type before calling setType makes old and new type equal, so the text is kept and only
// the type's defaults are applied. The mask is reset first, and type 1 then sets it up again.
Trigger::Trigger(TriggerType t)
    : conditions(maxConditions, maxConditions),
      actions(maxActions, maxActions)
{
    data.mask.reset();
    type = t;
    setType(t);
    name.clear();
    // Only types 1 and 2 set flag to false here.
    if (t == 1 || t == 2)
        flag = false;
}

Trigger::Trigger(const Trigger &other)
    : ShowThing(other.getId()),
      type(other.type),
      name(other.name),
      data(other.data),
      conditions(maxConditions, maxConditions),
      actions(maxActions, maxActions),
      flag(other.flag),
      sortValue(other.sortValue),
      number(other.number)
{
    // Each clone is owned by a unique_ptr until insert accepts it under the source's id, so a
    // clone whose insert fails is freed. The const_cast reference is only iterated and read.
    auto &sourceConditions = const_cast<ShowVector<TriggerCondition> &>(other.conditions);
    for (auto it = sourceConditions.begin(); it != sourceConditions.end(); ++it) {
        std::unique_ptr<TriggerCondition> copy(it->clone());
        if (conditions.insert(copy.get(), it->getId()) >= 0)
            copy.release();
    }
    auto &sourceActions = const_cast<ShowVector<TriggerAction> &>(other.actions);
    for (auto it = sourceActions.begin(); it != sourceActions.end(); ++it) {
        std::unique_ptr<TriggerAction> copy(it->clone());
        if (actions.insert(copy.get(), it->getId()) >= 0)
            copy.release();
    }
}

Trigger::~Trigger()
{
    conditions.clear();
    actions.clear();
}

bool Trigger::isLessThan(const sortvector_el &other) const
{
    // Order depends on sortValue alone. The reference dynamic_cast throws std::bad_cast if other
    // is not a Trigger.
    return sortValue < dynamic_cast<const Trigger &>(other).sortValue;
}

void Trigger::load(ShowStreamer &s, ProgressHandler *)
{
    const uint16_t v = s.getVersion();
    // Files before version 17 use a different pair of start and end markers.
    s.checkReadMagic(v < 17 ? TRIGGER_START_OLD : TRIGGER_START);
    id = s.readU16();
    type = static_cast<TriggerType>(s.readU8());
    s.readutf8string(name);
    const uint32_t storedSort = s.readU32();
    // Up to version 77 the sort value was the trigger's position.
    sortValue = static_cast<int32_t>(v <= 77 ? storedSort << 16 : storedSort);
    // Files before version 65 derive the number from the position, so sortValue 196608 gives
    // number 4.
    number = v >= 65 ? s.readU16() : static_cast<uint32_t>(sortValue / 65536 + 1);
    if (v >= 92)
        flag = s.readBool();
    // legacyLoad reads the controller number itself, inside the old packed layout.
    if (v <= 82) {
        legacyLoad(s);
    } else {
        data.controllerNumber = s.readU16();
        loadSettings(s);
    }
    loadSerialStringBlock(s, data.serialString);
    // Files up to version 38 stored one date and time instead of a mask.
    RealtimeClock::loadTimeSelection(s, data.mask, v <= 38);
    loadMidiMessages(s);
    // Conditions are read before actions, and both follow the rules of loadRecords.
    loadRecords(s, conditions);
    loadRecords(s, actions);
    s.checkReadMagic(v < 17 ? TRIGGER_END_OLD : TRIGGER_END);
}

void Trigger::loadSettings(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    TriggerData &d = data;
    // A type with a layout reads its run first; the switch then adds reads or remaps values. A
    // type with neither, such as 1, reads nothing here.
    auto layout = triggerLayouts().find(type);
    if (layout != triggerLayouts().end())
        readFields<TriggerSlots>(s, layout->second, d);

    switch (static_cast<uint32_t>(type)) {
    case 4: TriggerFields::clampLocalPort(d.deviceKey, 4); break;
    // Old types are replaced only after their fields were read with the old layout. 10 and 15
    // become serial inputs, 16 a digital input, 17 type 22, 23 an audio input and 24 type 5.
    case 10: type = TRIGGER_SERIAL_INPUT; break;
    case 13:
        // Audio channels were counted from 0 before version 355.
        if (v < 355)
            d.value1 = setByte(d.value1, 0, static_cast<uint8_t>(byteOf(d.value1, 0) + 1));
        break;
    case 15:
        // A controller-owned serial input always has index 0.
        if (d.deviceKey.type == 255)
            d.deviceKey.index = 0;
        type = TRIGGER_SERIAL_INPUT;
        break;
    case 16:
        if (v <= 102)
            applyOldInputDeviceRule(d);
        type = TRIGGER_DIGITAL_INPUT;
        break;
    case 17:
        if (v <= 102)
            applyOldInputDeviceRule(d);
        // A value above 100 in byte 2 is capped, so 150 becomes 100.
        if (byteOf(d.value1, 2) > 100)
            d.value1 = setByte(d.value1, 2, 100);
        type = static_cast<TriggerType>(22);
        break;
    case 18:
        if (v <= 105) {
            // An older DALI command form that later versions do not carry over.
            s.skip(5);
            break;
        }
        // Type 18 has no layout. The device type is read from version 360 and is 255 before. Then
        // byte 1 and byte 0 of value1 are read, and byte 0 selects the rest: command 0 reads two
        // bytes, plus a 16-bit word up to version 114; 1, 2 and 4 read one byte; 3 reads two; any
        // other command reads nothing.
        d.deviceKey.type = v >= 360 ? s.readU8() : 255;
        d.deviceKey.index = s.readU8();
        d.value1 = setByte(d.value1, 1, s.readU8());
        d.value1 = setByte(d.value1, 0, s.readU8());
        switch (byteOf(d.value1, 0)) {
        case 0:
            d.value1 = setByte(d.value1, 2, s.readU8());
            d.value1 = setByte(d.value1, 3, s.readU8());
            if (v <= 114)
                s.readU16();
            break;
        case 1:
        case 2:
        case 4: d.value1 = setByte(d.value1, 2, s.readU8()); break;
        case 3:
            d.value1 = setByte(d.value1, 2, s.readU8());
            d.value1 = setByte(d.value1, 3, s.readU8());
            break;
        default: break;
        }
        break;
    case 23: type = TRIGGER_AUDIO_INPUT; break;
    case 24: type = static_cast<TriggerType>(5); break;
    case 31:
        if (v >= 388) {
            s.readutf8string(d.text);
        } else {
            // A fixed field of 16 bytes holding a zero-terminated text.
            char raw[16];
            s.readBytes(raw, sizeof raw);
            // The text ends at the first zero byte, or takes all 16 bytes when there is none.
            size_t length = 0;
            while (length < sizeof raw && raw[length] != '\0')
                ++length;
            d.text = Utf8String(raw, static_cast<uint32_t>(length));
        }
        break;
    case 35:
        d.value1 = s.readU32();
        // value1 selects how much follows: 0x4000 has three more words, 0x4001 to 0x4005 have two,
        // and any other value has none.
        if (d.value1 == 0x4000) {
            d.value2 = s.readU32();
            d.value3 = s.readU32();
            d.value4 = s.readU32();
        } else if (d.value1 >= 0x4001 && d.value1 <= 0x4005) {
            d.value2 = s.readU32();
            d.value3 = s.readU32();
        }
        break;
    default: break;
    }
}

void Trigger::legacyLoad(ShowStreamer &s)
{
    // Versions up to 82 stored two words a and b, a controller number, then two words c and d; the
    // type decides which of them become settings. Before version 74 one leading byte is skipped.
    const uint16_t v = s.getVersion();
    TriggerData &d = data;
    if (v < 74)
        s.readU8();
    const uint32_t a = s.readU32();
    const uint32_t b = s.readU32();
    if (v <= 65) {
        d.controllerNumber = static_cast<uint16_t>(s.readU32());
        // The 32-bit controller number of versions up to 65 is truncated to 16 bits.
        if (d.controllerNumber == 0xFFFF && isOneOf(type, {0, 6, 7, 8}))
            d.controllerNumber = 0;
    } else {
        d.controllerNumber = s.readU16();
    }
    if (d.controllerNumber == 0xFFFF && isOneOf(type, {1, 2}))
        d.controllerNumber = 0;
    // This runs after the type 1 and 2 rule above, so a version-20 type 1 trigger storing 0xFFFF
    // becomes 0 and then 0xFFFF again.
    if (v <= 21 && d.controllerNumber == 0)
        d.controllerNumber = 0xFFFF;
    uint32_t cValue = s.readU32();
    const uint32_t dValue = s.readU32();
    // From version 23, a type 3 value above 8 is reset to 0.
    if (v >= 23 && type == 3 && cValue > 8)
        cValue = 0;

    // A c of 0 becomes 1, all ones becomes 0, and anything else is kept. Its low byte becomes the
    // index of a controller-owned serial device, and d becomes value1.
    auto serialFromType10 = [&] {
        if (cValue == 0)
            cValue = 1;
        else if (cValue == 0xFFFFFFFFu)
            cValue = 0;
        type = TRIGGER_SERIAL_INPUT;
        d.value1 = dValue;
        d.deviceKey = RDKey(255, byteOf(cValue, 0));
    };
    // Up to version 75, types 12 and 13 map a low half of 0xFFFF to 0 and a c of 0 to 1. Type 10
    // converts and returns early here, and in later versions it converts the same way through case
    // 10.
    if (v <= 75) {
        if (type == 12 || type == 13) {
            if (lowHalf(cValue) == 0xFFFF)
                cValue = 0;
            else if (cValue == 0)
                cValue = 1;
        } else if (type == 10) {
            serialFromType10();
            return;
        }
    }

    switch (static_cast<uint32_t>(type)) {
    case 2:
        d.value1 = cValue;
        d.value2 = setLow(d.value2, lowHalf(dValue));
        break;
    case 3:
        d.value1 = setByte(d.value1, 0, byteOf(cValue, 0));
        d.value2 = dValue;
        break;
    case 4:
        d.value1 = dValue;
        d.deviceKey.index = 1;
        break;
    case 5: d.deviceKey = RDKey(255, 0); break;
    case 6:
    case 7:
        d.value1 = a;
        d.value2 = b;
        break;
    case 8:
        d.value1 = a;
        d.value2 = b;
        d.value3 = cValue;
        break;
    case 10: serialFromType10(); break;
    case 12:
        // The low byte of c is the device index and its high half is value2. The high half of d
        // becomes the low half of value1, and d's bytes 0 and 1 go to bytes 2 and 3.
        d.deviceKey.index = byteOf(cValue, 0);
        d.value1 = setLow(d.value1, highHalf(dValue));
        d.value1 = setByte(d.value1, 2, byteOf(dValue, 0));
        d.value1 = setByte(d.value1, 3, byteOf(dValue, 1));
        d.value2 = highHalf(cValue);
        break;
    case 13:
        // The lowest 8 bits take d's byte 2, bits 8-15 hold 2 and the top 8 bits take d's byte 0.
        // Bits 16-23 stay 0.
        d.value1 = byteOf(dValue, 2) | (2u << 8) | (uint32_t(byteOf(dValue, 0)) << 24);
        d.value2 = setByte(d.value2, 0, byteOf(dValue, 1));
        d.value3 = highHalf(cValue);
        d.deviceKey = RDKey(255, byteOf(cValue, 0));
        break;
    case 14:
        d.value1 = dValue;
        d.value2 = setLow(d.value2, lowHalf(cValue));
        break;
    default: break;
    }
}

void Trigger::loadMidiMessages(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    // One message before version 15, a counted list after.
    const uint32_t count = v < 15 ? 1 : s.readCheckedU16Count(4);
    for (uint32_t i = 0; i < count; ++i) {
        MidiMessage m;
        _loadMidiMsg(s, m);
        // Up to version 112 "any value" was stored as 254 or 255.
        if (v <= 112)
            for (uint8_t &byte : m.data)
                if (byte == 254 || byte == 255)
                    byte = MidiMessage::anyValue;
        // Versions 113 to 119 stored a matching rule after each message. A 2 is followed by a
        // wildcard list; any other value is followed by two 16-bit words. Either way everything is
        // read and dropped.
        if (v >= 113 && v <= 119) {
            // A matching rule of those versions, not carried over.
            if (s.readU16() == 2) {
                std::vector<TriggerWildcard> discarded;
                loadWildcardVector(s, discarded);
            } else {
                s.readU16();
                s.readU16();
            }
        }
        // A rejected system message is skipped only after it was fully read, so the stream stays
        // aligned.
        if (v <= 66 && m.type == MidiMessage::systemMessage && !applyLegacySystemMessageRule(m))
            continue;
        data.midiMessages.push_back(std::move(m));
    }
}

template <class Record>
void Trigger::loadRecords(ShowStreamer &s, ShowVector<Record> &records)
{
    const uint16_t v = s.getVersion();
    // Versions 200 to 207 keep the older counted form even though they are above 156.
    if (v >= 156 && !(v >= 200 && v <= 207)) {
        // Each record names its id; a taken id or one beyond the 32 slots drops the record.
        records.load(s, nullptr);
        return;
    }
    // Older files: the records in order, placed at the first free ids; only 32 fit.
    const uint32_t count = s.readCheckedU16Count(1);
    for (uint32_t j = 0; j < count; ++j) {
        std::unique_ptr<Record> record(new Record());
        record->load(s, nullptr);
        // Records past the 32nd are still loaded to move the stream forward, then freed. Of 40
        // stored records, the first 32 are kept with sortValues 0, 65536, up to 31 * 65536.
        if (j >= 32)
            continue;
        record->sortValue = static_cast<int32_t>(j * 65536);
        // A record whose insert fails is freed by the unique_ptr.
        if (records.insert(record.get()) >= 0)
            record.release();
    }
}

void Trigger::setType(TriggerType t)
{
    // Data tied to the old type is cleared before the new defaults are applied. The serial text
    // survives only moves between 4 and 14, MIDI messages are cleared when leaving type 5, and
    // text is cleared on any real change. type is assigned last so each case can still compare
    // against old.
    const uint32_t old = type;
    TriggerData &d = data;
    if (isOneOf(old, {4, 14}) && !isOneOf(t, {4, 14}))
        d.serialString.clear();
    if (old == 5 && t != 5)
        d.midiMessages.clear();
    if (t != old)
        d.text.clear();

    switch (static_cast<uint32_t>(t)) {
    case 1:
        d.mask.setTime(-1, 0, 0);
        d.mask.setDate(-1, -1, -1);
        d.mask.setDayOfWeek(RealtimeClock::EVERY_DAY, true, false);
        break;
    case 2:
    case 32:
        d.value1 = 0;
        d.value2 = setLow(d.value2, 0);
        break;
    case 3:
        d.value1 = setByte(d.value1, 0, 255);
        d.value2 = 0;
        resetKeyForDeviceTypes(d.deviceKey, 2);
        break;
    case 4:
        // Switching from 14 to 4, or from 4 to 14 below, keeps value1.
        if (old != 14)
            d.value1 = 0;
        resetKeyForDeviceTypes(d.deviceKey, 3);
        break;
    case 5:
        if (d.deviceKey.type != 4 && d.deviceKey.type != 255)
            d.deviceKey.type = 255;
        d.deviceKey.index = 0;
        break;
    case 6:
    case 7:
    case 8:
    case 29: {
        // These four share their two first settings.
        const bool keep = isOneOf(old, {6, 7, 8, 29}) && old != t;
        if (!keep)
            d.value1 = d.value2 = 0xFFFFFFFFu;
        if (t == 8)
            d.value3 = 0xFFFFFFFFu;
        break;
    }
    case 12:
        d.deviceKey.index = 1;
        d.value1 = 0xFF000000u;
        d.value2 = 0;
        break;
    case 13:
        d.value1 = 0x00000200u;
        d.value2 = setByte(d.value2, 0, 255);
        d.value3 = 0;
        keepDeviceTypeOrController(d.deviceKey, {4});
        break;
    case 14:
        if (old != 4)
            d.value1 = 0;
        d.value2 = setLow(d.value2, 0xFFFF);
        break;
    case 18:
        d.value1 = 0xFE00C000u;
        keepDeviceTypeOrController(d.deviceKey, {5, 6});
        break;
    case 19:
        d.value1 = setByte(d.value1, 0, 0);
        d.value2 = 0;
        // Only device types 3 and 8 survive; anything else becomes 3 with index 0.
        if (d.deviceKey.type != 3 && d.deviceKey.type != 8)
            d.deviceKey = RDKey(3, 0);
        break;
    case 22:
        // Bytes 0, 1 and 2 become 255, 0 and 100, and byte 3 is kept.
        d.value1 = setByte(setByte(setByte(d.value1, 0, 255), 1, 0), 2, 100);
        d.value2 = 0;
        resetKeyForDeviceTypes(d.deviceKey, 2);
        break;
    case 25: d.value1 = 4; break;
    case 28: d.value1 = setByte(d.value1, 0, 1); break;
    case 30:
        d.value1 = 0;
        d.value2 = setHigh(setLow(d.value2, 0), 100);
        d.value3 = 1;
        break;
    case 33: d.value1 = setByte(d.value1, 0, 0); break;
    case 35:
        d.value1 = 0x4000;
        d.value2 = d.value3 = d.value4 = 0;
        break;
    case 36:
        d.value1 = setByte(d.value1, 0, 2);
        TriggerFields::keepSerialDeviceType(d.deviceKey);
        TriggerFields::clampLocalPort(d.deviceKey, 3);
        break;
    case 37:
        d.value1 = 0xFFC0FFFFu;
        d.value2 = setLow(d.value2, 256);
        break;
    default: break;
    }
    type = t;
}

TriggerCondition &Trigger::condition(uint32_t conditionId) const
{
    // An unknown id calls _gFatalError with this file's source name. Every getter and setter below
    // goes through condition or action.
    if (!conditions.exists(conditionId))
        _gFatalError("Assert: 'conditions.exists(conditionId)' is FALSE", __LINE__, sourceName);
    return conditions[conditionId];
}

TriggerAction &Trigger::action(uint32_t actionId) const
{
    if (!actions.exists(actionId))
        _gFatalError("Assert: 'actions.exists(actionId)' is FALSE", __LINE__, sourceName);
    return actions[actionId];
}

ConditionType Trigger::getConditionType(uint32_t conditionId) const
{
    return condition(conditionId).type;
}

void Trigger::setConditionType(uint32_t conditionId, ConditionType t)
{
    condition(conditionId).setType(t);
}

const TriggerConditionData &Trigger::getConditionData(uint32_t conditionId) const
{
    return condition(conditionId).data;
}

void Trigger::setConditionData(uint32_t conditionId, const TriggerConditionData &d)
{
    condition(conditionId).data = d;
}

bool Trigger::isConditionNegated(uint32_t conditionId) const
{
    return condition(conditionId).negated;
}

void Trigger::setConditionNegation(uint32_t conditionId, bool negated)
{
    condition(conditionId).negated = negated;
}

ActionType Trigger::getActionType(uint32_t actionId) const
{
    return action(actionId).type;
}

void Trigger::setActionType(uint32_t actionId, ActionType t)
{
    action(actionId).setType(t);
}

const TriggerActionData &Trigger::getActionData(uint32_t actionId) const
{
    return action(actionId).data;
}

void Trigger::setActionData(uint32_t actionId, const TriggerActionData &d)
{
    action(actionId).data = d;
}

} // namespace Zith
