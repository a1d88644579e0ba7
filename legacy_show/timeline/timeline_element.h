/*
 * Holds what a fragment load fills in for one placed effect: a type code, a set of linked row
 * keys, common fields, colours, text, a gradient, custom-preset properties and a 64-byte union of
 * per-type parameter records. Only the type code says which union member is live; the union itself
 * does not record it. The union's constructor zeroes all 64 bytes, so a field that an old layout
 * never stores reads as zero. GradientCalcParameters is shared by the records of three types and
 * keeps either a 16.16 repeat count or a depth and seed pair in one word.
 */
#pragma once

// The element record of a version-1 timeline fragment: which effect runs, on which rows and
// with which parameters. The parameter block holds one record chosen by the element type.

#include "legacy_show/timeline/colour_gradient.h"
#include "legacy_show/timeline/custom_preset.h"
#include "legacy_show/timeline/dynamic_text.h"
#include "legacy_show/timeline/timeline_show_helpers.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Zith {

class ShowStreamer;

// Orders keys byte by byte, kind first.
struct FixOrGroupKeyLess
{
    // True when a's eight bytes sort before b's as unsigned bytes, so a key of kind 1 sorts before
    // a key of kind 2 whatever follows. Keys with equal bytes compare equal, and a set keeps only
    // the first of them.
    bool operator()(const FixOrGroupKey &a, const FixOrGroupKey &b) const;
};

using GradientRepeat = uint32_t; // 0 to 3

// Contour of the gradient-based pixel-matrix effects (types 202, 204 and 206).
struct GradientCalcParameters
{
    // Stored as a 16-bit code. loadGradientCalcParams reads different fields for each value and
    // reads nothing for a code above 6.
    enum Type : uint32_t {
        LINEAR = 0,
        RADIAL = 1,
        CONICAL = 2,
        SQUARE = 3,
        RANDOM = 4,
        PERLIN = 5,
        BILINEAR = 6
    };

    uint32_t type;
    uint16_t angle;  // degrees (types 0, 2, 6); the x scale of type 5
    uint16_t yScale; // type 5
    // 16.16 repeat count (types 0 to 3 and 6); types 4 and 5 keep two 16-bit values here.
    uint32_t repeatCount;
    GradientRepeat repeat;

    // The low half of repeatCount; with repeatCount 0x00030007, depth is 7 and seed is 3.
    uint16_t depth() const { return static_cast<uint16_t>(repeatCount & 0xFFFF); }
    uint16_t seed() const { return static_cast<uint16_t>(repeatCount >> 16); }
    // Replaces the low half and keeps the seed. setSeed does the reverse, so the order of the two
    // calls does not matter.
    void setDepth(uint16_t d) { repeatCount = (repeatCount & 0xFFFF0000u) | d; }
    void setSeed(uint16_t s) { repeatCount = (repeatCount & 0x0000FFFFu) | (uint32_t(s) << 16); }
};

// Reads one stored contour record.
void loadGradientCalcParams(ShowStreamer &s, GradientCalcParameters &contour);

// Built empty and filled by TimelineFragment::load. Timeline::accepts also reads type and
// linkedRows to drop single-row static pixel-matrix elements of old files.
struct TimelineEl
{
    using EffectDirection = uint32_t; // 0 to 3
    using EffectShape = uint32_t;     // 0 to 6
    using InvertPulse = uint32_t;     // 0 or 1

