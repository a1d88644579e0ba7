/*
 * Reads one stored timeline fragment and turns every older file layout into the current in-memory
 * element. load reads the fixed head (id, times, type, linked rows, colours, common fields, an
 * optional legacy flags word); loadParameters then reads the type's own record, and load finishes
 * with the text strings. The read order follows the stored layout, so any change must keep each
 * version's field order. Faults that should drop the fragment, such as a missing dynamic text
 * preset, are left in rejection for the timeline to log. setStartTime and setEndTime keep
 * length-dependent parameters within the new length, while moveStartTime only shifts the times.
 */
#include "legacy_show/timeline/timeline_fragment.h"

#include "legacy_show/show/show_streamer.h"
#include "legacy_show/timeline/current_dynamic_text.h"
#include "legacy_show/timeline/dynamic_text_component.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Zith {

bool FixOrGroupKeyLess::operator()(const FixOrGroupKey &a, const FixOrGroupKey &b) const
{
    // The eight bytes are gathered so one memcmp compares them; memcmp treats bytes as unsigned,
    // so 0x80 sorts above 0x7F.
    const uint8_t x[8] = {a.kind, a.b1, a.b2, a.b3, a.b4, a.b5, a.b6, a.b7};
    const uint8_t y[8] = {b.kind, b.b1, b.b2, b.b3, b.b4, b.b5, b.b6, b.b7};
    return std::memcmp(x, y, sizeof x) < 0;
}

TimelineEl::Parameters::Parameters()
{
    std::memset(bytes, 0, sizeof bytes);
}

void loadGradientCalcParams(ShowStreamer &s, GradientCalcParameters &contour)
{
    // The code is stored in 16 bits but kept in 32. Each case reads only its own contour type's
    // fields, in stored order.
    contour.type = s.readU16();
    switch (contour.type) {
    case GradientCalcParameters::LINEAR:
    case GradientCalcParameters::CONICAL:
    case GradientCalcParameters::BILINEAR:
        contour.angle = s.readU16();
        contour.repeat = s.readU16();
        contour.repeatCount = s.readU32();
        break;
    case GradientCalcParameters::RADIAL:
    case GradientCalcParameters::SQUARE:
        // Radial and square contours store no angle, so it is cleared.
        contour.angle = 0;
        contour.repeat = s.readU16();
        contour.repeatCount = s.readU32();
        break;
    case GradientCalcParameters::RANDOM:
        contour.angle = 0;
        contour.yScale = 0;
        // Random contours keep only a seed. repeatCount is cleared first so setSeed writes into a
        // zero word and depth reads 0.
        contour.repeatCount = 0;
        contour.setSeed(s.readU16());
        break;
    case GradientCalcParameters::PERLIN: {
        contour.angle = s.readU16();
        contour.yScale = s.readU16();
        uint16_t depth = s.readU16();
        uint16_t seed = s.readU16();
        // Perlin packs depth and seed into repeatCount (depth 7 and seed 3 give 0x00030007), so it
        // has no 16.16 repeat count.
        contour.setDepth(depth);
        contour.setSeed(seed);
        break;
    }
    // An unknown code reads nothing, so the stream stays at the next field.
    default: break;
    }
}

namespace {

std::function<uint32_t()> &legacySeedGenerator()
{
    // One generator for the whole program, empty until setLegacySeedGenerator supplies one; every
    // fragment draws from it.
    static std::function<uint32_t()> generator;
    return generator;
}

uint16_t nextLegacySeed()
{
    const std::function<uint32_t()> &generator = legacySeedGenerator();
    // With no generator set it falls back to std::rand. Only the low 16 bits are kept, so
    // 0x12345678 gives 0x5678.
    uint32_t value = generator ? generator() : static_cast<uint32_t>(std::rand());
    return static_cast<uint16_t>(value & 0xFFFF);
}

// Legacy flag words of files up to version 85 carried the direction in two bits.
uint32_t directionFromFlags(uint32_t flags)
{
    // Bit 0x02 wins over 0x04: flags 0x06 give 1, 0x04 alone gives 2, and neither bit gives 0.
    if (flags & 0x02)
        return 1;
    if (flags & 0x04)
        return 2;
    return 0;
}

uint32_t backwardFromFlags(uint32_t flags)
{
    return (flags & 0x02) ? 1 : 0;
}

// Shapes of versions before 56 were stored as codes of their own; codes above 4 leave the
// shape as it was.
void applyLegacyShapeCode(uint16_t code, uint32_t &shape)
{
    // Code 0 gives shape 3, 1 gives 4, 2 gives 5, 3 gives 1 and 4 gives 2.
    static const uint32_t shapes[5] = {3, 4, 5, 1, 2};
    if (code <= 4)
        shape = shapes[code];
}

bool between(uint16_t v, uint16_t low, uint16_t high)
{
    // Both ends are included, so between(v, 200, 239) holds for 200 and for 239.
    return v >= low && v <= high;
}

} // namespace

