/*
 * Writes version-1 timeline, dynamic-text, audio/video and custom-preset records into a ShowBytes;
 * each function reads the version from the builder and adds or drops fields by it. Small writers
 * for colours, keys, gradients, properties, fonts and resources are called by the larger ones,
 * such as writeFragment, writeTimeline and writeNdyComponent. Some functions return standalone
 * byte strings for a fragment's parameters; placedFragment stores them and writeFragment copies
 * them verbatim. Many fields also depend on record types, such as a colour's layout, a property's
 * payload and a fragment's short form.
 */
#include "support/v1_timeline_writer.h"

#include <cstring>

namespace V1Test {

void writeColour(ShowBytes &b, const Colour &c)
{
    const uint16_t v = b.version();
    // Three layouts: up to 108, three 32-bit components; 109 to 243 and 280 to 281, RGB and one
    // flags byte; any other version, RGB, alpha, extra (from 392) and flags.
    if (v <= 108) {
        b.u32(c.red).u32(c.green).u32(c.blue);
        return;
    }
    b.u8(c.red).u8(c.green).u8(c.blue);
    if (v < 244 || v == 280 || v == 281) {
        // This form has no alpha, so flag bit 0x02 stands for alpha 0. Flags 0x05 become 0x07 with
        // alpha 0 and stay 0x05 with alpha 128; flags 0x03 with alpha 255 become 0x01.
        b.u8(static_cast<uint8_t>((c.flags & ~0x02) | (c.alpha == 0 ? 0x02 : 0)));
        return;
    }
    b.u8(c.alpha);
    if (v >= 392)
        b.u8(c.extra);
    b.u8(c.flags);
}

void writeKey(ShowBytes &b, const Key &k)
{
    // Up to version 46 a key is one packed word; from 47 it is eight bytes, kind first.
    if (b.version() <= 46) {
        b.u32(k.packed);
        return;
    }
    b.u8(k.kind).u8(k.b1).u8(k.b2).u8(k.b3).u8(k.b4).u8(k.b5).u8(k.b6).u8(k.b7);
}

void writeGradient(ShowBytes &b, const std::vector<GradientPointValues> &points)
{
    // The point count is 16-bit at every version. From 55 only position is used, before that only
    // fraction.
    b.u16(static_cast<uint16_t>(points.size()));
    for (const GradientPointValues &p : points) {
        if (b.version() >= 55)
            b.u16(p.position);
        else
            b.f32(p.fraction);
        b.u16(p.id);
        writeColour(b, p.colour);
        b.u16(p.midpoint);
    }
}

void writeProperties(ShowBytes &b, const std::vector<PropertyValues> &properties)
{
    b.count(static_cast<uint32_t>(properties.size()));
    for (const PropertyValues &p : properties) {
        b.str(p.name);
        b.u32(p.number).u16(p.type);
        // An unknown type writes no payload, and the ints and reals carry no count of their own,
        // so their number is whatever the vectors hold.
        switch (p.type) {
        case 0: b.boolean(p.boolValue); break;
        case 1:
            for (int32_t i : p.ints)
                b.i32(i);
            break;
        case 2:
            for (double d : p.reals) {
                uint64_t bits;
                std::memcpy(&bits, &d, sizeof bits);
                // Low word, then high word, each little-endian, gives the double's full
                // little-endian pattern: 1.0 becomes 00 00 00 00 00 00 F0 3F.
                b.u32(static_cast<uint32_t>(bits)).u32(static_cast<uint32_t>(bits >> 32));
            }
            b.u8(p.realByte);
            break;
        case 3: b.u8(p.rgb[0]).u8(p.rgb[1]).u8(p.rgb[2]); break;
        case 4: writeGradient(b, p.gradient); break;
        default: break;
        }
    }
}

void writeCustomPreset(ShowBytes &b, const CustomPresetValues &p)
{
    b.marker(320).u16(p.id).utf8(p.name);
    b.count(static_cast<uint32_t>(p.data.size())).raw(p.data);
    b.str(p.script);
    // Properties are written only from version 230.
    if (b.version() >= 230)
        writeProperties(b, p.properties);
    b.u32(p.value).marker(321);
}

void writeFont(ShowBytes &b, const FontValues &f)
{
    const uint16_t v = b.version();
    // Markers 316 and 317 frame a font only from 213; usageCount needs 214 and style3 needs 241.
    if (v >= 213)
        b.marker(316);
    b.u16(f.id).utf8(f.name).utf8(f.fontName).i32(f.size);
    b.boolean(f.style1).boolean(f.style2);
    if (v >= 241)
        b.boolean(f.style3);
    if (v >= 214)
        b.u32(f.usageCount);
    if (v >= 213)
        b.marker(317);
}

void writeTextSlot(ShowBytes &b, const TextSlotValues &t)
{
    b.marker(324).u16(t.id).utf8(t.name).utf8(t.value).marker(325);
}

void writeTextPreset(ShowBytes &b, const TextPresetValues &p)
{
    const uint16_t v = b.version();
    b.marker(322).u16(p.id);
    // The parts count is always 32-bit, while the statics and dynamics counts below follow the
    // version's count width.
    b.u32(static_cast<uint32_t>(p.parts.size()));
    for (const auto &part : p.parts)
        b.u16(part.first).u32(part.second);
    b.count(static_cast<uint32_t>(p.statics.size()));
    for (const std::string &s : p.statics)
        b.utf8(s);
    b.count(static_cast<uint32_t>(p.dynamics.size()));
    for (uint32_t d : p.dynamics)
        b.u32(d);
    b.u32(p.font);
    b.u16(p.direction).u8(p.flag1).u16(p.alignment);
    if (v >= 231)
        b.u16(p.orientation);
    b.u8(p.flag2).u8(p.flag3);
    if (v >= 393)
        b.i32(p.offset);
    if (v <= 239)
        b.u8(0);
    if (v >= 223)
        b.u16(p.changeBehaviour);
    if (v >= 224)
        b.u16(p.value1);
    // From 245, except 280 and 281, a mode word is written, and for modes 1 and 2 only a second
    // value follows.
    if (v >= 245 && v != 280 && v != 281) {
        b.u16(p.mode);
        if (p.mode == 1 || p.mode == 2)
            b.u16(p.value2);
    }
    b.u16(p.extent1);
    if (v >= 226)
        b.u16(p.extent2);
    b.marker(323);
}

namespace {
void writeUsage(ShowBytes &b, const UsageEntries &entries)
{
    b.count(static_cast<uint32_t>(entries.size()));
    for (const auto &entry : entries) {
        // Each entry holds a 32-bit key and a counted list of 32-bit ids; both counts follow the
        // version's width.
        b.u32(entry.first).count(static_cast<uint32_t>(entry.second.size()));
        for (uint32_t id : entry.second)
            b.u32(id);
    }
}
} // namespace

void writeDynamicText(ShowBytes &b, const DynamicTextValues &d)
{
    const uint16_t v = b.version();
    // The font, slot and preset counts are always 16-bit.
    b.u16(static_cast<uint16_t>(d.fonts.size()));
    for (const FontValues &f : d.fonts)
        writeFont(b, f);
    if (v >= 222) {
        b.u16(static_cast<uint16_t>(d.textSlots.size()));
        for (const TextSlotValues &t : d.textSlots)
            writeTextSlot(b, t);
    }
    b.u16(static_cast<uint16_t>(d.presets.size()));
    for (const TextPresetValues &p : d.presets)
        writeTextPreset(b, p);
    if (v >= 221)
        writeUsage(b, d.fontUsage);
    if (v >= 222) {
        writeUsage(b, d.slotUsage);
        if (v >= 362)
            b.str(d.timeFormat).str(d.dateFormat);
    }
}

// Runs write on a fresh builder of the version, so parameter bytes can be built with the ShowBytes
// helpers without a show around them.
std::string parameterBytes(uint16_t version, const std::function<void(ShowBytes &)> &write)
{
    ShowBytes b(version);
    write(b);
    return b.data();
}

void writeContour(ShowBytes &b, const ContourValues &c)
{
    b.u16(c.type);
    // Types 0, 2 and 6 write angle, repeat and count; 1 and 3 repeat and count; 4 the seed; 5 four
    // words; any other type writes only the type word.
    switch (c.type) {
    case 0:
    case 2:
    case 6: b.u16(c.angle).u16(c.repeat).u32(c.repeatCount); break;
    case 1:
    case 3: b.u16(c.repeat).u32(c.repeatCount); break;
    case 4: b.u16(c.seed); break;
    case 5: b.u16(c.angle).u16(c.yScale).u16(c.depth).u16(c.seed); break;
    default: break;
    }
}

std::string textElementParameters(uint16_t version, const TextElementValues &t)
{
    ShowBytes b(version);
    b.boolean(t.isPeriod).u32(t.periodOrCount);
    if (version <= 86)
        b.u16(0);
    b.u16(t.direction).u16(t.offset);
    if (version >= 29)
        b.u8(t.bold).u8(t.italic).u8(t.byte1).u8(t.byte2).u32(t.sizePercent);
    // laterLine is false for 200 to 233. So 172 writes only antialiased, 210 neither, 234 both;
    // byte3 comes first although its gate is higher.
    const bool laterLine = version < 200 || version > 233;
    if (version >= 173 && laterLine)
        b.u8(t.byte3);
    if (version >= 172 && laterLine)
        b.u8(t.antialiased);
    return b.data();
}

std::string textPresetElementParameters(uint16_t version, uint32_t presetId, bool isPeriod,
                                        uint32_t periodOrCount, uint8_t transparentBackground)
{
    ShowBytes b(version);
    b.u32(presetId).boolean(isPeriod).u32(periodOrCount);
    // The background byte is written only from version 240.
    if (version >= 240)
        b.u8(transparentBackground);
    return b.data();
}

void writeTimelineShowProperties(ShowBytes &b, const Colour &colour)
{
    const uint16_t v = b.version();
    // Below version 78 the properties are three zero words. From 78 they are an empty text, four
    // fixed words and a zero half-word, with three more zero fields from 206.
    if (v < 78) {
        b.u32(0).u32(0).u32(0);
        return;
    }
    b.utf8("").u32(300000).u32(10000).u32(2000).u32(2000).u16(0);
    if (v >= 206)
        b.u32(0).u32(0).u16(0);
    // The colour is stored from version 103, as three 32-bit components before 109.
    if (v >= 103)
        writeColour(b, colour);
}

FragmentValues placedFragment(uint16_t id, uint32_t type, const std::string &parameters)
{
    FragmentValues f;
    f.id = id;
    // Fragment n spans 1000·n to 1000·n + 500, so fragments with distinct ids do not overlap; id 3
    // spans 3000 to 3500.
    f.start = 1000 * id;
    f.end = 1000 * id + 500;
    f.type = type;
    f.parameters = parameters;
    return f;
}

void writeFragment(ShowBytes &b, const FragmentValues &f)
{
    const uint16_t v = b.version();
    b.u16(f.id).u32(f.start).u32(f.end).u32(f.type);
    b.u32(static_cast<uint32_t>(f.rows.size()));
    for (const Key &k : f.rows)
        writeKey(b, k);
    b.u32(static_cast<uint32_t>(f.colours.size()));
    for (const Colour &c : f.colours)
        writeColour(b, c);
    b.u32(f.fade);
    // Types 400 to 899 use the short form, in which common1 is cut to 16 bits. Other types write
    // common1 to common3 and release, plus common4 and common5 from version 34.
    if (f.type >= 400 && f.type <= 899) {
        b.u32(f.release).u16(static_cast<uint16_t>(f.common1)).u16(f.common2);
    } else {
        b.u32(f.common1).u16(f.common2).u32(f.common3).u32(f.release);
        if (v >= 34)
            b.u32(f.common4).u32(f.common5);
    }
    if (v <= 85)
        b.u32(f.legacyFlags);
    b.raw(f.parameters);
    b.utf8(f.text);
    // droppedText exists only for 200 to 239, and fontName only from 29.
    if (v >= 200 && v <= 239)
        b.utf8(f.droppedText);
    if (v >= 29)
        b.utf8(f.fontName);
}

void writeTimeline(ShowBytes &b, const TimelineValues &t)
{
    const uint16_t v = b.version();
    b.u16(t.id).u32(t.number).utf8(t.name).u32(t.length);
    b.u16(static_cast<uint16_t>(t.fragments.size()));
    for (const FragmentValues &f : t.fragments)
        writeFragment(b, f);
    b.u32(static_cast<uint32_t>(t.flags.size()));
    for (const FlagValues &f : t.flags)
        b.u32(f.time).u32(f.id).utf8(f.label).u32(f.data).u16(f.kind);
    // bit21 is one byte from version 74 and a whole word before.
    if (v >= 74)
        b.u8(t.bit21);
    else
        b.u32(t.bit21Word);
    if (v >= 19)
        b.u8(t.bit20);
    if (v >= 88)
        b.u8(t.bit22);
    // Below version 44 the record ends here, without the option fields or the view range.
    if (v < 44)
        return;
    b.u16(t.option1);
    // Within the 54 gate, version 85 writes the time source, option2 and option0. option5 (from
    // 94) comes before option2 (from 80) in the file.
    if (v >= 54) {
        b.u32(t.timeSource);
        if (v >= 89)
            b.u16(t.timecodeFormat);
        if (v >= 94)
            b.u32(t.option5);
        if (v >= 80) {
            b.u16(t.option2);
            if (v >= 351)
                b.u16(t.option3).u8(t.option4);
            if (v >= 81)
                b.u8(t.option0);
        }
    }
    // The view range needs only version 52 but comes after the options.
    if (v >= 52)
        b.u32(t.viewFirst).u32(t.viewLast);
}

void writeNdy(ShowBytes &b, const NdyValues &n)
{
    // Markers 314 and 315 frame the record only from version 213.
    const bool framed = b.version() >= 213;
    if (framed)
        b.marker(314);
    b.u16(n.id).u32(n.setting);
    if (framed)
        b.marker(315);
}

namespace {
void writeResource(ShowBytes &b, const ResourceValues &r)
{
    // Every resource is framed by 328 and 329 inside the kind's own markers, so a resource has two
    // start and two end markers.
    b.marker(328).u16(r.id).utf8(r.path).u32(r.useCount).marker(329);
}
} // namespace

void writeVideoResource(ShowBytes &b, const ResourceValues &r)
{
    b.marker(330);
    writeResource(b, r);
    b.marker(331);
}

void writeAudioResource(ShowBytes &b, const ResourceValues &r)
{
    b.marker(332);
    writeResource(b, r);
    b.marker(333);
}

void writeNdyClip(ShowBytes &b, const NdyClipValues &c)
{
    const uint16_t v = b.version();
    // The outer markers 318 and 319 need version 213, while the inner video-clip part is framed at
    // every version. Below 317 the clip names its files by path, from 317 by resource ids.
    if (v >= 213)
        b.marker(318);
    b.marker(312).u16(c.id).utf8(c.name).u32(c.value).marker(313); // the video-clip part
    if (v < 317)
        b.utf8(c.videoPath).utf8(c.audioPath);
    else
        b.u32(c.videoId).u32(c.audioId);
    b.u8(c.flag).u32(c.clipValue).u8(c.clipByte);
    if (v >= 213)
        b.marker(319);
}

void writeNdyComponent(ShowBytes &b, const NdyComponentValues &n)
{
    const uint16_t v = b.version();
    b.u16(static_cast<uint16_t>(n.controllers.size()));
    for (const NdyValues &c : n.controllers)
        writeNdy(b, c);
    // Resource lists exist from 317 and are written before the clips; fonts exist only for 205 to
    // 218, after the clips.
    if (v >= 317) {
        b.u16(static_cast<uint16_t>(n.videoResources.size()));
        for (const ResourceValues &r : n.videoResources)
            writeVideoResource(b, r);
        b.u16(static_cast<uint16_t>(n.audioResources.size()));
        for (const ResourceValues &r : n.audioResources)
            writeAudioResource(b, r);
    }
    if (v >= 203) {
        b.u16(static_cast<uint16_t>(n.clips.size()));
        for (const NdyClipValues &c : n.clips)
            writeNdyClip(b, c);
    }
    if (v >= 205 && v <= 218) {
        b.u16(static_cast<uint16_t>(n.fonts.size()));
        for (const FontValues &f : n.fonts)
            writeFont(b, f);
    }
}

} // namespace V1Test
