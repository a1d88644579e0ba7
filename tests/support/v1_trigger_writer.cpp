/*
 * Writes the version-1 trigger records into a ShowBytes buffer, choosing each optional field by
 * the buffer's version. triggersBlock opens a buffer, writes a 16-bit count, then each trigger.
 * writeTrigger brackets a trigger between two markers and writes its header, settings, serial
 * string, date mask or legacy date, MIDI messages, then its conditions and actions. Conditions and
 * actions carry an id and sort value only where conditionsHaveIds allows. Masks are built by group
 * as bit sets of fixed byte widths.
 */
#include "support/v1_trigger_writer.h"

namespace V1Test {

namespace {

// Inclusive of both ends; returns an empty vector when first is greater than last.
std::vector<int> range(int first, int last)
{
    std::vector<int> v;
    for (int i = first; i <= last; ++i)
        v.push_back(i);
    return v;
}

// Values counted from base as bits of byteCount bytes.
std::string group(const std::vector<int> &values, int base, size_t byteCount)
{
    // Each value sets bit (value - base) % 8 of byte (value - base) / 8; for example, day 10 with
    // base 1 is bit 9, which is bit 1 of byte 1. Values must lie from base to base + 8 * byteCount
    // - 1.
    std::string bytes(byteCount, '\0');
    for (int value : values) {
        const int bit = value - base;
        bytes[static_cast<size_t>(bit / 8)] =
            static_cast<char>(bytes[static_cast<size_t>(bit / 8)] | (1 << (bit % 8)));
    }
    return bytes;
}

} // namespace

MaskValues MaskValues::everything()
{
    MaskValues m;
    m.seconds = range(0, 59);
    m.minutes = range(0, 59);
    m.hours = range(0, 23);
    m.weekdays = range(0, 6);
    m.days = range(1, 31);
    m.months = range(1, 12);
    // The 100 years fill 100 of the 104 bits of the 13-byte year group.
    m.years = range(2000, 2099);
    return m;
}

std::string maskBytes(const MaskValues &m)
{
    // The group widths 8+8+3+1+4+2+13 give the 39 bytes; 60 seconds need 8 bytes and 24 hours need
    // 3.
    return group(m.seconds, 0, 8) + group(m.minutes, 0, 8) + group(m.hours, 0, 3)
           + group(m.weekdays, 0, 1) + group(m.days, 1, 4) + group(m.months, 1, 2)
           + group(m.years, 2000, 13);
}

std::string legacyDateBytes(const LegacyDate &d)
{
    const char bytes[7] = {char(d.seconds), char(d.minutes), char(d.hours), char(d.weekday),
                           char(d.day),     char(d.month),   char(d.year)};
    return std::string(bytes, 7);
}

void writeWildcard(ShowBytes &b, const WildcardValues &w)
{
    b.u32(w.type).u32(w.position).u32(w.length);
    // The value field is only written from version 25.
    if (b.version() >= 25)
        b.u32(w.value);
}

void writeByteVector(ShowBytes &b, const std::string &bytes)
{
    b.count(static_cast<uint32_t>(bytes.size())).raw(bytes);
}

void writeSerialString(ShowBytes &b, const std::string &bytes,
                       const std::vector<WildcardValues> &wildcards)
{
    writeByteVector(b, bytes);
    // From version 23 a 32-bit count and full wildcards follow; versions 3-22 use a 16-bit count
    // and positions only; before version 3 nothing follows the bytes.
    if (b.version() >= 23) {
        b.count(static_cast<uint32_t>(wildcards.size()));
        for (const WildcardValues &w : wildcards)
            writeWildcard(b, w);
    } else if (b.version() >= 3) {
        b.u16(static_cast<uint16_t>(wildcards.size()));
        for (const WildcardValues &w : wildcards)
            b.u32(w.position);
    }
}

void writeMidi(ShowBytes &b, const MidiValues &m)
{
    b.u8(m.type).u8(m.channel).u16(static_cast<uint16_t>(m.data.size()));
    for (uint8_t byte : m.data)
        b.u8(byte);
}

bool conditionsHaveIds(uint16_t version)
{
    // Version 205, for example, returns false, while versions 156-199 and 208 onward return true.
    return version >= 156 && !(version >= 200 && version <= 207);
}

void writeCondition(ShowBytes &b, const ConditionRecord &c)
{
    const uint16_t v = b.version();
    if (conditionsHaveIds(v))
        b.u16(c.id);
    b.u8(c.type);
    if (conditionsHaveIds(v))
        b.i32(c.sortValue);
    b.raw(c.settings);
    // Version 38 writes the legacy date and also the negated flag below.
    if (v >= 3 && v <= 38)
        b.raw(legacyDateBytes(c.date));
    else
        b.raw(maskBytes(c.mask));
    if (v >= 38)
        b.boolean(c.negated);
}

void writeAction(ShowBytes &b, const ActionRecord &a)
{
    const uint16_t v = b.version();
    if (conditionsHaveIds(v))
        b.u16(a.id);
    b.u8(a.type);
    if (conditionsHaveIds(v))
        b.i32(a.sortValue);
    if (v >= 83)
        b.u16(a.controllerNumber);
    b.raw(a.settings);
    writeSerialString(b, a.serialBytes, a.wildcards);
    // Before version 15 no count is written, so the caller passes exactly one message.
    if (v >= 15)
        b.u16(static_cast<uint16_t>(a.midi.size()));
    for (const MidiValues &m : a.midi) {
        writeMidi(b, m);
        b.raw(a.midiTrailer);
    }
    if (v >= 42)
        writeByteVector(b, a.extraBytes);
    if (v >= 45)
        b.str(a.script);
}

void writeTrigger(ShowBytes &b, const TriggerRecord &t)
{
    const uint16_t v = b.version();
    b.marker(0x1616, 292);
    b.u16(t.id).u8(t.type).utf8(t.name).u32(t.sortValue);
    if (v >= 65)
        b.u16(t.number);
    if (v >= 92)
        b.boolean(t.flag);
    if (v >= 83)
        b.u16(t.controllerNumber);
    b.raw(t.settings);
    writeSerialString(b, t.serialBytes, t.wildcards);
    // Unlike writeCondition, versions 0-2 also take the legacy date here.
    if (v >= 39)
        b.raw(maskBytes(t.mask));
    else
        b.raw(legacyDateBytes(t.date));
    if (v >= 15)
        b.u16(static_cast<uint16_t>(t.midi.size()));
    for (const MidiValues &m : t.midi) {
        writeMidi(b, m);
        b.raw(t.midiTrailer);
    }
    b.u16(static_cast<uint16_t>(t.conditions.size()));
    for (const ConditionRecord &c : t.conditions)
        writeCondition(b, c);
    b.u16(static_cast<uint16_t>(t.actions.size()));
    for (const ActionRecord &a : t.actions)
        writeAction(b, a);
    b.marker(0x1717, 293);
}

std::string triggersBlock(uint16_t version, const std::vector<TriggerRecord> &triggers)
{
    ShowBytes b(version);
    b.u16(static_cast<uint16_t>(triggers.size()));
    for (const TriggerRecord &t : triggers)
        writeTrigger(b, t);
    return b.data();
}

} // namespace V1Test
