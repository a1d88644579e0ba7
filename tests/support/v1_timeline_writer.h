#pragma once

// Writers of the version-1 timeline and content records for tests: colours, target keys,
// gradients, custom presets, fonts, text slots, dynamic text presets, timelines with their
// fragments, and the audio/video controller records. Each follows the stored layout of the
// file version it writes, field by field.

#include "support/v1_show_writer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace V1Test {

// A colour as a file of the writer's version stores it. Versions before 109 store three
// 32-bit components only; 109 to 243 (and 280, 281) a flags byte whose bit 1 means
// transparent; later versions alpha, (from 392) extra and flags.
struct Colour
{
    uint8_t red = 0, green = 0, blue = 0, alpha = 255, extra = 128, flags = 1;
};
void writeColour(ShowBytes &b, const Colour &c);

// A target key: eight bytes from version 47, a packed 32-bit word before.
struct Key
{
    uint8_t kind = 1;
    uint8_t b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, b7 = 0;
    uint32_t packed = 0; // what versions before 47 store
};
void writeKey(ShowBytes &b, const Key &k);

struct GradientPointValues
{
    uint16_t position = 0;
    float fraction = 0; // the position as files up to version 54 store it
    uint16_t id = 0;
    Colour colour;
    uint16_t midpoint = 0x8000;
};
void writeGradient(ShowBytes &b, const std::vector<GradientPointValues> &points);

// One custom-preset property value; payload fields used by type.
struct PropertyValues
{
    std::string name;
    uint32_t number = 0;
    uint16_t type = 0;
    bool boolValue = false;
    int32_t ints[4] = {0, 0, 0, 0};
    double reals[3] = {0, 0, 0};
    uint8_t realByte = 0;
    uint8_t rgb[3] = {0, 0, 0};
    std::vector<GradientPointValues> gradient;
};
void writeProperties(ShowBytes &b, const std::vector<PropertyValues> &properties);

struct CustomPresetValues
{
    uint16_t id = 0;
    std::string name;
    std::string data;
    std::string script;
    std::vector<PropertyValues> properties; // written from version 230
    uint32_t value = 0;
};
void writeCustomPreset(ShowBytes &b, const CustomPresetValues &p);

struct FontValues
{
    uint16_t id = 0;
    std::string name, fontName;
    int32_t size = 16;
    bool style1 = false, style2 = false, style3 = true;
    uint32_t usageCount = 0; // stored from version 214 (read as the count from 242)
};
void writeFont(ShowBytes &b, const FontValues &f);

struct TextSlotValues
{
    uint16_t id = 0;
    std::string name, value;
};
void writeTextSlot(ShowBytes &b, const TextSlotValues &t);

struct TextPresetValues
{
    uint16_t id = 0;
    std::vector<std::pair<uint16_t, uint32_t>> parts; // (type, index)
    std::vector<std::string> statics;
    std::vector<uint32_t> dynamics;
    uint32_t font = 0;
    uint16_t direction = 0;
    uint8_t flag1 = 0;
    uint16_t alignment = 0;
    uint16_t orientation = 0; // from 231
    uint8_t flag2 = 0, flag3 = 0;
    int32_t offset = 0;                // from 393
    uint16_t changeBehaviour = 0;      // from 223
    uint16_t value1 = 4;               // from 224
    uint16_t mode = 0, value2 = 0;     // from 245 except 280, 281
    uint16_t extent1 = 0, extent2 = 0; // extent2 from 226
};
void writeTextPreset(ShowBytes &b, const TextPresetValues &p);

using UsageEntries = std::vector<std::pair<uint32_t, std::vector<uint32_t>>>;

struct DynamicTextValues
{
    std::vector<FontValues> fonts;
    std::vector<TextSlotValues> textSlots; // from 222
    std::vector<TextPresetValues> presets;
    UsageEntries fontUsage;                           // from 221
    UsageEntries slotUsage;                           // from 222
    std::string timeFormat = "%X", dateFormat = "%x"; // from 362
};
void writeDynamicText(ShowBytes &b, const DynamicTextValues &d);

// A fragment's common part; the caller's parameter bytes follow the flags word.
struct FragmentValues
{
    uint16_t id = 0;
    uint32_t start = 1000, end = 2000;
    uint32_t type = 0;
    std::vector<Key> rows;
    std::vector<Colour> colours;
    uint32_t fade = 0;
    uint32_t release = 0;
    uint32_t common1 = 0, common3 = 0, common4 = 1, common5 = 1;
    uint16_t common2 = 0;
    uint32_t legacyFlags = 0; // up to version 85
    std::string parameters;   // the type's record, already in the file's layout
    std::string text, droppedText, fontName;
};
void writeFragment(ShowBytes &b, const FragmentValues &f);
// A fragment of the type with the given parameter bytes, placed at id seconds for half a
// second.
FragmentValues placedFragment(uint16_t id, uint32_t type, const std::string &parameters);