void TimelineFragment::setLegacySeedGenerator(std::function<uint32_t()> generator)
{
    // Passing an empty function returns seeding to std::rand.
    legacySeedGenerator() = std::move(generator);
}

void TimelineFragment::setStartTime(uint32_t t)
{
    start = t;
    // Type 100 keeps fade equal to the length, so moving the start changes fade. It uses the
    // current end; Timeline::load calls setEndTime next, which sets fade again.
    if (element.type == 100)
        fade = end - start;
}

void TimelineFragment::setEndTime(uint32_t t)
{
    end = t;
    // Unsigned. Timeline::load calls this only for fragments that accepts passed, whose end is not
    // before their start.
    const uint32_t d = end - start;
    TimelineEl::Parameters &p = element.parameters;
    switch (element.type) {
    case 2:
        // Shrinks the step time so every step fits: 4 steps of 300 ms in a 1000 ms fragment become
        // 250 ms each. The product is taken in 64 bits so large values cannot wrap, and a step
        // count of 0 is left alone.
        if (uint64_t(p.type2.stepCount) * p.type2.stepTime > d && p.type2.stepCount != 0)
            p.type2.stepTime = d / p.type2.stepCount;
        break;
    case 6: {
        const uint64_t n = element.colours.size();
        // The same for type 6, with one step per colour: 3 colours of 500 ms in 1200 ms become 400
        // ms each. With no colours the value is left unchanged.
        if (n != 0 && uint64_t(p.type6.colourTime) * n > d)
            p.type6.colourTime = static_cast<uint32_t>(d / n);
        break;
    }
    case 100: fade = d; break;
    default: break;
    }
}

void TimelineFragment::moveStartTime(uint32_t t)
{
    // Keeps the length: start 200 and end 700 moved to 1000 give end 1500. Unlike the setters, it
    // does not adjust type-dependent parameters.
    end = t + end - start;
    start = t;
}

void TimelineFragment::buildGradientFromColours()
{
    // Old gradients were the element's first two colours, at both ends of the axis. An
    // element with fewer colours gets the points it has colours for.
    if (element.colours.size() >= 1)
        element.gradient.addPoint(0, element.colours[0]);
    if (element.colours.size() >= 2)
        element.gradient.addPoint(0xFFFF, element.colours[1]);
    // The colours are cleared afterwards, so later code sees only the gradient; an element with no
    // colours gets an empty gradient.
    element.colours.clear();
}

void TimelineFragment::copyTextProperties(uint32_t presetId, TextProperties &into)
{
    // A missing dynamic text component or an unknown id sets rejection and leaves into as it was.
    // Timeline::accepts then logs that text and drops the fragment.
    DynamicTextShowComponent *dynamicText = LxCore::currentDynamicText();
    const DynamicTextPreset *preset =
        dynamicText ? dynamicText->findDynamicTextPreset(presetId) : nullptr;
    if (!preset) {
        rejection =
            "it names dynamic text preset " + std::to_string(presetId) + ", which does not exist";
        return;
    }
    into = preset->properties;
}

