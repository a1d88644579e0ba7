/*
 * Reads version-1 palettes. Each palette record wraps one look, and a look is a list of look
 * elements (Lkels) followed by look sequences. Every record is framed by start and end markers
 * whose values changed at version 17, and older versions carry extra words that the readers skip.
 * Lkel::load packs each field it reads into the element's bit-fields through the setters, moving
 * function ids that old files numbered differently. The getters then apply the power-of-ten scale
 * and convert stored 16-bit times to centiseconds.
 */
#include "legacy_show/show/palette.h"

#include "legacy_show/show/function.h"
#include "legacy_show/show/show_streamer.h"

namespace Zith {

namespace {

uint16_t marker(unsigned v, uint16_t before17, uint16_t from17)
{
    return v < 17 ? before17 : from17;
}

// scaled(25, 2) multiplies twice and gives 2500; a scale of 0 returns the value unchanged.
int scaled(int value, unsigned scale)
{
    for (unsigned i = 0; i < scale; ++i)
        value *= 10;
    return value;
}

// Smallest stored look element: markers, target, function, value, path, flags, table, the
// shortest type part, scale, options, style, fade and delay.
constexpr uint32_t minLkelBytes = 32;

} // namespace

// At version 60, id 25 becomes 35 and id 21 stays. At version 200 with first set to 23, id 25
// becomes 34 and id 40 becomes 44. With first left at 128, id 25 stays. From version 302 no id
// moves.
uint8_t relocateLookFunctionId(uint8_t id, unsigned v, uint32_t first)
{
    // The addition wraps at 8 bits, as the stored field is 8 bits wide.
    if (v <= 66)
        return id >= 22 ? static_cast<uint8_t>(id + 10) : id;
    if (v <= 98)
        return id >= 23 ? static_cast<uint8_t>(id + 9) : id;
    if (v <= 126)
        return id >= first ? static_cast<uint8_t>(id + 9) : id;
    if (v <= 301) {
        if (id >= first && id <= 31)
            return static_cast<uint8_t>(id + 9);
        return id >= 32 ? static_cast<uint8_t>(id + 4) : id;
    }
    return id;
}

void Lkel::load(ShowStreamer &s)
{
    const unsigned v = s.getVersion();
    s.checkReadMagic(marker(v, LKEL_START_OLD, LKEL_START));
    if (v < 96) // two words dropped at 96
        s.skip(4);
    setTargetId(s.readU16());
    if (v < 96)
        s.skip(2);
    setFunctionId(
        relocateLookFunctionId(static_cast<uint8_t>(s.readU16()), v, firstFuncIdToRelocate));
    setValue(s.readU16());
    // Each word is masked to the width of its field before it is packed.
    setCrossfadePath(static_cast<uint8_t>(s.readU16() & 0x3F));
    setFlags(s.readU16() & 0xFFF);
    setFxTable(static_cast<uint8_t>(s.readU16() & 0x3F));
    // type() reads the flags just set, so the flags must be read before this branch picks the
    // layout of the remaining words.
    const uint16_t t = type();
    // For these types the low word comes first: 0x0001 followed by 0x0002 gives 0x00020001. That
    // fills all of word 3, in place of size, offset and active.
    if ((t == 6 || t == 1026) && v >= 238) {
        // From 238 these types keep two 16-bit values in word 3.
        setFxPeriod(s.readU16() & 0xFFF);
        const uint32_t low = s.readU16();
        const uint32_t high = s.readU16();
        words[3] = low | (high << 16);
    } else if (t == 256) {
        setFxPeriod(s.readU16() & 0xFFF);
        uint32_t w = 0;
        // Only the low byte of each of the four words is kept, and the first word lands in the
        // lowest byte of word 3.
        for (int i = 0; i < 4; ++i)
            w |= uint32_t(s.readU16() & 0xFF) << (8 * i);
        words[3] = w;
    } else {
        setFxSize(static_cast<uint8_t>(s.readU16() & 0xFF));
        setFxPeriod(s.readU16() & 0xFFF);
        setFxOffset(s.readU16() & 0xFFF);
        setFxActive(s.readU16() & 0xFFF);
    }
    setScale(static_cast<uint8_t>(s.readU16() & 0x7));
    setFxOptions(static_cast<uint8_t>(s.readU16() & 0x7));
    setFxOffsetStyle(static_cast<uint8_t>(s.readU16() & 0xF));
    fade = s.readU16();
    if (v >= 26) {
        delay = s.readU16();
    } else {
        // Before 26 the delay sat between two words that were dropped.
        s.skip(2);
        delay = s.readU16();
        s.skip(2);
    }
    s.checkReadMagic(marker(v, LKEL_END_OLD, LKEL_END));
}

ShowStreamer &operator>>(ShowStreamer &s, Lkel &l)
{
    l.load(s);
    return s;
}

int Lkel::getFxPeriod() const
{
    return scaled(fxPeriod(), scale());
}

int Lkel::getFxOffset() const
{
    const uint16_t t = type();
    // Types 256 and 1026 use word 3 for other data, so they report an offset of 0. For the same
    // reason, getFxActive reports their scaled period.
    if (t == 256 || t == 1026)
        return 0;
    return scaled(fxOffset(), scale());
}

int Lkel::getFxActive() const
{
    const uint16_t t = type();
    if (t == 256 || t == 1026)
        return scaled(fxPeriod(), scale());
    // Type 8 returns the active value without the scale.
    if (t == 8)
        return fxActive();
    return scaled(fxActive(), scale());
}

int Lkel::getFade() const
{
    return time16ToCentisecs(fade);
}

int Lkel::getDelay() const
{
    return time16ToCentisecs(delay);
}

ShowStreamer &operator>>(ShowStreamer &s, LookSequence &sequence)
{
    // Only the entry size passed to the count check changes at 97. Each entry is read the same
    // way: a key, a count, then that many u32 values.
    const uint32_t entryBytes = s.getVersion() <= 97 ? 6 : 8;
    const uint32_t entries = s.readCheckedCount(entryBytes);
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t key = s.readU32();
        const uint32_t n = s.readCheckedCount(4);
        // A key repeated in the stream reuses its vector, and the later values replace the earlier
        // ones.
        std::vector<uint32_t> &values = sequence[key];
        values.resize(n);
        for (uint32_t &value : values)
            value = s.readU32();
    }
    return s;
}