// The bytes of one element's parameter record, written by the caller field by field in the
// file order of the writer's version.
std::string parameterBytes(uint16_t version, const std::function<void(ShowBytes &)> &write);

// A contour record as versions 220 and later store it: the type, then by type the angle,
// the repeat style and the 16.16 repeat count (types 0, 2, 6), the repeat style and the
// count (1, 3), the seed (4), or the x scale (angle), y scale, depth and seed (5).
struct ContourValues
{
    uint16_t type = 0;
    uint16_t angle = 0;
    uint16_t repeat = 0;
    uint32_t repeatCount = 0x10000;
    uint16_t yScale = 0, depth = 0, seed = 0;
};
void writeContour(ShowBytes &b, const ContourValues &c);

// The record of a text element (type 201) from version 234 on, in file order: the period
// pair, the direction, the offset, the two style bytes, two more bytes, the size in percent
// of the matrix height, then (from 173) a byte and (from 172) the anti-aliasing byte.
struct TextElementValues
{
    bool isPeriod = true;
    uint32_t periodOrCount = 1000;
    uint16_t direction = 0;
    uint16_t offset = 0;
    uint8_t bold = 0, italic = 0;
    uint8_t byte1 = 0, byte2 = 0;
    uint32_t sizePercent = 100;
    uint8_t byte3 = 0;
    uint8_t antialiased = 1;
};
std::string textElementParameters(uint16_t version, const TextElementValues &t);

// The record of an element of a dynamic text preset (type 210) from version 240 on: the
// preset, the period pair and the transparent-background byte.
std::string textPresetElementParameters(uint16_t version, uint32_t presetId, bool isPeriod,
                                        uint32_t periodOrCount, uint8_t transparentBackground);

// The show-wide timeline properties, with the colour every timeline takes, as the version's
// "timeline show properties" block stores them.
void writeTimelineShowProperties(ShowBytes &b, const Colour &colour);

struct FlagValues
{
    uint32_t time = 0, id = 0, data = 0;
    std::string label;
    uint16_t kind = 0;
};

struct TimelineValues
{
    uint16_t id = 0;
    uint32_t number = 1;
    std::string name = "timeline";
    uint32_t length = 60000;
    std::vector<FragmentValues> fragments;
    std::vector<FlagValues> flags;
    uint32_t bit21Word = 0xFFFFFFFFu; // before version 74
    uint8_t bit21 = 0, bit20 = 0, bit22 = 0;
    uint16_t option1 = 0;
    uint32_t timeSource = 0;
    uint16_t timecodeFormat = 4;
    uint32_t option5 = 0;
    uint16_t option2 = 1, option3 = 0; // option2 as stored
    uint8_t option4 = 0, option0 = 0;
    uint32_t viewFirst = 0xFFFFFFFFu, viewLast = 0xFFFFFFFFu;
};
void writeTimeline(ShowBytes &b, const TimelineValues &t);

struct NdyValues
{
    uint16_t id = 0;
    uint32_t setting = 0;
};
void writeNdy(ShowBytes &b, const NdyValues &n);

struct ResourceValues
{
    uint16_t id = 0;
    std::string path;
    uint32_t useCount = 0;
};
void writeVideoResource(ShowBytes &b, const ResourceValues &r);
void writeAudioResource(ShowBytes &b, const ResourceValues &r);

struct NdyClipValues
{
    uint16_t id = 0;
    std::string name;
    uint32_t value = 0;
    std::string videoPath, audioPath;                      // before 317
    uint32_t videoId = 0xFFFFFFFFu, audioId = 0xFFFFFFFFu; // from 317
    uint8_t flag = 1;
    uint32_t clipValue = 0;
    uint8_t clipByte = 255;
};
void writeNdyClip(ShowBytes &b, const NdyClipValues &c);

struct NdyComponentValues
{
    std::vector<NdyValues> controllers;
    std::vector<ResourceValues> videoResources, audioResources; // from 317
    std::vector<NdyClipValues> clips;                           // from 203
    std::vector<FontValues> fonts;                              // 205 to 218
};
void writeNdyComponent(ShowBytes &b, const NdyComponentValues &n);

} // namespace V1Test
