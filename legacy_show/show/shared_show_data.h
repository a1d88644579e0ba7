/*
 * Declares the show-wide settings of a version-1 show and the small value types they use.
 * SharedShowData holds texts, a latitude and longitude, time-zone and daylight-saving data, layout
 * sizes and colours, colour and value lists, and value maps. load fills them from one block
 * through private read helpers, and resetToDefaults returns most of them to the starting values
 * given here. LatLong and RGB8 compare field by field.
 */
#pragma once

// Show-wide settings of a version-1 show.

#include "legacy_show/show/showthing.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Zith {

class ShowStreamer;

struct LatLong
{
    uint8_t degrees = 0;
    uint8_t minutes = 0;
    // Only set, to zero, by reads of versions before 99.
    uint8_t seconds = 0;
    uint8_t hemisphere = 0;
    bool operator==(const LatLong &o) const
    {
        return degrees == o.degrees && minutes == o.minutes && seconds == o.seconds
               && hemisphere == o.hemisphere;
    }
};

struct RGB8
{
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const RGB8 &o) const
    {
        return red == o.red && green == o.green && blue == o.blue;
    }
};

class SharedShowData
{
public:
    SharedShowData() = default;

    void resetToDefaults();
    // Reads one block; imagePath relative to the show (a leading ".") is resolved against
    // showDirectory.
    void load(ShowStreamer &streamer, const std::string &showDirectory);

    Utf8String text1;
    Utf8String text2;
    Utf8String text3;
    LatLong latitude;
    LatLong longitude;
    uint16_t timeZone = 0; // quarter hours
    // Six raw bytes, read as one block, and only from version 85.
    uint8_t daylightSaving[6] = {0, 1, 0, 0, 1, 0};
    uint32_t defaultControllerNumber = 0xFFFFFFFFu;
    std::vector<uint8_t> dataBytes;
    // After a load, a leading "." has been replaced by the show's folder.
    std::string imagePath;
    uint32_t layoutWidth = 800;
    uint32_t layoutHeight = 600;
    // -1 when the stored byte was 255.
    int32_t auxSetting = 20;
    bool layoutFlag = false;
    uint16_t layoutValue = 24;
    bool secondFlag = false;
    RGB8 layoutColour{255, 255, 255};
    RGB8 colourA{255, 0, 0};
    RGB8 colourB{0, 0, 255};
    std::vector<RGB8> colours;
    std::string webAccessText;
    // Each map pairs a 32-bit key with two 32-bit values.
    std::vector<std::map<uint32_t, std::pair<uint32_t, uint32_t>>> valueMaps;
    std::vector<uint32_t> values;

private:
    void readImagePath(ShowStreamer &streamer, const std::string &showDirectory);
    void readColourList(ShowStreamer &streamer);
    void readValueMaps(ShowStreamer &streamer);
    static void readDataBytes(ShowStreamer &streamer, std::vector<uint8_t> &to);
    static RGB8 readRGB(ShowStreamer &streamer);
};

} // namespace Zith
