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

// The id leaves the set kept under the key; a set left empty goes with its entry. Nothing
// when the key has no set.
template <class Map>
void removeMemberDroppingEmpty(Map &sets, const typename Map::key_type &key, std::uint32_t id)
{
    const auto found = sets.find(key);
    if (found == sets.end())
        return;
    found->second.erase(id);
    if (found->second.empty())
        sets.erase(found);
}

// Counts of things that use something: an entry lives while its count is at least 1.
template <class Map>
void raiseCount(Map &counts, const typename Map::key_type &key)
{
    ++counts[key];
}

// A count of 2 or more goes down by one; a lower one goes with its entry.
template <class Map>
void lowerCount(Map &counts, const typename Map::key_type &key)
{
    const auto count = counts.find(key);
    if (count == counts.end())
        return;
    if (count->second < 2)
        counts.erase(count);
    else
        --count->second;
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
