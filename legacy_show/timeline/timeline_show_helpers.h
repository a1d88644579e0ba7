#pragma once

// Small values shared by the version-1 timelines and the show container.

#include "legacy_show/show/showthing.h"

#include <cstdint>

namespace Zith {

class ShowStreamer;

using TimelineElType = uint32_t;

namespace LxCore {
unsigned getPresetType(TimelineElType type);
bool isFrameArrayType(TimelineElType type);
bool isVideoTimelineType(TimelineElType type);
} // namespace LxCore

struct RGBData
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;
    uint8_t extra = 0;
    uint8_t flags = 0;

    bool operator==(const RGBData &o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha
               && extra == o.extra && flags == o.flags;
    }
    bool operator!=(const RGBData &o) const { return !(*this == o); }
};

ShowStreamer &operator>>(ShowStreamer &s, RGBData &c);
ShowStreamer &operator<<(ShowStreamer &s, const RGBData &c);

// Names a fixture, a fixture element, a group, a pixel matrix or another target; where a kind
// carries a 16-bit id it is b1 * 256 + b2.
struct FixOrGroupKey
{
    uint8_t kind = 0;
    uint8_t b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, b7 = 0;

    uint16_t id16() const { return static_cast<uint16_t>(b1 * 256 + b2); }
    void load(ShowStreamer &s);
    bool operator==(const FixOrGroupKey &o) const
    {
        return kind == o.kind && b1 == o.b1 && b2 == o.b2 && b3 == o.b3 && b4 == o.b4 && b5 == o.b5
               && b6 == o.b6 && b7 == o.b7;
    }
};

ShowStreamer &operator>>(ShowStreamer &s, FixOrGroupKey &key);

struct TimelineShowProperties
{
    TimelineShowProperties() { resetToDefaults(); }
    void resetToDefaults();
    void load(ShowStreamer &s);
    bool operator!=(const TimelineShowProperties &o) const;

    Utf8String text;
    uint32_t value1 = 0, value2 = 0, value3 = 0, value4 = 0;
    uint16_t value5 = 0;
    uint32_t value6 = 0, value7 = 0;
    uint32_t value8 = 0; // holds a 16-bit value
    RGBData colour;
};

} // namespace Zith
