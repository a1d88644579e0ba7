#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "preset_record_support.h"
#include "programming/look_preset_parameters.h"
#include "programming/particle_parameters.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/starfield_parameters.h"
#include "value_streams.h"

namespace {

using PresetRecordTest::savedAfterLoading;

// The stored layouts of the pixel-matrix preset records by archive version: what a record
// stored at that version reads, shown as what it saves now.
TEST(PresetRecordVersions, OlderLayoutsReadIntoTheCurrentOne)
{
    struct Row
    {
        const char *record;
        std::uint16_t version;
        std::string storedHex;
        std::string currentHex;
        std::function<std::string(const std::string &, std::uint16_t)> reload;
    };
    const std::string mediaHead = "00000005 01 000003e8 00000064 00000fa0 01 0020 01 00 ";
    const std::string contour = "00c2 0000 0000 0000 00000000 0000 ";
    const std::string textTail = "00c5 ffffffff 0007 00000000"
                                 " 00c3 ffffffff 00 00 00 00 00 00 00000000 00 0004";
    const std::string gradient = "00b9 0000 ";
    const std::string scriptProperties = "00b7 0008 00000001 00000002 006e 00b8 0000 0001"
                                         " 00000037 00000000 00000063 00000001";
    const std::vector<Row> rows = {
        // Media: clip value 1 from 105, values 2 to 4 from 109 (105 to 108 kept value 3 and
        // two numbers now dropped), value 5 from 120.
        {"Media", 104, mediaHead, mediaHead + "00000000 00000000 00000000 00000000 0000",
         savedAfterLoading<MediaPresetParameters>},
        {"Media", 106, mediaHead + "00000011 00000033 000000aa 000000bb",
         mediaHead + "00000011 00000000 00000033 00000000 0000",
         savedAfterLoading<MediaPresetParameters>},
        {"Media", 109, mediaHead + "00000011 00000022 00000033 00000044",
         mediaHead + "00000011 00000022 00000033 00000044 0000",
         savedAfterLoading<MediaPresetParameters>},
        {"Media", 120, mediaHead + "00000011 00000022 00000033 00000044 0055",
         mediaHead + "00000011 00000022 00000033 00000044 0055",
         savedAfterLoading<MediaPresetParameters>},
        // Starfield: the seed from 86 (12345 before), transparency and opacity from 90.
        {"Starfield", 85, "0003 0064", "0003 0064 3039 00 3ff0000000000000",
         savedAfterLoading<StarfieldParameters>},
        {"Starfield", 86, "0003 0064 0007", "0003 0064 0007 00 3ff0000000000000",
         savedAfterLoading<StarfieldParameters>},
        // Bubbles: before 89 the duration is 3525 / speed.
        {"Bubbles", 88, "01 000003e8 0005 3fe0000000000000 4000000000000000 01 0009",
         "01 000003e8 0005 3fe0000000000000 4000000000000000 000006e2 01 0009",
         savedAfterLoading<BubblesParameters>},
        {"Bubbles", 88, "01 000003e8 0005 3fe0000000000000 3fe0000000000000 01 0009",
         "01 000003e8 0005 3fe0000000000000 3fe0000000000000 00001b8a 01 0009",
         savedAfterLoading<BubblesParameters>},
        // A speed of 0 or below (damaged data) gives the nearest duration that exists.
        {"Bubbles", 88, "01 000003e8 0005 3fe0000000000000 0000000000000000 01 0009",
         "01 000003e8 0005 3fe0000000000000 0000000000000000 ffffffff 01 0009",
         savedAfterLoading<BubblesParameters>},
        {"Bubbles", 88, "01 000003e8 0005 3fe0000000000000 bff0000000000000 01 0009",
         "01 000003e8 0005 3fe0000000000000 bff0000000000000 00000000 01 0009",
         savedAfterLoading<BubblesParameters>},
        {"Bubbles", 89, "01 000003e8 0005 3fe0000000000000 4000000000000000 00000064 01 0009",
         "01 000003e8 0005 3fe0000000000000 4000000000000000 00000064 01 0009",
         savedAfterLoading<BubblesParameters>},
        // Perlin noise: up to 83 the depth is at most 8.
        {"PerlinNoise", 83, gradient + "00 00000000 0000 0000 0000 000c 0000 0000",
         gradient + "00 00000000 0000 0000 0000 0008 0000 0000",
         savedAfterLoading<PerlinNoisePreset::Parameters>},
        {"PerlinNoise", 84, gradient + "00 00000000 0000 0000 0000 000c 0000 0000",
         gradient + "00 00000000 0000 0000 0000 000c 0000 0000",
         savedAfterLoading<PerlinNoisePreset::Parameters>},
        // Live video: the black level from 120, the four video values before it from 123.
        {"LiveVideo", 119, "0001 0002", "0001 0002 00000000 00000000 00000000 00000000 0000",
         savedAfterLoading<LiveVideoPreset::Parameters>},
        {"LiveVideo", 121, "0001 0002 0007", "0001 0002 00000000 00000000 00000000 00000000 0007",
         savedAfterLoading<LiveVideoPreset::Parameters>},
        {"LiveVideo", 123, "0001 0002 00000003 00000004 00000005 00000006 0007",
         "0001 0002 00000003 00000004 00000005 00000006 0007",
         savedAfterLoading<LiveVideoPreset::Parameters>},
        // Two-dimensional chase: the reverse direction from 100.
        {"ColourChase2D", 99, "01 000003e8 005a 00000064 02 " + contour,
         "01 000003e8 005a 00000064 02 " + contour + "00",
         savedAfterLoading<ColourChase2DPreset::Parameters>},
        {"ColourChase2D", 100, "01 000003e8 005a 00000064 02 " + contour + "01",
         "01 000003e8 005a 00000064 02 " + contour + "01",
         savedAfterLoading<ColourChase2DPreset::Parameters>},
        // Dynamic text: up to 102 a background flag follows the text number.
        {"DynamicTextPreset", 102, "01 000003e8 0003 01 " + textTail,
         "01 000003e8 0003 " + textTail, savedAfterLoading<DynamicTextPreset::Parameters>},
        {"DynamicTextPreset", 103, "01 000003e8 0003 " + textTail, "01 000003e8 0003 " + textTail,
         savedAfterLoading<DynamicTextPreset::Parameters>},
        // Script elements: one layout at every version.
        {"Script2D", 70, "00000007 01 000003e8 " + scriptProperties,
         "00000007 01 000003e8 " + scriptProperties, savedAfterLoading<Script2DParameters>},
        {"Script2D", 146, "00000007 00 00000002 " + scriptProperties,
         "00000007 00 00000002 " + scriptProperties, savedAfterLoading<Script2DParameters>},
        // Colour on colour: a stored pulse width of 0 is 100, at every version.
        {"ColourOnColour2D", 146, "00 00000000 0000 " + contour + "0000 0000 00 00",
         "00 00000000 0000 " + contour + "0000 0064 00 00",
         savedAfterLoading<ColourOnColour2DPreset::Parameters>},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.record << " of version " << row.version);
        EXPECT_EQ("", ValueStreams::differenceFromHex(row.currentHex,
                                                      row.reload(row.storedHex, row.version)));
    }
}

} // namespace
