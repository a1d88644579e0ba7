/*
 * Loads the show-wide settings block, whose layout differs widely by version. load checks start
 * and end markers and reads the fields in one order from version 99, and in another, with nested
 * version checks, before it. Small helpers read colours, byte lists, value maps and the image
 * path. resetToDefaults returns most fields to their starting values.
 */
#include "legacy_show/show/shared_show_data.h"

#include "legacy_show/show/show_streamer.h"

namespace Zith {

void SharedShowData::resetToDefaults()
{
    // daylightSaving, dataBytes, colours, webAccessText, valueMaps and values are kept: a show
    // is reset before each load, which overwrites or re-reads them.
    text1.clear();
    text2.clear();
    text3.clear();
    latitude = LatLong();
    longitude = LatLong();
    timeZone = 0;
    defaultControllerNumber = 0xFFFFFFFFu;
    imagePath.clear();
    layoutWidth = 800;
    layoutHeight = 600;
    layoutColour = RGB8{255, 255, 255};
    auxSetting = 20;
    colourA = RGB8{255, 0, 0};
    colourB = RGB8{0, 0, 255};
    layoutFlag = false;
    layoutValue = 24;
    secondFlag = false;
}

RGB8 SharedShowData::readRGB(ShowStreamer &s)
{
    // Three bytes: red, then green, then blue.
    RGB8 c;
    c.red = s.readU8();
    c.green = s.readU8();
    c.blue = s.readU8();
    return c;
}

void SharedShowData::readDataBytes(ShowStreamer &s, std::vector<uint8_t> &to)
{
    // Checked at one byte per entry before the buffer is sized; an empty list reads nothing.
    uint32_t n = s.readCheckedCount(1);
    to.resize(n);
    if (n)
        s.readBytes(to.data(), n);
}

void SharedShowData::readImagePath(ShowStreamer &s, const std::string &showDirectory)
{
    // Any path starting with '.' loses its first two characters: with folder /shows/a,
    // "./plan.png" becomes /shows/a/plan.png and "." becomes /shows/a/.
    s.readstring(imagePath);
    // "./plan.png" is relative to the show's folder. A lone "." has no name to keep and
    // becomes the folder itself.
    if (!imagePath.empty() && imagePath[0] == '.')
        imagePath =
            showDirectory + "/" + (imagePath.size() > 2 ? imagePath.substr(2) : std::string());
}

void SharedShowData::readColourList(ShowStreamer &s)
{
    colours.clear();
    // A 16-bit count of three-byte colours, checked before reserving.
    uint32_t n = s.readCheckedU16Count(3);
    colours.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        colours.push_back(readRGB(s));
}

void SharedShowData::readValueMaps(ShowStreamer &s)
{
    // Each map takes at least its own count.
    uint32_t maps = s.readCheckedCount(s.getVersion() <= 97 ? 2 : 4);
    // Maps kept from before are reused but cleared, so no old entry survives.
    valueMaps.resize(maps);
    for (auto &map : valueMaps) {
        map.clear();
        uint32_t entries = s.readCheckedCount(12);
        for (uint32_t i = 0; i < entries; ++i) {
            // Each entry is 12 bytes; a repeated key keeps the last pair read.
            uint32_t key = s.readU32();
            uint32_t first = s.readU32();
            uint32_t second = s.readU32();
            map[key] = std::make_pair(first, second);
        }
    }
}

void SharedShowData::load(ShowStreamer &s, const std::string &showDirectory)
{
    const uint16_t v = s.getVersion();
    // Only the first two texts are cleared here; any field a version does not read keeps its
    // value.
    text1.clear();
    text2.clear();
    // Markers are chosen by version: the old pair below 17, the new pair from 17 on.
    s.checkReadMagic(v < 17 ? SHAREDSHOWDATA_START_OLD : SHAREDSHOWDATA_START);
    s.readutf8string(text1);
    s.readutf8string(text2);
    if (v >= 99) {
        s.readutf8string(text3);
        // From version 99 a position is degrees, minutes and hemisphere.
        latitude.degrees = s.readU8();
        latitude.minutes = s.readU8();
        latitude.hemisphere = s.readU8();
        longitude.degrees = s.readU8();
        longitude.minutes = s.readU8();
        longitude.hemisphere = s.readU8();
        timeZone = s.readU16();
        s.readBytes(daylightSaving, 6);
        defaultControllerNumber = s.readU32();
        readDataBytes(s, dataBytes);
        readImagePath(s, showDirectory);
        layoutWidth = s.readU32();
        layoutHeight = s.readU32();
        layoutColour = readRGB(s);
        // A byte before version 168 and in the 200 to 211 branch, 32 bits otherwise.
        if (v < 168 || (v >= 200 && v <= 211)) {
            uint8_t b = s.readU8();
            // A stored 255 becomes -1; any other byte keeps its value.
            auxSetting = b == 255 ? -1 : b;
        } else {
            auxSetting = s.readI32();
        }
        layoutFlag = s.readBool();
        layoutValue = s.readU16();
        secondFlag = s.readBool();
        colourA = readRGB(s);
        colourB = readRGB(s);
        if (v <= 356)
            s.readU8(); // dropped at version 357
        readColourList(s);
        s.readstring(webAccessText);
        readValueMaps(s);
        // The value list appeared at 157; the 200 to 207 branch did not have it.
        if (v >= 157 && !(v >= 200 && v <= 207)) {
            // A count of 32-bit values, checked at four bytes each.
            uint32_t n = s.readCheckedCount(4);
            values.resize(n);
            for (uint32_t i = 0; i < n; ++i)
                values[i] = s.readU32();
        }
    } else {
        // Files before version 4 hold no position or time zone, which then keep their values.
        if (v >= 4) {
            // Before version 99 a position had a fourth, unused byte before the hemisphere.
            latitude.degrees = s.readU8();
            latitude.minutes = s.readU8();
            s.readU8();
            latitude.hemisphere = s.readU8();
            longitude.degrees = s.readU8();
            longitude.minutes = s.readU8();
            s.readU8();
            longitude.hemisphere = s.readU8();
            latitude.seconds = 0;
            longitude.seconds = 0;
            // Example: a version-30 file storing 2 gives 8 quarter hours; files before version 15
            // leave timeZone as it was.
            if (v >= 48)
                timeZone = s.readU16(); // quarter hours
            else if (v >= 24)
                timeZone = static_cast<uint16_t>(s.readU16() * 4); // whole hours
            else if (v >= 15)
                timeZone = static_cast<uint16_t>(static_cast<int>(s.readFloat())); // hours as float
        }
        readImagePath(s, showDirectory);
        layoutWidth = s.readU32();
        layoutHeight = s.readU32();
        layoutColour = readRGB(s);
        uint8_t aux = s.readU8();
        auxSetting = aux == 255 ? -1 : aux;
        layoutFlag = s.readBool();
        layoutValue = s.readU16();
        secondFlag = s.readBool();
        // The byte has already been read, so the stream stays aligned.
        if (v <= 45)
            auxSetting = 20; // the byte meant something else before version 46
        if (v >= 59) {
            colourA = readRGB(s);
            colourB = readRGB(s);
        }
        // Versions up to 20 carry a string and eight bytes here, then another sixteen bytes after
        // text3, all discarded.
        if (v <= 20) {
            std::string ignored;
            s.readstring(ignored);
            s.skip(8);
        }
        s.readutf8string(text3);
        if (v <= 20)
            s.skip(16);
        // A byte present in every pre-99 version, read and discarded.
        s.readU8();
        // Each later field exists only from its version, so the checks nest: a version-70 file
        // stops after the data bytes.
        if (v >= 7) {
            defaultControllerNumber = s.readU32();
            if (v >= 9) {
                readColourList(s);
                if (v >= 69) {
                    s.readstring(webAccessText);
                    readDataBytes(s, dataBytes);
                    if (v >= 78) {
                        readValueMaps(s);
                        if (v >= 85)
                            s.readBytes(daylightSaving, 6);
                    }
                }
            }
        }
    }
    // The end marker must match, or the read fails.
    s.checkReadMagic(v < 17 ? SHAREDSHOWDATA_END_OLD : SHAREDSHOWDATA_END);
}

} // namespace Zith