    // The parameter records by element type. All start zeroed; old layouts that do not store
    // a field leave it at zero unless the load gives it a value.
    union Parameters {
        struct Type1Parameters
        {
            uint16_t value1, value2;
        };
        struct Type2Parameters
        {
            bool isPeriod;
            uint32_t periodOrCount;
            uint16_t stepCount;
            uint32_t stepTime;
            uint16_t value1, value2;
        };
        struct Type3Parameters
        {
            bool isPeriod;
            uint32_t periodOrCount;
            uint32_t value1;
            uint8_t value2;
            uint16_t value3, value4;
            uint32_t direction;
        };
        struct Type4Parameters
        {
            uint32_t time1, time2;
            uint8_t value1;
        };
        struct Type5Parameters
        {
            uint16_t time;
            uint32_t fraction; // 16.16
        };
        struct Type6Parameters
        {
            bool isPeriod;
            uint32_t periodOrCount;
            uint32_t colourTime;
            uint32_t value1;
            uint16_t value2, value3;
            uint8_t value4;
            EffectDirection direction;
        };
        struct Type7Parameters
        {
            bool isPeriod;
            uint32_t periodOrCount;
            uint16_t value1, value2;
            EffectShape shape;
            uint32_t direction;
            uint16_t width; // percent
            uint16_t angle; // degrees
            InvertPulse invertPulse;
        };
        struct Type8Parameters
        {
            uint16_t value1, value2;
            bool isPeriod;
            uint32_t periodOrCount;
            EffectShape shape;
            uint16_t value3;
            uint32_t value4;
            uint8_t value5;
            uint16_t value6, value7;
        };
        struct Type9Parameters
        {
            uint32_t time;
            uint16_t seed;
            uint8_t value1;
            // Signed. Files before version 386 stored each one with its top bit flipped, which the
            // load undoes: a stored 0x80 becomes 0 and 0x00 becomes -128.
            int8_t value2, value3, value4, value5;
            uint8_t value6;
        };
        struct Type10Parameters
        {
            uint8_t value1;
        };
        struct SceneParameters // type 100
        {
            uint32_t value1;
        };
        struct MediaClipParameters // type 200
        {
            uint32_t mediaClipId;
            bool flag;
            uint32_t value1;
            uint32_t time1, time2;
            EffectDirection direction;
            uint8_t value2, value3;
            uint16_t value4;
        };
        struct TextParameters // type 201
        {
            bool isPeriod;
            uint32_t periodOrCount;
            TextDirection direction;
            uint8_t value1, value2, value3;
            uint16_t value4;
            uint8_t style1, style2;
            uint32_t sizePercent; // font size in percent
            uint8_t style3;
        };
        struct Type202Parameters
        {
            bool isPeriod;
            uint32_t periodOrCount;
            GradientCalcParameters contour;
            EffectDirection direction;
        };
        struct Type203Parameters
        {
            bool isPeriod;
            uint32_t periodOrCount;
            uint16_t value1, value2;
            EffectDirection direction;
        };
        struct Type204Parameters
        {
            GradientCalcParameters contour;
        };
        struct Type205Parameters // types 205 and 207
        {
            uint16_t value1, value2;
        };
        struct Type206Parameters
        {
            bool isPeriod;
            uint32_t periodOrCount;
            uint16_t value1;
            GradientCalcParameters contour;
            EffectShape shape;
            uint16_t width; // percent
            EffectDirection direction;
            InvertPulse invertPulse;
        };
        struct CustomPresetParameters // type 208
        {
            uint32_t customPresetId;
            bool flag;
            uint32_t value1;
        };
        struct Type209Parameters
        {
            bool isPeriod;
            uint32_t periodOrCount;
            uint16_t value1;
            uint16_t value2, value3, value4, value5, value6;
        };
        struct DynamicTextParameters // type 210
        {
            bool isPeriod;
            uint32_t periodOrCount;
            uint32_t textPresetId;
            uint8_t value1;
            TextProperties textProperties;
        };
        struct MediaSlotParameters // type 211
        {
            uint32_t mediaSlotId;
        };
        struct DaliParameters // types 300 and 301
        {
            uint8_t value1, value2;
        };
        struct Type400Parameters
        {
            uint32_t value1;
            uint32_t mode;
            uint16_t words1[6];
            uint8_t byte1;
            uint16_t words2[4];
        };
        struct Type600Parameters
        {
            bool isPeriod;
            uint32_t periodOrCount;
            uint16_t values[4];
            // Holds 0xFFFFFFFF when an old file's text could not become a preset, because the -1
            // from the show is cast unchanged.
            uint32_t textPresetId;
            TextProperties textProperties;
        };
        struct Type800Parameters
        {
            uint16_t value1, value2, value3;
        };

        // Zeroes the whole block through bytes, which spans every member. The static_assert below
        // keeps that span equal to the union's size.
        Parameters();

        Type1Parameters type1;
        Type2Parameters type2;
        Type3Parameters type3;
        Type4Parameters type4;
        Type5Parameters type5;
        Type6Parameters type6;
        Type7Parameters type7;
        Type8Parameters type8;
        Type9Parameters type9;
        Type10Parameters type10;
        SceneParameters scene;
        MediaClipParameters mediaClip;
        TextParameters text;
        Type202Parameters type202;
        Type203Parameters type203;
        Type204Parameters type204;
        Type205Parameters type205;
        Type206Parameters type206;
        CustomPresetParameters customPreset;
        Type209Parameters type209;
        DynamicTextParameters dynamicText;
        MediaSlotParameters mediaSlot;
        DaliParameters dali;
        Type400Parameters type400;
        Type600Parameters type600;
        Type800Parameters type800;
        // A raw view of the block, used only by the constructor to zero it.
        uint8_t bytes[64];
    };

    // Read first by the load. setStartTime, setEndTime and loadParameters test it to choose what
    // follows.
    TimelineElType type = static_cast<TimelineElType>(-1);
    std::set<FixOrGroupKey, FixOrGroupKeyLess> linkedRows;
    // The video-controller path of the load stores only common1 and common2, leaving common3 to
    // common5 at these defaults. Files before version 34 also leave common4 and common5 at 1.
    uint32_t common1 = 0xFFFFFFFFu;
    uint32_t common2 = 0xFFFFFFFFu;
    uint32_t common3 = 0xFFFFFFFFu; // types 200 to 211: one value; others: two 16-bit halves
    uint32_t common4 = 1;
    uint32_t common5 = 1;
    // The load may append to it (a copy for old single-colour type-6 elements, a fixed colour for
    // old type 5) or empty it when old colours become gradient points.
    std::vector<RGBData> colours;
    Parameters parameters;
    Utf8String text;     // text elements
    Utf8String fontName; // text elements
    ColourGradient gradient;
    // Filled only for type 208, from version 230 on.
    CustomPreset::Properties properties; // custom-preset elements
};

// Keeps the zeroing constructor covering every member; a record that grows past 64 bytes fails to
// compile.
static_assert(sizeof(TimelineEl::Parameters) == 64, "the parameter block holds 64 bytes");

} // namespace Zith
