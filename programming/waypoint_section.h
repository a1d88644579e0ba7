#pragma once

#include <cstdint>
#include <map>

#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// A span of a timeline between a start and an end waypoint. The waypoints inside it are each
// tied to an astronomical event with a minute offset, so that real-time playback can stretch
// the section between clock times. A waypoint's id is (section id << 16) | index: index 0 is
// the start, 0xFFFF the end and 1 to 0xFFFE the events.
class WaypointSection
{
    STREAM_VALUE_TAG(Quorvel::Tag::WaypointSection)

public:
    static constexpr std::uint16_t StartIndex = 0;
    static constexpr std::uint16_t EndIndex = 0xFFFF;

    class AstroEvent
    {
        STREAM_VALUE_TAG(Quorvel::Tag::WaypointSection_AstroEvent)

    public:
        static constexpr std::uint8_t NoEvent = 255;

        AstroEvent() = default;
        AstroEvent(std::uint8_t type, std::int16_t offset) : type(type), offset(offset) {}

        // The fields alone; the owning map frames them with the class tag.
        void load(InStream &in);
        void save(OutStream &out) const;

        bool operator==(const AstroEvent &other) const
        {
            return type == other.type && offset == other.offset;
        }
        bool operator!=(const AstroEvent &other) const { return !(*this == other); }

        std::uint8_t type = NoEvent; // 0 to 6
        std::int16_t offset = 0;     // minutes added to the event's time
    };

    // The default clock time of an event (ms after midnight) with an offset in minutes.
    static std::int32_t getDefaultAstroTime(std::uint8_t type, std::int16_t offset);

    // The fields alone; the owner frames them with the class tag.
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const WaypointSection &other) const
    {
        return start == other.start && end == other.end && events == other.events;
    }
    bool operator!=(const WaypointSection &other) const { return !(*this == other); }

    std::int32_t start = 0x7FFFFFFF; // time of the start waypoint
    std::int32_t end = 0x7FFFFFFF;   // time of the end waypoint
    std::map<std::uint16_t, AstroEvent> events;
};
