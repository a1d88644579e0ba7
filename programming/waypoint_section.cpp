#include "programming/waypoint_section.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

void WaypointSection::AstroEvent::load(InStream &in)
{
    in >> type >> offset;
}

void WaypointSection::AstroEvent::save(OutStream &out) const
{
    out << type << offset;
}

std::int32_t WaypointSection::getDefaultAstroTime(std::uint8_t type, std::int16_t offset)
{
    constexpr std::int32_t sixInTheMorning = 21600000;
    constexpr std::int32_t sixInTheEvening = 64800000;
    struct Default
    {
        std::int32_t clock;   // ms after midnight
        std::int32_t minutes; // the event's usual distance from that clock time
    };
    // By event type: the clock time it defaults to and its usual distance from it.
    static const Default defaults[] = {
        {sixInTheMorning, 0},   {sixInTheEvening, 0},  {0, 0},
        {sixInTheMorning, -24}, {sixInTheEvening, 24}, {sixInTheMorning, -48},
        {sixInTheEvening, 48},
    };
    if (type < sizeof(defaults) / sizeof(defaults[0]))
        return (offset + defaults[type].minutes) * 60000 + defaults[type].clock;
    return offset * 60000;
}

void WaypointSection::load(InStream &in)
{
    in >> start >> end >> events;
}

void WaypointSection::save(OutStream &out) const
{
    out << start << end << events;
}
