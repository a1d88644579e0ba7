/*
 * Builds version-1 show files byte by byte for tests. ShowBytes appends little-endian integers,
 * and its counts and strings change form with the version it was built with. V1ShowWriter writes
 * each block of a show through ShowBytes and picks the fields for that version. After every block
 * it calls mark, which records the block's name and the offset where the block ends. emptyShowBody
 * calls the blocks in file order, so the boundaries come out ascending. showWithBlocks relies on
 * that order when it cuts an empty show at those offsets and splices in replacement bytes.
 */
#include "support/v1_show_writer.h"

#include "support/v1_timeline_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace V1Test {

ShowBytes &ShowBytes::u8(uint8_t v)
{
    m_data.push_back(static_cast<char>(v));
    return *this;
}

// Low byte first: 0x1234 is written as 34 12.
ShowBytes &ShowBytes::u16(uint16_t v)
{
    u8(static_cast<uint8_t>(v & 0xFF));
    return u8(static_cast<uint8_t>(v >> 8));
}

// Two 16-bit halves, low half first, so 0x11223344 is written as 44 33 22 11.
ShowBytes &ShowBytes::u32(uint32_t v)
{
    u16(static_cast<uint16_t>(v & 0xFFFF));
    return u16(static_cast<uint16_t>(v >> 16));
}

// memcpy copies the float's IEEE bit pattern without converting the value, and u32 stores it
// little-endian; 1.0f becomes 00 00 80 3F.
ShowBytes &ShowBytes::f32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return u32(bits);
}

ShowBytes &ShowBytes::raw(const std::string &bytes)
{
    m_data += bytes;
    return *this;
}

ShowBytes &ShowBytes::count(uint32_t n)
{
    // Up to version 97 a count above 65535 is cut to its low 16 bits by the cast; from 98 the full
    // 32-bit value is written.
    return m_version <= 97 ? u16(static_cast<uint16_t>(n)) : u32(n);
}

ShowBytes &ShowBytes::str(const std::string &s)
{
    // The length goes through count, so its width follows the version; the bytes follow with no
    // terminator.
    count(static_cast<uint32_t>(s.size()));
    return raw(s);
}

ShowBytes &ShowBytes::wstr(const std::u32string &s)
{
    // Counts characters, not bytes, then writes each code as a 32-bit word.
    count(static_cast<uint32_t>(s.size()));
    for (char32_t c : s)
        u32(static_cast<uint32_t>(c));
    return *this;
}

ShowBytes &ShowBytes::utf8(const std::string &s)
{
    // Up to version 9 each byte of s becomes one 32-bit code, so UTF-8 text is stored byte for
    // byte, not as decoded code points: é gives the two codes 0xC3 and 0xA9. The unsigned char
    // loop variable keeps bytes above 0x7F from sign-extending.
    if (m_version <= 9) {
        std::u32string wide;
        for (unsigned char c : s)
            wide.push_back(c);
        return wstr(wide);
    }
    return str(s);
}

ShowBytes &ShowBytes::guid(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3)
{
    return u32(w0).u32(w1).u32(w2).u32(w3);
}

void V1ShowWriter::fileHeader(const ShowHeader &h)
{
    // The version word comes from the writer, not from h, so the header always names the layout
    // the rest is written in.
    m_bytes.u16(h.firstMarker).u32(h.magic).u16(h.secondMarker).u16(version());
    mark("file header");
}

// Fields add up as the version rises. Version 106 writes nothing. Version 124 writes the creator
// bytes and the name. Version 306 puts the two fixed bytes and a fixed identifier between the
// creator bytes and the name.
void V1ShowWriter::showHeader(const ShowHeader &h)
{
    const uint16_t v = version();
    if (v >= 107)
        m_bytes.u8(h.creatorMajor).u8(h.creatorMinor).u8(h.creatorBuild);
    if (v >= 300)
        m_bytes.u8(0xAB).u8(0xCD);
    if (v >= 306)
        m_bytes.guid(0x11111111, 0x22222222, 0x33333333, 0x44444444);
    if (v >= 124)
        m_bytes.str(h.name);
    mark("show header");
}

