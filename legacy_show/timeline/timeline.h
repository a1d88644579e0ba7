#pragma once

// Version-1 timelines: named sequences of placed effect elements, with their length, timecode
// format, flags at points in time, editor view and options.

#include "frelm_core/sortvector.h"
#include "legacy_show/show/showthing.h"
#include "legacy_show/timeline/timeline_fragment.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Zith {

using TimecodeFormat = uint32_t;
using TimeSource = uint32_t;

struct TimelineView
{
    uint32_t first = 0xFFFFFFFFu;
    uint32_t last = 0xFFFFFFFFu;
};

struct TimelineFlag
{
    uint32_t kind = 0; // a 16-bit value
    uint32_t id = 0;
    Utf8String label;
    uint32_t data = 0;
};

// The elements that start and end at one time, in the order they were added.
struct ElementTimes
{
    std::vector<uint32_t> starts;
    std::vector<uint32_t> ends;
};

class Timeline : public ShowThing
{
public:
    static constexpr uint32_t minimumLength = 100;
    static constexpr uint32_t maximumLength = 86400000;
    static constexpr uint32_t minimumElementLength = 100;
    static constexpr uint32_t fragmentSlots = 256;
    static constexpr uint32_t maximumFragments = 16384;

    // Option bits set by a load.
    static constexpr uint32_t optionBit20 = 0x00100000u;
    static constexpr uint32_t optionBit21 = 0x00200000u;
    static constexpr uint32_t optionBit22 = 0x00400000u;

    Timeline() : fragments(fragmentSlots, maximumFragments) {}

    // Reads the timeline and places its elements. An element that cannot be placed (times
    // off the 10 ms grid, an end before its start, a dynamic text preset that does not exist)
    // is left out with an error line.
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    // Records that element id starts at start and ends at end; both must lie on the 10 ms
    // grid where they open a new entry.
    void addElementTime(uint32_t id, uint32_t start, uint32_t end);
    // The element ids by start time; ids starting together in the order they were added.
    std::vector<uint32_t> getElements() const;
    // The element of a placed fragment; the id must name one.
    const TimelineEl &getTimelineEl(uint32_t elementId) const;

    uint32_t number = 0;
    Utf8String name;
    uint32_t length = 1000; // milliseconds
    TimecodeFormat timecodeFormat = 4;
    sortvector<TimelineFragment> fragments;
    std::map<uint32_t, TimelineFlag> flags;
    std::map<uint32_t, ElementTimes> elementTimes;
    TimelineView view;
    bool option0 = false;
    uint32_t optionFlags = 0;
    uint16_t option1 = 0;
    uint16_t option2 = 1;
    uint16_t option3 = 0;
    bool option4 = false;
    TimeSource timeSource = 0;
    uint32_t option5 = 0;

private:
    // Whether a fragment read from a file of version v is placed; logs why it is not when
    // the fragment is faulty rather than merely obsolete.
    bool accepts(const TimelineFragment &fragment, uint16_t v) const;
};

} // namespace Zith