ShowStreamer &operator<<(ShowStreamer &s, const LookSequence &sequence)
{
    s.writeU32(static_cast<uint32_t>(sequence.size()));
    for (const auto &entry : sequence) {
        s.writeU32(entry.first);
        s.writeU32(static_cast<uint32_t>(entry.second.size()));
        for (uint32_t value : entry.second)
            s.writeU32(value);
    }
    s.checkState();
    return s;
}

void Look::load(ShowStreamer &s)
{
    const unsigned v = s.getVersion();
    s.checkReadMagic(marker(v, LOOK_START_OLD, LOOK_START));
    // 32 bytes, the smallest element, is given as the per-entry size of the count.
    lkels.resize(s.readCheckedCount(minLkelBytes));
    for (Lkel &l : lkels)
        l.load(s);
    fade = s.readU16();
    if (v < 26) // a second word dropped at 26
        s.skip(2);
    lookAttribute1 = s.readU16();
    lookAttribute2 = s.readU16();
    // The entry size for the sequence count is 2 up to version 97 and 4 after.
    sequences.resize(s.readCheckedCount(v <= 97 ? 2 : 4));
    for (LookSequence &sequence : sequences)
        s >> sequence;
    s.checkReadMagic(marker(v, LOOK_END_OLD, LOOK_END));
}

int Look::getFade() const
{
    return time16ToCentisecs(fade);
}

void Look::setFade(int centiseconds)
{
    fade = centisecsToTime16(centiseconds);
}

Palette::Palette()
{
    // A new palette starts with a fade of 200 centiseconds (2 seconds); load replaces it with the
    // fade from the file.
    look.setFade(200);
}

void Palette::load(ShowStreamer &s, ProgressHandler *)
{
    const unsigned v = s.getVersion();
    s.checkReadMagic(marker(v, PALETTE_START_OLD, PALETTE_START));
    setId(s.readU16());
    s.readutf8string(name);
    paletteNumber = s.readU16();
    auxWord = s.readU32();
    look.load(s);
    // Files before 36 leave both attributes at their default of 1.
    if (v >= 36) { // attributes added
        paletteAttribute1 = s.readU16();
        paletteAttribute2 = s.readU16();
    }
    s.checkReadMagic(marker(v, PALETTE_END_OLD, PALETTE_END));
}

} // namespace Zith