void V1ShowWriter::showBaseBlock()
{
    // Below version 62 the block is empty, but it is still marked, so a test can name it at any
    // version.
    if (version() >= 62)
        m_bytes.u8(0x5A);
    mark("show base");
}

void V1ShowWriter::functionRecord(const FunctionValues &f)
{
    // Both markers change word at version 17 through the two-argument marker, and the width of the
    // name's length follows count.
    m_bytes.marker(0x0101, 258).u16(f.id).str(f.name).u32(f.kindMask).marker(0x0202, 259);
}

void V1ShowWriter::functionBlock(const std::vector<FunctionValues> &functions)
{
    // The record count is 16-bit at every version, unlike the string lengths inside the records.
    m_bytes.u16(static_cast<uint16_t>(functions.size()));
    for (const FunctionValues &f : functions)
        functionRecord(f);
    mark("functions");
}

void V1ShowWriter::outputNodeComponent()
{
    const uint16_t v = version();
    // The two 16-bit zeros have a fixed width, while the key map uses count, so from version 394
    // the block is 2+2+4 = 8 bytes.
    m_bytes.u16(0); // output nodes
    if (v >= 384)
        m_bytes.u16(0); // proxy table
    if (v >= 394)
        m_bytes.count(0); // remote-device key map
    mark("output nodes");
}

void V1ShowWriter::expansionModuleComponent()
{
    const uint16_t v = version();
    m_bytes.u16(0); // module lists
    if (v >= 53) {
        for (int bus = 0; bus < 6; ++bus)
            m_bytes.u8(0).u16(5).u16(5);
    }
    if (v >= 79) {
        // The number of bus entries depends on the version range: 100 gives 3, 140 gives 4, 152
        // gives 3 and 200 gives 4. From version 351 each entry carries an extra 32-bit zero.
        int entries = v < 128 ? 3 : v < 150 ? 4 : v <= 153 ? 3 : 4;
        for (int bus = 0; bus < entries; ++bus) {
            m_bytes.u8(0);
            if (v >= 351)
                m_bytes.u32(0);
        }
    }
    if (v >= 70) {
        for (int source = 0; source < 5; ++source)
            m_bytes.u32(0xE0000001u).u16(0).u16(0);
    }
    if (v >= 361)
        m_bytes.count(0); // DALI outputs
    mark("expansion modules");
}

void V1ShowWriter::fixtureElementComponent()
{
    const uint16_t v = version();
    // From 353 the calibrations come before the element count, and for 304 to 352 after it; the
    // two ranges are disjoint, so a version writes at most one of them.
    if (v >= 353)
        m_bytes.u16(0).count(0); // calibrations, key map
    m_bytes.u16(0);              // fixture elements
    if (v >= 304 && v <= 352)
        m_bytes.u16(0).count(0); // legacy calibrations, legacy name pairs
    mark("fixture elements");
}