void TimelineFragment::load(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    setId(s.readU16());
    start = s.readU32();
    end = s.readU32();
    element.type = s.readU32();

    const uint32_t rowCount = s.readU32();
    // Checked before the loop with the smallest stored size of one row key: 8 bytes from version
    // 47, 4 before.
    s.checkFits(rowCount, v >= 47 ? 8 : 4);
    for (uint32_t i = 0; i < rowCount; ++i) {
        FixOrGroupKey key;
        key.load(s);
        // Rows with equal key bytes collapse into one set entry.
        element.linkedRows.insert(key);
    }

    const uint32_t colourCount = s.readU32();
    // A colour takes 4 bytes from version 109 and 12 before.
    s.checkFits(colourCount, v >= 109 ? 4 : 12);
    element.colours.resize(colourCount);
    for (RGBData &colour : element.colours)
        s >> colour;
    // Before version 391 a single colour of type 6 stood for two equal ones.
    if (v < 391 && colourCount == 1 && element.type == 6)
        element.colours.push_back(element.colours[0]);

    fade = s.readU32();
    // Video-controller types store release before 16-bit common1 and common2, and keep common3 to
    // common5 at their defaults.
    if (LxCore::isVideoTimelineType(element.type)) {
        // Video-controller elements keep a shorter common part.
        release = s.readU32();
        // Files before version 233 store a release for type 800, which is read and then discarded.
        if (v < 233 && element.type == 800)
            release = 0;
        element.common1 = s.readU16();
        element.common2 = s.readU16();
    } else {
        element.common1 = s.readU32();
        element.common2 = s.readU16();
        element.common3 = s.readU32();
        release = s.readU32();
        if (v >= 34) {
            element.common4 = s.readU32();
            element.common5 = s.readU32();
        }
    }
    // For types 200 to 211 an all-ones top half is cut away: 0xFFFF0005 becomes 0x0005, and the
    // default 0xFFFFFFFF becomes 0x0000FFFF.
    if (element.type >= 200 && element.type <= 211 && (element.common3 >> 16) == 0xFFFF)
        element.common3 &= 0xFFFF;

    // Up to version 85 directions and similar switches were bits of one flags word.
    const uint32_t legacyFlags = v <= 85 ? s.readU32() : 0;
    // Files from version 86 store no flags word and pass 0; their records carry explicit
    // directions from version 86 on.
    loadParameters(s, legacyFlags);

    s.readutf8string(element.text);
    // Versions 200 to 239 store a second string, which is read and dropped so the next read starts
    // at the right place.
    if (between(v, 200, 239)) {
        Utf8String unused;
        s.readutf8string(unused);
    }
    if (v >= 29)
        s.readutf8string(element.fontName);
}

