#pragma once

// What the usage tracker's source files share beyond record access: answers for entries
// that are not there, and the filter of the controller values that name no controller.

#include <cstdint>

#include "appengine/usage_record_access.h"
#include "appengine/usage_tracker.h"
#include "interface/interface_controls.h"

namespace UsageTrackerSupport {

// The map's value for the key, or a shared empty value: readers hand out references and
// never create entries.
template <class Map>
const typename Map::mapped_type &entryOrEmpty(const Map &map, const typename Map::key_type &key)
{
    static const typename Map::mapped_type empty{};
    const auto found = map.find(key);
    return found == map.end() ? empty : found->second;
}

// The id stored under the key, or none.
template <class Map>
std::uint32_t idOrNone(const Map &map, const typename Map::key_type &key)
{
    const auto found = map.find(key);
    return found == map.end() ? UsageTracker::none : found->second;
}

// The id a lookup found, or none.
inline std::uint32_t valueOrNone(const std::uint32_t *found)
{
    return found ? *found : UsageTracker::none;
}

// The id's bit when the set has room for it: ids come from project objects, and a damaged
// project must not make the tracker write outside a fixed-size set.
inline void setBitIfInside(StreamBitSet &bits, std::uint32_t id, bool value = true)
{
    if (id < bits.size())
        bits.set(id, value);
}

// The id joins (member) or leaves the set.
inline void setMember(UsageTracker::IdSet &set, std::uint32_t id, bool member)
{
    if (member)
        set.insert(id);
    else
        set.erase(id);
}

// Calls function (slot, action) for each IR slot the control has, for the press, increment
// and decrement actions in that order.
template <class Function>
void forEachIrSlot(const InterfaceControl &control, Function &&function)
{
    for (const Interface::Action action :
         {Interface::Pressed, Interface::Increment, Interface::Decrement}) {
        const std::uint8_t slot = control.getIrSlotId(action);
        if (slot != InterfaceControl::NoIrSlot)
            function(slot, action);
    }
}

} // namespace UsageTrackerSupport