// The layout splits at version 99. Below it the order is older and the gates nest, each needing
// the one above it. Version 80, for example, writes the controller number, the colour list, the
// web text, the data bytes and the value maps, but not the daylight bytes, which need 85.
void V1ShowWriter::sharedShowData(const SharedShowDataValues &d)
{
    const uint16_t v = version();
    ShowBytes &b = m_bytes;
    b.marker(0x5050, 276);
    b.utf8(d.text1).utf8(d.text2);
    auto colour3 = [&b](const uint8_t *c) { b.u8(c[0]).u8(c[1]).u8(c[2]); };
    // Each map entry needs three values; at() throws std::out_of_range for a shorter entry.
    auto valueMaps = [&]() {
        b.count(static_cast<uint32_t>(d.valueMaps.size()));
        for (const auto &map : d.valueMaps) {
            b.count(static_cast<uint32_t>(map.size()));
            for (const auto &entry : map)
                b.u32(entry.at(0)).u32(entry.at(1)).u32(entry.at(2));
        }
    };
    auto colourList = [&]() {
        // The colour count is 16-bit at every version, and each colour needs at least three bytes
        // or at() throws.
        b.u16(static_cast<uint16_t>(d.colours.size()));
        for (const auto &c : d.colours)
            b.u8(c.at(0)).u8(c.at(1)).u8(c.at(2));
    };
    if (v >= 99) {
        b.utf8(d.text3);
        b.u8(d.latitude.degrees).u8(d.latitude.minutes).u8(d.latitude.hemisphere);
        b.u8(d.longitude.degrees).u8(d.longitude.minutes).u8(d.longitude.hemisphere);
        b.u16(d.timeZoneField);
        for (uint8_t x : d.daylightSaving)
            b.u8(x);
        b.u32(d.defaultControllerNumber);
        b.count(static_cast<uint32_t>(d.dataBytes.size())).raw(d.dataBytes);
        b.str(d.imagePath);
        b.u32(d.layoutWidth).u32(d.layoutHeight);
        colour3(d.layoutColour);
        // Version 205 writes auxSetting as one byte and 212 as four; in the one-byte case a value
        // above 255 keeps only its low byte.
        if (v < 168 || (v >= 200 && v <= 211))
            b.u8(static_cast<uint8_t>(d.auxSetting));
        else
            b.u32(d.auxSetting);
        b.boolean(d.layoutFlag).u16(d.layoutValue).boolean(d.secondFlag);
        colour3(d.colourA);
        colour3(d.colourB);
        if (v <= 356)
            b.u8(0x77);
        colourList();
        b.str(d.webAccessText);
        valueMaps();
        // The values list is written from version 157, except for 200 to 207.
        if (v >= 157 && !(v >= 200 && v <= 207)) {
            b.count(static_cast<uint32_t>(d.values.size()));
            for (uint32_t x : d.values)
                b.u32(x);
        }
    } else {
        if (v >= 4) {
            // The old form puts a fixed byte between minutes and hemisphere; there is no time zone
            // below 15, a float for 15 to 23 and the 16-bit field from 24.
            b.u8(d.latitude.degrees).u8(d.latitude.minutes).u8(0x99).u8(d.latitude.hemisphere);
            b.u8(d.longitude.degrees).u8(d.longitude.minutes).u8(0x99).u8(d.longitude.hemisphere);
            if (v >= 24)
                b.u16(d.timeZoneField);
            else if (v >= 15)
                b.f32(d.timeZoneFloat);
        }
        b.str(d.imagePath);
        b.u32(d.layoutWidth).u32(d.layoutHeight);
        colour3(d.layoutColour);
        b.u8(static_cast<uint8_t>(d.auxSetting));
        b.boolean(d.layoutFlag).u16(d.layoutValue).boolean(d.secondFlag);
        if (v >= 59) {
            colour3(d.colourA);
            colour3(d.colourB);
        }
        // Up to version 20 a fixed string and eight zero bytes come before text3, and four fixed
        // words follow it.
        if (v <= 20)
            b.str("old").zeros(8);
        b.utf8(d.text3);
        if (v <= 20)
            b.u32(1).u32(2).u32(3).u32(4);
        b.u8(0x42);
        if (v >= 7) {
            b.u32(d.defaultControllerNumber);
            if (v >= 9) {
                colourList();
                if (v >= 69) {
                    b.str(d.webAccessText);
                    b.count(static_cast<uint32_t>(d.dataBytes.size())).raw(d.dataBytes);
                    if (v >= 78) {
                        valueMaps();
                        if (v >= 85) {
                            for (uint8_t x : d.daylightSaving)
                                b.u8(x);
                        }
                    }
                }
            }
        }
    }
    // The end marker pairs with the start marker and, like it, changes word at version 17.
    b.marker(0x6060, 277);
    mark("shared show data");
}