// Reads the record for element.type into the zeroed parameter union and fills fields that an older
// version lacked with fixed defaults. Types not listed here read no parameter bytes.
void TimelineFragment::loadParameters(ShowStreamer &s, uint32_t flags)
{
    const uint16_t v = s.getVersion();
    TimelineEl::Parameters &p = element.parameters;
    switch (element.type) {
    case 1:
        p.type1.value1 = s.readU16();
        p.type1.value2 = s.readU16();
        // A stored 0 becomes 1.
        if (p.type1.value2 == 0)
            p.type1.value2 = 1;
        // Gradients are stored from version 78.
        if (v >= 78)
            element.gradient.load(s);
        else
            buildGradientFromColours();
        break;

    case 2:
        p.type2.isPeriod = s.readBool();
        p.type2.periodOrCount = s.readU32();
        p.type2.stepCount = s.readU16();
        p.type2.stepTime = s.readU32();
        p.type2.value1 = s.readU16();
        // Before version 6 value2 is not stored and stays 0; versions 6 to 25 keep only the low 16
        // bits of the 32-bit value.
        if (v >= 26)
            p.type2.value2 = s.readU16();
        else if (v >= 6)
            p.type2.value2 = static_cast<uint16_t>(s.readU32()); // versions 6 to 25 stored 32 bits
        break;

    case 3:
        p.type3.isPeriod = s.readBool();
        p.type3.periodOrCount = s.readU32();
        p.type3.value1 = s.readU32();
        p.type3.value2 = v >= 12 ? s.readU8() : 0;
        p.type3.value3 = v >= 41 ? s.readU16() : 1;
        p.type3.value4 = v >= 41 ? s.readU16() : 1;
        // Before version 86 only bit 0x02 of the legacy flags gives the direction.
        p.type3.direction = v >= 86 ? s.readU16() : backwardFromFlags(flags);
        break;

    case 4:
        p.type4.time1 = s.readU32();
        p.type4.time2 = s.readU32();
        // Before version 117 the second time counted double.
        if (v < 117)
            p.type4.time2 >>= 1;
        p.type4.value1 = v >= 110 ? s.readU8() : 0;
        break;

    case 5:
        // Before version 26 the 32-bit value keeps its low 16 bits. Before 122 it is then divided
        // and rounded down, so 1000 becomes 200.
        p.type5.time = v >= 26 ? s.readU16() : static_cast<uint16_t>(s.readU32());
        // Before version 122 the time counted in units five times finer.
        if (v < 122)
            p.type5.time /= 5;
        // Files up to version 46 gain one fixed colour at the end of the colour list.
        if (v <= 46)
            element.colours.push_back(RGBData{0, 0, 0, 255, 128, 1});
        // Files before version 122 store no fraction and get a fixed default.
        p.type5.fraction = v >= 122 ? s.readU32() : 15073;
        break;

    case 6:
        p.type6.isPeriod = s.readBool();
        p.type6.periodOrCount = s.readU32();
        p.type6.colourTime = s.readU32();
        if (v >= 6)
            p.type6.value1 = s.readU32();
        // Files before version 73 get 1, 1 and 0 for these three fields.
        p.type6.value2 = v >= 73 ? s.readU16() : 1;
        p.type6.value3 = v >= 73 ? s.readU16() : 1;
        p.type6.value4 = v >= 73 ? s.readU8() : 0;
        p.type6.direction = v >= 86 ? s.readU16() : directionFromFlags(flags);
        break;

    case 7:
        p.type7.isPeriod = s.readBool();
        p.type7.periodOrCount = s.readU32();
        p.type7.value1 = s.readU16();
        p.type7.value2 = s.readU16();
        if (p.type7.value2 == 0)
            p.type7.value2 = 1;
        // From version 56 the shape is stored directly. Versions 37 to 55 map a legacy code, where
        // a code above 4 leaves the zeroed shape 0. Before 37 the shape is 1, and width is 100 for
        // every version before 56.
        if (v >= 56) {
            p.type7.shape = s.readU16();
            p.type7.width = s.readU16();
        } else {
            if (v >= 37)
                applyLegacyShapeCode(s.readU16(), p.type7.shape);
            else
                p.type7.shape = 1;
            p.type7.width = 100;
        }
        p.type7.direction = v >= 86 ? s.readU16() : backwardFromFlags(flags);
        if (v >= 97) {
            p.type7.angle = s.readU16();
        } else if (p.type7.shape == 5 || p.type7.shape == 6) {
            p.type7.angle = 0;
        } else {
            // The angle replaced the width of the pulse at version 97.
            p.type7.angle = static_cast<uint16_t>(360 - (uint32_t(p.type7.width) * 360) / 100);
        }
        p.type7.invertPulse = v >= 125 ? s.readU16() : 0;
        break;

    case 8:
        p.type8.value1 = s.readU16();
        // value2 is stored from version 303. Versions 44 to 302 get 128, and before 44 it stays 0.
        if (v >= 303)
            p.type8.value2 = s.readU16();
        else if (v >= 44)
            p.type8.value2 = 128;
        if (v >= 44) {
            p.type8.isPeriod = s.readBool();
            p.type8.periodOrCount = s.readU32();
            if (v >= 56)
                p.type8.shape = s.readU16();
            else
                applyLegacyShapeCode(s.readU16(), p.type8.shape);
            p.type8.value3 = s.readU16();
            p.type8.value4 = s.readU32();
            p.type8.value5 = s.readU8();
            p.type8.value6 = s.readU16();
            p.type8.value7 = s.readU16();
        } else {
            // Before version 44 the record stores nothing more, so these fixed values are used.
            p.type8.isPeriod = true;
            p.type8.periodOrCount = 1000;
            p.type8.shape = 0;
            p.type8.value3 = 128;
            p.type8.value4 = 0;
            p.type8.value5 = 0;
            p.type8.value6 = 1;
            p.type8.value7 = 1;
        }
        break;

    case 9:
        p.type9.time = s.readU32();
        if (v <= 74)
            s.readU16(); // a value nothing uses
        if (v >= 386) {
            p.type9.seed = s.readU16();
            p.type9.value1 = s.readU8();
            p.type9.value2 = static_cast<int8_t>(s.readU8());
            p.type9.value3 = static_cast<int8_t>(s.readU8());
            p.type9.value4 = static_cast<int8_t>(s.readU8());
            p.type9.value5 = static_cast<int8_t>(s.readU8());
        } else {
            // Before version 386 the time counted in units of 15 ms, the seed was not kept
            // and the signed values were stored with an offset of 128.
            p.type9.time *= 15;
            // Seeds come from nextLegacySeed, so loading the same old file twice gives different
            // seeds unless a fixed generator is set.
            p.type9.seed = nextLegacySeed();
            p.type9.value1 = 1;
            // XOR with 0x80 removes the offset: a stored 0x80 gives 0, 0x00 gives -128 and 0xFF
            // gives 127.
            p.type9.value2 = static_cast<int8_t>(s.readU8() ^ 0x80);
            p.type9.value3 = static_cast<int8_t>(s.readU8() ^ 0x80);
            p.type9.value4 = static_cast<int8_t>(s.readU8() ^ 0x80);
            p.type9.value5 = static_cast<int8_t>(s.readU8() ^ 0x80);
        }
        // value6 is never stored, so it is always 0.
        p.type9.value6 = 0;
        if (v >= 75) {
            element.gradient.load(s);
        } else {
            if (v >= 72)
                s.skip(12); // an older gradient form nothing reads
            // Files before version 75 get a gradient of two fixed points at positions 0 and
            // 0xFFFF.
            element.gradient.addPoint(0, RGBData{0, 0, 0, 255, 128, 1});
            element.gradient.addPoint(0xFFFF, RGBData{255, 255, 255, 255, 128, 1});
        }
        break;

    case 10: p.type10.value1 = s.readU8(); break;

    case 100: p.scene.value1 = s.readU32(); break;

    case 211: p.mediaSlot.mediaSlotId = s.readU32(); break;

    case 200:
        p.mediaClip.mediaClipId = s.readU32();
        p.mediaClip.flag = s.readBool();
        p.mediaClip.value1 = s.readU32();
        p.mediaClip.time1 = s.readU32();
        p.mediaClip.time2 = s.readU32();
        p.mediaClip.direction = v >= 86 ? s.readU16() : directionFromFlags(flags);
        // Versions 200 to 207 never stored these two bytes, although they are above 155, so both
        // stay 0.
        if (v >= 155 && !between(v, 200, 207)) {
            p.mediaClip.value2 = s.readU8();
            p.mediaClip.value3 = s.readU8();
        }
        // Before version 452 value4 is 128.
        p.mediaClip.value4 = v >= 452 ? s.readU16() : 128;
        break;

    case 201: {
        TimelineEl::Parameters::TextParameters &t = p.text;
        t.isPeriod = s.readBool();
        t.periodOrCount = s.readU32();
        if (v <= 86)
            s.readU16(); // a value nothing uses
        t.direction = s.readU16();
        t.value4 = s.readU16();
        if (v >= 29) {
            t.style1 = s.readU8();
            t.style2 = s.readU8();
            t.value2 = s.readU8();
            t.value3 = s.readU8();
            t.sizePercent = s.readU32();
        } else {
            // Before version 29 the styles are 0 and the size is 100 percent.
            t.style1 = t.style2 = t.value2 = t.value3 = 0;
            t.sizePercent = 100;
        }
        // The 200 to 233 line of versions never stored these two.
        const bool laterLine = !between(v, 200, 233);
        // value1 is stored from version 173 and style3 from 172, in this order; when absent they
        // get 0 and 1.
        t.value1 = v >= 173 && laterLine ? s.readU8() : 0;
        t.style3 = v >= 172 && laterLine ? s.readU8() : 1;
        break;
    }

    case 202: {
        TimelineEl::Parameters::Type202Parameters &t = p.type202;
        t.isPeriod = s.readBool();
        t.periodOrCount = s.readU32();
        // From version 220 the shared reader fills the contour; older files fill it field by
        // field.
        if (v >= 220) {
            loadGradientCalcParams(s, t.contour);
        } else {
            if (v >= 57) {
                t.contour.repeatCount = s.readU32();
            } else {
                s.readU16(); // an older repeat value nothing reads
                // 0x10000 is 1.0 in 16.16, a single repeat.
                t.contour.repeatCount = 0x10000;
            }
            if (v >= 71) {
                t.contour.angle = s.readU16();
                t.contour.type = s.readU16();
            } else {
                // Before version 71 the contour is type 1 (RADIAL) with angle 0.
                t.contour.type = 1;
                t.contour.angle = 0;
            }
            t.contour.repeat = 1;
        }
        // The direction is stored from version 86. Before 71, bit 0x02 counts inverted (flags 0x02
        // give 0, anything else 1); versions 71 to 85 use directionFromFlags.
        if (v >= 86)
            t.direction = s.readU16();
        else if (v < 71)
            t.direction = (flags & 0x02) ? 0 : 1; // the bit counted the other way round then
        else
            t.direction = directionFromFlags(flags);
        break;
    }

    case 203:
        p.type203.isPeriod = s.readBool();
        p.type203.periodOrCount = s.readU32();
        p.type203.value1 = s.readU16();
        p.type203.value2 = s.readU16();
        p.type203.direction = v >= 86 ? s.readU16() : backwardFromFlags(flags);
        break;

    case 204:
        if (v >= 220) {
            loadGradientCalcParams(s, p.type204.contour);
        } else {
            p.type204.contour.angle = s.readU16();
            p.type204.contour.type = s.readU16();
            // Old type-204 contours get repeat 0 and one 16.16 repeat, whereas old 202 and 206
            // contours get repeat 1.
            p.type204.contour.repeat = 0;
            p.type204.contour.repeatCount = 0x10000;
        }
        // Gradients are stored from version 55.
        if (v >= 55)
            element.gradient.load(s);
        else
            buildGradientFromColours();
        break;

    case 205:
    case 207:
        p.type205.value1 = s.readU16();
        p.type205.value2 = s.readU16();
        break;

    case 206: {
        TimelineEl::Parameters::Type206Parameters &t = p.type206;
        t.isPeriod = s.readBool();
        t.periodOrCount = s.readU32();
        // value1 is stored from version 301 and is 0 before.
        t.value1 = v >= 301 ? s.readU16() : 0;
        if (v >= 220) {
            loadGradientCalcParams(s, t.contour);
            t.shape = s.readU16();
            t.width = s.readU16();
        } else {
            // Defaults are set first so older paths can keep them: shape 1 and width 100 stay
            // unless a later field replaces them, including a legacy code above 4 in versions 52
            // to 55.
            t.contour.repeat = 1;
            t.contour.repeatCount = 0x10000;
            t.shape = 1;
            t.width = 100;
            t.contour.angle = s.readU16();
            t.contour.type = s.readU16();
            if (v >= 56) {
                t.shape = s.readU16();
                t.contour.repeatCount = s.readU32();
                t.width = s.readU16();
            } else if (v >= 52) {
                applyLegacyShapeCode(s.readU16(), t.shape);
            }
        }
        t.direction = v >= 86 ? s.readU16() : backwardFromFlags(flags);
        t.invertPulse = v >= 125 ? s.readU16() : 0;
        break;
    }

    case 208:
        p.customPreset.customPresetId = s.readU32();
        p.customPreset.flag = s.readBool();
        p.customPreset.value1 = s.readU32();
        // Elements carry their own property values from version 230.
        if (v >= 230)
            loadCustomPresetProperties(s, element.properties);
        break;

    case 209: {
        TimelineEl::Parameters::Type209Parameters &t = p.type209;
        t.isPeriod = s.readBool();
        t.periodOrCount = s.readU32();
        t.value1 = v >= 301 ? s.readU16() : 0;
        t.value2 = s.readU16();
        t.value3 = s.readU16();
        t.value4 = s.readU16();
        t.value5 = s.readU16();
        t.value6 = s.readU16();
        // Type 209 stores a gradient in every version.
        element.gradient.load(s);
        break;
    }

    case 210: {
        TimelineEl::Parameters::DynamicTextParameters &t = p.dynamicText;
        // Unlike other types, the preset id comes before isPeriod in the stored record.
        t.textPresetId = s.readU32();
        t.isPeriod = s.readBool();
        t.periodOrCount = s.readU32();
        t.value1 = v >= 240 ? s.readU8() : 0;
        // Reset to default values first; these stay when the preset is missing and rejection is
        // set.
        t.textProperties = TextProperties();
        copyTextProperties(t.textPresetId, t.textProperties);
        break;
    }

    case 300:
    case 301:
        if (v <= 115)
            s.readU8(); // a value nothing uses
        p.dali.value1 = s.readU8();
        p.dali.value2 = s.readU8();
        // Up to version 235 a DALI element lasted at most 200 ms.
        if (v <= 235 && end - start >= 201)
            end = start + 200;
        break;

    case 400: {
        TimelineEl::Parameters::Type400Parameters &t = p.type400;
        t.value1 = s.readU32();
        t.mode = s.readU16();
        // Mode 1 reads six words and a byte, and mode 3 adds four more words; mode 2 reads three
        // words. Any other mode reads nothing more, and the record stays zeroed.
        if (t.mode == 1 || t.mode == 3) {
            for (uint16_t &w : t.words1)
                w = s.readU16();
            t.byte1 = s.readU8();
            if (t.mode == 3)
                for (uint16_t &w : t.words2)
                    w = s.readU16();
        } else if (t.mode == 2) {
            t.words1[0] = s.readU16();
            t.words1[1] = s.readU16();
            // Before version 216 the third word is 255.
            t.words1[2] = v >= 216 ? s.readU16() : 255;
        }
        break;
    }

    case 600: {
        TimelineEl::Parameters::Type600Parameters &t = p.type600;
        for (uint16_t &value : t.values)
            value = s.readU16();
        // Versions 280 and 281 follow the older layout despite being above 243: a discarded word,
        // not periodic, with a count of 1.
        if (v >= 243 && v != 280 && v != 281) {
            t.isPeriod = s.readBool();
            t.periodOrCount = s.readU32();
        } else {
            s.readU16(); // a value nothing uses
            t.isPeriod = false;
            t.periodOrCount = 1;
        }
        t.textProperties = TextProperties();
        if (v >= 240) {
            t.textPresetId = s.readU32();
        } else {
            // Before version 240 the element held its text itself; it becomes a preset of the
            // show with default values.
            s.readU16();
            DynamicTextShowComponent *dynamicText = LxCore::currentDynamicText();
            int32_t id = dynamicText ? dynamicText->addDynamicTextPreset() : -1;
            // A failed add returns a negative id, which becomes 0xFFFFFFFF when cast. rejection is
            // set, and the properties are not copied.
            t.textPresetId = static_cast<uint32_t>(id);
            if (id < 0) {
                rejection = "no dynamic text preset could be made for it";
                break;
            }
        }
        copyTextProperties(t.textPresetId, t.textProperties);
        break;
    }

    case 700:
        // Versions 237 to 243, 280 and 281 kept the first colour's opacity here.
        if (between(v, 237, 243) || v == 280 || v == 281) {
            uint16_t alpha = s.readU16();
            if (!element.colours.empty())
                element.colours[0].alpha = alpha > 255 ? 255 : static_cast<uint8_t>(alpha);
        }
        break;

    case 800:
        p.type800.value1 = s.readU16();
        p.type800.value2 = s.readU16();
        p.type800.value3 = s.readU16();
        break;

    default: break;
    }
}

} // namespace Zith