void V1ShowWriter::emptyVectorBlock(const std::string &name)
{
    // Only a zero 16-bit count is written, so each named empty vector takes two bytes; the name
    // only labels the boundary.
    m_bytes.u16(0);
    mark(name);
}

void V1ShowWriter::groupFixelCacheBlock()
{
    // The count is 2 bytes up to version 97 and 4 from 98.
    m_bytes.count(0);
    mark("group fixel cache");
}

void V1ShowWriter::emptyDaliSchedule()
{
    // Monthly by weekday, every month, first week, weekday 0, 00:00.
    m_bytes.u8(2).u8(1).u8(0).u8(1).u8(0).u8(0).u8(0);
}

void V1ShowWriter::daliComponent()
{
    const uint16_t v = version();
    if (v >= 47)
        m_bytes.u16(0).u16(0); // interfaces, DALI fixtures
    if (v >= 116)
        m_bytes.u16(0); // scenes
    // From 417 two bytes (0 and 1) come first, then two seven-byte schedules.
    if (v >= 417) {
        m_bytes.u8(0).u8(1);
        emptyDaliSchedule();
        emptyDaliSchedule();
    }
    mark("DALI");
}

void V1ShowWriter::customWebInterfaceComponent(const std::string &webText)
{
    // A zero count, then the web text, whose length width follows the version.
    m_bytes.count(0).str(webText);
    mark("custom web interface");
}

void V1ShowWriter::qenComponent()
{
    m_bytes.count(0);
    if (version() >= 93)
        m_bytes.count(0);
    mark("remote devices");
}

void V1ShowWriter::dynamicTextComponent()
{
    // Same gates as writeDynamicText with every list empty; the format strings sit inside the 222
    // gate, so they never appear without the slot usage.
    const uint16_t v = version();
    m_bytes.u16(0); // fonts
    if (v >= 222)
        m_bytes.u16(0); // text slots
    m_bytes.u16(0);     // text presets
    if (v >= 221)
        m_bytes.count(0); // font usage
    if (v >= 222) {
        m_bytes.count(0); // slot usage
        if (v >= 362)
            m_bytes.str("%H:%M").str("%d/%m");
    }
    mark("dynamic text");
}

void V1ShowWriter::showIdentity(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3)
{
    m_bytes.guid(w0, w1, w2, w3);
    mark("show identity");
}

void V1ShowWriter::ndyComponent()
{
    // Same gates as writeNdyComponent with every list empty; the fonts exist only for 205 to 218.
    const uint16_t v = version();
    m_bytes.u16(0); // audio/video controllers
    if (v >= 317)
        m_bytes.u16(0).u16(0); // video, audio resources
    if (v >= 203)
        m_bytes.u16(0); // clips
    if (v >= 205 && v <= 218)
        m_bytes.u16(0); // fonts
    mark("audio/video controllers");
}

void V1ShowWriter::usageTracker()
{
    // Two counts always, then one per gate passed; version 250 writes 6 counts of 4 bytes, 24
    // bytes in all.
    const uint16_t v = version();
    m_bytes.count(0).count(0); // group usage, table A
    if (v >= 5)
        m_bytes.count(0);
    if (v >= 230)
        m_bytes.count(0); // custom presets
    if (v >= 123)
        m_bytes.count(0); // DALI scenes
    if (v >= 207)
        m_bytes.count(0);
    if (v >= 309)
        m_bytes.count(0);
    mark("usage tracker");
}

void V1ShowWriter::timelineShowProperties()
{
    // writeTimelineShowProperties writes this colour only from version 103.
    writeTimelineShowProperties(m_bytes, Colour{255, 255, 255, 255, 128, 1});
    mark("timeline show properties");
}

void V1ShowWriter::trailer(uint32_t value1, uint32_t value2)
{
    m_bytes.u32(value1);
    if (version() >= 35)
        m_bytes.u32(value2);
    // The key list is always a 32-bit zero, whatever the count width.
    if (version() >= 105)
        m_bytes.u32(0); // target key list
    mark("trailer");
}

void V1ShowWriter::emptyShowBody(const SharedShowDataValues &shared)
{
    // Several blocks exist only in version ranges: the group fixel cache below 164 and again for
    // 200 to 210, the audio/video controllers from 200.
    const uint16_t v = version();
    showBaseBlock();
    functionBlock();
    outputNodeComponent();
    expansionModuleComponent();
    fixtureElementComponent();
    sharedShowData(shared);
    emptyVectorBlock("palettes");
    emptyVectorBlock("triggers");
    if (v < 164 || (v >= 200 && v <= 210))
        groupFixelCacheBlock();
    daliComponent();
    if (v >= 64)
        customWebInterfaceComponent();
    if (v >= 84)
        qenComponent();
    if (v >= 219)
        dynamicTextComponent();
    if (v >= 307)
        emptyVectorBlock("media slots");
    if (v >= 377)
        emptyVectorBlock("touch-panel controllers");
    showIdentity();
    emptyVectorBlock("fixtures");
    if (v >= 200)
        ndyComponent();
    emptyVectorBlock("reference groups");
    emptyVectorBlock("media clips");
    emptyVectorBlock("pixel matrices");
    if (v >= 227)
        emptyVectorBlock("custom presets");
    emptyVectorBlock("timelines");
    usageTracker();
    timelineShowProperties();
    trailer();
}

V1ShowWriter V1ShowWriter::emptyShow(uint16_t version, const ShowHeader &h,
                                     const SharedShowDataValues &shared)
{
    V1ShowWriter w(version);
    w.fileHeader(h);
    w.showHeader(h);
    w.emptyShowBody(shared);
    return w;
}

std::string V1ShowWriter::showWithBlocks(uint16_t version,
                                         const std::map<std::string, std::string> &blocks,
                                         const ShowHeader &h, const SharedShowDataValues &shared)
{
    // The returned writer keeps its boundaries, and the loop below walks them in file order.
    const V1ShowWriter empty = emptyShow(version, h, shared);
    const std::string &data = empty.data();
    std::string out;
    size_t from = 0;
    size_t replaced = 0;
    // For each boundary the loop appends either the replacement or the original bytes from the
    // previous boundary up to this one, then moves from to the block's end. With a show header
    // ending at 30 and replaced, the output is the original file header, the replacement, then the
    // original from 30 on.
    for (const Boundary &b : empty.boundaries()) {
        const auto replacement = blocks.find(b.block);
        if (replacement != blocks.end()) {
            out += replacement->second;
            ++replaced;
        } else {
            out += data.substr(from, b.offset - from);
        }
        from = b.offset;
    }
    // A name that has no block at this version, or is misspelt, leaves replaced short; this adds a
    // non-fatal test failure but still returns the bytes.
    if (replaced != blocks.size())
        ADD_FAILURE() << "a named block is not in a show of version " << version;
    // The trailer is marked last, so this tail is empty for an empty show.
    return out + data.substr(from);
}

bool writeFile(const std::string &path, const std::string &bytes)
{
    // An existing file is truncated; the stream state after the write reports a failed open or
    // write.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Any character that is not a hex digit is skipped, and digits pair up across the skipped ones: "a
// 1" gives the single byte 0xA1, and a trailing lone digit is dropped.
std::string fromHex(const std::string &hex)
{
    std::string out;
    int high = -1;
    for (char c : hex) {
        int nibble;
        if (c >= '0' && c <= '9')
            nibble = c - '0';
        else if (c >= 'a' && c <= 'f')
            nibble = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            nibble = c - 'A' + 10;
        else
            continue;
        if (high < 0) {
            high = nibble;
        } else {
            out.push_back(static_cast<char>(high * 16 + nibble));
            high = -1;
        }
    }
    return out;
}

} // namespace V1Test
